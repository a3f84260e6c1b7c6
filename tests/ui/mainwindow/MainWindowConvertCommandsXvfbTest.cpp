// The Shape and Image menus' convert, crop, text-path and image-file commands on a shown main
// window: the shapes are picked with clicks and Shift-clicks in the design view, the menu entry
// runs, and Ctrl+Z and Ctrl+Y on the view take the document back and forth. One fixture holds
// every kind the commands tell apart. The test runs itself again under xvfb-run; skipped where xvfb-run or
// xdotool is missing.
#include "ui/mainwindow/MainWindow.h"

#include "core/AppGlobals.h"
#include "core/MessageBoxes.h"
#include "document/CutLayerLists.h"
#include "document/CutSetting.h"
#include "document/DeviceDefinition.h"
#include "document/LaserDocument.h"
#include "document/LayerPaletteEntry.h"
#include "document/shapes/BarCodeShape.h"
#include "document/shapes/BitmapShape.h"
#include "document/shapes/EllipseShape.h"
#include "document/shapes/GroupShape.h"
#include "document/shapes/PathShape.h"
#include "document/shapes/RectShape.h"
#include "document/shapes/ShapeFlags.h"
#include "document/shapes/ShapeSelection.h"
#include "document/shapes/StarShape.h"
#include "document/shapes/TextShape.h"
#include "document/undo/UndoApplyCropToImage.h"
#include "document/undo/UndoStack.h"
#include "support/DocumentSnapshot.h"
#include "support/FakeProtocol.h"
#include "support/ModalScript.h"
#include "support/PathBuilders.h"
#include "support/ScratchHome.h"
#include "support/ScratchPrefsFolder.h"
#include "support/ScriptedMessageBoxes.h"
#include "support/XvfbRun.h"
#include "ui/dialogs/ConvertToBitmapDialog.h"
#include "ui/mainwindow/Ui_MainWindow.h"
#include "ui/prefs/AppPrefs.h"
#include "ui/tools/UIToolSnapping.h"
#include "ui/view/EditWindow.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QDialogButtonBox>
#include <QImage>
#include <QKeySequence>
#include <QMap>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <tuple>
#include <memory>

using testsupport::DocumentSnapshot;

namespace {

// Handed to runUnderXvfb for the child run. Only its presence is tested, never its value.
const char *const kChildVariable = "KF_CONVERT_XVFB_CHILD";
// Limit for each single wait in this file: window exposure, dialog script, action enabling and
// keyboard focus.
constexpr int kShownMs = 5000;
constexpr float kBedWidth = 300.0f;
constexpr float kBedHeight = 200.0f;

// Splits the two runs. Outside the child the fixture's tests skip; inside it the starter test
// skips, which keeps the run from starting itself again.
bool inChild()
{
    return qEnvironmentVariableIsSet(kChildVariable);
}

// The keyboard state the selection tool reads during a click: X reports its own, not the one
// QTest's click carries.
Qt::KeyboardModifiers heldKeys = Qt::NoModifier;
// Installed in ToolKeyboard by SetUp. pick() sets heldKeys just before a click and clears it right
// after, so outside a click this reports no modifiers.
Qt::KeyboardModifiers readHeldKeys()
{
    return heldKeys;
}

// Filled anew by build() for each row. The pointers do not own their shapes, and the next
// clearDocument makes them stale.
struct Fixture
{
    PathShape *open = nullptr;   // its end 0.36 mm short of its start
    PathShape *closed = nullptr;
    Shape *rect = nullptr;
    Shape *ellipse = nullptr;
    Shape *text = nullptr;
    GroupShape *group = nullptr;
    Shape *star = nullptr;       // locked
    BitmapShape *plain = nullptr;
    BitmapShape *cropped = nullptr;
    Shape *crop = nullptr;       // the cropped bitmap's crop shape
    Shape *barCode = nullptr;
    Shape *circle = nullptr;
    TextShape *backupText = nullptr; // still drawn from the outline its project kept
    Shape *overPlain = nullptr;      // a closed shape over part of the plain bitmap
    Rect2 plainBounds;               // where the plain bitmap lies in the fixture
};

// The pictures the image commands read: the plain bitmap's own file, which holds another
// picture than the bitmap now shows, and a wider one to replace it with.
constexpr int kOwnFileWidth = 30;
// 30 by 20 has the same proportions as the 60 by 40 bitmap at half the size, so a refresh from the
// file shows up both in the pixel width and in the bounds.
constexpr int kOwnFileHeight = 20;
// Three to one, while the bitmap is three to two, so placing the picture at its own size and
// fitting it into the old bounds give different results.
constexpr int kWideWidth = 90;
constexpr int kWideHeight = 30;
// The fixture's bitmaps, in pixels.
constexpr int kBitmapWidth = 60;
constexpr int kBitmapHeight = 40;
// Allowed difference for each of x, y, width and height in expectBounds.
constexpr float kMmTol = 0.01f;

// What a project file keeps of each top-level shape, in drawing order.
struct Saved
{
    // Plain numbers instead of pointers, because the lists compared come from two documents: the
    // edited one and the one loaded back from its saved bytes.
    int kind = -1;
    int layer = -1;      // palette slot, -1 without a layer
    int partner = -1;    // index of the crop shape or followed path, -1 for none
    bool operator==(const Saved &o) const { return kind == o.kind && layer == o.layer && partner == o.partner; }
};

// Lets GoogleTest print the three values when two lists differ, instead of raw bytes.
std::ostream &operator<<(std::ostream &os, const Saved &s)
{
    return os << "{kind " << s.kind << ", layer " << s.layer << ", partner " << s.partner << "}";
}

// The snapshot with the shared geometry lists renumbered in the order they first appear. The
// writer numbers the lists by their place in the document's pool, and paths kept by an undone
// step still hold theirs there; which points and which sharing come back is what counts.
DocumentSnapshot snapshot()
{
    DocumentSnapshot s = DocumentSnapshot::of(*appGlobals.document);
    QString xml = QString::fromUtf8(s.xml);
    // Each attribute is renumbered in its own pass with its own map, so vertex and primitive lists
    // both count from 0.
    for (const char *attribute : {"VertID", "PrimID"}) {
        const QRegularExpression id(QStringLiteral("%1=\"(\\d+)\"").arg(QLatin1String(attribute)));
        QMap<QString, int> numbers;
        QString out;
        qsizetype from = 0;
        for (QRegularExpressionMatchIterator it = id.globalMatch(xml); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            // The size before insertion is the next free number. IDs appearing as 7, 3, 7 become
            // 0, 1, 0: the numbers change, but the first and third still share one list.
            const int n = int(numbers.size());
            const int number = numbers.contains(m.captured(1)) ? numbers.value(m.captured(1)) : numbers.insert(m.captured(1), n).value();
            // Copies the text since the last match unchanged and then writes the new number. The
            // tail after the last match is added below the loop, and xml is replaced only then, as
            // the match positions refer to the old text.
            out += xml.mid(from, m.capturedStart() - from);
            out += QStringLiteral("%1=\"%2\"").arg(QLatin1String(attribute)).arg(number);
            from = m.capturedEnd();
        }
        out += xml.mid(from);
        xml = out;
    }
    s.xml = xml.toUtf8();
    return s;
}

// Takes the document as an argument, because the project loaded back is listed with it as well as
// the current one.
QList<Shape *> topShapesOf(LaserDocument &doc)
{
    QList<Shape *> list;
    for (Shape *s = doc.firstShape(); s; s = s->nextShape())
        list.append(s);
    return list;
}

QList<Saved> savedForm(LaserDocument &doc)
{
    const QList<Shape *> top = topShapesOf(doc);
    QList<Saved> out;
    for (Shape *s : top) {
        Saved v;
        v.kind = s->kind();
        // A group's layer is its members'.
        if (v.kind != ShapeKind::Group)
            v.layer = s->cutSetting && s->cutSetting->paletteEntry ? s->cutSetting->paletteEntry->index : -1;
        // An index stays comparable between documents where a pointer does not. indexOf also gives
        // -1 for a partner that is not a top-level shape, the same value as having none.
        v.partner = s->partnerInUse() ? int(top.indexOf(s->partnerInUse())) : -1;
        out.append(v);
    }
    return out;
}

// Drives a real, shown window. Clicks go through the view's own hit testing, so window position,
// zoom, focus and the layout made by build() all affect whether a row can pick its shapes.
class MainWindowConvertXvfb : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Skipping in SetUp keeps the test body from running, but TearDown is still called, which
        // is why it has to cope without a window.
        if (!inChild())
            GTEST_SKIP() << "runs under xvfb-run (MainWindowConvertXvfbRun)";
        ASSERT_TRUE(home.isValid());
        ASSERT_TRUE(scratch.isValid());
        ASSERT_TRUE(pictures.isValid());
        ownFile = pictures.filePath(QStringLiteral("own.png"));
        wideFile = pictures.filePath(QStringLiteral("wide.png"));
        for (const auto &[path, w, h] : {std::tuple{ownFile, kOwnFileWidth, kOwnFileHeight},
                                         std::tuple{wideFile, kWideWidth, kWideHeight}}) {
            // Plain grey pictures are enough, since the rows tell them apart by their width in
            // pixels and by the bounds that follow from it.
            QImage picture(w, h, QImage::Format_Grayscale8);
            picture.fill(200);
            ASSERT_TRUE(picture.save(path));
        }
        // Installed before the window exists and taken out after it is gone, so the window never
        // lives without the scripted answers.
        MessageBoxes::install(&boxes);
        window = std::make_unique<MainWindow>();
        window->move(100, 100);
        window->resize(1200, 800);
        window->show();
        // Clicks and coordinate mapping need the window on screen, so the setup stops here if the
        // X server does not expose it in time.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get(), kShownMs));
        view = window->ewEdit;
        ToolKeyboard::setQuery(&readHeldKeys);
        // The view fits rectangles against the workspace; the first start's has none.
        appGlobals.workspace.workspaceSize = {kBedWidth, kBedHeight};
        appGlobals.workspace.machineSize = {kBedWidth, kBedHeight};
        // Made current only by the rows that plan.
        device.Name = QStringLiteral("Convert test");
        device.Width = kBedWidth;
        device.Height = kBedHeight;
        clearDocument();
        // Slots 0 and 2 of the line layers and slot 0 of the image layers. Two different line
        // layers let the rows notice a shape that ends up on the wrong one.
        lineLayer = cutSettingAt(0, false);
        otherLayer = cutSettingAt(2, false);
        imageLayer = cutSettingAt(0, true);
    }
    void TearDown() override
    {
        ToolKeyboard::setQuery(nullptr);
        // Without a window nothing was built: the test was skipped or setup stopped early, and
        // there is no document content to clear.
        if (!window)
            return;
        clearDocument();
        appGlobals.document->modified = false;
        window.reset();
        MessageBoxes::install(nullptr);
    }

    // Runs before each row as well as at the end. The selection and undo steps go first because
    // they refer to the shapes deleted here, and the shown window must not keep a selection of
    // freed shapes.
    static void clearDocument()
    {
        appGlobals.selection->clear();
        appGlobals.undoStack.clear();
        while (Shape *s = appGlobals.document->firstShape()) {
            appGlobals.document->removeShape(s, true);
            delete s;
        }
    }

    // Hands the shape to the document, where it stays until a command or clearDocument takes it
    // out.
    static Shape *add(Shape *s)
    {
        appGlobals.document->addShape(s, true);
        return s;
    }
    // For shape types with halfWidth and halfHeight. Half sizes 10 and 7 around {85, 17} cover 75
    // to 95 across and 10 to 24 down. The result is not in the document yet; callers pass it to
    // add().
    template <typename T>
    T *primitive(Point2 centre, float hw, float hh, CutSetting *layer)
    {
        auto *s = new T;
        s->halfWidth = hw;
        s->halfHeight = hh;
        s->cutSetting = layer;
        s->setTransform(Matrix2x3::fromTranslation(centre));
        return s;
    }
    BitmapShape *bitmap(Point2 corner)
    {
        auto *b = new BitmapShape;
        QImage image(kBitmapWidth, kBitmapHeight, QImage::Format_Grayscale8);
        image.fill(90);
        b->cutSetting = imageLayer;
        EXPECT_TRUE(b->setImage(image, false, false, false));
        // The size in millimetres is known only once the image is set, so the bitmap is moved
        // afterwards by the distance between where its corner lies and where it should be.
        const Rect2 &bounds = b->bounds();
        b->translate(Point2(corner.x - bounds.x, corner.y - bounds.y));
        return b;
    }

    // Lays out one example of each case with space between them, since pixelPicking needs a spot
    // for each picked shape that hits nothing else. Moving or enlarging a shape can leave another
    // without such a spot.
    Fixture build()
    {
        Fixture f;
        // The last point is 0.3 and 0.2 mm away from the first, a gap of about 0.36 mm, so the
        // path is open although it looks nearly closed.
        f.open = fixtures::polyline({{10, 10}, {30, 10}, {30, 30}, {10.3f, 10.2f}}, false).release();
        f.open->cutSetting = lineLayer;
        add(f.open);
        f.closed = fixtures::rect(40, 10, 20, 15).release();
        f.closed->cutSetting = otherLayer;
        add(f.closed);
        f.rect = add(primitive<RectShape>({85, 17}, 10, 7, lineLayer));
        f.ellipse = add(primitive<EllipseShape>({115, 17}, 10, 7, otherLayer));

        auto *text = new TextShape;
        text->setText(QStringLiteral("Kerf"));
        text->cutSetting = lineLayer;
        text->setTransform(Matrix2x3::fromTranslation({15, 60}));
        f.text = add(text);

        // Its members lie on two different layers, so the group has no single layer of its own;
        // savedForm leaves its layer at -1.
        f.group = new GroupShape;
        PathShape *a = fixtures::rect(60, 50, 8, 8).release();
        PathShape *b = fixtures::rect(72, 50, 8, 8).release();
        a->cutSetting = lineLayer;
        b->cutSetting = otherLayer;
        f.group->addChild(a, false);
        f.group->addChild(b, false);
        f.group->markChanged();
        add(f.group);

        f.star = add(primitive<StarShape>({115, 60}, 10, 10, lineLayer));
        // Written straight to the shape, so the lock is part of the starting state and not a
        // recorded step.
        f.star->setState(ShapeState::locked, true);

        f.plain = bitmap({150, 10});
        // Only the path is set and the file is not read, so the bitmap goes on showing its 60 by
        // 40 image until a row refreshes it.
        f.plain->filePath = ownFile;
        add(f.plain);
        f.plainBounds = f.plain->bounds();
        const Rect2 pb = f.plainBounds;
        // Toward the far corner: its handles stay clear of the corner where a click picks the
        // bitmap alone.
        PathShape *over = fixtures::rect(pb.x + pb.width * 0.55f, pb.y + pb.height * 0.55f, pb.width * 0.35f,
                                         pb.height * 0.35f).release();
        over->cutSetting = otherLayer;
        f.overPlain = add(over);
        f.cropped = bitmap({150, 60});
        add(f.cropped);
        const Rect2 cb = f.cropped->bounds();
        // Starts 2 mm inside the bitmap and has half its width and height, so flattening the crop
        // has to give a narrower image.
        PathShape *crop = fixtures::rect(cb.x + 2, cb.y + 2, cb.width / 2, cb.height / 2).release();
        crop->cutSetting = lineLayer;
        f.crop = add(crop);
        // The crop is set up through the same kind of undo step that Apply Crop uses, not by
        // linking the two shapes by hand. The stack is emptied further down, which leaves the crop
        // in place.
        appGlobals.undoStack.push(new UndoApplyCropToImage(f.cropped, f.crop));

        auto *code = new BarCodeShape;
        code->cutSetting = lineLayer;
        code->setTransform(Matrix2x3::fromTranslation({40, 110}));
        code->markChanged();
        f.barCode = add(code);

        f.circle = add(primitive<EllipseShape>({120, 110}, 8, 8, lineLayer));

        f.backupText = new TextShape;
        f.backupText->setText(QStringLiteral("Gone"));
        f.backupText->cutSetting = lineLayer;
        // A 20 by 8 rectangle stands in for the kept outline. The flag, the path and the font name
        // are set directly, so markChanged is called once they are all in place.
        f.backupText->backupPath = fixtures::rect(0, 0, 20, 8).release();
        f.backupText->backupPath->cutSetting = lineLayer;
        f.backupText->usesBackupPath = true;
        f.backupText->missingFontName = QStringLiteral("Gone Sans");
        f.backupText->setTransform(Matrix2x3::fromTranslation({160, 105}));
        f.backupText->markChanged();
        add(f.backupText);
        // The fixture is where each row starts, not a step of its own.
        appGlobals.undoStack.clear();
        // Near enough that a click on one shape is far from the handles of another.
        view->zoomToRect({0, 0}, {220, 130});
        view->repaint();
        // Gives the layers in use their order for the row that plans, after all shapes have been
        // added.
        window->rebuildCutList();
        // Lets pending layout and paint events run before the rows start clicking on the view.
        QCoreApplication::processEvents();
        return f;
    }

    // A pixel of the view where a click picks this shape.
    QPoint pixelPicking(Shape *shape) const
    {
        const Rect2 b = shape->bounds();
        // The two mapped corners may come out swapped, hence normalized(). The two extra pixels on
        // each side take in clicks just outside an outline, and the last step drops what the view
        // does not show.
        const QRect area = QRectF(view->mapToView({b.x, b.y}), view->mapToView({b.x + b.width, b.y + b.height}))
                               .normalized()
                               .toAlignedRect()
                               .adjusted(-2, -2, 2, 2)
                               .intersected(view->rect());
        // The length in the scene of one step of a view pixel. The click tolerance is kept in
        // pixels and the hit test wants scene units: at 0.2 mm a pixel, a tolerance of 5 becomes 1
        // mm.
        const double pixel = (view->mapToScene({1, 0}) - view->mapToScene({0, 0})).length();
        const double tolerance = appGlobals.prefs->clickSelTolerance() * pixel;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x) {
                // A click takes the topmost shape it hits; a Shift-click too.
                QList<Shape *> hits;
                appGlobals.document->hitTestShapes(view->mapToScene({x, y}), tolerance, hits, false, true);
                // Being on top is not enough: the shape has to be the only one hit, so the outcome
                // does not depend on how overlapping shapes are ranked.
                if (hits.size() == 1 && hits.first() == shape)
                    return {x, y};
            }
        }
        // No such pixel, because the shape lies outside the view or other shapes are hit wherever
        // it is. pick() recognises this by the negative x.
        return {-1, -1};
    }

    // The first shape by a plain click, the others by Shift-clicks, as the operator picks them.
    void pick(const QList<Shape *> &shapes)
    {
        window->activateWindow();
        view->setFocus();
        // Starts from an empty selection, so the first click cannot act on shapes or handles left
        // over from before.
        window->setSelection({});
        for (int i = 0; i < shapes.size(); ++i) {
            const QPoint at = pixelPicking(shapes.at(i));
            // This leaves only pick(), not the calling test; the caller's comparison of the
            // selection then stops the row.
            ASSERT_GE(at.x(), 0) << "no pixel of the view picks shape " << i << " alone";
            // The modifier goes both into the click event and into heldKeys, since the selection
            // tool asks the latter. Clearing it afterwards keeps Shift from affecting the next
            // command.
            heldKeys = i == 0 ? Qt::NoModifier : Qt::ShiftModifier;
            QTest::mouseClick(view, Qt::LeftButton, heldKeys, at);
            heldKeys = Qt::NoModifier;
        }
        QCoreApplication::processEvents();
    }

    // The action's own shortcut typed on the view, once the action is enabled.
    void shortcutOnView(QAction *action)
    {
        // The enabled state can change after the command has returned, so it is waited for; typing
        // the shortcut of a disabled action would do nothing.
        ASSERT_TRUE(QTest::qWaitFor([&] { return action->isEnabled(); }, kShownMs)) << action->objectName().toStdString();
        ASSERT_FALSE(action->shortcut().isEmpty()) << action->objectName().toStdString();
        window->activateWindow();
        view->setFocus();
        // The keys are sent to the view itself, so it must really have the focus before they are
        // typed.
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == view; }, kShownMs));
        QTest::keySequence(view, action->shortcut());
        QCoreApplication::processEvents();
    }

    testsupport::ScratchHome home;
    testsupport::ScratchPrefsFolder scratch;
    QTemporaryDir pictures;
    QString ownFile;
    QString wideFile;
    testsupport::ScriptedMessageBoxes boxes;
    // Filled in by SetUp, but made current together with the fake protocol only for rows that need
    // a device.
    DeviceDefinition device;
    testsupport::FakeProtocol fake;
    std::unique_ptr<MainWindow> window;
    EditWindow *view = nullptr;
    CutSetting *lineLayer = nullptr;
    CutSetting *otherLayer = nullptr;
    CutSetting *imageLayer = nullptr;
};

class MainWindowConvertXvfbAccess : public MainWindowConvertXvfb
{
public:
    // Rows name their action by a pointer to a member of Ui_MainWindow, so the table does not
    // depend on a particular window; this looks it up in the running one.
    QAction *action(QAction *Ui_MainWindow::*member) const { return window->ui->*member; }
};

using F = const Fixture &;

// One command on one selection. check may be null only where recorded is false, because the loop
// calls it without testing it once a step was recorded.
struct Row
{
    const char *name;
    QAction *Ui_MainWindow::*action;
    // Order matters, since several commands treat the first and the last shape picked differently,
    // and the loop requires the selection to come out in exactly this order.
    std::function<QList<Shape *>(F)> picked; // in the order of the clicks
    bool recorded;                            // one undo step, or none at all
    std::function<void(F)> check;             // what the step did, while applied
    // BitmapDialog: the Convert to Bitmap dialog is answered; WideFile: the image chooser
    // answers the wide picture; no need: a chooser asked is cancelled.
    enum Needs { Nothing, BitmapDialog, Device, WideFile } needs = Nothing;
};

// Built from centre and size, because a replaced picture is expected to keep its centre while its
// size changes.
Rect2 centred(Point2 centre, float width, float height)
{
    return Rect2(centre.x - width / 2, centre.y - height / 2, width, height);
}

void expectBounds(const Rect2 &got, const Rect2 &want)
{
    EXPECT_NEAR(got.x, want.x, kMmTol);
    EXPECT_NEAR(got.y, want.y, kMmTol);
    EXPECT_NEAR(got.width, want.width, kMmTol);
    EXPECT_NEAR(got.height, want.height, kMmTol);
}

} // namespace

TEST_F(MainWindowConvertXvfbAccess, EachCommandIsOneStepThatUndoesRedoesAndIsSaved)
{
    const QList<Row> rows = {
        {"Close Path closes the open path and leaves the closed one",
         &Ui_MainWindow::actionClose_Path, [](F f) { return QList<Shape *>{f.open, f.closed}; }, true,
         [](F f) {
             EXPECT_TRUE(f.open->isClosed());
             EXPECT_TRUE(f.closed->isClosed());
         }},
        {"Close Path on closed paths records nothing", &Ui_MainWindow::actionClose_Path,
         [](F f) { return QList<Shape *>{f.closed, f.group}; }, false, nullptr},
        {"Convert to Path converts the primitives and the text, nothing else",
         &Ui_MainWindow::actionConvert_to_Path,
         [](F f) { return QList<Shape *>{f.rect, f.ellipse, f.text, f.group, f.closed, f.plain, f.star}; }, true,
         [](F f) {
             const QList<Shape *> top = topShapesOf(*appGlobals.document);
             // The casts give all list elements the one type Shape *, without which the compiler
             // cannot deduce the type of the braced list.
             for (Shape *kept : {static_cast<Shape *>(f.group), static_cast<Shape *>(f.closed),
                                 static_cast<Shape *>(f.plain), f.star})
                 EXPECT_TRUE(top.contains(kept));
             for (Shape *gone : {f.rect, f.ellipse, f.text})
                 EXPECT_FALSE(top.contains(gone));
             EXPECT_TRUE(f.star->isLocked());
         }},
        {"Apply Crop takes the other end of the selection as the crop",
         &Ui_MainWindow::actionApply_Crop_Path_to_Image, [](F f) { return QList<Shape *>{f.circle, f.plain}; },
         true, [](F f) { EXPECT_EQ(f.plain->partnerInUse(), f.circle); }},
        {"Apply Crop with two bitmaps does nothing", &Ui_MainWindow::actionApply_Crop_Path_to_Image,
         [](F f) { return QList<Shape *>{f.plain, f.cropped}; }, false, nullptr},
        {"Apply Crop with a bar code as the crop does nothing", &Ui_MainWindow::actionApply_Crop_Path_to_Image,
         [](F f) { return QList<Shape *>{f.plain, f.barCode}; }, false, nullptr},
        {"Remove Crop with the crop shape alone acts on its bitmap",
         &Ui_MainWindow::actionRemove_Crop_from_Image, [](F f) { return QList<Shape *>{f.crop}; }, true,
         [](F f) {
             EXPECT_EQ(f.cropped->partnerInUse(), nullptr);
             // Removing the crop only breaks the link; the crop shape stays as an ordinary shape,
             // unlike in the flattening row below.
             EXPECT_TRUE(topShapesOf(*appGlobals.document).contains(f.crop));
         }},
        {"Remove Crop of a bitmap without one does nothing", &Ui_MainWindow::actionRemove_Crop_from_Image,
         [](F f) { return QList<Shape *>{f.plain}; }, false, nullptr},
        {"Flatten Crop with the crop shape alone bakes it into its bitmap",
         &Ui_MainWindow::actionFlatten_Image_Crop, [](F f) { return QList<Shape *>{f.crop}; }, true,
         [](F f) {
             EXPECT_EQ(f.cropped->partnerInUse(), nullptr);
             EXPECT_FALSE(topShapesOf(*appGlobals.document).contains(f.crop));
             ASSERT_NE(f.cropped->image, nullptr);
             // The crop is half as wide as the 60 pixel bitmap, so anything still at full width
             // was not cut.
             EXPECT_LT(f.cropped->image->width(), 60);
         }},
        {"Crop Image crops the bitmap by the other shape and bakes the crop in, as one step",
         &Ui_MainWindow::actionCrop_Image, [](F f) { return QList<Shape *>{f.overPlain, f.plain}; }, true,
         [](F f) {
             EXPECT_EQ(f.plain->partnerInUse(), nullptr);
             EXPECT_FALSE(topShapesOf(*appGlobals.document).contains(f.overPlain));
             ASSERT_NE(f.plain->image, nullptr);
             // The shape over it spans 35 percent of the bitmap's width, roughly 21 of its 60
             // pixels.
             EXPECT_LT(f.plain->image->width(), kBitmapWidth);
             EXPECT_EQ(appGlobals.undoStack.undoText(), QStringLiteral("Crop Image"));
         }},
        {"Crop Image with two bitmaps does nothing", &Ui_MainWindow::actionCrop_Image,
         [](F f) { return QList<Shape *>{f.plain, f.cropped}; }, false, nullptr},
        {"Refresh Image reads the bitmap's own file again, at its place",
         &Ui_MainWindow::actionRefresh_Image, [](F f) { return QList<Shape *>{f.plain}; }, true,
         [](F f) {
             ASSERT_NE(f.plain->image, nullptr);
             EXPECT_EQ(f.plain->image->width(), kOwnFileWidth);
             // The size of a pixel in millimetres stays the same, so 30 of 60 and 20 of 40 pixels
             // give half the old width and half the old height around the same centre.
             expectBounds(f.plain->bounds(),
                          centred(f.plainBounds.center(), f.plainBounds.width * kOwnFileWidth / kBitmapWidth,
                                  f.plainBounds.height * kOwnFileHeight / kBitmapHeight));
             EXPECT_EQ(appGlobals.undoStack.undoText(), QStringLiteral("Refresh Image"));
         }},
        {"Refresh Image of a bitmap that is not first does nothing", &Ui_MainWindow::actionRefresh_Image,
         [](F f) { return QList<Shape *>{f.circle, f.plain}; }, false, nullptr},
        {"Replace Image puts the chosen picture at the bitmap's place, at its own size",
         &Ui_MainWindow::actionReplace_Image, [](F f) { return QList<Shape *>{f.plain}; }, true,
         [](F f) {
             ASSERT_NE(f.plain->image, nullptr);
             EXPECT_EQ(f.plain->image->width(), kWideWidth);
             // 90 over 60 pixels makes it one and a half times as wide, and 30 over 40 leaves
             // three quarters of the height, again around the old centre.
             expectBounds(f.plain->bounds(),
                          centred(f.plainBounds.center(), f.plainBounds.width * kWideWidth / kBitmapWidth,
                                  f.plainBounds.height * kWideHeight / kBitmapHeight));
             EXPECT_EQ(f.plain->filePath.section(QLatin1Char('/'), -1), QStringLiteral("wide.png"));
             EXPECT_EQ(appGlobals.undoStack.undoText(), QStringLiteral("Replace Image"));
         },
         Row::WideFile},
        {"Replace Image To Fit fits the chosen picture into the bitmap's bounds",
         &Ui_MainWindow::actionReplace_Image_To_Fit, [](F f) { return QList<Shape *>{f.plain}; }, true,
         [](F f) {
             ASSERT_NE(f.plain->image, nullptr);
             EXPECT_EQ(f.plain->image->width(), kWideWidth);
             // Wider than the old picture: its width fills the old width.
             const float width = f.plainBounds.width;
             // 30 over 90 gives a height of a third of the width. The old bounds are taller than
             // that, so the picture does not fill them, but its centre stays where it was.
             expectBounds(f.plain->bounds(),
                          centred(f.plainBounds.center(), width, width * kWideHeight / kWideWidth));
         },
         Row::WideFile},
        {"Replace Image with the chooser cancelled does nothing", &Ui_MainWindow::actionReplace_Image,
         [](F f) { return QList<Shape *>{f.plain}; }, false, nullptr},
        {"Remove Backup Path draws the text from its font again", &Ui_MainWindow::actionRemove_Backup_Path,
         [](F f) { return QList<Shape *>{f.backupText, f.text}; }, true,
         [](F f) {
             EXPECT_FALSE(f.backupText->usesBackupPath);
             EXPECT_EQ(f.backupText->backupPath, nullptr);
             EXPECT_EQ(appGlobals.undoStack.undoText(), QStringLiteral("Convert to Text"));
         }},
        {"Remove Backup Path of a text drawn from its font does nothing", &Ui_MainWindow::actionRemove_Backup_Path,
         [](F f) { return QList<Shape *>{f.text}; }, false, nullptr},
        {"Apply Path to Text puts the text on the other end", &Ui_MainWindow::actionApply_Path_to_Text,
         [](F f) { return QList<Shape *>{f.ellipse, f.text}; }, true,
         [](F f) { EXPECT_EQ(f.text->partnerInUse(), f.ellipse); }},
        {"Apply Path to Text with a group as the path does nothing", &Ui_MainWindow::actionApply_Path_to_Text,
         [](F f) { return QList<Shape *>{f.text, f.group}; }, false, nullptr},
        {"Convert to Bitmap puts one bitmap in the place of the shapes, the locked star too",
         &Ui_MainWindow::actionConvert_to_Bitmap, [](F f) { return QList<Shape *>{f.rect, f.ellipse, f.star}; },
         true,
         [](F f) {
             const QList<Shape *> top = topShapesOf(*appGlobals.document);
             for (Shape *gone : {f.rect, f.ellipse, f.star})
                 EXPECT_FALSE(top.contains(gone));
             ASSERT_FALSE(top.isEmpty());
             // The bitmap is added at the end of the drawing order, so it is looked for there.
             EXPECT_EQ(top.last()->kind(), ShapeKind::Bitmap);
         },
         Row::BitmapDialog},
        {"Convert to cut paths adds the plan as one group", &Ui_MainWindow::actionConvert_to_cut,
         [](F f) { return QList<Shape *>{f.closed, f.rect}; }, true,
         [](F f) {
             const QList<Shape *> top = topShapesOf(*appGlobals.document);
             ASSERT_FALSE(top.isEmpty());
             ASSERT_EQ(top.last()->kind(), ShapeKind::Group);
             for (Shape *kept : {static_cast<Shape *>(f.closed), f.rect})
                 EXPECT_TRUE(top.contains(kept));
             int onOther = 0;
             // The closed path lies on slot 2 and the rectangle on slot 0, so exactly one member
             // of the group may use slot 2.
             for (Shape *c = static_cast<GroupShape *>(top.last())->firstChild(); c; c = c->nextShape())
                 onOther += c->cutSetting == cutSettingAt(2, false) ? 1 : 0;
             EXPECT_EQ(onOther, 1) << "the closed path's copy keeps its layer";
         },
         Row::Device},
    };

    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // Each row starts from a freshly built fixture, so what one row changed or deleted cannot
        // affect the next.
        clearDocument();
        const Fixture f = build();
        const QList<Shape *> picked = row.picked(f);
        pick(picked);
        // Confirms that the clicks picked these shapes in this order. Without it a command that
        // does nothing could pass merely because the selection was wrong.
        ASSERT_EQ(window->currentSelection().shapes, picked);
        const DocumentSnapshot start = snapshot();
        const QStringList undoBefore = appGlobals.undoStack.undoNames();

        // Declared outside the if, so the script is still alive while the action runs and until it
        // has been waited for.
        std::unique_ptr<testsupport::ModalScript> script;
        if (row.needs == Row::BitmapDialog) {
            script = std::make_unique<testsupport::ModalScript>();
            script->then(QStringLiteral("the Convert to Bitmap dialog"),
                         testsupport::modalIs<ConvertToBitmapDialog>(), [](QWidget *w) {
                             auto *d = static_cast<ConvertToBitmapDialog *>(w);
                             QTest::mouseClick(d->buttonBox->button(QDialogButtonBox::Ok), Qt::LeftButton);
                         });
        }
        if (row.needs == Row::Device) {
            appGlobals.device = &device;
            appGlobals.protocol = &fake;
        }
        // Answers and requests left from the row before would be counted with this one's.
        boxes.fileAnswers.clear();
        boxes.fileRequests.clear();
        if (row.needs == Row::WideFile)
            boxes.fileAnswers.append(QStringList{wideFile});
        // Runs at the end of each turn, also when the row leaves early through continue or a
        // failed ASSERT, so the device never stays current for a later row.
        const auto noDevice = qScopeGuard([] {
            appGlobals.protocol = nullptr;
            appGlobals.device = nullptr;
        });

        // Which selections offer the entry is the enabling table's business.
        action(row.action)->setEnabled(true);
        action(row.action)->trigger();
        if (script) {
            EXPECT_TRUE(script->waitUntilFinished(kShownMs)) << script->waitingFor().toStdString();
        }
        QCoreApplication::processEvents();

        // Only the two Replace commands ask for a picture, and they ask for one image.
        const bool replaces = row.action == &Ui_MainWindow::actionReplace_Image
                           || row.action == &Ui_MainWindow::actionReplace_Image_To_Fit;
        // Asserted before the first request is read below, and it also catches a command that
        // opens a chooser without need.
        ASSERT_EQ(boxes.fileRequests.size(), replaces ? 1 : 0);
        if (replaces) {
            EXPECT_TRUE(boxes.fileRequests[0].filter.startsWith(QStringLiteral("Image files (")));
            EXPECT_EQ(boxes.fileRequests[0].folder, appGlobals.prefs->LastImportPath);
        }

        const QStringList undoAfter = appGlobals.undoStack.undoNames();
        // These rows end here: the same undo names and an equal snapshot show that nothing
        // happened, so there is nothing to undo or save.
        if (!row.recorded) {
            EXPECT_EQ(undoAfter, undoBefore);
            EXPECT_EQ(snapshot(), start);
            continue;
        }
        ASSERT_EQ(undoAfter.size(), undoBefore.size() + 1);
        row.check(f);
        // Taken while the step is applied; the redo has to bring back exactly this state.
        const DocumentSnapshot done = snapshot();
        const QList<Saved> result = savedForm(*appGlobals.document);

        // shortcutOnView types whatever shortcut the action has, so this pins it to Ctrl+Z for the
        // undo that follows.
        ASSERT_EQ(window->ui->actionUndo->shortcut(), QKeySequence(QStringLiteral("Ctrl+Z")));
        shortcutOnView(window->ui->actionUndo);
        EXPECT_EQ(snapshot(), start) << "undone";
        shortcutOnView(window->ui->actionRedo);
        EXPECT_EQ(snapshot(), done) << "redone";

        QByteArray bytes;
        {
            // The inner block closes the writing buffer before the same bytes are opened for
            // reading.
            QBuffer out(&bytes);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            ASSERT_TRUE(appGlobals.document->saveProject(&out, 1, QString()));
        }
        // A separate document, so loading does not disturb the edited one. It is compared through
        // savedForm, with indices and slots, against the list taken before the undo and redo,
        // which the saved, redone document must still match.
        LaserDocument reopened;
        QBuffer in(&bytes);
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        ASSERT_TRUE(reopened.loadProject(&in));
        EXPECT_EQ(savedForm(reopened), result);
    }
}

// A plain TEST, as it needs no window of its own. Its suite name lies outside the filter passed
// below, so the child does not select it.
TEST(MainWindowConvertXvfbRun, UnderARealXServer)
{
    if (inChild())
        GTEST_SKIP() << "already the run under xvfb-run";
    // On a machine without the tools this skips instead of failing, and the fixture's own tests
    // skip there as well, so none of the rows is run.
    if (testsupport::xvfbToolsMissing())
        GTEST_SKIP() << "xvfb-run or xdotool is not installed (scripts/install-deps.sh installs them)";
    // Starts the tests matching the filter with the variable set, which makes inChild() true there
    // and lets the fixture run.
    testsupport::runUnderXvfb(kChildVariable, QStringLiteral("MainWindowConvertXvfbAccess.*"));
}

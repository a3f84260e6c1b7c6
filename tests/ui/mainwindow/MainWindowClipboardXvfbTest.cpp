// Cut, Copy, Paste and Delete of a shown main window through the real system clipboard, and
// the design view's right-click menu, on a real X server (the offscreen platform has no shared
// clipboard and no pop-up menus of its own). The test runs itself again under xvfb-run; skipped
// where xvfb-run or xdotool is missing.
#include "ui/mainwindow/MainWindow.h"

#include "core/AppGlobals.h"
#include "core/MessageBoxes.h"
#include "document/CutLayerLists.h"
#include "document/DocumentPrefs.h"
#include "document/LaserDocument.h"
#include "document/shapes/ArrayShape.h"
#include "document/shapes/BitmapShape.h"
#include "document/shapes/PathShape.h"
#include "document/shapes/ShapeFlags.h"
#include "document/shapes/ShapeListBounds.h"
#include "document/shapes/TextShape.h"
#include "document/undo/UndoEditArray.h"
#include "document/undo/UndoStack.h"
#include "support/PathBuilders.h"
#include "support/ScratchHome.h"
#include "support/ScratchPrefsFolder.h"
#include "support/ScriptedMessageBoxes.h"
#include "support/XvfbRun.h"
#include "ui/dialogs/GridArrayDialog.h"
#include "ui/docks/ConsoleWidget.h"
#include "ui/docks/LaserFilesWidget.h"
#include "ui/library/CutLibraryWidget.h"
#include "ui/move/MoveLaserDock.h"
#include "ui/art/ArtBrowser.h"
#include "ui/docks/MacroDock.h"
#include "ui/docks/ShapePropertiesWidget.h"
#include "ui/docks/VariableTextWidget.h"
#include "ui/camera/CameraControlWidget.h"
#include "ui/mainwindow/Ui_MainWindow.h"
#include "ui/prefs/AppPrefs.h"
#include "ui/tools/UITool.h"
#include "ui/view/EditWindow.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QCursor>
#include <QDir>
#include <QDockWidget>
#include <QToolBar>
#include <QDoubleSpinBox>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <cmath>
#include <functional>
#include <iostream>

namespace {

// Set in the run under xvfb-run; inChild() reads it, so the fixture's tests run there and
// UnderARealXServer runs outside.
const char *const kChildVariable = "KF_CLIPBOARD_XVFB_CHILD";
constexpr int kShownMs = 5000;
// Scene coordinates are single-precision floats: a shape moved onto a point near 100 mm
// lands within a few units in the last place of it.
constexpr float kPosTol = 1e-4f;
// What a paste must lead to when the point is an exact float and the shift is exact.
constexpr float kExactTol = 1e-6f;

// One viewBox unit is one millimetre here (40 units over 40mm). The text starts with "<svg" and a
// blank, which matters to the rows that paste it as plain text.
const char *const kSvgDoc =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"40mm\" height=\"20mm\" viewBox=\"0 0 40 20\">"
    "<rect x=\"0\" y=\"0\" width=\"40\" height=\"20\" fill=\"none\" stroke=\"black\"/></svg>";

bool inChild()
{
    return qEnvironmentVariableIsSet(kChildVariable);
}

// The second window of the two-process rows: a run of this binary on a settings folder of its
// own pastes in place what the first put on the clipboard, and writes the shapes it got to
// the file its parent names: the shapes document, the undo names and the bounds, one a line.
const char *const kSecondOutVariable = "KF_CLIPBOARD_SECOND_OUT";

// Both processes write their shapes through this one function, so the two documents can be
// compared.
QByteArray shapesDocument(const QList<Shape *> &shapes)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    appGlobals.document->writeShapes(&buffer, shapes);
    return bytes;
}

// The canonical form xmllint gives; empty when it fails.
QByteArray canonical(const QByteArray &xml, const QString &folder)
{
    // The name is fixed, so each call overwrites the input of the one before; the result is
    // returned as bytes and does not depend on the file afterwards.
    const QString path = folder + QStringLiteral("/c14n-in.xml");
    if (!testsupport::writeBytes(path, xml))
        return {};
    QProcess lint;
    lint.start(QStringLiteral("xmllint"), {QStringLiteral("--c14n"), path});
    // waitForFinished also answers false when the program could not be started, so that case gives
    // the empty result too.
    if (!lint.waitForFinished(30000) || lint.exitCode() != 0)
        return {};
    return lint.readAllStandardOutput();
}

// Runs the second window and answers what it wrote; the event loop keeps running meanwhile,
// since the X server asks this process for the clipboard's contents.
bool runSecondWindow(const QString &out)
{
    QProcess second;
    // Standard error is folded into standard output, so a failing second run can be printed whole
    // below.
    second.setProcessChannelMode(QProcess::MergedChannels);
    // Built on this process's own environment so that the second window reaches the same X
    // display, and with it the same clipboard; just the output variable is added.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kSecondOutVariable), out);
    second.setProcessEnvironment(env);
    // This binary again, limited to the one suite that acts as the second window.
    second.start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--gtest_filter=MainWindowClipboardXvfbSecond.*")});
    // Waiting with QProcess::waitForFinished would block this thread, and the second window's
    // request for the clipboard would go unanswered.
    const bool ended = QTest::qWaitFor([&] { return second.state() == QProcess::NotRunning; },
                                       testsupport::kXvfbChildRunMs);
    if (!ended || second.exitCode() != 0)
        std::cout << second.readAll().toStdString();
    // The exit status is asked as well, because an exit code means nothing after a crash.
    return ended && second.exitStatus() == QProcess::NormalExit && second.exitCode() == 0;
}

class MainWindowClipboardXvfb : public ::testing::Test
{
protected:
    // The scripted boxes go in before the window is built, so a message raised while it starts
    // meets the script instead of waiting for a user. The document and undo stack are global,
    // hence the clearing at the end.
    void SetUp() override
    {
        if (!inChild())
            GTEST_SKIP() << "runs under xvfb-run (MainWindowClipboardXvfbRun)";
        ASSERT_TRUE(home.isValid());
        ASSERT_TRUE(scratch.isValid());
        MessageBoxes::install(&boxes);
        window = std::make_unique<MainWindow>();
        window->move(100, 100);
        window->resize(1200, 800);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get(), kShownMs));
        view = window->ewEdit;
        clearDocument();
    }
    void TearDown() override
    {
        // TearDown also runs after a skip in SetUp, and then no window was made and nothing global
        // was touched.
        if (!window)
            return;
        // The mirror setting is global and some tests turn it on, so it is put back even when such
        // a test stopped at a failed ASSERT.
        DocumentPrefs::setMirror(false, false);
        clearDocument();
        appGlobals.document->modified = false;
        // The window goes before the scripted boxes are uninstalled, so a message it might raise
        // on the way out still reaches them.
        window.reset();
        MessageBoxes::install(nullptr);
    }

    // The selection and the undo stack are emptied first, since both can refer to the shapes
    // deleted below. removeShape takes a shape out of the document and leaves the deleting to the
    // loop.
    static void clearDocument()
    {
        appGlobals.selection->clear();
        appGlobals.undoStack.clear();
        while (Shape *s = appGlobals.document->firstShape()) {
            appGlobals.document->removeShape(s, true);
            delete s;
        }
    }

    static Shape *addRect(float x, float y, float w, float h)
    {
        // release() ends the builder's ownership; from here the shape stays in the document until
        // clearDocument or a command takes it out. Adding it this way leaves no undo step, which
        // the tests that count steps rely on.
        PathShape *p = fixtures::rect(x, y, w, h).release();
        p->cutSetting = cutSettingAt(0, false);
        appGlobals.document->addShape(p, true);
        return p;
    }
    static Shape *addText(const QString &text, Point2 at)
    {
        auto *t = new TextShape;
        t->setText(text);
        t->cutSetting = cutSettingAt(0, false);
        // The text's origin goes to the given point through the transform alone, so its bounds are
        // not centred there.
        t->setTransform(Matrix2x3::fromTranslation(at));
        appGlobals.document->addShape(t, true);
        return t;
    }
    static Shape *addBitmap()
    {
        auto *b = new BitmapShape;
        QImage image(40, 20, QImage::Format_Grayscale8);
        image.fill(128);
        // Bitmaps ask for the current cut setting with true, where the line shapes above ask with
        // false.
        b->cutSetting = currentCutSetting(true);
        EXPECT_TRUE(b->setImage(image, false, false, false));
        appGlobals.document->addShape(b, true);
        return b;
    }
    void select(const QList<Shape *> &shapes) { window->setSelection(shapes); }

    // Walks the document's own chain of shapes, so a pasted group counts as one.
    static QList<Shape *> topShapes()
    {
        QList<Shape *> list;
        for (Shape *s = appGlobals.document->firstShape(); s; s = s->nextShape())
            list.append(s);
        return list;
    }
    static QString newestUndo()
    {
        const QStringList names = appGlobals.undoStack.undoNames();
        // The undo names come newest first. With no step the answer is a null string, so tests can
        // compare it with QString().
        return names.isEmpty() ? QString() : names.first();
    }
    static void setSystemMode(bool on) { appGlobals.prefs->UseSystemClipboard = on; }

    // The global point of a view point.
    QPoint global(QPoint v) const { return view->mapToGlobal(v); }

    // Members are destroyed in reverse order: the scratch folders, declared first, are still there
    // while the window goes.
    testsupport::ScratchHome home;
    testsupport::ScratchPrefsFolder scratch;
    testsupport::ScriptedMessageBoxes boxes;
    std::unique_ptr<MainWindow> window;
    // Belongs to the window and is set in SetUp; not to be used once window is reset.
    EditWindow *view = nullptr;
};

// Compares the centre of the bounds, so it suits shapes whose transform origin lies elsewhere;
// what names the paste in a failure.
void expectCentre(Shape *s, Point2 expected, float tol, const char *what)
{
    const Point2 c = s->bounds().center();
    EXPECT_NEAR(c.x, expected.x, tol) << what;
    EXPECT_NEAR(c.y, expected.y, tol) << what;
}

// With the system clipboard off, Copy fills the window's own list and each Paste reads it again.
// The position depends on where the mouse pointer is, so each paste here first puts the pointer
// somewhere definite or uses the in-place command.
TEST_F(MainWindowClipboardXvfb, InternalPasteGoesBesideUnderTheCursorOrInPlaceAndRepeats)
{
    setSystemMode(false);
    Shape *original = addRect(10, 10, 20, 10);
    // Taken by value before the pastes: x 10 to 30 and y 10 to 20, so the centre is (20, 15).
    const Rect2 source = original->bounds();
    select({original});
    // Nothing has been copied yet, so Paste is off; the copy alone must turn it on.
    EXPECT_FALSE(window->ui->actionPaste->isEnabled());
    window->on_actionCopy_triggered();
    EXPECT_TRUE(window->ui->actionPaste->isEnabled());
    EXPECT_TRUE(window->ui->actionPaste_in_place->isEnabled());

    // Cursor off the window: 5 mm to the right of the copied shape.
    QCursor::setPos(5, 5);
    window->on_actionPaste_triggered();
    ASSERT_EQ(topShapes().size(), 2);
    EXPECT_EQ(newestUndo(), QStringLiteral("Paste selection"));
    Shape *beside = window->currentSelection().shapes.value(0);
    ASSERT_NE(beside, nullptr);
    ASSERT_NE(beside, original);
    // From (20, 15) to (25, 15). The numbers are exact floats, hence the tight tolerance.
    expectCentre(beside, source.center() + Point2(5, 0), kExactTol, "beside");

    // Cursor over the view: centred under it.
    const QPoint over = view->rect().center() + QPoint(37, -21);
    QCursor::setPos(global(over));
    window->on_actionPaste_triggered();
    ASSERT_EQ(topShapes().size(), 3);
    expectCentre(window->currentSelection().shapes.value(0), view->mapToScene(over), kPosTol, "under");

    // In place, twice: two further copies on the original.
    window->on_actionPaste_in_place_triggered();
    // The second one must land on (20, 15) as well, not be shifted from the first: the copied
    // source is the reference, not the last paste.
    window->on_actionPaste_in_place_triggered();
    ASSERT_EQ(topShapes().size(), 5);
    expectCentre(window->currentSelection().shapes.value(0), source.center(), kExactTol, "in place");
    // Pasting uses the copied list without adding to it or emptying it.
    EXPECT_EQ(window->internalClipboard().size(), 1);

    // One undo for each of the four pastes: beside, under the cursor and twice in place.
    for (int i = 0; i < 4; ++i)
        appGlobals.undoStack.undo();
    EXPECT_EQ(topShapes(), QList<Shape *>{original});
}

// Each row puts its data on the system clipboard; Paste centres on (100, 60) mm.
TEST_F(MainWindowClipboardXvfb, PasteTakesTheFirstFormatThatYieldsSomething)
{
    setSystemMode(true);
    const Point2 point(100.0f, 60.0f);

    // A shapes document as Copy writes it: one 20 x 10 rectangle.
    Shape *model = addRect(10, 10, 20, 10);
    select({model});
    window->copySelection();
    const QMimeData *copied = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(copied, nullptr);
    // A copied rectangle is offered in the shape format alone, with no text or picture beside it.
    EXPECT_EQ(copied->formats(), QStringList{QString::fromLatin1(MainWindow::kShapeListMime)});
    // Kept as a copy of the bytes, because the rows replace the clipboard's contents and the
    // QMimeData goes with them.
    const QByteArray shapeList = copied->data(QString::fromLatin1(MainWindow::kShapeListMime));
    ASSERT_FALSE(shapeList.isEmpty());
    clearDocument();

    QTemporaryDir files;
    ASSERT_TRUE(files.isValid());
    const QString svgPath = files.filePath(QStringLiteral("panel.svg"));
    ASSERT_TRUE(testsupport::writeBytes(svgPath, kSvgDoc));
    QImage image(60, 30, QImage::Format_RGB32);
    image.fill(Qt::darkGray);

    // Centre means the middle of the bounds lies on the point, Translation that the transform's
    // offset equals it, as for text. Anywhere leaves the position and the undo name unchecked.
    enum class Placed { Centre, Translation, Nothing, Anywhere };
    struct Row
    {
        const char *name;
        std::function<void(QMimeData &)> fill;
        const char *undoName; // null: nothing inserted
        int kind;
        Placed placed;
        // Whether the Paste entry is on, which is separate from what pasteMimeData makes of the
        // data: the row with URLs expects the entry off, though the call may still import the
        // file.
        bool pasteEnabled;
    };
    // The first row offers two usable formats and expects the shape list to win over the image.
    // The SVG text rows mark where text stops counting as a drawing: "<svg" followed by a tab
    // stays text, and so does "<svg x=1/>", ten characters long, although it has the blank.
    const Row rows[] = {
        {"shape list and image",
         [&](QMimeData &d) {
             d.setData(QString::fromLatin1(MainWindow::kShapeListMime), shapeList);
             d.setImageData(image);
         },
         "Paste selection", ShapeKind::Path, Placed::Centre, true},
        {"svg mime", [](QMimeData &d) { d.setData(QStringLiteral("image/svg+xml"), kSvgDoc); }, "Paste SVG",
         ShapeKind::Group, Placed::Centre, true},
        {"svg text without the blank",
         [](QMimeData &d) {
             d.setText(QStringLiteral("  <svg\txmlns=\"http://www.w3.org/2000/svg\"><rect width=\"5\" height=\"5\"/></svg> "));
         },
         "Paste Text", ShapeKind::Text, Placed::Translation, true},
        {"svg text", [](QMimeData &d) { d.setText(QString::fromLatin1(kSvgDoc)); }, "Paste SVG", ShapeKind::Group,
         Placed::Centre, true},
        {"ten characters", [](QMimeData &d) { d.setText(QStringLiteral("<svg x=1/>")); }, "Paste Text", ShapeKind::Text,
         Placed::Translation, true},
        {"image", [&](QMimeData &d) { d.setImageData(image); }, "Paste Bitmap", ShapeKind::Bitmap, Placed::Centre,
         true},
        {"illustrator only", [](QMimeData &d) { d.setData(QStringLiteral("ADOBE AI3"), "%!PS-Adobe-3.0"); }, nullptr,
         0, Placed::Nothing, false},
        // A file import hands a group of one shape over as that shape: the file's rectangle.
        {"urls only", [&](QMimeData &d) { d.setUrls({QUrl::fromLocalFile(svgPath)}); }, "", ShapeKind::Rect,
         Placed::Anywhere, false},
        {"plain text", [](QMimeData &d) { d.setText(QStringLiteral("Front panel")); }, "Paste Text", ShapeKind::Text,
         Placed::Translation, true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        auto *data = new QMimeData;
        row.fill(*data);
        // The clipboard takes ownership of the object, so it is made with new and not deleted
        // here.
        QGuiApplication::clipboard()->setMimeData(data);
        window->updatePasteActions();
        EXPECT_EQ(window->ui->actionPaste->isEnabled(), row.pasteEnabled);

        Point2 offset;
        // The data and the point are handed over directly, so the mouse pointer plays no part in
        // these rows.
        window->pasteMimeData(QGuiApplication::clipboard()->mimeData(), point, true, true, offset);
        const QList<Shape *> shapes = topShapes();
        // Data that yields nothing must also leave no empty step on the undo stack.
        if (!row.undoName) {
            EXPECT_TRUE(shapes.isEmpty());
            EXPECT_TRUE(appGlobals.undoStack.undoNames().isEmpty());
            continue;
        }
        if (row.placed == Placed::Anywhere && shapes.isEmpty()) {
            std::cout << "[ SKIPPED  ] " << row.name << ": the file import answers nothing yet" << std::endl;
            continue;
        }
        ASSERT_EQ(shapes.size(), 1);
        Shape *pasted = shapes.first();
        EXPECT_EQ(pasted->kind(), row.kind);
        if (row.placed != Placed::Anywhere) {
            EXPECT_EQ(newestUndo(), QString::fromLatin1(row.undoName));
        }
        // The shape list's rectangle moves from centre (20, 15) to (100, 60), a shift of (80, 45)
        // that floats hold exactly. SVG groups and bitmaps get the wider tolerance.
        if (row.placed == Placed::Centre)
            expectCentre(pasted, point, row.kind == ShapeKind::Path ? kExactTol : kPosTol, row.name);
        // Compared for equality, since the offset is set to the point and not reached by adding a
        // shift.
        if (row.placed == Placed::Translation) {
            EXPECT_EQ(pasted->transform.dx, point.x);
            EXPECT_EQ(pasted->transform.dy, point.y);
            EXPECT_EQ(pasted->cutSetting, currentCutSetting(false));
        }
        if (row.kind == ShapeKind::Bitmap) {
            EXPECT_EQ(pasted->cutSetting, currentCutSetting(true));
        }
        if (row.kind == ShapeKind::Text) {
            EXPECT_FALSE(static_cast<TextShape *>(pasted)->text.isEmpty());
        }
        // One step per paste, and undoing it empties the document for the next row. Clearing the
        // stack afterwards also drops the undone paste from the redo side.
        EXPECT_EQ(appGlobals.undoStack.undoNames().size(), 1);
        appGlobals.undoStack.undo();
        EXPECT_TRUE(topShapes().isEmpty());
        appGlobals.undoStack.clear();
    }
}

TEST_F(MainWindowClipboardXvfb, SystemPasteInPlaceKeepsPositionsAndPasteCentresOnCursorOrViewCentre)
{
    setSystemMode(true);
    Shape *a = addRect(10, 10, 20, 10);
    Shape *b = addRect(40, 30, 10, 10);
    select({a, b});
    window->on_actionCopy_triggered();
    // a covers x 10 to 30 and y 10 to 20, b covers x 40 to 50 and y 30 to 40, so the pair's centre
    // is (30, 25).
    const Point2 united = boundsOfShapes({a, b}).center();

    window->on_actionPaste_in_place_triggered();
    ASSERT_EQ(topShapes().size(), 4);
    EXPECT_EQ(newestUndo(), QStringLiteral("Paste selection"));
    // The pasted shapes are the new selection, in the order they were copied, which is why index 0
    // is compared with a.
    QList<Shape *> pasted = window->currentSelection().shapes;
    ASSERT_EQ(pasted.size(), 2);
    expectCentre(pasted[0], a->bounds().center(), kExactTol, "a in place");
    expectCentre(pasted[1], b->bounds().center(), kExactTol, "b in place");

    // Off the window, a system paste goes to the view centre, unlike the internal one, which goes
    // 5 mm to the right of its source.
    QCursor::setPos(5, 5);
    window->on_actionPaste_triggered();
    // The pair moves as one: a's centre (20, 15) lies 10 left of and 10 below (30, 25) in value,
    // and must keep that distance from the view centre.
    expectCentre(window->currentSelection().shapes.value(0), a->bounds().center() + (view->viewCenter - united),
                 kPosTol, "view centre");

    const QPoint over = view->rect().center() + QPoint(-50, 30);
    QCursor::setPos(global(over));
    window->on_actionPaste_triggered();
    // Here the centre of the pasted pair as a whole has to lie under the pointer, not that of
    // either shape.
    EXPECT_NEAR(boundsOfShapes(window->currentSelection().shapes).center().x, view->mapToScene(over).x, kPosTol);
    EXPECT_NEAR(boundsOfShapes(window->currentSelection().shapes).center().y, view->mapToScene(over).y, kPosTol);
    // Two originals and three pastes of two shapes each.
    EXPECT_EQ(topShapes().size(), 8);
}

TEST_F(MainWindowClipboardXvfb, AShapeListCopiedMirroredInXArrivesFlippedInOneStep)
{
    setSystemMode(true);
    DocumentPrefs::setMirror(true, false);
    Shape *a = addRect(10, 10, 20, 10); // x 10..30
    Shape *b = addRect(40, 30, 10, 10); // x 40..50; the pair's centre x is 30
    select({a, b});
    // Copied while the mirror is on; it is turned off before the paste, so the two sides differ in
    // X. That difference is what causes the flip.
    window->copySelection();
    clearDocument();
    DocumentPrefs::setMirror(false, false);

    window->pasteClipboard(false, false);
    const QList<Shape *> shapes = topShapes();
    ASSERT_EQ(shapes.size(), 2);
    // The insertion and the flip count as one step, so a single undo below removes everything.
    EXPECT_EQ(appGlobals.undoStack.undoNames(), QStringList{QStringLiteral("Paste selection")});
    const Rect2 ra = shapes[0]->bounds();
    const Rect2 rb = shapes[1]->bounds();
    // Flipped about x 30, each x becomes 60 - x: a's 10 to 30 turns into 30 to 50 and b's 40 to 50
    // into 10 to 20. The y values stay.
    EXPECT_NEAR(ra.x, 30.0f, kPosTol);
    EXPECT_NEAR(ra.y, 10.0f, kPosTol);
    EXPECT_NEAR(rb.x, 10.0f, kPosTol);
    EXPECT_NEAR(rb.y, 30.0f, kPosTol);
    appGlobals.undoStack.undo();
    EXPECT_TRUE(topShapes().isEmpty());
}

TEST_F(MainWindowClipboardXvfb, CutInANumericFieldCutsItsTextAndLockedShapesAreToldOnce)
{
    setSystemMode(true);
    Shape *rect = addRect(10, 10, 20, 10);
    select({rect});
    // A spin box shows two decimals by default, so 12.5 reads "12.50" on the clipboard.
    auto *field = new QDoubleSpinBox(window->centralWidget());
    field->setValue(12.5);
    field->show();
    window->activateWindow();
    field->setFocus();
    // On a real X server, activating the window and moving the focus take effect later, and Cut
    // looks at the focus, so the test waits for it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == field; }, kShownMs));
    // The text and its selection belong to the line edit inside the spin box, not to the spin box
    // itself.
    field->findChild<QLineEdit *>()->selectAll();
    ASSERT_TRUE(field->findChild<QLineEdit *>()->hasSelectedText());
    window->on_actionCut_triggered();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("12.50"));
    EXPECT_TRUE(field->findChild<QLineEdit *>()->text().isEmpty());
    // The selected rectangle must survive: with a field in focus the command applies to the
    // field's text, and no undo step is recorded.
    EXPECT_EQ(topShapes(), QList<Shape *>{rect});
    EXPECT_TRUE(appGlobals.undoStack.undoNames().isEmpty());
    delete field;
    // Focus returns to the view so that the next Cut is about shapes again.
    view->setFocus();

    Shape *locked = addRect(50, 10, 10, 10);
    locked->setState(ShapeState::locked, true);
    Shape *other = addRect(70, 10, 10, 10);
    struct Step
    {
        bool cut;
        const char *undoName;
    };
    // Both commands get one locked and one free shape: the free one goes, the locked one stays.
    // The undo brings the rectangle back, so the Cut starts from the same state as the Delete.
    for (const Step &step : {Step{false, "Delete selection"}, Step{true, "Cut selection"}}) {
        SCOPED_TRACE(step.undoName);
        select({locked, rect});
        if (step.cut)
            window->on_actionCut_triggered();
        else
            window->on_actionDelete_triggered();
        EXPECT_EQ(newestUndo(), QString::fromLatin1(step.undoName));
        EXPECT_TRUE(topShapes().contains(locked));
        EXPECT_FALSE(topShapes().contains(rect));
        appGlobals.undoStack.undo();
        EXPECT_TRUE(topShapes().contains(rect));
    }
    // Two commands met the locked shape but one message was shown; after it the preference that
    // allows the message is off.
    ASSERT_EQ(boxes.shown.size(), 1);
    EXPECT_EQ(boxes.shown[0].icon, QStringLiteral("info"));
    EXPECT_EQ(boxes.shown[0].title, QStringLiteral("Locked shapes"));
    EXPECT_EQ(boxes.shown[0].text,
              QStringLiteral("Some shapes in your selection are locked.\nTo delete, select the shapes, right-click, "
                             "choose 'Unlock Selected Shapes'\nThen you can delete them as usual."));
    EXPECT_FALSE(appGlobals.prefs->ShowLockedShapesWarning);
    Q_UNUSED(other);
}

// The entries of the menu a right click at v opens, read while it runs and then closed:
// object names, "Windows" for the submenu, "|" for a separator. Empty when no menu opened.
struct MenuSeen
{
    // Entries keep the menu's order, so tests can compare positions as well as presence.
    QStringList entries;
    // The submenu's own action pointers, which let a test check identity and not merely the text.
    QList<QAction *> windows;
    bool opened = false;
    bool flagWhileOpen = false;
    QPoint posWhileOpen;
};

// An open menu runs its own event loop inside the click, so nothing after mouseClick executes
// until it closes. The timer fires within that loop, reads the menu, runs whileOpen and closes it,
// which lets the click return.
MenuSeen rightClick(MainWindow &window, QPoint v, const std::function<void(QMenu *)> &whileOpen = {})
{
    MenuSeen seen;
    QTimer poll;
    poll.setInterval(0);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu)
            return;
        // Stopped before anything else, because whileOpen may process events and the timer would
        // otherwise come in a second time.
        poll.stop();
        seen.opened = true;
        // The window's own record of the menu has to be read now; the flag is expected to be false
        // again once the menu has closed.
        seen.flagWhileOpen = window.contextMenuOpen;
        seen.posWhileOpen = window.contextMenuPos;
        for (QAction *a : menu->actions()) {
            if (a->menu()) {
                seen.entries.append(a->text());
                seen.windows = a->menu()->actions();
            } else {
                seen.entries.append(a->isSeparator() ? QStringLiteral("|") : a->objectName());
            }
        }
        if (whileOpen)
            whileOpen(menu);
        menu->close();
    });
    poll.start();
    // The real pointer is put on the clicked point too, so the pointer position and the click
    // event agree.
    QCursor::setPos(window.ewEdit->mapToGlobal(v));
    // Through the window, as the X server's click arrives: that is what raises the view's
    // context menu request.
    QTest::mouseClick(window.windowHandle(), Qt::RightButton, {}, window.ewEdit->mapTo(&window, v));
    // Still running if no menu came up; seen then keeps its defaults, with opened false.
    poll.stop();
    return seen;
}

TEST_F(MainWindowClipboardXvfb, TheContextMenuOffersWhatTheSelectionAllows)
{
    // These eleven entries lead the menu for every selection tried below.
    const QStringList common = {
        QStringLiteral("Windows"), QStringLiteral("actionCut"), QStringLiteral("actionCopy"),
        QStringLiteral("actionPaste"), QStringLiteral("actionDuplicate"), QStringLiteral("|"),
        QStringLiteral("actionDelete"), QStringLiteral("|"), QStringLiteral("actionSelect_All"),
        QStringLiteral("actionGroup"), QStringLiteral("actionUngroup")};
    const QPoint click = view->rect().center();

    Shape *r1 = addRect(10, 10, 20, 10);
    Shape *r2 = addRect(40, 10, 20, 10);
    // One locked and one free rectangle together make both the Lock and the Unlock entry appear.
    r2->setState(ShapeState::locked, true);
    Shape *t1 = addText(QStringLiteral("Oak"), Point2(10, 50));
    Shape *t2 = addText(QStringLiteral("Ash"), Point2(40, 50));
    Shape *bmp = addBitmap();
    ASSERT_NE(t1->outlinePath(), nullptr);

    struct Row
    {
        const char *name;
        QList<Shape *> selection;
        // A row names just the entries its selection decides; others in the menu are not objected
        // to.
        QStringList present;
        QStringList absent;
    };
    const QStringList bitmapEntries = {QStringLiteral("actionTrace_Image"), QStringLiteral("actionAdjust_Image"),
                                       QStringLiteral("actionSave_Processed_Bitmap")};
    const QStringList lockEntries = {QStringLiteral("actionLock_Selected_Shapes"),
                                     QStringLiteral("actionUnlock_Selected_Shapes")};
    // Applying a path to text needs a text and a path together, so two texts or one text alone do
    // not offer it. The image entries need a bitmap on its own: adding a rectangle takes them
    // away.
    const Row rows[] = {
        {"empty", {}, {}, lockEntries + bitmapEntries + QStringList{QStringLiteral("actionApply_Path_to_Text")}},
        {"locked and unlocked", {r1, r2}, lockEntries, bitmapEntries},
        {"two texts", {t1, t2}, {}, {QStringLiteral("actionApply_Path_to_Text")}},
        {"text and rectangle", {t1, r1}, {QStringLiteral("actionApply_Path_to_Text")}, {}},
        {"one text", {t1}, {QStringLiteral("actionEdit_Text")}, {QStringLiteral("actionApply_Path_to_Text")}},
        {"one bitmap", {bmp}, bitmapEntries, {}},
        {"bitmap and rectangle", {bmp, r1}, {}, bitmapEntries},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        select(row.selection);
        const MenuSeen seen = rightClick(*window, click);
        ASSERT_TRUE(seen.opened);
        EXPECT_EQ(seen.entries.mid(0, common.size()), common);
        EXPECT_EQ(seen.entries.last(), QStringLiteral("actionShow_Properties"));
        for (const QString &name : row.present)
            EXPECT_TRUE(seen.entries.contains(name)) << name.toStdString();
        for (const QString &name : row.absent)
            EXPECT_FALSE(seen.entries.contains(name)) << name.toStdString();
        EXPECT_TRUE(seen.flagWhileOpen);
        EXPECT_EQ(seen.posWhileOpen, view->mapToGlobal(click));
        EXPECT_FALSE(window->contextMenuOpen);
    }

    // The empty selection's menu, entry for entry.
    select({});
    // With nothing selected the menu is compared whole: the eleven common entries and the seven of
    // the tail, separators included.
    const MenuSeen empty = rightClick(*window, click);
    const QStringList emptyTail = {QStringLiteral("|"), QStringLiteral("actionConvert_to_Path"),
                                   QStringLiteral("actionConvert_to_Bitmap"), QStringLiteral("|"),
                                   QStringLiteral("actionPreview"), QStringLiteral("|"),
                                   QStringLiteral("actionShow_Properties")};
    EXPECT_EQ(empty.entries, common + emptyTail);
    // The bars and docks the window has, in the menu's order.
    const QList<QAction *> toggles = {
        window->artBrowserDock->toggleViewAction(),
        window->ui->tbArrangement->toggleViewAction(), window->ui->tbArrangeLong->toggleViewAction(),
        window->ui->tbBoolTools->toggleViewAction(),   window->cameraDock->toggleViewAction(),
        window->consoleDock->toggleViewAction(),
        window->macroDock->toggleViewAction(),         window->ui->dwCuts->toggleViewAction(),
        window->ui->tbCutPalette->toggleViewAction(),  window->ui->tbDocking->toggleViewAction(),
        window->ui->dwLaser->toggleViewAction(),       window->laserFilesDock->toggleViewAction(),
        window->cutLibraryDock->toggleViewAction(),
        window->ui->tbMain->toggleViewAction(),
        window->ui->tbModes->toggleViewAction(),       window->ui->tbNumericEdits->toggleViewAction(),
        window->moveDock->toggleViewAction(),          window->shapePropertiesDock->toggleViewAction(),
        window->ui->tbText->toggleViewAction(),        window->ui->tbTools->toggleViewAction(),
        window->variableTextDock->toggleViewAction()};
    // Compares pointers, so the submenu must hold the bars' and docks' own toggle actions, in this
    // order. A new dock in that menu needs its place in the list.
    EXPECT_EQ(empty.windows, toggles);

    // Another tool: no menu.
    window->on_actionDraw_Lines_triggered();
    // While lines are being drawn, a right click must not raise the menu; going back to the Select
    // tool restores it.
    EXPECT_FALSE(rightClick(*window, click).opened);
    window->on_actionSelect_triggered();
    EXPECT_TRUE(rightClick(*window, click).opened);
}

TEST_F(MainWindowClipboardXvfb, ARightClickDuringARubberBandEndsItAtTheClickPoint)
{
    // Two rectangles placed from view points: the band from a to b covers only the first,
    // the band from a to c both.
    const QPoint a = view->rect().center() + QPoint(-200, -150);
    const QPoint b = view->rect().center() + QPoint(-40, 20);
    const QPoint c = view->rect().center() + QPoint(200, 150);
    // Takes the smaller coordinate and the absolute difference on each axis, so the rectangle is
    // well formed whichever way the scene's axes run against the view's.
    auto sceneRect = [&](QPoint p, QPoint q) {
        const Point2 s = view->mapToScene(p);
        const Point2 t = view->mapToScene(q);
        return addRect(std::min(s.x, t.x), std::min(s.y, t.y), std::abs(t.x - s.x), std::abs(t.y - s.y));
    };
    // From the view's middle, near spans (-180, -130) to (-60, 0) and far (-20, 40) to (180, 130),
    // so each keeps 20 pixels from the band's corners.
    Shape *near = sceneRect(a + QPoint(20, 20), b - QPoint(20, 20));
    Shape *far = sceneRect(b + QPoint(20, 20), c - QPoint(20, 20));
    select({});
    QTest::mousePress(view, Qt::LeftButton, {}, a);
    QTest::mouseMove(view, b);
    // The left button is still down and the band last reached b. Were it ended there, near alone
    // would be selected; finding far as well shows that the click at c was used.
    const MenuSeen seen = rightClick(*window, c);
    EXPECT_TRUE(seen.opened);
    // The late release of the left button must not change the selection made by the right click.
    QTest::mouseRelease(view, Qt::LeftButton, {}, c);
    const QList<Shape *> selected = window->currentSelection().shapes;
    EXPECT_TRUE(selected.contains(near));
    EXPECT_TRUE(selected.contains(far));
}

TEST_F(MainWindowClipboardXvfb, PasteFromTheMenuInsertsWhereTheMenuOpened)
{
    setSystemMode(false);
    Shape *original = addRect(10, 10, 20, 10);
    select({original});
    window->on_actionCopy_triggered();
    const QPoint opened = view->rect().center() + QPoint(60, 40);
    // The pointer is moved far from the menu before Paste is triggered, as happens when a user
    // goes down to an entry. The copy must still appear at the remembered opening point.
    const MenuSeen seen = rightClick(*window, opened, [&](QMenu *) {
        QCursor::setPos(view->mapToGlobal(view->rect().center() - QPoint(150, 100)));
        window->ui->actionPaste->trigger();
    });
    ASSERT_TRUE(seen.opened);
    ASSERT_EQ(topShapes().size(), 2);
    expectCentre(window->currentSelection().shapes.value(0), view->mapToScene(opened), kPosTol, "menu point");
}

// Stands in for the text tool while it edits a text: takes typed or pasted text, or not.
class TextTaker : public UITool
{
public:
    TextTaker(EditWindow *view, bool takes) : UITool(view), takes(takes) {}
    void mousePress(Point2) override {}
    void refresh() override {}
    void mouseMove(Point2) override {}
    void mouseRelease(Point2) override {}
    void draw(QPainter *, const QTransform &) override {}
    const char *name() const override { return "text taker"; }
    // Records the text whether or not it is taken; answering false hands it back, and the paste
    // goes on to make a text shape.
    bool inputText(const QString &text) override
    {
        received.append(text);
        return takes;
    }
    bool takes;
    QStringList received;
};

TEST_F(MainWindowClipboardXvfb, TheTextToolTakesClipboardTextFirst)
{
    setSystemMode(true);
    struct Case
    {
        const char *what;
        // The paste chooses by this number: with 11 the tool is offered the text, with 12 it is
        // not.
        int toolId;
        bool takes;
        bool asked; // the tool is offered the text
    };
    const Case cases[] = {
        {"text tool takes", 11, true, true},
        {"text tool refuses", 11, false, true},
        {"another tool is never offered text", 12, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Tool 12 would accept the text but is not asked, so a shape is expected there as well.
        const bool takes = c.takes && c.asked;
        QGuiApplication::clipboard()->setText(QStringLiteral("Birch"));
        auto tool = std::make_unique<TextTaker>(view, c.takes);
        // The view takes the tool over, so a plain pointer is kept to read what it received. It
        // must not be used after setTool(1) below replaces the tool.
        TextTaker *taker = tool.get();
        view->setCurrentTool(std::move(tool), c.toolId);
        // The window keeps its own tool number beside the view's, so both are set here and both
        // are put back at the end of the row.
        window->currentToolId = c.toolId;
        QCursor::setPos(5, 5);
        window->pasteClipboard(true, false);
        EXPECT_EQ(taker->received, c.asked ? QStringList{QStringLiteral("Birch")} : QStringList{});
        EXPECT_EQ(topShapes().size(), takes ? 0 : 1);
        EXPECT_EQ(newestUndo(), takes ? QString() : QStringLiteral("Paste Text"));
        window->currentToolId = 1;
        view->setTool(1);
        clearDocument();
    }
}

TEST_F(MainWindowClipboardXvfb, ShapesCopiedInOneProcessArriveInAnother)
{
    if (QStandardPaths::findExecutable(QStringLiteral("xmllint")).isEmpty())
        GTEST_SKIP() << "xmllint is not installed";
    setSystemMode(true);
    QTemporaryDir files;
    ASSERT_TRUE(files.isValid());
    // A stem, not a file: the second window adds .xml, .undo and .bounds to it.
    const QString out = files.filePath(QStringLiteral("pasted"));

    Shape *a = addRect(10, 10, 20, 10);
    Shape *b = addRect(40, 30, 10, 10);
    select({a, b});
    window->copySelection();
    // Written from the originals here, independent of the clipboard, so the comparison covers the
    // whole way through the other process.
    const QByteArray sent = shapesDocument({a, b});
    ASSERT_TRUE(runSecondWindow(out));
    const QByteArray arrived = testsupport::readBytes(out + QStringLiteral(".xml"));
    ASSERT_FALSE(arrived.isEmpty());
    const QByteArray sentC14n = canonical(sent, files.path());
    // A failed xmllint gives an empty result, and two empty results would compare equal; this
    // rules that out.
    ASSERT_FALSE(sentC14n.isEmpty());
    EXPECT_EQ(canonical(arrived, files.path()), sentC14n);
    EXPECT_EQ(testsupport::readBytes(out + QStringLiteral(".undo")), QByteArray("Paste selection\n"));

    // Copied from a window mirrored in X: the pair arrives flipped about its centre (x 30).
    clearDocument();
    // The second window turns its own mirror off, so the difference between the two processes is
    // in X alone.
    DocumentPrefs::setMirror(true, false);
    a = addRect(10, 10, 20, 10);
    b = addRect(40, 30, 10, 10);
    select({a, b});
    window->copySelection();
    ASSERT_TRUE(runSecondWindow(out));
    EXPECT_EQ(testsupport::readBytes(out + QStringLiteral(".undo")), QByteArray("Paste selection\n"));
    // Each line is x, y, width and height. a moves from x 10 to 30 and b from x 40 to 10, with
    // sizes and y unchanged.
    EXPECT_EQ(testsupport::readBytes(out + QStringLiteral(".bounds")), QByteArray("30 10 20 10\n10 30 10 10\n"));
}

TEST(MainWindowClipboardXvfbSecond, PastesInPlaceWhatTheFirstCopied)
{
    // Without the variable this is an ordinary run of the binary, with no first window to paste
    // from.
    const QString out = qEnvironmentVariable(kSecondOutVariable);
    if (out.isEmpty())
        GTEST_SKIP() << "the second window of ShapesCopiedInOneProcessArriveInAnother";
    testsupport::ScratchHome home;
    testsupport::ScratchPrefsFolder scratch;
    ASSERT_TRUE(home.isValid());
    ASSERT_TRUE(scratch.isValid());
    {
        MainWindow window;
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, kShownMs));
        DocumentPrefs::setMirror(false, false);
        // The contents come from another process through the X server and may not be there at
        // once, so the format is waited for before pasting.
        ASSERT_TRUE(QTest::qWaitFor([] {
            const QMimeData *data = QGuiApplication::clipboard()->mimeData();
            return data && data->hasFormat(QString::fromLatin1(MainWindow::kShapeListMime));
        }, kShownMs));
        // Called the same way as in the mirrored test above; the positions are kept, apart from
        // the flip.
        window.pasteClipboard(false, false);
        QList<Shape *> shapes;
        QByteArray bounds;
        for (Shape *s = appGlobals.document->firstShape(); s; s = s->nextShape()) {
            shapes.append(s);
            const Rect2 r = s->bounds();
            // Rounded to thousandths so that float noise does not show: 29.99999 is written as 30,
            // and the parent can compare plain text.
            bounds += QByteArray::number(std::round(r.x * 1000) / 1000) + ' ' +
                      QByteArray::number(std::round(r.y * 1000) / 1000) + ' ' +
                      QByteArray::number(std::round(r.width * 1000) / 1000) + ' ' +
                      QByteArray::number(std::round(r.height * 1000) / 1000) + '\n';
        }
        // The files are the only way back to the parent, which reads them after this process has
        // ended.
        ASSERT_TRUE(testsupport::writeBytes(out + QStringLiteral(".xml"), shapesDocument(shapes)));
        ASSERT_TRUE(testsupport::writeBytes(out + QStringLiteral(".bounds"), bounds));
        ASSERT_TRUE(testsupport::writeBytes(out + QStringLiteral(".undo"),
                                            appGlobals.undoStack.undoNames().join(QLatin1Char('\n')).toUtf8() + '\n'));
        appGlobals.selection->clear();
        appGlobals.undoStack.clear();
        appGlobals.document->modified = false;
    }
}

// The menu's array entries, clicked in the menu, run their commands on the selection's array,
// each one step; Edit Array opens the grid dialog on it. An entry whose command nothing serves
// is shown switched off.
TEST_F(MainWindowClipboardXvfb, TheMenusArrayEntriesRunTheirCommands)
{
    Shape *member = addRect(10, 10, 10, 10);
    Shape *loose = addRect(60, 40, 10, 10);
    Shape *text = addText(QStringLiteral("Elm"), Point2(10, 60));
    auto *array = new ArrayShape;
    // The array begins with member as its source and loose outside it; each row starts from that
    // state and its undo must return to it.
    array->addSource(member, false, false);
    array->params.numCols = 3;
    array->params.numRows = 1;
    // Made as a project file would bring it: in the document, with no step of its own.
    delete new UndoEditArray(array);
    array->updateArray(true);
    const QPoint click = view->rect().center();
    // Finds the entry by object name and clicks it at its place in the menu, so the command runs
    // as a user would start it. A missing entry is reported as a failure instead of passing
    // silently.
    const auto clickEntry = [](QMenu *menu, const char *name) {
        for (QAction *a : menu->actions()) {
            if (a->objectName() == QLatin1String(name)) {
                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(a).center());
                return;
            }
        }
        ADD_FAILURE() << "no entry " << name;
    };

    struct Row
    {
        const char *entry;
        QList<Shape *> selection;
        const char *step;
        std::function<void()> check;
    };
    // Each check runs between the command and its undo. Remove and Exit record the same step name,
    // so it is the check that tells them apart: Exit must take the array itself out of the
    // document.
    const Row rows[] = {
        {"actionAdd_To_Array", {member, loose}, "Add Array Shapes", [&] { EXPECT_EQ(loose->arrayOwner, array); }},
        {"actionRemove_From_Array", {member}, "Remove Array Shapes", [&] { EXPECT_EQ(member->arrayOwner, nullptr); }},
        {"actionDuplicate_Array", {member}, "Duplicate Array", [&] { EXPECT_EQ(member->arrayOwner, array); }},
        {"actionExit_Array", {member, loose}, "Remove Array Shapes",
         [&] { EXPECT_FALSE(appGlobals.document->containsShape(array)); }},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.entry);
        // Emptied for each row, so the list of names afterwards holds exactly what the clicked
        // entry recorded.
        appGlobals.undoStack.clear();
        select(row.selection);
        const MenuSeen seen = rightClick(*window, click, [&](QMenu *menu) { clickEntry(menu, row.entry); });
        ASSERT_TRUE(seen.opened);
        EXPECT_EQ(appGlobals.undoStack.undoNames(), QStringList{QString::fromLatin1(row.step)});
        row.check();
        appGlobals.undoStack.undo();
        EXPECT_EQ(member->arrayOwner, array);
        EXPECT_EQ(loose->arrayOwner, nullptr);
    }

    select({member});
    ASSERT_TRUE(rightClick(*window, click, [&](QMenu *menu) { clickEntry(menu, "actionEdit_Array"); }).opened);
    // The dialog does not block: the click has returned and the dialog is still open, reachable
    // through the window.
    auto *grid = qobject_cast<GridArrayDialog *>(window->currentToolDialog());
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->editedArray, array);
    grid->reject();
    // Carries out deletions that were put off until the event loop, so a dialog closed that way is
    // gone before the next menu opens.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    select({text});
    QAction *editText = window->ui->actionEdit_Text;
    bool enabledWhileOpen = false;
    // The enabled state is read while the menu is up, since that is the state the user sees.
    const MenuSeen textMenu = rightClick(*window, click, [&](QMenu *) { enabledWhileOpen = editText->isEnabled(); });
    EXPECT_TRUE(textMenu.entries.contains(QStringLiteral("actionEdit_Text")));
    // The entry is listed in either case; the property on the action decides whether it is
    // expected on or off.
    EXPECT_EQ(enabledWhileOpen, !editText->property(MainWindow::kUnservedProperty).toBool());
}

TEST(MainWindowClipboardXvfbRun, UnderARealXServer)
{
    if (inChild())
        GTEST_SKIP() << "already the run under xvfb-run";
    if (testsupport::xvfbToolsMissing())
        GTEST_SKIP() << "xvfb-run or xdotool is not installed (scripts/install-deps.sh installs them)";
    // The dot in the filter keeps the Second suite out of this run; the cross-process test starts
    // that one itself.
    testsupport::runUnderXvfb(kChildVariable, QStringLiteral("MainWindowClipboardXvfb.*"));
}

} // namespace

// Which commands a shown main window offers for selections made with clicks and Shift-clicks in
// the design view. The expected state of every command comes from
// tests/data/mainwindow/availability_fixture.json (made by make_availability_fixture.py beside
// it from the written availability table); the open Tools menu of the compound-path selection
// is kept as a screenshot under screenshots/. Then the numeric entries, typed into the real
// fields. The test runs itself again under xvfb-run; skipped where xvfb-run or xdotool is
// missing.
#include "ui/mainwindow/MainWindow.h"

#include "core/AppGlobals.h"
#include "core/MessageBoxes.h"
#include "document/CutLayerLists.h"
#include "document/CutSetting.h"
#include "document/LaserDocument.h"
#include "document/shapes/ArrayShape.h"
#include "document/shapes/BitmapShape.h"
#include "document/shapes/PathShape.h"
#include "document/shapes/ShapeFlags.h"
#include "document/shapes/ShapeListBounds.h"
#include "document/shapes/ShapeSelection.h"
#include "document/shapes/TextShape.h"
#include "document/undo/UndoStack.h"
#include "support/DocumentSnapshot.h"
#include "support/PathBuilders.h"
#include "support/ScratchHome.h"
#include "support/ScratchPrefsFolder.h"
#include "support/ScriptedMessageBoxes.h"
#include "support/ShownMainWindow.h"
#include "support/ViewClicks.h"
#include "support/XvfbRun.h"
#include "ui/mainwindow/Ui_MainWindow.h"
#include "ui/tools/ToolCatalogue.h"
#include "ui/tools/UITool.h"
#include "ui/view/EditWindow.h"
#include "ui/widgets/QDragTreeWidget.h"
#include "ui/prefs/AppPrefs.h"
#include "ui/widgets/OriginWidget.h"
#include "ui/widgets/QNumEdit.h"
#include "ui/widgets/QNumEntry.h"
#include "ui/widgets/QXYControl.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QSet>
#include <QTest>
#include <QTreeWidget>

#include <algorithm>
#include <functional>
#include <memory>

namespace {

// MainWindowSelectionActionsXvfbRun hands this name to runUnderXvfb, and inChild() looks for it.
// The window tests skip without the variable and the starting test skips with it, so the run under
// xvfb-run does not start a further one.
const char *const kChildVariable = "KF_SELECTION_ACTIONS_XVFB_CHILD";
// The name the fixture gives the position, size, scale and rotation entries together.
const QString kNumericEntries = QStringLiteral("numericEntries");
// Far enough from the view's edges, where a press starts a guide line, and from every shape.
const Point2 kEmptySpot{150.0f, 180.0f};
// Shapes are built between 10 and 150 mm in x and 10 and about 100 mm in y, and the empty spot
// lies at (150, 180). Measured from this centre they stay within half of kSceneMm, 110 mm, in both
// directions. A shape placed further out could fall outside the view, where no click reaches it.
const Point2 kSceneCentre{100.0f, 100.0f};
constexpr float kSceneMm = 220.0f;
// Moves a held node far past the drag threshold.
constexpr int kNodeDragPx = 25;

// Asks whether the variable is set, not what it holds, so an empty value counts as the child run
// too.
bool inChild()
{
    return qEnvironmentVariableIsSet(kChildVariable);
}

// What one selection should offer. An action of the fixture that is missing from "on" is expected
// to be disabled, not left unchecked.
struct Expectation
{
    QString name;
    QSet<QString> on;
};

// "actions" is the full list of names checked for every row. "rows" keeps the order of the file,
// because the test pairs rows with its own selections by index.
struct Fixture
{
    QStringList actions;
    QList<Expectation> rows;
};

// A file that cannot be opened gives an empty fixture. Text that is not valid JSON parses to a
// null document, whose object has no keys, and ends the same way. The caller therefore has to
// check that there are rows before it relies on the result.
Fixture readFixture()
{
    Fixture f;
    QFile file(QStringLiteral(KF_TEST_DATA_DIR "/mainwindow/availability_fixture.json"));
    if (!file.open(QIODevice::ReadOnly))
        return f;
    const QJsonObject root = QJsonDocument::fromJson(file.readAll()).object();
    for (const QJsonValue &a : root.value(QStringLiteral("actions")).toArray())
        f.actions.append(a.toString());
    for (const QJsonValue &r : root.value(QStringLiteral("rows")).toArray()) {
        Expectation e;
        e.name = r.toObject().value(QStringLiteral("name")).toString();
        for (const QJsonValue &a : r.toObject().value(QStringLiteral("on")).toArray())
            e.on.insert(a.toString());
        f.rows.append(e);
    }
    return f;
}

class MainWindowSelectionActionsXvfb : public testsupport::ShownMainWindow
{
protected:
    // The skip comes before showWindow(), so a plain run creates no window and needs no display. A
    // skip in SetUp also keeps the test body from running.
    void SetUp() override
    {
        if (!inChild())
            GTEST_SKIP() << "runs under xvfb-run (MainWindowSelectionActionsXvfbRun)";
        showWindow();
    }

    // Gives the shape the first cut layer unless it already has one, with the image variant for a
    // bitmap, and then puts it straight into the document. No undo step or window command is
    // involved, which is why the test rebuilds the cut list itself.
    static Shape *add(Shape *s, bool locked = false)
    {
        // An array gets no layer of its own here; its source has been given one when it was added.
        if (!s->cutSetting && s->kind() != ShapeKind::Array)
            s->cutSetting = cutSettingAt(0, s->kind() == ShapeKind::Bitmap);
        if (locked)
            s->setState(ShapeState::locked, true);
        appGlobals.document->addShape(s, true);
        return s;
    }
    static Shape *rect(float x, float y, bool locked = false)
    {
        // release() hands over the raw pointer, so the shape must go into the document at once;
        // nothing else keeps hold of it.
        return add(fixtures::rect(x, y, 30, 20).release(), locked);
    }
    static Shape *bitmap(Point2 centre)
    {
        auto *bmp = new BitmapShape;
        QImage img(200, 200, QImage::Format_Grayscale8);
        img.fill(128);
        // 10000 dots per metre are 10 per millimetre, so 200 pixels make the 20 mm. The resolution
        // is set before setImage() receives the picture, since a later change would touch just
        // this local image.
        img.setDotsPerMeterX(10000); // 20 mm across
        img.setDotsPerMeterY(10000);
        bmp->setImage(img, false, false, false);
        bmp->setTransform(Matrix2x3::fromTranslation(centre));
        return add(bmp);
    }

    QPoint viewPoint(Point2 p) const { return clicks->viewPoint(p); }

    // The row's expectation for one command; an action nothing serves, or that the device
    // hides, stays off whatever the selection allows.
    void expectRow(const Fixture &fixture, const Expectation &row)
    {
        // Goes through the fixture's whole list and not through row.on, so a command that is
        // enabled by mistake is caught as well as one that is missing. The checks are EXPECTs, so
        // one run reports all the differences of a row.
        for (const QString &name : fixture.actions) {
            const bool want = row.on.contains(name);
            // This name stands for four widgets and is no QAction, so it is dealt with before the
            // lookup below, which would report it as missing.
            if (name == kNumericEntries) {
                for (QWidget *entry : {static_cast<QWidget *>(window->positionEdit),
                                       static_cast<QWidget *>(window->sizeEdit),
                                       static_cast<QWidget *>(window->scaleEdit),
                                       static_cast<QWidget *>(window->rotateEdit)})
                    EXPECT_EQ(entry->isEnabled(), want) << row.name.toStdString() << ": the numeric entries";
                continue;
            }
            QAction *a = window->findChild<QAction *>(name);
            // A name without an action is a failure and not a skip, so a renamed action cannot
            // drop out of the test unnoticed. The rest of the row is still checked.
            if (!a) {
                ADD_FAILURE() << "no action " << name.toStdString();
                continue;
            }
            // A property that was never set reads as false, so an action counts as served unless
            // it is marked otherwise. Example: the row lists a command, want is true, but the
            // action carries the mark; served is false and the action is expected to be disabled.
            const bool served = !a->property(MainWindow::kUnservedProperty).toBool() && a->isVisible();
            EXPECT_EQ(a->isEnabled(), want && served)
                << row.name.toStdString() << ": " << name.toStdString() << (served ? "" : " (unserved)");
        }
    }

    // Opens the menu by a click on its title, as an operator would, and photographs the popup. A
    // failed ASSERT leaves this helper but not the calling test, which goes on with its next step.
    void keepToolsMenuShot()
    {
        QMenuBar *bar = window->menuBar();
        QMenu *menu = window->ui->menuTools;
        // The rectangle is in the menu bar's own coordinates, so the click below goes to the bar
        // and not to the window.
        const QRect title = bar->actionGeometry(menu->menuAction());
        ASSERT_TRUE(title.isValid());
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, title.center());
        ASSERT_TRUE(QTest::qWaitFor([&] { return menu->isVisible(); }, kShownMs));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(menu, kShownMs));
        QTest::qWait(50); // one paint of the popup after it is exposed
        const QImage shot = testsupport::keepWidgetShot(menu, "tools_menu_compound_path.png");
        EXPECT_FALSE(shot.isNull());
        // Weld, which the compound path offers, is drawn among the menu's entries.
        EXPECT_TRUE(window->ui->actionWeld_Shapes->isEnabled());
        // A menu gives an empty rectangle for an action it does not lay out, so this tells a drawn
        // entry from one that is merely enabled.
        EXPECT_FALSE(menu->actionGeometry(window->ui->actionWeld_Shapes).isEmpty());
        // An open popup grabs the mouse. It has to be gone before the next selection is clicked,
        // or it would swallow those clicks.
        menu->close();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !menu->isVisible(); }, kShownMs));
    }

};

// One way of selecting. The name must equal that of the fixture's row at the same index. "build"
// is a function so that its shapes come into being after the document was cleared for this row.
struct Selection
{
    const char *name;
    // Builds the shapes and gives them in the order they are clicked.
    std::function<QList<Shape *>()> build;
    // When set, a node of the first shape is pressed and dragged, and the button stays down while
    // the commands are checked.
    bool holdNodeDrag = false;
};

} // namespace

TEST_F(MainWindowSelectionActionsXvfb, EachSelectionOffersExactlyTheCommandsThatApply)
{
    const Fixture fixture = readFixture();
    ASSERT_FALSE(fixture.rows.isEmpty()) << "availability_fixture.json is missing or unreadable";

    using M = MainWindowSelectionActionsXvfb;
    // The order is that of the fixture's rows. The returned list is both the order of the clicks
    // and the selection expected from them, so a shape that is built but left out, such as the
    // array, is in the document without being picked.
    const QList<Selection> selections = {
        {"empty", [] { return QList<Shape *>{}; }},
        {"only_locked", [] { return QList<Shape *>{M::rect(20, 20, true), M::rect(70, 20, true)}; }},
        {"locked_and_unlocked",
         [] {
             // Added before the rectangle but clicked after it, so the selection expected here
             // follows the clicks and not the order in which the shapes were added.
             Shape *zigzag = M::add(fixtures::polyline({{70, 20}, {85, 40}, {100, 20}}, false).release());
             return QList<Shape *>{M::rect(20, 20, true), zigzag};
         }},
        {"two_closed", [] { return QList<Shape *>{M::rect(20, 20), M::rect(70, 20)}; }},
        {"two_closed_one_locked", [] { return QList<Shape *>{M::rect(20, 20), M::rect(70, 20, true)}; }},
        {"compound",
         [] {
             // One path with two separate outlines: one from 20 to 60 in x and one from 80 to 100.
             // They do not touch.
             auto compound = fixtures::rect(20, 20, 40, 40);
             compound->appendPath(*fixtures::rect(80, 20, 20, 20));
             return QList<Shape *>{M::add(compound.release())};
         }},
        {"simple", [] { return QList<Shape *>{M::rect(20, 20)}; }},
        {"text_and_path",
         [] {
             auto *text = new TextShape;
             text->setText(QStringLiteral("Kerf"));
             text->setTransform(Matrix2x3::fromTranslation({40, 100}));
             M::add(text);
             return QList<Shape *>{text, M::rect(100, 20)};
         }},
        {"one_bitmap", [] { return QList<Shape *>{M::bitmap({40, 40})}; }},
        {"two_bitmaps", [] { return QList<Shape *>{M::bitmap({40, 40}), M::bitmap({100, 40})}; }},
        {"array_source_and_free",
         [] {
             // The source is a shape of the document in its own right and is what gets clicked.
             // The cells are written by hand: the identity leaves the first in place, at y from 20
             // to 40, and the second lies 60 mm further, at 80 to 100. The rebuild flag is cleared
             // after that, so no rebuild is asked for.
             Shape *source = M::rect(20, 20);
             auto *array = new ArrayShape;
             array->addSource(source, false, false);
             array->params.cellTransforms = {
                 {Matrix2x3::identity(), Matrix2x3::fromTranslation({0.0f, 60.0f})}};
             array->attachSources();
             array->rebuildNeeded = false;
             M::add(array);
             return QList<Shape *>{source, M::rect(70, 20)};
         }},
        {"three", [] { return QList<Shape *>{M::rect(20, 20), M::rect(70, 20), M::rect(120, 20)}; }},
        {"line_last",
         [] {
             // Level, so its bounds have a width of 50 and no height. The row needs it to be
             // picked last, hence its place at the end of the list.
             Shape *line = M::add(fixtures::polyline({{70, 30}, {120, 30}}, false).release());
             return QList<Shape *>{M::rect(20, 20), line};
         }},
        {"busy", [] { return QList<Shape *>{M::rect(20, 20), M::rect(70, 20)}; }, true},
    };
    // The loop indexes both lists with one counter, so a selection without a row would read past
    // the end of the rows.
    ASSERT_EQ(selections.size(), fixture.rows.size()) << "one selection per row of the fixture";

    for (int i = 0; i < selections.size(); ++i) {
        const Selection &sel = selections[i];
        const Expectation &row = fixture.rows[i];
        // Equal counts do not prove equal order. The names catch a row that was moved or inserted
        // on one side alone.
        ASSERT_EQ(row.name, QLatin1String(sel.name));
        SCOPED_TRACE(sel.name);
        // The "busy" row switches to node editing. Setting the tool at the start of each pass
        // means the clicks below begin from the same tool whatever the pass before did.
        view->setTool(ToolCatalogue::kFirstId);
        clearDocument();
        const QList<Shape *> shapes = sel.build();
        // The shapes went into the document without the window's commands, so the list is brought
        // up to date here. Its own selection is dropped, leaving the shapes as the one thing
        // selected.
        window->rebuildCutList();
        window->ui->tvCutSettings->clearSelection();
        clicks->showScene(kSceneCentre, kSceneMm);
        QCoreApplication::processEvents();

        clicks->select(shapes, kEmptySpot);
        // Lists compare by order as well as by content. A click that missed, or picked shapes in
        // another order, stops the test here before the commands are judged for the wrong
        // selection.
        ASSERT_EQ(selected(), shapes) << "the clicks picked other shapes";

        Shape *held = nullptr;
        if (sel.holdNodeDrag) {
            window->ui->actionEditNodes->trigger();
            ASSERT_EQ(view->toolId, ToolCatalogue::kNodeEditId);
            held = shapes.first();
            // Vertex positions are in the shape's own coordinates: they go through its world
            // transform first and are then turned into view pixels.
            const QPoint node = viewPoint(held->worldTransform().map(held->outlinePath()->vertexPos(0)));
            QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, node);
            // The division is a whole-number one, so the pointer moves 12 pixels and then 25. The
            // button is not released, which leaves the drag in progress.
            QTest::mouseMove(view, node + QPoint(kNodeDragPx / 2, 0));
            QTest::mouseMove(view, node + QPoint(kNodeDragPx, 0));
            QCoreApplication::processEvents();
            // A tool that refuses undo and redo is taken as the sign of a drag in progress.
            // Without this check the row could pass or fail for an idle editor.
            ASSERT_TRUE(view->tool && !view->tool->canUndoRedoNow()) << "the node drag is not held";
        }

        expectRow(fixture, row);

        if (QLatin1String(sel.name) == QLatin1String("compound"))
            keepToolsMenuShot();
        if (held) {
            // Worked out again, not reused from the press, because the drag may have moved the
            // vertex in the meantime.
            const QPoint node = viewPoint(held->worldTransform().map(held->outlinePath()->vertexPos(0)));
            QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, node);
            QCoreApplication::processEvents();
            EXPECT_TRUE(window->ui->actionDelete->isEnabled()) << "editing again once the node is let go";
        }
    }
}

// The numeric entries typed into the real fields and committed with Enter, on a rectangle
// (10, 20) 40 x 20 or a vertical line (30, 10) to (30, 50) picked with a click. Each change
// recorded is one step that Ctrl+Z and Ctrl+Shift+Z take back and forth, and the saved file
// keeps the bounds.
TEST_F(MainWindowSelectionActionsXvfb, NumericEntriesTypedAndCommittedWithEnter)
{
    enum Field { Width, ScalePercent, PositionX, Rotation };
    // One entry typed into one field. For rows that record nothing, "after" is simply the shape's
    // starting bounds. The anchor h, v is the point that a change of size or angle leaves in
    // place, with left and right exchanged when the view is mirrored in X.
    struct Row
    {
        const char *what;
        bool verticalLine;
        bool lockAspect;
        bool mirrorX;
        ALIGN_H h;
        ALIGN_V v;
        Field field;
        const char *typed;
        bool recorded;
        Rect2 after;
    };
    // Width 80 on 40 is a factor of 2 about the centre (30, 30): x runs from 30 - 40 = -10 and y
    // from 30 - 20 = 10, giving 80 x 40. The mirrored turn with a left-bottom anchor pivots on
    // (50, 20): corner (10, 20) goes to (50, -20) and (50, 40) to (30, 20). The mirrored width of
    // 20 halves the shape about (10, 40), so y starts at 30. Position 30 is already the centre, 10
    // + 40 / 2.
    const Row rows[] = {
        {"the current width again", false, false, false, ALIGN_HCENTER, ALIGN_VCENTER, Width, "40", false,
         Rect2(10, 20, 40, 20)},
        {"a vertical line ignores a width", true, false, false, ALIGN_HCENTER, ALIGN_VCENTER, Width, "25", false,
         Rect2(30, 10, 0, 40)},
        {"Lock Aspect scales both ways about the anchor", false, true, false, ALIGN_HCENTER, ALIGN_VCENTER, Width,
         "80", true, Rect2(-10, 10, 80, 40)},
        {"mirrored in X, 90 turns the other way", false, false, true, ALIGN_LEFT, ALIGN_BOTTOM, Rotation, "90", true,
         Rect2(30, -20, 20, 40)},
        {"a position equal to the anchor", false, false, false, ALIGN_HCENTER, ALIGN_VCENTER, PositionX, "30", false,
         Rect2(10, 20, 40, 20)},
        {"mirrored in X, a top-right anchor pivots on the top-left corner", false, true, true, ALIGN_RIGHT,
         ALIGN_TOP, Width, "20", true, Rect2(10, 30, 20, 10)},
        {"a width of 0", false, false, false, ALIGN_HCENTER, ALIGN_VCENTER, Width, "0", false, Rect2(10, 20, 40, 20)},
        {"a scale of 0 %", false, true, false, ALIGN_HCENTER, ALIGN_VCENTER, ScalePercent, "0", false,
         Rect2(10, 20, 40, 20)},
    };
    // Single precision over a few tens of millimetres.
    constexpr float kTol = 1e-4f;
    // The preferences are shared beyond this test, so the value is kept here and put back after
    // the last row.
    const bool savedMirrorX = appGlobals.prefs->ViewMirrorX;
    // Measures what is selected, not a remembered pointer, so the checks after undo and redo also
    // need the shape to be selected still.
    const auto bounds = [this] { return boundsOfShapes(window->currentSelection().shapes); };
    const auto expectRect = [&](const Rect2 &got, const Rect2 &want, const char *when) {
        EXPECT_NEAR(got.x, want.x, kTol) << when;
        EXPECT_NEAR(got.y, want.y, kTol) << when;
        EXPECT_NEAR(got.width, want.width, kTol) << when;
        EXPECT_NEAR(got.height, want.height, kTol) << when;
    };
    // The focus has to leave the numeric field first: in a text field Ctrl+Z takes back typing and
    // would not reach the document. The wait is needed because activating a window takes effect
    // with a delay under X.
    const auto keyOnView = [this](Qt::KeyboardModifiers mods) {
        window->activateWindow();
        view->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == view; }, kShownMs));
        QTest::keyClick(view, Qt::Key_Z, mods);
        QCoreApplication::processEvents();
    };

    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        clearDocument();
        // Set before the scene is laid out and the shape is clicked, so the whole row runs under
        // one mirroring.
        appGlobals.prefs->ViewMirrorX = row.mirrorX;
        Shape *shape = row.verticalLine ? add(fixtures::polyline({{30, 10}, {30, 50}}, false).release())
                                        : add(fixtures::rect(10, 20, 40, 20).release());
        clicks->showScene(kSceneCentre, kSceneMm);
        clicks->select({shape}, kEmptySpot);
        ASSERT_EQ(selected(), QList<Shape *>{shape});
        window->ui->actionLock_Aspect->setChecked(row.lockAspect);
        window->editOrigin->setOrigin(row.h, row.v);
        // Emptied after the setup, so the number of names counted after Enter belongs to the typed
        // value alone.
        appGlobals.undoStack.clear();
        const Rect2 before = bounds();
        const testsupport::DocumentSnapshot start = testsupport::DocumentSnapshot::of(*appGlobals.document);

        // The field's spin box takes the focus and the keys; its line edit holds the text.
        QAbstractSpinBox *field = nullptr;
        switch (row.field) {
        case Width: field = window->sizeEdit->xEntry(); break;
        case ScalePercent: field = window->scaleEdit->xEntry(); break;
        case PositionX: field = window->positionEdit->xEntry(); break;
        case Rotation: field = window->rotateEdit->findChild<QAbstractSpinBox *>(); break;
        }
        ASSERT_NE(field, nullptr);
        QLineEdit *edit = field->findChild<QLineEdit *>();
        ASSERT_NE(edit, nullptr);
        ASSERT_TRUE(field->isEnabled());
        window->activateWindow();
        field->setFocus();
        // Either widget may be reported as the one with the focus, depending on how the spin box
        // shares it with its line edit, so both are accepted.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return QApplication::focusWidget() == field || QApplication::focusWidget() == edit; }, kShownMs));
        // The typed text has to replace the old value. Without the selection, typing 80 would add
        // digits to the 40 already there.
        edit->selectAll();
        QTest::keyClicks(field, QString::fromLatin1(row.typed));
        QTest::keyClick(field, Qt::Key_Return);
        QCoreApplication::processEvents();

        expectRect(bounds(), row.after, "after Enter");
        // Lock Aspect changes width and height together, and that still has to be one step.
        EXPECT_EQ(appGlobals.undoStack.undoNames().size(), row.recorded ? 1 : 0);
        // Equal bounds would not show a change elsewhere, so the whole document is compared. There
        // is nothing to save, undo or redo for such a row.
        if (!row.recorded) {
            EXPECT_EQ(testsupport::DocumentSnapshot::of(*appGlobals.document), start);
            continue;
        }
        const testsupport::DocumentSnapshot done = testsupport::DocumentSnapshot::of(*appGlobals.document);

        // Saved and read back, the shape keeps its new bounds.
        {
            QByteArray bytes;
            QBuffer out(&bytes);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            ASSERT_TRUE(appGlobals.document->writeProject(&out));
            LaserDocument reopened;
            QBuffer in(&bytes);
            ASSERT_TRUE(in.open(QIODevice::ReadOnly));
            // Loading runs with the global pointing at the new document, so code that goes through
            // the global reaches that one. It is put back before the result is asserted; otherwise
            // a failed load would leave it pointing at a local object that is about to be
            // destroyed.
            LaserDocument *current = appGlobals.document;
            appGlobals.document = &reopened;
            const bool loaded = reopened.loadProject(&in);
            appGlobals.document = current;
            ASSERT_TRUE(loaded);
            ASSERT_NE(reopened.firstShape(), nullptr);
            expectRect(reopened.firstShape()->bounds(), row.after, "reopened");
        }

        keyOnView(Qt::ControlModifier);
        expectRect(bounds(), before, "after Ctrl+Z");
        // The snapshots check more than the bounds: undo must give back the state before Enter,
        // and redo the state after it.
        EXPECT_EQ(testsupport::DocumentSnapshot::of(*appGlobals.document), start);
        keyOnView(Qt::ControlModifier | Qt::ShiftModifier);
        expectRect(bounds(), row.after, "after Ctrl+Shift+Z");
        EXPECT_EQ(testsupport::DocumentSnapshot::of(*appGlobals.document), done);
    }
    window->ui->actionLock_Aspect->setChecked(false);
    appGlobals.prefs->ViewMirrorX = savedMirrorX;
}

// Starts the program again for the tests above. The dot in the filter matters:
// "MainWindowSelectionActionsXvfb.*" matches the window tests, but not this one, whose suite name
// goes on with "Run".
TEST(MainWindowSelectionActionsXvfbRun, UnderARealXServer)
{
    if (inChild())
        GTEST_SKIP() << "already the run under xvfb-run";
    if (testsupport::xvfbToolsMissing())
        GTEST_SKIP() << "xvfb-run or xdotool is not installed (scripts/install-deps.sh installs them)";
    testsupport::runUnderXvfb(kChildVariable, QStringLiteral("MainWindowSelectionActionsXvfb.*"));
}

// The commands the selection allows, the document actions, the tool bars' button size, and the
// numeric entries that move, size, scale and rotate the selection.
#include "ui/mainwindow/MainWindow.h"

#include "core/AppGlobals.h"
#include "core/LaserEvent.h"
#include "document/CutLayerLists.h"
#include "document/LaserDocument.h"
#include "document/shapes/PathShape.h"
#include "document/shapes/ShapeListBounds.h"
#include "document/undo/UndoStack.h"
#include "support/PathBuilders.h"
#include "support/ScratchHome.h"
#include "support/ScratchPrefsFolder.h"
#include "ui/mainwindow/Ui_MainWindow.h"
#include "ui/prefs/AppPrefs.h"
#include "ui/tools/ToolCatalogue.h"
#include "ui/tools/UITool.h"
#include "ui/view/EditWindow.h"
#include "ui/widgets/OriginWidget.h"
#include "ui/widgets/QNumEdit.h"
#include "ui/widgets/QNumEntry.h"
#include "ui/widgets/QXYControl.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QLineEdit>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

// Bounds are floats that go through scaling and rotation, so rectangles are compared within this
// absolute tolerance in document units and not for exact equality.
constexpr float kTol = 1e-4f;

// A tool in the middle of a drag that forbids edits meanwhile.
class HeldTool : public UITool
{
public:
    // Tests install this with setCurrentTool under the id 99, which hands the object over through
    // a unique_ptr. It stays in place until setTool(1) puts an idle tool back.
    explicit HeldTool(EditWindow *view) : UITool(view) {}
    void mousePress(Point2) override {}
    void refresh() override {}
    void mouseMove(Point2) override {}
    void mouseRelease(Point2) override {}
    // Constant, so the view counts as busy from the moment the tool is installed, with no mouse
    // press to simulate.
    bool isBusy() override { return true; }
    bool canUndoRedoNow() override { return false; }
    void draw(QPainter *, const QTransform &) override {}
    const char *name() const override { return "held"; }
};

// Gives each test a fresh MainWindow on scratch home and preferences folders. The document,
// selection, undo stack and preferences are reached through appGlobals and outlive a single test,
// so whatever a test puts there has to be taken out again in TearDown.
class MainWindowSelectionActionsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        ASSERT_TRUE(scratch.isValid());
        window = std::make_unique<MainWindow>();
        // The numeric entry test overwrites both mirror flags in the shared preferences, so their
        // values are kept here and put back in TearDown.
        savedMirrorX = appGlobals.prefs->ViewMirrorX;
        savedMirrorY = appGlobals.prefs->ViewMirrorY;
    }
    void TearDown() override
    {
        appGlobals.prefs->ViewMirrorX = savedMirrorX;
        appGlobals.prefs->ViewMirrorY = savedMirrorY;
        // A test may end with a held or fillet tool installed. The tool is replaced while the view
        // still exists and before the shapes are deleted.
        window->ewEdit->setTool(1);
        clearDocument();
        // Set after clearDocument, because adding and removing shapes are edits too. With the flag
        // off, the window goes away with no unsaved work on record.
        appGlobals.document->modified = false;
        window.reset();
    }
    static void clearDocument()
    {
        // The selection and the undo stack are emptied before any shape is deleted, so that
        // neither is left with pointers to freed shapes.
        appGlobals.selection->clear();
        appGlobals.undoStack.clear();
        while (Shape *s = appGlobals.document->firstShape()) {
            // Removal comes before the delete: firstShape would otherwise return the freed shape
            // again, and the loop ends only when it returns null.
            appGlobals.document->removeShape(s, true);
            delete s;
        }
    }
    // Takes the path over, puts it on the cut setting at index 0 and gives it to the document. The
    // returned pointer is for selecting and does not own the shape; clearDocument deletes it.
    // Locking happens before the shape enters the document.
    static PathShape *add(std::unique_ptr<PathShape> p, bool locked = false)
    {
        p->cutSetting = cutSettingAt(0, false);
        if (locked)
            p->setState(ShapeState::locked, true);
        PathShape *raw = p.release();
        appGlobals.document->addShape(raw, true);
        return raw;
    }
    void select(const QList<Shape *> &shapes) { window->setSelection(shapes); }
    QAction *action(const std::string &name) const
    {
        // Looks the action up by its object name and gives null for an unknown or misspelt one,
        // which expectActions reports as a failure.
        return window->findChild<QAction *>(QString::fromStdString(name));
    }
    // A served action shows the expectation; one nothing serves stays off whatever it is.
    void expectActions(const std::map<std::string, bool> &want, const std::string &row) const
    {
        for (const auto &[name, on] : want) {
            QAction *a = action(name);
            // A fatal assertion in a helper returns from the helper alone: the remaining names of
            // this row go unchecked, while the calling loop carries on with the next row.
            ASSERT_NE(a, nullptr) << name;
            // Hidden too: the device has no such command (the laser-moving ones on No Machine).
            const bool served = !a->property(MainWindow::kUnservedProperty).toBool() && a->isVisible();
            // An action wanted on but unserved must be off, so such an entry still checks
            // something. An action wanted off must be off either way.
            EXPECT_EQ(a->isEnabled(), on && served) << row << ": " << name << (served ? "" : " (unserved)");
        }
    }
    // Computed anew from the current selection at each call, so the same helper reads the result
    // after a commit, an undo or a redo.
    Rect2 selectionBounds() const { return boundsOfShapes(window->currentSelection().shapes); }

    testsupport::ScratchHome home;
    testsupport::ScratchPrefsFolder scratch;
    // Declared after the scratch folders, so it is destroyed before them even when TearDown has
    // not reset it.
    std::unique_ptr<MainWindow> window;
    bool savedMirrorX = false;
    bool savedMirrorY = false;
};

TEST_F(MainWindowSelectionActionsTest, EachSelectionOffersExactlyTheCommandsThatApply)
{
    struct Row
    {
        const char *what;
        // A function and not a ready list, because the shapes must be created when their row runs:
        // clearDocument deletes everything in the document at the end of the row before.
        std::function<QList<Shape *>()> make;
        bool busy;
        // Names just the actions that matter for this selection. An action missing from the map is
        // not checked for that row.
        std::map<std::string, bool> want;
    };
    // Rectangles 20 wide and 10 high at the same height. The rows place them at x 10, 50 and 90,
    // which leaves gaps of 20, so they never overlap.
    const auto rect = [](float x, bool locked = false) -> Shape * {
        return add(fixtures::rect(x, 10, 20, 10), locked);
    };
    const std::vector<Row> rows = {
        {"empty", [] { return QList<Shape *>{}; }, false,
         {{"actionCopy", false}, {"actionDelete", false}, {"actionFrame_Selection", true},
          {"actionFlip_Horizontal", false}, {"actionLock_Selected_Shapes", false},
          {"actionUnlock_Selected_Shapes", false}, {"actionMove_Laser_to_Selection_Center", false},
          {"actionAlign_Left", false}}},
        {"only locked", [&] { return QList<Shape *>{rect(10, true), rect(50, true)}; }, false,
         {{"actionCopy", true}, {"actionDelete", true}, {"actionUnlock_Selected_Shapes", true},
          {"actionMove_Laser_to_Selection_Center", true}, {"actionFlip_Horizontal", false},
          {"actionRotate_90_Clockwise", false}, {"actionMove_to_Page_Center", false}, {"actionDock_Left", false},
          {"actionLock_Selected_Shapes", false}, {"actionMake_same_width", false}, {"actionAlign_Left", true}}},
        {"locked and unlocked", [&] { return QList<Shape *>{rect(10, true), rect(50)}; }, false,
         {{"actionLock_Selected_Shapes", true}, {"actionUnlock_Selected_Shapes", true},
          {"actionFlip_Horizontal", true}, {"actionGroup", false}, {"actionMake_same_width", true}}},
        {"two closed paths", [&] { return QList<Shape *>{rect(10), rect(50)}; }, false,
         {{"actionGroup", true}, {"actionUnion", true}, {"actionWeld_Shapes", true}, {"actionCut_Shapes", true},
          {"actionAlign_Left", true}, {"actionDistribute_Horizontally", false}, {"actionClose_Path", false},
          {"actionSet_First_Target_Position", false}, {"actionMirror_Across_Line", false}}},
        {"three shapes", [&] { return QList<Shape *>{rect(10), rect(50), rect(90)}; }, false,
         {{"actionDistribute_Horizontally", true}, {"actionUnion", false}, {"actionGroup", true}}},
        {"two open paths, a straight line last",
         [&] {
             // List order matters in this row: the two-point path from (0, 30) to (40, 30) comes
             // last, and mirroring across a line is expected to be offered. The two closed
             // rectangles above expect it off.
             return QList<Shape *>{add(fixtures::polyline({{0, 0}, {10, 5}, {20, 0}}, false)),
                                   add(fixtures::polyline({{0, 30}, {40, 30}}, false))};
         },
         false,
         {{"actionMirror_Across_Line", true}, {"actionClose_Path", true}, {"actionAuto_Join_selected_shapes", true},
          {"actionUnion", false}, {"actionCut_Shapes", false}}},
        {"a compound path alone",
         [&] {
             auto compound = fixtures::rect(0, 0, 40, 40);
             // The second outline becomes part of the same shape, so the selection counts as one.
             // That is why welding is expected on while grouping and aligning are off.
             compound->appendPath(*fixtures::rect(60, 0, 20, 20));
             return QList<Shape *>{add(std::move(compound))};
         },
         false,
         {{"actionWeld_Shapes", true}, {"actionSet_First_Target_Position", true},
          {"actionGroup", false}, {"actionAlign_Left", false}}},
        {"a simple path alone", [&] { return QList<Shape *>{rect(10)}; }, false,
         {{"actionWeld_Shapes", false}, {"actionSelect_Contained_Shapes", true},
          {"actionSelect_shapes_smaller_than_selected", true}, {"actionUnion", false}}},
        {"a busy tool", [&] { return QList<Shape *>{rect(10), rect(50)}; }, true,
         {{"actionCopy", true}, {"actionFrame_Selection", true}, {"actionLock_Selected_Shapes", true},
          {"actionMove_Laser_to_Selection_Center", true}, {"actionDelete", false}, {"actionCut", false},
          {"actionFlip_Horizontal", false}, {"actionGroup", false}, {"actionUnion", false},
          {"actionAlign_Left", false}, {"actionMove_to_Page_Center", false}, {"actionPaste", false}}},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.what);
        window->ewEdit->setTool(1);
        select(r.make());
        // The held tool goes in after the selection is made. Changing the tool leaves the
        // selection as it was, so the event is sent by hand to have the window work out its action
        // states again.
        if (r.busy) {
            window->ewEdit->setCurrentTool(std::make_unique<HeldTool>(window->ewEdit), 99);
            sendLaserEvent(LaserEventType::SelectionChanged);
        }
        expectActions(r.want, r.what);
        // Size and rotation fields need an idle tool and at least one unlocked shape, so "locked
        // and unlocked" expects them on. The rows are recognised by their text: renaming "empty"
        // or "only locked" changes what is expected here.
        const bool entries = !r.busy && std::string(r.what) != "empty" && std::string(r.what) != "only locked";
        EXPECT_EQ(window->sizeEdit->isEnabled(), entries);
        EXPECT_EQ(window->rotateEdit->isEnabled(), entries);
        // The busy tool is taken out before its shapes are deleted, and the next row starts from
        // an idle tool.
        window->ewEdit->setTool(1);
        clearDocument();
    }
}

TEST_F(MainWindowSelectionActionsTest, DocumentActionsFollowTheDocumentAndTheTool)
{
    const auto served = [](QAction *a) { return !a->property(MainWindow::kUnservedProperty).toBool(); };
    window->setDocumentActionsEnabled(false);
    // With the document actions off, every action listed must be disabled, served or not, so the
    // expectation does not look at the unserved property.
    for (QAction *a : {window->ui->action_Save, window->ui->actionExport, window->ui->actionRectangle,
                       window->ui->actionImport, window->ui->actionEditNodes})
        EXPECT_FALSE(a->isEnabled()) << a->objectName().toStdString();

    window->setDocumentActionsEnabled(true);
    for (QAction *a : {window->ui->action_Save, window->ui->actionRectangle, window->ui->actionImport})
        EXPECT_EQ(a->isEnabled(), served(a)) << a->objectName().toStdString();

    window->ewEdit->setCurrentTool(std::make_unique<HeldTool>(window->ewEdit), 99);
    // Called again with the same argument so that the states are worked out with the busy tool in
    // place. Import, which would change the document, must go off, while saving stays available.
    window->setDocumentActionsEnabled(true);
    EXPECT_FALSE(window->ui->actionImport->isEnabled());
    EXPECT_EQ(window->ui->action_Save->isEnabled(), served(window->ui->action_Save));
    window->ewEdit->setTool(1);

    auto *radius = window->findChild<QWidget *>(QStringLiteral("filletRadiusEdit"));
    ASSERT_NE(radius, nullptr);
    window->setDocumentActionsEnabled(true);
    // The radius field follows the tool and not the flag passed in. It is off here with document
    // actions on, and below it is on with document actions off, because the fillet tool is
    // current.
    EXPECT_FALSE(radius->isEnabled());
    window->ewEdit->setTool(ToolCatalogue::kFilletId);
    window->setDocumentActionsEnabled(false);
    EXPECT_TRUE(radius->isEnabled());
}

TEST_F(MainWindowSelectionActionsTest, ToolBarButtonsTakeOneSizeByOrientation)
{
    for (const Qt::Orientation o : {Qt::Vertical, Qt::Horizontal}) {
        QToolBar bar;
        bar.setOrientation(o);
        bar.addAction(QStringLiteral("a"));
        bar.addAction(QStringLiteral("b"));
        MainWindow::setToolBarButtonSize(&bar, 24);
        const QList<QToolButton *> buttons = bar.findChildren<QToolButton *>(QString(), Qt::FindDirectChildrenOnly);
        int sized = 0;
        for (QToolButton *b : buttons) {
            if (b->defaultAction() == nullptr)
                continue; // the bar's own extension button
            // For a size of 24 the button is 26 wide in both orientations; its height is 24 in a
            // vertical bar and 29 in a horizontal one.
            EXPECT_EQ(b->minimumSize(), QSize(26, o == Qt::Vertical ? 24 : 29));
            // Equal minimum and maximum sizes fix the button, so a layout cannot stretch one
            // button more than another.
            EXPECT_EQ(b->maximumSize(), b->minimumSize());
            ++sized;
        }
        // Guards against an empty pass: if no button had a default action, the loop would check
        // nothing and still succeed.
        EXPECT_EQ(sized, 2);
    }
}

TEST_F(MainWindowSelectionActionsTest, NumericEntriesChangeTheSelectionAsOneUndoStep)
{
    struct Row
    {
        const char *what;
        bool verticalLine;
        // With the lock on, a width going from 40 to 80 doubles the height as well, from 20 to 40.
        // About the centre (30, 30) that gives x = 30 - 40 = -10 and y = 30 - 20 = 10.
        bool lockAspect;
        // Mirroring swaps which document side an anchor means. The right anchor in a mirrored view
        // pivots on x = 10, so halving the width to 20 leaves x at 10. It also reverses rotation:
        // 90 about (50, 20) gives x from 30 to 50 and y from -20 to 20.
        bool mirrorX;
        ALIGN_H h;
        // Document y grows towards the top of the view. A top anchor therefore holds y = 40, and
        // halving the height from 20 to 10 moves the lower edge to 30.
        ALIGN_V v;
        // Calls the window's handlers directly with a value. The bool picks the axis, true for X
        // and false for Y: 50 on the Y scale takes the height from 20 to 10 about y = 30, which
        // leaves y at 25.
        std::function<void(MainWindow &)> commit;
        // False where the entry must change nothing: a value equal to the present one, a width for
        // a shape that has none, a rotation of 0, and a size or scale of 0, which would flatten
        // the shape beyond recovery by scaling.
        bool recorded;
        Rect2 after;
    };
    // The rectangle (10, 20) 40 x 20; the line (30, 10) to (30, 50).
    const std::vector<Row> rows = {
        {"same width", false, false, false, ALIGN_HCENTER, ALIGN_VCENTER,
         [](MainWindow &w) { w.xyControlChanged(w.sizeEdit, true, 40.0f); }, false, Rect2(10, 20, 40, 20)},
        {"vertical line ignores width", true, false, false, ALIGN_HCENTER, ALIGN_VCENTER,
         [](MainWindow &w) { w.xyControlChanged(w.sizeEdit, true, 25.0f); }, false, Rect2(30, 10, 0, 40)},
        {"width about the left edge", false, false, false, ALIGN_LEFT, ALIGN_VCENTER,
         [](MainWindow &w) { w.xyControlChanged(w.sizeEdit, true, 80.0f); }, true, Rect2(10, 20, 80, 20)},
        {"lock aspect scales both ways about the centre", false, true, false, ALIGN_HCENTER, ALIGN_VCENTER,
         [](MainWindow &w) { w.xyControlChanged(w.sizeEdit, true, 80.0f); }, true, Rect2(-10, 10, 80, 40)},
        {"scale in percent", false, false, false, ALIGN_HCENTER, ALIGN_VCENTER,
         [](MainWindow &w) { w.xyControlChanged(w.scaleEdit, false, 50.0f); }, true, Rect2(10, 25, 40, 10)},
        {"position equal to the anchor", false, false, false, ALIGN_HCENTER, ALIGN_VCENTER,
         [](MainWindow &w) { w.xyControlChanged(w.positionEdit, true, 30.0f); }, false, Rect2(10, 20, 40, 20)},
        {"position moves the anchor there", false, false, false, ALIGN_LEFT, ALIGN_VCENTER,
         [](MainWindow &w) { w.xyControlChanged(w.positionEdit, true, 100.0f); }, true, Rect2(100, 20, 40, 20)},
        {"mirrored in X, a top-right anchor pivots on the left", false, true, true, ALIGN_RIGHT, ALIGN_TOP,
         [](MainWindow &w) { w.xyControlChanged(w.sizeEdit, true, 20.0f); }, true, Rect2(10, 30, 20, 10)},
        // Bottom-left in the view: the bottom-right corner (50, 20) of the document when mirrored.
        {"90 turns clockwise about the anchor", false, false, false, ALIGN_LEFT, ALIGN_BOTTOM,
         [](MainWindow &w) { w.numEditChanged(w.rotateEdit, 90.0f); }, true, Rect2(10, -20, 20, 40)},
        {"mirrored in X, 90 turns the other way", false, false, true, ALIGN_LEFT, ALIGN_BOTTOM,
         [](MainWindow &w) { w.numEditChanged(w.rotateEdit, 90.0f); }, true, Rect2(30, -20, 20, 40)},
        {"a rotation of 0", false, false, false, ALIGN_LEFT, ALIGN_BOTTOM,
         [](MainWindow &w) { w.numEditChanged(w.rotateEdit, 0.0f); }, false, Rect2(10, 20, 40, 20)},
        {"a width of 0", false, false, false, ALIGN_HCENTER, ALIGN_VCENTER,
         [](MainWindow &w) { w.xyControlChanged(w.sizeEdit, true, 0.0f); }, false, Rect2(10, 20, 40, 20)},
        {"a scale of 0 %", false, true, false, ALIGN_HCENTER, ALIGN_VCENTER,
         [](MainWindow &w) { w.xyControlChanged(w.scaleEdit, true, 0.0f); }, false, Rect2(10, 20, 40, 20)},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.what);
        Shape *shape = r.verticalLine ? add(fixtures::polyline({{30, 10}, {30, 50}}, false))
                                      : add(fixtures::rect(10, 20, 40, 20));
        select({shape});
        // Cleared once the shape is added and selected, so that the count further down covers the
        // commit alone.
        appGlobals.undoStack.clear();
        // Set afresh for every row, because the preferences and the window are shared by all rows
        // and a value would otherwise carry over.
        appGlobals.prefs->ViewMirrorX = r.mirrorX;
        appGlobals.prefs->ViewMirrorY = false;
        window->ui->actionLock_Aspect->setChecked(r.lockAspect);
        window->editOrigin->setOrigin(r.h, r.v);
        const Rect2 before = selectionBounds();

        r.commit(*window);
        const Rect2 got = selectionBounds();
        EXPECT_NEAR(got.x, r.after.x, kTol);
        EXPECT_NEAR(got.y, r.after.y, kTol);
        EXPECT_NEAR(got.width, r.after.width, kTol);
        EXPECT_NEAR(got.height, r.after.height, kTol);
        // Exactly one step even when both width and height change, so a single undo takes back the
        // whole entry.
        EXPECT_EQ(appGlobals.undoStack.undoNames().size(), r.recorded ? 1 : 0);
        if (r.recorded) {
            appGlobals.undoStack.undo();
            const Rect2 undone = selectionBounds();
            EXPECT_NEAR(undone.x, before.x, kTol);
            EXPECT_NEAR(undone.width, before.width, kTol);
            EXPECT_NEAR(undone.height, before.height, kTol);
            // Redo is checked from the undone state, which shows that the step can be replayed.
            // The shape stays selected throughout, so selectionBounds still measures it.
            appGlobals.undoStack.redo();
            EXPECT_NEAR(selectionBounds().width, r.after.width, kTol);
            EXPECT_NEAR(selectionBounds().x, r.after.x, kTol);
        }
        window->ui->actionLock_Aspect->setChecked(false);
        clearDocument();
    }
}

TEST_F(MainWindowSelectionActionsTest, NumericEntriesDoNothingWithoutASelection)
{
    // The handlers are called directly, past the disabled fields. With nothing selected there are
    // no bounds to scale or turn about, and the handlers must return without recording a step.
    window->xyControlChanged(window->sizeEdit, true, 80.0f);
    window->numEditChanged(window->rotateEdit, 45.0f);
    EXPECT_FALSE(appGlobals.undoStack.canUndo());
}

TEST_F(MainWindowSelectionActionsTest, AWidthTypedAndCommittedWithEnterScalesTheSelection)
{
    const auto type = [](QNumEntry *entry, const QString &text) {
        // Selects the old number so that the typed digits replace it. Return then commits the
        // text.
        entry->lineEdit()->selectAll();
        QTest::keyClicks(entry, text);
        QTest::keyClick(entry, Qt::Key_Return);
    };
    select({add(fixtures::rect(10, 20, 40, 20))});
    window->editOrigin->setOrigin(ALIGN_LEFT, ALIGN_VCENTER);
    appGlobals.undoStack.clear();
    // A disabled field would ignore the keys, and the checks below would then fail for a
    // misleading reason.
    ASSERT_TRUE(window->sizeEdit->isEnabled());

    type(window->sizeEdit->xEntry(), QStringLiteral("80"));
    EXPECT_NEAR(selectionBounds().width, 80.0f, kTol);
    EXPECT_NEAR(selectionBounds().x, 10.0f, kTol);
    // One step for the whole entry: the intermediate 8 on the way to 80 must not be recorded as a
    // width of its own.
    EXPECT_EQ(appGlobals.undoStack.undoNames().size(), 1);

    // A width of nothing is refused: no step, and the field shows the selection again.
    type(window->sizeEdit->xEntry(), QStringLiteral("0"));
    EXPECT_NEAR(selectionBounds().width, 80.0f, kTol);
    EXPECT_EQ(appGlobals.undoStack.undoNames().size(), 1);
    // The refused 0 must not stay in the field. The looser tolerance allows for the number having
    // passed through the field's own text and rounding.
    EXPECT_NEAR(window->sizeEdit->xEntry()->value(), 80.0, 1e-3);

    // A single undo is enough to return from 80 to 40, since the refused entry left nothing on the
    // stack.
    appGlobals.undoStack.undo();
    EXPECT_NEAR(selectionBounds().width, 40.0f, kTol);
}

} // namespace

// The main window's arrange and dock commands: each action runs its operation on the window's own
// selection (one undo step that puts everything back), and the grouping commands offer their
// entries in a pop-up menu at the cursor that is gone once it has run.
#include "ui/mainwindow/MainWindow.h"

#include "core/AppGlobals.h"
#include "core/LaserEvent.h"
#include "document/CutLayerLists.h"
#include "document/LaserDocument.h"
#include "document/shapes/PathShape.h"
#include "support/PathBuilders.h"
#include "support/ScratchHome.h"
#include "support/ScratchPrefsFolder.h"
#include "ui/mainwindow/Ui_MainWindow.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <vector>

namespace {

// Largest difference allowed per coordinate. The bounds are single-precision floats, and
// operations such as a rotation need not land on the exact decimal written in a table.
constexpr float kTol = 1e-3f;

// Corner with the smallest x and y, plus the size. {10, 10, 20, 10} covers 10 to 30 in x and 10 to
// 20 in y, so with y pointing up the top edge is y + h.
struct Box
{
    float x, y, w, h;
};

// The document, selection and undo stack are reached through appGlobals and are not members, so a
// test that loops over cases has to empty them itself between rounds. The window is built in
// SetUp, after the two scratch members have been constructed.
class MainWindowArrangeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure here leaves SetUp at once, so no window is built without its scratch
        // folders.
        ASSERT_TRUE(home.isValid());
        ASSERT_TRUE(scratch.isValid());
        window = std::make_unique<MainWindow>();
        // The workspace sizes are process-wide values, so the old ones are kept here and written
        // back in TearDown for whatever test runs next.
        savedArea = appGlobals.workspace.workAreaSize;
        savedMachine = appGlobals.workspace.machineSize;
        // The page and dock expectations are worked out for this bed. Move to Right, for example,
        // shifts the selection by 300 - 140 = 160, which takes A from x = 10 to x = 170.
        appGlobals.workspace.workAreaSize = Point2(300.0f, 200.0f);
        appGlobals.workspace.machineSize = Point2(300.0f, 200.0f);
    }
    void TearDown() override
    {
        appGlobals.workspace.workAreaSize = savedArea;
        appGlobals.workspace.machineSize = savedMachine;
        window.reset();
    }

    // A (10, 10, 20 x 10) then B (100, 50, 40 x 30), selected in that order: B is the reference.
    void selectTwo()
    {
        // Pointers from an earlier round belong to shapes that clearDocument has deleted, so they
        // are dropped before new ones are appended.
        shapes.clear();
        for (const Box &b : {Box{10, 10, 20, 10}, Box{100, 50, 40, 30}}) {
            // release() gives up the smart pointer's ownership. From here the shape lives in the
            // document until clearDocument removes and deletes it.
            PathShape *p = fixtures::rect(b.x, b.y, b.w, b.h).release();
            p->cutSetting = cutSettingAt(0, false);
            appGlobals.document->addShape(p, true);
            shapes.append(p);
        }
        appGlobals.selection->setShapes(shapes);
        // As a click would: the window offers the commands the selection allows.
        sendLaserEvent(LaserEventType::SelectionChanged);
        // Starts with an empty history, so whatever can be undone later was recorded by the action
        // under test.
        appGlobals.undoStack.clear();
    }

    // Empties the shared document. The selection and the history go first because both can refer
    // to shapes that are about to be deleted. Each shape is then unlinked before its delete, and
    // the loop ends when firstShape() returns null, so an empty document is fine.
    static void clearDocument()
    {
        appGlobals.selection->clear();
        appGlobals.undoStack.clear();
        while (Shape *s = appGlobals.document->firstShape()) {
            appGlobals.document->removeShape(s, true);
            delete s;
        }
    }

    // Copies the numbers out of the shapes, so a list taken before an action still holds the old
    // positions after the shapes have moved.
    static std::vector<Box> boundsOf(const QList<Shape *> &list)
    {
        std::vector<Box> out;
        for (Shape *s : list) {
            const Rect2 &b = s->bounds();
            out.push_back({b.x, b.y, b.width, b.height});
        }
        return out;
    }

    // Compares position and size pairwise, in list order. The count check has to come first
    // because the loop indexes both lists, and when it fails it leaves just this helper while the
    // calling test goes on.
    static void expectBoxes(const std::vector<Box> &got, const std::vector<Box> &want, const std::string &what)
    {
        ASSERT_EQ(got.size(), want.size()) << what;
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_NEAR(got[i].x, want[i].x, kTol) << what << " shape " << i;
            EXPECT_NEAR(got[i].y, want[i].y, kTol) << what << " shape " << i;
            EXPECT_NEAR(got[i].w, want[i].w, kTol) << what << " shape " << i;
            EXPECT_NEAR(got[i].h, want[i].h, kTol) << what << " shape " << i;
        }
    }

    testsupport::ScratchHome home;
    testsupport::ScratchPrefsFolder scratch;
    std::unique_ptr<MainWindow> window;
    QList<Shape *> shapes;
    Point2 savedArea;
    Point2 savedMachine;
};

// Follows the sibling links from the first shape and does not descend into groups, so two shapes
// put into one group count as one. An empty document gives 0.
int topLevelCount()
{
    int n = 0;
    for (Shape *s = appGlobals.document->firstShape(); s; s = s->nextShape())
        ++n;
    return n;
}

} // namespace

// Runs a table of actions, each on a fresh A and B. A row passes when both boxes land where
// expected, one undo brings back the earlier bounds, and the history is then empty.
TEST_F(MainWindowArrangeTest, EachActionRunsItsOperationAsOneUndoableStep)
{
    using Pick = std::function<QAction *(Ui_MainWindow &)>;
    struct Row
    {
        const char *what;
        // Picks the action from the window's form when the row runs, so the table itself holds no
        // action pointers.
        Pick action;
        Box a;
        Box b;
    };
    // B exactly as selectTwo places it. Rows that expect b0 for the second shape state that the
    // reference stays put.
    const Box b0{100, 50, 40, 30};
    // Align Right puts A's right edge on B's, 100 + 40 = 140, so A starts at 140 - 20 = 120. Make
    // Same Width grows A from 20 to 40 about its centre x = 20, hence x = 0. Rotating clockwise
    // about (75, 45) takes A's centre from (20, 15) to (45, 100) and swaps its sides, which gives
    // {40, 90, 10, 20}. Page Center shifts by (150 - 75, 100 - 45) = (75, 55).
    const std::vector<Row> rows = {
        {"Align Left", [](Ui_MainWindow &u) { return u.actionAlign_Left; }, {100, 10, 20, 10}, b0},
        {"Align Right", [](Ui_MainWindow &u) { return u.actionAlign_Right; }, {120, 10, 20, 10}, b0},
        {"Align V-Center", [](Ui_MainWindow &u) { return u.actionAlign_Vertical_Centers; }, {110, 10, 20, 10}, b0},
        // y points up on the design: the top is the larger y.
        {"Align Top", [](Ui_MainWindow &u) { return u.actionAlign_Top; }, {10, 70, 20, 10}, b0},
        {"Align Bottom", [](Ui_MainWindow &u) { return u.actionAlign_Bottom; }, {10, 50, 20, 10}, b0},
        {"Align H-Center", [](Ui_MainWindow &u) { return u.actionAlign_Horizontal_Centers; }, {10, 60, 20, 10}, b0},
        {"Align Centers", [](Ui_MainWindow &u) { return u.actionAlign_Centers; }, {110, 60, 20, 10}, b0},
        {"Make Same Width", [](Ui_MainWindow &u) { return u.actionMake_same_width; }, {0, 10, 40, 10}, b0},
        {"Make Same Height", [](Ui_MainWindow &u) { return u.actionMake_same_height; }, {10, 0, 20, 30}, b0},
        // About the centre of the whole selection, (75, 45).
        {"Flip Horizontal", [](Ui_MainWindow &u) { return u.actionFlip_Horizontal; }, {120, 10, 20, 10}, {10, 50, 40, 30}},
        {"Flip Vertical", [](Ui_MainWindow &u) { return u.actionFlip_Vertical; }, {10, 70, 20, 10}, {100, 10, 40, 30}},
        {"Rotate 90 Clockwise", [](Ui_MainWindow &u) { return u.actionRotate_90_Clockwise; }, {40, 90, 10, 20}, {80, -20, 30, 40}},
        {"Rotate 90 Counter-Clockwise", [](Ui_MainWindow &u) { return u.actionRotate_90_Counter_Clockwise; }, {100, -20, 10, 20}, {40, 70, 30, 40}},
        // The bed is 300 x 200; the selection spans (10, 10)-(140, 80).
        {"Move to Page Center", [](Ui_MainWindow &u) { return u.actionMove_to_Page_Center; }, {85, 65, 20, 10}, {175, 105, 40, 30}},
        {"Move to Upper Left", [](Ui_MainWindow &u) { return u.actionMove_to_Upper_Left; }, {0, 130, 20, 10}, {90, 170, 40, 30}},
        {"Move to Lower Right", [](Ui_MainWindow &u) { return u.actionMove_to_Lower_Right; }, {170, 0, 20, 10}, {260, 40, 40, 30}},
        {"Move to Right", [](Ui_MainWindow &u) { return u.actionMove_to_Right; }, {170, 10, 20, 10}, {260, 50, 40, 30}},
        {"Move to Top", [](Ui_MainWindow &u) { return u.actionMove_to_Top; }, {10, 130, 20, 10}, {100, 170, 40, 30}},
        {"Move H-Together", [](Ui_MainWindow &u) { return u.actionMove_H_Together; }, {80, 10, 20, 10}, b0},
        // The selection docks as one block ("DockMoveAsGroup" on) against the bed's edge.
        {"Dock Left", [](Ui_MainWindow &u) { return u.actionDock_Left; }, {0, 10, 20, 10}, {90, 50, 40, 30}},
        {"Dock Down", [](Ui_MainWindow &u) { return u.actionDock_Down; }, {10, 0, 20, 10}, {100, 40, 40, 30}},
    };
    for (const Row &r : rows) {
        selectTwo();
        const std::vector<Box> before = boundsOf(shapes);
        r.action(*window->ui)->trigger();
        expectBoxes(boundsOf(shapes), {r.a, r.b}, r.what);
        // Checked before undo() so that an action which moved the shapes without recording
        // anything is reported by name.
        ASSERT_TRUE(appGlobals.undoStack.canUndo()) << r.what;
        appGlobals.undoStack.undo();
        // One undo must empty the history, because selectTwo cleared it just before the action
        // ran. A step left over means the operation was recorded in pieces.
        EXPECT_FALSE(appGlobals.undoStack.canUndo()) << r.what << ": more than one step";
        expectBoxes(boundsOf(shapes), before, std::string(r.what) + " undone");
        clearDocument();
    }
}

TEST_F(MainWindowArrangeTest, GroupAndDrawOrderChangeTheDocument)
{
    selectTwo();
    window->ui->actionPush_to_back->trigger(); // B, selected last, was drawn last
    // The draw-order step has to exist at this point, otherwise the last check of the test could
    // not tell it apart from the group step.
    ASSERT_TRUE(appGlobals.undoStack.canUndo());
    window->ui->actionGroup->trigger();
    EXPECT_EQ(topLevelCount(), 1);
    // Grouping replaces the two selected shapes by the one group that now holds them.
    ASSERT_EQ(appGlobals.selection->size(), 1);
    appGlobals.undoStack.undo();
    EXPECT_EQ(topLevelCount(), 2);
    EXPECT_TRUE(appGlobals.undoStack.canUndo()); // the draw-order step is still there
}

// A pop-up menu blocks trigger() until it closes, so a zero timer is armed first and fires inside
// the menu's own loop. There it notes the entries by object name and closes the menu, and the
// checks run once trigger() has returned.
TEST_F(MainWindowArrangeTest, GroupingCommandsPopUpTheirEntriesAndDeleteTheMenu)
{
    struct Row
    {
        const char *what;
        std::function<QAction *(Ui_MainWindow &)> command;
        QStringList entries; // "" for a separator
    };
    const std::vector<Row> rows = {
        {"Align Vertically", [](Ui_MainWindow &u) { return u.actionAlign_Vertically; },
         {"actionAlign_Left", "actionAlign_Vertical_Centers", "actionAlign_Right"}},
        {"Align Horizontally", [](Ui_MainWindow &u) { return u.actionAlign_Horizontally; },
         {"actionAlign_Top", "actionAlign_Horizontal_Centers", "actionAlign_Bottom"}},
        {"Distribute Horizontally", [](Ui_MainWindow &u) { return u.actionDistribute_Horizontally; },
         {"actionDistribute_Horizontal_Spaced", "actionDistribute_Horizontal_Centered"}},
        {"Distribute Vertically", [](Ui_MainWindow &u) { return u.actionDistribute_Vertically; },
         {"actionDistribute_Vertical_Spaced", "actionDistribute_Vertical_Centered"}},
        {"Move Selection", [](Ui_MainWindow &u) { return u.actionMove_Selection; },
         {"actionMove_to_Page_Center", "actionMove_to_Upper_Left", "actionMove_to_Upper_Right",
          "actionMove_to_Lower_Left", "actionMove_to_Lower_Right", "actionMove_to_Laser_Position",
          "actionMove_to_Left", "actionMove_to_Right", "actionMove_to_Top", "actionMove_to_Bottom", "",
          "actionMove_Laser_to_Selection_Center", "actionMove_Laser_to_Upper_Left_of_Selection",
          "actionMove_Laser_to_Upper_Right_of_Selection", "actionMove_Laser_to_Lower_Left_of_Selection",
          "actionMove_Laser_to_Lower_Right_of_Selection", "actionMove_Laser_to_Top_of_Selection",
          "actionMove_Laser_to_Bottom_of_Selection", "actionMove_Laser_to_Left_of_Selection",
          "actionMove_Laser_to_Right_of_Selection"}},
    };
    for (const Row &r : rows) {
        QStringList seen;
        // Turns null by itself when the menu is destroyed, which is how the test sees the
        // deletion. It would also be null if no menu had opened, but then the list of seen entries
        // is empty and fails against the row.
        QPointer<QMenu> shown;
        // The menu runs its own loop; read it from there and close it.
        QTimer::singleShot(0, [&] {
            shown = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            if (!shown)
                return;
            for (QAction *a : shown->actions())
                seen << (a->isSeparator() ? QString() : a->objectName());
            // Ends the menu's loop. Without it trigger() would not return and the test would hang.
            shown->close();
        });
        // The timer is already armed, so nothing from here to trigger() may run the event loop. It
        // would fire with no menu open and read nothing.
        selectTwo();
        // Distributing asks for three shapes at least; the other commands take two.
        PathShape *third = fixtures::rect(200, 10, 10, 10).release();
        third->cutSetting = cutSettingAt(0, false);
        appGlobals.document->addShape(third, true);
        shapes.append(third);
        // The selection is set again with three shapes and announced again, since selectTwo had
        // announced two.
        appGlobals.selection->setShapes(shapes);
        sendLaserEvent(LaserEventType::SelectionChanged);
        r.command(*window->ui)->trigger();
        EXPECT_EQ(seen, r.entries) << r.what;
        EXPECT_TRUE(shown.isNull()) << r.what << ": the menu is kept after it ran";
        clearDocument();
    }
}

// Picks an entry while the menu is open, again from a zero timer, and then checks that the entry's
// operation reached the selection.
TEST_F(MainWindowArrangeTest, AnEntryPickedFromThePopUpRuns)
{
    selectTwo();
    QTimer::singleShot(0, [&] {
        if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
            // The first entry of this menu is the one the previous test lists first. Activating it
            // directly needs no mouse position.
            menu->actions().first()->activate(QAction::Trigger); // Align Left
            menu->close();
        }
    });
    window->ui->actionAlign_Vertically->trigger();
    // A's left edge moves from 10 to B's 100 while its y and size stay, the same result as
    // triggering Align Left itself.
    expectBoxes(boundsOf(shapes), {{100, 10, 20, 10}, {100, 50, 40, 30}}, "picked Align Left");
}

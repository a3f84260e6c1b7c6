// The window's tool choice and the selection fields on a real main window, offscreen: each
// tool action makes its tool the view's, Position Laser falls back to Selection on a clock the
// test sets by hand, Measure brings its read-out as the one modeless dialog and takes it away
// again, and the position, size and text fields follow what setSelection selects.
#include "ui/mainwindow/MainWindow.h"

#include "core/AppGlobals.h"
#include "core/LaserEvent.h"
#include "core/MillisecondClock.h"
#include "document/shapes/PathShape.h"
#include "document/shapes/TextShape.h"
#include "core/ToolModel.h"
#include "core/ToolModelView.h"
#include "document/DeviceDefinition.h"
#include "support/FakeProtocol.h"
#include "support/LaserEventRecorder.h"
#include "support/ScratchHome.h"
#include "support/ScratchPrefsFolder.h"
#include "ui/dialogs/MeasureToolDialog.h"
#include "ui/mainwindow/Ui_MainWindow.h"
#include "ui/prefs/AppPrefs.h"
#include "ui/tools/BasicShapeKinds.h"
#include "ui/tools/MeasureTool.h"
#include "ui/tools/ToolCatalogue.h"
#include "ui/view/EditWindow.h"
#include "ui/widgets/MultiActionButton.h"
#include "ui/widgets/QNumEdit.h"
#include "ui/widgets/QXYControl.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QDialog>
#include <QDockWidget>
#include <QDoubleSpinBox>
#include <QMetaObject>
#include <QSignalBlocker>
#include <QToolBar>

#include <algorithm>
#include <memory>

namespace {

// Time that stands still until a test moves it. It starts at 0, so an interval measured against it
// is exactly the sum of the advance() calls, with no waiting and no jitter.
class ManualClock : public MillisecondClock
{
public:
    int64_t nowMs() const override { return now; }
    int64_t now = 0;
};

// A real main window whose hooks note their calls in public fields instead of acting. The
// overrides do not call the base versions, so the tests read these counters and not the state of
// the text bar. Virtual calls made while the MainWindow part is being constructed do not reach
// these overrides, so the counters start after construction.
class ToolsWindow : public MainWindow
{
public:
    ManualClock clock;
    QList<Shape *> textOptionsShapes;
    int textOptionsDefaults = 0;
    int textOptionsEnabled = 0;
    int selectionActionUpdates = 0;
    bool artSelection = false;

    // The clock is a member of this class and does not exist until the MainWindow constructor has
    // finished, so it can be handed over here at the earliest.
    ToolsWindow() { setClock(&clock); }
    // Members are destroyed before the base class. Without this reset, MainWindow's destructor
    // would run with a pointer to a clock that is already gone.
    ~ToolsWindow() override { setClock(nullptr); }

    int viewToolId() const { return ewEdit->toolId; }
    void advance(int64_t ms) { clock.now += ms; }

protected:
    void updateSelectionActions() override { ++selectionActionUpdates; }
    void showTextOptionsFor(const QList<Shape *> &texts) override { textOptionsShapes = texts; }
    // Clearing the list lets a test tell the outcomes apart: an empty list with a raised count
    // means defaults, a filled list means the texts that were shown last.
    void showTextOptionsDefaults() override
    {
        textOptionsShapes.clear();
        ++textOptionsDefaults;
    }
    // Leaves textOptionsShapes as it is, so a call that merely enables the bar cannot be mistaken
    // for one that fills it.
    void enableTextOptions() override { ++textOptionsEnabled; }
    void setArtSelectionAvailable(bool available) override { artSelection = available; }
};

class MainWindowToolsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        ASSERT_TRUE(scratch.isValid());
        window = std::make_unique<ToolsWindow>();
    }
    void TearDown() override
    {
        // The window lets go of the selected shapes while both sides still exist. The shapes
        // belong to the fixture and are freed after the window.
        window->setSelection({});
        window.reset();
    }

    void invokeSlot(const char *slot)
    {
        // The slot is called by name, so it runs whether or not its action is enabled. A direct
        // connection means it has finished on return, and the checks can follow at once. A
        // misspelt name makes invokeMethod return false; the assertion then leaves this helper,
        // not the test that called it.
        ASSERT_TRUE(QMetaObject::invokeMethod(window.get(), slot, Qt::DirectConnection)) << slot;
    }

    // A path from (x, y) to (x + w, y + h): its bounds are that box.
    PathShape *pathBox(float x, float y, float w, float h)
    {
        auto *path = own(std::make_unique<PathShape>());
        // One diagonal line is enough to span the box: pathBox(10, 20, 40, 30) runs from (10, 20)
        // to (50, 50), which is 40 wide and 30 high.
        path->addLine({x, y}, {x + w, y + h});
        return path;
    }
    // The test's shapes outlive the window's selection of them.
    template<typename T>
    T *own(std::unique_ptr<T> shape)
    {
        // Taken before the move, because the unique_ptr is empty afterwards. The caller gets a
        // plain pointer that stays valid until the fixture is destroyed.
        T *raw = shape.get();
        shapes.push_back(std::move(shape));
        return raw;
    }

    // Declared ahead of the window so that the scratch folders are set up before it is made and
    // outlast it; members are destroyed in reverse order.
    testsupport::ScratchHome home;
    testsupport::ScratchPrefsFolder scratch;
    std::vector<std::unique_ptr<Shape>> shapes;
    std::unique_ptr<ToolsWindow> window;
};

TEST_F(MainWindowToolsTest, EachToolSlotMakesItsToolTheViewsAndChecksItsAction)
{
    struct Case {
        const char *slot;
        int id;
        QAction *Ui_MainWindow::*action; // checked for the tool; null when the bar has no such action
    };
    // The rows call the slots rather than trigger the actions, so a tool whose action is disabled
    // in this bare window is still covered. A null action skips the check mark but not the tool
    // ids.
    const Case cases[] = {
        {"on_actionSelect_triggered", 1, &Ui_MainWindow::actionSelect},
        {"on_actionDraw_Lines_triggered", 2, &Ui_MainWindow::actionDraw_Lines},
        {"on_actionEditText_triggered", 11, &Ui_MainWindow::actionEditText},
        {"on_actionPosition_Laser_triggered", 12, &Ui_MainWindow::actionPosition_Laser},
        {"on_actionRound_Corners_triggered", 13, &Ui_MainWindow::actionRound_Corners},
        {"on_actionCreate_BarCode_triggered", 14, nullptr},
        {"on_actionPan_Drag_View_triggered", 15, &Ui_MainWindow::actionPan_Drag_View},
        {"on_actionEditNodes_triggered", 16, &Ui_MainWindow::actionEditNodes},
        {"on_actionStart_Points_triggered", 18, &Ui_MainWindow::actionStart_Points},
        {"on_actionTwo_Point_Rotate_Scale_triggered", 19, nullptr},
        {"on_actionWarp_Selection_triggered", 20, nullptr},
        {"on_actionDeform_Selection_triggered", 21, nullptr},
        {"on_actionShape_Maker_triggered", 22, nullptr},
        {"on_actionScissors_triggered", 23, &Ui_MainWindow::actionScissors},
        {"on_actionAddTabs_triggered", 24, &Ui_MainWindow::actionAddTabs},
        {"on_actionMeasure_triggered", 25, &Ui_MainWindow::actionMeasure},
        {"on_actionPathTree_Debug_triggered", 27, nullptr},
    };
    ASSERT_EQ(window->viewToolId(), 1) << "the window starts with the selection tool";
    ASSERT_TRUE(window->ui->actionSelect->isChecked());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.slot);
        // From a tool that is none of the table's, so that every row is a change.
        window->ewEdit->host().selectTool(3);
        // Read after the switch to tool 3, so that the update caused by that switch is not counted
        // and the slot itself must account for exactly one.
        const int updatesBefore = window->selectionActionUpdates;
        invokeSlot(c.slot);
        EXPECT_EQ(window->viewToolId(), c.id);
        EXPECT_EQ(window->currentToolId, c.id);
        ASSERT_NE(window->ewEdit->tool, nullptr);
        EXPECT_EQ(window->selectionActionUpdates, updatesBefore + 1);
        if (c.action) {
            EXPECT_TRUE((window->ui->*c.action)->isChecked());
        }
        // Tool 3 is the rectangle, chosen at the start of this round, so this shows that the
        // change also takes the check mark off the tool being left.
        EXPECT_FALSE(window->ui->actionRectangle->isChecked());
    }
}

// The tool column's shape-tool button offers the eight shape actions; each, triggered from the
// button's menu, a menu entry or a key alike, shows itself on the button and draws its shape.
TEST_F(MainWindowToolsTest, EachShapeToolShowsItselfOnTheToolColumnsButtonAndBecomesTheViewsTool)
{
    struct Case {
        QAction *Ui_MainWindow::*action;
        int id;
        const char *toolName;
        int sides; // of a polygon tool
    };
    // The row order matters: the offered list is built from it below and compared with the
    // button's entries in sequence. A sides value of 0 marks a tool that is not a polygon.
    const Case cases[] = {
        {&Ui_MainWindow::actionRectangle, 3, "Rectangle", 0}, {&Ui_MainWindow::actionEllipse, 4, "Ellipse", 0},
        {&Ui_MainWindow::actionTriangle, 5, "Polygon", 3},    {&Ui_MainWindow::actionPentagon, 6, "Polygon", 5},
        {&Ui_MainWindow::actionPolygon, 7, "Polygon", 6},     {&Ui_MainWindow::actionOctagon, 8, "Polygon", 8},
        {&Ui_MainWindow::actionStar, 9, "Star", 0},           {&Ui_MainWindow::actionDualStar, 10, "Dual-Star", 0},
    };
    MultiActionButton *button = window->shapeToolsButton;
    ASSERT_NE(button, nullptr);
    // In the tool column, just before Edit Nodes, showing the rectangle at first.
    QToolBar *column = window->ui->tbTools;
    EXPECT_EQ(button->parentWidget(), column);
    const QList<QAction *> entries = column->actions();
    const int editNodes = int(entries.indexOf(window->ui->actionEditNodes));
    // Greater than 0, not just found: the next line reads the entry before it, and indexOf gives
    // -1 for an action that is missing.
    ASSERT_GT(editNodes, 0);
    EXPECT_EQ(column->widgetForAction(entries[editNodes - 1]), button);
    EXPECT_EQ(button->currentAction(), window->ui->actionRectangle);
    QList<QAction *> offered;
    for (const Case &c : cases)
        offered << window->ui->*c.action;
    EXPECT_EQ(button->offeredActions(), offered);

    for (const Case &c : cases) {
        QAction *action = window->ui->*c.action;
        SCOPED_TRACE(action->objectName().toStdString());
        // Going back to Selection makes each row a real change, including the rectangle that the
        // button shows from the start, and gives the check on actionSelect at the end of the round
        // something to prove.
        invokeSlot("on_actionSelect_triggered");
        // Triggering a disabled action does nothing, so this is checked first; otherwise the
        // failure would show up as a wrong tool id.
        ASSERT_TRUE(action->isEnabled());
        action->trigger();
        EXPECT_EQ(window->viewToolId(), c.id);
        EXPECT_EQ(window->currentToolId, c.id);
        ASSERT_NE(window->ewEdit->tool, nullptr);
        EXPECT_STREQ(window->ewEdit->tool->name(), c.toolName);
        // Ids 5 to 8 share the tool name "Polygon", so the number of sides is what tells a
        // triangle from an octagon here.
        if (c.sides) {
            auto *polygon = dynamic_cast<PolygonTool *>(window->ewEdit->tool.get());
            ASSERT_NE(polygon, nullptr);
            EXPECT_EQ(polygon->sides, c.sides);
        }
        EXPECT_EQ(button->currentAction(), action);
        EXPECT_TRUE(button->isChecked());
        // Exactly one of the eight may be checked, so the shape chosen in the previous round must
        // have lost its mark.
        for (QAction *other : offered)
            EXPECT_EQ(other->isChecked(), other == action) << other->objectName().toStdString();
        EXPECT_FALSE(window->ui->actionSelect->isChecked());
    }
    // Another tool leaves the last shape on the button, unchecked.
    invokeSlot("on_actionSelect_triggered");
    EXPECT_EQ(button->currentAction(), window->ui->actionDualStar);
    EXPECT_FALSE(button->isChecked());
}

TEST_F(MainWindowToolsTest, PositionLaserFallsBackToSelectionOnlyWhenLeftAloneFifteenSeconds)
{
    ToolsWindow &w = *window;
    // Without a device the action itself is off; its slot is what the table reaches.
    invokeSlot("on_actionPosition_Laser_triggered");
    ASSERT_EQ(w.viewToolId(), ToolCatalogue::kPositionLaserId);
    // Moving the clock changes nothing by itself; the fall-back happens when housekeepingSteps()
    // looks at the time. The limit is exclusive: at exactly kPositionLaserRevertMs the tool stays,
    // and one millisecond later it goes.
    w.advance(MainWindow::kPositionLaserRevertMs);
    w.housekeepingSteps();
    EXPECT_EQ(w.viewToolId(), ToolCatalogue::kPositionLaserId) << "exactly 15 s is not past it";
    w.advance(1);
    w.housekeepingSteps();
    EXPECT_EQ(w.viewToolId(), 1);
    EXPECT_TRUE(w.ui->actionSelect->isChecked());
    EXPECT_FALSE(w.ui->actionPosition_Laser->isChecked());

    // Another tool within the 15 s cancels the fall-back for good.
    invokeSlot("on_actionPosition_Laser_triggered");
    w.advance(5000);
    w.ui->actionDraw_Lines->trigger();
    // The clock now stands 65 s after Position Laser was chosen, well past the limit. If the line
    // tool survives the next housekeeping, the pending fall-back was dropped and is not merely
    // late.
    w.advance(60000);
    w.housekeepingSteps();
    EXPECT_EQ(w.viewToolId(), ToolCatalogue::kLineId);
}

TEST_F(MainWindowToolsTest, TheRevertEventSelectsTheSelectionTool)
{
    // Starts from node editing, so that arriving at tool 1 can be put down to the event and not to
    // the tool the window opens with.
    window->ui->actionEditNodes->trigger();
    ASSERT_EQ(window->viewToolId(), ToolCatalogue::kNodeEditId);
    ASSERT_TRUE(sendLaserEvent(1024));
    EXPECT_EQ(window->viewToolId(), 1);
    EXPECT_EQ(window->currentToolId, 1);
}

TEST_F(MainWindowToolsTest, MeasureShowsItsReadoutAsTheModelessDialogAndLeavingClosesIt)
{
    ToolsWindow &w = *window;
    w.ui->actionMeasure->trigger();
    // The cast gives null both when no dialog is open and when the open one is of another kind, so
    // one assertion covers both.
    auto *readout = dynamic_cast<MeasureToolDialog *>(w.currentModelessDialog());
    ASSERT_NE(readout, nullptr);
    EXPECT_TRUE(readout->isVisible());
    EXPECT_EQ(readout->parentWidget(), &w);
    auto *tool = dynamic_cast<MeasureTool *>(w.ewEdit->tool.get());
    ASSERT_NE(tool, nullptr);
    EXPECT_EQ(tool->dialog, readout);
    // The drawing stays usable while the read-out is open; the rest of the window does not.
    EXPECT_TRUE(w.ewEdit->isEnabled());
    EXPECT_FALSE(w.ui->dwCuts->isEnabled());

    // A QPointer turns null when its object is destroyed, which lets the test look for the
    // dialog's end without touching a dead pointer.
    const QPointer<QWidget> watch(readout);
    w.ui->actionSelect->trigger();
    EXPECT_EQ(w.currentModelessDialog(), nullptr);
    EXPECT_TRUE(w.ui->dwCuts->isEnabled());
    // The window forgets the dialog at once, but the object itself is deleted later through a
    // posted event. No event loop runs here, so that event has to be delivered by hand before the
    // pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(watch.isNull());

    // Closed by the user, the read-out is also gone from the tool that still runs.
    w.ui->actionMeasure->trigger();
    auto *again = dynamic_cast<MeasureToolDialog *>(w.currentModelessDialog());
    ASSERT_NE(again, nullptr);
    again->reject();
    // Fetched again, because the view got a new tool when Measure was chosen the second time; the
    // earlier pointer belongs to the first run.
    tool = dynamic_cast<MeasureTool *>(w.ewEdit->tool.get());
    ASSERT_NE(tool, nullptr);
    EXPECT_EQ(tool->dialog, nullptr);
    EXPECT_EQ(w.currentModelessDialog(), nullptr);
}

TEST_F(MainWindowToolsTest, MeasureLeavesAnotherModelessDialogAloneBothWays)
{
    ToolsWindow &w = *window;
    auto *other = new QDialog(&w);
    // A foreign dialog takes the single modeless place before Measure starts, so the tool has to
    // run without a read-out.
    w.showModeless(other, QList<QWidget *>{}, nullptr);
    ASSERT_EQ(w.currentModelessDialog(), other);

    w.ui->actionMeasure->trigger();
    EXPECT_EQ(w.viewToolId(), ToolCatalogue::kMeasureId);
    EXPECT_EQ(w.currentModelessDialog(), other);
    EXPECT_TRUE(other->isVisible());
    // Searches the window's children, shown or hidden, so a read-out that was created but never
    // brought up would be found too.
    const QList<QDialog *> dialogs = w.findChildren<QDialog *>();
    EXPECT_FALSE(std::any_of(dialogs.cbegin(), dialogs.cend(),
                             [](QDialog *d) { return dynamic_cast<MeasureToolDialog *>(d) != nullptr; }))
        << "no second dialog is made";
    auto *tool = dynamic_cast<MeasureTool *>(w.ewEdit->tool.get());
    ASSERT_NE(tool, nullptr);
    EXPECT_EQ(tool->dialog, nullptr);

    // Leaving Measure is no reason to close a dialog that is not its read-out.
    w.ui->actionSelect->trigger();
    EXPECT_EQ(w.currentModelessDialog(), other);
    EXPECT_TRUE(other->isVisible());
    other->reject();
    EXPECT_EQ(w.currentModelessDialog(), nullptr);
}

TEST_F(MainWindowToolsTest, AnEmptySelectionKeepsTheFieldsAndDisablesTheAnchor)
{
    ToolsWindow &w = *window;
    auto box = pathBox(10, 20, 40, 30);
    w.setSelection({box});
    EXPECT_TRUE(w.editOrigin->isEnabled());
    EXPECT_TRUE(w.artSelection);
    // Values a fresh selection would not produce: selecting a shape sets the rotation to 0 and the
    // scales to 100. If 12.5, 50 and 60 are still there afterwards, the empty selection really
    // left the fields alone.
    w.rotateEdit->setValue(12.5f);
    w.scaleEdit->setValues(50, 60, 2);

    w.setSelection({});
    EXPECT_FLOAT_EQ(w.sizeEdit->value(0), 40.0f);
    EXPECT_FLOAT_EQ(w.sizeEdit->value(1), 30.0f);
    EXPECT_FLOAT_EQ(w.scaleEdit->value(0), 50.0f);
    EXPECT_FLOAT_EQ(w.scaleEdit->value(1), 60.0f);
    EXPECT_FLOAT_EQ(w.rotateEdit->value(), 12.5f);
    EXPECT_FALSE(w.editOrigin->isEnabled());
    EXPECT_FALSE(w.ui->actionLock_Aspect->isEnabled());
    EXPECT_FALSE(w.ui->actionOptimize_selected_shapes->isEnabled());
    EXPECT_FALSE(w.artSelection);
    EXPECT_GE(w.textOptionsDefaults, 1);
}

TEST_F(MainWindowToolsTest, TheFieldsShowTheSelectionsBoundsAndTheMirroredAnchor)
{
    ToolsWindow &w = *window;
    auto box = pathBox(10, 20, 40, 30);
    // The anchor is chosen on screen: a mirrored view shows the right edge where x is least.
    struct Case {
        bool mirrorX, mirrorY;
        float x, y;
    };
    // The box covers x 10 to 50 and y 20 to 50, and the anchor is right and top. Unmirrored that
    // is (50, 50); mirroring x puts the screen's right edge at x = 10, and mirroring y puts its
    // top edge at y = 20.
    const Case cases[] = {
        {false, false, 50, 50},
        {true, false, 10, 50},
        {false, true, 50, 20},
        {true, true, 10, 20},
    };
    w.editOrigin->setOrigin(ALIGN_RIGHT, ALIGN_TOP);
    w.rotateEdit->setValue(33.0f);
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "mirror " << c.mirrorX << c.mirrorY);
        appGlobals.prefs->ViewMirrorX = c.mirrorX;
        appGlobals.prefs->ViewMirrorY = c.mirrorY;
        // Spoils the scale in each round, so that the 100 expected below must have been written by
        // this round's setSelection, although the same box is selected again.
        w.scaleEdit->setValues(1, 1, 2);
        w.setSelection({box});
        EXPECT_FLOAT_EQ(w.positionEdit->value(0), c.x);
        EXPECT_FLOAT_EQ(w.positionEdit->value(1), c.y);
        EXPECT_FLOAT_EQ(w.sizeEdit->value(0), 40.0f);
        EXPECT_FLOAT_EQ(w.sizeEdit->value(1), 30.0f);
        EXPECT_FLOAT_EQ(w.scaleEdit->value(0), 100.0f);
        EXPECT_FLOAT_EQ(w.scaleEdit->value(1), 100.0f);
        EXPECT_FLOAT_EQ(w.rotateEdit->value(), 0.0f);
    }
    // The preferences are shared through appGlobals, so the mirroring is switched off again for
    // whatever runs after this. The EXPECT checks above do not leave the function, so a failed one
    // still gets here.
    appGlobals.prefs->ViewMirrorX = false;
    appGlobals.prefs->ViewMirrorY = false;
}

TEST_F(MainWindowToolsTest, TheTextBarShowsOnlySelectionsOfTextsAndIsOnlyEnabledUnderTheTextTool)
{
    ToolsWindow &w = *window;
    TextShape *first = own(std::make_unique<TextShape>());
    TextShape *second = own(std::make_unique<TextShape>());
    auto path = pathBox(0, 0, 10, 10);

    w.setSelection({first, second});
    EXPECT_EQ(w.textOptionsShapes, (QList<Shape *>{first, second}));

    const int defaultsBefore = w.textOptionsDefaults;
    // One path among the texts is enough to turn the bar to its defaults. The list held two texts
    // before, so finding it empty shows that it was cleared.
    w.setSelection({first, path, second});
    EXPECT_TRUE(w.textOptionsShapes.isEmpty());
    EXPECT_EQ(w.textOptionsDefaults, defaultsBefore + 1);

    // Under the text tool the bar belongs to the tool: it is only enabled.
    w.ui->actionEditText->trigger();
    // Both counts are read after the tool change, so that whatever choosing the text tool does to
    // the bar is left out of the comparison.
    const int enabledBefore = w.textOptionsEnabled;
    const int defaultsUnderText = w.textOptionsDefaults;
    w.setSelection({first});
    EXPECT_EQ(w.textOptionsEnabled, enabledBefore + 1);
    EXPECT_EQ(w.textOptionsDefaults, defaultsUnderText);
    EXPECT_TRUE(w.textOptionsShapes.isEmpty());
}

TEST_F(MainWindowToolsTest, SetSelectionSkipsNullEntriesAndTellsTheHandlersOnce)
{
    auto a = pathBox(0, 0, 1, 1);
    auto b = pathBox(5, 5, 1, 1);
    auto old = pathBox(9, 9, 1, 1);
    // Something has to be selected beforehand, so that the test can see the new selection replace
    // the old one and not add to it.
    window->setSelection({old});
    ASSERT_TRUE(old->isSelected());

    std::vector<testsupport::RecordedEvent> events;
    {
        testsupport::LaserEventRecorder recorder;
        // Nulls stand both in front of and between the shapes: they must be dropped without ending
        // the list early or changing the order of a and b.
        window->setSelection({nullptr, a, nullptr, b});
        events = recorder.take();
    }
    // The recorder stood in as the receiver during the block; from here on events go to the window
    // again.
    setLaserEventReceiver(window.get());
    EXPECT_EQ(window->currentSelection().shapes, (QList<Shape *>{a, b}));
    EXPECT_TRUE(a->isSelected());
    EXPECT_TRUE(b->isSelected());
    EXPECT_FALSE(old->isSelected());
    // Three shapes change state, one deselected and two selected, yet a single event 1013 is
    // expected for the whole change.
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].first, 1013);
}

TEST_F(MainWindowToolsTest, HeightBoxesAreWrittenOnlyBeyondTheTolerance)
{
    ToolsWindow &w = *window;
    QDoubleSpinBox *support = w.ui->sbSupportHeight;
    // A spin box rounds to its number of decimals. With fewer than these, the 0.00005 offset below
    // could be rounded away and the case would test nothing.
    support->setDecimals(6);
    // The preference is converted to the displayed unit, as the box shows it. The two cases lie on
    // either side of the tolerance: off by 0.00005 is left alone, off by 0.0002 is rewritten.
    const double target = double(appGlobals.prefs->supportHeight()) * appGlobals.displayUnits.lengthFactor;
    struct Case {
        double shown;
        bool written;
    };
    const Case cases[] = {
        {target + 0.00005, false},
        {target + 0.0002, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.shown);
        {
            // The box shows a value the preference does not hold (its own handler would store it).
            const QSignalBlocker quiet(support);
            support->setValue(c.shown);
        }
        int emitted = 0;
        // Connected after the blocker is gone and the test's own value is set, so it counts just
        // what syncHeightFields() writes. It is disconnected again before the counter it refers to
        // goes out of scope.
        const QMetaObject::Connection link =
            QObject::connect(support, &QDoubleSpinBox::valueChanged, [&] { ++emitted; });
        w.syncHeightFields();
        QObject::disconnect(link);
        EXPECT_EQ(emitted, c.written ? 1 : 0);
        EXPECT_NEAR(support->value(), c.written ? target : c.shown, 1e-9);
    }
}

// A driver that only says whether it streams, and keeps the verbose switch it is given.
class StreamingProtocol : public testsupport::FakeProtocol
{
public:
    bool streaming = true;
    int verboseCalls = 0;
    bool verbose = false;
    bool IsStreaming() override { return streaming; }
    void setVerboseConsole(bool on) override
    {
        ++verboseCalls;
        verbose = on;
    }
};

TEST_F(MainWindowToolsTest, TheVerboseSwitchReachesOnlyAStreamingDriver)
{
    struct Case {
        bool streaming;
        int calls;
    };
    const Case cases[] = {{true, 1}, {false, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.streaming);
        // A new driver for each case, so the call count starts at 0 and the flag at false.
        StreamingProtocol protocol;
        protocol.streaming = c.streaming;
        appGlobals.protocol = &protocol;
        window->setConsoleVerbose(true);
        // The driver lives on this loop's stack, so the global pointer is cleared before the round
        // ends.
        appGlobals.protocol = nullptr;
        EXPECT_EQ(protocol.verboseCalls, c.calls);
        EXPECT_EQ(protocol.verbose, c.calls > 0);
    }
    window->setConsoleVerbose(true); // without a driver: nothing to reach
}

// Keeps the senders in the order they arrive, so a test can check both how often a view was told
// and on whose behalf.
class RecordingToolView : public ToolModelView
{
public:
    QList<QObject *> senders;
    void toolModelUpdated(QObject *sender) override { senders.append(sender); }
};

TEST_F(MainWindowToolsTest, AToolModelChangeReachesTheViewsAndTheDevice)
{
    RecordingToolView view;
    appGlobals.toolModel.registerView(&view);
    DeviceDefinition device;
    appGlobals.device = &device;
    QObject panel;
    // The tool settings are shared by the whole program, so the old speed is kept here and put
    // back at the end of the test.
    const float jogBefore = appGlobals.toolModel.settings()->jogSpeed();
    appGlobals.toolModel.settings()->setJogSpeed(42.0f, nullptr);

    ASSERT_TRUE(sendLaserEventArg(1039, &panel));
    appGlobals.device = nullptr;
    appGlobals.toolModel.unregisterView(&view);
    // Exactly one entry, carrying the panel given with event 1039: the sender is passed on
    // unchanged, and setting the speed above did not reach the view by itself.
    EXPECT_EQ(view.senders, (QList<QObject *>{&panel}));
    // The device was given no speed of its own here, so 42 can only have been copied from the tool
    // settings when the event was handled.
    EXPECT_FLOAT_EQ(device.MoveJogSpeed, 42.0f);

    // Without a device the views still hear of it.
    appGlobals.toolModel.registerView(&view);
    ASSERT_TRUE(sendLaserEventArg(1039, &panel));
    appGlobals.toolModel.unregisterView(&view);
    // The list was not cleared in between: one entry from the first event and one from the second,
    // sent with no device set.
    EXPECT_EQ(view.senders.size(), 2);
    appGlobals.toolModel.settings()->setJogSpeed(jogBefore, nullptr);
}

} // namespace

// The rotary marking window over the recording galvo driver: the slice run (moves, waits, the
// slices' lists around their field centres, the closing list and the way back), pause, stop
// and refusals, the door, re-planning after a run, jogs, the status texts, the layer check and
// the rotaries or plans that give nothing to mark.
#include "support/PathBuilders.h"
#include "support/RecordingGalvoDriver.h"
#include "support/ScriptedMessageBoxes.h"

#include "core/AppGlobals.h"
#include "core/MillisecondClock.h"
#include "core/geometry/Matrix2x3.h"
#include "document/CutLayerLists.h"
#include "document/LaserDocument.h"
#include "document/shapes/RectShape.h"
#include "document/shapes/TextShape.h"
#include "document/text/VariableText.h"
#include "ui/mainwindow/JobBuild.h"
#include "ui/mainwindow/MainWindow.h"
#include "document/CutSetting.h"
#include "document/DeviceDefinition.h"
#include "document/GalvoRotaryConfig.h"
#include "document/shapes/PathShape.h"
#include "laser/galvo/GalvoSequence.h"
#include "planning/CutBuilder.h"
#include "ui/rotary/RotaryRunner_Galvo.h"
#include "ui/rotary/RotarySetupDialog_Galvo.h"
#include "ui/rotary/Ui_RotaryRunner_Galvo.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QTimerEvent>

#include <functional>
#include <memory>

using testsupport::InstalledMessageBoxes;
using testsupport::RecordingGalvoDriver;
using testsupport::ScriptedMessageBoxes;

namespace {

// 50 mm diameter: 157.08 mm a turn.
const float kCircumference = RotarySlicePlanner::circumferenceOf(50.0f);
constexpr float kHalf = 55.0f; // the 110 mm device's half width

// Time stands still until a test assigns now, so the elapsed texts can be compared exactly however
// long the test really takes.
class HandClock : public MillisecondClock
{
public:
    int64_t now = 0;
    int64_t nowMs() const override { return now; }
};

// The recording driver whose busy and paused answers a test holds by hand (each poll logged).
class HeldDriver : public RecordingGalvoDriver
{
public:
    using RecordingGalvoDriver::RecordingGalvoDriver;
    // False by default, so a run that is not held passes its waits for the board without help. A
    // test that sets it true must clear it again, because nothing in this class does.
    bool busy = false;
    bool pausedNow = false;
    bool busyAfterList = false; // every slice list leaves the board busy
    bool IsBusy() override
    {
        // The base call is made for its log entry only and its answer is dropped. Scripting an
        // IsBusy answer therefore has no effect on what the runner sees; set the busy field
        // instead. IsPaused works the same way with pausedNow.
        RecordingGalvoDriver::IsBusy();
        return busy;
    }
    bool IsPaused() override
    {
        RecordingGalvoDriver::IsPaused();
        return pausedNow;
    }
    bool BuildGalvoJob(CutBuilder *plan, JobSetup *setup, QByteArray &job, QRectF &bounds, QPointF centre) override
    {
        const bool built = RecordingGalvoDriver::BuildGalvoJob(plan, setup, job, bounds, centre);
        // The closing list is built with rotary off and so does not set busy; only the slices'
        // lists can hold the run. The flag goes up whether or not the base call accepted the list.
        if (busyAfterList && setup && setup->rotaryEnabled)
            busy = true;
        return built;
    }
};

// The runner with the main window's rebuild and staleness answers scripted.
class Runner : public RotaryRunner_Galvo
{
public:
    // The two counters record that the question was put at all, which the answers alone would not
    // show. A test can then tell a run that never asked about staleness from one that asked and
    // was told no.
    int rebuilds = 0;
    int staleAsks = 0;
    bool stale = false;
    using RotaryRunner_Galvo::timerEvent;

protected:
    bool rebuildPlan() override
    {
        // The plan is left untouched, so a run after a scripted rebuild works on the same
        // rectangles as the one before it.
        ++rebuilds;
        return true;
    }
    bool planGoesStale() override
    {
        ++staleAsks;
        return stale;
    }
};

// The tests do not wait for the run's timer. They press the runner's slots directly, advance the
// run by calling runStep themselves, and then compare the driver's log with the calls expected.
// The driver, clock and message boxes are all held by the fixture, so each wait, refusal or
// warning happens at a chosen tick.
class RotaryRunnerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // This flag is global, so a run left unfinished by a failed test could otherwise carry
        // over into the next one.
        galvoRunnerOpen = false;
        device.Width = 2.0f * kHalf;
        device.Height = 2.0f * kHalf;
        appGlobals.protocol = &driver;
        // One turn of 157.08 mm takes 5000 steps, which makes 31.83 steps per millimetre and
        // 0.0314 mm per step. The step numbers in the tests follow from this.
        config.stepsPerUnit = 5000.0f;
        config.minSpeed = 500;
        config.maxSpeed = 3000;
        config.accelTimeMs = 100;
        config.returnSpeed = 2000;
        // Deliberately different from the workspace's half width of 55 mm: if the two centres were
        // mixed up in the placement of a slice, the results would be 5 mm off.
        config.outputCenter = 50.0f;
    }
    void TearDown() override { appGlobals.protocol = nullptr; }

    // A rectangle x0..x1 (y 10..20) in the plan's output.
    void addRect(float x0, float x1)
    {
        // release() gives up ownership, so plan.output holds bare pointers. Tests that refill the
        // plan call qDeleteAll before clear(), since clear() alone would leak the shapes.
        plan.output.append(fixtures::rect(x0, 10.0f, x1 - x0, 10.0f).release());
    }
    std::unique_ptr<Runner> open()
    {
        // The configuration has to reach the driver before show(), because the first show loads
        // the form from it. Changing config after open() does not alter a runner that is already
        // up.
        driver.SetGalvoRotaryConfig(config);
        auto r = std::make_unique<Runner>();
        r->protocol = &driver;
        r->device = &device;
        r->plan = &plan;
        r->setClock(&clock);
        r->show();
        // Clearing the log last keeps the calls made while opening out of the counts. Scripted
        // answers survive this, which is why several tests script the driver before they call
        // open().
        driver.clearLog();
        return r;
    }
    // Ticks until the run has finished; false when it did not within the ticks.
    static bool finishRun(Runner &r, int ticks = 10000)
    {
        // runTimer is nonzero while a run is in progress and 0 once it has ended. The tick limit
        // turns a run that hangs into a failed assertion instead of a test that never returns.
        for (int i = 0; i < ticks && r.runTimer; ++i)
            r.runStep();
        return r.runTimer == 0;
    }
    // Ticks until the run has handed over `lists` slice lists.
    void runToList(Runner &r, int lists)
    {
        // The count runs from the last clearLog(), not from this call, so lists already handed
        // over are included. The loop also ends if the run itself ends early, and the assertion
        // below then reports the shortfall. A failed ASSERT leaves only this helper; the calling
        // test goes on.
        for (int i = 0; i < 10000 && r.runTimer && driver.count("BuildGalvoJob") < lists; ++i)
            r.runStep();
        ASSERT_EQ(driver.count("BuildGalvoJob"), lists);
    }
    QString move(int steps, int speed = 3000) const
    {
        // The 500 and 100 are the minimum speed and acceleration time from SetUp, and the default
        // speed is its maximum speed. The way back passes 2000, the return speed. The last
        // argument is 0 for a plain move and 1 when the present position is declared to be zero.
        return QStringLiteral("MoveExternalAxis(0, 500, %1, 100, %2, 0)").arg(speed).arg(steps);
    }

    // Members are constructed in the order they are declared: the driver takes the device's
    // address and the installer takes the boxes, so each must come after what it refers to.
    DeviceDefinition device;
    HeldDriver driver{&device};
    GalvoRotaryConfig config;
    CutBuilder plan;
    HandClock clock;
    ScriptedMessageBoxes boxes;
    InstalledMessageBoxes installed{boxes};
};

// Three bands of 45..59.9 mm at a 5 mm split and 0.1 overlap: centres -7.475, -2.475 and
// 2.525 mm from the workspace centre, 5000 steps over 157.08 mm: steps -237, -78 and 80.
constexpr int kThreeSteps[] = {-237, -78, 80};

} // namespace

TEST_F(RotaryRunnerTest, ThreeSlicesTurnWaitAndMarkEachThenCloseAndTurnBackAtTheReturnSpeed)
{
    // The three centres come to -237.94, -78.78 and 80.37 steps. Fractions are cut off towards
    // zero, giving -237, -78 and 80; rounding to the nearest step would give -238 and -79 and fail
    // here.
    addRect(45.0f, 59.9f);
    auto r = open();
    r->on_pbStart_clicked();
    EXPECT_FALSE(r->form()->pbStart->isEnabled());
    EXPECT_FALSE(r->form()->buttonBox->button(QDialogButtonBox::Close)->isEnabled());
    ASSERT_TRUE(finishRun(*r));

    // The last argument of BuildGalvoJob is 1 while another slice follows and 0 for the last one.
    // The closing list has all three flags at 0 and is sent before the axis turns back.
    // FinishSequence comes only after the wait for that last turn.
    const QStringList expected = {
        move(-237), "IsExternalAxisMoving()", "BuildGalvoJob(1, 1, 1)",
        move(-78),  "IsExternalAxisMoving()", "BuildGalvoJob(1, 1, 1)",
        move(80),   "IsExternalAxisMoving()", "BuildGalvoJob(1, 1, 0)",
        "BuildGalvoJob(0, 0, 0)", move(0, 2000), "IsExternalAxisMoving()", "FinishSequence()",
    };
    EXPECT_EQ(driver.logText(true, {"MoveExternalAxis", "IsExternalAxisMoving", "BuildGalvoJob", "FinishSequence"}),
              expected);

    // Each slice's step position (design x = steps x mm per step + the half workspace) is
    // marked at the output centre: field x = design x - centre + the field's half.
    ASSERT_EQ(driver.lists.size(), 4);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        // The mark must follow the whole step the axis really stands on, not the planned centre.
        // For the first slice, -237 steps are -7.446 mm, so stepX is 47.554. The list's centre
        // must then be 52.554, as 47.554 - 52.554 + 55 gives the output centre of 50.
        const double stepX = kThreeSteps[i] * double(kCircumference) / 5000.0 + kHalf;
        EXPECT_NEAR(stepX - driver.lists[i].centre.x() + kHalf, 50.0, 1e-3);
        // The direction across the rotation is not shifted; it stays on the middle of the
        // workspace.
        EXPECT_DOUBLE_EQ(driver.lists[i].centre.y(), kHalf);
        // Every mark of the slice lies in its band around the step position.
        EXPECT_GE(driver.lists[i].bounds.left(), stepX - 2.6 - 0.04);
        // The extra 0.04 covers the fraction lost when a centre is cut to a whole step, which is
        // less than one step of 0.0314 mm.
        EXPECT_LE(driver.lists[i].bounds.right(), stepX + 2.6 + 0.04);
    }
    // The closing list belongs to no slice, so it uses the plain workspace centre without a step
    // position or output centre.
    EXPECT_EQ(driver.lists[3].centre, QPointF(kHalf, kHalf));

    EXPECT_TRUE(r->form()->pbStart->isEnabled());
    EXPECT_TRUE(r->form()->buttonBox->button(QDialogButtonBox::Close)->isEnabled());
    EXPECT_FALSE(galvoRunnerOpen.load());
    EXPECT_EQ(r->form()->lblStatus->text(), "");
    EXPECT_EQ(r->form()->lblPosition->text(), "Pos: 0.000mm");
}

// The wrapped axis only decides which coordinate is sliced; the board's external axis is number 0
// in both cases. Reversal changes the sign of the steps sent.
TEST_F(RotaryRunnerTest, AYWrappedRunCentresAlongYAndAReversedOneNegatesTheSteps)
{
    struct Case
    {
        int axis;
        bool reverse;
        QStringList moves;
    };
    const Case cases[] = {
        {1, false, {move(-237), move(-78), move(80)}},
        {0, true, {move(237), move(78), move(-80)}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.axis * 10 + int(c.reverse));
        config.axis = c.axis;
        config.reverseDirection = c.reverse;
        // Without the way back, the logged moves are exactly the slices' own. The closing list is
        // still sent, so four lists are expected.
        config.doReturn = false;
        qDeleteAll(plan.output);
        plan.output.clear();
        if (c.axis == 0)
            addRect(45.0f, 59.9f);
        else
            plan.output.append(fixtures::rect(10.0f, 45.0f, 10.0f, 14.9f).release());
        auto r = open();
        r->on_pbStart_clicked();
        ASSERT_TRUE(finishRun(*r));
        EXPECT_EQ(driver.logText(false, {"MoveExternalAxis"}), c.moves);
        ASSERT_EQ(driver.lists.size(), 4);
        if (c.axis == 1) {
            EXPECT_DOUBLE_EQ(driver.lists[0].centre.x(), kHalf);
            // The same relation as for a run wrapped along X, with y in place of x: step position
            // minus centre plus half the field gives the output centre.
            EXPECT_NEAR(-237 * double(kCircumference) / 5000.0 + kHalf - driver.lists[0].centre.y() + kHalf, 50.0,
                        1e-3);
        }
    }
}

TEST_F(RotaryRunnerTest, StopWhileBusyOrPausedEndsWithoutTheWayBackAndRetriesRefusals)
{
    struct Case
    {
        const char *name;
        bool pauseFirst;
        // One answer is used up per Stop call. A leading false makes the runner ask again on a
        // later tick, which is why those cases expect two calls.
        std::initializer_list<bool> stopAnswers;
        int stops;
    };
    const Case cases[] = {
        {"busy", false, {true}, 1},
        {"busy, the first stop refused", false, {false, true}, 2},
        {"paused", true, {true}, 1},
        {"paused, the stop refused", true, {false, true}, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        qDeleteAll(plan.output);
        plan.output.clear();
        addRect(45.0f, 59.9f);
        // The previous case leaves the board busy, and any answers it did not use would be taken
        // by this one, so both are reset here.
        driver.busy = false;
        driver.busyAfterList = true;
        driver.scripts.clear();
        auto r = open();
        // The plan would be found stale if the runner asked. Zero asks and a valid plan at the end
        // therefore show that a stopped run skips the question.
        r->stale = true;
        r->on_pbStart_clicked();
        runToList(*r, 1);
        driver.script("Stop", c.stopAnswers);
        if (c.pauseFirst) {
            // The click only records the wish to pause; the driver is asked on the next tick, so
            // paused is checked after runStep.
            r->on_pbPause_clicked();
            r->runStep();
            ASSERT_TRUE(r->paused);
            EXPECT_EQ(r->form()->pbPause->text(), "Resume");
        }
        r->on_pbStop_clicked();
        for (int i = 0; i < 5; ++i)
            r->runStep();
        // busy is still true here, since nothing has cleared it. Reaching the end within these few
        // ticks shows that a stopped run does not wait for the board to report idle.
        ASSERT_TRUE(finishRun(*r, 5));
        EXPECT_EQ(driver.count("Stop"), c.stops);
        EXPECT_EQ(driver.logText(false, {"MoveExternalAxis", "BuildGalvoJob"}),
                  QStringList({move(-237), "BuildGalvoJob(1, 1, 1)"}));
        EXPECT_EQ(driver.count("FinishSequence"), 1);
        EXPECT_FALSE(galvoRunnerOpen.load());
        EXPECT_EQ(r->form()->pbPause->text(), "Pause");
        // A stopped run leaves the plan as it was.
        EXPECT_EQ(r->staleAsks, 0);
        EXPECT_TRUE(r->planValid);
    }
}

TEST_F(RotaryRunnerTest, RefusedMovesAndPausesAreTriedAgainAndThePauseKeepsTheClock)
{
    addRect(45.0f, 59.9f);
    driver.busyAfterList = true;
    // Each refused move is sent again with the same target, so three equal entries are logged
    // before the first list goes out.
    driver.script("MoveExternalAxis", {false, false, true});
    driver.script("Pause", {false, true});
    auto r = open();
    r->on_pbStart_clicked();
    runToList(*r, 1);
    EXPECT_EQ(driver.moveSteps(), QList<int>({-237, -237, -237}));

    clock.now = 3000;
    r->on_pbPause_clicked();
    r->runStep();
    // The first Pause call was refused, so the runner does not yet count as paused. The request
    // stays pending and succeeds on the next tick.
    EXPECT_FALSE(r->paused);
    r->runStep();
    EXPECT_TRUE(r->paused);
    EXPECT_EQ(driver.count("Pause"), 2);
    EXPECT_EQ(r->form()->lblTime->text(), "Elapsed time: 0:03");
    // Time spent paused is not counted.
    clock.now = 60000;
    // The board has to be idle again for the run to move past the list it is held on once it
    // resumes.
    driver.busy = false;
    r->on_pbPause_clicked();
    EXPECT_FALSE(r->paused);
    // Counted time is 3000 ms before the pause plus 2500 ms since the resume at 60000. The 5500 ms
    // are shown as 0:05, with the half second cut off and the 57 seconds of pause left out.
    clock.now = 62500;
    r->runStep();
    EXPECT_EQ(r->form()->lblTime->text(), "Elapsed time: 0:05");
    driver.busyAfterList = false;
    ASSERT_TRUE(finishRun(*r));
    EXPECT_EQ(driver.count("BuildGalvoJob"), 4);
}

TEST_F(RotaryRunnerTest, ElapsedTimeShowsMinutesThenHours)
{
    addRect(45.0f, 59.9f);
    // The held list keeps the run alive, and each tick then refreshes the time label from the
    // clock.
    driver.busyAfterList = true;
    auto r = open();
    r->on_pbStart_clicked();
    runToList(*r, 1);
    clock.now = 65000;
    r->runStep();
    EXPECT_EQ(r->form()->lblTime->text(), "Elapsed time: 1:05");
    // 3725 seconds are 1 hour, 2 minutes and 5 seconds. Minutes get a leading zero only when hours
    // stand before them.
    clock.now = 3725000;
    r->runStep();
    EXPECT_EQ(r->form()->lblTime->text(), "Elapsed time: 1:02:05");
}

TEST_F(RotaryRunnerTest, TheDoorBlocksStartAndResume)
{
    addRect(45.0f, 59.9f);
    auto r = open();
    driver.script("IsDoorOpen", {true});
    r->on_pbStart_clicked();
    // The refusal happens inside the click: no timer is left running for it, the state stays Idle
    // and Start can be pressed again once the door is shut.
    EXPECT_EQ(r->state, RotaryRunner_Galvo::Idle);
    EXPECT_TRUE(r->form()->pbStart->isEnabled());
    EXPECT_EQ(driver.count("MoveExternalAxis"), 0);
    ASSERT_EQ(boxes.shown.size(), 1);
    EXPECT_EQ(boxes.shown[0].title, "Cannot start with door open");
    EXPECT_EQ(boxes.shown[0].text, "Please close door / check the door switch and try again");

    driver.script("IsDoorOpen", {false});
    driver.busyAfterList = true;
    r->on_pbStart_clicked();
    runToList(*r, 1);
    r->on_pbPause_clicked();
    r->runStep();
    ASSERT_TRUE(r->paused);
    driver.script("IsDoorOpen", {true});
    // Even with the board reporting itself paused, the open door keeps Resume from being called.
    // The run stays paused and can be resumed by a later click.
    driver.pausedNow = true;
    r->on_pbPause_clicked();
    EXPECT_TRUE(r->paused);
    EXPECT_EQ(driver.count("Resume"), 0);
    EXPECT_EQ(boxes.shown.size(), 2);
    driver.script("IsDoorOpen", {false});
    driver.pausedNow = false;
    r->on_pbPause_clicked();
    EXPECT_FALSE(r->paused);
}

TEST_F(RotaryRunnerTest, ASliceWithoutShapesIsTurnedToButNotMarked)
{
    addRect(45.0f, 59.9f);
    auto r = open();
    r->on_pbStart_clicked();
    // The slices are planned inside the Start click, before the first tick, so one can be emptied
    // here while the run has yet to reach it.
    RotarySlice &middle = r->planner.slices[1];
    // The clipped shapes are deleted before their list is cleared. The entries of shapes are not
    // deleted here, only dropped from the list.
    qDeleteAll(middle.clippedShapes);
    middle.clippedShapes.clear();
    middle.shapes.clear();
    ASSERT_TRUE(finishRun(*r));
    EXPECT_EQ(driver.logText(false, {"MoveExternalAxis", "BuildGalvoJob"}),
              QStringList({move(-237), "BuildGalvoJob(1, 1, 1)", move(-78), move(80), "BuildGalvoJob(1, 1, 0)",
                           "BuildGalvoJob(0, 0, 0)", move(0, 2000)}));
}

TEST_F(RotaryRunnerTest, ANormalEndWithStaleTextPlansAgainAtTheNextStartAndAStopDoesNot)
{
    struct Case
    {
        bool stop;
        bool stale;
        int rebuilds;
    };
    const Case cases[] = {{false, true, 1}, {false, false, 0}, {true, true, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.stop << c.stale);
        qDeleteAll(plan.output);
        plan.output.clear();
        addRect(45.0f, 59.9f);
        auto r = open();
        r->stale = c.stale;
        r->on_pbStart_clicked();
        // The stop comes before the first tick, so even a run that has marked nothing counts as
        // stopped.
        if (c.stop)
            r->on_pbStop_clicked();
        ASSERT_TRUE(finishRun(*r));
        EXPECT_EQ(r->staleAsks, c.stop ? 0 : 1);
        r->on_pbStart_clicked();
        ASSERT_TRUE(finishRun(*r));
        // The second run may find the plan stale as well, but a rebuild waits for the next Start.
        // With no third Start, the count is at most one.
        EXPECT_EQ(r->rebuilds, c.rebuilds);
    }
}

TEST_F(RotaryRunnerTest, RotariesAndPlansThatGiveNothingToMarkMoveNothing)
{
    struct Case
    {
        const char *name;
        float diameter;
        float steps;
        bool paths;
    };
    const Case cases[] = {
        {"diameter 0", 0.0f, 5000.0f, true},
        {"half a step a turn", 50.0f, 0.5f, true},
        {"no path output", 50.0f, 5000.0f, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        qDeleteAll(plan.output);
        plan.output.clear();
        if (c.paths)
            addRect(45.0f, 59.9f);
        config.diameter = c.diameter;
        config.stepsPerUnit = c.steps;
        auto r = open();
        // All three cases are turned away within the click, so runTimer is already 0 without a
        // single tick.
        r->on_pbStart_clicked();
        EXPECT_EQ(r->runTimer, 0);
        EXPECT_EQ(r->form()->lblStatus->text(), "Nothing to mark");
        EXPECT_TRUE(r->form()->pbStart->isEnabled());
        EXPECT_FALSE(galvoRunnerOpen.load());
        r->on_pbJogPos_clicked();
        r->on_pbJogNeg_clicked();
        // With diameter 0 there is no circumference to convert millimetres into steps, so a jog
        // sends nothing. At half a step per turn the jogs are still sent, although 5 mm is then
        // only 0.016 of a step. An empty plan does not concern jogs at all.
        EXPECT_EQ(driver.count("MoveExternalAxis"), c.diameter == 0.0f ? 0 : 2);
        EXPECT_EQ(driver.count("BuildGalvoJob"), 0);
    }
}

TEST_F(RotaryRunnerTest, TheFirstSliceOfARunIsAlwaysTurnedTo)
{
    // Slices at 0 steps (52.5..57.4 mm, centred) and further on (70..74.9 mm).
    struct Case
    {
        const char *name;
        bool stopAfterFirst;
        bool doReturn;
    };
    const Case cases[] = {{"after a stop", true, true}, {"after a run without the way back", false, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        qDeleteAll(plan.output);
        plan.output.clear();
        addRect(52.5f, 57.4f);
        addRect(70.0f, 74.9f);
        config.doReturn = c.doReturn;
        auto r = open();
        r->on_pbStart_clicked();
        ASSERT_EQ(r->planner.slices.front().steps, 0);
        if (c.stopAfterFirst) {
            runToList(*r, 1);
            // Ticks on until the move to the second slice has been sent and the run waits for that
            // turn. Stopping there leaves the axis away from 0.
            for (int i = 0; i < 20 && r->state != RotaryRunner_Galvo::WaitTurn; ++i)
                r->runStep();
            r->on_pbStop_clicked();
        }
        ASSERT_TRUE(finishRun(*r));
        const int lastSteps = driver.moveSteps().constLast();
        // The check that follows only means something if the axis was left elsewhere. If it stood
        // at 0 already, the move to 0 would make no difference to where the slice is marked.
        ASSERT_NE(lastSteps, 0);
        driver.clearLog();
        r->on_pbStart_clicked();
        ASSERT_TRUE(finishRun(*r));
        ASSERT_FALSE(driver.moveSteps().isEmpty());
        // A target of 0 steps is not a reason to skip the first move: the axis may still stand
        // where an earlier run left it, and the first slice would be marked on the wrong side of
        // the workpiece.
        EXPECT_EQ(driver.moveSteps().constFirst(), 0);
        EXPECT_EQ(driver.logText(false, {"MoveExternalAxis", "BuildGalvoJob"}).mid(0, 2),
                  QStringList({move(0), "BuildGalvoJob(1, 1, 1)"}));
    }
}

TEST_F(RotaryRunnerTest, ASliceListTheDriverRefusesEndsTheRun)
{
    addRect(45.0f, 59.9f);
    // The first list is accepted and the second refused. Unlike a refused move, a refused list is
    // not tried again: no closing list and no way back follow, only FinishSequence, and the plan
    // is not asked about staleness.
    driver.script("BuildGalvoJob", {true, false});
    auto r = open();
    r->stale = true;
    r->on_pbStart_clicked();
    ASSERT_TRUE(finishRun(*r));
    EXPECT_EQ(driver.logText(false, {"MoveExternalAxis", "BuildGalvoJob", "FinishSequence"}),
              QStringList({move(-237), "BuildGalvoJob(1, 1, 1)", move(-78), "BuildGalvoJob(1, 1, 1)",
                           "FinishSequence()"}));
    EXPECT_FALSE(galvoRunnerOpen.load());
    EXPECT_TRUE(r->form()->pbStart->isEnabled());
    EXPECT_EQ(r->staleAsks, 0);
}

TEST_F(RotaryRunnerTest, TheMaximumShapeSizeShownIsTheOneUsed)
{
    // A 10 mm shape: whole under the loaded 20 mm, two sub-slices under an edited 5 mm.
    struct Case
    {
        double shown;
        int lists;
    };
    const Case cases[] = {{20.0, 1}, {5.0, 2}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.shown);
        qDeleteAll(plan.output);
        plan.output.clear();
        addRect(45.0f, 55.0f);
        config.splitByShape = true;
        config.maxShapeSize = 20.0f;
        auto r = open();
        ASSERT_TRUE(r->form()->sbMaxShapeSize->isEnabled());
        // The box is edited after the settings were loaded, so the stored 20 mm and the shown
        // value differ in the second case. Start has to take the form's value.
        r->form()->sbMaxShapeSize->setValue(c.shown);
        r->on_pbStart_clicked();
        ASSERT_TRUE(finishRun(*r));
        // The one list added is the closing list.
        EXPECT_EQ(driver.lists.size(), c.lists + 1);
    }
}

TEST_F(RotaryRunnerTest, JogsAndZeroMoveAxisZeroAndShowThePosition)
{
    config.axis = 1;
    // Neither setting shows in the expected moves: jogs go to axis 0 and keep their sign even when
    // the run's direction is reversed.
    config.reverseDirection = true;
    auto r = open();
    r->on_pbJogPos_clicked(); // 5 mm of 157.08: 159.15 steps
    EXPECT_EQ(r->form()->lblPosition->text(), "Pos: 5.000mm");
    // Jog targets are absolute positions worked out from the millimetres: 10 mm is 318.31 steps,
    // sent as 318, and jogging back to 5 mm gives 159 again. The label shows the requested 5.000
    // mm, not the 4.995 mm that 159 whole steps amount to.
    r->on_pbJogPos_clicked();
    r->on_pbJogNeg_clicked();
    r->on_pbJogZero_clicked();
    EXPECT_EQ(r->form()->lblPosition->text(), "Pos: 0.000mm");
    r->on_pbSetZero_clicked();
    EXPECT_EQ(driver.logText(false, {"MoveExternalAxis"}),
              QStringList({move(159), move(318), move(159), move(0), "MoveExternalAxis(0, 500, 3000, 100, 0, 1)"}));
    EXPECT_EQ(r->form()->lblStatus->text(), "");

    // A board that takes no move: each jog and zeroing says so on the status line.
    driver.script("IsConnected", {false, false, false});
    driver.script("MoveExternalAxis", {false, false, false});
    for (void (RotaryRunner_Galvo::*press)() : {&RotaryRunner_Galvo::on_pbJogPos_clicked,
                                                 &RotaryRunner_Galvo::on_pbJogZero_clicked,
                                                 &RotaryRunner_Galvo::on_pbSetZero_clicked}) {
        // Cleared before each press, so the text of the press before cannot satisfy the check.
        r->form()->lblStatus->clear();
        (r.get()->*press)();
        EXPECT_EQ(r->form()->lblStatus->text(),
                  "The move was not done: no galvo board is connected.\nConnect the board, then try again.");
    }
}

TEST_F(RotaryRunnerTest, TheFirstShowLoadsTheSettingsAndTheHeldPosition)
{
    // A negative output centre stands for "not set": the form shows the middle of the device
    // instead, 110 / 2 = 55 mm.
    config.outputCenter = -1.0f;
    config.diameter = 50.0f;
    // At 100 steps per turn one step is 1.571 mm. The split size of 1 mm below is finer than a
    // single step, which brings up the status text; raising it to 2 mm clears the text again.
    config.stepsPerUnit = 100.0f;
    config.splitSize = 1.0f;
    device.setFloat(QStringLiteral("rotaryJogIncrement"), 2.5f);
    // 50 of 100 steps are half a turn, so the label starts at 157.08 / 2 = 78.540 mm.
    driver.homedPosition[0] = 50;
    {
        // The form's size before the layout has its say.
        RotaryRunner_Galvo unshown;
        EXPECT_EQ(unshown.size(), QSize(392, 428));
    }
    auto r = open();
    Ui_RotaryRunner_Galvo &ui = *r->form();
    EXPECT_EQ(r->windowTitle(), "Rotary Marking");
    EXPECT_DOUBLE_EQ(ui.sbOutputCenter->value(), 55.0);
    EXPECT_DOUBLE_EQ(ui.sbJogDist->value(), 2.5);
    EXPECT_EQ(ui.sbSplitSize->suffix(), "mm");
    EXPECT_EQ(ui.lblStatus->text(), "Smallest possible split size is 1.571 mm");
    EXPECT_EQ(ui.lblPosition->text(), "Pos: 78.540mm");
    EXPECT_TRUE(ui.rbRunByShapes->isChecked());
    EXPECT_FALSE(ui.sbMaxShapeSize->isEnabled());
    ui.sbSplitSize->setValue(2.0);
    EXPECT_EQ(ui.lblStatus->text(), "");

    ui.sbJogDist->setValue(7.5);
    ui.sbSplitSize->setValue(3.0);
    // Closing with Rejected still stores the edits: the jog distance goes to the device and the
    // split size to the driver's rotary configuration.
    r->done(QDialog::Rejected);
    float jog = 0.0f;
    ASSERT_TRUE(device.getFloat(QStringLiteral("rotaryJogIncrement"), jog));
    EXPECT_FLOAT_EQ(jog, 7.5f);
    GalvoRotaryConfig stored;
    ASSERT_TRUE(driver.GetGalvoRotaryConfig(stored));
    EXPECT_FLOAT_EQ(stored.splitSize, 3.0f);
}

TEST_F(RotaryRunnerTest, TheLayerCheckNamesFillsAlongTheRotationAndGroupedFillsOfWholeShapes)
{
    const QString grouped = "Layer L sub 1 is not set to fill shapes individually,\n    but your rotary is set to "
                            "run whole shapes.\n\n";
    const QString horizontal = "Layer L sub 1 is scanning horizontally, along the direction\n   of rotation - it "
                               "would work better to use a scan angle of 90 or 270\n\n";
    const QString vertical = "Layer L sub 1 is scanning vertically, along the direction\n   of rotation - it would "
                             "work better to use a scan angle of 0 or 180\n\n";
    struct Case
    {
        int type;
        int axis;
        float angle;
        bool wholeShapes;
        int scanOpt;
        float split;
        QString report;
    };
    // Fills and images are reported when they scan along the wrapped axis: 0 or 180 degrees for
    // axis 0, 270 for axis 1. The split of 6 mm gives no direction report where 5 mm does, and
    // line layers give none. The grouping report needs whole shapes together with a scan option
    // other than Individual, and it comes first when both apply.
    const Case cases[] = {
        {CutType::Fill, 0, 0.0f, false, ScanOpt::Individual, 5.0f, horizontal},
        {CutType::Image, 0, 180.0f, true, ScanOpt::ByGroup, 5.0f, grouped + horizontal},
        {CutType::Fill, 0, 90.0f, true, ScanOpt::Individual, 5.0f, ""},
        {CutType::Fill, 1, 270.0f, false, ScanOpt::MergeAll, 5.0f, vertical},
        {CutType::Fill, 0, 0.0f, false, ScanOpt::MergeAll, 6.0f, ""},
        {CutType::Line, 0, 0.0f, true, ScanOpt::MergeAll, 5.0f, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << c.axis << c.angle << c.split);
        qDeleteAll(plan.jobSettings);
        plan.jobSettings.clear();
        auto *layer = new CutSetting();
        layer->name = "L";
        layer->sourceSubLayer = 1;
        // mainSubLayer() is written to next, so there has to be a sub-layer for it to refer to.
        if (layer->subLayers.isEmpty())
            layer->subLayers.append(SubLayer());
        layer->mainSubLayer().type = c.type;
        layer->mainSubLayer().angle = c.angle;
        layer->mainSubLayer().scanOpt = c.scanOpt;
        plan.jobSettings.append(layer);
        config.axis = c.axis;
        config.splitByShape = c.wholeShapes;
        config.splitSize = c.split;
        // Must come before open(), whose first show may raise the box that is counted below.
        boxes.shown.clear();
        auto r = open();
        // Asking for the report directly opens no box of its own, so the single box counted below
        // is the one from the first show.
        EXPECT_EQ(r->sanityReport(), c.report);
        // The first show ran the check.
        if (c.report.isEmpty()) {
            EXPECT_TRUE(boxes.shown.isEmpty());
        } else {
            ASSERT_EQ(boxes.shown.size(), 1);
            EXPECT_EQ(boxes.shown[0].title, "Possible issues found");
            EXPECT_EQ(boxes.shown[0].text, c.report);
        }
    }
}

TEST_F(RotaryRunnerTest, TheInputPollQueuesTheFirstTriggeredInputWhoseButtonIsEnabled)
{
    addRect(45.0f, 59.9f);
    auto r = open();
    ASSERT_NE(r->inputTimer, 0);
    driver.script("ExternalStopTriggered", {true, false});
    driver.script("ExternalStartTriggered", {true, false});
    // The tick is made by hand with the input timer's id, so the inputs are polled at a known
    // moment. The button press it causes is queued and takes effect only in processEvents().
    QTimerEvent tick(r->inputTimer);
    r->timerEvent(&tick);
    QCoreApplication::processEvents();
    EXPECT_TRUE(r->stoppedByUser);
    EXPECT_EQ(r->runTimer, 0);
    // Stop is polled before start, and a triggered stop ends the poll. The scripted start answer
    // is therefore still unused for the next tick.
    EXPECT_EQ(driver.count("ExternalStartTriggered"), 0);
    // The next tick asks again; the start input starts a run, which clears the stop.
    r->timerEvent(&tick);
    QCoreApplication::processEvents();
    EXPECT_NE(r->runTimer, 0);
    EXPECT_FALSE(r->stopRequested);
    // During the run the start input is dropped.
    driver.script("ExternalStartTriggered", {true});
    // Start is disabled during a run, so its input has no effect. Four lists at the end, three
    // slices and the closing one, show that no second run was begun.
    r->timerEvent(&tick);
    QCoreApplication::processEvents();
    ASSERT_TRUE(finishRun(*r));
    EXPECT_EQ(driver.count("BuildGalvoJob"), 4);
}

// The main window's Start on a galvo driver with rotary on opens the runner with the built
// plan; its run marks the slices, and a fill that turns per pass makes the next Start build the
// plan again through the window.
TEST_F(RotaryRunnerTest, TheMainWindowsStartRunsTheJobSliceBySlice)
{
    MainWindow window;
    // The fixture puts back only the protocol pointer, so the test has to restore the global
    // device itself before the fixture's own device goes away.
    DeviceDefinition *savedDevice = appGlobals.device;
    device.Width = 110.0f;
    device.Height = 110.0f;
    device.setBool(QStringLiteral("rotaryMode"), true);
    driver.rotaryEnabled = true;
    driver.SetGalvoRotaryConfig(config);
    appGlobals.device = &device;
    appGlobals.protocol = &driver;
    appGlobals.workspace.workspaceSize = {110.0f, 110.0f};
    appGlobals.workspace.machineSize = {110.0f, 110.0f};
    CutSetting *layer = cutSettingAt(0, false);
    auto *rect = new RectShape;
    // Half of 14.9 mm around x = 52.45 gives a rectangle from 45 to 59.9 mm, the same three bands
    // as in the tests above.
    rect->halfWidth = 7.45f;
    rect->halfHeight = 5.0f;
    rect->cutSetting = layer;
    rect->setTransform(Matrix2x3::fromTranslation({52.45f, 50.0f}));
    appGlobals.document->addShape(rect, true);

    int opened = 0;
    QList<int> listsPerRun;
    bool validAfterFirst = true;
    QTimer poll;
    poll.setInterval(10);
    // startJob() does not return while the runner's modal window is open. The timer fires inside
    // that window's event loop, and this handler does the whole test there.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *runner = qobject_cast<RotaryRunner_Galvo *>(QApplication::activeModalWidget());
        if (!runner || !runner->isVisible())
            return;
        // Stopped before anything else, so the handler cannot start again if events are processed
        // during the runs.
        poll.stop();
        ++opened;
        EXPECT_EQ(runner->plan->output.size(), 1);
        for (int run = 0; run < 2; ++run) {
            const int before = driver.lists.size();
            runner->on_pbStart_clicked();
            for (int i = 0; i < 10000 && runner->runTimer; ++i)
                runner->runStep();
            listsPerRun << int(driver.lists.size()) - before;
            if (run == 0) {
                // Read between the two runs: a plain layer without variable text leaves the plan
                // valid. The fill set up next makes the plan invalid at the end of the second run.
                validAfterFirst = runner->planValid;
                // From now on a fill of the job's layer turns per pass.
                layer->subLayers[0].type = CutType::Fill;
                layer->subLayers[0].autoRotate = true;
                layer->subLayers[0].anglePerPass = 10.0f;
            }
        }
        EXPECT_FALSE(runner->planValid);
        // Closing the window is what lets startJob() return.
        runner->reject();
    });
    poll.start();
    driver.clearLog();
    window.startJob(JobKind::Start, nullptr);
    poll.stop();
    EXPECT_EQ(opened, 1);
    EXPECT_TRUE(validAfterFirst);
    // Three slices and the closing list each time; the second plan was built again.
    EXPECT_EQ(listsPerRun, QList<int>({4, 4}));
    EXPECT_EQ(driver.count("GenerateCuts"), 0);
    EXPECT_TRUE(boxes.shown.isEmpty());
    // The layer comes from the shared layer lists, so the turning fill is replaced by a default
    // sub-layer before other tests use it.
    layer->subLayers[0] = SubLayer();
    appGlobals.protocol = nullptr;
    appGlobals.device = savedDevice;
}

TEST_F(RotaryRunnerTest, SetupStoresOpensTheGalvoSetupWithoutItsEnableAndLoadsAgain)
{
    auto r = open();
    r->form()->sbSplitSize->setValue(7.0);
    // 5000 steps are one full turn, shown as 157.080 mm. The label can reach that value only if
    // the position is read again after the set-up closes, and this happens although the set-up is
    // rejected.
    driver.homedPosition[0] = 5000; // the board's position read after the set-up: one turn
    bool came = false;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *setup = qobject_cast<RotarySetupDialog_Galvo *>(QApplication::activeModalWidget());
        if (!setup || !setup->isVisible())
            return;
        poll.stop();
        came = true;
        EXPECT_TRUE(setup->hideEnable);
        EXPECT_EQ(setup->protocol, &driver);
        // The set-up reads what the runner stored before it opened.
        GalvoRotaryConfig stored;
        EXPECT_TRUE(driver.GetGalvoRotaryConfig(stored));
        EXPECT_FLOAT_EQ(stored.splitSize, 7.0f);
        setup->reject();
    });
    poll.start();
    r->on_pbSetup_clicked();
    poll.stop();
    EXPECT_TRUE(came);
    EXPECT_EQ(r->form()->lblPosition->text(), "Pos: 157.080mm");
}

TEST_F(RotaryRunnerTest, TheWindowDoesNotCloseWhileARunIsInProgress)
{
    addRect(45.0f, 59.9f);
    driver.busyAfterList = true;
    auto r = open();
    r->on_pbStart_clicked();
    runToList(*r, 1);
    // The request is ignored while the run is held, so the window stays visible; the same call
    // closes it once the run has ended.
    r->reject();
    EXPECT_TRUE(r->isVisible());
    driver.busy = false;
    // Both flags have to go: clearing busy releases the list being waited for, and clearing
    // busyAfterList keeps the following lists from holding the run again.
    driver.busyAfterList = false;
    ASSERT_TRUE(finishRun(*r));
    r->reject();
    EXPECT_FALSE(r->isVisible());
}

// After a run the window tells whether the document has variable text, and advances it only
// when it advances on its own; the next Start then builds the plan again.
TEST_F(RotaryRunnerTest, TheWindowAdvancesVariableTextAfterARunAndAsksForANewPlan)
{
    MainWindow window;
    // The variable text settings are global, so they are saved here and put back after the last
    // case.
    const VariableText saved = variableText;
    variableText.start = 0;
    variableText.end = 100;
    variableText.increment = 1;
    variableText.current = 5;
    struct Case
    {
        bool variable;
        bool autoAdvance;
        bool answer;
        int current;
    };
    // The answer tells whether the document has variable text, not whether it was advanced, so the
    // second case is true with the number still at 5. The order matters: current is set once
    // before the loop, and only the last case moves it, from 5 to 6.
    const Case cases[] = {{false, true, false, 5}, {true, false, true, 5}, {true, true, true, 6}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.variable << c.autoAdvance);
        auto *text = new TextShape;
        text->evalMode = c.variable ? TextShape::EvalSerial : TextShape::EvalNormal;
        text->cutSetting = cutSettingAt(0, false);
        appGlobals.document->addShape(text, true);
        variableText.autoAdvance = c.autoAdvance;
        EXPECT_EQ(window.advanceVariableText(), c.answer);
        EXPECT_EQ(variableText.current, c.current);
        // The document gives the shape back without deleting it, so the test deletes it, and the
        // next case starts without this text.
        appGlobals.document->removeShape(text, true);
        delete text;
    }
    variableText = saved;
}

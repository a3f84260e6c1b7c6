// The repeat marking window over the recording galvo driver: the first show, the run series
// (targets, the way back, the settle pause, pause, stop and refusals), the counter, jogs and
// zeroing, the board's inputs and the door; and, with the real main window, that a run the
// main window does not hand to the driver ends the series.
#include "support/RecordingGalvoDriver.h"
#include "support/ScriptedMessageBoxes.h"

#include "core/AppGlobals.h"
#include "core/MillisecondClock.h"
#include "core/geometry/Matrix2x3.h"
#include "document/CutLayerLists.h"
#include "document/DeviceDefinition.h"
#include "document/LaserDocument.h"
#include "document/shapes/RectShape.h"
#include "laser/galvo/GalvoSequence.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/rotary/RepeatMarking_Galvo.h"
#include "ui/rotary/Ui_RepeatMarking_Galvo.h"

#include <gtest/gtest.h>

#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include <memory>

using testsupport::InstalledMessageBoxes;
using testsupport::RecordingGalvoDriver;
using testsupport::ScriptedMessageBoxes;

namespace {

// A clock that moves only when told to.
class HandClock : public MillisecondClock
{
public:
    int64_t now = 0;
    int64_t nowMs() const override { return now; }
};

// The window with the main window's Start and live frame recorded and scripted.
class RepeatWindow : public RepeatMarking_Galvo
{
public:
    QList<int> runsAt;      // the motor's step position at each run's start
    QList<bool> runFlags;   // the series flag at each run's start
    QList<bool> takeRuns;   // answers of the runs in turn; the last stays; empty: taken
    std::function<void()> onRun;
    bool frameAsksStart = false;
    int frames = 0;

    using RepeatMarking_Galvo::timerEvent;

protected:
    bool startRun() override
    {
        runsAt << currentSteps;
        runFlags << galvoRunnerOpen.load();
        if (onRun)
            onRun();
        if (takeRuns.isEmpty())
            return true;
        return takeRuns.size() > 1 ? takeRuns.takeFirst() : takeRuns.constFirst();
    }
    bool runLiveFrame() override
    {
        ++frames;
        return frameAsksStart;
    }
};

class RepeatMarkingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RepeatMarking_Galvo::repeatMarkMotor = 0;
        galvoRunnerOpen = false;
        appGlobals.protocol = &driver;
    }
    void TearDown() override
    {
        appGlobals.protocol = nullptr;
        RepeatMarking_Galvo::repeatMarkMotor = 0;
    }
    void axis(int motor, float steps, bool rotary, bool reverse = false)
    {
        const QString p = QStringLiteral("external%1_").arg(motor);
        device.setFloat(p + "Steps", steps);
        device.setBool(p + "IsRotary", rotary);
        device.setBool(p + "Reverse", reverse);
    }
    std::unique_ptr<RepeatWindow> open()
    {
        auto w = std::make_unique<RepeatWindow>();
        w->protocol = &driver;
        w->device = &device;
        w->setClock(&clock);
        w->show();
        return w;
    }
    // Ticks of the run timer until the series is over (the clock passes every settle pause).
    void runSeries(RepeatWindow &w, double increment, int count, int pauseMs = 0)
    {
        w.form()->sbIncrement->setValue(increment);
        w.form()->sbRepCount->setValue(count);
        w.form()->sbPauseAfterMove->setValue(pauseMs);
        w.on_pbStart_clicked();
        finishSeries(w);
    }
    // 10 ms pass on the hand clock per tick unless `still`.
    void finishSeries(RepeatWindow &w, bool still = false)
    {
        for (int tick = 0; tick < 10000 && w.runTimer; ++tick) {
            w.runStep();
            if (!still)
                clock.now += 10;
        }
        ASSERT_EQ(w.runTimer, 0) << "the series did not end";
    }
    QStringList moves() const { return driver.logText(false, {"MoveExternalAxis"}); }

    DeviceDefinition device;
    RecordingGalvoDriver driver{&device};
    HandClock clock;
};

} // namespace

TEST_F(RepeatMarkingTest, FirstShowReadsTheFiveKeysOverTheDefaultsAndTheKeptPosition)
{
    {
        auto w = open();
        Ui_RepeatMarking_Galvo &ui = *w->form();
        EXPECT_EQ(w->size(), QSize(507, 334));
        EXPECT_EQ(ui.sbRepCount->value(), 4);
        EXPECT_EQ(ui.sbIncrement->value(), 90.0);
        EXPECT_EQ(ui.sbPauseAfterMove->value(), 50);
        EXPECT_NE(w->inputTimer, 0);
        w->hide();
        const int timer = w->inputTimer;
        w->show();
        EXPECT_EQ(w->inputTimer, timer);
        EXPECT_EQ(driver.count("ReadExternalAxisPosition"), 1);
    }
    device.setInt(QStringLiteral("RepeatMark_Motor"), 1);
    device.setInt(QStringLiteral("RepeatMark_Count"), 6);
    device.setFloat(QStringLiteral("RepeatMark_Increment"), 12.5f);
    device.setInt(QStringLiteral("RepeatMark_Delay"), 200);
    device.setBool(QStringLiteral("RepeatMark_Return"), false);
    axis(1, 100.0f, false);
    // The board answers false and still reports the position it keeps.
    driver.homedPosition[1] = 1250;
    auto w = open();
    Ui_RepeatMarking_Galvo &ui = *w->form();
    EXPECT_EQ(RepeatMarking_Galvo::repeatMarkMotor, 1);
    EXPECT_EQ(ui.sbRepCount->value(), 6);
    EXPECT_EQ(ui.sbIncrement->value(), 12.5);
    EXPECT_EQ(ui.sbPauseAfterMove->value(), 200);
    EXPECT_FALSE(w->returnFlag);
    EXPECT_EQ(w->startSteps, 1250);
    EXPECT_EQ(ui.lblPosition->text(), "Pos: 12.50mm");
    EXPECT_EQ(ui.sbJogDist->suffix(), "mm");
    EXPECT_FALSE(ui.pbCalc->isEnabled());

    // Closing stores the five keys back, the form's values among them.
    ui.sbRepCount->setValue(9);
    w->reject();
    int32_t count = 0;
    EXPECT_TRUE(device.getInt(QStringLiteral("RepeatMark_Count"), count));
    EXPECT_EQ(count, 9);
    bool kept = true;
    EXPECT_TRUE(device.getBool(QStringLiteral("RepeatMark_Return"), kept));
    EXPECT_FALSE(kept);
}

TEST_F(RepeatMarkingTest, ShowPositionIsDegreesOrMillimetres)
{
    auto w = open();
    w->showPosition(0.25f);
    EXPECT_EQ(w->form()->lblPosition->text(), "Pos: 90.0deg");
    w->config.isRotary = false;
    w->showPosition(12.5f);
    EXPECT_EQ(w->form()->lblPosition->text(), "Pos: 12.50mm");
}

// Each run's motor position, the relative moves and the way back, from a start of 100 steps.
TEST_F(RepeatMarkingTest, SeriesMovesBeforeEachRunAndTakesTheWayBack)
{
    struct Row
    {
        const char *name;
        float steps;
        bool rotary;
        bool reverse;
        double increment;
        int count;
        QList<int> runsAt;
        QList<int> moves; // the last one is the way back
    };
    const Row rows[] = {
        {"5000 per turn, 90 deg", 5000.0f, true, false, 90.0, 4, {100, 1350, 2600, 3850}, {1250, 1250, 1250, 1250}},
        {"3600 per turn", 3600.0f, true, false, 90.0, 4, {100, 1000, 1900, 2800}, {900, 900, 900, 900}},
        {"100 per mm, 12.5 mm", 100.0f, false, false, 12.5, 3, {100, 1350, 2600}, {1250, 1250, -2500}},
        {"reversed", 5000.0f, true, true, 90.0, 4, {100, -1150, -2400, -3650}, {-1250, -1250, -1250, -1250}},
        {"half a turn back, against its sign", 5000.0f, true, false, 90.0, 3, {100, 1350, 2600}, {1250, 1250, 2500}},
        {"rounded half away", 3.0f, true, false, 60.0, 2, {100, 101}, {1, -1}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        axis(0, row.steps, row.rotary, row.reverse);
        driver.homedPosition[0] = 100;
        driver.clearLog();
        auto w = open();
        runSeries(*w, row.increment, row.count);
        EXPECT_EQ(w->runsAt, row.runsAt);
        EXPECT_EQ(driver.moveSteps(), row.moves);
        // Runs at the top speed, the way back at the return speed.
        EXPECT_EQ(moves().constLast(),
                  QStringLiteral("MoveExternalAxis(0, 500, 3000, 100, %1, 1)").arg(row.moves.constLast()));
        EXPECT_EQ(w->form()->sbCompleted->value(), row.count);
        EXPECT_EQ(w->startSteps, 100);
        EXPECT_TRUE(w->form()->pbStart->isEnabled());
        EXPECT_TRUE(w->form()->buttonBox->button(QDialogButtonBox::Close)->isEnabled());
        EXPECT_TRUE(w->form()->lblStatus->text().isEmpty());
        // The flag holds the drivers' end-of-sequence outputs back on every job but the last.
        QList<bool> flags(row.count, true);
        flags.last() = false;
        EXPECT_EQ(w->runFlags, flags);
        EXPECT_FALSE(galvoRunnerOpen);
    }
}

TEST_F(RepeatMarkingTest, NoIncrementRunsWithoutAMoveOrASettle)
{
    auto w = open();
    w->form()->sbPauseAfterMove->setValue(5000);
    w->form()->sbIncrement->setValue(0.0);
    w->form()->sbRepCount->setValue(2);
    w->on_pbStart_clicked();
    finishSeries(*w, true); // the hand clock never moves: a settle would never end
    EXPECT_EQ(w->runsAt, QList<int>({0, 0}));
    EXPECT_EQ(driver.moveSteps(), QList<int>({0})); // only the way back, of no steps
    EXPECT_EQ(driver.count("IsExternalAxisMoving"), 1);
}

TEST_F(RepeatMarkingTest, SettleWaitsStrictlyLongerThanThePauseAndAStopThereEndsTheSeries)
{
    auto w = open();
    w->form()->sbPauseAfterMove->setValue(50);
    w->form()->sbRepCount->setValue(2);
    w->on_pbStart_clicked();
    const auto tickUntil = [&](int state) {
        for (int i = 0; i < 20 && w->state != state; ++i)
            w->runStep();
        return w->state == state;
    };
    ASSERT_TRUE(tickUntil(RepeatMarking_Galvo::RunJob)); // run 0 needs no move
    w->runStep();
    ASSERT_TRUE(tickUntil(RepeatMarking_Galvo::Settle));
    clock.now += 50;
    w->runStep();
    EXPECT_EQ(w->state, RepeatMarking_Galvo::Settle);
    clock.now += 1;
    w->runStep();
    EXPECT_EQ(w->state, RepeatMarking_Galvo::RunJob);

    // Next series: a stop during the settle ends it without the run or the way back.
    finishSeries(*w);
    driver.clearLog();
    w->runsAt.clear();
    w->on_pbStart_clicked();
    ASSERT_TRUE(tickUntil(RepeatMarking_Galvo::RunJob));
    w->runStep();
    ASSERT_TRUE(tickUntil(RepeatMarking_Galvo::Settle));
    w->on_pbStop_clicked();
    finishSeries(*w);
    EXPECT_EQ(w->runsAt.size(), 1);
    EXPECT_EQ(driver.moveSteps().size(), 1);
    EXPECT_FALSE(galvoRunnerOpen);
}

TEST_F(RepeatMarkingTest, RefusedMovesPausesAndStopsAreTriedAgain)
{
    auto w = open();
    driver.script("MoveExternalAxis", {false, false, true});
    w->form()->sbRepCount->setValue(2);
    w->form()->sbPauseAfterMove->setValue(0);
    // The job keeps the board busy until it is stopped; a pause and a stop come during it.
    w->onRun = [&] {
        if (w->runsAt.size() == 2) {
            driver.script("IsBusy", {true});
            driver.script("Pause", {false, true});
            driver.script("Stop", {false, true});
        }
    };
    w->on_pbStart_clicked();
    for (int i = 0; i < 200 && w->runsAt.size() < 2; ++i) {
        w->runStep();
        clock.now += 10;
    }
    EXPECT_EQ(driver.count("MoveExternalAxis"), 3); // two refusals, then the move
    w->on_pbPause_clicked();
    w->runStep(); // refused
    EXPECT_FALSE(w->paused);
    w->runStep();
    EXPECT_TRUE(w->paused);
    EXPECT_EQ(w->form()->pbPause->text(), "Resume");
    // Stop while paused: the driver refuses, the request stays and is tried again.
    w->on_pbStop_clicked();
    EXPECT_TRUE(w->stopRequested);
    EXPECT_EQ(w->form()->pbPause->text(), "Pause");
    finishSeries(*w);
    EXPECT_EQ(driver.count("Pause"), 2);
    EXPECT_EQ(driver.count("Stop"), 2);
    EXPECT_EQ(w->form()->sbCompleted->value(), 1);
    EXPECT_EQ(driver.count("MoveExternalAxis"), 3); // no way back after a stop
}

TEST_F(RepeatMarkingTest, PauseWaitsForTheDoorAndResumes)
{
    ScriptedMessageBoxes boxes;
    InstalledMessageBoxes installed(boxes);
    auto w = open();
    w->form()->sbRepCount->setValue(1);
    w->onRun = [&] { driver.script("IsBusy", {true}); };
    w->on_pbStart_clicked();
    for (int i = 0; i < 20 && w->runsAt.isEmpty(); ++i)
        w->runStep();
    w->on_pbPause_clicked();
    w->runStep();
    ASSERT_TRUE(w->paused);
    driver.script("IsDoorOpen", {true});
    w->on_pbPause_clicked();
    EXPECT_TRUE(w->paused);
    ASSERT_EQ(boxes.shown.size(), 1);
    EXPECT_EQ(boxes.shown.first().title, "Cannot start with door open");
    EXPECT_EQ(driver.count("Resume"), 0);
    driver.script("IsDoorOpen", {false});
    driver.script("IsPaused", {true, true, false});
    w->on_pbPause_clicked();
    EXPECT_FALSE(w->paused);
    EXPECT_EQ(driver.count("Resume"), 1);
    EXPECT_EQ(w->form()->pbPause->text(), "Pause");
    driver.script("IsBusy", {false});
    finishSeries(*w);
    EXPECT_EQ(w->form()->sbCompleted->value(), 1);
}

TEST_F(RepeatMarkingTest, StartNeedsAConnectionAndAClosedDoor)
{
    ScriptedMessageBoxes boxes;
    InstalledMessageBoxes installed(boxes);
    auto w = open();
    driver.script("IsConnected", {false});
    w->on_pbStart_clicked();
    EXPECT_EQ(w->state, RepeatMarking_Galvo::Idle);
    // Refused, and told why.
    ASSERT_EQ(boxes.shown.size(), 1);
    EXPECT_EQ(boxes.shown.first(),
              ScriptedMessageBoxes::Shown("warning", "Not done",
                                          "Starting the repeat marking was not done: no galvo board is connected.\n"
                                          "Connect the board, then try again."));
    boxes.shown.clear();
    driver.script("IsConnected", {true});
    driver.script("IsDoorOpen", {true});
    w->on_pbStart_clicked();
    EXPECT_EQ(w->state, RepeatMarking_Galvo::Idle);
    EXPECT_EQ(w->runTimer, 0);
    ASSERT_EQ(boxes.shown.size(), 1);
    EXPECT_EQ(boxes.shown.first(),
              ScriptedMessageBoxes::Shown("critical", "Cannot start with door open",
                                          "Please close door / check the door switch and try again"));
}

TEST_F(RepeatMarkingTest, CompletedCountsAcrossSeriesAndClearStartsItAgain)
{
    auto w = open();
    runSeries(*w, 90.0, 4);
    runSeries(*w, 90.0, 4);
    EXPECT_EQ(w->form()->sbCompleted->value(), 8);
    // The next series turns on from where the last one ended: the way back brought it home.
    EXPECT_EQ(w->runsAt.mid(4), QList<int>({0, 1250, 2500, 3750}));
    w->form()->pbClearCount->click();
    EXPECT_TRUE(w->form()->sbCompleted->text().isEmpty());
    runSeries(*w, 90.0, 2);
    EXPECT_EQ(w->form()->sbCompleted->value(), 2);
}

TEST_F(RepeatMarkingTest, CalculateSplitsATurnOnARotatingAxisOnly)
{
    auto w = open();
    w->form()->sbRepCount->setValue(6);
    w->form()->pbCalc->click();
    EXPECT_EQ(w->form()->sbIncrement->value(), 60.0);
    w->config.isRotary = false;
    w->form()->sbRepCount->setValue(8);
    w->on_pbCalc_clicked();
    EXPECT_EQ(w->form()->sbIncrement->value(), 60.0);
}

// Jogs and zeroing move the motor the runs move, with its steps; reversal is the runs' alone.
TEST_F(RepeatMarkingTest, JogsAndZeroMoveTheChosenMotor)
{
    axis(1, 200.0f, false, true);
    RepeatMarking_Galvo::repeatMarkMotor = 1;
    auto w = open();
    Ui_RepeatMarking_Galvo &ui = *w->form();
    ui.sbJogDist->setValue(2.5);
    ui.pbJogPos->click();
    ui.pbJogPos->click();
    ui.pbJogNeg->click();
    EXPECT_EQ(ui.lblPosition->text(), "Pos: 2.50mm");
    ui.pbJogZero->click();
    EXPECT_EQ(ui.lblPosition->text(), "Pos: 0.00mm");
    EXPECT_EQ(moves(), QStringList({"MoveExternalAxis(1, 500, 3000, 100, 500, 1)",
                                    "MoveExternalAxis(1, 500, 3000, 100, 500, 1)",
                                    "MoveExternalAxis(1, 500, 3000, 100, -500, 1)",
                                    "MoveExternalAxis(1, 500, 3000, 100, -500, 1)"}));
    // A refused jog leaves the position; Set Zero makes the current place the start.
    driver.script("MoveExternalAxis", {false});
    ui.pbJogPos->click();
    EXPECT_EQ(ui.lblPosition->text(), "Pos: 0.00mm");
    EXPECT_TRUE(ui.lblStatus->text().startsWith("The move was not done: ")) << ui.lblStatus->text().toStdString();
    driver.script("MoveExternalAxis", {true});
    w->startSteps = w->currentSteps = 700;
    ui.pbSetZero->click();
    EXPECT_EQ(driver.moveSteps().constLast(), 0);
    EXPECT_EQ(w->startSteps, 0);
    EXPECT_EQ(w->currentSteps, 0);
}

TEST_F(RepeatMarkingTest, InputsQueueTheirButtonsFirstMatchOnly)
{
    auto w = open();
    w->form()->sbRepCount->setValue(1);
    QTimerEvent tick(w->inputTimer);
    // Stop and start in one poll: the stop alone is queued, and it only records a request.
    driver.script("ExternalStopTriggered", {true, false});
    driver.script("ExternalStartTriggered", {true, false});
    w->timerEvent(&tick);
    EXPECT_FALSE(w->stopRequested);
    QCoreApplication::processEvents();
    EXPECT_TRUE(w->stopRequested);
    EXPECT_EQ(w->state, RepeatMarking_Galvo::Idle);
    EXPECT_EQ(driver.count("ExternalStartTriggered"), 0);

    // Start from the input; a second start during the run finds the button disabled.
    driver.script("ExternalStartTriggered", {true});
    w->timerEvent(&tick);
    QCoreApplication::processEvents();
    EXPECT_NE(w->runTimer, 0);
    EXPECT_FALSE(w->stopRequested); // the Start cleared it
    const int starts = driver.count("IsConnected");
    w->timerEvent(&tick);
    QCoreApplication::processEvents();
    EXPECT_EQ(driver.count("IsConnected"), starts);
    driver.script("ExternalStartTriggered", {false});
    finishSeries(*w);
    EXPECT_EQ(w->runsAt.size(), 1);

    // The frame input opens the live frame after the tick; a start asked there runs the series.
    driver.script("ExternalFrameTriggered", {true, false});
    w->frameAsksStart = true;
    w->timerEvent(&tick);
    EXPECT_EQ(w->frames, 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(w->frames, 1);
    EXPECT_NE(w->runTimer, 0);
    finishSeries(*w);
    EXPECT_EQ(w->runsAt.size(), 2);

    // Without a current driver the poll asks nothing.
    appGlobals.protocol = nullptr;
    driver.clearLog();
    w->timerEvent(&tick);
    EXPECT_TRUE(driver.log.isEmpty());
}

// A run the driver never took was never marked: the series ends there, uncounted, without
// another move.
TEST_F(RepeatMarkingTest, ARefusedRunEndsTheSeriesUncounted)
{
    auto w = open();
    w->takeRuns = {true, false};
    runSeries(*w, 90.0, 4);
    EXPECT_EQ(w->runsAt.size(), 2);
    EXPECT_EQ(w->form()->sbCompleted->value(), 1);
    EXPECT_EQ(driver.moveSteps(), QList<int>({1250}));
    EXPECT_FALSE(galvoRunnerOpen);
}

TEST_F(RepeatMarkingTest, TheMainWindowsStartRefusesAJobWithNothingToOutput)
{
    ScriptedMessageBoxes boxes;
    InstalledMessageBoxes installed(boxes);
    MainWindow window;
    appGlobals.protocol = &driver;
    DeviceDefinition *savedDevice = appGlobals.device;
    appGlobals.device = &device;
    RepeatMarking_Galvo dialog;
    dialog.protocol = &driver;
    dialog.device = &device;
    dialog.window = &window;
    dialog.show();
    dialog.form()->sbRepCount->setValue(3);
    dialog.on_pbStart_clicked();
    for (int tick = 0; tick < 1000 && dialog.runTimer; ++tick)
        dialog.runStep();
    EXPECT_EQ(dialog.runTimer, 0);
    EXPECT_EQ(dialog.form()->sbCompleted->value(), 0);
    EXPECT_TRUE(driver.moveSteps().isEmpty());
    EXPECT_EQ(driver.count("GenerateCuts"), 0);
    EXPECT_FALSE(boxes.shown.isEmpty()); // the main window told why
    // The window deletes the current driver when it goes: this one is the test's.
    appGlobals.protocol = nullptr;
    appGlobals.device = savedDevice;
}

// The whole chain through the main window's Start: each run's job reaches the driver with the
// series flag, after its motor move, and the way back comes last.
TEST_F(RepeatMarkingTest, RunsGoThroughTheMainWindowsStartInOrder)
{
    ScriptedMessageBoxes boxes;
    InstalledMessageBoxes installed(boxes);
    MainWindow window;
    DeviceDefinition *savedDevice = appGlobals.device;
    device.Width = 100.0f;
    device.Height = 100.0f;
    appGlobals.device = &device;
    appGlobals.protocol = &driver;
    appGlobals.workspace.workspaceSize = {100.0f, 100.0f};
    appGlobals.workspace.machineSize = {100.0f, 100.0f};
    auto *rect = new RectShape;
    rect->halfWidth = 10.0f;
    rect->halfHeight = 5.0f;
    rect->cutSetting = cutSettingAt(0, false);
    rect->setTransform(Matrix2x3::fromTranslation({50.0f, 50.0f}));
    appGlobals.document->addShape(rect, true);
    axis(0, 5000.0f, true);
    {
        RepeatMarking_Galvo dialog;
        dialog.protocol = &driver;
        dialog.device = &device;
        dialog.window = &window;
        dialog.setClock(&clock);
        dialog.show();
        dialog.form()->sbRepCount->setValue(2);
        dialog.form()->sbIncrement->setValue(45.0);
        dialog.form()->sbPauseAfterMove->setValue(0);
        driver.clearLog();
        dialog.on_pbStart_clicked();
        for (int tick = 0; tick < 1000 && dialog.runTimer; ++tick) {
            dialog.runStep();
            clock.now += 10;
        }
        EXPECT_EQ(dialog.runTimer, 0);
        EXPECT_EQ(dialog.form()->sbCompleted->value(), 2);
    }
    EXPECT_EQ(driver.logText(false, {"MoveExternalAxis", "GenerateCuts"}),
              QStringList({"GenerateCuts(1)", "MoveExternalAxis(0, 500, 3000, 100, 625, 1)", "GenerateCuts(0)",
                           "MoveExternalAxis(0, 500, 3000, 100, -625, 1)"}));
    EXPECT_EQ(driver.jobSequenceFlags, QList<bool>({true, false}));
    EXPECT_TRUE(boxes.shown.isEmpty());
    appGlobals.protocol = nullptr;
    appGlobals.device = savedDevice;
}

// Under one step per turn there is no turn to reduce the way back by: it moves by back itself.
TEST(RepeatMarkingWayBack, UnderOneStepPerTurnMovesByBackItself)
{
    EXPECT_EQ(RepeatMarking_Galvo::wayBack(-3, 0.5f, true), -3);
    EXPECT_EQ(RepeatMarking_Galvo::wayBack(-3, 0.0f, true), -3);
    EXPECT_EQ(RepeatMarking_Galvo::wayBack(-3750, 5000.9f, true), 1250); // whole steps per turn
}

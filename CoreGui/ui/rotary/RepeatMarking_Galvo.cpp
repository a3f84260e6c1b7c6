/*
 * Marks one job several times with a motor move between runs, as a state machine that a zero-delay
 * timer advances step by step. Start reads the form, sets Begin and starts the timer; runStep then
 * goes through Move, WaitMove, Settle, RunJob and WaitJob for a run, and through Return and
 * WaitReturn after the last one. Pause and Stop mostly leave a request flag that runStep acts on
 * once the board allows it. A series that ends is set to Idle, and the next tick calls finish.
 * Targets count steps from startSteps, while position holds turns or mm for the label and the
 * jogs.
 */
#include "ui/rotary/RepeatMarking_Galvo.h"

#include "core/AppGlobals.h"
#include "core/MessageBoxes.h"
#include "core/MillisecondClock.h"
#include "document/DeviceDefinition.h"
#include "laser/Protocol.h"
#include "laser/galvo/GalvoSequence.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/mainwindow/JobBuild.h"
#include "ui/prefs/AppPrefs.h"
#include "ui/rotary/ExternalAxisSetup_Galvo.h"
#include "ui/rotary/GalvoRefusal.h"
#include "ui/rotary/Ui_RepeatMarking_Galvo.h"

#include <QDebug>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QMetaObject>
#include <QPushButton>
#include <QShowEvent>
#include <QSpinBox>
#include <QThread>
#include <QTimerEvent>

#include <cmath>
#include <cstdlib>

namespace {

constexpr double kDegreesPerTurn = 360.0;
constexpr int kRotaryDecimals = 1;
constexpr int kLinearDecimals = 2;
constexpr int kMotorCount = 2;

// The settings are kept in the device definition under these names; after a rename the values
// already saved would no longer be found.
const QString kMotorKey = QStringLiteral("RepeatMark_Motor");
const QString kCountKey = QStringLiteral("RepeatMark_Count");
const QString kIncrementKey = QStringLiteral("RepeatMark_Increment");
const QString kDelayKey = QStringLiteral("RepeatMark_Delay");
const QString kReturnKey = QStringLiteral("RepeatMark_Return");

// Whole steps, halves away from zero.
int wholeSteps(double steps)
{
    return int(std::lround(steps));
}

// A step position in turns or mm; 0 on an axis read with no steps per unit.
float unitsOf(int steps, float stepsPerUnit)
{
    return stepsPerUnit > 0.0f ? float(steps / double(stepsPerUnit)) : 0.0f;
}

} // namespace

int RepeatMarking_Galvo::repeatMarkMotor = 0;

RepeatMarking_Galvo::RepeatMarking_Galvo(QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui_RepeatMarking_Galvo>()), ownClock(std::make_unique<MillisecondClock>()),
      clock(ownClock.get())
{
    ui->setupUi(this);
    // A button that takes no focus cannot be pressed with the space bar.
    if (appGlobals.prefs && appGlobals.prefs->NoStartKeyboardFocus)
        ui->pbStart->setFocusPolicy(Qt::NoFocus);
}

RepeatMarking_Galvo::~RepeatMarking_Galvo()
{
    if (runTimer)
        killTimer(runTimer);
    if (inputTimer)
        killTimer(inputTimer);
    // A window closed in the middle of a series leaves no series behind for the drivers.
    if (state != Idle)
        galvoRunnerOpen = false;
}

void RepeatMarking_Galvo::setClock(MillisecondClock *c)
{
    clock = c ? c : ownClock.get();
}

// --- The axis and the form ---

void RepeatMarking_Galvo::loadAxis()
{
    if (protocol)
        protocol->GetExternalAxisConfig(config, repeatMarkMotor);
    ui->sbRepCount->setValue(count);
    ui->sbIncrement->setValue(double(increment));
    ui->sbPauseAfterMove->setValue(pauseAfterMove);
    ui->sbJogDist->setSuffix(config.isRotary ? tr("deg") : tr("mm"));
    // The board keeps the position itself; its answer tells nothing about it.
    startSteps = 0;
    if (protocol)
        protocol->ReadExternalAxisPosition(repeatMarkMotor, kHomeTimeoutMs, startSteps);
    // With both counts equal, the first run of a series finds its target already reached and marks
    // without a move.
    currentSteps = startSteps;
    position = unitsOf(currentSteps, config.stepsPerUnit);
    showPosition(position);
    ui->pbCalc->setEnabled(config.isRotary);
}

void RepeatMarking_Galvo::readForm()
{
    count = ui->sbRepCount->value();
    increment = float(ui->sbIncrement->value());
    pauseAfterMove = ui->sbPauseAfterMove->value();
}

// p is in turns on a rotating axis, so 0.25 shows as 90.0 degrees; on a linear one it is mm and
// shown as it is.
void RepeatMarking_Galvo::showPosition(float p)
{
    const QString text = QStringLiteral("Pos: %0%1");
    if (config.isRotary)
        ui->lblPosition->setText(text.arg(QString::number(double(p) * kDegreesPerTurn, 'f', kRotaryDecimals),
                                          tr("deg", "degrees, abbreviation")));
    else
        ui->lblPosition->setText(text.arg(QString::number(double(p), 'f', kLinearDecimals), tr("mm")));
}

void RepeatMarking_Galvo::moveMotor(int steps, int speed)
{
    protocol->MoveExternalAxis(repeatMarkMotor, config.minSpeed, speed, config.accelTimeMs, steps, true);
}

// Rounds the old and the new position to steps and moves by their difference, so that rounding
// does not add up over many jogs. At 3200 steps per turn a jog of 1 degree is 8.89 steps: five
// jogs move 9, 9, 9, 9 and 8 steps, 44 in all, where five rounded jogs would make 45. The position
// changes only when the driver took the move.
void RepeatMarking_Galvo::jogBy(double d)
{
    if (!protocol)
        return;
    if (config.isRotary)
        d /= kDegreesPerTurn;
    const double p = double(position) + d;
    const int a = wholeSteps(double(position) * double(config.stepsPerUnit));
    const int b = wholeSteps(p * double(config.stepsPerUnit));
    // The motor the runs move, with its own steps and speeds.
    if (protocol->MoveExternalAxis(repeatMarkMotor, config.minSpeed, config.maxSpeed, config.accelTimeMs, b - a,
                                   true)) {
        position = float(p);
        showPosition(position);
    } else {
        showRefusedMove();
    }
}

void RepeatMarking_Galvo::showRefusedMove()
{
    ui->lblStatus->setText(GalvoRefusal::text(protocol, tr("The move")));
}

// Multiplies from the start instead of adding up moves, so the rounding error of a target stays
// within half a step. With 50 degrees and 3200 steps per turn, runs 0 to 3 aim at 0, 444, 889 and
// 1333 steps; reverse negates the rounded count.
int RepeatMarking_Galvo::runTarget(double inc, int index, float stepsPerUnit, bool rotary, bool reverse)
{
    double steps = inc * index * double(stepsPerUnit);
    if (rotary)
        steps /= kDegreesPerTurn;
    const int whole = wholeSteps(steps);
    return reverse ? -whole : whole;
}

int RepeatMarking_Galvo::wayBack(int back, float stepsPerUnit, bool rotary)
{
    const int s = int(stepsPerUnit);
    // Under one step per turn there is no turn to take the remainder of.
    if (!rotary || s < 1)
        return back;
    // The remainder drops whole turns and keeps the sign of back. With 3200 steps per turn, -800
    // stays -800, but -2400 is longer than the 800 steps left of the turn and becomes +800. At
    // exactly half a turn the sign flips: -1600 gives +1600.
    const int r = back % s;
    if (std::abs(r) < std::abs(s - std::abs(r)))
        return r;
    return r > 0 ? r - s : r + s;
}

// --- Show and timers ---

void RepeatMarking_Galvo::showEvent(QShowEvent *)
{
    if (!firstShow)
        return;
    if (device) {
        // The motor number has to be known before loadAxis, which asks for the set-up and position
        // of that motor.
        device->getInt(kMotorKey, repeatMarkMotor);
        device->getInt(kCountKey, count);
        device->getFloat(kIncrementKey, increment);
        device->getInt(kDelayKey, pauseAfterMove);
        device->getBool(kReturnKey, returnFlag);
    }
    if (repeatMarkMotor < 0 || repeatMarkMotor >= kMotorCount)
        repeatMarkMotor = 0;
    loadAxis();
    firstShow = false;
    inputTimer = startTimer(kInputPollMs, Qt::CoarseTimer);
}

void RepeatMarking_Galvo::timerEvent(QTimerEvent *event)
{
    if (runTimer && event->timerId() == runTimer) {
        runStep();
        return;
    }
    if (!inputTimer || event->timerId() != inputTimer)
        return;
    // The inputs are polled on the program's current protocol, not on the member the runs use.
    Protocol *current = appGlobals.protocol;
    if (!current)
        return;
    // The first input that answers ends the poll; a disabled button drops it.
    const auto queue = [this](QPushButton *button, const char *slot) {
        // Queued, so the timer event returns before a slot opens a box or a modal window. The slot
        // is looked up by its name at run time, so renaming one must change the string too.
        if (button->isEnabled())
            QMetaObject::invokeMethod(this, slot, Qt::QueuedConnection);
    };
    // Stop is asked first and therefore wins over a frame or start input in the same tick.
    if (current->ExternalStopTriggered())
        queue(ui->pbStop, "on_pbStop_clicked");
    else if (current->ExternalFrameTriggered())
        queue(ui->pbFrame, "on_pbFrame_clicked");
    else if (current->ExternalStartTriggered())
        queue(ui->pbStart, "on_pbStart_clicked");
}

// --- The run ---

void RepeatMarking_Galvo::closeEnabled(bool on)
{
    if (QPushButton *close = ui->buttonBox->button(QDialogButtonBox::Close))
        close->setEnabled(on);
}

void RepeatMarking_Galvo::showPaused(bool on)
{
    ui->pbPause->setText(on ? tr("Resume") : tr("Pause"));
}

bool RepeatMarking_Galvo::doorBlocks()
{
    if (!protocol->IsDoorOpen())
        return false;
    MessageBoxes::installed().showCriticalMessage(tr("Cannot start with door open"),
                                                  tr("Please close door / check the door switch and try again"));
    return true;
}

void RepeatMarking_Galvo::on_pbStart_clicked()
{
    if (!protocol || !protocol->IsConnected()) {
        GalvoRefusal::show(protocol, tr("Starting the repeat marking"));
        return;
    }
    if (doorBlocks())
        return;
    readForm();
    // The disabled button also drops the board's start input, since the poll presses enabled
    // buttons only.
    ui->pbStart->setEnabled(false);
    // Stop pressed while idle leaves its request set; uncleared, it would end the new series at
    // its first step.
    stopRequested = false;
    pauseRequested = false;
    if (!runTimer)
        runTimer = startTimer(0, Qt::CoarseTimer);
    state = Begin;
    closeEnabled(false);
}

// Reached from runStep's default case once the state is Idle, or at once when the protocol is
// gone. Killing the timer is what keeps it from running again on the next tick.
void RepeatMarking_Galvo::finish()
{
    closeEnabled(true);
    if (runTimer)
        killTimer(runTimer);
    runTimer = 0;
    pauseRequested = false;
    ui->lblStatus->clear();
    ui->pbStart->setEnabled(true);
    galvoRunnerOpen = false;
    state = Idle;
}

bool RepeatMarking_Galvo::startRun()
{
    return window && window->startJob(JobKind::Start, nullptr);
}

bool RepeatMarking_Galvo::runLiveFrame()
{
    bool startRequested = false;
    if (window)
        window->runLiveFraming(true, true, true, false, startRequested);
    return startRequested;
}

// Each tick does one short step and returns, so the window stays usable during a series. With four
// runs of 90 degrees and 3200 steps per turn the targets are 0, 800, 1600 and 2400.
void RepeatMarking_Galvo::runStep()
{
    if (!protocol) {
        finish();
        return;
    }
    const auto busy = [this] { return protocol->IsBusy(); };
    switch (state) {
    case Begin:
        runIndex = 0;
        state = Move;
        galvoRunnerOpen = true;
        break;
    case Move: {
        if (busy())
            return;
        // A stop asked for during a move or a busy spell is taken here, before the next move goes
        // out.
        if (stopRequested) {
            stopRequested = false;
            state = Idle;
            return;
        }
        const int target = startSteps + runTarget(double(increment), runIndex, config.stepsPerUnit,
                                                  config.isRotary, config.reverseDirection);
        // Nothing to move means nothing to settle, so the pause after a move is skipped as well.
        if (target == currentSteps) {
            state = RunJob;
            return;
        }
        if (!protocol->MoveExternalAxis(repeatMarkMotor, config.minSpeed, config.maxSpeed, config.accelTimeMs,
                                        target - currentSteps, true))
            return; // tried again on the next tick
        state = WaitMove;
        // Set only after the driver took the move; a refused one leaves the difference right for
        // the next try.
        currentSteps = target;
        position = unitsOf(target, config.stepsPerUnit);
        showPosition(position);
        ui->lblStatus->setText(tr("Processing run %0 of %1").arg(runIndex + 1).arg(count));
        break;
    }
    case WaitMove:
        if (protocol->IsExternalAxisMoving() || busy()) {
            // The timer has no delay of its own, so this short sleep keeps the wait from using a
            // whole processor core.
            QThread::msleep(1);
            return;
        }
        state = Settle;
        settleFrom = clock->nowMs();
        break;
    case Settle:
        if (stopRequested) {
            stopRequested = false;
            state = Idle;
            return;
        }
        // The comparison is strict: a pause of 50 ms ends at the first tick that reads 51 ms or
        // more.
        if (clock->nowMs() - settleFrom > pauseAfterMove)
            state = RunJob;
        break;
    case RunJob: {
        // Between two jobs the board has nothing to pause, so only the window's own flag is set
        // and RunJob holds the next job back. With a busy or paused board the driver must agree
        // first; if it refuses, the request stays and is tried again on the next tick.
        const auto handlePause = [this, &busy] {
            if (protocol->IsPaused() || busy()) {
                if (!protocol->Pause()) {
                    qDebug().noquote() << "pause request failed";
                    return;
                }
            }
            pauseRequested = false;
            paused = true;
            showPaused(true);
        };
        if (busy() || paused) {
            if (pauseRequested)
                handlePause();
            return;
        }
        if (pauseRequested) {
            handlePause();
            return;
        }
        if (stopRequested) {
            stopRequested = false;
            state = Idle;
            return;
        }
        // Lowered before the last job is handed over, so that job starts with the flag already
        // down. With a count of 1 this is the first job.
        if (runIndex == count - 1)
            galvoRunnerOpen = false;
        // A run the driver did not take was never marked: the series ends as a stop ends it.
        state = startRun() ? WaitJob : Idle;
        break;
    }
    case WaitJob:
        // Both tests are needed: a job held by a pause must not count as finished even if the
        // board reports that it is not busy.
        if (!busy() && !paused) {
            ui->sbCompleted->setValue(ui->sbCompleted->value() + 1);
            ++runIndex;
            state = runIndex < count ? Move : Return;
            return;
        }
        if (pauseRequested) {
            if (protocol->Pause()) {
                pauseRequested = false;
                paused = true;
                showPaused(true);
            } else {
                qDebug().noquote() << "pause request failed";
            }
        } else if (stopRequested) {
            if (protocol->Stop()) {
                stopRequested = false;
                state = Idle;
            } else {
                qDebug().noquote() << "stop request failed";
            }
        } else if (paused) {
            QThread::msleep(1);
        } else if (protocol->IsPaused()) {
            // The board was paused by something other than this window's button; taking the state
            // over makes the button offer Resume.
            paused = true;
            showPaused(true);
        } else {
            QThread::msleep(1);
        }
        break;
    case Return:
        if (busy() || paused) {
            QThread::msleep(1);
            return;
        }
        if (config.doReturn) {
            // Going home after 2400 of 3200 steps asks for -2400 and turns +800. The count is then
            // set to startSteps, since the axis stands at the same angle.
            moveMotor(wayBack(startSteps - currentSteps, config.stepsPerUnit, config.isRotary), config.returnSpeed);
            currentSteps = startSteps;
            position = unitsOf(startSteps, config.stepsPerUnit);
            showPosition(position);
        }
        state = WaitReturn;
        galvoRunnerOpen = false;
        break;
    case WaitReturn:
        if (protocol->IsExternalAxisMoving() || busy())
            return;
        state = Idle;
        runIndex = 0;
        // Without the way back the next series starts where this one ended. A stopped series does
        // not get here and keeps its old start, so the next one first moves back to it.
        startSteps = currentSteps;
        break;
    default:
        finish();
        break;
    }
}

void RepeatMarking_Galvo::on_pbPause_clicked()
{
    if (state == Idle)
        return;
    if (!paused) {
        pauseRequested = true;
        return;
    }
    if (!protocol)
        return;
    if (doorBlocks())
        return;
    if (protocol->IsPaused()) {
        if (!protocol->Resume(false))
            return;
        // Gives the board up to 250 ms to leave its pause; otherwise WaitJob would still see it
        // paused and set the flag again.
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < kResumeWaitMs && protocol->IsPaused())
            QThread::msleep(kResumePollMs);
    }
    paused = false;
    showPaused(false);
}

void RepeatMarking_Galvo::on_pbStop_clicked()
{
    if (!paused) {
        stopRequested = true;
        return;
    }
    // RunJob returns early while paused and does not look at a stop request, so a paused series is
    // stopped from here. If the driver refuses, the request stays and clearing paused lets runStep
    // take it up.
    if (protocol && protocol->Stop())
        state = Idle;
    else
        stopRequested = true;
    paused = false;
    showPaused(false);
}

// --- The other buttons ---

void RepeatMarking_Galvo::on_RepeatMarking_Galvo_finished(int)
{
    readForm();
    if (!device)
        return;
    device->setInt(kMotorKey, repeatMarkMotor);
    device->setInt(kCountKey, count);
    device->setFloat(kIncrementKey, increment);
    device->setInt(kDelayKey, pauseAfterMove);
    device->setBool(kReturnKey, returnFlag);
}

void RepeatMarking_Galvo::on_pbFrame_clicked()
{
    if (!protocol || !protocol->IsGalvo())
        return;
    if (runLiveFrame())
        on_pbStart_clicked();
}

void RepeatMarking_Galvo::on_pbSetup_clicked()
{
    ExternalAxisSetup_Galvo setup(this);
    setup.protocol = protocol;
    setup.device = device;
    setup.motor = repeatMarkMotor;
    // Cancelling keeps the motor and its loaded set-up as they are.
    if (setup.exec() != QDialog::Accepted)
        return;
    repeatMarkMotor = setup.motor;
    loadAxis();
}

void RepeatMarking_Galvo::on_pbCalc_clicked()
{
    if (!config.isRotary)
        return;
    readForm();
    // Spreads the runs over one full turn: 4 runs give 90 degrees, 8 give 45. Start reads the
    // field again, so the value as rounded by the field is the one used.
    increment = float(kDegreesPerTurn / count);
    ui->sbIncrement->setValue(double(increment));
}

void RepeatMarking_Galvo::on_pbJogZero_clicked()
{
    if (!protocol)
        return;
    // Moves back the whole distance, full turns included: at 2 turns of 3200 steps this is -6400,
    // unlike wayBack, which drops whole turns.
    const int a = wholeSteps(double(config.stepsPerUnit) * double(position));
    if (protocol->MoveExternalAxis(repeatMarkMotor, config.minSpeed, config.maxSpeed, config.accelTimeMs, -a, true))
        position = 0.0f;
    else
        showRefusedMove();
    showPosition(position);
}

void RepeatMarking_Galvo::on_pbJogPos_clicked()
{
    jogBy(ui->sbJogDist->value());
}

void RepeatMarking_Galvo::on_pbJogNeg_clicked()
{
    jogBy(-ui->sbJogDist->value());
}

void RepeatMarking_Galvo::on_pbSetZero_clicked()
{
    if (!protocol)
        return;
    // A move over no distance: once the driver takes it, the present place becomes the zero that
    // the next series counts from.
    if (protocol->MoveExternalAxis(repeatMarkMotor, config.minSpeed, config.maxSpeed, config.accelTimeMs, 0, true)) {
        startSteps = 0;
        currentSteps = 0;
        position = 0.0f;
    } else {
        showRefusedMove();
    }
    showPosition(position);
}

void RepeatMarking_Galvo::on_pbClearCount_clicked()
{
    // The next finished run counts from zero again, not from the number the field no longer shows.
    ui->sbCompleted->setValue(0);
    ui->sbCompleted->clear();
}

#pragma once
// The modal "Repeat Marking" window of a galvo laser: marks the current job `count` times and
// moves an external motor (rotating by degrees or shifting by millimetres) before each run,
// waits the pause after the move, starts the main window's job and waits for its end. It counts
// the finished runs, pauses, resumes and stops, frames through the main window's live frame,
// jogs and zeroes the motor, answers the board's start, frame and stop inputs and brings the
// motor back to its start after the last run. A run the main window does not hand to the
// driver ends the series. The opener sets `protocol`, `device` and `window`. GUI thread only.

#include "laser/galvo/ExternalAxisConfig.h"

#include <QDialog>

#include <cstdint>
#include <memory>

class DeviceDefinition;
class MainWindow;
class MillisecondClock;
class Protocol;
class QShowEvent;
class QTimerEvent;
class Ui_RepeatMarking_Galvo;

class RepeatMarking_Galvo : public QDialog
{
    Q_OBJECT
public:
    // The motor (0 or 1) the runs, jogs and zeroing move: one for the whole program run,
    // shared by every repeat marking window, chosen in the external axis set-up.
    static int repeatMarkMotor;

    // The run states.
    enum State {
        Idle = 0,
        Begin = 1,
        Move = 2,
        WaitMove = 3,
        Return = 4,
        WaitReturn = 5,
        Settle = 6,
        RunJob = 7,
        WaitJob = 8,
    };
    static constexpr int kInputPollMs = 50;
    static constexpr int kHomeTimeoutMs = 500;
    static constexpr int kResumeWaitMs = 250;
    static constexpr int kResumePollMs = 10;

    explicit RepeatMarking_Galvo(QWidget *parent = nullptr);
    ~RepeatMarking_Galvo() override;

    Ui_RepeatMarking_Galvo *form() const { return ui.get(); }
    // The clock of the pause after a move; null: the window's own. Not owned.
    void setClock(MillisecondClock *clock);

    Protocol *protocol = nullptr;       // not owned
    DeviceDefinition *device = nullptr; // not owned, may be null
    MainWindow *window = nullptr;       // runs the jobs and the live frame; not owned, may be null

    int count = 4;
    float increment = 90.0f; // per run: degrees on a rotating axis, mm on a linear one
    int pauseAfterMove = 50; // ms
    bool returnFlag = true;  // kept under "RepeatMark_Return" for the device's sake
    int runTimer = 0;
    int inputTimer = 0;
    int state = Idle;
    ExternalAxisConfig config;
    float position = 0.0f; // turns or mm from the set zero
    int runIndex = 0;
    int startSteps = 0;
    int currentSteps = 0;
    bool firstShow = true;
    bool pauseRequested = false;
    bool paused = false;
    bool stopRequested = false;

    void loadAxis();
    void readForm();
    void showPosition(float p);
    void jogBy(double d);
    // The status line says why a jog or zeroing move did not happen.
    void showRefusedMove();
    void runStep();

    // The step target of run `index` from the start, before `startSteps` is added.
    static int runTarget(double increment, int index, float stepsPerUnit, bool rotary, bool reverse);
    // The move that brings the motor `back` steps home: a linear axis moves by back itself, a
    // rotating one by the shorter way round within one turn.
    static int wayBack(int back, float stepsPerUnit, bool rotary);

public slots:
    void on_RepeatMarking_Galvo_finished(int result);
    void on_pbStart_clicked();
    void on_pbPause_clicked();
    void on_pbStop_clicked();
    void on_pbFrame_clicked();
    void on_pbSetup_clicked();
    void on_pbCalc_clicked();
    void on_pbJogZero_clicked();
    void on_pbJogPos_clicked();
    void on_pbJogNeg_clicked();
    void on_pbSetZero_clicked();
    void on_pbClearCount_clicked();

protected:
    void showEvent(QShowEvent *event) override;
    void timerEvent(QTimerEvent *event) override;
    // The main window's Start of the whole job: true when the driver took it.
    virtual bool startRun();
    // The main window's live frame with editing, scaling and rotating allowed and no repeat
    // controls: true when the operator asked it to start.
    virtual bool runLiveFrame();

private:
    void moveMotor(int steps, int speed);
    void showPaused(bool on);
    void finish();
    void closeEnabled(bool on);
    bool doorBlocks();

    std::unique_ptr<Ui_RepeatMarking_Galvo> ui;
    std::unique_ptr<MillisecondClock> ownClock;
    MillisecondClock *clock = nullptr;
    int64_t settleFrom = 0;
};

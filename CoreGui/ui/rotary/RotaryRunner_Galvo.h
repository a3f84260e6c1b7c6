#pragma once
// The modal "Rotary Marking" window of a galvo laser with a rotary on the board's external
// motor output: it cuts the main window's cut plan into slices across the direction wrapped
// around the object, turns each slice in turn under the lens and marks it at the output
// centre, then sends a closing list with the rotary off and may turn the rotary back. It
// pauses, resumes and stops, shows progress and elapsed time, jogs and zeroes the rotary,
// opens the galvo rotary set-up, checks the layers for known problems and answers the
// board's start, frame and stop inputs. The opener sets `protocol`, `device`, `plan`,
// `sourceShapes` and `window`; the runner owns none of them. GUI thread only.

#include "document/GalvoRotaryConfig.h"
#include "ui/rotary/RotarySlicePlanner.h"

#include <QDialog>
#include <QList>
#include <QPointF>
#include <QString>

#include <cstdint>
#include <memory>

class CutBuilder;
class DeviceDefinition;
class MainWindow;
class MillisecondClock;
class Protocol;
class RotaryRunner_Frame;
struct FrameSlice;
class QShowEvent;
class QTimerEvent;
class Shape;
class Ui_RotaryRunner_Galvo;

class RotaryRunner_Galvo : public QDialog
{
    Q_OBJECT
public:
    // The run states.
    enum State {
        Idle = 0,
        Begin = 1,
        Turn = 2,
        WaitTurn = 3,
        Return = 4,
        WaitReturn = 5,
        Mark = 6,
        WaitMark = 7,
    };
    static constexpr int kInputPollMs = 50;
    static constexpr int kHomeTimeoutMs = 500;
    static constexpr int kResumeWaitMs = 250;
    static constexpr int kResumePollMs = 10;
    static constexpr float kDefaultJogMm = 5.0f;
    // Below this many mm a slice band is not checked for scan angles along the rotation.
    static constexpr float kScanCheckStepMm = 5.0f;

    explicit RotaryRunner_Galvo(QWidget *parent = nullptr);
    ~RotaryRunner_Galvo() override;

    Ui_RotaryRunner_Galvo *form() const { return ui.get(); }
    // The elapsed-time clock; null: the window's own. Not owned.
    void setClock(MillisecondClock *clock);

    Protocol *protocol = nullptr;       // not owned
    DeviceDefinition *device = nullptr; // not owned, may be null
    CutBuilder *plan = nullptr;         // the main window's built plan; not owned
    QList<Shape *> sourceShapes;        // the shapes the plan was built from; not owned
    MainWindow *window = nullptr;       // rebuilds the plan and advances variable text; may be null

    GalvoRotaryConfig config;
    RotarySlicePlanner planner; // its slices are the run's
    bool settingsRead = false;
    int runTimer = 0;
    int inputTimer = 0;
    int state = Idle;
    int sliceCount = 0;
    int sliceIndex = 0;
    float circumference = 0.0f;
    float effectiveStep = 0.0f;
    float halfWorkspace = 0.0f;
    float positionMm = 0.0f;
    int positionSteps = 0;
    int currentSteps = 0;
    bool pauseRequested = false;
    bool paused = false;
    bool stopRequested = false;
    bool stoppedByUser = false;
    bool firstShow = true;
    bool planValid = true;
    double elapsedSeconds = 0.0;
    double elapsedBase = 0.0;

    void loadSettings();
    void saveSettings();
    void checkSplitSize();
    void showPosition(float mm);
    void runStep();
    void updateElapsedTime();
    // The layer check's report; empty when nothing looks wrong.
    QString sanityReport();
    // The field centre (mm) that marks `slice`'s step position at the output centre.
    QPointF fieldCentreFor(const RotarySlice &slice) const;
    // The flat chords around an object of `diameter` mm whose depth stays within 1.5 mm.
    static int chordCount(float diameter);
    // The frame slices of the plan's sources, with the form's values; false when there is
    // nothing to frame (no plan, no outline or a rotary that cannot be placed).
    bool buildFrameSlices(QList<FrameSlice> &out);

public slots:
    void on_pbStart_clicked();
    void on_pbSetup_clicked();
    void on_pbPause_clicked();
    void on_pbStop_clicked();
    void on_pbFrame_clicked();
    void on_pbShowCenter_clicked();
    void on_RotaryRunner_Galvo_finished(int result);
    void on_pbJogPos_clicked();
    void on_pbJogNeg_clicked();
    void on_pbJogZero_clicked();
    void on_pbSetZero_clicked();
    void on_cbRunWholeShapes_stateChanged(int arg1);
    void on_sbSplitSize_valueChanged(double value);
    void on_sbObjDiameter_valueChanged(double value);
    void on_pbSanityCheck_clicked();
    // Escape and the window's close button do nothing while a run is in progress.
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
    void timerEvent(QTimerEvent *event) override;
    // Builds the plan again through the main window; false when it was cancelled.
    virtual bool rebuildPlan();
    // After a run that ended normally: whether the next Start must build the plan again
    // (the document's variable text advanced, or a fill turns per pass).
    virtual bool planGoesStale();
    // Runs the galvo rotary set-up modally.
    virtual void runSetup();
    // Runs the framing window modally.
    virtual void runFramer(RotaryRunner_Frame &framer);

private:
    float lengthFactor() const;
    void readRunFields();
    void jogTo(float mm);
    // The status line says why a jog or zeroing move did not happen.
    void showRefusedMove();
    void markSlice(RotarySlice &slice);
    bool buildList(CutBuilder *list, bool rotaryOn, QPointF centre);
    void showPaused(bool on);
    void finish();
    void closeEnabled(bool on);
    bool doorBlocks();
    float deviceSize(bool alongX) const;

    std::unique_ptr<Ui_RotaryRunner_Galvo> ui;
    std::unique_ptr<MillisecondClock> ownClock;
    MillisecondClock *clock = nullptr;
    int64_t clockStart = 0;
    bool listRefused = false;
};

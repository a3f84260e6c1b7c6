#pragma once
// The modal "Rotary Framing" window of the galvo rotary runner. In slice mode it turns the
// rotary to one frame slice of the job and keeps the galvo's pointer tracing that slice's
// outline, stepping through the slices with its two buttons or the arrow and page keys. In
// centre mode it traces a line through the output centre and shifts it in small steps; the
// opener reads the shifted centre back. The opener sets `protocol`, `config`, `slices`,
// `sliceCount` and the mode before it runs the window. GUI thread only; its waits for the
// board block the GUI thread for a bounded time.

#include "core/geometry/Point2.h"
#include "document/GalvoRotaryConfig.h"

#include <QDialog>
#include <QList>

#include <limits>
#include <memory>

class Protocol;
class QKeyEvent;
class QShowEvent;
class QTimerEvent;
class Ui_RotaryRunner_Frame;

// One slice to frame: placed as a marking slice, with the outline (design mm, already moved
// so that its step position lies at the output centre) the pointer traces.
struct FrameSlice
{
    float from = 0.0f;
    float to = 0.0f;
    float centre = 0.0f;
    int steps = 0;
    float stepPosition = 0.0f;
    float stepError = 0.0f;
    QList<Point2> outline;
};

class RotaryRunner_Frame : public QDialog
{
    Q_OBJECT
public:
    // The bounded waits for the board around a rotary move.
    static constexpr int kWaitPollMs = 100;
    static constexpr int kWaitPolls = 50;
    static constexpr int kSettleMs = 30;
    // Centre-mode steps (mm): plain, Ctrl, Shift, Shift and Ctrl.
    static constexpr float kStepPlain = 1.0f;
    static constexpr float kStepCtrl = 0.5f;
    static constexpr float kStepShift = 5.0f;
    static constexpr float kStepShiftCtrl = 10.0f;

    explicit RotaryRunner_Frame(QWidget *parent = nullptr);
    ~RotaryRunner_Frame() override;

    Ui_RotaryRunner_Frame *form() const { return ui.get(); }

    Protocol *protocol = nullptr; // not owned, may be null
    GalvoRotaryConfig config;
    bool centreMode = false;
    float centre = 0.0f;
    float centreOffset = 0.0f;
    int centreAxis = 0;
    int sliceCount = 0;
    int frameTimer = 0;
    int sliceIndex = 0;
    int lastFramed = -1;
    int currentSteps = std::numeric_limits<int>::max(); // no position yet
    bool firstShow = true;
    QList<FrameSlice> slices;

    // The centre-mode step for the modifiers held.
    static float centreStep(Qt::KeyboardModifiers modifiers);
    void stepSlice(int delta);
    void startFrameLoop();

public slots:
    void on_pbPrevSlice_clicked();
    void on_pbNextSlice_clicked();

protected:
    void showEvent(QShowEvent *event) override;
    void timerEvent(QTimerEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void waitWhile(bool alsoMoving);
    void resetFrame();

    std::unique_ptr<Ui_RotaryRunner_Frame> ui;
};

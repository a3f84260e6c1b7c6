/*
 * Keeps the pointer tracing an outline by calling RunFrameLoop from a zero-delay timer. The
 * buttons, the keys and the first show meet in stepSlice. In slice mode it halts the timer, turns
 * the rotary, hands the new outline over and starts the timer again; in centre mode the timer runs
 * on and only the outline's offset changes.
 */
#include "ui/rotary/RotaryRunner_Frame.h"

#include "core/AppGlobals.h"
#include "laser/Protocol.h"
#include "ui/rotary/Ui_RotaryRunner_Frame.h"
#include "ui/widgets/ArrowKeyHandler.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPointF>
#include <QPushButton>
#include <QShowEvent>
#include <QThread>
#include <QTimerEvent>

#include <algorithm>

RotaryRunner_Frame::RotaryRunner_Frame(QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui_RotaryRunner_Frame>())
{
    ui->setupUi(this);
    auto *keys = new ArrowKeyHandler(this);
    ui->pbPrevSlice->installEventFilter(keys);
    ui->pbNextSlice->installEventFilter(keys);
}

RotaryRunner_Frame::~RotaryRunner_Frame()
{
    if (frameTimer)
        killTimer(frameTimer);
    frameTimer = 0;
    // Closing the window also ends the tracing, so the protocol must outlive the window.
    if (protocol)
        protocol->StopExecution();
}

float RotaryRunner_Frame::centreStep(Qt::KeyboardModifiers modifiers)
{
    const bool shift = modifiers.testFlag(Qt::ShiftModifier);
    const bool ctrl = modifiers.testFlag(Qt::ControlModifier);
    // Both keys together are tested first, else Shift alone would win and give 5 mm instead of 10.
    if (shift && ctrl)
        return kStepShiftCtrl;
    if (shift)
        return kStepShift;
    if (ctrl)
        return kStepCtrl;
    return kStepPlain;
}

void RotaryRunner_Frame::on_pbPrevSlice_clicked()
{
    stepSlice(-1);
}

void RotaryRunner_Frame::on_pbNextSlice_clicked()
{
    stepSlice(1);
}

void RotaryRunner_Frame::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Down:
    case Qt::Key_PageDown:
        stepSlice(-1);
        return;
    case Qt::Key_Up:
    case Qt::Key_Right:
    case Qt::Key_PageUp:
        stepSlice(1);
        return;
    default:
        QDialog::keyPressEvent(event);
        return;
    }
}

void RotaryRunner_Frame::showEvent(QShowEvent *)
{
    if (!firstShow)
        return;
    firstShow = false;
    // The loop starts before stepSlice because starting it resets the frame shapes, which would
    // wipe an outline handed over earlier. In centre mode stepSlice does not start the timer
    // itself.
    if (centreMode)
        startFrameLoop();
    stepSlice(0);
}

void RotaryRunner_Frame::timerEvent(QTimerEvent *)
{
    if (!protocol || !protocol->IsConnected())
        return;
    if (protocol->ExternalStopTriggered()) {
        close();
        return;
    }
    protocol->RunFrameLoop();
}

void RotaryRunner_Frame::startFrameLoop()
{
    if (frameTimer)
        return;
    frameTimer = startTimer(0, Qt::CoarseTimer);
    resetFrame();
    if (!centreMode && sliceIndex != lastFramed && sliceIndex < slices.size()) {
        if (protocol)
            protocol->SetFrameShapes(slices[sliceIndex].outline, QPointF(0.0, 0.0));
        lastFramed = sliceIndex;
    }
}

void RotaryRunner_Frame::resetFrame()
{
    if (!protocol)
        return;
    protocol->ResetFrameShapes();
    // The board has forgotten the outline: the next one is handed over even if it is the same.
    lastFramed = -1;
}

// Polls up to 50 times, 100 ms apart, so it blocks for about 5 seconds at most and then returns
// without telling that the time ran out. Needs a protocol.
void RotaryRunner_Frame::waitWhile(bool alsoMoving)
{
    for (int i = 0; i < kWaitPolls; ++i) {
        if (!protocol->IsBusy() && !(alsoMoving && protocol->IsExternalAxisMoving()))
            return;
        QThread::msleep(kWaitPollMs);
    }
}

void RotaryRunner_Frame::stepSlice(int delta)
{
    if (!centreMode && frameTimer) {
        killTimer(frameTimer);
        frameTimer = 0;
        if (protocol)
            protocol->StopExecution();
    }
    if (sliceCount < 1 || slices.isEmpty())
        return;
    const int count = int(std::min<qsizetype>(sliceCount, slices.size()));
    // The index wraps both ways: with 4 slices, one step back from 0 gives 3 and one step on from
    // 3 gives 0.
    sliceIndex += delta;
    while (sliceIndex < 0)
        sliceIndex += count;
    sliceIndex %= count;
    const FrameSlice &slice = slices[sliceIndex];

    if (centreMode) {
        const float width = appGlobals.workspace.workspaceSize.x;
        centreOffset += float(delta) * centreStep(QApplication::keyboardModifiers());
        // The shifted centre stays within 0 and the workspace width: with a width of 110 and a
        // centre of 55, an offset of 60 is cut to 55.
        if (centre + centreOffset > width)
            centreOffset = width - centre;
        if (centre + centreOffset < 0.0f)
            centreOffset = -centre;
        ui->lblStatus->setText(tr("Center offset = %0")
                                   .arg(QString::number(double((centre + centreOffset) *
                                                               appGlobals.deviceUnits.lengthFactor),
                                                        'f', 2)));
        if (protocol) {
            const QPointF offset = centreAxis == 0 ? QPointF(centreOffset, 0.0) : QPointF(0.0, centreOffset);
            protocol->SetFrameShapes(slice.outline, offset);
        }
        return;
    }

    // currentSteps begins at the largest int, so the first slice is normally turned to. After a
    // refused move it keeps its value and the next step to this slice tries again.
    if (protocol && slice.steps != currentSteps) {
        waitWhile(false);
        // The rotary on external axis 0, as marking, jogging and the way back turn it.
        if (protocol->MoveExternalAxis(0, config.minSpeed, config.maxSpeed, config.accelTimeMs, slice.steps, false)) {
            currentSteps = slice.steps;
            QThread::msleep(kSettleMs);
            ui->lblStatus->setText(tr("Framing segment %0 of %1").arg(sliceIndex + 1).arg(sliceCount));
            waitWhile(true);
        }
    }
    if (!frameTimer) {
        frameTimer = startTimer(0, Qt::CoarseTimer);
        // Forgets the last outline, so the test below passes and the slice is handed over after
        // each restart.
        resetFrame();
        if (sliceIndex != lastFramed) {
            if (protocol)
                protocol->SetFrameShapes(slice.outline, QPointF(0.0, 0.0));
            lastFramed = sliceIndex;
        }
    }
}

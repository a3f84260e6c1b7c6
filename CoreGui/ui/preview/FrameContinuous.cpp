/*
 * Polls the head position from a zero-interval timer and sends the outline once two successive
 * reads show the head at rest; a protocol that is missing or cannot send closes the dialog.
 */
#include "ui/preview/FrameContinuous.h"

#include "core/ToolModel.h"
#include "laser/Protocol.h"
#include "ui/preview/Ui_FrameContinuous.h"

#include <QDebug>
#include <QTimerEvent>

#include <cmath>

FrameContinuous::FrameContinuous(QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui_FrameContinuous>())
{
    ui->setupUi(this);
    // A tick whenever the event loop is idle.
    timerId = startTimer(0, Qt::CoarseTimer);
}

FrameContinuous::~FrameContinuous()
{
    if (timerId)
        killTimer(timerId);
}

void FrameContinuous::timerEvent(QTimerEvent *)
{
    if (!protocol || !protocol->CanSend()) {
        close();
        return;
    }
    OptionalFloat x, y;
    // A failed read leaves lastPosition alone, so the next good read is compared with the last
    // good one.
    if (!protocol->GetPositionXY(x, y))
        return;
    const Point2 now(x.value, y.value);
    qDebug().noquote() << "Frame: head at" << now.x << now.y;
    // The first read has nothing to compare with and never counts as rest.
    const bool atRest = hasLastPosition
                        && std::hypot(now.x - lastPosition.x, now.y - lastPosition.y) < kRestDistance;
    lastPosition = now;
    hasLastPosition = true;
    if (!atRest)
        return;
    // As the single frame: the beam is on only while the operator fires it.
    if (protocol->ShowTightFrame(outline, jobSetup, frameSpeed, fire ? framePower : 0.0f, false, false))
        ++framesSent;
}

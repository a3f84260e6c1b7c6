#include "ui/widgets/HoverPushButton.h"

#include <QTimerEvent>

HoverPushButton::HoverPushButton(QWidget *parent) : QPushButton(parent) {}

HoverPushButton::~HoverPushButton()
{
    stopHoverTimer();
}

void HoverPushButton::enterEvent(QEnterEvent *event)
{
    // One wait per entry: an entry without a leave between (a window raised over the button
    // and gone again) starts the wait afresh.
    stopHoverTimer();
    hoverTimerId = startTimer(kHoverDelayMs, Qt::CoarseTimer);
    QPushButton::enterEvent(event);
    emit HoverEnter();
}

void HoverPushButton::leaveEvent(QEvent *event)
{
    stopHoverTimer();
    QPushButton::leaveEvent(event);
    emit HoverLeave();
}

void HoverPushButton::timerEvent(QTimerEvent *event)
{
    // The button's own timers (auto-repeat, animated clicks) stay the base class's.
    if (hoverTimerId == 0 || event->timerId() != hoverTimerId) {
        QPushButton::timerEvent(event);
        return;
    }
    stopHoverTimer();
    emit HoverTrigger();
}

void HoverPushButton::stopHoverTimer()
{
    if (hoverTimerId != 0) {
        killTimer(hoverTimerId);
        hoverTimerId = 0;
    }
}

#include "core/LaserEvent.h"

#include "core/LogHandler.h"

#include <QCoreApplication>
#include <QDebug>
#include <QElapsedTimer>
#include <QMutex>
#include <QMutexLocker>
#include <QObject>

namespace {

// Held while a post hands its event over, so clearing the receiver at shut-down
// cannot race a worker thread's post.
QMutex receiverMutex;
QObject *receiver = nullptr;

} // namespace

LaserEvent::LaserEvent(int type) : QEvent(static_cast<QEvent::Type>(type)) {}

LaserEvent::~LaserEvent() = default;

LaserEvent_Arg::LaserEvent_Arg(int type, void *argument) : LaserEvent(type), arg(argument) {}

void setLaserEventReceiver(QObject *newReceiver)
{
    QMutexLocker lock(&receiverMutex);
    receiver = newReceiver;
}

QObject *laserEventReceiver()
{
    QMutexLocker lock(&receiverMutex);
    return receiver;
}

bool dispatchLaserEvent(QEvent *event)
{
    // Synchronous delivery runs on the GUI thread, which is also the only thread that
    // changes the receiver, so it may be used after the lock is let go.
    QObject *target = laserEventReceiver();
    if (!target || !event)
        return false;
    if (!fileLoggingOn.load())
        return QCoreApplication::sendEvent(target, event);

    QElapsedTimer timer;
    timer.start();
    const bool accepted = QCoreApplication::sendEvent(target, event);
    const long long us = dispatchMicroseconds(timer.nsecsElapsed());
    qDebug() << "EV:" << static_cast<int>(event->type()) << "took" << us << "uS";
    return accepted;
}

bool sendLaserEvent(int type)
{
    LaserEvent event(type);
    return dispatchLaserEvent(&event);
}

bool sendLaserEventArg(int type, void *arg)
{
    LaserEvent_Arg event(type, arg);
    return dispatchLaserEvent(&event);
}

void postLaserEvent(int type)
{
    QMutexLocker lock(&receiverMutex);
    if (!receiver)
        return;
    QCoreApplication::postEvent(receiver, new LaserEvent(type), Qt::NormalEventPriority);
}

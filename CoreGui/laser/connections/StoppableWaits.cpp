/*
 * Both waits run against one elapsed timer and split the time into steps of at most kStopPollMs,
 * testing the stop flag before each step.
 */
#include "laser/connections/StoppableWaits.h"

#include <QElapsedTimer>
#include <QTcpSocket>
#include <QThread>

#include <algorithm>

bool sleepUnlessStopped(const std::atomic<bool> &stop, int32_t ms)
{
    QElapsedTimer timer;
    timer.start();
    while (!stop.load()) {
        // The time left is worked out afresh each round, so oversleeping does not add up: with ms
        // at 25, the steps ask for at most 10, 10 and 5.
        const int64_t left = ms - timer.elapsed();
        if (left <= 0)
            return true;
        QThread::msleep(static_cast<unsigned long>(std::min<int64_t>(left, kStopPollMs)));
    }
    return false;
}

void waitForConnection(QTcpSocket &socket, const std::atomic<bool> &stop, int32_t waitMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!stop.load() && socket.state() != QAbstractSocket::UnconnectedState) {
        const int64_t left = waitMs - timer.elapsed();
        if (left <= 0)
            break;
        if (socket.waitForConnected(int(std::min<int64_t>(left, kStopPollMs))))
            break;
    }
}

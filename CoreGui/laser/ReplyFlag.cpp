#include "laser/ReplyFlag.h"

#include <QElapsedTimer>
#include <QMutexLocker>
#include <QThread>

void ReplyFlag::set()
{
    QMutexLocker lock(&mutex);
    value = true;
}

void ReplyFlag::clear()
{
    QMutexLocker lock(&mutex);
    value = false;
}

bool ReplyFlag::read()
{
    QMutexLocker lock(&mutex);
    return value;
}

bool ReplyFlag::wait(int32_t timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!read()) {
        if (timer.elapsed() >= timeoutMs)
            return read();
        QThread::msleep(kPollMs);
    }
    return true;
}

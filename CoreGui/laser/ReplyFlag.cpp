#include "laser/ReplyFlag.h"

#include <QElapsedTimer>
#include <QMutexLocker>
#include <QThread>

void ReplyFlag::set()
{
    QMutexLocker lock(&mutex);
    value = true;
    ++answered;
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

uint64_t ReplyFlag::ask()
{
    QMutexLocker lock(&mutex);
    value = false;
    return ++asked;
}

bool ReplyFlag::answeredAt(uint64_t ticket)
{
    QMutexLocker lock(&mutex);
    return answered >= ticket;
}

bool ReplyFlag::waitFor(uint64_t ticket, int32_t timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!answeredAt(ticket)) {
        if (timer.elapsed() >= timeoutMs)
            return answeredAt(ticket);
        QThread::msleep(kPollMs);
    }
    return true;
}

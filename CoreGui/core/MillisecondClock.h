#pragma once
// A monotonic millisecond clock for state machines that time their inputs, and the wall-clock
// seconds of rules kept in whole seconds since the epoch. The base reads a QElapsedTimer started
// when the clock is made and the system time; tests derive a clock they set by hand.

#include <QDateTime>
#include <QElapsedTimer>

#include <cstdint>

class MillisecondClock
{
public:
    MillisecondClock() { m_timer.start(); }
    virtual ~MillisecondClock() = default;
    MillisecondClock(const MillisecondClock &) = delete;
    MillisecondClock &operator=(const MillisecondClock &) = delete;

    virtual int64_t nowMs() const { return m_timer.elapsed(); }
    // Whole seconds since the epoch: the milliseconds divided by 1000, truncated.
    virtual int64_t secondsSinceEpoch() const { return QDateTime::currentMSecsSinceEpoch() / 1000; }

private:
    QElapsedTimer m_timer;
};

#pragma once
// A monotonic millisecond clock for state machines that time their inputs. The base reads a
// QElapsedTimer started when the clock is made; tests derive a clock they set by hand.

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

private:
    QElapsedTimer m_timer;
};

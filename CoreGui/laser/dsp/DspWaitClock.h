#pragma once
// The time the DSP drivers' frame waits run on: a monotonic clock and the pause between two
// status reads. A driver uses the process-wide clock unless it was given one; a test gives it
// a clock whose pauses only advance that clock's own time.

#include "core/MillisecondClock.h"

#include <QThread>

class DspWaitClock : public MillisecondClock
{
public:
    virtual void sleepMs(int ms) { QThread::msleep(static_cast<unsigned long>(ms)); }

    static DspWaitClock &system()
    {
        static DspWaitClock clock;
        return clock;
    }
};

#pragma once
// The two states of a G-code driver's worker that the tests wait for.

#include "laser/gcode/Protocol_GCode_Base.h"
#include "laser/gcode/Protocol_GCode_Thread.h"

namespace testsupport {

// Connected, the handshake answered, every start-up step run and answered, and the driver free
// for a request.
inline bool workerStartedUp(Protocol_GCode_Base &driver)
{
    const Protocol_GCode_Thread *w = driver.workerThread;
    return w && w->connected && w->firmwareAnswered && w->startupStep >= Protocol_GCode_Thread::kLastStartupStep
        && !driver.IsBusy() && driver.ready;
}

// The request handed over has been taken and answered, and the worker is idle again.
inline bool workerJobDone(Protocol_GCode_Base &driver)
{
    const Protocol_GCode_Thread *w = driver.workerThread;
    return w && driver.ready && !driver.requestPending && !w->busy;
}

} // namespace testsupport

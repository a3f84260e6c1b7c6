/*
 * Takes over as the laser event receiver and logs events instead of handling them.
 */
#include "support/LaserEventRecorder.h"

#include "core/LaserEvent.h"

namespace testsupport {

LaserEventRecorder::LaserEventRecorder()
{
    setLaserEventReceiver(this);
}

LaserEventRecorder::~LaserEventRecorder()
{
    setLaserEventReceiver(nullptr);
}

bool LaserEventRecorder::event(QEvent *e)
{
    // An event numbered exactly QEvent::User still goes to QObject; the next number up is recorded
    // and goes no further.
    if (e->type() <= QEvent::User)
        return QObject::event(e);
    const auto *withArg = dynamic_cast<const LaserEvent_Arg *>(e);
    received.emplace_back(int(e->type()), withArg ? withArg->arg : nullptr);
    return true;
}

std::vector<RecordedEvent> LaserEventRecorder::take()
{
    return std::exchange(received, {});
}

} // namespace testsupport

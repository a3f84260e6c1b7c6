#include "utils/platform/RecorderClock.h"

#include "utils/TimeDate.h"

#include <atomic>

namespace utils::platform {

namespace {

TimeDate systemLocalNow()
{
    return TimeDate();
}

std::atomic<LocalTimeSource> g_source{&systemLocalNow};

} // namespace

TimeDate recorderLocalNow()
{
    return g_source.load(std::memory_order_acquire)();
}

void setRecorderClock(LocalTimeSource source)
{
    g_source.store(source != nullptr ? source : &systemLocalNow, std::memory_order_release);
}

} // namespace utils::platform

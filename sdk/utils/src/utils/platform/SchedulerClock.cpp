#include "utils/platform/SchedulerClock.h"

#include "utils/TimeDate.h"

#include <atomic>
#include <time.h>

namespace utils::platform {

namespace {

constexpr std::int64_t kNanosPerSecond = 1000000000;

std::int64_t systemWallSeconds()
{
    return TimeDate::getTimestampSeconds();
}

std::int64_t systemMonotonicNanoseconds()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<std::int64_t>(t.tv_sec) * kNanosPerSecond + t.tv_nsec;
}

std::atomic<WallSecondsSource> g_wall{&systemWallSeconds};
std::atomic<MonotonicNanosecondsSource> g_monotonic{&systemMonotonicNanoseconds};

} // namespace

std::int64_t schedulerWallSeconds()
{
    return g_wall.load(std::memory_order_acquire)();
}

std::int64_t schedulerMonotonicNanoseconds()
{
    return g_monotonic.load(std::memory_order_acquire)();
}

void setSchedulerClock(WallSecondsSource wall, MonotonicNanosecondsSource monotonic)
{
    g_wall.store(wall != nullptr ? wall : &systemWallSeconds, std::memory_order_release);
    g_monotonic.store(monotonic != nullptr ? monotonic : &systemMonotonicNanoseconds, std::memory_order_release);
}

} // namespace utils::platform

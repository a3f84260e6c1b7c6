#pragma once

// The clocks the task scheduler runs on: the wall clock of its task times (whole seconds of
// local time counted as if it were UTC) and the monotonic clock of its one-second grid. Both
// are the system's unless a test sets its own; set them only while no scheduler exists.

#include "utils_export.h"

#include <cstdint>

namespace utils::platform {

using WallSecondsSource = std::int64_t (*)();
using MonotonicNanosecondsSource = std::int64_t (*)();

UTILS_EXPORT std::int64_t schedulerWallSeconds();
UTILS_EXPORT std::int64_t schedulerMonotonicNanoseconds();
// A null source puts the system's clock back.
UTILS_EXPORT void setSchedulerClock(WallSecondsSource wall, MonotonicNanosecondsSource monotonic);

} // namespace utils::platform

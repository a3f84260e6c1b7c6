#pragma once

// The local wall clock the data recorder reads for its time prefixes and its daily clearing.
// It is the system's unless a test sets its own; set it only while no recorder records.

#include "utils_export.h"

namespace utils {
class TimeDate;
}

namespace utils::platform {

using LocalTimeSource = TimeDate (*)();

UTILS_EXPORT TimeDate recorderLocalNow();
// A null source puts the system's clock back.
UTILS_EXPORT void setRecorderClock(LocalTimeSource source);

} // namespace utils::platform

#pragma once

// The system timer whose period a precise sleep may raise for the length of its wait. Linux
// timers are already precise to well under a millisecond, so the minimum period is 1 ms and
// raising or lowering the period does nothing.

#include <cstdint>

namespace utils::platform {

// The timer's minimum period in milliseconds; false when it cannot be learned.
bool multimediaTimerMinimumPeriod(std::uint32_t &periodMs);
void beginTimerPeriod(std::uint32_t periodMs);
void endTimerPeriod(std::uint32_t periodMs);

} // namespace utils::platform

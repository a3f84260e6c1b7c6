#include "utils/platform/MultimediaTimer.h"

namespace utils::platform {

namespace {
constexpr std::uint32_t kMinimumPeriodMs = 1;
} // namespace

bool multimediaTimerMinimumPeriod(std::uint32_t &periodMs)
{
    periodMs = kMinimumPeriodMs;
    return true;
}

void beginTimerPeriod(std::uint32_t)
{
}

void endTimerPeriod(std::uint32_t)
{
}

} // namespace utils::platform

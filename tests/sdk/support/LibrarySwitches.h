#pragma once

// The library start-up's private switch of the timer, for tests that load and unload it on
// their own.

#include "utils/time/Timer.h"

namespace utils {

struct TimerSwitch
{
    static SdkError load() { return Timer::load(); }
    static void unload() { Timer::unload(); }
};

} // namespace utils

#pragma once

// The library start-up's private switches of the timer and the task scheduler, for tests that
// load and unload them on their own.

#include "utils/time/TaskSchedule.h"
#include "utils/time/Timer.h"

namespace utils {

struct TimerSwitch
{
    static SdkError load() { return Timer::load(); }
    static void unload() { Timer::unload(); }
};

struct TaskScheduleSwitch
{
    static SdkError load() { return TaskSchedule::load(); }
    static void unload() { TaskSchedule::unload(); }
};

} // namespace utils

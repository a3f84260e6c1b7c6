#pragma once

// Runs function objects at wall-clock times, once or periodically. A scheduler thread wakes
// on a fixed one-second grid, posts every due task to a pool of one thread per logical
// processor and drops the tasks whose expiry has passed. Times are whole seconds of local
// time counted as if it were UTC. At most 128 tasks exist at a time; tasks are added and
// removed from any thread.
//
// The library's start-up makes one process-wide scheduler (instance()); further ones may be
// made with the constructor, each with its own thread, pool and tasks.

#include "utils_export.h"
#include "utils/functional/SdkError.h"

#include <cstdint>
#include <functional>
#include <memory>

// The library's start-up and shut-down, which start and stop the scheduler.
namespace utils {
struct InitParam;
UTILS_EXPORT SdkError load(InitParam param);
UTILS_EXPORT void unload();
} // namespace utils

namespace utils {

class TaskScheduleImpl;
struct TaskScheduleSwitch;

class UTILS_EXPORT TaskSchedule
{
public:
    using Task = std::function<void()>;

    static constexpr std::int64_t minutely = 60;
    static constexpr std::int64_t hourly = 3600;
    static constexpr std::int64_t daily = 86400;
    static constexpr std::int64_t neverExpire = 0;
    static constexpr std::uint64_t invalidTaskID = 0xFFFFFFFFFFFFFFFFull;

    // The process-wide scheduler; null, with an error line, before the start-up made it.
    static TaskSchedule *instance();

    TaskSchedule();
    // Stops and joins the scheduler thread, lets every posted task finish, then frees all.
    ~TaskSchedule();
    TaskSchedule(const TaskSchedule &) = delete;
    TaskSchedule &operator=(const TaskSchedule &) = delete;

    // Runs once, at the first tick at or after start.
    std::uint64_t addSingleShotTask(std::int64_t start, Task &&function);
    // Runs at the first point of start + k * period at or after now, then every period, until
    // expiry (neverExpire: never). A period of 0 or less is refused.
    std::uint64_t addPeriodicTask(std::int64_t start, std::int64_t period, Task &&function,
                                  std::int64_t expiry = neverExpire);
    bool removeTask(std::uint64_t id);

private:
    friend struct TaskScheduleSwitch;
    friend SdkError utils::load(utils::InitParam param);
    friend void utils::unload();

    static SdkError load();
    static void unload();

    std::unique_ptr<TaskScheduleImpl> m_impl;
};

} // namespace utils

#pragma once

// The process-wide sleep, a stopwatch and a scope timer.
//
// Timer::sleep is the sleep every SDK library reaches through Thread::sleep: the plain system
// sleep until the library's start-up finds a timer that runs at 1 ms, then a sleep to a
// monotonic deadline. A Timer reads the monotonic raw clock, always pinned to the one
// processor its first start chose, so that both reads of a measurement come from the same
// processor. A FunctionTimeMeasure logs how long its scope took.

#include "utils_export.h"
#include "utils/functional/SdkError.h"
#include "utils/log/Logger.h"

#include <cstdint>
#include <memory>

// The library's start-up and shut-down, which set up and release the precise sleep.
namespace utils {
struct InitParam;
UTILS_EXPORT SdkError load(InitParam param);
UTILS_EXPORT void unload();
} // namespace utils

namespace utils {

struct TimerSwitch;
struct TimerImpl;

// The tag of the constructor that starts the timer at once.
struct UTILS_EXPORT TimerStart
{
    static const TimerStart instance;
};

class UTILS_EXPORT Timer
{
public:
    enum class Unit : std::uint8_t {
        Millisecond = 0,
        Microsecond = 1,
    };

    using SleepFunction = void (*)(std::uint32_t ms);

    // The sleep of Thread::sleep; written only by the library's start-up.
    static SleepFunction sleep;

    // The low 16 bits of the timer's minimum period in ms: 0xFFFF before the start-up.
    static std::uint16_t sleepResolution();

    explicit Timer(Unit unit = Unit::Millisecond);
    Timer(const TimerStart &, Unit unit = Unit::Millisecond);
    Timer(const Timer &other);
    Timer &operator=(const Timer &other);
    virtual ~Timer();

    void start();
    // The time since the last start, in the timer's unit, truncated.
    std::uint64_t count();

    Unit unit() const { return m_unit; }
    // The one processor bit the first start chose; 0 before it.
    std::uint64_t processorMask() const { return m_processorMask; }

private:
    friend struct TimerSwitch;
    friend SdkError utils::load(utils::InitParam param);
    friend void utils::unload();

    static SdkError load();
    static void unload();

    Unit m_unit;
    std::unique_ptr<TimerImpl> m_impl;
    std::uint64_t m_processorMask = 0;
};

// Logs "<function> finished, cost N ms." when the scope ends; N is in the timer's unit.
class UTILS_EXPORT FunctionTimeMeasure
{
public:
    FunctionTimeMeasure(const char *function, const char *module, Timer::Unit unit = Timer::Unit::Millisecond,
                        LogLevel level = LogLevel::Debug);
    FunctionTimeMeasure(const FunctionTimeMeasure &other) = default;
    FunctionTimeMeasure &operator=(const FunctionTimeMeasure &other) = default;
    ~FunctionTimeMeasure();

private:
    const char *m_function;
    const char *m_module;
    Timer m_timer;
    LogLevel m_level;
};

} // namespace utils

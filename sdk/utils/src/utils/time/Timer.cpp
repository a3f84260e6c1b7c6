/*
 * Measures elapsed time on the raw monotonic clock and offers a sleep function that load can
 * switch to a more exact one. A Timer picks one processor at its first start and takes its
 * readings pinned there; count turns the difference between two readings into the chosen unit.
 * FunctionTimeMeasure wraps a started Timer and logs the result when its scope ends.
 * g_sleepResolution is shared by load, unload and the precise sleep, with kNotLoaded marking that
 * no period has been stored.
 */
#include "utils/time/Timer.h"

#include "utils/log/UtilsLog.h"
#include "utils/platform/MultimediaTimer.h"

#include <atomic>
#include <cerrno>
#include <pthread.h>
#include <sched.h>
#include <time.h>

namespace utils {

namespace {

constexpr std::uint32_t kNotLoaded = 0xFFFFFFFFu;
constexpr std::uint32_t kPreciseSleepPeriodMs = 1;
constexpr long kNanosPerMilli = 1000000L;
constexpr long kNanosPerSecond = 1000000000L;
constexpr double kRawClockFrequency = 1e9;
constexpr double kPerThousand = 1000.0;
constexpr unsigned kMaskBits = 64;

std::atomic<std::uint32_t> g_sleepResolution{kNotLoaded};

timespec addMilliseconds(timespec t, std::uint32_t ms)
{
    t.tv_sec += static_cast<time_t>(ms / 1000);
    t.tv_nsec += static_cast<long>(ms % 1000) * kNanosPerMilli;
    // One carry is enough, as both parts are below a second: 0.9 s plus 1250 ms adds 1 s and makes
    // 1150000000 ns, which becomes another second and 150000000 ns.
    if (t.tv_nsec >= kNanosPerSecond) {
        t.tv_nsec -= kNanosPerSecond;
        ++t.tv_sec;
    }
    return t;
}

void plainSleep(std::uint32_t ms)
{
    timespec left{static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * kNanosPerMilli};
    // nanosleep writes the unslept rest back into left, so a sleep broken by a signal resumes with
    // only that rest.
    while (nanosleep(&left, &left) != 0 && errno == EINTR) {
    }
}

// Sleeps to a deadline on the monotonic clock, so a signal or a late wake-up never adds up.
void preciseSleep(std::uint32_t ms)
{
    // Kept in a local so that the begin and end calls get the same period even if the shared value
    // changes during the sleep.
    const std::uint32_t period = g_sleepResolution.load(std::memory_order_relaxed);
    platform::beginTimerPeriod(period);
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const timespec deadline = addMilliseconds(now, ms);
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr) == EINTR) {
    }
    platform::endTimerPeriod(period);
}

// The calling thread's allowed processors as a 64-bit mask; an empty mask counts as processor 0.
std::uint64_t affinityMask()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    std::uint64_t mask = 0;
    if (sched_getaffinity(0, sizeof(set), &set) == 0) {
        for (unsigned cpu = 0; cpu < kMaskBits; ++cpu) {
            if (CPU_ISSET(cpu, &set))
                mask |= std::uint64_t{1} << cpu;
        }
    }
    // The mask is also empty when the query fails or when the thread may run only on processors 64
    // and up, which the loop does not look at.
    return mask == 0 ? 1 : mask;
}

std::uint64_t lowestBit(std::uint64_t mask)
{
    // ~mask + 1 is the two's complement negation, which shares only the lowest set bit with mask:
    // 12 (binary 1100) gives 4. A mask of 0 gives 0.
    return mask & (~mask + 1);
}

// Reads the raw monotonic clock with the calling thread pinned to the processor of mask, then
// gives the thread its own processors back. A refused pin reads wherever the thread runs.
std::int64_t pinnedRead(std::uint64_t processorMask)
{
    const pthread_t self = pthread_self();
    cpu_set_t saved;
    CPU_ZERO(&saved);
    const bool haveSaved = pthread_getaffinity_np(self, sizeof(saved), &saved) == 0;
    cpu_set_t pinned;
    CPU_ZERO(&pinned);
    for (unsigned cpu = 0; cpu < kMaskBits; ++cpu) {
        if (processorMask & (std::uint64_t{1} << cpu))
            CPU_SET(cpu, &pinned);
    }
    // Pins only if the old set was read, since otherwise there would be nothing to restore
    // afterwards.
    const bool didPin = haveSaved && pthread_setaffinity_np(self, sizeof(pinned), &pinned) == 0;
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC_RAW, &t);
    if (didPin)
        pthread_setaffinity_np(self, sizeof(saved), &saved);
    return static_cast<std::int64_t>(t.tv_sec) * kNanosPerSecond + t.tv_nsec;
}

} // namespace

struct TimerImpl
{
    std::int64_t startCount = 0;
    std::int64_t lastCount = 0;
    double frequency = kRawClockFrequency;
};

const TimerStart TimerStart::instance{};

Timer::SleepFunction Timer::sleep = &plainSleep;

std::uint16_t Timer::sleepResolution()
{
    // Only the low 16 bits are returned, so the not-loaded marker reads as 65535.
    return static_cast<std::uint16_t>(g_sleepResolution.load(std::memory_order_relaxed) & 0xFFFFu);
}

SdkError Timer::load()
{
    // The period is queried only while none is stored; if the query fails the marker stays, and a
    // later load tries again.
    if (g_sleepResolution.load(std::memory_order_relaxed) == kNotLoaded) {
        std::uint32_t period = 0;
        if (platform::multimediaTimerMinimumPeriod(period)) {
            g_sleepResolution.store(period, std::memory_order_relaxed);
            if (period == kPreciseSleepPeriodMs)
                sleep = &preciseSleep;
        }
    }
    UTILS_LOG(LogLevel::Debug, "timer loaded.");
    return SdkError::Success;
}

void Timer::unload()
{
    g_sleepResolution.store(kNotLoaded, std::memory_order_relaxed);
    Logger(LogLevel::Debug, kUtilsLogModule, "timer unloaded.");
}

Timer::Timer(Unit unit)
    : m_unit(unit)
    , m_impl(std::make_unique<TimerImpl>())
{
}

Timer::Timer(const TimerStart &, Unit unit)
    : Timer(unit)
{
    start();
}

Timer::Timer(const Timer &other)
    : m_unit(other.m_unit)
    , m_impl(std::make_unique<TimerImpl>(*other.m_impl))
    , m_processorMask(other.m_processorMask)
{
}

Timer &Timer::operator=(const Timer &other)
{
    if (this != &other) {
        m_unit = other.m_unit;
        *m_impl = *other.m_impl;
        m_processorMask = other.m_processorMask;
    }
    return *this;
}

Timer::~Timer() = default;

void Timer::start()
{
    const std::uint64_t processMask = affinityMask();
    // Chosen once and kept through restarts and copies, so the start and end readings ask for the
    // same processor.
    if (m_processorMask == 0)
        m_processorMask = lowestBit(processMask);
    m_impl->frequency = kRawClockFrequency;
    m_impl->startCount = pinnedRead(m_processorMask);
}

std::uint64_t Timer::count()
{
    m_impl->lastCount = pinnedRead(m_processorMask);
    // A difference of 2500000 ns gives 2.5, cut to 2 in milliseconds; any other unit multiplies
    // once more and gives 2500. A negative difference counts as 0.
    double value = static_cast<double>(m_impl->lastCount - m_impl->startCount) * kPerThousand / m_impl->frequency;
    if (m_unit != Unit::Millisecond)
        value *= kPerThousand;
    return value <= 0 ? 0 : static_cast<std::uint64_t>(value);
}

FunctionTimeMeasure::FunctionTimeMeasure(const char *function, const char *module, Timer::Unit unit, LogLevel level)
    : m_function(function)
    , m_module(module)
    , m_timer(TimerStart::instance, unit)
    , m_level(level)
{
}

FunctionTimeMeasure::~FunctionTimeMeasure()
{
    const auto cost = static_cast<unsigned long long>(m_timer.count());
    Logger(m_level, m_module, "%s finished, cost %llu ms.", m_function, cost);
}

} // namespace utils

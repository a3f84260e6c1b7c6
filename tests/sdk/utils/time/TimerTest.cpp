// The process-wide sleep before and after the start-up, the stopwatch's units and processor,
// and the scope timer's log line.
#include "utils/time/Timer.h"

#include "support/CapturingLogService.h"
#include "support/LibrarySwitches.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <regex>
#include <sched.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Keeps fractions of a millisecond, so a sleep of 5 ms that ended at 4.9 fails the lower bounds
// below instead of being rounded.
double elapsedMs(Clock::time_point since)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - since).count();
}

TEST(TimerSleep, PlainUntilLoadedThenPreciseToTheMillisecond)
{
    sdktest::LogCaptureScope capture;
    // Needs a process in which the timer is not loaded: 0xFFFF is the resolution reported in that
    // state, and the pointer saved next must be the sleep used before load replaces it.
    ASSERT_EQ(utils::Timer::sleepResolution(), 0xFFFF);
    const utils::Timer::SleepFunction plain = utils::Timer::sleep;

    const auto before = Clock::now();
    utils::Timer::sleep(1);
    EXPECT_GE(elapsedMs(before), 1.0);

    ASSERT_EQ(utils::TimerSwitch::load(), SdkError::Success);
    EXPECT_EQ(utils::Timer::sleepResolution(), 1);
    EXPECT_NE(utils::Timer::sleep, plain);
    // A second load keeps what the first chose.
    const utils::Timer::SleepFunction precise = utils::Timer::sleep;
    ASSERT_EQ(utils::TimerSwitch::load(), SdkError::Success);
    EXPECT_EQ(utils::Timer::sleep, precise);

    constexpr int kRuns = 200;
    std::vector<double> taken;
    taken.reserve(kRuns);
    for (int i = 0; i < kRuns; ++i) {
        const auto start = Clock::now();
        utils::Timer::sleep(5);
        taken.push_back(elapsedMs(start));
    }
    std::sort(taken.begin(), taken.end());
    // After sorting, the front is the shortest of the 200 sleeps, so this one check covers them
    // all. The upper bound uses element 100, so a few late wake-ups on a busy machine do not fail
    // the test.
    EXPECT_GE(taken.front(), 5.0) << "a sleep returned early";
    EXPECT_LT(taken[kRuns / 2], 7.0) << "median of " << kRuns << " sleeps of 5 ms";

    utils::TimerSwitch::unload();
    EXPECT_EQ(utils::Timer::sleepResolution(), 0xFFFF);
    // The sleep load chose stays after the unload.
    EXPECT_EQ(utils::Timer::sleep, precise);

    std::vector<std::string> texts;
    for (const auto &line : capture.service->lines)
        texts.push_back(line.text);
    // The load line must be the first one captured, so nothing before the load may log. With no
    // lines at all, at(0) throws and the test fails before back() is called on an empty vector.
    EXPECT_TRUE(std::regex_match(texts.at(0), std::regex(R"(\(Timer\.cpp:\d+\) timer loaded\.)"))) << texts.at(0);
    EXPECT_EQ(texts.back(), "timer unloaded.");
}

TEST(TimerStopwatch, CountsInItsUnitAndRestarts)
{
    utils::Timer micro(utils::Timer::Unit::Microsecond);
    utils::Timer milli;
    EXPECT_EQ(micro.processorMask(), 0u);
    micro.start();
    milli.start();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    const std::uint64_t us = micro.count();
    const std::uint64_t ms = milli.count();
    EXPECT_GE(us, 2000u);
    EXPECT_LT(us, 2000u + 50000u);
    EXPECT_GE(ms, 2u);
    EXPECT_LT(ms, 2u + 50u);

    // A copy measures from the same start; a restart measures from the new one.
    utils::Timer copy(micro);
    EXPECT_EQ(copy.processorMask(), micro.processorMask());
    // The copy is read later than us was, from the same start, so its count cannot be smaller.
    EXPECT_GE(copy.count(), us);
    micro.start();
    EXPECT_LT(micro.count(), us);

    // Any unit value but 0 counts microseconds.
    utils::Timer odd(utils::TimerStart::instance, static_cast<utils::Timer::Unit>(7));
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // The unit shows in the size of the number: after 1 ms a millisecond count would be about 1,
    // not 1000. There is no start() call because this constructor has already started the timer.
    EXPECT_GE(odd.count(), 1000u);
}

TEST(TimerStopwatch, PinsToTheLowestAllowedProcessorAndGivesTheThreadItsOwnBack)
{
    cpu_set_t before;
    CPU_ZERO(&before);
    ASSERT_EQ(sched_getaffinity(0, sizeof(before), &before), 0);
    unsigned lowest = 0;
    // Ends because a running thread has at least one allowed processor. If that is processor 2,
    // the expected mask is 1 << 2 = 4.
    while (!CPU_ISSET(lowest, &before))
        ++lowest;

    utils::Timer timer(utils::TimerStart::instance);
    EXPECT_EQ(timer.processorMask(), std::uint64_t{1} << lowest);
    // The value is dropped; the call is here so that the affinity read below comes after both the
    // start and the count.
    timer.count();

    cpu_set_t after;
    CPU_ZERO(&after);
    ASSERT_EQ(sched_getaffinity(0, sizeof(after), &after), 0);
    EXPECT_TRUE(CPU_EQUAL(&before, &after));
}

// Run by the test below under taskset; skipped when run on its own.
TEST(TimerStopwatchChild, ReportsItsMask)
{
    const char *expected = std::getenv("KF_STOPWATCH_EXPECTED_MASK");
    if (expected == nullptr)
        GTEST_SKIP() << "runs only under the taskset test";
    utils::Timer timer(utils::TimerStart::instance);
    EXPECT_EQ(timer.processorMask(), std::strtoull(expected, nullptr, 0));
}

TEST(TimerStopwatch, UnderTasksetReadsOnTheFirstProcessorOfTheSet)
{
    // A result of 0, meaning the number is unknown, skips the test too.
    if (std::thread::hardware_concurrency() < 3)
        GTEST_SKIP() << "needs at least 3 processors for taskset -c 2,3";
    // The mask 4 is bit 2, the lower of processors 2 and 3. The path carries this process's ID
    // because /proc/self would name taskset once it runs there.
    const std::string command = "KF_STOPWATCH_EXPECTED_MASK=4 taskset -c 2,3 /proc/" + std::to_string(getpid()) +
                                "/exe --gtest_filter=TimerStopwatchChild.ReportsItsMask 2>&1";
    FILE *pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    std::array<char, 512> buffer{};
    while (fgets(buffer.data(), static_cast<int>(buffer.size()), pipe) != nullptr)
        output += buffer.data();
    const int status = pclose(pipe);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;
    // Exit status 0 is not enough: a skipped test, or a filter that matches nothing, also exits
    // with 0.
    EXPECT_NE(output.find("[  PASSED  ] 1 test"), std::string::npos) << output;
    EXPECT_EQ(output.find("SKIPPED"), std::string::npos) << output;
}

// The sleep is given in milliseconds, while both bounds are in the case's own unit; atLeast is
// included and below is not.
struct MeasureCase
{
    utils::Timer::Unit unit;
    unsigned sleepMs;
    unsigned long long atLeast;
    unsigned long long below;
};

TEST(FunctionTimeMeasure, LogsTheScopesCostInEitherUnitWithTheSameWords)
{
    const MeasureCase cases[] = {
        {utils::Timer::Unit::Millisecond, 12, 12, 12 + 100},
        {utils::Timer::Unit::Microsecond, 12, 12000, 12000 + 100000},
    };
    for (const MeasureCase &c : cases) {
        sdktest::LogCaptureScope capture;
        {
            // The inner block ends the measure's life, and with it writes the line, before the
            // captured lines are read.
            utils::FunctionTimeMeasure measure("parse", "Utils", c.unit, LogLevel::Info);
            std::this_thread::sleep_for(std::chrono::milliseconds(c.sleepMs));
        }
        ASSERT_EQ(capture.service->lines.size(), 1u);
        const sdktest::CapturedLine &line = capture.service->lines[0];
        EXPECT_EQ(line.level, LogLevel::Info);
        EXPECT_EQ(line.module, "Utils");
        std::smatch m;
        ASSERT_TRUE(std::regex_match(line.text, m, std::regex(R"(parse finished, cost (\d+) ms\.)"))) << line.text;
        const unsigned long long cost = std::stoull(m[1]);
        // The two ranges, 12 to 111 and 12000 to 111999, do not overlap, so a count in the wrong
        // unit fails.
        EXPECT_GE(cost, c.atLeast);
        EXPECT_LT(cost, c.below);
    }
}

} // namespace

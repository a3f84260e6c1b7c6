// The scheduler on a clock of the test's own: task IDs and their limit, when periodic,
// expiring and single-shot tasks run, removal racing a tick, and the process-wide scheduler's
// load and unload.
#include "utils/platform/SchedulerClock.h"
#include "utils/thread/Thread.h"
#include "utils/time/TaskSchedule.h"

#include "support/CapturingLogService.h"
#include "support/LibrarySwitches.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <latch>
#include <memory>
#include <mutex>
#include <regex>
#include <time.h>
#include <vector>

namespace {

using std::chrono::seconds;

constexpr std::int64_t kBase = 1767225600; // a fixed wall-clock second
constexpr std::int64_t kFarFuture = kBase + 1000000;
// The fake grid runs this many times faster than real time: a tick every 20 ms.
constexpr std::int64_t kSpeedUp = 50;

// The fake wall clock: the test sets the second, and every read by a thread other than the
// test's is counted, so the test can wait for whole ticks of the scheduler.
struct FakeClock
{
    static inline std::atomic<std::int64_t> wall{kBase};
    static inline std::mutex lock;
    static inline std::condition_variable changed;
    static inline std::uint64_t tickReads = 0;
    static inline std::atomic<std::uint32_t> testThread{0};

    static std::int64_t readWall()
    {
        if (utils::Thread::threadID() != testThread.load()) {
            std::lock_guard<std::mutex> guard(lock);
            ++tickReads;
            changed.notify_all();
        }
        return wall.load();
    }

    static std::int64_t readMonotonic()
    {
        timespec t{};
        clock_gettime(CLOCK_MONOTONIC, &t);
        return (static_cast<std::int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec) * kSpeedUp;
    }
};

// Stops the test binary when a wait that should end at once does not: a hang would otherwise
// sit until the test's time-out and say nothing.
void watchdogFail(const char *what)
{
    std::fprintf(stderr, "watchdog: %s did not finish\n", what);
    std::abort();
}

class TaskScheduleFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FakeClock::wall = kBase;
        FakeClock::testThread = utils::Thread::threadID();
        utils::platform::setSchedulerClock(&FakeClock::readWall, &FakeClock::readMonotonic);
    }
    void TearDown() override { utils::platform::setSchedulerClock(nullptr, nullptr); }

    // Returns once the scheduler has begun at least two ticks since the call: the second saw
    // every change the test made before it.
    static void waitTicks()
    {
        std::unique_lock<std::mutex> guard(FakeClock::lock);
        const std::uint64_t target = FakeClock::tickReads + 2;
        if (!FakeClock::changed.wait_for(guard, seconds(10), [&] { return FakeClock::tickReads >= target; }))
            watchdogFail("two ticks");
    }

    static void setWall(std::int64_t second)
    {
        FakeClock::wall = second;
        waitTicks();
    }
};

// Counts runs and the wall second each saw; the test waits for a count.
struct RunLog
{
    std::mutex lock;
    std::condition_variable changed;
    std::vector<std::int64_t> seen;

    utils::TaskSchedule::Task task()
    {
        return [this] {
            std::lock_guard<std::mutex> guard(lock);
            seen.push_back(FakeClock::wall.load());
            changed.notify_all();
        };
    }
    void waitFor(std::size_t runs)
    {
        std::unique_lock<std::mutex> guard(lock);
        if (!changed.wait_for(guard, seconds(10), [&] { return seen.size() >= runs; }))
            watchdogFail("a due task");
    }
};

TEST_F(TaskScheduleFixture, HandsOutIdsInOrderAndTakesFreedOnesBackLast)
{
    sdktest::LogCaptureScope capture;
    utils::TaskSchedule schedule;
    // The thread's start lines are written before its first tick.
    waitTicks();
    auto add = [&] { return schedule.addSingleShotTask(kFarFuture, [] {}); };
    EXPECT_EQ(add(), 1u);
    EXPECT_EQ(add(), 2u);
    EXPECT_EQ(add(), 3u);
    EXPECT_TRUE(schedule.removeTask(2));
    EXPECT_FALSE(schedule.removeTask(2));
    EXPECT_FALSE(schedule.removeTask(utils::TaskSchedule::invalidTaskID));
    EXPECT_EQ(add(), 4u);
    for (std::uint64_t id = 5; id <= 128; ++id)
        ASSERT_EQ(add(), id);
    EXPECT_EQ(add(), 2u);

    capture.service->lines.clear();
    EXPECT_EQ(add(), utils::TaskSchedule::invalidTaskID);
    ASSERT_EQ(capture.service->lines.size(), 1u);
    EXPECT_EQ(capture.service->lines[0].level, LogLevel::Error);
    EXPECT_TRUE(std::regex_match(capture.service->lines[0].text,
                                 std::regex(R"(\(TaskSchedule\.cpp:\d+\) max task count exceed, only 128 tasks supportted\.)")))
        << capture.service->lines[0].text;

    capture.service->lines.clear();
    EXPECT_TRUE(schedule.removeTask(77));
    EXPECT_EQ(schedule.addPeriodicTask(kFarFuture, 60, [] {}), 77u);
}

TEST_F(TaskScheduleFixture, RefusesPeriodsOfZeroOrLessWithoutTakingAnId)
{
    const std::int64_t refused[] = {0, -5};
    for (const std::int64_t period : refused) {
        SCOPED_TRACE(period);
        sdktest::LogCaptureScope capture;
        utils::TaskSchedule schedule;
        waitTicks();
        capture.service->lines.clear();
        EXPECT_EQ(schedule.addPeriodicTask(kBase - 100, period, [] {}), utils::TaskSchedule::invalidTaskID);
        ASSERT_EQ(capture.service->lines.size(), 1u);
        EXPECT_EQ(capture.service->lines[0].level, LogLevel::Error);
        EXPECT_NE(capture.service->lines[0].text.find("period above 0 s"), std::string::npos);
        EXPECT_EQ(schedule.addSingleShotTask(kFarFuture, [] {}), 1u);
    }
}

TEST_F(TaskScheduleFixture, APeriodicTaskStartedInThePastFirstRunsAtTheNextPointOfItsSeries)
{
    RunLog runs;
    {
        utils::TaskSchedule schedule;
        ASSERT_NE(schedule.addPeriodicTask(kBase - 100, 60, runs.task(), utils::TaskSchedule::neverExpire),
                  utils::TaskSchedule::invalidTaskID);
        setWall(kBase + 19);
        setWall(kBase + 20);
        runs.waitFor(1);
        setWall(kBase + 79);
        setWall(kBase + 80);
        runs.waitFor(2);
    }
    EXPECT_EQ(runs.seen, (std::vector<std::int64_t>{kBase + 20, kBase + 80}));
}

TEST_F(TaskScheduleFixture, ATaskWhoseExpiryHasPassedIsPostedOnceAndRemoved)
{
    RunLog runs;
    {
        utils::TaskSchedule schedule;
        const std::uint64_t id = schedule.addPeriodicTask(kBase, 10, runs.task(), kBase - 1);
        runs.waitFor(1);
        waitTicks();
        EXPECT_FALSE(schedule.removeTask(id));
        setWall(kBase + 10);
        // Its ID is free again: it is the last in the queue, behind 2 to 128.
        for (std::uint64_t expected = 2; expected <= 128; ++expected)
            ASSERT_EQ(schedule.addSingleShotTask(kFarFuture, [] {}), expected);
        EXPECT_EQ(schedule.addSingleShotTask(kFarFuture, [] {}), id);
    }
    EXPECT_EQ(runs.seen, (std::vector<std::int64_t>{kBase}));
}

TEST_F(TaskScheduleFixture, ASingleShotTaskRunsOnceAtItsStart)
{
    RunLog runs;
    {
        utils::TaskSchedule schedule;
        const std::uint64_t id = schedule.addSingleShotTask(kBase + 5, runs.task());
        setWall(kBase + 4);
        setWall(kBase + 5);
        runs.waitFor(1);
        setWall(kBase + 6);
        setWall(kBase + 7);
        EXPECT_FALSE(schedule.removeTask(id));
    }
    EXPECT_EQ(runs.seen, (std::vector<std::int64_t>{kBase + 5}));
}

TEST_F(TaskScheduleFixture, RemovalFromAnotherThreadDuringTicksThatRemoveToo)
{
    constexpr int kRounds = 40;
    constexpr int kBatch = 60;
    utils::TaskSchedule schedule;
    std::atomic<int> ran{0};
    auto worker = std::async(std::launch::async, [&] {
        for (int round = 0; round < kRounds; ++round) {
            std::vector<std::uint64_t> ids;
            for (int i = 0; i < kBatch; ++i) {
                // Every other task expires at once, so the tick removes it while this thread
                // removes the others.
                const std::int64_t expiry = i % 2 == 0 ? kBase : utils::TaskSchedule::neverExpire;
                ids.push_back(schedule.addPeriodicTask(kBase, 1, [&] { ++ran; }, expiry));
            }
            for (const std::uint64_t id : ids)
                schedule.removeTask(id);
        }
    });
    if (worker.wait_for(seconds(20)) != std::future_status::ready)
        watchdogFail("removal racing the tick");
    worker.get();
    // Every ID came back: the tick's removals and this thread's together freed all 128.
    waitTicks();
    int added = 0;
    while (schedule.addSingleShotTask(kFarFuture, [] {}) != utils::TaskSchedule::invalidTaskID)
        ++added;
    EXPECT_EQ(added, 128);
}

TEST_F(TaskScheduleFixture, TheProcessWideSchedulerExistsFromLoadToUnloadWhichWaitsForPostedTasks)
{
    sdktest::LogCaptureScope capture;
    EXPECT_EQ(utils::TaskSchedule::instance(), nullptr);
    ASSERT_EQ(utils::TaskScheduleSwitch::load(), SdkError::Success);
    utils::TaskSchedule *schedule = utils::TaskSchedule::instance();
    ASSERT_NE(schedule, nullptr);
    ASSERT_EQ(utils::TaskScheduleSwitch::load(), SdkError::Success);
    EXPECT_EQ(utils::TaskSchedule::instance(), schedule);

    std::latch started(1);
    std::atomic<bool> finished{false};
    schedule->addSingleShotTask(kBase, [&] {
        started.count_down();
        // Work that outlasts the unload's first steps.
        utils::Thread::sleep(200);
        finished = true;
    });
    started.wait();
    utils::TaskScheduleSwitch::unload();
    EXPECT_TRUE(finished);
    EXPECT_EQ(utils::TaskSchedule::instance(), nullptr);

    std::vector<std::string> texts;
    for (const auto &line : capture.service->lines)
        texts.push_back(line.text);
    auto logged = [&](const std::string &pattern) {
        const std::regex re(pattern);
        for (const auto &text : texts) {
            if (std::regex_match(text, re))
                return true;
        }
        return false;
    };
    EXPECT_TRUE(logged(R"(\(TaskSchedule\.cpp:\d+\) please call TaskSchedule::load first!)"));
    EXPECT_TRUE(logged(R"(\(TaskSchedule\.cpp:\d+\) TaskSchedule service start\.\.\.)"));
    EXPECT_TRUE(logged(R"(\(TaskSchedule\.cpp:\d+\) TaskSchedule unloaded\.)"));
    EXPECT_TRUE(logged(R"(\(Logger\.cpp:\d+\) begin run, file: .*TaskSchedule\.cpp, line: \d+)"));
}

} // namespace

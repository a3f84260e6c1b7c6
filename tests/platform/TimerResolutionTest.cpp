/*
 * Drives the counting behind the timer period requests by swapping the platform's begin and end
 * functions for two recording ones. Holds from leases ask for period 4, while disallowing system
 * sleep for a job asks for period 5. The fixture installs the recorders before a test and loads
 * the real functions afterwards. Tests compare the exact order of calls, and the teardown checks
 * that no period is left in force. The state under test outlives a single test, so each test has
 * to undo its own holds and jobs.
 */
#include "core/ProcessServices.h"
#include "platform/TimerResolution.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <mutex>
#include <random>
#include <thread>
#include <utility>
#include <vector>

namespace {

// Watches the platform layer: every call in order, the periods currently begun, and
// any end without a begin or a second begin of a period that is still in force.
struct TimerRecorder
{
    // Guards only the call list; the counters and the flag are atomic and are used outside the
    // lock.
    std::mutex mutex;
    std::vector<std::pair<char, std::uint32_t>> calls; // 'b' or 'e', period
    // Indexed by the period itself, so a recorded period must be below 8.
    std::array<std::atomic<int>, 8> outstanding{};
    std::atomic<int> unbalanced{0};
    std::atomic<bool> failBegin{false};

    void reset()
    {
        std::lock_guard lock(mutex);
        calls.clear();
        for (auto &o : outstanding)
            o = 0;
        unbalanced = 0;
        failBegin = false;
    }
    // Empties the list as it returns it, so each expectation sees only the calls made since the
    // previous one.
    std::vector<std::pair<char, std::uint32_t>> takeCalls()
    {
        std::lock_guard lock(mutex);
        return std::exchange(calls, {});
    }
};

TimerRecorder recorder;

std::uint32_t recordBegin(std::uint32_t period)
{
    {
        std::lock_guard lock(recorder.mutex);
        recorder.calls.emplace_back('b', period);
    }
    // A refused begin is logged but not counted as outstanding, so ending it would take the count
    // to -1 and show up as unbalanced.
    if (recorder.failBegin)
        return 97; // the platform's "no such period" error
    // The new value comes from the atomic increment itself: of two racing begins one sees 1 and
    // the other 2, and the second is flagged.
    if (++recorder.outstanding[period] > 1)
        ++recorder.unbalanced;
    return 0;
}

std::uint32_t recordEnd(std::uint32_t period)
{
    {
        std::lock_guard lock(recorder.mutex);
        recorder.calls.emplace_back('e', period);
    }
    if (--recorder.outstanding[period] < 0)
        ++recorder.unbalanced;
    return 0;
}

using Calls = std::vector<std::pair<char, std::uint32_t>>;

class TimerResolutionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        recorder.reset();
        setTimerFunctions(recordBegin, recordEnd);
    }
    void TearDown() override
    {
        EXPECT_EQ(recorder.unbalanced.load(), 0);
        EXPECT_EQ(recorder.outstanding[4].load(), 0);
        EXPECT_EQ(recorder.outstanding[5].load(), 0);
        loadTimerFunctions();
    }
};

} // namespace

TEST(TimerFunctions, LoadGivesWorkingFunctionsAndUnloadForgetsThem)
{
    loadTimerFunctions();
    ASSERT_NE(timeBeginPeriodFunction(), nullptr);
    ASSERT_NE(timeEndPeriodFunction(), nullptr);
    EXPECT_EQ(timeBeginPeriodFunction()(4), 0u);
    EXPECT_EQ(timeEndPeriodFunction()(4), 0u);
    unloadTimerFunctions();
    EXPECT_EQ(timeBeginPeriodFunction(), nullptr);
    EXPECT_EQ(timeEndPeriodFunction(), nullptr);
    loadTimerFunctions();
}

TEST_F(TimerResolutionTest, HoldsAreCountedAndLastReleaseEndsThePeriod)
{
    holdTimerResolution(true);
    holdTimerResolution(true);
    holdTimerResolution(false);
    EXPECT_EQ(recorder.takeCalls(), (Calls{{'b', 4}})); // two holds, one release: still in force
    holdTimerResolution(false);
    EXPECT_EQ(recorder.takeCalls(), (Calls{{'e', 4}}));
    // If this took the count to -1, the next hold would only bring it back to 0 and the expected
    // begin would be absent.
    holdTimerResolution(false); // a release without a hold changes nothing
    holdTimerResolution(true);
    holdTimerResolution(false);
    EXPECT_EQ(recorder.takeCalls(), (Calls{{'b', 4}, {'e', 4}}));
}

TEST_F(TimerResolutionTest, SleepRequestsAskForTheJobPeriodOnce)
{
    setSystemSleepAllowed(false);
    setSystemSleepAllowed(false);
    setSystemSleepAllowed(true);
    setSystemSleepAllowed(true);
    EXPECT_EQ(recorder.takeCalls(), (Calls{{'b', 5}, {'e', 5}}));
}

TEST_F(TimerResolutionTest, NoJobPeriodWhileALeaseHoldsTheFinerOne)
{
    holdTimerResolution(true);
    setSystemSleepAllowed(false);
    setSystemSleepAllowed(true); // must not end the lease's period
    EXPECT_EQ(recorder.takeCalls(), (Calls{{'b', 4}}));
    holdTimerResolution(false);
    EXPECT_EQ(recorder.takeCalls(), (Calls{{'e', 4}}));
}

TEST_F(TimerResolutionTest, InterleavedJobAndLeaseStayBalanced)
{
    // In the third case the job starts under the lease and begins nothing, so its end must not end
    // period 5 either. The fourth adds a later job, which does begin 5 because the lease is gone.
    struct Case { const char *name; std::vector<int> steps; Calls expected; };
    // Steps: 1 hold, -1 release, 2 job starts (sleep not allowed), -2 job ends.
    const Case cases[] = {
        {"job then lease, job ends first", {2, 1, -2, -1}, {{'b', 5}, {'b', 4}, {'e', 5}, {'e', 4}}},
        {"job then lease, lease ends first", {2, 1, -1, -2}, {{'b', 5}, {'b', 4}, {'e', 4}, {'e', 5}}},
        {"lease then job, lease ends first", {1, 2, -1, -2}, {{'b', 4}, {'e', 4}}},
        {"lease ends, job starts again", {1, 2, -1, -2, 2, -2}, {{'b', 4}, {'e', 4}, {'b', 5}, {'e', 5}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        for (int step : c.steps) {
            // Step 2 passes false (sleep not allowed) and -2 passes true, the opposite sign sense
            // to the holds.
            if (step == 1 || step == -1)
                holdTimerResolution(step > 0);
            else
                setSystemSleepAllowed(step < 0);
        }
        EXPECT_EQ(recorder.takeCalls(), c.expected);
    }
}

TEST_F(TimerResolutionTest, FailedOrMissingBeginIsNeverEnded)
{
    recorder.failBegin = true;
    holdTimerResolution(true);
    holdTimerResolution(false);
    setSystemSleepAllowed(false);
    setSystemSleepAllowed(true);
    EXPECT_EQ(recorder.takeCalls(), (Calls{{'b', 4}, {'b', 5}}));
    // Begins succeed again, so the empty list below can only come from the missing end function: a
    // period that could not be ended is not begun.
    recorder.failBegin = false;

    setTimerFunctions(recordBegin, nullptr); // an end function that is missing
    holdTimerResolution(true);
    holdTimerResolution(false);
    setSystemSleepAllowed(false);
    setSystemSleepAllowed(true);
    EXPECT_TRUE(recorder.takeCalls().empty());
}

// Leases and jobs from several threads at once: the platform must see every begun
// period ended exactly once, and never a second begin of a period in force.
TEST_F(TimerResolutionTest, StressFromSeveralThreadsStaysBalanced)
{
    constexpr int kThreads = 6;
    constexpr int kRounds = 2000;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t] {
            // Fixed seeds, 1 for thread 0 and 7920 for thread 1, repeat each thread's choices;
            // only the interleaving varies.
            std::mt19937 random(static_cast<unsigned>(t) * 7919u + 1u);
            int held = 0;
            bool jobRunning = false;
            for (int i = 0; i < kRounds; ++i) {
                switch (random() % 4) {
                case 0: holdTimerResolution(true); ++held; break;
                // A thread releases only holds of its own, so it cannot take away one that another
                // thread still counts on.
                case 1: if (held > 0) { holdTimerResolution(false); --held; } break;
                case 2: if (!jobRunning) { setSystemSleepAllowed(false); jobRunning = true; } break;
                default: if (jobRunning) { setSystemSleepAllowed(true); jobRunning = false; } break;
                }
            }
            // Gives back what the random steps left open; otherwise a begun period would have no
            // end and the counts below would differ.
            while (held-- > 0)
                holdTimerResolution(false);
            if (jobRunning)
                setSystemSleepAllowed(true);
        });
    }
    for (std::thread &t : threads)
        t.join();

    int begins = 0, ends = 0;
    for (const auto &call : recorder.takeCalls())
        (call.first == 'b' ? begins : ends) += 1;
    // Without this, a run that recorded nothing would pass as 0 equal to 0.
    EXPECT_GT(begins, 0);
    EXPECT_EQ(begins, ends);
}

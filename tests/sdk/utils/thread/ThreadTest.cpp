// The worker thread's life: its hooks, stop requests and stop points, the guards, joins, a
// second start while it runs, cancellation, and what it reports of the machine.
#include "utils/thread/Thread.h"

#include "support/CapturingLogService.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <dirent.h>
#include <functional>
#include <latch>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// A thread whose hooks and body are set by each test and which notes what happened to it. The
// notes are atomic because the worker writes them while the test may read them; before and work
// are plain, so set them only while no worker uses them.
class ProbeThread : public utils::Thread
{
public:
    // Stops and joins here because the worker uses this class's members, which would already be
    // gone when the base destructor runs.
    ~ProbeThread() override { stopAndJoin(); }

    bool beforeThreadStart() override { return before(); }
    void run() override
    {
        ranWhileRunning = isRunning();
        workerId = threadID();
        work(*this);
        // Reached only when work returns normally; a stop point that acts or a cancellation leaves
        // by unwinding and skips it.
        reachedEnd = true;
    }
    // Counts instead of setting a flag, so a second run on the same object shows as 2.
    void afterThreadStop() override { ++afterCalls; }

    std::function<bool()> before = [] { return true; };
    std::function<void(ProbeThread &)> work = [](ProbeThread &) {};
    std::atomic<bool> ranWhileRunning{false};
    std::atomic<bool> reachedEnd{false};
    std::atomic<int> afterCalls{0};
    std::atomic<std::uint32_t> workerId{0};
};

// Lists the process's threads by their kernel ids, one directory entry for each. An unreadable
// directory gives an empty set.
std::set<std::string> taskIds()
{
    std::set<std::string> ids;
    if (DIR *dir = opendir("/proc/self/task")) {
        while (const dirent *entry = readdir(dir)) {
            // Leaves out the entries "." and "..", which are no threads.
            if (entry->d_name[0] != '.')
                ids.insert(entry->d_name);
        }
        closedir(dir);
    }
    return ids;
}

double msSince(Clock::time_point since)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - since).count();
}

struct LifeCase
{
    const char *name;
    std::function<void()> check;
};

// GoogleTest finds this by argument lookup and prints the case's name instead of the bytes of the
// object.
void PrintTo(const LifeCase &c, std::ostream *os)
{
    *os << c.name;
}

// Runs each row of the table below as a test of its own, so a failure names the case.
class ThreadLife : public ::testing::TestWithParam<LifeCase>
{
};

TEST_P(ThreadLife, Holds)
{
    GetParam().check();
}

const LifeCase kLifeCases[] = {
    {"BeforeStartRefusesSoItNeverRuns",
     [] {
         ProbeThread t;
         std::atomic<bool> asked{false};
         t.before = [&] {
             asked = true;
             return false;
         };
         // Starting succeeds even though the hook refuses. The refusal shows only in that neither
         // the body nor the after-stop hook runs.
         ASSERT_EQ(t.start(), SdkError::Success);
         EXPECT_TRUE(t.join());
         EXPECT_TRUE(asked);
         EXPECT_FALSE(t.isRunning());
         EXPECT_FALSE(t.ranWhileRunning);
         EXPECT_EQ(t.afterCalls, 0);
     }},
    {"PollingShouldStopKeepsTheRequest",
     [] {
         ProbeThread t;
         std::latch started(1);
         std::atomic<bool> stillPending{false};
         std::atomic<bool> stopPointsOn{false};
         t.work = [&](ProbeThread &) {
             stopPointsOn = utils::Thread::isStopPointEnabled();
             started.count_down();
             // Asking only reports the request and doesn't throw, so the loop ends normally and
             // the body runs to its end.
             while (!utils::Thread::shouldStop())
                 std::this_thread::yield();
             // Two more questions show that asking doesn't use the request up.
             stillPending = utils::Thread::shouldStop() && utils::Thread::shouldStop();
         };
         ASSERT_EQ(t.start(), SdkError::Success);
         started.wait();
         t.stop();
         EXPECT_TRUE(t.join());
         EXPECT_TRUE(stopPointsOn);
         EXPECT_TRUE(stillPending);
         EXPECT_TRUE(t.reachedEnd);
         EXPECT_EQ(t.afterCalls, 1);
     }},
    {"StopEndsAStoppableSleepAtOnce",
     [] {
         ProbeThread t;
         std::latch entered(1);
         std::atomic<std::uint32_t> idWhileRunning{0};
         t.work = [&](ProbeThread &self) {
             idWhileRunning = self.id();
             entered.count_down();
             // Far longer than the 2000 ms allowed below, so the join can be that quick only if
             // the stop cut the sleep short. A request that arrives just before the sleep must end
             // it as well.
             utils::Thread::stoppableSleep(5000);
         };
         ASSERT_EQ(t.start(), SdkError::Success);
         entered.wait();
         EXPECT_TRUE(t.isRunning());
         const auto stopAt = Clock::now();
         t.stop();
         EXPECT_TRUE(t.join());
         EXPECT_LT(msSince(stopAt), 2000.0);
         // The stop left the sleep by an exception, so the rest of the body was skipped, yet the
         // after-stop hook still ran once.
         EXPECT_FALSE(t.reachedEnd);
         EXPECT_FALSE(t.isRunning());
         EXPECT_EQ(t.id(), 0u);
         EXPECT_EQ(idWhileRunning, t.workerId);
         EXPECT_NE(idWhileRunning, 0u);
         EXPECT_EQ(t.afterCalls, 1);
     }},
    {"InsideUnstoppableGuardTheSleepRunsInFull",
     [] {
         ProbeThread t;
         // The two latches fix the order: the worker is inside its guard, then the stop is sent,
         // and only then does the sleep begin with the request already pending.
         std::latch entered(1);
         std::latch stopSent(1);
         std::atomic<double> slept{0};
         std::atomic<bool> pendingAfter{false};
         std::atomic<bool> offInside{false};
         std::atomic<bool> onInsideStoppable{false};
         std::atomic<bool> onAfter{false};
         t.work = [&](ProbeThread &) {
             {
                 utils::UnstoppableGuard guard;
                 offInside = !utils::Thread::isStopPointEnabled();
                 {
                     // Brings back, for its own scope, the state that the outer guard found, here
                     // enabled. It ends before the stop is sent.
                     utils::StoppableGuard inner(guard);
                     onInsideStoppable = utils::Thread::isStopPointEnabled();
                 }
                 entered.count_down();
                 stopSent.wait();
                 const auto start = Clock::now();
                 utils::Thread::stoppableSleep(300);
                 // Has no effect inside the guard although a stop is pending; otherwise slept
                 // would never be set.
                 utils::Thread::setStopPoint();
                 slept = msSince(start);
                 pendingAfter = utils::Thread::shouldStop();
             }
             onAfter = utils::Thread::isStopPointEnabled();
             // Stop points are on again, and the request was kept, so this one ends the body.
             utils::Thread::setStopPoint();
         };
         ASSERT_EQ(t.start(), SdkError::Success);
         entered.wait();
         t.stop();
         stopSent.count_down();
         EXPECT_TRUE(t.join());
         EXPECT_TRUE(offInside);
         EXPECT_TRUE(onInsideStoppable);
         EXPECT_GE(slept, 300.0);
         EXPECT_TRUE(pendingAfter);
         EXPECT_TRUE(onAfter);
         // The stop point after the guard acted on the request.
         EXPECT_FALSE(t.reachedEnd);
         EXPECT_EQ(t.afterCalls, 1);
     }},
    {"JoinFromTheWorkerItselfIsFalse",
     [] {
         ProbeThread t;
         // Starts at -1 so that a join that never ran can't be taken for one that returned false.
         std::atomic<int> ownJoin{-1};
         t.work = [&](ProbeThread &self) { ownJoin = self.join() ? 1 : 0; };
         ASSERT_EQ(t.start(), SdkError::Success);
         EXPECT_TRUE(t.join());
         EXPECT_EQ(ownJoin, 0);
         EXPECT_FALSE(t.joinable());
         // The first join used the thread up, so there is nothing left to join.
         EXPECT_FALSE(t.join());
     }},
    {"StopAndJoinOfAThreadNeverStartedReturnsAtOnce",
     [] {
         ProbeThread t;
         const auto start = Clock::now();
         t.stopAndJoin();
         t.stop();
         EXPECT_LT(msSince(start), 100.0);
         EXPECT_FALSE(t.joinable());
         EXPECT_FALSE(t.isRunning());
         EXPECT_EQ(t.id(), 0u);
     }},
    {"StopPointsOnAThreadStartDidNotCreateNeverThrow",
     [] {
         // The test's own thread was not created by start, so it has no request to act on and its
         // stop points count as disabled.
         EXPECT_NO_THROW(utils::Thread::setStopPoint());
         EXPECT_NO_THROW(utils::Thread::stoppableSleep(1));
         EXPECT_FALSE(utils::Thread::shouldStop());
         EXPECT_FALSE(utils::Thread::isStopPointEnabled());
         utils::UnstoppableGuard guard;
         EXPECT_FALSE(guard.wasEnabled());
         // The outer guard found stop points disabled, so this one has nothing to bring back and
         // they stay off.
         utils::StoppableGuard inner(guard);
         EXPECT_FALSE(utils::Thread::isStopPointEnabled());
     }},
    {"ASecondStartWhileItRunsRefusesAndStartsNothing",
     [] {
         ProbeThread t;
         std::latch entered(1);
         std::latch release(1);
         t.work = [&](ProbeThread &) {
             entered.count_down();
             release.wait();
         };
         // Taken before the start, so that the later listing may differ by exactly the one worker,
         // even after the refused second start.
         const std::set<std::string> before = taskIds();
         ASSERT_EQ(t.start(), SdkError::Success);
         entered.wait();
         EXPECT_EQ(t.start(), SdkError::AlreadyStarted);
         const std::set<std::string> during = taskIds();
         EXPECT_EQ(during.size(), before.size() + 1);
         EXPECT_EQ(during.count(std::to_string(t.workerId.load())), 1u);
         EXPECT_TRUE(t.isRunning());
         EXPECT_EQ(t.id(), t.workerId);
         release.count_down();
         EXPECT_TRUE(t.join());
         EXPECT_FALSE(t.isRunning());
         EXPECT_EQ(t.afterCalls, 1);

         // A finished thread is replaced, attached or not.
         ProbeThread again;
         ASSERT_EQ(again.start(), SdkError::Success);
         // The hook's count is the only sign awaited here; there is no join, so the next start
         // meets a finished thread that is still attached.
         while (again.afterCalls.load() == 0)
             std::this_thread::yield();
         // The body's end follows its after-stop hook by a moment: until then it still runs.
         SdkError second = again.start();
         // Bounds the retries to five seconds, so that a start which keeps refusing fails the test
         // instead of hanging it.
         const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
         while (second == SdkError::AlreadyStarted && std::chrono::steady_clock::now() < until) {
             std::this_thread::yield();
             second = again.start();
         }
         EXPECT_EQ(second, SdkError::Success);
         EXPECT_TRUE(again.join());
         EXPECT_EQ(again.afterCalls, 2);
     }},
    {"ADetachedThreadThatStillRunsIsNotReplaced",
     [] {
         ProbeThread t;
         std::latch entered(1);
         std::latch release(1);
         t.work = [&](ProbeThread &) {
             entered.count_down();
             release.wait();
         };
         ASSERT_EQ(t.start(), SdkError::Success);
         entered.wait();
         t.detach();
         EXPECT_FALSE(t.joinable());
         // Detaching gives up the join, not the record of the running body, so a start is still
         // refused.
         EXPECT_EQ(t.start(), SdkError::AlreadyStarted);
         EXPECT_TRUE(t.isRunning());
         release.count_down();
         // A detached thread can't be joined, so the end is awaited through its state and its
         // hook.
         while (t.isRunning() || t.afterCalls.load() == 0)
             std::this_thread::yield();
         EXPECT_EQ(t.id(), 0u);
         // Once its body has fully ended, the object takes a new thread; joining that one
         // also keeps the record alive until nothing writes into it.
         t.work = [](ProbeThread &) {};
         // The old body may need a moment more after its hook, and until then a start is refused.
         while (t.start() == SdkError::AlreadyStarted)
             std::this_thread::yield();
         EXPECT_TRUE(t.join());
         EXPECT_EQ(t.afterCalls, 2);
     }},
};

INSTANTIATE_TEST_SUITE_P(Cases, ThreadLife, ::testing::ValuesIn(kLifeCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(ThreadTerminate, CancelsAtTheNextReadAndKeepsTheRecord)
{
#if defined(__SANITIZE_ADDRESS__)
    // AddressSanitizer stops the process on the cancellation's forced unwinding (a check of its
    // own inside its sigaltstack interceptor), before any of this code runs.
    GTEST_SKIP() << "thread cancellation cannot run under AddressSanitizer";
#endif
    sdktest::LogCaptureScope capture;
    int fds[2];
    // Nobody writes into this pipe, so the worker's read blocks until the cancellation reaches it.
    ASSERT_EQ(pipe(fds), 0);
    ProbeThread t;
    std::latch entered(1);
    t.work = [&](ProbeThread &) {
        entered.count_down();
        char byte = 0;
        // A cancellation point: the thread ends here, unwinding past the body's catch.
        [[maybe_unused]] const ssize_t n = read(fds[0], &byte, 1);
    };
    ASSERT_EQ(t.start(), SdkError::Success);
    // Makes sure that the worker is in its body. A cancellation that arrives just before the read
    // stays pending and acts there.
    entered.wait();
    t.terminate();
    EXPECT_TRUE(t.join());
    EXPECT_FALSE(t.reachedEnd);
    // The cancellation skips the end of the body, so the record still says running, the id stays
    // and the after-stop hook is not called.
    EXPECT_TRUE(t.isRunning());
    EXPECT_NE(t.id(), 0u);
    EXPECT_EQ(t.afterCalls, 0);
    // The cancelled thread is gone, so the object starts a new one.
    t.work = [](ProbeThread &) {};
    // A start succeeds in spite of that record, so the joined thread's real end decides and not
    // what isRunning says.
    EXPECT_EQ(t.start(), SdkError::Success);
    EXPECT_TRUE(t.join());
    EXPECT_EQ(t.afterCalls, 1);
    EXPECT_FALSE(t.isRunning());
    // Closed only after the join, so that no worker can still be reading from the pipe.
    close(fds[0]);
    close(fds[1]);
    ASSERT_FALSE(capture.service->lines.empty());
    // The warning from terminate is expected as the first line. Its text is searched from the
    // closing bracket on, which leaves the position in front of it open.
    const sdktest::CapturedLine &line = capture.service->lines[0];
    EXPECT_EQ(line.level, LogLevel::Warning);
    EXPECT_EQ(line.module, "Utils");
    EXPECT_NE(line.text.find(") It's dangerous to terminate a thread, I hope you know what you are doing."),
              std::string::npos)
        << line.text;
}

TEST(ThreadMaker, RunsItsFunctionAndKeepsTheResult)
{
    auto maker = std::make_shared<utils::ThreadMaker<SdkError>>([] { return SdkError::Timeout; });
    ASSERT_EQ(maker->start(), SdkError::Success);
    EXPECT_TRUE(maker->join());
    // Read after the join, when the worker has finished storing it. Timeout is just a value that
    // can't be mistaken for Success.
    EXPECT_EQ(maker->result(), SdkError::Timeout);

    std::atomic<int> calls{0};
    auto plain = std::make_shared<utils::ThreadMaker<void>>([&] { ++calls; });
    ASSERT_EQ(plain->start(), SdkError::Success);
    EXPECT_TRUE(plain->join());
    EXPECT_EQ(calls, 1);
}

TEST(ThreadRethrow, ThrowsTheHandledExceptionAgain)
{
    try {
        try {
            throw std::runtime_error("lens");
        } catch (...) {
            // Called inside the handler, since only there is an exception being handled that can
            // be thrown again.
            utils::Thread::rethrowException();
        }
        FAIL() << "nothing was thrown";
    } catch (const std::exception &e) {
        // The handler for std::exception shows that the type survived. The message is only
        // searched, so text may be added around it.
        EXPECT_NE(std::string(e.what()).find("lens"), std::string::npos) << e.what();
    } catch (...) {
        FAIL() << "the exception lost its type";
    }
}

// Returns the output with its line end, so a comparison has to include the newline. A pipe that
// can't be opened gives an empty string.
std::string commandOutput(const char *command)
{
    std::string out;
    FILE *pipe = popen(command, "r");
    if (pipe == nullptr)
        return out;
    char buffer[256];
    while (fgets(buffer, sizeof buffer, pipe) != nullptr)
        out += buffer;
    pclose(pipe);
    return out;
}

TEST(ThreadMachine, AgreesWithTheSystemTools)
{
    // getconf prints the number of processors online followed by a newline, which is added to the
    // expected side.
    EXPECT_EQ(std::to_string(utils::Thread::hardwareConcurrency()) + "\n", commandOutput("getconf _NPROCESSORS_ONLN"));
    // lscpu lists one line per logical processor; comment lines start with '#'.
    const std::string pairs = commandOutput("lscpu -p=SOCKET,CORE | grep -v '^#' | sort -u | wc -l");
    ASSERT_FALSE(pairs.empty());
    // Counts distinct pairs of socket and core: one socket with four cores of two threads each
    // lists eight lines but only four pairs. The conversion stops at the trailing newline.
    EXPECT_EQ(utils::Thread::physicalConcurrency(), std::stoul(pairs));
    // On Linux the main thread's id equals the process id, so this must run on the main thread, as
    // GoogleTest does with its tests.
    EXPECT_EQ(utils::Thread::threadID(), static_cast<std::uint32_t>(getpid()));
}

} // namespace

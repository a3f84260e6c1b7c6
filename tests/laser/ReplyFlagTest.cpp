// The driver's answer handshake: the waits it promises, against a real clock.

#include "laser/ReplyFlag.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QThread>

#include <thread>

namespace {

// Upper slack on a loaded machine running the sanitizers; the lower bounds are exact.
constexpr int kSlackMs = 150;

} // namespace

TEST(ReplyFlag, WaitsInStepsUntilSetOrTimedOut)
{
    struct Case
    {
        const char *what;
        bool setBefore;
        int setFromOtherThreadAtMs; // -1: nobody sets it
        int timeoutMs;
        bool expected;
        int minMs;
        int maxMs;
    };
    const Case cases[] = {
        {"already set", true, -1, 1000, true, 0, 5},
        {"nobody sets it", false, -1, 1000, false, 1000, 1020 + kSlackMs},
        {"wait(0) unset", false, -1, 0, false, 0, 5},
        {"wait(0) set", true, -1, 0, true, 0, 5},
        {"set 50 ms in", false, 50, 1000, true, 50, 50 + ReplyFlag::kPollMs + kSlackMs},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ReplyFlag flag;
        if (c.setBefore)
            flag.set();
        std::thread setter;
        QElapsedTimer timer;
        timer.start();
        if (c.setFromOtherThreadAtMs >= 0) {
            setter = std::thread([&flag, ms = c.setFromOtherThreadAtMs] {
                QThread::msleep(ms);
                flag.set();
            });
        }
        const bool got = flag.wait(c.timeoutMs);
        const qint64 elapsed = timer.elapsed();
        if (setter.joinable())
            setter.join();
        EXPECT_EQ(got, c.expected);
        EXPECT_GE(elapsed, c.minMs);
        EXPECT_LE(elapsed, c.maxMs);
    }
}

TEST(ReplyFlag, ClearTakesBackASet)
{
    ReplyFlag flag;
    flag.set();
    flag.clear();
    EXPECT_FALSE(flag.wait(0));
    flag.set();
    EXPECT_TRUE(flag.wait(0));
}

TEST(ReplyFlag, ALateAnswerIsNotTakenForTheNextRequest)
{
    ReplyFlag flag;
    const uint64_t first = flag.ask();
    EXPECT_FALSE(flag.waitFor(first, 0)); // the driver gives up on it
    const uint64_t second = flag.ask();
    flag.set(); // the first request's answer, come late
    EXPECT_TRUE(flag.waitFor(first, 0));
    EXPECT_FALSE(flag.waitFor(second, 0));
    flag.set();
    EXPECT_TRUE(flag.waitFor(second, 0));
}

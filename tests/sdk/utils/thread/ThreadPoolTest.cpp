// The pool runs what was pushed before its join, on its own threads, and nothing pushed after.
#include "utils/thread/Thread.h"
#include "utils/thread/ThreadPool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <set>

namespace {

TEST(ThreadPool, RunsEveryTaskPushedBeforeJoinAllOnItsOwnThreads)
{
    constexpr int kTasks = 10;
    std::atomic<int> ran{0};
    std::mutex lock;
    // Several workers insert at once, so the set is changed only under the lock.
    std::set<std::uint32_t> threads;
    const std::uint32_t caller = utils::Thread::threadID();
    {
        utils::ThreadPool pool(4);
        const std::function<void()> task = [&] {
            {
                std::lock_guard<std::mutex> guard(lock);
                threads.insert(utils::Thread::threadID());
            }
            ++ran;
        };
        // Five tasks go in as copies of a named function and the next five as temporaries, which
        // covers both ways of pushing.
        for (int i = 0; i < kTasks / 2; ++i)
            pool.pushTask(task);
        for (int i = 0; i < kTasks / 2; ++i)
            pool.pushTask(std::function<void()>(task));
        pool.joinAll();
        EXPECT_EQ(ran, kTasks);
        // The pool is joined already, so this task must be dropped, and joining or waiting once
        // more must return.
        pool.pushTask(task);
        pool.joinAll();
        pool.waitAll();
    }
    EXPECT_EQ(ran, kTasks) << "a task pushed after the join ran";
    EXPECT_EQ(threads.count(caller), 0u);
    // A quick worker may run all ten tasks, so any number from one to four threads is right.
    EXPECT_GE(threads.size(), 1u);
    EXPECT_LE(threads.size(), 4u);
}

TEST(ThreadPool, TasksPushedFromManyThreadsAllRun)
{
    constexpr int kPushers = 4;
    constexpr int kEach = 250;
    std::atomic<int> ran{0};
    utils::ThreadPool pool;
    {
        utils::ThreadPool pushers(kPushers);
        for (int p = 0; p < kPushers; ++p) {
            pushers.pushTask([&] {
                for (int i = 0; i < kEach; ++i)
                    pool.pushTask([&] { ++ran; });
            });
        }
        // All pushes must be done before the pool itself is joined, since a task pushed later
        // would not run. The expected total is 4 times 250, that is 1000.
        pushers.joinAll();
    }
    pool.joinAll();
    EXPECT_EQ(ran, kPushers * kEach);
}

} // namespace

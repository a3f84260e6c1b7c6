// Eight threads take and convert the reader/writer lock at random. Each critical section
// checks the lock's promise from outside: never a writer beside another owner, never two
// upgraders. Run under ThreadSanitizer too (./build.sh tsan).
#include "utils/thread/SharedMutex.h"

#include <gtest/gtest.h>

#include <atomic>
#include <random>
#include <thread>
#include <vector>

namespace {

// Together the threads perform 8 times 4000, that is 32000, operations on one lock.
constexpr int kThreads = 8;
constexpr int kOperationsPerThread = 4000;

// Counts the owners independently of the lock. An owner enters after it has the lock and leaves
// before it gives the lock up, so the counts never exceed the real ownerships and a violation is
// never a false alarm.
class Owners
{
public:
    // The count goes up before the check, so of two owners that overlap wrongly at least the later
    // one sees both.
    void enterShared() { ++m_readers; check(); }
    void leaveShared() { --m_readers; }
    void enterUpgrade() { ++m_upgraders; check(); }
    void leaveUpgrade() { --m_upgraders; }
    void enterExclusive() { ++m_writers; check(); }
    void leaveExclusive() { --m_writers; }

    int violations() const { return m_violations.load(); }

private:
    // The three loads are no common snapshot, but the caller is still inside its section while it
    // checks. If the lock works, no writer can come or go beside it, and the readers that may
    // change beside an upgrader don't matter to the condition.
    void check()
    {
        const int writers = m_writers.load();
        const int upgraders = m_upgraders.load();
        const int readers = m_readers.load();
        // One upgrader beside three readers is allowed; one writer beside a single reader, or a
        // second upgrader, is not.
        if (writers > 1 || (writers == 1 && (readers > 0 || upgraders > 0)) || upgraders > 1)
            ++m_violations;
    }

    std::atomic<int> m_readers{0};
    std::atomic<int> m_upgraders{0};
    std::atomic<int> m_writers{0};
    std::atomic<int> m_violations{0};
};

// Work inside a section, so that owners overlap.
void touch(std::atomic<long> &shared)
{
    // Relaxed order is enough because only the final total is read, after the joins.
    for (int i = 0; i < 8; ++i)
        shared.fetch_add(1, std::memory_order_relaxed);
}

// Performs one kind of operation and holds nothing when it returns, so kinds can follow each other
// in any order.
void runOne(utils::SharedMutex &m, Owners &o, std::atomic<long> &shared, int kind)
{
    switch (kind) {
    case 0:
        m.lockShared();
        o.enterShared();
        touch(shared);
        o.leaveShared();
        m.unlockShared();
        break;
    case 1:
        if (m.tryLockShared()) {
            o.enterShared();
            touch(shared);
            o.leaveShared();
            m.unlockShared();
        }
        break;
    case 2:
        m.lock();
        o.enterExclusive();
        touch(shared);
        o.leaveExclusive();
        m.unlock();
        break;
    case 3:
        if (m.tryLock()) {
            o.enterExclusive();
            touch(shared);
            o.leaveExclusive();
            m.unlock();
        }
        break;
    case 4: // upgrade, then exclusive
        m.lockUpgrade();
        o.enterUpgrade();
        touch(shared);
        // The upgrade count must fall before the conversion, or enterExclusive would see this
        // thread's own upgrade beside its writer and count a violation.
        o.leaveUpgrade();
        m.unlockUpgradeAndLock();
        o.enterExclusive();
        touch(shared);
        o.leaveExclusive();
        m.unlock();
        break;
    case 5: // upgrade, then try exclusive or give it up
        m.lockUpgrade();
        o.enterUpgrade();
        touch(shared);
        o.leaveUpgrade();
        if (m.tryUnlockUpgradeAndLock()) {
            o.enterExclusive();
            o.leaveExclusive();
            m.unlock();
        } else {
            // A failed try leaves the upgrade ownership in place, so it still has to be released.
            m.unlockUpgrade();
        }
        break;
    case 6: // exclusive, down to shared
        m.lock();
        o.enterExclusive();
        touch(shared);
        // Leaves the count while still exclusive: after the conversion other readers may enter,
        // and they would find a writer that is gone.
        o.leaveExclusive();
        m.unlockAndLockShared();
        o.enterShared();
        touch(shared);
        o.leaveShared();
        m.unlockShared();
        break;
    case 7: // exclusive, down to upgrade, then shared
        m.lock();
        o.enterExclusive();
        o.leaveExclusive();
        m.unlockAndLockUpgrade();
        o.enterUpgrade();
        touch(shared);
        o.leaveUpgrade();
        m.unlockUpgradeAndLockShared();
        o.enterShared();
        o.leaveShared();
        m.unlockShared();
        break;
    default: // try upgrade
        if (m.tryLockUpgrade()) {
            o.enterUpgrade();
            touch(shared);
            o.leaveUpgrade();
            m.unlockUpgrade();
        }
        break;
    }
}

} // namespace

TEST(SharedMutexConcurrency, RandomOwnershipsKeepTheInvariants)
{
    utils::SharedMutex mutex;
    Owners owners;
    std::atomic<long> shared{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            // Each thread has its own fixed seed, so its sequence of operations repeats from run
            // to run; only the interleaving varies.
            std::mt19937 random(1000u + static_cast<unsigned>(t));
            // Both bounds are included, which makes nine kinds; 8 reaches the default branch.
            std::uniform_int_distribution<int> kind(0, 8);
            for (int i = 0; i < kOperationsPerThread; ++i)
                runOne(mutex, owners, shared, kind(random));
        });
    }
    for (std::thread &t : threads)
        t.join();
    EXPECT_EQ(owners.violations(), 0);
    EXPECT_GT(shared.load(), 0);
    // An exclusive try succeeds only on a free lock, so an ownership lost in some conversion shows
    // up here.
    EXPECT_TRUE(mutex.tryLock()) << "every ownership was released";
    mutex.unlock();
}

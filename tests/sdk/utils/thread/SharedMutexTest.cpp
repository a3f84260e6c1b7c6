// The reader/writer lock's waits and handovers: writers are preferred, one upgrader at a
// time, and an upgrader turning exclusive gets the lock before any waiting writer. Blocked
// threads are judged by bounded waits on the events they record.
#include "utils/thread/SharedMutex.h"

#include "support/EventLog.h"

#include <gtest/gtest.h>

#include <thread>
#include <utility>
#include <vector>

using sdktest::kGoesOn;
using sdktest::kStaysBlocked;

namespace {

// Gives each test its own lock, event log and threads. The test's own thread holds the lock in
// some way while the started threads wait for it.
class SharedMutexWaits : public ::testing::Test
{
protected:
    // Joins before the members are destroyed, since the threads still use the lock and the log. A
    // test must therefore release what it holds before it ends, or this waits forever.
    ~SharedMutexWaits() override
    {
        for (std::thread &t : threads)
            t.join();
    }

    // Starts a thread that records "<name> calls", runs its work, and records "<name>".
    template <typename Work> void start(const std::string &name, Work work)
    {
        // Name and work are captured by copy because the thread outlives this call.
        threads.emplace_back([this, name, work] {
            log.record(name + " calls");
            work();
            log.record(name);
        });
        // Shows only that the thread is about to run its work, not that it is blocked in it
        // already. Tests that need a waiting writer ask eventuallyWriterWaits as well.
        ASSERT_TRUE(log.waitFor(name + " calls", kGoesOn));
    }

    // Whether a writer has announced itself: new shared owners are then refused.
    bool writerWaits()
    {
        // Asks by trying: a refusal means the flag is up, and a success is undone at once. A
        // writer that is already in would refuse it too, so the caller keeps the writer out with a
        // shared ownership.
        if (!mutex.tryLockShared())
            return true;
        mutex.unlockShared();
        return false;
    }

    bool eventuallyWriterWaits()
    {
        // The writer can't record an event once it is blocked, so its flag is polled until it
        // shows or the time is up.
        const auto end = std::chrono::steady_clock::now() + kGoesOn;
        while (std::chrono::steady_clock::now() < end) {
            if (writerWaits())
                return true;
            std::this_thread::yield();
        }
        return false;
    }

    utils::SharedMutex mutex;
    sdktest::EventLog log;
    std::vector<std::thread> threads;
};

} // namespace

TEST_F(SharedMutexWaits, WaitingWriterHoldsBackNewReaders)
{
    // This ownership keeps the writer waiting until the test lets go.
    mutex.lockShared();
    start("writer", [this] {
        mutex.lock();
        log.record("writer in");
        mutex.unlock();
    });
    ASSERT_TRUE(eventuallyWriterWaits());
    EXPECT_FALSE(mutex.tryLockShared()) << "a reader holds it, yet a new one is refused";
    EXPECT_FALSE(mutex.tryLockUpgrade());

    start("reader", [this] {
        mutex.lockShared();
        log.record("reader in");
        mutex.unlockShared();
    });
    // Passes only after the whole bounded wait has gone by without the event; the same holds for
    // the next check.
    EXPECT_FALSE(log.waitFor("reader in", kStaysBlocked));
    EXPECT_FALSE(log.waitFor("writer in", kStaysBlocked));

    // The last reader's leaving lowers the writer's flag and wakes both: either may go first.
    mutex.unlockShared();
    EXPECT_TRUE(log.waitFor("writer in", kGoesOn));
    EXPECT_TRUE(log.waitFor("reader in", kGoesOn));
}

TEST_F(SharedMutexWaits, SecondUpgraderWaitsForTheFirst)
{
    struct Case
    {
        const char *name;
        // Ends the first upgrade in one of three ways and leaves the lock free, so the conversions
        // also drop the ownership they turned into.
        void (*release)(utils::SharedMutex &);
    };
    const Case cases[] = {
        {"unlockUpgrade", [](utils::SharedMutex &m) { m.unlockUpgrade(); }},
        {"unlockUpgradeAndLock", [](utils::SharedMutex &m) {
             m.unlockUpgradeAndLock();
             m.unlock();
         }},
        {"unlockUpgradeAndLockShared", [](utils::SharedMutex &m) {
             m.unlockUpgradeAndLockShared();
             m.unlockShared();
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The log keeps the events of earlier rounds. With one name for all of them, the first
        // round's event would satisfy the later waits.
        const std::string second = std::string("second upgrader after ") + c.name;
        mutex.lockUpgrade();
        EXPECT_FALSE(mutex.tryLockUpgrade());
        EXPECT_TRUE(mutex.tryLockShared()) << "readers share with the upgrader";
        mutex.unlockShared();
        start(second, [this] {
            mutex.lockUpgrade();
            mutex.unlockUpgrade();
        });
        // Waits for the event recorded after the work; the one with " calls" has been there since
        // start returned.
        EXPECT_FALSE(log.waitFor(second, kStaysBlocked));
        c.release(mutex);
        EXPECT_TRUE(log.waitFor(second, kGoesOn));
        // The second upgrader records its name after its release, so this try can't collide with
        // it.
        EXPECT_TRUE(mutex.tryLock()) << "everything was released";
        mutex.unlock();
    }
}

TEST_F(SharedMutexWaits, TryUpgradeToExclusiveFailsBesideAReader)
{
    mutex.lockUpgrade();
    // The lock counts ownerships, not threads, so one thread can hold the upgrade and a shared one
    // together.
    mutex.lockShared(); // a second shared owner
    EXPECT_FALSE(mutex.tryUnlockUpgradeAndLock());
    // Unchanged: still one upgrader beside a reader.
    EXPECT_FALSE(mutex.tryLockUpgrade());
    EXPECT_FALSE(mutex.tryLock());
    ASSERT_TRUE(mutex.tryLockShared());
    mutex.unlockShared();

    // Gives back the second shared ownership taken at the top; only the upgrade is left.
    mutex.unlockShared();
    EXPECT_TRUE(mutex.tryUnlockUpgradeAndLock()) << "alone, the upgrader turns exclusive";
    EXPECT_FALSE(mutex.tryLockShared());
    mutex.unlock();
    EXPECT_TRUE(mutex.tryLock());
    mutex.unlock();
}

TEST_F(SharedMutexWaits, UpgraderTurnsExclusiveAfterBothReadersLeaveAndBeforeAWriter)
{
    // Two shared ownerships, so that the test can see the upgrader still wait after the first of
    // them leaves.
    mutex.lockShared();
    mutex.lockShared();
    start("upgrader", [this] {
        mutex.lockUpgrade();
        log.record("upgrade held");
        mutex.unlockUpgradeAndLock();
        log.record("upgrader exclusive");
        mutex.unlock();
    });
    // The upgrade must be held before the writer starts, because a waiting writer would refuse a
    // new upgrader.
    ASSERT_TRUE(log.waitFor("upgrade held", kGoesOn));
    start("writer", [this] {
        mutex.lock();
        log.record("writer in");
        mutex.unlock();
    });
    ASSERT_TRUE(eventuallyWriterWaits());

    mutex.unlockShared();
    EXPECT_FALSE(log.waitFor("upgrader exclusive", kStaysBlocked)) << "one reader is left";
    mutex.unlockShared();
    ASSERT_TRUE(log.waitFor("writer in", kGoesOn));
    // Both threads record while they hold the lock exclusively, so the order of these events is
    // the order in which they got it.
    const auto events = log.events();
    // Position of an event in the log. A missing one gives the length of the log, so a lost
    // "upgrader exclusive" fails the comparison instead of passing it.
    const auto at = [&](const std::string &e) { return std::find(events.begin(), events.end(), e) - events.begin(); };
    EXPECT_LT(at("upgrader exclusive"), at("writer in")) << "no writer gets in between";
}

TEST(SharedMutex, ConversionsKeepTheOwnership)
{
    utils::SharedMutex mutex;
    // Walks one ownership from exclusive to upgrade, back to exclusive and down to shared, and
    // probes with tries at each stage what the lock still admits.
    mutex.lock();
    mutex.unlockAndLockUpgrade();
    EXPECT_TRUE(mutex.tryLockShared());
    mutex.unlockShared();
    EXPECT_FALSE(mutex.tryLockUpgrade());
    mutex.unlockUpgradeAndLock();
    EXPECT_FALSE(mutex.tryLockShared());
    mutex.unlockAndLockShared();
    // Shared ownership keeps a writer out, so the last conversion has not simply freed the lock.
    EXPECT_FALSE(mutex.tryLock());
    EXPECT_TRUE(mutex.tryLockUpgrade()) << "a shared owner leaves room for one upgrader";
    mutex.unlockUpgrade();
    mutex.unlockShared();
    EXPECT_TRUE(mutex.tryLock());
    mutex.unlock();
}

TEST(SharedMutex, CopyIsANewFreeLockAndMoveTakesTheState)
{
    utils::SharedMutex source;
    // The source is held so that a copied state would be visible as a refused try on the copy.
    source.lock();
    utils::SharedMutex copy(source);
    EXPECT_TRUE(copy.tryLock());
    copy.unlock();
    utils::SharedMutex assigned;
    assigned = source;
    EXPECT_TRUE(assigned.tryLockShared());
    assigned.unlockShared();

    utils::SharedMutex moved(std::move(source));
    EXPECT_FALSE(moved.tryLockShared()) << "held exclusively, as the source was";
    // Only the new lock is released: the ownership went over to it, and the source has none left.
    moved.unlock();
}

// A release or conversion of an ownership the caller does not hold stops the program with
// the failed condition and where it was checked, in every build.
TEST(SharedMutexDeathTest, WrongReleaseStopsWithTheFailedCondition)
{
    // This style runs the test program again for each death check instead of continuing in a
    // forked copy, which suits a program that has started threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Case
    {
        const char *name;
        void (*misuse)(utils::SharedMutex &);
        // The condition as it stands in the message. It is used inside a regular expression, so
        // characters with a meaning there would need escaping.
        const char *text;
    };
    // Some rows take a valid ownership first, so that the release is wrong in kind and not merely
    // unowned.
    const Case cases[] = {
        {"shared: unlockShared unowned", [](utils::SharedMutex &m) { m.unlockShared(); }, "uSharedCount>0"},
        {"shared: unlockShared while exclusive", [](utils::SharedMutex &m) {
             m.lock();
             m.unlockShared();
         }, "!bExclusive"},
        {"locked: unlock unowned", [](utils::SharedMutex &m) { m.unlock(); }, "bExclusive"},
        {"locked: unlockAndLockShared from shared", [](utils::SharedMutex &m) {
             m.lockShared();
             m.unlockAndLockShared();
         }, "bExclusive"},
        {"upgrade: unlockUpgradeAndLock from shared", [](utils::SharedMutex &m) {
             m.lockShared();
             m.unlockUpgradeAndLock();
         }, "bUpgrade"},
        {"upgrade: unlockUpgradeAndLockShared unowned", [](utils::SharedMutex &m) { m.unlockUpgradeAndLockShared(); },
         "bUpgrade"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        utils::SharedMutex mutex;
        // The misuse happens in the child process, so this process's mutex stays untouched. The
        // quotes around the condition keep "bExclusive" from matching "!bExclusive", and the line
        // number is left open.
        EXPECT_DEATH(c.misuse(mutex),
                     std::string("assertion \"") + c.text + "\" failed \\(SharedMutex\\.cpp:[0-9]+\\)");
    }
}

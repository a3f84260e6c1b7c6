// The recursive lock: the holder may lock again, other threads wait until the last unlock,
// and a copy is a lock of its own.
#include "utils/thread/Mutex.h"

#include <gtest/gtest.h>

#include <thread>
#include <utility>

namespace {

bool tryFromAnotherThread(utils::Mutex &mutex)
{
    bool taken = false;
    std::thread other([&] {
        taken = mutex.tryLock();
        if (taken)
            mutex.unlock();
    });
    other.join();
    return taken;
}

} // namespace

TEST(Mutex, HolderLocksAgainAndOthersWaitForTheLastUnlock)
{
    utils::Mutex mutex;
    mutex.lock();
    mutex.lock();
    EXPECT_TRUE(mutex.tryLock()) << "the holder may take it once more";
    mutex.unlock();
    EXPECT_FALSE(tryFromAnotherThread(mutex));
    mutex.unlock();
    EXPECT_FALSE(tryFromAnotherThread(mutex)) << "one level is still held";
    mutex.unlock();
    EXPECT_TRUE(tryFromAnotherThread(mutex));
}

TEST(Mutex, CopyIsANewFreeLockAndMoveTakesTheLock)
{
    utils::Mutex source;
    source.lock();
    utils::Mutex copy(source);
    EXPECT_TRUE(tryFromAnotherThread(copy));
    utils::Mutex assigned;
    assigned = source; // changes nothing: still free
    EXPECT_TRUE(tryFromAnotherThread(assigned));

    utils::Mutex moved(std::move(source));
    EXPECT_FALSE(tryFromAnotherThread(moved)) << "the held lock moved with its state";
    moved.unlock();
    EXPECT_TRUE(tryFromAnotherThread(moved));
}

TEST(Mutex, UnlockingAnUnheldLockIsASystemError)
{
#if defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "ThreadSanitizer reports the misuse itself before the lock can answer";
#endif
    utils::Mutex mutex;
    // glibc's recursive mutex checks its owner and reports EPERM.
    EXPECT_THROW(mutex.unlock(), std::system_error);
}

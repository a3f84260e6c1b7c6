#pragma once

// A reader/writer lock with a third kind of ownership: one upgrade owner may share the lock
// with readers and later turn exclusive without letting another writer in between. Writers
// are preferred: once a writer waits, new readers and upgraders wait behind it. Not
// recursive. Releasing or converting an ownership the caller does not hold stops the program
// with the failed condition and its source position, in every build.
//
// Copying gives a new, free lock; a move takes the source's state and leaves the source
// fit only for destruction or assignment.

#include "utils_export.h"

namespace utils {

struct SharedMutexState;

class UTILS_EXPORT SharedMutex
{
public:
    SharedMutex();
    SharedMutex(const SharedMutex &other);
    SharedMutex(SharedMutex &&other) noexcept;
    SharedMutex &operator=(const SharedMutex &other);
    SharedMutex &operator=(SharedMutex &&other) noexcept;
    ~SharedMutex();

    void lockShared();
    bool tryLockShared();
    void unlockShared();

    void lock();
    bool tryLock();
    void unlock();

    void lockUpgrade();
    bool tryLockUpgrade();
    void unlockUpgrade();

    void unlockUpgradeAndLock();
    bool tryUnlockUpgradeAndLock();
    void unlockAndLockUpgrade();
    void unlockAndLockShared();
    void unlockUpgradeAndLockShared();

private:
    void releaseWaiters();

    SharedMutexState *m_state;
};

} // namespace utils

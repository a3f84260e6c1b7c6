/*
 * Implements a lock with shared, exclusive and upgrade ownership on top of one plain mutex, a few
 * state fields and three condition variables. Each operation takes stateLock briefly, tests or
 * waits for the state it needs, changes the fields and wakes those who may now proceed; stateLock
 * is not held while the caller owns the lock. An upgrade owner is a shared owner, counted as one,
 * that alone may convert to exclusive. A waiting writer raises a flag that holds back new shared
 * and upgrade owners. Releases and most conversions assert the state they start from and abort on
 * a mismatch.
 */
#include "utils/thread/SharedMutex.h"

#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace utils {

// No owning thread is recorded, so the checks below test the state and not who calls. It also
// means that nothing here is recursive.
struct SharedMutexState
{
    std::uint32_t uSharedCount = 0; // shared owners, the upgrade owner among them
    bool bExclusive = false;
    bool bUpgrade = false;
    bool bExclusiveWaitingBlocked = false; // a writer waits: new shared and upgrade owners wait

    std::mutex stateLock; // guards the four fields
    // Upgrade requests wait here together with shared ones.
    std::condition_variable sharedGate;
    std::condition_variable exclusiveGate;
    // At most one thread waits here, the upgrade owner converting to exclusive.
    std::condition_variable upgradeGate;
};

namespace {

const char *baseName(const char *path)
{
    const char *slash = std::strrchr(path, '/');
    return slash ? slash + 1 : path;
}

// Checked in every build: they catch a caller releasing or converting an ownership it does
// not hold, after which the state would be wrong for every other owner.
[[noreturn]] void assertionFailed(const char *text, const char *file, int line)
{
    std::fprintf(stderr, "utils::SharedMutex: assertion \"%s\" failed (%s:%d)\n", text, baseName(file), line);
    std::fflush(stderr);
    std::abort();
}

} // namespace

// An expression rather than a statement; the line reported is the one where the check is used.
#define SHARED_MUTEX_ASSERT(condition, text) \
    ((condition) ? static_cast<void>(0) : assertionFailed(text, __FILE__, __LINE__))

#define CHECK_FREE(s)                                              \
    do {                                                           \
        SHARED_MUTEX_ASSERT(!(s).bExclusive, "!bExclusive");       \
        SHARED_MUTEX_ASSERT(!(s).bUpgrade, "!bUpgrade");           \
        SHARED_MUTEX_ASSERT((s).uSharedCount == 0, "uSharedCount == 0"); \
    } while (false)

#define CHECK_LOCKED(s)                                            \
    do {                                                           \
        SHARED_MUTEX_ASSERT((s).bExclusive, "bExclusive");         \
        SHARED_MUTEX_ASSERT((s).uSharedCount == 0, "uSharedCount == 0"); \
        SHARED_MUTEX_ASSERT(!(s).bUpgrade, "!bUpgrade");           \
    } while (false)

#define CHECK_SHARED(s)                                            \
    do {                                                           \
        SHARED_MUTEX_ASSERT(!(s).bExclusive, "!bExclusive");       \
        SHARED_MUTEX_ASSERT((s).uSharedCount > 0, "uSharedCount>0"); \
    } while (false)

// The count has to be positive because the upgrade owner holds one of the shares itself.
#define CHECK_UPGRADE(s)                                           \
    do {                                                           \
        SHARED_MUTEX_ASSERT(!(s).bExclusive, "!bExclusive");       \
        SHARED_MUTEX_ASSERT((s).bUpgrade, "bUpgrade");             \
        SHARED_MUTEX_ASSERT((s).uSharedCount > 0, "uSharedCount>0"); \
    } while (false)

SharedMutex::SharedMutex() : m_state(new SharedMutexState) {}

// A copy shares nothing with its source: it starts as a new, unowned lock. Copy assignment
// likewise leaves the target's own state as it is.
SharedMutex::SharedMutex(const SharedMutex &) : m_state(new SharedMutexState) {}

SharedMutex::SharedMutex(SharedMutex &&other) noexcept : m_state(other.m_state)
{
    // The source is left without state and may only be destroyed or assigned to; locking it would
    // dereference null.
    other.m_state = nullptr;
}

SharedMutex &SharedMutex::operator=(const SharedMutex &)
{
    return *this;
}

SharedMutex &SharedMutex::operator=(SharedMutex &&other) noexcept
{
    if (this != &other) {
        // The old state goes away here, so nobody may own or wait for this lock during a move
        // assignment.
        delete m_state;
        m_state = other.m_state;
        other.m_state = nullptr;
    }
    return *this;
}

SharedMutex::~SharedMutex()
{
    delete m_state;
}

// Callers hold stateLock. One writer is enough, as only one can own the lock, while all shared
// waiters may enter together. Each woken thread tests its condition again and goes back to waiting
// if it lost the race.
void SharedMutex::releaseWaiters()
{
    m_state->exclusiveGate.notify_one();
    m_state->sharedGate.notify_all();
}

// A thread that already has shared ownership must not ask again: if a writer began waiting in
// between, this call waits for the writer and the writer waits for the first share.
void SharedMutex::lockShared()
{
    SharedMutexState &s = *m_state;
    std::unique_lock<std::mutex> guard(s.stateLock);
    s.sharedGate.wait(guard, [&s] { return !s.bExclusive && !s.bExclusiveWaitingBlocked; });
    ++s.uSharedCount;
}

bool SharedMutex::tryLockShared()
{
    SharedMutexState &s = *m_state;
    std::lock_guard<std::mutex> guard(s.stateLock);
    if (s.bExclusive || s.bExclusiveWaitingBlocked)
        return false;
    ++s.uSharedCount;
    return true;
}

void SharedMutex::unlockShared()
{
    SharedMutexState &s = *m_state;
    std::lock_guard<std::mutex> guard(s.stateLock);
    CHECK_SHARED(s);
    // With an upgrade owner present the count reaches 0 only after that owner gave up its own
    // share to convert. With two readers beside it, the count goes from 3 to 2 on conversion, then
    // to 1 and 0 as they leave.
    if (--s.uSharedCount == 0) {
        if (s.bUpgrade) {
            // The upgrade owner waits in unlockUpgradeAndLock: hand it exclusive ownership
            // directly, so that no waiting writer gets in first.
            s.bUpgrade = false;
            s.bExclusive = true;
            s.upgradeGate.notify_one();
        } else {
            s.bExclusiveWaitingBlocked = false;
        }
    }
    releaseWaiters();
}

void SharedMutex::lock()
{
    SharedMutexState &s = *m_state;
    std::unique_lock<std::mutex> guard(s.stateLock);
    // Raised before waiting, so the present owners drain without new ones joining. It stays up
    // during exclusive ownership and is lowered on release.
    s.bExclusiveWaitingBlocked = true;
    // bUpgrade needs no test: an upgrade owner keeps the count above 0, and during a conversion
    // the last reader sets bExclusive in the same step that brings it to 0.
    s.exclusiveGate.wait(guard, [&s] { return s.uSharedCount == 0 && !s.bExclusive; });
    s.bExclusive = true;
}

// Never raises the waiting flag, so a failed attempt leaves no trace for other threads.
bool SharedMutex::tryLock()
{
    SharedMutexState &s = *m_state;
    std::lock_guard<std::mutex> guard(s.stateLock);
    if (s.uSharedCount != 0 || s.bExclusive)
        return false;
    s.bExclusive = true;
    return true;
}

void SharedMutex::unlock()
{
    SharedMutexState &s = *m_state;
    std::lock_guard<std::mutex> guard(s.stateLock);
    CHECK_LOCKED(s);
    s.bExclusive = false;
    // Lowered even if another writer is queued; that writer and the waiting readers then compete
    // for the lock.
    s.bExclusiveWaitingBlocked = false;
    CHECK_FREE(s);
    releaseWaiters();
}

void SharedMutex::lockUpgrade()
{
    SharedMutexState &s = *m_state;
    std::unique_lock<std::mutex> guard(s.stateLock);
    // The extra bUpgrade test admits a single upgrade owner, while plain shared owners may still
    // join it.
    s.sharedGate.wait(guard, [&s] { return !s.bExclusive && !s.bExclusiveWaitingBlocked && !s.bUpgrade; });
    ++s.uSharedCount;
    s.bUpgrade = true;
}

bool SharedMutex::tryLockUpgrade()
{
    SharedMutexState &s = *m_state;
    std::lock_guard<std::mutex> guard(s.stateLock);
    if (s.bExclusive || s.bExclusiveWaitingBlocked || s.bUpgrade)
        return false;
    ++s.uSharedCount;
    s.bUpgrade = true;
    CHECK_UPGRADE(s);
    return true;
}

void SharedMutex::unlockUpgrade()
{
    SharedMutexState &s = *m_state;
    std::lock_guard<std::mutex> guard(s.stateLock);
    s.bUpgrade = false;
    --s.uSharedCount;
    // With readers left no writer could enter, so only sharedGate is woken, where another upgrade
    // request may be waiting.
    if (s.uSharedCount > 0) {
        s.sharedGate.notify_all();
    } else {
        s.bExclusiveWaitingBlocked = false;
        releaseWaiters();
    }
}

void SharedMutex::unlockUpgradeAndLock()
{
    SharedMutexState &s = *m_state;
    std::unique_lock<std::mutex> guard(s.stateLock);
    CHECK_UPGRADE(s);
    // Gives up its own share, so that the count shows only the other readers. A sole owner goes
    // from 1 to 0 and does not wait; bUpgrade stays set meanwhile, keeping other upgrade requests
    // out.
    --s.uSharedCount;
    s.upgradeGate.wait(guard, [&s] { return s.uSharedCount == 0; });
    // After a wait unlockShared has already set both fields; these lines matter when there was
    // nobody to wait for.
    s.bUpgrade = false;
    s.bExclusive = true;
    CHECK_LOCKED(s);
}

// Succeeds only for a sole owner with no writer waiting. On false the caller still has its upgrade
// ownership and must release it as such.
bool SharedMutex::tryUnlockUpgradeAndLock()
{
    SharedMutexState &s = *m_state;
    std::lock_guard<std::mutex> guard(s.stateLock);
    CHECK_UPGRADE(s);
    if (s.bExclusive || s.bExclusiveWaitingBlocked || !s.bUpgrade || s.uSharedCount != 1)
        return false;
    s.uSharedCount = 0;
    s.bExclusive = true;
    s.bUpgrade = false;
    CHECK_LOCKED(s);
    return true;
}

void SharedMutex::unlockAndLockUpgrade()
{
    SharedMutexState &s = *m_state;
    std::lock_guard<std::mutex> guard(s.stateLock);
    CHECK_LOCKED(s);
    s.bExclusive = false;
    s.bUpgrade = true;
    // The count goes from 0 to 1, the share that belongs to the new upgrade owner. The change
    // happens under one hold of stateLock, so no writer gets in between.
    ++s.uSharedCount;
    s.bExclusiveWaitingBlocked = false;
    CHECK_UPGRADE(s);
    releaseWaiters();
}

void SharedMutex::unlockAndLockShared()
{
    SharedMutexState &s = *m_state;
    std::lock_guard<std::mutex> guard(s.stateLock);
    CHECK_LOCKED(s);
    s.bExclusive = false;
    ++s.uSharedCount;
    s.bExclusiveWaitingBlocked = false;
    releaseWaiters();
}

// The count is left alone, because the share held as upgrade owner simply becomes an ordinary one.
void SharedMutex::unlockUpgradeAndLockShared()
{
    SharedMutexState &s = *m_state;
    std::lock_guard<std::mutex> guard(s.stateLock);
    CHECK_UPGRADE(s);
    s.bUpgrade = false;
    s.bExclusiveWaitingBlocked = false;
    releaseWaiters();
}

} // namespace utils

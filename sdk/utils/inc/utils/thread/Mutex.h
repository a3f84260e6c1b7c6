#pragma once

// A recursive lock: the thread that holds it may lock it again and releases it after as many
// unlocks as locks. The global log lock and the board transport's locks are these. Copying
// gives a new, free lock; a move takes the source's lock and leaves the source without one.

#include "utils_export.h"

namespace utils {

struct MutexState;

class UTILS_EXPORT Mutex
{
public:
    Mutex();
    Mutex(const Mutex &other);
    Mutex(Mutex &&other) noexcept;
    Mutex &operator=(const Mutex &other);
    Mutex &operator=(Mutex &&other) noexcept;
    ~Mutex();

    // Each throws std::system_error when the platform's lock reports a failure (tryLock: any
    // failure other than "held by another thread").
    void lock();
    bool tryLock();
    void unlock();

private:
    MutexState *m_state;
};

} // namespace utils

#include "utils/thread/Mutex.h"

#include <cerrno>
#include <mutex>
#include <pthread.h>
#include <system_error>

namespace utils {

// The standard recursive mutex, driven through its native handle so that every failure the
// platform reports (not only those of lock) reaches the caller as a system error.
struct MutexState
{
    std::recursive_mutex mutex;
};

namespace {

void raiseIfFailed(int result, const char *what)
{
    if (result != 0)
        throw std::system_error(result, std::system_category(), what);
}

} // namespace

Mutex::Mutex() : m_state(new MutexState) {}

Mutex::Mutex(const Mutex &) : m_state(new MutexState) {}

Mutex::Mutex(Mutex &&other) noexcept : m_state(other.m_state)
{
    other.m_state = nullptr;
}

Mutex &Mutex::operator=(const Mutex &)
{
    return *this;
}

Mutex &Mutex::operator=(Mutex &&other) noexcept
{
    if (this != &other) {
        delete m_state;
        m_state = other.m_state;
        other.m_state = nullptr;
    }
    return *this;
}

Mutex::~Mutex()
{
    delete m_state;
}

void Mutex::lock()
{
    raiseIfFailed(pthread_mutex_lock(m_state->mutex.native_handle()), "utils::Mutex::lock");
}

bool Mutex::tryLock()
{
    const int result = pthread_mutex_trylock(m_state->mutex.native_handle());
    if (result == EBUSY)
        return false;
    raiseIfFailed(result, "utils::Mutex::tryLock");
    return true;
}

void Mutex::unlock()
{
    raiseIfFailed(pthread_mutex_unlock(m_state->mutex.native_handle()), "utils::Mutex::unlock");
}

} // namespace utils

#pragma once

// The SDK's worker thread. A subclass supplies run(); start() runs it on a thread of its own
// and stop() asks it to end: the worker notices the request at its next stop point
// (setStopPoint, stoppableSleep, or a wait of the thread library) or by polling shouldStop().
// A stop point that acts ends run() quietly. Stop points can be suspended for a scope with
// UnstoppableGuard and re-enabled inside it with StoppableGuard.
//
// The destructor stops and joins, but only after the subclass's members are gone: a subclass
// whose run() uses its members stops and joins in its own destructor first.

#include "utils_export.h"
#include "utils/functional/SdkError.h"

#include <cstdint>
#include <functional>
#include <type_traits>
#include <utility>

namespace utils {

struct ThreadImpl;

class UTILS_EXPORT Thread
{
public:
    Thread();
    Thread(const Thread &) = delete;
    Thread &operator=(const Thread &) = delete;
    // Exchanges the records of the two objects; no thread is stopped.
    Thread &operator=(Thread &&other) noexcept;
    void swap(Thread &other) noexcept;

    virtual ~Thread();
    // Starts the body on a new thread. A thread of this object whose body still runs, attached
    // or detached, is left alone and AlreadyStarted answered; a finished one is joined first.
    virtual SdkError start();
    virtual bool beforeThreadStart();
    virtual void run() = 0;
    virtual void afterThreadStop();
    virtual void stop();
    virtual bool joinable() const;
    // False when nothing is attached, when called from the thread itself, or when the wait is
    // ended by a stop request of the calling thread.
    virtual bool join() const;
    virtual void stopAndJoin();
    // Cancels the thread at its next cancellation point (a sleep, wait or read); the body's
    // exit steps do not run, so isRunning() and id() keep their values.
    virtual void terminate();

    bool isRunning() const;
    std::uint32_t id() const;
    void detach();

    // The process-wide sleep; not a stop point.
    static void sleep(std::uint32_t ms);
    // A stop point: ends early on a stop request while stop points are enabled.
    static void stoppableSleep(std::uint32_t ms);
    static void setStopPoint();
    // Whether a stop request is pending for the calling thread; polling leaves it pending.
    static bool shouldStop();
    static bool isStopPointEnabled();
    static std::uint32_t threadID();
    static std::uint32_t hardwareConcurrency();
    // Distinct (package, core) pairs; 0 when the topology cannot be read.
    static std::uint32_t physicalConcurrency();
    // Inside a handler: throws the exception being handled again.
    [[noreturn]] static void rethrowException();

protected:
    // Sets the stop-point switch of the calling thread when start() created it.
    void enableStopPoint(bool on) const;

private:
    static void body(Thread *self, ThreadImpl *impl);

    ThreadImpl *m_impl;
};

// A thread that runs one function object and keeps what it returned (read it after join()).
// Made through std::make_shared.
template <typename R>
class ThreadMaker : public Thread
{
public:
    explicit ThreadMaker(std::function<R()> function)
        : m_function(std::move(function))
    {
    }
    ~ThreadMaker() override { stopAndJoin(); }

    const R &result() const { return m_result; }

protected:
    void run() override { m_result = m_function(); }

private:
    std::function<R()> m_function;
    R m_result{};
};

template <>
class ThreadMaker<void> : public Thread
{
public:
    explicit ThreadMaker(std::function<void()> function)
        : m_function(std::move(function))
    {
    }
    ~ThreadMaker() override { stopAndJoin(); }

protected:
    void run() override { m_function(); }

private:
    std::function<void()> m_function;
};

// Suspends the calling thread's stop points for its scope and restores them at its end.
class UTILS_EXPORT UnstoppableGuard
{
public:
    UnstoppableGuard();
    ~UnstoppableGuard();
    UnstoppableGuard(const UnstoppableGuard &) = delete;
    UnstoppableGuard &operator=(const UnstoppableGuard &) = delete;

    bool wasEnabled() const { return m_wasEnabled; }

private:
    bool m_wasEnabled;
};

// Inside an UnstoppableGuard, enables stop points again for its scope when they were on.
class UTILS_EXPORT StoppableGuard
{
public:
    explicit StoppableGuard(const UnstoppableGuard &outer);
    ~StoppableGuard();
    StoppableGuard(const StoppableGuard &) = delete;
    StoppableGuard &operator=(const StoppableGuard &) = delete;
};

} // namespace utils

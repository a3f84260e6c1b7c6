#pragma once

// A fixed pool of threads that runs posted function objects, never inside the caller. It runs
// from its construction until joinAll(), waitAll() or its destruction; tasks pushed after a
// join are dropped. Any thread may push.

#include "utils_export.h"

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>

namespace boost::asio {
class thread_pool;
} // namespace boost::asio

namespace utils {

class UTILS_EXPORT ThreadPool
{
public:
    // One thread per logical processor.
    ThreadPool();
    explicit ThreadPool(std::size_t threads);
    // Stops the pool: queued tasks that have not started are dropped, running ones finish.
    ~ThreadPool();
    ThreadPool(const ThreadPool &) = delete;
    ThreadPool &operator=(const ThreadPool &) = delete;

    void pushTask(std::function<void()> &&task);
    void pushTask(const std::function<void()> &task);
    // Declares that no more work comes, runs every queued task and joins the threads. Only
    // the first join of either kind waits; later ones return at once.
    void joinAll();
    void waitAll();

private:
    std::unique_ptr<boost::asio::thread_pool> m_pool;
    std::atomic<bool> m_joined{false};
};

} // namespace utils

/*
 * Runs queued callables on a fixed set of Boost.Asio worker threads. joinAll closes the pool for
 * good: it sets m_joined, lets the tasks already posted finish, and later pushes are dropped
 * silently. Destruction without it abandons tasks that have not begun.
 */
#include "utils/thread/ThreadPool.h"

#include "utils/thread/Thread.h"

#include <boost/asio/post.hpp>
#include <boost/asio/thread_pool.hpp>

namespace utils {

ThreadPool::ThreadPool()
    : ThreadPool(Thread::hardwareConcurrency())
{
}

ThreadPool::ThreadPool(std::size_t threads)
    : m_pool(std::make_unique<boost::asio::thread_pool>(threads))
{
}

ThreadPool::~ThreadPool()
{
    m_pool->stop();
    m_pool->join();
}

void ThreadPool::pushTask(std::function<void()> &&task)
{
    if (!m_joined.load(std::memory_order_acquire))
        boost::asio::post(*m_pool, std::move(task));
}

void ThreadPool::pushTask(const std::function<void()> &task)
{
    if (!m_joined.load(std::memory_order_acquire))
        boost::asio::post(*m_pool, task);
}

void ThreadPool::joinAll()
{
    if (!m_joined.exchange(true))
        m_pool->join();
}

void ThreadPool::waitAll()
{
    joinAll();
}

} // namespace utils

#pragma once
// Orders what a QThread did before it ended with what its owner does after QThread::wait():
// the thread's own `finished` (emitted on that thread, after its last slot) lets go of a lock
// the owner takes once the thread has ended. Qt orders the end of a thread only inside its own
// futex-based waits, out of sight of the race detector, so a worker deleted after wait() would
// otherwise read as touched from two threads at once. The owner of the thread owns the fence
// and makes it before starting the thread.

#include <QObject>
#include <QThread>

#include <mutex>

class ThreadEndFence
{
public:
    explicit ThreadEndFence(QThread *thread)
        : m_connection(QObject::connect(
              thread, &QThread::finished, thread, [this] { std::lock_guard<std::mutex> ended(m_mutex); },
              Qt::DirectConnection))
    {
    }
    ~ThreadEndFence() { QObject::disconnect(m_connection); }
    ThreadEndFence(const ThreadEndFence &) = delete;
    ThreadEndFence &operator=(const ThreadEndFence &) = delete;

    // After QThread::wait() answered true.
    void passed() { std::lock_guard<std::mutex> seen(m_mutex); }

private:
    std::mutex m_mutex;
    QMetaObject::Connection m_connection;
};

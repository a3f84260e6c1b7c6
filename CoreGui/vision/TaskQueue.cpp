#include "vision/TaskQueue.h"

#include <QDeadlineTimer>
#include <QDebug>

TaskQueue::TaskQueue(QObject *parent) : QObject(parent)
{
    // Posted onto the owner's thread, so `done` never runs on the worker. The ending thread
    // posts it under its hand-over lock, which the owner takes before completing the job: the
    // owner then sees the posted call's own record as well as the job, where Qt's queue alone
    // orders them out of sight of the race detector. The call is posted by name and carries
    // nothing, so nothing of it is read before that lock.
    connect(
        &m_thread, &QThread::finished, &m_thread,
        [this] {
            std::lock_guard<std::mutex> posting(m_thread.handOver());
            QMetaObject::invokeMethod(this, "jobEnded", Qt::QueuedConnection);
        },
        Qt::DirectConnection);
}

TaskQueue::~TaskQueue()
{
    for (Task *task : m_pending)
        delete task;
    m_pending.clear();
    m_thread.wait(QDeadlineTimer(QDeadlineTimer::Forever));
    finishCurrent();
    // A `done` that queued more work while the queue goes: that job is dropped too.
    for (Task *task : m_pending)
        delete task;
}

void TaskQueue::jobEnded()
{
    finishCurrent();
    startNext();
}

void TaskQueue::enqueue(Work work, Done done)
{
    auto *task = new Task;
    task->work = std::move(work);
    task->done = std::move(done);
    m_pending.push_back(task);
    if (!m_current)
        startNext();
}

void TaskQueue::startNext()
{
    if (m_current || m_pending.empty())
        return;
    m_current = m_pending.front();
    m_pending.pop_front();
    m_thread.setTask(m_current);
    m_thread.start(QThread::InheritPriority);
}

void TaskQueue::finishCurrent()
{
    if (!m_current)
        return;
    Task *task = m_current;
    // The thread has ended; taking its lock orders what the job wrote before `done` reads it.
    { std::lock_guard<std::mutex> published(m_thread.handOver()); }
    try {
        if (task->done)
            task->done(task->result, task->error, task->elapsed);
    } catch (...) {
        qDebug() << "TaskQueue: caught exception in callback";
    }
    delete task;
    m_current = nullptr;
}

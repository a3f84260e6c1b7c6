#include "vision/TaskQueue.h"

#include <QDeadlineTimer>
#include <QDebug>

TaskQueue::TaskQueue(QObject *parent) : QObject(parent)
{
    // Queued onto the owner's thread, so `done` never runs on the worker.
    connect(&m_thread, &QThread::finished, this, [this] {
        finishCurrent();
        startNext();
    });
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
    try {
        if (task->done)
            task->done(task->result, task->error, task->elapsed);
    } catch (...) {
        qDebug() << "TaskQueue: caught exception in callback";
    }
    delete task;
    m_current = nullptr;
}

#pragma once
// Runs jobs off the owner's thread, one at a time and in the order queued, on one reused
// TaskThread; each job's `done` runs afterwards on the owner's thread, before the next job's
// work begins. Every operation is called on the owner's thread. Destroying the queue drops the
// pending jobs uncalled, waits for the running one and completes it.

#include "vision/TaskThread.h"

#include <QObject>

#include <deque>
#include <functional>

class TaskQueue : public QObject
{
    Q_OBJECT
public:
    using Task = TaskQueueTask;
    using Work = std::function<void *()>;
    using Done = std::function<void(void *result, bool error, unsigned long elapsed)>;

    explicit TaskQueue(QObject *parent = nullptr);
    ~TaskQueue() override;
    TaskQueue(const TaskQueue &) = delete;
    TaskQueue &operator=(const TaskQueue &) = delete;

    void enqueue(Work work, Done done);
    bool isIdle() const { return !m_current && m_pending.empty(); }

    void startNext();
    void finishCurrent();

private slots:
    // Posted by the ending thread: completes its job and starts the next.
    void jobEnded();

private:
    TaskThread m_thread;
    std::deque<Task *> m_pending;
    Task *m_current = nullptr;
};

// The program-wide queue, built before main runs (so its completions run on the GUI thread)
// and destroyed after main returns.
extern TaskQueue globalTaskQueue;

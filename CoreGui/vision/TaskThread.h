#pragma once
// The thread of one TaskQueue: started anew for every job, it runs that job's work and ends.
// The queue owns it and sets the job before every start.

#include <QElapsedTimer>
#include <QThread>

#include <functional>
#include <mutex>

struct TaskQueueTask
{
    std::function<void *()> work;
    std::function<void(void *result, bool error, unsigned long elapsed)> done;
    void *result = nullptr; // never interpreted or freed by the queue: `done` takes it over
    bool error = false;
    unsigned long elapsed = 0; // milliseconds the work took
};

class TaskThread : public QThread
{
    Q_OBJECT
public:
    using QThread::QThread;
    void setTask(TaskQueueTask *task) { m_task = task; }
    // Held while a job runs: whoever takes it after the thread ended sees everything the job
    // wrote. The end of a QThread is ordered only inside Qt, where a race detector cannot
    // follow it.
    std::mutex &handOver() { return m_handOver; }

signals:
    // Informational: completion is driven by QThread::finished.
    void resultReady(void *result, bool error, ulong elapsed);

protected:
    void run() override;

private:
    QElapsedTimer m_timer;
    TaskQueueTask *m_task = nullptr; // not owned
    std::mutex m_handOver;
};

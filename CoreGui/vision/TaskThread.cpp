#include "vision/TaskThread.h"

void TaskThread::run()
{
    void *result = nullptr;
    bool error = false;
    unsigned long elapsed = 0;
    {
        std::lock_guard<std::mutex> lock(m_handOver);
        m_timer.restart();
        TaskQueueTask *task = m_task;
        if (!task)
            return;
        try {
            task->result = task->work ? task->work() : nullptr;
            task->error = false;
        } catch (...) {
            task->result = nullptr;
            task->error = true;
        }
        task->elapsed = static_cast<unsigned long>(m_timer.elapsed());
        result = task->result;
        error = task->error;
        elapsed = task->elapsed;
    }
    // Nothing of the job is touched once the lock is let go: the queue may complete it as soon
    // as the thread has ended.
    emit resultReady(result, error, elapsed);
}

#include "vision/TaskThread.h"

void TaskThread::run()
{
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
    emit resultReady(task->result, task->error, task->elapsed);
}

#pragma once
// Keeps a G-code worker's position polling off for the life of the object, so that an exchange
// with the controller's card sees only its own replies. Used on the GUI thread around one
// exchange; a null worker makes it do nothing.

#include "laser/gcode/Protocol_GCode_Thread.h"

#include <QThread>

class PollingSuppressed
{
public:
    // Time for a poll already under way to finish.
    static constexpr int kSettleMs = 20;

    explicit PollingSuppressed(Protocol_GCode_Thread *worker)
        : m_worker(worker)
    {
        if (!m_worker)
            return;
        m_worker->pollingSuppressed = true;
        QThread::msleep(kSettleMs);
    }
    ~PollingSuppressed()
    {
        if (m_worker)
            m_worker->pollingSuppressed = false;
    }
    PollingSuppressed(const PollingSuppressed &) = delete;
    PollingSuppressed &operator=(const PollingSuppressed &) = delete;

private:
    Protocol_GCode_Thread *m_worker;
};

#include "laser/connections/ConnectionLease.h"

#include "core/ProcessServices.h"
#include "laser/connections/Connection.h"

#include <QThread>

ConnectionLease::ConnectionLease(Connection *connection, int32_t openTimeoutMs, int32_t settleMs)
    : m_connection(connection)
{
    if (!m_connection)
        return;
    if (m_connection->userCount == 0) {
        // The settle and the drivers' short waits need the fine timer period.
        holdTimerResolution(true);
        m_connection->OpenWait(openTimeoutMs);
        if (m_connection->IsOpen() && settleMs > 0)
            QThread::msleep(static_cast<unsigned long>(settleMs));
    }
    // Counted whether or not it opened: the release still shuts down and drops the hold.
    ++m_connection->userCount;
}

ConnectionLease::~ConnectionLease()
{
    if (!m_connection)
        return;
    if (--m_connection->userCount != 0)
        return;
    m_connection->WaitForWritesDone(kDrainTimeoutMs);
    QThread::msleep(kShutdownPauseMs);
    m_connection->Shutdown();
    holdTimerResolution(false);
}

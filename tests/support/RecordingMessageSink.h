#pragma once
// Stands in for the main window's message queue: drivers call ProtocolMessage from any
// thread, and every (text, level) pair is kept in arrival order under a mutex.

#include "laser/Protocol.h"

#include <QList>
#include <QString>

#include <mutex>
#include <utility>

namespace testsupport {

class RecordingMessageSink : public ProtocolMsgCallback
{
public:
    void ProtocolMessage(const QString &text, int level) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_messages.append({text, level});
    }

    // A deep copy: the caller's list shares no storage with the one the driver's threads
    // append to, so a reader never touches memory a writer may reallocate.
    QList<std::pair<QString, int>> messages() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        QList<std::pair<QString, int>> copy;
        copy.reserve(m_messages.size());
        for (const auto &[text, level] : m_messages)
            copy.append({QString(text.constData(), text.size()), level});
        return copy;
    }

private:
    mutable std::mutex m_mutex;
    QList<std::pair<QString, int>> m_messages;
};

} // namespace testsupport

#pragma once
// A scripted Kelvo controller: the GRBL controller of ScriptedGrblPeer, which also answers the
// Kelvo's own query lines (0xB2 and 0xB1, each with its line feed; GRBL would take their bytes
// as real-time ones) with the scripted reply lines and "ok", and records when each came.
// `before` lines go ahead of the reply, as a status report that crossed the query does.

#include "support/ScriptedGrblPeer.h"

namespace testsupport {

class KelvoScriptedPeer : public ScriptedGrblPeer
{
public:
    static QByteArray infoRequest() { return QByteArrayLiteral("\xB2\n"); }
    static QByteArray sensorRequest() { return QByteArrayLiteral("\xB1\n"); }

    // Set before the worker starts, or under set().
    QList<QByteArray> infoReply;
    QList<QByteArray> sensorReply;
    QList<QByteArray> before;
    bool queriesSilent = false; // the controller ignores both queries
    int replyDelayMs = 0;       // the reply comes this long after the query

    // The controller's clock times at which it took a query.
    QList<qint64> queryTimes() const
    {
        std::lock_guard<std::recursive_mutex> lock(m_kelvoMutex);
        return m_queryTimes;
    }

    int32_t Write(const char *data, int32_t length) override
    {
        const QByteArray bytes(data, length > 0 ? length : 0);
        if (bytes != infoRequest() && bytes != sensorRequest())
            return ScriptedGrblPeer::Write(data, length);
        QList<QByteArray> reply;
        bool silent = false;
        set([&](ScriptedGrblPeer &) {
            reply = bytes == infoRequest() ? infoReply : sensorReply;
            reply = before + reply;
            silent = queriesSilent;
        });
        {
            std::lock_guard<std::recursive_mutex> lock(m_kelvoMutex);
            m_queryTimes.append(nowMs());
        }
        if (!silent) {
            reply.append(QByteArrayLiteral("ok"));
            std::lock_guard<std::recursive_mutex> lock(m_kelvoMutex);
            m_pending = reply;
            m_dueMs = nowMs() + replyDelayMs;
        }
        return length;
    }
    bool ReadLine(QByteArray &buffer) override
    {
        QList<QByteArray> due;
        {
            std::lock_guard<std::recursive_mutex> lock(m_kelvoMutex);
            if (!m_pending.isEmpty() && nowMs() >= m_dueMs)
                due.swap(m_pending);
        }
        for (const QByteArray &line : due)
            inject(line);
        return ScriptedGrblPeer::ReadLine(buffer);
    }

private:
    mutable std::recursive_mutex m_kelvoMutex;
    QList<qint64> m_queryTimes;
    QList<QByteArray> m_pending;
    qint64 m_dueMs = 0;
};

} // namespace testsupport

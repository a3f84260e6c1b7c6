#pragma once
// A Glowmark 2 / Pro controller for the drivers' tests, behind a Connection: Smoothieware-style
// "ok" answers, a "?" answered by the status report alone, the card commands ("ls /jobs" with
// its listing, "mkdir", "rm", "M23") and the upload of a file ("upload <path>", the bytes up to
// 0x1A, then a line end, answered once). "M600" and "M601" switch the reported machine state
// between "PAUSED" and "IDLE". Faults: a line answered by a scripted reply or nothing, an
// upload answered by an error or nothing, and a link that closes during an upload.
// Safe to call from the worker and the test thread at once.

#include "laser/ConnectionKind.h"
#include "laser/connections/Connection.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QList>
#include <QMap>
#include <QThread>

#include <functional>
#include <mutex>

namespace testsupport {

class ScriptedGlowmarkPeer : public Connection
{
public:
    // ---- Script (set before the worker starts, or under the lock through set()) ----
    QByteArray banner = QByteArrayLiteral("Smoothie command shell");
    int32_t kind = ConnectionKindId::TCP;
    // The status fields after "<"; MSTA follows M600 and M601.
    QByteArray statusFields = QByteArrayLiteral("MPOS:0.000,0.000,0.000|WPOS:0.000,0.000,0.000");
    QByteArray machineState = QByteArrayLiteral("IDLE");
    // The reply lines of "ls /jobs" (before its "ok").
    QList<QByteArray> listing;
    // Reply lines per received line (without "\n"); missing lines get "ok", an empty list
    // answers nothing.
    QMap<QByteArray, QList<QByteArray>> answers;
    enum class UploadFault { None, Error, NoAnswer, CloseLink };
    UploadFault uploadFault = UploadFault::None;

    void set(const std::function<void(ScriptedGlowmarkPeer &)> &change)
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        change(*this);
    }

    // ---- What the host did ----
    QByteArray written() const
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        return QByteArray(m_written.constData(), m_written.size());
    }
    // Every line taken, in order, without "\n"; an upload counts as its "upload" line.
    QList<QByteArray> lines() const
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        QList<QByteArray> copy;
        for (const QByteArray &line : m_lines)
            copy.append(QByteArray(line.constData(), line.size()));
        return copy;
    }
    int count(const QByteArray &line) const { return int(lines().count(line)); }
    // The bytes of the last upload between its "upload" line and 0x1A.
    QByteArray uploaded() const
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        return QByteArray(m_uploaded.constData(), m_uploaded.size());
    }

    static bool waitFor(const std::function<bool()> &condition, int ms = 3000)
    {
        QDeadlineTimer deadline(ms);
        while (!condition()) {
            if (deadline.hasExpired())
                return false;
            QThread::msleep(2);
        }
        return true;
    }

    // ---- Connection ----
    int32_t GetType() override { return kind; }
    bool IsOpen() override
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        return m_open;
    }
    bool OpenWait(int32_t) override { return IsOpen(); }
    void Open() override
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        m_open = true;
        m_rx.clear();
        m_replies.clear();
        m_inUpload = false;
        if (!banner.isEmpty())
            m_replies.append(banner);
    }
    void Close() override
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        m_open = false;
        m_replies.clear();
    }
    void Disconnect() override { Close(); }
    int32_t Write(const char *data, int32_t length) override
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        if (!m_open || length <= 0)
            return m_open ? 0 : -1;
        m_written.append(data, length);
        for (int32_t i = 0; i < length; ++i)
            take(data[i]);
        return length;
    }
    bool Read(QByteArray &buffer) override
    {
        QByteArray line;
        if (!ReadLine(line))
            return false;
        buffer += line + '\n';
        return true;
    }
    bool ReadLine(QByteArray &buffer) override
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        buffer.clear();
        if (!m_open || m_replies.isEmpty())
            return false;
        buffer = m_replies.takeFirst();
        return true;
    }

private:
    void take(char c)
    {
        if (m_inUpload) {
            if (!m_uploadEnded) {
                if (c == '\x1A')
                    m_uploadEnded = true;
                else
                    m_uploaded.append(c);
                return;
            }
            if (c != '\n')
                return;
            m_inUpload = false;
            switch (uploadFault) {
            case UploadFault::None:
                m_replies.append("ok");
                break;
            case UploadFault::Error:
                m_replies.append("error: write failed");
                break;
            case UploadFault::NoAnswer:
                break;
            case UploadFault::CloseLink:
                m_open = false;
                m_replies.clear();
                break;
            }
            return;
        }
        if (c != '\n') {
            m_rx.append(c);
            return;
        }
        QByteArray line = m_rx;
        m_rx.clear();
        if (line.endsWith('\r'))
            line.chop(1);
        m_lines.append(line);
        answer(line);
    }

    void answer(const QByteArray &line)
    {
        if (line.startsWith("upload ")) {
            m_inUpload = true;
            m_uploadEnded = false;
            m_uploaded.clear();
            if (uploadFault == UploadFault::CloseLink) {
                // The link goes while the file is on its way.
                m_open = false;
                m_replies.clear();
            }
            return;
        }
        if (answers.contains(line)) {
            m_replies.append(answers.value(line));
            return;
        }
        if (line == "?") {
            m_replies.append("<" + statusFields + "|MSTA:" + machineState + ">");
            return;
        }
        if (line == "M600")
            machineState = "PAUSED";
        else if (line == "M601")
            machineState = "IDLE";
        else if (line == "ls /jobs")
            m_replies.append(listing);
        m_replies.append("ok");
    }

    mutable std::recursive_mutex m_mutex;
    bool m_open = false;
    QByteArray m_rx;
    QByteArray m_written;
    QList<QByteArray> m_lines;
    QList<QByteArray> m_replies;
    bool m_inUpload = false;
    bool m_uploadEnded = false;
    QByteArray m_uploaded;
};

} // namespace testsupport

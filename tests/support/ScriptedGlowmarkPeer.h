#pragma once
// A Glowmark 2 / Pro controller for the drivers' tests, behind a Connection: Smoothieware-style
// "ok" answers, a "?" answered by the status report alone, the card commands ("ls /jobs" with
// its listing, "mkdir", "rm", "M23") and the upload of a file ("upload <path>", the bytes up to
// 0x1A, then a line end, answered once). "M600" and "M601" switch the reported machine state
// between "PAUSED" and "IDLE". Faults: a line answered by a scripted reply or nothing, an
// upload answered by an error or nothing, and a link that closes during an upload.
// It also keeps a card of files by path: "cat" answers a file's lines and "ok", or
// "File not found:"; "upbin <path>" answers "ok", then takes lowercase hex up to 0x1A, stores
// the decoded bytes and answers "ok" (or the upload fault, for every file or for one path);
// "rm" and "mv" change the card; a "cat" reply can be cut short or left out, and the answer
// to a bare line end can come late.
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
    // The card: contents by path ("/sd/config"). Read it through set() or card() while the
    // worker runs.
    QMap<QByteArray, QByteArray> cardFiles;
    // The card upload the fault applies to; empty for every one.
    QByteArray uploadFaultPath;
    // A "cat" answers only its first catLineLimit lines and no "ok" (-1: all of them).
    int catLineLimit = -1;
    // A bare line end is answered this late; nothing is read before its answer.
    int lineEndAnswerDelayMs = 0;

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
    QMap<QByteArray, QByteArray> card() const
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        QMap<QByteArray, QByteArray> copy;
        for (auto it = cardFiles.cbegin(); it != cardFiles.cend(); ++it)
            copy.insert(QByteArray(it.key().constData(), it.key().size()),
                        QByteArray(it.value().constData(), it.value().size()));
        return copy;
    }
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
        m_inHex = false;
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
        if (!m_open || m_replies.isEmpty() || !m_holdReplies.hasExpired())
            return false;
        buffer = m_replies.takeFirst();
        return true;
    }

private:
    bool faulty(const QByteArray &path) const { return uploadFaultPath.isEmpty() || uploadFaultPath == path; }

    void takeHex(char c)
    {
        if (c != '\x1A') {
            m_hex.append(c);
            return;
        }
        m_inHex = false;
        const UploadFault fault = faulty(m_hexPath) ? uploadFault : UploadFault::None;
        switch (fault) {
        case UploadFault::None:
            cardFiles.insert(m_hexPath, QByteArray::fromHex(m_hex));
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
    }

    // "cat", "upbin", "rm" and "mv" on the card; false for another line.
    bool answerCard(const QByteArray &line)
    {
        if (line.startsWith("cat ")) {
            const QByteArray path = line.mid(4);
            if (!cardFiles.contains(path)) {
                m_replies.append("File not found: " + path);
                m_replies.append("ok");
                return true;
            }
            QList<QByteArray> fileLines = cardFiles.value(path).split('\n');
            if (!fileLines.isEmpty() && fileLines.last().isEmpty())
                fileLines.removeLast();
            if (catLineLimit >= 0) {
                m_replies.append(fileLines.mid(0, catLineLimit));
                return true;
            }
            m_replies.append(fileLines);
            m_replies.append("ok");
            return true;
        }
        if (line.startsWith("upbin ")) {
            m_inHex = true;
            m_hexPath = line.mid(6);
            m_hex.clear();
            m_replies.append("ok");
            return true;
        }
        if (line.startsWith("rm ")) {
            cardFiles.remove(line.mid(3));
            m_replies.append("ok");
            return true;
        }
        if (line.startsWith("mv ")) {
            const QList<QByteArray> paths = line.mid(3).split(' ');
            if (paths.size() != 2 || !cardFiles.contains(paths.at(0))) {
                m_replies.append("error: could not rename");
                return true;
            }
            cardFiles.insert(paths.at(1), cardFiles.take(paths.at(0)));
            m_replies.append("ok");
            return true;
        }
        return false;
    }

    void take(char c)
    {
        if (m_inHex) {
            takeHex(c);
            return;
        }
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
        if (line.isEmpty() && lineEndAnswerDelayMs > 0)
            m_holdReplies.setRemainingTime(lineEndAnswerDelayMs);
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
        if (answerCard(line))
            return;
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
    bool m_inHex = false;
    QByteArray m_hexPath;
    QByteArray m_hex;
    QDeadlineTimer m_holdReplies; // expired: replies are read as they come
};

} // namespace testsupport

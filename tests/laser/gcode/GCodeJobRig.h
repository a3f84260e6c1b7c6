#pragma once
// A G-code driver streaming to a scripted GRBL controller, for the tests of how jobs pause,
// stop and fail: the driver's messages with their arrival time on the controller's clock, the
// controller's writes and lines counted from a mark, and a lost and regained link. The driver
// (and with it the worker) goes before the controller.

#include "laser/gcode/Protocol_GCode.h"
#include "laser/gcode/Protocol_GCode_Thread.h"

#include "support/GCodeWorkerWaits.h"
#include "support/ScriptedGrblPeer.h"

#include <QStringList>

#include <memory>
#include <mutex>

namespace gcodetest {

using testsupport::ScriptedGrblPeer;

constexpr int kStartupMs = 6000;
constexpr int kJobMs = 20000;
// The stall bound of these tests: above the one second after which GRBL is queried.
constexpr int kShortStallMs = 1300;
constexpr char kSoftReset = 0x18;
// Spacing of the abort texts, measured on the controller's clock; the upper bound leaves room
// for a loaded machine.
constexpr qint64 kSpacingMinMs = 195;
constexpr qint64 kSpacingMaxMs = 450;

// The driver's messages with the time they arrived on the controller's clock.
class TimedSink : public ProtocolMsgCallback
{
public:
    struct Message
    {
        QString text;
        int level;
        qint64 atMs;
    };
    explicit TimedSink(const ScriptedGrblPeer &clock)
        : m_clock(clock)
    {
    }
    void ProtocolMessage(const QString &text, int level) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_messages.append({text, level, m_clock.nowMs()});
    }
    QList<Message> messages() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        QList<Message> copy;
        for (const Message &m : m_messages)
            copy.append({QString(m.text.constData(), m.text.size()), m.level, m.atMs});
        return copy;
    }

private:
    const ScriptedGrblPeer &m_clock;
    mutable std::mutex m_mutex;
    QList<Message> m_messages;
};

struct JobRig
{
    explicit JobRig(Protocol_GCode *gcode, bool homeOnStartup = false)
        : sink(peer)
        , driver(gcode)
    {
        driver->messageCallback = &sink;
        driver->homeOnStartup = homeOnStartup;
        peer.resetClearsBuffer = true;
    }
    ~JobRig() { driver.reset(); }

    bool start(int stallMs = Protocol_GCode_Thread::kStallBoundMs)
    {
        driver->SetConnection(&peer);
        if (!driver->Initialize())
            return false;
        worker()->stallBoundMs = stallMs;
        return startedUp();
    }
    Protocol_GCode_Thread *worker() const { return driver->workerThread; }
    bool startedUp(int ms = kStartupMs)
    {
        return ScriptedGrblPeer::waitFor([this] { return testsupport::workerStartedUp(*driver); }, ms);
    }
    bool send(const QByteArray &job)
    {
        mark();
        return driver->SendJob(job, QString(), 0) == Protocol::kJobSent;
    }
    bool jobDone(int ms = kJobMs)
    {
        return ScriptedGrblPeer::waitFor([this] { return testsupport::workerJobDone(*driver); }, ms);
    }
    bool run(const QByteArray &job) { return send(job) && jobDone(); }

    // Messages and writes are looked at from the last mark on.
    void mark()
    {
        m_messageMark = sink.messages().size();
        m_writeMark = peer.writes().size();
        m_lineMark = peer.lines().size();
    }
    // How often the controller took `line` since the mark.
    int taken(const QByteArray &line) const { return int(peer.lines().mid(m_lineMark).count(line)); }
    QList<QByteArray> takenLines() const { return peer.lines().mid(m_lineMark); }
    QList<TimedSink::Message> messages() const { return sink.messages().mid(m_messageMark); }
    // The messages other than the echoes at level 0, as "level text".
    QStringList reported() const
    {
        QStringList out;
        for (const auto &m : messages()) {
            if (m.level != ProtocolMsgCallback::kLevelInfo)
                out.append(QString::number(m.level) + QLatin1Char(' ') + m.text);
        }
        return out;
    }
    qint64 messageAt(const QString &start) const
    {
        for (const auto &m : messages()) {
            if (m.text.startsWith(start))
                return m.atMs;
        }
        return -1;
    }
    QList<ScriptedGrblPeer::Received> writes() const { return peer.writes().mid(m_writeMark); }
    // The time of the first write since the mark that is exactly `bytes`, or -1.
    qint64 writtenAt(const QByteArray &bytes, qint64 notBefore = 0) const
    {
        for (const auto &w : writes()) {
            if (w.bytes == bytes && w.atMs >= notBefore)
                return w.atMs;
        }
        return -1;
    }
    QByteArray written() const
    {
        QByteArray all;
        for (const auto &w : writes())
            all += w.bytes;
        return all;
    }
    bool waitForWrite(const QByteArray &bytes, int ms = 3000) const
    {
        return ScriptedGrblPeer::waitFor([&] { return writtenAt(bytes) >= 0; }, ms);
    }

    // Drops the link and brings it back; true once the worker has started up again. The writes
    // since then are what writes() shows afterwards.
    bool reconnect()
    {
        peer.setSilent(false);
        peer.Close();
        if (!ScriptedGrblPeer::waitFor([this] { return !worker()->connected; }))
            return false;
        mark();
        peer.Open();
        return startedUp();
    }

    ScriptedGrblPeer peer;
    TimedSink sink;
    std::unique_ptr<Protocol_GCode> driver;

private:
    qsizetype m_messageMark = 0;
    qsizetype m_writeMark = 0;
    qsizetype m_lineMark = 0;
};

// `count` plain motion lines, each distinct.
inline QByteArray plainJob(int count, QList<QByteArray> *lines = nullptr)
{
    QByteArray job;
    for (int i = 0; i < count; ++i) {
        const QByteArray line = "G1 X" + QByteArray::number(i) + " Y" + QByteArray::number(i % 97) + " F3000";
        if (lines)
            lines->append(line);
        job += line + '\n';
    }
    return job;
}

inline QByteArray padded(const QByteArray &start, int length)
{
    QByteArray line = start;
    while (line.size() < length)
        line += '7';
    return line;
}

const QByteArray kLaserOff = QByteArrayLiteral("M5\n");

} // namespace gcodetest

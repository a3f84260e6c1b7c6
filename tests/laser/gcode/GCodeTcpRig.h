#pragma once
// A G-code driver talking through a real Connection_TCP to the scripted GRBL controller behind
// a loopback socket (a 128-byte receive buffer, a reset that empties it), for the tests of
// faults and of what the driver learns of the controller: the driver's messages, the
// controller's lines and writes counted from a mark. The driver (and its worker) goes first.

#include "laser/connections/Connection_TCP.h"
#include "laser/gcode/Protocol_GCode.h"
#include "laser/gcode/Protocol_GCode_Thread.h"

#include "GCodeJobRig.h"
#include "support/LoopbackPeer.h"

#include <memory>

namespace gcodetest {

constexpr int kTcpReceiveBuffer = 128;
constexpr int kProbeAnswerMs = 50;
constexpr int kProbeRepeatMs = 20;

// The scripted controller behind a socket, and a driver talking to it through Connection_TCP.
// Members go in reverse: the driver (and its worker) first, the controller last.
struct TcpRig
{
    explicit TcpRig(Protocol_GCode *gcode)
        : sink(controller)
        , driver(gcode)
    {
        controller.receiveBuffer = kTcpReceiveBuffer;
        controller.resetClearsBuffer = true;
        socket.setServer([this](const QByteArray &received, bool opened) {
            return controller.serve(received, opened);
        });
        driver->messageCallback = &sink;
        tcp.setNetworkPorts(socket.port(), socket.port());
        tcp.setAddress(QStringLiteral("127.0.0.1"), socket.port());
    }
    ~TcpRig() { driver.reset(); }

    bool start(int stallMs, int startupMs = kStartupMs)
    {
        // The scripted controller answers a probe at once: the handshake need not wait for a
        // slow one.
        driver->handshakeNaps = {0, kProbeAnswerMs, kProbeRepeatMs};
        driver->SetConnection(&tcp);
        if (!driver->Initialize())
            return false;
        worker()->stallBoundMs = stallMs;
        return ScriptedGrblPeer::waitFor([this] { return testsupport::workerStartedUp(*driver); }, startupMs);
    }
    Protocol_GCode_Thread *worker() const { return driver->workerThread; }
    bool idle(int ms) const
    {
        return ScriptedGrblPeer::waitFor([this] { return testsupport::workerJobDone(*driver); }, ms);
    }
    void mark()
    {
        m_messageMark = sink.messages().size();
        m_lineMark = controller.lines().size();
        m_writeMark = controller.writes().size();
    }
    QList<TimedSink::Message> messages() const { return sink.messages().mid(m_messageMark); }
    QList<QByteArray> lines() const { return controller.lines().mid(m_lineMark); }
    QByteArray written() const
    {
        QByteArray all;
        for (const auto &w : controller.writes().mid(m_writeMark))
            all += w.bytes;
        return all;
    }
    // The time of the first message since the mark that starts with `start` at `level`, or -1.
    qint64 messageAt(const QString &start, int level) const
    {
        for (const auto &m : messages()) {
            if (m.level == level && m.text.startsWith(start))
                return m.atMs;
        }
        return -1;
    }
    bool waitForMessage(const QString &start, int level, int ms) const
    {
        return ScriptedGrblPeer::waitFor([&] { return messageAt(start, level) >= 0; }, ms);
    }
    // Injects a line the worker shows at level 0 and waits until it was read: every line the
    // controller said before it has been handled by then.
    bool handled(const QByteArray &marker, int ms = 3000)
    {
        controller.inject(marker);
        return waitForMessage(QString::fromLatin1(marker), ProtocolMsgCallback::kLevelInfo, ms);
    }

    ScriptedGrblPeer controller;
    testsupport::LoopbackPeer socket;
    Connection_TCP tcp;
    TimedSink sink;
    std::unique_ptr<Protocol_GCode> driver;

private:
    qsizetype m_messageMark = 0;
    qsizetype m_lineMark = 0;
    qsizetype m_writeMark = 0;
};

// How many of the job's cut lines ("G1 X…") the controller took.
inline int jobLinesTaken(const QList<QByteArray> &lines)
{
    int n = 0;
    for (const QByteArray &line : lines)
        n += line.startsWith("G1 X") ? 1 : 0;
    return n;
}

} // namespace gcodetest

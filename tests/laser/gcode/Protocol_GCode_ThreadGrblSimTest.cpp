// The GRBL reply parser against a real peer: grbl-sim (its binary named by KF_GRBL_SIM)
// answers "$$", "$#" and "?" on its standard input and output, and every line it gives goes
// through parseReply. Without the simulator the test is skipped.
#include "laser/gcode/Protocol_GCode_Thread.h"
#include "laser/gcode/Protocol_GRBL.h"

#include "GCodeReplyTestRig.h"
#include "support/GrblSimAdapter.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QTemporaryDir>
#include <QRegularExpression>

#include <chrono>

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

using gcodetest::ReplyRig;

namespace {

constexpr int kReplyTimeoutMs = 5000;
constexpr int kQuietMs = 1500; // longer than the simulator's start-up second

// The simulator behind its relay, whose host end is one end of a socket pair; the test reads
// and writes the other.
class GrblSim
{
public:
    explicit GrblSim(const QString &binary)
    {
        int fds[2];
        if (!m_folder.isValid() || socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0)
            return;
        m_fd = fds[0];
        m_relayEnd = fds[1];
        std::string error;
        const QByteArray path = binary.toLocal8Bit();
        if (m_sim.start(path.constData(), m_folder.path().toLocal8Bit(), m_relayEnd,
                        testsupport::GrblSimOptions{}, error))
            m_pid = m_sim.pid();
    }
    ~GrblSim()
    {
        m_sim.stop();
        for (int fd : {m_fd, m_relayEnd}) {
            if (fd >= 0)
                ::close(fd);
        }
    }
    bool running() const { return m_pid > 0 && m_fd >= 0; }
    void send(const QByteArray &text) { (void)!::write(m_fd, text.constData(), size_t(text.size())); }

    // Reads and drops everything until the simulator has been quiet for `ms`.
    void drain(int ms)
    {
        m_buffer.clear();
        pollfd p{m_fd, POLLIN, 0};
        char chunk[512];
        while (poll(&p, 1, ms) > 0 && ::read(m_fd, chunk, sizeof chunk) > 0) {
        }
    }

    // The reply lines up to and including the next "ok" or error; empty on a time-out.
    QList<QByteArray> replies()
    {
        QList<QByteArray> lines;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kReplyTimeoutMs);
        while (std::chrono::steady_clock::now() < deadline) {
            qsizetype eol;
            while ((eol = m_buffer.indexOf('\n')) >= 0) {
                QByteArray line = m_buffer.left(eol).trimmed();
                m_buffer.remove(0, eol + 1);
                if (line.isEmpty())
                    continue;
                lines.append(line);
                if (line.startsWith("ok") || line.startsWith("error"))
                    return lines;
            }
            pollfd p{m_fd, POLLIN, 0};
            if (poll(&p, 1, 100) > 0) {
                char chunk[512];
                const ssize_t n = ::read(m_fd, chunk, sizeof chunk);
                if (n <= 0)
                    break;
                m_buffer.append(chunk, n);
            }
        }
        return {};
    }

private:
    QTemporaryDir m_folder; // the simulator's settings file lands here
    testsupport::GrblSimProcess m_sim;
    pid_t m_pid = -1;
    int m_fd = -1;
    int m_relayEnd = -1;
    QByteArray m_buffer;
};

} // namespace

TEST(GCodeReplyGrblSim, ParserReadsTheSimulatorsOwnLines)
{
    const QString binary = qEnvironmentVariable("KF_GRBL_SIM");
    if (binary.isEmpty() || !QFileInfo(binary).isExecutable())
        GTEST_SKIP() << "KF_GRBL_SIM does not name a grbl-sim binary; skipped";
    GrblSim sim(binary);
    ASSERT_TRUE(sim.running());
    ReplyRig rig(new Protocol_GRBL);
    auto exchange = [&](const QByteArray &command) {
        sim.send(command);
        const QList<QByteArray> lines = sim.replies();
        EXPECT_FALSE(lines.isEmpty()) << command.constData();
        for (QByteArray line : lines)
            rig.worker->parseReply(line, false, false);
        return lines;
    };
    // GRBL answers every empty line "ok" (four here), after its start-up second.
    sim.send("\r\n\r\n");
    sim.drain(kQuietMs);

    // "$$": every "$n=value" line lands in the settings map.
    const QList<QByteArray> dump = exchange("$$\n");
    const QMap<int32_t, float> settings = rig.worker->reportedSettings();
    int settingLines = 0;
    for (const QByteArray &line : dump) {
        if (!line.startsWith('$'))
            continue;
        ++settingLines;
        const QList<QByteArray> parts = line.mid(1).split('=');
        ASSERT_EQ(parts.size(), 2) << line.constData();
        EXPECT_FLOAT_EQ(settings.value(parts[0].toInt()), parts[1].split(' ').first().toFloat()) << line.constData();
    }
    EXPECT_GT(settingLines, 20);
    EXPECT_EQ(settings.size(), settingLines);
    EXPECT_TRUE(settings.contains(130) && settings.contains(131) && settings.contains(132));

    // "$#": the offsets block with its [TLO:] and [PRB:] lines.
    rig.driver->storeToolLengthOffset(-99.0f);
    const QList<QByteArray> block = exchange("$#\n");
    bool sawTlo = false, sawProbe = false;
    for (const QByteArray &line : block) {
        sawTlo |= line.startsWith("[TLO:");
        sawProbe |= line.startsWith("[PRB:");
    }
    EXPECT_TRUE(sawTlo && sawProbe);
    EXPECT_FLOAT_EQ(rig.driver->workOffsetRecords().toolLengthOffset, 0.0f);

    // Status reports after a move, with the fields the simulator adds (WCO, Ov, Pn).
    exchange("G10 L20 P1 X-5 Y-7 Z0\n");
    exchange("G0 X12.5 Y3.25\n");
    const QRegularExpression mpos(QStringLiteral("MPos:([-0-9.]+),([-0-9.]+),([-0-9.]+)"));
    bool sawOffsets = false, sawOverrides = false;
    for (int i = 0; i < 40 && !(sawOffsets && sawOverrides); ++i) {
        rig.changes.clear();
        sim.send("?");
        QList<QByteArray> lines;
        // A status request gets one line and no "ok"; read until it arrives.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kReplyTimeoutMs);
        QByteArray report;
        while (report.isEmpty() && std::chrono::steady_clock::now() < deadline) {
            sim.send("\n"); // an empty line is answered with "ok", which ends the read
            for (const QByteArray &l : sim.replies())
                if (l.startsWith('<'))
                    report = l;
        }
        ASSERT_FALSE(report.isEmpty());
        sawOffsets |= report.contains("|WCO:");
        sawOverrides |= report.contains("|Ov:");
        QByteArray line = report;
        rig.worker->parseReply(line, false, false);
        const QRegularExpressionMatch m = mpos.match(QString::fromLatin1(report));
        ASSERT_TRUE(m.hasMatch()) << report.constData();
        const AxisPosition machine = appGlobals.toolModel.state()->positionOf(PositionSpace::Machine);
        EXPECT_FLOAT_EQ(machine.x.value, m.captured(1).toFloat()) << report.constData();
        EXPECT_FLOAT_EQ(machine.y.value, m.captured(2).toFloat()) << report.constData();
        EXPECT_FLOAT_EQ(machine.z.value, m.captured(3).toFloat()) << report.constData();
        QThread::msleep(50);
    }
    EXPECT_TRUE(sawOffsets);
    EXPECT_TRUE(sawOverrides);
    EXPECT_TRUE(rig.driver->HasWorkOffsets());
}

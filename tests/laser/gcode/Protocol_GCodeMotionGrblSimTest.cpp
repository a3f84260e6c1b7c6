// The GRBL machine commands against grbl-sim. First every text the GRBL driver writes for a
// jog, a continuous jog and its cancel, and zeroing is fed to the simulator line by line and
// each line must be answered "ok". Then, through the live link (an emulated USB serial
// adapter and the threaded serial connection): a continuous jog shows "Jog" and a release
// 5 ms after the press stops it, ZeroAxis changes the reported work offset, and a feed
// override step shows in "Ov:". Skipped unless KF_GRBL_SIM names the simulator binary.
#include "GCodeMotionTestDriver.h"

#include "document/DeviceDefinition.h"
#include "laser/gcode/Protocol_GRBL.h"
#include "support/GrblSimAdapter.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QTemporaryDir>

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

using testsupport::CapturingDriver;
using testsupport::GrblSimRig;
using testsupport::waitUntil;

namespace {

const bool kReexec = testsupport::grblSimReexec();

// ---- The texts, fed to the simulator directly -------------------------------------------------

// The simulator behind its relay, whose host end is one end of a socket pair; the test reads
// and writes the other.
class DirectSim
{
public:
    DirectSim(const char *binary, const QByteArray &folder)
    {
        int fds[2];
        if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0)
            return;
        m_fd = fds[0];
        m_relayEnd = fds[1];
        std::string error;
        if (m_sim.start(binary, folder, m_relayEnd, testsupport::GrblSimOptions{}, error))
            m_pid = m_sim.pid();
    }
    ~DirectSim()
    {
        m_sim.stop();
        for (int fd : {m_fd, m_relayEnd}) {
            if (fd >= 0)
                ::close(fd);
        }
    }
    bool running() const { return m_pid > 0 && m_fd >= 0; }
    void send(const QByteArray &bytes) { (void)!::write(m_fd, bytes.constData(), size_t(bytes.size())); }

    // The next non-empty line within `ms`; empty on a time-out.
    QByteArray line(int ms)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        for (;;) {
            const qsizetype eol = m_buffer.indexOf('\n');
            if (eol >= 0) {
                const QByteArray l = m_buffer.left(eol).trimmed();
                m_buffer.remove(0, eol + 1);
                if (!l.isEmpty())
                    return l;
                continue;
            }
            if (std::chrono::steady_clock::now() >= deadline)
                return {};
            pollfd p{m_fd, POLLIN, 0};
            if (poll(&p, 1, 50) > 0) {
                char chunk[512];
                const ssize_t n = ::read(m_fd, chunk, sizeof chunk);
                if (n <= 0)
                    return {};
                m_buffer.append(chunk, n);
            }
        }
    }
    // Sends one line and answers its "ok" or error line (status reports and messages skipped).
    QByteArray answer(const QByteArray &text)
    {
        send(text + '\n');
        for (;;) {
            const QByteArray l = line(5000);
            if (l.isEmpty() || l.startsWith("ok") || l.startsWith("error") || l.startsWith("ALARM"))
                return l;
        }
    }
    // Cancels any jog and waits until the simulator reports Idle.
    bool settle()
    {
        send(QByteArray(1, char(0x85)));
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (std::chrono::steady_clock::now() < deadline) {
            send("?");
            for (QByteArray l = line(200); !l.isEmpty(); l = line(50))
                if (l.startsWith("<Idle"))
                    return true;
        }
        return false;
    }

private:
    testsupport::GrblSimProcess m_sim;
    pid_t m_pid = -1;
    int m_fd = -1;
    int m_relayEnd = -1;
    QByteArray m_buffer;
};

struct TextRow
{
    const char *what;
    std::function<void(Protocol_GCode &)> setup; // may be empty
    std::function<bool(Protocol_GCode &)> action;
};

TEST(GCodeMotionGrblSimTexts, EveryLineIsAnsweredOk)
{
    const char *binary = testsupport::grblSimBinary();
    if (!binary)
        GTEST_SKIP() << "KF_GRBL_SIM does not name a grbl-sim binary; skipped";
    (void)kReexec;
    // The simulator has three axes, so the A-axis texts are left out; homing is off in its
    // settings, so "$H" is too.
    const auto grblJog = [](Protocol_GCode &p) { p.enableGrblJog = true; };
    const std::vector<TextRow> rows = {
        {"relative 10 mm X at speed 0", {}, [](Protocol_GCode &p) { return p.JogXY(10, 0, 0, 0, 0); }},
        {"speed and power, laser left firing", {}, [](Protocol_GCode &p) { return p.JogXY(-2.5f, 4, 20, 50, 0); }},
        {"machine coordinates", {}, [](Protocol_GCode &p) { return p.JogXY(100, 50, 0, 0, 1); }},
        {"work coordinates", {}, [](Protocol_GCode &p) { return p.JogXY(1, 2, 0, 0, 2); }},
        {"Z relative", {}, [](Protocol_GCode &p) { return p.JogZ(-1.5f, 0, 0, 0); }},
        {"Z in machine coordinates at a speed", {}, [](Protocol_GCode &p) { return p.JogZ(5, 10, 0, 1); }},
        {"XYZ relative", {}, [](Protocol_GCode &p) { return p.JogXYZ(1, 2, 3, 10, 5, 0, 0); }},
        {"XYZ in machine coordinates", {}, [](Protocol_GCode &p) { return p.JogXYZ(1, 2, 3, 0, 0, 0, 1); }},
        {"$J= XY", grblJog, [](Protocol_GCode &p) { return p.JogXY(10, 0, 20, 0, 0); }},
        {"$J= Z", grblJog, [](Protocol_GCode &p) { return p.JogZ(-2, 5, 0, 0); }},
        {"continuous +X and its cancel", {},
         [](Protocol_GCode &p) { return p.StartContinuousJog('X', 1, 20) && p.StopContinuousJog('X'); }},
        {"continuous -Y", {}, [](Protocol_GCode &p) { return p.StartContinuousJog('Y', -1, 20); }},
        {"continuous Z up", {}, [](Protocol_GCode &p) { return p.StartContinuousJog('Z', 1, 5); }},
        {"continuous Z down", {}, [](Protocol_GCode &p) { return p.StartContinuousJog('Z', -1, 5); }},
        {"ZeroAxis(0)", {}, [](Protocol_GCode &p) { return p.ZeroAxis(0); }},
        {"ZeroAxis(2)", {}, [](Protocol_GCode &p) { return p.ZeroAxis(2); }},
    };

    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    DirectSim sim(binary, folder.path().toLocal8Bit());
    ASSERT_TRUE(sim.running());
    // GRBL answers every empty line "ok" (four here), after its start-up second: wait for
    // them all, so that no late "ok" answers a line of the table.
    sim.send("\r\n\r\n");
    while (!sim.line(1500).isEmpty()) {
    }
    // Fast axes, so the longer moves take little time.
    for (const QByteArray setting : {"$110=20000", "$111=20000", "$112=20000", "$120=2000", "$121=2000", "$122=2000"})
        ASSERT_EQ(sim.answer(setting), QByteArray("ok")) << setting.constData();

    for (const TextRow &row : rows) {
        SCOPED_TRACE(row.what);
        DeviceDefinition device;
        device.Width = 300.0f;
        device.Height = 200.0f;
        CapturingDriver<Protocol_GRBL> driver(&device);
        if (row.setup)
            row.setup(driver);
        ASSERT_TRUE(row.action(driver));
        QList<QByteArray> texts = driver.jobs;
        texts.append(driver.commands);
        ASSERT_FALSE(texts.isEmpty());
        for (const QByteArray &text : texts) {
            for (QByteArray l : text.split('\n')) {
                // A real-time byte is taken at once and gets no answer of its own.
                while (!l.isEmpty() && static_cast<unsigned char>(l.at(0)) >= 0x80) {
                    sim.send(l.left(1));
                    l.remove(0, 1);
                }
                if (l.isEmpty())
                    continue;
                EXPECT_EQ(sim.answer(l), QByteArray("ok")) << l.constData();
            }
        }
        ASSERT_TRUE(sim.settle());
    }
}

// ---- Through the live link --------------------------------------------------------------------

const QRegularExpression kMachineX(QStringLiteral("MPos:([-0-9.]+),"));

float machineX(const QByteArray &report)
{
    const QRegularExpressionMatch m = kMachineX.match(QString::fromLatin1(report));
    return m.hasMatch() ? m.captured(1).toFloat() : -1.0e9f;
}

class GCodeMotionGrblSim : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (const char *why = testsupport::grblSimSkipReason())
            GTEST_SKIP() << why;
        binary = testsupport::grblSimBinary();
        std::string error;
        ASSERT_TRUE(rig.start(binary, error)) << error;
        ASSERT_TRUE(rig.startedUp()) << "the worker did not finish its start-up against the simulator";
        rig.driver->positionTimer = true;
    }
    // The first status report from `from` on that contains `text`, waiting up to `ms`.
    QByteArray awaitReport(const QByteArray &text, qsizetype from, int ms = 15000)
    {
        QByteArray found;
        waitUntil([&] { return !(found = rig.driver->worker()->reportWith(text, from)).isEmpty(); }, ms);
        return found;
    }

    const char *binary = nullptr;
    GrblSimRig rig;
};

TEST_F(GCodeMotionGrblSim, ContinuousJogShowsJogUntilReleased)
{
    const qsizetype from = rig.driver->worker()->reportCount();
    ASSERT_TRUE(rig.driver->StartContinuousJog('X', 1, 20));
    EXPECT_FALSE(awaitReport("<Jog", from).isEmpty()) << "no Jog state while the button is held";
    const qsizetype released = rig.driver->worker()->reportCount();
    ASSERT_TRUE(rig.driver->StopContinuousJog('X'));
    const QByteArray idle = awaitReport("<Idle", released);
    ASSERT_FALSE(idle.isEmpty()) << "the jog did not stop";
    EXPECT_LT(machineX(idle), 300.0f) << idle.constData();
}

TEST_F(GCodeMotionGrblSim, ReleaseFiveMillisecondsAfterThePressStopsTheJog)
{
    ASSERT_TRUE(rig.driver->StartContinuousJog('X', 1, 20));
    QThread::msleep(5);
    ASSERT_TRUE(rig.driver->StopContinuousJog('X'));
    // A second later the head stands still a short way from 0, not on its way to X 300.
    QThread::msleep(1000);
    const QByteArray idle = awaitReport("<Idle", rig.driver->worker()->reportCount());
    ASSERT_FALSE(idle.isEmpty()) << "the jog did not stop";
    EXPECT_LT(machineX(idle), 20.0f) << idle.constData();
}

TEST_F(GCodeMotionGrblSim, ZeroAxisChangesTheWorkOffset)
{
    ASSERT_TRUE(rig.driver->SendCommand("G0 X10\n", true));
    ASSERT_FALSE(awaitReport("<Idle|MPos:10.000,", 0).isEmpty());
    const qsizetype from = rig.driver->worker()->reportCount();
    ASSERT_TRUE(rig.driver->ZeroAxis(0));
    const QByteArray report = awaitReport("|WCO:10.000,0.000,0.000", from);
    EXPECT_FALSE(report.isEmpty()) << "no report with the new work offset";
}

TEST_F(GCodeMotionGrblSim, FeedOverrideStepShowsInTheReport)
{
    const qsizetype from = rig.driver->worker()->reportCount();
    ASSERT_TRUE(rig.driver->OverrideSpeed(2));
    EXPECT_FALSE(awaitReport("|Ov:110,", from).isEmpty()) << "no report with the raised feed override";
}

} // namespace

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
#include "support/GrblSimDirect.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <functional>
#include <memory>
#include <vector>

using testsupport::CapturingDriver;
using testsupport::GrblSimDirect;
using testsupport::GrblSimRig;
using testsupport::waitUntil;

namespace {

const bool kReexec = testsupport::grblSimReexec();

// ---- The texts, fed to the simulator directly -------------------------------------------------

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

    GrblSimDirect sim(binary);
    ASSERT_TRUE(sim.running());
    // Nothing is sent before the banner, so no answer of the start-up meets a line of the table.
    ASSERT_TRUE(sim.waitForBanner()) << "the simulator did not start";
    // Fast axes, so the longer moves take little time.
    ASSERT_TRUE(sim.setRates());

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
        // The row's whole motion, as if no jog were cancelled, bounds the wait for Idle.
        const int settleMs = testsupport::grblSimProgramBudgetMs(texts.join('\n'));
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
        ASSERT_TRUE(sim.settle(settleMs));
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
        std::string error;
        ASSERT_TRUE(rig.bringUp(error)) << error;
        rig.driver->positionTimer = true;
    }
    // The first status report from `from` on that contains `text`, waiting up to `ms`: by
    // default what a report takes when no motion has to end first (a jog stops within a few
    // milliseconds of simulated time at the raised acceleration).
    QByteArray awaitReport(const QByteArray &text, qsizetype from, int ms = testsupport::grblSimBudgetMs(0.0))
    {
        QByteArray found;
        waitUntil([&] { return !(found = rig.driver->worker()->reportWith(text, from)).isEmpty(); }, ms);
        return found;
    }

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
    const QByteArray move = "G0 X10\n";
    ASSERT_TRUE(rig.driver->SendCommand(move, true));
    ASSERT_FALSE(awaitReport("<Idle|MPos:10.000,", 0, testsupport::grblSimProgramBudgetMs(move)).isEmpty());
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

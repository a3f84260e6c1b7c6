// The machine control end to end: the GRBL driver and its live link (an emulated USB serial
// adapter and the threaded serial connection) with grbl-sim behind it. A 10 mm X+ step from
// the origin, then the position query, reports X 10; homing with test fire requested sends
// the fire-off before "$H"; override steps during a job reach the simulator as their
// real-time bytes and show in its report. Skipped unless KF_GRBL_SIM names the simulator
// binary.
#include "laser/Core_MachineControl.h"
#include "laser/MachineControlTestFixture.h"

#include "core/AppGlobals.h"
#include "support/GrblSimAdapter.h"

#include <gtest/gtest.h>

#include <cmath>

using machinecontroltest::kWork;
using machinecontroltest::settings;
using testsupport::GrblSimRig;
using testsupport::waitUntil;

namespace {

const bool kReexec = testsupport::grblSimReexec();

class MachineControlGrblSim : public machinecontroltest::MachineControlTest
{
public:
    void SetUp() override
    {
        (void)kReexec;
        if (const char *why = testsupport::grblSimSkipReason())
            GTEST_SKIP() << why;
        MachineControlTest::SetUp();
        std::string error;
        ASSERT_TRUE(rig.bringUp(error)) << error;
        appGlobals.protocol = rig.driver.get();
        appGlobals.device = &rig.device;
        placeHead(0.0f, 0.0f, 0.0f); // where the simulator starts
    }

    GrblSimRig rig;
};

TEST_F(MachineControlGrblSim, TenMillimetreStepThenQueryReportsX10)
{
    ASSERT_TRUE(control.JogXY(1.0f, 0.0f, true)); // X+ by the 10 mm jog distance
    // The fixture's jog: 10 mm at 50 mm/s.
    const int budgetMs = testsupport::grblSimBudgetMs(
        testsupport::grblSimMoveSeconds(10.0, 50.0 * 60.0, testsupport::kGrblSimFastRates));
    const double x = testsupport::grblSimStepPosition(10.0);
    AxisPosition position;
    const bool arrived = waitUntil(
        [&] {
            return !rig.driver->IsBusy() && control.laserPosition(position, kWork)
                   && std::fabs(position.x.value - x) < testsupport::kGrblSimReportTol;
        },
        budgetMs);
    EXPECT_TRUE(arrived) << "last reported X " << position.x.value;
    EXPECT_NEAR(position.x.value, x, testsupport::kGrblSimReportTol);
    EXPECT_NEAR(position.y.value, 0.0, testsupport::kGrblSimReportTol);
}

// With test fire requested, homing first switches the beam off and waits for the answer;
// only then does "$H" go out. (The simulator has homing off, so it refuses "$H": what
// matters is what reached it, and in which order.)
TEST_F(MachineControlGrblSim, HomingSendsTheFireOffFirst)
{
    settings()->setFireEnabled(true, nullptr);
    const int64_t mark = rig.relay().hostLineMark();
    control.HomeXY_clicked();
    QList<QByteArray> lines;
    const bool homed = waitUntil(
        [&] {
            lines = rig.relay().hostLines(mark);
            return lines.contains("$H");
        },
        testsupport::grblSimBudgetMs(0.0));
    ASSERT_TRUE(homed) << "no $H reached the simulator; it saw: "
                       << QByteArray(lines.join(" | ")).constData();
    const QList<QByteArray> fireOff = rig.driver->FireOffCommand().trimmed().split('\n');
    const qsizetype home = lines.indexOf("$H");
    ASSERT_GE(home, fireOff.size());
    EXPECT_EQ(lines.mid(home - fireOff.size(), fireOff.size()), fireOff);
    EXPECT_FALSE(settings()->fireEnabled());
    EXPECT_FALSE(logs.contains(QStringLiteral("Homing canceled")));
}

// Overrides act on a running job: each accepted step goes to the simulator as its real-time
// byte and its report shows the new percentages.
TEST_F(MachineControlGrblSim, OverrideStepsReachTheSimulator)
{
    // About 20 s of simulated motion: long enough for the steps to land while it runs.
    QByteArray job = "G91\n";
    for (int i = 0; i < 40; ++i)
        job += "G1 X" + QByteArray(i % 2 ? "-5" : "5") + " F600\n";
    ASSERT_EQ(rig.driver->SendJob(job, QString(), 0), Protocol::kJobSent);
    ASSERT_TRUE(waitUntil([&] { return rig.statusReport().startsWith("<Run"); }, testsupport::grblSimBudgetMs(0.0)))
        << "the job did not start";

    constexpr unsigned char kFeedPlus10 = 0x91;
    constexpr unsigned char kPowerPlus10 = 0x9A;
    const int64_t feedBytes = rig.relay().realtimeForwarded(kFeedPlus10);
    const int64_t powerBytes = rig.relay().realtimeForwarded(kPowerPlus10);
    control.OverrideSpeed_clicked(2);
    control.OverridePower_clicked(2);
    EXPECT_EQ(control.speedOverridePercent, 110);
    EXPECT_EQ(control.powerOverridePercent, 110);
    const int reportMs = testsupport::grblSimBudgetMs(0.0);
    EXPECT_TRUE(waitUntil([&] { return rig.relay().realtimeForwarded(kFeedPlus10) == feedBytes + 1; }, reportMs));
    EXPECT_TRUE(waitUntil([&] { return rig.relay().realtimeForwarded(kPowerPlus10) == powerBytes + 1; }, reportMs));
    // GRBL reports feed, rapid and spindle overrides, in that order.
    QByteArray report;
    EXPECT_TRUE(waitUntil(
        [&] {
            report = rig.statusReport();
            return report.contains("|Ov:110,100,110");
        },
        reportMs))
        << "last report " << report.constData();

    ASSERT_TRUE(rig.driver->Stop());
    EXPECT_TRUE(rig.jobDone(reportMs));
}

} // namespace

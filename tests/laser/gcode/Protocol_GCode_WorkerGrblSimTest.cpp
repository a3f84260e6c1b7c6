// The G-code worker against grbl-sim on an emulated USB serial adapter, through the threaded
// serial connection: the simulator's banner identifies it, "$I" gives the receive buffer,
// "$$" fills the settings and the machine configuration is read from them, and polling
// publishes the simulator's machine position. Skipped unless KF_GRBL_SIM names the binary.
#include "core/AppGlobals.h"
#include "core/ToolModel.h"
#include "support/GrblSimAdapter.h"

#include <gtest/gtest.h>

#include <cmath>

using testsupport::GrblSimRig;
using testsupport::waitUntil;

namespace {

const bool kReexec = testsupport::grblSimReexec();

class GCodeWorkerGrblSim : public ::testing::Test
{
protected:
    void SetUp() override
    {
        (void)kReexec;
        if (const char *why = testsupport::grblSimSkipReason())
            GTEST_SKIP() << why;
        std::string error;
        ASSERT_TRUE(rig.bringUp(error)) << error;
    }

    GrblSimRig rig;
};

TEST_F(GCodeWorkerGrblSim, IdentifiesTheSimulatorAndReadsItsSettings)
{
    EXPECT_TRUE(rig.driver->IsConnected());
    EXPECT_EQ(rig.driver->reportedName(), QStringLiteral("Grbl 1.1h"));
    EXPECT_TRUE(rig.driver->workerThread->firmwareIdentified.load());
    EXPECT_EQ(rig.driver->workerThread->receiveBufferBudget.load(), 128); // [OPT:V,15,128]

    // "$$": the settings map holds GRBL 1.1's axis settings, and the machine configuration was
    // read once the dump was in.
    const QMap<int32_t, float> settings = rig.driver->workerThread->reportedSettings();
    EXPECT_GT(settings.size(), 20);
    for (int number : {100, 101, 110, 111, 120, 130, 131, 132})
        EXPECT_TRUE(settings.contains(number)) << "$" << number;
    float travelX = 0.0f;
    EXPECT_TRUE(rig.driver->reportedSetting(130, travelX));
    EXPECT_GT(travelX, 0.0f);
    EXPECT_GE(rig.driver->machineConfigurationsParsed.load(), 1);
}

TEST_F(GCodeWorkerGrblSim, PollingPublishesTheSimulatorsMachinePosition)
{
    ToolState *state = appGlobals.toolModel.state();
    state->setPositionIn(AxisPosition(-1.0f, -1.0f, 0.0f, 0.0f), PositionSpace::Machine, nullptr);
    rig.driver->positionTimer = true;
    const QByteArray move = "G0 X12.5 Y3.25\n";
    ASSERT_TRUE(rig.driver->SendCommand(move, true));
    // The simulator stands on whole steps: Y 3.25 mm is 812.5 steps, taken as 813 (3.252).
    const double x = testsupport::grblSimStepPosition(12.5);
    const double y = testsupport::grblSimStepPosition(3.25);
    const bool arrived = waitUntil(
        [&] {
            const AxisPosition p = state->positionOf(PositionSpace::Machine);
            return std::fabs(p.x.value - x) < testsupport::kGrblSimReportTol
                && std::fabs(p.y.value - y) < testsupport::kGrblSimReportTol;
        },
        testsupport::grblSimProgramBudgetMs(move));
    const AxisPosition p = state->positionOf(PositionSpace::Machine);
    EXPECT_TRUE(arrived) << "last machine position " << p.x.value << ", " << p.y.value;
    EXPECT_FALSE(rig.driver->worker()->reportWith("MPos:12.500,3.252,").isEmpty());
}

} // namespace

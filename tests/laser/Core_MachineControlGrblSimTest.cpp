// The machine control end to end: the GRBL driver and its live link (an emulated USB serial
// adapter and the threaded serial connection) with grbl-sim behind it. A 10 mm X+ step from
// the origin, then the position query, reports X 10. Skipped unless KF_GRBL_SIM names the
// simulator binary.
#include "laser/Core_MachineControl.h"
#include "laser/MachineControlTestFixture.h"

#include "core/AppGlobals.h"
#include "support/GrblSimAdapter.h"

#include <gtest/gtest.h>

#include <cmath>

using machinecontroltest::kWork;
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
        const char *binary = testsupport::grblSimBinary();
        MachineControlTest::SetUp();
        std::string error;
        ASSERT_TRUE(rig.start(binary, error)) << error;
        ASSERT_TRUE(rig.startedUp()) << "the worker did not finish its start-up against the simulator";
        appGlobals.protocol = rig.driver.get();
        appGlobals.device = &rig.device;
        placeHead(0.0f, 0.0f, 0.0f); // where the simulator starts
    }

    GrblSimRig rig;
};

TEST_F(MachineControlGrblSim, TenMillimetreStepThenQueryReportsX10)
{
    ASSERT_TRUE(control.JogXY(1.0f, 0.0f, true)); // X+ by the 10 mm jog distance
    AxisPosition position;
    const bool arrived = waitUntil(
        [&] {
            return !rig.driver->IsBusy() && control.laserPosition(position, kWork)
                   && std::fabs(position.x.value - 10.0f) < 0.001f;
        },
        15000);
    EXPECT_TRUE(arrived) << "last reported X " << position.x.value;
    EXPECT_NEAR(position.x.value, 10.0f, 0.001f);
    EXPECT_NEAR(position.y.value, 0.0f, 0.001f);
}

} // namespace

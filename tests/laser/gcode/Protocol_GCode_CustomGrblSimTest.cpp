// The custom G-code driver's GRBL flavours against grbl-sim on an emulated USB serial adapter:
// the start-up queries by flavour and a status report after a poll. Skipped unless KF_GRBL_SIM
// names the binary.
#include "laser/gcode/Protocol_GCode_Custom.h"

#include "core/AppGlobals.h"
#include "core/ToolModel.h"
#include "document/DeviceDefinition.h"

#include "support/GrblSimAdapter.h"

#include <gtest/gtest.h>

#include <QJsonObject>

#include <memory>

using testsupport::waitUntil;

namespace {

// Initialised at namespace scope, so grblSimReexec() runs before the test body. The test names the
// constant just to count it as used.
const bool kReexec = testsupport::grblSimReexec();

constexpr int kStartupMs = 10000;

TEST(CustomGCodeGrblSim, GrblFlavoursStartUpAndReportTheirStatus)
{
    (void)kReexec;
    if (const char *why = testsupport::grblSimSkipReason())
        GTEST_SKIP() << why;
    struct Case
    {
        const char *flavor;
        bool fetch;
    };
    const Case cases[] = {{"grbl", true}, {"grbl", false}, {"grbl_m3", true}, {"gerbil_stm", true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.flavor << (c.fetch ? " fetch" : " no fetch"));
        testsupport::GrblSimAdapter adapter;
        std::string error;
        ASSERT_TRUE(adapter.start(testsupport::grblSimBinary(), error)) << error;
        // The relay must have counted a reset before the driver connects, so the start-up queries
        // go to a controller that is already up.
        ASSERT_TRUE(waitUntil([&] { return adapter.relay().counts().resets > 0; },
                              testsupport::kGrblSimBannerMs));
        DeviceDefinition device;
        device.Width = 300.0f;
        device.Height = 200.0f;
        device.HomeOnStartup = false;
        device.Settings = {{"GCodeFlavor", c.flavor}, {"AllowSettingsFetch", c.fetch},
                           {"EnableDTR", true}, {"BaudRate", 115200}};
        std::unique_ptr<Connection_Serial_Async> connection = adapter.makeConnection();
        testsupport::RecordingMessageSink messages;
        {
            // The driver holds bare pointers to the connection, the device and the message sink.
            // This inner block destroys it before connection.reset() and adapter.stop() take the
            // link away.
            Protocol_GCode_Custom driver;
            driver.messageCallback = &messages;
            driver.SetDevice(&device);
            driver.SetConnection(connection.get());
            ASSERT_TRUE(driver.Initialize());
            ASSERT_TRUE(waitUntil([&] { return testsupport::workerStartedUp(driver); }, kStartupMs));
            const bool grbl = driver.IsGrbl();
            float travelX = 0.0f;
            // Setting 130 is known just when the settings were fetched: "grbl" without fetch and
            // "gerbil_stm" with fetch both have to answer false, for different reasons.
            EXPECT_EQ(driver.reportedSetting(130, travelX), grbl && c.fetch);
            if (grbl) {
                // The tool model is global and keeps the position from the case before. Seeding X
                // with -1 makes a new report visible as a change, where a left-over value could
                // end the wait at once.
                appGlobals.toolModel.state()->setPositionIn(AxisPosition(-1.0f, -1.0f, 0.0f, 0.0f),
                                                            PositionSpace::Machine, nullptr);
                EXPECT_TRUE(driver.PollStatus());
                EXPECT_TRUE(waitUntil(
                    [] {
                        return appGlobals.toolModel.state()->positionOf(PositionSpace::Machine).x.value
                            != -1.0f;
                    },
                    3000));
            } else {
                // A flavour that is not GRBL refuses the poll, so there is no report to wait for.
                EXPECT_FALSE(driver.PollStatus());
            }
        }
        connection.reset();
        adapter.stop();
    }
}

} // namespace

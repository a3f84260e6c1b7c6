// The custom G-code driver's GRBL flavour moving grbl-sim on an emulated USB serial adapter:
// after each jog and frame the simulator's machine position, read back with the
// driver's own position query, is the point that was asked for (to the simulator's whole
// steps). Skipped unless KF_GRBL_SIM names the binary.
#include "laser/gcode/Protocol_GCode_Custom.h"

#include "core/AppGlobals.h"
#include "core/ToolModel.h"
#include "document/DeviceDefinition.h"
#include "planning/JobSetup.h"

#include "support/GrblSimAdapter.h"

#include <gtest/gtest.h>

#include <QJsonObject>

#include <cmath>
#include <functional>
#include <memory>

using testsupport::waitUntil;

namespace {

const bool kReexec = testsupport::grblSimReexec();

constexpr int kStartupMs = 10000;
// One simulator step either way, and the three decimals it reports.
constexpr double kStepTol = 0.005;

// The simulator has finished the program: the worker is idle and the simulator reports Idle at
// the point, within a step.
bool reaches(Protocol_GCode_Custom &driver, double x, double y, int ms)
{
    return waitUntil(
        [&] {
            if (!testsupport::workerJobDone(driver))
                return false;
            OptionalFloat px, py, pz, pu;
            if (!driver.GetPosition(px, py, pz, pu))
                return false;
            return std::fabs(px.value - testsupport::grblSimStepPosition(x)) < kStepTol
                && std::fabs(py.value - testsupport::grblSimStepPosition(y)) < kStepTol;
        },
        ms);
}

} // namespace

TEST(CustomMachineCommandsGrblSim, JogsAndFramesEndWhereAsked)
{
    (void)kReexec;
    if (const char *why = testsupport::grblSimSkipReason())
        GTEST_SKIP() << why;
    testsupport::GrblSimAdapter adapter;
    std::string error;
    ASSERT_TRUE(adapter.start(testsupport::grblSimBinary(), error)) << error;
    ASSERT_TRUE(waitUntil([&] { return adapter.relay().counts().resets > 0; },
                          testsupport::kGrblSimBannerMs));
    DeviceDefinition device;
    device.Width = 300.0f;
    device.Height = 200.0f;
    device.HomeOnStartup = false;
    device.Settings = {{"GCodeFlavor", "grbl"}, {"EnableDTR", true}, {"BaudRate", 115200},
                       {"S_Scale", 1000}};
    std::unique_ptr<Connection_Serial_Async> connection = adapter.makeConnection();
    {
        Protocol_GCode_Custom driver;
        driver.SetDevice(&device);
        driver.SetConnection(connection.get());
        ASSERT_TRUE(driver.Initialize());
        ASSERT_TRUE(waitUntil([&] { return testsupport::workerStartedUp(driver); }, kStartupMs));
        for (const QByteArray &setting : testsupport::grblSimRateSettings())
            ASSERT_TRUE(driver.SendCommand(setting, true)) << setting.constData();

        struct Step
        {
            const char *name;
            std::function<bool()> run;
            double x, y; // machine mm afterwards
        };
        JobSetup absolute;
        absolute.startFrom = JobSetup::StartFromAbsoluteCoords;
        JobSetup fromHere;
        fromHere.startFrom = JobSetup::StartFromCurrentPosition;
        fromHere.originX = 40.0f;
        fromHere.originY = 30.0f;
        const QList<Point2> outline{{40, 30}, {60, 30}, {60, 50}, {40, 50}};
        const Step steps[] = {
            {"relative rapid", [&] { return driver.JogXY(10, 5, 0, 0, 0); }, 10, 5},
            {"work coordinates at a speed", [&] { return driver.JogXY(25.5, 12.25, 50, 0, 2); }, 25.5,
             12.25},
            {"machine coordinates", [&] { return driver.JogXY(80, 40, 0, 0, 1); }, 80, 40},
            {"$J= relative",
             [&] {
                 driver.enableGrblJog = true;
                 const bool sent = driver.JogXY(-20, 10, 50, 0, 0);
                 driver.enableGrblJog = false;
                 return sent;
             },
             60, 50},
            // From (60, 50) the nearest corner is (60, 50): the frame ends there.
            {"frame in absolute coordinates",
             [&] { return driver.ShowTightFrame(outline, absolute, 50, 0, false, false); }, 60, 50},
            // From the start point (40, 30) of a job placed at the head: back to the head.
            {"frame from the current position",
             [&] { return driver.ShowTightFrame(outline, fromHere, 50, 0, false, false); }, 60, 50},
        };
        for (const Step &s : steps) {
            SCOPED_TRACE(s.name);
            ASSERT_TRUE(waitUntil([&] { return testsupport::workerJobDone(driver); }, 5000));
            ASSERT_TRUE(s.run());
            EXPECT_TRUE(reaches(driver, s.x, s.y, testsupport::grblSimBudgetMs(10.0)));
        }
    }
    connection.reset();
    adapter.stop();
}

// The frame program of the G-code family: where it enters the outline, how it switches the
// laser, whether it returns, and how a blocking frame waits for the head.
#include "GCodeMotionTestDriver.h"

#include "document/DeviceDefinition.h"
#include "laser/gcode/Protocol_GRBL.h"
#include "laser/gcode/Protocol_Marlin.h"
#include "planning/JobSetup.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>

#include <memory>

using testsupport::CapturingDriver;

namespace {

const QList<Point2> kClosedSquare = {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}};

template <typename T>
struct FrameRig
{
    FrameRig()
    {
        device.Width = 300;
        device.Height = 200;
        driver = std::make_unique<CapturingDriver<T>>(&device);
    }
    QByteArray program() const { return driver->jobs.value(0); }
    DeviceDefinition device;
    std::unique_ptr<CapturingDriver<T>> driver;
};

JobSetup startAt(float x, float y, int mode = JobSetup::StartFromCurrentPosition)
{
    JobSetup setup;
    setup.originX = x;
    setup.originY = y;
    setup.startFrom = mode;
    return setup;
}

// The head stands on the first corner: no travel, the first cut carries all its words, and
// the repeated closing point is not a fifth corner.
TEST(GCodeFrame, HeadOnACornerRepeatedFirstPointPowerOff)
{
    FrameRig<Protocol_GRBL> rig;
    ASSERT_TRUE(rig.driver->ShowTightFrame(kClosedSquare, startAt(0, 0), 20, 0, false, false));
    EXPECT_EQ(rig.program(), QByteArray("G00 G17 G40 G21 G54\nG91\n"
                                        "G1 X10Y0S0F1200\nG1 Y10\nG1 X-10\nG1 Y-10\n"
                                        "G0 \nG90\n"));
    EXPECT_EQ(rig.driver->jobFlags, QList<int>{1});
    EXPECT_FALSE(rig.program().contains("M3"));
    EXPECT_FALSE(rig.program().contains("M5"));
    EXPECT_FALSE(rig.program().contains("G0\n")) << "no laser-off travel word at power 0";
}

TEST(GCodeFrame, LowPowerOnGrblSwitchesAroundTheOutlineAndReturns)
{
    FrameRig<Protocol_GRBL> rig;
    ASSERT_TRUE(rig.driver->ShowTightFrame(kClosedSquare, startAt(3, -2), 20, 5, false, false));
    EXPECT_EQ(rig.program(), QByteArray("G00 G17 G40 G21 G54\nG91\n"
                                        "G0 X-3Y2\nM3\n"
                                        "G1 X10S50F1200\nG1 Y10\nG1 X-10\nG1 Y-10\n"
                                        "M5\nG0 X3Y-2\nG0\nG90\n"));
}

TEST(GCodeFrame, KeepLaserOnLeavesTheLaserAsItIs)
{
    FrameRig<Protocol_GRBL> rig;
    ASSERT_TRUE(rig.driver->ShowTightFrame(kClosedSquare, startAt(0, 0), 20, 5, true, false));
    EXPECT_TRUE(rig.program().contains("M3\n"));
    EXPECT_FALSE(rig.program().contains("M5"));
}

// Absolute Coords: absolute targets, entered at the corner nearest the head, no way back.
TEST(GCodeFrame, AbsoluteCoordsDoesNotReturn)
{
    FrameRig<Protocol_GRBL> rig;
    testsupport::reportPosition(9, 11);
    ASSERT_TRUE(rig.driver->ShowTightFrame(kClosedSquare, startAt(0, 0, JobSetup::StartFromAbsoluteCoords),
                                           20, 5, false, false));
    EXPECT_EQ(rig.program(), QByteArray("G00 G17 G40 G21 G54\nG90\n"
                                        "G0 X10Y10\nM3\n"
                                        "G1 X0S50F1200\nG1 Y0\nG1 X10\nG1 Y10\n"
                                        "M5\nG0\nG90\n"));
}

TEST(GCodeFrame, NearestCornerTieTakesTheEarlierPoint)
{
    FrameRig<Protocol_GRBL> rig;
    // The start (5, 0) is as far from (0, 0) as from (10, 0): the earlier point is the entry.
    const QList<Point2> line = {{0, 0}, {10, 0}};
    ASSERT_TRUE(rig.driver->ShowTightFrame(line, startAt(5, 0), 20, 0, false, false));
    EXPECT_TRUE(rig.program().startsWith("G00 G17 G40 G21 G54\nG91\nG0 X-5"));
}

TEST(GCodeFrame, RotaryAWritesRotaryUnitsAndClearsTheRotaryState)
{
    FrameRig<Protocol_GRBL> rig;
    JobSetup setup = startAt(0, 0);
    setup.rotaryEnabled = true;
    setup.rotaryAxis = 3;       // A
    setup.rotarySteps = 360.0f; // degrees per turn
    setup.rotaryDiameter = 100.0f;
    ASSERT_TRUE(rig.driver->ShowTightFrame(kClosedSquare, setup, 20, 0, false, false));
    // 10 mm of Y on a 100 mm cylinder is 360 / (100 pi) * 10 = 11.459 degrees.
    EXPECT_TRUE(rig.program().contains("G1 A11.459F")) << rig.program().constData();
    EXPECT_FALSE(rig.program().contains('Y'));
    EXPECT_FALSE(rig.driver->rotaryOn);
    EXPECT_EQ(rig.driver->rotaryLetter, 'Y');
    EXPECT_EQ(rig.driver->rotaryScale, 1.0f);
}

TEST(GCodeFrame, RefusesWithoutSending)
{
    FrameRig<Protocol_GRBL> rig;
    EXPECT_FALSE(rig.driver->ShowTightFrame({{1, 1}}, startAt(0, 0), 20, 0, false, false));
    rig.driver->busy = true;
    EXPECT_FALSE(rig.driver->ShowTightFrame(kClosedSquare, startAt(0, 0), 20, 0, false, false));
    rig.driver->busy = false;
    rig.driver->connected = false;
    EXPECT_FALSE(rig.driver->ShowTightFrame(kClosedSquare, startAt(0, 0), 20, 0, false, false));
    EXPECT_TRUE(rig.driver->jobs.isEmpty());
    rig.driver->connected = true;
    rig.driver->jobResult = Protocol::kJobRefused;
    EXPECT_FALSE(rig.driver->ShowTightFrame(kClosedSquare, startAt(0, 0), 20, 0, false, false));
}

// A waiting frame on a firmware without M2: the peer reports machine positions, which are
// the written (relative) targets offset by where the head stood. Each wait must end at the
// first poll; aimed at the written values instead they would each run their 30 s.
TEST(GCodeFrame, WaitAimsAtTheHeadPlusTheWrittenPoints)
{
    FrameRig<Protocol_Marlin> rig;
    QList<AxisPosition> answers = {AxisPosition(103, 48), AxisPosition(100, 50),
                                   AxisPosition(103, 48)};
    rig.driver->onCommand = [&answers](const QByteArray &text) {
        if (text != "M114\n" || answers.isEmpty())
            return;
        appGlobals.toolModel.state()->setPosition(answers.takeFirst(), nullptr);
    };
    QElapsedTimer timer;
    timer.start();
    ASSERT_TRUE(rig.driver->ShowTightFrame(kClosedSquare, startAt(3, -2), 20, 0, false, true));
    EXPECT_LT(timer.elapsed(), 5000);
    EXPECT_TRUE(answers.isEmpty()) << "both waits asked for the position";
    EXPECT_FALSE(rig.program().contains("M2"));
    EXPECT_EQ(rig.driver->commands.size(), 3) << "one query per wait, each answered at once";
}

TEST(GCodeFrame, WaitWithM2WaitsWhileBusy)
{
    FrameRig<Protocol_GRBL> rig;
    int busyPolls = 0;
    // Busy for the first two polls after the program was queued.
    rig.driver->busyAnswer = [&] { return !rig.driver->jobs.isEmpty() && ++busyPolls < 3; };
    EXPECT_TRUE(rig.driver->ShowTightFrame(kClosedSquare, startAt(0, 0), 20, 0, false, true));
    EXPECT_TRUE(rig.program().endsWith("G90\nM2\n"));
    EXPECT_EQ(busyPolls, 3);
}

} // namespace

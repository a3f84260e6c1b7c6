// The run-time estimate of a job for a GRBL controller: bounded by the speeds and accelerations
// the controller reported at start-up ("$$") wherever they are lower than the device's, and by
// the device's own where the controller's are higher or missing. Each expected time is worked
// on paper from the trapezoid of one line from rest to rest, never taken from the simulator.
#include "laser/gcode/Protocol_GRBL.h"
#include "planning/MotionSimulator.h"

#include "document/CutSetting.h"
#include "document/DeviceDefinition.h"
#include "document/shapes/PathShape.h"

#include "GCodeJobRig.h"
#include "support/PathBuilders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

using namespace gcodetest;

namespace {

constexpr double kDeviceSpeed = 100.0;  // mm/s, both axes
constexpr double kDeviceAccel = 1000.0; // mm/s²
constexpr double kCutSpeed = 50.0;      // mm/s of the layer
constexpr double kLineLength = 100.0;   // mm along X
constexpr double kTolerance = 0.005;    // of the worked time

// One line of length l at cruise v with acceleration a, from rest to rest, long enough to
// reach v: the cruise time plus v / a lost to the two ramps.
double restToRest(double l, double v, double a)
{
    return l / v + v / a;
}

} // namespace

TEST(GCodeControllerLimits, TheEstimateTakesTheLowerOfTheControllersAndTheDevicesRates)
{
    struct Row
    {
        const char *name;
        QList<QByteArray> settings; // the controller's "$$" answer
        bool reported;
        double speed; // mm/s the line runs at
        double accel; // mm/s²
    };
    const Row rows[] = {
        {"slow rates reported: 600 mm/min, 20 mm/s²",
         {"$11=0.010", "$110=600.000", "$111=600.000", "$112=300.000", "$120=20.000", "$121=20.000", "$122=10.000",
          "ok"},
         true, 10.0, 20.0},
        {"rates above the device's: the device's hold",
         {"$11=0.010", "$110=60000.000", "$111=60000.000", "$120=5000.000", "$121=5000.000", "ok"}, true, kCutSpeed,
         kDeviceAccel},
        {"the speed lower, the acceleration higher",
         {"$110=1200.000", "$111=1200.000", "$120=5000.000", "$121=5000.000", "ok"}, true, 20.0, kDeviceAccel},
        {"no rates reported: the device's alone", {"$0=10", "$32=1", "ok"}, false, kCutSpeed, kDeviceAccel},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        JobRig rig(new Protocol_GRBL);
        rig.peer.answers.insert("$$", row.settings);
        ASSERT_TRUE(rig.start());

        DeviceDefinition device;
        device.isStreaming = true;
        MotionSimSettings limits;
        limits.maxSpeedX = limits.maxSpeedY = float(kDeviceSpeed);
        limits.maxAccelX = limits.maxAccelY = float(kDeviceAccel);
        limits.scanAccelX = limits.scanAccelY = float(kDeviceAccel);
        limits.rapidSpeed = float(kDeviceSpeed);
        limits.minCornerSpeed = 0.0f;
        limits.grblMotion = true;
        limits.save(&device);

        MotionSimulator sim;
        sim.loadSettings(&device);
        MotionSimSettings controller;
        ASSERT_EQ(rig.driver->ControllerMotionLimits(controller), row.reported);
        if (row.reported)
            sim.applyControllerLimits(controller);
        EXPECT_EQ(sim.controllerLimited, row.reported);

        CutSetting setting;
        setting.mainSubLayer().type = CutType::Line;
        setting.mainSubLayer().speed = float(kCutSpeed);
        std::unique_ptr<PathShape> line = fixtures::polyline({{0, 0}, {float(kLineLength), 0}}, false);
        sim.startPoint = line->verts.at(0).pos();
        sim.items.push_back({line.get(), &setting});
        const double worked = restToRest(kLineLength, row.speed, row.accel);
        EXPECT_NEAR(sim.run(), worked, kTolerance * worked);

        // The next load starts from the device alone.
        sim.loadSettings(&device);
        EXPECT_FALSE(sim.controllerLimited);
        EXPECT_FLOAT_EQ(sim.maxSpeedX, float(kDeviceSpeed));
        EXPECT_FLOAT_EQ(sim.maxAccelX, float(kDeviceAccel));
    }
}

// The G-code drivers keep the rotary set-up in the device's settings: defaults when nothing is
// stored, what was written read back, and nothing read or written without a device.
#include "document/DeviceDefinition.h"
#include "laser/device_protocols/Protocol_Cubiio.h"
#include "laser/gcode/Protocol_GCode_Custom.h"
#include "laser/gcode/Protocol_GRBL.h"
#include "laser/gcode/Protocol_Marlin.h"
#include "laser/gcode/Protocol_SnapMaker.h"
#include "laser/gcode/Protocol_Smoothie.h"

#include <gtest/gtest.h>

#include <QJsonObject>

#include <functional>
#include <memory>

namespace {

// Puts one set of rotary checks to a table of G-code drivers through the common Protocol
// interface. Each table-driven test builds a fresh driver from the row's factory and tags failures
// with the row's name. With a device attached, the set-up must land in its Settings JSON and be
// readable again; with a null device, the getters and setters alike must return false. The Cubiio
// is tested apart from the table because it has to refuse even when a device is attached.
struct Kind
{
    const char *name;
    std::function<std::unique_ptr<Protocol>(DeviceDefinition *)> make;
};

// A row added here is covered by both table-driven tests. Its factory must accept a null device as
// well as a real one.
const Kind kKinds[] = {
    {"GRBL", [](DeviceDefinition *d) { return std::make_unique<Protocol_GRBL>(d); }},
    {"Marlin", [](DeviceDefinition *d) { return std::make_unique<Protocol_Marlin>(d); }},
    {"Smoothie", [](DeviceDefinition *d) { return std::make_unique<Protocol_Smoothie>(d); }},
    {"SnapMaker", [](DeviceDefinition *d) { return std::make_unique<Protocol_SnapMaker>(d); }},
    {"custom G-code", [](DeviceDefinition *d) { return std::make_unique<Protocol_GCode_Custom>(d); }},
};

TEST(GCodeRotarySlots, DeviceSettingsHoldTheSetUp)
{
    for (const Kind &kind : kKinds) {
        SCOPED_TRACE(kind.name);
        DeviceDefinition device;
        std::unique_ptr<Protocol> driver = kind.make(&device);
        driver->SetDevice(&device);

        // The starting values differ from the expected defaults, so a getter that returned true
        // without filling them in would fail.
        bool enabled = true;
        int32_t axis = 0;
        float steps = 0.0f, diameter = 0.0f;
        ASSERT_TRUE(driver->GetRotaryConfig(enabled, axis, steps, diameter));
        EXPECT_FALSE(enabled);
        EXPECT_EQ(axis, 1);
        EXPECT_EQ(steps, 360.0f);
        EXPECT_EQ(diameter, 50.0f);

        // 1600.5 and 82.25 are exact in binary, so they survive the trip from float to JSON double
        // and back and can be compared with EXPECT_EQ. A value like 0.1f would not equal the
        // double 0.1.
        ASSERT_TRUE(driver->SetRotaryConfig(true, 3, 1600.5f, 82.25f));
        EXPECT_EQ(device.Settings.value("rotaryMode"), QJsonValue(true));
        EXPECT_EQ(device.Settings.value("rotaryAxis"), QJsonValue(3));
        EXPECT_EQ(device.Settings.value("rotarySteps"), QJsonValue(1600.5));
        EXPECT_EQ(device.Settings.value("rotaryDiameter"), QJsonValue(82.25));
        ASSERT_TRUE(driver->GetRotaryConfig(enabled, axis, steps, diameter));
        EXPECT_TRUE(enabled);
        EXPECT_EQ(axis, 3);
        EXPECT_EQ(steps, 1600.5f);
        EXPECT_EQ(diameter, 82.25f);

        // Switching off may change only rotaryMode: the 1600.5 steps stored above have to survive
        // it.
        ASSERT_TRUE(driver->SetRotaryEnabled(false));
        bool on = true;
        ASSERT_TRUE(driver->GetRotaryEnabled(on));
        EXPECT_FALSE(on);
        EXPECT_EQ(device.Settings.value("rotaryMode"), QJsonValue(false));
        EXPECT_EQ(device.Settings.value("rotarySteps"), QJsonValue(1600.5));
    }
}

TEST(GCodeRotarySlots, WithoutADeviceNothingIsReadOrWritten)
{
    for (const Kind &kind : kKinds) {
        SCOPED_TRACE(kind.name);
        std::unique_ptr<Protocol> driver = kind.make(nullptr);
        // These odd values are markers: the checks at the end of the loop need them unchanged, so
        // a failing getter may not write to its arguments.
        bool enabled = true;
        int32_t axis = 7;
        float steps = -1.0f, diameter = -2.0f;
        EXPECT_FALSE(driver->GetRotaryConfig(enabled, axis, steps, diameter));
        EXPECT_FALSE(driver->GetRotaryEnabled(enabled));
        EXPECT_FALSE(driver->SetRotaryConfig(true, 2, 10.0f, 10.0f));
        EXPECT_FALSE(driver->SetRotaryEnabled(true));
        EXPECT_TRUE(enabled);
        EXPECT_EQ(axis, 7);
        EXPECT_EQ(steps, -1.0f);
        EXPECT_EQ(diameter, -2.0f);
    }
}

// A Cubiio keeps no rotary set-up: with a device it still reads and stores nothing.
TEST(GCodeRotarySlots, ACubiioHoldsNoSetUp)
{
    DeviceDefinition device;
    Protocol_Cubiio driver(&device);
    driver.SetDevice(&device);
    bool enabled = true;
    int32_t axis = 7;
    float steps = -1.0f, diameter = -2.0f;
    EXPECT_FALSE(driver.GetRotaryConfig(enabled, axis, steps, diameter));
    EXPECT_FALSE(driver.GetRotaryEnabled(enabled));
    EXPECT_FALSE(driver.SetRotaryConfig(true, 2, 10.0f, 10.0f));
    EXPECT_FALSE(driver.SetRotaryEnabled(true));
    EXPECT_EQ(axis, 7);
    // The refused writes must leave no trace in the settings, not even a key with a default value.
    EXPECT_FALSE(device.Settings.contains("rotaryMode"));
    EXPECT_FALSE(device.Settings.contains("rotaryAxis"));
}

} // namespace

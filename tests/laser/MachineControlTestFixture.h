#pragma once
// The machine-control tests' common ground: the control with the held modifier keys answered
// by the test, and a fixture that publishes a recording driver, a device and a known tool model.

#include "laser/Core_MachineControl.h"

#include "core/AppGlobals.h"
#include "document/DeviceDefinition.h"
#include "document/DocumentPrefs.h"
#include "support/FakeProtocol.h"
#include "support/LogCapture.h"
#include "support/ScriptedMessageBoxes.h"

#include <gtest/gtest.h>

namespace machinecontroltest {

using testsupport::FakeProtocol;
using testsupport::ScriptedMessageBoxes;

constexpr int kRelative = PositionSpace::Relative;
constexpr int kMachine = PositionSpace::Machine;
constexpr int kWork = PositionSpace::Work;

// Offscreen runs cannot press keys, so the test says which modifiers are held.
class TestControl : public Core_MachineControl
{
public:
    Qt::KeyboardModifiers held = Qt::NoModifier;

protected:
    Qt::KeyboardModifiers heldModifiers() const override { return held; }
};

inline ToolSettings *settings() { return appGlobals.toolModel.settings(); }
inline ToolState *state() { return appGlobals.toolModel.state(); }

// A 300 x 200 mm bed with the head at (100, 100, Z 5), jog steps of 10 mm (Z 2 mm) at
// 50 mm/s (Z 5 mm/s), fire power 30 % with the fire request off, nothing mirrored, nothing
// firing, coolant and vacuum off, both overrides at 100 %.
class MachineControlTest : public ::testing::Test
{
public:
    void SetUp() override
    {
        device.Width = 300.0f;
        device.Height = 200.0f;
        appGlobals.protocol = &fake;
        appGlobals.device = &device;
        fake.positionSink = state();
        fake.answers.clear();
        fake.results.clear();
        fake.log.clear();
        fake.onOperation = nullptr;
        fake.jogPositionMode = kRelative;
        fake.fireOffText = "FIRE OFF";
        fake.commandTexts.clear();
        fake.name = QStringLiteral("Fake");
        fake.userOrigin[0] = fake.userOrigin[1] = 0.0f;
        control.held = Qt::NoModifier;
        control.speedOverridePercent = 100;
        control.powerOverridePercent = 100;
        boxes.shown.clear();
        logs.clear();
        settings()->setJogDistance(10.0f, nullptr);
        settings()->setJogZDistance(2.0f, nullptr);
        settings()->setJogSpeed(50.0f, nullptr);
        settings()->setJogZSpeed(5.0f, nullptr);
        settings()->setContinuousJog(false, nullptr);
        settings()->setFireEnabled(false, nullptr);
        settings()->setFirePower(30.0f, nullptr);
        settings()->setCoolantRequested(false, nullptr);
        settings()->setVacuumRequested(false, nullptr);
        state()->setFiring(false, nullptr);
        state()->setFirePower(0.0f, nullptr);
        state()->setCoolantOn(false, nullptr);
        state()->setVacuumOn(false, nullptr);
        state()->setOriginChanged(false);
        state()->setWorkOffset(AxisPosition(0.0f, 0.0f, 0.0f, 0.0f), nullptr);
        placeHead(100.0f, 100.0f);
        DocumentPrefs::setMirror(false, false);
    }

    void TearDown() override
    {
        appGlobals.protocol = nullptr;
        appGlobals.device = nullptr;
        DocumentPrefs::setMirror(false, false);
    }

    // The machine position, in the tool state and in what the driver reports when asked.
    void placeHead(float x, float y, float z = 5.0f, float u = 0.0f)
    {
        fake.reportedPosition = AxisPosition(x, y, z, u);
        state()->setPositionIn(fake.reportedPosition, kMachine, nullptr);
        state()->setPositionIn(state()->convertPosition(fake.reportedPosition, kMachine, kWork), kWork,
                               nullptr);
    }

    void enableAllJogs()
    {
        for (const char *name : {"SupportsZJog", "SupportsAAxis", "SupportsContinuousJogXY",
                                 "SupportsContinuousJogZ", "SupportsContinuousJogA"})
            fake.answers[QLatin1String(name)] = true;
    }

    testsupport::LogCapture logs; // first, so it also hears the control's destructor
    ScriptedMessageBoxes boxes;
    testsupport::InstalledMessageBoxes installedBoxes{boxes};
    FakeProtocol fake;
    DeviceDefinition device;
    TestControl control;
};

} // namespace machinecontroltest

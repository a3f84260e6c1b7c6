#pragma once
// The machine settings window over a scripted driver for one test: scratch settings, a current
// device with a GUID, recording message boxes and a recording connection as the program's, and
// a settings table with every kind of row, a vendor root with a sub-group and packed ids.

#include "core/AppGlobals.h"
#include "core/MessageBoxes.h"
#include "document/DeviceDefinition.h"
#include "laser/MachineSettingsTable.h"
#include "support/FakeProtocol.h"
#include "support/RecordingConnection.h"
#include "support/ScratchHome.h"
#include "support/ScratchPrefsFolder.h"
#include "support/ScriptedMessageBoxes.h"
#include "ui/dialogs/MachineSettings.h"
#include "ui/dialogs/Ui_MachineSettings.h"
#include "ui/widgets/PropertyTreeEditor.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <memory>

namespace testsupport {

// Ids of the scripted table.
namespace fakesettings {
constexpr int32_t kSteps = 100;       // real
constexpr int32_t kJunction = 11;     // real
constexpr int32_t kIdle = 1;          // integer, 0 to 255
constexpr int32_t kInvert = 5;        // on/off
constexpr int32_t kMissing = 7;       // a row the controller does not report
constexpr int32_t kMask = 10;         // the packed setting (no row of its own)
constexpr int32_t kReportPart = 0xA0000; // choice over a bit of setting 10
constexpr int32_t kBufferPart = 0xA0001; // on/off bit of setting 10
constexpr int32_t kMode = 20;         // choice whose value matches no entry
constexpr int32_t kFirmware = 30;     // read-only text
constexpr int32_t kRegister = 3;      // the register of the vendor's packed value
constexpr int32_t kVendorSpeed = 0x30002; // integer inside the vendor sub-group
} // namespace fakesettings

inline MachineSettingRow settingRow(int32_t id, const char *name, int32_t type, double minimum = 0.0,
                                    double maximum = 0.0, int32_t decimals = 0,
                                    QList<MachineSettingsOption> options = {})
{
    MachineSettingRow row;
    row.id = id;
    row.name = QString::fromUtf8(name);
    row.type = type;
    row.minimum = minimum;
    row.maximum = maximum;
    row.decimals = decimals;
    row.options = options;
    return row;
}

inline MachineSettingsTable fakeSettingsTable()
{
    using namespace fakesettings;
    using R = MachineSettingRow;
    MachineSettingsTable t;
    t.rows = {
        settingRow(0, "General", R::Heading),
        settingRow(kSteps, "X steps/mm ($100)", R::Real, 0.0, 100000.0, 3),
        settingRow(kJunction, "Junction deviation ($11)", R::Real, 0.0, 10.0, 3),
        settingRow(kIdle, "Step idle delay ($1)", R::Whole, 0.0, 255.0),
        settingRow(kInvert, "Invert probe ($6)", R::OnOff),
        settingRow(kMissing, "Not reported ($7)", R::Whole, 0.0, 10.0),
        settingRow(kReportPart, "Status: position reporting", R::Choice, 0, 0, 0,
                   {{0, QStringLiteral("Work Position")}, {1, QStringLiteral("Machine Position")}}),
        settingRow(kBufferPart, "Status: buffer", R::OnOff),
        settingRow(kMode, "Mode ($20)", R::Choice, 0, 0, 0,
                   {{1, QStringLiteral("First")}, {2, QStringLiteral("Second")}, {2, QStringLiteral("Second again")}}),
        settingRow(kFirmware, "Firmware", R::Text),
        settingRow(-2, "Vendor", R::Heading),
        settingRow(-3, "Vendor motion", R::Heading),
        settingRow(kVendorSpeed, "Vendor speed", R::Whole, 0.0, 1000.0),
    };
    t.values = {
        {kSteps, 80.0},        {kJunction, 0.01},           {kIdle, 25},
        {kInvert, false},      {kMask, 1},                  {kReportPart, true},
        {kBufferPart, false},  {kMode, 9},                  {kFirmware, QStringLiteral("1.1f")},
        {kRegister, 7},        {kVendorSpeed, 5},
    };
    return t;
}

class MachineSettingsBed : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        ASSERT_TRUE(scratch.isValid());
        MessageBoxes::install(&boxes);
        device.Name = QStringLiteral("GRBL");
        device.GUID = QStringLiteral("{5d2c6a1e-0000-4000-8000-00000000a218}");
        appGlobals.device = &device;
        appGlobals.connection = &link;
        protocol.name = QStringLiteral("Fake");
        protocol.machineSettings = fakeSettingsTable();
        MachineSettings::vendorSettingsLocked = true;
    }
    void TearDown() override
    {
        dialog.reset();
        appGlobals.device = nullptr;
        appGlobals.connection = nullptr;
        MessageBoxes::install(nullptr);
        MachineSettings::vendorSettingsLocked = true;
    }

    // A window on the scripted driver after its queued first read.
    MachineSettings &open()
    {
        dialog = std::make_unique<MachineSettings>();
        dialog->setProtocol(&protocol);
        QCoreApplication::processEvents();
        return *dialog;
    }
    QString status() const { return dialog->form().lblStatus->text(); }
    PropertyTreeEditor &tree() const { return *dialog->form().widget; }
    PropertyTreeItem *item(int32_t id) const { return dialog->itemOf(id); }
    int count(const char *operation) const
    {
        int n = 0;
        for (const auto &c : protocol.log)
            n += c.name == QLatin1String(operation);
        return n;
    }

    ScratchHome home;
    ScratchPrefsFolder scratch;
    ScriptedMessageBoxes boxes;
    DeviceDefinition device;
    RecordingConnection link;
    FakeProtocol protocol;
    std::unique_ptr<MachineSettings> dialog;
};

} // namespace testsupport

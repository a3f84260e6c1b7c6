// The gantry rotary set-up on a Ruida controller, which keeps the set-up in its own registers:
// "Read Settings" reads them over an emulated controller on UDP loopback and says so, a
// silent controller gives the error text, after which OK stores nothing and the next show
// reads again.
#include "ui/rotary/RotarySetupDialog.h"

#include "core/AppGlobals.h"
#include "document/DeviceDefinition.h"
#include "laser/ConnectionKind.h"
#include "laser/connections/ConnectionLease.h"
#include "laser/dsp/Protocol_Ruida.h"
#include "support/DspControllerEmulator.h"
#include "support/DspOnEmulator.h"
#include "ui/rotary/Ui_RotarySetupDialog.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace {

using testsupport::DspFamily;
using testsupport::OnEmulator;

// The controller's rotary registers: flags (bit 0 on), steps and diameter in micrometres.
constexpr uint16_t kFlagsRegister = 0x0226;
constexpr uint16_t kStepsRegister = 0x021F;
constexpr uint16_t kDiameterRegister = 0x0221;
// A short answer bound, so the silent controller's reads give up quickly.
constexpr int kTimeoutMs = 300;

struct RuidaBed
{
    RuidaBed() : on(DspFamily::Ruida, ConnectionKindId::UDP)
    {
        on.driver.networkTimeout = kTimeoutMs;
        on.driver.SetDevice(&device);
        on.controller.setRegister(kFlagsRegister, 0x10 | 1);
        on.controller.setRegister(kStepsRegister, 3200000);
        on.controller.setRegister(kDiameterRegister, 80500);
    }
    OnEmulator<Protocol_Ruida> on;
    DeviceDefinition device;
};

TEST(RotarySetupDialogRuida, ReadSettingsReadsTheControllersRegisters)
{
    RuidaBed bed;
    ASSERT_TRUE(bed.on.attached);
    RotarySetupDialog dialog;
    dialog.protocol = &bed.on.driver;
    dialog.device = &bed.device;
    dialog.show();
    Ui_RotarySetupDialog &ui = *dialog.form();
    EXPECT_TRUE(ui.pbReadSettings->isVisible());
    EXPECT_TRUE(ui.lblStatus->isVisible());
    ASSERT_EQ(ui.lblStatus->text(), "Settings read from controller successfully");
    EXPECT_TRUE(ui.cbEnableRotary->isChecked());
    EXPECT_EQ(ui.sbStepsPerRotation->value(), 3200.0);
    EXPECT_DOUBLE_EQ(ui.sbDiameter->value(), 80.5);
    EXPECT_EQ(ui.lblStepsPerRot->text(), "steps per rotation");
    // The controller turns its rotary on axis 1 only.
    EXPECT_TRUE(ui.rb_AxisY->isEnabled());
    EXPECT_FALSE(ui.rb_AxisZ->isEnabled());
    EXPECT_FALSE(ui.rb_AxisBV->isVisible());

    // Changed on the controller, "Read Settings" shows it.
    bed.on.controller.setRegister(kDiameterRegister, 60000);
    QTest::mouseClick(ui.pbReadSettings, Qt::LeftButton);
    EXPECT_DOUBLE_EQ(ui.sbDiameter->value(), 60.0);
    EXPECT_EQ(ui.lblStatus->text(), "Settings read from controller successfully");

    // OK writes the registers.
    ui.sbDiameter->setValue(42.0);
    QTest::mouseClick(ui.buttonBox->button(QDialogButtonBox::Ok), Qt::LeftButton);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(bed.on.controller.registerValue(kDiameterRegister), 42000);
}

TEST(RotarySetupDialogRuida, SilentControllerStoresNothingAndIsReadAgain)
{
    RuidaBed bed;
    ASSERT_TRUE(bed.on.attached);
    bed.on.controller.setSilent(true);
    RotarySetupDialog dialog;
    dialog.protocol = &bed.on.driver;
    dialog.device = &bed.device;
    dialog.show();
    Ui_RotarySetupDialog &ui = *dialog.form();
    EXPECT_EQ(ui.lblStatus->text(), "Error: Settings could not be read from controller");
    EXPECT_FALSE(dialog.readOk);

    // OK closes and writes neither the controller nor the device.
    bed.on.controller.setSilent(false);
    bed.on.controller.clearRecord();
    ui.cbMirrorOutput->setChecked(true);
    dialog.done(QDialog::Accepted);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_TRUE(bed.on.controller.commands().isEmpty());
    EXPECT_TRUE(bed.device.Settings.isEmpty());
    EXPECT_EQ(bed.on.controller.registerValue(kDiameterRegister), 80500);

    // Shown again, it reads again, and now the controller answers.
    dialog.show();
    EXPECT_TRUE(dialog.readOk);
    EXPECT_EQ(ui.lblStatus->text(), "Settings read from controller successfully");
    EXPECT_DOUBLE_EQ(ui.sbDiameter->value(), 80.5);
}

} // namespace

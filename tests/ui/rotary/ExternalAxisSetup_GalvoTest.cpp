// The external axis set-up over the galvo base's records in the device: the first show, motor
// switching, the axis type, the enable rules, the motor test and what OK and Cancel store.
#include "support/RecordingGalvoDriver.h"

#include "document/DeviceDefinition.h"
#include "laser/galvo/ExternalAxisConfig.h"
#include "ui/rotary/ExternalAxisSetup_Galvo.h"
#include "ui/rotary/Ui_ExternalAxisSetup_Galvo.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

#include <memory>

using testsupport::RecordingGalvoDriver;

namespace {

// Each test opens the dialog, works its widgets directly and then looks at the form's fields, the
// dialog's own records, or the driver's log of what was read, stored and moved. The driver is
// built on the same device the dialog gets, so keys written there come back as axis records; the
// device is declared first because the driver takes its address. Keys have to be stored before the
// dialog opens, because it reads its records on the first show.
class ExternalAxisSetupTest : public ::testing::Test
{
protected:
    // The fields are set before show(), which reads the records and fills the form. show() does
    // not block, so the test carries on with the dialog open. The motor counts from 0: 0 is
    // rbMotor1 on the form and 1 is rbMotor2.
    std::unique_ptr<ExternalAxisSetup_Galvo> open(int motor = 0)
    {
        auto dialog = std::make_unique<ExternalAxisSetup_Galvo>();
        dialog->protocol = &driver;
        dialog->device = &device;
        dialog->motor = motor;
        dialog->show();
        return dialog;
    }
    // Motor 1 (the driver's axis 1) stored as a linear stage; axis 0 has no keys.
    void storeSecondMotor()
    {
        device.setFloat(QStringLiteral("external1_Steps"), 200.0f);
        device.setInt(QStringLiteral("external1_MinSpeed"), 250);
        device.setInt(QStringLiteral("external1_MaxSpeed"), 9000);
        device.setBool(QStringLiteral("external1_IsRotary"), false);
        device.setBool(QStringLiteral("external1_DoHome"), true);
    }

    DeviceDefinition device;
    RecordingGalvoDriver driver{&device};
};

} // namespace

TEST_F(ExternalAxisSetupTest, FirstShowTakesBothRecordsOverTheDialogsDefaults)
{
    storeSecondMotor();
    auto dialog = open();
    Ui_ExternalAxisSetup_Galvo &ui = *dialog->form();
    EXPECT_EQ(dialog->size(), QSize(580, 348));
    // Motor 1 has nothing stored: the record defaults, not the form's own values.
    EXPECT_TRUE(ui.rbMotor1->isChecked());
    EXPECT_EQ(ui.sbStepsPerUnit->value(), 5000.0);
    EXPECT_EQ(ui.sbMinSpeed->value(), 500);
    EXPECT_EQ(ui.sbMaxSpeed->value(), 3000);
    EXPECT_EQ(ui.sbAccelTime->value(), 100);
    EXPECT_EQ(ui.sbReturnSpeed->value(), 3000);
    EXPECT_EQ(ui.sbHomeSpeed->value(), 500);
    EXPECT_EQ(ui.sbHomeTimeout->value(), 10);
    EXPECT_TRUE(ui.rbRotating->isChecked());
    EXPECT_TRUE(ui.cbReturnToStart->isChecked());
    EXPECT_FALSE(ui.cbHomeAxis->isChecked());
    EXPECT_FALSE(ui.sbHomeSpeed->isEnabled());
    EXPECT_EQ(ui.lblStepsPerUnit->text(), "Steps per rotation");
    // Motor 2's record already holds what is stored.
    EXPECT_EQ(dialog->records[1].stepsPerUnit, 200.0f);
    EXPECT_EQ(dialog->records[1].maxSpeed, 9000);
    EXPECT_FALSE(dialog->records[1].isRotary);
    // Both axes are read up front, one call each, although only the first is on show.
    EXPECT_EQ(driver.logText(true, {"GetExternalAxisConfig"}),
              QStringList({"GetExternalAxisConfig(0)", "GetExternalAxisConfig(1)"}));

    // A second show reads nothing again.
    dialog->hide();
    dialog->show();
    EXPECT_EQ(driver.count("GetExternalAxisConfig"), 2);
}

TEST_F(ExternalAxisSetupTest, SwitchingMotorsKeepsBothEditsAndOkStoresBoth)
{
    storeSecondMotor();
    auto dialog = open(1);
    Ui_ExternalAxisSetup_Galvo &ui = *dialog->form();
    ASSERT_TRUE(ui.rbMotor2->isChecked());
    EXPECT_EQ(ui.lblStepsPerUnit->text(), "Steps per mm");
    EXPECT_TRUE(ui.sbHomeSpeed->isEnabled());
    ui.sbStepsPerUnit->setValue(250.0);
    // Leaving motor 2 has to save its 250 before motor 1's record fills the same spin box; the
    // other way round the edit would be lost.
    ui.rbMotor1->setChecked(true);
    EXPECT_EQ(ui.sbStepsPerUnit->value(), 5000.0);
    EXPECT_EQ(ui.lblStepsPerUnit->text(), "Steps per rotation");
    ui.sbStepsPerUnit->setValue(6400.0);
    ui.cbReverseAxis->setChecked(true);
    ui.rbMotor2->setChecked(true);
    EXPECT_EQ(ui.sbStepsPerUnit->value(), 250.0);
    // The check box is shared, so motor 1's reversal must not carry over to motor 2.
    EXPECT_FALSE(ui.cbReverseAxis->isChecked());
    ui.rbMotor1->setChecked(true);
    EXPECT_EQ(ui.sbStepsPerUnit->value(), 6400.0);
    EXPECT_TRUE(ui.cbReverseAxis->isChecked());

    // Motor 1 is on show and motor 2's edit is held in its record; OK has to store both, in axis
    // order whichever is shown.
    dialog->accept();
    EXPECT_EQ(driver.logText(false, {"SetExternalAxisConfig"}),
              QStringList({"SetExternalAxisConfig(0)", "SetExternalAxisConfig(1)"}));
    ExternalAxisConfig first, second;
    ASSERT_TRUE(driver.GetExternalAxisConfig(first, 0));
    ASSERT_TRUE(driver.GetExternalAxisConfig(second, 1));
    EXPECT_EQ(first.stepsPerUnit, 6400.0f);
    EXPECT_TRUE(first.reverseDirection);
    EXPECT_TRUE(first.isRotary);
    EXPECT_EQ(second.stepsPerUnit, 250.0f);
    // This 250 is the minimum speed stored at the start and left alone by the edits, not the steps
    // value above, which is the same number.
    EXPECT_EQ(second.minSpeed, 250);
    EXPECT_FALSE(second.isRotary);
    // The dialog was opened on motor 1 and follows the last radio button chosen.
    EXPECT_EQ(dialog->motor, 0);
}

TEST_F(ExternalAxisSetupTest, CancelStoresNothing)
{
    auto dialog = open();
    dialog->form()->sbStepsPerUnit->setValue(1234.0);
    dialog->reject();
    EXPECT_EQ(driver.count("SetExternalAxisConfig"), 0);
    // This axis starts without keys, so one found here could only come from the cancelled dialog.
    EXPECT_FALSE(device.Settings.contains("external0_Steps"));
}

TEST_F(ExternalAxisSetupTest, AxisTypeChangesOnlyTheLabelAndTheFlag)
{
    auto dialog = open();
    Ui_ExternalAxisSetup_Galvo &ui = *dialog->form();
    ui.sbStepsPerUnit->setValue(800.0);
    ui.sbMaxSpeed->setValue(4000);
    ui.rbLinear->setChecked(true);
    EXPECT_EQ(ui.lblStepsPerUnit->text(), "Steps per mm");
    // The record being edited follows the radio button at once, without waiting for OK.
    EXPECT_FALSE(dialog->working.isRotary);
    // Nothing is converted between the units: 800 per rotation becomes 800 per mm as typed.
    EXPECT_EQ(ui.sbStepsPerUnit->value(), 800.0);
    EXPECT_EQ(ui.sbMaxSpeed->value(), 4000);
    ui.rbRotating->setChecked(true);
    EXPECT_EQ(ui.lblStepsPerUnit->text(), "Steps per rotation");
    EXPECT_TRUE(dialog->working.isRotary);
}

TEST_F(ExternalAxisSetupTest, ReturnAndHomingSwitchesEnableTheirFields)
{
    auto dialog = open();
    Ui_ExternalAxisSetup_Galvo &ui = *dialog->form();
    ASSERT_TRUE(ui.sbReturnSpeed->isEnabled());
    // The defaults are return on and homing off, so each switch is first flipped away from its
    // default.
    ui.cbReturnToStart->setChecked(false);
    EXPECT_FALSE(ui.sbReturnSpeed->isEnabled());
    ui.cbHomeAxis->setChecked(true);
    EXPECT_TRUE(ui.sbHomeSpeed->isEnabled());
    EXPECT_TRUE(ui.sbHomeTimeout->isEnabled());
    ui.cbHomeAxis->setChecked(false);
    EXPECT_FALSE(ui.sbHomeSpeed->isEnabled());
    EXPECT_FALSE(ui.sbHomeTimeout->isEnabled());
}

// The test moves the motor on show by one turn or 50 mm, truncated to whole steps, and back.
TEST_F(ExternalAxisSetupTest, TestMovesTheShownMotorThereAndBack)
{
    struct Row
    {
        int motor;
        bool rotary;
        double steps;
        bool reverse;
        QStringList moves;
    };
    const auto move = [](int axis, int steps) {
        // 500, 3000 and 100 are the default minimum speed, maximum speed and acceleration time.
        // Neither axis has stored keys in this test, so they hold for both.
        return QStringLiteral("MoveExternalAxis(%1, 500, 3000, 100, %2, 1)").arg(axis).arg(steps);
    };
    // Linear: 50 mm at 200 steps per mm is 10000 steps. Rotary: one turn is the steps value
    // itself, so 6400.7 is cut to 6400. Reversing only swaps the signs, so the move out is
    // negative and the move back positive.
    const Row rows[] = {
        {0, false, 200.0, false, {move(0, 10000), move(0, -10000)}},
        {0, true, 6400.7, false, {move(0, 6400), move(0, -6400)}},
        {1, true, 6400.0, true, {move(1, -6400), move(1, 6400)}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.moves.first().toStdString());
        // The driver serves all rows, so its log is emptied for each. The dialogs are new for each
        // row and never accepted, so no edit reaches the next row.
        driver.clearLog();
        auto dialog = open(row.motor);
        Ui_ExternalAxisSetup_Galvo &ui = *dialog->form();
        (row.rotary ? ui.rbRotating : ui.rbLinear)->setChecked(true);
        ui.sbStepsPerUnit->setValue(row.steps);
        ui.cbReverseAxis->setChecked(row.reverse);
        ui.pbTest->click();
        EXPECT_EQ(driver.logText(false, {"MoveExternalAxis"}), row.moves);
    }
}

TEST_F(ExternalAxisSetupTest, TestWaitsAtMostItsBoundThenASecondForAMotorThatNeverStops)
{
    // Each poll reports the axis as still moving, so only the time limit can end the wait.
    driver.script("IsExternalAxisMoving", {true});
    auto dialog = open();
    Ui_ExternalAxisSetup_Galvo &ui = *dialog->form();
    ui.sbStepsPerUnit->setValue(6400.0);
    ui.sbMaxSpeed->setValue(32000);
    ui.sbAccelTime->setValue(25);
    // 6400 / 32000 s = 200 ms, two ramps of 25 ms, and the margin.
    const int bound = 200 + 50 + ExternalAxisSetup_Galvo::kTestMarginMs;
    // Checks the formula by itself first, so a wrong bound is not mistaken for bad timing below.
    ASSERT_EQ(ExternalAxisSetup_Galvo::testWaitBoundMs(6400.0, 32000, 25), bound);
    ui.pbTest->click();
    QList<qint64> at;
    for (const auto &c : driver.log)
        if (c.name == "MoveExternalAxis")
            at << c.atMs;
    // The move back is sent even though the first one was never seen to stop.
    ASSERT_EQ(at.size(), 2);
    const qint64 between = at[1] - at[0];
    EXPECT_GE(between, bound + ExternalAxisSetup_Galvo::kTestPauseMs);
    // The 250 ms allow for polling and a busy machine. The lower limit has no such slack, because
    // the move back must not come early.
    EXPECT_LE(between, bound + ExternalAxisSetup_Galvo::kTestPauseMs + 250);
}

TEST_F(ExternalAxisSetupTest, RefusedTestMoveEndsTheTest)
{
    driver.script("MoveExternalAxis", {false});
    auto dialog = open();
    QElapsedTimer took;
    took.start();
    dialog->form()->pbTest->click();
    // A refused move leaves nothing to undo, so no move back is sent.
    EXPECT_EQ(driver.count("MoveExternalAxis"), 1);
    // The pause alone would take this long, so a quicker end shows that it was skipped.
    EXPECT_LT(took.elapsed(), ExternalAxisSetup_Galvo::kTestPauseMs);
}

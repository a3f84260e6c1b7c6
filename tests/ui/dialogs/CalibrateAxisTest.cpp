// The axis step calibration as the machine settings window starts it: the corrected value by
// the driver's rule, written alone on OK, nothing on Cancel, and a refused write kept open.
#include "support/MachineSettingsBed.h"

#include "ui/dialogs/CalibrateAxis.h"
#include "ui/prefs/AppPrefs.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QTimer>

#include <functional>

using namespace testsupport;
using namespace testsupport::fakesettings;

// Runs the axis calibration from the machine settings window against a fake protocol that records
// what is written. Each test sets the protocol's answers before open(), then calibrate() clicks
// the window's button and lets a callback act on the modal dialog. The tests then read the
// recorded writes, the window's current values, the preferences and the message boxes shown.
class CalibrateAxisTest : public MachineSettingsBed
{
protected:
    void SetUp() override
    {
        // The base class sets up first; the lines after it add one axis, X, tied to the setting
        // kSteps, and the answer that calibration is supported.
        MachineSettingsBed::SetUp();
        protocol.axisScales = {{QChar('X'), kSteps}};
        protocol.answers["SupportsAxisCalibration"] = true;
    }
    // Runs the window's Calibrate with `drive` acting on the calibration dialog once it shows.
    void calibrate(const std::function<void(CalibrateAxis &)> &drive)
    {
        bool reached = false;
        // The click below does not return while the dialog is open, so the callback is queued
        // beforehand and runs in the dialog's own event loop.
        QTimer::singleShot(0, [&] {
            auto *c = qobject_cast<CalibrateAxis *>(QApplication::activeModalWidget());
            ASSERT_NE(c, nullptr);
            reached = true;
            drive(*c);
            // A dialog that stayed open, as after a refused write, has to be closed here or the
            // click would not return.
            if (c->isVisible())
                c->reject();
        });
        dialog->form().pbCalibrate->click();
        EXPECT_TRUE(reached);
    }
};

TEST_F(CalibrateAxisTest, TheCorrectionFollowsTheDriversRuleAndOkWritesThatOneSetting)
{
    struct Case { bool inverse; double expected; };
    // With 100 requested and 98 measured, 80 steps become about 81.63 by the normal rule and 78.4
    // by the inverse one.
    const Case cases[] = {{false, 80.0 * 100.0 / 98.0}, {true, 80.0 * 98.0 / 100.0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.inverse);
        protocol.answers["UsesInverseAxisScale"] = c.inverse;
        // The round before has changed this value and left its writes in the list, so both are
        // reset before the window opens again.
        protocol.machineSettings.values[kSteps] = 80.0;
        protocol.machineWrites.clear();
        open();
        calibrate([](CalibrateAxis &cal) {
            EXPECT_TRUE(cal.cbAxis->currentText().startsWith("X"));
            cal.sbRequested->setValue(100.0);
            cal.sbMeasured->setValue(98.0);
            cal.buttonBox->button(QDialogButtonBox::Ok)->click();
        });
        ASSERT_GE(protocol.machineWrites.size(), 1);
        const MachineSettingValues &sent = protocol.machineWrites.first();
        // Comparing the full key list shows that no other setting goes along with the corrected
        // one.
        EXPECT_EQ(sent.keys(), QList<int32_t>({kSteps}));
        EXPECT_NEAR(sent.value(kSteps).toDouble(), c.expected, 1e-9);
        // Read again after the write; the backup holds the values from before it.
        EXPECT_NEAR(dialog->currentValues().value(kSteps).toDouble(), c.expected, 1e-9);
        EXPECT_EQ(appGlobals.prefs->CalibrateAxisName, "X");
        EXPECT_DOUBLE_EQ(appGlobals.prefs->CalibrateAxisValues.value("X/Measured"), 98.0);
    }
}

TEST_F(CalibrateAxisTest, CancelWritesNothingAndARefusedWriteKeepsTheDialogOpen)
{
    open();
    calibrate([](CalibrateAxis &cal) {
        cal.sbMeasured->setValue(98.0);
        cal.buttonBox->button(QDialogButtonBox::Cancel)->click();
    });
    EXPECT_TRUE(protocol.machineWrites.isEmpty());

    protocol.results["WriteMachineSettings"] = false;
    bool stayed = false;
    calibrate([&](CalibrateAxis &cal) {
        cal.sbMeasured->setValue(98.0);
        cal.buttonBox->button(QDialogButtonBox::Ok)->click();
        // Noted inside the callback, because calibrate() closes the dialog straight afterwards.
        stayed = cal.isVisible();
    });
    EXPECT_TRUE(stayed);
    // The fake records the attempt even though it answers with a failure, so one write is expected
    // while the value stays at 80.
    EXPECT_EQ(protocol.machineWrites.size(), 1);
    ASSERT_EQ(boxes.shown.size(), 1);
    EXPECT_EQ(boxes.shown.first().icon, "critical");
    EXPECT_EQ(dialog->currentValues().value(kSteps), 80.0);
}

TEST_F(CalibrateAxisTest, WithoutAnAxisMapNothingOpens)
{
    protocol.axisScales.clear();
    open();
    bool opened = false;
    QTimer::singleShot(0, [&] {
        if (QWidget *w = QApplication::activeModalWidget()) {
            opened = true;
            // If a dialog does appear, it is closed so that the click can return and the test
            // fails instead of hanging.
            w->close();
        }
    });
    dialog->form().pbCalibrate->click();
    // With no dialog there is no event loop to run the timer, so it is given its turn here, while
    // `opened` still exists.
    QCoreApplication::processEvents();
    EXPECT_FALSE(opened);
    EXPECT_TRUE(protocol.machineWrites.isEmpty());
}

// The galvo settings dialog's two calibrations through their real dialogs, driven by keys:
// the field-size adjustment (field and both scales together) and the single-axis scale.

#include "ui/dialogs/GalvoSettingsBed.h"

#include "support/ModalWatch.h"
#include "ui/dialogs/CalibrateGalvoFieldDialog.h"
#include "ui/dialogs/CalibrateSingleAxisDialog.h"
#include "ui/dialogs/Ui_CalibrateGalvoFieldDialog.h"
#include "ui/dialogs/Ui_CalibrateSingleAxisDialog.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using testsupport::GalvoSettingsBed;

namespace {

// Replaces the box's number by key events, as a user would. selectAll leaves prefix and suffix
// alone, so a " mm" stays in place and the typed digits take over the old number. The box must
// belong to the dialog that is open at the time.
void typeValue(QDoubleSpinBox *box, const QString &text)
{
    box->selectAll();
    QTest::keyClicks(box, text);
}

} // namespace

// The field and both scales move together by new over old field: 90% * 100 / 110 = 81.8182% and
// 95% * 100 / 110 = 86.3636%. The largest field is the one where the bigger scale reaches 100%:
// 110 / 0.95 = 115.789 mm.
TEST(GalvoFieldAdjustment, NewFieldWithinTheMaximumScalesFollowOnOk)
{
    struct Case
    {
        const char *name;
        bool ok;
        // The one width is checked against the page height too, as the adjusted field is square.
        double width, g1, g2; // afterwards
    };
    const Case cases[] = {
        {"OK takes the field and both scales", true, 100.0, 81.8182, 86.3636},
        {"Cancel changes nothing", false, 110.0, 90.0, 95.0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        GalvoSettingsBed bed;
        bed.device.setFloat(QStringLiteral("Galvo_1_Scale"), 0.9f);
        bed.device.setFloat(QStringLiteral("Galvo_2_Scale"), 0.95f);
        bed.open();
        Ui_DeviceSettingsDialog_Galvo &f = bed.ui();
        float maximum = 0.0f;
        double shown1 = 0.0, shown2 = 0.0;
        QString title;
        const bool ok = c.ok;
        // Set before the click, because pbCalibrateField->click() returns only once the modal
        // dialog has closed. The lambda runs while it is open and copies out what the checks below
        // need.
        auto watch = testsupport::onModal([&](QWidget *modal) {
            auto *dialog = qobject_cast<CalibrateGalvoFieldDialog *>(modal);
            // A fatal assertion in a lambda leaves the lambda alone; the checks after the click
            // still run.
            ASSERT_NE(dialog, nullptr);
            Ui_CalibrateGalvoFieldDialog &d = *dialog->ui();
            title = dialog->windowTitle();
            maximum = dialog->maximumField;
            EXPECT_DOUBLE_EQ(d.sbCurrentField->value(), 110.0);
            EXPECT_EQ(d.sbNewField->suffix(), " mm");
            typeValue(d.sbNewField, QStringLiteral("100"));
            // Read before a button is pressed, so these are the scales the dialog previews while
            // the new field is being typed. They are expected in the Cancel case as well.
            shown1 = d.sbG1Scale->value();
            shown2 = d.sbG2Scale->value();
            d.buttonBox->button(ok ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel)->click();
        });
        f.pbCalibrateField->click();
        EXPECT_EQ(title, "Adjust Galvo Field Size");
        EXPECT_NEAR(maximum, 115.789, 1e-3);
        EXPECT_NEAR(shown1, 81.8182, 1e-4);
        EXPECT_NEAR(shown2, 86.3636, 1e-4);
        EXPECT_NEAR(f.sbPageWidth->value(), c.width, 1e-9);
        EXPECT_NEAR(f.sbPageHeight->value(), c.width, 1e-9);
        // After Cancel the boxes hold the stored 0.9 and 0.95 as 90% and 95%, although the dialog
        // had already previewed the smaller scales.
        EXPECT_NEAR(f.sbG1_Scale->value(), c.g1, 1e-4);
        EXPECT_NEAR(f.sbG2_Scale->value(), c.g2, 1e-4);
    }
}

// The tolerance of 1e-3 covers the rounding to three decimals: 220 mm is 8.6614 in, while twice
// the shown 4.331 in is 8.662 in, 0.0006 apart.
TEST(GalvoFieldAdjustment, InInchesTheBoxesAndMaximumAreInInches)
{
    GalvoSettingsBed bed;
    bed.device.setFloat(QStringLiteral("Galvo_1_Scale"), 0.5f);
    bed.device.setFloat(QStringLiteral("Galvo_2_Scale"), 0.5f);
    bed.open();
    // The unit has to change before the calibration opens, since the dialog's suffix and limits
    // are read while it is up.
    bed.ui().rbInSec->click();
    double maximumShown = 0.0;
    QString suffix;
    auto watch = testsupport::onModal([&](QWidget *modal) {
        auto *dialog = qobject_cast<CalibrateGalvoFieldDialog *>(modal);
        ASSERT_NE(dialog, nullptr);
        maximumShown = dialog->ui()->sbMaximumField->value();
        suffix = dialog->ui()->sbNewField->suffix();
        dialog->reject();
    });
    bed.ui().pbCalibrateField->click();
    // 110 mm (4.331 in as shown) at 50%: 220 mm is the largest field, 8.66 in.
    EXPECT_NEAR(maximumShown, 2 * 4.331, 1e-3);
    EXPECT_EQ(suffix, " in");
}

// The scale becomes current * requested / measured. From 100% with 100 requested and 98 measured
// that is 102.0408%. A measured 0 cannot be divided by and leaves the box as it was.
TEST(GalvoAxisCalibration, AdjustedScaleTakenUnlessMeasuredIsZero)
{
    struct Case
    {
        const char *name;
        int galvo;
        // Decides the axis named in the title: when galvo 1 is not X, galvo 2 is, so the last row
        // expects "Galvo 2 (X axis)".
        bool galvo1IsX;
        const char *measured;
        const char *title;
        double after;
    };
    const Case cases[] = {
        {"galvo 1 as X, measured 98", 1, true, "98", "Calibrate Galvo 1 (X axis)", 102.0408},
        {"galvo 2 as Y, measured 0 keeps the box", 2, true, "0", "Calibrate Galvo 2 (Y axis)", 100.0},
        {"galvo 2 as X, a result above 199% is held there", 2, false, "50", "Calibrate Galvo 2 (X axis)", 199.0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        GalvoSettingsBed bed;
        bed.device.setBool(QStringLiteral("Galvo_1_is_X"), c.galvo1IsX);
        bed.open();
        Ui_DeviceSettingsDialog_Galvo &f = bed.ui();
        // The row expecting 199 starts from 120%: 120 * 100 / 50 = 240, which is over the limit.
        // The value is set in the box after opening and not stored, so the dialog must take its
        // current scale from the box.
        if (c.after == 199.0)
            f.sbG2_Scale->setValue(120.0);
        QString title;
        double current = 0.0;
        const char *measured = c.measured;
        auto watch = testsupport::onModal([&title, &current, measured](QWidget *modal) {
            auto *dialog = qobject_cast<CalibrateSingleAxisDialog *>(modal);
            ASSERT_NE(dialog, nullptr);
            Ui_CalibrateSingleAxisDialog &d = *dialog->ui();
            title = d.lblTitle->text();
            current = d.sbCurrent->value();
            // Both numbers are typed before OK, since the ratio needs the two of them.
            typeValue(d.sbRequested, QStringLiteral("100"));
            typeValue(d.sbMeasured, QString::fromLatin1(measured));
            d.buttonBox->button(QDialogButtonBox::Ok)->click();
        });
        (c.galvo == 1 ? f.pbCalibrateG1 : f.pbCalibrateG2)->click();
        EXPECT_EQ(title, QString::fromLatin1(c.title));
        EXPECT_DOUBLE_EQ(current, c.after == 199.0 ? 120.0 : 100.0);
        EXPECT_NEAR((c.galvo == 1 ? f.sbG1_Scale : f.sbG2_Scale)->value(), c.after, 1e-4);
    }
}

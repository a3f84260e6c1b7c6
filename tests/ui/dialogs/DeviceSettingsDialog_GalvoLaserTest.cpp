// The laser source page of the galvo settings dialog: its rows, which of them the laser type
// and fiber source enable, what it shows for a device's keys and what OK writes back.

#include "ui/dialogs/GalvoSettingsBed.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>

#include <functional>

using testsupport::GalvoSettingsBed;

namespace {

using Form = Ui_DeviceSettingsDialog_Galvo;

// Returns the texts in index order, which matters because the laser and fiber types are stored as
// the index.
QStringList items(const QComboBox *c)
{
    QStringList out;
    for (int i = 0; i < c->count(); ++i)
        out << c->itemText(i);
    return out;
}

// A missing key is reported by name, and the odd start value then fails the caller's comparison
// too instead of looking like a real 0.
float floatOf(const DeviceDefinition &d, const char *key)
{
    float v = -12345.0f;
    EXPECT_TRUE(d.getFloat(QLatin1String(key), v)) << key;
    return v;
}

int intOf(const DeviceDefinition &d, const char *key)
{
    int32_t v = -12345;
    EXPECT_TRUE(d.getInt(QLatin1String(key), v)) << key;
    return v;
}

// False is also a legitimate value, so a missing key shows through the failed expectation in here
// and not through the result.
bool boolOf(const DeviceDefinition &d, const char *key)
{
    bool v = false;
    EXPECT_TRUE(d.getBool(QLatin1String(key), v)) << key;
    return v;
}

// The rows the laser type governs, each with whether it is enabled, in the group's order.
QList<bool> typeRows(const Form &f)
{
    // The positions must match the tables of the laser type test: 0 to 4 fiber source, on demand
    // and MO delay, 5 to 11 PWM, tickle and FPK, 12 analog output, 13 and 14 UV, 15 SPI.
    return {f.cbFiberType->isEnabled(),    f.lblFiberType->isEnabled(),
            f.cbEnableOnDemand->isEnabled(), f.sbOpenMODelay->isEnabled(),
            f.lblOpenMODelay->isEnabled(), f.cbEnablePWM->isEnabled(),
            f.cbEnableTickle->isEnabled(), f.sbTicklePulse->isEnabled(),
            f.lblTickleFreq->isEnabled(),  f.cbEnableFPK->isEnabled(),
            f.sbFPKIncrement->isEnabled(), f.lblFPKStart->isEnabled(),
            f.cbEnableAnalogOut->isEnabled(), f.sbUVMinPulse->isEnabled(),
            f.lblUVMaxPulse->isEnabled(),  f.sbSPISimmer->isEnabled()};
}

// Takes the maximum's box as the reference and expects the other three widgets to agree with it,
// so one bool can speak for both rows.
bool frequencyRows(const Form &f)
{
    const bool on = f.sbMaxFreq->isEnabled();
    EXPECT_EQ(f.lblMaxFreq->isEnabled(), on);
    EXPECT_EQ(f.sbMinFreq->isEnabled(), on);
    EXPECT_EQ(f.lblMinFreq->isEnabled(), on);
    return on;
}

} // namespace

// Checks the form as built, before any device is loaded. Some of these values differ from those
// used for a missing key: FPK start is 1 here but 10 after loading a device without that key.
TEST(GalvoLaserSourceForm, RowsRangesTipsAndLines)
{
    GalvoSettingsBed bed;
    DeviceSettingsDialog_Galvo dialog;
    Form &f = *dialog.ui();
    // The order is part of the stored format, as Laser_Type holds the index: 0 CO2, 1 Fiber, 2 UV,
    // 3 SPI.
    EXPECT_EQ(items(f.cbLaserType), (QStringList{"CO2", "Fiber", "UV", "SPI"}));
    EXPECT_EQ(f.cbLaserType->currentIndex(), 1);
    struct Range
    {
        QDoubleSpinBox *box;
        QLabel *label;
        const char *text;
        double min, max, step, value;
        int decimals;
    };
    const Range ranges[] = {
        {f.sbOpenMODelay, f.lblOpenMODelay, "Open MO Delay (ms)", 0, 20, 1, 8, 3},
        {f.sbMaxFreq, f.lblMaxFreq, "Max Freq (KHz)", 1, 5000, 1, 80, 3},
        {f.sbMinFreq, f.lblMinFreq, "Min Freq (KHz)", 0.01, 5000, 1, 20, 3},
        {f.sbTicklePulse, f.lblTicklePulse, "Tickle Pulse (\u03bcs)", 1, 1000, 1, 1, 2},
        {f.sbTickleFreq, f.lblTickleFreq, "Tickle Frequency (KHz)", 1, 10000, 1, 5, 3},
        {f.sbFPKStart, f.lblFPKStart, "FPK Start power", 1, 1000, 1, 1, 2},
        {f.sbFPKIncrement, f.lblFPKIncrement, "FPK Increment", 1, 10000, 1, 5, 3},
        {f.sbUVMinPulse, f.lblUVMinPulse, "UV Min Pulse (ns)", 0.05, 10000, 1, 0.05, 2},
        {f.sbUVMaxPulse, f.lblUVMaxPulse, "UV Max Pulse (ns)", 1, 100000, 1, 20, 2},
        {f.sbSPISimmer, f.lblSPISimmer, "SPI simmer current", 0, 100, 1, 1, 1},
    };
    for (const Range &r : ranges) {
        SCOPED_TRACE(r.text);
        // The source text holds a Greek letter in UTF-8, so it is decoded as such before
        // comparing.
        EXPECT_EQ(r.label->text(), QString::fromUtf8(r.text));
        EXPECT_DOUBLE_EQ(r.box->minimum(), r.min);
        EXPECT_DOUBLE_EQ(r.box->maximum(), r.max);
        EXPECT_DOUBLE_EQ(r.box->singleStep(), r.step);
        EXPECT_DOUBLE_EQ(r.box->value(), r.value);
        EXPECT_EQ(r.box->decimals(), r.decimals);
    }
    // Check boxes carry the row's label, with the box on the right.
    for (QCheckBox *c : {f.cbEnableQPulseWidth, f.cbEnableOnDemand, f.cbEnablePWM,
                         f.cbEnableAnalogOut, f.cbEnableTickle, f.cbEnableFPK})
        EXPECT_EQ(c->layoutDirection(), Qt::RightToLeft) << c->objectName().toStdString();
    EXPECT_EQ(f.cbEnableFPK->text(), "Enable First Pulse Killer (FPK)");
    EXPECT_EQ(f.cbEnableOnDemand->toolTip(),
              "Similar to Laser Leak Handle in EZCad, only enable\n"
              "the oscillator when a job is executing, not on connection");
    EXPECT_EQ(f.cbEnableQPulseWidth->toolTip(), "Show the Q-Pulse Width option in cut settings. ");
    EXPECT_EQ(f.cbEnableAnalogOut->toolTip(),
              "Enable analog output signal. Required by some CO2 lasers");

    // A thin line stands right above each of these rows.
    auto *grid = qobject_cast<QGridLayout *>(f.groupBox_4->layout());
    ASSERT_NE(grid, nullptr);
    int lines = 0;
    // Gives the grid row of a widget placed directly in the group's grid; the other three results
    // of getItemPosition are not needed.
    const auto rowOf = [grid](QWidget *w) {
        int row, column, rows, columns;
        grid->getItemPosition(grid->indexOf(w), &row, &column, &rows, &columns);
        return row;
    };
    // The casts give the braced list one element type, without which the loop could not deduce it.
    for (QWidget *w : {static_cast<QWidget *>(f.cbEnablePWM), static_cast<QWidget *>(f.cbEnableTickle),
                       static_cast<QWidget *>(f.cbEnableFPK), static_cast<QWidget *>(f.lblUVMinPulse),
                       static_cast<QWidget *>(f.lblSPISimmer)}) {
        // The line is looked up in column 0 of the row before. An empty cell gives null, which the
        // assertion below reports with the name of the row's widget.
        QLayoutItem *above = grid->itemAtPosition(rowOf(w) - 1, 0);
        auto *line = above ? qobject_cast<QFrame *>(above->widget()) : nullptr;
        ASSERT_NE(line, nullptr) << w->objectName().toStdString();
        EXPECT_EQ(line->frameShape(), QFrame::HLine);
        ++lines;
    }
    int hLines = 0;
    // Counting every horizontal line in the group shows that there are none besides the five found
    // above. QLabel is a QFrame as well, so labels turn up in the search and the shape has to be
    // tested.
    for (const QFrame *frame : f.groupBox_4->findChildren<QFrame *>())
        hLines += frame->frameShape() == QFrame::HLine ? 1 : 0;
    EXPECT_EQ(hLines, lines);
}

// The frequency rows depend on PWM and not on the type alone. PWM counts as on when its key is
// missing, so they stay enabled for all four types here.
TEST(GalvoLaserSourceRules, EachLaserTypeEnablesItsRowsAndLeavesTheFrequencies)
{
    GalvoSettingsBed bed;
    bed.open();
    Form &form = bed.ui();
    const bool T = true, F = false;
    struct Case
    {
        int type;
        QList<bool> rows;
    };
    // CO2 enables positions 5 to 12, Fiber 0 to 4, SPI just 15. UV is like CO2 without the analog
    // output at 12 and with its own two pulse rows at 13 and 14.
    const Case cases[] = {
        {0, {F, F, F, F, F, T, T, T, T, T, T, T, T, F, F, F}},
        {1, {T, T, T, T, T, F, F, F, F, F, F, F, F, F, F, F}},
        {2, {F, F, F, F, F, T, T, T, T, T, T, T, F, T, T, F}},
        {3, {F, F, F, F, F, F, F, F, F, F, F, F, F, F, F, T}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type);
        // Setting an index that is already current emits no change. The form opens on Fiber, index
        // 1, and the cases run 0, 1, 2, 3, so each step is a real change.
        form.cbLaserType->setCurrentIndex(c.type);
        EXPECT_EQ(typeRows(form), c.rows);
        EXPECT_TRUE(frequencyRows(form));
    }
}

// Each case goes from stored keys to the form and back: arrange the device, open, check, edit, OK,
// then check the device.
TEST(GalvoLaserSourceLoadSave, KeysShownAndWritten)
{
    using Device = DeviceDefinition;
    struct Case
    {
        const char *name;
        // Runs before the dialog opens, as the keys are read at that point.
        std::function<void(GalvoSettingsBed &)> arrange;
        std::function<void(Form &)> shown;
        // Runs on the open dialog; several cases also check here what the edit enables or greys.
        std::function<void(Form &)> edit;
        std::function<void(const Device &)> written;
    };
    const Case cases[] = {
        {"no laser keys: the missing values",
         [](GalvoSettingsBed &) {},
         [](Form &f) {
             EXPECT_EQ(f.cbLaserType->currentText(), "Fiber");
             EXPECT_EQ(items(f.cbFiberType), (QStringList{"RAYCUS", "JPT", "IPG_YLP", "IPG_YLPM"}));
             EXPECT_EQ(f.cbFiberType->currentText(), "RAYCUS");
             // Checked although Fiber disables the row: the enabled state and the value are
             // separate.
             EXPECT_TRUE(f.cbEnablePWM->isChecked());
             EXPECT_TRUE(f.cbEnableTickle->isChecked());
             EXPECT_FALSE(f.cbEnableQPulseWidth->isEnabled());
             EXPECT_DOUBLE_EQ(f.sbMinFreq->value(), 20.0);
             EXPECT_DOUBLE_EQ(f.sbMaxFreq->value(), 80.0);
             // The box shows milliseconds while the key holds a thousand times that number, so
             // 8.000 goes back as 8000.
             EXPECT_EQ(f.sbOpenMODelay->text(), "8.000");
             EXPECT_DOUBLE_EQ(f.sbFPKStart->value(), 10.0);
             EXPECT_DOUBLE_EQ(f.sbFPKIncrement->value(), 10.0);
             EXPECT_DOUBLE_EQ(f.sbUVMinPulse->value(), 1.0);
             EXPECT_DOUBLE_EQ(f.sbSPISimmer->value(), 0.0);
             EXPECT_TRUE(frequencyRows(f));
         },
         [](Form &) {},
         [](const Device &d) {
             EXPECT_FLOAT_EQ(floatOf(d, "Laser_OpenMODelay"), 8000.0f);
             EXPECT_EQ(intOf(d, "Laser_Type"), 1);
             EXPECT_EQ(intOf(d, "Laser_FiberType"), 0);
             EXPECT_TRUE(boolOf(d, "Laser_PWMEnabled"));
             // OK also writes rows the current type has disabled, such as the CO2 and UV values of
             // this Fiber device.
             EXPECT_FLOAT_EQ(floatOf(d, "Laser_CO2FPKIncrement"), 10.0f);
             EXPECT_FLOAT_EQ(floatOf(d, "Laser_UV_MaxPulse"), 20.0f);
         }},
        {"a fiber source that is not offered shows the first and is saved as it",
         [](GalvoSettingsBed &b) { b.device.setInt(QStringLiteral("Laser_FiberType"), 5); },
         [](Form &f) { EXPECT_EQ(f.cbFiberType->currentText(), "RAYCUS"); },
         [](Form &) {},
         [](const Device &d) { EXPECT_EQ(intOf(d, "Laser_FiberType"), 0); }},
        {"JPT enables the Q-pulse option, IPG_YLP takes it away though its box stays checked",
         [](GalvoSettingsBed &b) {
             b.device.setInt(QStringLiteral("Laser_FiberType"), 1);
             b.device.setBool(QStringLiteral("Laser_QPulseWidthEnabled"), true);
         },
         [](Form &f) {
             EXPECT_EQ(f.cbFiberType->currentText(), "JPT");
             EXPECT_TRUE(f.cbEnableQPulseWidth->isEnabled());
             EXPECT_TRUE(f.cbEnableQPulseWidth->isChecked());
         },
         [](Form &f) {
             // findText matches the whole text by default, so this does not land on IPG_YLPM,
             // which begins the same way.
             f.cbFiberType->setCurrentIndex(f.cbFiberType->findText(QStringLiteral("IPG_YLP")));
             EXPECT_FALSE(f.cbEnableQPulseWidth->isEnabled());
             EXPECT_TRUE(f.cbEnableQPulseWidth->isChecked());
         },
         [](const Device &d) {
             // Saved as false because the box is disabled, even though it is still checked.
             // Storing the check mark alone would keep the option on for a source that does not
             // have it.
             EXPECT_FALSE(boolOf(d, "Laser_QPulseWidthEnabled"));
             EXPECT_EQ(intOf(d, "Laser_FiberType"), 2);
         }},
        {"IPG_YLPM keeps the Q-pulse option, CO2 takes it away",
         [](GalvoSettingsBed &b) {
             b.device.setInt(QStringLiteral("Laser_FiberType"), 3);
             b.device.setBool(QStringLiteral("Laser_QPulseWidthEnabled"), true);
         },
         [](Form &f) { EXPECT_TRUE(f.cbEnableQPulseWidth->isEnabled()); },
         [](Form &f) { f.cbLaserType->setCurrentIndex(0); },
         [](const Device &d) { EXPECT_FALSE(boolOf(d, "Laser_QPulseWidthEnabled")); }},
        {"Fiber to CO2 leaves the frequencies, PWM off then greys them",
         [](GalvoSettingsBed &) {},
         [](Form &) {},
         [](Form &f) {
             f.cbLaserType->setCurrentIndex(0);
             // The order matters: with PWM still on, the change to CO2 leaves the frequencies
             // enabled, and unchecking PWM then greys them.
             EXPECT_TRUE(frequencyRows(f));
             f.cbEnablePWM->setChecked(false);
             EXPECT_FALSE(frequencyRows(f));
             f.sbMaxFreq->setValue(120.5);
         },
         [](const Device &d) {
             EXPECT_EQ(intOf(d, "Laser_Type"), 0);
             EXPECT_FALSE(boolOf(d, "Laser_PWMEnabled"));
             // The value was set while the row was greyed and is saved all the same.
             EXPECT_FLOAT_EQ(floatOf(d, "Laser_MaxFreq"), 120.5f);
         }},
        {"UV without PWM loads with the frequencies greyed, every key kept from its row",
         [](GalvoSettingsBed &b) {
             b.device.setInt(QStringLiteral("Laser_Type"), 2);
             b.device.setBool(QStringLiteral("Laser_PWMEnabled"), false);
             b.device.setFloat(QStringLiteral("Laser_SPI_Simmer"), 42.5f);
             b.device.setFloat(QStringLiteral("Laser_OpenMODelay"), 1234.0f);
             // The values fit the decimals of their boxes (one for 42.5, two for 3.25, three for
             // 1.234), so nothing is lost to rounding on the way through the form.
             b.device.setFloat(QStringLiteral("Laser_UV_MinPulse"), 3.25f);
         },
         [](Form &f) {
             EXPECT_EQ(f.cbLaserType->currentText(), "UV");
             // The rule for PWM has to be applied on loading too, not just when the user clicks
             // the box.
             EXPECT_FALSE(frequencyRows(f));
             EXPECT_FALSE(f.sbSPISimmer->isEnabled());
             EXPECT_EQ(f.sbOpenMODelay->text(), "1.234");
         },
         [](Form &) {},
         [](const Device &d) {
             EXPECT_FLOAT_EQ(floatOf(d, "Laser_SPI_Simmer"), 42.5f);
             EXPECT_FLOAT_EQ(floatOf(d, "Laser_OpenMODelay"), 1234.0f);
             EXPECT_FLOAT_EQ(floatOf(d, "Laser_UV_MinPulse"), 3.25f);
         }},
        {"Fiber without PWM keeps the frequencies",
         [](GalvoSettingsBed &b) { b.device.setBool(QStringLiteral("Laser_PWMEnabled"), false); },
         [](Form &f) { EXPECT_TRUE(frequencyRows(f)); },
         [](Form &) {},
         [](const Device &d) { EXPECT_FALSE(boolOf(d, "Laser_PWMEnabled")); }},
        {"a JCZ device hides the analog output and saves it off",
         [](GalvoSettingsBed &b) {
             // CO2 is the type that enables the analog output, so its absence here comes from the
             // JCZ device and not from the laser type.
             b.device.setInt(QStringLiteral("Laser_Type"), 0);
             b.device.setBool(QStringLiteral("Laser_AnalogEnabled"), true);
         },
         [](Form &f) {
             // isVisibleTo asks about the box within its group, so the answer does not depend on
             // whether the page itself is on screen.
             EXPECT_FALSE(f.cbEnableAnalogOut->isVisibleTo(f.groupBox_4));
             // The stored true is dropped on loading, which is why OK then writes false.
             EXPECT_FALSE(f.cbEnableAnalogOut->isChecked());
         },
         [](Form &) {},
         [](const Device &d) { EXPECT_FALSE(boolOf(d, "Laser_AnalogEnabled")); }},
        {"a Tarvo device shows the analog output as stored",
         [](GalvoSettingsBed &b) {
             b.setType(QStringLiteral("TARVOFiber"));
             b.device.setInt(QStringLiteral("Laser_Type"), 0);
             b.device.setBool(QStringLiteral("Laser_AnalogEnabled"), true);
         },
         [](Form &f) {
             EXPECT_TRUE(f.cbEnableAnalogOut->isVisibleTo(f.groupBox_4));
             EXPECT_TRUE(f.cbEnableAnalogOut->isEnabled());
             EXPECT_TRUE(f.cbEnableAnalogOut->isChecked());
         },
         [](Form &f) { f.cbEnableOnDemand->setChecked(true); },
         [](const Device &d) {
             EXPECT_TRUE(boolOf(d, "Laser_AnalogEnabled"));
             // CO2 disables this row, yet its check mark is saved as it is. The Q-pulse option
             // behaves differently and is saved off when disabled.
             EXPECT_TRUE(boolOf(d, "Laser_OscillatorOnDemand"));
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new bed for each case, so keys written by one do not reach the next.
        GalvoSettingsBed bed;
        c.arrange(bed);
        // The reference is used again after accept(), so the bed has to keep the dialog alive
        // until the result has been read.
        DeviceSettingsDialog_Galvo &dialog = bed.open();
        c.shown(bed.ui());
        c.edit(bed.ui());
        bed.accept();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        c.written(bed.device);
    }
}

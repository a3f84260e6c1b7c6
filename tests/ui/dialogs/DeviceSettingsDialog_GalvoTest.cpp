// The galvo device settings dialog: its form, what it loads from a device's keys and what OK
// writes back, the units it switches for the program, the couplings between its fields, and
// the endings that keep or drop the edits.

#include "ui/dialogs/GalvoSettingsBed.h"

#include "support/ModalWatch.h"
#include "support/UrlCatcher.h"
#include "ui/dialogs/ChecklistEditDialog.h"
#include "ui/dialogs/Ui_ChecklistEditDialog.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>

#include <functional>

using testsupport::GalvoSettingsBed;

namespace {

// For keys that OK must leave out or remove; the typed readers below fail the test when a key is
// missing.
bool has(const DeviceDefinition &d, const char *key)
{
    return d.Settings.contains(QLatin1String(key));
}

// Reads a key that must exist. A missing one is reported by name but does not stop the test, so
// the case's other checks still run.
float floatOf(const DeviceDefinition &d, const char *key)
{
    float v = -12345.0f;
    EXPECT_TRUE(d.getFloat(QLatin1String(key), v)) << key;
    return v;
}

// The starting value is one no case expects, so a read that leaves it untouched shows up in the
// comparison as well.
int intOf(const DeviceDefinition &d, const char *key)
{
    int32_t v = -12345;
    EXPECT_TRUE(d.getInt(QLatin1String(key), v)) << key;
    return v;
}

// The check on getBool matters most when false is expected, since false is also what v starts
// with.
bool boolOf(const DeviceDefinition &d, const char *key)
{
    bool v = false;
    EXPECT_TRUE(d.getBool(QLatin1String(key), v)) << key;
    return v;
}

// The box's text replaced by typing, committed by moving the focus on.
void typeInto(QAbstractSpinBox *box, const QString &text)
{
    // Focus moves as for a user only in an active window, so a test that types must first wait for
    // its dialog to become active.
    box->setFocus();
    // Selects the old text so that the typed digits replace it instead of being added to it.
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(box, text);
    // Leaving the box is what finishes the edit: Qt's spin boxes send editingFinished on losing
    // focus, while each typed digit alone would only give passing values such as 5 and 50 on the
    // way to 500.
    QTest::keyClick(box, Qt::Key_Tab);
}

} // namespace

// Looks at the form as constructed, not opened on the bed's device. That is why the title is the
// plain "Device Settings" here, while the load and save cases expect the device's name in it.
TEST(GalvoSettingsForm, FrameTabsRangesAndNotes)
{
    GalvoSettingsBed bed;
    DeviceSettingsDialog_Galvo dialog;
    Ui_DeviceSettingsDialog_Galvo &f = *dialog.ui();
    EXPECT_EQ(dialog.objectName(), "DeviceSettingsDialog_Galvo");
    EXPECT_EQ(dialog.windowTitle(), "Device Settings");
    EXPECT_EQ(dialog.size(), QSize(868, 712));
    EXPECT_EQ(dialog.layout()->contentsMargins(), QMargins(2, 3, 2, 3));
    EXPECT_TRUE(f.twTabs->documentMode());
    ASSERT_EQ(f.twTabs->count(), 3);
    EXPECT_EQ(f.twTabs->tabText(0), "Galvo and Basic Settings");
    EXPECT_EQ(f.twTabs->tabText(1), "Ports and Laser Settings");
    EXPECT_EQ(f.twTabs->tabText(2), "Additional Settings");
    EXPECT_EQ(f.twTabs->widget(1), f.tbPortAndLaserSettings);
    EXPECT_EQ(f.groupBox_6->title(), "IO Ports");
    EXPECT_EQ(f.groupBox_4->title(), "Laser Source Configuration");

    // One row per box, a sample of the form's boxes rather than all of them. The value is the one
    // the box holds before a device is loaded.
    struct Range
    {
        QDoubleSpinBox *box;
        double min, max, step, value;
        int decimals;
        const char *suffix;
    };
    const Range ranges[] = {
        {f.sbOffsetX, -40, 40, 0.5, 0, 2, "mm"},
        {f.sbRotAngle, -360, 360, 0.25, 0, 3, "\u00b0"},
        {f.sbPointerScaleY, 0.5, 1.5, 0.01, 1, 3, ""},
        {f.sbPointerRestX, -500, 500, 1, 0, 2, "mm"},
        {f.sbG2_Scale, 1, 199, 1, 100, 4, "%"},
        {f.sbG1_Trapezoid, 0.875, 1.125, 0.1, 1, 4, ""},
        {f.sbJumpDistLimit, 0, 1000, 5, 10, 2, ""},
        {f.sbAccelY, 5, 2500000, 1000, 5, 1, ""},
        {f.sbCornerTolerance, 0, 1, 0.01, 0, 3, ""},
        {f.sbGlobalSpeedScale, 5, 500, 5, 5, 1, ""},
    };
    for (const Range &r : ranges) {
        SCOPED_TRACE(r.box->objectName().toStdString());
        EXPECT_DOUBLE_EQ(r.box->minimum(), r.min);
        EXPECT_DOUBLE_EQ(r.box->maximum(), r.max);
        EXPECT_DOUBLE_EQ(r.box->singleStep(), r.step);
        EXPECT_DOUBLE_EQ(r.box->value(), r.value);
        // Decimals matter for the limits too, as QDoubleSpinBox rounds its range to them: 0.875
        // survives with four decimals but would become 0.88 with two.
        EXPECT_EQ(r.box->decimals(), r.decimals);
        EXPECT_EQ(r.box->suffix(), QString::fromUtf8(r.suffix));
    }
    struct IntRange
    {
        QSpinBox *box;
        int min, max, value;
    };
    // These starting values are not the ones used for missing keys: sbMinJumpDelay starts at 100
    // here, but opening on a device without keys shows 200.
    const IntRange intRanges[] = {
        {f.sbJumpSpeed, 10, 20000, 4000},   {f.sbMinJumpDelay, 0, 10000, 100},
        {f.sbMaxJumpDelay, 0, 200000, 100}, {f.sbLaserOnTC, -20000, 20000, 100},
        {f.sbPolygonTC, 0, 30000, 100},     {f.sbMaxSpeed, 100, 20000, 7000},
    };
    for (const IntRange &r : intRanges) {
        SCOPED_TRACE(r.box->objectName().toStdString());
        EXPECT_EQ(r.box->minimum(), r.min);
        EXPECT_EQ(r.box->maximum(), r.max);
        EXPECT_EQ(r.box->value(), r.value);
    }
    // The height is not for typing: it follows the width, as HeightFollowsWidthOnceEdited shows.
    EXPECT_FALSE(f.sbPageHeight->isEnabled());
    EXPECT_TRUE(f.sbPageHeight->isReadOnly());
    EXPECT_TRUE(f.leCorFilePath->isReadOnly());
    EXPECT_EQ(f.pbCalibrateG1->maximumWidth(), 30);
    EXPECT_EQ(f.pbCalibrateField->toolTip(), "Calibrate Galvo Scale");
    EXPECT_EQ(f.sbJumpDistLimit->toolTip(),
              "For jumps longer than this limit, always use the max jump delay");
    EXPECT_EQ(f.rbMixedUnitsMin->toolTip(), "Use Inch distances, with mm/minute speeds");
    for (QLabel *note : {f.lblSimulationInfoTop, f.lblSimulationInfoBottom})
        EXPECT_EQ(note->palette().color(QPalette::WindowText), QColor(140, 0, 0));
    EXPECT_EQ(f.lblSimulationInfoTop->text(), "These settings are to adjust preview / simulation timing.");
    EXPECT_EQ(f.sbMaxSpeedX->alignment(), Qt::AlignCenter);
}

// The dialog is neither opened nor handed a device here, so its constructor alone has to find the
// bed's device and check the matching units button.
TEST(GalvoSettingsForm, ChecksTheUnitsButtonOfTheDevice)
{
    GalvoSettingsBed bed;
    // Set before the dialog is constructed, because the button is chosen during construction.
    bed.device.setInt(QStringLiteral("Units"), 4);
    DeviceSettingsDialog_Galvo dialog;
    Ui_DeviceSettingsDialog_Galvo &f = *dialog.ui();
    EXPECT_TRUE(f.rbMixedUnitsSec->isChecked());
    EXPECT_FALSE(f.rbMmSec->isChecked());
}

// Each case: keys set on the device, what the form shows, an edit, and what OK writes.
TEST(GalvoSettingsLoadSave, KeysShownAndWritten)
{
    using Device = DeviceDefinition;
    using Form = Ui_DeviceSettingsDialog_Galvo;
    // The loop below runs arrange, open, shown, edit, OK and written in that order, each case on a
    // bed of its own.
    struct Case
    {
        const char *name;
        // Runs before opening and may change the driver as well as the device, since the driver's
        // name and abilities decide which fields can be used.
        std::function<void(GalvoSettingsBed &)> arrange;
        std::function<void(Form &)> shown;
        std::function<void(Form &)> edit;
        std::function<void(const Device &)> written;
    };
    const Case cases[] = {
        {"no keys: the missing values", [](GalvoSettingsBed &) {},
         [](Form &f) {
             EXPECT_EQ(f.sbMinJumpDelay->value(), 200);
             EXPECT_EQ(f.sbMaxJumpDelay->value(), 400);
             EXPECT_EQ(f.sbFrameSpeed->value(), 4000);
             EXPECT_EQ(f.sbMaxSpeed->value(), 7000);
             EXPECT_EQ(f.sbJumpSpeed->value(), 4000);
             EXPECT_DOUBLE_EQ(f.sbJumpDistLimit->value(), 10.0);
             EXPECT_EQ(f.sbLaserOnTC->value(), 100);
             EXPECT_TRUE(f.cbGalvo1IsX->isChecked());
             EXPECT_FALSE(f.cbGalvo2IsX->isChecked());
             EXPECT_FALSE(f.cbG1_Reverse->isChecked());
             // Scales are shown in percent and stored as factors: 100 here is the 1.0 expected in
             // Galvo_1_Scale after OK.
             EXPECT_DOUBLE_EQ(f.sbG1_Scale->value(), 100.0);
             EXPECT_DOUBLE_EQ(f.sbPointerScaleX->value(), 1.0);
             EXPECT_TRUE(f.cbRequireFraming->isChecked());
             EXPECT_FALSE(f.cbJobFinishedSound->isChecked());
             // Galvo simulation defaults over the gantry ones.
             EXPECT_DOUBLE_EQ(f.sbMaxSpeedX->value(), 7000.0);
             EXPECT_DOUBLE_EQ(f.sbAccelX->value(), 1500000.0);
             EXPECT_DOUBLE_EQ(f.sbCornerTolerance->value(), 0.01);
             EXPECT_DOUBLE_EQ(f.sbCutSpeedScale->value(), 100.0);
             EXPECT_TRUE(f.pbReadSimParams->isVisibleTo(f.groupBox_3));
             EXPECT_TRUE(f.sbPageWidth->isEnabled());
         },
         [](Form &) {},
         [](const Device &d) {
             // OK also writes the values that stood in for missing keys, so the device holds them
             // explicitly afterwards.
             EXPECT_EQ(intOf(d, "Default_MinJumpDelay"), 200);
             EXPECT_EQ(intOf(d, "Default_MaxJumpDelay"), 400);
             EXPECT_FLOAT_EQ(floatOf(d, "FrameSpeed"), 4000.0f);
             EXPECT_FLOAT_EQ(floatOf(d, "Galvo_1_Scale"), 1.0f);
             EXPECT_FLOAT_EQ(floatOf(d, "Galvo_2_Sign"), 1.0f);
             EXPECT_TRUE(boolOf(d, "RequireFrameBeforeStart"));
             EXPECT_FALSE(boolOf(d, "CorScaleOverride"));
             EXPECT_FLOAT_EQ(floatOf(d, "Sim_MaxSpeedX"), 7000.0f);
             EXPECT_FLOAT_EQ(floatOf(d, "Sim_SpeedFactor"), 1.0f);
             // An empty path is stored as no key at all, not as an empty string.
             EXPECT_FALSE(has(d, "CorrectionFile"));
             // Only Galvo_1_is_X is stored. The second box is the opposite of the first, so a key
             // for it could contradict the other.
             EXPECT_FALSE(has(d, "Galvo_2_is_X"));
         }},
        {"a negative sign shows Reverse and is stored as -1",
         [](GalvoSettingsBed &b) {
             // Only the sign counts on load: -0.5 checks Reverse, and OK writes a plain -1 in its
             // place.
             b.device.setFloat(QStringLiteral("Galvo_1_Sign"), -0.5f);
             b.device.setFloat(QStringLiteral("Galvo_2_Scale"), 0.95f);
             b.device.setFloat(QStringLiteral("Galvo_2_Bulge"), 1.05f);
         },
         [](Form &f) {
             EXPECT_TRUE(f.cbG1_Reverse->isChecked());
             EXPECT_FALSE(f.cbG2_Reverse->isChecked());
             EXPECT_DOUBLE_EQ(f.sbG2_Scale->value(), 95.0);
             // The key is a float, and 1.05 as a float is about 1.04999995 once widened to double,
             // hence the tolerance.
             EXPECT_NEAR(f.sbG2_Bulge->value(), 1.05, 1e-6);
         },
         [](Form &) {},
         [](const Device &d) {
             EXPECT_FLOAT_EQ(floatOf(d, "Galvo_1_Sign"), -1.0f);
             EXPECT_FLOAT_EQ(floatOf(d, "Galvo_2_Scale"), 0.95f);
             EXPECT_FLOAT_EQ(floatOf(d, "Galvo_2_Bulge"), 1.05f);
         }},
        {"unchecking galvo 1 as X makes galvo 2 the X axis",
         [](GalvoSettingsBed &) {}, [](Form &) {},
         [](Form &f) {
             // The two boxes exclude each other in both directions, and unchecking one checks the
             // other, so one of them is always X. The last step leaves galvo 2 as X, which OK
             // stores as Galvo_1_is_X false.
             f.cbGalvo1IsX->setChecked(false);
             EXPECT_TRUE(f.cbGalvo2IsX->isChecked());
             f.cbGalvo2IsX->setChecked(false);
             EXPECT_TRUE(f.cbGalvo1IsX->isChecked());
             f.cbGalvo2IsX->setChecked(true);
             EXPECT_FALSE(f.cbGalvo1IsX->isChecked());
         },
         [](const Device &d) {
             EXPECT_FALSE(boolOf(d, "Galvo_1_is_X"));
             EXPECT_FALSE(has(d, "Galvo_2_is_X"));
         }},
        {"an emptied path removes the key; the process offset ends off and zero",
         [](GalvoSettingsBed &b) {
             b.setType(QStringLiteral("TARVOFiber"));
             b.device.setString(QStringLiteral("CorrectionFile"), QStringLiteral("/nowhere/lens.cor"));
             // The edit step does not touch the offset, so its being off and zero afterwards is
             // the work of opening the dialog and pressing OK.
             b.device.EnableProcessOffset = true;
             b.device.ProcessOffsetX = 5.0f;
             b.device.ProcessOffsetY = -3.0f;
         },
         [](Form &f) { EXPECT_EQ(f.leCorFilePath->text(), "/nowhere/lens.cor"); },
         [](Form &f) { f.pbClearCorFile->click(); },
         [](const Device &d) {
             EXPECT_FALSE(has(d, "CorrectionFile"));
             EXPECT_FALSE(d.EnableProcessOffset);
             EXPECT_EQ(d.ProcessOffsetX, 0.0f);
             EXPECT_EQ(d.ProcessOffsetY, 0.0f);
         }},
        {"the simulation scales are stored as factors, the rest as shown",
         [](GalvoSettingsBed &b) { b.device.setFloat(QStringLiteral("Sim_GlobalFactor"), 0.8f); },
         [](Form &f) { EXPECT_DOUBLE_EQ(f.sbGlobalSpeedScale->value(), 80.0); },
         [](Form &f) {
             // Shown in percent and stored as a factor, so 150 becomes 1.5, while the rapid speed
             // on the next line is stored as the same number.
             f.sbCutSpeedScale->setValue(150.0);
             f.sbRapidSpeed->setValue(5000.0);
             f.sbPointerRestX->setValue(-12.5);
             f.sbRotAngle->setValue(1.25);
             f.cbChecklist->setChecked(true);
             f.cbSaveRotaryConfig->setChecked(true);
         },
         [](const Device &d) {
             EXPECT_FLOAT_EQ(floatOf(d, "Sim_SpeedFactor"), 1.5f);
             // Not edited: the stored 0.8 is shown as 80 and must come back as 0.8.
             EXPECT_FLOAT_EQ(floatOf(d, "Sim_GlobalFactor"), 0.8f);
             EXPECT_FLOAT_EQ(floatOf(d, "Sim_RapidSpeed"), 5000.0f);
             EXPECT_FLOAT_EQ(floatOf(d, "RedDotRestX"), -12.5f);
             EXPECT_FLOAT_EQ(floatOf(d, "FieldAngle"), 1.25f);
             EXPECT_TRUE(boolOf(d, "Checklist"));
             EXPECT_TRUE(boolOf(d, "SaveRotaryConfig"));
         }},
        {"no descriptor for the driver: the work area stays as stored",
         [](GalvoSettingsBed &b) {
             b.driver.name = QStringLiteral("RecordingGalvo");
             // Differs from the width of 110, so it also shows that loading does not make the
             // height follow the width.
             b.device.Height = 90.0f;
         },
         [](Form &f) {
             EXPECT_FALSE(f.sbPageWidth->isEnabled());
             EXPECT_DOUBLE_EQ(f.sbPageHeight->value(), 90.0);
         },
         [](Form &f) { f.sbPageWidth->setValue(200.0); },
         [](const Device &d) {
             // setValue works on a disabled box too, so the box did hold 200. OK must leave the
             // work area alone on account of the driver, not because the number is unchanged.
             EXPECT_FLOAT_EQ(d.Width, 110.0f);
             EXPECT_FLOAT_EQ(d.Height, 90.0f);
         }},
        {"a device type with a fixed area: the work area stays as stored",
         [](GalvoSettingsBed &b) { b.driver.name = QStringLiteral("Glowmark 2 / Core"); },
         [](Form &f) { EXPECT_FALSE(f.sbPageWidth->isEnabled()); },
         [](Form &f) { f.sbPageWidth->setValue(200.0); },
         [](const Device &d) { EXPECT_FLOAT_EQ(d.Width, 110.0f); }},
        {"a driver that cannot report its timing hides Read From Controller",
         [](GalvoSettingsBed &b) { b.driver.readsSimParams = false; },
         [](Form &f) { EXPECT_FALSE(f.pbReadSimParams->isVisibleTo(f.groupBox_3)); },
         [](Form &) {}, [](const Device &) {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        GalvoSettingsBed bed;
        c.arrange(bed);
        DeviceSettingsDialog_Galvo &dialog = bed.open();
        // Opening puts the device's name into the title.
        EXPECT_EQ(dialog.windowTitle(), "Device settings for Bench fiber");
        c.shown(bed.ui());
        c.edit(bed.ui());
        bed.accept();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        c.written(bed.device);
    }
}

// The units buttons act on the whole program at once, before OK, so each way of closing the dialog
// has to settle whether the change stays.
TEST(GalvoSettingsUnits, SwitchTheProgramAndComeBackUnlessAccepted)
{
    enum Ending { Ok, Cancel, EscapeYes };
    struct Case
    {
        const char *name;
        Ending ending;
        // The program's units once the dialog is closed; storedUnits is the device's own Units
        // key, which only OK may change.
        int unitsAfter;
        int storedUnits;
    };
    const Case cases[] = {
        {"OK keeps them, as the device's units", Ok, 3, 3},
        {"Cancel restores them", Cancel, 0, 0},
        {"Escape answered Yes restores them", EscapeYes, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        GalvoSettingsBed bed;
        // A Yes is ready in all three cases, but only Escape may use it; the count of boxes shown
        // is checked below.
        bed.boxes.yesNoAnswers = {true};
        DeviceSettingsDialog_Galvo &dialog = bed.open();
        Ui_DeviceSettingsDialog_Galvo &f = bed.ui();
        EXPECT_DOUBLE_EQ(f.sbPageWidth->value(), 110.0);
        EXPECT_EQ(f.sbPageWidth->suffix(), " mm");
        f.rbInMin->click();
        EXPECT_EQ(appGlobals.deviceUnits.kind, 3);
        // 110 mm / 25.4 is 4.3307 inches, shown as 4.331 with three decimals.
        EXPECT_NEAR(f.sbPageWidth->value(), 4.331, 1e-9);
        EXPECT_NEAR(f.sbPageHeight->value(), 4.331, 1e-9);
        EXPECT_EQ(f.sbPageWidth->suffix(), " in");
        EXPECT_EQ(f.sbPageWidth->decimals(), 3);
        switch (c.ending) {
        case Ok: bed.accept(); break;
        case Cancel: QTest::mouseClick(f.buttonBox->button(QDialogButtonBox::Cancel), Qt::LeftButton); break;
        case EscapeYes: QTest::keyClick(&dialog, Qt::Key_Escape); break;
        }
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(appGlobals.deviceUnits.kind, c.unitsAfter);
        // intOf insists that the key exists, so a cancelled dialog must leave Units present at 0
        // and not remove it.
        EXPECT_EQ(intOf(bed.device, "Units"), c.storedUnits);
        EXPECT_EQ(bed.boxes.shown.size(), c.ending == EscapeYes ? 1 : 0);
        if (c.ending == Ok) {
            // The shown 4.331 inches convert back to 110.0074 mm. The tolerance is half of the
            // last shown digit: 0.001 inch is 0.0254 mm, so up to 0.0127 mm may be lost.
            EXPECT_NEAR(bed.device.Width, 110.0f, 0.0254f / 2);
        }
    }
}

TEST(GalvoSettingsFields, HeightFollowsWidthOnceEdited)
{
    GalvoSettingsBed bed;
    // A height unlike the width shows whether merely loading the fields sets off the coupling; the
    // stored 90 must still be there until the width is edited.
    bed.device.Height = 90.0f;
    bed.open();
    Ui_DeviceSettingsDialog_Galvo &f = bed.ui();
    EXPECT_DOUBLE_EQ(f.sbPageWidth->value(), 110.0);
    EXPECT_DOUBLE_EQ(f.sbPageHeight->value(), 90.0);
    f.sbPageWidth->setValue(120.0);
    EXPECT_DOUBLE_EQ(f.sbPageHeight->value(), 120.0);
    bed.accept();
    EXPECT_FLOAT_EQ(bed.device.Width, 120.0f);
    EXPECT_FLOAT_EQ(bed.device.Height, 120.0f);
}

TEST(GalvoSettingsFields, JumpDelaysKeepMinAtMostMaxTheLastEditedWinning)
{
    GalvoSettingsBed bed;
    DeviceSettingsDialog_Galvo &dialog = bed.open();
    // typeInto commits by moving the focus, which needs an active window.
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    Ui_DeviceSettingsDialog_Galvo &f = bed.ui();
    // The steps below depend on this start: 500 has to lie above the maximum to push it.
    ASSERT_EQ(f.sbMaxJumpDelay->value(), 400);
    // 500 is above the maximum of 400, so the maximum is raised to 500 and the value just typed
    // stays.
    typeInto(f.sbMinJumpDelay, QStringLiteral("500"));
    EXPECT_EQ(f.sbMinJumpDelay->value(), 500);
    EXPECT_EQ(f.sbMaxJumpDelay->value(), 500);
    // Now the other way round: 300 is below the minimum of 500, so the minimum is lowered to 300.
    typeInto(f.sbMaxJumpDelay, QStringLiteral("300"));
    EXPECT_EQ(f.sbMaxJumpDelay->value(), 300);
    EXPECT_EQ(f.sbMinJumpDelay->value(), 300);
    // 250 and 300 are already in order, so the other box must not move.
    typeInto(f.sbMinJumpDelay, QStringLiteral("250"));
    EXPECT_EQ(f.sbMaxJumpDelay->value(), 300);
    EXPECT_TRUE(dialog.isVisible());
}

// lastTabIndex is a static member, so it outlives each dialog and the next one starts from it.
TEST(GalvoSettingsFields, TheNextDialogOpensOnTheTabTheLastClosedOn)
{
    GalvoSettingsBed bed;
    bed.open();
    bed.ui().twTabs->setCurrentIndex(2);
    bed.dialog->reject();
    bed.dialog.reset();
    EXPECT_EQ(DeviceSettingsDialog_Galvo::lastTabIndex, 2);
    bed.open();
    EXPECT_EQ(bed.ui().twTabs->currentIndex(), 2);
    bed.ui().twTabs->setCurrentIndex(0);
    // Destroyed without OK or Cancel, and the tab must be remembered all the same. It also leaves
    // the shared index at 0 for tests that run later in the same process.
    bed.dialog.reset();
    EXPECT_EQ(DeviceSettingsDialog_Galvo::lastTabIndex, 0);
}

TEST(GalvoSettingsEndings, StrayEscapeAsksBeforeDroppingEdits)
{
    // asked and closed are separate because closing has two ways: untouched closes without a
    // question, edited closes only after a Yes.
    struct Case
    {
        const char *name;
        bool edit;
        QList<bool> answers; // Yes: discard
        bool asked;
        bool closed;
    };
    const Case cases[] = {
        {"untouched: closes at once", false, {}, false, true},
        {"edited, No: stays open with the edit", true, {false}, true, false},
        {"edited, Yes: closes without writing", true, {true}, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        GalvoSettingsBed bed;
        bed.boxes.yesNoAnswers = c.answers;
        DeviceSettingsDialog_Galvo &dialog = bed.open();
        // A copy taken after opening, so the comparison at the end shows that neither the question
        // nor either answer wrote a key.
        const QJsonObject before = bed.device.Settings;
        // Filling the fields on load must not count as an edit, or an untouched dialog would ask
        // as well.
        EXPECT_FALSE(dialog.hasChanges());
        if (c.edit)
            bed.ui().sbFrameSpeed->setValue(5000);
        QTest::keyClick(&dialog, Qt::Key_Escape);
        EXPECT_EQ(!bed.boxes.shown.isEmpty(), c.asked);
        if (c.asked) {
            EXPECT_EQ(bed.boxes.shown.first().title, "Discard changes?");
            EXPECT_EQ(bed.boxes.shown.first().text, "Discard the changes made to the device settings?");
            // With No as the default, a hasty Enter keeps the edits.
            EXPECT_EQ(bed.boxes.shown.first().defaultButton, "No");
        }
        EXPECT_EQ(dialog.isVisible(), !c.closed);
        if (!c.closed) {
            EXPECT_EQ(bed.ui().sbFrameSpeed->value(), 5000);
        }
        EXPECT_EQ(bed.device.Settings, before);
    }
}

TEST(GalvoSettingsEndings, TitleBarCloseAsksAndCancelDoesNot)
{
    GalvoSettingsBed bed;
    // A single No for the title bar's question; Cancel further down must not need an answer.
    bed.boxes.yesNoAnswers = {false};
    DeviceSettingsDialog_Galvo &dialog = bed.open();
    bed.ui().cbSaveRotaryConfig->setChecked(true);
    // The No makes the dialog refuse to close, so it stays open with its edit for the next step.
    dialog.close();
    EXPECT_TRUE(dialog.isVisible());
    ASSERT_EQ(bed.boxes.shown.size(), 1);
    QTest::mouseClick(bed.ui().buttonBox->button(QDialogButtonBox::Cancel), Qt::LeftButton);
    EXPECT_FALSE(dialog.isVisible());
    // Still the one box from the title bar: Cancel counts as a clear choice and drops the edit
    // without asking.
    EXPECT_EQ(bed.boxes.shown.size(), 1);
    EXPECT_FALSE(has(bed.device, "SaveRotaryConfig"));
}

TEST(GalvoSettingsSlots, ReadFromControllerShowsAndStoresNothing)
{
    GalvoSettingsBed bed;
    // The stored 1234 and the driver's 3000 differ, so the field tells which of the two it shows.
    bed.device.setFloat(QStringLiteral("Sim_RapidSpeed"), 1234.0f);
    bed.driver.Default_JumpSpeed = 3000.0f;
    bed.open();
    Ui_DeviceSettingsDialog_Galvo &f = bed.ui();
    EXPECT_DOUBLE_EQ(f.sbRapidSpeed->value(), 1234.0);
    const QJsonObject before = bed.device.Settings;
    f.pbReadSimParams->click();
    // The driver answers its galvo defaults with its jump speed as the rapid speed.
    EXPECT_DOUBLE_EQ(f.sbRapidSpeed->value(), 3000.0);
    EXPECT_DOUBLE_EQ(f.sbMaxSpeedY->value(), 7000.0);
    // The button only fills the fields. The numbers read would reach the device's keys through OK,
    // which this test does not press.
    EXPECT_EQ(bed.device.Settings, before);
}

TEST(GalvoSettingsSlots, ChecklistEditorChangesTheDeviceAtOnce)
{
    GalvoSettingsBed bed;
    bed.device.Checklist = QStringLiteral("Lens clean");
    DeviceSettingsDialog_Galvo &dialog = bed.open();
    // Set up before the click, because the editor is modal and the click does not return until it
    // is closed; the handler has to be there to fill it in and press OK.
    auto watch = testsupport::onModal([](QWidget *modal) {
        auto *editor = qobject_cast<ChecklistEditDialog *>(modal);
        ASSERT_NE(editor, nullptr);
        editor->ui()->teChecklist->setPlainText(QStringLiteral("Lens clean\nDoor shut"));
        editor->ui()->buttonBox->button(QDialogButtonBox::Ok)->click();
    });
    bed.ui().pbEditChecklist->click();
    EXPECT_EQ(bed.device.Checklist, "Lens clean\nDoor shut");
    // The checklist was changed by the editor's own OK, so rejecting the settings dialog
    // afterwards does not bring the old text back.
    dialog.reject();
    EXPECT_EQ(bed.device.Checklist, "Lens clean\nDoor shut");
}

TEST(GalvoSettingsSlots, F1OpensTheHelpPageAndKeepsTheDialog)
{
    GalvoSettingsBed bed;
    // In place before F1 is pressed, so that the opened address is recorded for the count below.
    testsupport::UrlCatcher urls;
    DeviceSettingsDialog_Galvo &dialog = bed.open();
    QTest::keyClick(&dialog, Qt::Key_F1);
    ASSERT_EQ(urls.opened.size(), 1);
    EXPECT_TRUE(dialog.isVisible());
}

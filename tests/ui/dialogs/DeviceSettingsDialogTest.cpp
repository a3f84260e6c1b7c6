// The gantry device settings dialog: what it offers and loads for each kind of driver, what OK
// writes, the units it switches for the program, and the endings that keep or drop the edits.

#include "ui/dialogs/DeviceSettingsBed.h"

#include "laser/ProtocolSettingDef.h"
#include "support/ModalWatch.h"
#include "support/UrlCatcher.h"
#include "ui/dialogs/ChecklistEditDialog.h"
#include "ui/dialogs/Ui_ChecklistEditDialog.h"
#include "ui/dialogs/CustomGCodeConfig.h"
#include "ui/dialogs/ProtocolSettingsUI.h"
#include "ui/widgets/CornerWidget.h"
#include "ui/widgets/KFLineEdit.h"
#include "ui/widgets/StatusWidget.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTest>

#include <functional>

using testsupport::DeviceSettingsBed;

namespace {

// Drives the settings dialog through its real widgets and checks the fields shown, the device and
// driver afterwards, and the message boxes recorded. Most tests fill a DeviceSettingsBed with
// driver answers and stored device values, call open(), act on the widgets through ui(), and
// finish with accept(), Cancel, Escape or close(). The set-up has to come before open(), because
// that call hands the device and the driver to the dialog. The table-driven tests build a new bed
// for each case, since a case changes the device, the driver and the program-wide units, which the
// bed's destructor puts back.
const QString kDimensions = QStringLiteral("Dimensions / Units");
const QString kBasic = QStringLiteral("Basic Settings");
const QString kGCode = QStringLiteral("GCode");
const QString kCustom = QStringLiteral("Custom GCode");
// The name and the visible title differ here: the tab lists are compared by the title, so a
// renamed tab has to be changed in this constant.
const QString kSimulation = QStringLiteral("Additional Settings");

// Tells a key that was never written from one written with a zero or false value. It looks only in
// the Settings object, so plain members such as Width, MirrorX or Info cannot be checked with it.
bool has(const DeviceDefinition &d, const char *key)
{
    return d.Settings.contains(QLatin1String(key));
}

// One user-defined G-code option, enough to show that the custom page is built.
ProtocolSettingDef commentCharsDef()
{
    ProtocolSettingDef def;
    // The same key serves three purposes in the loading test: it defines the option, names the
    // stored device value and finds the edit field in the panel. All three must match.
    def.key = "CommentChars";
    def.kind = int(ProtocolSettingKind::String);
    def.title = QStringLiteral("Comment characters");
    return def;
}

} // namespace

TEST(DeviceSettingsDialogForm, DefaultsItemsAndTabOrder)
{
    // Built without a bed, a device or a driver, so the values below are the form's own, before
    // any loading has replaced them.
    DeviceSettingsDialog dialog;
    Ui_DeviceSettingsDialog &f = *dialog.ui();
    EXPECT_EQ(dialog.objectName(), QStringLiteral("DeviceSettingsDialog"));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Device Settings"));

    // The rates are compared as displayed text, with group separators. Saving has to turn such a
    // text back into a number, which the "baud text to a number" case checks with 2,000,000.
    QStringList baud;
    for (int i = 0; i < f.cbBaudRate->count(); ++i)
        baud << f.cbBaudRate->itemText(i);
    EXPECT_EQ(baud, (QStringList{"9,600", "19,200", "38,400", "57,600", "115,200", "230,400",
                                 "250,000", "460,800", "500,000", "921,600", "1,000,000",
                                 "2,000,000"}));
    EXPECT_EQ(f.cbBaudRate->currentText(), QStringLiteral("115,200"));
    EXPECT_EQ(f.cbTransferMode->itemText(0), QStringLiteral("Buffered"));
    EXPECT_EQ(f.cbTransferMode->itemText(1), QStringLiteral("Synchronous"));

    // The form defaults the loading starts from.
    EXPECT_TRUE(f.cbLaserOnWhenFraming->isChecked());
    EXPECT_TRUE(f.cbFastPause->isChecked());
    EXPECT_TRUE(f.cbRelativeZOnly->isChecked());
    EXPECT_TRUE(f.cbAirAssistM8->isChecked());
    EXPECT_EQ(f.sbSValueMax->value(), 1000);
    EXPECT_EQ(f.sbNetworkPort->value(), 23);
    EXPECT_EQ(f.sbNetTimeout->value(), 5000);
    EXPECT_EQ(f.sbNetTimeout->suffix(), QStringLiteral("ms"));
    // This default does not survive loading: a GRBL device without Sim_MaxSpeedY shows 400 here,
    // as the "missing values" case expects.
    EXPECT_DOUBLE_EQ(f.sbMaxSpeedY->value(), 500.0);
    EXPECT_DOUBLE_EQ(f.sbCornerTolerance->value(), 0.01);
    EXPECT_EQ(f.sbCornerTolerance->decimals(), 3);
    EXPECT_EQ(f.sbToolIndex->maximum(), 6);
    EXPECT_EQ(f.cwOrigin->width(), 80);

    // Five tabs in order before loading removes any.
    QStringList titles;
    for (int i = 0; i < f.twTabs->count(); ++i)
        titles << f.twTabs->tabText(i);
    EXPECT_EQ(titles, (QStringList{kDimensions, kBasic, kGCode, kCustom, kSimulation}));

    // Tab order: the chain visits the fields in the tables' order and ends on the tab widget.
    ASSERT_GT(f.tabChain.size(), 80);
    EXPECT_EQ(f.tabChain.first(), f.sbPageWidth);
    EXPECT_EQ(f.tabChain.last(), f.pbReadSimParams);
    QList<QWidget *> visited;
    QWidget *w = f.tabChain.first();
    // Qt's focus chain is a ring that also holds widgets outside tabChain, such as the inner line
    // edits of spin boxes, so the walk skips what it does not know. It ends at the tab widget or
    // once enough widgets are collected, and the 2000 steps keep a chain that never reaches the
    // tab widget from looping forever.
    for (int steps = 0; steps < 2000 && visited.size() < f.tabChain.size() + 1; ++steps) {
        if ((f.tabChain.contains(w) && !visited.contains(w)) || w == f.twTabs)
            visited << w;
        // Stopping at the tab widget makes its position count: if it came before the last field,
        // visited would be too short and the comparison below would fail.
        if (w == f.twTabs)
            break;
        w = w->nextInFocusChain();
    }
    // The lists are compared element by element, so a field that is missing from the focus chain
    // fails the test just as one in the wrong place does.
    QList<QWidget *> expected = f.tabChain;
    expected << f.twTabs;
    EXPECT_EQ(visited, expected);
}

TEST(DeviceSettingsDialogForm, ChecksTheUnitsButtonOfTheDevice)
{
    DeviceSettingsBed bed;
    // Only the device's stored value becomes 3; the program-wide kind stays at the 0 set by the
    // bed. The checked button therefore has to come from the device.
    bed.device.setInt(QStringLiteral("Units"), 3);
    // No setDevice() call follows, so the dialog can find the device only through
    // appGlobals.device, which the bed's constructor has set. The bed must therefore exist before
    // the dialog.
    DeviceSettingsDialog dialog;
    EXPECT_TRUE(dialog.ui()->rbInMin->isChecked());
}

TEST(DeviceSettingsDialogLoad, OffersWhatTheDriverSupports)
{
    // One driver and device combination: setUp runs on a fresh bed before the dialog opens, check
    // runs on the opened dialog, and name marks the failing case in the test output.
    struct Case
    {
        const char *name;
        std::function<void(DeviceSettingsBed &)> setUp;
        std::function<void(DeviceSettingsBed &)> check;
    };
    const Case cases[] = {
        {"network DSP: DSP page, no GCode or Custom tab",
         [](DeviceSettingsBed &b) { b.networkDsp(); },
         [](DeviceSettingsBed &b) {
             Ui_DeviceSettingsDialog &f = b.ui();
             EXPECT_EQ(b.tabTitles(), (QStringList{kDimensions, kBasic, kSimulation}));
             EXPECT_EQ(f.swControllerStack->currentWidget(), f.pgDSP);
             // isHidden() is used instead of isVisible() because a widget on a tab that is not in
             // front is never visible. isHidden() reports only whether the widget itself was
             // hidden.
             EXPECT_TRUE(f.cbNegativeWorkspace->isHidden());
             EXPECT_TRUE(f.cbSwapXYOutput->isHidden());
             EXPECT_FALSE(f.tbIPAddress->isHidden());
             EXPECT_EQ(f.tbIPAddress->text(), QStringLiteral("192.168.1.100"));
             // The address is valid, so there is nothing to report. AddressStatusFollowsTheText
             // covers the opposite case with an address that contains a space.
             EXPECT_TRUE(f.addressStatWidget->isHidden());
             EXPECT_TRUE(f.pbBridgeScan->isHidden());
         }},
        {"serial DSP: no address row",
         [](DeviceSettingsBed &b) {
             // networkDsp() sets the connection to UDP, so the change to serial has to follow it.
             // The address stays in Info, which shows that the row is hidden because of the
             // connection kind and not because the address is empty.
             b.networkDsp();
             b.device.connectionKind = ConnectionKindId::Serial;
         },
         [](DeviceSettingsBed &b) {
             Ui_DeviceSettingsDialog &f = b.ui();
             EXPECT_TRUE(f.tbIPAddress->isHidden());
             EXPECT_TRUE(f.lblIPAddress->isHidden());
             EXPECT_TRUE(f.addressStatWidget->isHidden());
             EXPECT_TRUE(f.sbNetTimeout->isHidden());
         }},
        {"network G-code: Network Port 23, no Baud Rate",
         [](DeviceSettingsBed &b) {
             b.gcode();
             // The driver says it supports a baud rate, so the hidden baud fields below can only
             // be the result of the network connection.
             b.protocol.answers[QStringLiteral("SupportsBaudRate")] = true;
             b.device.connectionKind = ConnectionKindId::TCP;
         },
         [](DeviceSettingsBed &b) {
             Ui_DeviceSettingsDialog &f = b.ui();
             EXPECT_EQ(b.tabTitles(), (QStringList{kDimensions, kBasic, kGCode, kSimulation}));
             EXPECT_EQ(f.swControllerStack->currentWidget(), f.pgGCode);
             EXPECT_FALSE(f.sbNetworkPort->isHidden());
             EXPECT_EQ(f.sbNetworkPort->value(), 23);
             EXPECT_TRUE(f.cbBaudRate->isHidden());
             EXPECT_TRUE(f.lblBaudRate->isHidden());
         }},
        {"serial GRBL: 115,200 when nothing matches",
         [](DeviceSettingsBed &b) {
             b.grbl();
             // grbl() sets 115200, so the override has to come after it. 12345 is not among the
             // listed rates, which leaves the selection to the fallback.
             b.protocol.baudRate = 12345;
         },
         [](DeviceSettingsBed &b) {
             Ui_DeviceSettingsDialog &f = b.ui();
             EXPECT_FALSE(f.cbBaudRate->isHidden());
             EXPECT_EQ(f.cbBaudRate->currentText(), QStringLiteral("115,200"));
             EXPECT_TRUE(f.sbNetworkPort->isHidden());
             EXPECT_FALSE(f.cbFetchSettingsOnConnect->isHidden());
             EXPECT_FALSE(f.sbSValueMax->isHidden());
             EXPECT_EQ(f.sbSValueMax->value(), 1000);
         }},
        {"serial GRBL: the driver's rate selected",
         [](DeviceSettingsBed &b) {
             b.grbl();
             // A listed rate other than the form's default of 115,200, so the check passes only if
             // loading really selects the driver's rate.
             b.protocol.baudRate = 921600;
         },
         [](DeviceSettingsBed &b) { EXPECT_EQ(b.ui().cbBaudRate->currentText(), QStringLiteral("921,600")); }},
        {"no descriptor: size and origin read-only, Z off and locked",
         [](DeviceSettingsBed &b) {
             b.gcode();
             // Only the driver's name changes while device.Name stays GRBL, so it is the driver's
             // name that leaves the dialog without a descriptor.
             b.protocol.name = QStringLiteral("Fake");
             b.protocol.answers[QStringLiteral("SupportsZAxis")] = true;
             // Both the driver's Z support and the stored EnableZ speak for an enabled Z axis. The
             // box still has to come up unchecked and locked, because the missing descriptor
             // outweighs them.
             b.device.setBool(QStringLiteral("EnableZ"), true);
         },
         [](DeviceSettingsBed &b) {
             Ui_DeviceSettingsDialog &f = b.ui();
             EXPECT_FALSE(f.sbPageWidth->isEnabled());
             EXPECT_FALSE(f.sbPageHeight->isEnabled());
             EXPECT_FALSE(f.cwOrigin->isEnabled());
             EXPECT_FALSE(f.cbEnableZ->isChecked());
             EXPECT_FALSE(f.cbEnableZ->isEnabled());
             EXPECT_FALSE(f.cbRelativeZOnly->isEnabled());
             EXPECT_FALSE(f.cbNegativeZ->isEnabled());
         }},
        {"descriptor: size, origin and Z editable",
         [](DeviceSettingsBed &b) {
             b.grbl();
             // The origin corner is kept as two mirror flags. Mirrored in X and in Y means right
             // and top, and saving turns the corner back into the same flags.
             b.device.MirrorX = true;
             b.device.MirrorY = true;
             b.device.setBool(QStringLiteral("EnableZ"), true);
         },
         [](DeviceSettingsBed &b) {
             Ui_DeviceSettingsDialog &f = b.ui();
             EXPECT_TRUE(f.sbPageWidth->isEnabled());
             EXPECT_TRUE(f.cwOrigin->isEnabled());
             EXPECT_EQ(f.cwOrigin->title(), QStringLiteral("Origin"));
             int column = -1, row = -1;
             // getCorner() returns the column and the row through its two arguments.
             f.cwOrigin->getCorner(column, row);
             EXPECT_EQ(column, CornerWidget::kRight);
             EXPECT_EQ(row, CornerWidget::kTop);
             EXPECT_TRUE(f.cbEnableZ->isChecked());
             EXPECT_TRUE(f.cbEnableZ->isEnabled());
             EXPECT_EQ(b.dialog->windowTitle(), QStringLiteral("Device settings for Bench"));
         }},
        {"only the older clustering key: checked",
         [](DeviceSettingsBed &b) {
             b.gcode();
             b.protocol.answers[QStringLiteral("SupportsGCodeClustering")] = true;
             // With GCodeClustering absent, loading falls back to the older key. Devices that hold
             // only that key would otherwise lose the setting.
             b.device.setBool(QStringLiteral("SmoothieClustering"), true);
         },
         [](DeviceSettingsBed &b) { EXPECT_TRUE(b.ui().cbEnableGCodeClustering->isChecked()); }},
        {"the newer clustering key wins",
         [](DeviceSettingsBed &b) {
             b.gcode();
             b.protocol.answers[QStringLiteral("SupportsGCodeClustering")] = true;
             b.device.setBool(QStringLiteral("SmoothieClustering"), true);
             // The newer key counts by being present, not by being true: a stored false must beat
             // the older key's true, or a user could not switch clustering off on such a device.
             b.device.setBool(QStringLiteral("GCodeClustering"), false);
         },
         [](DeviceSettingsBed &b) { EXPECT_FALSE(b.ui().cbEnableGCodeClustering->isChecked()); }},
        {"missing values",
         [](DeviceSettingsBed &b) {
             // Beyond the Units written by the bed the device has no stored settings, so the
             // values checked here are the ones used when a key is absent.
             b.grbl();
             b.protocol.answers[QStringLiteral("LacksFastPausing")] = false;
         },
         [](DeviceSettingsBed &b) {
             Ui_DeviceSettingsDialog &f = b.ui();
             EXPECT_TRUE(f.cbEnableBoundsWarning->isChecked());
             EXPECT_TRUE(f.cbFastPause->isChecked());
             EXPECT_TRUE(f.cbUseFinishPosition->isChecked());
             EXPECT_FALSE(f.cbSaveRotaryConfig->isChecked());
             // The form itself starts with this box checked, so loading has to clear it. It stays
             // disabled until the fire button is enabled, which QuestionsAndEnables walks through.
             EXPECT_FALSE(f.cbLaserOnWhenFraming->isChecked());
             EXPECT_FALSE(f.cbLaserOnWhenFraming->isEnabled());
             EXPECT_TRUE(f.cbFetchSettingsOnConnect->isChecked());
             EXPECT_DOUBLE_EQ(f.sbTabPulseWidth->value(), 0.05);
             EXPECT_DOUBLE_EQ(f.sbMaxSpeedX->value(), 500.0);
             EXPECT_DOUBLE_EQ(f.sbMaxSpeedY->value(), 400.0);
             EXPECT_DOUBLE_EQ(f.sbCutSpeedScale->value(), 100.0);
         }},
        {"stored simulation keys and white scan",
         [](DeviceSettingsBed &b) {
             b.grbl();
             b.device.setFloat(QStringLiteral("Sim_MaxSpeedY"), 250.0f);
             // Stored as a factor but shown as a percentage: 0.5 becomes 50 in the field. Saving
             // divides by 100 again, as the cut speed scale case shows with 150 and 1.5.
             b.device.setFloat(QStringLiteral("Sim_GlobalFactor"), 0.5f);
             b.device.setBool(QStringLiteral("SkipWhiteFlag"), true);
             b.device.setFloat(QStringLiteral("SkipWhiteSpeed"), 200.0f);
         },
         [](DeviceSettingsBed &b) {
             Ui_DeviceSettingsDialog &f = b.ui();
             EXPECT_DOUBLE_EQ(f.sbMaxSpeedY->value(), 250.0);
             EXPECT_DOUBLE_EQ(f.sbGlobalSpeedScale->value(), 50.0);
             EXPECT_TRUE(f.cbWhiteSkip->isChecked());
             EXPECT_DOUBLE_EQ(f.sbWhiteSkip->value(), 200.0);
             EXPECT_EQ(f.lblSkipSpeed->text(), QStringLiteral("mm/sec"));
         }},
        {"overwrite option off Ruida: shown, disabled, with the reason",
         [](DeviceSettingsBed &b) {
             b.networkDsp();
             // networkDsp() names both the device and the driver Ruida, so both are renamed, and
             // only after that call.
             b.device.Name = QStringLiteral("TopWisdom");
             b.protocol.name = QStringLiteral("TopWisdom");
             b.protocol.answers[QStringLiteral("SupportsSendToMemory")] = true;
         },
         [](DeviceSettingsBed &b) {
             Ui_DeviceSettingsDialog &f = b.ui();
             // The option is kept in view on purpose: disabled, with a tool tip that gives the
             // reason, instead of vanishing for drivers that cannot look for existing files.
             EXPECT_FALSE(f.cbOverwriteFileByDefault->isHidden());
             EXPECT_FALSE(f.cbOverwriteFileByDefault->isEnabled());
             EXPECT_TRUE(f.cbOverwriteFileByDefault->toolTip().startsWith(
                 QStringLiteral("Kerfora can't check for existing files")));
             EXPECT_FALSE(f.cbAlternateMachineID->isHidden());
             EXPECT_FALSE(f.cbAutoIncrementUploads->isHidden());
         }},
        {"overwrite option on Ruida: enabled",
         [](DeviceSettingsBed &b) {
             b.networkDsp();
             b.protocol.answers[QStringLiteral("SupportsSendToMemory")] = true;
         },
         [](DeviceSettingsBed &b) {
             EXPECT_FALSE(b.ui().cbOverwriteFileByDefault->isHidden());
             EXPECT_TRUE(b.ui().cbOverwriteFileByDefault->isEnabled());
             EXPECT_FALSE(b.ui().cbOstrelPolar->isHidden());
         }},
        {"user-defined G-code: Custom GCode tab, no GCode tab",
         [](DeviceSettingsBed &b) {
             b.gcode();
             // IsCustomGCode comes on top of the streaming answer from gcode(). It swaps the GCode
             // tab for the Custom GCode tab, while the S value maximum stays on offer.
             b.protocol.answers[QStringLiteral("IsCustomGCode")] = true;
         },
         [](DeviceSettingsBed &b) {
             EXPECT_EQ(b.tabTitles(), (QStringList{kDimensions, kBasic, kCustom, kSimulation}));
             EXPECT_FALSE(b.ui().sbSValueMax->isHidden());
         }},
        {"one laser: laser 2 controls disabled",
         [](DeviceSettingsBed &b) { b.networkDsp(); },
         [](DeviceSettingsBed &b) {
             EXPECT_FALSE(b.ui().cbEnableLaser2->isEnabled());
             EXPECT_FALSE(b.ui().cbOnlyOneLaserAtOnce->isEnabled());
             EXPECT_FALSE(b.ui().sbLaser2OffsetX->isEnabled());
         }},
        {"laser 2 controls follow the laser count",
         [](DeviceSettingsBed &b) {
             b.networkDsp();
             // Two lasers make the laser 2 controls available; the same device with one laser has
             // them disabled in the case above.
             b.protocol.laserCount = 2;
             b.device.setBool(QStringLiteral("Laser2OffsetEnabled"), true);
         },
         [](DeviceSettingsBed &b) {
             Ui_DeviceSettingsDialog &f = b.ui();
             EXPECT_TRUE(f.cbEnableLaser2->isEnabled());
             EXPECT_TRUE(f.sbLaser2OffsetX->isEnabled());
             EXPECT_TRUE(f.cbOnlyOneLaserAtOnce->isEnabled());
             // A check box reports a toggle only when its state changes. Checking it first makes
             // sure that the following uncheck is a real change and reaches the dialog, whatever
             // state loading left.
             f.cbEnableLaser2->setChecked(true);
             f.cbEnableLaser2->setChecked(false);
             EXPECT_FALSE(f.cbOnlyOneLaserAtOnce->isEnabled());
             f.cbEnableLaser2->setChecked(true);
             EXPECT_TRUE(f.cbOnlyOneLaserAtOnce->isEnabled());
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new bed for each case, so that driver answers and stored keys from one case cannot
        // leak into the next.
        DeviceSettingsBed bed;
        c.setUp(bed);
        bed.open();
        c.check(bed);
    }
}

TEST(DeviceSettingsDialogLoad, LoadsTheUserDefinedOptionsForTheCustomDriverOnly)
{
    const ProtocolSettingDef def = commentCharsDef();
    DeviceSettingsBed bed;
    bed.gcode();
    bed.protocol.answers[QStringLiteral("IsCustomGCode")] = true;
    // The definitions and the stored value both have to be in place before open(), because the
    // panel builds its fields from the definitions and then shows the device's value for the same
    // key.
    bed.protocol.customSettingDefs = {def};
    bed.device.setString(QStringLiteral("CommentChars"), QStringLiteral(";("));
    bed.open();
    ProtocolSettings::ProtocolSettingsUI *panel = bed.ui().customCustomConfig->settingsUI();
    ASSERT_NE(panel, nullptr);
    // A String option is edited in a line edit. The cast gives null for a missing widget or one of
    // another type, and the assertion after it stops the test before the pointer is used.
    auto *edit = qobject_cast<QLineEdit *>(panel->widgetForKey(QStringLiteral("CommentChars")));
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->text(), QStringLiteral(";("));
}

TEST(DeviceSettingsDialogSave, WritesWhatTheFormHolds)
{
    // Like the loading cases, with an extra step: edit changes the form after open() and before
    // OK. check gets the bed as well as the device, because some values are written to the driver.
    struct Case
    {
        const char *name;
        std::function<void(DeviceSettingsBed &)> setUp;
        std::function<void(Ui_DeviceSettingsDialog &)> edit;
        std::function<void(const DeviceDefinition &, DeviceSettingsBed &)> check;
    };
    const Case cases[] = {
        {"baud text to a number",
         [](DeviceSettingsBed &b) { b.grbl(); },
         [](Ui_DeviceSettingsDialog &f) { f.cbBaudRate->setCurrentText(QStringLiteral("2,000,000")); },
         [](const DeviceDefinition &d, DeviceSettingsBed &) {
             int32_t baud = 0;
             // The getters return whether the key was found and pass the value through the second
             // argument, so presence and value are checked separately.
             EXPECT_TRUE(d.getInt(QStringLiteral("BaudRate"), baud));
             EXPECT_EQ(baud, 2000000);
         }},
        {"cut speed scale as a factor",
         [](DeviceSettingsBed &b) { b.grbl(); },
         [](Ui_DeviceSettingsDialog &f) { f.sbCutSpeedScale->setValue(150.0); },
         [](const DeviceDefinition &d, DeviceSettingsBed &) {
             float factor = 0.0f;
             EXPECT_TRUE(d.getFloat(QStringLiteral("Sim_SpeedFactor"), factor));
             // The field holds a percentage and the key holds a factor: 150 / 100 = 1.5.
             EXPECT_FLOAT_EQ(factor, 1.5f);
             float rapid = 0.0f;
             // Nothing was stored or typed for the rapid speed, so this shows that OK also writes
             // simulation values the user left alone.
             EXPECT_TRUE(d.getFloat(QStringLiteral("Sim_RapidSpeed"), rapid));
             EXPECT_FLOAT_EQ(rapid, 400.0f);
         }},
        {"an untouched finish position writes none of its keys",
         [](DeviceSettingsBed &b) { b.grbl(); },
         [](Ui_DeviceSettingsDialog &) {},
         [](const DeviceDefinition &d, DeviceSettingsBed &) {
             // These keys are written only after a change. An unedited dialog must not turn the
             // default finish position into a choice stored on the device.
             EXPECT_FALSE(has(d, "EnableUserFinish"));
             EXPECT_FALSE(has(d, "UserFinishX"));
             EXPECT_FALSE(has(d, "UserFinishY"));
         }},
        {"a moved finish position writes both coordinates",
         [](DeviceSettingsBed &b) { b.grbl(); },
         [](Ui_DeviceSettingsDialog &f) { f.sbFinishPosY->setValue(20.0); },
         [](const DeviceDefinition &d, DeviceSettingsBed &) {
             EXPECT_FALSE(has(d, "EnableUserFinish"));
             float x = -1.0f, y = -1.0f;
             // Only Y was edited, yet X is written too, as 0, because the two coordinates belong
             // together. The enable key stays absent since its box was not touched.
             EXPECT_TRUE(d.getFloat(QStringLiteral("UserFinishX"), x));
             EXPECT_TRUE(d.getFloat(QStringLiteral("UserFinishY"), y));
             EXPECT_FLOAT_EQ(x, 0.0f);
             EXPECT_FLOAT_EQ(y, 20.0f);
         }},
        {"clustering goes to the newer key only",
         [](DeviceSettingsBed &b) {
             b.gcode();
             b.protocol.answers[QStringLiteral("SupportsGCodeClustering")] = true;
         },
         [](Ui_DeviceSettingsDialog &f) { f.cbEnableGCodeClustering->setChecked(true); },
         [](const DeviceDefinition &d, DeviceSettingsBed &) {
             bool on = false;
             EXPECT_TRUE(d.getBool(QStringLiteral("GCodeClustering"), on));
             EXPECT_TRUE(on);
             // The older key is read as a fallback but not written, so saving does not create a
             // second, competing value.
             EXPECT_FALSE(has(d, "SmoothieClustering"));
         }},
        {"a user-defined G-code device keeps its scripts and transfer mode",
         [](DeviceSettingsBed &b) {
             b.gcode();
             b.protocol.answers[QStringLiteral("IsCustomGCode")] = true;
             // This driver gets the Custom GCode tab in place of the GCode tab. OK must leave the
             // stored scripts and the transfer mode alone, or opening and confirming the dialog
             // would overwrite values the user was never offered.
             b.device.setString(QStringLiteral("StartGCode"), QStringLiteral("G21\nM5"));
             b.device.setString(QStringLiteral("EndGCode"), QStringLiteral("M5\nG0 X0 Y0"));
             b.device.setInt(QStringLiteral("TransferMode"), 1);
         },
         [](Ui_DeviceSettingsDialog &) {},
         [](const DeviceDefinition &d, DeviceSettingsBed &) {
             QString start, end;
             int32_t mode = -1;
             EXPECT_TRUE(d.getString(QStringLiteral("StartGCode"), start));
             EXPECT_TRUE(d.getString(QStringLiteral("EndGCode"), end));
             EXPECT_TRUE(d.getInt(QStringLiteral("TransferMode"), mode));
             EXPECT_EQ(start, QStringLiteral("G21\nM5"));
             EXPECT_EQ(end, QStringLiteral("M5\nG0 X0 Y0"));
             EXPECT_EQ(mode, 1);
         }},
        {"a GRBL device writes its scripts",
         [](DeviceSettingsBed &b) { b.grbl(); },
         [](Ui_DeviceSettingsDialog &f) {
             f.txtPreGcode->setPlainText(QStringLiteral("M8"));
             f.cbTransferMode->setCurrentIndex(1);
         },
         [](const DeviceDefinition &d, DeviceSettingsBed &) {
             QString start;
             int32_t mode = -1;
             EXPECT_TRUE(d.getString(QStringLiteral("StartGCode"), start));
             EXPECT_TRUE(d.getInt(QStringLiteral("TransferMode"), mode));
             EXPECT_EQ(start, QStringLiteral("M8"));
             EXPECT_EQ(mode, 1);
         }},
        {"a device without laser fire gets no framing fire",
         [](DeviceSettingsBed &b) { b.gcode(); },
         [](Ui_DeviceSettingsDialog &) {},
         [](const DeviceDefinition &d, DeviceSettingsBed &) {
             // The framing box starts checked in the bare form. Without laser fire support that
             // default must not reach the device, so the keys have to be absent and not merely
             // false.
             EXPECT_FALSE(has(d, "LaserFrame_Enable"));
             EXPECT_FALSE(has(d, "LaserFire_Enable"));
             EXPECT_FALSE(has(d, "LaserFire_Power"));
         }},
        {"a network device keeps its baud rate",
         [](DeviceSettingsBed &b) {
             b.grbl();
             // Set after grbl(), which leaves the driver with baud rate support and a rate of
             // 115200. Neither may lead to a BaudRate key on a network connection, where the port
             // is written instead.
             b.device.connectionKind = ConnectionKindId::TCP;
         },
         [](Ui_DeviceSettingsDialog &f) { f.sbNetworkPort->setValue(8080); },
         [](const DeviceDefinition &d, DeviceSettingsBed &) {
             EXPECT_FALSE(has(d, "BaudRate"));
             int32_t port = 0;
             EXPECT_TRUE(d.getInt(QStringLiteral("NetworkPort"), port));
             EXPECT_EQ(port, 8080);
         }},
        {"size, origin, units and driver values",
         [](DeviceSettingsBed &b) { b.grbl(); },
         [](Ui_DeviceSettingsDialog &f) {
             f.sbPageWidth->setValue(400.0);
             // Right and top should come back as MirrorX and MirrorY both true, the reverse of
             // what the "descriptor" loading case checks.
             f.cwOrigin->setCorner(CornerWidget::kRight, CornerWidget::kTop);
             f.sbSValueMax->setValue(255);
             f.cbPositionQuery->setChecked(false);
         },
         [](const DeviceDefinition &d, DeviceSettingsBed &b) {
             EXPECT_FLOAT_EQ(d.Width, 400.0f);
             EXPECT_FLOAT_EQ(d.Height, 200.0f);
             EXPECT_TRUE(d.MirrorX);
             EXPECT_TRUE(d.MirrorY);
             EXPECT_FALSE(d.PositionTimerEnable);
             // The S value maximum is checked on the driver, the other values on the device: one
             // OK writes to both.
             EXPECT_FLOAT_EQ(b.protocol.sScale, 255.0f);
             int32_t units = -1;
             EXPECT_TRUE(d.getInt(QStringLiteral("Units"), units));
             EXPECT_EQ(units, 0);
         }},
        {"a device type without a descriptor keeps its size and origin",
         [](DeviceSettingsBed &b) {
             b.gcode();
             b.protocol.name = QStringLiteral("Fake");
         },
         [](Ui_DeviceSettingsDialog &f) {
             // setValue() and setCorner() work from code even on disabled widgets. The form
             // therefore does hold 500 and the new corner here, and it is the saving that has to
             // ignore them for a driver without a descriptor.
             f.sbPageWidth->setValue(500.0);
             f.cwOrigin->setCorner(CornerWidget::kRight, CornerWidget::kTop);
         },
         [](const DeviceDefinition &d, DeviceSettingsBed &) {
             EXPECT_FLOAT_EQ(d.Width, 300.0f);
             EXPECT_FALSE(d.MirrorX);
             EXPECT_FALSE(d.MirrorY);
         }},
        {"user origin only where the device had one",
         [](DeviceSettingsBed &b) {
             b.gcode();
             b.device.isStreaming = true;
             // The driver supports a user origin but the device has none stored. OK must not add
             // one, since the new keys would give the device an origin nobody set.
             b.protocol.answers[QStringLiteral("SupportsUserOrigin")] = true;
         },
         [](Ui_DeviceSettingsDialog &) {},
         [](const DeviceDefinition &d, DeviceSettingsBed &) {
             EXPECT_FALSE(has(d, "UserOriginX"));
             EXPECT_FALSE(has(d, "UserOriginY"));
         }},
        {"a DSP device stores its address and RF tubes",
         [](DeviceSettingsBed &b) { b.networkDsp(); },
         [](Ui_DeviceSettingsDialog &f) {
             // A host name instead of a number. It has to be valid, because OK refuses a bad
             // address on a network device whose controller runs jobs itself and would then write
             // nothing.
             f.tbIPAddress->setText(QStringLiteral("laser.local"));
             f.cbLaser1IsRF->setChecked(true);
         },
         [](const DeviceDefinition &d, DeviceSettingsBed &) {
             EXPECT_EQ(d.Info, QStringLiteral("laser.local"));
             bool rf = false;
             EXPECT_TRUE(d.getBool(QStringLiteral("Laser1IsRFTube"), rf));
             EXPECT_TRUE(rf);
             EXPECT_FALSE(has(d, "StartGCode"));
             EXPECT_FALSE(has(d, "Laser2Enabled"));
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        DeviceSettingsBed bed;
        c.setUp(bed);
        DeviceSettingsDialog &dialog = bed.open();
        c.edit(bed.ui());
        dialog.accept();
        // Separates a refused OK from wrongly written values: without this line a dialog that
        // stayed open would show up only as missing keys.
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        c.check(bed.device, bed);
    }
}

TEST(DeviceSettingsDialogSave, OkAppliesTheZFocusOffsetToTheDriver)
{
    DeviceSettingsBed bed;
    bed.grbl();
    bed.protocol.answers[QStringLiteral("SupportsZFocusOffset")] = true;
    // The driver's default (1.5) and its current offset (7.0) differ, so the checks can tell which
    // of the two is used. With no offset stored on the device, the field shows the default.
    bed.protocol.defaultZFocusOffset = 1.5f;
    bed.protocol.zFocusOffset = 7.0f;
    DeviceSettingsDialog &dialog = bed.open();
    EXPECT_DOUBLE_EQ(bed.ui().sbZFocusOffset->value(), 1.5);
    bed.ui().sbZFocusOffset->setValue(-2.0);
    dialog.accept();
    float stored = 0.0f;
    EXPECT_TRUE(bed.device.getFloat(QStringLiteral("ZFocusOffset"), stored));
    EXPECT_FLOAT_EQ(stored, -2.0f);
    // The entered -2 goes to the device, while the driver moves from 7.0 to its default of 1.5 and
    // has its reload flag set.
    EXPECT_FLOAT_EQ(bed.protocol.zFocusOffset, 1.5f);
    EXPECT_TRUE(bed.protocol.zFocusOffsetReload);
}

TEST(DeviceSettingsDialogUnits, SwitchTheProgramAndComeBackUnlessAccepted)
{
    // The three ways out of the dialog. Only OK keeps the new units; the other two must restore
    // the program-wide kind as well as leave the device untouched.
    enum Ending { Ok, Cancel, Escape };
    struct Case
    {
        const char *name;
        Ending ending;
        int unitsAfter;
        int storedUnits;
        bool asked; // Escape asks: OK would have written the new units
    };
    const Case cases[] = {
        {"OK keeps them, with the device's Units", Ok, 3, 3, false},
        {"Cancel restores them", Cancel, 0, 0, false},
        {"Escape restores them", Escape, 0, 0, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        DeviceSettingsBed bed;
        bed.grbl();
        // Yes to the discard question, which only the Escape case asks. OK and Cancel must leave
        // the answer unused, and the box count at the end confirms it.
        bed.boxes.yesNoAnswers = {true};
        DeviceSettingsDialog &dialog = bed.open();
        Ui_DeviceSettingsDialog &f = bed.ui();
        EXPECT_DOUBLE_EQ(f.sbPageWidth->value(), 300.0);
        f.rbInMin->click();
        ASSERT_TRUE(f.rbInMin->isChecked());
        // The switch takes effect for the whole program at once, before OK. That is why Cancel and
        // Escape have to undo it and cannot simply close.
        EXPECT_EQ(appGlobals.deviceUnits.kind, 3);
        // The page width is converted and not just relabelled: 300 mm / 25.4 = 11.81102, which the
        // field rounds to 11.811.
        EXPECT_NEAR(f.sbPageWidth->value(), 11.811, 1e-9);
        EXPECT_EQ(f.sbPageWidth->suffix(), QStringLiteral(" in"));
        EXPECT_EQ(f.lblSkipSpeed->text(), QStringLiteral("in/min"));
        switch (c.ending) {
        case Ok: dialog.accept(); break;
        case Cancel: QTest::mouseClick(f.buttonBox->button(QDialogButtonBox::Cancel), Qt::LeftButton); break;
        case Escape: QTest::keyClick(&dialog, Qt::Key_Escape); break;
        }
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(appGlobals.deviceUnits.kind, c.unitsAfter);
        int32_t stored = -1;
        // The result is not checked because the bed's constructor writes Units for every device,
        // so the key is present in all three cases.
        bed.device.getInt(QStringLiteral("Units"), stored);
        EXPECT_EQ(stored, c.storedUnits);
        // 11.811 in * 25.4 = 299.9994 mm, so the width does not come back as exactly 300. The
        // allowed difference is half of the field's last digit, 0.0254 / 2 = 0.0127 mm.
        if (c.ending == Ok) {
            // Shown as 11.811 in, stored back within the field's precision.
            EXPECT_NEAR(bed.device.Width, 300.0f, 0.0254f / 2);
        }
        EXPECT_EQ(bed.boxes.shown.size(), c.asked ? 1 : 0);
    }
}

TEST(DeviceSettingsDialogUnits, WhiteScanSpeedIsStoredInMillimetresPerSecond)
{
    DeviceSettingsBed bed;
    bed.grbl();
    bed.device.setFloat(QStringLiteral("SkipWhiteSpeed"), 100.0f);
    DeviceSettingsDialog &dialog = bed.open();
    bed.ui().rbMmMin->click();
    // 100 mm/s * 60 = 6000 mm/min. The units of the display must not reach the stored value, or
    // every save in mm/min would multiply the speed by 60.
    EXPECT_DOUBLE_EQ(bed.ui().sbWhiteSkip->value(), 6000.0);
    dialog.accept();
    float stored = 0.0f;
    EXPECT_TRUE(bed.device.getFloat(QStringLiteral("SkipWhiteSpeed"), stored));
    EXPECT_FLOAT_EQ(stored, 100.0f);
    // One field feeds two keys, the scan setting and its simulation counterpart. The variable
    // already holds 100 from the first read, so it is the presence check that proves the second
    // key was written.
    EXPECT_TRUE(bed.device.getFloat(QStringLiteral("Sim_FastWhiteScanSpeed"), stored));
    EXPECT_FLOAT_EQ(stored, 100.0f);
}

TEST(DeviceSettingsDialogEndings, StrayEscapeAsksBeforeDroppingEdits)
{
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
        {"edited, No: stays open", true, {false}, true, false},
        {"edited, Yes: closes without writing", true, {true}, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        DeviceSettingsBed bed;
        bed.grbl();
        bed.boxes.yesNoAnswers = c.answers;
        DeviceSettingsDialog &dialog = bed.open();
        // A copy taken after open(), so the comparison at the end covers what the edit and the
        // closing do, not what opening may have done.
        const QJsonObject before = bed.device.Settings;
        if (c.edit)
            bed.ui().cbEnableZ->setChecked(true);
        QTest::keyClick(&dialog, Qt::Key_Escape);
        EXPECT_EQ(!bed.boxes.shown.isEmpty(), c.asked);
        if (c.asked) {
            EXPECT_EQ(bed.boxes.shown.first().title, QStringLiteral("Discard changes?"));
            EXPECT_EQ(bed.boxes.shown.first().text,
                      QStringLiteral("Discard the changes made to the device settings?"));
            // No is the default, so a second stray key press such as Enter keeps the edits.
            EXPECT_EQ(bed.boxes.shown.first().defaultButton, QStringLiteral("No"));
        }
        EXPECT_EQ(dialog.isVisible(), !c.closed);
        // Holds for all three endings: even a discarded edit must leave no trace in the stored
        // settings.
        EXPECT_EQ(bed.device.Settings, before);
    }
}

TEST(DeviceSettingsDialogEndings, CancelAndTitleBarClose)
{
    {
        SCOPED_TRACE("Cancel drops edits without asking");
        DeviceSettingsBed bed;
        bed.grbl();
        DeviceSettingsDialog &dialog = bed.open();
        // EnableZ is not stored at the start, so its absence at the end shows that the edit was
        // dropped.
        bed.ui().cbEnableZ->setChecked(true);
        QTest::mouseClick(bed.ui().buttonBox->button(QDialogButtonBox::Cancel), Qt::LeftButton);
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_TRUE(bed.boxes.shown.isEmpty());
        EXPECT_FALSE(bed.device.Settings.contains(QLatin1String("EnableZ")));
    }
    {
        SCOPED_TRACE("the title-bar close asks like Escape");
        DeviceSettingsBed bed;
        bed.grbl();
        bed.boxes.yesNoAnswers = {false};
        DeviceSettingsDialog &dialog = bed.open();
        bed.ui().sbMaxSpeedX->setValue(800.0);
        // close() returns false when the dialog ignores the close event, which is how the answer
        // No keeps it open.
        EXPECT_FALSE(dialog.close());
        EXPECT_TRUE(dialog.isVisible());
        ASSERT_EQ(bed.boxes.shown.size(), 1);
        // Staying open must also keep the edit pending, so that a later Escape asks again instead
        // of dropping it silently.
        EXPECT_TRUE(dialog.hasChanges());
    }
}

TEST(DeviceSettingsDialogSlots, QuestionsAndEnables)
{
    DeviceSettingsBed bed;
    bed.grbl();
    bed.protocol.answers[QStringLiteral("SupportsGCodeClustering")] = true;
    bed.open();
    Ui_DeviceSettingsDialog &f = bed.ui();
    bed.ui().twTabs->setCurrentWidget(f.tpBasicSettings);

    // M7, answered No: back to M8.
    bed.boxes.yesNoAnswers = {false};
    f.cbAirAssistM7->click();
    ASSERT_EQ(bed.boxes.shown.size(), 1);
    EXPECT_EQ(bed.boxes.shown[0].title, QStringLiteral("Are you sure?"));
    EXPECT_EQ(bed.boxes.shown[0].defaultButton, QStringLiteral("No"));
    EXPECT_TRUE(f.cbAirAssistM8->isChecked());
    // Answered Yes: M7 stays.
    bed.boxes.yesNoAnswers = {true};
    f.cbAirAssistM7->click();
    EXPECT_TRUE(f.cbAirAssistM7->isChecked());

    // Clustering on: the firmware note, without icon; off: nothing.
    bed.boxes.shown.clear();
    f.cbEnableGCodeClustering->click();
    ASSERT_EQ(bed.boxes.shown.size(), 1);
    EXPECT_EQ(bed.boxes.shown[0].icon, QStringLiteral("plain"));
    EXPECT_EQ(bed.boxes.shown[0].title, QStringLiteral("Requires supported firmware"));
    // The count stays at 1 because switching clustering off shows no note; the box recorded is
    // still the one from switching it on.
    f.cbEnableGCodeClustering->click();
    EXPECT_EQ(bed.boxes.shown.size(), 1);

    // The fire button enables the framing options.
    EXPECT_FALSE(f.sbFirePower->isEnabled());
    f.cbEnableLaserFire->click();
    EXPECT_TRUE(f.sbFirePower->isEnabled());
    EXPECT_TRUE(f.cbLaserOnWhenFraming->isEnabled());

    bed.ui().twTabs->setCurrentWidget(f.tpDimensions);
    EXPECT_FALSE(f.sbProcessOffsetX->isEnabled());
    // click() is used because it acts like a user and does nothing on a disabled button, so the
    // step also needs the check box itself to be enabled.
    f.cbEnableProcessOffset->click();
    EXPECT_TRUE(f.sbProcessOffsetX->isEnabled());
    EXPECT_TRUE(f.sbProcessOffsetY->isEnabled());
}

TEST(DeviceSettingsDialogSlots, ReadFromControllerFillsTheSimulationFields)
{
    DeviceSettingsBed bed;
    bed.grbl();
    bed.open();
    Ui_DeviceSettingsDialog &f = bed.ui();
    EXPECT_FALSE(f.pbReadSimParams->isHidden());
    // The driver has not been told to succeed yet, so this read is refused and the loaded 500 has
    // to stay.
    f.pbReadSimParams->click();
    EXPECT_DOUBLE_EQ(f.sbMaxSpeedX->value(), 500.0) << "a refused read changes nothing";

    bed.protocol.readSimParamsResult = true;
    // The full set of defaults comes first and the two test values after it; the other way round
    // the defaults would overwrite them.
    bed.protocol.readSimParamsValues.setGantryDefaults();
    bed.protocol.readSimParamsValues.maxSpeedX = 1200.0f;
    bed.protocol.readSimParamsValues.globalFactor = 0.8f;
    f.pbReadSimParams->click();
    EXPECT_DOUBLE_EQ(f.sbMaxSpeedX->value(), 1200.0);
    // 0.8 stored as a float is slightly more than 0.8, but the field rounds to its own decimals,
    // so the percentage can be compared with exactly 80.
    EXPECT_DOUBLE_EQ(f.sbGlobalSpeedScale->value(), 80.0);
}

TEST(DeviceSettingsDialogSlots, AddressStatusFollowsTheText)
{
    DeviceSettingsBed bed;
    // The space makes this neither an IP address nor a host name, so the status has to show as
    // soon as the dialog opens, before the user types anything.
    bed.networkDsp(QStringLiteral("bad address"));
    bed.open();
    Ui_DeviceSettingsDialog &f = bed.ui();
    EXPECT_FALSE(f.addressStatWidget->isHidden());
    f.tbIPAddress->setTextValidated(QStringLiteral("10.0.0.2"));
    EXPECT_TRUE(f.addressStatWidget->isHidden());
}

TEST(DeviceSettingsDialogSlots, ChecklistEditorChangesTheDeviceAtOnce)
{
    struct Case
    {
        const char *name;
        bool acceptEditor;
        const char *after;
    };
    // The dialog itself is cancelled in both cases, so the checklist can change only through the
    // editor's own OK. Unlike the other fields it does not wait for the dialog's OK.
    const Case cases[] = {
        {"OK in the editor: replaced, even when the dialog is cancelled", true, "Goggles on\nFan on"},
        {"Cancel in the editor: kept", false, "Goggles on"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        DeviceSettingsBed bed;
        bed.grbl();
        bed.device.Checklist = QStringLiteral("Goggles on");
        DeviceSettingsDialog &dialog = bed.open();
        const bool accept = c.acceptEditor;
        // The handler has to be in place before the click that opens the editor. It is held in a
        // variable so that it lives until the editor has been answered.
        auto watch = testsupport::onModal([accept](QWidget *modal) {
            auto *editor = qobject_cast<ChecklistEditDialog *>(modal);
            // A failed assertion leaves only this lambda, not the test; it keeps the null pointer
            // from being used if some other modal window appears.
            ASSERT_NE(editor, nullptr);
            EXPECT_EQ(editor->ui()->teChecklist->toPlainText(), QStringLiteral("Goggles on"));
            editor->ui()->teChecklist->setPlainText(QStringLiteral("Goggles on\nFan on"));
            editor->ui()->buttonBox->button(accept ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel)->click();
        });
        bed.ui().pbChecklist->click();
        // Cancelling here shows that the dialog neither undoes an accepted checklist nor writes
        // one the editor dropped.
        QTest::mouseClick(bed.ui().buttonBox->button(QDialogButtonBox::Cancel), Qt::LeftButton);
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(bed.device.Checklist, QString::fromLatin1(c.after));
    }
}

TEST(DeviceSettingsDialogSlots, F1OpensTheHelpPageAndKeepsTheDialog)
{
    DeviceSettingsBed bed;
    bed.grbl();
    // Created before the key press so that it is there to record the page F1 opens.
    testsupport::UrlCatcher catcher;
    DeviceSettingsDialog &dialog = bed.open();
    QTest::keyClick(&dialog, Qt::Key_F1);
    // Exactly one page: a key press handled twice, by the dialog and by one of its widgets, would
    // be counted as two.
    EXPECT_EQ(catcher.opened.size(), 1);
    EXPECT_TRUE(dialog.isVisible());
}

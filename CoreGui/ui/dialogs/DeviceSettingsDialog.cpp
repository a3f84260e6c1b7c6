/*
 * Fills a tabbed settings form from a device record and its driver, and on OK writes the fields
 * back. loadForm decides from the driver's abilities and its descriptor which controls show, and
 * notes the ones it filled; writeForm consults that note, so that options the driver does not
 * offer stay as stored. writeForm also runs on copies of the record, and hasChanges compares two
 * such copies to know whether to ask before discarding. The display units are shared with the rest
 * of the program, so UpdateUnits rescales the fields at once, and an ending other than OK puts the
 * former units back.
 */
#include "ui/dialogs/DeviceSettingsDialog.h"

#include "core/AppGlobals.h"
#include "core/Core_Docs.h"
#include "core/DigitsToInt.h"
#include "core/MessageBoxes.h"
#include "laser/Protocol.h"
#include "laser/ProtocolDescriptor.h"
#include "laser/connections/HostAddressValidation.h"
#include "laser/gcode/Protocol_GCode_Base.h"
#include "planning/MotionSimSettings.h"
#include "ui/dialogs/ChecklistEditDialog.h"
#include "ui/dialogs/CustomGCodeConfig.h"
#include "ui/dialogs/Ui_DeviceSettingsDialog.h"
#include "ui/prefs/AppPrefs.h"
#include "ui/widgets/CornerWidget.h"
#include "ui/widgets/StatusWidget.h"
#include "ui/wizards/BridgeDiscoveryWizard.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>

#include <cmath>

namespace {

const QString kHelpKey = QStringLiteral("DeviceSettings");
constexpr int kBasicSettingsTab = 1;
// The connection kind for which loadForm offers the bridge scan button, and then only for a
// non-streaming network device when discovery is available.
constexpr int kBridgeRelayKind = 4;
constexpr int kDefaultBaud = 115200;
// The port and the timeout shown for a network device whose record holds none.
constexpr int kDefaultNetworkPort = 23;
constexpr int kDefaultNetworkTimeoutMs = 5000;
constexpr float kDefaultTabPulseWidth = 0.05f;
// The scale fields show the simulation's factors as percentages.
constexpr double kPercent = 100.0;

// Working size and finish position ranges, in millimetres.
constexpr float kSizeMin = 10.0f, kSizeMax = 15000.0f, kSizeStep = 10.0f;
constexpr int kSizePower = 1;
constexpr float kZFocusMin = -50.0f, kZFocusMax = 50.0f, kZFocusStep = 0.1f;
constexpr int kZFocusPower = 2;
constexpr float kFinishStep = 1.0f;
constexpr int kFinishPower = 1;
constexpr float kSkipSpeedMax = 1500.0f, kSkipSpeedStep = 25.0f;
constexpr int kSkipSpeedPower = 1;

// A reference to the program-wide units, not a copy: setKind through it changes the factors that
// every later units() call in this dialog sees. A factor kept in a local float from before such a
// call no longer fits the fields.
DisplayUnits &units()
{
    return appGlobals.deviceUnits;
}

// The four getters below read one key of the record. The result starts as the caller's fallback
// and is handed to the record's getter to overwrite, so the getter's own return value is not
// needed. loadForm and writeForm have to pass the same fallback where they read the same key, as
// they do for the finish position.
bool getBool(const DeviceDefinition *d, const char *key, bool missing)
{
    bool v = missing;
    d->getBool(QLatin1String(key), v);
    return v;
}

int getInt(const DeviceDefinition *d, const char *key, int missing)
{
    int32_t v = missing;
    d->getInt(QLatin1String(key), v);
    return v;
}

float getFloat(const DeviceDefinition *d, const char *key, float missing)
{
    float v = missing;
    d->getFloat(QLatin1String(key), v);
    return v;
}

// Takes no fallback: the result starts as an empty string, which leaves the G-code editors blank
// when the device has no such text.
QString getString(const DeviceDefinition *d, const char *key)
{
    QString v;
    d->getString(QLatin1String(key), v);
    return v;
}

void showBoth(bool visible, std::initializer_list<QWidget *> widgets)
{
    for (QWidget *w : widgets)
        w->setVisible(visible);
}

// Whether a shown value stands for a stored one, within what the field can show.
bool sameShown(const QDoubleSpinBox *box, float stored, float factor)
{
    // Half of the last shown digit is the most that rounding can move a value. With one decimal
    // the limit is 0.05: a stored 12.34 at factor 1 shows as 12.3, differs by 0.04 and counts as
    // the same, while 12.4 differs by 0.06 and counts as edited.
    const double halfStep = 0.5 * std::pow(10.0, -box->decimals());
    return std::fabs(box->value() - double(stored) * factor) <= halfStep;
}

// Compares row by row and exactly, so the same rows in another order count as a difference. The
// sizes are compared first, which keeps the index valid for both lists in the loop.
bool sameIntervals(const QList<ReverseInterval> &a, const QList<ReverseInterval> &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (a[i].Speed != b[i].Speed || a[i].LineShift != b[i].LineShift
            || a[i].StartAdjust != b[i].StartAdjust)
            return false;
    return true;
}

} // namespace

// Only builds the widgets and sets what does not depend on a device; the values come with the
// first show, once a device and a driver are set.
DeviceSettingsDialog::DeviceSettingsDialog(QWidget *parent)
    : QDialog(parent), form(new Ui_DeviceSettingsDialog)
{
    form->setupUi(this);
    connect(form->cbEnableLaser2, &QCheckBox::stateChanged, this,
            [this](int state) { on_cbEnableLaser2_checkStateChanged(Qt::CheckState(state)); });
    form->tbIPAddress->setValidator(isValidHostAddress);
    form->addressStatWidget->setStatus(tr("Invalid IP Address/Hostname"), StatusWidget::Warning);
    const int kind = appGlobals.prefs ? appGlobals.prefs->deviceUnits() : units().kind;
    // The position in this array is the unit kind, so the order must stay the same here, in
    // checkedUnits and in UpdateUnits: kind 0 checks rbMmSec, kind 2 checks rbInSec. A preference
    // outside the range checks nothing instead of reading past the array.
    QRadioButton *buttons[] = {form->rbMmSec, form->rbMmMin, form->rbInSec,
                               form->rbInMin, form->rbMixedUnitsSec, form->rbMixedUnitsMin};
    if (kind >= 0 && kind < DisplayUnits::kKindCount)
        buttons[kind]->setChecked(true);
    // Stays hidden until loadForm finds a device that connects through a bridge.
    form->pbBridgeScan->setVisible(false);
}

// Deleting the form frees only the struct of pointers; the widgets themselves go with their
// parents. The pages must therefore be back in the tab widget before the struct that leads to it
// is deleted.
DeviceSettingsDialog::~DeviceSettingsDialog()
{
    // Pages taken out while loading go back so that they are freed with the form's tree.
    for (QWidget *page : std::as_const(removedPages))
        form->twTabs->addTab(page, QString());
    removedPages.clear();
    delete form;
}

// Null without a driver or when the driver's name has no descriptor. The callers take null as
// locked: size, origin and Z choice are then disabled, and writeForm leaves size and origin alone.
const ProtocolDescriptor *DeviceSettingsDialog::descriptor() const
{
    return protocol ? findProtocolDescriptor(protocol->GetName()) : nullptr;
}

// Records which controls were given a value from the device. writeForm asks for this through
// wasLoaded, so a control that loadForm fills but does not list here is shown and yet, where that
// test guards it, never saved.
void DeviceSettingsDialog::markLoaded(std::initializer_list<const QWidget *> widgets)
{
    for (const QWidget *w : widgets)
        loaded.insert(w);
}

// Takes a page out of the tabs without deleting it, as removeTab leaves the widget alive, and
// keeps it for the destructor. A page that is already out has index -1, so a second load can ask
// for the same removal without harm.
void DeviceSettingsDialog::removePage(QWidget *page)
{
    const int index = form->twTabs->indexOf(page);
    if (index < 0)
        return;
    form->twTabs->removeTab(index);
    removedPages.insert(page);
}

// Gives the kind whose radio button is checked, by its place in the array. With none checked it
// falls back to the units in use, so the caller has a kind to store in either case.
int DeviceSettingsDialog::checkedUnits() const
{
    const QRadioButton *buttons[] = {form->rbMmSec, form->rbMmMin, form->rbInSec,
                                     form->rbInMin, form->rbMixedUnitsSec, form->rbMixedUnitsMin};
    for (int k = 0; k < DisplayUnits::kKindCount; ++k)
        if (buttons[k]->isChecked())
            return k;
    return units().kind;
}

// Loads when the dialog is shown, not when it is built, because the device and the driver are set
// in between. Without both of them the form stays unfilled, and the write on OK tests the same two
// pointers.
void DeviceSettingsDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (device && protocol)
        loadForm();
}

// Switches the shared units and converts what the fields show, so that a length on screen still
// means the same distance. Also used by loadForm with the current kind: the scale is then 1, and
// the call only sets ranges, suffixes and the checked button.
void DeviceSettingsDialog::UpdateUnits(UNITS newUnit)
{
    Ui_DeviceSettingsDialog &f = *form;
    // The old factors and all values must be read before setKind and the range setup. Afterwards
    // the old factor is gone, and a spin box pulls a value that lies outside its new range to the
    // limit: 300 mm would not survive a range given in inches if the inch range ended below 300.
    const float oldLength = units().lengthFactor;
    const float oldSpeed = units().speedFactor;
    const double width = f.sbPageWidth->value(), height = f.sbPageHeight->value();
    const double zFocus = f.sbZFocusOffset->value();
    const double finishX = f.sbFinishPosX->value(), finishY = f.sbFinishPosY->value();
    const double skipSpeed = f.sbWhiteSkip->value();

    units().setKind(newUnit);
    const DisplayUnits &u = units();
    // The finish position may reach as far as the device's stored size. Without a device the
    // largest size the form accepts serves as the limit.
    const float deviceWidth = device ? device->Width : kSizeMax;
    const float deviceHeight = device ? device->Height : kSizeMax;
    u.setupLengthSpinBox(f.sbPageWidth, kSizeMin, kSizeMax, kSizeStep, kSizePower);
    u.setupLengthSpinBox(f.sbPageHeight, kSizeMin, kSizeMax, kSizeStep, kSizePower);
    u.setupLengthSpinBox(f.sbZFocusOffset, kZFocusMin, kZFocusMax, kZFocusStep, kZFocusPower);
    u.setupLengthSpinBox(f.sbFinishPosX, 0.0f, deviceWidth, kFinishStep, kFinishPower);
    u.setupLengthSpinBox(f.sbFinishPosY, 0.0f, deviceHeight, kFinishStep, kFinishPower);
    u.setupSpeedSpinBox(f.sbWhiteSkip, 0.0f, kSkipSpeedMax, kSkipSpeedStep, kSkipSpeedPower);
    const QString lengthSuffix = QLatin1Char(' ') + u.lengthAbbrev;
    for (QDoubleSpinBox *box : {f.sbPageWidth, f.sbPageHeight, f.sbFinishPosX, f.sbFinishPosY})
        box->setSuffix(lengthSuffix);
    f.lblSkipSpeed->setText(u.speedAbbrev);

    // A field shows millimetres times the length factor, so new factor over old converts directly
    // from one display to the other. From millimetres (1) to inches (1/25.4) a width of 300
    // becomes about 11.8; back again the ratio is 25.4.
    const double lengthScale = double(u.lengthFactor) / oldLength;
    f.sbPageWidth->setValue(width * lengthScale);
    f.sbPageHeight->setValue(height * lengthScale);
    f.sbZFocusOffset->setValue(zFocus * lengthScale);
    f.sbFinishPosX->setValue(finishX * lengthScale);
    f.sbFinishPosY->setValue(finishY * lengthScale);
    // The white-scan speed follows as well, so that OK divides it by the factor it is shown in.
    f.sbWhiteSkip->setValue(skipSpeed * double(u.speedFactor) / oldSpeed);

    QRadioButton *buttons[] = {f.rbMmSec, f.rbMmMin, f.rbInSec,
                               f.rbInMin, f.rbMixedUnitsSec, f.rbMixedUnitsMin};
    // setChecked does not emit clicked, so the radio button slots, which call this method, are not
    // entered again from here. The range test keeps an unknown kind from indexing outside the
    // array.
    if (newUnit >= 0 && newUnit < DisplayUnits::kKindCount && !buttons[newUnit]->isChecked())
        buttons[newUnit]->setChecked(true);
    // The offset rows are shown in the new units too, as the fields above are.
    refreshScanTree();
}

// Fills the whole form from the device and the driver. The order matters: units and ranges come
// before values, since a spin box clamps what does not fit its range, and the snapshots for
// hasChanges come last, when every field holds what the operator will first see. Each section
// shows or hides controls by what the driver supports and marks those it filled.
void DeviceSettingsDialog::loadForm()
{
    Ui_DeviceSettingsDialog &f = *form;
    DeviceDefinition *d = device;
    Protocol *p = protocol;
    updating = true;
    loaded.clear();

    // 1. Units first, so that every unit field has its range before a value goes in.
    unitsAtShow = units().kind;
    // Sets the ranges of the unit fields for the units in use. The two factors are read only after
    // this call, and the fields below multiply stored values by them; writeForm divides by the
    // same factors.
    UpdateUnits(UNITS(unitsAtShow));
    const float lf = units().lengthFactor;
    const float sf = units().speedFactor;

    // 2. Title and device type.
    setWindowTitle(tr("Device settings for %1").arg(d->DisplayName));
    const ProtocolDescriptor *desc = descriptor();
    const bool streaming = p->IsStreaming();
    const bool network = d->isNetworkConnection();
    const QString name = p->GetName();

    // 3. Dimensions.
    f.sbPageWidth->setValue(d->Width * lf);
    f.sbPageHeight->setValue(d->Height * lf);
    // Without a descriptor nothing says that the size may be chosen, so it is shown but locked.
    // writeForm tests the same condition before it writes the size.
    const bool sizeEditable = desc && !desc->sizeFixed;
    f.sbPageWidth->setEnabled(sizeEditable);
    f.sbPageHeight->setEnabled(sizeEditable);
    f.cwOrigin->setTitle(tr("Origin"));
    f.cwOrigin->setCorner(d->MirrorX ? CornerWidget::kRight : CornerWidget::kLeft,
                          d->MirrorY ? CornerWidget::kTop : CornerWidget::kBottom);
    // Locked only when the origin is fixed and the driver does not let it be chosen. writeForm
    // uses the same rule turned round: not fixed, or choosable. A fixed but choosable origin is
    // thus both enabled and saved.
    f.cwOrigin->setEnabled(desc && !(desc->fixedOrigin && !desc->originChoosable));
    f.cbEnableProcessOffset->setChecked(d->EnableProcessOffset);
    f.sbProcessOffsetX->setValue(d->ProcessOffsetX);
    f.sbProcessOffsetY->setValue(d->ProcessOffsetY);
    // Called by hand because setChecked does not emit clicked; otherwise the two offset fields
    // would keep the enabled state they had before.
    on_cbEnableProcessOffset_clicked(d->EnableProcessOffset);
    markLoaded({f.sbPageWidth, f.sbPageHeight, f.cwOrigin, f.cbEnableProcessOffset});
    const bool zFocus = p->SupportsZFocusOffset();
    showBoth(zFocus, {f.lblZFocus, f.sbZFocusOffset});
    if (zFocus) {
        f.sbZFocusOffset->setValue(getFloat(d, "ZFocusOffset", p->DefaultZFocusOffset()) * lf);
        markLoaded({f.sbZFocusOffset});
    }
    f.sbTabPulseWidth->setValue(getFloat(d, "TabPulseWidth", kDefaultTabPulseWidth));
    f.grpZControl->setVisible(p->SupportsZAxis());
    f.cbEnableZ->setChecked(getBool(d, "EnableZ", false));
    f.cbNegativeZ->setVisible(p->SupportsNegativeZ());
    f.cbNegativeZ->setChecked(getBool(d, "NegativeZ", false));
    // A device without this key follows the driver: the box starts checked exactly when the driver
    // supports relative-only Z moves.
    f.cbRelativeZOnly->setChecked(getBool(d, "RelativeZOnly", p->SupportsRelativeZOnly()));
    f.cbOstrelPolar->setVisible(name == QLatin1String("Ruida"));
    f.cbOstrelPolar->setChecked(getBool(d, "OstrelPolar", false));
    f.cbOptimizeZMoves->setChecked(getBool(d, "OptimizeZ", false));
    // Where the driver leaves no choice about Z, the stored flag just loaded is overruled: off
    // without a descriptor, else the descriptor's default. The box is still marked as loaded, so
    // OK stores the overruling value. This does not count as an edit, because the comparison copy
    // is written from the same box.
    const bool zLocked = !desc || !desc->zChoosable;
    if (!desc)
        f.cbEnableZ->setChecked(false);
    else if (!desc->zChoosable)
        f.cbEnableZ->setChecked(desc->defaultEnableZ);
    for (QWidget *w : {f.cbEnableZ, f.cbRelativeZOnly, f.cbNegativeZ})
        w->setEnabled(!zLocked);
    f.cbEnableU->setVisible(p->SupportsUAxis());
    f.cbEnableU->setChecked(getBool(d, "EnableU", false));
    markLoaded({f.sbTabPulseWidth, f.cbEnableZ, f.cbNegativeZ, f.cbRelativeZOnly,
                f.cbOstrelPolar, f.cbOptimizeZMoves, f.cbEnableU});

    // 4. Basic Settings.
    const bool continuous = p->SupportsContinuousFrame();
    f.cbContinuousFrame->setVisible(continuous);
    f.cbContinuousFrame->setEnabled(continuous);
    f.cbContinuousFrame->setChecked(getBool(d, "ContinuousFrame", false));
    markLoaded({f.cbContinuousFrame});
    f.cbOverwriteFileByDefault->setVisible(false);
    if (p->SupportsSendToMemory()) {
        f.cbOverwriteFileByDefault->setVisible(true);
        f.cbOverwriteFileByDefault->setChecked(getBool(d, "overwriteFileByDefault", false));
        // The choice is left open only for devices whose name contains "ruida" in any letter case.
        // For others the box shows the stored value but is disabled, and its tooltip tells why.
        if (!d->Name.toLower().contains(QLatin1String("ruida"))) {
            f.cbOverwriteFileByDefault->setEnabled(false);
            f.cbOverwriteFileByDefault->setToolTip(
                tr("Kerfora can't check for existing files in your machine's memory.\nAs a result "
                   "Kerfora can't tell if it's overwriting a file."));
        }
        markLoaded({f.cbOverwriteFileByDefault});
    }
    const bool dtr = p->SupportsDTR();
    f.cbEnableDTR->setVisible(dtr);
    if (dtr) {
        f.cbEnableDTR->setChecked(getBool(d, "EnableDTR", false));
        markLoaded({f.cbEnableDTR});
    }
    f.cbEnableNewGrblJog->setVisible(false);
    // Cleared first, so that values from an earlier load cannot reach another device. The
    // streaming branch then passes these zeros as the fallback for the stored origin.
    userOriginX = 0.0f;
    userOriginY = 0.0f;

    // 5. The controller's page.
    if (streaming) {
        f.swControllerStack->setCurrentWidget(f.pgGCode);
        f.cbNegativeWorkspace->setVisible(true);
        f.cbNegativeWorkspace->setChecked(getBool(d, "NegativeWorkspace", false));
        f.cbSwapXYOutput->setVisible(true);
        f.cbSwapXYOutput->setChecked(getBool(d, "SwapXYOutput", false));
        f.cbPositionQuery->setVisible(true);
        f.cbPositionQuery->setChecked(d->PositionTimerEnable);
        markLoaded({f.cbNegativeWorkspace, f.cbSwapXYOutput, f.cbPositionQuery});
        userOriginX = getFloat(d, "UserOriginX", userOriginX);
        userOriginY = getFloat(d, "UserOriginY", userOriginY);
        // Null when the driver is not derived from the G-code base; the jog option then stays
        // hidden, as set above, and is not marked as loaded.
        auto *gcode = dynamic_cast<Protocol_GCode_Base *>(p);
        if (gcode && gcode->SupportsGrblJog()) {
            f.cbEnableNewGrblJog->setVisible(true);
            f.cbEnableNewGrblJog->setChecked(getBool(d, "EnableGrblJCommand", false));
            markLoaded({f.cbEnableNewGrblJog});
        }
        showBoth(network, {f.lblNetworkPort, f.sbNetworkPort});
        if (network) {
            // A streaming device on the network has a port instead of a baud rate. The baud
            // section further down applies the same rule, so the row stays hidden there too.
            showBoth(false, {f.lblBaudRate, f.cbBaudRate});
            f.sbNetworkPort->setValue(getInt(d, "NetworkPort", kDefaultNetworkPort));
            markLoaded({f.sbNetworkPort});
        }
        const bool grbl = p->IsGrbl();
        f.cbFetchSettingsOnConnect->setVisible(grbl);
        if (grbl) {
            // The driver fetches unless told not to.
            f.cbFetchSettingsOnConnect->setChecked(getBool(d, "AllowSettingsFetch", true));
            markLoaded({f.cbFetchSettingsOnConnect});
        }
    } else {
        f.swControllerStack->setCurrentWidget(f.pgDSP);
        f.cbNegativeWorkspace->setVisible(false);
        f.cbNegativeWorkspace->setChecked(false);
        f.cbSwapXYOutput->setVisible(false);
        f.cbSwapXYOutput->setChecked(false);
        f.cbPositionQuery->setVisible(false);
        f.cbFetchSettingsOnConnect->setVisible(false);
        const bool startDelay = p->SupportsJobStartDelay();
        showBoth(startDelay, {f.lblStartDelay, f.sbStartDelay, f.lblStartDelayUnit});
        if (startDelay) {
            f.sbStartDelay->setValue(getFloat(d, "JobStartDelay", 0.0f));
            markLoaded({f.sbStartDelay});
        }
        const bool endDelay = p->SupportsJobEndDelay();
        showBoth(endDelay, {f.lblEndDelay, f.sbEndDelay, f.lblEndDelayUnit});
        if (endDelay) {
            f.sbEndDelay->setValue(getFloat(d, "JobEndDelay", 0.0f));
            markLoaded({f.sbEndDelay});
        }
        f.cbLaser1IsRF->setChecked(getBool(d, "Laser1IsRFTube", false));
        f.cbLaser2IsRF->setChecked(getBool(d, "Laser2IsRFTube", false));
        markLoaded({f.cbLaser1IsRF, f.cbLaser2IsRF});
        const bool twoLasers = p->GetLaserCount() > 1;
        f.cbEnableLaser2->setChecked(getBool(d, "Laser2Enabled", false));
        f.cbOnlyOneLaserAtOnce->setChecked(getBool(d, "Laser2_OnlyOneAtOnce", false));
        f.cbEnableLaser2Offset->setChecked(getBool(d, "Laser2OffsetEnabled", false));
        f.sbLaser2OffsetX->setValue(getFloat(d, "Laser2OffsetX", 0.0f));
        f.sbLaser2OffsetY->setValue(getFloat(d, "Laser2OffsetY", 0.0f));
        for (QWidget *w : {f.cbEnableLaser2, f.cbOnlyOneLaserAtOnce, f.cbLaser2IsRF,
                           f.cbEnableLaser2Offset})
            w->setEnabled(twoLasers);
        // Set after the check box was filled, since checking it can enable the fields through its
        // toggled slot. A driver with one laser therefore ends with both fields disabled, even if
        // the record has the offset switched on.
        const bool offsetOn = twoLasers && f.cbEnableLaser2Offset->isChecked();
        f.sbLaser2OffsetX->setEnabled(offsetOn);
        f.sbLaser2OffsetY->setEnabled(offsetOn);
        if (twoLasers)
            markLoaded({f.cbEnableLaser2, f.cbOnlyOneLaserAtOnce, f.cbEnableLaser2Offset,
                        f.sbLaser2OffsetX, f.sbLaser2OffsetY});
        const bool topWisdom = name == QLatin1String("TopWisdom");
        f.cbAlternateMachineID->setVisible(topWisdom);
        if (topWisdom) {
            // The record holds a number while the form offers a check box, so any value but 0
            // shows as checked. Saving writes 1 or 0: a stored 5 is shown as checked and goes back
            // as 1.
            f.cbAlternateMachineID->setChecked(getInt(d, "MachineSignature", 0) != 0);
            markLoaded({f.cbAlternateMachineID});
        }
        const bool frameBounds = p->SupportsFrameBoundsCheck();
        f.cbFrameBoundsCheck->setVisible(frameBounds);
        if (frameBounds) {
            f.cbFrameBoundsCheck->setChecked(getBool(d, "FrameBoundsCheck", false));
            markLoaded({f.cbFrameBoundsCheck});
        }
        const bool timeout = p->SupportsNetworkTimeout() && network;
        showBoth(timeout, {f.lblNetTimeout, f.sbNetTimeout});
        if (timeout) {
            f.sbNetTimeout->setValue(getInt(d, "NetworkTimeout", kDefaultNetworkTimeoutMs));
            markLoaded({f.sbNetTimeout});
        }
        if (network) {
            showBoth(true, {f.lblIPAddress, f.tbIPAddress});
            // The status is set here from the stored address, so an invalid one is flagged as soon
            // as the form opens and not just after the first edit.
            f.addressStatWidget->setVisible(!isValidHostAddress(d->Info));
            f.tbIPAddress->setTextValidated(d->Info);
            f.pbBridgeScan->setVisible(d->connectionKind == kBridgeRelayKind
                                       && bridgeDiscoveryAvailable());
            markLoaded({f.tbIPAddress});
        } else {
            showBoth(false, {f.lblIPAddress, f.tbIPAddress, f.addressStatWidget, f.pbBridgeScan,
                             f.lblNetTimeout, f.sbNetTimeout});
        }
    }

    // 6. The remaining controller options.
    f.cbAutoHome->setChecked(d->HomeOnStartup);
    markLoaded({f.cbAutoHome});
    const bool g0 = p->SupportsG0Overscan();
    f.cbUseG0ForOverscan->setVisible(g0);
    if (g0) {
        f.cbUseG0ForOverscan->setChecked(getBool(d, "UseG0ForOverscan", false));
        markLoaded({f.cbUseG0ForOverscan});
    }
    f.cbMachineCoordinates->setChecked(getBool(d, "UseMachineCoordinates", false));
    f.cbForceSParamOutput->setChecked(getBool(d, "ForceSValueOutput", false));
    markLoaded({f.cbMachineCoordinates, f.cbForceSParamOutput});
    const bool clustering = p->SupportsGCodeClustering();
    f.cbEnableGCodeClustering->setVisible(clustering);
    f.cbEnableGCodeClustering->setChecked(false);
    if (clustering) {
        // SmoothieClustering is the fallback for a device without GCodeClustering. With only
        // SmoothieClustering stored as true the box is checked; once GCodeClustering is stored as
        // false, that decides and the other key no longer matters. Saving writes GCodeClustering
        // alone.
        const bool older = getBool(d, "SmoothieClustering", false);
        f.cbEnableGCodeClustering->setChecked(getBool(d, "GCodeClustering", older));
        markLoaded({f.cbEnableGCodeClustering});
    }
    const bool fastPause = !p->LacksFastPausing();
    f.cbFastPause->setVisible(fastPause);
    // A driver without fast pausing shows nothing and the box is forced off. For the others a
    // missing key means on.
    f.cbFastPause->setChecked(fastPause && getBool(d, "FastPausing", true));
    if (fastPause)
        markLoaded({f.cbFastPause});
    const bool bounds = !p->ControllerChecksBounds();
    f.cbEnableBoundsWarning->setVisible(bounds);
    if (bounds) {
        f.cbEnableBoundsWarning->setChecked(getBool(d, "EnableBoundsCheck", true));
        markLoaded({f.cbEnableBoundsWarning});
    }
    const bool sScale = p->IsCustomGCode() || p->UsesSScale();
    showBoth(sScale, {f.sbSValueMax, f.lblSRange, f.lnSeparator});
    if (sScale) {
        // The S range comes from the driver and not from the device record. That is why writeForm
        // hands it back only in a live write, and hasChanges compares it by itself. The field
        // takes whole numbers, so 999.6 is shown as 1000.
        f.sbSValueMax->setValue(int(std::lround(p->GetSScale())));
        markLoaded({f.sbSValueMax});
    }
    const bool baud = p->SupportsBaudRate() && !network;
    showBoth(baud, {f.lblBaudRate, f.cbBaudRate});
    if (baud) {
        const int rate = p->GetBaudRate();
        // The entries are written for reading, like "115,200", so each one is turned into a number
        // before it is compared with the driver's rate. When no entry fits, the selection stays on
        // 115,200.
        int match = f.cbBaudRate->findText(QStringLiteral("115,200"));
        for (int i = 0; i < f.cbBaudRate->count(); ++i)
            if (digitsToInt(f.cbBaudRate->itemText(i)) == rate)
                match = i;
        f.cbBaudRate->setCurrentIndex(match);
        markLoaded({f.cbBaudRate});
    }
    const bool airAssist = p->SupportsAirAssistOptions();
    f.grpAirAssist->setVisible(airAssist);
    if (airAssist) {
        // One flag stands for two choices: true selects M7, and false or a missing key selects M8.
        // That is why marking and saving the M7 button is enough. setChecked does not emit
        // clicked, so the M7 warning does not appear while loading.
        const bool m7 = getBool(d, "AirAssistM7", false);
        (m7 ? f.cbAirAssistM7 : f.cbAirAssistM8)->setChecked(true);
        markLoaded({f.cbAirAssistM7});
    }

    // 7. Scanning offsets: working copies, written back on OK.
    f.cbEnableReverseInterval->setChecked(d->ReverseIntervalCompensation);
    // The offset rows are edited in these two lists and not in the device, so leaving the dialog
    // without OK drops the edits. Index 0 and the first laser's button must agree, as they name
    // the list that is shown.
    scanLists[0] = d->ReverseIntervals;
    scanLists[1] = d->ReverseIntervals2;
    scanListIndex = 0;
    f.rbLaser1Offsets->setChecked(true);
    refreshScanTree();
    markLoaded({f.cbEnableReverseInterval});

    // 8. Finish position and white-scan speed.
    const bool finish = p->SupportsFinishPosition();
    showBoth(finish, {f.cbUseFinishPosition, f.lblFinishPosX, f.sbFinishPosX, f.lblFinishPosY,
                      f.sbFinishPosY});
    // The limits are set from the device's size before the values go in; a stored position beyond
    // the bed is shown at its edge.
    units().setupLengthSpinBox(f.sbFinishPosX, 0.0f, d->Width, kFinishStep, kFinishPower);
    units().setupLengthSpinBox(f.sbFinishPosY, 0.0f, d->Height, kFinishStep, kFinishPower);
    if (finish) {
        f.cbUseFinishPosition->setChecked(getBool(d, "EnableUserFinish", true));
        f.sbFinishPosX->setValue(getFloat(d, "UserFinishX", 0.0f) * lf);
        f.sbFinishPosY->setValue(getFloat(d, "UserFinishY", 0.0f) * lf);
        markLoaded({f.cbUseFinishPosition, f.sbFinishPosX, f.sbFinishPosY});
    }
    const bool skipWhite = p->SupportsSkipWhite();
    showBoth(skipWhite, {f.cbWhiteSkip, f.sbWhiteSkip, f.lblSkipSpeed});
    f.lblSkipSpeed->setText(units().speedAbbrev);
    if (skipWhite) {
        f.cbWhiteSkip->setChecked(getBool(d, "SkipWhiteFlag", false));
        f.sbWhiteSkip->setValue(getFloat(d, "SkipWhiteSpeed", 0.0f) * sf);
        markLoaded({f.cbWhiteSkip, f.sbWhiteSkip});
    }

    // 9. Laser fire, tool index, laser commands, sending to memory.
    const bool fire = p->SupportsLaserFire();
    showBoth(fire, {f.cbEnableLaserFire, f.cbLaserOnWhenFraming, f.sbFirePower});
    if (fire) {
        f.cbEnableLaserFire->setChecked(getBool(d, "LaserFire_Enable", false));
        f.cbLaserOnWhenFraming->setChecked(getBool(d, "LaserFrame_Enable", false));
        f.sbFirePower->setValue(getFloat(d, "LaserFire_Power", 0.0f));
        markLoaded({f.cbEnableLaserFire, f.cbLaserOnWhenFraming, f.sbFirePower});
    }
    // Called by hand because stateChanged is emitted only when the state really changes. A box
    // that already had the loaded state would otherwise leave the framing option and the power
    // field as they were.
    on_cbEnableLaserFire_stateChanged(f.cbEnableLaserFire->checkState());
    const bool toolIndex = p->SupportsToolIndex();
    showBoth(toolIndex, {f.lblToolIndex, f.sbToolIndex});
    if (toolIndex) {
        f.sbToolIndex->setValue(getInt(d, "MarlinToolIndex", 0));
        markLoaded({f.sbToolIndex});
    }
    const bool m3 = p->SupportsM3Option();
    f.grpMarlinLaserControl->setVisible(m3);
    f.rbInlinePower->setVisible(p->SupportsInlinePower());
    if (m3) {
        // Inline power is tested first, so it wins when a record has both flags set. M106/M107 is
        // the choice when neither is set and has no key of its own.
        if (getBool(d, "MarlinUseInlinePower", false))
            f.rbInlinePower->setChecked(true);
        else if (getBool(d, "MarlinUseM3", false))
            f.rbM3M5->setChecked(true);
        else
            f.rbM106M107->setChecked(true);
        markLoaded({f.rbM3M5, f.rbInlinePower});
    }
    const bool memory = p->SupportsSendToMemory();
    for (QWidget *w : {f.cbAutoIncrementUploads, f.cbDisableStart}) {
        w->setVisible(memory);
        w->setEnabled(memory);
    }
    if (memory) {
        f.cbAutoIncrementUploads->setChecked(getBool(d, "AutoIncrementFilename", false));
        f.cbDisableStart->setChecked(getBool(d, "DisableStart", false));
        markLoaded({f.cbAutoIncrementUploads, f.cbDisableStart});
    }

    // 10. The GCode tab stays for streaming drivers other than the user-defined one.
    if (!streaming || p->IsCustomGCode()) {
        // With the page taken out its editors are not marked as loaded, so writeForm leaves the
        // stored start and end G-code and the transfer mode untouched.
        removePage(f.tpGCode);
    } else {
        f.txtPreGcode->setPlainText(getString(d, "StartGCode"));
        f.txtPostGCode->setPlainText(getString(d, "EndGCode"));
        f.cbTransferMode->setCurrentIndex(getInt(d, "TransferMode", 0) != 0 ? 1 : 0);
        markLoaded({f.txtPreGcode, f.txtPostGCode, f.cbTransferMode});
    }

    const bool offsetIO = p->SupportsScanOffsetIO();
    f.pbReadOffsets->setVisible(offsetIO);
    f.pbWriteOffsets->setVisible(offsetIO);

    // 11. Simulation timing.
    MotionSimSettings sim;
    // Defaults first, then the device's keys over them, so that a device without simulation keys
    // still shows usable numbers. writeForm and the read button start from the same defaults.
    sim.setGantryDefaults();
    sim.readDeviceKeys(d);
    f.sbMaxSpeedX->setValue(sim.maxSpeedX);
    f.sbMaxSpeedY->setValue(sim.maxSpeedY);
    f.sbAccelX->setValue(sim.maxAccelX);
    f.sbAccelY->setValue(sim.maxAccelY);
    f.sbScanAccelX->setValue(sim.scanAccelX);
    f.sbScanAccelY->setValue(sim.scanAccelY);
    f.sbRapidSpeed->setValue(sim.rapidSpeed);
    f.sbCornerTolerance->setValue(sim.cornerTolerance);
    f.sbCornerSpeed->setValue(sim.minCornerSpeed);
    // The simulation keeps these two as factors: 0.85 is shown as 85, and writeForm divides by 100
    // again.
    f.sbCutSpeedScale->setValue(sim.speedFactor * kPercent);
    f.sbGlobalSpeedScale->setValue(sim.globalFactor * kPercent);
    f.pbReadSimParams->setVisible(p->SupportsReadSimParams());
    markLoaded({f.groupBox_3});

    // 12. Checklist, the user-defined G-code page, rotary settings.
    f.cbChecklist->setChecked(getBool(d, "Checklist", false));
    if (p->IsCustomGCode()) {
        // The page keeps the device and the driver it is given here; accept and writeForm turn to
        // it only when it was marked as loaded.
        f.customCustomConfig->load(d, p);
        markLoaded({f.customCustomConfig});
    } else {
        removePage(f.tpCustomGCode);
    }
    f.cbSaveRotaryConfig->setChecked(getBool(d, "SaveRotaryConfig", false));
    markLoaded({f.cbChecklist, f.cbSaveRotaryConfig});

    // 13.
    UpdateUnits(UNITS(units().kind));
    f.twTabs->setCurrentIndex(0);
    const QString error = appGlobals.themeStyles.styleSheet(QStringLiteral("LabelError"));
    f.lblSimulationInfoTop->setStyleSheet(error);
    f.lblSimulationInfoBottom->setStyleSheet(error);
    updating = false;

    // Two copies for hasChanges. The first is the device as it came; the second is what OK would
    // write if nothing were touched. The device itself would not do for the comparison, because
    // rounding in the fields and defaults for missing keys make an untouched form write other
    // values: with one decimal, 300.04 goes back as 300.0.
    loadedDevice = std::make_unique<DeviceDefinition>(*d);
    untouchedWrites = std::make_unique<DeviceDefinition>(*d);
    // Not live, so that filling the copy changes neither the driver nor the preferences. It must
    // follow every setValue and setChecked above, or the later ones would look like edits.
    writeForm(untouchedWrites.get(), false);
    // Kept apart from the copies because the S range is not stored in the device record.
    untouchedSScale = f.sbSValueMax->value();
}

// Checks what must be right before the dialog may close. A failed check shows the reason, brings
// up the page with the field and returns without calling the base, so the dialog stays open with
// every edit in place.
void DeviceSettingsDialog::accept()
{
    // Only a network device that does not stream has the address field filled. For a streaming one
    // the field would hold nothing of the device, so its content must not block OK.
    if (device && protocol && device->isNetworkConnection() && !protocol->IsStreaming()
        && !isValidHostAddress(form->tbIPAddress->text())) {
        MessageBoxes::installed().showWarningMessage(tr("Device Settings"),
                                                     tr("Invalid IP Address/Hostname"), false, true);
        form->twTabs->setCurrentWidget(form->tpBasicSettings);
        return;
    }
    // G-code blocks the driver would refuse stay in their editors for the operator to mend.
    if (protocol && protocol->IsCustomGCode() && wasLoaded(form->customCustomConfig)) {
        const QString problem = form->customCustomConfig->blocksProblem();
        if (!problem.isEmpty()) {
            MessageBoxes::installed().showWarningMessage(tr("Device Settings"), problem, false, true);
            form->twTabs->setCurrentWidget(form->tpCustomGCode);
            return;
        }
    }
    QDialog::accept();
}

// The write that counts: into the real device and live, so the driver and the preferences take the
// new values as well. It runs after accept has let the input pass.
void DeviceSettingsDialog::on_DeviceSettingsDialog_accepted()
{
    if (device && protocol)
        writeForm(device, true);
}

// UpdateUnits has changed the shared units at once, so any ending but OK restores those that were
// in use at the last load. After OK the new units stay.
void DeviceSettingsDialog::on_DeviceSettingsDialog_finished(int result)
{
    if (result != QDialog::Accepted)
        units().setKind(unitsAtShow);
}

// Writes the form into the given record. With live set it also updates the driver and the
// preferences, so a trial write for hasChanges must pass false and a copy. Options go in only if
// the driver supports them or their control was loaded; a new option needs its markLoaded in
// loadForm and its write here. Lengths and speeds are divided by the display factors, the reverse
// of loading.
void DeviceSettingsDialog::writeForm(DeviceDefinition *t, bool live) const
{
    Ui_DeviceSettingsDialog &f = *form;
    Protocol *p = protocol;
    const float lf = units().lengthFactor;
    const float sf = units().speedFactor;
    const ProtocolDescriptor *desc = descriptor();
    const bool streaming = p->IsStreaming();
    const bool network = t->isNetworkConnection();
    // Skips a box that loadForm did not fill, because its state says nothing about this device.
    // The key then keeps its stored value, or stays absent.
    const auto setBool = [&](const char *key, const QAbstractButton *box) {
        if (wasLoaded(box))
            t->setBool(QLatin1String(key), box->isChecked());
    };

    // 1-3. Size, units, origin.
    if (desc && !desc->sizeFixed && wasLoaded(f.sbPageWidth)) {
        // Back to millimetres with the factor in force now, which is the one the field is shown
        // in, even if the units were switched after loading: 10 in inches gives 254.
        t->Width = float(f.sbPageWidth->value()) / lf;
        t->Height = float(f.sbPageHeight->value()) / lf;
    }
    const int kind = checkedUnits();
    if (live && appGlobals.prefs)
        appGlobals.prefs->setDeviceUnits(kind);
    // Stored in each write, so choosing other units counts as a change when the dialog is closed.
    t->setInt(QStringLiteral("Units"), kind);
    if (desc && (!desc->fixedOrigin || desc->originChoosable)) {
        int column = 0, row = 0;
        f.cwOrigin->getCorner(column, row);
        t->MirrorX = column == CornerWidget::kRight;
        t->MirrorY = row == CornerWidget::kTop;
    }
    // 4-5. Z focus, tabs, pointer offset.
    if (p->SupportsZFocusOffset() && wasLoaded(f.sbZFocusOffset)) {
        t->setFloat(QStringLiteral("ZFocusOffset"), float(f.sbZFocusOffset->value()) / lf);
        if (live) {
            // The driver holds a Z focus offset of its own. It is put back to the default and
            // flagged for reloading, so that it does not go on with the offset from before this
            // edit. A trial write must not touch it.
            p->zFocusOffset = p->DefaultZFocusOffset();
            p->zFocusOffsetReload = true;
        }
    }
    t->setFloat(QStringLiteral("TabPulseWidth"), float(f.sbTabPulseWidth->value()));
    t->EnableProcessOffset = f.cbEnableProcessOffset->isChecked();
    t->ProcessOffsetX = float(f.sbProcessOffsetX->value());
    t->ProcessOffsetY = float(f.sbProcessOffsetY->value());
    // 6.
    setBool("EnableZ", f.cbEnableZ);
    setBool("RelativeZOnly", f.cbRelativeZOnly);
    setBool("NegativeZ", f.cbNegativeZ);
    setBool("OptimizeZ", f.cbOptimizeZMoves);
    setBool("OstrelPolar", f.cbOstrelPolar);
    setBool("EnableU", f.cbEnableU);
    setBool("ContinuousFrame", f.cbContinuousFrame);
    setBool("overwriteFileByDefault", f.cbOverwriteFileByDefault);
    setBool("Checklist", f.cbChecklist);
    // 7-8.
    if (live && p->UsesSScale() && wasLoaded(f.sbSValueMax))
        p->SetSScale(float(f.sbSValueMax->value()));
    t->HomeOnStartup = f.cbAutoHome->isChecked();
    // 9-12.
    if (!p->ControllerChecksBounds())
        setBool("EnableBoundsCheck", f.cbEnableBoundsWarning);
    if (p->SupportsDTR())
        setBool("EnableDTR", f.cbEnableDTR);
    if (p->IsGrbl()) {
        setBool("AllowSettingsFetch", f.cbFetchSettingsOnConnect);
        auto *gcode = dynamic_cast<Protocol_GCode_Base *>(p);
        if (p->IsCustomGCode() || (gcode && gcode->SupportsGrblJog()))
            setBool("EnableGrblJCommand", f.cbEnableNewGrblJog);
    }
    if (p->SupportsG0Overscan())
        setBool("UseG0ForOverscan", f.cbUseG0ForOverscan);
    setBool("UseMachineCoordinates", f.cbMachineCoordinates);
    setBool("ForceSValueOutput", f.cbForceSParamOutput);
    if (p->SupportsGCodeClustering())
        setBool("GCodeClustering", f.cbEnableGCodeClustering);
    if (!p->LacksFastPausing())
        setBool("FastPausing", f.cbFastPause);
    // 13.
    if (p->SupportsBaudRate() && wasLoaded(f.cbBaudRate))
        t->setInt(QStringLiteral("BaudRate"), digitsToInt(f.cbBaudRate->currentText()));
    // 14.
    t->ReverseIntervalCompensation = f.cbEnableReverseInterval->isChecked();
    // The working lists replace the device's lists as a whole, so rows the operator removed
    // disappear from the device too.
    t->ReverseIntervals = scanLists[0];
    t->ReverseIntervals2 = scanLists[1];
    // 15.
    const bool skipWhite = p->SupportsSkipWhite() && wasLoaded(f.sbWhiteSkip);
    // Worked out here because both the keys below and the simulation section need it; each of them
    // uses it only when skipWhite is true.
    const float skipSpeed = float(f.sbWhiteSkip->value()) / sf;
    if (skipWhite) {
        t->setBool(QStringLiteral("SkipWhiteFlag"), f.cbWhiteSkip->isChecked());
        t->setFloat(QStringLiteral("SkipWhiteSpeed"), skipSpeed);
        // The simulation has its own keys for fast white scanning. They are given the same values,
        // so that its time estimate follows the setting of the real job.
        t->setBool(QStringLiteral("Sim_FastWhiteScan"), f.cbWhiteSkip->isChecked());
        t->setFloat(QStringLiteral("Sim_FastWhiteScanSpeed"), skipSpeed);
    }
    // 16. The finish position is written only where it moved, so a device keeps its defaults.
    if (p->SupportsFinishPosition() && wasLoaded(f.sbFinishPosX)) {
        // The fallbacks are the ones loadForm used. With others, a device without these keys would
        // seem changed and would get them stored.
        const bool storedOn = getBool(t, "EnableUserFinish", true);
        const float storedX = getFloat(t, "UserFinishX", 0.0f);
        const float storedY = getFloat(t, "UserFinishY", 0.0f);
        if (f.cbUseFinishPosition->isChecked() != storedOn)
            t->setBool(QStringLiteral("EnableUserFinish"), f.cbUseFinishPosition->isChecked());
        // The two coordinates are written together as soon as one has moved. The comparison allows
        // for the rounding of the display, so a stored position finer than the field can show is
        // not replaced by its rounded form.
        if (!sameShown(f.sbFinishPosX, storedX, lf) || !sameShown(f.sbFinishPosY, storedY, lf)) {
            t->setFloat(QStringLiteral("UserFinishX"), float(f.sbFinishPosX->value()) / lf);
            t->setFloat(QStringLiteral("UserFinishY"), float(f.sbFinishPosY->value()) / lf);
        }
    }
    // 17.
    if (t->isStreaming && p->SupportsUserOrigin()
        && (t->Settings.contains(QLatin1String("UserOriginX"))
            || t->Settings.contains(QLatin1String("UserOriginY")))) {
        // Put back as loaded, since this file offers no field for them. The test above keeps a
        // device without either key from gaining an origin at 0, 0.
        t->setFloat(QStringLiteral("UserOriginX"), userOriginX);
        t->setFloat(QStringLiteral("UserOriginY"), userOriginY);
    }
    // 18-19.
    if (p->SupportsAirAssistOptions())
        setBool("AirAssistM7", f.cbAirAssistM7);
    setBool("LaserFire_Enable", f.cbEnableLaserFire);
    setBool("LaserFrame_Enable", f.cbLaserOnWhenFraming);
    if (wasLoaded(f.sbFirePower))
        t->setFloat(QStringLiteral("LaserFire_Power"), float(f.sbFirePower->value()));
    // 20.
    if (p->SupportsToolIndex() && wasLoaded(f.sbToolIndex))
        t->setInt(QStringLiteral("MarlinToolIndex"), f.sbToolIndex->value());
    // The radio buttons are stored as two separate flags. Choosing inline power writes false for
    // M3, and choosing M106/M107 writes false for each flag the driver supports.
    if (p->SupportsM3Option())
        setBool("MarlinUseM3", f.rbM3M5);
    if (p->SupportsInlinePower())
        setBool("MarlinUseInlinePower", f.rbInlinePower);
    // 21.
    if (p->SupportsJobStartDelay() && wasLoaded(f.sbStartDelay))
        t->setFloat(QStringLiteral("JobStartDelay"), float(f.sbStartDelay->value()));
    if (p->SupportsJobEndDelay() && wasLoaded(f.sbEndDelay))
        t->setFloat(QStringLiteral("JobEndDelay"), float(f.sbEndDelay->value()));
    // 22.
    if (p->GetLaserCount() > 1) {
        setBool("Laser2Enabled", f.cbEnableLaser2);
        setBool("Laser2_OnlyOneAtOnce", f.cbOnlyOneLaserAtOnce);
        setBool("Laser2OffsetEnabled", f.cbEnableLaser2Offset);
        if (wasLoaded(f.sbLaser2OffsetX)) {
            t->setFloat(QStringLiteral("Laser2OffsetX"), float(f.sbLaser2OffsetX->value()));
            t->setFloat(QStringLiteral("Laser2OffsetY"), float(f.sbLaser2OffsetY->value()));
        }
    }
    // 23.
    if (p->SupportsSendToMemory()) {
        setBool("AutoIncrementFilename", f.cbAutoIncrementUploads);
        setBool("DisableStart", f.cbDisableStart);
    }
    if (p->SupportsFrameBoundsCheck())
        setBool("FrameBoundsCheck", f.cbFrameBoundsCheck);
    if (p->SupportsNetworkTimeout() && wasLoaded(f.sbNetTimeout))
        t->setInt(QStringLiteral("NetworkTimeout"), f.sbNetTimeout->value());
    // 24.
    if (streaming) {
        setBool("NegativeWorkspace", f.cbNegativeWorkspace);
        setBool("SwapXYOutput", f.cbSwapXYOutput);
        // One test covers all three, because loadForm fills and marks them together, and leaves
        // them out together when the page is removed.
        if (wasLoaded(f.txtPreGcode)) {
            t->setString(QStringLiteral("StartGCode"), f.txtPreGcode->toPlainText());
            t->setString(QStringLiteral("EndGCode"), f.txtPostGCode->toPlainText());
            t->setInt(QStringLiteral("TransferMode"), f.cbTransferMode->currentIndex());
        }
        if (network && wasLoaded(f.sbNetworkPort))
            t->setInt(QStringLiteral("NetworkPort"), f.sbNetworkPort->value());
        if (wasLoaded(f.cbPositionQuery)) {
            // The setting is a member of the device and not a key, so hasChanges has to compare it
            // by name. A live write passes it on to the running driver as well.
            t->PositionTimerEnable = f.cbPositionQuery->isChecked();
            if (live)
                if (auto *gcode = dynamic_cast<Protocol_GCode_Base *>(p))
                    gcode->positionTimer = t->PositionTimerEnable;
        }
    } else {
        setBool("Laser1IsRFTube", f.cbLaser1IsRF);
        setBool("Laser2IsRFTube", f.cbLaser2IsRF);
        if (network && wasLoaded(f.tbIPAddress))
            t->Info = f.tbIPAddress->text();
        if (p->GetName() == QLatin1String("TopWisdom") && wasLoaded(f.cbAlternateMachineID))
            t->setInt(QStringLiteral("MachineSignature"), f.cbAlternateMachineID->isChecked() ? 1 : 0);
    }
    // 25. Simulation: the keys the form does not show keep what the device had.
    MotionSimSettings sim;
    // Read from the target before the form's numbers go in, because save writes the whole set.
    // Without this step the settings that have no field here would fall back to their defaults.
    sim.setGantryDefaults();
    sim.readDeviceKeys(t);
    sim.maxSpeedX = float(f.sbMaxSpeedX->value());
    sim.maxSpeedY = float(f.sbMaxSpeedY->value());
    sim.maxAccelX = float(f.sbAccelX->value());
    sim.maxAccelY = float(f.sbAccelY->value());
    sim.scanAccelX = float(f.sbScanAccelX->value());
    sim.scanAccelY = float(f.sbScanAccelY->value());
    sim.rapidSpeed = float(f.sbRapidSpeed->value());
    sim.cornerTolerance = float(f.sbCornerTolerance->value());
    sim.minCornerSpeed = float(f.sbCornerSpeed->value());
    sim.speedFactor = float(f.sbCutSpeedScale->value() / kPercent);
    sim.globalFactor = float(f.sbGlobalSpeedScale->value() / kPercent);
    if (skipWhite) {
        // Set again after readDeviceKeys, so that save stores the same white-scan values as the
        // keys written further up.
        sim.fastWhiteScan = f.cbWhiteSkip->isChecked();
        sim.fastWhiteScanSpeed = skipSpeed;
    }
    sim.save(t);
    // 26-27.
    if (p->IsCustomGCode() && wasLoaded(f.customCustomConfig)) {
        // save works on the device the page was loaded with, so it fits only when that is the
        // target. A trial write has to use saveTo, or looking for changes would already alter the
        // real device.
        if (live && t == device)
            f.customCustomConfig->save(p);
        else
            f.customCustomConfig->saveTo(t);
    }
    setBool("SaveRotaryConfig", f.cbSaveRotaryConfig);
}

// Tells whether OK would write something else than an untouched form would. Before the first load
// there are no copies and the answer is no.
bool DeviceSettingsDialog::hasChanges() const
{
    if (!loadedDevice || !untouchedWrites)
        return false;
    // Starts from the copy made at load, as the untouched copy did, so the two can differ only
    // through the form. The writes that depend on stored values, such as the finish position, then
    // also see the same starting point.
    DeviceDefinition now(*loadedDevice);
    writeForm(&now, false);
    const DeviceDefinition &was = *untouchedWrites;
    // Settings covers all values stored by key; the members of the record have to be listed one by
    // one. If writeForm starts to write another member, it must be added here, or an edit to it
    // would be discarded without a question.
    return now.Settings != was.Settings || now.Width != was.Width || now.Height != was.Height
           || now.MirrorX != was.MirrorX || now.MirrorY != was.MirrorY
           || now.HomeOnStartup != was.HomeOnStartup
           || now.EnableProcessOffset != was.EnableProcessOffset
           || now.ProcessOffsetX != was.ProcessOffsetX || now.ProcessOffsetY != was.ProcessOffsetY
           || now.ReverseIntervalCompensation != was.ReverseIntervalCompensation
           || !sameIntervals(now.ReverseIntervals, was.ReverseIntervals)
           || !sameIntervals(now.ReverseIntervals2, was.ReverseIntervals2)
           || now.PositionTimerEnable != was.PositionTimerEnable || now.Info != was.Info
           || (protocol->UsesSScale() && form->sbSValueMax->value() != untouchedSScale);
}

// True means that the dialog may close: either there is nothing to lose, or the operator agreed.
// The question appears only when there are changes.
bool DeviceSettingsDialog::confirmDiscard()
{
    if (!hasChanges())
        return true;
    return MessageBoxes::installed().showWarningMessage(
        tr("Discard changes?"), tr("Discard the changes made to the device settings?"), true, false);
}

// Handles plain F1 and plain Escape itself; with a modifier held, and for other keys, the base
// class decides.
void DeviceSettingsDialog::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier) {
        coreDocs.openLink(kHelpKey);
        event->accept();
        return;
    }
    // QDialog would reject on Escape without asking. The key is accepted before the question, so
    // that it counts as handled even when the operator chooses to stay.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        if (confirmDiscard())
            reject();
        return;
    }
    QDialog::keyPressEvent(event);
}

void DeviceSettingsDialog::closeEvent(QCloseEvent *event)
{
    // A close that an ending already decided (accept, reject, done) finds the dialog hidden.
    if (isVisible() && !confirmDiscard()) {
        // An ignored close event keeps the window open with its edits.
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

// --- Interactive slots ---

void DeviceSettingsDialog::on_rbMmSec_clicked() { UpdateUnits(UNITS_MM_SEC); }
// These slots follow clicked, which only the operator's action emits; the buttons that UpdateUnits
// checks itself do not lead back here.
void DeviceSettingsDialog::on_rbMmMin_clicked() { UpdateUnits(UNITS_MM_MIN); }
void DeviceSettingsDialog::on_rbInSec_clicked() { UpdateUnits(UNITS_IN_SEC); }
void DeviceSettingsDialog::on_rbInMin_clicked() { UpdateUnits(UNITS_IN_MIN); }
void DeviceSettingsDialog::on_rbMixedUnitsSec_clicked() { UpdateUnits(UNITS_IN_MM_SEC); }
void DeviceSettingsDialog::on_rbMixedUnitsMin_clicked() { UpdateUnits(UNITS_IN_MM_MIN); }

// Also called from loadForm, since filling the box does not emit clicked.
void DeviceSettingsDialog::on_cbEnableProcessOffset_clicked(bool checked)
{
    form->sbProcessOffsetX->setEnabled(checked);
    form->sbProcessOffsetY->setEnabled(checked);
}

void DeviceSettingsDialog::on_cbEnableLaser2Offset_toggled(bool checked)
{
    form->sbLaser2OffsetX->setEnabled(checked);
    form->sbLaser2OffsetY->setEnabled(checked);
}

void DeviceSettingsDialog::on_cbEnableLaser2_checkStateChanged(Qt::CheckState state)
{
    form->cbOnlyOneLaserAtOnce->setEnabled(state == Qt::Checked);
}

// The argument is a Qt::CheckState as a number, where 0 is unchecked. With laser fire off, neither
// the framing option nor the power can be changed, though both keep their values and are still
// saved.
void DeviceSettingsDialog::on_cbEnableLaserFire_stateChanged(int arg1)
{
    form->cbLaserOnWhenFraming->setEnabled(arg1 != 0);
    form->sbFirePower->setEnabled(arg1 != 0);
}

// Asks only when the click ended on M7. Declining moves the choice to M8, so the M7 flag is then
// stored as false.
void DeviceSettingsDialog::on_cbAirAssistM7_clicked()
{
    if (!form->cbAirAssistM7->isChecked())
        return;
    const bool sure = MessageBoxes::installed().showWarningMessage(
        tr("Are you sure?"),
        tr("Support for the M7 command is not enabled in GRBL by default.\nThis will result in "
           "errors unless your version of GRBL has\nsupport for this enabled.  Are you sure you "
           "want to do this?"),
        true, false);
    if (!sure)
        form->cbAirAssistM8->setChecked(true);
}

// Only a notice: the box stays checked whatever the firmware can do, and unchecking it shows
// nothing.
void DeviceSettingsDialog::on_cbEnableGCodeClustering_clicked()
{
    if (form->cbEnableGCodeClustering->isChecked())
        MessageBoxes::installed().showPlainMessage(
            tr("Requires supported firmware"),
            tr("Please note that the use of GCode clustering requires firmware that supports it."),
            false, true);
}

void DeviceSettingsDialog::on_tbIPAddress_lineEditChanged(bool isValid, KFLineEdit::Event)
{
    form->addressStatWidget->setVisible(!isValid);
}

// Lets the operator pick a bridge and returns its address. An empty string stands for a wizard
// that was left without accepting, and the caller then leaves the address field as it is.
QString DeviceSettingsDialog::runBridgeDiscovery()
{
    BridgeDiscoveryWizard wizard(this);
    wizard.setSelectOnly(true);
    return wizard.exec() == QDialog::Accepted ? wizard.address : QString();
}

void DeviceSettingsDialog::on_pbBridgeScan_clicked()
{
    const QString found = runBridgeDiscovery();
    if (!found.isEmpty())
        form->tbIPAddress->setTextValidated(found);
}

void DeviceSettingsDialog::on_pbChecklist_clicked()
{
    if (!device)
        return;
    ChecklistEditDialog editor(this);
    editor.LoadFromDevice(device);
    if (editor.exec() == QDialog::Accepted && editor.HasChanged())
        device->Checklist = editor.result;
}

// Fetches the simulation values through the driver and puts them into the fields only. The device
// record gets them on OK like typed values, and they count as changes until then.
void DeviceSettingsDialog::on_pbReadSimParams_clicked()
{
    if (!protocol)
        return;
    MotionSimSettings sim;
    sim.setGantryDefaults();
    // A failed read returns before any field is touched, so the numbers on the page stay as they
    // were.
    if (!protocol->ReadSimParams(sim))
        return;
    Ui_DeviceSettingsDialog &f = *form;
    f.sbMaxSpeedX->setValue(sim.maxSpeedX);
    f.sbMaxSpeedY->setValue(sim.maxSpeedY);
    f.sbAccelX->setValue(sim.maxAccelX);
    f.sbAccelY->setValue(sim.maxAccelY);
    f.sbScanAccelX->setValue(sim.scanAccelX);
    f.sbScanAccelY->setValue(sim.scanAccelY);
    f.sbRapidSpeed->setValue(sim.rapidSpeed);
    f.sbCornerTolerance->setValue(sim.cornerTolerance);
    f.sbCornerSpeed->setValue(sim.minCornerSpeed);
    // Shown as percentages, as in loadForm: a factor of 1 appears as 100.
    f.sbCutSpeedScale->setValue(sim.speedFactor * kPercent);
    f.sbGlobalSpeedScale->setValue(sim.globalFactor * kPercent);
}

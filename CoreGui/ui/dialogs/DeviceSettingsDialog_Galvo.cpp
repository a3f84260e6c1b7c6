/*
 * Edits a galvo device's stored settings in one form and saves them when the dialog is accepted;
 * only the checklist goes to the device earlier, from its own editor. Showing the dialog runs
 * loadForm, which fills the widgets and takes two snapshots for later comparison. writeForm is the
 * one path from the widgets back to a device: the accepted slot runs it on the real device,
 * hasChanges on a copy. The display units are program-wide state that changes as soon as a unit
 * button is clicked. The form is loaded only if device and protocol are set before the dialog is
 * shown.
 */
#include "ui/dialogs/DeviceSettingsDialog_Galvo.h"

#include "core/AppGlobals.h"
#include "core/Core_Docs.h"
#include "core/MessageBoxes.h"
#include "document/DeviceDefinition.h"
#include "laser/Protocol.h"
#include "laser/ProtocolDescriptor.h"
#include "planning/MotionSimSettings.h"
#include "ui/dialogs/ChecklistEditDialog.h"
#include "ui/dialogs/Ui_DeviceSettingsDialog_Galvo.h"
#include "ui/prefs/AppPrefs.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDoubleSpinBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabWidget>

// Shared by all instances: the destructor stores the open tab and the next dialog's constructor
// selects it, for the program's run.
int DeviceSettingsDialog_Galvo::lastTabIndex = 0;

namespace {

const QString kHelpKey = QStringLiteral("ConfigureGalvoSettings");
// The scale boxes show stored factors as percentages.
constexpr double kPercent = 100.0;
// The input strip is redrawn at this pace while the dialog is open.
constexpr int kInputTimerMs = 20;
// The dialog opens a little larger than its layout needs.
constexpr int kSizeHintMargin = 20;

// Field size range, in millimetres.
constexpr float kFieldMin = 10.0f, kFieldMax = 15000.0f, kFieldStep = 10.0f;
constexpr int kFieldPower = 1;

// Values used when a key is missing.
constexpr float kDefaultFrameSpeed = 4000.0f;
constexpr float kDefaultMaxSpeed = 7000.0f;
constexpr float kDefaultJumpSpeed = 4000.0f;
constexpr int kDefaultMinJumpDelay = 200;
constexpr int kDefaultMaxJumpDelay = 400;
constexpr float kDefaultJumpDistance = 10.0f;
constexpr int kDefaultTC = 100;

DisplayUnits &units()
{
    return appGlobals.deviceUnits;
}

// The fallback goes into the variable first and stays there when the device has no such key. The
// three readers below are built the same way, except that getString falls back to an empty text.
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

QString getString(const DeviceDefinition *d, const char *key)
{
    QString v;
    d->getString(QLatin1String(key), v);
    return v;
}

// One galvo's rows of the form with the keys they are stored under.
struct GalvoRow
{
    QCheckBox *reverse;
    QDoubleSpinBox *scale, *bulge, *skew, *trapezoid;
    const char *signKey, *scaleKey, *bulgeKey, *skewKey, *trapezoidKey;
};

// loadForm and writeForm both get their widgets and keys here, so a value cannot be read under one
// key and saved under another. A number other than 1 gives the second galvo's row.
GalvoRow galvoRow(const Ui_DeviceSettingsDialog_Galvo &f, int galvo)
{
    if (galvo == 1)
        return {f.cbG1_Reverse, f.sbG1_Scale, f.sbG1_Bulge, f.sbG1_Skew, f.sbG1_Trapezoid,
                "Galvo_1_Sign", "Galvo_1_Scale", "Galvo_1_Bulge", "Galvo_1_Skew",
                "Galvo_1_Trapezoid"};
    return {f.cbG2_Reverse, f.sbG2_Scale, f.sbG2_Bulge, f.sbG2_Skew, f.sbG2_Trapezoid,
            "Galvo_2_Sign", "Galvo_2_Scale", "Galvo_2_Bulge", "Galvo_2_Skew", "Galvo_2_Trapezoid"};
}

// Ties one box to the setting it shows and the key it is saved under. With percent set the box
// holds a hundred times the stored factor: 0.8 shows as 80 and is saved as 0.8 again.
struct SimBoxes
{
    QDoubleSpinBox *box;
    const char *key;
    float MotionSimSettings::*field;
    bool percent;
};

// A parameter added here is both shown and saved. Loading does not use this table: readDeviceKeys
// fills the structure on its own, so the keys there have to agree with these.
QList<SimBoxes> simBoxes(const Ui_DeviceSettingsDialog_Galvo &f)
{
    return {
        {f.sbMaxSpeedX, "Sim_MaxSpeedX", &MotionSimSettings::maxSpeedX, false},
        {f.sbMaxSpeedY, "Sim_MaxSpeedY", &MotionSimSettings::maxSpeedY, false},
        {f.sbAccelX, "Sim_MaxAccelX", &MotionSimSettings::maxAccelX, false},
        {f.sbAccelY, "Sim_MaxAccelY", &MotionSimSettings::maxAccelY, false},
        {f.sbScanAccelX, "Sim_ScanAccelX", &MotionSimSettings::scanAccelX, false},
        {f.sbScanAccelY, "Sim_ScanAccelY", &MotionSimSettings::scanAccelY, false},
        {f.sbRapidSpeed, "Sim_RapidSpeed", &MotionSimSettings::rapidSpeed, false},
        {f.sbCornerTolerance, "Sim_CornerTolerance", &MotionSimSettings::cornerTolerance, false},
        {f.sbCornerSpeed, "Sim_MinCornerSpeed", &MotionSimSettings::minCornerSpeed, false},
        {f.sbCutSpeedScale, "Sim_SpeedFactor", &MotionSimSettings::speedFactor, true},
        {f.sbGlobalSpeedScale, "Sim_GlobalFactor", &MotionSimSettings::globalFactor, true},
    };
}

void showSim(const Ui_DeviceSettingsDialog_Galvo &f, const MotionSimSettings &sim)
{
    for (const SimBoxes &s : simBoxes(f))
        s.box->setValue(double(sim.*s.field) * (s.percent ? kPercent : 1.0));
}

} // namespace

DeviceSettingsDialog_Galvo::DeviceSettingsDialog_Galvo(QWidget *parent)
    : QDialog(parent), form(new Ui_DeviceSettingsDialog_Galvo)
{
    form->setupUi(this);
    iconHigh = QIcon(QStringLiteral(":/res/icons/Signal_High.png"));
    iconLow = QIcon(QStringLiteral(":/res/icons/Signal_Low.png"));
    form->twTabs->setCurrentIndex(lastTabIndex);
    watchPortPicks();
    const int kind = appGlobals.prefs ? appGlobals.prefs->deviceUnits() : units().kind;
    // The buttons stand in the order of the unit kinds, since the index is compared with the kind.
    // The same order is repeated in checkedUnits and UpdateUnits; a new kind needs all three
    // changed.
    QRadioButton *buttons[] = {form->rbMmSec, form->rbMmMin, form->rbInSec,
                               form->rbInMin, form->rbMixedUnitsSec, form->rbMixedUnitsMin};
    for (int k = 0; k < DisplayUnits::kKindCount; ++k)
        buttons[k]->setChecked(k == kind);
}

DeviceSettingsDialog_Galvo::~DeviceSettingsDialog_Galvo()
{
    if (timerId != 0)
        killTimer(timerId);
    lastTabIndex = form->twTabs->currentIndex();
    delete form;
}

// The result can be null, with or without a protocol. Both users take null as a fixed size:
// loadForm locks the size boxes and writeForm leaves the work area alone.
const ProtocolDescriptor *DeviceSettingsDialog_Galvo::descriptor() const
{
    return protocol ? findProtocolDescriptor(protocol->GetName()) : nullptr;
}

int DeviceSettingsDialog_Galvo::checkedUnits() const
{
    const QRadioButton *buttons[] = {form->rbMmSec, form->rbMmMin, form->rbInSec,
                                     form->rbInMin, form->rbMixedUnitsSec, form->rbMixedUnitsMin};
    for (int k = 0; k < DisplayUnits::kKindCount; ++k)
        if (buttons[k]->isChecked())
            return k;
    return units().kind;
}

void DeviceSettingsDialog_Galvo::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The constructor receives neither device nor protocol, so this is the first point at which
    // the form can be filled.
    if (device && protocol)
        loadForm();
}

// Switches the shared units and carries the two size boxes over. Going from mm, factor 1, to
// inches, factor about 0.03937, turns 100 into 3.937. Called with the current kind, the scale is
// 1, and only ranges, steps and suffixes are set again.
void DeviceSettingsDialog_Galvo::UpdateUnits(UNITS newUnit)
{
    Ui_DeviceSettingsDialog_Galvo &f = *form;
    // The values and the old factor are taken first: a new range set below can clamp a box, and
    // setKind replaces the factor.
    const double width = f.sbPageWidth->value(), height = f.sbPageHeight->value();
    const float oldFactor = units().lengthFactor;
    units().setKind(newUnit);
    const DisplayUnits &u = units();
    const QString suffix = QLatin1Char(' ') + u.lengthAbbrev;
    for (QDoubleSpinBox *box : {f.sbPageWidth, f.sbPageHeight}) {
        u.setupLengthSpinBox(box, kFieldMin, kFieldMax, kFieldStep, kFieldPower);
        box->setSuffix(suffix);
    }
    const double scale = double(u.lengthFactor) / oldFactor;
    f.sbPageWidth->setValue(width * scale);
    f.sbPageHeight->setValue(height * scale);
    QRadioButton *buttons[] = {f.rbMmSec, f.rbMmMin, f.rbInSec,
                               f.rbInMin, f.rbMixedUnitsSec, f.rbMixedUnitsMin};
    if (newUnit >= 0 && newUnit < DisplayUnits::kKindCount && !buttons[newUnit]->isChecked())
        buttons[newUnit]->setChecked(true);
}

void DeviceSettingsDialog_Galvo::loadForm()
{
    Ui_DeviceSettingsDialog_Galvo &f = *form;
    const DeviceDefinition *d = device;
    Protocol *p = protocol;

    // 1-2.
    unitsAtShow = units().kind;
    // Ranges and suffixes must fit the units before the values go in, or a box would clamp them.
    // The kind noted just before is what a cancelled dialog returns to.
    UpdateUnits(UNITS(unitsAtShow));
    const float lf = units().lengthFactor;
    setWindowTitle(tr("Device settings for %1").arg(d->DisplayName));

    // 3-4. Width first: it copies itself into Height, which the stored Height then replaces.
    const ProtocolDescriptor *desc = descriptor();
    if (!desc || desc->sizeFixed) {
        f.sbPageWidth->setEnabled(false);
        f.sbPageHeight->setEnabled(false);
    }
    f.sbPageWidth->setValue(d->Width * lf);
    f.sbPageHeight->setValue(d->Height * lf);

    // 5.
    f.sbPointerOffsetX->setValue(getFloat(d, "RedDotOffsetX", 0.0f));
    f.sbPointerOffsetY->setValue(getFloat(d, "RedDotOffsetY", 0.0f));
    f.sbPointerScaleX->setValue(getFloat(d, "RedDotScaleX", 1.0f));
    f.sbPointerScaleY->setValue(getFloat(d, "RedDotScaleY", 1.0f));
    f.sbPointerRestX->setValue(getFloat(d, "RedDotRestX", 0.0f));
    f.sbPointerRestY->setValue(getFloat(d, "RedDotRestY", 0.0f));
    f.sbFrameSpeed->setValue(qRound(getFloat(d, "FrameSpeed", kDefaultFrameSpeed)));
    f.sbMaxSpeed->setValue(qRound(getFloat(d, "MaxSpeed", kDefaultMaxSpeed)));
    f.sbLaserOnTC->setValue(getInt(d, "Default_LaserOn_TC", kDefaultTC));
    f.sbLaserOffTC->setValue(getInt(d, "Default_LaserOff_TC", kDefaultTC));
    f.sbEndTC->setValue(getInt(d, "Default_End_TC", kDefaultTC));
    f.sbPolygonTC->setValue(getInt(d, "Default_Polygon_TC", kDefaultTC));

    // 6.
    const bool galvo1IsX = getBool(d, "Galvo_1_is_X", true);
    {
        const QSignalBlocker b1(f.cbGalvo1IsX), b2(f.cbGalvo2IsX);
        f.cbGalvo1IsX->setChecked(galvo1IsX);
        f.cbGalvo2IsX->setChecked(!galvo1IsX);
    }

    // 7. The stored correction file decides which rows it takes over.
    corGovernsScale = false;
    corScaleOverride = false;
    f.leCorFilePath->setText(getString(d, "CorrectionFile"));
    // Has to run before the galvo rows are filled, because they depend on corGovernsScale and
    // corScaleOverride.
    if (!f.leCorFilePath->text().isEmpty())
        evaluateCorrectionFile();

    // 8.
    f.sbOffsetX->setValue(getFloat(d, "FieldOffsetX", 0.0f));
    f.sbOffsetY->setValue(getFloat(d, "FieldOffsetY", 0.0f));
    f.sbRotAngle->setValue(getFloat(d, "FieldAngle", 0.0f));

    // 9.
    for (int galvo : {1, 2}) {
        const GalvoRow r = galvoRow(f, galvo);
        const float sign = getFloat(d, r.signKey, 1.0f);
        float scale = getFloat(d, r.scaleKey, 1.0f);
        // When the correction file governs the scale and no override is in force, both rows show
        // 100 percent whatever the device has stored, and scaleOverrideNow then reports no
        // override.
        if (corGovernsScale && !corScaleOverride)
            scale = 1.0f;
        r.reverse->setChecked(sign < 0.0f);
        r.scale->setValue(double(scale) * kPercent);
        if (!corGovernsScale) {
            r.bulge->setValue(getFloat(d, r.bulgeKey, 1.0f));
            r.skew->setValue(getFloat(d, r.skewKey, 1.0f));
            r.trapezoid->setValue(getFloat(d, r.trapezoidKey, 1.0f));
        }
    }

    // 10.
    f.sbJumpSpeed->setValue(qRound(getFloat(d, "Default_JumpSpeed", kDefaultJumpSpeed)));
    f.sbMinJumpDelay->setValue(getInt(d, "Default_MinJumpDelay", kDefaultMinJumpDelay));
    f.sbMaxJumpDelay->setValue(getInt(d, "Default_MaxJumpDelay", kDefaultMaxJumpDelay));
    f.sbJumpDistLimit->setValue(getFloat(d, "Default_MaxJumpDistance", kDefaultJumpDistance));

    // 11.
    loadLaserSource();

    // 12.
    loadPorts();

    // 13.
    f.cbJobFinishedSound->setChecked(getBool(d, "PlayCompletionSound", false));
    f.cbRequireFraming->setChecked(getBool(d, "RequireFrameBeforeStart", true));

    // 14.
    loadSecondLaser();

    // 15. Gantry defaults, then the galvo's own, then what the device stored.
    MotionSimSettings sim;
    sim.setGantryDefaults();
    sim.setGalvoDefaults();
    sim.readDeviceKeys(d);
    f.pbReadSimParams->setVisible(p->SupportsReadSimParams());
    showSim(f, sim);

    // 16.
    f.cbChecklist->setChecked(getBool(d, "Checklist", false));
    f.cbSaveRotaryConfig->setChecked(getBool(d, "SaveRotaryConfig", false));

    // 17-19.
    resize(sizeHint() + QSize(kSizeHintMargin, kSizeHintMargin));
    UpdateUnits(UNITS(units().kind));
    if (timerId == 0)
        timerId = startTimer(kInputTimerMs, Qt::CoarseTimer);

    // These have to come last, when the widgets are filled. The first copy is the device as
    // stored, the second what saving the untouched form makes of it. They can differ without any
    // edit: a stored FrameSpeed of 3999.6 is shown and saved as 4000, and missing keys gain their
    // defaults. Comparing with the second keeps such differences from counting as changes.
    loadedDevice = std::make_unique<DeviceDefinition>(*d);
    untouchedWrites = std::make_unique<DeviceDefinition>(*d);
    writeForm(untouchedWrites.get(), scaleOverrideNow());
}


// Moving either scale away from 100 percent overrides the correction file; without a governing
// file the answer is false whatever the boxes hold. 98 percent gives 0.98 and counts, 100 gives
// exactly 1.0 and does not.
bool DeviceSettingsDialog_Galvo::scaleOverrideNow() const
{
    const float s1 = float(form->sbG1_Scale->value() / kPercent);
    const float s2 = float(form->sbG2_Scale->value() / kPercent);
    return corGovernsScale && (s1 != 1.0f || s2 != 1.0f);
}

void DeviceSettingsDialog_Galvo::on_DeviceSettingsDialog_Galvo_accepted()
{
    if (timerId != 0) {
        killTimer(timerId);
        timerId = 0;
    }
    if (!device || !protocol)
        return;
    corScaleOverride = scaleOverrideNow();
    writeForm(device, corScaleOverride);
    if (appGlobals.prefs)
        appGlobals.prefs->setDeviceUnits(checkedUnits());
}

// Takes its target as a parameter so that one routine serves saving, the untouched copy and the
// comparison; a setting added here is covered by all three. It changes nothing in the dialog, and
// protocol must not be null when it is called.
void DeviceSettingsDialog_Galvo::writeForm(DeviceDefinition *t, bool scaleOverride) const
{
    const Ui_DeviceSettingsDialog_Galvo &f = *form;
    const float lf = units().lengthFactor;

    // 2. The work area only where the device type lets it change.
    const ProtocolDescriptor *desc = descriptor();
    if (desc && !desc->sizeFixed) {
        // Division undoes the factor applied on loading: 3.937 inches over 0.03937 is stored as
        // 100 mm.
        t->Width = float(f.sbPageWidth->value()) / lf;
        t->Height = float(f.sbPageHeight->value()) / lf;
    }
    // 3 (the units) goes to the preferences, not the device: see the accepted slot.
    // 4.
    t->EnableProcessOffset = false;
    t->ProcessOffsetX = 0.0f;
    t->ProcessOffsetY = 0.0f;

    // 5.
    if (protocol->IsGalvo()) {
        t->setFloat(QStringLiteral("FrameSpeed"), float(f.sbFrameSpeed->value()));
        t->setFloat(QStringLiteral("MaxSpeed"), float(f.sbMaxSpeed->value()));
        t->setBool(QStringLiteral("Galvo_1_is_X"), f.cbGalvo1IsX->isChecked());
        t->setInt(QStringLiteral("Default_LaserOn_TC"), f.sbLaserOnTC->value());
        t->setInt(QStringLiteral("Default_LaserOff_TC"), f.sbLaserOffTC->value());
        t->setInt(QStringLiteral("Default_End_TC"), f.sbEndTC->value());
        t->setInt(QStringLiteral("Default_Polygon_TC"), f.sbPolygonTC->value());
        const QString path = f.leCorFilePath->text();
        // An empty path removes the key instead of storing an empty text; on the next load the
        // missing key reads as empty and the correction step is skipped.
        if (path.isEmpty())
            t->removeSetting(QStringLiteral("CorrectionFile"));
        else
            t->setString(QStringLiteral("CorrectionFile"), path);
        t->setFloat(QStringLiteral("FieldOffsetX"), float(f.sbOffsetX->value()));
        t->setFloat(QStringLiteral("FieldOffsetY"), float(f.sbOffsetY->value()));
        t->setFloat(QStringLiteral("FieldAngle"), float(f.sbRotAngle->value()));
        for (int galvo : {1, 2}) {
            const GalvoRow r = galvoRow(f, galvo);
            t->setFloat(QLatin1String(r.signKey), r.reverse->isChecked() ? -1.0f : 1.0f);
            t->setFloat(QLatin1String(r.scaleKey), float(r.scale->value() / kPercent));
            t->setFloat(QLatin1String(r.bulgeKey), float(r.bulge->value()));
            t->setFloat(QLatin1String(r.skewKey), float(r.skew->value()));
            t->setFloat(QLatin1String(r.trapezoidKey), float(r.trapezoid->value()));
        }
        t->setBool(QStringLiteral("CorScaleOverride"), scaleOverride);
        t->setFloat(QStringLiteral("Default_JumpSpeed"), float(f.sbJumpSpeed->value()));
        t->setInt(QStringLiteral("Default_MinJumpDelay"), f.sbMinJumpDelay->value());
        t->setInt(QStringLiteral("Default_MaxJumpDelay"), f.sbMaxJumpDelay->value());
        t->setFloat(QStringLiteral("Default_MaxJumpDistance"), float(f.sbJumpDistLimit->value()));
        writeLaserSource(t);
        writePorts(t);
        t->setFloat(QStringLiteral("RedDotOffsetX"), float(f.sbPointerOffsetX->value()));
        t->setFloat(QStringLiteral("RedDotOffsetY"), float(f.sbPointerOffsetY->value()));
        t->setFloat(QStringLiteral("RedDotScaleX"), float(f.sbPointerScaleX->value()));
        t->setFloat(QStringLiteral("RedDotScaleY"), float(f.sbPointerScaleY->value()));
        t->setFloat(QStringLiteral("RedDotRestX"), float(f.sbPointerRestX->value()));
        t->setFloat(QStringLiteral("RedDotRestY"), float(f.sbPointerRestY->value()));
        t->setBool(QStringLiteral("PlayCompletionSound"), f.cbJobFinishedSound->isChecked());
        t->setBool(QStringLiteral("RequireFrameBeforeStart"), f.cbRequireFraming->isChecked());
        writeSecondLaser(t);
    }

    // 6.
    t->setBool(QStringLiteral("Checklist"), f.cbChecklist->isChecked());
    for (const SimBoxes &s : simBoxes(f))
        t->setFloat(QLatin1String(s.key), float(s.box->value() / (s.percent ? kPercent : 1.0)));
    t->setBool(QStringLiteral("SaveRotaryConfig"), f.cbSaveRotaryConfig->isChecked());
}

bool DeviceSettingsDialog_Galvo::hasChanges() const
{
    if (!loadedDevice || !untouchedWrites)
        return false;
    // The trial write starts from the device as loaded, as the untouched copy did, so settings
    // this form does not handle are equal on both sides. Width and height are compared by
    // themselves because they are fields outside Settings, and the units because they go to the
    // preferences.
    DeviceDefinition now(*loadedDevice);
    writeForm(&now, scaleOverrideNow());
    const DeviceDefinition &was = *untouchedWrites;
    return now.Settings != was.Settings || now.Width != was.Width || now.Height != was.Height
           || checkedUnits() != unitsAtShow;
}

bool DeviceSettingsDialog_Galvo::confirmDiscard()
{
    if (!hasChanges())
        return true;
    return MessageBoxes::installed().showWarningMessage(
        tr("Discard changes?"), tr("Discard the changes made to the device settings?"), true, false);
}

void DeviceSettingsDialog_Galvo::on_DeviceSettingsDialog_Galvo_finished(int result)
{
    // UpdateUnits has already changed the shared units by now, so an ending without acceptance has
    // to put the old kind back. After acceptance the chosen units stay in force.
    if (result != QDialog::Accepted)
        units().setKind(unitsAtShow);
}

void DeviceSettingsDialog_Galvo::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier) {
        coreDocs.openLink(kHelpKey);
        event->accept();
        return;
    }
    // A stray Escape would throw away every edit on three tabs: it asks first.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // The key is consumed here whatever the answer. Passed on, it would make QDialog reject
        // without asking.
        event->accept();
        if (confirmDiscard())
            reject();
        return;
    }
    QDialog::keyPressEvent(event);
}

void DeviceSettingsDialog_Galvo::closeEvent(QCloseEvent *event)
{
    // A close that an ending already decided (accept, reject, done) finds the dialog hidden.
    if (isVisible() && !confirmDiscard()) {
        event->ignore();
        return;
    }
    // For a visible dialog the base class calls reject, so a confirmed close also runs the
    // finished slot and restores the units.
    QDialog::closeEvent(event);
}

// --- Interactive slots ---

void DeviceSettingsDialog_Galvo::on_rbMmSec_clicked() { UpdateUnits(UNITS_MM_SEC); }
void DeviceSettingsDialog_Galvo::on_rbMmMin_clicked() { UpdateUnits(UNITS_MM_MIN); }
void DeviceSettingsDialog_Galvo::on_rbInSec_clicked() { UpdateUnits(UNITS_IN_SEC); }
void DeviceSettingsDialog_Galvo::on_rbInMin_clicked() { UpdateUnits(UNITS_IN_MIN); }
void DeviceSettingsDialog_Galvo::on_rbMixedUnitsSec_clicked() { UpdateUnits(UNITS_IN_MM_SEC); }
void DeviceSettingsDialog_Galvo::on_rbMixedUnitsMin_clicked() { UpdateUnits(UNITS_IN_MM_MIN); }

// The copy goes one way: a change to Height leaves Width alone, so code that sets both has to set
// Width first.
void DeviceSettingsDialog_Galvo::on_sbPageWidth_valueChanged(double value)
{
    // The galvo field is square.
    form->sbPageHeight->setValue(value);
}

void DeviceSettingsDialog_Galvo::on_cbGalvo1IsX_stateChanged(int state)
{
    // Exactly one of the two boxes is to be on, so clearing one ticks the other. The blocker stops
    // the change from coming back through the other box's slot.
    const QSignalBlocker block(form->cbGalvo2IsX);
    form->cbGalvo2IsX->setChecked(state == Qt::Unchecked);
}

void DeviceSettingsDialog_Galvo::on_cbGalvo2IsX_stateChanged(int state)
{
    const QSignalBlocker block(form->cbGalvo1IsX);
    form->cbGalvo1IsX->setChecked(state == Qt::Unchecked);
}

void DeviceSettingsDialog_Galvo::on_sbMinJumpDelay_editingFinished()
{
    // The box just edited wins: a minimum of 500 with a maximum of 400 raises the maximum to 500.
    // Tied to editingFinished, so a half-typed number does not move the other box.
    if (form->sbMaxJumpDelay->value() < form->sbMinJumpDelay->value())
        form->sbMaxJumpDelay->setValue(form->sbMinJumpDelay->value());
}

void DeviceSettingsDialog_Galvo::on_sbMaxJumpDelay_editingFinished()
{
    // Here the maximum wins: 100 entered against a minimum of 200 lowers the minimum to 100.
    if (form->sbMaxJumpDelay->value() < form->sbMinJumpDelay->value())
        form->sbMinJumpDelay->setValue(form->sbMaxJumpDelay->value());
}

void DeviceSettingsDialog_Galvo::on_pbEditChecklist_clicked()
{
    if (!device)
        return;
    ChecklistEditDialog editor(this);
    editor.LoadFromDevice(device);
    // The checklist goes to the device as soon as its editor is accepted and does not pass through
    // writeForm or hasChanges.
    if (editor.exec() == QDialog::Accepted && editor.HasChanged())
        device->Checklist = editor.result;
}

void DeviceSettingsDialog_Galvo::on_pbReadSimParams_clicked()
{
    if (!protocol)
        return;
    // The controller's values are only shown; they reach the device when the dialog is accepted.
    // Gantry defaults stand for whatever the controller does not fill in, and a failed read leaves
    // the boxes as they were.
    MotionSimSettings sim;
    sim.setGantryDefaults();
    if (protocol->ReadSimParams(sim))
        showSim(*form, sim);
}

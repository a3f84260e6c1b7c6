/*
 * Edits an image's adjustments and its layer's scan settings live, with the original and the
 * processed picture side by side. SetBitmap stores both objects and copies their values into the
 * kept members; control slots then write straight into the objects and call processedPreview. For
 * contrast, brightness, gamma and enhancement the slider's slot does the applying, and the number
 * boxes feed the slider after a short delay. The updating flag silences the slots while
 * UpdateControls fills the controls. On closing, the objects get their old values back and the
 * kept members take the edited ones.
 */
#include "ui/image/AdjustImageDialog.h"

#include "core/AppGlobals.h"
#include "core/MillisecondClock.h"
#include "document/CutSetting.h"
#include "document/library/CutLibraryEntry.h"
#include "document/shapes/BitmapShape.h"
#include "laser/Protocol.h"
#include "ui/image/BitmapInteractionWidget.h"
#include "ui/image/Ui_AdjustImageDialog.h"
#include "ui/prefs/AppPrefs.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDebug>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QTimer>
#include <QTimerEvent>

#include <algorithm>
#include <cmath>

namespace {

constexpr float kMmPerInch = 25.4f;
constexpr float kMinInterval = 0.02f;
constexpr float kMinGalvoInterval = 0.003f;
constexpr float kMaxInterval = 10.0f;
constexpr double kMaxGalvoInterval = 5.0;
constexpr double kMinDpi = 5.0;
constexpr double kMaxGalvoDpi = 8467.0;
constexpr double kMinCells = 10.0;
constexpr double kMaxGalvoCells = 500.0;
constexpr int kModeCount = 10;        // the list's entries on every device
constexpr int kSlicedMode = 10;
constexpr int kDotMode = 11;
constexpr int kHalftoneMode = 7;
// The gamma slider: 0.025 a step up to 1 at its middle, 0.05 a step above.
constexpr int kGammaOneSlider = 40;
constexpr float kGammaStepsBelow = 40.0f;
constexpr float kGammaStepsAbove = 20.0f;
constexpr float kPercent = 100.0f;
constexpr int kAmountSliderUnit = 10; // percent per step of the amount slider

} // namespace

AdjustImageDialog::AdjustImageDialog(QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui_AdjustImageDialog>())
{
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog);
    setClock(nullptr);
    // The preset list is filled before the slots are connected by name below, so filling it does
    // not reach them.
    FillPresetList();
    linkedWidgets.append(ui->groupBox);
    ui->lblLinkPath->hide();
    ui->pbUnlink->hide();
    QMetaObject::connectSlotsByName(this);
}

AdjustImageDialog::~AdjustImageDialog()
{
    for (int *id : {&contrastTimer, &brightnessTimer, &gammaTimer, &enhanceRadiusTimer, &enhanceAmountTimer})
        stopTimer(*id);
}

// Slider 20 gives 20 / 40 = 0.5, slider 40 gives 1, and slider 60 gives 20 / 20 + 1 = 2.
float AdjustImageDialog::sliderToGamma(int s)
{
    if (s < kGammaOneSlider)
        return float(s) / kGammaStepsBelow;
    if (s == kGammaOneSlider)
        return 1.0f;
    return float(s - kGammaOneSlider) / kGammaStepsAbove + 1.0f;
}

int AdjustImageDialog::gammaToSlider(float gamma)
{
    const float x = gamma * kGammaStepsBelow;
    const float pos = x > float(kGammaOneSlider) ? (x - float(kGammaOneSlider)) * 0.5f + float(kGammaOneSlider) : x;
    return int(pos);
}

// Without a protocol the device counts as not galvo, and the ordinary limits apply.
bool AdjustImageDialog::galvo() const
{
    return protocol && protocol->IsGalvo();
}

// A timer id of 0 means no timer is running, so any id other than 0 is an edit not yet applied.
bool AdjustImageDialog::debouncePending() const
{
    return contrastTimer || brightnessTimer || gammaTimer || enhanceRadiusTimer || enhanceAmountTimer;
}

// With no shape, or a shape without a setting, the rest is skipped and the controls stay unfilled;
// the slots test the pointers before writing through them.
void AdjustImageDialog::SetBitmap(BitmapShape *shape)
{
    bitmap = shape;
    setting = shape ? shape->cutSetting : nullptr;
    if (!bitmap || !setting)
        return;
    // Copied before UpdateControls runs, since that may write a limited interval into the setting
    // and the values as opened would be lost.
    keptInterval = setting->mainSubLayer().interval;
    keptDpi = setting->dpi;
    keptHalftoneAngle = setting->halftoneAngle;
    keptCellsPerInch = setting->cellsPerInch;
    keptNegative = setting->negative;
    keptDitherMode = setting->ditherMode;
    keptLinkPath = setting->LinkPath;

    // A setting linked to a library entry has its controls disabled until the user unlinks it.
    UpdateLinkState(!setting->refreshLibraryLink());
    qDebug() << "the setting is linked?" << linked;
    qDebug() << "the link path is" << setting->LinkPath;

    // An entry's index in the list is the dither mode's number, so these two must land at 10 and
    // 11 in this order; testing the count keeps them from being added twice. The ranges are
    // widened before UpdateControls because a box clamps the value it is given.
    if (galvo()) {
        if (ui->cbImgMode->count() == kModeCount)
            ui->cbImgMode->addItem(tr("3D Sliced", "image sliced into planes"));
        if (ui->cbImgMode->count() == kModeCount + 1)
            ui->cbImgMode->addItem(tr("Dot Mode", "per-pixel dot firing"));
        ui->sbImgInterval->setRange(kMinGalvoInterval, kMaxGalvoInterval);
        ui->sbImgDPI->setRange(kMinDpi, kMaxGalvoDpi);
        ui->sbHalftoneCells->setRange(kMinCells, kMaxGalvoCells);
    }
    for (int mode = 0; mode < ui->cbImgMode->count(); ++mode)
        ui->cbImgMode->setItemData(mode, CutSetting::ditherModeDescription(mode), Qt::ToolTipRole);

    bitmap->getFloatProperty(BitmapShape::ContrastProperty, keptContrast);
    bitmap->getFloatProperty(BitmapShape::BrightnessProperty, keptBrightness);
    bitmap->getFloatProperty(BitmapShape::GammaProperty, keptGamma);
    bitmap->getIntProperty(BitmapShape::EnhanceRadiusProperty, keptEnhanceRadius);
    bitmap->getFloatProperty(BitmapShape::EnhanceAmountProperty, keptEnhanceAmount);
    // The properties carry contrast, brightness and amount as percent, the members as fractions;
    // both forms are kept so that restoring can be exact.
    openContrast = bitmap->contrast;
    openBrightness = bitmap->brightness;
    openEnhanceAmount = bitmap->enhanceAmount;

    UpdateControls();

    // The views face the way the design view does; only the processed one snaps to 1:1.
    AppPrefs *prefs = appGlobals.prefs;
    for (BitmapInteractionWidget *view : {ui->bmMapOriginal, ui->bmMapProcessed}) {
        view->mirrorX = prefs && prefs->ViewMirrorX ? -1.0f : 1.0f;
        view->mirrorY = prefs && prefs->ViewMirrorY ? -1.0f : 1.0f;
    }
    ui->bmMapProcessed->pixelSnap = true;
    BitmapInteractionWidget *orig = ui->bmMapOriginal;
    BitmapInteractionWidget *proc = ui->bmMapProcessed;
    // Plain connections add up, so a second call with a valid shape would run each of these
    // handlers twice per signal.
    connect(orig, &BitmapInteractionWidget::viewCenterChanged, this, &AdjustImageDialog::orig_viewCenterChanged);
    connect(orig, &BitmapInteractionWidget::viewScaleChanged, this, &AdjustImageDialog::orig_viewScaleChanged);
    connect(orig, &BitmapInteractionWidget::viewCenterAndScaleChanged, this,
            &AdjustImageDialog::orig_viewCenterAndScaleChanged);
    connect(proc, &BitmapInteractionWidget::viewCenterChanged, this, &AdjustImageDialog::proc_viewCenterChanged);
    connect(proc, &BitmapInteractionWidget::viewScaleChanged, this, &AdjustImageDialog::proc_viewScaleChanged);
    connect(proc, &BitmapInteractionWidget::viewCenterAndScaleChanged, this,
            &AdjustImageDialog::proc_viewCenterAndScaleChanged);
}

// Fills the controls from the objects. blockSignals covers the dialog's own signals and not those
// of its child widgets, whose slots still run; the updating flag is what makes them return early.
void AdjustImageDialog::UpdateControls()
{
    if (!bitmap || !setting)
        return;
    const bool wasBlocked = blockSignals(true);
    updating = true;
    CutSetting *effective = setting->effectiveSetting();

    // A mode the list does not offer shows as no selection: mode 11 in a list of 10 entries gives
    // -1, and the stored mode is left alone.
    ui->cbImgMode->setCurrentIndex(effective->ditherMode < ui->cbImgMode->count() ? effective->ditherMode : -1);
    ui->cbNegative->setChecked(effective->negative);

    const float minimum = galvo() ? kMinGalvoInterval : kMinInterval;
    const float held = effective->mainSubLayer().interval;
    // Limits the interval: on a device that is not galvo 0.01 is raised to 0.02, shown as 25.4 /
    // 0.02 = 1270 DPI, and 12 is lowered to 10. A NaN fails the comparison and also becomes the
    // minimum.
    const float value = std::min(held > minimum ? held : minimum, kMaxInterval);
    ui->sbImgInterval->setValue(value);
    ui->sbImgDPI->setValue(kMmPerInch / value);
    // A raised or limited interval is the layer's from now on; one kept as it was keeps its
    // own DPI, so that opening and accepting changes nothing.
    if (effective == setting && value != held) {
        setting->mainSubLayer().interval = value;
        setting->dpi = kMmPerInch / value;
    }

    ui->sbHalftoneAngle->setValue(effective->halftoneAngle);
    ui->sbHalftoneCells->setValue(effective->cellsPerInch);
    const bool halftone = effective->ditherMode == kHalftoneMode;
    ui->sbHalftoneAngle->setEnabled(halftone);
    ui->sbHalftoneCells->setEnabled(halftone);

    // Rounded, so that a product such as 28.99 shows as 29 and not 28.
    const int brightness = int(std::lround(bitmap->brightness * kPercent));
    const int contrast = int(std::lround(bitmap->contrast * kPercent));
    ui->hsBrightness->setValue(brightness);
    ui->sbBrightness->setValue(brightness);
    ui->hsContrast->setValue(contrast);
    ui->sbContrast->setValue(contrast);
    ui->hsGamma->setValue(gammaToSlider(bitmap->gamma));
    ui->sbGamma->setValue(bitmap->gamma);
    // A negative radius shows as 0, while the image keeps its stored value.
    const int radius = std::max(bitmap->enhanceRadius, 0);
    ui->hsEnhanceRadius->setValue(radius);
    ui->sbEnhanceRadius->setValue(radius);
    // The slider moves in tens and cuts the rest: an amount of 1.25 puts the slider at 12 and the
    // box at 125.
    ui->hsEnhanceAmount->setValue(int(bitmap->enhanceAmount * kPercent / float(kAmountSliderUnit)));
    ui->sbEnhanceAmount->setValue(int(bitmap->enhanceAmount * kPercent));

    updating = false;
    blockSignals(wasBlocked);
}

// The parameter decides whether the linked widgets are enabled, but the label and the unlink
// button follow the setting's own link state. The linked member is set here and not cleared, so
// whoever unlinks has to clear it.
void AdjustImageDialog::UpdateLinkState(bool enable)
{
    for (QWidget *w : linkedWidgets)
        w->setEnabled(enable);
    QString text;
    if (setting && setting->refreshLibraryLink() && setting->linkedEntry) {
        text = setting->linkedEntry->displayPath();
        linked = true;
    }
    if (!text.isEmpty()) {
        ui->lblLinkPath->setText(tr("Linked to: ") + text);
        ui->lblLinkPath->show();
    } else {
        ui->lblLinkPath->clear();
        ui->lblLinkPath->hide();
    }
    // isHidden reports the label's own flag. isVisible would be false here as long as the dialog
    // itself is not shown, and the button would stay hidden.
    ui->pbUnlink->setVisible(!ui->lblLinkPath->isHidden());
}

// Writes the kept values into the layer's own setting and the image, without refreshing the
// controls; a caller that leaves the dialog open follows with UpdateControls.
void AdjustImageDialog::RestoreOriginalSettings()
{
    if (!bitmap || !setting)
        return;
    setting->ditherMode = keptDitherMode;
    setting->negative = keptNegative;
    setting->mainSubLayer().interval = keptInterval;
    setting->dpi = keptDpi;
    setting->cellsPerInch = keptCellsPerInch;
    setting->halftoneAngle = keptHalftoneAngle;
    setting->LinkPath = keptLinkPath;
    bitmap->setFloatProperty(BitmapShape::GammaProperty, keptGamma);
    bitmap->setFloatProperty(BitmapShape::ContrastProperty, keptContrast);
    bitmap->setFloatProperty(BitmapShape::BrightnessProperty, keptBrightness);
    bitmap->setIntProperty(BitmapShape::EnhanceRadiusProperty, keptEnhanceRadius);
    bitmap->setFloatProperty(BitmapShape::EnhanceAmountProperty, keptEnhanceAmount);
    // The percent round trip can miss the stored value by a last bit: put back the very value.
    bitmap->contrast = openContrast;
    bitmap->brightness = openBrightness;
    bitmap->enhanceAmount = openEnhanceAmount;
    // Blocked so that going back to the first entry sends no signal that could be taken for the
    // user's choice of a preset.
    const QSignalBlocker quiet(ui->cmbPreset);
    ui->cmbPreset->setCurrentIndex(0);
}

// Each further change starts the wait again, so a value is applied once the input has paused. The
// old timer is stopped first because its id would be overwritten and it would go on firing.
void AdjustImageDialog::restartTimer(int &id)
{
    stopTimer(id);
    id = startTimer(kDebounceMs);
}

void AdjustImageDialog::stopTimer(int &id)
{
    if (id)
        killTimer(id);
    id = 0;
}

// Passes a settled box value on to its slider, whose slot then applies it. QObject timers repeat,
// so each one is stopped as soon as it fires.
void AdjustImageDialog::timerEvent(QTimerEvent *event)
{
    const int id = event->timerId();
    if (id == contrastTimer) {
        stopTimer(contrastTimer);
        ui->hsContrast->setValue(ui->sbContrast->value());
        // A value past the slider's range is applied as the limit, and shown as it.
        const QSignalBlocker quiet(ui->sbContrast);
        ui->sbContrast->setValue(ui->hsContrast->value());
    } else if (id == brightnessTimer) {
        stopTimer(brightnessTimer);
        ui->hsBrightness->setValue(ui->sbBrightness->value());
        const QSignalBlocker quiet(ui->sbBrightness);
        ui->sbBrightness->setValue(ui->hsBrightness->value());
    } else if (id == gammaTimer) {
        stopTimer(gammaTimer);
        ui->hsGamma->setValue(gammaToSlider(float(ui->sbGamma->value())));
    } else if (id == enhanceRadiusTimer) {
        stopTimer(enhanceRadiusTimer);
        ui->hsEnhanceRadius->setValue(ui->sbEnhanceRadius->value());
    } else if (id == enhanceAmountTimer) {
        stopTimer(enhanceAmountTimer);
        // Rounds to the nearest ten: 124 gives 129 / 10 = 12, and 125 gives 130 / 10 = 13.
        ui->hsEnhanceAmount->setValue((ui->sbEnhanceAmount->value() + kAmountSliderUnit / 2) / kAmountSliderUnit);
    } else {
        QDialog::timerEvent(event);
    }
}

// Uses bitmap unchecked, so callers test it first.
void AdjustImageDialog::setImageFloat(int id, float value)
{
    bitmap->setFloatProperty(id, value);
}

void AdjustImageDialog::on_cbImgMode_currentIndexChanged(int index)
{
    // Set ahead of the guard, so the tooltip also follows changes made by UpdateControls.
    ui->cbImgMode->setToolTip(CutSetting::ditherModeDescription(index));
    if (updating || !setting || index < 0)
        return;
    setting->ditherMode = index;
    ui->sbHalftoneCells->setEnabled(index == kHalftoneMode);
    ui->sbHalftoneAngle->setEnabled(index == kHalftoneMode);
    processedPreview();
}

void AdjustImageDialog::on_sbHalftoneCells_valueChanged(double value)
{
    if (updating || !setting)
        return;
    setting->cellsPerInch = float(value);
    processedPreview();
}

void AdjustImageDialog::on_sbHalftoneAngle_valueChanged(double value)
{
    if (updating || !setting)
        return;
    setting->halftoneAngle = float(value);
    processedPreview();
}

void AdjustImageDialog::on_cbNegative_stateChanged(int state)
{
    if (updating || !setting)
        return;
    setting->negative = state != Qt::Unchecked;
    processedPreview();
}

// Interval and DPI are two forms of one value, so a change to either rewrites both: 0.1 mm gives
// 254 DPI. Zero and below are refused, as they cannot be divided by.
void AdjustImageDialog::on_sbImgInterval_valueChanged(double value)
{
    if (updating || !setting || value <= 0.0)
        return;
    setting->mainSubLayer().interval = float(value);
    setting->dpi = kMmPerInch / float(value);
    {
        // Unblocked, the DPI box would answer with a value rounded to its decimals, and its slot
        // would overwrite the interval just entered.
        const QSignalBlocker quiet(ui->sbImgDPI);
        ui->sbImgDPI->setValue(double(setting->dpi));
    }
    processedPreview();
}

void AdjustImageDialog::on_sbImgDPI_valueChanged(double value)
{
    if (updating || !setting || value <= 0.0)
        return;
    setting->dpi = float(value);
    // Here the DPI is the value kept as entered and the interval is derived: 300 DPI gives about
    // 0.0847 mm.
    setting->mainSubLayer().interval = kMmPerInch / float(value);
    {
        const QSignalBlocker quiet(ui->sbImgInterval);
        ui->sbImgInterval->setValue(double(setting->mainSubLayer().interval));
    }
    processedPreview();
}

// The place where contrast reaches the image. The box is updated with its signals blocked, so that
// moving the slider does not start the box's delay timer; the other sliders work the same way.
void AdjustImageDialog::on_hsContrast_valueChanged(int value)
{
    if (updating || !bitmap)
        return;
    setImageFloat(BitmapShape::ContrastProperty, float(value));
    {
        const QSignalBlocker quiet(ui->sbContrast);
        ui->sbContrast->setValue(value);
    }
    processedPreview();
}

// Applies nothing itself: when the user types 50, the 5 that comes first is skipped if the 0
// follows within the delay.
void AdjustImageDialog::on_sbContrast_valueChanged(int)
{
    if (!updating)
        restartTimer(contrastTimer);
}

// Enter or loss of focus applies the value at once, and the pending timer is dropped so that it is
// not handled again.
void AdjustImageDialog::on_sbContrast_editingFinished()
{
    if (updating)
        return;
    stopTimer(contrastTimer);
    ui->hsContrast->setValue(ui->sbContrast->value());
    const QSignalBlocker quiet(ui->sbContrast);
    ui->sbContrast->setValue(ui->hsContrast->value());
}

void AdjustImageDialog::on_hsBrightness_valueChanged(int value)
{
    if (updating || !bitmap)
        return;
    setImageFloat(BitmapShape::BrightnessProperty, float(value));
    {
        const QSignalBlocker quiet(ui->sbBrightness);
        ui->sbBrightness->setValue(value);
    }
    processedPreview();
}

void AdjustImageDialog::on_sbBrightness_valueChanged(int)
{
    if (!updating)
        restartTimer(brightnessTimer);
}

void AdjustImageDialog::on_hsGamma_valueChanged(int s)
{
    if (updating || !bitmap)
        return;
    const float gamma = sliderToGamma(s);
    setImageFloat(BitmapShape::GammaProperty, gamma);
    {
        const QSignalBlocker quiet(ui->sbGamma);
        ui->sbGamma->setValue(double(gamma));
    }
    processedPreview();
}

void AdjustImageDialog::on_sbGamma_valueChanged(double)
{
    if (!updating)
        restartTimer(gammaTimer);
}

void AdjustImageDialog::on_hsEnhanceRadius_valueChanged(int value)
{
    if (updating || !bitmap)
        return;
    bitmap->setIntProperty(BitmapShape::EnhanceRadiusProperty, value);
    {
        const QSignalBlocker quiet(ui->sbEnhanceRadius);
        ui->sbEnhanceRadius->setValue(value);
    }
    processedPreview();
}

void AdjustImageDialog::on_sbEnhanceRadius_valueChanged(int)
{
    if (!updating)
        restartTimer(enhanceRadiusTimer);
}

void AdjustImageDialog::on_hsEnhanceAmount_valueChanged(int s)
{
    if (updating || !bitmap)
        return;
    // One slider step is ten percent, so step 12 is applied and shown as 120.
    setImageFloat(BitmapShape::EnhanceAmountProperty, float(s * kAmountSliderUnit));
    {
        const QSignalBlocker quiet(ui->sbEnhanceAmount);
        ui->sbEnhanceAmount->setValue(s * kAmountSliderUnit);
    }
    processedPreview();
}

void AdjustImageDialog::on_sbEnhanceAmount_valueChanged(int)
{
    if (!updating)
        restartTimer(enhanceAmountTimer);
}

// The controls read from the objects, so the values are put back first. The slots are silent
// during UpdateControls, which is why the preview is requested here, once.
void AdjustImageDialog::on_pbReset_clicked()
{
    RestoreOriginalSettings();
    UpdateControls();
    processedPreview();
}

void AdjustImageDialog::on_pbUnlink_clicked()
{
    if (!setting)
        return;
    // Cleared before UpdateLinkState, which asks the setting about its link again.
    setting->LinkPath.clear();
    UpdateLinkState(true);
    linked = false;
}

// Connected by name to the dialog's own finished signal, and the result code is ignored, so
// accepting and rejecting both pass through here. Afterwards the objects hold the values as opened
// and the kept members the edited ones: an interval opened at 0.1 and changed to 0.2 leaves 0.1 in
// the setting and 0.2 in keptInterval.
void AdjustImageDialog::on_AdjustImageDialog_finished(int)
{
    // Stopped first, so that no late timer changes the objects once they have been put back.
    for (int *id : {&contrastTimer, &brightnessTimer, &gammaTimer, &enhanceRadiusTimer, &enhanceAmountTimer})
        stopTimer(*id);
    if (bitmap && setting) {
        // The record is what the layer and the image hold now: what the slots applied, with
        // the unrounded interval and the image's own values where no slider moved, so that a
        // plain OK changes nothing.
        const float interval = setting->mainSubLayer().interval;
        const float dpi = setting->dpi;
        const float cells = setting->cellsPerInch;
        const float angle = setting->halftoneAngle;
        const int mode = setting->ditherMode;
        const bool negative = setting->negative;
        const QString linkPath = setting->LinkPath;
        float gamma = keptGamma, contrast = keptContrast, brightness = keptBrightness, amount = keptEnhanceAmount;
        int radius = keptEnhanceRadius;
        bitmap->getFloatProperty(BitmapShape::GammaProperty, gamma);
        bitmap->getFloatProperty(BitmapShape::ContrastProperty, contrast);
        bitmap->getFloatProperty(BitmapShape::BrightnessProperty, brightness);
        bitmap->getIntProperty(BitmapShape::EnhanceRadiusProperty, radius);
        bitmap->getFloatProperty(BitmapShape::EnhanceAmountProperty, amount);

        // Must stand between reading the edited values and storing them: it writes the kept
        // members into the objects, so filling those members earlier would put the edits back in
        // place of the old values.
        RestoreOriginalSettings();

        keptDitherMode = mode;
        keptNegative = negative;
        keptInterval = interval;
        keptDpi = dpi;
        keptCellsPerInch = cells;
        keptHalftoneAngle = angle;
        keptLinkPath = linkPath;
        keptGamma = gamma;
        keptContrast = contrast;
        keptBrightness = brightness;
        keptEnhanceRadius = radius;
        keptEnhanceAmount = amount;
    }
    if (AppPrefs *prefs = appGlobals.prefs) {
        prefs->AdjustImgPosX = float(pos().x());
        prefs->AdjustImgPosY = float(pos().y());
        prefs->AdjustImgSizeX = float(width());
        prefs->AdjustImgSizeY = float(height());
    }
}

Qt::KeyboardModifiers AdjustImageDialog::heldModifiers() const
{
    // Asks the system for the keys held at this moment, where keyboardModifiers would report the
    // state as of the last event received.
    return QGuiApplication::queryKeyboardModifiers();
}

void AdjustImageDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!firstShow)
        return;
    ui->bmMapOriginal->zoomBy(1.0f);
    ui->bmMapProcessed->zoomBy(1.0f);
    AppPrefs *prefs = appGlobals.prefs;
    // Holding Shift while the dialog opens skips the saved placement, and a width of 0 or less
    // counts as nothing saved.
    if (!(heldModifiers() & Qt::ShiftModifier) && prefs && prefs->AdjustImgSizeX > 0.0f) {
        qDebug() << "restoring adjust image window";
        const QPoint place(int(prefs->AdjustImgPosX), int(prefs->AdjustImgPosY));
        // If the saved corner lies on no present screen, for instance after a monitor was
        // unplugged, both position and size are left alone.
        if (QGuiApplication::screenAt(place)) {
            move(place);
            resize(int(prefs->AdjustImgSizeX), int(prefs->AdjustImgSizeY));
        }
    }
    // Run from the event loop after showEvent has returned, so the first update does not hold up
    // the showing of the window.
    QTimer::singleShot(kFirstUpdateMs, this, &AdjustImageDialog::DoFirstUpdate);
    firstShow = false;
}

void AdjustImageDialog::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    ui->bmMapOriginal->zoomBy(1.0f);
}

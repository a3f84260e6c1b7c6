// The quick cut settings panel below the cut-layer list: the selected layer's most used values
// edited in place, each edit one undo step on the sub-layer whose tab is shown; the sub-layer
// tabs (a drag reorders the sub-layers); laser 1 or 2 of dual-laser devices; the library link;
// and the document's material height and the support height preference.
#include "ui/mainwindow/MainWindow.h"

#include "core/AppGlobals.h"
#include "document/CutSetting.h"
#include "document/CutSettingField.h"
#include "document/DeviceDefinition.h"
#include "document/LaserDocument.h"
#include "document/LayerPaletteEntry.h"
#include "document/library/CutLibraryEntry.h"
#include "document/undo/UndoChangeCutSetting.h"
#include "document/undo/UndoEditMaterialHeight.h"
#include "document/undo/UndoReplaceCutSetting.h"
#include "document/undo/UndoStack.h"
#include "ui/mainwindow/Ui_MainWindow.h"
#include "ui/prefs/AppPrefs.h"
#include "ui/widgets/QNumEntry.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabBar>

#include <cmath>

namespace {

// The pages of the panel's stack.
constexpr int kValuesPage = 0;
// The linked page stands in for the value boxes while the layer's library entry can be found; its
// label shows where the entry lives.
constexpr int kLinkedPage = 1;
// Box values closer than this are not written again, so an unchanged value does not move.
constexpr double kBoxWriteTol = 1e-4;
// Frequencies are stored in Hz and shown in kHz.
constexpr double kHzPerKHz = 1000.0;
// Serves the inch display of the interval and the dots per inch worked out from it.
constexpr double kMmPerInch = 25.4;
// Bits of Protocol::GetEnabledLasers.
constexpr int kBothLasers = 0x3;

// Device setting read when a laser is ticked: if it is on, ticking one laser unticks the other.
constexpr const char *kLaserOneAtOnceKey = "Laser2_OnlyOneAtOnce";
// Device setting that replaces the speed box's own maximum as the display limit on galvo devices.
constexpr const char *kGalvoMaxSpeedKey = "MaxSpeed";
// Takes red, green and blue as two hex digits each: 255, 128, 0 gives #ff8000.
constexpr const char *kSwatchStyle = "QLabel { background-color : #%02x%02x%02x; }";

// What a box holding `decimals` decimals shows for `value`.
double roundedTo(double value, int decimals)
{
    // With 2 decimals the scale is 100, so 3.14159 becomes 314.159, rounds to 314 and comes back
    // as 3.14.
    const double scale = std::pow(10.0, decimals);
    return std::round(value * scale) / scale;
}

// A box's value differs from the stored value it would show: the box cannot hold more digits
// than it shows, so a stored value with more of them is not changed by leaving the box.
bool boxDiffers(double boxValue, double storedShown, int decimals)
{
    // A stored 33.333 in a box with 2 decimals is compared as 33.33, so a box still reading 33.33
    // counts as unchanged and the stored digits survive.
    return std::abs(boxValue - roundedTo(storedShown, decimals)) > kBoxWriteTol;
}

// Writes only a real change, because setValue can emit valueChanged and would also disturb text
// being edited. The redraw flag, not this test, is what keeps such a write from being recorded as
// an edit.
void writeBox(QDoubleSpinBox *box, double value)
{
    if (std::abs(box->value() - value) > kBoxWriteTol)
        box->setValue(value);
}

void setShownAndEnabled(QWidget *widget, bool shown, bool enabled)
{
    // isHidden reports the widget's own hide flag; isVisible would also be false whenever a parent
    // is hidden, and would cause needless calls.
    if (widget->isHidden() == shown)
        widget->setVisible(shown);
    // isEnabled also counts disabled parents, so the redraw enables the group box before it comes
    // here.
    if (widget->isEnabled() != enabled)
        widget->setEnabled(enabled);
}

// Maps the laser and the end of the power range to the undo field, so that the minimum and maximum
// handlers share one choice for both lasers.
CutSettingField::Id powerField(bool second, bool max)
{
    if (second)
        return max ? CutSettingField::MaxPower2 : CutSettingField::MinPower2;
    return max ? CutSettingField::MaxPower : CutSettingField::MinPower;
}

} // namespace

// Tells the window when a press on the tab bar starts a possible drag and when it ends.
class MainWindow::QuickTabDragWatch : public QObject
{
public:
    // The watch keeps a reference, so the window must outlive it; its parent is the tab bar it is
    // installed on, which deletes it.
    QuickTabDragWatch(MainWindow &window, QObject *parent) : QObject(parent), window(window) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonPress) {
            // From here until the release, tab moves belong to one drag. The counter restarts so
            // that the drag's first move keeps its own undo step and is not merged into an older
            // one.
            window.quickTabDragging = true;
            window.quickTabDragMoves = 0;
        } else if (event->type() == QEvent::MouseButtonRelease) {
            window.quickTabDragging = false;
        }
        // The event is only observed: passing it on lets the tab bar still select and drag its
        // tabs.
        return QObject::eventFilter(watched, event);
    }

private:
    MainWindow &window;
};

// Must run once the controls of the generated form exist. It connects the tab move signal by hand,
// because the slot's name does not follow Qt's object-and-signal pattern for automatic connection.
void MainWindow::initQuickCutPanel()
{
    ui->tabCuts->installEventFilter(new QuickTabDragWatch(*this, ui->tabCuts));
    iconLine = QIcon(QStringLiteral(":/res/icons/type_cut.png"));
    iconFill = QIcon(QStringLiteral(":/res/icons/type_fill.png"));
    iconOffsetFill = QIcon(QStringLiteral(":/res/icons/type_offset_fill.png"));
    connect(ui->tabCuts, &QTabBar::tabMoved, this, &MainWindow::on_quickCutTabMoved);
    // Both tab flags start cleared, since either one set would keep ReloadQuickCutTabs from
    // building the bar.
    quickTabMoved = false;
    quickTabSwitching = false;
    committingInterval = false;
    // A typed number is taken once, when it is committed, rather than digit by digit.
    for (QAbstractSpinBox *box :
         std::initializer_list<QAbstractSpinBox *>{ui->sbSpeed, ui->sbMinPower, ui->sbMaxPower, ui->sbNumberOfPasses,
                                                   ui->sbFrequency, ui->sbQPulseWidth, ui->sbMaterialHeight,
                                                   ui->sbSupportHeight})
        box->setKeyboardTracking(false);
}

// True only if the device has more than one laser, both are enabled and the second is picked. A
// mask of 0x2 masked with 0x3 stays 0x2, which is not 0x3, so the panel then uses the first
// laser's powers.
bool MainWindow::quickCutShowsLaser2() const
{
    Protocol *protocol = appGlobals.protocol;
    return protocol && protocol->GetLaserCount() > 1 && (protocol->GetEnabledLasers() & kBothLasers) == kBothLasers
        && ui->rbLaser2->isChecked();
}

// The gate in front of the layer edits. Writing a box from code emits the same signals as typing
// does; returning null during such writes keeps a redraw from recording undo steps. The result is
// also null without a selected layer, so callers must test it.
CutSetting *MainWindow::quickCutEditTarget() const
{
    if (updatingControls || redrawingQuickCut)
        return nullptr;
    return selectedCutSetting();
}

// The shown tab can be stale after another layer is selected: tab 3 on a layer with two sub-layers
// gives 0. Callers index the list with the result, so the layer needs at least one sub-layer.
int MainWindow::quickCutSubLayer(const CutSetting *layer) const
{
    return quickCutTab >= 0 && quickCutTab < layer->subLayers.size() ? quickCutTab : 0;
}

// Numbers are one-based on screen: index 0 with the subname "Score" reads "1 Score". Without a
// subname the cut type's display name is used.
QString MainWindow::quickCutTabTitle(const SubLayer &pass, int index) const
{
    const QString name = pass.subname.isEmpty() ? CutSetting::cutTypeDisplayName(pass.type) : pass.subname;
    return QStringLiteral("%1 %2").arg(index + 1).arg(name);
}

// Picks the page and the tabs first, then fills the value boxes from the current sub-layer. It
// returns early when there is no layer, when the linked page is shown and for tool layers, and the
// boxes are not written in those cases.
void MainWindow::RedrawQuickCutSettings()
{
    CutSetting *layer = selectedCutSetting();
    Protocol *protocol = appGlobals.protocol;
    // With no device protocol the minimum power counts as supported, so the box stays available.
    const bool minPowerSupported = !protocol || protocol->SupportsMinPower();

    if (!layer) {
        ui->tabCuts->hide();
        ui->stackCutInfo->setCurrentIndex(kValuesPage);
        ui->gbCutInfoBox->setEnabled(false);
        ui->lblMinPower->setVisible(minPowerSupported);
        ui->sbMinPower->setVisible(minPowerSupported);
        return;
    }

    CutSetting *effective = layer->effectiveSetting();
    // A layer with a library link has no tabs. If its entry is found, the linked page is all there
    // is to show; if not, the values page comes up and the boxes are filled below as usual.
    if (layer->refreshLibraryLink()) {
        ui->tabCuts->hide();
        if (CutLibraryEntry *entry = appGlobals.cutLibrary.findEntry(layer->LinkPath)) {
            ui->lblLinkPath->setText(tr("Linked to: ") + entry->displayPath());
            ui->stackCutInfo->setCurrentIndex(kLinkedPage);
            return;
        }
        ui->stackCutInfo->setCurrentIndex(kValuesPage);
    } else if (effective->subLayers.size() > 1) {
        // This call may leave the bar untouched, namely while a tab move or a tab switch is in
        // progress.
        ReloadQuickCutTabs(effective);
        ui->stackCutInfo->setCurrentIndex(kValuesPage);
    } else {
        ui->tabCuts->hide();
        ui->stackCutInfo->setCurrentIndex(kValuesPage);
    }

    ui->gbCutInfoBox->setEnabled(true);
    if (layer->paletteEntry) {
        const QColor colour = layer->paletteEntry->color;
        ui->lblCutColor->setStyleSheet(
            QString::asprintf(kSwatchStyle, colour.red(), colour.green(), colour.blue()));
    }
    // A tool layer has no cut values to edit here: the box is disabled and the old numbers are
    // left standing.
    if (layer->isToolLayer()) {
        ui->gbCutInfoBox->setEnabled(false);
        return;
    }

    // From here to the end of the function quickCutEditTarget returns null, so the box writes
    // below cannot come back as edits. The previous value returns on leaving, which keeps nested
    // redraws correct.
    const QScopedValueRollback redrawing(redrawingQuickCut, true);
    const SubLayer pass = layer->subLayers.at(quickCutSubLayer(layer));

    // An image keeps the minimum power visible and merely disables it, unless the device supports
    // it or the dither mode is grayscale. Other layers hide it when the device has no minimum
    // power.
    bool minShown = true;
    bool minEnabled = true;
    if (layer->isImage())
        minEnabled = minPowerSupported || layer->ditherMode == DitherMode::Grayscale;
    else
        minShown = minPowerSupported;

    if (protocol) {
        if (protocol->SupportsMaxPowerEdit()) {
            // A sub-layer that uses the device's default power has neither end of the range to
            // edit, so both boxes are disabled.
            if (protocol->SupportsDefaultPower() && pass.defaultPower1) {
                ui->sbMaxPower->setEnabled(false);
                minEnabled = false;
            } else {
                ui->sbMaxPower->setEnabled(true);
            }
        } else {
            // Here just the maximum is locked; the minimum keeps the state chosen above.
            ui->sbMaxPower->setEnabled(false);
        }
    }
    setShownAndEnabled(ui->lblMinPower, minShown, minEnabled);
    setShownAndEnabled(ui->sbMinPower, minShown, minEnabled);

    // The power boxes show the second laser only when both lasers are enabled, while the tick box
    // below follows the radio button alone.
    const bool second = quickCutShowsLaser2();
    writeBox(ui->sbMinPower, second ? pass.minPower2 : pass.minPower);
    writeBox(ui->sbMaxPower, second ? pass.maxPower2 : pass.maxPower);
    ui->cbLaserEnabled->setChecked(ui->rbLaser1->isChecked() ? pass.enableLaser1 : pass.enableLaser2);

    const DisplayUnits &units = appGlobals.deviceUnits;
    ui->sbSpeed->setEnabled(!(protocol && protocol->SupportsDefaultSpeed() && pass.defaultSpeed));
    // The limit is held in the stored unit. With a factor of 60 and a box maximum of 60000 it is
    // 1000.
    double speedLimit = ui->sbSpeed->maximum() / units.speedFactor;
    float galvoMaxSpeed = 0.0f;
    if (protocol && protocol->IsGalvo() && appGlobals.device
        && appGlobals.device->getFloat(QLatin1String(kGalvoMaxSpeedKey), galvoMaxSpeed))
        speedLimit = galvoMaxSpeed;
    // Only the displayed number is limited. With that limit of 1000 a stored speed of 1500 is
    // shown as 60000, and the redraw leaves the stored speed alone.
    writeBox(ui->sbSpeed, std::min(double(pass.speed), speedLimit) * units.speedFactor);

    if (ui->sbNumberOfPasses->value() != pass.numPasses)
        ui->sbNumberOfPasses->setValue(pass.numPasses);

    // A line cut has no scan interval: the entry is disabled and keeps its last number.
    const bool scans = pass.type != CutType::Line;
    ui->sbInterval->setEnabled(scans);
    ui->lblInterval->setEnabled(scans);
    // The entry works in millimetres for the inch kinds with millimetre speeds, and the unit
    // labels have put it in that mode: converting from millimetres covers every kind.
    if (scans && std::abs(ui->sbInterval->valueInUnits(QNumEntry::Metric) - pass.interval) > kBoxWriteTol)
        ui->sbInterval->setValueInUnits(pass.interval, QNumEntry::Metric);

    if (protocol && protocol->IsGalvo()) {
        // 30000 Hz is shown as 30. A value outside the box's range is bounded here, so that the
        // comparison in writeBox uses a number the box can really hold.
        writeBox(ui->sbFrequency, qBound(ui->sbFrequency->minimum(), pass.frequency / kHzPerKHz,
                                         ui->sbFrequency->maximum()));
        // Among galvo devices, pulse width is written just for those that support it.
        if (protocol->SupportsPulseWidth())
            writeBox(ui->sbQPulseWidth, pass.QPulseWidth);
    }
}

// Rebuilds the whole bar from the sub-layers and puts the current tab back within range. It works
// with the bar's signals blocked and leaves the bar hidden for images.
void MainWindow::ReloadQuickCutTabs(CutSetting *pSel)
{
    // During a move or a switch the bar itself is the source of the change; removing its tabs then
    // would pull them away in the middle of its own signal.
    if (quickTabMoved || quickTabSwitching || !pSel)
        return;
    QTabBar *tabs = ui->tabCuts;
    // Removing, adding and selecting tabs emits currentChanged, whose slot would overwrite
    // quickCutTab and start another redraw from inside this one.
    const QSignalBlocker quiet(tabs);
    // After sub-layers were deleted the old index may be too high: tab 4 with two sub-layers
    // becomes 1.
    quickCutTab = qBound(0, quickCutTab, int(pSel->subLayers.size()) - 1);
    // Going from the last tab down keeps the remaining indices valid while tabs are removed.
    for (int i = tabs->count() - 1; i >= 0; --i)
        tabs->removeTab(i);

    if (pSel->subLayers.isEmpty() || pSel->isImage()) {
        tabs->hide();
        return;
    }
    for (int i = 0; i < pSel->subLayers.size(); ++i) {
        const SubLayer &pass = pSel->subLayers.at(i);
        const QIcon *icon = nullptr;
        switch (pass.type) {
        case CutType::Line: icon = &iconLine; break;
        case CutType::Fill: icon = &iconFill; break;
        case CutType::OffsetFill: icon = &iconOffsetFill; break;
        default: continue;
        }
        const int tab = tabs->addTab(*icon, quickCutTabTitle(pass, i));
        // Red text marks a sub-layer whose output is switched off.
        if (!pass.suboutput)
            tabs->setTabTextColor(tab, Qt::red);
    }
    tabs->setShape(QTabBar::RoundedNorth);
    tabs->setMovable(true);
    tabs->setCurrentIndex(quickCutTab);
    tabs->show();
}

// Reached when the user picks a tab, and also right after a drag has changed the current index.
// The two cases are told apart by quickTabMoved.
void MainWindow::on_tabCuts_currentChanged(int index)
{
    // An interval still being typed belongs to the sub-layer being left.
    if (!quickTabMoved && ui->sbInterval->hasFocus())
        on_sbInterval_editingFinished();
    // Set after the interval was committed, because the record is addressed by quickCutTab and
    // must still find the sub-layer being left.
    quickCutTab = index;
    // The move has already recorded the new order, so its index report just uses up the flag.
    if (quickTabMoved) {
        quickTabMoved = false;
        return;
    }
    // Lets the redraw fill the boxes for the new tab without rebuilding the bar that is emitting
    // this signal.
    quickTabSwitching = true;
    RedrawQuickCutSettings();
    quickTabMoved = false;
    quickTabSwitching = false;
}

// Carries a tab move over to the layer: the sub-layers are reordered in a copy, which then
// replaces the setting as an undo step. The bar is not rebuilt, so its titles are renumbered by
// hand.
void MainWindow::on_quickCutTabMoved(int from, int to)
{
    quickTabMoved = true;
    // The bar has already moved its current tab; it reports the new index right after this
    // call, but only when the index changed. The flag must not outlive the move otherwise, and
    // the redraw the record triggers must show the sub-layer that stays current.
    const int shownBefore = quickCutTab;
    quickCutTab = ui->tabCuts->currentIndex();
    const bool indexReportFollows = quickCutTab != shownBefore;
    // The guard runs on both ways out, including the early return for a missing layer or a bad
    // index.
    const auto settle = qScopeGuard([&] {
        if (!indexReportFollows)
            quickTabMoved = false;
    });

    CutSetting *layer = selectedCutSetting();
    // Both indices come from the bar, and either could lie outside the list of the layer selected
    // now.
    if (!layer || from < 0 || to < 0 || from >= layer->subLayers.size() || to >= layer->subLayers.size())
        return;
    CutSetting moved(*layer);
    // Moving 0 to 2 turns A, B, C into B, C, A.
    moved.subLayers.move(from, to);
    // The moved tabs carry their old numbers along, so each title is written again for its new
    // place.
    for (int i = 0; i < ui->tabCuts->count() && i < moved.subLayers.size(); ++i)
        ui->tabCuts->setTabText(i, quickCutTabTitle(moved.subLayers.at(i), i));
    appGlobals.undoStack.push(new UndoReplaceCutSetting(layer, moved, false));
    // Dragging a tab across several others reports a move for each one crossed. The first stays a
    // step of its own; from the second on each is merged into the one before, so a single undo
    // takes back the drag.
    if (quickTabDragging && ++quickTabDragMoves > 1)
        appGlobals.undoStack.mergeLastTwo();
}

// Pushes a step for a float field of the shown sub-layer and tells whether it did. An unchanged
// value or a field not listed here gives false and leaves the stack alone.
bool MainWindow::recordQuickCutValue(CutSetting *layer, int field, float value)
{
    const int index = quickCutSubLayer(layer);
    const SubLayer &pass = layer->subLayers.at(index);
    float stored = 0.0f;
    switch (field) {
    case CutSettingField::Speed: stored = pass.speed; break;
    case CutSettingField::MinPower: stored = pass.minPower; break;
    case CutSettingField::MaxPower: stored = pass.maxPower; break;
    case CutSettingField::MinPower2: stored = pass.minPower2; break;
    case CutSettingField::MaxPower2: stored = pass.maxPower2; break;
    case CutSettingField::Frequency: stored = float(pass.frequency); break;
    case CutSettingField::QPulse: stored = pass.QPulseWidth; break;
    case CutSettingField::Interval: stored = pass.interval; break;
    default: return false;
    }
    // An exact comparison is enough here: the callers have already dropped differences that come
    // from the rounding of the box.
    if (value == stored)
        return false;
    appGlobals.undoStack.push(
        new UndoChangeCutSetting(layer, CutSettingField::Id(field), value, int32_t(quickCutTab)));
    return true;
}

// Keeps the maximum from ending up below the minimum. With 30 to 50 stored, typing 20 records a
// maximum of 20 and then pulls the minimum down to 20.
void MainWindow::applyQuickMaxPower()
{
    CutSetting *layer = quickCutEditTarget();
    if (!layer)
        return;
    const bool second = quickCutShowsLaser2();
    const SubLayer &pass = layer->subLayers.at(quickCutSubLayer(layer));
    QDoubleSpinBox *box = ui->sbMaxPower;
    if (!boxDiffers(box->value(), second ? pass.maxPower2 : pass.maxPower, box->decimals()))
        return;
    // Read before the push, because the redraw that a record triggers may write to the box.
    const float value = float(box->value());
    recordQuickCutValue(layer, powerField(second, true), value);
    // Looked up again because the push may have changed the list the earlier reference points
    // into.
    const SubLayer &after = layer->subLayers.at(quickCutSubLayer(layer));
    if (value < (second ? after.minPower2 : after.minPower))
        recordQuickCutValue(layer, powerField(second, false), value);
}

// The counterpart for the lower end: with 10 to 50 stored, typing 60 records a minimum of 60 and
// then raises the maximum to 60.
void MainWindow::applyQuickMinPower()
{
    CutSetting *layer = quickCutEditTarget();
    if (!layer)
        return;
    const bool second = quickCutShowsLaser2();
    const SubLayer &pass = layer->subLayers.at(quickCutSubLayer(layer));
    QDoubleSpinBox *box = ui->sbMinPower;
    if (!boxDiffers(box->value(), second ? pass.minPower2 : pass.minPower, box->decimals()))
        return;
    const float value = float(box->value());
    recordQuickCutValue(layer, powerField(second, false), value);
    // The sub-layer is fetched afresh after the push, so the comparison sees the values now
    // stored.
    const SubLayer &after = layer->subLayers.at(quickCutSubLayer(layer));
    if (value > (second ? after.maxPower2 : after.maxPower))
        recordQuickCutValue(layer, powerField(second, true), value);
}

void MainWindow::on_sbMinPower_editingFinished()
{
    applyQuickMinPower();
}

// Arrow clicks and the wheel change the value without finishing an edit, so this signal is needed
// as well. When both arrive, the second finds nothing different and records nothing.
void MainWindow::on_sbMinPower_valueChanged(double value)
{
    Q_UNUSED(value);
    applyQuickMinPower();
}

void MainWindow::on_sbMaxPower_editingFinished()
{
    applyQuickMaxPower();
}

void MainWindow::on_sbMaxPower_valueChanged(double value)
{
    Q_UNUSED(value);
    applyQuickMaxPower();
}

void MainWindow::on_sbNumberOfPasses_editingFinished()
{
    CutSetting *layer = quickCutEditTarget();
    if (!layer)
        return;
    const int32_t value = ui->sbNumberOfPasses->value();
    if (value == layer->subLayers.at(quickCutSubLayer(layer)).numPasses)
        return;
    // Pushed directly as an integer, since recordQuickCutValue handles float fields.
    appGlobals.undoStack.push(new UndoChangeCutSetting(layer, CutSettingField::NumPasses, value, int32_t(quickCutTab)));
}

void MainWindow::on_sbNumberOfPasses_valueChanged(int value)
{
    Q_UNUSED(value);
    on_sbNumberOfPasses_editingFinished();
}

void MainWindow::on_sbSpeed_editingFinished()
{
    CutSetting *layer = quickCutEditTarget();
    if (!layer)
        return;
    const double factor = appGlobals.deviceUnits.speedFactor;
    QDoubleSpinBox *box = ui->sbSpeed;
    const SubLayer &pass = layer->subLayers.at(quickCutSubLayer(layer));
    // The comparison is made in display units, where the box does its rounding; only an accepted
    // value is converted back.
    if (!boxDiffers(box->value(), pass.speed * factor, box->decimals()))
        return;
    // With a factor of 60, a shown 6000 is stored as 100.
    recordQuickCutValue(layer, CutSettingField::Speed, float(box->value() / factor));
}

void MainWindow::on_sbSpeed_valueChanged(double value)
{
    Q_UNUSED(value);
    on_sbSpeed_editingFinished();
}

void MainWindow::on_sbFrequency_editingFinished()
{
    CutSetting *layer = quickCutEditTarget();
    if (!layer)
        return;
    QDoubleSpinBox *box = ui->sbFrequency;
    const SubLayer &pass = layer->subLayers.at(quickCutSubLayer(layer));
    if (!boxDiffers(box->value(), pass.frequency / kHzPerKHz, box->decimals()))
        return;
    // The box holds kHz: 30.5 is recorded as 30500.
    recordQuickCutValue(layer, CutSettingField::Frequency, float(box->value() * kHzPerKHz));
}

void MainWindow::on_sbFrequency_valueChanged(double value)
{
    Q_UNUSED(value);
    on_sbFrequency_editingFinished();
}

void MainWindow::on_sbQPulseWidth_editingFinished()
{
    CutSetting *layer = quickCutEditTarget();
    if (!layer)
        return;
    QDoubleSpinBox *box = ui->sbQPulseWidth;
    const SubLayer &pass = layer->subLayers.at(quickCutSubLayer(layer));
    // Pulse width is stored as it is shown, so no factor is applied on either side.
    if (!boxDiffers(box->value(), pass.QPulseWidth, box->decimals()))
        return;
    recordQuickCutValue(layer, CutSettingField::QPulse, float(box->value()));
}

void MainWindow::on_sbQPulseWidth_valueChanged(double value)
{
    Q_UNUSED(value);
    on_sbQPulseWidth_editingFinished();
}

// Records the interval of the shown sub-layer. For an image the resolution follows from the
// interval, so both are changed together.
void MainWindow::on_sbInterval_editingFinished()
{
    CutSetting *layer = quickCutEditTarget();
    if (!layer)
        return;
    QNumEntry *entry = ui->sbInterval;
    const double mm = entry->valueInUnits(QNumEntry::Metric, true);
    const SubLayer &pass = layer->subLayers.at(quickCutSubLayer(layer));
    // Compared as the entry shows it, so that leaving an inch entry unchanged records nothing.
    const double scale = entry->unitMode() == QNumEntry::Imperial ? 1.0 / kMmPerInch : 1.0;
    // In an inch entry with four decimals, a stored 0.1 mm is compared as 0.0039.
    if (!boxDiffers(mm * scale, pass.interval * scale, entry->decimals()))
        return;

    // Stays set while the records below are pushed and is restored on either way out.
    const QScopedValueRollback committing(committingInterval, true);
    const float interval = float(mm);
    if (!layer->isImage()) {
        recordQuickCutValue(layer, CutSettingField::Interval, interval);
        return;
    }
    UndoStack &stack = appGlobals.undoStack;
    // The group makes interval and resolution one undo step; undoing just one of them would leave
    // the two contradicting each other.
    stack.beginGroup();
    recordQuickCutValue(layer, CutSettingField::Interval, interval);
    // An interval of 0.1 mm gives 25.4 / 0.1 = 254 dots per inch.
    const float dpi = float(kMmPerInch / mm);
    if (dpi != layer->dpi)
        stack.push(new UndoChangeCutSetting(layer, CutSettingField::Dpi, dpi, int32_t(quickCutTab)));
    stack.setGroupName(QStringLiteral("Set scan interval"));
    stack.endGroup();
}

// Belongs to the document and not to a layer, so it works with nothing selected and checks
// updatingControls by itself.
void MainWindow::on_sbMaterialHeight_editingFinished()
{
    LaserDocument *doc = appGlobals.document;
    if (updatingControls || !doc)
        return;
    QDoubleSpinBox *box = ui->sbMaterialHeight;
    const double factor = appGlobals.deviceUnits.lengthFactor;
    if (!boxDiffers(box->value(), doc->materialHeight * factor, box->decimals()))
        return;
    // The record gets the new height converted back to the stored unit, and the present one for
    // undo.
    appGlobals.undoStack.push(new UndoEditMaterialHeight(float(box->value() / factor), doc->materialHeight));
}

void MainWindow::on_sbMaterialHeight_valueChanged(double value)
{
    Q_UNUSED(value);
    on_sbMaterialHeight_editingFinished();
}

void MainWindow::on_sbSupportHeight_editingFinished()
{
    if (updatingControls || !prefs)
        return;
    // A preference, not part of the document: it is stored directly and leaves no undo step.
    prefs->setSupportHeight(float(ui->sbSupportHeight->value() / appGlobals.deviceUnits.lengthFactor));
}

void MainWindow::on_sbSupportHeight_valueChanged(double value)
{
    Q_UNUSED(value);
    on_sbSupportHeight_editingFinished();
}

// Shows the other laser's values in the same boxes. No stored value changes.
void MainWindow::showQuickCutLaser(bool second)
{
    CutSetting *layer = selectedCutSetting();
    if (!layer)
        return;
    // Without the flag, setting the tick box would look like the user switching a laser on or off.
    const QScopedValueRollback redrawing(redrawingQuickCut, true);
    const SubLayer &pass = layer->subLayers.at(quickCutSubLayer(layer));
    ui->cbLaserEnabled->setChecked(second ? pass.enableLaser2 : pass.enableLaser1);
    writeBox(ui->sbMinPower, second ? pass.minPower2 : pass.minPower);
    writeBox(ui->sbMaxPower, second ? pass.maxPower2 : pass.maxPower);
}

// clicked comes from the user and not from setChecked, so selecting the button in code does not
// land here.
void MainWindow::on_rbLaser1_clicked(bool checked)
{
    if (checked)
        showQuickCutLaser(false);
}

void MainWindow::on_rbLaser2_clicked(bool checked)
{
    if (checked)
        showQuickCutLaser(true);
}

void MainWindow::on_cbLaserEnabled_stateChanged(int state)
{
    CutSetting *layer = quickCutEditTarget();
    if (!layer)
        return;
    const bool first = ui->rbLaser1->isChecked();
    // With neither button picked there is no telling which laser the tick box stands for.
    if (!first && !ui->rbLaser2->isChecked())
        return;
    bool oneAtOnce = false;
    if (appGlobals.device && !appGlobals.device->getBool(QLatin1String(kLaserOneAtOnceKey), oneAtOnce))
        oneAtOnce = false;

    const bool on = state != Qt::Unchecked;
    const int32_t index = quickCutTab;
    const SubLayer &pass = layer->subLayers.at(quickCutSubLayer(layer));
    const bool stored = first ? pass.enableLaser1 : pass.enableLaser2;
    // Both states are copied before anything is pushed, so the test further down still sees how
    // the other laser was.
    const bool otherOn = first ? pass.enableLaser2 : pass.enableLaser1;
    const CutSettingField::Id field = first ? CutSettingField::EnableLaser1 : CutSettingField::EnableLaser2;
    const CutSettingField::Id otherField = first ? CutSettingField::EnableLaser2 : CutSettingField::EnableLaser1;

    UndoStack &stack = appGlobals.undoStack;
    // Ticking one laser may untick the other; the group lets one undo restore both.
    stack.beginGroup();
    if (on != stored) {
        auto *record = new UndoChangeCutSetting(layer, field, on, index);
        // The group takes its name from the record, read before the record is handed to the stack.
        stack.setGroupName(record->name());
        stack.push(record);
    }
    // Applies only when a laser is switched on: with laser 2 on, ticking laser 1 switches laser 2
    // off. Unticking leaves the other as it is.
    if (oneAtOnce && on && otherOn)
        stack.push(new UndoChangeCutSetting(layer, otherField, false, index));
    stack.endGroup();
}

// Uses the selected layer directly instead of the edit gate, since this is a button press and no
// box write can trigger it.
void MainWindow::on_pbUnlinkLayer_clicked()
{
    CutSetting *layer = selectedCutSetting();
    if (!layer)
        return;
    if (!layer->LinkPath.isEmpty())
        appGlobals.undoStack.push(new UndoChangeCutSetting(layer, CutSettingField::LibraryLink, QString(), 0));
    // The view starts again at the first sub-layer, and the redraw then replaces the linked page
    // with the values.
    quickCutTab = 0;
    RedrawQuickCutSettings();
}

/*
 * Carries the editing logic of both cut settings dialogs as a template over the form class.
 * Loading copies the caller's layers into layerCopies and resolves one of them into
 * workingSetting; fillWidgets shows it and storeWidgets reads it back, and a change of layer or of
 * tab stores the old one before it fills the new. The updating flag marks changes made by the
 * code, so handlers that test it return early. Tab settings also go straight to the tabs2 of the
 * caller's live layer, which lets the drawing follow while the dialog is open.
 */
#include "ui/cutsettings/CutSettingEditShared.h"

#include "core/AppGlobals.h"
#include "core/Core_Docs.h"
#include "core/LaserEvent.h"
#include "core/MessageBoxes.h"
#include "document/CutLayerLists.h"
#include "document/DeviceDefinition.h"
#include "document/LaserDocument.h"
#include "document/shapes/Shape.h"
#include "document/LayerPaletteState.h"
#include "document/library/CutLibraryEntry.h"
#include "document/pathengine/DitherTables.h"
#include "planning/Halftone.h"
#include "planning/ImageModes.h"
#include "ui/cutsettings/Ui_CutSettingEdit.h"
#include "ui/cutsettings/Ui_CutSettingEditGalvo.h"
#include "ui/prefs/AppPrefs.h"
#include "ui/prefs/WindowPlacement.h"
#include "ui/theme/FormIconSet.h"

#include <QApplication>
#include <QGuiApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QPainter>
#include <QTransform>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStyle>
#include <QTabBar>
#include <QToolButton>

#include <algorithm>
#include <cmath>

namespace {

constexpr float kMmPerInch = 25.4f;
constexpr int kDimmedTabColour = 45;
constexpr int kPaletteTextRole = 6;   // QPalette::Text
constexpr int kPaletteActiveGroup = 0;
constexpr int kMaxDialogWidth = 500;

} // namespace

template <class Ui>
CutSettingEditShared<Ui>::CutSettingEditShared(QDialog *dialog_, bool galvo_)
    : dialog(dialog_), galvo(galvo_), ui(std::make_unique<Ui>())
{
    cutIcon = QIcon(QStringLiteral(":/res/icons/type_cut.png"));
    fillIcon = QIcon(QStringLiteral(":/res/icons/type_fill.png"));
    offsetIcon = QIcon(QStringLiteral(":/res/icons/type_offset_fill.png"));
    if (galvo)
        imageIcon = QIcon(QStringLiteral(":/res/icons/type_image.png"));
}

// Defaulted here, where both form classes are complete, because unique_ptr needs the full type to
// delete the form.
template <class Ui>
CutSettingEditShared<Ui>::~CutSettingEditShared() = default;

// --- Loading ---

template <class Ui>
void CutSettingEditShared<Ui>::setSetting(CutSetting *setting, Protocol *protocol_)
{
    // The pointer is dereferenced at once and kept in liveLayers, so the setting must not be null
    // and must outlive the editing. The caller still owns it.
    singleSettingMode = true;
    workingSetting = *setting;
    CutSetting copy = workingSetting;
    copy.clearTabsRequested = false;
    layerCopies = {copy};
    liveLayers = {setting};
    currentLayer = 0;
    applyLivePreview();
    // Set before fillWidgets, since the rules applied to the fields ask the protocol what it
    // supports.
    protocol = protocol_;
    fillPaletteList();
    ui->lwPalette->hide();
    fillWidgets();
    rememberUntouched();
}

template <class Ui>
void CutSettingEditShared<Ui>::setSettings(const QList<CutSetting *> &layers, int current,
                                          Protocol *protocol_)
{
    singleSettingMode = false;
    layerCopies.clear();
    liveLayers.clear();
    for (CutSetting *layer : layers) {
        // Cleared on the live layer before it is copied, so that neither starts with a request to
        // clear tabs left over from earlier.
        layer->clearTabsRequested = false;
        layerCopies.append(*layer);
        liveLayers.append(layer);
    }
    // An index outside the list falls back to the first layer. With an empty list nothing is
    // loaded and workingSetting stays as it was.
    if (current < 0 || current >= layerCopies.size())
        current = 0;
    currentLayer = current;
    if (!layerCopies.isEmpty())
        loadResolved(current);
    applyLivePreview();
    protocol = protocol_;
    fillPaletteList();
    fillWidgets();
    // Has to follow fillWidgets, because the baseline is taken by reading the filled widgets back.
    rememberUntouched();
}

// Loads a layer into workingSetting, taking its parameters from the library when
// refreshLibraryLink reports a usable link. Name, priority, link and palette entry are restored
// afterwards, since they belong to the layer and not to the library entry. layerCopies is not
// touched here; the resolved values reach it with the next storeWidgets.
template <class Ui>
void CutSettingEditShared<Ui>::loadResolved(int index)
{
    const CutSetting &layer = layerCopies.at(index);
    CutSetting copy = layer;
    if (copy.refreshLibraryLink()) {
        const QString keptName = layer.name;
        const int32_t keptPriority = layer.priority;
        CutLibraryEntry *entry = copy.linkedEntry;
        copy.copyParameters(entry->setting, -1);
        copy.LinkPath = layer.LinkPath;
        copy.linkedEntry = entry;
        copy.name = keptName;
        copy.priority = keptPriority;
        copy.setPaletteEntry(layer.paletteEntry);
    }
    workingSetting = copy;
}

// --- Storing ---

template <class Ui>
SubLayer &CutSettingEditShared<Ui>::currentSub()
{
    // An index left over from a longer list falls back to the first sub-layer. The list must not
    // be empty, as even index 0 would then be out of range.
    if (currentSubLayer < 0 || currentSubLayer >= workingSetting.subLayers.size())
        currentSubLayer = 0;
    return workingSetting.subLayers[currentSubLayer];
}

// Writes what the widgets show into the current sub-layer, then the layer-wide fields, and finally
// copies the whole setting over the current entry of layerCopies. It must therefore run while
// currentLayer and currentSubLayer still name what is on screen.
template <class Ui>
void CutSettingEditShared<Ui>::storeWidgets()
{
    if (workingSetting.subLayers.isEmpty())
        return;
    SubLayer sub = currentSub();
    storeSubLayer(sub);
    // currentSub has already brought currentSubLayer into range, so it can be used as an index
    // here.
    workingSetting.subLayers[currentSubLayer] = sub;
    storeLayerFields();
    workingSetting.updateTabsEnabled();
    if (currentLayer >= 0 && currentLayer < layerCopies.size())
        layerCopies[currentLayer] = workingSetting;
}

// Records what an unedited store of the shown layer yields, for hasUnstoredEdits to compare with.
// The store is a trial: both settings are saved first and put back after it. Layers that have not
// been shown yet keep their loaded copy as the baseline.
template <class Ui>
void CutSettingEditShared<Ui>::rememberUntouched()
{
    if (untouchedCopies.size() != layerCopies.size()) {
        untouchedCopies = layerCopies;
        baselined.clear();
    }
    // A layer gets its baseline just once. Taking it again on a later visit would count the edits
    // made so far as untouched.
    if (currentLayer < 0 || currentLayer >= layerCopies.size() || baselined.contains(currentLayer))
        return;
    // What the shown layer would hand back untouched: its repairs and a resolved link are not
    // the operator's edits.
    const CutSetting savedWorking = workingSetting;
    const QList<CutSetting> savedCopies = layerCopies;
    storeWidgets();
    untouchedCopies[currentLayer] = layerCopies.at(currentLayer);
    baselined.insert(currentLayer);
    workingSetting = savedWorking;
    layerCopies = savedCopies;
}

// Stores on trial, compares each layer with its baseline and puts everything back, so asking the
// question does not itself commit an edit. The link path is compared separately from the parameter
// differences.
template <class Ui>
bool CutSettingEditShared<Ui>::hasUnstoredEdits()
{
    const CutSetting savedWorking = workingSetting;
    const QList<CutSetting> savedCopies = layerCopies;
    storeWidgets();
    bool differs = layerCopies.size() != untouchedCopies.size();
    for (qsizetype i = 0; !differs && i < layerCopies.size(); ++i) {
        differs = !layerCopies.at(i).differences(untouchedCopies.at(i)).isEmpty()
                  || layerCopies.at(i).LinkPath != untouchedCopies.at(i).LinkPath;
    }
    workingSetting = savedWorking;
    layerCopies = savedCopies;
    return differs;
}

// True means that the dialog may close: either nothing was changed, or the operator agreed to lose
// the changes.
template <class Ui>
bool CutSettingEditShared<Ui>::confirmDiscard()
{
    if (!hasUnstoredEdits())
        return true;
    return MessageBoxes::installed().showWarningMessage(
        QCoreApplication::translate("CutSettingEdit", "Discard changes?"),
        QCoreApplication::translate("CutSettingEdit", "Discard the changes made to these layers?"),
        true, false);
}

// --- Units and shown values ---

template <class Ui>
float CutSettingEditShared<Ui>::lengthFactor() const
{
    return appGlobals.deviceUnits.lengthFactor;
}

template <class Ui>
float CutSettingEditShared<Ui>::speedFactor() const
{
    return appGlobals.deviceUnits.speedFactor;
}

template <class Ui>
bool CutSettingEditShared<Ui>::intervalKeepsMillimetres() const
{
    const int kind = appGlobals.deviceUnits.kind;
    // For these two unit kinds the scan interval is shown in millimetres, although other lengths
    // still use lengthFactor. Code that handles intervals therefore has to use intervalFactor.
    return kind == 4 || kind == 5;
}

template <class Ui>
float CutSettingEditShared<Ui>::intervalFactor() const
{
    return intervalKeepsMillimetres() ? 1.0f : lengthFactor();
}

template <class Ui>
void CutSettingEditShared<Ui>::showValue(QDoubleSpinBox *box, double value)
{
    box->setValue(value);
    // Records the box's value after setValue and not the argument, because the box rounds and
    // clamps. A box with two decimals given 1.6665 holds a rounded number, and comparing that with
    // 1.6665 would look like an edit.
    shownValues.insert(box, box->value());
}

template <class Ui>
void CutSettingEditShared<Ui>::showValue(QSpinBox *box, int value)
{
    box->setValue(value);
    shownValues.insert(box, box->value());
}

template <class Ui>
void CutSettingEditShared<Ui>::showValue(QComboBox *box, int index)
{
    // An index the box does not have leaves it with no selection, and taken then returns the
    // stored value unchanged.
    box->setCurrentIndex(index >= 0 && index < box->count() ? index : -1);
    shownValues.insert(box, box->currentIndex());
}

// Returns the stored value while the box still shows what was put in, so that opening and closing
// the dialog does not round it. Say 3.333 is stored with a factor of 0.5 and the box shows 1.67:
// untouched, 3.333 comes back, where converting the box would give 3.34. An edited box is divided
// by the factor, which must be the one used for showing it.
template <class Ui>
float CutSettingEditShared<Ui>::taken(QDoubleSpinBox *box, float stored, float factor) const
{
    const auto it = shownValues.constFind(box);
    if (it != shownValues.constEnd() && *it == box->value())
        return stored;
    return float(box->value() / factor);
}

template <class Ui>
int32_t CutSettingEditShared<Ui>::taken(QSpinBox *box, int32_t stored) const
{
    const auto it = shownValues.constFind(box);
    if (it != shownValues.constEnd() && *it == box->value())
        return stored;
    return box->value();
}

// For float values shown in a whole-number box: a stored 1500.4 shown as 1500 keeps its fraction
// until the box is changed.
template <class Ui>
float CutSettingEditShared<Ui>::takenFloat(QSpinBox *box, float stored) const
{
    const auto it = shownValues.constFind(box);
    if (it != shownValues.constEnd() && *it == box->value())
        return stored;
    return float(box->value());
}

template <class Ui>
int32_t CutSettingEditShared<Ui>::taken(QComboBox *box, int32_t stored) const
{
    const auto it = shownValues.constFind(box);
    // No selection is not a choice, so it keeps the stored value even when something else was
    // shown before.
    if ((it != shownValues.constEnd() && *it == box->currentIndex()) || box->currentIndex() < 0)
        return stored;
    return box->currentIndex();
}

template <class Ui>
int32_t CutSettingEditShared<Ui>::takenFrequency(QDoubleSpinBox *box, int32_t stored) const
{
    const auto it = shownValues.constFind(box);
    if (it != shownValues.constEnd() && *it == box->value())
        return stored;
    // The box is in kilohertz and the result in whole hertz: 30.5 becomes 30500. Rounding is
    // needed because the product can land just below the whole number, which a plain cast would
    // cut off.
    return int32_t(std::lround(box->value() * 1000.0));
}

// --- Palette column ---

template <class Ui>
void CutSettingEditShared<Ui>::fillPaletteList()
{
    const bool wasUpdating = updating;
    // Clearing the list and setting the current row emit row changes, and paletteRowChanged would
    // answer them by storing half-loaded widgets.
    updating = true;
    QListWidget *list = ui->lwPalette;
    list->clear();
    list->setMaximumWidth(44);
    const QList<QIcon> &normal = appGlobals.layerIcons;
    const QList<QIcon> &selected = layerPaletteState().layerFrameIcons;
    for (qsizetype i = 0; i < layerCopies.size(); ++i) {
        const CutSetting &layer = layerCopies.at(i);
        const int slot = layer.paletteEntry ? layer.paletteEntry->index : -1;
        const QList<QIcon> &icons = i == currentLayer ? selected : normal;
        auto *item = new QListWidgetItem(list);
        item->setData(Qt::UserRole, int(i));
        // A layer without a palette entry has slot -1 and gets a row without an icon, so rows and
        // layerCopies keep the same indexes.
        if (slot >= 0 && slot < icons.size())
            item->setIcon(icons.at(slot));
        item->setToolTip(layer.name);
    }
    list->setCurrentRow(currentLayer);
    updating = wasUpdating;
}

template <class Ui>
void CutSettingEditShared<Ui>::paletteRowChanged(int row)
{
    if (updating)
        return;
    QListWidget *list = ui->lwPalette;
    // Redraws one row's icon with or without the selection frame. It checks the index itself,
    // because currentLayer may not match a row.
    auto swatch = [&](int index, bool isSelected) {
        QListWidgetItem *item = list->item(index);
        if (!item || index >= layerCopies.size())
            return;
        const CutSetting &layer = layerCopies.at(index);
        const int slot = layer.paletteEntry ? layer.paletteEntry->index : -1;
        const QList<QIcon> &icons = isSelected ? layerPaletteState().layerFrameIcons
                                               : appGlobals.layerIcons;
        item->setIcon(slot >= 0 && slot < icons.size() ? icons.at(slot) : QIcon());
    };
    swatch(currentLayer, false);
    // Must come before currentLayer changes, or the old layer's widgets would be written over the
    // new layer's copy.
    storeWidgets();
    // With no valid row the edits are still stored, but the previous layer stays loaded.
    if (row < 0 || row >= layerCopies.size())
        return;
    currentLayer = row;
    swatch(row, true);
    // The sub-layer index belonged to the previous layer and may not exist in this one.
    currentSubLayer = 0;
    loadResolved(row);
    fillWidgets();
    // After the fill, so that a layer seen for the first time gets its baseline before the
    // operator can edit it.
    rememberUntouched();
    applyLivePreview();
    sendLaserEvent(LaserEventType::ViewChanged);
}

// --- Sub-layer tab bar ---

template <class Ui>
QIcon CutSettingEditShared<Ui>::typeIcon(int type) const
{
    switch (type) {
    case CutType::Fill:
        return fillIcon;
    case CutType::OffsetFill:
        return offsetIcon;
    case CutType::Image:
        // The image icon is loaded just for the galvo dialog; the other one falls back to the cut
        // icon.
        return galvo ? imageIcon : cutIcon;
    default:
        return cutIcon;
    }
}

// The number is the position counted from one, so a second sub-layer named Cleanup reads "2
// Cleanup". A type this dialog does not name gives an empty text, which rebuildTabBar turns into a
// blank tab without an icon.
template <class Ui>
QString CutSettingEditShared<Ui>::tabText(int index) const
{
    const SubLayer &sub = workingSetting.subLayers.at(index);
    const bool named = sub.type == CutType::Line || sub.type == CutType::Fill
                       || sub.type == CutType::OffsetFill || (galvo && sub.type == CutType::Image);
    if (!named)
        return QString();
    const QString what = sub.subname.isEmpty() ? CutSetting::cutTypeDisplayName(sub.type) : sub.subname;
    return QStringLiteral("%1 %2").arg(index + 1).arg(what);
}

template <class Ui>
void CutSettingEditShared<Ui>::setTabTexts()
{
    QTabBar *bar = ui->tabCuts;
    for (int i = 0; i < bar->count() && i < workingSetting.subLayers.size(); ++i)
        bar->setTabText(i, tabText(i));
}

// Builds the tabs anew from workingSetting and picks the current one: select when it is zero or
// more, otherwise the tab that was current before. It does nothing during a fill or while
// tabChanged is at work, and it does not fill the widgets, which is left to the caller.
template <class Ui>
void CutSettingEditShared<Ui>::rebuildTabBar(int select)
{
    if (updating || reloadGuard)
        return;
    QTabBar *bar = ui->tabCuts;
    // Removing and adding tabs changes the current index; unblocked, tabChanged would store the
    // widgets into whichever sub-layer came up in between.
    const QSignalBlocker blocker(bar);
    // Read before the tabs are removed, since the index is lost with them.
    currentSubLayer = bar->currentIndex();
    while (bar->count() > 0)
        bar->removeTab(0);
    if (select >= 0)
        currentSubLayer = select;
    const QList<SubLayer> &subs = workingSetting.subLayers;
    for (int i = 0; i < subs.size(); ++i) {
        const SubLayer &sub = subs.at(i);
        const QString text = tabText(i);
        const int tab = text.isEmpty() ? bar->addTab(QString()) : bar->addTab(typeIcon(sub.type), text);
        if (!sub.suboutput)
            bar->setTabTextColor(tab, galvo ? QColor(Qt::gray) : appGlobals.theme.colorAt(kDimmedTabColour));
    }
    ui->btnRemoveSubLayer->setEnabled(subs.size() > 1);
    ui->btnAddSubLayer->setEnabled(subs.size() < kMaxSubLayers);
    ui->btnCloneSubLayer->setEnabled(subs.size() < kMaxSubLayers);
    bar->setShape(QTabBar::RoundedNorth);
    const bool firstIsImage = !subs.isEmpty() && subs.constFirst().type == CutType::Image;
    // A galvo layer that starts with an image cannot be reordered, because applyCleanUpPassRule
    // expects the image first and the clean-up pass second.
    bar->setMovable(galvo ? !firstIsImage : true);
    bar->setExpanding(false);
    // After the last of three tabs is removed, the old index 2 no longer fits the two that remain,
    // and the first is selected.
    if (currentSubLayer < 0 || currentSubLayer >= subs.size())
        currentSubLayer = 0;
    bar->setCurrentIndex(currentSubLayer);
}

// Changes one tab's colour without a rebuild, reading the output state from workingSetting, which
// must be up to date by then.
template <class Ui>
void CutSettingEditShared<Ui>::recolourTab(int index)
{
    if (index < 0 || index >= workingSetting.subLayers.size())
        return;
    QColor colour;
    if (workingSetting.subLayers.at(index).suboutput)
        colour = galvo ? QApplication::palette().color(QPalette::Text)
                       : appGlobals.theme.paletteColor(kPaletteTextRole, kPaletteActiveGroup);
    else
        colour = galvo ? QColor(Qt::gray) : appGlobals.theme.colorAt(kDimmedTabColour);
    ui->tabCuts->setTabTextColor(index, colour);
}

template <class Ui>
void CutSettingEditShared<Ui>::addSubLayer()
{
    if (workingSetting.subLayers.size() >= kMaxSubLayers)
        return;
    // Keeps the edits on screen, which the fill at the end would otherwise replace.
    storeWidgets();
    SubLayer added;
    if (DeviceDefinition *device = appGlobals.device) {
        const bool image = workingSetting.constMainSubLayer().type == CutType::Image;
        const DeviceLayerList &defaults = image ? device->defaultImageCutList : device->defaultCutList;
        const int slot = workingSetting.paletteEntry ? workingSetting.paletteEntry->index : -1;
        // Looks for the device's default for the same palette slot and takes its first sub-layer;
        // the first match wins. Without a device or a match, the new sub-layer keeps the values it
        // was constructed with.
        for (qsizetype i = 0; i < defaults.size(); ++i) {
            const CutSetting *entry = defaults.at(i);
            if (entry && entry->paletteEntry && entry->paletteEntry->index == slot
                && !entry->subLayers.isEmpty()) {
                added = entry->subLayers.constFirst();
                break;
            }
        }
    }
    workingSetting.subLayers.append(added);
    rebuildTabBar(int(workingSetting.subLayers.size()) - 1);
    // The rebuild runs with the bar's signals blocked, so tabChanged does not fire and the new
    // sub-layer has to be shown from here.
    fillWidgets();
}

template <class Ui>
void CutSettingEditShared<Ui>::cloneSubLayer()
{
    if (workingSetting.subLayers.size() >= kMaxSubLayers)
        return;
    // Stored first so that the clone takes the values on screen and not those last stored.
    storeWidgets();
    workingSetting.subLayers.append(currentSub());
    rebuildTabBar(int(workingSetting.subLayers.size()) - 1);
    fillWidgets();
    applyLivePreview();
    sendLaserEvent(LaserEventType::ViewChanged);
}

template <class Ui>
void CutSettingEditShared<Ui>::removeSubLayer()
{
    const int index = ui->tabCuts->currentIndex();
    QList<SubLayer> &subs = workingSetting.subLayers;
    // The last sub-layer cannot be removed, as currentSub needs one to return.
    if (index >= 0 && index < subs.size() && subs.size() >= 2) {
        subs.removeAt(index);
        // A sub-layer left alone is switched to output, or the layer could end up producing
        // nothing.
        if (subs.size() == 1)
            subs.first().suboutput = true;
    }
    rebuildTabBar(-1);
    fillWidgets();
    applyLivePreview();
    sendLaserEvent(LaserEventType::ViewChanged);
}

template <class Ui>
void CutSettingEditShared<Ui>::subLayerNameChanged(const QString &text)
{
    if (updating)
        return;
    // Written directly to the sub-layer, because the rebuild below takes the tab's text from
    // there.
    currentSub().subname = text;
    rebuildTabBar(-1);
}

template <class Ui>
void CutSettingEditShared<Ui>::subOutputToggled()
{
    if (updating)
        return;
    // recolourTab reads the output state from workingSetting, so the new state has to be stored
    // before it is called.
    storeWidgets();
    recolourTab(ui->tabCuts->currentIndex());
}

template <class Ui>
void CutSettingEditShared<Ui>::tabChanged(int index)
{
    if (updating)
        return;
    // A drag moves the current tab without showing another sub-layer; only a switch to another
    // tab stores and fills.
    if (!tabMoveInProgress || index != currentSubLayer) {
        // Makes rebuildTabBar return at once if the fill leads to it, so the bar is not torn down
        // while its own signal is being handled.
        reloadGuard = true;
        // currentSubLayer still names the tab being left, so the widgets go to the right
        // sub-layer; the index moves on just after.
        storeWidgets();
        currentSubLayer = index;
        fillWidgets();
        applyLivePreview();
        reloadGuard = false;
        sendLaserEvent(LaserEventType::ViewChanged);
    }
    currentSubLayer = index;
    tabMoveInProgress = false;
}

template <class Ui>
void CutSettingEditShared<Ui>::tabMoved(int from, int to)
{
    if (updating)
        return;
    // Lets tabChanged tell a drag of the current tab from a real switch to another one.
    tabMoveInProgress = true;
    QList<SubLayer> &subs = workingSetting.subLayers;
    if (from >= 0 && from < subs.size() && to >= 0 && to < subs.size()) {
        // The widgets still show the sub-layer that was current: store them into it first,
        // wherever it now sits.
        storeWidgets();
        subs.move(from, to);
        // Keeps the index on the same sub-layer after the move. With 2 current, moving 0 to 3
        // shifts it down to 1; with 1 current, moving 3 to 0 pushes it up to 2. A move entirely to
        // one side of it changes nothing.
        if (currentSubLayer == from)
            currentSubLayer = to;
        else if (from < currentSubLayer && to >= currentSubLayer)
            --currentSubLayer;
        else if (from > currentSubLayer && to <= currentSubLayer)
            ++currentSubLayer;
    }
    // The texts start with the position, so the tabs between the two ends of the move need new
    // numbers too.
    setTabTexts();
}

// Changes the type of the current sub-layer in place and updates just its page, text and icon. A
// negative kind comes from a box without a selection and is ignored.
template <class Ui>
void CutSettingEditShared<Ui>::cutModeChanged(int kind)
{
    if (updating || kind < 0)
        return;
    SubLayer &sub = currentSub();
    sub.type = kind;
    showTypePage(kind);
    const int tab = ui->tabCuts->currentIndex();
    if (tab >= 0 && tab < workingSetting.subLayers.size()) {
        ui->tabCuts->setTabText(tab, tabText(tab));
        ui->tabCuts->setTabIcon(tab, typeIcon(kind));
    }
    applyLivePreview();
}

template <class Ui>
void CutSettingEditShared<Ui>::unlink()
{
    // Path and entry go together, while the parameters stay, so the layer carries on with the
    // values it had under the link.
    workingSetting.LinkPath.clear();
    workingSetting.linkedEntry = nullptr;
    if (galvo)
        workingSetting.linkChanged = true;
    fillWidgets();
}

// --- Labels and couplings ---

template <class Ui>
void CutSettingEditShared<Ui>::kerfLabel(double value)
{
    QString text;
    if (value < 0)
        text = QCoreApplication::translate("CutSettingEdit", "Inward", "kerf offset inward toward shape");
    else if (value > 0)
        text = QCoreApplication::translate("CutSettingEdit", "Outward", "kerf offset outward from shape");
    else
        text = QCoreApplication::translate("CutSettingEdit", "(off)", "no kerf offset");
    ui->lblKerfDir->setText(text);
}

// Stores the maximum and pulls the minimum down with it when needed, so that minimum never exceeds
// maximum: entering 30 with a minimum of 40 leaves both at 30. second selects the sub-layer's
// other pair of powers, and the boxes passed in must belong to that pair.
template <class Ui>
void CutSettingEditShared<Ui>::maxPowerFinished(QDoubleSpinBox *maxBox, QDoubleSpinBox *minBox, bool second)
{
    if (updating)
        return;
    SubLayer &sub = currentSub();
    (second ? sub.maxPower2 : sub.maxPower) = float(maxBox->value());
    if (maxBox->value() < minBox->value()) {
        updating = true;
        minBox->setValue(maxBox->value());
        updating = false;
        (second ? sub.minPower2 : sub.minPower) = float(minBox->value());
    }
}

// The mirror case, in which the minimum pushes the maximum up: entering 60 with a maximum of 40
// leaves both at 60.
template <class Ui>
void CutSettingEditShared<Ui>::minPowerFinished(QDoubleSpinBox *maxBox, QDoubleSpinBox *minBox, bool second)
{
    if (updating)
        return;
    SubLayer &sub = currentSub();
    (second ? sub.minPower2 : sub.minPower) = float(minBox->value());
    if (minBox->value() > maxBox->value()) {
        updating = true;
        maxBox->setValue(minBox->value());
        updating = false;
        (second ? sub.maxPower2 : sub.maxPower) = float(maxBox->value());
    }
}

// Resolution and interval describe the same thing, so each handler recomputes the other box. At
// 254 dots per inch and a factor of 1 the interval becomes 0.1. Zero is refused because it would
// be divided by.
template <class Ui>
void CutSettingEditShared<Ui>::imgDpiChanged(int dpi)
{
    if (updating || dpi <= 0)
        return;
    updating = true;
    ui->sbImgInterval->setValue(kMmPerInch / dpi * intervalFactor());
    updating = false;
}

template <class Ui>
void CutSettingEditShared<Ui>::imgIntervalChanged(double interval)
{
    if (updating || interval <= 0)
        return;
    // Without the flag the other box would answer with a value computed from its rounded number
    // and overwrite what is being typed. An interval of 0.07 mm gives 362.86, shown as 363, and
    // 363 converts back to 0.06997.
    updating = true;
    ui->sbImgDPI->setValue(int(std::lround(kMmPerInch / (interval / intervalFactor()))));
    updating = false;
}

// The same pairing for vector fills, where lines per inch may have a fraction and so is not
// rounded to a whole number.
template <class Ui>
void CutSettingEditShared<Ui>::linesPerInchChanged(double lpi)
{
    if (updating || lpi <= 0)
        return;
    updating = true;
    ui->sbInterval->setValue(kMmPerInch / lpi * intervalFactor());
    updating = false;
}

template <class Ui>
void CutSettingEditShared<Ui>::intervalChanged(double value)
{
    if (updating || value <= 0)
        return;
    // The interval is brought back to millimetres by intervalFactor before the division; the flag
    // stops linesPerInchChanged from writing to this box in turn.
    updating = true;
    ui->sbLinesPerInch->setValue(kMmPerInch / (value / intervalFactor()));
    updating = false;
}

template <class Ui>
void CutSettingEditShared<Ui>::perforationClicked(bool checked)
{
    ui->sbPerfCut->setEnabled(checked);
    ui->sbPerfSkip->setEnabled(checked);
}

template <class Ui>
void CutSettingEditShared<Ui>::rampLengthChanged(double value)
{
    // Choosing where the ramp applies has no effect at a length of zero.
    ui->cbRampOuter->setEnabled(value != 0);
}

// Pass-through fixes the image mode at the first entry and locks the fields for resolution, ramp
// and grouping; unchecking unlocks them but does not bring back the earlier mode or angle.
template <class Ui>
void CutSettingEditShared<Ui>::passThroughClicked(bool checked)
{
    QWidget *const merge[] = {ui->rbMergeAll_Image, ui->rbMergeGroups_Image, ui->rbIndependent_Image};
    if (checked) {
        ui->cbImgMode->setCurrentIndex(0);
        ui->cbImgMode->setEnabled(false);
        ui->sbImgDPI->setEnabled(false);
        ui->sbImgInterval->setEnabled(false);
        ui->sbRampLength_Image->setEnabled(false);
        for (QWidget *w : merge)
            w->setEnabled(false);
        const int angle = ui->sbImgAngle->value();
        // Snaps the angle to a quarter turn. From zero up, integer division rounds to the nearest
        // one: 40 gives 85 / 90 = 0 and so 0, while 50 gives 95 / 90 = 1 and so 90.
        if (angle % 90 != 0)
            ui->sbImgAngle->setValue((angle + 45) / 90 * 90);
    } else {
        ui->cbImgMode->setEnabled(true);
        ui->cbImgBiDir->setEnabled(true);
        ui->sbImgDPI->setEnabled(true);
        ui->sbImgInterval->setEnabled(true);
        for (QWidget *w : merge)
            w->setEnabled(true);
        // Ramp length applies just to threshold images, so it is not simply unlocked with the
        // rest.
        ui->sbRampLength_Image->setEnabled(ui->cbImgMode->currentIndex() == DitherMode::Threshold);
    }
}

template <class Ui>
void CutSettingEditShared<Ui>::showSizing()
{
    ui->tabCuts->setMinimumHeight(ui->tabCuts->sizeHint().height());
    // As tall as the fields want, which a scroll area's own hint is not; then within the
    // screen, where the fields scroll and the buttons below them stay in reach.
    // The fields scroll up and down only: the pane keeps its full width, with room for the bar.
    QScrollArea *scroll = ui->saForm;
    const int bar = dialog->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, scroll);
    scroll->setMinimumWidth(scroll->widget()->minimumSizeHint().width() + bar);
    // Swaps the scroll area's own hint for that of the fields inside it. With a dialog hint of 400
    // x 500, a scroll hint of 300 x 200, fields of 320 x 700 and a bar of 15, the result is 435 x
    // 1000.
    const QSize hint = dialog->sizeHint() - scroll->sizeHint() + scroll->widget()->sizeHint() + QSize(bar, 0);
    QSize size(std::min(hint.width(), kMaxDialogWidth), hint.height());
    const QScreen *screen = dialog->screen();
    if (!screen) {
        dialog->resize(size);
        return;
    }
    // Placed before it was sized (centred on the window): moved up or across as far as its
    // whole, title bar included, then lies on the screen.
    const QRect available = screen->availableGeometry();
    // Leaves room for the window frame, which the dialog's own height does not include.
    size.setHeight(std::min(size.height(), available.height() - kWindowFrameAllowance));
    dialog->resize(size);
    const QPoint at = dialog->pos();
    // The inner max keeps the upper limit from falling below the lower one when the dialog is
    // larger than the screen, since std::clamp is undefined in that case. QRect::right() is left +
    // width - 1, hence the + 1: on a screen from 0 to 1919, a dialog 500 wide may start at 1420 at
    // most.
    const QPoint placed(
        std::clamp(at.x(), available.left(), std::max(available.left(), available.right() + 1 - size.width())),
        std::clamp(at.y(), available.top(),
                   std::max(available.top(), available.bottom() + 1 - size.height() - kWindowFrameAllowance)));
    if (placed != at)
        dialog->move(placed);
}

template <class Ui>
void CutSettingEditShared<Ui>::openHelp()
{
    coreDocs.openLink(galvo ? QStringLiteral("CutSettingsGalvo") : QStringLiteral("CutSettings"));
}

// --- Live tab preview ---

template <class Ui>
CutSetting *CutSettingEditShared<Ui>::liveLayer() const
{
    // Returns the caller's own layer and not the copy, so writing through it shows in the document
    // at once. It is null when no layer is current, which the handlers below check for.
    return currentLayer >= 0 && currentLayer < liveLayers.size() ? liveLayers.at(currentLayer) : nullptr;
}

// Finds the shapes through the layer's palette entry. Without a layer or a document the list is
// empty, so loops over it simply do nothing.
template <class Ui>
QList<Shape *> CutSettingEditShared<Ui>::liveShapes() const
{
    CutSetting *layer = liveLayer();
    if (!layer || !appGlobals.document)
        return {};
    return appGlobals.document->shapesUsingCutSetting(layer->paletteEntry);
}

template <class Ui>
void CutSettingEditShared<Ui>::markLiveShapes()
{
    for (Shape *shape : liveShapes())
        shape->markOutputDirty();
}

template <class Ui>
void CutSettingEditShared<Ui>::invalidateLiveShapes()
{
    CutSetting *layer = liveLayer();
    if (layer && appGlobals.document)
        appGlobals.document->invalidateShapesOfCutSetting(layer->paletteEntry);
}

// Puts the preview tabs on the current layer, provided a line sub-layer with tabs enabled is on
// show, and resets them on the others. Going through the whole list makes sure that the layer just
// left does not keep its preview.
template <class Ui>
void CutSettingEditShared<Ui>::applyLivePreview()
{
    // The empty test has to come first, because currentSub needs at least one sub-layer.
    const bool lineWithTabs = !workingSetting.subLayers.isEmpty() && currentSub().type == CutType::Line
                              && currentSub().tabsEnabled;
    for (qsizetype i = 0; i < liveLayers.size(); ++i) {
        CutSetting *layer = liveLayers.at(i);
        if (i == currentLayer && lineWithTabs)
            layer->copyTabsToSecondary(true);
        else
            layer->resetSecondaryTabs();
    }
}

template <class Ui>
void CutSettingEditShared<Ui>::tabSizeChanged(double value)
{
    CutSetting *layer = liveLayer();
    if (updating || !layer)
        return;
    // The box shows display units, and dividing by the length factor gives the stored unit.
    layer->tabs2.tabSize = float(value / lengthFactor());
    // The smallest spacing allowed depends on the tab size, so it has to follow each change of
    // size.
    tabsUpdateLimits();
    sendLaserEvent(LaserEventType::ViewChanged);
}

template <class Ui>
void CutSettingEditShared<Ui>::tabSpacingChanged(double value)
{
    CutSetting *layer = liveLayer();
    if (updating || !layer)
        return;
    layer->tabs2.tabSpacing = float(value / lengthFactor());
    markLiveShapes();
    sendLaserEvent(LaserEventType::ViewChanged);
}

template <class Ui>
void CutSettingEditShared<Ui>::tabCountChanged(int value)
{
    CutSetting *layer = liveLayer();
    if (updating || !layer)
        return;
    TabParams &t = layer->tabs2;
    t.tabCount = value;
    // With the limit on, the maximum is raised to the count: entering 5 with a maximum of 3 makes
    // both 5. The flag keeps tabCountMaxChanged from running on top of this.
    if (t.limitMaxTabs && t.tabCountMax < value) {
        t.tabCountMax = value;
        updating = true;
        ui->sbTabCountMax->setValue(value);
        updating = false;
    }
    invalidateLiveShapes();
    sendLaserEvent(LaserEventType::ViewChanged);
}

template <class Ui>
void CutSettingEditShared<Ui>::tabCountMaxChanged(int value)
{
    CutSetting *layer = liveLayer();
    if (updating || !layer)
        return;
    TabParams &t = layer->tabs2;
    t.tabCountMax = value;
    // The other direction lowers the count: a maximum of 2 with a count of 5 leaves both at 2.
    if (value < t.tabCount) {
        t.tabCount = value;
        updating = true;
        ui->sbTabCount->setValue(value);
        updating = false;
    }
    invalidateLiveShapes();
    sendLaserEvent(LaserEventType::ViewChanged);
}

template <class Ui>
void CutSettingEditShared<Ui>::tabsLimitClicked(bool checked)
{
    CutSetting *layer = liveLayer();
    if (!layer)
        return;
    TabParams &t = layer->tabs2;
    t.limitMaxTabs = checked;
    // While the limit was off the count could pass the maximum unnoticed, so the pair is put in
    // order when the limit comes on.
    if (checked && t.tabCount >= t.tabCountMax) {
        t.tabCountMax = t.tabCount;
        const bool wasUpdating = updating;
        updating = true;
        ui->sbTabCountMax->setValue(t.tabCount);
        updating = wasUpdating;
    }
    invalidateLiveShapes();
    updateTabsUi();
    sendLaserEvent(LaserEventType::ViewChanged);
}

// Reads the choice of spacing or count and their boxes into tabs2 in one go, so that switching the
// type picks up values entered under the other one.
template <class Ui>
void CutSettingEditShared<Ui>::tabsTypeChanged()
{
    CutSetting *layer = liveLayer();
    if (updating || !layer)
        return;
    TabParams &t = layer->tabs2;
    t.skipInnerTabs = ui->cbSkipInner->isChecked();
    t.tabsUseSpacing = ui->rbTabUseSpacing->isChecked();
    t.tabCount = ui->sbTabCount->value();
    t.tabCountMax = ui->sbTabCountMax->value();
    t.tabSpacing = float(ui->sbTabSpacing->value() / lengthFactor());
    // Runs the other way, from tabs2 to the box. Qt's setChecked does not emit clicked, so
    // tabsLimitClicked is not called by it.
    ui->cbTabsLimitMax->setChecked(t.limitMaxTabs);
    markLiveShapes();
    updateTabsUi();
    sendLaserEvent(LaserEventType::ViewChanged);
}

template <class Ui>
void CutSettingEditShared<Ui>::tabsGroupClicked()
{
    if (updating)
        return;
    // tabsEnabled is read from the sub-layer on the next line, so the click has to be stored
    // first.
    storeWidgets();
    const bool enabled = currentSub().tabsEnabled;
    updateTabsUi();
    tabGenChanged(enabled, ui->rbTabsManual->isChecked(), false);
    applyLivePreview();
    sendLaserEvent(LaserEventType::ViewChanged);
}

// Switches the live layer and its shapes between automatic and manual tabs. Going automatic asks
// first if a shape has manually placed tabs; a refusal selects the manual button again and leaves
// the layer as it was. With clearingTabs set just the buttons change, and the mode in tabs2 is not
// written.
template <class Ui>
void CutSettingEditShared<Ui>::tabGenChanged(bool tabsEnabled, bool manualTabs, bool clearingTabs)
{
    CutSetting *layer = liveLayer();
    if (!manualTabs && !updating) {
        for (Shape *shape : liveShapes()) {
            if (!shape->activeTabsManual() || shape->tabPoints(true, false).isEmpty())
                continue;
            const bool yes = MessageBoxes::installed().showWarningMessage(
                QCoreApplication::translate("CutSettingEdit", "Switch to Automatic Tabs"),
                QCoreApplication::translate("CutSettingEdit", "You already have manually placed tabs. Switching to "
                                                              "automatic will remove them. Are you sure?"),
                true, false);
            if (!yes) {
                // Selecting the button again would otherwise start this method once more through
                // its signal.
                const QSignalBlocker blocker(ui->rbTabsManual);
                ui->rbTabsManual->setChecked(true);
                return;
            }
            // One such shape is enough to ask, and the answer holds for the rest of them.
            break;
        }
    }
    if (!manualTabs)
        tabsTypeChanged();
    if (updating || !layer)
        return;
    if (clearingTabs) {
        const QSignalBlocker manual(ui->rbTabsManual);
        const QSignalBlocker automatic(ui->rbTabsAuto);
        ui->rbTabsManual->setChecked(true);
        ui->rbTabsAuto->setChecked(false);
    } else {
        layer->tabs2.manualTabs = manualTabs;
        layer->tabs2.tabsEnabled = tabsEnabled;
        for (Shape *shape : liveShapes())
            shape->setTabsAutomatic(!manualTabs);
    }
    updateTabsUi();
    sendLaserEvent(LaserEventType::ViewChanged);
}

// Returns false just when the operator declines. Having nothing to clear counts as success, and no
// question is asked then.
template <class Ui>
bool CutSettingEditShared<Ui>::clearTabs()
{
    CutSetting *layer = liveLayer();
    const QList<Shape *> shapes = liveShapes();
    bool anyPoints = false;
    for (Shape *shape : shapes)
        anyPoints = anyPoints || !shape->tabPoints(false, false).isEmpty();
    if (!anyPoints || !layer)
        return true;
    if (!MessageBoxes::installed().showWarningMessage(
            QCoreApplication::translate("CutSettingEdit", "Clear All Tabs"),
            QCoreApplication::translate("CutSettingEdit", "This will clear all existing tabs on this layer. Are you sure?"),
            true, false))
        return false;
    // Clearing acts on the live layer and its shapes directly, so it does not wait for the dialog
    // to be accepted. The layer is left in manual mode, and the flag records that a clear was
    // asked for.
    layer->clearTabsRequested = true;
    layer->tabs2.manualTabs = true;
    for (Shape *shape : shapes)
        shape->clearTabPoints();
    if (!updating) {
        const QSignalBlocker manual(ui->rbTabsManual);
        const QSignalBlocker automatic(ui->rbTabsAuto);
        ui->rbTabsManual->setChecked(true);
        ui->rbTabsAuto->setChecked(false);
        updateTabsUi();
        sendLaserEvent(LaserEventType::ViewChanged);
    }
    return true;
}

template <class Ui>
void CutSettingEditShared<Ui>::updateTabsUi()
{
    // An unchecked group box already disables its contents, so their single states can wait until
    // it is checked.
    if (!ui->grp_Tabs->isChecked())
        return;
    const bool manual = ui->rbTabsManual->isChecked();
    const bool spacing = ui->rbTabUseSpacing->isChecked();
    ui->sbTabSpacing->setEnabled(!manual && spacing);
    for (QWidget *w : {static_cast<QWidget *>(ui->sbTabCount), static_cast<QWidget *>(ui->rbTabUseSpacing),
                       static_cast<QWidget *>(ui->rbTabUseCount), static_cast<QWidget *>(ui->cbSkipInner)})
        w->setEnabled(!manual);
    ui->cbTabsLimitMax->setEnabled(!manual && spacing);
    // The maximum makes sense just for automatic tabs placed by spacing, and then only with the
    // limit switched on.
    ui->sbTabCountMax->setEnabled(!manual && spacing && ui->cbTabsLimitMax->isChecked());
    // Under spacing, the number of tabs follows from the length and the count acts as a lower
    // bound, so the same box changes its label.
    ui->lblMinTabs->setText(spacing ? QCoreApplication::translate("CutSettingEdit", "Min Tabs")
                                    : QCoreApplication::translate("CutSettingEdit", "Tab Count"));
}

template <class Ui>
void CutSettingEditShared<Ui>::tabsUpdateLimits()
{
    // Taken before the box is set up again, since a new range can alter the value; it is then put
    // back, and raised by the box if it lies below the new minimum.
    const double spacing = ui->sbTabSpacing->value();
    appGlobals.deviceUnits.setupLengthSpinBox(ui->sbTabSpacing, float(ui->sbTabSize->value() + 1.0), 2000.0f, 1.0f, 2);
    const QSignalBlocker blocker(ui->sbTabSpacing);
    ui->sbTabSpacing->setValue(spacing);
}

// --- Scan-pattern preview ---

namespace {

constexpr int kVectorPatternSize = 110;
constexpr int kImagePatternSize = 80;
constexpr double kPatternScale = 0.7;
constexpr double kCrossHatchOpacity = 0.4;
constexpr int kInvisibleAlpha = 5;

// The picture for a dark theme: every visible pixel's HSL lightness turned upside down.
QImage invertLightness(const QImage &source)
{
    // Straight alpha keeps each colour at full precision, where a premultiplied format would lose
    // some in faint pixels.
    QImage out = source.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < out.height(); ++y) {
        for (int x = 0; x < out.width(); ++x) {
            QColor c = out.pixelColor(x, y);
            if (c.alpha() <= kInvisibleAlpha)
                continue;
            float h, s, l, a;
            c.getHslF(&h, &s, &l, &a);
            // Hue, saturation and alpha stay, so a dark blue with lightness 0.2 turns into a light
            // blue with 0.8.
            c.setHslF(h, s, 1.0f - l, a);
            out.setPixelColor(x, y, c);
        }
    }
    return out;
}

} // namespace

// Draws the picture of the scan direction at the chosen angle. Offset fill has its own picture
// whatever the direction box says, and is drawn without the cross-hatch copy. If the picture
// cannot be loaded, the label keeps what it shows.
template <class Ui>
void CutSettingEditShared<Ui>::scanPattern(bool imageScan, bool offset)
{
    const int angle = imageScan ? ui->sbImgAngle->value() : ui->sbAngle->value();
    const bool bidir = imageScan ? ui->cbImgBiDir->isChecked() : ui->cbBiDirectional->isChecked();
    const QString path = offset  ? QStringLiteral(":/res/icons/offsetfill.png")
                         : bidir ? QStringLiteral(":/res/icons/bidirectional.png")
                                 : QStringLiteral(":/res/icons/unidirectional.png");
    QImage icon(path);
    if (icon.isNull())
        return;
    // The window pictures' dark set already draws the bidirectional picture for a dark ground;
    // the other two are drawn for a light one only.
    const bool drawnForDark = bidir && !offset && darkFormIconsInUse();
    if (appGlobals.theme.colorScheme() == Core_Theme::kColorSchemeDark && !drawnForDark)
        icon = invertLightness(icon);
    const int side = imageScan ? kImagePatternSize : kVectorPatternSize;
    QPixmap canvas(side, side);
    const QWidget *paletteOwner = galvo ? static_cast<const QWidget *>(dialog)
                                        : static_cast<const QWidget *>(ui->lblScanImgPattern->parentWidget());
    canvas.fill(paletteOwner->palette().brush(QPalette::Button).color());
    QPainter p(&canvas);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // Fits the picture to the canvas whatever its own width: it comes out 77 pixels wide on the
    // 110-pixel canvas and 56 on the 80-pixel one.
    const double scale = kPatternScale * side / icon.width();
    // A machine that mirrors one axis scans the picture's mirror image.
    bool mirrored = false;
    // Mirroring both axes amounts to a half turn and not a mirror image, so just a difference
    // between the two counts.
    if (!galvo && appGlobals.device)
        mirrored = appGlobals.device->MirrorX != appGlobals.device->MirrorY;
    const auto draw = [&](double turn, double opacity) {
        p.save();
        p.setOpacity(opacity);
        // The painter applies these to the picture in reverse order: it is centred on the origin,
        // scaled, turned, mirrored if needed and then moved to the middle. QPainter turns
        // clockwise for positive angles, so the minus sign makes a positive scan angle turn the
        // other way.
        p.translate(side / 2.0, side / 2.0);
        if (mirrored) {
            p.scale(-1.0, 1.0);
            p.rotate(-turn);
        } else {
            p.rotate(-turn);
        }
        p.scale(scale, scale);
        p.drawImage(QPointF(-icon.width() / 2.0, -icon.height() / 2.0), icon);
        p.restore();
    };
    draw(angle, 1.0);
    // Cross-hatching is shown as a second, fainter copy a quarter turn further on.
    if (!imageScan && !offset && ui->cbCrossHatch->isChecked())
        draw(angle + 90.0, kCrossHatchOpacity);
    // The painter has to let go of the pixmap before it is handed to the label.
    p.end();
    (imageScan ? ui->lblScanImgPattern : ui->lblScanVecPattern)->setPixmap(canvas);
}

// --- Dither preview ---

namespace {

constexpr int kDitherSampleWidth = 384;
constexpr int kDitherSampleHeight = 138;
constexpr float kDitherTableGamma = 1.0f;
constexpr int kDitherThreshold = 128;
// The sample is drawn at 200 pixels per inch, so a halftone cell is 200 / cells per inch.
constexpr double kSamplePixelsPerInch = 200.0;

} // namespace

template <class Ui>
QImage CutSettingEditShared<Ui>::halftonePreview(const DitherTables &tables, const QImage &sample,
                                                float cellSize, float angle) const
{
    return halftoneImage(tables, sample, cellSize, angle);
}

template <class Ui>
void CutSettingEditShared<Ui>::ditherPreview()
{
    // Loaded and scaled on first use and then kept, as this runs again for changes of mode and
    // halftone values.
    if (ditherSample.isNull()) {
        const QImage picture(QStringLiteral(":/res/icons/DitherPreview.png"));
        ditherSample = picture.scaled(kDitherSampleWidth, kDitherSampleHeight, Qt::IgnoreAspectRatio,
                                      Qt::SmoothTransformation)
                           .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    }
    DitherTables tables;
    tables.init(kDitherTableGamma);
    const int mode = ui->cbImgMode->currentIndex();
    QImage result;
    if (mode == DitherMode::Halftone) {
        // The cell size in pixels is the sample's resolution divided by the cells per inch: 50
        // cells give 200 / 50 = 4 pixels.
        result = halftonePreview(tables, ditherSample, float(kSamplePixelsPerInch / ui->sbHalftoneCells->value()),
                                 float(ui->sbHalftoneAngle->value()));
    } else if (galvo && mode == DitherMode::Slice3D) {
        // Slicing has no dither pattern to show, so the sample area is simply filled with black.
        result = QImage(kDitherSampleWidth, kDitherSampleHeight, QImage::Format_ARGB32_Premultiplied);
        result.fill(Qt::black);
    } else if (mode >= 0) {
        result = ditherImage(tables, ditherSample, mode, kDitherThreshold);
    }
    ui->lblDitherDesc->setText(CutSetting::ditherModeDescription(mode));
    // With no mode selected the image stays null, and an empty pixmap clears the earlier preview.
    ui->lblDitherPreview->setPixmap(result.isNull() ? QPixmap() : QPixmap::fromImage(result));
}

// --- Device default layers ---

namespace {

bool isImageLayer(const CutSetting &layer)
{
    // The empty test guards the look at the main sub-layer; a layer without any counts as not
    // being an image layer.
    return !layer.subLayers.isEmpty() && layer.constMainSubLayer().type == CutType::Image;
}

int slotOf(const CutSetting &layer)
{
    return layer.paletteEntry ? layer.paletteEntry->index : -1;
}

QString slotName(int slot)
{
    // Pads to two digits: slot 3 becomes C03 and slot 12 becomes C12.
    return QString::asprintf("C%02d", slot);
}

} // namespace

template <class Ui>
Qt::KeyboardModifiers CutSettingEditShared<Ui>::resetModifiers() const
{
    // Asks for the keys held at this moment, and not for those noted with the last event received.
    return QGuiApplication::queryKeyboardModifiers();
}

// Saves the shown layer as the device's default for its palette slot. Entries of other slots are
// copied into a new list, any entry of the same slot is left out and the new one goes at the end,
// so a slot does not collect duplicates.
template <class Ui>
void CutSettingEditShared<Ui>::makeDefault()
{
    DeviceDefinition *device = appGlobals.device;
    if (!device)
        return;
    storeWidgets();
    const bool image = isImageLayer(workingSetting);
    DeviceLayerList &list = image ? device->defaultImageCutList : device->defaultCutList;
    DeviceLayerList kept;
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (slotOf(*list.at(i)) != slotOf(workingSetting))
            kept.append(std::make_unique<CutSetting>(*list.at(i)));
    }
    kept.append(std::make_unique<CutSetting>(workingSetting));
    list = std::move(kept);
}

template <class Ui>
void CutSettingEditShared<Ui>::makeDefaultForAll()
{
    DeviceDefinition *device = appGlobals.device;
    if (!device)
        return;
    if (!MessageBoxes::installed().showQuestionMessage(
            QCoreApplication::translate("CutSettingEdit", "Make Default for All Layers"),
            QCoreApplication::translate("CutSettingEdit",
                                        "Are you sure you want to make this the default for all layers on this device?"),
            true, false))
        return;
    storeWidgets();
    const bool image = isImageLayer(workingSetting);
    DeviceLayerList list;
    // Each layer of the same kind gets an entry of its own, with the parameters shown but its own
    // name, palette entry and priority. The finished list replaces the old one of that kind, and
    // the other kind's list is not touched.
    for (CutSetting *layer : cutLayerList(image)) {
        auto entry = std::make_unique<CutSetting>();
        entry->copyParameters(workingSetting, -1);
        entry->name = layer->name;
        entry->setPaletteEntry(layer->paletteEntry);
        entry->priority = layer->priority;
        list.append(std::move(entry));
    }
    (image ? device->defaultImageCutList : device->defaultCutList) = std::move(list);
}

template <class Ui>
void CutSettingEditShared<Ui>::resetToDefault()
{
    if (workingSetting.subLayers.isEmpty())
        return;
    // Type and slot are read before copyParameters overwrites the setting they come from.
    const int firstType = workingSetting.constMainSubLayer().type;
    const int slot = slotOf(workingSetting);
    const CutSetting fresh;
    // Holding Shift passes over the device's defaults and goes back to a newly constructed
    // setting, named after the slot.
    if (resetModifiers() & Qt::ShiftModifier) {
        workingSetting.copyParameters(fresh, -1);
        workingSetting.name = slotName(slot);
    } else {
        const CutSetting *found = nullptr;
        if (DeviceDefinition *device = appGlobals.device) {
            const DeviceLayerList &list = firstType == CutType::Image ? device->defaultImageCutList
                                                                      : device->defaultCutList;
            for (qsizetype i = 0; i < list.size() && !found; ++i) {
                if (slotOf(*list.at(i)) == slot)
                    found = list.at(i);
            }
        }
        // A slot without a device default gets the same plain values as a reset with Shift.
        workingSetting.copyParameters(found ? *found : fresh, -1);
        workingSetting.name = found && !found->name.isEmpty() ? found->name : slotName(slot);
    }
    // The copied parameters may start with another type, which would turn an image layer into a
    // vector one.
    if (firstType == CutType::Image)
        workingSetting.subLayers[0].type = CutType::Image;
    currentSubLayer = 0;
    fillWidgets();
    // The preview set of tabs has to follow the reset ones, or it would keep values from before.
    workingSetting.tabs2 = workingSetting.tabs;
    applyLivePreview();
    sendLaserEvent(LaserEventType::ViewChanged);
}

// The member definitions live here and not in the header, so each form class needs its
// instantiation in this place; another form would fail to link without one.
template class CutSettingEditShared<Ui_CutSettingEdit>;
template class CutSettingEditShared<Ui_CutSettingEditGalvo>;

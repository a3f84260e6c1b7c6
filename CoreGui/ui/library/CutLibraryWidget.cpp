/*
 * Runs a dock that shows the active library, appGlobals.cutLibrary, as a tree of materials,
 * thicknesses and entries, and lets the user load, save, merge and edit it. Entry nodes hold an
 * id, not a pointer, and selectedEntry looks the entry up from it, so the tree is a view to be
 * updated after a change. Creating, editing and deleting end in writeAfterEntryChange, which saves
 * at once if the library has a file. The chooser follows the library's filePath through
 * syncLibraryChoice, which has to run after the path changes. Applying an entry to the selected
 * layer goes through the undo stack.
 */
#include "ui/library/CutLibraryWidget.h"

#include "core/AppGlobals.h"
#include "core/LaserEvent.h"
#include "core/MessageBoxes.h"
#include "core/ProcessServices.h"
#include "document/DeviceDefinition.h"
#include "document/LaserDocument.h"
#include "document/library/CutLibrary.h"
#include "document/library/CutLibraryEntry.h"
#include "document/undo/UndoEditMaterialHeight.h"
#include "document/undo/UndoReplaceCutSetting.h"
#include "laser/Protocol.h"
#include "ui/cutsettings/CutSettingEdit.h"
#include "ui/cutsettings/CutSettingEditGalvo.h"
#include "ui/library/CutLibraryMergeWidget.h"
#include "ui/library/Ui_CutLibraryWidget.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/prefs/AppPrefs.h"
#include "ui/widgets/QNumEntry.h"
#include "ui/widgets/VerticalScrollArea.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDebug>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QTreeWidget>

#include <cmath>

namespace {

// In inches. It absorbs the rounding of a float length times a float factor, yet lies far below
// 1/64 in, about 0.0156, so neighbouring fractions cannot be confused.
constexpr double kFractionTol = 1e-6;
constexpr int kMaxDenominator = 64;
constexpr int kIconSize = 32;
// QColor::darker takes a percentage: 106 divides the colour's value by 1.06, so a value of 240
// becomes about 226.
constexpr int kLockedDarkerFactor = 106;
// The merge dialog merges once it is on the screen, so the user sees it open at once.
constexpr int kMergeDelayMs = 10;
// Display unit kinds 0 and 1 are metric.
constexpr int kLastMetricKind = 1;
constexpr float kMetricMax = 300.0f;
constexpr float kMetricStep = 1.0f;
constexpr int kMetricDecimals = 2;
// The inch limits are round numbers of their own, not converted ones: 12 in is 304.8 mm, slightly
// above the metric limit of 300.
constexpr float kInchMax = 12.0f;
constexpr float kInchStep = 0.125f;
constexpr int kInchDecimals = 4;
// Compared with the trimmed text, so a name made up of spaces is refused as well.
constexpr int kMinNameLength = 2;

const QString kLibraryFilter = QStringLiteral("Kerfora Cut Libraries (*.clb)");
const QString kLibrarySuffix = QStringLiteral("clb");
const QString kLibraryExtension = QStringLiteral(".clb");
const QString kProtectedFolder = QStringLiteral("C:/Program Files");

// Scales the picture into a 32 by 32 pixmap whatever its proportions. A resource that cannot be
// read gives a null icon, and an item using it then shows no picture.
QIcon iconFrom(const QString &resource)
{
    const QPixmap source(resource);
    if (source.isNull())
        return QIcon();
    QPixmap pixmap(kIconSize, kIconSize);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(pixmap.rect(), source);
    // The painter has to let go of the pixmap before the icon takes its copy.
    painter.end();
    return QIcon(pixmap);
}

// The first sub-layer speaks for the whole setting, and a setting without sub-layers counts as a
// line. The types of later sub-layers affect neither the icon nor the image check between layer
// and entry.
int cutTypeOf(const CutSetting &setting)
{
    return setting.subLayers.isEmpty() ? int(CutType::Line) : int(setting.subLayers.first().type);
}

// Tests the exact type, not whether the value converts: an entry's int id would convert to float
// too, and the stored type is what tells a thickness node from an entry node.
bool isFloatData(const QVariant &v)
{
    return v.typeId() == QMetaType::Float;
}

// The float a thickness node carries; a node without one sorts as a no-thickness node.
float nodeThickness(const QTreeWidgetItem *item)
{
    const QVariant v = item->data(0, Qt::UserRole);
    return isFloatData(v) ? v.toFloat() : CutLibraryEntry::kNoThickness;
}

// A null parent stands for the top level of the tree, which lets one search loop serve materials
// as well as their descendants.
QTreeWidgetItem *nodeAt(QTreeWidget *tree, QTreeWidgetItem *parent, int i)
{
    return parent ? parent->child(i) : tree->topLevelItem(i);
}

MessageBoxes &boxes()
{
    return MessageBoxes::installed();
}

} // namespace

// Returns a whole number of inches or a fraction below one inch, and an empty string for anything
// else. Denominators double from 2 to 64, so the first match is in lowest terms: 0.75 fails at 1/2
// and matches at 3/4, never reaching 6/8. A value such as 1.5 matches nothing, and thicknessLabel
// then prints it as a decimal.
QString formatInchFraction(double inches)
{
    const double whole = std::round(inches);
    if (std::fabs(inches - whole) < kFractionTol)
        return QString::asprintf("%d in", int(whole));
    for (int d = 2; d <= kMaxDenominator; d *= 2) {
        for (int n = 1; n < d; ++n) {
            if (std::fabs(inches - double(n) / double(d)) < kFractionTol)
                return QString::asprintf("%d/%d in", n, d);
        }
    }
    return QString();
}

// A negative thickness means none and takes the title or a default text. With inches shown and a
// factor of 1/25.4, 3.175 mm becomes 0.125 and reads "1/8 in", while 3 mm has no matching fraction
// and reads "0.1181 in".
QString thicknessLabel(float thicknessMm, const QString &noThickTitle)
{
    if (thicknessMm < 0.0f)
        return noThickTitle.isEmpty() ? QCoreApplication::translate("CutLibraryWidget", "(no thickness)")
                                      : noThickTitle;
    const DisplayUnits &units = appGlobals.displayUnits;
    const double v = double(thicknessMm) * double(units.lengthFactor);
    if (units.kind <= kLastMetricKind)
        return QString::asprintf("%1.2fmm", v);
    const QString fraction = formatInchFraction(v);
    return fraction.isEmpty() ? QString::asprintf("%1.4f in", v) : fraction;
}

CutLibraryWidget::CutLibraryWidget(MainWindow *window_)
    : QDockWidget(window_)
    , ui(std::make_unique<Ui_CutLibraryWidget>())
    , window(window_)
{
    ui->setupUi(this);
    // The button column is taller than a laptop screen leaves a tabbed dock: the panel scrolls.
    auto *scroller = new VerticalScrollArea(this);
    scroller->setWidget(ui->dockWidgetContents);
    setWidget(scroller);
    ui->pbCreate->setEnabled(false);
    ui->swPanes->setCurrentWidget(ui->pgButtons);
    ui->cmbLibraryChoice->setVisible(true);
    ui->txtLibName->setVisible(false);
    lineIcon = iconFrom(QStringLiteral(":/res/icons/polygon-128.png"));
    fillIcon = iconFrom(QStringLiteral(":/res/icons/polygon-fill-128.png"));
    imageIcon = iconFrom(QStringLiteral(":/res/icons/ImageMaterial-128.png"));
    updateButtons();
    // Until the first refresh the chooser names no library, so there is nothing to rename.
    syncLibraryChoice();
}

CutLibraryWidget::~CutLibraryWidget() = default;

// Gives null when there is no main window, so callers test the result before they read the layer.
CutSetting *CutLibraryWidget::selectedLayer() const
{
    return window ? window->selectedCutSetting() : nullptr;
}

bool CutLibraryWidget::shiftHeld() const
{
    // queryKeyboardModifiers asks for the state of the keys at this moment, where
    // keyboardModifiers would give the state as of the last event received.
    return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ShiftModifier);
}

// Picks the galvo editor when the current protocol is a galvo one; without a protocol the standard
// editor runs. The result is written to edited on acceptance alone, so after a false return the
// caller's setting is as it was.
bool CutLibraryWidget::runCutEditor(CutSetting *setting, CutSetting &edited)
{
    Protocol *protocol = appGlobals.protocol;
    if (protocol && protocol->IsGalvo()) {
        CutSettingEditGalvo editor(this);
        editor.setLibraryEntryMode(true);
        editor.setSetting(setting, protocol);
        if (editor.exec() != QDialog::Accepted)
            return false;
        edited = editor.editedSetting();
        return true;
    }
    CutSettingEdit editor(this);
    editor.setLibraryEntryMode(true);
    editor.setSetting(setting, protocol);
    if (editor.exec() != QDialog::Accepted)
        return false;
    edited = editor.editedSetting();
    return true;
}

int CutLibraryWidget::runMergeDialog(CutLibraryMergeWidget &dialog)
{
    return dialog.exec();
}

// The button states depend on the layer selected in the main window as well as on the tree.
// LibraryNotify lets them be worked out again when the tree's own selection has not changed.
bool CutLibraryWidget::event(QEvent *e)
{
    if (int(e->type()) == int(LaserEventType::LibraryNotify)) {
        updateButtons();
        e->accept();
        return true;
    }
    return QDockWidget::event(e);
}

// --- The chooser and the library file ---

void CutLibraryWidget::refreshLibraryChoices()
{
    // Rebuilds the chooser by loading each listed file to learn its display name, so the cost
    // grows with the number and size of the libraries. The flag and the blocked signals keep the
    // clearing and refilling from being taken for a choice by the user, which would load or unload
    // a library.
    refreshingChoices = true;
    QComboBox *combo = ui->cmbLibraryChoice;
    const bool blocked = combo->blockSignals(true);
    combo->clear();
    const QStringList paths = appGlobals.prefs ? appGlobals.prefs->MaterialLibraries : QStringList();
    for (const QString &path : paths) {
        CutLibrary probe;
        // A file that loads only in part is offered as unreadable: choosing it is refused.
        const bool loaded = probe.load(path) && !probe.hadXmlError();
        const QString text = (loaded ? QString() : tr("(File Missing) ")) + probe.displayName;
        combo->addItem(QIcon(), text, path);
        combo->setItemData(combo->count() - 1, path, Qt::ToolTipRole);
    }
    // Sorting comes before the "no library" row is inserted, so that row stays at index 0 whatever
    // the names are. The path travels with its row as item data.
    combo->model()->sort(0, Qt::AscendingOrder);
    combo->insertItem(0, tr("<No Library>"), QString());
    combo->setItemData(0, tr("No library selected"), Qt::ToolTipRole);
    combo->blockSignals(blocked);
    refreshingChoices = false;
    syncLibraryChoice();
}

// Selects the row whose stored path equals the active library's filePath. With no library the path
// is empty and matches the "no library" row, which leaves Rename and Unload disabled. Signals are
// blocked because the change of index would otherwise start a load. If no row matches, the two
// buttons are disabled and the index stays.
void CutLibraryWidget::syncLibraryChoice()
{
    const QString path = appGlobals.cutLibrary.filePath;
    QComboBox *combo = ui->cmbLibraryChoice;
    for (int i = 0; i < combo->count(); ++i) {
        if (combo->itemData(i).toString() == path) {
            const bool blocked = combo->blockSignals(true);
            combo->setCurrentIndex(i);
            combo->blockSignals(blocked);
            ui->pbRename->setEnabled(!path.isEmpty());
            ui->pbUnload->setEnabled(!path.isEmpty());
            return;
        }
    }
    ui->pbRename->setEnabled(false);
    ui->pbUnload->setEnabled(false);
}

void CutLibraryWidget::on_cmbLibraryChoice_currentIndexChanged(int index)
{
    QComboBox *combo = ui->cmbLibraryChoice;
    if (refreshingChoices || index < 0 || index >= combo->count())
        return;
    const QString path = combo->itemData(index).toString();
    if (path.isEmpty()) {
        unloadLibrary(false);
        return;
    }
    // Unsaved edits are written before the library is replaced. If that save fails or is
    // cancelled, the chooser goes back to the library that is still active.
    if (appGlobals.cutLibrary.modified && !saveLibrary(false)) {
        syncLibraryChoice();
        return;
    }
    // The path was copied out first, as this rebuild makes the index meaningless. The rebuild also
    // points the chooser back at the active library if it is listed, so a load that fails
    // afterwards does not leave the refused file selected.
    refreshLibraryChoices();
    loadLibrary(path);
}

void CutLibraryWidget::on_cmbLibraryChoice_customContextMenuRequested()
{
    refreshLibraryChoices();
}

// Ties a library file to the current device; an empty path removes the tie. A path new to the
// preferences list is added once, and the chooser is rebuilt in that case alone.
void CutLibraryWidget::setDeviceLibrary(const QString &path)
{
    if (appGlobals.device)
        appGlobals.device->LastDevLibraryPath = path;
    AppPrefs *prefs = appGlobals.prefs;
    if (!path.isEmpty() && prefs && !prefs->MaterialLibraries.contains(path)) {
        prefs->MaterialLibraries.append(path);
        refreshLibraryChoices();
    }
}

// Offers to drop the path from the list if no device in the preferences names it. Callers clear
// the current device's own link first, or that device could still count as a user of the file. The
// chooser is rebuilt whatever the answer.
void CutLibraryWidget::forgetIfUnused(const QString &path)
{
    AppPrefs *prefs = appGlobals.prefs;
    QStringList used;
    if (prefs) {
        for (const DeviceDefinition *device : prefs->DeviceList) {
            if (device && !device->LastDevLibraryPath.isEmpty())
                used.append(device->LastDevLibraryPath);
        }
    }
    if (!used.contains(path)
        && boxes().showWarningMessage(tr("Unload Material Library"),
                                      tr("The unloaded library is not longer used by any device.\nWould you like "
                                         "to remove it from the list?"),
                                      true, false)
        && prefs) {
        prefs->MaterialLibraries.removeAll(path);
    }
    refreshLibraryChoices();
}

// Tries the device's library, then the last library in the preferences, then the documents folder.
// From a file path it keeps the folder: C:/Lib/wood.clb gives C:/Lib.
QString CutLibraryWidget::defaultLibraryFolder() const
{
    QString path;
    if (appGlobals.device && !appGlobals.device->LastDevLibraryPath.isEmpty())
        path = appGlobals.device->LastDevLibraryPath;
    else if (appGlobals.prefs && !appGlobals.prefs->LastLibraryPath.isEmpty())
        path = appGlobals.prefs->LastLibraryPath;
    return path.isEmpty() ? documentsFolder() : QFileInfo(path).absolutePath();
}

// An empty argument asks the user for a file. The file is read into a local library first, so the
// active library and the tree stay as they are when reading fails or the user cancels.
void CutLibraryWidget::loadLibrary(const QString &requested)
{
    QString path = requested;
    if (path.isEmpty()) {
        const QStringList chosen = boxes().getFileNames(this, tr("Open Cut Library"), kLibraryFilter,
                                                        defaultLibraryFolder(), MessageBoxes::OpenOneFile,
                                                        QString(), QString());
        if (chosen.isEmpty() || chosen.first().isEmpty())
            return;
        path = chosen.first();
    }

    CutLibrary loaded;
    const bool opened = loaded.load(path);
    // A library read only up to a broken element must not become the active one: its next
    // save would write the shortened list over the whole file.
    if (opened && !loaded.hadXmlError()) {
        appGlobals.cutLibrary = loaded;
        if (appGlobals.device)
            setDeviceLibrary(path);
        appGlobals.cutLibrary.modified = false;
        syncLibraryChoice();
        rebuildTree(false);
        return;
    }

    const QString why = opened ? loaded.xmlErrorText() : loaded.loadErrorText();
    qWarning().noquote() << "Library load failed:" << path << why;
    if (!loadFailureShown) {
        QString text = tr("The library failed to load (%1)").arg(path);
        if (!why.isEmpty())
            text += QLatin1Char('\n') + why;
        // The answer is false when the user picks Unlink. The device's link is then cleared before
        // forgetIfUnused looks for devices that still use the file.
        const bool ok = boxes().showCriticalOkOrChoice(tr("Library load failed"), text, tr("Unlink Library"), true);
        if (!ok && appGlobals.device) {
            setDeviceLibrary(QString());
            forgetIfUnused(path);
        }
    }
    // The flag is set once a device switch has been marked, so failures before that do not use up
    // the message, and later ones go to the log without a box.
    if (deviceSwitched)
        loadFailureShown = true;
}

// The first switch clears the flag, so the next failed load is reported. Further calls leave it
// alone and do not bring the message back.
void CutLibraryWidget::markDeviceSwitched()
{
    if (!deviceSwitched)
        loadFailureShown = false;
    deviceSwitched = true;
}

// Asks for a file when saveAs is set or the library has none, suggesting the current folder and
// name if there is one. False means cancelled or not written; the path and the modified flag are
// then not updated here, and callers use the result to hold back a step that would discard the
// edits.
bool CutLibraryWidget::saveLibrary(bool saveAs)
{
    CutLibrary &library = appGlobals.cutLibrary;
    QString path = library.filePath;
    if (saveAs || path.isEmpty()) {
        QString folder;
        QString name;
        if (path.isEmpty()) {
            QString known;
            if (appGlobals.device && !appGlobals.device->LastDevLibraryPath.isEmpty())
                known = appGlobals.device->LastDevLibraryPath;
            else if (appGlobals.prefs && !appGlobals.prefs->LastLibraryPath.isEmpty())
                known = appGlobals.prefs->LastLibraryPath;
            folder = known.isEmpty() ? documentsFolder() : QFileInfo(known).absolutePath();
        } else {
            const QFileInfo info(path);
            folder = info.absolutePath();
            name = info.completeBaseName();
        }
        const QStringList chosen = boxes().getFileNames(this, tr("Save Cut Library"), kLibraryFilter, folder,
                                                        MessageBoxes::SaveFile, name, kLibrarySuffix);
        if (chosen.isEmpty() || chosen.first().isEmpty())
            return false;
        path = chosen.first();
    }
    // The suffix is compared without regard to case: wood.CLB stays as it is, while wood.v2
    // becomes wood.v2.clb.
    if (!path.endsWith(kLibraryExtension, Qt::CaseInsensitive))
        path += kLibraryExtension;

    if (!library.save(path)) {
        const QString text =
            path.startsWith(kProtectedFolder)
                ? tr("The library failed to save, because you are trying to save to a protected folder.\nTry "
                     "saving to your Documents folder instead.")
                : tr("The library failed to save");
        boxes().showCriticalMessage(tr("Library save failed"), text);
        return false;
    }
    if (window)
        window->showHighlitMessage(tr("Material library saved."), true);
    if (appGlobals.device)
        setDeviceLibrary(path);
    // Later saves go where the user saved last, with or without a device.
    library.filePath = path;
    library.modified = false;
    // setDeviceLibrary may already have matched the chooser against the old path, so it is matched
    // again now that filePath holds the new one.
    syncLibraryChoice();
    return true;
}

void CutLibraryWidget::unloadLibrary(bool askToForget)
{
    CutLibrary &library = appGlobals.cutLibrary;
    if (!library.filePath.isEmpty())
        saveLibrary(false);
    // Read after the save, which can change filePath by adding the suffix, and before the path is
    // cleared below.
    const QString previous = library.filePath;
    library.clear();
    // The path goes along with the entries: with it left in place, the next save would write the
    // emptied list over the old file.
    library.filePath.clear();
    library.displayName.clear();
    if (appGlobals.device)
        setDeviceLibrary(QString());
    library.modified = false;
    // Runs after the device's link has been cleared, so this unload itself can make the file
    // unused.
    if (askToForget)
        forgetIfUnused(previous);
    syncLibraryChoice();
    rebuildTree(false);
}

// Unsaved edits are written first; a library without a file makes saveLibrary ask for one, and
// cancelling there cancels the load too.
void CutLibraryWidget::on_pbLoad_clicked()
{
    if (appGlobals.cutLibrary.modified && !saveLibrary(false))
        return;
    loadLibrary(QString());
}

void CutLibraryWidget::on_pbSaveAs_clicked()
{
    saveLibrary(true);
}

void CutLibraryWidget::on_pbSave_clicked()
{
    saveLibrary(false);
}

void CutLibraryWidget::on_pbUnload_clicked()
{
    unloadLibrary(true);
}

void CutLibraryWidget::on_pbNew_clicked()
{
    CutLibrary &library = appGlobals.cutLibrary;
    // A failed or cancelled save stops here, before anything is cleared, so the current entries
    // stay in place.
    if (library.modified && !saveLibrary(false))
        return;
    library.clear();
    library.filePath.clear();
    library.displayName.clear();
    library.modified = false;
    if (appGlobals.device) {
        setDeviceLibrary(QString());
        sendLaserEvent(LaserEventType::SettingsChanged);
    }
    rebuildTree(false);
    syncLibraryChoice();
}

void CutLibraryWidget::on_pbRename_clicked()
{
    toggleRename();
}

void CutLibraryWidget::on_txtLibName_returnPressed()
{
    if (renameMode)
        toggleRename();
}

// Works as a two-step switch: the first call opens the name field with the current name selected,
// the second takes the text as the new name and closes the field. The Rename button and the Return
// key both end up here.
void CutLibraryWidget::toggleRename()
{
    if (!renameMode) {
        setRenameMode(true);
        renameMode = true;
        ui->txtLibName->setText(appGlobals.cutLibrary.displayName);
        ui->txtLibName->selectAll();
        ui->txtLibName->setFocus(Qt::OtherFocusReason);
        return;
    }
    CutLibrary &library = appGlobals.cutLibrary;
    library.displayName = ui->txtLibName->text();
    library.modified = true;
    // The save comes before the refresh because the chooser reads display names from the files; in
    // the opposite order it would show the old name.
    library.saveIfHasFile();
    refreshLibraryChoices();
    setRenameMode(false);
    renameMode = false;
}

// Swaps the chooser for the name field and locks the panes, the tree and Unload, so the library
// cannot be changed from them during a rename. It leaves the renameMode flag to toggleRename.
void CutLibraryWidget::setRenameMode(bool on)
{
    ui->swPanes->setEnabled(!on);
    ui->twCuts->setEnabled(!on);
    ui->pbUnload->setEnabled(!on);
    ui->cmbLibraryChoice->setVisible(!on);
    ui->txtLibName->setVisible(on);
    ui->pbRename->setText(on ? tr("Save") : tr("Rename"));
}

void CutLibraryWidget::updateUnits()
{
    const DisplayUnits &units = appGlobals.displayUnits;
    QNumEntry *entry = ui->neThickness;
    // Both ranges are set whichever units are shown; the unit mode set afterwards picks the one in
    // use.
    entry->setRange(0.0, kMetricMax, kMetricStep, kMetricDecimals, QNumEntry::Metric);
    entry->setRange(0.0, kInchMax, kInchStep, kInchDecimals, QNumEntry::Imperial);
    entry->setUnitMode(units.kind > kLastMetricKind ? QNumEntry::Imperial : QNumEntry::Metric);
    ui->lblUnits->setText(units.lengthAbbrev);
    relabelThicknesses();
}

// Rewrites the labels of thickness nodes after a change of units, without rebuilding the tree, so
// selection and expansion survive. Negative values are skipped: their label may be a title of the
// user's that the node's data does not hold. The order stays right, since numeric nodes are sorted
// by value and not by text.
void CutLibraryWidget::relabelThicknesses()
{
    QTreeWidget *tree = ui->twCuts;
    for (int m = 0; m < tree->topLevelItemCount(); ++m) {
        QTreeWidgetItem *material = tree->topLevelItem(m);
        for (int t = 0; t < material->childCount(); ++t) {
            QTreeWidgetItem *node = material->child(t);
            const QVariant v = node->data(0, Qt::UserRole);
            if (v.canConvert<float>() && v.toFloat() >= 0.0f)
                node->setText(0, thicknessLabel(v.toFloat(), QString()));
        }
    }
}

void CutLibraryWidget::retranslate()
{
    ui->retranslateUi(this);
    // The Rename button has two texts, so its text is set again from the current mode after the
    // form's own texts are renewed.
    ui->pbRename->setText(renameMode ? tr("Save") : tr("Rename"));
    syncLibraryChoice();
}

// --- The tree ---

void CutLibraryWidget::rebuildTree(bool expanded)
{
    // Clearing the tree also drops its selection, which is why the buttons are worked out again at
    // the end.
    ui->twCuts->clear();
    for (const auto &[id, entry] : appGlobals.cutLibrary.entries())
        addEntryToTree(entry.get(), false, expanded);
    updateButtons();
}

// Finds or makes the material and thickness nodes on the way down and then fills in the entry's
// node. Existing parents are shared, so two plywood entries of 3 mm sit under one thickness node.
void CutLibraryWidget::addEntryToTree(CutLibraryEntry *entry, bool selected, bool expanded)
{
    QTreeWidgetItem *material = findOrCreateNode(nullptr, entry, MaterialLevel, true, expanded);
    QTreeWidgetItem *thickness = findOrCreateNode(material, entry, ThicknessLevel, true, expanded);
    // Stored as a float in millimetres. findOrCreateNode sorts by this value and
    // relabelThicknesses builds the label from it, so a new node needs it before the next search
    // among its siblings.
    if (!thickness->data(0, Qt::UserRole).isValid())
        thickness->setData(0, Qt::UserRole, QVariant::fromValue(entry->thickness));
    QTreeWidgetItem *node = findOrCreateNode(thickness, entry, EntryLevel, true, expanded);
    if (entry->locked)
        node->setBackground(0, ui->twCuts->palette().color(QPalette::Window).darker(kLockedDarkerFactor));
    else
        node->setBackground(0, QBrush());
    node->setText(0, entry->description);
    // The id is stored as an int on purpose: selectedEntry takes a node for an entry by that type,
    // and thickness nodes carry a float.
    node->setData(0, Qt::UserRole, QVariant::fromValue(int(entry->id)));
    node->setSelected(selected);
    setEntryIcon(entry, node);
}

// Binary search among the children of one parent, or among the materials if parent is null. It
// relies on siblings being in order, which holds because new nodes go in at the place the search
// ends. Without create a miss returns null and the tree is unchanged.
QTreeWidgetItem *CutLibraryWidget::findOrCreateNode(QTreeWidgetItem *parent, const CutLibraryEntry *entry, int level,
                                                    bool create, bool expanded)
{
    QTreeWidget *tree = ui->twCuts;
    const int count = parent ? parent->childCount() : tree->topLevelItemCount();
    QString key;
    int lo = 0;
    int hi = count; // the search runs over [lo, hi)
    bool byFloat = false;
    switch (level) {
    case MaterialLevel:
        key = entry->material;
        break;
    case ThicknessLevel: {
        // The no-thickness nodes come first, by text; the numeric ones follow by value.
        int b = 0;
        // Scans back from the end for the last no-thickness node; b is then the first numeric
        // position, or 0 if there are none. A titled entry searches below b and a numeric one from
        // b on.
        for (int i = count - 1; i >= 0; --i) {
            const QVariant v = nodeAt(tree, parent, i)->data(0, Qt::UserRole);
            if (isFloatData(v) && v.toFloat() < 0.0f) {
                b = i + 1;
                break;
            }
        }
        key = thicknessLabel(entry->thickness, entry->noThickTitle);
        if (entry->thickness < 0.0f) {
            hi = b;
        } else {
            // Numeric nodes are compared by value because their labels would sort wrongly: as
            // text, "10.00mm" comes before "2.00mm".
            lo = b;
            byFloat = true;
        }
        break;
    }
    default:
        key = entry->description;
        break;
    }

    // With children "(no thickness)", 3 and 6, an entry of 4 mm starts at lo 1 and hi 3. Index 2
    // holds 6, so hi becomes 2; index 1 holds 3, so lo becomes 2. The loop ends and the new node
    // goes in at 2, between 3 and 6.
    while (lo < hi) {
        const int mid = lo + (hi - lo) / 2;
        QTreeWidgetItem *item = nodeAt(tree, parent, mid);
        int order;
        if (byFloat) {
            const float value = nodeThickness(item);
            order = value < entry->thickness ? -1 : (value > entry->thickness ? 1 : 0);
        } else {
            const QString text = item->text(0);
            order = text < key ? -1 : (key < text ? 1 : 0);
        }
        if (order == 0)
            return item;
        if (order < 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    if (!create)
        return nullptr;
    auto *item = new QTreeWidgetItem(QStringList{key});
    if (parent)
        parent->insertChild(lo, item);
    else
        tree->insertTopLevelItem(lo, item);
    item->setExpanded(expanded);
    return item;
}

// Walks down by material and thickness and then compares ids. The entry's fields must therefore
// still be those it was added with; once one of the two has changed, the old node can no longer be
// found this way.
QTreeWidgetItem *CutLibraryWidget::findEntryItem(const CutLibraryEntry *entry)
{
    QTreeWidgetItem *material = findOrCreateNode(nullptr, entry, MaterialLevel, false, false);
    if (!material)
        return nullptr;
    QTreeWidgetItem *thickness = findOrCreateNode(material, entry, ThicknessLevel, false, false);
    if (!thickness)
        return nullptr;
    for (int i = 0; i < thickness->childCount(); ++i) {
        QTreeWidgetItem *child = thickness->child(i);
        const QVariant v = child->data(0, Qt::UserRole);
        if (v.typeId() == QMetaType::Int && v.toInt() == entry->id)
            return child;
    }
    return nullptr;
}

void CutLibraryWidget::pruneEmptyNodes()
{
    QTreeWidget *tree = ui->twCuts;
    // Both levels run backwards because taking a node out shifts the ones after it. Thickness
    // nodes go first, since losing the last of them is what leaves a material empty. takeChild
    // hands the node over, so it has to be deleted here.
    for (int m = tree->topLevelItemCount() - 1; m >= 0; --m) {
        QTreeWidgetItem *material = tree->topLevelItem(m);
        for (int t = material->childCount() - 1; t >= 0; --t) {
            if (material->child(t)->childCount() == 0)
                delete material->takeChild(t);
        }
    }
    for (int m = tree->topLevelItemCount() - 1; m >= 0; --m) {
        if (tree->topLevelItem(m)->childCount() == 0)
            delete tree->takeTopLevelItem(m);
    }
}

// Returns null for no selection and for a selected material or thickness node, as neither carries
// an int. Callers thus treat those cases alike.
CutLibraryEntry *CutLibraryWidget::selectedEntry() const
{
    const QList<QTreeWidgetItem *> items = ui->twCuts->selectedItems();
    if (items.isEmpty())
        return nullptr;
    const QVariant v = items.first()->data(0, Qt::UserRole);
    if (v.typeId() != QMetaType::Int)
        return nullptr;
    return appGlobals.cutLibrary.entryById(v.toInt());
}

// A tool layer counts as no layer at all. Assign and Link need layer and entry to be both images
// or both not: a line layer accepts a fill entry, an image layer does not. Locked entries can
// still be assigned, linked and duplicated, but not edited or deleted.
void CutLibraryWidget::updateButtons()
{
    CutSetting *layer = selectedLayer();
    if (layer && cutTypeOf(*layer) == CutType::Tool)
        layer = nullptr;
    const CutLibraryEntry *entry = selectedEntry();
    const bool compatible =
        layer && entry && ((cutTypeOf(*layer) == CutType::Image) == (cutTypeOf(entry->setting) == CutType::Image));
    const bool editable = entry && !entry->locked;
    ui->pbCreate->setEnabled(layer != nullptr);
    ui->pbAssign->setEnabled(compatible);
    ui->pbLink->setEnabled(compatible);
    ui->pbEditMat->setEnabled(editable);
    ui->pbEditDesc->setEnabled(editable);
    ui->pbDelete->setEnabled(editable);
    ui->pbDuplicate->setEnabled(entry != nullptr);
}

void CutLibraryWidget::setEntryIcon(const CutLibraryEntry *entry, QTreeWidgetItem *item)
{
    switch (cutTypeOf(entry->setting)) {
    case CutType::Line:
        item->setIcon(0, lineIcon);
        break;
    case CutType::Image:
        item->setIcon(0, imageIcon);
        break;
    // Types other than line and image share the fill icon.
    default:
        item->setIcon(0, fillIcon);
        break;
    }
}

void CutLibraryWidget::on_twCuts_itemSelectionChanged()
{
    updateButtons();
}

// --- Entries ---

void CutLibraryWidget::showPage(int mode)
{
    // The mode is what finishEdit goes by to decide between adding a new entry and changing the
    // selected one, so it is set together with the page.
    editMode = mode;
    ui->swPanes->setCurrentWidget(mode == EditNone ? ui->pgButtons : ui->pgEdit);
}

void CutLibraryWidget::writeAfterEntryChange()
{
    CutLibrary &library = appGlobals.cutLibrary;
    // The flag is set before the save and cleared by saveLibrary on success. A library without a
    // file stays flagged, and a later load, new library or merge then asks for a place to save it.
    library.modified = true;
    // saveLibrary writes to the library's own file and reports it on the status line.
    if (!library.filePath.isEmpty())
        saveLibrary(false);
}

void CutLibraryWidget::on_pbCreate_clicked()
{
    CutSetting *layer = selectedLayer();
    if (!layer || cutTypeOf(*layer) == CutType::Tool)
        return;
    // A copy taken when the pane opens: changes to the layer while the user types do not reach the
    // new entry.
    newEntrySetting = *layer;
    showPage(EditCreate);
    // Image and scanning layers start out without a thickness; the user can still untick the box
    // and enter one.
    const bool noThickness = cutTypeOf(*layer) == CutType::Image || layer->hasScan();
    ui->cbNoThickness->setChecked(noThickness);
    if (noThickness)
        ui->neThickness->setValueInUnits(CutLibraryEntry::kNoThickness, QNumEntry::Metric);
    ui->neThickness->setEnabled(!noThickness);
    ui->leNoThickTitle->setEnabled(noThickness);
    ui->lblNoThickTitle->setEnabled(noThickness);
}

// Fills the pane from the selected entry and opens it in names mode. The thickness is handed over
// in millimetres whatever units are displayed. Nothing in the entry changes until finishEdit.
void CutLibraryWidget::editDescription()
{
    CutLibraryEntry *entry = selectedEntry();
    if (!entry || entry->locked)
        return;
    showPage(EditNames);
    const bool noThickness = entry->thickness < 0.0f;
    ui->leMaterial->setText(entry->material);
    ui->cbNoThickness->setChecked(noThickness);
    ui->neThickness->setEnabled(!noThickness);
    ui->neThickness->setValueInUnits(entry->thickness, QNumEntry::Metric);
    ui->leNoThickTitle->setEnabled(noThickness);
    ui->lblNoThickTitle->setEnabled(noThickness);
    ui->leNoThickTitle->setText(entry->noThickTitle);
    ui->leDescription->setText(entry->description);
}

bool CutLibraryWidget::createEntryFromPane()
{
    const QString name = ui->leMaterial->text().trimmed();
    const QString description = ui->leDescription->text().trimmed();
    // Read in millimetres even when the field shows inches: 0.125 in gives 3.175. The checkbox
    // below overrides the number.
    float thickness = float(ui->neThickness->valueInUnits(QNumEntry::Metric, true));
    QString title;
    if (ui->cbNoThickness->isChecked()) {
        thickness = CutLibraryEntry::kNoThickness;
        title = ui->leNoThickTitle->text().trimmed();
    }
    if (name.size() < kMinNameLength || description.size() < kMinNameLength) {
        // Yes, to go back, returns false and finishEdit leaves the pane open. No returns true
        // without adding an entry, and the pane closes.
        return !boxes().showWarningMessage(tr("Missing name or description"),
                                           tr("You have skipped either the material name or description. We need "
                                              "both.\nWould you like to go back and fill in the missing info?"),
                                           true, true);
    }
    CutLibrary &library = appGlobals.cutLibrary;
    CutLibraryEntry *entry = library.addEntry(name, thickness, description, title, newEntrySetting, false);
    addEntryToTree(entry, false, true);
    // finishEdit writes the library next.
    return true;
}

// Completes the edit pane for both modes. A name or description that is too short leaves the pane
// open when editing, without a message; when creating, the user is asked.
void CutLibraryWidget::finishEdit()
{
    if (editMode == EditCreate) {
        if (!createEntryFromPane())
            return;
    } else if (editMode == EditNames) {
        const QString name = ui->leMaterial->text().trimmed();
        const QString description = ui->leDescription->text().trimmed();
        const QString title = ui->leNoThickTitle->text().trimmed();
        if (name.size() < kMinNameLength || description.size() < kMinNameLength)
            return;
        if (CutLibraryEntry *entry = selectedEntry()) {
            CutLibrary &library = appGlobals.cutLibrary;
            // The old node goes first, because finding it needs the old material and thickness.
            // The entry is added again further down, since any of the edited fields can move it to
            // another place in the tree.
            delete findEntryItem(entry);
            if (name != entry->material) {
                // The old name is released while the entry still holds it, and the new one
                // retained afterwards. An unchanged name skips both calls.
                library.releaseMaterial(entry->material);
                entry->material = name;
                library.retainMaterial(name);
            }
            if (ui->cbNoThickness->isChecked()) {
                entry->thickness = CutLibraryEntry::kNoThickness;
                entry->noThickTitle = title;
            } else {
                entry->thickness = float(ui->neThickness->valueInUnits(QNumEntry::Metric, true));
                entry->noThickTitle.clear();
            }
            entry->description = description;
            addEntryToTree(entry, false, true);
        }
    }
    showPage(EditNone);
    // Moving an entry to another material or thickness can leave its former parents without
    // children.
    pruneEmptyNodes();
    writeAfterEntryChange();
    updateButtons();
}

void CutLibraryWidget::editCut()
{
    CutLibraryEntry *entry = selectedEntry();
    if (!entry || entry->locked)
        return;
    CutSetting edited;
    // The editor works towards a separate setting, so cancelling leaves the entry untouched.
    if (!runCutEditor(&entry->setting, edited))
        return;
    entry->setting = edited;
    appGlobals.cutLibrary.modified = true;
    // selectedEntry reads the first selected item, so that item is the edited entry's node. The
    // icon is set again because the edit may have changed the cut type.
    const QList<QTreeWidgetItem *> items = ui->twCuts->selectedItems();
    if (!items.isEmpty())
        setEntryIcon(entry, items.first());
    writeAfterEntryChange();
    sendLaserEvent(LaserEventType::CutListChanged);
}

// Adds the copy to the library at once and then opens the names pane on it. Cancelling that pane
// closes it and keeps the copy. A locked entry can be duplicated.
void CutLibraryWidget::duplicateEntry()
{
    CutLibraryEntry *entry = selectedEntry();
    if (!entry)
        return;
    CutLibrary &library = appGlobals.cutLibrary;
    const CutSetting setting = entry->setting;
    CutLibraryEntry *copy = library.addEntry(entry->material, entry->thickness,
                                             entry->description + QStringLiteral("_copy"), entry->noThickTitle,
                                             setting, false);
    // The old selection is cleared and the copy's node selected because editDescription works on
    // the selected entry; without this it would open the original.
    for (QTreeWidgetItem *item : ui->twCuts->selectedItems())
        item->setSelected(false);
    addEntryToTree(copy, true, true);
    editDescription();
    pruneEmptyNodes();
    if (!library.filePath.isEmpty())
        saveLibrary(false);
}

void CutLibraryWidget::on_pbDelete_clicked()
{
    CutLibraryEntry *entry = selectedEntry();
    if (!entry || entry->locked)
        return;
    // Holding Shift answers the question in advance, and the box is not shown.
    const bool confirmed =
        shiftHeld()
        || boxes().showWarningMessage(
            tr("Delete Library Entry"),
            tr("Are you sure you want to delete this entry? (press Shift to bypass this message)"), true, false);
    if (confirmed) {
        CutLibrary &library = appGlobals.cutLibrary;
        // The node is looked up through the entry's material and thickness, so it is deleted while
        // the entry is still in the library.
        delete findEntryItem(entry);
        library.removeEntry(entry->id);
        pruneEmptyNodes();
        writeAfterEntryChange();
        updateButtons();
    }
    sendLaserEvent(LaserEventType::ShapesChanged);
    sendLaserEvent(LaserEventType::CutListChanged);
}

// Puts a copy of the entry's setting on the selected layer. Assign clears the link path and leaves
// the layer independent, while Link keeps it.
void CutLibraryWidget::applyEntryToLayer(bool link)
{
    CutLibraryEntry *entry = selectedEntry();
    CutSetting *layer = selectedLayer();
    if (!entry || !layer || cutTypeOf(*layer) == CutType::Tool)
        return;
    // The same image check as in updateButtons, made again here so that the rule does not rest on
    // the state of the buttons.
    if ((cutTypeOf(*layer) == CutType::Image) != (cutTypeOf(entry->setting) == CutType::Image))
        return;
    // The entry's setting carries the path the library indexes it by, which a link must name.
    CutSetting copy = entry->setting;
    if (!link)
        copy.LinkPath.clear();
    UndoStack &undo = appGlobals.undoStack;
    // The group ties the setting and the material height together, so one undo takes back both.
    undo.beginGroup();
    undo.push(new UndoReplaceCutSetting(layer, copy, true));
    // An entry without a thickness leaves the document's material height as it is.
    if (entry->thickness != CutLibraryEntry::kNoThickness && appGlobals.document)
        undo.push(new UndoEditMaterialHeight(entry->thickness, appGlobals.document->materialHeight));
    undo.endGroup();
}

// Merges a chosen file with the active library's file in a dialog and then loads the written
// result as the active library. The active library and the tree stay unchanged until that load.
void CutLibraryWidget::mergeLibrary()
{
    const QStringList chosen = boxes().getFileNames(this, tr("Merge Cut Library"), kLibraryFilter,
                                                    defaultLibraryFolder(), MessageBoxes::OpenOneFile, QString(),
                                                    QString());
    if (chosen.isEmpty() || chosen.first().isEmpty())
        return;
    CutLibrary &library = appGlobals.cutLibrary;
    // The merge reads the library's file: unsaved edits would be lost with the merged result.
    if (library.modified && !saveLibrary(false))
        return;
    CutLibraryMergeWidget dialog(this);
    if (!dialog.mergeState.open(library.filePath, chosen.first())) {
        qDebug().noquote() << "Library merge could not read" << library.filePath << "or" << chosen.first();
        return;
    }
    dialog.path = library.filePath;
    // The timer fires inside the dialog's event loop. With the dialog as its context, Qt drops the
    // call if the dialog is gone before the time is up.
    QTimer::singleShot(kMergeDelayMs, &dialog, &CutLibraryMergeWidget::DoMerge);
    // The empty path is ruled out here because loadLibrary would take it as a request to ask for a
    // file.
    if (runMergeDialog(dialog) != QDialog::Accepted || dialog.path.isEmpty())
        return;
    loadLibrary(dialog.path);
}

// --- The slots of the entry buttons ---

void CutLibraryWidget::on_pbAssign_clicked()
{
    applyEntryToLayer(false);
}

void CutLibraryWidget::on_pbLink_clicked()
{
    applyEntryToLayer(true);
}

void CutLibraryWidget::on_pbEditMat_clicked()
{
    editCut();
}

void CutLibraryWidget::on_pbEditDesc_clicked()
{
    editDescription();
}

void CutLibraryWidget::on_pbOK_clicked()
{
    finishEdit();
}

void CutLibraryWidget::on_leDescription_returnPressed()
{
    finishEdit();
}

void CutLibraryWidget::on_pbCancel_clicked()
{
    // Closes the pane without reading its fields; what was typed is not applied to an entry.
    showPage(EditNone);
}

void CutLibraryWidget::on_pbDuplicate_clicked()
{
    duplicateEntry();
}

// Qt sends clicked for a click by the user but not for setChecked, so the code that fills the pane
// sets these same enabled states itself.
void CutLibraryWidget::on_cbNoThickness_clicked(bool checked)
{
    ui->neThickness->setEnabled(!checked);
    ui->leNoThickTitle->setEnabled(checked);
    ui->lblNoThickTitle->setEnabled(checked);
}

void CutLibraryWidget::on_pbMerge_clicked()
{
    mergeLibrary();
}

void CutLibraryWidget::on_twCuts_itemDoubleClicked(QTreeWidgetItem *, int)
{
    // A double-click on a material or thickness node yields no entry here, so the editor stays
    // closed and the tree's own handling is all that happens.
    const CutLibraryEntry *entry = selectedEntry();
    if (entry && !entry->locked)
        editCut();
}

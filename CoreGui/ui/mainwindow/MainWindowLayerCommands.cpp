// The commands that act on whole rows of the cut-layer list: the cut order (Up, Down, a dragged
// row, Sort Cuts Last), the row and header menus, the switches over all layers, Delete Layer,
// the copy and paste of layer settings, and the hand-off to the layer settings editor whose
// accepted edits become one undo step.
#include "ui/mainwindow/MainWindow.h"

#include "core/AppGlobals.h"
#include "core/LaserEvent.h"
#include "core/MessageBoxes.h"
#include "document/CutLayerUse.h"
#include "document/CutSetting.h"
#include "document/CutSettingField.h"
#include "document/LaserDocument.h"
#include "document/LayerPaletteState.h"
#include "document/shapes/Shape.h"
#include "document/undo/UndoChangeCutPriority.h"
#include "document/undo/UndoChangeCutPriority_Bulk.h"
#include "document/undo/UndoChangeCutSetting.h"
#include "document/undo/UndoChangeTabType.h"
#include "document/undo/UndoChangeTabs.h"
#include "document/undo/UndoReplaceCutSetting.h"
#include "ui/mainwindow/CutsLastOrder.h"
#include "ui/mainwindow/Ui_MainWindow.h"
#include "ui/prefs/AppPrefs.h"
#include "ui/view/EditWindow.h"
#include "ui/widgets/CutSettingTreeItem.h"
#include "ui/widgets/QDragTreeWidget.h"

#include <QApplication>
#include <QCursor>
#include <QHeaderView>
#include <QMenu>
#include <QModelIndex>
#include <QTimer>

#include <algorithm>

namespace {

// The editor's one step; a fixed name, like the record it stands in for when it holds one.
constexpr const char *kChangeCutSettingsStep = "Change cut settings";
// A change of more fields than this is recorded as a replacement of the whole layer.
constexpr qsizetype kMaxFieldRecords = 6;

// Plain ints, as setAllLayersFlag() takes its mode as an int.
enum FlagMode : int { kFlagOff = 0, kFlagOn = 1, kFlagInverted = 2 };

// By MainWindow::LayerFlag's order (output, hide, air), which these free helpers cannot name.
bool flagOf(const CutSetting *layer, int flag)
{
    // Air belongs to a pass, not to the layer; the main pass speaks for the whole layer here.
    switch (flag) {
    case 0: return layer->doOutput;
    case 1: return layer->hide;
    default: return layer->constMainSubLayer().runBlower;
    }
}

// Must number the flags as flagOf() does. Otherwise setAllLayersFlag() would compare one setting
// and write another.
CutSettingField::Id fieldOf(int flag)
{
    switch (flag) {
    case 0: return CutSettingField::DoOutput;
    case 1: return CutSettingField::Hide;
    default: return CutSettingField::RunBlower;
    }
}

// Reduces a layer to the values cutsLastLess() compares, all taken from the main pass except the
// slot. A layer without a palette entry counts as slot 0. The power is that of laser 1 if it is
// enabled, else that of the second laser.
CutsLastKey cutsLastKeyOf(const CutSetting *layer)
{
    const SubLayer &pass = layer->constMainSubLayer();
    CutsLastKey key;
    key.type = pass.type;
    key.slot = layer->paletteEntry ? layer->paletteEntry->index : 0;
    key.numPasses = pass.numPasses;
    key.power = pass.enableLaser1 ? pass.maxPower : pass.maxPower2;
    key.speed = pass.speed;
    return key;
}

// Whether a difference list asks for the layer to be recorded whole rather than field by field.
bool needsWholeReplacement(const QList<int32_t> &ids, const CutSetting &layer, const CutSetting &copy)
{
    using namespace CutSettingField;
    // Six changed fields are still recorded one by one; a seventh makes it a replacement.
    if (ids.size() > kMaxFieldRecords)
        return true;
    for (int32_t id : ids) {
        // A single one of these ids is enough, however short the list. ClearTabs is not among them
        // because the caller records it on the shapes, not on the layer.
        if (id == OtherChange || id == ManualTabs || id == TabParameters || id == TabsEnabled
            || id == SubLayerCount)
            return true;
    }
    // The difference ids do not say which pass differs, and the field records address the
    // first one; an edit of a later pass is only undoable when the layer is recorded whole.
    for (qsizetype i = 1; i < layer.subLayers.size() && i < copy.subLayers.size(); ++i) {
        // Starts at 1 since the first pass is covered by the ids themselves. Only passes that both
        // sides have are compared; a changed number of passes has its own id, tested above.
        if (!layer.subLayers.at(i).differences(copy.subLayers.at(i)).isEmpty())
            return true;
    }
    return false;
}

} // namespace

void MainWindow::initLayerCommands()
{
    QTreeWidget *list = ui->tvCutSettings;
    connect(list->header(), &QHeaderView::customContextMenuRequested, this,
            &MainWindow::cutSettingsHeader_customContextMenuRequested);
    // Rows are reordered by dragging them; the list reports the move to on_tvCutSettings_itemMoved.
    list->setDragEnabled(true);
}

// Both layer menus are run through here. The result is null when the menu is closed without a
// choice.
QAction *MainWindow::runLayerMenu(QMenu &menu, const QPoint &globalPos)
{
    return menu.exec(globalPos);
}

// Asks for the keys held at this moment, not those of the last event handled, so it should be
// called before any dialog opens.
Qt::KeyboardModifiers MainWindow::layerCommandModifiers() const
{
    return QApplication::queryKeyboardModifiers();
}

// --- The cut order ---

void MainWindow::on_actionMove_Selected_Layer_Up_triggered()
{
    // Goes through the button's slot and so gets the same delay. Up means a smaller priority
    // number, as the first row has priority 0.
    on_pbDecPriority_clicked();
}

void MainWindow::on_actionMove_Selected_Layer_Down_triggered()
{
    on_pbIncPriority_clicked();
}

void MainWindow::on_pbDecPriority_clicked()
{
    // Deferred so that the click has finished with the row widgets the move rebuilds.
    QTimer::singleShot(kLayerPriorityDelayMs, this, &MainWindow::DecLayerPriority);
}

void MainWindow::on_pbIncPriority_clicked()
{
    QTimer::singleShot(kLayerPriorityDelayMs, this, &MainWindow::IncLayerPriority);
}

void MainWindow::DecLayerPriority()
{
    // The layer is looked up when the timer fires, not at the click, so a selection changed in
    // between decides which one moves.
    CutSetting *layer = selectedCutSetting();
    if (!layer || layer->priority - 1 < 0)
        return;
    appGlobals.undoStack.push(new UndoChangeCutPriority(layer, layer->priority - 1));
}

void MainWindow::IncLayerPriority()
{
    CutSetting *layer = selectedCutSetting();
    // With five rows the last has priority 4, and 4 + 1 >= 5 stops the move.
    if (!layer || layer->priority + 1 >= ui->tvCutSettings->topLevelItemCount())
        return;
    appGlobals.undoStack.push(new UndoChangeCutPriority(layer, layer->priority + 1));
}

void MainWindow::on_tvCutSettings_itemMoved(int from, int to)
{
    if (from == to)
        return;
    // The list has already moved the row when it reports this, so the layer is found at its new
    // place. All that is left is to record that place as the priority.
    CutSetting *layer = CutSettingTreeItem::layerOf(ui->tvCutSettings->topLevelItem(to));
    if (!layer)
        return;
    appGlobals.undoStack.push(new UndoChangeCutPriority(layer, to));
}

void MainWindow::on_actionSort_Cuts_Last_triggered()
{
    sortLayersCutsLast();
}

// Collects the layers in use, sorts them by cutsLastLess() and gives each its place as priority.
// Unused layers take no part in the sort or the undo step. The whole reordering is one step on the
// stack.
void sortLayersCutsLast()
{
    QList<CutSetting *> used;
    for (CutSetting *layer : std::as_const(appGlobals.cutLayers)) {
        if (layer->useCount > 0)
            used.append(layer);
    }
    for (CutSetting *layer : std::as_const(appGlobals.toolLayers)) {
        if (layer->useCount != 0)
            used.append(layer);
    }
    // Layers with equal keys stay in the order collected above: cut layers before tool layers,
    // each in the order of its own list. An unstable sort could swap them from one run to the
    // next.
    std::stable_sort(used.begin(), used.end(), [](const CutSetting *a, const CutSetting *b) {
        return cutsLastLess(cutsLastKeyOf(a), cutsLastKeyOf(b));
    });

    QList<CutSetting *> moved;
    QList<int32_t> priorities;
    for (int32_t place = 0; place < used.size(); ++place) {
        CutSetting *layer = used.at(place);
        // Layers sorted as A, C, B with priorities 0, 2, 1 give places 0, 1, 2: A is left alone, C
        // gets 1 and B gets 2. The two lists are matched by index and must grow together.
        if (layer->priority != place) {
            moved.append(layer);
            priorities.append(place);
        }
    }
    // If the order is already right, no empty step lands on the undo stack.
    if (!moved.isEmpty())
        appGlobals.undoStack.push(new UndoChangeCutPriority_Bulk(moved, priorities));
}

// --- Menus ---

void MainWindow::on_tvCutSettings_customContextMenuRequested(const QPoint &pos)
{
    QTreeWidget *list = ui->tvCutSettings;
    QTreeWidgetItem *row = list->itemAt(pos);
    // A click below the last row finds no item, and no menu is shown.
    CutSetting *layer = row ? CutSettingTreeItem::layerOf(row) : nullptr;
    if (!layer)
        return;
    const int r = list->indexOfTopLevelItem(row);

    QMenu menu(this);
    // These two stay null for a tool layer, which gets no output entries. That is why a null
    // choice must return before the comparisons below: it would match them.
    QAction *toggleOutput = nullptr;
    QAction *onlyOutput = nullptr;
    if (!layer->isToolLayer()) {
        toggleOutput = menu.addAction(layer->doOutput ? tr("Disable this layer") : tr("Enable this layer"));
        onlyOutput = menu.addAction(tr("Disable all layers but this one"));
        menu.addSeparator();
    }
    QAction *toggleHide = menu.addAction(layer->hide ? tr("Show this layer") : tr("Hide this layer"));
    QAction *onlyShown = menu.addAction(tr("Hide all layers but this one"));
    menu.addSeparator();
    // This is the form's own action and runs its own slot when chosen, so the chain below has no
    // branch for it.
    menu.addAction(ui->actionSelect_layer_vectors);
    QAction *flash = menu.addAction(tr("Flash the content on this layer"));

    QAction *chosen = runLayerMenu(menu, QCursor::pos());
    if (!chosen)
        return;
    if (chosen == toggleOutput) {
        appGlobals.undoStack.push(new UndoChangeCutSetting(layer, CutSettingField::DoOutput, !layer->doOutput, 0));
    } else if (chosen == onlyOutput) {
        // Row r is the exception: it ends up enabled even if it was off before, while the others
        // are switched off.
        setAllLayersOutput(false, r);
    } else if (chosen == toggleHide) {
        appGlobals.undoStack.push(new UndoChangeCutSetting(layer, CutSettingField::Hide, !layer->hide, 0));
    } else if (chosen == onlyShown) {
        setAllLayersHidden(true, r);
    } else if (chosen == flash) {
        if (ewEdit)
            ewEdit->flashCutLayer(selectedCutSetting());
    }
}

void MainWindow::cutSettingsHeader_customContextMenuRequested(const QPoint &pos)
{
    Q_UNUSED(pos);
    // With no rows there is nothing for the commands to act on.
    if (ui->tvCutSettings->topLevelItemCount() == 0)
        return;
    QMenu menu(this);
    menu.addAction(ui->actionEnable_all_cut_layers);
    menu.addAction(ui->actionDisable_all_cut_layers);
    menu.addAction(ui->actionInvert_enabled_cut_layers);
    menu.addSeparator();
    menu.addAction(ui->actionShow_all_cut_layers);
    menu.addAction(ui->actionHide_all_cut_layers);
    menu.addAction(ui->actionInvert_visible_cut_layers);
    menu.addSeparator();
    // The air commands are offered for gantry devices only.
    if (isGantryDevice) {
        menu.addAction(ui->actionEnable_all_air);
        menu.addAction(ui->actionDisable_all_air);
        menu.addAction(ui->actionInvert_all_air);
        menu.addSeparator();
    }
    menu.addAction(ui->actionSort_Cuts_Last);
    // The chosen form action runs its own slot.
    runLayerMenu(menu, QCursor::pos());
}

// --- Switches over all layers ---

void MainWindow::setAllLayersFlag(LayerFlag flag, int mode, int exceptRow, const QString &groupName)
{
    const int which = static_cast<int>(flag);
    QTreeWidget *list = ui->tvCutSettings;
    UndoStack &stack = appGlobals.undoStack;
    // Groups the changes of all rows, so one undo takes the whole command back. Each return path
    // must reach endGroup(), so the loop skips rows with continue.
    stack.beginGroup();
    stack.setGroupName(groupName);
    for (int r = 0; r < list->topLevelItemCount(); ++r) {
        CutSetting *layer = CutSettingTreeItem::layerOf(list->topLevelItem(r));
        // Tool layers can be hidden and shown with the rest, but are left out of the output and
        // air switches.
        if (!layer || (flag != LayerFlag::Hide && layer->isToolLayer()))
            continue;
        const bool current = flagOf(layer, which);
        // The excepted row gets the opposite of the others: mode off with exceptRow 2 turns row 2
        // on and the rest off. An exceptRow of -1 matches no row, and inverting ignores the
        // exception.
        bool wanted = mode == kFlagInverted ? !current : mode == kFlagOn;
        if (r == exceptRow && mode != kFlagInverted)
            wanted = !wanted;
        // Rows that already have the wanted value get no record.
        if (wanted != current)
            stack.push(new UndoChangeCutSetting(layer, fieldOf(which), wanted, 0));
    }
    stack.endGroup();
}

void MainWindow::setAllLayersOutput(bool enable, int exceptRow)
{
    // The step's name follows the switch alone, so "Disable all layers but this one" also appears
    // in the undo history as "Disable all cut layers".
    setAllLayersFlag(LayerFlag::Output, enable ? kFlagOn : kFlagOff, exceptRow,
                     enable ? tr("Enable all cut layers") : tr("Disable all cut layers"));
}

void MainWindow::setAllLayersHidden(bool hide, int exceptRow)
{
    // The sense is reversed against the output switch: true hides, so showing all layers passes
    // false.
    setAllLayersFlag(LayerFlag::Hide, hide ? kFlagOn : kFlagOff, exceptRow,
                     hide ? tr("Hide all cut layers") : tr("Show all cut layers"));
}

void MainWindow::on_actionEnable_all_cut_layers_triggered()
{
    setAllLayersOutput(true, -1);
}

void MainWindow::on_actionDisable_all_cut_layers_triggered()
{
    setAllLayersOutput(false, -1);
}

void MainWindow::on_actionInvert_enabled_cut_layers_triggered()
{
    setAllLayersFlag(LayerFlag::Output, kFlagInverted, -1, tr("Invert enabled cut layers"));
}

void MainWindow::on_actionShow_all_cut_layers_triggered()
{
    setAllLayersHidden(false, -1);
}

void MainWindow::on_actionHide_all_cut_layers_triggered()
{
    setAllLayersHidden(true, -1);
}

void MainWindow::on_actionInvert_visible_cut_layers_triggered()
{
    setAllLayersFlag(LayerFlag::Hide, kFlagInverted, -1, tr("Invert visible cut layers"));
}

void MainWindow::on_actionEnable_all_air_triggered()
{
    setAllLayersFlag(LayerFlag::Air, kFlagOn, -1, tr("Enable all air assist"));
}

void MainWindow::on_actionDisable_all_air_triggered()
{
    setAllLayersFlag(LayerFlag::Air, kFlagOff, -1, tr("Disable all air assist"));
}

void MainWindow::on_actionInvert_all_air_triggered()
{
    setAllLayersFlag(LayerFlag::Air, kFlagInverted, -1, tr("Invert all air assist"));
}

// --- Delete, copy and paste ---

void MainWindow::on_pbDeleteLayer_clicked()
{
    CutSetting *layer = selectedCutSetting();
    if (!layer || !document)
        return;
    // Holding Shift skips the question.
    if (!(layerCommandModifiers() & Qt::ShiftModifier)) {
        const bool yes = MessageBoxes::installed().showWarningMessage(
            tr("Delete Layer"),
            tr("Are you sure you want to delete this layer and all its objects?\n"
               "(Hold Shift when clicking the delete button to bypass this)"),
            true, false);
        if (!yes)
            return;
    }
    // By palette slot: the vector and the image shapes of the colour go together.
    document->deleteShapesOfLayer(layer->paletteEntry);
    // The deleted shapes may have been selected, so the listeners are told to look at the
    // selection again.
    sendLaserEvent(LaserEventType::SelectionChanged);
}

void MainWindow::on_pbCopyCut_clicked()
{
    CutSetting *layer = selectedCutSetting();
    if (!layer || layer->isToolLayer())
        return;
    // Image layers and the other cut layers have a clipboard each. Copying one kind leaves the
    // other's copied settings in place, and pasting below picks by the kind of the target layer.
    LayerPaletteState &state = layerPaletteState();
    (layer->isImage() ? state.imageCutClipboard : state.cutClipboard) = *layer;
}

void MainWindow::on_pbPasteCut_clicked()
{
    CutSetting *layer = selectedCutSetting();
    if (!layer || layer->isToolLayer())
        return;
    const LayerPaletteState &state = layerPaletteState();
    const CutSetting &source = layer->isImage() ? state.imageCutClipboard : state.cutClipboard;
    appGlobals.undoStack.push(new UndoReplaceCutSetting(layer, source, true));
}

// --- The layer settings editor ---

void MainWindow::on_tvCutSettings_doubleClicked(const QModelIndex &index)
{
    Protocol *protocol = appGlobals.protocol;
    if (!protocol) {
        MessageBoxes::installed().showWarningMessage(
            tr("No device selected"), tr("You cannot change layer settings without a device selected"), false, true);
        return;
    }
    QTreeWidget *list = ui->tvCutSettings;
    // The rows are top-level items, so the index's row is enough to find the layer.
    CutSetting *clicked = CutSettingTreeItem::layerOf(list->topLevelItem(index.row()));
    if (!clicked || clicked->isToolLayer() || !document)
        return;

    QList<CutSetting *> layers;
    QList<QList<Shape *>> shapesOf;
    int current = 0;
    for (int r = 0; r < list->topLevelItemCount(); ++r) {
        CutSetting *layer = CutSettingTreeItem::layerOf(list->topLevelItem(r));
        if (!layer || layer->isToolLayer())
            continue;
        // Counts the layers handed to the editor, not the rows. With a tool layer in row 0, A in
        // row 1 and B in row 2, a click on B gives 1.
        if (layer == clicked)
            current = int(layers.size());
        layers.append(layer);
        // Entry i holds the shapes of layers[i]. Everything below relies on the two lists having
        // the same length and order.
        shapesOf.append(document->shapesUsingCutSetting(layer->paletteEntry));
    }

    // The editor shows its tab changes on the shapes' second tab set; their own stay untouched.
    const bool previewTabs = !(prefs && prefs->SimpleMode);
    // Without preferences the preview is on; only simple mode turns it off.
    if (previewTabs) {
        for (const QList<Shape *> &shapes : std::as_const(shapesOf)) {
            for (Shape *shape : shapes)
                shape->selectTabSet(true, true);
        }
    }

    // Auto-save is held off while the editor is open and the shapes may be showing their second
    // tab set.
    stopAutoSaveTimer();
    QList<CutSetting> edited;
    const bool accepted = runCutSettingEditor(layers, current, protocol->IsGalvo(), edited);
    startAutoSaveTimer();

    // This and the next loop run before the test of the result, so a cancelled edit also brings
    // the shapes back to their own tabs.
    for (CutSetting *layer : std::as_const(layers))
        layer->resetSecondaryTabs();
    for (const QList<Shape *> &shapes : std::as_const(shapesOf)) {
        for (Shape *shape : shapes)
            shape->selectTabSet(false, false);
    }
    // The copies are matched to the layers by index, so a list of another length can't be applied.
    if (!accepted || edited.size() != layers.size())
        return;

    // The copy carries the editor's "Clear All Tabs" request, so it is asked for the differences.
    QList<QList<int32_t>> differences;
    bool anyChange = false;
    for (qsizetype i = 0; i < layers.size(); ++i) {
        differences.append(edited.at(i).differences(*layers.at(i)));
        anyChange = anyChange || !differences.last().isEmpty();
    }
    // Accepting the editor without changes leaves no step on the undo stack.
    if (!anyChange)
        return;

    UndoStack &stack = appGlobals.undoStack;
    stack.beginGroup();
    stack.setGroupName(QLatin1String(kChangeCutSettingsStep));
    for (qsizetype i = 0; i < layers.size(); ++i) {
        const QList<int32_t> &ids = differences.at(i);
        if (ids.isEmpty())
            continue;
        CutSetting *layer = layers.at(i);
        // A reference that can be written to, since the copy's tab state is updated below before
        // it is recorded.
        CutSetting &copy = edited[i];
        const QList<Shape *> &shapes = shapesOf.at(i);
        for (Shape *shape : shapes)
            shape->markOutputDirty();

        if (needsWholeReplacement(ids, *layer, copy)) {
            // Has to come before the record is made, which should hold the updated tab state.
            copy.updateTabsEnabled();
            stack.push(new UndoReplaceCutSetting(layer, copy, false));
        } else {
            for (int32_t id : ids) {
                // Not a value of the layer but a request to its shapes, recorded for each of them
                // further down.
                if (id == CutSettingField::ClearTabs)
                    continue;
                stack.push(UndoChangeCutSetting::toValueOf(layer, CutSettingField::Id(id), copy, 0));
            }
        }

        // Lies outside the branch above, so the tabs are removed whichever way the layer was
        // recorded. The removals share the layer's undo group and come back with it.
        if (ids.contains(CutSettingField::ClearTabs)) {
            for (Shape *shape : shapes)
                stack.push(new UndoChangeTabs(shape, UndoChangeTabs::RemoveAllTabs, Point2(), false));
        }
        if (ids.contains(CutSettingField::ManualTabs)) {
            stack.push(new UndoChangeTabType(shapes, !layer->tabs.manualTabs));
        } else if (ids.contains(CutSettingField::TabParameters)) {
            for (Shape *shape : shapes)
                shape->markOutputDirty();
        }

        // What has no record of its own (pass details the ids do not name) reaches the layer too.
        *layer = copy;
        // The assignment above brought the request over with the copy. It has been carried out,
        // and left set it would pass into the next copy taken of this layer.
        layer->clearTabsRequested = false;
        // A changed number of passes affects the list itself, so the whole list is announced; any
        // other edit names just the one layer.
        if (ids.contains(CutSettingField::SubLayerCount))
            sendLaserEvent(LaserEventType::CutListChanged);
        else
            sendLaserEventArg(LaserEventType::ShowCutSetting, layer);
    }
    // Closes the group begun before the loop, so the edits of all layers are undone together.
    stack.endGroup();
}

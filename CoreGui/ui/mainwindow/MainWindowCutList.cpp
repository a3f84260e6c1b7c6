// The cut-layer list of the "Cuts / Layers" dock: one row per used layer in cut order, its row
// widgets (each change one undo step), the speed and power text, the two-way selection sync
// with the design view, and the use-count bookkeeping behind which layers are listed.
#include "ui/mainwindow/MainWindow.h"

#include "core/AppGlobals.h"
#include "core/LaserEvent.h"
#include "document/CutLayerUse.h"
#include "document/CutSetting.h"
#include "document/LaserDocument.h"
#include "document/LayerPaletteEntry.h"
#include "document/shapes/GroupShape.h"
#include "document/shapes/ShapeFlags.h"
#include "ui/mainwindow/Ui_MainWindow.h"
#include "ui/widgets/CutCheckBox.h"
#include "ui/widgets/CutComboBox.h"
#include "ui/widgets/CutSettingTreeItem.h"
#include "ui/widgets/QDragTreeWidget.h"
#include "ui/widgets/QNumEntry.h"

#include <QApplication>
#include <QDebug>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLocale>
#include <QScopedValueRollback>

namespace {

// Ruida RDC644XG-LY and RDC644XG-LY-1Gb.
constexpr int kRuidaHighAirModelA = 6;
// Either number makes airToolTip speak of high and low air rather than of switching the air on and
// off; the check box itself works the same way for all models.
constexpr int kRuidaHighAirModelB = 7;

// The values are the tree's column numbers and also the positions in kColumnWidths and
// layerListHeaderLabels, so a new or moved column has to be changed in all three places.
// kCutListColumnCount must stay last and one above the highest column.
enum CutListColumn : int {
    kNameColumn = 0,
    kSwatchColumn = 1,
    kModeColumn = 2,
    kSpeedPowerColumn = 3,
    kOutputColumn = 4,
    kShowColumn = 5,
    kAirColumn = 6,
    kCutListColumnCount = 7,
};

// These are starting widths only. rebuildCutList fits the columns from # to Show to their
// contents, so only Air keeps its 50 pixels after the first rebuild.
constexpr int kColumnWidths[kCutListColumnCount] = {30, 50, 56, 66, 50, 50, 50};
constexpr QSize kSwatchSize{30, 20};
constexpr int kComboMinimumWidth = 56;
// Check boxes sit a little in from the cell's sides.
constexpr int kBoxMarginH = 6;
// Tool layers sit in slots 30 and 31 and are shown as T1 and T2.
constexpr int kToolNumberOffset = 29;

constexpr const char *kCutListStyle =
    "QCheckBox{ min-height: 1.5em; }\nQCheckBox::indicator { width: 22px; height: 20px; }\n";

// The galvo and gantry ranges of the quick panel's interval entry, in millimetres.
struct IntervalRange
{
    double min, max, step;
    int decimals;
};
// The galvo range starts ten times finer than the gantry one, at 0.001 mm instead of 0.01 mm, and
// shows one more decimal.
constexpr IntervalRange kGalvoInterval{0.001, 100.0, 0.01, 4};
constexpr IntervalRange kGantryInterval{0.01, 100.0, 0.01, 3};

QStringList layerListHeaderLabels()
{
    // The order must follow CutListColumn, because the header takes its labels by position. The
    // texts are translated anew on each call, so nothing is cached from an earlier language.
    return {QStringLiteral(" # "),
            MainWindow::tr("Layer", "cut layer"),
            MainWindow::tr("Mode", "cut type"),
            MainWindow::tr("Spd/Pwr", "speed/power"),
            MainWindow::tr("Output", "enable layer output?"),
            MainWindow::tr("Show", "show layer?"),
            MainWindow::tr("Air", "air assist?")};
}

QString multiText()
{
    return MainWindow::tr("Multi", "Multiple setting types are selected");
}

QString layerToolTip(const CutSetting *layer)
{
    // The slot number decides the label: slot 30 on a tool layer gives 30 - 29 = 1 and reads T1,
    // while slot 5 on a cut layer reads C05.
    const int number = cutLayerIndex(layer);
    if (layer->isToolLayer())
        return QString::asprintf("T%01d", number - kToolNumberOffset);
    return QString::asprintf("C%02d", number);
}

// The RDC644XG-LY controllers (models 6 and 7) switch their air between high and low.
QString airToolTip(int controllerModel)
{
    if (controllerModel == kRuidaHighAirModelA || controllerModel == kRuidaHighAirModelB)
        return MainWindow::tr("Set high/low air assist for this layer");
    return MainWindow::tr("Enable/Disable air assist for this layer");
}

QIcon swatchIcon(const CutSetting *layer)
{
    // A layer without a palette entry counts as slot -1. That and a slot beyond the loaded icons
    // both give an empty icon instead of an index out of range.
    const int slot = layer->paletteEntry ? layer->paletteEntry->index : -1;
    if (slot < 0 || slot >= appGlobals.layerIcons.size())
        return QIcon();
    return appGlobals.layerIcons.at(slot);
}

// The check box of a cell: the second child of its container, after the layout.
CutCheckBox *cellCheckBox(QTreeWidget *list, QTreeWidgetItem *row, int column)
{
    QWidget *container = list->itemWidget(row, column);
    if (!container)
        return nullptr;
    // This relies on addCutCheckBox creating the layout before the box, which puts the layout at
    // child 0 and the box at child 1. Any other content, such as a combo box in the cell, fails
    // the cast and gives null.
    const QObjectList &children = container->children();
    return children.size() > 1 ? qobject_cast<CutCheckBox *>(children.at(1)) : nullptr;
}

QString formatSpeedPower(float value)
{
    // Grouping would turn 6000 mm/min into "6,000" in a narrow column.
    QLocale locale;
    // Only this local copy of the locale is changed. The decimal sign still follows the user's
    // locale.
    locale.setNumberOptions(locale.numberOptions() | QLocale::OmitGroupSeparator);
    return locale.toString(double(value), 'f', MainWindow::speedPowerDecimals(value));
}

} // namespace

QStringList MainWindow::cutListHeaderLabels()
{
    return layerListHeaderLabels();
}

void MainWindow::initCutListView()
{
    // Both flags are cleared before the list and the quick panel are touched.
    // on_tvCutSettings_itemSelectionChanged ignores every selection while rebuildingCutList is
    // set.
    rebuildingCutList = false;
    redrawingQuickCut = false;
    QTreeWidget *list = ui->tvCutSettings;
    list->setStyleSheet(QLatin1String(kCutListStyle));
    list->setHeaderLabels(layerListHeaderLabels());
    for (int column = 0; column < kCutListColumnCount; ++column)
        list->setColumnWidth(column, kColumnWidths[column]);
    // With at most one row selected, selectedCutSetting can take the first selected row as the
    // answer.
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    quickCutTab = 0;
    RedrawQuickCutSettings();
    sendLaserEvent(LaserEventType::LibraryNotify);
    list->header()->setContextMenuPolicy(Qt::CustomContextMenu);
    initLayerCommands();
}

// Small values keep a decimal because a tenth matters there: 9.5 shows as 9.5, 12.5 as 12.5, 12 as
// 12, and 25.7 is rounded to 26.
int MainWindow::speedPowerDecimals(float x)
{
    if (x < 10.0f)
        return 1;
    // Rounding to tenths comes before the test, so a tiny remainder does not earn a decimal: 12.04
    // becomes 120, which ends in 0 and shows as 12, while 12.5 becomes 125 and keeps its digit.
    if (x < 20.0f && qRound(10.0f * x) % 10 != 0)
        return 1;
    return 0;
}

QString MainWindow::speedPowerText(CutSetting *setting)
{
    // Several passes have no single speed to show, so they read Multi. Image layers are exempt and
    // show the numbers of their main pass.
    if (setting->subLayers.size() >= 2 && !setting->isImage())
        return multiText();
    const SubLayer &pass = setting->constMainSubLayer();
    Protocol *protocol = appGlobals.protocol;
    const QString dashes = QStringLiteral("---");

    // Dashes appear only when the pass asks for the default speed and the driver has one. Without
    // a driver the stored number is shown, multiplied by the factor of the device units: 100 with
    // a factor of 60 reads 6000.
    const QString speed = pass.defaultSpeed && protocol && protocol->SupportsDefaultSpeed()
        ? dashes
        : formatSpeedPower(pass.speed * appGlobals.deviceUnits.speedFactor);

    // The second laser's power is shown only when laser 1 is off, laser 2 is on and the driver has
    // more than one laser. With both on, the first laser's power stands for the pass.
    const bool second = !pass.enableLaser1 && pass.enableLaser2 && protocol && protocol->GetLaserCount() > 1;
    const bool defaultPower = second ? pass.defaultPower2 : pass.defaultPower1;
    const QString power = defaultPower && protocol && protocol->SupportsDefaultPower()
        ? dashes
        : formatSpeedPower(second ? pass.maxPower2 : pass.maxPower);
    return QStringLiteral("%1 / %2").arg(speed, power);
}

void MainWindow::showSpeedPower(QTreeWidget *list, CutSetting *layer, QTreeWidgetItem *row)
{
    Q_UNUSED(list);
    row->setText(kSpeedPowerColumn, speedPowerText(layer));
}

void MainWindow::createCutComboBox(QTreeWidgetItem *row)
{
    auto *box = new CutComboBox(row, kModeColumn);
    // Adding the first item to an empty combo box moves its index from -1 to 0 and signals a
    // change. The flag stays up until the box is filled and placed, so that this does not count as
    // a choice by the user.
    box->blocked = true;
    // The order matters: rebuildCutList and updateCutListItem pass the cut type straight to
    // setCurrentIndex, so each item must sit at the position equal to its type's number.
    for (int32_t type : {CutType::Line, CutType::Fill, CutType::OffsetFill})
        box->addItem(CutSetting::cutTypeDisplayName(type));
    box->setToolTip(tr("Choose whether shapes on this layer are traced along the line, filled in, or both"));
    box->setMinimumWidth(kComboMinimumWidth);
    ui->tvCutSettings->setItemWidget(row, kModeColumn, box);
    box->blocked = false;
}

void MainWindow::addCutCheckBox(QTreeWidget *list, QTreeWidgetItem *row, int column, const QString &text,
                                const QString &toolTip, bool checked, bool hidden)
{
    auto *container = new QWidget;
    // The layout must be made before the check box, since cellCheckBox looks for the box as the
    // container's second child.
    auto *layout = new QHBoxLayout(container);
    layout->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    layout->setContentsMargins(kBoxMarginH, 0, kBoxMarginH, 0);
    auto *box = new CutCheckBox(row, column, container);
    box->blocked = true;
    layout->addWidget(box);
    box->setChecked(checked);
    box->setText(text);
    box->setToolTip(toolTip);
    // The list takes ownership of the container, and the layout and the box go with it when it is
    // deleted.
    list->setItemWidget(row, column, container);
    // A hidden box still exists in its cell, as with Output and Air on tool layers, so the row can
    // later be given to another layer and only has to show it again.
    if (hidden)
        box->hide();
    box->blocked = false;
}

void MainWindow::placeCutCheckBox(QTreeWidget *list, QTreeWidgetItem *row, int column, const QString &text,
                                  const QString &toolTip, bool checked, bool hidden)
{
    CutCheckBox *box = cellCheckBox(list, row, column);
    if (!box) {
        // A cell without a check box may still hold some other widget, which has to go before a
        // new container is placed.
        removeCellWidget(list, row, column);
        addCutCheckBox(list, row, column, text, toolTip, checked, hidden);
        return;
    }
    // The rollback puts back whatever value the flag had before, and setChecked in between is not
    // taken for a click.
    const QScopedValueRollback quiet(box->blocked, true);
    box->setChecked(checked);
    box->setText(text);
    box->setToolTip(toolTip);
    // A reused box may have been disabled for the previous layer of this row. Callers that want it
    // disabled must do so after this call, as rebuildCutList does for the air box of a linked
    // layer.
    box->setEnabled(true);
    box->setHidden(hidden);
}

void MainWindow::removeCellWidget(QTreeWidget *list, QTreeWidgetItem *row, int column)
{
    if (QWidget *widget = list->itemWidget(row, column)) {
        // The cell is emptied in the list first, so itemWidget no longer returns the widget, and
        // the widget is then destroyed at once instead of on a later turn of the event loop.
        list->removeItemWidget(row, column);
        delete widget;
    }
}

void MainWindow::setCutCheckBoxState(QTreeWidget *list, QTreeWidgetItem *row, int column, bool checked)
{
    // A cell without a box is left alone; none is created here. Only the check mark changes, not
    // the text, the tool tip or the visibility.
    CutCheckBox *box = cellCheckBox(list, row, column);
    if (!box)
        return;
    const QScopedValueRollback quiet(box->blocked, true);
    box->setChecked(checked);
}

void MainWindow::removeCutComboBox(QTreeWidget *list, QTreeWidgetItem *row)
{
    removeCellWidget(list, row, kModeColumn);
}

// Rows are matched to layers by position: surplus rows are deleted from the end, existing ones are
// pointed at their new layer and missing ones are appended. Since a row may have shown a different
// kind of layer before, every cell has to be set or cleared in each branch.
void MainWindow::rebuildCutList()
{
    checkLayerUseCounts();
    const QList<CutSetting *> layers = orderListedLayers(appGlobals.cutLayers, appGlobals.toolLayers);

    QTreeWidget *list = ui->tvCutSettings;
    // Taken before the rows are pointed at other layers; afterwards the selected row could already
    // stand for a different one.
    CutSetting *remembered = selectedCutSetting();
    bool reselected = false;
    {
        // While this is set, the selection handler returns at once, so deleting and reselecting
        // rows does not redraw the quick panel each time. One redraw follows after the block.
        const QScopedValueRollback rebuilding(rebuildingCutList, true);
        // Rows and their widgets are kept from one rebuild to the next and pointed at the
        // layers anew: creating the widgets (styled by the list's style sheet) is most of the
        // cost of a rebuild, which runs after every change of the document.
        while (list->topLevelItemCount() > layers.size())
            delete list->takeTopLevelItem(list->topLevelItemCount() - 1);
        list->setIconSize(kSwatchSize);
        const QString airTip = airToolTip(detectedControllerModel());

        for (int index = 0; index < layers.size(); ++index) {
            CutSetting *layer = layers.at(index);
            CutSetting *effective = layer->effectiveSetting();
            // A linked layer takes its cut values from another setting. The row shows those values
            // but locks the mode and air controls, while name, output, show and frame still come
            // from the layer itself.
            const bool linked = effective != layer;
            const int32_t type = effective->constMainSubLayer().type;
            CutSettingTreeItem *row = nullptr;
            if (index < list->topLevelItemCount()) {
                row = static_cast<CutSettingTreeItem *>(list->topLevelItem(index));
                row->setLayer(layer);
            } else {
                row = new CutSettingTreeItem(layer);
                list->addTopLevelItem(row);
            }

            row->setIcon(kSwatchColumn, swatchIcon(layer));
            if (type == CutType::Tool) {
                removeCutComboBox(list, row);
                row->setText(kModeColumn, tr("Tool", "type of cut"));
            } else if (type == CutType::Image) {
                removeCutComboBox(list, row);
                row->setText(kModeColumn, tr("Image", "type of cut"));
            } else if (effective->subLayers.size() == 1 || layer->isImage()) {
                // Clears a Tool, Image or Multi text that the row may have carried for its
                // previous layer and that would otherwise remain behind the combo box.
                row->setText(kModeColumn, QString());
                if (!list->itemWidget(row, kModeColumn))
                    createCutComboBox(row);
                auto *box = static_cast<CutComboBox *>(list->itemWidget(row, kModeColumn));
                const QScopedValueRollback quiet(box->blocked, true);
                box->setCurrentIndex(type);
                box->setEnabled(!linked);
            } else {
                removeCutComboBox(list, row);
                row->setText(kModeColumn, multiText());
            }

            row->setText(kNameColumn, layer->name);
            row->setToolTip(kNameColumn, layerToolTip(layer));

            const bool tool = effective->isToolLayer();
            if (tool) {
                row->setText(kSpeedPowerColumn, QString());
                placeCutCheckBox(list, row, kSpeedPowerColumn, tr("Frame"),
                                 tr("Enable/Disable including this layer when computing the\norigin location "
                                    "for framing operations"),
                                 layer->frame, false);
            } else {
                // The previous layer of this row may have been a tool layer with a Frame box here,
                // which would cover the speed and power text.
                removeCellWidget(list, row, kSpeedPowerColumn);
                showSpeedPower(list, effective, row);
            }
            placeCutCheckBox(list, row, kOutputColumn, QString(), tr("Enable/Disable sending this layer to the laser"),
                             layer->doOutput, tool);
            placeCutCheckBox(list, row, kShowColumn, QString(),
                             tr("Enable/Disable showing this layer in the edit window"), !layer->hide, false);
            placeCutCheckBox(list, row, kAirColumn, QString(), airTip, effective->constMainSubLayer().runBlower, tool);
            // This has to come after placeCutCheckBox, which enables every box it reuses.
            if (CutCheckBox *air = cellCheckBox(list, row, kAirColumn)) {
                const QScopedValueRollback quiet(air->blocked, true);
                air->setEnabled(!linked);
            }

            // Set on every row and not only on the match, because a reused row may still be
            // selected from the layer it showed before.
            row->setSelected(layer == remembered);
            if (layer == remembered)
                reselected = true;
        }
    }
    for (int column = kNameColumn; column <= kShowColumn; ++column)
        list->resizeColumnToContents(column);
    quickCutTab = 0;
    RedrawQuickCutSettings();
    // The handler was silent during the rebuild, so a remembered layer that is no longer listed
    // has to be announced here. The same happens when nothing was selected.
    if (!reselected)
        sendLaserEvent(LaserEventType::LibraryNotify);
}

// Refreshes one row in place instead of rebuilding the list. It takes the layer's priority as its
// row number, so it works only while the list still has the order of the last rebuild; a row that
// belongs to another layer is logged and left unchanged.
void MainWindow::updateCutListItem(CutSetting *layer)
{
    if (!layer)
        return;
    QTreeWidget *list = ui->tvCutSettings;
    const int r = layer->priority;
    if (r < 0) {
        qDebug("Found negative indexed cut item!");
        return;
    }
    if (r >= list->topLevelItemCount())
        return;
    QTreeWidgetItem *row = list->topLevelItem(r);
    if (CutSettingTreeItem::layerOf(row) != layer) {
        qDebug("Found incorrectly indexed cut item!");
        return;
    }

    // The link is refreshed before the effective setting is fetched, and its answer decides
    // whether the mode and air controls can be edited.
    const bool linked = layer->refreshLibraryLink();
    CutSetting *effective = layer->effectiveSetting();
    const int32_t type = layer->constMainSubLayer().type;
    if (type == CutType::Image) {
        removeCutComboBox(list, row);
        row->setText(kModeColumn, tr("Image", "type of cut"));
    } else if (type == CutType::Tool) {
        removeCutComboBox(list, row);
        row->setText(kModeColumn, tr("Tool", "type of cut"));
    } else if (layer->subLayers.size() == 1) {
        row->setText(kModeColumn, QString());
        if (!list->itemWidget(row, kModeColumn))
            createCutComboBox(row);
        auto *box = static_cast<CutComboBox *>(list->itemWidget(row, kModeColumn));
        {
            const QScopedValueRollback quiet(box->blocked, true);
            box->setCurrentIndex(type);
        }
        box->setEnabled(!linked);
    } else {
        removeCutComboBox(list, row);
        row->setText(kModeColumn, multiText());
    }
    if (type != CutType::Image && type != CutType::Tool)
        updatePaletteToolTip(cutLayerIndex(layer));

    row->setText(kNameColumn, layer->name);
    row->setToolTip(kNameColumn, layerToolTip(layer));
    // Tool layers have the Frame box in this column and no text, the same split as in
    // rebuildCutList.
    if (layer->isToolLayer())
        setCutCheckBoxState(list, row, kSpeedPowerColumn, layer->frame);
    else
        showSpeedPower(list, layer, row);
    setCutCheckBoxState(list, row, kOutputColumn, layer->doOutput);
    setCutCheckBoxState(list, row, kShowColumn, !layer->hide);
    setCutCheckBoxState(list, row, kAirColumn, effective->constMainSubLayer().runBlower);
    if (CutCheckBox *air = cellCheckBox(list, row, kAirColumn))
        air->setEnabled(!linked);

    list->resizeColumnToContents(kModeColumn);
    list->resizeColumnToContents(kSpeedPowerColumn);
    RedrawQuickCutSettings();
    sendLaserEvent(LaserEventType::LibraryNotify);
}

CutSetting *MainWindow::selectedCutSetting() const
{
    const QList<QTreeWidgetItem *> rows = ui->tvCutSettings->selectedItems();
    // Null when no row is selected, so callers have to allow for that.
    return rows.isEmpty() ? nullptr : CutSettingTreeItem::layerOf(rows.first());
}

void MainWindow::selectFirstLayer()
{
    if (QTreeWidgetItem *first = ui->tvCutSettings->topLevelItem(0))
        first->setSelected(true);
}

// Moves the list's selection to the layer of the selected shapes, but only if they all agree.
// Shapes on C01, C01 and on no layer select C01; shapes on C01 and C02 leave the list as it was.
void MainWindow::selectLayerOfSelection()
{
    if (selection.isEmpty())
        return;
    CutSetting *common = nullptr;
    for (Shape *shape : std::as_const(selection.shapes)) {
        CutSetting *layer = shape->cutSetting;
        // A group counts with the one layer its members share, which commonCutSetting writes into
        // layer. If they share none, the whole selection has no common layer and the search ends.
        if (shape->kind() == ShapeKind::Group && !static_cast<GroupShape *>(shape)->commonCutSetting(&layer))
            return;
        if (!layer)
            continue;
        if (common && common != layer)
            return;
        common = layer;
    }
    if (!common)
        return;
    QTreeWidget *list = ui->tvCutSettings;
    // The other rows are deselected before the match is selected, so two rows are never selected
    // together. If the common layer has no row, the list ends up with no selection.
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        QTreeWidgetItem *row = list->topLevelItem(i);
        if (CutSettingTreeItem::layerOf(row) != common)
            row->setSelected(false);
    }
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        QTreeWidgetItem *row = list->topLevelItem(i);
        if (CutSettingTreeItem::layerOf(row) == common)
            row->setSelected(true);
    }
}

void MainWindow::on_tvCutSettings_itemSelectionChanged()
{
    if (rebuildingCutList)
        return;
    quickCutTab = 0;
    RedrawQuickCutSettings();
    sendLaserEvent(LaserEventType::LibraryNotify);
}

Qt::KeyboardModifiers MainWindow::cutListClickModifiers() const
{
    // Asks the window system for the keys held at this moment, not for the state recorded with the
    // last event Qt delivered.
    return QApplication::queryKeyboardModifiers();
}

void MainWindow::on_tvCutSettings_itemClicked(QTreeWidgetItem *item, int column)
{
    Q_UNUSED(item);
    Q_UNUSED(column);
    // Shift and a click in any column asks for the shapes on the clicked row's layer to be
    // selected.
    if (cutListClickModifiers() & Qt::ShiftModifier)
        sendLaserEvent(LaserEventType::SelectLayerShapes);
}

// Counts the uses afresh and compares them with the running useCount of each layer. A difference
// is only logged here; recountLayerUse is the call for a new count.
void MainWindow::checkLayerUseCounts()
{
    if (!appGlobals.document)
        return;
    countLayerUse(appGlobals.document);
    for (const QList<CutSetting *> *layers : {&appGlobals.cutLayers, &appGlobals.toolLayers}) {
        for (const CutSetting *layer : *layers) {
            if (layer->countedUse != layer->useCount)
                qDebug() << "RefCount mismatch - Calc'd:" << layer->countedUse << "vs actual:" << layer->useCount;
        }
    }
}

// Sets the running counts to zero without looking at the document, then rebuilds the list.
void MainWindow::resetLayerUseCounts()
{
    for (CutSetting *layer : std::as_const(appGlobals.cutLayers))
        layer->useCount = 0;
    for (CutSetting *layer : std::as_const(appGlobals.toolLayers))
        layer->useCount = 0;
    rebuildCutList();
}

void MainWindow::applyDeviceToCutList()
{
    // The column is hidden, not removed, so its boxes are still kept up to date. isGantryDevice
    // must already describe the new device, which is why activateDevice sets it just before this
    // call.
    ui->tvCutSettings->setColumnHidden(kAirColumn, !isGantryDevice);
    // Without a driver the interval entry takes the gantry range.
    const bool galvo = appGlobals.protocol && appGlobals.protocol->IsGalvo();
    const IntervalRange &range = galvo ? kGalvoInterval : kGantryInterval;
    ui->sbInterval->setRange(range.min, range.max, range.step, range.decimals, QNumEntry::Metric);
}

// The leading :: in the body picks the free function of the same name; otherwise the name would
// mean this method, which takes no argument.
void MainWindow::recountLayerUse()
{
    ::recountLayerUse(appGlobals.document);
    rebuildCutList();
}

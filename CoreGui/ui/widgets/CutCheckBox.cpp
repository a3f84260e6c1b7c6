/*
 * Turns a change of the box's state into an undo step for one flag of the row's layer, chosen by
 * the column.
 */
#include "ui/widgets/CutCheckBox.h"

#include "core/AppGlobals.h"
#include "document/CutSettingField.h"
#include "document/undo/UndoChangeCutSetting.h"
#include "ui/widgets/CutSettingTreeItem.h"

namespace {

// The list's columns whose boxes change a flag.
constexpr int kFrameColumn = 3;
constexpr int kOutputColumn = 4;
constexpr int kShowColumn = 5;
constexpr int kAirColumn = 6;

} // namespace

CutCheckBox::CutCheckBox(QTreeWidgetItem *item, int column, QWidget *parent)
    : QCheckBox(parent), item(item), column(column)
{
    connect(this, &QCheckBox::stateChanged, this, &CutCheckBox::checkChanged);
}

void CutCheckBox::checkChanged(int state)
{
    // stateChanged also fires for changes made by code, so blocked must be set while the list
    // alters the box, or a refresh would push a step of its own.
    if (blocked)
        return;
    CutSetting *layer = CutSettingTreeItem::layerOf(item);
    if (!layer)
        return;
    const bool on = state != Qt::Unchecked;
    CutSettingField::Id field;
    bool value = on;
    switch (column) {
    case kFrameColumn: field = CutSettingField::Frame; break;
    case kOutputColumn: field = CutSettingField::DoOutput; break;
    // The box says shown but the layer stores hidden: checking it writes Hide as false.
    case kShowColumn: field = CutSettingField::Hide; value = !on; break;
    case kAirColumn: field = CutSettingField::RunBlower; break;
    default: return;
    }
    // The step applies itself; its notification refreshes this row, which may rebuild the box.
    appGlobals.undoStack.push(new UndoChangeCutSetting(layer, field, value, 0));
}

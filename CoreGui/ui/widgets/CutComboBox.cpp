/*
 * Writes a newly chosen entry into the row's text and, in the mode column, pushes an undo step for
 * the layer's type.
 */
#include "ui/widgets/CutComboBox.h"

#include "core/AppGlobals.h"
#include "document/CutSettingField.h"
#include "document/undo/UndoChangeCutSetting.h"
#include "ui/widgets/CutSettingTreeItem.h"

#include <QWheelEvent>

namespace {

constexpr int kModeColumn = 2;

} // namespace

CutComboBox::CutComboBox(QTreeWidgetItem *item, int column, QWidget *parent)
    : QComboBox(parent), item(item), column(column)
{
    connect(this, &QComboBox::currentIndexChanged, this, &CutComboBox::changeItem);
}

void CutComboBox::changeItem(int index)
{
    // The index is -1 when nothing is selected, as after the box is emptied.
    if (blocked || index < 0)
        return;
    if (item)
        item->setText(column, currentText());
    CutSetting *layer = CutSettingTreeItem::layerOf(item);
    // The entry's position itself becomes the type value, so reordering the entries would change
    // what each one sets.
    if (layer && column == kModeColumn)
        appGlobals.undoStack.push(new UndoChangeCutSetting(layer, CutSettingField::Type, int32_t(index), 0));
}

void CutComboBox::wheelEvent(QWheelEvent *event)
{
    // The plain widget ignores the event, which then goes up to the list's viewport.
    QWidget::wheelEvent(event);
}

/*
 * Keeps a row's layer both as a member and as a number in the item's data, so layerOf works on a
 * plain QTreeWidgetItem pointer.
 */
#include "ui/widgets/CutSettingTreeItem.h"

#include <QVariant>

CutSettingTreeItem::CutSettingTreeItem(CutSetting *layer)
{
    setLayer(layer);
}

void CutSettingTreeItem::setLayer(CutSetting *layer)
{
    setting = layer;
    setData(0, kLayerRole, QVariant::fromValue(static_cast<qint64>(reinterpret_cast<intptr_t>(layer))));
}

CutSetting *CutSettingTreeItem::layerOf(const QTreeWidgetItem *item)
{
    if (!item)
        return nullptr;
    // Without stored data toLongLong gives 0, hence a null layer.
    return reinterpret_cast<CutSetting *>(static_cast<intptr_t>(item->data(0, kLayerRole).toLongLong()));
}

#pragma once
// One row of the cut-layer list. It points to its layer without owning it (the layers outlive
// every row); the same pointer is kept as the row's item data, where the row widgets read it.

#include <QTreeWidgetItem>

#include <cstdint>

class CutSetting;

class CutSettingTreeItem : public QTreeWidgetItem
{
public:
    static constexpr int kLayerRole = Qt::UserRole;

    explicit CutSettingTreeItem(CutSetting *layer);

    // Points the row at another layer; its widgets follow, since they read the layer here.
    void setLayer(CutSetting *layer);

    // The layer stored in column 0 of `item`; null for an item without one.
    static CutSetting *layerOf(const QTreeWidgetItem *item);

    CutSetting *setting; // not owned
};

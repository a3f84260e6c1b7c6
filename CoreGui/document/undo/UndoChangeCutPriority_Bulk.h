#pragma once
// Gives each of several layers its own new place in the cut order (sorting the layer list);
// no other layer is touched. The layers are not owned.

#include "document/undo/UndoNode.h"

#include <QList>

#include <cstdint>

class CutSetting;

class UndoChangeCutPriority_Bulk final : public UndoNode
{
public:
    // `newPriorities` holds one entry per layer, in the order of `layers`.
    UndoChangeCutPriority_Bulk(const QList<CutSetting *> &layers, const QList<int32_t> &newPriorities);

    QString name() const override;
    void undo() override;
    void redo() override;

private:
    void apply(const QList<int32_t> &priorities);

    QList<CutSetting *> layers; // not owned
    QList<int32_t> oldPriorities;
    QList<int32_t> newPriorities;
};

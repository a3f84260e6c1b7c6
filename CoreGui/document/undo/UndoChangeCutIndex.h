#pragma once
// Makes a layer index current and moves shapes onto the layer of that index: bitmaps onto the
// image layer, every other leaf onto the cut layer, group members one by one. Undo puts each
// moved leaf back on the layer of the index it had. Shapes and layers are not owned.

#include "document/undo/UndoNode.h"

#include <QList>

#include <cstdint>
#include <limits>

class Shape;

class UndoChangeCutIndex final : public UndoNode
{
public:
    // With keepBitmaps, bitmaps stay on their layer (the target is a tool layer).
    UndoChangeCutIndex(int32_t oldIndex, int32_t newIndex, const QList<Shape *> &shapes,
                       bool keepBitmaps);

    QString name() const override;
    void undo() override;
    void redo() override;

    // Saved for a leaf that had no layer, so undo leaves it without one. No layer carries it:
    // the palette runs from 0 and the virtual-array layer has -1.
    static constexpr int32_t kNoLayer = std::numeric_limits<int32_t>::min();

private:
    void applyCutIndex(bool redo);
    // counter numbers the leaves in visiting order; it indexes savedIndices.
    void moveShapeToLayer(Shape *shape, bool redo, int32_t &counter);

    int32_t oldIndex;
    int32_t newIndex;
    QList<Shape *> shapes; // not owned
    bool keepBitmaps;
    bool toolLayerChanged = false;
    QList<int32_t> savedIndices;
};

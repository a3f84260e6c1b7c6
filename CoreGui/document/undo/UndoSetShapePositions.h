#pragma once
// Moves each shape by an offset of its own (aligning, distributing, placing). Unlike a drag it
// never merges and moves locked shapes too. The shapes are not owned.

#include "core/geometry/Point2.h"
#include "document/undo/UndoNode.h"

#include <QList>

class Shape;

class UndoSetShapePositions final : public UndoNode
{
public:
    // One offset per shape, in the same order.
    UndoSetShapePositions(const QList<Shape *> &shapes, const QList<Point2> &offsets);

    QString name() const override;
    void undo() override;
    void redo() override;

    QList<Shape *> shapes; // not owned
    QList<Point2> offsets;
};

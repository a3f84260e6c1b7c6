#pragma once
// Shears shapes about a centre: (x, y) becomes (x + shear.x·y, shear.y·x + y) relative to it.
// Undo restores the saved transforms and manual tabs. The shapes are not owned.

#include "core/geometry/Matrix2x3.h"
#include "core/geometry/Point2.h"
#include "document/undo/UndoNode.h"

#include <QList>

class Shape;

class UndoShearShapes final : public UndoNode
{
public:
    UndoShearShapes(const QList<Shape *> &shapes, Point2 shear, Point2 centre);

    QString name() const override;
    void undo() override;
    void redo() override;

    Point2 shear;
    Point2 centre;
    QList<Shape *> shapes; // not owned
    // Per processed shape, while applied.
    QList<Matrix2x3> savedTransforms;
    QList<QList<Point2>> savedTabs;
};

#pragma once
// Rotates shapes about a centre. Undo restores the transforms each apply saved rather than
// rotating back, so a step taken back leaves no rounding behind. The shapes are not owned.

#include "core/geometry/Matrix2x3.h"
#include "core/geometry/Point2.h"
#include "document/undo/UndoNode.h"

#include <QList>

class Shape;

class UndoRotateShapes final : public UndoNode
{
public:
    // angle in radians; centre in document coordinates.
    UndoRotateShapes(const QList<Shape *> &shapes, float angle, Point2 centre);

    QString name() const override;
    void undo() override;
    void redo() override;

    Point2 centre;
    float angle = 0.0f;
    QList<Shape *> shapes; // not owned
    QList<Matrix2x3> savedTransforms; // per processed shape, while applied
};

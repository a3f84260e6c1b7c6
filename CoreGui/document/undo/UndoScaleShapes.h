#pragma once
// Scales shapes about a centre; also the main window's flips, as scales by (-1, 1) and
// (1, -1). Where the scale keeps a shape's proportions in its own frame (uniform, or the
// shape lies square to the axes) the size goes into the shape's own geometry, so a rectangle
// stays a rectangle with its corner radius; otherwise the transform is scaled. A mirror of all
// the sources of an array mirrors the array's layout too. The shapes are not owned.

#include "core/geometry/Matrix2x3.h"
#include "core/geometry/Point2.h"
#include "document/undo/UndoNode.h"

#include <QList>
#include <QMap>
#include <QSet>

class ArrayShape;
class Shape;

class UndoScaleShapes final : public UndoNode
{
public:
    UndoScaleShapes(const QList<Shape *> &shapes, Point2 factors, Point2 centre);
    // About the centre of the shape's document bounds.
    UndoScaleShapes(Shape *shape, Point2 factors);

    QString name() const override;
    void undo() override;
    void redo() override;

    // Factors this close count as one uniform scale.
    static constexpr float kUniformTol = 1e-6f;
    // A skew and a rotation (degrees, modulo 90) below these leave a shape square to the axes.
    static constexpr float kAxisAlignedTol = 1e-5f;
    // A rotation (radians) below the first or above the second lies along the x axis; any
    // other is taken as a quarter turn, with the extents swapped.
    static constexpr float kNearZeroTurn = 0.1f;
    static constexpr float kNearHalfTurn = 3.14f;

    Point2 factors;
    Point2 centre;
    QList<Shape *> shapes; // not owned
    // Per processed shape, while applied.
    QList<Matrix2x3> savedTransforms;
    // Half sizes before a resize; for a text (factor used, old height); (0, 0) when the
    // shape was not resized.
    QList<Point2> savedExtents;
    QList<QList<Point2>> savedTabs; // read after the apply
    QList<bool> resized;
    // Exact: only a true flip mirrors an array's layout.
    bool mirrorX = false;
    bool mirrorY = false;
    bool mirror = false;
    // Per array, the processed shapes of a mirror that feed it; rebuilt by every apply.
    QMap<ArrayShape *, QSet<Shape *>> arraySources;

private:
    bool isUniform() const;
    bool skips(const Shape *s, bool uniform) const;
    // Resizes the shape's own geometry when the scale allows; the entry for savedExtents.
    bool resizeGeometry(Shape *s, bool uniform, Point2 *extents) const;
    void mirrorArrays();
    void notify();
};

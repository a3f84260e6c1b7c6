#pragma once
// What the docking command slides against and with: the obstacles of a selection, the
// selected shapes that ride inside others, the bounds tests that drop obstacles and shapes
// out of reach, and the facing edges of a shape. Free functions on the GUI thread; the edge
// lists and obstacle copies they hand out belong to the caller.

#include "core/geometry/Point2.h"

#include <QHash>
#include <QList>

#include <cstdint>

class DockEdge;
class Shape;

namespace Dock {
// Direction codes in document coordinates; a moving edge's side equals its direction.
enum : int32_t {
    TowardPlusX = 0,
    TowardMinusX = 1,
    TowardPlusY = 2,
    TowardMinusY = 3,
};
// The four commands, as the main window names them.
enum class Command { Left, Right, Up, Down };

// The direction a command moves in: on a view mirrored in x, left on screen is +x in the
// document, and the same for y.
int32_t direction(Command command, bool mirrorX, bool mirrorY);
// The side of the edges the moving shapes meet: they face the other way.
int32_t obstacleSide(int32_t direction);
// The offset of a move by distance in the direction.
Point2 offset(int32_t direction, float distance);
} // namespace Dock

// Every shape of the document that can block the selection: what the selection does not
// hold, an array's placements among them as copies (appended to *copies, which the caller
// deletes). Groups give their members.
QList<Shape *> collectDockObstacles(const QList<Shape *> &selection, QList<Shape *> *copies);
// For each selected shape that is not a group: the other selected non-groups whose outline
// lies inside its own.
QHash<Shape *, QList<Shape *>> findEnclosedShapes(const QList<Shape *> &selection);
// Whether the obstacle can stop at least one of the shapes: ahead of it and across its path
// (strictly), and not outside the work area when the shape lies inside it.
bool isObstacleRelevant(Shape *obstacle, const QList<Shape *> &shapes, int32_t direction);
// Whether the shape reaches into the work area and lies wholly on its near side of the wall.
bool isInDockRange(Shape *shape, int32_t direction);
// The straight edges of the shape's flattened outline that face `side`. An array source
// stands for its whole array.
QList<DockEdge *> shapeDockEdges(Shape *shape, int32_t side);
// Inserts the shape's edges for `side` into the tree under root; returns the new root.
DockEdge *insertShapeEdges(DockEdge *root, Shape *shape, int32_t side);

/*
 * Prepares the input of a docking move: the travel direction, the shapes that may block it and the
 * edges those shapes present. collectDockObstacles lists the candidates, expanding arrays into
 * copies; isObstacleRelevant and isInDockRange judge shapes by their bounds alone. shapeDockEdges
 * then flattens a shape and keeps the edges facing one side, which insertShapeEdges adds to a
 * DockEdge tree. The work area and the document come from appGlobals, and the flattening tolerance
 * from DocumentPrefs.
 */
#include "document/shapeops/DockGeometry.h"

#include "core/AppGlobals.h"
#include "core/geometry/Rect2.h"
#include "document/DocumentPrefs.h"
#include "document/LaserDocument.h"
#include "document/shapeops/DockEdge.h"
#include "document/shapes/ArrayShape.h"
#include "document/shapes/GroupShape.h"
#include "document/shapes/PathShape.h"
#include "document/shapes/ShapeIterator.h"

#include <QSet>

#include <memory>

namespace {

// Far enough to stand for "unbounded" on the open sides of the dock-range rectangles.
constexpr float kFar = 1e6f;

Rect2 workArea()
{
    const Point2 size = appGlobals.workspace.machineSize;
    return Rect2(0.0f, 0.0f, size.x, size.y);
}

// Adds a shape after what it stands on: the array it feeds, and a group's leaves.
void excludeWithLinks(Shape *shape, QSet<Shape *> &excluded)
{
    if (!shape || excluded.contains(shape))
        return;
    if (shape->arrayOwner)
        excludeWithLinks(shape->arrayOwner, excluded);
    if (shape->kind() == ShapeKind::Group)
        for (Shape *leaf : static_cast<GroupShape *>(shape)->leafShapes())
            excludeWithLinks(leaf, excluded);
    excluded.insert(shape);
}

// An array placement: a group copy stands by its leaves, an array copy by its own copies.
void addCopyObstacle(Shape *copy, QList<Shape *> &obstacles, QList<Shape *> *copies, bool owned)
{
    // A group copy is recorded here once, while its leaves go into obstacles. The leaves belong to
    // that group, so whoever frees copies must be done with obstacles first.
    if (owned)
        copies->append(copy);
    if (copy->kind() == ShapeKind::Group) {
        for (Shape *leaf : static_cast<GroupShape *>(copy)->leafShapes())
            obstacles.append(leaf);
    } else if (copy->kind() == ShapeKind::Array) {
        for (Shape *inner : static_cast<ArrayShape *>(copy)->takeInstances())
            addCopyObstacle(inner, obstacles, copies, true);
    } else {
        obstacles.append(copy);
    }
}

bool facesSide(PathShape &flat, int primitive, int32_t side)
{
    // The inside lies behind an edge that faces a side: -x of an edge facing +x, and so on.
    switch (side) {
    case DockEdge::FacesPlusX:
        return flat.insideAtMinusX(primitive);
    case DockEdge::FacesMinusX:
        return flat.insideAtPlusX(primitive);
    case DockEdge::FacesPlusY:
        return flat.insideAtMinusY(primitive);
    case DockEdge::FacesMinusY:
        return flat.insideAtPlusY(primitive);
    default:
        return false;
    }
}

} // namespace

int32_t Dock::direction(Command command, bool mirrorX, bool mirrorY)
{
    switch (command) {
    case Command::Left:
        return mirrorX ? TowardPlusX : TowardMinusX;
    case Command::Right:
        return mirrorX ? TowardMinusX : TowardPlusX;
    case Command::Up:
        return mirrorY ? TowardMinusY : TowardPlusY;
    case Command::Down:
        return mirrorY ? TowardPlusY : TowardMinusY;
    }
    return TowardMinusX;
}

int32_t Dock::obstacleSide(int32_t direction)
{
    // A shape moving one way meets edges that face the other way. Flipping the lowest bit swaps
    // sides 0 and 1, and 2 and 3, so it relies on directions being numbered like the DockEdge
    // sides.
    return direction ^ 1;
}

Point2 Dock::offset(int32_t direction, float distance)
{
    switch (direction) {
    case TowardPlusX:
        return {distance, 0.0f};
    case TowardMinusX:
        return {-distance, 0.0f};
    case TowardPlusY:
        return {0.0f, distance};
    default:
        return {0.0f, -distance};
    }
}

QList<Shape *> collectDockObstacles(const QList<Shape *> &selection, QList<Shape *> *copies)
{
    QSet<Shape *> excluded;
    for (Shape *s : selection) {
        if (!s)
            continue;
        // shapeDockEdges lets a source stand for its whole array, so that array must not also be
        // an obstacle, or the selection would be blocked by its own placements.
        if (s->arrayOwner)
            excludeWithLinks(s->arrayOwner, excluded);
        if (s->kind() == ShapeKind::Group)
            for (Shape *leaf : static_cast<GroupShape *>(s)->leafShapes())
                excludeWithLinks(leaf, excluded);
        excluded.insert(s);
    }

    QList<Shape *> obstacles;
    if (!appGlobals.document)
        return obstacles;
    ShapeIterator it(appGlobals.document->firstShape());
    for (Shape *s = it.current(); s; s = it.next(true) ? it.current() : nullptr) {
        // An excluded array is passed over before takeInstances, so no copies of it are made.
        if (excluded.contains(s) || s->kind() == ShapeKind::Group)
            continue;
        if (s->kind() == ShapeKind::Array) {
            for (Shape *copy : static_cast<ArrayShape *>(s)->takeInstances())
                addCopyObstacle(copy, obstacles, copies, true);
            continue;
        }
        obstacles.append(s);
    }
    return obstacles;
}

QHash<Shape *, QList<Shape *>> findEnclosedShapes(const QList<Shape *> &selection)
{
    const float tolerance = DocumentPrefs::outputTolerance();
    // Each outline flattened once, in document coordinates.
    QList<Shape *> shapes;
    std::vector<std::unique_ptr<PathShape>> outlines;
    for (Shape *s : selection) {
        if (!s || s->kind() == ShapeKind::Group || !s->outlinePath())
            continue;
        std::unique_ptr<PathShape> flat(s->flattenedOutline(tolerance));
        if (!flat)
            continue;
        // Both lists grow together, so shapes[i] and outlines[i] stay a pair. Groups and shapes
        // without an outline get no entry in the result.
        shapes.append(s);
        outlines.push_back(std::move(flat));
    }
    QHash<Shape *, QList<Shape *>> enclosed;
    for (qsizetype i = 0; i < shapes.size(); ++i) {
        QList<Shape *> inside;
        for (qsizetype j = 0; j < shapes.size(); ++j)
            if (i != j && outlines[size_t(i)]->encloses(*outlines[size_t(j)]))
                inside.append(shapes[j]);
        // Entered even when nothing is inside. Of three nested squares, the outer one lists the
        // other two, the middle one lists the inner, and the inner has an empty list.
        enclosed.insert(shapes[i], inside);
    }
    return enclosed;
}

bool isObstacleRelevant(Shape *obstacle, const QList<Shape *> &shapes, int32_t direction)
{
    const Rect2 area = workArea();
    const Rect2 o = obstacle->bounds();
    for (Shape *s : shapes) {
        const Rect2 b = s->bounds();
        // For a shape wholly inside the work area, an obstacle that is not wholly inside it does
        // not count.
        if (area.contains(b) && !area.contains(o))
            continue;
        bool ahead = false;
        bool across = false;
        switch (direction) {
        case Dock::TowardPlusX:
        case Dock::TowardMinusX:
            // Compares the shape's trailing side with the obstacle's far side, so overlapping
            // shapes count as ahead. Moving to +x, a shape at 0..10 has an obstacle at 5..8 ahead
            // (0 < 8) but not one at -20..-5.
            ahead = direction == Dock::TowardPlusX ? b.x < o.x + o.width : o.x < b.x + b.width;
            across = o.y < b.y + b.height && b.y < o.y + o.height;
            break;
        case Dock::TowardPlusY:
        case Dock::TowardMinusY:
            ahead = direction == Dock::TowardPlusY ? b.y < o.y + o.height : o.y < b.y + b.height;
            across = o.x < b.x + b.width && b.x < o.x + o.width;
            break;
        default:
            break;
        }
        if (ahead && across)
            return true;
    }
    return false;
}

// The shape must touch the strip it travels along (reach) and must not stick out past the border
// it heads for (within); it may start beyond the opposite border. With w = 400 and a move to +x, a
// shape at x = -50..20 level with the work area qualifies, while one at 390..410 does not.
bool isInDockRange(Shape *shape, int32_t direction)
{
    const Point2 size = appGlobals.workspace.machineSize;
    const float w = size.x;
    const float h = size.y;
    Rect2 reach;
    Rect2 within;
    switch (direction) {
    case Dock::TowardPlusX:
        reach = Rect2::fromCoords(-kFar, 0, w, h);
        within = Rect2::fromCoords(-kFar, -kFar, w, kFar);
        break;
    case Dock::TowardMinusX:
        reach = Rect2::fromCoords(0, 0, kFar, h);
        within = Rect2::fromCoords(0, -kFar, kFar, kFar);
        break;
    case Dock::TowardPlusY:
        reach = Rect2::fromCoords(0, -kFar, w, h);
        within = Rect2::fromCoords(-kFar, -kFar, kFar, h);
        break;
    case Dock::TowardMinusY:
        reach = Rect2::fromCoords(0, 0, w, kFar);
        within = Rect2::fromCoords(-kFar, 0, kFar, kFar);
        break;
    default:
        return false;
    }
    const Rect2 b = shape->bounds();
    return reach.intersects(b) && within.contains(b);
}

QList<DockEdge *> shapeDockEdges(Shape *shape, int32_t side)
{
    QList<DockEdge *> edges;
    if (!shape)
        return edges;
    if (ArrayShape *array = shape->arrayOwner) {
        // A source stands for its whole array: every source where it is, then every placement.
        for (Shape *source : array->sourceShapes()) {
            std::unique_ptr<Shape> alone(source->clone(nullptr));
            // With an owner still set, the recursive call would enter this branch again and never
            // end; the placements below are detached for the same reason.
            alone->arrayOwner = nullptr;
            edges += shapeDockEdges(alone.get(), side);
        }
        const QList<Shape *> placements = array->takeInstances();
        for (Shape *copy : placements) {
            copy->arrayOwner = nullptr;
            edges += shapeDockEdges(copy, side);
        }
        // The edges hold only coordinates, so they outlive the copies they were read from.
        qDeleteAll(placements);
        return edges;
    }
    if (shape->kind() == ShapeKind::Group) {
        for (Shape *leaf : static_cast<GroupShape *>(shape)->leafShapes())
            edges += shapeDockEdges(leaf, side);
        return edges;
    }
    std::unique_ptr<PathShape> flat(shape->flattenedOutline(DocumentPrefs::outputTolerance()));
    // The indices are checked before p0 and p1 are used to look up vertices.
    if (!flat || !flat->hasValidIndices())
        return edges;
    for (int i = 0; i < flat->prims.size(); ++i) {
        if (!facesSide(*flat, i, side))
            continue;
        const PathPrimitive p = flat->prims.at(i);
        // Flattening has left straight pieces, so two ends describe each one. The caller owns the
        // new edges until they join a tree.
        edges.append(new DockEdge(flat->vertexPos(p.p0), flat->vertexPos(p.p1), side));
    }
    return edges;
}

// A null root starts a new tree with the first edge. Any insert may rotate another node to the
// top, so the caller must keep the returned pointer and drop the old one. The edges then belong to
// the tree, and side must match that of the edges already in it.
DockEdge *insertShapeEdges(DockEdge *root, Shape *shape, int32_t side)
{
    for (DockEdge *e : shapeDockEdges(shape, side))
        root = root ? root->insert(e) : e;
    return root;
}

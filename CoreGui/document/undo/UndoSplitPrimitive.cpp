/*
 * Cuts a line or cubic in two by inserting a vertex and a second primitive, then renumbering what
 * follows. The constructor copies the primitive and its end vertices and applies the cut; redo
 * computes from these copies and undo writes them back. Other kinds are left as they are, though
 * both directions still mark the path changed and send the event.
 */
#include "document/undo/UndoSplitPrimitive.h"

#include "core/LaserEvent.h"
#include "core/geometry/CubicBezier.h"
#include "document/shapes/PathShape.h"
#include "document/undo/PathIndexShift.h"

UndoSplitPrimitive::UndoSplitPrimitive(PathShape *path, int32_t primIndex, float t)
    : path(path), primIndex(primIndex), t(t)
{
    Q_ASSERT(path);
    Q_ASSERT(primIndex >= 0 && primIndex < path->primCount());
    savedPrim = path->prims.at(primIndex);
    savedStart = path->verts.at(savedPrim.p0);
    savedEnd = path->verts.at(savedPrim.p1);
    redo();
}

UndoSplitPrimitive::~UndoSplitPrimitive() = default;

QString UndoSplitPrimitive::name() const
{
    return QStringLiteral("Insert shape vertex");
}

void UndoSplitPrimitive::redo()
{
    // The new vertex takes the end's index and pushes the end up by one: a segment 4-5 becomes 4-5
    // and 5-6.
    newVertexIndex = savedPrim.p1;
    if (splits()) {
        PathVertex inserted;
        if (savedPrim.isCubic()) {
            const CubicBezier curve{savedStart.pos(), savedStart.c0(), savedEnd.c1(), savedEnd.pos()};
            // start, A1, A2, M, B1, B2, end
            Point2 parts[7];
            curve.splitAt(t, parts);
            // The outer handles are written before the insertion, while the saved indices still
            // name the two ends.
            path->verts[savedPrim.p0].setC0(parts[1]);
            path->verts[savedPrim.p1].setC1(parts[5]);
            inserted = PathVertex::at(parts[3]);
            inserted.setC0(parts[4]);
            inserted.setC1(parts[2]);
            inserted.sm = 1; // the halves meet tangent to each other
        } else {
            inserted = savedStart;
            inserted.setPos(Point2::lerp(savedStart.pos(), savedEnd.pos(), t));
        }
        path->verts.items.insert(newVertexIndex, inserted);
        // Runs before the second half is added, because that primitive is given its final indices
        // and must not be shifted again.
        pathindex::shiftFrom(*path, newVertexIndex, 1);
        path->prims.items.insert(primIndex + 1, PathPrimitive{savedPrim.T, newVertexIndex, savedPrim.p1 + 1});
        path->prims[primIndex].p1 = newVertexIndex;
    }
    path->markChanged();
    sendLaserEvent(LaserEventType::GeometryChanged);
}

void UndoSplitPrimitive::undo()
{
    // A kind that cannot be split inserted nothing to take out.
    if (splits()) {
        pathindex::shiftFrom(*path, newVertexIndex + 1, -1);
        path->verts.items.removeAt(newVertexIndex);
        path->prims.items.removeAt(primIndex + 1);
        path->prims[primIndex] = savedPrim;
        // The saved indices fit again once the inserted vertex is out.
        path->verts[savedPrim.p0] = savedStart;
        path->verts[savedPrim.p1] = savedEnd;
    }
    path->markChanged();
    sendLaserEvent(LaserEventType::GeometryChanged);
}

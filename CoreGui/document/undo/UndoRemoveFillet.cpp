#include "document/undo/UndoRemoveFillet.h"

#include "core/LaserEvent.h"
#include "core/geometry/LineIntersection.h"
#include "core/geometry/Matrix2x3D.h"
#include "document/shapes/GroupShape.h"
#include "document/shapes/PathShape.h"

#include <QList>

namespace {

// The lines are met in document space, in double precision: a fillet is found on the shape
// as drawn, and a nearly parallel pair under a large scale would lose its corner in float.
Matrix2x3D worldTransformD(const Shape &shape)
{
    Matrix2x3D m(shape.transform);
    for (const GroupShape *g = shape.parent; g; g = g->parent)
        Matrix2x3D::multiply(m, &m, Matrix2x3D(g->transform));
    return m;
}

} // namespace

UndoRemoveFillet::UndoRemoveFillet(PathShape *path, int32_t beforeIndex, int32_t afterIndex)
    : path(path)
{
    Q_ASSERT(path);
    const int32_t n = path->primCount();
    Q_ASSERT(beforeIndex >= 0 && beforeIndex < n);
    Q_ASSERT(afterIndex >= 0 && afterIndex < n);
    Q_ASSERT(beforeIndex != afterIndex);
    oldVertices = path->verts;
    oldPrims = path->prims;

    const Matrix2x3D w = worldTransformD(*path);
    const PathPrimitive before = path->prims.at(beforeIndex);
    const PathPrimitive after = path->prims.at(afterIndex);
    const QPointF a = w.map(path->vertexPos(before.p0).toQPointF());
    const QPointF b = w.map(path->vertexPos(before.p1).toQPointF());
    const QPointF c = w.map(path->vertexPos(after.p0).toQPointF());
    const QPointF d = w.map(path->vertexPos(after.p1).toQPointF());
    QPointF meet;
    if (lineIntersectionD(a, b, c, d, &meet)) {
        const QPointF local = w.inverted().map(meet);
        const int32_t v = before.p1;
        path->verts[v] = PathVertex::at(Point2::fromQPointF(local));
        path->prims[afterIndex].p0 = v;

        QList<bool> inArc(n, false);
        for (int32_t i = (beforeIndex + 1) % n; i != afterIndex; i = (i + 1) % n)
            inArc[i] = true;
        QList<PathPrimitive> kept;
        kept.reserve(n);
        for (int32_t i = 0; i < n; ++i) {
            if (!inArc.at(i))
                kept.append(path->prims.at(i));
        }
        path->prims.items = std::move(kept);
        path->compactVertices();
    }
    // Parallel lines leave the path as it is; the step is still recorded, as the tool expects.
    newVertices = path->verts;
    newPrims = path->prims;
    path->markChanged();
    sendLaserEvent(LaserEventType::GeometryChanged);
}

UndoRemoveFillet::~UndoRemoveFillet()
{
    oldVertices.release();
    newVertices.release();
    oldPrims.release();
    newPrims.release();
}

QString UndoRemoveFillet::name() const
{
    return QStringLiteral("Remove Radiused Corner");
}

void UndoRemoveFillet::take(const PooledVertexList &vertices, const PooledPrimList &prims)
{
    // The path's own lists go back to the pool first, so that no interned copy outlives its users.
    path->verts.release();
    path->prims.release();
    path->verts = vertices;
    path->prims = prims;
    path->markChanged();
    sendLaserEvent(LaserEventType::GeometryChanged);
}

void UndoRemoveFillet::redo()
{
    take(newVertices, newPrims);
}

void UndoRemoveFillet::undo()
{
    take(oldVertices, oldPrims);
}

#include "document/undo/UndoDeletePrim.h"

#include "core/LaserEvent.h"
#include "document/shapes/PathShape.h"
#include "document/undo/PathIndexShift.h"

namespace {

// Primitive i runs from vertex i to vertex i + 1 (open) or (i + 1) mod n (closed).
bool isPlainRun(const PathShape &path, bool loop)
{
    const int32_t n = path.vertCount();
    const int32_t m = path.primCount();
    for (int32_t i = 0; i < m; ++i) {
        const PathPrimitive &p = path.prims.at(i);
        const int32_t next = loop ? (i + 1) % n : i + 1;
        if (p.p0 != i || p.p1 != next)
            return false;
    }
    return true;
}

} // namespace

UndoDeletePrim::UndoDeletePrim(PathShape *path, int32_t primIndex, int32_t startVertex)
    : path(path), primIndex(primIndex), oldStartVertex(startVertex)
{
    Q_ASSERT(path);
    Q_ASSERT(primIndex >= 0 && primIndex < path->primCount());
    savedPrim = path->prims.at(primIndex);
    closed = path->isClosed();
    if (closed) {
        simpleChain = isPlainRun(*path, true);
        if (simpleChain)
            vertexRotation = -savedPrim.p1;
    } else {
        simpleChain = isPlainRun(*path, false);
        if (simpleChain) {
            bool startShared = false;
            bool endShared = false;
            for (int32_t i = 0; i < path->primCount(); ++i) {
                if (i == primIndex)
                    continue;
                const PathPrimitive &p = path->prims.at(i);
                startShared = startShared || p.p0 == savedPrim.p0 || p.p1 == savedPrim.p0;
                endShared = endShared || p.p0 == savedPrim.p1 || p.p1 == savedPrim.p1;
            }
            if (!startShared)
                removedVertexIndex = savedPrim.p0;
            else if (!endShared)
                removedVertexIndex = savedPrim.p1;
        }
    }
    if (!simpleChain) {
        savedPrims = path->prims;
        savedVertices = path->verts;
    }
    redo();
}

UndoDeletePrim::~UndoDeletePrim()
{
    savedPrims.release();
    savedVertices.release();
}

QString UndoDeletePrim::name() const
{
    return QStringLiteral("Delete Line");
}

void UndoDeletePrim::sendChanged() const
{
    if (removedVertexIndex != -1)
        sendLaserEvent(LaserEventType::SelectionGeometryChanged);
    sendLaserEvent(LaserEventType::GeometryChanged);
}

void UndoDeletePrim::redo()
{
    path->prims.items.removeAt(primIndex);
    // A middle segment: the primitives after it go first, so each run stays in order.
    if (primIndex != 0 && primIndex != path->primCount()) {
        path->rotatePrimitives(primIndex);
        primRotation = path->primCount() - primIndex;
    }
    if (removedVertexIndex != -1) {
        removedVertex = path->verts.at(removedVertexIndex);
        path->verts.items.removeAt(removedVertexIndex);
        pathindex::shiftFrom(*path, removedVertexIndex + 1, -1);
        path->markChanged();
    }
    if (simpleChain)
        pathindex::rotateVertices(*path, vertexRotation);
    else
        path->compactVertices();
    path->StartV = -1;
    path->markContentChanged();
    sendChanged();
}

void UndoDeletePrim::undo()
{
    if (simpleChain) {
        if (removedVertexIndex != -1) {
            pathindex::shiftFrom(*path, removedVertexIndex, 1);
            path->verts.items.insert(removedVertexIndex, removedVertex);
            path->markChanged();
        }
        if (primRotation != 0)
            path->rotatePrimitives(primRotation);
        pathindex::rotateVertices(*path, -vertexRotation);
        path->prims.items.insert(primIndex, savedPrim);
    } else {
        path->prims.release();
        path->verts.release();
        path->prims = savedPrims;
        path->verts = savedVertices;
    }
    path->StartV = oldStartVertex;
    path->markContentChanged();
    sendChanged();
}

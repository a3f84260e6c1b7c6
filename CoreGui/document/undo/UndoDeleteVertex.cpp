#include "document/undo/UndoDeleteVertex.h"

#include "core/LaserEvent.h"
#include "document/shapes/PathShape.h"

UndoDeleteVertex::UndoDeleteVertex(PathShape *path, int32_t vertexIndex, int32_t startVertex)
    : path(path), vertexIndex(vertexIndex), oldStartVertex(startVertex)
{
    Q_ASSERT(path);
    Q_ASSERT(vertexIndex >= 0 && vertexIndex < path->vertCount());
    redo();
}

UndoDeleteVertex::~UndoDeleteVertex() = default;

QString UndoDeleteVertex::name() const
{
    return QStringLiteral("Delete Vertex");
}

void UndoDeleteVertex::redo()
{
    removedPrims.clear();
    int inPrim = -1;
    int outPrim = -1;
    deleted = path->deleteVertex(vertexIndex, inPrim, outPrim, removedVertex, removedPrims);
    inPrimIndex = inPrim;
    outPrimIndex = outPrim;
    if (deleted)
        sendLaserEvent(LaserEventType::GeometryChanged);
}

void UndoDeleteVertex::undo()
{
    if (!deleted)
        return;
    path->restoreVertex(vertexIndex, inPrimIndex, outPrimIndex, removedVertex, removedPrims, oldStartVertex);
    sendLaserEvent(LaserEventType::GeometryChanged);
}

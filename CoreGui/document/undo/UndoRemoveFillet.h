#pragma once
// Takes a fillet arc out of a path: the corner goes back where the lines on either side of
// the arc meet. Keeps the path's lists from before and after; the path is not owned.

#include "document/shapes/PooledLists.h"
#include "document/undo/UndoNode.h"

#include <cstdint>

class PathShape;

class UndoRemoveFillet final : public UndoNode
{
public:
    // beforeIndex and afterIndex: the lines on either side of the arc; every primitive
    // strictly between them, counting forward around the list, belongs to the arc.
    UndoRemoveFillet(PathShape *path, int32_t beforeIndex, int32_t afterIndex);
    ~UndoRemoveFillet() override;

    QString name() const override;
    void undo() override;
    void redo() override;

private:
    void take(const PooledVertexList &vertices, const PooledPrimList &prims);

    PathShape *path; // not owned
    PooledVertexList oldVertices;
    PooledVertexList newVertices;
    PooledPrimList oldPrims;
    PooledPrimList newPrims;
};

#pragma once
// Deletes one segment of a path. A plain chain or loop is taken apart with single records and
// renumbering; any other path keeps copies of its two lists, which this command releases when
// destroyed. The path is not owned.

#include "document/shapes/PooledLists.h"
#include "document/undo/UndoNode.h"

#include <cstdint>

class PathShape;

class UndoDeletePrim final : public UndoNode
{
public:
    // startVertex: the path's start vertex as the caller read it before the change.
    UndoDeletePrim(PathShape *path, int32_t primIndex, int32_t startVertex);
    ~UndoDeletePrim() override;

    QString name() const override;
    void undo() override;
    void redo() override;

private:
    void sendChanged() const;

    PathShape *path; // not owned
    int32_t primIndex;
    int32_t primRotation = 0;
    int32_t vertexRotation = 0;
    int32_t removedVertexIndex = -1;
    int32_t oldStartVertex;
    bool simpleChain = true;
    PathPrimitive savedPrim;
    PathVertex removedVertex;
    bool closed = false;
    PooledPrimList savedPrims;      // only when !simpleChain
    PooledVertexList savedVertices; // only when !simpleChain
};

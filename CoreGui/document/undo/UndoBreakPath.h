#pragma once
// Opens a path at a vertex, which becomes two vertices: one ending the path, one starting it.
// A plain loop is renumbered in place; any other path keeps copies of its two lists, which
// this command releases when destroyed. The path is not owned.

#include "document/shapes/PooledLists.h"
#include "document/undo/UndoNode.h"

#include <cstdint>

class PathShape;

class UndoBreakPath final : public UndoNode
{
public:
    // vertexIndex names a vertex of the path.
    UndoBreakPath(PathShape *path, int32_t vertexIndex);
    ~UndoBreakPath() override;

    QString name() const override;
    void undo() override;
    void redo() override;

private:
    void breakLoop();
    void breakAndRebuild();

    PathShape *path; // not owned
    int32_t vertexIndex;
    bool simpleLoop = true;
    PooledVertexList savedVertices; // only when !simpleLoop
    PooledPrimList savedPrims;      // only when !simpleLoop
};

#pragma once
// Inserts a vertex into one segment of a path at a curve parameter; a curve is cut into two
// curves that trace it unchanged. The path is not owned.

#include "document/shapes/PooledLists.h"
#include "document/undo/UndoNode.h"

#include <cstdint>

class PathShape;

class UndoSplitPrimitive final : public UndoNode
{
public:
    // primIndex names a primitive of the path; t lies in 0..1.
    UndoSplitPrimitive(PathShape *path, int32_t primIndex, float t);
    ~UndoSplitPrimitive() override;

    QString name() const override;
    void undo() override;
    void redo() override;

private:
    bool splits() const { return savedPrim.isLine() || savedPrim.isCubic(); }

    PathShape *path; // not owned
    int32_t primIndex;
    int32_t newVertexIndex = -1;
    float t;
    PathPrimitive savedPrim;
    PathVertex savedStart;
    PathVertex savedEnd;
};

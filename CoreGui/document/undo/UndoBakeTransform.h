#pragma once
// Maps a path's vertices through its transform and resets the transform to the identity.
// Undo gives back the vertex list from before, still bound to the document's pool. The path
// is not owned; the saved list is released with the command.

#include "core/geometry/Matrix2x3.h"
#include "document/shapes/PooledLists.h"
#include "document/undo/UndoNode.h"

class PathShape;

class UndoBakeTransform final : public UndoNode
{
public:
    explicit UndoBakeTransform(PathShape *path);
    ~UndoBakeTransform() override;

    QString name() const override;
    void undo() override;
    void redo() override;

    PathShape *path = nullptr; // not owned
    Matrix2x3 savedTransform;
    // False for a path whose transform was the identity: nothing to bake, nothing to tell.
    bool active = false;
    PooledVertexList savedVertices;
};

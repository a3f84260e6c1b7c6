#pragma once
// Deletes one vertex of a path: the segments on either side become one, an open end loses
// its segment. A branch vertex is left alone and the step changes nothing. The path is not
// owned.

#include "document/shapes/PooledLists.h"
#include "document/undo/UndoNode.h"

#include <QList>

#include <cstdint>

class PathShape;

class UndoDeleteVertex final : public UndoNode
{
public:
    // startVertex: the path's start vertex as the caller read it before the change.
    UndoDeleteVertex(PathShape *path, int32_t vertexIndex, int32_t startVertex);
    ~UndoDeleteVertex() override;

    QString name() const override;
    void undo() override;
    void redo() override;

private:
    PathShape *path; // not owned
    int32_t vertexIndex;
    int32_t inPrimIndex = -1;
    int32_t outPrimIndex = -1;
    int32_t oldStartVertex;
    PathVertex removedVertex;
    QList<PathPrimitive> removedPrims;
    bool deleted = false; // the vertex went (a branch vertex stays)
};

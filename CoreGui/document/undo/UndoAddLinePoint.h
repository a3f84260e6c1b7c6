#pragma once
// One point the line tool adds to the end of the path it draws: the vertex and the segment
// from the previous last vertex. The path is not owned.

#include "document/shapes/PooledLists.h"
#include "document/undo/UndoNode.h"

#include <cstdint>

class PathShape;

class UndoAddLinePoint final : public UndoNode
{
public:
    // kind: PathPrimitive::Cubic for a curved segment, PathPrimitive::Line for a straight one.
    // The path has at least one vertex.
    UndoAddLinePoint(PathShape *path, PathVertex vertex, int32_t kind);
    ~UndoAddLinePoint() override;

    QString name() const override;
    void undo() override;
    void redo() override;

private:
    PathVertex vertex;
    int32_t primKind;
    PathShape *path; // not owned
};

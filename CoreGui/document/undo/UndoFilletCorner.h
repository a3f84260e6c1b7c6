#pragma once
// Replaces the sharp corner between two lines of a path by a fillet arc of cubic segments.
// The fillet tool computes the arc; the path is not owned.

#include "core/geometry/Point2.h"
#include "document/shapes/PooledLists.h"
#include "document/undo/UndoNode.h"

#include <QList>

#include <cstdint>

class PathShape;

class UndoFilletCorner final : public UndoNode
{
public:
    // primIndex: the line that ends at the corner; the next primitive (cyclically) is the line
    // that starts there. arcPoints: four points per cubic segment (start, start control, end
    // control, end) in the path's own coordinates, running from the first line to the second.
    UndoFilletCorner(PathShape *path, int32_t primIndex, QList<Point2> arcPoints);
    ~UndoFilletCorner() override;

    QString name() const override;
    void undo() override;
    void redo() override;

private:
    int32_t primIndex;
    int32_t nextPrimIndex;
    int32_t cornerVertex;
    int32_t segmentCount;
    PathVertex savedCorner;
    PathPrimitive oldPrim;
    PathPrimitive oldNextPrim;
    PathShape *path; // not owned
    QList<Point2> arcPoints;
};

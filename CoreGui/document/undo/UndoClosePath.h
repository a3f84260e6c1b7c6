#pragma once
// Closes the gaps of a path: an end that lies on the next run's start or on its own run's
// start is merged into that vertex (once per step), and a wider gap within the tolerance is
// bridged by a line. The path is not owned.

#include "document/shapes/PooledLists.h"
#include "document/undo/UndoNode.h"

#include <QList>

#include <cstdint>

class PathShape;

struct GapLine
{
    PathPrimitive prim;
    int32_t insertIndex = 0;
};

class UndoClosePath final : public UndoNode
{
public:
    // tolerance: the widest gap bridged, in document units.
    UndoClosePath(PathShape *path, float tolerance);
    ~UndoClosePath() override;

    QString name() const override;
    void undo() override;
    void redo() override;

    // Whether building the step changed the path; a step that found nothing to close can be
    // deleted unpushed.
    bool changedPath() const { return merged || !addedLines.isEmpty(); }

private:
    void scan();
    void mergeStep();

    PathVertex droppedVertex;
    PathVertex targetVertex;
    PathPrimitive oldPrim;
    PathPrimitive newPrim;
    int32_t removedIndex = -1;
    int32_t primIndex = -1;
    PathShape *path; // not owned
    float tolerance;
    bool merged = false;
    QList<GapLine> addedLines;
};

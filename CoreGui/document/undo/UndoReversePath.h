#pragma once
// Reverses the direction of a path: the same figure, cut the other way round. Applying it
// twice gives back the identical lists. The path is not owned.

#include "document/undo/UndoNode.h"

class PathShape;

class UndoReversePath final : public UndoNode
{
public:
    explicit UndoReversePath(PathShape *path);
    ~UndoReversePath() override;

    QString name() const override;
    void undo() override;
    void redo() override;

private:
    void reverse();

    PathShape *path; // not owned
};

#pragma once
// Moves the warp tool's corner points. The tool drops the entries of this type from the head
// of the history before it goes; one left deeper holds a guard, and once the tool is gone its
// undo and redo do nothing (the tool's recorded step holds the outcome).

#include "core/geometry/Point2.h"
#include "document/undo/UndoNode.h"
#include "document/undo/WarpTarget.h"

class UndoChangeWarpPoints final : public UndoNode
{
public:
    using Corners = Point2[WarpTarget::kCornerCount];

    UndoChangeWarpPoints(WarpTarget *tool, const Corners &oldCorners, const Corners &newCorners);

    QString name() const override;
    void undo() override;
    void redo() override;
    int32_t typeId() const override { return UndoType::ChangeWarpPoints; }

private:
    void apply(const Corners &corners);

    std::weak_ptr<WarpTarget *> tool;
    Corners oldCorners;
    Corners newCorners;
};

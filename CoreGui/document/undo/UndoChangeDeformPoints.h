#pragma once
// Moves the deform tool's grid points. The tool drops the entries of this type from the head
// of the history before it goes; one left deeper holds a guard, and once the tool is gone its
// undo and redo do nothing (the tool's recorded step holds the outcome).

#include "core/geometry/Point2.h"
#include "document/undo/DeformTarget.h"
#include "document/undo/UndoNode.h"

class UndoChangeDeformPoints final : public UndoNode
{
public:
    using Grid = Point2[DeformTarget::kPointCount];

    UndoChangeDeformPoints(DeformTarget *tool, const Grid &oldPoints, const Grid &newPoints);

    QString name() const override;
    void undo() override;
    void redo() override;
    int32_t typeId() const override { return UndoType::ChangeDeformPoints; }

private:
    void apply(const Grid &points);

    std::weak_ptr<DeformTarget *> tool;
    Grid oldPoints;
    Grid newPoints;
};

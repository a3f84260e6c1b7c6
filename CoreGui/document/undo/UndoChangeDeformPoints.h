#pragma once
// Moves the deform tool's grid points. The tool is not owned: it drops every entry of this
// type from the head of the history before it goes, so no entry outlives it.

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

    DeformTarget *tool; // not owned
    Grid oldPoints;
    Grid newPoints;
};

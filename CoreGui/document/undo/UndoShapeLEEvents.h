#pragma once
// Carries no change: it closes a group of property edits so that applying, undoing and redoing
// the group refresh the shape panels once (LaserEvents 1014 and 1010).

#include "document/undo/UndoNode.h"

class UndoShapeLEEvents final : public UndoNode
{
public:
    UndoShapeLEEvents();

    QString name() const override { return QString(); }
    void undo() override;
    void redo() override;
};

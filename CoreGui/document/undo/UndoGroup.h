#pragma once
// Several commands recorded as one undo step. Owns its children; the head of `children`
// is the newest.

#include "document/undo/UndoNode.h"

class UndoGroup : public UndoNode
{
public:
    QString name() const override { return groupName; }
    void undo() override;
    void redo() override;
    int32_t typeId() const override { return UndoType::Group; }

    QString groupName;
    MinList children;
};

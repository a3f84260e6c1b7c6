#pragma once
// Sets the corner radius of a rectangle. A run of radius edits on the same rectangle is one
// step (merge type 9, no time limit). The rectangle belongs to the document.

#include "document/undo/UndoNode.h"

class RectShape;

class UndoChangeRectCornerRadius final : public UndoNode
{
public:
    UndoChangeRectCornerRadius(RectShape *rect, float radius);

    QString name() const override;
    void undo() override;
    void redo() override;
    int32_t typeId() const override { return UndoType::ChangeRectCornerRadius; }
    bool mergeWith(UndoNode *previous) override;

    RectShape *rect = nullptr; // not owned
    float oldRadius = 0.0f;
    float newRadius = 0.0f;

private:
    void apply(float radius);
};

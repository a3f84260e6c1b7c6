#pragma once
// Sets the current document's material height (millimetres).

#include "document/undo/UndoNode.h"

class UndoEditMaterialHeight final : public UndoNode
{
public:
    UndoEditMaterialHeight(float newHeight, float oldHeight);

    QString name() const override;
    void undo() override;
    void redo() override;

private:
    static void apply(float height);

    float oldHeight;
    float newHeight;
};

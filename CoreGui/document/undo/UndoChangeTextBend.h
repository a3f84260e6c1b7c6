#pragma once
// Bends a text round a circle, or straightens it, through its bend flag and bend handle. A run
// of bend edits on the same text is one step (merge type 8, no time limit). The text belongs
// to the document.

#include "core/geometry/Point2.h"
#include "document/undo/UndoNode.h"

class TextShape;

class UndoChangeTextBend final : public UndoNode
{
public:
    UndoChangeTextBend(TextShape *text, bool bend, Point2 bendVector);

    QString name() const override;
    void undo() override;
    void redo() override;
    int32_t typeId() const override { return UndoType::ChangeTextBend; }
    bool mergeWith(UndoNode *previous) override;

    TextShape *text = nullptr; // not owned
    bool oldBend = false;
    Point2 oldBendVector;
    bool newBend = false;
    Point2 newBendVector;

private:
    void apply(bool bend, Point2 vector);
};

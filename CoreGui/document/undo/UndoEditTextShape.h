#pragma once
// Replaces the whole state of a text (the text-shape editor's result) with that of an edited
// copy. Holds both states in two text shapes of its own, so the caller may discard its
// edited text at once; the target belongs to the document.

#include "document/shapes/TextShape.h"
#include "document/undo/UndoNode.h"

class UndoEditTextShape final : public UndoNode
{
public:
    // edited stays the caller's.
    UndoEditTextShape(TextShape *target, const TextShape *edited);

    QString name() const override;
    void undo() override;
    void redo() override;

    TextShape *target = nullptr; // not owned
    TextShape oldState;          // the command's own, outside any list
    TextShape newState;

private:
    void apply(const TextShape &state);
};

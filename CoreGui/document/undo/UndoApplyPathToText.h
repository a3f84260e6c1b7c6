#pragma once
// Places a text of the current document along a path shape: the text keeps its position but
// loses rotation, scale and shear, and the two are linked. A text that already follows
// another path leaves it first, and undo puts it back there. Owns neither shape.

#include "core/geometry/Matrix2x3.h"
#include "document/undo/UndoNode.h"

class Shape;
class TextShape;

class UndoApplyPathToText final : public UndoNode
{
public:
    // path: a shape of the document that no other text follows.
    UndoApplyPathToText(TextShape *text, Shape *path);

    QString name() const override;
    void undo() override;
    void redo() override;

    TextShape *text = nullptr;    // not owned
    Shape *path = nullptr;        // not owned
    Shape *formerPath = nullptr;  // not owned; what the text followed before, or null
    Matrix2x3 oldTransform;       // the text's, when the command was built

private:
    static void sendEvents();
};

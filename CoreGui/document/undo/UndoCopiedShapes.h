#pragma once
// What paste and duplicate share: deep copies of shapes (texts kept on their copied paths,
// images on their copied crop shapes) put at the top of the document and registered in its
// link map. Redo brings back the same copy objects; the command owns them while undone.

#include "document/shapes/ShapeCopier.h"
#include "document/undo/UndoNode.h"

#include <QList>

class Shape;

class UndoCopiedShapes : public UndoNode
{
public:
    ~UndoCopiedShapes() override;

    UndoCopiedShapes(const UndoCopiedShapes &) = delete;
    UndoCopiedShapes &operator=(const UndoCopiedShapes &) = delete;

    bool ownsCopies = false;
    ShapeCopier copier; // bound to the current document; holds the copies

protected:
    UndoCopiedShapes() = default;

    // Adds the copies to the document with their links; the copies are selected afterwards.
    void addCopies();
    // Takes the copies and their links out of the document; the copier keeps them.
    void removeCopies();
};

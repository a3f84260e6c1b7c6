#pragma once
// Puts shapes that an operation has already built at the top of the document, optionally as
// new sources of an array. The caller hands the shapes over with the command, which owns them
// while it is undone.

#include "document/undo/UndoNode.h"

#include <QList>

class ArrayShape;
class Shape;

class UndoAddNewShapes final : public UndoNode
{
public:
    // The shapes must not be in the document yet. Without a parent array, a shape that still
    // points at an array goes back into it.
    UndoAddNewShapes(const QList<Shape *> &shapes, ArrayShape *parentArray, bool notifyLayers);
    UndoAddNewShapes(Shape *shape, ArrayShape *parentArray, bool notifyLayers);
    ~UndoAddNewShapes() override;

    UndoAddNewShapes(const UndoAddNewShapes &) = delete;
    UndoAddNewShapes &operator=(const UndoAddNewShapes &) = delete;

    QString name() const override;
    void undo() override;
    void redo() override;

    bool notifyLayers = false; // also tell the layer list (1015)
    bool ownsShapes = false;
    QList<Shape *> shapes;
    ArrayShape *parentArray = nullptr; // not owned

private:
    void sendEvents() const;
};

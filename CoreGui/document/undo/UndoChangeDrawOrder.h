#pragma once
// Moves top-level shapes one place or all the way toward the front (the end of the
// document's list, drawn last) or the back. Undo reverses the moves that really happened,
// newest first, so several shapes get back their exact former order.

#include "document/undo/UndoNode.h"

#include <QList>

class Shape;

class UndoChangeDrawOrder final : public UndoNode
{
public:
    // The shapes must be top-level shapes of the document.
    UndoChangeDrawOrder(const QList<Shape *> &shapes, bool forward, bool toEnd);

    QString name() const override;
    void undo() override;
    void redo() override;

    struct Move
    {
        Shape *shape = nullptr;
        Shape *previous = nullptr; // the shape's predecessor before the move; null when first
    };

    bool forward = false;
    bool toEnd = false;
    QList<Shape *> shapes; // those that could move that way, in the given order
    QList<Move> moves;     // of the last apply, oldest first
};

#pragma once
// Locks or unlocks shapes. Only the shapes whose flag changes are recorded, so undo leaves
// the ones that already had the flag alone. The shapes belong to the document.

#include "document/undo/UndoNode.h"

#include <QList>

class Shape;

class UndoChangeShapeLocks final : public UndoNode
{
public:
    UndoChangeShapeLocks(const QList<Shape *> &shapes, bool lock);

    QString name() const override;
    void undo() override;
    void redo() override;

    QList<Shape *> shapes; // not owned; those whose flag differed from `lock`
    QList<bool> oldLocks;  // in the order of `shapes`
    bool lock = false;
};

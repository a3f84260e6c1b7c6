#pragma once
// Replaces the main window's selection; undo gives back the one it replaced.

#include "document/undo/UndoNode.h"

#include <QList>

class Shape;

class UndoChangeSelection final : public UndoNode
{
public:
    explicit UndoChangeSelection(const QList<Shape *> &shapes);
    explicit UndoChangeSelection(Shape *shape);

    QString name() const override;
    void undo() override;
    void redo() override;

    QList<Shape *> newSelection;
    QList<Shape *> oldSelection;
};

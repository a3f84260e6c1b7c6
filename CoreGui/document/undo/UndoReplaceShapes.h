#pragma once
// Puts new shapes in the places of top-level shapes of the document, one for one: draw order,
// selection and array source pass to the new shape. Use counts stay as they are and no event
// is sent; the caller does both as it needs. Owns the old shapes while applied, the new ones
// while undone.

#include "document/undo/UndoNode.h"

#include <QList>
#include <QString>

class Shape;

class UndoReplaceShapes final : public UndoNode
{
public:
    // Equal lengths; the new shapes must not be in the document.
    UndoReplaceShapes(const QList<Shape *> &oldShapes, const QList<Shape *> &newShapes,
                      const QString &undoName);
    ~UndoReplaceShapes() override;

    UndoReplaceShapes(const UndoReplaceShapes &) = delete;
    UndoReplaceShapes &operator=(const UndoReplaceShapes &) = delete;

    QString name() const override { return undoName; }
    void undo() override;
    void redo() override;

    bool applied = false;
    QList<Shape *> oldShapes;
    QList<Shape *> newShapes;
    QString undoName;

private:
    static void swap(const QList<Shape *> &from, const QList<Shape *> &to);
};

#pragma once
// Puts imported shapes (a file, the art library) at the top of the document, optionally as
// sources of an array, and keeps the links among them (texts on paths, cropped images) in the
// document's link map. The command owns the shapes while it is undone.

#include "document/undo/UndoNode.h"

#include <QList>
#include <QString>

#include <utility>

class ArrayShape;
class Shape;

class UndoImportShape final : public UndoNode
{
public:
    // The shapes must not be in the document yet; the step is named `undoName`.
    UndoImportShape(const QList<Shape *> &shapes, const QString &undoName, ArrayShape *parentArray);
    UndoImportShape(Shape *shape, const QString &undoName, ArrayShape *parentArray);
    ~UndoImportShape() override;

    UndoImportShape(const UndoImportShape &) = delete;
    UndoImportShape &operator=(const UndoImportShape &) = delete;

    QString name() const override { return undoName; }
    void undo() override;
    void redo() override;

    bool ownsShapes = false;
    QList<Shape *> shapes;
    QString undoName;
    // {user, used}: every used shape among the shapes and their group members, with its user.
    QList<std::pair<Shape *, Shape *>> linkPairs;
    ArrayShape *parentArray = nullptr; // not owned
};

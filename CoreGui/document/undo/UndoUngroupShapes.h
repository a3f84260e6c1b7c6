#pragma once
// Dissolves top-level groups: their children move to the top of the document in world
// coordinates and take the groups' places as array sources and crop shapes. Owns the
// emptied groups while applied.

#include "core/geometry/Matrix2x3.h"
#include "document/undo/UndoNode.h"

#include <QHash>
#include <QList>

class ArrayShape;
class GroupShape;
class Shape;

class UndoUngroupShapes final : public UndoNode
{
public:
    // Every shape must be a top-level group of the document; locked ones are left alone.
    UndoUngroupShapes(const QList<Shape *> &groups, bool selectChildren);
    ~UndoUngroupShapes() override;

    UndoUngroupShapes(const UndoUngroupShapes &) = delete;
    UndoUngroupShapes &operator=(const UndoUngroupShapes &) = delete;

    QString name() const override;
    void undo() override;
    void redo() override;

    struct ChildRecord
    {
        Shape *child = nullptr;
        Matrix2x3 transform; // inside the group
        GroupShape *group = nullptr;
        ArrayShape *array = nullptr; // the array the group fed
    };

    bool ownsGroups = false;
    bool selectChildren = false;
    QList<Shape *> groups;
    // Where each group stood when it left, by its index in groups: its predecessor in the
    // document (null when first) and its place among its array's sources (-1: it feeds none).
    QList<Shape *> previousShapes;
    QList<qsizetype> sourcePlaces;
    QList<ChildRecord> childRecords; // group by group, children in their order
    QHash<Shape *, Shape *> groupUsers; // group -> the image it crops
};

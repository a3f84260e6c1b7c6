#pragma once
// Takes shapes out of their groups to the top of the document, in world coordinates; a
// group left empty goes too and comes back in its place on undo. Owns the removed groups
// while applied.

#include "core/geometry/Matrix2x3.h"
#include "document/undo/UndoNode.h"

#include <QList>

class ArrayShape;
class GroupShape;
class Shape;

class UndoUngroupSingleShapes final : public UndoNode
{
public:
    // Every shape that is neither locked nor a text on a path must be a member of a group.
    explicit UndoUngroupSingleShapes(const QList<Shape *> &shapes);
    ~UndoUngroupSingleShapes() override;

    UndoUngroupSingleShapes(const UndoUngroupSingleShapes &) = delete;
    UndoUngroupSingleShapes &operator=(const UndoUngroupSingleShapes &) = delete;

    QString name() const override;
    void undo() override;
    void redo() override;

    struct ParentRecord
    {
        GroupShape *group = nullptr;
        GroupShape *parent = nullptr; // the group's own parent; null at the top level
        Shape *previous = nullptr;    // taken when the group is removed
        bool removed = false;
    };

    struct ChildRecord
    {
        Shape *shape = nullptr;
        Matrix2x3 transform; // inside the group
        GroupShape *group = nullptr;
        Shape *previous = nullptr; // among the group's children, taken at each apply
        ArrayShape *array = nullptr; // the array the group feeds
    };

    bool ownsGroups = false;
    QList<ParentRecord> parentRecords; // one per distinct parent group
    QList<ChildRecord> childRecords;
};

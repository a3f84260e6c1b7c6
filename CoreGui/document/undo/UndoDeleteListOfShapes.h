#pragma once
// Deletes a given list of shapes, locked ones and group members too (a layer's shapes): a
// member leaves its group, and a group left empty leaves with the chain of only-child groups
// above it. Edits the selection list in place. Owns the deleted shapes, the removed groups
// and an array that left with its last source while applied.

#include "document/undo/DeletedShapeRecord.h"
#include "document/undo/UndoNode.h"

#include <QList>
#include <QSet>

class GroupShape;
class Shape;

struct RemovedShapeRecord : DeletedShapeRecord
{
    GroupShape *parent = nullptr; // null for a top-level shape
};

class UndoDeleteListOfShapes final : public UndoNode
{
public:
    // No listed shape may lie inside another listed one.
    explicit UndoDeleteListOfShapes(const QList<Shape *> &shapes);
    ~UndoDeleteListOfShapes() override;

    UndoDeleteListOfShapes(const UndoDeleteListOfShapes &) = delete;
    UndoDeleteListOfShapes &operator=(const UndoDeleteListOfShapes &) = delete;

    QString name() const override;
    void undo() override;
    void redo() override;

    QList<RemovedShapeRecord> records;
    QList<RemovedShapeRecord> emptiedGroups; // rebuilt at every apply
    bool ownsShapes = false;

private:
    void sendEvents() const;
    // A source whose array is deleted too leaves the array's record to untie and retie it.
    bool arrayDeletedToo(const RemovedShapeRecord &r) const;

    QSet<const Shape *> recordedArrays;
};

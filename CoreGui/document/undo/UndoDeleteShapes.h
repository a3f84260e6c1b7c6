#pragma once
// Deletes top-level shapes of the document, the selection's Delete and Cut: unties them from
// the shapes that use them or that they use and from their arrays, and takes them out of the
// selection. Owns the deleted shapes (and an array that left with its last source) while
// applied. Merges with a text edit that blanked a text it deletes.

#include "document/undo/DeletedShapeRecord.h"
#include "document/undo/UndoNode.h"

#include <QList>
#include <QSet>

class ArrayShape;
class Shape;

class UndoDeleteShapes final : public UndoNode
{
public:
    // The shapes must be top-level shapes of the document; locked ones are left alone.
    UndoDeleteShapes(const QList<Shape *> &shapes, bool isCut, bool notifyLayers);
    UndoDeleteShapes(Shape *shape, bool notifyLayers);
    ~UndoDeleteShapes() override;

    UndoDeleteShapes(const UndoDeleteShapes &) = delete;
    UndoDeleteShapes &operator=(const UndoDeleteShapes &) = delete;

    QString name() const override;
    void undo() override;
    void redo() override;
    int32_t typeId() const override { return UndoType::DeleteShapes; }
    bool cancelsWith(UndoNode *) override { return false; }
    // Absorbs an "Edit Text" that left blank text on a text this deletes: the edit is undone
    // first, so one undo brings the text back with the string it had.
    bool mergeWith(UndoNode *previous) override;

    bool isCut = false;
    bool notifyLayers = false; // also tell the layer list (1015)
    bool ownsShapes = false;
    QList<DeletedShapeRecord> records; // in the order given

private:
    void sendEvents() const;
    // A source whose array is deleted too leaves the array's record to untie and retie it:
    // otherwise the array would leave the document twice and come back twice.
    bool arrayDeletedToo(const DeletedShapeRecord &r) const;

    QSet<const Shape *> recordedArrays;
};

#pragma once
// Moves shapes by one offset. The moves of a drag come in quick succession and merge into one
// step whose offset is their sum. The shapes stay the document's (or their group's).

#include "core/geometry/Point2.h"
#include "document/undo/UndoNode.h"

#include <QList>

#include <cstdint>

class Shape;

class UndoMoveShapes final : public UndoNode
{
public:
    UndoMoveShapes(const QList<Shape *> &shapes, Point2 offset);
    UndoMoveShapes(Shape *shape, Point2 offset);

    QString name() const override;
    void undo() override;
    void redo() override;
    int32_t typeId() const override { return UndoType::MoveShapes; }
    bool mergeWith(UndoNode *previous) override;

    // Translates every shape the filter lets through by d.
    void applyOffset(Point2 d);
    // Whether a move of `newer` continues one of `previous`: as many entries, each of them
    // somewhere in `previous`. Linear in the list length.
    static bool listsMerge(const QList<Shape *> &previous, const QList<Shape *> &newer);

    QList<Shape *> shapes; // not owned
    Point2 offset;         // summed over merged moves
    int64_t timeStamp = 0; // UndoStack::mergeStamp at construction
};

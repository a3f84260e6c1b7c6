#include "document/undo/UndoMoveShapes.h"

#include "core/LaserEvent.h"
#include "document/shapes/Shape.h"
#include "document/undo/TransformFilter.h"
#include "document/undo/UndoStack.h"

#include <bit>
#include <cstdint>
#include <vector>

namespace {

// A flat open-addressing set of the previous list's shapes: a drag may hand over 10 000 shapes
// on every mouse event, and a node-based hash costs more than moving them.
class ShapePointerSet
{
public:
    explicit ShapePointerSet(const QList<Shape *> &shapes)
    {
        // At most half full, so probe runs stay short.
        const size_t capacity = std::bit_ceil(size_t(shapes.size()) * 2 + 2);
        table.assign(capacity, nullptr);
        shift = 64 - std::countr_zero(capacity);
        for (Shape *s : shapes) {
            if (!s)
                hasNull = true;
            else
                insert(s);
        }
    }

    bool contains(const Shape *s) const
    {
        if (!s)
            return hasNull;
        for (size_t i = slotOf(s);; i = (i + 1) & (table.size() - 1)) {
            if (table[i] == s)
                return true;
            if (!table[i])
                return false;
        }
    }

private:
    size_t slotOf(const Shape *s) const
    {
        // Fibonacci hashing spreads the aligned heap addresses over the table.
        constexpr uint64_t kGoldenRatio = 0x9E3779B97F4A7C15ull;
        return size_t((uint64_t(reinterpret_cast<uintptr_t>(s)) * kGoldenRatio) >> shift);
    }

    void insert(Shape *s)
    {
        for (size_t i = slotOf(s);; i = (i + 1) & (table.size() - 1)) {
            if (table[i] == s)
                return;
            if (!table[i]) {
                table[i] = s;
                return;
            }
        }
    }

    std::vector<Shape *> table;
    int shift = 0;
    bool hasNull = false;
};

} // namespace

UndoMoveShapes::UndoMoveShapes(const QList<Shape *> &shapes, Point2 offset)
    : shapes(shapes), offset(offset), timeStamp(UndoStack::mergeStamp())
{
    applyOffset(offset);
}

UndoMoveShapes::UndoMoveShapes(Shape *shape, Point2 offset)
    : UndoMoveShapes(QList<Shape *>{shape}, offset)
{
}

QString UndoMoveShapes::name() const
{
    return QStringLiteral("Move selection");
}

void UndoMoveShapes::undo()
{
    applyOffset(Point2(-offset.x, -offset.y));
}

void UndoMoveShapes::redo()
{
    applyOffset(offset);
}

void UndoMoveShapes::applyOffset(Point2 d)
{
    for (Shape *s : std::as_const(shapes)) {
        if (!TransformFilter::skips(s))
            s->translate(d);
    }
    sendLaserEvent(LaserEventType::SelectionGeometryChanged);
    sendLaserEvent(LaserEventType::GeometryChanged);
}

bool UndoMoveShapes::listsMerge(const QList<Shape *> &previous, const QList<Shape *> &newer)
{
    if (previous.size() != newer.size())
        return false;
    // A drag hands over the same selection list on every mouse event; comparing it in order
    // is far cheaper than hashing it.
    if (previous == newer)
        return true;
    // Membership only, not set equality: [A, A] continues [A, B].
    const ShapePointerSet seen(previous);
    for (const Shape *s : newer) {
        if (!seen.contains(s))
            return false;
    }
    return true;
}

bool UndoMoveShapes::mergeWith(UndoNode *previous)
{
    if (!previous || previous->typeId() != UndoType::MoveShapes)
        return false;
    auto *older = static_cast<UndoMoveShapes *>(previous);
    if (!UndoStack::stampsMerge(older->timeStamp, timeStamp) || !listsMerge(older->shapes, shapes))
        return false;
    // Both moves are applied already; only the step's record of them joins.
    offset.x += older->offset.x;
    offset.y += older->offset.y;
    return true;
}

#pragma once
// A list of shapes in one of two slots. Slot 0 is the main window's selection: it does not
// own its shapes and keeps their selected bit set while they are listed. Slot 1 owns its
// shapes: clearing the list or removing a shape from it deletes the shape.

#include <QList>
#include <QSet>

#include <cstdint>

class Shape;

class ShapeSelection
{
public:
    static constexpr int32_t kSelectionSlot = 0;
    static constexpr int32_t kOwningSlot = 1;

    explicit ShapeSelection(int32_t slot) : slot(slot) {}
    ~ShapeSelection();

    ShapeSelection(const ShapeSelection &) = delete;
    ShapeSelection &operator=(const ShapeSelection &) = delete;

    // The owning slot deletes every listed shape, any other slot clears their selected bits;
    // then the list is empty.
    void clear();
    // Clears, then lists every non-null shape (selected in slot 0).
    void setShapes(const QList<Shape *> &list);
    // False for a null shape or an index outside 0..size; else inserts there and selects the shape.
    bool insertShapeAt(int index, Shape *shape);
    // False when not listed; the owning slot deletes the shape, others deselect it.
    bool removeShapeFromList(Shape *shape);
    // False for an index outside the list; deselects and unlists, never deletes.
    bool removeAt(int index);
    // False for a null shape or one listed already; else appends it (selected in slot 0).
    bool add(Shape *shape);
    // When `oldShape` is listed, `newShape` takes its place and its selected bit; else nothing.
    void replace(Shape *oldShape, Shape *newShape);
    // As add for each shape in order, looking the list up once rather than per shape.
    void addShapes(const QList<Shape *> &list);
    // Unlists every listed member of the set in one pass, as removeShapeFromList would one by
    // one; returns how many went. For large deletions, which would search the list per shape.
    int removeShapesFromList(const QSet<Shape *> &drop);

    bool ownsShapes() const { return slot == kOwningSlot; }
    int size() const { return static_cast<int>(shapes.size()); }
    bool isEmpty() const { return shapes.isEmpty(); }

    QList<Shape *> shapes;
    const int32_t slot;
};

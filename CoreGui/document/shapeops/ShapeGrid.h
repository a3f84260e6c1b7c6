#pragma once
// Spatial index over the union of a shape list's bounds, so that the shape operations and the
// path tree find neighbours without comparing every pair. Its answers are candidate sets:
// callers keep their own exact tests. It holds pointers only; the shapes belong to the caller.

#include "core/geometry/Point2.h"
#include "core/geometry/Rect2.h"

#include <QHash>
#include <QList>
#include <QSet>

#include <cstdint>
#include <functional>
#include <vector>

class LeafShapeList;
class Shape;

class ShapeGrid
{
public:
    // Registration modes.
    enum Mode : int32_t {
        EndPoints = 0, // open paths under the cells of their two ends
        Bounds = 2,    // every shape under the cells its bounds cover, or as a floater
    };

    // The grid grows with the list so that a cell keeps holding a handful of shapes: with a
    // fixed side every query would return a share of the whole list.
    static constexpr int kMinCellsPerSide = 64;
    static constexpr int kMaxCellsPerSide = 1024;
    static constexpr int kShapesPerCell = 2;
    // Above this product of index differences a bounds-mode shape becomes a floater.
    static constexpr int kMaxCellSpan = 256;

    ShapeGrid() = default;
    ShapeGrid(const ShapeGrid &) = delete;
    ShapeGrid &operator=(const ShapeGrid &) = delete;

    // Rebuilds the grid over the list; in bounds mode logs the floater count when logFloaters.
    // A shape's slot is its list position; shapes added later take the next free slots.
    void build(const QList<Shape *> &shapes, int mode);
    // build over the leaf list's shapes, with its floater log line.
    void buildFromLeafList(const LeafShapeList &list, int mode);
    void add(Shape *shape, int mode);
    void remove(Shape *shape);

    // Candidates near the rectangle (floaters that touch it) or near the point.
    void queryRect(const Rect2 &rect, QSet<Shape *> &result) const;
    void queryPoint(Point2 p, float tolerance, QSet<Shape *> &result) const;
    // The path tree's containment query: only floaters whose bounds hold all of rect can
    // contain a shape of those bounds, so the others are left out.
    void query(const Rect2 &rect, QSet<Shape *> &result) const;
    // The candidates of query(rect) from slot firstSlot on, each once and in ascending slot,
    // until visit returns true. A caller that registers in the order it wants to test in can
    // stop at its first hit instead of collecting and sorting every candidate.
    void visitInSlotOrder(const Rect2 &rect, int32_t firstSlot,
                          const std::function<bool(int32_t slot, Shape *shape)> &visit) const;

    // Clamped cell of a point, as registration uses it.
    int columnOf(float x) const;
    int rowOf(float y) const;
    // The shapes registered in one cell.
    QSet<Shape *> cellShapes(int column, int row) const;
    int32_t cellCount() const { return columns * rows; }

    bool logFloaters = true;
    float cellWidth = 0.0f;
    float cellHeight = 0.0f;
    float originX = 0.0f;
    float originY = 0.0f;
    int32_t mode = Bounds;
    int32_t columns = 0;
    int32_t rows = 0;
    QSet<Shape *> floaters;

private:
    int unclampedIndex(float offset, float cellSize) const;
    int clampedIndex(float offset, float cellSize) const;
    void collectCells(const Rect2 &rect, QSet<Shape *> &result) const;
    void addToCell(int column, int row, int32_t slot);
    int32_t newSlot(Shape *shape);

    // Cell (c, r) at c + columns * r holds slots in ascending order; a removed shape leaves
    // its slot empty (null in slotShapes) rather than being searched out of every cell.
    std::vector<std::vector<int32_t>> cells;
    std::vector<int32_t> floaterSlots; // ascending, may hold emptied slots
    std::vector<Shape *> slotShapes;
    QHash<Shape *, int32_t> slotOf;    // live registrations only
};

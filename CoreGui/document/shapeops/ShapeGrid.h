#pragma once
// Spatial index over the union of a shape list's bounds, so that the shape operations and the
// path tree find neighbours without comparing every pair. Its answers are candidate sets:
// callers keep their own exact tests. It holds pointers only; the shapes belong to the caller.

#include "core/geometry/Point2.h"
#include "core/geometry/Rect2.h"

#include <QHash>
#include <QList>
#include <QSet>

#include <algorithm>
#include <cstdint>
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
    // What build() in bounds mode reads of a shape, for a caller that holds it already: the
    // shape's bounds, its outline's bounds, and whether it has an outline with primitives.
    struct BoundsEntry
    {
        Rect2 bounds;
        Rect2 outlineBounds;
        bool hasOutline = false;
    };
    // build(shapes, Bounds) with each shape's bounds taken from the entry at its position.
    // The list names each shape at most once.
    void buildFromBounds(const QList<Shape *> &shapes, const std::vector<BoundsEntry> &entries);
    // build over the leaf list's shapes, with its floater log line.
    void buildFromLeafList(const LeafShapeList &list, int mode);
    void add(Shape *shape, int mode);
    // add() in bounds mode with the caller's rectangle instead of the outline's, for a caller
    // whose shapes have no outline of their own (groups) or keep theirs in local space.
    void addWithBounds(Shape *shape, const Rect2 &bounds);
    void remove(Shape *shape);
    // remove() of the shape in this slot, for a caller that knows the slot: no lookup.
    void removeSlot(int32_t slot);

    // Candidates near the rectangle (floaters that touch it) or near the point.
    void queryRect(const Rect2 &rect, QSet<Shape *> &result) const;
    void queryPoint(Point2 p, float tolerance, QSet<Shape *> &result) const;
    // The path tree's containment query: only floaters whose bounds hold all of rect can
    // contain a shape of those bounds, so the others are left out.
    void query(const Rect2 &rect, QSet<Shape *> &result) const;
    // The candidates of query(rect) from slot firstSlot on, each once and in ascending slot,
    // until visit(int32_t slot, Shape *shape) returns true. A caller that registers in the
    // order it wants to test in can stop at its first hit instead of collecting and sorting
    // every candidate. Floaters are judged by the bounds they were registered with.
    template<typename Visit>
    void visitInSlotOrder(const Rect2 &rect, int32_t firstSlot, Visit &&visit) const;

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
    // Where a shape goes: a block of cells, the cells of two ends, the floaters, or nowhere.
    struct Placement
    {
        enum Kind : int32_t { None, Block, Ends, Floater };
        Kind kind = None;
        int32_t c0 = 0, c1 = 0, r0 = 0, r1 = 0; // block; for ends (c0, r0) and (c1, r1)
        Rect2 bounds;                          // floater: the registration bounds
    };
    struct Cursor
    {
        const int32_t *at;
        const int32_t *end;
    };
    // The most cells a visit merges without taking memory from the heap.
    static constexpr int kInlineCursors = 32;

    // Placement of a shape not yet registered.
    Placement placementOf(Shape *shape, int mode) const;
    Placement blockOf(const Rect2 &outlineBounds) const;
    void reset(int mode);
    void layOut(const Rect2 &area, qsizetype shapeCount);
    // For each position, whether an earlier position holds the same shape.
    static std::vector<bool> repeatsIn(const QList<Shape *> &shapes);
    void fillCells(const QList<Shape *> &shapes, const std::vector<Placement> &placements);
    void logFloaterCount() const;
    // Fills slotOf from the slots after a build, which leaves it to the first call needing it.
    void knowSlots();
    void registerPlacement(const Placement &p, int32_t slot);
    bool isRegistered(Shape *shape) const;
    int unclampedIndex(float offset, float cellSize) const;
    int clampedIndex(float offset, float cellSize) const;
    void collectCells(const Rect2 &rect, QSet<Shape *> &result) const;
    void addToCell(int column, int row, int32_t slot);
    int32_t newSlot(Shape *shape);

    // Cell i = c + columns * r holds the slots cellSlots[cellStart[i], cellStart[i + 1]),
    // filled by build() in one block, then those added later in lateCells[i]; both ascend
    // and every late slot is above every built one. A removed shape leaves its slot empty
    // (null in slotShapes) rather than being searched out of every cell.
    std::vector<int32_t> cellStart;
    std::vector<int32_t> cellSlots;
    std::vector<std::vector<int32_t>> lateCells; // empty until the first add() after build()
    std::vector<size_t> latePruneAt;             // per late cell: the size that drops emptied slots
    static constexpr size_t kFirstLatePrune = 16;
    std::vector<int32_t> floaterSlots;           // ascending, may hold emptied slots
    std::vector<Rect2> floaterBounds;            // registration bounds, by floaterSlots position
    std::vector<Shape *> slotShapes;
    // A registration is live while slotShapes at its slot still names the shape: removeSlot
    // empties the slot and leaves the entry.
    QHash<Shape *, int32_t> slotOf;
    bool slotOfKnown = true;
};

template<typename Visit>
void ShapeGrid::visitInSlotOrder(const Rect2 &rect, int32_t firstSlot, Visit &&visit) const
{
    if (cellStart.empty())
        return;
    // A k-way merge of the touched cells' ascending slot lists and the floaters.
    const int c0 = std::max(unclampedIndex(rect.x - originX, cellWidth), 0);
    const int c1 = std::min(unclampedIndex(rect.x + rect.width - originX, cellWidth), columns - 1);
    const int r0 = std::max(unclampedIndex(rect.y - originY, cellHeight), 0);
    const int r1 = std::min(unclampedIndex(rect.y + rect.height - originY, cellHeight), rows - 1);
    const int blockCells = (c1 >= c0 && r1 >= r0) ? (c1 - c0 + 1) * (r1 - r0 + 1) : 0;
    const size_t most = static_cast<size_t>(blockCells) * (lateCells.empty() ? 1 : 2);
    // Small queries merge on the stack; larger ones collect only their non-empty cells.
    Cursor inlineCursors[kInlineCursors];
    std::vector<Cursor> spill;
    const bool inlined = most <= static_cast<size_t>(kInlineCursors);
    size_t count = 0;
    const auto take = [&](const int32_t *from, const int32_t *end) {
        from = std::lower_bound(from, end, firstSlot);
        if (from == end)
            return;
        if (inlined)
            inlineCursors[count] = {from, end};
        else
            spill.push_back({from, end});
        ++count;
    };
    for (int r = r0; r <= r1; ++r) {
        for (int c = c0; c <= c1; ++c) {
            const auto cell = static_cast<size_t>(c + columns * r);
            const int32_t *built = cellSlots.data();
            take(built + cellStart[cell], built + cellStart[cell + 1]);
            if (!lateCells.empty()) {
                const std::vector<int32_t> &late = lateCells[cell];
                take(late.data(), late.data() + late.size());
            }
        }
    }
    Cursor *const merge = inlined ? inlineCursors : spill.data();
    const auto later = [](const Cursor &a, const Cursor &b) { return *a.at > *b.at; };
    std::make_heap(merge, merge + count, later);

    // Floaters count only when their bounds hold the whole rectangle, as in query().
    size_t floater = floaterSlots.size();
    const size_t floaterEnd = floater;
    if (mode == Bounds)
        floater = static_cast<size_t>(std::lower_bound(floaterSlots.begin(), floaterSlots.end(), firstSlot)
                                      - floaterSlots.begin());
    const auto nextFloater = [&] {
        while (floater != floaterEnd) {
            if (slotShapes[static_cast<size_t>(floaterSlots[floater])] && floaterBounds[floater].contains(rect))
                return;
            ++floater;
        }
    };
    nextFloater();

    int32_t lastSlot = -1;
    for (;;) {
        const bool haveCell = count != 0;
        const bool haveFloater = floater != floaterEnd;
        if (!haveCell && !haveFloater)
            return;
        int32_t slot = 0;
        if (haveFloater && (!haveCell || floaterSlots[floater] < *merge[0].at)) {
            slot = floaterSlots[floater];
            ++floater;
            nextFloater();
        } else {
            std::pop_heap(merge, merge + count, later);
            Cursor &top = merge[count - 1];
            slot = *top.at;
            if (++top.at == top.end)
                --count;
            else
                std::push_heap(merge, merge + count, later);
        }
        if (slot == lastSlot) // a shape in several cells comes once from each
            continue;
        lastSlot = slot;
        if (Shape *s = slotShapes[static_cast<size_t>(slot)])
            if (visit(slot, s))
                return;
    }
}

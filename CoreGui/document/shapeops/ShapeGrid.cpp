/*
 * Finds candidate shapes near a rectangle or point through a square grid of cells. A build lays
 * the grid over the shapes' bounds, gives list position i the slot i, and packs the slot numbers
 * of the cells into cellSlots, with cellStart marking where each cell begins. Later additions go
 * to lateCells; removal just empties the slot, so readers skip null slots. Shapes spanning too
 * many cells are kept aside as floaters, which queries of a Bounds grid test one by one. Build
 * before adding, because without cells an addition only uses up an empty slot.
 */
#include "document/shapeops/ShapeGrid.h"

#include "document/shapeops/LeafShapeList.h"

#include "document/shapes/PathShape.h"
#include "document/shapes/Shape.h"

#include <QDebug>

#include <algorithm>
#include <cmath>

namespace {

constexpr float kFarEdgeMargin = 1e-6f; // some eight float steps

// Registration and removal must agree on the rectangle: both use the outline's bounds.
Rect2 registrationBounds(Shape *shape)
{
    PathShape *outline = shape->outlinePath();
    return outline ? outline->bounds() : shape->bounds();
}

int cellsPerSideFor(qsizetype shapeCount)
{
    // A hundred times kShapesPerCell shapes ask for ten cells a side, a hundred cells in all,
    // before the limits apply. Clamping while still a double keeps the conversion to int in range.
    const double side = std::ceil(std::sqrt(static_cast<double>(shapeCount) / ShapeGrid::kShapesPerCell));
    return static_cast<int>(std::clamp(side, static_cast<double>(ShapeGrid::kMinCellsPerSide),
                                       static_cast<double>(ShapeGrid::kMaxCellsPerSide)));
}

} // namespace

// Queries skip cells outside the grid; anything beyond one cell past either border is
// equally outside, so the index is capped before the conversion to int can overflow.
int ShapeGrid::unclampedIndex(float offset, float cellSize) const
{
    const float q = std::trunc(offset / cellSize);
    // The negated comparison also catches NaN, which would otherwise reach the cast. Truncation
    // goes toward zero, so an offset less than one cell before the border gives 0, not -1, and a
    // query there reads the border cell too.
    if (!(q >= -1.0f))
        return -1;
    // Rows are capped by columns as well, which holds only because layOut makes the grid square.
    if (q > static_cast<float>(columns))
        return columns;
    return static_cast<int>(q);
}

// Registration clamps, so a shape beyond the area still lands in a border cell. Queries take the
// unclamped index, so that a rectangle well off the grid reads no cell.
int ShapeGrid::clampedIndex(float offset, float cellSize) const
{
    return std::clamp(unclampedIndex(offset, cellSize), 0, columns - 1);
}

int ShapeGrid::columnOf(float x) const
{
    return clampedIndex(x - originX, cellWidth);
}

int ShapeGrid::rowOf(float y) const
{
    return clampedIndex(y - originY, cellHeight);
}

// Floaters are in no cell and never appear here. An unbuilt grid, or a cell outside it, answers an
// empty set.
QSet<Shape *> ShapeGrid::cellShapes(int column, int row) const
{
    QSet<Shape *> out;
    if (cellStart.empty() || column < 0 || row < 0 || column >= columns || row >= rows)
        return out;
    // Cells are numbered row by row: column 2 of row 1 in a ten-column grid is cell 12. cellStart
    // has one entry more than there are cells, so cell + 1 is valid for the last one too.
    const auto cell = static_cast<size_t>(column + columns * row);
    for (int32_t i = cellStart[cell]; i < cellStart[cell + 1]; ++i)
        if (Shape *s = slotShapes[static_cast<size_t>(cellSlots[static_cast<size_t>(i)])])
            out.insert(s);
    if (!lateCells.empty())
        for (int32_t slot : lateCells[cell])
            if (Shape *s = slotShapes[static_cast<size_t>(slot)])
                out.insert(s);
    return out;
}

void ShapeGrid::reset(int newMode)
{
    cellStart.clear();
    cellSlots.clear();
    lateCells.clear();
    latePruneAt.clear();
    floaters.clear();
    floaterSlots.clear();
    floaterBounds.clear();
    slotShapes.clear();
    slotOf.clear();
    // An empty lookup matches an empty slot list, so there is nothing to rebuild.
    slotOfKnown = true;
    columns = rows = 0;
    mode = newMode;
}

void ShapeGrid::layOut(const Rect2 &area, qsizetype shapeCount)
{
    const int side = cellsPerSideFor(shapeCount);
    originX = area.x;
    originY = area.y;
    // The extra unit keeps a zero-size area usable. Far from the origin a float cannot hold
    // that unit, and the far edge would fall one cell past the grid, out of every query: a
    // relative margin keeps it inside there.
    const auto cellSize = [side](float extent) {
        // With 10 cells a side, an extent of 99 gives cells of 10, and the far edge falls in cell
        // 9. At 1e8 adding 1 changes nothing in a float, and the first form alone would put the
        // edge at index 10, outside the grid. The second form takes over at an extent of about a
        // million.
        return std::max((extent + 1.0f) / static_cast<float>(side),
                        extent * (1.0f + kFarEdgeMargin) / static_cast<float>(side));
    };
    cellWidth = cellSize(area.width);
    cellHeight = cellSize(area.height);
    columns = rows = side;
    // Any cell start marks the grid as built; fillCells writes the real ones.
    cellStart.assign(static_cast<size_t>(side) * side + 1, 0);
}

// Marks every listing of a shape after its first. Sorting pairs of pointer and position brings
// equal pointers together, earliest position first: for A, B, A the positions of A come out as 0
// and 2, and only position 2 is marked.
std::vector<bool> ShapeGrid::repeatsIn(const QList<Shape *> &shapes)
{
    std::vector<std::pair<Shape *, qsizetype>> byShape;
    byShape.reserve(static_cast<size_t>(shapes.size()));
    for (qsizetype i = 0; i < shapes.size(); ++i)
        byShape.emplace_back(shapes[i], i);
    std::sort(byShape.begin(), byShape.end());
    std::vector<bool> repeat(static_cast<size_t>(shapes.size()), false);
    for (size_t i = 1; i < byShape.size(); ++i)
        if (byShape[i].first == byShape[i - 1].first)
            repeat[static_cast<size_t>(byShape[i].second)] = true;
    return repeat;
}

// Expects a grid just reset and laid out, with placements[i] describing shapes[i], since i becomes
// the slot number. A placement of kind None still takes its slot, with null in it.
void ShapeGrid::fillCells(const QList<Shape *> &shapes, const std::vector<Placement> &placements)
{
    // Two passes over the placements, which are what add() would make one by one: count each
    // cell's slots, then write them into one block. The slot lookup is made when first needed.
    slotShapes.reserve(static_cast<size_t>(shapes.size()));
    for (size_t i = 0; i < placements.size(); ++i)
        slotShapes.push_back(placements[i].kind == Placement::None ? nullptr : shapes[static_cast<qsizetype>(i)]);
    // slotShapes was filled without touching slotOf, so knowSlots has to rebuild the lookup before
    // it is used.
    slotOfKnown = false;

    const size_t cellTotal = cellStart.size() - 1;
    std::vector<int32_t> next(cellTotal + 1, 0);
    const auto forEachCell = [&](const Placement &p, const auto &perCell) {
        if (p.kind == Placement::Block) {
            for (int r = p.r0; r <= p.r1; ++r)
                for (int c = p.c0; c <= p.c1; ++c)
                    perCell(static_cast<size_t>(c + columns * r));
        } else if (p.kind == Placement::Ends) {
            const auto a = static_cast<size_t>(p.c0 + columns * p.r0);
            const auto b = static_cast<size_t>(p.c1 + columns * p.r1);
            perCell(a);
            if (b != a) // both ends of a path may share a cell
                perCell(b);
        }
    };
    // Counts are stored one place further on, so the running sum turns them into starts. In a 2 by
    // 2 grid with slot 0 in cells 0 and 2 and slot 1 in cell 2, next goes from 0 1 0 2 0 to 0 1 1
    // 3 3: cell 2 owns entries 1 and 2, and cell 3 is empty.
    for (const Placement &p : placements)
        forEachCell(p, [&](size_t cell) { ++next[cell + 1]; });
    for (size_t i = 0; i < cellTotal; ++i)
        next[i + 1] += next[i];
    // Copied before the write pass, which moves next forward as each cell's insertion point;
    // cellStart must keep the beginnings.
    cellStart = next;
    cellSlots.resize(static_cast<size_t>(next[cellTotal]));
    for (size_t i = 0; i < placements.size(); ++i) {
        const Placement &p = placements[i];
        const auto slot = static_cast<int32_t>(i);
        // The counting pass reserved no room for floaters, as forEachCell passes them by.
        if (p.kind == Placement::Floater) {
            floaters.insert(slotShapes[i]);
            floaterSlots.push_back(slot);
            floaterBounds.push_back(p.bounds);
            continue;
        }
        forEachCell(p, [&](size_t cell) { cellSlots[static_cast<size_t>(next[cell]++)] = slot; });
    }
}

void ShapeGrid::logFloaterCount() const
{
    if (logFloaters)
        qDebug().noquote() << QString::number(floaters.size()) + QStringLiteral(" floaters");
}

void ShapeGrid::build(const QList<Shape *> &shapes, int newMode)
{
    reset(newMode);
    if (shapes.isEmpty())
        return;
    Rect2 area = shapes.first()->bounds();
    for (Shape *s : shapes)
        area.unite(s->bounds());
    // Has to come before placementOf, which turns coordinates into cells with the origin and cell
    // size set here.
    layOut(area, shapes.size());

    // A shape listed again keeps the slot of its first listing; the later ones stay empty.
    const std::vector<bool> repeat = repeatsIn(shapes);
    std::vector<Placement> placements(static_cast<size_t>(shapes.size()));
    for (qsizetype i = 0; i < shapes.size(); ++i) {
        Shape *s = shapes[i];
        if (s && !repeat[static_cast<size_t>(i)])
            placements[static_cast<size_t>(i)] = placementOf(s, newMode);
    }
    fillCells(shapes, placements);
    if (newMode == Bounds)
        logFloaterCount();
}

// Works from rectangles measured beforehand, so no shape is asked for its bounds or outline.
// entries[i] has to describe shapes[i], with as many entries as shapes. The bounds span the grid,
// while the outline bounds choose the cells. The shapes must be distinct, which is checked only
// where Q_ASSERT is active.
void ShapeGrid::buildFromBounds(const QList<Shape *> &shapes, const std::vector<BoundsEntry> &entries)
{
    reset(Bounds);
    if (shapes.isEmpty())
        return;
    Rect2 area = entries.front().bounds;
    for (const BoundsEntry &e : entries)
        area.unite(e.bounds);
    layOut(area, shapes.size());
    Q_ASSERT([&] {
        const std::vector<bool> repeat = repeatsIn(shapes);
        return std::find(repeat.cbegin(), repeat.cend(), true) == repeat.cend();
    }());

    std::vector<Placement> placements(entries.size());
    for (size_t i = 0; i < entries.size(); ++i)
        if (shapes[static_cast<qsizetype>(i)] && entries[i].hasOutline)
            placements[i] = blockOf(entries[i].outlineBounds);
    fillCells(shapes, placements);
    logFloaterCount();
}

void ShapeGrid::buildFromLeafList(const LeafShapeList &list, int newMode)
{
    build(list.shapes, newMode);
}

// The packed block of a built grid has no room to grow, so additions go to a separate list per
// cell; these lists are made at the first addition.
void ShapeGrid::addToCell(int column, int row, int32_t slot)
{
    if (lateCells.empty()) {
        lateCells.resize(static_cast<size_t>(columns) * rows);
        latePruneAt.assign(static_cast<size_t>(columns) * rows, kFirstLatePrune);
    }
    const auto index = static_cast<size_t>(column + columns * row);
    std::vector<int32_t> &cell = lateCells[index];
    if (!cell.empty() && cell.back() == slot) // both ends of a path may share a cell
        return;
    // A path that grows by being removed and added again leaves an emptied slot behind each
    // time, and the cell of its far end would fill with them: they go whenever the cell has
    // doubled since they last went.
    if (cell.size() >= latePruneAt[index]) {
        std::erase_if(cell, [this](int32_t s) { return !slotShapes[static_cast<size_t>(s)]; });
        // With 50 slots left the next pruning comes at 100, or at kFirstLatePrune if that is
        // larger, which spreads the cost over many additions. Only the cell's references go; slot
        // numbers never shift.
        latePruneAt[index] = std::max(kFirstLatePrune, 2 * cell.size());
    }
    cell.push_back(slot);
}

// slotOf must be complete beforehand, so callers run knowSlots first.
int32_t ShapeGrid::newSlot(Shape *shape)
{
    const auto slot = static_cast<int32_t>(slotShapes.size());
    slotShapes.push_back(shape);
    slotOf.insert(shape, slot);
    return slot;
}

// Filling the lookup takes a hash insert per shape, so it waits until add, addWithBounds or remove
// needs it. A grid that is only built and queried never pays for it.
void ShapeGrid::knowSlots()
{
    if (slotOfKnown)
        return;
    slotOf.clear();
    slotOf.reserve(static_cast<qsizetype>(slotShapes.size()));
    for (size_t slot = 0; slot < slotShapes.size(); ++slot)
        if (Shape *s = slotShapes[slot])
            slotOf.insert(s, static_cast<int32_t>(slot));
    slotOfKnown = true;
}

// Finding the shape in slotOf is not enough: removeSlot empties a slot without touching the
// lookup, which leaves an entry that leads to null.
bool ShapeGrid::isRegistered(Shape *shape) const
{
    const auto it = slotOf.constFind(shape);
    return it != slotOf.cend() && slotShapes[static_cast<size_t>(it.value())] == shape;
}

// Works out where a shape belongs without changing the grid; kind None means nowhere. The cells
// hold only for the current layout.
ShapeGrid::Placement ShapeGrid::placementOf(Shape *shape, int addMode) const
{
    Placement p;
    PathShape *outline = shape->outlinePath();
    if (!outline || outline->prims.items.isEmpty())
        return p;

    // Just the cells of the two ends are noted, so a long path is not found in the cells between
    // them.
    if (addMode == EndPoints) {
        int first = 0;
        int last = 0;
        if (!outline->openEnds(first, last)) // a closed chain has no ends to join
            return p;
        // The vertices are in the shape's own coordinates, the grid in document ones.
        const Matrix2x3 toDocument = shape->worldTransform();
        const auto &prims = outline->prims.items;
        const auto &verts = outline->verts.items;
        const PathVertex &a = verts[prims[first].p0];
        const PathVertex &b = verts[prims[last].p1];
        const Point2 pa = toDocument.map(Point2(a.vx, a.vy));
        const Point2 pb = toDocument.map(Point2(b.vx, b.vy));
        p.kind = Placement::Ends;
        p.c0 = columnOf(pa.x);
        p.r0 = rowOf(pa.y);
        p.c1 = columnOf(pb.x);
        p.r1 = rowOf(pb.y);
        return p;
    }

    if (addMode != Bounds)
        return p;
    return blockOf(outline->bounds());
}

ShapeGrid::Placement ShapeGrid::blockOf(const Rect2 &b) const
{
    Placement p;
    p.c0 = columnOf(b.x);
    p.c1 = columnOf(b.x + b.width);
    p.r0 = rowOf(b.y);
    p.r1 = rowOf(b.y + b.height);
    // The product of index differences, not of cell counts: a one-column shape always
    // goes into its cells however many rows it spans.
    if ((p.c1 - p.c0) * (p.r1 - p.r0) > kMaxCellSpan) {
        // Columns 2 to 4 and rows 1 to 5 count as 2 * 4 = 8, although the block covers 15 cells.
        p.kind = Placement::Floater;
        p.bounds = b;
    } else {
        p.kind = Placement::Block;
    }
    return p;
}

// The slot must hold its shape already, since a floater is read back from it; newSlot sees to that
// while the arguments are evaluated.
void ShapeGrid::registerPlacement(const Placement &p, int32_t slot)
{
    switch (p.kind) {
    case Placement::Floater:
        floaters.insert(slotShapes[static_cast<size_t>(slot)]);
        floaterSlots.push_back(slot);
        floaterBounds.push_back(p.bounds);
        break;
    case Placement::Ends:
        addToCell(p.c0, p.r0, slot);
        addToCell(p.c1, p.r1, slot);
        break;
    case Placement::Block:
        for (int r = p.r0; r <= p.r1; ++r)
            for (int c = p.c0; c <= p.c1; ++c)
                addToCell(c, r, slot);
        break;
    case Placement::None:
        break;
    }
}

void ShapeGrid::add(Shape *shape, int addMode)
{
    // Every call takes a slot, so that a built grid's slots are its list positions.
    knowSlots();
    // A shape already registered keeps its old cells even if it has moved since; remove it first
    // to have it placed anew.
    const Placement p = (!shape || cellStart.empty() || isRegistered(shape)) ? Placement()
                                                                            : placementOf(shape, addMode);
    if (p.kind == Placement::None) {
        slotShapes.push_back(nullptr);
        return;
    }
    registerPlacement(p, newSlot(shape));
}

void ShapeGrid::addWithBounds(Shape *shape, const Rect2 &bounds)
{
    knowSlots();
    // A rectangle does not tell where a path's ends are, so only a Bounds grid accepts one.
    if (!shape || cellStart.empty() || mode != Bounds || isRegistered(shape)) {
        slotShapes.push_back(nullptr);
        return;
    }
    registerPlacement(blockOf(bounds), newSlot(shape));
}

// Empties the slot and leaves its number in the cells, so the place where the shape was registered
// need not be known. floaterSlots and floaterBounds keep their entries too, so a slot named there
// may be empty.
void ShapeGrid::remove(Shape *shape)
{
    if (!shape)
        return;
    floaters.remove(shape);
    knowSlots();
    const auto it = slotOf.constFind(shape);
    if (it == slotOf.cend())
        return;
    // After removeSlot the lookup entry can be out of date, so the slot is checked before it is
    // emptied.
    if (slotShapes[static_cast<size_t>(it.value())] == shape)
        slotShapes[static_cast<size_t>(it.value())] = nullptr;
    slotOf.erase(it);
}

// Takes the slot number, which after a build is the list position, and so does not need slotOf. A
// number out of range or a slot already empty is ignored.
void ShapeGrid::removeSlot(int32_t slot)
{
    if (slot < 0 || static_cast<size_t>(slot) >= slotShapes.size())
        return;
    Shape *&s = slotShapes[static_cast<size_t>(slot)];
    if (!s)
        return;
    // Must come before the slot is emptied, because s refers to the slot itself and the set needs
    // the pointer.
    if (!floaters.isEmpty())
        floaters.remove(s);
    s = nullptr;
}

// Gathers what is registered in the touched cells without testing the shapes, so the result can
// include some that miss rect. The set keeps a shape lying in several cells from appearing twice.
void ShapeGrid::collectCells(const Rect2 &rect, QSet<Shape *> &result) const
{
    result.clear();
    if (cellStart.empty())
        return;
    // With the origin at 0 and four columns of width 10, a rectangle from 25 to 70 gives indices 2
    // and 4, and the loop stops at column 3. One from -50 to -20 gives -1 twice, and the loop does
    // not run.
    const int c0 = unclampedIndex(rect.x - originX, cellWidth);
    const int c1 = unclampedIndex(rect.x + rect.width - originX, cellWidth);
    const int r0 = unclampedIndex(rect.y - originY, cellHeight);
    const int r1 = unclampedIndex(rect.y + rect.height - originY, cellHeight);
    for (int r = std::max(r0, 0); r <= std::min(r1, rows - 1); ++r) {
        for (int c = std::max(c0, 0); c <= std::min(c1, columns - 1); ++c) {
            const auto cell = static_cast<size_t>(c + columns * r);
            for (int32_t i = cellStart[cell]; i < cellStart[cell + 1]; ++i)
                if (Shape *s = slotShapes[static_cast<size_t>(cellSlots[static_cast<size_t>(i)])])
                    result.insert(s);
            if (!lateCells.empty())
                for (int32_t slot : lateCells[cell])
                    if (Shape *s = slotShapes[static_cast<size_t>(slot)])
                        result.insert(s);
        }
    }
}

// Floaters, unlike shapes from the cells, are tested against rect. Their bounds are read at query
// time, so a floater has to be removed from the grid before it is deleted.
void ShapeGrid::queryRect(const Rect2 &rect, QSet<Shape *> &result) const
{
    collectCells(rect, result);
    if (mode != Bounds)
        return;
    for (Shape *f : floaters)
        if (registrationBounds(f).intersects(rect))
            result.insert(f);
}

void ShapeGrid::queryPoint(Point2 p, float tolerance, QSet<Shape *> &result) const
{
    // Around (5, 5) with tolerance 0.5 the square runs from 4.5 to 5.5 on both axes, so
    // neighbouring cells within reach are read too.
    const Rect2 square(p.x - tolerance, p.y - tolerance, 2.0f * tolerance, 2.0f * tolerance);
    collectCells(square, result);
    if (mode != Bounds)
        return;
    for (Shape *f : floaters)
        if (registrationBounds(f).containsPointTolerant(p, tolerance))
            result.insert(f);
}

// Differs from queryRect in the floaters alone: one spanning 0 to 100 is left out for a rectangle
// from 90 to 110, which it does not contain, though queryRect reports it.
void ShapeGrid::query(const Rect2 &rect, QSet<Shape *> &result) const
{
    collectCells(rect, result);
    if (mode != Bounds)
        return;
    for (Shape *f : floaters)
        if (registrationBounds(f).contains(rect))
            result.insert(f);
}

#include "document/shapeops/ShapeGrid.h"

#include "document/shapeops/LeafShapeList.h"

#include "document/shapes/PathShape.h"
#include "document/shapes/Shape.h"

#include <QDebug>

#include <algorithm>
#include <cmath>

namespace {

// Registration and removal must agree on the rectangle: both use the outline's bounds.
Rect2 registrationBounds(Shape *shape)
{
    PathShape *outline = shape->outlinePath();
    return outline ? outline->bounds() : shape->bounds();
}

int cellsPerSideFor(qsizetype shapeCount)
{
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
    if (!(q >= -1.0f))
        return -1;
    if (q > static_cast<float>(columns))
        return columns;
    return static_cast<int>(q);
}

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

QSet<Shape *> ShapeGrid::cellShapes(int column, int row) const
{
    QSet<Shape *> out;
    if (cells.empty() || column < 0 || row < 0 || column >= columns || row >= rows)
        return out;
    for (int32_t slot : cells[column + columns * row])
        if (Shape *s = slotShapes[slot])
            out.insert(s);
    return out;
}

void ShapeGrid::build(const QList<Shape *> &shapes, int newMode)
{
    cells.clear();
    floaters.clear();
    floaterSlots.clear();
    slotShapes.clear();
    slotOf.clear();
    columns = rows = 0;
    mode = newMode;
    if (shapes.isEmpty())
        return;

    Rect2 area = shapes.first()->bounds();
    for (Shape *s : shapes)
        area.unite(s->bounds());
    const int side = cellsPerSideFor(shapes.size());
    originX = area.x;
    originY = area.y;
    // The extra unit keeps a zero-size area usable.
    cellWidth = (area.width + 1.0f) / static_cast<float>(side);
    cellHeight = (area.height + 1.0f) / static_cast<float>(side);
    columns = rows = side;
    cells.assign(static_cast<size_t>(side) * side, {});
    slotShapes.reserve(shapes.size());
    slotOf.reserve(shapes.size());

    for (Shape *s : shapes)
        add(s, newMode);

    if (newMode == Bounds && logFloaters)
        qDebug().noquote() << QString::number(floaters.size()) + QStringLiteral(" floaters");
}

void ShapeGrid::buildFromLeafList(const LeafShapeList &list, int newMode)
{
    build(list.shapes, newMode);
}

void ShapeGrid::addToCell(int column, int row, int32_t slot)
{
    std::vector<int32_t> &cell = cells[column + columns * row];
    if (cell.empty() || cell.back() != slot) // both ends of a path may share a cell
        cell.push_back(slot);
}

int32_t ShapeGrid::newSlot(Shape *shape)
{
    const auto slot = static_cast<int32_t>(slotShapes.size());
    slotShapes.push_back(shape);
    slotOf.insert(shape, slot);
    return slot;
}

void ShapeGrid::add(Shape *shape, int addMode)
{
    // Every call takes a slot, so that a built grid's slots are its list positions.
    if (!shape || cells.empty() || slotOf.contains(shape)) {
        slotShapes.push_back(nullptr);
        return;
    }
    PathShape *outline = shape->outlinePath();
    if (!outline || outline->prims.items.isEmpty()) {
        slotShapes.push_back(nullptr);
        return;
    }

    if (addMode == EndPoints) {
        int first = 0;
        int last = 0;
        if (!outline->openEnds(first, last)) { // a closed chain has no ends to join
            slotShapes.push_back(nullptr);
            return;
        }
        const Matrix2x3 toDocument = shape->worldTransform();
        const auto &prims = outline->prims.items;
        const auto &verts = outline->verts.items;
        const PathVertex &a = verts[prims[first].p0];
        const PathVertex &b = verts[prims[last].p1];
        const Point2 pa = toDocument.map(Point2(a.vx, a.vy));
        const Point2 pb = toDocument.map(Point2(b.vx, b.vy));
        const int32_t slot = newSlot(shape);
        addToCell(columnOf(pa.x), rowOf(pa.y), slot);
        addToCell(columnOf(pb.x), rowOf(pb.y), slot);
        return;
    }

    if (addMode != Bounds) {
        slotShapes.push_back(nullptr);
        return;
    }
    const Rect2 b = outline->bounds();
    const int c0 = columnOf(b.x);
    const int c1 = columnOf(b.x + b.width);
    const int r0 = rowOf(b.y);
    const int r1 = rowOf(b.y + b.height);
    const int32_t slot = newSlot(shape);
    // The product of index differences, not of cell counts: a one-column shape always
    // goes into its cells however many rows it spans.
    if ((c1 - c0) * (r1 - r0) > kMaxCellSpan) {
        floaters.insert(shape);
        floaterSlots.push_back(slot);
        return;
    }
    for (int r = r0; r <= r1; ++r)
        for (int c = c0; c <= c1; ++c)
            addToCell(c, r, slot);
}

void ShapeGrid::remove(Shape *shape)
{
    if (!shape)
        return;
    floaters.remove(shape);
    const auto it = slotOf.constFind(shape);
    if (it == slotOf.cend())
        return;
    slotShapes[it.value()] = nullptr;
    slotOf.erase(it);
}

void ShapeGrid::collectCells(const Rect2 &rect, QSet<Shape *> &result) const
{
    result.clear();
    if (cells.empty())
        return;
    const int c0 = unclampedIndex(rect.x - originX, cellWidth);
    const int c1 = unclampedIndex(rect.x + rect.width - originX, cellWidth);
    const int r0 = unclampedIndex(rect.y - originY, cellHeight);
    const int r1 = unclampedIndex(rect.y + rect.height - originY, cellHeight);
    for (int r = std::max(r0, 0); r <= std::min(r1, rows - 1); ++r)
        for (int c = std::max(c0, 0); c <= std::min(c1, columns - 1); ++c)
            for (int32_t slot : cells[c + columns * r])
                if (Shape *s = slotShapes[slot])
                    result.insert(s);
}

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
    const Rect2 square(p.x - tolerance, p.y - tolerance, 2.0f * tolerance, 2.0f * tolerance);
    collectCells(square, result);
    if (mode != Bounds)
        return;
    for (Shape *f : floaters)
        if (registrationBounds(f).containsPointTolerant(p, tolerance))
            result.insert(f);
}

void ShapeGrid::query(const Rect2 &rect, QSet<Shape *> &result) const
{
    collectCells(rect, result);
    if (mode != Bounds)
        return;
    for (Shape *f : floaters)
        if (registrationBounds(f).contains(rect))
            result.insert(f);
}

void ShapeGrid::visitInSlotOrder(const Rect2 &rect, int32_t firstSlot,
                                 const std::function<bool(int32_t, Shape *)> &visit) const
{
    if (cells.empty())
        return;
    // A k-way merge of the touched cells' ascending slot lists and the floaters.
    struct Cursor
    {
        const int32_t *at;
        const int32_t *end;
    };
    std::vector<Cursor> merge;
    const auto later = [](const Cursor &a, const Cursor &b) { return *a.at > *b.at; };
    const int c0 = unclampedIndex(rect.x - originX, cellWidth);
    const int c1 = unclampedIndex(rect.x + rect.width - originX, cellWidth);
    const int r0 = unclampedIndex(rect.y - originY, cellHeight);
    const int r1 = unclampedIndex(rect.y + rect.height - originY, cellHeight);
    for (int r = std::max(r0, 0); r <= std::min(r1, rows - 1); ++r) {
        for (int c = std::max(c0, 0); c <= std::min(c1, columns - 1); ++c) {
            const std::vector<int32_t> &cell = cells[c + columns * r];
            const int32_t *end = cell.data() + cell.size();
            const int32_t *from = std::lower_bound(cell.data(), end, firstSlot);
            if (from != end)
                merge.push_back({from, end});
        }
    }
    std::make_heap(merge.begin(), merge.end(), later);

    // Floaters count only when their bounds hold the whole rectangle, as in query().
    const int32_t *floater = floaterSlots.data() + floaterSlots.size();
    const int32_t *floaterEnd = floater;
    if (mode == Bounds)
        floater = std::lower_bound(floaterSlots.data(), floaterEnd, firstSlot);
    const auto nextFloater = [&] {
        while (floater != floaterEnd) {
            Shape *s = slotShapes[*floater];
            if (s && registrationBounds(s).contains(rect))
                return;
            ++floater;
        }
    };
    nextFloater();

    int32_t lastSlot = -1;
    for (;;) {
        const bool haveCell = !merge.empty();
        const bool haveFloater = floater != floaterEnd;
        if (!haveCell && !haveFloater)
            return;
        int32_t slot = 0;
        if (haveFloater && (!haveCell || *floater < *merge.front().at)) {
            slot = *floater;
            ++floater;
            nextFloater();
        } else {
            std::pop_heap(merge.begin(), merge.end(), later);
            Cursor &top = merge.back();
            slot = *top.at;
            if (++top.at == top.end)
                merge.pop_back();
            else
                std::push_heap(merge.begin(), merge.end(), later);
        }
        if (slot == lastSlot) // a shape in several cells comes once from each
            continue;
        lastSlot = slot;
        if (Shape *s = slotShapes[slot])
            if (visit(slot, s))
                return;
    }
}

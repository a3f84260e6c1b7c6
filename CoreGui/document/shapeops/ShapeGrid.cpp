#include "document/shapeops/ShapeGrid.h"

#include "document/shapes/PathShape.h"
#include "document/shapes/Shape.h"

#include <QDebug>

#include <algorithm>
#include <cmath>

namespace {

// Queries skip cells outside the grid; anything beyond one cell past either border is
// equally outside, so the index is capped before the conversion to int can overflow.
int unclampedIndex(float offset, float cellSize)
{
    const float q = std::trunc(offset / cellSize);
    if (!(q >= -1.0f))
        return -1;
    if (q > static_cast<float>(ShapeGrid::kCellsPerSide))
        return ShapeGrid::kCellsPerSide;
    return static_cast<int>(q);
}

int clampedIndex(float offset, float cellSize)
{
    return std::clamp(unclampedIndex(offset, cellSize), 0, ShapeGrid::kCellsPerSide - 1);
}

// Registration and removal must agree on the rectangle, or a pointer stays behind in cells
// that removal never visits: both use the outline's bounds.
Rect2 registrationBounds(Shape *shape)
{
    PathShape *outline = shape->outlinePath();
    return outline ? outline->bounds() : shape->bounds();
}

} // namespace

int ShapeGrid::columnOf(float x) const
{
    return clampedIndex(x - originX, cellWidth);
}

int ShapeGrid::rowOf(float y) const
{
    return clampedIndex(y - originY, cellHeight);
}

void ShapeGrid::build(const QList<Shape *> &shapes, int newMode)
{
    cells.clear();
    floaters.clear();
    columns = rows = 0;
    mode = newMode;
    if (shapes.isEmpty())
        return;

    Rect2 area = shapes.first()->bounds();
    for (Shape *s : shapes)
        area.unite(s->bounds());
    originX = area.x;
    originY = area.y;
    // The extra unit keeps a zero-size area usable.
    cellWidth = (area.width + 1.0f) / kCellsPerSide;
    cellHeight = (area.height + 1.0f) / kCellsPerSide;
    columns = rows = kCellsPerSide;
    cells.assign(kCellsPerSide * kCellsPerSide, QSet<Shape *>());

    for (Shape *s : shapes)
        add(s, newMode);

    if (newMode == Bounds && logFloaters)
        qDebug().noquote() << QString::number(floaters.size()) + QStringLiteral(" floaters");
}

void ShapeGrid::addToCell(int column, int row, Shape *shape)
{
    cells[column + kCellsPerSide * row].insert(shape);
}

void ShapeGrid::add(Shape *shape, int addMode)
{
    if (!shape || cells.empty())
        return;
    PathShape *outline = shape->outlinePath();
    if (!outline || outline->prims.items.isEmpty())
        return;

    if (addMode == EndPoints) {
        int first = 0;
        int last = 0;
        if (!outline->openEnds(first, last))
            return; // a closed chain has no ends to join
        const Matrix2x3 toDocument = shape->worldTransform();
        const auto &prims = outline->prims.items;
        const auto &verts = outline->verts.items;
        const PathVertex &a = verts[prims[first].p0];
        const PathVertex &b = verts[prims[last].p1];
        const Point2 pa = toDocument.map(Point2(a.vx, a.vy));
        const Point2 pb = toDocument.map(Point2(b.vx, b.vy));
        addToCell(columnOf(pa.x), rowOf(pa.y), shape);
        addToCell(columnOf(pb.x), rowOf(pb.y), shape);
        return;
    }

    if (addMode == Bounds) {
        const Rect2 b = outline->bounds();
        const int c0 = columnOf(b.x);
        const int c1 = columnOf(b.x + b.width);
        const int r0 = rowOf(b.y);
        const int r1 = rowOf(b.y + b.height);
        // The product of index differences, not of cell counts: a one-column shape always
        // goes into its cells however many rows it spans.
        if ((c1 - c0) * (r1 - r0) > kMaxCellSpan) {
            floaters.insert(shape);
            return;
        }
        for (int r = r0; r <= r1; ++r)
            for (int c = c0; c <= c1; ++c)
                addToCell(c, r, shape);
    }
}

void ShapeGrid::remove(Shape *shape)
{
    if (!shape)
        return;
    floaters.remove(shape);
    if (cells.empty())
        return;
    const Rect2 b = registrationBounds(shape);
    const int c0 = columnOf(b.x);
    const int c1 = columnOf(b.x + b.width);
    const int r0 = rowOf(b.y);
    const int r1 = rowOf(b.y + b.height);
    for (int r = r0; r <= r1; ++r)
        for (int c = c0; c <= c1; ++c)
            cells[c + kCellsPerSide * r].remove(shape);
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
    bool first = true;
    for (int r = std::max(r0, 0); r <= std::min(r1, kCellsPerSide - 1); ++r) {
        for (int c = std::max(c0, 0); c <= std::min(c1, kCellsPerSide - 1); ++c) {
            const QSet<Shape *> &cell = cells[c + kCellsPerSide * r];
            if (cell.isEmpty())
                continue;
            if (first) {
                result = cell; // shared until the first union detaches it
                first = false;
            } else {
                result.unite(cell);
            }
        }
    }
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

#include "document/pathengine/SpatialQuery.h"

#include "document/shapes/PathShape.h"
#include "document/shapes/Shape.h"

#include <QDebug>
#include <QElapsedTimer>

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

// Float to int as the processor's truncating conversion does it: a quotient outside the
// 32-bit range (or NaN) becomes the most negative integer instead of undefined behaviour.
int truncToInt(float v)
{
    if (!(v > -2147483648.0f && v < 2147483648.0f))
        return INT_MIN;
    return static_cast<int>(v);
}

} // namespace

SpatialQuery::SpatialQuery(int cellsPerSide)
    : resolution(cellsPerSide)
{
}

int SpatialQuery::columnOf(float x) const
{
    return truncToInt((x - originX) / cellWidth);
}

int SpatialQuery::rowOf(float y) const
{
    return truncToInt((y - originY) / cellHeight);
}

void SpatialQuery::build(const QList<Shape *> &shapes, uint32_t newMode)
{
    QElapsedTimer timer;
    timer.start();
    rebuild(shapes, newMode);
    if (logTiming && !shapes.isEmpty())
        qDebug().noquote() << "SpatialQuery Build" << timer.elapsed();
}

void SpatialQuery::buildQuietly(const QList<Shape *> &shapes, uint32_t newMode)
{
    rebuild(shapes, newMode);
}

void SpatialQuery::rebuild(const QList<Shape *> &shapes, uint32_t newMode)
{
    cells.clear();
    columns = rows = 0;
    mode = newMode;
    if (shapes.isEmpty() || resolution <= 0)
        return;

    Rect2 area = shapes.first()->bounds();
    for (Shape *s : shapes)
        area.unite(s->bounds());
    originX = area.x;
    originY = area.y;
    // The extra unit keeps a zero-size area usable.
    cellWidth = (area.width + 1.0f) / resolution;
    cellHeight = (area.height + 1.0f) / resolution;
    columns = rows = resolution;
    cells.assign(static_cast<size_t>(resolution) * resolution, QSet<SpatialEntry>());

    for (Shape *s : shapes)
        insert(s, newMode);
}

// Positions are binned without clamping, but the grid only covers the shapes' document
// bounds while primitives are binned in their own coordinates: a cell outside the grid is
// skipped rather than written past the array.
void SpatialQuery::insertAt(int column, int row, const SpatialEntry &entry)
{
    if (column < 0 || row < 0 || column >= columns || row >= rows)
        return;
    cells[static_cast<size_t>(row) * resolution + column].insert(entry);
}

void SpatialQuery::insert(Shape *shape, uint32_t insertMode)
{
    if (!shape || cells.empty())
        return;
    PathShape *path = shape->outlinePath();
    if (!path || path->prims.items.isEmpty())
        return;
    const auto &verts = path->verts.items;
    const auto &prims = path->prims.items;

    switch (insertMode) {
    case OpenEnds: {
        int first = 0;
        int last = 0;
        if (!path->openEnds(first, last))
            return;
        const Matrix2x3 m = shape->worldTransform();
        const int startV = prims[first].p0;
        const int endV = prims[last].p1;
        const Point2 a = m.map(Point2(verts[startV].vx, verts[startV].vy));
        const Point2 b = m.map(Point2(verts[endV].vx, verts[endV].vy));
        insertAt(columnOf(a.x), rowOf(a.y), {path, startV});
        insertAt(columnOf(b.x), rowOf(b.y), {path, endV});
        break;
    }
    case Vertices: {
        const Matrix2x3 m = shape->worldTransform();
        for (int i = 0; i < verts.size(); ++i) {
            const Point2 p = m.map(Point2(verts[i].vx, verts[i].vy));
            insertAt(columnOf(p.x), rowOf(p.y), {path, i});
        }
        break;
    }
    case Primitives:
        for (int k = 0; k < prims.size(); ++k)
            insertPrimitive(path, k);
        break;
    default:
        break;
    }
}

void SpatialQuery::insertPrimitive(PathShape *path, int k)
{
    const PathPrimitive &prim = path->prims.items[k];
    const Point2 s(path->verts.items[prim.p0].vx, path->verts.items[prim.p0].vy);
    const Point2 e(path->verts.items[prim.p1].vx, path->verts.items[prim.p1].vy);
    const SpatialEntry entry{path, k};
    const int c0 = columnOf(s.x);
    const int r0 = rowOf(s.y);
    const int c1 = columnOf(e.x);
    const int r1 = rowOf(e.y);

    // Loops over a run of cells stop at the grid's edge: the cells beyond are skipped anyway,
    // and an unclamped run could otherwise span billions of indices.
    auto fillRun = [&](int lo, int hi, int limit, auto insertOne) {
        for (int i = std::max(lo, 0); i <= std::min(hi, limit - 1); ++i)
            insertOne(i);
    };

    if (c0 == c1) {
        fillRun(std::min(r0, r1), std::max(r0, r1), rows, [&](int r) { insertAt(c0, r, entry); });
        return;
    }
    if (r0 == r1) {
        fillRun(std::min(c0, c1), std::max(c0, c1), columns, [&](int c) { insertAt(c, r0, entry); });
        return;
    }

    insertAt(c0, r0, entry);
    insertAt(c1, r1, entry);

    // INT_MIN marks a position that did not convert; such a line has no walk to follow.
    if (c0 == INT_MIN || c1 == INT_MIN || r0 == INT_MIN || r1 == INT_MIN)
        return;

    const long long dc = static_cast<long long>(c1) - c0;
    const long long dr = static_cast<long long>(r1) - r0;
    if (std::llabs(dc) < std::llabs(dr)) {
        // Step through the rows; in each, the line enters at column v and leaves at column F.
        const bool sFirst = r0 < r1;
        const Point2 lo = sFirst ? s : e;
        const int rowLo = std::min(r0, r1);
        const int rowHi = std::max(r0, r1);
        auto columnAtRowLine = [&](int i) {
            const float y = static_cast<float>(i) * cellHeight + originY;
            const float x = s.x + (y - s.y) * (e.x - s.x) / (e.y - s.y);
            return columnOf(x);
        };
        int i = std::max(rowLo, 0);
        int v = i == rowLo ? columnOf(lo.x) : columnAtRowLine(i);
        for (; i < std::min(rowHi, rows); ++i) {
            insertAt(v, i, entry);
            const int f = columnAtRowLine(i + 1);
            if (f != v)
                insertAt(f, i, entry);
            v = f;
        }
    } else {
        // The same with rows and columns exchanged.
        const bool sFirst = c0 < c1;
        const Point2 lo = sFirst ? s : e;
        const int colLo = std::min(c0, c1);
        const int colHi = std::max(c0, c1);
        auto rowAtColumnLine = [&](int i) {
            const float x = static_cast<float>(i) * cellWidth + originX;
            const float y = s.y + (x - s.x) * (e.y - s.y) / (e.x - s.x);
            return rowOf(y);
        };
        int i = std::max(colLo, 0);
        int v = i == colLo ? rowOf(lo.y) : rowAtColumnLine(i);
        for (; i < std::min(colHi, columns); ++i) {
            insertAt(i, v, entry);
            const int f = rowAtColumnLine(i + 1);
            if (f != v)
                insertAt(i, f, entry);
            v = f;
        }
    }
}

void SpatialQuery::query(Point2 point, float radius, QSet<SpatialEntry> &result) const
{
    result.clear();
    if (cells.empty())
        return;
    const int colLo = std::max(0, truncToInt((point.x - radius - originX) / cellWidth));
    const int colHi =
        std::min(truncToInt(std::ceil((point.x + radius - originX) / cellWidth)), columns - 1);
    const int rowLo = std::max(0, truncToInt((point.y - radius - originY) / cellHeight));
    const int rowHi =
        std::min(truncToInt(std::ceil((point.y + radius - originY) / cellHeight)), rows - 1);
    for (int r = rowLo; r <= rowHi; ++r)
        for (int c = colLo; c <= colHi; ++c)
            result.unite(cells[static_cast<size_t>(r) * resolution + c]);
}

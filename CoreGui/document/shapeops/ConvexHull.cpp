#include "document/shapeops/ConvexHull.h"

#include "document/shapes/ArrayShape.h"
#include "document/shapes/GroupShape.h"
#include "document/shapes/PathShape.h"
#include "document/shapes/Shape.h"

#include <QDebug>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

// Twice the signed area of the triangle a, b, c: positive when c lies left of a->b. Taken in
// double precision, where the products of float coordinates are exact up to about 1e7 mm and
// far closer than float beyond that, so a turn is not rounded into a straight line.
double isLeft(Point2 a, Point2 b, Point2 c)
{
    const double ax = a.x, ay = a.y;
    return (double(b.x) - ax) * (double(c.y) - ay) - (double(c.x) - ax) * (double(b.y) - ay);
}

bool isFinitePoint(float x, float y)
{
    return std::isfinite(x) && std::isfinite(y);
}

// A NaN would make the sort's comparisons inconsistent, and std::sort may then run past the
// end of the list; infinities come from huge transforms whose products overflow.
void logSkipped(qsizetype skipped)
{
    if (skipped > 0)
        qDebug().noquote() << QStringLiteral("Convex hull left out %1 points that are not finite")
                                  .arg(skipped);
}

} // namespace

ConvexHull::ConvexHull() = default;

void ConvexHull::addShape(Shape *shape)
{
    qsizetype skipped = 0;
    collect(shape, skipped);
    logSkipped(skipped);
}

void ConvexHull::addPoints(const PooledVertexList &vertices)
{
    qsizetype skipped = 0;
    appendVertices(vertices, skipped);
    logSkipped(skipped);
}

void ConvexHull::appendVertices(const PooledVertexList &vertices, qsizetype &skipped)
{
    points.reserve(points.size() + vertices.size());
    for (const PathVertex &v : vertices.items) {
        if (isFinitePoint(v.vx, v.vy))
            points.append(v.pos());
        else
            ++skipped;
    }
}

void ConvexHull::collect(Shape *shape, qsizetype &skipped)
{
    if (!shape)
        return;
    switch (shape->kind()) {
    case ShapeKind::Path:
        appendVertices(static_cast<PathShape *>(shape)->verts, skipped);
        return;
    case ShapeKind::Group:
        for (Shape *c = static_cast<GroupShape *>(shape)->firstChild(); c; c = c->nextShape())
            collect(c, skipped);
        return;
    case ShapeKind::Array:
        for (Shape *copy : static_cast<ArrayShape *>(shape)->takeInstances()) {
            const std::unique_ptr<Shape> owned(copy);
            collect(copy, skipped);
        }
        return;
    default:
        qDebug().noquote() << QStringLiteral("Convex hull found a non-group / non-path shape");
        return;
    }
}

void ConvexHull::compute()
{
    hull.clear();
    // Points a caller put in the list itself have not been through the filter of addPoints.
    const qsizetype before = points.size();
    points.removeIf([](Point2 q) { return !isFinitePoint(q.x, q.y); });
    logSkipped(before - points.size());
    if (points.isEmpty())
        return;

    // Descending x, then descending y: the chain starts at the top right corner.
    std::sort(points.begin(), points.end(), [](Point2 a, Point2 b) {
        return a.x > b.x || (a.x == b.x && a.y > b.y);
    });
    // A repeated point would end a chain on itself and leave an edge of no length.
    std::vector<Point2> p;
    p.reserve(static_cast<size_t>(points.size()));
    std::unique_copy(points.cbegin(), points.cend(), std::back_inserter(p));
    const qsizetype n = static_cast<qsizetype>(p.size());
    const qsizetype last = n - 1;

    // The largest x: P[0] has the largest y there, P[minmax] the smallest.
    qsizetype minmax = 0;
    while (minmax + 1 < n && p[size_t(minmax + 1)].x == p[0].x)
        ++minmax;

    if (minmax == last) {
        // One vertical line: its two ends, there and back.
        hull.append(p[0]);
        if (p[size_t(last)].y != p[0].y)
            hull.append(p[size_t(last)]);
        hull.append(p[0]);
    } else {
        // The smallest x: P[maxmin] has the largest y there, P[n-1] the smallest.
        qsizetype maxmin = last;
        while (maxmin > 0 && p[size_t(maxmin - 1)].x == p[size_t(last)].x)
            --maxmin;

        // Upper chain, right to left: points on or below the line from P[0] to P[maxmin]
        // cannot be on it.
        hull.append(p[0]);
        for (qsizetype i = minmax + 1; i <= maxmin; ++i) {
            const Point2 pi = p[size_t(i)];
            if (i < maxmin && isLeft(p[0], p[size_t(maxmin)], pi) >= 0)
                continue;
            while (hull.size() >= 2 && isLeft(hull[hull.size() - 2], hull.last(), pi) <= 0)
                hull.removeLast();
            hull.append(pi);
        }
        if (maxmin < last)
            hull.append(p[size_t(last)]);
        const qsizetype bot = hull.size();

        // Lower chain, left to right: points on or above the line from P[n-1] to P[minmax]
        // cannot be on it.
        for (qsizetype i = maxmin - 1; i >= minmax; --i) {
            const Point2 pi = p[size_t(i)];
            if (i > minmax && isLeft(p[size_t(last)], p[size_t(minmax)], pi) >= 0)
                continue;
            while (hull.size() > bot && isLeft(hull[hull.size() - 2], hull.last(), pi) <= 0)
                hull.removeLast();
            hull.append(pi);
        }
        if (minmax > 0)
            hull.append(p[0]);
    }

    for (Point2 &q : hull)
        q = transform.map(q);
}

void addShapeToHull(ConvexHull &hull, Shape *shape, double tolerance)
{
    if (!shape)
        return;
    const std::unique_ptr<Shape> paths(shape->toPaths(tolerance));
    hull.addShape(paths.get());
}

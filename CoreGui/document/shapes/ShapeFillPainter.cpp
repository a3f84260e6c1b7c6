/*
 * Paints the interiors of closed shapes with one texture image as a single path. Groups are first
 * flattened into a list of leaf shapes with their world transforms; each closed outline is then
 * mapped through the current item transform, with curves cut into line points. Those points gather
 * in a shared buffer that must be flushed into the path before a new subpath starts and after the
 * last primitive.
 */
#include "document/shapes/ShapeFillPainter.h"

#include "document/shapes/GroupShape.h"
#include "document/shapes/PathShape.h"
#include "document/shapes/Shape.h"

#include <QBrush>
#include <QPainter>
#include <QPainterPath>

namespace {
// A zero or tiny flatness (or a huge curve) would otherwise split without end; 2^16 pieces is
// far beyond what any curve on an image needs at a sensible tolerance.
constexpr int kMaxSubdivisionDepth = 16;

double squaredDistance(QPointF a, QPointF b)
{
    const QPointF d = a - b;
    return d.x() * d.x() + d.y() * d.y();
}

QTransform narrowedToFloat(const QTransform &t)
{
    return QTransform(float(t.m11()), float(t.m12()), float(t.m21()), float(t.m22()), float(t.dx()),
                      float(t.dy()));
}

void collectInto(QList<ShapeFillPainter::Item> &items, Shape *shape)
{
    if (shape->kind() == ShapeKind::Group) {
        const auto *group = static_cast<const GroupShape *>(shape);
        for (Shape *child = group->firstChild(); child; child = child->nextShape())
            collectInto(items, child);
        return;
    }
    // The world transform already includes the parent groups, so the list needs no nesting.
    items.append({shape, shape->worldTransform()});
}
} // namespace

ShapeFillPainter::ShapeFillPainter(const QImage &texture) : QImage(texture) {}

void ShapeFillPainter::fillShapes(QPainter *painter, const QList<Shape *> &shapes)
{
    collect(shapes);
    QPainterPath path; // odd-even: a closed shape inside another leaves a hole
    for (const Item &item : std::as_const(items)) {
        // Must be set before addOutline, which maps every vertex and control point through this
        // member.
        itemTransform = narrowedToFloat(Matrix2x3::combinedWith(item.transform, baseTransform));
        if (item.shape->isClosed())
            addOutline(path, item.shape);
    }
    painter->setPen(Qt::NoPen);
    painter->setBrush(QBrush(static_cast<const QImage &>(*this)));
    painter->drawPath(path);
    // The items hold raw shape pointers and collect only appends, so leftovers would be painted
    // again by the next call.
    items.clear();
}

void ShapeFillPainter::collect(const QList<Shape *> &shapes)
{
    for (Shape *s : shapes)
        if (s)
            collectInto(items, s);
}

void ShapeFillPainter::addOutline(QPainterPath &path, Shape *shape)
{
    const PathShape *outline = shape->outlinePath();
    if (!outline)
        return;
    int previousEnd = -1;
    const int count = outline->primCount();
    for (int i = 0; i < count; ++i) {
        const PathPrimitive &prim = outline->prims.at(i);
        // A primitive that doesn't start where the last one ended opens a new subpath: 0-1, 1-2,
        // 5-6 moves to vertices 0 and 5. The pending points are flushed first because they belong
        // to the old subpath.
        if (prim.p0 != previousEnd) {
            flushPoints(path);
            path.moveTo(itemTransform.map(QPointF(outline->vertexPos(prim.p0).x,
                                                  outline->vertexPos(prim.p0).y)));
        }
        if (prim.isCubic()) {
            addBezier(*outline, prim);
        } else {
            const Point2 end = outline->vertexPos(prim.p1);
            points.append(itemTransform.map(QPointF(end.x, end.y)));
        }
        previousEnd = prim.p1;
    }
    flushPoints(path);
}

void ShapeFillPainter::addBezier(const PathShape &outline, const PathPrimitive &prim)
{
    const PathVertex &a = outline.verts.at(prim.p0);
    const PathVertex &b = outline.verts.at(prim.p1);
    const QPointF p0 = itemTransform.map(QPointF(a.vx, a.vy));
    const QPointF p1 = itemTransform.map(QPointF(a.c0x, a.c0y));
    const QPointF p2 = itemTransform.map(QPointF(b.c1x, b.c1y));
    const QPointF p3 = itemTransform.map(QPointF(b.vx, b.vy));
    Rect2 box = Rect2::atPoint({float(p0.x()), float(p0.y())});
    box.uniteWithPoint({float(p1.x()), float(p1.y())});
    box.uniteWithPoint({float(p2.x()), float(p2.y())});
    box.uniteWithPoint({float(p3.x()), float(p3.y())});
    // A Bezier curve stays within the box of its four control points. When that box misses
    // clipRect, the chord to p3 stays outside too, so the fill inside the clip is unchanged.
    if (box.intersects(clipRect)) {
        points.append(p0);
        flattenCubic(p0, p1, p2, p3, true);
    }
    points.append(p3);
}

void ShapeFillPainter::flattenCubic(QPointF p0, QPointF p1, QPointF p2, QPointF p3, bool first)
{
    flattenCubicAt(p0, p1, p2, p3, first, 0);
}

// Halves the curve at its parameter midpoint m and emits points in curve order, leaving both end
// points to addBezier. Flatness is compared with squared distances: at 0.25, a midpoint 0.6 from
// the chord's middle gives 0.36 and splits.
void ShapeFillPainter::flattenCubicAt(QPointF p0, QPointF p1, QPointF p2, QPointF p3, bool first,
                                      int depth)
{
    // For (0,0), (0,4), (4,4), (4,0), m becomes (2,3).
    const QPointF l1 = (p0 + p1) / 2.0;
    const QPointF h = (p1 + p2) / 2.0;
    const QPointF r2 = (p2 + p3) / 2.0;
    const QPointF l2 = (l1 + h) / 2.0;
    const QPointF r1 = (h + r2) / 2.0;
    const QPointF m = (l2 + r1) / 2.0;
    // On the first level the ends are tested too: a loop whose ends meet, or a curve whose
    // midpoint happens to lie on its chord, is still split.
    const bool split = depth < kMaxSubdivisionDepth
                    && (squaredDistance(m, (p0 + p3) / 2.0) > flatness
                        || (first && squaredDistance(p0, p3) > 2.0 * flatness));
    if (!split) {
        points.append(m);
        return;
    }
    flattenCubicAt(p0, l1, l2, m, false, depth + 1);
    points.append(m);
    flattenCubicAt(m, r1, r2, p3, false, depth + 1);
}

void ShapeFillPainter::flushPoints(QPainterPath &path)
{
    for (const QPointF &p : std::as_const(points))
        path.lineTo(p);
    points.resize(0); // keeps the capacity for the next run
}

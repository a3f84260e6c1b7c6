/*
 * Answers each lookup with a shape's outline in view pixels, subdividing curves again only when an
 * input to that work has changed. A lookup finds or makes the shape's entry, then rebuilds it,
 * moves it or leaves it alone. Lookups belong between beginPaint, which rewinds the replay of the
 * previous order, and endPaint, which saves the new order and may sweep. The index and both order
 * lists hold raw pointers into the entry store.
 */
#include "ui/view/ShapeFlattenCache.h"

#include "document/shapes/PathShape.h"
#include "ui/view/ShapeFlattening.h"

#include <algorithm>
#include <cstdint>
#include <cmath>

namespace {
// A mostly unused cache keeps this many entries before it sweeps.
constexpr size_t kSweepFloor = 1024;

QPointF mapped(const QTransform &t, Point2 p)
{
    return t.map(QPointF(p.x, p.y));
}
} // namespace

// Lookups of one shape share one entry, so a later lookup with another offset moves the points
// behind an earlier reference. Finish with it before then, and before endPaint or clear, which can
// destroy it.
const ShapeFlattenCache::Entry &ShapeFlattenCache::lookUp(Shape *shape, PathShape &path,
                                                          const QTransform &t, bool flatten,
                                                          double toleranceSq)
{
    Entry &e = entryOf(shape);
    const bool sameLinear = e.m11 == t.m11() && e.m12 == t.m12() && e.m21 == t.m21() && e.m22 == t.m22();
    // A new entry fails here because its counts start at -1. The data pointers and counts catch a
    // list that was reallocated or resized even if the mark stayed the same.
    const bool valid = sameLinear && e.mark == shape->changeMark && e.flattened == flatten
                       && e.toleranceSq == toleranceSq && e.primData == path.prims.items.constData()
                       && e.vertData == path.verts.items.constData() && e.primCount == path.primCount()
                       && e.vertCount == path.vertCount();
    if (!valid) {
        build(e, path, t, flatten, toleranceSq);
        e.mark = shape->changeMark;
        e.primData = path.prims.items.constData();
        e.vertData = path.verts.items.constData();
        e.primCount = path.primCount();
        e.vertCount = path.vertCount();
        e.m11 = t.m11();
        e.m12 = t.m12();
        e.m21 = t.m21();
        e.m22 = t.m22();
        e.dx = t.dx();
        e.dy = t.dy();
        e.flattened = flatten;
        e.toleranceSq = toleranceSq;
        ++builds;
    } else if (e.dx != t.dx() || e.dy != t.dy()) {
        shift(e, t.dx() - e.dx, t.dy() - e.dy);
        e.dx = t.dx();
        e.dy = t.dy();
        ++shifts;
    }
    // Five array copies of one shape are five lookups but one entry, so it counts once, to compare
    // with the index size.
    if (e.usedInPaint != paint) {
        e.usedInPaint = paint;
        ++usedCount;
    }
    return e;
}

ShapeFlattenCache::Entry &ShapeFlattenCache::entryOf(const Shape *shape)
{
    // If the last paint went A, B, C, D and this one skips B, then A matches at cursor 0, C misses
    // and comes from the index, and its lastPos 2 sets the cursor to 3, so D matches directly.
    Entry *e = nullptr;
    if (cursor < lastOrder.size() && lastOrder[cursor]->shape == shape) {
        e = lastOrder[cursor];
        ++cursor;
    } else {
        Entry *&slot = index[shape];
        if (!slot) {
            store.emplace_back();
            slot = &store.back();
            slot->shape = shape;
        }
        e = slot;
        // Pick the last paint's order up again after this entry, if it had it.
        if (e->lastPos < lastOrder.size() && lastOrder[e->lastPos] == e)
            cursor = e->lastPos + 1;
    }
    order.push_back(e);
    return *e;
}

void ShapeFlattenCache::beginPaint()
{
    ++paint;
    usedCount = 0;
    cursor = 0;
    order.clear();
}

void ShapeFlattenCache::clear()
{
    store.clear();
    index.clear();
    lastOrder.clear();
    order.clear();
    cursor = 0;
}

void ShapeFlattenCache::build(Entry &e, PathShape &path, const QTransform &t, bool flatten,
                              double toleranceSq)
{
    e.points.clear();
    e.ops.clear();
    e.runStarts.clear();
    const int vertCount = path.vertCount();
    int lastEnd = -1;
    auto appendPoints = [&e](QPointF q) {
        if (e.ops.isEmpty() || e.ops.constLast().type != Op::Points) {
            Op op;
            op.type = Op::Points;
            op.first = static_cast<int32_t>(e.points.size());
            e.ops.append(op);
        }
        e.points.append(q);
        ++e.ops.last().count;
    };
    for (const PathPrimitive &prim : path.prims.items) {
        if (prim.p0 < 0 || prim.p1 < 0 || prim.p0 >= vertCount || prim.p1 >= vertCount)
            continue;
        const PathVertex &a = path.verts.at(prim.p0);
        const PathVertex &b = path.verts.at(prim.p1);
        // lastEnd starts at -1, which no accepted p0 equals, so the first primitive opens a
        // sub-path and the constLast below has a point to read.
        if (prim.p0 != lastEnd) {
            Op op;
            op.type = Op::Start;
            op.first = static_cast<int32_t>(e.points.size());
            op.count = 1;
            e.ops.append(op);
            e.runStarts.append(op.first);
            e.points.append(mapped(t, a.pos()));
        }
        const QPointF end = mapped(t, b.pos());
        if (prim.isCubic() && flatten) {
            const QPointF p0 = mapped(t, a.pos());
            const QPointF p1 = mapped(t, a.c0());
            const QPointF p2 = mapped(t, b.c1());
            Op op;
            op.type = Op::Curve;
            op.first = static_cast<int32_t>(e.points.size());
            flattenCubic(p0, p1, p2, end, e.points, 0, toleranceSq);
            e.points.append(end);
            op.count = static_cast<int32_t>(e.points.size()) - op.first;
            op.left = std::min({p0.x(), p1.x(), p2.x(), end.x()});
            op.right = std::max({p0.x(), p1.x(), p2.x(), end.x()});
            op.top = std::min({p0.y(), p1.y(), p2.y(), end.y()});
            op.bottom = std::max({p0.y(), p1.y(), p2.y(), end.y()});
            e.ops.append(op);
        } else if (prim.isCubic()) {
            appendPoints(end);
        } else {
            // The distance runs from the last emitted point, so short steps add up: of two 0.3 px
            // steps to the right the first is dropped and the second, now 0.6 away, is kept.
            const QPointF last = e.points.constLast();
            if (std::fabs(end.x() - last.x()) + std::fabs(end.y() - last.y()) >= kMinLineStepPx)
                appendPoints(end);
        }
        lastEnd = prim.p1;
    }
    // Two sub-paths of 4 and 3 points give 0, 4, 7; an empty path gives just 0.
    e.runStarts.append(static_cast<int32_t>(e.points.size()));

    e.left = e.top = INFINITY;
    e.right = e.bottom = -INFINITY;
    for (const QPointF &p : std::as_const(e.points)) {
        e.left = std::min(e.left, p.x());
        e.right = std::max(e.right, p.x());
        e.top = std::min(e.top, p.y());
        e.bottom = std::max(e.bottom, p.y());
    }
    for (const Op &op : std::as_const(e.ops)) {
        if (op.type != Op::Curve)
            continue;
        e.left = std::min(e.left, op.left);
        e.right = std::max(e.right, op.right);
        e.top = std::min(e.top, op.top);
        e.bottom = std::max(e.bottom, op.bottom);
    }
}

void ShapeFlattenCache::shift(Entry &e, double ddx, double ddy)
{
    const QPointF d(ddx, ddy);
    for (QPointF &p : e.points)
        p += d;
    for (Op &op : e.ops) {
        if (op.type != Op::Curve)
            continue;
        op.left += ddx;
        op.right += ddx;
        op.top += ddy;
        op.bottom += ddy;
    }
    e.left += ddx;
    e.right += ddx;
    e.top += ddy;
    e.bottom += ddy;
}

void ShapeFlattenCache::endPaint()
{
    lastOrder.swap(order);
    order.clear();
    // With 300 entries used the index may hold 1024 before a sweep, with 800 used it may hold
    // 1600.
    if (index.size() <= std::max(kSweepFloor, 2 * usedCount)) {
        for (size_t i = 0; i < lastOrder.size(); ++i)
            lastOrder[i]->lastPos = i;
        return;
    }
    // Keep only what this paint used, in the order it used it.
    std::deque<Entry> kept;
    index.clear();
    for (Entry *e : lastOrder) {
        // A shape looked up twice is listed twice. Moving an entry only copies its raw shape
        // pointer, so the second visit can still read it and finds the shape indexed.
        if (index.count(e->shape))
            continue;
        kept.push_back(std::move(*e));
        index[kept.back().shape] = &kept.back();
    }
    // Swapping deques leaves the elements at their addresses, so the pointers just put in index
    // now lead into store; the unused entries die with kept.
    store.swap(kept);
    lastOrder.clear();
    for (Entry &e : store) {
        e.lastPos = lastOrder.size();
        lastOrder.push_back(&e);
    }
}

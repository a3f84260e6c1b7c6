/*
 * Splits a shape's outline into straight-line paths in document coordinates. Groups are entered
 * recursively; elsewhere the primitives are walked in stored order, each extending the current run
 * or, where the chain breaks, finishing it and starting another. Finished runs with at least one
 * line go to the caller's list, and the rest are deleted.
 */
#include "planning/PathEditFallbacks.h"

#include "document/shapes/GroupShape.h"

namespace pathfallback {

namespace {

void appendPoint(PathShape &path, Point2 p)
{
    auto &verts = path.verts.items;
    if (!verts.isEmpty() && verts.last().pos() == p)
        return; // a zero-length piece adds nothing
    // Index of the vertex before p, or -1 for a run's first point, which gets no line yet.
    const int from = static_cast<int>(verts.size()) - 1;
    verts.append(PathVertex::at(p));
    if (from >= 0)
        path.prims.items.append(PathPrimitive{PathPrimitive::Line, from, from + 1});
}

// A run that ends where it started is closed by index, so that isClosed sees it.
void finishRun(PathShape *path, QList<Shape *> &out)
{
    // Null at the first break, when no run has been started.
    if (!path)
        return;
    auto &verts = path->verts.items;
    auto &prims = path->prims.items;
    if (prims.isEmpty()) {
        delete path;
        return;
    }
    if (prims.size() >= 2 && verts.last().pos() == verts.first().pos()) {
        prims.last().p1 = 0;
        verts.removeLast();
    }
    out.append(path);
}

} // namespace

void appendFlattenedRuns(Shape *shape, QList<Shape *> &out, float tolerance)
{
    if (!shape)
        return;
    if (shape->kind() == ShapeKind::Group) {
        for (Shape *c = static_cast<GroupShape *>(shape)->firstChild(); c; c = c->nextShape())
            appendFlattenedRuns(c, out, tolerance);
        return;
    }
    if (shape->kind() == ShapeKind::Bitmap)
        return;
    PathShape *outline = shape->outlinePath();
    if (!outline || outline->prims.isEmpty())
        return;

    // The outline is in the shape's local coordinates; flattening happens in document
    // coordinates so that the tolerance is in millimetres there.
    const Matrix2x3 m = shape->worldTransform();
    const auto &prims = outline->prims.items;
    const auto &verts = outline->verts.items;
    PathShape *run = nullptr;
    QList<Point2> points;
    for (int i = 0; i < prims.size(); ++i) {
        const PathPrimitive &p = prims[i];
        const PathVertex &a = verts[p.p0];
        const PathVertex &b = verts[p.p1];
        // Compares with the previous primitive only, by index or by position. It is false for i =
        // 0, so run is set before any point is added.
        const bool continues =
            i > 0 && (p.p0 == prims[i - 1].p1 || a.pos() == verts[prims[i - 1].p1].pos());
        if (!continues) {
            finishRun(run, out);
            run = new PathShape;
            run->cutSetting = shape->cutSetting;
            run->cutOrder = shape->cutOrder;
            run->powerScale = shape->powerScale;
            appendPoint(*run, m.map(a.pos()));
        }
        if (p.isCubic()) {
            points.clear();
            flattenBezier(m.map(a.pos()), m.map(a.c0()), m.map(b.c1()), m.map(b.pos()), tolerance, points);
            // The run already ends at the curve's start, so the first flattened point is skipped.
            for (int k = 1; k < points.size(); ++k)
                appendPoint(*run, points[k]);
        } else {
            appendPoint(*run, m.map(b.pos()));
        }
    }
    // No break follows the last run, so it is finished here.
    finishRun(run, out);
}

} // namespace pathfallback

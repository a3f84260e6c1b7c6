#pragma once
// Operands for the boolean and cutter tests: circles of cubics, stars, figure-eights and the
// rings of a result read back as points, so Shapely can be given both sides.

#include "document/shapes/BezierCircle.h"
#include "document/shapes/GroupShape.h"
#include "document/shapes/PathShape.h"

#include <QList>

#include <cmath>
#include <memory>
#include <numbers>

namespace fixtures {

// A closed circle of four cubics (the last ends on vertex 0), counter-clockwise from
// (c.x + r, c.y).
inline std::unique_ptr<PathShape> circle(Point2 c, float r)
{
    const float h = r * kBezierCircleFactor;
    auto p = std::make_unique<PathShape>();
    const Point2 on[] = {{c.x + r, c.y}, {c.x, c.y + r}, {c.x - r, c.y}, {c.x, c.y - r}};
    const Point2 tangent[] = {{0, h}, {-h, 0}, {0, -h}, {h, 0}}; // direction of travel
    for (int i = 0; i < 4; ++i) {
        PathVertex v = PathVertex::at(on[i]);
        v.setC0(on[i] + tangent[i]);
        v.setC1(on[i] - tangent[i]);
        p->verts.append(v);
    }
    for (int i = 0; i < 4; ++i)
        p->prims.append(PathPrimitive{PathPrimitive::Cubic, i, (i + 1) % 4});
    return p;
}

inline QList<Point2> starRing(Point2 c, float outer, float inner, int tips, float turn = 0.0f)
{
    QList<Point2> pts;
    for (int k = 0; k < 2 * tips; ++k) {
        const double a = turn + std::numbers::pi * k / tips;
        const float r = (k % 2) ? inner : outer;
        pts.append(Point2(c.x + r * float(std::cos(a)), c.y + r * float(std::sin(a))));
    }
    return pts;
}

// Every path of a shape tree (a path or a group of them at any depth).
inline QList<PathShape *> pathsOf(Shape *shape)
{
    QList<PathShape *> out;
    if (!shape)
        return out;
    if (shape->kind() == ShapeKind::Group) {
        for (Shape *c = static_cast<GroupShape *>(shape)->firstChild(); c; c = c->nextShape())
            out.append(pathsOf(c));
    } else if (shape->kind() == ShapeKind::Path) {
        out.append(static_cast<PathShape *>(shape));
    }
    return out;
}

// The shape flattened finely, one list of document points per connected run, in run order.
inline QList<QList<Point2>> ringsOf(Shape *shape, double tolerance = 0.002)
{
    QList<QList<Point2>> rings;
    if (!shape)
        return rings;
    QList<Shape *> flat;
    shape->appendSubpaths(flat, tolerance);
    for (Shape *s : std::as_const(flat)) {
        auto *p = static_cast<PathShape *>(s);
        QList<Point2> ring;
        for (int i = 0; i < p->primCount(); ++i) {
            const PathPrimitive &prim = p->prims.at(i);
            if (i == 0)
                ring.append(p->vertexPos(prim.p0));
            ring.append(p->vertexPos(prim.p1));
        }
        if (!ring.isEmpty())
            rings.append(ring);
        delete s;
    }
    return rings;
}

} // namespace fixtures

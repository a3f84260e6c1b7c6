#include "planning/BandSlicing.h"

#include "document/shapes/PathShape.h"
#include "document/shapes/RasterBurnCursor.h"

#include <memory>
#include <utility>

namespace {

// A vertex made by the slicer: full power in both control-point x fields, no flag.
constexpr float kSliceVertexPower = 1.0f;
constexpr float kSliceVertexControlY = 0.0f;
constexpr uint8_t kSliceVertexFlag = 0;

float along(Point2 p, bool alongX)
{
    return alongX ? p.x : p.y;
}

// The point of the segment from p towards q where the band coordinate is c.
Point2 pointAt(Point2 p, Point2 q, float c, bool alongX)
{
    const float s = (c - along(p, alongX)) / (along(q, alongX) - along(p, alongX));
    return p + (q - p) * s;
}

// The end p of segment p-q moved onto the band when it lies outside.
Point2 clipEnd(Point2 p, Point2 q, float from, float to, bool alongX)
{
    const float c = along(p, alongX);
    if (from <= c && c < to)
        return p;
    return pointAt(p, q, c < from ? from : to, alongX);
}

void appendSliceVertex(PathShape &path, Point2 p)
{
    PathVertex v;
    v.setPos(p);
    v.c0x = kSliceVertexPower;
    v.c0y = kSliceVertexControlY;
    v.c1x = kSliceVertexPower;
    v.c1y = kSliceVertexControlY;
    v.sm = kSliceVertexFlag;
    path.verts.append(v);
}

std::unique_ptr<PathShape> clipToBand(PathShape &source, float from, float to, bool alongX)
{
    auto clipped = std::make_unique<PathShape>();
    clipped->copyBaseFrom(source);
    // The cursor reads a raster output held as rows as the lists it stands for; every other
    // path it reads primitive by primitive from the lists.
    RasterBurnCursor burns(source);
    while (burns.next()) {
        const Point2 p0 = burns.from().pos();
        const Point2 p1 = burns.to().pos();
        const float c0 = along(p0, alongX);
        const float c1 = along(p1, alongX);
        if ((c0 < from && c1 < from) || (c0 >= to && c1 >= to))
            continue;
        const Point2 q0 = clipEnd(p0, p1, from, to, alongX);
        const Point2 q1 = clipEnd(p1, p0, from, to, alongX);
        if (pointsNearlyEqual(q0, q1))
            continue;
        // Clipped segments that meet share their vertex, so a run across the band stays one chain.
        if (clipped->verts.isEmpty() || !pointsNearlyEqual(clipped->verts.at(clipped->vertCount() - 1).pos(), q0))
            appendSliceVertex(*clipped, q0);
        appendSliceVertex(*clipped, q1);
        const int end = clipped->vertCount() - 1;
        clipped->prims.append(PathPrimitive{PathPrimitive::Line, end - 1, end});
    }
    // The base state brought the source's bounds along; the clipped path has its own.
    clipped->markChanged();
    return clipped;
}

} // namespace

void sliceShapesToBand(const QList<Shape *> &shapes, float from, float to, bool alongX, QList<Shape *> &out)
{
    for (Shape *shape : shapes) {
        // A caller may have taken an entry out of its list.
        if (!shape || shape->kind() != ShapeKind::Path)
            continue;
        const Rect2 &box = shape->bounds();
        const float lo = alongX ? box.x : box.y;
        const float hi = alongX ? box.right() : box.top();
        if (from > hi || to <= lo)
            continue;
        if (from <= lo && to > hi) {
            out.append(shape->clone(nullptr));
            continue;
        }
        std::unique_ptr<PathShape> clipped = clipToBand(*static_cast<PathShape *>(shape), from, to, alongX);
        if (clipped->primCount() > 0)
            out.append(clipped.release());
    }
}

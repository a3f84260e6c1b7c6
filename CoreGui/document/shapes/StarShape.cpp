/*
 * Builds star outlines as path vertices and primitives, and exposes points, bulge and ratio as
 * numbered properties. The geometry and property code sits in static functions that take their
 * values as arguments, so another star kind can share them, while the overrides pass in this
 * shape's fields. An outline is built in order: positions, then handles, then the primitives that
 * join them.
 */
#include "document/shapes/StarShape.h"

#include "core/geometry/Units.h"

#include <QCoreApplication>

#include <cmath>

namespace {
using geom::kTwoPi;
// Inner vertices reach a third of the way towards their neighbours' handles.
constexpr float kInnerHandleFraction = 0.33f;
constexpr int kMinPoints = 3;
constexpr int kMaxPoints = 40;
constexpr float kFractionStep = 0.05f;
} // namespace

StarShape::StarShape() = default;

Shape *StarShape::clone(CloneObserver *observer)
{
    auto *copy = new StarShape;
    copyPrimitiveTo(*copy);
    // The star's own fields are copied by hand, so a field added to the class needs a line here.
    // The observer is called last and sees a complete copy.
    copy->ratio = ratio;
    copy->bulge = bulge;
    copy->points = points;
    if (observer)
        observer->shapeCloned(copy, this);
    return copy;
}

void StarShape::appendStarOutline(PathShape &outline, float hw, float hh, int vertexCount,
                                  const float *ringFactors, int ringPeriod, float bulge)
{
    const int n = vertexCount;
    if (n <= 0)
        return;
    const float step = kTwoPi / static_cast<float>(n);
    QList<PathVertex> &verts = outline.verts.items;
    // Indices count from what the outline already holds, so a star can be appended to a path that
    // has geometry.
    const qsizetype first = verts.size();
    verts.reserve(first + n);
    for (int i = 0; i < n; ++i) {
        // With n = 10 the step is 36 degrees: for hw = hh = 10 and a factor of 0.4, vertex 1 lands
        // near (2.35, -3.24).
        const float a = static_cast<float>(i) * step;
        const float f = ringFactors[i % ringPeriod];
        verts.append(PathVertex::at({std::sin(a) * hw * f, -std::cos(a) * hh * f}));
    }
    // Taken after the last append, so the pointer stays valid while the handles are set.
    PathVertex *v = verts.data() + first;
    if (bulge != 0.0f) {
        // Even vertices: handles along the tangent of the circle through them, as long as
        // half the bulge times the distance to the next vertex of their kind.
        for (int i = 0; i < n; i += 2) {
            const Point2 p = v[i].pos();
            const Point2 dir = Point2(p.y, -p.x).normalized();
            const float h = (v[(i + 2) % n].pos() - p).length();
            // c0 faces the next vertex and c1 the previous one. For five points, hw = hh = 10 and
            // bulge 0.5, h is about 11.76, so vertex 0 at (0, -10) gets c0 near (2.94, -10).
            const Point2 handle = dir * (bulge * 0.5f * h);
            v[i].setC0(p - handle);
            v[i].setC1(p + handle);
        }
        // Needs the even handles from the loop above, because each inner handle aims at the facing
        // handle of its neighbour. Starting at 1 keeps i - 1 in range without a modulo.
        for (int i = 1; i < n; i += 2) {
            const Point2 q = v[i].pos();
            v[i].setC0(q + (v[(i + 1) % n].c1() - q) * kInnerHandleFraction);
            v[i].setC1(q + (v[i - 1].c0() - q) * kInnerHandleFraction);
        }
    }
    const int type = bulge != 0.0f ? PathPrimitive::Cubic : PathPrimitive::Line;
    outline.prims.items.reserve(outline.prims.size() + n);
    // The modulo closes the ring: the last primitive runs from first + n - 1 back to first.
    for (int i = 0; i < n; ++i)
        outline.prims.append({type, static_cast<int32_t>(first + i), static_cast<int32_t>(first + (i + 1) % n)});
}

void StarShape::appendOutline(PathShape &outline) const
{
    // The period of 2 matches the even and odd split of the handle loops.
    const float factors[2] = {1.0f, ratio};
    appendStarOutline(outline, halfWidth, halfHeight, boundedVertexCount(points, 2, true), factors, 2,
                      bulge);
}

bool StarShape::starPropertyInfo(const char *context, int id, ShapePropertyInfo &info)
{
    switch (id) {
    case KindProperty5:
        info.name = QCoreApplication::translate(context, "Points", "Number of points");
        info.type = PropertyType::Int;
        info.setIntRange(kMinPoints, kMaxPoints, 1);
        return true;
    case BulgeProperty:
        info.name = QCoreApplication::translate(context, "Bulge");
        info.type = PropertyType::Float;
        info.setFloatRange(0.0f, 1.0f, kFractionStep);
        return true;
    case RatioProperty:
        info.name = QCoreApplication::translate(context, "Ratio");
        info.type = PropertyType::Float;
        info.setFloatRange(0.0f, 1.0f, kFractionStep);
        return true;
    default:
        return false;
    }
}

bool StarShape::kindPropertyInfo(int id, ShapePropertyInfo &info) const
{
    return starPropertyInfo("StarShape", id, info);
}

bool StarShape::getStarFloat(int id, float bulge, float ratio, float &value)
{
    switch (id) {
    case BulgeProperty:
        value = bulge;
        return true;
    case RatioProperty:
        value = ratio;
        return true;
    default:
        return false;
    }
}

// bulge comes before ratio and both are float references, so swapped arguments would still
// compile.
bool StarShape::setStarFloat(int id, float value, float &bulge, float &ratio)
{
    switch (id) {
    case BulgeProperty:
        bulge = value;
        return true;
    case RatioProperty:
        ratio = value;
        return true;
    default:
        return false;
    }
}

bool StarShape::getStarInt(int id, int32_t points, int &value)
{
    if (id != KindProperty5)
        return false;
    value = points;
    return true;
}

bool StarShape::setStarInt(int id, int value, int32_t &points)
{
    if (id != KindProperty5)
        return false;
    // Stored without clamping: the 3 to 40 range goes only into the property record.
    points = value;
    return true;
}

bool StarShape::getKindFloat(int id, float &value) const
{
    return getStarFloat(id, bulge, ratio, value);
}

bool StarShape::setKindFloat(int id, float value)
{
    return setStarFloat(id, value, bulge, ratio);
}

bool StarShape::getKindInt(int id, int &value) const
{
    return getStarInt(id, points, value);
}

bool StarShape::setKindInt(int id, int value)
{
    return setStarInt(id, value, points);
}

/*
 * Builds a regular polygon's outline and its bounds from one vertex formula, so the bounds need no
 * built outline. The side count is the one parameter added to the shared half sizes, and it is
 * read and written through the integer property hooks. Storing it notifies nobody here; the base
 * class setter does that once the hook returns true.
 */
#include "document/shapes/PolygonShape.h"

#include "core/geometry/Units.h"

#include <QCoreApplication>

#include <cmath>

namespace {
using geom::kTwoPi;
// The range the editors offer.
constexpr int kMinSides = 3;
constexpr int kMaxSides = 40;
} // namespace

PolygonShape::PolygonShape() = default;

Shape *PolygonShape::clone(CloneObserver *observer)
{
    auto *copy = new PolygonShape;
    copyPrimitiveTo(*copy);
    copy->sides = sides;
    if (observer)
        observer->shapeCloned(copy, this);
    return copy;
}

// With n = 4, vertex 0 sits at 45 degrees and vertex 3 at 315, both at y = 0.707 * halfHeight, so
// the closing edge crosses the +y axis.
Point2 PolygonShape::vertexAt(int i, int n) const
{
    // Half a step off the +y axis, so an edge (not a vertex) lies across it.
    const float theta = (static_cast<float>(i) + 0.5f) * kTwoPi / static_cast<float>(n);
    return {std::sin(theta) * halfWidth, std::cos(theta) * halfHeight};
}

void PolygonShape::appendOutline(PathShape &outline) const
{
    // 0 for a rejected count: both loops are then skipped and % n is not evaluated.
    const int n = boundedVertexCount(sides, 1, true);
    outline.verts.items.reserve(n);
    outline.prims.items.reserve(n);
    for (int i = 0; i < n; ++i)
        outline.verts.append(PathVertex::at(vertexAt(i, n)));
    for (int i = 0; i < n; ++i)
        outline.prims.append({PathPrimitive::Line, i, (i + 1) % n});
}

void PolygonShape::unitePoints(const Matrix2x3 &m, Rect2 &r) const
{
    const int n = vertexCount();
    for (int i = 0; i < n; ++i)
        r.uniteWithPoint(m.map(vertexAt(i, n)));
}

void PolygonShape::updateBounds()
{
    const Matrix2x3 w = worldTransform();
    // Starting from the mapped centre leaves a one-point box when there are no vertices.
    cachedBounds = Rect2::atPoint(w.map(Point2()));
    unitePoints(w, cachedBounds);
    cachedControlBounds = cachedBounds;
}

void PolygonShape::addToOutputBounds(const Matrix2x3 *extra, Rect2 &bounds, bool &started,
                                     bool anyOutput, bool anyFrame)
{
    if (!countsForOutput(anyOutput, anyFrame))
        return;
    const Matrix2x3 m = outputTransform(extra);
    if (!started) {
        // Only the first contributing shape starts the box; later ones extend it.
        bounds = Rect2::atPoint(m.map(Point2()));
        started = true;
    }
    unitePoints(m, bounds);
}

bool PolygonShape::kindPropertyInfo(int id, ShapePropertyInfo &info) const
{
    if (id != KindProperty5)
        return false;
    // The record arrives filled in as a length, so type and range must both be replaced.
    info.name = QCoreApplication::translate("PolygonShape", "Sides", "Number of sides");
    info.type = PropertyType::Int;
    info.setIntRange(kMinSides, kMaxSides, 1);
    return true;
}

bool PolygonShape::getKindInt(int id, int &value) const
{
    if (id != KindProperty5)
        return false;
    value = sides;
    return true;
}

bool PolygonShape::setKindInt(int id, int value)
{
    if (id != KindProperty5)
        return false;
    sides = value;
    return true;
}

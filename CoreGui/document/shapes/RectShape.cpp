/*
 * Turns two half sizes and a corner radius into an outline, bounds, output extent and hit points,
 * all in coordinates centred on the local origin. A zero radius gives four lines; any other gives
 * eight vertices joined by alternating lines and cubics. Bounds, output extent and hits use the
 * sharp corners whatever the radius. The radius is limited when set and again when the outline is
 * built, because the half sizes may change in between.
 */
#include "document/shapes/RectShape.h"

#include "document/shapes/BezierCircle.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {
constexpr float kLargestFloat = std::numeric_limits<float>::max();
constexpr float kRadiusStep = 1.0f;
} // namespace

RectShape::RectShape() = default;

Shape *RectShape::clone(CloneObserver *observer)
{
    auto *copy = new RectShape;
    copyPrimitiveTo(*copy);
    // Copied directly, not through the clamping setter, so a radius now too large for the sides
    // survives cloning unchanged.
    copy->cornerRadius = cornerRadius;
    if (observer)
        observer->shapeCloned(copy, this);
    return copy;
}

void RectShape::setCornerRadiusClamped(float r)
{
    // The sign chooses the corner style and is kept: with half sizes 30 and 10, 25 becomes 10 and
    // -25 becomes -10.
    if (r > 0.0f)
        r = std::min({r, halfWidth, halfHeight});
    else if (r < 0.0f)
        r = std::max({r, -halfWidth, -halfHeight});
    cornerRadius = r;
}

void RectShape::appendOutline(PathShape &outline) const
{
    const float hw = halfWidth;
    const float hh = halfHeight;
    const float r = cornerRadius;
    const Point2 corner[4] = {{hw, -hh}, {-hw, -hh}, {-hw, hh}, {hw, hh}};
    if (r == 0.0f) {
        for (const Point2 &c : corner)
            outline.verts.append(PathVertex::at(c));
        // Indices count from 0, so the outline must have no vertices on entry; this holds for the
        // eight-vertex case too.
        for (int i = 0; i < 4; ++i)
            outline.prims.append({PathPrimitive::Line, i, (i + 1) % 4});
        return;
    }

    // The stored radius may be larger than the sides allow since the size changed.
    const float m = std::min({std::fabs(r), hw, hh});
    // Half sizes 30 and 10 with a stored radius of 15 give m = 10: the first line runs from (20,
    // -10) to (-20, -10), and the two upright lines shrink to zero length.
    const Point2 pos[8] = {{hw - m, -hh}, {m - hw, -hh}, {-hw, m - hh}, {-hw, hh - m},
                           {m - hw, hh},  {hw - m, hh},  {hw, hh - m},  {hw, m - hh}};
    for (int i = 0; i < 8; ++i) {
        const Point2 v = pos[i];
        // The corner this vertex's arc goes round.
        const Point2 d = (corner[((i + 1) / 2) % 4] - v) * kBezierCircleFactor;
        // Odd vertices begin an arc and even ones end it, so vertices 1 and 2 share corner 1, and
        // 7 and 0 share corner 0.
        PathVertex pv = PathVertex::at(v);
        if (r > 0.0f) {
            pv.setC0((i % 2) ? v + d : v - d);
            pv.setC1(v + d);
            pv.sm = 1;
        } else {
            // Turning d by a quarter turn, in opposite senses at the two ends, points both handles
            // into the rectangle and makes the arc concave.
            const Point2 c = (i % 2) ? v + Point2(d.y, -d.x) : v + Point2(-d.y, d.x);
            pv.setC0(c);
            pv.setC1(c);
        }
        outline.verts.append(pv);
    }
    for (int i = 0; i < 8; ++i)
        outline.prims.append({(i % 2) ? PathPrimitive::Cubic : PathPrimitive::Line, i, (i + 1) % 8});
}

void RectShape::updateBounds()
{
    const Rect2 r = worldTransform().mapCenteredBox(halfWidth, halfHeight);
    // One box serves for both, since neither the curves nor their handles leave the sharp
    // rectangle.
    cachedBounds = r;
    cachedControlBounds = r;
}

void RectShape::addToOutputBounds(const Matrix2x3 *extra, Rect2 &bounds, bool &started,
                                  bool anyOutput, bool anyFrame)
{
    if (!countsForOutput(anyOutput, anyFrame))
        return;
    const Matrix2x3 m = outputTransform(extra);
    const Point2 corners[4] = {m.map({-halfWidth, -halfHeight}), m.map({halfWidth, -halfHeight}),
                               m.map({-halfWidth, halfHeight}), m.map({halfWidth, halfHeight})};
    for (const Point2 &c : corners) {
        // The first corner replaces whatever bounds held; started stays true so that further
        // shapes extend the same box.
        if (!started) {
            bounds = Rect2::atPoint(c);
            started = true;
        } else {
            bounds.uniteWithPoint(c);
        }
    }
}

void RectShape::appendPointHits(const Matrix2x3 &w, Point2 point, float tolerance,
                                QList<ShapeHit> &hits, int filter)
{
    const float hw = halfWidth;
    const float hh = halfHeight;
    // The sharp corners, also on a rounded rectangle.
    const Point2 mids[4] = {{0.0f, -hh}, {0.0f, hh}, {-hw, 0.0f}, {hw, 0.0f}};
    for (int i = 0; i < 4; ++i) {
        if (!(filter & HitFilter::noVertices))
            addPointHit(hits, w.map({(i % 2) ? hw : -hw, i >= 2 ? hh : -hh}), HitKind::Vertex, point,
                        tolerance);
        if (!(filter & HitFilter::noMidpoints))
            addPointHit(hits, w.map(mids[i]), HitKind::Midpoint, point, tolerance);
    }
}

bool RectShape::kindPropertyInfo(int id, ShapePropertyInfo &info) const
{
    if (id != KindProperty5)
        return false;
    info.name = QCoreApplication::translate("RectangleShape", "Corner Radius");
    info.description =
        QCoreApplication::translate("RectangleShape", "Sets the radius for curved corners on a rectangle");
    // The range is left wide because the setter does the limiting, so a value read back can be
    // smaller than the one entered.
    info.setFloatRange(-kLargestFloat, kLargestFloat, kRadiusStep);
    return true;
}

bool RectShape::getKindFloat(int id, float &value) const
{
    if (id != KindProperty5)
        return false;
    value = cornerRadius;
    return true;
}

bool RectShape::setKindFloat(int id, float value)
{
    if (id != KindProperty5)
        return false;
    setCornerRadiusClamped(value);
    return true;
}

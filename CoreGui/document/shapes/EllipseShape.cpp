/*
 * Describes an ellipse in two ways: as cubic pieces for the outline and as sampled points for
 * tight bounds. The sampled points serve both the cached bounds and the output bounds through
 * uniteSamples, each with its own matrix, while the control bounds are taken from the outline's
 * vertices and handles. Geometry is built around the local origin from halfWidth and halfHeight,
 * and the matrix is applied afterwards.
 */
#include "document/shapes/EllipseShape.h"

#include "core/geometry/CurveFlattening.h"
#include "core/geometry/Units.h"
#include "document/shapes/BezierCircle.h"
#include "document/shapes/PathShape.h"

#include <algorithm>
#include <cmath>

namespace {
// The bounds sample a quarter turn in steps of pi/256, mirrored into the four quadrants.
constexpr int kBoundsSamples = 129;
// The last sample, i = 128, lands on 128 · pi/256 = pi/2, so both ends of the quarter turn are
// included.
constexpr float kBoundsSampleStep = 0.012271847f;
// cos(pi/4): where the 45-degree snap points sit.
const float kCos45 = std::cos(0.7853982f);
} // namespace

EllipseShape::EllipseShape() = default;

Shape *EllipseShape::clone(CloneObserver *observer)
{
    auto *copy = new EllipseShape;
    copyPrimitiveTo(*copy);
    if (observer)
        observer->shapeCloned(copy, this);
    return copy;
}

void EllipseShape::appendOutline(PathShape &outline) const
{
    const float rx = halfWidth;
    const float ry = halfHeight;
    // A large ellipse takes the arc helper's shorter pieces, so its outline stays within the
    // output tolerance; the usual four quarter turns are kept for every other one.
    const float radius = std::max(std::fabs(rx), std::fabs(ry));
    QList<Point2> pieces;
    // A zero radius skips the helper and with it the division by radius below; the four-vertex
    // form then puts its points on the origin.
    const int count = radius > 0.0f ? appendArcBeziers({0.0f, 0.0f}, radius, 0.0f, -geom::kTwoPi, pieces) : 0;
    if (count > 4) {
        // The pieces describe a circle of the larger radius. Scaling each axis by its own ratio
        // squeezes it into the ellipse: with rx = 100 and ry = 50, x is kept and y is halved.
        for (Point2 &p : pieces)
            p = {p.x * rx / radius, p.y * ry / radius};
        for (int i = 0; i < count; ++i) {
            PathVertex v = PathVertex::at(pieces.at(4 * i));
            v.setC0(pieces.at(4 * i + 1));
            // Each piece takes four entries: start, two handles, end. A vertex's incoming handle
            // therefore belongs to the piece before it; with 8 pieces, vertex 0 reads entry 4 · 7
            // + 2 = 30.
            v.setC1(pieces.at(4 * ((i + count - 1) % count) + 2));
            v.sm = 1;
            outline.verts.append(v);
        }
        for (int i = 0; i < count; ++i)
            outline.prims.append({PathPrimitive::Cubic, i, (i + 1) % count});
        return;
    }
    const float kx = kBezierCircleFactor * rx;
    const float ky = kBezierCircleFactor * ry;
    // At the angles 0, -90, -180 and -270 degrees: the point, then its tangent's handles
    // (outgoing c0 = P + k·T, incoming c1 = P - k·T).
    const Point2 pos[4] = {{rx, 0.0f}, {0.0f, -ry}, {-rx, 0.0f}, {0.0f, ry}};
    // The quarter from (rx, 0) to (0, -ry) leaves with the handle (rx, -ky) and arrives with (kx,
    // -ry), so it starts vertical and ends horizontal.
    const Point2 handle[4] = {{0.0f, -ky}, {-kx, 0.0f}, {0.0f, ky}, {kx, 0.0f}};
    for (int i = 0; i < 4; ++i) {
        PathVertex v = PathVertex::at(pos[i]);
        v.setC0(pos[i] + handle[i]);
        v.setC1(pos[i] - handle[i]);
        v.sm = 1;
        outline.verts.append(v);
    }
    for (int i = 0; i < 4; ++i)
        outline.prims.append({PathPrimitive::Cubic, i, (i + 1) % 4});
}

void EllipseShape::uniteSamples(const Matrix2x3 &m, Rect2 &r) const
{
    for (int i = 0; i < kBoundsSamples; ++i) {
        const float theta = static_cast<float>(i) * kBoundsSampleStep;
        const float a = std::sin(theta) * halfWidth;
        const float c = std::cos(theta) * halfHeight;
        // Mirroring gives four points for one sine and cosine. Signs of the half sizes do not
        // matter, as both signs are visited on each axis.
        r.uniteWithPoint(m.map({a, c}));
        r.uniteWithPoint(m.map({-a, c}));
        r.uniteWithPoint(m.map({a, -c}));
        r.uniteWithPoint(m.map({-a, -c}));
    }
}

void EllipseShape::updateBounds()
{
    const Matrix2x3 w = worldTransform();
    // The two flags are tested separately, so a request that needs one box does not recompute the
    // other.
    if (hasCache(ShapeCache::boundsDirty)) {
        // The mapped centre is a valid start because it lies inside the ellipse and cannot enlarge
        // the result.
        cachedBounds = Rect2::atPoint(w.map(Point2()));
        uniteSamples(w, cachedBounds);
    }
    if (hasCache(ShapeCache::controlBoundsDirty)) {
        cachedControlBounds = Rect2::atPoint(w.map(Point2()));
        const PathShape *outline = outlinePath();
        // A cubic stays within the hull of its end points and handles, so this box encloses the
        // drawn outline.
        for (int i = 0; i < outline->vertCount(); ++i) {
            const PathVertex &v = outline->verts.at(i);
            cachedControlBounds.uniteWithPoint(w.map(v.pos()));
            cachedControlBounds.uniteWithPoint(w.map(v.c0()));
            cachedControlBounds.uniteWithPoint(w.map(v.c1()));
        }
    }
}

void EllipseShape::addToOutputBounds(const Matrix2x3 *extra, Rect2 &bounds, bool &started,
                                     bool anyOutput, bool anyFrame)
{
    if (!countsForOutput(anyOutput, anyFrame))
        return;
    const Matrix2x3 m = outputTransform(extra);
    // Only the first shape may set bounds; later ones must extend what is already there.
    if (!started) {
        bounds = Rect2::atPoint(m.map(Point2()));
        started = true;
    }
    uniteSamples(m, bounds);
}

void EllipseShape::appendPointHits(const Matrix2x3 &w, Point2 point, float tolerance,
                                   QList<ShapeHit> &hits, int filter)
{
    const float hw = halfWidth;
    const float hh = halfHeight;
    if (!(filter & HitFilter::noVertices)) {
        for (Point2 q : {Point2(0.0f, -hh), Point2(0.0f, hh), Point2(-hw, 0.0f), Point2(hw, 0.0f)})
            addPointHit(hits, w.map(q), HitKind::Vertex, point, tolerance);
    }
    if (!(filter & HitFilter::noMidpoints)) {
        // For hw = 10 and hh = 5 this gives about (7.07, 3.54), a point on the ellipse halfway
        // through the quarter's parameter, not at 45 degrees as seen from the centre.
        const float cx = hw * kCos45;
        const float cy = hh * kCos45;
        for (Point2 q : {Point2(-cx, -cy), Point2(-cx, cy), Point2(cx, cy), Point2(cx, -cy)})
            addPointHit(hits, w.map(q), HitKind::Midpoint, point, tolerance);
    }
}

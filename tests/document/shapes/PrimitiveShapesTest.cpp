/*
 * Checks five primitive shapes (ellipse, rectangle, polygon, star, dual star) through their public
 * fields and methods: outline geometry, bounds, snapping, typed properties, output extent and
 * cloning. A shape stores half extents and builds its outline in local coordinates when
 * outlinePath() is called; setTransform() places it in the document, where bounds and hits are
 * reported. Property setters mark the cached outline dirty, whereas a field written directly after
 * the first build needs markContentChanged() before the next read. The kKinds table drives the
 * checks that are common to the five kinds, and expectVertex and expectRing compare outlines in
 * the others.
 */
#include "core/geometry/CubicBezier.h"
#include "document/CutSetting.h"
#include "document/shapes/DualStarShape.h"
#include "document/shapes/EllipseShape.h"
#include "document/shapes/PolygonShape.h"
#include "document/shapes/RectShape.h"
#include "document/shapes/StarShape.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <functional>
#include <memory>

namespace {

// The quarter-circle handle factor as single precision gives it.
const float kK = (std::sqrt(2.0f) - 1.0f) * 1.3333334f;

// One row per kind. make returns a new object that the caller owns, so the tests put it in a
// unique_ptr at once.
struct KindCase {
    const char *name;
    std::function<PrimitiveShape *()> make;
    int kind;
    int vertices; // of a new shape's outline
    int propertyCount;
};

// The names double as lookup keys in PropertyRecordsPerKind, so a renamed row must be renamed
// there too. The last number is also the first id past the kind's own properties: the star has 8,
// so its ids end at 7.
const KindCase kKinds[] = {
    {"ellipse", [] { return new EllipseShape; }, ShapeKind::Ellipse, 4, 5},
    {"rect", [] { return new RectShape; }, ShapeKind::Rect, 4, 6},
    {"polygon", [] { return new PolygonShape; }, ShapeKind::Polygon, 6, 6},
    {"star", [] { return new StarShape; }, ShapeKind::Star, 10, 8},
    {"dual star", [] { return new DualStarShape; }, ShapeKind::DualStar, 20, 9},
};

void expectVertex(const PathVertex &v, Point2 pos, Point2 c0, Point2 c1, uint8_t sm)
{
    EXPECT_EQ(v.pos(), pos);
    EXPECT_EQ(v.c0(), c0);
    EXPECT_EQ(v.c1(), c1);
    EXPECT_EQ(v.sm, sm);
}

// Checks that primitive i joins vertex i to the next one and the last returns to vertex 0, so 4
// vertices give 0-1, 1-2, 2-3 and 3-0. All primitives must share one type, which rules this helper
// out for rounded rectangles, where lines and cubics alternate.
void expectRing(const PathShape &p, int type)
{
    const int n = p.vertCount();
    // Guards the indexing below. A failed ASSERT returns from this helper but not from the test
    // that called it, which carries on.
    ASSERT_EQ(p.primCount(), n);
    for (int i = 0; i < n; ++i) {
        EXPECT_EQ(p.prims.at(i).T, type) << "primitive " << i;
        EXPECT_EQ(p.prims.at(i).p0, i);
        EXPECT_EQ(p.prims.at(i).p1, (i + 1) % n);
    }
}

// Distance from the local origin; the polygon and stars sit on circles when hw == hh.
double radius(Point2 p)
{
    // Widened to double before hypot, so the measurement adds no single-precision rounding of its
    // own to the error being checked.
    return std::hypot(double(p.x), double(p.y));
}

} // namespace

TEST(PrimitiveShapes, NewShapeIsAPointAtItsCentre)
{
    for (const KindCase &c : kKinds) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<PrimitiveShape> s(c.make());
        EXPECT_EQ(s->kind(), c.kind);
        EXPECT_EQ(s->cacheFlags, ShapeCache::kInitial);
        EXPECT_EQ(s->propertyCount(), c.propertyCount);
        EXPECT_TRUE(s->isClosed());
        EXPECT_TRUE(s->isFillable());
        EXPECT_TRUE(s->supportsTabs());
        // The shift tells the two coordinate systems apart: the outline's vertices must stay at
        // the local origin, while both boxes move to (3, 4).
        s->setTransform(Matrix2x3::fromTranslation({3.0f, 4.0f}));
        PathShape *outline = s->outlinePath();
        ASSERT_NE(outline, nullptr);
        // Building the outline clears the dirty flag; later tests use this to see whether a setter
        // has raised it again.
        EXPECT_FALSE(s->hasCache(ShapeCache::outlineDirty));
        ASSERT_EQ(outline->vertCount(), c.vertices);
        for (int i = 0; i < outline->vertCount(); ++i)
            EXPECT_EQ(outline->vertexPos(i), Point2()) << "vertex " << i;
        EXPECT_EQ(s->bounds(), Rect2(3.0f, 4.0f, 0.0f, 0.0f));
        EXPECT_EQ(s->controlBounds(), Rect2(3.0f, 4.0f, 0.0f, 0.0f));
        // The same object is rebuilt in place.
        s->setFloatProperty(PrimitiveShape::WidthProperty, 2.0f);
        // Setting the width made the outline dirty, so this call rebuilds it. The address must not
        // change, because callers may still hold the pointer from an earlier call.
        EXPECT_EQ(s->outlinePath(), outline);
    }
}

TEST(PrimitiveShapes, EllipseOutlineIsFourCubicsWithTheCircleHandle)
{
    EXPECT_NEAR(kK, 0.5522847f, 1e-7f);
    EllipseShape e;
    // Direct field writes are enough here because no outline has been built yet, so the first
    // outlinePath() call reads these values.
    e.halfWidth = 10.0f;
    e.halfHeight = 5.0f;
    PathShape *p = e.outlinePath();
    ASSERT_EQ(p->vertCount(), 4);
    // With these radii kx is about 5.523 and ky about 2.761.
    const float kx = kK * 10.0f;
    const float ky = kK * 5.0f;
    // The ring starts on +x and turns towards -y. Each piece takes its control points from c0() of
    // its first vertex and c1() of its second, so at (10, 0) the first of the pair points towards
    // the next vertex, (0, -5).
    expectVertex(p->verts.at(0), {10, 0}, {10, -ky}, {10, ky}, 1);
    expectVertex(p->verts.at(1), {0, -5}, {-kx, -5}, {kx, -5}, 1);
    expectVertex(p->verts.at(2), {-10, 0}, {-10, ky}, {-10, -ky}, 1);
    expectVertex(p->verts.at(3), {0, 5}, {kx, 5}, {-kx, 5}, 1);
    expectRing(*p, PathPrimitive::Cubic);
    EXPECT_TRUE(p->isClosed());
}

TEST(PrimitiveShapes, LargeEllipseOutlineStaysWithinTheOutputTolerance)
{
    // Four quarter turns would put a 1 m circle 0.27 mm off; the outline takes eighth turns.
    struct Case { float halfWidth, halfHeight; int vertices; };
    // A quarter-turn cubic strays from its circle by about 0.00027 of the radius. At 150 that is
    // 0.04, within the 0.05 allowed, so four pieces do; at 1000 it is 0.27 and the ring needs
    // eight. The last row shows that one long half axis is enough to need them.
    const Case cases[] = {{150.0f, 150.0f, 4}, {1000.0f, 1000.0f, 8}, {1000.0f, 400.0f, 8}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.halfWidth);
        EllipseShape e;
        e.halfWidth = c.halfWidth;
        e.halfHeight = c.halfHeight;
        PathShape *p = e.outlinePath();
        ASSERT_EQ(p->vertCount(), c.vertices);
        expectRing(*p, PathPrimitive::Cubic);
        EXPECT_EQ(p->verts.at(0).pos(), Point2(c.halfWidth, 0.0f));
        EXPECT_LT(p->verts.at(1).pos().y, 0.0f); // the same turning sense as the four-piece ring
        double worst = 0;
        for (int i = 0; i < c.vertices; ++i) {
            const PathVertex &a = p->verts.at(i);
            const PathVertex &b = p->verts.at((i + 1) % c.vertices);
            // The piece from a to b is put together by hand from a's c0() and b's c1(), the
            // pairing that the other outline tests rely on too.
            const CubicBezier cubic{a.pos(), a.c0(), b.c1(), b.pos()};
            for (int s = 0; s <= 64; ++s) {
                const Point2 q = cubic.pointAt(float(s) / 64.0f);
                // Distance to the ellipse along the ray from its centre.
                const double t = radius(q);
                const double angle = std::atan2(double(q.y), double(q.x));
                // The ellipse in polar form: at angle 0 this gives halfWidth, at 90 degrees
                // halfHeight, so 1000 and 400 for the last case. The distance along the ray is
                // never shorter than the true distance to the ellipse, so the check below errs on
                // the strict side.
                const double onEllipse = 1.0 / std::hypot(std::cos(angle) / c.halfWidth, std::sin(angle) / c.halfHeight);
                worst = std::max(worst, std::fabs(t - onEllipse));
            }
        }
        EXPECT_LE(worst, 0.05);
    }
}

TEST(PrimitiveShapes, EllipseWidthPropertyIsTheFullWidth)
{
    EllipseShape e;
    // The property carries the full width and the field half of it: 20 goes in, 10 is stored, and
    // the getter doubles it back to 20.
    ASSERT_TRUE(e.setFloatProperty(PrimitiveShape::WidthProperty, 20.0f));
    EXPECT_EQ(e.halfWidth, 10.0f);
    float v = 0;
    ASSERT_TRUE(e.getFloatProperty(PrimitiveShape::WidthProperty, v));
    EXPECT_EQ(v, 20.0f);
    EXPECT_TRUE(e.hasCache(ShapeCache::outlineDirty));
    EXPECT_TRUE(e.hasCache(ShapeCache::boundsDirty));
    // The control bounds follow the new size too.
    e.setFloatProperty(PrimitiveShape::HeightProperty, 20.0f);
    // Reading the box between the two setter calls fills the cache, so the second expectation
    // would see the old box if setting the width did not invalidate it.
    EXPECT_EQ(e.controlBounds(), Rect2(-10, -10, 20, 20));
    e.setFloatProperty(PrimitiveShape::WidthProperty, 40.0f);
    EXPECT_EQ(e.controlBounds(), Rect2(-20, -10, 40, 20));
}

TEST(PrimitiveShapes, EllipseBoundsSampleTheCurve)
{
    EllipseShape e;
    e.halfWidth = 10.0f;
    e.halfHeight = 5.0f;
    e.setTransform(Matrix2x3::fromTranslation({100.0f, 50.0f}));
    // The box is the centre less the radii: 100 - 10 = 90 and 50 - 5 = 45, with the full sizes 20
    // and 10.
    const Rect2 b = e.bounds();
    EXPECT_FLOAT_EQ(b.x, 90.0f);
    EXPECT_FLOAT_EQ(b.y, 45.0f);
    EXPECT_FLOAT_EQ(b.width, 20.0f);
    EXPECT_FLOAT_EQ(b.height, 10.0f);
    // Rotated by 45 degrees the box of the curve is far smaller than the box of the corners.
    Matrix2x3 r;
    r.fromRotation(0.7853982f);
    e.setTransform(r);
    // This gives sqrt(62.5), about 7.906. Rotating the corners of the 20 x 10 box instead would
    // give (10 + 5) / sqrt(2), about 10.607, so the tolerance clearly separates the two methods.
    const float expected = std::sqrt((100.0f + 25.0f) / 2.0f); // sqrt((a² + b²) / 2)
    EXPECT_NEAR(e.bounds().width / 2.0f, expected, 1e-3f);
    EXPECT_NEAR(e.bounds().height / 2.0f, expected, 1e-3f);
}

TEST(PrimitiveShapes, RectCornerRadiusIsClampedWhenSet)
{
    struct Case {
        float radius;
        float stored;
    };
    // For a 20 x 10 rectangle the limit is half the shorter side, 5. The magnitude is clamped and
    // the sign kept, since a negative radius means a concave corner: -30 becomes -5.
    const Case cases[] = {{8.0f, 5.0f}, {-8.0f, -5.0f}, {3.0f, 3.0f}, {0.0f, 0.0f}, {-30.0f, -5.0f}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.radius);
        RectShape r;
        // The size has to be set before the radius, because the clamp uses the size the rectangle
        // has at the moment of the call.
        r.setFloatProperty(PrimitiveShape::WidthProperty, 20.0f);
        r.setFloatProperty(PrimitiveShape::HeightProperty, 10.0f);
        ASSERT_TRUE(r.setFloatProperty(PrimitiveShape::KindProperty5, c.radius));
        // Starts at a value that no row expects, so a getter that returned true without writing
        // would be noticed.
        float v = 1;
        ASSERT_TRUE(r.getFloatProperty(PrimitiveShape::KindProperty5, v));
        EXPECT_EQ(v, c.stored);
        // A later size change keeps the stored radius.
        r.setFloatProperty(PrimitiveShape::HeightProperty, 40.0f);
        // At a height of 40 a radius of 8 would fit, but the rectangle keeps the 5 it stored and
        // does not go back to the value first asked for.
        EXPECT_EQ(r.cornerRadius, c.stored);
    }
}

TEST(PrimitiveShapes, RectConvexCornersAreQuarterCircles)
{
    RectShape r;
    r.halfWidth = 10.0f;
    r.halfHeight = 5.0f;
    // The radius equals half the height, so the straight parts of the two vertical sides shrink to
    // nothing. The vertices are still emitted: 2 and 3 coincide at (-10, 0), and the count stays
    // at 8.
    r.cornerRadius = 5.0f;
    const PathShape *p = r.outlinePath();
    ASSERT_EQ(p->vertCount(), 8);
    const float d = 5.0f * kK;
    // Bottom edge, then the corner at (-10, -5).
    expectVertex(p->verts.at(0), {5, -5}, {5 - d, -5}, {5 + d, -5}, 1);
    expectVertex(p->verts.at(1), {-5, -5}, {-5 - d, -5}, {-5 - d, -5}, 1);
    expectVertex(p->verts.at(2), {-10, 0}, {-10, d}, {-10, -d}, 1);
    expectVertex(p->verts.at(3), {-10, 0}, {-10, d}, {-10, d}, 1);
    expectVertex(p->verts.at(7), {10, 0}, {10, -d}, {10, -d}, 1);
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        // Even primitives are the straight sides and odd ones the corners, including the sides of
        // zero length, so a primitive's index tells its type.
        EXPECT_EQ(p->prims.at(i).T, i % 2 ? PathPrimitive::Cubic : PathPrimitive::Line);
        EXPECT_EQ(p->prims.at(i).p0, i);
        EXPECT_EQ(p->prims.at(i).p1, (i + 1) % 8);
    }
    // Curve 1 runs from (-5, -5) round the corner to (-10, 0) with handles of radius·k.
    CubicBezier c;
    // The argument is a primitive index. Primitive 1 is the first corner, and its control points
    // come from vertices 1 and 2.
    ASSERT_TRUE(p->bezierAt(1, c));
    EXPECT_EQ(c.start, Point2(-5, -5));
    EXPECT_EQ(c.control1, Point2(-5 - d, -5));
    EXPECT_EQ(c.control2, Point2(-10, -d));
    EXPECT_EQ(c.end, Point2(-10, 0));
    // Its middle lies on the circle of radius 5 round (-5, 0).
    const Point2 mid = c.pointAt(0.5f);
    EXPECT_NEAR(std::hypot(mid.x + 5.0f, mid.y), 5.0f, 2e-3f);
    // The bounds ignore the rounding: the sharp corners.
    EXPECT_EQ(r.bounds(), Rect2(-10, -5, 20, 10));
}

TEST(PrimitiveShapes, RectConcaveCornersCurveRoundTheCorner)
{
    RectShape r;
    r.halfWidth = 10.0f;
    r.halfHeight = 5.0f;
    // A negative radius keeps the arc's ends at (-5, -5) and (-10, 0), as in the convex case, but
    // bends the curve inwards around the sharp corner.
    r.cornerRadius = -5.0f;
    const PathShape *p = r.outlinePath();
    ASSERT_EQ(p->vertCount(), 8);
    const float d = 5.0f * kK;
    CubicBezier c;
    ASSERT_TRUE(p->bezierAt(1, c));
    EXPECT_EQ(c.start, Point2(-5, -5));
    // The first handle leaves the bottom edge at a right angle, into the rectangle: -5 + 2.761
    // gives y of about -2.239. In the convex case it continued along the edge instead.
    EXPECT_EQ(c.control1, Point2(-5, -5 + d));
    EXPECT_EQ(c.control2, Point2(-10 + d, 0));
    EXPECT_EQ(c.end, Point2(-10, 0));
    // The arc is centred on the corner (-10, -5).
    const Point2 mid = c.pointAt(0.5f);
    EXPECT_NEAR(std::hypot(mid.x + 10.0f, mid.y + 5.0f), 5.0f, 2e-3f);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(p->verts.at(i).sm, 0) << i;
}

TEST(PrimitiveShapes, RectOutlineLimitsAStoredRadiusToTheSides)
{
    RectShape r;
    r.halfWidth = 10.0f;
    r.halfHeight = 10.0f;
    // Half of each side is 10, so the clamp lets 5 through unchanged.
    r.setCornerRadiusClamped(5.0f);
    ASSERT_EQ(r.cornerRadius, 5.0f);
    // The half height drops to 2, below the stored radius. The outline must then use 2 as its
    // radius while the field still says 5: the bottom edge starts at 10 - 2 = 8, and the vertical
    // sides collapse to a point at y = 0.
    r.setFloatProperty(PrimitiveShape::HeightProperty, 4.0f);
    EXPECT_EQ(r.cornerRadius, 5.0f);
    const PathShape *p = r.outlinePath();
    ASSERT_EQ(p->vertCount(), 8);
    EXPECT_EQ(p->vertexPos(0), Point2(8, -2));
    EXPECT_EQ(p->vertexPos(1), Point2(-8, -2));
    EXPECT_EQ(p->vertexPos(2), Point2(-10, 0));
    EXPECT_EQ(p->vertexPos(3), Point2(-10, 0));
    EXPECT_EQ(p->vertexPos(4), Point2(-8, 2));
}

TEST(PrimitiveShapes, SharpRectIsFourLines)
{
    RectShape r;
    r.halfWidth = 3.0f;
    r.halfHeight = 2.0f;
    const PathShape *p = r.outlinePath();
    ASSERT_EQ(p->vertCount(), 4);
    // A vertex of an outline made of lines holds {1, 0} in both pairs, whatever its position. Code
    // that reads them has to look at the primitive's type before treating them as control points.
    expectVertex(p->verts.at(0), {3, -2}, {1, 0}, {1, 0}, 0);
    expectVertex(p->verts.at(1), {-3, -2}, {1, 0}, {1, 0}, 0);
    expectVertex(p->verts.at(2), {-3, 2}, {1, 0}, {1, 0}, 0);
    expectVertex(p->verts.at(3), {3, 2}, {1, 0}, {1, 0}, 0);
    expectRing(*p, PathPrimitive::Line);
    // Rotated a quarter turn, the bounds swap their sides.
    Matrix2x3 m;
    // The rotation comes first and the shift is applied after it, so the centre lands on (10, 0).
    // The 6 x 4 rectangle becomes 4 wide and 6 high, which puts its left side at 10 - 2 = 8 and
    // its lowest y at -3. In the opposite order the centre would be turned away from the x axis.
    m.fromRotation(1.5707964f);
    m.translate({10, 0});
    r.setTransform(m);
    const Rect2 b = r.bounds();
    EXPECT_NEAR(b.x, 8.0f, 1e-5f);
    EXPECT_NEAR(b.width, 4.0f, 1e-5f);
    EXPECT_NEAR(b.y, -3.0f, 1e-5f);
    EXPECT_NEAR(b.height, 6.0f, 1e-5f);
}

TEST(PrimitiveShapes, PolygonVerticesStartHalfAStepFromPlusY)
{
    // 40 is the highest count in the property record and 1000 lies far beyond it. The setter has
    // to accept both, since the record's range does not limit what is stored.
    for (int n : {3, 4, 5, 6, 40, 1000}) {
        SCOPED_TRACE(n);
        PolygonShape s;
        s.halfWidth = 10.0f;
        s.halfHeight = 20.0f;
        ASSERT_TRUE(s.setIntProperty(PrimitiveShape::KindProperty5, n));
        const PathShape *p = s.outlinePath();
        ASSERT_EQ(p->vertCount(), n); // not limited to what the editors offer
        expectRing(*p, PathPrimitive::Line);
        for (int i = 0; i < n; ++i) {
            // Angles are measured from +y towards +x, with half a step added. For n = 4 the first
            // vertex is at 45 degrees, which gives an upright square and not one standing on its
            // tip.
            const double theta = (i + 0.5) * 2.0 * M_PI / n;
            // The tolerance widens with the count, from 6e-5 for a triangle to 0.02 for 1000
            // sides, leaving room for rounding that may add up round the ring.
            EXPECT_NEAR(p->vertexPos(i).x, std::sin(theta) * 10.0, 2e-5 * n) << i;
            EXPECT_NEAR(p->vertexPos(i).y, std::cos(theta) * 20.0, 2e-5 * n) << i;
        }
        // An edge lies across +y: its two ends are mirror images.
        EXPECT_NEAR(p->vertexPos(0).y, p->vertexPos(n - 1).y, 2e-5);
        EXPECT_NEAR(p->vertexPos(0).x, -p->vertexPos(n - 1).x, 1e-4);
    }
    PolygonShape tri;
    tri.halfWidth = tri.halfHeight = 10.0f;
    tri.sides = 3;
    const PathShape *p = tri.outlinePath();
    // The triangle's vertices are at 60, 180 and 300 degrees, so the middle one points straight to
    // -y.
    EXPECT_NEAR(p->vertexPos(1).x, 0.0f, 1e-5f);
    EXPECT_FLOAT_EQ(p->vertexPos(1).y, -10.0f);
    PolygonShape square;
    square.halfWidth = 10.0f;
    square.halfHeight = 6.0f;
    square.sides = 4;
    p = square.outlinePath();
    // Each coordinate is its own half extent times sin or cos of 45 degrees: 10 x 0.7071 = 7.071
    // and 6 x 0.7071 = 4.243.
    const Point2 expected[4] = {{7.0710678f, 4.2426407f}, {7.0710678f, -4.2426407f},
                                {-7.0710678f, -4.2426407f}, {-7.0710678f, 4.2426407f}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(p->vertexPos(i).x, expected[i].x, 1e-5f);
        EXPECT_NEAR(p->vertexPos(i).y, expected[i].y, 1e-5f);
    }
    // The bounds hold the vertices and the centre, not the nominal size.
    const Rect2 b = square.bounds();
    // The nominal size is 20 x 12, but the vertices reach only 2 x 7.071 by 2 x 4.243.
    EXPECT_NEAR(b.width, 14.142136f, 1e-4f);
    EXPECT_NEAR(b.height, 8.485281f, 1e-4f);
}

TEST(PrimitiveShapes, SideAndPointCountsOutsideAnOutlineGiveNothing)
{
    struct Case {
        const char *name;
        std::function<PrimitiveShape *(int)> make;
        bool boundsFromFormula; // else through the (empty) outline, which has none of its own
    };
    // The count is written straight into the field, as a loader might do.
    const Case kinds[] = {
        {"polygon", [](int n) { auto *s = new PolygonShape; s->sides = n; return s; }, true},
        {"star", [](int n) { auto *s = new StarShape; s->points = n; return s; }, false},
        {"dual star", [](int n) { auto *s = new DualStarShape; s->points = n; return s; }, false},
    };
    // Values a damaged file may hold: not positive, or more vertices than memory allows.
    for (int n : {0, -1, INT_MIN, INT_MAX, INT_MAX / 2 + 1, PrimitiveShape::kMaxGeneratedVertices + 1}) {
        // The count INT_MAX / 2 + 1 is 1073741824. A star needs two vertices per point, and
        // 2147483648 no longer fits an int, so the limit has to hold for the count before it is
        // multiplied.
        for (const Case &c : kinds) {
            SCOPED_TRACE(std::string(c.name) + " " + std::to_string(n));
            std::unique_ptr<PrimitiveShape> s(c.make(n));
            // A real size makes sure that the empty results come from the count and not from a
            // shape without extent.
            s->halfWidth = s->halfHeight = 5.0f;
            s->setTransform(Matrix2x3::fromTranslation({1, 2}));
            EXPECT_EQ(s->outlinePath()->vertCount(), 0);
            EXPECT_EQ(s->outlinePath()->primCount(), 0);
            const Rect2 b = s->bounds();
            EXPECT_EQ(b.width, 0.0f);
            EXPECT_EQ(b.height, 0.0f);
            if (c.boundsFromFormula) {
                EXPECT_EQ(b, Rect2(1, 2, 0, 0));
            }
            QList<ShapeHit> hits;
            // The search point is the shape's centre, which would give a hit by itself; with the
            // centre filtered out, a hit could come only from the outline's vertices or edges.
            s->collectHits({1, 2}, 1.0f, hits, HitFilter::noCentre);
            EXPECT_TRUE(hits.isEmpty());
            int stored = 0;
            ASSERT_TRUE(s->getIntProperty(PrimitiveShape::KindProperty5, stored));
            EXPECT_EQ(stored, n); // kept for the file
        }
    }
}

TEST(PrimitiveShapes, StarAlternatesOuterAndInnerVertices)
{
    StarShape s;
    s.halfWidth = s.halfHeight = 10.0f;
    const PathShape *p = s.outlinePath();
    ASSERT_EQ(p->vertCount(), 10);
    expectRing(*p, PathPrimitive::Line);
    EXPECT_EQ(p->vertexPos(0), Point2(0, -10));
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        // A new star has 5 points and so 10 vertices, 36 degrees apart. They start at -y, unlike
        // the polygon, which counts from +y. Odd vertices are pulled in by the default ratio, 0.4.
        const double angle = i * 2.0 * M_PI / 10;
        const double f = i % 2 ? 0.4 : 1.0;
        EXPECT_NEAR(p->vertexPos(i).x, std::sin(angle) * 10.0 * f, 1e-5);
        EXPECT_NEAR(p->vertexPos(i).y, -std::cos(angle) * 10.0 * f, 1e-5);
        EXPECT_EQ(p->verts.at(i).c0(), Point2(1, 0));
    }
    // With ratio 1 it is a regular 10-gon.
    s.setFloatProperty(PrimitiveShape::RatioProperty, 1.0f);
    // The ratio was set through its property, so the outline is dirty and this call rebuilds it
    // before the vertices are read.
    p = s.outlinePath();
    const double side = std::hypot(double(p->vertexPos(1).x - p->vertexPos(0).x),
                                   double(p->vertexPos(1).y - p->vertexPos(0).y));
    // Equal radii alone would allow uneven spacing, so the side lengths are compared as well.
    for (int i = 0; i < 10; ++i) {
        const Point2 a = p->vertexPos(i);
        const Point2 b = p->vertexPos((i + 1) % 10);
        EXPECT_NEAR(radius(a), 10.0, 1e-5);
        EXPECT_NEAR(std::hypot(double(b.x - a.x), double(b.y - a.y)), side, 1e-5);
    }
}

TEST(PrimitiveShapes, StarBulgeBendsTheEdgesIntoCurves)
{
    StarShape s;
    s.halfWidth = s.halfHeight = 10.0f;
    s.points = 4;
    s.ratio = 0.5f;
    s.bulge = 0.5f;
    const PathShape *p = s.outlinePath();
    ASSERT_EQ(p->vertCount(), 8);
    expectRing(*p, PathPrimitive::Cubic);
    // Outer vertex 0 at (0, -10): the next outer one is (10, 0), h = 10·sqrt(2), and the
    // handles run along the circle's tangent (±x) at half the bulge times h.
    const double h = 10.0 * std::sqrt(2.0) * 0.5 * 0.5;
    // The handle length h is 14.142 x 0.25, about 3.536, so this vertex has its pairs at (3.536,
    // -10) and (-3.536, -10).
    const PathVertex &v0 = p->verts.at(0);
    EXPECT_NEAR(v0.c0x, h, 1e-5);
    EXPECT_NEAR(v0.c0y, -10.0, 1e-5);
    EXPECT_NEAR(v0.c1x, -h, 1e-5);
    EXPECT_NEAR(v0.c1y, -10.0, 1e-5);
    // Inner vertex 1 reaches a third of the way to vertex 2's incoming and vertex 0's
    // outgoing handle.
    const PathVertex &v1 = p->verts.at(1);
    const PathVertex &v2 = p->verts.at(2);
    // Worked through: the inner vertex is at (3.536, -3.536) and vertex 2's incoming handle at
    // (10, -3.536), so c0x is 3.536 + 6.464 x 0.33, about 5.669, and c0y stays at -3.536. The
    // factor is 0.33 and not 1/3; with 1/3 the result would be off by about 0.02, far beyond the
    // tolerance.
    EXPECT_NEAR(v1.c0x, v1.vx + (v2.c1x - v1.vx) * 0.33, 1e-5);
    EXPECT_NEAR(v1.c0y, v1.vy + (v2.c1y - v1.vy) * 0.33, 1e-5);
    EXPECT_NEAR(v1.c1x, v1.vx + (v0.c0x - v1.vx) * 0.33, 1e-5);
    EXPECT_NEAR(v1.c1y, v1.vy + (v0.c0y - v1.vy) * 0.33, 1e-5);
    // Vertex 2 is (10, 0): its tangent is ∓y.
    EXPECT_NEAR(v2.c0x, 10.0, 1e-5);
    EXPECT_NEAR(v2.c0y, h, 1e-5);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(p->verts.at(i).sm, 0);
    // Bounds come through the outline, which flattens the curves.
    const Rect2 b = s.bounds();
    // The tolerance is a little over the 0.05 allowed to flattened curves, and twice that for the
    // width, since both sides may be off.
    EXPECT_NEAR(b.x, -10.0f, 0.06f);
    EXPECT_NEAR(b.width, 20.0f, 0.12f);
}

TEST(PrimitiveShapes, DualStarHasTwoInnerRings)
{
    DualStarShape s;
    s.halfWidth = s.halfHeight = 10.0f;
    const PathShape *p = s.outlinePath();
    ASSERT_EQ(p->vertCount(), 20);
    expectRing(*p, PathPrimitive::Line);
    EXPECT_EQ(p->vertexPos(0), Point2(0, -10));
    for (int i = 0; i < 20; ++i) {
        SCOPED_TRACE(i);
        // Four vertices per point, repeating as 10, 4, 7, 4: multiples of 4 are the tips, odd
        // indices the deep notches, and the remaining even ones the second inner ring. Five points
        // give 20 vertices, 18 degrees apart.
        const double ring = i % 4 == 0 ? 10.0 : i % 2 ? 4.0 : 7.0;
        const double angle = i * 2.0 * M_PI / 20;
        EXPECT_NEAR(p->vertexPos(i).x, std::sin(angle) * ring, 1e-5);
        EXPECT_NEAR(p->vertexPos(i).y, -std::cos(angle) * ring, 1e-5);
    }
    s.bulge = 0.3f;
    // The outline was built above and the bulge was written directly to the field, so without this
    // call outlinePath() would still return the straight edges.
    s.markContentChanged();
    expectRing(*s.outlinePath(), PathPrimitive::Cubic);
}

TEST(PrimitiveShapes, StarSnapsToEveryVertexAndEdgeMiddleInOrder)
{
    StarShape s;
    s.halfWidth = s.halfHeight = 10.0f;
    s.setTransform(Matrix2x3::fromTranslation({50, 60}));
    QList<ShapeHit> hits;
    // The tolerance of 100 reaches the whole star and the filter leaves nothing out, so the list
    // shows the full order: the centre, then vertex and edge middle in turn.
    s.collectHits({50, 60}, 100.0f, hits, 0);
    ASSERT_EQ(hits.size(), 1 + 2 * 10);
    EXPECT_EQ(hits[0].kind, HitKind::BoundsCentre);
    EXPECT_EQ(Point2(hits[0].x, hits[0].y), Point2(50, 60));
    const PathShape *p = s.outlinePath();
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        // Behind the centre at index 0, vertex i sits at 1 + 2i and the middle of the edge leaving
        // it at 2 + 2i, so the last pair is 19 and 20.
        const ShapeHit &v = hits[1 + 2 * i];
        const ShapeHit &m = hits[2 + 2 * i];
        EXPECT_EQ(v.kind, HitKind::Vertex);
        EXPECT_EQ(m.kind, HitKind::Midpoint);
        const Point2 a = p->vertexPos(i);
        const Point2 b = p->vertexPos((i + 1) % 10);
        EXPECT_EQ(Point2(v.x, v.y), a + Point2(50, 60));
        EXPECT_NEAR(m.x, (a.x + b.x) / 2 + 50, 1e-4f);
        EXPECT_NEAR(m.y, (a.y + b.y) / 2 + 60, 1e-4f);
        // Point hits carry no primitive index, no shape and a huge distance, so callers must not
        // read these fields as a measured result. Nearest hits do name their shape and primitive.
        EXPECT_EQ(v.index, -1);
        EXPECT_EQ(v.shape, nullptr);
        EXPECT_EQ(v.distance, 1e26f);
    }
}

TEST(PrimitiveShapes, SnapHitsFollowTheFilter)
{
    // kinds and indices run in parallel, one entry per expected hit and in the order in which the
    // hits are reported.
    struct Case {
        const char *name;
        int filter;
        Point2 p;
        QList<int> kinds;
        QList<int> indices;
    };
    // A 20 x 10 ellipse (radii 10, 5) at the origin; tolerance 0.5.
    const Case cases[] = {
        {"axis point", 0, {0.1f, -5.0f}, {HitKind::Vertex}, {-1}},
        {"45-degree point", 0, {-7.07f, -3.53f}, {HitKind::Midpoint}, {-1}},
        {"centre", 0, {0.2f, 0.0f}, {HitKind::BoundsCentre}, {-1}},
        {"near the outline: nearest on both curves meeting there", HitFilter::noVertices | HitFilter::noMidpoints,
         {10.05f, 0.0f}, {HitKind::Nearest, HitKind::Nearest}, {0, 3}},
        {"nearest also left out", HitFilter::noVertices | HitFilter::noMidpoints | HitFilter::noNearest,
         {10.05f, 0.0f}, {}, {}},
        {"point hits stop the nearest search", 0, {10.05f, 0.0f}, {HitKind::Vertex}, {-1}},
        {"outside the bounds", 0, {0.0f, 6.0f}, {}, {}},
    };
    // The point (10.05, 0) lies just outside the box and still has to give hits, so the early
    // bounds test must allow for the tolerance. At (0, 6) the gap is 1, more than 0.5, and nothing
    // is found. The 45-degree point is (10, 5) x 0.7071, about (7.07, 3.54), with its signs
    // changed.
    EllipseShape e;
    e.halfWidth = 10.0f;
    e.halfHeight = 5.0f;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QList<ShapeHit> hits;
        e.collectHits(c.p, 0.5f, hits, c.filter);
        ASSERT_EQ(hits.size(), c.kinds.size());
        for (qsizetype i = 0; i < hits.size(); ++i) {
            EXPECT_EQ(hits[i].kind, c.kinds[i]);
            EXPECT_EQ(hits[i].index, c.indices[i]);
            // Only nearest hits point back at the ellipse; the index belonging to them is that of
            // the curve.
            EXPECT_EQ(hits[i].shape, hits[i].kind == HitKind::Nearest ? &e : nullptr);
        }
    }
    // The nearest point lies on the curve.
    QList<ShapeHit> hits;
    e.collectHits({10.05f, 0.0f}, 0.5f, hits, HitFilter::noVertices | HitFilter::noMidpoints);
    ASSERT_EQ(hits.size(), 2);
    EXPECT_NEAR(hits[0].x, 10.0f, 1e-3f);
    EXPECT_NEAR(hits[0].y, 0.0f, 1e-3f);
    // A locked shape gives nothing when asked to skip locked shapes.
    e.setIntProperty(ShapeProperty::Locked, 1);
    hits.clear();
    // The same point gave a vertex hit in the first case above, so an empty list here is due to
    // the lock and not to the position.
    e.collectHits({0.1f, -5.0f}, 0.5f, hits, HitFilter::skipLocked);
    EXPECT_TRUE(hits.isEmpty());
}

TEST(PrimitiveShapes, RectSnapsToSharpCornersAndEdgeMiddles)
{
    RectShape r;
    r.halfWidth = 10.0f;
    r.halfHeight = 5.0f;
    // With a radius of 4 the outline no longer passes through (10, 5), yet snapping must still
    // offer that sharp corner.
    r.cornerRadius = 4.0f;
    QList<ShapeHit> hits;
    r.collectHits({9.9f, 4.9f}, 0.5f, hits, 0);
    ASSERT_EQ(hits.size(), 1);
    EXPECT_EQ(hits[0].kind, HitKind::Vertex);
    EXPECT_EQ(Point2(hits[0].x, hits[0].y), Point2(10, 5));
    hits.clear();
    r.collectHits({10.0f, 0.2f}, 0.5f, hits, 0);
    ASSERT_EQ(hits.size(), 1);
    EXPECT_EQ(hits[0].kind, HitKind::Midpoint);
    EXPECT_EQ(Point2(hits[0].x, hits[0].y), Point2(10, 0));
    // Between the snap points: the nearest point on the bottom edge, primitive 0.
    hits.clear();
    // The edge middle (0, -5) is 3 away and the corner (10, -5) 7, so no point hit takes
    // precedence. The edge runs from (6, -5) to (-6, -5) and lies 0.2 from the search point.
    r.collectHits({3.0f, -5.2f}, 0.5f, hits, 0);
    ASSERT_EQ(hits.size(), 1);
    EXPECT_EQ(hits[0].kind, HitKind::Nearest);
    EXPECT_EQ(hits[0].index, 0);
    EXPECT_FLOAT_EQ(hits[0].x, 3.0f);
    EXPECT_FLOAT_EQ(hits[0].y, -5.0f);
    // The base hit test runs on the outline in document space.
    r.setTransform(Matrix2x3::fromTranslation({100, 0}));
    // The document point (103, -5.1) is (3, -5.1) in the shape, 0.1 from the edge and within the
    // 0.2 allowed. The second call gives that local position as a document point, far to the left
    // of the moved rectangle, and must miss.
    EXPECT_TRUE(r.hitTest({103.0f, -5.1f}, 0.2f, nullptr, true));
    EXPECT_FALSE(r.hitTest({3.0f, -5.1f}, 0.2f, nullptr, true));
}

TEST(PrimitiveShapes, PolygonNearestHitsUseTheChords)
{
    StarShape s;
    s.halfWidth = s.halfHeight = 10.0f;
    s.bulge = 1.0f; // curves, but snapping takes the straight edges
    const PathShape *p = s.outlinePath();
    const Point2 a = p->vertexPos(0);
    const Point2 b = p->vertexPos(1);
    // At 0.3 along an edge about 7.16 long, the point is over 2 from the vertex and over 1.4 from
    // the middle, so with a tolerance of 0.05 neither of them can hide the nearest hit.
    const Point2 onChord = Point2::lerp(a, b, 0.3f);
    QList<ShapeHit> hits;
    s.collectHits(onChord, 0.05f, hits, HitFilter::noCentre);
    ASSERT_EQ(hits.size(), 1);
    EXPECT_EQ(hits[0].kind, HitKind::Nearest);
    EXPECT_EQ(hits[0].index, 0);
    EXPECT_NEAR(hits[0].x, onChord.x, 1e-4f);
    EXPECT_NEAR(hits[0].y, onChord.y, 1e-4f);
}

TEST(PrimitiveShapes, OutputBoundsFollowTheLayerFlags)
{
    CutSetting layer;
    struct Case {
        const char *name;
        // counts is true when there is a layer, its frame flag is set or anyFrame overrides it,
        // and its doOutput flag is set or anyOutput overrides it. Neither override makes up for a
        // missing layer.
        bool hasLayer, frame, doOutput, anyOutput, anyFrame, counts;
    };
    const Case cases[] = {
        {"no layer", false, true, true, true, true, false},
        {"output layer", true, true, true, false, false, true},
        {"no output", true, true, false, false, false, false},
        {"no output, all layers", true, true, false, true, false, true},
        {"no frame", true, false, true, false, false, false},
        {"no frame, all frames", true, false, true, false, true, true},
    };
    const Matrix2x3 extra = Matrix2x3::fromTranslation({0, 100});
    for (const Case &c : cases) {
        for (const KindCase &k : kKinds) {
            SCOPED_TRACE(std::string(c.name) + " " + k.name);
            std::unique_ptr<PrimitiveShape> s(k.make());
            layer.frame = c.frame;
            layer.doOutput = c.doOutput;
            // The shape gets a plain pointer to the one layer object, which is declared outside
            // the loops and so outlives the shape. Its flags are rewritten for each case.
            s->cutSetting = c.hasLayer ? &layer : nullptr;
            s->halfWidth = 10.0f;
            s->halfHeight = 10.0f;
            s->setTransform(Matrix2x3::fromTranslation({20, 0}));
            // A box far away from the shape shows both outcomes: it must stay as it is when the
            // shape does not count, and be replaced when it does. A union with it would give a
            // much larger box.
            Rect2 r(1000, 1000, 1, 1);
            bool started = false;
            s->addToOutputBounds(&extra, r, started, c.anyOutput, c.anyFrame);
            EXPECT_EQ(started, c.counts);
            if (!c.counts) {
                EXPECT_EQ(r, Rect2(1000, 1000, 1, 1));
                continue;
            }
            // The shape's own extent, moved by the extra transform.
            const Rect2 own = s->bounds();
            EXPECT_NEAR(r.x, own.x, 0.06f);
            EXPECT_NEAR(r.y, own.y + 100.0f, 0.06f);
            EXPECT_NEAR(r.width, own.width, 0.12f);
            EXPECT_NEAR(r.height, own.height, 0.12f);
            // Started: united, not replaced.
            Rect2 grown = Rect2::atPoint({0, 0});
            // The box now starts as the point (0, 0) and the shape lies to the right of it, so the
            // left side must stay at 0 while the right side grows to the shape's. The null
            // transform means no extra shift.
            started = true;
            s->addToOutputBounds(nullptr, grown, started, c.anyOutput, c.anyFrame);
            EXPECT_EQ(grown.x, 0.0f);
            EXPECT_NEAR(grown.right(), own.right(), 0.06f);
        }
    }
}

TEST(PrimitiveShapes, PropertyRecordsPerKind)
{
    struct Case {
        const char *kind;
        int id;
        const char *name;
        int type;
        float minFloat, maxFloat, stepFloat;
        int minInt, maxInt;
    };
    const float big = FLT_MAX;
    // Each row fills both groups of limits, but the loop compares only the group that matches the
    // type; the float limits of an Int row go unchecked, and so do the integer limits of the
    // others.
    const Case cases[] = {
        {"ellipse", 3, "Width", PropertyType::Length, 0, big, 1, 0, 0},
        {"ellipse", 4, "Height", PropertyType::Length, 0, big, 1, 0, 0},
        {"rect", 5, "Corner Radius", PropertyType::Length, -big, big, 1, 0, 0},
        {"polygon", 5, "Sides", PropertyType::Int, 0, big, 1, 3, 40},
        {"star", 5, "Points", PropertyType::Int, 0, big, 1, 3, 40},
        {"star", 6, "Bulge", PropertyType::Float, 0, 1, 0.05f, 0, 0},
        {"star", 7, "Ratio", PropertyType::Float, 0, 1, 0.05f, 0, 0},
        {"dual star", 5, "Points", PropertyType::Int, 0, big, 1, 3, 40},
        {"dual star", 8, "Ratio2", PropertyType::Float, 0, 1, 0.05f, 0, 0},
    };
    // Builds a shape from its kKinds name and hands ownership to the caller. An unknown name gives
    // null, which the loop below does not expect, so the names in the two tables have to agree.
    auto make = [](const char *name) -> PrimitiveShape * {
        for (const KindCase &k : kKinds) {
            if (std::string(k.name) == name)
                return k.make();
        }
        return nullptr;
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " " + c.name);
        std::unique_ptr<PrimitiveShape> s(make(c.kind));
        ShapePropertyInfo info;
        ASSERT_TRUE(s->propertyInfo(c.id, info));
        EXPECT_EQ(info.id, c.id);
        EXPECT_EQ(info.name, QString::fromLatin1(c.name));
        EXPECT_EQ(info.type, c.type);
        EXPECT_FALSE(info.flag);
        if (c.type == PropertyType::Int) {
            EXPECT_EQ(info.minInt, c.minInt);
            EXPECT_EQ(info.maxInt, c.maxInt);
            EXPECT_EQ(info.stepInt, 1);
        } else {
            EXPECT_EQ(info.minFloat, c.minFloat);
            EXPECT_EQ(info.maxFloat, c.maxFloat);
            EXPECT_EQ(info.stepFloat, c.stepFloat);
        }
    }
    RectShape r;
    ShapePropertyInfo info;
    ASSERT_TRUE(r.propertyInfo(5, info));
    EXPECT_EQ(info.description, "Sets the radius for curved corners on a rectangle");
    // Ids past the kind's own answer false everywhere and change nothing.
    for (const KindCase &k : kKinds) {
        SCOPED_TRACE(k.name);
        std::unique_ptr<PrimitiveShape> s(k.make());
        // Ids count from 0, so the property count is the first id that the kind does not know.
        const int past = s->propertyCount();
        float f = 7;
        int n = 7;
        EXPECT_FALSE(s->propertyInfo(past, info));
        EXPECT_FALSE(s->getFloatProperty(past, f));
        EXPECT_FALSE(s->getIntProperty(past, n));
        // Builds the outline to clear the dirty flag; only then can the check after the refused
        // setters show that they left the cache alone.
        s->outlinePath();
        EXPECT_FALSE(s->setFloatProperty(past, 1.0f));
        EXPECT_FALSE(s->setIntProperty(past, 1));
        EXPECT_FALSE(s->hasCache(ShapeCache::outlineDirty));
        EXPECT_EQ(f, 7);
        EXPECT_EQ(n, 7);
        // The base properties still work.
        ASSERT_TRUE(s->setFloatProperty(ShapeProperty::PowerScale, 50.0f));
        // The property is a percentage and the field a fraction: 50 becomes 0.5. The outline
        // carries the value as well and must show it the next time it is fetched.
        EXPECT_EQ(s->powerScale, 0.5f);
        EXPECT_EQ(s->outlinePath()->powerScale, 0.5f);
    }
}

TEST(PrimitiveShapes, KindSettersRebuildTheOutline)
{
    StarShape s;
    s.halfWidth = s.halfHeight = 10.0f;
    ASSERT_EQ(s.outlinePath()->vertCount(), 10);
    // Two vertices per point, so the rebuilt outline goes from 10 to 14.
    ASSERT_TRUE(s.setIntProperty(PrimitiveShape::KindProperty5, 7));
    EXPECT_TRUE(s.hasCache(ShapeCache::outlineDirty));
    EXPECT_EQ(s.outlinePath()->vertCount(), 14);
    ASSERT_TRUE(s.setFloatProperty(PrimitiveShape::BulgeProperty, 0.5f));
    expectRing(*s.outlinePath(), PathPrimitive::Cubic);
    float bulge = 0;
    ASSERT_TRUE(s.getFloatProperty(PrimitiveShape::BulgeProperty, bulge));
    EXPECT_EQ(bulge, 0.5f);
    // Integer ids are not floats and the other way round.
    EXPECT_FALSE(s.setFloatProperty(PrimitiveShape::KindProperty5, 3.0f));
    // An id answers only to the accessor of its own type. Which type that is depends on the kind:
    // KindProperty5 is an integer for the star but a float, the corner radius, for the rectangle.
    EXPECT_FALSE(s.setIntProperty(PrimitiveShape::BulgeProperty, 1));
}

TEST(PrimitiveShapes, TheOutlineFollowsTheShapesTransform)
{
    PolygonShape s;
    s.halfWidth = s.halfHeight = 10.0f;
    PathShape *outline = s.outlinePath();
    const Matrix2x3 m = Matrix2x3::fromTranslation({5, 6});
    s.setTransform(m);
    // Read from the pointer fetched before the move, without calling outlinePath() first, so
    // setTransform() itself has to pass the matrix on to an outline that already exists.
    EXPECT_EQ(outline->transform, m);
    EXPECT_EQ(s.outlinePath(), outline);
}

namespace {
// Keeps the reported pairs, copy first and source second, without owning either shape.
struct RecordingObserver : CloneObserver {
    QList<std::pair<Shape *, Shape *>> pairs;
    void shapeCloned(Shape *copy, Shape *source) override { pairs.append(std::make_pair(copy, source)); }
};
} // namespace

TEST(PrimitiveShapes, CloneOwnsItsOwnOutlineCopy)
{
    // Held by a raw pointer because the test deletes it halfway, to show that the clone does not
    // depend on its source.
    auto *star = new StarShape;
    star->halfWidth = 4.0f;
    star->halfHeight = 8.0f;
    star->ratio = 0.25f;
    star->bulge = 0.5f;
    star->points = 6;
    star->cutOrder = 3;
    // Built before cloning so that there is a cached outline to copy; the rectangle further down
    // covers the case without one.
    star->outlinePath();
    RecordingObserver observer;
    std::unique_ptr<StarShape> copy(static_cast<StarShape *>(star->clone(&observer)));
    ASSERT_EQ(observer.pairs.size(), 1);
    EXPECT_EQ(observer.pairs[0].first, copy.get());
    EXPECT_EQ(observer.pairs[0].second, star);
    ASSERT_TRUE(copy->cachedOutline);
    EXPECT_NE(copy->cachedOutline.get(), star->cachedOutline.get());
    // The list is taken by value before the source goes, so it stays valid for the comparison with
    // the clone's outline after the delete.
    const QList<PathVertex> expected = star->outlinePath()->verts.items;
    delete star;
    EXPECT_EQ(copy->halfWidth, 4.0f);
    EXPECT_EQ(copy->halfHeight, 8.0f);
    EXPECT_EQ(copy->ratio, 0.25f);
    EXPECT_EQ(copy->bulge, 0.5f);
    EXPECT_EQ(copy->points, 6);
    EXPECT_EQ(copy->cutOrder, 3);
    EXPECT_EQ(copy->outlinePath()->verts.items, expected);

    // Every kind copies its own fields.
    RectShape rect;
    rect.halfWidth = 3;
    rect.cornerRadius = -1.5f;
    // The observer is optional: null clones without reporting.
    std::unique_ptr<RectShape> rc(static_cast<RectShape *>(rect.clone(nullptr)));
    EXPECT_EQ(rc->cornerRadius, -1.5f);
    EXPECT_FALSE(rc->cachedOutline); // none built, none copied
    PolygonShape poly;
    poly.sides = 9;
    std::unique_ptr<PolygonShape> pc(static_cast<PolygonShape *>(poly.clone(nullptr)));
    EXPECT_EQ(pc->sides, 9);
    DualStarShape dual;
    dual.ratio2 = 0.9f;
    dual.points = 8;
    std::unique_ptr<DualStarShape> dc(static_cast<DualStarShape *>(dual.clone(nullptr)));
    EXPECT_EQ(dc->ratio2, 0.9f);
    EXPECT_EQ(dc->points, 8);
}

TEST(PrimitiveShapes, RoundedAndConcaveRectanglesEncloseTheirArea)
{
    struct Case {
        float radius;
        double area; // of a 20 x 10 rectangle with corners of radius 4
    };
    const double r2 = 16.0;
    // With 16 as the squared radius, rounding takes away (4 - pi) x 16, about 13.73, and leaves
    // 186.27; concave corners take away four quarter discs, about 50.27, and leave 149.73.
    const Case cases[] = {
        {0.0f, 200.0},
        {4.0f, 200.0 - (4.0 - M_PI) * r2}, // quarter circles cut off the corners
        {-4.0f, 200.0 - M_PI * r2},        // quarter circles bitten out of the corners
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.radius);
        RectShape r;
        r.halfWidth = 10.0f;
        r.halfHeight = 5.0f;
        r.cornerRadius = c.radius;
        // The area is measured on the curves flattened to the output tolerance.
        EXPECT_NEAR(std::fabs(r.outlinePath()->signedArea()), c.area, 0.15);
    }
    // The same for an ellipse and a regular polygon.
    EllipseShape e;
    e.halfWidth = 10.0f;
    e.halfHeight = 5.0f;
    // The sign of the area depends on the direction in which the ring turns, which does not matter
    // here, so the magnitude is compared. The expected value is about 157.08.
    EXPECT_NEAR(std::fabs(e.outlinePath()->signedArea()), M_PI * 50.0, 0.3);
    PolygonShape hex;
    hex.halfWidth = hex.halfHeight = 10.0f;
    // A new polygon has 6 sides, and a hexagon of radius 10 has an area of about 259.81. Its edges
    // are straight, so no flattening error arises and the tolerance can be much tighter than for
    // the ellipse.
    EXPECT_NEAR(std::fabs(hex.outlinePath()->signedArea()), 1.5 * std::sqrt(3.0) * 100.0, 1e-3);
}

// The cylinder correction warp: mapping at and around the design centre, the pieces the
// subdivision cuts, the reachable range on both sides of an off-centre mirror, parameters that
// give no finite warp, and a design far from the origin.

#include "planning/CylinderWarp.h"

#include "document/SharedListPool.h"
#include "document/shapes/PathShape.h"
#include "document/shapes/RectShape.h"

#include "support/LogCapture.h"
#include "support/PathBuilders.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

namespace {

// A 50 mm cylinder 100 mm under the mirror of a 110 mm galvo field, whose centre is the
// centre (55, 55) of the 20 mm square design below.
constexpr float kDiameter = 50.0f;
constexpr float kMirrorDistance = 100.0f;
constexpr float kField = 110.0f;
constexpr float kCentre = 55.0f;
constexpr float kMapTolerance = 1e-4f;
// Reach on each side for the centred mirror: 90° less asin(25 / 125), as arc length.
constexpr float kCentredReach = 34.23596f;
constexpr float kReachTolerance = 1e-3f;

CylinderWarp centredWarp(uint32_t axis, bool convex)
{
    CylinderWarp warp(true, axis, kDiameter, convex, kMirrorDistance, kField);
    warp.centerX = kCentre;
    warp.centerY = kCentre;
    return warp;
}

Point2 alongAxis(uint32_t axis, float along, float across)
{
    return axis == 0 ? Point2(along, across) : Point2(across, along);
}

float along(uint32_t axis, Point2 p)
{
    return axis == 0 ? p.x : p.y;
}

float across(uint32_t axis, Point2 p)
{
    return axis == 0 ? p.y : p.x;
}

// Piece lengths along the curved direction of a path that is one open chain, in order.
std::vector<float> pieceLengths(const PathShape &path, uint32_t axis)
{
    std::vector<float> out;
    for (const PathPrimitive &p : std::as_const(path.prims.items))
        out.push_back(std::fabs(along(axis, path.vertexPos(p.p1)) - along(axis, path.vertexPos(p.p0))));
    return out;
}

// Every primitive starts where its predecessor ends; closed: the last ends where the first starts.
void expectOneChain(const PathShape &path, bool closed)
{
    const int n = path.primCount();
    ASSERT_GT(n, 0);
    for (int i = 1; i < n; ++i) {
        EXPECT_EQ(path.prims.at(i).p0, path.prims.at(i - 1).p1) << "primitive " << i;
    }
    if (closed) {
        EXPECT_EQ(path.prims.at(0).p0, path.prims.at(n - 1).p1);
    }
    for (const PathPrimitive &p : std::as_const(path.prims.items)) {
        EXPECT_TRUE(p.isLine());
    }
}

bool anyNaN(const PathShape &path)
{
    for (const PathVertex &v : std::as_const(path.verts.items)) {
        if (std::isnan(v.vx) || std::isnan(v.vy) || std::isnan(v.c0x) || std::isnan(v.c0y)
            || std::isnan(v.c1x) || std::isnan(v.c1y))
            return true;
    }
    return false;
}

struct OwnedShapes
{
    std::vector<std::unique_ptr<Shape>> owned;
    QList<Shape *> list;
    Shape *add(std::unique_ptr<Shape> s)
    {
        list.append(s.get());
        owned.push_back(std::move(s));
        return list.last();
    }
};

} // namespace

TEST(CylinderWarp, EdgeCasesOfMappingAndSubdivision)
{
    struct Case {
        const char *name;
        std::function<void(uint32_t axis)> check;
    };
    const Case cases[] = {
        {"the centre maps to itself",
         [](uint32_t axis) {
             for (bool convex : {true, false}) {
                 const Point2 q = centredWarp(axis, convex).mapPoint({kCentre, kCentre});
                 EXPECT_NEAR(q.x, kCentre, kMapTolerance);
                 EXPECT_NEAR(q.y, kCentre, kMapTolerance);
             }
         }},
        {"points 10 mm either side move symmetrically, towards the centre",
         [](uint32_t axis) {
             const CylinderWarp warp = centredWarp(axis, true);
             const Point2 plus = warp.mapPoint(alongAxis(axis, kCentre + 10.0f, kCentre));
             const Point2 minus = warp.mapPoint(alongAxis(axis, kCentre - 10.0f, kCentre));
             const float out = along(axis, plus) - kCentre;
             EXPECT_NEAR(out, kCentre - along(axis, minus), kMapTolerance);
             // The surface point lies below the plane, so the ray meets the plane short of it.
             EXPECT_GT(out, 9.0f);
             EXPECT_LT(out, 10.0f);
             EXPECT_NEAR(across(axis, plus), kCentre, kMapTolerance);
             EXPECT_NEAR(across(axis, minus), kCentre, kMapTolerance);
             // Off the centre line the lower surface also draws the across coordinate inwards.
             const Point2 corner = warp.mapPoint(alongAxis(axis, kCentre + 10.0f, kCentre + 10.0f));
             EXPECT_LT(across(axis, corner) - kCentre, 10.0f);
             EXPECT_GT(across(axis, corner) - kCentre, 9.0f);
         }},
        {"convex and concave differ",
         [](uint32_t axis) {
             const Point2 p = alongAxis(axis, kCentre + 10.0f, kCentre + 5.0f);
             const Point2 convex = centredWarp(axis, true).mapPoint(p);
             const Point2 concave = centredWarp(axis, false).mapPoint(p);
             // The concave surface rises towards the plane, so its point moves less.
             EXPECT_GT(along(axis, concave), along(axis, convex) + 0.1f);
             EXPECT_LT(along(axis, concave), kCentre + 10.0f);
         }},
        {"a line across the curved direction: 1 mm pieces at the top, 0.01 mm near 90 degrees",
         [](uint32_t axis) {
             const CylinderWarp warp = centredWarp(axis, true);
             // A quarter of the circumference is 39.27 mm.
             auto line = fixtures::polyline(
                 {alongAxis(axis, kCentre, 50.0f), alongAxis(axis, kCentre + 39.2f, 50.0f)}, false);
             warp.subdivide(line.get());
             expectOneChain(*line, false);
             const std::vector<float> pieces = pieceLengths(*line, axis);
             ASSERT_GT(pieces.size(), 100u);
             EXPECT_NEAR(pieces.front(), 1.0f, 1e-3f);
             EXPECT_NEAR(pieces[pieces.size() - 2], 0.01f, 1e-4f);
             for (size_t i = 1; i + 1 < pieces.size(); ++i)
                 EXPECT_LE(pieces[i], pieces[i - 1] + 1e-5f) << "piece " << i;
             for (const PathVertex &v : std::as_const(line->verts.items))
                 EXPECT_EQ(across(axis, v.pos()), 50.0f);
             EXPECT_EQ(along(axis, line->vertexPos(line->prims.at(line->primCount() - 1).p1)), kCentre + 39.2f);
         }},
        {"a line along the cylinder axis stays whole",
         [](uint32_t axis) {
             auto line = fixtures::polyline({alongAxis(axis, 60.0f, 40.0f), alongAxis(axis, 60.0f, 70.0f)}, false);
             centredWarp(axis, true).subdivide(line.get());
             EXPECT_EQ(line->primCount(), 1);
             EXPECT_EQ(line->vertCount(), 2);
         }},
        {"a closed square stays one closed chain with its corners",
         [](uint32_t axis) {
             auto square = fixtures::rect(45.0f, 45.0f, 20.0f, 20.0f);
             centredWarp(axis, true).subdivide(square.get());
             expectOneChain(*square, true);
             EXPECT_EQ(square->vertCount(), square->primCount());
             // Two sides of 20 mm in pieces of about 1 mm, two sides whole.
             EXPECT_GE(square->primCount(), 2 + 2 * 20);
             EXPECT_LE(square->primCount(), 2 + 2 * 24);
             for (Point2 corner : fixtures::rectPoints(45.0f, 45.0f, 20.0f, 20.0f)) {
                 bool found = false;
                 for (const PathVertex &v : std::as_const(square->verts.items))
                     found = found || v.pos() == corner;
                 EXPECT_TRUE(found) << corner.x << ", " << corner.y;
             }
         }},
        {"a curve is straightened between its ends",
         [](uint32_t axis) {
             auto curve = std::make_unique<PathShape>();
             curve->addCurve(alongAxis(axis, 45.0f, 50.0f), alongAxis(axis, 50.0f, 60.0f),
                             alongAxis(axis, 60.0f, 60.0f), alongAxis(axis, 65.0f, 50.0f));
             const PathVertex start = curve->verts.at(0);
             centredWarp(axis, true).subdivide(curve.get());
             expectOneChain(*curve, false);
             EXPECT_GT(curve->primCount(), 15);
             for (int i = 0; i + 1 < curve->vertCount(); ++i) {
                 const PathVertex &v = curve->verts.at(i);
                 EXPECT_EQ(across(axis, v.pos()), 50.0f);
                 // Whole records: the new vertices carry the start's control fields and flag.
                 EXPECT_EQ(v.c0(), start.c0());
                 EXPECT_EQ(v.c1(), start.c1());
                 EXPECT_EQ(v.sm, start.sm);
             }
         }},
    };
    for (const Case &c : cases) {
        for (uint32_t axis : {0u, 1u}) {
            SCOPED_TRACE(testing::Message() << c.name << ", axis " << axis);
            c.check(axis);
        }
    }
}

TEST(CylinderWarp, MeasuresTheReachableRangeAndItsBoundary)
{
    struct Case {
        const char *name;
        uint32_t axis;
        float width; // of a square design centred on the field
        bool reachable;
    };
    const Case cases[] = {
        {"60 mm fits, along x", 0, 60.0f, true},
        {"68 mm fits, along y", 1, 68.0f, true},
        {"70 mm is too wide, along x", 0, 70.0f, false},
        {"100 mm is too wide, along y", 1, 100.0f, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        OwnedShapes design;
        design.add(fixtures::rect(kCentre - c.width / 2, kCentre - c.width / 2, c.width, c.width));
        CylinderWarp warp(true, c.axis, kDiameter, true, kMirrorDistance, kField);
        float lo = -1.0f;
        float hi = -1.0f;
        EXPECT_EQ(warp.measureRange(design.list, lo, hi), c.reachable);
        EXPECT_EQ(warp.impossible, !c.reachable);
        EXPECT_NEAR(warp.rangeMin, kCentre - kCentredReach, kReachTolerance);
        EXPECT_NEAR(warp.rangeMax, kCentre + kCentredReach, kReachTolerance);
        if (c.reachable) {
            EXPECT_EQ(lo, -1.0f);
            EXPECT_EQ(hi, -1.0f);
        } else {
            EXPECT_EQ(lo, warp.rangeMin);
            EXPECT_EQ(hi, warp.rangeMax);
        }
        const Rect2 boundary = warp.validBoundary(300.0f, 200.0f);
        const Rect2 expected = c.axis == 0 ? Rect2::fromCoords(warp.rangeMin, 0.0f, warp.rangeMax, 200.0f)
                                           : Rect2::fromCoords(0.0f, warp.rangeMin, 300.0f, warp.rangeMax);
        EXPECT_EQ(boundary, expected);
    }

    CylinderWarp warp(true, 0, kDiameter, true, kMirrorDistance, kField);
    float lo = -1.0f;
    float hi = -1.0f;
    EXPECT_TRUE(warp.measureRange({}, lo, hi));
    EXPECT_EQ(lo, -1.0f);
    EXPECT_EQ(hi, -1.0f);
}

// The mirror lies beside the design when the design is off the field centre, and always for a
// gantry (mirror at u = 0). The side towards the mirror reaches further, past a quarter turn
// once the mirror is far enough out.
TEST(CylinderWarp, ReachesFurtherOnTheMirrorSide)
{
    struct Case {
        const char *name;
        bool galvo;
        float designCentre;
        float before, after; // arc lengths of the tangent points, worked out by hand
    };
    const Case cases[] = {
        {"galvo, design left of the field centre", true, 40.0f, 31.28658f, 37.25803f},
        {"galvo, design right of the field centre", true, 70.0f, 37.25803f, 31.28658f},
        {"gantry, design 30 mm right of the mirror", false, 30.0f, 40.26541f, 28.48817f},
        {"gantry, design 30 mm left of the mirror", false, -30.0f, 28.48817f, 40.26541f},
    };
    for (const Case &c : cases) {
        for (uint32_t axis : {0u, 1u}) {
            SCOPED_TRACE(testing::Message() << c.name << ", axis " << axis);
            OwnedShapes design;
            design.add(fixtures::rect(c.designCentre - 5.0f, c.designCentre - 5.0f, 10.0f, 10.0f));
            CylinderWarp warp(c.galvo, axis, kDiameter, true, kMirrorDistance, kField);
            warp.computeRange(design.list);
            EXPECT_NEAR(warp.reachBefore, c.before, kReachTolerance);
            EXPECT_NEAR(warp.reachAfter, c.after, kReachTolerance);
            EXPECT_NEAR(warp.rangeMin, c.designCentre - c.before, kReachTolerance);
            EXPECT_NEAR(warp.rangeMax, c.designCentre + c.after, kReachTolerance);
        }
    }
}

TEST(CylinderWarp, ApplyWarpsPathsOnlyAndKeepsVertexFields)
{
    OwnedShapes job;
    auto *square = static_cast<PathShape *>(job.add(fixtures::rect(45.0f, 45.0f, 20.0f, 20.0f)));
    for (PathVertex &v : square->verts.items) {
        v.setC0({0.4f, 0.0f}); // power scale rides in the unused control points
        v.setC1({0.4f, 0.0f});
        v.sm = 3;
    }
    square->StartV = 2;
    const Point2 start = square->vertexPos(2);
    auto rect = std::make_unique<RectShape>();
    rect->halfWidth = 15.0f;
    rect->halfHeight = 5.0f;
    rect->transform = Matrix2x3::fromTranslation({80.0f, 80.0f});
    Shape *other = job.add(std::move(rect));
    job.list.append(nullptr);
    const Rect2 otherBefore = other->bounds();
    const Rect2 squareBefore = square->bounds();

    CylinderWarp warp(true, 0, kDiameter, true, kMirrorDistance, kField);
    warp.apply(job.list);

    expectOneChain(*square, true);
    EXPECT_GT(square->primCount(), 40);
    for (const PathVertex &v : std::as_const(square->verts.items)) {
        EXPECT_EQ(v.c0(), Point2(0.4f, 0.0f));
        EXPECT_EQ(v.c1(), Point2(0.4f, 0.0f));
        EXPECT_EQ(v.sm, 3);
    }
    ASSERT_GE(square->StartV, 0);
    EXPECT_EQ(square->vertexPos(square->StartV), warp.mapPoint(start));
    // The design centre is that of both shapes; the along coordinate maps on its own.
    EXPECT_EQ(warp.centerX, 70.0f);
    // Marked changed: the bounds are those of the mapped outline.
    const Rect2 after = square->bounds();
    EXPECT_NE(after, squareBefore);
    EXPECT_FLOAT_EQ(after.x, warp.mapPoint({45.0f, 50.0f}).x);
    EXPECT_FLOAT_EQ(after.right(), warp.mapPoint({65.0f, 50.0f}).x);
    EXPECT_EQ(other->bounds(), otherBefore);
    EXPECT_EQ(other->transform, Matrix2x3::fromTranslation({80.0f, 80.0f}));
}

TEST(CylinderWarp, WarpedPathLeavesTheSharedListsOfItsTwin)
{
    SharedListPool primPool;
    SharedListPool vertexPool;
    auto warped = fixtures::polyline({{45.0f, 50.0f}, {65.0f, 50.0f}}, false);
    auto twin = fixtures::polyline({{45.0f, 50.0f}, {65.0f, 50.0f}}, false);
    for (PathShape *p : {warped.get(), twin.get()})
        SharedListPool::sharePath(*p, primPool, vertexPool);
    ASSERT_TRUE(warped->verts.sharesStorageWith(twin->verts));
    const QList<PathVertex> original = twin->verts.items;

    CylinderWarp warp(true, 0, kDiameter, true, kMirrorDistance, kField);
    warp.apply({warped.get()});

    EXPECT_GT(warped->primCount(), 20);
    EXPECT_EQ(warped->verts.pool, nullptr);
    EXPECT_EQ(warped->prims.pool, nullptr);
    EXPECT_EQ(twin->verts.items, original);
    EXPECT_EQ(twin->primCount(), 1);
    EXPECT_EQ(twin->verts.pool, &vertexPool);
    // The twin still holds the one pooled copy of each list; the warped lists are not pooled.
    EXPECT_EQ(primPool.size(), 1);
    EXPECT_EQ(vertexPool.size(), 1);
}

TEST(CylinderWarp, ParallelRayLeavesThePointAndLogs)
{
    // Concave, mirror 50 mm over a 50 mm cylinder: half a turn round, the surface point lies at
    // the mirror's height and its ray runs along the working plane.
    CylinderWarp warp(false, 0, kDiameter, false, 50.0f, 0.0f);
    const Point2 p(warp.circumference / 2.0f, 3.0f);
    testsupport::LogCapture log;
    EXPECT_EQ(warp.mapPoint(p), p);
    EXPECT_TRUE(log.contains(QStringLiteral("No X int: ")));
}

TEST(CylinderWarp, ParametersWithoutAFiniteWarpLeaveTheJobAlone)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char *name;
        float diameter, mirrorDistance;
    };
    const Case cases[] = {
        {"diameter 0", 0.0f, kMirrorDistance},
        {"diameter -5", -5.0f, kMirrorDistance},
        {"diameter NaN", nan, kMirrorDistance},
        {"mirror distance 0", kDiameter, 0.0f},
        {"mirror distance -200", kDiameter, -200.0f},
        {"mirror distance infinite", kDiameter, inf},
    };
    for (const Case &c : cases) {
        for (uint32_t axis : {0u, 1u}) {
            SCOPED_TRACE(testing::Message() << c.name << ", axis " << axis);
            OwnedShapes job;
            auto *square = static_cast<PathShape *>(job.add(fixtures::rect(45.0f, 45.0f, 20.0f, 20.0f)));
            auto *curve = new PathShape;
            job.add(std::unique_ptr<Shape>(curve));
            curve->addCurve({40, 40}, {50, 60}, {60, 60}, {70, 40});
            const QList<PathVertex> squareVerts = square->verts.items;
            const QList<PathPrimitive> squarePrims = square->prims.items;
            const QList<PathVertex> curveVerts = curve->verts.items;
            const QList<PathPrimitive> curvePrims = curve->prims.items;

            CylinderWarp warp(true, axis, c.diameter, true, c.mirrorDistance, kField);
            EXPECT_FALSE(warp.hasFiniteWarp());
            testsupport::LogCapture log;
            warp.apply(job.list);
            EXPECT_TRUE(log.contains(QStringLiteral("CylinderWarp: no finite warp")));
            EXPECT_EQ(square->verts.items, squareVerts);
            EXPECT_EQ(square->prims.items, squarePrims);
            EXPECT_EQ(curve->verts.items, curveVerts);
            EXPECT_EQ(curve->prims.items, curvePrims);
            EXPECT_FALSE(anyNaN(*square));
            EXPECT_EQ(warp.mapPoint({50.0f, 60.0f}), Point2(50.0f, 60.0f));

            // The main window still warns, with the design's own extent as the range.
            float lo = 0.0f;
            float hi = 0.0f;
            log.clear();
            EXPECT_FALSE(warp.measureRange(job.list, lo, hi));
            EXPECT_TRUE(log.contains(QStringLiteral("CylinderWarp: no finite warp")));
            // The square and the curve: x from 40 to 70, y from 40 to 65.
            EXPECT_EQ(lo, 40.0f);
            EXPECT_EQ(hi, axis == 0 ? 70.0f : 65.0f);
        }
    }
}

TEST(CylinderWarp, SubdivisionFarFromTheOriginEnds)
{
    // 300 m out a 0.01 mm step rounds away; the walk must still end, at the line's end.
    constexpr float kFar = 300000.0f;
    OwnedShapes job;
    auto *line = static_cast<PathShape *>(
        job.add(fixtures::polyline({{kFar - 60.0f, 10.0f}, {kFar + 60.0f, 20.0f}}, false)));
    auto *back = static_cast<PathShape *>(
        job.add(fixtures::polyline({{kFar + 60.0f, 0.0f}, {kFar - 60.0f, 0.0f}}, false)));
    CylinderWarp warp(true, 0, kDiameter, true, kMirrorDistance, 2.0f * kFar);
    warp.computeRange(job.list);
    for (PathShape *path : {line, back}) {
        const Point2 end = path->vertexPos(1);
        warp.subdivide(path);
        expectOneChain(*path, false);
        // At most one piece per float step of 1/32 mm over the 120 mm.
        EXPECT_LT(path->primCount(), 4000);
        EXPECT_GT(path->primCount(), 60);
        EXPECT_EQ(path->vertexPos(path->prims.at(path->primCount() - 1).p1), end);
    }
    warp.apply(job.list);
    EXPECT_FALSE(anyNaN(*line));
    EXPECT_FALSE(anyNaN(*back));
}

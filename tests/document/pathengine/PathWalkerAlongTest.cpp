/*
 * Checks walking a path by true distance: advanceAlong moves a PathWalker by a length measured
 * after the path's transform, positionAndTangent reads back where it stands, and advanceByLength
 * does the same stepping on one bare cubic. A walker keeps its place between calls, so the
 * advances within a test build on one another. Cubic lengths are compared with a chord sum made
 * here, so an error in the walker's stepping cannot hide in the expected value.
 */
#include "document/pathengine/PathWalkerAlong.h"

#include "core/geometry/CubicBezier.h"
#include "document/pathengine/PathWalker.h"

#include "support/PathBuilders.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr float kTol = 1e-4f;
// A cubic's quarter-circle handle length per unit radius.
constexpr float kQuarterHandle = 0.5522848f;

std::unique_ptr<PathShape> quarterCircle(float r)
{
    auto p = std::make_unique<PathShape>();
    // The two handles mirror each other about the 45-degree line, which the half-length check
    // below depends on.
    p->addCurve({r, 0}, {r, r * kQuarterHandle}, {r * kQuarterHandle, r}, {0, r});
    return p;
}

// Arc length by fine chords, independently of the walker's own stepping.
float chordLength(const CubicBezier &c, float t0 = 0.0f, float t1 = 1.0f)
{
    constexpr int kSteps = 20000;
    float len = 0.0f;
    Point2 prev = c.pointAt(t0);
    for (int i = 1; i <= kSteps; ++i) {
        const Point2 q = c.pointAt(t0 + (t1 - t0) * i / kSteps);
        len += (q - prev).length();
        prev = q;
    }
    return len;
}

Point2 positionOf(const PathWalker &w)
{
    Point2 pos;
    Point2 tangent;
    positionAndTangent(w, &pos, &tangent);
    return pos;
}

} // namespace

TEST(PathWalkerAlong, WalksLinesInThePathsOwnTransformAndStopsAtTheEnd)
{
    auto path = fixtures::polyline({{0, 0}, {10, 0}, {10, 10}}, false);
    path->transform = Matrix2x3(2, 0, 0, 2, 100, 0); // twice as long, moved right
    PathWalker w(path.get());
    struct Step { float distance; bool ok; Point2 position; Point2 direction; };
    const Step steps[] = {
        {8, true, {108, 0}, {20, 0}},
        {16, true, {120, 4}, {0, 20}},
        {20, false, {}, {}},
    };
    // One walker takes these rows in turn. The first side is 20 long after doubling: 8, then 16
    // more uses its last 12 and goes 4 into the second side, where 16 are left, too few for the
    // final 20.
    for (const Step &s : steps) {
        SCOPED_TRACE(s.distance);
        ASSERT_EQ(advanceAlong(w, s.distance, false), s.ok);
        if (!s.ok)
            continue;
        Point2 pos;
        Point2 tangent;
        positionAndTangent(w, &pos, &tangent);
        EXPECT_NEAR(pos.x, s.position.x, kTol);
        EXPECT_NEAR(pos.y, s.position.y, kTol);
        // A line's tangent is its whole transformed span, not a unit vector, and the shift of 100
        // has no part in it.
        EXPECT_EQ(tangent, s.direction);
    }
    EXPECT_EQ(w.primitive, 0) << "running off the end goes back to the first primitive";
}

TEST(PathWalkerAlong, NegativeAndZeroDistances)
{
    auto path = fixtures::polyline({{0, 0}, {0, 0}, {5, 0}}, false);
    PathWalker w(path.get());
    EXPECT_FALSE(advanceAlong(w, -1, false));
    // The third argument lets a negative distance succeed, yet the walker stays where it is.
    EXPECT_TRUE(advanceAlong(w, -1, true));
    EXPECT_EQ(w.primitive, 0);
    EXPECT_EQ(w.walked, 0.0f);
    // Zero skips the degenerate first primitive and stops on the usable one.
    EXPECT_TRUE(advanceAlong(w, 0, false));
    EXPECT_EQ(w.primitive, 1);

    auto empty = fixtures::polyline({{3, 3}, {3, 3}}, false);
    PathWalker e(empty.get());
    // Even a zero distance needs a primitive with some length to stand on.
    EXPECT_FALSE(advanceAlong(e, 0, false));
    EXPECT_EQ(e.primitive, 0);

    PathWalker none(nullptr);
    EXPECT_FALSE(advanceAlong(none, 1, false));
    PathShape noPrimitives;
    PathWalker bare(&noPrimitives);
    EXPECT_FALSE(advanceAlong(bare, 1, false)) << "no room on a path without primitives";
}

TEST(PathWalkerAlong, WrapGoesOnFromTheFirstPrimitive)
{
    auto square = fixtures::polyline(fixtures::rectPoints(0, 0, 10, 10), true);
    PathWalker w(square.get());
    w.wrap = true;
    // 45 is one round of 40 and 5 more, which gives (5, 0). Passing the end still returns true
    // here, unlike PathWalker::advance.
    EXPECT_TRUE(advanceAlong(w, 45, false));
    const Point2 p = positionOf(w);
    EXPECT_NEAR(p.x, 5, kTol);
    EXPECT_NEAR(p.y, 0, kTol);
}

TEST(PathWalkerAlong, UnknownPrimitiveEndsTheWalk)
{
    auto path = fixtures::polyline({{0, 0}, {10, 0}, {20, 0}}, false);
    path->prims[1].T = 7;
    PathWalker w(path.get());
    EXPECT_FALSE(advanceAlong(w, 15, false));
}

TEST(PathWalkerAlong, CubicsAreWalkedByArcLength)
{
    auto arc = quarterCircle(10);
    CubicBezier c;
    ASSERT_TRUE(arc->bezierAt(0, c));
    const float total = chordLength(c);

    PathWalker w(arc.get());
    ASSERT_TRUE(advanceAlong(w, total / 2, false));
    Point2 pos;
    Point2 tangent;
    positionAndTangent(w, &pos, &tangent);
    // The curve is symmetric: half its length is at 45 degrees.
    EXPECT_NEAR(pos.x, pos.y, 1e-2f);
    EXPECT_NEAR(chordLength(c, 0, w.t), total / 2, 1e-2f);
    EXPECT_NEAR(tangent.x, -tangent.y, 1e-2f * tangent.length());
    EXPECT_FALSE(advanceAlong(w, total, false));

    float t = 0.0f;
    // The return value is the length really covered, not the one asked for, and t stops at exactly
    // 1.
    EXPECT_NEAR(advanceByLength(c, &t, 1000.0f), total, 1e-3f * total);
    EXPECT_EQ(t, 1.0f);
    t = 0.25f;
    EXPECT_EQ(advanceByLength(c, &t, 0.0f), 0.0f);
    EXPECT_EQ(t, 0.25f);
    EXPECT_FLOAT_EQ(advanceByLength(c, &t, 3.0f), 3.0f);
    EXPECT_NEAR(chordLength(c, 0.25f, t), 3.0f, 1e-2f);
}

TEST(PathWalkerAlong, CurveWithItsLastHandleOnItsEndStillHasADirectionThere)
{
    PathShape path;
    path.addCurve({0, 0}, {5, 0}, {10, 10}, {10, 10});
    CubicBezier c;
    ASSERT_TRUE(path.bezierAt(0, c));
    PathWalker w(&path);
    w.t = 0.995f;
    Point2 pos;
    Point2 tangent;
    positionAndTangent(w, &pos, &tangent);
    // The derivative fades towards the end because the last two points coincide: it is about 0.33
    // long at 0.995 and 1.3 at 0.98. The direction is therefore read at 0.98 there, and at t
    // itself further back.
    EXPECT_EQ(tangent, c.tangentAt(0.98f));
    EXPECT_GT(tangent.length(), 1.0f);
    w.t = 0.5f;
    positionAndTangent(w, &pos, &tangent);
    EXPECT_EQ(tangent, c.tangentAt(0.5f));
}

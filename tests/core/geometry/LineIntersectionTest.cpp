/*
 * Checks where segments and infinite lines meet and whether a segment touches a rectangle, using
 * small cases with results worked out by hand. The segment tests demand that the meeting point
 * lies on both segments, while the line tests accept it anywhere. Parallel and collinear input
 * counts as no intersection throughout. Output points are preset to -99, which shows that a failed
 * call leaves them alone.
 */
#include "core/geometry/LineIntersection.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(SegmentIntersection, CrossingTouchingParallelAndShort)
{
    struct Case {
        const char *name;
        Point2 a, b, c, d;
        bool hit;
        Point2 at;
    };
    // Ends belong to the segments, so touching counts as a hit. Collinear overlap does not, as it
    // has no single meeting point. The zero-length case is a miss although (1, 1) lies on cd.
    const Case cases[] = {
        {"cross", {0, 0}, {4, 4}, {0, 4}, {4, 0}, true, {2, 2}},
        {"end to end", {0, 0}, {2, 0}, {2, 0}, {2, 3}, true, {2, 0}},
        {"T at the end of cd", {0, 1}, {4, 1}, {2, 1}, {2, 5}, true, {2, 1}},
        {"parallel", {0, 0}, {4, 0}, {0, 1}, {4, 1}, false, {}},
        {"collinear overlapping", {0, 0}, {4, 0}, {2, 0}, {6, 0}, false, {}},
        {"lines cross beyond ab", {0, 0}, {1, 1}, {0, 4}, {4, 0}, false, {}},
        {"lines cross beyond cd", {0, 0}, {4, 4}, {0, 4}, {1, 3}, false, {}},
        {"zero-length ab", {1, 1}, {1, 1}, {0, 2}, {2, 0}, false, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Point2 out(-99.0f, -99.0f);
        EXPECT_EQ(segmentIntersection(c.a, c.b, c.c, c.d, &out), c.hit);
        if (c.hit) {
            EXPECT_FLOAT_EQ(out.x, c.at.x);
            EXPECT_FLOAT_EQ(out.y, c.at.y);
        } else {
            EXPECT_EQ(out, Point2(-99.0f, -99.0f));
        }
        // Swapping the segments finds the same point.
        Point2 swapped;
        // A preset is not needed here, since the point is read only after a hit. The small
        // tolerance allows for the other segment now being used to compute it.
        EXPECT_EQ(segmentIntersection(c.c, c.d, c.a, c.b, &swapped), c.hit);
        if (c.hit) {
            EXPECT_NEAR(swapped.x, c.at.x, 1e-6);
            EXPECT_NEAR(swapped.y, c.at.y, 1e-6);
        }
    }
}

TEST(SegmentIntersection, ParamsAreWrittenEvenWhenTheTestFails)
{
    Point2 out(-99.0f, -99.0f);
    // t is the position along ab and u the position along cd, with 0 at the start and 1 at the
    // end. The variables are reused by the calls below, so the check that u was not written only
    // works in the first call.
    float t = -99.0f, u = -99.0f;
    // The infinite lines meet at (2, 2), halfway along cd but beyond the end of ab.
    EXPECT_FALSE(segmentIntersectionWithParams({0, 0}, {1, 1}, {0, 4}, {4, 0}, &out, &t, &u));
    EXPECT_FLOAT_EQ(t, 2.0f);
    EXPECT_EQ(u, -99.0f); // t failed first, so u was never computed
    EXPECT_EQ(out, Point2(-99.0f, -99.0f));

    // t in range, u out of range: both written, the point not.
    EXPECT_FALSE(segmentIntersectionWithParams({0, 0}, {4, 4}, {0, 4}, {1, 3}, &out, &t, &u));
    EXPECT_FLOAT_EQ(t, 0.5f);
    EXPECT_FLOAT_EQ(u, 2.0f);
    EXPECT_EQ(out, Point2(-99.0f, -99.0f));

    // The point (1, 0) is a quarter of the way from (0, 0) to (4, 0) and also from (1, -1) to (1,
    // 3).
    EXPECT_TRUE(segmentIntersectionWithParams({0, 0}, {4, 0}, {1, -1}, {1, 3}, &out, &t, &u));
    EXPECT_FLOAT_EQ(t, 0.25f);
    EXPECT_FLOAT_EQ(u, 0.25f);
    EXPECT_EQ(out, Point2(1.0f, 0.0f));
}

TEST(LineIntersection, InfiniteLinesInBothPrecisions)
{
    struct Case {
        const char *name;
        Point2 p1, p2, p3, p4;
        bool hit;
        Point2 at;
    };
    // In the first row the lines y = x and x + y = 10 meet at (5, 5), outside both given pairs of
    // points, which a segment test would reject.
    const Case cases[] = {
        {"beyond both", {0, 0}, {1, 1}, {10, 0}, {9, 1}, true, {5, 5}},
        {"axis lines", {-1, 3}, {1, 3}, {7, 0}, {7, 1}, true, {7, 3}},
        {"parallel", {0, 0}, {1, 2}, {5, 0}, {6, 2}, false, {}},
        {"same line", {0, 0}, {1, 1}, {2, 2}, {3, 3}, false, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Point2 out(-99.0f, -99.0f);
        EXPECT_EQ(lineIntersection(c.p1, c.p2, c.p3, c.p4, &out), c.hit);
        QPointF outD(-99.0, -99.0);
        EXPECT_EQ(lineIntersectionD(c.p1.toQPointF(), c.p2.toQPointF(), c.p3.toQPointF(), c.p4.toQPointF(), &outD),
                  c.hit);
        if (c.hit) {
            EXPECT_NEAR(out.x, c.at.x, 1e-5);
            EXPECT_NEAR(out.y, c.at.y, 1e-5);
            // The inputs are whole numbers, so the double version is held to a far tighter limit
            // than the float one.
            EXPECT_NEAR(outD.x(), c.at.x, 1e-12);
            EXPECT_NEAR(outD.y(), c.at.y, 1e-12);
        } else {
            EXPECT_EQ(out, Point2(-99.0f, -99.0f));
            EXPECT_EQ(outD, QPointF(-99.0, -99.0));
        }
    }
}

TEST(SegmentIntersectsRect, QuickTest)
{
    const Rect2 r(0.0f, 0.0f, 10.0f, 5.0f);
    struct Case {
        const char *name;
        Point2 a, b;
        bool hit;
    };
    // "Past a corner" needs more than a comparison of bounds: the segment's bounds overlap the
    // rectangle, but its line x + y = 16 passes beyond the corner (10, 5). Segments shorter than
    // 1e-5 are reported as misses even inside, so callers cannot use this as a point test.
    const Case cases[] = {
        {"wholly inside", {2, 2}, {8, 3}, true},
        {"inside, vertical", {5, 1}, {5, 4}, true},
        {"crossing left edge", {-3, 2}, {3, 2}, true},
        {"through the rectangle", {-5, -5}, {15, 10}, true},
        {"on the top edge", {-1, 5}, {11, 5}, true},
        {"both below", {-1, -1}, {11, -0.5f}, false},
        {"both right", {11, -10}, {12, 10}, false},
        {"past a corner", {9, 7}, {13, 3}, false},
        {"zero length inside", {5, 2}, {5, 2}, false},
        {"shorter than 1e-5 inside", {5, 2}, {5.000001f, 2.000001f}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(segmentIntersectsRect(c.a, c.b, r), c.hit);
        // The result must not depend on the direction of the segment.
        EXPECT_EQ(segmentIntersectsRect(c.b, c.a, r), c.hit);
    }
}

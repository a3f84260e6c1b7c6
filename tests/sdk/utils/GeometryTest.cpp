// The geometry and numeric helpers on hand-picked cases: degenerate inputs, the boundaries
// of the tolerances, and the precision the float and double forms promise.
#include "utils/Geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace utils;
using namespace utils::_impl;

TEST(GeometryClassify, TellsNaNInfinityAndFiniteByTheirBits)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case { double x; bool nan, inf, finite; };
    // The table covers both zeros, both signs of infinity and NaN, and the smallest denormal,
    // which must count as finite.
    const Case cases[] = {
        {0.0, false, false, true},  {-0.0, false, false, true}, {1e308, false, false, true},
        {inf, false, true, false},  {-inf, false, true, false}, {nan, true, false, false},
        {-nan, true, false, false}, {std::numeric_limits<double>::denorm_min(), false, false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.x);
        EXPECT_EQ(isNaN(c.x), c.nan);
        EXPECT_EQ(isInf(c.x), c.inf);
        EXPECT_EQ(isFinite(c.x), c.finite);
        // 1e308 is beyond the float range, about 3.4e38, so a large float stands in for it to keep
        // the case finite. The denormal becomes 0 as a float, which is finite as well.
        const float f = static_cast<float>(c.x == 1e308 ? 3e38 : c.x);
        EXPECT_EQ(isNaN(f), c.nan);
        EXPECT_EQ(isInf(f), c.inf);
        EXPECT_EQ(isFinite(f), c.finite);
    }
}

TEST(GeometryAngles, DirectionsAndTriangleAngles)
{
    // Straight down is -pi/2 for atan2; the expected value is that plus 2 pi, 3 pi/2 = 4.712.
    EXPECT_NEAR(radianOfVector(0.0, -1.0), 4.71238898038469, 1e-12) << "never negative";
    EXPECT_EQ(radianOfVector(1.0, 0.0), 0.0);
    // A direction a hair below the first axis is where a negative angle would slip through.
    EXPECT_GE(radianOfVector(1.0f, -1e-7f), 0.0f);
    EXPECT_NEAR(radianOfVector(-1.0f, 0.0f), 3.14159265f, 1e-6f);

    struct Case { double a, b, c, degrees; };
    // The angle lies opposite the third side: for 3, 4, 5 its cosine is (9 + 16 - 25) / 24 = 0, so
    // 90 degrees. Sides that form no proper triangle answer 0, and that includes the flat 1, 1, 2.
    const Case sides[] = {{3, 4, 5, 90}, {1, 1, 2, 0}, {1, 1, 1, 60}, {1, 1, 3, 0}, {5, 1, 1, 0}};
    for (const Case &c : sides) {
        SCOPED_TRACE(testing::Message() << c.a << " " << c.b << " " << c.c);
        EXPECT_NEAR(calcAngleBySides(c.a, c.b, c.c), c.degrees, 1e-9);
        EXPECT_NEAR(calcAngleBySides(float(c.a), float(c.b), float(c.c)), float(c.degrees), 1e-4f);
    }
    // The middle point is the vertex. Swapping the outer two, as the next call does, gives the
    // same angle.
    EXPECT_NEAR(radianOf3Point(1.0, 0.0, 0.0, 0.0, 0.0, 1.0), M_PI / 2, 1e-12);
    EXPECT_NEAR(radianOf3Point(0.0, 1.0, 0.0, 0.0, 1.0, 0.0), M_PI / 2, 1e-12) << "unsigned";
    EXPECT_NEAR(radianOf3Point(-1.0, 0.0, 0.0, 0.0, 1.0, 0.0), M_PI, 1e-12);
}

TEST(GeometryDistances, PlainSmoothAndToSegment)
{
    EXPECT_EQ(distance(3.0, 4.0), 5.0);
    EXPECT_EQ(distance(3.0f, 4.0f), 5.0f);
    // The differences are 3 and 2, and the answer is the larger one, not the straight distance
    // sqrt(13).
    EXPECT_EQ(distanceSmooth(1.0, 1.0, 4.0, -1.0), 3.0);
    EXPECT_NEAR(distancePtToSegSmooth(0.0, 0.0, 4.0, 0.0, 1.0, 0.0), 0.0, 1e-12) << "on the segment";
    // The result is the sum of the distances to both ends less the length of the segment: 2.5 +
    // 2.5 - 4 = 1. It is 0 on the segment, and for (6, 0) it is 6 + 2 - 4 = 4, so it is not the
    // perpendicular distance.
    EXPECT_NEAR(distancePtToSegSmooth(0.0, 0.0, 4.0, 0.0, 2.0, 1.5), 1.0, 1e-12);
    EXPECT_NEAR(distancePtToSegSmooth(0.0, 0.0, 4.0, 0.0, 6.0, 0.0), 4.0, 1e-12) << "beyond an end";
}

TEST(GeometrySlope, LargestFiniteValueInsideTheTolerance)
{
    EXPECT_EQ(calcSlopeByPoints(1.0, 0.0, 1.0, 5.0, 1e-6), std::numeric_limits<double>::max());
    EXPECT_EQ(calcSlopeByPoints(1.0f, 0.0f, 1.0f, 5.0f, 1e-6), std::numeric_limits<float>::max());
    // Exactly eps apart: outside the open interval, so the slope is computed.
    EXPECT_DOUBLE_EQ(calcSlopeByPoints(0.0, 0.0, 0.5, 1.0, 0.5), 2.0);
    // 0.25 and 0.5 are exact in binary, so the difference equals eps without rounding and the
    // boundary itself is tested.
    EXPECT_EQ(calcSlopeByPoints(0.0f, 0.0f, 0.25f, 1.0f, 0.25), 4.0f);
    // A negative x difference far from zero is an ordinary slope: -1 / -2 = 0.5.
    EXPECT_EQ(calcSlopeByPoints(0.0, 1.0, -2.0, 0.0, 1e-6), 0.5);
}

TEST(GeometryCircle, ThroughThreePointsOrUntouchedWhenCollinear)
{
    double cx = 0, cy = 0, r = 0;
    ASSERT_TRUE(circleFrom3Points(0.0, 0.0, 2.0, 0.0, 1.0, 1.0, cx, cy, r, 1e-9));
    EXPECT_NEAR(cx, 1.0, 1e-12);
    EXPECT_NEAR(cy, 0.0, 1e-12);
    EXPECT_NEAR(r, 1.0, 1e-12);

    // The marks 7, 8 and 9 show that a failed call writes none of its outputs.
    float fx = 7, fy = 8, fr = 9;
    EXPECT_FALSE(circleFrom3Points(0.0f, 0.0f, 1.0f, 1.0f, 2.0f, 2.0f, fx, fy, fr, 1e-9));
    EXPECT_EQ(fx, 7.0f);
    EXPECT_EQ(fy, 8.0f);
    EXPECT_EQ(fr, 9.0f);
    // Large coordinates in the float form: the sums are formed in double.
    ASSERT_TRUE(circleFrom3Points(10000.0f, 0.0f, 10002.0f, 0.0f, 10001.0f, 1.0f, fx, fy, fr, 1e-9));
    // The squares are near 1e8, past 2^24, where a float can no longer tell neighbouring whole
    // numbers apart, while the radius here is only 1.
    EXPECT_FLOAT_EQ(fx, 10001.0f);
    EXPECT_NEAR(fy, 0.0f, 1e-3f);
    EXPECT_NEAR(fr, 1.0f, 1e-3f);
}

TEST(GeometrySides, PointLinePositionWithItsTolerance)
{
    struct Case { double x3, y3; PointLinePosition side; };
    // The line runs from (0, 0) to (1, 0), so the positive side is to its left, above it. The
    // point (2, 0) lies past the end but still counts as on the line, because the line is taken as
    // infinite.
    const Case cases[] = {
        {0.5, 1, PointLinePosition::PositiveSide},
        {0.5, -1, PointLinePosition::NegativeSide},
        {2, 0, PointLinePosition::OnLine},
        {0.5, 1e-7, PointLinePosition::OnLine}, // h = 1e-7, within eps
        {0.5, 1e-5, PointLinePosition::PositiveSide},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.x3 << " " << c.y3);
        EXPECT_EQ(pointLinePosition(0.0, 0.0, 1.0, 0.0, c.x3, c.y3, 1e-6), c.side);
        EXPECT_EQ(pointLinePosition(0.0f, 0.0f, 1.0f, 0.0f, float(c.x3), float(c.y3), 1e-6), c.side);
    }
}

TEST(GeometryCrossing, SegmentsAndLines)
{
    EXPECT_TRUE(isLineCross(0.0, 0.0, 1.0, 1.0, 1.0, 1.0, 2.0, 0.0)) << "a shared end point counts";
    EXPECT_FALSE(isLineCross(0.0, 0.0, 1.0, 0.0, 2.0, 1.0, 3.0, 1.0)) << "parallel, boxes apart";
    // The boxes share the area from (0, 1) to (1, 2), so a box test alone would say yes; the
    // second line, y = 2x + 1, meets y = x only at x = -1.
    EXPECT_FALSE(isLineCross(0.0, 0.0, 2.0, 2.0, 0.0, 1.0, 1.0, 3.0)) << "boxes overlap, segments do not";
    EXPECT_TRUE(isLineCross(0.0f, 0.0f, 2.0f, 2.0f, 0.0f, 2.0f, 2.0f, 0.0f));

    double x = -1, y = -1;
    ASSERT_TRUE(lineCrossPoint(0.0, 0.0, 1.0, 1.0, 0.0, 1.0, 1.0, 0.0, x, y, 1e-9));
    EXPECT_EQ(x, 0.5);
    EXPECT_EQ(y, 0.5);
    // Both lines have slope 1, so there is no crossing: the call returns false and keeps the
    // previous answer.
    EXPECT_FALSE(lineCrossPoint(0.0, 0.0, 1.0, 1.0, 0.0, 1.0, 1.0, 2.0, x, y, 1e-9));
    EXPECT_EQ(x, 0.5) << "untouched";
    // The lines x = 0.1 and y = 0.3 meet at a point the double form answers in float precision.
    ASSERT_TRUE(lineCrossPoint(0.1, -1.0, 0.1, 1.0, -1.0, 0.3, 1.0, 0.3, x, y, 1e-9));
    // This is 0.1 rounded to float and widened back to double, so callers of the double form get
    // about seven significant digits.
    EXPECT_EQ(x, 0.10000000149011612);
    EXPECT_EQ(y, static_cast<double>(0.3f));
    float fx = 0, fy = 0;
    ASSERT_TRUE(lineCrossPoint(0.0f, 0.0f, 4.0f, 2.0f, 0.0f, 2.0f, 4.0f, 0.0f, fx, fy, 1e-9));
    EXPECT_EQ(fx, 2.0f);
    EXPECT_EQ(fy, 1.0f);
}

TEST(GeometryNumbers, InverseSquareRootAndPolarForms)
{
    for (double x : {0.25, 1.0, 2.0, 100.0, 12345.678}) {
        SCOPED_TRACE(x);
        // One Newton step after the bit-pattern estimate: within a quarter per cent.
        EXPECT_NEAR(invertSqrtRoot(x) * std::sqrt(x), 1.0, 2.5e-3);
        EXPECT_NEAR(invertSqrtRoot(float(x)) * std::sqrt(float(x)), 1.0f, 2.5e-3f);
    }
    // The first estimate is fixed by the constant: 1/sqrt(1) comes out a hair low.
    EXPECT_LT(invertSqrtRoot(1.0f), 1.0f);
    // Together with the line above this pins the error at 1 to less than 0.2 per cent, and on the
    // low side.
    EXPECT_GT(invertSqrtRoot(1.0f), 0.998f);

    double first = 0, second = 0;
    // The first output is radius * sin(angle) and the second radius * cos(angle), so 90 degrees
    // puts the whole radius in the first.
    polarToRect(2.0, 90.0, first, second);
    EXPECT_NEAR(first, 2.0, 1e-12);
    EXPECT_NEAR(second, 0.0, 1e-12);
    polarToRect(2.0, 0.0, first, second);
    EXPECT_NEAR(first, 0.0, 1e-12) << "the angle runs from the second axis";
    EXPECT_NEAR(second, 2.0, 1e-12);
    double radius = 0, angle = 0;
    // Here the angle runs from the first axis, unlike in polarToRect, so the two do not undo each
    // other: radius 2 at 90 degrees becomes (2, 0), which reads back as angle 0.
    rectToPolar(0.0, 2.0, radius, angle);
    EXPECT_NEAR(radius, 2.0, 1e-12);
    EXPECT_NEAR(angle, 90.0, 1e-12);
    float fr = 0, fa = 0;
    rectToPolar(-1.0f, 0.0f, fr, fa);
    EXPECT_FLOAT_EQ(fr, 1.0f);
    EXPECT_FLOAT_EQ(fa, 180.0f);
}

TEST(LogBinomial, SmallCoefficientsAndTheUnsignedLoops)
{
    struct Case { std::uint64_t n, k, value; };
    // When k exceeds n the loop over n does not run and only 1/k! is left, truncated: 3 over 5
    // gives 1/120, so 0, and 1 over 2 gives 0, but 0 over 1 gives 1/1! = 1, not the usual 0.
    const Case cases[] = {
        {4, 2, 6}, {3, 5, 0}, {0, 1, 1}, {0, 0, 1}, {7, 0, 1}, {5, 5, 1}, {1, 2, 0}, {10, 3, 120},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.n << " over " << c.k);
        const std::uint64_t got = LogBinomial(c.n, c.k);
        // Truncated, not rounded: the sums of logarithms may land just below.
        EXPECT_TRUE(got == c.value || got + 1 == c.value) << got;
    }
    // These two are pinned exactly, without the allowance of one below that the table grants.
    EXPECT_EQ(LogBinomial(4, 2), 6u);
    EXPECT_EQ(LogBinomial(3, 5), 0u);
}

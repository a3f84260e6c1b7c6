// The nine-point fit: an ideal and a stretched measurement, the vertical-axis case of the axis
// angle, and degenerate points that must leave a usable block.
#include "TarvoCal/CalMath.h"
#include "TarvoCal/TarvoCal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace tarvocal;

namespace {

// Nine points at -50, 0, +50 mm, measured through f.
tagLenPar measuredRecord(const std::function<tagCalData(float, float)> &f)
{
    tagLenPar rec;
    rec.valSize = 100.0;
    rec.galvoSize = 150.0;
    const float ys[3] = {50, 0, -50};
    const float xs[3] = {-50, 0, 50};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) rec.cal.PNT[r * 3 + c] = f(xs[c], ys[r]);
    return rec;
}

tagCalData exact(float x, float y) { return {x, y, x, y}; }

} // namespace

TEST(TarvoCalFit, IdealMeasurementGivesTheLinearConversion)
{
    tagLenPar rec = measuredRecord(exact);
    ASSERT_TRUE(recomputeCoefficients(rec));
    const CalDataPt9 &c = rec.cal;
    EXPECT_EQ(c.xCoef[1], 0.0);
    EXPECT_EQ(c.yCoef[1], 0.0);
    EXPECT_EQ(c.AxisXL, 50.0);
    EXPECT_EQ(c.AxisYB, 50.0);
    EXPECT_EQ(c.Y2XAngle, 0.0);
    EXPECT_EQ(c.PLX, 0.0);
    for (double s : {c.SXL, c.SXR, c.SX, c.SYT, c.SYB, c.SY}) EXPECT_EQ(s, 1.0);
    for (double t : {c.TXL, c.TXR, c.TYT, c.TYB}) EXPECT_EQ(t, 0.0);
    EXPECT_EQ(c.k[2], 0.0);
    EXPECT_EQ(c.k[3], 0.0);
    const double k = 65535.0 / 150.0;
    for (tagTdkPointF p : {tagTdkPointF{10, -20}, tagTdkPointF{-33, 41}}) {
        tagTdkPointF out;
        ASSERT_TRUE(correctNinePoint(rec, p, out));
        EXPECT_NEAR(out.x, 32768 + p.x * k, 0.01);
        EXPECT_NEAR(out.y, 32768 + p.y * k, 0.01);
    }
}

TEST(TarvoCalFit, StretchedXIsCommandedShorter)
{
    tagLenPar rec = measuredRecord([](float x, float y) { return tagCalData{x, y, 1.02f * x, y}; });
    ASSERT_TRUE(recomputeCoefficients(rec));
    EXPECT_NEAR(rec.cal.AxisXL, 51.0, 1e-5);
    EXPECT_NEAR(rec.cal.AxisXR, 51.0, 1e-5);
    EXPECT_NEAR(rec.cal.SX, 100.0 / 102.0, 1e-7);
    EXPECT_NEAR(rec.cal.xCoef[1], 0.0, 1e-9);
    tagTdkPointF out;
    ASSERT_TRUE(correctNinePoint(rec, {50, 0}, out));
    EXPECT_NEAR(out.x, 32768 + 50 * 100.0 / 102.0 * 65535.0 / 150.0, 0.05);
}

TEST(TarvoCalFit, AxisAngleCases)
{
    struct Case { const char *name; tagCalData v0, v1, h0, h1; double expected; double tol; };
    const double halfPi = 1.5707963267948966;
    const Case cases[] = {
        {"square, both exact", {0, 0, 0, 50}, {0, 0, 0, -50}, {0, 0, -50, 0}, {0, 0, 50, 0}, 0.0, 0},
        // The vertical axis exactly vertical, the horizontal one tilted by 1e-4: the angle
        // between them, -pi/2 + 1e-4, not the tilt.
        {"vertical exact, horizontal tilted", {0, 0, 0, 50}, {0, 0, 0, -50}, {0, 0, -50, float(-50 * std::tan(1e-4))},
         {0, 0, 50, float(50 * std::tan(1e-4))}, -halfPi + 1e-4, 1e-6},
        {"horizontal level, vertical leaning 1 in 100", {0, 0, -0.5f, 50}, {0, 0, 0.5f, -50}, {0, 0, -50, 0}, {0, 0, 50, 0},
         std::atan(100.0), 1e-9},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(axisAngle(c.v0, c.v1, c.h0, c.h1), c.expected, c.tol);
    }
}

TEST(TarvoCalFit, DegeneratePointsKeepTheBlockFinite)
{
    struct Case { const char *name; std::function<void(tagLenPar &)> spoil; };
    const Case cases[] = {
        {"all-zero points", [](tagLenPar &r) { r = tagLenPar(); }},
        {"zero left half axis", [](tagLenPar &r) { r.cal.PNT[3].realX = 0; }},
        {"NaN measurement", [](tagLenPar &r) { r.cal.PNT[4].realX = std::nanf(""); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        tagLenPar rec = measuredRecord([](float x, float y) { return tagCalData{x, y, 1.01f * x, y}; });
        ASSERT_TRUE(recomputeCoefficients(rec));
        const CalDataPt9 before = rec.cal;
        c.spoil(rec);
        const CalDataPt9 kept = rec.cal;
        EXPECT_FALSE(recomputeCoefficients(rec));
        EXPECT_EQ(rec.cal.SX, kept.SX);
        EXPECT_EQ(rec.cal.k[2], kept.k[2]);
        EXPECT_TRUE(std::isfinite(rec.cal.xCoef[1]));
        (void)before;
        tagTdkPointF out;
        ASSERT_TRUE(correctNinePoint(rec, {12, -7}, out));
        EXPECT_TRUE(std::isfinite(out.x) && std::isfinite(out.y));
    }
}

TEST(TarvoCalFit, BadInputGivesFiniteResultsOrFalse)
{
    TarvoCal cal;
    tagLenPar par;
    tagTdkPointF out{1, 2};
    tagTdkPointF nanIn{std::nanf(""), 0};
    EXPECT_FALSE(cal.CalibBox(par, nanIn, out));
    EXPECT_FALSE(cal.Calib9Pt(par, nanIn, out));
    EXPECT_EQ(out.x, 1.0f);   // unchanged
    EXPECT_EQ(out.y, 2.0f);

    // A zero half axis in the block: infinities clamp to the field edge, NaN is refused.
    tagLenPar zeroAxis;
    zeroAxis.cal.AxisXL = 0;
    zeroAxis.cal.TXL = 0.1;
    tagTdkPointF in{-10, 10};
    if (cal.Calib9Pt(zeroAxis, in, out)) {
        EXPECT_TRUE(std::isfinite(out.x) && std::isfinite(out.y));
    }

    // A grid cell whose edges are parallel (all measured points on one spot) adds nothing.
    tagLenPar collapsed;
    CalGrid g;
    g.n = 2;
    g.points = {{-40, 40, 5, 5}, {40, 40, 5, 5}, {-40, -40, 5, 5}, {40, -40, 5, 5}};
    collapsed.grids.push_back(g);
    const tagTdkPointF d = gridDeviation(collapsed, {3, 3}, collapsed.grids[0]);
    EXPECT_EQ(d.x, 0.0f);
    EXPECT_EQ(d.y, 0.0f);
    in = {3, 3};
    ASSERT_TRUE(cal.Calib9Pt(collapsed, in, out));
    EXPECT_NEAR(out.x, 32768 + 3 * 655.35, 0.01);

    // No spacing (a zero calibrated area) and a grid shorter than n x n add nothing either.
    tagLenPar noArea;
    noArea.valSize = 0;
    CalGrid g2 = g;
    const tagTdkPointF d2 = gridDeviation(noArea, {0, 0}, g2);
    EXPECT_EQ(d2.x, 0.0f);
    g2.n = 3;
    const tagTdkPointF d3 = gridDeviation(collapsed, {0, 0}, g2);
    EXPECT_EQ(d3.x, 0.0f);
}

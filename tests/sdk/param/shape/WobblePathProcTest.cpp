#include "param/shape/WobblePathProc.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using PointF = Point2dConcept<double>;

// Reaches the per-segment generators, which nothing in the library calls.
struct WobblePathProcPeer
{
    static void gen8(const WobblePathProc &proc, std::vector<PointF> in, std::vector<PointF> &out, bool flag)
    {
        proc.gen8(std::move(in), out, flag);
    }
    static void genSin(const WobblePathProc &proc, const std::vector<PointF> &in, std::vector<PointF> &out)
    {
        proc.genSin(in, out);
    }
};

namespace {

WobbleParam wobble(std::int32_t type, float diaX, float diaY, float space, bool enable = true)
{
    WobbleParam par;
    par.bEnable = enable;
    par.wobbleType = type;
    par.wobbleDiaX = diaX;
    par.wobbleDiaY = diaY;
    par.wobbleSpace = space;
    return par;
}

std::vector<PointF> run(const WobbleParam &par, const std::vector<PointF> &in, std::vector<PointF> out = {})
{
    WobblePathProc proc;
    proc.setWobblePar(par);
    proc.doWobble(in, out);
    return out;
}

const std::vector<PointF> kLine = {{0, 0}, {10, 0}};
constexpr double kTol = 1e-9;

TEST(WobblePathProc, CircleAlongALineStartsOnTheLeftNormal)
{
    const std::vector<PointF> out = run(wobble(0, 1, 1, 0.5f), kLine);
    ASSERT_EQ(out.size(), 961u);
    EXPECT_NEAR(out[0].x, 0, kTol);
    EXPECT_NEAR(out[0].y, 0.5, kTol);
    // s = 0.125 is a quarter turn: the circle is a radius behind the path point.
    EXPECT_NEAR(out[12].x, -0.375, kTol);
    EXPECT_NEAR(out[12].y, 0, kTol);
    // The end of the path is reached: the last point is again on the left normal of (10, 0).
    EXPECT_NEAR(out.back().x, 10, 1e-6);
    EXPECT_NEAR(out.back().y, 0.5, 1e-6);
}

TEST(WobblePathProc, NoWobbleLeavesTheOutputAsItWas)
{
    struct Case
    {
        const char *name;
        WobbleParam par;
        std::vector<PointF> in;
    };
    const Case cases[] = {
        {"disabled", wobble(0, 1, 1, 0.5f, false), kLine},
        {"space below 0.001", wobble(0, 1, 1, 0.0005f), {{0, 0}, {1000, 0}}},
        {"empty input", wobble(0, 1, 1, 0.5f), {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<PointF> out = run(c.par, c.in, {{7, 8}});
        ASSERT_EQ(out.size(), 1u);
        EXPECT_EQ(out[0].x, 7);
        EXPECT_EQ(out[0].y, 8);
    }
}

TEST(WobblePathProc, ExistingOutputIsKeptAndTheInputUnchanged)
{
    const std::vector<PointF> in = kLine;
    const std::vector<PointF> out = run(wobble(1, 1, 1, 0.5f), in, {{-3, -4}, {-5, -6}});
    ASSERT_EQ(out.size(), 2u + 961u);
    EXPECT_EQ(out[0].x, -3);
    EXPECT_EQ(out[1].y, -6);
    EXPECT_EQ(in.size(), 2u);
    EXPECT_EQ(in[1].x, 10);
    // The sine starts on the path.
    EXPECT_NEAR(out[2].x, 0, kTol);
    EXPECT_NEAR(out[2].y, 0, kTol);
}

TEST(WobblePathProc, PolylineOfLengthZeroGivesItsPointOnce)
{
    const std::vector<std::vector<PointF>> inputs = {{{3, 4}}, {{3, 4}, {3, 4}, {3, 4}}};
    for (std::int32_t type : {0, 1, 2, 3, 7}) {
        for (const auto &in : inputs) {
            SCOPED_TRACE("type " + std::to_string(type) + ", points " + std::to_string(in.size()));
            const std::vector<PointF> out = run(wobble(type, 1, 1, 0.5f), in);
            ASSERT_EQ(out.size(), 1u);
            EXPECT_EQ(out[0].x, 3);
            EXPECT_EQ(out[0].y, 4);
        }
    }
}

TEST(WobblePathProc, FigureEightsAtBeta45ReachTheirFullSize)
{
    // At s = space/4, beta is 45 and theta 0 in both variants: the offset is diaY across the
    // path for type 3 and diaX along it for any other.
    struct Case
    {
        std::int32_t type;
        double dx, dy;
    };
    const Case cases[] = {{3, 0, 2}, {4, 1, 0}, {7, 1, 0}, {-1, 1, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE("type " + std::to_string(c.type));
        const std::vector<PointF> out = run(wobble(c.type, 1, 2, 0.5f), kLine);
        ASSERT_GT(out.size(), 12u);
        EXPECT_NEAR(out[12].x, 0.125 + c.dx, kTol);
        EXPECT_NEAR(out[12].y, c.dy, kTol);
        // At beta = 0 the figure eight passes through the path point (rho is the root of
        // cos 90 degrees in double, about 1e-8).
        EXPECT_NEAR(out[0].x, 0, 1e-7);
        EXPECT_NEAR(out[0].y, 0, 1e-7);
    }
}

TEST(WobblePathProc, ClosedSquareStartsAlongTheChordThroughTheClosingCorner)
{
    const std::vector<PointF> square = {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}};
    const std::vector<PointF> out = run(wobble(0, 1, 1, 0.5f), square);
    ASSERT_FALSE(out.empty());
    // The chord from (0, 0.5) to (0.5, 0) points at 315 degrees; its left normal at 45.
    const double r = 0.5 / std::sqrt(2.0);
    EXPECT_NEAR(out.front().x, r, kTol);
    EXPECT_NEAR(out.front().y, r, kTol);
    EXPECT_NEAR(out.back().x, r, 1e-6);
    EXPECT_NEAR(out.back().y, r, 1e-6);

    // Open, the same square starts along its first edge.
    const std::vector<PointF> open(square.begin(), square.end() - 1);
    const std::vector<PointF> openOut = run(wobble(0, 1, 1, 0.5f), open);
    EXPECT_NEAR(openOut.front().x, 0, kTol);
    EXPECT_NEAR(openOut.front().y, 0.5, kTol);
}

TEST(WobblePathProc, TaggedPointsFollowThePlainOnesWithTagZero)
{
    const std::vector<PointF> plainIn = {{0, 0}, {3, 1}, {4, 5}, {-2, 6}};
    std::vector<MPointF2d> taggedIn;
    for (const PointF &p : plainIn)
        taggedIn.emplace_back(p.x, p.y, 9);
    for (std::int32_t type : {0, 1, 2, 3, 5}) {
        SCOPED_TRACE("type " + std::to_string(type));
        WobblePathProc proc;
        proc.setWobblePar(wobble(type, 0.8f, 0.3f, 0.25f));
        std::vector<PointF> plainOut;
        proc.doWobble(plainIn, plainOut);
        std::vector<MPointF2d> taggedOut;
        proc.doWobble(taggedIn, taggedOut);
        ASSERT_EQ(taggedOut.size(), plainOut.size());
        for (std::size_t i = 0; i < plainOut.size(); ++i) {
            ASSERT_EQ(taggedOut[i].x, plainOut[i].x);
            ASSERT_EQ(taggedOut[i].y, plainOut[i].y);
            ASSERT_EQ(taggedOut[i].tag, 0);
        }
    }
}

TEST(WobblePathProcGenerators, FigureEightOverLengthZeroAppendsNothing)
{
    WobblePathProc proc;
    proc.setWobblePar(wobble(3, 1, 1, 0.5f));
    std::vector<PointF> out;
    WobblePathProcPeer::gen8(proc, {{2, 2}, {2, 2}}, out, false);
    EXPECT_TRUE(out.empty());
    WobblePathProcPeer::gen8(proc, {{2, 2}}, out, true);
    EXPECT_TRUE(out.empty());
}

TEST(WobblePathProcGenerators, StraightFigureEightAndSineStayNearTheirSegments)
{
    // One straight segment of 2 spaces: 2·60 + 1 figure-eight points, all within the pattern's
    // reach of the segment, and the sine's whole half waves end back on the path.
    WobblePathProc proc;
    proc.setWobblePar(wobble(3, 1, 1, 0.5f));
    std::vector<PointF> eight;
    WobblePathProcPeer::gen8(proc, {{0, 0}, {0, 1}}, eight, false);
    EXPECT_EQ(eight.size(), 121u);
    for (const PointF &p : eight)
        EXPECT_LE(std::fabs(p.x), 1.0);

    std::vector<PointF> sine;
    WobblePathProcPeer::genSin(proc, {{0, 0}, {1, 0}, {1, 1}}, sine);
    ASSERT_FALSE(sine.empty());
    EXPECT_NEAR(sine.front().y, 0, kTol);
    EXPECT_NEAR(sine.back().x, 1, 1e-6);
    EXPECT_NEAR(sine.back().y, 1, 1e-6);
}

} // namespace

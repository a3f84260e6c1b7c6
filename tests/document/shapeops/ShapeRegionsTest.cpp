// The shape maker's region engine: crossings between outlines, the regions they bound, the
// outline of a region and the merging of regions that share an edge.
#include "ShapeRegionFixtures.h"

#include "document/shapes/PathShape.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <random>

namespace {

using fixtures::RegionRun;

// Region areas (positive), smallest first.
std::vector<double> regionAreas(const ShapeRegions &e)
{
    std::vector<double> out;
    for (const ShapeRegion &r : e.regions)
        out.push_back(-double(r.outline->signedArea()));
    std::sort(out.begin(), out.end());
    return out;
}

TEST(ShapeRegions, CrossingsAndRegionsOfSimpleOutlines)
{
    struct Case
    {
        const char *name;
        std::vector<QList<Point2>> rings; // closed
        std::vector<QList<Point2>> lines; // open
        int crossings;
        std::vector<double> areas;
    };
    const QList<Point2> square = fixtures::rectPoints(0, 0, 10, 10);
    const Case cases[] = {
        {"two overlapping rectangles",
         {fixtures::rectPoints(0, 0, 20, 10), fixtures::rectPoints(10, 5, 20, 10)}, {}, 2, {50, 150, 150}},
        // The diamond's left and bottom corners lie on the square's edges: one crossing each.
        {"diamond corners on edges",
         {square, {{10, 5}, {15, 10}, {10, 15}, {5, 10}}}, {}, 2, {12.5, 37.5, 87.5}},
        // Both corners of the second square lie on vertices of the first.
        {"crossing on vertices of both",
         {square, {{10, 10}, {0, 10}, {0, 0}, {10, 0}}}, {}, 0, {}},
        {"collinear overlap", {}, {{{0, 0}, {10, 0}}, {{5, 0}, {15, 0}}}, 0, {}},
        {"parallel lines", {}, {{{0, 0}, {10, 0}}, {{0, 1}, {10, 1}}}, 0, {}},
        {"crossing lines", {}, {{{0, 0}, {10, 10}}, {{0, 10}, {10, 0}}}, 1, {}},
        {"apart", {fixtures::rectPoints(0, 0, 5, 5), fixtures::rectPoints(10, 10, 5, 5)}, {}, 0, {}},
        {"nested", {fixtures::rectPoints(0, 0, 10, 10), fixtures::rectPoints(2, 2, 5, 5)}, {}, 0, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RegionRun run;
        for (const QList<Point2> &r : c.rings)
            run.add(fixtures::polyline(r, true));
        for (const QList<Point2> &l : c.lines)
            run.add(fixtures::polyline(l, false));
        ShapeRegions &e = run.run();
        EXPECT_EQ(e.crossings.size(), c.crossings);
        const std::vector<double> areas = regionAreas(e);
        ASSERT_EQ(areas.size(), c.areas.size());
        for (size_t i = 0; i < areas.size(); ++i)
            EXPECT_NEAR(areas[i], c.areas[i], 1e-3) << i;
    }
}

TEST(ShapeRegions, VertexCrossingIsFoundOnceAtTheFollowingPrimitive)
{
    // The vertical line passes through the square's corner (10, 10) and its vertex (10, 0).
    RegionRun run;
    run.add(fixtures::rect(0, 0, 10, 10));
    run.add(fixtures::polyline({{10, -5}, {10, 5}, {20, 5}}, false));
    run.add(fixtures::polyline({{5, 20}, {5, 5}, {5, -20}}, false));
    ShapeRegions &e = run.run();
    int onSquare = 0;
    for (const PathCrossing &c : e.crossings) {
        if (c.pathA != e.subpaths[0].get())
            continue;
        ++onSquare;
        EXPECT_LT(c.parameterA, 1.0f);
        if (c.point.x == 10.0f && c.point.y == 0.0f) {
            EXPECT_EQ(c.parameterA, 0.0f);
        }
    }
    // (10, 0) once, (10, 5), and the vertical line through the top and bottom edges.
    EXPECT_EQ(onSquare, 4);
}

TEST(ShapeRegions, ClosedOutlinesRunClockwiseWhateverTheirDrawing)
{
    for (bool ccw : {true, false}) {
        SCOPED_TRACE(ccw);
        RegionRun run;
        run.add(fixtures::rect(0, 0, 10, 10, ccw));
        run.add(fixtures::circle({10, 10}, 4));
        ShapeRegions &e = run.run();
        ASSERT_EQ(e.subpaths.size(), 2u);
        for (const auto &p : e.subpaths)
            EXPECT_LT(p->signedArea(), 0.0f);
        EXPECT_EQ(e.crossings.size(), 2);
        EXPECT_EQ(e.regions.size(), 3);
    }
}

TEST(ShapeRegions, TransformsAreBakedIntoTheSubpaths)
{
    RegionRun run;
    run.add(fixtures::rect(0, 0, 10, 10));
    auto moved = fixtures::rect(0, 0, 10, 10);
    moved->setTransform(Matrix2x3::fromTranslation({5, 5}));
    run.add(std::move(moved));
    ShapeRegions &e = run.run();
    EXPECT_EQ(e.crossings.size(), 2);
    EXPECT_EQ(regionAreas(e), (std::vector<double>{25, 75, 75}));
}

// Region i merged with the first region that shares an edge with it, as the tool does.
bool mergeFirstNeighbour(ShapeRegions &e, ShapeRegion &r, QList<ShapeRegion> &others)
{
    for (qsizetype j = 0; j < others.size(); ++j) {
        for (int k = 0; k < r.pieces.size(); ++k) {
            for (int l = 0; l < others[j].pieces.size(); ++l) {
                if (ShapeRegions::oppositePieces(r.pieces[k], others[j].pieces[l])) {
                    e.mergeRegions(r, k, others[j], l);
                    others.removeAt(j);
                    return true;
                }
            }
        }
    }
    return false;
}

TEST(ShapeRegions, MergingEveryRegionOfOneOutlineGivesThatOutline)
{
    RegionRun run;
    run.add(fixtures::rect(0, 0, 20, 10));
    run.add(fixtures::rect(10, 5, 20, 10));
    ShapeRegions &e = run.run();
    ASSERT_EQ(e.regions.size(), 3);
    // The first rectangle's two regions: the ones whose pieces all lie... any region pair
    // whose union is a rectangle; the overlap and each outer part qualify.
    for (int outer : {0, 1, 2}) {
        const double area = -e.regions[outer].outline->signedArea();
        if (std::fabs(area - 150.0) > 1e-3)
            continue;
        ShapeRegion r = e.regions[outer];
        QList<ShapeRegion> rest;
        for (int i = 0; i < 3; ++i) {
            if (i != outer && std::fabs(-e.regions[i].outline->signedArea() - 50.0) < 1e-3)
                rest.append(e.regions[i]);
        }
        ASSERT_TRUE(mergeFirstNeighbour(e, r, rest));
        std::unique_ptr<PathShape> merged(e.regionPath(r));
        EXPECT_NEAR(-merged->signedArea(), 200.0, 1e-3);
        EXPECT_EQ(r.pieces.size(), 2);
        QList<RegionPiece> joined = r.pieces;
        ShapeRegions::coalescePieces(joined);
        ASSERT_EQ(joined.size(), 1);
        EXPECT_EQ(joined[0].startCrossing, joined[0].endCrossing);
        // The whole sub-path, vertex for vertex.
        const PathShape &sub = *joined[0].path;
        ASSERT_EQ(merged->primCount(), sub.primCount());
        for (int v = 0; v < sub.vertCount(); ++v)
            EXPECT_EQ(merged->vertexPos(v), sub.vertexPos(v));
    }
}

TEST(ShapeRegions, MergingAllThreeRegionsGivesTheOutlineAroundBoth)
{
    RegionRun run;
    run.add(fixtures::rect(0, 0, 20, 10));
    run.add(fixtures::rect(10, 5, 20, 10));
    ShapeRegions &e = run.run();
    ASSERT_EQ(e.regions.size(), 3);
    ShapeRegion r = e.regions[0];
    QList<ShapeRegion> rest{e.regions[1], e.regions[2]};
    while (!rest.isEmpty())
        ASSERT_TRUE(mergeFirstNeighbour(e, r, rest));
    std::unique_ptr<PathShape> merged(e.regionPath(r));
    EXPECT_NEAR(-merged->signedArea(), 350.0, 1e-3);
    EXPECT_TRUE(merged->isClosed());
}

// Random polygons and cubic outlines with near-collinear, touching and repeated edges: every
// build ends, each within a fixed time, and every region it keeps runs clockwise.
// Open zigzags are in the mix as well: a walk along one can end without closing.
TEST(ShapeRegions, RandomOutlinesAlwaysEnd)
{
    std::mt19937 rng(1234);
    std::uniform_real_distribution<float> coord(0.0f, 40.0f);
    std::uniform_int_distribution<int> sides(3, 9);
    std::uniform_int_distribution<int> kind(0, 4);
    constexpr auto kCaseLimit = std::chrono::seconds(5);
    int overruns = 0;
    for (int round = 0; round < 150; ++round) {
        SCOPED_TRACE(round);
        RegionRun run;
        const int shapes = 2 + round % 4;
        for (int s = 0; s < shapes; ++s) {
            switch (kind(rng)) {
            case 0: { // a random polygon, self-crossings allowed
                QList<Point2> pts;
                for (int i = sides(rng); i > 0; --i)
                    pts.append({coord(rng), coord(rng)});
                run.add(fixtures::polyline(pts, true));
                break;
            }
            case 1: // a circle
                run.add(fixtures::circle({coord(rng), coord(rng)}, 2.0f + coord(rng) / 4));
                break;
            case 2: { // a rectangle on a 5 mm grid: touching and repeated edges
                const float x = std::floor(coord(rng) / 5) * 5, y = std::floor(coord(rng) / 5) * 5;
                run.add(fixtures::rect(x, y, 5.0f * (1 + round % 3), 5.0f * (1 + s % 3)));
                break;
            }
            case 3: { // an open zigzag
                QList<Point2> pts;
                for (int i = sides(rng); i > 0; --i)
                    pts.append({coord(rng), coord(rng)});
                run.add(fixtures::polyline(pts, false));
                break;
            }
            default: { // nearly collinear with the x axis
                QList<Point2> pts{{0, 0}, {40, 1e-4f * float(s)}, {40, 10}, {0, 10 + 1e-4f}};
                run.add(fixtures::polyline(pts, true));
                break;
            }
            }
        }
        const auto started = std::chrono::steady_clock::now();
        ShapeRegions &e = run.run();
        EXPECT_LT(std::chrono::steady_clock::now() - started, kCaseLimit);
        for (const ShapeRegion &r : e.regions)
            EXPECT_LT(r.outline->signedArea(), 0.0f);
        overruns += e.overrunTraces;
    }
    // Some of these walks circle without reaching their start (shallow crossings of the
    // nearly collinear edges with self-crossing polygons): the bound is what ended them.
    EXPECT_GT(overruns, 0);
}

} // namespace

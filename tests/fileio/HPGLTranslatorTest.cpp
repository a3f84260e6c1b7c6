// The HPGL import: small plots written here, and plots generated from known figures whose
// shapes must come back in millimetres on their pens' layers.
#include "core/geometry/Matrix2x3.h"
#include "document/CutLayerLists.h"
#include "document/DocumentPrefs.h"
#include "document/shapes/EllipseShape.h"
#include "document/shapes/GroupShape.h"
#include "document/shapes/PathShape.h"
#include "document/translators/TranslatorLookup.h"
#include "fileio/HPGLTranslator.h"
#include "fileio/TranslatorTable.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QRandomGenerator>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

// Parses HPGL text with a local HPGLTranslator and inspects the group of shapes it returns: paths
// for lines and arcs, small ellipses for dots, each with the cut setting of its pen. Expected
// coordinates are in millimetres, with 40 plot units to the millimetre unless the preference for
// thousandths or a scaling window changes that. The unit and mirror preferences are global, so
// each test that plots holds a PlotPrefs object while it does so. Fixed tables cover single
// commands, and one test generates random plots and checks that every figure comes back in order.
constexpr double kPi = 3.14159265358979323846;
// One unit is 0.025 mm, so 400 units in a plot are 10 mm in the expectations.
constexpr double kUnit = 25.4 / 1016.0; // mm per plot unit
constexpr double kPointTol = 1e-4;
// A quarter-turn cubic strays from its circle by under 3e-4 of the radius.
constexpr double kArcRelTol = 3e-4;

// Sets the global state an import reads and puts it back at scope exit, also when a failed ASSERT
// returns early. It must be created before the call to plot. The destructor sets everything to
// false rather than to the earlier values, so two overlapping objects would disturb each other.
struct PlotPrefs
{
    explicit PlotPrefs(bool thousandths = false, bool mirrorX = false, bool mirrorY = false)
    {
        // The tests compare shapes with cutSettingAt for given layers, so the default layers have
        // to exist first.
        buildDefaultCutLayers();
        DocumentPrefs::setHpgl1000(thousandths);
        DocumentPrefs::setMirror(mirrorX, mirrorY);
    }
    ~PlotPrefs()
    {
        DocumentPrefs::setHpgl1000(false);
        DocumentPrefs::setMirror(false, false);
    }
};

// Takes ownership of the raw pointer that importData returns; null passes through and means that
// nothing was drawn. The translator is gone when this returns, so the group has to stand on its
// own.
std::unique_ptr<GroupShape> plot(const QByteArray &text)
{
    HPGLTranslator t;
    return std::unique_ptr<GroupShape>(t.importData(text.constData(), text.size()));
}

// Start and end of every primitive, in order.
std::vector<Point2> primitiveEnds(const PathShape &path)
{
    // A vertex shared by two lines is listed twice, so a polyline of n points gives 2 * (n - 1)
    // entries. That lets a caller see a break between two primitives, which a plain vertex list
    // would hide.
    std::vector<Point2> out;
    for (int i = 0; i < path.primCount(); ++i) {
        out.push_back(path.vertexPos(path.prims.at(i).p0));
        out.push_back(path.vertexPos(path.prims.at(i).p1));
    }
    return out;
}

// Evaluates the curve with the Bernstein weights in double and rounds to float only at the end.
// The inner control points are c0 of the first vertex and c1 of the second; the other handle of
// each vertex belongs to the neighbouring primitive.
Point2 cubicAt(const PathShape &path, const PathPrimitive &prim, double t)
{
    const PathVertex &a = path.verts.at(prim.p0);
    const PathVertex &b = path.verts.at(prim.p1);
    const double u = 1 - t;
    const double w0 = u * u * u, w1 = 3 * u * u * t, w2 = 3 * u * t * t, w3 = t * t * t;
    return Point2(float(w0 * a.vx + w1 * a.c0x + w2 * b.c1x + w3 * b.vx),
                  float(w0 * a.vy + w1 * a.c0y + w2 * b.c1y + w3 * b.vy));
}

void expectNear(Point2 got, double x, double y, double tol = kPointTol)
{
    EXPECT_NEAR(got.x, x, tol);
    EXPECT_NEAR(got.y, y, tol);
}

// Checks an arc of cubics from start around centre by sweep (radians), ending at the returned
// point's expectation.
void expectArc(const PathShape &path, int firstPrim, int lastPrim, Point2 centre, Point2 start, double sweep)
{
    // The radius and starting angle come from start and centre, so callers pass no radius, and a
    // wrong start point fails the first check below.
    const double r = std::hypot(start.x - centre.x, start.y - centre.y);
    const double a0 = std::atan2(start.y - centre.y, start.x - centre.x);
    expectNear(path.vertexPos(path.prims.at(firstPrim).p0), start.x, start.y);
    expectNear(path.vertexPos(path.prims.at(lastPrim).p1), centre.x + r * std::cos(a0 + sweep),
               centre.y + r * std::sin(a0 + sweep));
    // Summing signed steps separates a full turn from none and a turn of 360 degrees from one of
    // -360, which share their end points.
    double turned = 0.0;
    double lastAngle = a0;
    for (int i = firstPrim; i <= lastPrim; ++i) {
        const PathPrimitive &prim = path.prims.at(i);
        // Lines between points on the circle would pass the end checks, so each primitive must
        // really be a cubic.
        ASSERT_TRUE(prim.isCubic());
        for (double t : {0.25, 0.5, 0.75, 1.0}) {
            const Point2 q = cubicAt(path, prim, t);
            // The relative part allows for the cubic's own error and the fixed part for rounding:
            // at a radius of 10 mm the limit is 0.003 + 0.0001 mm.
            EXPECT_NEAR(std::hypot(q.x - centre.x, q.y - centre.y), r, r * kArcRelTol + kPointTol);
            const double angle = std::atan2(q.y - centre.y, q.x - centre.x);
            double step = angle - lastAngle;
            // Brings the step back into -180 to 180 degrees where atan2 wraps. With pieces of at
            // most a quarter turn the samples lie about 22.5 degrees apart, so the shorter way
            // round is the right one.
            while (step > kPi)
                step -= 2 * kPi;
            while (step < -kPi)
                step += 2 * kPi;
            turned += step;
            lastAngle = angle;
        }
    }
    EXPECT_NEAR(turned, sweep, 1e-3);
}

} // namespace

// Covers the three basic results: an open path, a dot and a closed path. Each block frees its
// group before the next plot.
TEST(HPGLTranslator, PlotsBecomePathsDotsAndLayers)
{
    PlotPrefs prefs;
    {
        SCOPED_TRACE("two lines on pen 1");
        const auto g = plot("IN;SP1;PU0,0;PD400,0;PD400,400;PU;");
        ASSERT_NE(g, nullptr);
        ASSERT_EQ(g->countShapes(), 1);
        auto *path = dynamic_cast<PathShape *>(g->leafShapes().first());
        ASSERT_NE(path, nullptr);
        EXPECT_EQ(path->cutSetting, cutSettingAt(1, false));
        const auto ends = primitiveEnds(*path);
        // Must stop the test on a mismatch, since the four entries are indexed directly below.
        ASSERT_EQ(ends.size(), 4u);
        expectNear(ends[0], 0, 0);
        expectNear(ends[1], 10, 0);
        expectNear(ends[2], 10, 0);
        expectNear(ends[3], 10, 10);
        EXPECT_FALSE(path->isClosed());
        EXPECT_TRUE(g->transform.isIdentity());
    }
    {
        SCOPED_TRACE("a point becomes a dot");
        // The pen goes down where it already stands, which gives no line to draw. The result is an
        // ellipse 0.05 mm across, placed by its transform at 100 units, or 2.5 mm.
        const auto g = plot("SP2;PU100,100;PD100,100;PU;");
        ASSERT_NE(g, nullptr);
        ASSERT_EQ(g->countShapes(), 1);
        auto *dot = dynamic_cast<EllipseShape *>(g->leafShapes().first());
        ASSERT_NE(dot, nullptr);
        EXPECT_FLOAT_EQ(dot->halfWidth, 0.025f);
        EXPECT_FLOAT_EQ(dot->halfHeight, 0.025f);
        expectNear(Point2(dot->transform.dx, dot->transform.dy), 2.5, 2.5);
        EXPECT_EQ(dot->cutSetting, cutSettingAt(2, false));
    }
    {
        SCOPED_TRACE("a closed square has its gap closed");
        const auto g = plot("PU0,0;PD400,0,400,400,0,400,0,0;PU;");
        ASSERT_NE(g, nullptr);
        auto *path = dynamic_cast<PathShape *>(g->leafShapes().first());
        ASSERT_NE(path, nullptr);
        EXPECT_TRUE(path->isClosed());
        // This plot has no SP command, so the shape takes the current layer instead of a pen's
        // layer.
        EXPECT_EQ(path->cutSetting, currentCutSetting(false));
    }
}

TEST(HPGLTranslator, EdgeCases)
{
    struct Case
    {
        const char *name;
        const char *plot;
        // The value -1 stands apart from a count because an import without shapes returns null,
        // not an empty group.
        int shapes;      // -1: null result
        int layer;       // of the first shape
        double x0, y0;   // the first primitive's start
        double x1, y1;   // the last primitive's end
    };
    // Layer expected for plots that never select a pen. It matches the current layer after
    // PlotPrefs has built the default layers.
    const int current = 0;
    // In the row with unreadable numbers the pen starts at (1, 1) mm, x and nan both read as 0 and
    // draw to the origin, then inf reads as 0 and the last line ends at (1, 0). In the arc row AA
    // draws although the pen is up: from (10, 0) by 90 degrees about the origin to (0, 10), and
    // the later line is a second shape.
    const Case cases[] = {
        {"SP24 leaves the pen", "SP3;SP24;PU0,0;PD40,0;PU;", 1, 3, 0, 0, 1, 0},
        {"SP0 selects layer 0", "SP3;SP0;PU0,0;PD40,0;PU;", 1, 0, 0, 0, 1, 0},
        {"SP-1 leaves the pen", "SP5;SP-1;PU0,0;PD40,0;PU;", 1, 5, 0, 0, 1, 0},
        {"PA with the pen up moves the next path's start", "PU0,0;PA40,40;PA80,0;PD120,0;PU;", 1, current, 2, 0, 3, 0},
        {"PA with the pen down draws", "PU0,0;PD;PA40,0,40,40;PU;", 1, current, 0, 0, 1, 1},
        {"ending after a pen-up move leaves no point", "PU0,0;PD40,0;PU80,80;", 1, current, 0, 0, 1, 0},
        {"pen-up moves only", "IN;PU0,0;PU40,40;PU;", -1, 0, 0, 0, 0, 0},
        {"an empty plot", "", -1, 0, 0, 0, 0, 0},
        {"ignored commands", "IN;LT2;", -1, 0, 0, 0, 0, 0},
        {"PR moves the pen without drawing while it is up", "IN;PR40,40;PU;", -1, 0, 0, 0, 0, 0},
        // A plotter draws from where its pen stands, also without a pen-up move first.
        {"drawing with no open path starts at the pen", "SP1;PD;PA400,0", 1, 1, 0, 0, 10, 0},
        {"PD with no PU", "PD400,0;PD400,400;", 1, current, 0, 0, 10, 10},
        {"space separated pairs", "PU 0 0;PD  40 0 40 40 ;PU", 1, current, 0, 0, 1, 1},
        {"PUPA and PDPA", "PUPA40,0;PDPA80,0;PU", 1, current, 1, 0, 2, 0},
        {"an odd last number is ignored", "PU0,0;PD40,0,80;PU;", 1, current, 0, 0, 1, 0},
        {"unreadable and non-finite numbers read as 0", "PU40,40;PDx,nan;PD40,inf;PU;", 1, current, 1, 1, 1, 0},
        {"CR and LF separate commands", "PU0,0\r\nPD40,0\nPD40,40\rPU", 1, current, 0, 0, 1, 1},
        {"a pen-up move after an arc drawn with the pen up keeps the arc",
         "PU400,0;AA0,0,90;PU800,800;PD840,800;PU;", 2, current, 10, 0, 0, 10},
    };
    PlotPrefs prefs;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto g = plot(c.plot);
        // Rows that expect null end here, before anything dereferences the group.
        if (c.shapes < 0) {
            EXPECT_EQ(g, nullptr);
            continue;
        }
        ASSERT_NE(g, nullptr);
        ASSERT_EQ(g->countShapes(), c.shapes);
        auto *path = dynamic_cast<PathShape *>(g->leafShapes().first());
        ASSERT_NE(path, nullptr);
        EXPECT_EQ(path->cutSetting, cutSettingAt(c.layer, false));
        // Only the first start and the last end are compared, so a row says nothing about the
        // points between them.
        const auto ends = primitiveEnds(*path);
        ASSERT_FALSE(ends.empty());
        expectNear(ends.front(), c.x0, c.y0);
        expectNear(ends.back(), c.x1, c.y1);
    }
}

// PR and PA switch how the pairs that follow are read; IP and SC map user units onto the
// scaling points, so an 80 mm square drawn in a 0..80 window comes in 80 mm wide.
TEST(HPGLTranslator, RelativePairsAndScalingPlaceThePlot)
{
    struct Case
    {
        const char *name;
        const char *plot;
        std::vector<Point2> ends; // every primitive's start and end, in mm
    };
    // IP0,0,4000,2000 spans 100 by 50 mm. An isotropic 10 by 10 window is limited by the height to
    // 5 mm per unit and uses 50 mm of the width; the spare 50 mm is split evenly, so x = 0 lands
    // at 25, or at 0 when the left margin is given as 0. With factor scaling, SC0,40,0,40,2 makes
    // one user unit 40 plot units, so 1 lies 1 mm past P1 at 25 mm. IP400,0 alone moves both
    // points by 10 mm and keeps the scale, giving 10 to 110.
    const Case cases[] = {
        {"a 50 mm square drawn relative", "IN;PU1000,1000;PR;PD2000,0,0,2000,-2000,0,0,-2000;PU;",
         {{25, 25}, {75, 25}, {75, 25}, {75, 75}, {75, 75}, {25, 75}, {25, 75}, {25, 25}}},
        {"PA switches back to absolute", "PU0,0;PR;PD400,0;PA;PD400,400;PU;", {{0, 0}, {10, 0}, {10, 0}, {10, 10}}},
        {"PR with pairs moves from the pen", "PU400,0;PD;PR0,400;PU;", {{10, 0}, {10, 10}}},
        {"PDPR draws relative", "PU0,0;PDPR400,0,0,400;PU;", {{0, 0}, {10, 0}, {10, 0}, {10, 10}}},
        {"IP and SC map an 80 mm square", "IN;IP0,0,3200,3200;SC0,80,0,80;PU0,0;PD80,0,80,80;PU;",
         {{0, 0}, {80, 0}, {80, 0}, {80, 80}}},
        {"SC's window can start anywhere", "IP400,400,1200,1200;SC-10,10,-10,10;PU-10,-10;PD10,10;PU;",
         {{10, 10}, {30, 30}}},
        {"point and factor scaling", "IP1000,1000,2000,2000;SC0,40,0,40,2;PU0,0;PD1,0;PU;", {{25, 25}, {26, 25}}},
        {"isotropic scaling centres the window", "IP0,0,4000,2000;SC0,10,0,10,1;PU0,0;PD10,10;PU;",
         {{25, 0}, {75, 50}}},
        {"isotropic scaling with margins", "IP0,0,4000,2000;SC0,10,0,10,1,0,0;PU0,0;PD10,10;PU;",
         {{0, 0}, {50, 50}}},
        {"relative pairs are scaled but not shifted", "IP0,0,4000,4000;SC0,100,0,100;PU10,10;PR;PD10,0;PU;",
         {{10, 10}, {20, 10}}},
        {"IP after SC maps the window onto the new points", "SC0,100,0,100;IP0,0,4000,4000;PU0,0;PD100,0;PU;",
         {{0, 0}, {100, 0}}},
        {"IP with one point moves P2 with it", "IP0,0,4000,4000;SC0,100,0,100;IP400,0;PU0,0;PD100,0;PU;",
         {{10, 0}, {110, 0}}},
        {"SC without numbers turns scaling off", "IP0,0,4000,4000;SC0,100,0,100;SC;PU0,0;PD400,0;PU;",
         {{0, 0}, {10, 0}}},
        {"a window of no width leaves plotter units", "IP0,0,4000,4000;SC5,5,0,100;PU0,0;PD400,0;PU;",
         {{0, 0}, {10, 0}}},
        {"IN resets relative plotting and scaling", "PR;IP0,0,4000,4000;SC0,100,0,100;IN;PU0,0;PD400,0;PU;",
         {{0, 0}, {10, 0}}},
        {"AA's centre is scaled", "IP0,0,4000,4000;SC0,100,0,100;PU20,10;PD;AA10,10,180;PU;",
         {{20, 10}, {10, 20}, {10, 20}, {0, 10}}},
    };
    PlotPrefs prefs;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto g = plot(c.plot);
        ASSERT_NE(g, nullptr);
        ASSERT_EQ(g->countShapes(), 1);
        auto *path = dynamic_cast<PathShape *>(g->leafShapes().first());
        ASSERT_NE(path, nullptr);
        const auto ends = primitiveEnds(*path);
        // The count catches extra or missing primitives and protects the indexing in the loop
        // below.
        ASSERT_EQ(ends.size(), c.ends.size());
        for (size_t i = 0; i < ends.size(); ++i) {
            SCOPED_TRACE(i);
            expectNear(ends[i], c.ends[i].x, c.ends[i].y);
        }
    }
}

// CI draws a closed circle about the pen, from angle 0 (180 for a negative radius), and leaves
// the pen at the centre: a drawing before and after it stays apart from the circle.
TEST(HPGLTranslator, CirclesAreDrawnAboutThePen)
{
    struct Case
    {
        const char *name;
        const char *plot;
        int shapes;
        // Position of the circle among the leaf shapes, which follow drawing order: a line drawn
        // before the circle moves it to index 1.
        int circleIndex;
        Point2 centre, start;
        double radius;
    };
    // In the three-shape row the pen stops at 400 units, or 10 mm. CI200 has a radius of 5 mm and
    // so starts at x = 15, and the next line must run from 10 to 20, not from the circle's edge.
    // The chord angle after the radius does not turn the circle into a polygon: it still has to
    // come back as cubics.
    const Case cases[] = {
        {"CI with the pen up", "PU2000,2000;CI400;", 1, 0, {50, 50}, {60, 50}, 10},
        {"a negative radius starts at 180 degrees", "PU2000,2000;CI-400;", 1, 0, {50, 50}, {40, 50}, 10},
        {"CI with a chord angle between two pen-down lines", "PU0,0;PD400,0;CI200,10;PD800,0;PU;", 3, 1, {10, 0},
         {15, 0}, 5},
        {"CI's radius in user units", "IP0,0,4000,4000;SC0,100,0,100;PU50,50;CI25;", 1, 0, {50, 50}, {75, 50}, 25},
        {"CI after PR", "PU0,0;PR800,400;CI400,5;", 1, 0, {20, 10}, {30, 10}, 10},
    };
    PlotPrefs prefs;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto g = plot(c.plot);
        ASSERT_NE(g, nullptr);
        ASSERT_EQ(g->countShapes(), c.shapes);
        auto *circle = dynamic_cast<PathShape *>(g->leafShapes().at(c.circleIndex));
        ASSERT_NE(circle, nullptr);
        EXPECT_TRUE(circle->isClosed());
        expectNear(circle->vertexPos(circle->prims.at(0).p0), c.start.x, c.start.y);
        // Collects the largest distance from the true radius over all samples, so a bad circle
        // gives one failure with its worst error rather than one per sample.
        double worst = 0;
        for (int i = 0; i < circle->primCount(); ++i) {
            const PathPrimitive &prim = circle->prims.at(i);
            ASSERT_EQ(prim.T, PathPrimitive::Cubic);
            for (double t : {0.0, 0.25, 0.5, 0.75, 1.0}) {
                const Point2 q = cubicAt(*circle, prim, t);
                worst = std::max(worst, std::fabs(std::hypot(q.x - c.centre.x, q.y - c.centre.y) - c.radius));
            }
        }
        EXPECT_LT(worst, kArcRelTol * c.radius + kPointTol);
        if (c.shapes == 3) {
            // The line after the circle starts back at its centre.
            auto *after = dynamic_cast<PathShape *>(g->leafShapes().at(2));
            ASSERT_NE(after, nullptr);
            expectNear(primitiveEnds(*after).front(), c.centre.x, c.centre.y);
            expectNear(primitiveEnds(*after).back(), 20, 0);
        }
    }
}

// The first block needs its own scope: its PlotPrefs must have reset the preferences before the
// loop sets others.
TEST(HPGLTranslator, UnitsAndMirrorFollowThePreferences)
{
    {
        PlotPrefs prefs(true);
        const auto g = plot("PD1000,0;PU;");
        ASSERT_NE(g, nullptr);
        auto *path = dynamic_cast<PathShape *>(g->leafShapes().first());
        ASSERT_NE(path, nullptr);
        // With thousandths of an inch, 1000 units are 25.4 mm; the default unit would give 25 mm.
        expectNear(primitiveEnds(*path).back(), 25.4, 0);
    }
    struct Case
    {
        bool x, y;
    };
    for (const Case c : {Case{true, false}, Case{false, true}, Case{true, true}}) {
        PlotPrefs prefs(false, c.x, c.y);
        const auto g = plot("PU0,0;PD40,40;PU;");
        ASSERT_NE(g, nullptr);
        // Mirroring is a sign on the group's transform, about the origin and without any shift, so
        // dx and dy stay 0.
        EXPECT_EQ(g->transform.m11, c.x ? -1.0f : 1.0f);
        EXPECT_EQ(g->transform.m22, c.y ? -1.0f : 1.0f);
        EXPECT_EQ(g->transform.m12, 0.0f);
        EXPECT_EQ(g->transform.dx, 0.0f);
        EXPECT_EQ(g->transform.dy, 0.0f);
    }
}

TEST(HPGLTranslator, ArcsAreCubicsOnTheirCircle)
{
    PlotPrefs prefs;
    struct Case
    {
        const char *name;
        double sweepDegrees;
        // An arc is cut into as few cubics as fit with at most 90 degrees each: 135 needs two, 360
        // needs four. The sign of the sweep does not change the count.
        int pieces;
    };
    const Case cases[] = {
        {"quarter turn", 90, 1}, {"quarter turn back", -90, 1}, {"full turn", 360, 4}, {"135 degrees", 135, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The centre lies 400 units to the left of the pen: radius 10 mm.
        const QByteArray text = "PU800,0;PD;AA400,0," + QByteArray::number(c.sweepDegrees) + ";PU;";
        const auto g = plot(text);
        ASSERT_NE(g, nullptr);
        auto *path = dynamic_cast<PathShape *>(g->leafShapes().first());
        ASSERT_NE(path, nullptr);
        ASSERT_EQ(path->primCount(), c.pieces);
        expectArc(*path, 0, c.pieces - 1, Point2(10, 0), Point2(20, 0), c.sweepDegrees * kPi / 180.0);
    }
}

// Plots generated from known figures: polylines (PD or PA), dots and arcs on several pens,
// written with comma and blank separators.
TEST(HPGLTranslator, GeneratedPlotsComeBackAsTheirFigures)
{
    struct Figure
    {
        int pen;
        std::vector<std::pair<int, int>> points; // plot units; one point: a dot
        double arcSweep = 0;                     // degrees; non-zero: an arc about points[1]
    };
    PlotPrefs prefs;
    // The fixed seed produces the same plots on every run with the same build, so a failing round
    // can be repeated.
    QRandomGenerator rng(175);
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        const bool spaces = round % 2 == 1;
        const char sep = spaces ? ' ' : ',';
        std::vector<Figure> figures;
        QByteArray text = "IN;";
        // No pen has this number, so the first figure of every round writes its SP command.
        int lastPen = -1;
        for (int f = 0; f < 6; ++f) {
            Figure fig;
            // Gives pens 0 to 23; 24 would be ignored, as the edge cases show, and the figure
            // would keep the previous pen.
            fig.pen = int(rng.bounded(24));
            const int kind = int(rng.bounded(3));
            auto pt = [&] { return std::make_pair(int(rng.bounded(8000)) - 4000, int(rng.bounded(8000)) - 4000); };
            if (kind == 0) {
                fig.points.push_back(pt());
            } else if (kind == 1) {
                const int n = 2 + int(rng.bounded(5));
                for (int i = 0; i < n; ++i)
                    fig.points.push_back(pt());
            } else {
                fig.points.push_back(pt());
                fig.points.push_back(pt());
                // The sweeps of 360 and -360 end where they start, so only the summed angle in
                // expectArc can tell them apart.
                const double sweeps[] = {90, -90, 360, -360, 45};
                fig.arcSweep = sweeps[rng.bounded(5)];
            }
            // SP is written only when the pen changes, so the import must keep the selected pen
            // from one figure to the next.
            if (fig.pen != lastPen)
                text += "SP" + QByteArray::number(fig.pen) + ";";
            lastPen = fig.pen;
            auto coords = [&](const std::pair<int, int> &p) {
                return QByteArray::number(p.first) + sep + QByteArray::number(p.second);
            };
            text += "PU" + coords(fig.points[0]) + ";";
            if (kind == 0) {
                text += "PD" + coords(fig.points[0]) + ";";
            } else if (kind == 1) {
                // Pen-down moves as PD pairs, or as PA pairs after a bare PD.
                text += f % 2 ? "PD;PA" : "PD";
                // Starts at 1 because the PU command above has already moved the pen to the first
                // point. The separator goes between pairs, not before the first one.
                for (size_t i = 1; i < fig.points.size(); ++i)
                    text += (i > 1 ? QByteArray(1, sep) : QByteArray()) + coords(fig.points[i]);
                text += ";";
            } else {
                text += "PD;AA" + coords(fig.points[1]) + sep + QByteArray::number(fig.arcSweep) + ";";
            }
            // Every third round ends its figures with a line feed alone, so that must separate
            // commands as a semicolon does.
            text += round % 3 == 0 ? "PU\n" : "PU;";
            figures.push_back(fig);
        }
        const auto g = plot(text);
        ASSERT_NE(g, nullptr);
        const QList<Shape *> shapes = g->leafShapes();
        // Prints the whole plot on a mismatch, since the generated text appears nowhere else.
        ASSERT_EQ(shapes.size(), qsizetype(figures.size())) << text.toStdString();
        for (size_t f = 0; f < figures.size(); ++f) {
            SCOPED_TRACE(testing::Message() << "figure " << f);
            const Figure &fig = figures[f];
            auto mm = [](const std::pair<int, int> &p) { return Point2(float(p.first * kUnit), float(p.second * kUnit)); };
            Shape *s = shapes.at(qsizetype(f));
            EXPECT_EQ(s->cutSetting, cutSettingAt(fig.pen, false));
            // A single point identifies a dot. The arc test has to follow it and come before the
            // polyline code, which would take the arc's centre for a drawn point.
            if (fig.points.size() == 1) {
                auto *dot = dynamic_cast<EllipseShape *>(s);
                ASSERT_NE(dot, nullptr);
                const Point2 p = mm(fig.points[0]);
                expectNear(Point2(dot->transform.dx, dot->transform.dy), p.x, p.y);
                continue;
            }
            auto *path = dynamic_cast<PathShape *>(s);
            ASSERT_NE(path, nullptr);
            if (fig.arcSweep != 0) {
                ASSERT_GE(path->primCount(), 1);
                expectArc(*path, 0, path->primCount() - 1, mm(fig.points[1]), mm(fig.points[0]),
                          fig.arcSweep * kPi / 180.0);
                continue;
            }
            const auto ends = primitiveEnds(*path);
            ASSERT_EQ(ends.size(), 2 * (fig.points.size() - 1));
            // Line i runs from point i to point i + 1 and fills entries 2i and 2i + 1, so joints
            // between lines are checked from both sides.
            for (size_t i = 0; i + 1 < fig.points.size(); ++i) {
                const Point2 a = mm(fig.points[i]), b = mm(fig.points[i + 1]);
                expectNear(ends[2 * i], a.x, a.y);
                expectNear(ends[2 * i + 1], b.x, b.y);
            }
        }
    }
}

// Mixes lower and upper case to show that the lookup ignores it, and uses the cast to prove that
// both extensions lead to the same translator class.
TEST(HPGLTranslator, TheRegistryOpensPlots)
{
    for (const char *extension : {"hpgl", "PLT"}) {
        SCOPED_TRACE(extension);
        const auto t = createTranslatorForExtension(QString::fromLatin1(extension), TranslatorDirection::Import);
        ASSERT_NE(t, nullptr);
        EXPECT_NE(dynamic_cast<HPGLTranslator *>(t.get()), nullptr);
    }
}

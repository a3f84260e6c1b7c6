// The raster scanner: scan geometry and line table, crossings of outlines with scan lines,
// the sweeps with overscan, scan offset and dot inset, dots, the output path conventions,
// and the failure path (allocation failures and values that cannot be scanned).

#include "planning/RasterScanner.h"

#include "support/FailingRasterScanner.h"
#include "support/LogCapture.h"
#include "support/PathBuilders.h"

#include "document/CutSetting.h"
#include "document/shapes/BitmapShape.h"
#include "document/shapes/GroupShape.h"
#include "document/shapes/PathShape.h"

#include <QImage>
#include <QProgressDialog>
#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using Step = RasterScanner::Step;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// Rounded to 1e-4 so float noise does not show; -0 prints as 0.
QString num(float v)
{
    // Widening to double first keeps the scaling exact enough: 0.1f is slightly above 0.1, scales
    // to about 1000.00001, rounds to 1000 and prints as 0.1, so expectations can use the short
    // decimal.
    double r = std::round(static_cast<double>(v) * 1e4) / 1e4;
    if (r == 0.0)
        r = 0.0;
    // Ten significant digits in 'g' format drop trailing zeros, so ten prints as 10, and leave
    // room for the four decimals beside up to six digits before the point.
    return QString::number(r, 'g', 10);
}

// The output as text, one item per primitive in order: "p8,0" a single point, "s10,0>20,0"
// a stretch from its first to its second vertex; "*" marks a vertex flagged as a sweep start.
QString describe(const PathShape &out)
{
    QStringList parts;
    for (const PathPrimitive &p : out.prims.items) {
        const PathVertex &a = out.verts.at(p.p0);
        const PathVertex &b = out.verts.at(p.p1);
        // The test is on vertex indices, not positions: two separate vertices at the same spot
        // still print as a stretch.
        if (p.p0 == p.p1) {
            parts << QString("p%1,%2%3").arg(num(a.vx), num(a.vy), a.sm ? "*" : "");
        } else {
            // Both marks come after the end coordinates. The star belongs to the first vertex all
            // the same, and "!" tells of a flag on the second one. No expected text contains "!",
            // so a flag on an end vertex fails the comparison.
            parts << QString("s%1,%2>%3,%4%5%6")
                         .arg(num(a.vx), num(a.vy), num(b.vx), num(b.vy), a.sm ? "*" : "", b.sm ? "!" : "");
        }
    }
    return parts.join(' ');
}

// The x ranges, ascending, of the stretches lying on document height y.
QString stretchesAt(const PathShape &out, float y)
{
    // Only the first vertex's height is tested, so this suits horizontal scans. Taking min and max
    // hides the sweep direction, which lets one expected text serve forward and backward lines.
    QList<std::pair<float, float>> ranges;
    for (const PathPrimitive &p : out.prims.items) {
        const PathVertex &a = out.verts.at(p.p0);
        const PathVertex &b = out.verts.at(p.p1);
        if (p.p0 != p.p1 && std::fabs(a.vy - y) < 1e-4f)
            ranges.append({std::min(a.vx, b.vx), std::max(a.vx, b.vx)});
    }
    std::sort(ranges.begin(), ranges.end());
    QStringList parts;
    for (const auto &r : ranges)
        parts << num(r.first) + ">" + num(r.second);
    return parts.join(' ');
}

// Counts primitives that join two different vertices; lead points and dots use one vertex twice
// and are left out.
int stretchCount(const PathShape &out)
{
    int n = 0;
    for (const PathPrimitive &p : out.prims.items)
        n += p.p0 != p.p1;
    return n;
}

// Shapes the test owns, in the list the scanner takes.
struct Input
{
    // Owns the shapes, while the list beside it holds plain pointers to them. Clearing this vector
    // leaves the list dangling, so the list must not be used after that.
    std::vector<std::unique_ptr<Shape>> owned;
    QList<Shape *> list;

    // Returns the concrete type so a test can go on setting fields such as cutSetting. The pointer
    // stays good when the vector grows, because only the unique_ptr moves, not the shape.
    template <typename T>
    T *add(std::unique_ptr<T> s)
    {
        T *raw = s.get();
        owned.push_back(std::move(s));
        list.append(raw);
        return raw;
    }
};

// Loads crossing lists straight into the scanner, line i at scan y = i, so the writers can
// be driven without outlines. toDocument stays the identity unless the case sets it.
void loadLines(RasterScanner &sc, const QList<QList<ScanCrossing>> &lines)
{
    // The line lists, the count and the y table have to agree in size, since rasterize, which
    // otherwise fills them, is not run here.
    sc.lines = lines;
    sc.lineCount = static_cast<int32_t>(lines.size());
    sc.lineY.clear();
    for (int i = 0; i < lines.size(); ++i)
        sc.lineY.append(static_cast<float>(i));
}

// Builds one line of crossings in the order given, without sorting, so callers list x ascending.
// The power is 1 throughout, which keeps it out of the position tests.
QList<ScanCrossing> at(std::initializer_list<float> xs)
{
    QList<ScanCrossing> line;
    for (float x : xs)
        line.append(ScanCrossing{x, 1, 1.0f});
    return line;
}

// Compares the number of live shapes before and after each test. TearDown runs once the locals of
// the test body are gone, so inputs held by Input and outputs held by a scanner or unique_ptr must
// have been released by then.
class RasterScannerTest : public testing::Test
{
protected:
    // The count is remembered instead of being assumed zero, so shapes that live outside the test
    // do not matter.
    void SetUp() override { shapesBefore = Shape::liveShapeCount; }
    // Every test leaves as many shapes alive as it found: the scanner's outputs are freed.
    void TearDown() override { EXPECT_EQ(Shape::liveShapeCount, shapesBefore); }

    int shapesBefore = 0;
};

TEST_F(RasterScannerTest, NewScannerStartsClearAndFreesItsOutput)
{
    {
        RasterScanner sc;
        EXPECT_EQ(sc.output, nullptr);
        EXPECT_EQ(sc.threshold, 128);
        EXPECT_EQ(sc.progressSpan, 1);
        EXPECT_EQ(sc.progressBase, 0);
        EXPECT_EQ(sc.progressDialog, nullptr);
        EXPECT_EQ(sc.lineShift, 0.0f);
        EXPECT_EQ(sc.interval, 0.0f);
        EXPECT_EQ(sc.lineCount, 0);
        EXPECT_FALSE(sc.horizontal || sc.vertical || sc.previewOnly || sc.galvoSnake || sc.moveOnPreviousLine);
        EXPECT_TRUE(sc.lines.isEmpty());

        Input in;
        in.add(fixtures::rect(0, 0, 10, 10));
        sc.rasterize(in.list, 0, 1, 0, true, false, 0);
        ASSERT_NE(sc.output, nullptr);
        // One of the new shapes is the input rectangle; anything beyond that one is the scanner's
        // output.
        EXPECT_GT(Shape::liveShapeCount, shapesBefore + 1);
        // Frees the input early so that only the output is still alive when the scanner goes out
        // of scope. The pointers in the input list dangle from here on.
        in.owned.clear();
        // The remaining output goes with the scanner (TearDown counts it).
    }
}

// A square 10 wide and 11 high: scan y runs from -5.5 to 5.5, lines sit at -5.5, -4.5, ...
// (half an interval off the grid), so one line runs exactly along each horizontal edge.
TEST_F(RasterScannerTest, SquareAtIntervalOneCrossesOnItsBottomEdgeButNotItsTop)
{
    Input in;
    in.add(fixtures::rect(0, 0, 10, 11));
    RasterScanner sc;
    sc.rasterize(in.list, 0, 1, 0, false, false, 0);
    ASSERT_NE(sc.output, nullptr);
    EXPECT_FLOAT_EQ(sc.scanTop, -5.5f);
    // The lower limit is one interval past the outline's edge: 5.5 + 1 = 6.5.
    EXPECT_FLOAT_EQ(sc.scanBottom, 6.5f);
    EXPECT_EQ(sc.firstLine, -6);
    EXPECT_EQ(sc.lastLine, 7);
    // Both end indices count: 7 - (-6) + 1 = 14 lines, a few more than the 11 that get a stretch.
    EXPECT_EQ(sc.lineCount, 14);
    // The tables are emptied after the call.
    EXPECT_TRUE(sc.lines.isEmpty());
    EXPECT_TRUE(sc.lineY.isEmpty());

    // Counting only one of the two horizontal edges gives 11 stretches for a height of 11 at
    // interval 1, not 12. Alternation is off, so each one runs from 0 to 10, and without overscan
    // each carries its own start flag.
    QStringList expected;
    for (int y = 1; y <= 11; ++y)
        expected << QString("s0,%1>10,%1*").arg(y);
    // Document y 0 is the line along the upper scan edge (no crossing); 11 the lower one.
    EXPECT_EQ(describe(*sc.output), expected.join(' '));
    // The scanner frees whatever output it still holds when it is destroyed, so a test that
    // deletes the output must also clear the pointer, or it would be freed twice.
    delete sc.output;
    sc.output = nullptr;
}

// Crossings on a line are sorted by x and joined first to second, third to fourth, and so on.
// Winding direction, nesting and grouping therefore make no difference.
TEST_F(RasterScannerTest, CrossingsPairByPositionWhateverTheOutlinesAre)
{
    struct Case
    {
        const char *name;
        std::function<void(Input &)> build;
        // Must lie on a scan line. With 20 high outlines at interval 1 the lines sit at 0.5, 1.5
        // and so on, so 10.5 is one of them and cuts the inner square too.
        float probeY;
        const char *stretches; // on the line at probeY
        // For the nested squares, 20 lines cross the outer one and 10 of these also cross the
        // inner one: 10 * 1 + 10 * 2 = 30.
        int total;             // stretches of the whole output
    };
    // The open path crosses at 0, 5 and 10, and the 10 has no partner. The identical squares cross
    // at 0, 0, 20, 20, which pairs into two empty stretches that are not written. Had the
    // one-primitive path counted, its crossing at 10 would have cut 0>20 down to 0>10.
    const Case cases[] = {
        {"nested, same direction",
         [](Input &in) {
             in.add(fixtures::rect(0, 0, 20, 20));
             in.add(fixtures::rect(5, 5, 10, 10));
         },
         10.5f, "0>5 15>20", 30},
        {"nested, opposite directions",
         [](Input &in) {
             in.add(fixtures::rect(0, 0, 20, 20));
             in.add(fixtures::rect(5, 5, 10, 10, false));
         },
         10.5f, "0>5 15>20", 30},
        {"nested inside one group",
         [](Input &in) {
             auto group = std::make_unique<GroupShape>();
             group->addChild(fixtures::rect(0, 0, 20, 20).release(), false);
             group->addChild(fixtures::rect(5, 5, 10, 10, false).release(), false);
             in.add(std::move(group));
         },
         10.5f, "0>5 15>20", 30},
        {"open path with an odd crossing",
         [](Input &in) { in.add(fixtures::polyline({{0, 0}, {0, 20}, {5, 20}, {5, 0}, {10, 0}, {10, 20}}, false)); },
         10.5f, "0>5", 20},
        {"identical squares cancel",
         [](Input &in) {
             in.add(fixtures::rect(0, 0, 20, 20));
             in.add(fixtures::rect(0, 0, 20, 20, false));
         },
         10.5f, "", 0},
        {"a path of one primitive adds nothing",
         [](Input &in) {
             in.add(fixtures::rect(0, 0, 20, 20));
             in.add(fixtures::polyline({{10, -5}, {10, 25}}, false));
         },
         10.5f, "0>20", 20},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Input in;
        c.build(in);
        RasterScanner sc;
        sc.rasterize(in.list, 0, 1, 0, false, false, 0);
        ASSERT_NE(sc.output, nullptr);
        // Ownership moves to the unique_ptr, and the scanner's pointer is cleared next so its
        // destructor does not free the same path.
        std::unique_ptr<PathShape> out(sc.output);
        sc.output = nullptr;
        EXPECT_EQ(stretchesAt(*out, c.probeY), c.stretches);
        EXPECT_EQ(stretchCount(*out), c.total);
    }
}

TEST_F(RasterScannerTest, AnglesSetTheAxisFlagsAndPinOneCoordinatePerLine)
{
    struct Case
    {
        float angle;
        bool horizontal;
        bool vertical;
        // Horizontal sweeps cross the width of 10, vertical ones the height of 20. At 45 degrees
        // the length changes from line to line, so 0 switches the check off.
        float stretchLength; // of every stretch across the 10 x 20 rectangle; 0: varies
    };
    // A full turn of 360 scans like 0 but sets neither axis flag, so its stretches must be 10 long
    // while their y is not required to be pinned.
    const Case cases[] = {
        {0, true, false, 10},    {180, true, false, 10},  {-180, true, false, 10}, {90, false, true, 20},
        {270, false, true, 20},  {-90, false, true, 20},  {-270, false, true, 20}, {45, false, false, 0},
        {360, false, false, 10},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.angle);
        // Off-centre and off-grid, so the rotation's rounding would show in the positions.
        Input in;
        in.add(fixtures::rect(123.37f, 45.91f, 10, 20));
        RasterScanner sc;
        sc.lineShift = 0.13f;
        sc.rasterize(in.list, c.angle, 0.37f, 1.5f, true, false, 0);
        ASSERT_NE(sc.output, nullptr);
        std::unique_ptr<PathShape> out(sc.output);
        sc.output = nullptr;
        EXPECT_EQ(sc.horizontal, c.horizontal);
        EXPECT_EQ(sc.vertical, c.vertical);
        // The scanner keeps the angle in radians (the factor is pi / 180), while the output path
        // keeps the caller's degrees.
        EXPECT_FLOAT_EQ(sc.angle, c.angle * 0.017453292f);
        EXPECT_EQ(out->scanAngle, c.angle);
        ASSERT_GT(out->vertCount(), 0);

        // A sweep runs from its flagged lead-in to the vertex before the next flag.
        int sweeps = 0;
        float pinned = 0.0f;
        for (const PathVertex &v : out->verts.items) {
            // The coordinate that should stay constant during a sweep: y for horizontal scans, x
            // for vertical ones. Oblique scans get a value here too, but it is not compared.
            const float along = c.horizontal ? v.vy : v.vx;
            if (v.sm) {
                ++sweeps;
                pinned = along;
            } else if (c.horizontal || c.vertical) {
                // The comparison is exact on purpose: with an axis flag set, all points of a sweep
                // must share the very same float, not merely a close one.
                ASSERT_EQ(along, pinned) << "sweep " << sweeps;
            }
        }
        // Makes sure the loop had something to check. Even the 10 wide side gives about 27 lines
        // at interval 0.37.
        EXPECT_GT(sweeps, 10);
        if (c.stretchLength > 0.0f) {
            for (const PathPrimitive &p : out->prims.items) {
                if (p.p0 != p.p1) {
                    const Point2 d = out->vertexPos(p.p1) - out->vertexPos(p.p0);
                    EXPECT_NEAR(d.length(), c.stretchLength, 1e-3f);
                }
            }
        }
    }
}

// Image layers map scan space back without inverting the rotation; vector layers invert.
TEST_F(RasterScannerTest, ImageLayersBuildTheBackTransformDirectly)
{
    for (bool image : {false, true}) {
        SCOPED_TRACE(image);
        CutSetting layer;
        layer.mainSubLayer().type = image ? CutType::Image : CutType::Fill;
        Input in;
        in.add(fixtures::rect(3, 4, 10, 20))->cutSetting = &layer;
        RasterScanner sc;
        sc.rasterize(in.list, 30, 0.5f, 0, true, false, 0);
        ASSERT_NE(sc.output, nullptr);
        delete sc.output;
        sc.output = nullptr;
        Matrix2x3 direct;
        // The order matters: the rotation back acts around the origin of scan space, and only then
        // is the result moved to the centre in the document.
        direct.fromRotation(-sc.angle);
        direct.translate(sc.centre);
        EXPECT_EQ(sc.toDocument, image ? direct : sc.toScan.inverted());
    }
}

// A lone pass-through bitmap gets a quarter-turn angle and one scan line per pixel row (or
// column, when the snapped turn is a quarter): here 10 x 10 mm over 20 x 10 pixels.
TEST_F(RasterScannerTest, PassThroughBitmapSnapsToQuarterTurnsWithOneLinePerPixel)
{
    struct Case
    {
        float angle;
        float snapped;
        float interval;
        bool vertical;
    };
    // The angle goes to the nearest multiple of 90: 44 / 90 is 0.49 and gives 0, 46 / 90 is 0.51
    // and gives 90, -136 / 90 is -1.51 and gives -180. A pixel is 0.5 wide and 1.0 high, so rows
    // are 1.0 apart and columns 0.5.
    const Case cases[] = {
        {44, 0, 1.0f, false},
        {46, 90, 0.5f, true},
        {-136, -180, 1.0f, false},
        {-100, -90, 0.5f, true},
    };
    CutSetting layer;
    layer.mainSubLayer().type = CutType::Image;
    layer.passThrough = true;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.angle);
        Input in;
        auto *bitmap = in.add(std::make_unique<BitmapShape>());
        bitmap->halfWidth = 5;
        bitmap->halfHeight = 5;
        QImage pixels(20, 10, QImage::Format_Grayscale8);
        pixels.fill(0);
        ASSERT_TRUE(bitmap->setImage(pixels, false, false, false));
        bitmap->cutSetting = &layer;
        RasterScanner sc;
        // The interval of 0.1 passed here must have no effect, since the pixel size decides.
        sc.rasterize(in.list, c.angle, 0.1f, 0, true, false, 0);
        ASSERT_NE(sc.output, nullptr);
        std::unique_ptr<PathShape> out(sc.output);
        sc.output = nullptr;
        EXPECT_EQ(out->scanAngle, c.snapped);
        EXPECT_NEAR(sc.interval, c.interval, 1e-5f);
        EXPECT_EQ(sc.vertical, c.vertical);
        EXPECT_EQ(sc.horizontal, !c.vertical);
        // About 10 / 1.0 + 2 = 12 lines for rows and 10 / 0.5 + 2 = 22 for columns, give or take
        // one at the ends.
        EXPECT_NEAR(sc.lineCount, 10.0f / c.interval + 2.0f, 1.0f);
    }

    // Not pass-through, or not alone: the angle and interval are the caller's.
    layer.passThrough = false;
    Input in;
    auto *bitmap = in.add(std::make_unique<BitmapShape>());
    bitmap->halfWidth = 5;
    bitmap->halfHeight = 5;
    ASSERT_TRUE(bitmap->setImage(QImage(20, 10, QImage::Format_Grayscale8), false, false, false));
    bitmap->cutSetting = &layer;
    RasterScanner sc;
    sc.rasterize(in.list, 44, 0.1f, 0, true, false, 0);
    ASSERT_NE(sc.output, nullptr);
    // With pass-through off, 44 is not turned into 0 and the interval is not replaced by the pixel
    // size.
    EXPECT_EQ(sc.output->scanAngle, 44.0f);
    EXPECT_FLOAT_EQ(sc.interval, 0.1f);
    delete sc.output;
    sc.output = nullptr;
}

TEST_F(RasterScannerTest, OutputFollowsTheRasterPathConventions)
{
    CutSetting layer;
    CutSetting other;
    int groupA = 0;
    int groupB = 0;
    // The two ints only lend distinct addresses. They are not shapes, so these links may be copied
    // and compared but not dereferenced, and they do not change the live shape count.
    auto *linkA = reinterpret_cast<Shape *>(&groupA);
    auto *linkB = reinterpret_cast<Shape *>(&groupB);
    struct Case
    {
        const char *name;
        Shape *firstGroup;
        Shape *secondGroup;
        Shape *expected;
    };
    const Case cases[] = {
        {"shared link", linkA, linkA, linkA},
        {"different links", linkA, linkB, nullptr},
        {"one without", linkA, nullptr, nullptr},
        {"none", nullptr, nullptr, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Input in;
        PathShape *a = in.add(fixtures::rect(0, 0, 10, 10));
        PathShape *b = in.add(fixtures::rect(20, 0, 10, 10));
        a->cutSetting = &layer;
        b->cutSetting = &other;
        a->sourceGroup = c.firstGroup;
        b->sourceGroup = c.secondGroup;
        // Set so the check below shows that the output does not take over an input's scale: it
        // must come out as 1.
        a->powerScale = 0.3f;
        // Power comes from the first control-point x of each segment's start vertex.
        for (PathVertex &v : a->verts.items)
            v.c0x = 0.25f;
        // 0.25 and 0.75 are exact in binary and differ from the 1.0 of lead points, so each
        // stretch can be traced to its rectangle by plain equality.
        for (PathVertex &v : b->verts.items)
            v.c0x = 0.75f;
        RasterScanner sc;
        sc.rasterize(in.list, 0, 1, 2, true, false, 0);
        ASSERT_NE(sc.output, nullptr);
        std::unique_ptr<PathShape> out(sc.output);
        sc.output = nullptr;
        // The two rectangles have different layers, and the output takes the one of the first
        // shape in the list.
        EXPECT_EQ(out->cutSetting, &layer);
        // Only this bit is tested; other planner flags may be set as well.
        EXPECT_EQ(out->plannerFlags & PathShape::rasterScanOutput, PathShape::rasterScanOutput);
        EXPECT_EQ(out->scanAngle, 0.0f);
        EXPECT_EQ(out->powerScale, 1.0f);
        EXPECT_EQ(out->sourceGroup, c.expected);
        EXPECT_EQ(out->kind(), ShapeKind::Path);

        int leads = 0;
        QList<float> powers;
        for (const PathPrimitive &p : out->prims.items) {
            EXPECT_EQ(p.T, PathPrimitive::Line);
            const PathVertex &v0 = out->verts.at(p.p0);
            const PathVertex &v1 = out->verts.at(p.p1);
            for (const PathVertex *v : {&v0, &v1}) {
                EXPECT_EQ(v->c0x, v->c1x);
                EXPECT_EQ(v->c0y, 0.0f);
                EXPECT_EQ(v->c1y, 0.0f);
            }
            if (p.p0 == p.p1) {
                ++leads;
                // Lead points carry 1.0 whatever the power of the shapes on that line.
                EXPECT_EQ(v0.c0x, 1.0f);
            } else {
                EXPECT_EQ(v0.c0x, v1.c0x);
                EXPECT_EQ(v0.sm, 0) << "overscan flags the lead-in, not the stretch";
                if (!powers.contains(v0.c0x))
                    powers.append(v0.c0x);
            }
        }
        // The order in which the powers turn up depends on sweep direction, so they are sorted
        // before the comparison.
        std::sort(powers.begin(), powers.end());
        EXPECT_EQ(powers, (QList<float>{0.25f, 0.75f}));
        // Ten lines cross the rectangles, each with one lead-in and one lead-out. The gap between
        // the rectangles at 10 to 20 lies inside the sweep and gets no lead points.
        EXPECT_EQ(leads, 2 * 10);
    }
}

TEST_F(RasterScannerTest, SweepsPlaceLeadPointsShiftsAndInsets)
{
    struct Case
    {
        const char *name;
        QList<QList<ScanCrossing>> lines;
        // Distance added before and after a line's outermost crossings: 10 and 20 with 2 give lead
        // points at 8 and 22. An unpaired last crossing still counts, so 10, 20, 30 burns 10>20
        // but leads out at 32.
        float overscan = 0;
        // Moves stretches along the sweep and changes sign with its direction: with 0.1, 10>20
        // becomes 10.1>20.1 forward and 19.9>9.9 backward. Lines with fewer than two crossings do
        // not flip the direction.
        float lineShift = 0;
        // Added with the same sign in both directions, unlike the line shift: with 0.5 and a shift
        // of 0.1, the forward start is 10 + 0.1 + 0.5 = 10.6 and the backward start is 20 - 0.1 +
        // 0.5 = 20.4.
        float startAdjust = 0;
        // Taken off both ends of a stretch. With 0.5, 3>5 becomes 3.5>4.5, while 0>1 has nothing
        // left and is dropped, as is 7>7.9.
        float dotInset = 0;
        bool bidirectional = true;
        // Adds a point at the next sweep's lead-in x but still on the line just done: after p22,0
        // comes p20,0 and then p20,1, so the step between lines is straight. It takes effect only
        // with horizontal scans and overscan.
        bool moveOnPreviousLine = false;
        int axis = 0; // 0 horizontal, 1 vertical, 2 oblique
        const char *expected;
    };
    const Case cases[] = {
        {"overscan, forward", {at({10, 20})}, 2, 0, 0, 0, false, false, 0, "p8,0* s10,0>20,0 p22,0"},
        {"overscan, both ways", {at({10, 20}), at({10, 20})}, 2, 0, 0, 0, true, false, 0,
         "p8,0* s10,0>20,0 p22,0 p22,1* s20,1>10,1 p8,1"},
        {"no overscan flags the first stretch", {at({1, 2, 4, 5}), at({1, 2, 4, 5})}, 0, 0, 0, 0, true, false, 0,
         "s1,0>2,0* s4,0>5,0 s5,1>4,1* s2,1>1,1"},
        {"shift alternates over lines with stretches",
         {at({10, 20}), at({}), at({5}), at({10, 20}), at({10, 20})}, 0, 0.1f, 0, 0, true, false, 0,
         "s10.1,0>20.1,0* s19.9,3>9.9,3* s10.1,4>20.1,4*"},
        {"shift one way", {at({10, 20}), at({}), at({5}), at({10, 20}), at({10, 20})}, 0, 0.1f, 0, 0, false, false,
         0, "s10.1,0>20.1,0* s10.1,3>20.1,3* s10.1,4>20.1,4*"},
        {"start adjust both ways", {at({10, 20}), at({10, 20})}, 0, 0.1f, 0.5f, 0, true, false, 0,
         "s10.6,0>20.6,0* s20.4,1>10.4,1*"},
        {"corner on the previous line", {at({10, 20}), at({12, 18})}, 2, 0, 0, 0, true, true, 0,
         "p8,0* s10,0>20,0 p22,0 p20,0 p20,1* s18,1>12,1 p10,1"},
        {"no corner on vertical scans", {at({10, 20}), at({12, 18})}, 2, 0, 0, 0, true, true, 1,
         "p0,8* s0,10>0,20 p0,22 p-1,20* s-1,18>-1,12 p-1,10"},
        {"no corner on oblique scans", {at({10, 20}), at({12, 18})}, 2, 0, 0, 0, true, true, 2,
         "p8,0* s10,0>20,0 p22,0 p20,1* s18,1>12,1 p10,1"},
        {"no corner without overscan", {at({10, 20}), at({12, 18})}, 0, 0, 0, 0, true, true, 0,
         "s10,0>20,0* s18,1>12,1*"},
        {"dot inset drops stretches of 1 or less", {at({0, 1, 3, 5, 7, 7.9f})}, 0, 0, 0, 0.5f, true, false, 0,
         "s3.5,0>4.5,0*"},
        {"three crossings", {at({10, 20, 30}), at({10, 20, 30})}, 2, 0, 0, 0, true, false, 0,
         "p8,0* s10,0>20,0 p32,0 p32,1* s20,1>10,1 p8,1"},
        {"single crossings are skipped", {at({5}), at({10, 20})}, 0, 0, 0, 0, true, false, 0, "s10,1>20,1*"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a new scanner, so options left at their defaults do not carry over from
        // the case before.
        RasterScanner sc;
        loadLines(sc, c.lines);
        sc.overscan = c.overscan;
        sc.lineShift = c.lineShift;
        sc.startAdjust = c.startAdjust;
        sc.dotInset = c.dotInset;
        sc.moveOnPreviousLine = c.moveOnPreviousLine;
        sc.horizontal = c.axis == 0;
        sc.vertical = c.axis == 1;
        if (c.axis == 1)
            sc.toDocument.fromRotation(-1.5707964f); // scan (s, y) to document (-y, s)
        PathShape out;
        // Called directly, the writer uses only the tables and fields set above, which is why the
        // axis flags have to be set by hand.
        sc.emitScanLines(&out, 0, c.bidirectional, false, 0, nullptr);
        EXPECT_EQ(describe(out), c.expected);
    }
}

TEST_F(RasterScannerTest, SweepsCarryTheCrossingPowerAndFullPowerLeads)
{
    RasterScanner sc;
    // All four powers differ, so the result shows which crossing a stretch takes its power from.
    loadLines(sc, {{ScanCrossing{10, 1, 0.3f}, ScanCrossing{20, -1, 0.8f}, ScanCrossing{30, 1, 0.6f},
                    ScanCrossing{40, -1, 0.1f}}});
    sc.overscan = 2;
    sc.horizontal = true;
    PathShape out;
    sc.emitScanLines(&out, 0.5f, true, false, 0, nullptr);
    ASSERT_EQ(describe(out), "p8,0.5* s10,0.5>20,0.5 s30,0.5>40,0.5 p42,0.5");
    QList<float> powers;
    for (const PathVertex &v : out.verts.items)
        powers.append(v.c0x);
    // Each stretch has the power of its first crossing at both ends: 0.3 for 10>20 and 0.6 for
    // 30>40. The 0.8 and 0.1 of the closing crossings do not appear.
    EXPECT_EQ(powers, (QList<float>{1.0f, 0.3f, 0.3f, 0.6f, 0.6f, 1.0f}));

    // Ramp mode with no edge near (here no index at all) burns each stretch as one
    // unflagged primitive at full power.
    PathShape ramped;
    sc.overscan = 0;
    // The interval starts at 0 and is normally set by rasterize, so a direct call in ramp mode
    // supplies one.
    sc.interval = 1;
    sc.emitScanLines(&ramped, 0.5f, true, true, 3.0f, nullptr);
    EXPECT_EQ(describe(ramped), "s10,0.5>20,0.5 s30,0.5>40,0.5");
}

TEST_F(RasterScannerTest, DotsAlternateDirectionAndIgnoreShifts)
{
    struct Case
    {
        bool bidirectional;
        const char *expected;
    };
    // The empty line does not flip the direction, so 4, 5 is the second line with dots and runs
    // backward. The line with the single crossing 6 is written too, where a sweep would skip it.
    const Case cases[] = {
        {true, "p1,0* p2,0 p3,0 p5,2* p4,2 p6,3*"},
        {false, "p1,0* p2,0 p3,0 p4,2* p5,2 p6,3*"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.bidirectional);
        RasterScanner sc;
        loadLines(sc, {at({1, 2, 3}), at({}), at({4, 5}), at({6})});
        sc.horizontal = true;
        // This shift and the three settings after it would move, shrink or extend a sweep. The
        // expected dots stay at the bare crossing positions.
        sc.lineShift = 0.3f;
        sc.startAdjust = 0.2f;
        sc.dotInset = 0.1f;
        sc.overscan = 2;
        PathShape out;
        sc.emitDots(&out, 0, c.bidirectional);
        EXPECT_EQ(describe(out), c.expected);
    }
}

// A path alone on a dot-mode image layer becomes one dot per crossing, pairs of near-equal
// positions included.
TEST_F(RasterScannerTest, DotModeLayerWritesDotsAtTheCrossings)
{
    CutSetting layer;
    layer.mainSubLayer().type = CutType::Image;
    layer.ditherMode = DitherMode::DotMode;
    Input in;
    in.add(fixtures::polyline({{0, 0}, {0, 3}, {0.005f, 3}, {0.005f, 0}}, true))->cutSetting = &layer;
    RasterScanner sc;
    sc.rasterize(in.list, 0, 1, 0, true, false, 0);
    ASSERT_NE(sc.output, nullptr);
    std::unique_ptr<PathShape> out(sc.output);
    sc.output = nullptr;
    // The crossings at 0 and 0.005 give two dots per line on y 1, 2 and 3, with the middle line
    // reversed. As with sweeps, the edge at y 0 gives nothing and the one at y 3 does.
    EXPECT_EQ(describe(*out), "p0,1* p0.005,1 p0.005,2* p0,2 p0,3* p0.005,3");
}

TEST_F(RasterScannerTest, CrossingsInsertBeforeAnEqualPositionAndDropOutsideLines)
{
    RasterScanner sc;
    loadLines(sc, {at({}), at({})});
    // The third argument is used as a tag here, so the order of values tells which crossing ended
    // up where.
    sc.addCrossing(5, 1, 0.1f, 0);
    sc.addCrossing(2, 1, 0.2f, 0);
    sc.addCrossing(9, 1, 0.3f, 0);
    sc.addCrossing(5, -1, 0.4f, 0);
    sc.addCrossing(7, -1, 0.5f, 0);
    QList<float> values;
    for (const ScanCrossing &c : sc.lines[0])
        values.append(c.value);
    // By position this is 2, 5, 5, 7, 9; the 5 added later, with 0.4, stands before the earlier
    // one with 0.1.
    EXPECT_EQ(values, (QList<float>{0.2f, 0.4f, 0.1f, 0.5f, 0.3f}));

    testsupport::LogCapture log;
    // With two lines loaded the valid indices are 0 and 1, so these two calls try the nearest
    // index on either side. Each logs one message and leaves the lists as they were.
    sc.addCrossing(1, 1, 1, -1);
    sc.addCrossing(1, 1, 1, 2);
    EXPECT_EQ(log.messages(), (QStringList{"boom", "boom"}));
    EXPECT_EQ(sc.lines[0].size(), 5);
    EXPECT_TRUE(sc.lines[1].isEmpty());
}

TEST_F(RasterScannerTest, ProgressAdvancesEvery128Lines)
{
    Input in;
    in.add(fixtures::rect(0, 0, 10, 400));
    QProgressDialog dialog;
    // The range has to cover base plus span, 1000 + 5000 = 6000. Staying below the maximum also
    // matters, because a QProgressDialog by default resets itself when it gets there.
    dialog.setRange(0, 10000);
    dialog.setMinimumDuration(0);
    RasterScanner sc;
    sc.setProgress(&dialog, 1000, 5000);
    EXPECT_EQ(sc.progressDialog, &dialog);
    EXPECT_EQ(sc.progressBase, 1000);
    EXPECT_EQ(sc.progressSpan, 5000);
    sc.rasterize(in.list, 0, 1, 0, true, false, 0);
    ASSERT_NE(sc.output, nullptr);
    delete sc.output;
    sc.output = nullptr;
    // The last line index with its low seven bits set that has stretches is 383.
    EXPECT_EQ(dialog.value(), 383 * 5000 / sc.lineCount + 1000);
}

TEST_F(RasterScannerTest, EmptyListLeavesTheOutputAlone)
{
    Input in;
    in.add(fixtures::rect(0, 0, 10, 10));
    RasterScanner sc;
    sc.rasterize(in.list, 0, 1, 0, true, false, 0);
    PathShape *previous = sc.output;
    ASSERT_NE(previous, nullptr);
    sc.rasterize({}, 0, 1, 0, true, false, 0);
    // An empty list returns with the earlier path still in place, so a caller cannot take a
    // non-null output as proof that this call made one. A failed call, in contrast, sets it to
    // null.
    EXPECT_EQ(sc.output, previous);
    EXPECT_TRUE(sc.lines.isEmpty());
}

// A failure at any step, before the output exists or while it is written, ends the call
// normally with a null output, the log line, the tables emptied and nothing leaked; the
// scanner works again on the next call.
TEST_F(RasterScannerTest, FailuresAtAnyStepLeaveANullOutput)
{
    using Failure = testsupport::FailingRasterScanner::Failure;
    struct Case
    {
        Step step;
        Failure failure;
        const char *message;
    };
    const Case cases[] = {
        {Step::LineTable, Failure::BadAlloc, "Bad alloc in RasterScanner"},
        {Step::Crossings, Failure::BadAlloc, "Bad alloc in RasterScanner"},
        {Step::DocumentTransform, Failure::OtherError, "Unhandled exception in RasterScanner"},
        {Step::CreateOutput, Failure::BadAlloc, "Bad alloc in RasterScanner"},
        {Step::NearEqualPairs, Failure::BadAlloc, "Bad alloc in RasterScanner"},
        {Step::Sweeps, Failure::BadAlloc, "Bad alloc in RasterScanner"},
        {Step::Sweeps, Failure::OtherError, "Unhandled exception in RasterScanner"},
    };
    Input in;
    in.add(fixtures::rect(0, 0, 10, 10));
    in.add(fixtures::rect(2, 2, 3, 3));
    for (const Case &c : cases) {
        SCOPED_TRACE(static_cast<int>(c.step));
        testsupport::FailingRasterScanner sc;
        sc.rasterize(in.list, 10, 0.5f, 1, true, false, 0);
        ASSERT_NE(sc.output, nullptr);
        // Kept as text, because the path itself is gone after the failing call.
        const QString before = describe(*sc.output);

        sc.failAt(c.step, c.failure);
        testsupport::LogCapture log;
        sc.rasterize(in.list, 10, 0.5f, 1, true, false, 0);
        EXPECT_TRUE(sc.failed());
        EXPECT_EQ(sc.output, nullptr);
        EXPECT_TRUE(log.contains(c.message)) << log.messages().join('\n').toStdString();
        EXPECT_TRUE(sc.lines.isEmpty());
        EXPECT_TRUE(sc.lineY.isEmpty());
        // Only the two input shapes may be left: both the output of the earlier good call and any
        // half-written new one must have been freed.
        EXPECT_EQ(Shape::liveShapeCount, shapesBefore + 2);

        sc.rasterize(in.list, 10, 0.5f, 1, true, false, 0);
        ASSERT_NE(sc.output, nullptr);
        // The injected failure does not come back on this call, and the same arguments must give
        // the same path, so the failure left nothing behind that alters a later scan.
        EXPECT_EQ(describe(*sc.output), before);
    }
}

TEST_F(RasterScannerTest, ValuesThatCannotBeScannedGiveNoOutput)
{
    struct Case
    {
        const char *name;
        float angle;
        float interval;
        float rampLength;
        // A part of the expected log message, enough to tell which value was refused.
        const char *message;
    };
    // In the last case a height of 50 at 1e-8 would need 5e9 lines, far above the 2147483647 that
    // a signed 32-bit index can hold.
    const Case cases[] = {
        {"zero interval", 0, 0, 0, "line interval"},
        {"negative interval", 0, -0.1f, 0, "line interval"},
        {"NaN interval", 0, kNaN, 0, "line interval"},
        {"infinite interval", 0, kInf, 0, "line interval"},
        {"NaN angle", kNaN, 0.1f, 0, "scan angle"},
        {"infinite angle", -kInf, 0.1f, 0, "scan angle"},
        {"NaN ramp", 0, 0.1f, kNaN, "ramp length"},
        {"infinite ramp", 0, 0.1f, kInf, "ramp length"},
        {"more lines than 32-bit indices", 0, 1e-8f, 0, "too many scan lines"},
    };
    CutSetting layer;
    Input in;
    in.add(fixtures::rect(0, 0, 50, 50))->cutSetting = &layer;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The layer is shared by all cases, so a NaN or infinite ramp from the case before has to
        // be cleared, or the good call would be refused too.
        layer.mainSubLayer().rampLength = 0;
        RasterScanner sc;
        sc.rasterize(in.list, 0, 1, 0, true, false, 0);
        ASSERT_NE(sc.output, nullptr) << "a good call first, so a stale output would show";
        // The ramp length reaches the scanner through the layer of the shape, not as an argument,
        // so it must be set before the call.
        layer.mainSubLayer().rampLength = c.rampLength;
        testsupport::LogCapture log;
        sc.rasterize(in.list, c.angle, c.interval, 0, true, false, 0);
        EXPECT_EQ(sc.output, nullptr);
        EXPECT_TRUE(log.contains(c.message)) << log.messages().join('\n').toStdString();
        EXPECT_TRUE(sc.lines.isEmpty());
    }
}

// Random outlines (closed and open, with repeated points and flat edges), angles, intervals
// down to 1e-3 and every writer option, under the sanitizers: the output must stay a valid
// path of finite document points near the input.
TEST_F(RasterScannerTest, RandomScansStayWithinTheInput)
{
    constexpr int kRuns = 400;
    // The seed is fixed so that a failing run can be repeated. Some draws below happen only when
    // an earlier condition lets them, so adding or removing one changes all the runs after it.
    std::mt19937 rng(20261227);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    qint64 totalVertices = 0;
    CutSetting layer;
    for (int run = 0; run < kRuns; ++run) {
        SCOPED_TRACE(run);
        Input in;
        // Gives 1 to 4 shapes.
        const int shapeCount = 1 + static_cast<int>(unit(rng) * 4);
        const bool fine = unit(rng) < 0.2f;
        // Fine runs use 0.001 to 0.002, the others 0.01 to 2.01.
        const float interval = fine ? 1e-3f * (1 + unit(rng)) : 0.01f + unit(rng) * 2;
        // Fine intervals on small outlines keep the run quick.
        const float size = fine || unit(rng) < 0.3f ? 0.5f + unit(rng) * 4 : 1 + unit(rng) * 60;
        for (int s = 0; s < shapeCount; ++s) {
            QList<Point2> pts;
            const int n = 2 + static_cast<int>(unit(rng) * 30);
            for (int i = 0; i < n; ++i) {
                Point2 p{unit(rng) * size, unit(rng) * size};
                // The first point has no predecessor, so the empty check must come before the call
                // to last().
                if (!pts.isEmpty() && unit(rng) < 0.1f)
                    p = pts.last(); // a repeated point
                if (!pts.isEmpty() && unit(rng) < 0.1f)
                    p.y = pts.last().y; // a flat edge
                pts.append(p);
            }
            in.add(fixtures::polyline(pts, unit(rng) < 0.8f))->cutSetting = &layer;
        }
        // About a third of the runs use a multiple of 90 from -360 to 360, which reaches the
        // axis-aligned cases that a free random angle would practically miss.
        const float angle = unit(rng) < 0.3f ? std::round(unit(rng) * 8 - 4) * 90 : unit(rng) * 720 - 360;
        const float overscan = unit(rng) < 0.5f ? 0 : unit(rng) * 5;
        RasterScanner sc;
        // Shift and start adjust lie within half a unit each, so together they move a point by at
        // most 1. The bounds check below relies on this limit.
        sc.lineShift = unit(rng) - 0.5f;
        sc.startAdjust = unit(rng) - 0.5f;
        sc.dotInset = unit(rng) < 0.5f ? 0 : unit(rng) * 0.3f;
        sc.moveOnPreviousLine = unit(rng) < 0.5f;
        sc.galvoSnake = unit(rng) < 0.5f;
        layer.mainSubLayer().rampLength = unit(rng) < 0.2f ? unit(rng) : 0;
        sc.rasterize(in.list, angle, interval, overscan, unit(rng) < 0.7f, unit(rng) < 0.3f, unit(rng));
        ASSERT_NE(sc.output, nullptr);
        std::unique_ptr<PathShape> out(sc.output);
        sc.output = nullptr;

        Rect2 bounds = in.list.first()->bounds();
        for (Shape *s : in.list)
            bounds.unite(s->bounds());
        // A point can lie outside the shapes by the overscan plus at most 0.5 + 0.5 of shift and
        // adjust; the last 1e-3 is for rounding. The dot inset only shortens stretches and needs
        // no room. Widening the random ranges above means widening this as well.
        bounds.inflate(overscan + 1.0f + 1e-3f);
        // The indices are checked first, since a path can have good points and still refer to
        // vertices that do not exist.
        ASSERT_TRUE(out->hasValidIndices());
        for (const PathVertex &v : out->verts.items) {
            ASSERT_TRUE(std::isfinite(v.vx) && std::isfinite(v.vy));
            ASSERT_TRUE(bounds.containsPoint(v.pos())) << v.vx << "," << v.vy;
        }
        totalVertices += out->vertCount();
    }
    // Guards against passing on empty outputs: over 400 runs this asks for 25 vertices per run on
    // average.
    EXPECT_GT(totalVertices, 10000);
    // Puts the total into the test report, so a change in how much is covered can be noticed.
    RecordProperty("outputVertices", std::to_string(totalVertices));
}

} // namespace

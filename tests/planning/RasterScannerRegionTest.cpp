// Region filling and the galvo snake fill of the raster scanner: which stretches form a
// region and in what order they are written, the walk of the snake with its burning
// connections, and that both burn exactly the stretches of a plain sweep.

#include "planning/RasterScanner.h"

#include "support/LogCapture.h"
#include "support/PathBuilders.h"
#include "support/RasterOutput.h"

#include "document/CutSetting.h"
#include "document/shapes/PathShape.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using testsupport::FlatStretch;
using testsupport::RasterPiece;
using testsupport::ShapeInput;
using testsupport::flatStretches;
using testsupport::rasterPieces;

QString num(float v)
{
    double r = std::round(static_cast<double>(v) * 1e4) / 1e4;
    if (r == 0.0)
        r = 0.0;
    return QString::number(r, 'g', 10);
}

// Every burning primitive in order: "x0>x1@y", with "~" before one that starts on the vertex
// the previous one ended on (a burning connection or a continued run).
QString describe(const PathShape &out)
{
    QStringList parts;
    for (const RasterPiece &p : rasterPieces(out)) {
        if (p.from.y == p.to.y)
            parts << QString("%1%2>%3@%4").arg(p.followsOn ? "~" : "", num(p.from.x), num(p.to.x), num(p.from.y));
        else
            parts << QString("%1|%2,%3>%4,%5")
                         .arg(p.followsOn ? "~" : "", num(p.from.x), num(p.from.y), num(p.to.x), num(p.to.y));
    }
    return parts.join(' ');
}

QList<ScanCrossing> at(std::initializer_list<float> xs)
{
    QList<ScanCrossing> line;
    for (float x : xs)
        line.append(ScanCrossing{x, 1, 1.0f});
    return line;
}

// Crossing lists straight into the scanner, line i at scan y = i, identity transforms.
void loadLines(RasterScanner &sc, const QList<QList<ScanCrossing>> &lines)
{
    sc.lines = lines;
    sc.lineCount = static_cast<int32_t>(lines.size());
    sc.lineY.clear();
    for (int i = 0; i < lines.size(); ++i)
        sc.lineY.append(static_cast<float>(i));
    sc.interval = 1.0f;
    delete sc.output;
    sc.output = new PathShape;
}

int completePairs(const RasterScanner &sc)
{
    int n = 0;
    for (const QList<ScanCrossing> &line : sc.lines)
        n += static_cast<int>(line.size() / 2);
    return n;
}

PathShape *addSquare(ShapeInput &in, CutSetting &layer, float x, float y, float side)
{
    PathShape *p = in.add(fixtures::rect(x, y, side, side));
    p->cutSetting = &layer;
    for (PathVertex &v : p->verts.items)
        v.c0x = 1.0f;
    return p;
}

// The scanner's output of one call, taken over.
std::unique_ptr<PathShape> scan(const QList<Shape *> &list, bool regionFill, bool galvo, float join,
                                float interval = 1.0f, float angle = 0.0f)
{
    RasterScanner sc;
    sc.galvoSnake = galvo;
    sc.rasterize(list, angle, interval, 0, false, regionFill, join);
    std::unique_ptr<PathShape> out(sc.output);
    sc.output = nullptr;
    return out;
}

// What one sorted multiset holds and the other lacks, both ways, for a failure message.
std::string differences(const std::vector<FlatStretch> &got, const std::vector<FlatStretch> &expected)
{
    std::vector<FlatStretch> extra;
    std::vector<FlatStretch> missing;
    std::set_difference(got.begin(), got.end(), expected.begin(), expected.end(), std::back_inserter(extra));
    std::set_difference(expected.begin(), expected.end(), got.begin(), got.end(), std::back_inserter(missing));
    std::string text = "extra:";
    for (const FlatStretch &s : extra)
        text += " " + testing::PrintToString(s);
    text += "\nmissing:";
    for (const FlatStretch &s : missing)
        text += " " + testing::PrintToString(s);
    return text;
}

class RasterScannerRegionTest : public testing::Test
{
protected:
    void SetUp() override { shapesBefore = Shape::liveShapeCount; }
    void TearDown() override { EXPECT_EQ(Shape::liveShapeCount, shapesBefore); }

    int shapesBefore = 0;
};

// --- Region filling. ---

TEST_F(RasterScannerRegionTest, RegionsFollowTheBestContinuingStretchFromTheRightEnd)
{
    struct Case
    {
        const char *name;
        QList<QList<ScanCrossing>> lines;
        float join;
        const char *expected;
    };
    const Case cases[] = {
        // U opening upwards (line 0 on top): the right leg and the bar, then the left leg;
        // the empty line 2 does not end the first region.
        {"U shape", {at({0, 1, 4, 5}), at({0, 1, 4, 5}), {}, at({0, 5})}, 0,
         "4>5@0 4>5@1 0>5@3 0>1@0 0>1@1"},
        // Pairs equally far out on both sides: the one nearer the line's end wins.
        {"tie goes to the end", {at({4, 6}), at({0, 2, 8, 10})}, 0, "4>6@0 8>10@1 0>2@1"},
        // A centred pair beats the position penalty of being first.
        {"centred pair", {at({4, 6}), at({4, 6, 20, 30})}, 0, "4>6@0 4>6@1 20>30@1"},
        // A pair within the join distance of the extent joins the region on its line.
        {"joined", {at({0, 1, 1.5f, 3})}, 0.6f, "0>1@0 1.5>3@0"},
        {"too far to join", {at({0, 1, 1.5f, 3})}, 0.4f, "1.5>3@0 0>1@0"},
        // Joining widens the extent, so a chain of near pairs joins one by one.
        {"chain", {at({0, 1, 1.5f, 2.5f, 3, 4})}, 0.6f, "0>1@0 1.5>2.5@0 3>4@0"},
        // An odd crossing left on a line is never a stretch.
        {"odd crossing", {at({0, 1, 5}), at({0, 1})}, 0, "0>1@0 0>1@1"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RasterScanner sc;
        loadLines(sc, c.lines);
        sc.joinDistance = c.join;
        sc.floodFill(0, false, false, 0, nullptr);
        EXPECT_EQ(describe(*sc.output), c.expected);
    }
}

TEST_F(RasterScannerRegionTest, RegionsStartForwardWithThePositiveOffset)
{
    // Bidirectional with a scan offset: each region's first line runs forward, shifted by
    // +lineShift, whatever the previous region ended with.
    RasterScanner sc;
    loadLines(sc, {at({0, 1, 4, 5}), at({0, 1, 4, 5})});
    sc.lineShift = 0.25f;
    sc.horizontal = true;
    sc.floodFill(0, true, false, 0, nullptr);
    EXPECT_EQ(describe(*sc.output), "4.25>5.25@0 4.75>3.75@1 0.25>1.25@0 0.75>-0.25@1");
}

TEST_F(RasterScannerRegionTest, SquaresSideBySideFillRightThenLeftUnlessJoined)
{
    CutSetting layer;
    ShapeInput in;
    addSquare(in, layer, 0, 0, 10);
    addSquare(in, layer, 12, 0, 10);
    const std::vector<FlatStretch> plain = flatStretches(*scan(in.list, false, false, 0));
    ASSERT_EQ(plain.size(), 20u);

    std::unique_ptr<PathShape> separate = scan(in.list, true, false, 0);
    const QList<RasterPiece> s = rasterPieces(*separate);
    ASSERT_EQ(s.size(), 20);
    for (int i = 0; i < 20; ++i) {
        SCOPED_TRACE(i);
        const bool right = i < 10;
        EXPECT_EQ(s[i].from.x, right ? 12.0f : 0.0f);
        EXPECT_EQ(s[i].to.x, right ? 22.0f : 10.0f);
        // Each region runs from its first line down.
        EXPECT_FLOAT_EQ(s[i].from.y, 0.5f + static_cast<float>(i % 10));
    }

    // The gap is 2: a join distance over it makes one region, both stretches per line.
    std::unique_ptr<PathShape> joined = scan(in.list, true, false, 2.5f);
    const QList<RasterPiece> j = rasterPieces(*joined);
    ASSERT_EQ(j.size(), 20);
    for (int i = 0; i < 20; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(j[i].from.x, i % 2 == 0 ? 0.0f : 12.0f);
        EXPECT_FLOAT_EQ(j[i].from.y, 0.5f + static_cast<float>(i / 2));
    }
    EXPECT_EQ(flatStretches(*separate), plain);
    EXPECT_EQ(flatStretches(*joined), plain);
}

// --- Snake fill. ---

TEST_F(RasterScannerRegionTest, SnakeOverOneSquareIsOneBurningZigZag)
{
    CutSetting layer;
    ShapeInput in;
    addSquare(in, layer, 0, 0, 10);
    std::unique_ptr<PathShape> out = scan(in.list, true, true, 0);
    const QList<RasterPiece> pieces = rasterPieces(*out);
    ASSERT_EQ(pieces.size(), 10 + 9);
    EXPECT_FALSE(pieces.first().followsOn);
    for (int i = 0; i < pieces.size(); ++i) {
        SCOPED_TRACE(i);
        const RasterPiece &p = pieces[i];
        if (i > 0) {
            EXPECT_TRUE(p.followsOn) << "the head never travels";
        }
        if (i % 2 == 0) {
            // Stretch k = i / 2 alternates direction.
            const bool forward = (i / 2) % 2 == 0;
            EXPECT_EQ(p.from.x, forward ? 0.0f : 10.0f);
            EXPECT_EQ(p.to.x, forward ? 10.0f : 0.0f);
            EXPECT_EQ(p.from.y, p.to.y);
        } else {
            // The connection burns along the edge to the next line.
            EXPECT_EQ(p.from.x, p.to.x);
            EXPECT_FLOAT_EQ(p.to.y - p.from.y, 1.0f);
        }
    }
    for (const PathVertex &v : out->verts.items)
        EXPECT_EQ(v.sm, 0);
}

TEST_F(RasterScannerRegionTest, SnakeTravelsBetweenSquaresThatDoNotTouch)
{
    struct Case
    {
        const char *name;
        float secondX;
        float secondY;
    };
    const Case cases[] = {
        {"above each other", 0, 20},
        {"side by side", 20, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CutSetting layer;
        ShapeInput in;
        addSquare(in, layer, 0, 0, 10);
        addSquare(in, layer, c.secondX, c.secondY, 10);
        std::unique_ptr<PathShape> out = scan(in.list, true, true, 0);
        const QList<RasterPiece> pieces = rasterPieces(*out);

        // Whichever square the walk starts in is finished as one zig-zag before it leaves,
        // and the first stretch in the other square is reached by a travel move.
        ASSERT_FALSE(pieces.isEmpty());
        const auto inFirst = [](const RasterPiece &p) {
            return std::max(p.from.x, p.to.x) <= 10.0f && std::max(p.from.y, p.to.y) <= 10.0f;
        };
        const bool startsInFirst = inFirst(pieces.first());
        int index = 0;
        int stretches = 0;
        for (; index < pieces.size() && stretches < 10; ++index) {
            const RasterPiece &p = pieces[index];
            EXPECT_EQ(p.followsOn, index > 0);
            EXPECT_EQ(inFirst(p), startsInFirst);
            stretches += p.from.y == p.to.y;
        }
        ASSERT_LT(index, pieces.size());
        EXPECT_FALSE(pieces[index].followsOn);
        EXPECT_NE(inFirst(pieces[index]), startsInFirst);
        EXPECT_EQ(flatStretches(*out), flatStretches(*scan(in.list, false, false, 0)));
    }
}

TEST_F(RasterScannerRegionTest, SnakeBurnsWhatItsSearchCannotReach)
{
    struct Case
    {
        const char *name;
        QList<QList<ScanCrossing>> lines;
        bool endsEarly;
        const char *expected;
    };
    const Case cases[] = {
        // Both searches pass over the line the walk stands on: its second stretch is left
        // behind and written afterwards, reached by a travel move.
        {"one line, two stretches", {at({0, 1, 5, 6})}, true, "0>1@0 6>5@0"},
        {"last line keeps one", {at({0, 1}), at({0, 1, 5, 6})}, true, "0>1@0 ~|1,0>1,1 ~1>0@1 5>6@1"},
        // The walk leaves a line it cannot continue from and searches on.
        {"search finds the rest", {at({0, 1}), at({0, 1, 5, 6}), at({5, 6})}, false,
         "0>1@0 ~|1,0>1,1 ~1>0@1 5>6@2 ~|6,2>6,1 ~6>5@1"},
        {"plain zig-zag", {at({0, 1}), at({0, 1})}, false, "0>1@0 ~|1,0>1,1 ~1>0@1"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RasterScanner sc;
        loadLines(sc, c.lines);
        testsupport::LogCapture log;
        sc.snakeFill(0, true);
        EXPECT_EQ(describe(*sc.output), c.expected);
        EXPECT_EQ(log.contains("Done? (snake fill terminated early)"), c.endsEarly);
        EXPECT_EQ(completePairs(sc), 0);
    }
}

TEST_F(RasterScannerRegionTest, SnakeBurnsAcrossOnlyToANearNeighbouringLineWhenAsked)
{
    struct Case
    {
        const char *name;
        QList<QList<ScanCrossing>> lines;
        bool connect;
        const char *expected;
    };
    const Case cases[] = {
        {"neighbours", {at({0, 5}), at({2, 8})}, true, "0>5@0 ~|5,0>8,1 ~8>2@1"},
        {"connect off", {at({0, 5}), at({2, 8})}, false, "0>5@0 8>2@1"},
        // Ten intervals or more between exit and entry: the head travels.
        {"too far along", {at({0, 1}), at({-20, 11})}, true, "0>1@0 11>-20@1"},
        {"just under ten", {at({0, 1}), at({-20, 10.9f})}, true, "0>1@0 ~|1,0>10.9,1 ~10.9>-20@1"},
        // An empty line in between: the lines are not neighbours.
        {"line between", {at({0, 5}), {}, at({2, 8})}, true, "0>5@0 8>2@2"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RasterScanner sc;
        loadLines(sc, c.lines);
        sc.snakeFill(0, c.connect);
        EXPECT_EQ(describe(*sc.output), c.expected);
    }
}

TEST_F(RasterScannerRegionTest, LineSearchesWeighPairCentresAndLineDistance)
{
    RasterScanner sc;
    // Line 0 far off in x; line 3 near x = 0 but three lines on; line 80 right on x.
    QList<QList<ScanCrossing>> lines(100);
    lines[0] = at({40, 42});
    lines[3] = at({-1, 1});
    lines[5] = at({7});
    lines[80] = at({-0.5f, 0.5f});
    loadLines(sc, lines);
    struct Case
    {
        int line;
        int step;
        float x;
        float cost;
        int nearest;
        int next;
    };
    const Case cases[] = {
        {-1, 1, 0, 1, 3, 0},     // 41 away on line 0 against 0 + 3 lines
        {-1, 1, 41, 1, 0, 0},    // centred on line 0
        {3, 1, 0, 1, 80, 80},    // a single crossing is no pair
        {3, 1, 0, 0.01f, 80, 80},
        {10, -1, 0, 1, 3, 3},
        {10, 1, 0, 0.1f, 80, 80},
        {10, 1, 0, 1, 80, 80},   // nothing found before: the walk goes to the table's end
        {0, 1, 41, 1, 3, 3},     // the starting line itself is passed over
        {0, -1, 0, 1, -1, -1},
        {99, 1, 0, 1, -1, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.line << " step " << c.step << " x " << c.x << " cost " << c.cost);
        EXPECT_EQ(sc.nearestLineWithPairs(c.line, c.step, c.x, c.cost), c.nearest);
        EXPECT_EQ(sc.nextLineWithPairs(c.line, c.step), c.next);
    }

    // Once a line is found, the walk looks 50 on: line 60 beats line 0's 101 by centre
    // distance, but lies beyond that reach at one per line, and within it at a half.
    QList<QList<ScanCrossing>> far(120);
    far[0] = at({100, 102});
    far[60] = at({-0.5f, 0.5f});
    loadLines(sc, far);
    EXPECT_EQ(sc.nearestLineWithPairs(-1, 1, 0, 1), 0);
    EXPECT_EQ(sc.nearestLineWithPairs(-1, 1, 0, 0.5f), 60);
}

// Random outlines under the sanitizers: region fills and snake fills (with join distances,
// ramp lengths on some) burn exactly the stretches of a plain one-way sweep of the same
// input, and every output is a valid path.
TEST_F(RasterScannerRegionTest, RandomFillsBurnExactlyThePlainSweep)
{
    constexpr int kRuns = 200;
    std::mt19937 rng(52);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    qint64 stretchTotal = 0;
    for (int run = 0; run < kRuns; ++run) {
        SCOPED_TRACE(run);
        CutSetting layer;
        ShapeInput in;
        const int shapeCount = 1 + static_cast<int>(unit(rng) * 6);
        for (int s = 0; s < shapeCount; ++s) {
            QList<Point2> pts;
            const Point2 origin{unit(rng) * 40, unit(rng) * 40};
            const float size = 1 + unit(rng) * 15;
            const int n = 3 + static_cast<int>(unit(rng) * 20);
            for (int i = 0; i < n; ++i)
                pts.append({origin.x + unit(rng) * size, origin.y + unit(rng) * size});
            PathShape *p = in.add(fixtures::polyline(pts, true));
            p->cutSetting = &layer;
            for (PathVertex &v : p->verts.items)
                v.c0x = 0.5f + unit(rng) * 0.5f;
        }
        layer.mainSubLayer().rampLength = unit(rng) < 0.3f ? 0.1f + unit(rng) * 2 : 0;
        layer.mainSubLayer().rampOuter = unit(rng) < 0.5f;
        const float interval = 0.1f + unit(rng) * 0.5f;
        const float angle = unit(rng) < 0.5f ? 0.0f : 180.0f;
        const float join = unit(rng) < 0.5f ? 0.0f : unit(rng) * 5;
        const bool galvo = unit(rng) < 0.5f;

        std::unique_ptr<PathShape> plain = scan(in.list, false, false, 0, interval, angle);
        std::unique_ptr<PathShape> filled = scan(in.list, true, galvo, join, interval, angle);
        ASSERT_NE(plain, nullptr);
        ASSERT_NE(filled, nullptr);
        ASSERT_TRUE(filled->hasValidIndices());
        const std::vector<FlatStretch> expected = flatStretches(*plain);
        const std::vector<FlatStretch> got = flatStretches(*filled);
        ASSERT_TRUE(got == expected) << (galvo ? "snake" : "regions") << " join " << join << "\n"
                                     << differences(got, expected);
        for (const PathVertex &v : filled->verts.items) {
            ASSERT_TRUE(std::isfinite(v.vx) && std::isfinite(v.vy));
            ASSERT_GE(v.c0x, 0.0f);
            ASSERT_LE(v.c0x, 1.0f);
        }
        stretchTotal += static_cast<qint64>(expected.size());
    }
    EXPECT_GT(stretchTotal, 10000);
    RecordProperty("stretches", std::to_string(stretchTotal));
}

} // namespace

// Ramp mode of the raster scanner: burning stretches cut into runs whose power falls towards
// the outline edges that count, which edges count with and without the outer outlines, and
// the same profile in both sweep directions.

#include "planning/RasterScanner.h"

#include "support/PathBuilders.h"
#include "support/RasterOutput.h"

#include "document/CutSetting.h"
#include "document/shapes/PathShape.h"
#include "document/pathengine/SpatialQuery.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

using testsupport::RasterPiece;
using testsupport::ShapeInput;
using testsupport::rasterPieces;

QString num(float v)
{
    double r = std::round(static_cast<double>(v) * 1e4) / 1e4;
    if (r == 0.0)
        r = 0.0;
    return QString::number(r, 'g', 10);
}

// The pieces as "x0>x1:power"; "|" marks a piece that does not start where the last ended.
QString describeX(const QList<RasterPiece> &pieces)
{
    QStringList parts;
    for (int i = 0; i < pieces.size(); ++i) {
        const RasterPiece &p = pieces[i];
        parts << QString("%1%2>%3:%4").arg(i > 0 && !p.followsOn ? "| " : "", num(p.from.x), num(p.to.x),
                                           num(p.power));
    }
    return parts.join(' ');
}

// The pieces lying on document height y.
QList<RasterPiece> piecesAt(const PathShape &out, float y)
{
    QList<RasterPiece> line;
    for (const RasterPiece &p : rasterPieces(out)) {
        if (std::fabs(p.from.y - y) < 1e-4f && std::fabs(p.to.y - y) < 1e-4f)
            line.append(p);
    }
    return line;
}

// One path holding every ring, each closed by index.
std::unique_ptr<PathShape> rings(const QList<QList<Point2>> &list)
{
    auto path = std::make_unique<PathShape>();
    for (const QList<Point2> &ring : list) {
        const int first = path->vertCount();
        for (Point2 p : ring)
            path->verts.append(PathVertex::at(p));
        const int n = static_cast<int>(ring.size());
        for (int i = 0; i < n; ++i)
            path->prims.append(PathPrimitive{PathPrimitive::Line, first + i, first + (i + 1) % n});
    }
    return path;
}

void fullPower(PathShape &path, CutSetting &layer)
{
    path.cutSetting = &layer;
    for (PathVertex &v : path.verts.items)
        v.c0x = 1.0f;
}

class RasterScannerRampTest : public testing::Test
{
protected:
    void SetUp() override { shapesBefore = Shape::liveShapeCount; }
    // The split sub-paths of compound outlines are the scanner's and must be gone.
    void TearDown() override { EXPECT_EQ(Shape::liveShapeCount, shapesBefore); }

    int shapesBefore = 0;
};

TEST_F(RasterScannerRampTest, StretchesSplitIntoRunsOfConstantPower)
{
    // The edges of a 10 x 10 square; samples one interval apart, at their middles.
    std::unique_ptr<PathShape> square = fixtures::rect(0, 0, 10, 10);
    SpatialQuery index(96);
    index.logTiming = false;
    index.build({square.get()}, SpatialQuery::Primitives);

    struct Case
    {
        const char *name;
        Point2 from;
        Point2 to;
        Point2 offset;
        float rampLength;
        bool withIndex;
        const char *expected;
    };
    const Case cases[] = {
        {"shorter than an interval", {0.2f, 5}, {0.8f, 5}, {}, 1, true, "0.2>0.8:0.4"},
        {"across the band", {0, 5}, {10, 5}, {}, 3, true,
         "0>1:0.1333 1>2:0.4 2>3:0.6667 3>7:0.8 7>8:0.6667 8>9:0.4 9>10:0.1333"},
        {"travelling left", {10, 5}, {0, 5}, {}, 3, true,
         "10>9:0.1333 9>8:0.4 8>7:0.6667 7>3:0.8 3>2:0.6667 2>1:0.4 1>0:0.1333"},
        // Shifted by a scan offset: written where it lies, measured where it would be without.
        {"scan offset", {0.3f, 5}, {10.3f, 5}, {0.3f, 0}, 3, true,
         "0.3>1.3:0.1333 1.3>2.3:0.4 2.3>3.3:0.6667 3.3>7.3:0.8 7.3>8.3:0.6667 8.3>9.3:0.4 9.3>10.3:0.1333"},
        {"far from every edge", {4, 5}, {6, 5}, {}, 1, true, "4>6:0.8"},
        // The last run ends exactly at the stretch's end, however the samples divide it.
        {"uneven length", {0, 5}, {2.5f, 5}, {}, 10, true, "0>0.8333:0.0333 0.8333>1.6667:0.1 1.6667>2.5:0.1667"},
        {"no index", {0, 5}, {10, 5}, {}, 3, false, "0>10:0.8"},
        {"zero length", {3, 5}, {3, 5}, {}, 3, true, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RasterScanner sc;
        sc.interval = 1.0f;
        PathShape out;
        sc.emitRampSegment(&out, c.from, c.to, c.offset, 0.8f, c.rampLength, c.withIndex ? &index : nullptr);
        EXPECT_EQ(describeX(rasterPieces(out)), c.expected);
        EXPECT_TRUE(out.hasValidIndices());
        for (const PathVertex &v : out.verts.items)
            EXPECT_EQ(v.sm, 0);
        // The run's last vertex is exactly the stretch's end.
        if (!out.verts.isEmpty()) {
            EXPECT_EQ(out.verts.items.last().pos(), c.to);
        }
    }
}

TEST_F(RasterScannerRampTest, OuterOutlinesCountOnlyWithRampOuter)
{
    struct Case
    {
        const char *name;
        bool hole;
        bool outer;
        const char *middleLine;
    };
    const Case cases[] = {
        {"outer counts", false, true, "0>0.5:0.25 0.5>1:0.75 1>9:1 9>9.5:0.75 9.5>10:0.25"},
        {"outer does not count", false, false, "0>10:1"},
        {"hole inside", true, false, "0>2:1 2>2.5:0.75 2.5>3:0.25 | 7>7.5:0.25 7.5>8:0.75 8>10:1"},
        {"hole and outer", true, true,
         "0>0.5:0.25 0.5>1:0.75 1>2:1 2>2.5:0.75 2.5>3:0.25 | 7>7.5:0.25 7.5>8:0.75 8>9:1 9>9.5:0.75 9.5>10:0.25"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CutSetting layer;
        layer.mainSubLayer().rampLength = 1.0f;
        layer.mainSubLayer().rampOuter = c.outer;
        ShapeInput in;
        fullPower(*in.add(fixtures::rect(0, 0, 10, 10)), layer);
        if (c.hole)
            fullPower(*in.add(fixtures::rect(3, 3, 4, 4)), layer);
        RasterScanner sc;
        sc.rasterize(in.list, 0, 0.5f, 0, false, false, 0);
        ASSERT_NE(sc.output, nullptr);
        std::unique_ptr<PathShape> out(sc.output);
        sc.output = nullptr;
        EXPECT_EQ(describeX(piecesAt(*out, 5.25f)), c.middleLine);
        // Near the top edge the outer outline's own edge lowers the power only when it counts.
        const QList<RasterPiece> top = piecesAt(*out, 0.25f);
        ASSERT_FALSE(top.isEmpty());
        float highest = 0.0f;
        for (const RasterPiece &p : top)
            highest = std::max(highest, p.power);
        EXPECT_FLOAT_EQ(highest, c.outer ? 0.25f : 1.0f);
    }
}

TEST_F(RasterScannerRampTest, CompoundPathRingsNestLikeSeparateOutlines)
{
    // A letter O as one path of two rings: the outer ring is a root and does not count, the
    // inner one does; the split rings are the scanner's own and go at the end of the call.
    CutSetting layer;
    layer.mainSubLayer().rampLength = 1.0f;
    ShapeInput in;
    PathShape *o = in.add(rings({fixtures::rectPoints(0, 0, 10, 10), fixtures::rectPoints(3, 3, 4, 4, false)}));
    fullPower(*o, layer);
    const int primsBefore = o->primCount();
    RasterScanner sc;
    sc.rasterize(in.list, 0, 0.5f, 0, true, false, 0);
    ASSERT_NE(sc.output, nullptr);
    std::unique_ptr<PathShape> out(sc.output);
    sc.output = nullptr;
    EXPECT_EQ(describeX(piecesAt(*out, 5.25f)), "0>2:1 2>2.5:0.75 2.5>3:0.25 | 7>7.5:0.25 7.5>8:0.75 8>10:1");
    EXPECT_EQ(o->primCount(), primsBefore);
}

TEST_F(RasterScannerRampTest, BothSweepDirectionsRampAlikeUnderAScanOffset)
{
    CutSetting layer;
    layer.mainSubLayer().rampLength = 2.0f;
    layer.mainSubLayer().rampOuter = true;
    ShapeInput in;
    fullPower(*in.add(fixtures::rect(0, 0, 10, 10)), layer);
    RasterScanner sc;
    sc.lineShift = 0.3f;
    sc.rasterize(in.list, 0, 0.5f, 0, true, false, 0);
    ASSERT_NE(sc.output, nullptr);
    std::unique_ptr<PathShape> out(sc.output);
    sc.output = nullptr;

    // Lines at 5.25 and 5.75 lie more than the ramp length from the top and bottom edges; the
    // first runs forward shifted right, the second backward shifted left.
    const QList<RasterPiece> forward = piecesAt(*out, 5.25f);
    const QList<RasterPiece> backward = piecesAt(*out, 5.75f);
    ASSERT_GT(forward.size(), 2);
    ASSERT_EQ(forward.size(), backward.size());
    const int n = static_cast<int>(forward.size());
    EXPECT_NEAR(forward.first().from.x, 0.3f, 1e-5f);
    EXPECT_NEAR(backward.first().from.x, 9.7f, 1e-5f);
    for (int i = 0; i < n; ++i) {
        SCOPED_TRACE(i);
        const RasterPiece &f = forward[i];
        const RasterPiece &b = backward[n - 1 - i];
        EXPECT_NEAR(f.power, b.power, 1e-6f);
        EXPECT_NEAR(f.from.x - 0.3f, b.to.x + 0.3f, 1e-4f);
        EXPECT_NEAR(f.to.x - 0.3f, b.from.x + 0.3f, 1e-4f);
    }
    EXPECT_NEAR(forward.first().power, 0.125f, 1e-6f) << "first sample 0.25 from the edge";
}

} // namespace

// Raster rows: the scanners write their sweeps into the compact record on request, and reading
// the record back gives exactly the vertex and primitive lists they write otherwise (every
// float by its bits, every flag and index), for every image mode, angle, route and sweep
// setting, on random and drawn pictures and on outline fills; the photo forms fit in a few
// bytes a pixel; seeking lands on the burn the lists hold there.

#include "planning/ImageScanner.h"
#include "planning/RasterRowBuilder.h"
#include "document/shapes/RasterRowReader.h"
#include "document/shapes/RasterRows.h"
#include "planning/RasterScanner.h"

#include "core/geometry/Matrix2x3.h"
#include "document/CutSetting.h"
#include "document/shapes/BitmapShape.h"
#include "document/shapes/PathShape.h"
#include "support/PathBuilders.h"
#include "support/RasterPictures.h"

#include <gtest/gtest.h>

#include <QImage>

#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr float kDpi = 254.0f; // 0.1 mm pixels
constexpr float kPitch = 0.1f;
// Off the interval grid in both directions, so line placement and rounding show.
const Point2 kCentre{123.45f, 67.85f};

// --- Pictures. ---

using testsupport::blockPicture;
using testsupport::gradientWithHolePicture;
using testsupport::noisePicture;
using testsupport::patchesPicture;

QImage flatPicture(int w, int h, int grey)
{
    QImage image(w, h, QImage::Format_Grayscale8);
    image.fill(grey);
    return image;
}

struct Picture
{
    const char *name;
    std::function<QImage()> make;
};

const Picture kPictures[] = {
    {"noise", [] { return noisePicture(8701, 48, 36); }},
    {"random-small", [] { return noisePicture(77, 13, 9); }},
    {"patches", patchesPicture},
    {"gradient-hole", gradientWithHolePicture},
    {"block", blockPicture},
};

const int32_t kModes[] = {
    DitherMode::Threshold, DitherMode::Ordered,  DitherMode::Atkinson, DitherMode::Dithered,
    DitherMode::Stucki,    DitherMode::Jarvis,   DitherMode::Newsprint, DitherMode::Halftone,
    DitherMode::Sketch,    DitherMode::Grayscale, DitherMode::DotMode, DitherMode::Hacktone,
};

const float kAngles[] = {0.0f, 30.0f, 90.0f, 180.0f};

using Sweep = testsupport::RasterSweep;

const Sweep kSweeps[] = {
    {"oneway", false, 0.0f, 0.0f, 0.0f, 0.0f, false},
    {"bidir", true, 0.0f, 0.0f, 0.0f, 0.0f, false},
    {"bidir-shifted-overscan", true, 2.5f, 0.037f, -0.011f, 0.0f, false},
    {"oneway-inset-overscan-corner", false, 1.0f, 0.0f, 0.02f, 0.013f, true},
    {"bidir-inset-corner", true, 1.5f, -0.05f, 0.0f, 0.031f, true},
};

// The scanners' input, on this file's grid.
struct ImageInput : testsupport::ImageInput
{
    ImageInput(const QImage &pixels, int32_t mode, float rotationDegrees = 0.0f)
        : testsupport::ImageInput(pixels, mode, kDpi, kPitch, kCentre, rotationDegrees)
    {
    }
};

// --- Comparing the record with the lists. ---

// The lists the record reads back as, or the first reason it cannot be read as lists.
struct ReadBack
{
    std::vector<PathVertex> verts;
    std::vector<PathPrimitive> prims;
    std::string fault;
};

ReadBack readBack(const RasterRows &rows)
{
    ReadBack r;
    RasterRowReader reader(rows);
    while (reader.next()) {
        const RasterBurn &b = reader.burn();
        if (reader.primitiveIndex() != int(r.prims.size()) || b.p0 != int32_t(r.verts.size())) {
            r.fault = "burn " + std::to_string(r.prims.size()) + " out of order";
            return r;
        }
        r.verts.push_back(b.from);
        if (b.p1 != b.p0) {
            if (b.p1 != b.p0 + 1) {
                r.fault = "stretch " + std::to_string(r.prims.size()) + " does not own its vertices";
                return r;
            }
            r.verts.push_back(b.to);
        }
        r.prims.push_back({PathPrimitive::Line, b.p0, b.p1});
    }
    if (reader.burnCount() != int(r.prims.size()))
        r.fault = "burn count " + std::to_string(reader.burnCount()) + " for " + std::to_string(r.prims.size());
    return r;
}

bool sameBits(const PathVertex &a, const PathVertex &b)
{
    const float fa[] = {a.vx, a.vy, a.c0x, a.c0y, a.c1x, a.c1y};
    const float fb[] = {b.vx, b.vy, b.c0x, b.c0y, b.c1x, b.c1y};
    for (int i = 0; i < 6; ++i)
        if (std::bit_cast<uint32_t>(fa[i]) != std::bit_cast<uint32_t>(fb[i]))
            return false;
    return a.sm == b.sm;
}

std::string describe(const PathVertex &v)
{
    std::ostringstream s;
    s.precision(9);
    s << "(" << v.vx << ", " << v.vy << " power " << v.c0x << "/" << v.c1x << " sm " << int(v.sm) << ")";
    return s.str();
}

// Empty when the record reads back as exactly lists' vertices and primitives.
std::string difference(const PathShape &lists, const RasterRows &rows)
{
    const ReadBack r = readBack(rows);
    if (!r.fault.empty())
        return r.fault;
    if (qsizetype(r.verts.size()) != lists.verts.size() || qsizetype(r.prims.size()) != lists.prims.size())
        return "sizes " + std::to_string(r.verts.size()) + "/" + std::to_string(r.prims.size()) + " for "
               + std::to_string(lists.verts.size()) + "/" + std::to_string(lists.prims.size());
    for (size_t i = 0; i < r.verts.size(); ++i)
        if (!sameBits(r.verts[i], lists.verts.at(qsizetype(i))))
            return "vertex " + std::to_string(i) + " reads " + describe(r.verts[i]) + " for "
                   + describe(lists.verts.at(qsizetype(i)));
    for (size_t i = 0; i < r.prims.size(); ++i)
        if (!(r.prims[i] == lists.prims.at(qsizetype(i))))
            return "primitive " + std::to_string(i);
    if (rows.vertexCount != int32_t(r.verts.size()))
        return "vertex count";
    return {};
}

// Seeking to a burn and reading on gives the burn the lists hold there.
std::string seekDifference(const PathShape &lists, const RasterRows &rows)
{
    const int count = int(lists.prims.size());
    for (const int p : {0, 1, count / 3, count / 2, count - 1}) {
        if (p < 0 || p >= count)
            continue;
        RasterRowReader reader(rows);
        reader.seek(p);
        if (!reader.next() || reader.primitiveIndex() != p)
            return "seek " + std::to_string(p) + " lands elsewhere";
        const PathPrimitive &prim = lists.prims.at(p);
        const RasterBurn &b = reader.burn();
        if (b.p0 != prim.p0 || b.p1 != prim.p1 || !sameBits(b.from, lists.verts.at(prim.p0))
            || !sameBits(b.to, lists.verts.at(prim.p1)))
            return "seek " + std::to_string(p) + " reads another burn";
    }
    RasterRowReader end(rows);
    end.seek(count + 5);
    if (end.next())
        return "seek past the end reads a burn";
    return {};
}

// Which of the record's rows kept their positions as given, as a share of all rows.
double asGivenShare(const RasterRows &rows)
{
    if (rows.rows.empty())
        return 0.0;
    int n = 0;
    for (const RasterRows::Row &r : rows.rows)
        n += (r.flags & RasterRows::kAsGiven) ? 1 : 0;
    return double(n) / double(rows.rows.size());
}

// --- The two scanners, once into lists and once into rows. ---

struct Outcome
{
    std::unique_ptr<PathShape> lists;
    std::unique_ptr<PathShape> rowsPath; // the path the rows call leaves: settings, no lists
    std::unique_ptr<RasterRows> rows;
};

// Keeps every image row in the line table before the sweeps: the scanner's other image route.
class KeptRowsScanner : public RasterScanner
{
public:
    KeptRowsScanner() { keepImageRows = true; }
};

void setUp(RasterScanner &sc, const Sweep &s)
{
    sc.lineShift = s.lineShift;
    sc.startAdjust = s.startAdjust;
    sc.dotInset = s.inset;
    sc.moveOnPreviousLine = s.moveOnPreviousLine;
}

template <typename Scanner>
Outcome rasterizeBoth(const QList<Shape *> &shapes, float angle, float interval, const Sweep &s, bool floodFill)
{
    Outcome o;
    Scanner a;
    setUp(a, s);
    a.rasterize(shapes, angle, interval, s.overscan, s.bidirectional, floodFill, 0.0f);
    o.lists.reset(a.output);
    a.output = nullptr;
    Scanner b;
    setUp(b, s);
    b.writeRows = true;
    b.rasterize(shapes, angle, interval, s.overscan, s.bidirectional, floodFill, 0.0f);
    o.rowsPath.reset(b.output);
    b.output = nullptr;
    o.rows = std::move(b.outputRows);
    return o;
}

Outcome imageScanBoth(const QList<Shape *> &shapes, float angle, bool mirrorY, const Sweep &s)
{
    Outcome o;
    for (const bool rows : {false, true}) {
        ImageScanner sc;
        sc.lineShift = s.lineShift;
        sc.startAdjust = s.startAdjust;
        sc.dotTrim = s.inset;
        sc.moveOnPreviousLine = s.moveOnPreviousLine;
        sc.writeRows = rows;
        sc.Scan(shapes, angle, mirrorY, kPitch, s.overscan, s.bidirectional);
        std::unique_ptr<PathShape> out(sc.output);
        sc.output = nullptr;
        if (rows) {
            o.rowsPath = std::move(out);
            o.rows = std::move(sc.outputRows);
        } else {
            o.lists = std::move(out);
        }
    }
    return o;
}

// Both calls gave a path; the rows call left its lists empty and wrote the same header.
void expectSame(const Outcome &o)
{
    ASSERT_NE(o.lists, nullptr);
    ASSERT_NE(o.rowsPath, nullptr);
    ASSERT_NE(o.rows, nullptr);
    EXPECT_TRUE(o.rowsPath->verts.isEmpty());
    EXPECT_TRUE(o.rowsPath->prims.isEmpty());
    EXPECT_EQ(o.rowsPath->scanAngle, o.lists->scanAngle);
    EXPECT_EQ(o.rowsPath->plannerFlags, o.lists->plannerFlags);
    EXPECT_EQ(difference(*o.lists, *o.rows), "");
    EXPECT_EQ(seekDifference(*o.lists, *o.rows), "");
}

} // namespace

// Every mode, angle and sweep setting, through the scanner's streamed and kept image routes
// and the merged image scan, on each picture.
TEST(RasterRows, EveryImageModeAngleAndRouteReadsBackAsTheLists)
{
    int compared = 0;
    int burns = 0;
    for (const Picture &picture : kPictures) {
        const QImage pixels = picture.make();
        for (const int32_t mode : kModes) {
            ImageInput in(pixels, mode);
            const QList<Shape *> list{in.bitmap.get()};
            for (const float angle : kAngles) {
                for (const Sweep &s : kSweeps) {
                    SCOPED_TRACE(std::string(picture.name) + " mode " + std::to_string(mode) + " angle "
                                 + std::to_string(int(angle)) + " " + s.name);
                    {
                        SCOPED_TRACE("streamed");
                        const Outcome o = rasterizeBoth<RasterScanner>(list, angle, kPitch, s, false);
                        expectSame(o);
                        burns += o.lists ? int(o.lists->prims.size()) : 0;
                    }
                    {
                        SCOPED_TRACE("kept");
                        expectSame(rasterizeBoth<KeptRowsScanner>(list, angle, kPitch, s, false));
                    }
                    {
                        SCOPED_TRACE("merged");
                        expectSame(imageScanBoth(list, angle, angle == 90.0f, s));
                    }
                    compared += 3;
                }
            }
        }
    }
    EXPECT_GT(burns, 100000); // the pictures burn: the comparisons are not of empty lists
    RecordProperty("compared", compared);
}

// Turned and mirrored bitmaps, a ramped threshold image and a pass-through one, and two bitmaps
// on one layer (rows of two grids): whatever the record cannot replay it keeps as given.
TEST(RasterRows, PlacedBitmapsRampsAndStacksReadBackAsTheLists)
{
    const QImage pixels = noisePicture(4242, 31, 23);
    const Sweep &s = kSweeps[2];
    struct Case
    {
        const char *name;
        int32_t mode;
        float rotation;
        std::function<void(CutSetting &)> apply;
    };
    const Case cases[] = {
        {"turned grey", DitherMode::Grayscale, 17.0f, {}},
        {"turned floyd", DitherMode::Dithered, -63.0f, {}},
        {"ramped threshold", DitherMode::Threshold, 0.0f, [](CutSetting &c) { c.mainSubLayer().rampLength = 0.5f; }},
        {"pass-through threshold", DitherMode::Threshold, 90.0f, [](CutSetting &c) { c.passThrough = true; }},
        {"pass-through grey", DitherMode::Grayscale, 0.0f, [](CutSetting &c) { c.passThrough = true; }},
        {"negative grey", DitherMode::Grayscale, 0.0f, [](CutSetting &c) { c.negative = true; }},
    };
    for (const Case &c : cases) {
        for (const float angle : kAngles) {
            SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(int(angle)));
            ImageInput in(pixels, c.mode, c.rotation);
            if (c.apply)
                c.apply(in.layer);
            const QList<Shape *> list{in.bitmap.get()};
            expectSame(rasterizeBoth<RasterScanner>(list, angle, kPitch, s, false));
            expectSame(imageScanBoth(list, angle, false, s));
        }
    }

    ImageInput lower(noisePicture(1, 40, 20), DitherMode::Grayscale);
    ImageInput upper(noisePicture(2, 20, 30), DitherMode::Grayscale, 0.0f);
    upper.bitmap->setTransform(Matrix2x3::fromTranslation({kCentre.x + 1.234f, kCentre.y + 0.777f}));
    upper.bitmap->cutSetting = &lower.layer;
    const QList<Shape *> both{lower.bitmap.get(), upper.bitmap.get()};
    for (const float angle : kAngles) {
        SCOPED_TRACE("stack at " + std::to_string(int(angle)));
        expectSame(rasterizeBoth<RasterScanner>(both, angle, kPitch, s, false));
        expectSame(imageScanBoth(both, angle, false, s));
    }
}

// Outline fills: sweeps and flood-filled regions, both ways and one way, at every angle. Their
// crossings lie on no grid, so the record keeps their positions as given.
TEST(RasterRows, OutlineFillsReadBackAsTheLists)
{
    CutSetting layer;
    layer.mainSubLayer().type = CutType::Fill;
    std::vector<std::unique_ptr<PathShape>> owned;
    owned.push_back(fixtures::polyline(fixtures::regularPoints({10.3f, 7.9f}, 6.1f, 23), true));
    owned.push_back(fixtures::rect(14.0f, 2.0f, 8.5f, 5.25f));
    owned.push_back(fixtures::polyline(fixtures::regularPoints({10.3f, 7.9f}, 2.2f, 7, false), true));
    QList<Shape *> list;
    for (auto &p : owned) {
        p->cutSetting = &layer;
        for (PathVertex &v : p->verts.items)
            v.c0x = 0.75f;
        list.append(p.get());
    }
    for (const float angle : kAngles) {
        for (const Sweep &s : kSweeps) {
            for (const bool flood : {false, true}) {
                SCOPED_TRACE(std::to_string(int(angle)) + " " + s.name + (flood ? " flood" : " sweeps"));
                const Outcome o = rasterizeBoth<RasterScanner>(list, angle, 0.13f, s, flood);
                expectSame(o);
                ASSERT_NE(o.lists, nullptr);
                EXPECT_GT(o.lists->prims.size(), 50);
            }
        }
    }
}

// Ramped outline fills and the galvo snake join and split stretches outside the rows: they keep
// writing the lists, and no record comes back.
TEST(RasterRows, RampedFillsAndTheSnakeStayInTheLists)
{
    CutSetting layer;
    layer.mainSubLayer().type = CutType::Fill;
    layer.mainSubLayer().rampLength = 0.4f;
    std::unique_ptr<PathShape> square = fixtures::rect(0.0f, 0.0f, 5.0f, 5.0f);
    square->cutSetting = &layer;
    RasterScanner ramp;
    ramp.writeRows = true;
    ramp.rasterize({square.get()}, 0.0f, 0.25f, 0.0f, true, false, 0.0f);
    ASSERT_NE(ramp.output, nullptr);
    EXPECT_GT(ramp.output->prims.size(), 0);
    EXPECT_EQ(ramp.outputRows, nullptr);

    layer.mainSubLayer().rampLength = 0.0f;
    RasterScanner snake;
    snake.writeRows = true;
    snake.galvoSnake = true;
    snake.rasterize({square.get()}, 0.0f, 0.25f, 0.0f, true, true, 0.0f);
    ASSERT_NE(snake.output, nullptr);
    EXPECT_GT(snake.output->prims.size(), 0);
    EXPECT_EQ(snake.outputRows, nullptr);
}

// Empty pictures, one-pixel rows, rows burning at power 0 and a very long row.
TEST(RasterRows, EdgeRowsReadBackAsTheLists)
{
    struct Case
    {
        const char *name;
        QImage pixels;
        int32_t mode;
        int minBurns;
    };
    QImage stripes = flatPicture(1, 9, 255);
    for (int y = 0; y < 9; y += 2)
        stripes.scanLine(y)[0] = 0;
    QImage longRow = noisePicture(99, 20000, 2);
    const Case cases[] = {
        {"all white grey", flatPicture(20, 6, 255), DitherMode::Grayscale, 0},
        {"all white threshold", flatPicture(20, 6, 255), DitherMode::Threshold, 0},
        {"one pixel wide grey", noisePicture(5, 1, 12), DitherMode::Grayscale, 6},
        {"one pixel wide dots", noisePicture(5, 1, 12), DitherMode::DotMode, 6},
        {"one pixel stripes", stripes, DitherMode::Threshold, 3},
        {"power 0 rows", flatPicture(30, 4, 254), DitherMode::Grayscale, 4},
        {"power 0 dots", flatPicture(30, 4, 254), DitherMode::DotMode, 100},
        {"very long row grey", longRow, DitherMode::Grayscale, 30000},
        {"very long row floyd", longRow, DitherMode::Dithered, 5000},
    };
    for (const Case &c : cases) {
        for (const Sweep &s : {kSweeps[1], kSweeps[3]}) {
            // Across and along the rows: turned any other way, the long row's target would be huge.
            for (const float angle : {0.0f, 90.0f}) {
                SCOPED_TRACE(std::string(c.name) + " " + s.name + " " + std::to_string(int(angle)));
                ImageInput in(c.pixels, c.mode);
                const QList<Shape *> list{in.bitmap.get()};
                const Outcome o = rasterizeBoth<RasterScanner>(list, angle, kPitch, s, false);
                expectSame(o);
                ASSERT_NE(o.lists, nullptr);
                EXPECT_GE(o.lists->prims.size(), c.minBurns);
                if (o.lists->prims.isEmpty()) {
                    EXPECT_TRUE(o.rows->rows.empty());
                }
                expectSame(imageScanBoth(list, angle, false, s));
            }
        }
    }
}

// The photo forms are held compactly: every row of a grey and of a Floyd-Steinberg picture is
// replayed from the grid, at every angle, in a few bytes a pixel.
TEST(RasterRows, PhotoRowsReplayFromTheGridInAFewBytesAPixel)
{
    const QImage pixels = noisePicture(31337, 160, 90);
    const double pixelCount = double(pixels.width()) * pixels.height();
    for (const int32_t mode : {DitherMode::Grayscale, DitherMode::Dithered, DitherMode::DotMode}) {
        ImageInput in(pixels, mode);
        const QList<Shape *> list{in.bitmap.get()};
        for (const float angle : kAngles) {
            for (const Sweep &s : {kSweeps[1], kSweeps[2]}) {
                SCOPED_TRACE("mode " + std::to_string(mode) + " angle " + std::to_string(int(angle)) + " " + s.name);
                const Outcome o = rasterizeBoth<RasterScanner>(list, angle, kPitch, s, false);
                expectSame(o);
                ASSERT_NE(o.rows, nullptr);
                EXPECT_EQ(asGivenShare(*o.rows), 0.0);
                const double bytesPerPixel = double(o.rows->bytes.size()) / pixelCount;
                EXPECT_LT(bytesPerPixel, 4.0);
                if (angle == 0.0f) {
                    const Outcome m = imageScanBoth(list, angle, false, s);
                    expectSame(m);
                    EXPECT_EQ(asGivenShare(*m.rows), 0.0);
                }
            }
        }
    }
}

// A builder fed by hand: lines with no grid, points only, and a frame that does not fit the
// positions all come back as given.
TEST(RasterRows, LinesTheGridCannotGiveComeBackAsGiven)
{
    RasterRows rows;
    RasterRowBuilder builder(rows, RasterRowPlacement{Matrix2x3(), false, true, true});
    PathShape lists;
    const auto point = [&](Point2 p, float power, bool sm) {
        builder.point(p, power, sm);
        const int32_t v = lists.verts.size();
        PathVertex vertex{p.x, p.y, power, 0.0f, power, 0.0f, uint8_t(sm ? 1 : 0)};
        lists.verts.append(vertex);
        lists.prims.append(PathPrimitive{PathPrimitive::Line, v, v});
    };
    const auto stretch = [&](Point2 a, Point2 b, float power, bool sm) {
        builder.stretch(a, b, power, sm);
        const int32_t v = lists.verts.size();
        lists.verts.append(PathVertex{a.x, a.y, power, 0.0f, power, 0.0f, uint8_t(sm ? 1 : 0)});
        lists.verts.append(PathVertex{b.x, b.y, power, 0.0f, power, 0.0f, 0});
        lists.prims.append(PathPrimitive{PathPrimitive::Line, v, v + 1});
    };
    RasterRowFrame grid;
    grid.y = 2.0f;
    grid.left = 0.5f;
    grid.pitch = 0.25f;
    // On the grid: 0.5 + 4 x 0.25 = 1.5 and 0.5 + 9 x 0.25 = 2.75.
    builder.beginRow(grid);
    stretch({1.5f, 2.0f}, {2.75f, 2.0f}, 0.5f, true);
    builder.flush();
    // Off the grid by a hair.
    builder.beginRow(grid);
    stretch({1.5f, 2.0f}, {std::nextafter(2.75f, 9.0f), 2.0f}, 0.5f, true);
    builder.flush();
    // No grid; a NaN power; a flag where none belongs.
    RasterRowFrame none;
    none.y = 3.0f;
    builder.beginRow(none);
    point({1.0f, 3.0f}, std::nanf("7"), true);
    stretch({1.0f, 3.0f}, {2.0f, 3.0f}, 1.0f, true);
    builder.flush();
    builder.beginRow(grid);
    builder.flush(); // an empty line stores nothing
    // More powers than the palette holds.
    builder.beginRow(grid);
    for (int i = 0; i < 300; ++i)
        stretch({0.5f + float(2 * i) * 0.25f, 2.0f}, {0.5f + float(2 * i + 1) * 0.25f, 2.0f}, float(i) / 300.0f,
                i == 0);
    builder.finish();

    EXPECT_EQ(difference(lists, rows), "");
    EXPECT_EQ(seekDifference(lists, rows), "");
    ASSERT_EQ(rows.rows.size(), 4u);
    EXPECT_FALSE(rows.rows[0].flags & RasterRows::kAsGiven);
    EXPECT_TRUE(rows.rows[1].flags & RasterRows::kAsGiven);
    EXPECT_TRUE(rows.rows[2].flags & RasterRows::kAsGiven);
    EXPECT_FALSE(rows.rows[3].flags & RasterRows::kAsGiven);
    EXPECT_EQ(rows.palette.size(), size_t(RasterRows::kRawPower));
}

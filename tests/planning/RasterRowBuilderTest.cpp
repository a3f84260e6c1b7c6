// The row builder's record, byte for byte: the rows table, the encoded burns and the palette
// the scanners write for photos, drawn pictures and fills at every angle and sweep setting
// hash to the values this builder has always given, as does a record fed by hand with off-grid
// lines, raw and NaN powers and more powers than the palette holds. A faster builder must
// write the same record, not only one that reads back the same.

#include "planning/ImageScanner.h"
#include "planning/RasterRowBuilder.h"
#include "planning/RasterScanner.h"
#include "document/shapes/RasterRows.h"

#include "core/geometry/Matrix2x3.h"
#include "document/CutSetting.h"
#include "document/shapes/BitmapShape.h"
#include "document/shapes/PathShape.h"
#include "support/RasterPictures.h"
#include "support/RastersAsRows.h"

#include <gtest/gtest.h>

#include <QImage>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr float kDpi = 254.0f;
constexpr float kPitch = 0.1f;
const Point2 kCentre{123.45f, 67.85f};

using Sweep = testsupport::RasterSweep;

const Sweep kSweeps[] = {
    {"oneway", false, 0.0f, 0.0f, 0.0f, 0.0f, false},
    {"bidir-shifted-overscan", true, 2.5f, 0.037f, -0.011f, 0.0f, false},
    {"oneway-inset-overscan-corner", false, 1.0f, 0.0f, 0.02f, 0.013f, true},
    {"bidir-inset-corner", true, 1.5f, -0.05f, 0.0f, 0.031f, true},
};

const float kAngles[] = {0.0f, 30.0f, 90.0f, 180.0f};

// FNV-1a over everything the record holds.
class Digest
{
public:
    void add(const void *data, size_t size)
    {
        const auto *p = static_cast<const uint8_t *>(data);
        for (size_t i = 0; i < size; ++i) {
            h ^= p[i];
            h *= 1099511628211ull;
        }
    }
    template <typename T> void value(T v) { add(&v, sizeof v); }
    void frame(const RasterRowFrame &f)
    {
        for (const float v : {f.y, f.base, f.inset, f.lead, f.left, f.pitch})
            value(std::bit_cast<uint32_t>(v));
        value(uint8_t((f.reversed ? 1 : 0) | (f.dots ? 2 : 0)));
    }
    void record(const RasterRows &r)
    {
        value(r.primitiveCount);
        value(r.vertexCount);
        value(uint64_t(r.rows.size()));
        for (const RasterRows::Row &row : r.rows) {
            frame(row.frame);
            value(row.byteOffset);
            value(row.firstPrimitive);
            value(row.firstVertex);
            value(row.burns);
            value(row.flags);
        }
        value(uint64_t(r.bytes.size()));
        add(r.bytes.data(), r.bytes.size());
        value(uint64_t(r.palette.size()));
        for (const float p : r.palette)
            value(std::bit_cast<uint32_t>(p));
    }
    uint64_t result() const { return h; }

private:
    uint64_t h = 1469598103934665603ull;
};

// The scanners' input, on this file's grid.
struct ImageInput : testsupport::ImageInput
{
    ImageInput(const QImage &pixels, int32_t mode)
        : testsupport::ImageInput(pixels, mode, kDpi, kPitch, kCentre)
    {
    }
};

// Keeps every image row in the line table before the sweeps: the scanner's other image route.
class KeptRowsScanner : public RasterScanner
{
public:
    explicit KeptRowsScanner(bool kept) { keepImageRows = kept; }
};

// The record of one sweep of list through the raster scanner (its image rows streamed or kept
// in the line table) and through the merged image scan; null when the scan gave none.
std::unique_ptr<RasterRows> rasterScanRows(const QList<Shape *> &list, float angle, const Sweep &s, bool kept)
{
    KeptRowsScanner sc(kept);
    sc.lineShift = s.lineShift;
    sc.startAdjust = s.startAdjust;
    sc.dotInset = s.inset;
    sc.moveOnPreviousLine = s.moveOnPreviousLine;
    sc.writeRows = true;
    sc.rasterize(list, angle, kPitch, s.overscan, s.bidirectional, false, 0.0f);
    std::unique_ptr<PathShape> out(sc.output);
    sc.output = nullptr;
    return std::move(sc.outputRows);
}

std::unique_ptr<RasterRows> imageScanRows(const QList<Shape *> &list, float angle, const Sweep &s)
{
    ImageScanner im;
    im.lineShift = s.lineShift;
    im.startAdjust = s.startAdjust;
    im.dotTrim = s.inset;
    im.moveOnPreviousLine = s.moveOnPreviousLine;
    im.writeRows = true;
    im.Scan(list, angle, angle == 90.0f, kPitch, s.overscan, s.bidirectional);
    std::unique_ptr<PathShape> out(im.output);
    im.output = nullptr;
    return std::move(im.outputRows);
}

// Every angle and sweep of one picture and mode through the raster scanner (streamed and
// kept image rows) and the merged image scan, into one digest.
uint64_t scansDigest(const QImage &pixels, int32_t mode, int &rowCount)
{
    ImageInput in(pixels, mode);
    const QList<Shape *> list{in.bitmap.get()};
    Digest d;
    for (const float angle : kAngles) {
        for (const Sweep &s : kSweeps) {
            for (const bool kept : {false, true}) {
                const std::unique_ptr<RasterRows> rows = rasterScanRows(list, angle, s, kept);
                if (!rows) {
                    ADD_FAILURE() << "no rows";
                    return 0;
                }
                d.record(*rows);
                rowCount += int(rows->rows.size());
            }
            const std::unique_ptr<RasterRows> rows = imageScanRows(list, angle, s);
            if (!rows) {
                ADD_FAILURE() << "no image rows";
                return 0;
            }
            d.record(*rows);
            rowCount += int(rows->rows.size());
        }
    }
    return d.result();
}

} // namespace

TEST(RasterRowBuilder, ScannedRecordsKeepTheirBytes)
{
    struct Case
    {
        const char *picture;
        std::function<QImage()> make;
        int32_t mode;
        uint64_t digest;
    };
    const Case cases[] = {
        {"noise", [] { return testsupport::noisePicture(8701, 48, 36); }, DitherMode::Grayscale, 0x4c854a291dbfe44dull},
        {"noise", [] { return testsupport::noisePicture(8701, 48, 36); }, DitherMode::Dithered, 0xe0fecdde65ec147bull},
        {"noise", [] { return testsupport::noisePicture(8701, 48, 36); }, DitherMode::DotMode, 0x6d1b2d698b129737ull},
        {"noise", [] { return testsupport::noisePicture(8701, 48, 36); }, DitherMode::Threshold, 0x6fc7d956c0e64b3ull},
        {"patches", testsupport::patchesPicture, DitherMode::Grayscale, 0xb00f72c8e82b4031ull},
        {"patches", testsupport::patchesPicture, DitherMode::Halftone, 0xfbeb6b3ee2d4dc17ull},
        {"gradient-hole", testsupport::gradientWithHolePicture, DitherMode::Grayscale, 0xe938b79d395d981dull},
        {"gradient-hole", testsupport::gradientWithHolePicture, DitherMode::Jarvis, 0xf2e5428bd6bf0f3dull},
        {"block", testsupport::blockPicture, DitherMode::Grayscale, 0x5d536f6a9750d0e5ull},
        {"block", testsupport::blockPicture, DitherMode::Ordered, 0x410dc1fc7a3a7ff7ull},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.picture) + " mode " + std::to_string(c.mode));
        int rows = 0;
        const uint64_t digest = scansDigest(c.make(), c.mode, rows);
        EXPECT_GT(rows, 0);
        EXPECT_EQ(digest, c.digest) << "0x" << std::hex << digest;
    }
}

// Lines on and just off the grid, dots, a corner before the lead-in, no grid at all, NaN and
// raw powers once the palette is full, and an empty line.
TEST(RasterRowBuilder, HandFedRecordKeepsItsBytes)
{
    RasterRows rows;
    RasterRowBuilder builder(rows, RasterRowPlacement{Matrix2x3(), false, true, true});
    RasterRowFrame grid;
    grid.y = 2.0f;
    grid.left = 0.5f;
    grid.pitch = 0.25f;
    builder.beginRow(grid);
    builder.stretch({1.5f, 2.0f}, {2.75f, 2.0f}, 0.5f, true);
    builder.stretch({3.0f, 2.0f}, {3.5f, 2.0f}, 0.75f, false);
    builder.flush();
    builder.beginRow(grid);
    builder.stretch({1.5f, 2.0f}, {std::nextafter(2.75f, 9.0f), 2.0f}, 0.5f, true);
    builder.flush();
    RasterRowFrame leads = grid;
    leads.lead = 0.5f;
    leads.y = 2.0f;
    builder.beginRow(leads);
    builder.point({0.0f, 1.0f}, 0.0f, false);
    builder.point({1.0f, 2.0f}, 0.0f, true);
    builder.stretch({1.5f, 2.0f}, {2.75f, 2.0f}, 0.25f, false);
    builder.point({3.25f, 2.0f}, 0.0f, false);
    builder.flush();
    RasterRowFrame dots = grid;
    dots.dots = true;
    dots.reversed = true;
    builder.beginRow(dots);
    builder.point({2.75f, 2.0f}, 0.125f, true);
    builder.point({1.5f, 2.0f}, 0.5f, false);
    builder.flush();
    RasterRowFrame none;
    none.y = 3.0f;
    builder.beginRow(none);
    builder.point({1.0f, 3.0f}, std::nanf("7"), true);
    builder.stretch({1.0f, 3.0f}, {2.0f, 3.0f}, 1.0f, true);
    builder.flush();
    builder.beginRow(grid);
    builder.flush();
    builder.beginRow(grid);
    for (int i = 0; i < 300; ++i)
        builder.stretch({0.5f + float(2 * i) * 0.25f, 2.0f}, {0.5f + float(2 * i + 1) * 0.25f, 2.0f},
                        float(i % 280) / 300.0f, i == 0);
    builder.finish();
    Digest d;
    d.record(rows);
    EXPECT_EQ(rows.palette.size(), size_t(RasterRows::kRawPower));
    EXPECT_EQ(d.result(), 0x966ba7229039dfefull) << "0x" << std::hex << d.result();
}

// Far from the origin with a fine pitch, the estimate from a stretch's start can land one
// index past the one that replays it: the line is still stored on the grid, with that index.
TEST(RasterRowBuilder, AnEstimateOneIndexOffStillStoresTheLineOnTheGrid)
{
    RasterRows rows;
    RasterRowBuilder builder(rows, RasterRowPlacement{Matrix2x3(), false, true, true});
    RasterRowFrame f;
    f.y = 2.0f;
    f.base = 1000.3f;
    f.inset = 0.000031f;
    f.left = 0.1f;
    f.pitch = 0.0001f;
    builder.beginRow(f);
    // Crossings 5 and 2000; from 5 after the inset the estimate gives 6.
    const float from = f.base + (f.left + 5.0f * f.pitch) + f.inset;
    const float to = f.base + (f.left + 2000.0f * f.pitch) - f.inset;
    builder.stretch({from, 2.0f}, {to, 2.0f}, 0.5f, true);
    builder.finish();
    ASSERT_EQ(rows.rows.size(), 1u);
    EXPECT_EQ(rows.rows[0].flags & RasterRows::kAsGiven, 0);
    // Index 5 and then 1995 further on (zigzag varints), then palette entry 0.
    const std::vector<uint8_t> expected{0x0A, 0x96, 0x1F, 0x00};
    EXPECT_EQ(rows.bytes, expected);
}

namespace {

// One line as a scanner hands it by grid index, and the positions the same line has in the
// lists, worked out as the scanners do.
struct GridLine
{
    RasterRowFrame frame;
    bool corner = false;
    bool leads = false;
    std::vector<std::pair<int32_t, int32_t>> stretches; // crossing indices in sweep order
    int32_t leadIn = 0;                                 // the crossings beside the lead points
    int32_t leadOut = 0;
    bool firstWithoutSweepStart = false; // a line the grid form does not take
};

float crossingAt(const RasterRowFrame &f, int32_t j) { return f.left + float(j) * f.pitch; }

Point2 placed(const RasterRowPlacement &p, float y, float s)
{
    const Point2 fixed = p.toDocument.map({0.0f, y});
    Point2 q = p.toDocument.map({s, y});
    if (p.vertical)
        q.x = fixed.x;
    if (p.horizontal)
        q.y = fixed.y;
    return q;
}

void feedByIndex(RasterRowBuilder &b, const GridLine &l, Point2 corner)
{
    b.beginRow(l.frame);
    if (l.frame.dots) {
        for (size_t k = 0; k < l.stretches.size(); ++k)
            b.gridDot(l.stretches[k].first, 0.25f + float(k) / 64.0f, k == 0 && !l.firstWithoutSweepStart);
    } else {
        if (l.corner)
            b.point(corner, 0.0f, false);
        if (l.leads)
            b.gridLeadIn(l.leadIn, 0.0f);
        for (size_t k = 0; k < l.stretches.size(); ++k)
            b.gridStretch(l.stretches[k].first, l.stretches[k].second, 0.25f + float(k) / 64.0f,
                          k == 0 && !l.leads && !l.firstWithoutSweepStart);
        if (l.leads)
            b.gridLeadOut(l.leadOut, 0.0f);
    }
    b.flush();
}

void feedByPosition(RasterRowBuilder &b, const RasterRowPlacement &p, const GridLine &l, Point2 corner)
{
    const RasterRowFrame &f = l.frame;
    const auto at = [&](float s) { return placed(p, f.y, s); };
    b.beginRow(f);
    if (f.dots) {
        for (size_t k = 0; k < l.stretches.size(); ++k)
            b.point(at(crossingAt(f, l.stretches[k].first)), 0.25f + float(k) / 64.0f,
                    k == 0 && !l.firstWithoutSweepStart);
    } else {
        const float lead = f.reversed ? f.lead : -f.lead;
        if (l.corner)
            b.point(corner, 0.0f, false);
        if (l.leads)
            b.point(at(f.base + crossingAt(f, l.leadIn) + lead), 0.0f, true);
        const float inset = f.reversed ? -f.inset : f.inset;
        for (size_t k = 0; k < l.stretches.size(); ++k)
            b.stretch(at(f.base + crossingAt(f, l.stretches[k].first) + inset),
                      at(f.base + crossingAt(f, l.stretches[k].second) - inset), 0.25f + float(k) / 64.0f,
                      k == 0 && !l.leads && !l.firstWithoutSweepStart);
        if (l.leads)
            b.point(at(f.base + crossingAt(f, l.leadOut) - lead), 0.0f, false);
    }
    b.flush();
}

} // namespace

// Lines handed by grid index give the record the same lines give from their positions, byte
// for byte, and the same last vertex: forward and reversed, with and without leads, a corner,
// dots, a line out of the grid form's order and a line whose frame has no grid (both stored
// from the positions the indices stand for).
TEST(RasterRowBuilder, LinesHandedByIndexKeepTheRecordOfTheirPositions)
{
    RasterRowFrame forward;
    forward.y = 2.5f;
    forward.base = 0.037f;
    forward.inset = 0.013f;
    forward.lead = 1.5f;
    forward.left = 10.2f;
    forward.pitch = 0.1f;
    RasterRowFrame reversed = forward;
    reversed.reversed = true;
    reversed.y = 2.6f;
    reversed.base = -0.037f;
    RasterRowFrame dots = forward;
    dots.dots = true;
    dots.base = 0.0f;
    dots.inset = 0.0f;
    dots.lead = 0.0f;
    RasterRowFrame reversedDots = dots;
    reversedDots.reversed = true;
    RasterRowFrame noGrid = forward;
    noGrid.pitch = 0.0f;
    const std::vector<GridLine> lines{
        {forward, false, true, {{3, 7}, {9, 10}, {15, 40}}, 3, 40},
        {reversed, true, true, {{40, 15}, {10, 9}, {7, 3}}, 40, 3},
        {forward, false, false, {{0, 1}, {2, 900}}},
        {reversed, false, false, {{900, 2}, {1, 0}}},
        {forward, true, true, {}, 12, 30},
        {dots, false, false, {{4, 4}, {5, 5}, {17, 17}}},
        {reversedDots, false, false, {{17, 17}, {5, 5}, {4, 4}}},
        {forward, false, false, {{3, 7}, {9, 10}}, 0, 0, true},
        {dots, false, false, {{4, 4}, {6, 6}}, 0, 0, true},
        {noGrid, false, true, {{3, 7}}, 3, 7},
    };
    Matrix2x3 turned = Matrix2x3::fromTranslation({40.0f, -7.5f});
    turned.rotate(30.0f * 3.14159265f / 180.0f);
    const RasterRowPlacement placements[] = {
        {turned, false, false, true},
        {Matrix2x3::fromTranslation({5.0f, 0.0f}), false, true, true},
        {Matrix2x3(), false, false, false},
    };
    for (const RasterRowPlacement &p : placements) {
        SCOPED_TRACE(p.mapped ? (p.horizontal ? "horizontal" : "turned") : "unmapped");
        RasterRows byIndex;
        RasterRows byPosition;
        RasterRowBuilder a(byIndex, p);
        RasterRowBuilder b(byPosition, p);
        for (size_t i = 0; i < lines.size(); ++i) {
            SCOPED_TRACE("line " + std::to_string(i));
            const Point2 corner{1.25f + float(i), b.noVertexYet() ? 0.0f : b.lastVertexY()};
            feedByIndex(a, lines[i], corner);
            feedByPosition(b, p, lines[i], corner);
            EXPECT_EQ(std::bit_cast<uint32_t>(a.lastVertexY()), std::bit_cast<uint32_t>(b.lastVertexY()));
            EXPECT_EQ(a.noVertexYet(), b.noVertexYet());
        }
        a.finish();
        b.finish();
        Digest da;
        da.record(byIndex);
        Digest db;
        db.record(byPosition);
        EXPECT_EQ(da.result(), db.result());
        EXPECT_EQ(byIndex.bytes, byPosition.bytes);
        ASSERT_EQ(byIndex.rows.size(), byPosition.rows.size());
        for (size_t r = 0; r < byIndex.rows.size(); ++r) {
            EXPECT_EQ(byIndex.rows[r].flags, byPosition.rows[r].flags) << "row " << r;
            EXPECT_EQ(byIndex.rows[r].burns, byPosition.rows[r].burns) << "row " << r;
        }
        // The out-of-order and gridless lines really went the position way.
        EXPECT_NE(byIndex.rows[9].flags & RasterRows::kAsGiven, 0);
    }
}

// At a pitch finer than the narrowest pair the sweeps keep, whole runs of a row are dropped
// before its burns are written: what the rows hold still reads back as the lists, burn for
// burn and bit for bit, so the grid indices were dropped with their crossings.
TEST(RasterRowBuilder, ScansFinerThanTheNarrowestKeptPairReadAsTheirLists)
{
    constexpr float kFinePitch = 0.006f;
    const QImage picture = testsupport::noisePicture(515, 40, 30);
    for (const int32_t mode : {DitherMode::Grayscale, DitherMode::Threshold, DitherMode::Hacktone}) {
        for (const float angle : {0.0f, 30.0f, 180.0f}) {
            SCOPED_TRACE("mode " + std::to_string(mode) + " angle " + std::to_string(angle));
            testsupport::ImageInput in(picture, mode, 25.4f / kFinePitch, kFinePitch, kCentre);
            const QList<Shape *> list{in.bitmap.get()};
            PathShape forms[2];
            for (const bool rows : {false, true}) {
                RasterScanner sc;
                sc.dotInset = 0.001f;
                sc.writeRows = rows;
                sc.rasterize(list, angle, kFinePitch, 0.05f, true, false, 0.0f);
                std::unique_ptr<PathShape> out(sc.output);
                sc.output = nullptr;
                ASSERT_TRUE(out);
                if (rows) {
                    ASSERT_TRUE(sc.outputRows);
                    forms[1].rasterRows = std::shared_ptr<const RasterRows>(std::move(sc.outputRows));
                } else {
                    forms[0].verts = out->verts;
                    forms[0].prims = out->prims;
                }
            }
            RasterBurnCursor lists(forms[0]);
            RasterBurnCursor rows(forms[1]);
            ASSERT_GT(lists.burnCount(), 0);
            ASSERT_EQ(rows.burnCount(), lists.burnCount());
            int32_t differing = 0;
            while (lists.next()) {
                ASSERT_TRUE(rows.next());
                if (!testsupport::sameVertexBits(rows.from(), lists.from())
                    || !testsupport::sameVertexBits(rows.to(), lists.to()) || rows.p0() != lists.p0())
                    ++differing;
            }
            EXPECT_EQ(differing, 0);
        }
    }
}

namespace {

// The box a path holding the record finds by reading every burn back, as it did before the
// builder kept one: the first position, then each burn's two positions in order.
Rect2 readBackBox(const std::shared_ptr<const RasterRows> &record)
{
    PathShape holder;
    holder.rasterRows = record;
    const Matrix2x3 identity;
    RasterBurnCursor burns(holder);
    Rect2 box = Rect2::atPoint({0.0f, 0.0f});
    if (burns.next()) {
        box = Rect2::atPoint(identity.map(burns.from().pos()));
        do {
            box.uniteWithPoint(identity.map(burns.from().pos()));
            box.uniteWithPoint(identity.map(burns.to().pos()));
        } while (burns.next());
    }
    return box;
}

std::string boxBits(const Rect2 &r)
{
    char text[64];
    std::snprintf(text, sizeof text, "%08x %08x %08x %08x", std::bit_cast<uint32_t>(r.x), std::bit_cast<uint32_t>(r.y),
                  std::bit_cast<uint32_t>(r.width), std::bit_cast<uint32_t>(r.height));
    return text;
}

} // namespace

// The box the builder keeps is the read-back box to the bit: for the scanners' records of
// every sweep and angle, and for hand-fed lines whose places on the line overlap (a negative
// inset), far from the origin, turned, with a corner, zero and NaN positions; a path holding
// the record answers its bounds with it, and reads back when it has a transform of its own.
TEST(RasterRowBuilder, TheKeptBoxIsTheBoxTheBurnsReadBackTo)
{
    int records = 0;
    const auto check = [&records](const std::shared_ptr<const RasterRows> &record, const std::string &what) {
        SCOPED_TRACE(what);
        ++records;
        ASSERT_EQ(record->identityBoxKnown, record->vertexCount > 0);
        if (!record->identityBoxKnown)
            return;
        EXPECT_EQ(boxBits(record->identityBox), boxBits(readBackBox(record)));
        // The points' range, as the order search used to take it burn by burn.
        PathShape reader;
        reader.rasterRows = record;
        Point2 low{RasterRows::kNoPointYet, RasterRows::kNoPointYet};
        Point2 high{-RasterRows::kNoPointYet, -RasterRows::kNoPointYet};
        bool nan = false;
        for (RasterBurnCursor burns(reader); burns.next();) {
            for (const Point2 p : {burns.from().pos(), burns.to().pos()}) {
                low = {std::min(low.x, p.x), std::min(low.y, p.y)};
                high = {std::max(high.x, p.x), std::max(high.y, p.y)};
                nan = nan || std::isnan(p.x) || std::isnan(p.y);
            }
        }
        EXPECT_EQ(boxBits({record->pointsLow.x, record->pointsLow.y, record->pointsHigh.x, record->pointsHigh.y}),
                  boxBits({low.x, low.y, high.x, high.y}));
        EXPECT_EQ(record->anyNaN, nan);
        PathShape holder;
        holder.rasterRows = record;
        EXPECT_EQ(boxBits(holder.bounds()), boxBits(readBackBox(record)));
    };

    for (const int32_t mode : {DitherMode::Grayscale, DitherMode::Dithered, DitherMode::DotMode, DitherMode::Threshold}) {
        ImageInput in(testsupport::noisePicture(4242, 37, 23), mode);
        const QList<Shape *> list{in.bitmap.get()};
        for (const float angle : kAngles) {
            for (const Sweep &s : kSweeps) {
                const std::string what = "mode " + std::to_string(mode) + " angle " + std::to_string(angle) + " " + s.name;
                std::unique_ptr<RasterRows> raster = rasterScanRows(list, angle, s, false);
                ASSERT_TRUE(raster);
                check(std::shared_ptr<const RasterRows>(std::move(raster)), "raster " + what);
                std::unique_ptr<RasterRows> image = imageScanRows(list, angle, s);
                ASSERT_TRUE(image);
                check(std::shared_ptr<const RasterRows>(std::move(image)), "image " + what);
            }
        }
    }

    // Hand-fed lines by index: a negative inset puts stretch ends beyond the next start, lead
    // points inside the line, a far-off grid, a corner; then positions of their own.
    Matrix2x3 turned = Matrix2x3::fromTranslation({-3000.0f, 12000.0f});
    turned.rotate(-0.7f);
    const RasterRowPlacement placements[] = {
        {turned, false, false, true},
        {Matrix2x3::fromTranslation({0.5f, -0.25f}), false, true, true},
        {Matrix2x3(1.0f, 0.0f, 0.0f, 1.0f, -0.0f, -0.0f), false, false, true},
        {Matrix2x3(0.0f, 1.0f, -1.0f, 0.0f, 7.0f, 9.0f), true, false, true},
        {Matrix2x3(), false, false, false},
    };
    for (size_t p = 0; p < std::size(placements); ++p) {
        auto record = std::make_shared<RasterRows>();
        RasterRowBuilder b(*record, placements[p]);
        for (int line = 0; line < 12; ++line) {
            RasterRowFrame f;
            f.y = float(line) * 0.1f - 0.3f;
            f.base = line % 3 == 0 ? 0.0f : 0.041f * float(line % 4 - 1);
            f.inset = line % 2 == 0 ? 0.03f : -0.07f;
            f.lead = line % 4 == 1 ? -0.2f : 1.5f;
            f.left = line < 6 ? 0.25f : 40000.5f;
            f.pitch = 0.1f;
            f.reversed = line % 2 == 1;
            f.dots = line == 5;
            b.beginRow(f);
            const int32_t first = 3 * line % 7;
            const int32_t count = 2 + line % 5;
            if (f.dots) {
                for (int32_t k = 0; k < count; ++k)
                    b.gridDot(first + 2 * k, 0.5f, k == 0);
            } else {
                const bool leads = line % 3 != 2;
                if (line % 4 == 3 && leads && !b.noVertexYet())
                    b.point({-1.0f - float(line), b.lastVertexY()}, 0.0f, false);
                std::vector<std::pair<int32_t, int32_t>> stretches;
                for (int32_t k = 0; k < count; ++k)
                    stretches.push_back({first + 3 * k, first + 3 * k + 1 + (k % 2)});
                if (f.reversed) {
                    std::reverse(stretches.begin(), stretches.end());
                    for (auto &s : stretches)
                        std::swap(s.first, s.second);
                }
                if (leads)
                    b.gridLeadIn(stretches.front().first, 0.0f);
                for (size_t k = 0; k < stretches.size(); ++k)
                    b.gridStretch(stretches[k].first, stretches[k].second, 0.25f, k == 0 && !leads);
                if (leads)
                    b.gridLeadOut(stretches.back().second, 0.0f);
            }
            b.flush();
        }
        b.finish();
        check(record, "hand-fed, placement " + std::to_string(p));
    }
    auto positions = std::make_shared<RasterRows>();
    {
        RasterRowBuilder b(*positions, RasterRowPlacement{Matrix2x3(), false, false, true});
        RasterRowFrame none;
        none.y = 5.0f;
        b.beginRow(none);
        b.point({-0.0f, 0.0f}, 1.0f, true);
        b.stretch({std::nanf(""), 1.0f}, {2.0f, std::nanf("")}, 1.0f, false);
        b.stretch({1e30f, -1e30f}, {-0.0f, -0.0f}, 1.0f, false);
        b.finish();
    }
    check(positions, "positions of their own");
    EXPECT_EQ(records, 4 * 4 * 4 * 2 + 6);

    // With a transform of its own the path reads its burns back through that transform.
    ImageInput in(testsupport::noisePicture(77, 20, 10), DitherMode::Grayscale);
    RasterScanner sc;
    sc.writeRows = true;
    sc.rasterize({in.bitmap.get()}, 30.0f, kPitch, 0.5f, true, false, 0.0f);
    std::unique_ptr<PathShape> out(sc.output);
    sc.output = nullptr;
    ASSERT_TRUE(sc.outputRows);
    PathShape moved;
    moved.rasterRows = std::shared_ptr<const RasterRows>(std::move(sc.outputRows));
    moved.setTransform(Matrix2x3::fromTranslation({10.0f, 0.0f}));
    const Rect2 kept = moved.rasterRows->identityBox;
    EXPECT_EQ(moved.bounds().x, kept.x + 10.0f);
}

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
                KeptRowsScanner sc(kept);
                sc.lineShift = s.lineShift;
                sc.startAdjust = s.startAdjust;
                sc.dotInset = s.inset;
                sc.moveOnPreviousLine = s.moveOnPreviousLine;
                sc.writeRows = true;
                sc.rasterize(list, angle, kPitch, s.overscan, s.bidirectional, false, 0.0f);
                std::unique_ptr<PathShape> out(sc.output);
                sc.output = nullptr;
                if (!sc.outputRows) {
                    ADD_FAILURE() << "no rows";
                    return 0;
                }
                d.record(*sc.outputRows);
                rowCount += int(sc.outputRows->rows.size());
            }
            ImageScanner im;
            im.lineShift = s.lineShift;
            im.startAdjust = s.startAdjust;
            im.dotTrim = s.inset;
            im.moveOnPreviousLine = s.moveOnPreviousLine;
            im.writeRows = true;
            im.Scan(list, angle, angle == 90.0f, kPitch, s.overscan, s.bidirectional);
            std::unique_ptr<PathShape> out(im.output);
            im.output = nullptr;
            if (!im.outputRows) {
                ADD_FAILURE() << "no image rows";
                return 0;
            }
            d.record(*im.outputRows);
            rowCount += int(im.outputRows->rows.size());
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

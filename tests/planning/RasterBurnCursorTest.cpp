/*
 * Checks RasterBurnCursor, which walks a raster path burn by burn, in two ways. The first tests
 * write hand-made burns through RasterOutputLine, work out the vertex indices each burn must get,
 * and compare every step, seek and copy of the cursor with them. The later tests run the same scan
 * twice, once into vertex and primitive lists and once into rows, and treat the lists as the
 * reference the rows must match. Vertices are compared by their bits throughout, so a value that
 * is merely close fails. The comparison helpers return an empty string for a match and otherwise
 * name the first difference.
 */
#include "document/shapes/RasterBurnCursor.h"

#include "core/geometry/Matrix2x3.h"
#include "document/CutSetting.h"
#include "document/shapes/BitmapShape.h"
#include "document/shapes/PathShape.h"
#include "document/shapes/RasterRows.h"
#include "planning/ImageScanner.h"
#include "planning/RasterScanner.h"
#include "planning/RasterScannerOutput.h"
#include "support/PathBuilders.h"
#include "support/RasterPictures.h"

#include <gtest/gtest.h>

#include <QImage>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

// One burn as the scanner writes it: a point, or a stretch with vertices of its own.
struct Burn
{
    bool point;
    // For a point this is the only position, and the cursor must return the same vertex for both
    // of its ends.
    Point2 from;
    Point2 to; // unused for a point
    // Both ends of a stretch carry this power, so it goes into two vertices there and into one for
    // a point.
    float power;
    // Expected on the first vertex only: the far end of a stretch is checked with the flag off.
    bool sweepStart;
    bool endsLine = false; // the scanner flushes its line after this burn
};

// A written path with the answers a cursor over it must give: p0[k] and p1[k] are the first and
// last vertex index of burn k.
struct Written
{
    PathShape path;
    std::vector<int32_t> p0, p1;
};

// Writes the burns through the scanner's own line writer and notes the indices each must get:
// a point one vertex, a stretch two of its own.
void write(const std::vector<Burn> &burns, Written &w)
{
    RasterOutputLine line(w.path);
    // Counting starts from what the path already holds, so the noted indices stay right when burns
    // are added to a path that is not empty.
    int32_t vertex = w.path.vertCount();
    for (const Burn &b : burns) {
        if (b.point)
            line.point(b.from, b.power, b.sweepStart);
        else
            line.stretch(b.from, b.to, b.power, b.sweepStart);
        // Point, stretch, stretch, point gives p0 = 0, 1, 3, 5 and p1 = 0, 2, 4, 5; for a point
        // the two are equal, as only one vertex was added.
        w.p0.push_back(vertex);
        vertex += b.point ? 1 : 2;
        w.p1.push_back(vertex - 1);
        if (b.endsLine)
            line.flush();
    }
    // Ends the line of any burns after the last endsLine. It also runs when nothing is pending, as
    // with an empty list or when the last burn already flushed.
    line.flush();
}

// Equality by representation: a NaN power matches itself, which == would deny, and -0.0 differs
// from 0.0, which == would hide. The cases below contain both values.
bool sameBits(const PathVertex &a, const PathVertex &b)
{
    // Reads six floats in one go starting at vx, so it depends on those members lying next to each
    // other in PathVertex. A member moved or inserted among them changes what is compared; sm is
    // compared on its own.
    return std::memcmp(&a.vx, &b.vx, 6 * sizeof(float)) == 0 && a.sm == b.sm;
}

PathVertex expectedVertex(Point2 p, float power, bool sweepStart)
{
    // Built by the shared vertex function rather than by hand, so these tests pin down which
    // vertex the cursor returns and not how power and flag are stored in it.
    return rasterOutputVertex(p, power, sweepStart);
}

} // namespace

TEST(RasterBurnCursor, YieldsEveryBurnWithItsVerticesIndicesAndFlags)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        const char *name;
        std::vector<Burn> burns;
    };
    const Case cases[] = {
        {"empty", {}},
        {"one point", {{true, {1.5f, 2.0f}, {}, 0.25f, true}}},
        {"one stretch", {{false, {0.0f, 0.1f}, {3.3f, 0.1f}, 0.75f, false}}},
        {"a sweep: lead point, stretches, trailing point",
         {{true, {-0.5f, 1.0f}, {}, 1.0f, true},
          {false, {0.0f, 1.0f}, {0.3f, 1.0f}, 0.4f, false},
          {false, {0.3f, 1.0f}, {0.9f, 1.0f}, 0.0f, false},
          {true, {1.4f, 1.0f}, {}, 1.0f, false, true}}},
        {"two lines back and forth, flushed apart",
         {{false, {0.0f, 0.0f}, {2.0f, 0.0f}, 0.5f, true, true},
          {false, {2.0f, 0.1f}, {0.0f, 0.1f}, 0.6f, true},
          {true, {-0.2f, 0.1f}, {}, 0.6f, false, true}}},
        {"a slanted stretch and a power that is no number",
         {{false, {0.125f, -7.0f}, {1.0f / 3.0f, -6.5f}, nan, false},
          {true, {5.0f, 5.0f}, {}, -0.0f, true}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Written w;
        write(c.burns, w);
        // The cursor has to be made after all writing is done, since it no longer counts as
        // reading a path that has grown.
        RasterBurnCursor cursor(w.path);
        EXPECT_EQ(cursor.burnCount(), static_cast<int>(c.burns.size()));
        // A new cursor stands before the first burn, so next() must be called once before any burn
        // is read. This holds for the empty path too.
        EXPECT_EQ(cursor.primitiveIndex(), -1);
        EXPECT_TRUE(cursor.reads(w.path));
        for (size_t k = 0; k < c.burns.size(); ++k) {
            SCOPED_TRACE(k);
            const Burn &b = c.burns[k];
            ASSERT_TRUE(cursor.next());
            EXPECT_EQ(cursor.primitiveIndex(), static_cast<int>(k));
            EXPECT_EQ(cursor.p0(), w.p0[k]);
            EXPECT_EQ(cursor.p1(), w.p1[k]);
            EXPECT_EQ(cursor.isPoint(), b.point);
            EXPECT_TRUE(sameBits(cursor.from(), expectedVertex(b.from, b.power, b.sweepStart)));
            // For a point, to() must give the same vertex as from(), sweep flag included. For a
            // stretch it is the second vertex, which has the power but never the flag.
            const PathVertex end = b.point ? expectedVertex(b.from, b.power, b.sweepStart)
                                           : expectedVertex(b.to, b.power, false);
            EXPECT_TRUE(sameBits(cursor.to(), end));
            // The very vertices of the lists, not copies that merely compare equal.
            EXPECT_EQ(&cursor.from(), &w.path.verts.at(w.p0[k]));
            EXPECT_EQ(&cursor.to(), &w.path.verts.at(w.p1[k]));
        }
        EXPECT_FALSE(cursor.next());
        EXPECT_FALSE(cursor.next()) << "stays at the end";
        // At the end the index equals the burn count, and the repeated next() above must not have
        // pushed it further.
        EXPECT_EQ(cursor.primitiveIndex(), static_cast<int>(c.burns.size()));
    }
}

TEST(RasterBurnCursor, SeekStartsAtTheBurnAndACopyReadsOnByItself)
{
    Written w;
    std::vector<Burn> burns;
    // Burns 0, 3 and 6 are points and the rest stretches, with a line ending after each odd burn.
    // The first vertices are therefore 0, 1, 3, 5, 6, 8, 10, 11, 13: a seek cannot get the vertex
    // by multiplying the burn index by a constant.
    for (int i = 0; i < 9; ++i)
        burns.push_back({i % 3 == 0, {float(i), 0.0f}, {float(i) + 0.5f, 0.0f}, float(i) / 10.0f,
                         i % 4 == 0, i % 2 == 1});
    write(burns, w);
    const int n = static_cast<int>(burns.size());
    struct Case
    {
        int seek;
        int firstBurn;
    };
    // Out-of-range seeks are clamped: -4 starts at burn 0, and n + 7 = 16 lands on the end at 9,
    // where no burn is left to read.
    const Case cases[] = {{-4, 0}, {0, 0}, {1, 1}, {4, 4}, {n - 1, n - 1}, {n, n}, {n + 7, n}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.seek);
        RasterBurnCursor cursor(w.path);
        // A cursor part way through seeks as well as a fresh one.
        cursor.next();
        cursor.next();
        // seek() stops just before the burn, so the next() that follows yields burn c.seek itself
        // and not the one after it.
        cursor.seek(c.seek);
        int expected = c.firstBurn;
        while (cursor.next()) {
            ASSERT_LT(expected, n);
            EXPECT_EQ(cursor.primitiveIndex(), expected);
            EXPECT_EQ(cursor.p0(), w.p0[size_t(expected)]);
            EXPECT_EQ(cursor.p1(), w.p1[size_t(expected)]);
            ++expected;
        }
        // Reaching n shows that no burn was left out at the tail. For a seek to the end the loop
        // body never runs and expected is n from the start.
        EXPECT_EQ(expected, n);
    }

    RasterBurnCursor cursor(w.path);
    // The original stands on burn 2 after one next(). The copy goes on to 4, and the original must
    // still yield 3 as its next burn.
    cursor.seek(2);
    cursor.next();
    RasterBurnCursor ahead = cursor;
    ASSERT_TRUE(ahead.next());
    ASSERT_TRUE(ahead.next());
    EXPECT_EQ(ahead.primitiveIndex(), 4);
    EXPECT_EQ(cursor.primitiveIndex(), 2) << "the copy moved the original";
    EXPECT_EQ(cursor.p0(), w.p0[2]);
    ASSERT_TRUE(cursor.next());
    EXPECT_EQ(cursor.primitiveIndex(), 3);
}

TEST(RasterBurnCursor, ReadsOnlyThePathItWasMadeOnAsItWas)
{
    Written a, b;
    // Both paths get identical content, so only the identity of the path can tell them apart in
    // the checks below.
    write({{false, {0, 0}, {1, 0}, 0.5f, true}}, a);
    write({{false, {0, 0}, {1, 0}, 0.5f, true}}, b);
    RasterBurnCursor cursor(a.path);
    EXPECT_TRUE(cursor.reads(a.path));
    EXPECT_FALSE(cursor.reads(b.path)) << "an equal path is another path";
    RasterOutputLine more(a.path);
    more.point({2, 0}, 1.0f, false);
    more.flush();
    EXPECT_FALSE(cursor.reads(a.path)) << "the path grew since";
    // A cursor made without a path reads no path; it must still be usable, with zero burns and a
    // next() that fails at once.
    EXPECT_FALSE(RasterBurnCursor().reads(a.path));
    RasterBurnCursor none;
    EXPECT_EQ(none.burnCount(), 0);
    EXPECT_FALSE(none.next());
}

namespace {

// --- A path holding rows reads as the path holding the lists. ---

constexpr float kPitch = 0.1f; // 254 dpi
const Point2 kCentre{123.45f, 67.85f};

using testsupport::gradientWithHolePicture;
using testsupport::noisePicture;

using Sweep = testsupport::RasterSweep;

const Sweep kSweeps[] = {
    {"oneway", false, 0.0f, 0.0f, 0.0f, 0.0f, false},
    {"bidir-shifted-overscan", true, 2.5f, 0.037f, -0.011f, 0.0f, false},
    {"oneway-inset-overscan-corner", false, 1.0f, 0.0f, 0.02f, 0.013f, true},
};

// One scan into lists, and the same scan into rows held by an otherwise empty path.
struct Pair
{
    // The reference: the same scan written as vertices and primitives.
    std::unique_ptr<PathShape> lists;
    std::unique_ptr<PathShape> rows;
};

// The scanner's output path, which then holds the rows it wrote if it wrote rows.
template <typename Scanner>
std::unique_ptr<PathShape> takeOutput(Scanner &sc, bool rows)
{
    // The scanner hands its path over by raw pointer. Clearing sc.output right after leaves the
    // unique_ptr as the single owner.
    std::unique_ptr<PathShape> out(sc.output);
    sc.output = nullptr;
    // Without an output path there is nothing to hold the rows; the null result is then caught by
    // the first assertions of expectSameBurns.
    if (rows && out)
        out->rasterRows = std::move(sc.outputRows);
    return out;
}

void setUp(RasterScanner &sc, const Sweep &s)
{
    sc.lineShift = s.lineShift;
    sc.startAdjust = s.startAdjust;
    // The sweep's inset goes to dotInset here and to dotTrim in the image scanner; the other three
    // settings have the same names in both.
    sc.dotInset = s.inset;
    sc.moveOnPreviousLine = s.moveOnPreviousLine;
}

Pair rasterizeBoth(const QList<Shape *> &shapes, float angle, float interval, const Sweep &s, bool floodFill)
{
    Pair pair;
    // Each turn uses a new scanner with equal settings, so writeRows is the only thing that
    // differs between the two results.
    for (const bool rows : {false, true}) {
        RasterScanner sc;
        setUp(sc, s);
        sc.writeRows = rows;
        sc.rasterize(shapes, angle, interval, s.overscan, s.bidirectional, floodFill, 0.0f);
        (rows ? pair.rows : pair.lists) = takeOutput(sc, rows);
    }
    return pair;
}

Pair imageScanBoth(const QList<Shape *> &shapes, float angle, const Sweep &s)
{
    Pair pair;
    for (const bool rows : {false, true}) {
        ImageScanner sc;
        sc.lineShift = s.lineShift;
        sc.startAdjust = s.startAdjust;
        sc.dotTrim = s.inset;
        sc.moveOnPreviousLine = s.moveOnPreviousLine;
        // As in rasterizeBoth, this flag is the only difference between the two scans.
        sc.writeRows = rows;
        sc.Scan(shapes, angle, false, kPitch, s.overscan, s.bidirectional);
        (rows ? pair.rows : pair.lists) = takeOutput(sc, rows);
    }
    return pair;
}

// Empty when `b` reads the burn `a` reads: indices, vertices by their bits, kind.
std::string burnDifference(const RasterBurnCursor &a, const RasterBurnCursor &b)
{
    if (a.primitiveIndex() != b.primitiveIndex())
        return "index " + std::to_string(b.primitiveIndex()) + " for " + std::to_string(a.primitiveIndex());
    const std::string at = "burn " + std::to_string(a.primitiveIndex()) + ": ";
    if (a.p0() != b.p0() || a.p1() != b.p1() || a.isPoint() != b.isPoint())
        return at + "vertex indices";
    if (!sameBits(a.from(), b.from()) || !sameBits(a.to(), b.to()))
        return at + "vertices";
    // Fails even when both cursors agree, because a raster burn must never be reported as a curve.
    if (a.isCubic() || b.isCubic())
        return at + "a cubic";
    return {};
}

// Empty when the two cursors read the same burns from where they stand to the end.
std::string sequenceDifference(RasterBurnCursor a, RasterBurnCursor b)
{
    // The cursors were passed by value, so walking them to the end leaves the caller's cursors
    // where they stood.
    while (true) {
        // Both cursors step in each round, even when one of them has run out, so a sequence that
        // is too short or too long shows up at the burn where they part.
        const bool more = a.next();
        if (b.next() != more)
            return "ends at " + std::to_string(b.primitiveIndex()) + " for " + std::to_string(a.primitiveIndex());
        if (!more)
            break;
        const std::string d = burnDifference(a, b);
        if (!d.empty())
            return d;
    }
    // Both must stop at the same index, and a further next() must not bring the rows cursor back
    // to life.
    if (a.primitiveIndex() != b.primitiveIndex() || b.next())
        return "the end";
    return {};
}

// The rows path reads as the lists path: every burn, after every seek, through copies, and its
// bounds and copies as well.
void expectSameBurns(const Pair &pair)
{
    // ASSERT leaves only this function, which is why it returns void; the caller carries on with
    // its next combination.
    ASSERT_NE(pair.lists, nullptr);
    ASSERT_NE(pair.rows, nullptr);
    ASSERT_NE(pair.rows->rasterRows, nullptr);
    // With no primitives in the path, the burns the cursor yields can only come from the rows.
    ASSERT_TRUE(pair.rows->prims.isEmpty());
    const RasterBurnCursor lists(*pair.lists);
    const RasterBurnCursor rows(*pair.rows);
    EXPECT_FALSE(lists.readsRows());
    EXPECT_TRUE(rows.readsRows());
    EXPECT_TRUE(rows.reads(*pair.rows));
    EXPECT_FALSE(rows.reads(*pair.lists));
    ASSERT_EQ(rows.burnCount(), lists.burnCount());
    EXPECT_EQ(rows.vertexCount(), lists.vertexCount());
    EXPECT_EQ(sequenceDifference(lists, rows), "");

    const int n = lists.burnCount();
    for (const int at : {-3, 0, 1, n / 3, n / 2, n - 2, n - 1, n, n + 5}) {
        SCOPED_TRACE("seek " + std::to_string(at));
        RasterBurnCursor a = lists;
        RasterBurnCursor b = rows;
        // Part way through first: a seek goes back as well as forth.
        for (int k = 0; k < n / 4; ++k) {
            a.next();
            b.next();
        }
        a.seek(at);
        b.seek(at);
        EXPECT_EQ(sequenceDifference(a, b), "");
    }

    // A copy of a rows cursor holds its burn in its own reader and reads on by itself.
    if (n >= 3) {
        RasterBurnCursor a = lists;
        RasterBurnCursor b = rows;
        a.next();
        b.next();
        RasterBurnCursor copied = b;
        RasterBurnCursor assigned;
        assigned = b;
        // A cursor over rows returns references into itself. If a copy still pointed at the
        // original's burn, it would read burn 1 as soon as the original moves on, while it should
        // stay on burn 0.
        EXPECT_NE(&copied.from(), &b.from());
        EXPECT_NE(&assigned.to(), &b.to());
        // The original moves on; the copies still read the burn they were made at, then their next.
        b.next();
        EXPECT_EQ(burnDifference(a, copied), "");
        EXPECT_EQ(burnDifference(a, assigned), "");
        a.next();
        EXPECT_EQ(burnDifference(a, b), "");
        // The copy steps from burn 0 to burn 1, where the list cursor already stands, although the
        // original has advanced before it.
        copied.next();
        EXPECT_EQ(burnDifference(a, copied), "");
    }

    std::unique_ptr<PathShape> copy(static_cast<PathShape *>(pair.rows->clone(nullptr)));
    EXPECT_EQ(copy->rasterRows, pair.rows->rasterRows) << "a copy shares the record";
    EXPECT_EQ(sequenceDifference(lists, RasterBurnCursor(*copy)), "");

    // Put back into lists, the rows give the lists the scanner wrote, vertex for vertex.
    std::unique_ptr<PathShape> expanded(static_cast<PathShape *>(pair.rows->clone(nullptr)));
    // Expanding drops the rows of the path it is called on, so it is done on a clone; pair.rows
    // still needs its rows for the bounds below.
    expanded->expandRasterRows();
    EXPECT_EQ(expanded->rasterRows, nullptr);
    EXPECT_EQ(expanded->prims.items, pair.lists->prims.items);
    ASSERT_EQ(expanded->verts.size(), pair.lists->verts.size());
    for (int v = 0; v < expanded->verts.size(); ++v) {
        if (!sameBits(expanded->verts[v], pair.lists->verts[v])) {
            ADD_FAILURE() << "expanded vertex " << v;
            // One failure is enough: a shift near the start would otherwise report nearly every
            // later vertex.
            break;
        }
    }

    pair.lists->markContentChanged();
    pair.rows->markContentChanged();
    const Rect2 expected = pair.lists->bounds();
    const Rect2 got = pair.rows->bounds();
    // Compares the rectangles byte by byte, so a difference in the last bit fails. The printed
    // numbers can then look alike, as a stream shows six significant digits by default.
    EXPECT_EQ(std::memcmp(&got, &expected, sizeof got), 0)
        << got.x << " " << got.y << " " << got.width << " " << got.height << " for " << expected.x << " "
        << expected.y << " " << expected.width << " " << expected.height;
}

} // namespace

// Image scans of every mode and angle, through the line scanner and the merged image scan, and
// outline fills: the cursor reads a path holding rows as it reads the path holding the lists.
TEST(RasterBurnCursor, RowsReadAsTheListsInEveryModeAngleAndSweep)
{
    const QImage pictures[] = {noisePicture(8701, 48, 36), noisePicture(77, 13, 9), gradientWithHolePicture()};
    const int32_t modes[] = {
        DitherMode::Threshold, DitherMode::Ordered,  DitherMode::Atkinson, DitherMode::Dithered,
        DitherMode::Stucki,    DitherMode::Jarvis,   DitherMode::Newsprint, DitherMode::Halftone,
        DitherMode::Sketch,    DitherMode::Grayscale, DitherMode::DotMode, DitherMode::Hacktone,
    };
    const float angles[] = {0.0f, 30.0f, 90.0f, 180.0f};
    int burns = 0;
    for (size_t pic = 0; pic < std::size(pictures); ++pic) {
        const QImage &pixels = pictures[pic];
        for (const int32_t mode : modes) {
            // Declared before the bitmap that points to it, so the layer outlives the bitmap
            // within each turn of the loop.
            CutSetting layer;
            layer.mainSubLayer().type = CutType::Image;
            layer.ditherMode = mode;
            layer.dpi = 254.0f;
            layer.mainSubLayer().interval = kPitch;
            auto bitmap = std::make_unique<BitmapShape>();
            const bool alpha = pixels.hasAlphaChannel();
            ASSERT_TRUE(bitmap->setImage(pixels, false, alpha, alpha));
            // Makes one pixel exactly one scan interval wide: 48 pixels at 0.1 give a half width
            // of 2.4.
            bitmap->halfWidth = float(pixels.width()) * kPitch / 2;
            bitmap->halfHeight = float(pixels.height()) * kPitch / 2;
            Matrix2x3 m;
            m.dx = kCentre.x;
            m.dy = kCentre.y;
            bitmap->setTransform(m);
            bitmap->cutSetting = &layer;
            const QList<Shape *> list{bitmap.get()};
            for (const float angle : angles) {
                for (const Sweep &s : kSweeps) {
                    SCOPED_TRACE("picture " + std::to_string(pic) + " mode " + std::to_string(mode) + " angle "
                                 + std::to_string(int(angle)) + " " + s.name);
                    const Pair scanned = rasterizeBoth(list, angle, kPitch, s, false);
                    expectSameBurns(scanned);
                    // The assertions in expectSameBurns do not stop this test, so lists can still
                    // be null here.
                    burns += scanned.lists ? scanned.lists->primCount() : 0;
                    // Added to the trace above, so a failure from here on is told apart from one
                    // in the line scanner's result.
                    SCOPED_TRACE("merged");
                    expectSameBurns(imageScanBoth(list, angle, s));
                }
            }
        }
    }
    // Two empty outputs would compare as equal, so this total makes sure that real burns were
    // compared. It counts the line scanner's primitives and not those of the merged scan.
    EXPECT_GT(burns, 10000);

    CutSetting fill;
    fill.mainSubLayer().type = CutType::Fill;
    // Keeps the outlines alive for all the fills below, as the list handed to the scanner holds
    // plain pointers.
    std::vector<std::unique_ptr<PathShape>> owned;
    owned.push_back(fixtures::polyline(fixtures::regularPoints({10.3f, 7.9f}, 6.1f, 23), true));
    owned.push_back(fixtures::rect(14.0f, 2.0f, 8.5f, 5.25f));
    QList<Shape *> outlines;
    for (auto &p : owned) {
        p->cutSetting = &fill;
        for (PathVertex &v : p->verts.items)
            v.c0x = 0.75f;
        outlines.append(p.get());
    }
    for (const float angle : angles) {
        for (const Sweep &s : kSweeps) {
            for (const bool flood : {false, true}) {
                SCOPED_TRACE("fill " + std::to_string(int(angle)) + " " + s.name + (flood ? " flood" : ""));
                // Outlines go through the line scanner only: four angles, three sweeps and flood
                // off or on make 24 pairs.
                expectSameBurns(rasterizeBoth(outlines, angle, 0.13f, s, flood));
            }
        }
    }
}

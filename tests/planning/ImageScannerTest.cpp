/*
 * Checks the scan of stacked bitmaps from the bottom up: first the bookkeeping of covered x
 * ranges, then the target image and mask made for one bitmap, then whole scans and the path they
 * write. The helpers build small bitmaps whose pixels map to known document units, so that
 * expected positions can be worked out by hand. A scan fills targets per shape, then segments per
 * line, then an output path, and the tests look at each of these stages. Scanner options such as
 * trim, shift and progress are set before Scan is called.
 */
#include "planning/ImageScanner.h"

#include "core/geometry/Matrix2x3.h"
#include "document/CutSetting.h"
#include "document/shapes/BitmapShape.h"
#include "document/shapes/PathShape.h"
#include "document/pathengine/BitonalImage.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QProgressDialog>

#include <cmath>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

// Holds the bitmaps of one test in stacking order, bottom first. The list handed to the scanner
// has bare pointers into owned, so the Stack must outlive every use of the list and of the
// pointers that add returns.
struct Stack
{
    std::vector<std::unique_ptr<BitmapShape>> owned;
    QList<Shape *> list;

    // A bitmap whose outline spans [x, x + w] x [y, y + h] in document units.
    BitmapShape *add(const QImage &pixels, CutSetting &layer, float x, float y, float w, float h,
                     bool keepAlpha = false)
    {
        // The shape lives on the heap, so raw stays valid when owned grows and moves its
        // unique_ptrs.
        auto shape = std::make_unique<BitmapShape>();
        BitmapShape *raw = shape.get();
        raw->halfWidth = w / 2;
        raw->halfHeight = h / 2;
        // A gtest ASSERT needs a function that returns void, so a failed image is reported with
        // EXPECT here and the shape is still added.
        EXPECT_TRUE(raw->setImage(pixels, false, keepAlpha, keepAlpha));
        // The outline is centred on the shape's origin: x 3 with width 4 puts the centre at 5, and
        // the bitmap spans 3 to 7.
        raw->transform = Matrix2x3::fromTranslation({x + w / 2, y + h / 2});
        // Only the address is kept, so the layer must live as long as the shape is scanned.
        // Changing the layer later changes it for every bitmap that shares it.
        raw->cutSetting = &layer;
        owned.push_back(std::move(shape));
        list.append(raw);
        return raw;
    }
};

// A one-row grey image from a pattern: '#' black, '.' white.
QImage rowImage(const std::string &pattern)
{
    QImage image(int(pattern.size()), 1, QImage::Format_Grayscale8);
    for (int x = 0; x < int(pattern.size()); ++x)
        image.scanLine(0)[x] = pattern[size_t(x)] == '#' ? 0 : 255;
    return image;
}

QImage flatImage(int w, int h, int grey)
{
    QImage image(w, h, QImage::Format_Grayscale8);
    image.fill(grey);
    return image;
}

// Returned by value, so each test can alter its own copy. The copy must be a named variable before
// it goes to Stack::add, which takes its address.
CutSetting imageLayer(int mode = DitherMode::Threshold)
{
    CutSetting layer;
    layer.mainSubLayer().type = CutType::Image;
    layer.ditherMode = mode;
    layer.passThrough = true; // nearest-pixel drawing keeps the pixels exact
    return layer;
}

// Writes one row of a 1-bit image as text. The meaning of '1' depends on the image: in a result it
// is white and unburned, in a mask it is inside the bitmap.
std::string bitsOf(const QImage &image, int row)
{
    std::string s;
    for (int x = 0; x < image.width(); ++x)
        s += BitonalImage::isWhite(image.constScanLine(row), x) ? '1' : '0';
    return s;
}

struct Burn
{
    float x0;
    float x1;
    // The tolerance absorbs float error from positions computed as offset plus column times
    // interval, yet is far smaller than the one-unit pixels compared here.
    bool operator==(const Burn &o) const { return std::fabs(x0 - o.x0) < 1e-4f && std::fabs(x1 - o.x1) < 1e-4f; }
};

std::vector<Burn> burnsOf(const ImageScanner &scanner, int line)
{
    std::vector<Burn> out;
    for (const ScanSegment &s : scanner.lines.at(line))
        out.push_back({s.x0, s.x1});
    return out;
}

} // namespace

// Covers the two operations the stacking rule needs: asking which parts of a range are still free,
// and marking a range as taken.
TEST(CoveredSpans, UncoveredPartsAndAdd)
{
    using Span = CoveredSpans::Span;
    struct Case
    {
        const char *name;
        std::vector<Span> have;
        Span query;
        std::vector<Span> uncovered;
    };
    // Pieces come back in rising order and none has zero length. Asking for 0 to 6 over 1 to 2 and
    // 4 to 5 gives the three gaps 0 to 1, 2 to 4 and 5 to 6, while a query that only touches a
    // span comes back whole.
    const Case cases[] = {
        {"empty", {}, {1, 2}, {{1, 2}}},
        {"right of all", {{0, 1}}, {2, 3}, {{2, 3}}},
        {"left of all", {{5, 6}}, {2, 3}, {{2, 3}}},
        {"touching on the right is covered", {{0, 1}}, {1, 3}, {{1, 3}}},
        {"inside one", {{0, 10}}, {2, 3}, {}},
        {"straddles two", {{1, 2}, {4, 5}}, {0, 6}, {{0, 1}, {2, 4}, {5, 6}}},
        {"ends on a span start", {{4, 5}}, {0, 4}, {{0, 4}}},
        {"ends inside", {{4, 8}}, {0, 6}, {{0, 4}}},
        {"starts inside", {{0, 4}, {9, 10}}, {2, 6}, {{4, 6}}},
        {"exactly covered", {{2, 6}}, {2, 6}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CoveredSpans spans;
        // The spans are written straight into the list, not through add, so a failure here points
        // to uncoveredParts alone. The rows must therefore be sorted and disjoint already.
        for (const Span &s : c.have)
            spans.spans.append(s);
        QList<Span> out;
        spans.uncoveredParts(c.query, out);
        ASSERT_EQ(out.size(), qsizetype(c.uncovered.size()));
        for (size_t i = 0; i < c.uncovered.size(); ++i) {
            EXPECT_EQ(out[qsizetype(i)].x0, c.uncovered[i].x0);
            EXPECT_EQ(out[qsizetype(i)].x1, c.uncovered[i].x1);
        }
    }

    struct AddCase
    {
        const char *name;
        std::vector<Span> adds;
        std::vector<Span> result;
    };
    // After any order of adds the list must be sorted, with overlapping or touching spans joined.
    // In the bridging case 0.5 to 4 overlaps the first two spans and just touches the third, so
    // one span from 0 to 5 is left.
    const AddCase adds[] = {
        {"disjoint in any order", {{5, 6}, {0, 1}, {2, 3}}, {{0, 1}, {2, 3}, {5, 6}}},
        {"touching merges", {{0, 1}, {1, 2}}, {{0, 2}}},
        {"touching in front merges", {{1, 2}, {0, 1}}, {{0, 2}}},
        {"bridges three", {{0, 1}, {2, 3}, {4, 5}, {0.5f, 4}}, {{0, 5}}},
        {"inside one", {{0, 10}, {2, 3}}, {{0, 10}}},
        {"same start", {{2, 3}, {2, 5}}, {{2, 5}}},
    };
    for (const AddCase &c : adds) {
        SCOPED_TRACE(c.name);
        CoveredSpans spans;
        for (const Span &s : c.adds)
            spans.add(s.x0, s.x1);
        ASSERT_EQ(spans.spans.size(), qsizetype(c.result.size()));
        for (size_t i = 0; i < c.result.size(); ++i) {
            EXPECT_EQ(spans.spans[qsizetype(i)].x0, c.result[i].x0);
            EXPECT_EQ(spans.spans[qsizetype(i)].x1, c.result[i].x1);
        }
    }
}

// A bitmap that cannot get a target is simply absent from targets, so contains is checked before
// any value is read.
TEST(ImageScannerTarget, SizeLimitAndModes)
{
    // 10 mm at 0.1 mm: 100 pixels, or 99 through float error.
    {
        CutSetting layer = imageLayer();
        Stack stack;
        BitmapShape *b = stack.add(flatImage(50, 20, 0), layer, 3.3f, 1.7f, 10.0f, 4.0f);
        ImageScanner sc;
        sc.GenerateTargetImage(b, 0.1f);
        ASSERT_TRUE(sc.targets.contains(b));
        const TargetImage &t = sc.targets.value(b);
        EXPECT_TRUE(t.result.width() == 100 || t.result.width() == 99) << t.result.width();
        EXPECT_EQ(t.mask.size(), t.result.size());
        EXPECT_EQ(t.result.format(), QImage::Format_MonoLSB);
    }
    // 3277 mm at 0.1 mm is 32770 pixels: no target, no message.
    {
        CutSetting layer = imageLayer();
        Stack stack;
        BitmapShape *b = stack.add(flatImage(8, 8, 0), layer, 0, 0, 3277.0f, 1.0f);
        // The capture has to exist before the call, since the test also requires that the refusal
        // logs nothing.
        testsupport::LogCapture log;
        ImageScanner sc;
        sc.GenerateTargetImage(b, 0.1f);
        EXPECT_FALSE(sc.targets.contains(b));
        EXPECT_TRUE(log.messages().isEmpty());
    }
    // Hacktone: eight times as wide, empty mask.
    {
        // Ten units at interval 1 would be 10 pixels, and eight times that gives 80. With no mask
        // bit set nothing counts as inside, so a scan of such a target burns nothing.
        CutSetting layer = imageLayer(DitherMode::Hacktone);
        Stack stack;
        BitmapShape *b = stack.add(flatImage(10, 3, 0), layer, 0, 0, 10, 3);
        ImageScanner sc;
        sc.GenerateTargetImage(b, 1.0f);
        ASSERT_TRUE(sc.targets.contains(b));
        const TargetImage &t = sc.targets.value(b);
        EXPECT_EQ(t.result.width(), 80);
        EXPECT_EQ(t.mask.width(), 80);
        for (int y = 0; y < t.mask.height(); ++y)
            EXPECT_EQ(bitsOf(t.mask, y), std::string(80, '0'));
    }
    // Bad intervals store nothing.
    for (float interval : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN(),
                           std::numeric_limits<float>::infinity()}) {
        CutSetting layer = imageLayer();
        Stack stack;
        BitmapShape *b = stack.add(flatImage(4, 4, 0), layer, 0, 0, 4, 4);
        ImageScanner sc;
        sc.GenerateTargetImage(b, interval);
        EXPECT_FALSE(sc.targets.contains(b)) << interval;
    }
}

TEST(ImageScannerTarget, NegativeAlphaAndGreyBlank)
{
    // Negative: the black half becomes white (unburned) and the white half burns; all inside.
    for (bool negative : {false, true}) {
        CutSetting layer = imageLayer();
        layer.negative = negative;
        Stack stack;
        BitmapShape *b = stack.add(rowImage("##.."), layer, 0, 0, 4, 1);
        ImageScanner sc;
        sc.GenerateTargetImage(b, 1.0f);
        ASSERT_TRUE(sc.targets.contains(b));
        EXPECT_EQ(bitsOf(sc.targets.value(b).result, 0), negative ? "1100" : "0011");
        // Negative swaps only the burn bits; the mask stays as it was.
        EXPECT_EQ(bitsOf(sc.targets.value(b).mask, 0), "1111");
    }

    // Alpha 127: outside for the bitonal modes, inside for the grey modes.
    struct AlphaCase
    {
        int mode;
        int alpha;
        bool inside;
    };
    // The pairs at 127 and 128 pin the cut between outside and inside for Threshold and DotMode.
    // The grey modes accept 127, and the row with alpha 0 shows that Grayscale still leaves fully
    // clear pixels out.
    const AlphaCase alphaCases[] = {
        {DitherMode::Threshold, 127, false}, {DitherMode::Threshold, 128, true},
        {DitherMode::Stucki, 127, false},    {DitherMode::Grayscale, 127, true},
        {DitherMode::Slice3D, 127, true},    {DitherMode::Grayscale, 0, false},
        {DitherMode::DotMode, 127, false},   {DitherMode::DotMode, 128, true},
    };
    for (const AlphaCase &c : alphaCases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " alpha " << c.alpha);
        CutSetting layer = imageLayer(c.mode);
        QImage pixels(3, 2, QImage::Format_ARGB32);
        pixels.fill(qRgba(40, 40, 40, c.alpha));
        Stack stack;
        // keepAlpha must be true here, or the case would not test the alpha it sets.
        BitmapShape *b = stack.add(pixels, layer, 0, 0, 3, 2, true);
        ImageScanner sc;
        sc.GenerateTargetImage(b, 1.0f);
        ASSERT_TRUE(sc.targets.contains(b));
        const TargetImage &t = sc.targets.value(b);
        EXPECT_EQ(bitsOf(t.mask, 0), c.inside ? "111" : "000");
        // This depends on the numeric order of the DitherMode values, so inserting or moving a
        // mode changes which cases are checked.
        if (c.mode <= DitherMode::Sketch && !c.inside) {
            EXPECT_EQ(bitsOf(t.result, 0), "111"); // outside is white
        }
        // Grey results have one byte per pixel, so the byte is read directly and not through
        // bitsOf.
        if ((c.mode == DitherMode::Grayscale || c.mode == DitherMode::Slice3D) && !c.inside) {
            EXPECT_EQ(t.result.constScanLine(0)[0], 255);
        }
    }

    // Grey: an inside white becomes 254 unless the firing laser's minimum power is 0.
    struct GreyCase
    {
        bool laser1;
        bool laser2;
        float min1;
        float min2;
        int level;
    };
    // Only the minimum power of the enabled laser counts: with laser 1 on, minimums 0 and 5 give
    // 255, and with laser 2 on the same minimums give 254. With neither laser on, the white still
    // becomes 254.
    const GreyCase greyCases[] = {
        {true, false, 5, 0, 254}, {true, false, 0, 5, 255}, {false, true, 5, 0, 255},
        {false, true, 0, 5, 254}, {false, false, 0, 0, 254},
    };
    for (const GreyCase &c : greyCases) {
        CutSetting layer = imageLayer(DitherMode::Grayscale);
        layer.mainSubLayer().enableLaser1 = c.laser1;
        layer.mainSubLayer().enableLaser2 = c.laser2;
        layer.mainSubLayer().minPower = c.min1;
        layer.mainSubLayer().minPower2 = c.min2;
        Stack stack;
        QImage pixels = flatImage(3, 1, 255);
        // The middle pixel of 100 proves that only white is shifted and other levels pass through.
        pixels.scanLine(0)[1] = 100;
        BitmapShape *b = stack.add(pixels, layer, 0, 0, 3, 1);
        ImageScanner sc;
        sc.GenerateTargetImage(b, 1.0f);
        ASSERT_TRUE(sc.targets.contains(b));
        const QImage &r = sc.targets.value(b).result;
        ASSERT_EQ(r.format(), QImage::Format_Grayscale8);
        EXPECT_EQ(r.constScanLine(0)[0], c.level);
        EXPECT_EQ(r.constScanLine(0)[1], 100);
        EXPECT_EQ(bitsOf(sc.targets.value(b).mask, 0), "111");
    }
}

// Row 0 burns columns 0, 2 and 3, so its line has the two runs 0 to 1 and 2 to 4. Row 1 is white
// and adds no vertices, not even lead points when overscan is set.
TEST(ImageScannerScan, ExactVerticesOfAFourByTwoBitmap)
{
    CutSetting layer = imageLayer();
    QImage pixels(4, 2, QImage::Format_Grayscale8);
    const char *rows[] = {"#.##", "...."};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            pixels.scanLine(y)[x] = rows[y][x] == '#' ? 0 : 255;

    struct Case
    {
        float overscan;
        bool bidir;
        std::vector<PathVertex> verts;
    };
    // Lines sit 1/1024 under the grid, so the line that hits row 0 is the second one, just short
    // of y 1.
    const float y1 = 1.0f - 0.0009765625f;
    // The power goes into both c0x and c1x, the two fields compared below. Burn vertices carry the
    // shape's scale of 0.5, and the lead points carry 1.
    auto v = [](float x, float y, float p, uint8_t sm) { return PathVertex{x, y, p, 0, p, 0, sm}; };
    const Case cases[] = {
        {0.0f, false, {v(0, y1, 0.5f, 1), v(1, y1, 0.5f, 0), v(2, y1, 0.5f, 0), v(4, y1, 0.5f, 0)}},
        {0.5f,
         false,
         {v(-0.5f, y1, 1, 1), v(0, y1, 0.5f, 0), v(1, y1, 0.5f, 0), v(2, y1, 0.5f, 0), v(4, y1, 0.5f, 0),
          v(4.5f, y1, 1, 0)}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.overscan);
        Stack stack;
        BitmapShape *b = stack.add(pixels, layer, 0, 0, 4, 2);
        b->powerScale = 0.5f;
        ImageScanner sc;
        sc.Scan(stack.list, 0, false, 1.0f, c.overscan, c.bidir);
        ASSERT_NE(sc.output, nullptr);
        // Two rows at interval 1 give four lines: one just above the bitmap, one per row and one
        // past the end.
        EXPECT_EQ(sc.lines.size(), 4);
        EXPECT_FLOAT_EQ(sc.linePositions.at(0), -0.0009765625f);
        const PathShape &out = *sc.output;
        // The sizes must match before the loop, which indexes both lists by the same i.
        ASSERT_EQ(out.verts.size(), int(c.verts.size()));
        for (int i = 0; i < out.verts.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_FLOAT_EQ(out.verts.at(i).vx, c.verts[size_t(i)].vx);
            EXPECT_FLOAT_EQ(out.verts.at(i).vy, c.verts[size_t(i)].vy);
            EXPECT_FLOAT_EQ(out.verts.at(i).c0x, c.verts[size_t(i)].c0x);
            EXPECT_FLOAT_EQ(out.verts.at(i).c1x, c.verts[size_t(i)].c1x);
            EXPECT_EQ(out.verts.at(i).sm, c.verts[size_t(i)].sm);
        }
        if (c.overscan == 0.0f) {
            // Vertices 1 and 2 are not joined by a primitive, which is what leaves the white
            // column 1 unburned.
            ASSERT_EQ(out.prims.size(), 2);
            EXPECT_EQ(out.prims.at(0).p0, 0);
            EXPECT_EQ(out.prims.at(0).p1, 1);
            EXPECT_EQ(out.prims.at(1).p0, 2);
            EXPECT_EQ(out.prims.at(1).p1, 3);
        } else {
            EXPECT_EQ(out.prims.size(), 4); // lead-in point, two burns, lead-out point
        }
    }
}

TEST(ImageScannerScan, StackedBitmapsHideThoseBelow)
{
    struct Layer
    {
        std::string pattern;
        float x;
    };
    struct Case
    {
        const char *name;
        std::vector<Layer> stack; // bottom first
        std::vector<Burn> burns;
    };
    // In the last case the top covers 2 to 8 and the middle one, at 4 to 6, lies wholly under it.
    // Taking the middle in must not shrink the covered range, so the bottom burns only 0 to 2 and
    // 8 to 10. In the case before it, 0 to 3 and 3 to 4 touch but stay separate burns, as they
    // come from different bitmaps.
    const Case cases[] = {
        {"white on top hides black", {{"##########", 0}, {"....", 3}}, {{0, 3}, {7, 10}}},
        {"black on top burns over white", {{"..........", 0}, {"####", 3}}, {{3, 7}}},
        {"top decides in the overlap", {{"##########", 0}, {"#..#", 3}}, {{0, 3}, {3, 4}, {6, 7}, {7, 10}}},
        {"middle inside the top keeps the bottom hidden",
         {{"##########", 0}, {"##", 4}, {"......", 2}},
         {{0, 2}, {8, 10}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CutSetting layer = imageLayer();
        Stack stack;
        for (const Layer &l : c.stack)
            stack.add(rowImage(l.pattern), layer, l.x, 0, float(l.pattern.size()), 1);
        ImageScanner sc;
        sc.Scan(stack.list, 0, false, 1.0f, 0, false);
        ASSERT_NE(sc.output, nullptr);
        ASSERT_GE(sc.lines.size(), 2);
        EXPECT_TRUE(burnsOf(sc, 0).empty()); // just below the grid: above the bitmaps
        EXPECT_EQ(burnsOf(sc, 1), c.burns);
        for (qsizetype n = 2; n < sc.lines.size(); ++n)
            EXPECT_TRUE(sc.lines.at(n).isEmpty());
    }
}

TEST(ImageScannerScan, LineOrderDirectionAndTrim)
{
    // Rows 0 and 2 burn, row 1 is empty: the two burning lines still alternate.
    CutSetting layer = imageLayer();
    // Row 1 has to be blank for this test: if blank lines took a turn in the alternation, row 2
    // would be the third line and run left to right again.
    QImage pixels(4, 3, QImage::Format_Grayscale8);
    pixels.fill(255);
    pixels.scanLine(0)[1] = 0;
    pixels.scanLine(0)[2] = 0;
    pixels.scanLine(2)[0] = 0;
    pixels.scanLine(2)[3] = 0;

    struct Case
    {
        float angle;
        bool mirrorY;
        bool highestFirst;
    };
    // Turning by 180 and mirroring Y each reverse the line order, and together they cancel out.
    const Case cases[] = {{0, false, false}, {180, false, true}, {180, true, false}, {0, true, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.angle << " " << c.mirrorY);
        Stack stack;
        stack.add(pixels, layer, 0, 0, 4, 3);
        ImageScanner sc;
        sc.lineShift = 0.25f;
        sc.Scan(stack.list, c.angle, c.mirrorY, 1.0f, 1.0f, true);
        ASSERT_NE(sc.output, nullptr);
        const PathShape &out = *sc.output;
        // Each burning line: lead-in, its burns, lead-out.
        ASSERT_GE(out.verts.size(), 2);
        // The first and last vertices belong to different burning lines, so comparing their y
        // values shows which line was written first.
        const float firstY = out.verts.at(0).vy;
        const float lastY = out.verts.at(out.verts.size() - 1).vy;
        EXPECT_EQ(firstY > lastY, c.highestFirst);
        // First line left to right with +shift, second right to left with -shift.
        EXPECT_EQ(out.verts.at(0).sm, 1);
        const int n = out.verts.size();
        EXPECT_LT(out.verts.at(0).vx, out.verts.at(1).vx);
        EXPECT_GT(out.verts.at(n - 2).vx, out.verts.at(n - 1).vx);
    }

    // Segments shorter than twice the trim: no burns, lead points still written.
    {
        Stack stack;
        stack.add(rowImage(".#.."), layer, 0, 0, 4, 1);
        ImageScanner sc;
        // The black pixel runs from 1 to 2, and trimming 0.5 from each end leaves nothing. The
        // lead points are still measured from the untrimmed ends: 1 - 1 = 0 and 2 + 1 = 3.
        sc.dotTrim = 0.5f;
        sc.Scan(stack.list, 0, false, 1.0f, 1.0f, false);
        ASSERT_NE(sc.output, nullptr);
        ASSERT_EQ(sc.output->verts.size(), 2);
        EXPECT_FLOAT_EQ(sc.output->verts.at(0).vx, 0.0f);
        EXPECT_FLOAT_EQ(sc.output->verts.at(1).vx, 3.0f);
    }
}

TEST(ImageScannerScan, BadIntervalAndMissingTargets)
{
    CutSetting layer = imageLayer();
    for (float interval : {0.0f, -0.1f, std::numeric_limits<float>::quiet_NaN(),
                           std::numeric_limits<float>::infinity()}) {
        Stack stack;
        stack.add(flatImage(4, 4, 0), layer, 0, 0, 4, 4);
        ImageScanner sc;
        // This good scan comes first so that there is an output for the bad interval to clear.
        sc.Scan(stack.list, 0, false, 1.0f, 0, false);
        ASSERT_NE(sc.output, nullptr); // a stale output is replaced
        sc.Scan(stack.list, 0, false, interval, 0, false);
        EXPECT_EQ(sc.output, nullptr) << interval;
    }
    // No bitmap has a target: an output without primitives.
    Stack stack;
    // Callers can tell two outcomes apart: a bad interval leaves output null, while a scan with
    // nothing to burn gives an output that is empty.
    stack.add(flatImage(4, 4, 0), layer, 0, 0, 3277.0f, 4);
    ImageScanner sc;
    sc.Scan(stack.list, 0, false, 0.1f, 0, false);
    ASSERT_NE(sc.output, nullptr);
    EXPECT_EQ(sc.output->prims.size(), 0);
    EXPECT_EQ(sc.output->verts.size(), 0);
    // Hacktone's empty mask yields nothing.
    CutSetting hack = imageLayer(DitherMode::Hacktone);
    Stack h;
    h.add(flatImage(4, 4, 0), hack, 0, 0, 4, 4);
    ImageScanner hs;
    hs.Scan(h.list, 0, false, 1.0f, 0, false);
    ASSERT_NE(hs.output, nullptr);
    EXPECT_EQ(hs.output->prims.size(), 0);
}

// Feeds odd settings and shapes to the scanner and checks only what must hold for any input, since
// no exact result is known.
TEST(ImageScannerScan, RandomRunKeepsTheForm)
{
    // The seed repeats a run on the same build. The distributions and the order in which call
    // arguments are evaluated are up to the toolchain, so another one may draw different shapes.
    std::mt19937 rng(530053);
    auto uni = [&](float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng); };
    auto pick = [&](int a, int b) { return std::uniform_int_distribution<int>(a, b)(rng); };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const int widths[] = {1, 3, 7, 31, 32, 33, 64, 65, 96};
    // Four of the nine intervals are unusable, so both the refused and the accepted path come up
    // often.
    const float intervals[] = {0.1f, 0.25f, 0.5f, 1.0f, 0.37f, 0.0f, -1.0f, nan, inf};
    int runs = 0;
    qsizetype segments = 0;
    for (int run = 0; run < 600; ++run) {
        CutSetting layer = imageLayer(pick(-1, 13));
        layer.passThrough = pick(0, 1) == 1;
        layer.negative = pick(0, 1) == 1;
        const float cells[] = {50.0f, 0.0f, nan, inf, -10.0f, 1e-30f};
        layer.cellsPerInch = cells[pick(0, 5)];
        layer.halftoneAngle = pick(0, 5) == 0 ? nan : uni(-90, 90);
        Stack stack;
        const int count = pick(1, 4);
        for (int i = 0; i < count; ++i) {
            const int w = widths[pick(0, 8)];
            const int h = pick(1, 9);
            QImage pixels(w, h, QImage::Format_ARGB32);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    pixels.setPixel(x, y, qRgba(pick(0, 255), pick(0, 255), pick(0, 255), pick(0, 255)));
            BitmapShape *b = stack.add(pixels, layer, uni(-20, 20), uni(-20, 20), uni(0.5f, 30), uni(0.5f, 12),
                                       pick(0, 1) == 1);
            // About one bitmap in three is rotated around its own centre: the shape's origin is
            // its centre, so mapping (0, 0) through the old transform gives the translation to
            // keep.
            if (pick(0, 2) == 0) {
                Matrix2x3 m;
                m.fromRotation(uni(-3.2f, 3.2f));
                m.setTranslation(b->transform.map({0, 0}));
                b->transform = m;
            }
        }
        ImageScanner sc;
        sc.dotTrim = pick(0, 1) ? 0.0f : uni(0, 0.3f);
        sc.lineShift = uni(-0.2f, 0.2f);
        sc.moveOnPreviousLine = pick(0, 1) == 1;
        const float interval = intervals[pick(0, 8)];
        sc.Scan(stack.list, pick(0, 1) ? 0.0f : 180.0f, pick(0, 1) == 1, interval, pick(0, 1) ? 0.0f : 1.5f,
                pick(0, 1) == 1);
        ++runs;
        // Written as !(interval > 0) so that NaN is caught as well; infinity passes that test and
        // needs isfinite.
        if (!(interval > 0) || !std::isfinite(interval)) {
            EXPECT_EQ(sc.output, nullptr);
            continue;
        }
        ASSERT_NE(sc.output, nullptr);
        EXPECT_TRUE(sc.output->hasValidIndices());
        for (const QList<ScanSegment> &line : sc.lines) {
            for (qsizetype k = 0; k < line.size(); ++k) {
                // Each segment has a positive length and starts no earlier than the one before it.
                // Ends are not compared, so this does not check for overlap.
                EXPECT_LT(line[k].x0, line[k].x1);
                EXPECT_TRUE(k == 0 || line[k - 1].x0 <= line[k].x0);
            }
            segments += line.size();
        }
    }
    EXPECT_EQ(runs, 600);
    // Guards against a test that passes because hardly any line burns.
    EXPECT_GT(segments, 1000);
}

TEST(ImageScannerScan, ColumnWalkStaysInsideTheRow)
{
    // A black run to the row's end, 32 pixels wide so the row has no padding: at these offsets
    // (P - x0) / interval comes out just above 32 in float, and the walk must not read column 32
    // (past the image on its last row; the sanitizer build reports such a read).
    CutSetting layer = imageLayer();
    int segments = 0;
    for (int i = 0; i < 40; ++i) {
        SCOPED_TRACE(i);
        Stack stack;
        // The 40 offsets run from 1.0 to about 2.131 and vary the rounding of the division. The
        // width of 3.201 lies a little over 32 intervals, so the target stays 32 pixels wide,
        // which the assertion below confirms.
        const float x = 1.0f + 0.0290f * float(i);
        stack.add(rowImage(std::string(32, '#')), layer, x, 0, 3.201f, 0.1f);
        ImageScanner sc;
        sc.Scan(stack.list, 0, false, 0.1f, 0, false);
        ASSERT_NE(sc.output, nullptr);
        for (const QList<ScanSegment> &line : sc.lines) {
            for (const ScanSegment &s : line) {
                // The stack has one bitmap, so the first target is the one this segment came from.
                const TargetImage &t = sc.targets.first();
                ASSERT_EQ(t.result.width(), 32);
                EXPECT_FLOAT_EQ(s.x0, t.bounds.x);
                // The run's end, or one column short where float error puts end below it.
                EXPECT_LE(s.x1, 32 * 0.1f + t.bounds.x + 1e-5f);
                EXPECT_GE(s.x1, 31 * 0.1f + t.bounds.x - 1e-5f);
                ++segments;
            }
        }
    }
    // The bitmap is one row high, so each of the 40 offsets must yield exactly one segment.
    EXPECT_EQ(segments, 40);
}

TEST(ImageScannerScan, FirstLineOnTheGridAndMoveOnPreviousLine)
{
    // Ten rows at 0.1 mm starting on the grid: line 0 sits just above and hits nothing, lines
    // 1..10 hit rows 0..9 (row r burns column r mod 4 only).
    CutSetting layer = imageLayer();
    QImage pixels(4, 10, QImage::Format_Grayscale8);
    pixels.fill(255);
    for (int r = 0; r < 10; ++r)
        pixels.scanLine(r)[r % 4] = 0;
    {
        Stack stack;
        stack.add(pixels, layer, 0.0f, 1.0f, 0.4001f, 1.0f);
        ImageScanner sc;
        sc.Scan(stack.list, 0, false, 0.1f, 0, false);
        ASSERT_NE(sc.output, nullptr);
        ASSERT_GE(sc.lines.size(), 11);
        EXPECT_TRUE(sc.lines.at(0).isEmpty());
        for (int n = 1; n <= 10; ++n) {
            SCOPED_TRACE(n);
            ASSERT_EQ(sc.lines.at(n).size(), 1);
            EXPECT_NEAR(sc.lines.at(n).at(0).x0, float((n - 1) % 4) * 0.1f, 1e-5f);
        }
        for (qsizetype n = 11; n < sc.lines.size(); ++n)
            EXPECT_TRUE(sc.lines.at(n).isEmpty());
    }

    // The second line's lead-in is approached along the first line's y.
    Stack stack;
    stack.add(flatImage(4, 2, 0), layer, 0, 0, 4, 2);
    ImageScanner sc;
    sc.moveOnPreviousLine = true;
    // Both lines run left to right, so the head must return from x 5 to x -1 between them. The
    // extra vertex places that return at the first line's y, and only then does the path step to
    // the second line.
    sc.Scan(stack.list, 0, false, 1.0f, 1.0f, false);
    ASSERT_NE(sc.output, nullptr);
    const PathShape &out = *sc.output;
    const float y1 = 1.0f - 0.0009765625f;
    const float y2 = 2.0f - 0.0009765625f;
    // Line 1: lead-in, burn (2), lead-out; line 2: the move on line 1, lead-in, burn, lead-out.
    ASSERT_EQ(out.verts.size(), 9);
    EXPECT_FLOAT_EQ(out.verts.at(0).vx, -1.0f); // no earlier vertex: no move for the first line
    EXPECT_EQ(out.verts.at(0).sm, 1);
    EXPECT_FLOAT_EQ(out.verts.at(4).vx, -1.0f);
    EXPECT_FLOAT_EQ(out.verts.at(4).vy, y1);
    EXPECT_EQ(out.verts.at(4).sm, 0);
    EXPECT_FLOAT_EQ(out.verts.at(5).vx, -1.0f);
    EXPECT_FLOAT_EQ(out.verts.at(5).vy, y2);
    EXPECT_EQ(out.verts.at(5).sm, 1);
    EXPECT_FLOAT_EQ(out.verts.at(8).vx, 5.0f);
}

TEST(ImageScannerScan, ProgressUsesBothHalvesOfTheSpan)
{
    CutSetting layer = imageLayer();
    Stack stack;
    stack.add(flatImage(2, 300, 0), layer, 0, 0, 2, 300);
    QProgressDialog dialog;
    // The range reaches well past 300, the end of the span. A QProgressDialog resets itself when
    // it reaches its maximum, and the value read below would be lost.
    dialog.setRange(0, 1000);
    ImageScanner sc;
    sc.setProgress(&dialog, 100, 200);
    sc.Scan(stack.list, 0, false, 1.0f, 0, false);
    ASSERT_NE(sc.output, nullptr);
    // 300 rows plus the lines before and after them give 302, the divisor in the sum below. That
    // sum is 84 + 100 + 100 in whole numbers; a report at the last line, 301, would have given
    // 299.
    ASSERT_EQ(sc.lines.size(), 302);
    // The last report is the emission's at line 255: 255 * 200 / 2 / 302 + 200 / 2 + 100.
    EXPECT_EQ(dialog.value(), 284);
}

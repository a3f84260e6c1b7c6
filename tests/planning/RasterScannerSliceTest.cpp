// 3D-slice rasters: the rotated line sampler, the threshold handler and
// RasterScanner::rasterizeSlice.

#include "planning/ImageLineSampler.h"
#include "planning/RasterScanner.h"
#include "planning/SLH_Threshold_ToPath.h"

#include "support/FailingRasterScanner.h"
#include "support/LogCapture.h"

#include "document/CutSetting.h"
#include "document/shapes/BitmapShape.h"
#include "document/shapes/GroupShape.h"
#include "document/shapes/PathShape.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;

// Every line the sampler hands over, with copies of its samples.
struct RecordedLine
{
    int index = 0;
    int first = 0;
    // One past the last sample, so a line holds end - first samples.
    int end = 0;
    double start[2] = {0, 0};
    double finish[2] = {0, 0};
    std::vector<uint8_t> grey;
    std::vector<uint8_t> alpha;
    // Tells a missing mask from a line without samples, since alpha is empty in both cases.
    bool hasAlpha = false;
};

// Copies the samples during the call, because the tests look at the lines after scanAll has
// returned and do not rely on the sampler's buffers by then.
class RecordingHandler final : public ScanlineHandler
{
public:
    void handleLine(int lineIndex, const uint8_t *values, const uint8_t *mask, int first, int end,
                    const double startPoint[2], const double endPoint[2]) override
    {
        RecordedLine l;
        l.index = lineIndex;
        l.first = first;
        l.end = end;
        l.start[0] = startPoint[0];
        l.start[1] = startPoint[1];
        l.finish[0] = endPoint[0];
        l.finish[1] = endPoint[1];
        l.hasAlpha = mask != nullptr;
        // Position 0 of the copies is sample first, not sample 0 of the line.
        for (int k = first; k < end; ++k) {
            l.grey.push_back(values[k]);
            if (mask)
                l.alpha.push_back(mask[k]);
        }
        lines.push_back(std::move(l));
    }
    std::vector<RecordedLine> lines;
};

// One constant grey makes the expected sample independent of where it is read, so tests using it
// look at geometry and counts alone.
QImage greyImage(int w, int h, uint8_t value)
{
    QImage img(w, h, QImage::Format_Grayscale8);
    img.fill(value);
    return img;
}

// Every primitive of a path as its two end positions, zero-length ones included.
struct Segment
{
    Point2 a;
    Point2 b;
};
// Looks up the vertices through the indices of each primitive and keeps the primitives' order,
// which the tests of bidirectional lines depend on.
std::vector<Segment> segments(const PathShape &path)
{
    std::vector<Segment> out;
    for (const PathPrimitive &p : path.prims.items)
        out.push_back({path.verts.at(p.p0).pos(), path.verts.at(p.p1).pos()});
    return out;
}

// Lists x positions only. std::to_string gives six decimals and the text is cut, not rounded, to
// five characters: 0.5 becomes "0.500", 11 becomes "11.00" and -4.5 becomes "-4.50".
std::string describe(const PathShape &path)
{
    std::string s;
    for (const Segment &g : segments(path))
        s += "(" + std::to_string(g.a.x).substr(0, 5) + ">" + std::to_string(g.b.x).substr(0, 5) + ")";
    return s;
}

} // namespace

// --- The sampler. ---

TEST(ImageLineSampler, PlacesTheTurnedPictureAndCountsItsLines)
{
    const QImage img = greyImage(100, 50, 10);
    struct Case
    {
        double angle;
        int samples;
        int lines;
        bool firstLineFull; // at a half turn the rounded turn leaves line 0 touching one corner
    };
    // The quarter turn swaps the two counts. At a half turn sin(pi) is about 1.2e-16 instead of 0,
    // so the two corners of the lowest edge differ by a few 1e-15 and the first line meets just
    // one of them.
    const Case cases[] = {{0.0, 100, 50, true}, {kPi / 2, 50, 100, true}, {kPi, 100, 50, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.angle);
        ImageLineSampler s(&img);
        s.width = 100;
        s.height = 50;
        s.interval = 1;
        s.angle = c.angle;
        RecordingHandler h;
        // scanAll prepares the sampler itself, so the sizes and counts checked below can be read
        // once it returns.
        s.scanAll(&h, 1);
        ASSERT_TRUE(s.ready);
        EXPECT_EQ(s.samplesPerLine, c.samples);
        EXPECT_EQ(s.lineCount, c.lines);
        EXPECT_EQ(s.bytesPerPixel, 1);
        // The shift is the power of two that matches the bytes per pixel: 0 for one byte here, 2
        // for the four bytes of a 32-bit picture.
        EXPECT_EQ(s.pixelShift, 0);
        EXPECT_EQ(s.maxColumn, 99);
        EXPECT_EQ(s.maxRow, 49);
        // Fatal on a mismatch, because the checks below index into the list, among them lines[1].
        ASSERT_EQ(h.lines.size(), size_t(c.lines));
        // Lines come in order, numbered from the far end, every sample written.
        for (size_t i = c.firstLineFull ? 0 : 1; i < h.lines.size(); ++i) {
            // With 50 lines the first one handed over has index 49 and the last has index 0.
            EXPECT_EQ(h.lines[i].index, c.lines - 1 - int(i));
            EXPECT_EQ(h.lines[i].first, 0);
            EXPECT_EQ(h.lines[i].end, c.samples);
        }
        EXPECT_FALSE(h.lines[1].hasAlpha);
        EXPECT_EQ(h.lines[1].grey, std::vector<uint8_t>(c.samples, 10));
    }

    // Identity: the corners in every frame, and line 0 along the lower edge.
    ImageLineSampler s(&img);
    s.width = 100;
    s.height = 50;
    s.interval = 1;
    RecordingHandler h;
    s.scanAll(&h, 0);
    // The corner number runs through y first and x second: 0 and 1 are the left side, 2 and 3 the
    // right. A walk around the outline therefore goes 0, 1, 3, 2.
    const double local[4][2] = {{-50, -25}, {-50, 25}, {50, -25}, {50, 25}};
    // Pixel centres lie on whole numbers, so the picture's edges are half a pixel further out:
    // columns 0 to 99 span -0.5 to 99.5.
    const double pixel[4][2] = {{-0.5, -0.5}, {-0.5, 49.5}, {99.5, -0.5}, {99.5, 49.5}};
    for (int k = 0; k < 4; ++k) {
        // Exact comparison works here because halves are stored exactly in a double and neither a
        // turn nor a transform adds rounding.
        EXPECT_EQ(s.localCorners[k].x, local[k][0]);
        EXPECT_EQ(s.localCorners[k].y, local[k][1]);
        EXPECT_EQ(s.corners[k].x, local[k][0]);
        EXPECT_EQ(s.corners[k].y, local[k][1]);
        EXPECT_EQ(s.pixelCorners[k].x, pixel[k][0]);
        EXPECT_EQ(s.pixelCorners[k].y, pixel[k][1]);
    }
    EXPECT_EQ(s.minY, -25.0);
    EXPECT_EQ(h.lines[0].index, 49);
    EXPECT_EQ(h.lines[0].start[0], -50.0);
    EXPECT_EQ(h.lines[0].start[1], -25.0);
    EXPECT_EQ(h.lines[0].finish[0], 50.0);
    EXPECT_EQ(h.lines[0].finish[1], -25.0);
}

TEST(ImageLineSampler, TurnsEndPointsBackAndHonoursTheTransform)
{
    // 20 x 10 px shown 4 x 2 units, scaled by 2 and moved to (100, 50): document corners
    // (96, 48) .. (104, 52). At 90 degrees the end points turned back lie on vertical lines.
    const QImage img = greyImage(20, 10, 0);
    ImageLineSampler s(&img);
    s.width = 4;
    s.height = 2;
    // The first four numbers scale by 2 and the last two move the picture, so its centre ends up
    // at (100, 50).
    const double m[6] = {2, 0, 0, 2, 100, 50};
    std::copy(m, m + 6, s.transform);
    s.interval = 0.5;
    s.angle = kPi / 2;
    RecordingHandler h;
    s.scanAll(&h, 1);
    EXPECT_DOUBLE_EQ(s.centroid.x, 100.0);
    EXPECT_DOUBLE_EQ(s.centroid.y, 50.0);
    // The picture covers 8 x 4 document units. After the quarter turn it is 4 wide and 8 high,
    // which at 0.5 gives 8 samples a line and 16 lines.
    EXPECT_EQ(s.samplesPerLine, 8);
    EXPECT_EQ(s.lineCount, 16);
    ASSERT_FALSE(h.lines.empty());
    for (const RecordedLine &l : h.lines) {
        // The tolerance absorbs the rounding of turning the points forth and back.
        EXPECT_NEAR(l.start[0], l.finish[0], 1e-9);
        EXPECT_GE(l.start[0], 96 - 1e-9);
        EXPECT_LE(l.start[0], 104 + 1e-9);
        // A whole line crosses the document height of 52 - 48 = 4 units. The absolute value leaves
        // open which way it runs.
        EXPECT_NEAR(std::fabs(l.finish[1] - l.start[1]), 4.0, 1e-9);
    }
    // The quarter turn takes document x to turned y: line 0 runs along x = 96.
    EXPECT_NEAR(h.lines.front().start[0], 96.0, 1e-9);
}

TEST(ImageLineSampler, AlphaOnlyForThirtyTwoBitImages)
{
    QImage argb(4, 1, QImage::Format_ARGB32);
    // Grey and alpha differ in each pixel, so mixing up the two channels or shifting a column
    // would show.
    const QRgb px[4] = {qRgba(10, 10, 10, 0), qRgba(20, 20, 20, 100), qRgba(30, 30, 30, 200),
                        qRgba(40, 40, 40, 255)};
    for (int x = 0; x < 4; ++x)
        argb.setPixel(x, 0, px[x]);
    ImageLineSampler s(&argb);
    s.width = 4;
    s.height = 1;
    s.interval = 1;
    RecordingHandler h;
    // Nearest mode reads one pixel per sample, so the picture's own values come back unblended and
    // can be compared directly.
    s.scanAll(&h, 0);
    EXPECT_EQ(s.bytesPerPixel, 4);
    EXPECT_EQ(s.pixelShift, 2);
    ASSERT_EQ(h.lines.size(), 1u);
    ASSERT_TRUE(h.lines[0].hasAlpha);
    // Samples sit on the grid from the picture's edge: u = -0.5, 0.5, ... read columns 0..3.
    EXPECT_EQ(h.lines[0].grey, (std::vector<uint8_t>{10, 20, 30, 40}));
    EXPECT_EQ(h.lines[0].alpha, (std::vector<uint8_t>{0, 100, 200, 255}));

    // The same layout in one byte per pixel: the handler gets a null mask, and the sampler's own
    // alpha pointer is null as well.
    const QImage grey = greyImage(4, 1, 7);
    ImageLineSampler g(&grey);
    g.width = 4;
    g.height = 1;
    g.interval = 1;
    RecordingHandler hg;
    g.scanAll(&hg, 0);
    ASSERT_EQ(hg.lines.size(), 1u);
    EXPECT_FALSE(hg.lines[0].hasAlpha);
    EXPECT_EQ(g.alpha, nullptr);
}

TEST(ImageLineSampler, InterpolationsReadTheRightPixels)
{
    // Row 0: 0 at column 0, 255 at column 1; row 1 as chosen per case. Column 99 marks the end.
    struct Case
    {
        const char *name;
        // 0 is nearest, 1 bilinear, 2 cosine and 3 bicubic.
        int mode;
        uint8_t row1col0, row1col1;
        double u, v;
        // Cosine at 0.25 weighs column 1 with (1 - cos(pi / 4)) / 2 = 0.146, and 0.146 * 255 gives
        // 37. Bicubic at 0.5 weighs it with 0.5625, which gives 143, more than the 127 of a
        // straight blend.
        uint8_t expected;
    };
    // Bilinear with equal rows blends both to 127.5 and truncates that to 127. With a bright
    // second row the blends are 127.5 and 255, so halfway down (255 - 127.5) * 0.5 + 127.5 + 0.5 =
    // 191.75 becomes 191.
    const Case cases[] = {
        {"nearest below the first column", 0, 0, 255, -0.4, 0.0, 0},
        {"nearest past the last column", 0, 0, 255, 99.6, 0.0, 99},
        {"nearest rounds up", 0, 0, 255, 0.5, 0.0, 255},
        {"nearest far outside", 0, 0, 255, -1e300, 1e300, 0},
        {"bilinear halfway, same rows", 1, 0, 255, 0.5, 0.5, 127},
        {"bilinear halfway, bright second row", 1, 255, 255, 0.5, 0.5, 191},
        {"bilinear on a pixel", 1, 0, 255, 1.0, 0.0, 255},
        {"bilinear not a number", 1, 0, 255, std::nan(""), std::nan(""), 0},
        {"cosine a quarter of the way", 2, 0, 255, 0.25, 0.0, 37},
        {"bicubic on a pixel", 3, 0, 255, 1.0, 0.0, 255},
        {"bicubic halfway overshoots", 3, 0, 255, 0.5, 0.0, 143},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QImage img(100, 2, QImage::Format_Grayscale8);
        img.fill(0);
        img.scanLine(0)[1] = 255;
        img.scanLine(1)[0] = c.row1col0;
        img.scanLine(1)[1] = c.row1col1;
        // Nearest at u = 99.6 would round to column 100, which does not exist. Reading 99 shows
        // that the column was held at the last one.
        img.scanLine(0)[99] = 99;
        ImageLineSampler s(&img);
        s.width = 100;
        s.height = 2;
        s.interval = 1;
        // Preparing without a scan sets up what sampleChannel needs, so single positions can be
        // asked for directly.
        ASSERT_TRUE(s.prepare());
        // scanAll normally stores the mode. As it is not called here, the mode is set by hand
        // after prepare.
        s.interpolation = c.mode;
        EXPECT_EQ(s.sampleChannel(0, c.u, c.v), c.expected);
    }
}

TEST(ImageLineSampler, ClampsTheInterpolationArgument)
{
    std::mt19937 rng(55);
    QImage img(13, 9, QImage::Format_Grayscale8);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            img.scanLine(y)[x] = uint8_t(rng());
    // Runs a fresh sampler and returns its samples in one row, with the mode it ended up storing.
    // The turn and the interval of 0.37 put samples between pixel centres, where the
    // interpolations give different values.
    auto scan = [&](int mode, int *stored) {
        ImageLineSampler s(&img);
        s.width = 13;
        s.height = 9;
        s.interval = 0.37f;
        s.angle = 0.4;
        RecordingHandler h;
        s.scanAll(&h, mode);
        *stored = s.interpolation;
        std::vector<uint8_t> all;
        for (const RecordedLine &l : h.lines)
            all.insert(all.end(), l.grey.begin(), l.grey.end());
        return all;
    };
    // Starts outside the valid modes, so a scan that stored nothing could not pass the checks on
    // it.
    int stored = -5;
    const auto bicubic = scan(3, &stored);
    // Mode 7 has to act as 3, and further down -1 as 0, both in the samples and in the stored
    // mode.
    EXPECT_EQ(scan(7, &stored), bicubic);
    EXPECT_EQ(stored, 3);
    const auto nearest = scan(0, &stored);
    EXPECT_EQ(scan(-1, &stored), nearest);
    EXPECT_EQ(stored, 0);
    // Shows that this picture tells the two modes apart. If they agreed here, the equalities above
    // would prove nothing.
    EXPECT_NE(nearest, bicubic);
}

TEST(ImageLineSampler, RefusesWhatItCannotPlace)
{
    const QImage grey = greyImage(10, 10, 0);
    // The pixels are left unset because the refusal rests on the format.
    const QImage mono(10, 10, QImage::Format_Mono);
    const QImage empty;
    struct Case
    {
        const char *name;
        const QImage *image;
        double width;
        double interval;
    };
    // Ten units at an interval of 1e-12 would need 1e13 lines, far beyond the 2^31 - 1 of a signed
    // 32-bit count.
    const Case cases[] = {
        {"no image", nullptr, 10, 1},
        {"null image", &empty, 10, 1},
        {"one-bit image", &mono, 10, 1},
        {"interval not a number", &grey, 10, std::nan("")},
        {"lines beyond 32 bits", &grey, 10, 1e-12},
        {"width not a number", &grey, std::nan(""), 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ImageLineSampler s(c.image);
        s.width = c.width;
        s.height = 10;
        s.interval = c.interval;
        EXPECT_FALSE(s.prepare());
        EXPECT_FALSE(s.ready);
        RecordingHandler h;
        // Scanning after a failed prepare has to be harmless too, including with a null image
        // pointer, and hand over no line.
        s.scanAll(&h, 1);
        EXPECT_TRUE(h.lines.empty());
    }
}

// --- The threshold handler. ---

TEST(SLH_Threshold_ToPath, WritesTheDarkRunsOfALine)
{
    struct Case
    {
        const char *name;
        std::vector<uint8_t> values;
        // A sample takes part from mask value 128 upwards: in the "mask cuts a run" case 127
        // breaks the run and 128 starts the next one.
        std::vector<uint8_t> mask; // empty: none
        // A sample is dark when its value is below the threshold, not equal to it. At 255 a value
        // of 254 still burns and 255 does not; at 0 nothing burns, and inverted everything does.
        int threshold;
        bool invert;
        const char *runs; // sample-centre x of each primitive's ends
    };
    // In the first case samples 0, 1 and 3 are below 128 and sample 2 is not. Four samples over x
    // = 0 to 4 have centres 0.5, 1.5, 2.5 and 3.5, hence a run from 0.5 to 1.5 and a zero-length
    // one at 3.5.
    const Case cases[] = {
        {"two runs, one of a single sample", {0, 0, 200, 0}, {}, 128, false, "(0.500>1.500)(3.500>3.500)"},
        {"inverted", {0, 0, 200, 0}, {}, 128, true, "(2.500>2.500)"},
        {"mask off everywhere", {0, 0, 200, 0}, {0, 0, 0, 0}, 128, false, ""},
        {"mask cuts a run", {0, 0, 0, 0}, {255, 127, 128, 255}, 128, false, "(0.500>0.500)(2.500>3.500)"},
        {"threshold 255", {0, 254, 255, 128}, {}, 255, false, "(0.500>1.500)(3.500>3.500)"},
        {"threshold 0", {0, 254, 255, 128}, {}, 0, false, ""},
        {"threshold 0 inverted", {0, 254, 255, 128}, {}, 0, true, "(0.500>3.500)"},
        {"last sample alone", {200, 200, 200, 0}, {}, 128, false, "(3.500>3.500)"},
        {"all on", {1, 2, 3, 4}, {}, 128, false, "(0.500>3.500)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        PathShape out;
        SLH_Threshold_ToPath h;
        h.threshold = uint8_t(c.threshold);
        h.invert = c.invert;
        h.output = &out;
        const double start[2] = {0, 2};
        const double end[2] = {4, 2};
        // An empty mask vector becomes a null pointer, which is how the handler is told that there
        // is no mask.
        h.handleLine(0, c.values.data(), c.mask.empty() ? nullptr : c.mask.data(), 0, 4, start, end);
        EXPECT_EQ(describe(out), c.runs);
        for (const PathVertex &v : out.verts.items) {
            EXPECT_EQ(v.vy, 2.0f);
            EXPECT_EQ(v.c0x, 1.0f);
            EXPECT_EQ(v.c1x, 1.0f);
            EXPECT_EQ(v.c0y, 0.0f);
            EXPECT_EQ(v.c1y, 0.0f);
            EXPECT_EQ(v.sm, 0);
        }
    }
}

TEST(SLH_Threshold_ToPath, BidirectionalLinesAlternateAfterHandledLines)
{
    // Samples 2..5 of a longer buffer; the span is divided among those four.
    const uint8_t values[8] = {255, 255, 0, 0, 200, 0, 255, 255};
    const double start[2] = {10, 0};
    const double end[2] = {18, 0};
    PathShape out;
    SLH_Threshold_ToPath h;
    h.bidirectional = true;
    h.output = &out;
    // Four samples share 8 units, so they are 2 apart with centres 11, 13, 15 and 17. Samples 2
    // and 3 give the run from 11 to 13, and sample 5 stands alone at 17.
    h.handleLine(3, values, nullptr, 2, 6, start, end);
    EXPECT_EQ(describe(out), "(11.00>13.00)(17.00>17.00)");
    // The direction flips after a line has been handled, so the first line still runs forwards.
    EXPECT_TRUE(h.reversed);

    // An empty line or a negative first index changes nothing, not even the direction.
    h.handleLine(2, values, nullptr, 4, 4, start, end);
    h.handleLine(2, values, nullptr, -1, 3, start, end);
    EXPECT_TRUE(h.reversed);
    EXPECT_EQ(out.prims.size(), 2);

    PathShape back;
    // The direction belongs to the handler, not to the output, and carries over when the output is
    // exchanged.
    h.output = &back;
    h.handleLine(1, values, nullptr, 2, 6, start, end);
    // A reversed line turns round both the order of the runs and the ends of each run, so the
    // whole line is drawn from right to left.
    EXPECT_EQ(describe(back), "(17.00>17.00)(13.00>11.00)");
    EXPECT_FALSE(h.reversed);

    // One-way handlers never turn.
    SLH_Threshold_ToPath oneWay;
    // The bidirectional flag is left at its default, which this check expects to be off.
    oneWay.output = &back;
    oneWay.handleLine(0, values, nullptr, 2, 6, start, end);
    EXPECT_FALSE(oneWay.reversed);
}

// --- rasterizeSlice. ---

namespace {

// The bitmap points at the layer, and in one test at the group. Members are destroyed in reverse
// order, so declaring the bitmap last lets it go before what it points at.
struct SliceFixture
{
    CutSetting layer;
    GroupShape group;
    std::unique_ptr<BitmapShape> bitmap = std::make_unique<BitmapShape>();

    // A w x h grey image shown w x h mm at the origin, pixels from fill(x, y).
    template <typename F>
    void setPicture(int w, int h, F fill, bool withAlpha = false)
    {
        QImage img(w, h, withAlpha ? QImage::Format_ARGB32 : QImage::Format_Grayscale8);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // One value serves as red, green and blue, so the grey is the same in either
                // format. With alpha, pixels where x + y is a multiple of 3 are fully transparent
                // and the rest opaque.
                const int g = fill(x, y);
                if (withAlpha)
                    img.setPixel(x, y, qRgba(g, g, g, (x + y) % 3 ? 255 : 0));
                else
                    img.scanLine(y)[x] = uint8_t(g);
            }
        // A fatal assertion leaves only this function, so after a failure here the calling test
        // still continues.
        ASSERT_TRUE(bitmap->setImage(img, false, false, withAlpha));
        // Half a unit per pixel on either side of the centre makes one pixel one millimetre; tests
        // that want another scale overwrite the two halves afterwards.
        bitmap->halfWidth = w / 2.0f;
        bitmap->halfHeight = h / 2.0f;
        bitmap->cutSetting = &layer;
        layer.mainSubLayer().type = CutType::Image;
    }
};

// Takes over ownership of the finished path. Clearing the scanner's pointer matters, since
// otherwise the scanner and the caller would both hold the same object.
std::unique_ptr<PathShape> takeOutput(RasterScanner &sc)
{
    std::unique_ptr<PathShape> out(sc.output);
    sc.output = nullptr;
    return out;
}

} // namespace

TEST(RasterizeSlice, BuildsOneOutputPathFromTheLayer)
{
    SliceFixture f;
    // Dark left half (grey 20), light right half.
    f.setPicture(10, 4, [](int x, int) { return x < 5 ? 20 : 230; });
    f.bitmap->sourceGroup = &f.group;
    RasterScanner sc;
    // Set to nonzero values on purpose: a slice has to put both back to 0, which is checked below.
    sc.overscan = 3;
    sc.joinDistance = 2;
    sc.rasterizeSlice(f.bitmap.get(), 0, 1, false);
    std::unique_ptr<PathShape> out = takeOutput(sc);
    ASSERT_NE(out, nullptr);
    // The path points to the same layer and group as the bitmap, not to copies of them.
    EXPECT_EQ(out->cutSetting, &f.layer);
    EXPECT_EQ(out->sourceGroup, &f.group);
    EXPECT_TRUE(out->plannerFlags & PathShape::rasterScanOutput);
    EXPECT_EQ(out->scanAngle, 0.0f);
    EXPECT_EQ(out->powerScale, 1.0f);
    EXPECT_TRUE(sc.horizontal);
    EXPECT_FALSE(sc.vertical);
    EXPECT_EQ(sc.overscan, 0.0f);
    EXPECT_EQ(sc.joinDistance, 0.0f);
    EXPECT_EQ(sc.interval, 1.0f);
    // Four lines, each burning the dark half: bilinear samples at the pixel edges blend
    // columns 4 and 5 at sample 5, which is light (grey 125 < 128 would burn; 20..230 gives 125).
    const std::vector<Segment> segs = segments(*out);
    ASSERT_EQ(segs.size(), 4u);
    for (const Segment &s : segs) {
        // Sample k lies at x = -4.5 + k. Samples 0 to 4 read 20 and sample 5 blends to (20 + 230)
        // / 2 = 125, still below 128, so the run ends at -4.5 + 5 = 0.5.
        EXPECT_FLOAT_EQ(s.a.x, -4.5f);
        EXPECT_FLOAT_EQ(s.b.x, 0.5f);
        EXPECT_EQ(s.a.y, s.b.y);
    }

    // The layer's negative burns the light half; a new call replaces the output.
    f.layer.negative = true;
    sc.rasterizeSlice(f.bitmap.get(), 0, 1, false);
    out = takeOutput(sc);
    ASSERT_NE(out, nullptr);
    // Inverted, the run takes the remaining samples 6 to 9, which lie at 1.5 to 4.5.
    for (const Segment &s : segments(*out)) {
        EXPECT_FLOAT_EQ(s.a.x, 1.5f);
        EXPECT_FLOAT_EQ(s.b.x, 4.5f);
    }

    // The scanner's threshold decides: at 10 nothing is dark enough.
    f.layer.negative = false;
    sc.threshold = 10;
    sc.rasterizeSlice(f.bitmap.get(), 90, 1, true);
    out = takeOutput(sc);
    // A slice with nothing to burn still yields a path, just an empty one. A null output is kept
    // for failures.
    ASSERT_NE(out, nullptr);
    EXPECT_TRUE(out->prims.isEmpty());
    EXPECT_TRUE(sc.vertical);
    EXPECT_FALSE(sc.horizontal);
    EXPECT_EQ(out->scanAngle, 90.0f);
}

// Lowering the threshold can only remove samples: a grey of 100 burns at 230, 170 and 110 but not
// at 50. Each run of a slice must therefore lie within a run of the slice before.
TEST(RasterizeSlice, SlicesAtFallingThresholdsAreNested)
{
    std::mt19937 rng(5501);
    SliceFixture f;
    std::vector<int> noise(37 * 23);
    for (int &n : noise)
        n = int(rng() % 256);
    f.setPicture(37, 23, [&](int x, int y) { return noise[y * 37 + x]; });
    const float angles[] = {0, 30, -117};
    for (float angle : angles) {
        SCOPED_TRACE(angle);
        // Each slice's runs as sample intervals per line, in the scan frame.
        std::vector<std::vector<std::pair<double, double>>> previous;
        size_t previousCount = 0;
        // The order has to fall, because each slice is compared with the previous one.
        for (int threshold : {230, 170, 110, 50}) {
            RasterScanner sc;
            sc.threshold = threshold;
            sc.rasterizeSlice(f.bitmap.get(), angle, 0.7f, false);
            std::unique_ptr<PathShape> out = takeOutput(sc);
            ASSERT_NE(out, nullptr);
            // The scanner's angle is used as radians, while the call takes degrees.
            const double a = double(sc.angle); // into the turned frame
            std::vector<std::vector<std::pair<double, double>>> runs(200);
            for (const Segment &s : segments(*out)) {
                // One end is enough for the line's height, since both ends of a run share it in
                // the turned frame.
                const double ya = s.a.x * std::sin(a) + s.a.y * std::cos(a);
                const double xa = s.a.x * std::cos(a) - s.a.y * std::sin(a);
                const double xb = s.b.x * std::cos(a) - s.b.y * std::sin(a);
                // Rounds the height to the nearest line and shifts it by 100 to keep the index
                // positive: a height of -7 gives 90. The picture's half diagonal is about 21.8, or
                // 31 lines, so 200 places are plenty.
                const int line = int(std::floor(ya / 0.7 + 100.5));
                ASSERT_GE(line, 0);
                ASSERT_LT(line, 200);
                // Sorting the two ends makes the containment check independent of the direction in
                // which the run is drawn.
                runs[line].push_back({std::min(xa, xb), std::max(xa, xb)});
            }
            if (!previous.empty()) {
                for (size_t line = 0; line < runs.size(); ++line) {
                    for (const auto &r : runs[line]) {
                        // One single earlier run has to contain the whole run. The margin of 1e-3
                        // allows for vertices stored as floats.
                        bool inside = false;
                        for (const auto &p : previous[line])
                            inside = inside || (r.first >= p.first - 1e-3 && r.second <= p.second + 1e-3);
                        EXPECT_TRUE(inside) << "line " << line << " run " << r.first << ".." << r.second;
                    }
                }
                // Fewer samples can still mean more runs, as one run may split into several, so
                // the count is allowed to grow by up to 1000.
                EXPECT_LE(out->prims.size(), qsizetype(previousCount + 1000));
            }
            previous = runs;
            previousCount = size_t(out->prims.size());
        }
    }
}

TEST(RasterizeSlice, FailuresAndBadValuesGiveANullOutput)
{
    SliceFixture f;
    f.setPicture(8, 8, [](int x, int y) { return (x * y) % 256; });

    struct Case
    {
        const char *name;
        float angle;
        float interval;
        const char *log;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // The last interval is positive and passes the first check, but about 9.3 units divided by
    // 1e-9 is more lines than 32 bits can count, so the sampler refuses it.
    const Case cases[] = {
        {"angle NaN", nan, 0.1f, "scan angle is not a number"},
        {"angle +inf", inf, 0.1f, "scan angle is not a number"},
        {"angle -inf", -inf, 0.1f, "scan angle is not a number"},
        {"interval 0", 10, 0.0f, "line interval is not a positive number"},
        {"interval negative", 10, -0.5f, "line interval is not a positive number"},
        {"interval NaN", 10, nan, "line interval is not a positive number"},
        {"interval +inf", 10, inf, "line interval is not a positive number"},
        {"interval too fine to count", 10, 1e-9f, "slice image cannot be sampled"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RasterScanner sc;
        sc.rasterizeSlice(f.bitmap.get(), 0, 1, false);
        ASSERT_NE(sc.output, nullptr); // a stale output that must not survive
        // Capturing starts after the good slice, so the messages come from the failing call alone.
        testsupport::LogCapture log;
        sc.rasterizeSlice(f.bitmap.get(), c.angle, c.interval, false);
        EXPECT_EQ(sc.output, nullptr);
        EXPECT_TRUE(log.contains(c.log)) << log.messages().join("\n").toStdString();
    }

    // Failures while building: out of memory and anything else, before and during the scan.
    using Step = RasterScanner::Step;
    using Failure = testsupport::FailingRasterScanner::Failure;
    struct Planted
    {
        Step step;
        Failure failure;
        const char *log;
    };
    // The first entry fails when the output is made, the other two during the scan. Running out of
    // memory and other exceptions are told apart by their log message.
    const Planted planted[] = {
        {Step::SliceOutput, Failure::BadAlloc, "Bad alloc in RasterScanner"},
        {Step::SliceScan, Failure::BadAlloc, "Bad alloc in RasterScanner"},
        {Step::SliceScan, Failure::OtherError, "Unhandled exception in RasterScanner"},
    };
    // An undisturbed scanner supplies the result that a scanner must reach again after a failure.
    RasterScanner plain;
    plain.rasterizeSlice(f.bitmap.get(), 30, 0.5f, true);
    std::unique_ptr<PathShape> expected = takeOutput(plain);
    ASSERT_NE(expected, nullptr);
    for (const Planted &p : planted) {
        SCOPED_TRACE(p.log);
        testsupport::FailingRasterScanner sc;
        sc.rasterizeSlice(f.bitmap.get(), 30, 0.5f, true);
        ASSERT_NE(sc.output, nullptr);
        sc.failAt(p.step, p.failure);
        testsupport::LogCapture log;
        sc.rasterizeSlice(f.bitmap.get(), 30, 0.5f, true);
        // Confirms that the planted failure was really reached; a null output alone would not say
        // why.
        EXPECT_TRUE(sc.failed());
        EXPECT_EQ(sc.output, nullptr);
        EXPECT_TRUE(log.contains(p.log));
        // The next slice is whole again.
        sc.rasterizeSlice(f.bitmap.get(), 30, 0.5f, true);
        std::unique_ptr<PathShape> again = takeOutput(sc);
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(describe(*again), describe(*expected));
    }

    // A bitmap without pixels has nothing to sample.
    BitmapShape blank;
    // The blank bitmap has a size and a layer, so the missing pixels are the one thing left to
    // refuse.
    blank.cutSetting = &f.layer;
    blank.halfWidth = 5;
    blank.halfHeight = 5;
    RasterScanner sc;
    testsupport::LogCapture log;
    sc.rasterizeSlice(&blank, 0, 1, false);
    EXPECT_EQ(sc.output, nullptr);
    EXPECT_TRUE(log.contains("slice image cannot be sampled"));
}

TEST(RasterizeSlice, RandomRunStaysInsideThePicture)
{
    // Fixed seed: angles, intervals, picture sizes 1-40, transforms, 8- and 32-bit pictures,
    // thresholds, directions, and now and then a value that cannot be scanned.
    std::mt19937 rng(550055);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    size_t vertices = 0;
    int nullOutputs = 0;
    constexpr int kRuns = 600;
    for (int run = 0; run < kRuns; ++run) {
        SCOPED_TRACE(run);
        SliceFixture f;
        const int w = 1 + int(rng() % 40);
        const int h = 1 + int(rng() % 40);
        std::vector<int> noise(size_t(w * h));
        for (int &n : noise)
            n = int(rng() % 256);
        f.setPicture(w, h, [&](int x, int y) { return noise[size_t(y * w + x)]; }, rng() % 2 == 0);
        // Replaces the size given by setPicture, so pixels are no longer square or one millimetre
        // wide.
        f.bitmap->halfWidth = 0.05f + unit(rng) * 30.0f;
        f.bitmap->halfHeight = 0.05f + unit(rng) * 30.0f;
        Matrix2x3 m;
        m.fromRotation(unit(rng) * 7.0f);
        // Scaling just the diagonal entries and shifting m21 makes the matrix more than a turn, so
        // the picture can come out skewed.
        m.m11 *= 0.2f + unit(rng) * 3;
        m.m22 *= 0.2f + unit(rng) * 3;
        m.m21 += unit(rng) - 0.5f;
        m.setTranslation({unit(rng) * 200 - 100, unit(rng) * 200 - 100});
        f.bitmap->transform = m;
        f.layer.negative = rng() % 4 == 0;

        float angle = unit(rng) * 720.0f - 360.0f;
        // About one run in five uses a multiple of 45 degrees from -180 to 180, as a random float
        // would hardly hit the axis directions exactly.
        if (rng() % 5 == 0)
            angle = float(int(rng() % 9) * 45 - 180);
        float interval = 0.02f + unit(rng) * 2.0f;
        // Values 0 to 2 out of 25 plant a bad angle or interval, in roughly 72 of the 600 runs.
        const int bad = int(rng() % 25);
        if (bad == 0)
            angle = nan;
        else if (bad == 1)
            interval = rng() % 2 ? -inf : 0.0f;
        else if (bad == 2)
            interval = inf;

        RasterScanner sc;
        // Ranges from -20 to 279, so thresholds on both sides of the 8-bit range are tried as
        // well.
        sc.threshold = int(rng() % 300) - 20;
        sc.rasterizeSlice(f.bitmap.get(), angle, interval, rng() % 2 == 0);
        std::unique_ptr<PathShape> out = takeOutput(sc);
        // A refused slice has no vertices to look at, so the run ends after the null check.
        if (bad <= 2) {
            EXPECT_EQ(out, nullptr);
            ++nullOutputs;
            continue;
        }
        ASSERT_NE(out, nullptr);
        // Every vertex lies in the picture's document bounds, grown by two intervals.
        const Matrix2x3 world = f.bitmap->worldTransform();
        const float hw = f.bitmap->halfWidth;
        const float hh = f.bitmap->halfHeight;
        // All four corners are needed: under a turn or skew, two opposite corners do not give the
        // full extent.
        Rect2 box = Rect2::atPoint(world.map({-hw, -hh}));
        box.uniteWithPoint(world.map({hw, -hh}));
        box.uniteWithPoint(world.map({-hw, hh}));
        box.uniteWithPoint(world.map({hw, hh}));
        const float grow = interval * 2.0f + 1e-3f;
        for (const PathVertex &v : out->verts.items) {
            // Fatal, so that a vertex that is not finite stops the test at once.
            ASSERT_TRUE(std::isfinite(v.vx) && std::isfinite(v.vy));
            EXPECT_GE(v.vx, box.x - grow);
            EXPECT_LE(v.vx, box.right() + grow);
            EXPECT_GE(v.vy, box.y - grow);
            EXPECT_LE(v.vy, box.top() + grow);
        }
        // The indices are checked against the vertex list, since a primitive pointing outside it
        // could not be looked up.
        for (const PathPrimitive &p : out->prims.items) {
            ASSERT_GE(p.p0, 0);
            ASSERT_LT(p.p1, out->verts.size());
        }
        vertices += size_t(out->verts.size());
    }
    // These two checks keep the test from passing emptily: some runs must have been refused, and
    // the others must have produced plenty of vertices to check.
    EXPECT_GT(nullOutputs, 0);
    EXPECT_GT(vertices, 10000u);
    std::printf("slice random run: %d runs, %d refused, %zu output vertices\n", kRuns, nullOutputs, vertices);
}

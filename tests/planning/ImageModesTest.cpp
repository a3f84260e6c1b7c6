// The image modes: the dither tables' values, the dispatcher's catalogue, threshold, ordered
// dither and sketch, the error-diffusion kernels' edge cases and Hacktone's runs, and a
// fixed-seed random run over sizes, formats, modes and levels that must end cleanly (the
// sanitizer build reports any stray access).

#include "document/pathengine/BitonalImage.h"
#include "document/pathengine/DitherTables.h"
#include "document/pathengine/ErrorDiffusion.h"
#include "planning/ImageModes.h"

#include "document/CutSetting.h"

#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

// The matrices' source values (0..63), row by row, as the layer's engraving tables define them.
constexpr int kBayerSource[64] = {
    0,  48, 12, 60, 3,  51, 15, 63, 32, 16, 44, 28, 35, 19, 47, 31, //
    8,  56, 4,  52, 11, 59, 7,  55, 40, 24, 36, 20, 43, 27, 39, 23, //
    2,  50, 14, 62, 1,  49, 13, 61, 34, 18, 46, 30, 33, 17, 45, 29, //
    10, 58, 6,  54, 9,  57, 5,  53, 42, 26, 38, 22, 41, 25, 37, 21,
};
constexpr int kClusterSource[64] = {
    24, 10, 12, 26, 35, 47, 49, 37, 8,  0,  2,  14, 45, 59, 61, 51, //
    22, 6,  4,  16, 43, 57, 63, 53, 30, 20, 18, 28, 33, 41, 55, 39, //
    34, 46, 48, 36, 25, 11, 13, 27, 44, 58, 60, 50, 9,  1,  3,  15, //
    42, 56, 62, 52, 23, 7,  5,  17, 32, 40, 54, 38, 31, 21, 19, 29,
};

DitherTables readyTables()
{
    DitherTables t;
    t.init(1.0f);
    return t;
}

QImage uniform(int w, int h, int value, QImage::Format format = QImage::Format_Grayscale8, int alpha = 255)
{
    QImage img(w, h, format);
    if (format == QImage::Format_Grayscale8)
        img.fill(uint(value));
    else
        img.fill(qRgba(value, value, value, alpha));
    return img;
}

QImage greyRow(const std::vector<int> &values)
{
    QImage img(int(values.size()), 1, QImage::Format_Grayscale8);
    for (size_t x = 0; x < values.size(); ++x)
        img.scanLine(0)[x] = uchar(values[x]);
    return img;
}

std::string bitRow(const QImage &bitonal, int y)
{
    std::string row;
    for (int x = 0; x < bitonal.width(); ++x)
        row += BitonalImage::isWhite(bitonal.constScanLine(y), x) ? '1' : '0';
    return row;
}

std::string bitColumn(const QImage &bitonal, int x)
{
    std::string column;
    for (int y = 0; y < bitonal.height(); ++y)
        column += BitonalImage::isWhite(bitonal.constScanLine(y), x) ? '1' : '0';
    return column;
}

int whiteCount(const QImage &bitonal)
{
    int n = 0;
    for (int y = 0; y < bitonal.height(); ++y) {
        const std::string row = bitRow(bitonal, y);
        n += int(std::count(row.begin(), row.end(), '1'));
    }
    return n;
}

// True when no bit past the image's width is set in any row's padding.
bool paddingClear(const QImage &bitonal)
{
    const int w = bitonal.width();
    for (int y = 0; y < bitonal.height(); ++y) {
        const uchar *row = bitonal.constScanLine(y);
        for (int b = w; b < int(bitonal.bytesPerLine()) * 8; ++b)
            if (BitonalImage::isWhite(row, b))
                return false;
    }
    return true;
}

void expectBitonalForm(const QImage &out, int w, int h)
{
    ASSERT_FALSE(out.isNull());
    EXPECT_EQ(out.format(), QImage::Format_MonoLSB);
    EXPECT_EQ(out.width(), w);
    EXPECT_EQ(out.height(), h);
    // Qt's default table, which agrees with the bits.
    ASSERT_EQ(out.colorCount(), 2);
    EXPECT_EQ(out.color(0), qRgb(0, 0, 0));
    EXPECT_EQ(out.color(1), qRgb(255, 255, 255));
    EXPECT_TRUE(paddingClear(out));
}

TEST(DitherTables, ToneAndMatrixValues)
{
    const DitherTables t = readyTables();
    EXPECT_TRUE(t.ready);
    struct Tone { int grey; int tone; };
    for (const Tone &c : {Tone{0, 0}, Tone{1, 8}, Tone{2, 16}, Tone{3, 24}, Tone{127, 1019}, Tone{128, 1027},
                          Tone{255, 2047}})
        EXPECT_EQ(t.gamma[c.grey], c.tone) << "grey " << c.grey;

    struct Entry { int source; int value; };
    for (const Entry &e : {Entry{0, -1023}, Entry{31, -16}, Entry{32, 16}, Entry{63, 1023}}) {
        for (int i = 0; i < 64; ++i) {
            if (kBayerSource[i] == e.source) {
                EXPECT_EQ(t.bayer[i], e.value) << "bayer cell " << i;
            }
            if (kClusterSource[i] == e.source) {
                EXPECT_EQ(t.cluster[i], e.value) << "cluster cell " << i;
            }
        }
    }
    // Each matrix holds every level once, neighbouring levels 32 or 33 apart.
    for (const int16_t *m : {t.bayer, t.cluster}) {
        std::vector<int> sorted(m, m + 64);
        std::sort(sorted.begin(), sorted.end());
        for (size_t i = 1; i < sorted.size(); ++i) {
            const int gap = sorted[i] - sorted[i - 1];
            EXPECT_TRUE(gap == 32 || gap == 33) << "gap " << gap << " at " << i;
        }
    }
}

TEST(DitherTables, DotLevelIsTheCoveredShareOfTheCell)
{
    readyTables();
    EXPECT_EQ(dotLevel[0], 0.0f);
    // Radius 1 half-cell (i = 1023 / sqrt 2) is the inscribed disc, pi / 4 of the cell.
    EXPECT_EQ(dotLevel[723], 99.0f);
    EXPECT_GE(dotLevel[1023], 126.0f);
    EXPECT_LE(dotLevel[1023], 127.0f);
    for (int i = 1; i < kDotLevelCount; ++i) {
        ASSERT_EQ(dotLevel[i], float(int(dotLevel[i]))) << i;
        ASSERT_GE(dotLevel[i], dotLevel[i - 1]) << i;
    }
}

TEST(ThresholdImage, LevelsAndTransparency)
{
    const QImage grey = thresholdImage(greyRow({127, 128, 255, 0, 200}), 128, 255);
    EXPECT_EQ(bitRow(grey, 0), "01101");
    const QImage band = thresholdImage(greyRow({9, 10, 100, 101}), 10, 100);
    EXPECT_EQ(bitRow(band, 0), "0110");

    // 32-bit: alpha below 128 is white whatever the grey; from 128 on the grey decides.
    struct Case { int grey; int alpha; char bit; };
    const Case cases[] = {{0, 0, '1'}, {0, 127, '1'}, {0, 128, '0'}, {127, 255, '0'}, {128, 255, '1'}};
    QImage argb(int(std::size(cases)), 1, QImage::Format_ARGB32);
    for (size_t x = 0; x < std::size(cases); ++x)
        argb.setPixel(int(x), 0, qRgba(cases[x].grey, cases[x].grey, cases[x].grey, cases[x].alpha));
    EXPECT_EQ(bitRow(thresholdImage(argb, 128, 255), 0), "11001");
}

// The column of a pixel picks the matrix row: white exactly where the source value of the
// cell (x mod 8, y mod 8) reaches the level the grey and param leave.
TEST(OrderedDither, WhiteWhereTheCellReachesTheLevel)
{
    const DitherTables t = readyTables();
    struct Case { const char *name; const int16_t *matrix; const int *source; int grey; int param; int sourceFrom; };
    const Case cases[] = {
        {"bayer black, level 0", t.bayer, kBayerSource, 0, 0, 32},
        {"bayer grey 128, level 1024", t.bayer, kBayerSource, 128, 128, 32},
        {"bayer black, level 520", t.bayer, kBayerSource, 0, 65, 48},
        {"cluster black, level 520", t.cluster, kClusterSource, 0, 65, 48},
        {"cluster white, level 1280", t.cluster, kClusterSource, 255, 160, 8},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QImage out = orderedDither(t, uniform(19, 13, c.grey), c.matrix, c.param);
        expectBitonalForm(out, 19, 13);
        for (int y = 0; y < 13; ++y)
            for (int x = 0; x < 19; ++x)
                ASSERT_EQ(BitonalImage::isWhite(out.constScanLine(y), x), c.source[(x % 8) * 8 + y % 8] >= c.sourceFrom)
                    << "x " << x << " y " << y;
    }
    // Grey 128 at the scanner's level: half of every 8 x 8 block.
    EXPECT_EQ(whiteCount(orderedDither(t, uniform(16, 16, 128), t.bayer, 128)), 4 * 32);
}

TEST(DitherImage, DispatchesTheCatalogue)
{
    const DitherTables t = readyTables();
    QImage input(13, 9, QImage::Format_Grayscale8);
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 13; ++x)
            input.scanLine(y)[x] = uchar((x * 19 + y * 31) % 256);
    const int param = 100;

    for (int mode : {int(DitherMode::Halftone), -1, 13, 1000})
        EXPECT_TRUE(ditherImage(t, input, mode, param).isNull()) << "mode " << mode;
    for (int mode : {int(DitherMode::Grayscale), int(DitherMode::DotMode)}) {
        const QImage same = ditherImage(t, input, mode, param);
        EXPECT_EQ(same.cacheKey(), input.cacheKey()) << "mode " << mode;
    }

    struct Case { int mode; QImage expected; };
    const Case cases[] = {
        {DitherMode::Threshold, thresholdImage(input, param, 255)},
        {DitherMode::Slice3D, thresholdImage(input, param, 255)},
        {DitherMode::Ordered, orderedDither(t, input, t.bayer, param)},
        {DitherMode::Newsprint, orderedDither(t, input, t.cluster, param)},
        {DitherMode::Atkinson, atkinsonDither(t, input, param)},
        {DitherMode::Dithered, floydSteinbergDither(t, input, param)},
        {DitherMode::Stucki, stuckiDither(t, input, param)},
        {DitherMode::Jarvis, jarvisDither(t, input, param)},
        {DitherMode::Sketch, sketchImage(input, 64)},
        {DitherMode::Hacktone, hacktoneImage(t, input.convertToFormat(QImage::Format_ARGB32), 8)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode);
        const QImage out = ditherImage(t, input, c.mode, param);
        expectBitonalForm(out, c.mode == DitherMode::Hacktone ? 13 * 8 : 13, 9);
        EXPECT_EQ(out, c.expected);
    }
    // The kernels differ from each other on this image, so the table above tells them apart.
    std::set<std::string> distinct;
    for (int mode = DitherMode::Atkinson; mode <= DitherMode::Jarvis; ++mode) {
        const QImage out = ditherImage(t, input, mode, param);
        std::string all;
        for (int y = 0; y < out.height(); ++y)
            all += bitRow(out, y);
        distinct.insert(all);
    }
    EXPECT_EQ(distinct.size(), 4u);
}

TEST(DitherImage, EmptyInputGivesNullImage)
{
    const DitherTables t = readyTables();
    for (const QImage &input : {QImage(), QImage(0, 5, QImage::Format_Grayscale8),
                                QImage(7, 0, QImage::Format_ARGB32)}) {
        for (int mode = 0; mode < DitherMode::Count; ++mode) {
            if (mode == DitherMode::Grayscale || mode == DitherMode::DotMode)
                continue;
            EXPECT_TRUE(ditherImage(t, input, mode, 128).isNull())
                << "mode " << mode << " size " << input.width() << "x" << input.height();
        }
    }
}

TEST(ErrorDiffusion, WhiteAndBlackStayPure)
{
    const DitherTables t = readyTables();
    using Convert = QImage (*)(const DitherTables &, const QImage &, int);
    struct Kernel { const char *name; Convert convert; };
    const Kernel kernels[] = {{"atkinson", atkinsonDither},
                              {"floyd-steinberg", floydSteinbergDither},
                              {"stucki", stuckiDither},
                              {"jarvis", jarvisDither}};
    for (QImage::Format format : {QImage::Format_Grayscale8, QImage::Format_ARGB32}) {
        for (const Kernel &k : kernels) {
            SCOPED_TRACE(testing::Message() << k.name << " format " << format);
            const QImage white = k.convert(t, uniform(37, 21, 255, format), 128);
            expectBitonalForm(white, 37, 21);
            EXPECT_EQ(whiteCount(white), 37 * 21);
        }
    }
    // Atkinson seeds no noise: black has no error to carry.
    EXPECT_EQ(whiteCount(atkinsonDither(t, uniform(37, 21, 0), 128)), 0);
    EXPECT_EQ(whiteCount(atkinsonDither(t, uniform(37, 21, 0, QImage::Format_ARGB32), 128)), 0);
}

// One-pixel columns: Jarvis keeps only the shares straight down (7/48 and 5/48 of the error),
// the sideways ones fall into the spare entries. Stucki's halves are shifts of d, so a d of -1
// passes -1 down two rows (truncating halves would pass 0 and give "000100001000").
TEST(ErrorDiffusion, SinglePixelColumns)
{
    const DitherTables t = readyTables();
    EXPECT_EQ(bitColumn(jarvisDither(t, uniform(1, 6, 128), 128), 0), "001010");
    EXPECT_EQ(bitColumn(stuckiDither(t, uniform(1, 12, 4), 1), 0), "000010000100");
}

TEST(ErrorDiffusion, SeededRowsRepeatTheSameNoise)
{
    int16_t first[6];
    int16_t second[6];
    seedErrorRow(first, 6);
    seedErrorRow(second, 6);
    // (rand() & 0x1FF) - 255 of the sequence 41, 18467, 6334, 26500, ...
    const int16_t expected[4] = {41 - 255, (18467 & 0x1FF) - 255, (6334 & 0x1FF) - 255, (26500 & 0x1FF) - 255};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(first[i], expected[i]) << i;
    EXPECT_TRUE(std::equal(first, first + 6, second));

    // So the same image gives the same bits, whatever ran before.
    const DitherTables t = readyTables();
    const QImage grey = uniform(23, 17, 90);
    const QImage once = stuckiDither(t, grey, 128);
    std::srand(12345);
    (void)floydSteinbergDither(t, uniform(40, 3, 170), 128);
    EXPECT_EQ(stuckiDither(t, grey, 128), once);
}

// Every maximal white run of a row starts at a sub-pixel of the row's phase (y mod n) and is
// at least n / 2 long, unless the row's end cuts it.
TEST(Hacktone, RunsStartAtTheRowsPhase)
{
    const DitherTables t = readyTables();
    struct Case { int n; int grey; };
    const Case cases[] = {{2, 60}, {5, 100}, {8, 128}, {8, 200}, {16, 150}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "n " << c.n << " grey " << c.grey);
        const int w = 7;
        const int h = 2 * c.n + 1;
        const QImage out = hacktoneImage(t, uniform(w, h, c.grey, QImage::Format_ARGB32), c.n);
        expectBitonalForm(out, w * c.n, h);
        int runs = 0;
        for (int y = 0; y < h; ++y) {
            const std::string row = bitRow(out, y);
            for (size_t b = 0; b < row.size();) {
                if (row[b] == '0') {
                    ++b;
                    continue;
                }
                size_t end = b;
                while (end < row.size() && row[end] == '1')
                    ++end;
                EXPECT_EQ(int(b) % c.n, y % c.n) << "row " << y << " run at " << b;
                if (end < row.size()) { // the last pixel's run is cut at the row's end
                    EXPECT_GE(int(end - b), c.n / 2) << "row " << y << " run at " << b;
                }
                ++runs;
                b = end;
            }
        }
        EXPECT_GT(runs, 0);
    }

    // Grey 255: runs of 7 or 8 of the 8 sub-pixels; on a three-pixel row the ones that would
    // run past the last pixel are cut there.
    const QImage white = hacktoneImage(t, uniform(3, 9, 255, QImage::Format_ARGB32), 8);
    expectBitonalForm(white, 24, 9);
    EXPECT_EQ(bitRow(white, 0), "111111101111111011111110");
    EXPECT_EQ(bitRow(white, 1), "011111110111111101111111");
    EXPECT_EQ(bitRow(white, 8), "111111111111111111111111");
}

TEST(Hacktone, SubPixelsOutsideTwoToSixteenGiveNull)
{
    const DitherTables t = readyTables();
    const QImage input = uniform(5, 4, 128, QImage::Format_ARGB32);
    for (int n : {-1, 0, 1, 17, 64})
        EXPECT_TRUE(hacktoneImage(t, input, n).isNull()) << n;
    for (int n : {2, 16})
        EXPECT_EQ(hacktoneImage(t, input, n).width(), 5 * n) << n;
}

TEST(SketchImage, UniformIsWhiteAndLinesBurn)
{
    EXPECT_EQ(sketchBlockSize(31, 500), 3);
    EXPECT_EQ(sketchBlockSize(64, 64), 3);
    EXPECT_EQ(sketchBlockSize(96, 200), 3);
    EXPECT_EQ(sketchBlockSize(128, 200), 5);
    EXPECT_EQ(sketchBlockSize(224, 300), 7);

    for (int grey : {0, 128, 255}) {
        const QImage out = sketchImage(uniform(45, 20, grey), 64);
        expectBitonalForm(out, 45, 20);
        EXPECT_EQ(whiteCount(out), 45 * 20) << grey;
    }

    // A dark line one pixel wide on a light image under 32 px: the 3 x 3 neighbourhood sees it.
    QImage line = uniform(20, 12, 220);
    for (int x = 0; x < 20; ++x)
        line.scanLine(5)[x] = 20;
    const QImage out = sketchImage(line, 64);
    EXPECT_EQ(bitRow(out, 5), std::string(20, '0'));
    EXPECT_EQ(bitRow(out, 4), std::string(20, '1'));
    EXPECT_EQ(bitRow(out, 6), std::string(20, '1'));
    // An opaque 32-bit image is taken as its grey.
    EXPECT_EQ(sketchImage(line.convertToFormat(QImage::Format_ARGB32), 64), out);
}

// Random sizes 0..70 px, both formats, modes -1..14, levels 0..255: every result has the
// catalogue's shape, and the sanitizers see every access.
TEST(DitherImage, RandomRunKeepsTheForm)
{
    constexpr int kRuns = 10000;
    const DitherTables t = readyTables();
    std::mt19937 rng(490049);
    for (int run = 0; run < kRuns; ++run) {
        const int w = int(rng() % 71);
        const int h = int(rng() % 71);
        const bool argb = rng() % 2;
        const int mode = int(rng() % 16) - 1;
        const int param = int(rng() % 256);
        QImage input(w, h, argb ? QImage::Format_ARGB32 : QImage::Format_Grayscale8);
        for (int y = 0; y < h; ++y) {
            uchar *line = input.scanLine(y);
            for (qsizetype i = 0; i < input.bytesPerLine(); ++i)
                line[i] = uchar(rng());
        }
        SCOPED_TRACE(testing::Message() << "run " << run << ": " << w << "x" << h << (argb ? " argb" : " grey")
                                        << " mode " << mode << " param " << param);
        const QImage out = ditherImage(t, input, mode, param);
        if (mode == DitherMode::Grayscale || mode == DitherMode::DotMode) {
            ASSERT_EQ(out.cacheKey(), input.cacheKey());
        } else if (mode < 0 || mode >= DitherMode::Count || mode == DitherMode::Halftone || w == 0 || h == 0) {
            ASSERT_TRUE(out.isNull());
        } else {
            ASSERT_NO_FATAL_FAILURE(expectBitonalForm(out, mode == DitherMode::Hacktone ? w * 8 : w, h));
        }
    }
}

} // namespace

// The halftone screen: the uniform greys whose pattern is known (white, black, 127, 254, the
// dots of 64 and 190 at angle 0), the white share of every grey, a turned screen equal to
// itself a full turn later, three bands equal to one, the screens that cannot be drawn, and
// a fixed-seed random run under the sanitizers, and the row loop against the screen computed
// pixel by pixel.

#include "core/geometry/Matrix2x3.h"
#include "document/pathengine/BitonalImage.h"
#include "document/pathengine/DitherTables.h"
#include "planning/HT_Worker.h"
#include "planning/Halftone.h"

#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

DitherTables readyTables()
{
    DitherTables t;
    t.init(1.0f);
    return t;
}

// A uniform value as 8-bit grey, or as 32-bit whose first byte (blue) holds it and whose other
// channels say something else.
QImage uniform(int w, int h, int value, bool argb = false)
{
    QImage img(w, h, argb ? QImage::Format_ARGB32 : QImage::Format_Grayscale8);
    if (argb)
        img.fill(qRgba(255 - value, 17, value, 200));
    else
        img.fill(uint(value));
    return img;
}

QImage noise(int w, int h, std::mt19937 &rng, bool argb = false)
{
    QImage img(w, h, argb ? QImage::Format_ARGB32 : QImage::Format_Grayscale8);
    for (int y = 0; y < h; ++y) {
        uchar *line = img.scanLine(y);
        for (qsizetype i = 0; i < img.bytesPerLine(); ++i)
            line[i] = uchar(rng());
    }
    return img;
}

bool white(const QImage &img, int x, int y)
{
    return BitonalImage::isWhite(img.constScanLine(y), x);
}

double whiteShare(const QImage &img)
{
    long count = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            count += white(img, x, y);
    return double(count) / (double(img.width()) * img.height());
}

void expectBitonalForm(const QImage &out, int w, int h)
{
    ASSERT_FALSE(out.isNull());
    EXPECT_EQ(out.format(), QImage::Format_MonoLSB);
    EXPECT_EQ(out.size(), QSize(w, h));
    // Bits past the width stay clear.
    for (int y = 0; y < h; ++y)
        for (int x = w; x < (w + 7) / 8 * 8; ++x)
            ASSERT_FALSE(white(out, x, y)) << x << "," << y;
}

// The same screen computed as one band on the calling thread.
QImage oneBand(const QImage &input, float cellSize, float angle)
{
    QImage out = BitonalImage::create(input.width(), input.height());
    HT_Worker worker;
    worker.input = &input;
    worker.output = &out;
    worker.cellSize = cellSize;
    worker.angle = angle;
    worker.screen.rotate(angle * 0.017453292f);
    worker.screen.scaleUniform(1.0f / cellSize);
    worker.band = 0;
    worker.bands = 1;
    worker.outputBits = out.bits();
    worker.outputStride = out.bytesPerLine();
    worker.run();
    return out;
}

// At angle 0 and 8 pixels per cell, pixel (x, y) lies at (x mod 8, y mod 8) of cell
// (x / 8, y / 8), and the cells alternate like a chessboard.
struct CellPixel
{
    bool even;
    int ox, oy;
};
CellPixel cellPixel(int x, int y)
{
    return {((x / 8 + y / 8) % 2) == 0, x % 8, y % 8};
}

TEST(Halftone, UniformGreysAtAngleZero)
{
    const DitherTables t = readyTables();
    constexpr int w = 64, h = 48;
    for (bool argb : {false, true}) {
        SCOPED_TRACE(argb ? "argb32" : "grey8");
        const QImage all = halftoneImage(t, uniform(w, h, 255, argb), 8.0f, 0.0f);
        const QImage none = halftoneImage(t, uniform(w, h, 0, argb), 8.0f, 0.0f);
        const QImage mid = halftoneImage(t, uniform(w, h, 127, argb), 8.0f, 0.0f);
        const QImage light = halftoneImage(t, uniform(w, h, 254, argb), 8.0f, 0.0f);
        for (const QImage *img : {&all, &none, &mid, &light})
            ASSERT_NO_FATAL_FAILURE(expectBitonalForm(*img, w, h));
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                SCOPED_TRACE(testing::Message() << "pixel " << x << "," << y);
                const CellPixel c = cellPixel(x, y);
                ASSERT_TRUE(white(all, x, y));
                ASSERT_FALSE(white(none, x, y));
                // 127: even cells black; odd cells white but for the corner, where the dot
                // level reaches 127 at most.
                if (c.even) {
                    ASSERT_FALSE(white(mid, x, y));
                } else if (c.ox != 0 || c.oy != 0) {
                    ASSERT_TRUE(white(mid, x, y));
                }
                // 254: white but for the centre of each even cell, where the dot level is 0.
                ASSERT_EQ(white(light, x, y), !(c.even && c.ox == 4 && c.oy == 4));
            }
        }
    }
}

// 190: a black dot in the middle of each even cell, odd cells white; 64: the reverse, a
// white dot in each odd cell. Each dot is centred: mirrored about the cell centre.
TEST(Halftone, DotsSitInTheMiddleOfAlternateCells)
{
    const DitherTables t = readyTables();
    struct Case
    {
        int grey;
        bool dotInEvenCells; // else in odd cells
    };
    for (const Case c : {Case{190, true}, Case{64, false}}) {
        SCOPED_TRACE(c.grey);
        const QImage out = halftoneImage(t, uniform(48, 40, c.grey), 8.0f, 0.0f);
        ASSERT_NO_FATAL_FAILURE(expectBitonalForm(out, 48, 40));
        for (int cy = 0; cy < 5; ++cy) {
            for (int cx = 0; cx < 6; ++cx) {
                SCOPED_TRACE(testing::Message() << "cell " << cx << "," << cy);
                const bool even = (cx + cy) % 2 == 0;
                const auto at = [&](int ox, int oy) { return white(out, cx * 8 + ox, cy * 8 + oy); };
                int whites = 0;
                for (int oy = 0; oy < 8; ++oy)
                    for (int ox = 0; ox < 8; ++ox)
                        whites += at(ox, oy);
                if (even != c.dotInEvenCells) {
                    // No dot: all white (190) or all black (64).
                    EXPECT_EQ(whites, c.dotInEvenCells ? 64 : 0);
                    continue;
                }
                // The dot covers the centre and not the corner, and is a real share of the cell.
                EXPECT_EQ(at(4, 4), !c.dotInEvenCells);
                EXPECT_EQ(at(0, 0), c.dotInEvenCells);
                EXPECT_GT(whites, 8);
                EXPECT_LT(whites, 56);
                for (int oy = 1; oy < 8; ++oy)
                    for (int ox = 1; ox < 8; ++ox) {
                        EXPECT_EQ(at(ox, oy), at(8 - ox, oy)) << ox << "," << oy;
                        EXPECT_EQ(at(ox, oy), at(ox, 8 - oy)) << ox << "," << oy;
                    }
            }
        }
    }
}

// The dots alternate between black dots on white and white dots on black, so the white
// share of a uniform grey w is about w / 254, whatever the screen.
TEST(Halftone, WhiteShareFollowsTheGrey)
{
    const DitherTables t = readyTables();
    struct Screen
    {
        float cell, angle;
    };
    const Screen screens[] = {{8.0f, 0.0f}, {7.3f, 22.5f}, {12.5f, 45.0f}, {5.0f, -71.0f}};
    for (const Screen s : screens) {
        for (int grey : {0, 10, 40, 64, 100, 127, 128, 160, 200, 230, 254, 255}) {
            SCOPED_TRACE(testing::Message() << "cell " << s.cell << " angle " << s.angle << " grey " << grey);
            const QImage out = halftoneImage(t, uniform(250, 250, grey), s.cell, s.angle);
            const double expected = std::min(grey, 254) / 254.0;
            EXPECT_NEAR(whiteShare(out), expected, 0.04);
        }
    }
}

// A full turn more gives the same screen, but for pixels whose screen position lands on a
// cell edge or a threshold within the rounding of the larger angle.
TEST(Halftone, FullTurnGivesTheSameScreen)
{
    const DitherTables t = readyTables();
    std::mt19937 rng(5001);
    const QImage input = noise(200, 150, rng);
    for (float angle : {45.0f, 22.5f, -30.0f}) {
        SCOPED_TRACE(angle);
        const QImage a = halftoneImage(t, input, 9.0f, angle);
        const QImage b = halftoneImage(t, input, 9.0f, angle + 360.0f);
        int differ = 0;
        for (int y = 0; y < input.height(); ++y)
            for (int x = 0; x < input.width(); ++x)
                differ += white(a, x, y) != white(b, x, y);
        EXPECT_LT(differ, input.width() * input.height() / 1000);
    }
}

// Rows are split H k / 3 .. H (k + 1) / 3 - 1; whatever the height, the three bands together
// give exactly the image one band gives, empty bands included.
TEST(Halftone, ThreeBandsEqualOne)
{
    const DitherTables t = readyTables();
    std::mt19937 rng(5002);
    struct Size
    {
        int w, h;
    };
    const Size sizes[] = {{1, 1}, {9, 1}, {7, 2}, {13, 3}, {50, 4}, {33, 5}, {61, 97}, {300, 200}};
    struct Screen
    {
        float cell, angle;
    };
    const Screen screens[] = {{8.0f, 0.0f}, {6.7f, 22.5f}, {3.0f, 90.0f}, {-5.5f, 137.0f}, {20.0f, -45.0f}};
    for (const Size sz : sizes) {
        for (bool argb : {false, true}) {
            const QImage input = noise(sz.w, sz.h, rng, argb);
            for (const Screen s : screens) {
                SCOPED_TRACE(testing::Message() << sz.w << "x" << sz.h << (argb ? " argb" : " grey") << " cell "
                                                << s.cell << " angle " << s.angle);
                const QImage three = halftoneImage(t, input, s.cell, s.angle);
                ASSERT_NO_FATAL_FAILURE(expectBitonalForm(three, sz.w, sz.h));
                ASSERT_EQ(three, oneBand(input, s.cell, s.angle));
            }
        }
    }
}

// The screen pixel by pixel, as it was first written: the kept reference for the worker's
// faster row loop, which must give the same bits for every screen.
QImage referenceScreen(const QImage &input, float cellSize, float angle)
{
    Matrix2x3 m;
    m.rotate(angle * 0.017453292f);
    m.scaleUniform(1.0f / cellSize);
    const auto axis = [](float t, int32_t &cell, float &across) {
        const float whole = std::trunc(t);
        float fraction = t - whole;
        cell = int32_t(std::min(std::max(-1073741824.0f, whole), 1073741824.0f));
        if (t < 0.0f) {
            cell -= 1;
            fraction += 1.0f;
        }
        across = 2.0f * fraction - 1.0f;
    };
    QImage out = BitonalImage::create(input.width(), input.height());
    const int step = BitonalImage::pixelStep(input);
    for (int y = 0; y < input.height(); ++y) {
        const uchar *src = input.constScanLine(y);
        uchar *dst = out.scanLine(y);
        for (int x = 0; x < input.width(); ++x) {
            int32_t cu = 0;
            int32_t cv = 0;
            float au = 0.0f;
            float av = 0.0f;
            axis(float(x) * m.m11 + float(y) * m.m21 + m.dx, cu, au);
            axis(float(x) * m.m12 + float(y) * m.m22 + m.dy, cv, av);
            const float r = std::sqrt(au * au + av * av);
            const float index = std::min(std::max(0.0f, r * 723.37024f), 1023.0f);
            const float level = dotLevel[int(index)];
            const float threshold = ((cu ^ cv) & 1) == 0 ? 254.0f - level : level;
            if (float(src[x * step]) > threshold)
                BitonalImage::setWhite(dst, x);
        }
    }
    return out;
}

// Widths around whole bytes, both formats, screens from fine to coarse at many angles, and
// screens so coarse or so fine that the coordinates leave the fast path's range.
TEST(Halftone, RowLoopEqualsThePixelByPixelScreen)
{
    const DitherTables t = readyTables();
    std::mt19937 rng(530054);
    const int widths[] = {1, 7, 8, 9, 15, 16, 17, 31, 33, 64, 67, 130};
    const float cells[] = {0.3f, 1.0f, 2.5f, 7.0f, 8.0f, 11.3f, -6.0f, 40.0f, 1e-6f, 1e-30f, 1e6f, 1e30f};
    std::uniform_real_distribution<float> anyAngle(-400.0f, 400.0f);
    std::uniform_real_distribution<float> anyCell(0.5f, 30.0f);
    for (int run = 0; run < 300; ++run) {
        const int w = widths[rng() % std::size(widths)];
        const int h = 1 + int(rng() % 40);
        const bool argb = rng() % 2;
        const float cell = rng() % 2 ? cells[rng() % std::size(cells)] : anyCell(rng);
        const float angle = rng() % 4 == 0 ? float(rng() % 8) * 45.0f : anyAngle(rng);
        const QImage input = noise(w, h, rng, argb);
        SCOPED_TRACE(testing::Message() << "run " << run << ": " << w << "x" << h << (argb ? " argb" : " grey")
                                        << " cell " << cell << " angle " << angle);
        const QImage out = halftoneImage(t, input, cell, angle);
        ASSERT_NO_FATAL_FAILURE(expectBitonalForm(out, w, h));
        ASSERT_EQ(out, referenceScreen(input, cell, angle));
    }
    // A photo-sized row at a real screen, where the fast path does all the work.
    const QImage wide = noise(3001, 3, rng);
    for (const float angle : {0.0f, 22.5f, 45.0f, -73.0f}) {
        SCOPED_TRACE(testing::Message() << "wide row at " << angle);
        ASSERT_EQ(halftoneImage(t, wide, 5.9f, angle), referenceScreen(wide, 5.9f, angle));
    }
}

// A layer file may hold a cell size or angle that is not a number, infinite or 0; such a
// screen gives no image instead of dot indices far outside the profile.
TEST(Halftone, UnusableScreenGivesNoImage)
{
    const DitherTables t = readyTables();
    const QImage input = uniform(20, 10, 100);
    struct Case
    {
        float cell, angle;
        bool image;
    };
    const Case cases[] = {
        {0.0f, 0.0f, false},    {-0.0f, 0.0f, false},  {kNaN, 0.0f, false}, {kInf, 0.0f, false},
        {-kInf, 0.0f, false},   {1e-39f, 0.0f, false}, {8.0f, kNaN, false}, {8.0f, kInf, false},
        {8.0f, -kInf, false},   {kNaN, kNaN, false},
        // Odd but finite screens still draw.
        {-8.0f, 30.0f, true},   {1e-30f, 0.0f, true},  {1e30f, 10.0f, true}, {8.0f, 1e30f, true},
        {0.001f, 45.0f, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "cell " << c.cell << " angle " << c.angle);
        const QImage out = halftoneImage(t, input, c.cell, c.angle);
        if (c.image) {
            ASSERT_NO_FATAL_FAILURE(expectBitonalForm(out, 20, 10));
        } else {
            EXPECT_TRUE(out.isNull());
        }
    }
    EXPECT_TRUE(halftoneImage(t, QImage(), 8.0f, 0.0f).isNull());
    EXPECT_TRUE(halftoneImage(t, QImage(0, 5, QImage::Format_Grayscale8), 8.0f, 0.0f).isNull());
    EXPECT_TRUE(halftoneImage(t, QImage(7, 0, QImage::Format_Grayscale8), 8.0f, 0.0f).isNull());
}

// Sizes 0..40, both formats, cell sizes and angles from the usual to the unusable; under the
// sanitizers any stray index or conversion would report.
TEST(Halftone, RandomRunKeepsTheForm)
{
    constexpr int kRuns = 2000;
    const DitherTables t = readyTables();
    std::mt19937 rng(500050);
    const float cells[] = {0.0f, -0.0f, kNaN, kInf, -kInf, 1e-39f, 1e-30f, 1e-6f, 0.5f, 1.0f, 2.0f,
                           3.7f, 8.0f, 12.5f, -6.0f, 1e6f, 1e30f};
    const float angles[] = {0.0f, 45.0f, 405.0f, 90.0f, -30.0f, kNaN, kInf, -kInf, 1e30f, -1e30f};
    std::uniform_real_distribution<float> anyAngle(-720.0f, 720.0f);
    std::uniform_real_distribution<float> anyCell(0.3f, 40.0f);
    for (int run = 0; run < kRuns; ++run) {
        const int w = int(rng() % 41);
        const int h = int(rng() % 41);
        const bool argb = rng() % 2;
        const float cell = rng() % 2 ? cells[rng() % std::size(cells)] : anyCell(rng);
        const float angle = rng() % 2 ? angles[rng() % std::size(angles)] : anyAngle(rng);
        const QImage input = noise(w, h, rng, argb);
        SCOPED_TRACE(testing::Message() << "run " << run << ": " << w << "x" << h << (argb ? " argb" : " grey")
                                        << " cell " << cell << " angle " << angle);
        const QImage out = halftoneImage(t, input, cell, angle);
        const bool drawable = w > 0 && h > 0 && std::isfinite(cell) && std::isfinite(1.0f / cell)
                           && std::isfinite(angle);
        if (drawable) {
            ASSERT_NO_FATAL_FAILURE(expectBitonalForm(out, w, h));
        } else {
            ASSERT_TRUE(out.isNull());
        }
    }
}

} // namespace

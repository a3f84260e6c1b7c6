// Tone table limits, the enhancement and the crop rendering of bitmaps.

#include "document/image/ImageProcessing.h"
#include "document/shapes/BitmapShape.h"
#include "document/shapes/EllipseShape.h"
#include "document/shapes/GroupShape.h"
#include "document/shapes/RectShape.h"
#include "document/shapes/ShapeFillPainter.h"

#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <cmath>

namespace {

using ImageProcessing::ToneTable;

// The step of 7 per column makes a row climb and then drop sharply where it wraps: in row 0,
// column 36 holds 252 and column 37 holds 259 % 256 = 3. Those drops give the blur and sharpening
// tests large differences, while the climbs between them give small ones.
QImage greyRamp(int w, int h)
{
    // QImage pads its rows to 4 bytes, so pixels are written through scanLine(y) and not as one
    // running buffer.
    QImage img(w, h, QImage::Format_Grayscale8);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.scanLine(y)[x] = uchar((x * 7 + y * 13) % 256);
    return img;
}

TEST(ToneTable, NeutralSettingsAreNearlyIdentityAndContrastMinusOneIsFlat)
{
    // Brightness 0, contrast 0 and gamma 1 are the neutral settings; the tolerance of one level
    // leaves room for rounding.
    const ToneTable neutral = ImageProcessing::buildToneTable(0.0f, 0.0f, 1.0f);
    for (int i = 0; i < 256; ++i)
        EXPECT_NEAR(neutral[size_t(i)], i, 1) << i;

    // A factor of 0 maps every value to the brightness level.
    const ToneTable flat = ImageProcessing::buildToneTable(0.25f, -1.0f, 1.0f);
    // Entry 0 serves as the reference, so the loop asks for a flat table without fixing which
    // level it holds.
    for (int i = 1; i < 256; ++i)
        EXPECT_EQ(flat[size_t(i)], flat[0]) << i;
}

TEST(ToneTable, VanishingDenominatorGivesASteepCurveNotADivisionByZero)
{
    // contrast × 255 truncates to 259, where 66045 − 255·C is 0.
    const float vanishing = 259.5f / 255.0f;
    // The extra half keeps the product well away from 259 and 260, so float rounding cannot move
    // the truncated value to a neighbour and miss the special case.
    ASSERT_EQ(int(vanishing * 255.0f), 259);
    const ToneTable table = ImageProcessing::buildToneTable(0.0f, vanishing, 1.0f);
    // The steepest curve: black below the perceptual middle (input 55.5), white above.
    for (int i = 0; i < 256; ++i) {
        SCOPED_TRACE(i);
        // The step lies between entries 55 and 56, with no intermediate level on either side.
        EXPECT_EQ(table[size_t(i)], i <= 55 ? 0 : 255);
    }
    // Its neighbours stay ordinary, steep curves.
    const ToneTable below = ImageProcessing::buildToneTable(0.0f, 258.5f / 255.0f, 1.0f);
    EXPECT_EQ(below[0], 0);
    EXPECT_EQ(below[255], 255);
}

TEST(ToneTable, AppliesToGreyBytesAndToTheColourBytesOfArgb)
{
    const ToneTable table = ImageProcessing::buildToneTable(0.2f, 0.3f, 1.4f);
    // A width of 37 leaves three padding bytes at the end of each row, so code that took the row
    // length for the width would go wrong from row 1 on.
    const QImage grey = greyRamp(37, 5);
    const QImage out = ImageProcessing::applyToneTable(grey, table);
    ASSERT_EQ(out.format(), QImage::Format_Grayscale8);
    for (int y = 0; y < grey.height(); ++y)
        for (int x = 0; x < grey.width(); ++x)
            ASSERT_EQ(out.constScanLine(y)[x], table[grey.constScanLine(y)[x]]);

    // The pixels are grey with three different alphas, so one table lookup predicts all three
    // colour bytes. The pixel with alpha 0 is included because ARGB32 keeps its colour bytes even
    // when it is invisible.
    QImage argb(3, 1, QImage::Format_ARGB32);
    argb.setPixel(0, 0, qRgba(10, 10, 10, 200));
    argb.setPixel(1, 0, qRgba(128, 128, 128, 0));
    argb.setPixel(2, 0, qRgba(250, 250, 250, 255));
    const QImage outArgb = ImageProcessing::applyToneTable(argb, table);
    for (int x = 0; x < 3; ++x) {
        const QRgb before = argb.pixel(x, 0);
        const QRgb after = outArgb.pixel(x, 0);
        EXPECT_EQ(qAlpha(after), qAlpha(before));
        EXPECT_EQ(qBlue(after), table[size_t(qBlue(before))]);
        EXPECT_EQ(qRed(after), qBlue(after));
        EXPECT_EQ(qGreen(after), qBlue(after));
    }
}

TEST(Enhancement, RadiusOneChangesNothingAndDenoiseLimitsTheChange)
{
    const QImage src = greyRamp(40, 30);
    // A 1 x 1 kernel: the blurred image is the grey image itself.
    const QImage blurredOne = ImageProcessing::blurGrey(src, 1);
    EXPECT_EQ(blurredOne, src);
    // enhance writes into its first argument, so each call gets its own copy and src stays
    // available as the reference.
    QImage same = src.copy();
    // With the blurred image equal to the source the difference is 0 everywhere, so even an amount
    // of 5 adds nothing.
    ImageProcessing::enhance(same, blurredOne, 5.0f, 0);
    EXPECT_EQ(same, src);

    const QImage blurred = ImageProcessing::blurGrey(src, 4);
    ASSERT_EQ(blurred.size(), src.size());
    const int denoise = 10;
    const float amount = 1.5f;
    QImage all = src.copy();
    QImage limited = src.copy();
    ImageProcessing::enhance(all, blurred, amount, 0);
    ImageProcessing::enhance(limited, blurred, amount, denoise);
    int changed = 0;
    for (int y = 0; y < src.height(); ++y)
        for (int x = 0; x < src.width(); ++x) {
            const int s = src.constScanLine(y)[x];
            // The difference is signed: positive where a pixel is brighter than its surroundings,
            // which sharpening brightens further, and negative where it is darker.
            const int d = s - blurred.constScanLine(y)[x];
            // For s = 100 and d = 5 this gives 107.5, rounded to 108; for s = 250 and d = 20 it
            // gives 280, clamped to 255.
            const int expected = std::clamp(int(std::lround(s + d * amount)), 0, 255);
            ASSERT_EQ(all.constScanLine(y)[x], expected) << x << "," << y;
            const int lim = limited.constScanLine(y)[x];
            // The comparison is strict: a difference of exactly 10 keeps the source value, while
            // 11 gets the full s + 16.5, not a part reduced by the threshold.
            ASSERT_EQ(lim, std::abs(d) > denoise ? expected : s) << x << "," << y;
            changed += lim != s;
        }
    // Without a changed pixel the threshold would have held back the whole image, and the
    // sharpened branch would have gone untested.
    EXPECT_GT(changed, 0);
}

TEST(Enhancement, ArgbPixelsChangeTheirColourBytesAndKeepTheirAlpha)
{
    QImage argb(3, 1, QImage::Format_ARGB32);
    argb.setPixel(0, 0, qRgba(100, 100, 100, 40));
    argb.setPixel(1, 0, qRgba(200, 200, 200, 255));
    argb.setPixel(2, 0, qRgba(100, 100, 100, 90));
    QImage blurred(3, 1, QImage::Format_Grayscale8);
    blurred.scanLine(0)[0] = 90;  // d = 10
    blurred.scanLine(0)[1] = 150; // d = 50
    blurred.scanLine(0)[2] = 104; // d = -4
    ImageProcessing::enhance(argb, blurred, 2.0f, 5);
    // d = 10 exceeds the threshold of 5, so the colour becomes 100 + 10·2 = 120 and the alpha
    // stays 40.
    EXPECT_EQ(argb.pixel(0, 0), qRgba(120, 120, 120, 40));
    EXPECT_EQ(argb.pixel(1, 0), qRgba(255, 255, 255, 255)); // 300 clamped
    EXPECT_EQ(argb.pixel(2, 0), qRgba(100, 100, 100, 90));  // |d| <= denoise: unchanged

    QImage premultiplied = argb.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // This copy shares its pixels until the other image is opened for writing; Qt then detaches
    // them, so the old values survive here for the comparison.
    const QImage before = premultiplied;
    // A threshold of 0 holds back no difference, so an unchanged result is due to the format and
    // not to the denoise limit.
    ImageProcessing::enhance(premultiplied, blurred, 2.0f, 0);
    EXPECT_EQ(premultiplied, before); // other formats are left alone
}

TEST(Enhancement, BlurMatchesAHandComputedBorderReflectedKernel)
{
    // Radius 2: a 3-tap kernel with OpenCV's fixed small-kernel weights 1/4, 1/2, 1/4 in
    // each direction, borders reflected without repeating the edge pixel.
    QImage src(3, 1, QImage::Format_Grayscale8);
    src.scanLine(0)[0] = 0;
    src.scanLine(0)[1] = 100;
    src.scanLine(0)[2] = 200;
    const QImage b = ImageProcessing::blurGrey(src, 2);
    // The missing left neighbour is taken from pixel 1. Repeating the edge pixel instead would
    // give (0 + 2·0 + 100) / 4 = 25.
    EXPECT_EQ(b.constScanLine(0)[0], 50);  // (100 + 2·0 + 100) / 4
    EXPECT_EQ(b.constScanLine(0)[1], 100);
    EXPECT_EQ(b.constScanLine(0)[2], 150); // (100 + 2·200 + 100) / 4

    // A radius from a file far past the editor's 100 is held to it: no overflowing kernel.
    const QImage huge = ImageProcessing::blurGrey(src, 1 << 30);
    EXPECT_EQ(huge.constScanLine(0)[0], ImageProcessing::blurGrey(src, 100).constScanLine(0)[0]);
}

// A 100 x 60 px bitmap at 10 px/mm (10 x 6 mm) cropped by a 4 x 2 mm rectangle at its centre.
TEST(CropRendering, KeepsPixelsInsideTheShapeAndMakesTheRestTransparent)
{
    BitmapShape bitmap;
    bitmap.halfWidth = 5.0f;
    bitmap.halfHeight = 3.0f;
    bitmap.setTransform(Matrix2x3::fromTranslation({50.0f, 20.0f}));
    RectShape crop;
    crop.halfWidth = 2.0f;
    crop.halfHeight = 1.0f;
    // Bitmap and crop share a centre away from the document origin, so the crop must be placed
    // relative to the bitmap: (50, 20) mm lands at (50, 30) in pixels.
    crop.setTransform(Matrix2x3::fromTranslation({50.0f, 20.0f}));

    QImage source = greyRamp(100, 60).convertToFormat(QImage::Format_ARGB32);
    // 10000 dots per metre are 10 px/mm, the same scale as the painter's resolution of 254 dpi.
    source.setDotsPerMeterX(10000);
    source.setDotsPerMeterY(10000);
    ShapeFillPainter painter(source);
    painter.shape = &crop;
    painter.bitmap = &bitmap;
    painter.resolution = 254.0f;
    const QImage out = ShapeBitmapRenderer::renderInto(painter, false);
    ASSERT_EQ(out.size(), source.size());
    EXPECT_EQ(out.format(), QImage::Format_ARGB32);
    EXPECT_EQ(out.dotsPerMeterX(), 10000);

    // Inside: pixel columns 30..69, rows 20..39. One pixel of antialiased edge is left out.
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 100; ++x) {
            const bool inside = x > 30 && x < 69 && y > 20 && y < 39;
            // Columns 29, 30, 69 and 70 belong to neither set in the rows beside the crop; there
            // the antialiasing may blend.
            const bool outside = x < 29 || x > 70 || y < 19 || y > 40;
            const QRgb p = out.pixel(x, y);
            if (inside) {
                ASSERT_EQ(p, source.pixel(x, y)) << x << "," << y;
            } else if (outside) {
                // The colour must be white as well as transparent, so clearing the alpha alone and
                // leaving the source grey would fail.
                ASSERT_EQ(p, qRgba(255, 255, 255, 0)) << x << "," << y;
            }
        }

    // The second argument trims the result to the crop: 4 x 2 mm at 10 px/mm is 40 x 20 pixels.
    const QImage cropped = ShapeBitmapRenderer::renderInto(painter, true);
    EXPECT_EQ(cropped.size(), QSize(40, 20));
}

TEST(CropRendering, AGroupOfRingsLeavesTheHoleTransparent)
{
    BitmapShape bitmap;
    bitmap.halfWidth = 5.0f;
    bitmap.halfHeight = 5.0f;
    GroupShape group;
    auto *outer = new EllipseShape;
    outer->halfWidth = outer->halfHeight = 4.0f;
    auto *inner = new EllipseShape;
    inner->halfWidth = inner->halfHeight = 2.0f;
    group.addChild(outer, false);
    group.addChild(inner, false);

    QImage source(100, 100, QImage::Format_ARGB32);
    // The source is opaque throughout, so a zero alpha in the result can come from the crop alone.
    source.fill(qRgba(0, 0, 0, 255));
    source.setDotsPerMeterX(10000);
    source.setDotsPerMeterY(10000);
    ShapeFillPainter painter(source);
    painter.shape = &group;
    painter.bitmap = &bitmap;
    painter.resolution = 254.0f;
    const QImage out = ShapeBitmapRenderer::renderInto(painter, false);
    // The centre lies within two outlines, an even count, so the odd-even rule leaves it empty; a
    // union of the ellipses would have filled it.
    EXPECT_EQ(qAlpha(out.pixel(50, 50)), 0);   // inside both rings: a hole
    EXPECT_EQ(qAlpha(out.pixel(50, 20)), 255); // 3 mm from the centre: between the rings
    EXPECT_EQ(qAlpha(out.pixel(50, 5)), 0);    // outside both
}

} // namespace

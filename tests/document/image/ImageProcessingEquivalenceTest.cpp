// The table-driven, multi-threaded tone table and enhancement against the straightforward
// per-pixel loops they replaced, kept here as the reference: every byte of the result (row
// padding included) and the image's metadata must agree on random images and settings.

#include "document/image/ImageProcessing.h"
#include "document/shapes/BitmapShape.h"

#include <gtest/gtest.h>

#include <QColorSpace>
#include <QImage>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>

namespace {

using ImageProcessing::ToneTable;

// --- The reference: the per-pixel loops as first written. ---

uint8_t referenceClampToByte(float v)
{
    // Written as a negated comparison so that NaN, for which every ordered comparison is false,
    // ends here as 0 instead of reaching the cast, where converting it would be undefined.
    if (!(v > 0.0f))
        return 0;
    if (v >= 255.0f)
        return 255;
    // The cast truncates, 114.9 to 114; a caller that wants rounding adds 0.5 first, as
    // referenceEnhance does.
    return static_cast<uint8_t>(v);
}

// Premultiplied ARGB is deliberately not matched, so both reference loops leave such images as
// they are.
bool referenceThirtyTwoBit(QImage::Format f)
{
    return f == QImage::Format_ARGB32 || f == QImage::Format_RGB32;
}

// Works on a deep copy, so the source is never written. A 32-bit pixel is looked up by its first
// byte alone and comes out grey: bytes 10, 200, 30, 255 become table[10] three times, then the
// untouched 255. Other formats return as a plain copy.
QImage referenceApplyToneTable(const QImage &source, const ToneTable &table)
{
    QImage working = source.copy();
    if (working.isNull())
        return working;
    const int w = working.width();
    const int h = working.height();
    if (working.format() == QImage::Format_Grayscale8) {
        for (int y = 0; y < h; ++y) {
            uchar *row = working.scanLine(y);
            for (int x = 0; x < w; ++x)
                row[x] = table[row[x]];
        }
    } else if (referenceThirtyTwoBit(working.format())) {
        for (int y = 0; y < h; ++y) {
            uchar *p = working.scanLine(y);
            for (int x = 0; x < w; ++x, p += 4) {
                const uchar v = table[p[0]];
                p[0] = v;
                p[1] = v;
                p[2] = v;
            }
        }
    }
    return working;
}

// Sharpens in place by pushing each pixel away from its blurred neighbour value: s + (s - b) *
// amount. With s = 100, b = 90 and amount 1.5 the result is 115. A format outside grey and the two
// 32-bit ones, or a blurred image that is null, of another size or not grey, leaves the working
// image unchanged.
void referenceEnhance(QImage &working, const QImage &blurred, float amount, int denoise)
{
    const QImage::Format f = working.format();
    const bool grey = f == QImage::Format_Grayscale8;
    if ((!grey && !referenceThirtyTwoBit(f)) || blurred.isNull() || blurred.size() != working.size()
        || blurred.format() != QImage::Format_Grayscale8)
        return;
    // Colour images need their grey values taken before the loop starts overwriting pixels; a grey
    // image serves as its own source, so no copy is made.
    const QImage sourceGrey = grey ? QImage() : ImageProcessing::greyCopy(working);
    if (!grey && sourceGrey.isNull())
        return;
    const int w = working.width();
    const int h = working.height();
    // Grey images without denoising also process pixels with d == 0. For finite amounts that
    // changes nothing, but with an infinite amount 0 * infinity is NaN and the pixel becomes 0,
    // whereas skipping would keep it. A colour image at denoise 0 does skip d == 0, and such
    // pixels keep their three differing channels.
    const bool every = grey && denoise <= 0;
    for (int y = 0; y < h; ++y) {
        uchar *out = working.scanLine(y);
        // For grey images s and out are the same row. That works because each pixel depends only
        // on its own old value, which is read before it is written.
        const uchar *s = grey ? out : sourceGrey.constScanLine(y);
        const uchar *b = blurred.constScanLine(y);
        for (int x = 0; x < w; ++x) {
            const int d = int(s[x]) - int(b[x]);
            if (!every && std::abs(d) <= denoise)
                continue;
            const float v = static_cast<float>(s[x]) + static_cast<float>(d) * amount;
            // Adding 0.5 before the truncating clamp rounds to nearest: 114.6 becomes 115.1 and
            // then 115. A NaN fails the first test and is turned into 0 by the clamp.
            const uchar value = v <= 0.0f ? 0 : referenceClampToByte(v + 0.5f);
            if (grey) {
                out[x] = value;
            } else {
                // The fourth byte, p[3], is left alone, so alpha survives the enhancement.
                uchar *p = out + 4 * x;
                p[0] = value;
                p[1] = value;
                p[2] = value;
            }
        }
    }
}

// --- Random inputs. ---

// Every byte random, row padding included, and some metadata that a copy carries along.
QImage randomImage(std::mt19937 &rng, int w, int h, QImage::Format format, bool colourSpace = false)
{
    QImage img(w, h, format);
    uchar *bits = img.bits();
    // sizeInBytes counts the padding at the row ends, which QImage leaves uninitialised; filling
    // it makes the whole-buffer comparison in sameBytes repeatable.
    for (qsizetype i = 0; i < img.sizeInBytes(); ++i)
        bits[i] = uchar(rng());
    img.setDotsPerMeterX(int(rng() % 20000));
    img.setDotsPerMeterY(int(rng() % 20000));
    img.setOffset(QPoint(int(rng() % 50), -int(rng() % 50)));
    img.setText(QStringLiteral("Source"), QString::number(rng()));
    img.setText(QStringLiteral("Author"), QStringLiteral("bench"));
    // The random draw comes before the format test, so a grey image uses up as many numbers as a
    // colour one when colourSpace is set.
    if (colourSpace && rng() % 2 && format != QImage::Format_Grayscale8)
        img.setColorSpace(QColorSpace::SRgb);
    return img;
}

// A blurred image close to the source in places and far from it elsewhere, so that both
// sides of a denoise threshold are hit.
QImage nearbyGrey(std::mt19937 &rng, const QImage &grey)
{
    QImage out(grey.size(), QImage::Format_Grayscale8);
    for (int y = 0; y < grey.height(); ++y) {
        const uchar *s = grey.constScanLine(y);
        uchar *b = out.scanLine(y);
        for (int x = 0; x < grey.width(); ++x) {
            // Within each row, one run of 7 pixels in three may differ by up to 255, the others by
            // at most 12. For spread 12 the next line draws 0 to 24 and subtracts 12, giving -12
            // to 12.
            const int spread = (x / 7 + y) % 3 == 0 ? 255 : 12;
            const int v = int(s[x]) + int(rng() % (2 * spread + 1)) - spread;
            b[x] = uchar(std::clamp(v, 0, 255));
        }
    }
    return out;
}

// Strides and sizes are compared before the memcmp, so it never runs past the shorter buffer.
// Padding bytes count as part of the result.
bool sameBytes(const QImage &a, const QImage &b)
{
    return a.format() == b.format() && a.size() == b.size() && a.bytesPerLine() == b.bytesPerLine()
           && a.sizeInBytes() == b.sizeInBytes()
           && std::memcmp(a.constBits(), b.constBits(), size_t(a.sizeInBytes())) == 0;
}

// These are EXPECT checks, so a single run reports every field that differs. The loop covers only
// a's keys, which is enough because the key lists have just been compared.
void expectSameMetadata(const QImage &a, const QImage &b)
{
    EXPECT_EQ(a.dotsPerMeterX(), b.dotsPerMeterX());
    EXPECT_EQ(a.dotsPerMeterY(), b.dotsPerMeterY());
    EXPECT_EQ(a.offset(), b.offset());
    EXPECT_EQ(a.devicePixelRatio(), b.devicePixelRatio());
    EXPECT_EQ(a.textKeys(), b.textKeys());
    for (const QString &key : a.textKeys())
        EXPECT_EQ(a.text(key), b.text(key));
    EXPECT_EQ(a.colorSpace(), b.colorSpace());
}

struct Size
{
    int w;
    int h;
};

// Small ones run on one thread, the large ones on the pool; odd widths give grey rows padding.
const Size kSizes[] = {{1, 1}, {3, 5}, {37, 11}, {257, 3}, {701, 523}, {1024, 600}, {613, 1201}};

// The first three formats are processed; the last two check that unsupported images come back
// unchanged.
const QImage::Format kFormats[] = {QImage::Format_Grayscale8, QImage::Format_ARGB32,
                                   QImage::Format_RGB32, QImage::Format_ARGB32_Premultiplied,
                                   QImage::Format_RGB888};

TEST(ImageProcessingEquivalence, ToneTableMatchesThePerPixelLoopOnRandomImages)
{
    std::mt19937 rng(20240611);
    std::uniform_real_distribution<float> unit(-1.2f, 1.2f);
    std::uniform_real_distribution<float> gammaRange(0.05f, 5.0f);
    for (const Size &size : kSizes) {
        for (QImage::Format format : kFormats) {
            for (int round = 0; round < 3; ++round) {
                const float brightness = unit(rng);
                const float contrast = unit(rng);
                const float gamma = gammaRange(rng);
                // The seed is fixed, and the trace prints the drawn settings, so a failing
                // combination can be identified and run again.
                SCOPED_TRACE(testing::Message() << size.w << "x" << size.h << " format " << format
                                                << " b " << brightness << " c " << contrast
                                                << " g " << gamma);
                const QImage src = randomImage(rng, size.w, size.h, format, true);
                const ToneTable table = ImageProcessing::buildToneTable(brightness, contrast, gamma);
                const QImage expected = referenceApplyToneTable(src, table);
                const QImage actual = ImageProcessing::applyToneTable(src, table);
                ASSERT_TRUE(sameBytes(actual, expected));
                expectSameMetadata(actual, expected);
            }
        }
    }
}

TEST(ImageProcessingEquivalence, ToneTableOverForeignRowsMatchesThePlainCopy)
{
    // Rows longer than Qt's own alignment: the copy and the table keep the source's layout.
    std::mt19937 rng(7);
    // A 33-byte grey row would normally be padded to 36 bytes; the stride of 64 forces a layout
    // that Qt would not choose itself.
    const int w = 33;
    const int h = 17;
    const int bpl = 64;
    std::vector<uchar> buffer(size_t(bpl) * h);
    for (uchar &b : buffer)
        b = uchar(rng());
    // This constructor wraps the buffer without copying it, so buffer has to outlive src.
    const QImage src(buffer.data(), w, h, bpl, QImage::Format_Grayscale8);
    const ToneTable table = ImageProcessing::buildToneTable(0.1f, 0.4f, 1.3f);
    const QImage expected = referenceApplyToneTable(src, table);
    const QImage actual = ImageProcessing::applyToneTable(src, table);
    ASSERT_EQ(actual.size(), expected.size());
    // Compares just the 33 pixel bytes of each row, so stride and padding play no part here,
    // unlike in sameBytes.
    for (int y = 0; y < h; ++y)
        ASSERT_EQ(std::memcmp(actual.constScanLine(y), expected.constScanLine(y), size_t(w)), 0) << y;
}

TEST(ImageProcessingEquivalence, EnhancementMatchesThePerPixelLoopOnRandomImages)
{
    std::mt19937 rng(99);
    // Amounts at the edges of float arithmetic: huge ones saturate to 0 or 255, while infinity and
    // NaN reach the NaN handling of the reference.
    const float special[] = {0.0f, 1.0f, -1.0f, 1e-7f, 1e30f, -1e30f,
                             std::numeric_limits<float>::infinity(),
                             std::numeric_limits<float>::quiet_NaN()};
    std::uniform_real_distribution<float> amountRange(-3.0f, 12.0f);
    int round = 0;
    for (const Size &size : kSizes) {
        for (QImage::Format format : kFormats) {
            for (int k = 0; k < 4; ++k, ++round) {
                // Every third round takes the next special amount: round 0 uses 0.0, round 3 uses
                // 1.0, round 21 NaN, and round 24 starts over. The 140 rounds go through the list
                // several times.
                const float amount =
                    round % 3 == 0 ? special[size_t(round / 3) % std::size(special)] : amountRange(rng);
                // Ranges from -10 to 39, so both the path that processes every grey pixel and the
                // thresholded one are hit.
                const int denoise = int(rng() % 50) - 10;
                SCOPED_TRACE(testing::Message() << size.w << "x" << size.h << " format " << format
                                                << " amount " << amount << " denoise " << denoise);
                const QImage src = randomImage(rng, size.w, size.h, format);
                // Random bytes are no valid premultiplied pixels, which Qt's grey conversion
                // reads out of bounds; those formats are left alone anyway, so any grey will do.
                const bool processed = format == QImage::Format_Grayscale8
                                       || format == QImage::Format_ARGB32
                                       || format == QImage::Format_RGB32;
                const QImage grey = processed ? ImageProcessing::greyCopy(src)
                                              : randomImage(rng, size.w, size.h,
                                                            QImage::Format_Grayscale8);
                const QImage blurred = nearbyGrey(rng, grey);
                // Enhancement overwrites its argument, so each side gets its own deep copy of the
                // same source.
                QImage expected = src.copy();
                QImage actual = src.copy();
                referenceEnhance(expected, blurred, amount, denoise);
                ImageProcessing::enhance(actual, blurred, amount, denoise);
                ASSERT_TRUE(sameBytes(actual, expected));
                expectSameMetadata(actual, expected);
            }
        }
    }
}

TEST(ImageProcessingEquivalence, EnhancementWithTheRealBlurMatchesThePerPixelLoop)
{
    std::mt19937 rng(5);
    for (QImage::Format format : {QImage::Format_Grayscale8, QImage::Format_ARGB32}) {
        const QImage src = randomImage(rng, 801, 611, format);
        const ToneTable table = ImageProcessing::buildToneTable(0.05f, 0.25f, 1.2f);
        const QImage working = ImageProcessing::applyToneTable(src, table);
        // One blurred image feeds both sides, so this test compares the tone and enhancement
        // stages and not the blur itself.
        const QImage blurred = ImageProcessing::blurGrey(working, 6);
        for (int denoise : {0, 4}) {
            SCOPED_TRACE(testing::Message() << "format " << format << " denoise " << denoise);
            // Rebuilt for each denoise value, because the previous pass has already sharpened its
            // image in place.
            QImage expected = referenceApplyToneTable(src, table);
            QImage actual = working.copy();
            referenceEnhance(expected, blurred, 1.5f, denoise);
            ImageProcessing::enhance(actual, blurred, 1.5f, denoise);
            ASSERT_TRUE(sameBytes(actual, expected));
        }
    }
}

TEST(ImageProcessingEquivalence, ReusedStorageGivesTheSameImagesAsFreshOnes)
{
    std::mt19937 rng(31);
    for (QImage::Format format : {QImage::Format_Grayscale8, QImage::Format_ARGB32}) {
        SCOPED_TRACE(testing::Message() << "format " << format);
        const QImage src = randomImage(rng, 731, 409, format);
        // An unshared image of the same shape holding other pixels and metadata.
        QImage working = randomImage(rng, 731, 409, format);
        // constBits does not detach, so the pointer can be compared later to tell whether the
        // storage was reused; bits() could itself cause a copy.
        const uchar *storage = working.constBits();
        const ToneTable table = ImageProcessing::buildToneTable(-0.1f, 0.6f, 0.7f);
        ImageProcessing::applyToneTable(src, table, working);
        EXPECT_EQ(working.constBits(), storage);
        const QImage expected = referenceApplyToneTable(src, table);
        ASSERT_TRUE(sameBytes(working, expected));
        // The reused image started with other random metadata, so leftovers from it would show up
        // here.
        expectSameMetadata(working, expected);

        // Shared storage is left to its other owner.
        const QImage other = working;
        ImageProcessing::applyToneTable(src, ImageProcessing::buildToneTable(0.0f, 0.1f, 1.0f),
                                        working);
        EXPECT_NE(working.constBits(), other.constBits());
        ASSERT_TRUE(sameBytes(other, expected));

        QImage blurred(src.size(), QImage::Format_Grayscale8);
        // A uniform fill makes any pixel the blur failed to write stand out against the fresh
        // result.
        blurred.fill(7);
        const uchar *blurStorage = blurred.constBits();
        ImageProcessing::blurGrey(expected, 9, blurred);
        EXPECT_EQ(blurred.constBits(), blurStorage);
        const QImage fresh = ImageProcessing::blurGrey(expected, 9);
        ASSERT_TRUE(sameBytes(blurred, fresh));
        expectSameMetadata(blurred, fresh);
    }
}

// The bitmap's own pipeline over a run of property changes, each result next to the stages
// done by the reference loops on fresh images.
TEST(ImageProcessingEquivalence, BitmapAdjustmentsMatchTheReferenceStagesAcrossChanges)
{
    std::mt19937 rng(12);
    for (QImage::Format format : {QImage::Format_Grayscale8, QImage::Format_ARGB32}) {
        const QImage src = randomImage(rng, 640, 480, format);
        BitmapShape bitmap;
        bitmap.setUncached(true, true);
        bitmap.image = new QImage(src);
        bitmap.setIntProperty(BitmapShape::EnhanceRadiusProperty, 4);
        bitmap.setFloatProperty(BitmapShape::EnhanceAmountProperty, 150.0f);
        bitmap.setFloatProperty(BitmapShape::GammaProperty, 1.2f);
        struct Step { float contrast; float brightness; int denoise; };
        // One bitmap goes through all steps, so a stage result wrongly kept from an earlier step
        // shows as a mismatch. Contrast changes alone first, then all three settings change, then
        // contrast alone again.
        const Step steps[] = {{20.0f, 0.0f, 0}, {25.0f, 0.0f, 0}, {20.0f, 10.0f, 6}, {-40.0f, 10.0f, 6}};
        for (const Step &step : steps) {
            SCOPED_TRACE(testing::Message() << "format " << format << " contrast " << step.contrast
                                            << " brightness " << step.brightness);
            bitmap.setFloatProperty(BitmapShape::ContrastProperty, step.contrast);
            bitmap.setFloatProperty(BitmapShape::BrightnessProperty, step.brightness);
            bitmap.setIntProperty(BitmapShape::EnhanceDenoiseProperty, step.denoise);
            const QImage actual = bitmap.adjustedImage();
            // Reads the settings back from the bitmap's fields instead of the step, so any
            // conversion done by the setters applies equally to both sides.
            const ToneTable table =
                ImageProcessing::buildToneTable(bitmap.brightness, bitmap.contrast, bitmap.gamma);
            QImage expected = referenceApplyToneTable(src, table);
            // The radius 4 repeats the value set on the bitmap above, and the two must change
            // together. The blur is finished before referenceEnhance begins to modify expected,
            // since arguments are evaluated before the call.
            referenceEnhance(expected, ImageProcessing::blurGrey(expected, 4), bitmap.enhanceAmount,
                             bitmap.enhanceDenoise);
            ASSERT_TRUE(sameBytes(actual, expected));
            expectSameMetadata(actual, expected);
        }
    }
}

} // namespace

#include "document/image/ImageProcessing.h"

#include "core/LogHandler.h"
#include "core/geometry/Units.h"
#include "document/DocumentPrefs.h"
#include "document/shapes/BitmapShape.h"
#include "document/shapes/GroupShape.h"
#include "document/shapes/ShapeFillPainter.h"

#include <QColorSpace>
#include <QDebug>
#include <QPainter>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <vector>

namespace ImageProcessing {

namespace {
constexpr float kByteToUnit = 0.003921569f; // 1 / 255
constexpr float kToPerceptual = 0.45454544f; // 1 / 2.2
constexpr float kFromPerceptual = 2.2f;
// The contrast factor is (259·C + 66045) / (66045 − 255·C), C = contrast × 255.
constexpr int kContrastNumScale = 259;
constexpr int kContrastDenScale = 255;
constexpr int kContrastOffset = 66045;
constexpr float kFactorScale = 256.0f;

// float to int truncating toward zero, saturating where the value does not fit (so that
// contrast or brightness values far outside their range stay defined behaviour).
int truncToInt(float v)
{
    if (!(v == v))
        return 0;
    if (v >= static_cast<float>(INT_MAX))
        return INT_MAX;
    if (v <= static_cast<float>(INT_MIN))
        return INT_MIN;
    return static_cast<int>(v);
}

uint8_t clampToByte(float v)
{
    if (!(v > 0.0f))
        return 0;
    if (v >= 255.0f)
        return 255;
    return static_cast<uint8_t>(v);
}

bool isThirtyTwoBit(QImage::Format f)
{
    // Not the premultiplied form: grey values above the alpha would make invalid pixels.
    return f == QImage::Format_ARGB32 || f == QImage::Format_RGB32;
}

// Below this many pixels the threads cost more than they save.
constexpr qint64 kParallelPixels = qint64(1) << 18;
// Rows of roughly this many pixels go to one thread at a time.
constexpr qint64 kPixelsPerBand = qint64(1) << 16;

// Runs body(firstRow, endRow) over bands of rows covering 0..rows, on OpenCV's thread pool
// when the image is large. Bands write disjoint rows, so the result is the same however the
// rows are split.
template <typename Body>
void forRowBands(int rows, int width, Body body)
{
    const qint64 pixels = qint64(rows) * width;
    if (pixels < kParallelPixels) {
        body(0, rows);
        return;
    }
    cv::parallel_for_(
        cv::Range(0, rows), [&body](const cv::Range &r) { body(r.start, r.end); },
        double(std::max<qint64>(1, pixels / kPixelsPerBand)));
}

// What QImage::copy() carries besides the pixels (none of these formats has a colour table).
void copyImageMetadata(const QImage &from, QImage &to)
{
    to.setDotsPerMeterX(from.dotsPerMeterX());
    to.setDotsPerMeterY(from.dotsPerMeterY());
    to.setDevicePixelRatio(from.devicePixelRatio());
    to.setOffset(from.offset());
    for (const QString &key : from.textKeys())
        to.setText(key, from.text(key));
    to.setColorSpace(from.colorSpace());
}

// ARGB32 words are read whole; on a little-endian machine the first byte is the lowest.
static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN);

uchar pixelFirstByte(uint32_t pixel)
{
    return uchar(pixel & 0xffu);
}

// The pixel's first three bytes set to v, its alpha byte kept.
uint32_t withGreyColour(uint32_t pixel, uchar v)
{
    return (pixel & 0xff000000u) | (uint32_t(v) * 0x010101u);
}

size_t pairIndex(uchar s, uchar b)
{
    return (size_t(s) << 8) | b;
}

// s + (s - b) * amount rounded to nearest and clamped, for every pair; with denoise >= 0 a
// pair whose |s - b| is at most denoise keeps s.
std::vector<uchar> enhancementTable(float amount, int denoise)
{
    std::vector<uchar> table(size_t(256) * 256);
    for (int s = 0; s < 256; ++s) {
        for (int b = 0; b < 256; ++b) {
            const int d = s - b;
            uchar value = uchar(s);
            if (denoise < 0 || std::abs(d) > denoise) {
                const float v = static_cast<float>(s) + static_cast<float>(d) * amount;
                // Negative values clamp to 0 whichever way they round.
                value = v <= 0.0f ? 0 : clampToByte(v + 0.5f);
            }
            table[pairIndex(uchar(s), uchar(b))] = value;
        }
    }
    return table;
}
} // namespace

ToneTable buildToneTable(float brightness, float contrast, float gamma)
{
    const int c = static_cast<int16_t>(truncToInt(contrast * 255.0f));
    const float num = static_cast<float>(kContrastNumScale * c + kContrastOffset);
    int den = kContrastOffset - kContrastDenScale * c;
    // At C = 259 (contrast just above 101 %) the denominator vanishes; the steepest finite
    // curve, denominator 1, stands in for the infinite factor. In-range contrast never gets here.
    if (den == 0)
        den = 1;
    const int64_t factor = truncToInt(num / static_cast<float>(den) * kFactorScale);
    const int b = static_cast<int16_t>(truncToInt(brightness * static_cast<float>(kPerceptualMax)));

    ToneTable table{};
    for (int i = 0; i < 256; ++i) {
        const int l = static_cast<int16_t>(
            truncToInt(std::pow(static_cast<float>(i) * kByteToUnit, kToPerceptual)
                       * static_cast<float>(kPerceptualMax)));
        // 64-bit: a near-vanishing denominator gives factors whose product overflows int.
        int64_t v = b + factor * (l - kPerceptualMid) / 256 + kPerceptualMid;
        v = std::clamp<int64_t>(v, 0, kPerceptualMax);
        const float linear =
            std::pow(static_cast<float>(v) / static_cast<float>(kPerceptualMax), kFromPerceptual);
        table[static_cast<size_t>(i)] = clampToByte(std::pow(linear, gamma) * 255.0f);
    }
    return table;
}

QImage applyToneTable(const QImage &source, const ToneTable &table)
{
    QImage working;
    applyToneTable(source, table, working);
    return working;
}

void applyToneTable(const QImage &source, const ToneTable &table, QImage &working)
{
    const QImage::Format f = source.format();
    const bool grey = f == QImage::Format_Grayscale8;
    if (!grey && !isThirtyTwoBit(f)) {
        working = source.copy();
        return;
    }
    // The old pixels are overwritten whole, so storage nobody else sees can take the new ones;
    // the text keys must match because a key once set cannot be taken away again.
    const bool reusable = working.isDetached() && working.size() == source.size()
                          && working.format() == f && working.bytesPerLine() == source.bytesPerLine()
                          && working.textKeys() == source.textKeys();
    if (!reusable)
        working = QImage(source.size(), f);
    // An image over foreign memory may have rows of another length; the plain copy keeps its
    // exact bytes there, and the table then runs over that copy in place.
    const bool sameLayout = !working.isNull() && working.bytesPerLine() == source.bytesPerLine();
    if (!sameLayout) {
        working = source.copy();
        if (working.isNull())
            return;
    } else {
        copyImageMetadata(source, working);
    }
    uchar *to = working.bits();
    const uchar *from = sameLayout ? source.constBits() : to;
    const qsizetype bpl = working.bytesPerLine();
    const int w = working.width();
    const qsizetype rowBytes = qsizetype(w) * (grey ? 1 : 4);
    forRowBands(working.height(), w, [&](int y0, int y1) {
        for (int y = y0; y < y1; ++y) {
            const uchar *s = from + y * bpl;
            uchar *d = to + y * bpl;
            if (grey) {
                for (int x = 0; x < w; ++x)
                    d[x] = table[s[x]];
            } else {
                const auto *sp = reinterpret_cast<const uint32_t *>(s);
                auto *dp = reinterpret_cast<uint32_t *>(d);
                for (int x = 0; x < w; ++x)
                    dp[x] = withGreyColour(sp[x], table[pixelFirstByte(sp[x])]);
            }
            // Row padding stays as the copy would have it.
            if (from != to && bpl > rowBytes)
                std::memcpy(d + rowBytes, s + rowBytes, size_t(bpl - rowBytes));
        }
    });
}

QImage greyCopy(const QImage &image)
{
    if (image.format() == QImage::Format_Grayscale8)
        return image;
    return image.convertToFormat(QImage::Format_Grayscale8);
}

// Largest enhancement radius the editor offers.
constexpr int kMaxEnhanceRadius = 100;

QImage blurGrey(const QImage &image, int radius)
{
    QImage blurred;
    blurGrey(image, radius, blurred);
    return blurred;
}

void blurGrey(const QImage &image, int radius, QImage &blurred)
{
    if (radius <= 0 || image.isNull()) {
        blurred = QImage();
        return;
    }
    // The radius can come from a project file: keep it to the editor's range so the
    // kernel size neither overflows nor stalls the blur.
    radius = std::min(radius, kMaxEnhanceRadius);
    const QImage grey = greyCopy(image);
    // Storage nobody else sees, that carries nothing a fresh image would not, takes the
    // result; the blur reads no pixel of its target.
    const bool reusable = blurred.isDetached() && blurred.size() == grey.size()
                          && blurred.format() == QImage::Format_Grayscale8
                          && blurred.constBits() != grey.constBits() && blurred.offset().isNull()
                          && blurred.devicePixelRatio() == 1.0 && blurred.textKeys().isEmpty()
                          && !blurred.colorSpace().isValid();
    if (!reusable)
        blurred = QImage(grey.size(), QImage::Format_Grayscale8);
    if (grey.isNull() || blurred.isNull()) {
        blurred = QImage();
        return;
    }
    const cv::Mat src(grey.height(), grey.width(), CV_8UC1, const_cast<uchar *>(grey.constBits()),
                      static_cast<size_t>(grey.bytesPerLine()));
    cv::Mat dst(blurred.height(), blurred.width(), CV_8UC1, blurred.bits(),
                static_cast<size_t>(blurred.bytesPerLine()));
    const int k = 2 * radius - 1;
    cv::GaussianBlur(src, dst, cv::Size(k, k), 0.0, 0.0, cv::BORDER_REFLECT_101);
    blurred.setDotsPerMeterX(image.dotsPerMeterX());
    blurred.setDotsPerMeterY(image.dotsPerMeterY());
}

void enhance(QImage &working, const QImage &blurred, float amount, int denoise)
{
    const QImage::Format f = working.format();
    const bool grey = f == QImage::Format_Grayscale8;
    if ((!grey && !isThirtyTwoBit(f)) || blurred.isNull() || blurred.size() != working.size()
        || blurred.format() != QImage::Format_Grayscale8)
        return;
    const QImage sourceGrey = grey ? QImage() : greyCopy(working);
    if (!grey && sourceGrey.isNull())
        return;
    const bool every = grey && denoise <= 0;
    // Every (s, b) pair has one answer, so the float formula runs 65536 times instead of once
    // per pixel; a pair the denoise threshold protects keeps s, which for grey pixels is
    // the pixel itself.
    const std::vector<uchar> result = enhancementTable(amount, every ? -1 : denoise);
    const uchar *lut = result.data();
    const int w = working.width();
    uchar *bits = working.bits();
    const qsizetype bpl = working.bytesPerLine();
    forRowBands(working.height(), w, [&](int y0, int y1) {
        for (int y = y0; y < y1; ++y) {
            uchar *out = bits + y * bpl;
            const uchar *b = blurred.constScanLine(y);
            if (grey) {
                for (int x = 0; x < w; ++x)
                    out[x] = lut[pairIndex(out[x], b[x])];
                continue;
            }
            const uchar *s = sourceGrey.constScanLine(y);
            auto *p = reinterpret_cast<uint32_t *>(out);
            for (int x = 0; x < w; ++x) {
                const int d = int(s[x]) - int(b[x]);
                if (std::abs(d) > denoise)
                    p[x] = withGreyColour(p[x], lut[pairIndex(s[x], b[x])]);
            }
        }
    });
}

void scalePreviews(const QImage &finalImage, const QPixmap &full, QPixmap &quarter, QPixmap &eighth)
{
    const int w = finalImage.width();
    const int h = finalImage.height();
    const QImage half =
        finalImage.scaled(w / 2, h / 2, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const QImage quarterImage = half.scaled(half.width() / 2, half.height() / 2,
                                            Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const QImage eighthImage =
        finalImage.scaled(w / 8, h / 8, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    quarter = QPixmap::fromImage(quarterImage);
    eighth = QPixmap::fromImage(eighthImage);
    if (quarter.isNull())
        quarter = full;
    if (eighth.isNull())
        eighth = quarter;
}

namespace {

// Area average of a grey image, straight from its rows (no conversion to 32 bits on the way).
QImage shrinkGrey(const QImage &grey, int w, int h)
{
    QImage out(std::max(w, 1), std::max(h, 1), QImage::Format_Grayscale8);
    if (out.isNull())
        return out;
    const cv::Mat src(grey.height(), grey.width(), CV_8UC1, const_cast<uchar *>(grey.constBits()),
                      size_t(grey.bytesPerLine()));
    cv::Mat dst(out.height(), out.width(), CV_8UC1, out.bits(), size_t(out.bytesPerLine()));
    cv::resize(src, dst, dst.size(), 0.0, 0.0, cv::INTER_AREA);
    copyImageMetadata(grey, out);
    return out;
}

} // namespace

bool scaleGreyPreviews(const QImage &finalImage, QPixmap &full, QPixmap &quarter, QPixmap &eighth)
{
    if (finalImage.format() != QImage::Format_Grayscale8 || finalImage.isNull())
        return false;
    const int w = finalImage.width();
    const int h = finalImage.height();
    full = QPixmap::fromImage(finalImage, Qt::NoFormatConversion);
    quarter = QPixmap::fromImage(shrinkGrey(finalImage, w / 4, h / 4));
    eighth = QPixmap::fromImage(shrinkGrey(finalImage, w / 8, h / 8));
    if (quarter.isNull())
        quarter = full;
    if (eighth.isNull())
        eighth = quarter;
    return true;
}

} // namespace ImageProcessing

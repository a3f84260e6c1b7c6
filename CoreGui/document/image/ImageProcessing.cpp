#include "document/image/ImageProcessing.h"

#include "core/LogHandler.h"
#include "core/geometry/Units.h"
#include "document/DocumentPrefs.h"
#include "document/shapes/BitmapShape.h"
#include "document/shapes/GroupShape.h"
#include "document/shapes/ShapeFillPainter.h"

#include <QDebug>
#include <QPainter>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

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
    } else if (isThirtyTwoBit(working.format())) {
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
    if (radius <= 0 || image.isNull())
        return {};
    // The radius can come from a project file: keep it to the editor's range so the
    // kernel size neither overflows nor stalls the blur.
    radius = std::min(radius, kMaxEnhanceRadius);
    const QImage grey = greyCopy(image);
    QImage blurred(grey.size(), QImage::Format_Grayscale8);
    if (grey.isNull() || blurred.isNull())
        return {};
    const cv::Mat src(grey.height(), grey.width(), CV_8UC1, const_cast<uchar *>(grey.constBits()),
                      static_cast<size_t>(grey.bytesPerLine()));
    cv::Mat dst(blurred.height(), blurred.width(), CV_8UC1, blurred.bits(),
                static_cast<size_t>(blurred.bytesPerLine()));
    const int k = 2 * radius - 1;
    cv::GaussianBlur(src, dst, cv::Size(k, k), 0.0, 0.0, cv::BORDER_REFLECT_101);
    blurred.setDotsPerMeterX(image.dotsPerMeterX());
    blurred.setDotsPerMeterY(image.dotsPerMeterY());
    return blurred;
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
    const int w = working.width();
    const int h = working.height();
    const bool every = grey && denoise <= 0;
    for (int y = 0; y < h; ++y) {
        uchar *out = working.scanLine(y);
        const uchar *s = grey ? out : sourceGrey.constScanLine(y);
        const uchar *b = blurred.constScanLine(y);
        for (int x = 0; x < w; ++x) {
            const int d = int(s[x]) - int(b[x]);
            if (!every && std::abs(d) <= denoise)
                continue;
            const float v = static_cast<float>(s[x]) + static_cast<float>(d) * amount;
            // Rounded to nearest; negative values clamp to 0 whichever way they round.
            const uchar value = v <= 0.0f ? 0 : clampToByte(v + 0.5f);
            if (grey) {
                out[x] = value;
            } else {
                uchar *p = out + 4 * x;
                p[0] = value;
                p[1] = value;
                p[2] = value;
            }
        }
    }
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

} // namespace ImageProcessing

namespace {
using geom::kMmPerMetre;
constexpr float kInchesPerMetre = 39.37008f;
const QRgb kTransparentWhite = qRgba(255, 255, 255, 0);
} // namespace

QImage ShapeBitmapRenderer::renderInto(ShapeFillPainter &painter, bool cropToBounds)
{
    const int w = painter.width();
    const int h = painter.height();
    if (!painter.shape || !painter.bitmap)
        return {};
    // Document space to pixels: back into the bitmap's local space, millimetres to pixels,
    // and the image centre (the local origin) to the middle of the pixel grid.
    const float pixelsPerMm = static_cast<float>(painter.dotsPerMeterX()) / kMmPerMetre;
    painter.baseTransform = painter.bitmap->worldTransform().inverted().toQTransform()
                          * QTransform::fromScale(pixelsPerMm, pixelsPerMm)
                          * QTransform::fromTranslate(w / 2.0, h / 2.0);
    painter.clipRect = Rect2(0.0f, 0.0f, static_cast<float>(w), static_cast<float>(h));
    const float tolerance = DocumentPrefs::displayTolerance();
    painter.flatness = tolerance * tolerance;

    QImage result(w, h, QImage::Format_ARGB32);
    if (result.isNull()) {
        if (fileLoggingOn.load())
            qDebug() << "Unable to create bitmap buffer";
        return {};
    }
    result.fill(kTransparentWhite);
    const int dpm = static_cast<int>(painter.resolution * kInchesPerMetre);
    result.setDotsPerMeterX(dpm);
    result.setDotsPerMeterY(dpm);

    QList<Shape *> shapes;
    if (painter.shape->kind() == ShapeKind::Group) {
        const auto *group = static_cast<const GroupShape *>(painter.shape);
        for (Shape *c = group->firstChild(); c; c = c->nextShape())
            shapes.append(c);
    } else {
        shapes.append(painter.shape);
    }
    {
        QPainter target(&result);
        target.setRenderHint(QPainter::Antialiasing, true);
        painter.fillShapes(&target, shapes);
    }
    if (!cropToBounds)
        return result;
    const Rect2 &b = painter.shape->bounds();
    const QRect pixels = painter.baseTransform.mapRect(QRectF(b.x, b.y, b.width, b.height))
                             .toAlignedRect()
                             .intersected(result.rect());
    return result.copy(pixels);
}

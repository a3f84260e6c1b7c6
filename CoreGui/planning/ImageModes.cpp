/*
 * Turns a picture into one-bit black and white by the method a mode number selects. ditherImage is
 * the dispatcher: it hands error diffusion and Hacktone to functions declared elsewhere, and
 * threshold, ordered dither and sketch to the functions below. Those three allocate the output,
 * decide white or black per pixel, and leave the bit packing to packRow. A null image signals
 * failure, so callers have to test the result before using it.
 */
#include "planning/ImageModes.h"

#include "document/CutSetting.h"
#include "document/pathengine/BitonalImage.h"
#include "document/pathengine/DitherTables.h"
#include "document/pathengine/ErrorDiffusion.h"

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <QDebug>

#include <algorithm>
#include <exception>

namespace {

constexpr int kOpaqueAlpha = 128;   // a 32-bit pixel below this alpha counts as white
constexpr int kAlphaOffset = 3;     // alpha is the fourth byte of a 32-bit pixel
constexpr int kOrderedLevelScale = 8; // param 0..255 onto the tone scale of the matrices
constexpr int kSketchBlockDivisor = 32;
constexpr int kSketchMinBlock = 3;
constexpr double kSketchCPerParam = 0.25;
constexpr double kSketchWhite = 255.0;
constexpr uint8_t kSketchWhiteFrom = 128;

// Packs the bits of one output row eight at a time; white(x) says whether pixel x is white.
template<typename WhiteAt>
void packRow(uint8_t *out, int w, WhiteAt white)
{
    uint8_t acc = 0;
    int x = 0;
    for (; x < w; ++x) {
        // Pixel x lands in bit x & 7 of byte x >> 3, lowest bit first. With w = 10, byte 0 is
        // written at x = 7 and pixels 8 and 9 become bits 0 and 1 of byte 1.
        acc = uint8_t(acc | (uint8_t(white(x)) << (x & 7)));
        if ((x & 7) == 7) {
            out[x >> 3] = acc;
            acc = 0;
        }
    }
    // Writes the last, partly filled byte with its unused high bits zero. When w is a multiple of
    // 8 nothing is pending, and a store here would land past the row's last pixel byte.
    if (x & 7)
        out[x >> 3] = acc;
}

} // namespace

QImage ditherImage(const DitherTables &tables, const QImage &input, int mode, int param)
{
    switch (mode) {
    case DitherMode::Threshold:
    case DitherMode::Slice3D:
        // With the upper bound at 255 only param decides: 128 makes values 128 to 255 white.
        return thresholdImage(input, param, 255);
    case DitherMode::Ordered:
        return orderedDither(tables, input, tables.bayer, param);
    case DitherMode::Atkinson:
        return atkinsonDither(tables, input, param);
    case DitherMode::Dithered:
        return floydSteinbergDither(tables, input, param);
    case DitherMode::Stucki:
        return stuckiDither(tables, input, param);
    case DitherMode::Jarvis:
        return jarvisDither(tables, input, param);
    case DitherMode::Newsprint:
        return orderedDither(tables, input, tables.cluster, param);
    case DitherMode::Sketch:
        return sketchImage(input, kSketchDitherParam);
    case DitherMode::Grayscale:
    case DitherMode::DotMode:
        return input;
    case DitherMode::Hacktone:
        // Hacktone reads 32-bit pixels; a grey preview image is widened for it.
        if (input.depth() == 32 || input.isNull())
            return hacktoneImage(tables, input, kHacktoneSubPixels);
        return hacktoneImage(tables, input.convertToFormat(QImage::Format_ARGB32), kHacktoneSubPixels);
    default: // Halftone and numbers outside the catalogue
        return QImage();
    }
}

QImage thresholdImage(const QImage &input, int low, int high)
{
    QImage out = BitonalImage::create(input.width(), input.height());
    if (out.isNull())
        return out;
    const int w = input.width();
    const int step = BitonalImage::pixelStep(input);
    const bool hasAlpha = input.depth() == 32;
    // The range test is worked out once per possible value, so each pixel costs one lookup. If low
    // exceeds high, no value is in range.
    bool inRange[256];
    for (int v = 0; v < 256; ++v)
        inRange[v] = low <= v && v <= high;
    for (int y = 0; y < input.height(); ++y) {
        const uint8_t *src = input.constScanLine(y);
        uint8_t *dst = out.scanLine(y);
        if (hasAlpha) {
            packRow(dst, w, [&](int x) {
                // The alpha test overrides the value, so a transparent black pixel still comes out
                // white.
                const uint8_t *p = src + x * step;
                return (p[kAlphaOffset] < kOpaqueAlpha) | inRange[p[0]];
            });
        } else {
            packRow(dst, w, [&](int x) { return inRange[src[x * step]]; });
        }
    }
    return out;
}

QImage orderedDither(const DitherTables &tables, const QImage &input, const int16_t matrix[64], int param)
{
    QImage out = BitonalImage::create(input.width(), input.height());
    if (out.isNull())
        return out;
    constexpr int side = DitherTables::kMatrixSide;
    const int w = input.width();
    const int step = BitonalImage::pixelStep(input);
    // Scaled once per image: param 128 compares against 1024.
    const int level = param * kOrderedLevelScale;
    for (int y = 0; y < input.height(); ++y) {
        // The entries this row meets, by x mod 8.
        int16_t column[side];
        for (int i = 0; i < side; ++i)
            column[i] = matrix[i * side + y % side];
        const uint8_t *src = input.constScanLine(y);
        packRow(out.scanLine(y), w, [&](int x) {
            // Only the first byte of the pixel counts here; alpha is not consulted, unlike in
            // thresholdImage. Entry plus tone must fit in 16 bits, because the sum is narrowed
            // before the comparison.
            const int16_t sum = int16_t(column[x % side] + tables.gamma[src[x * step]]);
            return sum >= level;
        });
    }
    return out;
}

int sketchBlockSize(int w, int h)
{
    // OpenCV accepts only odd block sizes above 1. A shorter side of 200 gives 6, made odd as 7; a
    // side of 63 gives 1, which is raised to 3.
    const int block = (std::min(w, h) / kSketchBlockDivisor) | 1;
    return block == 1 ? kSketchMinBlock : block;
}

QImage sketchImage(const QImage &input, int param)
{
    if (input.width() <= 0 || input.height() <= 0)
        return QImage();
    const QImage grey = input.format() == QImage::Format_Grayscale8
                            ? input
                            : input.convertToFormat(QImage::Format_Grayscale8);
    if (grey.isNull())
        return QImage();
    QImage out = BitonalImage::create(grey.width(), grey.height());
    if (out.isNull())
        return out;

    const int w = grey.width();
    const int h = grey.height();
    cv::Mat result;
    try {
        // Wraps the pixels of grey without copying, so grey must outlive src. The stride is passed
        // because QImage pads its rows.
        const cv::Mat src(h, w, CV_8UC1, const_cast<uchar *>(grey.constBits()), size_t(grey.bytesPerLine()));
        // A pixel turns white when it exceeds the local mean minus the offset. For param 64 the
        // offset is 16, so flat areas stay white.
        cv::adaptiveThreshold(src, result, kSketchWhite, cv::ADAPTIVE_THRESH_GAUSSIAN_C, cv::THRESH_BINARY,
                              sketchBlockSize(w, h), param * kSketchCPerParam);
    } catch (const std::bad_alloc &) {
        qWarning().noquote() << "Bad alloc in sketchImage";
        return QImage();
    } catch (const std::exception &e) {
        qWarning().noquote() << "sketchImage: adaptive threshold failed:" << e.what();
        return QImage();
    }

    for (int y = 0; y < h; ++y) {
        const uint8_t *r = result.ptr<uint8_t>(y);
        packRow(out.scanLine(y), w, [&](int x) { return r[x] >= kSketchWhiteFrom; });
    }
    return out;
}

#include "planning/HT_Worker.h"

#include "planning/BitonalImage.h"
#include "planning/DitherTables.h"

#include <QImage>

#include <algorithm>
#include <cmath>

namespace {

// A dot radius of 0 (cell centre) .. sqrt(2) (corner) onto the dot profile's 0..1023.
constexpr float kRadiusToDotIndex = 723.37024f;
constexpr float kLastDotIndex = float(kDotLevelCount - 1);
// The threshold of an even cell is this minus the dot level: its black dot grows from the
// centre as the grey darkens from 254 to 127.
constexpr float kEvenCellTop = 254.0f;
// Cell indices are held to +-2^30 so that they convert to int32 whatever u is; above 2^24 a
// float has no fraction left, so no screen that can be drawn comes near the limit.
constexpr float kCellIndexLimit = 1073741824.0f;

struct ScreenAxis
{
    int32_t cell; // index of the cell along this axis
    float across; // -1 .. 1 across the cell
};

// The cell index is trunc(t), less one for a negative t; the fraction fmod(t, 1) (with t's
// sign), plus one for a negative t. t - trunc(t) is that fraction exactly, and cheaper than
// fmodf.
inline ScreenAxis screenAxis(float t)
{
    const float whole = std::trunc(t);
    float fraction = t - whole;
    // max(-limit, t) is -limit for a NaN, so the conversion below is always defined.
    int32_t cell = int32_t(std::min(std::max(-kCellIndexLimit, whole), kCellIndexLimit));
    if (t < 0.0f) {
        cell -= 1;
        fraction += 1.0f;
    }
    return {cell, 2.0f * fraction - 1.0f};
}

} // namespace

void HT_Worker::run()
{
    const int64_t height = input->height();
    const int width = input->width();
    const int first = int(height * band / bands);
    const int last = int(height * (band + 1) / bands) - 1;
    const int step = BitonalImage::pixelStep(*input);
    const Matrix2x3 m = screen;
    for (int y = first; y <= last; ++y) {
        const uint8_t *src = input->constScanLine(y);
        uint8_t *dst = outputBits + qsizetype(y) * outputStride;
        const float fy = float(y);
        uint8_t acc = 0;
        for (int x = 0; x < width; ++x) {
            const float fx = float(x);
            const ScreenAxis u = screenAxis(fx * m.m11 + fy * m.m21 + m.dx);
            const ScreenAxis v = screenAxis(fx * m.m12 + fy * m.m22 + m.dy);
            const float r = std::sqrt(u.across * u.across + v.across * v.across);
            // max(0, NaN) is 0: the index stays within the table for any r.
            const float index = std::min(std::max(0.0f, r * kRadiusToDotIndex), kLastDotIndex);
            const float level = dotLevel[int(index)];
            const bool evenCell = ((u.cell ^ v.cell) & 1) == 0;
            const float threshold = evenCell ? kEvenCellTop - level : level;
            acc = uint8_t(acc | (uint8_t(float(src[x * step]) > threshold) << (x & 7)));
            if ((x & 7) == 7) {
                dst[x >> 3] = acc;
                acc = 0;
            }
        }
        if (width & 7)
            dst[width >> 3] = acc;
    }
    ran.store(true, std::memory_order_release);
}

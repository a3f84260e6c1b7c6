#include "planning/HT_Worker.h"

#include "document/pathengine/BitonalImage.h"
#include "document/pathengine/DitherTables.h"

#include <QImage>

#include <algorithm>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// The bit of one pixel, as the row loop packs it.
inline unsigned screenBit(const Matrix2x3 &m, float fx, float fy, uint8_t grey)
{
    const ScreenAxis u = screenAxis(fx * m.m11 + fy * m.m21 + m.dx);
    const ScreenAxis v = screenAxis(fx * m.m12 + fy * m.m22 + m.dy);
    const float r = std::sqrt(u.across * u.across + v.across * v.across);
    // max(0, NaN) is 0: the index stays within the table for any r.
    const float index = std::min(std::max(0.0f, r * kRadiusToDotIndex), kLastDotIndex);
    const float level = dotLevel[int(index)];
    const bool evenCell = ((u.cell ^ v.cell) & 1) == 0;
    const float threshold = evenCell ? kEvenCellTop - level : level;
    return unsigned(float(grey) > threshold);
}

#if defined(__SSE2__)
// Below this size a screen coordinate converts to int32 exactly, so its whole part is the
// integer conversion and its cell index needs no clamp; the four-lane path relies on both.
constexpr double kLanePathLimit = 4194304.0; // 2^22

// Whether every screen coordinate of the image's pixels stays inside the four-lane range.
bool lanePathFits(const Matrix2x3 &m, int width, int height)
{
    const double w = width;
    const double h = height;
    const double u = w * std::fabs(double(m.m11)) + h * std::fabs(double(m.m21)) + std::fabs(double(m.dx));
    const double v = w * std::fabs(double(m.m12)) + h * std::fabs(double(m.m22)) + std::fabs(double(m.dy));
    return u < kLanePathLimit && v < kLanePathLimit; // false for NaN too
}

// screenAxis for four coordinates inside the four-lane range, with the same float steps.
inline void screenAxes(__m128 t, __m128i &cell, __m128 &across)
{
    const __m128 zero = _mm_setzero_ps();
    const __m128 one = _mm_set1_ps(1.0f);
    const __m128i whole = _mm_cvttps_epi32(t);
    __m128 fraction = _mm_sub_ps(t, _mm_cvtepi32_ps(whole));
    const __m128 negative = _mm_cmplt_ps(t, zero);
    cell = _mm_add_epi32(whole, _mm_castps_si128(negative)); // a true lane is -1
    fraction = _mm_add_ps(fraction, _mm_and_ps(negative, one));
    across = _mm_sub_ps(_mm_mul_ps(_mm_set1_ps(2.0f), fraction), one);
}

// The byte of the eight pixels x0 .. x0 + 7 of a row: the screen in four lanes, the dot
// profile and the comparison per pixel.
inline uint8_t screenByte(const Matrix2x3 &m, float fy, int x0, const uint8_t *src, int step)
{
    alignas(16) int32_t index[8];
    alignas(16) int32_t odd[8];
    const __m128 rowU = _mm_set1_ps(fy * m.m21);
    const __m128 rowV = _mm_set1_ps(fy * m.m22);
    for (int half = 0; half < 2; ++half) {
        const int x = x0 + 4 * half;
        const __m128 fx = _mm_setr_ps(float(x), float(x + 1), float(x + 2), float(x + 3));
        const __m128 tu = _mm_add_ps(_mm_add_ps(_mm_mul_ps(fx, _mm_set1_ps(m.m11)), rowU), _mm_set1_ps(m.dx));
        const __m128 tv = _mm_add_ps(_mm_add_ps(_mm_mul_ps(fx, _mm_set1_ps(m.m12)), rowV), _mm_set1_ps(m.dy));
        __m128i cellU;
        __m128i cellV;
        __m128 acrossU;
        __m128 acrossV;
        screenAxes(tu, cellU, acrossU);
        screenAxes(tv, cellV, acrossV);
        const __m128 r = _mm_sqrt_ps(_mm_add_ps(_mm_mul_ps(acrossU, acrossU), _mm_mul_ps(acrossV, acrossV)));
        const __m128 scaled = _mm_max_ps(_mm_mul_ps(r, _mm_set1_ps(kRadiusToDotIndex)), _mm_setzero_ps());
        const __m128 clamped = _mm_min_ps(scaled, _mm_set1_ps(kLastDotIndex));
        _mm_store_si128(reinterpret_cast<__m128i *>(index + 4 * half), _mm_cvttps_epi32(clamped));
        _mm_store_si128(reinterpret_cast<__m128i *>(odd + 4 * half),
                        _mm_and_si128(_mm_xor_si128(cellU, cellV), _mm_set1_epi32(1)));
    }
    unsigned bits = 0;
    for (int i = 0; i < 8; ++i) {
        const float level = dotLevel[index[i]];
        const float threshold = odd[i] ? level : kEvenCellTop - level;
        bits |= unsigned(float(src[(x0 + i) * step]) > threshold) << i;
    }
    return uint8_t(bits);
}
#endif

} // namespace

void HT_Worker::run()
{
    const int64_t height = input->height();
    const int width = input->width();
    const int first = int(height * band / bands);
    const int last = int(height * (band + 1) / bands) - 1;
    const int step = BitonalImage::pixelStep(*input);
    const Matrix2x3 m = screen;
#if defined(__SSE2__)
    const int laneWidth = lanePathFits(m, width, int(height)) ? width & ~7 : 0;
#else
    const int laneWidth = 0;
#endif
    for (int y = first; y <= last; ++y) {
        const uint8_t *src = input->constScanLine(y);
        uint8_t *dst = outputBits + qsizetype(y) * outputStride;
        const float fy = float(y);
        int x = 0;
#if defined(__SSE2__)
        for (; x < laneWidth; x += 8)
            dst[x >> 3] = screenByte(m, fy, x, src, step);
#endif
        uint8_t acc = 0;
        for (; x < width; ++x) {
            acc = uint8_t(acc | (screenBit(m, float(x), fy, src[x * step]) << (x & 7)));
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

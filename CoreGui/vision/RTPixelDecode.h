#pragma once
// Pixel layouts of the runtime capture source: the format name of a frame maps to a code, and
// a frame's planes decode to a QImage or to an 8-bit grey matrix. Free functions, callable
// from any thread. Every decoder checks each plane against the bytes it will read: a plane
// that is too small (or a wrong plane count) gives a null image and an empty matrix.

#include "vision/VisionFrame.h"

#include <QImage>
#include <QSize>
#include <QString>

#include <opencv2/core/mat.hpp>

#include <cstdint>

namespace RTPixelCode {
// Four characters, the first in the most significant byte.
constexpr uint32_t fourCc(char a, char b, char c, char d)
{
    return (uint32_t(uint8_t(a)) << 24) | (uint32_t(uint8_t(b)) << 16) | (uint32_t(uint8_t(c)) << 8)
           | uint32_t(uint8_t(d));
}
inline constexpr uint32_t kJpeg = fourCc('j', 'p', 'e', 'g');
inline constexpr uint32_t kNv12 = fourCc('4', '2', '0', 'v');
inline constexpr uint32_t kUyvy = fourCc('2', 'v', 'u', 'y');
inline constexpr uint32_t kYuy2 = fourCc('y', 'u', 'v', 's');
inline constexpr uint32_t kGrey8 = fourCc('L', '8', ' ', ' ');
inline constexpr uint32_t kBgra = fourCc('B', 'G', 'R', 'A');
} // namespace RTPixelCode

// The code of a platform format name by exact match; 0 for a name not in the table.
uint32_t rtPixelCode(const QString &format);

// BGRA and grey frames give read-only images over the plane's bytes (valid until the frame's
// buffer is given back); the YUV layouts and JPEG give new images; an unknown code gives a
// grey image of `size` filled with blue.
QImage rtDecodeImage(uint32_t code, const VisionPlaneList &planes, QSize size);
// The luma of the YUV layouts and grey frames (NV12 and grey are views of the plane); an
// empty matrix for the other codes.
cv::Mat rtDecodeMat(uint32_t code, const VisionPlaneList &planes, QSize size);

// The 8-bit YUV to RGB arithmetic of the decoders, as 0xAARRGGBB.
inline uint32_t rtYuvToArgb(int y, int u, int v)
{
    const int c = y - 16;
    const int d = u - 128;
    const int e = v - 128;
    auto clamp = [](int x) { return x < 0 ? 0 : (x > 255 ? 255 : x); };
    const int r = clamp((298 * c + 409 * e + 128) >> 8);
    // The bias is minus 128 here, against plus 128 for R and B: green comes out about one
    // step darker than a rounding conversion would give.
    const int g = clamp((298 * c - 100 * d - 208 * e - 128) >> 8);
    const int b = clamp((298 * c + 516 * d + 128) >> 8);
    return 0xFF000000u | (uint32_t(r) << 16) | (uint32_t(g) << 8) | uint32_t(b);
}

#pragma once
// The one-bit form every image-mode conversion returns: Format_MonoLSB, pixel x of a row is
// bit (x mod 8) of byte x / 8, a set bit is white (the laser stays off), a clear bit black
// (burned). Readers test the bits. The conversions set no colour table of their own: Qt's
// default one (index 0 black, 1 white) says the same as the bits, and Qt's comparison and
// painting of a one-bit image need a table. Also the pixel addressing the conversions share
// for their grey input.

#include <QImage>

#include <cstdint>
#include <cstring>

namespace BitonalImage {

// A w x h image with every bit clear, or a null image when w or h is not positive or the
// pixels cannot be allocated.
inline QImage create(int w, int h)
{
    if (w <= 0 || h <= 0)
        return QImage();
    QImage image(w, h, QImage::Format_MonoLSB);
    if (image.isNull())
        return image;
    std::memset(image.bits(), 0, size_t(image.sizeInBytes()));
    return image;
}

inline void setWhite(uint8_t *row, int x)
{
    row[x >> 3] = uint8_t(row[x >> 3] | (1u << (x & 7)));
}

inline bool isWhite(const uint8_t *row, int x)
{
    return (row[x >> 3] >> (x & 7)) & 1u;
}

// Bytes from one input pixel to the next; the pixel's value is its first byte.
inline int pixelStep(const QImage &input)
{
    return input.depth() / 8;
}

} // namespace BitonalImage

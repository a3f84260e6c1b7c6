/*
 * Checks a BMP header field by field, then copies the rows into a 1-bit image. The fields are read
 * through small little-endian helpers at fixed offsets; these check no bounds themselves, so the
 * size test that opens the decoding must come first. The picture is built in a local image and
 * handed over only at the end.
 */
#include "document/image/MonoBmp.h"

#include <QDebug>

#include <cstdint>
#include <cstring>

namespace {
// Covers each header field read below: the last one starts at 42 and ends before byte 46.
constexpr qsizetype kMinimumSize = 50;
constexpr qsizetype kPixelOffsetAt = 10;
constexpr qsizetype kWidthAt = 18;
constexpr qsizetype kHeightAt = 22;
constexpr qsizetype kBitsPerPixelAt = 28;
constexpr qsizetype kCompressionAt = 30;
constexpr qsizetype kPixelsPerMetreXAt = 38;
constexpr qsizetype kPixelsPerMetreYAt = 42;

// Puts the value together byte by byte, so neither alignment nor the machine's byte order matters:
// bytes 28 01 00 00 (hex) give 0x128 = 296.
uint32_t readU32(const QByteArray &data, qsizetype at)
{
    const auto *p = reinterpret_cast<const uchar *>(data.constData() + at);
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

int32_t readI32(const QByteArray &data, qsizetype at)
{
    return static_cast<int32_t>(readU32(data, at));
}

uint16_t readU16(const QByteArray &data, qsizetype at)
{
    const auto *p = reinterpret_cast<const uchar *>(data.constData() + at);
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}
} // namespace

int decodeMonoBmp(const QByteArray &data, QImage &image)
{
    if (data.size() < kMinimumSize || !data.startsWith("BM"))
        return MonoBmp::Damaged;
    const int64_t pixelOffset = readU32(data, kPixelOffsetAt);
    const int32_t width = readI32(data, kWidthAt);
    const int32_t height = readI32(data, kHeightAt);
    const uint16_t bitsPerPixel = readU16(data, kBitsPerPixelAt);
    const uint32_t compression = readU32(data, kCompressionAt);
    const int32_t ppmX = readI32(data, kPixelsPerMetreXAt);
    const int32_t ppmY = readI32(data, kPixelsPerMetreYAt);
    if (compression != 0 || bitsPerPixel != 1)
        return MonoBmp::Unsupported;
    if (width < 0)
        return MonoBmp::Damaged;

    // The sizes come from the file: check that the data holds every row before anything is
    // allocated, so a damaged header cannot ask for a huge image.
    const int64_t stride = (int64_t(width) + 31) / 32 * 4;
    // Rows are padded to 4 bytes, but the last one need only hold its pixels: width 33 gives a
    // stride of 8 and 5 row bytes.
    const int64_t rowBytes = (int64_t(width) + 7) / 8;
    if (height > 0 && pixelOffset + (int64_t(height) - 1) * stride + rowBytes > data.size())
        return MonoBmp::Damaged;

    // Stays null when either size is 0 or the height is negative; the answer is then still Ok, so
    // Ok alone does not promise pixels.
    QImage decoded;
    if (width > 0 && height > 0) {
        decoded = QImage(width, height, QImage::Format_Mono);
        if (decoded.isNull()) {
            qWarning().noquote() << QStringLiteral("Bitmap: no memory for a %1 x %2 1-bit image")
                                        .arg(width)
                                        .arg(height);
            return MonoBmp::Damaged;
        }
        decoded.setDotsPerMeterX(ppmX);
        decoded.setDotsPerMeterY(ppmY);
        // Rows are stored bottom-up; both the file and the image keep the leftmost pixel in
        // the highest bit of a byte.
        for (int32_t i = 0; i < height; ++i) {
            const int64_t at = pixelOffset + int64_t(i) * stride;
            std::memcpy(decoded.scanLine(height - 1 - i), data.constData() + at,
                        static_cast<size_t>(rowBytes));
        }
    }
    image = decoded;
    return MonoBmp::Ok;
}

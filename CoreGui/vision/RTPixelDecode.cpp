/*
 * Maps a frame's format name to a pixel code and switches on that code to decode the frame's
 * planes. Both decoders test the plane count first, and helpers then check the planes before a
 * pixel is read. Formats whose bytes already match an image or matrix layout are wrapped in place,
 * so those results last only as long as the frame's buffer; the others get newly allocated pixels.
 * The constant name table is the only state kept between calls.
 */
#include "vision/RTPixelDecode.h"

#include <QHash>

#include <opencv2/core.hpp>

namespace {

constexpr int kPackedPairBytes = 4; // two pixels of a 4:2:2 layout: Y0, U, Y1, V in some order

// Byte offsets inside one pixel pair of a packed 4:2:2 layout.
struct PackedLayout
{
    int y0, u, y1, v;
};
// The values follow the field order y0, u, y1, v. UYVY memory runs U, Y0, V, Y1, so the first luma
// byte is at offset 1 and U at offset 0.
constexpr PackedLayout kUyvyLayout{1, 0, 3, 2};
constexpr PackedLayout kYuy2Layout{0, 1, 2, 3};

// Rounds up so that an odd last column or row still has its chroma sample: 5 gives 3, 4 gives 2.
int halfUp(int n) { return (n + 1) / 2; }

// A plane can be read as `rows` rows of `rowBytes` bytes each, `bytesPerLine` apart.
bool planeHolds(const VisionPlane &plane, int rows, int rowBytes)
{
    // rowBytes is positive by the last test, so a negative stride is refused there as well.
    if (!plane.data || rows <= 0 || rowBytes <= 0 || plane.bytesPerLine < rowBytes)
        return false;
    // Multiplied in 64 bits so that a huge frame cannot wrap around. The last row counts with its
    // full stride: 1080 rows of 1920 bytes at a stride of 2048 need 2211840 bytes, and a buffer
    // cut off after the last pixel is refused.
    return qint64(plane.byteCount) >= qint64(rows) * plane.bytesPerLine;
}

// A width of 5 needs 3 pairs, so 12 bytes a row. decodePacked relies on this when it reads the
// chroma of the half-used last pair.
bool packedPlaneOk(const VisionPlane &plane, QSize size)
{
    // A row of a packed layout holds whole pairs, also when the width is odd.
    return planeHolds(plane, size.height(), halfUp(size.width()) * kPackedPairBytes);
}

// Indexes two planes without looking at the count, so callers test that first. A 5x5 frame needs 5
// luma rows of 5 bytes and 3 chroma rows of 6 bytes.
bool nv12PlanesOk(const VisionPlaneList &planes, QSize size)
{
    return planeHolds(planes[0], size.height(), size.width())
           && planeHolds(planes[1], halfUp(size.height()), halfUp(size.width()) * 2);
}

QImage decodePacked(const VisionPlane &plane, QSize size, PackedLayout layout)
{
    if (!packedPlaneOk(plane, size))
        return QImage();
    QImage image(size, QImage::Format_ARGB32);
    // An empty size was refused above, so a null image here means the allocation failed.
    if (image.isNull())
        return image;
    const int width = size.width();
    for (int row = 0; row < size.height(); ++row) {
        const uchar *src = plane.data + qsizetype(row) * plane.bytesPerLine;
        // Format_ARGB32 keeps a pixel as one native 32-bit 0xAARRGGBB value, which is what
        // rtYuvToArgb returns.
        auto *out = reinterpret_cast<uint32_t *>(image.scanLine(row));
        int x = 0;
        for (; x + 1 < width; x += 2, src += kPackedPairBytes) {
            const int u = src[layout.u];
            const int v = src[layout.v];
            out[x] = rtYuvToArgb(src[layout.y0], u, v);
            out[x + 1] = rtYuvToArgb(src[layout.y1], u, v);
        }
        if (x < width) // the odd last column keeps its pair's chroma
            out[x] = rtYuvToArgb(src[layout.y0], src[layout.u], src[layout.v]);
    }
    return image;
}

QImage decodeNv12(const VisionPlaneList &planes, QSize size)
{
    if (!nv12PlanesOk(planes, size))
        return QImage();
    QImage image(size, QImage::Format_ARGB32);
    if (image.isNull())
        return image;
    const VisionPlane &luma = planes[0];
    const VisionPlane &chroma = planes[1];
    constexpr int kChromaStep = 2; // U at offset 0, V at offset 1
    const int width = size.width();
    for (int row = 0; row < size.height(); ++row) {
        // Both rows of a pair, and an odd last row, read the pair's chroma row.
        const uchar *y = luma.data + qsizetype(row) * luma.bytesPerLine;
        // In a 5-row frame, rows 0 and 1 read chroma row 0 and row 4 reads chroma row 2.
        const uchar *uv = chroma.data + qsizetype(row / 2) * chroma.bytesPerLine;
        auto *out = reinterpret_cast<uint32_t *>(image.scanLine(row));
        int x = 0;
        // For a width of 5 the loop handles x = 0 and x = 2 and leaves uv on the third pair, ready
        // for column 4.
        for (; x + 1 < width; x += 2, uv += kChromaStep) {
            out[x] = rtYuvToArgb(y[x], uv[0], uv[1]);
            out[x + 1] = rtYuvToArgb(y[x + 1], uv[0], uv[1]);
        }
        if (x < width) // the odd last column keeps its pair's chroma
            out[x] = rtYuvToArgb(y[x], uv[0], uv[1]);
    }
    return image;
}

// The dimensions come from the JPEG data itself, not from the frame's size; data that cannot be
// decoded gives a null image.
QImage decodeJpeg(const VisionPlane &plane)
{
    if (!plane.data || plane.byteCount <= 0)
        return QImage();
    return QImage::fromData(plane.data, plane.byteCount, "JPG");
}

QImage viewImage(const VisionPlane &plane, int bytesPerPixel, QImage::Format format)
{
    if (!planeHolds(plane, plane.size.height(), plane.size.width() * bytesPerPixel))
        return QImage();
    // The const pointer selects QImage's read-only constructor: a later write to the image
    // detaches it into a copy instead of changing the capture buffer.
    return QImage(static_cast<const uchar *>(plane.data), plane.size.width(), plane.size.height(),
                  plane.bytesPerLine, format);
}

cv::Mat packedLuma(const VisionPlane &plane, QSize size, int channel)
{
    if (!packedPlaneOk(plane, size))
        return cv::Mat();
    // Each pixel is taken as two bytes, one luma and one chroma, so luma is a single channel: 1
    // for UYVY, 0 for YUY2. extractChannel copies it out, so the result does not depend on the
    // plane.
    const cv::Mat pairs(size.height(), size.width(), CV_8UC2, plane.data, size_t(plane.bytesPerLine));
    cv::Mat luma;
    cv::extractChannel(pairs, luma, channel);
    return luma;
}

} // namespace

uint32_t rtPixelCode(const QString &format)
{
    // A function-local static: built once, safely for concurrent first callers.
    static const QHash<QString, uint32_t> table = {
        {QStringLiteral("JPEG"), RTPixelCode::kJpeg}, {QStringLiteral("MJPG"), RTPixelCode::kJpeg},
        {QStringLiteral("NV12"), RTPixelCode::kNv12}, {QStringLiteral("UYVY"), RTPixelCode::kUyvy},
        {QStringLiteral("YUYV"), RTPixelCode::kYuy2}, {QStringLiteral("YUY2"), RTPixelCode::kYuy2},
        {QStringLiteral("L8"), RTPixelCode::kGrey8},  {QStringLiteral("BGRA"), RTPixelCode::kBgra},
    };
    // The match is case-sensitive. 0 equals none of the codes, so an unknown name reaches the
    // default branch of both decoders.
    return table.value(format, 0);
}

QImage rtDecodeImage(uint32_t code, const VisionPlaneList &planes, QSize size)
{
    const size_t count = planes.size();
    switch (code) {
    case RTPixelCode::kBgra:
        return count == 1 ? viewImage(planes[0], 4, QImage::Format_ARGB32) : QImage();
    case RTPixelCode::kGrey8:
        return count == 1 ? viewImage(planes[0], 1, QImage::Format_Grayscale8) : QImage();
    case RTPixelCode::kUyvy:
        return count == 1 ? decodePacked(planes[0], size, kUyvyLayout) : QImage();
    case RTPixelCode::kYuy2:
        return count == 1 ? decodePacked(planes[0], size, kYuy2Layout) : QImage();
    case RTPixelCode::kNv12:
        return count == 2 ? decodeNv12(planes, size) : QImage();
    case RTPixelCode::kJpeg:
        return count == 1 ? decodeJpeg(planes[0]) : QImage();
    default: {
        QImage image(size, QImage::Format_Grayscale8);
        image.fill(Qt::blue);
        return image;
    }
    }
}

cv::Mat rtDecodeMat(uint32_t code, const VisionPlaneList &planes, QSize size)
{
    const size_t count = planes.size();
    switch (code) {
    case RTPixelCode::kUyvy:
        return count == 1 ? packedLuma(planes[0], size, 1) : cv::Mat();
    case RTPixelCode::kYuy2:
        return count == 1 ? packedLuma(planes[0], size, 0) : cv::Mat();
    case RTPixelCode::kNv12:
        // The chroma plane is checked although only luma is returned, so this accepts the same
        // NV12 frames as rtDecodeImage.
        if (count != 2 || !nv12PlanesOk(planes, size))
            return cv::Mat();
        return cv::Mat(size.height(), size.width(), CV_8UC1, planes[0].data, size_t(planes[0].bytesPerLine));
    case RTPixelCode::kGrey8:
        if (count != 1 || !planeHolds(planes[0], size.height(), size.width()))
            return cv::Mat();
        return cv::Mat(size.height(), size.width(), CV_8UC1, planes[0].data, size_t(planes[0].bytesPerLine));
    default:
        return cv::Mat();
    }
}

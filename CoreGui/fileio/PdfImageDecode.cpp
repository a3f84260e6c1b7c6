/*
 * Decodes the bytes of a PDF image into a QImage by a route chosen from the filter name. JPEG and
 * CCITT data go to Qt's image reader, the CCITT data inside a small TIFF file built here, and the
 * size is checked against the amount of data before the reader allocates pixels. JPX and JBIG2
 * data is refused, and anything else is taken as raw samples: the row length follows from colour
 * space and depth, the row count from the data, and the samples become grey bytes. No state
 * outlives a call, and a null image stands for failure.
 */
#include "fileio/PdfImageDecode.h"

#include "fileio/PDFObject.h"

#include <QBuffer>
#include <QDebug>
#include <QImageReader>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr int kPngPredictorMin = 10;
constexpr int kTiffShort = 3;
constexpr int kTiffLong = 4;

// Reads data bytes; past the end is 0, so short data gives black pixels.
struct Bytes
{
    const QByteArray &data;
    uint8_t at(qint64 i) const { return i >= 0 && i < data.size() ? uint8_t(data[i]) : 0; }
};

void appendLe16(QByteArray &out, int v)
{
    out.append(char(v & 0xff));
    out.append(char((v >> 8) & 0xff));
}

void appendLe32(QByteArray &out, int64_t v)
{
    for (int i = 0; i < 4; ++i)
        out.append(char((v >> (8 * i)) & 0xff));
}

// PNG rows (a filter-type byte, then rowBytes bytes) reconstructed into rowBytes per row.
std::vector<uint8_t> unpredictRows(const QByteArray &data, qint64 rowBytes, int rows, int bpp)
{
    const Bytes in {data};
    std::vector<uint8_t> result(size_t(rowBytes) * size_t(rows));
    // Both row buffers carry bpp zero bytes in front, which stand for the pixel left of the row,
    // so the first pixel needs no special case. The all-zero prev stands for the row above the
    // first one.
    std::vector<uint8_t> prev(size_t(rowBytes + bpp), 0);
    std::vector<uint8_t> cur(size_t(rowBytes + bpp), 0);
    qint64 src = 0;
    for (int r = 0; r < rows; ++r) {
        const int type = in.at(src++);
        for (qint64 i = 0; i < rowBytes; ++i) {
            const size_t j = size_t(i + bpp);
            cur[j] = pngPredict(type, in.at(src++), cur[j - size_t(bpp)], prev[j], prev[j - size_t(bpp)]);
        }
        std::memcpy(result.data() + size_t(r) * size_t(rowBytes), cur.data() + bpp, size_t(rowBytes));
        // The finished row becomes the row above. The older buffer is reused without clearing,
        // since the next pass overwrites everything after its bpp leading zeros.
        std::swap(prev, cur);
    }
    return result;
}

// Whether an encoded image of this size can come from `bytes` bytes of data.
using Reach = bool (*)(qint64 width, qint64 height, qint64 bytes);

bool jpegReach(qint64 width, qint64 height, qint64 bytes)
{
    // For example, 1000 bytes can reach 4096000 pixels, so 2000 x 2000 passes and 2100 x 2000 does
    // not.
    return width * height <= bytes * pdf::kMaxJpegPixelsPerByte;
}

bool ccittReach(qint64 width, qint64 height, qint64 bytes)
{
    // For example, 100 bytes allow at most 800 rows, one bit each, and a width of at most 100 *
    // 2275 = 227500.
    return height * pdf::kMinCcittBitsPerRow <= bytes * 8 && width <= bytes * pdf::kMaxCcittRunPixelsPerByte;
}

QImage readWithQt(const QByteArray &file, const char *format, qint64 dataBytes, Reach reach)
{
    QBuffer buffer;
    buffer.setData(file);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    // Only a size the decoder reports, and the data can reach, is allocated.
    const QSize size = reader.size();
    // The pixel cap is tested before reach, so the products in the reach functions stay small. For
    // CCITT data dataBytes leaves out the TIFF wrapper, which holds no pixels.
    if (!size.isValid() || !imageSizeAllowed(size.width(), size.height())
        || !reach(size.width(), size.height(), dataBytes))
        return {};
    QImage image = reader.read();
    if (image.isNull() || image.width() <= 0 || image.height() <= 0)
        return {};
    return image;
}

} // namespace

bool imageSizeAllowed(qint64 width, qint64 height)
{
    // A picture of 32768 x 32768 is exactly 2^30 pixels and still passes; one more column does
    // not.
    return width > 0 && height > 0 && width * height <= pdf::kMaxImagePixels;
}

uint8_t pngPredict(int filterType, uint8_t raw, uint8_t left, uint8_t up, uint8_t upLeft)
{
    switch (filterType) {
    case 1:
        return uint8_t(raw + left);
    case 2:
        return uint8_t(raw + up);
    case 3:
        // The sum is taken as int, so 200 and 100 average to 150 instead of wrapping at 256 first.
        return uint8_t(raw + (int(left) + int(up)) / 2);
    case 4: {
        // The Paeth predictor: the neighbour closest to left + up - upLeft, with ties going to
        // left, then up. Left 10, up 20 and upLeft 10 give p = 20 and distances 10, 0 and 10, so
        // up is taken. The order of the comparisons is part of the PNG format.
        const int p = int(left) + int(up) - int(upLeft);
        const int pa = std::abs(p - int(left));
        const int pb = std::abs(p - int(up));
        const int pc = std::abs(p - int(upLeft));
        const uint8_t pred = (pa <= pb && pa <= pc) ? left : (pb <= pc ? up : upLeft);
        return uint8_t(raw + pred);
    }
    default:
        return raw;
    }
}

uint8_t rgbToGray(const uint8_t px[3])
{
    // 0.59 G + 0.3 R + 0.11 B, truncated; in hundredths so that white stays 255.
    const int v = (59 * px[1] + 30 * px[0] + 11 * px[2]) / 100;
    return uint8_t(std::clamp(v, 0, 255));
}

uint8_t cmykToGray(const uint8_t px[4])
{
    // Each ink is turned into light and scaled by the light that black lets through. Without ink
    // this gives 255 * 255 / 255 = 255; black at 128 alone gives 255 * 127 / 255 = 127.
    const int64_t k = 255 - px[3];
    const int64_t weighted = (59 * (255 - px[1]) * k + 30 * (255 - px[0]) * k + 11 * (255 - px[2]) * k) / 100;
    return uint8_t(std::clamp<int64_t>(weighted / 255, 0, 255));
}

// Looks only for the three names among the array's own items, in whatever order they stand; nested
// arrays are not entered. readImageParams uses the answer to invert the samples.
bool isSeparationBlack(const PDFObject_Array *colorSpace)
{
    if (!colorSpace)
        return false;
    bool separation = false, cmyk = false, black = false;
    for (const auto &item : colorSpace->items) {
        if (!item || item->kind != PDFObject::Name)
            continue;
        const QByteArray &n = static_cast<const PDFObject_Name *>(item.get())->value;
        separation |= n == "Separation";
        cmyk |= n == "DeviceCMYK";
        black |= n == "Black";
    }
    return separation && cmyk && black;
}

void appendTiffShortEntry(QByteArray &out, int tag, int value)
{
    appendLe16(out, tag);
    appendLe16(out, kTiffShort);
    appendLe32(out, 1);
    // An entry is 12 bytes: tag, type, count and a four-byte value field. A short sits in the
    // first two bytes of that field, so two zero bytes must fill the rest.
    appendLe16(out, value);
    appendLe16(out, 0);
}

void appendTiffLongEntry(QByteArray &out, int tag, int value)
{
    appendLe16(out, tag);
    appendLe16(out, kTiffLong);
    appendLe32(out, 1);
    appendLe32(out, uint32_t(value));
}

QByteArray wrapCcittAsTiff(const ImageParams &params, const QByteArray &data)
{
    QByteArray out;
    out.reserve(pdf::kTiffWrapperSize + data.size());
    out.append("II", 2);
    appendLe16(out, 42);
    appendLe32(out, 8);
    // The count must match the entries below, which TIFF wants in ascending order of tag. Adding
    // one also changes kTiffWrapperSize: 8 header bytes + 2 + 9 * 12 + 4 = 122.
    appendLe16(out, 9);
    appendTiffLongEntry(out, 256, params.width);
    appendTiffLongEntry(out, 257, params.height);
    appendTiffShortEntry(out, 258, 1);
    // A negative K means Group 4 coding, TIFF compression 4; zero or a positive K means Group 3,
    // compression 3.
    appendTiffShortEntry(out, 259, params.k < 0 ? 4 : 3);
    appendTiffShortEntry(out, 262, params.blackIs1 ? 1 : 0);
    // The strip starts right behind the wrapper, so this offset holds only while exactly
    // kTiffWrapperSize bytes are written before the data.
    appendTiffLongEntry(out, 273, pdf::kTiffWrapperSize);
    appendTiffShortEntry(out, 277, 1);
    appendTiffLongEntry(out, 278, params.height);
    appendTiffLongEntry(out, 279, int(std::min<qsizetype>(data.size(), INT32_MAX)));
    appendLe32(out, 0);
    out.append(data);
    return out;
}

QImage decodeImage(const ImageParams &params, const QByteArray &data)
{
    const QByteArray &f = params.filter;
    // The size comes from the JPEG data itself here; the width and height in params are not
    // consulted.
    if (f == "DCTDecode" || f == "DCT")
        return readWithQt(data, "jpeg", data.size(), &jpegReach);
    if (f == "CCITTFaxDecode" || f == "CCF") {
        // The reader would report the size written into the wrapper, so the declared size is
        // tested before the data is copied into it.
        if (!imageSizeAllowed(params.width, params.height) || !ccittReach(params.width, params.height, data.size()))
            return {};
        return readWithQt(wrapCcittAsTiff(params, data), "tiff", data.size(), &ccittReach);
    }
    if (f == "JPXDecode" || f == "JBIG2Decode")
        return {};
    if (!imageSizeAllowed(params.width, params.height))
        return {};

    const int w = params.width;
    const qint64 n = data.size();
    const Bytes in {data};
    const bool png = params.predictor >= kPngPredictorMin;
    const int bpc = params.bitsPerComponent;
    const QByteArray &cs = params.colorSpace;

    // The shortest row each layout below reads; rows past the data's reach are left out, and
    // a layout that is not read makes no picture.
    qint64 rowBytes = 0;
    // One-bit samples are read alike in whatever colour space. Depths of 2, 4 and 16 match no
    // layout, leave rowBytes at 0 and end in a null image.
    if (bpc == 1)
        rowBytes = (qint64(w) + 7) / 8;
    else if (cs == "DeviceRGB" && bpc == 8)
        rowBytes = qint64(w) * 3;
    else if ((cs == "DeviceGray" || cs == "Indexed") && bpc == 8)
        rowBytes = w;
    else if (cs == "DeviceCMYK" && bpc == 8)
        rowBytes = qint64(w) * 4;
    if (rowBytes <= 0 || (cs == "Indexed" && !params.palette && bpc != 1) || n <= 0)
        return {};
    // Rounded up, so a row that is only begun still counts. An RGB picture 100 wide has 300-byte
    // rows; 1000 bytes give 4 rows, even if params.height says 10.
    const int h = int(std::min<qint64>(params.height, (n + rowBytes - 1) / rowBytes));

    QImage image(w, h, QImage::Format_Grayscale8);
    if (image.isNull())
        return {};
    const auto rowOf = [&image](int y) { return image.scanLine(y); };

    if (bpc == 1) {
        const qint64 stride = (qint64(w) + 7) / 8;
        for (int y = 0; y < h; ++y) {
            uchar *row = rowOf(y);
            // The leftmost pixel is the highest bit: x = 10 reads byte 1, shifted right by 5.
            for (int x = 0; x < w; ++x)
                row[x] = (in.at(y * stride + x / 8) >> (7 - x % 8)) & 1 ? 255 : 0;
        }
    } else if (cs == "DeviceRGB" && bpc == 8) {
        const qint64 rowBytes = qint64(w) * 3;
        std::vector<uint8_t> rows;
        if (png)
            rows = unpredictRows(data, rowBytes, h, 3);
        for (int y = 0; y < h; ++y) {
            uchar *row = rowOf(y);
            for (int x = 0; x < w; ++x) {
                const qint64 i = y * rowBytes + qint64(x) * 3;
                uint8_t px[3];
                for (int c = 0; c < 3; ++c)
                    px[c] = png ? rows[size_t(i + c)] : in.at(i + c);
                row[x] = rgbToGray(px);
            }
        }
    } else if (cs == "DeviceGray" && bpc == 8) {
        const qint64 plain = qint64(w) * h;
        // Rows of width + 1 bytes under a PNG predictor are PNG rows, also where they happen
        // to be as long as rows padded to four bytes (a width of 3 modulo 4).
        const bool pngRows = png && n != plain && n == (qint64(w) + 1) * h;
        // Longer data is taken as rows padded to four bytes: with a width of 5 and 2 rows, 16
        // bytes or more are read at a stride of 8.
        if (n != plain && !pngRows && n >= ((qint64(w) & ~qint64(3)) + 4) * h) {
            const qint64 stride = (qint64(w) + 3) & ~qint64(3);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    rowOf(y)[x] = in.at(y * stride + x);
        } else if (n != plain && n == (qint64(w) + 1) * h) {
            if (png) {
                const std::vector<uint8_t> rows = unpredictRows(data, w, h, 1);
                for (int y = 0; y < h; ++y)
                    std::memcpy(rowOf(y), rows.data() + size_t(y) * size_t(w), size_t(w));
            } else {
                // Without a predictor the extra byte is taken as the end of its row and skipped.
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x)
                        rowOf(y)[x] = in.at(y * (qint64(w) + 1) + x);
            }
        } else {
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    rowOf(y)[x] = in.at(qint64(y) * w + x);
        }
    } else if (cs == "DeviceCMYK" && bpc == 8
               && (n == qint64(w) * h * 4 || (png && n == qint64(h) * (qint64(w) * 4 + 1)))) {
        const qint64 rowBytes = qint64(w) * 4;
        std::vector<uint8_t> rows;
        // The length decides, not the predictor alone: data of exactly four bytes per pixel
        // carries no filter-type bytes, so it is read directly.
        const bool predicted = n != qint64(w) * h * 4;
        if (predicted)
            rows = unpredictRows(data, rowBytes, h, 4);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const qint64 i = y * rowBytes + qint64(x) * 4;
                uint8_t px[4];
                for (int c = 0; c < 4; ++c)
                    px[c] = predicted ? rows[size_t(i + c)] : in.at(i + c);
                rowOf(y)[x] = cmykToGray(px);
            }
        }
    } else if (cs == "Indexed" && bpc == 8 && params.palette) {
        const QByteArray &pal = params.palette->data;
        const bool cmyk = params.paletteBase == QLatin1String("CMYK");
        // A palette entry is 4 bytes for CMYK and 3 otherwise. Index 2 of an RGB palette starts at
        // byte 6 and needs a palette of at least 9 bytes.
        const int entry = cmyk ? 4 : 3;
        int maxIndex = 0;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const int index = in.at(qint64(y) * w + x);
                maxIndex = std::max(maxIndex, index);
                const qint64 at = qint64(index) * entry;
                if (at + entry > pal.size()) {
                    rowOf(y)[x] = 0;
                    continue;
                }
                uint8_t px[4];
                for (int c = 0; c < entry; ++c)
                    px[c] = uint8_t(pal[at + c]);
                rowOf(y)[x] = cmyk ? cmykToGray(px) : rgbToGray(px);
            }
        }
        qDebug() << "maxIndex" << maxIndex;
    } else {
        return {};
    }
    // Only raw samples get here; JPEG and CCITT pictures have already been returned.
    if (params.invert)
        image.invertPixels();
    return image;
}

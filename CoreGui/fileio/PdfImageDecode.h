#pragma once
// Turns the data of a PDF image into an 8-bit grey picture: raw samples of the device colour
// spaces, PNG-predicted rows, palettes, and the JPEG and CCITT data that Qt's readers decode.

#include <QByteArray>
#include <QImage>

#include <cstdint>

class PDFObject_Array;
class PDFObject_Stream;

namespace pdf {
// The most pixels one image may have; a few bytes of a file could otherwise ask for
// billions. A 600 dpi scan of A0 stays below it.
constexpr qint64 kMaxImagePixels = qint64(1) << 30;
// The most pixels one byte of encoded data can give. A baseline JPEG spends at least two bits
// on each 8 x 8 block; a fax row at least one bit, and a run of 2560 pixels of the first row
// at least nine. A size the data cannot reach is refused before the reader allocates it.
constexpr qint64 kMaxJpegPixelsPerByte = 4096;
constexpr qint64 kMinCcittBitsPerRow = 1;
constexpr qint64 kMaxCcittRunPixelsPerByte = 2560 * 8 / 9;
// The TIFF file that carries CCITT data to the reader: header, nine entries, next offset.
constexpr int kTiffWrapperSize = 122;
} // namespace pdf

struct ImageParams
{
    int32_t width = 0;
    int32_t height = 0;
    int32_t bitsPerComponent = 0;
    int32_t predictor = 0;
    QByteArray colorSpace;
    QByteArray filter;
    int32_t k = 0;
    bool blackIs1 = false;
    bool invert = false;
    PDFObject_Stream *palette = nullptr; // not owned; decoded by readImageParams
    QString paletteBase;
};

// Width and height above 0 and their product within the pixel cap.
bool imageSizeAllowed(qint64 width, qint64 height);
// A null image when the data cannot be turned into a picture. Rows are never read past the
// data: missing pixels, and indices beyond a short palette, are black, and rows the data does
// not reach at all are left out, before the picture is made.
QImage decodeImage(const ImageParams &params, const QByteArray &data);
bool isSeparationBlack(const PDFObject_Array *colorSpace);
uint8_t pngPredict(int filterType, uint8_t raw, uint8_t left, uint8_t up, uint8_t upLeft);
uint8_t rgbToGray(const uint8_t px[3]);
uint8_t cmykToGray(const uint8_t px[4]);
void appendTiffShortEntry(QByteArray &out, int tag, int value);
void appendTiffLongEntry(QByteArray &out, int tag, int value);
// The little-endian TIFF file of one CCITT strip.
QByteArray wrapCcittAsTiff(const ImageParams &params, const QByteArray &data);

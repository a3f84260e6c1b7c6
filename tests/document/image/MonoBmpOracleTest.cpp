// The 1-bit BMP decoder against files written by Python's struct module and by ImageMagick,
// and its answers for damaged data.

#include "document/image/MonoBmp.h"

#include "support/Oracle.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>

#include <cstring>

namespace {

// Writes a bottom-up 1-bit BMP with random bits; prints the rows top-down as '0'/'1' text
// after the file (hex) so the test knows each pixel's index.
const char *const kPythonBmp = R"PY(
import random, struct, sys
w, h, ppm_x, ppm_y = 37, 11, 3780, 2000
random.seed(7)
bits = [[random.randint(0, 1) for _ in range(w)] for _ in range(h)]
stride = (w + 31) // 32 * 4
pixels = b""
for y in reversed(range(h)):  # bottom-up
    row = bytearray(stride)
    for x, b in enumerate(bits[y]):
        if b:
            row[x // 8] |= 0x80 >> (x % 8)
    pixels += bytes(row)
palette = bytes([0, 0, 0, 0, 255, 255, 255, 0])
offset = 14 + 40 + len(palette)
info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 1, 0, len(pixels), ppm_x, ppm_y, 2, 2)
head = struct.pack("<2sIHHI", b"BM", offset + len(pixels), 0, 0, offset)
sys.stdout.write((head + info + palette + pixels).hex() + "\n")
for row in bits:
    sys.stdout.write("".join(str(b) for b in row) + "\n")
)PY";

TEST(MonoBmpOracle, MatchesABmpWrittenByPythonPixelForPixel)
{
    const testsupport::ToolResult r = testsupport::runPython(kPythonBmp);
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // The file travels as hex because raw bytes could contain a newline and upset this split.
    // Trimming drops the final newline, which would otherwise add an empty thirteenth entry to the
    // one file line and eleven rows.
    const QList<QByteArray> lines = r.out.trimmed().split('\n');
    ASSERT_EQ(lines.size(), 12);
    const QByteArray file = QByteArray::fromHex(lines.first());

    QImage img;
    ASSERT_EQ(decodeMonoBmp(file, img), MonoBmp::Ok);
    // A row of 37 pixels fills four bytes and five bits of a fifth, then is padded to 8 bytes, so
    // both a partial byte and padding are exercised.
    ASSERT_EQ(img.size(), QSize(37, 11));
    EXPECT_EQ(img.format(), QImage::Format_Mono);
    // The two resolutions differ so that swapped axes would be noticed.
    EXPECT_EQ(img.dotsPerMeterX(), 3780);
    EXPECT_EQ(img.dotsPerMeterY(), 2000);
    // Text row 0 is the top of the picture but the last row in the file, so a decoder that did not
    // turn the rows over would fail here. Palette indices are compared, not colours.
    for (int y = 0; y < 11; ++y)
        for (int x = 0; x < 37; ++x)
            ASSERT_EQ(img.pixelIndex(x, y), lines.at(y + 1).at(x) - '0') << x << "," << y;
}

TEST(MonoBmpOracle, MatchesABmp3WrittenByImageMagick)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // A plain-text PBM is the independent truth (1 = black); ImageMagick turns it into BMP3.
    const int w = 21, h = 6;
    // The size in this text must agree with w and h above.
    QByteArray pbm = "P1\n21 6\n";
    QList<QList<int>> black(h, QList<int>(w));
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Row 0 begins black, black, white, white, black, since x² % 5 runs 0, 1, 4, 4, 1.
            black[y][x] = ((x * x + 3 * y) % 5) < 2;
            pbm += black[y][x] ? "1 " : "0 ";
        }
        pbm += '\n';
    }
    const QString pbmPath = dir.filePath(QStringLiteral("in.pbm"));
    const QString bmpPath = dir.filePath(QStringLiteral("out.bmp"));
    QFile pbmFile(pbmPath);
    ASSERT_TRUE(pbmFile.open(QIODevice::WriteOnly));
    pbmFile.write(pbm);
    // Closing flushes the text to disk before the other process reads it.
    pbmFile.close();
    const testsupport::ToolResult r = testsupport::runTool(
        QStringLiteral("convert"),
        {pbmPath, QStringLiteral("-monochrome"), QStringLiteral("BMP3:") + bmpPath});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    QFile bmpFile(bmpPath);
    ASSERT_TRUE(bmpFile.open(QIODevice::ReadOnly));
    const QByteArray file = bmpFile.readAll();
    // 62 bytes are the 14-byte file header, the 40-byte info header and two 4-byte palette
    // entries, so the fixed offsets read below are in range.
    ASSERT_GE(file.size(), 62);
    ASSERT_EQ(file.at(28), 1) << "ImageMagick did not write 1 bit per pixel";

    QImage img;
    ASSERT_EQ(decodeMonoBmp(file, img), MonoBmp::Ok);
    ASSERT_EQ(img.size(), QSize(w, h));
    // The palette follows the 40-byte header; its order is ImageMagick's choice.
    const int headerSize = int(uchar(file.at(14)));
    // One byte of an entry is enough to tell the colours apart, because a monochrome palette holds
    // black and white. With a 40-byte header, index 1 is read at 14 + 40 + 4 = 58.
    const auto paletteIsBlack = [&](int index) {
        return uchar(file.at(14 + headerSize + 4 * index)) == 0;
    };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            ASSERT_EQ(paletteIsBlack(img.pixelIndex(x, y)), bool(black[y][x])) << x << "," << y;
}

// Builds a two-colour BMP whose pixel byte count is independent of the stated size, so a case can
// claim more rows than it carries. Fields not set here stay zero.
QByteArray header(int32_t width, int32_t height, uint16_t bpp, uint32_t compression, int pixelBytes)
{
    QByteArray d(62, '\0');
    d[0] = 'B';
    d[1] = 'M';
    const uint32_t offset = 62;
    // memcpy is used because several of these fields, such as the ones at 10 and 18, are not
    // aligned to 4 bytes.
    std::memcpy(d.data() + 10, &offset, 4);
    std::memcpy(d.data() + 18, &width, 4);
    std::memcpy(d.data() + 22, &height, 4);
    std::memcpy(d.data() + 28, &bpp, 2);
    std::memcpy(d.data() + 30, &compression, 4);
    return d + QByteArray(pixelBytes, '\xAA');
}

TEST(MonoBmp, DamagedOrUnsupportedDataGivesItsCodeAndLeavesTheImage)
{
    struct Case
    {
        const char *name;
        QByteArray data;
        int code;
    };
    // Most cases spoil one thing in a small file. In the huge one a row takes 2^27 bytes and there
    // are 2^30 rows; that product, 2^57, would wrap to 0 in 32 bits and seem to fit.
    const Case cases[] = {
        {"shorter than 50 bytes", header(8, 2, 1, 0, 8).left(49), MonoBmp::Damaged},
        {"not BM", QByteArray("XM") + header(8, 2, 1, 0, 8).mid(2), MonoBmp::Damaged},
        {"compressed", header(8, 2, 1, 1, 8), MonoBmp::Unsupported},
        {"8 bits per pixel", header(8, 2, 8, 0, 16), MonoBmp::Unsupported},
        {"last row cut short", header(40, 3, 1, 0, 8 + 8 + 4), MonoBmp::Damaged},
        {"rows missing", header(8, 5, 1, 0, 8), MonoBmp::Damaged},
        {"huge size in a small file", header(1 << 30, 1 << 30, 1, 0, 16), MonoBmp::Damaged},
        {"negative width", header(-8, 2, 1, 0, 8), MonoBmp::Damaged},
        {"pixel offset past the end", [] {
             QByteArray d = header(8, 1, 1, 0, 4);
             // The largest signed 32-bit value: adding even one byte of pixel data to it overflows
             // an int, so the bounds check must not rely on such a sum.
             const uint32_t far = 0x7fffffff;
             std::memcpy(d.data() + 10, &far, 4);
             return d;
         }(),
         MonoBmp::Damaged},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh image of a size no case uses shows whether a failed decode touched the caller's
        // image.
        QImage img(3, 3, QImage::Format_Grayscale8);
        EXPECT_EQ(decodeMonoBmp(c.data, img), c.code);
        EXPECT_EQ(img.size(), QSize(3, 3));
    }

    // Exactly long enough: the last row needs only its pixel bytes, not its padding.
    QImage img;
    // A row of 40 pixels has 5 bytes padded to 8, so three rows need 8 + 8 + 5 = 21 bytes; the
    // case above with 20 is damaged.
    EXPECT_EQ(decodeMonoBmp(header(40, 3, 1, 0, 8 + 8 + 5), img), MonoBmp::Ok);
    EXPECT_EQ(img.size(), QSize(40, 3));
    // A top-down (negative) height decodes to no rows.
    EXPECT_EQ(decodeMonoBmp(header(8, -2, 1, 0, 8), img), MonoBmp::Ok);
    // img held 40 x 3 pixels from the previous call, so being null now means that success replaced
    // it, unlike the failures above.
    EXPECT_TRUE(img.isNull());
}

} // namespace

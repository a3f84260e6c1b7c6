// The image content hash compared with Python's hashlib over the same fields.

#include "document/image/DocumentImageCache.h"

#include "support/Oracle.h"

#include <gtest/gtest.h>

#include <QImage>

namespace {

// The input is split at the first newline only, since pixel bytes may themselves be 0x0A. Width,
// height and ratio are hashed as decimal text with nothing between them; the bytes per pixel only
// serve the length check.
const char *const kReference = R"PY(
import hashlib, sys
head, rows = sys.stdin.buffer.read().split(b"\n", 1)
w, h, ratio, bpp = head.decode().split()
assert len(rows) == int(w) * int(h) * int(bpp)
m = hashlib.md5()
m.update(w.encode()); m.update(h.encode()); m.update(ratio.encode())
m.update(rows)
print(m.hexdigest())
)PY";

TEST(ImageHashOracle, MatchesMd5OfSizeRatioAndRows)
{
    struct Case
    {
        QImage::Format format;
        int w, h;
        double ratio;
        // Hashed as text, so the spelling matters: "1" and "1.0" would give different digests.
        const char *ratioText;
    };
    const Case cases[] = {
        {QImage::Format_Grayscale8, 13, 7, 1.0, "1"},
        {QImage::Format_ARGB32, 5, 3, 1.5, "1.5"},
        {QImage::Format_RGB32, 9, 2, 2.0, "2"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.format);
        QImage img(c.w, c.h, c.format);
        const int bpp = img.depth() / 8;
        QByteArray rows;
        for (int y = 0; y < c.h; ++y) {
            uchar *line = img.scanLine(y);
            for (int x = 0; x < c.w * bpp; ++x)
                line[x] = uchar(x * 31 + y * 7);
            // Appends the pixels without the row padding: a grey row of 13 bytes sits in a 16-byte
            // scan line, and the script's assert expects exactly 13 * 7 * 1 = 91 bytes for that
            // case.
            rows.append(reinterpret_cast<const char *>(line), c.w * bpp);
        }
        img.setDevicePixelRatio(c.ratio);
        const QByteArray input = QByteArray::number(c.w) + ' ' + QByteArray::number(c.h) + ' '
                               + c.ratioText + ' ' + QByteArray::number(bpp) + '\n' + rows;
        const testsupport::ToolResult r = testsupport::runPython(kReference, input);
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        DocumentImageCache cache;
        EXPECT_EQ(cache.hashImage(img), QString::fromLatin1(r.out.trimmed()));
    }
}

} // namespace

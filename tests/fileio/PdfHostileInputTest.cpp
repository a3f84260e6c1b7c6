// Decoding bombs in PDF streams: a few megabytes that inflate or LZW-decode into gigabytes
// stop at the limit, leave the stream empty and keep the rest of the file.
#include "PdfTestSupport.h"

#include "fileio/PdfStreamFilters.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <bit>
#include <vector>
#include <zlib.h>

namespace {

// Zeros as one zlib stream of about a thousandth of their size. After a full flush the
// compressor starts afresh, so every further mebibyte of zeros compresses to the same bytes:
// the stream is built from one such piece rather than by compressing gigabytes.
QByteArray zerosDeflated(int mebibytes)
{
    z_stream zs {};
    deflateInit(&zs, 6);
    std::vector<unsigned char> zeros(1 << 20, 0);
    std::vector<unsigned char> buffer(1 << 16);
    const auto run = [&](unsigned char *in, uInt n, int flush) {
        QByteArray out;
        zs.next_in = in;
        zs.avail_in = n;
        do {
            zs.next_out = buffer.data();
            zs.avail_out = uInt(buffer.size());
            deflate(&zs, flush);
            out.append(reinterpret_cast<const char *>(buffer.data()), qsizetype(buffer.size() - zs.avail_out));
        } while (zs.avail_out == 0);
        return out;
    };
    const QByteArray first = run(zeros.data(), uInt(zeros.size()), Z_FULL_FLUSH);
    const QByteArray piece = run(zeros.data(), uInt(zeros.size()), Z_FULL_FLUSH);
    const QByteArray again = run(zeros.data(), uInt(zeros.size()), Z_FULL_FLUSH);
    QByteArray end = run(nullptr, 0, Z_FINISH);
    deflateEnd(&zs);
    if (piece != again)
        return {};
    // The checksum of all the zeros, not of the three pieces compressed here.
    const uLong one = adler32(adler32(0, nullptr, 0), zeros.data(), uInt(zeros.size()));
    uLong sum = one;
    for (int i = 1; i < mebibytes; ++i)
        sum = adler32_combine(sum, one, z_off_t(zeros.size()));
    for (int i = 0; i < 4; ++i)
        end[end.size() - 4 + i] = char((sum >> (24 - 8 * i)) & 0xff);
    return first + piece.repeated(mebibytes - 1) + end;
}

// Fills the LZW table with ever longer runs of "A", then repeats the longest code.
QByteArray lzwBomb(int repeats)
{
    QByteArray out;
    uint64_t acc = 0;
    int bits = 0;
    const auto put = [&](int code, int width) {
        acc = (acc << width) | uint64_t(code);
        bits += width;
        while (bits >= 8) {
            out.append(char((acc >> (bits - 8)) & 0xff));
            bits -= 8;
        }
    };
    put(256, 9);
    put(65, 9);
    for (int c = 258; c < 4096; ++c)
        put(c, std::min(12, int(std::bit_width(unsigned(c + 1)))));
    for (int i = 0; i < repeats; ++i)
        put(4095, 12);
    return out;
}

QByteArray fileWith(const QByteArray &entries, const QByteArray &data)
{
    return "%PDF-1.4\n1 0 obj (before) endobj\n" + pdftest::streamObject(2, entries, data)
           + "3 0 obj (after) endobj\n%%EOF\n";
}

void expectStoppedAtTheLimit(const QByteArray &bytes)
{
    testsupport::LogCapture log;
    pdftest::ScannedFile f(bytes);
    ASSERT_EQ(f.translator.objects.size(), 3u);
    auto *s = static_cast<PDFObject_Stream *>(f.object(2));
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->data.isEmpty());
    EXPECT_FALSE(s->decoded);
    EXPECT_TRUE(log.contains(QStringLiteral("bytes; left out")));
    EXPECT_EQ(pdftest::describe(f.object(3)), "s:\"after\"");
}

} // namespace

TEST(PdfHostileInput, FourGibibytesOfZerosStopAtTheLimit)
{
    const QByteArray bomb = zerosDeflated(4096);
    ASSERT_FALSE(bomb.isEmpty());
    ASSERT_LT(bomb.size(), 8 << 20);
    expectStoppedAtTheLimit(fileWith("/Filter/FlateDecode", bomb));
}

TEST(PdfHostileInput, WorstCaseLzwStopsAtTheLimit)
{
    // Each repeat gives 3839 bytes: 400,000 of them (600 kB) would give 1.5 GB.
    const QByteArray bomb = lzwBomb(400000);
    expectStoppedAtTheLimit(fileWith("/Filter/LZWDecode", bomb));
}

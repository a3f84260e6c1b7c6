// Decoding bombs in PDF streams: a few megabytes that inflate or LZW-decode into gigabytes
// stop at the limit, leave the stream empty and keep the rest of the file.
#include "PdfTestSupport.h"

#include "fileio/PdfStreamFilters.h"
#include "support/DeflateBomb.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <bit>
#include <vector>
#include <zlib.h>

namespace {

QByteArray zerosDeflated(int mebibytes)
{
    return testsupport::repeatedByteDeflated(0, mebibytes);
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

// The streams of one import unpack from one budget: a stream that stops at its limit uses up
// as much as it was allowed, so a file of many bombs costs no more than the budget in all.
TEST(PdfHostileInput, StreamsShareTheImportsBudget)
{
    constexpr qint64 kMiB = 1 << 20;
    const QByteArray bomb = zerosDeflated(40);
    QByteArray file = "%PDF-1.4\n";
    for (int n = 1; n <= 3; ++n)
        file += pdftest::streamObject(n, "/Filter/FlateDecode", bomb);
    AITranslator translator;
    translator.setQuiet(true);
    translator.decodeBudget = 64 * kMiB;
    translator.setInput(file.constData(), file.size());
    translator.scanObjects();

    ASSERT_EQ(translator.objects.size(), 3u);
    const auto stream = [&](int n) { return static_cast<PDFObject_Stream *>(translator.objects[n].get()); };
    EXPECT_EQ(stream(1)->data.size(), 40 * kMiB);
    EXPECT_FALSE(stream(1)->overLimit);
    for (int n : {2, 3}) {
        SCOPED_TRACE(n);
        EXPECT_TRUE(stream(n)->data.isEmpty());
        EXPECT_TRUE(stream(n)->overLimit);
    }
    EXPECT_EQ(translator.decodeBudget, 0);
    EXPECT_TRUE(translator.decodeLimitHit);
}

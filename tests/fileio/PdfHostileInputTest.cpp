// Decoding bombs in PDF streams: a few megabytes that inflate or LZW-decode into gigabytes
// stop at the limit, leave the stream empty and keep the rest of the file.
#include "PdfPageSupport.h"

#include "fileio/PdfStreamFilters.h"
#include "support/DeflateBomb.h"
#include "support/LogCapture.h"
#include "support/ScriptedMessageBoxes.h"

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

constexpr qint64 kMiB = 1 << 20;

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

// The streams of one import unpack from one budget when they are used: a stream that stops at
// its limit uses up as much as it was allowed, so a file of many bombs costs no more than the
// budget in all, and reading the file decodes none of them.
TEST(PdfHostileInput, StreamsShareTheImportsBudget)
{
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
    for (int n : {1, 2, 3}) {
        SCOPED_TRACE(n);
        EXPECT_FALSE(stream(n)->filtersRun);
        EXPECT_EQ(stream(n)->data, bomb);
    }
    EXPECT_EQ(translator.decodeBudget, 64 * kMiB);

    EXPECT_EQ(translator.streamData(stream(1)).size(), 40 * kMiB);
    EXPECT_FALSE(stream(1)->overLimit);
    for (int n : {2, 3}) {
        SCOPED_TRACE(n);
        EXPECT_TRUE(translator.streamData(stream(n)).isEmpty());
        EXPECT_TRUE(stream(n)->overLimit);
    }
    EXPECT_EQ(translator.decodeBudget, 0);
    EXPECT_TRUE(translator.decodeLimitHit);
    // Used again, a stream is not decoded again nor counted twice.
    EXPECT_EQ(translator.streamData(stream(1)).size(), 40 * kMiB);
    EXPECT_EQ(translator.decodeBudget, 0);
}

// Bombs a page never draws (a form its resources name, an image nothing names) cost nothing: the
// page imports whole, without a word, and only what it drew was taken from the budget.
TEST(PdfHostileInput, StreamsThePageNeverUsesAreNeverDecoded)
{
    pdftest::PagePrefs prefs;
    testsupport::ScriptedMessageBoxes boxes;
    testsupport::InstalledMessageBoxes installed(boxes);
    const QByteArray bomb = zerosDeflated(40);
    const QByteArray square = "10 10 m 50 10 l 50 50 l h S\n";
    const QByteArray form = pdftest::deflate("0 0 m 20 0 l S\n");
    const QByteArray file =
        pdftest::PdfWriter()
            .object(1, "<< /Type /Catalog /Pages 2 0 R >>")
            .object(2, "<< /Type /Pages /Kids [10 0 R] /Count 1 >>")
            .object(10, "<< /Type /Page /Parent 2 0 R /Contents 100 0 R /Resources << /XObject << /Used 20 0 R "
                        "/Unused 21 0 R >> >> >>")
            .stream(100, "/Filter /FlateDecode", pdftest::deflate(square + "/Used Do\n"))
            .stream(20, "/Type /XObject /Subtype /Form /BBox [0 0 100 100] /Filter /FlateDecode", form)
            .stream(21, "/Type /XObject /Subtype /Form /BBox [0 0 100 100] /Filter /FlateDecode", bomb)
            .stream(22, "/Type /XObject /Subtype /Image /Width 8 /Height 8 /BitsPerComponent 8 "
                        "/ColorSpace /DeviceGray /Filter /FlateDecode", bomb)
            .bytes;
    static PdfPageQuestion question;
    AITranslator translator;
    translator.setQuiet(true);
    translator.pageQuestion = &question;
    translator.decodeBudget = 64 * kMiB;
    const std::unique_ptr<GroupShape> group(translator.importData(file.constData(), file.size()));

    ASSERT_TRUE(group);
    EXPECT_EQ(pdftest::pathsOf(group.get()).size(), 2u);
    EXPECT_TRUE(boxes.shown.isEmpty());
    EXPECT_FALSE(translator.decodeLimitHit);
    for (int n : {21, 22}) {
        SCOPED_TRACE(n);
        EXPECT_FALSE(static_cast<PDFObject_Stream *>(translator.objects.at(n).get())->filtersRun);
    }
    const qint64 drawn = (square + "/Used Do\n").size() + QByteArray("0 0 m 20 0 l S\n").size();
    EXPECT_EQ(translator.decodeBudget, 64 * kMiB - drawn);
}

// A Contents list that names one stream many times is joined into one copy, and the copy is
// held against the budget as decoded data is: the copies that fit are drawn, with the warning,
// and a page none of whose copies fit is refused.
TEST(PdfHostileInput, JoinedContentsShareTheImportsBudget)
{
    pdftest::PagePrefs prefs;
    // One stroked line, then blank lines to make the stream large beside its deflated size.
    const QByteArray content = "0 0 m 20 0 l S\n" + QByteArray(kMiB, '\n');
    const qint64 size = content.size();
    const QByteArray file = pdftest::PdfWriter()
                                .object(1, "<< /Type /Catalog /Pages 2 0 R >>")
                                .object(2, "<< /Type /Pages /Kids [10 0 R] /Count 1 >>")
                                .object(10, "<< /Type /Page /Parent 2 0 R /Contents [100 0 R 100 0 R 100 0 R "
                                            "100 0 R] >>")
                                .stream(100, "/Filter /FlateDecode", pdftest::deflate(content))
                                .bytes;
    struct Case { const char *name; qint64 budget; int paths; bool warned; };
    const Case cases[] = {
        {"room for all four copies", 5 * size, 4, false},
        {"room for two", 3 * size + size / 2, 2, true},
        {"room for the stream but no copy", size + size / 2, 0, false},
        {"no room for the stream", size / 2, 0, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::ScriptedMessageBoxes boxes;
        testsupport::InstalledMessageBoxes installed(boxes);
        static PdfPageQuestion question;
        AITranslator translator;
        translator.setQuiet(true);
        translator.pageQuestion = &question;
        translator.decodeBudget = c.budget;
        const std::unique_ptr<GroupShape> group(translator.importData(file.constData(), file.size()));

        EXPECT_EQ(pdftest::pathsOf(group.get()).size(), size_t(c.paths));
        EXPECT_GE(translator.decodeBudget, 0);
        EXPECT_EQ(translator.decodeLimitHit, c.budget < 5 * size);
        if (c.paths == 0) {
            EXPECT_FALSE(group);
            EXPECT_EQ(translator.importError(), "the compressed stream is larger than the limit");
        }
        ASSERT_EQ(boxes.shown.size(), c.warned ? 1 : 0);
        if (c.warned) {
            EXPECT_TRUE(boxes.shown[0].text.startsWith("The file asks for more than the import can hold"))
                << boxes.shown[0].text.toStdString();
        }
    }
}

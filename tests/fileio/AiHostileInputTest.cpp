// Illustrator text built to hurt: compressed sections that unpack into more than a stream may
// hold, sections that hold themselves, raster markers without an end, and files cut short.
// Each import ends quickly, within bounded memory, and keeps what it read before.
#include "AiTextSupport.h"

#include "support/DeflateBomb.h"
#include "support/ScriptedMessageBoxes.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>

#include <sys/resource.h>

#include <vector>
#include <zlib.h>
#include <zstd.h>

using namespace aitest;
using pdftest::Imported;
using pdftest::PagePrefs;

namespace {

constexpr int kMebibytesPastTheCap = 1025; // 1 GiB and one mebibyte of spaces
constexpr qint64 kSecondsEach = 60;

long peakRssMebibytes()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

QByteArray spacesDeflated(int mebibytes)
{
    return testsupport::repeatedByteDeflated(' ', mebibytes, 9);
}

QByteArray spacesZstd(int mebibytes)
{
    ZSTD_CCtx *cctx = ZSTD_createCCtx();
    ZSTD_CCtx_setParameter(cctx, ZSTD_c_compressionLevel, 1);
    const std::vector<char> spaces(1 << 20, ' ');
    std::vector<char> buffer(ZSTD_CStreamOutSize());
    QByteArray out;
    for (int i = 0; i < mebibytes; ++i) {
        const bool last = i == mebibytes - 1;
        ZSTD_inBuffer in {spaces.data(), spaces.size(), 0};
        size_t remaining = 0;
        do {
            ZSTD_outBuffer o {buffer.data(), buffer.size(), 0};
            remaining = ZSTD_compressStream2(cctx, &o, &in, last ? ZSTD_e_end : ZSTD_e_continue);
            out.append(buffer.data(), qsizetype(o.pos));
        } while (last ? remaining != 0 : in.pos < in.size);
    }
    ZSTD_freeCCtx(cctx);
    return out;
}

QByteArray line(int length)
{
    return "0 0 m\n" + QByteArray::number(length) + " 0 L\nS\n";
}

void expectValidPaths(const GroupShape *group)
{
    for (const PathShape *p : pdftest::pathsOf(group)) {
        ASSERT_TRUE(p->hasValidIndices());
        ASSERT_GT(p->primCount(), 0);
    }
}

// Runs first so that its peak is its own: the counting pass stops at the cap before the
// result is allocated, so a gibibyte never exists.
TEST(AiHostileInput, ZstdBombStopsBeforeAllocating)
{
    PagePrefs prefs;
    const QByteArray bomb = spacesZstd(kMebibytesPastTheCap);
    ASSERT_FALSE(bomb.isEmpty());
    const long before = peakRssMebibytes();
    QElapsedTimer clock;
    clock.start();
    Imported in(compressedFile("%AI24_ZStandard_Data", bomb, line(3)));
    EXPECT_LT(clock.elapsed(), kSecondsEach * 1000);
    EXPECT_LT(peakRssMebibytes() - before, 256);
    // The section failed like a corrupt one: what was drawn before it is the result.
    ASSERT_TRUE(in.group);
    EXPECT_EQ(in.paths().size(), 1u);
    expectValidPaths(in.group.get());
}

TEST(AiHostileInput, ZlibBombStopsAtTheCap)
{
    PagePrefs prefs;
    const QByteArray bomb = spacesDeflated(kMebibytesPastTheCap);
    ASSERT_FALSE(bomb.isEmpty());
    EXPECT_LT(bomb.size(), 2 << 20);
    QElapsedTimer clock;
    clock.start();
    Imported in(compressedFile("%AI12_CompressedData", bomb, line(3)));
    EXPECT_LT(clock.elapsed(), kSecondsEach * 1000);
    ASSERT_TRUE(in.group);
    EXPECT_EQ(in.paths().size(), 1u);
}

// Each level holds the next compressed; the innermost is the square.
QByteArray nested(int levels, bool zstd)
{
    QByteArray text = fixture("square.ai");
    for (int i = 0; i < levels; ++i)
        text = zstd ? compressedFile("%AI24_ZStandard_Data", zstdCompressed(text))
                    : compressedFile("%AI12_CompressedData", zlibCompressed(text));
    return text;
}

TEST(AiHostileInput, SectionsNestedPastTheDepthAreNotUnpacked)
{
    PagePrefs prefs;
    Imported square(fixture("square.ai"));
    ASSERT_TRUE(square.group);
    const size_t squarePaths = square.paths().size();
    for (bool zstd : {false, true}) {
        SCOPED_TRACE(zstd ? "zstd" : "zlib");
        testsupport::ScriptedMessageBoxes boxes;
        testsupport::InstalledMessageBoxes installed(boxes);
        // As deep as nested imports may go, the art is found.
        Imported shallow(nested(AITranslator::kMaxNestedImports, zstd));
        ASSERT_TRUE(shallow.group);
        EXPECT_EQ(shallow.paths().size(), squarePaths);
        // Ten deep, the fifth level is read as the text it is and the square is never reached.
        QElapsedTimer clock;
        clock.start();
        Imported deep(nested(10, zstd));
        EXPECT_LT(clock.elapsed(), kSecondsEach * 1000);
        if (deep.group) {
            expectValidPaths(deep.group.get());
            EXPECT_NE(deep.paths().size(), squarePaths);
        }
    }
}

TEST(AiHostileInput, NestedSectionsShareOneBudget)
{
    PagePrefs prefs;
    // Two sections of 6 MiB each, the inner inside the outer; 10 MiB may be unpacked in all.
    const QByteArray innerText = fixture("square.ai") + QByteArray(6 << 20, ' ');
    const QByteArray outerText = compressedFile("%AI12_CompressedData", zlibCompressed(innerText))
                                 + QByteArray(6 << 20, ' ');
    const QByteArray file = compressedFile("%AI12_CompressedData", zlibCompressed(outerText), line(3));
    ASSERT_GT(file.size(), 100);
    for (qint64 budget : {qint64(20) << 20, qint64(10) << 20}) {
        SCOPED_TRACE(budget);
        AITranslator translator;
        translator.setQuiet(true);
        translator.decodeBudget = budget;
        std::unique_ptr<GroupShape> group(translator.importData(file.constData(), file.size()));
        // With room for both the square comes out; without, the inner section stays packed and
        // the outer level reads its bytes as text.
        const size_t paths = pdftest::pathsOf(group.get()).size();
        if (budget > (qint64(12) << 20))
            EXPECT_EQ(paths, 2u);
        else
            EXPECT_NE(paths, 2u);
    }
}

TEST(AiHostileInput, RasterMarkersWithoutAnEndStayBounded)
{
    PagePrefs prefs;
    QByteArray body;
    for (int i = 0; i < 4000; ++i)
        body += "%AI5_BeginRaster " + QByteArray::number(i) + "\n%_0 0 m\n%_9 0 L\n%_S\n";
    const QByteArray file = "%!PS-Adobe-3.0\n%AI5_FileFormat 14.0\n%%EndComments\n" + body + line(5) + "%%EOF\n";
    QElapsedTimer clock;
    clock.start();
    Imported in(file);
    EXPECT_LT(clock.elapsed(), kSecondsEach * 1000);
    EXPECT_FALSE(in.translator.inRasterData);
    // No marker has its end, so the %_ lines stay comments and only the last line draws.
    EXPECT_EQ(in.paths().size(), 1u);
}

TEST(AiHostileInput, FilesCutAtEverySixteenth)
{
    PagePrefs prefs;
    const QByteArray square = fixture("square.ai");
    const QByteArray sections = fixture("sections.ai");
    ASSERT_FALSE(square.isEmpty());
    ASSERT_FALSE(sections.isEmpty());
    const QByteArray files[] = {
        square,
        sections,
        compressedFile("%AI12_CompressedData", zlibCompressed(square), line(3)),
        compressedFile("%AI24_ZStandard_Data", zstdCompressed(square), line(3)),
        dosEps(sections, QByteArray(64, '\x7f')),
    };
    for (const QByteArray &file : files) {
        for (int k = 1; k < 16; ++k) {
            const QByteArray cut = file.left(file.size() * k / 16);
            SCOPED_TRACE(cut.left(60).toStdString() + " ... cut at " + std::to_string(cut.size()));
            testsupport::ScriptedMessageBoxes boxes;
            testsupport::InstalledMessageBoxes installed(boxes);
            QElapsedTimer clock;
            clock.start();
            Imported in(cut);
            EXPECT_LT(clock.elapsed(), 5000);
            expectValidPaths(in.group.get());
        }
    }
}

} // namespace

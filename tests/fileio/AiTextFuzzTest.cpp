// Illustrator text edited at random, by characters and by whole lines: markers duplicated or
// dropped, operators swapped, numbers made hostile, files cut. Whatever comes out, the reader
// ends quickly, without a sanitizer report, with every path it kept valid.
#include "AiTextSupport.h"

#include "support/ScriptedMessageBoxes.h"
#include "support/TextMutation.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QRandomGenerator>

using namespace aitest;
using pdftest::Imported;
using pdftest::PagePrefs;

namespace {

constexpr int kIterations = 2500;

const char kAlphabet[] = "mLCcsSfFbBKkuUXxAOJjwMdLbBnT%_/[]() \n0123456789.-";
const char *const kNumbers[] = {" -nan ", " +inf ", " 1e38 ", " -1e38 ", " 2147483648 ", " 0 ", " 1 ", " 1e-40 ",
                                " 99999999999 ", " U\n", " u\n", " To\n", " TO\n", " XI\n", " Lb\n", " LB\n"};
// Whole lines the reader treats specially.
const char *const kMarkerLines[] = {
    "%%EOF", "%%BeginProlog", "%%EndProlog", "%%BeginSetup", "%%EndSetup", "%AI5_BeginRaster",
    "%AI5_EndRaster", "%_%AI5_BeginRaster", "%%EndData", "%AI5_BeginPlace", "%AI5_EndPlace",
    "%AI3_BeginPattern", "%AI3_EndPattern", "%AI14_BeginSymbol", "%AI14_EndSymbol", "%AI12_CompressedData",
    "%AI24_ZStandard_Data", "%%EndComments", "%%BoundingBox: 0 0 1e30 -1e30", "%AI24_LargeCanvasScale: 1e30",
    "%AI5_FileFormat 24", "0 To", "TO", "U", "u", "[1 0 0 1 0 0] 0 0 2 2 2 2 8 1 0 0 0 XI",
};

QByteArray mutateLines(const QByteArray &text, QRandomGenerator &rng)
{
    QList<QByteArray> lines = text.split('\n');
    const int edits = 1 + int(rng.bounded(4));
    for (int e = 0; e < edits && !lines.isEmpty(); ++e) {
        const qsizetype at = qsizetype(rng.bounded(quint32(lines.size())));
        switch (rng.bounded(4)) {
        case 0:
            lines.insert(at, kMarkerLines[rng.bounded(quint32(std::size(kMarkerLines)))]);
            break;
        case 1:
            lines.removeAt(at);
            break;
        case 2:
            lines.insert(at, lines.at(qsizetype(rng.bounded(quint32(lines.size())))));
            break;
        default:
            lines.swapItemsAt(at, qsizetype(rng.bounded(quint32(lines.size()))));
            break;
        }
    }
    return lines.join('\n');
}

void checkPaths(const GroupShape *group)
{
    for (const PathShape *p : pdftest::pathsOf(group)) {
        ASSERT_TRUE(p->hasValidIndices());
        ASSERT_GT(p->primCount(), 0);
    }
}

TEST(AiTextFuzz, MutatedFixturesEndQuicklyWithValidPaths)
{
    PagePrefs prefs;
    const QByteArray square = fixture("square.ai");
    const QByteArray sections = fixture("sections.ai");
    ASSERT_FALSE(square.isEmpty());
    ASSERT_FALSE(sections.isEmpty());
    const QByteArray seeds[] = {square, sections};
    testsupport::ScriptedMessageBoxes boxes;
    testsupport::InstalledMessageBoxes installed(boxes);
    QRandomGenerator rng(20261228);
    qint64 slowest = 0;
    for (int i = 0; i < kIterations; ++i) {
        const QByteArray &seed = seeds[i % 2];
        QByteArray text = i % 3 == 0 ? mutateLines(seed, rng) : testsupport::mutateText(seed, rng, kAlphabet, kNumbers);
        // Some run packed: the unpacked text then goes through the nested import. qCompress
        // puts the length before the zlib stream.
        if (i % 10 == 0)
            text = compressedFile("%AI12_CompressedData", qCompress(text).mid(4));
        SCOPED_TRACE(text.left(2000).toStdString());
        QElapsedTimer clock;
        clock.start();
        Imported in(text);
        checkPaths(in.group.get());
        slowest = std::max(slowest, clock.elapsed());
        boxes.shown.clear();
    }
    EXPECT_LT(slowest, 2000);
}

} // namespace

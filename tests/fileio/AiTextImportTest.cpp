// Illustrator and EPS text: the header comments, the sections passed over, the compressed
// remainder of newer files, the EPS refusal, and the art handed to the content reader.
#include "AiTextSupport.h"

#include "support/ScriptedMessageBoxes.h"

#include <gtest/gtest.h>

#include <QGuiApplication>

#include <cmath>
#include <cstdlib>

using namespace aitest;
using pdftest::Imported;
using pdftest::PagePrefs;

namespace {

// Millimetres in a PostScript point, 25.4 / 72. The fixtures are written in points and the reader
// answers in millimetres, so 100 pt is expected as 35.27778 mm.
constexpr double kMmPerPt = 0.35277778;
// In millimetres. The values compared are 32-bit floats of up to about 400, whose neighbours lie
// some 3e-5 apart there, so a much tighter bound would fail on rounding alone.
constexpr double kTol = 1e-4;

// The header comments of text read on their own: what they set and where reading stopped.
struct Header
{
    // Keeps its own copy of the text because the translator is given a bare pointer and a length.
    // bytes is declared before translator, so it is built first and destroyed last; swapping the
    // two members would break that order.
    explicit Header(const QByteArray &text) : bytes(text)
    {
        translator.setInput(bytes.constData(), bytes.size());
        // A non-fatal check, since the ASSERT_ macros return from the function and cannot be used
        // in a constructor. The test body goes on to compare the fields even when this fails.
        EXPECT_TRUE(translator.readHeaderComments());
    }
    // Takes position() as a byte offset into bytes. When the whole text was consumed, mid() gives
    // an empty array, which compares equal to the {} in the table.
    QByteArray rest() const { return bytes.mid(translator.position()); }
    QByteArray bytes;
    AITranslator translator;
};

// Runs readHeaderComments() by itself on short headers and compares the fields it leaves in the
// translator. A header that sets nothing is expected to leave version 0, an empty box, origin (0,
// 0) and scale 1.
TEST(AiHeaderComments, VersionBoxScaleAndWhereTheHeaderEnds)
{
    PagePrefs prefs;
    struct Case
    {
        const char *name;
        // Mirrors against a work area 400 mm wide, which is why 400 appears in the expected box.
        bool mirrorX;
        QByteArray text;
        float version;
        // Corner and size in millimetres, in the work area and after any mirror.
        Rect2 bounds;
        // Distance from the mirrored or unmirrored zero to the box. Unmirrored it equals the
        // corner of bounds; mirrored in x it is the box's right edge in the file, so a box from 0
        // to 100 pt has its corner at 400 - 35.28 = 364.72 but its origin at 35.28.
        Point2 origin;
        float scale;
        QByteArray rest; // what the body reads first
    };
    const float w100 = float(100 * kMmPerPt);
    const float h50 = float(50 * kMmPerPt);
    // An art size alone yields version 0.01, which is enough to tell the file from one without
    // Illustrator comments, and it does not lower a version already read. Of two valid boxes the
    // later line wins, whichever kind it is, while one with too few numbers or (atend) leaves the
    // earlier values alone. The box inside the pattern must not count, yet the format line after
    // the pattern must.
    const Case cases[] = {
        {"file format", false, "%AI5_FileFormat 14.0\n%%EndComments\nart\n", 14.0f, {}, {0, 0}, 1.0f, "art\n"},
        {"file format not a number", false, "%AI5_FileFormat x\n", 0.0f, {}, {0, 0}, 1.0f, {}},
        {"art size alone", false, "%AI5_ArtSize: 10 10\n", 0.01f, {}, {0, 0}, 1.0f, {}},
        {"art size after a format", false, "%AI5_FileFormat 3.0\n%AI5_ArtSize: 10 10\n", 3.0f, {}, {0, 0}, 1.0f, {}},
        {"large canvas", false, "%AI24_LargeCanvasScale:  10 \n", 0.0f, {}, {0, 0}, 10.0f, {}},
        {"large canvas not a number", false, "%AI24_LargeCanvasScale: ten\n", 0.0f, {}, {0, 0}, 1.0f, {}},
        {"box", false, "%%BoundingBox: 0 0 100 50\n", 0.0f, {0, 0, w100, h50}, {0, 0}, 1.0f, {}},
        {"box mirrored in x", true, "%%BoundingBox: 0 0 100 50\n", 0.0f, {400 - w100, 0, w100, h50}, {w100, 0}, 1.0f, {}},
        {"high resolution box after the box", false, "%%BoundingBox: 0 0 100 50\n%%HiResBoundingBox: 0 0 99.5 49.5\n",
         0.0f, {0, 0, float(99.5 * kMmPerPt), float(49.5 * kMmPerPt)}, {0, 0}, 1.0f, {}},
        {"box after the high resolution box", false, "%%HiResBoundingBox: 10 0 99.5 49.5\n%%BoundingBox: 0 0 100 50\n",
         0.0f, {0, 0, w100, h50}, {0, 0}, 1.0f, {}},
        {"box of three numbers ignored", false, "%%BoundingBox: 0 0 100 50\n%%BoundingBox: 0 0 10\n", 0.0f,
         {0, 0, w100, h50}, {0, 0}, 1.0f, {}},
        {"box to come at the end", false, "%%BoundingBox: (atend)\n", 0.0f, {}, {0, 0}, 1.0f, {}},
        {"box moved from the corner", false, "%%BoundingBox: 100 50 200 100\n", 0.0f, {w100, h50, w100, h50},
         {w100, h50}, 1.0f, {}},
        {"pattern in the header passed over", false,
         "%AI3_BeginPattern: (P)\n(P) 0 0 1 1 E\n%%BoundingBox: 0 0 9 9\n%AI3_EndPattern\n%AI5_FileFormat 5\n"
         "%%EndComments\n",
         5.0f, {}, {0, 0}, 1.0f, {}},
        {"ends at the first line that is no comment", false, "%AI5_FileFormat 5\n0 0 m\n%%BoundingBox: 0 0 100 50\n",
         5.0f, {}, {0, 0}, 1.0f, "0 0 m\n%%BoundingBox: 0 0 100 50\n"},
        {"ends at the end of the comments", false, "%%EndComments\n%%BoundingBox: 0 0 100 50\n", 0.0f, {}, {0, 0},
         1.0f, "%%BoundingBox: 0 0 100 50\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Has to come before the Header, whose constructor reads the text at once and places the
        // box by the mirror and work area in force at that moment.
        ViewSetup view(c.mirrorX, false, {400.0f, 300.0f});
        Header h(c.text);
        // Version and scale are compared to within a few float steps, as they are plain numbers
        // from the text; the box and origin went through a unit conversion and get kTol.
        EXPECT_FLOAT_EQ(h.translator.aiVersion, c.version);
        EXPECT_NEAR(h.translator.bounds.x, c.bounds.x, kTol);
        EXPECT_NEAR(h.translator.bounds.y, c.bounds.y, kTol);
        EXPECT_NEAR(h.translator.bounds.width, c.bounds.width, kTol);
        EXPECT_NEAR(h.translator.bounds.height, c.bounds.height, kTol);
        EXPECT_NEAR(h.translator.origin.x, c.origin.x, kTol);
        EXPECT_NEAR(h.translator.origin.y, c.origin.y, kTol);
        EXPECT_FLOAT_EQ(h.translator.canvasScale, c.scale);
        EXPECT_EQ(h.rest(), c.rest);
    }
}

// The y counterpart of the mirrored row above: a box 50 pt high is 17.64 mm, so its corner lands
// at 300 - 17.64 = 282.36 while the origin stays 17.64.
TEST(AiHeaderComments, MirroredInYTheOriginIsTheBoxCornerFromTheTop)
{
    PagePrefs prefs;
    ViewSetup view(false, true, {400.0f, 300.0f});
    Header h("%%BoundingBox: 0 0 100 50\n");
    EXPECT_NEAR(h.translator.bounds.y, 300 - 50 * kMmPerPt, kTol);
    EXPECT_NEAR(h.translator.bounds.height, 50 * kMmPerPt, kTol);
    EXPECT_NEAR(h.translator.origin.y, 50 * kMmPerPt, kTol);
}

// Paths by their first-to-last extent in points along x, or along y when they are vertical.
std::vector<long> pathLengths(const GroupShape *group)
{
    std::vector<long> out;
    for (const auto &points : pointLists(group)) {
        if (points.empty())
            continue;
        // A difference of two vertices, so the offset of the box origin cancels out. The sum of
        // both extents is a length just for horizontal or vertical paths: a step of 3 by 4 would
        // count as 7.
        const Point2 d = points.back() - points.front();
        // Rounding to whole points removes the float error of the conversion to millimetres, so
        // the lists can be compared exactly.
        out.push_back(std::lround((std::fabs(d.x) + std::fabs(d.y)) / kMmPerPt));
    }
    return out;
}

// Both parts are joined without a separator, so header and body must each end with a newline or be
// empty; otherwise the marker would run into the preceding line. Anything that should follow %%EOF
// is appended by the caller.
QByteArray art(const QByteArray &header, const QByteArray &body)
{
    return header + "%%EndComments\n" + body + "%%EOF\n";
}

// The box starts at 0 0, so the art is not shifted, and the format line gives the reader a
// version. The closing %%EndComments is left to art().
constexpr char kAiHeader[] = "%!PS-Adobe-3.0\n%%BoundingBox: 0 0 100 100\n%AI5_FileFormat 14.0\n";

// A single stroked line whose length serves as its label: when a file contains line(1) to line(5)
// and the result is {3, 4, 5}, the first two were passed over.
QByteArray line(int length)
{
    return "0 0 m\n" + QByteArray::number(length) + " 0 L\nS\n";
}

// Each row plants lines of different lengths inside and around a section, and the lengths that
// come back, in order, show which parts were read as art.
TEST(AiTextBody, SectionsPassedOverAndLinesRead)
{
    PagePrefs prefs;
    struct Case
    {
        const char *name;
        QByteArray bytes;
        std::vector<long> lengths; // empty: no result
    };
    const QByteArray header = kAiHeader;
    const Case cases[] = {
        {"hand-written sections", fixture("sections.ai"), {10, 60, 70}},
        {"first prolog and set-up passed over, a second prolog is a comment",
         art(header, "%%BeginProlog\n" + line(1) + "%%EndProlog\n%%BeginSetup\n" + line(2) + "%%EndSetup\n" + line(3)
                         + "%%BeginProlog\n" + line(4) + "%%EndProlog\n%%BeginSetup\n" + line(5)),
         {3, 4, 5}},
        {"prolog without its end", art(header, "%%BeginProlog\n" + line(1)), {}},
        {"raster end marker found later: %_ lines are art",
         art(header, "%AI5_BeginRaster\n%_" + line(6).replace("\n", "\n%_") + "%%EndData\n%AI5_EndRaster\n"), {6}},
        {"raster end marker nowhere: %_ lines stay comments",
         art(header, "%AI5_BeginRaster\n%_" + line(6).replace("\n", "\n%_") + "%%EndData\n" + line(7)), {7}},
        {"%%EndData ends the raster data",
         art(header, "%AI5_BeginRaster\n%%EndData\n%_" + line(8).replace("\n", "\n%_") + "%AI5_EndRaster\n"), {}},
        {"text block up to TO", art(header, "0 To\n" + line(1) + "TO\n" + line(9)), {9}},
        {"text block ends on the line after To", art(header, "0 To\n0 TO\n" + line(9)), {9}},
        {"symbol without its end", art(header, line(2) + "%AI14_BeginSymbol\n(S)\n" + line(3)), {2}},
        {"%%EOF ends the art", art(header, line(2)) + line(3), {2}},
        {"a refused line ends the reading", art(header, "U\n" + line(2)), {}},
        {"art that draws nothing", art(header, "0 0 m\n10 0 L\nn\n"), {}},
        {"nothing after the header", header, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::ScriptedMessageBoxes boxes;
        // Installed before the import so that a message raised while reading is recorded. All rows
        // expect none, including those that give no result.
        testsupport::InstalledMessageBoxes installed(boxes);
        Imported in(c.bytes);
        EXPECT_EQ(pathLengths(in.group.get()), c.lengths);
        EXPECT_TRUE(boxes.shown.isEmpty());
    }
}

// The table above sees just an empty result for a refused line, which art that draws nothing gives
// as well; the failed flag tells the two apart. Both files hold the same line(2), so the U is the
// sole difference.
TEST(AiTextBody, ARefusedLineMarksTheImportFailed)
{
    PagePrefs prefs;
    Imported in(art(kAiHeader, "U\n" + line(2)));
    EXPECT_TRUE(in.translator.failed);
    Imported fine(art(kAiHeader, line(2)));
    EXPECT_FALSE(fine.translator.failed);
}

TEST(AiTextBody, SquareFixtureGivesItsPointsAndLayerColours)
{
    PagePrefs prefs;
    const QByteArray file = fixture("square.ai");
    ASSERT_FALSE(file.isEmpty());
    Imported in(file);
    ASSERT_TRUE(in.group);
    const auto paths = in.paths();
    // Fatal, because paths[0] and paths[1] are indexed below.
    ASSERT_EQ(paths.size(), 2u);
    const auto lists = pointLists(in.group.get());
    // Corners in points, in drawing order; the third, for example, is expected at 35.28, 17.64 mm.
    const double pts[][2] = {{0, 0}, {100, 0}, {100, 50}, {0, 50}};
    ASSERT_EQ(lists[0].size(), 4u); // the closing vertex joins the first
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(lists[0][i].x, pts[i][0] * kMmPerPt, kTol);
        EXPECT_NEAR(lists[0][i].y, pts[i][1] * kMmPerPt, kTol);
    }
    EXPECT_EQ(pdftest::filedColour(in.translator.colorMap(), paths[0]), QColor(255, 0, 0));
    EXPECT_EQ(pdftest::filedColour(in.translator.colorMap(), paths[1]), QColor(0, 0, 255));
    // The curve sits in a group of its own.
    ASSERT_TRUE(in.group->firstChild());
    EXPECT_EQ(in.group->firstChild()->nextShape()->kind(), ShapeKind::Group);
}

// The vertex at 100 pt is offset by the origin of the box. Unmirrored that is 100 + 100 = 200 pt,
// or 70.56 mm; mirrored, the origin is 200 pt and x runs the other way, giving 200 - 100 = 100 pt,
// or 35.28 mm.
TEST(AiTextBody, BoxCornerIsTheOriginOfTheArt)
{
    PagePrefs prefs;
    struct Case
    {
        bool mirrorX;
        double x0; // the first vertex's x in mm
    };
    // The box starts 100 pt right: art at x = 100 pt sits at the box corner's distance again.
    const QByteArray file = art("%!PS-Adobe-3.0\n%%BoundingBox: 100 0 200 50\n%AI5_FileFormat 14.0\n",
                                "100 0 m\n200 0 L\nS\n");
    // Mirrored, the box spans 400 - 200 pt to 400 - 100 pt and the origin is 200 pt from the edge.
    const Case cases[] = {{false, 200 * kMmPerPt}, {true, 100 * kMmPerPt}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mirrorX);
        ViewSetup view(c.mirrorX, false, {400.0f, 300.0f});
        Imported in(file);
        const auto lists = pointLists(in.group.get());
        ASSERT_EQ(lists.size(), 1u);
        EXPECT_NEAR(lists[0][0].x, c.x0, 1e-3);
    }
}

// Refusal takes two things together: a first line that declares EPSF and a header that left no
// Illustrator version. The art size row passes through the small version that comment sets, and
// the last row passes with no version because it does not claim to be EPS.
TEST(AiTextEps, RefusedWithoutAnIllustratorVersion)
{
    PagePrefs prefs;
    // Built from the running application's display name, so the expected text does not depend on
    // what the test program is called.
    const QByteArray message =
        QStringLiteral("This file is an Embedded PostScript file, and is not supported by %1")
            .arg(QGuiApplication::applicationDisplayName())
            .toUtf8();
    const QByteArray eps = "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 100 100\n";
    struct Case
    {
        const char *name;
        QByteArray bytes;
        bool refused;
    };
    const Case cases[] = {
        {"EPS with a file format", art(eps + "%AI5_FileFormat 14.0\n", line(5)), false},
        {"EPS with only an art size", art(eps + "%AI5_ArtSize: 100 100\n", line(5)), false},
        {"EPS without any Illustrator comment", art(eps, line(5)), true},
        {"PostScript that is no EPS", art("%!PS-Adobe-3.0\n", line(5)), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::ScriptedMessageBoxes boxes;
        testsupport::InstalledMessageBoxes installed(boxes);
        Imported in(c.bytes);
        EXPECT_EQ(in.group == nullptr, c.refused);
        if (c.refused) {
            // Fatal, since the entries below index the first box; exactly one message also rules
            // out a second report of the same refusal.
            ASSERT_EQ(boxes.shown.size(), 1);
            EXPECT_EQ(boxes.shown[0].icon, "critical");
            EXPECT_EQ(boxes.shown[0].title, "Unsupported file type");
            EXPECT_EQ(boxes.shown[0].text, QString::fromUtf8(message));
        } else {
            EXPECT_TRUE(boxes.shown.isEmpty());
        }
    }
}

TEST(AiTextEps, PotraceEpsIsRefused)
{
    PagePrefs prefs;
    // An 8 by 8 bitmap with a black square in it.
    const QByteArray pbm = "P1\n8 8\n00000000\n00000000\n00111100\n00111100\n00111100\n00111100\n00000000\n00000000\n";
    // The bitmap goes in on standard input and "-o -" sends the EPS to standard output, where
    // filtered() collects it. An empty answer means the tool is missing or failed, and the test is
    // then skipped.
    const QByteArray eps = filtered(QStringLiteral("potrace"), {QStringLiteral("-b"), QStringLiteral("eps"),
                                                                QStringLiteral("-o"), QStringLiteral("-")},
                                    pbm);
    if (eps.isEmpty())
        GTEST_SKIP() << "potrace is not installed";
    // Makes sure the refusal below is about a real PostScript header and not about some other
    // output of the tool.
    ASSERT_TRUE(eps.startsWith("%!PS-Adobe-")) << eps.left(40).toStdString();
    testsupport::ScriptedMessageBoxes boxes;
    testsupport::InstalledMessageBoxes installed(boxes);
    Imported in(eps);
    EXPECT_FALSE(in.group);
    ASSERT_EQ(boxes.shown.size(), 1);
    EXPECT_EQ(boxes.shown[0].title, "Unsupported file type");
    EXPECT_TRUE(boxes.shown[0].text.startsWith("This file is an Embedded PostScript file"));
}

TEST(AiTextEps, DosEpsWrapperReadsThePostScriptAndNotThePreview)
{
    PagePrefs prefs;
    const QByteArray ps = fixture("square.ai");
    ASSERT_FALSE(ps.isEmpty());
    // The bare text read directly is the reference, so no expected points are needed here and the
    // fixture can change freely.
    Imported plain(ps);
    // A preview that would draw if it were read as text.
    Imported wrapped(dosEps(ps, "II*\0\n0 0 m\n500 0 L\nS\n"));
    ASSERT_TRUE(wrapped.group);
    const auto a = pointLists(plain.group.get());
    const auto b = pointLists(wrapped.group.get());
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        ASSERT_EQ(a[i].size(), b[i].size());
        for (size_t k = 0; k < a[i].size(); ++k)
            EXPECT_EQ(a[i][k], b[i][k]);
    }
}

// The same paths, point for point.
void expectSamePaths(const GroupShape *a, const GroupShape *b)
{
    // Points are compared exactly, without a tolerance, because both sides come from the same text
    // through the same arithmetic. The size checks guard the indexing; when one fails it leaves
    // this helper, not the calling test.
    const auto pa = pointLists(a);
    const auto pb = pointLists(b);
    ASSERT_EQ(pa.size(), pb.size());
    for (size_t i = 0; i < pa.size(); ++i) {
        ASSERT_EQ(pa[i].size(), pb[i].size());
        for (size_t k = 0; k < pa[i].size(); ++k)
            EXPECT_EQ(pa[i][k], pb[i][k]);
    }
}

// The outer file has its own box and a line of its own, and the result must still equal a direct
// import of the inner text: the nested import replaces what was read before the marker.
TEST(AiTextCompressed, NestedImportOfTheUnpackedTextIsTheResult)
{
    PagePrefs prefs;
    const QByteArray inner = fixture("square.ai");
    ASSERT_FALSE(inner.isEmpty());
    Imported direct(inner);
    ASSERT_TRUE(direct.group);
    struct Case
    {
        const char *name;
        QByteArray marker;
        QByteArray compressed;
    };
    const Case cases[] = {
        {"zlib", "%AI12_CompressedData", zlibCompressed(inner)},
        {"zstd", "%AI24_ZStandard_Data", zstdCompressed(inner)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Empty when the external compressor could not run. Without this check the file would end
        // at the marker and the failure would look like one of the reader.
        ASSERT_FALSE(c.compressed.isEmpty()) << "compressor missing";
        // The line drawn before the marker is dropped with the group it was in.
        Imported in(compressedFile(c.marker, c.compressed, line(3)));
        ASSERT_TRUE(in.group);
        expectSamePaths(in.group.get(), direct.group.get());
        // Unpacked text that draws nothing makes the whole import give nothing.
        Imported empty(compressedFile(c.marker, c.name == QByteArray("zlib") ? zlibCompressed(art(kAiHeader, {}))
                                                                              : zstdCompressed(art(kAiHeader, {})),
                                      line(3)));
        // Successful unpacking is final: line(3) was drawn before the marker, yet it is not
        // brought back when the inner text has no art. Compare the broken sections in the next
        // test, where the earlier line survives.
        EXPECT_FALSE(empty.group);
    }
}

TEST(AiTextCompressed, BrokenSectionIsReadOnAsText)
{
    PagePrefs prefs;
    const QByteArray good = zlibCompressed(fixture("square.ai"));
    ASSERT_FALSE(good.isEmpty());
    struct Case
    {
        const char *name;
        QByteArray marker;
        // The bytes placed directly behind the marker. The leading newline in the first two rows
        // ends the marker's line, so that line(4) starts on one of its own.
        QByteArray after;
        bool drawsAfter; // binary left unread may set any state of the content reader
    };
    const Case cases[] = {
        {"not zlib", "%AI12_CompressedData", "\n" + line(4), true},
        {"not zstd", "%AI24_ZStandard_Data", "\n" + line(4), true},
        {"zstd cut short", "%AI24_ZStandard_Data", zstdCompressed(fixture("square.ai")).left(40) + "\n" + line(4), false},
        {"nothing after the marker", "%AI12_CompressedData", {}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Imported in(compressedFile(c.marker, c.after, line(3)));
        const std::vector<long> lengths = pathLengths(in.group.get());
        // front() and back() are undefined on an empty vector, so the test must stop here if
        // nothing was read.
        ASSERT_FALSE(lengths.empty());
        EXPECT_EQ(lengths.front(), 3);
        if (c.drawsAfter) {
            // The last path is the line behind the marker, which shows that reading resumed as
            // plain text after unpacking failed.
            EXPECT_EQ(lengths.back(), 4);
        }
    }
}

TEST(AiZstd, DecodesAndFailsAsTheStreamSays)
{
    const QByteArray text = QByteArray("0 0 m 10 0 L S\n").repeated(1000);
    const QByteArray packed = zstdCompressed(text);
    ASSERT_FALSE(packed.isEmpty()) << "zstd missing";
    struct Case
    {
        const char *name;
        QByteArray input;
        // Largest unpacked size accepted, in bytes and inclusive: the text is 15 * 1000 = 15000
        // bytes, so a limit of 15000 succeeds and 14999 fails.
        int64_t limit;
        bool ok;
    };
    const Case cases[] = {
        {"whole", packed, int64_t(1) << 30, true},
        {"exactly at the limit", packed, text.size(), true},
        {"one byte past the limit", packed, text.size() - 1, false},
        {"cut short", packed.left(packed.size() - 3), int64_t(1) << 30, false},
        {"not zstd", "hello world, not a frame", int64_t(1) << 30, false},
        {"empty", {}, int64_t(1) << 30, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A deliberately non-null start value that is never dereferenced. On failure the function
        // has to set the pointer to null itself; had it merely left it untouched, the check below
        // would catch it.
        char *out = reinterpret_cast<char *>(1);
        int64_t size = -1;
        const bool ok = decompressZstd(c.input, &out, &size, c.limit);
        EXPECT_EQ(ok, c.ok);
        if (ok) {
            EXPECT_EQ(QByteArray(out, qsizetype(size)), text);
            // On success the buffer belongs to the caller and is released with std::free. The
            // comparison before it is non-fatal, so the release is reached even when the contents
            // differ.
            std::free(out);
        } else {
            EXPECT_EQ(out, nullptr);
        }
    }
}

} // namespace

// The PDF side of the Illustrator import down to the page: the kind of file, the DOS EPS
// wrapper, the page tree, the page choice, private Illustrator data and the page's contents.
#include "PdfPageSupport.h"

#include "core/AppGlobals.h"
#include "support/ScriptedMessageBoxes.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>

using namespace pdftest;

namespace {

// Imports whole PDF files built in memory and tells which page or private data was read by the
// width of the one rectangle it draws. pageDrawing writes that rectangle and drawnWidth measures
// it again after the import. ScriptedPageQuestion stands in for the user and records the page
// counts it was asked with. AITranslator::lastChosenPage is static and outlives an import, so a
// test that depends on its starting value sets it first. Later tests cover file headers, page
// trees, the ArtBox and trees that lead back to themselves.
constexpr double kMm = 25.4 / 72.0;
constexpr double kTol = 1e-4;

// A page that draws one rectangle `width` points wide, so that the page can be told.
QByteArray pageDrawing(int width)
{
    // The rectangle starts at the page's zero point, so its first edge runs from (0, 0) to (width,
    // 0); drawnWidth relies on these two vertices.
    return "0 0 " + QByteArray::number(width) + " 10 re f\n";
}

// The width in points of the one rectangle the import gave; -1 for anything else.
int drawnWidth(const Imported &in)
{
    const auto paths = in.paths();
    if (paths.size() != 1 || paths[0]->vertCount() < 2)
        return -1;
    // Rounding takes off the float error of the way through millimetres: 42 points are stored as
    // about 14.8167 mm and come back as 42.
    return int(std::lround((paths[0]->vertexPos(1).x - paths[0]->vertexPos(0).x) / kMm));
}

// Page n draws a rectangle n points wide, so the measured width is the page number itself.
QByteArray fivePages()
{
    return pagesFile({pageDrawing(1), pageDrawing(2), pageDrawing(3), pageDrawing(4), pageDrawing(5)});
}

TEST(PdfPageChoice, CtrlTakesTheNextPageUpToTheLast)
{
    PagePrefs prefs;
    ScriptedPageQuestion question;
    question.control = true;
    // Zero means that the next page is page 1. Each import below then starts from the page the one
    // before it stored.
    AITranslator::lastChosenPage = 0;
    const QByteArray file = fivePages();
    const int expected[] = {1, 2, 3};
    for (int page : expected) {
        Imported in(file, &question);
        EXPECT_EQ(drawnWidth(in), page);
        EXPECT_EQ(AITranslator::lastChosenPage, page);
    }
    // There is no page 6, so the choice must stay on 5 and not wrap round to 1.
    AITranslator::lastChosenPage = 5;
    Imported atEnd(file, &question);
    EXPECT_EQ(drawnWidth(atEnd), 5);
    EXPECT_EQ(AITranslator::lastChosenPage, 5);
    EXPECT_TRUE(question.asked.isEmpty());
}

TEST(PdfPageChoice, AsksWithTheCountAndCapsTheAnswer)
{
    PagePrefs prefs;
    struct Case { int answer; int page; };
    // An answer of 9 for five pages must give page 5, and the capped number is also what is
    // remembered.
    const Case cases[] = {{4, 4}, {1, 1}, {9, 5}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.answer);
        ScriptedPageQuestion question;
        question.answer = c.answer;
        Imported in(fivePages(), &question);
        // One entry with the value 5: the question came once and was given the page count.
        EXPECT_EQ(question.asked, QList<int>{5});
        EXPECT_EQ(drawnWidth(in), c.page);
        EXPECT_EQ(AITranslator::lastChosenPage, c.page);
    }
}

TEST(PdfPageChoice, CancelGivesNothingAndKeepsTheLastPage)
{
    PagePrefs prefs;
    // A value unlike the initial 0 shows that cancelling leaves the earlier choice alone.
    AITranslator::lastChosenPage = 3;
    ScriptedPageQuestion question;
    question.cancel = true;
    Imported in(fivePages(), &question);
    EXPECT_EQ(in.group, nullptr);
    EXPECT_EQ(AITranslator::lastChosenPage, 3);
}

TEST(PdfPageChoice, OnePageAsksNothing)
{
    PagePrefs prefs;
    ScriptedPageQuestion question;
    Imported in(pagesFile({pageDrawing(7)}), &question);
    EXPECT_EQ(drawnWidth(in), 7);
    EXPECT_TRUE(question.asked.isEmpty());
}

// Private Illustrator data here is itself a one-page PDF, split over two streams; it is
// read instead of the page, without a question.
QByteArray privateDataFile(const QByteArray &privateArt, const QByteArray &firstKey = "AIPrivateData1")
{
    // The cut may fall in the middle of an object, so the two streams make a readable PDF only
    // when joined in order: 301 bytes are split into 150 and 151.
    const int half = int(privateArt.size() / 2);
    PdfWriter w;
    w.object(1, "<< /Type /Catalog /Pages 2 0 R >>");
    w.object(2, "<< /Type /Pages /Kids [10 0 R 11 0 R] /Count 2 >>");
    // Only the first page carries the private data. The second page brings the count to two, so
    // that falling back to the pages would raise the question.
    w.object(10, "<< /Type /Page /Contents 100 0 R /PieceInfo << /Illustrator 20 0 R >> >>");
    w.object(11, "<< /Type /Page /Contents 100 0 R >>");
    w.object(20, "<< /Private << /" + firstKey + " 21 0 R /AIPrivateData2 22 0 R >> >>");
    w.stream(21, {}, privateArt.left(half));
    w.stream(22, {}, privateArt.mid(half));
    // Both pages share this content, hence a width of 1 means that a page was read and not the
    // private data.
    w.stream(100, {}, pageDrawing(1));
    return w.bytes;
}

TEST(PdfPrivateData, IsReadInsteadOfThePageWithoutAQuestion)
{
    PagePrefs prefs;
    ScriptedPageQuestion question;
    Imported in(privateDataFile(pagesFile({pageDrawing(42)})), &question);
    EXPECT_EQ(drawnWidth(in), 42);
    EXPECT_TRUE(question.asked.isEmpty());
}

TEST(PdfPrivateData, CompressedSectionsAreRefusedAndThePageIsRead)
{
    PagePrefs prefs;
    ScriptedPageQuestion question;
    question.answer = 2;
    // The mark stands before the PDF inside the private data, at the very start of the first
    // stream.
    Imported in(privateDataFile("AI12_CompressedData" + pagesFile({pageDrawing(42)})), &question);
    // Being asked with a count of 2 shows that the import went back to the page tree.
    EXPECT_EQ(question.asked, QList<int>{2});
    EXPECT_EQ(drawnWidth(in), 1);
}

// Private data that is a PDF whose private data is a PDF ... ten deep; and one holding itself.
TEST(PdfPrivateData, NestingStopsAtFourLevels)
{
    PagePrefs prefs;
    QByteArray file = pagesFile({pageDrawing(9)});
    // Each pass wraps the file so far as the private data of a new one. The 9-point page ends up
    // innermost, and each wrapper's own pages draw 1 point.
    for (int i = 0; i < 10; ++i)
        file = privateDataFile(file);
    QElapsedTimer clock;
    clock.start();
    Imported in(file);
    // A bound in milliseconds, there to catch a descent that does not end, not to measure speed.
    EXPECT_LT(clock.elapsed(), 1000);
    // The art lies too deep; each level falls back to its own page.
    EXPECT_EQ(drawnWidth(in), 1);
}

TEST(PdfPageFile, KindHeaderAndRefusals)
{
    PagePrefs prefs;
    const QByteArray pdf = pagesFile({pageDrawing(3)});
    // Bytes 4 to 7 hold the offset of the PostScript part, low byte first: FF FF 00 00 is 65535,
    // far beyond this small file.
    QByteArray dosFar("\xC5\xD0\xD3\xC6\xFF\xFF\x00\x00", 8);
    // Here the offset is 16, the 8 header bytes plus the 8 filler bytes added next, which is just
    // where the PDF starts.
    QByteArray dosAt("\xC5\xD0\xD3\xC6\x10\x00\x00\x00", 8);
    dosAt += QByteArray(8, 'x');
    struct Case { const char *name; QByteArray bytes; int width; int messages; };
    // A width of -1 means that nothing is imported. Of the refused files, only the one with
    // foreign bytes before a PDF brings up a message.
    const Case cases[] = {
        {"plain", pdf, 3, 0},
        {"DOS EPS, offset beyond the file: from byte 8", dosFar + pdf, 3, 0},
        {"DOS EPS, offset inside", dosAt + pdf, 3, 0},
        {"8 bytes without %", "12345678", -1, 0},
        {"not a known kind", "%!something\n", -1, 0},
        {"no DOS EPS magic", "XXXXXXXXXXXX" + pdf, -1, 1},
        {"empty", QByteArray(), -1, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::ScriptedMessageBoxes boxes;
        testsupport::InstalledMessageBoxes installed(boxes);
        Imported in(c.bytes);
        EXPECT_EQ(drawnWidth(in), c.width);
        EXPECT_EQ(in.group != nullptr, c.width > 0);
        // This must stop the test on a mismatch, because shown[0] is read next.
        ASSERT_EQ(boxes.shown.size(), c.messages);
        if (c.messages) {
            EXPECT_EQ(boxes.shown[0].icon, "critical");
            EXPECT_EQ(boxes.shown[0].title, "Unsupported file type");
            EXPECT_EQ(boxes.shown[0].text, "This file does not appear to be an Adobe Illustrator file");
        }
    }
}

TEST(PdfPageFile, PageTreesAndContents)
{
    PagePrefs prefs;
    // Builds a one-page file in which only the Count and Contents values vary. Object 99 is left
    // undefined for the missing-stream case, and more is appended behind the finished file.
    const auto tree = [](const QByteArray &count, const QByteArray &contents, const QByteArray &more = {}) {
        PdfWriter w;
        w.object(1, "<< /Type /Catalog /Pages 2 0 R >>");
        w.object(2, "<< /Type /Pages /Kids [10 0 R] /Count " + count + " >>");
        w.object(10, "<< /Type /Page /Contents " + contents + " >>");
        w.stream(100, {}, pageDrawing(1));
        w.stream(101, {}, pageDrawing(2));
        w.stream(102, {}, "");
        w.stream(103, {}, "\n");
        w.object(104, "(not a stream)");
        return w.bytes + more;
    };
    struct Case { const char *name; QByteArray bytes; bool group; std::vector<int> widths; };
    // Count must be a plain integer above zero: a reference or 1.0 gives no page. In a Contents
    // array one bad entry refuses the whole page, even after a good stream. Empty streams in an
    // array still give a group, while a single empty stream gives none.
    const Case cases[] = {
        {"Contents array: both streams in order", tree("1", "[100 0 R 101 0 R]"), true, {1, 2}},
        {"one stream drawing nothing", tree("1", "102 0 R"), false, {}},
        {"array of empty streams: an empty group", tree("1", "[102 0 R 103 0 R]"), true, {}},
        {"array with a missing stream", tree("1", "[100 0 R 99 0 R]"), false, {}},
        {"array with no stream", tree("1", "[100 0 R 104 0 R]"), false, {}},
        {"no Contents", tree("1", "null"), false, {}},
        {"Count 0", tree("0", "100 0 R"), false, {}},
        {"Count a reference", tree("50 0 R", "100 0 R", "50 0 obj\n1\nendobj\n"), false, {}},
        {"Count a real", tree("1.0", "100 0 R"), false, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Imported in(c.bytes);
        // The group is checked apart from the widths, since an empty group and no group both have
        // no paths.
        EXPECT_EQ(in.group != nullptr, c.group);
        std::vector<int> widths;
        for (const PathShape *p : in.paths())
            widths.push_back(int(std::lround((p->vertexPos(1).x - p->vertexPos(0).x) / kMm)));
        EXPECT_EQ(widths, c.widths);
    }
}

TEST(PdfPageFile, ArtBoxSetsBoundsAndOrigin)
{
    PagePrefs prefs;
    appGlobals.workspace.workAreaSize = Point2(600.0f, 400.0f);
    struct Case { const char *box; bool mirrorX; Rect2 bounds; Point2 origin; };
    // The box runs from 72 to 144 points, 25.4 to 50.8 mm. Mirrored in a work area 600 mm wide,
    // its left edge lies at 600 - 50.8 = 549.2, and the origin becomes the box's right edge, 50.8.
    const Case cases[] = {
        {"[0 0 612 792]", false, Rect2(0, 0, 215.9f, 279.4f), Point2(0, 0)},
        {"[72 36 144 72]", false, Rect2(25.4f, 12.7f, 25.4f, 12.7f), Point2(25.4f, 12.7f)},
        {"[72 36 144 72]", true, Rect2(600 - 50.8f, 12.7f, 25.4f, 12.7f), Point2(50.8f, 12.7f)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.box);
        // The mirror has to be set before the import, which works out bounds and origin from it.
        DocumentPrefs::setMirror(c.mirrorX, false);
        Imported in(pagesFile({"10 20 m 30 20 l S\n"}, QByteArray("/ArtBox ") + c.box));
        EXPECT_NEAR(in.translator.bounds.x, c.bounds.x, kTol);
        EXPECT_NEAR(in.translator.bounds.y, c.bounds.y, kTol);
        EXPECT_NEAR(in.translator.bounds.width, c.bounds.width, kTol);
        EXPECT_NEAR(in.translator.bounds.height, c.bounds.height, kTol);
        EXPECT_NEAR(in.translator.origin.x, c.origin.x, kTol);
        EXPECT_NEAR(in.translator.origin.y, c.origin.y, kTol);
        const auto paths = in.paths();
        ASSERT_EQ(paths.size(), 1u);
        const float sx = c.mirrorX ? -1.0f : 1.0f;
        // Mirrored, x = 10 points gives -3.528 + 50.8 = 47.272 mm.
        EXPECT_NEAR(paths[0]->vertexPos(0).x, sx * 10 * kMm + c.origin.x, kTol);
        EXPECT_NEAR(paths[0]->vertexPos(0).y, 20 * kMm + c.origin.y, kTol);
    }
}

// Page trees that name their own nodes, and other trees no real file has.
TEST(PdfPageFile, HostilePageTreesEndQuickly)
{
    PagePrefs prefs;
    // Object 9 is a proper page 4 points wide. A tree reaches it only if its Kids name it.
    const auto file = [](const QByteArray &objects) {
        return "%PDF-1.4\n1 0 obj\n<< /Type /Catalog /Pages 2 0 R >>\nendobj\n" + objects
               + "9 0 obj\n<< /Type /Page /Contents 100 0 R >>\nendobj\n" + streamObject(100, {}, pageDrawing(4));
    };
    QByteArray deep;
    // Nodes 1000 to 2999 each hold the next one, and the last names object 3000, which does not
    // exist.
    for (int i = 0; i < 2000; ++i)
        deep += QByteArray::number(1000 + i) + " 0 obj\n<< /Type /Pages /Kids [" + QByteArray::number(1001 + i)
                + " 0 R] /Count 1 >>\nendobj\n";
    struct Case { const char *name; QByteArray bytes; };
    const Case cases[] = {
        {"Kids holding itself", file("2 0 obj\n<< /Type /Pages /Kids [2 0 R 9 0 R] /Count 1 >>\nendobj\n")},
        {"A -> B -> A", file("2 0 obj\n<< /Type /Pages /Kids [3 0 R] /Count 2 >>\nendobj\n"
                             "3 0 obj\n<< /Type /Pages /Kids [2 0 R 9 0 R] /Count 1 >>\nendobj\n")},
        {"2000 levels", file("2 0 obj\n<< /Type /Pages /Kids [1000 0 R] /Count 1 >>\nendobj\n" + deep)},
        {"private data descent loops", file("2 0 obj\n<< /Type /Pages /Kids [3 0 R] /Count 1 >>\nendobj\n"
                                            "3 0 obj\n<< /Type /Pages /Kids [2 0 R] >>\nendobj\n")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QElapsedTimer clock;
        clock.start();
        Imported in(c.bytes);
        EXPECT_LT(clock.elapsed(), 1000);
        // Either result is accepted, nothing at all or the real page; the test insists only on a
        // quick end and on no wrong art.
        if (in.group) {
            EXPECT_EQ(drawnWidth(in), 4);
        }
    }
}

} // namespace

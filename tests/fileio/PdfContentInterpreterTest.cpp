// The content reader: operators, operands, paths in millimetres, paint colours, groups, forms
// and Illustrator rasters, each on small content written here.
#include "PdfPageSupport.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>

#include <cmath>

using namespace pdftest;

namespace {

// Runs small pieces of page content through AITranslator and inspects the shapes it builds.
// ContentRun interprets a whole stream into a root group, RasterRun interprets a single raster
// line with the pixel data as its input, and the form tests write a complete file with PdfWriter
// and import it. Paths are compared as text through primText, colours through the translator's
// colour map, and positions in millimetres, kMm being the length of one point. Every test creates
// its PagePrefs before any content is run.
constexpr float kMm = 25.4f / 72.0f;
constexpr float kTol = 1e-4f;

// Content run on a translator of its own into one root group, as a page's would be.
struct ContentRun
{
    // All the work happens in the constructor, so preferences must be set before a ContentRun is
    // made. The input is copied into a member because the translator is handed a pointer to its
    // bytes.
    explicit ContentRun(const QByteArray &content, const QByteArray &input = {}) : inputBytes(input)
    {
        translator.setQuiet(true);
        translator.setInput(inputBytes.constData(), inputBytes.size());
        // The translator gets plain pointers, while the unique_ptr keeps the tree. Members are
        // destroyed in reverse order, so the translator goes before the tree and the bytes it was
        // pointed at.
        translator.root = translator.currentGroup = root.get();
        translator.runContentStream(nullptr, content, 0);
    }
    // The pointers are borrowed from root and end with this run.
    std::vector<const PathShape *> paths() const { return pathsOf(root.get()); }
    // The colour is looked up in the map of the translator that built the shape, so a shape must
    // be asked about through its own run.
    QColor colour(const Shape *s) const { return filedColour(translator.colorMap(), s); }
    QByteArray inputBytes;
    std::unique_ptr<GroupShape> root = std::make_unique<GroupShape>();
    AITranslator translator;
};

// Primitives as text: "L0-1 C1-2 ...".
QByteArray primText(const PathShape *p)
{
    // The numbers are vertex indices, which makes closing visible: a triangle closed onto its
    // first vertex reads "L0-1 L1-2 L2-0", while a repeated end point would read "L2-3".
    QByteArray s;
    for (int i = 0; i < p->primCount(); ++i) {
        const PathPrimitive &pr = p->prims.at(i);
        s += (s.isEmpty() ? "" : " ") + QByteArray(pr.isLine() ? "L" : "C") + QByteArray::number(pr.p0) + "-"
             + QByteArray::number(pr.p1);
    }
    return s;
}

// An empty prims list means that the content must give no path at all.
struct PathCase
{
    const char *name;
    QByteArray content;
    std::vector<QByteArray> prims; // one entry per path
};

TEST(PdfContentPaths, BuildsThePrimitivesTheOperatorsSay)
{
    PagePrefs prefs;
    // The strings test vertices as well as sides. The square drawn back to 0 0 ends in L3-0, not
    // L3-4, so the returning point reuses the first vertex. The short lineto covers 0.00567 * 25.4
    // / 72 = 0.002 mm and must leave no vertex, so the next line still starts at 0. The straight
    // curve has its control points at x 3 and 6 on a chord from 0 to 9.
    const PathCase cases[] = {
        {"square filled: closed by a line", "0 0 m\n10 0 l\n10 10 l\n0 10 l\nf\n", {"L0-1 L1-2 L2-3 L3-0"}},
        {"square drawn back and stroked: snapped shut", "0 0 m 10 0 l 10 10 l 0 10 l 0 0 l S\n",
         {"L0-1 L1-2 L2-3 L3-0"}},
        {"lineto 0.002 mm away adds nothing", "0 0 m 0.00567 0 l 10 0 l S\n", {"L0-1"}},
        {"curve on its chord is a line", "0 0 m 3 0 6 0 9 0 c S\n", {"L0-1"}},
        {"curve", "0 0 m 0 10 10 10 10 0 c S\n", {"C0-1"}},
        {"curve within the tolerance of its start is left out", "0 0 m 0.001 0 0 0.001 0.001 0.001 c S\n", {}},
        {"v and y", "0 0 m 5 5 10 0 v 15 5 20 0 y S\n", {"C0-1 C1-2"}},
        {"re: four lines, closed by painting", "0 0 10 5 re f\n", {"L0-1 L1-2 L2-3 L3-0"}},
        {"two subpaths: two paths", "0 0 m 10 0 l 20 0 m 30 0 l S\n", {"L0-1", "L0-1"}},
        {"lone moveto forgotten", "5 5 m 0 0 m 10 0 l S\n", {"L0-1"}},
        {"h closes, the paint files", "0 0 m 10 0 l 10 10 l h S\n", {"L0-1 L1-2 L2-0"}},
        {"n discards", "0 0 m 10 0 l n 0 0 m 0 10 l S\n", {"L0-1"}},
        {"* alone discards", "0 0 m 10 0 l *\n", {}},
        {"even-odd paints as plain", "0 0 m 10 0 l 10 10 l f*\n", {"L0-1 L1-2 L2-0"}},
        // A fill closes every subpath it paints, the compound's outer square too.
        {"compound fill: every subpath closed", "0 0 m 35 0 l 35 35 l 0 35 l 10 10 m 20 10 l 20 20 l f\n",
         {"L0-1 L1-2 L2-3 L3-0", "L0-1 L1-2 L2-0"}},
        {"compound even-odd fill and stroke", "0 0 m 35 0 l 35 35 l 10 10 m 20 10 l 20 20 l b*\n",
         {"L0-1 L1-2 L2-0", "L0-1 L1-2 L2-0"}},
        {"s closes only the current subpath", "0 0 m 35 0 l 35 35 l 10 10 m 20 10 l 20 20 l s\n",
         {"L0-1 L1-2", "L0-1 L1-2 L2-0"}},
        {"BX..EX dropped", "BX 10 0 l EX 0 0 m 0 10 l S\n", {"L0-1"}},
        {"BX line without EX dropped", "0 0 m\nBX 10 0 l S\n0 10 l S\n", {"L0-1"}},
        {"text object lines skipped", "0 0 m\nBT\n10 0 l\n/F1 12 Tf\nET 0 10 l S\n", {"L0-1"}},
        {"marked content passed over, the rest of its line read", "0 0 m 10 0 l S /OC /x BDC\n0 0 m 0 10 l S\n",
         {"L0-1", "L0-1"}},
        {"BMC and EMC within a path paint nothing", "0 0 m 10 0 l /Tag BMC 10 10 l EMC S\n", {"L0-1 L1-2"}},
        {"operands of ; are dropped", "0 0 m 10 ; 5 0 l S\n", {"L0-1"}},
        // What has nothing to continue from is left out.
        {"l, c, v, y without a path", "10 0 l 1 1 2 2 3 3 c 1 1 2 2 v 1 1 2 2 y S\n", {}},
        {"re short of operands", "1 2 3 re f\n", {}},
        {"nan and inf read as 0", "-nan +inf m 10 0 l S -nan 1 -inf 1 +nan 1 cm 0 0 m 10 0 l S\n", {"L0-1", "L0-1"}},
    };
    for (const PathCase &c : cases) {
        SCOPED_TRACE(c.name);
        // A new run for each case keeps one case's transform out of the next. The last case
        // changes it: its cm operands read as 0 1 0 1 0 1, which sends (0, 0) to (0, 1) and (10,
        // 0) to (0, 11), so the line keeps its length and is not dropped.
        ContentRun run(c.content);
        const auto paths = run.paths();
        // The counts must agree before the loop indexes c.prims by path number.
        ASSERT_EQ(paths.size(), c.prims.size());
        for (size_t i = 0; i < paths.size(); ++i)
            EXPECT_EQ(primText(paths[i]), c.prims[i]);
    }
}

// One open square (three sides drawn) under each painting operator, alone and as the outer
// subpath of a compound: every fill closes every subpath it paints, whatever the operator's
// spelling; a stroke keeps what was drawn, and s closes the current subpath only.
TEST(PdfContentPaths, EveryFillClosesItsSubpathsAndStrokesKeepThem)
{
    PagePrefs prefs;
    // Three sides are drawn and the string ends in a space, so that an operator can be appended
    // directly. The fourth side appears only if the operator closes the subpath.
    const QByteArray square = "0 0 m 100 0 l 100 100 l 0 100 l ";
    const QByteArray inner = "20 20 m 80 20 l 80 80 l ";
    const QByteArray closedSquare = "L0-1 L1-2 L2-3 L3-0";
    const QByteArray openSquare = "L0-1 L1-2 L2-3";
    // fills means that every subpath is closed, closesLast that the current one is. They differ
    // only for s, which closes without filling.
    struct Case { const char *op; bool fills; bool closesLast; };
    const Case cases[] = {
        {"f", true, true}, {"F", true, true}, {"f*", true, true}, {"b", true, true},
        {"B", true, true}, {"b*", true, true}, {"B*", true, true}, {"S", false, false},
        {"s", false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.op);
        ContentRun alone(square + c.op + "\n");
        ASSERT_EQ(alone.paths().size(), 1u);
        EXPECT_EQ(primText(alone.paths()[0]), c.closesLast ? closedSquare : openSquare);
        // Closed or not, the cut is the outline's length: 4 sides of 100 pt, or 3.
        float length = 0.0f;
        const PathShape *p = alone.paths()[0];
        for (int i = 0; i < p->primCount(); ++i)
            length += (p->vertexPos(p->prims.at(i).p1) - p->vertexPos(p->prims.at(i).p0)).length();
        // In millimetres this is 141.11 for the closed square and 105.83 for the open one. Summing
        // end to end distances gives the outline's length because every primitive here is a line.
        EXPECT_NEAR(length, (c.closesLast ? 400.0f : 300.0f) * kMm, 1e-3f);

        ContentRun compound(square + inner + c.op + "\n");
        ASSERT_EQ(compound.paths().size(), 2u);
        // The square is no longer the current subpath once the triangle has begun, so only a fill
        // closes it. The triangle is current, so s closes it as well.
        EXPECT_EQ(primText(compound.paths()[0]), c.fills ? closedSquare : openSquare);
        EXPECT_EQ(primText(compound.paths()[1]), c.closesLast ? QByteArray("L0-1 L1-2 L2-0") : QByteArray("L0-1 L1-2"));

        // A moveto just before the paint leaves an empty subpath, which s closes alone.
        ContentRun moved(square + inner + "150 150 m " + c.op + "\n");
        // Still two paths: the moveto with nothing drawn after it files none of its own.
        ASSERT_EQ(moved.paths().size(), 2u);
        EXPECT_EQ(primText(moved.paths()[0]), c.fills ? closedSquare : openSquare);
        EXPECT_EQ(primText(moved.paths()[1]), c.fills ? QByteArray("L0-1 L1-2 L2-0") : QByteArray("L0-1 L1-2"));
    }
}

TEST(PdfContentPaths, PointsAreMillimetresThroughTheTransform)
{
    PagePrefs prefs;
    ContentRun square("0 0 m 10 0 l 10 10 l 0 10 l f\n");
    ASSERT_EQ(square.paths().size(), 1u);
    const PathShape *p = square.paths()[0];
    // 10 pt * 25.4 / 72 = 3.52778 mm. The y value is positive as well, so content run this way is
    // not flipped.
    EXPECT_NEAR(p->vertexPos(1).x, 3.5277778f, kTol);
    EXPECT_NEAR(p->vertexPos(2).y, 3.5277778f, kTol);

    // cm with seven operands: the first is dropped. q/Q restore.
    ContentRun moved("99 2 0 0 2 100 50 cm 0 0 m 10 0 l S q 1 0 0 1 5 0 cm Q 0 0 m 0 10 l S\n");
    const auto paths = moved.paths();
    ASSERT_EQ(paths.size(), 2u);
    // The matrix left after dropping the 99 is 2 0 0 2 100 50. It sends x 0 to 100 and x 10 to 2 *
    // 10 + 100 = 120, and in the second path y 10 to 2 * 10 + 50 = 70.
    EXPECT_NEAR(paths[0]->vertexPos(0).x, 100 * kMm, kTol);
    EXPECT_NEAR(paths[0]->vertexPos(1).x, 120 * kMm, kTol);
    EXPECT_NEAR(paths[1]->vertexPos(1).y, 70 * kMm, kTol);

    // Curves carry their control points.
    ContentRun curve("0 0 m 0 10 10 10 10 0 c S\n");
    const PathShape *c = curve.paths().at(0);
    // A vertex holds the control point leaving it in c0 and the one arriving in c1. The curve's
    // first control point (0, 10) is therefore on vertex 0, and its second, (10, 10), on vertex 1.
    EXPECT_NEAR(c->verts.at(0).c0().y, 10 * kMm, kTol);
    EXPECT_NEAR(c->verts.at(1).c1().x, 10 * kMm, kTol);
}

TEST(PdfContentColours, PaintFilesUnderTheOperatorsColour)
{
    PagePrefs prefs;
    struct Case { const char *name; QByteArray content; QColor colour; };
    // Components are clamped to 0..1 and scaled to 255 with rounding: 0.5 gives 127.5, filed as
    // 128, and 2 -1 0.5 gives 255, 0, 128. Operators short of operands differ: k, rg, g, Xa and Xx
    // leave the colour alone, but sc in a CMYK space sets black. When B both fills and strokes,
    // the fill colour decides unless it is white. For Xx type 1 the colour is the three numbers
    // just before the name.
    const Case cases[] = {
        {"fill rg", "1 0 0 rg 0 0 10 10 re f\n", QColor(255, 0, 0)},
        {"stroke RG", "0 1 0 RG 1 0 0 rg 0 0 m 10 0 l S\n", QColor(0, 255, 0)},
        {"grey", "0.5 g 0 0 10 10 re f\n", QColor(128, 128, 128)},
        {"CMYK rule", "0 1 1 0 k 0 0 10 10 re f\n", QColor(255, 0, 0)},
        {"CMYK with k", "0 0 0 0.5 k 0 0 10 10 re f\n", QColor(128, 128, 128)},
        {"k with three operands changes nothing", "1 0 0 rg 1 1 1 k 0 0 10 10 re f\n", QColor(255, 0, 0)},
        {"B with white fill: the stroke colour", "1 g 0 0 1 RG 0 0 10 10 re B\n", QColor(0, 0, 255)},
        {"B with a fill: the fill colour", "0.5 g 0 0 1 RG 0 0 10 10 re B\n", QColor(128, 128, 128)},
        {"components clamped", "2 -1 0.5 rg 0 0 10 10 re f\n", QColor(255, 0, 128)},
        {"grey sc", "/DeviceGray cs 0.5 sc 0 0 10 10 re f\n", QColor(128, 128, 128)},
        {"RGB scn", "/DeviceRGB cs 0 0 1 scn 0 0 10 10 re f\n", QColor(0, 0, 255)},
        {"CMYK SC strokes", "/DeviceCMYK CS 0 1 1 0 SC 0 0 m 10 0 l S\n", QColor(255, 0, 0)},
        {"CMYK sc short: black", "1 0 0 rg /DeviceCMYK cs 1 sc 0 0 10 10 re f\n", QColor(0, 0, 0)},
        {"XA", "0 1 0 Xa 0 0 10 10 re f\n", QColor(0, 255, 0)},
        {"Xx type 1: RGB from the end", "0 0 0 0 1 0 0 (name) 0 1 Xx 0 0 10 10 re f\n", QColor(255, 0, 0)},
        {"Xx type 0: CMYK", "0 1 1 0 (name) 0 0 Xx 0 0 10 10 re f\n", QColor(255, 0, 0)},
        {"short colour operators change nothing", "1 0 0 rg g 1 rg 1 Xa 1 Xx 0 0 10 10 re f\n", QColor(255, 0, 0)},
        {"huge operands", "1e38 1e38 1e38 rg 0 0 10 10 re f\n", QColor(255, 255, 255)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ContentRun run(c.content);
        const auto paths = run.paths();
        // Each content paints once, so a second path would mean that a colour operator had drawn
        // something.
        ASSERT_EQ(paths.size(), 1u);
        EXPECT_EQ(run.colour(paths[0]), c.colour);
    }
}

TEST(PdfContentGroups, GroupsNestAndErrorsEndTheLine)
{
    PagePrefs prefs;
    {
        ContentRun run("u\n0 0 10 10 re f\nu\nU\nU\n0 0 5 5 re f\n");
        // The empty inner group is gone; the first group holds the square.
        Shape *first = run.root->firstChild();
        ASSERT_NE(first, nullptr);
        ASSERT_EQ(first->kind(), ShapeKind::Group);
        // countShapes counts nested shapes and groups but not the group it is called on. Had the
        // empty inner group stayed, this would be 2 and the root's count 4.
        EXPECT_EQ(static_cast<GroupShape *>(first)->countShapes(), 1);
        EXPECT_EQ(run.root->countShapes(), 3); // the group, its square, the last square
    }
    {
        // End group at the outermost group with children: the group stays current.
        ContentRun run("0 0 10 10 re f\nU\n0 0 5 5 re f\n");
        EXPECT_EQ(run.translator.currentGroup, run.root.get());
        // Both squares are there, so painting goes on into the root after the surplus U.
        EXPECT_EQ(run.paths().size(), 2u);
    }
    {
        AITranslator t;
        auto root = std::make_unique<GroupShape>();
        t.root = t.currentGroup = root.get();
        // These three belong to the caller and are passed by reference, so what a line leaves
        // unfinished can be seen after the call.
        PathShape *path = nullptr;
        Point2 point;
        int vertex = -1;
        // Unlike the case above, the root has no children here, and the surplus U is an error.
        EXPECT_FALSE(t.interpretContentLine("U 0 0 m", path, point, vertex, nullptr));
        EXPECT_EQ(path, nullptr); // the rest of the line was left
        t.currentGroup = nullptr;
        // With no current group a new one cannot be opened, but a line that paints a path is still
        // accepted.
        EXPECT_FALSE(t.interpretContentLine("u", path, point, vertex, nullptr));
        EXPECT_TRUE(t.interpretContentLine("0 0 10 10 re f", path, point, vertex, nullptr));
    }
}

TEST(PdfContentLayers, HiddenAndUnprintedLayersAreLeftOut)
{
    PagePrefs prefs;
    struct Case { const char *content; bool hiddenPref; size_t paths; };
    // The first and third operands of Lb decide: a 0 in either leaves out what follows, up to LB.
    // The third and fourth cases have the same content, and only the preference brings the layer
    // back. In the fifth the square comes after LB, so it is kept although the layer was not.
    const Case cases[] = {
        {"1 0 1 Lb 0 0 10 10 re f LB\n", false, 1},
        {"1 0 0 Lb 0 0 10 10 re f LB\n", false, 0},
        {"0 0 1 Lb 0 0 10 10 re f LB\n", false, 0},
        {"0 0 1 Lb 0 0 10 10 re f LB\n", true, 1},
        {"1 0 0 Lb LB 0 0 10 10 re f\n", false, 1},
        {"1 0 Lb 0 0 10 10 re f\n", false, 1}, // short: no layer begins
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.content);
        // The preference is global and the run reads its content while being constructed, so it
        // has to be set for each case before that.
        DocumentPrefs::setImportHiddenAILayers(c.hiddenPref);
        ContentRun run(c.content);
        EXPECT_EQ(run.paths().size(), c.paths);
    }
}

// "XI" operands: matrix, bounds, width, height, bits, type, alpha, unused, data kind.
QByteArray rasterLine(qint64 w, qint64 h, int bits, int type, int alpha, int kind)
{
    // This makes 17 operands: six in the matrix, four bounds and seven numbers. Width and height
    // are 64-bit so that a case can write a size that does not fit an int.
    return "[1 0 0 1 0 0] 0 0 1 1 " + QByteArray::number(w) + " " + QByteArray::number(h) + " "
           + QByteArray::number(bits) + " " + QByteArray::number(type) + " " + QByteArray::number(alpha) + " 0 "
           + QByteArray::number(kind) + " XI";
}

struct RasterRun
{
    explicit RasterRun(const QByteArray &op, const QByteArray &file) : bytes(file)
    {
        // The operator and its data arrive separately: op is the line to interpret, and the pixel
        // data is read from the start of these bytes.
        t.setInput(bytes.constData(), bytes.size());
        t.root = t.currentGroup = root.get();
        PathShape *path = nullptr;
        Point2 point;
        int vertex = -1;
        t.interpretContentLine(op, path, point, vertex, nullptr);
    }
    const BitmapShape *bitmap() const
    {
        // Null covers both an empty root and a first child of another kind, so the tests can take
        // it to mean that no image was made.
        Shape *s = root->firstChild();
        return s && s->kind() == ShapeKind::Bitmap ? static_cast<const BitmapShape *>(s) : nullptr;
    }
    QByteArray bytes;
    std::unique_ptr<GroupShape> root = std::make_unique<GroupShape>();
    AITranslator t;
};

TEST(PdfContentRaster, ReadsTheDataEachCaseNeeds)
{
    PagePrefs prefs;
    struct Case { const char *name; QByteArray op; QByteArray file; bool image; };
    // The data must match the size that the operands give. Grey 2 by 2 at 8 bits needs four bytes,
    // so one line of two is short. Nine pixels at 1 bit need two bytes, RGB needs three for its
    // pixel, and CMYK with alpha five. Kind 0 reads hex lines and kind 1 raw bytes, and both need
    // the end marker. Depths other than 1 and 8 and the type 2 case give no image.
    const Case cases[] = {
        {"grey 8 bit, hex", rasterLine(2, 2, 8, 1, 0, 0), "%00ff\n%8040\n%%EndData\n", true},
        {"grey 1 bit, hex", rasterLine(9, 1, 1, 1, 0, 0), "%80ff\n%%EndData\n", true},
        {"RGB, raw", rasterLine(1, 1, 8, 3, 0, 1), QByteArray("\xff\x00\x00", 3) + "%%EndData\n.........", true},
        {"CMYK with alpha, raw", rasterLine(1, 1, 8, 4, 1, 1),
         QByteArray("\x00\x00\x00\x00\x80", 5) + "%%EndData\n.........", true},
        {"hex short of the data", rasterLine(2, 2, 8, 1, 0, 0), "%00ff\n%%EndData\n", false},
        {"hex without an end", rasterLine(2, 2, 8, 1, 0, 0), "%00ff\n%8040\n", false},
        {"raw without an end", rasterLine(1, 1, 8, 3, 0, 1), QByteArray(40, 'x'), false},
        {"4 bits", rasterLine(2, 2, 4, 1, 0, 0), "%00ff\n%8040\n%%EndData\n", false},
        {"type 2", rasterLine(1, 1, 8, 2, 0, 0), "%00ff\n%%EndData\n", false},
        {"2^31 pixels wide", rasterLine(qint64(1) << 31, 1, 8, 1, 0, 0), "%00\n%%EndData\n", false},
        {"width beyond the cap", rasterLine(70000, 70000, 8, 1, 0, 1), "%%EndData\n..........", false},
        {"16 operands", "0 0 1 0 0 0 0 1 1 1 1 8 1 0 0 0 XI", "%00\n%%EndData\n", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QElapsedTimer clock;
        clock.start();
        RasterRun run(c.op, c.file);
        // 70000 by 70000 is 4.9 thousand million pixels. The limit fails a reader that allocates
        // or walks them before turning the size down.
        EXPECT_LT(clock.elapsed(), 1000);
        EXPECT_EQ(run.bitmap() != nullptr, c.image);
    }
}

TEST(PdfContentRaster, PixelsAndPlacement)
{
    PagePrefs prefs;
    RasterRun grey(rasterLine(2, 2, 8, 1, 0, 0), "%00ff\n%8040\n%%EndData\n");
    ASSERT_NE(grey.bitmap(), nullptr);
    const QImage &img = *grey.bitmap()->image;
    ASSERT_EQ(img.size(), QSize(2, 2));
    EXPECT_EQ(qGray(img.pixel(0, 0)), 0);
    EXPECT_EQ(qGray(img.pixel(1, 0)), 255);
    // Row 1 comes from the second hex line, 80 40, so the rows run on across line ends.
    EXPECT_EQ(qGray(img.pixel(0, 1)), 0x80);

    RasterRun bits(rasterLine(9, 1, 1, 1, 0, 0), "%80ff\n%%EndData\n");
    ASSERT_NE(bits.bitmap(), nullptr);
    // Bits are taken from the high end and a set bit is white. 0x80 makes pixel 0 white and pixel
    // 1 black, and pixel 8 is the top bit of the second byte, 0xff.
    EXPECT_EQ(qGray(bits.bitmap()->image->pixel(0, 0)), 255);
    EXPECT_EQ(qGray(bits.bitmap()->image->pixel(1, 0)), 0);
    EXPECT_EQ(qGray(bits.bitmap()->image->pixel(8, 0)), 255);

    // Raw data: the read position moves past the end marker; without one it stays.
    const QByteArray raw = QByteArray("\xff\x00\x00", 3) + "%%EndData\nrest of file";
    RasterRun found(rasterLine(1, 1, 8, 3, 0, 1), raw);
    // Three data bytes and the nine characters of %%EndData, which leaves the position at the line
    // break after the marker.
    EXPECT_EQ(found.t.position(), 3 + 9);
    RasterRun missing(rasterLine(1, 1, 8, 3, 0, 1), QByteArray(40, 'x'));
    EXPECT_EQ(missing.t.position(), 0);
}

// A page drawing forms of its resources: form 20 draws `form`, 21 draws a square.
QByteArray formFile(const QByteArray &page, const QByteArray &formEntries, const QByteArray &form,
                    const QByteArray &more = {})
{
    PdfWriter w;
    w.object(1, "<< /Type /Catalog /Pages 2 0 R >>");
    w.object(2, "<< /Type /Pages /Kids [10 0 R] /Count 1 >>");
    // The page reaches both forms and both colour spaces by name. CS0 is an array pointing to the
    // profile in object 30, CS1 a plain device name.
    w.object(10, "<< /Type /Page /Contents 100 0 R /Resources << /XObject << /Fm0 20 0 R /Fm1 21 0 R >> "
                 "/ColorSpace << /CS0 [/ICCBased 30 0 R] /CS1 /DeviceCMYK >> >> >>");
    w.stream(100, {}, page);
    // Form 20 lists itself and form 21 in its own resources, which lets a case nest one form in
    // another or make a form draw itself.
    w.stream(20, "/Type /XObject /Subtype /Form /Resources << /XObject << /Fm0 20 0 R /Fm1 21 0 R >> >> "
                     + formEntries,
             form);
    w.stream(21, "/Type /XObject /Subtype /Form", "0 0 10 10 re f\n");
    // An ICC header is 128 bytes long and names the profile's colour space in the four bytes at
    // offset 16. The other bytes stay zero.
    QByteArray profile(128, '\0');
    profile.replace(16, 4, "CMYK");
    w.stream(30, {}, profile);
    return w.bytes + more;
}

TEST(PdfContentForms, FormsDrawUnderTheirMatrixIntoAGroup)
{
    PagePrefs prefs;
    struct Case { const char *name; QByteArray file; std::vector<float> firstX; };
    // firstX holds the x of each path's first vertex in points, in drawing order. For forms inside
    // forms, the form's matrix applies before the page's transform: 0 * 2 + 5 = 5, where the
    // opposite order would give (0 + 5) * 2 = 10. In the unbalanced case the form draws nothing,
    // and the page's own line must start at 0, not at the 50 that the form left behind.
    const Case cases[] = {
        {"matrix applied, transform restored",
         formFile("/Fm0 Do 0 0 m 10 0 l S\n", "/Matrix [1 0 0 1 100 0]", "0 0 m 10 0 l S\n"), {100, 0}},
        {"the form's own cm stays inside it",
         formFile("/Fm0 Do 0 0 m 10 0 l S\n", {}, "1 0 0 1 50 0 cm 0 0 m 10 0 l S\n"), {50, 0}},
        {"unbalanced q inside the form", formFile("/Fm0 Do 0 0 m 10 0 l S\n", {}, "q 1 0 0 1 50 0 cm\n"), {0}},
        {"forms inside forms", formFile("1 0 0 1 5 0 cm /Fm0 Do\n", "/Matrix [2 0 0 2 0 0]", "/Fm1 Do\n"),
         {5}},
        {"a form drawing itself is drawn once", formFile("/Fm0 Do\n", {}, "0 0 m 10 0 l S /Fm0 Do\n"), {0}},
        {"an unknown XObject draws nothing", formFile("/Nope Do /Fm1 Do\n", {}, ""), {0}},
        {"Do without a name", formFile("Do /Fm1 Do\n", {}, ""), {0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Imported in(c.file);
        const auto paths = in.paths();
        ASSERT_EQ(paths.size(), c.firstX.size());
        for (size_t i = 0; i < paths.size(); ++i)
            EXPECT_NEAR(paths[i]->vertexPos(0).x, c.firstX[i] * kMm, kTol);
    }
    // Each form drawn gets a group of its own, so a form within a form must give a group within a
    // group, not one flat list.
    Imported nested(formFile("/Fm0 Do\n", {}, "/Fm1 Do\n"));
    ASSERT_NE(nested.group, nullptr);
    Shape *formGroup = nested.group->firstChild();
    ASSERT_NE(formGroup, nullptr);
    ASSERT_EQ(formGroup->kind(), ShapeKind::Group);
    Shape *inner = static_cast<GroupShape *>(formGroup)->firstChild();
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->kind(), ShapeKind::Group);
}

TEST(PdfContentForms, ChainsOfFormsStopAtTheDepthLimit)
{
    PagePrefs prefs;
    PdfWriter w;
    w.object(1, "<< /Type /Catalog /Pages 2 0 R >>");
    w.object(2, "<< /Type /Pages /Kids [10 0 R] /Count 1 >>");
    w.object(10, "<< /Type /Page /Contents 100 0 R /Resources << /XObject << /F 1000 0 R >> >> >>");
    w.stream(100, {}, "/F Do\n");
    // Each form names the next, 1000 to 1001 and so on, and none comes twice. A check for forms
    // that draw themselves would therefore not end the chain, so the depth limit has to.
    for (int i = 0; i < 1000; ++i)
        w.stream(1000 + i,
                 "/Subtype /Form /Resources << /XObject << /F " + QByteArray::number(1001 + i) + " 0 R >> >>",
                 "0 0 m 10 0 l S /F Do\n");
    QElapsedTimer clock;
    clock.start();
    Imported in(w.bytes);
    EXPECT_LT(clock.elapsed(), 1000);
    // Each form draws its line before calling the next, so the number of paths is the number of
    // forms entered.
    EXPECT_EQ(in.paths().size(), size_t(AITranslator::kMaxFormDepth));
}

TEST(PdfContentForms, ColourSpacesFromTheResources)
{
    PagePrefs prefs;
    struct Case { const char *name; QByteArray page; QColor colour; };
    // The operands 0 1 1 0 give red when read as CMYK, which shows that the space was found: for
    // CS0 through the profile's header, for CS1 through the device name. CS9 is not in the
    // resources, so sc goes on reading three RGB components.
    const Case cases[] = {
        {"ICC profile says CMYK", "/CS0 cs 0 1 1 0 sc 0 0 10 10 re f\n", QColor(255, 0, 0)},
        {"a name for a device space", "/CS1 cs 0 1 1 0 sc 0 0 10 10 re f\n", QColor(255, 0, 0)},
        {"unknown space: unchanged (RGB)", "/CS9 cs 0 1 0 sc 0 0 10 10 re f\n", QColor(0, 255, 0)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Imported in(formFile(c.page, {}, {}));
        const auto paths = in.paths();
        ASSERT_EQ(paths.size(), 1u);
        EXPECT_EQ(filedColour(in.translator.colorMap(), paths[0]), c.colour);
    }
}

} // namespace

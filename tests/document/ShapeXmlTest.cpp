/*
 * Checks how paths, simple shapes, layers, groups, arrays and shared geometry are written as shape
 * XML and read back, in format 0 with one element per vertex and in format 1 with compact lists.
 * Single elements and whole documents go through the shared read and write helpers, while some
 * tests call the list parsers directly. A single element is read by the format version set on the
 * document beforehand; whole-document reads get it as an argument. Malformed input is judged by
 * what survives, by the load warnings, and by whether the tables that link shapes still mention
 * dropped ones.
 */
#include "ShapeXmlTestSupport.h"

#include "document/CutSetting.h"
#include "document/LayerPaletteEntry.h"
#include "document/shapes/ArrayShape.h"
#include "document/shapes/BitmapShape.h"
#include "document/shapes/DualStarShape.h"
#include "document/shapes/EllipseShape.h"
#include "document/shapes/GroupShape.h"
#include "document/shapes/PolygonShape.h"
#include "document/shapes/RectShape.h"
#include "document/shapes/StarShape.h"

#include "support/ArraysWhole.h"
#include "support/LogCapture.h"

#include <QBuffer>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <cmath>

using namespace shapexmltest;

namespace {

// Returns a new shape that the caller must own, through a unique_ptr or by adding it to a
// document. The third segment, from vertex 2 back to 0, is what makes the writer choose LineClosed
// instead of LineOpen.
PathShape *triangle(bool closed)
{
    auto *p = new PathShape;
    p->verts.append(plainVertex(0, 0));
    p->verts.append(plainVertex(40, 0));
    p->verts.append(plainVertex(20, 30));
    p->prims.append({PathPrimitive::Line, 0, 1});
    p->prims.append({PathPrimitive::Line, 1, 2});
    if (closed)
        p->prims.append({PathPrimitive::Line, 2, 0});
    p->cutSetting = cutSettingAt(0, false);
    return p;
}

// Finds the first element of that name that has no attributes and holds just text. An empty tag
// such as "<VertList/>" counts as absent.
QString childText(const QString &xml, const QString &name)
{
    const QRegularExpression re("<" + name + ">([^<]*)</" + name + ">");
    const QRegularExpressionMatch m = re.match(xml);
    return m.hasMatch() ? m.captured(1) : QString("<absent>");
}

// Finds the first attribute of that name in the whole text, children included. The space in front
// keeps "Type" from matching inside a longer name that ends in it.
QString attribute(const QString &xml, const QString &name)
{
    const QRegularExpression re(" " + name + "=\"([^\"]*)\"");
    const QRegularExpressionMatch m = re.match(xml);
    return m.hasMatch() ? m.captured(1) : QString("<absent>");
}

using ShapeXmlTest = ShapeXmlFixture;

TEST_F(ShapeXmlTest, TriangleInBothFormats)
{
    LaserDocument doc;
    std::unique_ptr<PathShape> closed(triangle(true));
    // The full string is compared, so the order of the parts counts, as does the XForm, which is
    // written even for the identity matrix.
    EXPECT_EQ(writeElement(doc, closed.get(), 1),
              "<Shape Type=\"Path\" CutIndex=\"0\"><XForm>1 0 0 1 0 0</XForm>"
              "<VertList>V0 0V40 0V20 30</VertList><PrimList>LineClosed</PrimList></Shape>");
    std::unique_ptr<PathShape> open(triangle(false));
    EXPECT_EQ(childText(writeElement(doc, open.get(), 1), "PrimList"), "LineOpen");

    // FormatVersion 0 writes one element per item; unset controls (1, 0) are left out.
    std::unique_ptr<PathShape> v0(triangle(true));
    // This vertex has its controls unset, while plainVertex sets both control x values to 0. That
    // is why the first vertex below carries c0x and c1x and this one carries neither.
    v0->verts[1] = PathVertex::at({40, 0});
    const QString fv0 = writeElement(doc, v0.get(), 0);
    EXPECT_TRUE(fv0.contains("<V vx=\"0\" vy=\"0\" c0x=\"0\" c1x=\"0\"/><V vx=\"40\" vy=\"0\"/>")) << fv0.toStdString();
    // Format 0 has no short word for a closed outline, so the closing segment appears as an
    // element of its own.
    EXPECT_TRUE(fv0.contains("<P T=\"L\" p0=\"2\" p1=\"0\"/>"));
}

TEST_F(ShapeXmlTest, BezierExample)
{
    LaserDocument doc;
    auto p = std::make_unique<PathShape>();
    // One vertex sets just its first control and the other just its second. What stays at
    // plainVertex's values is left out of the text, so an exact match after reading also proves
    // that omitted controls get those values back.
    PathVertex a = plainVertex(10, 20);
    a.c0x = 12.5f;
    a.c0y = 20;
    a.sm = 1;
    PathVertex b = plainVertex(30, 40.25f);
    b.c1x = 28;
    b.c1y = 40.25f;
    p->verts.append(a);
    p->verts.append(b);
    p->prims.append({PathPrimitive::Cubic, 0, 1});
    const QString xml = writeElement(doc, p.get(), 1);
    // A V starts each vertex, named controls follow its two coordinates, and the S marks the
    // vertex whose sm is 1.
    EXPECT_EQ(childText(xml, "VertList"), "V10 20c0x12.5c0y20SV30 40.25c1x28c1y40.25");
    EXPECT_EQ(childText(xml, "PrimList"), "B0 1");

    doc.formatVersion = 1;
    std::unique_ptr<Shape> back = readElement(doc, xml);
    ASSERT_TRUE(back);
    auto *q = static_cast<PathShape *>(back.get());
    ASSERT_EQ(q->vertCount(), 2);
    EXPECT_EQ(q->verts.at(0), a);
    EXPECT_EQ(q->verts.at(1), b);
    EXPECT_EQ(q->prims.at(0), (PathPrimitive{PathPrimitive::Cubic, 0, 1}));
}

TEST_F(ShapeXmlTest, CommonAttributesTransformAndTabs)
{
    LaserDocument doc;
    std::unique_ptr<PathShape> p(triangle(true));
    p->cutSetting = cutSettingAt(4, false);
    p->cutOrder = 2;
    // A factor in memory but a percentage in the file, so 0.5 is written as 50 and must be divided
    // again on reading.
    p->powerScale = 0.5f;
    p->setState(ShapeState::locked, true);
    p->StartV = 1;
    p->Direction = 1;
    p->setTransform(Matrix2x3(1, 0, 0, 1, 25.5f, -3));
    p->setTabPoints({{10, 0}, {20.5f, 7.25f}}, true);
    const QString xml = writeElement(doc, p.get(), 1);
    // Only the start is compared, up to the tabs, as the geometry lists have their own tests. The
    // transform comes before the tabs, and each tab pair ends with a space, the last one too.
    EXPECT_TRUE(xml.startsWith("<Shape Type=\"Path\" CutIndex=\"4\" CutOrder=\"2\" PowerScale=\"50\" "
                               "Locked=\"1\" StartV=\"1\" Direction=\"1\"><XForm>1 0 0 1 25.5 -3</XForm>"
                               "<Tabs>10,0 20.5,7.25 </Tabs>"))
        << xml.toStdString();

    doc.formatVersion = 1;
    std::unique_ptr<Shape> back = readElement(doc, xml);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->cutSetting, cutSettingAt(4, false));
    EXPECT_EQ(back->cutOrder, 2);
    EXPECT_FLOAT_EQ(back->powerScale, 0.5f);
    EXPECT_TRUE(back->isLocked());
    EXPECT_EQ(back->transform, Matrix2x3(1, 0, 0, 1, 25.5f, -3));
    EXPECT_EQ(back->activeTabs(), (QList<Point2>{{10, 0}, {20.5f, 7.25f}}));
    EXPECT_EQ(static_cast<PathShape *>(back.get())->StartV, 1);

    // A scale of 1 writes nothing.
    p->powerScale = 1.0f;
    EXPECT_EQ(attribute(writeElement(doc, p.get(), 1), "PowerScale"), "<absent>");
}

TEST_F(ShapeXmlTest, NumberFormats)
{
    struct Case { double value; int digits; const char *text; };
    // The digits are significant digits, as in printf's %g. At 8 digits 12345678 just fits, while
    // 123456789 is rounded and gets an exponent. At 6 digits 1e6 switches to the exponent form,
    // and small values switch below 0.0001. The float 0.1 is not exactly 0.1, but the difference
    // lies beyond the eighth digit.
    const Case cases[] = {
        {0.00001, 8, "1e-05"},
        {0.0001, 8, "0.0001"},
        {12345678.0, 8, "12345678"},
        {123456789.0, 8, "1.2345679e+08"},
        {-3.0, 8, "-3"},
        {25.5, 8, "25.5"},
        {0.1234567891, 6, "0.123457"},
        {1e6, 6, "1e+06"},
        {0.0, 8, "0"},
        {double(0.1f), 8, "0.1"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        QByteArray out;
        appendGeneral(out, c.value, c.digits);
        EXPECT_EQ(out, QByteArray(c.text));
    }
}

TEST_F(ShapeXmlTest, PrimitiveShapesWriteTheirSizes)
{
    LaserDocument doc;
    auto rect = std::make_unique<RectShape>();
    // A rectangle holds half sizes and writes full ones, so 5 and 2.5 become W="10" and H="5". The
    // star below writes its half sizes unchanged as Rx and Ry.
    rect->halfWidth = 5;
    rect->halfHeight = 2.5f;
    rect->cornerRadius = 1;
    EXPECT_TRUE(writeElement(doc, rect.get(), 1).startsWith(
        "<Shape Type=\"Rect\" W=\"10\" H=\"5\" Cr=\"1\"><XForm>"));
    auto star = std::make_unique<DualStarShape>();
    star->halfWidth = star->halfHeight = 3;
    const QString xml = writeElement(doc, star.get(), 1);
    // 0.4 and 0.7 have no exact float, and eight digits show it. Shortening these texts to "0.4"
    // would mean a change in the number format.
    EXPECT_TRUE(xml.contains("Rx=\"3\" Ry=\"3\" N=\"5\" Bu=\"0\" Ra=\"0.40000001\" Ra2=\"0.69999999\"")) << xml.toStdString();

    // Absent attributes read as 0, not as the constructor's defaults.
    doc.formatVersion = 1;
    std::unique_ptr<Shape> poly = readElement(doc, "<Shape Type=\"Polygon\" Rx=\"4\"/>");
    ASSERT_TRUE(poly);
    EXPECT_EQ(static_cast<PolygonShape *>(poly.get())->sides, 0);
    EXPECT_FLOAT_EQ(static_cast<PolygonShape *>(poly.get())->halfWidth, 4.0f);
    // The reverse of the writing above: H="4" has to be halved to 2.
    std::unique_ptr<Shape> r = readElement(doc, "<Shape Type=\"Rect\" W=\"10\" H=\"4\" Cr=\"0.5\"/>");
    ASSERT_TRUE(r);
    EXPECT_FLOAT_EQ(static_cast<RectShape *>(r.get())->halfHeight, 2.0f);
}

TEST_F(ShapeXmlTest, LayerIndicesFoldOntoTheLists)
{
    // The index counts within one of two lists, and the last field tells whether the image list is
    // meant.
    struct Case { const char *xml; int expected; bool image; };
    // Negative and unreadable indices become 0, and those above 31 fold onto the last two entries:
    // 32 gives 30 and 45 gives 31. The CutIndex attribute wins over LayerIndex, and a readable
    // CutIndex child wins over the attribute. A bitmap's attribute selects from the image list,
    // where 30 falls back to 0, but its child element selects from the ordinary list.
    const Case cases[] = {
        {"<Shape Type=\"Ellipse\" CutIndex=\"-3\"/>", 0, false},
        {"<Shape Type=\"Ellipse\" CutIndex=\"31\"/>", 31, false},
        {"<Shape Type=\"Ellipse\" CutIndex=\"32\"/>", 30, false},
        {"<Shape Type=\"Ellipse\" CutIndex=\"45\"/>", 31, false},
        {"<Shape Type=\"Ellipse\"/>", 0, false},
        {"<Shape Type=\"Ellipse\" LayerIndex=\"7\"/>", 7, false},
        {"<Shape Type=\"Ellipse\" CutIndex=\"5\" LayerIndex=\"7\"/>", 5, false},
        {"<Shape Type=\"Ellipse\" CutIndex=\"x\"/>", 0, false},
        {"<Shape Type=\"Ellipse\" CutIndex=\"99999999999\"/>", 0, false},
        {"<Shape Type=\"Ellipse\" CutIndex=\"2\"><CutIndex Value=\"6\"/></Shape>", 6, false},
        {"<Shape Type=\"Ellipse\" CutIndex=\"2\"><CutIndex Value=\"bad\"/></Shape>", 2, false},
        {"<Shape Type=\"Bitmap\" CutIndex=\"30\"/>", 0, true},
        {"<Shape Type=\"Bitmap\" CutIndex=\"4\"/>", 4, true},
        {"<Shape Type=\"Bitmap\" CutIndex=\"1\"><CutIndex Value=\"4\"/></Shape>", 4, false},
        {"<Shape CutIndex=\"3\"><Children><Shape Type=\"Ellipse\"/></Children></Shape>", 3, false},
    };
    // Holds back the log output of the loop. The messages are not checked here, whereas the load
    // warnings are, and none may appear.
    testsupport::LogCapture quiet;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.xml);
        LaserDocument doc;
        doc.formatVersion = 1;
        std::unique_ptr<Shape> s = readElement(doc, c.xml);
        ASSERT_TRUE(s);
        EXPECT_EQ(s->cutSetting, cutSettingAt(c.expected, c.image));
        EXPECT_TRUE(doc.loadWarnings.isEmpty()) << doc.loadWarnings.join('|').toStdString();
    }
    // An array never takes a layer.
    LaserDocument doc;
    doc.formatVersion = 1;
    std::unique_ptr<Shape> a = readElement(doc, "<Shape Type=\"VirtualArray\" CutIndex=\"3\"><CutIndex Value=\"4\"/></Shape>");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->cutSetting, nullptr);
}

// The starting controls of a vertex depend on the format: those of PathVertex::at in format 0 and
// those of plainVertex in format 1. The writer leaves out values equal to the default of its
// format, so reader and writer have to change together.
TEST_F(ShapeXmlTest, ControlDefaultsDifferBetweenFormats)
{
    LaserDocument doc;
    doc.formatVersion = 0;
    std::unique_ptr<Shape> s0 = readElement(
        doc, "<Shape Type=\"Path\"><V vx=\"1\" vy=\"2\"/><V vx=\"nan\" vy=\"inf\" sm=\"1\"/>"
             "<P T=\"L\" p0=\"0\" p1=\"1\"/></Shape>");
    ASSERT_TRUE(s0);
    auto *p0 = static_cast<PathShape *>(s0.get());
    EXPECT_EQ(p0->verts.at(0), PathVertex::at({1, 2}));
    // "nan" and "inf" are replaced by 0 one number at a time; the vertex itself stays, along with
    // its sm flag.
    EXPECT_EQ(p0->verts.at(1).vx, 0.0f);
    EXPECT_EQ(p0->verts.at(1).vy, 0.0f);
    EXPECT_EQ(p0->verts.at(1).sm, 1);

    doc.formatVersion = 1;
    std::unique_ptr<Shape> s1 = readElement(
        doc, "<Shape Type=\"Path\"><VertList>V1 2V3 4</VertList><PrimList>LineOpen</PrimList></Shape>");
    ASSERT_TRUE(s1);
    EXPECT_EQ(static_cast<PathShape *>(s1.get())->verts.at(0), plainVertex(1, 2));
}

TEST_F(ShapeXmlTest, PrimitiveListEdgeCases)
{
    // Each expected triple is the kind, the first vertex and the second vertex. The row with L and
    // B shows that kind 0 is a line and 1 a cubic.
    struct Case { const char *verts; const char *prims; QList<PathPrimitive> expected; };
    // LineClosed on a single vertex gives one segment from 0 to itself, and on no vertices
    // nothing. An index out of range or an over-long number drops just its own primitive, so "L-1
    // 1L0 2" keeps the second. Letters in place of numbers read as 0, which is a valid index and
    // therefore kept.
    const Case cases[] = {
        {"", "LineClosed", {}},
        {"V1 1", "LineClosed", {{0, 0, 0}}},
        {"V0 0V1 0V2 0", "L0 5", {}},
        {"V0 0V1 0V2 0", "L0 1B1 2", {{0, 0, 1}, {1, 1, 2}}},
        {"V0 0V1 0V2 0", "L-1 1L0 2", {{0, 0, 2}}},
        {"V0 0V1 0V2 0", "L000000000000000000000000000000000001 2L0 1", {{0, 0, 1}}},
        {"V0 0V1 0V2 0", "Lx yL1 2", {{0, 0, 0}, {0, 1, 2}}},
        {"V0 0V1 0", "L1 99999999999", {{0, 1, 0}}}, // beyond 32 bits reads as 0
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.verts) + " / " + c.prims);
        PathShape p;
        // The vertices have to be there first, because indices are checked against them and
        // LineClosed takes its number of segments from them.
        parseVertexList(c.verts, p);
        parsePrimitiveList(c.prims, p);
        EXPECT_EQ(p.prims.items, c.expected);
    }
}

TEST_F(ShapeXmlTest, VertexListTokens)
{
    PathShape p;
    // The first vertex reads as (100, -0.25) with c1y 3 and the S flag. In the second, "junk" is
    // no number, so c0x becomes 0. In the third, "c2x" names no known control and is passed over
    // without harm to (5, 6).
    parseVertexList("V1e2 -2.5E-1c1y+3SV 7 8c0xjunkV5 6c2x9", p);
    ASSERT_EQ(p.vertCount(), 3);
    EXPECT_FLOAT_EQ(p.verts.at(0).vx, 100.0f);
    EXPECT_FLOAT_EQ(p.verts.at(0).vy, -0.25f);
    EXPECT_FLOAT_EQ(p.verts.at(0).c1y, 3.0f);
    EXPECT_EQ(p.verts.at(0).sm, 1);
    EXPECT_FLOAT_EQ(p.verts.at(1).vx, 7.0f);
    EXPECT_FLOAT_EQ(p.verts.at(1).c0x, 0.0f);
    EXPECT_FLOAT_EQ(p.verts.at(2).vy, 6.0f);
    // An over-long number token drops its vertex.
    PathShape q;
    // The middle x is an ordinary value but has too many characters for one number token. Its
    // neighbours must stay, which leaves two vertices.
    parseVertexList("V1 2V1.00000000000000000000000000000000000001 2V3 4", q);
    EXPECT_EQ(q.vertCount(), 2);
}

TEST_F(ShapeXmlTest, TabListsAndTransforms)
{
    struct Case { const char *text; QList<Point2> points; };
    // Spaces separate the tabs, and an entry counts only with exactly two numbers, so "3" and
    // "4,5,6" are skipped. Empty pieces between commas are ignored, which makes ",,1,,2,," the
    // point (1, 2). Letters and "nan" read as 0 rather than dropping the point.
    const Case cases[] = {
        {"1,2 3 4,5,6 7,8 ", {{1, 2}, {7, 8}}},
        {"", {}},
        {",,1,,2,, nan,3 x,y", {{1, 2}, {0, 3}, {0, 0}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        QList<Point2> points;
        parseTabPoints(c.text, points);
        EXPECT_EQ(points, c.points);
    }

    struct XCase { const char *text; Matrix2x3 m; };
    // Numbers replace the matrix entries in order and the remaining ones keep their identity
    // values, so "2 0" changes just the first two. A seventh number is ignored, and letters read
    // as 0.
    const XCase xcases[] = {
        {"2 0 0 2 5 6", Matrix2x3(2, 0, 0, 2, 5, 6)},
        {"  2   0 ", Matrix2x3(2, 0, 0, 1, 0, 0)},
        {"a b c d e f g", Matrix2x3(0, 0, 0, 0, 0, 0)},
    };
    for (const XCase &c : xcases) {
        SCOPED_TRACE(c.text);
        QXmlStreamReader r(QString("<XForm>%1</XForm>").arg(c.text));
        // readTransformElement expects the reader on the opening tag and has to leave it on the
        // closing one, which is checked below.
        r.readNextStartElement();
        Matrix2x3 m;
        readTransformElement(r, m);
        EXPECT_EQ(m, c.m);
        EXPECT_TRUE(r.isEndElement());
    }
}

TEST_F(ShapeXmlTest, BadInputGivesWarningsOrDefaults)
{
    // The fields are the format version, the element, whether a shape must come back, and the one
    // warning expected. A null warning means that the list must stay empty.
    struct Case { int fv; const char *xml; bool shape; const char *warning; };
    // A path that ends up without geometry is dropped, often silently, as with "L0 5" or unknown
    // list ids. In format 0 a primitive is checked as soon as it is read: the P naming vertex 1
    // comes before the second V, so it is refused with a warning even though that vertex follows.
    // An unknown format number such as 7 raises no warning.
    const Case cases[] = {
        {1, "<Shape Type=\"Blob\"><Children/></Shape>", false, "bad shape type Blob in file at line 1"},
        {1, "<Shape/>", true, nullptr}, // an empty group
        {1, "<Shape Type=\"Path\"><VertList>V0 0V1 1V2 2</VertList><PrimList>L0 5</PrimList></Shape>", false, nullptr},
        {0, "<Shape Type=\"Path\"><V vx=\"0\" vy=\"0\"/><P T=\"L\" p0=\"0\" p1=\"1\"/><V vx=\"1\" vy=\"0\"/></Shape>", false,
         "Error: prim uses bad vert index (line 1)"},
        {1, "<Shape Type=\"Path\"><VertList/><PrimList>LineOpen</PrimList></Shape>", false, nullptr},
        {1, "<Shape Type=\"Ellipse\" Rx=\"nan\" Ry=\"-inf\" CutOrder=\"1.5\"/>", true, nullptr},
        {1, "<Shape Type=\"Path\" VertID=\"12\" PrimID=\"13\"/>", false, nullptr},
        {1, "<Shape Type=\"Polygon\" N=\"2147483648\"/>", true, nullptr},
        {1, "<Shape Type=\"Ellipse\"><Tabs>1,2,3 ,,,, a,b</Tabs><XForm>nan inf 1 1</XForm></Shape>", true, nullptr},
        {1, "<Shape Type=\"Star\"><Unknown><Deep/></Unknown><VertList>V1 1</VertList></Shape>", true, nullptr},
        {7, "<Shape Type=\"Ellipse\" Rx=\"3\"><XForm>2 0 0 2 0 0</XForm></Shape>", true, nullptr},
    };
    testsupport::LogCapture quiet;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.xml);
        LaserDocument doc;
        doc.formatVersion = c.fv;
        std::unique_ptr<Shape> s = readElement(doc, c.xml);
        EXPECT_EQ(bool(s), c.shape);
        if (c.warning)
            EXPECT_EQ(doc.loadWarnings, QStringList{c.warning});
        else
            EXPECT_TRUE(doc.loadWarnings.isEmpty()) << doc.loadWarnings.join('|').toStdString();
        // Two of the ellipse rows have "nan" or "inf" in their sizes or matrix, and such values
        // must not reach the shape.
        if (s && s->kind() == ShapeKind::Ellipse) {
            auto *e = static_cast<EllipseShape *>(s.get());
            EXPECT_TRUE(std::isfinite(e->halfWidth) && std::isfinite(e->halfHeight));
            EXPECT_TRUE(std::isfinite(s->transform.m11) && std::isfinite(s->transform.m12));
        }
    }
}

TEST_F(ShapeXmlTest, EmptyGroupIsReadButNotWritten)
{
    LaserDocument doc;
    doc.formatVersion = 1;
    // An element without a Type reads as a group on layer 0. It has no children, which is reason
    // enough for the writer to leave it out.
    std::unique_ptr<Shape> g = readElement(doc, "<Shape/>");
    ASSERT_TRUE(g);
    EXPECT_EQ(g->kind(), ShapeKind::Group);
    EXPECT_EQ(g->cutSetting, cutSettingAt(0, false));
    EXPECT_TRUE(writeElement(doc, g.get(), 1).isEmpty());
}

TEST_F(ShapeXmlTest, NestingBeyondTheLimitIsLeftOutWithAWarning)
{
    QString xml;
    // Ten levels past the limit, so the cut falls well inside the nesting and the innermost
    // ellipse is lost with it.
    const int levels = kMaxShapeNesting + 10;
    for (int i = 0; i < levels; ++i)
        xml += "<Shape Type=\"Group\"><Children>";
    xml += "<Shape Type=\"Ellipse\" Rx=\"1\"/>";
    for (int i = 0; i < levels; ++i)
        xml += "</Children></Shape>";
    LaserDocument doc;
    doc.formatVersion = 1;
    std::unique_ptr<Shape> g = readElement(doc, xml);
    ASSERT_TRUE(g);
    // Everything below the cut is skipped in one go, so the remaining levels add no warnings of
    // their own.
    ASSERT_EQ(doc.loadWarnings.size(), 1);
    // The limit is spelled out here, while the loops use kMaxShapeNesting, so the two have to
    // agree.
    EXPECT_TRUE(doc.loadWarnings.first().contains("nested deeper than 64 levels"));
    // The levels within the limit are kept.
    int depth = 0;
    // Following the first child is enough, as each group in this text has a single child.
    for (Shape *s = g.get(); s && s->kind() == ShapeKind::Group; s = static_cast<GroupShape *>(s)->firstChild())
        ++depth;
    // The outermost group is level 0, so the chain holds one group more than the limit.
    EXPECT_EQ(depth, kMaxShapeNesting + 1);
}

// A list shared by id is checked against the path that takes it over.
TEST_F(ShapeXmlTest, SharedListsByIdAreCheckedAgainstTheirUser)
{
    // The first path defines both lists. The second has two vertices of its own but borrows
    // primitives that also name vertex 2, so the whole path is dropped, although the segment from
    // 0 to 1 would fit. The last borrows both lists and is complete.
    const QString xml =
        "<Shapes>"
        "<Shape Type=\"Path\" VertID=\"0\" PrimID=\"0\"><VertList>V0 0V1 0V1 1</VertList><PrimList>LineClosed</PrimList></Shape>"
        "<Shape Type=\"Path\" VertID=\"1\" PrimID=\"0\"><VertList>V5 5V6 6</VertList></Shape>"
        "<Shape Type=\"Path\" VertID=\"0\" PrimID=\"0\"/>"
        "</Shapes>";
    // Ids in the file have to resolve whether or not the document shares geometry in memory.
    for (bool sharing : {true, false}) {
        SCOPED_TRACE(sharing ? "sharing" : "no sharing");
        LaserDocument doc;
        doc.shareGeometry = sharing;
        readDocument(doc, xml, 1);
        ASSERT_EQ(doc.shapeCount(), 2);
        auto *first = static_cast<PathShape *>(doc.firstShape());
        // The file's third element is the second shape here, because the one between them was
        // dropped.
        auto *third = static_cast<PathShape *>(first->nextShape());
        EXPECT_EQ(third->vertCount(), 3);
        EXPECT_EQ(third->primCount(), 3);
        EXPECT_TRUE(third->hasValidIndices());
        EXPECT_EQ(doc.loadWarnings, QStringList{"Error: prim uses bad vert index (line 1)"});
    }
}

// Builds a path of 1 to 12 vertices that is valid by construction, so any load warning in the
// round trip points at the reader or writer. The caller takes over the returned shape.
PathShape *randomPath(QRandomGenerator &rng)
{
    auto *p = new PathShape;
    const int n = 1 + int(rng.bounded(12));
    const auto coord = [&rng]() {
        // Magnitudes from 1e-6 to 1e6 and both signs, some exact zeros.
        if (rng.bounded(8) == 0)
            return 0.0f;
        const double mag = std::pow(10.0, rng.bounded(12.0) - 6.0);
        return float((rng.bounded(2) ? -1.0 : 1.0) * mag * (1.0 + rng.bounded(1.0)));
    };
    for (int i = 0; i < n; ++i) {
        PathVertex v;
        v.vx = coord();
        v.vy = coord();
        v.c0x = coord();
        v.c0y = coord();
        // A control x of 1 is what format 0 treats as unset and leaves out. About a third of the
        // vertices get exactly 1, so that omission is exercised often.
        v.c1x = rng.bounded(3) == 0 ? 1.0f : coord();
        v.c1y = coord();
        v.sm = rng.bounded(2);
        p->verts.append(v);
    }
    // Picks a closed ring, an open chain or a random mix of primitives, so both the short words
    // and the written-out list occur. A single vertex has no chain, so it goes to the random
    // branch instead.
    const int shape = int(rng.bounded(3));
    if (shape == 0) {
        for (int i = 0; i < n; ++i)
            p->prims.append({PathPrimitive::Line, i, (i + 1) % n});
    } else if (shape == 1 && n > 1) {
        for (int i = 0; i + 1 < n; ++i)
            p->prims.append({PathPrimitive::Line, i, i + 1});
    } else {
        const int m = 1 + int(rng.bounded(10));
        // The kind is 0 or 1, a line or a cubic, and both indices stay below n.
        for (int i = 0; i < m; ++i)
            p->prims.append({int32_t(rng.bounded(2)), int32_t(rng.bounded(n)), int32_t(rng.bounded(n))});
    }
    p->cutSetting = cutSettingAt(int(rng.bounded(30)), false);
    p->setTransform(Matrix2x3(coord(), coord(), coord(), coord(), coord(), coord()));
    return p;
}

// Half a unit in the eighth significant digit of a, plus the half ulp that storing the
// decimal back in a float may add.
bool within8Digits(float a, float b)
{
    // The logarithm of 0 is not finite, so zero is handled first, and it has to come back as
    // exactly 0.
    if (a == 0.0f)
        return b == 0.0f;
    // For a = 25.5 the logarithm rounds down to 1, so one unit of the eighth digit is 1e-6 and
    // half of it, 5e-7, is allowed before the float step is added.
    const double digitUnit = std::pow(10.0, std::floor(std::log10(std::fabs(double(a)))) - 7.0);
    const double halfUlp = 0.5 * (std::nextafter(std::fabs(b), INFINITY) - std::fabs(b));
    return std::fabs(double(a) - double(b)) <= 0.5 * digitUnit + halfUlp;
}

// The first path is the one before saving and the second the loaded one. They are not
// interchangeable, as the tolerance is measured from the first. With flagAsBool any nonzero sm
// must come back as set, otherwise only the value 1; randomPath makes just 0 and 1, so both rules
// agree there.
void expectSamePath(const PathShape &a, const PathShape &b, bool flagAsBool)
{
    // A failed ASSERT leaves only this helper. It keeps the loop from indexing past the shorter
    // path, and the caller goes on with the next pair.
    ASSERT_EQ(a.vertCount(), b.vertCount());
    ASSERT_EQ(a.prims.items, b.prims.items);
    for (int i = 0; i < a.vertCount(); ++i) {
        const PathVertex &u = a.verts.at(i);
        const PathVertex &v = b.verts.at(i);
        const float fu[6] = {u.vx, u.vy, u.c0x, u.c0y, u.c1x, u.c1y};
        const float fv[6] = {v.vx, v.vy, v.c0x, v.c0y, v.c1x, v.c1y};
        for (int k = 0; k < 6; ++k)
            EXPECT_TRUE(within8Digits(fu[k], fv[k])) << i << "/" << k << ": " << fu[k] << " vs " << fv[k];
        EXPECT_EQ(flagAsBool ? u.sm != 0 : u.sm == 1, v.sm != 0);
    }
    const float ta[6] = {a.transform.m11, a.transform.m12, a.transform.m21, a.transform.m22, a.transform.dx, a.transform.dy};
    const float tb[6] = {b.transform.m11, b.transform.m12, b.transform.m21, b.transform.m22, b.transform.dx, b.transform.dy};
    for (int k = 0; k < 6; ++k)
        EXPECT_TRUE(within8Digits(ta[k], tb[k]));
    EXPECT_EQ(a.cutSetting, b.cutSetting);
}

TEST_F(ShapeXmlTest, RandomPathsRoundTripInBothFormats)
{
    // One generator feeds all four combinations, so each gets different paths, and the fixed seed
    // makes a failure repeatable.
    QRandomGenerator rng(20261221);
    for (int fv : {0, 1}) {
        for (bool sharing : {false, true}) {
            SCOPED_TRACE(QString("FormatVersion %1, sharing %2").arg(fv).arg(sharing).toStdString());
            LaserDocument original;
            original.shareGeometry = sharing;
            for (int i = 0; i < 200; ++i)
                original.addShape(randomPath(rng), false);
            const QString first = writeDocument(original, fv);

            LaserDocument loaded;
            loaded.shareGeometry = sharing;
            readDocument(loaded, first, fv);
            EXPECT_TRUE(loaded.loadWarnings.isEmpty()) << loaded.loadWarnings.join('|').toStdString();
            // The loop below stops at the end of the shorter list, so lost shapes would go
            // unnoticed without this check.
            ASSERT_EQ(loaded.shapeCount(), original.shapeCount());
            for (Shape *a = original.firstShape(), *b = loaded.firstShape(); a && b;
                 a = a->nextShape(), b = b->nextShape())
                expectSamePath(*static_cast<PathShape *>(a), *static_cast<PathShape *>(b), fv == 1);

            // After the first save the text no longer changes.
            const QString second = writeDocument(loaded, fv);
            LaserDocument again;
            again.shareGeometry = sharing;
            readDocument(again, second, fv);
            // The second text comes from values that have already been rounded once by being
            // written, so another pass has to reproduce it character for character.
            EXPECT_EQ(writeDocument(again, fv), second);
        }
    }
}

TEST_F(ShapeXmlTest, IdenticalPathsShareOneList)
{
    LaserDocument doc;
    doc.shareGeometry = true;
    doc.addShape(triangle(true), false);
    doc.addShape(triangle(true), false);
    const QString xml = writeDocument(doc, 1);
    // The lists are written by one path only, while both paths name them by the same id.
    EXPECT_EQ(xml.count("<VertList>"), 1);
    EXPECT_EQ(xml.count("<PrimList>"), 1);
    EXPECT_EQ(xml.count("VertID=\"0\""), 2);
    EXPECT_EQ(xml.count("PrimID=\"0\""), 2);

    LaserDocument loaded;
    loaded.shareGeometry = true;
    readDocument(loaded, xml, 1);
    ASSERT_EQ(loaded.shapeCount(), 2);
    auto *a = static_cast<PathShape *>(loaded.firstShape());
    auto *b = static_cast<PathShape *>(a->nextShape());
    EXPECT_EQ(a->vertCount(), 3);
    // Checks for the same storage, which is stricter than equal contents: reading must join the
    // lists again and not just copy them.
    EXPECT_TRUE(a->verts.sharesStorageWith(b->verts));
    EXPECT_TRUE(a->prims.sharesStorageWith(b->prims));
    EXPECT_EQ(loaded.vertexPool.size(), 1);

    // Read without sharing, the ids still give both paths their lists.
    LaserDocument plainRead;
    readDocument(plainRead, xml, 1);
    ASSERT_EQ(plainRead.shapeCount(), 2);
    EXPECT_EQ(static_cast<PathShape *>(plainRead.lastShape())->vertCount(), 3);

    // The same paths in a document without sharing each carry their lists.
    LaserDocument unshared;
    unshared.addShape(triangle(true), false);
    unshared.addShape(triangle(true), false);
    const QString separate = writeDocument(unshared, 1);
    EXPECT_EQ(separate.count("<VertList>"), 2);
    EXPECT_FALSE(separate.contains("VertID"));

    // Backup paths never share.
    std::unique_ptr<PathShape> backup(triangle(true));
    QString out;
    QXmlStreamWriter w(&out);
    // The document shares geometry and already holds an equal triangle, so ids would be at hand. A
    // backup path must still come out with lists of its own.
    writeShapeElement(&doc, backup.get(), 1, w, "BackupPath", false);
    EXPECT_FALSE(out.contains("VertID"));
    EXPECT_TRUE(out.startsWith("<BackupPath "));
}

TEST_F(ShapeXmlTest, LegacyPairingLinksTwoShapes)
{
    const QString xml =
        "<Shapes>"
        "<Shape Type=\"Path\" UsedByShape=\"4\"><VertList>V0 0V1 0</VertList><PrimList>LineOpen</PrimList></Shape>"
        "<Shape Type=\"Ellipse\" UsesShape=\"4\" Rx=\"1\" Ry=\"1\"/>"
        "</Shapes>";
    LaserDocument doc;
    readDocument(doc, xml, 1);
    Shape *path = doc.firstShape();
    Shape *user = doc.lastShape();
    EXPECT_EQ(doc.linkedPartner(path), user);
    EXPECT_TRUE(user->hasState(ShapeState::hasPartner));
}

TEST_F(ShapeXmlTest, ArraySourcesResolveByNumber)
{
    LaserDocument doc;
    auto *array = new ArrayShape;
    array->params.numCols = 3;
    array->params.colShift = 1.5f;
    PathShape *source = triangle(true);
    // The source goes in before its array, so the file names VArrayID 0 on the path before the
    // array with that number has been read. The link can therefore be completed only later in the
    // load.
    doc.addShape(source, false);
    doc.addShape(array, false);
    array->addSources({source});
    const QString xml = writeDocument(doc, 1);
    EXPECT_TRUE(xml.contains("<Shape Type=\"Path\" CutIndex=\"0\" VArrayID=\"0\">")) << xml.toStdString();
    // The complete layout is written, including the values this test never touched, so a new or
    // renamed parameter has to be added to this string.
    EXPECT_TRUE(xml.contains("<Shape Type=\"VirtualArray\" VArrayID=\"0\" numCols=\"3\" numRows=\"1\" colSpace=\"5\" "
                             "rowSpace=\"5\" colShift=\"1.5\" rowShift=\"0\" colSpaceFromCenter=\"0\" "
                             "rowSpaceFromCenter=\"0\" colReverseDir=\"0\" rowReverseDir=\"0\" colXMirror=\"0\" "
                             "rowXMirror=\"0\" colYMirror=\"0\" rowYMirror=\"0\" incVariableText=\"1\" "
                             "incAmount=\"1\" colShiftByHalf=\"0\" rowShiftByHalf=\"0\" randomRotation=\"0\" "
                             "randomSeed=\"0\">"))
        << xml.toStdString();

    LaserDocument loaded;
    readDocument(loaded, xml, 1);
    ASSERT_EQ(loaded.shapeCount(), 2);
    auto *back = static_cast<ArrayShape *>(loaded.lastShape());
    EXPECT_EQ(back->params.numCols, 3);
    EXPECT_FLOAT_EQ(back->params.colShift, 1.5f);
    // The link has two sides, the array's list of sources and the owner pointer in the source, and
    // loading must restore both.
    EXPECT_EQ(back->sources, QList<Shape *>{loaded.firstShape()});
    EXPECT_EQ(loaded.firstShape()->arrayOwner, back);

    // Without "VArrayID" the layout keeps its defaults and takes no sources.
    LaserDocument other;
    other.formatVersion = 1;
    std::unique_ptr<Shape> bare = readElement(other, "<Shape Type=\"VirtualArray\" numCols=\"9\"/>");
    ASSERT_TRUE(bare);
    EXPECT_EQ(static_cast<ArrayShape *>(bare.get())->params.numCols, 1);
    EXPECT_TRUE(other.arrayIds.isEmpty());
}

TEST_F(ShapeXmlTest, ASourceListedByTwoArraysIsSavedUnderItsOwnArrayOnly)
{
    // The file names a source under one array. The writer gives a shared source to the array
    // it points at, says so, and leaves out an array that is left with no source of its own.
    struct Case
    {
        const char *what;
        bool secondHasOwnSource;
        qsizetype arraysBack;
    };
    const Case cases[] = {
        {"the second array lists only the shared source", false, 1},
        {"the second array lists a source of its own too", true, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        LaserDocument doc;
        // The shared path is closed and the other open. After reloading, that difference tells
        // which source an array got back.
        PathShape *shared = triangle(true);
        PathShape *own = triangle(false);
        auto *first = new ArrayShape;
        first->params.numCols = 3;
        auto *second = new ArrayShape;
        second->params.numCols = 2;
        doc.addShape(shared, true);
        doc.addShape(own, true);
        doc.addShape(first, true);
        doc.addShape(second, true);
        // Sharing is what the model no longer makes; it is built by hand here.
        first->addSources({shared});
        // Writing to the list directly leaves the owner of the shared path at the first array.
        // That owner decides where the path is saved.
        second->sources = {shared};
        if (c.secondHasOwnSource) {
            second->sources.append(own);
            // Bypassing addSources means that the owner has to be set by hand too, or the writer
            // would not see this path as the second array's own.
            own->arrayOwner = second;
        }

        for (const int32_t formatVersion : {0, 1}) {
            SCOPED_TRACE(formatVersion);
            QByteArray bytes;
            {
                // The capture ends with this block, so it holds messages from saving and none from
                // the load that follows.
                testsupport::LogCapture log;
                QBuffer out(&bytes);
                out.open(QIODevice::WriteOnly);
                ASSERT_TRUE(doc.saveProject(&out, formatVersion, QString()));
                EXPECT_TRUE(log.contains(
                    "Project: a shape listed by two arrays is saved as a source of one of them only"));
                // The second message must appear exactly when the second array is left without a
                // source of its own.
                EXPECT_EQ(log.contains("Project: an array whose sources all belong to another array is not saved"),
                          !c.secondHasOwnSource);
            }
            LaserDocument loaded;
            QBuffer in(&bytes);
            in.open(QIODevice::ReadOnly);
            ASSERT_TRUE(loaded.loadProject(&in));
            EXPECT_TRUE(loaded.loadWarnings.isEmpty()) << loaded.loadWarnings.join('\n').toStdString();
            const QList<ArrayShape *> arrays = testsupport::expectArraysWhole(loaded);
            // Stops the test before the indexing below if an array is missing.
            ASSERT_EQ(arrays.size(), c.arraysBack);
            EXPECT_EQ(arrays[0]->params.numCols, 3);
            EXPECT_EQ(arrays[0]->sources.size(), 1);
            if (c.arraysBack == 2) {
                EXPECT_EQ(arrays[1]->params.numCols, 2);
                ASSERT_EQ(arrays[1]->sources.size(), 1);
                // The open path is the second array's own source, so the shared one did not come
                // back here.
                EXPECT_FALSE(static_cast<PathShape *>(arrays[1]->sources.first())->isClosed());
            }
        }
    }
}

TEST_F(ShapeXmlTest, DroppedShapesLeaveNoTraceInTheTables)
{
    // The second path ends empty and is deleted; nothing may point to it afterwards.
    const QString xml =
        "<Shapes>"
        "<Shape Type=\"Ellipse\" Rx=\"1\" UsedByShape=\"9\" ShapeID=\"1\"/>"
        "<Shape Type=\"Path\" UsesShape=\"9\" ShapeID=\"2\" VArrayID=\"0\"><VertList>V0 0</VertList></Shape>"
        "<Shape Type=\"Path\" UsesShape=\"10\"><VertList/></Shape>"
        "<Shape Type=\"Ellipse\" UsedByShape=\"10\" Rx=\"2\"/>"
        "<Shape Type=\"VirtualArray\" VArrayID=\"0\"/>"
        "</Shapes>";
    // Of the five elements the two paths are dropped, one with a vertex but no primitives and one
    // with an empty list. The two ellipses and the array stay.
    LaserDocument doc;
    readDocument(doc, xml, 1);
    EXPECT_EQ(doc.shapeCount(), 3);
    // The two pairs cover both orders: in pair 9 the surviving ellipse is read before the dropped
    // path, in pair 10 after it.
    EXPECT_TRUE(doc.links.isEmpty());
    EXPECT_EQ(doc.shapesById.value(2, nullptr), nullptr);
    // The dropped path also named this array as its owner, so a leftover source here would be a
    // pointer to a deleted shape.
    EXPECT_TRUE(static_cast<ArrayShape *>(doc.lastShape())->sources.isEmpty());
}

TEST_F(ShapeXmlTest, WriteListSkipsEmptyPathsAndArrays)
{
    LaserDocument doc;
    doc.addShape(new PathShape, false);
    doc.addShape(new ArrayShape, false);
    doc.addShape(triangle(true), false);
    const QString xml = writeDocument(doc, 1);
    // The space after the name matters: without it the enclosing "<Shapes>" tag would be counted
    // as well.
    EXPECT_EQ(xml.count("<Shape "), 1);
}

} // namespace

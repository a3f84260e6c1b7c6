// The SVG import's element handlers: basic shapes, groups, clip paths, use references and
// embedded images, and the references a hostile file can build.
#include "SvgTestSupport.h"

#include "document/DocumentPrefs.h"
#include "document/shapes/BitmapShape.h"
#include "document/shapes/EllipseShape.h"
#include "document/shapes/RectShape.h"

#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>

#include <cmath>
#include <functional>

using namespace svgtest;

namespace {

// Millimetres in one pixel at 96 to the inch, about 0.2646. Dividing by it turns millimetres into
// user units: 5 mm is about 18.9 units, and as document() makes a unit one millimetre, a circle
// with r='5mm' is expected with a radius of about 18.9 mm.
constexpr float kUu96 = 25.4f / 96.0f;
// Absolute, in millimetres, and the default of expectNear(). Positions have passed through float
// transforms by then, so exact equality would be too strict.
constexpr float kTol = 1e-4f;

// A 10 x 5 pixel PNG at 100 dots per millimetre: 0.1 mm by 0.05 mm of its own.
constexpr int kPixelsWide = 10;
constexpr int kPixelsHigh = 5;
// Makes the physical size (10 pixels are 0.1 mm) differ from the pixel count. An image without
// width and height is expected to be 10 by 5 units, so a reader that went by the resolution would
// be noticed.
constexpr int kDotsPerMetre = 100000;
constexpr float kNaturalWidth = 0.1f;
constexpr float kNaturalHeight = 0.05f;

// Encodes the picture in memory, so the image tests need no file on disk. The text before the
// comma matters: the refused images further down reuse the same payload behind an altered prefix.
QByteArray pngDataUrl()
{
    QImage image(kPixelsWide, kPixelsHigh, QImage::Format_Grayscale8);
    image.fill(40);
    image.setDotsPerMeterX(kDotsPerMetre);
    image.setDotsPerMeterY(kDotsPerMetre);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return "data:image/png;base64," + png.toBase64();
}

// The document is unitless and without a viewBox: one user unit is one millimetre, y up.
QByteArray document(const QByteArray &body)
{
    // The body is spliced in as it stands, so it has to be well-formed by itself. The xlink prefix
    // is bound here for the references written as xlink:href; without the declaration the prefix
    // would be unknown to a namespace-aware parser.
    return "<svg xmlns:xlink='http://www.w3.org/1999/xlink'>" + body + "</svg>";
}

// Maps the shape's local origin into the document. That is the centre for rects and ellipses,
// which are stored as half sizes around it: a 4 by 2 rect at 0,0 gives (2, -1). Path vertices need
// worldVertices() instead.
Point2 centreOf(Shape *s)
{
    return s->worldTransform().map({0.0f, 0.0f});
}

// Compares the axes separately, so both are reported when both are off. The checks do not stop the
// caller.
void expectNear(Point2 a, Point2 b, float tol = kTol)
{
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
}

// The cast is unchecked: callers must have made sure that the kind is Path. Vertices come back in
// stored order, which the path check relies on when it compares them by index.
QList<Point2> worldVertices(Shape *s)
{
    QList<Point2> out;
    auto *p = static_cast<PathShape *>(s);
    for (int i = 0; i < p->vertCount(); ++i)
        out.append(s->worldTransform().map(p->vertexPos(i)));
    return out;
}

// Shapes plus path vertices: what the copies are capped by.
qint64 unitsOf(const GroupShape *g)
{
    // The group itself counts as one, so empty groups are not free. A group around the single path
    // M0,0 L1,0 comes to 1 + 1 + 2 = 4, and nested groups add their own total by recursion.
    qint64 n = 1;
    for (Shape *s = g->firstChild(); s; s = s->nextShape()) {
        if (s->kind() == ShapeKind::Group)
            n += unitsOf(static_cast<GroupShape *>(s));
        else
            n += 1 + (s->kind() == ShapeKind::Path ? static_cast<PathShape *>(s)->vertCount() : 0);
    }
    return n;
}

// Looks at leaves, so a group without any passes. Infinities and NaN both fail the test, wherever
// in the transform, the vertices or the bounds they turn up.
bool allFinite(GroupShape *g)
{
    for (Shape *s : g->leafShapes()) {
        const Matrix2x3 m = s->worldTransform();
        for (float f : {m.m11, m.m12, m.m21, m.m22, m.dx, m.dy}) {
            if (!std::isfinite(f))
                return false;
        }
        if (s->kind() == ShapeKind::Path) {
            // Checked after mapping, because a finite matrix times a finite position can still
            // overflow a float.
            for (Point2 p : worldVertices(s)) {
                if (!std::isfinite(p.x) || !std::isfinite(p.y))
                    return false;
            }
        }
        // The bounds are tested as well as their inputs, since a sum or difference of large finite
        // values can itself leave the float range.
        const Rect2 b = s->bounds();
        if (!std::isfinite(b.x) || !std::isfinite(b.y) || !std::isfinite(b.width) || !std::isfinite(b.height))
            return false;
    }
    return true;
}

class SvgShapes : public ::testing::Test
{
protected:
    // Runs once, before the first test of the suite. The tests expect imported shapes to have a
    // cut setting, and these layers are where it comes from.
    static void SetUpTestSuite() { buildDefaultCutLayers(); }
    // The mirror setting is static and outlives a test, so it is put back after each one to keep
    // the tests independent of their order.
    void TearDown() override { DocumentPrefs::setMirror(false, false); }
};

} // namespace

// Table-driven: a row's body is wrapped by document(), imported, and its leaves counted before the
// row's own check looks at them. The checks index the leaves directly and depend on that count
// having been confirmed.
TEST_F(SvgShapes, HandlersFollowTheirAttributeRules)
{
    using Leaves = QList<Shape *>;
    struct Case
    {
        const char *name;
        QByteArray body;
        // The exact number of leaf shapes, groups not counted. With 0 the check is not called.
        int leaves;
        std::function<void(const Leaves &)> check;
    };
    // Builds a check for the first leaf. The inner lambda copies the expected values because it
    // runs long after these parameters are gone. Radii are read from the shape's own fields,
    // without its transform, so rows that scale their content compare bounds instead.
    const auto ellipse = [](float rx, float ry, Point2 centre) {
        return [=](const Leaves &l) {
            ASSERT_EQ(l[0]->kind(), ShapeKind::Ellipse);
            auto *e = static_cast<EllipseShape *>(l[0]);
            EXPECT_FLOAT_EQ(e->halfWidth, rx);
            EXPECT_FLOAT_EQ(e->halfHeight, ry);
            expectNear(centreOf(e), centre);
        };
    };
    // Takes full sides, while the shape stores halves. The centre follows from the corner and the
    // flipped y axis: x 1, y 2 and a size of 4 by 2 would give (3, -3).
    const auto rect = [](float w, float h, float radius, Point2 centre) {
        return [=](const Leaves &l) {
            ASSERT_EQ(l[0]->kind(), ShapeKind::Rect);
            auto *r = static_cast<RectShape *>(l[0]);
            EXPECT_FLOAT_EQ(r->halfWidth * 2.0f, w);
            EXPECT_FLOAT_EQ(r->halfHeight * 2.0f, h);
            // One radius serves both axes. The rows below expect rx 2 with ry 6 to give their
            // mean, 4, a negative rx to give way to ry, and rx 30 to stay 30 on a 10 by 6 rect.
            EXPECT_FLOAT_EQ(r->cornerRadius, radius);
            expectNear(centreOf(r), centre);
        };
    };
    // Vertices in document millimetres and the primitives' (from, to) pairs.
    const auto path = [](QList<Point2> verts, QList<std::pair<int, int>> prims) {
        return [=](const Leaves &l) {
            ASSERT_EQ(l[0]->kind(), ShapeKind::Path);
            auto *p = static_cast<PathShape *>(l[0]);
            const QList<Point2> got = worldVertices(p);
            // Must stop the check on a mismatch, as the loop below indexes verts by the size of
            // got.
            ASSERT_EQ(got.size(), verts.size());
            for (qsizetype i = 0; i < got.size(); ++i)
                expectNear(got[i], verts[i]);
            // Connections are compared apart from positions, which shows how an outline closes:
            // the polyline 0,0 10,0 10,10 0,0 keeps three vertices, and its last primitive runs
            // from 2 back to 0 instead of to a duplicate fourth vertex.
            QList<std::pair<int, int>> ends;
            for (const PathPrimitive &prim : p->prims.items)
                ends.append({prim.p0, prim.p1});
            EXPECT_EQ(ends, prims);
        };
    };
    // For rows that expect no leaves, and for those where the count alone is the point.
    const auto none = [](const Leaves &) {};

    // Attributes are y down, expected positions y up. Under font-size 20, x='1em', width='2em' and
    // height='1ex' read as 20, 40 and 10, so the centre is (20 + 20, -5). For the use at x='10'
    // with rotate(90), the 4 by 2 rect has its centre at (12, 1) before the turn and (-1, 12)
    // after it, hence (-1, -12): the offset applies inside the rotation.
    const Case cases[] = {
        {"circle r 0", "<circle r='0' stroke='red'/>", 0, none},
        {"circle without r", "<circle cx='3' stroke='red'/>", 0, none},
        // Shape attributes carry their units: a millimetre is 1 / kUu96 user units, as in the
        // path data beside them.
        {"circle r 5mm", "<circle cx='1' cy='2' r='5mm' stroke='red'/>", 1,
         ellipse(5 / kUu96, 5 / kUu96, {1, -2})},
        {"circle r in a unit we cannot read", "<circle r='5vw' stroke='red'/>", 0, none},
        // An em is the font size in effect (16 where none is set), an ex half of it.
        {"rect in em", "<g font-size='20'><rect x='1em' width='2em' height='1ex'/></g>", 1, rect(40, 10, 0, {40, -5})},
        {"circle in em without a font size", "<circle r='1em'/>", 1, ellipse(16, 16, {0, 0})},
        {"circle cx NaN", "<circle cx='NaN' r='5'/>", 0, none},
        {"unpainted circle", "<circle r='5' stroke='none'/>", 0, none},
        {"ellipse rx 5mm", "<ellipse rx='5mm' ry='3'/>", 1, ellipse(5 / kUu96, 3, {0, 0})},
        // An unreadable, negative or missing radius takes the other one; nothing reads as NaN.
        {"ellipse rx nan", "<ellipse rx='nan' ry='3'/>", 1, ellipse(3, 3, {0, 0})},
        {"ellipse rx negative", "<ellipse rx='-2' ry='3'/>", 1, ellipse(3, 3, {0, 0})},
        {"ellipse without ry", "<ellipse rx='4'/>", 1, ellipse(4, 4, {0, 0})},
        {"ellipse without radii", "<ellipse cx='4'/>", 0, none},
        {"ellipse rx 0", "<ellipse rx='0' ry='3'/>", 0, none},
        {"ellipse", "<ellipse cx='10' cy='4' rx='5' ry='3'/>", 1, ellipse(5, 3, {10, -4})},
        {"flat rect", "<rect x='1' y='2' width='10' height='0'/>", 0, none},
        {"rect of negative width", "<rect width='-10' height='5'/>", 0, none},
        {"rect without height", "<rect width='10'/>", 0, none},
        {"collapsed rect", "<rect width='10' height='5' transform='matrix(0 0 0 0 0 0)'/>", 0, none},
        {"empty rect", "<rect width='0' height='0'/>", 0, none},
        {"rect rx only", "<rect width='20' height='20' rx='4'/>", 1, rect(20, 20, 4, {10, -10})},
        {"rect rx 2 ry 6", "<rect width='20' height='20' rx='2' ry='6'/>", 1, rect(20, 20, 4, {10, -10})},
        {"rect rx -1 ry 3", "<rect width='20' height='20' rx='-1' ry='3'/>", 1, rect(20, 20, 3, {10, -10})},
        // The radius is not limited to half a side.
        {"rect radius beyond its sides", "<rect width='10' height='6' rx='30'/>", 1, rect(10, 6, 30, {5, -3})},
        {"rect x NaN reads 0", "<rect x='NaN' y='1' width='4' height='2'/>", 1, rect(4, 2, 0, {2, -2})},
        {"rect in mm units", "<rect x='1mm' width='4in' height='2cm'/>", 1,
         rect(4 * 96, 20 / kUu96, 0, {1 / kUu96 + 2 * 96, -10 / kUu96})},
        {"rect in a unit we cannot read", "<rect width='4vw' height='2vh'/>", 0, none},
        {"line without y2", "<line x1='0' y1='0' x2='5'/>", 0, none},
        {"rotated line", "<line x1='0' y1='0' x2='10' y2='0' transform='rotate(90)'/>", 1,
         path({{0, 0}, {0, -10}}, {{0, 1}})},
        {"polyline back to its start", "<polyline points='0,0 10,0 10,10 0,0'/>", 1,
         path({{0, 0}, {10, 0}, {10, -10}}, {{0, 1}, {1, 2}, {2, 0}})},
        {"open polyline", "<polyline points='0,0 10,0 10,10'/>", 1,
         path({{0, 0}, {10, 0}, {10, -10}}, {{0, 1}, {1, 2}})},
        {"polygon", "<polygon points='0,0 10,0 10,10'/>", 1,
         path({{0, 0}, {10, 0}, {10, -10}}, {{0, 1}, {1, 2}, {2, 0}})},
        {"trailing single number", "<polyline points='0,0 10,0 20'/>", 1, path({{0, 0}, {10, 0}}, {{0, 1}})},
        {"one point", "<polygon points='3,3'/>", 0, none},
        {"bad token ends the list", "<polyline points='5,5 10,5 10,10 x 20,20'/>", 1,
         path({{5, -5}, {10, -5}, {10, -10}}, {{0, 1}, {1, 2}})},
        {"bad token first", "<polyline points='# 5,5 10,5'/>", 0, none},
        {"group of one", "<g transform='translate(5,0)'><circle r='1'/></g>", 1,
         [](const Leaves &l) {
             EXPECT_EQ(l[0]->parent->parent, nullptr); // straight into the result, no group
             expectNear(centreOf(l[0]), {5, 0});
         }},
        {"switch of two", "<switch><circle r='1'/><rect width='1' height='1'/></switch>", 2, none},
        {"clipPath outside defs is drawn", "<clipPath id='c'><rect width='4' height='2'/></clipPath>", 1,
         rect(4, 2, 0, {2, -1})},
        {"clipPath in defs is not", "<defs><clipPath id='c'><rect width='4' height='2'/></clipPath></defs>", 0, none},
        // Inside definitions a line is filed under its own id only, even within a group.
        {"line inside a symbol", "<defs><symbol id='s'><line x1='0' y1='0' x2='1' y2='0'/><circle r='1'/></symbol>"
                                 "</defs><use xlink:href='#s'/>",
         1, [](const Leaves &l) { EXPECT_EQ(l[0]->kind(), ShapeKind::Ellipse); }},
        // x and y are user units of the use, moved inside its own transform and its parents'.
        {"use of a symbol", "<symbol id='s'><circle cx='1' cy='1' r='1'/></symbol><use xlink:href='#s' x='96' y='48'/>",
         1, ellipse(1, 1, {97, -49})},
        {"use in mm", "<defs><rect id='r' width='4' height='2'/></defs><use xlink:href='#r' x='10mm'/>", 1,
         rect(4, 2, 0, {10 / kUu96 + 2, -1})},
        {"use under scale(2)", "<defs><rect id='r' width='4' height='2'/></defs>"
                               "<g transform='scale(2)'><use xlink:href='#r' x='5'/></g>",
         1, [](const Leaves &l) { expectNear(centreOf(l[0]), {14, -2}); }},
        {"use rotated", "<defs><rect id='r' width='4' height='2'/></defs><use xlink:href='#r' x='10' transform='rotate(90)'/>",
         1, [](const Leaves &l) { expectNear(centreOf(l[0]), {-1, -12}); }},
        {"use with a plain href", "<symbol id='s'><circle r='1'/></symbol><use href='#s'/>", 1, ellipse(1, 1, {0, 0})},
        {"plain href wins", "<symbol id='s'><circle r='1'/></symbol><symbol id='t'><circle r='2'/></symbol>"
                            "<use href='#s' xlink:href='#t'/>",
         1, ellipse(1, 1, {0, 0})},
        // A symbol's viewBox fits into the use's width and height.
        {"use of a symbol with a viewBox", "<symbol id='s' viewBox='0 0 10 10'><circle cx='5' cy='5' r='5'/></symbol>"
                                           "<use xlink:href='#s' x='2' width='40' height='20'/>",
         1, [](const Leaves &l) {
             // The 10 by 10 viewBox goes into 40 by 20 at the smaller scale, 2, so the circle is
             // 20 wide. The 20 units left over across are split evenly, putting the centre at 2 +
             // 10 + 10 = 22.
             EXPECT_FLOAT_EQ(l[0]->bounds().width, 20.0f);
             expectNear(centreOf(l[0]), {22, -10});
         }},
        {"use of a drawn rect", "<rect id='r' x='1' width='4' height='2'/><use xlink:href='#r' x='10'/>", 2,
         [](const Leaves &l) { expectNear(centreOf(l[1]), {13, -1}); }},
        {"use of a use", "<g transform='scale(2)'><rect id='r' width='4' height='2'/><use id='u' xlink:href='#r' x='10'/>"
                         "</g><use xlink:href='#u' y='5'/>",
         3, [](const Leaves &l) { expectNear(centreOf(l[2]), {12, -6}); }},
        {"use before its group", "<use xlink:href='#g'/><g id='g'><circle r='1'/><circle r='2'/></g>", 2, none},
        {"use after its group", "<g id='g'><circle r='1'/><circle r='2'/></g><use xlink:href='#g'/>", 4, none},
        {"use of a rect keeps its place", "<defs><rect id='r' x='10' y='20' width='4' height='2'/></defs>"
                                          "<use xlink:href='#r'/>",
         1, rect(4, 2, 0, {12, -21})},
        // Width and height size the viewport of a symbol or svg only; a copied shape keeps its
        // own size, a flat one included.
        {"use at 50 %", "<defs><rect id='r' width='4' height='2'/></defs><use xlink:href='#r' width='50%' height='50%'/>",
         1, [](const Leaves &l) { EXPECT_FLOAT_EQ(l[0]->bounds().width, 4.0f); }},
        {"use sized on a flat line", "<defs><line id='l' x1='0' y1='0' x2='10' y2='0'/></defs>"
                                     "<use xlink:href='#l' width='20' height='5'/>",
         1, path({{0, 0}, {10, 0}}, {{0, 1}})},
        {"use of an svg in defs", "<defs><svg id='v' x='3' width='20' height='20' viewBox='0 0 10 10'>"
                                  "<circle cx='5' cy='5' r='5'/></svg></defs><use xlink:href='#v' width='40' height='40'/>",
         1, [](const Leaves &l) {
             // The use's 40 by 40 replaces the svg's own 20 by 20, so the viewBox scales by 4 and
             // the circle spans 40. The svg's x still counts: 3 + 20 = 23.
             EXPECT_FLOAT_EQ(l[0]->bounds().width, 40.0f);
             expectNear(centreOf(l[0]), {23, -20});
         }},
        // A use inside defs is kept under its own id, so a use of it copies the path.
        {"use directly in defs", "<defs><path id='p' d='M0,0 L1,0'/><use id='u' xlink:href='#p' x='2'/></defs>"
                                 "<use xlink:href='#u'/>",
         1, path({{2, 0}, {3, 0}}, {{0, 1}})},
        {"use of an svg in defs, sized by the use", "<defs><svg id='v' viewBox='0 0 200 200'><circle cx='100' cy='100' r='80'/>"
                                                    "</svg></defs><use xlink:href='#v' width='100' height='150'/>",
         1, [](const Leaves &l) {
             // The scale is the smaller of 100 / 200 and 150 / 200, so the circle of diameter 160
             // spans 80. The content is 100 high in a viewport of 150, which leaves 25 above it:
             // 25 + 50 = 75.
             EXPECT_FLOAT_EQ(l[0]->bounds().width, 80.0f);
             expectNear(centreOf(l[0]), {50, -75});
         }},
        {"use of a nested svg", "<svg id='v' x='5'><circle r='1'/></svg><use xlink:href='#v' y='3'/>", 2,
         [](const Leaves &l) { expectNear(centreOf(l[1]), {5, -3}); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto result = import(document(c.body));
        // A null result is taken as no leaves, so rows that expect 0 accept both no result and one
        // without shapes.
        const Leaves leaves = result ? result->leafShapes() : Leaves();
        // Ends the whole test on a wrong count, since the row's check would otherwise index past
        // the list. Later rows are then not run.
        ASSERT_EQ(leaves.size(), c.leaves);
        if (c.leaves > 0) {
            // A failed assertion inside the check leaves just that lambda; the filing checks below
            // still run for the row.
            c.check(leaves);
            for (Shape *s : leaves) {
                EXPECT_NE(s->cutSetting, nullptr); // filed, so it found a cut layer
                EXPECT_EQ(s->tag, 0u);
            }
        }
    }
}

TEST_F(SvgShapes, UseCopiesTakeTheDefinitionsColourAndFiling)
{
    // Kept as a variable because its colour map is read after the import.
    SVGTranslator t;
    t.setQuiet(true);
    // The strokes all differ, so a colour tells where it came from: red is the circle's own, blue
    // is inherited from the group, green and lime belong to the uses. Green must not show up on
    // either circle.
    auto result = import(t, document("<defs><g id='g' stroke='blue'><circle r='1' stroke='red'/><circle r='2'/></g>"
                                     "<path id='p' d='M0,0 L1,0'/></defs>"
                                     "<use xlink:href='#g' stroke='green'/><use xlink:href='#p' stroke='lime'/>"));
    ASSERT_TRUE(result);
    const QList<Shape *> leaves = result->leafShapes();
    ASSERT_EQ(leaves.size(), 3);
    // The circles were filed as they were read inside the definition, red and blue; the path
    // of a path element is not filed there and takes the use's colour.
    const QList<ImportColorGroup> groups = t.colorMap().groups();
    // Searches by pointer, so the colour groups have to list the copies in the result and not the
    // shapes of the definition. A shape in no group gives an invalid colour, which equals none of
    // the expected ones.
    const auto colourOf = [&](Shape *s) {
        for (const ImportColorGroup &g : groups) {
            if (g.shapes.contains(s))
                return QColor(g.red, g.green, g.blue);
        }
        return QColor();
    };
    EXPECT_EQ(colourOf(leaves[0]), QColor(255, 0, 0));
    EXPECT_EQ(colourOf(leaves[1]), QColor(0, 0, 255));
    // Lime is (0, 255, 0) while the other use's green is (0, 128, 0), so mixing up the two uses
    // would fail here.
    EXPECT_EQ(colourOf(leaves[2]), QColor(0, 255, 0));
    // Different colours must also end up on different cut settings, not just in different colour
    // groups.
    EXPECT_NE(leaves[0]->cutSetting, leaves[1]->cutSetting);
}

TEST_F(SvgShapes, ImagesArePlacedByTheirSizeAndUnits)
{
    struct Case
    {
        const char *name;
        const char *attributes;
        float width; // mm, as the bounds span (one user unit is a millimetre here)
        float height;
        Point2 topLeft; // in the file's coordinates, y down
    };
    // One inch is 96 user units and 2 cm about 75.6. Fitted into that box, the 2:1 picture is 96
    // by 48, leaving about 27.6 units of height: centred, half of it goes above the picture, so
    // the top is near 4 + 13.8; with xMaxYMax all of it does.
    const float in = 25.4f / kUu96;
    const float cm = 20.0f / kUu96; // the 2 cm of the height
    const Case cases[] = {
        // Sizes are lengths in user units like x and y; the 10 x 5 pixel picture keeps its
        // aspect inside them, centred, unless told otherwise.
        {"px", "x='3' y='4' width='100px' height='50px'", 100, 50, {3, 4}},
        {"mm", "x='3' y='4' width='100mm' height='50mm'", 100 / kUu96, 50 / kUu96, {3, 4}},
        {"unitless", "x='3' y='4' width='100' height='50'", 100, 50, {3, 4}},
        {"fitted", "x='3' y='4' width='1in' height='2cm'", in, in / 2, {3, 4 + (cm - in / 2) / 2}},
        {"stretched", "x='3' y='4' width='1in' height='2cm' preserveAspectRatio='none'", in, cm, {3, 4}},
        {"fitted to the end", "x='3' y='4' width='1in' height='2cm' preserveAspectRatio='xMaxYMax'", in, in / 2,
         {3, 4 + cm - in / 2}},
        // A percentage of a viewport without a size is nothing: the picture keeps its own.
        {"percent", "x='3' y='4' width='100%' height='50%'", 10, 5, {3, 4}},
        // One side alone gives the other by the picture's aspect; none gives its pixels.
        {"no width", "x='3' y='4' height='50px'", 100, 50, {3, 4}},
        {"no size", "x='3' y='4'", 10, 5, {3, 4}},
        {"nan position reads 0", "x='nan' y='inf' width='10px' height='10px'", 10, 5, {0, 2.5f}},
    };
    const QByteArray url = pngDataUrl();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Base64 text contains no quotes, so the URL can stand inside a single-quoted attribute
        // without escaping.
        auto result = import(document("<image " + QByteArray(c.attributes) + " xlink:href='" + url + "'/>"));
        ASSERT_TRUE(result);
        const QList<Shape *> leaves = result->leafShapes();
        ASSERT_EQ(leaves.size(), 1);
        ASSERT_EQ(leaves[0]->kind(), ShapeKind::Bitmap);
        const Rect2 b = leaves[0]->bounds();
        // A thousandth of a millimetre, coarser than kTol: sizes here reach about 378 units (100
        // mm), where floats are spaced more widely.
        EXPECT_NEAR(b.width, c.width, 1e-3);
        EXPECT_NEAR(b.height, c.height, 1e-3);
        EXPECT_NEAR(b.x, c.topLeft.x, 1e-3);
        // With y up, b.y is the lower edge and b.y + b.height the upper one, which is the file's
        // top with its sign turned. In the nan row the 10 by 5 picture is centred in a 10 by 10
        // box, so that top is 2.5 and not 0.
        EXPECT_NEAR(b.y + b.height, -c.topLeft.y, 1e-3);
        // The determinant of an inverse is one over that of the transform, so a zero here would
        // point to an infinite scale.
        EXPECT_TRUE(leaves[0]->inverseTransform().determinant() != 0.0f);
        EXPECT_NE(leaves[0]->cutSetting, nullptr);
    }

    // What imports nothing.
    const QByteArray refused[] = {
        "<image width='10' height='10' xlink:href='photo.png'/>",
        "<image width='10' height='10' xlink:href='data:image/png," + url.mid(url.indexOf(',') + 1) + "'/>",
        "<image width='10' height='10' xlink:href='DATA:image/png;base64," + url.mid(url.indexOf(',') + 1) + "'/>",
        // Bytes that do not decode: no image with a zero size and an infinite scale.
        "<image width='10' height='10' xlink:href='data:image/png;base64,aGVsbG8gd29ybGQ='/>",
        "<image width='10' height='10' xlink:href='data:image/png;base64,'/>",
    };
    for (const QByteArray &body : refused) {
        // Cut short because a body can hold a whole encoded picture. The first 80 characters reach
        // past the data prefix, which is enough to tell the rows apart.
        SCOPED_TRACE(body.left(80).constData());
        // Nothing but the refused image is in the document, so the import has to return null and
        // not an empty group.
        EXPECT_EQ(import(document(body)), nullptr);
    }
}

// The first image names an existing clip path and the second an unknown one, so two images give
// three leaves: the crop shape, placed directly before its image, then the two pictures.
TEST_F(SvgShapes, ClipPathGivesTheImageACropShapeOnTheToolLayer)
{
    const QByteArray url = pngDataUrl();
    auto result = import(document("<defs><clipPath id='c1'><circle cx='5' cy='5' r='4'/></clipPath></defs>"
                                  "<image width='10px' height='10px' clip-path='url(#c1)' xlink:href='"
                                  + url + "'/><image width='10px' height='10px' clip-path='url(#none)' xlink:href='"
                                  + url + "'/>"));
    ASSERT_TRUE(result);
    const QList<Shape *> leaves = result->leafShapes();
    ASSERT_EQ(leaves.size(), 3);
    Shape *crop = leaves[0];
    auto *image = static_cast<BitmapShape *>(leaves[1]);
    ASSERT_EQ(crop->kind(), ShapeKind::Ellipse);
    ASSERT_EQ(image->kind(), ShapeKind::Bitmap);
    // The crop shape gets the first tool slot's setting and not one chosen by colour.
    EXPECT_EQ(crop->cutSetting, cutSettingAt(kFirstToolSlot, false));
    EXPECT_EQ(crop->tag, 0u);
    // The link is held on both sides and by a state flag. The three have to agree: the image names
    // its partner, the partner names its user, and the flag marks it as used.
    EXPECT_EQ(image->partnerInUse(), crop);
    EXPECT_EQ(crop->usedBy, image);
    EXPECT_TRUE(crop->hasState(ShapeState::usedByOther));
    // The circle's 5,5 is read in the same user units as the image, y flipped, and not as a
    // fraction of the image's box.
    expectNear(centreOf(crop), {5, -5});
    EXPECT_FALSE(image->fullPreview.isNull());
    // An unknown clip path leaves the image uncropped.
    EXPECT_EQ(leaves[2]->partnerInUse(), nullptr);
}

// Unlike the copied rect and line in the table above, an image takes the width and height of its
// use. The definition's 10 by 10 box would show the picture at 10 by 5; the use's 20 by 10 box has
// the picture's own aspect, so it is filled with no centring offset and the corner stays at 2, 3.
TEST_F(SvgShapes, UseOfAnImagePlacesItAgain)
{
    const QByteArray url = pngDataUrl();
    auto result = import(document("<defs><image id='i' width='10px' height='10px' xlink:href='" + url
                                  + "'/></defs><use xlink:href='#i' x='2' y='3' width='20px' height='10px'/>"));
    ASSERT_TRUE(result);
    const QList<Shape *> leaves = result->leafShapes();
    ASSERT_EQ(leaves.size(), 1);
    ASSERT_EQ(leaves[0]->kind(), ShapeKind::Bitmap);
    const Rect2 b = leaves[0]->bounds();
    EXPECT_NEAR(b.x, 2, 1e-3);
    EXPECT_NEAR(b.y + b.height, -3, 1e-3);
    EXPECT_NEAR(b.width, 20, 1e-3);
    EXPECT_NEAR(b.height, 10, 1e-3);
}

TEST_F(SvgShapes, HostileReferencesEndBoundedWithNothingDangling)
{
    // Every round defines the id again as a group of two uses of the previous one, so the path
    // count doubles: 1024 after ten rounds and 2^40 after forty if nothing stopped it.
    QByteArray doubling = "<g id='a'><path d='M0,0 L1,0'/></g>";
    for (int i = 0; i < 40; ++i)
        doubling += "<g id='a'><use xlink:href='#a'/><use xlink:href='#a'/></g>";
    // Ten levels of ten copies each: 10^10 shapes if nothing stopped it.
    QByteArray tenfold = "<defs><g id='l0'><path d='M0,0 L1,0 L1,1'/><path d='M0,0 L2,0'/></g>";
    // A level refers to the one before it, so l0 has to be defined first and the levels built
    // upwards. Nothing is drawn until the use of l10 after the definitions.
    for (int level = 1; level <= 10; ++level) {
        tenfold += QByteArray("<g id='l") + QByteArray::number(level) + "'>";
        for (int k = 0; k < 10; ++k)
            tenfold += "<use xlink:href='#l" + QByteArray::number(level - 1) + "'/>";
        tenfold += "</g>";
    }
    tenfold += "</defs><use xlink:href='#l10'/>";

    struct Case
    {
        const char *name;
        QByteArray body;
        // A range and not an exact count, because the capped rows stop wherever the cap happens to
        // fall. The upper limit of 1 << 21 is 2,097,152 leaves.
        int leavesAtLeast;
        int leavesAtMost;
        bool capped; // the copy cap stepped in
    };
    // In the self and indirect rows the path survives once per outer use, and the reference that
    // closes the circle adds nothing. In the inside rows the lost group holds two paths, so a use
    // that still found it would push the count above the one path drawn at the end.
    const Case cases[] = {
        {"self", "<g id='a'><path d='M0,0 L1,0'/><use xlink:href='#a'/></g>", 1, 1, false},
        {"self in defs", "<defs><g id='a'><path d='M0,0 L1,0'/><use xlink:href='#a'/></g></defs><use xlink:href='#a'/>",
         1, 1, false},
        {"indirect", "<defs><g id='a'><path d='M0,0 L1,0'/><use xlink:href='#b'/></g>"
                     "<g id='b'><use xlink:href='#a'/></g></defs><use xlink:href='#b'/><use xlink:href='#a'/>",
         2, 2, false},
        // A group named inside a definition that is then deleted: the use finds nothing.
        {"inside an unnamed symbol", "<symbol><g id='a'><path d='M0,0 L1,0'/><path d='M0,1 L1,1'/></g></symbol>"
                                     "<use xlink:href='#a'/><path d='M0,0 L1,1'/>",
         1, 1, false},
        {"inside a definition without id", "<defs><g><g id='a'><path d='M0,0 L1,0'/><path d='M0,1 L1,1'/></g>"
                                           "<circle r='1'/></g></defs><use xlink:href='#a'/><path d='M0,0 L1,1'/>",
         1, 1, false},
        {"inside a replaced definition", "<defs><g id='b'><g id='a'><path d='M0,0 L1,0'/><path d='M0,1 L1,1'/></g>"
                                         "<circle r='1'/></g><circle id='b' r='2'/></defs>"
                                         "<use xlink:href='#a'/><path d='M0,0 L1,1'/>",
         1, 1, false},
        {"doubling under one id", doubling, 1000, 1 << 21, true},
        // The cap runs out while the definitions are built, so the top levels stay empty.
        {"ten to the tenth", tenfold, 0, 1 << 21, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Set up before the import and anew for each row, so that a message from an earlier row
        // cannot satisfy the check on the log.
        testsupport::LogCapture log;
        // Outlives the import because its definitions are examined afterwards.
        SVGTranslator t;
        t.setQuiet(true);
        auto result = import(t, document(c.body));
        // Works in both directions: a lower limit of 0 demands a null result, as in the tenfold
        // row, and any other limit demands a result.
        ASSERT_EQ(result != nullptr, c.leavesAtLeast > 0);
        const qsizetype leaves = result ? result->leafShapes().size() : 0;
        EXPECT_GE(leaves, c.leavesAtLeast);
        EXPECT_LE(leaves, c.leavesAtMost);
        // Copies can sit in the definitions as well as in the result. In the tenfold row there is
        // no result at all, so looking at the result alone would show nothing of what was built.
        qint64 units = result ? unitsOf(result.get()) : 0;
        for (const SvgDefinition &d : t.definitions()) {
            // A definition that is not a group counts as 1 here, without its vertices.
            if (d.owned)
                units += d.shape->kind() == ShapeKind::Group ? unitsOf(static_cast<GroupShape *>(d.shape)) : 1;
        }
        // The sum also takes in shapes read straight from the file, which are not copies; the
        // margin of 1000 leaves room for them.
        EXPECT_LE(units, SVGTranslator::kMaxCopiedUnits + 1000);
        // Tested both ways: a capped import has to say that it skipped something, and references
        // that merely run in a circle must not produce that message.
        EXPECT_EQ(log.contains(QStringLiteral("skipped")), c.capped);
        // The row's name switches this check on, so renaming a row that starts with "inside" would
        // silently drop it.
        if (QByteArray(c.name).startsWith("inside")) {
            // The id has to go together with the enclosing definition. An entry left behind would
            // still point at the deleted group, and a later use would copy from it.
            EXPECT_FALSE(t.definitions().contains(QStringLiteral("a")));
        }
    }
}

// Either scale fits a float, but their product, 1e60, is far beyond its limit of about 3.4e38 and
// becomes infinite. Circle, rect, line and polygon are all tried under it, as they are separate
// elements with their own attributes.
TEST_F(SvgShapes, TransformsThatOverflowDropTheShape)
{
    auto result = import(document("<g transform='scale(1e30)'><g transform='scale(1e30)'>"
                                  "<circle r='1'/><rect width='2' height='2'/><line x1='0' y1='0' x2='1' y2='1'/>"
                                  "<polygon points='0,0 1,0 1,1'/></g></g><circle r='1'/>"));
    ASSERT_TRUE(result);
    // The one leaf is the circle after the groups, which shows that dropping the overflowing
    // shapes neither ends the import nor affects what follows.
    EXPECT_EQ(result->leafShapes().size(), 1);
    EXPECT_TRUE(allFinite(result.get()));
}

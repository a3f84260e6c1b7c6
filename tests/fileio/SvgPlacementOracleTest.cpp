// Where the SVG import places small drawings, judged twice: by the bounds each drawing must
// have, and by rsvg-convert's rendering of the same text (its ink box mapped back into the
// picture's pixels). Every drawing is filled, not stroked, so the ink is the geometry.
#include "SvgRenderOracle.h"

#include "document/shapes/TextShape.h"

#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>

namespace {

// The import's own rounding: its bounds against the drawing's.
constexpr double kImportTolPixels = 0.5;
// Antialiasing counts a partly covered pixel as ink, and curves are flattened.
constexpr double kRenderTolPixels = 1.5;
// Text is measured by its glyphs, whose outlines the renderer and the shape model each take
// from the font: their heights must agree this closely.
constexpr double kTextHeightShare = 0.10;

// The imported bounds in pixels of the picture, y down, as left, top, right, bottom.
QRectF pixelsOf(const Rect2 &mm)
{
    const double k = svgrender::kMmPerPixel;
    return QRectF(QPointF(mm.x / k, -mm.top() / k), QPointF(mm.right() / k, -mm.y / k));
}

QByteArray opaquePngDataUrl()
{
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(QColor(40, 80, 120));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return "data:image/png;base64," + png.toBase64();
}

// A px document of w by h whose user units are pixels.
QByteArray pixels(int w, int h, const QByteArray &body)
{
    return "<svg xmlns='http://www.w3.org/2000/svg' xmlns:xlink='http://www.w3.org/1999/xlink' width='"
         + QByteArray::number(w) + "' height='" + QByteArray::number(h) + "' viewBox='0 0 " + QByteArray::number(w)
         + " " + QByteArray::number(h) + "'>" + body + "</svg>";
}

QByteArray document(const QByteArray &rootAttributes, const QByteArray &body)
{
    return "<svg xmlns='http://www.w3.org/2000/svg' xmlns:xlink='http://www.w3.org/1999/xlink' " + rootAttributes
         + ">" + body + "</svg>";
}

constexpr double kPxPerMm = 96.0 / 25.4;
constexpr double kPxPerPt = 96.0 / 72.0;

struct Row
{
    const char *name;
    QByteArray svg;
    QRectF expected; // pixels of the picture, y down
    // The renderer's answer counts; this librsvg drops a whole points list that goes wrong,
    // where the import keeps what came before, as other renderers do.
    bool rendererJudges = true;
};

void expectClose(const QRectF &got, const QRectF &want, double tol, const char *who)
{
    SCOPED_TRACE(who);
    EXPECT_NEAR(got.left(), want.left(), tol);
    EXPECT_NEAR(got.top(), want.top(), tol);
    EXPECT_NEAR(got.right(), want.right(), tol);
    EXPECT_NEAR(got.bottom(), want.bottom(), tol);
}

QRectF box(double left, double top, double right, double bottom)
{
    return QRectF(QPointF(left, top), QPointF(right, bottom));
}

} // namespace

TEST(SvgPlacementOracle, DrawingsLandWhereTheRendererDrawsThem)
{
    buildDefaultCutLayers();
    if (svgrender::program().isEmpty())
        GTEST_SKIP() << "rsvg-convert is not installed (Debian package librsvg2-bin)";
    testsupport::LogCapture quiet;

    const QByteArray square = "<defs><rect id='r' width='10' height='10'/></defs>";
    const double mm = kPxPerMm;
    const Row rows[] = {
        {"rect in mm", pixels(200, 200, "<rect x='5mm' y='10mm' width='20mm' height='10mm'/>"),
         box(5 * mm, 10 * mm, 25 * mm, 20 * mm)},
        {"rect in cm", pixels(200, 200, "<rect x='1cm' y='0.5cm' width='2cm' height='3cm'/>"),
         box(10 * mm, 5 * mm, 30 * mm, 35 * mm)},
        {"rect in in", pixels(200, 200, "<rect x='0.25in' y='0.5in' width='1in' height='0.5in'/>"),
         box(24, 48, 120, 96)},
        {"rect in pt", pixels(200, 200, "<rect x='12pt' y='24pt' width='72pt' height='36pt'/>"),
         box(16, 32, 112, 80)},
        {"rect in %", pixels(200, 100, "<rect x='10%' y='20%' width='50%' height='50%'/>"), box(20, 20, 120, 70)},
        // rx against the width, ry against the height; a circle's r against the normalised
        // diagonal, sqrt((200^2 + 100^2) / 2) = 158.11.
        {"ellipse in %", pixels(200, 100, "<ellipse cx='50%' cy='50%' rx='25%' ry='20%'/>"), box(50, 30, 150, 70)},
        {"circle in %", pixels(200, 100, "<circle cx='100' cy='50' r='10%'/>"),
         box(100 - 15.811, 50 - 15.811, 100 + 15.811, 50 + 15.811)},
        {"use in a mm document",
         document("width='100mm' height='100mm' viewBox='0 0 100 100'", square + "<use xlink:href='#r' x='30' y='20'/>"),
         box(30 * mm, 20 * mm, 40 * mm, 30 * mm)},
        {"use in a pt document",
         document("width='144pt' height='144pt' viewBox='0 0 144 144'", square + "<use xlink:href='#r' x='30' y='20'/>"),
         box(30 * kPxPerPt, 20 * kPxPerPt, 40 * kPxPerPt, 30 * kPxPerPt)},
        {"use under scale(2)", pixels(200, 200, square + "<g transform='scale(2)'><use xlink:href='#r' x='30' y='20'/></g>"),
         box(60, 40, 80, 60)},
        {"use under rotate(90)",
         pixels(200, 200, square + "<use xlink:href='#r' x='30' y='20' transform='translate(100,0) rotate(90)'/>"),
         box(70, 30, 80, 40)},
        {"nested svg in a mm root",
         document("width='100mm' height='100mm' viewBox='0 0 100 100'",
                  "<svg x='10' y='20' width='40' height='20' viewBox='0 0 20 10'><rect x='5' width='10' height='10'/></svg>"),
         box(20 * mm, 20 * mm, 40 * mm, 40 * mm)},
        {"viewBox at the origin", document("width='200' height='200' viewBox='0 0 100 100'",
                                           "<rect x='30' y='40' width='40' height='20'/>"),
         box(60, 80, 140, 120)},
        {"viewBox off the origin", document("width='200' height='200' viewBox='-50 -50 100 100'",
                                            "<rect x='-20' y='-10' width='40' height='20'/>"),
         box(60, 80, 140, 120)},
        {"skewX(30)", pixels(200, 200, "<rect y='50' width='50' height='50' transform='translate(50,0) skewX(30)'/>"),
         box(50 + 50 * 0.57735, 50, 100 + 100 * 0.57735, 100)},
        {"skewY(20)", pixels(200, 200, "<rect x='50' width='50' height='50' transform='skewY(20)'/>"),
         box(50, 50 * 0.36397, 100, 50 + 100 * 0.36397)},
        {"arc flags without separators", pixels(200, 200, "<path d='M50 100 a50 50 0 01100 0z'/>"), box(50, 50, 150, 100)},
        {"unitless image", document("width='80' height='80' viewBox='0 0 80 80'",
                                    "<image x='8' y='8' width='64' height='64' xlink:href='" + opaquePngDataUrl() + "'/>"),
         box(8, 8, 72, 72)},
        {"plain href", pixels(200, 200, square + "<use href='#r' x='10' y='20'/>"), box(10, 20, 20, 30)},
        {"RGB() in capitals", pixels(200, 200, "<rect x='10' y='20' width='30' height='40' fill='RGB(0%,50%,0%)'/>"),
         box(10, 20, 40, 60)},
        // The list stops at the bad token: what came before stays, no vertex at the origin.
        {"polygon with a bad token", pixels(200, 200, "<polygon points='20 40 160 180 30 150 text'/>"),
         box(20, 40, 160, 180), false},
    };

    svgrender::RenderPool pool(4);
    for (const Row &row : rows)
        pool.add(QString(), row.svg);
    const QByteArray text = pixels(400, 200, "<g font-size='64' font-family='DejaVu Sans'><text x='20' y='120'>H</text></g>");
    pool.add(QString(), text);
    const QList<svgrender::Ink> inks = pool.run();
    ASSERT_EQ(inks.size(), qsizetype(std::size(rows)) + 1);

    for (std::size_t i = 0; i < std::size(rows); ++i) {
        const Row &row = rows[i];
        SCOPED_TRACE(row.name);
        SVGTranslator t;
        t.setQuiet(true);
        auto result = svgtest::import(t, row.svg);
        ASSERT_TRUE(result);
        expectClose(pixelsOf(result->bounds()), row.expected, kImportTolPixels, "import");
        if (!row.rendererJudges)
            continue;
        const svgrender::Ink &ink = inks.at(qsizetype(i));
        ASSERT_TRUE(ink.rendered);
        ASSERT_FALSE(ink.empty);
        expectClose(ink.box, row.expected, kRenderTolPixels, "rsvg-convert");
    }

    // A size set on a group reaches the text inside it.
    SCOPED_TRACE("text in a group of font-size 64");
    auto result = svgtest::import(text);
    ASSERT_TRUE(result);
    const QList<Shape *> leaves = result->leafShapes();
    ASSERT_EQ(leaves.size(), 1);
    ASSERT_EQ(leaves[0]->kind(), ShapeKind::Text);
    const svgrender::Ink &ink = inks.last();
    ASSERT_FALSE(ink.empty);
    const double imported = pixelsOf(leaves[0]->bounds()).height();
    EXPECT_NEAR(imported, ink.box.height(), kTextHeightShare * ink.box.height());
}

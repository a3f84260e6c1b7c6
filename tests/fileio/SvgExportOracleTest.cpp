// The SVG export judged by outside readers: xmllint for well-formed XML, svgelements for the
// page size, the viewBox, the ids and the outline geometry, and rsvg-convert's rendering beside
// our own fill painter's.
#include "SvgTestSupport.h"

#include "document/CutSetting.h"
#include "document/DocumentPrefs.h"
#include "document/shapes/EllipseShape.h"
#include "document/shapes/RectShape.h"
#include "document/shapes/ShapeFillPainter.h"

#include "support/PathBuilders.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QPainter>
#include <QTemporaryDir>

#include <cmath>
#include <memory>

namespace {

// The export is written to memory. A failed export is recorded with EXPECT because the fatal
// ASSERT macros cannot be used in a function that returns a value; the caller then goes on with
// whatever was written.
QByteArray exportBytes(SVGTranslator &t, const QList<Shape *> &shapes)
{
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(t.exportShapes(shapes, &buffer));
    return out;
}

// Prints "W w", "H h", "V x y w h", then per element with an id "E id x0 y0 x1 y1" (its bounding
// box in user units after its transform).
const char kReadScript[] = R"PY(
import sys
from svgelements import SVG, Length, Shape
svg = SVG.parse(sys.stdin.readline().strip(), reify=True)
print("W %.6f" % Length(svg.values["width"]).to_mm())
print("H %.6f" % Length(svg.values["height"]).to_mm())
vb = svg.viewbox
print("V %.6f %.6f %.6f %.6f" % (vb.x, vb.y, vb.width, vb.height))
for e in svg.elements():
    if isinstance(e, Shape) and e.id is not None:
        b = e.bbox()
        print("E %s %.6f %.6f %.6f %.6f" % (e.id, b[0], b[1], b[2], b[3]))
)PY";

// The fixture gives every test the same four shapes: two nested closed outlines and a rotated
// rounded box on a fill setting, and a circle on a line setting. Members are destroyed in reverse
// order, so the owned setting, declared before the shapes, outlives the pointers they hold to it.
class SvgExportOracle : public testing::Test
{
protected:
    void SetUp() override
    {
        buildDefaultCutLayers();
        // Mirroring is a global preference that the export reads, so it is cleared before each
        // test in case an earlier one left it on.
        DocumentPrefs::setMirror(false, false);
        line = cutSettingAt(0, false);
        // The second layer's setting is copied before its type is changed, so the switch to Fill
        // stays inside this fixture and does not alter the shared layer.
        fill = std::make_unique<CutSetting>(*cutSettingAt(1, false));
        fill->subLayers[0].type = CutType::Fill;

        ring = fixtures::polyline(fixtures::rectPoints(10, 10, 20, 20), true);
        ring->cutSetting = fill.get();
        hole = fixtures::polyline(fixtures::rectPoints(15, 15, 6, 6), true);
        hole->cutSetting = fill.get();
        disc = std::make_unique<EllipseShape>();
        disc->halfWidth = 5.0f;
        disc->halfHeight = 5.0f;
        disc->cutSetting = line;
        // A circle of radius 5 centred on (45, 20), so its bounds run from 40 to 50 in x and from
        // 15 to 25 in y.
        disc->setTransform(Matrix2x3::fromTranslation({45.0f, 20.0f}));
        disc->markContentChanged();
        box = std::make_unique<RectShape>();
        box->halfWidth = 4.0f;
        box->halfHeight = 2.0f;
        box->cornerRadius = 1.0f;
        box->cutSetting = fill.get();
        // The rotation is set first and the translation then placed on the result, so the box
        // turns about its own centre and that centre ends at (60, 15).
        box->setTransform(Matrix2x3().fromRotation(0.5f).setTranslation({60.0f, 15.0f}));
        box->markContentChanged();
        shapes = {ring.get(), hole.get(), disc.get(), box.get()};
    }

    CutSetting *line = nullptr;
    std::unique_ptr<CutSetting> fill;
    std::unique_ptr<PathShape> ring;
    std::unique_ptr<PathShape> hole;
    std::unique_ptr<EllipseShape> disc;
    std::unique_ptr<RectShape> box;
    // These pointers are borrowed from the members above and are valid only as long as the fixture
    // lives.
    QList<Shape *> shapes;
};

} // namespace

TEST_F(SvgExportOracle, XmllintAcceptsEveryExport)
{
    struct Case { const char *name; bool direct; bool ids; bool mirrorX; };
    const Case cases[] = {
        {"merged", false, false, false},
        {"direct with ids", true, true, false},
        {"mirrored", false, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The preference must be set before the export runs; it is put back after the loop so that
        // the mirrored row does not affect later tests.
        DocumentPrefs::setMirror(c.mirrorX, false);
        SVGTranslator t;
        t.writeShapesDirectly = c.direct;
        t.writeShapeIds = c.ids;
        const QByteArray svg = exportBytes(t, shapes);
        const testsupport::ToolResult r =
            testsupport::runTool(QStringLiteral("xmllint"), {QStringLiteral("--noout"), QStringLiteral("-")}, svg);
        // A tool that could not be launched stops the test here, which keeps that apart from a
        // non-zero exit code, xmllint's answer to XML that is not well formed.
        ASSERT_TRUE(r.started);
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    }
    DocumentPrefs::setMirror(false, false);
}

TEST_F(SvgExportOracle, SvgelementsReadsPageIdsAndGeometry)
{
    SVGTranslator t;
    t.writeShapesDirectly = true;
    t.writeShapeIds = true;
    const QByteArray svg = exportBytes(t, shapes);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("export.svg"));
    {
        // The file lives in its own block so that it is closed, and its data flushed, before the
        // Python process opens it.
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(svg);
    }
    // The script takes the path as one line from standard input, hence the newline at the end.
    const testsupport::ToolResult r = testsupport::runPython(kReadScript, file.toUtf8() + '\n');
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();

    // The page is the union of the shapes' bounds. It starts from the first shape and not from an
    // empty rectangle, which could pull the origin into the union.
    Rect2 page = shapes.first()->bounds();
    for (Shape *s : shapes)
        page.unite(s->bounds());
    QHash<QString, QStringList> lines;
    for (const QByteArray &l : r.out.split('\n')) {
        // Lines starting with E are filed under their id, the others under their letter. The whole
        // field list is stored, so the numbers of W, H and V start at index 1 and those of an E
        // line at index 2.
        const QStringList f = QString::fromUtf8(l).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (f.size() > 1)
            lines.insert(f[0] == QLatin1String("E") ? f[1] : f[0], f);
    }
    ASSERT_TRUE(lines.contains(QStringLiteral("W"))) << r.out.toStdString();
    // width has 3 decimals, the viewBox 6.
    EXPECT_NEAR(lines[QStringLiteral("W")][1].toDouble(), page.width, 6e-4);
    // Rounding to three decimals moves a value by at most 0.0005, so 6e-4 allows that and hardly
    // more.
    EXPECT_NEAR(lines[QStringLiteral("H")][1].toDouble(), page.height, 6e-4);
    const QStringList vb = lines[QStringLiteral("V")];
    ASSERT_EQ(vb.size(), 5);
    EXPECT_NEAR(vb[1].toDouble(), page.x, 1e-5);
    // SVG counts y downwards, so the page's top edge becomes the viewBox origin with its sign
    // turned: a page whose top is at 30 starts at -30.
    EXPECT_NEAR(vb[2].toDouble(), -(page.y + page.height), 1e-5);
    EXPECT_NEAR(vb[3].toDouble(), page.width, 1e-5);
    EXPECT_NEAR(vb[4].toDouble(), page.height, 1e-5);

    // svgelements reports bounds on its 96 dpi viewport: back to user units, which are mm.
    constexpr double kPixelsPerMm = 96.0 / 25.4;
    // Pixels per user unit: the page width in pixels divided by the viewBox width. With one unit
    // to the millimetre this comes to about 3.78.
    const double scale = lines[QStringLiteral("W")][1].toDouble() * kPixelsPerMm / vb[3].toDouble();
    auto userX = [&](const QString &px) { return px.toDouble() / scale + vb[1].toDouble(); };
    auto userY = [&](const QString &px) { return px.toDouble() / scale + vb[2].toDouble(); };
    // The outlines by their ids, bounds back in document space (y up) against ours. The rotated
    // rounded box is left out: our bounds take its sharp corners, svgelements the arcs (the
    // rendering comparison below covers its geometry).
    for (Shape *s : {static_cast<Shape *>(ring.get()), static_cast<Shape *>(hole.get()),
                     static_cast<Shape *>(disc.get())}) {
        SCOPED_TRACE(s->shapeIndex);
        // The element id is the shape's index. Looking it up with value() gives an empty list for
        // an absent id, which the size check then reports along with the script's output.
        const QStringList e = lines.value(QString::number(s->shapeIndex));
        ASSERT_EQ(e.size(), 6) << r.out.toStdString();
        const Rect2 b = s->bounds();
        EXPECT_NEAR(userX(e[2]), b.x, 2e-3);
        EXPECT_NEAR(userX(e[4]), b.x + b.width, 2e-3);
        // The sign change swaps the vertical edges: the larger SVG y, in field 5, is the lower
        // edge in document space, and field 3 is the upper one.
        EXPECT_NEAR(-userY(e[5]), b.y, 2e-3);
        EXPECT_NEAR(-userY(e[3]), b.y + b.height, 2e-3);
    }
}

TEST_F(SvgExportOracle, RsvgRenderingMatchesOurFillPainter)
{
    // Fill shapes only, so both renderings are pure area fills.
    const QList<Shape *> filled{ring.get(), hole.get(), box.get()};
    SVGTranslator t;
    const QByteArray svg = exportBytes(t, filled);
    Rect2 page = filled.first()->bounds();
    for (Shape *s : filled)
        page.unite(s->bounds());
    constexpr double kPixelsPerMm = 8.0;
    // Both pictures are made with these same pixel dimensions, which is what allows them to be
    // compared by coordinate.
    const int w = static_cast<int>(std::lround(page.width * kPixelsPerMm));
    const int h = static_cast<int>(std::lround(page.height * kPixelsPerMm));

    QTemporaryDir dir;
    const QString png = dir.filePath(QStringLiteral("r.png"));
    // The size is forced to match ours, and a white background is asked for because unpainted
    // areas would otherwise be transparent and could not be compared with our white page.
    const testsupport::ToolResult r = testsupport::runTool(
        QStringLiteral("rsvg-convert"),
        {QStringLiteral("-w"), QString::number(w), QStringLiteral("-h"), QString::number(h),
         QStringLiteral("-b"), QStringLiteral("white"), QStringLiteral("-o"), png},
        svg);
    ASSERT_TRUE(r.started);
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    QImage theirs(png);
    ASSERT_FALSE(theirs.isNull());
    theirs = theirs.convertToFormat(QImage::Format_Grayscale8);

    // The painter fills with its own pixels: a black texture paints black.
    QImage ink(w, h, QImage::Format_ARGB32);
    ink.fill(Qt::black);
    ShapeFillPainter painter(ink);
    QImage ours(w, h, QImage::Format_ARGB32);
    ours.fill(Qt::white);
    // Qt applies the left factor first: the page's top left corner moves to the origin, then the
    // scale flips y. A point on the bottom edge, at minus the page height after the move, lands at
    // 8 times that height, the last row of the picture.
    painter.baseTransform = QTransform::fromTranslate(-page.x, -(page.y + page.height))
                          * QTransform::fromScale(kPixelsPerMm, -kPixelsPerMm);
    painter.clipRect = Rect2(0, 0, static_cast<float>(w), static_cast<float>(h));
    painter.flatness = 0.01f;
    {
        // The painter must be finished before the image is converted and replaced below, so it is
        // confined to this block.
        QPainter p(&ours);
        p.setRenderHint(QPainter::Antialiasing, true);
        painter.fillShapes(&p, filled);
    }
    ours = ours.convertToFormat(QImage::Format_Grayscale8);

    // A pixel that differs clearly must have a neighbour within one pixel that matches.
    constexpr int kClearDifference = 128;
    int mismatches = 0;
    int inked = 0;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const int a = ours.pixelColor(x, y).value();
            if (a < kClearDifference)
                ++inked;
            if (std::abs(a - theirs.pixelColor(x, y).value()) < kClearDifference)
                continue;
            // Antialiased edges may fall one pixel apart in the two renderers. Our pixel is
            // therefore compared with the 3 by 3 block round the same place in theirs, clipped at
            // the picture's border, and one close match is enough.
            bool near = false;
            for (int dy = -1; dy <= 1 && !near; ++dy)
                for (int dx = -1; dx <= 1 && !near; ++dx) {
                    const int xx = x + dx;
                    const int yy = y + dy;
                    if (xx >= 0 && yy >= 0 && xx < w && yy < h)
                        near = std::abs(a - theirs.pixelColor(xx, yy).value()) < kClearDifference;
                }
            if (!near)
                ++mismatches;
        }
    }
    // Without this check two blank pictures would agree at every pixel and the test would pass
    // with nothing drawn.
    EXPECT_GT(inked, w * h / 10); // the fills are really there
    EXPECT_EQ(mismatches, 0);
}

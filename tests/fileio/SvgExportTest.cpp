// The SVG export: the document it writes, the merging of fill shapes, the numbers, failing
// devices, and what our own importer reads back from it.
#include "SvgTestSupport.h"

#include "core/AppGlobals.h"
#include "document/CutSetting.h"
#include "document/DocumentPrefs.h"
#include "document/LaserDocument.h"
#include "document/LayerPaletteEntry.h"
#include "document/shapes/ArrayShape.h"
#include "document/shapes/EllipseShape.h"
#include "document/shapes/ModelShape.h"
#include "document/shapes/RectShape.h"
#include "fileio/SvgNumberFormat.h"

#include "support/PathBuilders.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QRegularExpression>

#include <cmath>
#include <memory>

namespace {

// Exports into memory and hands back whatever reached the buffer, even when the export reports
// failure. The result itself goes out through ok, which may be null. Tests that need options such
// as writeShapeIds set them on their own translator and pass it in.
QByteArray exportBytes(SVGTranslator &t, const QList<Shape *> &shapes, bool *ok = nullptr)
{
    QByteArray out;
    QBuffer buffer(&out);
    // exportShapes refuses a device that is not open, so the buffer is opened here first.
    buffer.open(QIODevice::WriteOnly);
    const bool result = t.exportShapes(shapes, &buffer);
    if (ok)
        *ok = result;
    return out;
}

// Uses a new translator for the call, so no option set by one case reaches the next.
QByteArray exportBytes(const QList<Shape *> &shapes)
{
    SVGTranslator t;
    return exportBytes(t, shapes);
}

// The pattern is a regular expression, not plain text, so brackets and dots in it need escaping.
// Matches are counted over the whole document.
int countOf(const QByteArray &text, const QString &pattern)
{
    return static_cast<int>(QString::fromUtf8(text).count(QRegularExpression(pattern)));
}

// A circle around its own origin: equal half sizes are what make the exporter write a circle
// element instead of an ellipse. The fields are set directly, so the shape has to be told of the
// change afterwards.
std::unique_ptr<EllipseShape> circle(float r, CutSetting *layer)
{
    auto e = std::make_unique<EllipseShape>();
    e->halfWidth = r;
    e->halfHeight = r;
    e->cutSetting = layer;
    e->markContentChanged();
    return e;
}

// A closed square with x, y as its smallest corner: square(10, 20, 5) spans x 10..15 and y 20..25.
// The layer is borrowed and may be null.
std::unique_ptr<PathShape> square(float x, float y, float size, CutSetting *layer)
{
    auto p = fixtures::polyline(fixtures::rectPoints(x, y, size, size), true);
    p->cutSetting = layer;
    return p;
}

// Gives the tests one line layer and three changed copies of default layers. The priorities run
// against the order of creation, fillA 2 and fillB 1, so output sorted by priority can be told
// from output in list order.
class SvgExport : public testing::Test
{
protected:
    void SetUp() override
    {
        // The layers must exist before cutSettingAt looks them up below.
        buildDefaultCutLayers();
        DocumentPrefs::setMirror(false, false);
        DocumentPrefs::setOutputTolerance(DocumentPrefs::kDefaultOutputTolerance);
        line = cutSettingAt(0, false);
        // A copy, so that turning the layer into a fill leaves the shared default layer as it was
        // for other tests.
        fillA = std::make_unique<CutSetting>(*cutSettingAt(1, false));
        fillA->subLayers[0].type = CutType::Fill;
        fillA->priority = 2;
        fillB = std::make_unique<CutSetting>(*cutSettingAt(2, false));
        fillB->subLayers[0].type = CutType::Fill;
        fillB->priority = 1;
        offsetOnly = std::make_unique<CutSetting>(*cutSettingAt(3, false));
        offsetOnly->subLayers[0].type = CutType::OffsetFill;
    }
    // The mirror flags outlive the fixture, and the mirror test ends with both set. Without the
    // reset a later test would get another viewBox and transform.
    void TearDown() override { DocumentPrefs::setMirror(false, false); }

    // Borrowed from the default layers and not freed here, unlike the three copies below.
    CutSetting *line = nullptr;
    std::unique_ptr<CutSetting> fillA;
    std::unique_ptr<CutSetting> fillB;
    std::unique_ptr<CutSetting> offsetOnly;
};

} // namespace

// Rounding comes first, then the zeros go: -3.0000001 becomes -3.000000 and then -3, without a
// bare point. The cases 10 and 100 guard the zeros in front of the decimal point, which must stay.
TEST(SvgNumberFormat, SixDecimalsWithoutTrailingZeros)
{
    struct Case { double value; const char *text; };
    const Case cases[] = {
        {1.5, "1.5"}, {2.0, "2"}, {0.0, "0"}, {-0.25, "-0.25"}, {10.0, "10"},
        {0.1234564, "0.123456"}, {100.0, "100"}, {-3.0000001, "-3"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(formatSvgNumber(c.value), QString::fromLatin1(c.text));
    }
}

TEST_F(SvgExport, CircleOnLineLayerMatchesTheHandWrittenDocument)
{
    // The stored document only fits a black layer, so a changed palette stops the test here
    // instead of showing up as a text difference.
    ASSERT_EQ(line->paletteEntry->color, QColor(0, 0, 0));
    auto c = circle(5.0f, line);
    QFile golden(testsupport::dataPath(QStringLiteral("svg/export-circle.svg")));
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(exportBytes({c.get()})), QString::fromUtf8(golden.readAll()));
}

// Exports one shape per case and looks for one pattern that must be there and one that must not.
// The second catches a shape written as the wrong element or with an attribute it should lack.
TEST_F(SvgExport, ElementsAndAttributesFollowTheShapes)
{
    auto scaled = circle(5.0f, line);
    // A uniform scale keeps the circle a circle, so an ellipse element is ruled out, and the case
    // also fixes the stroke width written under that scale.
    scaled->setTransform(Matrix2x3::fromScale(2.0f));
    auto plainRect = std::make_unique<RectShape>();
    plainRect->halfWidth = 2.0f;
    plainRect->halfHeight = 1.0f;
    plainRect->cutSetting = line;
    auto roundRect = std::make_unique<RectShape>();
    roundRect->halfWidth = 2.0f;
    roundRect->halfHeight = 1.0f;
    roundRect->cornerRadius = 0.5f;
    roundRect->cutSetting = line;
    auto concaveRect = std::make_unique<RectShape>();
    concaveRect->halfWidth = 2.0f;
    concaveRect->halfHeight = 1.0f;
    // A negative radius curves the corners inwards. An SVG rect has no way to say that, so the
    // shape has to come out as a path.
    concaveRect->cornerRadius = -0.5f;
    concaveRect->cutSetting = line;
    auto noLayer = square(0, 0, 1, nullptr);
    auto oval = std::make_unique<EllipseShape>();
    oval->halfWidth = 3.0f;
    oval->halfHeight = 1.0f;
    oval->cutSetting = line;
    // Only the shapes whose fields were set by hand above need this; circle() has already done it
    // for the scaled one.
    for (Shape *s : QList<Shape *>{plainRect.get(), roundRect.get(), concaveRect.get(), oval.get()})
        s->markContentChanged();

    // The shapes are borrowed from the owners above, which must outlive the table. Both patterns
    // are regular expressions, hence the doubled backslashes.
    struct Case { const char *name; Shape *shape; const char *mustMatch; const char *mustNotMatch; };
    const Case cases[] = {
        {"scaled circle", scaled.get(), "<circle [^>]*stroke-width:0\\.025000mm;", "<ellipse"},
        {"sharp rect", plainRect.get(), "<rect [^>]*x=\"-2\" y=\"-1\" width=\"4\" height=\"2\"/>", " rx="},
        {"rounded rect", roundRect.get(), "<rect [^>]* rx=\"0.5\"", "<path"},
        {"concave rect", concaveRect.get(), "<path [^>]* d=\"M", "<rect"},
        {"no layer", noLayer.get(), "<path transform=\"matrix\\(1,0,0,-1,0,0\\)\" d=\"M0,0L1,0L1,1L0,1L0,0z\"/>",
         "style="},
        {"ellipse", oval.get(), "<ellipse [^>]*rx=\"3\" ry=\"1\" cx=\"0\" cy=\"0\"", "<circle"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString text = QString::fromUtf8(exportBytes({c.shape}));
        EXPECT_TRUE(text.contains(QRegularExpression(QString::fromLatin1(c.mustMatch)))) << text.toStdString();
        EXPECT_FALSE(text.contains(QRegularExpression(QString::fromLatin1(c.mustNotMatch)))) << text.toStdString();
    }
}

// Document y points up and SVG y points down, so without a mirror y is negated and the top of the
// page is -(20 + 5) = -25. Mirroring y cancels that flip and leaves 20; mirroring x gives -(10 +
// 5) = -15.
TEST_F(SvgExport, PageAndTransformFollowTheViewMirror)
{
    auto s = square(10, 20, 5, line); // bounds x 10..15, y 20..25
    // A null transform means the attribute must be missing altogether: with only y mirrored the
    // matrix is the identity.
    struct Case { bool mx; bool my; const char *viewBox; const char *transform; };
    const Case cases[] = {
        {false, false, "10.000000 -25.000000 5.000000 5.000000", "transform=\"matrix(1,0,0,-1,0,0)\""},
        {false, true, "10.000000 20.000000 5.000000 5.000000", nullptr},
        {true, false, "-15.000000 -25.000000 5.000000 5.000000", "transform=\"matrix(-1,0,0,-1,0,0)\""},
        {true, true, "-15.000000 20.000000 5.000000 5.000000", "transform=\"matrix(-1,0,0,1,0,0)\""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QString::asprintf("mirror %d %d", c.mx, c.my).toStdString());
        DocumentPrefs::setMirror(c.mx, c.my);
        const QString text = QString::fromUtf8(exportBytes({s.get()}));
        EXPECT_TRUE(text.contains(QStringLiteral("viewBox=\"%1\"").arg(QLatin1String(c.viewBox)))) << text.toStdString();
        if (c.transform)
            EXPECT_TRUE(text.contains(QLatin1String(c.transform))) << text.toStdString();
        else
            EXPECT_FALSE(text.contains(QLatin1String("transform="))) << text.toStdString();
    }
}

// Five shapes give three paths when merged: outer with its hole, other, and offset; the stroke is
// a circle element. The hole joins the path of the outline around it although its own layer
// differs.
TEST_F(SvgExport, FillShapesMergeWithTheirHolesAcrossLayersAfterTheDirectShapes)
{
    auto outer = square(0, 0, 10, fillA.get());
    auto hole = square(2, 2, 3, fillB.get());          // inside outer, on another fill layer
    auto other = square(20, 0, 4, fillB.get());        // a second outline, lower priority number
    auto offset = square(40, 0, 4, offsetOnly.get()); // offset fill alone: written directly
    auto stroke = circle(1.0f, line);
    const QList<Shape *> shapes{outer.get(), hole.get(), other.get(), offset.get(), stroke.get()};

    const QByteArray merged = exportBytes(shapes);
    EXPECT_EQ(countOf(merged, "<path "), 3) << merged.toStdString();
    EXPECT_EQ(countOf(merged, "fill-rule:evenodd"), 3);
    // One path holds both squares: two runs, each closed by index (the closing line, then z).
    EXPECT_TRUE(merged.contains("d=\"M0,0L10,0L10,10L0,10L0,0zM2,2L5,2L5,5L2,5L2,2z\"")) << merged.toStdString();
    // Direct shapes first, then the merged ones by layer priority (fillB before fillA).
    const qsizetype circleAt = merged.indexOf("<circle");
    const qsizetype offsetAt = merged.indexOf("M40,0");
    const qsizetype otherAt = merged.indexOf("M20,0");
    const qsizetype outerAt = merged.indexOf("M0,0");
    EXPECT_LT(circleAt, otherAt);
    EXPECT_LT(offsetAt, otherAt);
    // The list has outer before other, so this order can only come from the priorities, 1 before
    // 2.
    EXPECT_LT(otherAt, outerAt);

    SVGTranslator direct;
    // Turns merging off, so the hole gets a path of its own and the count rises from three to
    // four.
    direct.writeShapesDirectly = true;
    const QByteArray separate = exportBytes(direct, shapes);
    EXPECT_EQ(countOf(separate, "<path "), 4) << separate.toStdString();
    // A z directly before the closing quote ends a path's data, so four matches mean that each
    // path is closed at its end.
    EXPECT_EQ(countOf(separate, "z\""), 4);
}

// The walk goes into the group where it stands in the list, giving a 1, b 2, c 3 and d 4. The
// group takes no number itself, and the numbers are also stored in the shapes as shapeIndex.
TEST_F(SvgExport, IdsNumberTheWrittenElementsInWalkOrder)
{
    auto a = square(0, 0, 1, line);
    auto group = std::make_unique<GroupShape>();
    // Released because the group takes over its children; b and c stay valid as plain pointers
    // while the group lives.
    auto *b = square(2, 0, 1, fillA.get()).release();
    auto *c = circle(1.0f, line).release();
    group->addChild(b, false);
    group->addChild(c, false);
    auto d = square(4, 0, 1, line);
    auto model = std::make_unique<ModelShape>();
    model->cutSetting = line;

    SVGTranslator t;
    t.writeShapeIds = true;
    // Merged fills are written after the direct shapes, which would move b, on a fill layer,
    // behind the others. Direct writing keeps text order and walk order the same.
    t.writeShapesDirectly = true;
    const QByteArray text = exportBytes(t, {a.get(), group.get(), d.get(), model.get()});
    for (int id = 1; id <= 4; ++id)
        EXPECT_EQ(countOf(text, QStringLiteral(" id=\"%1\"").arg(id)), 1) << id;
    EXPECT_EQ(countOf(text, " id="), 4) << text.toStdString(); // the model writes nothing
    EXPECT_EQ(a->shapeIndex, 1);
    EXPECT_EQ(b->shapeIndex, 2);
    EXPECT_EQ(c->shapeIndex, 3);
    EXPECT_EQ(d->shapeIndex, 4);
    EXPECT_LT(text.indexOf(" id=\"2\""), text.indexOf(" id=\"3\""));
}

TEST_F(SvgExport, NothingIsWrittenForAnEmptyList)
{
    SVGTranslator t;
    // Starts as true, so the false expected below has to come from the export.
    bool ok = true;
    EXPECT_TRUE(exportBytes(t, {}, &ok).isEmpty());
    EXPECT_FALSE(ok);
}

TEST_F(SvgExport, AFailingDeviceIsReportedAsFailure)
{
    auto s = circle(5.0f, line);
    {
        SCOPED_TRACE("/dev/full");
        QFile full(QStringLiteral("/dev/full"));
        // On Linux this device opens normally and then fails writes as if the disk were full.
        // Unbuffered makes the error appear at the write itself, not at a later flush.
        ASSERT_TRUE(full.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        SVGTranslator t;
        EXPECT_FALSE(t.exportShapes({s.get()}, &full));
    }
    {
        SCOPED_TRACE("closed buffer");
        QByteArray bytes;
        QBuffer closed(&bytes);
        SVGTranslator t;
        EXPECT_FALSE(t.exportShapes({s.get()}, &closed));
    }
    {
        // The counterpart: the same shape on a working device succeeds, so the failures above are
        // due to the devices.
        SCOPED_TRACE("open buffer");
        SVGTranslator t;
        bool ok = false;
        exportBytes(t, {s.get()}, &ok);
        EXPECT_TRUE(ok);
    }
}

TEST_F(SvgExport, ArrayCopiesAreWrittenAndFreed)
{
    // The array needs a current document, so a local one stands in and takes over source and
    // array. The old pointer is put back at the end, before doc is destroyed.
    LaserDocument doc;
    LaserDocument *previous = appGlobals.document;
    appGlobals.document = &doc;
    auto *source = square(0, 0, 2, fillA.get()).release();
    auto *array = new ArrayShape;
    array->params.numCols = 3;
    doc.addShape(source, true);
    array->addSources({source});
    doc.addShape(array, true);

    // Taken once source and array exist, so a difference after an export can only be copies it
    // made and did not free.
    const int shapesBefore = Shape::liveShapeCount;
    SVGTranslator t;
    t.writeShapesDirectly = true;
    const QByteArray direct = exportBytes(t, {source, array});
    EXPECT_EQ(countOf(direct, "<path "), 3) << direct.toStdString();
    EXPECT_EQ(Shape::liveShapeCount, shapesBefore);

    SVGTranslator merging;
    const QByteArray merged = exportBytes(merging, {source, array});
    // Merging still gives three paths, since none of the squares lies inside another.
    EXPECT_EQ(countOf(merged, "<path "), 3) << merged.toStdString();
    EXPECT_EQ(Shape::liveShapeCount, shapesBefore);
    appGlobals.document = previous;
}

TEST_F(SvgExport, OurImporterReadsTheExportBack)
{
    // Whole multiples of 0.001 mm, so the 3-decimal width loses nothing.
    auto ring = square(10, 10, 20, fillA.get());
    auto hole = square(15, 15, 5, fillA.get());
    auto ellipse = std::make_unique<EllipseShape>();
    ellipse->halfWidth = 4.0f;
    ellipse->halfHeight = 2.0f;
    ellipse->cutSetting = line;
    // Centred on (40, 20) with half sizes 4 and 2, it spans x 36..44 and y 18..22, the numbers
    // checked after the import.
    ellipse->setTransform(Matrix2x3::fromTranslation({40.0f, 20.0f}));
    ellipse->markContentChanged();
    auto unpainted = std::make_unique<CutSetting>(*cutSettingAt(4, false));
    // An image layer gives a vector shape nothing to be painted with, so the exporter leaves this
    // square out.
    unpainted->subLayers[0].type = CutType::Image;
    auto dropped = square(50, 10, 2, unpainted.get());
    const QList<Shape *> shapes{ring.get(), hole.get(), ellipse.get(), dropped.get()};
    // The smallest x and y, both 10, come from the ring, so including the dropped square at x 50
    // does not disturb the alignment below.
    Rect2 bounds = ring->bounds();
    for (Shape *s : shapes)
        bounds.unite(s->bounds());

    SVGTranslator out;
    const QByteArray svg = exportBytes(out, shapes);
    SVGTranslator in;
    in.setQuiet(true);
    std::unique_ptr<GroupShape> back = svgtest::import(in, svg);
    ASSERT_TRUE(back) << svg.toStdString();
    const Rect2 backBounds = back->bounds();

    // The import keeps the viewBox origin as it is: align the two before comparing.
    const Point2 shift(bounds.x - backBounds.x, bounds.y - backBounds.y);
    QList<Shape *> leaves = back->leafShapes();
    int paths = 0;
    int ellipses = 0;
    for (Shape *s : leaves) {
        Rect2 b = s->bounds();
        b.x += shift.x;
        b.y += shift.y;
        if (s->kind() == ShapeKind::Path) {
            ++paths;
            SCOPED_TRACE(QString::asprintf("path at %g %g", b.x, b.y).toStdString());
            // The two squares are told apart by left edge and width: 10 and 20 for the ring, 15
            // and 5 for the hole.
            const bool isRing = std::fabs(b.x - 10) < 1e-3 && std::fabs(b.width - 20) < 1e-3;
            const bool isHole = std::fabs(b.x - 15) < 1e-3 && std::fabs(b.width - 5) < 1e-3;
            EXPECT_TRUE(isRing || isHole);
        } else if (s->kind() == ShapeKind::Ellipse) {
            ++ellipses;
            EXPECT_NEAR(b.x, 36.0, 1e-3);
            EXPECT_NEAR(b.y, 18.0, 1e-3);
            EXPECT_NEAR(b.width, 8.0, 1e-3);
            EXPECT_NEAR(b.height, 4.0, 1e-3);
        }
    }
    // The merged fill comes back one path per subpath; the unpainted square is dropped.
    EXPECT_EQ(paths, 2) << svg.toStdString();
    EXPECT_EQ(ellipses, 1);
    // Two paths and one ellipse make up the total, so no leaf of another kind has slipped in.
    EXPECT_EQ(leaves.size(), 3);
}

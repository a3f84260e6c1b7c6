// The design view's shape drawing, probed pixel by pixel on an offscreen image: layer pens and
// blended fills, tiny shapes, array-copy marking, crawling selection dashes, the one fill pass
// per layer, and the flatten cache drawing what a fresh flattening draws.

#include "support/EditWindowBed.h"
#include "support/PathBuilders.h"
#include "support/ViewFixtures.h"

#include "document/CutSetting.h"
#include "document/LayerPaletteEntry.h"
#include "document/shapes/ArrayShape.h"
#include "document/shapes/BezierCircle.h"
#include "document/shapes/BitmapShape.h"
#include "document/shapes/GroupShape.h"
#include "document/shapes/ModelShape.h"
#include "ui/view/PaintStats.h"
#include "ui/view/ShapeFlattenCache.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QPen>

#include <cmath>
#include <memory>
#include <random>

using testsupport::circle;
using testsupport::EditWindowBed;
using testsupport::makeLayer;

namespace {

constexpr int kBackground = 248;
const QRgb kBackgroundRgb = qRgb(kBackground, kBackground, kBackground);

// (c + 2 * 248) / 3 per channel.
QRgb blended(QColor c)
{
    // Integer division rounds down: blue (0, 0, 255) becomes (496 / 3, 496 / 3, 751 / 3) = (165,
    // 165, 250).
    return qRgb((c.red() + 2 * kBackground) / 3, (c.green() + 2 * kBackground) / 3,
                (c.blue() + 2 * kBackground) / 3);
}

// The view at exactly 2 px/mm: scene (x, y) mm lands on view (2x, 600 - 2y). Coordinates a
// quarter millimetre off the grid put one-pixel lines on pixel centres.
class RenderBed : public EditWindowBed
{
public:
    RenderBed()
    {
        // The zoom is written straight into the field, so updateTransform() has to follow before
        // anything reads viewTransform.
        view->zoom = 1.0f;
        view->updateTransform();
    }

    Shape *add(std::unique_ptr<PathShape> path, CutSetting *layer)
    {
        path->cutSetting = layer;
        Shape *s = path.release();
        document.addShape(s, false);
        return s;
    }

    // Calls paintShapes() directly on an image of the view's size, so no window need be shown and
    // only shapes land on the flat background. The paint counters the tests read belong to the
    // latest render, so they must be read before the next one.
    QImage render()
    {
        QImage image(view->size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(QColor(kBackground, kBackground, kBackground));
        QPainter painter(&image);
        view->paintShapes(&painter);
        return image;
    }
};

// The layers outlive the bed's document, whose shapes point at them.
struct LayerSet
{
    // A test has to declare its LayerSet before its RenderBed: locals are destroyed in reverse
    // order, so the bed and its shapes then go first. The same holds for layers made separately
    // with makeLayer.
    std::unique_ptr<CutSetting> red = makeLayer(Qt::red, CutType::Line, 1, 1);
    std::unique_ptr<CutSetting> dark = makeLayer(QColor(0, 0, 80), CutType::Line, 2, 2);
    std::unique_ptr<CutSetting> fill = makeLayer(QColor(0, 0, 255), CutType::Fill, 3, 3);
    std::unique_ptr<CutSetting> tool = makeLayer(QColor(0, 160, 0), CutType::Tool, 4, 4);
};

// The comparison is exact, so even the faintest antialiased pixel counts as drawn.
int countNot(const QImage &image, QRgb background)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            n += image.pixel(x, y) != background ? 1 : 0;
    }
    return n;
}

// An open path on a fill layer keeps its outline but gets no fill, and a layer without output is
// drawn in the blended colour, outline included. The four cases cross these two conditions.
TEST(EditWindowRender, FillLayerFillsOnlyClosedPathsInTheLayerOrBlendedColour)
{
    struct Case
    {
        const char *name;
        bool closed;
        bool doOutput;
        QRgb inside; // pixel well inside the square
        QRgb edge;   // pixel under the bottom side
    };
    const QColor blue(0, 0, 255);
    const Case cases[] = {
        {"closed, output", true, true, blue.rgb(), blue.rgb()},
        {"closed, no output", true, false, blended(blue), blended(blue)},
        {"open, output", false, true, kBackgroundRgb, blue.rgb()},
        {"open, no output", false, false, kBackgroundRgb, blended(blue)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        LayerSet layers;
        layers.fill->doOutput = c.doOutput;
        RenderBed bed;
        bed.prefs.FilledView = true;
        // The square (50.25, 50.25)-(100.25, 100.25) mm: view x 100.5..200.5, y 399.5..499.5.
        bed.add(fixtures::polyline(fixtures::rectPoints(50.25f, 50.25f, 50.0f, 50.0f), c.closed),
                layers.fill.get());
        const QImage image = bed.render();
        // Probes in the column through the middle of the square: its centre, the row whose centre
        // is the bottom side (600 - 2 * 50.25 = 499.5), and a row just below, which must stay
        // background.
        EXPECT_EQ(image.pixel(150, 450), c.inside);
        EXPECT_EQ(image.pixel(150, 499), c.edge);
        EXPECT_EQ(image.pixel(150, 501), kBackgroundRgb);
    }
}

TEST(EditWindowRender, TinyCircleIsOnePointAndASmallOneIsDrawnAsChords)
{
    LayerSet layers;
    {
        // 0.4 mm across: 0.8 px, centred on the pixel centre (200.5, 399.5).
        RenderBed bed;
        bed.add(circle(100.25f, 100.25f, 0.2f), layers.red.get());
        const QImage image = bed.render();
        ASSERT_EQ(countNot(image, kBackgroundRgb), 1);
        EXPECT_EQ(paintPointCount, 0);
        // The painter lights the pixel its point rule picks next to the centre, in full colour.
        int hits = 0;
        // A window of four by four pixels around the centre, since the test does not fix which
        // neighbour the point lands on. Together with the count of one above, it shows that the
        // only drawn pixel is near the centre and pure red.
        for (int y = 398; y <= 401; ++y) {
            for (int x = 199; x <= 202; ++x)
                hits += image.pixel(x, y) == QColor(Qt::red).rgb() ? 1 : 0;
        }
        EXPECT_EQ(hits, 1);
    }
    {
        // 0.6 mm across: 1.2 px, so its four cubics are the chords between their ends.
        RenderBed bed;
        bed.add(circle(100.25f, 100.25f, 0.3f), layers.red.get());
        const QImage image = bed.render();
        // Four chords need five points, as the start is repeated to close the outline.
        EXPECT_EQ(paintPointCount, 5);

        // The expected picture is drawn by hand with the same background, antialiasing and
        // cosmetic pen, so the two images can be compared for full equality.
        QImage expected(image.size(), QImage::Format_ARGB32_Premultiplied);
        expected.fill(QColor(kBackground, kBackground, kBackground));
        QPainter painter(&expected);
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setPen(QPen(Qt::red, 0));
        // The circle's four ends on the view: centre (200.5, 399.5), radius 0.3 mm * 2 = 0.6 px,
        // from the right-hand end. The point order is kept as the shape has it.
        const QPointF diamond[5] = {{201.1, 399.5}, {200.5, 398.9}, {199.9, 399.5}, {200.5, 400.1},
                                    {201.1, 399.5}};
        painter.drawPolyline(diamond, 5);
        painter.end();
        EXPECT_EQ(image, expected);
    }
}

TEST(EditWindowRender, ArrayCopiesCarryTheDashedMarkingBlackOrWhiteOnADarkLayer)
{
    struct Case
    {
        const char *name;
        bool darkLayer;
        QRgb line;
        QRgb marking;
    };
    // The marking takes the colour that stands out from the layer: black on red, whose HSV value
    // is 255, and white on (0, 0, 80), whose value is 80.
    const Case cases[] = {
        {"red layer", false, QColor(Qt::red).rgb(), qRgb(0, 0, 0)},
        {"value-80 layer", true, qRgb(0, 0, 80), qRgb(255, 255, 255)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        LayerSet layers;
        RenderBed bed;
        // A line from (20.25, 50.25) to (80.25, 50.25) mm, view row 499 from x 40.5 to 160.5;
        // its one copy 100 mm to the right runs from x 240.5 to 360.5.
        Shape *source = bed.add(fixtures::polyline({{20.25f, 50.25f}, {80.25f, 50.25f}}, false),
                                c.darkLayer ? layers.dark.get() : layers.red.get());
        auto *array = new ArrayShape;
        array->addSource(source, false, false);
        // One row of two cells: the identity cell is the source's own place, the second is the
        // copy 100 mm to the right.
        array->params.cellTransforms = {{Matrix2x3::identity(), Matrix2x3::fromTranslation({100.0f, 0.0f})}};
        // The cell transforms are set by hand, so the array is marked as needing no rebuild and is
        // drawn with them as they are.
        array->rebuildNeeded = false;
        bed.document.addShape(array, false);

        const QImage image = bed.render();
        // The source itself is unmarked.
        for (int x : {60, 80, 100, 120})
            EXPECT_EQ(image.pixel(x, 499), c.line) << "source x " << x;
        // The copy: 20 px of marking from its start, 20 px of its own colour, and so on.
        for (int x : {250, 290, 330})
            EXPECT_EQ(image.pixel(x, 499), c.marking) << "copy x " << x;
        // Distances from the copy's start at x 240.5: 250 is 9.5 px in, inside the first marked 20
        // px; 270 is 29.5 px in, inside the plain stretch; 290 is 49.5 px in, marked again as the
        // pattern repeats every 40 px.
        for (int x : {270, 310, 350})
            EXPECT_EQ(image.pixel(x, 499), c.line) << "copy x " << x;
    }
}

TEST(EditWindowRender, ModelDrawsOnlyAsWireframe)
{
    for (bool wireframe : {true, false}) {
        SCOPED_TRACE(wireframe ? "wireframe" : "no wireframe");
        LayerSet layers;
        RenderBed bed;
        auto *model = new ModelShape;
        // A right triangle with sides of 40, 30 and 50 mm, so 240 px of outline at 2 px/mm. The
        // limit of 40 pixels below only asks for lines to be there, not for an exact drawing.
        model->vertices = {{0, 0, 0}, {40, 0, 0}, {0, 30, 0}};
        ModelFace face;
        face.indices = {0, 1, 2};
        model->faces = {face};
        model->asWireframe = wireframe;
        model->cutSetting = layers.red.get();
        model->transform = Matrix2x3::fromTranslation({100.0f, 100.0f});
        // The fields above are written directly, so the shape has to be told that it changed
        // before it is painted.
        model->markChanged();
        bed.document.addShape(model, false);
        const QImage image = bed.render();
        if (wireframe)
            EXPECT_GT(countNot(image, kBackgroundRgb), 40);
        else
            EXPECT_EQ(countNot(image, kBackgroundRgb), 0);
    }
}

// One pixel row of the horizontal line (20.25, 50.25)-(180.25, 50.25) mm: view row 499,
// x 40.5 to 360.5, as on (true) or off.
std::vector<bool> rowOf(const QImage &image)
{
    // Any colour other than the background counts as on, so rows compare the dash positions and
    // not the pen colour.
    std::vector<bool> row;
    for (int x = 0; x < image.width(); ++x)
        row.push_back(image.pixel(x, 499) != kBackgroundRgb);
    return row;
}

// The same line drawn straight with a pen of the given pattern, aliased.
std::vector<bool> expectedRow(const QList<qreal> &pattern, qreal offset)
{
    // The size has to match the view's: the rows are compared as whole vectors, so another width
    // would make them unequal even with the same dashes.
    QImage image(800, 600, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(kBackground, kBackground, kBackground));
    QPainter painter(&image);
    // Width 0 makes the pen cosmetic, one pixel wide, so the pattern's lengths are pixels: {7.5,
    // 2.5} repeats every 10 px.
    QPen pen(Qt::red, 0);
    pen.setDashPattern(pattern);
    pen.setDashOffset(offset);
    painter.setPen(pen);
    painter.drawLine(QPointF(40.5, 499.5), QPointF(360.5, 499.5));
    painter.end();
    return rowOf(image);
}

// Renders the same line at three successive phases and checks that each later row is the first one
// shifted, instead of spelling out the dashes for each phase.
TEST(EditWindowRender, SelectionDashesCrawlOneUnitPerTickAlongTheCutDirection)
{
    for (int direction : {1, 0}) {
        SCOPED_TRACE(direction);
        LayerSet layers;
        RenderBed bed;
        // The reference row is drawn aliased, so the view must be too, or partly covered pixels at
        // the dash ends would count as on.
        bed.prefs.Antialiasing = false;
        bed.selectOneShape();
        auto path = fixtures::polyline({{20.25f, 50.25f}, {180.25f, 50.25f}}, false);
        path->Direction = direction;
        Shape *line = bed.add(std::move(path), layers.red.get());
        line->setState(ShapeState::selected, true);

        std::vector<std::vector<bool>> rows;
        for (int tick = 0; tick < 3; ++tick) {
            // No tick before the first render, so row 0 shows phase 0 and three rows take two
            // ticks, which is the dashPhase checked below.
            if (tick > 0)
                bed.view->tick();
            rows.push_back(rowOf(bed.render()));
        }
        EXPECT_EQ(bed.view->dashPhase, 2.0f);
        EXPECT_EQ(rows[0], expectedRow({7.5, 2.5}, 0.0));
        // With direction 1 the pattern moves left: row 1 at x 60 equals row 0 at x 61. With
        // direction 0 it moves right, and x 60 equals the old x 59.
        const int step = direction == 1 ? 1 : -1;
        for (int tick = 1; tick < 3; ++tick) {
            // The line covers about x 40 to 360, so x 60 to 339 with a shift of at most two pixels
            // stays clear of both ends, where the pattern is cut off.
            for (int x = 60; x < 340; ++x)
                ASSERT_EQ(rows[tick][x], rows[0][x + step * tick]) << "tick " << tick << " x " << x;
        }
    }
}

// What decides the pattern is being in a group while the shape or the group is selected: a group
// alone leaves the line solid, and selecting both gives the same nested pattern as either one.
TEST(EditWindowRender, SelectedShapeInsideASelectedGroupUsesTheNestedPattern)
{
    struct Case
    {
        const char *name;
        bool inGroup;
        bool groupSelected;
        bool shapeSelected;
        QList<qreal> pattern; // empty: solid
    };
    const QList<qreal> plain{7.5, 2.5};
    // Repeats every 20 px, one long dash and two short ones, against 10 px for the plain pattern.
    const QList<qreal> nested{7.5, 2.5, 2.5, 2.5, 2.5, 2.5};
    const Case cases[] = {
        {"selected, top level", false, false, true, plain},
        {"selected, in a group", true, false, true, nested},
        {"in a selected group", true, true, false, nested},
        {"selected, in a selected group", true, true, true, nested},
        {"in a group, nothing selected", true, false, false, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        LayerSet layers;
        RenderBed bed;
        bed.prefs.Antialiasing = false;
        auto path = fixtures::polyline({{20.25f, 50.25f}, {180.25f, 50.25f}}, false);
        path->cutSetting = layers.red.get();
        path->setState(ShapeState::selected, c.shapeSelected);
        if (c.inGroup) {
            auto *group = new GroupShape;
            group->setState(ShapeState::selected, c.groupSelected);
            group->addChild(path.release(), true);
            bed.document.addShape(group, false);
        } else {
            bed.document.addShape(path.release(), false);
        }
        const std::vector<bool> row = rowOf(bed.render());
        if (c.pattern.isEmpty()) {
            // Starts and stops inside the line, which runs from x 40.5 to 360.5, so the rounding
            // of its end pixels does not matter.
            for (int x = 41; x < 359; ++x)
                ASSERT_TRUE(row[x]) << x;
        } else {
            EXPECT_EQ(row, expectedRow(c.pattern, 0.0));
        }
    }
}

// Counts what reaches the device: fills (a brush and no pen) and dashed polylines.
class CountingEngine : public QPaintEngine
{
public:
    // By claiming every feature the engine keeps QPainter from emulating any, so a dashed polyline
    // arrives whole with its pen and is not broken up into single strokes beforehand.
    CountingEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}
    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    // Takes over only what is flagged as changed; the members therefore hold the pen and brush in
    // force at each drawing call.
    void updateState(const QPaintEngineState &state) override
    {
        if (state.state() & QPaintEngine::DirtyPen)
            pen = state.pen();
        if (state.state() & QPaintEngine::DirtyBrush)
            brush = state.brush();
    }
    // Counts calls, not shapes: a path that joins the outlines of several shapes is one fill,
    // which is what the one-pass test relies on.
    void drawPath(const QPainterPath &) override
    {
        if (pen.style() == Qt::NoPen && brush.style() != Qt::NoBrush)
            ++fills;
    }
    // A pen given its own dash pattern reports CustomDashLine, so solid outlines and filled
    // polygons are left out of the count.
    void drawPolygon(const QPointF *, int, PolygonDrawMode mode) override
    {
        if (mode == PolylineMode && pen.style() == Qt::CustomDashLine)
            ++dashedPolylines;
    }
    void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}
    Type type() const override { return QPaintEngine::User; }

    QPen pen;
    QBrush brush;
    int fills = 0;
    int dashedPolylines = 0;
};

class CountingDevice : public QPaintDevice
{
public:
    QPaintEngine *paintEngine() const override { return &engine; }
    // Mutable because paintEngine() is const in QPaintDevice but must return a pointer through
    // which the engine's counters change.
    mutable CountingEngine engine;

protected:
    int metric(PaintDeviceMetric m) const override
    {
        switch (m) {
        case PdmWidth:
            return 800;
        case PdmHeight:
            return 600;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 96;
        case PdmDevicePixelRatio:
            return 1;
        // This metric is a fixed-point number, so a ratio of 1 is reported as the scale itself and
        // not as 1.
        case PdmDevicePixelRatioScaled:
            return static_cast<int>(devicePixelRatioFScale());
        default:
            return 0;
        }
    }
};

TEST(EditWindowRender, FilledViewFillsTwoSelectedShapesOfOneLayerInOnePass)
{
    LayerSet layers;
    RenderBed bed;
    bed.prefs.FilledView = true;
    // Two separate squares, x 30 to 90 and x 150 to 210 mm, on the same layer. Filling them one by
    // one would give a count of 2.
    for (float x : {30.0f, 150.0f}) {
        Shape *s = bed.add(fixtures::polyline(fixtures::rectPoints(x, 40.0f, 60.0f, 60.0f), true),
                           layers.fill.get());
        s->setState(ShapeState::selected, true);
    }
    CountingDevice device;
    QPainter painter(&device);
    bed.view->paintShapes(&painter);
    painter.end();
    EXPECT_EQ(device.engine.fills, 1);
    // Each outlined twice, dashed: once over the aliased fill, once antialiased.
    EXPECT_EQ(device.engine.dashedPolylines, 4);
}

// Random closed and open shapes of lines and cubics on four layers, some selected, some
// grouped, one array of copies.
void buildRandomDocument(RenderBed &bed, LayerSet &layers, std::mt19937 &rng, int count)
{
    // The view shows 400 by 300 mm at 2 px/mm, so this range also places shapes partly or wholly
    // outside it, which later pans and zooms may bring in.
    std::uniform_real_distribution<float> pos(-50.0f, 450.0f);
    std::uniform_real_distribution<float> size(0.2f, 30.0f);
    std::uniform_int_distribution<int> pick(0, 99);
    CutSetting *const layerOf[4] = {layers.red.get(), layers.dark.get(), layers.fill.get(), layers.tool.get()};
    GroupShape *group = nullptr;
    QList<Shape *> arraySources;
    for (int i = 0; i < count; ++i) {
        std::unique_ptr<PathShape> path;
        const float x = pos(rng), y = pos(rng), r = size(rng);
        if (pick(rng) < 50) {
            path = circle(x, y, r);
        } else {
            QList<Point2> pts;
            // Three to eight corners, spread evenly on a circle of radius r around (x, y).
            const int n = 3 + pick(rng) % 6;
            for (int k = 0; k < n; ++k)
                pts.append({x + r * std::cos(k * 6.2831853f / n), y + r * std::sin(k * 6.2831853f / n)});
            path = fixtures::polyline(pts, pick(rng) < 70);
            if (pick(rng) < 30 && path->primCount() > 1) {
                // One side becomes a cubic bulging outwards.
                PathPrimitive &p = path->prims[0];
                // The side keeps its two end vertices. Its shape comes from the leaving handle C0
                // of the first and the arriving handle C1 of the second, so both must be set along
                // with the type.
                p.T = PathPrimitive::Cubic;
                path->verts[p.p0].setC0({x + 2 * r, y - r});
                path->verts[p.p1].setC1({x + 2 * r, y + 2 * r});
            }
            path->markChanged();
        }
        path->cutSetting = layerOf[pick(rng) % 4];
        path->Direction = pick(rng) % 2;
        if (pick(rng) < 10)
            path->setState(ShapeState::selected, true);
        if (pick(rng) < 10) {
            // The group is made when the first shape needs it, so a document without grouped
            // shapes holds no empty group. It is selected, so its children are drawn as part of a
            // selected group whether or not they are selected themselves.
            if (!group) {
                group = new GroupShape;
                group->setState(ShapeState::selected, true);
                bed.document.addShape(group, false);
            }
            group->addChild(path.release(), true);
            // Grouped shapes stop here and so never become sources of the array.
            continue;
        }
        // Read before the call: with path->cutSetting written as the second argument, the move
        // into the first parameter could come first and leave path null.
        CutSetting *layer = path->cutSetting;
        Shape *s = bed.add(std::move(path), layer);
        // Once three sources are found, the short circuit also skips the random draw.
        if (arraySources.size() < 3 && pick(rng) < 5)
            arraySources.append(s);
    }
    if (!arraySources.isEmpty()) {
        auto *array = new ArrayShape;
        for (Shape *s : arraySources)
            array->addSource(s, false, false);
        // One row of three cells: the sources' own place and two shifted copies.
        array->params.cellTransforms = {{Matrix2x3::identity(), Matrix2x3::fromTranslation({37.0f, 11.0f}),
                                         Matrix2x3::fromTranslation({-120.0f, 64.0f})}};
        array->rebuildNeeded = false;
        bed.document.addShape(array, false);
    }
}

// Reads the rows as QRgb, so both images need a 32-bit format, and b must be at least as large as
// a. Alpha is not compared.
int maxChannelDifference(const QImage &a, const QImage &b)
{
    int worst = 0;
    for (int y = 0; y < a.height(); ++y) {
        const QRgb *pa = reinterpret_cast<const QRgb *>(a.constScanLine(y));
        const QRgb *pb = reinterpret_cast<const QRgb *>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            worst = std::max({worst, std::abs(qRed(pa[x]) - qRed(pb[x])), std::abs(qGreen(pa[x]) - qGreen(pb[x])),
                              std::abs(qBlue(pa[x]) - qBlue(pb[x]))});
        }
    }
    return worst;
}

// Walks one view through random edits, zooms and pans and paints each state twice, with and
// without the cache. Comparing the two pictures needs no stored reference image.
TEST(EditWindowRender, CacheDrawsWhatFreshFlatteningDrawsThroughEditsZoomsAndPans)
{
    for (bool filled : {false, true}) {
        SCOPED_TRACE(filled ? "filled view" : "outline view");
        LayerSet layers;
        RenderBed bed;
        bed.prefs.FilledView = filled;
        std::mt19937 rng(filled ? 7 : 5);
        buildRandomDocument(bed, layers, rng, 1000);
        // The pointers are collected once and used for all steps, which works because no step adds
        // or removes a shape.
        const QList<Shape *> shapes = bed.document.allShapes(true);
        std::uniform_int_distribution<int> action(0, 3);
        std::uniform_real_distribution<double> move(-150.0, 150.0);
        std::uniform_int_distribution<qsizetype> which(0, shapes.size() - 1);
        int paintCountsDiffer = 0;
        for (int step = 0; step < 24; ++step) {
            // Of the four values 0 is an edit, 1 a zoom, and 2 and 3 both pan, so about half of
            // the steps are pans, the case in which cached outlines can be shifted.
            switch (action(rng)) {
            case 0: { // an edit: one vertex moves
                Shape *s = shapes[which(rng)];
                // If a group or the array is picked, nothing is edited and the step only paints
                // the same state again.
                if (s->kind() == ShapeKind::Path) {
                    auto *p = static_cast<PathShape *>(s);
                    p->verts[0].setPos(p->verts[0].pos() + Point2(3.0f, -2.0f));
                    // The vertex was moved by a direct write, so the path has to announce the
                    // change before the cached paint.
                    p->markChanged();
                }
                break;
            }
            case 1:
                // Odd steps zoom in and even steps zoom out, so the scale tends to stay in a range
                // where shapes remain visible.
                bed.view->zoomBy(step % 2 ? 1.7f : 0.6f);
                break;
            default:
                bed.view->panBy(QPointF(move(rng), move(rng)));
                break;
            }
            bed.view->useFlattenCache = true;
            const QImage cached = bed.render();
            // Kept now, because the uncached render below replaces the counter.
            const int cachedPoints = paintPointCount;
            bed.view->useFlattenCache = false;
            const QImage fresh = bed.render();
            paintCountsDiffer += cachedPoints != paintPointCount ? 1 : 0;
            // One level per channel is allowed for rounding when cached outlines are shifted
            // instead of flattened anew; the number of path points must agree exactly.
            ASSERT_LE(maxChannelDifference(cached, fresh), 1) << "step " << step;
        }
        EXPECT_EQ(paintCountsDiffer, 0);
        // The cache was used, and reused under pans rather than rebuilt.
        ASSERT_TRUE(bed.view->flattenCache);
        // Without this the test could pass with a cache that rebuilds its entries at each pan.
        EXPECT_GT(bed.view->flattenCache->shifts, 0);
    }
}

} // namespace

namespace {

TEST(EditWindowRender, CacheLetsGoOfRemovedShapesAndKnowsANewShapeAtAReusedAddress)
{
    LayerSet layers;
    RenderBed bed;
    QList<Shape *> shapes;
    for (int i = 0; i < 3000; ++i) {
        // Sixty columns and fifty rows, x 10 to 364 and y 10 to 255 mm, all inside the 400 by 300
        // mm the view shows, so each circle is painted and gets its cache entry.
        const float x = 10.0f + static_cast<float>(i % 60) * 6.0f;
        const float y = 10.0f + static_cast<float>(i / 60) * 5.0f;
        shapes.append(bed.add(circle(x, y, 2.0f), layers.red.get()));
    }
    bed.render();
    ASSERT_EQ(bed.view->flattenCache->size(), 3000u);

    // Most shapes go; the next paint keeps only the entries it used.
    for (int i = 0; i < 2900; ++i) {
        // The shape leaves the document first and is deleted by the test afterwards, so the
        // document never holds a dangling pointer. The cache still has an entry for it until the
        // next paint.
        bed.document.removeShape(shapes[i], false);
        delete shapes[i];
    }
    bed.render();
    // 3000 - 2900 = 100: the entries left are those of the circles still in the document.
    EXPECT_EQ(bed.view->flattenCache->size(), 100u);

    // New shapes, some likely at the addresses just freed, each drawn as it is.
    for (int i = 0; i < 200; ++i)
        bed.add(fixtures::polyline(fixtures::rectPoints(20.0f + i, 40.0f, 3.0f + i % 7, 9.0f), true),
                layers.dark.get());
    // The cached paint comes first, while entries may still stand for the earlier circles. A
    // rectangle taken for an old circle at the same address would be drawn wrongly here but not in
    // the uncached paint, and no difference at all is allowed.
    bed.view->useFlattenCache = true;
    const QImage cached = bed.render();
    bed.view->useFlattenCache = false;
    const QImage fresh = bed.render();
    EXPECT_EQ(maxChannelDifference(cached, fresh), 0);
}

} // namespace

namespace {

TEST(EditWindowRender, FlashLayerAlternatesBlackAndWhiteAndItsBitmapsBlink)
{
    struct Case
    {
        int ticks;
        QRgb colour;
        bool pictureShown;
    };
    // The two counts stand for the two halves of a blink: at 9 the layer is black and its pictures
    // show, at 8 it is white and they are hidden.
    const Case cases[] = {{9, qRgb(0, 0, 0), true}, {8, qRgb(255, 255, 255), false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.ticks);
        LayerSet layers;
        auto images = makeLayer(Qt::black, CutType::Image, 5, 5);
        RenderBed bed;
        bed.prefs.FilledView = true;
        bed.add(fixtures::polyline(fixtures::rectPoints(50.25f, 50.25f, 50.0f, 50.0f), true), layers.fill.get());
        QImage picture(40, 40, QImage::Format_Grayscale8);
        // Zero in a greyscale image is black, so the picture, when shown, differs clearly from the
        // light background.
        picture.fill(0);
        picture.setDotsPerMeterX(1000); // 1 mm per pixel: 40 mm across, centred on (200, 75)
        picture.setDotsPerMeterY(1000);
        auto *bitmap = new BitmapShape;
        ASSERT_TRUE(bitmap->setImage(picture, false, false, false));
        bitmap->cutSetting = images.get();
        bitmap->transform = Matrix2x3::fromTranslation({200.0f, 75.0f});
        bitmap->markChanged();
        bed.document.addShape(bitmap, false);

        bed.view->flashCutLayer(layers.fill.get());
        // Written after flashCutLayer() so that this count, and not the one the call leaves, is
        // what the next render sees.
        bed.view->flashTicks = c.ticks;
        QImage image = bed.render();
        EXPECT_EQ(image.pixel(150, 450), c.colour);
        EXPECT_EQ(image.pixel(150, 499), c.colour);
        // The picture is not on the flashing layer: always there.
        EXPECT_EQ(image.pixel(400, 450), qRgb(0, 0, 0));

        // Flashing moves on to the image layer, and the square goes back to its own blue, as the
        // last check shows: one layer flashes at a time.
        bed.view->flashCutLayer(images.get());
        bed.view->flashTicks = c.ticks;
        image = bed.render();
        EXPECT_EQ(image.pixel(400, 450), c.pictureShown ? qRgb(0, 0, 0) : kBackgroundRgb);
        EXPECT_EQ(image.pixel(150, 450), QColor(0, 0, 255).rgb());
    }
}

TEST(EditWindowRender, TabMarkersOnlyOnShapesWiderThanThreePixels)
{
    struct Case
    {
        const char *name;
        float radius; // mm; 2 px per mm
        bool marked;
    };
    const Case cases[] = {{"20 px across", 5.0f, true}, {"2.8 px across", 0.7f, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        LayerSet layers;
        // Tabs are switched on both in the sublayer and in the layer's tab settings, so that in
        // the small case only the size can keep the marker away.
        layers.red->subLayers[0].tabsEnabled = true;
        layers.red->tabs.tabsEnabled = true;
        RenderBed bed;
        Shape *s = bed.add(circle(100.25f, 100.25f, c.radius), layers.red.get());
        // One manual tab on the right-hand end of the circle.
        s->setTabPoints({{100.25f + c.radius, 100.25f}}, true);
        const QImage image = bed.render();
        // The marker is a 10 px disc of translucent red around the tab: sample inside it,
        // off the circle's own line.
        const int tx = static_cast<int>(2.0f * (100.25f + c.radius));
        const QRgb inside = image.pixel(tx + 3, 399 - 3);
        // Translucent red over grey lowers green but hardly red, so the gap between the two
        // channels shows the marker without fixing its exact opacity.
        if (c.marked)
            EXPECT_GT(qRed(inside), qGreen(inside) + 60) << qRed(inside) << "," << qGreen(inside);
        else
            EXPECT_EQ(inside, kBackgroundRgb);
    }
}

} // namespace

namespace {

// Each case renders a bitmap through the view and must equal a direct drawing of the expected
// preview and differ from one made with a neighbouring level.
TEST(EditWindowRender, ShrunkBitmapsAreDrawnFromTheirSmallerPreviews)
{
    enum Level { Full, Quarter, Eighth };
    struct Case
    {
        const char *name;
        int dotsPerMetre; // at 2 px/mm: view pixels per image pixel = 2000 / dpm
        Level level;
        bool smooth;
        Level other; // a level that would draw differently
    };
    // 20000 dots per metre are 20 image pixels per mm, drawn on 2 view pixels: 2000 / 20000 = 0.1.
    // Smoothing is expected only where the full image is shrunk, not for the smaller previews or
    // for enlarging.
    const Case cases[] = {
        {"0.1 px per pixel", 20000, Eighth, false, Quarter},
        {"0.2 px per pixel", 10000, Quarter, false, Full},
        {"0.5 px per pixel", 4000, Full, true, Quarter},
        {"2 px per pixel", 1000, Full, false, Quarter},
    };
    // Noise makes the levels tell apart: a flat picture would look the same from each preview. The
    // fixed seed keeps it the same from run to run.
    std::mt19937 rng(3);
    QImage noise(200, 200, QImage::Format_Grayscale8);
    for (int y = 0; y < noise.height(); ++y) {
        for (int x = 0; x < noise.width(); ++x)
            noise.setPixel(x, y, rng() & 0xFF);
    }
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        LayerSet layers;
        auto images = makeLayer(Qt::black, CutType::Image, 5, 5);
        RenderBed bed;
        QImage picture = noise;
        picture.setDotsPerMeterX(c.dotsPerMetre);
        picture.setDotsPerMeterY(c.dotsPerMetre);
        auto *bitmap = new BitmapShape;
        ASSERT_TRUE(bitmap->setImage(picture, false, false, false));
        bitmap->cutSetting = images.get();
        bitmap->transform = Matrix2x3::fromTranslation({200.0f, 150.0f});
        bitmap->markChanged();
        bed.document.addShape(bitmap, false);
        const QImage image = bed.render();

        auto drawnWith = [&](Level level, bool smooth) {
            const QPixmap &p = level == Eighth ? bitmap->eighthPreview
                             : level == Quarter ? bitmap->quarterPreview : bitmap->fullPreview;
            QImage out(image.size(), QImage::Format_ARGB32_Premultiplied);
            out.fill(QColor(kBackground, kBackground, kBackground));
            QPainter painter(&out);
            painter.setRenderHint(QPainter::Antialiasing, true);
            painter.setRenderHint(QPainter::SmoothPixmapTransform, smooth);
            // Transforms apply from left to right: the image is first centred on its origin, then
            // placed in the scene, then mapped to the view.
            painter.setWorldTransform(QTransform::fromTranslate(-bitmap->halfWidth, -bitmap->halfHeight)
                                      * Matrix2x3::combinedWith(bitmap->worldTransform(), bed.view->viewTransform));
            // The target is the full bitmap size at each level while the source is the preview's
            // own rectangle, so a smaller preview is stretched over the same area.
            painter.drawPixmap(QRectF(0, 0, bitmap->width, bitmap->height), p, QRectF(p.rect()));
            return out;
        };
        EXPECT_EQ(image, drawnWith(c.level, c.smooth));
        // Guards the check above: if two levels gave the same picture, equality would say nothing
        // about which one was used.
        EXPECT_NE(image, drawnWith(c.other, c.smooth));
        EXPECT_EQ(paintShapeCount, 1);
    }
}

} // namespace

namespace {

// The outline pen is set once for a run of plain shapes of one palette entry; whatever draws
// with another pen in between (tab markers, debug marks) must leave the layer's pen behind.
TEST(EditWindowRender, ShapeAfterTabsAndDebugMarksKeepsItsLayerPen)
{
    struct Case
    {
        const char *name;
        bool tabs;
        bool debugMarks;
    };
    // Each case turns on one kind of extra drawing only, so a failure names the one that left its
    // pen behind.
    const Case cases[] = {{"tab markers", true, false}, {"debug marks", false, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        LayerSet layers;
        layers.red->subLayers[0].tabsEnabled = c.tabs;
        layers.red->tabs.tabsEnabled = c.tabs;
        RenderBed bed;
        // These flags are globals shared with the other tests, so they are cleared again right
        // after the render; an early return in between would leave them set.
        debugDrawing = debugBoundingBox = debugClosingSegments = debugBezierPoints = c.debugMarks;
        // The circle goes in before the line, so its tab marker or debug marks are drawn before
        // the outline that is probed. Both shapes are on the red layer, so they share one palette
        // entry.
        Shape *first = bed.add(circle(50.25f, 150.25f, 10.0f), layers.red.get());
        // The tab sits on the circle's right-hand end, 50.25 + 10, and is present in both cases;
        // in the debug case the layer's tab flags are off.
        first->setTabPoints({{60.25f, 150.25f}}, true);
        bed.prefs.Antialiasing = false;
        // A diagonal, so its debug box and label stay off the probe at (60.25, 70.25) mm.
        bed.add(fixtures::polyline({{20.25f, 50.25f}, {180.25f, 130.25f}}, false), layers.red.get());
        const QImage image = bed.render();
        debugDrawing = debugBoundingBox = debugClosingSegments = debugBezierPoints = false;
        // The line rises 80 mm over 160 mm, so at x 60.25 it is at 50.25 + 40 / 2 = 70.25 mm. That
        // is view (120.5, 459.5), the centre of pixel (120, 459); without antialiasing it must be
        // pure red.
        EXPECT_EQ(image.pixel(120, 459), QColor(Qt::red).rgb());
    }
}

} // namespace

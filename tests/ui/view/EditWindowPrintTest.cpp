// The print renderer seen through a recording paint device: which pen and brush each layer
// gets in black and in colour, the layer order, no outlines for fill-only layers, and every
// point of an outline kept where the screen drops the close ones.

#include "support/EditWindowBed.h"
#include "support/PathBuilders.h"

#include "document/CutSetting.h"
#include "document/LayerPaletteEntry.h"
#include "document/shapes/BitmapShape.h"
#include "ui/view/PaintStats.h"

#include <gtest/gtest.h>

#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPen>

#include <cmath>
#include <memory>

using testsupport::EditWindowBed;

namespace {

// One drawing call as the engine received it.
struct Drawn
{
    enum Kind { Polyline, Path, Pixmap } kind;
    QPen pen;
    QBrush brush;
    int points = 0;
    qreal opacity = 1.0;
    QTransform transform;
};

class RecordingEngine : public QPaintEngine
{
public:
    RecordingEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}
    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState &state) override
    {
        if (state.state() & QPaintEngine::DirtyPen)
            pen = state.pen();
        if (state.state() & QPaintEngine::DirtyBrush)
            brush = state.brush();
        if (state.state() & QPaintEngine::DirtyOpacity)
            opacity = state.opacity();
        if (state.state() & QPaintEngine::DirtyTransform)
            transform = state.transform();
    }
    void drawPolygon(const QPointF *, int count, PolygonDrawMode mode) override
    {
        if (mode == PolylineMode)
            calls.push_back({Drawn::Polyline, pen, brush, count});
    }
    void drawPath(const QPainterPath &path) override
    {
        calls.push_back({Drawn::Path, pen, brush, static_cast<int>(path.elementCount())});
    }
    void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override
    {
        Drawn d{Drawn::Pixmap, pen, brush, 0};
        d.opacity = opacity;
        d.transform = transform;
        calls.push_back(d);
    }
    Type type() const override { return QPaintEngine::User; }

    std::vector<Drawn> calls;
    QPen pen;
    QBrush brush;
    qreal opacity = 1.0;
    QTransform transform;
};

class RecordingDevice : public QPaintDevice
{
public:
    QPaintEngine *paintEngine() const override { return &engine; }
    int metric(PaintDeviceMetric m) const override
    {
        switch (m) {
        case PdmWidth: return 4000;
        case PdmHeight: return 4000;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY: return 600;
        case PdmDepth: return 32;
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return 1 * QPaintDevice::devicePixelRatioFScale();
        default: return 0;
        }
    }
    mutable RecordingEngine engine;
};

std::unique_ptr<CutSetting> makeLayer(QColor colour, int32_t type, int index, int priority)
{
    auto layer = std::make_unique<CutSetting>();
    layer->paletteEntry->color = colour;
    layer->paletteEntry->index = index;
    layer->subLayers[0].type = type;
    layer->priority = priority;
    return layer;
}

struct LayerHolder
{
    // Priorities out of document order, so the layer order shows.
    std::unique_ptr<CutSetting> line = makeLayer(QColor(0, 0, 255), CutType::Line, 1, 2);
    std::unique_ptr<CutSetting> fill = makeLayer(QColor(255, 0, 0), CutType::Fill, 2, 1);
};

// A view whose transform is the page's: 10 device pixels per millimetre, the whole
// 400 x 400 px device visible.
class RendererBed : public LayerHolder, public EditWindowBed
{
public:
    RendererBed()
    {
        view->viewTransform = QTransform::fromScale(10.0, 10.0);
        view->inverseTransform = view->viewTransform.inverted();
        viewPixelSize = 0.1f;
        viewPixelsPerMm = 10.0f;
        view->visibleSceneRect = Rect2(0.0f, 0.0f, 400.0f, 400.0f);
        view->viewRectF = Rect2(0.0f, 0.0f, 4000.0f, 4000.0f);
        view->flattenToleranceSq = 0.01f;
        view->useFlattenCache = false;
    }
    Shape *add(std::unique_ptr<PathShape> path, CutSetting *layer)
    {
        path->cutSetting = layer;
        Shape *s = path.release();
        document.addShape(s, false);
        return s;
    }
    std::vector<Drawn> render(bool keepColours)
    {
        device.engine.calls.clear();
        QPainter painter(&device);
        view->renderForPrint(&painter, document.firstShape(), Matrix2x3::identity(), keepColours);
        return device.engine.calls;
    }
    RecordingDevice device;
};

} // namespace

TEST(EditWindowPrintRenderer, PensAndBrushesPerLayerInPriorityOrder)
{
    struct Row
    {
        const char *what;
        bool keepColours;
        QColor fill;
        QColor line;
        qreal lineWidth;
    };
    const Row rows[] = {
        {"black", false, Qt::black, Qt::black, 1.0},
        {"colour", true, QColor(255, 0, 0), QColor(0, 0, 255), 0.0},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.what);
        RendererBed bed;
        bed.add(fixtures::rect(10.0f, 10.0f, 20.0f, 20.0f), bed.line.get());
        bed.add(fixtures::rect(50.0f, 10.0f, 20.0f, 20.0f), bed.fill.get());
        const std::vector<Drawn> calls = bed.render(r.keepColours);
        // The fill layer (priority 1) first: one path, no pen and no outline of its own; then
        // the line layer's one outline.
        ASSERT_EQ(calls.size(), 2u);
        EXPECT_EQ(calls[0].kind, Drawn::Path);
        EXPECT_EQ(calls[0].pen.style(), Qt::NoPen);
        EXPECT_EQ(calls[0].brush.style(), Qt::SolidPattern);
        EXPECT_EQ(calls[0].brush.color(), r.fill);
        EXPECT_EQ(calls[1].kind, Drawn::Polyline);
        EXPECT_EQ(calls[1].pen.color(), r.line);
        EXPECT_EQ(calls[1].pen.widthF(), r.lineWidth);
        // Device pixels whatever the painter's transform, and written by the PDF engine as
        // strokes rather than outlined.
        EXPECT_TRUE(calls[1].pen.isCosmetic());
        EXPECT_EQ(calls[1].pen.style(), Qt::SolidLine);
        EXPECT_EQ(calls[1].brush.style(), Qt::NoBrush);
    }
}

TEST(EditWindowPrintRenderer, AnOutlineKeepsEveryPointTheScreenWouldDrop)
{
    RendererBed bed;
    // 200 steps of 0.01 mm: a tenth of a device pixel each.
    auto path = std::make_unique<PathShape>();
    constexpr int kSteps = 200;
    for (int i = 0; i <= kSteps; ++i)
        path->verts.append(PathVertex::at({10.0f + 0.01f * static_cast<float>(i), 10.0f + 0.005f * static_cast<float>(i % 2)}));
    for (int i = 0; i < kSteps; ++i)
        path->prims.append(PathPrimitive{PathPrimitive::Line, i, i + 1});
    // A second sub-path starts a new run.
    auto second = fixtures::rect(30.0f, 30.0f, 5.0f, 5.0f);
    path->markChanged();
    Shape *shape = bed.add(std::move(path), bed.line.get());
    bed.add(std::move(second), bed.line.get());

    paintPointCount = 0;
    const std::vector<Drawn> calls = bed.render(true);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].points, kSteps + 1);
    EXPECT_EQ(calls[1].points, 5);

    // The screen's walk of the same outline drops the steps below its minimum.
    bed.device.engine.calls.clear();
    {
        QPainter painter(&bed.device);
        bed.view->itemTransform = bed.view->viewTransform;
        bed.view->drawShapeOutline(&painter, shape, false, false, false);
    }
    ASSERT_EQ(bed.device.engine.calls.size(), 1u);
    EXPECT_LT(bed.device.engine.calls[0].points, kSteps / 2);
}

TEST(EditWindowPrintRenderer, BitmapsPrintOpaqueWhateverTheOutputSwitch)
{
    for (const bool output : {true, false}) {
        SCOPED_TRACE(output ? "output on" : "output off");
        auto images = makeLayer(Qt::black, CutType::Image, 5, 5);
        images->doOutput = output;
        RendererBed bed;
        QImage picture(40, 40, QImage::Format_Grayscale8);
        picture.fill(0);
        picture.setDotsPerMeterX(1000); // 1 mm per pixel
        picture.setDotsPerMeterY(1000);
        auto *bitmap = new BitmapShape;
        ASSERT_TRUE(bitmap->setImage(picture, false, false, false));
        bitmap->cutSetting = images.get();
        bitmap->transform = Matrix2x3::fromTranslation({100.0f, 100.0f});
        bitmap->markChanged();
        bed.document.addShape(bitmap, false);
        paintShapeCount = 0;

        const std::vector<Drawn> calls = bed.render(true);
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].kind, Drawn::Pixmap);
        EXPECT_EQ(calls[0].opacity, 1.0);
        // Turned, but by far less than a device pixel across the picture.
        const QTransform &t = calls[0].transform;
        EXPECT_NE(t.m12(), 0.0);
        EXPECT_LT(std::abs(t.m12()) * 40.0, 0.01);
        EXPECT_EQ(paintShapeCount, 1);
        bed.document.removeShape(bitmap, false);
        delete bitmap;
    }
}

// Repaint of the design view's shapes: a 100,000-shape document (about a million flattened
// points when it all fits the view) drawn into a 1920 x 1080 premultiplied back buffer, in
// the outline and the filled view, at zoom 0.1, 1 and 100. Each case runs with the flatten
// cache warm, cold (emptied before every frame) and off. Beside them, the QPainter floor
// draws the same view-pixel polylines straight from prepared arrays, antialiased as the
// preference is by default and aliased. The outline view with a warm cache should stay
// within one frame at 60 Hz (16.7 ms).

#include "core/AppGlobals.h"
#include "document/CutSetting.h"
#include "document/LaserDocument.h"
#include "document/LayerPaletteEntry.h"
#include "document/shapes/BezierCircle.h"
#include "document/shapes/PathShape.h"
#include "ui/prefs/AppPrefs.h"
#include "ui/view/EditWindow.h"
#include "ui/view/PaintStats.h"
#include "ui/view/ShapeFlattenCache.h"

#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <QPen>

#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr int kColumns = 400;
constexpr int kRows = 250; // 100,000 shapes
constexpr float kPitchX = 2.5f;
constexpr float kPitchY = 2.4f;
constexpr float kRadius = 1.0f;
constexpr int kPolygonSides = 10;
constexpr Point2 kWorkspace{1000.0f, 600.0f};
constexpr int kViewWidth = 1920;
constexpr int kViewHeight = 1080;
constexpr int kGrey = 248;
const float kZooms[] = {0.1f, 1.0f, 100.0f};

enum CacheMode { Warm = 0, Cold = 1, Off = 2 };

std::unique_ptr<PathShape> circleAtOrigin(float r)
{
    auto path = std::make_unique<PathShape>();
    const float k = kBezierCircleFactor * r;
    const Point2 ends[4] = {{r, 0}, {0, r}, {-r, 0}, {0, -r}};
    const Point2 along[4] = {{0, 1}, {-1, 0}, {0, -1}, {1, 0}};
    for (int i = 0; i < 4; ++i) {
        PathVertex v = PathVertex::at(ends[i]);
        v.setC0(ends[i] + along[i] * k);
        v.setC1(ends[i] - along[i] * k);
        path->verts.append(v);
    }
    for (int i = 0; i < 4; ++i)
        path->prims.append(PathPrimitive{PathPrimitive::Cubic, i, (i + 1) % 4});
    return path;
}

std::unique_ptr<PathShape> polygonAtOrigin(float r)
{
    auto path = std::make_unique<PathShape>();
    for (int i = 0; i < kPolygonSides; ++i) {
        const float a = 6.2831853f * static_cast<float>(i) / kPolygonSides;
        path->verts.append(PathVertex::at({r * std::cos(a), r * std::sin(a)}));
        path->prims.append(PathPrimitive{PathPrimitive::Line, i, (i + 1) % kPolygonSides});
    }
    return path;
}

// The document, its layers, preferences and view, made once and kept for the whole run.
struct Scene
{
    AppPrefs prefs;
    LaserDocument document;
    std::vector<std::unique_ptr<CutSetting>> layers;
    std::unique_ptr<EditWindow> view;
    QImage backBuffer{kViewWidth, kViewHeight, QImage::Format_ARGB32_Premultiplied};

    Scene()
    {
        appGlobals.prefs = &prefs;
        appGlobals.document = &document;
        appGlobals.workspace.workspaceSize = kWorkspace;
        const QColor colours[] = {Qt::black, Qt::red, Qt::blue, QColor(0, 160, 0)};
        for (int i = 0; i < 4; ++i) {
            auto layer = std::make_unique<CutSetting>();
            layer->paletteEntry->color = colours[i];
            layer->paletteEntry->index = i;
            layer->priority = i;
            // One layer in four is filled in the filled view.
            layer->subLayers[0].type = i == 2 ? CutType::Fill : CutType::Line;
            layers.push_back(std::move(layer));
        }
        for (int row = 0; row < kRows; ++row) {
            for (int col = 0; col < kColumns; ++col) {
                auto path = (row + col) % 2 ? polygonAtOrigin(kRadius) : circleAtOrigin(kRadius);
                // Layers in bands of rows, as a drawing imported by colour keeps them.
                path->cutSetting = layers[row * 4 / kRows].get();
                path->setTransform(Matrix2x3::fromTranslation(
                    {(col + 0.5f) * kPitchX, (row + 0.5f) * kPitchY}));
                path->markChanged();
                path->bounds();
                document.addShape(path.release(), false);
            }
        }
        view = std::make_unique<EditWindow>();
        view->resize(kViewWidth, kViewHeight);
    }

    void setZoom(float zoom)
    {
        view->viewCenter = {kWorkspace.x * 0.5f, kWorkspace.y * 0.5f};
        view->zoom = zoom;
        view->updateTransform();
    }

    void paint(bool filled)
    {
        prefs.FilledView = filled;
        backBuffer.fill(QColor(kGrey, kGrey, kGrey));
        QPainter painter(&backBuffer);
        view->paintShapes(&painter);
    }
};

Scene &scene()
{
    static Scene s;
    return s;
}

void repaint(benchmark::State &state, bool filled, bool antialias = true)
{
    Scene &s = scene();
    s.prefs.Antialiasing = antialias;
    s.setZoom(kZooms[state.range(0)]);
    const auto mode = static_cast<CacheMode>(state.range(1));
    s.view->useFlattenCache = mode != Off;
    s.paint(filled); // warms the cache
    for (auto _ : state) {
        if (mode == Cold)
            s.view->flattenCache->clear();
        s.paint(filled);
        benchmark::DoNotOptimize(s.backBuffer.constBits());
    }
    state.counters["points"] = paintPointCount;
    state.counters["cached"] = static_cast<double>(s.view->flattenCache->size());
}

void BM_RepaintOutline(benchmark::State &state)
{
    repaint(state, false);
}

void BM_RepaintFilled(benchmark::State &state)
{
    repaint(state, true);
}

// The outline view with the Antialiasing preference off, against the aliased floor.
void BM_RepaintOutlineAliased(benchmark::State &state)
{
    repaint(state, false, false);
}

// The floor: the same visible shapes' polylines, prepared once, drawn with one pen per layer
// colour change and no other work.
void BM_QPainterFloor(benchmark::State &state)
{
    Scene &s = scene();
    s.prefs.Antialiasing = state.range(1) != 0;
    s.setZoom(kZooms[state.range(0)]);
    s.view->useFlattenCache = true;
    s.paint(false); // sets the visible rectangles and the tolerance
    struct Prepared
    {
        QColor colour;
        std::vector<QPointF> points;
        std::vector<int> runStarts; // empty: one point
    };
    std::vector<Prepared> prepared;
    ShapeFlattenCache cache;
    cache.beginPaint();
    for (Shape *shape = s.document.firstShape(); shape; shape = shape->nextShape()) {
        if (!s.view->shapeInView(shape))
            continue;
        auto *path = static_cast<PathShape *>(shape);
        Prepared p;
        p.colour = path->cutSetting->paletteEntry->color;
        const Rect2 &b = shape->bounds();
        const float w = b.width * viewPixelsPerMm;
        const float h = b.height * viewPixelsPerMm;
        const QTransform t = Matrix2x3::combinedWith(shape->transform, s.view->viewTransform);
        if (w <= 1.0f && h <= 1.0f) {
            p.points.push_back(s.view->viewTransform.map(b.center().toQPointF()));
        } else {
            const ShapeFlattenCache::Entry &e =
                cache.lookUp(shape, *path, t, w > 2.0f && h > 2.0f, s.view->flattenToleranceSq);
            p.points.assign(e.points.cbegin(), e.points.cend());
            p.runStarts.assign(e.runStarts.cbegin(), e.runStarts.cend());
        }
        prepared.push_back(std::move(p));
    }
    long points = 0;
    for (auto _ : state) {
        s.backBuffer.fill(QColor(kGrey, kGrey, kGrey));
        QPainter painter(&s.backBuffer);
        painter.setRenderHint(QPainter::Antialiasing, s.prefs.Antialiasing);
        QColor current;
        points = 0;
        for (const Prepared &p : prepared) {
            if (p.colour != current) {
                painter.setPen(QPen(p.colour, 0));
                current = p.colour;
            }
            if (p.runStarts.empty()) {
                painter.drawPoint(p.points[0]);
                continue;
            }
            for (size_t k = 0; k + 1 < p.runStarts.size(); ++k) {
                const int n = p.runStarts[k + 1] - p.runStarts[k];
                painter.drawPolyline(p.points.data() + p.runStarts[k], n);
                points += n;
            }
        }
        painter.end();
        benchmark::DoNotOptimize(s.backBuffer.constBits());
    }
    state.counters["points"] = static_cast<double>(points);
}

// zoom index 0..2 (0.1, 1, 100) x cache mode (warm, cold, off)
BENCHMARK(BM_RepaintOutline)
    ->ArgsProduct({{0, 1, 2}, {Warm, Cold, Off}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_RepaintFilled)
    ->ArgsProduct({{0, 1, 2}, {Warm, Cold, Off}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_RepaintOutlineAliased)
    ->ArgsProduct({{0, 1, 2}, {Warm}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
// zoom index x antialiasing (1 on, 0 off)
BENCHMARK(BM_QPainterFloor)->ArgsProduct({{0, 1, 2}, {1, 0}})->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

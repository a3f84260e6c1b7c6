// Live framing's outline computation, which runs again on every scale or rotation step and on
// the Image Bounds box: 1k, 10k and 50k small closed paths, and a 4000 x 4000 pixel bitmap
// framed by its ink. Each is timed beside its floor, the flattening of the same shapes and
// PathTree::build over the result, which the computation cannot do without.

#include "core/AppGlobals.h"
#include "document/CutLayerLists.h"
#include "document/pathengine/PathTree.h"
#include "document/shapes/BitmapShape.h"
#include "document/shapes/PathShape.h"
#include "ui/preview/FrameAdvanced.h"
#include "ui/preview/Ui_FrameAdvanced.h"
#include "ui/prefs/AppPrefs.h"

#include <QCheckBox>
#include <QList>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

namespace {

constexpr float kField = 300.0f;
constexpr float kSide = 0.8f;
constexpr int kBitmapPixels = 4000;

// n small squares scattered over the field (a fixed seed), some inside others.
struct Scene
{
    std::vector<std::unique_ptr<PathShape>> owned;
    QList<Shape *> list;

    explicit Scene(int n)
    {
        std::mt19937 random(1234);
        std::uniform_real_distribution<float> at(0.0f, kField - 2 * kSide);
        owned.reserve(size_t(n));
        for (int i = 0; i < n; ++i) {
            const float x = at(random);
            const float y = at(random);
            const float side = (i % 5 == 0) ? 2 * kSide : kSide;
            auto path = std::make_unique<PathShape>();
            path->addLine({x, y}, {x + side, y});
            path->addLine({x + side, y}, {x + side, y + side});
            path->addLine({x + side, y + side}, {x, y + side});
            path->addLine({x, y + side}, {x, y});
            path->cutSetting = cutSettingAt(0, false);
            path->updateBounds();
            list.append(path.get());
            owned.push_back(std::move(path));
        }
    }
};

struct Bitmap
{
    BitmapShape shape;
    Bitmap()
    {
        QImage image(kBitmapPixels, kBitmapPixels, QImage::Format_Grayscale8);
        image.fill(255);
        QPainter painter(&image);
        painter.setBrush(Qt::black);
        painter.drawEllipse(600, 800, 2400, 2600);
        painter.end();
        shape.cutSetting = cutSettingAt(0, true);
        shape.setImage(image, false, false, false);
        shape.width = shape.height = 200.0f;
        shape.halfWidth = shape.halfHeight = 100.0f;
        shape.setTransform(Matrix2x3::fromTranslation({150.0f, 150.0f}));
        shape.updateBounds();
    }
};

AppPrefs &benchPrefs()
{
    static AppPrefs prefs;
    appGlobals.prefs = &prefs;
    prefs.Frame_ImageBounds = false;
    return prefs;
}

void BM_ComputeOutlines(benchmark::State &state)
{
    benchPrefs();
    Scene scene(int(state.range(0)));
    FrameAdvanced dialog;
    dialog.configure(true, true, true, false, true);
    for (auto _ : state) {
        dialog.setShapes(scene.list, {});
        benchmark::DoNotOptimize(dialog.outlines[FrameAdvanced::AllContours].size());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ComputeOutlines)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);

// The floor: the same flattening and the containment tree alone.
void BM_FlattenAndPathTree(benchmark::State &state)
{
    Scene scene(int(state.range(0)));
    for (auto _ : state) {
        QList<Shape *> flat;
        for (Shape *s : std::as_const(scene.list))
            s->appendSubpaths(flat, FrameAdvanced::kFlattenTolerance);
        PathTree tree;
        tree.markShapes = false;
        tree.logTiming = false;
        tree.build(flat, false, false, true);
        benchmark::DoNotOptimize(tree.nodes.size());
        qDeleteAll(flat);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FlattenAndPathTree)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);

void BM_ImageBoundsBitmap(benchmark::State &state)
{
    benchPrefs();
    Bitmap bitmap;
    FrameAdvanced dialog;
    dialog.configure(true, true, true, false, true);
    dialog.form().cbImageBounds->blockSignals(true);
    dialog.form().cbImageBounds->setChecked(true);
    for (auto _ : state) {
        dialog.setShapes({&bitmap.shape}, {});
        benchmark::DoNotOptimize(dialog.outlines[FrameAdvanced::AllContours].size());
    }
}
BENCHMARK(BM_ImageBoundsBitmap)->Unit(benchmark::kMillisecond);

} // namespace

namespace {

// The nearest-neighbour order alone, over the flattened scene.
void BM_OrderNearest(benchmark::State &state)
{
    Scene scene(int(state.range(0)));
    QList<Shape *> flat;
    for (Shape *s : std::as_const(scene.list))
        s->appendSubpaths(flat, FrameAdvanced::kFlattenTolerance);
    for (auto _ : state)
        benchmark::DoNotOptimize(FrameAdvanced::orderNearest(flat).size());
    qDeleteAll(flat);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_OrderNearest)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);

} // namespace

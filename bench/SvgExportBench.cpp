// Exporting 100,000 closed paths on a fill layer: merged through the containment tree (every
// third square holds a smaller one), beside the same export with every shape written directly.
#include "document/CutLayerLists.h"
#include "document/CutSetting.h"
#include "document/shapes/PathShape.h"
#include "fileio/SVGTranslator.h"

#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QByteArray>

#include <memory>
#include <vector>

namespace {

// Fills a grid with squares on one shared fill layer and exports them to memory, timing the
// translator without disk access. The drawing is built once, on first use, and both benchmarks
// then export the same shapes. They differ only in the writeShapesDirectly flag, so their times
// and byte counts can be compared directly.
constexpr int kPathCount = 100000;
constexpr int kColumns = 400;
constexpr float kPitch = 10.0f; // mm between cells
constexpr float kOuter = 8.0f;
constexpr float kInner = 3.0f;

std::unique_ptr<PathShape> squareAt(float x, float y, float size, CutSetting *layer)
{
    auto p = std::make_unique<PathShape>();
    p->verts.append(PathVertex::at({x, y}));
    p->verts.append(PathVertex::at({x + size, y}));
    p->verts.append(PathVertex::at({x + size, y + size}));
    p->verts.append(PathVertex::at({x, y + size}));
    for (int i = 0; i < 4; ++i)
        p->prims.append(PathPrimitive{PathPrimitive::Line, i, (i + 1) % 4});
    p->cutSetting = layer;
    return p;
}

// Members are destroyed in reverse order, so layer must stay declared before owned: the shapes
// point at it through cutSetting.
struct Drawing
{
    Drawing()
    {
        // The default layers must exist before cutSettingAt() is dereferenced on the next line.
        buildDefaultCutLayers();
        layer = std::make_unique<CutSetting>(*cutSettingAt(1, false));
        layer->subLayers[0].type = CutType::Fill;
        int cell = 0;
        while (static_cast<int>(owned.size()) < kPathCount) {
            const float x = static_cast<float>(cell % kColumns) * kPitch;
            const float y = static_cast<float>(cell / kColumns) * kPitch;
            owned.push_back(squareAt(x, y, kOuter, layer.get()));
            // Three cells give four paths, so 100,000 paths take 75,000 cells. The size test keeps
            // the count exact for other totals: with 5, cell 3 adds its outer square and no inner
            // one. An inner square spans 2 to 5 inside an outer one of 0 to 8.
            if (cell % 3 == 0 && static_cast<int>(owned.size()) < kPathCount)
                owned.push_back(squareAt(x + 2.0f, y + 2.0f, kInner, layer.get()));
            ++cell;
        }
        for (auto &p : owned)
            shapes.append(p.get());
    }
    std::unique_ptr<CutSetting> layer;
    std::vector<std::unique_ptr<PathShape>> owned;
    QList<Shape *> shapes;
};

Drawing &drawing()
{
    static Drawing d;
    return d;
}

void exportDrawing(benchmark::State &state, bool direct)
{
    // Fetched ahead of the loop so that the first call, which builds the drawing, is not timed.
    Drawing &d = drawing();
    qint64 bytes = 0;
    for (auto _ : state) {
        // The buffer writes into out, so out is declared first and outlives it. Starting empty
        // each time makes its final size that of one export.
        QByteArray out;
        QBuffer buffer(&out);
        buffer.open(QIODevice::WriteOnly);
        SVGTranslator t;
        t.writeShapesDirectly = direct;
        benchmark::DoNotOptimize(t.exportShapes(d.shapes, &buffer));
        bytes = out.size();
    }
    state.counters["paths"] = kPathCount;
    state.counters["bytes"] = static_cast<double>(bytes);
}

void BM_SvgExportMerged(benchmark::State &state) { exportDrawing(state, false); }
void BM_SvgExportDirect(benchmark::State &state) { exportDrawing(state, true); }

} // namespace

BENCHMARK(BM_SvgExportMerged)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SvgExportDirect)->Unit(benchmark::kMillisecond);

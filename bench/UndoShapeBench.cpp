// Pasting a large clipboard through the undo command: 10 000 detailed parts (an exploded
// 100 x 100 array) pasted, undone and redone in a pooled document. The raw copy of the same
// shapes, as ShapeCopyBench measures it, is the floor: what the command adds on top of it is
// the document, link map, layer counts and selection bookkeeping, and should stay small.

#include "core/AppGlobals.h"
#include "document/CutLayerLists.h"
#include "document/LaserDocument.h"
#include "document/shapes/ArrayShape.h"
#include "document/shapes/PathShape.h"
#include "document/shapes/ShapeCopier.h"
#include "document/shapes/ShapeSelection.h"
#include "document/undo/UndoPasteShapes.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace {

constexpr int kGridSide = 100; // 10 000 shapes
constexpr int kSourcePoints = 120;
const Point2 kPasteOffset(10.0f, 10.0f);

std::unique_ptr<PathShape> detailedPart()
{
    auto p = std::make_unique<PathShape>();
    Point2 prev(12.0f, 0.0f);
    for (int i = 1; i <= kSourcePoints; ++i) {
        const float a = 6.2831855f * float(i) / float(kSourcePoints);
        const float r = 10.0f + 2.0f * std::sin(7.0f * a);
        const Point2 next(r * std::cos(a), r * std::sin(a));
        const Point2 d = (next - prev) * (1.0f / 3.0f);
        p->addCurve(prev, prev + Point2(d.x - d.y * 0.2f, d.y + d.x * 0.2f),
                    next - Point2(d.x + d.y * 0.2f, d.y - d.x * 0.2f), next);
        prev = next;
    }
    p->cutSetting = cutSettingAt(1, false);
    return p;
}

// The clipboard: the part and its 9 999 array placements as real shapes, outside the
// (pooled, current) document they are pasted into.
struct Clipboard
{
    Clipboard()
    {
        document.shareGeometry = true;
        appGlobals.document = &document;
        part = detailedPart();
        part->shareGeometry(document);
        ArrayShape array;
        array.addSources({part.get()});
        array.params.numCols = kGridSide;
        array.params.numRows = kGridSide;
        array.markChanged();
        shapes = array.takeInstances();
        array.detachSources();
        shapes.prepend(part.get());
    }
    ~Clipboard()
    {
        appGlobals.selection->clear();
        shapes.removeFirst();
        qDeleteAll(shapes);
        appGlobals.document = nullptr;
    }
    LaserDocument document; // outlives the paths released into its pools
    std::unique_ptr<PathShape> part;
    QList<Shape *> shapes;
};

void BM_RawCopy10k(benchmark::State &state)
{
    Clipboard clip;
    for (auto _ : state) {
        ShapeCopier copier;
        copier.copyShapes(clip.shapes, 0);
        copier.relinkCopies();
        benchmark::DoNotOptimize(copier.copies.size());
        state.PauseTiming();
        qDeleteAll(copier.copies);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * clip.shapes.size());
}
BENCHMARK(BM_RawCopy10k)->Unit(benchmark::kMillisecond);

void BM_UndoPasteShapesApply10k(benchmark::State &state)
{
    Clipboard clip;
    for (auto _ : state) {
        auto paste = std::make_unique<UndoPasteShapes>(clip.shapes, kPasteOffset);
        benchmark::DoNotOptimize(paste.get());
        state.PauseTiming();
        paste->undo();
        paste.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * clip.shapes.size());
}
BENCHMARK(BM_UndoPasteShapesApply10k)->Unit(benchmark::kMillisecond);

void BM_UndoPasteShapesUndo10k(benchmark::State &state)
{
    Clipboard clip;
    UndoPasteShapes paste(clip.shapes, kPasteOffset);
    for (auto _ : state) {
        paste.undo();
        state.PauseTiming();
        paste.redo();
        state.ResumeTiming();
    }
    paste.undo();
    state.SetItemsProcessed(state.iterations() * clip.shapes.size());
}
BENCHMARK(BM_UndoPasteShapesUndo10k)->Unit(benchmark::kMillisecond);

void BM_UndoPasteShapesRedo10k(benchmark::State &state)
{
    Clipboard clip;
    UndoPasteShapes paste(clip.shapes, kPasteOffset);
    paste.undo();
    for (auto _ : state) {
        paste.redo();
        state.PauseTiming();
        paste.undo();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * clip.shapes.size());
}
BENCHMARK(BM_UndoPasteShapesRedo10k)->Unit(benchmark::kMillisecond);

} // namespace

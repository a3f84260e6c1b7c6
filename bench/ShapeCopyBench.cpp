// Copying a large array: turning a 50 x 50 array into real shapes (what output, convert and
// explode do) and pasting those 2500 shapes again, with the document's list pooling on. A
// user waits for both with the mouse held still, so they must stay well below a second.

#include "core/AppGlobals.h"
#include "document/LaserDocument.h"
#include "document/shapes/ArrayShape.h"
#include "document/shapes/GroupShape.h"
#include "document/shapes/PathShape.h"
#include "document/shapes/ShapeCopier.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace {

constexpr int kGridSide = 50;
constexpr int kSourcePoints = 120; // a detailed part: a wavy outline of curves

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
    return p;
}

// The copiers take the current document, whose pools the copied paths join.
struct ArrayFixture
{
    ArrayFixture()
    {
        document.shareGeometry = true;
        appGlobals.document = &document;
        part = detailedPart();
        part->shareGeometry(document);
        array.addSources({part.get()});
        array.params.numCols = kGridSide;
        array.params.numRows = kGridSide;
        array.markChanged();
    }
    ~ArrayFixture()
    {
        array.detachSources();
        appGlobals.document = nullptr;
    }
    LaserDocument document; // outlives the paths released into its pools
    std::unique_ptr<PathShape> part;
    ArrayShape array;
};

void BM_CopyArray50x50(benchmark::State &state)
{
    ArrayFixture f;
    for (auto _ : state) {
        QList<Shape *> copies = f.array.takeInstances();
        benchmark::DoNotOptimize(copies.size());
        state.PauseTiming();
        qDeleteAll(copies);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * (kGridSide * kGridSide - 1));
}
BENCHMARK(BM_CopyArray50x50)->Unit(benchmark::kMillisecond);

void BM_PasteArrayCopies50x50(benchmark::State &state)
{
    ArrayFixture f;
    QList<Shape *> clipboard = f.array.takeInstances();
    clipboard.prepend(f.part.get());
    for (auto _ : state) {
        ShapeCopier copier;
        copier.copyShapes(clipboard, 0);
        copier.relinkCopies();
        benchmark::DoNotOptimize(copier.copies.size());
        state.PauseTiming();
        qDeleteAll(copier.copies);
        state.ResumeTiming();
    }
    clipboard.removeFirst();
    qDeleteAll(clipboard);
    state.SetItemsProcessed(state.iterations() * kGridSide * kGridSide);
}
BENCHMARK(BM_PasteArrayCopies50x50)->Unit(benchmark::kMillisecond);

// The same paste with the 2500 parts inside one group, as an exploded array usually is.
void BM_PasteGroupedArray50x50(benchmark::State &state)
{
    ArrayFixture f;
    GroupShape group;
    for (Shape *s : f.array.takeInstances())
        group.addChild(s, false);
    for (auto _ : state) {
        ShapeCopier copier;
        copier.copyShape(&group, 0);
        copier.relinkCopies();
        benchmark::DoNotOptimize(copier.flatCopies.size());
        state.PauseTiming();
        qDeleteAll(copier.copies);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PasteGroupedArray50x50)->Unit(benchmark::kMillisecond);

} // namespace


// Filing the shapes of a large import by colour, dropping the ones the importer discards and
// giving the rest their layers. The map keeps a hash of the shape pointers, so a plain hash
// insert and remove of the same pointers (BM_ShapeHashFloor) is the floor it is measured
// against; a discard must stay cheap even when one colour holds every shape.

#include "document/translators/ImportColorMap.h"

#include "document/shapes/RectShape.h"

#include <benchmark/benchmark.h>

#include <QColor>
#include <QHash>
#include <QList>

#include <memory>
#include <random>
#include <vector>

namespace {

constexpr int kShapeCount = 100000;
constexpr int kDiscardEvery = 10;

struct Drawing
{
    std::vector<std::unique_ptr<Shape>> shapes;
    QList<QColor> colourOf; // per shape

    explicit Drawing(int colourCount)
    {
        std::mt19937 rng(42);
        std::uniform_int_distribution<uint32_t> rgb(0, 0xffffff);
        std::uniform_int_distribution<int> pick(0, colourCount - 1);
        QList<QColor> colours;
        for (int i = 0; i < colourCount; ++i)
            colours.append(QColor(QRgb(rgb(rng))));
        shapes.reserve(kShapeCount);
        for (int i = 0; i < kShapeCount; ++i) {
            shapes.push_back(std::make_unique<RectShape>());
            colourOf.append(colours[pick(rng)]);
        }
    }
};

// Arguments: colours, and whether a shape is discarded right after it is filed (1) or in a
// later pass over the whole import (0).
void BM_ImportColorMap(benchmark::State &state)
{
    const Drawing drawing(int(state.range(0)));
    const bool discardAtOnce = state.range(1) != 0;
    for (auto _ : state) {
        ImportColorMap map;
        for (int i = 0; i < kShapeCount; ++i) {
            map.addShape(drawing.colourOf[i], drawing.shapes[size_t(i)].get());
            if (discardAtOnce && i % kDiscardEvery == 0)
                map.moveShape(drawing.colourOf[i], drawing.shapes[size_t(i)].get());
        }
        if (!discardAtOnce) {
            for (int i = 0; i < kShapeCount; i += kDiscardEvery)
                map.moveShape(drawing.colourOf[i], drawing.shapes[size_t(i)].get());
        }
        assignImportLayers(map);
        benchmark::DoNotOptimize(map.groups().size());
    }
    state.SetItemsProcessed(state.iterations() * kShapeCount);
}
BENCHMARK(BM_ImportColorMap)
    ->ArgNames({"colours", "atOnce"})
    ->Args({300, 0})
    ->Args({300, 1})
    ->Args({1, 1})
    ->Args({1, 0})
    ->Unit(benchmark::kMillisecond);

// The floor: a hash insert of every shape pointer and a remove of the discarded ones.
void BM_ShapeHashFloor(benchmark::State &state)
{
    const Drawing drawing(1);
    for (auto _ : state) {
        QHash<const Shape *, int32_t> hash;
        for (int i = 0; i < kShapeCount; ++i)
            hash.insert(drawing.shapes[size_t(i)].get(), i);
        for (int i = 0; i < kShapeCount; i += kDiscardEvery)
            hash.remove(drawing.shapes[size_t(i)].get());
        benchmark::DoNotOptimize(hash.size());
    }
    state.SetItemsProcessed(state.iterations() * kShapeCount);
}
BENCHMARK(BM_ShapeHashFloor)->Unit(benchmark::kMillisecond);

} // namespace

// Deleting a large selection through the undo command: 50 000 selected rectangles deleted and
// brought back. The bare list operations over the same shapes (removeShape, then
// insertShapeAfter in reverse, use counts included) are the floor; what the command adds is
// the records, the working selection and its replacement, and must stay linear.

#include "core/AppGlobals.h"
#include "document/CutLayerLists.h"
#include "document/LaserDocument.h"
#include "document/shapes/RectShape.h"
#include "document/shapes/ShapeSelection.h"
#include "document/undo/UndoDeleteShapes.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kShapeCount = 50000;
constexpr int kLayers = 30;

struct SelectedDocument
{
    SelectedDocument()
    {
        appGlobals.document = &document;
        for (int i = 0; i < kShapeCount; ++i) {
            auto *r = new RectShape;
            r->halfWidth = 1.0f;
            r->halfHeight = 1.0f;
            r->cutSetting = cutSettingAt(i % kLayers, false);
            r->setTransform(Matrix2x3::fromTranslation({float(i % 250) * 3.0f, float(i / 250) * 3.0f}));
            document.addShape(r, true);
            shapes.append(r);
        }
        appGlobals.selection->setShapes(shapes);
    }
    ~SelectedDocument()
    {
        appGlobals.selection->clear();
        appGlobals.document = nullptr;
    }
    LaserDocument document;
    QList<Shape *> shapes;
};

void BM_BareRemoveAndInsert50k(benchmark::State &state)
{
    SelectedDocument d;
    QList<Shape *> previous(d.shapes.size());
    for (auto _ : state) {
        for (qsizetype i = 0; i < d.shapes.size(); ++i) {
            previous[i] = d.shapes[i]->prevShape();
            d.document.removeShape(d.shapes[i], true);
        }
        for (qsizetype i = d.shapes.size() - 1; i >= 0; --i)
            d.document.insertShapeAfter(d.shapes[i], true, previous[i]);
        benchmark::DoNotOptimize(d.document.firstShape());
    }
    state.SetItemsProcessed(state.iterations() * d.shapes.size());
}
BENCHMARK(BM_BareRemoveAndInsert50k)->Unit(benchmark::kMillisecond);

void BM_UndoDeleteShapesApplyAndUndo50k(benchmark::State &state)
{
    SelectedDocument d;
    for (auto _ : state) {
        auto cmd = std::make_unique<UndoDeleteShapes>(d.shapes, false, true);
        cmd->undo();
        benchmark::DoNotOptimize(cmd.get());
        state.PauseTiming();
        cmd.reset(); // undone: owns nothing
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * d.shapes.size());
}
BENCHMARK(BM_UndoDeleteShapesApplyAndUndo50k)->Unit(benchmark::kMillisecond);

void BM_UndoDeleteShapesRedoAndUndo50k(benchmark::State &state)
{
    SelectedDocument d;
    UndoDeleteShapes cmd(d.shapes, false, true);
    cmd.undo();
    for (auto _ : state) {
        cmd.redo();
        cmd.undo();
        benchmark::DoNotOptimize(d.document.firstShape());
    }
    state.SetItemsProcessed(state.iterations() * d.shapes.size());
}
BENCHMARK(BM_UndoDeleteShapesRedoAndUndo50k)->Unit(benchmark::kMillisecond);

} // namespace

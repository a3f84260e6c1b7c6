// A drag of 10 000 selected shapes: 600 mouse events, each a move command merged into the
// step before. Translating the shapes is the floor every event pays; the merge test on top of
// it must stay linear and well below it, in the usual case of the same selection list and in
// the one where the tool hands over the shapes in another order.

#include "core/AppGlobals.h"
#include "document/LaserDocument.h"
#include "document/shapes/RectShape.h"
#include "document/undo/UndoMoveShapes.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

namespace {

constexpr int kShapes = 10000;
constexpr int kEvents = 600;
const Point2 kStep(0.05f, -0.02f);

struct Selection
{
    Selection()
    {
        appGlobals.document = &document;
        for (int i = 0; i < kShapes; ++i) {
            auto *r = new RectShape;
            r->halfWidth = 2.0f;
            r->halfHeight = 1.0f;
            r->setTransform(Matrix2x3::fromTranslation(Point2(float(i % 100) * 5.0f, float(i / 100) * 3.0f)));
            document.addShape(r, false);
            shapes.append(r);
        }
        shuffled = shapes;
        std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(7));
    }
    ~Selection() { appGlobals.document = nullptr; }

    LaserDocument document;
    QList<Shape *> shapes;
    QList<Shape *> shuffled;
};

Selection &selection()
{
    static Selection s;
    return s;
}

// The floor: one event's translation of every selected shape.
void BM_TranslateSelection(benchmark::State &state)
{
    Selection &s = selection();
    for (auto _ : state) {
        for (Shape *shape : std::as_const(s.shapes))
            shape->translate(kStep);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kShapes);
}
BENCHMARK(BM_TranslateSelection)->Unit(benchmark::kMicrosecond);

// One event's merge test against the previous command; arg 1 lists the shapes in another order.
void BM_MergeMoveEvent(benchmark::State &state)
{
    Selection &s = selection();
    const QList<Shape *> &newer = state.range(0) ? s.shuffled : s.shapes;
    // Commands are built once: only mergeWith is timed.
    auto previous = std::make_unique<UndoMoveShapes>(s.shapes, Point2(0.0f, 0.0f));
    auto current = std::make_unique<UndoMoveShapes>(newer, Point2(0.0f, 0.0f));
    for (auto _ : state) {
        current->timeStamp = previous->timeStamp;
        benchmark::DoNotOptimize(current->mergeWith(previous.get()));
    }
    state.SetItemsProcessed(state.iterations() * kShapes);
}
BENCHMARK(BM_MergeMoveEvent)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The whole drag: 600 move commands, each merged into the one before, as the stack does it.
void BM_DragOf600Events(benchmark::State &state)
{
    Selection &s = selection();
    for (auto _ : state) {
        auto step = std::make_unique<UndoMoveShapes>(s.shapes, kStep);
        for (int e = 1; e < kEvents; ++e) {
            auto next = std::make_unique<UndoMoveShapes>(state.range(0) && (e & 1) ? s.shuffled : s.shapes, kStep);
            next->timeStamp = step->timeStamp;
            if (!next->mergeWith(step.get()))
                state.SkipWithError("a drag event did not merge");
            step = std::move(next);
        }
        benchmark::DoNotOptimize(step->offset);
    }
    state.counters["per_event"] = benchmark::Counter(
        double(kEvents), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_DragOf600Events)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

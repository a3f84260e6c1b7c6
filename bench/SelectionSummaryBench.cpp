// The selection summary the main window recomputes on every refresh, over 100k selected shapes
// (closed paths and rectangles in turn), beside one pass of boundsOfShapes over the same list
// as the floor any walk over the selection pays.

#include "document/shapeops/SelectionSummaryQueries.h"
#include "document/shapes/PathShape.h"
#include "document/shapes/RectShape.h"
#include "document/shapes/ShapeListBounds.h"
#include "document/shapes/ShapeSelection.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

// Lays out paths and rectangles on a grid, selects them all, and times the summary and the plain
// bounds pass over that one selection. Both benchmarks share a single static instance, built on
// first use ahead of the timed loop, so they walk the same shapes in the same memory layout.
// Reporting the same item count lets their rates be compared directly.
constexpr int kShapes = 100000;
constexpr float kPitch = 12.0f;
constexpr int kPerRow = 300;

struct Selected
{
    Selected()
    {
        for (int i = 0; i < kShapes; ++i) {
            // Shape 301 lands in column 1 of row 1, at (12, 12). A row holds an even number of
            // shapes, so each column is of one kind.
            const float x = float(i % kPerRow) * kPitch;
            const float y = float(i / kPerRow) * kPitch;
            if (i % 2 == 0) {
                auto p = std::make_unique<PathShape>();
                p->verts.append(PathVertex::at({x, y}));
                p->verts.append(PathVertex::at({x + 10, y}));
                p->verts.append(PathVertex::at({x + 10, y + 10}));
                p->verts.append(PathVertex::at({x, y + 10}));
                // The modulo closes the outline: the lines run 0-1, 1-2, 2-3 and 3-0.
                for (int v = 0; v < 4; ++v)
                    p->prims.append({PathPrimitive::Line, v, (v + 1) % 4});
                owned.push_back(std::move(p));
            } else {
                auto r = std::make_unique<RectShape>();
                r->halfWidth = 5.0f;
                r->halfHeight = 5.0f;
                // The rectangle is placed by its centre, so the shift by 5 gives it the same 10 x
                // 10 box as a path in that cell.
                r->setTransform(Matrix2x3::fromTranslation({x + 5, y + 5}));
                owned.push_back(std::move(r));
            }
            list.append(owned.back().get());
        }
        selection.setShapes(list);
    }
    // Clears the selection while the shapes it points to still exist; the members, with the owning
    // vector last, are destroyed after this.
    ~Selected() { selection.clear(); }

    std::vector<std::unique_ptr<Shape>> owned;
    QList<Shape *> list;
    ShapeSelection selection{ShapeSelection::kSelectionSlot};
};

Selected &selected()
{
    static Selected s;
    return s;
}

void BM_ComputeSelectionSummary(benchmark::State &state)
{
    Selected &s = selected();
    SelectionSummary summary;
    for (auto _ : state) {
        computeSelectionSummary(s.selection, summary);
        benchmark::DoNotOptimize(summary);
    }
    state.SetItemsProcessed(state.iterations() * kShapes);
}
BENCHMARK(BM_ComputeSelectionSummary)->Unit(benchmark::kMillisecond);

void BM_BoundsOfShapesFloor(benchmark::State &state)
{
    Selected &s = selected();
    for (auto _ : state)
        benchmark::DoNotOptimize(boundsOfShapes(s.selection.shapes));
    state.SetItemsProcessed(state.iterations() * kShapes);
}
BENCHMARK(BM_BoundsOfShapesFloor)->Unit(benchmark::kMillisecond);

} // namespace

// The duplicate and open-shape check a build runs right after flattening: on the job of
// letters and circles the build benchmark plans, and on squares stacked in one column (one x
// for all, none a duplicate), where every pair falls into the window on x.

#include "core/geometry/Matrix2x3.h"
#include "document/CutLayerLists.h"
#include "document/shapes/PathShape.h"
#include "planning/CutBuilder.h"

#include "support/BenchScenes.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

constexpr int kShapes = 25000;
constexpr float kSquareSize = 2.0f;
constexpr float kColumnPitch = 3.0f;

// The flattened job of `shapes` document shapes, as the check finds it.
void flattenInto(CutBuilder &plan, const QList<Shape *> &shapes)
{
    for (Shape *s : shapes)
        plan.flattenShape(s, Matrix2x3::identity());
}

void runCheck(benchmark::State &state, CutBuilder &plan)
{
    bool passed = false;
    for (auto _ : state)
        passed = plan.checkDuplicatesAndOpenShapes();
    state.counters["outlines"] = double(plan.output.size());
    state.counters["passed"] = passed ? 1.0 : 0.0;
}

void BM_DuplicateCheck_LettersAndCircles(benchmark::State &state)
{
    const int count = int(state.range(0));
    LettersAndCircles job(count / 5, count - count / 5);
    CutBuilder plan;
    flattenInto(plan, job.list);
    runCheck(state, plan);
}
BENCHMARK(BM_DuplicateCheck_LettersAndCircles)->Arg(kShapes)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DuplicateCheck_OneColumn(benchmark::State &state)
{
    const int count = int(state.range(0));
    std::vector<std::unique_ptr<PathShape>> squares;
    QList<Shape *> list;
    for (int i = 0; i < count; ++i) {
        auto p = std::make_unique<PathShape>();
        const float y = float(i) * kColumnPitch;
        p->addLine({0, y}, {kSquareSize, y});
        p->addLine({kSquareSize, y}, {kSquareSize, y + kSquareSize});
        p->addLine({kSquareSize, y + kSquareSize}, {0, y + kSquareSize});
        p->addLine({0, y + kSquareSize}, {0, y});
        p->cutSetting = cutSettingAt(1, false);
        list.append(p.get());
        squares.push_back(std::move(p));
    }
    CutBuilder plan;
    flattenInto(plan, list);
    runCheck(state, plan);
}
BENCHMARK(BM_DuplicateCheck_OneColumn)->Arg(kShapes)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

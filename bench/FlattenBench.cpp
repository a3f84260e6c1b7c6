// Flattening a job into a cut plan: the 25,000-shape job (a text of 5,000 letters and 20,000
// small circles on two layers), beside converting the same shapes to paths alone, the floor
// the walk, the run splitting, the gap joining and the job-local settings add to.

#include "core/geometry/Matrix2x3.h"
#include "document/CutLayerLists.h"
#include "document/DocumentPrefs.h"
#include "document/shapes/TextShape.h"
#include "planning/CutBuilder.h"

#include "support/BenchScenes.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

constexpr int kLetters = 5000;
constexpr int kCircles = 20000;

// The document side of the job, built once; the text's outline is laid out before timing, as
// a document's is before a build.
struct Job : LettersAndCircles
{
    Job() : LettersAndCircles(kLetters, kCircles) {}
};

Job &job()
{
    static Job j;
    return j;
}

void BM_FlattenJob(benchmark::State &state)
{
    Job &j = job();
    qsizetype paths = 0;
    for (auto _ : state) {
        CutBuilder plan;
        for (const auto &s : j.shapes)
            plan.flattenShape(s.get(), Matrix2x3::identity());
        paths = plan.output.size();
        benchmark::DoNotOptimize(paths);
    }
    state.SetItemsProcessed(state.iterations() * qsizetype(j.shapes.size()));
    state.counters["paths"] = double(paths);
    state.SetLabel("5,000 letters + 20,000 circles; plan built and freed");
}
BENCHMARK(BM_FlattenJob)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ToPathsAlone(benchmark::State &state)
{
    Job &j = job();
    const double tolerance = DocumentPrefs::outputTolerance();
    for (auto _ : state) {
        for (const auto &s : j.shapes) {
            std::unique_ptr<Shape> converted(s->toPaths(tolerance, Matrix2x3::identity()));
            benchmark::DoNotOptimize(converted.get());
        }
    }
    state.SetItemsProcessed(state.iterations() * qsizetype(j.shapes.size()));
    state.SetLabel("the same shapes converted and freed");
}
BENCHMARK(BM_ToPathsAlone)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

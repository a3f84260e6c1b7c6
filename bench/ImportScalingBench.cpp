// How the import's time grows with the size of one thing in the file: a DXF spline's control
// points and an Illustrator file's group nesting. The largest size of each also shows the
// growth exponent against the smallest, log(t_large / t_small) / log(n_large / n_small): 1 is
// linear time, 2 quadratic.
#include "../tests/support/HostileImportFiles.h"

#include "document/DocumentPrefs.h"
#include "document/shapes/GroupShape.h"
#include "fileio/AITranslator.h"
#include "fileio/DXFTranslator.h"

#include <benchmark/benchmark.h>

#include <QByteArray>

#include <chrono>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace {

// Seconds per import by family and size, for the exponent of the family's largest size.
std::map<std::string, std::map<int64_t, double>> &timings()
{
    static std::map<std::string, std::map<int64_t, double>> t;
    return t;
}

void timeImports(benchmark::State &state, const std::string &family, const QByteArray &bytes,
                 const std::function<Shape *(const QByteArray &)> &import)
{
    int64_t shapes = 0;
    double seconds = 0.0;
    int64_t runs = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        std::unique_ptr<Shape> root(import(bytes));
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ++runs;
        state.PauseTiming();
        shapes = root && root->kind() == ShapeKind::Group ? static_cast<GroupShape *>(root.get())->countShapes() : 0;
        root.reset();
        state.ResumeTiming();
    }
    state.counters["shapes"] = double(shapes);
    const int64_t n = state.range(0);
    auto &sizes = timings()[family];
    sizes[n] = seconds / double(std::max<int64_t>(runs, 1));
    if (sizes.size() >= 2 && n == sizes.rbegin()->first) {
        const auto &[small, tSmall] = *sizes.begin();
        const double exponent = std::log(sizes[n] / tSmall) / std::log(double(n) / double(small));
        state.counters["growth_exponent"] = exponent;
    }
}

void BM_DxfSplineControlPoints(benchmark::State &state)
{
    DocumentPrefs::setDxfAutoClose(0.0f);
    timeImports(state, "spline", testsupport::dxfSpline(int(state.range(0))), [](const QByteArray &b) {
        DXFTranslator t;
        return t.importData(b.constData(), b.size());
    });
}

void BM_AiNestedGroups(benchmark::State &state)
{
    timeImports(state, "nested groups", testsupport::nestedGroupsAi(int(state.range(0))), [](const QByteArray &b) {
        AITranslator t;
        return t.importData(b.constData(), b.size());
    });
}

} // namespace

BENCHMARK(BM_DxfSplineControlPoints)->Arg(10000)->Arg(40000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AiNestedGroups)->Arg(20000)->Arg(100000)->Unit(benchmark::kMillisecond);

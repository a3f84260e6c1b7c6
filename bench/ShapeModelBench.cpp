// Wireframe outline of large 3-D meshes (scanned parts and terrain come with hundreds of
// thousands of triangles): building it must grow about linearly with the mesh, or opening
// such a model stalls the design view.

#include "document/shapes/ModelShape.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace {

// An n x n grid of quads, two triangles each, over a gently waved surface: every inner
// vertex is shared by six triangles and every inner edge by two.
std::unique_ptr<ModelShape> gridModel(int n)
{
    auto m = std::make_unique<ModelShape>();
    m->vertices.reserve((n + 1) * (n + 1));
    for (int y = 0; y <= n; ++y) {
        for (int x = 0; x <= n; ++x)
            m->vertices.append({float(x), float(y), std::sin(float(x) * 0.1f) * std::cos(float(y) * 0.1f)});
    }
    m->faces.reserve(2 * n * n);
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            const int i = y * (n + 1) + x;
            ModelFace a;
            a.indices = {i, i + 1, i + n + 2};
            ModelFace b;
            b.indices = {i + n + 2, i + n + 1, i};
            m->faces.append(a);
            m->faces.append(b);
        }
    }
    Matrix3x4 view;
    view.rotateDegrees({35, 0, 20});
    m->setTransform3d(view);
    return m;
}

void BM_ModelWireframe(benchmark::State &state)
{
    const int n = static_cast<int>(state.range(0));
    std::unique_ptr<ModelShape> m = gridModel(n);
    for (auto _ : state) {
        m->rebuildOutline();
        benchmark::DoNotOptimize(m->outline->primCount());
    }
    state.counters["faces"] = double(m->faces.size());
    state.counters["lines"] = double(m->outline->primCount());
    state.SetComplexityN(int64_t(m->faces.size()));
}
// 200 to 180,000 triangles.
BENCHMARK(BM_ModelWireframe)->RangeMultiplier(3)->Range(10, 300)->Unit(benchmark::kMillisecond)->Complexity();


} // namespace


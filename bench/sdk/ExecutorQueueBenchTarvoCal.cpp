// The bare box correction of one point, with a record made per call as LP2DPEX makes one.

#include <TarvoCal/TarvoCal.h>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

void BM_TarvoCalBox(benchmark::State &state)
{
    TarvoCal cal;
    float x = -40.0f;
    for (auto _ : state) {
        auto par = std::make_unique<tagLenPar>();
        par->galvoSize = 120.0;
        par->valSize = 110.0;
        tagTdkPointF in{x, 12.5f};
        tagTdkPointF out;
        benchmark::DoNotOptimize(cal.CalibBox(*par, in, out));
        benchmark::DoNotOptimize(out);
        x = x > 40.0f ? -40.0f : x + 0.01f;
    }
}
BENCHMARK(BM_TarvoCalBox);

} // namespace

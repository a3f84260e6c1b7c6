// The range draw beside a bare std::uniform_int_distribution over std::mt19937 (the goal:
// within 1.3x, lock included), and the loader's cached symbol lookup on 4 threads beside a
// bare dlsym each time (the goal: faster than dlsym).
#include "utils/Random.h"
#include "utils/functional/libraryLoader.h"

#include <benchmark/benchmark.h>

#include <dlfcn.h>

#include <random>

namespace {

// A symbol the utility library exports: utils::random::rand(int, int).
constexpr const char *kSymbol = "_ZN5utils6random4randEii";

void BM_RandRange(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(utils::random::rand(std::int32_t{0}, std::int32_t{999}));
}
BENCHMARK(BM_RandRange);

void BM_StdUniformInt(benchmark::State &state)
{
    static std::mt19937 engine{std::random_device{}()};
    std::uniform_int_distribution<std::int32_t> digits(0, 999);
    for (auto _ : state)
        benchmark::DoNotOptimize(digits(engine));
}
BENCHMARK(BM_StdUniformInt);

void BM_CachedFuncAddress(benchmark::State &state)
{
    static utils::LibraryLoader loader{utils::path(KF_UTILS_LIBRARY)};
    if (!loader.isOpen()) {
        state.SkipWithError("the utility library did not load");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(loader.getFuncAddress(kSymbol));
}
BENCHMARK(BM_CachedFuncAddress)->Threads(4);

void BM_BareDlsym(benchmark::State &state)
{
    static void *handle = ::dlopen(KF_UTILS_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        state.SkipWithError("the utility library did not load");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(::dlsym(handle, kSymbol));
}
BENCHMARK(BM_BareDlsym)->Threads(4);

} // namespace

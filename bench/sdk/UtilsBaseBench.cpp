// The utility library's hot helpers beside their reference: shared lock pairs of the
// reader/writer lock against boost::upgrade_mutex, and the byte-order conversions over a
// frame-sized buffer against a plain __builtin_bswap loop, the floor.
#include "utils/ByteOrder.h"
#include "utils/thread/SharedMutex.h"

#include <benchmark/benchmark.h>
#include <boost/thread/shared_mutex.hpp>

#include <cstdint>
#include <random>
#include <vector>

namespace {

constexpr std::size_t kValues = 1000000;

// Both locks are globals because Google Benchmark runs the function in every thread at once, and
// the threads must meet on the same lock for contention to show.
utils::SharedMutex g_sharedMutex;
boost::upgrade_mutex g_boostMutex;

void SharedMutexSharedPair(benchmark::State &state)
{
    for (auto _ : state) {
        g_sharedMutex.lockShared();
        // A compiler barrier inside the critical section, so memory accesses are not moved across
        // it.
        benchmark::ClobberMemory();
        g_sharedMutex.unlockShared();
    }
    state.SetItemsProcessed(state.iterations());
}
// Rates come from wall-clock time, since a thread waiting for a lock may use little CPU time.
BENCHMARK(SharedMutexSharedPair)->Threads(1)->Threads(4)->Threads(8)->UseRealTime();

void BoostUpgradeMutexSharedPair(benchmark::State &state)
{
    for (auto _ : state) {
        g_boostMutex.lock_shared();
        benchmark::ClobberMemory();
        g_boostMutex.unlock_shared();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BoostUpgradeMutexSharedPair)->Threads(1)->Threads(4)->Threads(8)->UseRealTime();

// The fixed seed gives both benchmarks of one width the same input. For 32-bit values the cast
// keeps the lower half of each 64-bit draw.
template <typename T> std::vector<T> values()
{
    std::mt19937_64 random(7);
    std::vector<T> v(kValues);
    for (T &x : v)
        x = static_cast<T>(random());
    return v;
}

// Convert is a template parameter, so each lambda can be inlined into the loop and the conversion
// is measured rather than an indirect call. Both vectors are allocated before the timing starts.
template <typename T, typename Convert> void convertAll(benchmark::State &state, Convert convert)
{
    const std::vector<T> in = values<T>();
    std::vector<T> out(in.size());
    for (auto _ : state) {
        for (std::size_t i = 0; i < in.size(); ++i)
            out[i] = convert(in[i]);
        // The first call lets the output pointer escape and the second makes its memory count as
        // read. Together they keep the compiler from removing the stores.
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(in.size()));
}

void Htonl(benchmark::State &state)
{
    convertAll<std::uint32_t>(state, [](std::uint32_t v) { return utils::ut_htonl(v); });
}
BENCHMARK(Htonl);

void BswapFloor32(benchmark::State &state)
{
    convertAll<std::uint32_t>(state, [](std::uint32_t v) { return __builtin_bswap32(v); });
}
BENCHMARK(BswapFloor32);

void Htonll(benchmark::State &state)
{
    convertAll<std::uint64_t>(state, [](std::uint64_t v) { return utils::ut_htonll(v); });
}
BENCHMARK(Htonll);

void BswapFloor64(benchmark::State &state)
{
    convertAll<std::uint64_t>(state, [](std::uint64_t v) { return __builtin_bswap64(v); });
}
BENCHMARK(BswapFloor64);

} // namespace

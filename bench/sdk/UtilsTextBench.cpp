// The text helpers on the log path: the time text at the head of every log line, and the
// narrow search, each beside the plain C library call it stands in for.
#include "utils/StringHelpers.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <ctime>
#include <random>
#include <string>
#include <sys/time.h>

namespace {

constexpr const char *kLogTimeFormat = "%Y-%m-%d %H:%M:%S.%f";
constexpr std::size_t kHaystackBytes = 1 << 20;
constexpr std::size_t kNeedleBytes = 16;

void CurrentTimeString(benchmark::State &state)
{
    char buffer[64];
    for (auto _ : state) {
        benchmark::DoNotOptimize(utils::getCurrentTimeString(buffer, sizeof buffer, kLogTimeFormat));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(CurrentTimeString);

// The floor: local time and strftime into a buffer, microseconds appended by hand.
void StrftimeFloor(benchmark::State &state)
{
    char buffer[64];
    for (auto _ : state) {
        timeval now{};
        gettimeofday(&now, nullptr);
        tm local{};
        localtime_r(&now.tv_sec, &local);
        const std::size_t n = std::strftime(buffer, sizeof buffer, "%Y-%m-%d %H:%M:%S", &local);
        std::snprintf(buffer + n, sizeof buffer - n, ".%06ld", static_cast<long>(now.tv_usec));
        benchmark::DoNotOptimize(buffer);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(StrftimeFloor);

struct SearchData
{
    std::string haystack;
    std::string needle;
    SearchData()
    {
        std::mt19937 random(16);
        std::uniform_int_distribution<int> letter('a', 'z');
        haystack.resize(kHaystackBytes);
        for (char &c : haystack)
            c = static_cast<char>(letter(random));
        needle = haystack.substr(kHaystackBytes - kNeedleBytes);
        // The only occurrence is at the very end.
        haystack.replace(kHaystackBytes / 2, kNeedleBytes, std::string(kNeedleBytes, 'A'));
    }
};

const SearchData &searchData()
{
    static const SearchData data;
    return data;
}

void FindInMegabyte(benchmark::State &state)
{
    const SearchData &d = searchData();
    for (auto _ : state)
        benchmark::DoNotOptimize(utils::find(d.haystack.data(), d.haystack.size(), d.needle.data(), d.needle.size()));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kHaystackBytes);
}
BENCHMARK(FindInMegabyte);

void MemmemInMegabyte(benchmark::State &state)
{
    const SearchData &d = searchData();
    for (auto _ : state)
        benchmark::DoNotOptimize(::memmem(d.haystack.data(), d.haystack.size(), d.needle.data(), d.needle.size()));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kHaystackBytes);
}
BENCHMARK(MemmemInMegabyte);

} // namespace

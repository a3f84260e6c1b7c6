// The G-code number writer on 10^7 coordinates of a large job, each appended to one reserved
// buffer as the job writer does, beside std::to_chars (fixed, same places) into the same
// buffer as the floor. to_chars keeps trailing zeros and has no carry or strip rules, so it
// is the cost of turning a float into digits and nothing more.
#include "laser/gcode/GCodeNumber.h"

#include <benchmark/benchmark.h>

#include <QByteArray>

#include <charconv>
#include <random>
#include <vector>

namespace {

constexpr int kValueCount = 10000000;
constexpr qsizetype kBytesPerValue = 16;

const std::vector<float> &values()
{
    static const std::vector<float> v = [] {
        std::mt19937 rng(67u);
        std::uniform_real_distribution<float> bed(-1000.0f, 1000.0f);
        std::vector<float> out(kValueCount);
        for (float &x : out)
            x = bed(rng);
        return out;
    }();
    return v;
}

void BM_AppendNumber(benchmark::State &state)
{
    const int places = int(state.range(0));
    const std::vector<float> &v = values();
    QByteArray out;
    out.reserve(kValueCount * kBytesPerValue);
    bool error = false;
    for (auto _ : state) {
        out.resize(0);
        for (float x : v) {
            benchmark::DoNotOptimize(appendGCodeNumber(x, places, false, out, error));
            out.append(' ');
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * kValueCount);
    state.counters["bytes/value"] = double(out.size()) / kValueCount;
    state.counters["error"] = error ? 1 : 0;
}

void BM_ToCharsFixed(benchmark::State &state)
{
    const int places = int(state.range(0));
    const std::vector<float> &v = values();
    QByteArray out;
    out.reserve(kValueCount * kBytesPerValue);
    char text[32];
    for (auto _ : state) {
        out.resize(0);
        for (float x : v) {
            const auto r = std::to_chars(text, text + sizeof text, x, std::chars_format::fixed,
                                         places);
            out.append(text, r.ptr - text);
            out.append(' ');
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * kValueCount);
    state.counters["bytes/value"] = double(out.size()) / kValueCount;
}

} // namespace

BENCHMARK(BM_AppendNumber)->Arg(1)->Arg(3)->Arg(4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ToCharsFixed)->Arg(1)->Arg(3)->Arg(4)->Unit(benchmark::kMillisecond);

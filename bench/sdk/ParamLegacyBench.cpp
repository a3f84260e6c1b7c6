// SriBase::Read of a version-2 legacy stream whose values are all undeclared, so every value is
// skipped by scanning, at 1 to 10 MB. The floor is memchr finding every first byte of the three
// markers over the same bytes; the reader should stay within twice the floor and grow linearly.
#include "param/legacy/SriBase.h"
#include "param/legacy/SriFile.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr unsigned kSeed = 264;
constexpr std::size_t kMinValue = 64;
constexpr std::size_t kMaxValue = 1024;
constexpr std::int64_t kMb = 1 << 20;
const char *const kMarkers[] = {"{:*j", "}!~p", ",8^+"};
constexpr char kFirstBytes[] = {'{', '}', ','};

void appendLe32(std::string &s, std::int32_t v)
{
    char b[4];
    std::memcpy(b, &v, 4);
    s.append(b, 4);
}

bool spellsMarker(const std::string &s, std::size_t at)
{
    for (const char *m : kMarkers)
        if (s.compare(at, 4, m) == 0) return true;
    return false;
}

// Header, start marker, then named random values up to about `bytes`, then the end marker. No
// value spells a marker, so each skip runs to its own separator.
std::string makeStream(std::size_t bytes)
{
    std::mt19937 rng(kSeed);
    std::string s(SriFile::kHeaderSize, '\0');
    const std::uint32_t magic = SriFile::kMagic;
    std::memcpy(s.data(), &magic, 4);
    s[4] = 2;
    s += kMarkers[0];
    for (int n = 0; s.size() < bytes; ++n) {
        if (n > 0) s += kMarkers[2];
        const std::string name = "value" + std::to_string(n);
        appendLe32(s, std::int32_t(name.size() + 1));
        s += name;
        s += '\0';
        const std::size_t len = kMinValue + rng() % (kMaxValue - kMinValue + 1);
        const std::size_t start = s.size();
        for (std::size_t i = 0; i < len; ++i) s += char(rng());
        for (std::size_t i = start; i + 4 <= s.size(); ++i)
            if (spellsMarker(s, i)) s[i] = 'x';
    }
    s += kMarkers[1];
    return s;
}

const std::string &stream(std::size_t bytes)
{
    static std::string cached;
    static std::size_t cachedFor = 0;
    if (cachedFor != bytes) {
        cached = makeStream(bytes);
        cachedFor = bytes;
    }
    return cached;
}

void BM_ReadUndeclaredValues(benchmark::State &state)
{
    const std::string &bytes = stream(std::size_t(state.range(0)));
    for (auto _ : state) {
        SriFile file;
        file.readFromStream(bytes.data(), bytes.size());
        SriBase object;
        object.Read(&file);
        if (!file.IsOk()) state.SkipWithError(file.GetError().c_str());
        benchmark::DoNotOptimize(file.GetPos());
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(bytes.size()));
    state.SetComplexityN(state.range(0));
}

void BM_MemchrFirstBytesFloor(benchmark::State &state)
{
    const std::string &bytes = stream(std::size_t(state.range(0)));
    for (auto _ : state) {
        std::size_t hits = 0;
        for (char c : kFirstBytes) {
            const char *p = bytes.data();
            const char *end = p + bytes.size();
            while (const void *hit = std::memchr(p, c, std::size_t(end - p))) {
                ++hits;
                p = static_cast<const char *>(hit) + 1;
            }
        }
        benchmark::DoNotOptimize(hits);
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(bytes.size()));
    state.SetComplexityN(state.range(0));
}

} // namespace

BENCHMARK(BM_ReadUndeclaredValues)->Arg(kMb)->Arg(4 * kMb)->Arg(10 * kMb)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
BENCHMARK(BM_MemchrFirstBytesFloor)->Arg(kMb)->Arg(4 * kMb)->Arg(10 * kMb)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

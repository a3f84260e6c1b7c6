// Lines the size of a controller's replies pass through the rings the serial (2048 bytes) and
// TCP (8192 bytes, the write side) kinds use, written by the I/O side and taken as lines by
// the driver side, beside a plain memcpy of the same bytes as the floor.
#include "laser/connections/ByteRing.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

constexpr int32_t kLineBytes = 30;
constexpr int kLinesPerRound = 1000;

std::vector<uint8_t> makeLine()
{
    std::vector<uint8_t> line(kLineBytes, uint8_t('x'));
    const char reply[] = "<Idle|MPos:0.000,0.000,0.000";
    std::memcpy(line.data(), reply, sizeof(reply) - 1);
    line[kLineBytes - 2] = '\r';
    line[kLineBytes - 1] = '\n';
    return line;
}

void BM_ByteRingLines(benchmark::State &state)
{
    const int32_t capacity = int32_t(state.range(0));
    ByteRing ring;
    ring.allocate(capacity);
    const std::vector<uint8_t> line = makeLine();
    std::vector<uint8_t> out(static_cast<size_t>(capacity));
    // Keep the ring part filled, so the indices wrap as they do on a busy link.
    const int32_t backlog = capacity / 2;
    for (int32_t filled = 0; filled + kLineBytes <= backlog; filled += kLineBytes)
        ring.write(line.data(), kLineBytes);
    for (auto _ : state) {
        for (int i = 0; i < kLinesPerRound; ++i) {
            ring.write(line.data(), kLineBytes);
            benchmark::DoNotOptimize(ring.readLine(out.data(), capacity));
        }
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kLinesPerRound * kLineBytes);
}

void BM_MemcpyLines(benchmark::State &state)
{
    const std::vector<uint8_t> line = makeLine();
    std::vector<uint8_t> middle(kLineBytes);
    std::vector<uint8_t> out(kLineBytes);
    for (auto _ : state) {
        for (int i = 0; i < kLinesPerRound; ++i) {
            // In and out, the two copies a ring makes.
            std::memcpy(middle.data(), line.data(), kLineBytes);
            benchmark::ClobberMemory();
            std::memcpy(out.data(), middle.data(), kLineBytes);
            benchmark::DoNotOptimize(out.data());
        }
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kLinesPerRound * kLineBytes);
}

} // namespace

BENCHMARK(BM_ByteRingLines)->Arg(2048)->Arg(8192);
BENCHMARK(BM_MemcpyLines);

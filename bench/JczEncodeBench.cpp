// Encoding JCZ list commands into 3072-byte packets: a million marks, and a hundred thousand
// power and speed changes, each iteration from an empty queue to the final packet, beside a
// memcpy of the same bytes into packets of the same size as the floor. Reported in commands
// per second, with the peak resident size while encoding (the packets stay queued, as they
// do until the worker sends them).

#include "laser/galvo/Protocol_JCZFiber_Thread.h"

#include "support/ProcessMemory.h"

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QList>

#include <cmath>
#include <cstring>

namespace {

constexpr int kMarks = 1000000;
constexpr int kChanges = 100000;

double peakRssMb()
{
    return double(statusKb("VmHWM")) / 1024.0;
}

int64_t queuedCommands(Protocol_JCZFiber_Thread &worker)
{
    int64_t n = 0;
    JczPacket p;
    while (worker.takePacket(p))
        n += p.bytes.size() / Protocol_JCZFiber_Thread::kCommandBytes;
    return n;
}

void BM_JczMarks(benchmark::State &state)
{
    Protocol_JCZFiber_Thread worker;
    resetPeakRss();
    int64_t commands = 0;
    for (auto _ : state) {
        worker.resetQueue();
        worker.listJump(Point2(-30000.0f, 0.0f), true);
        for (int i = 0; i < kMarks; ++i) {
            // A zig-zag across the field: every mark moves, most turn.
            const float x = -30000.0f + float(i % 60000);
            const float y = (i & 1) ? 500.0f : -500.0f;
            worker.listMark(Point2(x, y));
        }
        worker.closeList();
        state.PauseTiming();
        commands += queuedCommands(worker);
        state.ResumeTiming();
    }
    state.counters["commands_per_s"] =
        benchmark::Counter(double(commands), benchmark::Counter::kIsRate);
    state.counters["peak_rss_MB"] = peakRssMb();
}
BENCHMARK(BM_JczMarks)->Unit(benchmark::kMillisecond);

void BM_JczPowerAndSpeedChanges(benchmark::State &state)
{
    Protocol_JCZFiber_Thread worker;
    resetPeakRss();
    int64_t commands = 0;
    for (auto _ : state) {
        worker.resetQueue();
        for (int i = 0; i < kChanges; ++i) {
            worker.listPower(float(i % 100) + 0.5f);
            worker.listMarkSpeed(100.0f + float(i % 5000));
        }
        worker.closeList();
        state.PauseTiming();
        commands += queuedCommands(worker);
        state.ResumeTiming();
    }
    state.counters["commands_per_s"] =
        benchmark::Counter(double(commands), benchmark::Counter::kIsRate);
    state.counters["peak_rss_MB"] = peakRssMb();
}
BENCHMARK(BM_JczPowerAndSpeedChanges)->Unit(benchmark::kMillisecond);

// The floor: the same number of 12-byte commands copied into 3072-byte packets and queued.
void BM_JczMemcpyFloor(benchmark::State &state)
{
    const int64_t count = state.range(0);
    char command[Protocol_JCZFiber_Thread::kCommandBytes] = {5, char(0x80), 1, 2, 3, 4, 0, 0, 9, 9};
    resetPeakRss();
    int64_t commands = 0;
    for (auto _ : state) {
        QList<QByteArray> packets;
        QByteArray current;
        current.reserve(Protocol_JCZFiber_Thread::kPacketBytes);
        for (int64_t i = 0; i < count; ++i) {
            command[2] = char(i);
            const qsizetype at = current.size();
            current.resize(at + Protocol_JCZFiber_Thread::kCommandBytes);
            std::memcpy(current.data() + at, command, sizeof command);
            if (current.size() == Protocol_JCZFiber_Thread::kPacketBytes) {
                packets.append(current);
                current.clear();
                current.reserve(Protocol_JCZFiber_Thread::kPacketBytes);
            }
        }
        packets.append(current);
        benchmark::DoNotOptimize(packets.data());
        commands += count;
    }
    state.counters["commands_per_s"] =
        benchmark::Counter(double(commands), benchmark::Counter::kIsRate);
    state.counters["peak_rss_MB"] = peakRssMb();
}
BENCHMARK(BM_JczMemcpyFloor)->Arg(kMarks + 1)->Arg(2 * kChanges)->Unit(benchmark::kMillisecond);

} // namespace

// The G-code reply parser on the lines a worker reads most: 10^6 "ok" acknowledgements of a
// streamed job and 10^5 GRBL status reports of position polling, in lines per second, beside
// the floor of QByteArray::startsWith("ok") over the same lines. The worker is not started;
// nothing listens to the tool state.
#include "laser/gcode/Protocol_GCode_Thread.h"
#include "laser/gcode/Protocol_GRBL.h"

#include <benchmark/benchmark.h>

#include <QByteArray>

#include <memory>
#include <vector>

namespace {

// Compares the rate at which the reply parser takes lines with that of a bare prefix test on equal
// input. The line sets are built on first use and kept in function-local statics, so building them
// is not timed. The parser runs on the calling thread, through a worker held by a Rig, and gets
// fresh copies of the lines; the prefix test only reads and uses the set directly.
constexpr int kOkLines = 1000000;
constexpr int kStatusLines = 100000;

std::vector<QByteArray> okLines()
{
    // The entries share the literal's bytes until one is detached.
    return std::vector<QByteArray>(kOkLines, QByteArrayLiteral("ok\r\n"));
}

std::vector<QByteArray> statusLines()
{
    std::vector<QByteArray> lines;
    lines.reserve(kStatusLines);
    for (int i = 0; i < kStatusLines; ++i) {
        // The position changes from line to line: i = 12345 gives "123.450", and the last line has
        // "999.990".
        const QByteArray x = QByteArray::number(i * 0.01, 'f', 3);
        lines.push_back("<Run|MPos:" + x + ",20.000,-1.500|Bf:15,128|FS:1200,1000|WCO:1.000,2.000,0.000>\r\n");
    }
    return lines;
}

struct Rig
{
    Rig()
        : grbl(std::make_unique<Protocol_GRBL>())
    {
        worker.reset(grbl->CreateThread());
        grbl->workerThread = worker.get();
    }
    // Runs before the members are destroyed. The worker, declared last, goes first, so the driver
    // must not be left pointing at it.
    ~Rig() { grbl->workerThread = nullptr; }
    std::unique_ptr<Protocol_GRBL> grbl;
    std::unique_ptr<Protocol_GCode_Thread> worker;
};

void runParser(benchmark::State &state, const std::vector<QByteArray> &source)
{
    // One worker serves every iteration, so any state it keeps carries over from one pass over the
    // lines to the next.
    Rig rig;
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<QByteArray> lines = source; // parseReply changes its line
        // Copying the vector copies only references to shared bytes. Detaching here gives each
        // line its own buffer while the clock is stopped; otherwise the parser's first write to a
        // line would pay for that copy.
        for (QByteArray &l : lines)
            l.detach();
        state.ResumeTiming();
        int acks = 0;
        for (QByteArray &line : lines)
            acks += rig.worker->parseReply(line, false, false) ? 1 : 0;
        benchmark::DoNotOptimize(acks);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(source.size()));
}

void runFloor(benchmark::State &state, const std::vector<QByteArray> &lines)
{
    for (auto _ : state) {
        int acks = 0;
        for (const QByteArray &line : lines)
            acks += line.startsWith("ok") ? 1 : 0;
        benchmark::DoNotOptimize(acks);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(lines.size()));
}

void BM_ParseReplyOk(benchmark::State &state)
{
    static const std::vector<QByteArray> lines = okLines();
    runParser(state, lines);
}

void BM_StartsWithOk_Ok(benchmark::State &state)
{
    static const std::vector<QByteArray> lines = okLines();
    runFloor(state, lines);
}

void BM_ParseReplyStatus(benchmark::State &state)
{
    static const std::vector<QByteArray> lines = statusLines();
    runParser(state, lines);
}

void BM_StartsWithOk_Status(benchmark::State &state)
{
    // These lines start with "<", so the prefix test fails on each one and the count stays 0.
    static const std::vector<QByteArray> lines = statusLines();
    runFloor(state, lines);
}

} // namespace

// The iteration count is fixed, not calibrated: three passes make 3,000,000 acknowledgements, or
// 300,000 status reports.
BENCHMARK(BM_ParseReplyOk)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_StartsWithOk_Ok)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ParseReplyStatus)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_StartsWithOk_Status)->Unit(benchmark::kMillisecond)->Iterations(3);

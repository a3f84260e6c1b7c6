// Streaming a JCZ job of a million list commands to the emulated board of the tests, which runs
// each packet as soon as it is polled: the worker's whole path (status and input polls, the
// packet writes and their acknowledgements, the list start and the end of the job), in packets
// per second and the time from the job request to the list start (the first mark). Beside it,
// the floor: the same packets written in a bare loop through the same bulk seam.

#include "laser/galvo/JczOpcode.h"
#include "laser/galvo/Protocol_JCZFiber.h"
#include "laser/galvo/Protocol_JCZFiber_Thread.h"
#include "support/JczBoardEmulator.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QThread>

#include <chrono>
#include <thread>

namespace {

constexpr int kCommands = 1000000;

int64_t nowNs()
{
    using namespace std::chrono;
    return duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count();
}

void forget(jcztest::JczBoardEmulator &usb)
{
    usb.locked([&] {
        usb.commands.clear();
        usb.packets.clear();
        usb.packetAt.clear();
        usb.opens.clear();
    });
}

// A job of kCommands marks, queued whole before it is asked for.
int64_t queueJob(Protocol_JCZFiber_Thread &w)
{
    w.resetQueue();
    w.addListCommand(ListBegin);
    for (int i = 1; i < kCommands; ++i)
        w.addListCommand(ListMark, uint16_t(0x8000 + (i % 20000)), uint16_t((i & 1) ? 0x8100 : 0x7F00),
                         0, 100);
    w.closeList();
    w.marking = true;
    w.framing = false;
    return w.queuedPacketCount();
}

void BM_JczStreamWorker(benchmark::State &state)
{
    jcztest::JczBoardEmulator usb;
    usb.bufferPackets = 1 << 30;
    Protocol_JCZFiber protocol;
    protocol.SetConnection(&usb);
    Protocol_JCZFiber_Thread &w = protocol.thread();
    if (!protocol.Initialize()) {
        state.SkipWithError("the worker did not start");
        return;
    }
    while (w.connState != Protocol_JCZFiber_Thread::kReady || protocol.IsBusy())
        QThread::msleep(1);
    int64_t packets = 0;
    double firstMarkMs = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        forget(usb);
        const int64_t queued = queueJob(w);
        state.ResumeTiming();
        const int64_t start = nowNs();
        w.requestDone = false;
        w.postRequest(Protocol_JCZFiber_Thread::JczRequest::JobPending);
        while (protocol.IsBusy())
            std::this_thread::yield();
        firstMarkMs += double(usb.runListNs - start) / 1e6;
        packets += queued;
    }
    state.counters["packets/s"] = benchmark::Counter(double(packets), benchmark::Counter::kIsRate);
    state.counters["first_mark_ms"] = firstMarkMs / double(state.iterations());
}
BENCHMARK(BM_JczStreamWorker)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_JczStreamFloor(benchmark::State &state)
{
    jcztest::JczBoardEmulator usb;
    usb.bufferPackets = 1 << 30;
    usb.Open();
    Protocol_JCZFiber_Thread w;
    int64_t packets = 0;
    for (auto _ : state) {
        state.PauseTiming();
        forget(usb);
        queueJob(w);
        QList<JczPacket> all;
        JczPacket p;
        while (w.takePacket(p))
            all.append(p);
        state.ResumeTiming();
        for (const JczPacket &packet : all)
            benchmark::DoNotOptimize(usb.Write(packet.bytes.constData(), int32_t(packet.bytes.size())));
        packets += all.size();
    }
    state.counters["packets/s"] = benchmark::Counter(double(packets), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_JczStreamFloor)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

// Long-form packets through addCmd and the queue into 1464-byte blocks handed to a transport
// that only counts them, beside memcpy of the same bytes into one reused block; and one
// millimetre point through LP2DPEX beside the bare box correction it ends in
// (ExecutorQueueBenchTarvoCal.cpp).

#include "executor/CalibFunc.h"
#include "executor/Executor7.h"
#include "executor/GvcCmd.h"

#include "param/galvo/GalvoParam.h"
#include "param/mark/RedlightParam.h"
#include "transfer/Transfer.h"
#include "transfer/TransferPackage.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

// Each benchmark pass moves this many packets, in the queue run and in the memcpy floor alike, so
// their times per pass compare directly.
constexpr int kPackets = 1000000;
constexpr std::uint32_t kBlock = 1464;

class CountingTransfer : public Transfer
{
public:
    CountingTransfer() { m_bVirtual = true; }
    bool isOpen() const override { return true; }
    bool openDev() override { return true; }
    void closeDev() override {}
    // Reports success with an empty reply, so the sending side carries on at once. The byte total
    // runs on over all passes of one benchmark run.
    bool writeAndReadData(unsigned char *data, int dataLen, unsigned char *, int &replyLen, bool) override
    {
        benchmark::DoNotOptimize(data);
        bytes += static_cast<std::size_t>(dataLen);
        replyLen = 0;
        return true;
    }
    std::size_t bytes = 0;

protected:
    bool readPortCore(PortType, TransferPackage *) override { return false; }
    bool writePortCore(PortType, TransferPackage *) override { return false; }
};

// A protocol-7 executor on a virtual transport, started, with UDP-sized blocks.
class QueueExecutor : public Executor7
{
public:
    // Keeps using the transport it is handed, so the transport has to outlive it; the benchmark
    // declares the transport first for that reason.
    explicit QueueExecutor(Transfer *transfer)
    {
        setTransfer(transfer);
        m_blockSize = kBlock;
        m_bufferSize = kBlock;
        m_bStop = false;
    }
};

void BM_ExecutorQueue(benchmark::State &state)
{
    CountingTransfer transfer;
    QueueExecutor exe(&transfer);
    for (auto _ : state) {
        for (int i = 0; i < kPackets; ++i) {
            auto *cmd = new GvcCmd(0x0241, true);
            // The cast keeps the low 16 bits, so the parameter wraps: packet 65535 carries 65535
            // and packet 65536 carries 0.
            cmd->setParam1(static_cast<std::uint16_t>(i));
            // A refused command stays with the caller and is deleted here; an accepted one belongs
            // to the queue and must not be touched again.
            if (!exe.addCmd(cmd))
                delete cmd;
        }
        // The flush sits inside the timed loop, so a pass covers allocating, queueing and sending.
        exe.exeCurCmd(false);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(transfer.bytes));
}
BENCHMARK(BM_ExecutorQueue)->Unit(benchmark::kMillisecond);

void BM_MemcpyFloor(benchmark::State &state)
{
    std::vector<unsigned char> source(static_cast<std::size_t>(kPackets) * GvcCmd::kLongFormLength, 0x5A);
    std::vector<unsigned char> block(kBlock);
    std::size_t moved = 0;
    for (auto _ : state) {
        // Rounds the block down to whole packets. If a packet were 100 bytes, 1464 / 100 * 100
        // would give 1400.
        const std::size_t perBlock = kBlock / GvcCmd::kLongFormLength * GvcCmd::kLongFormLength;
        for (std::size_t at = 0; at < source.size(); at += perBlock) {
            const std::size_t n = std::min(perBlock, source.size() - at);
            std::memcpy(block.data(), source.data() + at, n);
            benchmark::DoNotOptimize(block.data());
            moved += n;
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(moved));
}
BENCHMARK(BM_MemcpyFloor)->Unit(benchmark::kMillisecond);

void BM_LP2DPEX(benchmark::State &state)
{
    GalvoParam galvo;
    RedlightParam red;
    DevPoint out;
    double x = -40.0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(CalibFunc::LP2DPEX(0, {x, 12.5}, out, galvo, red, false, nullptr));
        // Sweeps x in steps of 0.01, so about 8000 different points are corrected before it starts
        // over at -40.
        x = x > 40.0 ? -40.0 : x + 0.01;
    }
}
BENCHMARK(BM_LP2DPEX);

} // namespace

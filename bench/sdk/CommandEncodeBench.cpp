// The laser and marking builders of both board generations: 10^6 marked lines plus 10^5 power
// and delay changes queued and taken off in blocks as a flush would, against a transport that
// is never reached. Beside them the floor: memcpy of the same packet bytes into one reused
// buffer. The counter "packets/s" counts the packets queued.
#include "executor/Executor5.h"
#include "executor/Executor7.h"
#include "executor/GvcCmd.h"

#include "param/laser/LaserParam.h"

#include "transfer/Transfer.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr int kLines = 1000000;
constexpr int kChanges = 100000;
constexpr std::uint32_t kBlock = 1464;

class NullTransfer : public Transfer
{
public:
    bool isOpen() const override { return true; }
    bool openDev() override { return true; }
    void closeDev() override {}

protected:
    bool readPortCore(PortType, TransferPackage *) override { return false; }
    bool writePortCore(PortType, TransferPackage *) override { return false; }
};

// A generation with its sizes set as init would and its queue reachable.
template <class Generation>
class Bench : public Generation
{
public:
    Bench()
    {
        this->m_blockSize = kBlock;
        this->m_bufferSize = kBlock;
    }

    // Takes every queued packet off in blocks; the bytes taken.
    std::uint64_t drain(std::vector<unsigned char> *copy)
    {
        std::uint64_t bytes = 0;
        std::uint32_t length = 0;
        while (auto block = this->m_cmdList.takeBlock(kBlock, length)) {
            if (copy != nullptr)
                copy->insert(copy->end(), block.get(), block.get() + length);
            bytes += length;
        }
        return bytes;
    }
};

// The job: lines in a zig-zag, every tenth line a power change and a delay.
template <class Generation>
int queueJob(Bench<Generation> &executor)
{
    int packets = 0;
    const int every = kLines / kChanges;
    for (int i = 0; i < kLines; ++i) {
        executor.sendLineToAbs(DevPoint{(i * 37) & 0xFFFF, (i * 91) & 0xFFFF}, 100, 0);
        ++packets;
        if (i % every == 0) {
            executor.sendFiberPower(LaserType_Fiber, 20.0 + (i & 7), 10.0, static_cast<std::uint16_t>(i % 100), 20);
            executor.sendDelayTime(static_cast<unsigned>(100 + (i & 63)));
            packets += 2;
        }
        // A flush drains the queue whenever a block is full.
        if ((i & 63) == 63)
            executor.drain(nullptr);
    }
    executor.drain(nullptr);
    return packets;
}

template <class Generation>
void encode(benchmark::State &state)
{
    NullTransfer transfer;
    Bench<Generation> executor;
    executor.setTransfer(&transfer);
    int packets = 0;
    for (auto _ : state)
        packets = queueJob(executor);
    state.counters["packets/s"] =
        benchmark::Counter(static_cast<double>(packets) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// The same packet bytes, made once, copied packet by packet into one reused buffer.
template <class Generation>
void floorCopy(benchmark::State &state)
{
    NullTransfer transfer;
    Bench<Generation> executor;
    executor.setTransfer(&transfer);
    std::vector<unsigned char> bytes;
    const int every = kLines / kChanges;
    for (int i = 0; i < kLines; ++i) {
        executor.sendLineToAbs(DevPoint{(i * 37) & 0xFFFF, (i * 91) & 0xFFFF}, 100, 0);
        if (i % every == 0) {
            executor.sendFiberPower(LaserType_Fiber, 20.0 + (i & 7), 10.0, static_cast<std::uint16_t>(i % 100), 20);
            executor.sendDelayTime(static_cast<unsigned>(100 + (i & 63)));
        }
        if ((i & 63) == 63)
            executor.drain(&bytes);
    }
    executor.drain(&bytes);
    const int packets = kLines + 2 * kChanges;
    const std::size_t packetLength = bytes.size() / static_cast<std::size_t>(packets);
    std::vector<unsigned char> target(kBlock);
    for (auto _ : state) {
        std::size_t at = 0;
        for (std::size_t offset = 0; offset + packetLength <= bytes.size(); offset += packetLength) {
            if (at + packetLength > target.size())
                at = 0;
            std::memcpy(target.data() + at, bytes.data() + offset, packetLength);
            at += packetLength;
        }
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
    state.counters["packets/s"] =
        benchmark::Counter(static_cast<double>(packets) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

} // namespace

BENCHMARK(encode<Executor5>)->Name("Protocol5/Builders")->Unit(benchmark::kMillisecond);
BENCHMARK(floorCopy<Executor5>)->Name("Protocol5/MemcpyFloor")->Unit(benchmark::kMillisecond);
BENCHMARK(encode<Executor7>)->Name("Protocol7/Builders")->Unit(benchmark::kMillisecond);
BENCHMARK(floorCopy<Executor7>)->Name("Protocol7/MemcpyFloor")->Unit(benchmark::kMillisecond);

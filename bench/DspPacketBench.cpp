// 10 MB of controller traffic in 1000-byte packets: the Ruida transform with its checksum, and
// the TopWisdom/Trocen XOR, beside a plain memcpy of the same bytes as the floor.
#include "laser/dsp/DspPacket.h"

#include <benchmark/benchmark.h>

#include <cstring>

namespace {

// Times two in-place packet transforms beside a bare copy. Each benchmark keeps one patterned
// packet as its source, copies it into a work buffer and treats that copy, so the memcpy figure
// can be taken off the others to leave the cost of the transform itself.
constexpr qsizetype kPacketBytes = 1000;
// 10,000,000 / 1000 gives 10,000 packets for each benchmark iteration.
constexpr int kPackets = 10 * 1000 * 1000 / kPacketBytes;

QByteArray makePacket()
{
    QByteArray packet(kPacketBytes, Qt::Uninitialized);
    // The loop fills the uninitialized buffer completely. The mask keeps bit 7 clear: i = 3 gives
    // 111, i = 4 gives 148 & 0x7F = 20.
    for (qsizetype i = 0; i < packet.size(); ++i)
        packet[i] = char((i * 37) & 0x7F);
    return packet;
}

void BM_MemcpyFloor(benchmark::State &state)
{
    const QByteArray source = makePacket();
    QByteArray packet(kPacketBytes, '\0');
    for (auto _ : state) {
        for (int i = 0; i < kPackets; ++i) {
            std::memcpy(packet.data(), source.constData(), kPacketBytes);
            // Together these two make the compiler treat the buffer as used, so it can't drop
            // copies that the next round overwrites.
            benchmark::DoNotOptimize(packet.data());
            benchmark::ClobberMemory();
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kPackets * kPacketBytes);
}

void BM_RuidaScrambleAndChecksum(benchmark::State &state)
{
    const QByteArray source = makePacket();
    QByteArray packet = source;
    for (auto _ : state) {
        for (int i = 0; i < kPackets; ++i) {
            // The transform changes the packet in place, so each round must start from the plain
            // bytes again.
            std::memcpy(packet.data(), source.constData(), kPacketBytes);
            scrambleRuidaPacket(0x88, packet);
            benchmark::DoNotOptimize(packet.data());
            benchmark::ClobberMemory();
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kPackets * kPacketBytes);
}

void BM_DspXor(benchmark::State &state)
{
    const QByteArray source = makePacket();
    QByteArray packet = source;
    for (auto _ : state) {
        for (int i = 0; i < kPackets; ++i) {
            std::memcpy(packet.data(), source.constData(), kPacketBytes);
            xorDspPacket(0x63, packet);
            benchmark::DoNotOptimize(packet.data());
            benchmark::ClobberMemory();
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kPackets * kPacketBytes);
}

} // namespace

BENCHMARK(BM_MemcpyFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RuidaScrambleAndChecksum)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DspXor)->Unit(benchmark::kMillisecond);

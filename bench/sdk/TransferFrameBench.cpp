// Commands and data blocks through the transport base into a core that only counts them,
// beside the floor: memcpy of the same frame bytes into one reused buffer. The counter
// "allocs/frame" is the heap allocations each frame costs on the way.
#include "transfer/Transfer.h"
#include "transfer/TransferPackage.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

// The counting operator new below hands out malloc'ed memory, which its deletes free; GCC
// cannot see that pairing where the deletes are inlined.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace {

// Constant-initialised, so it is ready even for allocations made by static constructors before
// main. Relaxed order is enough, because the number guards no other data.
std::atomic<long long> g_allocations{0};

constexpr int kCommands = 1000000;
constexpr int kCommandLen = 12;
constexpr int kDataBlocks = 100000;
constexpr int kDataLen = 1024;

class CountingTransfer : public Transfer
{
public:
    CountingTransfer() { setHeadTail(true, true); }
    bool isOpen() const override { return true; }
    bool openDev() override { return true; }
    void closeDev() override {}
    long long frames = 0;
    long long bytes = 0;

protected:
    bool readPortCore(PortType, TransferPackage *) override { return false; }
    // Stands in for the port: it adds up whole frame lengths, not payload lengths, and returns
    // true so that each write counts as sent. The floor also counts whole frames, which keeps the
    // two byte rates comparable.
    bool writePortCore(PortType, TransferPackage *frame) override
    {
        ++frames;
        bytes += frame->getPackageLen();
        benchmark::DoNotOptimize(frame->getDataPtr());
        return true;
    }
};

std::vector<unsigned char> block(int len)
{
    std::vector<unsigned char> b(static_cast<std::size_t>(len));
    // The cast wraps at 256: index 0 gives 5, index 19 gives 252 and index 20 gives 265 - 256 = 9.
    // As 13 is odd, the pattern repeats only after 256 bytes.
    for (int i = 0; i < len; ++i)
        b[static_cast<std::size_t>(i)] = static_cast<unsigned char>(i * 13 + 5);
    return b;
}

void through(benchmark::State &state, bool data, int count, int len)
{
    CountingTransfer transfer;
    // Made before the first counter reading, so its own allocation stays out of allocs/frame.
    const std::vector<unsigned char> payload = block(len);
    long long allocations = 0;
    for (auto _ : state) {
        // The counter covers the whole process, so only the difference across the batch is kept.
        // What the benchmark library allocates between passes is left out.
        const long long before = g_allocations.load(std::memory_order_relaxed);
        for (int i = 0; i < count; ++i) {
            const bool ok = data ? transfer.writeData(payload.data(), len, 0) : transfer.writeCmd(payload.data(), len, 0);
            benchmark::DoNotOptimize(ok);
        }
        allocations += g_allocations.load(std::memory_order_relaxed) - before;
    }
    state.SetItemsProcessed(state.iterations() * count);
    state.SetBytesProcessed(transfer.bytes);
    // Both totals run over all passes, so the quotient does not depend on how many there were:
    // 2000000 allocations over 1000000 frames would read 2.
    state.counters["allocs/frame"] = static_cast<double>(allocations) / static_cast<double>(transfer.frames);
}

void floor(benchmark::State &state, int count, int len)
{
    const std::vector<unsigned char> payload = block(len);
    TransferPackage frame;
    // The frame is built once, outside the timing, so the loop measures only the copy. The
    // target's capacity has to be at least the frame size, since memcpy checks nothing.
    frame.init(payload.data(), len, true);
    const std::size_t size = frame.getPackageLen();
    std::vector<unsigned char> target(TransferPackage::kInitialCapacity);
    long long bytes = 0;
    for (auto _ : state) {
        for (int i = 0; i < count; ++i) {
            std::memcpy(target.data(), frame.getDataPtr(), size);
            // Without this barrier the compiler could merge the identical copies into one.
            benchmark::ClobberMemory();
        }
        bytes += static_cast<long long>(size) * count;
    }
    state.SetItemsProcessed(state.iterations() * count);
    state.SetBytesProcessed(bytes);
}

void TransferWriteCmd12(benchmark::State &state)
{
    through(state, false, kCommands, kCommandLen);
}
BENCHMARK(TransferWriteCmd12)->Unit(benchmark::kMillisecond);

void MemcpyCmdFrame12(benchmark::State &state)
{
    floor(state, kCommands, kCommandLen);
}
BENCHMARK(MemcpyCmdFrame12)->Unit(benchmark::kMillisecond);

void TransferWriteData1K(benchmark::State &state)
{
    through(state, true, kDataBlocks, kDataLen);
}
BENCHMARK(TransferWriteData1K)->Unit(benchmark::kMillisecond);

void MemcpyDataFrame1K(benchmark::State &state)
{
    floor(state, kDataBlocks, kDataLen);
}
BENCHMARK(MemcpyDataFrame1K)->Unit(benchmark::kMillisecond);

} // namespace

// Every heap allocation of the process is counted; the frames' are told apart by difference.
void *operator new(std::size_t size)
{
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which would look like a failure here, while new must give a real
    // pointer even for size 0. Hence the request for one byte.
    if (void *p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}

// Calls malloc itself instead of the single-object form, so an array allocation is counted once.
void *operator new[](std::size_t size)
{
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void *p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}

void operator delete(void *p) noexcept
{
    std::free(p);
}

void operator delete[](void *p) noexcept
{
    std::free(p);
}

// The compiler may call this form when it knows the size; free needs only the pointer, so the size
// is ignored.
void operator delete(void *p, std::size_t) noexcept
{
    std::free(p);
}

void operator delete[](void *p, std::size_t) noexcept
{
    std::free(p);
}

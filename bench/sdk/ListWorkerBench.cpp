// The card's list worker running a 100 m job of 2 mm steps (50,000 marked lines) handed over
// through the flat interface's C functions, into a protocol-5 executor whose flushes take the
// queued blocks off to nowhere. Beside it the floor: memcpy of the same packet bytes. The
// counters are board packets per second and the cost per marked point.
#include "CardMarker.h"
#include "GvcMark.h"
#include "ListWorker.h"

#include "executor/Executor5.h"
#include "gvc2dll/gvc2dll.h"
#include "transfer/Transfer.h"

#include <benchmark/benchmark.h>

#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

namespace {

constexpr std::uint32_t kBlock = 1464;
constexpr int kMarks = 1000;       // 1000 marks of 100 mm
constexpr double kMarkLength = 100.0;
constexpr int kLines = 50000;      // cut at 2 mm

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

// A bound, running board with room for everything: a flush takes the queue off in blocks.
class NullBoard : public Executor5
{
public:
    NullBoard()
    {
        m_blockSize = kBlock;
        m_bufferSize = kBlock;
        m_bEnable = true;
        m_bValid = true;
        m_bStop = false;
    }

    bool exeCurCmd(bool wait) override
    {
        std::uint32_t length = 0;
        while (auto block = m_cmdList.takeBlock(kBlock, length)) {
            if (copy)
                copy->insert(copy->end(), block.get(), block.get() + length);
            packetBytes += length;
        }
        if (wait) {
            std::lock_guard<std::mutex> lock(m_mutex);
            ++m_waits;
            m_changed.notify_all();
        }
        return true;
    }
    bool getDevState(DevBaseState &state, bool) override
    {
        state.bConnected = true;
        state.bFinished = true;
        return true;
    }
    bool setStartMark() override { return true; }
    bool setStopMark() override { return true; }
    bool isBind() override { return true; }
    bool isBindByMe() override { return true; }
    bool unInit() override { return true; }
    bool isStopRun() override { return false; }

    void waitForWaits(int count)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait(lock, [&] { return m_waits >= count; });
    }

    std::vector<unsigned char> *copy = nullptr;
    std::uint64_t packetBytes = 0;

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_waits = 0;
};

struct Card
{
    Card()
    {
        GvcMark::instance = new GvcMark;
        GvcMark::selectedCard = 0;
        GvcMark::instance->cards[0] = DevPar{};
        card = std::make_shared<CardMarker>();
        auto executor = std::make_unique<NullBoard>();
        board = executor.get();
        card->transfer = std::make_unique<NullTransfer>();
        executor->setTransfer(card->transfer.get());
        card->executor = std::move(executor);
        card->pens[0].runSpeed = 100.0f; // 2 mm pieces at the card's 2 mm line limit
        flat::startListWorker(card);
        GvcMark::instance->markers[0] = card;
    }
    ~Card() { free_dll(); }

    // Builds the job, hands it over and waits for the run's last flush and its end.
    void run()
    {
        set_start_list(1);
        jump_abs(0, 0);
        for (int i = 1; i <= kMarks; ++i)
            mark_abs((i & 1) ? kMarkLength : 0.0, i * 0.5);
        set_end_of_list();
        execute_list(1);
        waits += 2; // the end of list's and the run's own
        board->waitForWaits(waits);
        std::lock_guard<std::mutex> lock(card->mutex);
    }

    std::shared_ptr<CardMarker> card;
    NullBoard *board = nullptr;
    int waits = 0;
};

void workerJob(benchmark::State &state)
{
    Card bed;
    for (auto _ : state)
        bed.run();
    const double runs = static_cast<double>(state.iterations());
    const double packets = static_cast<double>(bed.board->packetBytes) / 12.0;
    state.counters["packets/s"] = benchmark::Counter(packets, benchmark::Counter::kIsRate);
    state.counters["ns/point"] =
        benchmark::Counter(runs * kLines, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["bytes/run"] = static_cast<double>(bed.board->packetBytes) / runs;
}
BENCHMARK(workerJob)->Unit(benchmark::kMillisecond)->UseRealTime();

// The job's packet bytes, made once by the worker, copied packet by packet into one block.
void floorCopy(benchmark::State &state)
{
    std::vector<unsigned char> bytes;
    {
        Card bed;
        bed.board->copy = &bytes;
        bed.run();
    }
    constexpr std::size_t kPacket = 12;
    std::vector<unsigned char> target(kBlock);
    for (auto _ : state) {
        std::size_t at = 0;
        for (std::size_t offset = 0; offset + kPacket <= bytes.size(); offset += kPacket) {
            if (at + kPacket > target.size())
                at = 0;
            std::memcpy(target.data() + at, bytes.data() + offset, kPacket);
            at += kPacket;
        }
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
    const double packets = static_cast<double>(bytes.size() / kPacket) * static_cast<double>(state.iterations());
    state.counters["packets/s"] = benchmark::Counter(packets, benchmark::Counter::kIsRate);
    state.counters["ns/point"] = benchmark::Counter(static_cast<double>(state.iterations()) * kLines,
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(floorCopy)->Unit(benchmark::kMillisecond);

} // namespace

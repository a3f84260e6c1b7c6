// Building one list of 10^6 marks through the flat interface's C functions, on a card of the
// scripted USB bus, beside pushing the same points into a std::vector<float> as the floor.
// Besides the rate, each reports the heap bytes held per mark once all are in (a growing
// buffer briefly holds its old and new blocks, so the peak is up to half as much again).

#include "gvc2dll/gvc2dll.h"

#include "support/FakeUsbBulkDevice.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <vector>

namespace {

constexpr int kMarks = 1000000;

double pointX(int i)
{
    return 10.0 * std::cos(i * 0.001);
}

double pointY(int i)
{
    return 10.0 * std::sin(i * 0.001);
}

std::size_t heapInUse()
{
    return mallinfo2().uordblks;
}

// One opened card, set up once for the process and left to the process's end: tearing it down
// from a static destructor would log after the log's own statics are gone. The SDK log goes
// to a scratch folder.
struct Card
{
    Card()
    {
        std::filesystem::path folder = std::filesystem::temp_directory_path() / "kf-listbuild-bench";
        std::filesystem::create_directories(folder);
        std::filesystem::current_path(folder);
        opened = init_dll() == GVC_OK && count_cards() == 1;
    }
    sdktest::FakeUsbBusScope usb;
    bool opened = false;
};

void MarkAbsThroughTheCInterface(benchmark::State &state)
{
    static Card &card = *new Card;
    if (!card.opened) {
        state.SkipWithError("no card opened");
        return;
    }
    std::size_t held = 0;
    for (auto _ : state) {
        n_set_start_list(0, 1); // empties the list of the run before
        const std::size_t before = heapInUse();
        n_jump_abs(0, pointX(0), pointY(0));
        for (int i = 1; i <= kMarks; ++i)
            n_mark_abs(0, pointX(i), pointY(i));
        held = heapInUse() - before;
        benchmark::DoNotOptimize(n_get_input_pointer(0));
    }
    state.SetItemsProcessed(state.iterations() * kMarks);
    state.counters["held_bytes_per_mark"] = static_cast<double>(held) / kMarks;
}

void PushFloatsFloor(benchmark::State &state)
{
    std::size_t held = 0;
    for (auto _ : state) {
        const std::size_t before = heapInUse();
        std::vector<float> points;
        for (int i = 1; i <= kMarks; ++i) {
            points.push_back(static_cast<float>(pointX(i)));
            points.push_back(static_cast<float>(pointY(i)));
        }
        held = heapInUse() - before;
        benchmark::DoNotOptimize(points.data());
    }
    state.SetItemsProcessed(state.iterations() * kMarks);
    state.counters["held_bytes_per_mark"] = static_cast<double>(held) / kMarks;
}

} // namespace

BENCHMARK(MarkAbsThroughTheCInterface)->Unit(benchmark::kMillisecond);
BENCHMARK(PushFloatsFloor)->Unit(benchmark::kMillisecond);

#pragma once

// One registered card: its board parameters, executor and transport, pens, lists and run
// flags, and its worker thread. Shared by the registry and the card's worker, so the object
// lives until both have let go.

#include "CardLists.h"

#include "param/LmcParam.h"
#include "param/MarkCtrlData.h"
#include "param/pen/PenArray.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>

class Executor;
class Transfer;

namespace utils {
template <typename R>
class ThreadMaker;
}

class CardMarker
{
public:
    static constexpr int kPenCount = 256;

    CardMarker();
    virtual ~CardMarker();
    CardMarker(const CardMarker &) = delete;
    CardMarker &operator=(const CardMarker &) = delete;

    // The opened card's protocol version, 0 while no executor is held.
    int protVer() const;

    LmcParam lmcParam;
    MarkCtrlData markCtrl;
    // Written by the worker when a run fails, read and reset by the caller's thread.
    std::atomic<std::int32_t> lastError{0};
    // The transport the executor drives; the executor never owns it. Declared first so it
    // outlives the executor.
    std::unique_ptr<Transfer> transfer;
    std::unique_ptr<Executor> executor;
    PenArray pens;
    std::uint8_t penIndex = 0;
    double position[2] = {0.0, 0.0};
    CardLists lists;

    // Written by the caller's thread, read by the worker between list entries.
    std::atomic<bool> loopMode{false};
    std::atomic<bool> paused{false};
    std::atomic<bool> stopped{true};
    bool homeSet = false;
    double home[2] = {0.0, 0.0};

    std::shared_ptr<utils::ThreadMaker<void>> worker;

    // The list the worker runs (0 or 1, -1 none), and a hand-over it has not taken yet.
    int executedList = -1;
    bool handOver = false;
    std::int32_t startIndex = 0;
    std::int32_t currentIndex = 0;
    // The run's position in board-command units; read by get_status while the worker runs.
    std::atomic<std::int32_t> executedCount{0};

    std::condition_variable wake;
    std::mutex mutex;
};

#pragma once

// A card whose executor is a RecordingExecutor, registered in a registry of the test's own, with
// its worker running: the flat interface's C functions (compiled into the test) drive it as a
// host would, and the executor's record shows what reached the board.

#include "CardMarker.h"
#include "GvcMark.h"
#include "ListWorker.h"

#include "support/RecordingExecutor.h"

#include "gvc2dll/gvc2dll.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace sdktest {

class WorkerBed
{
public:
    explicit WorkerBed(int protVer = 5)
    {
        GvcMark::instance = new GvcMark;
        GvcMark::selectedCard = 0;
        GvcMark::instance->cards[0] = DevPar{};
        card = std::make_shared<CardMarker>();
        auto recording = std::make_unique<RecordingExecutor>(protVer);
        exec = recording.get();
        card->executor = std::move(recording);
        flat::startListWorker(card);
        GvcMark::instance->markers[0] = card;
    }
    ~WorkerBed() { free_dll(); }
    WorkerBed(const WorkerBed &) = delete;
    WorkerBed &operator=(const WorkerBed &) = delete;

    PenParam &pen() { return card->pens[0]; }

    // Waits for the run to reach its final flush (flushes counts every waiting flush of the
    // run, its end-of-list ones included), then for the worker to let the card go.
    bool finish(std::size_t flushes = 2)
    {
        const bool seen = exec->waitFor("exeCurCmd", flushes);
        std::lock_guard<std::mutex> lock(card->mutex);
        return seen;
    }

    // The values of every call named name, argument index i.
    std::vector<double> arg(const std::string &name, std::size_t i) const
    {
        std::vector<double> out;
        for (const ExecutorCall &c : exec->callsNamed(name))
            out.push_back(c.args.at(i));
        return out;
    }

    std::shared_ptr<CardMarker> card;
    RecordingExecutor *exec = nullptr;
};

} // namespace sdktest

#include "ListWorker.h"

#include "CardMarker.h"
#include "ListRun.h"

#include "utils/log/Logger.h"
#include "utils/thread/Thread.h"

namespace flat {
namespace {

void runListWorker(const std::shared_ptr<CardMarker> &card)
{
    std::unique_lock<std::mutex> lock(card->mutex);
    for (;;) {
        // A hand-over is taken exactly once; a stop request ends the wait whatever is pending.
        card->wake.wait(lock, [&card] { return utils::Thread::shouldStop() || card->handOver; });
        if (utils::Thread::shouldStop()) {
            Logger(LogLevel::Info, "Unknown").write("executeListCore finished");
            return;
        }
        runHandedOver(*card);
    }
}

} // namespace

void startListWorker(const std::shared_ptr<CardMarker> &card)
{
    if (card->worker)
        return;
    std::lock_guard<std::mutex> lock(card->mutex);
    card->stopped = false;
    // The worker holds the card and the card the worker until stopListWorker drops it.
    card->worker = std::make_shared<utils::ThreadMaker<void>>([card] { runListWorker(card); });
    card->worker->start();
}

void stopListWorker(CardMarker &card)
{
    card.paused = false;
    card.loopMode = false;
    card.stopped = true;
    if (!card.worker)
        return;
    // Taken out first: the worker holds a reference to the card, and dropping it may drop
    // the last one.
    std::shared_ptr<utils::ThreadMaker<void>> worker = std::move(card.worker);
    worker->stop();
    {
        // The worker either has not looked at the request yet or is waiting: it sees the
        // request or the wake-up, never neither.
        std::lock_guard<std::mutex> lock(card.mutex);
    }
    card.wake.notify_all();
    worker->join();
}

} // namespace flat

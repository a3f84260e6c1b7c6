// Running lists: handing a list to the card's worker, pausing, resuming and stopping the run,
// the home position, and the run's status.

#include "CardMarker.h"
#include "FlatCall.h"

#include "executor/Executor.h"

#include <algorithm>

namespace flat {
namespace {

constexpr int kListCount = 2;
// Lies outside the indexes 0 and 1 that listNumber produces, so a host's list number cannot turn
// into a request for the current list.
constexpr int kNoList = -1;
constexpr std::uint32_t kBufferUnitKb = 4;
constexpr std::uint32_t kBufferFieldMax = 0xFF;
constexpr int kBufferShift = 24;

// Returns null with the reason in result: GVC_OUT_OF_RANGE for a card that is not registered,
// GVC_NOT_READY for one that is but has no marker.
CardMarker *registered(GvcMark &m, int card, int &result)
{
    if (!m.isRegistered(card)) {
        result = GVC_OUT_OF_RANGE;
        return nullptr;
    }
    CardMarker *c = m.marker(card);
    result = c ? GVC_OK : GVC_NOT_READY;
    return c;
}

// The stricter lookup, for calls that go on to use c->executor; a null answer leaves the code to
// return in result.
CardMarker *opened(GvcMark &m, int card, int &result)
{
    CardMarker *c = registered(m, card, result);
    if (c && !c->executor) {
        result = GVC_NOT_READY;
        return nullptr;
    }
    return c;
}

// index is the list (0 or 1) or kNoList for the current one.
int handOver(GvcMark &m, int card, int index, int pos)
{
    int result = GVC_OK;
    CardMarker *c = opened(m, card, result);
    if (!c)
        return result;
    if (index == kNoList) {
        index = c->lists.currentList;
        if (index < 0)
            return GVC_OUT_OF_RANGE;
    }
    Logger(LogLevel::Info, kLogModule).write("executeList pos=").write(pos);
    std::lock_guard<std::mutex> lock(c->mutex);
    // Cleared only once the worker has let the card go: a stop asked for just before would
    // otherwise be undone while the run it was meant for still goes on.
    c->stopped = false;
    // Still set means the worker has not taken the previous request; going on would overwrite its
    // list and start position.
    if (c->handOver)
        return GVC_BUSY;
    DevBaseState state;
    c->executor->getDevState(state, true);
    // Tested before bFinished, so a board that is not connected answers GVC_NOT_CONNECTED whatever
    // its finished bit says.
    if (!state.bConnected)
        return GVC_NOT_CONNECTED;
    if (!state.bFinished)
        return GVC_BUSY;
    // The list and start position are stored under the same lock as handOver, which the worker's
    // wait tests, so it cannot see the request without them.
    c->executedList = index;
    c->lists.list(index).executing = true;
    c->startIndex = pos;
    c->handOver = true;
    c->wake.notify_all();
    return GVC_OK;
}

// Hosts count lists from 1: 1 gives index 0, 2 gives index 1, 3 or a negative number is
// GVC_OUT_OF_RANGE. index is written only on GVC_OK.
int listNumber(int list, int &index)
{
    if (list == 0)
        return GVC_LIST_ZERO;
    if (list < 0 || list > kListCount)
        return GVC_OUT_OF_RANGE;
    index = list - 1;
    return GVC_OK;
}

} // namespace

int execute_list_pos(GvcMark &m, int card, int list, int pos)
{
    int index = 0;
    const int result = listNumber(list, index);
    // The list number is judged before the card, so list 0 answers GVC_LIST_ZERO even for an
    // unregistered card.
    return result == GVC_OK ? handOver(m, card, index, pos) : result;
}

int execute_list(GvcMark &m, int card, int list)
{
    return execute_list_pos(m, card, list, 0);
}

int execute_list_1(GvcMark &m, int card)
{
    return handOver(m, card, 0, 0);
}

int execute_list_2(GvcMark &m, int card)
{
    return handOver(m, card, 1, 0);
}

int execute_at_pointer(GvcMark &m, int card, int pos)
{
    return handOver(m, card, kNoList, pos);
}

int pause_list(GvcMark &m, int card)
{
    int result = GVC_OK;
    CardMarker *c = opened(m, card, result);
    if (!c)
        return result;
    // Set without taking the card's mutex, which the worker holds while it runs a list; waiting
    // for it here could delay the pause.
    c->paused = true;
    c->executor->setPauseMark();
    return GVC_OK;
}

int stop_list(GvcMark &m, int card)
{
    // Only a pause: loopMode and stopped stay as they are, and restart_list resumes the run.
    // Ending it takes stop_execution.
    return pause_list(m, card);
}

int restart_list(GvcMark &m, int card)
{
    int result = GVC_OK;
    CardMarker *c = opened(m, card, result);
    if (!c)
        return result;
    c->executor->setResumeMark();
    c->paused = false;
    return GVC_OK;
}

int stop_execution(GvcMark &m, int card)
{
    int result = GVC_OK;
    CardMarker *c = opened(m, card, result);
    if (!c)
        return result;
    Logger(LogLevel::Info, kLogModule).write("stopExecution cardNo=").write(card);
    c->executor->setStopMark();
    c->paused = false;
    c->loopMode = false;
    // Stays set until the next accepted lock in handOver clears it, even if that hand-over is then
    // refused as busy or not connected.
    c->stopped = true;
    c->wake.notify_all();
    return GVC_OK;
}

int home_position(GvcMark &m, int card, double x, double y)
{
    int result = GVC_OK;
    // Needs no executor, since the position is only stored on the card.
    CardMarker *c = registered(m, card, result);
    if (!c)
        return result;
    c->home[0] = x;
    c->home[1] = y;
    c->homeSet = true;
    return GVC_OK;
}

int get_status(GvcMark &m, int card, int *status, int *pos)
{
    if (!status || !pos)
        return GVC_OUT_OF_RANGE;
    int result = GVC_OK;
    CardMarker *c = opened(m, card, result);
    if (!c)
        return result;
    *pos = c->executedCount.load(std::memory_order_relaxed);
    DevBaseState state;
    c->executor->getDevState(state, true);
    // The field is 8 bits wide: 1 MiB free or more reads as full scale, not as a wrapped value.
    const std::uint32_t buffer = std::min(state.freeBufferKb / kBufferUnitKb, kBufferFieldMax);
    // Bit 0 is finished, bit 1 connected, bits 24 to 31 the free buffer in 4 KB units. With 512 KB
    // free, finished and connected, that is 128 << 24 | 3 = 0x80000003, a negative int, so a host
    // must mask the top byte after shifting.
    const std::uint32_t bits =
        (state.bFinished ? 1u : 0u) | (state.bConnected ? 2u : 0u) | (buffer << kBufferShift);
    *status = static_cast<int>(bits);
    return GVC_OK;
}

} // namespace flat

GVC_PAIR(execute_list_pos, GVC_NOT_READY, (int list, int pos), (list, pos))
GVC_PAIR(execute_list, GVC_NOT_READY, (int list), (list))
GVC_PAIR(execute_list_1, GVC_NOT_READY, (), ())
GVC_PAIR(execute_list_2, GVC_NOT_READY, (), ())
GVC_PAIR(execute_at_pointer, GVC_NOT_READY, (int pos), (pos))
GVC_PAIR(pause_list, GVC_NOT_READY, (), ())
GVC_PAIR(stop_list, GVC_NOT_READY, (), ())
GVC_PAIR(restart_list, GVC_NOT_READY, (), ())
GVC_PAIR(stop_execution, GVC_NOT_READY, (), ())
GVC_PAIR(home_position, GVC_NOT_READY, (double x, double y), (x, y))
GVC_PAIR(get_status, GVC_NOT_READY, (int *status, int *pos), (status, pos))

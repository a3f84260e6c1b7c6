/*
 * Drives one galvo job at a time on a worker thread as a small state machine: run() repeats
 * cycle(), which starts a requested list, polls a running one or cleans up after a lost card. A
 * refused start and a finished job both go back to kIdle with the busy output off and the ready
 * output on. A lost card goes through kAbandoned instead: the outputs stay untouched and
 * lostDuringJob is left set for the device.
 */
#include "laser/galvo/Protocol_TARVOFiber_Thread.h"

#include "laser/galvo/GvcBinding.h"
#include "laser/galvo/Protocol_TARVOFiber.h"

#include <QCoreApplication>

#include <chrono>

namespace {

// read_status: list 1 executing.
constexpr int kList1Running = 1 << 8;
// get_status: board finished, board connected; the free board buffer in 4 KiB blocks in the
// top byte.
constexpr int kBoardFinished = 1 << 0;
constexpr int kBoardConnected = 1 << 1;
constexpr int kFreeBlocksShift = 24;
constexpr int64_t kFreeBlockBytes = 4096;

// Taken from the steady clock, so a change of the system time cannot distort a job's elapsed time.
int64_t nowMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// The callback runs on the thread that called cycle(), normally the worker; without a callback the
// text is dropped.
void tell(Protocol_TARVOFiber *owner, const QString &text, int level)
{
    if (owner->messageCallback)
        owner->messageCallback->ProtocolMessage(text, level);
}

} // namespace

Protocol_TARVOFiber_Thread::Protocol_TARVOFiber_Thread(Protocol_TARVOFiber *device) : owner(device)
{
}

Protocol_TARVOFiber_Thread::~Protocol_TARVOFiber_Thread()
{
    // Must come before wait(): the loop tests quit only between cycles, so the wait covers the
    // current cycle and its sleep of up to 70 ms.
    quit = true;
    wait();
}

void Protocol_TARVOFiber_Thread::run()
{
    while (!quit) {
        const int extra = cycle();
        QThread::msleep(static_cast<unsigned long>(kCycleMs + extra));
    }
}

int64_t Protocol_TARVOFiber_Thread::elapsedMs() const
{
    // Read once, so a reset to -1 by the worker between the test and the subtraction cannot yield
    // a bogus time.
    const int64_t started = m_startedAtMs;
    return started < 0 ? -1 : nowMs() - started;
}

int Protocol_TARVOFiber_Thread::cycle()
{
    // A request is looked at only in kIdle: one that arrives during a job waits for finish(),
    // while abandon() drops it.
    switch (state.load()) {
    case kIdle:
        if (startRequested)
            startList();
        return 0;
    case kRunning:
        return poll();
    default:
        abandon();
        return 0;
    }
}

void Protocol_TARVOFiber_Thread::startList()
{
    state = kRunning;
    progress = 0.0f;
    m_startedAtMs = nowMs();
    const int r = gvcBinding().execute_list(1);
    // Cleared only after state became kRunning, so there is no moment at which an accepted job is
    // neither requested nor running.
    startRequested = false;
    if (r == 0)
        return;
    // The card did not take the list: nothing runs, so nothing may be reported done.
    tell(owner,
         QCoreApplication::translate("jcz_thread", "The job could not be started (error 0x%1)")
             .arg(r, 0, 16),
         ProtocolMsgCallback::kLevelError);
    owner->writeOutputBit(false, owner->BusyPortBit, owner->BusyBitHigh);
    owner->writeOutputBit(true, owner->ReadyPortBit, owner->ReadyBitHigh);
    progress = -1.0f;
    m_startedAtMs = -1;
    state = kIdle;
}

int Protocol_TARVOFiber_Thread::poll()
{
    GvcBinding &g = gvcBinding();
    int s = 0;
    int r = g.read_status(&s);
    // The loss is only recorded here; abandon() reports it in the next cycle.
    if (Protocol_TARVOFiber::isCardLost(r)) {
        state = kAbandoned;
        return 0;
    }
    int t = 0;
    int pos = 0;
    r = g.get_status(&t, &pos);
    if (Protocol_TARVOFiber::isCardLost(r) || (t & kBoardConnected) == 0) {
        state = kAbandoned;
        return 0;
    }
    // Takes the free blocks off listBase to get what the board still holds, and that off the
    // position. With listBase 81920, 15 free blocks and position 30000, buffered is 81920 - 61440
    // = 20480 and done is 9520. The unsigned cast keeps a block count of 128 or more from shifting
    // down as a negative number.
    const int64_t buffered =
        int64_t(owner->listBase) - int64_t(static_cast<uint32_t>(t) >> kFreeBlocksShift) * kFreeBlockBytes;
    const int64_t done = pos < buffered ? 0 : pos - buffered;
    const int32_t length = listLength;
    if (length > 0)
        progress = static_cast<float>(double(done) / double(length));
    // The job ends only when list 1 no longer runs and the board reports itself finished; either
    // one alone keeps the polling going.
    if ((s & kList1Running) != 0 || (t & kBoardFinished) == 0)
        return kBusyExtraMs;
    finish();
    return 0;
}

void Protocol_TARVOFiber_Thread::finish()
{
    gvcBinding().set_laser_control(0);
    // Must precede the reset of m_startedAtMs, or elapsedMs() would give -1 for the completion
    // text.
    tell(owner, Protocol_TARVOFiber::completionText(elapsedMs()), ProtocolMsgCallback::kLevelInfo);
    owner->writeOutputBit(false, owner->BusyPortBit, owner->BusyBitHigh);
    owner->writeOutputBit(true, owner->ReadyPortBit, owner->ReadyBitHigh);
    progress = -1.0f;
    m_startedAtMs = -1;
    // Stored last, so whoever sees kIdle after a job finds progress and start time already reset.
    state = kIdle;
}

void Protocol_TARVOFiber_Thread::abandon()
{
    // The job is gone with the card: said so now, the outputs put right once it answers.
    tell(owner, QCoreApplication::translate("jcz_thread", "Error encountered - Disconnected"),
         ProtocolMsgCallback::kLevelError);
    lostDuringJob = true;
    startRequested = false;
    progress = -1.0f;
    m_startedAtMs = -1;
    state = kIdle;
}

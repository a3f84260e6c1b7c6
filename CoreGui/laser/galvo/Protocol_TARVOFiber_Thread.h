#pragma once
// The Tarvo device's worker: starts list 1 once the GUI thread has built it, polls the card
// every 20 ms until the board has finished, and reports progress, the elapsed time and the
// end of the job. The GUI thread writes `listLength`, then `startRequested`; everything else
// is written here and read there, so the shared fields are atomics.

#include <QThread>

#include <atomic>
#include <cstdint>

class Protocol_TARVOFiber;

class Protocol_TARVOFiber_Thread : public QThread
{
    Q_OBJECT
public:
    explicit Protocol_TARVOFiber_Thread(Protocol_TARVOFiber *owner);
    // Asks the loop to end and waits for it; every wait inside the loop is bounded.
    ~Protocol_TARVOFiber_Thread() override;

    static constexpr int kIdle = 0;
    static constexpr int kRunning = 1;
    static constexpr int kAbandoned = 2;
    static constexpr int kCycleMs = 20;
    static constexpr int kBusyExtraMs = 50;

    // One pass of the loop; answers the extra sleep the next cycle waits (ms).
    int cycle();
    // Milliseconds since the list was started, -1 before.
    int64_t elapsedMs() const;

    std::atomic<bool> quit{false};
    std::atomic<int> state{kIdle};
    std::atomic<bool> startRequested{false};
    std::atomic<int32_t> listLength{0};
    std::atomic<float> progress{-1.0f};
    // The card went away during a job; the device puts its outputs right when it answers.
    std::atomic<bool> lostDuringJob{false};
    Protocol_TARVOFiber *const owner;

protected:
    void run() override;

private:
    void startList();
    int poll();
    void finish();
    void abandon();

    std::atomic<int64_t> m_startedAtMs{-1};
};

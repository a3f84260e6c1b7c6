#pragma once
// A stand-in for a GRBL controller's serial input, for streaming benchmarks without grbl-sim:
// a thread behind one end of a socket pair with GRBL's 128-slot receive ring (127 bytes). It
// reads only as many bytes as the ring has room for, so it never overfills it and stops
// reading while it is full; real-time bytes ("?", "!", "~", 0x18, 0x80 and above) are taken
// at once and never enter the ring. Each line taken from the ring is answered at once with
// one "ok" (or, for the start-up queries, with what GRBL 1.1 answers first): no motion ever
// holds the stream up. It greets with GRBL's banner and answers "?" with an idle report.
//
// Owned by the benchmark; the relay gets `hostEnd()`.

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>

class GrblSerialStandIn
{
public:
    static constexpr int kRingSlots = 128;             // GRBL's RX_BUFFER_SIZE
    static constexpr int kRingBytes = kRingSlots - 1;  // one slot stays free

    GrblSerialStandIn();
    ~GrblSerialStandIn();
    GrblSerialStandIn(const GrblSerialStandIn &) = delete;
    GrblSerialStandIn &operator=(const GrblSerialStandIn &) = delete;

    // Whether the socket pair and the thread are up.
    bool running() const { return m_thread.joinable(); }
    // The end the host's side (the relay) reads and writes.
    int hostEnd() const { return m_host; }

    int64_t linesAnswered() const { return m_lines.load(); }
    int largestRingFill() const { return m_largestFill.load(); }

private:
    void run();
    void answer(const std::string &line);
    void send(const std::string &text);

    int m_host = -1;
    int m_peer = -1;
    std::atomic<bool> m_stop{false};
    std::atomic<int64_t> m_lines{0};
    std::atomic<int> m_largestFill{0};
    std::thread m_thread;
};

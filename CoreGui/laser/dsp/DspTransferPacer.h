#pragma once
// Keeps one DSP file transfer at the pace its controller takes: the share sent, the rate over
// the last eight packets (a short sleep when they went faster than the controller's limit),
// the time left on the progress window's label, and the closing rate text. Spans are at
// least one millisecond, so a fast link never divides by zero. Owned by the transfer.

#include <QString>

#include <array>
#include <cstdint>
#include <functional>

class Protocol_DSP;

class DspTransferPacer
{
public:
    // total: the file's bytes; bytesPerMs: the controller's limit; the window's value moves
    // every valueEvery packets and its label every labelEvery. clock answers milliseconds
    // (a steady clock when empty); sleeper waits that many (a thread sleep when empty).
    DspTransferPacer(int64_t total, double bytesPerMs, int valueEvery, int labelEvery = kLabelEvery,
                     std::function<int64_t()> clock = {}, std::function<void(int)> sleeper = {});

    // One packet of `bytes` file bytes went out: the driver's progress, the pace and the window.
    void sent(int64_t bytes, Protocol_DSP &driver);
    // "File send successful: %1 Kb @ %2 Kb/sec".
    QString successText() const;
    // The label with the time left: "Sending %1 Kb - %2:%3".
    QString labelText() const;
    int sleeps() const { return m_sleeps; }
    int64_t elapsedMs() const;

    static constexpr int kWindow = 8;
    static constexpr int kSleepMs = 5;
    static constexpr int kLabelEvery = 128;

private:
    int64_t now() const;

    int64_t m_total;
    double m_limit;
    int m_valueEvery;
    int m_labelEvery;
    std::function<int64_t()> m_clock;
    std::function<void(int)> m_sleeper;
    int64_t m_start = 0;
    int64_t m_sent = 0;
    int64_t m_packets = 0;
    std::array<int64_t, kWindow> m_times{};
    std::array<int64_t, kWindow> m_sizes{};
    int m_sleeps = 0;
};

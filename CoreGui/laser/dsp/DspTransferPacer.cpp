#include "laser/dsp/DspTransferPacer.h"

#include "laser/dsp/Protocol_DSP.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <algorithm>

namespace {
constexpr double kBytesPerKb = 1024.0;
constexpr double kMsPerSecond = 1000.0;

int64_t steadyMs()
{
    static QElapsedTimer clock;
    if (!clock.isValid())
        clock.start();
    return clock.elapsed();
}
} // namespace

DspTransferPacer::DspTransferPacer(int64_t total, double bytesPerMs, int valueEvery, int labelEvery,
                                   std::function<int64_t()> clock, std::function<void(int)> sleeper)
    : m_total(std::max<int64_t>(total, 1)), m_limit(bytesPerMs), m_valueEvery(std::max(valueEvery, 1)),
      m_labelEvery(std::max(labelEvery, 1)), m_clock(std::move(clock)), m_sleeper(std::move(sleeper))
{
    m_start = now();
}

int64_t DspTransferPacer::now() const
{
    return m_clock ? m_clock() : steadyMs();
}

int64_t DspTransferPacer::elapsedMs() const
{
    return std::max<int64_t>(now() - m_start, 1);
}

void DspTransferPacer::sent(int64_t bytes, Protocol_DSP &driver)
{
    m_sent += bytes;
    const int64_t at = now();
    const int slot = int(m_packets % kWindow);
    m_times[size_t(slot)] = at;
    m_sizes[size_t(slot)] = bytes;
    ++m_packets;
    driver.jobProgress = float(double(m_sent) / double(m_total));
    if (m_packets >= kWindow) {
        // The oldest of the eight is the slot written next.
        const int64_t oldest = m_times[size_t(m_packets % kWindow)];
        int64_t windowBytes = 0;
        for (int64_t size : m_sizes)
            windowBytes += size;
        const int64_t span = std::max<int64_t>(at - oldest, 1);
        if (double(windowBytes) / double(span) > m_limit) {
            ++m_sleeps;
            if (m_sleeper)
                m_sleeper(kSleepMs);
            else
                QThread::msleep(kSleepMs);
        }
    }
    if (m_packets % m_labelEvery == 0)
        driver.setProgressLabel(labelText());
    if (m_packets % m_valueEvery == 0)
        driver.setProgressValue(int(driver.jobProgress * Protocol_DSP::kProgressRange));
}

QString DspTransferPacer::labelText() const
{
    const double perMs = double(m_sent) / double(elapsedMs());
    const int64_t left = std::max<int64_t>(m_total - m_sent, 0);
    const int64_t secondsLeft = perMs > 0.0 ? int64_t(double(left) / (perMs * kMsPerSecond)) : 0;
    return QCoreApplication::translate("RuidaProtocol", "Sending %1 Kb - %2:%3")
        .arg(double(m_total) / kBytesPerKb)
        .arg(secondsLeft / 60, 2, 10, QLatin1Char('0'))
        .arg(secondsLeft % 60, 2, 10, QLatin1Char('0'));
}

QString DspTransferPacer::successText() const
{
    const double kb = double(m_sent) / kBytesPerKb;
    const double seconds = double(elapsedMs()) / kMsPerSecond;
    return QCoreApplication::translate("RuidaProtocol", "File send successful: %1 Kb @ %2 Kb/sec")
        .arg(int64_t(kb))
        .arg(kb / seconds, 0, 'f', 1);
}

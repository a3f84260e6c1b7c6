// The protocol message drain under a streamed job: one driver thread sends what a 115200-baud
// GRBL link carries (460 "ok" lines and 10 status reports a second) for one simulated hour,
// while the GUI thread runs the housekeeping tick, every message going to a console. Each tick
// of the simulated 250 ms lets the producer send that tick's share while the GUI thread drains
// what is queued, so the two meet on the mutex as they do in the program.
//
// Reported: the tick's time (p50, p99, max), the time one ProtocolMessage call takes on the
// producer's side (the lock wait and the append), the queue's largest backlog, and the growth of
// the process's resident memory over the hour (the queue and the console together).
//
// The console is a stand-in until the console dock exists: a QPlainTextEdit that appends each
// line, error lines in dark red, unbounded as the console is.
#include "core/AppGlobals.h"
#include "laser/Protocol.h"
#include "ui/mainwindow/MainWindow.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QPlainTextEdit>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QTextCharFormat>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

namespace {

constexpr int kSimulatedSeconds = 3600;
constexpr int kTicksPerSecond = 4; // the 250 ms housekeeping tick
constexpr int kOkPerSecond = 460;
constexpr int kStatusPerSecond = 10;

using Clock = std::chrono::steady_clock;

double toMs(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

double percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    const size_t at = std::min(values.size() - 1, size_t(p * double(values.size() - 1) + 0.5));
    return values[at];
}

double residentMegabytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0.0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toDouble() * 4096.0 / (1024.0 * 1024.0) : 0.0;
}

// A streaming controller's driver as the drain sees it: a console, nothing at the travel limit.
class StreamingProtocol : public Protocol
{
public:
    bool HasConsole() override { return true; }
    bool IsReady() override { return true; }
    bool IsBusy() override { return true; }
    void SetConnection(Connection *connection) override { Protocol::SetConnection(connection); }
    bool Initialize() override { return true; }
    QString GetName() override { return QStringLiteral("Bench"); }
    bool GetPosition(OptionalFloat &, OptionalFloat &, OptionalFloat &, OptionalFloat &) override { return false; }
    bool JogXY(float, float, float, float, int) override { return false; }
    bool JogZ(float, float, float, int) override { return false; }
    QString GetJobFileType() override { return {}; }
    QString GetJobFileFilter() override { return {}; }
    bool Home() override { return false; }
    int SendJob(const QByteArray &, const QString &, int) override { return kJobRefused; }
    bool GenerateCuts(CutBuilder *, JobSetup *, QByteArray &, QRectF &) override { return false; }
};

class ConsoleWindow : public MainWindow
{
public:
    QPlainTextEdit console;

protected:
    void appendConsoleMessage(const QString &text, bool error) override
    {
        QTextCharFormat format;
        format.setForeground(error ? QColor(Qt::darkRed) : QColor(Qt::black));
        console.setCurrentCharFormat(format);
        console.appendPlainText(text);
    }
};

void BM_MessageDrainOneStreamedHour(benchmark::State &state)
{
    QTemporaryDir scratch;
    qputenv("XDG_CONFIG_HOME", scratch.filePath(QStringLiteral("config")).toUtf8());
    appGlobals.settingsFolder = scratch.filePath(QStringLiteral("settings"));

    const int ticks = kSimulatedSeconds * kTicksPerSecond;
    for (auto _ : state) {
        auto window = std::make_unique<ConsoleWindow>();
        StreamingProtocol protocol;
        appGlobals.protocol = &protocol;
        QSemaphore go;
        QSemaphore sent;
        std::vector<double> sendUs;
        sendUs.reserve(size_t(kSimulatedSeconds) * (kOkPerSecond + kStatusPerSecond));
        std::vector<double> tickMs;
        tickMs.reserve(size_t(ticks) + 1);
        const double rssBefore = residentMegabytes();
        std::unique_ptr<QThread> producer(QThread::create([&] {
            const QString ok = QStringLiteral("ok");
            for (int t = 0; t < ticks; ++t) {
                go.acquire();
                // The tick's share: 115 "ok", and a status report on every 2nd or 3rd one so
                // that ten fall in each second.
                const int okCount = kOkPerSecond / kTicksPerSecond;
                const int statusBefore = (t * kStatusPerSecond) / kTicksPerSecond;
                const int statusAfter = ((t + 1) * kStatusPerSecond) / kTicksPerSecond;
                for (int i = 0; i < okCount; ++i) {
                    const Clock::time_point start = Clock::now();
                    window->ProtocolMessage(ok, ProtocolMsgCallback::kLevelInfo);
                    sendUs.push_back(toMs(Clock::now() - start) * 1000.0);
                }
                for (int s = statusBefore; s < statusAfter; ++s) {
                    const QString report = QStringLiteral("<Run|MPos:%1.000,20.000,0.000|FS:3000,1000>\r\n").arg(s % 400);
                    const Clock::time_point start = Clock::now();
                    window->ProtocolMessage(report, ProtocolMsgCallback::kLevelStatus);
                    sendUs.push_back(toMs(Clock::now() - start) * 1000.0);
                }
                sent.release();
            }
        }));
        producer->start();

        qsizetype backlog = 0;
        for (int t = 0; t < ticks; ++t) {
            go.release();
            backlog = std::max(backlog, window->queuedMessages().size());
            const Clock::time_point start = Clock::now();
            window->housekeepingSteps();
            tickMs.push_back(toMs(Clock::now() - start));
            sent.acquire();
        }
        producer->wait();
        backlog = std::max(backlog, window->queuedMessages().size());
        const Clock::time_point start = Clock::now();
        window->housekeepingSteps();
        tickMs.push_back(toMs(Clock::now() - start));

        const double rssAfter = residentMegabytes();
        state.counters["tick_p50_ms"] = percentile(tickMs, 0.50);
        state.counters["tick_p99_ms"] = percentile(tickMs, 0.99);
        state.counters["tick_max_ms"] = *std::max_element(tickMs.begin(), tickMs.end());
        state.counters["send_p50_us"] = percentile(sendUs, 0.50);
        state.counters["send_p99_us"] = percentile(sendUs, 0.99);
        state.counters["send_max_us"] = *std::max_element(sendUs.begin(), sendUs.end());
        double sendTotal = 0.0;
        for (double us : sendUs)
            sendTotal += us;
        state.counters["send_total_ms"] = sendTotal / 1000.0;
        state.counters["queue_backlog_max"] = double(backlog);
        state.counters["console_lines"] = double(window->console.document()->blockCount());
        state.counters["rss_growth_MB"] = rssAfter - rssBefore;

        appGlobals.protocol = nullptr;
        window.reset();
    }
}
BENCHMARK(BM_MessageDrainOneStreamedHour)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace

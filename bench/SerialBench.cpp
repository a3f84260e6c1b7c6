// The threaded serial kind on a USB serial adapter emulated by umockdev (the binary re-runs
// itself under umockdev-wrapper), beside a raw QSerialPort on the same pseudo-terminal as the
// floor: the throughput of 1 MB, and the round trip of a 30-byte line answered "ok". On a
// 115200-baud wire the 34 bytes of such an exchange alone take about 2.6 ms.

#include "laser/connections/Connection_Serial_Async.h"
#include "support/UmockdevBed.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QSerialPort>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <poll.h>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// Measures how fast bytes leave through a serial connection and how long a line takes to be
// answered, for the threaded class and for a plain QSerialPort. The initialiser here re-runs the
// binary under the wrapper during static initialisation, ahead of the benchmarks. Each benchmark
// plugs an adapter of its own, opens the near end, and lets a FarEnd thread serve the other side.
// Throughput is timed until the far end has counted every byte, not until the sender has handed
// them over.
const bool kUnderUmockdev = (testsupport::UmockdevBed::reexecUnderWrapper(), true);

constexpr uint16_t kVendor = 0x1a86;
constexpr uint16_t kProduct = 0x7523;
constexpr int64_t kMegabyte = 1024 * 1024;
const char kLine[] = "G1 X123.456 Y78.901 F3000 S50\n"; // 30 bytes
constexpr int kRoundTrips = 2000;

// Built on first use and kept until the program ends, so adapters stay plugged between benchmark
// runs.
testsupport::UmockdevBed &bed()
{
    static testsupport::UmockdevBed instance;
    return instance;
}

// Adds adapter `index` on first use and answers its far end (non-blocking), -1 without
// umockdev. A benchmark function runs more than once; its adapter is plugged only once.
int plug(int index)
{
    // -2 means not tried yet, -1 tried and failed, and anything from 0 up is the far end's
    // descriptor. The index must lie within 0 to 9.
    static int fds[10] = {-2, -2, -2, -2, -2, -2, -2, -2, -2, -2};
    if (fds[index] != -2)
        return fds[index];
    // Recorded as failed up front, so that each early return below leaves -1 behind and later
    // calls do not try again.
    fds[index] = -1;
    if (!testsupport::UmockdevBed::inMockEnvironment())
        return -1;
    const std::string name = testsupport::uniqueTtyName(index);
    std::string serialNumber(1, 'B');
    serialNumber += std::to_string(index);
    if (!bed().addUsbSerial(name, kVendor, kProduct, "QinHeng", "USB Serial", serialNumber))
        return -1;
    const int fd = bed().masterFd(name);
    if (fd >= 0)
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    fds[index] = fd;
    return fd;
}

// The far end: either counts what arrives, or answers each line with "ok".
class FarEnd
{
public:
    // The thread starts here and uses both atomics at once. That is sound because worker is
    // declared after them and members are initialised in declaration order, so keep it last.
    FarEnd(int fd, bool answer)
        : worker([this, fd, answer] { run(fd, answer); })
    {
    }
    // The worker looks at the flag at least after each 5 ms poll, so the join is short. Without
    // the join, destroying a running std::thread would end the program.
    ~FarEnd()
    {
        stop = true;
        worker.join();
    }
    // Written by the worker and read by the benchmark thread. It is not reset between iterations,
    // so readers compare against a target.
    std::atomic<int64_t> received{0};

private:
    void run(int fd, bool answer)
    {
        char buffer[16384];
        while (!stop.load()) {
            pollfd p{fd, POLLIN, 0};
            if (poll(&p, 1, 5) <= 0)
                continue;
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n <= 0)
                continue;
            received += n;
            if (answer) {
                for (ssize_t i = 0; i < n; ++i) {
                    // Counting newlines instead of reads keeps the answers right when one read
                    // holds two lines or just part of one.
                    if (buffer[i] == '\n')
                        (void)!::write(fd, "ok\r\n", 4);
                }
            }
        }
    }

    std::atomic<bool> stop{false};
    std::thread worker;
};

std::unique_ptr<Connection_Serial_Async> openAsync(int index)
{
    auto connection = std::make_unique<Connection_Serial_Async>();
    // The bare tty name goes in here, while the raw port below is given the path with "/dev/" in
    // front.
    connection->targetPort = QString::fromStdString(testsupport::uniqueTtyName(index));
    connection->enableDTR = true;
    if (!connection->OpenWait(3000))
        return nullptr;
    return connection;
}

std::unique_ptr<QSerialPort> openRaw(int index)
{
    auto port = std::make_unique<QSerialPort>(QString::fromStdString("/dev/" + testsupport::uniqueTtyName(index)));
    port->setBaudRate(115200);
    if (!port->open(QIODevice::ReadWrite))
        return nullptr;
    return port;
}

void reportPercentiles(benchmark::State &state, std::vector<double> &microseconds)
{
    // Also guards the index below, where size() - 1 would wrap around on an empty vector.
    if (microseconds.empty())
        return;
    std::sort(microseconds.begin(), microseconds.end());
    // Rounds the rank down: with 2000 samples p99 is entry 1979 of the sorted list and p50 is
    // entry 999.
    const auto at = [&](double q) { return microseconds[size_t(q * double(microseconds.size() - 1))]; };
    state.counters["p50_us"] = at(0.50);
    state.counters["p99_us"] = at(0.99);
}

void BM_AsyncThroughput1MB(benchmark::State &state)
{
    const int fd = plug(0);
    auto connection = fd >= 0 ? openAsync(0) : nullptr;
    if (!connection) {
        state.SkipWithError("no emulated adapter");
        return;
    }
    FarEnd end(fd, false);
    const QByteArray block(8192, 'G');
    for (auto _ : state) {
        // The target builds on the running count. With 1 MB already received, the second iteration
        // waits for 2 MB.
        const int64_t target = end.received.load() + kMegabyte;
        for (int64_t sent = 0; sent < kMegabyte;) {
            // Write may take less than it was offered, so only the accepted count advances.
            // Sending from the start of the block each time is fine because all its bytes are the
            // same.
            const int32_t n = connection->Write(block.constData(), int32_t(std::min<int64_t>(block.size(), kMegabyte - sent)));
            sent += n;
            if (n == 0)
                connection->WaitForSpace(4096);
        }
        while (end.received.load() < target)
            QThread::usleep(50);
    }
    state.SetBytesProcessed(state.iterations() * kMegabyte);
}
BENCHMARK(BM_AsyncThroughput1MB)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RawQSerialPortThroughput1MB(benchmark::State &state)
{
    const int fd = plug(1);
    auto port = fd >= 0 ? openRaw(1) : nullptr;
    if (!port) {
        state.SkipWithError("no emulated adapter");
        return;
    }
    FarEnd end(fd, false);
    const QByteArray block(8192, 'G');
    for (auto _ : state) {
        const int64_t target = end.received.load() + kMegabyte;
        // 8192 divides a megabyte evenly, so exactly 128 blocks go out and the target is met to
        // the byte.
        for (int64_t sent = 0; sent < kMegabyte; sent += block.size()) {
            port->write(block);
            // No event loop runs here, so QSerialPort needs this call to move its buffered data to
            // the device.
            port->waitForBytesWritten(15);
        }
        while (port->bytesToWrite() > 0)
            port->waitForBytesWritten(15);
        while (end.received.load() < target)
            QThread::usleep(50);
    }
    state.SetBytesProcessed(state.iterations() * kMegabyte);
}
BENCHMARK(BM_RawQSerialPortThroughput1MB)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_AsyncRoundTrip(benchmark::State &state)
{
    const int fd = plug(2);
    auto connection = fd >= 0 ? openAsync(2) : nullptr;
    if (!connection) {
        state.SkipWithError("no emulated adapter");
        return;
    }
    FarEnd end(fd, true);
    std::vector<double> times;
    QByteArray line;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        // The size less one leaves out the terminating null, so 30 bytes are sent.
        connection->Write(kLine, int32_t(sizeof kLine - 1));
        if (!connection->ReadLineTimeout(line, 1000)) {
            state.SkipWithError("no answer");
            break;
        }
        times.push_back(double(timer.nsecsElapsed()) / 1000.0);
    }
    reportPercentiles(state, times);
}
// A fixed iteration count gives both round-trip benchmarks equally many samples for their
// percentiles. Wall time is used because much of the exchange is spent waiting on another thread.
BENCHMARK(BM_AsyncRoundTrip)->Iterations(kRoundTrips)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_RawQSerialPortRoundTrip(benchmark::State &state)
{
    const int fd = plug(3);
    auto port = fd >= 0 ? openRaw(3) : nullptr;
    if (!port) {
        state.SkipWithError("no emulated adapter");
        return;
    }
    FarEnd end(fd, true);
    std::vector<double> times;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        port->write(kLine, qint64(sizeof kLine - 1));
        port->waitForBytesWritten(15);
        // Waits in steps of 1 ms until a whole line is there or a second has passed; the check
        // after the loop tells the two apart.
        while (!port->canReadLine() && timer.elapsed() < 1000)
            port->waitForReadyRead(1);
        if (!port->canReadLine()) {
            state.SkipWithError("no answer");
            break;
        }
        // Takes the answer out of the buffer; left there, it would satisfy canReadLine at once in
        // the next round.
        port->readLine();
        times.push_back(double(timer.nsecsElapsed()) / 1000.0);
    }
    reportPercentiles(state, times);
}
BENCHMARK(BM_RawQSerialPortRoundTrip)->Iterations(kRoundTrips)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace

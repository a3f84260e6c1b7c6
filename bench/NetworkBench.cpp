// The network kinds against a loopback peer with a thread of its own, each figure beside a
// plain QTcpSocket on the same peer as the floor.

#include "laser/connections/Connection_TCP.h"
#include "laser/connections/Connection_TCP_Relay.h"
#include "laser/connections/Connection_UDP.h"
#include "support/LoopbackPeer.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QNetworkDatagram>
#include <QTcpSocket>
#include <QUdpSocket>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

using testsupport::LoopbackPeer;

namespace {

// Pairs each connection class with a raw Qt socket making the same exchange over the loopback
// address. The stream pair times everything from connecting to the last byte's arrival; the others
// connect or bind first and then time 500 exchanges, each sent only after the previous answer was
// read, and pass the samples to reportPercentiles(). No benchmark runs an event loop, so data
// moves only through blocking waits or repeated polling. The TCP pairs talk to LoopbackPeer and
// the UDP pair to UdpEcho, which must be listening before the client is aimed at its port.
constexpr int kStreamBytes = 10 * 1024 * 1024;
constexpr int kRoundTrips = 500;
// The closing newline matters: both line benchmarks wait until a complete line can be read.
const QByteArray kLine("G1 X120.500 Y80.250 F3000 S50\n"); // 30 bytes

// Sets both network ports to the peer's port, which suits the TCP kinds; the UDP benchmark has to
// override the local one afterwards.
template <typename C>
void aimAt(C &c, uint16_t port)
{
    c.setNetworkPorts(port, port);
    c.setAddress(QStringLiteral("127.0.0.1"), port);
}

// Sorts the caller's samples in place and reads them by rank, so at least one sample is required.
// With 500 samples p50 is index 250 and p99 is index 495, leaving four slower ones above it.
void reportPercentiles(benchmark::State &state, std::vector<int64_t> &ns)
{
    std::sort(ns.begin(), ns.end());
    state.counters["p50_us"] = double(ns[ns.size() / 2]) / 1000.0;
    state.counters["p99_us"] = double(ns[ns.size() * 99 / 100]) / 1000.0;
}

void connectRaw(QTcpSocket &socket, uint16_t port)
{
    socket.connectToHost(QHostAddress::LocalHost, port);
    socket.waitForConnected(3000);
    // Turns off Nagle's algorithm, which can hold back a small write while earlier data is
    // unacknowledged. It is set after connecting, when there is a socket to apply it to.
    socket.setSocketOption(QAbstractSocket::LowDelayOption, 1);
}

void BM_TcpStream10MB(benchmark::State &state)
{
    const QByteArray block(4096, 'x');
    for (auto _ : state) {
        LoopbackPeer sink;
        Connection_TCP tcp;
        aimAt(tcp, sink.port());
        tcp.OpenWait(3000);
        int sent = 0;
        while (sent < kStreamBytes) {
            // Waits for room before each block. The loop then advances by what Write() reports, so
            // a partly taken block is made up by later ones; as all bytes are equal, the offset
            // does not matter.
            tcp.WaitForSpace(int32_t(block.size()));
            sent += tcp.Write(block.constData(), int32_t(std::min<int>(block.size(), kStreamBytes - sent)));
        }
        // Waiting for the sink puts delivery into the measured time; otherwise the loop would time
        // little more than filling buffers.
        LoopbackPeer::waitFor([&] { return sink.received(0).size() >= kStreamBytes; }, 120000);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kStreamBytes);
}
// One iteration is enough because the repetition is inside the body: 2,560 blocks of 4,096 bytes.
BENCHMARK(BM_TcpStream10MB)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RawSocketStream10MB(benchmark::State &state)
{
    const QByteArray block(4096, 'x');
    for (auto _ : state) {
        LoopbackPeer sink;
        QTcpSocket socket;
        connectRaw(socket, sink.port());
        for (int sent = 0; sent < kStreamBytes; sent += int(block.size())) {
            socket.write(block);
            // write() only queues the block in the socket. A zero timeout pushes out what the
            // system will take now, without blocking.
            socket.waitForBytesWritten(0);
        }
        // The loop above counted queued bytes, so the remainder has to be driven out here before
        // waiting for the sink.
        while (socket.bytesToWrite() > 0)
            socket.waitForBytesWritten(10);
        LoopbackPeer::waitFor([&] { return sink.received(0).size() >= kStreamBytes; }, 120000);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kStreamBytes);
}
BENCHMARK(BM_RawSocketStream10MB)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_TcpLineRoundTrip(benchmark::State &state)
{
    LoopbackPeer echo;
    echo.setEcho(true);
    Connection_TCP tcp;
    aimAt(tcp, echo.port());
    tcp.OpenWait(3000);
    std::vector<int64_t> ns;
    QByteArray line;
    for (auto _ : state) {
        for (int i = 0; i < kRoundTrips; ++i) {
            QElapsedTimer timer;
            timer.start();
            tcp.Write(kLine.constData(), int32_t(kLine.size()));
            // Polls without sleeping, so no sleep interval is added to the measured latency.
            while (!tcp.ReadLine(line)) {
            }
            ns.push_back(timer.nsecsElapsed());
        }
    }
    reportPercentiles(state, ns);
}
BENCHMARK(BM_TcpLineRoundTrip)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RawSocketLineRoundTrip(benchmark::State &state)
{
    LoopbackPeer echo;
    echo.setEcho(true);
    QTcpSocket socket;
    connectRaw(socket, echo.port());
    std::vector<int64_t> ns;
    for (auto _ : state) {
        for (int i = 0; i < kRoundTrips; ++i) {
            QElapsedTimer timer;
            timer.start();
            socket.write(kLine);
            socket.waitForBytesWritten(0);
            // The 10 ms is a cap and not a step: the wait returns as soon as data arrives, and the
            // loop goes on if the line is still incomplete.
            while (!socket.canReadLine())
                socket.waitForReadyRead(10);
            socket.readLine();
            ns.push_back(timer.nsecsElapsed());
        }
    }
    reportPercentiles(state, ns);
}
BENCHMARK(BM_RawSocketLineRoundTrip)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RelayPacketRoundTrip(benchmark::State &state)
{
    LoopbackPeer echo;
    echo.setEcho(true);
    Connection_TCP_Relay relay;
    aimAt(relay, echo.port());
    relay.OpenWait(3000);
    const QByteArray payload(1024, 'p');
    std::vector<int64_t> ns;
    for (auto _ : state) {
        for (int i = 0; i < kRoundTrips; ++i) {
            // A fresh buffer each round, so nothing from the previous packet is carried over.
            QByteArray back;
            QElapsedTimer timer;
            timer.start();
            relay.Write(payload.constData(), int32_t(payload.size()));
            while (!relay.Read(back)) {
            }
            ns.push_back(timer.nsecsElapsed());
        }
    }
    reportPercentiles(state, ns);
}
BENCHMARK(BM_RelayPacketRoundTrip)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RawSocketPacketRoundTrip(benchmark::State &state)
{
    LoopbackPeer echo;
    echo.setEcho(true);
    QTcpSocket socket;
    connectRaw(socket, echo.port());
    // Three leading bytes and the 1,024 byte payload, 1,027 in all, sent as a single write.
    const QByteArray frame = QByteArray::fromHex("4c0400") + QByteArray(1024, 'p');
    std::vector<int64_t> ns;
    for (auto _ : state) {
        for (int i = 0; i < kRoundTrips; ++i) {
            QElapsedTimer timer;
            timer.start();
            socket.write(frame);
            socket.waitForBytesWritten(0);
            // TCP may deliver the echo in pieces, so the whole frame is awaited; reading exactly
            // its size leaves the buffer empty for the next round.
            while (socket.bytesAvailable() < frame.size())
                socket.waitForReadyRead(10);
            socket.read(frame.size());
            ns.push_back(timer.nsecsElapsed());
        }
    }
    reportPercentiles(state, ns);
}
BENCHMARK(BM_RawSocketPacketRoundTrip)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// Answers every datagram at once, from its own thread, with the same bytes.
class UdpEcho
{
public:
    // Returns only once run() has published its port, so a caller can use `port` straight away.
    UdpEcho()
        : worker([this] { run(); })
    {
        while (port.load() == 0)
            std::this_thread::yield();
    }
    // The flag has to be set before join(), or run() would never leave its loop. An idle worker
    // notices it within about 10 ms.
    ~UdpEcho()
    {
        stop = true;
        worker.join();
    }
    std::atomic<uint16_t> port{0};

private:
    void run()
    {
        // Created on the worker thread, because a Qt socket belongs to the thread that makes it.
        QUdpSocket socket;
        // Port 0 lets the system choose a free one; storing it in `port` is what releases the
        // constructor.
        socket.bind(QHostAddress::LocalHost, 0);
        port = socket.localPort();
        while (!stop.load()) {
            if (!socket.waitForReadyRead(10))
                continue;
            // Takes every queued datagram before waiting again, since one wake-up can stand for
            // several.
            while (socket.hasPendingDatagrams()) {
                const QNetworkDatagram d = socket.receiveDatagram();
                socket.writeDatagram(d.data(), d.senderAddress(), quint16(d.senderPort()));
            }
        }
    }

    std::atomic<bool> stop{false};
    // Must stay the last member: the thread starts during initialisation and uses `port` and
    // `stop`, which have to be constructed by then.
    std::thread worker;
};

void BM_UdpDatagramRoundTrip(benchmark::State &state)
{
    UdpEcho echo;
    Connection_UDP udp;
    aimAt(udp, echo.port.load());
    // Needed after aimAt(), which made the local port equal to the echo's, already bound on this
    // machine; it must also come before the open.
    udp.setNetworkPorts(0, echo.port.load()); // the system picks the local port
    udp.OpenWait(1000);
    const QByteArray payload(1024, 'u');
    std::vector<int64_t> ns;
    for (auto _ : state) {
        for (int i = 0; i < kRoundTrips; ++i) {
            QByteArray back;
            QElapsedTimer timer;
            timer.start();
            udp.Write(payload.constData(), int32_t(payload.size()));
            while (!udp.Read(back)) {
            }
            ns.push_back(timer.nsecsElapsed());
        }
    }
    reportPercentiles(state, ns);
}
BENCHMARK(BM_UdpDatagramRoundTrip)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RawUdpDatagramRoundTrip(benchmark::State &state)
{
    UdpEcho echo;
    QUdpSocket socket;
    socket.bind(QHostAddress::LocalHost, 0);
    const QByteArray payload(1024, 'u');
    // Larger than the 1,024 byte payload, as readDatagram() drops whatever does not fit.
    QByteArray back(2048, Qt::Uninitialized);
    std::vector<int64_t> ns;
    for (auto _ : state) {
        for (int i = 0; i < kRoundTrips; ++i) {
            QElapsedTimer timer;
            timer.start();
            socket.writeDatagram(payload, QHostAddress::LocalHost, echo.port.load());
            // Spins like the Read() loop of the connection benchmark, so both figures include the
            // same kind of waiting.
            while (!socket.hasPendingDatagrams()) {
            }
            socket.readDatagram(back.data(), back.size());
            ns.push_back(timer.nsecsElapsed());
        }
    }
    reportPercentiles(state, ns);
}
BENCHMARK(BM_RawUdpDatagramRoundTrip)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

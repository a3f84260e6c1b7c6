// A 10 MB Ruida job sent to an acknowledging controller peer over UDP loopback, beside the
// floor: the same packets written and acknowledged one by one by a bare QUdpSocket, as fast as
// the link goes (Arg 0) and at the controller's rate limit (Arg 1), which the driver keeps.
#include "laser/RuidaScramble.h"
#include "laser/connections/ConnectionLease.h"
#include "laser/connections/Connection_UDP.h"
#include "laser/dsp/DspPacket.h"
#include "laser/dsp/DspTransferPacer.h"
#include "laser/dsp/Protocol_Ruida.h"

#include <benchmark/benchmark.h>

#include <QHostAddress>
#include <QUdpSocket>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <thread>

namespace {

// Measures sending a job over loopback, once through Protocol_Ruida::SendJob and once through a
// bare socket loop. Both talk to an AckPeer, which runs on its own thread. The floor cuts and
// scrambles its packets before timing starts, so its loop holds only the write, the wait for the
// acknowledge, the read and the optional pacing, while the driver's figure takes in everything
// SendJob does. Ports come from the kernel, not from fixed numbers.
constexpr qsizetype kJobBytes = 10 * 1000 * 1000;
// Two bytes in front, which the peer skips, and 1000 bytes of job data: a hundred 10-byte
// commands.
constexpr qsizetype kPacketBytes = 1002; // a UDP packet of whole commands
constexpr uint8_t kKey = kRuidaDefaultKey;
constexpr uint8_t kAckPlain = 0xCC;

// A job of 10-byte commands and the footer's end byte.
QByteArray makeJob()
{
    QByteArray job;
    job.reserve(kJobBytes);
    // Stops at 9,999,990 bytes, because 9,999,990 + 10 is no longer below the limit. The end byte
    // makes the job 9,999,991 bytes long, which is why the rates use job.size() and not kJobBytes.
    while (job.size() + 10 < kJobBytes) {
        job.append(char(0x88));
        // Operand bytes stay below 0x80, so within a command only the first byte has its top bit
        // set.
        for (int i = 0; i < 9; ++i)
            job.append(char((job.size() * 37) & 0x7F));
    }
    job.append(char(0xD7));
    return job;
}

// The sockets are bound to port 0, so the real number is known only after the bind. The kernel
// reports it in network byte order, hence ntohs.
uint16_t boundPort(int fd)
{
    sockaddr_in address{};
    socklen_t size = sizeof(address);
    ::getsockname(fd, reinterpret_cast<sockaddr *>(&address), &size);
    return ntohs(address.sin_port);
}

// Acknowledges every datagram; answers register reads (the hardware word of a model-5 board,
// free memory, zero elsewhere).
class AckPeer
{
public:
    AckPeer()
    {
        m_fd = ::socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_fd, reinterpret_cast<sockaddr *>(&address), sizeof(address));
        m_port = boundPort(m_fd);
        // Started last: m_fd and m_port are set by now, and a datagram that arrives before the
        // thread runs waits in the socket's buffer.
        m_thread = std::thread([this] { run(); });
    }
    ~AckPeer()
    {
        // The order matters: the thread uses the descriptor until it ends, so it has to be joined
        // before the socket is closed. The poll limit keeps this wait to about 20 ms when the link
        // is idle.
        m_stop = true;
        m_thread.join();
        ::close(m_fd);
    }
    uint16_t port() const { return m_port; }

private:
    void run()
    {
        const char ack = char(scrambleRuidaByte(kKey, kAckPlain));
        QByteArray buffer(65536, '\0');
        while (!m_stop) {
            pollfd p{m_fd, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0)
                continue;
            sockaddr_in from{};
            socklen_t size = sizeof(from);
            const ssize_t got = ::recvfrom(m_fd, buffer.data(), size_t(buffer.size()), 0,
                                           reinterpret_cast<sockaddr *>(&from), &size);
            // Covers a failed read (-1) as well as datagrams too short to hold the two leading
            // bytes; neither gets an acknowledge.
            if (got < 2)
                continue;
            const auto *to = reinterpret_cast<const sockaddr *>(&from);
            ::sendto(m_fd, &ack, 1, 0, to, size);
            // The acknowledge has already gone out, so decoding doesn't delay it. mid() copies,
            // which leaves the receive buffer untouched by the descrambling.
            QByteArray plain = buffer.mid(2, got - 2);
            descrambleRuidaAnswer(kKey, plain);
            // A register read is 0xDA 0x00 and a register number from offset 2. It is recognised
            // only at the start of a packet, and the size check comes before the bytes are looked
            // at.
            if (plain.size() >= 4 && uint8_t(plain[0]) == 0xDA && plain[1] == 0) {
                int address = 0;
                readWord(plain, 2, address);
                int32_t value = 0;
                if (address == Protocol_Ruida::kHardwareRegister)
                    value = 0x65000000;
                else if (address == 0x0407)
                    value = 64 * 1024 * 1024;
                // The answer repeats the four request bytes with the second changed to 0x01, then
                // adds the value. Each byte is scrambled on its own, and nothing is put in front
                // as there is in job packets.
                QByteArray answer = plain.left(4);
                answer[1] = char(0x01);
                appendAbs(value, answer);
                for (char &b : answer)
                    b = char(scrambleRuidaByte(kKey, uint8_t(b)));
                ::sendto(m_fd, answer.constData(), size_t(answer.size()), 0, to, size);
            }
        }
    }

    int m_fd = -1;
    uint16_t m_port = 0;
    // Atomic because the destructor sets it while the worker thread reads it.
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

// The number is needed before the link opens, since the driver and the connection are both told
// their local port in advance.
uint16_t freePort()
{
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof(address));
    const uint16_t port = boundPort(fd);
    ::close(fd);
    return port;
}

// The floor; with state.range(0) set, paced as the driver paces a UDP transfer (600 bytes per
// millisecond over the last eight packets).
void BM_PingPongFloor(benchmark::State &state)
{
    const bool paced = state.range(0) != 0;
    Protocol_Ruida progressOwner;
    AckPeer peer;
    const QByteArray job = makeJob();
    QList<QByteArray> packets;
    // The step leaves room for the two leading bytes. The job makes 10,000 packets, the last with
    // 991 bytes of data.
    for (qsizetype at = 0; at < job.size(); at += kPacketBytes - 2) {
        QByteArray packet(2, '\0');
        packet.append(job.mid(at, kPacketBytes - 2));
        scrambleRuidaPacket(kKey, packet);
        packets.append(packet);
    }
    QUdpSocket socket;
    socket.bind(QHostAddress::LocalHost, 0);
    for (auto _ : state) {
        // A new pacer for each transfer, so no rate history carries over from the previous
        // iteration. Without pacing it is built but never told of a packet.
        DspTransferPacer pacer(job.size(), 600.0, 16);
        for (const QByteArray &packet : std::as_const(packets)) {
            socket.writeDatagram(packet, QHostAddress::LocalHost, peer.port());
            // Repeats until an acknowledge is there, so no more than one packet is under way at a
            // time.
            while (!socket.hasPendingDatagrams())
                socket.waitForReadyRead(1000);
            char ack = 0;
            socket.readDatagram(&ack, 1);
            benchmark::DoNotOptimize(ack);
            if (paced)
                pacer.sent(packet.size() - 2, progressOwner);
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * job.size());
}

void BM_RuidaSendJob(benchmark::State &state)
{
    AckPeer peer;
    const QByteArray job = makeJob();
    Protocol_Ruida driver;
    // AckPeer works with one fixed key, so there is none to look for.
    driver.keySearch = false;
    driver.localUdpPort = freePort();
    driver.controllerUdpPort = peer.port();
    Connection_UDP link;
    driver.SetConnection(&link);
    link.setNetworkPorts(driver.localUdpPort, driver.controllerUdpPort);
    link.setAddress(QStringLiteral("127.0.0.1"), driver.controllerUdpPort);
    link.OpenWait(1000);
    // Taken before the loop, so getting the lease isn't timed. It is declared after link and
    // therefore destroyed before it.
    ConnectionLease held(&link, 2000, 0);
    for (auto _ : state) {
        const int result = driver.SendJob(job, QString(), 0);
        if (result != Protocol::kJobSent)
            state.SkipWithError("the job was not sent");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * job.size());
    // link is declared after driver and is destroyed first, so the driver must let go of it here
    // or be left with a dangling pointer.
    driver.SetConnection(nullptr);
}

// Wall time is used because waiting for the peer takes hardly any CPU time in this thread. At 600
// bytes per millisecond the paced run needs about 16.7 s per iteration.
BENCHMARK(BM_PingPongFloor)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_RuidaSendJob)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace

// The UDP and TCP transports' exchanges on loopback against an in-process responder that
// answers as a board does, beside the floor: a bare sendto/recvfrom (send/recv for TCP)
// ping-pong of the same frames with the same responder. Commands count exchanges per second,
// 1 KiB data blocks bytes per second.
#include "transfer/TcpTransfer.h"
#include "transfer/TransferPackage.h"
#include "transfer/UdpTransfer.h"

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

namespace {

constexpr int kCommandLen = 12;
constexpr int kDataLen = 1024;
constexpr std::uint32_t kLoopback = 0x7F000001;

// Takes the port in host byte order and converts it here. Port 0 asks the kernel to pick a free
// one, which portOf then reads back.
sockaddr_in loopback(std::uint16_t port)
{
    sockaddr_in record{};
    record.sin_family = AF_INET;
    record.sin_port = htons(port);
    record.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return record;
}

std::uint16_t portOf(int handle)
{
    sockaddr_in record{};
    socklen_t length = sizeof record;
    getsockname(handle, reinterpret_cast<sockaddr *>(&record), &length);
    return ntohs(record.sin_port);
}

// False means a timeout or a failed poll. True can also mean a hang-up or a socket error, so the
// caller still has to check what its receive call returns.
bool readable(int handle, int ms)
{
    pollfd p{handle, POLLIN, 0};
    return poll(&p, 1, ms) > 0;
}

// The board's answer to one frame: its code and two bytes for a command, the received-first
// acknowledgement for a data block, with the frame's byte 4.
TransferPackage answerTo(const unsigned char *in)
{
    unsigned char payload[12];
    // The fill is the complete answer to a data block: all 12 bytes stay 0xFB. A command
    // overwrites the first four and sends only those.
    std::memset(payload, 0xFB, sizeof payload);
    int payloadLen = 12;
    // The top bit of byte 4 tells a command from a data block. With bytes 6 and 7 holding F0 and
    // 13, the reply payload is F0 13 00 07. Reading byte 7 means the caller must hand in at least
    // 8 bytes, which both responders check first.
    if (in[4] & 0x80) {
        payload[0] = in[6];
        payload[1] = in[7];
        payload[2] = 0;
        payload[3] = 7;
        payloadLen = 4;
    }
    TransferPackage reply;
    reply.init(payload, payloadLen, false);
    // Set after init, because the frame has to exist before its byte 4 can be replaced.
    reply.getDataPtr()[4] = static_cast<char>(in[4]);
    return reply;
}

// TCP may deliver a frame in pieces, so this loops until the full length is in: 16 bytes may come
// as 10 and then 6. A closed connection (0) or an error (negative) gives false.
bool readAll(int handle, unsigned char *buffer, std::size_t length)
{
    std::size_t have = 0;
    while (have < length) {
        const ssize_t got = recv(handle, buffer + have, length - have, 0);
        if (got <= 0)
            return false;
        have += static_cast<std::size_t>(got);
    }
    return true;
}

// A board on loopback: a command gets its code and two bytes back, a data block the
// received-first acknowledgement, each with the frame's byte 4.
class Responder
{
public:
    Responder()
        : m_socket(socket(AF_INET, SOCK_DGRAM, 0))
    {
        // The socket is bound and the port known before the thread starts, so a client can send as
        // soon as the constructor returns; an early datagram waits in the socket's buffer.
        sockaddr_in any = loopback(0);
        bind(m_socket, reinterpret_cast<sockaddr *>(&any), sizeof any);
        port = portOf(m_socket);
        m_thread = std::thread([this] { run(); });
    }
    ~Responder()
    {
        // The order matters: the thread must have ended before the socket is closed, or it could
        // poll a closed or reused descriptor. The join takes up to about 50 ms, the length of one
        // poll.
        m_stop.store(true);
        m_thread.join();
        close(m_socket);
    }
    Responder(const Responder &) = delete;
    Responder &operator=(const Responder &) = delete;

    std::uint16_t port = 0;

private:
    void run()
    {
        unsigned char in[2048];
        while (!m_stop.load()) {
            // The timeout only bounds how late a stop is noticed. A datagram wakes the poll at
            // once, so it adds no delay to an exchange.
            if (!readable(m_socket, 50))
                continue;
            sockaddr_in from{};
            socklen_t length = sizeof from;
            const ssize_t got = recvfrom(m_socket, in, sizeof in, 0, reinterpret_cast<sockaddr *>(&from), &length);
            // Covers a failed receive (-1) as well as frames too short for answerTo.
            if (got < 8)
                continue;
            const TransferPackage reply = answerTo(in);
            sendto(m_socket, reply.getDataPtr(), reply.getPackageLen(), 0, reinterpret_cast<sockaddr *>(&from),
                   length);
        }
    }

    int m_socket;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

// The same board over one TCP connection, reading each frame by its length field.
class TcpResponder
{
public:
    TcpResponder()
        : m_listener(socket(AF_INET, SOCK_STREAM, 0))
    {
        // Listening starts before the thread does, so the kernel can complete a client's connect
        // even if accept has not been reached yet.
        sockaddr_in any = loopback(0);
        bind(m_listener, reinterpret_cast<sockaddr *>(&any), sizeof any);
        listen(m_listener, 1);
        port = portOf(m_listener);
        m_thread = std::thread([this] { run(); });
    }
    ~TcpResponder()
    {
        m_stop.store(true);
        m_thread.join();
        close(m_listener);
    }
    TcpResponder(const TcpResponder &) = delete;
    TcpResponder &operator=(const TcpResponder &) = delete;

    std::uint16_t port = 0;

private:
    void run()
    {
        // Waits for the one connection this responder serves, looking at the stop flag every 50
        // ms, so the destructor does not hang when no client ever connects.
        while (!m_stop.load() && !readable(m_listener, 50)) {
        }
        if (m_stop.load())
            return;
        const int conn = accept(m_listener, nullptr, nullptr);
        const int on = 1;
        // Sends small replies at once instead of letting them wait to be joined with later data,
        // which would distort the round-trip time.
        setsockopt(conn, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        unsigned char in[2048];
        while (!m_stop.load()) {
            if (!readable(conn, 50))
                continue;
            if (!readAll(conn, in, 4))
                break;
            // The length is big-endian and counts the whole frame, including the four bytes
            // already read: 00 14 means 20 bytes, so 16 more follow.
            const std::size_t length = (std::size_t{in[2]} << 8) | in[3];
            // A length under 4 would wrap the unsigned subtraction, one under 8 is too short for
            // answerTo, and one over 2048 would overrun the buffer. After a bad length the next
            // frame's start is unknown, so the connection is given up.
            if (length < 8 || length > sizeof in || !readAll(conn, in + 4, length - 4))
                break;
            const TransferPackage reply = answerTo(in);
            // With MSG_NOSIGNAL a vanished client makes send fail instead of raising SIGPIPE,
            // which would end the process.
            send(conn, reply.getDataPtr(), reply.getPackageLen(), MSG_NOSIGNAL);
        }
        close(conn);
    }

    int m_listener;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

// Needs a length of at least 2, as the first two bytes are overwritten without a check.
std::vector<unsigned char> block(int len)
{
    std::vector<unsigned char> b(static_cast<std::size_t>(len), 0x5A);
    b[0] = 0xF0;
    b[1] = 0x13;
    return b;
}

void exchange(benchmark::State &state, bool data)
{
    // Declared before the transport, so it is destroyed after it and can answer for the
    // transport's whole life.
    Responder board;
    UdpControlParam param;
    param.hostIp = kLoopback;
    param.devIp = kLoopback;
    param.devPort = board.port;
    UdpTransfer transfer(&param);
    transfer.setHeadTail(true, false);
    if (!transfer.openDev()) {
        state.SkipWithError("no loopback socket");
        return;
    }
    std::vector<unsigned char> request = block(data ? kDataLen : kCommandLen);
    unsigned char reply[256];
    for (auto _ : state) {
        // Passed by reference and possibly changed by the call, so the buffer size is set anew for
        // each exchange.
        int replyLen = sizeof reply;
        const bool ok = data ? transfer.writeAndReadData(request.data(), static_cast<int>(request.size()), reply,
                                                         replyLen, false)
                             : transfer.writeAndReadCmd(request.data(), static_cast<int>(request.size()), reply,
                                                        replyLen, true);
        if (!ok) {
            state.SkipWithError("exchange failed");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations());
    // Counts the request's payload only, without framing or replies, as pingPong does, so the two
    // rates can be set side by side.
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(request.size()));
}

void pingPong(benchmark::State &state, bool data)
{
    Responder board;
    const int client = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in any = loopback(0);
    bind(client, reinterpret_cast<sockaddr *>(&any), sizeof any);
    const sockaddr_in to = loopback(board.port);
    const std::vector<unsigned char> payload = block(data ? kDataLen : kCommandLen);
    TransferPackage frame;
    // Framed once before the loop, so each pass sends the same bytes and the floor carries no
    // framing cost.
    frame.init(payload.data(), static_cast<int>(payload.size()), false);
    frame.setSeqReCh(data ? 0 : 1, 1, 0);
    unsigned char answer[2048];
    for (auto _ : state) {
        sendto(client, frame.getDataPtr(), frame.getPackageLen(), 0, reinterpret_cast<const sockaddr *>(&to),
               sizeof to);
        // UDP may drop a datagram, and a bare recvfrom would then block for good; the poll turns
        // that into an error after one second. The answer's content is not looked at.
        if (!readable(client, 1000) || recvfrom(client, answer, sizeof answer, 0, nullptr, nullptr) <= 0) {
            state.SkipWithError("no answer");
            break;
        }
    }
    close(client);
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(payload.size()));
}

void UdpWriteAndReadCmd(benchmark::State &state)
{
    exchange(state, false);
}
// Wall-clock time is used because the calling thread sleeps while the responder works; CPU time
// would leave that wait out and show too high a rate.
BENCHMARK(UdpWriteAndReadCmd)->UseRealTime();

void UdpPingPongCmd(benchmark::State &state)
{
    pingPong(state, false);
}
BENCHMARK(UdpPingPongCmd)->UseRealTime();

void UdpWriteAndReadData1K(benchmark::State &state)
{
    exchange(state, true);
}
BENCHMARK(UdpWriteAndReadData1K)->UseRealTime();

void UdpPingPongData1K(benchmark::State &state)
{
    pingPong(state, true);
}
BENCHMARK(UdpPingPongData1K)->UseRealTime();

void tcpExchange(benchmark::State &state)
{
    TcpResponder board;
    TcpControlParam param;
    param.bBlock = false;
    param.devIp = kLoopback;
    param.devPort = board.port;
    TcpTransfer transfer(&param);
    transfer.setHeadTail(true, false);
    if (!transfer.openDev()) {
        state.SkipWithError("no loopback connection");
        return;
    }
    std::vector<unsigned char> request = block(kCommandLen);
    unsigned char reply[256];
    for (auto _ : state) {
        int replyLen = sizeof reply;
        if (!transfer.writeAndReadCmd(request.data(), static_cast<int>(request.size()), reply, replyLen, true)) {
            state.SkipWithError("exchange failed");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations());
}

void tcpPingPong(benchmark::State &state)
{
    TcpResponder board;
    const int client = socket(AF_INET, SOCK_STREAM, 0);
    const sockaddr_in to = loopback(board.port);
    if (connect(client, reinterpret_cast<const sockaddr *>(&to), sizeof to) != 0) {
        state.SkipWithError("no loopback connection");
        // The descriptor has no owner object, so this early return has to close it itself.
        close(client);
        return;
    }
    const int on = 1;
    // The responder sets the same option on its end, so neither direction holds small frames back.
    setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    const std::vector<unsigned char> payload = block(kCommandLen);
    TransferPackage frame;
    frame.init(payload.data(), static_cast<int>(payload.size()), false);
    frame.setSeqReCh(1, 1, 0);
    unsigned char answer[2048];
    for (auto _ : state) {
        send(client, frame.getDataPtr(), frame.getPackageLen(), MSG_NOSIGNAL);
        if (!readable(client, 1000) || recv(client, answer, sizeof answer, 0) <= 0) {
            state.SkipWithError("no answer");
            break;
        }
    }
    // Closing here, before the board is destroyed, lets the responder's read see the end of the
    // stream and leave its loop.
    close(client);
    state.SetItemsProcessed(state.iterations());
}

void TcpWriteAndReadCmd(benchmark::State &state)
{
    tcpExchange(state);
}
BENCHMARK(TcpWriteAndReadCmd)->UseRealTime();

void TcpPingPongCmd(benchmark::State &state)
{
    tcpPingPong(state);
}
BENCHMARK(TcpPingPongCmd)->UseRealTime();

} // namespace

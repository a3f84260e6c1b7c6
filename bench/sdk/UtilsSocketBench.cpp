// The sockets on loopback beside the plain system calls doing the same work: UDP request and
// answer round trips at 1472-byte payloads beside a select + recvfrom/sendto echo pair, and TCP
// throughput in 4 KiB and 64 KiB blocks beside a plain send/recv loop.
#include "utils/network/TcpClient.h"
#include "utils/network/UdpSocket.h"

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/select.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

constexpr std::size_t kPayload = 1472;

// Takes the port in host order. Port 0 lets the kernel pick a free one at bind, which portOf then
// reads back.
sockaddr_in loopback(std::uint16_t port)
{
    sockaddr_in record{};
    record.sin_family = AF_INET;
    record.sin_port = htons(port);
    record.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return record;
}

// Returns the port in host order. The socket must be bound already, as getsockname reports port 0
// before that.
std::uint16_t portOf(int handle)
{
    sockaddr_in record{};
    socklen_t length = sizeof(record);
    getsockname(handle, reinterpret_cast<sockaddr *>(&record), &length);
    return ntohs(record.sin_port);
}

// One iteration is a request and its answer, so it counts as one round trip, two datagrams and 2 *
// 1472 = 2944 bytes. kIsRate divides the counters by the elapsed time.
void countRoundTrips(benchmark::State &state)
{
    state.counters["round_trips"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["datagrams"]
        = benchmark::Counter(2.0 * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.SetBytesProcessed(static_cast<std::int64_t>(2 * kPayload * state.iterations()));
}

// The calling thread sends a request and waits for its answer before the next one, so at most one
// exchange is under way and the figure reflects latency, not queue depth. A second thread echoes
// whatever arrives.
void BM_UdpRoundTrip(benchmark::State &state)
{
    UdpSocket echo;
    UdpSocket client;
    if (echo.open() != SdkError::Success || echo.bind(SocketAddr("127.0.0.1", 0)) != SdkError::Success
        || client.open() != SdkError::Success || client.bind(SocketAddr("127.0.0.1", 0)) != SdkError::Success) {
        state.SkipWithError("no loopback sockets");
        return;
    }
    // The echo socket was bound to port 0, so its real port is known only after bind.
    const SocketAddr echoAddress("127.0.0.1", echo.getLocalAddr().port);
    std::atomic<bool> stop{false};
    std::thread server([&] {
        std::vector<char> buffer(2048);
        while (!stop.load()) {
            // Goes in as the buffer's capacity and comes back as the datagram's length, which the
            // echo then sends, so it has to be reset on every pass.
            std::size_t size = buffer.size();
            SocketAddr from;
            // The wait has to be bounded: the loop looks at stop only between calls, so an endless
            // wait would keep the join below from returning.
            if (echo.recvfrom(buffer.data(), size, from, 50) != SdkError::Success)
                continue;
            std::int64_t length = static_cast<std::int64_t>(size);
            echo.sendto(buffer.data(), length, from);
        }
    });
    std::vector<char> request(kPayload, 'r');
    std::vector<char> answer(2048);
    for (auto _ : state) {
        std::int64_t length = kPayload;
        client.sendto(request.data(), length, echoAddress);
        std::size_t size = answer.size();
        SocketAddr from;
        if (client.recvfrom(answer.data(), size, from, 1000) != SdkError::Success) {
            state.SkipWithError("no answer");
            // Leaves the loop instead of returning, because the server thread still has to be
            // stopped and joined; destroying a joinable std::thread ends the program.
            break;
        }
    }
    stop.store(true);
    server.join();
    countRoundTrips(state);
}

// The floor: the same exchange with select, recvfrom and sendto on blocking sockets.
void BM_UdpRoundTripPlain(benchmark::State &state)
{
    const int echo = socket(AF_INET, SOCK_DGRAM, 0);
    const int client = socket(AF_INET, SOCK_DGRAM, 0);
    // One address serves both binds: bind does not write to it, so port 0 stays in place and each
    // socket gets a port of its own.
    sockaddr_in any = loopback(0);
    bind(echo, reinterpret_cast<sockaddr *>(&any), sizeof(any));
    bind(client, reinterpret_cast<sockaddr *>(&any), sizeof(any));
    const sockaddr_in echoAddress = loopback(portOf(echo));
    std::atomic<bool> stop{false};
    std::thread server([&] {
        char buffer[2048];
        while (!stop.load()) {
            // select overwrites the set, and on Linux the timeout too, so both are rebuilt on each
            // pass. The 50,000 microseconds bound how long a stop request can go unnoticed.
            fd_set readable;
            FD_ZERO(&readable);
            FD_SET(echo, &readable);
            timeval wait{0, 50000};
            if (select(echo + 1, &readable, nullptr, nullptr, &wait) <= 0)
                continue;
            sockaddr_in from{};
            socklen_t length = sizeof(from);
            const ssize_t got = recvfrom(echo, buffer, sizeof(buffer), 0, reinterpret_cast<sockaddr *>(&from), &length);
            if (got > 0)
                sendto(echo, buffer, static_cast<std::size_t>(got), 0, reinterpret_cast<sockaddr *>(&from), length);
        }
    });
    std::vector<char> request(kPayload, 'r');
    char answer[2048];
    for (auto _ : state) {
        sendto(client, request.data(), request.size(), 0, reinterpret_cast<const sockaddr *>(&echoAddress),
               sizeof(echoAddress));
        fd_set readable;
        FD_ZERO(&readable);
        FD_SET(client, &readable);
        // One second without an answer ends the run with an error instead of hanging on a lost
        // datagram.
        timeval wait{1, 0};
        if (select(client + 1, &readable, nullptr, nullptr, &wait) <= 0
            || recvfrom(client, answer, sizeof(answer), 0, nullptr, nullptr) <= 0) {
            state.SkipWithError("no answer");
            break;
        }
    }
    // The thread uses the echo descriptor until it is joined, so the closes come after the join.
    stop.store(true);
    server.join();
    close(echo);
    close(client);
    countRoundTrips(state);
}

// The calling thread sends blocks of the size given as argument while the sink thread accepts one
// connection and discards what it reads. The server listens before the sink starts and before the
// sender connects.
void BM_TcpThroughput(benchmark::State &state)
{
    const auto block = static_cast<std::size_t>(state.range(0));
    TcpServer server;
    if (server.open() != SdkError::Success || server.listen(SocketAddr("127.0.0.1", 0), 1) != SdkError::Success) {
        state.SkipWithError("no listening socket");
        return;
    }
    TcpClient sender;
    sender.open();
    sender.setLinger(0, 0);
    std::thread sink([&] {
        TcpClient peer;
        // The time limit lets the sink give up by itself, so the join on the failed-connect path
        // below can return.
        if (server.accept(peer, 2000) != SdkError::Success)
            return;
        std::vector<char> buffer(block);
        for (;;) {
            std::size_t size = buffer.size();
            // No end marker is sent. The sink leaves on the first recv that does not succeed,
            // which the sender's close brings about.
            if (peer.recv(buffer.data(), size, 2000) != SdkError::Success)
                return;
        }
    });
    if (sender.connect(SocketAddr("127.0.0.1", server.getLocalAddr().port), 2000) != SdkError::Success) {
        state.SkipWithError("no connection");
        sink.join();
        return;
    }
    std::vector<char> data(block, 'd');
    for (auto _ : state) {
        std::size_t length = data.size();
        if (sender.send(data.data(), length, 2000) != SdkError::Success) {
            state.SkipWithError("send failed");
            break;
        }
    }
    // Closing comes before the join, since it is what ends the sink's recv loop.
    sender.close();
    sink.join();
    // Counts blocks handed to send, and the timed loop does not wait for the sink to drain the
    // last of them.
    state.SetBytesProcessed(static_cast<std::int64_t>(block * state.iterations()));
}

// The floor: blocking send and recv.
void BM_TcpThroughputPlain(benchmark::State &state)
{
    const auto block = static_cast<std::size_t>(state.range(0));
    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in any = loopback(0);
    bind(listener, reinterpret_cast<sockaddr *>(&any), sizeof(any));
    // Listening before the connect below lets the kernel complete the connection from the backlog,
    // even if the sink has not reached accept yet.
    listen(listener, 1);
    const sockaddr_in target = loopback(portOf(listener));
    std::thread sink([&] {
        const int peer = accept(listener, nullptr, nullptr);
        std::vector<char> buffer(block);
        // TCP keeps no block boundaries, so any positive count is simply discarded. Zero means the
        // sender has closed.
        while (recv(peer, buffer.data(), buffer.size(), 0) > 0) {
        }
        close(peer);
    });
    const int sender = socket(AF_INET, SOCK_STREAM, 0);
    connect(sender, reinterpret_cast<const sockaddr *>(&target), sizeof(target));
    std::vector<char> data(block, 'd');
    for (auto _ : state) {
        // send may take only part of a block: if 40,000 of 65,536 bytes are accepted, the next
        // call starts at 40,000 with 25,536 left.
        std::size_t at = 0;
        while (at < data.size()) {
            // MSG_NOSIGNAL makes a broken connection return an error instead of raising SIGPIPE,
            // which would end the program.
            const ssize_t sent = send(sender, data.data() + at, data.size() - at, MSG_NOSIGNAL);
            if (sent <= 0)
                break;
            at += static_cast<std::size_t>(sent);
        }
    }
    close(sender);
    sink.join();
    close(listener);
    state.SetBytesProcessed(static_cast<std::int64_t>(block * state.iterations()));
}

} // namespace

// Wall-clock time is needed because much of a round trip is spent blocked or in the other thread,
// which the calling thread's processor time leaves out.
BENCHMARK(BM_UdpRoundTrip)->UseRealTime();
BENCHMARK(BM_UdpRoundTripPlain)->UseRealTime();
BENCHMARK(BM_TcpThroughput)->Arg(4096)->Arg(65536)->UseRealTime();
BENCHMARK(BM_TcpThroughputPlain)->Arg(4096)->Arg(65536)->UseRealTime();

#include "utils/network/TcpClient.h"

#include "support/PeerProcess.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/ioctl.h>

#include <chrono>
#include <string>
#include <thread>

namespace {

using sdktest::PeerProcess;

// A port on which nothing listens while the guard lives: bound, never listening.
class ClosedPort
{
public:
    ClosedPort()
    {
        EXPECT_EQ(m_socket.open(), SdkError::Success);
        EXPECT_EQ(m_socket.bind(SocketAddr("127.0.0.1", 0)), SdkError::Success);
    }
    std::uint16_t port() const { return m_socket.getLocalAddr().port; }

private:
    TcpClient m_socket;
};

bool waitForPending(const TcpClient &client, int bytes)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    int pending = 0;
    while (ioctl(static_cast<int>(client.nativeSocket()), FIONREAD, &pending) == 0 && pending < bytes) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::yield();
    }
    return pending >= bytes;
}

TEST(TcpClientTest, ConnectChecksTheAddressThenTheSocket)
{
    TcpClient client;
    EXPECT_EQ(client.connect(SocketAddr("127.0.0.1", 0), 100), SdkError::InvalidArgument);
    EXPECT_EQ(client.connect(SocketAddr("127.0.0.300", 80), 100), SdkError::InvalidArgument);
    EXPECT_EQ(client.getLastErr(), utils::formatSystemError(87));
    EXPECT_EQ(client.connect(SocketAddr("127.0.0.1", 80), 100), SdkError::NotOpen);
    EXPECT_EQ(client.getLastErr(), utils::formatSystemError(6));
    char byte = 0;
    std::size_t size = 0;
    EXPECT_EQ(client.send(&byte, size, 10), SdkError::InvalidArgument);
    EXPECT_EQ(client.recv(&byte, size, 10), SdkError::InvalidArgument);
    size = 1;
    EXPECT_EQ(client.recv(&byte, size, 10), SdkError::NotOpen);
}

TEST(TcpClientTest, ARefusedConnectIsAResetConnection)
{
    ClosedPort closed;
    TcpClient client;
    ASSERT_EQ(client.open(), SdkError::Success);
    EXPECT_EQ(client.connect(SocketAddr("127.0.0.1", closed.port()), 2000), SdkError::ConnectionClosed);
    EXPECT_EQ(client.getLastErr(), utils::formatSystemError(10054));
}

TEST(TcpClientTest, OpenSetsLingerOnWithTimeZeroAndTheOptionsRoundTrip)
{
    TcpClient client;
    std::uint16_t on = 9;
    std::uint16_t seconds = 9;
    EXPECT_EQ(client.getLinger(on, seconds), SdkError::NotOpen);
    ASSERT_EQ(client.open(), SdkError::Success);
    ASSERT_EQ(client.getLinger(on, seconds), SdkError::Success);
    EXPECT_EQ(on, 1);
    EXPECT_EQ(seconds, 0);
    bool flag = false;
    ASSERT_EQ(client.setKeepalive(true), SdkError::Success);
    ASSERT_EQ(client.getKeepalive(flag), SdkError::Success);
    EXPECT_TRUE(flag);
    ASSERT_EQ(client.setNoDelay(true), SdkError::Success);
    flag = false;
    ASSERT_EQ(client.getNoDelay(flag), SdkError::Success);
    EXPECT_TRUE(flag);
    ASSERT_EQ(client.setSendBufSize(65536), SdkError::Success);
    int size = 0;
    ASSERT_EQ(client.getSendBufSize(size), SdkError::Success);
    EXPECT_GE(size, 65536);
}

// The peer accepts, sends 3000 bytes, reads 5000 and closes in order.
constexpr const char *kCountingPeer = R"(
import socket
s = socket.socket()
s.bind(('127.0.0.1', 0))
s.listen(1)
print(s.getsockname()[1])
c, _ = s.accept()
c.sendall(b'x' * 3000)
got = 0
while got < 5000:
    data = c.recv(65536)
    if not data:
        break
    got += len(data)
print(got)
c.close()
)";

TEST(TcpClientTest, CountsBytesClearsOneBlockAndEndsOnThePeersClose)
{
    PeerProcess peer = PeerProcess::python(kCountingPeer);
    ASSERT_TRUE(peer.started());
    const int port = std::stoi(peer.readLine());
    TcpClient client;
    ASSERT_EQ(client.open(), SdkError::Success);
    ASSERT_EQ(client.connect(SocketAddr("127.0.0.1", static_cast<std::uint16_t>(port)), 2000), SdkError::Success);
    EXPECT_EQ(client.getRemoteAddr().port, port);

    // All 3000 bytes are pending before one block of them is thrown away.
    ASSERT_TRUE(waitForPending(client, 3000));
    client.clearRecvBuffer();
    std::uint64_t sent = 0;
    std::uint64_t received = 0;
    client.getStatistics(sent, received);
    EXPECT_EQ(received, 1024u);

    std::string rest;
    char buffer[4096];
    while (rest.size() < 3000 - 1024) {
        std::size_t size = sizeof(buffer);
        ASSERT_EQ(client.recv(buffer, size, 2000), SdkError::Success);
        rest.append(buffer, size);
    }
    EXPECT_EQ(rest.size(), 3000u - 1024u);

    const std::string block(5000, 'y');
    std::size_t length = block.size();
    ASSERT_EQ(client.send(block.data(), length, 2000), SdkError::Success);
    EXPECT_EQ(length, 5000u);
    EXPECT_EQ(peer.readLine(), "5000");

    std::size_t size = sizeof(buffer);
    EXPECT_EQ(client.recv(buffer, size, 2000), SdkError::ConnectionClosed);
    EXPECT_EQ(client.getLastErr(), utils::formatSystemError(10054));
    EXPECT_FALSE(client.isOpen());
    EXPECT_EQ(client.recv(buffer, size, 2000), SdkError::NotOpen);
    client.getStatistics(sent, received);
    EXPECT_EQ(sent, 5000u);
    EXPECT_EQ(received, 3000u);
    EXPECT_EQ(peer.wait(), 0);
}

// The peer accepts and reports how its receive ends.
constexpr const char *kResetPeer = R"(
import socket
s = socket.socket()
s.bind(('127.0.0.1', 0))
s.listen(1)
print(s.getsockname()[1])
c, _ = s.accept()
c.settimeout(5)
try:
    print('data', c.recv(10))
except Exception as e:
    print(type(e).__name__)
)";

TEST(TcpClientTest, CloseResetsTheConnectionAndAnIdleReceiveTimesOut)
{
    PeerProcess peer = PeerProcess::python(kResetPeer);
    ASSERT_TRUE(peer.started());
    const int port = std::stoi(peer.readLine());
    TcpClient client;
    ASSERT_EQ(client.open(), SdkError::Success);
    ASSERT_EQ(client.connect(SocketAddr("127.0.0.1", static_cast<std::uint16_t>(port)), 2000), SdkError::Success);
    char buffer[16];
    std::size_t size = sizeof(buffer);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(client.recv(buffer, size, 500), SdkError::Timeout);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(450));
    EXPECT_TRUE(client.isOpen());
    client.close();
    EXPECT_FALSE(client.isOpen());
    client.close();
    EXPECT_EQ(peer.readLine(), "ConnectionResetError");
}

TEST(TcpServerTest, AcceptsASocatClientIntoANonBlockingResettingClient)
{
    TcpServer server;
    TcpClient none;
    EXPECT_EQ(server.accept(none, 100), SdkError::NotOpen);
    ASSERT_EQ(server.open(), SdkError::Success);
    ASSERT_EQ(server.listen(SocketAddr("127.0.0.1", 0), 4), SdkError::Success);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(server.accept(none, 100), SdkError::Timeout);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(90));

    const std::string target = "TCP:127.0.0.1:" + std::to_string(server.getLocalAddr().port);
    PeerProcess peer({"socat", "-u", "SYSTEM:printf hello", target});
    ASSERT_TRUE(peer.started());
    TcpClient accepted;
    ASSERT_EQ(server.accept(accepted, 5000), SdkError::Success);
    EXPECT_NE(fcntl(static_cast<int>(accepted.nativeSocket()), F_GETFL, 0) & O_NONBLOCK, 0);
    std::uint16_t on = 0;
    std::uint16_t seconds = 9;
    ASSERT_EQ(accepted.getLinger(on, seconds), SdkError::Success);
    EXPECT_EQ(on, 1);
    EXPECT_EQ(seconds, 0);

    std::string text;
    char buffer[64];
    SdkError result = SdkError::Success;
    while (result == SdkError::Success) {
        std::size_t size = sizeof(buffer);
        result = accepted.recv(buffer, size, 3000);
        if (result == SdkError::Success)
            text.append(buffer, size);
    }
    EXPECT_EQ(text, "hello");
    EXPECT_EQ(result, SdkError::ConnectionClosed);
    EXPECT_EQ(peer.wait(), 0);
}

} // namespace

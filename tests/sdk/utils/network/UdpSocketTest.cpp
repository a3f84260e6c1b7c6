#include "utils/network/UdpSocket.h"

#include "support/PeerProcess.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <chrono>
#include <string>
#include <thread>

namespace {

using sdktest::PeerProcess;

UdpSocket boundSocket()
{
    UdpSocket socket;
    EXPECT_EQ(socket.open(), SdkError::Success);
    EXPECT_EQ(socket.bind(SocketAddr("127.0.0.1", 0)), SdkError::Success);
    return socket;
}

TEST(UdpSocketTest, SendtoChecksTheSocketBeforeTheAddress)
{
    UdpSocket socket;
    const char data[] = "x";
    std::int64_t length = 1;
    EXPECT_EQ(socket.sendto(data, length, SocketAddr("300.0.0.1", 0)), SdkError::NotOpen);
    EXPECT_EQ(socket.getLastErr(), utils::formatSystemError(6));
    ASSERT_EQ(socket.open(), SdkError::Success);
    EXPECT_EQ(socket.sendto(data, length, SocketAddr("127.0.0.1", 0)), SdkError::InvalidArgument);
    EXPECT_EQ(socket.sendto(data, length, SocketAddr::fromString("127.0.0.1:70000")), SdkError::InvalidArgument);
    EXPECT_EQ(socket.getLastErr(), utils::formatSystemError(87));
    std::uint64_t sent = 9;
    std::uint64_t received = 9;
    socket.getStatistics(sent, received);
    EXPECT_EQ(sent, 0u);
    length = 0;
    EXPECT_EQ(socket.sendto(data, length, SocketAddr("127.0.0.1", 9)), SdkError::Success);
    EXPECT_EQ(length, 0);
}

TEST(UdpSocketTest, IdleReceiveTimesOutAndKeepsTheSocket)
{
    UdpSocket socket = boundSocket();
    char buffer[16];
    std::size_t size = sizeof(buffer);
    SocketAddr from;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(socket.recvfrom(buffer, size, from, 200), SdkError::Timeout);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(190));
    EXPECT_TRUE(socket.isOpen());
    EXPECT_EQ(socket.getLastErr(), utils::formatSystemError(1460));
}

TEST(UdpSocketTest, ASendToAClosedPortDoesNotFailTheNextReceive)
{
    UdpSocket socket = boundSocket();
    UdpSocket closed = boundSocket();
    const SocketAddr nobody("127.0.0.1", closed.getLocalAddr().port);
    closed.close();
    const std::string text = "ping";
    std::int64_t length = static_cast<std::int64_t>(text.size());
    ASSERT_EQ(socket.sendto(text.data(), length, nobody), SdkError::Success);

    UdpSocket sender = boundSocket();
    const SocketAddr self("127.0.0.1", socket.getLocalAddr().port);
    length = static_cast<std::int64_t>(text.size());
    ASSERT_EQ(sender.sendto(text.data(), length, self), SdkError::Success);
    char buffer[16];
    std::size_t size = sizeof(buffer);
    SocketAddr from;
    ASSERT_EQ(socket.recvfrom(buffer, size, from, 1000), SdkError::Success);
    EXPECT_EQ(std::string(buffer, size), text);
    EXPECT_EQ(from.toString(), sender.getLocalAddr().toString());
    std::uint64_t sent = 0;
    std::uint64_t received = 0;
    socket.getStatistics(sent, received);
    EXPECT_EQ(sent, 4u);
    EXPECT_EQ(received, 4u);
}

// Sends an empty datagram, then a real one, to the port given on the command line.
constexpr const char *kEmptyThenRealSender = R"(
import socket, sys, time
port = int(sys.argv[1])
s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
s.sendto(b'', ('127.0.0.1', port))
time.sleep(0.1)
s.sendto(b'frame', ('127.0.0.1', port))
print('sent')
)";

TEST(UdpSocketTest, AnEmptyDatagramIsDroppedAndTheSocketStaysOpen)
{
    UdpSocket socket = boundSocket();
    PeerProcess peer({KF_PYTHON3, "-c", kEmptyThenRealSender, std::to_string(socket.getLocalAddr().port)});
    ASSERT_TRUE(peer.started());
    char buffer[64];
    std::size_t size = sizeof(buffer);
    SocketAddr from;
    ASSERT_EQ(socket.recvfrom(buffer, size, from, 3000), SdkError::Success);
    EXPECT_EQ(std::string(buffer, size), "frame");
    EXPECT_TRUE(socket.isOpen());
    EXPECT_EQ(peer.readLine(), "sent");
    EXPECT_EQ(peer.wait(), 0);
}

TEST(UdpSocketTest, AnEmptyDatagramAloneEndsInATimeOutNotAClosedSocket)
{
    UdpSocket socket = boundSocket();
    UdpSocket sender = boundSocket();
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_port = htons(socket.getLocalAddr().port);
    target.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The class sends nothing for an empty block, so the platform call makes the datagram.
    ASSERT_EQ(::sendto(static_cast<int>(sender.nativeSocket()), "", 0, 0, reinterpret_cast<sockaddr *>(&target),
                       sizeof(target)),
              0);
    char buffer[16];
    std::size_t size = sizeof(buffer);
    SocketAddr from;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(socket.recvfrom(buffer, size, from, 300), SdkError::Timeout);
    const auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_GE(elapsed, std::chrono::milliseconds(290));
    EXPECT_LT(elapsed, std::chrono::milliseconds(1000));
    EXPECT_TRUE(socket.isOpen());
    std::uint64_t sent = 0;
    std::uint64_t received = 9;
    socket.getStatistics(sent, received);
    EXPECT_EQ(received, 0u);
}

TEST(UdpSocketTest, ATimeOutOfZeroWaitsForTheDatagram)
{
    UdpSocket socket = boundSocket();
    const SocketAddr self("127.0.0.1", socket.getLocalAddr().port);
    std::thread late([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        UdpSocket sender = boundSocket();
        std::int64_t length = 4;
        EXPECT_EQ(sender.sendto("late", length, self), SdkError::Success);
    });
    char buffer[16];
    std::size_t size = sizeof(buffer);
    SocketAddr from;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(socket.recvfrom(buffer, size, from, 0), SdkError::Success);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(250));
    EXPECT_EQ(std::string(buffer, size), "late");
    late.join();
}

TEST(UdpSocketTest, BroadcastPermissionRoundTrips)
{
    UdpSocket socket;
    bool on = false;
    EXPECT_EQ(socket.getBroadcast(on), SdkError::NotOpen);
    ASSERT_EQ(socket.open(), SdkError::Success);
    ASSERT_EQ(socket.getBroadcast(on), SdkError::Success);
    EXPECT_FALSE(on);
    ASSERT_EQ(socket.setBroadcast(true), SdkError::Success);
    ASSERT_EQ(socket.getBroadcast(on), SdkError::Success);
    EXPECT_TRUE(on);
}

TEST(ARPSocketTest, IsAlwaysOpenAndRefusesBadInputWithoutARequest)
{
    ARPSocket arp;
    EXPECT_TRUE(arp.isOpen());
    arp.close();
    EXPECT_TRUE(arp.isOpen());
    unsigned char mac[6];
    std::uint32_t length = sizeof(mac);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(arp.sendArpPacket("10.0.0.300", "0.0.0.0", mac, length), SdkError::InvalidArgument);
    EXPECT_EQ(arp.sendArpPacket("10.0.0.3", "nowhere", mac, length), SdkError::InvalidArgument);
    std::uint32_t small = 5;
    EXPECT_EQ(arp.sendArpPacket("10.0.0.3", "0.0.0.0", mac, small), SdkError::OutOfMemory);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));
}

} // namespace

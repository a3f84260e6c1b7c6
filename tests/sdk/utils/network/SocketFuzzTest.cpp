// Random bytes in random sizes into the receive paths, for the sanitizers to watch: datagrams
// larger and smaller than the buffer, empty ones, and a stream cut at random points.
#include "utils/network/TcpClient.h"
#include "utils/network/UdpSocket.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <random>
#include <thread>
#include <vector>

namespace {

std::vector<char> randomBytes(std::mt19937 &random, std::size_t size)
{
    std::uniform_int_distribution<int> byte(0, 255);
    std::vector<char> bytes(size);
    for (char &c : bytes)
        c = static_cast<char>(byte(random));
    return bytes;
}

TEST(SocketFuzzTest, RandomDatagramsIntoRandomBuffers)
{
    UdpSocket receiver;
    ASSERT_EQ(receiver.open(), SdkError::Success);
    ASSERT_EQ(receiver.bind(SocketAddr("127.0.0.1", 0)), SdkError::Success);
    ASSERT_EQ(receiver.setRecvBufSize(1 << 20), SdkError::Success);
    const int sender = ::socket(AF_INET, SOCK_DGRAM, 0);
    ASSERT_GE(sender, 0);
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_port = htons(receiver.getLocalAddr().port);
    target.sin_addr.s_addr = htonl(INADDR_LOOPBACK);

    std::mt19937 random(2520);
    std::uniform_int_distribution<std::size_t> sizes(0, 3000);
    std::uniform_int_distribution<std::size_t> buffers(1, 2048);
    std::uint64_t expected = 0;
    int nonEmpty = 0;
    for (int i = 0; i < 2000; ++i) {
        const std::vector<char> datagram = randomBytes(random, sizes(random));
        ASSERT_EQ(::sendto(sender, datagram.data(), datagram.size(), 0, reinterpret_cast<sockaddr *>(&target),
                           sizeof(target)),
                  static_cast<ssize_t>(datagram.size()));
        if (datagram.empty())
            continue;
        ++nonEmpty;
        std::vector<char> buffer(buffers(random));
        std::size_t size = buffer.size();
        SocketAddr from;
        ASSERT_EQ(receiver.recvfrom(buffer.data(), size, from, 2000), SdkError::Success) << i;
        const std::size_t kept = std::min(datagram.size(), buffer.size());
        ASSERT_EQ(size, kept);
        ASSERT_TRUE(std::equal(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(kept), datagram.begin()));
        expected += kept;
    }
    std::uint64_t sent = 0;
    std::uint64_t received = 0;
    receiver.getStatistics(sent, received);
    EXPECT_EQ(received, expected);
    EXPECT_GT(nonEmpty, 0);
    ::close(sender);
}

TEST(SocketFuzzTest, ARandomStreamIntoRandomBuffers)
{
    TcpServer server;
    ASSERT_EQ(server.open(), SdkError::Success);
    ASSERT_EQ(server.listen(SocketAddr("127.0.0.1", 0), 1), SdkError::Success);
    std::mt19937 random(2521);
    const std::vector<char> stream = randomBytes(random, 1 << 20);
    std::thread writer([&] {
        TcpClient client;
        ASSERT_EQ(client.open(), SdkError::Success);
        ASSERT_EQ(client.setLinger(0, 0), SdkError::Success); // end in order, so every byte arrives
        ASSERT_EQ(client.connect(SocketAddr("127.0.0.1", server.getLocalAddr().port), 2000), SdkError::Success);
        std::mt19937 cuts(2522);
        std::uniform_int_distribution<std::size_t> pieces(1, 9000);
        for (std::size_t at = 0; at < stream.size();) {
            std::size_t length = std::min(pieces(cuts), stream.size() - at);
            ASSERT_EQ(client.send(stream.data() + at, length, 2000), SdkError::Success);
            at += length;
        }
    });
    TcpClient peer;
    ASSERT_EQ(server.accept(peer, 2000), SdkError::Success);
    std::vector<char> got;
    std::uniform_int_distribution<std::size_t> buffers(1, 5000);
    SdkError result = SdkError::Success;
    while (result == SdkError::Success) {
        std::vector<char> buffer(buffers(random));
        std::size_t size = buffer.size();
        result = peer.recv(buffer.data(), size, 3000);
        if (result == SdkError::Success)
            got.insert(got.end(), buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(size));
    }
    writer.join();
    EXPECT_EQ(result, SdkError::ConnectionClosed);
    EXPECT_TRUE(got == stream);
}

} // namespace

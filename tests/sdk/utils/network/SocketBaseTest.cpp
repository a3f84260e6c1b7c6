#include "utils/network/SocketBase.h"

#include "support/CapturingLogService.h"

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>

#include <chrono>

namespace {

using utils::SocketBase;

TEST(SocketAddrTest, FromStringReadsAddressAndPort)
{
    struct Row
    {
        const char *text;
        const char *ip;
        std::uint16_t port;
    };
    const Row rows[] = {
        {"10.0.0.2:2000", "10.0.0.2", 2000},
        {"10.0.0.2", "0.0.0.0", 0},
        {"10.0.0.2:abc", "10.0.0.2", 0},
        {"a:b:3", "a", 0},
        {"10.0.0.2:65535", "10.0.0.2", 65535},
        {"10.0.0.2:70000", "10.0.0.2", 0},
        {"10.0.0.2:-1", "10.0.0.2", 0},
        {"10.0.0.2:99999999999999999999", "10.0.0.2", 0},
        {"10.0.0.2:80x", "10.0.0.2", 80},
        {":", "", 0},
    };
    for (const Row &row : rows) {
        const SocketAddr address = SocketAddr::fromString(row.text);
        EXPECT_EQ(address.ip, row.ip) << row.text;
        EXPECT_EQ(address.port, row.port) << row.text;
    }
}

TEST(SocketAddrTest, ToStringJoinsAddressAndPort)
{
    EXPECT_EQ(SocketAddr("192.168.1.255", 65535).toString(), "192.168.1.255:65535");
    EXPECT_EQ(SocketAddr().toString(), "0.0.0.0:0");
    EXPECT_EQ(SocketAddr(std::string(40, '9'), 1).toString().size(), 31u);
}

TEST(IoStatisticsTest, CopiesOwnCountersAndMovesTakeThem)
{
    utils::IoStatistics a;
    a.addSendBytesCount(5);
    a.addRecvBytesCount(7);
    utils::IoStatistics copy(a);
    a.addSendBytesCount(1);
    std::uint64_t sent = 0;
    std::uint64_t received = 0;
    copy.getStatistics(sent, received);
    EXPECT_EQ(sent, 5u);
    EXPECT_EQ(received, 7u);

    utils::IoStatistics b;
    utils::swap(a, b);
    b.getStatistics(sent, received);
    EXPECT_EQ(sent, 6u);
    utils::IoStatistics moved(std::move(b));
    moved.getStatistics(sent, received);
    EXPECT_EQ(sent, 6u);
    moved.resetStatistics();
    moved.getStatistics(sent, received);
    EXPECT_EQ(sent + received, 0u);
}

TEST(SystemErrorTest, DescribesKnownCodesAndAdmitsTheRest)
{
    EXPECT_EQ(utils::formatSystemError(1460), "This operation returned because the timeout period expired.");
    EXPECT_EQ(utils::formatSystemError(10054), "An existing connection was forcibly closed by the remote host.");
    EXPECT_EQ(utils::formatSystemError(0), "The operation completed successfully.");
    EXPECT_EQ(utils::formatSystemError(123456), "unknown reason. (get error description failed)");
    EXPECT_EQ(utils::formatSystemError(-5), "unknown reason. (get error description failed)");
}

TEST(SystemErrorTest, MapsErrnoOntoWindowsNumbers)
{
    const std::pair<int, int> rows[] = {{EBADF, 6},           {EINVAL, 87},         {EWOULDBLOCK, 10035},
                                        {EINPROGRESS, 10035}, {EALREADY, 10037},    {EISCONN, 10056},
                                        {ECONNABORTED, 10053}, {ECONNRESET, 10054}, {ECONNREFUSED, 10061}};
    for (const auto &[error, windows] : rows) {
        errno = error;
        EXPECT_EQ(utils::getSystemLastError(), windows) << error;
    }
}

TEST(SocketBaseTest, BindParsesTheAddressBeforeTheOpenCheck)
{
    SocketBase socket;
    EXPECT_FALSE(socket.isOpen());
    EXPECT_EQ(socket.bind(SocketAddr("300.1.1.1", 1)), SdkError::InvalidArgument);
    EXPECT_EQ(socket.getLastErr(), utils::formatSystemError(87));
    EXPECT_EQ(socket.bind(SocketAddr("127.0.0.1", 0)), SdkError::NotOpen);
    EXPECT_EQ(socket.getLastErr(), utils::formatSystemError(6));
    EXPECT_EQ(socket.setNonBlock(true), SdkError::NotOpen);
    int size = 0;
    EXPECT_EQ(socket.getRecvBufSize(size), SdkError::NotOpen);
}

TEST(SocketBaseTest, IdleReadWaitTimesOutAndTheErrorTextIsTakenOnce)
{
    SocketBase socket;
    ASSERT_EQ(socket.open(AF_INET, SOCK_DGRAM, 0, true), SdkError::Success);
    ASSERT_EQ(socket.bind(SocketAddr("127.0.0.1", 0)), SdkError::Success);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(socket.waitForRead(1500), SdkError::Timeout);
    const auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_GE(elapsed, std::chrono::milliseconds(1450));
    EXPECT_LT(elapsed, std::chrono::milliseconds(3000));
    EXPECT_EQ(socket.getLastErr(), utils::formatSystemError(1460));
    EXPECT_EQ(socket.getLastErr(), utils::formatSystemError(0));
}

TEST(SocketBaseTest, LocalAddressShowsTheChosenPort)
{
    SocketBase socket;
    ASSERT_EQ(socket.open(AF_INET, SOCK_DGRAM, 0, false), SdkError::Success);
    EXPECT_EQ(socket.getLocalAddr().toString(), "0.0.0.0:0");
    EXPECT_EQ(socket.getRemoteAddr().toString(), "0.0.0.0:0");
    ASSERT_EQ(socket.bind(SocketAddr("0.0.0.0", 0)), SdkError::Success);
    const SocketAddr local = socket.getLocalAddr();
    EXPECT_EQ(local.ip, "0.0.0.0");
    EXPECT_NE(local.port, 0);
}

TEST(SocketBaseTest, OpenReplacesTheHandleAndSetsTheModeEitherWay)
{
    SocketBase socket;
    ASSERT_EQ(socket.open(AF_INET, SOCK_DGRAM, 0, true), SdkError::Success);
    ASSERT_EQ(socket.bind(SocketAddr("127.0.0.1", 0)), SdkError::Success);
    const std::uint16_t firstPort = socket.getLocalAddr().port;
    ASSERT_EQ(socket.open(AF_INET, SOCK_DGRAM, 0, false), SdkError::Success);
    // The new handle is not the bound one.
    EXPECT_NE(socket.getLocalAddr().port, firstPort);
    EXPECT_EQ(socket.setRecvBufSize(65536), SdkError::Success);
    int size = 0;
    EXPECT_EQ(socket.getRecvBufSize(size), SdkError::Success);
    EXPECT_GE(size, 65536);
    EXPECT_EQ(socket.open(AF_INET, 12345, 0, false), SdkError::NotOpen);
    EXPECT_FALSE(socket.isOpen());
}

TEST(SocketBaseTest, AFailedCloseWarnsAndStillCloses)
{
    sdktest::LogCaptureScope capture;
    // A handle number no file has.
    SocketBase socket(1u << 30);
    ASSERT_TRUE(socket.isOpen());
    socket.close();
    EXPECT_FALSE(socket.isOpen());
    ASSERT_EQ(capture.service->lines.size(), 1u);
    EXPECT_EQ(capture.service->lines[0].level, LogLevel::Warning);
    EXPECT_NE(capture.service->lines[0].text.find("socket close failed: The handle is invalid."), std::string::npos);
}

TEST(SocketBaseTest, MoveLeavesTheSourceClosed)
{
    SocketBase a;
    ASSERT_EQ(a.open(AF_INET, SOCK_DGRAM, 0, true), SdkError::Success);
    const std::uint64_t handle = a.nativeSocket();
    SocketBase b(std::move(a));
    EXPECT_EQ(b.nativeSocket(), handle);
    EXPECT_EQ(a.nativeSocket(), SocketBase::kInvalidSocket); // NOLINT(bugprone-use-after-move)
    SocketBase c;
    ASSERT_EQ(c.open(AF_INET, SOCK_DGRAM, 0, true), SdkError::Success);
    c = std::move(b);
    EXPECT_EQ(c.nativeSocket(), handle);
    EXPECT_TRUE(c.isOpen());
}

} // namespace

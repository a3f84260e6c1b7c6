#include "utils/network/SerialSocket.h"

#include "support/PeerProcess.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

using sdktest::PeerProcess;
using Clock = std::chrono::steady_clock;

std::int64_t msSince(Clock::time_point start)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

// Two pseudo-terminals joined by socat: what is written to one end is read at the other. The
// test opens `port` through the SDK and drives `peer` itself.
class SerialSocketTest : public testing::Test
{
protected:
    void SetUp() override
    {
        if (access("/usr/bin/socat", X_OK) != 0)
            GTEST_SKIP() << "socat is not installed";
        char folder[] = "/tmp/kf-serial-XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        m_folder = folder;
        m_socat = std::make_unique<PeerProcess>(std::vector<std::string>{
            "socat", "pty,raw,echo=0,link=" + m_folder + "/a", "pty,raw,echo=0,link=" + m_folder + "/b"});
        ASSERT_TRUE(m_socat->started());
        const auto start = Clock::now();
        while ((port.empty() || peer.empty()) && msSince(start) < 5000) {
            port = target(m_folder + "/a");
            peer = target(m_folder + "/b");
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        ASSERT_FALSE(port.empty());
        ASSERT_FALSE(peer.empty());
    }
    void TearDown() override
    {
        if (m_peerFd >= 0)
            ::close(m_peerFd);
        m_socat.reset();
        if (!m_folder.empty()) {
            ::unlink((m_folder + "/a").c_str());
            ::unlink((m_folder + "/b").c_str());
            ::rmdir(m_folder.c_str());
        }
    }

    static std::string target(const std::string &link)
    {
        char path[256] = {};
        const ssize_t n = readlink(link.c_str(), path, sizeof path - 1);
        return n > 0 ? std::string(path, static_cast<std::size_t>(n)) : std::string();
    }

    int peerFd()
    {
        if (m_peerFd < 0)
            m_peerFd = ::open(peer.c_str(), O_RDWR | O_NOCTTY);
        return m_peerFd;
    }

    void peerWrite(const std::string &bytes) { ASSERT_EQ(::write(peerFd(), bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size())); }

    SerialAddr addr() const { return SerialAddr(port, Baud115200, DataBits8, ParityNone, StopBitsOne, FlowNone); }

    std::string port; // "/dev/pts/N"
    std::string peer;

private:
    std::string m_folder;
    std::unique_ptr<PeerProcess> m_socat;
    int m_peerFd = -1;
};

TEST_F(SerialSocketTest, NamesMapToDevicePaths)
{
    const std::string bare = port.substr(5); // "pts/N"
    for (const std::string &name : {port, bare, "\\\\.\\" + bare}) {
        SCOPED_TRACE(name);
        SerialSocket serial;
        SerialAddr address = addr();
        address.portName = name;
        EXPECT_EQ(serial.open(address), SdkError::Success);
        EXPECT_TRUE(serial.isOpen());
    }
    SerialSocket missing;
    EXPECT_EQ(missing.open(SerialAddr()), SdkError::OpenFailed); // "COM1" is /dev/COM1
    EXPECT_FALSE(missing.isOpen());
    EXPECT_EQ(missing.getLastErr(), "The system cannot find the file specified.");
}

TEST_F(SerialSocketTest, BadSettingsAreRefusedAndLeaveThePortClosed)
{
    struct Case
    {
        std::uint32_t rate;
        int dataBit, parity, stopBit;
    };
    const Case cases[] = {{56000, 8, 0, 1}, {512000, 8, 0, 1}, {9600, 9, 0, 1}, {9600, 4, 0, 1}, {9600, 8, 5, 1}, {9600, 8, 0, 0}, {9600, 8, 0, 4}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.rate * 1000 + c.dataBit * 100 + c.parity * 10 + c.stopBit);
        SerialSocket serial;
        const SerialAddr address(port, static_cast<SerialBaudRate>(c.rate), static_cast<SerialDataBit>(c.dataBit),
                                 static_cast<SerialParity>(c.parity), static_cast<SerialStopBit>(c.stopBit), FlowNone);
        EXPECT_EQ(serial.open(address), SdkError::InvalidArgument);
        EXPECT_FALSE(serial.isOpen());
        EXPECT_EQ(serial.getLastErr(), "The operation completed successfully.");
        // The refused open dropped its lock: the port opens at once with good settings.
        EXPECT_EQ(serial.open(addr()), SdkError::Success);
    }
}

TEST_F(SerialSocketTest, EveryRateParityStopAndFlowModeOpens)
{
    const SerialBaudRate rates[] = {Baud110,   Baud300,   Baud600,   Baud1200,   Baud2400,   Baud4800,   Baud9600,
                                    Baud14400, Baud19200, Baud38400, Baud57600, Baud115200, Baud128000, Baud256000};
    for (SerialBaudRate rate : rates) {
        for (int mode = 0; mode < 5; ++mode) {
            SCOPED_TRACE(std::to_string(rate) + " mode " + std::to_string(mode));
            SerialSocket serial;
            const SerialAddr address(port, rate, static_cast<SerialDataBit>(5 + mode % 4), static_cast<SerialParity>(mode),
                                     static_cast<SerialStopBit>(1 + mode % 3), static_cast<SerialFlowCtl>(mode % 3));
            EXPECT_EQ(serial.open(address), SdkError::Success);
        }
    }
}

TEST_F(SerialSocketTest, AHeldPortIsRefused)
{
    SerialSocket first;
    ASSERT_EQ(first.open(addr()), SdkError::Success);
    SerialSocket second;
    EXPECT_EQ(second.open(addr()), SdkError::OpenFailed);
    EXPECT_EQ(second.getLastErr(), "Access is denied.");
    first.close();
    EXPECT_EQ(second.open(addr()), SdkError::Success);
    second.close();

    // Another program holding the port exclusively.
    PeerProcess holder = PeerProcess::python("import serial, time\n"
                                             "s = serial.Serial('" + port + "', exclusive=True)\n"
                                             "print('held', flush=True)\n"
                                             "time.sleep(30)\n");
    ASSERT_EQ(holder.readLine(), "held");
    EXPECT_EQ(second.open(addr()), SdkError::OpenFailed);
    EXPECT_EQ(second.getLastErr(), "Access is denied.");
}

TEST_F(SerialSocketTest, ReadEndsAtTheGapAfterData)
{
    SerialSocket serial;
    ASSERT_EQ(serial.open(addr()), SdkError::Success);
    std::thread sender([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        peerWrite("\x01\x02\x03\x04");
    });
    char buffer[10] = {};
    std::size_t length = sizeof buffer;
    const auto start = Clock::now();
    EXPECT_EQ(serial.read(buffer, length, 1000, 50), SdkError::Success);
    const std::int64_t took = msSince(start);
    sender.join();
    EXPECT_EQ(length, 4u);
    EXPECT_EQ(std::string(buffer, length), "\x01\x02\x03\x04");
    // 100 ms before the bytes, then the 50 ms gap.
    EXPECT_GE(took, 140);
    EXPECT_LT(took, 400);
}

TEST_F(SerialSocketTest, ReadWithoutDataEndsAtTheTotalLimit)
{
    SerialSocket serial;
    ASSERT_EQ(serial.open(addr()), SdkError::Success);
    char buffer[10] = {};
    std::size_t length = sizeof buffer;
    const auto start = Clock::now();
    EXPECT_EQ(serial.read(buffer, length, 200, 50), SdkError::Timeout);
    const std::int64_t took = msSince(start);
    EXPECT_GE(took, 190);
    EXPECT_LT(took, 400);
    EXPECT_EQ(serial.getLastErr(), "The wait operation timed out.");

    // A full buffer ends the read before any gap; the rest stays queued.
    peerWrite("abcdef");
    length = 3;
    EXPECT_EQ(serial.read(buffer, length, 0, 500), SdkError::Success);
    EXPECT_EQ(std::string(buffer, length), "abc");
    length = 0;
    EXPECT_EQ(serial.read(buffer, length, 0, 0), SdkError::Success);
    length = sizeof buffer;
    EXPECT_EQ(serial.read(buffer, length, 1000, 50), SdkError::Success);
    EXPECT_EQ(std::string(buffer, length), "def");
}

TEST_F(SerialSocketTest, WaitForReadOfZeroDoesNotWait)
{
    SerialSocket serial;
    ASSERT_EQ(serial.open(addr()), SdkError::Success);
    peerWrite("x");
    EXPECT_EQ(serial.waitForRead(1000), SdkError::Success);
    const auto start = Clock::now();
    EXPECT_EQ(serial.waitForRead(0), SdkError::Timeout);
    EXPECT_LT(msSince(start), 20);
    EXPECT_EQ(serial.getLastErr(), "The wait operation timed out.");
}

TEST_F(SerialSocketTest, AClosedPortRefusesEveryTransfer)
{
    SerialSocket serial;
    ASSERT_EQ(serial.open(addr()), SdkError::Success);
    EXPECT_EQ(serial.close(), SdkError::Success);
    EXPECT_EQ(serial.close(), SdkError::Success);
    char byte = 'x';
    std::size_t length = 1;
    EXPECT_EQ(serial.write(&byte, length), SdkError::NotOpen);
    EXPECT_EQ(serial.read(&byte, length, 10, 10), SdkError::NotOpen);
    EXPECT_EQ(serial.waitForRead(10), SdkError::NotOpen);
    EXPECT_EQ(serial.getLastErr(), "The handle is invalid.");

    // A moved-from socket is closed, and the port went with the move.
    SerialSocket source;
    ASSERT_EQ(source.open(addr()), SdkError::Success);
    SerialSocket moved(std::move(source));
    EXPECT_FALSE(source.isOpen());
    EXPECT_TRUE(moved.isOpen());
    serial = std::move(moved);
    EXPECT_TRUE(serial.isOpen());
    EXPECT_FALSE(moved.isOpen());
}

TEST_F(SerialSocketTest, PySerialSeesEveryByteUnchanged)
{
    PeerProcess reader = PeerProcess::python("import serial, sys\n"
                                             "s = serial.Serial('" + peer + "', 115200, timeout=5)\n"
                                             "print('ready', flush=True)\n"
                                             "print(s.read(512).hex(), flush=True)\n");
    ASSERT_EQ(reader.readLine(), "ready");
    SerialSocket serial;
    ASSERT_EQ(serial.open(addr()), SdkError::Success);
    std::string bytes;
    std::string hex;
    for (int i = 0; i < 512; ++i) {
        bytes.push_back(static_cast<char>(i % 256)); // CR, LF, XON and XOFF among them
        static constexpr char kHex[] = "0123456789abcdef";
        hex.push_back(kHex[(i % 256) >> 4]);
        hex.push_back(kHex[i % 16]);
    }
    std::size_t length = bytes.size();
    ASSERT_EQ(serial.write(bytes.data(), length), SdkError::Success);
    EXPECT_EQ(length, bytes.size());
    EXPECT_EQ(reader.readLine(), hex);
}

} // namespace

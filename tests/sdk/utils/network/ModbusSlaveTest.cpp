/*
 * Drives the Modbus slave from outside over loopback TCP and a serial pty pair, with hand-made
 * frames, pymodbus and mbpoll, and checks the bit, float and parameter helpers directly. A slave
 * is opened and given a callback, then served either by its receive thread or by single
 * receiveOnce calls, which exclude each other. Requests are checked first, then shown to the
 * callback, which may change the tables before the answer is built. The callback runs on the
 * receive thread, so what it records is shared with the test through a lock or an atomic. One
 * client is served at a time, so tests let one go before the next connects.
 */
#include "utils/network/ModbusSlave.h"

#include "support/CapturingLogService.h"
#include "support/PeerProcess.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using sdktest::PeerProcess;
using utils::ModbusMapping;
using utils::ModbusReuqest;
using utils::ModbusSlave;
using Bytes = std::vector<std::uint8_t>;
using Clock = std::chrono::steady_clock;

// A loopback port the system picked and let go again.
std::uint16_t freePort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    // The port stays 0 from the initialiser, which asks bind to pick a free one; getsockname then
    // writes the chosen port into the same structure.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address);
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length);
    ::close(fd);
    return ntohs(address.sin_port);
}

// A Modbus TCP client that sends exact frames and reads back what the slave answers.
class RawClient
{
public:
    // Retries because startReceiveThread may return before the slave listens. A constructor cannot
    // report failure, so callers check connected() afterwards.
    explicit RawClient(std::uint16_t port, const char *host = "127.0.0.1", int tryMs = 5000)
    {
        const auto deadline = Clock::now() + std::chrono::milliseconds(tryMs);
        while (Clock::now() < deadline) {
            // Each attempt gets a new socket, as the state of one whose connect failed is not
            // specified.
            m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
            sockaddr_in address{};
            address.sin_family = AF_INET;
            inet_pton(AF_INET, host, &address.sin_addr);
            address.sin_port = htons(port);
            if (::connect(m_fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0)
                return;
            ::close(m_fd);
            // Without this reset the destructor would close the descriptor a second time, and
            // connected() would be true after a time-out.
            m_fd = -1;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    ~RawClient() { disconnect(); }
    bool connected() const { return m_fd >= 0; }
    // May be called again after a disconnect; the -1 turns later calls into no-ops.
    void disconnect()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }

    void send(std::uint8_t unit, const Bytes &pdu)
    {
        ++m_transaction;
        // The header holds the transaction number, a zero protocol number, the length and the
        // unit, high bytes first. The length counts the unit byte plus the PDU: a 5-byte read
        // request has length 6 and makes a frame of 12 bytes.
        Bytes frame = {static_cast<std::uint8_t>(m_transaction >> 8), static_cast<std::uint8_t>(m_transaction), 0, 0,
                       static_cast<std::uint8_t>((pdu.size() + 1) >> 8), static_cast<std::uint8_t>(pdu.size() + 1), unit};
        frame.insert(frame.end(), pdu.begin(), pdu.end());
        // MSG_NOSIGNAL turns a write to a closed connection into an error return, where SIGPIPE
        // would end the whole test program.
        ASSERT_EQ(::send(m_fd, frame.data(), frame.size(), MSG_NOSIGNAL), static_cast<ssize_t>(frame.size()));
    }
    // The answer's PDU (after the 7-byte header), or nothing when none came within waitMs.
    Bytes receive(int waitMs = 2000)
    {
        Bytes got;
        const auto deadline = Clock::now() + std::chrono::milliseconds(waitMs);
        while (Clock::now() < deadline) {
            // TCP may deliver an answer in pieces, so reading goes on until the announced length
            // is in. The first 6 bytes must be there before the length can be read. The answer 81
            // 03 has length 3, so 9 bytes complete it.
            if (got.size() >= 6 && got.size() >= 6u + ((got[4] << 8) | got[5]))
                break;
            pollfd wait{m_fd, POLLIN, 0};
            const int left = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count());
            // The remaining time is kept at 0 or more because poll takes a negative time-out as
            // waiting for ever.
            if (::poll(&wait, 1, std::max(left, 0)) <= 0)
                break;
            std::uint8_t block[300];
            const ssize_t n = ::recv(m_fd, block, sizeof block, 0);
            // Zero means the slave closed the connection, a negative value an error; what has
            // arrived so far is still evaluated.
            if (n <= 0)
                break;
            got.insert(got.end(), block, block + n);
        }
        return got.size() > 7 ? Bytes(got.begin() + 7, got.end()) : Bytes();
    }
    Bytes exchange(std::uint8_t unit, const Bytes &pdu, int waitMs = 2000)
    {
        send(unit, pdu);
        return receive(waitMs);
    }

private:
    int m_fd = -1;
    std::uint16_t m_transaction = 0;
};

// The four tables have different sizes and starts, so a mixed-up table or offset shows. Valid
// addresses are coils 10 to 109, input bits 0 to 15, registers 0 to 9 and input registers 100 to
// 103. The expected answers below depend on these numbers.
ModbusParam tcpParam(std::uint16_t port)
{
    ModbusParam param("127.0.0.1", port, 1, 1000, ModbusErrorRecoveryNone);
    param.nbBits = 100;
    param.startBits = 10;
    param.nbInputBits = 16;
    param.startInputBits = 0;
    param.nbRegisters = 10;
    param.startRegisters = 0;
    param.nbInputRegisters = 4;
    param.startInputRegisters = 100;
    return param;
}

// A TCP slave on a fresh port whose callback records the requests it is shown.
class ModbusSlaveTest : public testing::Test
{
protected:
    // The slave is opened but its thread is not started, so a test can still replace the callback
    // or step with receiveOnce.
    void SetUp() override
    {
        port = freePort();
        ASSERT_EQ(slave.open(tcpParam(port)), SdkError::Success);
        slave.setOnReceiveRequest([this](const ModbusReuqest &request, ModbusMapping &) {
            const std::lock_guard<std::mutex> lock(m_lock);
            m_seen.push_back(request);
            // Returning 0 lets the slave carry out the request and send the normal answer.
            return std::uint8_t{0};
        });
    }
    // Returns a copy made under the lock, so a test can look through it while the receive thread
    // goes on appending.
    std::vector<ModbusReuqest> seen()
    {
        const std::lock_guard<std::mutex> lock(m_lock);
        return m_seen;
    }

    std::uint16_t port = 0;
    ModbusSlave slave;

private:
    std::mutex m_lock;
    std::vector<ModbusReuqest> m_seen;
};

TEST_F(ModbusSlaveTest, ChecksRequestsBeforeTheCallback)
{
    ASSERT_EQ(slave.startReceiveThread(), SdkError::Success);
    RawClient client(port);
    ASSERT_TRUE(client.connected());
    struct Case
    {
        const char *name;
        std::uint8_t unit;
        Bytes request;
        Bytes answer; // empty: no answer at all
        bool reachesCallback;
    };
    // The order matters, since the later reads expect what earlier cases wrote. An exception
    // answer is the function code plus 0x80 and a reason. 2001 coils is over the limit of 2000 and
    // gets 3, although the range is exceeded as well, so the quantity is checked first. Reading 2
    // coils from 0x6D covers 109 and 110, one past the table, and gets 2.
    const Case cases[] = {
        {"2001 coils", 1, {0x01, 0x00, 0x0A, 0x07, 0xD1}, {0x81, 0x03}, false},
        {"below the coil table", 1, {0x01, 0x00, 0x09, 0x00, 0x0A}, {0x81, 0x02}, false},
        {"past the coil table", 1, {0x01, 0x00, 0x6D, 0x00, 0x02}, {0x81, 0x02}, false},
        {"126 registers", 1, {0x03, 0x00, 0x00, 0x00, 0x7E}, {0x83, 0x03}, false},
        {"unit id 7", 7, {0x01, 0x00, 0x0A, 0x00, 0x01}, {0x81, 0x04}, false},
        {"broadcast read", 0, {0x01, 0x00, 0x0A, 0x00, 0x01}, {}, false},
        {"coil value 0x1200", 1, {0x05, 0x00, 0x0A, 0x12, 0x00}, {0x85, 0x03}, false},
        {"read exception status", 1, {0x07}, {0x87, 0x01}, false},
        {"report server id over TCP", 1, {0x11}, {0x91, 0x01}, false},
        {"coil value 0xFF00", 1, {0x05, 0x00, 0x0A, 0xFF, 0x00}, {0x05, 0x00, 0x0A, 0xFF, 0x00}, true},
        {"read it back", 1, {0x01, 0x00, 0x0A, 0x00, 0x03}, {0x01, 0x01, 0x01}, true},
        {"input registers", 1, {0x04, 0x00, 0x64, 0x00, 0x04}, {0x04, 0x08, 0, 0, 0, 0, 0, 0, 0, 0}, true},
        {"write two registers", 1, {0x10, 0x00, 0x02, 0x00, 0x02, 0x04, 0x12, 0x34, 0xAB, 0xCD}, {0x10, 0x00, 0x02, 0x00, 0x02}, true},
        {"read them", 1, {0x03, 0x00, 0x02, 0x00, 0x02}, {0x03, 0x04, 0x12, 0x34, 0xAB, 0xCD}, true},
        {"broadcast write", 0, {0x06, 0x00, 0x01, 0x00, 0x05}, {}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::size_t before = seen().size();
        // A case without an answer has to wait out its full time, hence the short 300 ms. That
        // wait also gives the callback time to record the broadcast write.
        EXPECT_EQ(client.exchange(c.unit, c.request, c.answer.empty() ? 300 : 2000), c.answer);
        EXPECT_EQ(seen().size(), before + (c.reachesCallback ? 1 : 0));
    }
    // The six cases marked as reaching the callback, in table order: coil write, coil read, input
    // register read, two-register write, register read and broadcast write.
    const std::vector<ModbusReuqest> requests = seen();
    ASSERT_EQ(requests.size(), 6u);
    EXPECT_EQ(requests[0].function, 5);
    EXPECT_EQ(requests[0].address, 10);
    EXPECT_EQ(requests[0].value.bytes[0], 0xFF);
    EXPECT_EQ(requests[1].quantity, 3);
    EXPECT_EQ(requests[3].quantity, 2);
    // Data of a multiple write is shown in the order it had on the wire, whereas the single
    // register write below is read as the plain number 5.
    EXPECT_EQ(Bytes(requests[3].value.bytes, requests[3].value.bytes + 4), (Bytes{0x12, 0x34, 0xAB, 0xCD}));
    EXPECT_TRUE(requests[5].isBroadcastRequest());
    EXPECT_EQ(requests[5].value.words[0], 5);
}

TEST_F(ModbusSlaveTest, AForcedExceptionAnswersEverything)
{
    ASSERT_EQ(slave.startReceiveThread(), SdkError::Success);
    RawClient client(port);
    // The forced code comes before the other checks: 2001 coils would otherwise get 3 and unit 7
    // would get 4, but both get 2 and the callback sees nothing.
    slave.setException(2);
    EXPECT_EQ(client.exchange(1, {0x01, 0x00, 0x0A, 0x00, 0x01}), (Bytes{0x81, 0x02}));
    EXPECT_EQ(client.exchange(1, {0x01, 0x00, 0x0A, 0x07, 0xD1}), (Bytes{0x81, 0x02}));
    EXPECT_EQ(client.exchange(7, {0x03, 0x00, 0x00, 0x00, 0x01}), (Bytes{0x83, 0x02}));
    EXPECT_TRUE(seen().empty());
    // Zero switches back to normal service. Coil 10 then reads 0, as nothing has written it in
    // this test.
    slave.setException(0);
    EXPECT_EQ(client.exchange(1, {0x01, 0x00, 0x0A, 0x00, 0x01}), (Bytes{0x01, 0x01, 0x00}));
    EXPECT_EQ(seen().size(), 1u);
}

TEST_F(ModbusSlaveTest, TheDefaultCallbackAnswersServerFailure)
{
    // An empty function removes the fixture's recorder and leaves the default callback, which
    // refuses reads and writes alike with code 4.
    slave.setOnReceiveRequest({});
    ASSERT_EQ(slave.startReceiveThread(), SdkError::Success);
    RawClient client(port);
    EXPECT_EQ(client.exchange(1, {0x01, 0x00, 0x0A, 0x00, 0x01}), (Bytes{0x81, 0x04}));
    EXPECT_EQ(client.exchange(1, {0x06, 0x00, 0x00, 0x00, 0x01}), (Bytes{0x86, 0x04}));
}

TEST_F(ModbusSlaveTest, TheFirstStepOnlyAcceptsAndTheThreadExcludesReceiveOnce)
{
    // The callback changes register 0, so 0x2A in an answer proves that the callback ran before
    // the answer was built.
    const auto callback = [](const ModbusReuqest &, ModbusMapping &mapping) {
        mapping.registers[0] = 0x2A;
        return std::uint8_t{0};
    };
    std::unique_ptr<RawClient> client;
    // receiveOnce blocks until a client arrives, so the client has to connect from another thread.
    std::thread connector([&] {
        client = std::make_unique<RawClient>(port);
        client->send(1, {0x03, 0x00, 0x00, 0x00, 0x01});
    });
    EXPECT_EQ(slave.receiveOnce(callback), SdkError::Success); // listens and accepts
    // The join must come before client is used here, because the other thread assigns it.
    connector.join();
    ASSERT_TRUE(client->connected());
    // The request was sent before the join, yet nothing has answered it: the first step took the
    // connection only. The request waits in the socket until the next step.
    EXPECT_EQ(client->receive(200), Bytes());
    EXPECT_EQ(slave.receiveOnce(callback), SdkError::Success);
    EXPECT_EQ(client->receive(), (Bytes{0x03, 0x02, 0x00, 0x2A}));

    ASSERT_EQ(slave.startReceiveThread(), SdkError::Success);
    // Two readers on one connection would take bytes from each other, so a single step is refused
    // while the thread runs. After stopReceiveThread stepping works again on the same client.
    EXPECT_EQ(slave.receiveOnce(callback), SdkError::Busy);
    slave.stopReceiveThread();

    // No request within the indication time-out: 1, logged, and the client keeps its link.
    sdktest::LogCaptureScope capture;
    EXPECT_EQ(slave.receiveOnce(callback), SdkError::Failed);
    ASSERT_FALSE(capture.service->lines.empty());
    EXPECT_NE(capture.service->lines.back().text.find("modbus connection lost."), std::string::npos);
    // Sent over the same socket as before, so an answer shows that the time-out did not drop the
    // client.
    client->send(1, {0x03, 0x00, 0x00, 0x00, 0x01});
    EXPECT_EQ(slave.receiveOnce(callback), SdkError::Success);
    EXPECT_EQ(client->receive(), (Bytes{0x03, 0x02, 0x00, 0x2A}));
}

TEST_F(ModbusSlaveTest, ABadOpenKeepsTheOpenSlaveAndStateChecksHold)
{
    ModbusParam bad = tcpParam(port);
    // A link type the slave does not accept must be refused without harming the open slave, which
    // goes on to serve a client below.
    bad.linkType = 3;
    EXPECT_EQ(slave.open(bad), SdkError::InvalidArgument);
    EXPECT_TRUE(slave.isOpen());
    ASSERT_EQ(slave.startReceiveThread(), SdkError::Success);
    RawClient client(port);
    EXPECT_EQ(client.exchange(1, {0x01, 0x00, 0x0A, 0x00, 0x01}), (Bytes{0x01, 0x01, 0x00}));

    // Closes while the receive thread is running and a client is connected; from then on both ways
    // of receiving report NotOpen.
    slave.close();
    EXPECT_FALSE(slave.isOpen());
    EXPECT_EQ(slave.receiveOnce({}), SdkError::NotOpen);
    EXPECT_EQ(slave.startReceiveThread(), SdkError::NotOpen);
}

TEST(ModbusSlaveAddressTest, ListensOnTheGivenAddressOrEveryOne)
{
    // 127.0.0.2 is a local address other than 127.0.0.1: a slave bound to 127.0.0.1 refuses it.
    struct Case
    {
        const char *listenOn;
        bool otherAddressServed;
    };
    const Case cases[] = {{"127.0.0.1", false}, {"0.0.0.0", true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.listenOn);
        const std::uint16_t port = freePort();
        ModbusParam param = tcpParam(port);
        param.tcpAddress = c.listenOn;
        ModbusSlave slave;
        ASSERT_EQ(slave.open(param), SdkError::Success);
        // Without a callback of its own the slave would answer code 4 and the read below would
        // fail.
        slave.setOnReceiveRequest([](const ModbusReuqest &, ModbusMapping &) { return std::uint8_t{0}; });
        ASSERT_EQ(slave.startReceiveThread(), SdkError::Success);
        // The refused case uses up the whole retry time, so it is shorter than the default 5000
        // ms.
        RawClient other(port, "127.0.0.2", 1500);
        EXPECT_EQ(other.connected(), c.otherAddressServed);
        if (other.connected()) {
            EXPECT_EQ(other.exchange(1, {0x01, 0x00, 0x0A, 0x00, 0x01}), (Bytes{0x01, 0x01, 0x00}));
        } else {
            RawClient local(port); // the slave was listening all along
            EXPECT_TRUE(local.connected());
        }
    }
}

// User plus system time of the whole process, which includes the slave's receive thread.
double processCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

TEST_F(ModbusSlaveTest, ALostClientIsDroppedAndTheNextOneServedWithoutSpinning)
{
    sdktest::LogCaptureScope capture;
    ASSERT_EQ(slave.startReceiveThread(), SdkError::Success);
    {
        // The client lives in its own block, so its destructor closes the connection before the
        // measurement starts.
        RawClient first(port);
        EXPECT_EQ(first.exchange(1, {0x01, 0x00, 0x0A, 0x00, 0x01}), (Bytes{0x01, 0x01, 0x00}));
    }
    const double cpuBefore = processCpuSeconds();
    const auto start = Clock::now();
    // The test thread sleeps, so the time used is practically that of the slave. A share of 0.05
    // over 5 seconds allows about 0.25 seconds, which a loop spinning on the dead connection would
    // soon exceed.
    std::this_thread::sleep_for(std::chrono::seconds(5));
    // The sleep may last longer than asked, so the share is taken over the measured time.
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    const double cpuShare = (processCpuSeconds() - cpuBefore) / seconds;
    EXPECT_LT(cpuShare, 0.05);

    RawClient second(port);
    ASSERT_TRUE(second.connected());
    EXPECT_EQ(second.exchange(1, {0x01, 0x00, 0x0A, 0x00, 0x01}), (Bytes{0x01, 0x01, 0x00}));
    // Stopped before the log is counted, so the receive thread adds no lines during the check. The
    // limit of 20 catches a loop that logs on every round.
    slave.stopReceiveThread();
    EXPECT_LT(capture.service->lines.size(), 20u);
}

TEST_F(ModbusSlaveTest, PymodbusAndMbpollReadAndWriteTheTables)
{
    slave.setOnReceiveRequest([](const ModbusReuqest &request, ModbusMapping &mapping) {
        // Fills the float just as registers 0 and 1 are about to be read. 1.5 has the pattern
        // 0x3FC00000, and setFloatBADC stores 0x3FC0 then 0x0000, the high word first, as the
        // script unpacks it.
        if (request.function == 3 && request.address == 0)
            ModbusMapping::setFloatBADC(1.5f, mapping.registers);
        return std::uint8_t{0};
    });
    ASSERT_EQ(slave.startReceiveThread(), SdkError::Success);
    // The script retries the connection up to 50 times, 0.1 seconds apart, as the slave may not be
    // listening yet. Writing three coils from 12 sets 12 and 14, so the five coils from 10 read
    // False, False, True, False, True. Reading from 9 starts below the table and gets code 2.
    const std::string script = "import sys, struct\n"
                               "from pymodbus.client import ModbusTcpClient\n"
                               "c = ModbusTcpClient('127.0.0.1', port=" + std::to_string(port) + ")\n"
                               "for _ in range(50):\n"
                               "    if c.connect(): break\n"
                               "    import time; time.sleep(0.1)\n"
                               "r = c.read_holding_registers(0, 2, slave=1)\n"
                               "print(struct.unpack('>f', struct.pack('>HH', *r.registers))[0])\n"
                               "c.write_coils(12, [True, False, True], slave=1)\n"
                               "print(c.read_coils(10, 5, slave=1).bits[:5])\n"
                               "r = c.read_coils(9, 2, slave=1)\n"
                               "print(r.isError(), r.exception_code)\n"
                               "c.close()\n";
    {
        PeerProcess python = PeerProcess::python(script);
        EXPECT_EQ(python.readLine(), "1.5");
        EXPECT_EQ(python.readLine(), "[False, False, True, False, True]");
        EXPECT_EQ(python.readLine(), "True 2");
        EXPECT_EQ(python.wait(), 0);
    }
    if (access("/usr/bin/mbpoll", X_OK) != 0)
        GTEST_SKIP() << "mbpoll is not installed";
    // The slave takes one client at a time and listens again only after it saw the last one
    // go, so mbpoll, which does not retry, may find the port closed for a moment.
    std::string all;
    // Any value but 0 lets the first attempt run; the loop ends with the first mbpoll that exits
    // with 0.
    int status = -1;
    for (int attempt = 0; attempt < 10 && status != 0; ++attempt) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        // -0: references count from 0, so reference 10 is coil 10.
        PeerProcess mbpoll({"mbpoll", "-m", "tcp", "-p", std::to_string(port), "-a", "1", "-t", "0", "-r", "10",
                            "-c", "5", "-1", "-0", "127.0.0.1"});
        // Keeps the output of the last attempt only, so error text from earlier ones cannot mix
        // with the values checked below.
        all.clear();
        for (int i = 0; i < 100; ++i) // readLine answers at once at the end of the output
            all += mbpoll.readLine() + "\n";
        status = mbpoll.wait();
    }
    EXPECT_EQ(status, 0) << all;
    // Coils 12 and 14 were set by the Python client, so the tables outlast the connection that
    // wrote them.
    EXPECT_NE(all.find("[12]: \t1"), std::string::npos) << all;
    EXPECT_NE(all.find("[14]: \t1"), std::string::npos) << all;
}

// Gives an empty string while the link does not exist, which the caller uses to wait for it.
// readlink writes no terminating zero, so the length comes from its result.
std::string linkTarget(const std::string &link)
{
    char path[256] = {};
    const ssize_t n = readlink(link.c_str(), path, sizeof path - 1);
    return n > 0 ? std::string(path, static_cast<std::size_t>(n)) : std::string();
}

TEST(ModbusRtuTest, ServesPymodbusAndMbpollOverAPtyPair)
{
    if (access("/usr/bin/socat", X_OK) != 0)
        GTEST_SKIP() << "socat is not installed";
    // A writable array, because mkdtemp replaces the six X characters in place.
    char folderTemplate[] = "/tmp/kf-modbus-XXXXXX";
    ASSERT_NE(mkdtemp(folderTemplate), nullptr);
    const std::string folder = folderTemplate;
    // socat joins two pseudo terminals: the slave opens the end behind link a, the clients the one
    // behind link b. Raw mode without echo is needed because terminal processing would change
    // binary bytes and send requests back to their sender.
    PeerProcess socat({"socat", "pty,raw,echo=0,link=" + folder + "/a", "pty,raw,echo=0,link=" + folder + "/b"});
    std::string port, peer;
    // The links appear some time after socat starts, so this polls for up to 500 rounds of 10 ms,
    // about 5 seconds.
    for (int i = 0; i < 500 && (port.empty() || peer.empty()); ++i) {
        port = linkTarget(folder + "/a");
        peer = linkTarget(folder + "/b");
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_FALSE(port.empty());

    ModbusParam param(port, Baud115200, DataBits8, ParityNone, StopBitsOne, 1, 500, ModbusErrorRecoveryNone);
    param.nbRegisters = 8;
    param.startRegisters = 0;
    ModbusSlave slave;
    ASSERT_EQ(slave.open(param), SdkError::Success);
    // Atomic because the callback counts on the receive thread while the test reads the total.
    std::atomic<int> calls{0};
    slave.setOnReceiveRequest([&calls](const ModbusReuqest &request, ModbusMapping &mapping) {
        ++calls;
        if (request.function == 3)
            mapping.registers[0] = 0x1234;
        return std::uint8_t{0};
    });
    // As over TCP, the first step makes the connection and handles no request, so the empty
    // callback is not needed.
    EXPECT_EQ(slave.receiveOnce({}), SdkError::Success); // connects the line
    ASSERT_EQ(slave.startReceiveThread(), SdkError::Success);

    // The table holds registers 0 to 7. Register 5 is written and read back together with the
    // untouched register 4; reading 2 registers from 7 would reach 8 and gets code 2.
    const std::string script = "from pymodbus.client import ModbusSerialClient\n"
                               "c = ModbusSerialClient('" + peer + "', baudrate=115200, timeout=2)\n"
                               "c.connect()\n"
                               "print(c.write_register(5, 0xBEEF, slave=1).isError())\n"
                               "print([hex(v) for v in c.read_holding_registers(4, 2, slave=1).registers])\n"
                               "print(c.read_holding_registers(7, 2, slave=1).exception_code)\n"
                               "from pymodbus.other_message import ReportSlaveIdRequest\n"
                               "r = c.execute(ReportSlaveIdRequest(unit=1))\n"
                               "print(r.isError())\n"
                               "c.close()\n";
    {
        PeerProcess python = PeerProcess::python(script);
        EXPECT_EQ(python.readLine(), "False");
        EXPECT_EQ(python.readLine(), "['0x0', '0xbeef']");
        EXPECT_EQ(python.readLine(), "2");
        EXPECT_EQ(python.readLine(), "False"); // function 17 is libmodbus's own answer
        EXPECT_EQ(python.wait(), 0);
    }
    EXPECT_EQ(calls.load(), 2); // the write and the good read; the range error and 17 never reach it

    // A condition and not a skip, since GTEST_SKIP would return at once and leave out the close
    // and the removal of the folder below.
    if (access("/usr/bin/mbpoll", X_OK) == 0) {
        // The line settings must equal those of the slave. The hex format makes mbpoll print the
        // 0x1234 that the callback puts into register 0.
        PeerProcess mbpoll({"mbpoll", "-m", "rtu", "-b", "115200", "-P", "none", "-a", "1", "-t", "4:hex", "-r", "0",
                            "-c", "1", "-1", "-0", peer});
        std::string all;
        for (int i = 0; i < 100; ++i)
            all += mbpoll.readLine() + "\n";
        EXPECT_EQ(mbpoll.wait(), 0) << all;
        EXPECT_NE(all.find("[0]: \t0x1234"), std::string::npos) << all;
    }
    // The links go before the folder, because rmdir removes only an empty one.
    slave.close();
    ::unlink((folder + "/a").c_str());
    ::unlink((folder + "/b").c_str());
    ::rmdir(folder.c_str());
}

// The tables hold one bit in each byte. 0xA5 is 10100101 in binary and, lowest bit first, fills
// bytes 2 to 9 with 1, 0, 1, 0, 0, 1, 0, 1.
TEST(ModbusMappingTest, BitsPackAndUnpackLowestFirst)
{
    std::uint8_t table[16] = {};
    ModbusMapping::setBits(table, 2, 0xA5);
    EXPECT_EQ(Bytes(table + 2, table + 10), (Bytes{1, 0, 1, 0, 0, 1, 0, 1}));
    EXPECT_EQ(ModbusMapping::getBit(table, 2, 8), 0xA5);
    // Asking for 12 bits still gives 0xA5, the eight that fit a byte. Asking for 3 gives 1, 0, 1,
    // which is 5.
    EXPECT_EQ(ModbusMapping::getBit(table, 2, 12), 0xA5);
    EXPECT_EQ(ModbusMapping::getBit(table, 2, 3), 0x05);
    // Ten bits take all of the first byte and the lowest two bits of the second, 0 and then 1.
    // Bytes 0 and 11 of the table must stay 0.
    const std::uint8_t packed[] = {0xFF, 0x02};
    std::uint8_t wide[16] = {};
    ModbusMapping::setBits(wide, 1, 10, packed);
    EXPECT_EQ(Bytes(wide, wide + 12), (Bytes{0, 1, 1, 1, 1, 1, 1, 1, 1, 0, 1, 0}));
}

// Copies the bits into a float; a pointer cast would break the aliasing rules of the language.
float fromPattern(std::uint32_t pattern)
{
    float value = 0;
    std::memcpy(&value, &pattern, sizeof value);
    return value;
}

TEST(ModbusMappingTest, FloatsFollowTheTabledWordAndByteOrders)
{
    // Confirms the IEEE 754 layout on which the patterns below rest.
    EXPECT_EQ(fromPattern(0x3F800000), 1.0f);
    std::uint16_t regs[2] = {};
    ModbusMapping::setFloatBADC(1.0f, regs);
    EXPECT_EQ(regs[0], 0x3F80);
    EXPECT_EQ(regs[1], 0x0000);
    EXPECT_EQ(ModbusMapping::getFloatABCD(regs), 1.0f);

    // Bytes A B C D of the pattern 0x12345678 are 12 34 56 78.
    const float value = fromPattern(0x12345678);
    struct SetCase
    {
        void (*set)(float, std::uint16_t *);
        std::uint16_t reg0, reg1;
    };
    // Each row gives the two registers expected for this value. setFloat puts the low word 0x5678
    // first, setFloatBADC the high word 0x1234 first, and setFloatABCD also puts the high word
    // first but swaps the bytes within each register.
    const SetCase sets[] = {
        {ModbusMapping::setFloat, 0x5678, 0x1234},     {ModbusMapping::setFloatABCD, 0x3412, 0x7856},
        {ModbusMapping::setFloatDCBA, 0x5678, 0x1234}, {ModbusMapping::setFloatBADC, 0x1234, 0x5678},
        {ModbusMapping::setFloatCDAB, 0x7856, 0x3412},
    };
    for (const SetCase &c : sets) {
        std::uint16_t out[2] = {};
        c.set(value, out);
        EXPECT_EQ(out[0], c.reg0);
        EXPECT_EQ(out[1], c.reg1);
    }
    struct GetCase
    {
        float (*get)(const std::uint16_t *);
        std::uint32_t pattern;
    };
    const std::uint16_t in[2] = {0x1234, 0x5678};
    // The reverse direction from fixed registers: getFloatABCD joins them as they stand,
    // getFloatBADC swaps the bytes in each one, and getFloat takes the second register as the high
    // word.
    const GetCase gets[] = {
        {ModbusMapping::getFloat, 0x56781234},     {ModbusMapping::getFloatABCD, 0x12345678},
        {ModbusMapping::getFloatDCBA, 0x78563412}, {ModbusMapping::getFloatBADC, 0x34127856},
        {ModbusMapping::getFloatCDAB, 0x56781234},
    };
    for (const GetCase &c : gets)
        EXPECT_EQ(c.get(in), fromPattern(c.pattern)) << std::hex << c.pattern;

    // The plain pair and setFloatABCD/getFloatBADC give the float back.
    ModbusMapping::setFloat(value, regs);
    EXPECT_EQ(ModbusMapping::getFloat(regs), value);
    // The names do not pair up. setFloatABCD stores 0x3412 and 0x7856; getFloatBADC swaps the
    // bytes back to 0x12345678, while getFloatABCD reads 0x34127856. Code that writes and reads a
    // float has to pick its pair by these tables.
    ModbusMapping::setFloatABCD(value, regs);
    EXPECT_EQ(ModbusMapping::getFloatBADC(regs), value);
    EXPECT_NE(ModbusMapping::getFloatABCD(regs), value);
}

TEST(ModbusParamTest, ConstructorsFillTheLinkAndTheTimeOuts)
{
    const ModbusParam plain;
    EXPECT_EQ(plain.linkType, ModbusParam::kLinkTcp);
    EXPECT_EQ(plain.tcpAddress, "127.0.0.1");
    EXPECT_EQ(plain.tcpPort, 502);
    EXPECT_EQ(plain.slaveId, 1);
    EXPECT_EQ(plain.indicationTimeoutMs, 1000u);
    EXPECT_EQ(plain.serial.portName, "COM1");
    const ModbusParam rtu("ttyUSB0", Baud9600, DataBits8, ParityEven, StopBitsOne, 3, 250, ModbusErrorRecoveryLink);
    EXPECT_EQ(rtu.linkType, ModbusParam::kLinkRtu);
    EXPECT_EQ(rtu.tcpAddress, "0.0.0.0");
    EXPECT_EQ(rtu.tcpPort, 0);
    EXPECT_EQ(rtu.serial.parity, ParityEven);
    EXPECT_EQ(rtu.serial.flowCtl, FlowNone);
    EXPECT_EQ(rtu.byteTimeoutMs, 250u);
    EXPECT_EQ(rtu.responseTimeoutMs, 250u);
    EXPECT_EQ(rtu.errorRecoveryMode, ModbusErrorRecoveryLink);
}

} // namespace

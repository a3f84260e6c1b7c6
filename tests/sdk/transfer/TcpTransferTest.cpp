// The TCP transport on loopback, against the board emulator's TCP mode and against a raw
// in-test peer: exchanges, replies split or joined in the stream, refused and closed
// connections, the static stubs and replies whose length fields lie. Ports are chosen by the
// system.
#include "transfer/TcpTransfer.h"
#include "transfer/TransferPackage.h"

#include "support/PeerProcess.h"
#include "support/ScriptedTransfer.h"
#include "TransferTestLines.h"

#include "utils/network/TcpClient.h"

#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <sstream>
#include <string>
#include <vector>

using sdktest::Bytes;
using Lines = std::vector<std::string>;

namespace {

constexpr std::uint32_t kLoopback = 0x7F000001; // 127.0.0.1, host byte order

// Runs the board emulator as a child process for one test. The emulator's first output line must
// give the port it listens on, and later lines report the frames it received.
class Board
{
public:
    explicit Board(std::vector<std::string> actions = {})
        : m_peer(command(std::move(actions)))
    {
        const std::string line = m_peer.readLine();
        // Only a line that starts with "port " counts: "port 40123" gives 40123. Anything else
        // leaves port at 0, which ExchangesWithTheBoard checks before it connects.
        if (line.rfind("port ", 0) == 0)
            port = static_cast<std::uint16_t>(std::stoi(line.substr(5)));
    }

    // The hex of the next frame the board received.
    std::string next()
    {
        // A report has four fields parted by blanks, and the frame's hex is the last. A line with
        // fewer fields gives an empty string.
        std::istringstream line(m_peer.readLine());
        std::string rx, ms, source, hex;
        line >> rx >> ms >> source >> hex;
        return hex;
    }

    std::uint16_t port = 0;

private:
    // Static, because it runs in the initialiser of m_peer, before the object is complete. Each
    // action becomes its own "--action" pair, in the order given.
    static std::vector<std::string> command(std::vector<std::string> actions)
    {
        std::vector<std::string> args = {KF_PYTHON3, "-u", KF_SDK_SUPPORT_DIR "/board_emulator.py", "--tcp"};
        for (std::string &a : actions) {
            args.push_back("--action");
            args.push_back(std::move(a));
        }
        return args;
    }

    sdktest::PeerProcess m_peer;
};

// Makes the two cores public, so that a test can do one read or one write without the resends and
// repeated reads of a whole exchange.
class CoreTcp : public TcpTransfer
{
public:
    CoreTcp(std::uint16_t port, bool block = false)
        : TcpTransfer(paramOf(port, block))
    {
    }
    using TcpTransfer::readPortCore;
    using TcpTransfer::writePortCore;

private:
    static TcpControlParam *paramOf(std::uint16_t port, bool block)
    {
        // The base constructor gets a pointer, so the parameters need storage that outlives this
        // call. The next CoreTcp built on the same thread overwrites them.
        static thread_local TcpControlParam param;
        param.bBlock = block;
        param.devIp = kLoopback;
        param.devPort = port;
        return &param;
    }
};

// Whole milliseconds, rounded down, on the steady clock, so a change of the system time cannot
// upset the limits.
long long msSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
}

// Puts seq both into byte 4 and into the second code byte, so a reply can be matched to its frame
// in two ways: seq 3 sends the code 01 23. The other ten payload bytes are zero.
TransferPackage commandFrame(unsigned char seq)
{
    TransferPackage frame;
    const unsigned char cmd[12] = {0x01, static_cast<unsigned char>(0x20 + seq)};
    frame.init(cmd, 12, false);
    frame.setSeqReCh(1, seq, 0);
    frame.calcCheckSum();
    return frame;
}

// A port on loopback where nothing listens.
std::uint16_t closedPort()
{
    TcpServer server;
    server.open();
    server.listen(SocketAddr("127.0.0.1", 0), 1);
    // Port 0 lets the system choose, so the number is known only after listen and must be taken
    // before the close.
    const std::uint16_t port = server.getLocalAddr().port;
    server.close();
    return port;
}

} // namespace

TEST(TcpTransfer, ExchangesWithTheBoard)
{
    Board board;
    ASSERT_NE(board.port, 0);
    CoreTcp transfer(board.port, true);
    EXPECT_TRUE(transfer.isTypeTCP());
    transfer.setHeadTail(true, false);
    sdktest::LogCaptureScope capture;
    ASSERT_TRUE(transfer.openDev());
    EXPECT_TRUE(transfer.isOpen());
    EXPECT_EQ(transfer.getDevPath(), "127.0.0.1");

    unsigned char cmd[12] = {0xF0, 0x13};
    unsigned char reply[256];
    int replyLen = sizeof reply;
    ASSERT_TRUE(transfer.writeAndReadCmd(cmd, 12, reply, replyLen, true));
    EXPECT_EQ(replyLen, 4);
    EXPECT_EQ(reply[1], 0x13);
    // FE FF opens the frame, 0x0014 is its whole length of 20 (12 bytes of payload and 8 of
    // framing), 0x81 is the command channel with sequence number 1, and the last two bytes are the
    // checksum.
    EXPECT_EQ(board.next(), "feff001481" "00f013" + std::string(20, '0') + "0003");
    std::vector<unsigned char> block(1024, 0x3C);
    // The exchange left the reply's length, 4, in replyLen, so it is set to the buffer's size
    // again.
    replyLen = sizeof reply;
    ASSERT_TRUE(transfer.writeAndReadData(block.data(), 1024, reply, replyLen, false));
    EXPECT_EQ(replyLen, 12);
    // Two hex digits for each byte of the 1024-byte block and its 8 bytes of framing.
    EXPECT_EQ(board.next().size(), 2u * 1032);

    // Opening again closes the connection first; closing twice only logs.
    ASSERT_TRUE(transfer.openDev());
    transfer.closeDev();
    EXPECT_FALSE(transfer.isOpen());
    transfer.closeDev();
    const std::string open = "TcpTransfer::OpenDev dev ip=127.0.0.1 port=" + std::to_string(board.port);
    // The second opening logs the close of the old connection before its own line, and both calls
    // of closeDev log the path, the second one with nothing open.
    EXPECT_EQ(transferLines(capture, LogLevel::Info),
              (Lines{open, "TcpTransfer::OpenDev close prev path=127.0.0.1", open, "TcpTransfer::CloseDev 127.0.0.1",
                     "TcpTransfer::CloseDev 127.0.0.1"}));
    EXPECT_TRUE(transferLines(capture).empty());
    TransferPackage frame = commandFrame(1);
    // After the close both cores must refuse on their own, with no exchange above them to check
    // first.
    EXPECT_FALSE(transfer.writePortCore(Transfer::PortCmd, &frame));
    EXPECT_FALSE(transfer.readPortCore(Transfer::PortCmd, &frame));
}

// The stream does not keep the board's writes apart: a reply in two parts is one frame, two
// replies in one write are two.
TEST(TcpTransfer, FramesAreReadByTheirLengthField)
{
    // One action for each frame received: the first reply comes in two parts, the second is held
    // back, and the third goes out together with the held one.
    Board board({"split", "hold", "answer"});
    CoreTcp transfer(board.port);
    transfer.setHeadTail(true, false);
    ASSERT_TRUE(transfer.openDev());
    const struct {
        std::vector<unsigned char> sent;      // sequence numbers written before reading
        std::vector<unsigned char> expected;  // the sequence numbers of the frames read, in turn
    } steps[] = {{{1}, {1}}, {{2, 3}, {2, 3}}};
    // Frames 2 and 3 are both written before the first read, because the reply to 2 is held until
    // 3 arrives. The first read must then stop at the end of its frame and leave the rest for the
    // second.
    for (const auto &step : steps) {
        for (unsigned char seq : step.sent) {
            TransferPackage frame = commandFrame(seq);
            ASSERT_TRUE(transfer.writePortCore(Transfer::PortCmd, &frame));
        }
        for (unsigned char seq : step.expected) {
            SCOPED_TRACE(int(seq));
            TransferPackage reply;
            ASSERT_TRUE(transfer.readPortCore(Transfer::PortCmd, &reply));
            // Four bytes of payload and 8 of framing. A read that ran on into the joined reply
            // would give 24.
            EXPECT_EQ(reply.getPackageLen(), 12);
            EXPECT_TRUE(reply.isPackageOK());
            EXPECT_EQ(reply.getSeqReCh().seqReCh.low, seq);
            EXPECT_EQ(static_cast<unsigned char>(reply.getDataPtr()[7]), 0x20 + seq);
        }
    }
}

TEST(TcpTransfer, RefusedConnectionFailsWithinASecond)
{
    // Both connect modes must give up in time; the limit is one second with 100 ms to spare.
    for (bool block : {false, true}) {
        SCOPED_TRACE(block);
        const std::uint16_t port = closedPort();
        CoreTcp transfer(port, block);
        sdktest::LogCaptureScope capture;
        const auto start = std::chrono::steady_clock::now();
        EXPECT_FALSE(transfer.openDev());
        EXPECT_LT(msSince(start), 1100);
        EXPECT_FALSE(transfer.isOpen());
        const Lines lines = transferLines(capture, LogLevel::Info);
        ASSERT_EQ(lines.size(), 2u);
        // Compared as a prefix only, since the error number behind it is left open.
        EXPECT_EQ(lines[1].rfind("TcpTransfer::OpenDev connect fail err=", 0), 0u) << lines[1];
    }
}

TEST(TcpTransfer, BoardThatClosesLeavesTheTransportClosed)
{
    Board board({"close"});
    CoreTcp transfer(board.port);
    transfer.setHeadTail(true, false);
    ASSERT_TRUE(transfer.openDev());
    unsigned char cmd[12] = {0xF0, 0x13};
    unsigned char reply[64];
    int replyLen = sizeof reply;
    EXPECT_FALSE(transfer.writeAndReadCmd(cmd, 12, reply, replyLen, true));
    // The test never calls closeDev, so the transport itself has to notice that the peer has gone.
    EXPECT_FALSE(transfer.isOpen());
}

TEST(TcpTransfer, StaticStubsTouchNothing)
{
    std::map<std::string, DevPar> devices{{"10.0.0.9", DevPar{}}};
    DevPar dev;
    TcpTransfer::setSearchCardTimeout(5);
    // The stubs answer 1 yet leave the map with the one entry it came with.
    EXPECT_EQ(TcpTransfer::getDeviceList(devices), 1);
    EXPECT_EQ(TcpTransfer::getDeviceList("127.0.0.1", "127.0.0.1", devices, 0), 1);
    EXPECT_EQ(TcpTransfer::getDeviceListByIP({"127.0.0.1"}, devices, 0), 1);
    EXPECT_EQ(devices.size(), 1u);
    EXPECT_EQ(TcpTransfer::getDeviceCount(0), 0);
    // The setters run while this table is being filled; the loop below only compares their
    // results.
    const struct {
        const char *name;
        bool result;
        bool expected;
    } setters[] = {
        {"setBind", TcpTransfer::setBind(dev, "127.0.0.1", true, 0), true},
        {"setBindByBroadcast", TcpTransfer::setBindByBroadcast(dev, true, 0), false},
        {"setIPAddr", TcpTransfer::setIPAddr(dev, "127.0.0.1", "10.0.0.2", 0), true},
        {"setIPAddrByBroadcast", TcpTransfer::setIPAddrByBroadcast(dev, "10.0.0.2", 0), true},
        {"setIPAddrAll", TcpTransfer::setIPAddrAll(dev, "127.0.0.1", "10.0.0.2", "255.0.0.0", "10.0.0.1", 0), true},
        {"setIPAddrAllByBroadcast", TcpTransfer::setIPAddrAllByBroadcast(dev, "10.0.0.2", "255.0.0.0", "10.0.0.1", 0),
         true},
    };
    for (const auto &s : setters)
        EXPECT_EQ(s.result, s.expected) << s.name;
    // Most of the setters report success, but the device record must still hold its default
    // address.
    EXPECT_EQ(dev.ipAddr, DevPar{}.ipAddr);
}

// Replies whose length field does not match what comes: every read ends within its 200 ms,
// nothing lands past the frame's buffer, and the exchange refuses the bytes.
TEST(TcpTransfer, LyingLengthFieldsEndWithinTheReadTime)
{
    TcpServer server;
    ASSERT_EQ(server.open(), SdkError::Success);
    ASSERT_EQ(server.listen(SocketAddr("127.0.0.1", 0), 1), SdkError::Success);
    CoreTcp transfer(server.getLocalAddr().port);
    transfer.setHeadTail(true, false);
    // The connection completes in the listen queue, so openDev can return before accept is called
    // on this same thread.
    ASSERT_TRUE(transfer.openDev());
    TcpClient board;
    ASSERT_EQ(server.accept(board, 1000), SdkError::Success);

    const Bytes good = sdktest::boardFrame({0x01, 0x21, 0x00, 0x07}, false, 0x81);
    // Claims 65535 bytes while only 24 are ever sent.
    Bytes huge = {0xFE, 0xFF, 0xFF, 0xFF};
    huge.resize(24, 0x11);
    Bytes shortField = good;
    // The frame is 12 bytes long but claims 10, so two bytes stay behind in the stream.
    shortField[3] = 10;
    Bytes longField = good;
    // Claims 18 bytes where 12 arrive, so the read waits for six that never come.
    longField[3] = static_cast<unsigned char>(good.size() + 6);
    // The fixed seed gives the same noise on every run, so a failure can be repeated.
    std::mt19937 random(258);
    std::vector<Bytes> cases = {huge, shortField, longField};
    for (int i = 0; i < 4; ++i) {
        Bytes noise(1 + random() % 3000);
        for (unsigned char &b : noise)
            b = static_cast<unsigned char>(random());
        noise[0] = 0xFE;
        noise[1] = 0xFF;
        cases.push_back(noise);
    }
    for (const Bytes &bytes : cases) {
        SCOPED_TRACE(bytes.size());
        std::size_t length = bytes.size();
        // The bytes are sent ahead of the command, so they already wait in the stream when the
        // exchange first reads.
        ASSERT_EQ(board.send(bytes.data(), length, 200), SdkError::Success);
        // A command costs at most two sendings of three reads each. Six reads of 200 ms make 1200
        // ms, well under the limit of 2000 checked below.
        const auto start = std::chrono::steady_clock::now();
        unsigned char cmd[12] = {0x01, 0x21};
        unsigned char reply[16];
        int replyLen = sizeof reply;
        EXPECT_FALSE(transfer.writeAndReadCmd(cmd, 12, reply, replyLen, true));
        // The exchange reads again and sends again within its limits; each read ends in time.
        EXPECT_LT(msSince(start), 8 * 250);
        // What is left of the bytes is drained before the next case.
        TransferPackage drain;
        // Reads until one fails, since leftovers would be taken for the start of the next case's
        // reply.
        while (transfer.readPortCore(Transfer::PortCmd, &drain)) {
        }
        std::size_t got = 4096;
        std::vector<unsigned char> sink(got);
        // Empties the other direction as well: the commands that the transfer sent. recv changes
        // got, so it is set back to the full size each time.
        while (board.waitForRead(20) == SdkError::Success && board.recv(sink.data(), got, 20) == SdkError::Success)
            got = sink.size();
    }
    // A whole reply is still read whole after all that.
    TransferPackage frame = commandFrame(1);
    ASSERT_TRUE(transfer.writePortCore(Transfer::PortCmd, &frame));
    std::size_t length = good.size();
    ASSERT_EQ(board.send(good.data(), length, 200), SdkError::Success);
    TransferPackage reply;
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(transfer.readPortCore(Transfer::PortCmd, &reply));
    EXPECT_LT(msSince(start), 250);
    EXPECT_TRUE(reply.isPackageOK());
}

TEST(TcpTransfer, OneReadEndsWithinItsTime)
{
    TcpServer server;
    ASSERT_EQ(server.open(), SdkError::Success);
    ASSERT_EQ(server.listen(SocketAddr("127.0.0.1", 0), 1), SdkError::Success);
    CoreTcp transfer(server.getLocalAddr().port);
    transfer.setHeadTail(true, false);
    ASSERT_TRUE(transfer.openDev());
    TcpClient board;
    ASSERT_EQ(server.accept(board, 1000), SdkError::Success);
    Bytes huge = {0xFE, 0xFF, 0xFF, 0xFF};
    huge.resize(24, 0x11);
    std::size_t length = huge.size();
    ASSERT_EQ(board.send(huge.data(), length, 200), SdkError::Success);
    TransferPackage reply;
    const auto start = std::chrono::steady_clock::now();
    // The read succeeds with the bytes that did come; it is isPackageOK that refuses them
    // afterwards.
    ASSERT_TRUE(transfer.readPortCore(Transfer::PortCmd, &reply));
    const long long took = msSince(start);
    // The lower limit shows that the read waited for the rest of the frame, the upper one that it
    // spent its 200 ms only once.
    EXPECT_GE(took, 190);
    EXPECT_LT(took, 260);
    EXPECT_EQ(reply.getPackageLen(), 24);
    EXPECT_FALSE(reply.isPackageOK());
}

// The UDP transport against the board emulator on loopback: opening from a host address,
// exchanges with their resends, replies from another address, a host port already taken,
// send failures and virtual mode. Every port is chosen by the system.
#include "transfer/UdpTransfer.h"

#include "support/PeerProcess.h"
#include "TransferTestLines.h"

#include "utils/network/UdpSocket.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr std::uint32_t kLoopback = 0x7F000001; // 127.0.0.1, host byte order

struct Received
{
    long long ms = 0;
    std::string source;
    std::string hex;
};

class Board
{
public:
    explicit Board(std::vector<std::string> actions = {})
        : m_peer(command(std::move(actions)))
    {
        const std::string line = m_peer.readLine();
        if (line.rfind("port ", 0) == 0)
            port = static_cast<std::uint16_t>(std::stoi(line.substr(5)));
    }

    Received next()
    {
        std::istringstream line(m_peer.readLine());
        std::string rx;
        Received r;
        line >> rx >> r.ms >> r.source >> r.hex;
        return r;
    }

    std::uint16_t port = 0;

private:
    static std::vector<std::string> command(std::vector<std::string> actions)
    {
        std::vector<std::string> args = {KF_PYTHON3, "-u", KF_SDK_SUPPORT_DIR "/board_emulator.py"};
        for (std::string &a : actions) {
            args.push_back("--action");
            args.push_back(std::move(a));
        }
        return args;
    }

    sdktest::PeerProcess m_peer;
};

UdpControlParam paramFor(std::uint16_t devPort, std::uint32_t hostPort = 0)
{
    UdpControlParam p;
    p.hostIp = kLoopback;
    p.hostPort = hostPort;
    p.devIp = kLoopback;
    p.devPort = devPort;
    return p;
}

} // namespace

TEST(UdpTransfer, OpensFromTheHostAddressAndExchangesWithTheBoard)
{
    Board board;
    ASSERT_NE(board.port, 0);
    UdpControlParam param = paramFor(board.port);
    UdpTransfer transfer(&param);
    EXPECT_TRUE(transfer.isTypeUDP());
    EXPECT_FALSE(transfer.isOpen());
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
    const Received first = board.next();
    EXPECT_EQ(first.hex, "feff001481" "00f013" + std::string(20, '0') + "0003");
    EXPECT_EQ(first.source.rfind("127.0.0.1:", 0), 0u);

    std::vector<unsigned char> block(1024, 0x3C);
    replyLen = sizeof reply;
    ASSERT_TRUE(transfer.writeAndReadData(block.data(), 1024, reply, replyLen, false));
    EXPECT_EQ(replyLen, 12);
    EXPECT_EQ(board.next().hex.size(), 2u * 1032);

    // Opening again closes the socket first; closing twice only logs.
    ASSERT_TRUE(transfer.openDev());
    transfer.closeDev();
    EXPECT_FALSE(transfer.isOpen());
    transfer.closeDev();
    EXPECT_EQ(transfer.getDevPath(), "127.0.0.1");
    EXPECT_EQ(transferLines(capture, LogLevel::Info),
              (std::vector<std::string>{"UdpTransfer::OpenDev dev ip=127.0.0.1 host ip=127.0.0.1",
                                        "UdpTransfer::OpenDev close prev path=127.0.0.1",
                                        "UdpTransfer::OpenDev dev ip=127.0.0.1 host ip=127.0.0.1",
                                        "UdpTransfer::CloseDev 127.0.0.1", "UdpTransfer::CloseDev 127.0.0.1"}));
    EXPECT_TRUE(transferLines(capture).empty());
    replyLen = sizeof reply;
    EXPECT_FALSE(transfer.writeAndReadCmd(cmd, 12, reply, replyLen, true));
}

TEST(UdpTransfer, LostReplyIsResentAfterTheReadTimeOut)
{
    Board board({"silent"});
    UdpControlParam param = paramFor(board.port);
    UdpTransfer transfer(&param);
    transfer.setHeadTail(true, true);
    ASSERT_TRUE(transfer.openDev());
    sdktest::LogCaptureScope capture;
    unsigned char cmd[2] = {0x01, 0x23};
    unsigned char reply[64];
    int replyLen = sizeof reply;
    ASSERT_TRUE(transfer.writeAndReadCmd(cmd, 2, reply, replyLen, true));
    const Received sent = board.next();
    const Received resent = board.next();
    EXPECT_EQ(sent.hex.substr(8, 2), "81");
    EXPECT_EQ(resent.hex.substr(8, 2), "91");
    const long long gap = resent.ms - sent.ms;
    EXPECT_GE(gap, 190);
    EXPECT_LT(gap, 1000);
    EXPECT_EQ(transferLines(capture),
              (std::vector<std::string>{"UdpTransfer::readPortCore cmd time out, seq=1 ip=127.0.0.1",
                                        "Transfer::readPort fail",
                                        "Transfer WriteAndReadCmd recv 0123:time out, send seq=1 trysend=1 tryrecv=1"}));
}

TEST(UdpTransfer, ReplyFromAnotherAddressIsRead)
{
    Board board({"from:127.0.0.2"});
    UdpControlParam param = paramFor(board.port);
    UdpTransfer transfer(&param);
    transfer.setHeadTail(true, false);
    ASSERT_TRUE(transfer.openDev());
    unsigned char cmd[2] = {0x01, 0x23};
    unsigned char reply[64];
    int replyLen = sizeof reply;
    EXPECT_TRUE(transfer.writeAndReadCmd(cmd, 2, reply, replyLen, true));
    EXPECT_EQ(board.next().hex.substr(8, 2), "81");
}

TEST(UdpTransfer, HostPortInUseFailsWithTheBindLineAndStaysClosed)
{
    UdpSocket taken;
    ASSERT_EQ(taken.open(), SdkError::Success);
    ASSERT_EQ(taken.bind(SocketAddr("127.0.0.1", 0)), SdkError::Success);
    const std::uint16_t port = taken.getLocalAddr().port;
    UdpControlParam param = paramFor(2000, port);
    UdpTransfer transfer(&param);
    sdktest::LogCaptureScope capture;
    EXPECT_FALSE(transfer.openDev());
    EXPECT_FALSE(transfer.isOpen());
    EXPECT_EQ(transferLines(capture),
              (std::vector<std::string>{"UdpTransfer::openDev bind port:" + std::to_string(port) + " fail wsa err=1"}));
    EXPECT_TRUE(transfer.getDevPath().empty());
}

TEST(UdpTransfer, RefusedSendsLogTheirPortsLine)
{
    // Port 0 is refused by the socket before anything is sent.
    UdpControlParam param = paramFor(0);
    UdpTransfer transfer(&param);
    transfer.setHeadTail(true, false);
    ASSERT_TRUE(transfer.openDev());
    sdktest::LogCaptureScope capture;
    const unsigned char block[2] = {0x01, 0x23};
    EXPECT_FALSE(transfer.writeCmd(block, 2, 0));
    EXPECT_FALSE(transfer.writeData(block, 2, 0));
    EXPECT_EQ(transferLines(capture),
              (std::vector<std::string>{"UdpTransfer::writeCmdCore fail, err=210001 m_dwSeqCmd=1 ip=127.0.0.1",
                                        "UdpTransfer::writeDataCore fail, err=210001 m_dwSeqData=1 ip=127.0.0.1"}));
}

TEST(UdpTransfer, VirtualModeOpensNoSocket)
{
    UdpControlParam param = paramFor(2000);
    UdpTransfer transfer(&param);
    transfer.setHeadTail(true, true);
    transfer.setVirtual(true);
    sdktest::LogCaptureScope capture;
    ASSERT_TRUE(transfer.openDev());
    EXPECT_TRUE(transfer.isOpen());
    unsigned char cmd[2] = {0x01, 0x23};
    unsigned char reply[64];
    int replyLen = 7;
    EXPECT_TRUE(transfer.writeAndReadCmd(cmd, 2, reply, replyLen, true));
    EXPECT_EQ(replyLen, 7);
    int outLen = -1;
    unsigned char seq = 0;
    bool ok = false;
    EXPECT_FALSE(transfer.readPort(Transfer::PortData, reply, sizeof reply, outLen, seq, ok, true));
    EXPECT_EQ(transferLines(capture, std::nullopt),
              (std::vector<std::string>{"UdpTransfer::OpenDev visual path=127.0.0.1",
                                        "UdpTransfer::readPortCore data time out, seq=0 ip=127.0.0.1",
                                        "Transfer::readPort fail"}));
}

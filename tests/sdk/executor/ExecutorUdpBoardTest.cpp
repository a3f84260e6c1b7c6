// The executor behind the real UDP transport, against the board emulator on loopback: the
// protocol probe, the bind frame, data blocks, and a board that stops answering mid-job. The
// board's mode and state answers come from the test's generation double; every port is chosen
// by the system.

#include "ExecutorFakes.h"

#include "support/PeerProcess.h"
#include "transfer/UdpTransfer.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

using namespace exetest;

namespace {

constexpr std::uint32_t kLoopback = 0x7F000001;

class Board
{
public:
    explicit Board(std::vector<std::string> extra = {})
        : m_peer(command(std::move(extra)))
    {
        const std::string line = m_peer.readLine();
        if (line.rfind("port ", 0) == 0)
            port = static_cast<std::uint16_t>(std::stoi(line.substr(5)));
    }

    // The hex of the next datagram the board received.
    std::string next()
    {
        std::istringstream line(m_peer.readLine());
        std::string rx, ms, source, hex;
        line >> rx >> ms >> source >> hex;
        return hex;
    }

    std::uint16_t port = 0;

private:
    static std::vector<std::string> command(std::vector<std::string> extra)
    {
        std::vector<std::string> args = {KF_PYTHON3, "-u", KF_SDK_SUPPORT_DIR "/board_emulator.py"};
        for (std::string &a : extra)
            args.push_back(std::move(a));
        return args;
    }

    sdktest::PeerProcess m_peer;
};

UdpControlParam paramFor(std::uint16_t port)
{
    UdpControlParam p;
    p.hostIp = kLoopback;
    p.devIp = kLoopback;
    p.devPort = port;
    return p;
}

DevPar loopbackBoard()
{
    DevPar dev = udpBoard();
    dev.ipAddr = "127.0.0.1";
    dev.hostIp = "127.0.0.1";
    return dev;
}

// The payload of a framed datagram: after the 6-byte header.
std::string payloadOf(const std::string &hex)
{
    return hex.size() > 12 ? hex.substr(12) : std::string();
}

} // namespace

TEST(ExecutorUdpBoard, ProbeTellsTheGenerations)
{
    struct Case { const char *protocol; BOARD_PROTOCOL expected; bool enlarge; };
    const Case cases[] = {{"5", BOARD_PROTOCOL_0, false}, {"7", BOARD_PROTOCOL_1, true}};
    for (const Case &c : cases) {
        Board board({"--protocol", c.protocol});
        ASSERT_NE(board.port, 0);
        UdpControlParam param = paramFor(board.port);
        UdpTransfer transfer(&param);
        BOARD_PROTOCOL got = static_cast<BOARD_PROTOCOL>(-1);
        ASSERT_TRUE(Executor::getProtocol(&transfer, got));
        EXPECT_EQ(got, c.expected);
        EXPECT_TRUE(transfer.isHeadTail());
        EXPECT_EQ(transfer.isEnlarge(), c.enlarge);
        EXPECT_EQ(board.next(), "0123" + std::string(20, '0'));
    }
}

TEST(ExecutorUdpBoard, BindsThenLosesTheBoardMidJob)
{
    std::vector<std::string> actions;
    actions.push_back("--action");
    actions.push_back("answer"); // the bind
    actions.push_back("--action");
    actions.push_back("answer"); // the first block
    for (int i = 0; i < 12; ++i) {
        actions.push_back("--action");
        actions.push_back("silent");
    }
    Board board(actions);
    ASSERT_NE(board.port, 0);
    UdpControlParam param = paramFor(board.port);
    UdpTransfer transfer(&param);
    transfer.setHeadTail(true, false);
    BoardDouble<Executor7> exe;
    exe.setTransfer(&transfer);
    ASSERT_EQ(exe.init(loopbackBoard(), false, false), SdkError::Success);
    EXPECT_EQ(payloadOf(board.next()).substr(0, 28), "f0fa0100001a2b3c4d5e7f000001");
    EXPECT_TRUE(exe.isBindByMe());
    EXPECT_TRUE(exe.setBind(true)); // a repeat bind sends nothing

    ASSERT_TRUE(exe.setStartMark());
    for (int i = 0; i < 122; ++i)
        ASSERT_TRUE(exe.queue(12, 0x0A01));
    EXPECT_EQ(payloadOf(board.next()).substr(0, 4), "0a01");

    sdktest::LogCaptureScope logs;
    bool accepted = true;
    for (int i = 0; i < 122 && accepted; ++i)
        accepted = exe.queue(12, 0x0A02);
    EXPECT_FALSE(accepted);
    EXPECT_TRUE(logged(logs, "Executor::exeCurCmd ReadAndWriteData fail"));
    EXPECT_GE(exe.resets, 2); // init's and the one after the lost block

    exe.setStopped(false);
    for (int i = 0; i < 10; ++i)
        exe.queue(12, 0x0A03);
    EXPECT_FALSE(exe.exeCurCmd(false));

    // A marker on the command channel: everything the board got before it was the lost block.
    unsigned char marker[12] = {0xF0, 0x55};
    int markerLen = sizeof marker;
    ASSERT_TRUE(exe.writeUPort(marker, markerLen));
    int lostBlockSendings = 0;
    for (;;) {
        const std::string payload = payloadOf(board.next());
        if (payload.rfind("f055", 0) == 0)
            break;
        ASSERT_EQ(payload.substr(0, 4), "0a02") << "a packet behind the lost block reached the board";
        ++lostBlockSendings;
    }
    EXPECT_GE(lostBlockSendings, 1);
}

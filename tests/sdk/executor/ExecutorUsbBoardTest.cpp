// The executor behind the real USB transport on the scripted USB layer: the block size follows
// the speed the opened board reports, and a USB board is never sent a bind frame.

#include "ExecutorFakes.h"

#include "support/FakeUsbBulkDevice.h"
#include "support/PeerProcess.h"
#include "transfer/UsbTransfer.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

using namespace exetest;

namespace {

// The board emulator as a protocol-7 board on a port of the system's choosing.
class Board
{
public:
    explicit Board(const std::vector<std::string> &actions) : m_peer(command(actions))
    {
        const std::string line = m_peer.readLine();
        if (line.rfind("port ", 0) == 0)
            port = std::stoi(line.substr(5));
    }

    // The hex of the next transfer the board received.
    std::string next()
    {
        std::istringstream line(m_peer.readLine());
        std::string rx, ms, source, hex;
        line >> rx >> ms >> source >> hex;
        return hex;
    }

    int port = 0;

private:
    static std::vector<std::string> command(const std::vector<std::string> &actions)
    {
        std::vector<std::string> args = {KF_PYTHON3, "-u", KF_SDK_SUPPORT_DIR "/board_emulator.py", "--protocol",
                                         "7", "--enlarge"};
        for (const std::string &a : actions) {
            args.push_back("--action");
            args.push_back(a);
        }
        return args;
    }

    sdktest::PeerProcess m_peer;
};

// The payload of a frame: after the 6-byte header.
std::string payloadOf(const std::string &hex)
{
    return hex.size() > 12 ? hex.substr(12) : std::string();
}

} // namespace

TEST(ExecutorUsbBoard, BlockSizeFollowsTheOpenedBoardsSpeed)
{
    struct Case { int protocol; bool highSpeed; std::uint32_t block; };
    const Case cases[] = {{5, true, 23040}, {5, false, 2880}, {7, true, 500}, {7, false, 500}};
    for (const Case &c : cases) {
        sdktest::FakeUsbDeviceSpec spec;
        spec.highSpeed = c.highSpeed;
        sdktest::FakeUsbBusScope usb({spec});
        UsbControlParam param;
        param.devIndex = 0;
        UsbTransfer transfer(&param);
        ASSERT_FALSE(transfer.isOpen());
        std::uint32_t block = 0;
        auto run = [&](auto &exe) {
            exe.setTransfer(&transfer);
            EXPECT_EQ(exe.init(udpBoard(), false, false), SdkError::Success);
            EXPECT_TRUE(transfer.isOpen());
            EXPECT_TRUE(exe.isBindByMe());
            EXPECT_TRUE(exe.setBind(true));
            block = exe.blockSize();
            EXPECT_TRUE(exe.unInit());
            EXPECT_FALSE(transfer.isOpen());
        };
        if (c.protocol == 5) {
            BoardDouble<Executor5> exe;
            run(exe);
        } else {
            BoardDouble<Executor7> exe;
            run(exe);
        }
        EXPECT_EQ(block, c.block) << c.protocol << (c.highSpeed ? " high" : " full");
        for (const auto &[address, endpoint] : usb.bus->endpoints)
            EXPECT_TRUE(endpoint.written.empty()) << "endpoint " << int(address);
    }
}

TEST(ExecutorUsbBoard, InitsThenLosesTheRelayedBoardMidJob)
{
    std::vector<std::string> actions{"answer"}; // the first block
    actions.insert(actions.end(), 12, "silent");
    Board board(actions);
    ASSERT_NE(board.port, 0);
    sdktest::FakeUsbBusScope usb;
    usb.bus->relay = std::make_shared<sdktest::FakeUsbRelay>("127.0.0.1", board.port);
    ASSERT_TRUE(usb.bus->relay->ready());
    UsbControlParam param;
    param.devIndex = 0;
    UsbTransfer transfer(&param);
    // The probe goes out unframed on the command endpoint; the answer frames the rest.
    BOARD_PROTOCOL protocol = BOARD_PROTOCOL_0;
    ASSERT_TRUE(Executor::getProtocol(&transfer, protocol));
    EXPECT_EQ(protocol, BOARD_PROTOCOL_1);
    EXPECT_EQ(board.next(), "0123" + std::string(20, '0'));
    EXPECT_TRUE(transfer.isHeadTail());
    EXPECT_TRUE(transfer.isEnlarge());
    BoardDouble<Executor7> exe;
    exe.setTransfer(&transfer);
    ASSERT_EQ(exe.init(udpBoard(), false, false), SdkError::Success);
    EXPECT_TRUE(exe.isBindByMe());

    // Packets that fill a block exactly, so the last one sends it.
    constexpr std::uint16_t kPacket = 20;
    ASSERT_EQ(exe.blockSize() % kPacket, 0u);
    const int perBlock = static_cast<int>(exe.blockSize() / kPacket);
    ASSERT_TRUE(exe.setStartMark());
    for (int i = 0; i < perBlock; ++i)
        ASSERT_TRUE(exe.queue(kPacket, 0x0A01));
    EXPECT_EQ(payloadOf(board.next()).substr(0, 4), "0a01");

    sdktest::LogCaptureScope logs;
    bool accepted = true;
    for (int i = 0; i < perBlock && accepted; ++i)
        accepted = exe.queue(kPacket, 0x0A02);
    EXPECT_FALSE(accepted);
    EXPECT_TRUE(logged(logs, "Executor::exeCurCmd ReadAndWriteData fail"));
    EXPECT_GE(exe.resets, 2); // init's and the one after the lost block

    exe.setStopped(false);
    for (int i = 0; i < 10; ++i)
        exe.queue(kPacket, 0x0A03);
    EXPECT_FALSE(exe.exeCurCmd(false));

    // A marker on the command endpoint: everything the board got before it was the lost block.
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
    EXPECT_TRUE(exe.unInit());
}

// The generation's own initialisation over the relay: a board in its firmware with room in its
// buffer initialises, one that does not answer the mode query does not.
TEST(ExecutorUsbBoard, InitialisesARelayedBoardThatAnswersItsQueries)
{
    struct Case { bool answersState; bool initialises; };
    for (const Case c : {Case{true, true}, Case{false, false}}) {
        std::vector<std::string> args = {KF_PYTHON3, "-u", KF_SDK_SUPPORT_DIR "/board_emulator.py", "--protocol",
                                         "7", "--enlarge", "--quiet"};
        if (c.answersState) {
            args.push_back("--state");
            args.push_back("1000");
        }
        sdktest::PeerProcess board(args);
        const std::string line = board.readLine();
        ASSERT_EQ(line.rfind("port ", 0), 0u) << line;
        sdktest::FakeUsbBusScope usb;
        usb.bus->relay = std::make_shared<sdktest::FakeUsbRelay>("127.0.0.1", std::stoi(line.substr(5)));
        ASSERT_TRUE(usb.bus->relay->ready());
        UsbControlParam param;
        param.devIndex = 0;
        UsbTransfer transfer(&param);
        BOARD_PROTOCOL protocol = BOARD_PROTOCOL_0;
        ASSERT_TRUE(Executor::getProtocol(&transfer, protocol));
        ASSERT_EQ(protocol, BOARD_PROTOCOL_1);
        DevPar dev;
        dev.commType = CommTypeUsb;
        dev.devIndex = 0;
        std::unique_ptr<Executor> exe(Executor::create(BOARD_TYPE_PROTOCOL1, protocol));
        ASSERT_NE(exe, nullptr);
        exe->setTransfer(&transfer);
        EXPECT_EQ(exe->init(dev, false, false) == SdkError::Success, c.initialises) << c.answersState;
        exe->unInit();
    }
}

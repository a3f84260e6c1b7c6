// A marking job of both board generations through the real flush path: the builders queue
// their packets, the executor hands full blocks to the UDP transport, and the board emulator on
// loopback acknowledges each block and reports what it received. Every packet must arrive
// intact and in the order of the calls.

#include "CommandPackets.h"

#include "support/PeerProcess.h"

#include "transfer/UdpTransfer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <sstream>
#include <thread>

namespace {

using sdktest::Bytes;

constexpr std::uint32_t kLoopback = 0x7F000001;
constexpr std::uint32_t kUdpBlock = 1464;
constexpr int kJobPackets = 10000;

// A board that is bound to this host, running, and always has room: the flush alone decides
// what goes out.
template <class Generation>
class RunningBoard : public sdktest::ExecutorProbe<Generation>
{
public:
    RunningBoard()
    {
        this->m_blockSize = kUdpBlock;
        this->m_bufferSize = kUdpBlock;
        this->m_devInfo.bBind = true;
        this->m_bStop = false;
    }

    bool getDevState(DevBaseState &state, bool) override
    {
        constexpr std::uint32_t kRoomyKb = 4095;
        this->m_devState.freeBufferKb = kRoomyKb;
        this->m_devState.bConnected = true;
        state = this->m_devState;
        return true;
    }
};

// The job: lines and jumps with laser changes and delays between them, in a fixed pattern.
int runJob(Executor &e)
{
    int calls = 0;
    LaserParam mopa;
    mopa.laserType = LaserType_Mopa;
    for (int i = 0; calls < kJobPackets; ++i) {
        const DevPoint p{(i * 977) % 65536, (i * 131) % 65536};
        switch (i % 8) {
        case 0: e.sendMoveToAbs(p, 0, 100); break;
        case 1: e.sendLineToAbs(p, 50, 0); break;
        case 2: e.sendLineToRel(DevPoint{i % 200 - 100, -(i % 50)}, 20, 0); break;
        case 3: e.sendFiberPower(LaserType_Mopa, 20.0 + i % 30, 1.0 + i % 9, static_cast<std::uint16_t>(i % 101), 20); break;
        case 4: e.sendDelayTime(static_cast<unsigned>(1 + i % 60000)); break;
        case 5: e.sendDASignal(static_cast<std::uint16_t>(i % 101), false, false); break;
        case 6: e.sendMOPALaser(LaserType_Mopa, static_cast<std::uint16_t>(1 + i % 500)); break;
        default: e.sendLineToAbs(p, 0, 7); break;
        }
        ++calls;
    }
    // The job ends on a full-size packet, so the last block needs no padding.
    e.sendLineToAbs(DevPoint{32768, 32768}, 10, 10);
    return calls + 1;
}

template <class Generation>
void jobArrivesInOrder(BOARD_PROTOCOL protocol)
{
    // What the job queues, packet by packet.
    sdktest::CommandBed reference(protocol);
    runJob(*reference.executor);
    Bytes expected;
    std::size_t packets = 0;
    for (const Bytes &p : reference.queued()) {
        expected.insert(expected.end(), p.begin(), p.end());
        ++packets;
    }
    ASSERT_GE(packets, static_cast<std::size_t>(kJobPackets));

    auto board = std::make_unique<sdktest::PeerProcess>(
        std::vector<std::string>{KF_PYTHON3, "-u", KF_SDK_SUPPORT_DIR "/board_emulator.py"});
    const std::string first = board->readLine();
    ASSERT_EQ(first.rfind("port ", 0), 0u) << first;
    UdpControlParam param;
    param.hostIp = kLoopback;
    param.devIp = kLoopback;
    param.devPort = static_cast<std::uint32_t>(std::stoi(first.substr(5)));
    UdpTransfer transfer(&param);
    transfer.setHeadTail(true, false);
    ASSERT_TRUE(transfer.openDev());

    // The board's report is read while the job runs, so its output never stalls it.
    Bytes received;
    int frames = 0;
    std::atomic<bool> done{false};
    std::thread reader([&] {
        constexpr std::size_t kFrameHeader = 6;
        constexpr std::size_t kFrameTrailer = 2;
        while (received.size() < expected.size()) {
            std::istringstream line(board->readLine());
            std::string rx, ms, source, hex;
            if (!(line >> rx >> ms >> source >> hex))
                break;
            Bytes frame;
            for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
                frame.push_back(static_cast<unsigned char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
            if (frame.size() < kFrameHeader + kFrameTrailer)
                continue;
            received.insert(received.end(), frame.begin() + kFrameHeader, frame.end() - kFrameTrailer);
            ++frames;
        }
        done = true;
    });

    RunningBoard<Generation> executor;
    executor.setTransfer(&transfer);
    runJob(executor);
    EXPECT_TRUE(executor.exeCurCmd(false));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!done && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    board.reset(); // a board that fell silent ends the reader at the end of its output
    reader.join();
    EXPECT_TRUE(executor.queued().empty());
    EXPECT_GT(frames, 1);
    ASSERT_EQ(received.size(), expected.size());
    EXPECT_TRUE(received == expected);
}

} // namespace

TEST(ExecutorJobEmulator, ProtocolFiveJobArrivesInCallOrderAndIntact)
{
    jobArrivesInOrder<Executor5>(BOARD_PROTOCOL_0);
}

TEST(ExecutorJobEmulator, ProtocolSevenJobArrivesInCallOrderAndIntact)
{
    jobArrivesInOrder<Executor7>(BOARD_PROTOCOL_1);
}

TEST(ExecutorJobEmulator, SpiModeWithOneUnansweredStepFailsAfterAllFour)
{
    // The second step and its resend go unanswered.
    sdktest::PeerProcess board({KF_PYTHON3, "-u", KF_SDK_SUPPORT_DIR "/board_emulator.py", "--action", "answer",
                                "--action", "silent", "--action", "silent"});
    const std::string first = board.readLine();
    ASSERT_EQ(first.rfind("port ", 0), 0u) << first;
    UdpControlParam param;
    param.hostIp = kLoopback;
    param.devIp = kLoopback;
    param.devPort = static_cast<std::uint32_t>(std::stoi(first.substr(5)));
    UdpTransfer transfer(&param);
    transfer.setHeadTail(true, false);
    ASSERT_TRUE(transfer.openDev());

    sdktest::Probe5 executor;
    executor.setTransfer(&transfer);
    executor.setModel(11);
    EXPECT_FALSE(executor.setSPIMode(2));

    // Each frame's command code follows the 6-byte frame header.
    std::vector<std::string> codes;
    for (int i = 0; i < 5; ++i) {
        std::istringstream line(board.readLine());
        std::string rx, ms, source, hex;
        ASSERT_TRUE(line >> rx >> ms >> source >> hex);
        codes.push_back(hex.substr(12, 4));
    }
    EXPECT_EQ(codes, (std::vector<std::string>{"01a2", "01a0", "01a0", "01a1", "01a2"}));
}

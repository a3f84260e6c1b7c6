// The executor's start-up, flow control and board orders against the board emulator behind the
// real UDP transport on loopback: a board whose buffer drains at a set rate, one that reports
// itself busy for a while, the firmware mode, the reset and the outputs. Every port is chosen by
// the system.

#include "CommandPackets.h"

#include "support/PeerProcess.h"
#include "transfer/UdpTransfer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr std::uint32_t kLoopback = 0x7F000001;
constexpr std::uint32_t kUdpBlock = 1464;
constexpr std::uint32_t kLineBytes = 18; // one absolute line on protocol 7

// The emulator and the UDP transport that reaches it.
class Board
{
public:
    explicit Board(std::vector<std::string> extra)
        : m_enlarge(std::find(extra.begin(), extra.end(), "--enlarge") != extra.end())
        , m_peer(command(std::move(extra)))
    {
        const std::string line = m_peer.readLine();
        if (line.rfind("port ", 0) == 0)
            m_param.devPort = static_cast<std::uint32_t>(std::stoi(line.substr(5)));
        m_param.hostIp = kLoopback;
        m_param.devIp = kLoopback;
        m_transfer = std::make_unique<UdpTransfer>(&m_param);
        m_transfer->setHeadTail(true, m_enlarge);
    }

    bool listening() { return m_param.devPort != 0 && (m_transfer->isOpen() || m_transfer->openDev()); }
    UdpTransfer &transfer() { return *m_transfer; }

    // The payloads (hex, after the frame header) of every datagram received until the marker
    // the executor sends now on the command channel.
    std::vector<std::string> receivedUntilMarker(Executor &exe)
    {
        unsigned char marker[12] = {0xF0, 0x55};
        int length = sizeof marker;
        std::vector<std::string> out;
        exe.writeUPort(marker, length); // a silent board still reports what it got
        for (;;) {
            std::istringstream line(m_peer.readLine());
            std::string rx, ms, source, hex;
            if (!(line >> rx >> ms >> source >> hex))
                break;
            const std::string payload = hex.size() > 12 ? hex.substr(12) : std::string();
            if (payload.rfind("f055", 0) == 0)
                break;
            out.push_back(payload);
        }
        return out;
    }

private:
    static std::vector<std::string> command(std::vector<std::string> extra)
    {
        std::vector<std::string> args = {KF_PYTHON3, "-u", KF_SDK_SUPPORT_DIR "/board_emulator.py"};
        for (std::string &a : extra)
            args.push_back(std::move(a));
        return args;
    }

    bool m_enlarge;
    sdktest::PeerProcess m_peer;
    UdpControlParam m_param;
    std::unique_ptr<UdpTransfer> m_transfer;
};

int countCode(const std::vector<std::string> &payloads, const std::string &code)
{
    int n = 0;
    for (const std::string &p : payloads)
        n += p.rfind(code, 0) == 0 ? 1 : 0;
    return n;
}

template <class Generation>
class BoardExecutor : public sdktest::ExecutorProbe<Generation>
{
public:
    explicit BoardExecutor(Transfer &transfer)
    {
        this->setTransfer(&transfer);
        this->m_blockSize = kUdpBlock;
        this->m_bufferSize = kUdpBlock;
        this->m_devInfo.bBind = true;
        this->setValid(true);
    }

    std::uint32_t freeBufferKb() const { return this->m_devState.freeBufferKb; }
    void setBoardCode(std::uint16_t code) { this->m_devInfo.sysInfo.boardCode = code; }
    void setMarkCount(std::uint32_t count) { this->m_devState.markCount = count; }
    std::uint32_t markCount() const { return this->m_devState.markCount; }
    std::uint32_t lastCounter() const { return this->m_lastCounter; }
};

DevPar loopbackBoard()
{
    DevPar dev;
    dev.commType = CommTypeUdp;
    dev.ipAddr = "127.0.0.1";
    dev.hostIp = "127.0.0.1";
    dev.macAddr = "00-1a-2b-3c-4d-5e";
    return dev;
}

} // namespace

TEST(ExecutorBoardControl, InitWaitsForTheApplicationAtTheThirdRead)
{
    Board board({"--protocol", "7", "--enlarge", "--state", "64", "--boot-reads", "2"});
    ASSERT_TRUE(board.listening());
    sdktest::ExecutorProbe<Executor7> exe;
    exe.setTransfer(&board.transfer());
    ASSERT_EQ(exe.init(loopbackBoard(), false, false), SdkError::Success);
    EXPECT_TRUE(exe.isEnable());
    EXPECT_TRUE(exe.isBindByMe());
    EXPECT_TRUE(exe.setBind(true));
    const std::vector<std::string> got = board.receivedUntilMarker(exe);
    EXPECT_EQ(countCode(got, "f0fa"), 1) << "a repeat bind sent a frame";
    EXPECT_EQ(countCode(got, "fff1"), 3);
    EXPECT_GE(countCode(got, "aa10"), 1); // the reset after the board came up
    EXPECT_EQ(countCode(got, "aa34"), 1);
}

TEST(ExecutorBoardControl, InitGivesUpOnABoardStuckInBootFirmware)
{
    Board board({"--protocol", "7", "--enlarge", "--state", "64", "--boot-reads", "3"});
    ASSERT_TRUE(board.listening());
    sdktest::ExecutorProbe<Executor7> exe;
    exe.setTransfer(&board.transfer());
    EXPECT_EQ(exe.init(loopbackBoard(), false, false), SdkError::Failed);
    EXPECT_FALSE(exe.isEnable());
    const std::vector<std::string> got = board.receivedUntilMarker(exe);
    EXPECT_EQ(countCode(got, "fff1"), 3);
    EXPECT_EQ(countCode(got, "aa10"), 0) << "a board in boot firmware was reset";
}

TEST(ExecutorBoardControl, FlushWaitsForTheBufferToDrain)
{
    // 16 KiB of buffer emptying at 8 KiB a second: a block of 81 lines (1458 bytes) needs 12916
    // bytes free, so after the first few blocks every further one waits for the board.
    Board board({"--protocol", "7", "--enlarge", "--state", "16", "--drain", "8", "--quiet"});
    ASSERT_TRUE(board.listening());
    BoardExecutor<Executor7> exe(board.transfer());
    ASSERT_TRUE(exe.setStartMark());
    constexpr int kBlocks = 8;
    constexpr int kPacketsPerBlock = kUdpBlock / kLineBytes;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kBlocks * kPacketsPerBlock; ++i)
        exe.sendLineToAbs(DevPoint{i, i}, 10, 0);
    EXPECT_TRUE(exe.exeCurCmd(false));
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_TRUE(exe.queued().empty());
    // Before the last of the eight blocks (11.4 KiB in all) at most 3 KiB may be held: some
    // 7 KiB must have drained at 8 KiB/s.
    EXPECT_GE(seconds, 0.7);
    EXPECT_LT(seconds, 10.0);

    // Room for 6000 bytes beyond the reserve means the whole buffer: it is there once drained.
    EXPECT_TRUE(exe.waitForEnoughCache(6000));
    DevBaseState state;
    ASSERT_TRUE(exe.getDevState(state, true));
    EXPECT_EQ(state.freeBufferKb, 16u);
    EXPECT_TRUE(state.bFinished);
}

TEST(ExecutorBoardControl, WaitsRideOutABusyBoard)
{
    // The board reports itself running, with no room, for five frames from the second one on.
    Board board({"--protocol", "7", "--enlarge", "--state", "64", "--busy-from", "2", "--busy-frames", "5"});
    ASSERT_TRUE(board.listening());
    BoardExecutor<Executor7> exe(board.transfer());
    exe.setStopped(false);
    DevBaseState state;
    ASSERT_TRUE(exe.getDevState(state, true));
    EXPECT_TRUE(state.bFinished);
    ASSERT_TRUE(exe.getDevState(state, true));
    EXPECT_FALSE(state.bFinished);
    EXPECT_EQ(state.freeBufferKb, 0u);
    EXPECT_TRUE(exe.waitForEnoughCache(1000));
    EXPECT_EQ(exe.freeBufferKb(), 64u);
    EXPECT_TRUE(exe.waitForFinish());
    const std::vector<std::string> got = board.receivedUntilMarker(exe);
    // Two reads above, the cache wait through frames 3-6 (busy) and 7, the finish wait at 8.
    EXPECT_EQ(countCode(got, "aa05"), 8);
}

TEST(ExecutorBoardControl, BoardModeOfBothGenerations)
{
    {
        Board board({"--protocol", "5", "--boot-reads", "1"});
        ASSERT_TRUE(board.listening());
        BoardExecutor<Executor5> exe(board.transfer());
        EXPECT_EQ(exe.getBoardMode(), BoardMode::Boot) << "55 AA with bit 0 of byte 2 set";
        EXPECT_EQ(exe.getBoardMode(), BoardMode::App);
    }
    {
        Board board({"--protocol", "7", "--enlarge", "--boot-reads", "1", "--refuse", "fff1"});
        ASSERT_TRUE(board.listening());
        BoardExecutor<Executor7> exe(board.transfer());
        EXPECT_EQ(exe.getBoardMode(), BoardMode::None);
    }
    {
        Board board({"--protocol", "7", "--enlarge", "--boot-reads", "1"});
        ASSERT_TRUE(board.listening());
        BoardExecutor<Executor7> exe(board.transfer());
        EXPECT_EQ(exe.getBoardMode(), BoardMode::Boot);
        EXPECT_EQ(exe.getBoardMode(), BoardMode::App);
    }
}

TEST(ExecutorBoardControl, RefusedResetLeavesTheStopFlag)
{
    struct Case { const char *status; bool expected; };
    for (const Case c : {Case{"1", false}, Case{"0", true}}) {
        Board board({"--protocol", "7", "--enlarge", "--reset-status", c.status});
        ASSERT_TRUE(board.listening());
        BoardExecutor<Executor7> exe(board.transfer());
        exe.setStopped(false);
        EXPECT_EQ(exe.setReset(), c.expected) << c.status;
        EXPECT_EQ(exe.isStopRun(), c.expected) << c.status;
    }
}

TEST(ExecutorBoardControl, OutputsReachTheBoardOnBothGenerations)
{
    {
        Board board({"--protocol", "5", "--ports"});
        ASSERT_TRUE(board.listening());
        BoardExecutor<Executor5> exe(board.transfer());
        EXPECT_TRUE(exe.setOutPortStateAll(0x1FF, 0x1A5)); // bit 8 is not an output
        unsigned ports = 0;
        ASSERT_TRUE(exe.getOutPortState(ports, true));
        EXPECT_EQ(ports, 0xA5u);
        EXPECT_TRUE(exe.setOutPortState(0, false, 0));
        ASSERT_TRUE(exe.getOutPortState(ports, true));
        EXPECT_EQ(ports, 0xA4u);
        EXPECT_EQ(countCode(board.receivedUntilMarker(exe), "0111"), 9);
    }
    {
        Board board({"--protocol", "7", "--enlarge", "--state", "64", "--ports"});
        ASSERT_TRUE(board.listening());
        BoardExecutor<Executor7> exe(board.transfer());
        EXPECT_TRUE(exe.setOutPortStateAll(0x0000FF0F, 0x00005A05));
        EXPECT_TRUE(exe.setOutPortState(3, true, 0));
        DevBaseState state;
        ASSERT_TRUE(exe.getDevState(state, true));
        EXPECT_EQ(state.outputPorts, 0x5A0Du);
        EXPECT_FALSE(exe.setGpiFilter(32, 1));
        const std::vector<std::string> got = board.receivedUntilMarker(exe);
        EXPECT_EQ(countCode(got, "aa22"), 2);
        EXPECT_EQ(countCode(got, "aa20"), 0);
        EXPECT_EQ(countCode(got, "aa220000080000000800000000"), 1);
    }
}

TEST(ExecutorBoardControl, OutputMasksFollowTheBoardCode)
{
    // The mask and levels go out in the order the board code calls for; on a board of another
    // code the outputs set are the outputs its state reports.
    struct Case { std::uint16_t boardCode; const char *packet; };
    const Case cases[] = {
        {0x1700, "aa2200000001000000010000"},
        {0x1579, "aa2200000001000000010000"},
        {0x1234, "aa2200000100000001000000"},
    };
    for (const Case &c : cases) {
        Board board({"--protocol", "7", "--enlarge", "--state", "64", "--ports"});
        ASSERT_TRUE(board.listening());
        BoardExecutor<Executor7> exe(board.transfer());
        exe.setBoardCode(c.boardCode);
        EXPECT_TRUE(exe.setOutPortStateAll(1, 1));
        const std::vector<std::string> got = board.receivedUntilMarker(exe);
        ASSERT_EQ(countCode(got, "aa22"), 1);
        EXPECT_EQ(countCode(got, c.packet), 1) << std::hex << c.boardCode;
        if (c.boardCode == 0x1234) {
            DevBaseState state;
            ASSERT_TRUE(exe.getDevState(state, true));
            EXPECT_EQ(state.outputPorts, 1u) << std::hex << c.boardCode;
        }
    }
}

TEST(ExecutorBoardControl, ResetCountAnsweredAndUnanswered)
{
    struct Case { std::vector<std::string> args; std::uint32_t lastCounter; };
    const Case cases[] = {
        {{"--protocol", "7", "--enlarge"}, 0},
        {{"--protocol", "7", "--enlarge", "--refuse", "aa34"}, 12},
        {{"--protocol", "5"}, 0},
        {{"--protocol", "5", "--refuse", "010d"}, 12},
    };
    for (const Case &c : cases) {
        Board board(c.args);
        ASSERT_TRUE(board.listening());
        const bool seven = c.args[1] == "7";
        std::unique_ptr<Executor> exe;
        if (seven) {
            auto e = std::make_unique<BoardExecutor<Executor7>>(board.transfer());
            e->setMarkCount(12);
            e->setResetCount();
            EXPECT_EQ(e->markCount(), 0u);
            EXPECT_EQ(e->lastCounter(), c.lastCounter) << c.args.size();
            exe = std::move(e);
        } else {
            auto e = std::make_unique<BoardExecutor<Executor5>>(board.transfer());
            e->setMarkCount(12);
            e->setResetCount();
            EXPECT_EQ(e->markCount(), 0u);
            EXPECT_EQ(e->lastCounter(), c.lastCounter) << c.args.size();
            exe = std::move(e);
        }
        EXPECT_GE(countCode(board.receivedUntilMarker(*exe), seven ? "aa34" : "010d"), 1);
    }
}

TEST(ExecutorBoardControl, BoardThatStopsAnsweringMidJob)
{
    // Two blocks are answered, then the board falls silent: the next block never gets room.
    Board board({"--protocol", "7", "--enlarge", "--state", "4095", "--silent-after", "2"});
    ASSERT_TRUE(board.listening());
    BoardExecutor<Executor7> exe(board.transfer());
    ASSERT_TRUE(exe.setStartMark());
    constexpr int kPacketsPerBlock = kUdpBlock / kLineBytes;
    for (int i = 0; i < 5 * kPacketsPerBlock; ++i)
        exe.sendLineToAbs(DevPoint{i, i}, 10, 0);
    EXPECT_FALSE(exe.exeCurCmd(false));
    EXPECT_TRUE(exe.queued().empty());
    EXPECT_FALSE(exe.waitForFinish());

    const std::vector<std::string> got = board.receivedUntilMarker(exe);
    int blocks = 0;
    std::size_t lastBlock = 0;
    for (std::size_t i = 0; i < got.size(); ++i) {
        if (got[i].rfind("0245", 0) == 0) {
            ++blocks;
            lastBlock = i;
        }
    }
    EXPECT_EQ(blocks, 2) << "a block went out after the board fell silent";
    bool resetTried = false;
    for (std::size_t i = lastBlock + 1; i < got.size(); ++i) {
        resetTried = resetTried || got[i].rfind("aa100001", 0) == 0;
        EXPECT_TRUE(got[i].rfind("aa05", 0) == 0 || got[i].rfind("aa10", 0) == 0) << got[i];
    }
    EXPECT_TRUE(resetTried);
}

TEST(ExecutorBoardControl, BlockWaitsForRoomBeyondTheReserve)
{
    // A block needs twice its size and the 10000-byte reserve free: for 81 lines, 1458 bytes
    // (short of a full queue, so queuing alone sends nothing), 12 KiB holds it back until the
    // job is stopped, 13 KiB lets it go; a stopped executor sends nothing.
    struct Case { const char *freeKb; bool stopFirst; int blocks; };
    const Case cases[] = {{"12", false, 0}, {"13", false, 1}, {"13", true, 0}};
    for (const Case &c : cases) {
        Board board({"--protocol", "7", "--enlarge", "--state", c.freeKb});
        ASSERT_TRUE(board.listening());
        BoardExecutor<Executor7> exe(board.transfer());
        ASSERT_TRUE(exe.setStartMark());
        for (unsigned i = 0; i < kUdpBlock / kLineBytes; ++i)
            exe.sendLineToAbs(DevPoint{static_cast<int>(i), 0}, 10, 0);
        ASSERT_EQ(exe.queued().size(), kUdpBlock / kLineBytes);
        if (c.stopFirst)
            exe.setStopped(true);
        bool flushed = false;
        std::thread flush([&] { flushed = exe.exeCurCmd(false); });
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        exe.setStopped(true);
        flush.join();
        EXPECT_TRUE(flushed) << c.freeKb;
        const std::vector<std::string> got = board.receivedUntilMarker(exe);
        EXPECT_EQ(countCode(got, "0245"), c.blocks) << c.freeKb << " " << c.stopFirst;
        if (!c.stopFirst && c.blocks == 0) {
            EXPECT_GE(countCode(got, "aa05"), 3) << "the wait did not keep asking";
        }
    }
}

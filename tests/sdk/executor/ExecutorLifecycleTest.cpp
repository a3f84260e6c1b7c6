/*
 * Drives the executors of both protocol generations from creation through probing, init and
 * binding to address changes and state reads. Fake transfers stand at the lower edge: they answer
 * or fail on demand and keep the commands and blocks sent, so a refusal is proved by a frame that
 * never left. Board doubles replace the board's own answers with scripted modes and states, and
 * count how often init asks. A test hands the transfer to the executor before init, since init
 * without one ends at once with its own code.
 */
#include "ExecutorFakes.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

using namespace exetest;

TEST(ExecutorCreate, ProtocolPicksTheGeneration)
{
    std::unique_ptr<Executor> five(Executor::create(BOARD_TYPE_PROTOCOL0, BOARD_PROTOCOL_0));
    std::unique_ptr<Executor> seven(Executor::create(BOARD_TYPE_PROTOCOL1, BOARD_PROTOCOL_1));
    ASSERT_TRUE(five && seven);
    EXPECT_NE(dynamic_cast<Executor5 *>(five.get()), nullptr);
    EXPECT_NE(dynamic_cast<Executor7 *>(seven.get()), nullptr);
    EXPECT_EQ(five->getProtVer(), 5);
    EXPECT_EQ(seven->getProtVer(), 7);
    // A new executor is stopped and disabled; a successful init is what enables it, as the mode
    // tests below show.
    EXPECT_TRUE(five->isStopRun());
    EXPECT_FALSE(five->isEnable());
    // A protocol value outside the two known ones gives null, not a default generation, so callers
    // of create have to check the pointer.
    EXPECT_EQ(Executor::create(BOARD_TYPE_PROTOCOL0, static_cast<BOARD_PROTOCOL>(2)), nullptr);
}

TEST(ExecutorProbe, ReplyDecidesProtocolAndFraming)
{
    // A reply that repeats 01 23 selects protocol 0, and the swapped 23 01 selects protocol 1.
    // Framing follows from both columns: protocol 0 is framed on UDP but bare on USB, while
    // protocol 1 over USB is framed and enlarged.
    struct Case { CommType type; Bytes reply; BOARD_PROTOCOL protocol; bool headTail; bool enlarge; };
    const Case cases[] = {
        {CommTypeUdp, {0x01, 0x23, 0x00}, BOARD_PROTOCOL_0, true, false},
        {CommTypeUsb, {0x01, 0x23, 0x00}, BOARD_PROTOCOL_0, false, false},
        {CommTypeUsb, {0x23, 0x01, 0x00}, BOARD_PROTOCOL_1, true, true},
    };
    for (const Case &c : cases) {
        FakeTransfer t(c.type);
        // The transfer starts closed, so the single open counted below is the probe's own doing.
        t.open = false;
        t.cmdReply = [&c](const Bytes &) { return c.reply; };
        // Preset to a value that is neither protocol, so a probe that returned true without
        // writing its result would fail the comparison.
        BOARD_PROTOCOL got = static_cast<BOARD_PROTOCOL>(-1);
        ASSERT_TRUE(Executor::getProtocol(&t, got));
        EXPECT_EQ(t.opens, 1);
        EXPECT_EQ(got, c.protocol);
        EXPECT_EQ(t.isHeadTail(), c.headTail);
        EXPECT_EQ(t.isEnlarge(), c.enlarge);
        ASSERT_EQ(t.commands.size(), 1u);
        // The probe has to send the same twelve bytes in each case, because the generation is
        // unknown until the reply arrives.
        EXPECT_EQ(t.commands[0], (Bytes{0x01, 0x23, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    }
    // With no reply the probe returns false and leaves framing off; a null transfer is refused
    // too.
    FakeTransfer silent(CommTypeUdp);
    silent.cmdFails = true;
    BOARD_PROTOCOL got = BOARD_PROTOCOL_0;
    EXPECT_FALSE(Executor::getProtocol(&silent, got));
    EXPECT_FALSE(silent.isHeadTail());
    EXPECT_FALSE(Executor::getProtocol(nullptr, got));
}

TEST(ExecutorInit, TransportFailuresGiveTheirCodes)
{
    sdktest::LogCaptureScope logs;
    BoardDouble<Executor7> exe;
    EXPECT_EQ(exe.init(udpBoard(), false, false), ExecutorError::NoTransfer);
    EXPECT_TRUE(logged(logs, "Executor::init m_transfer null"));

    // Here the transfer exists but cannot be opened, which gives a code distinct from the missing
    // transfer and leaves the executor invalid.
    FakeTransfer t(CommTypeUsb);
    t.open = false;
    t.openFails = true;
    exe.setTransfer(&t);
    EXPECT_EQ(exe.init(udpBoard(), false, false), ExecutorError::OpenFailed);
    EXPECT_TRUE(logged(logs, "Executor::init openDev fail"));
    EXPECT_FALSE(exe.isValid());
}

TEST(ExecutorInit, BlockSizeFollowsGenerationAndTransport)
{
    // Expected sizes in bytes. UDP takes 1464 in both generations. Over TCP and high-speed USB
    // protocol 7 takes 500 and protocol 5 takes 23040; USB without a known speed cuts protocol 5
    // to an eighth, 23040 / 8 = 2880.
    struct Case { int protocol; CommType type; Transfer::UsbSpped speed; std::uint32_t block; };
    const Case cases[] = {
        {7, CommTypeUdp, Transfer::UsbSpeedNone, 1464}, {7, CommTypeTcp, Transfer::UsbSpeedNone, 500},
        {7, CommTypeUsb, Transfer::UsbSpeedHigh, 500},  {5, CommTypeUdp, Transfer::UsbSpeedNone, 1464},
        {5, CommTypeTcp, Transfer::UsbSpeedNone, 23040}, {5, CommTypeUsb, Transfer::UsbSpeedHigh, 23040},
        {5, CommTypeUsb, Transfer::UsbSpeedNone, 2880},
    };
    for (const Case &c : cases) {
        FakeTransfer t(c.type, c.speed);
        DevPar dev = udpBoard();
        std::unique_ptr<Executor> exe;
        std::uint32_t block = 0;
        std::uint32_t buffer = 0;
        // The two doubles are unrelated types that live only inside their branch, so the sizes are
        // copied out before the executor goes.
        if (c.protocol == 7) {
            BoardDouble<Executor7> e;
            e.setTransfer(&t);
            EXPECT_EQ(e.init(dev, false, false), SdkError::Success);
            block = e.blockSize();
            buffer = e.bufferSize();
        } else {
            BoardDouble<Executor5> e;
            e.setTransfer(&t);
            EXPECT_EQ(e.init(dev, false, false), SdkError::Success);
            block = e.blockSize();
            buffer = e.bufferSize();
        }
        EXPECT_EQ(block, c.block) << "protocol " << c.protocol << " type " << c.type;
        EXPECT_EQ(buffer, c.block);
    }
}

TEST(ExecutorInit, BindsAnUnboundUdpBoardWithTheGenerationsFrame)
{
    FakeTransfer t7(CommTypeUdp);
    BoardDouble<Executor7> seven;
    seven.setTransfer(&t7);
    EXPECT_EQ(seven.init(udpBoard(), false, false), SdkError::Success);
    ASSERT_EQ(t7.commands.size(), 1u);
    // Byte 2 is 1 to bind and 0 to unbind. Bytes 4 to 9 are the same six that precede the new
    // address in the MAC change frame further down, and the last four are this host's 127.0.0.1.
    const Bytes frame7{0xF0, 0xFA, 1, 0, 0x00, 0x1a, 0x2b, 0x3c, 0x4d, 0x5e, 127, 0, 0, 1};
    EXPECT_EQ(t7.commands[0], frame7);
    EXPECT_TRUE(seven.isBindByMe());
    EXPECT_EQ(seven.devInfo().bindIp, "127.0.0.1");

    FakeTransfer t5(CommTypeUdp);
    BoardDouble<Executor5> five;
    five.setTransfer(&t5);
    EXPECT_EQ(five.init(udpBoard(), false, false), SdkError::Success);
    ASSERT_EQ(t5.commands.size(), 1u);
    Bytes frame5 = frame7;
    frame5.insert(frame5.end(), {127, 0, 0, 50});
    EXPECT_EQ(t5.commands[0], frame5);

    // A repeat bind sends nothing.
    sdktest::LogCaptureScope logs;
    EXPECT_TRUE(five.setBind(true));
    EXPECT_EQ(t5.commands.size(), 1u);
    EXPECT_TRUE(logged(logs, "Executor::setBind repeat bind"));

    // unInit unbinds (bytes 2 = 0) and closes.
    EXPECT_TRUE(five.unInit());
    ASSERT_EQ(t5.commands.size(), 2u);
    EXPECT_EQ(t5.commands[1][2], 0);
    EXPECT_FALSE(five.isBind());
    EXPECT_EQ(t5.closes, 1);
    EXPECT_FALSE(five.isValid());
}

TEST(ExecutorInit, BindRefusedOrHeldElsewhere)
{
    sdktest::LogCaptureScope logs;
    FakeTransfer t(CommTypeUdp);
    t.cmdFails = true;
    BoardDouble<Executor7> refused;
    refused.setTransfer(&t);
    EXPECT_EQ(refused.init(udpBoard(), false, false), ExecutorError::BindFailed);
    EXPECT_TRUE(logged(logs, "Executor::init setBind fail"));

    FakeTransfer t2(CommTypeUdp);
    BoardDouble<Executor7> other;
    other.setTransfer(&t2);
    DevPar dev = udpBoard();
    // The board already reports a binding to another address. Init must stop there without trying
    // to take it over, hence no command at all.
    dev.bBind = true;
    dev.bindIp = "127.0.0.99";
    EXPECT_EQ(other.init(dev, false, false), ExecutorError::BoundElsewhere);
    EXPECT_TRUE(t2.commands.empty());
    EXPECT_TRUE(logged(logs, "Executor::init isBindByMe fail"));
    EXPECT_FALSE(other.setBind(false));
    EXPECT_FALSE(other.setStartMark());
    // Clearing the stop flag first means the false from exeCurCmd cannot be put down to a stopped
    // executor.
    other.setStopped(false);
    EXPECT_FALSE(other.exeCurCmd(false));
    EXPECT_TRUE(t2.commands.empty() && t2.blocks.empty());
}

TEST(ExecutorInit, AppOnTheThirdModeReadIsReady)
{
    FakeTransfer t(CommTypeUsb);
    BoardDouble<Executor5> exe;
    exe.setTransfer(&t);
    // Neither boot mode nor an empty answer ends the wait; init reads again, and the third read
    // brings the application mode.
    exe.modes = {BoardMode::Boot, BoardMode::None, BoardMode::App};
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(exe.init(udpBoard(), false, false), SdkError::Success);
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(exe.modeReads, 3);
    // Three reads have two pauses between them, so two seconds in total is the least that may
    // pass. The steady clock keeps the measure free of system time changes.
    EXPECT_GE(waited, std::chrono::milliseconds(2000));
    EXPECT_EQ(exe.resets, 1);
    EXPECT_EQ(exe.counterResets, 1);
    EXPECT_EQ(exe.stateQueries, 1);
    EXPECT_EQ(exe.devInfo().boardType, BOARD_TYPE_PROTOCOL1);
    EXPECT_TRUE(exe.isEnable());
}

TEST(ExecutorInit, BoardLeftInBootModeDisablesTheCard)
{
    sdktest::LogCaptureScope logs;
    FakeTransfer t(CommTypeUsb);
    BoardDouble<Executor5> exe;
    exe.setTransfer(&t);
    // Three reads are made here as well, and then init gives up.
    exe.modes = {BoardMode::Boot};
    EXPECT_EQ(exe.init(udpBoard(), false, true), SdkError::Failed);
    EXPECT_EQ(exe.modeReads, 3);
    EXPECT_EQ(exe.devInfo().boardType, BOARD_TYPE_PROTOCOL1); // read whatever the mode
    EXPECT_TRUE(logged(logs, "Abnormal board, still in factory mode during init, uMode=1"));
    EXPECT_FALSE(exe.isEnable());
    EXPECT_EQ(exe.resets, 0);
    EXPECT_TRUE(exe.moves.empty());
}

TEST(ExecutorInit, OfflineBoardIsSwitchedOnlineAndMoveToCentreIsSent)
{
    FakeTransfer t(CommTypeUsb);
    BoardDouble<Executor7> exe;
    exe.setTransfer(&t);
    exe.offlineSupport = true;
    DevBaseState offline;
    offline.bOffline = true;
    // The first state query finds the board offline; the second, after the switch, finds it
    // online.
    exe.states = {offline, DevBaseState{}};
    EXPECT_EQ(exe.init(udpBoard(), true, true), SdkError::Success);
    EXPECT_EQ(exe.onlineSwitches, 1);
    ASSERT_EQ(exe.moves.size(), 1u);
    EXPECT_EQ(exe.moves[0].kind, 'M');
    // 32768 is half of 65536, the middle of a 16-bit axis. The move leaves as a data block, not as
    // a command.
    EXPECT_EQ(exe.moves[0].point.x, 32768);
    EXPECT_EQ(exe.moves[0].point.y, 32768);
    ASSERT_EQ(t.blocks.size(), 1u);
    EXPECT_EQ(t.blocks[0][0], 0x02);
    EXPECT_EQ(t.blocks[0][1], 0x41);
    EXPECT_TRUE(exe.isStopRun()); // reset after the move
}

TEST(ExecutorAddress, MacAndIpChangesNeedThisHostsBinding)
{
    sdktest::LogCaptureScope logs;
    FakeTransfer t(CommTypeUdp);
    BoardDouble<Executor7> exe;
    exe.setTransfer(&t);
    // Only the DevPar part of the device info is assigned, and init is not run, so the board is
    // known but not yet bound.
    static_cast<DevPar &>(exe.devInfo()) = udpBoard();
    EXPECT_FALSE(exe.setMacAddr("00-11-22-33-44-55"));
    EXPECT_TRUE(logged(logs, "Executor::setMacAddr fail not BindByMe"));
    EXPECT_FALSE(exe.setIPAddr("127.0.0.60"));
    EXPECT_TRUE(logged(logs, "Executor::setIPAddr fail not BindByMe"));
    EXPECT_TRUE(t.commands.empty());

    ASSERT_TRUE(exe.setBind(true));
    EXPECT_FALSE(exe.setMacAddr("00-11-22-33-44"));
    EXPECT_FALSE(exe.setMacAddr("zz-11-22-33-44-55"));
    EXPECT_FALSE(exe.setIPAddr("127.0.0"));
    // Five groups, a non-hex digit and a three-part IP are all rejected before anything is sent:
    // the one command counted is the bind.
    EXPECT_EQ(t.commands.size(), 1u);
    ASSERT_TRUE(exe.setMacAddr("00-11-22-33-44-55"));
    ASSERT_EQ(t.commands.size(), 2u);
    EXPECT_EQ(t.commands[1], (Bytes{0xF0, 0x11, 0, 0, 0x00, 0x1a, 0x2b, 0x3c, 0x4d, 0x5e, 0x00, 0x11, 0x22, 0x33,
                                    0x44, 0x55}));
    EXPECT_EQ(exe.devInfo().macAddr, "00-11-22-33-44-55");

    FakeTransfer usb(CommTypeUsb);
    exe.setTransfer(&usb);
    // Over USB the call succeeds without a command.
    EXPECT_TRUE(exe.setIPAddr("127.0.0.60"));
    EXPECT_TRUE(usb.commands.empty());
}

TEST(ExecutorState, FailedRefreshesReportTheirFallbacks)
{
    FakeTransfer t(CommTypeUsb);
    BoardDouble<Executor7> exe;
    exe.setTransfer(&t);
    DevBaseState s;
    s.inputPorts = 0x12;
    s.outputPorts = 0x34;
    s.markCount = 99;
    s.bFlashBusy = true;
    exe.states = {s};
    unsigned ports = 0;
    unsigned long count = 0;
    EXPECT_TRUE(exe.getInPortState(ports, true));
    EXPECT_EQ(ports, 0x12u);
    EXPECT_TRUE(exe.getDevFlashState(true));

    // An empty state stands for a query that failed.
    exe.states = {std::nullopt};
    EXPECT_FALSE(exe.getInPortState(ports, true));
    // The fallbacks differ: inputs read as all ones, outputs and the mark count as zero. The flash
    // state has no separate error, so its false means either idle or unanswered.
    EXPECT_EQ(ports, 0xFFFFu);
    EXPECT_FALSE(exe.getOutPortState(ports, true));
    EXPECT_EQ(ports, 0u);
    EXPECT_FALSE(exe.getMarkCount(true, count));
    EXPECT_EQ(count, 0u);
    EXPECT_FALSE(exe.getDevFlashState(true));
    // Without a refresh the cache from the last answer stays.
    EXPECT_TRUE(exe.getMarkCount(false, count));
    EXPECT_EQ(count, 99u);
    std::uint8_t laser = 5;
    EXPECT_FALSE(exe.getLaserState(laser));
    // The laser state writes no fallback; the caller's 5 survives the failure.
    EXPECT_EQ(laser, 5);
}

// The immediate commands of protocol-5 boards: the board model read from the FPGA version, and
// the serial mode switch of SPI lasers with its four exchanges.

#include "CommandPackets.h"

#include "support/CapturingLogService.h"

#include <gtest/gtest.h>

#include <optional>

using sdktest::Bytes;
using sdktest::CommandBed;

TEST(Executor5Commands, DevTypeReadsTheModelAndAbilitiesFromTheFpgaVersion)
{
    struct Case
    {
        int a, b, c, d;
        int model;           // expected; -1: the caller's value (77) stays
        bool reMark, offline, longOffline;
    };
    const Case cases[] = {
        {5, 0, 20, 0, 1, false, false, false},
        {5, 0, 19, 0, 0, false, false, false},
        {5, 2, 0, 0, 1, false, false, false},
        {5, 5, 90, 1, 13, true, false, false},
        {5, 5, 101, 1, 2, false, false, false},
        {5, 5, 75, 12, 3, false, true, false},
        {5, 5, 73, 12, 3, false, true, false},
        {5, 5, 72, 12, 3, false, false, false},
        {5, 5, 33, 12, 4, false, true, false},
        {5, 5, 32, 12, 4, false, false, false},
        {5, 5, 119, 13, 5, false, false, true},
        {5, 5, 118, 13, 4, false, true, true},
        {5, 5, 50, 14, 2, false, false, false},
        {5, 6, 0, 14, 6, false, true, true},
        {5, 6, 0, 15, 6, false, false, false},
        {5, 7, 1, 0, 14, true, false, false},
        {5, 7, 100, 0, -1, false, false, false},
        {5, 7, 0, 0, -1, false, false, false},
        {5, 8, 0, 16, 7, false, true, false},
        {5, 8, 0, 17, 8, false, true, true},
        {5, 8, 0, 18, -1, false, false, false},
        {5, 9, 0, 19, 16, false, false, false},
        {5, 9, 0, 20, 12, true, false, false},
        {5, 10, 0, 1, 17, false, false, false},
        {5, 10, 0, 2, -1, false, false, false},
        {5, 11, 0, 1, 9, false, true, true},
        {5, 11, 0, 0, -1, false, false, false},
        {5, 12, 0, 0, 0, false, false, false},
        {5, 15, 0, 0, 0, false, false, false},
        {5, 16, 0, 0, 12, true, false, true},
        {5, 17, 0, 0, 10, false, false, false},
        {5, 18, 0, 0, 13, true, false, true},
        {5, 1, 0, 0, 0, false, false, false},
        {5, 19, 0, 0, 0, false, false, false},
        {5, 200, 0, 0, 0, false, false, false},
        {7, 5, 9, 0, 11, false, false, false},
        {7, 5, 10, 0, -1, false, false, false},
        {7, 6, 0, 0, -1, false, false, false},
        {8, 0, 0, 0, 18, false, false, false},
        {6, 5, 75, 12, -1, false, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << '.' << c.b << '.' << c.c << '.' << c.d);
        CommandBed bed(BOARD_PROTOCOL_0);
        const Bytes version = {static_cast<unsigned char>(c.a), static_cast<unsigned char>(c.b),
                               static_cast<unsigned char>(c.c), static_cast<unsigned char>(c.d)};
        bed.transfer.setResponder([&version](Transfer::PortType, const Bytes &written) -> std::optional<Bytes> {
            return sdktest::echoReply(written, version);
        });
        BOARD_TYPE type = BOARD_TYPE_NONE;
        auto model = static_cast<BOARD_TYPE_SUB>(77);
        DevSysInfo info;
        info.versionInfo[0] = 9;
        ASSERT_TRUE(bed.executor->getDevType(type, model, info));
        EXPECT_EQ(type, 2000);
        EXPECT_EQ(static_cast<int>(model), c.model < 0 ? 77 : c.model);
        EXPECT_EQ(info.bReMark, c.reMark);
        EXPECT_EQ(info.bOfflineSupport, c.offline);
        EXPECT_EQ(info.bLongOfflineCmd, c.longOffline);
        EXPECT_EQ(info.boardCode, 0);
        EXPECT_EQ(info.versionInfo[0], 9); // the first four elements are not the FPGA's
        EXPECT_EQ(info.versionInfo[4], c.a);
        EXPECT_EQ(info.versionInfo[7], c.d);
        const std::vector<Bytes> sent = bed.commandsSent();
        ASSERT_FALSE(sent.empty());
        EXPECT_EQ(sdktest::hexOf(sent.front()), "011000000000000000000000");
    }
}

TEST(Executor5Commands, DevTypeLeavesFlagsTheRowDoesNotNameAndLogsTheVersion)
{
    sdktest::LogCaptureScope capture;
    CommandBed bed(BOARD_PROTOCOL_0);
    bed.transfer.setResponder([](Transfer::PortType, const Bytes &written) -> std::optional<Bytes> {
        return sdktest::echoReply(written, {0x05, 0x05, 0x4B, 0x0C});
    });
    BOARD_TYPE type = BOARD_TYPE_NONE;
    BOARD_TYPE_SUB model = BOARD_TYPE_SUB_NONE;
    DevSysInfo info;
    info.bReMark = true;
    info.bLongOfflineCmd = true;
    ASSERT_TRUE(bed.executor->getDevType(type, model, info));
    EXPECT_EQ(static_cast<int>(model), 3);
    EXPECT_TRUE(info.bOfflineSupport);
    EXPECT_TRUE(info.bReMark);
    EXPECT_TRUE(info.bLongOfflineCmd);
    bool logged = false;
    for (const sdktest::CapturedLine &line : capture.service->lines)
        logged = logged || (line.module == "Executor" && line.level == LogLevel::Info
                            && line.text == "GetSSVersion FPGA:5.5.75.12");
    EXPECT_TRUE(logged);
}

TEST(Executor5Commands, UnansweredDevTypeChangesNothing)
{
    CommandBed bed(BOARD_PROTOCOL_0);
    BOARD_TYPE type = BOARD_TYPE_NONE;
    auto model = static_cast<BOARD_TYPE_SUB>(4);
    DevSysInfo info;
    info.versionInfo[4] = 42;
    EXPECT_FALSE(bed.executor->getDevType(type, model, info));
    EXPECT_EQ(type, BOARD_TYPE_NONE);
    EXPECT_EQ(static_cast<int>(model), 4);
    EXPECT_EQ(info.versionInfo[4], 42);
    EXPECT_FALSE(info.bOfflineSupport);
}

TEST(Executor5Commands, SpiModeSendsItsFourStepsAndFailsWhenAnyFailed)
{
    struct Case
    {
        int model;
        std::uint16_t silentCode; // the board does not answer this step; 0: answers all
        bool result;
        bool sends;
    };
    const Case cases[] = {
        {11, 0, true, true},
        {11, 0x01A0, false, true},
        {11, 0x01A1, false, true},
        {3, 0, true, false},
        {-1, 0, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "model " << c.model << " silent " << c.silentCode);
        CommandBed bed(BOARD_PROTOCOL_0);
        bed.probe5->setModel(c.model);
        bed.transfer.setResponder([&c](Transfer::PortType, const Bytes &written) -> std::optional<Bytes> {
            if (written.size() >= 8 && static_cast<std::uint16_t>(written[6] << 8 | written[7]) == c.silentCode)
                return std::nullopt;
            return sdktest::echoReply(written);
        });
        EXPECT_EQ(bed.executor->setSPIMode(4), c.result);
        // A step the board did not answer may be sent twice; each step is sent, in order.
        std::vector<std::string> steps;
        for (const Bytes &payload : bed.commandsSent()) {
            const std::string hex = sdktest::hexOf(payload);
            if (steps.empty() || steps.back() != hex)
                steps.push_back(hex);
        }
        if (!c.sends) {
            EXPECT_TRUE(steps.empty());
            continue;
        }
        const std::vector<std::string> expected = {
            "01a280800000000000000000",
            "01a00600534d20340d0a0000",
            "01a100000000000000000000",
            "01a200000000000000000000",
        };
        EXPECT_EQ(steps, expected);
    }
}

TEST(Executor5Commands, PacketsTheQueueRefusesOrLosesAreFreedOnce)
{
    // A disabled card takes nothing: the builders keep and free their packets.
    {
        CommandBed bed(BOARD_PROTOCOL_0);
        bed.executor->setEnable(false);
        bed.executor->sendMoveToAbs({1, 2}, 3, 4);
        bed.executor->sendDelayTime(70000);
        bed.executor->sendDASignal(5, false, false);
        EXPECT_TRUE(bed.queued().empty());
    }
    // A flush that fails right after the packet was queued (the board never reports room, so
    // the block is lost): that packet went with the block, and nothing frees it twice.
    {
        CommandBed bed(BOARD_PROTOCOL_0);
        bed.executor->setBufferSize(24);
        bed.probe5->setStopped(false);
        bed.executor->sendMoveToAbs({1, 2}, 3, 4);
        bed.executor->sendLineToAbs({5, 6}, 7, 8);
        bed.executor->sendLineToAbs({9, 10}, 11, 12);
        EXPECT_LE(bed.queued().size(), 1u);
    }
}

// The immediate commands of protocol-7 boards: red light, watchdog, identification and the
// extended axis states, each judged by what went out and what the reply made of the result.

#include "CommandPackets.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>

using sdktest::Bytes;
using sdktest::CommandBed;

namespace {

// Every command answered with its code followed by tail (tail[0] is the status byte).
void answerWith(CommandBed &bed, Bytes tail)
{
    bed.transfer.setResponder([tail](Transfer::PortType, const Bytes &written) -> std::optional<Bytes> {
        return sdktest::echoReply(written, tail);
    });
}

} // namespace

TEST(Executor7Commands, ImmediateCommandsSendTheirBytesAndReadTheStatus)
{
    struct Case
    {
        const char *name;
        std::optional<unsigned char> status; // nullopt: the board does not answer
        bool expected;
    };
    struct Command
    {
        const char *name;
        const char *bytes;
        std::function<bool(Executor7 &)> call;
        bool statusCounts;
    };
    const Command commands[] = {
        {"red on", "aa2e01000000000000000000", [](Executor7 &e) { return e.setRedSignal(true); }, true},
        {"red off", "aa2e00000000000000000000", [](Executor7 &e) { return e.setRedSignal(false); }, true},
        // The watchdog only asks that the exchange went through.
        {"watchdog", "aa24000001000bb800000000", [](Executor7 &e) { return e.setWatchDog(true, 3000); }, false},
    };
    const Case cases[] = {{"status 0", 0, true}, {"status 1", 1, false}, {"silent", std::nullopt, false}};
    for (const Command &command : commands) {
        for (const Case &c : cases) {
            SCOPED_TRACE(testing::Message() << command.name << ", " << c.name);
            CommandBed bed(BOARD_PROTOCOL_1);
            if (c.status)
                answerWith(bed, {*c.status});
            const bool expected = c.status && !command.statusCounts ? true : c.expected;
            EXPECT_EQ(command.call(*bed.probe7), expected);
            const std::vector<Bytes> sent = bed.commandsSent();
            ASSERT_FALSE(sent.empty());
            EXPECT_EQ(sdktest::hexOf(sent.front()), command.bytes);
            EXPECT_TRUE(bed.queued().empty());
        }
    }
}

TEST(Executor7Commands, DevTypeFillsTheSystemRecordFromTheReply)
{
    CommandBed bed(BOARD_PROTOCOL_1);
    // Reply bytes 2 onward (status 0 first); byte n of the reply is tail[n - 2].
    Bytes tail(50, 0);
    tail[4 - 2] = 0x17;
    tail[5 - 2] = 0x00;
    for (int i = 0; i < 8; ++i)
        tail[38 - 2 + i] = static_cast<unsigned char>(0xA0 + i);
    tail[46 - 2] = 0x12;
    tail[47 - 2] = 0x34;
    tail[48 - 2] = 0xFE;
    tail[49 - 2] = 0x01;
    tail[50 - 2] = 0x77;
    tail[51 - 2] = 0x88;
    answerWith(bed, tail);
    BOARD_TYPE type = BOARD_TYPE_NONE;
    auto model = static_cast<BOARD_TYPE_SUB>(6);
    DevSysInfo info;
    ASSERT_TRUE(bed.executor->getDevType(type, model, info));
    EXPECT_EQ(type, 1000);
    EXPECT_EQ(static_cast<int>(model), 6);
    EXPECT_EQ(info.boardCode, 0x1700);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(info.versionInfo[i], 0xA0 + i);
    EXPECT_EQ(info.sysWord1, 0x1234);
    EXPECT_EQ(info.sysWord2, 0xFE01);
    EXPECT_EQ(info.sysWord3, 0x77);
    EXPECT_EQ(info.sysWord4, 0x88);
    EXPECT_EQ(sdktest::hexOf(bed.commandsSent().front()), "f0f000000000000000000000");

    // A refused or missing answer changes nothing.
    for (const std::optional<unsigned char> status : {std::optional<unsigned char>(2), std::optional<unsigned char>()}) {
        CommandBed refused(BOARD_PROTOCOL_1);
        if (status)
            answerWith(refused, {*status, 0x00, 0x15, 0x79});
        DevSysInfo kept;
        kept.boardCode = 0x42;
        BOARD_TYPE keptType = BOARD_TYPE_NONE;
        EXPECT_FALSE(refused.executor->getDevType(keptType, model, kept));
        EXPECT_EQ(kept.boardCode, 0x42);
        EXPECT_EQ(keptType, BOARD_TYPE_NONE);
    }
}

TEST(Executor7Commands, AxisStatesExReadsFlagsAndPositionsOfTheAxesAsked)
{
    // Axis n's status byte at reply byte 4 + 5n, its position in the four bytes after it.
    Bytes tail(60, 0);
    const auto put = [&tail](int axis, unsigned char status, std::uint32_t position) {
        const int at = 4 + 5 * axis - 2;
        tail[at] = status;
        tail[at + 1] = static_cast<unsigned char>(position >> 24);
        tail[at + 2] = static_cast<unsigned char>(position >> 16);
        tail[at + 3] = static_cast<unsigned char>(position >> 8);
        tail[at + 4] = static_cast<unsigned char>(position);
    };
    put(0, 0x81, 0x40000010);
    put(1, 0x1E, 0x3FFFFFF0);
    put(7, 0x00, 0x40000000);

    const auto settingOf = [](int id, bool reversed) {
        AxisSetting s;
        s.axisId = id;
        s.bRevRot = reversed;
        return s;
    };
    const std::vector<AxisSetting> settings = {settingOf(1, true), settingOf(9, false), settingOf(0, false),
                                               settingOf(7, false), settingOf(-1, false)};
    for (const bool withPositions : {false, true}) {
        SCOPED_TRACE(withPositions ? "with positions" : "flags only");
        CommandBed bed(BOARD_PROTOCOL_1);
        answerWith(bed, tail);
        std::vector<AxisState> states(3);
        ASSERT_TRUE(bed.probe7->getAxisStatesEx(settings, states, withPositions));
        ASSERT_EQ(states.size(), 3u); // axes 9 and -1 are skipped
        EXPECT_EQ(states[0].axisId, 1);
        EXPECT_TRUE(states[0].bMoveDone);
        EXPECT_FALSE(states[0].bSignal1);
        EXPECT_FALSE(states[0].bSignal4);
        EXPECT_FALSE(states[0].bSignal7);
        EXPECT_EQ(states[1].axisId, 0);
        EXPECT_FALSE(states[1].bMoveDone);
        EXPECT_TRUE(states[1].bSignal1);
        EXPECT_TRUE(states[1].bSignal4);
        EXPECT_TRUE(states[1].bSignal7);
        EXPECT_EQ(states[2].axisId, 7);
        if (withPositions) {
            EXPECT_EQ(states[0].pulsePos, 0x3FFFFFF0);
            EXPECT_EQ(states[0].relPos, -16); // reversed: position - origin
            EXPECT_EQ(states[1].pulsePos, 0x40000010);
            EXPECT_EQ(states[1].relPos, -16); // origin - position
            EXPECT_EQ(states[2].relPos, 0);
        } else {
            for (const AxisState &s : states) {
                EXPECT_EQ(s.pulsePos, 0x40000000);
                EXPECT_EQ(s.relPos, 0);
            }
        }
        EXPECT_EQ(sdktest::hexOf(bed.commandsSent().front()), "aa0800000000000000000000");
    }

    // A refused reply, a silent board and a disabled card leave the caller's states alone.
    for (int variant = 0; variant < 3; ++variant) {
        SCOPED_TRACE(variant);
        CommandBed bed(BOARD_PROTOCOL_1);
        if (variant == 0)
            answerWith(bed, {1});
        if (variant == 2) {
            answerWith(bed, tail);
            bed.executor->setEnable(false);
        }
        std::vector<AxisState> states(2);
        EXPECT_FALSE(bed.probe7->getAxisStatesEx(settings, states, true));
        EXPECT_EQ(states.size(), 2u);
        if (variant == 2) {
            EXPECT_TRUE(bed.commandsSent().empty());
        }
    }
}

TEST(Executor7Commands, FlyFieldOfAWorkSizeThatIsNoNumberIsTheWholeField)
{
    for (const double work : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(), -5.0}) {
        SCOPED_TRACE(work);
        CommandBed bed(BOARD_PROTOCOL_1);
        LmcParam lmc;
        lmc.galvoParam.workSize = {work, 60.0};
        bed.executor->sendLenPara(lmc, false, 150);
        const std::vector<Bytes> queued = bed.queued();
        ASSERT_EQ(queued.size(), 1u);
        // 60 of 120 mm: 32768 units; the other axis keeps the field, or none of it when negative.
        EXPECT_EQ(sdktest::hexOf(queued[0]), work < 0 ? "02210c000000800000000000" : "02210c00ffff800000000000");
    }
}

// The state replies as the board's layouts give them, packed by Python's struct module, read
// into the executor's records.
#include "BoardReply.h"

#include "executor/StateReplyOracle.h"

#include "param/axis/ExtAxisPar.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Replies = std::vector<std::vector<unsigned char>>;

Replies packed(const std::vector<std::string> &rows)
{
    std::string error;
    Replies replies = sdktest::stateReplies(rows, error);
    EXPECT_EQ(replies.size(), rows.size()) << error;
    return replies;
}

} // namespace

// One protocol-5 board polled in sequence: the run state from the state byte, the free buffer
// in 4 KiB steps, the axis bits, and the 16-bit mark counter folded across its wrap.
TEST(BoardReplyOracle, Protocol5BaseStateSequence)
{
    struct Row
    {
        const char *reply;
        std::int32_t nBoardStat;
        bool bFinished, bOffline, bFlashBusy, bAux1;
        std::uint32_t freeBufferKb, inputPorts, markCount, lastCounter;
        std::uint8_t axis0, axis1;
    };
    const Row rows[] = {
        {"base5 0x18 0x05 0x40 0 0x06 65530", 3, false, false, false, false, 256, 5, 65530, 65530, 3, 0},
        {"base5 0x38 0x00 0x10 0 0x09 4", 1, true, false, false, false, 64, 0, 65540, 4, 0, 3},
        {"base5 0x20 0xFF 0x00 0 0x00 4", 0, true, false, false, false, 0, 255, 65540, 4, 0, 0},
        {"base5 0xC2 0x00 0xFF 0 0x02 7", 0, false, true, true, true, 1020, 0, 65543, 7, 1, 0},
        {"base5 0x08 0x00 0x01 0 0x08 7", 3, false, false, false, false, 4, 0, 65543, 7, 0, 2},
    };
    std::vector<std::string> text;
    for (const Row &r : rows)
        text.push_back(r.reply);
    const Replies replies = packed(text);
    ASSERT_EQ(replies.size(), text.size());

    DevBaseState state;
    state.outputPorts = 0x5A;
    DevExtState ext;
    std::uint32_t lastCounter = 0;
    for (std::size_t i = 0; i < replies.size(); ++i) {
        const Row &r = rows[i];
        SCOPED_TRACE(r.reply);
        boardreply::decodeBaseState5(replies[i].data(), state, ext, lastCounter);
        EXPECT_EQ(state.nBoardStat, r.nBoardStat);
        EXPECT_EQ(state.bFinished, r.bFinished);
        EXPECT_EQ(state.bOffline, r.bOffline);
        EXPECT_EQ(state.bFlashBusy, r.bFlashBusy);
        EXPECT_EQ(state.bAux1, r.bAux1);
        EXPECT_EQ(state.freeBufferKb, r.freeBufferKb);
        EXPECT_EQ(state.inputPorts, r.inputPorts);
        EXPECT_EQ(state.markCount, r.markCount);
        EXPECT_EQ(lastCounter, r.lastCounter);
        EXPECT_EQ(ext.axisStatus[0], r.axis0);
        EXPECT_EQ(ext.axisStatus[1], r.axis1);
        // Fields the protocol-5 reply does not carry keep their values.
        EXPECT_EQ(state.outputPorts, 0x5Au);
        EXPECT_TRUE(state.bAux2);
        EXPECT_FALSE(state.bAux3);
    }
}

TEST(BoardReplyOracle, Protocol7BaseStateFieldsAndOutputOrder)
{
    struct Row
    {
        const char *reply;
        std::uint16_t boardCode;
        std::int32_t nBoardStat;
        unsigned flags; // bOffline, bFlashBusy, bAux1..bAux5 as bits 0-6
        bool bFinished, bAux6;
        std::uint32_t freeBufferKb, inputPorts, outputPorts, markCount;
    };
    const Row rows[] = {
        {"base7 0 2 0x7F 0xAB 0x1234 0x03 0x100000 0x80000055 0x01020304 1 2 12 4", 0x1234, 2, 0x7F, true, true,
         0x100000, 0x80000055, 0x01020304, 12},
        {"base7 0 2 0x7F 0xAB 0x1234 0x03 0x100000 0x80000055 0x01020304 1 2 12 4", 0x1700, 2, 0x7F, true, true,
         0x100000, 0x80000055, 0x04030201, 12},
        {"base7 0 2 0x7F 0xAB 0x1234 0x03 0x100000 0x80000055 0x01020304 1 2 12 4", 0x1579, 2, 0x7F, true, true,
         0x100000, 0x80000055, 0x01020304, 12},
        {"base7 0 0 0x05 0 0 0x02 0xFFFFFF 0 0 0 0 65535 0", 0, 0, 0x05, false, true, 0xFFFFFF, 0, 0, 65535},
        {"base7 0 1 0x00 0 0 0x00 0x000400 0 0 0 0 0 0", 0, 1, 0x00, false, false, 1024, 0, 0, 0},
    };
    std::vector<std::string> text;
    for (const Row &r : rows)
        text.push_back(r.reply);
    const Replies replies = packed(text);
    ASSERT_EQ(replies.size(), text.size());
    for (std::size_t i = 0; i < replies.size(); ++i) {
        const Row &r = rows[i];
        SCOPED_TRACE(std::string(r.reply) + " board " + std::to_string(r.boardCode));
        DevBaseState state;
        state.markCount = 70000; // the board's count replaces it
        boardreply::decodeBaseState7(replies[i].data(), r.boardCode, state);
        EXPECT_EQ(state.nBoardStat, r.nBoardStat);
        const bool bits[] = {state.bOffline, state.bFlashBusy, state.bAux1, state.bAux2,
                             state.bAux3, state.bAux4, state.bAux5};
        for (unsigned b = 0; b < 7; ++b)
            EXPECT_EQ(bits[b], ((r.flags >> b) & 1u) != 0) << "flag bit " << b;
        EXPECT_EQ(state.bFinished, r.bFinished);
        EXPECT_EQ(state.bAux6, r.bAux6);
        EXPECT_EQ(state.freeBufferKb, r.freeBufferKb);
        EXPECT_EQ(state.inputPorts, r.inputPorts);
        EXPECT_EQ(state.outputPorts, r.outputPorts);
        EXPECT_EQ(state.markCount, r.markCount);
        if (i == 0) {
            EXPECT_EQ(state.auxByte, 0xAB);
            EXPECT_EQ(state.auxWord1, 0x1234);
            EXPECT_EQ(state.auxWord2, 1);
            EXPECT_EQ(state.auxWord3, 2);
            EXPECT_EQ(state.auxWord4, 4);
            EXPECT_EQ(state.auxWord5, 0);
        }
    }
}

TEST(BoardReplyOracle, ExtendedStatesOfBothGenerations)
{
    const Replies replies = packed({
        "ext7 0 0x11111111 0x22222222 1073741840 -5 0x7FFFFFFF 0x33333333 0x44444444 0x55555555 0xA5 0xF3 0xFF 0x99",
        "ext5 0xF7 0x01020304 0x0A0B0C0D",
    });
    ASSERT_EQ(replies.size(), 2u);

    DevExtState ext;
    ext.axisPulse[3] = 77;
    ext.axisStatus[3] = 9;
    ext.extWord2 = 8;
    boardreply::decodeExtState7(replies[0].data(), ext);
    EXPECT_EQ(ext.extWord0, 0x11111111u);
    EXPECT_EQ(ext.extWord1, 0x22222222u);
    EXPECT_EQ(ext.axisPulse[0], 1073741840);
    EXPECT_EQ(ext.axisPulse[1], -5);
    EXPECT_EQ(ext.axisPulse[2], 0x7FFFFFFF);
    EXPECT_EQ(ext.extWord3, 0x33333333u);
    EXPECT_EQ(ext.extWord4, 0x44444444u);
    EXPECT_EQ(ext.extWord5, 0x55555555u);
    EXPECT_EQ(ext.axisStatus[0], 0x5);
    EXPECT_EQ(ext.axisStatus[1], 0xA);
    EXPECT_EQ(ext.axisStatus[2], 0x3);
    EXPECT_EQ(ext.laserState, 0x3F);
    EXPECT_EQ(ext.extByte1, 3);
    EXPECT_EQ(ext.extByte2, 0x99);
    // What the reply does not carry stays.
    EXPECT_EQ(ext.axisPulse[3], 77);
    EXPECT_EQ(ext.axisStatus[3], 9);
    EXPECT_EQ(ext.extWord2, 8u);

    DevExtState ext5;
    ext5.axisStatus[0] = 2;
    boardreply::decodeExtState5(replies[1].data(), ext5);
    EXPECT_EQ(ext5.laserState, 7);
    EXPECT_EQ(ext5.extWord3, 0x01020304u);
    EXPECT_EQ(ext5.extWord5, 0x0A0B0C0Du);
    EXPECT_EQ(ext5.axisStatus[0], 2);
    EXPECT_EQ(ext5.extWord0, 0u);
}

// The protocol-7 axis records come from the extended state: status bits as "clear" flags, the
// pulse count and its distance from the origin, turned round for a reversed axis.
TEST(BoardReplyOracle, Protocol7AxisStatesFromTheExtendedState)
{
    DevExtState ext;
    ext.axisPulse[0] = boardreply::kAxisOrigin + 16;
    ext.axisPulse[1] = boardreply::kAxisOrigin - 16;
    ext.axisPulse[2] = static_cast<std::int32_t>(0x80000000u); // as far from the origin as wraps allow
    ext.axisStatus[0] = 0x1;
    ext.axisStatus[1] = 0xE;
    ext.axisStatus[2] = 0x0;
    struct Row
    {
        std::int32_t axisId;
        bool revRot, withPositions;
        bool moveDone, s1, s2, s3;
        std::int32_t pulsePos, relPos;
    };
    const Row rows[] = {
        {0, false, true, false, true, true, true, boardreply::kAxisOrigin + 16, -16},
        {0, true, true, false, true, true, true, boardreply::kAxisOrigin + 16, 16},
        {1, false, true, true, false, false, false, boardreply::kAxisOrigin - 16, 16},
        {1, true, false, true, false, false, false, boardreply::kAxisOrigin, 0},
        {2, false, true, true, true, true, true, static_cast<std::int32_t>(0x80000000u), -0x40000000},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE("axis " + std::to_string(r.axisId) + (r.revRot ? " reversed" : "") +
                     (r.withPositions ? " with positions" : ""));
        AxisSetting setting;
        setting.axisId = r.axisId;
        setting.bRevRot = r.revRot;
        const AxisState s = boardreply::axisState7(setting, ext, r.withPositions);
        EXPECT_EQ(s.axisId, r.axisId);
        EXPECT_EQ(s.bMoveDone, r.moveDone);
        EXPECT_EQ(s.bSignal1, r.s1);
        EXPECT_EQ(s.bSignal2, r.s2);
        EXPECT_EQ(s.bSignal3, r.s3);
        EXPECT_TRUE(s.bSignal4);
        EXPECT_FALSE(s.bSignal7);
        EXPECT_EQ(s.pulsePos, r.pulsePos);
        EXPECT_EQ(s.relPos, r.relPos);
    }
}

// A protocol-5 group reply carries two axes: the signal byte interleaves their bits, and a
// reversed axis swaps its last two signals.
TEST(BoardReplyOracle, Protocol5AxisGroupRows)
{
    const Replies replies = packed({"axis5 0 0x55 1073741840 1073741808", "axis5 0 0xA2 0 -1"});
    ASSERT_EQ(replies.size(), 2u);
    struct Row
    {
        int reply;
        bool second, revRot, withPositions;
        bool moveDone, s1, s2, s3;
        std::int32_t pulsePos, relPos;
    };
    const Row rows[] = {
        // 0x55: bits 0, 2, 4, 6 set.
        {0, false, false, true, false, false, false, true, 1073741840, -16},
        {0, false, true, true, false, false, true, false, 1073741840, 16},
        {0, true, false, true, true, true, false, true, 1073741808, 16},
        {0, true, true, false, true, true, true, false, boardreply::kAxisOrigin, 0},
        // 0xA2: bits 1, 5, 7 set.
        {1, false, false, true, true, true, true, false, 0, 0x40000000},
        {1, true, false, true, false, true, true, false, -1, 0x40000001},
        {1, true, true, true, false, true, false, true, -1, -0x40000001},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(std::to_string(r.reply) + (r.second ? " second" : " first") + (r.revRot ? " reversed" : ""));
        const AxisState s = boardreply::axisState5(r.second ? 1 : 0, r.second, r.revRot,
                                                   replies[static_cast<std::size_t>(r.reply)].data(), r.withPositions);
        EXPECT_EQ(s.bMoveDone, r.moveDone);
        EXPECT_EQ(s.bSignal1, r.s1);
        EXPECT_EQ(s.bSignal2, r.s2);
        EXPECT_EQ(s.bSignal3, r.s3);
        EXPECT_TRUE(s.bSignal4);
        EXPECT_FALSE(s.bSignal7);
        EXPECT_EQ(s.pulsePos, r.pulsePos);
        EXPECT_EQ(s.relPos, r.relPos);
    }
}

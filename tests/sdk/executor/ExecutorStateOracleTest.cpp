// The state queries of both board generations against a scripted board whose replies Python's
// struct module packed from the reply layouts: what reaches the cache, what the caller gets,
// and what a refused or missing reply leaves.
#include "executor/ScriptedBoard.h"
#include "executor/StateReplyOracle.h"

#include "param/axis/ExtAxisPar.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using sdktest::Bytes;
using sdktest::ExecutorPeer;
using sdktest::ScriptedBoard;

constexpr std::int32_t kOrigin = 0x40000000;

std::vector<Bytes> packed(const std::vector<std::string> &rows)
{
    std::string error;
    std::vector<Bytes> replies = sdktest::stateReplies(rows, error);
    EXPECT_EQ(replies.size(), rows.size()) << error;
    return replies;
}

template <class Generation>
struct Bench
{
    explicit Bench(int protVer) : board(protVer), executor(std::make_unique<ExecutorPeer<Generation>>())
    {
        executor->setTransfer(&board.transfer);
    }
    ScriptedBoard board;
    std::unique_ptr<ExecutorPeer<Generation>> executor;
};

std::vector<AxisSetting> settingsFor(std::initializer_list<std::int32_t> ids, std::int32_t reversed = -1)
{
    std::vector<AxisSetting> out;
    for (std::int32_t id : ids) {
        AxisSetting s;
        s.axisId = id;
        s.bRevRot = id == reversed;
        out.push_back(s);
    }
    return out;
}

void expectSameState(const DevBaseState &a, const DevBaseState &b)
{
    EXPECT_EQ(a.nBoardStat, b.nBoardStat);
    EXPECT_EQ(a.bOffline, b.bOffline);
    EXPECT_EQ(a.bFlashBusy, b.bFlashBusy);
    EXPECT_EQ(a.bFinished, b.bFinished);
    EXPECT_EQ(a.freeBufferKb, b.freeBufferKb);
    EXPECT_EQ(a.inputPorts, b.inputPorts);
    EXPECT_EQ(a.outputPorts, b.outputPorts);
    EXPECT_EQ(a.markCount, b.markCount);
    EXPECT_EQ(a.auxWord1, b.auxWord1);
    EXPECT_EQ(a.auxWord4, b.auxWord4);
}

} // namespace

// Never asked, the cache holds the values of a board that is idle with an empty buffer and has
// not been heard from; handing them out sends nothing.
TEST(ExecutorStateOracle, FreshExecutorHandsOutItsInitialCache)
{
    Bench<Executor5> five(5);
    Bench<Executor7> seven(7);
    for (Executor *executor : {static_cast<Executor *>(five.executor.get()), static_cast<Executor *>(seven.executor.get())}) {
        SCOPED_TRACE(executor->getProtVer());
        DevBaseState state;
        state.nBoardStat = 9;
        state.bConnected = true;
        ASSERT_TRUE(executor->getDevState(state, false));
        EXPECT_EQ(state.nBoardStat, 1);
        EXPECT_TRUE(state.bFinished);
        EXPECT_EQ(state.freeBufferKb, 4095u);
        EXPECT_FALSE(state.bConnected);
    }
    EXPECT_TRUE(five.board.codes().empty());
    EXPECT_TRUE(seven.board.codes().empty());
}

// Protocol 5: the board's 16-bit counter is folded into a growing count across its wrap, the
// same reading twice adds nothing, and a board that stops answering leaves everything but
// bConnected.
TEST(ExecutorStateOracle, Protocol5StateCounterAndSilence)
{
    Bench<Executor5> bench(5);
    const std::vector<Bytes> replies = packed({
        "base5 0x18 0x05 0x40 0 0x06 65530",
        "base5 0x18 0x05 0x40 0 0x06 65530",
        "base5 0x38 0x00 0x40 0 0x00 4",
    });
    ASSERT_EQ(replies.size(), 3u);
    for (const Bytes &reply : replies)
        bench.board.answer(0x0101, reply);
    // The protocol-5 query does not ask whether the card is enabled.
    bench.executor->setEnable(false);

    struct Step
    {
        std::int32_t nBoardStat;
        bool bFinished;
        std::uint32_t markCount, lastCounter;
    };
    const Step steps[] = {{3, false, 65530, 65530}, {3, false, 65530, 65530}, {1, true, 65540, 4}};
    for (const Step &s : steps) {
        DevBaseState state;
        ASSERT_TRUE(bench.executor->getDevState(state, true));
        EXPECT_TRUE(state.bConnected);
        EXPECT_EQ(state.nBoardStat, s.nBoardStat);
        EXPECT_EQ(state.bFinished, s.bFinished);
        EXPECT_EQ(state.freeBufferKb, 256u);
        EXPECT_EQ(state.markCount, s.markCount);
        EXPECT_EQ(bench.executor->m_lastCounter, s.lastCounter);
    }
    EXPECT_EQ(bench.board.codes(), std::vector<std::uint16_t>(3, 0x0101));

    const DevBaseState before = bench.executor->m_devState;
    bench.board.forgetReplies();
    DevBaseState state;
    EXPECT_FALSE(bench.executor->getDevState(state, true));
    EXPECT_FALSE(state.bConnected);
    expectSameState(state, before);
    EXPECT_EQ(bench.executor->m_lastCounter, 4u);
}

// Protocol 7: a board of code 0x1700 sends its output bits least significant byte first; a
// reply with a non-zero status byte is refused and changes nothing but bConnected.
TEST(ExecutorStateOracle, Protocol7StateOutputOrderAndRefusal)
{
    const std::vector<Bytes> replies = packed({
        "base7 0 2 0x03 0 0x1234 0x01 0x100000 0x11 0x01020304 0 0 12 0",
        "base7 1 0 0x00 0 0x0000 0x00 0x000001 0x00 0x00000000 0 0 0 0",
    });
    ASSERT_EQ(replies.size(), 2u);
    struct Row
    {
        std::uint16_t boardCode;
        std::uint32_t outputPorts;
    };
    for (const Row &row : {Row{0x1700, 0x04030201}, Row{0x1579, 0x01020304}, Row{0x0000, 0x01020304}}) {
        SCOPED_TRACE(row.boardCode);
        Bench<Executor7> bench(7);
        bench.executor->m_devInfo.sysInfo.boardCode = row.boardCode;
        bench.board.answer(0xAA05, replies[0]);
        bench.board.answer(0xAA05, replies[1]);

        DevBaseState state;
        ASSERT_TRUE(bench.executor->getDevState(state, true));
        EXPECT_TRUE(state.bConnected);
        EXPECT_EQ(state.nBoardStat, 2);
        EXPECT_TRUE(state.bOffline);
        EXPECT_TRUE(state.bFlashBusy);
        EXPECT_TRUE(state.bFinished);
        EXPECT_EQ(state.freeBufferKb, 0x100000u);
        EXPECT_EQ(state.inputPorts, 0x11u);
        EXPECT_EQ(state.outputPorts, row.outputPorts);
        EXPECT_EQ(state.markCount, 12u);

        const DevBaseState before = bench.executor->m_devState;
        EXPECT_FALSE(bench.executor->getDevState(state, true));
        EXPECT_FALSE(state.bConnected);
        EXPECT_FALSE(bench.executor->m_devState.bConnected);
        expectSameState(state, before);
    }
}

// A disabled protocol-7 card is not asked; its cache is handed out as the answer.
TEST(ExecutorStateOracle, Protocol7DisabledCardIsNotAsked)
{
    Bench<Executor7> bench(7);
    bench.executor->setEnable(false);
    DevBaseState state;
    DevExtState ext;
    EXPECT_TRUE(bench.executor->getDevState(state, true));
    EXPECT_TRUE(bench.executor->getDevExtState(ext, true));
    EXPECT_TRUE(bench.board.codes().empty());
}

TEST(ExecutorStateOracle, HeartbeatOfBothGenerations)
{
    Bench<Executor7> seven(7);
    const std::vector<Bytes> replies = packed({"heart7 0 0", "heart7 0 7", "heart7 0 0x0102"});
    ASSERT_EQ(replies.size(), 3u);
    for (const Bytes &reply : replies)
        seven.board.answer(0xAA01, reply);
    struct Row
    {
        std::uint16_t counter;
        bool alive;
        std::uint16_t after;
    };
    const Row rows[] = {{65535, true, 0}, {5, false, 7}, {0x0101, true, 0x0102}};
    for (const Row &r : rows) {
        SCOPED_TRACE(r.counter);
        std::uint16_t counter = r.counter;
        bool alive = !r.alive;
        ASSERT_TRUE(seven.executor->getDevHeartState(counter, alive));
        EXPECT_EQ(alive, r.alive);
        EXPECT_EQ(counter, r.after);
    }
    // The counter goes out least significant byte first in bytes 4-5.
    const std::vector<Bytes> sent = seven.board.packets(12);
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[2], (Bytes{0xAA, 0x01, 0, 0, 0x01, 0x01, 0, 0, 0, 0, 0, 0}));

    // Unanswered, counter and alive stay as they were.
    seven.board.forgetReplies();
    std::uint16_t counter = 40;
    bool alive = true;
    EXPECT_FALSE(seven.executor->getDevHeartState(counter, alive));
    EXPECT_EQ(counter, 40);
    EXPECT_TRUE(alive);

    // Protocol 5 answers from its state query; the counter is left alone.
    Bench<Executor5> five(5);
    const std::vector<Bytes> state = packed({"base5 0x20 0 0 0 0 0"});
    ASSERT_EQ(state.size(), 1u);
    five.board.answer(0x0101, state[0]);
    counter = 5;
    alive = false;
    EXPECT_TRUE(five.executor->getDevHeartState(counter, alive));
    EXPECT_TRUE(alive);
    EXPECT_EQ(counter, 5);
    five.board.forgetReplies();
    EXPECT_FALSE(five.executor->getDevHeartState(counter, alive));
    EXPECT_FALSE(alive);
    EXPECT_EQ(five.board.codes(), (std::vector<std::uint16_t>{0x0101, 0x0101}));
}

TEST(ExecutorStateOracle, Protocol7ExtendedStateAndAxisStates)
{
    Bench<Executor7> bench(7);
    const std::vector<Bytes> replies =
        packed({"ext7 0 1 2 1073741840 1073741808 5 3 4 6 0x21 0x0F 0x45 9"});
    ASSERT_EQ(replies.size(), 1u);
    bench.board.answer(0xAA07, replies[0]);

    // axisCount 2: the setting for axis 2 is passed over.
    std::vector<AxisState> states;
    ASSERT_TRUE(bench.executor->getAxisStates(settingsFor({1, 0, 2}, 0), states, true));
    ASSERT_EQ(states.size(), 2u);
    EXPECT_EQ(states[0].axisId, 1);
    // Status 2: only bit 1 set.
    EXPECT_TRUE(states[0].bMoveDone);
    EXPECT_FALSE(states[0].bSignal1);
    EXPECT_TRUE(states[0].bSignal2);
    EXPECT_TRUE(states[0].bSignal3);
    EXPECT_EQ(states[0].pulsePos, kOrigin - 16);
    EXPECT_EQ(states[0].relPos, 16);
    EXPECT_EQ(states[1].axisId, 0);
    EXPECT_FALSE(states[1].bMoveDone); // status 1: moving
    EXPECT_TRUE(states[1].bSignal1);
    EXPECT_TRUE(states[1].bSignal4);
    EXPECT_FALSE(states[1].bSignal7);
    EXPECT_EQ(states[1].relPos, 16); // 16 past the origin on a reversed axis

    ASSERT_TRUE(bench.executor->getAxisStates(settingsFor({0, 1}), states, false));
    ASSERT_EQ(states.size(), 2u);
    for (const AxisState &s : states) {
        EXPECT_EQ(s.pulsePos, kOrigin);
        EXPECT_EQ(s.relPos, 0);
    }
    DevExtState ext;
    ASSERT_TRUE(bench.executor->getDevExtState(ext, false));
    EXPECT_EQ(ext.laserState, 5);
    EXPECT_EQ(ext.extByte1, 1);
    EXPECT_EQ(ext.axisStatus[2], 0x0F);

    // An empty request still reads the extended state and answers true.
    ASSERT_TRUE(bench.executor->getAxisStates({}, states, true));
    EXPECT_TRUE(states.empty());
    EXPECT_EQ(bench.board.codes(), std::vector<std::uint16_t>(3, 0xAA07));

    // A refused extended state leaves the caller's vector as it was.
    bench.board.forgetReplies();
    bench.board.answerStatus(0xAA07, 1);
    states = {AxisState{}};
    states[0].axisId = 42;
    EXPECT_FALSE(bench.executor->getAxisStates(settingsFor({0}), states, true));
    ASSERT_EQ(states.size(), 1u);
    EXPECT_EQ(states[0].axisId, 42);
}

TEST(ExecutorStateOracle, Protocol5AxisGroups)
{
    const std::vector<Bytes> replies = packed({"axis5 0 0x01 1073741840 7", "axis5 0 0x02 1 1073741824"});
    ASSERT_EQ(replies.size(), 2u);
    struct Row
    {
        std::uint16_t axisCount;
        std::vector<std::uint16_t> codes;
        std::vector<std::int32_t> ids;
    };
    const Row rows[] = {
        {4, {0x1667, 0x1668}, {0, 1, 2, 3}},
        {2, {0x1667}, {0, 1}},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.axisCount);
        Bench<Executor5> bench(5);
        bench.executor->m_devInfo.sysInfo.axisCount = r.axisCount;
        bench.board.answer(0x1667, replies[0]);
        bench.board.answer(0x1668, replies[1]);
        std::vector<AxisState> states;
        ASSERT_TRUE(bench.executor->getAxisStates(settingsFor({0, 1, 2, 3}, 0), states, true));
        EXPECT_EQ(bench.board.codes(), r.codes);
        ASSERT_EQ(states.size(), r.ids.size());
        for (std::size_t i = 0; i < states.size(); ++i)
            EXPECT_EQ(states[i].axisId, r.ids[i]);
        EXPECT_FALSE(states[0].bMoveDone); // first row, bit 0
        EXPECT_EQ(states[0].relPos, 16);   // reversed axis 0
        EXPECT_TRUE(states[1].bMoveDone);
        EXPECT_EQ(states[1].pulsePos, 7);
        if (states.size() == 4) {
            EXPECT_TRUE(states[2].bMoveDone);
            EXPECT_EQ(states[2].relPos, kOrigin - 1);
            EXPECT_FALSE(states[3].bMoveDone); // second row, bit 1
            EXPECT_EQ(states[3].relPos, 0);
        }
    }

    // Nothing asked: nothing sent, an empty answer and false. A group refused by its status
    // byte gives no states.
    Bench<Executor5> bench(5);
    bench.executor->m_devInfo.sysInfo.axisCount = 4;
    std::vector<AxisState> states(3);
    EXPECT_FALSE(bench.executor->getAxisStates({}, states, true));
    EXPECT_TRUE(states.empty());
    EXPECT_TRUE(bench.board.codes().empty());
    bench.board.answerStatus(0x1667, 1);
    bench.board.answer(0x1668, replies[1]);
    ASSERT_TRUE(bench.executor->getAxisStates(settingsFor({0, 1, 2}), states, false));
    ASSERT_EQ(states.size(), 1u);
    EXPECT_EQ(states[0].axisId, 2);
    EXPECT_EQ(states[0].pulsePos, kOrigin);
}

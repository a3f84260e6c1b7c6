// The executor's direct orders to both board generations, against a scripted board: the
// packets they send, what counts as success, the stop flag, the mark counter bookkeeping, the
// output byte orders, the listed forms, and a board that has stopped answering.
#include "executor/ScriptedBoard.h"

#include "param/axis/ExtAxisPar.h"
#include "param/io/IOParam.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using sdktest::Bytes;
using sdktest::ExecutorPeer;
using sdktest::ScriptedBoard;

// Pairs one scripted board with one executor of the chosen generation. The board is declared
// first, so it exists when the constructor hands its transfer to the executor, and it is destroyed
// last, so the executor's pointer stays valid for its whole life. Nothing ties protVer to
// Generation: the caller must pass 5 with Executor5 and 7 with Executor7.
template <class Generation>
struct Bench
{
    explicit Bench(int protVer) : board(protVer), executor(std::make_unique<ExecutorPeer<Generation>>())
    {
        executor->setTransfer(&board.transfer);
        // Room for every listed packet, so nothing is flushed while a test reads the queue.
        executor->m_blockSize = 1464;
        executor->setBufferSize(1u << 20);
    }
    ScriptedBoard board;
    std::unique_ptr<ExecutorPeer<Generation>> executor;
};

// Builds an expected 12-byte packet: the code in bytes 0-1, high byte first, then single bytes set
// by index, the rest zero. For example longForm(0x0125, {{2, 0x55}}) gives 01 25 55 followed by
// nine zeros. Indexes must lie in 2-11: 0 and 1 would overwrite the code, and a larger one would
// write past the vector, since operator[] does not check.
Bytes longForm(std::uint16_t code, std::initializer_list<std::pair<int, unsigned char>> bytes = {})
{
    Bytes out(12, 0);
    out[0] = static_cast<unsigned char>(code >> 8);
    out[1] = static_cast<unsigned char>(code);
    for (const auto &b : bytes)
        out[static_cast<std::size_t>(b.first)] = b.second;
    return out;
}

// Builds a 12-byte reply in which only the bytes these tests care about can be set. Byte 2 is the
// status byte for most orders, bytes 2-3 together form a 16-bit value for some protocol-5 replies,
// and bytes 10-11 carry the signature of the protocol-5 mode reply. Bytes 0-1 stay zero, so the
// code is not echoed.
Bytes replyWith(unsigned char byte2, unsigned char byte3 = 0, unsigned char byte10 = 0, unsigned char byte11 = 0)
{
    Bytes reply(12, 0);
    reply[2] = byte2;
    reply[3] = byte3;
    reply[10] = byte10;
    reply[11] = byte11;
    return reply;
}

// Copies the listed packets in list order and leaves the list as it was. It sees the complete list
// only as long as nothing has been flushed, which is why Bench enlarges the block size first.
template <class Generation>
std::vector<Bytes> queued(ExecutorPeer<Generation> &executor)
{
    std::vector<Bytes> out;
    for (std::size_t i = 0; i < executor.m_cmdList.count(); ++i)
        out.push_back(sdktest::packetBytes(executor.m_cmdList.at(i)));
    return out;
}

} // namespace

TEST(ExecutorControl, BoardModeFromTheModeReply)
{
    struct Row
    {
        int protVer;
        bool answered;
        Bytes reply;
        BoardMode mode;
    };
    // The first two rows set bit 0 against the signature, so reading the bit first would swap
    // their results. 0xFE and 0xFB have every bit set except the deciding one, so a check for a
    // non-zero byte would wrongly report App for them.
    const Row rows[] = {
        // Protocol 5: the signature in bytes 10-11 decides before bit 0 of byte 2.
        {5, true, replyWith(0x01, 0, 0x55, 0xAA), BoardMode::Boot},
        {5, true, replyWith(0x00, 0, 0xAA, 0x55), BoardMode::App},
        {5, true, replyWith(0x01, 0, 0x12, 0x34), BoardMode::App},
        {5, true, replyWith(0xFE, 0, 0x12, 0x34), BoardMode::Boot},
        {5, false, {}, BoardMode::None},
        // Protocol 7: bit 2 of byte 2, which is no status byte here.
        {7, true, replyWith(0x04), BoardMode::App},
        {7, true, replyWith(0x00), BoardMode::Boot},
        {7, true, replyWith(0xFB), BoardMode::Boot},
        {7, false, {}, BoardMode::None},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(std::to_string(r.protVer) + " row " + std::to_string(&r - rows));
        const std::uint16_t code = r.protVer == 5 ? 0x0140 : 0xFFF1;
        std::unique_ptr<Executor> executor;
        ScriptedBoard board(r.protVer);
        if (r.protVer == 5)
            executor = std::make_unique<ExecutorPeer<Executor5>>();
        else
            executor = std::make_unique<ExecutorPeer<Executor7>>();
        executor->setTransfer(&board.transfer);
        // A row without an answer leaves the code unscripted. The board then stays silent, and the
        // mode must come out as None rather than as one of the two firmware states.
        if (r.answered)
            board.answer(code, r.reply);
        EXPECT_EQ(executor->getBoardMode(), r.mode);
        const std::vector<Bytes> sent = board.packets(12);
        ASSERT_EQ(sent.size(), 1u);
        // The protocol-5 query carries a 1 in its last byte, while the protocol-7 query is the
        // bare code. Exactly one packet may go out, so a silent board is not asked a second time.
        EXPECT_EQ(sent[0], r.protVer == 5 ? longForm(0x0140, {{11, 0x01}}) : longForm(0xFFF1));
    }

    // A virtual card is always in its application firmware and is not asked.
    ScriptedBoard board(7);
    // With the transfer marked virtual, the empty code list proves that App comes from the flag
    // and not from a reply.
    board.transfer.setVirtual(true);
    ExecutorPeer<Executor7> executor;
    executor.setTransfer(&board.transfer);
    EXPECT_EQ(executor.getBoardMode(), BoardMode::App);
    EXPECT_TRUE(board.codes().empty());
}

// Reset sets the stop flag, ready and run clear it, each only when the board took the order:
// protocol 7 by a status byte of 0, protocol 5 by answering at all.
TEST(ExecutorControl, RunControlAndTheStopFlag)
{
    // One order in a sequence. stopAfter is the flag once the step is done, and the next step
    // starts from it, so the steps cannot be reordered without working out the expected flags
    // again.
    struct Step
    {
        const char *op;
        unsigned char status; // 0xFF: no answer
        bool result, stopAfter;
    };
    // Traced: run clears the initial stop flag, a refused reset leaves it clear, an accepted one
    // sets it, a refused ready leaves it set, an accepted one clears it, and an unanswered reset
    // leaves it clear.
    const Step seven[] = {
        {"run", 0, true, false}, {"reset", 1, false, false}, {"reset", 0, true, true},
        {"ready", 1, false, true}, {"ready", 0, true, false}, {"reset", 0xFF, false, false},
    };
    // Status 1 on reset and 3 on ready still succeed here, because any answer is enough. Only the
    // two silent steps fail, and both leave the flag where it was.
    const Step five[] = {
        {"run", 0, true, false}, {"reset", 1, true, true}, {"ready", 0xFF, false, true},
        {"ready", 3, true, false}, {"reset", 0xFF, false, false},
    };
    // Plays a sequence on a single executor, so that the stop flag carries over from step to step.
    auto run = [](int protVer, const Step *steps, std::size_t count) {
        ScriptedBoard board(protVer);
        std::unique_ptr<Executor> executor;
        if (protVer == 5)
            executor = std::make_unique<ExecutorPeer<Executor5>>();
        else
            executor = std::make_unique<ExecutorPeer<Executor7>>();
        executor->setTransfer(&board.transfer);
        // A new executor counts as stopped until run or ready succeeds, which is why both
        // sequences open with run.
        EXPECT_TRUE(executor->isStopRun());
        for (std::size_t i = 0; i < count; ++i) {
            const Step &s = steps[i];
            SCOPED_TRACE(std::to_string(protVer) + " step " + std::to_string(i) + " " + s.op);
            // Drops what the previous step scripted. Otherwise a step meant to be silent could be
            // served an old answer.
            board.forgetReplies();
            const std::string op = s.op;
            // Protocol 7 uses one code for all three orders and tells them apart by byte 3: 1
            // reset, 2 ready, 3 run. Protocol 5 has a code for each and sends nothing else in the
            // packet.
            const std::uint16_t code = protVer == 7 ? 0xAA10 : (op == "run" ? 0x0104 : op == "reset" ? 0x0105 : 0x0107);
            if (s.status != 0xFF)
                board.answer(code, replyWith(s.status));
            const bool result = op == "run" ? executor->setRun() : op == "reset" ? executor->setReset() : executor->setReady();
            EXPECT_EQ(result, s.result);
            EXPECT_EQ(executor->isStopRun(), s.stopAfter);
            // The last packet is the one this step sent. It is compared for silent steps too,
            // since the order has to go out before the missing answer can fail it.
            const Bytes sent = board.packets(12).back();
            const unsigned char word = op == "reset" ? 1 : op == "ready" ? 2 : 3;
            EXPECT_EQ(sent, protVer == 7 ? longForm(0xAA10, {{3, word}}) : longForm(code));
        }
    };
    run(7, seven, std::size(seven));
    run(5, five, std::size(five));
}

// The remaining immediate orders: their packets, and whether a non-zero status byte fails them.
TEST(ExecutorControl, ImmediateOrdersAndWhatCountsAsSuccess)
{
    // One order with its expected packet. trueOnStatus1 is the result expected when the status
    // byte is 1; with status 0 every row must succeed.
    struct Row
    {
        int protVer;
        const char *name;
        std::function<bool(Executor &)> call;
        Bytes packet;
        bool trueOnStatus1;
    };
    // The LED and input filter orders are called on Executor7, so these two lambdas cast down
    // without a check. That is valid only in rows whose protVer is 7.
    auto led = [](Executor &e) { return static_cast<Executor7 &>(e).setLedStatus(0x5C); };
    auto filter = [](Executor &e) { return static_cast<Executor7 &>(e).setGpiFilter(5, 0x1234); };
    // On protocol 5 the status byte is ignored except by the trigger; on protocol 7 it is obeyed
    // except by clear. Boot and app share one packet on protocol 5 but have separate codes on
    // protocol 7. In the filter row, input 5 becomes 1 << 5 = 0x20 in byte 4.
    const Row rows[] = {
        {5, "boot", [](Executor &e) { return e.setBootMode(); }, longForm(0x0141, {{2, 0x55}, {3, 0xD5}}), true},
        {5, "app", [](Executor &e) { return e.setAppMode(); }, longForm(0x0141, {{2, 0x55}, {3, 0xD5}}), true},
        {5, "pause", [](Executor &e) { return e.setPauseMark(); }, longForm(0x0125, {{2, 0x55}}), true},
        {5, "resume", [](Executor &e) { return e.setResumeMark(); }, longForm(0x0125), true},
        {5, "offline", [](Executor &e) { return e.setDevOffline(); }, longForm(0x0118, {{2, 1}}), true},
        {5, "online", [](Executor &e) { return e.setDevOnline(); }, longForm(0x0118), true},
        {5, "clear", [](Executor &e) { return e.setClearCache(); }, longForm(0x0106), true},
        {5, "trigger", [](Executor &e) { return e.setSoftTiggerMark(); }, longForm(0x0120), false},
        {7, "boot", [](Executor &e) { return e.setBootMode(); }, longForm(0xFFF2), false},
        {7, "app", [](Executor &e) { return e.setAppMode(); }, longForm(0xFFF3), false},
        {7, "pause", [](Executor &e) { return e.setPauseMark(); }, longForm(0xAA2C, {{2, 0x05}}), false},
        {7, "resume", [](Executor &e) { return e.setResumeMark(); }, longForm(0xAA2C), false},
        {7, "offline", [](Executor &e) { return e.setDevOffline(); }, longForm(0xAAA6, {{2, 1}}), false},
        {7, "online", [](Executor &e) { return e.setDevOnline(); }, longForm(0xAAA6), false},
        {7, "clear", [](Executor &e) { return e.setClearCache(); }, longForm(0xAA18), true},
        {7, "trigger", [](Executor &e) { return e.setSoftTiggerMark(); }, longForm(0xAA30), false},
        {7, "led", led, longForm(0xAAC5, {{4, 0x5C}}), false},
        // The input's bit least significant byte first, the value most significant first.
        {7, "filter", filter, longForm(0xAA20, {{4, 0x20}, {10, 0x12}, {11, 0x34}}), false},
    };
    for (const Row &r : rows) {
        // Each status gets a new board and executor, so no flag or packet from one call can affect
        // the next.
        for (unsigned char status : {0, 1}) {
            SCOPED_TRACE(std::to_string(r.protVer) + " " + r.name + " status " + std::to_string(status));
            ScriptedBoard board(r.protVer);
            std::unique_ptr<Executor> executor;
            if (r.protVer == 5)
                executor = std::make_unique<ExecutorPeer<Executor5>>();
            else
                executor = std::make_unique<ExecutorPeer<Executor7>>();
            executor->setTransfer(&board.transfer);
            // The code to answer is rebuilt from the expected packet: 01 41 gives 0x0141. An
            // executor that sent another code would get no answer.
            board.answer(static_cast<std::uint16_t>((r.packet[0] << 8) | r.packet[1]), replyWith(status));
            EXPECT_EQ(r.call(*executor), status == 0 || r.trueOnStatus1);
            const std::vector<Bytes> sent = board.packets(12);
            ASSERT_EQ(sent.size(), 1u);
            EXPECT_EQ(sent[0], r.packet);
        }
    }
}

// Separates two ways of sending nothing: an invalid order returns false, while an order that is
// not needed in the current mode returns true.
TEST(ExecutorControl, OrdersRefusedOrSkippedSendNothing)
{
    Bench<Executor7> seven(7);
    // 32 is the first value past the valid range 0-31, and 0xFFFFFFFF would pass a signed
    // comparison as -1. Shifting a 32-bit one by either is undefined in C++, so the range has to
    // be checked before the mask is built.
    EXPECT_FALSE(seven.executor->setGpiFilter(32, 1));
    EXPECT_FALSE(seven.executor->setGpiFilter(0xFFFFFFFFu, 1));
    // The board has 32 outputs and inputs; a bit past them is no order at all.
    EXPECT_FALSE(seven.executor->setOutPortState(32, true, 0));
    EXPECT_FALSE(seven.executor->setOutPortState(40, true, 5));
    // The listed forms return nothing to check here, so the refusal shows as a list that is still
    // empty.
    seven.executor->sendOutPortState(32, true, 0);
    seven.executor->sendHardwareBlock(32, false);
    EXPECT_EQ(seven.executor->m_cmdList.count(), 0u);
    // In offline mode, clearing the cache reports success without reaching the board. The empty
    // code list that follows also covers the refused immediate orders above it.
    seven.executor->m_bOfflineMode = true;
    EXPECT_TRUE(seven.executor->setClearCache());
    EXPECT_TRUE(seven.board.codes().empty());

    Bench<Executor5> five(5);
    // On protocol 5 the re-mark flag has the same effect: clear succeeds and sends nothing.
    five.executor->m_bReMark = true;
    EXPECT_TRUE(five.executor->setClearCache());
    // A timed pulse exists only in a list on this board.
    EXPECT_FALSE(five.executor->setOutPortState(1, true, 5));
    EXPECT_TRUE(five.board.codes().empty());
}

// After a counter reset the count starts at 0. When the board did not take the reset, its
// counter may still stand where it was, so the next reading is measured from the old count.
TEST(ExecutorControl, ResetCountAnsweredAndUnanswered)
{
    // lastCounter is the board counter the executor should remember after the reset. The last
    // field is the mark count after the board then reports 14: 14 - 0 = 14 when the reset was
    // taken, 14 - 12 = 2 when it was not.
    struct Row
    {
        const char *name;
        std::function<void(ScriptedBoard &)> script;
        std::uint32_t lastCounter;
        std::uint32_t countAfterReading14;
    };
    // A reply with FF FF in bytes 2-3 is treated like silence here, although the board did answer.
    const Row rows[] = {
        {"answered", [](ScriptedBoard &b) { b.answer(0x010D, replyWith(0)); }, 0, 14},
        {"FF FF", [](ScriptedBoard &b) { b.answer(0x010D, replyWith(0xFF, 0xFF)); }, 12, 2},
        {"silent", [](ScriptedBoard &) {}, 12, 2},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        Bench<Executor5> bench(5);
        // The count and the remembered board counter both start at 12. The count must drop to 0 in
        // each row; only the remembered counter depends on the answer.
        bench.executor->m_devState.markCount = 12;
        bench.executor->m_lastCounter = 12;
        r.script(bench.board);
        bench.executor->setResetCount();
        EXPECT_EQ(bench.executor->m_devState.markCount, 0u);
        EXPECT_EQ(bench.executor->m_lastCounter, r.lastCounter);

        Bytes state(12, 0);
        state[10] = 14; // counter 14 in bytes 9-10
        bench.board.answer(0x0101, state);
        unsigned long count = 0;
        // The argument true asks the board instead of returning the cached count, so the scripted
        // counter of 14 is really used.
        ASSERT_TRUE(bench.executor->getMarkCount(true, count));
        EXPECT_EQ(count, r.countAfterReading14);
    }

    // On protocol 7 a status of 1 refuses the reset. Only markCount is preset here, so the 12
    // expected in m_lastCounter after a refusal is the old count carried over.
    for (unsigned char status : {0, 1}) {
        SCOPED_TRACE(status);
        Bench<Executor7> bench(7);
        bench.executor->m_devState.markCount = 12;
        bench.board.answer(0xAA34, replyWith(status));
        bench.executor->setResetCount();
        EXPECT_EQ(bench.executor->m_devState.markCount, 0u);
        EXPECT_EQ(bench.executor->m_lastCounter, status == 0 ? 0u : 12u);
        EXPECT_EQ(bench.board.packets(12).at(0), longForm(0xAA34));
    }
}

// Protocol-7 outputs are 32 bits least significant byte first; boards 0x1579 and 0x1700 take
// each 16-bit half with its bytes exchanged. A pulse goes out as a timed output record.
TEST(ExecutorControl, Protocol7OutputBytes)
{
    struct Row
    {
        std::uint16_t boardCode;
        std::function<bool(Executor7 &)> call;
        Bytes packet;
    };
    auto all11 = [](Executor7 &e) { return e.setOutPortStateAll(1, 1); };
    // Mask and values differ in each byte position that matters, so a wrong order shows. The mask
    // 0x12345678 goes out as 78 56 34 12, and with each half exchanged as 56 78 12 34.
    auto mixed = [](Executor7 &e) { return e.setOutPortStateAll(0x12345678, 0x00FF0001); };
    // Output 3 becomes the bit 1 << 3 = 0x08, sent in the mask and again in the values because the
    // level is high.
    auto three = [](Executor7 &e) { return e.setOutPortState(3, true, 0); };
    auto pulse = [](Executor7 &e) { return e.setOutPortState(3, true, 5); };
    // Of index 0x102 only the low byte 0x02 reaches the packet. The row runs on board 0x1700 and
    // still has the plain layout, so the exchange of bytes applies to the output masks and not to
    // the timed record.
    auto gpo = [](Executor7 &e) {
        GpoPar g;
        g.bEnable = true;
        g.index = 0x102;
        g.bLevel = false;
        g.outTime = 1;
        g.delayMode = 0;
        g.delayValue = 2;
        return e.setGpoPar(g);
    };
    const Bytes all11Plain = {0xAA, 0x22, 0, 0, 0x01, 0, 0, 0, 0x01, 0, 0, 0};
    const Bytes all11Swapped = {0xAA, 0x22, 0, 0, 0, 0x01, 0, 0, 0, 0x01, 0, 0};
    const Row rows[] = {
        {0x1700, all11, all11Swapped},
        {0x1579, all11, all11Swapped},
        {0x1234, all11, all11Plain},
        {0x1234, mixed, {0xAA, 0x22, 0, 0, 0x78, 0x56, 0x34, 0x12, 0x01, 0x00, 0xFF, 0x00}},
        {0x1700, mixed, {0xAA, 0x22, 0, 0, 0x56, 0x78, 0x12, 0x34, 0x00, 0x01, 0x00, 0xFF}},
        {0x1234, three, {0xAA, 0x22, 0, 0, 0x08, 0, 0, 0, 0x08, 0, 0, 0}},
        // Enabled, timed delay, level high; output 3; no delay; 5 ms = 5000 us.
        {0x1234, pulse, {0xAA, 0x23, 0, 0, 0x07, 0, 0x03, 0, 0, 0, 0, 0, 0, 0, 0x13, 0x88}},
        // A 2 mm delay at 546 units per mm is 1092 units; 1 ms pulse.
        {0x1700, gpo, {0xAA, 0x23, 0, 0, 0x01, 0, 0x02, 0, 0, 0, 0x04, 0x44, 0, 0, 0x03, 0xE8}},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE("row " + std::to_string(&r - rows));
        Bench<Executor7> bench(7);
        // The board code selects the byte order, so it must be in place before the order is
        // called.
        bench.executor->m_devInfo.sysInfo.boardCode = r.boardCode;
        bench.board.answer(static_cast<std::uint16_t>((r.packet[0] << 8) | r.packet[1]), replyWith(1));
        // The transport's success alone counts here.
        EXPECT_TRUE(r.call(*bench.executor));
        // Output masks take 12 bytes and timed records 16, so the packet length is taken from the
        // row.
        const std::vector<Bytes> sent = bench.board.packets(r.packet.size());
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0], r.packet);
    }
}

// Protocol 5 has no packet for all outputs at once, so one call becomes one packet per selected
// output. Values 0xA5 are binary 10100101: outputs 0, 2, 5 and 7 go high, the other four low.
TEST(ExecutorControl, Protocol5OutputsAndTheirReading)
{
    Bench<Executor5> bench(5);
    bench.board.answer(0x0111, replyWith(0));
    // Bit 8 of the mask is past the board's eight outputs; the single results do not count.
    EXPECT_TRUE(bench.executor->setOutPortStateAll(0x1FF, 0x0A5));
    std::vector<Bytes> sent = bench.board.packets(12);
    ASSERT_EQ(sent.size(), 8u);
    for (unsigned i = 0; i < 8; ++i)
        EXPECT_EQ(sent[i], longForm(0x0111, {{2, static_cast<unsigned char>(i)}, {5, (0xA5 >> i) & 1}})) << i;

    // With no replies left, setting all outputs still reports success, while setting a single one
    // fails. Callers cannot use the first to detect a lost board.
    bench.board.forgetReplies();
    EXPECT_TRUE(bench.executor->setOutPortStateAll(0x03, 0x03)); // silent board
    EXPECT_FALSE(bench.executor->setOutPortState(2, true, 0));

    // Reading the outputs: 0xFFFF means the board had none to give.
    bench.board.answer(0x0112, replyWith(0x00, 0xA5));
    // Both answers are for the same code and are served in the order they were added: 0x00A5 to
    // the first reading, 0xFFFF to the second.
    bench.board.answer(0x0112, replyWith(0xFF, 0xFF));
    unsigned ports = 7;
    ASSERT_TRUE(bench.executor->getOutPortState(ports, true));
    EXPECT_EQ(ports, 0xA5u);
    // The 7 is a marker: if it survives, the failed reading left the caller's variable alone. The
    // cached value must also stay at 0xA5.
    ports = 7;
    EXPECT_FALSE(bench.executor->getOutPortState(ports, true));
    EXPECT_EQ(ports, 7u);
    EXPECT_EQ(bench.executor->m_devState.outputPorts, 0xA5u);
    // With the replies gone, the argument false has to be answered from the cache.
    bench.board.forgetReplies();
    ASSERT_TRUE(bench.executor->getOutPortState(ports, false));
    EXPECT_EQ(ports, 0xA5u);
}

TEST(ExecutorControl, ListedOrdersOfBothGenerations)
{
    Bench<Executor7> seven(7);
    seven.executor->m_devInfo.sysInfo.boardCode = 0x1700; // listed masks are never swapped
    seven.executor->sendCountOnce();
    seven.executor->sendOutPortStateAll(0x80000001u, 1);
    seven.executor->sendOutPortState(4, true, 0);
    seven.executor->sendOutPortState(4, true, 3);
    seven.executor->sendHardwareBlock(2, true);
    // Byte 2 of each record is its own length: 4, 12 or 16 bytes. The mask 0x80000001 goes out as
    // 01 00 00 80, the 3 ms pulse as 3000 us = 0x0BB8, and hardware block 2 as the bit 1 << 2 =
    // 0x04 in both mask and values.
    const std::vector<Bytes> expect7 = {
        {0x02, 0x05, 0x04, 0x00},
        {0x02, 0x28, 0x0C, 0x00, 0x01, 0, 0, 0x80, 0x01, 0, 0, 0},
        {0x02, 0x28, 0x0C, 0x00, 0x10, 0, 0, 0, 0x10, 0, 0, 0},
        {0x02, 0x29, 0x10, 0x00, 0x07, 0, 0x04, 0, 0, 0, 0, 0, 0, 0, 0x0B, 0xB8},
        {0x02, 0x02, 0x0C, 0x00, 0x04, 0, 0, 0, 0x04, 0, 0, 0},
    };
    EXPECT_EQ(queued(*seven.executor), expect7);

    Bench<Executor5> five(5);
    five.executor->sendCountOnce();
    five.executor->sendOutPortState(2, true, 5);
    // Mask 0x105 selects bits 0, 2 and 8. Bit 8 is past the eight outputs and is dropped, and
    // values 0x004 leave output 0 low and output 2 high, so two output packets result.
    five.executor->sendOutPortStateAll(0x105, 0x004);
    five.executor->sendHardwareBlock(3, true);
    // The listed output packet has its level in byte 4, whereas the immediate one, 0x0111, has it
    // in byte 5. The hardware block is the bare code 0x0202, carrying neither the number 3 nor the
    // level.
    const std::vector<Bytes> expect5 = {
        longForm(0x0205),
        // Output 2, timed, level high, 5 ms in half microseconds (10000).
        longForm(0x2F82, {{2, 2}, {3, 1}, {4, 1}, {7, 0x27}, {8, 0x10}}),
        longForm(0x2F83),
        longForm(0x2F82, {{2, 0}}),
        longForm(0x2F82, {{2, 2}, {4, 1}}),
        longForm(0x0202),
    };
    EXPECT_EQ(queued(*five.executor), expect5);
    // Listing only fills the queue; a send at this point would show up as a code on the board.
    EXPECT_TRUE(seven.board.codes().empty());
    EXPECT_TRUE(five.board.codes().empty());
}

// A board that has stopped answering: every immediate order fails, the cached state keeps its
// values, only bConnected drops, and the input ports read 0xFFFF.
TEST(ExecutorControl, BoardThatStopsAnswering)
{
    // cache must be the executor's own m_devState, passed by reference, so that values can be
    // planted before the orders and compared after them. The board must have no scripted replies.
    auto check = [](Executor &executor, DevBaseState &cache, ScriptedBoard &board) {
        cache.nBoardStat = 3;
        cache.freeBufferKb = 100;
        cache.inputPorts = 0x0F;
        cache.outputPorts = 0xF0;
        cache.markCount = 21;
        cache.bFinished = false;
        cache.bConnected = true;
        const DevBaseState before = cache;
        // Readings pass true to force a query, because a cached reading could succeed without the
        // board. The names only label a failure.
        const std::vector<std::pair<const char *, std::function<bool()>>> orders = {
            {"state", [&] { DevBaseState s; return executor.getDevState(s, true); }},
            {"ext", [&] { DevExtState s; return executor.getDevExtState(s, true); }},
            {"heart", [&] { std::uint16_t c = 1; bool a = false; return executor.getDevHeartState(c, a); }},
            {"axes", [&] { std::vector<AxisState> s; std::vector<AxisSetting> a(1); return executor.getAxisStates(a, s, true); }},
            {"mode", [&] { return executor.getBoardMode() != BoardMode::None; }},
            {"boot", [&] { return executor.setBootMode(); }},
            {"app", [&] { return executor.setAppMode(); }},
            {"reset", [&] { return executor.setReset(); }},
            {"ready", [&] { return executor.setReady(); }},
            {"run", [&] { return executor.setRun(); }},
            {"pause", [&] { return executor.setPauseMark(); }},
            {"resume", [&] { return executor.setResumeMark(); }},
            {"offline", [&] { return executor.setDevOffline(); }},
            {"online", [&] { return executor.setDevOnline(); }},
            {"clear", [&] { return executor.setClearCache(); }},
            {"trigger", [&] { return executor.setSoftTiggerMark(); }},
            {"output", [&] { return executor.setOutPortState(1, true, 0); }},
            {"outputs out", [&] { unsigned p = 0; return executor.getOutPortState(p, true); }},
            {"count", [&] { unsigned long c = 0; return executor.getMarkCount(true, c); }},
        };
        for (const auto &order : orders)
            EXPECT_FALSE(order.second()) << order.first;
        // Kept out of the loop because this reading also changes the caller's variable: ports
        // becomes 0xFFFF although the call fails, while the cached inputPorts keeps 0x0F.
        unsigned ports = 0;
        EXPECT_FALSE(executor.getInPortState(ports, true));
        EXPECT_EQ(ports, 0xFFFFu);
        EXPECT_FALSE(cache.bConnected);
        EXPECT_EQ(cache.nBoardStat, before.nBoardStat);
        EXPECT_EQ(cache.freeBufferKb, before.freeBufferKb);
        EXPECT_EQ(cache.inputPorts, before.inputPorts);
        EXPECT_EQ(cache.outputPorts, before.outputPorts);
        EXPECT_EQ(cache.markCount, before.markCount);
        EXPECT_EQ(cache.bFinished, before.bFinished);
        // Neither run nor ready got through, so the stop flag is still set as it was on creation.
        EXPECT_TRUE(executor.isStopRun());
        // Shows that orders really went out, so the failures come from silence and not from an
        // early refusal.
        EXPECT_FALSE(board.codes().empty());
    };
    {
        SCOPED_TRACE("protocol 7");
        Bench<Executor7> bench(7);
        check(*bench.executor, bench.executor->m_devState, bench.board);
        EXPECT_FALSE(bench.executor->setLedStatus(1));
        EXPECT_FALSE(bench.executor->setGpiFilter(1, 1));
        // Checked for protocol 7 only: on protocol 5 the same call returns true even when the
        // board is silent.
        EXPECT_FALSE(bench.executor->setOutPortStateAll(1, 1));
        EXPECT_FALSE(bench.executor->setOutPortState(1, true, 4));
    }
    {
        SCOPED_TRACE("protocol 5");
        Bench<Executor5> bench(5);
        check(*bench.executor, bench.executor->m_devState, bench.board);
    }
}

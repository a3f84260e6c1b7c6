// The JCZ worker's wire: command bytes, the short-write retry, replies and the status flags,
// the packet queue under a pending stop, the speed factor and the jump delay.

#include "laser/galvo/JczOpcode.h"
#include "laser/galvo/Protocol_JCZFiber_Thread.h"

#include "laser/galvo/JczTestSupport.h"

#include <gtest/gtest.h>

using jcztest::Command;
using jcztest::ScriptedLink;

namespace {

// Builds a board reply: the words little-endian in bytes 2 to 5, the status in byte 6, the rest
// zero. A shorter length cuts the end off, so 7 is the least that still holds the status and 6
// loses it.
QByteArray reply(uint16_t w1, uint16_t w2, uint8_t status, int length = 8)
{
    QByteArray r(8, '\0');
    r[2] = char(w1 & 0xFF);
    r[3] = char(w1 >> 8);
    r[4] = char(w2 & 0xFF);
    r[5] = char(w2 >> 8);
    r[6] = char(status);
    return r.left(length);
}

// The link is declared before the worker that points to it, so it is destroyed after the worker.
struct JczWorker : ::testing::Test
{
    JczWorker() { worker.setConnection(&link); }
    ScriptedLink link;
    Protocol_JCZFiber_Thread worker;
};

TEST_F(JczWorker, WritesTwelveLittleEndianBytesAndRetriesAShortWriteOnce)
{
    // Opcode and five words take two bytes each, low byte first: 0x1234 appears as 34 12, and the
    // two zero words are still written.
    worker.sendCommand(CmdGotoXY, 0x1234, 0xABCD, 0, 0, 0x0102);
    ASSERT_EQ(link.written.size(), 1);
    EXPECT_EQ(link.written[0].toHex(), QByteArray("0d003412cdab000000000201"));

    // Only 5 of the 12 bytes are accepted, so the whole command is written a second time, and that
    // write succeeds.
    link.writeResults = {5};
    worker.sendCommand(CmdRunList);
    EXPECT_EQ(link.written.size(), 3); // the short one and its repetition
    EXPECT_FALSE(worker.commFailed);

    // Both attempts fall short, the second by a single byte. There is no third attempt, and
    // commFailed stays set for the calls that follow.
    link.writeResults = {0, 11};
    worker.sendCommand(CmdRunList);
    EXPECT_TRUE(worker.commFailed);
    const qsizetype after = link.written.size();
    QByteArray r;
    worker.execute(r, CmdQueryStatus);
    EXPECT_EQ(link.written.size(), after) << "nothing is written once the link failed";
    EXPECT_TRUE(r.isEmpty());
}

// The rows depend on their order: the six-byte reply must leave the flags of the row before it,
// and the last row clears axisMoving after it was set, which is the change that finishes the
// request.
TEST_F(JczWorker, RepliesRefreshTheFlagsUnlessShorterThanSevenBytes)
{
    struct Case { QByteArray bytes; bool busy, paused, ready, moving; };
    const Case cases[] = {
        {reply(0, 0, 0x04 | 0x20), true, false, true, false},
        {reply(0, 0, 0x08 | 0x40), false, true, false, true},
        {reply(0, 0, 0xFF, 6), false, true, false, true}, // kept
        {reply(0, 0, 0x00, 7), false, false, false, false},
    };
    // With the link closed after its last reply, a short answer counts as the end of reading and
    // not as a silent board, so commFailed stays false.
    link.closesWhenDrained = true; // a short reply is all there is
    for (const Case &c : cases) {
        link.replies = {c.bytes};
        worker.queryStatus();
        EXPECT_EQ(worker.busy, c.busy) << c.bytes.toHex().constData();
        EXPECT_EQ(worker.paused, c.paused) << c.bytes.toHex().constData();
        EXPECT_EQ(worker.ready, c.ready) << c.bytes.toHex().constData();
        EXPECT_EQ(worker.axisMoving, c.moving) << c.bytes.toHex().constData();
    }
    EXPECT_TRUE(worker.requestDone) << "the axis stopping finishes the request";
    EXPECT_FALSE(worker.commFailed);
}

TEST_F(JczWorker, ReadsReplyWordsAndTreatsShortRepliesAsFailed)
{
    // A reply that comes in two bulk reads is put together.
    link.replies = {reply(0x8123, 0x7F00, 0).left(3), reply(0x8123, 0x7F00, 0).mid(3)};
    uint16_t x = 0, y = 0;
    // The first piece ends after byte 2, between the two halves of the first word, so the reply
    // has to be joined before it is decoded.
    ASSERT_TRUE(worker.getPosition(x, y));
    EXPECT_EQ(x, 0x8123);
    EXPECT_EQ(y, 0x7F00);

    link.open = false; // a link that closes ends the reading: a short, failed answer
    EXPECT_FALSE(worker.getPosition(x, y));
    EXPECT_FALSE(worker.commFailed);
    link.open = true;

    // The axis position is a magnitude with a separate sign, not two's complement: bytes 2 to 4
    // hold 0x123456, low byte first, and 0x80 in byte 5 makes it negative.
    QByteArray axis = reply(0, 0, 0);
    axis[2] = char(0x56);
    axis[3] = char(0x34);
    axis[4] = char(0x12);
    axis[5] = char(0x80);
    link.replies = {axis};
    int32_t position = 0;
    ASSERT_TRUE(worker.getAxisPosition(position));
    EXPECT_EQ(position, -0x123456);

    link.replies = {reply(0xFFFE, 0, 0)};
    worker.readInputs();
    EXPECT_EQ(worker.inputWord, 0x0001) << "the port is active-low";

    // No answer at all: the board is lost.
    EXPECT_FALSE(worker.getPosition(x, y));
    // This case comes last because a failed link stops further writes. Unlike the closed link
    // above, this one is open and has nothing to deliver.
    EXPECT_TRUE(worker.commFailed);
}

TEST_F(JczWorker, TickleWords)
{
    struct Case { float freq, pulse; bool enable; uint16_t w1, w2, w3; };
    // The period word is 10000 / freq, so 5 gives 2000, and 1e6 would give 0.01 but is held at 1.
    // The pulse word is 20 per unit with the fraction dropped: 2.5 gives 50 and 0.04 gives 0.
    const Case cases[] = {
        {5.0f, 1.0f, true, 2000, 20, 1},
        {0.0f, 0.04f, false, 0x7FFF, 0, 0},  // no frequency: the longest period
        {1e6f, 2.5f, true, 1, 50, 1},
    };
    for (const Case &c : cases) {
        // Cleared for each row so that written[0] is the command of this row.
        link.written.clear();
        link.replies = {reply(0, 0, 0)};
        worker.sendTickle(c.freq, c.pulse, c.enable);
        ASSERT_EQ(link.written.size(), 1);
        const Command cmd = jcztest::commandAt(link.written[0], 0);
        EXPECT_EQ(cmd, (Command{CmdTickle, c.w1, c.w2, c.w3, 0, 0})) << c.freq;
    }
}

TEST_F(JczWorker, APendingStopQueuesNothingAndResetEmptiesTheQueue)
{
    worker.addListCommand(ListBegin);
    worker.request = Protocol_JCZFiber_Thread::JczRequest::Stop;
    // 300 commands would fill a packet of 256 and start another if the stop did not hold them
    // back.
    for (int i = 0; i < 300; ++i)
        worker.addListCommand(ListDelay, 1);
    EXPECT_EQ(worker.closeList(), Protocol_JCZFiber_Thread::JczRequest::Stop);
    EXPECT_EQ(worker.queuedPacketCount(), 0);
    EXPECT_EQ(worker.packetsQueuedCount(), 0);

    worker.request = Protocol_JCZFiber_Thread::JczRequest::None;
    // 600 is two packets of 256 and 88 commands over. Those 88 sit in the open packet, which
    // queuedPacketCount leaves out.
    for (int i = 0; i < 600; ++i)
        worker.addListCommand(ListDelay, 1);
    EXPECT_EQ(worker.queuedPacketCount(), 2);
    // Sets the remembered speed word so that the reset has something to clear. If it survived, the
    // next job's first speed command could be skipped as unchanged although its queue no longer
    // holds one.
    worker.listJumpSpeed(100.0f);
    worker.resetQueue();
    EXPECT_EQ(worker.queuedPacketCount(), 0);
    EXPECT_EQ(worker.jumpSpeedWord, Protocol_JCZFiber_Thread::kCacheUnset);
    worker.closeList();
    const QList<JczPacket> packets = jcztest::takeAll(worker);
    ASSERT_EQ(packets.size(), 1);
    EXPECT_TRUE(packets[0].final);
    EXPECT_TRUE(jcztest::commandsOf(packets).isEmpty()) << "the discarded commands are gone";
}

TEST_F(JczWorker, SpeedWordsFollowTheFieldFormula)
{
    // 65535 / 100 mm x 1.278 / 1000 board units per mm/s on a fresh worker.
    EXPECT_NEAR(worker.speedFactor, 0.8375373, 1e-7);
    // 4000 x 0.8375 = 3350.1, recorded as 3350.
    worker.listJumpSpeed(4000.0f);
    worker.listJumpSpeed(4000.0f); // unchanged: not sent again
    // Twice the field halves the factor and the second argument of 2 doubles it again, so the mark
    // speed has the same word as the jump speed. It is still sent, because the two are remembered
    // separately.
    worker.updateSpeedFactor(200.0f, 2.0f);
    worker.listMarkSpeed(4000.0f);
    worker.listMarkSpeed(1e30f); // saturates
    worker.closeList();
    const QList<Command> cmds = jcztest::commandsOf(jcztest::takeAll(worker));
    const QList<Command> expected = {
        {ListJumpSpeed, 3350, 0, 0, 0, 0},
        {ListMarkSpeed, 3350, 0, 0, 0, 0},
        {ListMarkSpeed, 0xFFFF, 0, 0, 0, 0},
    };
    EXPECT_EQ(cmds, expected);
}

TEST_F(JczWorker, JumpDelayGrowsWithTheJumpLengthToTheLimit)
{
    // 655.35 units per mm: 100 mm field. Delays 200..400 µs over 0..10 mm.
    struct Case { float mm; float limit; uint16_t word; };
    // Between 0 and the limit the delay grows linearly: 5 mm of 10 gives 300 µs, word 30. 9.99 mm
    // gives 399.8 µs, and the dropped fraction makes it 39.
    const Case cases[] = {
        {0.0f, 10.0f, 20}, {5.0f, 10.0f, 30}, {9.99f, 10.0f, 39}, {10.0f, 10.0f, 40},
        {40.0f, 10.0f, 40}, {1.0f, 0.0f, 40}, // no limit: always the longest
    };
    for (const Case &c : cases) {
        // Without the reset, the later rows would lose their delay command, since several in a row
        // have the word 40.
        worker.resetQueue();
        worker.jumpDistLimit = c.limit;
        worker.listJump(Point2(c.mm * 655.35f, 0.0f), true);
        worker.closeList();
        const QList<Command> cmds = jcztest::commandsOf(jcztest::takeAll(worker));
        ASSERT_EQ(cmds.size(), 2) << c.mm;
        EXPECT_EQ(cmds[0], (Command{ListJumpDelay, c.word, 0, 0, 0, 0})) << c.mm;
        EXPECT_EQ(cmds[1][0], ListJump);
    }
}

TEST_F(JczWorker, DelayAndTimeWordsClampToTheirFieldNeverWrap)
{
    // Each row: one encoder call on a fresh queue and the words it records. Beyond a field's
    // range the word is its longest value (or none below it), never the low 16 bits.
    using W = Protocol_JCZFiber_Thread;
    // encode is a plain function pointer, so the row lambdas can't capture anything; what a row
    // needs is set on the worker passed in.
    struct Row
    {
        const char *name;
        void (*encode)(W &);
        QList<Command> words;
    };
    // Polygon and jump delays count 10 µs in a full 16-bit word: 700000 µs is 70000 units, whose
    // low 16 bits would read as a short 4464, and a negative delay becomes 0. The laser delays
    // count 1 µs with 15 bits of size and the sign in the next word, so -700000 becomes 0x7FFF
    // with 0x8000.
    const Row rows[] = {
        {"polygon 150 us", [](W &w) { w.listPolygonDelay(150); }, {{ListPolygonDelay, 15, 0, 0, 0, 0}}},
        {"polygon 700000 us", [](W &w) { w.listPolygonDelay(700000); },
         {{ListPolygonDelay, 0xFFFF, 0, 0, 0, 0}}},
        {"polygon -100 us", [](W &w) { w.listPolygonDelay(-100); }, {{ListPolygonDelay, 0, 0, 0, 0, 0}}},
        {"jump delay 400 us", [](W &w) { w.listJumpDelay(400); }, {{ListJumpDelay, 40, 0, 0, 0, 0}}},
        {"jump delay 700000 us", [](W &w) { w.listJumpDelay(700000); },
         {{ListJumpDelay, 0xFFFF, 0, 0, 0, 0}}},
        {"jump delay 1e6 us", [](W &w) { w.listJumpDelay(1000000); }, {{ListJumpDelay, 0xFFFF, 0, 0, 0, 0}}},
        {"jump delay -100 us", [](W &w) { w.listJumpDelay(-100); }, {{ListJumpDelay, 0, 0, 0, 0, 0}}},
        {"adjusted jump, longest 1e6 us",
         [](W &w) {
             // The value stays on the shared worker for the remaining rows, none of which makes a
             // jump.
             w.maxJumpDelay = 1000000;
             w.listJump(Point2(20000.0f, 0.0f), true);
         },
         {{ListJumpDelay, 0xFFFF, 0, 0, 0, 0}, {ListJump, 0x8000 + 20000, 0x8000, 0, 20000, 0}}},
        {"list delay 1300000 us", [](W &w) { w.listDelay(1300000); },
         {{ListDelay, 65000, 0, 0, 0, 0}, {ListDelay, 65000, 0, 0, 0, 0}}},
        {"laser-on -150 us", [](W &w) { w.listLaserOnDelay(-150); },
         {{ListLaserOnDelay, 150, 0x8000, 0, 0, 0}}},
        {"laser-on 700000 us", [](W &w) { w.listLaserOnDelay(700000); },
         {{ListLaserOnDelay, 0x7FFF, 0, 0, 0, 0}}},
        {"laser-off -700000 us", [](W &w) { w.listLaserOffDelay(-700000); },
         {{ListLaserOffDelay, 0x7FFF, 0x8000, 0, 0, 0}}},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        // Two neighbouring jump delay rows both end at 0xFFFF; the second would record nothing if
        // the word of the first were still remembered.
        worker.resetQueue();
        r.encode(worker);
        worker.closeList();
        EXPECT_EQ(jcztest::commandsOf(jcztest::takeAll(worker)), r.words);
    }
}

} // namespace

// The Ruida packet exchange on a scripted link: which bytes each link kind gets, which replies
// acknowledge a packet, what happens when the link refuses bytes or drops mid-stream, and which
// register and text answers are taken.

#include "laser/ConnectionKind.h"
#include "laser/RuidaScramble.h"
#include "laser/dsp/DspPacket.h"
#include "laser/dsp/Protocol_Ruida.h"
#include "support/LogCapture.h"
#include "support/ScriptedDspLink.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

namespace {

using testsupport::ScriptedDspLink;

// The tests build their packets and answers with this key and leave the driver's own key alone, so
// it has to equal the driver's default.
constexpr uint8_t kKey = 0x88;
// Compared with the captured log, so it must match the driver's message word for word.
constexpr const char *kNonAck = "Comm received a non-ack - bad";

QByteArray hex(const char *text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

// Only the byte transform, without a checksum: controller answers in these tests have no head.
QByteArray scrambled(const QByteArray &plain, uint8_t key = kKey)
{
    QByteArray out = plain;
    for (char &b : out)
        b = char(scrambleRuidaByte(key, uint8_t(b)));
    return out;
}

const QByteArray kAck(1, char(0xC6)); // 0xCC under the default key

// A transformed packet of `size` bytes, checksum included.
QByteArray packetOfSize(qsizetype size)
{
    QByteArray packet(kDspPacketHeadSize, '\0');
    // Fills with the running index, so neighbouring bytes differ and a shifted or shortened write
    // shows up. The head counts towards the size.
    while (packet.size() < size)
        packet.append(char(packet.size() & 0x7F));
    scrambleRuidaPacket(kKey, packet);
    return packet;
}

// Used only to label failures.
const char *kindName(int32_t kind)
{
    switch (kind) {
    case ConnectionKindId::Serial: return "serial";
    case ConnectionKindId::TCP: return "TCP";
    case ConnectionKindId::LibUSB: return "libusb";
    case ConnectionKindId::UDP: return "UDP";
    case ConnectionKindId::TCP_R: return "relay";
    default: return "other";
    }
}

// Serial, TCP and libusb get the payload without its checksum and the send counts as done once the
// bytes are written. UDP and the relay get the whole packet and wait for the acknowledgement,
// except that a relay packet above 500 bytes is sent without one.
TEST(DspRuidaExchange, EachLinkKindSendsAndAcknowledgesAsItCan)
{
    struct Case
    {
        const char *what;
        int32_t kind;
        qsizetype size;
        QList<QByteArray> replies; // what the write brings back
        std::deque<QByteArray> waiting; // already there before the write
        bool sent;
        bool wholePacket; // else the payload without its checksum
        bool nonAckLogged;
    };
    // A wrong reply is logged and the wait goes on, so a good acknowledgement after it still
    // counts. 0xCC fails because the comparison uses the wire byte 0xC6. An acknowledgement that
    // was already waiting before the write belongs to an earlier packet and must not count. Sizes
    // 500 and 501 mark the relay's limit.
    const Case cases[] = {
        {"no ack on serial", ConnectionKindId::Serial, 12, {}, {}, true, false, false},
        {"no ack on TCP", ConnectionKindId::TCP, 12, {}, {}, true, false, false},
        {"no ack on libusb", ConnectionKindId::LibUSB, 12, {}, {}, true, false, false},
        {"acknowledged", ConnectionKindId::UDP, 12, {kAck}, {}, true, true, false},
        {"two bytes first", ConnectionKindId::UDP, 12, {hex("c6c6"), kAck}, {}, true, true, true},
        {"wrong byte first", ConnectionKindId::UDP, 12, {hex("cc"), kAck}, {}, true, true, true},
        {"silent", ConnectionKindId::UDP, 12, {}, {}, false, true, false},
        {"stale ack only", ConnectionKindId::UDP, 12, {}, {kAck}, false, true, false},
        {"large relay packet", ConnectionKindId::TCP_R, 501, {}, {}, true, true, false},
        {"relay packet at the limit", ConnectionKindId::TCP_R, 500, {}, {}, false, true, false},
        {"relay packet acknowledged", ConnectionKindId::TCP_R, 500, {kAck}, {}, true, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.what << " (" << kindName(c.kind) << ")");
        ScriptedDspLink link(c.kind);
        // One entry answers one write, so these replies become readable only after the packet is
        // out.
        link.repliesPerWrite.push_back(c.replies);
        link.pending = c.waiting;
        Protocol_Ruida ruida;
        ruida.SetConnection(&link);
        const QByteArray packet = packetOfSize(c.size);
        testsupport::LogCapture log;
        QElapsedTimer clock;
        clock.start();
        EXPECT_EQ(ruida.sendPacket(packet), c.sent);
        const qint64 took = clock.elapsed();
        // A missing acknowledgement ends in failure, not in a second write.
        ASSERT_EQ(link.writes.size(), 1) << "written once, never repeated";
        EXPECT_EQ(link.writes[0], c.wholePacket ? packet : packet.mid(kDspPacketHeadSize));
        EXPECT_EQ(log.contains(kNonAck), c.nonAckLogged);
        if (!c.wholePacket) {
            // Links without an acknowledgement are drained once for the packet.
            EXPECT_EQ(link.drains, 1);
        }
        if (c.sent) {
            EXPECT_LT(took, 500) << "an acknowledged packet does not wait out the limit";
        } else {
            // The unsent cases in the table all fail for want of an acknowledgement, so they must
            // have used the full wait.
            EXPECT_GE(took, Protocol_Ruida::kAckWaitMs);
        }
    }
}

// With longAck set, the network timeout takes the place of the usual acknowledgement wait. The
// test runs in real time and takes at least 1.5 seconds.
TEST(DspRuidaExchange, LongAcknowledgementWaitsTheNetworkTimeout)
{
    ScriptedDspLink link(ConnectionKindId::UDP);
    Protocol_Ruida ruida;
    ruida.SetConnection(&link);
    ruida.longAck = true;
    ruida.networkTimeout = 1500;
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(ruida.sendPacket(packetOfSize(8)));
    EXPECT_GE(clock.elapsed(), 1500);
}

TEST(DspRuidaExchange, APacketTheLinkDidNotTakeIsNotSent)
{
    // These kinds expect no acknowledgement, so a false result can come only from the write
    // itself.
    for (int32_t kind : {ConnectionKindId::Serial, ConnectionKindId::LibUSB}) {
        SCOPED_TRACE(kindName(kind));
        ScriptedDspLink link(kind);
        // The link takes two packets and is then lost. Each later send has to report that anew.
        link.writesBeforeLoss = 2;
        Protocol_Ruida ruida;
        ruida.SetConnection(&link);
        QList<bool> sent;
        for (int i = 0; i < 4; ++i)
            sent.append(ruida.sendPacket(packetOfSize(40)));
        EXPECT_EQ(sent, QList<bool>({true, true, false, false})) << "false from the first lost packet on";

        ScriptedDspLink partial(kind);
        // Forty bytes less the two of the checksum leave 38 to write. Taking ten of them is a
        // failure, not a partial success.
        partial.acceptLimit = 10;
        ruida.SetConnection(&partial);
        EXPECT_FALSE(ruida.sendPacket(packetOfSize(40))) << "a write that took 10 of 38 bytes";
    }
    // A driver with no link set, or with a closed one, returns false, and the closed link sees no
    // write.
    Protocol_Ruida unlinked;
    EXPECT_FALSE(unlinked.sendPacket(packetOfSize(8)));
    ScriptedDspLink closed(ConnectionKindId::UDP);
    closed.open = false;
    unlinked.SetConnection(&closed);
    EXPECT_FALSE(unlinked.sendPacket(packetOfSize(8)));
    EXPECT_TRUE(closed.writes.isEmpty());
}

TEST(DspRuidaExchange, RegisterPacketsCarryTheAddressAndTheValueTwice)
{
    ScriptedDspLink link(ConnectionKindId::UDP);
    // UDP waits for an acknowledgement per packet, so two writes need two of them.
    link.repliesPerWrite = {{kAck}, {kAck}};
    Protocol_Ruida ruida;
    ruida.SetConnection(&link);
    ASSERT_TRUE(ruida.requestMemory(0x0421));
    ASSERT_TRUE(ruida.writeMemory(0x0026, -100000));
    ASSERT_EQ(link.writes.size(), 2);
    QByteArray read = link.writes[0];
    QByteArray write = link.writes[1];
    const QByteArray expectedRead = scrambled(hex("da000421"));
    // The comparison skips the checksum, which has its own test, and looks at the transformed
    // payload.
    EXPECT_EQ(read.mid(2).toHex(), expectedRead.toHex());
    ruida.descrambleAnswer(write);
    // Command DA01, address 0026, then -100000 as 0F 7F 79 72 60 two times over.
    EXPECT_EQ(write.mid(2).toHex(), QByteArray("da0100260f7f7972600f7f797260"));
}

// A value is taken only from an answer that is long enough and repeats both the read command and
// the requested register, since a late answer to another request has the same shape.
TEST(DspRuidaExchange, RegisterAnswersAreCheckedBeforeTheirValueIsTaken)
{
    struct Case
    {
        const char *what;
        int32_t kind;
        QByteArray answer; // plain, before the controller's transform
        bool taken;
    };
    // DA01 answers the DA00 read, 0421 is the register asked for, and the last five bytes are
    // -100000.
    const QByteArray good = hex("da01 0421 0f7f797260");
    const Case cases[] = {
        {"UDP record", ConnectionKindId::UDP, good, true},
        {"UDP record with more after it", ConnectionKindId::UDP, good + hex("0102"), true},
        {"serial record", ConnectionKindId::Serial, good, true},
        {"four bytes", ConnectionKindId::UDP, hex("da010421"), false},
        {"another register's answer", ConnectionKindId::UDP, hex("da01 0026 0000000005"), false},
        {"another command", ConnectionKindId::UDP, hex("da00 0421 0f7f797260"), false},
        {"serial answer cut short", ConnectionKindId::Serial, good.left(7), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedDspLink link(c.kind);
        // Over UDP the acknowledgement comes first as its own datagram. A serial link gives none,
        // so the answer is the first thing read.
        const bool datagrams = c.kind == ConnectionKindId::UDP;
        link.repliesPerWrite.push_back(datagrams ? QList<QByteArray>{kAck, scrambled(c.answer)}
                                                 : QList<QByteArray>{scrambled(c.answer)});
        Protocol_Ruida ruida;
        ruida.SetConnection(&link);
        // 7 stands for the caller's old value, which a refused answer must not change.
        int32_t value = 7;
        testsupport::LogCapture log;
        EXPECT_EQ(ruida.readMemoryValue(0x0421, value), c.taken);
        EXPECT_EQ(value, c.taken ? -100000 : 7);
    }
}

// On UDP one datagram is one answer, whatever length was asked for, and the second stays unread. A
// stream has no such borders, so pieces are joined until the expected length is there or the wait
// ends.
TEST(DspRuidaExchange, AnswersArriveWithinTheirLimits)
{
    struct Case
    {
        const char *what;
        int32_t kind;
        QList<QByteArray> chunks; // plain
        qsizetype expected;
        bool ok;
        const char *answer;
    };
    const Case cases[] = {
        {"one datagram whatever its length", ConnectionKindId::UDP, {hex("da01")}, 9, true, "da01"},
        {"first datagram only", ConnectionKindId::UDP, {hex("01"), hex("02")}, 9, true, "01"},
        {"stream in pieces", ConnectionKindId::Serial, {hex("da01"), hex("0421"), hex("00")}, 5, true, "da01042100"},
        {"stream short of its length", ConnectionKindId::LibUSB, {hex("da01")}, 5, false, "da01"},
        {"nothing", ConnectionKindId::Serial, {}, 5, false, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedDspLink link(c.kind);
        for (const QByteArray &chunk : c.chunks)
            link.pending.push_back(scrambled(chunk));
        Protocol_Ruida ruida;
        ruida.SetConnection(&link);
        // The old content must go even when nothing arrives. A short stream answer returns false
        // but still hands back the bytes that came.
        QByteArray answer = "old";
        EXPECT_EQ(ruida.readAnswer(answer, c.expected), c.ok);
        EXPECT_EQ(answer.toHex(), QByteArray(c.answer));
    }
}

// A text answer is a four-byte echo, the text and a closing zero. The echo may itself end in zero,
// as here, so a zero counts as the end only after the first four bytes.
TEST(DspRuidaExchange, TextAnswersNeedTheirEchoAndTheirEnd)
{
    struct Case
    {
        const char *what;
        int32_t kind;
        QList<QByteArray> chunks; // plain
        bool ok;
    };
    const QByteArray echo = hex("da000400");
    // On serial, the first piece already ends in zero and reading must go on to the rest. The same
    // echo with nothing after it fails.
    const Case cases[] = {
        {"UDP text", ConnectionKindId::UDP, {echo + "RDC6442G" + '\0'}, true},
        {"serial text in pieces", ConnectionKindId::Serial, {echo, QByteArray("RDC"), QByteArray("6442G") + '\0'}, true},
        {"UDP text without its end", ConnectionKindId::UDP, {echo + "RDC"}, false},
        {"UDP zero inside the echo", ConnectionKindId::UDP, {hex("da0000")}, false},
        {"serial echo alone ending in zero", ConnectionKindId::Serial, {echo}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedDspLink link(c.kind);
        for (const QByteArray &chunk : c.chunks)
            link.pending.push_back(scrambled(chunk));
        Protocol_Ruida ruida;
        ruida.SetConnection(&link);
        QByteArray answer;
        EXPECT_EQ(ruida.readStringAnswer(answer), c.ok) << answer.toHex().toStdString();
        if (c.ok) {
            // Takes off the echo and the closing zero: 13 bytes become the 8 of the text.
            EXPECT_EQ(answer.mid(4).chopped(1), QByteArray("RDC6442G"));
        }
    }
}

// A move is D9, the two-byte axis code and one register-form value per target. For both axes X
// comes first: -2500 is 0F 7F 7F 6C 3C and 300000 is 00 00 12 27 60.
TEST(DspRuidaExchange, AxisMovesCarryTheirCodeAndTargets)
{
    ScriptedDspLink link(ConnectionKindId::Serial);
    Protocol_Ruida ruida;
    ruida.SetConnection(&link);
    ASSERT_TRUE(ruida.sendAxisMoveXY(0x1000, -2500, 300000));
    ASSERT_TRUE(ruida.sendAxisMove(0x0100, 123456));
    ASSERT_EQ(link.writes.size(), 2);
    QByteArray both = link.writes[0], one = link.writes[1];
    // Serial writes have no checksum, so the whole write can be descrambled and compared.
    ruida.descrambleAnswer(both);
    ruida.descrambleAnswer(one);
    EXPECT_EQ(both.toHex(), QByteArray("d910000f7f7f6c3c0000122760"));
    EXPECT_EQ(one.toHex(), QByteArray("d901000000074440"));
}

} // namespace

// Old datagrams are thrown away before a write, but only up to a limit; otherwise a peer that
// keeps sending would hold the packet back for good. The wait after the write has to end too, with
// a false result.
TEST(DspRuidaExchange, APeerThatNeverStopsSendingDoesNotHoldThePacketBack)
{
    testsupport::FloodingDspLink link(ConnectionKindId::UDP);
    Protocol_Ruida ruida;
    ruida.SetConnection(&link);
    EXPECT_FALSE(ruida.sendPacket(packetOfSize(12)));
    EXPECT_EQ(link.readsBeforeFirstWrite, kDspStaleDatagramLimit);
}

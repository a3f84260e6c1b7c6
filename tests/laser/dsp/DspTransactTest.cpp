// The TopWisdom and Trocen packet exchange on a scripted link: the UDP head check and its
// attempts, the packet without its header on the other links, the answer lengths each link
// gives, and packets the link did not take.

#include "laser/ConnectionKind.h"
#include "laser/dsp/DspPacket.h"
#include "laser/dsp/Protocol_Topwisdom.h"
#include "laser/dsp/Protocol_Trocen.h"
#include "support/LogCapture.h"
#include "support/ScriptedDspLink.h"

#include <QElapsedTimer>

#include <functional>

#include <gtest/gtest.h>

namespace {

using testsupport::ScriptedDspLink;

// Must equal the driver's log message exactly, because the tests search the captured log for it.
constexpr const char *kNonAck = "Comm received a non-ack - bad";

QByteArray hex(const char *text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

// XOR is its own inverse, so the same call puts a key on and takes it off.
QByteArray keyed(const QByteArray &plain, uint8_t key)
{
    QByteArray out = plain;
    xorDspBytes(key, out.data(), out.size());
    return out;
}

// A register read of 0x0026: sent as 63 63 B7 63 63 45, acknowledged by the head 00 00 D4 01.
QByteArray topWisdomRead()
{
    // The FF FF in front is zeroed before the XOR, so it goes out as 63 63 whatever was there.
    QByteArray packet = hex("ffff d400 0026");
    xorDspPacket(Protocol_Topwisdom::kDefaultKey, packet);
    return packet;
}
// A four-byte head and one nine-byte record, 13 bytes in all. The head's last two bytes are the
// command sent plus one: D400 is answered by D401. This answer arrives without a key.
const QByteArray kTopWisdomAnswer = hex("0000d401 d4010026 0000000105");

// On UDP an answer counts only if its head has two zero bytes and then the command plus one. A
// wrong head is logged and ends the attempt. With longAck there is a second attempt, which writes
// the packet again.
TEST(DspTransact, TopWisdomChecksTheHeadOnUdp)
{
    struct Case
    {
        const char *what;
        bool longAck;
        QList<QList<QByteArray>> replies; // per write
        bool ok;
        int writes;
        bool nonAckLogged;
    };
    const QByteArray wrongHead = hex("0100d401 d4010026 0000000105");
    const QByteArray otherCommand = hex("0000d402");
    // D402 has the right zeros but belongs to another command. In the last case the first write
    // gets the wrong head and the second the right one, so the exchange succeeds and the log still
    // holds the message.
    const Case cases[] = {
        {"acknowledged", false, {{kTopWisdomAnswer}}, true, 1, false},
        {"first two bytes not zero", false, {{wrongHead}}, false, 1, true},
        {"another command's head", false, {{otherCommand}}, false, 1, true},
        {"second attempt with long-ack", true, {{wrongHead}, {kTopWisdomAnswer}}, true, 2, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedDspLink link(ConnectionKindId::UDP);
        link.repliesPerWrite.assign(c.replies.begin(), c.replies.end());
        Protocol_Topwisdom topWisdom;
        topWisdom.SetConnection(&link);
        topWisdom.longAck = c.longAck;
        testsupport::LogCapture log;
        QByteArray answer;
        EXPECT_EQ(topWisdom.transact(topWisdomRead(), answer, 13), c.ok);
        EXPECT_EQ(link.writes.size(), c.writes);
        EXPECT_EQ(log.contains(kNonAck), c.nonAckLogged);
        if (c.ok) {
            // Reads the first write without failing on an empty list.
            EXPECT_EQ(link.writes.value(0), topWisdomRead()) << "the whole packet, header included";
            EXPECT_EQ(answer, kTopWisdomAnswer);
        }
    }
}

TEST(DspTransact, UdpAnswersLeftFromAnEarlierPacketAreThrownAway)
{
    ScriptedDspLink link(ConnectionKindId::UDP);
    // Both waiting answers would pass the head check. They arrived before the write, so they must
    // be dropped, and with no reply afterwards the exchange fails.
    link.pending = {kTopWisdomAnswer, kTopWisdomAnswer};
    Protocol_Topwisdom topWisdom;
    topWisdom.SetConnection(&link);
    QByteArray answer;
    EXPECT_FALSE(topWisdom.transact(topWisdomRead(), answer, 13));
}

// Serial and libusb have no head to check. The two header bytes are left off the packet, and the
// length of the answer decides the result.
TEST(DspTransact, StreamLinksCarryThePacketWithoutItsHeader)
{
    struct Case
    {
        const char *what;
        int32_t kind;
        bool trocen;
        // For Trocen this length includes the four-byte head, which a stream link does not carry:
        // 13 asks for 9 bytes and 4 asks for none.
        qsizetype expected;
        QByteArray reply; // as it arrives
        bool ok;
        const char *answer; // after the driver took it
    };
    const uint8_t trocenKey = Protocol_Trocen::kDefaultKey;
    const QByteArray nine = hex("d7010026 0000000105");
    // Two bytes fail when 11 are expected but pass when 5000 are, because so large a length means
    // take what comes. Trocen replies arrive keyed and are returned plain, even when they are too
    // short; TopWisdom replies are returned as they arrive.
    const Case cases[] = {
        {"TopWisdom, no answer expected", ConnectionKindId::Serial, false, 0, {}, true, ""},
        {"TopWisdom, 11-byte reply", ConnectionKindId::LibUSB, false, 11, hex("0102030405060708090a0b"), true, "0102030405060708090a0b"},
        {"TopWisdom, reply too short", ConnectionKindId::Serial, false, 11, hex("0102"), false, "0102"},
        {"TopWisdom, as much as comes", ConnectionKindId::Serial, false, 5000, hex("0102"), true, "0102"},
        {"Trocen, 13 bytes are 9 without the head", ConnectionKindId::LibUSB, true, 13, keyed(nine, trocenKey), true, "d70100260000000105"},
        {"Trocen, reply length 4 reads nothing", ConnectionKindId::LibUSB, true, 4, {}, true, ""},
        {"Trocen, reply too short", ConnectionKindId::Serial, true, 13, keyed(nine.left(5), trocenKey), false, "d701002600"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedDspLink link(c.kind);
        // An empty reply is left out, so the link stays silent after the write.
        if (!c.reply.isEmpty())
            link.repliesPerWrite.push_back({c.reply});
        Protocol_Topwisdom topWisdom;
        Protocol_Trocen trocen;
        QByteArray packet = hex("0000 0001 d872");
        QByteArray answer;
        bool ok = false;
        if (c.trocen) {
            trocen.SetConnection(&link);
            xorTrocenPacket(trocen, packet);
            ok = trocen.transact(packet, answer, c.expected);
        } else {
            topWisdom.SetConnection(&link);
            xorTopWisdomPacket(topWisdom, packet);
            ok = topWisdom.transact(packet, answer, c.expected);
        }
        EXPECT_EQ(ok, c.ok);
        ASSERT_EQ(link.writes.size(), 1);
        EXPECT_EQ(link.writes[0], packet.mid(2));
        // Both drivers drain the stream link once per exchange.
        EXPECT_EQ(link.drains, 1);
        EXPECT_EQ(answer.toHex(), QByteArray(c.answer));
    }
}

// Trocen UDP answers are keyed, unlike TopWisdom's, so the key must come off before the head is
// compared.
TEST(DspTransact, TrocenTakesItsKeyOffUdpAnswers)
{
    const uint8_t key = Protocol_Trocen::kDefaultKey;
    QByteArray packet = hex("0000 0001 d872");
    // Bytes 2-3 as sent are 7D 7C: XOR the key pair gives 00 01, so the head is 00 00 00 02.
    const QByteArray plainAnswer = hex("00000002 d8720000000105");
    ScriptedDspLink link(ConnectionKindId::UDP);
    link.repliesPerWrite.push_back({keyed(plainAnswer, key)});
    Protocol_Trocen trocen;
    trocen.SetConnection(&link);
    xorTrocenPacket(trocen, packet);
    QByteArray answer;
    EXPECT_TRUE(trocen.transact(packet, answer, 13));
    EXPECT_EQ(link.writes.value(0), packet);
    EXPECT_EQ(answer.toHex(), plainAnswer.toHex());

    // Not keyed: the head does not match.
    ScriptedDspLink plain(ConnectionKindId::UDP);
    // Taking the key off an answer that had none turns 00 00 00 02 into 7D 7D 7D 7F, which is not
    // the expected head.
    plain.repliesPerWrite.push_back({plainAnswer});
    trocen.SetConnection(&plain);
    EXPECT_FALSE(trocen.transact(packet, answer, 13));
}

// With longAck a silent link gets two attempts of one network timeout each: 2 x 300 ms gives the
// lower bound of 600. The upper bound shows that no long wait is added to them.
TEST(DspTransact, TrocenLongAckWritesTwiceWithinTheNetworkTimeout)
{
    ScriptedDspLink link(ConnectionKindId::UDP);
    Protocol_Trocen trocen;
    trocen.SetConnection(&link);
    trocen.longAck = true;
    trocen.networkTimeout = 300;
    QByteArray packet = hex("0000 0001 d872");
    xorTrocenPacket(trocen, packet);
    QByteArray answer;
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(trocen.transact(packet, answer, 13));
    EXPECT_EQ(link.writes.size(), 2);
    EXPECT_GE(clock.elapsed(), 600);
    EXPECT_LT(clock.elapsed(), 1000);
}

TEST(DspTransact, APacketTheLinkDidNotTakeIsNotSent)
{
    for (int32_t kind : {ConnectionKindId::Serial, ConnectionKindId::LibUSB}) {
        SCOPED_TRACE(kind);
        ScriptedDspLink link(kind);
        // The link takes one packet and is then lost for both drivers, as they share it.
        link.writesBeforeLoss = 1;
        Protocol_Topwisdom topWisdom;
        topWisdom.SetConnection(&link);
        Protocol_Trocen trocen;
        trocen.SetConnection(&link);
        QByteArray packet = hex("0000 a501");
        QByteArray answer;
        // Length 0 for TopWisdom and 4 for Trocen expect no answer bytes, so the results here
        // depend on the write alone.
        EXPECT_TRUE(topWisdom.transact(packet, answer, 0));
        EXPECT_FALSE(topWisdom.transact(packet, answer, 0)) << "the link is gone";
        EXPECT_FALSE(trocen.transact(packet, answer, 4));

        ScriptedDspLink partial(kind);
        // Without its header the packet is two bytes long, so a limit of one makes the write
        // partial.
        partial.acceptLimit = 1;
        trocen.SetConnection(&partial);
        EXPECT_FALSE(trocen.transact(packet, answer, 4)) << "one byte of two taken";
    }
    // With no link set, the exchange fails even though no answer is expected.
    Protocol_Trocen unlinked;
    QByteArray answer;
    EXPECT_FALSE(unlinked.transact(hex("0000 a501"), answer, 0));
}

// Runs the command senders over libusb, where the payload is written without its header, and takes
// the key off again to compare it in plain form.
TEST(DspTransact, CommandSendersBuildTheirPackets)
{
    struct Case
    {
        const char *what;
        bool trocen;
        // Takes both drivers so that one table can hold the cases of either; each entry uses one
        // and leaves the other.
        std::function<bool(Protocol_Topwisdom &, Protocol_Trocen &)> send;
        const char *plain; // what reaches the link, before the key
        QByteArray reply;
    };
    // Trocen puts 00 01 in front of its command and TopWisdom does not. The same X of -2500 starts
    // with 7F for TopWisdom and with 0F for Trocen, as they use different first groups. Only the
    // TopWisdom move gets a reply here, 11 bytes.
    const Case cases[] = {
        {"TopWisdom move", false, [](Protocol_Topwisdom &t, Protocol_Trocen &) { return t.sendMoveTo(-2500, 300000); },
         "857f7f7f6c3c0000122760", QByteArray(11, '\x01')},
        {"TopWisdom byte command", false, [](Protocol_Topwisdom &t, Protocol_Trocen &) { return t.sendByteCommand(0xA5); },
         "a5", {}},
        {"TopWisdom short command", false, [](Protocol_Topwisdom &t, Protocol_Trocen &) { return t.sendShortCommand(0xD801); },
         "d801", {}},
        {"Trocen move", true, [](Protocol_Topwisdom &, Protocol_Trocen &t) { return t.sendMoveTo(-2500, 300000); },
         "0001d8720f7f7f6c3c0000122760", {}},
        {"Trocen short command", true, [](Protocol_Topwisdom &, Protocol_Trocen &t) { return t.sendShortCommand(0xD843); },
         "0001d843", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedDspLink link(ConnectionKindId::LibUSB);
        if (!c.reply.isEmpty())
            link.repliesPerWrite.push_back({c.reply});
        Protocol_Topwisdom topWisdom;
        Protocol_Trocen trocen;
        topWisdom.SetConnection(&link);
        trocen.SetConnection(&link);
        EXPECT_TRUE(c.send(topWisdom, trocen));
        // One command is one write. The other driver shares the link and must not have written to
        // it.
        ASSERT_EQ(link.writes.size(), 1);
        const uint8_t key = c.trocen ? trocen.keyByte : topWisdom.keyByte;
        EXPECT_EQ(keyed(link.writes[0], key).toHex(), QByteArray(c.plain));
        // Checked after all the cases, so a sender that left the flag set would show here.
        EXPECT_FALSE(topWisdom.longAck) << "the move's long wait ends with it";
    }
}

} // namespace

// Both drivers stop throwing away old datagrams at the shared limit and then write, even if the
// peer goes on sending.
TEST(DspTransact, APeerThatNeverStopsSendingDoesNotHoldThePacketBack)
{
    QByteArray answer;
    {
        testsupport::FloodingDspLink link(ConnectionKindId::UDP);
        Protocol_Topwisdom topWisdom;
        topWisdom.SetConnection(&link);
        // The flood holds no matching head, so the exchange must also give up after the write.
        EXPECT_FALSE(topWisdom.transact(topWisdomRead(), answer, 13));
        EXPECT_EQ(link.readsBeforeFirstWrite, kDspStaleDatagramLimit);
    }
    {
        testsupport::FloodingDspLink link(ConnectionKindId::UDP);
        Protocol_Trocen trocen;
        trocen.SetConnection(&link);
        // The result is not looked at; this block checks only how many reads came before the
        // write.
        trocen.sendShortCommand(0x5E);
        EXPECT_EQ(link.readsBeforeFirstWrite, kDspStaleDatagramLimit);
    }
}

// The DSP packet exchange against an emulated controller on real links: UDP on loopback and a
// byte-stream link (serial, libusb) over a socket pair. What the controller took, which
// answers the drivers accept, and what a lost link, a late or a foreign answer do.

#include "laser/ConnectionKind.h"
#include "laser/RuidaScramble.h"
#include "laser/connections/Connection_UDP.h"
#include "laser/dsp/DspPacket.h"
#include "laser/dsp/Protocol_Ruida.h"
#include "laser/dsp/Protocol_Topwisdom.h"
#include "laser/dsp/Protocol_Trocen.h"
#include "support/DspControllerEmulator.h"
#include "support/DspEmulatorDriver.h"
#include "support/LogCapture.h"

#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>

namespace {

using testsupport::DspControllerEmulator;
using testsupport::DspFamily;
using testsupport::DspFault;

constexpr const char *kNonAck = "Comm received a non-ack - bad";

QByteArray hex(const char *text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

using testsupport::OnEmulator;
using RuidaOn = OnEmulator<Protocol_Ruida>;

const char *kindName(int32_t kind)
{
    switch (kind) {
    case ConnectionKindId::Serial: return "serial";
    case ConnectionKindId::TCP: return "TCP";
    case ConnectionKindId::LibUSB: return "libusb";
    case ConnectionKindId::UDP: return "UDP";
    default: return "other";
    }
}

// A register write packet of the driver's own making, plain: DA 01, address, value twice.
QByteArray plainRegisterWrite(uint16_t address, int32_t value)
{
    QByteArray plain = hex("da01");
    appendWord(address, plain);
    appendAbs(value, plain);
    appendAbs(value, plain);
    return plain;
}

TEST(DspEmulatorExchange, RuidaPacketsReachTheControllerAsEachLinkCarriesThem)
{
    struct Case
    {
        int32_t kind;
        bool checksumOnWire;
    };
    const Case cases[] = {
        {ConnectionKindId::UDP, true},
        {ConnectionKindId::Serial, false},
        {ConnectionKindId::LibUSB, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(kindName(c.kind));
        RuidaOn on(DspFamily::Ruida, c.kind);
        ASSERT_TRUE(on.attached);
        // Over serial and libusb nothing acknowledges: a silent controller still gets it.
        if (!c.checksumOnWire)
            on.controller.setSilent(true);
        QElapsedTimer clock;
        clock.start();
        EXPECT_TRUE(on.driver.writeMemory(0x0421, -100000));
        EXPECT_LT(clock.elapsed(), 500);
        ASSERT_TRUE(on.controller.waitForPackets(1, 1000));
        const testsupport::DspReceived got = on.controller.received().front();
        EXPECT_TRUE(got.accepted);
        EXPECT_EQ(got.plain, plainRegisterWrite(0x0421, -100000));
        EXPECT_EQ(got.wire.size(), got.plain.size() + (c.checksumOnWire ? 2 : 0));
        if (!c.checksumOnWire)
            continue;
        EXPECT_EQ(on.controller.registerValue(0x0421), -100000);
        int32_t value = 0;
        EXPECT_TRUE(on.driver.readMemoryValue(0x0421, value));
        EXPECT_EQ(value, -100000);
    }
}

TEST(DspEmulatorExchange, RuidaAcknowledgementsOverUdp)
{
    struct Case
    {
        const char *what;
        DspFault fault;
        bool sent;
        bool nonAckLogged;
    };
    const QByteArray ack(1, char(0xC6));
    const Case cases[] = {
        {"acknowledged", {DspFault::Late, 0, {}}, true, false},
        {"two bytes first", {DspFault::Garbage, 0, {hex("c6c6")}}, true, true},
        {"wrong byte first", {DspFault::Garbage, 0, {hex("cc")}}, true, true},
        {"late within the wait", {DspFault::Late, 600, {}}, true, false},
        {"late past the wait", {DspFault::Late, 1300, {}}, false, false},
        {"no acknowledgement", {DspFault::Silent, 0, {}}, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        RuidaOn on(DspFamily::Ruida, ConnectionKindId::UDP);
        ASSERT_TRUE(on.attached);
        on.controller.setFault(0, c.fault);
        testsupport::LogCapture log;
        EXPECT_EQ(on.driver.sendShortCommand(0xD801), c.sent);
        EXPECT_EQ(log.contains(kNonAck), c.nonAckLogged);
        EXPECT_EQ(on.controller.received().size(), 1) << "written once, never repeated";
    }
}

TEST(DspEmulatorExchange, RuidaControllerRefusesAWrongChecksum)
{
    RuidaOn on(DspFamily::Ruida, ConnectionKindId::UDP);
    ASSERT_TRUE(on.attached);
    QByteArray packet = hex("0000d801");
    scrambleRuidaPacket(on.driver, packet);
    packet[1] = char(packet[1] ^ 0x01);
    EXPECT_FALSE(on.driver.sendPacket(packet));
    ASSERT_EQ(on.controller.received().size(), 1);
    EXPECT_FALSE(on.controller.received().front().accepted);
}

TEST(DspEmulatorExchange, RuidaLongAcknowledgementWaitsTheNetworkTimeout)
{
    for (bool longAck : {false, true}) {
        SCOPED_TRACE(longAck ? "long" : "short");
        RuidaOn on(DspFamily::Ruida, ConnectionKindId::UDP);
        ASSERT_TRUE(on.attached);
        on.driver.longAck = longAck;
        on.driver.networkTimeout = 2000;
        on.controller.setFault(0, {DspFault::Late, 1400, {}});
        EXPECT_EQ(on.driver.sendShortCommand(0xD801), longAck);
    }
}

TEST(DspEmulatorExchange, RuidaRegisterAnswersAreCheckedBeforeUse)
{
    struct Case
    {
        const char *what;
        int32_t kind;
        DspFault fault;
        bool taken;
    };
    const Case cases[] = {
        {"the register's answer", ConnectionKindId::UDP, {DspFault::Late, 0, {}}, true},
        {"the register's answer (serial)", ConnectionKindId::Serial, {DspFault::Late, 0, {}}, true},
        {"four bytes", ConnectionKindId::UDP, {DspFault::Answer, 0, {hex("da010421")}}, false},
        {"four bytes (serial)", ConnectionKindId::Serial, {DspFault::Answer, 0, {hex("da010421")}}, false},
        {"another register's echo", ConnectionKindId::UDP,
         {DspFault::Answer, 0, {hex("da010026 0000000005")}}, false},
        {"another register's echo (serial)", ConnectionKindId::Serial,
         {DspFault::Answer, 0, {hex("da010026 0000000005")}}, false},
        {"a read echoed", ConnectionKindId::UDP, {DspFault::Answer, 0, {hex("da000421 0000000005")}}, false},
        {"record and more", ConnectionKindId::UDP,
         {DspFault::Answer, 0, {hex("da010421 0000000007 00")}}, true},
        {"no answer", ConnectionKindId::UDP, {DspFault::Answer, 0, {}}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.what);
        RuidaOn on(DspFamily::Ruida, c.kind);
        ASSERT_TRUE(on.attached);
        on.controller.setRegister(0x0421, 7);
        on.controller.setFault(0, c.fault);
        int32_t value = -1;
        EXPECT_EQ(on.driver.readMemoryValue(0x0421, value), c.taken);
        EXPECT_EQ(value, c.taken ? 7 : -1) << "a refused answer leaves the value alone";
    }
}

TEST(DspEmulatorExchange, RuidaStaleAcknowledgementIsNotTakenForTheNextPacket)
{
    RuidaOn on(DspFamily::Ruida, ConnectionKindId::UDP);
    ASSERT_TRUE(on.attached);
    on.controller.setFault(0, {DspFault::Late, 1100, {}});
    on.controller.setFault(1, {DspFault::Silent, 0, {}});
    EXPECT_FALSE(on.driver.sendShortCommand(0xD801));
    // The first packet's acknowledgement arrives now, before the second is written.
    QThread::msleep(300);
    EXPECT_FALSE(on.driver.sendShortCommand(0xD802));
}

TEST(DspEmulatorExchange, LinkLostMidStreamFailsFromTheFirstLostPacket)
{
    for (int32_t kind : {ConnectionKindId::Serial, ConnectionKindId::LibUSB}) {
        SCOPED_TRACE(kindName(kind));
        RuidaOn on(DspFamily::Ruida, kind);
        ASSERT_TRUE(on.attached);
        on.controller.loseLinkAfter(2);
        QList<bool> sent;
        for (int i = 0; i < 4; ++i)
            sent.append(on.driver.sendCommandAbs(0xC601, 1000 * i));
        EXPECT_EQ(sent, QList<bool>({true, true, false, false}));
        EXPECT_EQ(on.controller.commands().size(), 2);
    }
    for (int32_t kind : {ConnectionKindId::Serial, ConnectionKindId::LibUSB}) {
        SCOPED_TRACE(testing::Message() << "TopWisdom and Trocen on " << kindName(kind));
        OnEmulator<Protocol_Topwisdom> topWisdom(DspFamily::TopWisdom, kind);
        OnEmulator<Protocol_Trocen> trocen(DspFamily::Trocen, kind);
        ASSERT_TRUE(topWisdom.attached && trocen.attached);
        topWisdom.controller.loseLinkAfter(1);
        trocen.controller.loseLinkAfter(1);
        EXPECT_TRUE(topWisdom.driver.sendShortCommand(0xD112));
        EXPECT_FALSE(topWisdom.driver.sendShortCommand(0xD112));
        EXPECT_TRUE(trocen.driver.sendShortCommand(0xD855));
        EXPECT_FALSE(trocen.driver.sendShortCommand(0xD855));
    }
}

TEST(DspEmulatorExchange, RuidaCommandSendersBuildTheirPackets)
{
    RuidaOn on(DspFamily::Ruida, ConnectionKindId::UDP);
    ASSERT_TRUE(on.attached);
    EXPECT_TRUE(on.driver.sendShortCommand(0xD802));
    EXPECT_TRUE(on.driver.sendCommandRel(0xC602, -2));     // 14-bit two's complement
    EXPECT_TRUE(on.driver.sendCommandRel(0xC621, 8191));
    EXPECT_TRUE(on.driver.sendCommandAbs(0xC601, 100000)); // five 7-bit groups
    EXPECT_TRUE(on.driver.sendCommandAbs(0xC622, -1));
    EXPECT_TRUE(on.driver.sendAxisMoveXY(0x0003, 5, 6));
    EXPECT_EQ(on.controller.commands(),
              QList<QByteArray>({hex("d802"), hex("c602 7f7e"), hex("c621 3f7f"),
                                 hex("c601 0000060d20"), hex("c622 0f7f7f7f7f"),
                                 hex("d90003 0000000005 0000000006")}));
}

TEST(DspEmulatorExchange, RuidaProbeReportsTheAcknowledgementItGot)
{
    struct Case
    {
        const char *what;
        uint8_t controllerKey;
        uint8_t driverKey;
        bool proved;
        uint8_t answer;
    };
    const Case cases[] = {
        {"same key", 0x88, 0x88, true, 0xC6},
        {"controller under 0x11", 0x11, 0x88, false, 0x5D},
        {"both under 0x11", 0x11, 0x11, true, 0x5D},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        RuidaOn on(DspFamily::Ruida, ConnectionKindId::UDP);
        ASSERT_TRUE(on.attached);
        on.controller.setKeyByte(c.controllerKey);
        on.controller.setHardwareWord(0x65010000);
        on.driver.keyState.setKey(c.driverKey);
        testsupport::LogCapture log;
        QByteArray reply;
        uint8_t answer = 0;
        EXPECT_EQ(on.driver.probeMemory(DspControllerEmulator::kHardwareRegister, reply, 9, answer),
                  c.proved);
        EXPECT_EQ(answer, c.answer);
        EXPECT_EQ(log.contains(kNonAck), !c.proved);
        if (c.proved) {
            int32_t word = 0;
            ASSERT_TRUE(readAbs(reply, 4, word));
            EXPECT_EQ(uint32_t(word), 0x65010000u);
        }
        // The answer byte names the controller's key among the known ones.
        uint8_t found = 0;
        ASSERT_TRUE(findRuidaKeyByte(found, answer, kRuidaAckPlain));
        EXPECT_EQ(found, c.controllerKey);
    }
}

TEST(DspEmulatorExchange, RuidaProbeTimeLimits)
{
    struct Case
    {
        const char *what;
        int32_t kind;
        bool longAck;
        DspFault fault;
        bool proved;
        int minMs;
        int maxMs;
    };
    const Case cases[] = {
        // The acknowledgement within its 1000 ms, the answer within 300 ms after it.
        {"silent", ConnectionKindId::UDP, false, {DspFault::Silent, 0, {}}, false, 1000, 1400},
        {"silent, long wait", ConnectionKindId::UDP, true, {DspFault::Silent, 0, {}}, false, 5000, 5600},
        {"late answer", ConnectionKindId::UDP, false,
         {DspFault::RawAnswer, 0, {QByteArray(1, char(0xC6))}}, false, 300, 700},
        // Over serial nothing acknowledges; the answer has 100 ms.
        {"serial", ConnectionKindId::Serial, false, {DspFault::Late, 0, {}}, true, 0, 300},
        {"serial, late", ConnectionKindId::Serial, false, {DspFault::Late, 400, {}}, false, 100, 400},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        RuidaOn on(DspFamily::Ruida, c.kind);
        ASSERT_TRUE(on.attached);
        on.driver.longAck = c.longAck;
        on.controller.setFault(0, c.fault);
        QByteArray reply;
        uint8_t answer = 0;
        QElapsedTimer clock;
        clock.start();
        EXPECT_EQ(on.driver.probeMemory(DspControllerEmulator::kHardwareRegister, reply, 9, answer),
                  c.proved);
        EXPECT_GE(clock.elapsed(), c.minMs);
        EXPECT_LT(clock.elapsed(), c.maxMs);
    }
}

TEST(DspEmulatorExchange, RuidaTextAnswersNeedTheirEchoAndZero)
{
    struct Case
    {
        const char *what;
        int32_t kind;
        QByteArray answer; // plain
        bool taken;
    };
    const Case cases[] = {
        {"echo, text, zero", ConnectionKindId::UDP, hex("da01057f") + "RD 1.2" + QByteArray(1, '\0'), true},
        {"echo, text, zero (serial)", ConnectionKindId::Serial,
         hex("da01057f") + "RD 1.2" + QByteArray(1, '\0'), true},
        {"no zero", ConnectionKindId::UDP, hex("da01057f") + "RD 1.2", false},
        {"echo cut short", ConnectionKindId::UDP, hex("da0100"), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        RuidaOn on(DspFamily::Ruida, c.kind);
        ASSERT_TRUE(on.attached);
        const QByteArray answer = c.answer;
        on.controller.setCommandHook(hex("da00057f"), [answer](const QByteArray &) {
            return std::optional<QList<QByteArray>>(QList<QByteArray>{answer});
        });
        QByteArray text;
        ASSERT_TRUE(on.driver.requestMemory(0x057F));
        EXPECT_EQ(on.driver.readStringAnswer(text), c.taken);
        if (c.taken) {
            EXPECT_EQ(text, c.answer);
        }
    }
}

TEST(DspEmulatorExchange, TopWisdomLongAcknowledgementWritesTwice)
{
    OnEmulator<Protocol_Topwisdom> on(DspFamily::TopWisdom, ConnectionKindId::UDP);
    ASSERT_TRUE(on.attached);
    // The move's first attempt goes unanswered; the second is acknowledged.
    on.controller.setFault(0, {DspFault::Silent, 0, {}});
    EXPECT_TRUE(on.driver.sendMoveTo(1000, -1000));
    const QList<QByteArray> commands = on.controller.commands();
    ASSERT_EQ(commands.size(), 2);
    QByteArray move = hex("85");
    appendAbs7(1000, move);
    appendAbs7(-1000, move);
    EXPECT_EQ(commands[0], move);
    EXPECT_EQ(commands[1], move);

    // A command without reply bytes still waits for its acknowledgement head on UDP; without
    // the long wait a wrong head is one attempt.
    OnEmulator<Protocol_Topwisdom> acked(DspFamily::TopWisdom, ConnectionKindId::UDP);
    ASSERT_TRUE(acked.attached);
    EXPECT_TRUE(acked.driver.sendShortCommand(0xD101));
    EXPECT_TRUE(acked.driver.sendShortCommand(0xD112));
    EXPECT_EQ(acked.controller.commands(), QList<QByteArray>({hex("d101"), hex("d112")}));
    OnEmulator<Protocol_Topwisdom> once(DspFamily::TopWisdom, ConnectionKindId::UDP);
    ASSERT_TRUE(once.attached);
    once.controller.setFault(0, {DspFault::RawAnswer, 0, {hex("00000000")}});
    testsupport::LogCapture log;
    EXPECT_FALSE(once.driver.sendShortCommand(0xD101));
    EXPECT_TRUE(log.contains(kNonAck));
    EXPECT_EQ(once.controller.received().size(), 1);
}

TEST(DspEmulatorExchange, TrocenAnswerIsNineBytesWithoutItsNetworkHead)
{
    const QByteArray body = hex("d401 0011 0000011d20");
    for (int32_t kind : {ConnectionKindId::UDP, ConnectionKindId::LibUSB}) {
        SCOPED_TRACE(kindName(kind));
        OnEmulator<Protocol_Trocen> on(DspFamily::Trocen, kind);
        ASSERT_TRUE(on.attached);
        on.controller.setCommandHook(hex("0001d401"), [&](const QByteArray &) {
            return std::optional<QList<QByteArray>>(QList<QByteArray>{body});
        });
        QByteArray packet = hex("0000 0001 d401 0011");
        xorTrocenPacket(on.driver, packet);
        QByteArray answer;
        ASSERT_TRUE(on.driver.transact(packet, answer, 13));
        if (kind == ConnectionKindId::UDP) {
            ASSERT_EQ(answer.size(), 13);
            EXPECT_EQ(answer.mid(4), body);
        } else {
            EXPECT_EQ(answer, body);
        }
        ASSERT_EQ(on.controller.commands().size(), 1);
        EXPECT_EQ(on.controller.commands().front(), hex("0001 d401 0011"));
    }
}

TEST(DspEmulatorExchange, TrocenRegisterRecordsFromTheRegisterMap)
{
    for (int32_t kind : {ConnectionKindId::UDP, ConnectionKindId::Serial}) {
        SCOPED_TRACE(kindName(kind));
        OnEmulator<Protocol_Trocen> on(DspFamily::Trocen, kind);
        ASSERT_TRUE(on.attached);
        on.driver.answerOffset = kind == ConnectionKindId::UDP ? 4 : 0;
        on.controller.setRegister(0x0026, 600000);
        on.controller.setRegister(0x0036, -400);
        QByteArray packet = hex("0000 0001 d7000026 d7000036");
        xorTrocenPacket(on.driver, packet);
        QByteArray answer;
        ASSERT_TRUE(on.driver.transact(packet, answer, 22));
        const QMap<uint32_t, int32_t> records =
            readAnswerRecords(answer, on.driver.answerOffset, {0xD7010026, 0xD7010036});
        EXPECT_EQ(records.value(0xD7010026), 600000);
        EXPECT_EQ(records.value(0xD7010036), -400);
    }
}

} // namespace

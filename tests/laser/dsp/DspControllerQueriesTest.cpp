// TopWisdom and Trocen set-up and controller queries against the emulated controller over UDP
// loopback and a libusb-kind stream: the key search of Initialize, the register queries and
// what they publish, homing and the held-button jog keys, and answers that are cut short,
// foreign or garbage.
//
// SetConnection leaves the key-search flag set and the answer offset to the link's kind
// (Trocen: 4 on the network, 0 elsewhere; TopWisdom: always 0); the tests set both where it
// matters, as SetConnection would.

#include "core/AppGlobals.h"
#include "document/DeviceDefinition.h"
#include "laser/ConnectionKind.h"
#include "laser/dsp/DspPacket.h"
#include "laser/dsp/Protocol_Topwisdom.h"
#include "laser/dsp/Protocol_Trocen.h"
#include "support/DspControllerEmulator.h"
#include "support/DspOnEmulator.h"
#include "support/LogCapture.h"
#include "support/RecordingMessageSink.h"

#include <QObject>

#include <QThread>

#include <gtest/gtest.h>

#include <cmath>

namespace {

using testsupport::DspControllerEmulator;
using testsupport::DspFamily;
using testsupport::DspFault;
using testsupport::OnEmulator;
using testsupport::RecordingMessageSink;

using TopWisdomOn = OnEmulator<Protocol_Topwisdom>;
using TrocenOn = OnEmulator<Protocol_Trocen>;

const int32_t kLinks[] = {ConnectionKindId::UDP, ConnectionKindId::LibUSB};

QByteArray hex(const char *text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

const char *kindName(int32_t kind)
{
    return kind == ConnectionKindId::UDP ? "UDP" : "libusb";
}

// What SetConnection sets for the link's kind.
void asConnected(Protocol_Trocen &driver, int32_t kind)
{
    driver.keySearch = true;
    driver.answerOffset = kind == ConnectionKindId::UDP ? Protocol_Trocen::kNetworkAnswerOffset : 0;
}

void asConnected(Protocol_Topwisdom &driver, int32_t)
{
    driver.keySearch = true;
    driver.answerOffset = 0;
}

// A register answer record: tag byte, 01, the address, the value.
QByteArray record(char tag, uint16_t address, int32_t value)
{
    QByteArray bytes;
    bytes.append(tag).append('\1');
    appendWord(address, bytes);
    appendAbs(value, bytes);
    return bytes;
}

QByteArray trocenRecord(uint16_t address, int32_t value)
{
    return record(char(0xD7), address, value);
}

QByteArray topWisdomRecord(uint16_t address, int32_t value)
{
    return record(char(0xD4), address, value);
}

// Counts the positions a driver published to the tool state.
struct PublishedPositions
{
    explicit PublishedPositions(QObject *driver)
    {
        ToolState *state = appGlobals.toolModel.state();
        // Start from values no query here reports, so every publication changes the state.
        state->setPosition(AxisPosition(-7777.0f, -7777.0f, -7777.0f, -7777.0f), nullptr);
        connection = QObject::connect(state, &ToolState::updated, [this, driver](QObject *sender) {
            if (sender == driver)
                ++count;
        });
    }
    ~PublishedPositions() { QObject::disconnect(connection); }
    AxisPosition now() const
    {
        return appGlobals.toolModel.state()->positionOf(PositionSpace::Machine);
    }
    int count = 0;
    QMetaObject::Connection connection;
};

QStringList texts(const RecordingMessageSink &sink)
{
    QStringList out;
    for (const auto &[text, level] : sink.messages()) {
        EXPECT_EQ(level, 0) << text.toStdString();
        out.append(text);
    }
    return out;
}

TEST(DspControllerQueries, InitializeProvesEachKeyAndAnnouncesTheController)
{
    for (int32_t kind : kLinks) {
        SCOPED_TRACE(kindName(kind));
        {
            TopWisdomOn on(DspFamily::TopWisdom, kind);
            ASSERT_TRUE(on.attached);
            asConnected(on.driver, kind);
            RecordingMessageSink sink;
            on.driver.messageCallback = &sink;
            on.controller.setKeyByte(0x63);
            on.controller.setRegister(0x0026, 600000);
            on.controller.setRegister(0x0036, 400500);
            EXPECT_TRUE(on.driver.Initialize());
            EXPECT_TRUE(on.driver.IsReady());
            EXPECT_FALSE(on.driver.keySearch);
            EXPECT_FLOAT_EQ(on.driver.bedWidth, 600.0f);
            EXPECT_FLOAT_EQ(on.driver.bedHeight, 400.5f);
            EXPECT_EQ(texts(sink), QStringList{"Found TopWisdom device"});
            EXPECT_EQ(on.controller.commands(), QList<QByteArray>{hex("d4000026 d4000036")});
        }
        struct Case
        {
            uint8_t controllerKey;
            const char *announced;
            int packets; // the position reads of the key attempts and the four-axis read
        };
        const Case cases[] = {
            {0x7D, "Found Trocen/AWC device", 2},
            {0x7A, "Found LightObject X7-DSP Device", 3},
        };
        for (const Case &c : cases) {
            SCOPED_TRACE(c.announced);
            TrocenOn on(DspFamily::Trocen, kind);
            ASSERT_TRUE(on.attached);
            asConnected(on.driver, kind);
            RecordingMessageSink sink;
            on.driver.messageCallback = &sink;
            on.controller.setKeyByte(c.controllerKey);
            on.controller.setRegister(0x076D, 0xAAAA);
            EXPECT_FALSE(on.driver.SupportsStartFromModes());
            EXPECT_TRUE(on.driver.Initialize());
            EXPECT_TRUE(on.driver.IsReady());
            EXPECT_FALSE(on.driver.keySearch);
            EXPECT_EQ(on.driver.keyByte, c.controllerKey);
            EXPECT_EQ(on.driver.keyWord, uint16_t(c.controllerKey << 8 | c.controllerKey));
            EXPECT_TRUE(on.driver.newFirmware);
            EXPECT_TRUE(on.driver.SupportsStartFromModes());
            EXPECT_EQ(texts(sink), QStringList{c.announced});
            // The first packet went under 0x7D; the controller took only those under its key.
            // Then the four-axis read and the firmware query.
            EXPECT_EQ(on.controller.received().size(), c.packets + 1);
            const QList<QByteArray> taken = on.controller.commands();
            ASSERT_GE(taken.size(), 3);
            EXPECT_EQ(taken.at(taken.size() - 2), hex("0001 d7000421 d7000431 d7000441 d7000451"));
            EXPECT_EQ(taken.back(), hex("0001 d700076d"));
            // The proved key stays for the next initialisation and every later packet.
            on.controller.clearRecord();
            EXPECT_TRUE(on.driver.Initialize());
            EXPECT_EQ(on.driver.keyByte, c.controllerKey);
            EXPECT_EQ(on.controller.received().size(), 3); // one key attempt, four axes, firmware
            EXPECT_TRUE(on.driver.Home(10.0f));
            EXPECT_EQ(on.controller.commands().back(), hex("0001 d85e"));
        }
    }
}

TEST(DspControllerQueries, InitializeWithoutAnAnswer)
{
    for (int32_t kind : kLinks) {
        SCOPED_TRACE(kindName(kind));
        {
            TopWisdomOn on(DspFamily::TopWisdom, kind);
            ASSERT_TRUE(on.attached);
            asConnected(on.driver, kind);
            RecordingMessageSink sink;
            on.driver.messageCallback = &sink;
            on.controller.setSilent(true);
            EXPECT_FALSE(on.driver.Initialize());
            EXPECT_FALSE(on.driver.IsReady());
            EXPECT_EQ(on.driver.keyByte, 0x63);
            EXPECT_TRUE(on.driver.keySearch);
            EXPECT_EQ(texts(sink), QStringList{"No device found"});
            EXPECT_EQ(on.controller.received().size(), 2);
        }
        {
            // Searching: both candidates fail, 0x7D comes back, nothing is said.
            TrocenOn on(DspFamily::Trocen, kind);
            ASSERT_TRUE(on.attached);
            asConnected(on.driver, kind);
            RecordingMessageSink sink;
            on.driver.messageCallback = &sink;
            on.controller.setSilent(true);
            EXPECT_FALSE(on.driver.Initialize());
            EXPECT_FALSE(on.driver.IsReady());
            EXPECT_EQ(on.driver.keyByte, 0x7D);
            EXPECT_EQ(on.driver.keyIndex, 0);
            EXPECT_TRUE(sink.messages().isEmpty());
            const auto got = on.controller.received();
            ASSERT_EQ(got.size(), 2);
            // Each under its candidate: the header bytes went as 00 00 XOR the key.
            if (kind == ConnectionKindId::UDP) {
                EXPECT_EQ(got.at(0).wire.left(2), hex("7d7d"));
                EXPECT_EQ(got.at(1).wire.left(2), hex("7a7a"));
            }
        }
        {
            // Not searching: two attempts with the current key, then the four-axis read fails.
            TrocenOn on(DspFamily::Trocen, kind);
            ASSERT_TRUE(on.attached);
            asConnected(on.driver, kind);
            on.driver.keySearch = false;
            RecordingMessageSink sink;
            on.driver.messageCallback = &sink;
            on.controller.setSilent(true);
            EXPECT_FALSE(on.driver.Initialize());
            EXPECT_FALSE(on.driver.IsReady());
            EXPECT_TRUE(sink.messages().isEmpty());
            const auto got = on.controller.received();
            ASSERT_EQ(got.size(), 3);
            EXPECT_EQ(got.at(2).plain, hex("0001 d7000421 d7000431 d7000441 d7000451"));
        }
        {
            // No connection at all: false at once.
            Protocol_Trocen bare;
            EXPECT_FALSE(bare.Initialize());
        }
    }
}

TEST(DspControllerQueries, AFailedFirmwareQueryLeavesTheOldForm)
{
    for (int32_t kind : kLinks) {
        SCOPED_TRACE(kindName(kind));
        TrocenOn on(DspFamily::Trocen, kind);
        ASSERT_TRUE(on.attached);
        asConnected(on.driver, kind);
        on.controller.setRegister(0x076D, 0xAAAA);
        // The position read, the four-axis read, then the firmware query goes unanswered.
        on.controller.setFault(2, DspFault{DspFault::Silent, 0, {}});
        testsupport::LogCapture log;
        EXPECT_TRUE(on.driver.Initialize());
        EXPECT_TRUE(log.contains("New FW version query failed"));
        EXPECT_FALSE(on.driver.newFirmware);
        EXPECT_FALSE(on.driver.SupportsStartFromModes());
        // An answer other than the marker is the old firmware as well.
        on.controller.setRegister(0x076D, 0x5555);
        bool isNew = true;
        EXPECT_TRUE(on.driver.queryFirmwareFlag(isNew));
        EXPECT_FALSE(isNew);
    }
}

TEST(DspControllerQueries, RegisterQueriesOnBothLinks)
{
    for (int32_t kind : kLinks) {
        SCOPED_TRACE(kindName(kind));
        {
            TopWisdomOn on(DspFamily::TopWisdom, kind);
            ASSERT_TRUE(on.attached);
            asConnected(on.driver, kind);
            on.controller.setRegister(0x0026, 1300000);
            on.controller.setRegister(0x0036, 900000);
            on.controller.setRegister(0x0421, 12345);
            on.controller.setRegister(0x0431, -2500);
            on.controller.setRegister(0x0422, 100000);
            on.controller.setRegister(0x0432, 50500);
            EXPECT_TRUE(on.driver.queryBedSize());
            EXPECT_FLOAT_EQ(on.driver.bedWidth, 1300.0f);
            EXPECT_FLOAT_EQ(on.driver.bedHeight, 900.0f);
            float origin[2] = {-1.0f, -1.0f};
            EXPECT_TRUE(on.driver.GetUserOrigin(origin));
            EXPECT_FLOAT_EQ(origin[0], 100.0f);
            EXPECT_FLOAT_EQ(origin[1], 50.5f);
            // The four-axis answer without its Z record: z stays as the caller set it, U comes.
            on.controller.setCommandHook(hex("d4000421 d4000431 d4000441"), [](const QByteArray &) {
                return std::optional<QList<QByteArray>>(
                    {topWisdomRecord(0x0421, 12345) + topWisdomRecord(0x0431, -2500)
                     + topWisdomRecord(0x0451, 7000) + topWisdomRecord(0x0999, 1)});
            });
            PublishedPositions published(&on.driver);
            OptionalFloat x, y, z{3.0f, false}, u;
            EXPECT_TRUE(on.driver.GetPosition(x, y, z, u));
            EXPECT_TRUE(x.valid && y.valid && u.valid);
            EXPECT_FALSE(z.valid);
            EXPECT_FLOAT_EQ(z.value, 3.0f);
            EXPECT_FLOAT_EQ(x.value, 12.345f);
            EXPECT_FLOAT_EQ(y.value, -2.5f);
            EXPECT_FLOAT_EQ(u.value, 7.0f);
            EXPECT_EQ(published.count, 1);
            EXPECT_FLOAT_EQ(published.now().x.value, 12.345f);
            EXPECT_FLOAT_EQ(published.now().z.value, -7777.0f); // not published
            EXPECT_FLOAT_EQ(published.now().u.value, 7.0f);
            OptionalFloat px, py;
            EXPECT_TRUE(on.driver.GetPositionXY(px, py));
            EXPECT_FLOAT_EQ(py.value, -2.5f);
        }
        TrocenOn on(DspFamily::Trocen, kind);
        ASSERT_TRUE(on.attached);
        asConnected(on.driver, kind);
        on.controller.setRegister(0x0026, 700000);
        on.controller.setRegister(0x0036, 500000);
        on.controller.setRegister(0x0421, 1000);
        on.controller.setRegister(0x0431, 2000);
        on.controller.setRegister(0x0451, -4000);
        on.controller.setRegister(0x0422, 30000);
        on.controller.setRegister(0x0432, 40000);
        on.controller.setRegister(0x0651, 0x1234);
        EXPECT_TRUE(on.driver.queryBedSize());
        EXPECT_FLOAT_EQ(on.driver.bedWidth, 700.0f);
        EXPECT_FLOAT_EQ(on.driver.bedHeight, 500.0f);
        float origin[2] = {0.0f, 0.0f};
        EXPECT_TRUE(on.driver.GetUserOrigin(origin));
        EXPECT_FLOAT_EQ(origin[0], 30.0f);
        EXPECT_FLOAT_EQ(origin[1], 40.0f);
        int status = 0;
        EXPECT_TRUE(on.driver.readStatusWord(status));
        EXPECT_EQ(status, 0x1234);
        {
            // Z missing (another record in its place, so the length is the one asked for),
            // U there: all four published, z left as it was.
            on.controller.setCommandHook(hex("0001 d7000421 d7000431 d7000441"), [](const QByteArray &) {
                return std::optional<QList<QByteArray>>(
                    {trocenRecord(0x0421, 1000) + trocenRecord(0x0431, 2000)
                     + trocenRecord(0x0451, -4000) + trocenRecord(0x0999, 1)});
            });
            PublishedPositions published(&on.driver);
            OptionalFloat x, y, z{5.0f, false}, u;
            EXPECT_TRUE(on.driver.GetPosition(x, y, z, u));
            EXPECT_FALSE(z.valid);
            EXPECT_FLOAT_EQ(u.value, -4.0f);
            EXPECT_EQ(published.count, 1);
            EXPECT_FLOAT_EQ(published.now().y.value, 2.0f);
        }
        // The origin mode: bits 1-2 of the last value byte; the other bits do not count.
        struct ModeCase
        {
            int bits;
            bool ok;
            int mode;
        };
        const ModeCase modes[] = {{0, true, 2}, {1, true, 1}, {2, true, 0}, {3, false, -5}};
        for (const ModeCase &m : modes) {
            SCOPED_TRACE(m.bits);
            on.controller.setRegister(0x0579, (0x55 << 7) | (m.bits << 1) | 0x19);
            int mode = -5;
            EXPECT_EQ(on.driver.queryOriginMode(mode), m.ok);
            EXPECT_EQ(mode, m.mode);
            int viaContract = -5;
            EXPECT_EQ(static_cast<Protocol &>(on.driver).readOriginMode(viaContract), m.ok);
            EXPECT_EQ(viaContract, m.mode);
        }
    }
}

// On a link without datagrams an answer that came after its wait stays in the link; the next
// query must not take it for its own (the query would fail or read the old position).
template <class Driver>
void expectLateAnswerDropped(DspFamily family, int waitMs)
{
    OnEmulator<Driver> on(family, ConnectionKindId::LibUSB);
    ASSERT_TRUE(on.attached);
    asConnected(on.driver, ConnectionKindId::LibUSB);
    on.controller.setRegister(0x0421, 1000);
    on.controller.setRegister(0x0431, 2000);
    on.controller.setFault(0, {DspFault::Late, waitMs + 200, {}});
    OptionalFloat x, y;
    EXPECT_FALSE(on.driver.GetPositionXY(x, y));
    QThread::msleep(400); // the late answer arrives and waits
    on.controller.setRegister(0x0421, 5000);
    on.controller.setRegister(0x0431, 6000);
    ASSERT_TRUE(on.driver.GetPositionXY(x, y));
    EXPECT_FLOAT_EQ(x.value, 5.0f);
    EXPECT_FLOAT_EQ(y.value, 6.0f);
}

TEST(DspControllerQueries, AnAnswerThatCameTooLateIsNotTakenForTheNextQuery)
{
    {
        SCOPED_TRACE("TopWisdom");
        expectLateAnswerDropped<Protocol_Topwisdom>(DspFamily::TopWisdom, Protocol_DSP::kExchangeWaitMs);
    }
    {
        SCOPED_TRACE("Trocen");
        expectLateAnswerDropped<Protocol_Trocen>(DspFamily::Trocen, Protocol_Trocen::kStreamAnswerWaitMs);
    }
}

TEST(DspControllerQueries, TrocenPublishesOnlyWhenTheLastRecordCame)
{
    for (int32_t kind : kLinks) {
        SCOPED_TRACE(kindName(kind));
        TrocenOn on(DspFamily::Trocen, kind);
        ASSERT_TRUE(on.attached);
        asConnected(on.driver, kind);
        on.controller.setRegister(0x0421, 1000);
        on.controller.setRegister(0x0431, 2000);
        PublishedPositions published(&on.driver);
        // Answers of the asked length, without the U record in the four-axis answer and the Y
        // record in the two-axis one; then no answer at all.
        on.controller.setCommandHook(hex("0001 d7000421 d7000431 d7000441"), [](const QByteArray &) {
            return std::optional<QList<QByteArray>>(
                {trocenRecord(0x0421, 1000) + trocenRecord(0x0431, 2000) + trocenRecord(0x0441, 3)
                 + trocenRecord(0x0999, 4)});
        });
        on.controller.setCommandHook(hex("0001 d7000421 d7000431"), [](const QByteArray &plain) {
            if (plain.size() > 10)
                return std::optional<QList<QByteArray>>();
            return std::optional<QList<QByteArray>>({trocenRecord(0x0421, 1000) + trocenRecord(0x0999, 2)});
        });
        OptionalFloat x, y, z, u;
        EXPECT_FALSE(on.driver.GetPosition(x, y, z, u));
        EXPECT_FALSE(on.driver.GetPositionXY(x, y));
        on.controller.setSilent(true);
        EXPECT_FALSE(on.driver.GetPositionXY(x, y));
        EXPECT_EQ(published.count, 0);
        EXPECT_FLOAT_EQ(published.now().x.value, -7777.0f);
    }
}

TEST(DspControllerQueries, UnreadOriginModeAnswersFalseAndLeavesTheMode)
{
    for (int32_t kind : kLinks) {
        SCOPED_TRACE(kindName(kind));
        TrocenOn on(DspFamily::Trocen, kind);
        ASSERT_TRUE(on.attached);
        asConnected(on.driver, kind);
        on.controller.setRegister(0x0579, 0); // would read as mode 2
        int mode = 1;
        // An answer without the origin-mode record.
        on.controller.setCommandHook(hex("0001 d7000579"), [](const QByteArray &) {
            return std::optional<QList<QByteArray>>({trocenRecord(0x0651, 0)});
        });
        EXPECT_FALSE(on.driver.queryOriginMode(mode));
        EXPECT_EQ(mode, 1);
        // Garbled: the record cut off in its value, then bytes no record starts with.
        on.controller.setCommandHook(hex("0001 d7000579"), [](const QByteArray &) {
            return std::optional<QList<QByteArray>>({hex("d7010579 0000")});
        });
        EXPECT_FALSE(on.driver.queryOriginMode(mode));
        EXPECT_EQ(mode, 1);
        on.controller.setCommandHook(hex("0001 d7000579"), [](const QByteArray &) {
            return std::optional<QList<QByteArray>>({hex("ffee ddcc bbaa 9988 7766 5544 3322 11")});
        });
        EXPECT_FALSE(on.driver.queryOriginMode(mode));
        EXPECT_EQ(mode, 1);
        // The link gone: the controller's end closes or the network goes silent.
        on.controller.loseLinkAfter(int(on.controller.received().size()));
        EXPECT_FALSE(on.driver.queryOriginMode(mode));
        EXPECT_EQ(mode, 1);
        Protocol_Trocen bare;
        EXPECT_FALSE(bare.queryOriginMode(mode));
        EXPECT_FALSE(bare.readOriginMode(mode));
        EXPECT_EQ(mode, 1);
    }
}

TEST(DspControllerQueries, BadAnswersAreRefused)
{
    // Records cut short, a head that does not acknowledge the packet, and garbage: each query
    // answers false (and reads nothing past the answer under the sanitizers).
    for (int32_t kind : kLinks) {
        SCOPED_TRACE(kindName(kind));
        TrocenOn on(DspFamily::Trocen, kind);
        ASSERT_TRUE(on.attached);
        asConnected(on.driver, kind);
        on.controller.setCommandHook(hex("0001 d7000651"), [](const QByteArray &) {
            return std::optional<QList<QByteArray>>({hex("d7010651 0000")});
        });
        on.controller.setCommandHook(hex("0001 d7000026"), [](const QByteArray &) {
            return std::optional<QList<QByteArray>>({trocenRecord(0x0026, 5).left(7)});
        });
        on.controller.setCommandHook(hex("0001 d700076d"), [](const QByteArray &) {
            return std::optional<QList<QByteArray>>({hex("d701")});
        });
        int status = 0;
        EXPECT_FALSE(on.driver.readStatusWord(status));
        EXPECT_FALSE(on.driver.queryBedSize());
        bool isNew = true;
        EXPECT_FALSE(on.driver.queryFirmwareFlag(isNew));
        EXPECT_FALSE(isNew);
        // Garbage in place of the answer.
        const int next = int(on.controller.received().size());
        on.controller.setFault(next, DspFault{DspFault::RawAnswer, 0, {hex("13 37 00 ff 42")}});
        float origin[2] = {9.0f, 9.0f};
        EXPECT_FALSE(on.driver.GetUserOrigin(origin));
        EXPECT_FLOAT_EQ(origin[1], 9.0f);
    }
    {
        // A head that answers another key pair is not this packet's acknowledgement.
        TrocenOn on(DspFamily::Trocen, ConnectionKindId::UDP);
        ASSERT_TRUE(on.attached);
        asConnected(on.driver, ConnectionKindId::UDP);
        on.controller.setKeyPair(0x1234);
        int status = 0;
        OptionalFloat x, y;
        EXPECT_FALSE(on.driver.readStatusWord(status));
        EXPECT_FALSE(on.driver.GetPositionXY(x, y));
        TopWisdomOn tw(DspFamily::TopWisdom, ConnectionKindId::UDP);
        ASSERT_TRUE(tw.attached);
        tw.controller.setKeyPair(0x1234);
        EXPECT_FALSE(tw.driver.queryBedSize());
        EXPECT_FALSE(tw.driver.GetPositionXY(x, y));
    }
    {
        // TopWisdom on the stream: a short answer or garbage of the wrong length is refused.
        TopWisdomOn on(DspFamily::TopWisdom, ConnectionKindId::LibUSB);
        ASSERT_TRUE(on.attached);
        on.controller.setCommandHook(hex("d4000026"), [](const QByteArray &) {
            return std::optional<QList<QByteArray>>({topWisdomRecord(0x0026, 5)});
        });
        EXPECT_FALSE(on.driver.queryBedSize());
        const int next = int(on.controller.received().size());
        on.controller.setFault(next, DspFault{DspFault::RawAnswer, 0, {QByteArray(40, char(0xD4))}});
        OptionalFloat x, y;
        EXPECT_FALSE(on.driver.GetPositionXY(x, y));
    }
}

TEST(DspControllerQueries, JogAndHomeKeysAsTheControllerTakesThem)
{
    for (int32_t kind : kLinks) {
        SCOPED_TRACE(kindName(kind));
        {
            DeviceDefinition device;
            device.MirrorX = true;
            TopWisdomOn on(DspFamily::TopWisdom, kind);
            ASSERT_TRUE(on.attached);
            on.driver.setDevice(&device);
            EXPECT_TRUE(on.driver.StartContinuousJog('X', 1, 50.0f));  // mirrored: negative key
            EXPECT_TRUE(on.driver.StartContinuousJog('X', -1, 50.0f));
            EXPECT_TRUE(on.driver.StartContinuousJog('Y', 1, 50.0f));
            EXPECT_TRUE(on.driver.StartContinuousJog('Y', -1, 50.0f));
            EXPECT_TRUE(on.driver.StartContinuousJog('Z', -1, 50.0f));
            EXPECT_TRUE(on.driver.StartContinuousJog('Z', 1, 50.0f));
            EXPECT_TRUE(on.driver.StartContinuousJog('A', -1, 50.0f));
            EXPECT_TRUE(on.driver.StartContinuousJog('A', 0, 50.0f));
            EXPECT_FALSE(on.driver.StartContinuousJog('U', 1, 50.0f));
            for (char axis : {'X', 'Y', 'Z', 'A'})
                EXPECT_TRUE(on.driver.StopContinuousJog(axis, 1));
            EXPECT_FALSE(on.driver.StopContinuousJog('B', 1));
            EXPECT_EQ(on.controller.commands(),
                      QList<QByteArray>({hex("d14000"), hex("d14100"), hex("d14200"),
                                         hex("d14300"), hex("d14400"), hex("d14500"),
                                         hex("d14600"), hex("d14700"), hex("d160"), hex("d161"),
                                         hex("d162"), hex("d163")}));
            on.driver.setDevice(nullptr);
        }
        DeviceDefinition device;
        device.MirrorX = true;
        device.MirrorY = true;
        TrocenOn on(DspFamily::Trocen, kind);
        ASSERT_TRUE(on.attached);
        asConnected(on.driver, kind);
        on.driver.setDevice(&device);
        for (char axis : {'X', 'Y', 'Z'}) {
            EXPECT_TRUE(on.driver.StartContinuousJog(axis, 0, 50.0f));
            EXPECT_TRUE(on.driver.StartContinuousJog(axis, 1, 50.0f));
        }
        EXPECT_FALSE(on.driver.StartContinuousJog('A', 1, 50.0f));
        EXPECT_TRUE(on.driver.StopContinuousJog('X', 1));
        EXPECT_FALSE(on.driver.Home(0.0f));
        const QByteArray status = hex("0001 d7000651");
        EXPECT_EQ(on.controller.commands(),
                  QList<QByteArray>({status, hex("0001 d846"), status, hex("0001 d847"),
                                     status, hex("0001 d848"), status, hex("0001 d849"),
                                     status, hex("0001 d851"), status, hex("0001 d850"),
                                     hex("0001 d854")}));
        // A controller whose status read fails gets no jog key.
        on.controller.clearRecord();
        on.controller.setCommandHook(status, [](const QByteArray &) {
            return std::optional<QList<QByteArray>>({hex("d7010652 0000000000")});
        });
        EXPECT_FALSE(on.driver.StartContinuousJog('X', 1, 50.0f));
        EXPECT_EQ(on.controller.commands(), QList<QByteArray>{status});
        on.driver.setDevice(nullptr);
    }
    // TopWisdom homes through the move, which answers false until moves are built.
    Protocol_Topwisdom topWisdom;
    EXPECT_FALSE(topWisdom.Home(20.0f));
    Protocol_Trocen trocen;
    EXPECT_FALSE(trocen.Home(20.0f));
}

} // namespace

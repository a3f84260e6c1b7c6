// The Ruida key search and model detection against an emulated controller on real links:
// which key and family a controller is found with, when the search gives up, and what a
// detection nothing answered leaves behind.

#include "laser/ConnectionKind.h"
#include "laser/RuidaScramble.h"
#include "laser/connections/ConnectionLease.h"
#include "laser/dsp/DspPacket.h"
#include "laser/dsp/Protocol_Ruida.h"
#include "support/DspControllerEmulator.h"
#include "support/DspOnEmulator.h"
#include "support/LogCapture.h"
#include "support/RecordingMessageSink.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

namespace {

using testsupport::DspFamily;
using testsupport::DspFault;
using testsupport::LogCapture;
using testsupport::OnEmulator;
using testsupport::RecordingMessageSink;

constexpr const char *kInitialQuery = "Sending initial test query";

QByteArray hex(const char *text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

// A Ruida driver on an emulated controller, its link held open for the whole test as the
// main window's operations hold it.
struct RuidaBed
{
    explicit RuidaBed(int32_t kind) : on(DspFamily::Ruida, kind), lease(on.link.get(), 1000, 0)
    {
        on.controller.setHardwareWord(0x65000000); // an RDC644XG unless a test says otherwise
    }
    OnEmulator<Protocol_Ruida> on;
    ConnectionLease lease;
    Protocol_Ruida &driver() { return on.driver; }
    testsupport::DspControllerEmulator &controller() { return on.controller; }
};

const QByteArray kProbe = hex("da00057e");
const QByteArray kSystemRead = hex("da000004");

TEST(RuidaDetection, EveryKeyIsFoundFromAFreshSearchAndThenKnown)
{
    RuidaBed bed(ConnectionKindId::UDP);
    ASSERT_TRUE(bed.on.attached);
    for (size_t i = 0; i < kRuidaKeyBytes.size(); ++i) {
        const uint8_t key = kRuidaKeyBytes[i];
        SCOPED_TRACE(int(key));
        bed.controller().setKeyByte(key);
        bed.driver().keySearch = true;
        bed.driver().keyIndex = 0;
        bed.driver().keyState.setKey(kRuidaDefaultKey);
        {
            LogCapture log;
            ASSERT_TRUE(bed.driver().detectController());
            EXPECT_TRUE(log.contains(QLatin1String(kInitialQuery)));
            if (key != kRuidaDefaultKey) {
                EXPECT_TRUE(log.contains(QStringLiteral("Found magic: %1 (0x%2)")
                                             .arg(key)
                                             .arg(key, 2, 16, QLatin1Char('0'))));
            }
        }
        EXPECT_EQ(bed.driver().keyState.key, key);
        EXPECT_EQ(bed.driver().keyState.ack, scrambleRuidaByte(key, kRuidaAckPlain));
        EXPECT_EQ(bed.driver().keyIndex, int(i));
        EXPECT_FALSE(bed.driver().keySearch);
        EXPECT_TRUE(bed.driver().ready);

        // Known now: one probe, then the read-backs, and no test query.
        bed.controller().clearRecord();
        LogCapture log;
        ASSERT_TRUE(bed.driver().detectController());
        EXPECT_FALSE(log.contains(QLatin1String(kInitialQuery)));
        EXPECT_EQ(bed.controller().commands(), (QList<QByteArray>{kProbe, kProbe, kSystemRead}));
    }
}

TEST(RuidaDetection, TheHardwareWordNamesTheFamilyAndInitializeAnnouncesIt)
{
    struct Case
    {
        uint16_t word;
        uint8_t key;
        int model;
        const char *message;
        const char *name;
        int lasers;
        bool searchAgain;
    };
    const Case cases[] = {
        {0x2200, 0x22, 0, "Found Voccell DLS (RDLC220)", "RDLC220", 2, false},
        {0x2200, 0x88, 0, "Found RDLC220", "RDLC220", 2, false},
        {0x0DC6, 0x38, 2, "", "unrecognized", 1, false},
        {0x6500, 0x88, 5, "Found RDC644XG", "644XG", 2, false},
        {0x6501, 0x88, 5, "Found RDC644XG", "644XG", 2, true},
        {0x6511, 0x88, 8, "Found RDC644XS", "644XS", 2, false},
        {0x6710, 0x13, 11, "Found RDC658XG", "658XG", 6, false},
        {0x7000, 0x88, 12, "Found RDC5121", "RDC5121", 1, false},
        {0x7205, 0x88, 18, "Found RDC6445G-AEON", "6445G-AEON", 2, false},
        {0x7710, 0x88, 17, "Found KT332N", "KT332N", 1, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QString::number(c.word, 16).toStdString());
        RuidaBed bed(ConnectionKindId::UDP);
        ASSERT_TRUE(bed.on.attached);
        RecordingMessageSink sink;
        bed.driver().messageCallback = &sink;
        bed.controller().setKeyByte(c.key);
        bed.controller().setHardwareWord(uint32_t(c.word) << 16 | 0x1234);
        bed.controller().setRegister(0x0026, 600000);
        bed.controller().setRegister(0x0036, 400000);
        bed.controller().setCommandHook(hex("da00057f"), [](const QByteArray &) {
            return std::optional<QList<QByteArray>>(
                QList<QByteArray>{hex("da01057f") + QByteArray("RDLC 13.01.02", 14)});
        });
        ASSERT_TRUE(bed.driver().Initialize());
        EXPECT_EQ(bed.driver().modelIndex(), c.model);
        EXPECT_EQ(bed.driver().modelName, QLatin1String(c.name));
        EXPECT_EQ(bed.driver().GetLaserCount(), c.lasers);
        EXPECT_LE(bed.driver().GetEnabledLasers(), 3);
        EXPECT_EQ(bed.driver().keySearch, c.searchAgain);
        EXPECT_FLOAT_EQ(bed.driver().bedWidth, 600.0f);
        EXPECT_FLOAT_EQ(bed.driver().bedHeight, 400.0f);
        const auto messages = sink.messages();
        ASSERT_EQ(messages.size(), 1);
        EXPECT_EQ(messages.front().first, QLatin1String(c.message));
        EXPECT_EQ(messages.front().second, 0);
        // The RDC5121 moves X and Y apart; the others keep the combined move.
        EXPECT_EQ(bed.driver().combinedXYMoves, c.model != 12);
        if (c.model == 12) {
            EXPECT_EQ(bed.driver().firmwareText, QLatin1String("RDLC 13.01.02"));
        }

        // A detection confirms with 0x0004, twice on the RDC644XS; an unknown board is
        // searched for again at the next command.
        bed.controller().clearRecord();
        LogCapture log;
        ASSERT_TRUE(bed.driver().detectController());
        EXPECT_EQ(log.contains(QLatin1String(kInitialQuery)), c.searchAgain);
        const QList<QByteArray> commands = bed.controller().commands();
        EXPECT_EQ(commands.count(kSystemRead), c.model == 8 ? 2 : 1);
        bed.driver().messageCallback = nullptr;
    }
}

TEST(RuidaDetection, StreamLinksTryTheTwelveKeysInOrderWithoutATestQuery)
{
    RuidaBed bed(ConnectionKindId::Serial);
    ASSERT_TRUE(bed.on.attached);
    EXPECT_TRUE(bed.driver().keySearch); // set by the serial link
    const uint8_t last = kRuidaKeyBytes.back();
    bed.controller().setKeyByte(last);
    LogCapture log;
    ASSERT_TRUE(bed.driver().detectController());
    EXPECT_FALSE(log.contains(QLatin1String(kInitialQuery)));
    EXPECT_EQ(bed.driver().keyState.key, last);
    EXPECT_EQ(bed.driver().keyIndex, int(kRuidaKeyBytes.size()) - 1);
    const auto received = bed.controller().received();
    ASSERT_GE(received.size(), 12);
    // Each attempt went out under the next candidate.
    for (size_t i = 0; i < kRuidaKeyBytes.size(); ++i) {
        QByteArray plain = received[qsizetype(i)].wire;
        descrambleRuidaAnswer(kRuidaKeyBytes[i], plain);
        EXPECT_EQ(plain, kProbe) << i;
    }

    // A silent controller: all twelve, then the default key again.
    RuidaBed silent(ConnectionKindId::Serial);
    silent.controller().setSilent(true);
    EXPECT_FALSE(silent.driver().detectController());
    EXPECT_EQ(silent.controller().received().size(), 12);
    EXPECT_EQ(silent.driver().keyState.key, kRuidaDefaultKey);
    EXPECT_FALSE(silent.driver().ready);
}

TEST(RuidaDetection, ASilentNetworkControllerEndsTheSearchAfterThreeAttempts)
{
    RuidaBed bed(ConnectionKindId::UDP);
    ASSERT_TRUE(bed.on.attached);
    bed.controller().setSilent(true);
    bed.driver().keySearch = true;
    bed.driver().keyIndex = 3;
    bed.driver().keyState.setKey(0x11);
    bed.driver().setModelIndex(11);
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(bed.driver().detectController());
    EXPECT_LT(clock.elapsed(), bed.driver().networkTimeout);
    // The test query and three attempts.
    EXPECT_EQ(bed.controller().received().size(), 4);
    EXPECT_EQ(bed.driver().keyState.key, kRuidaDefaultKey);
    EXPECT_EQ(bed.driver().keyState.ack, 0xC6);
    EXPECT_EQ(bed.driver().modelIndex(), 11);
    EXPECT_FALSE(bed.driver().ready);
}

// Every probe is acknowledged but its answer is lost: nothing identified the controller, so
// neither the family nor the key may change.
TEST(RuidaDetection, ProbesWhoseAnswersAreAllLostIdentifyNothing)
{
    struct Case
    {
        int32_t kind;
        bool search;
    };
    const Case cases[] = {
        {ConnectionKindId::UDP, false},
        {ConnectionKindId::UDP, true},
        {ConnectionKindId::Serial, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.kind) + (c.search ? " search" : " known"));
        RuidaBed bed(c.kind);
        ASSERT_TRUE(bed.on.attached);
        bed.controller().setCommandHook(kProbe, [](const QByteArray &) {
            return std::optional<QList<QByteArray>>(QList<QByteArray>{});
        });
        bed.driver().keySearch = c.search;
        bed.driver().setModelIndex(1);
        bed.driver().ready = true;
        EXPECT_FALSE(bed.driver().detectController());
        EXPECT_EQ(bed.driver().modelIndex(), 1);
        EXPECT_EQ(bed.driver().keyState.key, kRuidaDefaultKey);
        EXPECT_EQ(bed.driver().keyState.ack, 0xC6);
        EXPECT_FALSE(bed.driver().ready);
        EXPECT_FALSE(bed.controller().commands().contains(kSystemRead));
    }
}

TEST(RuidaDetection, BrokenAnswersGiveFalseWithoutACrash)
{
    // A garbage datagram in place of the ack, a cut hardware answer, on every attempt.
    for (int row = 0; row < 2; ++row) {
        SCOPED_TRACE(row);
        RuidaBed bed(ConnectionKindId::UDP);
        ASSERT_TRUE(bed.on.attached);
        bed.driver().keySearch = false;
        bed.driver().setModelIndex(3);
        for (int i = 0; i < 4; ++i) {
            if (row == 0)
                bed.controller().setFault(i, {DspFault::RawAnswer, 0, {hex("17 a5 00 ff 3c")}});
            else
                bed.controller().setFault(i, {DspFault::Answer, 0, {hex("da01057e0000")}});
        }
        EXPECT_FALSE(bed.driver().detectController());
        EXPECT_EQ(bed.driver().modelIndex(), 3);
        EXPECT_EQ(bed.driver().keyState.key, kRuidaDefaultKey);
    }
    // The link goes between the probe and the read-backs: found, but the detection fails.
    RuidaBed lost(ConnectionKindId::Serial);
    lost.controller().setHardwareWord(0x65170000);
    lost.controller().loseLinkAfter(1);
    EXPECT_FALSE(lost.driver().detectController());
    EXPECT_EQ(lost.driver().modelIndex(), 6);
    EXPECT_TRUE(lost.driver().ready);
}

} // namespace

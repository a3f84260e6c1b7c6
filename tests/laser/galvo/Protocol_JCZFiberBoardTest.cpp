// JCZ board start-up against an emulated board: firmware download, detection of each board
// kind, the correction tables and their upload, and the shutdown sequence.

#include "core/ProcessServices.h"
#include "laser/galvo/CorFile.h"
#include "laser/galvo/JczOpcode.h"
#include "laser/galvo/Protocol_JCZFiber.h"
#include "laser/galvo/Protocol_JCZFiber_Thread.h"
#include "support/JczBoardEmulator.h"
#include "support/LogCapture.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

using jcztest::ControlRecord;
using jcztest::JczBoardEmulator;

namespace {

// The fixture calls the worker's functions directly on the test thread: nothing here calls
// Initialize, so what a call sends can be checked as soon as it returns. The emulator is declared
// before the driver, so it is still alive while the driver that points at it is destroyed.
class JczBoard : public ::testing::Test
{
protected:
    void SetUp() override
    {
        protocol.SetConnection(&usb);
        usb.Open();
        ASSERT_TRUE(usb.IsOpen());
        worker().onMessage = [this](const QString &m) { messages.append(m); };
    }
    Protocol_JCZFiber_Thread &worker() { return protocol.thread(); }

    JczBoardEmulator usb;
    Protocol_JCZFiber protocol;
    QStringList messages;
    testsupport::LogCapture log;
};

TEST_F(JczBoard, TheConnectionTakesTheBoardsEndpointsAndIds)
{
    EXPECT_EQ(usb.outEndpoint, 0x02);
    EXPECT_EQ(usb.inEndpoint, 0x88);
    EXPECT_EQ(usb.usbIds, (QList<uint32_t>{0x95889899u, 0x95889980u}));
    // The list starts with an entry of its own, so the check shows that the ids are appended and
    // not written over what the caller already had.
    QList<int> ids{7};
    EXPECT_TRUE(protocol.GetUSBDeviceIDs(ids));
    EXPECT_EQ(ids, (QList<int>{7, int(0x95889899u), int(0x95889980u)}));
    EXPECT_TRUE(protocol.IsConnected());
    usb.Close();
    EXPECT_FALSE(protocol.IsConnected());
}

struct KindRow
{
    uint16_t signature;
    uint8_t byte4;
    int32_t laserType;
    int32_t kind;
    const char *message;
    uint16_t lastLevel; // the parameter set's CmdStartupLevel, 0 for none
};

TEST_F(JczBoard, EachSignatureNamesItsKindAndRunsItsParameterSet)
{
    // Signature 0x4C02 stands for two kinds: byte 4 equal to 0x0C turns LMC4 into LMC4 Digital.
    // The laser type then changes the message but not the kind, which is 5 in both rows. A
    // signature not in the table still starts, as kind 3 with the USB-Lite level. Its message
    // prints the reply with the low byte first, so 0x1234 shows as 3412.
    const KindRow rows[] = {
        {0x8408, 0, 1, 1, "Found LMC2-Lite", 0},
        {0x8C20, 0, 1, 2, "Found LMC2-Lite-Digital", 0},
        {0x9420, 0, 1, 3, "Found USB-Lite", 3275},
        {0x4C02, 0, 1, 4, "Found LMC4", 2047},
        {0x4C02, 0x0C, 1, 5, "Found LMC4 Digital - Wrong laser type chosen", 2047},
        {0x4C02, 0x0C, 0, 5, "Found LMC4 Digital", 2047},
        {0x2302, 0, 1, 4, "Found LMC4", 2047},
        {0x2301, 0, 1, 6, "Found LMC-Dynamic", 3275},
        {0xA423, 0, 1, 7, "Found USB-Lite dual-source", 3275},
        {0x1234, 0, 1, 3, "Unrecognized board signature: 0000341200002000", 3275},
    };
    for (const KindRow &row : rows) {
        SCOPED_TRACE(row.message);
        // All rows share one worker and one emulator, so both records are emptied first. Otherwise
        // the counts of one and the exact message list below would include the rows before.
        usb.commands.clear();
        messages.clear();
        usb.signature = row.signature;
        usb.boardByte4 = row.byte4;
        worker().board.laserType = row.laserType;
        EXPECT_TRUE(worker().detectBoard());
        EXPECT_EQ(worker().boardKind.load(), row.kind);
        EXPECT_EQ(messages, QStringList{QString::fromLatin1(row.message)});
        EXPECT_FALSE(worker().commFailed.load());
        // A parameter set may send the level more than once, and what counts is the value left
        // standing, so the last one is compared. Word 0 of a recorded command is its opcode and
        // word 1 its first parameter.
        const auto levels = usb.only(CmdStartupLevel);
        if (row.lastLevel == 0) {
            EXPECT_TRUE(levels.empty());
            EXPECT_EQ(usb.only(CmdStartup40).size(), 1u); // the LMC2 handshake
        } else {
            ASSERT_FALSE(levels.empty());
            EXPECT_EQ(levels.back()[1], row.lastLevel);
        }
        // Every parameter set starts with the correction upload and sets the field.
        EXPECT_EQ(usb.countOf(CmdCorrectionBegin), 1);
        ASSERT_EQ(usb.only(CmdFieldSetup).size(), 1u);
        EXPECT_EQ(usb.only(CmdFieldSetup)[0], (JczBoardEmulator::Words{CmdFieldSetup, 0, 164, 1000, 24, 0}));
    }
}

TEST_F(JczBoard, AnSpiLaserStartsWithItsSimmerLevel)
{
    // The level is a fraction of 4095, rounded and held to the word; the flag says it is set.
    struct Row
    {
        float simmer;
        uint16_t level;
        uint16_t on;
    };
    // 0.5 of 4095 is 2047.5 and goes out as 2048; 0.25 gives 1023.75, so 1024. 1.5 is cut to 4095.
    // -0.2 is cut to 0 yet keeps the flag at 1, so the flag follows the setting being other than
    // zero, not the level that results.
    const Row rows[] = {{0.0f, 0, 0}, {0.5f, 2048, 1}, {0.25f, 1024, 1}, {1.0f, 4095, 1},
                        {1.5f, 4095, 1}, {-0.2f, 0, 1}};
    usb.signature = 0x9420; // USB-Lite
    protocol.Laser_Type = 3;
    for (const Row &row : rows) {
        SCOPED_TRACE(row.simmer);
        usb.commands.clear();
        protocol.Laser_SPI_Simmer = row.simmer;
        // Hands the changed setting to the worker. It has to come before detectBoard, which sends
        // the simmer command from the worker's side.
        protocol.applyWorkerSettings();
        ASSERT_TRUE(worker().detectBoard());
        ASSERT_EQ(usb.only(CmdSpiSimmer).size(), 1u);
        EXPECT_EQ(usb.only(CmdSpiSimmer)[0], (JczBoardEmulator::Words{CmdSpiSimmer, row.level, row.on, 0, 0, 0}));
    }
}

TEST_F(JczBoard, AShortStatusReplyDetectsNothing)
{
    // With too short a reply there is no signature to judge. Detection then returns false before
    // any kind, message or CmdInit, unlike an unknown signature, which falls back to a kind.
    usb.shortStatus = true;
    EXPECT_FALSE(worker().detectBoard());
    EXPECT_EQ(worker().boardKind.load(), 0);
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(usb.countOf(CmdInit), 0);
}

TEST_F(JczBoard, MopaFiberSourcesStartTheMasterOscillator)
{
    worker().board.fiberSource = 1; // JPT
    // LMC4 prepares the fiber source on both rounds; LMC4 Digital neither prepares it nor
    // starts the oscillator.
    usb.signature = 0x2302;
    ASSERT_TRUE(worker().detectBoard());
    EXPECT_EQ(usb.countOf(CmdStartup2F), 1);
    EXPECT_EQ(usb.only(CmdMasterOscillator).at(0)[1], 1);
    EXPECT_EQ(usb.countOf(CmdFiberPrepare), 2);
    EXPECT_TRUE(worker().moOnBoard);

    // The second half runs the same worker against another board, so the kind has to be worked out
    // anew while the fiber source setting stays. Clearing the commands makes the counts below
    // belong to the second board alone.
    usb.commands.clear();
    usb.signature = 0x4C02;
    usb.boardByte4 = 0x0C;
    ASSERT_TRUE(worker().detectBoard());
    EXPECT_EQ(usb.countOf(CmdFiberPrepare), 0);
    EXPECT_EQ(usb.countOf(CmdMasterOscillator), 0);
    EXPECT_EQ(usb.countOf(CmdStartup2E), 1);
}

TEST_F(JczBoard, AnUnplugDuringTheHandshakeStopsItAndTheNextDetectionStartsOver)
{
    usb.signature = 0x2302;
    usb.unplugAtOut = 6; // a few commands into the LMC4 handshake
    // The return value says that the board was identified, not that its handshake finished. The
    // broken transfer shows in commFailed, so a caller has to look at both.
    EXPECT_TRUE(worker().detectBoard());
    EXPECT_TRUE(worker().commFailed.load());
    EXPECT_EQ(usb.commands.size(), 6u); // nothing after the refused transfer
    EXPECT_EQ(usb.countOf(CmdInit), 0);

    // The worker disconnects and connects again: detection runs from the start.
    usb.commands.clear();
    usb.unplugAtOut = -1;
    usb.unplugged = false;
    // No worker loop runs in this fixture, so the test does the reconnect by hand: it clears the
    // failure flag, then closes and reopens the connection before detecting again.
    worker().commFailed = false;
    usb.Close();
    usb.Open();
    ASSERT_TRUE(worker().detectBoard());
    ASSERT_GE(usb.commands.size(), 2u);
    EXPECT_EQ(usb.commands[0][0], CmdQueryBoard);
    EXPECT_EQ(usb.commands[1], (JczBoardEmulator::Words{CmdQueryStatus, 1, 0, 0, 0, 0}));
    EXPECT_EQ(usb.countOf(CmdInit), 1);
    EXPECT_FALSE(worker().commFailed.load());
}

// --- Correction tables. ---

int16_t entry(const QList<int16_t> &t, int row, int column)
{
    // The tables are stored row by row, 65 rows of 65 entries, 4225 in all. Row 32, column 64 is
    // therefore index 32 * 65 + 64 = 2144.
    return t.at(row * 65 + column);
}

TEST_F(JczBoard, DefaultSettingsUploadTheNullTable)
{
    // Settings that correct nothing leave the lists empty instead of filled with zeros. The upload
    // is still marked as pending, because the board has to be told to drop a table it may hold:
    // begin with 0, then end, with no entries between. The upload itself clears the pending mark.
    protocol.updateCorrectionTables();
    EXPECT_TRUE(protocol.correctionTable1.isEmpty());
    EXPECT_TRUE(worker().startupParamsPending.load());
    worker().uploadCorrection();
    ASSERT_EQ(usb.commands.size(), 2u);
    EXPECT_EQ(usb.commands[0][0], CmdCorrectionBegin);
    EXPECT_EQ(usb.commands[0][1], 0);
    EXPECT_EQ(usb.commands[1][0], CmdCorrectionEnd);
    EXPECT_FALSE(worker().startupParamsPending.load());
    EXPECT_TRUE(worker().requestDone.load());
}

TEST_F(JczBoard, BulgeOnGalvo1BendsOnlyItsTableAndIsUploadedWhole)
{
    protocol.Galvo_1_Bulge = 1.01f;
    protocol.updateCorrectionTables();
    const QList<int16_t> &t1 = protocol.correctionTable1;
    const QList<int16_t> &t2 = protocol.correctionTable2;
    ASSERT_EQ(t1.size(), 4225);
    for (int i = 0; i < 65; ++i) {
        EXPECT_EQ(entry(t1, i, 32), 0) << i;  // centre column
        EXPECT_EQ(entry(t1, 0, i), 0) << i;   // first row
        EXPECT_EQ(entry(t1, 64, i), 0) << i;  // last row
    }
    // Entries are sign and magnitude, not two's complement: bit 15 is the sign and the rest the
    // size. -328 is thus 0x8148, where two's complement would give 0xFEB8. The two ends of the
    // middle row bend by the same amount in opposite directions.
    EXPECT_EQ(uint16_t(entry(t1, 32, 0)), 0x8000 | 328);
    EXPECT_EQ(entry(t1, 32, 64), 328);
    // The mask drops the sign bit, so the sizes are compared; none may exceed the one at the ends
    // of the middle row.
    for (int i = 0; i < 4225; ++i)
        ASSERT_LE(std::abs(int(entry(t1, i / 65, i % 65) & 0x7FFF)), 328);
    EXPECT_TRUE(std::all_of(t2.begin(), t2.end(), [](int16_t v) { return v == 0; }));

    worker().uploadCorrection();
    // Each entry command carries the first table's value in word 1 and the second's in word 2.
    // Word 3 is 0 on the first entry and 1 on the next. Entry 32 * 65 = 2080 is row 32, column 0,
    // which shows that the rows go out in storage order.
    const auto entries = usb.only(CmdCorrectionEntry);
    ASSERT_EQ(entries.size(), 4225u);
    EXPECT_EQ(usb.commands.front()[1], 1); // begin with a table
    EXPECT_EQ(entries[0][3], 0);
    EXPECT_EQ(entries[1][3], 1);
    EXPECT_EQ(entries[32 * 65][1], uint16_t(0x8000 | 328));
    EXPECT_EQ(usb.commands.back()[0], CmdCorrectionEnd);
    EXPECT_FALSE(worker().commFailed.load());
}

TEST_F(JczBoard, SkewSaturatesAtTheCorner)
{
    protocol.Galvo_1_Skew = 2.0f;
    protocol.updateCorrectionTables();
    // The magnitude stops at 4095 however large the skew is. The opposite corner gets the same
    // size with the sign bit set, 0x8FFF.
    EXPECT_EQ(entry(protocol.correctionTable1, 64, 64), 4095);
    EXPECT_EQ(uint16_t(entry(protocol.correctionTable1, 0, 0)), 0x8000 | 4095);
    // Back to all ones: the tables go.
    protocol.Galvo_1_Skew = 1.0f;
    protocol.updateCorrectionTables();
    EXPECT_TRUE(protocol.correctionTable1.isEmpty());
    EXPECT_FALSE(worker().hasCorrectionTables());
}

TEST_F(JczBoard, ACorrectionFilesTablesAreUploadedAsTheyAre)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("lens.cor");
    // Builds a file by hand: 11 bytes of tag and 17 zeros put the scale at byte 28, and the 4225
    // pairs of 32-bit values start at byte 36. The whole file is 33836 bytes long.
    QByteArray bytes("JCZ_COR_2_1");
    bytes.append(QByteArray(17, '\0'));
    const double units = 600.0;
    bytes.append(reinterpret_cast<const char *>(&units), sizeof units);
    for (int i = 0; i < 4225; ++i) {
        // x climbs from -2000 to 2224 while y falls from 2000 to -2224. No two pairs are alike, so
        // swapped tables or shifted entries would show.
        const int32_t xy[2] = {i - 2000, 2000 - i};
        bytes.append(reinterpret_cast<const char *>(xy), sizeof xy);
    }
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    // Closing flushes the buffered bytes; the readers below open the file by its path.
    f.close();

    // The expected tables come from CorFile reading the same file, so this test covers the way
    // from the reader to the board, not the decoding of the file.
    CorFile reference;
    reference.setPath(path);
    QList<int16_t> x, y;
    ASSERT_TRUE(reference.isValid());
    ASSERT_TRUE(reference.getTables(x, y));

    protocol.CorrectionFile = path;
    protocol.Galvo_1_Bulge = 1.2f; // ignored while the file is in use
    protocol.updateCorrectionTables();
    EXPECT_TRUE(protocol.corFileValid);
    EXPECT_TRUE(protocol.corFileHasTable);
    EXPECT_EQ(protocol.correctionTable1, x);
    EXPECT_EQ(protocol.correctionTable2, y);
    worker().uploadCorrection();
    const auto entries = usb.only(CmdCorrectionEntry);
    ASSERT_EQ(entries.size(), 4225u);
    for (int i = 0; i < 4225; ++i) {
        ASSERT_EQ(entries[size_t(i)][1], uint16_t(x[i])) << i;
        ASSERT_EQ(entries[size_t(i)][2], uint16_t(y[i])) << i;
    }
}

// A file whose header reads but whose tables do not (here one past the size a correction file
// holds) is not taken: the correction loaded before stays in use, tables and flags alike, and
// the log says why. Before any file, that is the one computed from the six settings.
TEST_F(JczBoard, AFileWhoseTablesDoNotReadLeavesTheLoadedCorrectionAsItWas)
{
    QTemporaryDir dir;
    // The size is a minimum: 0 keeps the 33836 bytes of a normal file, while a larger one pads the
    // end with zeros. Header and tables are the same in both files, so the length alone makes the
    // difference.
    const auto write = [&](const char *name, qsizetype size) {
        QByteArray bytes("JCZ_COR_2_1");
        bytes.append(QByteArray(17, '\0'));
        const double units = 600.0;
        bytes.append(reinterpret_cast<const char *>(&units), sizeof units);
        for (int i = 0; i < 4225; ++i) {
            const int32_t xy[2] = {i - 2000, 2000 - i};
            bytes.append(reinterpret_cast<const char *>(xy), sizeof xy);
        }
        bytes.resize(std::max(size, bytes.size()), '\0');
        const QString path = dir.filePath(QLatin1String(name));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    };
    const QString good = write("good.cor", 0);
    const QString oversize = write("oversize.cor", 131073);

    // A bulge other than 1 makes the computed tables non-empty, so that keeping them can be told
    // from having no tables at all.
    protocol.Galvo_1_Bulge = 1.2f;
    QList<int16_t> computed1, computed2;
    protocol.computeCorrectionTables(computed1, computed2);
    {
        // This inner capture hides the fixture's own, so the message looked for comes from this
        // load.
        testsupport::LogCapture log;
        protocol.CorrectionFile = oversize;
        protocol.updateCorrectionTables();
        EXPECT_FALSE(protocol.corFileValid); // so the galvo scales are left as set
        EXPECT_EQ(protocol.correctionTable1, computed1);
        EXPECT_TRUE(protocol.correctionFileError.contains(QLatin1String("larger than"))) << protocol.correctionFileError.toStdString();
        EXPECT_TRUE(log.contains(QStringLiteral("its tables could not be read")));
    }
    protocol.CorrectionFile = good;
    protocol.updateCorrectionTables();
    ASSERT_TRUE(protocol.corFileValid);
    ASSERT_TRUE(protocol.correctionFileError.isEmpty());
    const QList<int16_t> loaded1 = protocol.correctionTable1;
    const QList<int16_t> loaded2 = protocol.correctionTable2;
    // If the file's tables equalled the computed ones, the checks after the second bad load could
    // not tell which of the two was kept.
    ASSERT_NE(loaded1, computed1);

    protocol.CorrectionFile = oversize;
    protocol.updateCorrectionTables();
    // The flags describe the correction in use, and the error text describes the latest attempt to
    // load one. Both can therefore be set at once, and a good load empties the text.
    EXPECT_TRUE(protocol.corFileValid);
    EXPECT_TRUE(protocol.corFileHasTable);
    EXPECT_EQ(protocol.correctionTable1, loaded1);
    EXPECT_EQ(protocol.correctionTable2, loaded2);
    EXPECT_FALSE(protocol.correctionFileError.isEmpty());
}

// --- Firmware download. ---

QList<JczFirmwareChunk> syntheticImage()
{
    // The addresses are deliberately not in rising order, so sorting the chunks would be noticed.
    // The lengths are given explicitly because the first chunk ends in a zero byte, which would
    // otherwise be taken for the end of the string.
    return {{0x0100, QByteArray("\x02\x01\x00", 3)},
            {0x0000, QByteArray(16, '\x5A')},
            {0x0E80, QByteArray("\x01\x02\x03\x04\x05\x06\x07\x08\x09", 9)}};
}

TEST_F(JczBoard, FirmwareIsHeldInResetWhileTheChunksGoInTableOrder)
{
    EXPECT_TRUE(worker().downloadFirmware(syntheticImage()));
    // Writing 1 to 0xE600 holds the controller in reset and writing 0 there lets it run. The three
    // chunks must lie between the two, each sent to its own address in the value field.
    const std::vector<ControlRecord> expected{
        {0x40, 0xA0, 0xE600, 0, QByteArray(1, '\x01')},
        {0x40, 0xA0, 0x0100, 0, QByteArray("\x02\x01\x00", 3)},
        {0x40, 0xA0, 0x0000, 0, QByteArray(16, '\x5A')},
        {0x40, 0xA0, 0x0E80, 0, QByteArray("\x01\x02\x03\x04\x05\x06\x07\x08\x09", 9)},
        {0x40, 0xA0, 0xE600, 0, QByteArray(1, '\x00')},
    };
    EXPECT_EQ(usb.controls, expected);
    EXPECT_EQ(messages, QStringList{"Flashing card driver..."});
}

TEST_F(JczBoard, AFailedChunkLeavesTheControllerInReset)
{
    // Transfers count from 0: 0 is the reset, 2 the second chunk, 4 the release. The failed one is
    // recorded too, hence failAt + 1. At 4 the release was itself attempted, so the check for its
    // absence covers just the earlier failures, where letting go would start half-loaded code.
    for (int failAt : {0, 2, 4}) {
        SCOPED_TRACE(failAt);
        usb.controls.clear();
        usb.failControlAt = failAt;
        EXPECT_FALSE(worker().downloadFirmware(syntheticImage()));
        ASSERT_EQ(int(usb.controls.size()), failAt + 1);
        if (failAt < 4) {
            for (const ControlRecord &c : usb.controls)
                EXPECT_FALSE(c.value == 0xE600 && c.data == QByteArray(1, '\x00'));
        }
    }
}

// --- Shutdown. ---

TEST_F(JczBoard, ShutdownParksTheBeamAndLeavesTheOutputsIdle)
{
    usb.signature = 0x2302;
    ASSERT_TRUE(worker().detectBoard());
    usb.commands.clear();
    usb.busyPolls = 3;
    worker().shutdownBoard();
    ASSERT_EQ(usb.packets.size(), 1);
    const QByteArray &p = usb.packets[0];
    ASSERT_EQ(p.size(), 3072);
    // A packet is 256 commands of six 16-bit words, low byte first, which makes 3072 bytes.
    // Command 4, word 1 starts at byte 4 * 12 + 2 = 50. The casts to uint8_t keep a byte above
    // 0x7F from being sign-extended into the upper half.
    auto word = [&p](int cmd, int w) {
        return uint16_t(uint8_t(p[cmd * 12 + 2 * w]) | (uint8_t(p[cmd * 12 + 2 * w + 1]) << 8));
    };
    EXPECT_EQ(word(0, 0), ListBegin);
    EXPECT_EQ(word(1, 0), ListDelay);
    EXPECT_EQ(word(1, 1), 800);
    EXPECT_EQ(word(2, 1), 664);
    EXPECT_EQ(word(3, 1), 15);
    EXPECT_EQ(word(4, 0), ListJump);
    EXPECT_EQ(word(4, 1), 0x8000);
    EXPECT_EQ(word(4, 4), 1);
    // The last of the 256 slots holds a no-op, since a short list is filled up to a whole packet.
    EXPECT_EQ(word(255, 0), ListNop);
    const auto gotos = usb.only(CmdGotoXY);
    ASSERT_EQ(gotos.size(), 1u);
    EXPECT_EQ(gotos[0][1], 0x8001);
    EXPECT_EQ(usb.commands.back()[0], CmdStartupLevel);
    EXPECT_EQ(usb.commands.back()[1], 409);
    EXPECT_EQ(usb.only(CmdTickle).back()[3], 0);
}

TEST_F(JczBoard, ShutdownWaitsEndOnAStuckOrUnpluggedBoard)
{
    worker().waitLimitMs = 300;
    usb.stuckBusy = true;
    QElapsedTimer clock;
    clock.start();
    worker().shutdownBoard();
    EXPECT_LT(clock.elapsed(), 3000);
    // Two waits of 300 ms make about 600 ms. The lower bound leaves room for coarse timing, and it
    // would fail if one of the waits were skipped.
    EXPECT_GE(clock.elapsed(), 500); // both waits ran to their limit

    // The board is still stuck as well, but now the transfers themselves fail, which commFailed
    // reports.
    usb.unplugged = true;
    clock.restart();
    worker().shutdownBoard();
    EXPECT_TRUE(worker().commFailed.load());
    EXPECT_LT(clock.elapsed(), 1000);
}

// This test does without the fixture, whose own driver would still hold the timer at the end and
// give the extra release something to let go.
TEST(JczBoardTimer, EachDriverHoldsTheTimerPeriodOnceForItsLife)
{
    testsupport::LogCapture log;
    {
        // The two lives overlap, so the holds are counted, not just switched on and off. Both
        // drivers must be gone before the log is read.
        Protocol_JCZFiber a;
        Protocol_JCZFiber b;
    }
    EXPECT_FALSE(log.contains("release without a hold"));
    holdTimerResolution(false); // every hold was given back: this one has none to release
    EXPECT_TRUE(log.contains("release without a hold"));
}

} // namespace

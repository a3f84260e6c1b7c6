// Jobs sent into a DSP controller's memory and started, files uploaded under a name, and the
// stored files listed, run, timed and deleted, against an emulated Ruida, TopWisdom or Trocen
// controller over UDP loopback and a byte-stream link.

#include "core/AppGlobals.h"
#include "core/MessageBoxes.h"
#include "document/DeviceDefinition.h"
#include "document/LaserDocument.h"
#include "laser/ConnectionKind.h"
#include "laser/connections/ConnectionLease.h"
#include "laser/connections/Connection_UDP.h"
#include "laser/dsp/DspPacket.h"
#include "laser/dsp/DspTransferPacer.h"
#include "laser/dsp/Protocol_Ruida.h"
#include "laser/dsp/Protocol_Topwisdom.h"
#include "laser/dsp/Protocol_Trocen.h"
#include "support/DspControllerEmulator.h"
#include "support/DspControllerFiles.h"
#include "support/DspJobFilePlans.h"
#include "support/DspOnEmulator.h"
#include "support/ScriptedMessageBoxes.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>

namespace {

using testsupport::DspControllerEmulator;
using testsupport::DspControllerFiles;
using testsupport::DspFamily;
using testsupport::DspFault;
using testsupport::OnEmulator;
using testsupport::ScriptedMessageBoxes;

// Spaces in the text serve to group bytes and are dropped: "e803 0001" gives the four bytes E8 03
// 00 01.
QByteArray hex(const char *text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

// Takes the driver's messages in the order they come. The level is dropped; the tests here look at
// the texts alone.
struct Messages : ProtocolMsgCallback
{
    void ProtocolMessage(const QString &text, int) override { texts << text; }
    // Matches the beginning of a text, since the drivers add figures or a file name: "File send
    // successful: 7 Kb ..." is found by "File send successful".
    bool has(const QString &start) const
    {
        for (const QString &t : texts)
            if (t.startsWith(start))
                return true;
        return false;
    }
    QStringList texts;
};

// Message boxes and a document for the names the drivers ask for.
struct Desk
{
    // Message boxes and document are reached through globals, so a Desk has to exist before a
    // driver asks for a name, and two must not live at the same time.
    Desk()
    {
        MessageBoxes::install(&boxes);
        appGlobals.document = &document;
    }
    // Runs before the members are destroyed, so the globals never point at a box or document that
    // is gone.
    ~Desk()
    {
        MessageBoxes::install(nullptr);
        appGlobals.document = nullptr;
    }
    // Answers are queued before the call under test. With no target answer queued, the name dialog
    // counts as cancelled.
    ScriptedMessageBoxes boxes;
    LaserDocument document;
};

// A driver on an emulated controller with its file side, found and set up, its link held.
template<class Driver>
struct Bench
{
    // Sets the driver up and, for Ruida, runs the detection, so a test begins with a controller
    // already found. Success ends up in ready instead of an assertion, because a constructor
    // cannot use ASSERT.
    Bench(DspFamily family, int32_t kind, int model = Protocol_Ruida::kDefaultModelIndex)
        : on(family, kind), files(on.controller), lease(on.link.get(), 1000, 0)
    {
        on.driver.messageCallback = &messages;
        on.driver.keySearch = false;
        on.driver.networkTimeout = 1500; // the long acknowledgement wait of lost packets
        // The branches use members of one driver class, such as modelIndex or answerOffset. As the
        // choice is made at compile time, the template still builds for the drivers that lack
        // them.
        if constexpr (std::is_same_v<Driver, Protocol_Ruida>) {
            // The detection tells the family from the board's word, before every transfer.
            const uint32_t word = model == 7 ? 0x6528 : model == 19 ? 0x9010 : 0x6500;
            // The emulator wants the board's word in the upper half: 0x6500 becomes 0x65000000.
            // The model found must be the one asked for, or the packet sizes and name lengths of
            // another model would be tested.
            on.controller.setHardwareWord(word << 16);
            ready = on.attached && on.driver.detectController() && on.driver.modelIndex() == model;
        } else if constexpr (std::is_same_v<Driver, Protocol_Trocen>) {
            // How far into an answer the content starts depends on the link: 4 bytes over UDP,
            // none elsewhere.
            on.driver.answerOffset = kind == ConnectionKindId::UDP ? 4 : 0;
            ready = on.attached;
        } else {
            ready = on.attached;
        }
        // Drops the packets of the detection, so that packet numbers in the tests count from the
        // first packet of the call under test.
        on.controller.clearRecord();
    }
    Driver &driver() { return on.driver; }
    DspControllerEmulator &controller() { return on.controller; }
    // Must stay the first member: files and lease are built from its controller and its link, and
    // members are initialised in the order of declaration and destroyed in reverse.
    OnEmulator<Driver> on;
    DspControllerFiles files;
    ConnectionLease lease;
    Messages messages;
    // Tests assert this first; on a controller that was not found, their results would say
    // nothing.
    bool ready = false;
};

// A Ruida job file of the lines plan for `model`, plain.
QByteArray ruidaJob(int model = Protocol_Ruida::kDefaultModelIndex)
{
    // A driver of its own writes the file, which leaves the state of the driver under test alone.
    // The model has to be set before writing, because the job's opening commands depend on it.
    Protocol_Ruida writer;
    writer.setModelIndex(model);
    testsupport::RuidaPlan p;
    JobSetup setup;
    testsupport::buildDspPlan(testsupport::DspPlanKind::Lines, p, setup);
    return p.write(writer, setup);
}

QByteArray dspJob(DspFamily family)
{
    // Any family other than TopWisdom gives a Trocen job; Ruida jobs come from ruidaJob.
    std::unique_ptr<Protocol> writer;
    if (family == DspFamily::TopWisdom)
        writer = std::make_unique<Protocol_Topwisdom>();
    else
        writer = std::make_unique<Protocol_Trocen>();
    testsupport::RuidaPlan p;
    JobSetup setup;
    testsupport::buildDspPlan(testsupport::DspPlanKind::Fill, p, setup);
    return p.write(*writer, setup);
}

// The largest packet the controller received, on the wire.
qsizetype largestPacket(const DspControllerEmulator &controller)
{
    // Stays 0 when nothing was received, so a test that relies on an upper bound also has to check
    // that the job arrived.
    qsizetype largest = 0;
    for (const auto &r : controller.received())
        largest = std::max(largest, r.wire.size());
    return largest;
}

// ---- Ruida --------------------------------------------------------------------------------

TEST(DspJobTransfer, RuidaJobArrivesWholeAndStartsOnEveryLink)
{
    const int32_t kinds[] = {ConnectionKindId::UDP, ConnectionKindId::Serial, ConnectionKindId::CDM};
    for (int32_t kind : kinds) {
        SCOPED_TRACE(kind);
        Desk desk;
        Bench<Protocol_Ruida> bench(DspFamily::Ruida, kind);
        ASSERT_TRUE(bench.ready);
        const QByteArray job = ruidaJob();
        // The window hands over a saved file in the controller's form.
        QByteArray saved = job;
        // Uses the key the driver holds now, as a saved file must be in the form that the driver's
        // current controller understands.
        for (char &b : saved)
            b = char(scrambleRuidaByte(bench.driver().keyState.key, uint8_t(b)));
        const QByteArray before = saved;
        // The flag keeps the driver from transforming the bytes a second time. The started job
        // below is compared with the plain one, so a double or missing transform would show.
        EXPECT_EQ(bench.driver().SendJob(saved, QString(), Protocol::kAlreadyScrambled), Protocol::kJobSent);
        // SendJob must leave the caller's array alone, since the window may send the same file
        // again.
        EXPECT_EQ(saved, before);
        // The controller works behind the link and may start the job a little after SendJob has
        // returned. The wait and the size check also guard front().
        ASSERT_TRUE(bench.files.waitForStartedJobs(1));
        ASSERT_EQ(bench.files.startedJobs().size(), 1);
        EXPECT_EQ(bench.files.startedJobs().front(), job);
        EXPECT_TRUE(bench.files.checksumsValid().front());
        EXPECT_TRUE(bench.messages.has("File send successful: "));
        // A progress of -1 means that no transfer is running; together with the closed dialog it
        // shows that the driver is ready for the next one.
        EXPECT_EQ(bench.driver().GetJobProgress(), -1.0f);
        EXPECT_EQ(bench.driver().progressDialog, nullptr);
    }
}

// A UDP link whose datagrams are limited, as a small network MTU limits them.
class LimitedUdp : public Connection_UDP
{
public:
    // Just the reported limit changes; datagrams still go out through Connection_UDP. The driver
    // has to ask for the limit and cut its packets to it.
    explicit LimitedUdp(int32_t limit) : m_limit(limit) {}
    int32_t MaxDatagramSize() override { return m_limit; }

private:
    int32_t m_limit;
};

TEST(DspJobTransfer, RuidaPacketsFitTheirLink)
{
    struct Case
    {
        const char *name;
        int32_t kind;
        int model;
        int32_t datagramLimit;
        qsizetype largest; // at most
    };
    // Sizes are as seen on the wire. Over UDP two checksum bytes are included, so the 1010-byte
    // preview command of model 7 makes 1012. On serial those two bytes are missing, which gives
    // 997 - 2 = 995.
    const Case cases[] = {
        {"serial", ConnectionKindId::Serial, 5, 0, 997 - 2}, // no checksum on the wire
        {"udp", ConnectionKindId::UDP, 5, 0, 1002},
        {"model 7", ConnectionKindId::UDP, 7, 0, 1012},
        {"datagram limit", ConnectionKindId::UDP, 5, 500, 500},
        // A model-7 preview command of 1010 bytes goes in pieces over a 500-byte limit.
        {"model 7 over 500", ConnectionKindId::UDP, 7, 500, 500},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Desk desk;
        Bench<Protocol_Ruida> bench(DspFamily::Ruida, c.kind, c.model);
        ASSERT_TRUE(bench.ready);
        std::unique_ptr<LimitedUdp> limited;
        // A limit of 0 keeps the bench's own link. Otherwise a second link to the same emulator
        // replaces it, with a local port of its own.
        if (c.datagramLimit) {
            limited = std::make_unique<LimitedUdp>(c.datagramLimit);
            bench.driver().controllerUdpPort = bench.controller().udpPort();
            bench.driver().localUdpPort = DspControllerEmulator::freeUdpPort();
            ASSERT_TRUE(DspControllerEmulator::attachUdp(bench.driver(), *limited));
            bench.driver().SetConnection(limited.get());
        }
        // The bench's lease holds its original link; this one holds whichever link the driver uses
        // now for the length of the transfer.
        ConnectionLease held(bench.driver().connection(), 1000, 0);
        QByteArray job = ruidaJob(c.model);
        if (c.model == 7) {
            // A job whose largest command is the 1010-byte preview block.
            QByteArray preview = hex("e711");
            preview.append(QByteArray(1008, '\x11'));
            job.prepend(preview);
        }
        EXPECT_EQ(bench.driver().SendJob(job, QString(), 0), Protocol::kJobSent);
        ASSERT_TRUE(bench.files.waitForStartedJobs(1));
        ASSERT_EQ(bench.files.startedJobs().size(), 1);
        // A command cut into pieces must be joined again without loss: at 500 bytes a packet the
        // 1010-byte preview needs at least three.
        EXPECT_EQ(bench.files.startedJobs().front(), job);
        EXPECT_LE(largestPacket(bench.controller()), c.largest);
        // Without a datagram limit the preview command must travel in one piece, so the largest
        // packet is exactly 1010 + 2 bytes and not merely below the bound.
        if (c.model == 7 && !c.datagramLimit)
            EXPECT_EQ(largestPacket(bench.controller()), 1012);
        // The limited link is destroyed before the bench at the end of this round, so the driver
        // goes back to the bench's link first.
        bench.driver().SetConnection(bench.on.link.get());
    }
}

TEST(DspJobTransfer, RuidaRefusesBadStatesWithAClearResult)
{
    struct Case
    {
        const char *name;
        int32_t kind;
        // Called once the bench is ready, so the trouble hits the transfer and not the detection.
        std::function<void(Bench<Protocol_Ruida> &)> arrange;
        int result;
        const char *message; // nullptr: none expected
    };
    // A controller that is busy refuses the job without a message, and a low-memory question not
    // answered with Yes cancels it. A lost link and a wrong acknowledgement both end in "File send
    // failed". The 20 stands for packets counted from the start of SendJob.
    const Case cases[] = {
        {"busy", ConnectionKindId::UDP,
         [](auto &b) { b.controller().setStatusWord(Protocol_Ruida::kStatusRunning); },
         Protocol::kJobRefused, nullptr},
        {"link lost on udp", ConnectionKindId::UDP,
         [](auto &b) { b.controller().loseLinkAfter(20); }, Protocol::kJobRefused, "File send failed"},
        {"link lost on serial", ConnectionKindId::Serial,
         [](auto &b) { b.controller().loseLinkAfter(20); }, Protocol::kJobRefused, "File send failed"},
        {"garbage for an acknowledgement", ConnectionKindId::UDP,
         [](auto &b) { b.controller().setFault(20, {DspFault::RawAnswer, 0, {hex("5a5a")}}); },
         Protocol::kJobRefused, "File send failed"},
        {"low memory, No", ConnectionKindId::UDP,
         [](auto &b) { b.controller().setRegister(DspControllerEmulator::kFreeMemoryRegister, 100); },
         Protocol::kJobCancelled, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Desk desk;
        Bench<Protocol_Ruida> bench(DspFamily::Ruida, c.kind);
        ASSERT_TRUE(bench.ready);
        c.arrange(bench);
        const QByteArray job = ruidaJob();
        // Large enough that the fault lands among the file's packets.
        QByteArray big = job;
        // Thirty commands of 993 bytes make 29790 bytes, thus about thirty packets at the UDP
        // size, and packet 20 lies well inside the file.
        for (int i = 0; i < 30; ++i)
            big.prepend(hex("c60100") + QByteArray(990, '\x01'));
        EXPECT_EQ(bench.driver().SendJob(big, QString(), 0), c.result);
        // Part of the file may have arrived by then; the controller must not start on it.
        EXPECT_TRUE(bench.files.startedJobs().isEmpty());
        if (c.message)
            EXPECT_TRUE(bench.messages.has(c.message)) << bench.messages.texts.join('|').toStdString();
        EXPECT_FALSE(bench.messages.has("File send successful"));
        EXPECT_EQ(bench.driver().GetJobProgress(), -1.0f);
        // The long acknowledgement wait belongs to the transfer. Left on after a failure, it would
        // carry over into the commands that follow.
        EXPECT_FALSE(bench.driver().longAck);
    }
}

// A UDP link that spoils the checksum of one datagram on its way.
class SpoilingUdp : public Connection_UDP
{
public:
    explicit SpoilingUdp(int spoilWrite) : m_spoil(spoilWrite) {}
    // Works on a copy, so the driver's buffer keeps the right bytes. Changing one bit of the first
    // byte spoils the checksum and leaves the length alone.
    int32_t Write(const char *data, int32_t length) override
    {
        QByteArray bytes(data, length);
        // The count goes up on each write, from 0, whether or not this one is spoilt. The length
        // is tested before the first byte is touched.
        if (m_writes++ == m_spoil && length > 0)
            bytes[0] = char(bytes[0] ^ 0x40);
        return Connection_UDP::Write(bytes.constData(), length);
    }

private:
    int m_spoil;
    int m_writes = 0;
};

TEST(DspJobTransfer, RuidaPacketWithAWrongChecksumIsRefusedAndNothingStarts)
{
    Desk desk;
    Bench<Protocol_Ruida> bench(DspFamily::Ruida, ConnectionKindId::UDP);
    ASSERT_TRUE(bench.ready);
    // Twelve packets of checks go first; the spoilt one carries file bytes.
    SpoilingUdp spoiling(14);
    // The driver moves to the spoiling link, which counts its own writes. Its count starts at 0
    // together with the emulator's cleared record, so write 14 is also received packet 14.
    bench.driver().controllerUdpPort = bench.controller().udpPort();
    bench.driver().localUdpPort = DspControllerEmulator::freeUdpPort();
    ASSERT_TRUE(DspControllerEmulator::attachUdp(bench.driver(), spoiling));
    bench.driver().SetConnection(&spoiling);
    ConnectionLease held(&spoiling, 1000, 0);
    QByteArray big = ruidaJob();
    for (int i = 0; i < 10; ++i)
        big.prepend(hex("c60100") + QByteArray(990, '\x01'));
    EXPECT_EQ(bench.driver().SendJob(big, QString(), 0), Protocol::kJobRefused);
    const QList<testsupport::DspReceived> received = bench.controller().received();
    // Must hold before at(14) is used below.
    ASSERT_GT(received.size(), 14);
    EXPECT_FALSE(received.at(14).accepted);
    EXPECT_TRUE(bench.messages.has("File send failed"));
    EXPECT_TRUE(bench.files.startedJobs().isEmpty());
    // The driver ends the broken transfer with one abort, so the controller is not left waiting
    // for the rest of the file.
    EXPECT_EQ(bench.files.aborts(), 1);
    // The spoiling link is destroyed before the bench, so it must not stay with the driver.
    bench.driver().SetConnection(bench.on.link.get());
}

TEST(DspJobTransfer, RuidaUploadIsStoredUnderItsNameAndListed)
{
    Desk desk;
    Bench<Protocol_Ruida> bench(DspFamily::Ruida, ConnectionKindId::UDP);
    ASSERT_TRUE(bench.ready);
    const QByteArray job = ruidaJob();
    // The name is put into capitals before it is used: the answer "job1" is stored as JOB1. The
    // second value is the overwrite box.
    desk.boxes.targetAnswers.append({"job1", true});
    EXPECT_EQ(bench.driver().UploadFile(job, QString(), 0), Protocol::kJobSent);
    // An upload alone ends by closing the stored file.
    ASSERT_FALSE(bench.controller().commands().isEmpty());
    EXPECT_EQ(bench.controller().commands().last(), QByteArray::fromHex("e700d7"));
    ASSERT_TRUE(bench.controller().files().contains("JOB1"));
    EXPECT_EQ(bench.controller().files().value("JOB1"), job);
    EXPECT_EQ(desk.document.controllerFileName, QByteArray("JOB1"));
    ASSERT_EQ(desk.boxes.targetRequests.size(), 1);
    // The name offered, KERFORAB, fills the limit of 8 exactly.
    EXPECT_EQ(desk.boxes.targetRequests.front().maxLength, 8);
    EXPECT_EQ(desk.boxes.targetRequests.front().fileName, QByteArray("KERFORAB"));
    EXPECT_TRUE(bench.files.startedJobs().isEmpty());

    // The register gives the run time in milliseconds. A listed line is the name, a tab and that
    // time, so 61000 reads as 1:01.000.
    bench.controller().setRegister(0x0711, 61000);
    QStringList listed;
    EXPECT_TRUE(bench.driver().ListFiles(listed, true));
    EXPECT_EQ(listed, QStringList({"JOB1\t1:01.000"}));

    // Run after upload: stored again over the old one (the box ticked), then started by index.
    desk.boxes.targetAnswers.append({"JOB1", true});
    EXPECT_EQ(bench.driver().UploadFile(job, QString(), Protocol::kRunAfterUpload), Protocol::kJobSent);
    EXPECT_TRUE(desk.boxes.shown.isEmpty()); // no overwrite question
    EXPECT_EQ(bench.files.runFiles(), QStringList({"JOB1"}));
}

TEST(DspJobTransfer, RuidaUploadChecksFileTableNameAndLimits)
{
    struct Case
    {
        const char *name;
        int model;
        // Goes into the count register alone. The emulator holds no files, so the files found at
        // the end are those of the upload.
        int32_t storedFiles;
        bool answerName;
        int result;
        int maxLength;
        const char *boxText;
    };
    // Index 5 refuses a new file once 99 are stored. Index 19 still takes one at 999 and refuses
    // at 1000, and it allows names of 16 characters instead of 8.
    const Case cases[] = {
        {"full table", 5, 99, true, Protocol::kJobCancelled, 8,
         "Your controller has 99 files stored, and will reject new files unless some are deleted."},
        {"model 19 takes 999", 19, 999, true, Protocol::kJobSent, 16, nullptr},
        {"model 19 full", 19, 1000, true, Protocol::kJobCancelled, 16,
         "Your controller has 1000 files stored, and will reject new files unless some are deleted."},
        {"name dialog cancelled", 5, 0, false, Protocol::kJobCancelled, 8, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Desk desk;
        Bench<Protocol_Ruida> bench(DspFamily::Ruida, ConnectionKindId::UDP, c.model);
        ASSERT_TRUE(bench.ready);
        bench.controller().setRegister(DspControllerEmulator::kFileCountRegister, c.storedFiles);
        if (c.answerName)
            desk.boxes.targetAnswers.append({"ABCDEFGHIJKLMNOP", true});
        // The name search reads the count too: list nothing so the name is new.
        bench.controller().setCommandHook(hex("e801"), [](const QByteArray &plain) {
            // The answer repeats the first four bytes of the command and adds a zero, which is an
            // empty name. Each stored entry thus reads as unnamed, and the search finds no file of
            // the same name.
            return std::optional<QList<QByteArray>>(QList<QByteArray>{plain.left(4) + '\0'});
        });
        EXPECT_EQ(bench.driver().UploadFile(ruidaJob(c.model), QString(), 0), c.result);
        // The name is asked for in each case, also when the table is full: the driver checks the
        // count after the dialog.
        ASSERT_FALSE(desk.boxes.targetRequests.isEmpty());
        EXPECT_EQ(desk.boxes.targetRequests.front().maxLength, c.maxLength);
        if (c.boxText) {
            ASSERT_FALSE(desk.boxes.shown.isEmpty());
            EXPECT_EQ(desk.boxes.shown.back().title, "Too many files");
            EXPECT_EQ(desk.boxes.shown.back().text, c.boxText);
        }
        // A refused or cancelled upload leaves nothing behind. A sent one is looked up under the
        // name cut to the limit.
        if (c.result == Protocol::kJobSent)
            EXPECT_TRUE(bench.controller().files().contains(QString("ABCDEFGHIJKLMNOP").left(c.maxLength)));
        else
            EXPECT_TRUE(bench.controller().files().isEmpty());
    }
}

TEST(DspJobTransfer, RuidaUploadTakesTheOverwriteChoiceFromTheDeviceAndKeepsIt)
{
    const QString key = QStringLiteral("overwriteFileByDefault");
    struct Case
    {
        const char *name;
        std::optional<bool> stored; // the device's choice before; none when never made
        bool ticked;                // the box as the operator leaves it
        QList<bool> answers;        // to "Overwrite?"
        bool boxStarts;
        int result;
        bool asked;
        bool overwritten;
        bool storedAfter;
    };
    // The box starts ticked when no choice was ever made, otherwise as stored. Ticking it is kept
    // on the device; clearing it holds for this upload alone, so in the last row the stored choice
    // stays on although the operator cleared the box.
    const Case cases[] = {
        {"never made: ticked, then kept", std::nullopt, true, {}, true, Protocol::kJobSent, false,
         true, true},
        {"off: the box starts clear; ticked now is kept", false, true, {}, false,
         Protocol::kJobSent, false, true, true},
        {"off and left clear: asked, No keeps the old file", false, false, {false}, false,
         Protocol::kJobCancelled, true, false, false},
        {"on, cleared this once: asked, Yes overwrites; the choice stays", true, false, {true},
         true, Protocol::kJobSent, true, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Desk desk;
        Bench<Protocol_Ruida> bench(DspFamily::Ruida, ConnectionKindId::UDP);
        ASSERT_TRUE(bench.ready);
        DeviceDefinition device;
        // With no choice made the key stays absent, which is a different state from a stored
        // false.
        if (c.stored)
            device.setBool(key, *c.stored);
        bench.driver().setDevice(&device);
        // The old file is the single byte D7, which no job written here equals, so the content
        // tells below whether it was replaced.
        bench.controller().storeFile("JOB1", hex("d7"));
        desk.boxes.targetAnswers.append({"JOB1", c.ticked});
        desk.boxes.yesNoAnswers = c.answers;
        const QByteArray job = ruidaJob();
        EXPECT_EQ(bench.driver().UploadFile(job, QString(), 0), c.result);
        ASSERT_EQ(desk.boxes.targetRequests.size(), 1);
        EXPECT_EQ(desk.boxes.targetRequests.front().overwrite, c.boxStarts);
        EXPECT_TRUE(desk.boxes.targetRequests.front().filesCheckable);
        // Looks for the question by title and text among all boxes shown, so that another box is
        // not taken for it.
        const bool asked = std::any_of(desk.boxes.shown.cbegin(), desk.boxes.shown.cend(), [](const auto &s) {
            return s.title == "Overwrite?" && s.text == "File exists already - overwrite it?";
        });
        EXPECT_EQ(asked, c.asked);
        EXPECT_EQ(bench.controller().files().value("JOB1"), c.overwritten ? job : hex("d7"));
        // Starts as the opposite of what is expected; a getBool that finds nothing and leaves it
        // alone cannot pass.
        bool after = !c.storedAfter;
        EXPECT_TRUE(device.getBool(key, after));
        EXPECT_EQ(after, c.storedAfter);
        // The device was declared after the bench and is destroyed first, so the driver must let
        // go of it here.
        bench.driver().setDevice(nullptr);
    }
}

TEST(DspJobTransfer, AFailedOverwriteSaysTheOldFileIsGone)
{
    Desk desk;
    Bench<Protocol_Ruida> bench(DspFamily::Ruida, ConnectionKindId::UDP);
    ASSERT_TRUE(bench.ready);
    bench.controller().storeFile("JOB1", hex("d7"));
    desk.boxes.targetAnswers.append({"JOB1", true});
    QByteArray big = ruidaJob();
    for (int i = 0; i < 30; ++i)
        big.prepend(QByteArray(1000, '\x01'));
    // The link goes during the file's packets, after the old file was deleted.
    bench.controller().setCommandHook(hex("e802e701"), [&](const QByteArray &) {
        // The hook runs on the name record, before the file's packets. Counting from what has been
        // received so far, the link goes some packets into the file, however many checks came
        // before.
        bench.controller().loseLinkAfter(int(bench.controller().received().size()) + 5);
        return std::optional<QList<QByteArray>>();
    });
    EXPECT_EQ(bench.driver().UploadFile(big, QString(), 0), Protocol::kJobRefused);
    EXPECT_FALSE(bench.controller().files().contains("JOB1"));
    // The old file cannot be brought back, so a bare "File send failed" would mislead the user;
    // the message has to name the file that was lost.
    EXPECT_TRUE(bench.messages.has("File send failed - the earlier file \"JOB1\" was deleted from the controller"))
        << bench.messages.texts.join('|').toStdString();
    EXPECT_TRUE(desk.boxes.shown.isEmpty()); // the box was ticked: no question
}

// A stream link whose last bytes never leave.
class NeverDrains : public Connection
{
public:
    // Passes nearly all calls on to a working link, so the packets do arrive and are acknowledged.
    // What differs is how the link reports the bytes still to be written.
    explicit NeverDrains(Connection &inner) : m_inner(inner) {}
    int32_t GetType() override { return m_inner.GetType(); }
    bool IsOpen() override { return m_inner.IsOpen(); }
    bool OpenWait(int32_t t) override { return m_inner.OpenWait(t); }
    void Open() override { m_inner.Open(); }
    // Does nothing, so that the inner link, which the bench still holds, stays open.
    void Disconnect() override {}
    int32_t Write(const char *d, int32_t n) override { return m_inner.Write(d, n); }
    // Returns at once, and BytesToWrite goes on reporting one byte, as a port does whose buffer
    // did not empty in the time allowed.
    void WaitForWritesDone(int32_t) override {}
    int64_t BytesToWrite() override { return 1; }
    bool Read(QByteArray &b) override { return m_inner.Read(b); }
    bool ReadLine(QByteArray &b) override { return m_inner.ReadLine(b); }

private:
    Connection &m_inner;
};

// Acknowledged packets alone do not make a success: bytes still in the link's buffer at the end
// mean that the job may not have left whole, and it must be reported as failed.
TEST(DspJobTransfer, ATransferWhoseLastBytesNeverLeaveFails)
{
    Desk desk;
    Bench<Protocol_Ruida> bench(DspFamily::Ruida, ConnectionKindId::Serial);
    ASSERT_TRUE(bench.ready);
    NeverDrains stuck(*bench.on.link);
    bench.driver().SetConnection(&stuck);
    bench.driver().keySearch = false;
    bench.driver().networkTimeout = 200;
    EXPECT_EQ(bench.driver().SendJob(ruidaJob(), QString(), 0), Protocol::kJobRefused);
    EXPECT_TRUE(bench.messages.has("File send failed"));
    EXPECT_FALSE(bench.messages.has("File send successful"));
    bench.driver().SetConnection(bench.on.link.get());
}

TEST(DspJobTransfer, AnInstantLinkNeverDividesByZero)
{
    Protocol_Ruida driver;
    int sleeps = 0;
    // The clock stands still at 0 and the sleep is counted instead of waited for, so the test
    // takes no time and the elapsed time is zero throughout.
    DspTransferPacer pacer(8 * 1000, 600.0, 16, 4, [] { return int64_t(0); },
                           [&](int) { ++sleeps; });
    for (int i = 0; i < 8; ++i)
        pacer.sent(1000, driver);
    // 8000 bytes within the same millisecond are over 600 bytes per millisecond.
    EXPECT_EQ(sleeps, 1);
    // An elapsed time of 0 counts as one millisecond. 8000 / 1024 = 7.8125 Kb in 1 ms gives 7812.5
    // Kb/sec, while the size itself is cut to the whole number 7.
    EXPECT_EQ(pacer.successText(), "File send successful: 7 Kb @ 7812.5 Kb/sec");
    EXPECT_EQ(pacer.labelText(), "Sending 7.8125 Kb - 00:00");
    // The pacer hands the share sent to the driver: 8000 of 8000 bytes is 1.0.
    EXPECT_FLOAT_EQ(driver.GetJobProgress(), 1.0f);
}

TEST(DspJobTransfer, RuidaFilesAreListedRunAndDeleted)
{
    Desk desk;
    Bench<Protocol_Ruida> bench(DspFamily::Ruida, ConnectionKindId::UDP);
    ASSERT_TRUE(bench.ready);
    QStringList listed;
    // An empty controller is a successful listing with no lines, not a failure.
    EXPECT_TRUE(bench.driver().ListFiles(listed, true));
    EXPECT_TRUE(listed.isEmpty());

    bench.controller().storeFile("A1", hex("d7"));
    bench.controller().storeFile("B2", hex("d7"));
    bench.controller().clearRecord();
    // File indexes start at 0 in the driver and at 1 in the command, so index 0 is sent as 0001.
    // EstimateFileTime(1) below is sent as 0002 for the same reason.
    EXPECT_TRUE(bench.driver().RunFile(0));
    EXPECT_EQ(bench.controller().commands().back(), hex("e803 0001"));
    EXPECT_TRUE(bench.driver().RunFileByName("B2"));
    EXPECT_EQ(bench.files.runFiles(), QStringList({"A1", "B2"}));
    // A name that is not stored is refused, and the progress dialog of the search is closed again.
    EXPECT_FALSE(bench.driver().RunFileByName("NONE"));
    EXPECT_EQ(bench.driver().progressDialog, nullptr);
    int index = -1;
    EXPECT_FALSE(bench.driver().FindFile("B2", index));
    EXPECT_TRUE(bench.driver().EstimateFileTime(1));
    EXPECT_EQ(bench.controller().commands().back(), hex("e804 0002"));
    // Deletes by looking the name up; B2 staying behind shows that the right index was used.
    EXPECT_TRUE(bench.driver().DeleteFileByName("A1"));
    EXPECT_EQ(bench.controller().files().keys(), QStringList({"B2"}));
    EXPECT_TRUE(bench.driver().DeleteAllFiles());
    // The last command carries zeros in place of file numbers, which clears the whole store at
    // once.
    EXPECT_EQ(bench.controller().commands().back(), hex("e800 0000 0000"));
    EXPECT_TRUE(bench.controller().files().isEmpty());

    // Busy: nothing is run.
    bench.controller().setStatusWord(Protocol_Ruida::kStatusRunning);
    // The record is emptied first, since the E8 03 commands of the earlier runs would otherwise be
    // found by the loop below.
    bench.controller().clearRecord();
    EXPECT_FALSE(bench.driver().RunFile(0));
    for (const QByteArray &command : bench.controller().commands())
        EXPECT_FALSE(command.startsWith(hex("e803")));
}

TEST(DspJobTransfer, RuidaDeletionCutShortByALostLinkIsFalse)
{
    Desk desk;
    Bench<Protocol_Ruida> bench(DspFamily::Ruida, ConnectionKindId::Serial);
    ASSERT_TRUE(bench.ready);
    bench.controller().storeFile("A1", hex("d7"));
    // The link goes right after the delete command.
    bench.controller().setCommandHook(hex("e800"), [&](const QByteArray &) {
        // Counts from the packets received when the delete command arrives, so the command itself
        // gets through and the talk that follows it does not.
        bench.controller().loseLinkAfter(int(bench.controller().received().size()) + 1);
        return std::optional<QList<QByteArray>>();
    });
    // The controller may well have deleted the file, but the driver cannot confirm it and must not
    // report success.
    EXPECT_FALSE(bench.driver().DeleteFile(0));
    EXPECT_EQ(bench.driver().progressDialog, nullptr);
}

TEST(DspJobTransfer, RunTimesReadAsMinutesOrHours)
{
    struct Case
    {
        int64_t ms;
        const char *text;
    };
    // 3599999 is the last value written without hours and 3600000 the first with them. 3723004 is
    // 1 hour, 2 minutes, 3 seconds and 4 milliseconds; minutes get a leading zero once hours stand
    // before them.
    const Case cases[] = {{0, "0:00.000"}, {61000, "1:01.000"}, {3599999, "59:59.999"},
                          {3600000, "1:00:00.000"}, {3723004, "1:02:03.004"}};
    for (const Case &c : cases)
        EXPECT_EQ(Protocol_DSP::runTimeText(c.ms), QByteArray(c.text)) << c.ms;
}

// ---- TopWisdom ----------------------------------------------------------------------------

TEST(DspJobTransfer, TopWisdomJobTakesItsNameAndPackets)
{
    const int32_t kinds[] = {ConnectionKindId::UDP, ConnectionKindId::LibUSB};
    for (int32_t kind : kinds) {
        SCOPED_TRACE(kind);
        Desk desk;
        Bench<Protocol_Topwisdom> bench(DspFamily::TopWisdom, kind);
        ASSERT_TRUE(bench.ready);
        const QByteArray job = dspJob(DspFamily::TopWisdom);
        desk.boxes.targetAnswers.append({"cut1", true});
        EXPECT_EQ(bench.driver().SendJob(job, QString(), 0), Protocol::kJobSent);
        ASSERT_TRUE(bench.files.waitForStartedJobs(1));
        ASSERT_EQ(bench.files.startedJobs().size(), 1);
        QByteArray expected = job;
        // The name takes 8 bytes at offset 8, after E2, the five length bytes and E2 01, and is
        // filled up with zeros. The rest of the file must stay as written, so the name is put in
        // without touching length or check.
        expected.replace(8, 8, QByteArray("CUT1\0\0\0\0", 8));
        EXPECT_EQ(bench.files.startedJobs().front(), expected);
        ASSERT_TRUE(bench.controller().files().contains("CUT1"));
        EXPECT_TRUE(bench.controller().refusedFiles().isEmpty());
        EXPECT_EQ(bench.controller().commands().back(), hex("e104d100"));
    }
    // 998 bytes are one packet, 999 two; the last one never carries a single byte, which no
    // acknowledgement could answer.
    for (const qsizetype size : {qsizetype(998), qsizetype(999), qsizetype(1996), qsizetype(1997)}) {
        SCOPED_TRACE(size);
        Desk desk;
        Bench<Protocol_Topwisdom> bench(DspFamily::TopWisdom, ConnectionKindId::UDP);
        desk.boxes.targetAnswers.append({"X", true});
        // The content does not matter here, just the size; the first byte is E2, as in a real
        // file's head.
        QByteArray job(size, '\x01');
        job[0] = char(0xE2);
        EXPECT_EQ(bench.driver().UploadFile(job, QString(), 0), Protocol::kJobSent);
        const QList<testsupport::DspReceived> packets = bench.controller().received();
        // Rounds up: 998 gives 1 packet, 999 and 1996 give 2, and 1997 gives 3.
        ASSERT_EQ(packets.size(), (size + 997) / 998);
        qsizetype carried = 0;
        for (const auto &packet : packets) {
            EXPECT_LE(packet.wire.size(), 1000);
            // Two checksum bytes and at least two bytes of the file. Filling packets to 998 bytes
            // would leave one byte over at 999 and 1997, so an earlier packet has to give one up.
            EXPECT_GE(packet.wire.size(), 4);
            carried += packet.wire.size() - 2;
        }
        // The checksums are taken off again, so the sum shows that no byte was dropped or sent
        // twice when the last packets were evened out.
        EXPECT_EQ(carried, size);
        if (size == 998)
            EXPECT_EQ(packets.front().wire.size(), 1000);
    }
}

TEST(DspJobTransfer, TopWisdomFilesWithTheirFullStopAndDeletes)
{
    Desk desk;
    Bench<Protocol_Topwisdom> bench(DspFamily::TopWisdom, ConnectionKindId::UDP);
    ASSERT_TRUE(bench.ready);
    bench.controller().storeFile("JOB1OUT", hex("00"));
    bench.controller().storeFile("PLAIN", hex("00"));
    bench.files.setRunTime("JOB1OUT", 61000);
    QStringList listed;
    EXPECT_TRUE(bench.driver().ListFiles(listed, false));
    // The controller holds JOB1OUT without a full stop, and the listing puts it back as JOB1.OUT.
    // PLAIN is listed as stored, and its time, never set, reads as zero.
    EXPECT_EQ(listed, QStringList({"JOB1.OUT\t1:01.000", "PLAIN\t0:00.000"}));
    EXPECT_TRUE(bench.driver().RunFileByName("PLAIN"));
    EXPECT_EQ(bench.files.runFiles(), QStringList({"PLAIN"}));
    // Takes the name as listed, so the driver has to match it to the stored JOB1OUT itself.
    EXPECT_TRUE(bench.driver().DeleteFileByName("JOB1.OUT"));
    EXPECT_EQ(bench.controller().files().keys(), QStringList({"PLAIN"}));
    EXPECT_FALSE(bench.driver().DeleteFileByName("NONE"));
    EXPECT_TRUE(bench.driver().DeleteAllFiles());
    EXPECT_TRUE(bench.controller().files().isEmpty());
}

// The controller takes the delete commands but keeps the file. The driver must notice that the
// file is still there and end with false instead of asking again without end.
TEST(DspJobTransfer, TopWisdomDeleteAllStopsWhenTheControllerKeepsTheFile)
{
    Desk desk;
    Bench<Protocol_Topwisdom> bench(DspFamily::TopWisdom, ConnectionKindId::UDP);
    ASSERT_TRUE(bench.ready);
    bench.controller().storeFile("KEEP", hex("00"));
    bench.files.setIgnoreDeletes(true);
    EXPECT_FALSE(bench.driver().DeleteAllFiles());
    EXPECT_TRUE(bench.controller().files().contains("KEEP"));
    EXPECT_EQ(bench.driver().progressDialog, nullptr);
}

// ---- Trocen -------------------------------------------------------------------------------

TEST(DspJobTransfer, TrocenJobArrivesAndStarts)
{
    const int32_t kinds[] = {ConnectionKindId::UDP, ConnectionKindId::LibUSB};
    for (int32_t kind : kinds) {
        SCOPED_TRACE(kind);
        Desk desk;
        Bench<Protocol_Trocen> bench(DspFamily::Trocen, kind);
        ASSERT_TRUE(bench.ready);
        const QByteArray job = dspJob(DspFamily::Trocen);
        // Makes sure that the last block is a partial one. With an exact multiple the test would
        // not show that a short block arrives at its right length.
        ASSERT_NE(job.size() % Protocol_Trocen::kTransferPayload, 0);
        EXPECT_EQ(bench.driver().SendJob(job, QString(), 0), Protocol::kJobSent);
        ASSERT_TRUE(bench.files.waitForStartedJobs(1));
        ASSERT_EQ(bench.files.startedJobs().size(), 1);
        EXPECT_EQ(bench.files.startedJobs().front(), job);
        // No name is queued for this job; it is stored under the driver's own KERFORA.
        EXPECT_TRUE(bench.controller().files().contains("KERFORA"));
        EXPECT_TRUE(bench.controller().refusedFiles().isEmpty());
        const QList<QByteArray> commands = bench.controller().commands();
        if (kind == ConnectionKindId::UDP) {
            // Numbered from 1.
            const auto it = std::find_if(commands.begin(), commands.end(), [](const QByteArray &c) {
                return c.startsWith(hex("0001e702e801"));
            });
            ASSERT_NE(it, commands.end());
            // The name starts after the two number bytes and the four of E7 02 E8 01. It fills 8
            // bytes with its closing zero.
            EXPECT_EQ(it->mid(6, 8), QByteArray("KERFORA\0", 8));
            // The file's packets have a count of their own: the name record is number 1 and the
            // first block after it is number 1 again.
            EXPECT_EQ((it + 1)->left(2), hex("0001"));
            EXPECT_EQ((it + 2)->left(2), hex("0002"));
        }
        EXPECT_EQ(commands.back(), hex("0001d843"));
    }
    // Busy: nothing is sent after the status read.
    Desk desk;
    Bench<Protocol_Trocen> bench(DspFamily::Trocen, ConnectionKindId::UDP);
    // A status of 1 reads as running.
    bench.controller().setRegister(0x0651, 1);
    EXPECT_EQ(bench.driver().SendJob(dspJob(DspFamily::Trocen), QString(), 0), Protocol::kJobRefused);
    EXPECT_EQ(bench.controller().received().size(), 1);
}

TEST(DspJobTransfer, TrocenListsInBatchesAndStopsAtAMissingRecord)
{
    for (const int32_t kind : {ConnectionKindId::UDP, ConnectionKindId::LibUSB}) {
        SCOPED_TRACE(kind);
        Desk desk;
        Bench<Protocol_Trocen> bench(DspFamily::Trocen, kind);
        ASSERT_TRUE(bench.ready);
        QStringList names;
        // The names run from F000 to F040, 41 in all, which is more than one batch can return.
        for (int i = 0; i < 41; ++i) {
            names << QString("F%1").arg(i, 3, 10, QLatin1Char('0'));
            bench.controller().storeFile(names.back(), hex("00"));
        }
        QStringList listed;
        EXPECT_TRUE(bench.driver().ListFiles(listed, false));
        QStringList expected;
        for (const QString &n : names)
            expected << n + '\t';
        // No time follows the tab here, and the order is that of the controller's positions.
        EXPECT_EQ(listed, expected);
        int batches = 0;
        for (const QByteArray &c : bench.controller().commands())
            if (c.startsWith(hex("0001e701")))
                ++batches;
        EXPECT_EQ(batches, 2);

        // A batch answer without the record of position 30 keeps the 29 before it.
        bench.files.dropNameRecordsFrom(30);
        listed.clear();
        EXPECT_FALSE(bench.driver().ListFiles(listed, false));
        // Positions count from 1, so the 29 names kept are F000 to F028. What arrived stays in the
        // list although the call returns false.
        EXPECT_EQ(listed, expected.mid(0, 29));
        EXPECT_EQ(bench.driver().progressDialog, nullptr);

        bench.controller().clearRecord();
        EXPECT_TRUE(bench.driver().RunFile(0));
        EXPECT_EQ(bench.controller().commands().back(), hex("0001 e703 0001"));
        // While the listing fails, running by name fails too, even for F000, whose record does
        // arrive.
        EXPECT_FALSE(bench.driver().RunFileByName("F000"));
    }
}

TEST(DspJobTransfer, TrocenNameRecordsNeverReadPastTheAnswer)
{
    Protocol_Trocen driver;
    driver.answerOffset = 0;
    struct Case
    {
        const char *name;
        QByteArray answer;
        bool ok;
        QStringList listed;
    };
    // A record is E7 01, a two-byte position, the name and a zero. Extra zeros before the next
    // record are skipped. A record with a cut head or without its closing zero is dropped and
    // makes the call false. A name over 12 characters is shortened, and reading goes on after its
    // real end.
    const Case cases[] = {
        {"whole", hex("e7010001") + QByteArray("AB\0\0", 4) + hex("e7010002") + QByteArray("CD\0", 3),
         true, {"AB\t", "CD\t"}},
        {"head cut", hex("e7010001") + QByteArray("AB\0", 3) + hex("e701"), false, {"AB\t"}},
        {"name without its zero", hex("e7010001") + QByteArray("AB\0", 3) + hex("e7010002") + "CDEF",
         false, {"AB\t"}},
        {"twelve and more", hex("e7010001") + QByteArray("ABCDEFGHIJKLMN\0", 15) + hex("e7010002") + QByteArray("X\0", 2),
         true, {"ABCDEFGHIJKL\t", "X\t"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QStringList listed;
        // Reads two records starting at position 1. Names already read stay in the list when a
        // later record is broken.
        EXPECT_EQ(driver.readNameBatch(c.answer, 1, 2, listed), c.ok);
        EXPECT_EQ(listed, c.listed);
    }
}

// ---- Uploads on every driver --------------------------------------------------------------

// What an upload left: its result, the driver's messages, the name length asked for (0: no
// name asked), the controller's files and the jobs it started.
struct UploadOutcome
{
    bool ready = false;
    // Stays -1 if the upload was never made.
    int result = -1;
    QStringList messages;
    int nameLength = 0;
    QMap<QString, QByteArray> files;
    qsizetype started = 0;
    bool progressClosed = false;
};

using UploadArrange = std::function<void(DspControllerEmulator &, ScriptedMessageBoxes &)>;

// Runs one upload on a desk and bench of its own and copies out what the checks need, as both are
// gone when it returns. The desk is made first, so that it outlives the driver that uses it.
template<class Driver>
UploadOutcome uploadOn(DspFamily family, int32_t kind, const QByteArray &job,
                       const UploadArrange &arrange)
{
    UploadOutcome out;
    Desk desk;
    Bench<Driver> bench(family, kind);
    out.ready = bench.ready;
    if (!bench.ready)
        return out;
    // The detection is over and the record is empty here, so a link set to fail after n packets
    // counts the packets of the upload alone.
    arrange(bench.controller(), desk.boxes);
    out.result = bench.driver().UploadFile(job, QString(), 0);
    out.messages = bench.messages.texts;
    // With no request made the length stays 0, which is how a case shows that the driver gave up
    // before asking for a name.
    if (!desk.boxes.targetRequests.isEmpty())
        out.nameLength = desk.boxes.targetRequests.front().maxLength;
    out.files = bench.controller().files();
    out.started = bench.files.startedJobs().size();
    out.progressClosed = bench.driver().progressDialog == nullptr
                         && bench.driver().GetJobProgress() == -1.0f;
    return out;
}

TEST(DspJobTransfer, UploadsSayHowTheyEnded)
{
    const auto named = [](DspControllerEmulator &, ScriptedMessageBoxes &boxes) {
        boxes.targetAnswers.append({"cut1", true});
    };
    const auto unnamed = [](DspControllerEmulator &, ScriptedMessageBoxes &) {};
    // The name is queued here as well. A driver that failed to notice the busy state would go on
    // and store the file, instead of being stopped by a cancelled dialog.
    const auto busy = [](DspControllerEmulator &c, ScriptedMessageBoxes &boxes) {
        boxes.targetAnswers.append({"cut1", true});
        if (c.family() == DspFamily::Ruida)
            c.setStatusWord(Protocol_Ruida::kStatusRunning);
        else
            c.setRegister(0x0651, 1); // the Trocen status word: running
    };
    // The Ruida file's packets start after its name record; the link goes four packets later.
    const auto ruidaLinkLost = [](DspControllerEmulator &c, ScriptedMessageBoxes &boxes) {
        boxes.targetAnswers.append({"cut1", true});
        c.setCommandHook(hex("e802e701"), [&c](const QByteArray &) {
            c.loseLinkAfter(int(c.received().size()) + 5);
            return std::optional<QList<QByteArray>>();
        });
    };
    // The E7 00 D7 that closes the stored file is lost: no acknowledgement comes, and the
    // controller keeps no file (the hook stands in for the file side's own).
    const auto closeUnacknowledged = [](DspControllerEmulator &c, ScriptedMessageBoxes &boxes) {
        boxes.targetAnswers.append({"cut1", true});
        c.setCommandHook(hex("e700d7"), [&c](const QByteArray &) {
            // Goes silent on the close itself, after the file's packets have been acknowledged, so
            // that just this one acknowledgement is missing.
            c.setSilent(true);
            return std::optional<QList<QByteArray>>();
        });
    };
    // TopWisdom sends the file first thing, Trocen after its status read and name record: two
    // of the file's packets get through.
    const auto linkLostAfter = [](int packets) {
        // The number is captured by value because the function returned here is called long after
        // linkLostAfter has ended.
        return [packets](DspControllerEmulator &c, ScriptedMessageBoxes &boxes) {
            boxes.targetAnswers.append({"cut1", true});
            c.loseLinkAfter(packets);
        };
    };

    // Thirty blocks of 1000 bytes take the file far beyond the few packets that get through before
    // the link goes.
    QByteArray bigRuida = ruidaJob();
    for (int i = 0; i < 30; ++i)
        bigRuida.prepend(QByteArray(1000, '\x01'));
    const QByteArray topWisdom = dspJob(DspFamily::TopWisdom);
    const QByteArray trocen = dspJob(DspFamily::Trocen);
    // Never whole: the link goes first.
    const QByteArray bigTopWisdom = topWisdom + QByteArray(8000, '\x01');
    const QByteArray bigTrocen = trocen + QByteArray(8000, '\x01');

    using Run = UploadOutcome (*)(DspFamily, int32_t, const QByteArray &, const UploadArrange &);
    // The three instances have the same signature, so plain function pointers let one table hold
    // the cases of all drivers.
    const Run ruida = &uploadOn<Protocol_Ruida>;
    const Run tw = &uploadOn<Protocol_Topwisdom>;
    const Run tr = &uploadOn<Protocol_Trocen>;
    const QStringList sendFailed{"File send failed"};
    const QStringList uploadFailed{"File upload failed"};
    // The wording differs by driver: a Ruida upload reports the sending and then the upload, while
    // TopWisdom and Trocen report a failed sending alone. On success Ruida says "File send
    // successful" and the others "File upload succeeded".
    const QStringList bothFailed{"File send failed", "File upload failed"};
    const QStringList succeeded{"File upload succeeded"};
    const QStringList sentOrSucceeded{"File send successful", "File upload succeeded"};

    struct Case
    {
        const char *name;
        Run run;
        DspFamily family;
        int32_t kind;
        QByteArray job;
        UploadArrange arrange;
        int result;
        // 0 in the busy rows, where the driver must give up before the dialog. Otherwise 8 for
        // Ruida and TopWisdom and 12 for Trocen.
        int nameLength;
        QStringList said;      // each starts one of the messages
        QStringList neverSaid; // none starts any
        const char *stored;    // the one file the controller holds; none when nullptr
    };
    // A cancelled dialog or a busy controller makes Ruida say that the upload failed, whereas
    // TopWisdom and Trocen need not say anything. With the close unacknowledged, both "File send
    // successful" and "File upload failed" must appear, as the two steps end differently.
    const Case cases[] = {
        {"Ruida: stored", ruida, DspFamily::Ruida, ConnectionKindId::UDP, ruidaJob(), named,
         Protocol::kJobSent, 8, {"File send successful"}, bothFailed, "CUT1"},
        {"Ruida: name dialog cancelled", ruida, DspFamily::Ruida, ConnectionKindId::UDP,
         ruidaJob(), unnamed, Protocol::kJobCancelled, 8, uploadFailed, sentOrSucceeded, nullptr},
        {"Ruida: busy", ruida, DspFamily::Ruida, ConnectionKindId::UDP, ruidaJob(), busy,
         Protocol::kJobRefused, 0, uploadFailed, sentOrSucceeded, nullptr},
        // Every packet of the file went; only the close did not.
        {"Ruida: the closing E7 00 D7 unacknowledged", ruida, DspFamily::Ruida,
         ConnectionKindId::UDP, ruidaJob(), closeUnacknowledged, Protocol::kJobRefused, 8,
         {"File send successful", "File upload failed"}, {"File upload succeeded"}, nullptr},
        {"Ruida: link lost on serial", ruida, DspFamily::Ruida, ConnectionKindId::Serial,
         bigRuida, ruidaLinkLost, Protocol::kJobRefused, 8, bothFailed, sentOrSucceeded, nullptr},
        {"Ruida: link lost on FTDI", ruida, DspFamily::Ruida, ConnectionKindId::CDM, bigRuida,
         ruidaLinkLost, Protocol::kJobRefused, 8, bothFailed, sentOrSucceeded, nullptr},
        {"TopWisdom: stored", tw, DspFamily::TopWisdom, ConnectionKindId::UDP, topWisdom, named,
         Protocol::kJobSent, 8, succeeded, sendFailed, "CUT1"},
        {"TopWisdom: name dialog cancelled", tw, DspFamily::TopWisdom, ConnectionKindId::UDP,
         topWisdom, unnamed, Protocol::kJobCancelled, 8, {}, sentOrSucceeded, nullptr},
        {"TopWisdom: link lost on USB", tw, DspFamily::TopWisdom, ConnectionKindId::LibUSB,
         bigTopWisdom, linkLostAfter(2), Protocol::kJobRefused, 8, sendFailed, sentOrSucceeded,
         nullptr},
        {"Trocen: stored", tr, DspFamily::Trocen, ConnectionKindId::UDP, trocen, named,
         Protocol::kJobSent, 12, succeeded, sendFailed, "CUT1"},
        {"Trocen: stored over USB", tr, DspFamily::Trocen, ConnectionKindId::LibUSB, trocen,
         named, Protocol::kJobSent, 12, succeeded, sendFailed, "CUT1"},
        {"Trocen: name dialog cancelled", tr, DspFamily::Trocen, ConnectionKindId::UDP, trocen,
         unnamed, Protocol::kJobCancelled, 12, {}, sentOrSucceeded, nullptr},
        {"Trocen: busy", tr, DspFamily::Trocen, ConnectionKindId::UDP, trocen, busy,
         Protocol::kJobRefused, 0, {}, sentOrSucceeded, nullptr},
        {"Trocen: link lost on USB", tr, DspFamily::Trocen, ConnectionKindId::LibUSB, bigTrocen,
         linkLostAfter(4), Protocol::kJobRefused, 12, sendFailed, sentOrSucceeded, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const UploadOutcome out = c.run(c.family, c.kind, c.job, c.arrange);
        // Ends the whole test if a controller was not set up, as the outcome would then hold just
        // its starting values.
        ASSERT_TRUE(out.ready);
        const auto saidOne = [&out](const QString &start) {
            // The messages may come in any order and with text added at the end; it is enough that
            // one of them starts as given.
            return std::any_of(out.messages.cbegin(), out.messages.cend(),
                               [&start](const QString &m) { return m.startsWith(start); });
        };
        const std::string messages = out.messages.join('|').toStdString();
        EXPECT_EQ(out.result, c.result) << messages;
        for (const QString &text : c.said)
            EXPECT_TRUE(saidOne(text)) << text.toStdString() << " not in " << messages;
        for (const QString &text : c.neverSaid)
            EXPECT_FALSE(saidOne(text)) << text.toStdString() << " in " << messages;
        EXPECT_EQ(out.nameLength, c.nameLength);
        // Compares the full list of names, so a file left behind by a broken upload fails the case
        // just as a missing one does.
        EXPECT_EQ(out.files.keys(), c.stored ? QStringList{c.stored} : QStringList());
        EXPECT_EQ(out.started, 0); // an upload alone starts nothing
        EXPECT_TRUE(out.progressClosed);
    }
}

} // namespace

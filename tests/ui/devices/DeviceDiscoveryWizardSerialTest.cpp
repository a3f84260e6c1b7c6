// The discovery scan's serial pass against USB serial adapters emulated by umockdev, each
// adapter's far end played by a scripted controller that records every byte it receives (the
// binary re-runs itself under umockdev-wrapper).

#include "core/AppGlobals.h"
#include "document/DocumentPrefs.h"
#include "laser/ConnectionKind.h"
#include "laser/DeviceTypes.h"
#include "laser/connections/SerialPortList.h"
#include "support/LogCapture.h"
#include "support/PtyControllerPeer.h"
#include "support/UmockdevBed.h"
#include "ui/devices/DeviceDiscoveryWizard.h"

#include "laser/RuidaScramble.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QPointer>
#include <QProgressDialog>
#include <QJsonArray>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <fcntl.h>
#include <memory>
#include <unistd.h>

namespace {

// The Ruida detection over a serial link: the hardware-word read, without its checksum, under
// each candidate key in turn.
QByteArray ruidaKeyProbes()
{
    QByteArray out;
    // The probe sends the same four bytes under one key after another, so twelve keys give 48
    // bytes. The order of kRuidaKeyBytes is part of the expectation, because the received bytes
    // are compared whole.
    for (const uint8_t key : kRuidaKeyBytes)
        for (const char b : QByteArray::fromHex("da00057e"))
            out.append(char(scrambleRuidaByte(key, uint8_t(b))));
    return out;
}

// The TopWisdom set-up over a serial link: the bed-size read (no header) under its key byte,
// once for each of its two attempts.
QByteArray topWisdomBedProbes()
{
    QByteArray out;
    // Each attempt sends the same eight bytes, XORed one by one with 0x63, so the result is 16
    // bytes long and its first byte is 0xd4 ^ 0x63 = 0xb7.
    for (int attempt = 0; attempt < 2; ++attempt)
        for (const char b : QByteArray::fromHex("d4000026d4000036"))
            out.append(char(uint8_t(b) ^ 0x63));
    return out;
}

// The comma expression runs the re-execution during static initialisation, before main() and hence
// before any test; the value itself is just true.
const bool kUnderUmockdev = (testsupport::UmockdevBed::reexecUnderWrapper(), true);

using Peer = testsupport::PtyControllerPeer;
using Script = Peer::Script;

// What the GRBL handshake writes: its wake-up line, the identity query, the model query twice
// when the identity named no model, and the settings dump.
const QByteArray kGrblWrites = QByteArrayLiteral("\n$i\n$c\n$c\n$$\n");
const QByteArray kGrblWritesKnownBoard = QByteArrayLiteral("\n$i\n$$\n");
const QByteArray kXToolWrites = QByteArrayLiteral("M17\nM100\n$i\r\n$$\n");
// Ends before $$: the settings dump is not asked for when the earlier commands got no answer.
const QByteArray kXToolWritesUnanswered = QByteArrayLiteral("M17\nM100\n$i\r\n");
const QByteArray kSmoothieWrites = QByteArrayLiteral("?\ncat sd/config.txt\n");

// Scripts a GRBL board from its replies to $i and $$. Any other line, $c included, is answered
// with a plain ok and so names no model. Pass an empty banner for a board that stays silent until
// it is asked.
Script grbl(const QList<QByteArray> &identity, const QList<QByteArray> &dump,
            const QByteArray &banner = QByteArrayLiteral("Grbl 1.1h ['$' for help]"))
{
    Script s;
    s.banner = banner;
    s.answers.insert("$i", identity);
    s.answers.insert("$$", dump);
    s.otherwise = {QByteArrayLiteral("ok")};
    return s;
}

// Rates are per minute, as GRBL reports them: $110=5000 becomes 5000 / 60, about 83.3 per second,
// in the simulation settings. $130 and $131 supply the 400 by 300 bed. There is no $122, which is
// why the Z acceleration is expected to be 0.
const QList<QByteArray> kRates5000 = {"$110=5000", "$111=5000", "$112=500", "$120=800",
                                      "$121=700", "$130=400", "$131=300", "ok"};

// The record a scan should give. An empty initialiser leaves name null and so means that nothing
// may be found, while an empty displayName means the same text as name.
struct Expected
{
    const char *name = nullptr; // null: no record
    const char *displayName = "";
    float width = 0, height = 0;
    int32_t baudRate = 115200;
    bool speedsPerMinute = true;
};

// One adapter with its expected outcome. The scripts are keyed by baud rate, and writes holds a
// baud rate and the bytes for each opening, so in runRows() an empty list says the port must not
// be opened.
struct Row
{
    const char *what;
    uint16_t vendor, product;
    QMap<int32_t, Script> scripts;
    Expected expected;
    // Bytes received per opening, in order.
    QList<QPair<int32_t, QByteArray>> writes;
};

// Gives each test an empty bed, a temporary settings folder and reset port-list state, and puts
// changed globals back afterwards. Tests plug in adapters, run DeviceDiscover() and then compare
// the records and, in most cases, what the far ends received.
class DeviceDiscoveryWizardSerialTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!testsupport::UmockdevBed::inMockEnvironment())
            GTEST_SKIP() << "umockdev-wrapper is not available";
        ASSERT_TRUE(folder.isValid());
        savedFolder = appGlobals.settingsFolder;
        appGlobals.settingsFolder = folder.path();
        registerConnectionKinds();
        registerDeviceTypes();
        setSerialPortSource({}, {});
        resetSerialPortListState();
        DocumentPrefs::setSerialPortExcludes({});
        hadPreferences = DocumentPrefs::preferencesExist();
        bed = std::make_unique<testsupport::UmockdevBed>();
    }
    void TearDown() override
    {
        // The peers work on descriptors obtained from the bed, so they have to go first.
        peers.clear();
        bed.reset();
        DocumentPrefs::setSerialPortExcludes({});
        DocumentPrefs::setPreferencesExist(hadPreferences);
        appGlobals.settingsFolder = savedFolder;
    }
    // Plugs in adapter `index` with the given ids; its far end plays `scripts` (per speed).
    Peer &plug(int index, uint16_t vendor, uint16_t product, QMap<int32_t, Script> scripts)
    {
        const std::string name = testsupport::uniqueTtyName(index);
        EXPECT_TRUE(bed->addUsbSerial(name, vendor, product, "Maker", "USB Serial",
                                      "S" + std::to_string(index)));
        const int fd = bed->masterFd(name);
        EXPECT_GE(fd, 0);
        // Held by pointer so that the returned reference survives growth of the vector by later
        // plug() calls. It is valid until peers.clear().
        peers.push_back(std::make_unique<Peer>(fd, std::move(scripts)));
        return *peers.back();
    }
    // Scans with each row's adapter alone on the bed; `check` judges the results.
    template<typename Check>
    void runRows(const QList<Row> &rows, const Check &check);
    static QString portName(int index) { return QString::fromStdString(testsupport::uniqueTtyName(index)); }

    // A failed ASSERT in here returns from this helper alone, so a caller that goes on to read
    // results.first() has to check the size itself.
    static void expectRecord(const QList<DiscoveredDevice> &results, const Expected &e, int index)
    {
        if (!e.name) {
            EXPECT_TRUE(results.isEmpty()) << results.value(0).name.toStdString();
            return;
        }
        ASSERT_EQ(results.size(), 1);
        const DiscoveredDevice &d = results.first();
        EXPECT_EQ(d.name, QString::fromLatin1(e.name));
        // An empty displayName starts with the terminating zero, so the comparison falls back to
        // name.
        EXPECT_EQ(d.displayName, QString::fromLatin1(*e.displayName ? e.displayName : e.name));
        EXPECT_FLOAT_EQ(d.width, e.width);
        EXPECT_FLOAT_EQ(d.height, e.height);
        EXPECT_EQ(d.baudRate, e.baudRate);
        EXPECT_EQ(d.speedsPerMinute, e.speedsPerMinute);
        EXPECT_EQ(d.port, portName(index));
        EXPECT_EQ(d.connectionKind, 0);
    }

    QTemporaryDir folder;
    QString savedFolder;
    bool hadPreferences = false;
    std::unique_ptr<testsupport::UmockdevBed> bed;
    std::vector<std::unique_ptr<Peer>> peers;
};


template<typename Check>
void DeviceDiscoveryWizardSerialTest::runRows(const QList<Row> &rows, const Check &check)
{
    int index = 0;
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        peers.clear();
        // The old bed is destroyed before its successor is built; assigning the new one directly
        // would have both alive for a moment.
        bed.reset();
        bed = std::make_unique<testsupport::UmockdevBed>();
        Peer &peer = plug(index, row.vendor, row.product, row.scripts);
        DeviceDiscoveryWizard wizard;
        wizard.DeviceDiscover();
        expectRecord(wizard.results, row.expected, index);
        // Runs even if expectRecord() failed, so check has to cope with any number of results.
        check(wizard.results, row);
        const QList<Peer::Session> sessions = peer.sessions();
        ASSERT_EQ(sessions.size(), row.writes.size());
        for (qsizetype i = 0; i < sessions.size(); ++i) {
            EXPECT_EQ(sessions.at(i).baud, row.writes.at(i).first) << "opening " << i;
            EXPECT_EQ(sessions.at(i).received, row.writes.at(i).second) << "opening " << i;
        }
        ++index;
    }
}

} // namespace

// Shows what settles a CH340 adapter at 115200 baud. An [OPT:] line or a machine name in the
// identity reply is enough for a GRBL record. With neither, the scan opens the port again at
// 230400 for an xTool, and as this far end has no script for that speed, nothing is recorded.
TEST_F(DeviceDiscoveryWizardSerialTest, GrblBoardsOnACh340)
{
    Script mks = grbl({"[VER:1.1h.20190825:]", "[MSG:Using machine:MKS DLC32]", "ok"}, kRates5000);
    const QList<Row> rows = {
        {"GRBL 1.1 with its options",
         0x1A86, 0x7523,
         {{115200, grbl({"[VER:1.1h.20190825:]", "[OPT:V,15,128]", "ok"}, kRates5000)}},
         {"GRBL", "", 400, 300, 115200, true},
         {{115200, kGrblWrites}}},
        {"GRBL 1.1 without options, then no xTool",
         0x1A86, 0x7523,
         {{115200, grbl({"[VER:1.1h.20190825:]", "ok"}, kRates5000)}},
         {},
         {{115200, kGrblWrites}, {230400, kXToolWritesUnanswered}}},
        {"GRBL 1.1 without options on an MKS DLC32",
         0x1A86, 0x7523,
         {{115200, mks}},
         {"GRBL", "", 400, 300, 115200, true},
         {{115200, kGrblWritesKnownBoard}}},
    };
    runRows(rows, [](const QList<DiscoveredDevice> &results, const Row &) {
                if (results.size() == 1) {
                    const DiscoveredDevice &d = results.first();
                    EXPECT_TRUE(d.settings.isEmpty());
                    EXPECT_FALSE(d.enableDtr); // the first opening did not raise DTR
                    EXPECT_FLOAT_EQ(d.simSettings.maxSpeedX, 5000.0f / 60.0f);
                    EXPECT_FLOAT_EQ(d.simSettings.maxSpeedY, 5000.0f / 60.0f);
                    EXPECT_FLOAT_EQ(d.simSettings.maxSpeedZ, 500.0f / 60.0f);
                    EXPECT_FLOAT_EQ(d.simSettings.rapidSpeed, 5000.0f / 60.0f);
                    EXPECT_FLOAT_EQ(d.simSettings.maxAccelX, 800.0f);
                    EXPECT_FLOAT_EQ(d.simSettings.scanAccelY, 700.0f);
                    EXPECT_FLOAT_EQ(d.simSettings.maxAccelZ, 0.0f);
                }
            });
}

// The far end is scripted for 230400 baud alone, so the first opening gets silence after the
// identity query and the second finds the model. The dump holds nothing but ok, so the 432 by 406
// bed and the settings checked below come with the recognised model and not from the board's
// replies.
TEST_F(DeviceDiscoveryWizardSerialTest, XToolAnswersOnlyAtItsOwnSpeed)
{
    Script xtool;
    xtool.answers.insert("M100", {"M100 xTool D1", "ok"});
    xtool.answers.insert("$$", {"ok"});
    xtool.otherwise = {"ok"};
    plug(0, 0x1A86, 0x7523, {{230400, xtool}});
    DeviceDiscoveryWizard wizard;
    wizard.DeviceDiscover();
    expectRecord(wizard.results, {"GRBL", "xTool D1", 432, 406, 230400, true}, 0);
    ASSERT_EQ(wizard.results.size(), 1);
    const QJsonObject settings = wizard.results.first().settings;
    const QJsonArray intervals = settings.value("ReverseIntervals").toArray();
    ASSERT_EQ(intervals.size(), 2);
    // The stored number is a float widened to double, about 0.0799999982, so comparing it exactly
    // with the literal 0.08 would fail.
    EXPECT_EQ(intervals.at(0).toObject().value("LineShift").toDouble(), double(0.08f));
    EXPECT_EQ(intervals.at(1).toObject().value("Speed").toInt(), 100);
    EXPECT_TRUE(settings.value("MirrorY").toBool());
    EXPECT_EQ(settings.value("Settings").toObject().value("StartGCode").toString(), "M106 S0");
    // Unlike a CH340 board that answers on the first opening, one found on the second is recorded
    // with DTR enabled.
    EXPECT_TRUE(wizard.results.first().enableDtr);
    const QList<Peer::Session> sessions = peers.front()->sessions();
    ASSERT_EQ(sessions.size(), 2);
    EXPECT_EQ(sessions.at(0).baud, 115200);
    EXPECT_EQ(sessions.at(0).received, QByteArrayLiteral("\n$i\n"));
    EXPECT_EQ(sessions.at(1).baud, 230400);
    EXPECT_EQ(sessions.at(1).received, kXToolWrites);
}

TEST_F(DeviceDiscoveryWizardSerialTest, EachAdapterGetsTheProbeOfItsIds)
{
    // The MTYP entry in the status reply decides the model, and with it the size: the record says
    // 510 by 320 although the configuration gives 300 and 200.
    Script smoothie;
    smoothie.answers.insert("?", {"<Idle|MPos:0.0,0.0,0.0|WPos:0.0,0.0,0.0|MTYP:GPRO>"});
    smoothie.answers.insert("cat sd/config.txt", {"alpha_max 300", "beta_max 200"});
    // Leaves ? unanswered, so no model is named and the size is read from the configuration.
    // Comment lines, tabs between the words and a trailing comment must not disturb that.
    Script smoothieTabs;
    smoothieTabs.answers.insert("cat sd/config.txt",
                                {"# travel", "alpha_max \t  300   # X travel", "beta_max\t\t200", "gamma_max 50"});
    // A third word that is not a comment spoils the line: the width stays at the default 10 while
    // beta_max still gives 200.
    Script smoothieThirdWord;
    smoothieThirdWord.answers.insert("cat sd/config.txt", {"alpha_max 300 mm", "beta_max 200"});
    const Script gerbil = grbl({"[OPT:V,15,128]", "ok"}, {"ok"}, {});
    // The [VER:] line alone separates this board from the one above. With it the record is plain
    // GRBL at 115200, without it the board's own name with baud rate 0, though both were opened at
    // 230400.
    const Script gerbilWithVersion = grbl({"[VER:1.1f.20170801:]", "[OPT:V,15,128]", "ok"}, {"ok"}, {});

    const QList<Row> rows = {
        {"Gerbil-STM, silent until asked", 0x0483, 0x5740, {{230400, gerbil}},
         {"Gerbil-STM", "", 10, 10, 0, true}, {{230400, kGrblWrites}}},
        {"an STM32 board that reports a GRBL version", 0x0483, 0x5740, {{230400, gerbilWithVersion}},
         {"GRBL", "", 10, 10, 115200, true}, {{230400, kGrblWrites}}},
        {"Glowmark Pro", 0x1D50, 0x6015, {{115200, smoothie}},
         {"Glowmark Pro", "", 510, 320, 0, false}, {{115200, kSmoothieWrites}}},
        {"Smoothieware with tabs and comments", 0x1D50, 0x6015, {{115200, smoothieTabs}},
         {"Smoothieware", "", 300, 200, 0, false}, {{115200, kSmoothieWrites}}},
        {"Smoothieware with a third word", 0x1D50, 0x6015, {{115200, smoothieThirdWord}},
         {"Smoothieware", "", 10, 200, 0, false}, {{115200, kSmoothieWrites}}},
        {"Glowmark 2 / Core is never opened", 0x1FC9, 0x81D9, {{115200, grbl({"[OPT:V,15,128]"}, {"ok"})}},
         {}, {}},
        // No DSP controller answers: the Ruida probe reads the hardware word under each of the
        // twelve keys, then reopens the port, sending nothing; TopWisdom asks for its bed size
        // twice at 19200 baud.
        {"FTDI: the DSP probes first, then GRBL", 0x0403, 0x6001,
         {{115200, grbl({"[VER:1.1h.20190825:]", "[OPT:V,15,128]", "ok"}, kRates5000)}},
         {"GRBL", "", 400, 300, 115200, true},
         {{115200, ruidaKeyProbes()}, {115200, QByteArray()}, {19200, topWisdomBedProbes()},
          {115200, kGrblWrites}}},
    };
    // The capture spans the whole table. The two messages looked for concern the DSP probes, which
    // only the FTDI row expects to be sent.
    testsupport::LogCapture log;
    runRows(rows, [&log](const QList<DiscoveredDevice> &results, const Row &row) {
        if (row.vendor == 0x0483 && !results.isEmpty()) {
            EXPECT_TRUE(results.first().enableDtr);
        }
        if (row.vendor == 0x0403) {
            EXPECT_TRUE(log.contains("Ruida did not answer"));
            EXPECT_TRUE(log.contains("TopWisdom did not answer"));
        }
    });
}

TEST_F(DeviceDiscoveryWizardSerialTest, AnExcludedPortIsNeverOpened)
{
    const Script board = grbl({"[VER:1.1h.20190825:]", "[OPT:V,15,128]", "ok"}, kRates5000);
    Peer &excluded = plug(0, 0x1A86, 0x7523, {{115200, board}});
    Peer &offered = plug(1, 0x1A86, 0x7523, {{115200, board}});
    // Exclusions apply once the user has preferences of their own.
    DocumentPrefs::setPreferencesExist(true);
    DocumentPrefs::setSerialPortExcludes({portName(0)});
    // Port-list state built before the change is dropped, so the scan works with the new
    // exclusions.
    resetSerialPortListState();
    DeviceDiscoveryWizard wizard;
    wizard.DeviceDiscover();
    ASSERT_EQ(wizard.results.size(), 1);
    EXPECT_EQ(wizard.results.first().port, portName(1));
    EXPECT_TRUE(excluded.sessions().isEmpty());
    EXPECT_EQ(offered.receivedAll(), kGrblWrites);
}

TEST_F(DeviceDiscoveryWizardSerialTest, AnAdapterUnpluggedMidHandshakeGivesNothingAndTheNextIsProbed)
{
    Script leaving = grbl({"[VER:1.1h.20190825:]", "[OPT:V,15,128]", "ok"}, kRates5000);
    leaving.unplugAfter = "$i";
    Peer &gone = plug(0, 0x2341, 0x0043, {{115200, leaving}});
    // A descriptor on the first node keeps umockdev from handing its freed pseudo-terminal on.
    const std::string node = "/dev/" + testsupport::uniqueTtyName(0);
    // Opened before the second adapter is plugged in, as that is when the freed terminal could be
    // reused. O_NOCTTY keeps it from becoming the controlling terminal and O_NONBLOCK keeps the
    // open from waiting for a carrier.
    const int hold = ::open(node.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    plug(1, 0x2341, 0x0043, {{115200, grbl({"[VER:1.1h.20190825:]", "[OPT:V,15,128]", "ok"}, kRates5000)}});
    QElapsedTimer timer;
    timer.start();
    DeviceDiscoveryWizard wizard;
    wizard.DeviceDiscover();
    // Closed before the ASSERT below, which could leave the test early and leak the descriptor.
    if (hold >= 0)
        ::close(hold);
    EXPECT_TRUE(gone.unplugged());
    ASSERT_EQ(wizard.results.size(), 1);
    EXPECT_EQ(wizard.results.first().port, portName(1));
    // Every wait of the probe is bounded: two ports stay well inside twice its worst case.
    EXPECT_LT(timer.elapsed(), 2 * 12000);
}

// Settings that do not parse to a usable number leave the defaults in place. The size stays 10 by
// 10 for abc, nan, inf and 1e40, the last being beyond a float's range of about 3.4e38; rates of 0
// and -5 are ignored likewise.
TEST_F(DeviceDiscoveryWizardSerialTest, ShortAndGarbledRepliesKeepTheDefaults)
{
    const QList<QByteArray> options = {"[OPT:V,15,128]", "ok"};
    const Row rows[] = {
        {"a bare \"Grbl \" banner", 0x2341, 0x0043,
         {{115200, grbl(options, {"$130=abc", "$131=nan", "$110=0", "$111=-5", "ok"}, "Grbl ")}},
         {"GRBL", "", 10, 10, 115200, true}, {}},
        {"a bare \"[VER:\" line", 0x2341, 0x0043,
         {{115200, grbl({"[VER:", "[OPT:V,15,128]", "ok"}, {"$130=inf", "$131=1e40", "$112=0", "ok"}, {})}},
         {"GRBL", "", 10, 10, 115200, true}, {}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        peers.clear();
        bed.reset();
        bed = std::make_unique<testsupport::UmockdevBed>();
        plug(0, row.vendor, row.product, row.scripts);
        DeviceDiscoveryWizard wizard;
        wizard.DeviceDiscover();
        expectRecord(wizard.results, row.expected, 0);
        ASSERT_EQ(wizard.results.size(), 1);
        const MotionSimSettings &sim = wizard.results.first().simSettings;
        // The defaults, written as per-minute rates: 12000 / 60 is 200 per second for X and Y,
        // 6000 / 60 is 100 for Z.
        EXPECT_FLOAT_EQ(sim.maxSpeedX, 12000.0f / 60.0f);
        EXPECT_FLOAT_EQ(sim.maxSpeedY, 12000.0f / 60.0f);
        EXPECT_FLOAT_EQ(sim.maxSpeedZ, 6000.0f / 60.0f);
    }
}

TEST_F(DeviceDiscoveryWizardSerialTest, ARandomBannerGivesNoRecordAndNoControlBytesInTheLog)
{
    // A fixed seed gives the same 200 bytes in each run, so a failure can be repeated.
    QRandomGenerator random(1470);
    QByteArray noise;
    for (int i = 0; i < 200; ++i)
        noise.append(char(random.bounded(256)));
    Script garbage;
    garbage.banner = noise;
    plug(0, 0x2341, 0x0043, {{115200, garbage}});
    testsupport::LogCapture log;
    QElapsedTimer timer;
    timer.start();
    DeviceDiscoveryWizard wizard;
    wizard.DeviceDiscover();
    EXPECT_TRUE(wizard.results.isEmpty());
    EXPECT_LT(timer.elapsed(), 12000);
    bool escaped = false;
    for (const QString &message : log.messages()) {
        for (const QChar c : message)
            ASSERT_FALSE(c.unicode() < 0x20 || c.unicode() == 0x7f) << message.toStdString();
        escaped = escaped || (message.startsWith("rx:") && message.contains("\\x"));
    }
    // Guards against an empty success: the loop above would also pass if the noise had never been
    // logged, so at least one rx line must show an escaped byte.
    EXPECT_TRUE(escaped);
}

// Far ends without a script give no answer, so the probe's waits run to their end. The CH340 gets
// the larger limit, 18000 ms against 10000, because it is opened a second time at 230400.
TEST_F(DeviceDiscoveryWizardSerialTest, ASilentPortHoldsTheScanOnlyForItsBoundedWaits)
{
    struct Case
    {
        const char *what;
        uint16_t vendor, product;
        int boundMs; // the sum of the probe's own waits, with room for a loaded machine
        QList<QPair<int32_t, QByteArray>> writes;
    };
    const Case cases[] = {
        {"a generic port", 0x2341, 0x0043, 10000, {{115200, "\n$i\n"}}},
        {"a CH340 with its second try", 0x1A86, 0x7523, 18000,
         {{115200, "\n$i\n"}, {230400, kXToolWritesUnanswered}}},
    };
    int index = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        peers.clear();
        bed.reset();
        bed = std::make_unique<testsupport::UmockdevBed>();
        Peer &peer = plug(index, c.vendor, c.product, {});
        QElapsedTimer timer;
        timer.start();
        DeviceDiscoveryWizard wizard;
        wizard.DeviceDiscover();
        const qint64 ms = timer.elapsed();
        RecordProperty(c.what, int(ms));
        EXPECT_TRUE(wizard.results.isEmpty());
        EXPECT_LT(ms, c.boundMs);
        const QList<Peer::Session> sessions = peer.sessions();
        ASSERT_EQ(sessions.size(), c.writes.size());
        for (qsizetype i = 0; i < sessions.size(); ++i)
            EXPECT_EQ(sessions.at(i).received, c.writes.at(i).second) << "opening " << i;
        ++index;
    }
}

namespace {

// Keeps the scan's progress dialog in view.
class WatchedWizard : public DeviceDiscoveryWizard
{
public:
    // Becomes null by itself once the dialog is destroyed, which lets the test see after the scan
    // that it is gone.
    QPointer<QProgressDialog> dialog;
    int maximum = -1;
    bool shownAtOnce = false;

protected:
    // Lets the base class build the dialog and notes its state before handing it on. The values
    // are copied here because the dialog no longer exists when DeviceDiscover() has returned.
    std::unique_ptr<QProgressDialog> makeProgressDialog(int max) override
    {
        std::unique_ptr<QProgressDialog> made = DeviceDiscoveryWizard::makeProgressDialog(max);
        dialog = made.get();
        maximum = made->maximum();
        shownAtOnce = made->isVisible() && made->isModal();
        return made;
    }
};

} // namespace

TEST_F(DeviceDiscoveryWizardSerialTest, TheProgressDialogCountsEveryPortAndClosesAtTheEnd)
{
    for (const int ports : {0, 2}) {
        SCOPED_TRACE(ports);
        peers.clear();
        bed.reset();
        bed = std::make_unique<testsupport::UmockdevBed>();
        // An empty bed lets the port list fall back to the machine's own lines; the scan must
        // not write to those.
        if (ports == 0)
            setSerialPortSource([] { return QList<QSerialPortInfo>{}; }, {});
        else
            setSerialPortSource({}, {});
        for (int i = 0; i < ports; ++i)
            plug(i, 0x1FC9, 0x81D9, {}); // counted, never opened
        WatchedWizard wizard;
        wizard.DeviceDiscover();
        // Two steps per port plus four fixed ones: 4 with no ports, 8 with two.
        EXPECT_EQ(wizard.maximum, 2 * ports + 4);
        EXPECT_TRUE(wizard.shownAtOnce);
        EXPECT_TRUE(wizard.dialog.isNull()); // closed and gone
        EXPECT_TRUE(wizard.results.isEmpty());
    }
}

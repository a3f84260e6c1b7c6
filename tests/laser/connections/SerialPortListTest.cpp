// The port list, the exclusion file import and the port search, against USB serial adapters
// emulated by umockdev (the binary re-runs itself under umockdev-wrapper).

#include "core/AppGlobals.h"
#include "document/DocumentPrefs.h"
#include "laser/connections/Connection_Serial_Sync.h"
#include "laser/connections/SerialPortList.h"
#include "support/ScratchHome.h"
#include "support/UmockdevBed.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QSerialPort>
#include <QSerialPortInfo>
#include <QStringList>
#include <QTemporaryDir>

#include <iostream>
#include <memory>

namespace {

// The initialiser runs before main, so the switch to the wrapper happens before any test starts.
// The comma operator drops the call's result and only gives the constant a value. Tests that need
// adapters still ask inMockEnvironment, because the wrapper may not be installed.
const bool kUnderUmockdev = (testsupport::UmockdevBed::reexecUnderWrapper(), true);

// Keeps the order of the ports, so comparing the result with a list also checks the system order.
QStringList names(const QList<QSerialPortInfo> &ports)
{
    QStringList out;
    for (const QSerialPortInfo &port : ports)
        out.append(port.portName());
    return out;
}

// The index must be the one the adapter was added with in the bed, or the name belongs to no
// adapter.
QString tty(int index)
{
    return QString::fromStdString(testsupport::uniqueTtyName(index));
}

// The table's "ttyUSBn" as this process's name for adapter n.
QString real(const char *name)
{
    // Only "ttyUSB" plus one character, seven in all, is translated. "ttyUSB7" becomes tty(7),
    // which is never plugged in and so serves as a vanished port; an empty name passes through
    // unchanged.
    const QString text = QString::fromLatin1(name);
    if (text.size() == 7 && text.startsWith(QLatin1String("ttyUSB")))
        return tty(text.at(6).digitValue());
    return text;
}

// Exposes the search without the one-second settle of Open.
class SearchProbe : public Connection_Serial_Sync
{
public:
    using Connection_Serial::findAndOpenPort;
};

// A settings folder of its own, the list state of a fresh run and no exclusions.
class SerialPortListTest : public ::testing::Test
{
protected:
    // The list state, preferences and settings folder are shared by the whole process, so they are
    // set before a test lists anything. Empty functions in setSerialPortSource select the system's
    // own list, which is how the search tests see the emulated adapters.
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        savedFolder = appGlobals.settingsFolder;
        appGlobals.settingsFolder = folder.path();
        setSerialPortSource({}, {});
        resetSerialPortListState();
        DocumentPrefs::setSerialPortExcludes({});
        DocumentPrefs::setPreferencesExist(true);
    }
    // Undoes the process-wide changes, since a test may have left its own lister, name test or
    // exclusions behind.
    void TearDown() override
    {
        setSerialPortSource({}, {});
        resetSerialPortListState();
        DocumentPrefs::setSerialPortExcludes({});
        DocumentPrefs::setPreferencesExist(false);
        appGlobals.settingsFolder = savedFolder;
    }
    QString path(const char *name) const { return folder.filePath(QString::fromLatin1(name)); }
    // Replaces the file's old content. The bytes reach the disk when f goes out of scope, before a
    // listing can read them. A failed assertion leaves only this helper, not the calling test.
    void writeFile(const char *name, const QByteArray &bytes) const
    {
        QFile f(path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    // Each test has its own fixture object, so its folder is deleted with it and no exclusion file
    // reaches the next test.
    QTemporaryDir folder;
    QString savedFolder;
};

TEST_F(SerialPortListTest, ImportsTheExcludeFileOnce)
{
    // No ports are needed for the import: the list comes from an empty lister.
    const struct
    {
        const char *what;
        QStringList before;
        QByteArray file;      // written as "PortExclude.txt" unless `unreadable`
        bool unreadable;      // a folder of that name: exists, cannot be read
        bool oldPresent;      // "PortExclude.txt.old" exists already
        QStringList after;
        // False when the import renamed the file to ".old", true when an existing ".old" stood in
        // the way of the rename.
        bool fileRemains;
    } rows[] = {
        {"two lines", {}, "COM9\nCOM10\n", false, false, {"COM9", "COM10"}, false},
        {"a listed line is not added again", {"COM9"}, "COM9\nCOM7", false, false,
         {"COM9", "COM7"}, false},
        {"CR LF and blank lines", {}, "COM1\r\n\r\n  \nCOM2\r\n", false, false,
         {"COM1", "COM2"}, false},
        {"unreadable file still renamed", {"COM4"}, "", true, false, {"COM4"}, false},
        {".old present: read again, no duplicates", {"COM9"}, "COM9\nCOM10\n", false, true,
         {"COM9", "COM10"}, true},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.what);
        // Both names may be left from the previous row as a file or as a folder, so both kinds of
        // removal are tried; the one that does not fit does nothing.
        QFile::remove(path("PortExclude.txt"));
        QDir(path("PortExclude.txt")).removeRecursively();
        QFile::remove(path("PortExclude.txt.old"));
        QDir(path("PortExclude.txt.old")).removeRecursively();
        // Without this the import would count as done after the first row and the later files
        // would not be read.
        resetSerialPortListState();
        DocumentPrefs::setSerialPortExcludes(row.before);
        setSerialPortSource([] { return QList<QSerialPortInfo>(); }, {});
        if (row.unreadable) {
            ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("PortExclude.txt")));
        } else {
            writeFile("PortExclude.txt", row.file);
        }
        // The existing ".old" is a folder, so the rename cannot succeed and the file stays where
        // it is.
        if (row.oldPresent) {
            ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("PortExclude.txt.old")));
        }

        // This listing is what triggers the import; the checks after it look at its side effects.
        EXPECT_TRUE(availableSerialPorts().isEmpty());
        // The order counts too: lines from the file come after the entries that were there. With
        // COM9 listed and a file of COM9 and COM7, the result is COM9, COM7.
        EXPECT_EQ(DocumentPrefs::serialPortExcludes(), row.after);
        EXPECT_TRUE(serialPortExcludeFileImported());
        EXPECT_EQ(QFileInfo::exists(path("PortExclude.txt")), row.fileRemains);
        if (!row.fileRemains) {
            EXPECT_TRUE(QFileInfo::exists(path("PortExclude.txt.old")));
        }

        // The second listing of the run does not look again, the next run (flag cleared) does.
        writeFile("PortExclude.txt", "COM99\n");
        // Had this listing read the file again, COM99 would now be excluded.
        availableSerialPorts();
        EXPECT_FALSE(DocumentPrefs::serialPortExcludes().contains(QStringLiteral("COM99")));
        // Clears the imported flag, standing in for a new run, and leaves the exclusions as they
        // are.
        hideExcludedSerialPorts();
        // Clears the way for the rename, whether ".old" is the renamed file or the folder made for
        // this row.
        QFile::remove(path("PortExclude.txt.old"));
        QDir(path("PortExclude.txt.old")).removeRecursively();
        availableSerialPorts();
        EXPECT_TRUE(DocumentPrefs::serialPortExcludes().contains(QStringLiteral("COM99")));
    }
}

// Random file contents under the sanitizers: 300 files of up to 300 bytes of any value.
// Nothing imported is empty, carries a line end, or appears twice.
TEST_F(SerialPortListTest, ImportFuzz)
{
    setSerialPortSource([] { return QList<QSerialPortInfo>(); }, {});
    // The fixed seed makes a failing run repeat with the same files.
    QRandomGenerator rng(590);
    for (int run = 0; run < 300; ++run) {
        // Starts from an empty list, so whatever is checked below came from this run's file.
        DocumentPrefs::setSerialPortExcludes({});
        QByteArray bytes;
        // The bound is exclusive, so lengths run from 0 to 300 and the empty file is covered.
        // About one byte in four is a line feed, which gives lines of some three bytes on average
        // and makes blank and repeated lines likely.
        const int length = int(rng.bounded(301));
        for (int i = 0; i < length; ++i)
            bytes.append(rng.bounded(4) == 0 ? '\n' : char(rng.bounded(256)));
        writeFile("PortExclude.txt", bytes);
        // Each run needs both steps: the ".old" of the run before would block the rename, and the
        // flag would stop the new file from being read.
        QFile::remove(path("PortExclude.txt.old"));
        hideExcludedSerialPorts();
        availableSerialPorts();
        QStringList list = DocumentPrefs::serialPortExcludes();
        // removeDuplicates returns how many entries it dropped, so 0 means the names were already
        // distinct. It works on a local copy and does not alter the stored exclusions.
        EXPECT_EQ(list.removeDuplicates(), 0);
        for (const QString &name : list) {
            EXPECT_FALSE(name.isEmpty());
            EXPECT_FALSE(name.contains(QLatin1Char('\n')));
        }
    }
}

// Follows the two flags through the menu actions. Showing the excluded ports and excluding one
// both leave the imported flag clear, so the next listing looks for the file again; excluding and
// including both end the showing of excluded ports.
TEST_F(SerialPortListTest, MenuChangesSetTheFlagsAndTheList)
{
    setSerialPortSource([] { return QList<QSerialPortInfo>(); }, {});
    availableSerialPorts();
    showExcludedSerialPorts();
    EXPECT_TRUE(serialShowExcludedPorts());
    EXPECT_FALSE(serialPortExcludeFileImported());
    availableSerialPorts();
    excludeSerialPort(QStringLiteral("ttyUSB3"));
    // Excluding the same port twice must leave a single entry.
    excludeSerialPort(QStringLiteral("ttyUSB3"));
    EXPECT_EQ(DocumentPrefs::serialPortExcludes(), QStringList{QStringLiteral("ttyUSB3")});
    EXPECT_FALSE(serialShowExcludedPorts());
    EXPECT_FALSE(serialPortExcludeFileImported());
    showExcludedSerialPorts();
    includeSerialPort(QStringLiteral("ttyUSB3"));
    EXPECT_TRUE(DocumentPrefs::serialPortExcludes().isEmpty());
    EXPECT_FALSE(serialShowExcludedPorts());
}

// Run by SerialPortListFreshRun.ImportsTheExcludeFileFromTheSettingsFolder: the first listing
// of a process that has not looked its settings folder up yet.
TEST(SerialPortListChild, FirstListing)
{
    // In an ordinary run of the whole binary this test has no parent to report to, so it steps
    // aside.
    if (!testsupport::inTestChild())
        GTEST_SKIP() << "run in a child process by SerialPortListFreshRun.ImportsTheExcludeFileFromTheSettingsFolder";
    ASSERT_TRUE(testsupport::UmockdevBed::inMockEnvironment());
    // The point of the test is a listing that has to find the settings folder itself; a folder
    // already set would prove nothing.
    ASSERT_TRUE(appGlobals.settingsFolder.isEmpty());
    // The name becomes the last part of the settings path, so it must match the folder the parent
    // creates under its scratch configuration home.
    QCoreApplication::setApplicationName(QStringLiteral("Kerfora"));
    DocumentPrefs::setPreferencesExist(true);
    testsupport::UmockdevBed bed;
    // The parent passes the names because they are unique to a process: names computed here would
    // differ from the one in the exclusion file.
    const QStringList ttys = qEnvironmentVariable("KF_TEST_TTYS").split(QLatin1Char(','));
    for (const QString &name : ttys)
        ASSERT_TRUE(bed.addUsbSerial(name.toStdString(), 0x1a86, 0x7523, "QinHeng", "USB Serial", "A0"));
    // The listing must come first, since it looks up the settings folder and imports the file; the
    // two reports after it read what it left behind.
    testsupport::reportToParent("ports", names(availableSerialPorts()).join(QLatin1Char(',')));
    testsupport::reportToParent("excludes", DocumentPrefs::serialPortExcludes().join(QLatin1Char(',')));
    testsupport::reportToParent("settings", appGlobals.settingsFolder);
}

TEST(SerialPortListFreshRun, ImportsTheExcludeFileFromTheSettingsFolder)
{
    if (!testsupport::UmockdevBed::inMockEnvironment())
        GTEST_SKIP() << "umockdev-wrapper is not available";
    testsupport::ScratchHome scratch;
    ASSERT_TRUE(scratch.isValid());
    const QString settings = scratch.configHome() + QStringLiteral("/Kerfora");
    ASSERT_TRUE(QDir().mkpath(settings));
    QFile exclude(settings + QStringLiteral("/PortExclude.txt"));
    ASSERT_TRUE(exclude.open(QIODevice::WriteOnly));
    // Excludes the second adapter only, so the child's answer can tell a filtered list from an
    // unfiltered one.
    exclude.write(tty(1).toUtf8() + '\n');
    // Puts the line on disk before the child starts to read it.
    exclude.close();
    // Where a process without a settings folder would look.
    const QString atRoot = QStringLiteral("/PortExclude.txt");
    // Looked up before the child runs, because a file already lying there would make the checks at
    // the end say nothing about the child.
    const bool rootWasClean = !QFileInfo::exists(atRoot) && !QFileInfo::exists(atRoot + QStringLiteral(".old"));

    testsupport::ChildOptions options;
    options.setEnv = {{QStringLiteral("KF_TEST_TTYS"), tty(0) + QLatin1Char(',') + tty(1)}};
    const testsupport::ToolResult r = testsupport::runTestChild(QStringLiteral("SerialPortListChild.FirstListing"), options);
    ASSERT_EQ(r.exitCode, 0) << r.out.toStdString() << r.err.toStdString();
    // Tells a missing report from one with an empty value.
    bool found = false;
    // The child plugs in both adapters but lists only the first, so the import took effect within
    // the same listing that performed it.
    EXPECT_EQ(testsupport::reportedValue(r.out, "ports", &found), tty(0));
    EXPECT_TRUE(found) << r.out.toStdString();
    EXPECT_EQ(testsupport::reportedValue(r.out, "excludes"), tty(1));
    EXPECT_EQ(testsupport::reportedValue(r.out, "settings"), settings);
    EXPECT_FALSE(QFileInfo::exists(exclude.fileName()));
    EXPECT_TRUE(QFileInfo::exists(exclude.fileName() + QStringLiteral(".old")));
    if (rootWasClean) {
        EXPECT_FALSE(QFileInfo::exists(atRoot));
        EXPECT_FALSE(QFileInfo::exists(atRoot + QStringLiteral(".old")));
    } else {
        std::cout << "A PortExclude.txt lies in / already: not checked there\n";
    }
}

// Three adapters in system order, called ttyUSB0, ttyUSB1 and ttyUSB2 in the tables.
class SerialSearchTest : public SerialPortListTest
{
protected:
    // The base comes first, as it selects the system list that the last check here reads. A skip
    // in SetUp also skips the test body, while TearDown still runs.
    void SetUp() override
    {
        SerialPortListTest::SetUp();
        if (!testsupport::UmockdevBed::inMockEnvironment())
            GTEST_SKIP() << "umockdev-wrapper is not available";
        bed = std::make_unique<testsupport::UmockdevBed>();
        // Adapters 0 and 2 share one vendor and product pair but differ in manufacturer, and
        // adapter 1 has a pair of its own. The search table relies on this to tell the filters
        // apart.
        ASSERT_TRUE(bed->addUsbSerial(testsupport::uniqueTtyName(0), 0x1a86, 0x7523, "QinHeng", "USB Serial", "A0"));
        ASSERT_TRUE(bed->addUsbSerial(testsupport::uniqueTtyName(1), 0x0403, 0x6001, "FTDI", "FT232R", "A1"));
        ASSERT_TRUE(bed->addUsbSerial(testsupport::uniqueTtyName(2), 0x1a86, 0x7523, "Other", "USB Serial", "A2"));
        // The expected ports in the search tests hold only for this order, so it is checked up
        // front.
        ASSERT_EQ(names(availableSerialPorts()),
                  (QStringList{tty(0), tty(1), tty(2)}));
    }
    // Destroyed with the fixture, after TearDown, so the adapters stay plugged in for the whole
    // test.
    std::unique_ptr<testsupport::UmockdevBed> bed;
};

TEST_F(SerialSearchTest, TheSystemListDescribesTheAdapters)
{
    const QList<QSerialPortInfo> ports = availableSerialPorts();
    ASSERT_EQ(ports.size(), 3);
    EXPECT_EQ(ports.at(0).vendorIdentifier(), 0x1a86);
    EXPECT_EQ(ports.at(0).productIdentifier(), 0x7523);
    EXPECT_EQ(ports.at(1).manufacturer(), QStringLiteral("FTDI"));
    EXPECT_EQ(ports.at(1).serialNumber(), QStringLiteral("A1"));
    // An identifier holds the vendor in its upper 16 bits and the product in its lower 16, here
    // 0x1a867523. A product of 0 accepts any product of that vendor, while a matching product
    // under another vendor is refused.
    EXPECT_TRUE(serialPortMatches(ports.at(0), (0x1a86u << 16) | 0x7523u));
    EXPECT_TRUE(serialPortMatches(ports.at(0), 0x1a86u << 16));
    EXPECT_FALSE(serialPortMatches(ports.at(0), (0x0403u << 16) | 0x7523u));
    // A name the name test refuses never matches, whatever its identifiers.
    setSerialPortSource({}, [](const QString &) { return false; });
    EXPECT_FALSE(serialPortMatches(ports.at(0), 0));
    SearchProbe c;
    // The search obeys the name test as well: with no filters at all it would otherwise take the
    // first adapter.
    EXPECT_FALSE(c.findAndOpenPort({}).port);
    EXPECT_FALSE(c.IsAvailable());
}

TEST_F(SerialSearchTest, SearchOrder)
{
    const uint32_t ch341 = (0x1a86u << 16) | 0x7523u;
    const uint32_t ftdi = (0x0403u << 16) | 0x6001u;
    // An empty list or name sets no condition. With both a target name and manufacturers, a port
    // fits if either matches, and the first in search order wins: target ttyUSB2 with manufacturer
    // FTDI opens ttyUSB1. The identifier pair is a further condition, so ttyUSB2 is not opened
    // when only the other pair is allowed. Pairs are tried in their own order, which puts ttyUSB1
    // ahead of ttyUSB0 when its pair comes first.
    const struct
    {
        const char *what;
        QList<uint32_t> ids;
        const char *target;
        QList<QByteArray> manufacturers;
        const char *lastPort;
        const char *opened; // nullptr: none
    } rows[] = {
        {"any port: the first", {}, "", {}, "", "ttyUSB0"},
        {"all ports for the first pair first", {ftdi, ch341}, "", {}, "", "ttyUSB1"},
        {"the last port first", {ch341}, "", {}, "ttyUSB2", "ttyUSB2"},
        {"a vanished last port changes nothing", {}, "", {}, "ttyUSB7", "ttyUSB0"},
        {"target name", {}, "ttyUSB2", {}, "", "ttyUSB2"},
        {"target name needs the pair", {ftdi}, "ttyUSB2", {}, "", nullptr},
        {"manufacturer over a later target name", {}, "ttyUSB2", {"FTDI"}, "", "ttyUSB1"},
        {"manufacturer alone", {}, "", {"Other"}, "", "ttyUSB2"},
        {"nothing fits", {}, "ttyUSB9", {"Nobody"}, "", nullptr},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.what);
        // A new connection per row, since a successful search writes lastPort and would steer the
        // next one.
        SearchProbe c;
        c.usbIds = row.ids;
        c.targetPort = real(row.target);
        c.manufacturers = row.manufacturers;
        c.lastPort = real(row.lastPort);
        auto opened = c.findAndOpenPort({});
        if (!row.opened) {
            EXPECT_FALSE(opened.port);
            // A search that finds nothing keeps the remembered port.
            EXPECT_EQ(c.lastPort, real(row.lastPort));
            continue;
        }
        ASSERT_TRUE(opened.port);
        EXPECT_TRUE(opened.port->isOpen());
        EXPECT_EQ(opened.info->portName(), real(row.opened));
        // The opened port is remembered and is tried first by the next search, as the ttyUSB2 row
        // shows.
        EXPECT_EQ(c.lastPort, real(row.opened));
    }
}

TEST_F(SerialSearchTest, APortThatFailsToOpenIsSkipped)
{
    // ttyUSB0 held open by someone else: the search goes on to the next candidate.
    QSerialPort holder(tty(0));
    ASSERT_TRUE(holder.open(QIODevice::ReadWrite));
    QSerialPort second(tty(0));
    // Checks the premise of the test: if a held port can be opened again, nothing here would fail
    // to open.
    if (second.open(QIODevice::ReadWrite))
        GTEST_SKIP() << "this system lets a tty be opened twice";
    SearchProbe c;
    // Two ports fit, the held one by name and the third by manufacturer, so the search has
    // somewhere to go after the failure.
    c.targetPort = tty(0);
    c.manufacturers = {"Other"};
    auto opened = c.findAndOpenPort({true, [] { return false; }});
    ASSERT_TRUE(opened.port);
    EXPECT_EQ(opened.info->portName(), tty(2));
    EXPECT_FALSE(c.targetPortOpenFailed); // cleared by the port that opened
    // Now only the held port fits, so the failure flag stays set.
    c.manufacturers.clear();
    opened = c.findAndOpenPort({true, {}});
    EXPECT_FALSE(opened.port);
    EXPECT_TRUE(c.targetPortOpenFailed);
    // An abandoned search tries nothing.
    c.targetPort.clear();
    // The callback is asked whether to give up. With the target cleared the free adapters would
    // fit, so finding no port is due to the callback alone.
    opened = c.findAndOpenPort({true, [] { return true; }});
    EXPECT_FALSE(opened.port);
}

TEST_F(SerialSearchTest, ExcludedPortsAreNeitherListedNorSearched)
{
    excludeSerialPort(tty(1));
    EXPECT_EQ(names(availableSerialPorts()), (QStringList{tty(0), tty(2)}));
    SearchProbe c;
    c.targetPort = tty(1);
    // Naming an excluded port as the target does not bring it back, because the search runs over
    // the filtered list.
    EXPECT_FALSE(c.findAndOpenPort({}).port);

    // Showing the excluded ports puts the adapter back in its place in the order, and the same
    // search now opens it.
    showExcludedSerialPorts();
    EXPECT_EQ(names(availableSerialPorts()), (QStringList{tty(0), tty(1), tty(2)}));
    auto opened = c.findAndOpenPort({});
    ASSERT_TRUE(opened.port);
    EXPECT_EQ(opened.info->portName(), tty(1));
    opened = {};

    // Without preferences the list hides nothing.
    hideExcludedSerialPorts();
    // The exclusion of the second adapter is still stored and hiding is on again, so the full
    // count of 3 comes from the missing preferences.
    DocumentPrefs::setPreferencesExist(false);
    EXPECT_EQ(availableSerialPorts().size(), 3);
}

} // namespace

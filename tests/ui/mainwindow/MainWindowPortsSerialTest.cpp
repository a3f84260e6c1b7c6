// The port selector of a serial device over the system's real port list, with adapters
// emulated by umockdev (the binary re-runs itself under umockdev-wrapper): a CH340 and an FTDI
// adapter with USB ids, an on-board UART without, and a CH340 behind a tty name that no
// controller uses. The connections count their opens and never open anything.
#include "ui/mainwindow/MainWindow.h"

#include "core/AppGlobals.h"
#include "core/LogHandler.h"
#include "document/DeviceDefinition.h"
#include "document/DocumentPrefs.h"
#include "laser/connections/SerialPortList.h"
#include "platform/SerialPortNames.h"
#include "support/LogCapture.h"
#include "support/PortWindowBed.h"
#include "support/ScratchHome.h"
#include "support/ScratchPrefsFolder.h"
#include "support/UmockdevBed.h"
#include "ui/mainwindow/Ui_MainWindow.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSerialPortInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <memory>
#include <string>
#include <unistd.h>

namespace {

// Checks the serial port list against what the operating system enumerates, with emulated adapters
// plugged in for each test. The binary has to be running under the wrapper before a node is
// created, so the initialiser of this constant re-runs it during start-up and the comma expression
// then yields true. The fixture plugs the adapters, builds a window and hands the tests their
// names; a test adds devices, selects one by its index and compares the selector's items with the
// names. The scripted driver and the connections share one global script: tests set the driver's
// answers there and read back the opens.
const bool kUnderUmockdev = (testsupport::UmockdevBed::reexecUnderWrapper(), true);

using testsupport::PortWindow;
using testsupport::portScript;

// Vendor id in the upper 16 bits, product id in the lower: 0x1a86 and 0x7523, the pair plugAll()
// gives the emulated CH340.
constexpr int kCh340 = int(0x1a867523u);
constexpr int kFtdiProductOnly = 0x6001; // vendor 0: any vendor

// umockdev keeps a node's name for the life of the process, so every adapter plugged gets a
// name of its own: the process id keeps parallel runs apart, the count the adapters of one run.
QString freshTtyName(const char *prefix)
{
    // Process 4242 names its first adapter ttyUSB4242001 and its second ttyUSB4242002. The product
    // is taken in 64 bits because a large process id times 1000 no longer fits an int.
    static int plugged = 0;
    return QString::fromLatin1(prefix) + QString::number(qint64(getpid()) * 1000 + ++plugged);
}

// Built on first use. The first call comes from plugAll(), after SetUp() has checked for the mock
// environment, so a skipped run does not construct it.
testsupport::UmockdevBed &bed()
{
    static testsupport::UmockdevBed instance;
    return instance;
}

class MainWindowPortsSerialTest : public ::testing::Test
{
protected:
    // A skip or a failed assertion here keeps the test body from running, but gtest still calls
    // TearDown(), which therefore has to cope with a window that was not made.
    void SetUp() override
    {
        if (!testsupport::UmockdevBed::inMockEnvironment())
            GTEST_SKIP() << "umockdev-wrapper is not available";
        ASSERT_TRUE(home.isValid());
        ASSERT_TRUE(scratch.isValid());
        portScript() = testsupport::PortScript();
        // Empty sources leave the listing to the real system, which is what these tests compare
        // against. The other port tests install a listing of their own.
        setSerialPortSource({}, {});
        resetSerialPortListState();
        DocumentPrefs::setSerialPortExcludes({});
        plugAll();
        window = std::make_unique<PortWindow>();
        DocumentPrefs::setPreferencesExist(true);
    }
    void TearDown() override
    {
        // The window goes first, while the device, the preferences and the script it works with
        // are still in place.
        window.reset();
        appGlobals.device = nullptr;
        resetSerialPortListState();
        DocumentPrefs::setSerialPortExcludes({});
        DocumentPrefs::setPreferencesExist(false);
        portScript() = testsupport::PortScript();
    }
    // Replaces all adapters and overwrites the name fields, so a test that still needs an old name
    // has to copy it first. Without the FTDI adapter its field gets a new name all the same, with
    // no node behind it.
    void plugAll(bool withFtdi = true)
    {
        bed().clear();
        ch340 = freshTtyName("ttyUSB");
        ftdi = freshTtyName("ttyUSB");
        uart = freshTtyName("ttyAMA");
        virtualTty = freshTtyName("ttyVirt");
        // The UART first: the system lists it before the USB adapters.
        ASSERT_TRUE(bed().addPlainSerial(uart.toStdString()));
        ASSERT_TRUE(bed().addUsbSerial(ch340.toStdString(), 0x1a86, 0x7523, "QinHeng", "USB Serial", "C1"));
        if (withFtdi) {
            ASSERT_TRUE(bed().addUsbSerial(ftdi.toStdString(), 0x0403, 0x6001, "FTDI", "FT232R", "F1"));
        }
        // Has the same ids as the real CH340, so an id filter lets it through and the name alone
        // can keep it out of the list.
        ASSERT_TRUE(bed().addUsbSerial(virtualTty.toStdString(), 0x1a86, 0x7523, "QinHeng", "USB Serial", "V1"));
    }
    // Asks Qt directly, past the name and id rules under test, so the tests can tell a port the
    // list refused from one the system did not report.
    QStringList systemPorts() const
    {
        QStringList names;
        for (const QSerialPortInfo &p : QSerialPortInfo::availablePorts())
            names << p.portName();
        return names;
    }
    // A missing key leaves the variable untouched, so "<absent>" tells a device without a saved
    // port from one with an empty string.
    QString commPort(DeviceDefinition *device) const
    {
        QString port = QStringLiteral("<absent>");
        device->getString(QStringLiteral("CommPort"), port);
        return port;
    }
    // A combo box signals only a change of index. If the index is already current the slot is
    // called by hand, so the device is activated in either case.
    void switchTo(int index)
    {
        if (window->ui->cbDeviceList->currentIndex() == index)
            window->on_cbDeviceList_currentIndexChanged(index);
        else
            window->ui->cbDeviceList->setCurrentIndex(index);
    }

    // The home and preference folders are declared before the window and so outlive it on
    // destruction.
    testsupport::ScratchHome home;
    testsupport::ScratchPrefsFolder scratch;
    QString ch340, ftdi, uart, virtualTty;
    std::unique_ptr<PortWindow> window;
};

TEST_F(MainWindowPortsSerialTest, TheListHoldsThePortsOfTheDriversIdsWithUnidentifiedOnesLast)
{
    const QStringList system = systemPorts();
    ASSERT_TRUE(system.contains(uart) && system.contains(ch340) && system.contains(ftdi)) << system.join(' ').toStdString();
    ASSERT_TRUE(system.contains(virtualTty)) << "the name rule would have nothing to refuse";
    // The UART has to come before the CH340 in the system's order; otherwise finding it last in
    // the selector would not show that the list moved it.
    EXPECT_LT(system.indexOf(uart), system.indexOf(ch340)) << "the order below would prove nothing";
    // The order of the two USB adapters is up to the system, so the expected lists take it from
    // there instead of assuming one.
    const bool ch340First = system.indexOf(ch340) < system.indexOf(ftdi);
    const QStringList usbInSystemOrder = ch340First ? QStringList{ch340, ftdi} : QStringList{ftdi, ch340};

    struct Case
    {
        const char *label;
        QList<int> ids;
        QStringList ports;
    };
    // Without ids each port with an accepted name is listed and the UART, which has no ids, moves
    // to the end. With ids it drops out. 0x6001 has a zero vendor half and so matches the FTDI's
    // 0x0403:0x6001 but not the CH340's product 0x7523.
    const Case cases[] = {
        {"the CH340's ids", {kCh340}, {ch340}},
        {"no ids", {}, usbInSystemOrder + QStringList{uart}},
        {"a product id of any vendor", {kFtdiProductOnly}, {ftdi}},
        {"both adapters' ids", {kFtdiProductOnly, kCh340}, usbInSystemOrder},
        {"an id nothing has", {int(0x12345678u)}, {}},
    };
    window->addDevice(QStringLiteral("Serial laser"), ConnectionKindId::Serial);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        portScript().usbIds = c.ids;
        // Selecting the same device again activates it anew, which rebuilds the list with the ids
        // just scripted.
        switchTo(0);
        // A serial entry carries its text as its data too, the placeholder included. For an id
        // that nothing has, the placeholder is the sole entry.
        EXPECT_EQ(window->portTexts(), QStringList{QStringLiteral("(Auto)")} + c.ports);
        EXPECT_EQ(window->portData(), QStringList{QStringLiteral("(Auto)")} + c.ports);
    }
}

TEST_F(MainWindowPortsSerialTest, APseudoTerminalIsNeverListed)
{
    const QString socat = QStandardPaths::findExecutable(QStringLiteral("socat"));
    if (socat.isEmpty())
        GTEST_SKIP() << "socat is not installed";
    QTemporaryDir links;
    ASSERT_TRUE(links.isValid());
    const QString a = links.filePath(QStringLiteral("a"));
    const QString b = links.filePath(QStringLiteral("b"));
    QProcess pair;
    // Outside the emulation: socat needs the real /dev/ptmx.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("LD_PRELOAD"));
    pair.setProcessEnvironment(env);
    // The link option makes socat create symbolic links at known paths, through which the test
    // learns the names of the two terminals.
    pair.start(socat, {QStringLiteral("pty,raw,echo=0,link=") + a, QStringLiteral("pty,raw,echo=0,link=") + b});
    ASSERT_TRUE(pair.waitForStarted(5000));
    // A started process has not necessarily made its links yet, so they are polled every 20 ms for
    // up to 5 seconds.
    const QDeadlineTimer deadline(5000);
    while (!(QFileInfo::exists(a) && QFileInfo::exists(b)) && !deadline.hasExpired())
        QThread::msleep(20);
    ASSERT_TRUE(QFileInfo::exists(a) && QFileInfo::exists(b)) << "socat made no pair";
    // Resolved while socat is still running, since the links are its own and need not outlast it.
    const QString ptyA = QFileInfo(a).symLinkTarget();
    const QString ptyB = QFileInfo(b).symLinkTarget();

    window->addDevice(QStringLiteral("Serial laser"), ConnectionKindId::Serial);
    switchTo(0);
    window->on_cbSerialPort_popupShown();
    // Taken before socat is stopped: the terminals must still exist when the list is built, or
    // their absence would prove nothing.
    const QStringList listed = window->portData();
    pair.terminate();
    pair.waitForFinished(3000);

    // Shows that the list was really filled, so the refusals below are not those of an empty list.
    EXPECT_TRUE(listed.contains(ch340));
    for (const QString &name : listed) {
        SCOPED_TRACE(name.toStdString());
        // Compares by ending, so for /dev/pts/5 both "pts/5" and a bare "5" would be caught.
        EXPECT_FALSE(ptyA.endsWith(name) || ptyB.endsWith(name));
        EXPECT_FALSE(name.startsWith(QLatin1String("pts")));
    }
    // A tty the system lists with USB ids, but under a name no controller uses.
    EXPECT_FALSE(listed.contains(virtualTty));
    EXPECT_FALSE(isSerialHardwarePortName(QStringLiteral("pts/") + QFileInfo(ptyA).fileName()));
}

TEST_F(MainWindowPortsSerialTest, TheShownPortSurvivesARebuildAndAVanishedOneFallsBackToThePlaceholder)
{
    window->addDevice(QStringLiteral("Serial laser"), ConnectionKindId::Serial);
    switchTo(0);
    ASSERT_TRUE(window->choosePort(ftdi));
    window->on_cbSerialPort_popupShown();
    EXPECT_EQ(window->ui->cbSerialPort->currentText(), ftdi);

    // plugAll() gives the field a new name, so the vanished one is kept here.
    const QString gone = ftdi;
    plugAll(false);
    // Forgets the opens of the activation and of the choice above, leaving just those the rebuild
    // might cause.
    portScript().opens.clear();
    window->on_cbSerialPort_popupShown();
    EXPECT_EQ(window->ui->cbSerialPort->currentText(), QStringLiteral("(Auto)"));
    EXPECT_FALSE(window->portData().contains(gone));
    EXPECT_TRUE(window->portData().contains(ch340));
    EXPECT_TRUE(portScript().opens.isEmpty()) << "the rebuild itself connected";
    EXPECT_TRUE(appGlobals.protocol);
}

TEST_F(MainWindowPortsSerialTest, ADeviceSwitchOpensOneConnectionWhateverTheKind)
{
    struct Case
    {
        const char *label;
        int32_t kind;
        bool autoPort;
        QString saved; // empty: no "CommPort"
        // One entry per open, the kind of link followed by the port. A dash stands for an open
        // without a port name, where the driver searches.
        QStringList opens;
        QString commPortAfter;
    };
    // Without ids the adapters come in system order; the first real port is what a driver
    // that cannot search gets.
    portScript().usbIds = {kCh340};
    // In the third case the driver cannot search, so the first listed port, the CH340, is opened
    // and also saved as "CommPort". A driver that searches opens "serial -" and leaves nothing
    // saved.
    const Case cases[] = {
        {"serial, saved port", ConnectionKindId::Serial, true, ch340, {"serial " + ch340}, ch340},
        {"serial, unsaved, driver searches", ConnectionKindId::Serial, true, {}, {"serial -"}, "<absent>"},
        {"serial, unsaved, driver cannot search", ConnectionKindId::Serial, false, {}, {"serial " + ch340}, ch340},
        {"FTDI, unsaved", ConnectionKindId::CDM, true, {}, {"cdm -"}, "<absent>"},
        {"network", ConnectionKindId::TCP, true, {}, {"tcp"}, "<absent>"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        // Destroyed explicitly, because the assignment alone would build the new window while the
        // old one still existed.
        window.reset();
        window = std::make_unique<PortWindow>();
        portScript().autoPort = c.autoPort;
        // A device to come from, so each case is a switch.
        window->addDevice(QStringLiteral("Before"), ConnectionKindId::TCP);
        DeviceDefinition *device = window->addDevice(QStringLiteral("Switched to"), c.kind);
        if (!c.saved.isEmpty())
            device->setString(QStringLiteral("CommPort"), c.saved);
        switchTo(0);
        // Drops the "tcp" open of the first device, so the comparison sees the switch alone.
        portScript().opens.clear();
        switchTo(1);
        EXPECT_EQ(portScript().opens, c.opens);
        EXPECT_EQ(commPort(device), c.commPortAfter);
        EXPECT_EQ(appGlobals.device, device);
        EXPECT_TRUE(appGlobals.protocol);
    }
}

TEST_F(MainWindowPortsSerialTest, AnExcludedPortLeavesTheListUntilExcludedPortsAreShownAndItIsIncluded)
{
    window->addDevice(QStringLiteral("Serial laser"), ConnectionKindId::Serial);
    switchTo(0);
    ASSERT_TRUE(window->choosePort(ch340));

    // Names the entry the scripted menu triggers. The texts it offered are recorded as they were
    // before that action took effect.
    window->triggerInMenu = QStringLiteral("Exclude ") + ch340;
    window->on_cbSerialPort_customContextMenuRequested(QPoint(3, 3));
    EXPECT_EQ(window->menuTexts, QStringList({"Exclude " + ch340}));
    EXPECT_FALSE(window->portData().contains(ch340));
    EXPECT_TRUE(window->portData().contains(ftdi));
    EXPECT_EQ(appGlobals.prefs->SerialPortExcludes, QStringList({ch340}));
    // The excluded port was the one shown, so the selector falls back to its placeholder.
    EXPECT_EQ(window->ui->cbSerialPort->currentText(), QStringLiteral("(Auto)"));

    window->triggerInMenu = QStringLiteral("Show Excluded");
    window->on_cbSerialPort_customContextMenuRequested(QPoint(3, 3));
    EXPECT_EQ(window->menuTexts, QStringList({"Show Excluded"}));
    EXPECT_TRUE(window->portData().contains(ch340));
    EXPECT_TRUE(serialShowExcludedPorts());

    ASSERT_TRUE(window->choosePort(ch340));
    window->triggerInMenu = QStringLiteral("Include ") + ch340;
    window->on_cbSerialPort_customContextMenuRequested(QPoint(3, 3));
    EXPECT_EQ(window->menuTexts, QStringList({"Include " + ch340, "Hide Excluded"}));
    EXPECT_TRUE(appGlobals.prefs->SerialPortExcludes.isEmpty());
    // Including the last excluded port also ends the showing of excluded ones, as nothing is left
    // to show or hide.
    EXPECT_FALSE(serialShowExcludedPorts());
    EXPECT_TRUE(window->portData().contains(ch340));

    // Excluded ports shown, one that is not excluded still offers Exclude.
    DocumentPrefs::setSerialPortExcludes({ftdi});
    window->on_SerialShowExcluded();
    ASSERT_TRUE(window->choosePort(ch340));
    // With no entry named, the menu is recorded and nothing in it is triggered.
    window->triggerInMenu.clear();
    window->on_cbSerialPort_customContextMenuRequested(QPoint(3, 3));
    EXPECT_EQ(window->menuTexts, QStringList({"Exclude " + ch340, "Hide Excluded"}));
}

TEST_F(MainWindowPortsSerialTest, TheDebugLogDescribesEveryPortItLooksAt)
{
    const bool wasLogging = fileLoggingOn.load();
    fileLoggingOn = true;
    testsupport::LogCapture log;
    portScript().usbIds = {kCh340};
    window->addDevice(QStringLiteral("Serial laser"), ConnectionKindId::Serial);
    switchTo(0);
    // Restored before the first assertion, because a failed ASSERT returns at once and would leave
    // logging on for later tests.
    fileLoggingOn = wasLogging;
    const QStringList lines = log.messages();
    const qsizetype start = lines.indexOf(QStringLiteral("Enumerating ports:"));
    ASSERT_GE(start, 0);
    // Searches from the heading onward, so a line logged before the enumeration cannot be taken
    // for the port's block.
    const qsizetype ftdiAt = lines.indexOf(QStringLiteral("Port: ") + ftdi, start);
    ASSERT_GE(ftdiAt, 0);
    // The ids are logged in decimal: 24577 is 0x6001 and 1027 is 0x0403. The FTDI is no candidate
    // because the driver asks for the CH340's ids only, and an empty line closes the block.
    const QStringList expected = {
        QStringLiteral("Port: ") + ftdi,
        QStringLiteral("      Valid Candidate: false"),
        QStringLiteral("      PID: 24577 VID: 1027"),
        QStringLiteral("      Manufacturer: FTDI"),
        QStringLiteral("      Description: FT232R"),
        QStringLiteral("      System Loc: /dev/") + ftdi,
        QStringLiteral("      Serial: F1"),
        QString(),
    };
    // Eight consecutive lines are compared, so a missing, extra or reordered line fails the test.
    EXPECT_EQ(lines.mid(ftdiAt, expected.size()), expected);
    EXPECT_TRUE(lines.contains(QStringLiteral("      Valid Candidate: true")));
}

} // namespace

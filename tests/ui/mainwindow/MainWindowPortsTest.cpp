// The device and port selectors on the offscreen main window, with scripted drivers and
// listings and connections that count their opens: USB and FTDI port lists, the placeholders,
// the device switch and its port restore, the exclusion file, the default device, "LASER:" and
// the Start-From chooser. The serial listing of real adapters is in MainWindowPortsSerialTest.
#include "ui/mainwindow/MainWindow.h"

#include "core/AppGlobals.h"
#include "core/LaserEvent.h"
#include "document/DeviceDefinition.h"
#include "document/DocumentPrefs.h"
#include "document/LaserDocument.h"
#include "laser/connections/SerialPortList.h"
#include "support/LaserEventRecorder.h"
#include "support/PortWindowBed.h"
#include "support/ScratchHome.h"
#include "support/ScratchPrefsFolder.h"
#include "support/ScriptedMessageBoxes.h"
#include "ui/mainwindow/Ui_MainWindow.h"
#include "ui/widgets/OriginWidget.h"
#include "ui/widgets/QDynamicComboBox.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDeadlineTimer>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QUdpSocket>

#include <memory>

namespace {

using testsupport::PortWindow;
using testsupport::portScript;

// Drives the window's device and port selectors with scripted port listings, so the outcome does
// not depend on the machine's hardware. Each test adds devices, selects one through switchTo() and
// compares the selector's items, the saved "CommPort" and the global device and driver with what
// it expects. The script returned by portScript() is shared by drivers and connections: it tells a
// driver's ids and whether it finds its own port, and collects the opens in order. Tests clear
// those opens just before the step they measure. Tables of cases that need a clean state call
// fresh(), which swaps the window but keeps the script.
class MainWindowPortsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        ASSERT_TRUE(scratch.isValid());
        portScript() = testsupport::PortScript();
        // No serial hardware here: the machine's own ports would make the lists vary.
        setSerialPortSource([] { return QList<QSerialPortInfo>(); }, {});
        // Forgets what earlier tests left in the port list's global state, such as whether
        // excluded ports are shown; the exclusions themselves are emptied separately.
        resetSerialPortListState();
        DocumentPrefs::setSerialPortExcludes({});
        // Comes last, so the window is built over the script, port source and exclusions already
        // reset.
        fresh();
    }
    void TearDown() override
    {
        window.reset();
        appGlobals.device = nullptr;
        // The system's own listing returns only after the window is gone, so no window of these
        // tests lists real ports.
        setSerialPortSource({}, {});
        resetSerialPortListState();
        DocumentPrefs::setSerialPortExcludes({});
        DocumentPrefs::setPreferencesExist(false);
        portScript() = testsupport::PortScript();
    }
    // One window at a time: the old one must be gone before the next takes the globals.
    void fresh()
    {
        window.reset();
        // Assigning without the reset before it would construct the new window first and destroy
        // the old one afterwards.
        window = std::make_unique<PortWindow>();
        DocumentPrefs::setPreferencesExist(true);
    }
    // Returns "<absent>" if the device has no saved port, since a missing key leaves the variable
    // as it was set.
    QString commPort(DeviceDefinition *device) const
    {
        QString port = QStringLiteral("<absent>");
        device->getString(QStringLiteral("CommPort"), port);
        return port;
    }
    // Selecting the current index again emits no signal, so the slot is called directly then.
    // Tests rely on this to activate the same device twice.
    void switchTo(int index)
    {
        if (window->ui->cbDeviceList->currentIndex() == index)
            window->on_cbDeviceList_currentIndexChanged(index);
        else
            window->ui->cbDeviceList->setCurrentIndex(index);
    }

    // Members are destroyed in reverse order, so the window goes before the folders it may still
    // write to.
    testsupport::ScratchHome home;
    testsupport::ScratchPrefsFolder scratch;
    std::unique_ptr<PortWindow> window;
};

TEST(UsbPortText, ShowsTheListPositionAndLeavesOtherNamesAsTheyAre)
{
    struct Case
    {
        const char *name;
        const char *text;
    };
    // The text between "<" and "|" is the position, so "<3|17>" shows 3, and an empty position
    // stays empty. "<7>" lacks the bar and "3|17" the brackets, so both are shown unchanged.
    const Case cases[] = {
        {"<3|17>", "PORT #:3"},
        {"<12|4>", "PORT #:12"},
        {"<|9>", "PORT #:"},
        {"<7>", "<7>"},
        {"3|17", "3|17"},
        {"A12345", "A12345"},
        {"", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MainWindow::usbPortText(QString::fromLatin1(c.name)), QString::fromLatin1(c.text));
    }
}

// The selector keeps two values per entry: the short text for the user and the full name as data,
// which is what gets opened and saved.
TEST_F(MainWindowPortsTest, AUsbListingShowsPositionsAndHandsTheFullNameToTheConnection)
{
    portScript().autoPort = false; // USB devices offer the automatic choice whatever the driver says
    portScript().usbIds = {int(0x1a867523u), int(0x04836001u)};
    window->usbListing = {QStringLiteral("<3|17>"), QStringLiteral("<12|4>"), QStringLiteral("A-serial")};
    DeviceDefinition *device = window->addDevice(QStringLiteral("USB laser"), ConnectionKindId::LibUSB);
    switchTo(0);

    EXPECT_EQ(window->portTexts(), QStringList({"(Auto)", "PORT #:3", "PORT #:12", "A-serial"}));
    EXPECT_EQ(window->portData(), QStringList({"(Auto)", "<3|17>", "<12|4>", "A-serial"}));
    ASSERT_FALSE(window->usbIdsAsked.isEmpty());
    // The ids are scripted as ints and reach the listing as unsigned values in the same order.
    // Only the latest request is compared, as a list may be built more than once.
    EXPECT_EQ(window->usbIdsAsked.last(), QList<uint32_t>({0x1a867523u, 0x04836001u}));
    // Under "(Auto)" the connection is opened without a name, recorded as a dash.
    EXPECT_EQ(portScript().opens, QStringList({"usb -"}));

    portScript().opens.clear();
    ASSERT_TRUE(window->choosePort(QStringLiteral("PORT #:3")));
    // Chosen by its text, opened and saved by its data: "PORT #:3" becomes "<3|17>".
    EXPECT_EQ(portScript().opens, QStringList({"usb <3|17>"}));
    EXPECT_EQ(commPort(device), QStringLiteral("<3|17>"));

    // The list opened again keeps what is shown, matched by its text.
    window->usbListing = {QStringLiteral("<1|2>"), QStringLiteral("<3|17>")};
    // The shown entry moves from index 1 to index 2 in the new listing. Keeping the index would
    // have selected "<1|2>" instead.
    window->on_cbSerialPort_popupShown();
    EXPECT_EQ(window->ui->cbSerialPort->currentText(), QStringLiteral("PORT #:3"));
    EXPECT_EQ(window->ui->cbSerialPort->currentData().toString(), QStringLiteral("<3|17>"));
}

TEST_F(MainWindowPortsTest, AnFtdiDeviceConnectsOnceWithItsSavedDeviceOrBySearching)
{
    struct Case
    {
        const char *label;
        const char *saved; // null: no "CommPort"
        QStringList listing;
        QStringList opens;
        const char *shown;
    };
    // A saved "FT02" that is listed is opened by name. A saved "FT09" that is not listed opens
    // nothing, although the selector shows "(Auto)", whereas an unsaved device under the same text
    // searches with "cdm -".
    const Case cases[] = {
        {"unsaved", nullptr, {"FT01", "FT02"}, {"cdm -"}, "(Auto)"},
        {"saved and present", "FT02", {"FT01", "FT02"}, {"cdm FT02"}, "FT02"},
        // As the device was left: nothing to connect to until the adapter comes back.
        {"saved and missing", "FT09", {"FT01"}, {}, "(Auto)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        fresh();
        window->ftdiListing = c.listing;
        DeviceDefinition *device = window->addDevice(QStringLiteral("FTDI laser"), ConnectionKindId::CDM);
        if (c.saved)
            device->setString(QStringLiteral("CommPort"), QString::fromLatin1(c.saved));
        portScript().opens.clear();
        switchTo(0);
        EXPECT_EQ(portScript().opens, c.opens);
        EXPECT_EQ(window->ui->cbSerialPort->currentText(), QString::fromLatin1(c.shown));
        // Skips the placeholder in front and compares the rest with the listing in its order.
        EXPECT_EQ(window->portTexts().mid(1), c.listing);
        EXPECT_FALSE(window->ui->cbSerialPort->isHidden());
    }
}

// The FTDI device comes first so that the selector has items to leave behind; the network device
// then hides it without emptying it.
TEST_F(MainWindowPortsTest, ANetworkDeviceHidesThePortSelectorAndLeavesItsItems)
{
    window->ftdiListing = {QStringLiteral("FT01")};
    window->addDevice(QStringLiteral("FTDI laser"), ConnectionKindId::CDM);
    window->addDevice(QStringLiteral("Network laser"), ConnectionKindId::TCP);
    switchTo(0);
    ASSERT_FALSE(window->ui->cbSerialPort->isHidden());
    portScript().opens.clear();
    switchTo(1);
    EXPECT_TRUE(window->ui->cbSerialPort->isHidden());
    EXPECT_EQ(window->portTexts(), QStringList({"(Auto)", "FT01"}));
    EXPECT_EQ(portScript().opens, QStringList({"tcp"}));
    // Its port slot ignores the selector, and its context menu does not open.
    window->on_cbSerialPort_currentIndexChanged(1);
    window->on_cbSerialPort_customContextMenuRequested(QPoint(1, 1));
    // Index 1 is the leftover "FT01". Still just the one "tcp" open is recorded, so the slot did
    // nothing for a network device.
    EXPECT_EQ(portScript().opens, QStringList({"tcp"}));
    EXPECT_EQ(window->portMenus, 0);
}

TEST_F(MainWindowPortsTest, TheSameDeviceChosenAgainIsReleasedAndActivatedAgain)
{
    window->addDevice(QStringLiteral("Network laser"), ConnectionKindId::TCP);
    switchTo(0);
    // A QPointer turns null when its object is destroyed, which lets the test see the end of the
    // driver without touching freed memory.
    const QPointer<Protocol> first = appGlobals.protocol;
    ASSERT_TRUE(first);
    switchTo(0);
    EXPECT_FALSE(first) << "the first driver outlived the second activation";
    EXPECT_TRUE(appGlobals.protocol);
    // The opens are not cleared in between, so the two entries stand for the two activations.
    EXPECT_EQ(portScript().opens, QStringList({"tcp", "tcp"}));
}

TEST_F(MainWindowPortsTest, AReselectRequestActivatesTheDeviceAgainOverItsNewLink)
{
    DeviceDefinition *device = window->addDevice(QStringLiteral("Glowmark laser"), ConnectionKindId::Serial);
    switchTo(0);
    const QPointer<Protocol> first = appGlobals.protocol;
    ASSERT_TRUE(first);
    portScript().opens.clear();
    // As the Wi-Fi set-up leaves it: the same device, now on the network.
    device->connectionKind = ConnectionKindId::TCP;
    device->Info = QStringLiteral("192.168.1.77");
    // The result says the event was handled. The checks follow directly, without running an event
    // loop, so the re-selection has to be complete when the call returns.
    EXPECT_TRUE(sendLaserEvent(LaserEventType::ReselectDevice));
    EXPECT_FALSE(first) << "the serial driver outlived the re-selection";
    EXPECT_TRUE(appGlobals.protocol);
    EXPECT_EQ(appGlobals.device, device);
    // The opens were cleared after the serial activation, so this shows a single new open, and
    // over the changed link.
    EXPECT_EQ(portScript().opens, QStringList({"tcp"}));
}

TEST_F(MainWindowPortsTest, AnEntryThatIndexesNoDeviceLeavesTheWindowWithoutOneAndSilent)
{
    testsupport::ScriptedMessageBoxes boxes;
    testsupport::InstalledMessageBoxes installed(boxes);
    window->addDevice(QStringLiteral("Network laser"), ConnectionKindId::TCP);
    {
        // Keeps the selector silent while entries are added, so no device is activated before the
        // loop does it.
        const QSignalBlocker block(window->ui->cbDeviceList);
        // With one device the sole valid index is 0, so 1 is the first value past the end.
        window->ui->cbDeviceList->addItem(QStringLiteral("past the end"), 1);
        window->ui->cbDeviceList->addItem(QStringLiteral("negative"), -1);
        // Converting "x" or a missing value to an int yields 0, which is the index of a real
        // device. The window must notice the failed conversion, or these two entries would select
        // the laser.
        window->ui->cbDeviceList->addItem(QStringLiteral("not a number"), QStringLiteral("x"));
        window->ui->cbDeviceList->addItem(QStringLiteral("no data"));
    }
    for (int index = 1; index <= 4; ++index) {
        SCOPED_TRACE(index);
        // Starts each round from an active device, so the null pointers below show that it was
        // released, not that there was none.
        switchTo(0);
        ASSERT_TRUE(appGlobals.protocol);
        switchTo(index);
        EXPECT_EQ(appGlobals.device, nullptr);
        EXPECT_EQ(appGlobals.protocol, nullptr);
        EXPECT_EQ(appGlobals.connection, nullptr);
    }
    EXPECT_TRUE(boxes.shown.isEmpty());
    EXPECT_TRUE(window->statusLabel2->text().isEmpty());
}

TEST_F(MainWindowPortsTest, ThePlaceholdersNeitherOpenAPortNamedAfterThemNorSaveOne)
{
    // No adapter is plugged in; the device remembers one that has gone.
    struct Case
    {
        const char *label;
        bool autoPort;
        const char *placeholder;
        QStringList opens;
        const char *commPortAfter;
    };
    // With "(Auto)" the driver searches and the remembered ttyUSB9 is removed. With "(Choose)"
    // nothing is opened and ttyUSB9 stays saved, ready for when the adapter returns.
    const Case cases[] = {
        {"driver finds its port", true, "(Auto)", {"serial -"}, "<absent>"},
        {"driver needs a port", false, "(Choose)", {}, "ttyUSB9"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        fresh();
        portScript().autoPort = c.autoPort;
        DeviceDefinition *device = window->addDevice(QStringLiteral("Serial laser"), ConnectionKindId::Serial);
        device->setString(QStringLiteral("CommPort"), QStringLiteral("ttyUSB9"));
        portScript().opens.clear();
        switchTo(0);
        // The scripted serial source is empty, so the placeholder is the sole entry.
        EXPECT_EQ(window->portTexts(), QStringList({c.placeholder}));
        EXPECT_EQ(portScript().opens, c.opens);
        EXPECT_EQ(commPort(device), QString::fromLatin1(c.commPortAfter));
        EXPECT_TRUE(appGlobals.protocol) << "the window keeps the device's shape";

        // Chosen again by the user: the same.
        device->setString(QStringLiteral("CommPort"), QStringLiteral("ttyUSB9"));
        // The port was saved again just above because the "(Auto)" case has removed it. The opens
        // are cleared so that this choice is measured by itself.
        portScript().opens.clear();
        ASSERT_TRUE(window->choosePort(QString::fromLatin1(c.placeholder)));
        EXPECT_EQ(portScript().opens, c.opens);
        EXPECT_EQ(commPort(device), QString::fromLatin1(c.commPortAfter));
    }
}

TEST_F(MainWindowPortsTest, TheListOpenedWithoutADriverAsksOneMadeForTheMoment)
{
    portScript().autoPort = false;
    window->addDevice(QStringLiteral("Serial laser"), ConnectionKindId::Serial);
    switchTo(0);
    // Drops the driver but leaves the global device set, the state in which the list has to obtain
    // a driver for itself.
    window->releaseDevice();
    ASSERT_EQ(appGlobals.protocol, nullptr);
    ASSERT_TRUE(appGlobals.device);
    const int made = portScript().protocolsMade;
    {
        // Clearing would signal a change of index to the port slot; blocked, it just empties the
        // list so that a rebuild shows.
        const QSignalBlocker block(window->ui->cbSerialPort);
        window->ui->cbSerialPort->clear();
    }
    window->on_cbSerialPort_popupShown();
    // One more driver was made, yet the global one is still null, so the temporary driver was not
    // installed.
    EXPECT_EQ(portScript().protocolsMade, made + 1);
    EXPECT_EQ(appGlobals.protocol, nullptr);
    // The temporary driver was really asked: "(Choose)" is the placeholder for autoPort being
    // false.
    EXPECT_EQ(window->portTexts(), QStringList({"(Choose)"}));

    // Neither a driver nor a device: nothing is listed.
    appGlobals.device = nullptr;
    window->on_cbSerialPort_popupShown();
    // The count has not moved, so without a device no temporary driver is made either.
    EXPECT_EQ(portScript().protocolsMade, made + 1);
}

TEST_F(MainWindowPortsTest, ThePortMenuOffersNoExclusionForAPlaceholder)
{
    struct Case
    {
        const char *label;
        bool autoPort;
        QStringList excludes;
        bool showing;
        QStringList menu; // empty: no menu at all
    };
    // A menu appears only if a port is excluded, and its text follows whether excluded ports are
    // shown. The excluded ttyUSB3 is not plugged in, so the exclusion list alone decides. There is
    // no Exclude entry, as a placeholder is not a port.
    const Case cases[] = {
        {"(Auto), nothing excluded", true, {}, false, {}},
        {"(Auto), a port excluded", true, {"ttyUSB3"}, false, {"Show Excluded"}},
        {"(Choose), a port excluded", false, {"ttyUSB3"}, false, {"Show Excluded"}},
        {"(Choose), excluded ports shown", false, {"ttyUSB3"}, true, {"Hide Excluded"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        fresh();
        portScript().autoPort = c.autoPort;
        window->addDevice(QStringLiteral("Serial laser"), ConnectionKindId::Serial);
        switchTo(0);
        DocumentPrefs::setSerialPortExcludes(c.excludes);
        // The flag is global and outlives the window that fresh() replaces, so each case sets it
        // one way or the other.
        if (c.showing)
            showExcludedSerialPorts();
        else
            hideExcludedSerialPorts();
        window->on_cbSerialPort_customContextMenuRequested(QPoint(2, 2));
        EXPECT_EQ(window->portMenus, c.menu.isEmpty() ? 0 : 1);
        EXPECT_EQ(window->menuTexts, c.menu);
    }
}

TEST_F(MainWindowPortsTest, AnExclusionFileDroppedLaterIsMergedAfterAnExclusionCommandOrARightClick)
{
    struct Case
    {
        const char *label;
        // A pointer to the window's slot for the menu command; null stands for the right-click on
        // the Devices button.
        void (MainWindow::*command)();
    };
    const Case cases[] = {
        {"Devices right-click", nullptr},
        {"Show Excluded", &MainWindow::on_SerialShowExcluded},
        {"Hide Excluded", &MainWindow::on_SerialHideExcluded},
    };
    const QString file = appGlobals.settingsFolder + QStringLiteral("/PortExclude.txt");
    window->addDevice(QStringLiteral("Serial laser"), ConnectionKindId::Serial);
    switchTo(0);
    // The activation has already looked for the file and noted it. From here, opening the list
    // alone does not look again, which the loop relies on.
    ASSERT_TRUE(serialPortExcludeFileImported());
    QStringList expected;
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        // Removes the renamed file of the round before, so finding one later shows that this round
        // made it.
        QFile::remove(file + QStringLiteral(".old"));
        const QString name = QStringLiteral("ttyACM%1").arg(n++);
        // The line ends in "\r\n", and the expected entry is the bare name, so neither character
        // may end up in the exclusion.
        ASSERT_TRUE(testsupport::writeBytes(file, name.toUtf8() + "\r\n"));
        // The list opened again does not look a second time.
        window->on_cbSerialPort_popupShown();
        EXPECT_EQ(appGlobals.prefs->SerialPortExcludes, expected);
        ASSERT_TRUE(QFile::exists(file));

        // Taken before the command, so that its turning null shows the old driver was released.
        const QPointer<Protocol> before = appGlobals.protocol;
        if (c.command)
            (window.get()->*c.command)();
        else
            window->on_pbDevices_customContextMenuRequested(QPoint(1, 1));
        // The names add up over the rounds: ttyACM0, then ttyACM0 and ttyACM1, then all three. An
        // import that replaced the list would fail from the second round on.
        expected << name;
        // The list is held by DocumentPrefs and by the record in appGlobals.prefs, and both have
        // to agree after the import.
        EXPECT_EQ(DocumentPrefs::serialPortExcludes(), expected);
        EXPECT_EQ(appGlobals.prefs->SerialPortExcludes, expected) << "the record would save the old list";
        EXPECT_FALSE(QFile::exists(file));
        EXPECT_TRUE(QFile::exists(file + QStringLiteral(".old")));
        EXPECT_FALSE(before) << "the device was not activated again";
        EXPECT_TRUE(appGlobals.protocol);
    }
}

TEST_F(MainWindowPortsTest, ARightClickOnTheDeviceSelectorMakesItTheDefaultDevice)
{
    window->addDevice(QStringLiteral("First"), ConnectionKindId::TCP);
    window->addDevice(QStringLiteral("Second"), ConnectionKindId::TCP);
    switchTo(1);
    // Sets a default that differs from the selected index 1, so the first right-click has
    // something to change.
    appGlobals.prefs->DefaultDevice = 0;
    window->statusLabel2->clear();
    window->on_cbDeviceList_customContextMenuRequested(QPoint(1, 1));
    EXPECT_EQ(appGlobals.prefs->DefaultDevice, 1);
    EXPECT_EQ(window->statusLabel2->text(), QStringLiteral("Default device changed"));
    // Emptied so that a repeated message would show; the second right-click finds device 1 to be
    // the default already.
    window->statusLabel2->clear();
    window->on_cbDeviceList_customContextMenuRequested(QPoint(1, 1));
    EXPECT_EQ(appGlobals.prefs->DefaultDevice, 1);
    EXPECT_TRUE(window->statusLabel2->text().isEmpty()) << "told again though nothing changed";
}

TEST_F(MainWindowPortsTest, ALaserDatagramSelectsTheDeviceShowingThatName)
{
    window->addDevice(QStringLiteral("Shop Laser"), ConnectionKindId::TCP);
    window->addDevice(QStringLiteral("Garage Laser"), ConnectionKindId::TCP);
    const CommandPort &port = window->commandPort();
    ASSERT_TRUE(port.isBound()) << "127.0.0.1:" << port.port() << " is taken";
    QUdpSocket replies;
    // Answers arrive on a port of their own, so it is bound before the first datagram is sent; an
    // earlier answer would be lost.
    ASSERT_TRUE(replies.bind(QHostAddress(QHostAddress::LocalHost), port.replyPort()))
        << "127.0.0.1:" << port.replyPort() << " is taken";
    QUdpSocket client;
    struct Case
    {
        const char *datagram;
        const char *reply;
        int index; // the device selector's index afterwards
    };
    // The name must match in full and in case. A failed lookup answers "!" and keeps the
    // selection: after "Garage Laser" the index stays 1 through three refusals until "Shop Laser"
    // sets it to 0.
    const Case cases[] = {
        {"LASER:Garage Laser", "OK", 1},
        {"LASER:garage laser", "!", 1},
        {"LASER:Shop", "!", 1},
        {"LASER:", "!", 1},
        {"LASER:Shop Laser", "OK", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.datagram);
        client.writeDatagram(QByteArray(c.datagram), QHostAddress(QHostAddress::LocalHost), port.port());
        QByteArray got;
        const QDeadlineTimer deadline(3000);
        // No event loop runs here, so the window is told to read by hand on each pass. The wait of
        // 20 ms per pass gives the answer time to arrive, and the deadline ends the loop after 3
        // seconds.
        while (got.isEmpty() && !deadline.hasExpired()) {
            window->readCommandData();
            if (replies.hasPendingDatagrams() || replies.waitForReadyRead(20)) {
                // The buffer takes the size of the waiting datagram, so the comparison sees the
                // whole answer and nothing more.
                got.resize(int(replies.pendingDatagramSize()));
                replies.readDatagram(got.data(), got.size());
            }
        }
        EXPECT_EQ(got, QByteArray(c.reply));
        EXPECT_EQ(window->ui->cbDeviceList->currentIndex(), c.index);
        ASSERT_TRUE(appGlobals.device);
        // The selector's index is checked against the device list too, so the global device must
        // be the one the selector shows.
        EXPECT_EQ(appGlobals.device, appGlobals.prefs->DeviceList.at(c.index));
        EXPECT_TRUE(appGlobals.protocol);
    }
}

TEST_F(MainWindowPortsTest, TheStartFromChooserStoresTheModeAndTintsItsText)
{
    struct Case
    {
        const char *label;
        int mode;
        QColor text;
        bool jobOriginEnabled;
        bool selectionOriginEnabled; // with Cut Selected Graphics checked
    };
    // The tint raises one channel of the window's text colour (200, 220, 10) to 255: green for
    // Absolute Coords, giving (200, 255, 10), and red for the other two, giving (255, 220, 10).
    // Absolute Coords also disables both origin controls.
    const Case cases[] = {
        {"Absolute Coords", 2, QColor(200, 255, 10), false, false},
        {"User Origin", 1, QColor(255, 220, 10), true, true},
        {"Current Position", 0, QColor(255, 220, 10), true, true},
    };
    QPalette palette = window->palette();
    // A fixed text colour makes the tints predictable; the platform's own palette would vary.
    palette.setColor(QPalette::Text, QColor(200, 220, 10));
    window->setPalette(palette);
    appGlobals.prefs->SaveJobOriginPrefsToProject = true;
    QComboBox *chooser = window->ui->cbCutOrigin;
    {
        const QSignalBlocker block(chooser);
        chooser->addItem(QStringLiteral("Current Position"), 0);
        chooser->addItem(QStringLiteral("User Origin"), 1);
        chooser->addItem(QStringLiteral("Absolute Coords"), 2);
        // No entry is selected at the start, so the first case is a change of index and reaches
        // the slot.
        chooser->setCurrentIndex(-1);
    }
    window->ui->cbCutSelected->setChecked(true);
    LaserDocument *doc = appGlobals.document;
    ASSERT_TRUE(doc);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        doc->modified = false;
        testsupport::LaserEventRecorder events;
        // Looked up by the stored mode, not by row. Each case differs from the one before, so the
        // selector signals each time.
        chooser->setCurrentIndex(chooser->findData(c.mode));
        EXPECT_EQ(doc->uiPrefs.CutOrigin, c.mode);
        EXPECT_EQ(DocumentPrefs::cutOrigin(), c.mode);
        EXPECT_TRUE(doc->modified);
        const auto got = events.take();
        // Exactly one event per choice: a second would mean that the change was announced twice.
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got.front().first, int(LaserEventType::ViewChanged));
        // Qt keeps a colour for each of the three groups, so a tint set for one alone would vanish
        // when the window loses focus or the chooser is disabled.
        for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
            EXPECT_EQ(chooser->palette().color(group, QPalette::Text), c.text) << int(group);
        // Also counts a disabled parent, so the control has to be usable as a whole and not just
        // enabled in itself.
        EXPECT_EQ(window->ui->owJobOrigin->isEnabledTo(nullptr), c.jobOriginEnabled);
        EXPECT_EQ(window->ui->cbSelectionOrigin->isEnabledTo(nullptr), c.selectionOriginEnabled);
    }

    // Without Cut Selected Graphics the other modes leave Use Selection Origin as it is, and a
    // project that does not keep the origin is not marked changed.
    appGlobals.prefs->SaveJobOriginPrefsToProject = false;
    window->ui->cbCutSelected->setChecked(false);
    // Disabled by hand because the User Origin chosen below would enable it if Cut Selected
    // Graphics were checked; staying disabled shows it was left alone.
    window->ui->cbSelectionOrigin->setEnabled(false);
    doc->modified = false;
    chooser->setCurrentIndex(chooser->findData(1));
    EXPECT_FALSE(window->ui->cbSelectionOrigin->isEnabledTo(nullptr));
    EXPECT_FALSE(doc->modified);
    // The mode is stored in the document even though the document is not marked as changed.
    EXPECT_EQ(doc->uiPrefs.CutOrigin, 1);
}

} // namespace

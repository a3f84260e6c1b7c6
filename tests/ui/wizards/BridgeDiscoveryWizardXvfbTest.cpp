// The bridge discovery wizard on the scripted network commands: its sweep and neighbour-table
// rules, and real relay probes of loopback bridges, one passing its frames to an emulated
// Ruida controller, one with no controller, and one address with nothing behind it.
// The test runs itself again under xvfb-run; skipped where xvfb-run or xdotool is missing.
#include "laser/ConnectionKind.h"
#include "laser/DeviceTypes.h"
#include "support/BridgePeer.h"
#include "support/DspControllerEmulator.h"
#include "support/ScriptedNetworkCommands.h"
#include "ui/wizards/BridgeDiscoveryWizard.h"

#include "support/XvfbRun.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCoreApplication>
#include <QHostAddress>
#include <QLabel>
#include <QProgressBar>
#include <QTest>
#include <QTimerEvent>
#include <QTreeWidget>

#include <map>

using testsupport::BridgePeer;
using testsupport::DspControllerEmulator;
using testsupport::ScriptedNetworkCommands;

namespace {

// Only the presence of this variable counts, its value is never read: it marks the process that
// runs under xvfb-run, so the same binary knows which half of the tests to run.
const char *const kChildVariable = "KF_BRIDGE_WIZARD_XVFB_CHILD";

bool inChild()
{
    return qEnvironmentVariableIsSet(kChildVariable);
}

constexpr int kSettleMs = 60000;

uint32_t ip(const char *text)
{
    return QHostAddress(QString::fromLatin1(text)).toIPv4Address();
}

// One timer tick, as the wizard's own timer gives it.
void tick(BridgeDiscoveryWizard &wizard)
{
    // sendEvent delivers at once, so the wizard has handled the tick when this returns and a test
    // can count what that one tick started. The event carries the wizard's current timer id, as a
    // real one would.
    QTimerEvent event(wizard.scanTimerId);
    QCoreApplication::sendEvent(&wizard, &event);
}

// Ticks until the scan stops its timer; false when it did not within `ms`.
bool settle(BridgeDiscoveryWizard &wizard, int ms = kSettleMs)
{
    QElapsedTimer waited;
    waited.start();
    // The wizard sets scanTimerId back to 0 when its scan is over; that is the only end this loop
    // accepts, apart from the time limit.
    while (wizard.scanTimerId != 0) {
        if (waited.elapsed() > ms)
            return false;
        tick(wizard);
        // The wait runs the event loop, which the sockets and the scripted pings need to make
        // progress. The wizard's own timer may tick in here too, so tests that count ticks call
        // tick() directly.
        QTest::qWait(20);
    }
    return true;
}

QStringList column(const QTreeWidget *list, int c)
{
    QStringList out;
    for (int row = 0; row < list->topLevelItemCount(); ++row)
        out << list->topLevelItem(row)->text(c);
    return out;
}

class BridgeDiscoveryWizardXvfb : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A skip in SetUp returns from it and keeps the test body from running, so outside the
        // child neither the registrations nor any wizard of this fixture come to life.
        if (!inChild())
            GTEST_SKIP() << "runs under xvfb-run (BridgeDiscoveryWizardXvfbRun)";
        registerConnectionKinds();
        registerDeviceTypes();
    }

    // A wizard on the scanning page (select-only), its scan started.
    std::unique_ptr<BridgeDiscoveryWizard> scanning(uint16_t port)
    {
        auto wizard = std::make_unique<BridgeDiscoveryWizard>(nullptr);
        // The port has to be in place before show(), since the scan is already running when the
        // page is up. Tests that script no neighbour lines pass 1, as they have no address to
        // probe.
        wizard->probePort = port;
        wizard->setSelectOnly(true);
        wizard->show();
        return wizard;
    }

    // A fixture member, so it exists before a test makes its wizard and outlives the wizards,
    // which are locals of the test bodies.
    ScriptedNetworkCommands commands;
};

TEST_F(BridgeDiscoveryWizardXvfb, TheGatewayLineChoosesTheSweptNetwork)
{
    struct Case
    {
        const char *name;
        QList<uint32_t> interfaces;
        QString report;
        uint32_t base;
    };
    const Case cases[] = {
        {"gateway", {ip("10.0.0.7")}, "Default Gateway: 192.168.1.1\n", ip("192.168.1.1")},
        {"empty and IPv6-only lines skipped", {ip("10.0.0.7")},
         "   Default Gateway . . . :\n   Default Gateway . . . : fe80::1\nDefault Gateway: 192.168.5.1\n",
         ip("192.168.5.1")},
        {"0.0.0.0 ends the search", {ip("10.0.0.7")}, "Default Gateway: 0.0.0.0\nDefault Gateway: 192.168.5.1\n",
         ip("10.0.0.7")},
        {"no such line: the last interface", {ip("10.0.0.7"), ip("172.16.4.9")}, "Standardgateway: 192.168.5.1\n",
         ip("172.16.4.9")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        commands.interfaces = c.interfaces;
        commands.gateways = c.report;
        // The scripted commands are shared by all the cases; without this, first() below would
        // still be the first ping of the first case.
        commands.pinged.clear();
        auto wizard = scanning(1);
        EXPECT_EQ(wizard->baseAddress, c.base);
        tick(*wizard);
        ASSERT_FALSE(commands.pinged.isEmpty());
        EXPECT_EQ(commands.pinged.first(), c.base & ~0xFFu);
    }
}

TEST_F(BridgeDiscoveryWizardXvfb, TheSweepStartsTenATickKeepsFortyRunningAndCountsToTheEnd)
{
    commands.interfaces = {ip("192.168.1.23")};
    commands.gateways = QStringLiteral("Default Gateway: 192.168.1.1\n");
    commands.holdPings = true; // nothing ends during the six ticks, however long they take
    auto wizard = scanning(1);
    QList<qsizetype> started;
    for (int i = 0; i < 6; ++i) {
        const qsizetype before = commands.pinged.size();
        tick(*wizard);
        started << commands.pinged.size() - before;
    }
    EXPECT_EQ(started, (QList<qsizetype>{10, 10, 10, 10, 0, 0})) << "at most 10 a tick, 40 running";
    EXPECT_EQ(commands.running(), 40);
    // No ping has ended yet and the bar stands at 40, so a ping counts one step as soon as it
    // starts. The 256 starts therefore fill only half of the maximum of 512 checked below.
    EXPECT_EQ(wizard->widgets().pbProgress->value(), 40);

    // The short duration is set before the held pings are let go, so the 216 hosts still to come
    // do not slow the test down.
    commands.pingMs = 10;
    commands.releasePings();
    ASSERT_TRUE(settle(*wizard));
    EXPECT_LE(commands.mostRunning, BridgeDiscoveryWizard::kMaxPings);
    ASSERT_EQ(commands.pinged.size(), 256);
    // Each host is pinged once and in ascending order, .0 and .255 included. The size is asserted
    // first because the loop indexes all 256 entries.
    for (int host = 0; host < 256; ++host)
        EXPECT_EQ(commands.pinged[host], ip("192.168.1.0") + uint32_t(host));
    EXPECT_EQ(commands.pingTimeouts.count(3), 256);
    EXPECT_EQ(wizard->widgets().pbProgress->maximum(), 512);
    EXPECT_EQ(wizard->widgets().pbProgress->value(), 512);
    EXPECT_EQ(wizard->widgets().lblScanStatus->text(), QStringLiteral("Network scan complete."));
    // An empty result still leaves one row in the list, the message itself, so the row count alone
    // does not tell how many devices were found.
    EXPECT_EQ(column(wizard->widgets().tvDevices, 0), QStringList{"No Kerfora Bridge devices found."});
    EXPECT_FALSE(wizard->button(QWizard::NextButton)->isEnabled());
}

// With no base address there is nothing to sweep, and with no neighbour lines nothing to probe, so
// a single tick has to finish the scan; settle() would hide a scan that needs more.
TEST_F(BridgeDiscoveryWizardXvfb, WithNoAddressAndNoGatewayNothingIsPingedAndTheFirstTickSettles)
{
    auto wizard = scanning(1);
    tick(*wizard);
    EXPECT_TRUE(commands.pinged.isEmpty());
    EXPECT_EQ(wizard->scanTimerId, 0);
    EXPECT_EQ(wizard->widgets().lblScanStatus->text(), QStringLiteral("Network scan complete."));
    EXPECT_EQ(column(wizard->widgets().tvDevices, 0), QStringList{"No Kerfora Bridge devices found."});
}

TEST_F(BridgeDiscoveryWizardXvfb, NeighbourLinesNeedAnAddressAndAHardwareAddress)
{
    const BridgePeer nothing(QHostAddress(QStringLiteral("127.0.0.1")), 0, 0);
    const uint16_t port = nothing.port(); // a port free on the addresses below
    // The table mixes the Windows and the Linux layout, so dashes and colons both have to pass as
    // a hardware address. The interface line has an address but no hardware address, and so has
    // the FAILED line; only .20 and .21 remain.
    commands.neighbours = QStringLiteral("Interface: 127.0.0.5 --- 0x3\n"
                                         "  Internet Address      Physical Address      Type\n"
                                         "  127.0.0.20            AA-BB-CC-DD-EE-FF     dynamic\n"
                                         "127.0.0.21 dev eth0 lladdr 00:11:22:33:44:55 REACHABLE\n"
                                         "127.0.0.22 dev eth0 FAILED\n");
    auto wizard = scanning(port);
    ASSERT_TRUE(settle(*wizard));
    EXPECT_EQ(wizard->testedAddresses, (QStringList{"127.0.0.20", "127.0.0.21"}));
    EXPECT_TRUE(wizard->foundDevices.isEmpty()) << "nothing listens there";
}

TEST_F(BridgeDiscoveryWizardXvfb, TwelveNewAddressesAreProbedTenThenTwoAndTheScanWaitsForAll)
{
    const BridgePeer nothing(QHostAddress(QStringLiteral("127.0.0.1")), 0, 0);
    QString table;
    // Hosts 30 to 41 give twelve lines. The decimal host number doubles as the last octet of the
    // hardware address, which works because two decimal digits are also two valid hex digits.
    for (int host = 30; host < 42; ++host)
        table += QStringLiteral("127.0.0.%1 dev eth0 lladdr 02:00:00:00:00:%2 STALE\n").arg(host).arg(host);
    commands.neighbours = table;
    auto wizard = scanning(nothing.port());
    tick(*wizard);
    EXPECT_EQ(wizard->testedAddresses.size(), 10);
    // After the first tick two addresses are still waiting, so the timer must keep running even
    // though there is nothing to ping.
    EXPECT_NE(wizard->scanTimerId, 0);
    ASSERT_TRUE(settle(*wizard));
    EXPECT_EQ(wizard->testedAddresses.size(), 12);
    EXPECT_EQ(wizard->pendingProbes(), 0);
}

TEST_F(BridgeDiscoveryWizardXvfb, LeavingTheScanningPageStopsItAndComingBackStartsAnew)
{
    commands.interfaces = {ip("192.168.1.23")};
    // Pings that last a second are meant to be still under way when the page is left, so leaving
    // has a running scan to stop.
    commands.pingMs = 1000;
    BridgeDiscoveryWizard wizard(nullptr);
    wizard.probePort = 1;
    wizard.show();
    ASSERT_EQ(wizard.currentId(), BridgeDiscoveryWizard::kIntroPage);
    wizard.next();
    wizard.next();
    ASSERT_EQ(wizard.currentId(), BridgeDiscoveryWizard::kScanPage);
    EXPECT_NE(wizard.scanTimerId, 0);
    tick(wizard);
    EXPECT_GT(wizard.widgets().pbProgress->value(), 0);
    // Going back must stop the timer and also enable Next again, which the scanning page had
    // disabled; otherwise the user could not return to the scan.
    wizard.back();
    EXPECT_EQ(wizard.scanTimerId, 0);
    EXPECT_TRUE(wizard.button(QWizard::NextButton)->isEnabled());
    wizard.next();
    EXPECT_NE(wizard.scanTimerId, 0);
    EXPECT_EQ(wizard.widgets().pbProgress->value(), 0);
    // The second visit may not resume the first sweep: host counter, bar and list all start over,
    // and Next is disabled until a device is chosen.
    EXPECT_EQ(wizard.nextHost, 0);
    EXPECT_EQ(column(wizard.widgets().tvDevices, 0), QStringList{"Checking found devices..."});
    EXPECT_FALSE(wizard.button(QWizard::NextButton)->isEnabled());
}

// Two bridges and a silent address on loopback addresses of their own.
struct Bridges
{
    Bridges() : controller(testsupport::DspFamily::Ruida)
    {
        controller.setHardwareWord(0x65000000); // an RDC644XG
        // The registers hold thousandths of a millimetre: 900700 becomes a bed width of 900.7 mm
        // and 600200 a height of 600.2 mm. The fractions show where the value is cut, since the
        // list reads 900mm while the wizard's result keeps 900.7.
        controller.setRegister(0x0026, 900700);
        controller.setRegister(0x0036, 600200);
        laser = std::make_unique<BridgePeer>(QHostAddress(QStringLiteral("127.0.0.2")), 0, controller.serveUdp());
        // The first bridge gets whatever port is free and the second must take the same one on its
        // own address, because the wizard probes every address on a single port. The last argument
        // 0 leaves this bridge without a controller.
        bare = std::make_unique<BridgePeer>(QHostAddress(QStringLiteral("127.0.0.3")), laser->port(), 0);
    }
    QString table() const
    {
        return QStringLiteral("127.0.0.2 dev eth0 lladdr 24:0a:c4:00:00:02 REACHABLE\n"
                              "127.0.0.3 dev eth0 lladdr 24:0a:c4:00:00:03 REACHABLE\n"
                              "127.0.0.4 dev eth0 lladdr 24:0a:c4:00:00:04 REACHABLE\n");
    }
    // Declared before the bridges, so it is destroyed after them and the controller outlives the
    // bridge that passes frames to it.
    DspControllerEmulator controller;
    std::unique_ptr<BridgePeer> laser;
    std::unique_ptr<BridgePeer> bare;
};

struct Buttons
{
    bool finishShown;
    QString finishText;
    bool nextShown;
    QString nextText;
    bool nextEnabled;
    // The text of a hidden button, and for Next its enabled state, is left out of the comparison,
    // so an expected value can leave those fields empty. Whether Finish is enabled is not recorded
    // at all.
    bool operator==(const Buttons &o) const
    {
        return finishShown == o.finishShown && (!finishShown || finishText == o.finishText) && nextShown == o.nextShown
               && (!nextShown || (nextText == o.nextText && nextEnabled == o.nextEnabled));
    }
};

Buttons buttonsOf(BridgeDiscoveryWizard &w)
{
    QAbstractButton *finish = w.button(QWizard::FinishButton);
    QAbstractButton *next = w.button(QWizard::NextButton);
    // isHidden() tells whether the button itself was hidden, whatever the state of the windows
    // around it.
    return {!finish->isHidden(), finish->text(), !next->isHidden(), next->text(), next->isEnabled()};
}

// GoogleTest finds this overload through the argument's namespace and uses it to print both sides
// of a failed comparison.
void PrintTo(const Buttons &b, std::ostream *os)
{
    *os << "finish " << (b.finishShown ? b.finishText.toStdString() : "hidden") << ", next "
        << (b.nextShown ? b.nextText.toStdString() + (b.nextEnabled ? " enabled" : " disabled") : "hidden");
}

TEST_F(BridgeDiscoveryWizardXvfb, RealBridgesAreListedWithTheirLaserAndTheButtonsFollowTheChoice)
{
    Bridges bridges;
    ASSERT_NE(bridges.laser->port(), 0);
    ASSERT_NE(bridges.bare->port(), 0);
    commands.neighbours = bridges.table();
    auto wizard = scanning(bridges.laser->port());
    ASSERT_TRUE(settle(*wizard));
    const QTreeWidget *list = wizard->widgets().tvDevices;
    // Keyed by address, because the order in which the bridges answer, and so the order of the
    // rows, is not fixed. For the same reason the laser's row is looked up below, and with two
    // rows the other one is 1 - laserRow.
    std::map<QString, QStringList> rows;
    for (int row = 0; row < list->topLevelItemCount(); ++row)
        rows[list->topLevelItem(row)->text(2)] = {list->topLevelItem(row)->text(0), list->topLevelItem(row)->text(1)};
    EXPECT_EQ(rows, (std::map<QString, QStringList>{{"127.0.0.2", {"Ruida 644XG (900mm x 600mm)", "Kerfora Bridge"}},
                                                    {"127.0.0.3", {"No Laser Connected", "Kerfora Bridge"}}}));
    EXPECT_EQ(wizard->testedAddresses.size(), 3) << "the silent address was probed, then purged";
    EXPECT_EQ(list->currentItem(), list->topLevelItem(0)) << "the first entry is selected";

    const int laserRow = list->topLevelItem(0)->text(2) == QLatin1String("127.0.0.2") ? 0 : 1;
    const Buttons selectDevice{true, "Select Device", false, {}, false};
    struct Case
    {
        bool selectOnly;
        int row;
        Buttons expected;
    };
    const Case cases[] = {
        {true, laserRow, selectDevice},
        {true, 1 - laserRow, selectDevice},
        {false, laserRow, {true, "Add Device", false, {}, false}},
        {false, 1 - laserRow, {false, {}, true, "Continue", true}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "select-only " << c.selectOnly << ", row " << c.row);
        wizard->selectOnly = c.selectOnly;
        // The flag is set directly and the buttons follow a change of selection, so each case
        // first drops the selection. That also makes a choice of the row that is already current
        // count as a change.
        wizard->widgets().tvDevices->clearSelection();
        EXPECT_EQ(buttonsOf(*wizard), (Buttons{false, {}, true, "Add Device", false}));
        wizard->widgets().tvDevices->setCurrentItem(list->topLevelItem(c.row));
        EXPECT_EQ(buttonsOf(*wizard), c.expected);
    }

    // "Continue" on the bridge without a laser leads to the explanation, whose Finish takes it.
    wizard->next();
    EXPECT_EQ(wizard->currentId(), BridgeDiscoveryWizard::kNoLaserPage);
    EXPECT_TRUE(wizard->isVisible());
    EXPECT_EQ(wizard->runningPings(), 0);
    wizard->button(QWizard::FinishButton)->click();
    EXPECT_EQ(wizard->result(), QDialog::Accepted);
    // The last case left the bridge without a laser selected, so its address is the one taken.
    // Device type and bed stay empty, yet the connection kind is the same as for a bridge with a
    // laser.
    EXPECT_EQ(wizard->address, QStringLiteral("127.0.0.3"));
    EXPECT_EQ(wizard->displayName, QStringLiteral("No Laser Connected"));
    EXPECT_TRUE(wizard->deviceType.isEmpty());
    EXPECT_EQ(wizard->bedWidth, 0.0f);
    EXPECT_EQ(wizard->connectionKind, ConnectionKindId::TCP_R);
}

TEST_F(BridgeDiscoveryWizardXvfb, TheLaserEntryIsAddedWithItsModelAndBed)
{
    Bridges bridges;
    commands.neighbours = bridges.table();
    auto wizard = scanning(bridges.laser->port());
    wizard->selectOnly = false;
    ASSERT_TRUE(settle(*wizard));
    const QTreeWidget *list = wizard->widgets().tvDevices;
    for (int row = 0; row < list->topLevelItemCount(); ++row) {
        if (list->topLevelItem(row)->text(2) == QLatin1String("127.0.0.2"))
            wizard->widgets().tvDevices->setCurrentItem(list->topLevelItem(row));
    }
    wizard->button(QWizard::FinishButton)->click();
    EXPECT_EQ(wizard->result(), QDialog::Accepted);
    EXPECT_EQ(wizard->deviceType, QStringLiteral("Ruida"));
    EXPECT_EQ(wizard->address, QStringLiteral("127.0.0.2"));
    EXPECT_FLOAT_EQ(wizard->bedWidth, 900.7f);
    EXPECT_FLOAT_EQ(wizard->bedHeight, 600.2f);
    // The name leaves out the bed size that the list shows in brackets, and the bed sizes above
    // keep the fraction that the list drops.
    EXPECT_EQ(wizard->displayName, QStringLiteral("Ruida 644XG"));
    EXPECT_EQ(wizard->connectionKind, ConnectionKindId::TCP_R);
}

TEST(BridgeDiscoveryWizardXvfbRun, UnderARealXServer)
{
    if (inChild())
        GTEST_SKIP() << "already the run under xvfb-run";
    if (testsupport::xvfbToolsMissing())
        GTEST_SKIP() << "xvfb-run or xdotool is not installed (scripts/install-deps.sh installs them)";
    // The dot in the filter keeps this test out of the child run: it matches the fixture's suite
    // but not BridgeDiscoveryWizardXvfbRun. The check of inChild() above stops a recursion even if
    // someone widens the filter.
    testsupport::runUnderXvfb(kChildVariable, QStringLiteral("BridgeDiscoveryWizardXvfb.*"));
}

} // namespace

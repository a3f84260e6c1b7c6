// The Wi-Fi module scanner on the scripted network commands: the sweep of the own /24 subnet,
// the neighbour-table rules for ESP32 modules, "Scan again" and the firmware page.
// The test runs itself again under xvfb-run; skipped where xvfb-run or xdotool is missing.
#include "support/ScriptedNetworkCommands.h"
#include "support/UrlCatcher.h"
#include "ui/wizards/GlowmarkWirelessWizard.h"

#include "support/XvfbRun.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QHostAddress>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimerEvent>

using testsupport::ScriptedNetworkCommands;

namespace {

// The name shared by both runs: the last test hands it to runUnderXvfb, and inChild looks for it.
// Only its presence counts, so even an empty value marks the child.
const char *const kChildVariable = "KF_WIFI_SCANNER_XVFB_CHILD";

bool inChild()
{
    return qEnvironmentVariableIsSet(kChildVariable);
}

uint32_t ip(const char *text)
{
    return QHostAddress(QString::fromLatin1(text)).toIPv4Address();
}

// Delivers one timer event straight to the wizard, which handles it before this returns, so a test
// counts ticks instead of waiting for them. The event carries the current timerId.
void tick(GlowmarkWirelessWizard &wizard)
{
    QTimerEvent event(wizard.timerId);
    QCoreApplication::sendEvent(&wizard, &event);
}

QStringList entries(const QListWidget *list)
{
    QStringList out;
    for (int row = 0; row < list->count(); ++row)
        out << list->item(row)->text();
    return out;
}

class GlowmarkWirelessWizardXvfb : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A skip in SetUp also skips the test's body, so no widget is built outside the child run.
        if (!inChild())
            GTEST_SKIP() << "runs under xvfb-run (GlowmarkWirelessWizardXvfbRun)";
    }
    // The wizard on its scanning page, the sweep started.
    std::unique_ptr<GlowmarkWirelessWizard> sweeping()
    {
        auto wizard = std::make_unique<GlowmarkWirelessWizard>(nullptr);
        // Showing the wizard puts it on its first page; next has no page to leave before that.
        wizard->show();
        wizard->next();
        return wizard;
    }
    // Outlives the wizards, which are locals of the test bodies, so pings still running at their
    // end find the script in place.
    ScriptedNetworkCommands commands;
};

TEST_F(GlowmarkWirelessWizardXvfb, TheSweepCoversTheOwnSubnetTenATickFiftyAtOnce)
{
    commands.interfaces = {ip("10.1.1.9"), ip("192.168.1.23")};
    // Long enough that no ping ends during the seven ticks: five ticks of ten fill the fifty
    // places, and the last two start none.
    commands.pingMs = 3000;
    auto wizard = sweeping();
    ASSERT_NE(wizard->timerId, 0);
    QList<qsizetype> started;
    for (int i = 0; i < 7; ++i) {
        const qsizetype before = commands.pinged.size();
        tick(*wizard);
        started << commands.pinged.size() - before;
    }
    EXPECT_EQ(started, (QList<qsizetype>{10, 10, 10, 10, 10, 0, 0}));
    EXPECT_EQ(wizard->widgets().lblScanning->text(), QStringLiteral("Scanning subnet of 192.168.1.23"));
    // With 50 hosts started and all 50 still running, the bar stands at 25.
    EXPECT_EQ(wizard->widgets().pbProgress->value(), 50 - 50 / 2) << "next host less half the running probes";

    commands.pingMs = 10;
    // Assignment alone would build the second wizard while the first still had its pings running,
    // and these would mix with the new sweep's counts.
    wizard.reset(); // ends the long pings
    wizard = sweeping();
    commands.pinged.clear();
    commands.mostRunning = 0;
    // The wait lets the short pings finish and free their places. The limit of 200 rounds turns a
    // sweep that never ends into a failed assertion instead of a hang; 256 hosts at ten a tick
    // need at least 26 ticks.
    for (int i = 0; i < 200 && wizard->timerId != 0; ++i) {
        tick(*wizard);
        QTest::qWait(10);
    }
    ASSERT_EQ(wizard->timerId, 0);
    // Both ends of the subnet, .0 and .255, are pinged too. The size is asserted first because the
    // loop below indexes up to 255.
    ASSERT_EQ(commands.pinged.size(), 256);
    for (int host = 0; host < 256; ++host)
        EXPECT_EQ(commands.pinged[host], ip("192.168.1.0") + uint32_t(host));
    // The timeouts were not cleared between the sweeps, so this covers the pings of both.
    EXPECT_EQ(commands.pingTimeouts.count(4), commands.pingTimeouts.size());
    EXPECT_LE(commands.mostRunning, GlowmarkWirelessWizard::kMaxProbes);
    EXPECT_EQ(wizard->widgets().pbProgress->value(), 256);
    EXPECT_EQ(entries(wizard->widgets().lwList), QStringList{"(none found)"});
    EXPECT_EQ(wizard->widgets().lblScanning->text(), QStringLiteral("Possible Glowmark devices found:"));
}

TEST_F(GlowmarkWirelessWizardXvfb, WithNoAddressOfItsOwnTheSweepEndsAtOnce)
{
    auto wizard = sweeping();
    tick(*wizard);
    EXPECT_TRUE(commands.pinged.isEmpty());
    EXPECT_EQ(wizard->timerId, 0);
    EXPECT_EQ(entries(wizard->widgets().lwList), QStringList{"(none found)"});
}

TEST_F(GlowmarkWirelessWizardXvfb, OnlyEsp32HardwareAddressesAreListed)
{
    // One neighbour table as the system would print it, and the addresses expected from it, in
    // order and with repeats kept.
    struct Case
    {
        const char *table;
        QStringList listed;
    };
    const Case cases[] = {
        {"  192.168.1.50          24-0a-c4-12-34-56     dynamic\n", {"192.168.1.50"}},
        {"  192.168.1.50          24-0b-c4-12-34-56     dynamic\n", {}},
        {"192.168.1.51 dev wlan0 lladdr 24:62:ab:00:00:01 REACHABLE\n", {"192.168.1.51"}},
        {"Interface: 192.168.1.5 --- 0x3\n", {}},
        {"192.168.1.50 24-0a-c4-12-34-56\n192.168.1.50 24-0a-c4-12-34-56\n", {"192.168.1.50", "192.168.1.50"}},
        // Whole octets only: the forms without a leading zero take no other vendor's addresses.
        {"192.168.1.60 b8:f0:9a:12:34:56\n192.168.1.61 e0:98:6f:12:34:56\n", {}},
        {"192.168.1.62 b8:f0:9:12:34:56\n192.168.1.63 b8:f0:09:12:34:56\n", {"192.168.1.62", "192.168.1.63"}},
        {"192.168.1.64 e0:98:6:12:34:56\n192.168.1.65 e0:98:06:12:34:56\n", {"192.168.1.64", "192.168.1.65"}},
    };
    GlowmarkWirelessWizard wizard(nullptr);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.table);
        commands.neighbours = QString::fromLatin1(c.table);
        // One wizard serves all cases, so each read has to replace the rows of the one before.
        // With false an empty result leaves the list empty; with true it gets the placeholder row.
        wizard.readArpTable(false);
        EXPECT_EQ(entries(wizard.widgets().lwList), c.listed);
        wizard.readArpTable(true);
        EXPECT_EQ(entries(wizard.widgets().lwList), c.listed.isEmpty() ? QStringList{"(none found)"} : c.listed);
    }
    EXPECT_EQ(GlowmarkWirelessWizard::vendorPrefixes().size(), 55);
}

TEST_F(GlowmarkWirelessWizardXvfb, UpdateOpensTheSelectedDevicesFirmwarePage)
{
    testsupport::UrlCatcher urls;
    GlowmarkWirelessWizard wizard(nullptr);
    commands.neighbours = QStringLiteral("192.168.1.50 24-0a-c4-12-34-56 dynamic\n");
    wizard.readArpTable(true);
    wizard.widgets().pbUpdate->click();
    EXPECT_TRUE(urls.opened.isEmpty()) << "nothing selected";
    wizard.widgets().lwList->setCurrentRow(0);
    wizard.widgets().pbUpdate->click();
    EXPECT_EQ(urls.opened, QList<QUrl>{QUrl(QStringLiteral("http://192.168.1.50/firmware"))});

    // The placeholder is a row that can be selected like a device, so the click must tell it
    // apart. The count stays at the 1 from the earlier click.
    commands.neighbours.clear();
    wizard.readArpTable(true);
    wizard.widgets().lwList->setCurrentRow(0);
    wizard.widgets().pbUpdate->click();
    EXPECT_EQ(urls.opened.size(), 1) << "\"(none found)\" is no address";
}

TEST_F(GlowmarkWirelessWizardXvfb, ScanAgainRestartsAtTheFirstHostWithoutStoppingTheProbes)
{
    commands.interfaces = {ip("192.168.1.23")};
    commands.pingMs = 3000;
    auto wizard = sweeping();
    for (int i = 0; i < 3; ++i)
        tick(*wizard);
    ASSERT_EQ(wizard->runningProbes(), 30);
    wizard->widgets().pbRescan->click();
    EXPECT_EQ(wizard->nextHost, 0);
    EXPECT_EQ(wizard->runningProbes(), 30);
    // Four ticks could start forty, but the thirty old probes still hold their places, so only
    // twenty join them. Entries 30 and 31 are the new sweep's first two, pinged again from .0.
    for (int i = 0; i < 4; ++i)
        tick(*wizard);
    EXPECT_EQ(commands.pinged.mid(30, 2), (QList<uint32_t>{ip("192.168.1.0"), ip("192.168.1.1")}));
    EXPECT_EQ(wizard->runningProbes(), 50);
    EXPECT_LE(commands.mostRunning, 50);
}

TEST(GlowmarkWirelessWizardXvfbRun, UnderARealXServer)
{
    if (inChild())
        GTEST_SKIP() << "already the run under xvfb-run";
    if (testsupport::xvfbToolsMissing())
        GTEST_SKIP() << "xvfb-run or xdotool is not installed (scripts/install-deps.sh installs them)";
    // The dot in the filter ends the suite's name, which keeps this test, whose suite name goes on
    // with Run, out of the child.
    testsupport::runUnderXvfb(kChildVariable, QStringLiteral("GlowmarkWirelessWizardXvfb.*"));
}

} // namespace

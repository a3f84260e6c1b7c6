// The bridge discovery wizard opened from the shown main window on a real X server, as a user
// opens it: "Re-scan" beside the device list of a device behind a Kerfora Bridge, and "Scan" in
// the device settings dialog reached from the window's own menu. The network commands are
// scripted; the bridge is real, on a loopback address of its own, and relays to an emulated
// Ruida controller. The test runs itself again under xvfb-run; skipped where xvfb-run or
// xdotool is missing.
#include "laser/DeviceTypes.h"
#include "laser/connections/Connection_TCP_Relay.h"
#include "support/BridgePeer.h"
#include "support/DspControllerEmulator.h"
#include "support/PortWindowBed.h"
#include "support/ScratchHome.h"
#include "support/ScratchPrefsFolder.h"
#include "support/ScriptedNetworkCommands.h"
#include "support/XvfbRun.h"
#include "ui/dialogs/DeviceSettingsDialog.h"
#include "ui/dialogs/Ui_DeviceSettingsDialog.h"
#include "ui/wizards/BridgeDiscoveryWizard.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <functional>

namespace {

const char *const kChildVariable = "KF_BRIDGE_RESCAN_XVFB_CHILD";
constexpr int kWaitMs = 20000;

bool inChild()
{
    return qEnvironmentVariableIsSet(kChildVariable);
}

// Runs `open`, which shows a modal Dialog, and `drive` on it once it is up; false when none came.
template <typename Dialog>
bool driveModal(const std::function<void()> &open, const std::function<void(Dialog *)> &drive)
{
    bool came = false;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *dialog = qobject_cast<Dialog *>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        poll.stop();
        came = true;
        QPointer<Dialog> guard(dialog);
        drive(dialog);
        if (guard && guard->isVisible())
            guard->reject();
    });
    poll.start();
    open();
    poll.stop();
    return came;
}

class MainWindowBridgeRescanXvfb : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!inChild())
            GTEST_SKIP() << "runs under xvfb-run (MainWindowBridgeRescanXvfbRun)";
        ASSERT_TRUE(home.isValid());
        ASSERT_TRUE(scratch.isValid());
        registerConnectionKinds();
        registerDeviceTypes();
        controller.setHardwareWord(0x65000000); // an RDC644XG
        controller.setRegister(0x0026, 900700);
        controller.setRegister(0x0036, 600200);
        bridge = std::make_unique<testsupport::BridgePeer>(QHostAddress(QStringLiteral("127.0.0.2")), 0,
                                                           controller.serveUdp());
        ASSERT_NE(bridge->port(), 0);
        commands.neighbours = QStringLiteral("127.0.0.2 dev eth0 lladdr 24:0a:c4:00:00:02 REACHABLE\n");
        window = std::make_unique<testsupport::PortWindow>();
        window->resize(1400, 900);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get(), 5000));
        device = window->addDevice(QStringLiteral("Bridge laser"), ConnectionKindId::TCP_R);
        device->Info = QStringLiteral("127.0.0.9");
        window->ui->cbDeviceList->setCurrentIndex(0);
        ASSERT_EQ(appGlobals.device, device);
    }
    void TearDown() override
    {
        if (!window)
            return;
        window->close();
        window.reset();
        appGlobals.device = nullptr;
    }

    // Aims the wizard at the test's bridge port before its first tick, lets it settle and
    // chooses the first entry with its Finish button.
    void chooseFirst(BridgeDiscoveryWizard *wizard)
    {
        wizard->probePort = bridge->port();
        ASSERT_EQ(wizard->currentId(), BridgeDiscoveryWizard::kScanPage);
        ASSERT_TRUE(QTest::qWaitFor([&] { return wizard->scanTimerId == 0; }, kWaitMs));
        const QTreeWidget *list = wizard->widgets().tvDevices;
        ASSERT_EQ(list->topLevelItemCount(), 1);
        EXPECT_EQ(list->topLevelItem(0)->text(0), QStringLiteral("Ruida 644XG (900mm x 600mm)"));
        QAbstractButton *finish = wizard->button(QWizard::FinishButton);
        ASSERT_TRUE(finish->isVisible());
        EXPECT_EQ(finish->text(), QStringLiteral("Select Device"));
        QTest::mouseClick(finish, Qt::LeftButton);
    }

    testsupport::ScratchHome home;
    testsupport::ScratchPrefsFolder scratch;
    testsupport::ScriptedNetworkCommands commands;
    testsupport::DspControllerEmulator controller{testsupport::DspFamily::Ruida};
    std::unique_ptr<testsupport::BridgePeer> bridge;
    std::unique_ptr<testsupport::PortWindow> window;
    DeviceDefinition *device = nullptr;
};

TEST_F(MainWindowBridgeRescanXvfb, RescanMovesTheDeviceToTheChosenBridgeAndActivatesItThere)
{
    QPushButton *rescan = window->ui->pbRescan;
    ASSERT_TRUE(rescan->isVisible());
    const bool came = driveModal<BridgeDiscoveryWizard>([&] { QTest::mouseClick(rescan, Qt::LeftButton); },
                                                        [&](BridgeDiscoveryWizard *w) { chooseFirst(w); });
    ASSERT_TRUE(came) << "no wizard came";
    EXPECT_EQ(device->Info, QStringLiteral("127.0.0.2"));
    EXPECT_EQ(appGlobals.device, device);
    auto *relay = dynamic_cast<Connection_TCP_Relay *>(appGlobals.connection);
    ASSERT_TRUE(relay) << "the device was activated again on a relay link";
    EXPECT_EQ(relay->address, QHostAddress(QStringLiteral("127.0.0.2")));
}

TEST_F(MainWindowBridgeRescanXvfb, TheSettingsDialogsScanPutsTheChosenAddressInItsField)
{
    // The address row belongs to the settings of a driver that does not stream (a DSP's).
    auto *driver = dynamic_cast<testsupport::FakeProtocol *>(appGlobals.protocol);
    ASSERT_TRUE(driver);
    driver->answers[QStringLiteral("IsStreaming")] = false;
    QString field;
    const bool came = driveModal<DeviceSettingsDialog>(
        [&] { window->ui->actionDevice_Settings->trigger(); },
        [&](DeviceSettingsDialog *dialog) {
            QPushButton *scan = dialog->findChild<QPushButton *>(QStringLiteral("pbBridgeScan"));
            ASSERT_TRUE(scan && !scan->isHidden()) << "the Scan button is shown for a bridge device";
            // Its tab brought to the front, as the user does.
            for (QWidget *w = scan; w; w = w->parentWidget()) {
                if (auto *tabs = qobject_cast<QTabWidget *>(w->parentWidget() ? w->parentWidget()->parentWidget() : nullptr);
                    tabs && tabs->indexOf(w) >= 0)
                    tabs->setCurrentWidget(w);
            }
            ASSERT_TRUE(QTest::qWaitFor([&] { return scan->isVisible(); }, 5000));
            const bool wizardCame = driveModal<BridgeDiscoveryWizard>(
                [&] { QTest::mouseClick(scan, Qt::LeftButton); }, [&](BridgeDiscoveryWizard *w) { chooseFirst(w); });
            EXPECT_TRUE(wizardCame);
            field = dialog->findChild<QLineEdit *>(QStringLiteral("tbIPAddress"))->text();
            dialog->reject();
        });
    ASSERT_TRUE(came) << "no settings dialog came";
    EXPECT_EQ(field, QStringLiteral("127.0.0.2"));
    EXPECT_EQ(device->Info, QStringLiteral("127.0.0.9")) << "cancelled: the device keeps its address";
}

TEST(MainWindowBridgeRescanXvfbRun, UnderARealXServer)
{
    if (inChild())
        GTEST_SKIP() << "already the run under xvfb-run";
    if (testsupport::xvfbToolsMissing())
        GTEST_SKIP() << "xvfb-run or xdotool is not installed (scripts/install-deps.sh installs them)";
    testsupport::runUnderXvfb(kChildVariable, QStringLiteral("MainWindowBridgeRescanXvfb.*"));
}

} // namespace

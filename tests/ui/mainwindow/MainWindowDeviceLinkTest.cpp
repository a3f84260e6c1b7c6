// The link the operator set up is the link the window opens: a TCP device made with the
// new-device wizard connects to the port typed there, and Device Settings' OK with a changed
// port reopens the link on it at once, while OK with other changes leaves the link alone.
// Real GRBL drivers and TCP connections against loopback listeners, offscreen and again under
// a real X server (MainWindowDeviceLinkXvfbRun).
#include "ui/mainwindow/MainWindow.h"

#include "core/AppGlobals.h"
#include "document/DeviceDefinition.h"
#include "document/LaserDocument.h"
#include "laser/ConnectionKind.h"
#include "laser/connections/Connection.h"
#include "support/LoopbackPeer.h"
#include "support/ModalWatch.h"
#include "support/NewDeviceWizardSteps.h"
#include "support/ScratchHome.h"
#include "support/ScratchPrefsFolder.h"
#include "support/ScriptedMessageBoxes.h"
#include "support/XvfbRun.h"
#include "ui/dialogs/DeviceSettingsDialog.h"
#include "ui/dialogs/Ui_DeviceSettingsDialog.h"
#include "ui/wizards/NewDeviceWizard.h"
#include "ui/wizards/Ui_NewDeviceWizard.h"

#include <gtest/gtest.h>

#include <QDoubleSpinBox>
#include <QPointer>
#include <QSpinBox>
#include <QTest>

#include <functional>
#include <memory>

namespace {

using testsupport::LoopbackPeer;

constexpr int kConnectMs = 5000;
// Marks the child process of the X server run. Its value is not read here: the last test only asks
// whether it is set, and skips itself if so, which keeps the child from starting another child.
constexpr char kChildVariable[] = "KF_DEVICE_LINK_XVFB_CHILD";

// The using-declaration makes the slot public, so a test can call it directly without finding and
// triggering the menu action.
class LinkWindow : public MainWindow
{
public:
    using MainWindow::on_actionDevice_Settings_triggered;
};

class MainWindowDeviceLinkTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        ASSERT_TRUE(scratch.isValid());
        window = std::make_unique<LinkWindow>();
        appGlobals.displayUnits.setKind(0);
    }
    void TearDown() override
    {
        // The driver and its connection go before the device they were made for.
        window->activateDevice(nullptr, QString(), false);
        // The global is a plain pointer to the object held by the fixture's `device`, which is
        // destroyed after TearDown. Clearing it keeps the next test from seeing a dangling
        // pointer.
        appGlobals.device = nullptr;
        appGlobals.document->modified = false;
        window.reset();
    }

    // Stores a copy owned by the fixture and points the global at it. Each call destroys the
    // device of the previous call, so a test that loops must first deactivate the old one, as the
    // loops below do at the end of each pass.
    DeviceDefinition *grblOverTcp(const DeviceDefinition &from)
    {
        device = std::make_unique<DeviceDefinition>(from);
        appGlobals.device = device.get();
        return device.get();
    }
    DeviceDefinition *grblOverTcp(int port)
    {
        DeviceDefinition made;
        made.Name = QStringLiteral("GRBL");
        made.DisplayName = QStringLiteral("Link test");
        made.connectionKind = ConnectionKindId::TCP;
        made.Info = QStringLiteral("127.0.0.1");
        made.Width = 400.0f;
        made.Height = 300.0f;
        // Port 0 means no NetworkPort key at all, not a stored 0. The last device test depends on
        // that difference.
        if (port > 0)
            made.Settings.insert(QStringLiteral("NetworkPort"), port);
        return grblOverTcp(made);
    }

    // Runs Device Settings on the current device, doing `edit` in the dialog before OK.
    void deviceSettingsOk(const std::function<void(Ui_DeviceSettingsDialog &)> &edit)
    {
        // Proves that the dialog really opened and that `edit` was called. Without it, a dialog
        // that never appeared would skip the checks inside `edit` unnoticed. A failed ASSERT in
        // the lambda leaves only the lambda, so a wrong dialog type also ends with `ran` still
        // false.
        bool ran = false;
        // The watch has to exist before the action is triggered, because the dialog is handled and
        // closed before that call returns.
        auto watch = testsupport::onModal([&](QWidget *modal) {
            auto *dialog = qobject_cast<DeviceSettingsDialog *>(modal);
            ASSERT_NE(dialog, nullptr);
            edit(*dialog->ui());
            ran = true;
            dialog->accept();
        });
        window->on_actionDevice_Settings_triggered();
        ASSERT_TRUE(ran);
    }

    // Members are destroyed in reverse order, so this order matters: `installed` refers to `boxes`
    // and must go before it, and `window` must go before `device`, whose address it is given.
    testsupport::ScratchHome home;
    testsupport::ScratchPrefsFolder scratch;
    testsupport::ScriptedMessageBoxes boxes;
    testsupport::InstalledMessageBoxes installed{boxes};
    std::unique_ptr<DeviceDefinition> device;
    std::unique_ptr<LinkWindow> window;
};

} // namespace

TEST_F(MainWindowDeviceLinkTest, AWizardMadeTcpDeviceConnectsToThePortTypedThere)
{
    using namespace testsupport;
    const struct
    {
        const char *story;
        bool portInAddress; // "127.0.0.1:port" typed, else the port typed in its box
    } cases[] = {{"the port typed after the address", true}, {"the port typed in its box", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.story);
        // A fresh listener for each case, so its count of accepted connections starts anew and the
        // check for exactly 1 holds in both passes.
        LoopbackPeer peer;
        const QString port = QString::number(peer.port());
        NewDeviceWizard wizard;
        wizard.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&wizard));
        Ui_NewDeviceWizard *ui = wizard.form();
        ASSERT_TRUE(clickEntry(ui->lwDevices, QStringLiteral("GRBL")));
        pressNext(wizard);
        ASSERT_TRUE(clickEntry(ui->lw_Comms, int(ConnectionKindId::TCP)));
        pressNext(wizard);
        ASSERT_EQ(wizard.currentId(), NewDeviceWizard::kPageAddress);
        typeInto(ui->tbAddress, c.portInAddress ? QStringLiteral("127.0.0.1:") + port : QStringLiteral("127.0.0.1"));
        leaveWithTab(ui->tbAddress);
        if (!c.portInAddress) {
            ui->sbAddressPort->setFocus(Qt::OtherFocusReason);
            // Selecting the old content makes the typed digits replace it instead of being added
            // to it.
            ui->sbAddressPort->selectAll();
            QTest::keyClicks(ui->sbAddressPort, port);
        }
        pressNext(wizard);
        ASSERT_EQ(wizard.currentId(), NewDeviceWizard::kPageName);
        typeNumber(ui->sbSizeX, 400);
        typeNumber(ui->sbSizeY, 300);
        pressNext(wizard);
        // The second press passes the page between name and summary with its contents as they
        // stand.
        pressNext(wizard);
        ASSERT_EQ(wizard.currentId(), NewDeviceWizard::kPageSummary);
        pressFinish(wizard);
        ASSERT_EQ(wizard.result(), QDialog::Accepted);

        // The wizard lives for one pass only, so the device is copied into the fixture before the
        // window gets a pointer to it.
        DeviceDefinition *made = grblOverTcp(wizard.buildDevice());
        EXPECT_EQ(made->Info, QStringLiteral("127.0.0.1"));
        EXPECT_EQ(made->Settings.value(QStringLiteral("NetworkPort")).toInt(), int(peer.port()));
        window->activateDevice(made, QString(), true);
        ASSERT_NE(appGlobals.connection, nullptr);
        EXPECT_EQ(appGlobals.connection->TargetText(), QStringLiteral("127.0.0.1:") + port);
        EXPECT_TRUE(LoopbackPeer::waitFor([&] { return peer.accepted() == 1; }, kConnectMs));
        window->activateDevice(nullptr, QString(), false);
    }
}

TEST_F(MainWindowDeviceLinkTest, DeviceSettingsOkWithANewPortConnectsThereWithoutARestart)
{
    LoopbackPeer first;
    LoopbackPeer second;
    window->activateDevice(grblOverTcp(first.port()), QString(), true);
    // The first link must be up before the port changes, or the later check that it was dropped
    // could pass without it ever having existed.
    ASSERT_TRUE(LoopbackPeer::waitFor([&] { return first.clientConnected(); }, kConnectMs));

    deviceSettingsOk([&](Ui_DeviceSettingsDialog &f) {
        ASSERT_FALSE(f.sbNetworkPort->isHidden());
        EXPECT_EQ(f.sbNetworkPort->value(), int(first.port()));
        f.sbNetworkPort->setValue(second.port());
    });
    EXPECT_EQ(device->Settings.value(QStringLiteral("NetworkPort")).toInt(), int(second.port()));
    ASSERT_NE(appGlobals.connection, nullptr);
    // Checked without waiting: the new connection is already in place when OK returns, and only
    // the network handshake needs time.
    EXPECT_EQ(appGlobals.connection->TargetText(), QStringLiteral("127.0.0.1:%1").arg(second.port()));
    EXPECT_TRUE(LoopbackPeer::waitFor([&] { return second.accepted() == 1; }, kConnectMs));
    // The old link was let go, not left trying the old port.
    EXPECT_TRUE(LoopbackPeer::waitFor([&] { return !first.clientConnected(); }, kConnectMs));
    // Still 1 shows that the old port was not dialled again during the switch.
    EXPECT_EQ(first.accepted(), 1);
}

TEST_F(MainWindowDeviceLinkTest, DeviceSettingsOkWithoutALinkChangeLeavesTheLinkOpen)
{
    const struct
    {
        const char *story;
        bool storedPort; // else the device has none and the dialog writes the 23 it shows
    } cases[] = {{"another setting changed", true}, {"the shown default port written", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.story);
        LoopbackPeer peer;
        // Without a stored port the driver would try port 23: that device is not connected.
        window->activateDevice(grblOverTcp(c.storedPort ? peer.port() : 0), QString(), c.storedPort);
        if (c.storedPort) {
            ASSERT_TRUE(LoopbackPeer::waitFor([&] { return peer.clientConnected(); }, kConnectMs));
        }
        // A QPointer becomes null when its object is deleted. A replacement connection is
        // therefore noticed even if it was allocated at the old address, which a raw pointer would
        // miss.
        const QPointer<Connection> connection = appGlobals.connection;
        const QPointer<Protocol> protocol = appGlobals.protocol;
        ASSERT_TRUE(connection);

        deviceSettingsOk([](Ui_DeviceSettingsDialog &f) { f.sbMaxSpeedX->setValue(f.sbMaxSpeedX->value() + 100.0); });
        EXPECT_EQ(appGlobals.connection, connection.data());
        EXPECT_EQ(appGlobals.protocol, protocol.data());
        // Shows that OK did store the edit, so the unchanged link is not just the result of a
        // dialog that wrote nothing.
        EXPECT_TRUE(device->Settings.contains(QStringLiteral("Sim_MaxSpeedX")));
        if (c.storedPort) {
            EXPECT_TRUE(peer.clientConnected());
            // A quick drop and reconnect would leave the peer connected too, but would raise this
            // count to 2.
            EXPECT_EQ(peer.accepted(), 1);
        } else {
            // The key goes from absent to 23, yet the connection must survive: a missing port and
            // a stored 23 name the same target.
            EXPECT_EQ(device->Settings.value(QStringLiteral("NetworkPort")).toInt(), 23);
        }
        window->activateDevice(nullptr, QString(), false);
    }
}

TEST(MainWindowDeviceLinkXvfbRun, UnderARealXServer)
{
    if (qEnvironmentVariableIsSet(kChildVariable))
        GTEST_SKIP() << "already the run under xvfb-run";
    if (testsupport::xvfbToolsMissing())
        GTEST_SKIP() << "xvfb-run or xdotool is not installed (scripts/install-deps.sh installs them)";
    // The filter names the fixture's suite, so the child runs the device tests above but not this
    // one.
    testsupport::runUnderXvfb(kChildVariable, QStringLiteral("MainWindowDeviceLinkTest.*"));
}

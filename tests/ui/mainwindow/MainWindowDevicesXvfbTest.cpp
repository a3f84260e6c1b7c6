// A new user's road from a fresh install to a working machine, on a real X server, every
// window real and driven with QTest: the window built as the program's start builds it, the
// first-run devices dialog, the search that finds a GRBL behind an emulated USB serial adapter
// (umockdev), the new-device wizard at its name page, the devices dialog closing by itself, and
// the device saved, current and connected; then the window built again on the same settings folder, in the same process so
// the adapter stays. The same road against grbl-sim when KF_GRBL_SIM names it. Screenshots of
// every dialog are kept under screenshots/. The test runs itself again under xvfb-run, and
// there under umockdev-wrapper; skipped where either is missing.
#include "ui/mainwindow/MainWindow.h"

#include "core/AppGlobals.h"
#include "document/DeviceDefinition.h"
#include "document/DocumentPrefs.h"
#include "document/LaserDocument.h"
#include "laser/Protocol.h"
#include "laser/connections/SerialPortList.h"
#include "support/GrblSimAdapter.h"
#include "support/ModalScript.h"
#include "support/NewDeviceWizardSteps.h"
#include "support/PtyControllerPeer.h"
#include "support/ScratchHome.h"
#include "support/ScratchPrefsFolder.h"
#include "support/UmockdevBed.h"
#include "support/XvfbRun.h"
#include "ui/devices/DeviceDiscoveryWizard.h"
#include "ui/devices/DevicesDialog.h"
#include "ui/devices/Ui_DeviceDiscoveryWizard.h"
#include "ui/mainwindow/Ui_MainWindow.h"
#include "ui/prefs/AppPrefs.h"
#include "ui/widgets/QDeviceComboBox.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

#include <fcntl.h>
#include <functional>
#include <memory>
#include <optional>
#include <unistd.h>

namespace {

const char *const kChildVariable = "KF_DEVICES_XVFB_CHILD";

bool inChild()
{
    return qEnvironmentVariableIsSet(kChildVariable);
}

// Only the run under xvfb-run needs the emulated adapters.
const bool kUnderUmockdev = (inChild() ? testsupport::UmockdevBed::reexecUnderWrapper() : void(), true);

using Peer = testsupport::PtyControllerPeer;
using testsupport::ModalScript;
using testsupport::modalIs;

constexpr int kRoadMs = 90000;
// From Finish to a driver that has talked to the controller.
constexpr int kConnectMs = 5000;
// How long the second start is watched for a dialog that should not come.
constexpr int kQuietStartMs = 3000;

Peer::Script grblScript()
{
    Peer::Script s;
    s.banner = "Grbl 1.1h ['$' for help]";
    s.answers.insert("$i", {"[VER:1.1h.20190825:]", "[OPT:V,15,128]", "ok"});
    s.answers.insert("$$", {"$110=5000", "$111=5000", "$112=500", "$120=800", "$121=700", "$130=400",
                            "$131=300", "ok"});
    s.answers.insert("?", {"<Idle|MPos:0.000,0.000,0.000|FS:0,0>"});
    s.otherwise = {"ok"};
    return s;
}

// The window as the program's start builds it. The help and notes of a first start and the
// agreement have tests of their own; here the start-up goes on to the devices.
class FirstRunWindow : public MainWindow
{
protected:
    void showHelpAndNotes() override {}
    bool runAgreementViewer() override { return true; }
};

std::unique_ptr<MainWindow> startWindow()
{
    auto window = std::make_unique<FirstRunWindow>();
    window->show();
    window->scheduleStartupSequence();
    return window;
}

void closeWindow(std::unique_ptr<MainWindow> &window)
{
    if (appGlobals.document)
        appGlobals.document->modified = false;
    window.reset();
}

QJsonArray savedDevices(const QString &path)
{
    return QJsonDocument::fromJson(testsupport::readBytes(path)).object().value("DeviceList").toArray();
}

bool waitFor(const std::function<bool()> &done, int ms)
{
    const QDeadlineTimer deadline(ms);
    while (!done() && !deadline.hasExpired())
        QTest::qWait(20);
    return done();
}

// The controller behind the adapter, as the road sees it: the bytes it has received so far.
using ReceivedBytes = std::function<qint64()>;

// A fresh settings folder's first start up to a device that is current and connected, then
// a second start on the same folder. `shotPrefix` names the screenshots.
void runNewUserRoad(const testsupport::ScratchPrefsFolder &scratch, const QString &ttyName,
                    const ReceivedBytes &received, const char *shotPrefix)
{
    const auto shot = [shotPrefix](QWidget *w, const char *name) {
        testsupport::keepWidgetShot(w, (std::string(shotPrefix) + "-" + name + ".png").c_str());
    };
    qint64 receivedAtFinish = -1;
    std::unique_ptr<MainWindow> window;
    {
        ModalScript script;
        script.then("the first-run devices dialog", modalIs<DevicesDialog>([](DevicesDialog *d) { return d->isFirstRun(); }),
                    [shot](QWidget *w) {
                        shot(w, "1-devices-dialog");
                        QTest::mouseClick(static_cast<DevicesDialog *>(w)->searchButton(), Qt::LeftButton);
                    });
        script.then("the discovery wizard's first page",
                    modalIs<DeviceDiscoveryWizard>([](DeviceDiscoveryWizard *w) { return w->currentId() == 0; }),
                    [shot](QWidget *w) {
                        shot(w, "2-discovery-connect");
                        auto *wizard = static_cast<DeviceDiscoveryWizard *>(w);
                        QTest::mouseClick(wizard->button(QWizard::NextButton), Qt::LeftButton);
                    });
        script.then("the list of what the scan found",
                    modalIs<DeviceDiscoveryWizard>([](DeviceDiscoveryWizard *w) { return w->currentId() == 1; }),
                    [shot, ttyName](QWidget *w) {
                        auto *wizard = static_cast<DeviceDiscoveryWizard *>(w);
                        QTreeWidget *list = wizard->form()->tvDevices;
                        shot(w, "3-discovery-found");
                        ASSERT_EQ(list->topLevelItemCount(), 1);
                        const QString expected = QStringLiteral("GRBL (%1mm x %2mm) at %3 115200 baud")
                                                     .arg(int(wizard->results.first().width))
                                                     .arg(int(wizard->results.first().height))
                                                     .arg(ttyName);
                        EXPECT_EQ(list->topLevelItem(0)->text(0), expected);
                        EXPECT_EQ(list->topLevelItem(0)->text(1), "(GCode)");
                        EXPECT_EQ(list->topLevelItem(0)->text(2), "Serial/USB");
                        EXPECT_TRUE(list->topLevelItem(0)->isSelected());
                        QAbstractButton *add = wizard->button(QWizard::FinishButton);
                        EXPECT_EQ(add->text(), "Add Device");
                        EXPECT_TRUE(add->isEnabled());
                        QTest::mouseClick(add, Qt::LeftButton);
                    });
        script.then("the new-device wizard at its name page",
                    modalIs<NewDeviceWizard>([](NewDeviceWizard *w) { return w->currentId() == NewDeviceWizard::kPageName; }),
                    [shot](QWidget *w) {
                        auto &wizard = *static_cast<NewDeviceWizard *>(w);
                        EXPECT_EQ(wizard.form()->leDevName->text(), "GRBL");
                        // The controller shows its speeds per minute: the first device gets mm/min.
                        EXPECT_TRUE(wizard.form()->rbMmMin->isChecked());
                        shot(w, "4-new-device-name");
                        ASSERT_TRUE(testsupport::nextEnabled(wizard));
                        testsupport::pressNext(wizard);
                    });
        script.then("the origin page",
                    modalIs<NewDeviceWizard>([](NewDeviceWizard *w) { return w->currentId() == NewDeviceWizard::kPageOrigin; }),
                    [shot](QWidget *w) {
                        shot(w, "5-new-device-origin");
                        testsupport::pressNext(*static_cast<NewDeviceWizard *>(w));
                    });
        script.then("the summary page",
                    modalIs<NewDeviceWizard>([](NewDeviceWizard *w) { return w->currentId() == NewDeviceWizard::kPageSummary; }),
                    [shot, &receivedAtFinish, received](QWidget *w) {
                        shot(w, "6-new-device-summary");
                        receivedAtFinish = received();
                        testsupport::pressFinish(*static_cast<NewDeviceWizard *>(w));
                    });

        window = startWindow();
        ASSERT_TRUE(script.waitUntilFinished(kRoadMs)) << "still waiting for " << script.waitingFor().toStdString();
    }
    // The devices dialog closed by itself once the device was added, and no question follows:
    // the device is usable.
    QTest::qWait(200);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr)
        << QApplication::activeModalWidget()->metaObject()->className();

    AppPrefs *prefs = appGlobals.prefs;
    ASSERT_TRUE(prefs);
    ASSERT_EQ(prefs->DeviceList.size(), 1);
    DeviceDefinition *device = prefs->DeviceList.first();
    EXPECT_EQ(appGlobals.device, device);
    EXPECT_EQ(window->ui->cbDeviceList->currentText(), "GRBL");
    const QJsonArray saved = savedDevices(scratch.prefsPath());
    ASSERT_EQ(saved.size(), 1) << testsupport::readBytes(scratch.prefsPath()).left(3000).toStdString();
    const QJsonObject stored = saved.at(0).toObject();
    EXPECT_EQ(stored.value("Name").toString(), "GRBL");
    EXPECT_EQ(stored.value("DisplayName").toString(), "GRBL");
    EXPECT_EQ(stored.value("GUID").toString(), device->GUID);
    EXPECT_EQ(stored.value("Settings").toObject().value("BaudRate").toInt(), 115200);
    EXPECT_EQ(stored.value("Settings").toObject().value("Units").toInt(), 1);
    EXPECT_EQ(prefs->units(), 1);

    EXPECT_TRUE(waitFor([&] { return received() > receivedAtFinish; }, kConnectMs))
        << "the driver sent nothing to the controller within 5 s";
    EXPECT_TRUE(waitFor([] { return appGlobals.protocol && appGlobals.protocol->IsConnected(); }, kConnectMs))
        << "the driver did not connect within 5 s";
    testsupport::keepScreenShot(*window, (std::string(shotPrefix) + "-8-window-connected.png").c_str());
    const QString guid = device->GUID;
    closeWindow(window);

    // The second start on the same folder: no first-run dialog, the same device, connected.
    const qint64 receivedBefore = received();
    window = startWindow();
    bool dialogSeen = false;
    waitFor([&] {
        if (QApplication::activeModalWidget())
            dialogSeen = true;
        return dialogSeen;
    }, kQuietStartMs);
    EXPECT_FALSE(dialogSeen) << "a dialog came up on the second start: "
                             << (QApplication::activeModalWidget()
                                     ? QApplication::activeModalWidget()->metaObject()->className()
                                     : "");
    if (QWidget *modal = QApplication::activeModalWidget())
        modal->close();
    ASSERT_TRUE(appGlobals.prefs);
    ASSERT_EQ(appGlobals.prefs->DeviceList.size(), 1);
    ASSERT_TRUE(appGlobals.device);
    EXPECT_EQ(appGlobals.device->GUID, guid);
    EXPECT_TRUE(waitFor([&] { return received() > receivedBefore; }, kConnectMs));
    EXPECT_TRUE(waitFor([] { return appGlobals.protocol && appGlobals.protocol->IsConnected(); }, kConnectMs))
        << "the driver did not connect again within 5 s";
    testsupport::keepScreenShot(*window, (std::string(shotPrefix) + "-9-second-start.png").c_str());
    closeWindow(window);
}

class DevicesXvfb : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!inChild())
            GTEST_SKIP() << "runs under xvfb-run (DevicesXvfbRun)";
        if (!testsupport::UmockdevBed::inMockEnvironment())
            GTEST_SKIP() << "umockdev-wrapper is not available";
        ASSERT_TRUE(home.isValid());
        setSerialPortSource({}, {});
        resetSerialPortListState();
        DocumentPrefs::setSerialPortExcludes({});
    }
    void TearDown() override { resetSerialPortListState(); }

    testsupport::ScratchHome home;
};

TEST_F(DevicesXvfb, ANewUserFindsAddsAndConnectsAGrbl)
{
    testsupport::ScratchPrefsFolder scratch;
    ASSERT_TRUE(scratch.isValid());
    testsupport::UmockdevBed bed;
    const std::string tty = testsupport::uniqueTtyName(0);
    ASSERT_TRUE(bed.addUsbSerial(tty, 0x1A86, 0x7523, "QinHeng", "USB Serial", "A0"));
    const int master = bed.masterFd(tty);
    ASSERT_GE(master, 0);
    Peer peer(master, {{115200, grblScript()}});
    runNewUserRoad(scratch, QString::fromStdString(tty), [&peer] { return qint64(peer.receivedAll().size()); },
                   "devices-road");
}

TEST_F(DevicesXvfb, TheSameRoadAgainstGrblSim)
{
    if (!testsupport::grblSimBinary())
        GTEST_SKIP() << "KF_GRBL_SIM does not name a grbl-sim binary; skipped";
    testsupport::GrblSimAdapter adapter;
    std::string error;
    ASSERT_TRUE(adapter.start(testsupport::grblSimBinary(), error)) << error;
    // After the adapter, which keeps a settings folder of its own meanwhile.
    testsupport::ScratchPrefsFolder scratch;
    ASSERT_TRUE(scratch.isValid());
    runNewUserRoad(scratch, QString::fromStdString(testsupport::uniqueTtyName(0)),
                   [&adapter] { return qint64(adapter.relay().counts().hostBytes); }, "devices-road-grblsim");
}

// The search without any adapter, and with one adapter pulled out during the scan.
void searchOnly(const std::function<void(DeviceDiscoveryWizard &)> &check, const char *shotName)
{
    DeviceDiscoveryWizard wizard;
    wizard.show();
    QTest::mouseClick(wizard.button(QWizard::NextButton), Qt::LeftButton);
    ASSERT_EQ(wizard.currentId(), 1);
    // The page as the user sees it: laid out again for what the scan put on it.
    QTest::qWait(100);
    testsupport::keepWidgetShot(&wizard, shotName);
    check(wizard);
    wizard.reject();
}

TEST_F(DevicesXvfb, AnEmptyScanListsNothingAndCannotAdd)
{
    testsupport::UmockdevBed bed;
    searchOnly([](DeviceDiscoveryWizard &wizard) {
        EXPECT_EQ(wizard.form()->tvDevices->topLevelItemCount(), 0);
        EXPECT_FALSE(wizard.button(QWizard::FinishButton)->isEnabled());
        // The page says so, and names the way to add the laser by hand.
        QLabel *status = wizard.form()->lblStatus;
        EXPECT_TRUE(status->isVisible());
        EXPECT_TRUE(status->text().startsWith("No laser was found.")) << status->text().toStdString();
        EXPECT_TRUE(status->text().contains("\"Add Manually…\"")) << status->text().toStdString();
        // Every line of it shows: the list gives way rather than the line being cut.
        EXPECT_GE(status->height(), status->sizeHint().height());
        EXPECT_LE(wizard.form()->tvDevices->geometry().bottom(), status->geometry().top());
    }, "devices-empty-scan.png");
}

TEST_F(DevicesXvfb, AnAdapterUnpluggedDuringTheScanLeavesTheOtherToAdd)
{
    testsupport::UmockdevBed bed;
    const std::string gone = testsupport::uniqueTtyName(0);
    const std::string stays = testsupport::uniqueTtyName(1);
    ASSERT_TRUE(bed.addUsbSerial(gone, 0x2341, 0x0043, "Arduino", "Uno", "U0"));
    ASSERT_TRUE(bed.addUsbSerial(stays, 0x2341, 0x0043, "Arduino", "Uno", "U1"));
    Peer::Script leaving = grblScript();
    leaving.unplugAfter = "$i";
    Peer first(bed.masterFd(gone), {{115200, leaving}});
    // A descriptor on the first node keeps umockdev from handing its freed pseudo-terminal on.
    const int hold = ::open(("/dev/" + gone).c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    Peer second(bed.masterFd(stays), {{115200, grblScript()}});
    searchOnly([&](DeviceDiscoveryWizard &wizard) {
        EXPECT_TRUE(first.unplugged());
        QTreeWidget *list = wizard.form()->tvDevices;
        ASSERT_EQ(list->topLevelItemCount(), 1);
        EXPECT_TRUE(list->topLevelItem(0)->text(0).endsWith(QString::fromStdString(stays) + " 115200 baud"));
        QAbstractButton *add = wizard.button(QWizard::FinishButton);
        ASSERT_TRUE(add->isEnabled());
        QTest::mouseClick(add, Qt::LeftButton);
        EXPECT_EQ(wizard.result(), QDialog::Accepted);
        EXPECT_EQ(wizard.chosen.port, QString::fromStdString(stays));
    }, "devices-unplugged-scan.png");
    if (hold >= 0)
        ::close(hold);
}

TEST(DevicesXvfbRun, UnderARealXServer)
{
    (void)kUnderUmockdev;
    if (inChild())
        GTEST_SKIP() << "already the run under xvfb-run";
    if (testsupport::xvfbToolsMissing())
        GTEST_SKIP() << "xvfb-run or xdotool is not installed (scripts/install-deps.sh installs them)";
    // Without the simulator its road is left out of the run rather than skipped there: a
    // skip in the run's output would mark this whole test skipped.
    const QString filter = testsupport::grblSimBinary()
                               ? QStringLiteral("DevicesXvfb.*")
                               : QStringLiteral("DevicesXvfb.*:-DevicesXvfb.TheSameRoadAgainstGrblSim");
    testsupport::runUnderXvfb(kChildVariable, filter);
}

} // namespace

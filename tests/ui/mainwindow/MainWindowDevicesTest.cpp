// The first device as the window's own dialogs get it, offscreen, with every dialog real and
// answered as a user would: the start-up checks with the devices dialog and the question that
// follows it (go back, quit), and the manual road through the new-device wizard to a saved,
// current device, after which the dialog closes by itself; cancelling on any page changes
// nothing and leaves the dialog open.
#include "ui/mainwindow/MainWindow.h"

#include "core/AppGlobals.h"
#include "document/DeviceDefinition.h"
#include "document/LaserDocument.h"
#include "laser/connections/Connection_None.h"
#include "support/AcceptedAgreement.h"
#include "support/ModalScript.h"
#include "support/NewDeviceWizardSteps.h"
#include "support/RecordingConnection.h"
#include "support/ScratchHome.h"
#include "support/ScratchPrefsFolder.h"
#include "support/XvfbRun.h"
#include "ui/devices/DevicesDialog.h"
#include "ui/devices/InitialDeviceDialog.h"
#include "ui/devices/Ui_InitialDeviceDialog.h"
#include "ui/mainwindow/Ui_MainWindow.h"
#include "ui/prefs/AppPrefs.h"
#include "ui/widgets/QDeviceComboBox.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <functional>

namespace {

using testsupport::ModalScript;
using testsupport::modalIs;

constexpr int kScriptMs = 30000;

// No device reaches hardware: every connection is one that never opens.
class DevicesWindow : public MainWindow
{
public:
    using MainWindow::runDevicesDialog;

protected:
    std::unique_ptr<Connection> createDeviceConnection(int32_t, bool) override
    {
        auto link = std::make_unique<testsupport::RecordingOpenClose<Connection_None>>();
        link->opens = false;
        return link;
    }
    void showUpdateCheckDialog(bool) override {}
};

bool isFirstRunDialog(DevicesDialog *d)
{
    return d->isFirstRun();
}

void clickButton(QPushButton *button)
{
    QTest::mouseClick(button, Qt::LeftButton);
}

// The devices of "prefs.ini" as read back from the file.
QJsonArray savedDevices(const QString &path)
{
    const QByteArray bytes = testsupport::readBytes(path);
    return QJsonDocument::fromJson(bytes).object().value("DeviceList").toArray();
}

class MainWindowDevicesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        ASSERT_TRUE(scratch.isValid());
        // The agreement of an earlier start: these runs are about the devices, not about it.
        ASSERT_TRUE(testsupport::writeAcceptedAgreement(scratch.folder()));
        window = std::make_unique<DevicesWindow>();
    }
    void TearDown() override
    {
        if (window && appGlobals.document)
            appGlobals.document->modified = false;
        window.reset();
    }

    // The manual road on the dialog's new-device wizard up to `stopAt`, where it cancels;
    // -1 goes to the end and finishes with the device called `name`. `onDialog` sees the
    // devices dialog before its button is clicked.
    void addManually(ModalScript &script, const QString &name, int stopAt,
                     std::function<void(DevicesDialog *)> onDialog = {})
    {
        script.then("the devices dialog", modalIs<DevicesDialog>(), [onDialog](QWidget *w) {
            auto *dialog = static_cast<DevicesDialog *>(w);
            if (onDialog)
                onDialog(dialog);
            clickButton(dialog->addManuallyButton());
        });
        const auto onPage = [](int id) {
            return modalIs<NewDeviceWizard>([id](NewDeviceWizard *w) { return w->currentId() == id; });
        };
        const auto cancelOr = [stopAt](int id, std::function<void(NewDeviceWizard &)> step) {
            return [stopAt, id, step](QWidget *w) {
                auto &wizard = *static_cast<NewDeviceWizard *>(w);
                if (id == stopAt)
                    QTest::mouseClick(wizard.button(QWizard::CancelButton), Qt::LeftButton);
                else
                    step(wizard);
            };
        };
        using namespace testsupport;
        script.then("the type page", onPage(NewDeviceWizard::kPageDevice),
                    cancelOr(NewDeviceWizard::kPageDevice, [](NewDeviceWizard &w) {
                        ASSERT_TRUE(clickEntry(w.form()->lwDevices, QStringLiteral("GRBL")));
                        pressNext(w);
                    }));
        if (stopAt == NewDeviceWizard::kPageDevice)
            return;
        script.then("the connection page", onPage(NewDeviceWizard::kPageConnection),
                    cancelOr(NewDeviceWizard::kPageConnection, [](NewDeviceWizard &w) { pressNext(w); }));
        if (stopAt == NewDeviceWizard::kPageConnection)
            return;
        script.then("the name page", onPage(NewDeviceWizard::kPageName),
                    cancelOr(NewDeviceWizard::kPageName, [name](NewDeviceWizard &w) {
                        Ui_NewDeviceWizard *ui = w.form();
                        typeNumber(ui->sbSizeX, 400);
                        leaveWithTab(ui->sbSizeX);
                        typeNumber(ui->sbSizeY, 300);
                        leaveWithTab(ui->sbSizeY);
                        // Without a name the page cannot be left.
                        typeInto(ui->leDevName, QString());
                        EXPECT_FALSE(nextEnabled(w));
                        typeInto(ui->leDevName, name);
                        EXPECT_TRUE(nextEnabled(w));
                        pressNext(w);
                    }));
        if (stopAt == NewDeviceWizard::kPageName)
            return;
        script.then("the origin page", onPage(NewDeviceWizard::kPageOrigin),
                    cancelOr(NewDeviceWizard::kPageOrigin, [](NewDeviceWizard &w) { pressNext(w); }));
        if (stopAt == NewDeviceWizard::kPageOrigin)
            return;
        script.then("the summary page", onPage(NewDeviceWizard::kPageSummary),
                    cancelOr(NewDeviceWizard::kPageSummary, [](NewDeviceWizard &w) { pressFinish(w); }));
    }

    testsupport::ScratchHome home;
    testsupport::ScratchPrefsFolder scratch;
    std::unique_ptr<DevicesWindow> window;
};

TEST_F(MainWindowDevicesTest, TheQuestionAfterTheDevicesDialogGoesBackOnEscapeAndQuitsWithCodeZero)
{
    ASSERT_EQ(window->countUsableDevices(), 0);
    ModalScript script;
    int devicesDialogs = 0;
    const auto closeDevices = [&devicesDialogs](QWidget *w) {
        ++devicesDialogs;
        clickButton(static_cast<DevicesDialog *>(w)->closeButton());
    };
    script.then("the first-run devices dialog", modalIs<DevicesDialog>(isFirstRunDialog), closeDevices);
    script.then("the question", modalIs<InitialDeviceDialog>(), [](QWidget *w) {
        auto *dialog = static_cast<InitialDeviceDialog *>(w);
        EXPECT_EQ(dialog->windowTitle(), "Device Setup Required");
        const QString message = dialog->form()->lblMsg->text();
        for (const QString &text : {message, dialog->form()->pbGoBack->text(), dialog->form()->pbNoDevice->text(),
                                    dialog->form()->pbQuit->text()})
            EXPECT_FALSE(text.contains("%1")) << text.toStdString();
        EXPECT_TRUE(message.contains("Kerfora requires that you set up at least one machine profile"));
        EXPECT_EQ(dialog->form()->pbQuit->text(), "Quit Kerfora");
        testsupport::keepWidgetShot(dialog, "initial-device-dialog.png");
        // The whole message shows: the label got the height its wrapped text needs.
        QLabel *label = dialog->form()->lblMsg;
        EXPECT_GE(label->height(), label->heightForWidth(label->width()));
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    script.then("the devices dialog again", modalIs<DevicesDialog>(isFirstRunDialog), closeDevices);
    // The window's close button goes back too.
    script.then("the question again", modalIs<InitialDeviceDialog>(), [](QWidget *w) { w->close(); });
    script.then("the devices dialog a third time", modalIs<DevicesDialog>(isFirstRunDialog), closeDevices);
    script.then("the question a third time", modalIs<InitialDeviceDialog>(), [](QWidget *w) {
        clickButton(static_cast<InitialDeviceDialog *>(w)->form()->pbQuit);
    });

    // The quit ends the application's own loop, as in the program. A loop of the test's own
    // would leave the application quitting after this case, and every modal dialog of a later
    // case in this process would end before it opened.
    QTimer::singleShot(0, window.get(), &MainWindow::runStartupChecks);
    QTimer::singleShot(kScriptMs, qApp, [] { QCoreApplication::exit(99); });
    const int code = QCoreApplication::exec();
    EXPECT_EQ(code, 0) << "still waiting for " << script.waitingFor().toStdString();
    EXPECT_TRUE(script.finished());
    EXPECT_EQ(devicesDialogs, 3);
    EXPECT_TRUE(window->endedWithoutSaving());
    EXPECT_TRUE(scratch.prefs.DeviceList.isEmpty());
}

TEST_F(MainWindowDevicesTest, NoDeviceYetGivesThePlaceholderMachine)
{
    ModalScript script;
    script.then("the first-run devices dialog", modalIs<DevicesDialog>(isFirstRunDialog),
                [](QWidget *w) { QTest::keyClick(w, Qt::Key_Escape); });
    script.then("the question", modalIs<InitialDeviceDialog>(), [](QWidget *w) {
        clickButton(static_cast<InitialDeviceDialog *>(w)->form()->pbNoDevice);
    });
    window->runStartupChecks();
    EXPECT_TRUE(script.waitUntilFinished(kScriptMs)) << script.waitingFor().toStdString();
    ASSERT_NE(appGlobals.prefs, nullptr);
    ASSERT_EQ(appGlobals.prefs->DeviceList.size(), 1);
    EXPECT_EQ(appGlobals.prefs->DeviceList.first()->Name, "No Machine");
    EXPECT_EQ(appGlobals.device, appGlobals.prefs->DeviceList.first());
    EXPECT_FALSE(window->endedWithoutSaving());
}

// The first start as a new user meets it: the devices dialog says what it is for, and once
// the laser is added by hand it closes by itself; no question follows and the laser is the
// current device.
TEST_F(MainWindowDevicesTest, TheFirstRunDialogClosesOnceALaserIsAddedAndNothingIsAskedAfter)
{
    ASSERT_EQ(window->countUsableDevices(), 0);
    ModalScript script;
    addManually(script, QStringLiteral("Workshop"), -1, [](DevicesDialog *dialog) {
        EXPECT_TRUE(dialog->isFirstRun());
        EXPECT_EQ(dialog->windowTitle(), "Devices");
        EXPECT_EQ(dialog->purposeLabel()->text(),
                  "Add the laser this program will run: search for it, or add it by hand.");
        EXPECT_TRUE(dialog->purposeLabel()->isVisible());
    });
    // Whatever modal window is left once the script ran (the devices dialog still open, the
    // question after it) is recorded and closed, so the start-up checks can end.
    QStringList leftOpen;
    QTimer guard;
    QObject::connect(&guard, &QTimer::timeout, [&script, &leftOpen] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!script.finished() || !modal)
            return;
        leftOpen << QLatin1String(modal->metaObject()->className());
        modal->close();
    });
    guard.start(ModalScript::kPollMs * 5);
    bool checksDone = false;
    QTimer::singleShot(0, window.get(), [this, &checksDone] {
        window->runStartupChecks();
        checksDone = true;
    });
    ASSERT_TRUE(script.waitUntilFinished(kScriptMs)) << script.waitingFor().toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&checksDone] { return checksDone; }, kScriptMs));
    EXPECT_EQ(leftOpen, QStringList{});
    ASSERT_EQ(appGlobals.prefs->DeviceList.size(), 1);
    EXPECT_EQ(appGlobals.prefs->DeviceList.first()->DisplayName, "Workshop");
    EXPECT_EQ(appGlobals.device, appGlobals.prefs->DeviceList.first());
    EXPECT_FALSE(window->endedWithoutSaving());
}

TEST_F(MainWindowDevicesTest, AddManuallyGivesASavedCurrentDeviceWithItsNameWhole)
{
    const QString name = QStringLiteral("Shop/Laser 1");
    ModalScript script;
    DeviceDefinition *currentAtClose = nullptr;
    addManually(script, name, -1, [&currentAtClose](DevicesDialog *dialog) {
        QObject::connect(dialog, &QDialog::finished, [&currentAtClose] { currentAtClose = appGlobals.device; });
    });
    int result = -1;
    QTimer::singleShot(0, window.get(), [this, &result] { result = window->runDevicesDialog(); });
    ASSERT_TRUE(script.waitUntilFinished(kScriptMs)) << script.waitingFor().toStdString();
    // The dialog closes by itself once the device is added.
    ASSERT_TRUE(QTest::qWaitFor([&result] { return result != -1; }, kScriptMs));
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    ASSERT_EQ(appGlobals.prefs->DeviceList.size(), 1);
    DeviceDefinition *device = appGlobals.prefs->DeviceList.first();
    EXPECT_EQ(device->DisplayName, name);
    EXPECT_EQ(appGlobals.device, device);
    EXPECT_EQ(currentAtClose, device) << "current by the time the dialog closed";
    QComboBox *selector = window->ui->cbDeviceList;
    EXPECT_EQ(selector->currentText(), name);
    EXPECT_EQ(selector->currentData().toInt(), 0);

    const QJsonArray saved = savedDevices(scratch.prefsPath());
    ASSERT_EQ(saved.size(), 1) << testsupport::readBytes(scratch.prefsPath()).left(2000).toStdString();
    EXPECT_EQ(saved.at(0).toObject().value("DisplayName").toString(), name);
    EXPECT_EQ(saved.at(0).toObject().value("Name").toString(), "GRBL");
    EXPECT_EQ(saved.at(0).toObject().value("GUID").toString(), device->GUID);
}

TEST_F(MainWindowDevicesTest, ASecondDeviceOfTheSameNameIsMadeCurrentByItsPlace)
{
    testsupport::addNamedDevice(*appGlobals.prefs, QStringLiteral("Twin"));
    window->refreshDevicesAfterImport(QString());
    ASSERT_EQ(appGlobals.device, appGlobals.prefs->DeviceList.first());
    ModalScript script;
    addManually(script, QStringLiteral("Twin"), -1);
    bool returned = false;
    QTimer::singleShot(0, window.get(), [this, &returned] {
        window->runDevicesDialog();
        returned = true;
    });
    ASSERT_TRUE(script.waitUntilFinished(kScriptMs)) << script.waitingFor().toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&returned] { return returned; }, kScriptMs));
    ASSERT_EQ(appGlobals.prefs->DeviceList.size(), 2);
    EXPECT_EQ(appGlobals.device, appGlobals.prefs->DeviceList.at(1));
    EXPECT_EQ(window->ui->cbDeviceList->currentIndex(), 1);
}

TEST_F(MainWindowDevicesTest, CancelOnAnyPageLeavesTheListAndTheFileAsTheyWere)
{
    testsupport::addNamedDevice(*appGlobals.prefs, QStringLiteral("Kept"));
    window->refreshDevicesAfterImport(QString());
    const QByteArray before = testsupport::readBytes(scratch.prefsPath());
    const int pages[] = {NewDeviceWizard::kPageDevice, NewDeviceWizard::kPageConnection, NewDeviceWizard::kPageName,
                         NewDeviceWizard::kPageOrigin, NewDeviceWizard::kPageSummary};
    for (int page : pages) {
        SCOPED_TRACE(page);
        ModalScript script;
        addManually(script, QStringLiteral("Never"), page);
        script.then("the devices dialog after the wizard", modalIs<DevicesDialog>(),
                    [](QWidget *w) { clickButton(static_cast<DevicesDialog *>(w)->closeButton()); });
        int result = -1;
        QTimer::singleShot(0, window.get(), [this, &result] { result = window->runDevicesDialog(); });
        ASSERT_TRUE(script.waitUntilFinished(kScriptMs)) << script.waitingFor().toStdString();
        QTest::qWait(50);
        EXPECT_EQ(result, QDialog::Rejected);
        ASSERT_EQ(appGlobals.prefs->DeviceList.size(), 1);
        EXPECT_EQ(appGlobals.prefs->DeviceList.first()->DisplayName, "Kept");
        EXPECT_EQ(testsupport::readBytes(scratch.prefsPath()), before);
    }
}

} // namespace

// Help > Check for Updates and Help > Generate Support Data on the shown main window: the check
// asks a release server of the test's own (Python's TLS http.server), shows its offer in a
// dialog parented to the window that is deleted when it closes; with Control and Shift held,
// Generate Support Data opens the support data viewer on the clipboard's text instead of
// copying; without them it copies support data that holds the preferences but not their
// secrets. Screenshots are kept. The test runs itself again under xvfb-run; skipped where
// xvfb-run or xdotool is missing.
#include "ui/mainwindow/MainWindow.h"

#include "core/Core_Docs.h"
#include "core/Core_Downloader.h"
#include "core/QJsonModel.h"
#include "core/SecretRedaction.h"
#include "core/SupportInfo.h"
#include "core/Version.h"
#include "platform/ReleasePlatform.h"
#include "support/ModalWatch.h"
#include "support/PythonTlsServer.h"
#include "support/ShownMainWindow.h"
#include "support/XvfbRun.h"
#include "ui/dialogs/CheckForUpdatesDialog.h"
#include "ui/dialogs/HelpData.h"
#include "ui/dialogs/Ui_CheckForUpdatesDialog.h"
#include "ui/dialogs/Ui_HelpData.h"
#include "ui/mainwindow/Ui_MainWindow.h"
#include "ui/prefs/AppPrefs.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTextBrowser>
#include <QTreeView>

namespace {

const char *const kChildVariable = "KF_HELP_DIALOGS_XVFB_CHILD";
constexpr int kCheckMs = 30000;

bool inChild()
{
    return qEnvironmentVariableIsSet(kChildVariable);
}

// Serves /Kerfora/cv_private/Release.json (a newer release) and its change log; 404 otherwise.
const QByteArray kHandler = R"(
import json
class Handler(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        print('GET ' + self.path, flush=True)
        if self.path == '/Kerfora/cv_private/Release.json':
            body = json.dumps({sys.argv[3]: {'ver': '2.1.0', 'file': 'https://download.test/Kerfora/2.1.0/Setup.exe'}}).encode()
        elif self.path == '/Kerfora/2.1.0/CHANGELOG':
            body = b'# Kerfora 2.1.0\n\n- Faster previews\n- Fewer surprises\n'
        else:
            self.send_error(404)
            return
        self.send_response(200)
        self.send_header('Content-Length', str(len(body)))
        self.end_headers()
        self.wfile.write(body)
    def log_message(self, *args):
        pass
)";

// The main window with the keys held at Generate Support Data and the release server scripted.
class HelpDialogsWindow : public MainWindow
{
public:
    Qt::KeyboardModifiers held = Qt::NoModifier;
    UpdateServer server;

protected:
    Qt::KeyboardModifiers supportDataModifiers() const override { return held; }
    UpdateServer updateServer() const override { return server; }
};

class MainWindowHelpDialogsXvfb : public testsupport::ShownMainWindow
{
protected:
    void SetUp() override
    {
        if (!inChild())
            GTEST_SKIP() << "runs under xvfb-run (MainWindowHelpDialogsXvfbRun)";
        showWindow();
    }
    std::unique_ptr<MainWindow> makeWindow() override { return std::make_unique<HelpDialogsWindow>(); }
    HelpDialogsWindow &helpWindow() { return static_cast<HelpDialogsWindow &>(*window); }
};

} // namespace

TEST_F(MainWindowHelpDialogsXvfb, CheckForUpdatesShowsTheOfferInADialogOfTheWindowThatGoesWhenClosed)
{
    testsupport::PythonTlsServer release;
    const QString why = release.start(kHandler, {releasePlatformKey()});
    if (!why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    // The documentation index the check refreshes comes from the same server (a 404 here).
    const QString savedIndex = coreDocs.indexAddress();
    coreDocs.setIndexAddress(release.address(QStringLiteral("/docs.json")));
    coreDocs.downloader().setSslConfiguration(release.trusting());
    helpWindow().server = {release.address(QStringLiteral("/Kerfora/cv_private/Release.json")), release.host(),
                           QStringLiteral("download.test"), release.trusting()};

    testsupport::ViewClicks::runFromMenu(window->menuBar(), window->ui->menuHelp, window->ui->actionCheck_for_Updates);
    coreDocs.setIndexAddress(savedIndex);
    QPointer<CheckForUpdatesDialog> dialog = window->findChild<CheckForUpdatesDialog *>();
    ASSERT_FALSE(dialog.isNull()) << "Check for Updates made no dialog of the window";
    EXPECT_EQ(dialog->parent(), window.get());
    EXPECT_TRUE(dialog->isVisible());
    QDialogButtonBox *buttons = dialog->form()->buttonBox;
    ASSERT_TRUE(QTest::qWaitFor([&] { return buttons->button(QDialogButtonBox::Yes) != nullptr; }, kCheckMs))
        << dialog->form()->lblStatus->text().toStdString();
    EXPECT_EQ(dialog->form()->lblStatus->text(),
              QStringLiteral("A newer version (2.1.0) is available - would you like to download it?"));
    EXPECT_TRUE(dialog->form()->txtChangeLog->isVisible());
    EXPECT_TRUE(dialog->form()->txtChangeLog->toPlainText().contains(QStringLiteral("Fewer surprises")));
    QStringList asked = release.requested(3);
    asked.sort();
    EXPECT_EQ(asked, (QStringList{"/Kerfora/2.1.0/CHANGELOG", "/Kerfora/cv_private/Release.json", "/docs.json"}));
    QTest::qWait(100);
    testsupport::keepWidgetShot(dialog.data(), "check_for_updates.png");

    QTest::mouseClick(buttons->button(QDialogButtonBox::No), Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return dialog.isNull(); }, kShownMs)) << "the dialog outlived its check";
}

TEST_F(MainWindowHelpDialogsXvfb, ControlShiftOnGenerateSupportDataOpensTheViewerOnTheClipboard)
{
    const QJsonObject root{{"build", QJsonObject{{"version", QLatin1String(kVersionText)}}},
                           {"prefs", QJsonObject{{"Units", 1}}}, {"system", QJsonObject{{"os", "Debian"}}}};
    const QString text = QString::fromLatin1(qCompress(QJsonDocument(root).toJson()).toBase64());
    QApplication::clipboard()->setText(QStringLiteral("\n") + text + QStringLiteral("\n\n"));
    helpWindow().held = Qt::ControlModifier | Qt::ShiftModifier;

    bool seen = false;
    auto watch = testsupport::onModal([&](QWidget *modal) {
        auto *viewer = qobject_cast<HelpData *>(modal);
        seen = true;
        if (!viewer) {
            ADD_FAILURE() << "another modal window opened: " << modal->objectName().toStdString();
            modal->close();
            return;
        }
        EXPECT_EQ(viewer->parent(), window.get());
        EXPECT_EQ(viewer->form()->textInput->toPlainText(), text);
        ASSERT_NE(viewer->treeModel(), nullptr);
        EXPECT_EQ(viewer->treeModel()->rowCount(), 3);
        viewer->form()->treeView->expandAll();
        QTest::qWait(100);
        testsupport::keepWidgetShot(viewer, "support_data_viewer.png");
        viewer->reject();
    });
    testsupport::ViewClicks::runFromMenu(window->menuBar(), window->ui->menuHelp,
                                         window->ui->actionGenerate_Support_Data);
    EXPECT_TRUE(seen) << "no viewer opened";
    EXPECT_TRUE(boxes.shown.isEmpty());
    // The pasted text stays: the viewer copies nothing over it.
    EXPECT_EQ(QApplication::clipboard()->text().trimmed(), text);

    // Without the keys the command copies the program's own data and says so.
    helpWindow().held = Qt::ControlModifier;
    testsupport::ViewClicks::runFromMenu(window->menuBar(), window->ui->menuHelp,
                                         window->ui->actionGenerate_Support_Data);
    ASSERT_EQ(boxes.shown.size(), 1);
    EXPECT_EQ(boxes.shown.first().title, QStringLiteral("Support Data"));
    EXPECT_NE(QApplication::clipboard()->text().trimmed(), text);
}

// What Help > Generate Support Data copies holds the window's preferences, a changed one among
// them, and the device list, without the credentials a device's settings may carry.
TEST_F(MainWindowHelpDialogsXvfb, GenerateSupportDataCarriesThePreferencesWithoutTheirSecrets)
{
    AppPrefs *prefs = appGlobals.prefs;
    ASSERT_NE(prefs, nullptr);
    prefs->DragSelThreshold = 7.5f;
    DeviceDefinition *device = testsupport::addNamedDevice(*prefs, QStringLiteral("Shop laser"));
    device->Settings.insert(QStringLiteral("WifiPassword"), QStringLiteral("hunter2-wifi"));
    device->Settings.insert(QStringLiteral("CloudToken"), QStringLiteral("tok-3f9a"));
    // A secret in flight (a password the machine is joining with) wherever a text repeats it.
    const RedactedSecret joining(QStringLiteral("s3cr3t-joining"));
    device->Settings.insert(QStringLiteral("StartGCode"), QStringLiteral("M5 ; s3cr3t-joining"));
    QApplication::clipboard()->clear();
    helpWindow().held = Qt::NoModifier;

    testsupport::ViewClicks::runFromMenu(window->menuBar(), window->ui->menuHelp,
                                         window->ui->actionGenerate_Support_Data);
    ASSERT_EQ(boxes.shown.size(), 1);
    EXPECT_EQ(boxes.shown.first().title, QStringLiteral("Support Data"));
    const QByteArray json = decodeSupportData(QApplication::clipboard()->text());
    ASSERT_FALSE(json.isEmpty()) << QApplication::clipboard()->text().left(80).toStdString();
    const QJsonObject shared = QJsonDocument::fromJson(json).object().value("prefs").toObject();
    EXPECT_FALSE(shared.isEmpty());
    EXPECT_DOUBLE_EQ(shared.value("DragSelThreshold").toDouble(), 7.5);
    // Every preference of the preferences file is there.
    for (const QString &key : prefs->toJson().keys())
        EXPECT_TRUE(shared.contains(key)) << key.toStdString();
    const QJsonArray devices = shared.value("DeviceList").toArray();
    ASSERT_EQ(devices.size(), 1);
    const QJsonObject settings = devices.at(0).toObject().value("Settings").toObject();
    EXPECT_EQ(devices.at(0).toObject().value("DisplayName").toString(), "Shop laser");
    EXPECT_EQ(settings.value("StartGCode").toString(), "M5 ; ****");
    EXPECT_FALSE(settings.contains("WifiPassword"));
    EXPECT_FALSE(settings.contains("CloudToken"));
    for (const char *secret : {"hunter2-wifi", "tok-3f9a", "s3cr3t-joining"})
        EXPECT_FALSE(json.contains(secret)) << secret;
}

TEST(MainWindowHelpDialogsXvfbRun, UnderARealXServer)
{
    if (inChild())
        GTEST_SKIP() << "already the run under xvfb-run";
    if (testsupport::xvfbToolsMissing())
        GTEST_SKIP() << "xvfb-run or xdotool is not installed (scripts/install-deps.sh installs them)";
    testsupport::runUnderXvfb(kChildVariable, QStringLiteral("MainWindowHelpDialogsXvfb.*"));
}

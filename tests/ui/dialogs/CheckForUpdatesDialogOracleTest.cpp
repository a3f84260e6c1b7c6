// The update check against an outside release server: Python's http.server with its ssl module
// serving a folder of release files over TLS, with a certificate openssl makes for the test.
// Each row writes the version data, runs one check and compares the status, the buttons, the
// offer, the change log and the paths the server was asked for.

#include "ui/dialogs/CheckForUpdatesDialog.h"

#include "core/Version.h"
#include "platform/ReleasePlatform.h"
#include "support/PythonTlsServer.h"
#include "support/ScriptedMessageBoxes.h"
#include "support/ScratchPrefsFolder.h"
#include "support/UrlCatcher.h"
#include "ui/dialogs/Ui_CheckForUpdatesDialog.h"

#include <gtest/gtest.h>

#include <QDialogButtonBox>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTextBrowser>

#include <memory>

using testsupport::ScriptedMessageBoxes;

namespace {

constexpr int kCheckTimeoutMs = 30000;
const QString kVersionPath = QStringLiteral("/Kerfora/cv_private/Release.json");
// The download host of the rows' installer addresses; the change log comes from the file host.
const QString kDownloadHost = QStringLiteral("download.test");

// Serves the files of the folder named by sys.argv[3]; 404 for a missing one.
const QByteArray kHandler = R"(
class Handler(http.server.SimpleHTTPRequestHandler):
    def __init__(self, *args, **kwargs):
        super().__init__(*args, directory=sys.argv[3], **kwargs)
    def do_GET(self):
        print('GET ' + self.path, flush=True)
        super().do_GET()
    def log_message(self, *args):
        pass
)";

// A TLS server on a folder whose contents serve() swaps between checks without a restart. server()
// gives the dialog the addresses and the trust settings that lead to it.
class ReleaseServer : public testsupport::PythonTlsServer
{
public:
    QString start()
    {
        // An empty text means success; otherwise it is the reason, which the fixture shows when it
        // skips. The folder's path goes along as an argument that the handler reads as
        // sys.argv[3], so its position must agree with the handler.
        if (!files.isValid())
            return QStringLiteral("no folder for the release files");
        return PythonTlsServer::start(kHandler, {files.path()});
    }

    // Replaces the served files: path -> bytes.
    void serve(const QMap<QString, QByteArray> &served)
    {
        // Removing the files removes the folder as well, so it is made again under the same path.
        // The running handler looks the path up at each request and so finds the new files. An
        // empty map leaves an empty folder, and a request for the version data is answered with
        // 404.
        QDir(files.path()).removeRecursively();
        QDir().mkpath(files.path());
        for (auto it = served.cbegin(); it != served.cend(); ++it) {
            const QString path = files.path() + it.key();
            QDir().mkpath(QFileInfo(path).absolutePath());
            // A failure here leaves only serve(); the calling test goes on with the failure
            // recorded.
            ASSERT_TRUE(testsupport::writeBytes(path, it.value()));
        }
    }

    UpdateServer server() const
    {
        UpdateServer s;
        s.versionAddress = address(kVersionPath);
        s.fileHost = host();
        // A host name that is not the server's. The rows' installer addresses use it, and the
        // dialog is expected to replace it with fileHost when it asks for the change log, so that
        // request arrives at this server.
        s.downloadHost = kDownloadHost;
        s.tls = trusting();
        return s;
    }

    QTemporaryDir files;
};

// The version data of one release for this platform; a null date leaves "date" out.
QByteArray versionData(const QString &ver, const QString &file, const QJsonValue &date = QJsonValue())
{
    // Builds one object under the platform's key, holding ver, file and, when given, date. JSON
    // numbers are doubles, hence the callers' casts of kBuildTime.
    QJsonObject release{{"ver", ver}, {"file", file}};
    if (!date.isNull())
        release.insert(QStringLiteral("date"), date);
    return QJsonDocument(QJsonObject{{releasePlatformKey(), release}}).toJson();
}

QString installer(const QString &ver)
{
    return QStringLiteral("https://") + kDownloadHost + QStringLiteral("/Kerfora/") + ver + QStringLiteral("/Kerfora-Setup.exe");
}

// Counts the dialog's show events: an automatic check without an update maps no window.
class ShowCounter : public QObject
{
public:
    int shows = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        // Counting events also catches a window that was shown and hidden again, which isVisible()
        // at the end would miss. The false result lets the dialog handle the event as usual.
        if (event->type() == QEvent::Show)
            ++shows;
        return false;
    }
};

QStringList buttonsOf(CheckForUpdatesDialog &dialog)
{
    QStringList texts;
    // Mnemonic ampersands are removed, and the texts are sorted because the order of buttons in a
    // box depends on the platform's style. Expected lists must be sorted as well: No before Yes.
    for (QAbstractButton *b : dialog.form()->buttonBox->buttons())
        texts.append(b->text().remove(QLatin1Char('&')));
    texts.sort();
    return texts;
}

class CheckForUpdatesDialogOracle : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const QString why = release.start();
        if (!why.isEmpty())
            GTEST_SKIP() << why.toStdString();
    }

    // Runs one check to its end: the result with its buttons (manual), or the close (automatic).
    std::unique_ptr<CheckForUpdatesDialog> check(bool automatic, ShowCounter *counter = nullptr)
    {
        auto dialog = std::make_unique<CheckForUpdatesDialog>(nullptr, release.server());
        if (counter)
            dialog->installEventFilter(counter);
        dialog->setAutomatic(automatic);
        // The spy has to exist before startCheck, or an early finish would go unseen.
        QSignalSpy finished(dialog.get(), &QDialog::finished);
        dialog->startCheck();
        const bool ended = QTest::qWaitFor(
            [&] {
                // An automatic check without an update ends by finishing. Otherwise the dialog
                // stays open, and the end shows in the Cancel button giving way to the buttons of
                // the result.
                return !finished.isEmpty()
                       || !dialog->form()->buttonBox->button(QDialogButtonBox::Cancel);
            },
            kCheckTimeoutMs);
        EXPECT_TRUE(ended) << "the check never ended";
        return dialog;
    }

    testsupport::ScratchPrefsFolder scratch;
    ReleaseServer release;
};

} // namespace

TEST_F(CheckForUpdatesDialogOracle, EachAnswerOfTheServerGivesItsResult)
{
    // The rows are tied to this number: 1.9.05 must be older and 2.1.0 newer than kVersionText.
    // Once the program reaches 2.1.0, the rows for a newer version need a higher one.
    const QString version = QLatin1String(kVersionText);
    const QString upToDate = QStringLiteral("Your version is up to date. (") + version + QStringLiteral(")");
    const QStringList ok{QStringLiteral("OK")};
    const QStringList yesNo{QStringLiteral("No"), QStringLiteral("Yes")};
    const QByteArray changelog = "# Kerfora 2.1.0\n\n- Faster previews\n";
    struct Case
    {
        const char *what;
        QMap<QString, QByteArray> served;
        QString status;       // exact, or the start of it when startsWith
        // For messages whose tail describes the particular error. The tail is not compared, but it
        // must not be empty.
        bool startsWith;
        QStringList buttons;
        QString offered;      // the installer address on offer; empty: none
        QStringList asked;    // the paths the server was asked for, in order
        bool changelogShown;
    };
    const QString patchLog = QStringLiteral("/Kerfora/") + version + QStringLiteral("/CHANGELOG");
    // The first two rows set the boundary for an equal version: a date of kBuildTime - 1 is up to
    // date, kBuildTime itself is a patch. Without a date there is no patch, and the older version
    // is not offered even with its date of 4e9. A missing change log does not hold back the offer;
    // it is asked for, and the text field stays hidden. The error rows never get as far as asking
    // for one.
    const QList<Case> cases = {
        {"same version, released before this build",
         {{kVersionPath, versionData(version, installer(version), double(kBuildTime - 1))}}, upToDate, false, ok, {},
         {kVersionPath}, false},
        {"same version, released with this build: a critical patch",
         {{kVersionPath, versionData(version, installer(version), double(kBuildTime))}, {patchLog, changelog}},
         QStringLiteral("A critical patch update for your version (%1) is available\nWould you like to download it?")
             .arg(version),
         false, yesNo, installer(version), {kVersionPath, patchLog}, true},
        {"same version without a date", {{kVersionPath, versionData(version, installer(version))}}, upToDate, false,
         ok, {}, {kVersionPath}, false},
        {"an older version", {{kVersionPath, versionData("1.9.05", installer("1.9.05"), 4e9)}}, upToDate, false, ok,
         {}, {kVersionPath}, false},
        {"a newer version with its change log",
         {{kVersionPath, versionData("2.1.0", installer("2.1.0"))}, {"/Kerfora/2.1.0/CHANGELOG", changelog}},
         QStringLiteral("A newer version (2.1.0) is available - would you like to download it?"), false, yesNo,
         installer("2.1.0"), {kVersionPath, "/Kerfora/2.1.0/CHANGELOG"}, true},
        {"a newer version whose change log is missing", {{kVersionPath, versionData("2.1.0", installer("2.1.0"))}},
         QStringLiteral("A newer version (2.1.0) is available - would you like to download it?"), false, yesNo,
         installer("2.1.0"), {kVersionPath, "/Kerfora/2.1.0/CHANGELOG"}, false},
        {"no version data (404)", {}, QStringLiteral("A network error occurred: "), true, ok, {}, {kVersionPath},
         false},
        {"version data that does not parse", {{kVersionPath, "{\"linux64\": "}},
         QStringLiteral("Error parsing version data:\n\n"), true, ok, {}, {kVersionPath}, false},
        {"a version text without a version", {{kVersionPath, versionData("banana", installer("banana"))}},
         QStringLiteral("Error parsing current version data."), false, ok, {}, {kVersionPath}, false},
        {"no entry for this platform", {{kVersionPath, "{\"other64\": {\"ver\": \"9.0.0\", \"file\": \"x\"}}"}},
         QStringLiteral("Error parsing version data:\n\nThe object \"%1\" is missing.").arg(releasePlatformKey()),
         false, ok, {}, {kVersionPath}, false},
        {"no installer address",
         {{kVersionPath, QJsonDocument(QJsonObject{{releasePlatformKey(), QJsonObject{{"ver", "2.1.0"}}}}).toJson()}},
         QStringLiteral("Error parsing version data:\n\nThe text \"file\" is missing."), false, ok, {},
         {kVersionPath}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        release.serve(c.served);
        auto dialog = check(false);
        const QString status = dialog->form()->lblStatus->text();
        if (c.startsWith) {
            EXPECT_TRUE(status.startsWith(c.status) && status.size() > c.status.size()) << status.toStdString();
        } else {
            EXPECT_EQ(status, c.status);
        }
        EXPECT_EQ(buttonsOf(*dialog), c.buttons);
        EXPECT_EQ(dialog->offeredAddress(), c.offered);
        // isVisible() is true only inside a shown window, so a true here also says that startCheck
        // showed the dialog.
        EXPECT_EQ(dialog->form()->txtChangeLog->isVisible(), c.changelogShown);
        if (c.changelogShown) {
            EXPECT_TRUE(dialog->form()->txtChangeLog->toPlainText().contains(QStringLiteral("Faster previews")));
        }
        // The paths are taken on every row, so that the next row is compared with its own
        // requests.
        EXPECT_EQ(release.requested(int(c.asked.size())), c.asked);
    }
}

TEST_F(CheckForUpdatesDialogOracle, AnAutomaticCheckWithoutAnUpdateNeverShows)
{
    const QString version = QLatin1String(kVersionText);
    // Up to date, no version data, and an installer address that is not https: an automatic check
    // keeps quiet about these errors as well as about the lack of an update.
    const QList<QMap<QString, QByteArray>> rows = {
        {{kVersionPath, versionData(version, installer(version), double(kBuildTime - 1))}},
        {},
        {{kVersionPath, versionData("2.1.0", QStringLiteral("http://download.test/Kerfora-Setup.exe"))}},
    };
    for (const auto &served : rows) {
        release.serve(served);
        ShowCounter counter;
        auto dialog = std::make_unique<CheckForUpdatesDialog>(nullptr, release.server());
        dialog->installEventFilter(&counter);
        dialog->setAutomatic(true);
        QSignalSpy ended(dialog.get(), &QDialog::finished);
        dialog->startCheck();
        // wait() counts signals that arrive from now on, so the check has to finish from the event
        // loop and not inside startCheck(). The check() helper is not used here, because it would
        // also accept a dialog that stayed open with its result.
        ASSERT_TRUE(ended.wait(kCheckTimeoutMs));
        EXPECT_EQ(ended.first().first().toInt(), int(QDialog::Accepted));
        EXPECT_EQ(counter.shows, 0);
        EXPECT_FALSE(dialog->isVisible());
        release.requested(1);
    }
    // An update shows the automatic check, with its offer.
    release.serve({{kVersionPath, versionData("2.1.0", installer("2.1.0"))}});
    // No change log is served here, yet the update is still offered and the dialog shown exactly
    // once.
    ShowCounter counter;
    auto dialog = check(true, &counter);
    EXPECT_EQ(counter.shows, 1);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->offeredAddress(), installer("2.1.0"));
}

TEST_F(CheckForUpdatesDialogOracle, YesHandsTheOfferToTheBrowserAndSaysSo)
{
    // The catcher and the scripted boxes are in place before the click, so no real browser opens
    // and no message box waits for an answer. boxes is declared before installed and thus outlives
    // it.
    testsupport::UrlCatcher browser;
    ScriptedMessageBoxes boxes;
    testsupport::InstalledMessageBoxes installed(boxes);
    release.serve({{kVersionPath, versionData("2.1.0", installer("2.1.0"))}});
    auto dialog = check(false);
    QTest::mouseClick(dialog->form()->buttonBox->button(QDialogButtonBox::Yes), Qt::LeftButton);
    EXPECT_EQ(dialog->result(), int(QDialog::Accepted));
    EXPECT_EQ(browser.opened, QList<QUrl>{QUrl(installer("2.1.0"))});
    ASSERT_EQ(boxes.shown.size(), 1);
    EXPECT_EQ(boxes.shown.first(),
              (ScriptedMessageBoxes::Shown{QStringLiteral("info"), QStringLiteral("Check version"),
                                           QStringLiteral("The download will be handled by your browser. Please quit "
                                                          "Kerfora and run the installer when the download completes.")}));

    // Ok after "up to date" opens nothing.
    release.requested(2);
    release.serve({{kVersionPath, versionData("1.0.0", installer("1.0.0"))}});
    // The new check runs to its end before the assignment deletes the old dialog.
    dialog = check(false);
    QTest::mouseClick(dialog->form()->buttonBox->button(QDialogButtonBox::Ok), Qt::LeftButton);
    EXPECT_EQ(browser.opened.size(), 1);
    EXPECT_EQ(boxes.shown.size(), 1);
}

// Only an https address with a host is offered: a local file, another program's scheme or
// plain http from the server never reaches the desktop's handlers, and no change log is asked.
TEST_F(CheckForUpdatesDialogOracle, AnInstallerAddressThatIsNotSecureIsNotOffered)
{
    // Every scheme used by the rows is caught, so an address handed to the desktop by mistake
    // would land in the list checked at the end and not start anything.
    testsupport::UrlCatcher browser({QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("file"),
                                     QStringLiteral("kerfora-open")});
    ScriptedMessageBoxes boxes;
    testsupport::InstalledMessageBoxes installed(boxes);
    for (const char *file : {"file:///bin/sh", "http://download.test/Kerfora/2.1.0/Kerfora-Setup.exe",
                             "kerfora-open://x", "https:///no-host/Kerfora-Setup.exe"}) {
        SCOPED_TRACE(file);
        release.serve({{kVersionPath, versionData("2.1.0", QLatin1String(file))}});
        auto dialog = check(false);
        const QString status = dialog->form()->lblStatus->text();
        EXPECT_TRUE(status.startsWith(QStringLiteral("Error parsing version data:\n\n")) && status.contains(QLatin1String(file)))
            << status.toStdString();
        EXPECT_EQ(buttonsOf(*dialog), QStringList{QStringLiteral("OK")});
        EXPECT_TRUE(dialog->offeredAddress().isEmpty());
        QTest::mouseClick(dialog->form()->buttonBox->button(QDialogButtonBox::Ok), Qt::LeftButton);
        // One request, for the version data: the address is turned down before a change log is
        // asked for.
        EXPECT_EQ(release.requested(1), QStringList{kVersionPath});
    }
    EXPECT_TRUE(browser.opened.isEmpty());
    EXPECT_TRUE(boxes.shown.isEmpty());
}

TEST(CheckForUpdatesDialog, TheChangeLogLiesBesideTheInstallerOnTheFileHost)
{
    struct Case
    {
        const char *file;
        const char *changelog;
    };
    // The last part of the path gives way to CHANGELOG. The host is exchanged when it is the
    // download host, as in the first row; the mirror keeps its own. An address without a slash
    // gives an empty text.
    const Case cases[] = {
        {"https://download.kerfora.app/Kerfora/2.1.0/Kerfora-Setup.exe", "https://releases.kerfora.app/Kerfora/2.1.0/CHANGELOG"},
        {"https://mirror.test/Kerfora/Setup.exe", "https://mirror.test/Kerfora/CHANGELOG"},
        {"no-slash", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        EXPECT_EQ(CheckForUpdatesDialog::changelogAddress(QLatin1String(c.file), QLatin1String(kReleaseDownloadHost),
                                                          QLatin1String(kReleaseFileHost)),
                  QLatin1String(c.changelog));
    }
}

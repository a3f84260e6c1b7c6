// The window getting ready for work, offscreen, on scratch home and settings folders, with the
// other windows' dialogs scripted: the command line, the first-run checks, the offer to
// restore an unsaved project, the SHX folder and the daily update check.
#include "ui/mainwindow/MainWindow.h"

#include "core/AppGlobals.h"
#include "core/LaserEvent.h"
#include "core/NetworkCameras.h"
#include "core/ProgramPorts.h"
#include "document/DeviceDefinition.h"
#include "document/CutLayerLists.h"
#include "document/LaserDocument.h"
#include "document/shapes/RectShape.h"
#include "document/shapes/ShapeListBounds.h"
#include "document/text/FontRegistry.h"
#include "document/text/ShxTestFonts.h"
#include "core/ProcessServices.h"
#include "core/SettingsFileReport.h"
#include "core/StartupSettings.h"
#include "support/ScratchHome.h"
#include "support/ScratchPrefsFolder.h"
#include "support/ScriptedMessageBoxes.h"
#include "ui/mainwindow/Ui_MainWindow.h"
#include "ui/prefs/AppPrefs.h"
#include "ui/prefs/PrefsLifecycle.h"
#include "ui/camera/CameraCap.h"
#include "ui/theme/Core_Theme.h"
#include "ui/theme/StartupTheme.h"
#include "ui/theme/ThemeFiles.h"
#include "ui/theme/ThemeStyles.h"
#include "ui/widgets/QDeviceComboBox.h"
#include "vision/HTTPVisionDeviceSource.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QDate>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QPalette>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QHostAddress>
#include <QUdpSocket>

#include <functional>
#include <memory>
#include <random>
#include <utility>

namespace {

using testsupport::readBytes;
using testsupport::writeBytes;

// The window with the start-up's seams scripted and counted.
class StartupWindow : public MainWindow
{
public:
    static inline QStringList nextArguments{QStringLiteral("kerfora")};

    QStringList arguments = nextArguments;
    bool agreementAccepted = true;
    QList<int> initialDeviceResults; // used up in order; then 1
    int initialDeviceRuns = 0;
    int devicesDialogRuns = 0;
    int helpShown = 0;
    int endedRuns = 0;
    int updateChecks = 0;
    int checksRun = 0;
    bool primary = true;
    QStringList saveAnswer; // what the Save dialog answers; empty: cancelled

    using MainWindow::autoSave;

protected:
    QStringList runProjectFileDialog(const QString &, const QStringList &, int *, const QString &, int,
                                     const QString &, const QString &) override
    {
        return saveAnswer;
    }
    QStringList startupArguments() const override { return arguments; }
    bool runAgreementViewer() override
    {
        ++checksRun; // the checks' first step: the rest of them follow in the same call
        return agreementAccepted;
    }
    void runDevicesDialogFirstRun() override { ++devicesDialogRuns; }
    int runInitialDeviceDialog() override
    {
        ++initialDeviceRuns;
        return initialDeviceResults.isEmpty() ? 1 : initialDeviceResults.takeFirst();
    }
    void showHelpAndNotes() override { ++helpShown; }
    bool primaryInstance() const override { return primary; }
    void endRunUnsaved() override
    {
        ++endedRuns;
        MainWindow::endRunUnsaved();
    }
    void showUpdateCheckDialog(bool automatic) override
    {
        if (automatic)
            ++updateChecks;
    }
};

bool waitFor(const std::function<bool()> &done, int ms = 5000)
{
    const QDeadlineTimer deadline(ms);
    while (!done() && !deadline.hasExpired())
        QTest::qWait(10);
    return done();
}

// A project file holding one rectangle.
bool writeProject(const QString &path)
{
    LaserDocument doc;
    auto *rect = new RectShape;
    rect->cutSetting = cutSettingAt(0, false);
    rect->halfWidth = 10;
    rect->halfHeight = 5;
    doc.addShape(rect, true);
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && doc.saveProject(&file, 1, QString());
}

int shapeCount(const LaserDocument *doc)
{
    int n = 0;
    for (MinNode *node = doc ? doc->shapes.head : nullptr; node; node = node->next)
        ++n;
    return n;
}

class MainWindowStartupTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        ASSERT_TRUE(scratch.isValid());
        ASSERT_TRUE(QDir().mkpath(documentsFolder()));
        projects = home.root() + QStringLiteral("/projects");
        ASSERT_TRUE(QDir().mkpath(projects));
        StartupWindow::nextArguments = {QStringLiteral("kerfora")};
    }

    // Stores the scratch record as "prefs.ini", for the next window to load.
    void storePrefs(const std::function<void(AppPrefs &)> &edit)
    {
        // A window that went took the global record with it.
        appGlobals.prefs = &scratch.prefs;
        edit(scratch.prefs);
        ASSERT_TRUE(savePreferences());
    }
    void addDevices()
    {
        storePrefs([](AppPrefs &p) {
            testsupport::addNamedDevice(p, QStringLiteral("Alpha"));
            testsupport::addNamedDevice(p, QStringLiteral("Beta"));
        });
    }
    // A window as the program's start builds it, run until its checks are done.
    std::unique_ptr<StartupWindow> start(const QStringList &args)
    {
        StartupWindow::nextArguments = args;
        auto w = std::make_unique<StartupWindow>();
        w->scheduleStartupSequence();
        w->show();
        QTest::qWait(60);
        return w;
    }

    testsupport::ScratchHome home;
    testsupport::ScratchPrefsFolder scratch;
    testsupport::ScriptedMessageBoxes boxes;
    testsupport::InstalledMessageBoxes installed{boxes};
    QString projects;
};

TEST_F(MainWindowStartupTest, TheCommandLineOpensItsLastFileAndSelectsTheNamedDevice)
{
    addDevices();
    const QString first = projects + QStringLiteral("/first.kfpj");
    const QString second = projects + QStringLiteral("/second.kfpj");
    ASSERT_TRUE(writeProject(first));
    ASSERT_TRUE(writeProject(second));
    const QString other = home.root() + QStringLiteral("/other-settings");
    struct Row
    {
        QStringList args;
        QString opened; // empty: nothing opened
        QString device; // the selector's text; empty: the first device
    };
    const QList<Row> rows{
        {{"kerfora", "--devname", "Beta", first}, first, "Beta"},
        {{"kerfora", "--devname", "Beta"}, {}, "Beta"},
        {{"kerfora", first, second}, second, {}},
        {{"kerfora", "--prefsdir", other}, {}, {}},
        {{"kerfora", "-l", "--forcenew", "-p", "-d", first}, first, {}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.args.join(QLatin1Char(' ')).toStdString());
        auto w = start(row.args);
        // The device name is read by the preference step, which the window runs again on new
        // preferences; the constructor's run reads the process's own command line.
        sendLaserEvent(1031);
        ASSERT_NE(appGlobals.document, nullptr);
        EXPECT_EQ(appGlobals.document->filePath, row.opened);
        EXPECT_EQ(shapeCount(appGlobals.document), row.opened.isEmpty() ? 0 : 1);
        if (!row.device.isEmpty()) {
            EXPECT_EQ(w->ui->cbDeviceList->currentText(), row.device);
        }
        EXPECT_TRUE(boxes.shown.isEmpty()) << boxes.shown.first().title.toStdString();
        boxes.shown.clear();
    }
}

// An SVG named on the command line and the same file sent to the running window ("LOADFILE:" on
// its command port) both open through openProject, and land alike: centred on the bed.
TEST_F(MainWindowStartupTest, AnSvgNamedAtStartLandsWhereTheSameFileSentToTheRunningWindowDoes)
{
    storePrefs([](AppPrefs &p) {
        DeviceDefinition *d = testsupport::addNamedDevice(p, QStringLiteral("Bed"));
        d->Width = 400.0f;
        d->Height = 300.0f;
    });
    const QString svg = projects + QStringLiteral("/mark.svg");
    ASSERT_TRUE(writeBytes(svg, "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"20mm\" height=\"10mm\" "
                                "viewBox=\"0 0 20 10\"><rect x=\"0\" y=\"0\" width=\"20\" height=\"10\" "
                                "fill=\"none\" stroke=\"#000000\"/></svg>"));
    const auto drawingBounds = [] {
        QList<Shape *> shapes;
        for (Shape *s = appGlobals.document ? appGlobals.document->firstShape() : nullptr; s; s = s->nextShape())
            shapes << s;
        return boundsOfShapes(shapes);
    };

    Rect2 atStart;
    {
        auto w = start({QStringLiteral("kerfora"), svg});
        ASSERT_TRUE(waitFor([&] { return w->checksRun > 0; }));
        ASSERT_EQ(shapeCount(appGlobals.document), 1);
        atStart = drawingBounds();
    }
    Rect2 sent;
    {
        auto w = start({QStringLiteral("kerfora")});
        ASSERT_TRUE(waitFor([&] { return w->checksRun > 0; }));
        ASSERT_EQ(shapeCount(appGlobals.document), 0);
        QUdpSocket client;
        const QByteArray datagram = "LOADFILE:" + svg.toUtf8();
        ASSERT_EQ(client.writeDatagram(datagram, QHostAddress::LocalHost, programPorts().command), datagram.size());
        ASSERT_TRUE(waitFor([] { return shapeCount(appGlobals.document) == 1; }));
        sent = drawingBounds();
    }
    const Point2 bedCentre{200.0f, 150.0f};
    for (const auto &[road, bounds] : {std::pair{"command line", atStart}, std::pair{"LOADFILE", sent}}) {
        SCOPED_TRACE(road);
        EXPECT_NEAR(bounds.width, 20.0f, 0.01f);
        EXPECT_NEAR(bounds.center().x, bedCentre.x, 0.01f);
        EXPECT_NEAR(bounds.center().y, bedCentre.y, 0.01f);
    }
    EXPECT_TRUE(boxes.shown.isEmpty()) << boxes.shown.first().title.toStdString();
}

TEST_F(MainWindowStartupTest, TheStartButtonTakesKeyboardFocusOnlyWhenAllowed)
{
    for (bool noFocus : {true, false}) {
        storePrefs([noFocus](AppPrefs &p) { p.NoStartKeyboardFocus = noFocus; });
        StartupWindow w;
        EXPECT_EQ(w.ui->pbStart->focusPolicy(), noFocus ? Qt::NoFocus : Qt::StrongFocus) << noFocus;
    }
}

TEST_F(MainWindowStartupTest, TheCameraSourcesStartWithTheWindowAndGoWhenItCloses)
{
    for (bool defaultCapture : {true, false}) {
        SCOPED_TRACE(defaultCapture);
        storePrefs([defaultCapture](AppPrefs &p) { p.UseDefaultCameraCapture = defaultCapture; });
        StartupWindow w;
        EXPECT_EQ(cameraCap.useWinRT, !defaultCapture);
        ASSERT_EQ(cameraCap.sourceList.sources.size(), 2);
        EXPECT_EQ(cameraCap.sourceList.sources[0]->typeName(),
                  defaultCapture ? QStringLiteral("Qt6") : QStringLiteral("WinRT"));
        EXPECT_EQ(cameraCap.sourceList.sources[1], cameraCap.networkSource);
        EXPECT_EQ(&NetworkCameras::installed(), &cameraCap);
        // A test's window never listens on the port the user's program hears cameras on.
        for (const QUdpSocket *socket : cameraCap.networkSource->sockets)
            EXPECT_NE(socket->localPort(), kDefaultCameraDiscoveryPort);
        EXPECT_TRUE(w.close());
        EXPECT_TRUE(cameraCap.sourceList.sources.isEmpty());
        EXPECT_NE(&NetworkCameras::installed(), &cameraCap);
    }
}

TEST_F(MainWindowStartupTest, TheFirstRunChecksFollowTheAgreementAndTheInitialDeviceAnswers)
{
    // Nothing on disk yet: as on the first run.
    struct Row
    {
        const char *name;
        bool accept;
        QList<int> answers;
        int initialRuns;
        bool ended;
        int noMachines;
    };
    const QList<Row> rows{
        {"agreement refused", false, {}, 0, true, 0},
        {"no machine", true, {1}, 1, false, 1},
        {"again, then no machine", true, {0, 1}, 2, false, 1},
        {"closed", true, {2}, 1, true, 0},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        QFile::remove(scratch.prefsPath());
        storePrefs([](AppPrefs &p) { p.clearDevices(); });
        const QByteArray before = readBytes(scratch.prefsPath());
        // A restore file that must not be offered while there was no device.
        ASSERT_TRUE(writeProject(projects + QStringLiteral("/copy.kfpj")));
        ASSERT_TRUE(writeBytes(MainWindow::restoreFilePath(),
                               ("<untitled>\n" + projects + "/copy.kfpj\n").toUtf8()));
        {
            auto w = std::make_unique<StartupWindow>();
            w->agreementAccepted = row.accept;
            w->initialDeviceResults = row.answers;
            w->scheduleStartupSequence();
            // A run that ends is waited for to its end, not only to its last question.
            ASSERT_TRUE(waitFor([&] {
                return row.ended ? w->endedRuns > 0 : w->initialDeviceRuns >= row.initialRuns;
            }));
            QTest::qWait(30);
            EXPECT_EQ(w->initialDeviceRuns, row.initialRuns);
            EXPECT_EQ(w->devicesDialogRuns, row.accept ? row.initialRuns : 0);
            EXPECT_EQ(w->endedWithoutSaving(), row.ended);
            EXPECT_EQ(w->endedRuns, row.ended ? 1 : 0);
            int noMachines = 0;
            for (DeviceDefinition *d : appGlobals.prefs->DeviceList) {
                if (d->Name == QLatin1String("No Machine")) {
                    ++noMachines;
                    EXPECT_EQ(d->DisplayName, QStringLiteral("No Machine"));
                    EXPECT_EQ(d->connectionKind, 10);
                }
            }
            EXPECT_EQ(noMachines, row.noMachines);
            if (row.noMachines) {
                EXPECT_EQ(appGlobals.displayUnits.kind, 1);
                EXPECT_EQ(appGlobals.deviceUnits.kind, 1);
                EXPECT_FALSE(appGlobals.prefs->SimpleMode);
            }
            const bool agreementWarned = !boxes.shown.isEmpty() && boxes.shown.first().title == "Kerfora EULA";
            EXPECT_EQ(agreementWarned, !row.accept);
            for (const auto &shown : boxes.shown)
                EXPECT_NE(shown.title, QStringLiteral("Restore File Found"));
            w->close();
        }
        if (row.ended) {
            EXPECT_EQ(readBytes(scratch.prefsPath()), before) << "an ended run saved the preferences";
        }
        boxes.shown.clear();
    }
}

TEST_F(MainWindowStartupTest, AnUnsavedProjectLeftByACrashIsOfferedByThePrimaryAndComesBackModified)
{
    addDevices();
    const QString project = projects + QStringLiteral("/job.kfpj");
    {
        // The first run: its auto-save writes the copy and the restore file, then it dies
        // without closing the project.
        auto w = std::make_unique<StartupWindow>();
        auto *rect = new RectShape;
        rect->cutSetting = cutSettingAt(0, false);
        rect->halfWidth = 4;
        rect->halfHeight = 4;
        appGlobals.document->addShape(rect, true);
        appGlobals.document->filePath = project;
        appGlobals.document->modified = true;
        w->autoSave();
    }
    ASSERT_TRUE(QFileInfo::exists(MainWindow::restoreFilePath()));
    const QByteArray restore = readBytes(MainWindow::restoreFilePath());

    // A second instance neither asks nor removes.
    {
        auto w = std::make_unique<StartupWindow>();
        w->primary = false;
        w->scheduleStartupSequence();
        QTest::qWait(60);
        EXPECT_TRUE(boxes.shown.isEmpty());
        EXPECT_EQ(readBytes(MainWindow::restoreFilePath()), restore);
    }

    // The restart asks; Yes brings the shapes back under the project's path, modified.
    boxes.yesNoAnswers = {true};
    auto w = start({"kerfora"});
    // The checks run once the window has drawn itself, which a loaded machine may delay.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !boxes.shown.isEmpty(); }, 5000));
    ASSERT_EQ(boxes.shown.size(), 1);
    EXPECT_EQ(boxes.shown.first().title, QStringLiteral("Restore File Found"));
    EXPECT_TRUE(boxes.shown.first().text.endsWith("Project: " + project));
    ASSERT_NE(appGlobals.document, nullptr);
    EXPECT_EQ(appGlobals.document->filePath, project);
    EXPECT_TRUE(appGlobals.document->modified);
    EXPECT_EQ(shapeCount(appGlobals.document), 1);
    // Until it is saved the work is in the copy alone, which the restore file names again.
    EXPECT_EQ(readBytes(MainWindow::restoreFilePath()), restore);
}

TEST_F(MainWindowStartupTest, RestoredWorkIsOfferedAgainAfterASecondCrashUntilItIsSaved)
{
    addDevices();
    const QString ownCopy = documentsFolder() + QStringLiteral("/AutoSave_%1.kfpj2")
                                                    .arg(QCoreApplication::applicationPid(), 0, 16);
    struct Row
    {
        const char *name;
        QString projectLine;
        QString copy;     // what the crashed run left
        QString nextCopy; // where this run's auto-save writes
        QString savedTo;
    };
    const QList<Row> rows{
        // The copy beside the project is replaced, not joined by a second one.
        {"a project with a file", projects + "/job.kfpj2", projects + "/job_backup.kfpj2",
         projects + "/job_backup.kfpj2", projects + "/job.kfpj2"},
        // Another process's copy goes once the restore file names this run's own.
        {"an untitled project", "<untitled>", documentsFolder() + "/AutoSave_1f2e.kfpj2", ownCopy,
         projects + "/named.kfpj2"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(writeProject(row.copy));
        const QByteArray restore = (row.projectLine + "\n" + row.copy + "\n").toUtf8();
        ASSERT_TRUE(writeBytes(MainWindow::restoreFilePath(), restore));

        // Restored, then the run dies before anything is saved, twice: each next start asks
        // again.
        for (int crash = 0; crash < 2; ++crash) {
            SCOPED_TRACE(crash);
            boxes.shown.clear();
            boxes.yesNoAnswers = {true};
            auto w = start({"kerfora"});
            ASSERT_TRUE(QTest::qWaitFor([&] { return !boxes.shown.isEmpty(); }, 5000));
            ASSERT_EQ(boxes.shown.size(), 1);
            EXPECT_EQ(boxes.shown.first().title, QStringLiteral("Restore File Found"));
            EXPECT_TRUE(boxes.shown.first().text.endsWith("Project: " + row.projectLine));
            ASSERT_NE(appGlobals.document, nullptr);
            EXPECT_EQ(appGlobals.document->filePath, row.projectLine);
            EXPECT_TRUE(appGlobals.document->modified);
            EXPECT_EQ(shapeCount(appGlobals.document), 1);
            EXPECT_EQ(readBytes(MainWindow::restoreFilePath()), restore);
            EXPECT_TRUE(QFileInfo::exists(row.copy));
        }
        {
            // Restored a third time, changed and auto-saved, then the run dies again.
            boxes.shown.clear();
            boxes.yesNoAnswers = {true};
            auto w = start({"kerfora"});
            ASSERT_TRUE(QTest::qWaitFor([&] { return !boxes.shown.isEmpty(); }, 5000));
            auto *rect = new RectShape;
            rect->cutSetting = cutSettingAt(0, false);
            rect->halfWidth = 2;
            rect->halfHeight = 2;
            appGlobals.document->addShape(rect, true);
            w->autoSave();
            EXPECT_EQ(readBytes(MainWindow::restoreFilePath()),
                      (row.projectLine + "\n" + row.nextCopy + "\n").toUtf8());
            EXPECT_EQ(QFileInfo::exists(row.copy), row.copy == row.nextCopy);
            EXPECT_EQ(QDir(projects).entryList({"*_backup*"}, QDir::Files).size(), row.copy == row.nextCopy ? 1 : 0);
        }

        // The copy of the change comes back, and a save takes it and the restore file away.
        boxes.shown.clear();
        boxes.yesNoAnswers = {true};
        auto w = start({"kerfora"});
        ASSERT_TRUE(QTest::qWaitFor([&] { return !boxes.shown.isEmpty(); }, 5000));
        EXPECT_TRUE(boxes.shown.first().text.endsWith("Project: " + row.projectLine));
        EXPECT_EQ(shapeCount(appGlobals.document), 2);
        w->saveAnswer = {row.savedTo};
        ASSERT_TRUE(w->saveProject(false));
        EXPECT_FALSE(QFileInfo::exists(MainWindow::restoreFilePath()));
        EXPECT_FALSE(QFileInfo::exists(row.copy));
        EXPECT_FALSE(QFileInfo::exists(row.nextCopy));
        EXPECT_EQ(QDir(documentsFolder()).entryList({"AutoSave_*"}, QDir::Files), QStringList());
        EXPECT_EQ(QDir(projects).entryList({"*_backup*"}, QDir::Files), QStringList());
        {
            // Its shapes use the window's layers: it goes before the window does.
            LaserDocument saved;
            QFile file(row.savedTo);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            ASSERT_TRUE(saved.loadProject(&file));
            EXPECT_EQ(shapeCount(&saved), 2);
        }
        // Saved and closed: nothing is offered any more.
        appGlobals.document->modified = false;
        w.reset();
        boxes.shown.clear();
        w = start({"kerfora"});
        QTest::qWait(100);
        EXPECT_TRUE(boxes.shown.isEmpty());
        EXPECT_TRUE(appGlobals.document->filePath.isEmpty());
        QFile::remove(row.savedTo);
    }
}

TEST_F(MainWindowStartupTest, ACopyThatDoesNotLoadIsNotTakenForTheProject)
{
    addDevices();
    const QString project = projects + QStringLiteral("/job.kfpj2");
    ASSERT_TRUE(writeProject(project));
    const QByteArray before = readBytes(project);
    const QString copy = projects + QStringLiteral("/job_backup.kfpj2");
    // Cut to nothing: no project reads from it.
    ASSERT_TRUE(writeBytes(copy, QByteArray()));
    ASSERT_TRUE(writeBytes(MainWindow::restoreFilePath(), (project + "\n" + copy + "\n").toUtf8()));
    boxes.yesNoAnswers = {true};
    auto w = start({"kerfora"});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !boxes.shown.isEmpty(); }, 5000));
    ASSERT_NE(appGlobals.document, nullptr);
    // The empty document keeps no name: a save asks for one instead of writing over the project.
    EXPECT_NE(appGlobals.document->filePath, project);
    EXPECT_FALSE(appGlobals.document->modified);
    EXPECT_FALSE(QFileInfo::exists(MainWindow::restoreFilePath()));
    EXPECT_EQ(readBytes(project), before);
}

TEST_F(MainWindowStartupTest, ARestoreFileWhoseCopyIsGoneAsksNothingAndIsRemoved)
{
    addDevices();
    ASSERT_TRUE(writeBytes(MainWindow::restoreFilePath(),
                           ("<untitled>\n" + projects + "/gone.kfpj\n").toUtf8()));
    auto w = start({"kerfora"});
    EXPECT_TRUE(waitFor([] { return !QFileInfo::exists(MainWindow::restoreFilePath()); }, 3000));
    EXPECT_TRUE(boxes.shown.isEmpty());
    EXPECT_TRUE(appGlobals.document->filePath.isEmpty());
}

TEST_F(MainWindowStartupTest, ShxFontsComeFromTheFolderAndAMissingFolderKeepsThemAndIsToldAtFirstShow)
{
    const QString fixture = home.root() + QStringLiteral("/shx");
    ASSERT_TRUE(QDir().mkpath(fixture));
    ASSERT_TRUE(writeBytes(fixture + QStringLiteral("/Mono.shx"),
                           shxtest::shapesFile(QStringLiteral("a test font"), {shxtest::plainX()})));
    const QString name = QStringLiteral("Mono");
    storePrefs([&](AppPrefs &p) {
        p.SHXPath = fixture;
        KFFont hidden;
        hidden.name = QStringLiteral("mONO");
        hidden.flags = FontIsShx;
        p.FontsHidden = {hidden};
    });
    {
        StartupWindow w;
        const KFFont font = globalFontRegistry->findShxFont(name);
        ASSERT_TRUE(font.isShx()) << name.toStdString();
        EXPECT_NE(font.flags & FontIsHidden, 0u);
        EXPECT_FALSE(w.shxFolderIsMissing());

        // The folder goes away: the fonts stay, and the first show tells it once.
        appGlobals.prefs->SHXPath = home.root() + QStringLiteral("/no-such-folder");
        w.reloadShxFonts();
        EXPECT_TRUE(w.shxFolderIsMissing());
        EXPECT_TRUE(globalFontRegistry->findShxFont(name).isShx());
        w.main_first_shown();
        EXPECT_FALSE(w.shxFolderIsMissing());
        ASSERT_EQ(boxes.shown.size(), 1);
        EXPECT_EQ(boxes.shown.first().icon, QStringLiteral("critical"));
        EXPECT_EQ(boxes.shown.first().title, QStringLiteral("SHX Font Load"));
        EXPECT_EQ(boxes.shown.first().text,
                  "SHX Font directory unavailable or does not exist: " + appGlobals.prefs->SHXPath);

        // An empty path empties the list.
        appGlobals.prefs->SHXPath.clear();
        w.reloadShxFonts();
        EXPECT_FALSE(globalFontRegistry->findShxFont(name).isShx());
    }
}

TEST_F(MainWindowStartupTest, TheUpdateCheckRunsOnceADayAndNotAfterAFailedLoadOrWithoutDevices)
{
    addDevices();
    {
        auto w = start({"kerfora"});
        ASSERT_TRUE(waitFor([&] { return w->updateChecks > 0; }, 6000));
        EXPECT_EQ(appGlobals.prefs->LastUpdateCheck, QDate::currentDate().dayOfYear());
    }
    {
        // The second start on the same day.
        auto w = start({"kerfora"});
        QTest::qWait(2300);
        EXPECT_EQ(w->updateChecks, 0);
    }
    struct Row
    {
        const char *name;
        bool loadFailed;
        bool devices;
    };
    for (const Row &row : {Row{"load failed", true, true}, Row{"no devices", false, false}}) {
        SCOPED_TRACE(row.name);
        StartupWindow w;
        appGlobals.prefs->LastUpdateCheck = 0;
        if (!row.devices)
            appGlobals.prefs->clearDevices();
        if (row.loadFailed) {
            // A reload that finds no preferences, as on the first run, marks the window.
            ASSERT_TRUE(QDir(scratch.folder()).removeRecursively());
            ASSERT_TRUE(QDir().mkpath(scratch.folder()));
            EXPECT_FALSE(w.applyPreferences(false));
            ASSERT_TRUE(w.preferencesLoadFailed());
        }
        w.runUpdateCheck();
        QTest::qWait(2300);
        EXPECT_EQ(w.updateChecks, 0);
        EXPECT_EQ(appGlobals.prefs->LastUpdateCheck, 0);
    }
}

// A bed size no machine has, stored in the preferences, never stops the window: it starts at
// once with the size every device of unknown size gets, and says which value was refused. A
// size within the bounds is taken as stored, silently.
TEST_F(MainWindowStartupTest, ABedSizeNoMachineHasIsReplacedAndToldAtStart)
{
    storePrefs([](AppPrefs &p) { testsupport::addNamedDevice(p, QStringLiteral("Alpha")); });
    QFile stored(scratch.prefsPath());
    ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
    const QByteArray prefsText = stored.readAll();
    stored.close();
    const QRegularExpression width(QStringLiteral("\"Width\": *[-+0-9.eE]+"));
    ASSERT_TRUE(width.match(QString::fromUtf8(prefsText)).hasMatch());
    struct Row
    {
        const char *stored;
        float width;     // what the window works with
        const char *told; // the refused value as the box gives it; empty: no box
    };
    const QList<Row> rows{
        {"-5", 300.0f, "-5"},    {"0", 300.0f, "0"},          {"1e300", 300.0f, "1e+300"},
        {"1e7", 300.0f, "1e+07"}, {"0.05", 300.0f, "0.05"},    {"612.5", 612.5f, ""},
        {"10000", 10000.0f, ""},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.stored);
        const QString text =
            QString::fromUtf8(prefsText).replace(width, QStringLiteral("\"Width\": ") + QLatin1String(row.stored));
        ASSERT_TRUE(writeBytes(scratch.prefsPath(), text.toUtf8()));
        boxes.shown.clear();
        QElapsedTimer clock;
        clock.start();
        auto w = start({"kerfora"});
        // Drawn whole, rulers and grid included, at the size in use.
        w->grab();
        EXPECT_LT(clock.elapsed(), 5000);
        ASSERT_FALSE(appGlobals.prefs->DeviceList.isEmpty());
        const DeviceDefinition *device = appGlobals.prefs->DeviceList.constFirst();
        EXPECT_EQ(device->Width, row.width);
        QStringList titles;
        for (const auto &shown : std::as_const(boxes.shown))
            titles << shown.title;
        if (*row.told == '\0') {
            EXPECT_FALSE(titles.contains(QStringLiteral("Device size not used"))) << titles.join(", ").toStdString();
            continue;
        }
        ASSERT_EQ(titles.count(QStringLiteral("Device size not used")), 1) << titles.join(", ").toStdString();
        const QString told = boxes.shown.at(titles.indexOf(QStringLiteral("Device size not used"))).text;
        EXPECT_EQ(told, QStringLiteral("The device '%1' has a width of %2 mm, outside 0.1 to 10000 mm: 300 mm is "
                                       "used instead.")
                            .arg(device->DisplayName, QString::fromLatin1(row.told)));
    }
}

// Macros past the bound are dropped when the preferences are read, and the box that says so
// has a title of its own: it is no refused size.
TEST_F(MainWindowStartupTest, DroppedMacrosAreToldUnderTheirOwnTitle)
{
    storePrefs([](AppPrefs &p) {
        DeviceDefinition *d = testsupport::addNamedDevice(p, QStringLiteral("Alpha"));
        for (int i = 0; i <= DeviceDefinition::kMaxMacros; ++i)
            d->Macros.append(DeviceMacro{QStringLiteral("M%1").arg(i), QStringLiteral("G0 X%1").arg(i)});
    });
    boxes.shown.clear();
    auto w = start({"kerfora"});
    QStringList titles;
    for (const auto &shown : std::as_const(boxes.shown))
        titles << shown.title;
    EXPECT_FALSE(titles.contains(QStringLiteral("Device size not used"))) << titles.join(", ").toStdString();
    ASSERT_EQ(titles.count(QStringLiteral("Device macros dropped")), 1) << titles.join(", ").toStdString();
    EXPECT_EQ(boxes.shown.at(titles.indexOf(QStringLiteral("Device macros dropped"))).text,
              QStringLiteral("The device 'Alpha' has 1001 macros: the first 1000 are kept, the rest are dropped."));
    ASSERT_FALSE(appGlobals.prefs->DeviceList.isEmpty());
    EXPECT_EQ(appGlobals.prefs->DeviceList.constFirst()->Macros.size(), DeviceDefinition::kMaxMacros);
}

TEST_F(MainWindowStartupTest, OnlyDevicesOfRegisteredTypesAreUsable)
{
    addDevices();
    StartupWindow w;
    EXPECT_EQ(w.countUsableDevices(), 2);
    auto *unknown = new DeviceDefinition;
    unknown->Name = QStringLiteral("Not A Driver");
    appGlobals.prefs->DeviceList.append(unknown);
    EXPECT_EQ(w.countUsableDevices(), 2);
    appGlobals.prefs->clearDevices();
    EXPECT_EQ(w.countUsableDevices(), 0);
}

// A settings file the start could not use is named in one message at the first show, with what
// was used instead and where the file was kept. The kept file outlives the run's own save of the
// preferences, so the next start neither brings it back nor tells of it again.
TEST_F(MainWindowStartupTest, BrokenSettingsFilesAreToldOnceAtTheFirstShowAndKept)
{
    enum class Prefs { Whole, CutInHalf, RandomBytes };
    struct Row
    {
        const char *what;
        Prefs prefs;
        bool backup;
        bool brokenTheme;
        bool brokenOthers = false; // start-up settings, palette, hotkeys, help index
    };
    const Row rows[] = {
        {"prefs.ini cut in half", Prefs::CutInHalf, false, false},
        {"random bytes", Prefs::RandomBytes, false, false},
        {"random bytes with backups", Prefs::RandomBytes, true, false},
        {"cut in half with backups", Prefs::CutInHalf, true, false},
        {"a broken theme file", Prefs::Whole, false, true},
        {"a broken theme file and prefs.ini", Prefs::RandomBytes, true, true},
        {"the other settings files", Prefs::Whole, false, false, true},
    };
    const auto prefsWithDevice = [](const char *device) {
        AppPrefs p;
        testsupport::addNamedDevice(p, QString::fromLatin1(device));
        return QJsonDocument(p.toJson()).toJson();
    };
    const QByteArray whole = prefsWithDevice("Own");
    QByteArray noise(4096, '\0');
    std::mt19937 generator(198);
    for (char &c : noise)
        c = char(generator() & 0xff);
    const QString prefsPath = scratch.prefsPath();
    const QString kept = prefsPath + ".unreadable";
    const QString newestBackup = scratch.backupFolder() + "/20240102_120000.kfprefs";
    const QString themeFile = scratch.folder() + "/themes/mine.json";
    const QString folder = scratch.folder();
    const QStringList others{"startup.json", "palette.json", "hotkeys.json", "docs.json"};
    const auto native = [](const QString &path) { return QDir::toNativeSeparators(path); };
    const auto settingsBoxes = [this] {
        QList<testsupport::ScriptedMessageBoxes::Shown> out;
        for (const auto &shown : boxes.shown) {
            if (shown.title == QLatin1String("Settings Not Read"))
                out << shown;
        }
        return out;
    };
    const auto deviceNames = [] {
        QStringList names;
        for (const DeviceDefinition *d : appGlobals.prefs->DeviceList)
            names << d->DisplayName;
        return names;
    };

    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        ASSERT_TRUE(QDir(scratch.folder()).removeRecursively());
        ASSERT_TRUE(QDir().mkpath(scratch.folder()));
        SettingsFileReport::instance().take();
        const QByteArray broken = row.prefs == Prefs::CutInHalf ? whole.left(whole.size() / 2) : noise;
        ASSERT_TRUE(writeBytes(prefsPath, row.prefs == Prefs::Whole ? whole : broken));
        if (row.backup) {
            ASSERT_TRUE(scratch.writeBackup("20240101_120000", prefsWithDevice("Older")));
            ASSERT_TRUE(scratch.writeBackup("20240102_120000", prefsWithDevice("Backup")));
        }
        const QByteArray brokenTheme = "{\"Version\": 1, \"Name\": \"Mine\", \"Descr";
        if (row.brokenTheme) {
            ASSERT_TRUE(QDir().mkpath(themesFolder()));
            ASSERT_TRUE(writeBytes(themeFile, brokenTheme));
            ASSERT_TRUE(writeThemeIni(themeFile));
        }
        if (row.brokenOthers) {
            for (const QString &name : others)
                ASSERT_TRUE(writeBytes(folder + "/" + name, "{\"cut\": "));
        }
        boxes.shown.clear();
        {
            // As the program starts: the theme before the window.
            const QPalette palette = QGuiApplication::palette();
            Core_Theme theme;
            ThemeStyles styles;
            applyStartupTheme(ColorScheme::Light, theme, styles);
            QGuiApplication::setPalette(palette);
            loadStartupSettings();
            auto w = start({"kerfora"});
            ASSERT_TRUE(QTest::qWaitFor([&] { return !settingsBoxes().isEmpty(); }, 5000));
            QTest::qWait(100);

            QStringList parts;
            if (row.brokenTheme)
                parts << native(themeFile) + " could not be read.\nUsed instead: the System theme.\n"
                                             "The file was left as it is.";
            const auto part = [&](const QString &name, const QString &instead, bool setAside) {
                const QString path = folder + "/" + name;
                parts << native(path) + " could not be read.\nUsed instead: " + instead + ".\n" +
                             (setAside ? "The file was kept as " + native(path + ".unreadable") + "."
                                       : QString("The file was left as it is."));
            };
            if (row.brokenOthers) {
                part("startup.json", "the default start-up settings", false);
                part("palette.json", "the built-in layer colours", false);
            }
            if (row.prefs != Prefs::Whole)
                part("prefs.ini",
                     row.backup ? "the newest backup, " + native(newestBackup) : QString("the default settings"), true);
            if (row.brokenOthers) {
                part("hotkeys.json", "the default shortcuts", true);
                part("docs.json", "no help index (help opens the documentation site)", true);
            }
            const auto told = settingsBoxes();
            ASSERT_EQ(told.size(), 1);
            EXPECT_EQ(told.first().icon, "warning");
            EXPECT_EQ(told.first().text,
                      "These settings files could not be used as they were:\n\n" + parts.join("\n\n"));
            if (row.prefs == Prefs::Whole)
                EXPECT_EQ(deviceNames(), QStringList{"Own"});
            else if (row.backup)
                EXPECT_EQ(deviceNames(), QStringList{"Backup"});
            else
                EXPECT_FALSE(deviceNames().contains("Own"));
            releaseStartupSettings();
        }
        // The run has saved its preferences on the way out: the broken file is still whole,
        // and no backup took it for the settings before that save.
        if (row.prefs != Prefs::Whole) {
            EXPECT_EQ(readBytes(kept), broken);
            for (const QString &name : scratch.backupNames())
                EXPECT_NE(readBytes(scratch.backupFolder() + "/" + name), broken) << name.toStdString();
            ASSERT_TRUE(QFileInfo::exists(prefsPath));
        }
        if (row.brokenOthers) {
            for (const QString &name : {"hotkeys.json", "docs.json"})
                EXPECT_EQ(readBytes(folder + "/" + name + ".unreadable"), "{\"cut\": ");
            for (const QString &name : {"startup.json", "palette.json"})
                EXPECT_EQ(readBytes(folder + "/" + name), "{\"cut\": ");
        }
        if (row.brokenTheme || row.brokenOthers) {
            EXPECT_EQ(readBytes(themeFile), row.brokenTheme ? brokenTheme : QByteArray("<missing>"));
            continue; // the files left in place are still broken: the next start tells again
        }
        boxes.shown.clear();
        auto again = start({"kerfora"});
        QTest::qWait(200);
        EXPECT_TRUE(settingsBoxes().isEmpty()) << settingsBoxes().first().text.toStdString();
    }
}

// Preferences read again on the user's command (an imported file, a backup) that fall back are
// told at once, not at some later start.
TEST_F(MainWindowStartupTest, AReloadThatFallsBackIsToldAtOnce)
{
    addDevices();
    SettingsFileReport::instance().take();
    auto w = start({"kerfora"});
    ASSERT_TRUE(w->isVisible());
    boxes.shown.clear();
    // Without backups, whatever saves the window made on the way: the defaults take its place.
    ASSERT_TRUE(QDir(scratch.backupFolder()).removeRecursively());
    ASSERT_TRUE(writeBytes(scratch.prefsPath(), "{\"Language\": \"cu"));

    EXPECT_FALSE(w->applyPreferences(false));

    ASSERT_EQ(boxes.shown.size(), 1);
    EXPECT_EQ(boxes.shown.first().title, "Settings Not Read");
    const QString named = QDir::toNativeSeparators(scratch.prefsPath()) +
                          " could not be read.\nUsed instead: the default settings.";
    EXPECT_TRUE(boxes.shown.first().text.contains(named)) << boxes.shown.first().text.toStdString();
    EXPECT_EQ(readBytes(scratch.prefsPath() + ".unreadable"), "{\"Language\": \"cu");
    EXPECT_TRUE(SettingsFileReport::instance().isEmpty());
}

} // namespace

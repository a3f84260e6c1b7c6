// The auto-save on a real main window, offscreen, in scratch Documents and settings folders
// and on a clock the test sets by hand: when the tick runs, which copy is written under which
// name, the restore file's bytes, what a failed write leaves behind and how it is told, and
// the removals.
#include "ui/mainwindow/MainWindow.h"

#include "core/AppGlobals.h"
#include "core/LaserEvent.h"
#include "core/MillisecondClock.h"
#include "core/ProcessServices.h"
#include "document/CutLayerLists.h"
#include "document/LaserDocument.h"
#include "document/shapes/EllipseShape.h"
#include "document/shapes/PathShape.h"
#include "document/shapes/RectShape.h"
#include "support/FullTmpfs.h"
#include "support/LogCapture.h"
#include "support/ScratchHome.h"
#include "support/ScratchPrefsFolder.h"
#include "support/ScriptedMessageBoxes.h"
#include "ui/prefs/AppPrefs.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <functional>
#include <iostream>
#include <memory>
#include <utility>

#include <unistd.h>

namespace {

using testsupport::readBytes;
using testsupport::writeBytes;

class ManualClock : public MillisecondClock
{
public:
    int64_t nowMs() const override { return now; }
    int64_t secondsSinceEpoch() const override { return kEpochBase + now / 1000; }
    static constexpr int64_t kEpochBase = 1'800'000'000;
    int64_t now = 0;
};

// The window with the highlighted message and the console lines recorded (and what was on
// disk while a message showed), its delayed calls held, and its project writer replaceable.
class AutoSaveWindow : public MainWindow
{
public:
    ManualClock clock;
    QStringList highlit;    // each message shown, in order
    QString shownNow;       // the message showing now
    bool shownAsSuccess = false;
    QList<QPair<QString, bool>> console; // each line, and whether it was an error line
    QList<QPair<int, DeferredCall>> later;
    std::function<bool(LaserDocument &, QIODevice *)> writer;
    QString writerSawMessage;

    AutoSaveWindow() { setClock(&clock); }
    ~AutoSaveWindow() override { setClock(nullptr); }

    using MainWindow::autoSave;
    int64_t now() const { return clock.secondsSinceEpoch(); }

protected:
    void showHighlitMessage(const QString &text, bool success) override
    {
        highlit << text;
        shownNow = text;
        shownAsSuccess = success;
    }
    void clearHighlitMessage() override { shownNow.clear(); }
    void appendConsoleMessage(const QString &text, bool error) override { console.append({text, error}); }
    void callLater(int delayMs, DeferredCall member) override { later.append({delayMs, member}); }
    bool writeAutoSaveCopy(LaserDocument &doc, QIODevice *device) override
    {
        writerSawMessage = shownNow;
        return writer ? writer(doc, device) : MainWindow::writeAutoSaveCopy(doc, device);
    }
};

// The project as its shapes-only text in one format: what two documents holding equal
// shapes share.
QByteArray shapesText(LaserDocument &doc)
{
    // One element per vertex and primitive: every point of a path shows in the text.
    const int32_t formatVersion = std::exchange(doc.formatVersion, 0);
    QList<Shape *> list;
    for (MinNode *n = doc.shapes.head; n; n = n->next)
        list << static_cast<Shape *>(n);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    doc.writeShapes(&buffer, list);
    doc.formatVersion = formatVersion;
    return bytes;
}

QString formatVersionOf(const QByteArray &xml)
{
    const qsizetype at = xml.indexOf("FormatVersion=\"");
    if (at < 0)
        return {};
    const qsizetype start = at + qsizetype(qstrlen("FormatVersion=\""));
    return QString::fromLatin1(xml.mid(start, xml.indexOf('"', start) - start));
}

QString pidCopyName()
{
    return QStringLiteral("AutoSave_%1.kfpj2").arg(QCoreApplication::applicationPid(), 0, 16);
}

class MainWindowAutoSaveTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        ASSERT_TRUE(scratch.isValid());
        ASSERT_TRUE(QDir().mkpath(documentsFolder()));
        window = std::make_unique<AutoSaveWindow>();
        doc = appGlobals.document;
        ASSERT_NE(doc, nullptr);
        appGlobals.prefs->AutoSaveSeconds = 120;
        projects = home.root() + QStringLiteral("/projects");
        ASSERT_TRUE(QDir().mkpath(projects));
    }
    void TearDown() override { window.reset(); }

    void addShapes()
    {
        auto *rect = new RectShape;
        rect->cutSetting = cutSettingAt(1, false);
        rect->halfWidth = 10;
        rect->halfHeight = 5;
        rect->cornerRadius = 1.5f;
        doc->addShape(rect, true);
        auto *ellipse = new EllipseShape;
        ellipse->cutSetting = cutSettingAt(2, false);
        ellipse->halfWidth = 8;
        ellipse->halfHeight = 4.5f;
        doc->addShape(ellipse, true);
        auto *path = new PathShape;
        path->cutSetting = cutSettingAt(3, false);
        path->addLine({0, 0}, {20, 0});
        path->addCurve({20, 0}, {25, 5}, {25, 15}, {20, 20});
        path->addLine({20, 20}, {0, 0});
        doc->addShape(path, true);
    }
    // A project read from `name` in the projects folder, as the version-1 format left it.
    QString openedProject(const QString &name)
    {
        const QString path = projects + QLatin1Char('/') + name;
        doc->filePath = path;
        doc->formatVersion = 1;
        doc->modified = true;
        return path;
    }
    bool noBoxShown() const { return boxes.shown.isEmpty(); }

    testsupport::ScratchHome home;
    testsupport::ScratchPrefsFolder scratch;
    testsupport::ScriptedMessageBoxes boxes;
    testsupport::InstalledMessageBoxes installed{boxes};
    std::unique_ptr<AutoSaveWindow> window;
    LaserDocument *doc = nullptr;
    QString projects;
};

TEST_F(MainWindowAutoSaveTest, TheTickRunsOnlyWhileAutoSaveIsOnAndNoDialogIsOpen)
{
    AutoSaveWindow &w = *window;
    ASSERT_EQ(w.autoSaveTimerId, 0);

    // Off: changes never start the tick, and nothing is written however long one waits.
    appGlobals.prefs->AutoSaveSeconds = 0;
    for (int type : {1010, 1011, 1012, 1014, 1023}) {
        ASSERT_TRUE(sendLaserEvent(type));
        EXPECT_EQ(w.autoSaveTimerId, 0) << type;
    }
    w.clock.now += 3'600'000;
    w.autoSaveTick();
    EXPECT_TRUE(QDir(documentsFolder()).entryList(QDir::Files).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(MainWindow::restoreFilePath()));

    // On: the first change starts it and the wait, in whole seconds; later ones leave both.
    appGlobals.prefs->AutoSaveSeconds = 120;
    w.clock.now += 1500;
    ASSERT_TRUE(sendLaserEvent(1010));
    const int id = w.autoSaveTimerId;
    EXPECT_NE(id, 0);
    EXPECT_EQ(w.autoSaveStartedAt, w.now());
    const int64_t startedAt = w.autoSaveStartedAt;
    w.clock.now += 30'000;
    ASSERT_TRUE(sendLaserEvent(1012));
    EXPECT_EQ(w.autoSaveTimerId, id);
    EXPECT_EQ(w.autoSaveStartedAt, startedAt);

    // A dialog on the drawing stops it while it is open; closing it starts it and the wait anew.
    auto *dialog = new QDialog;
    w.showModeless(dialog, nullptr, nullptr);
    EXPECT_EQ(w.autoSaveTimerId, 0);
    w.clock.now += 60'000;
    dialog->reject();
    EXPECT_NE(w.autoSaveTimerId, 0);
    EXPECT_EQ(w.autoSaveStartedAt, w.now());

    w.stopAutoSaveTimer();
    EXPECT_EQ(w.autoSaveTimerId, 0);
    w.stopAutoSaveTimer();
    EXPECT_EQ(w.autoSaveTimerId, 0);
}

TEST_F(MainWindowAutoSaveTest, AnUntitledProjectGoesToOneCopyInDocumentsForTheWholeRun)
{
    // A project restored from an untitled copy carries "<untitled>" as its path.
    for (const char *path : {"", "<untitled>"}) {
        SCOPED_TRACE(path);
        addShapes();
        doc->filePath = QString::fromLatin1(path);
        doc->modified = true;
        const QString copy = documentsFolder() + QLatin1Char('/') + pidCopyName();

        window->autoSave();
        ASSERT_EQ(window->autoSaveFile, copy);
        const QByteArray first = readBytes(copy);
        EXPECT_NE(first, "<missing>");
        EXPECT_EQ(readBytes(MainWindow::restoreFilePath()), ("<untitled>\n" + copy + "\n").toUtf8());

        addShapes();
        window->clock.now += 120'000;
        window->autoSave();
        EXPECT_EQ(window->autoSaveFile, copy);
        EXPECT_NE(readBytes(copy), first);
        EXPECT_EQ(QDir(documentsFolder()).entryList(QDir::Files), QStringList{pidCopyName()});
        EXPECT_EQ(QString::fromLatin1(path), doc->filePath);
        EXPECT_TRUE(doc->modified);

        window->removeAutoSaveFiles();
        EXPECT_FALSE(QFileInfo::exists(copy));
        EXPECT_FALSE(QFileInfo::exists(MainWindow::restoreFilePath()));
        EXPECT_TRUE(window->autoSaveFile.isEmpty());
    }
    EXPECT_TRUE(noBoxShown());
}

TEST_F(MainWindowAutoSaveTest, AHomeWithoutDocumentsGetsTheFolderAndTheCopy)
{
    const QString documents = home.home() + QStringLiteral("/Documents");
    ASSERT_TRUE(QDir(documents).removeRecursively());
    ASSERT_FALSE(QFileInfo::exists(documents));
    addShapes();
    doc->filePath.clear();
    doc->modified = true;

    window->autoSave();
    const QString copy = documents + QLatin1Char('/') + pidCopyName();
    EXPECT_EQ(window->autoSaveFile, copy);
    EXPECT_NE(readBytes(copy), "<missing>");
    EXPECT_EQ(readBytes(MainWindow::restoreFilePath()), ("<untitled>\n" + copy + "\n").toUtf8());
    for (const auto &line : std::as_const(window->console))
        EXPECT_FALSE(line.second) << line.first.toStdString();
    EXPECT_TRUE(noBoxShown());
}

TEST_F(MainWindowAutoSaveTest, AVersionOneProjectIsCopiedBesideItInTheCurrentFormatAndLeftAsItWas)
{
    addShapes();
    const QString path = openedProject(QStringLiteral("box.kfpj"));
    const QString copy = projects + QStringLiteral("/box_backup.kfpj2");
    window->autoSaveStartedAt = window->now();
    window->clock.now += 125'000;

    window->autoSave();

    // The message showed while the copy was written, and has gone since.
    EXPECT_EQ(window->writerSawMessage, "Auto-save in progress...");
    EXPECT_TRUE(window->shownNow.isEmpty());
    EXPECT_EQ(window->autoSaveFile, copy);
    const QByteArray bytes = readBytes(copy);
    EXPECT_EQ(formatVersionOf(bytes), "1");
    EXPECT_EQ(doc->formatVersion, 1);
    EXPECT_EQ(doc->filePath, path);
    EXPECT_TRUE(doc->modified);
    EXPECT_EQ(readBytes(MainWindow::restoreFilePath()), (path + "\n" + copy + "\n").toUtf8());
    // The wait starts again from the copy, and the tick runs again.
    EXPECT_EQ(window->autoSaveStartedAt, window->now());
    EXPECT_NE(window->autoSaveTimerId, 0);

    // The copy reads back to the same shapes.
    LaserDocument reread;
    QFile file(copy);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    ASSERT_TRUE(reread.loadProject(&file));
    EXPECT_FALSE(reread.loadStoppedOnXmlError);
    EXPECT_EQ(reread.shapes.count, 3);
    EXPECT_EQ(shapesText(reread), shapesText(*doc));

    // A save or a close takes both files away, and the next copy starts afresh.
    window->removeAutoSaveFiles();
    EXPECT_FALSE(QFileInfo::exists(copy));
    EXPECT_FALSE(QFileInfo::exists(MainWindow::restoreFilePath()));
    EXPECT_TRUE(window->autoSaveFile.isEmpty());
    EXPECT_EQ(QDir(projects).entryList(QDir::Files), QStringList());
    EXPECT_TRUE(noBoxShown());
}

TEST_F(MainWindowAutoSaveTest, AnUnchangedProjectOnlyRestartsTheWait)
{
    openedProject(QStringLiteral("box.kfpj"));
    doc->modified = false;
    window->autoSaveStartedAt = window->now();
    window->clock.now += 130'000;
    window->autoSave();
    EXPECT_EQ(window->autoSaveStartedAt, window->now());
    EXPECT_TRUE(window->highlit.isEmpty());
    EXPECT_TRUE(window->autoSaveFile.isEmpty());
    EXPECT_EQ(QDir(projects).entryList(QDir::Files), QStringList());
    EXPECT_FALSE(QFileInfo::exists(MainWindow::restoreFilePath()));

    // Without a document there is nothing to do at all.
    appGlobals.document = nullptr;
    const int64_t before = window->autoSaveStartedAt;
    window->clock.now += 130'000;
    window->autoSave();
    EXPECT_EQ(window->autoSaveStartedAt, before);
    appGlobals.document = doc;
}

TEST_F(MainWindowAutoSaveTest, AWriterThatFailsPartWayLeavesThePreviousPairAsItWas)
{
    addShapes();
    const QString path = openedProject(QStringLiteral("box.kfpj"));
    window->autoSave();
    const QString copy = window->autoSaveFile;
    const QByteArray goodCopy = readBytes(copy);
    const QByteArray goodRestore = readBytes(MainWindow::restoreFilePath());
    ASSERT_EQ(goodRestore, (path + "\n" + copy + "\n").toUtf8());

    // Half a project reaches the device, then the writer gives up.
    window->writer = [](LaserDocument &d, QIODevice *device) {
        QByteArray whole;
        QBuffer buffer(&whole);
        buffer.open(QIODevice::WriteOnly);
        d.saveProject(&buffer, 2, d.deviceName);
        device->write(whole.left(whole.size() / 2));
        return false;
    };
    addShapes();
    window->clock.now += 120'000;
    const int64_t before = window->autoSaveStartedAt;
    window->autoSave();

    EXPECT_EQ(readBytes(copy), goodCopy);
    EXPECT_EQ(readBytes(MainWindow::restoreFilePath()), goodRestore);
    EXPECT_EQ(QDir(projects).entryList(QDir::Files), QStringList{"box_backup.kfpj2"});
    EXPECT_EQ(doc->formatVersion, 1);
    // No dialog: the status line tells of the failure instead of the attempt, and the tick
    // is back on.
    EXPECT_TRUE(noBoxShown());
    EXPECT_EQ(window->shownNow, "Auto-save could not be written to " + copy + ": the project could not be written");
    EXPECT_NE(window->autoSaveTimerId, 0);
    EXPECT_GE(window->autoSaveStartedAt, before);
}

TEST_F(MainWindowAutoSaveTest, AFailedCopyIsToldOnceUntilOneIsWrittenAgain)
{
    // The disk is full, or the writer gives up: the reason the file layer gave is passed on.
    testsupport::FullTmpfs disk(home.root() + QStringLiteral("/full"));
    bool writerFails = false;
    struct Row
    {
        const char *name;
        QString folder;
        std::function<void()> breakIt;
        std::function<void()> mendIt;
        QString reason;
    };
    const QList<Row> rows{
        {"full disk", disk.path, [&] { disk.fill(); }, [&] { QFile::remove(disk.path + QStringLiteral("/filler")); },
         QStringLiteral("No space left on device")},
        {"writer fails", projects, [&] { writerFails = true; }, [&] { writerFails = false; },
         QStringLiteral("the project could not be written")},
    };
    window->writer = [&](LaserDocument &d, QIODevice *device) {
        return !writerFails && d.saveProject(device, 1, d.deviceName);
    };
    addShapes();
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        if (row.folder == disk.path && !disk.mounted) {
            std::cout << "[  SKIPPED ] " << row.name << ": " << disk.why << std::endl;
            continue;
        }
        doc->filePath = row.folder + QStringLiteral("/box.kfpj2");
        doc->modified = true;
        const QString copy = row.folder + QStringLiteral("/box_backup.kfpj2");
        const QString warning = "Auto-save could not be written to " + copy + ": " + row.reason;
        window->console.clear();
        window->later.clear();
        QFile::remove(MainWindow::restoreFilePath());

        // Two failures in a row: the console hears of the first, the status line keeps it.
        row.breakIt();
        testsupport::LogCapture log;
        for (int attempt = 0; attempt < 2; ++attempt) {
            window->clock.now += 120'000;
            window->autoSave();
            EXPECT_EQ(window->shownNow, warning) << attempt;
            EXPECT_FALSE(window->shownAsSuccess);
            EXPECT_NE(window->autoSaveTimerId, 0);
        }
        EXPECT_EQ(window->console, (QList<QPair<QString, bool>>{{warning, true}}));
        EXPECT_EQ(log.messages().filter(warning).size(), 2) << log.messages().join('\n').toStdString();
        EXPECT_FALSE(QFileInfo::exists(copy));
        EXPECT_FALSE(QFileInfo::exists(MainWindow::restoreFilePath()));
        EXPECT_TRUE(window->later.isEmpty());

        // The next copy that is written says so, briefly.
        row.mendIt();
        window->clock.now += 120'000;
        window->autoSave();
        const QString written = "Auto-save written to " + copy;
        EXPECT_EQ(window->shownNow, written);
        EXPECT_TRUE(window->shownAsSuccess);
        EXPECT_EQ(window->console.size(), 2);
        EXPECT_EQ(window->console.value(1), qMakePair(written, false));
        ASSERT_EQ(window->later.size(), 1);
        EXPECT_GT(window->later.first().first, 0);
        EXPECT_EQ(window->later.first().second, &MainWindow::ClearHighlitMessage_Slot);
        EXPECT_TRUE(QFileInfo::exists(copy));
        EXPECT_EQ(readBytes(MainWindow::restoreFilePath()), (doc->filePath + "\n" + copy + "\n").toUtf8());

        // Later successes are not told; a new failure is, and leaves the good pair alone.
        window->clock.now += 120'000;
        window->autoSave();
        EXPECT_TRUE(window->shownNow.isEmpty());
        EXPECT_EQ(window->console.size(), 2);
        const QByteArray good = readBytes(copy);
        row.breakIt();
        window->clock.now += 120'000;
        window->autoSave();
        EXPECT_EQ(window->shownNow, warning);
        EXPECT_EQ(window->console.size(), 3);
        EXPECT_EQ(window->console.value(2), qMakePair(warning, true));
        EXPECT_EQ(readBytes(copy), good);
        row.mendIt();
        window->clock.now += 120'000;
        window->autoSave();
        EXPECT_EQ(window->shownNow, written);
        EXPECT_EQ(window->console.size(), 4);
        window->removeAutoSaveFiles();
    }
    EXPECT_TRUE(noBoxShown());
}

TEST_F(MainWindowAutoSaveTest, AUsersOwnBackupNameIsNeverWrittenOrRemoved)
{
    addShapes();
    const QString path = openedProject(QStringLiteral("box.kfpj"));
    const QString users = projects + QStringLiteral("/box_backup.kfpj2");
    ASSERT_TRUE(writeBytes(users, "the user's own file"));
    const QString copy = projects + QStringLiteral("/box_backup_1.kfpj2");

    window->autoSave();
    EXPECT_EQ(window->autoSaveFile, copy);
    EXPECT_EQ(formatVersionOf(readBytes(copy)), "1");
    EXPECT_EQ(readBytes(MainWindow::restoreFilePath()), (path + "\n" + copy + "\n").toUtf8());

    // The next copy replaces this run's own, not the next free name.
    window->clock.now += 120'000;
    window->autoSave();
    EXPECT_EQ(window->autoSaveFile, copy);
    EXPECT_EQ(QDir(projects).entryList(QDir::Files), QStringList({"box_backup.kfpj2", "box_backup_1.kfpj2"}));

    window->removeAutoSaveFiles();
    EXPECT_EQ(readBytes(users), "the user's own file");
    EXPECT_FALSE(QFileInfo::exists(copy));
    EXPECT_FALSE(QFileInfo::exists(MainWindow::restoreFilePath()));
}

TEST_F(MainWindowAutoSaveTest, ARestoreFileThatWillNotGoIsLoggedAndTheCopyStillGoes)
{
    addShapes();
    openedProject(QStringLiteral("box.kfpj"));
    window->autoSave();
    const QString copy = window->autoSaveFile;
    ASSERT_TRUE(QFileInfo::exists(copy));
    // A folder of that name refuses removal even to root.
    const QString restore = MainWindow::restoreFilePath();
    ASSERT_TRUE(QFile::remove(restore));
    ASSERT_TRUE(QDir().mkpath(restore));
    ASSERT_TRUE(writeBytes(restore + QStringLiteral("/inside"), "x"));

    {
        testsupport::LogCapture log;
        window->removeRestoreFile();
        EXPECT_TRUE(log.contains(QStringLiteral("Failed to remove restore file!"))) << log.messages().join('\n').toStdString();
        EXPECT_TRUE(QFileInfo::exists(copy));
    }
    {
        testsupport::LogCapture log;
        window->removeAutoSaveFiles();
        EXPECT_TRUE(log.contains(QStringLiteral("Failed to remove restore file!")));
    }
    EXPECT_FALSE(QFileInfo::exists(copy));
    EXPECT_TRUE(window->autoSaveFile.isEmpty());
    EXPECT_TRUE(noBoxShown());

    // Nothing to remove is no failure.
    QDir(restore).removeRecursively();
    testsupport::LogCapture log;
    window->removeAutoSaveFiles();
    EXPECT_FALSE(log.contains(QStringLiteral("Failed to remove restore file!")));
}

// The read-only folder case, run where a folder's permissions hold.
void readOnlyFolderBody(AutoSaveWindow &w, LaserDocument &doc, const QString &projects,
                        const testsupport::ScriptedMessageBoxes &boxes)
{
    ASSERT_TRUE(QFile::setPermissions(projects, QFile::ReadOwner | QFile::ExeOwner));
    doc.filePath = projects + QStringLiteral("/box.kfpj");
    doc.modified = true;
    w.autoSave();
    QFile::setPermissions(projects, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(QDir(projects).entryList(QDir::Files), QStringList());
    EXPECT_FALSE(QFileInfo::exists(MainWindow::restoreFilePath()));
    EXPECT_TRUE(boxes.shown.isEmpty());
    const QString warning = "Auto-save could not be written to " + projects + "/box_backup.kfpj2: Permission denied";
    EXPECT_EQ(w.shownNow, warning);
    EXPECT_EQ(w.console, (QList<QPair<QString, bool>>{{warning, true}}));
    EXPECT_NE(w.autoSaveTimerId, 0);
    testsupport::reportToParent("done", QStringLiteral("1"));
}

TEST_F(MainWindowAutoSaveTest, AReadOnlyProjectFolderGivesNoCopyNoRestoreFileAndNoDialog)
{
    if (geteuid() != 0 || testsupport::inTestChild()) {
        readOnlyFolderBody(*window, *doc, projects, boxes);
        return;
    }
    // Root writes through any permission: the folder is tried by an unprivileged child.
    const QString why = testsupport::unprivilegedChildUnavailable();
    if (!why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    testsupport::ChildOptions options;
    options.unprivileged = true;
    const testsupport::ToolResult r = testsupport::runTestChild(
        QStringLiteral("MainWindowAutoSaveTest.AReadOnlyProjectFolderGivesNoCopyNoRestoreFileAndNoDialog"), options);
    ASSERT_EQ(r.exitCode, 0) << r.out.toStdString() << r.err.toStdString();
    EXPECT_EQ(testsupport::reportedValue(r.out, "done"), "1") << r.out.toStdString();
}

} // namespace

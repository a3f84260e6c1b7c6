// Preferences files the user picks: the import question, installing a file as "prefs.ini" and
// exporting a copy, each failure shown in a box with "prefs.ini" byte for byte as it was; and
// the File menu commands built on them, run without a main window.
#include "core/FileOps.h"
#include "support/ScratchPrefsFolder.h"
#include "support/ScriptedMessageBoxes.h"
#include "ui/prefs/BackupBrowser.h"
#include "ui/prefs/PrefsCommands.h"
#include "ui/prefs/PrefsExchange.h"
#include "ui/prefs/PrefsLifecycle.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>

#include <sys/mount.h>
#include <unistd.h>

#include <iostream>

using testsupport::InstalledMessageBoxes;
using testsupport::readBytes;
using testsupport::ScratchPrefsFolder;
using testsupport::ScriptedMessageBoxes;
using testsupport::writeBytes;
using Shown = ScriptedMessageBoxes::Shown;

namespace {

// A file with the single key Language. Equal languages give equal bytes, so the result serves both
// as file content and as the expected value in byte comparisons.
QByteArray languagePrefs(const char *language)
{
    return QJsonDocument(QJsonObject{{"Language", language}}).toJson();
}

// Shared by the import question, shown as critical, and the load of a backup, shown as a warning.
const QString kProjectOpen = "You may not import preferences with an active project. Please select "
                             "File > New from the menu and try again.";

// Refuses the copies to one path and the one rename it is told to.
class RefusingFileOps : public FileOps
{
public:
    // Goes by the target alone and compares text, so the path must be spelt exactly as the code
    // under test builds it, for example the target plus .new.
    bool copy(const QString &from, const QString &to) override
    {
        return to != refusedCopyTarget && FileOps::copy(from, to);
    }
    // Both ends have to match, so the move of the finished .new file into place can fail while any
    // other move still works.
    bool rename(const QString &from, const QString &to) override
    {
        return !(from == refusedRename.first && to == refusedRename.second) && FileOps::rename(from, to);
    }
    QString refusedCopyTarget;
    QPair<QString, QString> refusedRename;
};

// A file system of a few pages, filled so that no larger file fits; unmounted when it goes.
class TinyFullTmpfs
{
public:
    // Caps the file system at 65536 bytes, so a file of more than 100000 bytes cannot fit even
    // when the disk is empty.
    static constexpr char kSize[] = "size=64k";

    // Failure is no error here: why then says what stood in the way and mounted stays false, so
    // look at mounted before relying on the disk. A mount hides whatever the folder held, so files
    // belong in it afterwards.
    explicit TinyFullTmpfs(const QString &path) : path(path)
    {
        QDir().mkpath(path);
        if (geteuid() != 0) {
            why = "not root: no small tmpfs to fill";
            return;
        }
        if (::mount("tmpfs", path.toLocal8Bit().constData(), "tmpfs", 0, kSize) != 0) {
            why = "mounting a tmpfs was refused here";
            return;
        }
        mounted = true;
    }
    // Undoes just a mount that succeeded. Declare the object after the scratch folder it covers,
    // so that it is destroyed, and the folder uncovered, first.
    ~TinyFullTmpfs()
    {
        if (mounted)
            ::umount(path.toLocal8Bit().constData());
    }
    // Writes filler until the file system refuses more.
    void fill()
    {
        QFile f(path + "/filler");
        if (!f.open(QIODevice::WriteOnly))
            return;
        const QByteArray block(1024, 'f');
        // QFile buffers writes, so without the flush a block could seem accepted before the file
        // system had seen it. The loop stops at the first short write or failed flush, and the
        // filler stays behind to take up the space.
        while (f.write(block) == block.size() && f.flush()) {
        }
    }
    QString path;
    QString why; // empty when mounted
    bool mounted = false;
};

// Prints the reason on standard output in addition to GTEST_SKIP, which has to stand in the test
// body itself because it returns from the function it is used in.
void skipVisibly(const QString &why)
{
    std::cout << "[  SKIPPED ] " << why.toStdString() << "\n";
}

} // namespace

TEST(PrefsExchange, ImportQuestionTable)
{
    struct Case
    {
        const char *name;
        bool pristine;
        bool askConfirm;
        QStringList answer; // of the file dialog
        QList<bool> yesNo;
        const char *returned;
        bool asksFile;
        bool confirms;
    };
    // The first row has a file ready but must stop before the dialog. The confirmation depends on
    // the exact ending: a.kfprefs asks, while a.KFPREFS and the two bundle endings go through
    // unasked even with askConfirm set.
    const Case cases[] = {
        {"project open", false, true, {"/p/a.kfprefs"}, {}, "", false, false},
        {"cancelled", true, true, {}, {}, "", true, false},
        {"declined", true, true, {"/p/a.kfprefs"}, {false}, "", true, true},
        {"confirmed", true, true, {"/p/a.kfprefs"}, {true}, "/p/a.kfprefs", true, true},
        {"not asked to confirm", true, false, {"/p/a.kfprefs"}, {}, "/p/a.kfprefs", true, false},
        {"capital extension", true, true, {"/p/a.KFPREFS"}, {}, "/p/a.KFPREFS", true, false},
        {"bundle", true, true, {"/p/b.kfzip"}, {}, "/p/b.kfzip", true, false},
        {"vendor bundle", true, true, {"/p/b.kfvendor"}, {}, "/p/b.kfvendor", true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedMessageBoxes boxes;
        // One dialog's answer is itself a list of files; an empty one stands for a cancelled
        // dialog.
        boxes.fileAnswers = {c.answer};
        boxes.yesNoAnswers = c.yesNo;
        InstalledMessageBoxes installed(boxes);
        // The arguments run askConfirm, then pristine, the reverse of the columns in the table;
        // both are bool, so a swap would still compile.
        EXPECT_EQ(importPreferencesFile(c.askConfirm, c.pristine, nullptr), QString::fromLatin1(c.returned));
        ASSERT_EQ(boxes.fileRequests.size(), c.asksFile ? 1 : 0);
        if (c.asksFile) {
            const ScriptedMessageBoxes::FileRequest &r = boxes.fileRequests.first();
            EXPECT_EQ(r.caption, "Import Preferences");
            EXPECT_EQ(r.filter, "Kerfora Preferences (*.kfprefs *.kfzip *.kfvendor)");
            EXPECT_EQ(r.mode, MessageBoxes::OpenOneFile);
        }
        QList<Shown> expected;
        if (!c.pristine)
            expected.append(Shown("critical", "Import Preferences", kProjectOpen));
        if (c.confirms)
            expected.append(Shown("warning", "Import Preferences",
                                  "Current preferences will be overwritten. Continue?", {"Yes", "No"}, "Yes"));
        // The whole list is compared, so an extra box or a wrong order fails as well.
        EXPECT_EQ(boxes.shown, expected);
    }
}

TEST(PrefsExchange, InstallReplacesPrefsOnlyWithAWholeCopy)
{
    ScratchPrefsFolder scratch;
    ASSERT_TRUE(scratch.isValid());
    const QByteArray live = languagePrefs("live");
    const QString chosen = scratch.outside("chosen.kfprefs");
    ASSERT_TRUE(writeBytes(chosen, languagePrefs("chosen")));
    struct Case
    {
        const char *name;
        QString path;
        bool refuseIntoPlace;
        bool installed;
    };
    // An empty path counts as nothing to do: the call returns true, shows no box and leaves the
    // file alone.
    const Case cases[] = {
        {"installed", chosen, false, true},
        {"empty path", "", false, false},
        {"missing file", scratch.outside("gone.kfprefs"), false, false},
        {"refused move into place", chosen, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Written anew for each row, because the first row replaces it.
        ASSERT_TRUE(writeBytes(scratch.prefsPath(), live));
        ScriptedMessageBoxes boxes;
        InstalledMessageBoxes installed(boxes);
        RefusingFileOps files;
        // The copy to .new succeeds and just the final move is refused, so the live file must
        // survive and the .new file must be removed again.
        if (c.refuseIntoPlace)
            files.refusedRename = {scratch.prefsPath() + ".new", scratch.prefsPath()};
        const bool ok = installPreferencesFile(c.path, files);
        EXPECT_EQ(readBytes(scratch.prefsPath()), c.installed ? languagePrefs("chosen") : live);
        EXPECT_FALSE(QFileInfo::exists(scratch.prefsPath() + ".new"));
        const bool failed = !c.installed && !c.path.isEmpty();
        EXPECT_EQ(ok, !failed);
        ASSERT_EQ(boxes.shown.size(), failed ? 1 : 0);
        if (failed) {
            EXPECT_EQ(boxes.shown.first().icon, "critical");
            EXPECT_EQ(boxes.shown.first().title, "Import Preferences");
            EXPECT_TRUE(boxes.shown.first().text.contains(c.path)) << boxes.shown.first().text.toStdString();
        }
    }
}

TEST(PrefsExchange, ExportReplacesTheTargetOnlyWithAWholeCopy)
{
    ScratchPrefsFolder scratch;
    ASSERT_TRUE(scratch.isValid());
    const QByteArray live = languagePrefs("live");
    ASSERT_TRUE(writeBytes(scratch.prefsPath(), live));
    const QString target = scratch.outside("export.kfprefs");
    struct Case
    {
        const char *name;
        bool refuseCopy;
        bool exported;
    };
    const Case cases[] = {
        {"exported over an older file", false, true},
        {"refused copy", true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(writeBytes(target, "an earlier export"));
        ScriptedMessageBoxes boxes;
        InstalledMessageBoxes installed(boxes);
        RefusingFileOps files;
        // The export is written beside the target first, so refusing that copy must leave the
        // earlier export whole.
        if (c.refuseCopy)
            files.refusedCopyTarget = target + ".new";
        EXPECT_EQ(exportPreferencesFile(target, files), c.exported);
        EXPECT_EQ(readBytes(target), c.exported ? live : QByteArray("an earlier export"));
        EXPECT_EQ(readBytes(scratch.prefsPath()), live);
        EXPECT_FALSE(QFileInfo::exists(target + ".new"));
        QList<Shown> expected;
        if (!c.exported)
            expected.append(Shown("critical", "Export Preferences",
                                  "The preferences could not be exported to:\n" + target));
        EXPECT_EQ(boxes.shown, expected);
    }
}

// A real full disk: the settings folder, or the export target's folder, on a filled tmpfs.
TEST(PrefsExchange, FullDiskKeepsPrefsAndShowsTheBox)
{
    ScratchPrefsFolder scratch;
    ASSERT_TRUE(scratch.isValid());
    // Mounted over the settings folder itself. The live file goes in after the mount and before
    // the filler: earlier it would be hidden, later there would be no room.
    TinyFullTmpfs disk(scratch.folder());
    if (!disk.mounted) {
        skipVisibly(disk.why);
        GTEST_SKIP() << disk.why.toStdString();
    }
    const QByteArray live = languagePrefs("live");
    ASSERT_TRUE(writeBytes(scratch.prefsPath(), live));
    disk.fill();
    const QString chosen = scratch.outside("large.kfprefs");
    ASSERT_TRUE(writeBytes(chosen, QJsonDocument(QJsonObject{{"Language", QString(100000, 'x')}}).toJson()));

    ScriptedMessageBoxes boxes;
    InstalledMessageBoxes installed(boxes);
    EXPECT_FALSE(installPreferencesFile(chosen));
    EXPECT_EQ(readBytes(scratch.prefsPath()), live);
    ASSERT_EQ(boxes.shown.size(), 1);
    EXPECT_EQ(boxes.shown.first().title, "Import Preferences");

    // The other way round: prefs.ini off the full disk, the target on it.
    boxes.shown.clear();
    // This frees a little room, yet the file to export is larger than the whole disk and still
    // cannot fit.
    QFile::remove(scratch.prefsPath());
    const QString liveOutside = scratch.outside("live-prefs");
    QDir().mkpath(liveOutside);
    // The export takes its source from the global settings folder, so this moves the source off
    // the full disk while scratch.folder() stays the target's place.
    appGlobals.settingsFolder = liveOutside;
    ASSERT_TRUE(writeBytes(liveOutside + "/prefs.ini", readBytes(chosen)));
    const QString target = scratch.folder() + "/export.kfprefs";
    EXPECT_FALSE(exportPreferencesFile(target));
    EXPECT_EQ(readBytes(liveOutside + "/prefs.ini"), readBytes(chosen));
    EXPECT_FALSE(QFileInfo::exists(target));
    EXPECT_FALSE(QFileInfo::exists(target + ".new"));
    EXPECT_EQ(boxes.shown, QList<Shown>({Shown("critical", "Export Preferences",
                                                "The preferences could not be exported to:\n" + target)}));
    appGlobals.settingsFolder = scratch.folder();
}

namespace {

// Records the window steps in order and does the window-less part of each.
class RecordingHost : public PrefsCommandHost
{
public:
    // Each step is noted before the base class runs, so steps shows the order even when a step
    // reports failure.
    bool storeToolbarState() override
    {
        steps.append("store");
        return PrefsCommandHost::storeToolbarState();
    }
    // Just noted, with no call to the base class, so no dialog can open from here during a test.
    void showBundleImportDialog(const QString &path) override { steps.append("bundle " + path); }
    bool applyPreferences(bool force) override
    {
        // Forced and plain reloads get different names, so a test that expects apply also checks
        // that nothing was forced.
        steps.append(force ? "apply forced" : "apply");
        return PrefsCommandHost::applyPreferences(force);
    }
    void refreshAfterPreferences() override { steps.append("refresh"); }
    QStringList steps;
};

} // namespace

TEST(PrefsCommands, ImportRoutesByExactExtension)
{
    struct Case
    {
        const char *name;
        const char *file;
        bool bundle;
    };
    const Case cases[] = {
        {"preferences", "a.kfprefs", false},
        {"capital bundle extension is preferences", "a.KFZIP", false},
        {"bundle", "a.kfzip", true},
        {"vendor bundle", "a.kfvendor", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ScratchPrefsFolder scratch;
        ASSERT_TRUE(scratch.isValid());
        scratch.prefs.Language = "current";
        ASSERT_TRUE(scratch.prefs.writeFile(scratch.prefsPath()));
        const QByteArray before = readBytes(scratch.prefsPath());
        const QString path = scratch.outside(c.file);
        // Bundles get the same preferences text as the other rows, so the ending of the name alone
        // can decide the route.
        ASSERT_TRUE(writeBytes(path, languagePrefs("imported")));
        RecordingHost host;
        importPreferencesOrBundle(host, path);
        if (c.bundle) {
            EXPECT_EQ(host.steps, QStringList{"bundle " + path});
            EXPECT_EQ(readBytes(scratch.prefsPath()), before);
            EXPECT_EQ(scratch.prefs.Language, "current");
            EXPECT_TRUE(scratch.backupNames().isEmpty());
        } else {
            // The current state is stored and saved before the file is replaced; the reload and
            // the refresh follow it.
            EXPECT_EQ(host.steps, QStringList({"store", "apply", "refresh"}));
            EXPECT_EQ(readBytes(scratch.prefsPath()), languagePrefs("imported"));
            EXPECT_EQ(scratch.prefs.Language, "imported");
            // The save before the import kept the replaced preferences.
            ASSERT_EQ(scratch.backupNames().size(), 1);
            EXPECT_EQ(readBytes(scratch.backupFolder() + "/" + scratch.backupNames().first()), before);
        }
    }
}

TEST(PrefsCommands, ImportWithAProjectOpenReplacesNothing)
{
    ScratchPrefsFolder scratch;
    ASSERT_TRUE(scratch.isValid());
    scratch.prefs.Language = "current";
    ASSERT_TRUE(scratch.prefs.writeFile(scratch.prefsPath()));
    ScriptedMessageBoxes boxes;
    // An answer is waiting although no dialog may open; a wrong call would get this path and show
    // up in fileRequests.
    boxes.fileAnswers = {{scratch.outside("never.kfprefs")}};
    InstalledMessageBoxes installed(boxes);
    RecordingHost host;
    runImportPreferences(host, false, nullptr);
    EXPECT_EQ(boxes.shown, QList<Shown>({Shown("critical", "Import Preferences", kProjectOpen)}));
    EXPECT_TRUE(boxes.fileRequests.isEmpty());
    // The empty answer still stores, saves and reloads what is there.
    EXPECT_EQ(host.steps, QStringList({"store", "apply", "refresh"}));
    EXPECT_EQ(scratch.prefs.Language, "current");
    EXPECT_TRUE(readBytes(scratch.prefsPath()).contains("\"current\""));
}

TEST(PrefsCommands, ExportSavesThenCopies)
{
    ScratchPrefsFolder scratch;
    ASSERT_TRUE(scratch.isValid());
    const QString target = scratch.outside("out.kfprefs");
    ScriptedMessageBoxes boxes;
    // The first dialog is cancelled, the second names the target.
    boxes.fileAnswers = {{}, {target}};
    InstalledMessageBoxes installed(boxes);
    RecordingHost host;
    scratch.prefs.Language = "in memory";

    runExportPreferences(host, nullptr); // cancelled
    EXPECT_TRUE(host.steps.isEmpty());
    // Cancelling comes before any save, so not even prefs.ini is created.
    EXPECT_FALSE(QFileInfo::exists(scratch.prefsPath()));

    runExportPreferences(host, nullptr);
    // An export stores the toolbar state and saves, but neither reloads nor refreshes.
    EXPECT_EQ(host.steps, QStringList{"store"});
    EXPECT_EQ(readBytes(target), readBytes(scratch.prefsPath()));
    EXPECT_TRUE(readBytes(target).contains("\"in memory\""));
    ASSERT_EQ(boxes.fileRequests.size(), 2);
    EXPECT_EQ(boxes.fileRequests.last().caption, "Export Preferences");
    EXPECT_EQ(boxes.fileRequests.last().filter, "Kerfora Preferences (*.kfprefs)");
    EXPECT_EQ(boxes.fileRequests.last().mode, MessageBoxes::SaveFile);
    EXPECT_TRUE(boxes.shown.isEmpty());
}

TEST(PrefsCommands, LoadBackupRefusedWithAProjectOpen)
{
    ScratchPrefsFolder scratch;
    ASSERT_TRUE(scratch.isValid());
    ScriptedMessageBoxes boxes;
    InstalledMessageBoxes installed(boxes);
    RecordingHost host;
    runLoadPrefsBackup(host, false, nullptr);
    EXPECT_EQ(boxes.shown, QList<Shown>({Shown("warning", "Load Preferences Backup", kProjectOpen)}));
    EXPECT_TRUE(host.steps.isEmpty());
}

TEST(PrefsCommands, LoadBackupInstallsTheChosenBackup)
{
    ScratchPrefsFolder scratch;
    ASSERT_TRUE(scratch.isValid());
    ASSERT_TRUE(scratch.writeBackup("20250101_100000", languagePrefs("older")));
    ASSERT_TRUE(scratch.writeBackup("20250102_100000", languagePrefs("newest")));
    scratch.prefs.Language = "current";
    ASSERT_TRUE(scratch.prefs.writeFile(scratch.prefsPath()));
    // Presses Load in the browser once it is open; the newest backup is the one selected.
    bool pressed = false;
    // runLoadPrefsBackup blocks while its dialog is open, so the test has to act from a timer that
    // the dialog's own event loop serves.
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        // Null until the active modal window is the browser, in which case the next tick, 5 ms
        // later, looks again.
        if (auto *browser = qobject_cast<BackupBrowser *>(QApplication::activeModalWidget())) {
            poll.stop();
            pressed = true;
            browser->accept();
        }
    });
    poll.start();
    // Closes whatever is modal after ten seconds, so another dialog in the browser's place ends in
    // a failed check and not in a hang. With poll as the context object, the shot is dropped once
    // poll is destroyed.
    QTimer::singleShot(10000, &poll, [] {
        if (auto *w = QApplication::activeModalWidget())
            w->close();
    });
    RecordingHost host;
    runLoadPrefsBackup(host, true, nullptr);
    EXPECT_TRUE(pressed);
    EXPECT_EQ(host.steps, QStringList({"store", "apply", "refresh"}));
    EXPECT_EQ(scratch.prefs.Language, "newest");
    EXPECT_EQ(readBytes(scratch.prefsPath()), languagePrefs("newest"));
}

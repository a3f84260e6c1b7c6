// "prefs.ini" on disk across starts: the load with its override files, the fall-back to the
// newest backup, the backups every save keeps, the tidying of old backups, the pre-release
// take-over and the arguments of a new instance. Real files in a scratch settings folder.
#include "core/FileOps.h"
#include "core/SettingsFileReport.h"
#include "document/DeviceDefinition.h"
#include "support/LogCapture.h"
#include "support/ScratchHome.h"
#include "support/ScratchPrefsFolder.h"
#include "support/ScriptedMessageBoxes.h"
#include "ui/prefs/PrefsLifecycle.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>

#include <csignal>

using testsupport::readBytes;
using testsupport::ScratchPrefsFolder;
using testsupport::writeBytes;

namespace {

// Holds just the given keys. Files written by a save hold the whole record, so tests check those
// for one value and not byte for byte against this.
QByteArray prefsWith(const QJsonObject &o)
{
    return QJsonDocument(o).toJson();
}

QByteArray languagePrefs(const char *language)
{
    return prefsWith({{"Language", language}});
}

// The keys whose values differ between two records' files.
QStringList differingKeys(const AppPrefs &a, const AppPrefs &b)
{
    // Compares what would go to disk, not the members one by one, so a new preference is covered
    // as soon as toJson writes it. A key that b lacks counts as different, because value() then
    // gives an undefined value.
    const QJsonObject ja = a.toJson();
    const QJsonObject jb = b.toJson();
    QStringList keys;
    for (auto it = ja.begin(); it != ja.end(); ++it)
        if (jb.value(it.key()) != it.value())
            keys.append(it.key());
    return keys;
}

// Names sort in time order, as they run from year to second: 3 February 2026, 04:05:06 becomes
// 20260203_040506. The tidying of old backups goes by these names.
QString backupName(const QDateTime &t)
{
    return t.toString(QLatin1String(kBackupTimestampFormat));
}

// Backups in the tests count on from here, so their names are known and lie before the save times
// set in 2026.
const QDateTime kFirstBackup(QDate(2024, 3, 1), QTime(8, 0, 0));

} // namespace

TEST(PrefsLifecycle, LoadTable)
{
    struct Case
    {
        const char *name;
        const char *prefsIni;           // null: no file
        const char *newestBackup;       // null: no backups (an older one is added beside)
        const char *settingsOverride;   // Language of "defaultprefs.ini" in the settings folder
        const char *programOverride;    // and beside the program
        bool loaded;
        const char *language;
        bool fellBack;
    };
    // Overrides lie on top of a loaded prefs.ini, the program folder's last: own becomes settings,
    // then program. Without a prefs.ini or backup they are not applied at all and the load fails
    // with Language left empty.
    const Case cases[] = {
        {"no file, no backup", nullptr, nullptr, nullptr, nullptr, false, "", false},
        {"garbage", "{\"Language\": \"cut", "newest", nullptr, nullptr, true, "newest", true},
        {"missing file, backup", nullptr, "newest", nullptr, nullptr, true, "newest", true},
        {"settings override", "{\"Language\": \"own\"}", nullptr, "settings", nullptr, true, "settings", false},
        {"program override wins", "{\"Language\": \"own\"}", nullptr, "settings", "program", true, "program", false},
        {"overrides without prefs.ini", nullptr, nullptr, "settings", "program", false, "", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ScratchPrefsFolder scratch;
        ASSERT_TRUE(scratch.isValid());
        if (c.prefsIni) {
            ASSERT_TRUE(writeBytes(scratch.prefsPath(), c.prefsIni));
        }
        if (c.newestBackup) {
            // The older backup is there to be passed over; if it were chosen, Language would read
            // older.
            ASSERT_TRUE(scratch.writeBackup(backupName(kFirstBackup), languagePrefs("older")));
            ASSERT_TRUE(scratch.writeBackup(backupName(kFirstBackup.addDays(1)),
                                            languagePrefs(c.newestBackup)));
        }
        if (c.settingsOverride) {
            ASSERT_TRUE(writeBytes(scratch.folder() + "/defaultprefs.ini", languagePrefs(c.settingsOverride)));
        }
        if (c.programOverride) {
            ASSERT_TRUE(writeBytes(scratch.programFolder() + "/defaultprefs.ini",
                                   languagePrefs(c.programOverride)));
        }
        DeviceDefinition device;
        DeviceDefinition *const someDevice = &device;
        // A device is set beforehand so that its fate can be seen: a load that succeeds, from the
        // file or from a backup, clears the pointer, and one that fails leaves it.
        appGlobals.device = someDevice;

        testsupport::LogCapture log;
        EXPECT_EQ(loadPreferencesWithFallback(scratch.setup()), c.loaded);
        EXPECT_EQ(scratch.prefs.Language, QString::fromLatin1(c.language));
        EXPECT_EQ(log.contains("Failed to load prefs.ini"), c.fellBack);
        // The backup written one day later, 20240302_080000.kfprefs; the log must name this one.
        const QString newest = scratch.backupFolder() + "/" + backupName(kFirstBackup.addDays(1)) + ".kfprefs";
        EXPECT_EQ(log.contains("Attempting to load most recent backup: " + newest), c.fellBack)
            << log.messages().join('\n').toStdString();
        if (c.loaded) {
            EXPECT_EQ(appGlobals.device, nullptr);
        } else {
            EXPECT_EQ(appGlobals.device, someDevice);
        }
        if (c.fellBack) {
            // The backup becomes the new prefs.ini byte for byte, so the next start reads it
            // directly.
            EXPECT_EQ(readBytes(scratch.prefsPath()), readBytes(newest));
        }
        // A missing file is looked for once, not three times.
        if (!c.prefsIni) {
            EXPECT_EQ(log.messages().count("No preferences file found"), 1);
        }
        // A missing prefs.ini is not created by a load.
        if (!c.prefsIni && !c.fellBack) {
            EXPECT_FALSE(QFileInfo::exists(scratch.prefsPath()));
        }
    }
}

TEST(PrefsLifecycle, OverrideChangesOnlyItsKeyAtEveryLoad)
{
    ScratchPrefsFolder scratch;
    ASSERT_TRUE(scratch.isValid());
    AppPrefs saved;
    saved.Language = "own";
    saved.SHXPath = "/fonts/shx";
    saved.setUnits(2);
    ASSERT_TRUE(saved.writeFile(scratch.prefsPath()));
    ASSERT_TRUE(writeBytes(scratch.programFolder() + "/defaultprefs.ini", prefsWith({{"SHXPath", "/site/shx"}})));

    for (int start = 0; start < 2; ++start) {
        SCOPED_TRACE(start);
        ASSERT_TRUE(loadPreferences(scratch.setup()));
        AppPrefs plain;
        // Reads the file alone, without the overrides, for comparison; 0 means success.
        ASSERT_EQ(plain.readFile(scratch.prefsPath(), ScratchPrefsFolder::kRetryMs), 0);
        // The second round matters most: prefs.ini then holds /changed/by/user from the save
        // below, and the override still puts /site/shx on top, while Language and the units come
        // from the file.
        EXPECT_EQ(differingKeys(scratch.prefs, plain), QStringList{"SHXPath"});
        EXPECT_EQ(scratch.prefs.SHXPath, "/site/shx");
        EXPECT_EQ(scratch.prefs.Language, "own");
        // Saved, the override's value reaches prefs.ini; the next start applies it again.
        scratch.prefs.SHXPath = "/changed/by/user";
        ASSERT_TRUE(savePreferences(scratch.setup()));
    }
}

// A crash while "prefs.ini" was being written in place leaves it cut short. The next start
// falls back to the newest backup and keeps the cut file for whoever wants the last changes.
TEST(PrefsLifecycle, CutFileFallsBackAndIsKept)
{
    ScratchPrefsFolder scratch;
    ASSERT_TRUE(scratch.isValid());
    PrefsFileSetup setup = scratch.setup();
    const char *languages[] = {"first", "second", "third"};
    for (int i = 0; i < 3; ++i) {
        scratch.prefs.Language = languages[i];
        // Saves at 08:00, 08:01 and 08:02. The first finds no file to back up, the second keeps
        // first as 20240301_080100 and the third keeps second as 20240301_080200.
        setup.now = kFirstBackup.addSecs(60 * i);
        ASSERT_TRUE(savePreferences(setup));
    }
    // Backups of "first" (named after the second save) and "second"; prefs.ini holds "third".
    ASSERT_EQ(scratch.backupNames().size(), 2);
    const QByteArray whole = readBytes(scratch.prefsPath());
    // Half of a JSON object has no closing brace, so it cannot parse; the check below makes sure
    // of it.
    const QByteArray cut = whole.left(whole.size() / 2);
    ASSERT_TRUE(writeBytes(scratch.prefsPath(), cut));
    // Left from an earlier failure, this must be replaced by the newly cut file and must not block
    // keeping it.
    ASSERT_TRUE(writeBytes(scratch.prefsPath() + ".unreadable", "an older unreadable file"));

    QJsonParseError cutError;
    // Parsed here to learn the exact error text, which the log is then searched for to count the
    // reads.
    QJsonDocument::fromJson(cut, &cutError);
    ASSERT_NE(cutError.error, QJsonParseError::NoError);

    // A fresh record stands for the restarted program, so second cannot be a leftover in memory;
    // scratch.prefs still holds third.
    AppPrefs restarted;
    appGlobals.prefs = &restarted;
    testsupport::LogCapture log;
    EXPECT_TRUE(loadPreferencesWithFallback(setup));
    // Three whole reads of the cut file before the backup, and only the newest backup tried.
    EXPECT_EQ(log.messages().count(cutError.errorString()), 3) << log.messages().join('\n').toStdString();
    EXPECT_EQ(restarted.Language, "second");
    EXPECT_EQ(readBytes(scratch.prefsPath() + ".unreadable"), cut);
    EXPECT_EQ(readBytes(scratch.prefsPath()),
              readBytes(scratch.backupFolder() + "/" + backupName(kFirstBackup.addSecs(120)) + ".kfprefs"));
    EXPECT_FALSE(QFileInfo::exists(scratch.prefsPath() + ".new"));
    // restarted is destroyed at the end of the test, so the global must not go on pointing at it.
    appGlobals.prefs = &scratch.prefs;
}

TEST(PrefsLifecycle, NewestBackupBrokenTooFailsWithoutTryingOlder)
{
    ScratchPrefsFolder scratch;
    ASSERT_TRUE(scratch.isValid());
    ASSERT_TRUE(writeBytes(scratch.prefsPath(), "not json"));
    ASSERT_TRUE(scratch.writeBackup(backupName(kFirstBackup), languagePrefs("older")));
    // The older backup is whole and would load, yet the fall-back stops at the newest, so the load
    // fails and Language keeps the value it had.
    ASSERT_TRUE(scratch.writeBackup(backupName(kFirstBackup.addDays(1)), "also not json"));
    scratch.prefs.Language = "defaults";
    EXPECT_FALSE(loadPreferencesWithFallback(scratch.setup()));
    EXPECT_EQ(scratch.prefs.Language, "defaults");
    EXPECT_EQ(readBytes(scratch.prefsPath() + ".unreadable"), "not json");
}

// Every fall-back from a file that was there, or to a backup, is reported once with what took
// its place and where the file went, however often the load runs; a first start reports
// nothing. An unreadable file never stays as "prefs.ini", nor does a backup that failed too.
TEST(PrefsLifecycle, FallBacksAreReportedOnceWithWhereTheFileWent)
{
    struct Case
    {
        const char *name;
        const char *prefsIni;     // null: no file
        const char *newestBackup; // null: no backup
        bool loaded;
        const char *usedInstead; // null: nothing reported; the backup's path follows a "%1"
        bool missing;
        const char *afterwards; // what "prefs.ini" holds then; null: no file
    };
    // Follow the unreadable file without a backup: it moves to .unreadable, the load fails, and
    // prefs.ini is gone afterwards. With a whole backup the same file is kept and the backup's
    // bytes take its place.
    const Case cases[] = {
        {"first start", nullptr, nullptr, false, nullptr, false, nullptr},
        {"unreadable, no backup", "not json", nullptr, false, "the default settings", false, nullptr},
        {"unreadable, a backup", "not json", "{\"Language\": \"newest\"}", true, "the newest backup, %1", false,
         "{\"Language\": \"newest\"}"},
        {"missing, a backup", nullptr, "{\"Language\": \"newest\"}", true, "the newest backup, %1", true,
         "{\"Language\": \"newest\"}"},
        {"unreadable, the backup too", "not json", "also not json", false,
         "the default settings (the newest backup, %1, could not be read either)", false, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ScratchPrefsFolder scratch;
        ASSERT_TRUE(scratch.isValid());
        // The report is shared by the whole process, so entries left by earlier loads are taken
        // out before counting.
        SettingsFileReport::instance().take();
        if (c.prefsIni) {
            ASSERT_TRUE(writeBytes(scratch.prefsPath(), c.prefsIni));
        }
        const QString backup = scratch.backupFolder() + "/" + backupName(kFirstBackup) + ".kfprefs";
        if (c.newestBackup) {
            ASSERT_TRUE(scratch.writeBackup(backupName(kFirstBackup), c.newestBackup));
        }

        // The window loads twice while it is built.
        EXPECT_EQ(loadPreferencesWithFallback(scratch.setup()), c.loaded);
        // The second load finds what the first left: the installed backup, or no file at all. The
        // result has to be the same and no second entry may be added.
        EXPECT_EQ(loadPreferencesWithFallback(scratch.setup()), c.loaded);

        const QList<BrokenSettingsFile> report = SettingsFileReport::instance().take();
        const QString kept = scratch.prefsPath() + ".unreadable";
        if (!c.usedInstead) {
            EXPECT_TRUE(report.isEmpty());
        } else {
            ASSERT_EQ(report.size(), 1);
            EXPECT_EQ(report.first().file, scratch.prefsPath());
            EXPECT_EQ(report.first().missing, c.missing);
            // The %1 is filled with the backup's path in native form; a text without %1 comes
            // through arg() unchanged.
            EXPECT_EQ(report.first().usedInstead, QString(c.usedInstead).arg(QDir::toNativeSeparators(backup)));
            EXPECT_EQ(report.first().keptAs, c.prefsIni ? kept : QString());
        }
        if (c.prefsIni) {
            EXPECT_EQ(readBytes(kept), c.prefsIni);
        }
        // readBytes gives a marker text for a file that is not there, so one comparison covers
        // both outcomes.
        EXPECT_EQ(readBytes(scratch.prefsPath()), c.afterwards ? QByteArray(c.afterwards) : QByteArray("<missing>"));
        if (c.newestBackup) {
            // Even a backup that could not be read stays where it was, unlike an unreadable
            // prefs.ini.
            EXPECT_EQ(readBytes(backup), c.newestBackup);
        }
    }
}

namespace {

// Refuses every copy and removal inside one folder, as a read-only folder would for a user
// that is not root (the tests may run as root, for whom permissions refuse nothing).
class ReadOnlyFolderOps : public FileOps
{
public:
    // The folder is compared as text with the parent of each path, so give it absolute and without
    // a trailing slash. Files in deeper folders are not refused.
    explicit ReadOnlyFolderOps(QString folder) : folder(std::move(folder)) {}
    bool copy(const QString &from, const QString &to) override
    {
        // Just the target counts: copying out of the folder still works, as it would from a
        // read-only one.
        if (QFileInfo(to).absolutePath() == folder)
            return false;
        return FileOps::copy(from, to);
    }
    bool remove(const QString &path) override
    {
        if (QFileInfo(path).absolutePath() == folder)
            return false;
        return FileOps::remove(path);
    }
    QString folder;
};

} // namespace

TEST(PrefsLifecycle, SaveKeepsAtMost250BackupsOldestNameFirst)
{
    struct Case
    {
        const char *name;
        int present;
        const char *extraName; // one more backup whose name is no time stamp; null: none
        int removedOldest;     // time-stamped backups removed, oldest first
        bool extraRemoved;
    };
    // The save adds one backup and then trims to 250: 300 present make 301, so the 51 oldest go.
    // Names decide, not age: 0-notes sorts before 2024 and is the one removed, while notes sorts
    // after the digits and costs the oldest time stamp its place.
    const Case cases[] = {
        {"249 present", 249, nullptr, 0, false},
        {"250 present", 250, nullptr, 1, false},
        {"300 present", 300, nullptr, 51, false},
        {"a name sorting first", 249, "0-notes", 0, true},
        {"a name sorting last", 249, "notes", 1, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ScratchPrefsFolder scratch;
        ASSERT_TRUE(scratch.isValid());
        // One minute apart from 08:00, so 300 backups end at 12:59 and every name is different.
        for (int i = 0; i < c.present; ++i)
            ASSERT_TRUE(scratch.writeBackup(backupName(kFirstBackup.addSecs(60 * i)), "{}"));
        if (c.extraName) {
            ASSERT_TRUE(scratch.writeBackup(c.extraName, "{}"));
        }
        ASSERT_TRUE(writeBytes(scratch.prefsPath(), languagePrefs("before")));
        PrefsFileSetup setup = scratch.setup();
        // Later than the time stamps already present, so the backup made by this save sorts behind
        // them and its name, 20260101_120000, is known.
        setup.now = QDateTime(QDate(2026, 1, 1), QTime(12, 0, 0));
        scratch.prefs.Language = "after";

        ASSERT_TRUE(savePreferences(setup));
        const QStringList names = scratch.backupNames();
        EXPECT_EQ(names.size(), std::min(kMaxPrefsBackups, c.present + (c.extraName ? 1 : 0) + 1));
        for (int i = 0; i < c.present; ++i) {
            const QString n = backupName(kFirstBackup.addSecs(60 * i)) + ".kfprefs";
            // Backups were written oldest first, so an index below removedOldest must be gone and
            // the rest present.
            EXPECT_EQ(names.contains(n), i >= c.removedOldest) << n.toStdString();
        }
        if (c.extraName) {
            EXPECT_EQ(names.contains(QString::fromLatin1(c.extraName) + ".kfprefs"), !c.extraRemoved);
        }
        // The new backup holds the file as it was before the save, not what was saved.
        EXPECT_EQ(readBytes(scratch.backupFolder() + "/20260101_120000.kfprefs"), languagePrefs("before"));
        EXPECT_TRUE(readBytes(scratch.prefsPath()).contains("\"after\""));
    }
}

TEST(PrefsLifecycle, TwoSavesInOneSecondKeepTheEarlierState)
{
    ScratchPrefsFolder scratch;
    ASSERT_TRUE(scratch.isValid());
    PrefsFileSetup setup = scratch.setup();
    // The clock stands still, so the second and third saves want the same backup name.
    setup.now = QDateTime(QDate(2026, 2, 3), QTime(4, 5, 6));
    // The first save of all has no previous file to back up.
    scratch.prefs.Language = "zero";
    ASSERT_TRUE(savePreferences(setup));
    EXPECT_TRUE(scratch.backupNames().isEmpty());
    const QByteArray zero = readBytes(scratch.prefsPath());
    scratch.prefs.Language = "one";
    ASSERT_TRUE(savePreferences(setup));
    scratch.prefs.Language = "two";
    // The backup of zero already has the name, so it stays and one gets no backup of its own.
    ASSERT_TRUE(savePreferences(setup));
    EXPECT_EQ(scratch.backupNames(), QStringList{"20260203_040506.kfprefs"});
    EXPECT_EQ(readBytes(scratch.backupFolder() + "/20260203_040506.kfprefs"), zero);
    EXPECT_TRUE(readBytes(scratch.prefsPath()).contains("\"two\""));
}

TEST(PrefsLifecycle, RefusedBackupFolderStillSaves)
{
    ScratchPrefsFolder scratch;
    ASSERT_TRUE(scratch.isValid());
    // The folder is at its limit, so the save would both add a backup and remove one; the folder
    // refuses both and the save still has to report success.
    for (int i = 0; i < kMaxPrefsBackups; ++i)
        ASSERT_TRUE(scratch.writeBackup(backupName(kFirstBackup.addSecs(60 * i)), "{}"));
    ASSERT_TRUE(writeBytes(scratch.prefsPath(), languagePrefs("before")));
    ReadOnlyFolderOps files(scratch.backupFolder());
    PrefsFileSetup setup = scratch.setup();
    setup.files = &files;
    scratch.prefs.Language = "after";
    testsupport::LogCapture log;
    EXPECT_TRUE(savePreferences(setup));
    EXPECT_TRUE(readBytes(scratch.prefsPath()).contains("\"after\""));
    EXPECT_EQ(scratch.backupNames().size(), kMaxPrefsBackups);
    EXPECT_TRUE(log.contains("Couldn't back up the preferences")) << log.messages().join('\n').toStdString();
}

// Tells the child process which settings folder to save in; the parent sets it and the child reads
// it.
constexpr char kSettingsVariable[] = "KF_TEST_PREFS_SETTINGS";

// Run by ReadOnlyBackupFolderStillSaves as an unprivileged user.
TEST(PrefsLifecycleChild, SaveBesideReadOnlyBackups)
{
    // A plain run of all tests passes through here as well, so the body runs just when the parent
    // started this process.
    if (!testsupport::inTestChild())
        GTEST_SKIP() << "run in a child process by PrefsLifecycle.ReadOnlyBackupFolderStillSaves";
    // No fixture prepares this process, so layers, folder and preferences are set up by hand
    // before the save uses them.
    buildDefaultCutLayers();
    AppPrefs p;
    p.Language = "after";
    appGlobals.settingsFolder = qEnvironmentVariable(kSettingsVariable);
    appGlobals.prefs = &p;
    // The parent cannot see a return value, so it travels over the output as a named entry that
    // reportedValue reads.
    testsupport::reportToParent("saved", savePreferences() ? "yes" : "no");
    appGlobals.prefs = nullptr;
}

// The same with real permissions: a folder the saving user may not write in.
TEST(PrefsLifecycle, ReadOnlyBackupFolderStillSaves)
{
    const QString why = testsupport::unprivilegedChildUnavailable();
    if (!why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    testsupport::ScratchHome home;
    ASSERT_TRUE(home.isValid());
    const QString settings = home.root() + "/settings";
    const QString backups = settings + "/backup/prefs";
    ASSERT_TRUE(QDir().mkpath(backups));
    for (int i = 0; i < kMaxPrefsBackups; ++i)
        ASSERT_TRUE(writeBytes(backups + "/" + backupName(kFirstBackup.addSecs(60 * i)) + ".kfprefs", "{}"));
    ASSERT_TRUE(writeBytes(settings + "/prefs.ini", languagePrefs("before")));
    ASSERT_TRUE(home.shareWithUnprivileged());
    // Set after the sharing, so these permissions have the last word, and after the backups are
    // written, since nobody is granted write access.
    ASSERT_TRUE(QFile::setPermissions(backups, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther |
                                                   QFile::ExeOther | QFile::ReadGroup | QFile::ExeGroup));
    testsupport::ChildOptions options;
    options.unprivileged = true;
    options.setEnv = {{QString::fromLatin1(kSettingsVariable), settings}};
    const testsupport::ToolResult r =
        testsupport::runTestChild("PrefsLifecycleChild.SaveBesideReadOnlyBackups", options);
    // Checked first: a child that crashed would leave no saved entry, and its output says more
    // than an empty value.
    ASSERT_EQ(r.exitCode, 0) << r.out.toStdString() << r.err.toStdString();
    EXPECT_EQ(testsupport::reportedValue(r.out, "saved"), "yes") << r.out.toStdString() << r.err.toStdString();
    EXPECT_TRUE(readBytes(settings + "/prefs.ini").contains("\"after\""));
    EXPECT_EQ(QDir(backups).entryList(QDir::Files).size(), kMaxPrefsBackups);
    EXPECT_TRUE(r.err.contains("Couldn't back up the preferences")) << r.err.toStdString();
}

TEST(PrefsLifecycle, LegacyBackupsMoveIntoTheirFolder)
{
    ScratchPrefsFolder scratch;
    ASSERT_TRUE(scratch.isValid());
    const QString backup = scratch.folder() + "/backup";
    QDir().mkpath(backup + "/legacy");
    ASSERT_TRUE(writeBytes(backup + "/old1.bak", "one"));
    ASSERT_TRUE(writeBytes(backup + "/old2.bak", "two"));
    // Taken by a file of the same name: this one cannot move and stays.
    ASSERT_TRUE(writeBytes(backup + "/legacy/old2.bak", "earlier two"));
    testsupport::LogCapture log;
    moveLegacyBackups();
    EXPECT_EQ(QDir(backup).entryList(QDir::Files), QStringList{"old2.bak"});
    EXPECT_EQ(readBytes(backup + "/legacy/old1.bak"), "one");
    EXPECT_EQ(readBytes(backup + "/legacy/old2.bak"), "earlier two");
    EXPECT_TRUE(log.contains("Unable to move: " + backup + "/old2.bak"));
    // Besides moving files, the call has to leave these two folders ready.
    EXPECT_TRUE(QFileInfo(backup + "/prefs").isDir());
    EXPECT_TRUE(QFileInfo(backup + "/machine_settings").isDir());
}

TEST(PrefsLifecycle, ReleaseTransferTable)
{
    // Kept apart from 0 and 1, the answers No and Yes, since it also says that no box at all may
    // appear.
    constexpr int kNoQuestion = -1;
    struct Case
    {
        const char *name;
        bool preRelease;
        bool ownBackup;
        bool explicitFolder;
        bool sameFolder;
        bool ownPrefs;
        bool releasePrefs;
        int answer; // 0 No, 1 Yes, or kNoQuestion when no question is expected
        bool copies;
    };
    // Each of the first six rows changes a single condition of the accepted one, so any one of
    // them is enough to stop the question.
    const Case cases[] = {
        //                      pre    backup explicit same   own    release answer        copies
        {"release build",        false, false, false,   false, false, true,  kNoQuestion, false},
        {"own backup",           true,  true,  false,   false, false, true,  kNoQuestion, false},
        {"explicit folder",      true,  false, true,    false, false, true,  kNoQuestion, false},
        {"same folder",          true,  false, false,   true,  false, true,  kNoQuestion, false},
        {"own prefs.ini",        true,  false, false,   false, true,  true,  kNoQuestion, false},
        {"no release prefs.ini", true,  false, false,   false, false, false, kNoQuestion, false},
        {"declined",             true,  false, false,   false, false, true,  0,           false},
        {"accepted",             true,  false, false,   false, false, true,  1,           true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ScratchPrefsFolder scratch;
        ASSERT_TRUE(scratch.isValid());
        const QString release = scratch.outside("release");
        QDir().mkpath(release + "/themes");
        if (c.releasePrefs) {
            ASSERT_TRUE(writeBytes(release + "/prefs.ini", languagePrefs("release")));
        }
        ASSERT_TRUE(writeBytes(release + "/themes/dark.json", "release theme"));
        ASSERT_TRUE(writeBytes(release + "/theme.ini", "release choice"));
        // Already in the pre-release folder: never replaced.
        ASSERT_TRUE(writeBytes(scratch.folder() + "/theme.ini", "own choice"));
        if (c.ownPrefs) {
            ASSERT_TRUE(writeBytes(scratch.prefsPath(), languagePrefs("own")));
        }
        if (c.ownBackup) {
            ASSERT_TRUE(scratch.writeBackup(backupName(kFirstBackup), "{}"));
        }

        ReleaseTransferPlaces places;
        places.preRelease = c.preRelease;
        places.settingsFolder = scratch.folder();
        places.releaseFolder = c.sameFolder ? scratch.folder() : release;
        places.explicitFolder = c.explicitFolder ? scratch.folder() : QString();

        testsupport::ScriptedMessageBoxes boxes;
        // Rows without a question script no answer; there the empty list of boxes is the check.
        if (c.answer != kNoQuestion)
            boxes.yesNoAnswers = {c.answer == 1};
        testsupport::InstalledMessageBoxes installed(boxes);
        transferReleasePreferences(places);

        using Shown = testsupport::ScriptedMessageBoxes::Shown;
        QList<Shown> expected;
        if (c.answer != kNoQuestion)
            expected.append(Shown("info", "Preferences Transfer",
                                  "You appear to be running a pre-release version of Kerfora without "
                                  "existing preferences.\n\nHowever we have detected preferences from a "
                                  "release version.\n\nWould you like those release preferences "
                                  "transfered to this pre-release version?",
                                  {"Yes", "No"}, "No"));
        if (c.copies)
            expected.append(Shown("info", "Preferences Transfer",
                                  "Preferences have been transfered from: \n\n" + release + " \nto \n" +
                                      scratch.folder() + " \n\nKerfora will now continue to launch "
                                                         "with these preferences."));
        EXPECT_EQ(boxes.shown, expected);
        // The theme is reached through the recursive copy, so it shows whether subfolders came
        // along.
        EXPECT_EQ(QFileInfo::exists(scratch.folder() + "/themes/dark.json"), c.copies && !c.sameFolder);
        if (c.copies) {
            EXPECT_EQ(readBytes(scratch.prefsPath()), languagePrefs("release"));
            EXPECT_EQ(readBytes(scratch.folder() + "/themes/dark.json"), "release theme");
        }
        EXPECT_EQ(readBytes(scratch.folder() + "/theme.ini"), "own choice");
        // Any pre-release start must have this folder afterwards, also when the question is
        // declined or not asked.
        if (c.preRelease) {
            EXPECT_TRUE(QFileInfo(scratch.folder() + "/backup/machine_settings").isDir());
        }
    }
}

TEST(PrefsLifecycle, FolderCopyNeedsBothFolders)
{
    ScratchPrefsFolder scratch;
    ASSERT_TRUE(scratch.isValid());
    const QString source = scratch.outside("source");
    QDir().mkpath(source + "/a/b");
    ASSERT_TRUE(writeBytes(source + "/a/b/deep.txt", "deep"));
    // The target does not exist and is not created, so nothing is copied; the same call succeeds
    // once the folder is there, and makes a and b inside it by itself.
    copyFolderRecursively(source, scratch.outside("missing"));
    EXPECT_FALSE(QFileInfo::exists(scratch.outside("missing")));
    QDir().mkpath(scratch.outside("target"));
    copyFolderRecursively(source, scratch.outside("target"));
    EXPECT_EQ(readBytes(scratch.outside("target/a/b/deep.txt")), "deep");
}

TEST(PrefsLifecycle, NewInstanceArgumentsTable)
{
    // When arguments are kept, the program path and --prefsdir with its value /A are still dropped
    // before the new list is put together.
    const QStringList running = {"/opt/kerfora/Kerfora", "--prefsdir", "/A", "job.kfp", "--forcenew"};
    struct Case
    {
        const char *name;
        bool keep;
        const char *folder;
        const char *file;
        QStringList expected;
    };
    // With keep set, job.kfp survives and the file argument is ignored. Without it the running
    // arguments are not taken over, and the file, if any, goes last. --forcenew appears once
    // although running already has it, and an empty folder adds no --prefsdir.
    const Case cases[] = {
        {"kept, new folder", true, "/B", "ignored.kfp", {"job.kfp", "--forcenew", "--prefsdir", "/B"}},
        {"kept, no folder", true, "", "", {"job.kfp", "--forcenew"}},
        {"not kept, file", false, "/B", "other.kfp", {"--forcenew", "--prefsdir", "/B", "other.kfp"}},
        {"new window", false, "/S", "", {"--forcenew", "--prefsdir", "/S"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(newInstanceArguments(running, c.folder, c.keep, c.file), c.expected);
    }
}

namespace {

// Gives an empty list when the process is gone or not readable, which the waiting loop below takes
// as not ready yet.
QStringList cmdlineOf(qint64 pid)
{
    QFile f(QStringLiteral("/proc/%1/cmdline").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    // The kernel ends each argument with a zero character, so the split leaves one empty part at
    // the end. One is removed, so an empty last argument of the process itself would survive.
    QStringList parts = QString::fromLocal8Bit(f.readAll()).split(QChar(0));
    if (!parts.isEmpty() && parts.last().isEmpty())
        parts.removeLast();
    return parts;
}

} // namespace

// The started process is a shell script standing in for the program; the kernel shows the
// arguments it really received. The script lets go of the test's output first: its sleep outlives
// the killed shell, and CTest waits for every holder of a test's output to let go.
TEST(PrefsLifecycle, LaunchedInstanceGetsTheArguments)
{
    ScratchPrefsFolder scratch;
    ASSERT_TRUE(scratch.isValid());
    const QString standIn = scratch.outside("standin.sh");
    ASSERT_TRUE(writeBytes(standIn, "#!/bin/sh\nexec >/dev/null 2>&1\nsleep 30\n"));
    // Without the execute bit the kernel would refuse to start the script.
    ASSERT_TRUE(QFile::setPermissions(standIn, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    const QStringList running = {"/opt/kerfora/Kerfora", "--prefsdir", "/A", "job.kfp"};
    qint64 pid = 0;
    ASSERT_TRUE(launchNewInstance(standIn, running, "/B", true, "", &pid));
    ASSERT_GT(pid, 0);
    // running has no --forcenew here, so the launch has to add it. The kernel starts a script
    // through its interpreter and puts that in front, so the process shows six entries for these
    // five.
    const QStringList expected = {standIn, "job.kfp", "--forcenew", "--prefsdir", "/B"};
    QStringList seen;
    // Until the detached child has replaced itself by the script.
    QDeadlineTimer deadline(10000);
    // Between fork and exec the child still shows the command line of the test program, so the
    // count is polled every 5 ms for up to ten seconds.
    while (!deadline.hasExpired()) {
        seen = cmdlineOf(pid);
        if (seen.size() == expected.size() + 1)
            break;
        QThread::msleep(5);
    }
    ::kill(pid_t(pid), SIGKILL);
    // Checked after the kill, so a failure here does not leave the shell running.
    ASSERT_EQ(seen.size(), expected.size() + 1) << seen.join(' ').toStdString();
    seen.removeFirst(); // the shell
    EXPECT_EQ(seen, expected);
}

// The settings folder is resolved once per process, so each resolution row runs in a fresh
// child of this binary; rows that need a folder the user cannot write run the child as an
// unprivileged user.

#include "core/AppGlobals.h"
#include "core/SettingsFolder.h"
#include "support/ScratchHome.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// Used both as the application name and in the expected paths, so the two agree.
const char kProduct[] = "Kerfora";

// What the program's start-up does before anything asks for a folder.
void nameTheApplication()
{
    QCoreApplication::setApplicationName(QLatin1String(kProduct));
}

// The folder functions that create what they answer, by name for the reports.
struct CreatingFunction
{
    // Labels the row in failure reports and names its value when a child reports to its parent, so
    // it must be unique in the table.
    const char *key;
    // A plain function pointer: a lambda in the table can supply arguments but cannot capture
    // anything.
    QString (*call)();
    const char *underSettings; // null: under the home folder instead
};
// Shared by the in-process test, the child test and the parent that checks the child's answers, so
// a row added here is covered by all three. "trail/" expects "backup/trail", without the separator
// at the end.
const CreatingFunction kCreatingFunctions[] = {
    {"presets", presetsFolder, "presets"},
    {"backup", backupFolder, "backup"},
    {"nested", [] { return backupSubfolder(QStringLiteral("one/two/three")); }, "backup/one/two/three"},
    {"trailing", [] { return backupSubfolder(QStringLiteral("trail/")); }, "backup/trail"},
    {"prefs", prefsBackupFolder, "backup/prefs"},
    {"machine", [] { return machineSettingsBackupFolder(); }, "backup/machine_settings"},
    {"device", [] { return machineSettingsBackupFolder(QStringLiteral("{5f0c7a1e}")); },
     "backup/machine_settings/{5f0c7a1e}"},
    {"env", envFolder, nullptr},
};

// Saves and restores the process's cached settings folder around an in-process test.
class CachedFolderGuard
{
public:
    explicit CachedFolderGuard(const QString &folder)
        : m_saved(appGlobals.settingsFolder)
    {
        // A filled cache takes the place of the resolution, so the folder functions answer below
        // this folder.
        appGlobals.settingsFolder = folder;
    }
    ~CachedFolderGuard() { appGlobals.settingsFolder = m_saved; }

private:
    QString m_saved;
};

} // namespace

// Run by ResolutionTable: the folder at the first call, again after the working directory
// changed, and a fresh resolution for comparison.
TEST(SettingsFolderChild, Report)
{
    // Run directly, this would fill the settings folder cache and change the working directory for
    // the rest of the process.
    if (!testsupport::inTestChild())
        GTEST_SKIP() << "run in a child process by SettingsFolder.ResolutionTable";
    // Has to come before the first settingsFolder() call: the default folder contains the
    // application name, and the first answer is kept.
    nameTheApplication();
    testsupport::reportToParent("first", settingsFolder());
    testsupport::reportToParent("explicit", explicitSettingsFolder());
    testsupport::reportToParent("withoutSuffix", resolveSettingsFolder(true));
    // Moves up from the folder the child started in, so a relative folder would now resolve to
    // another place.
    ASSERT_TRUE(QDir::setCurrent(QStringLiteral("..")));
    testsupport::reportToParent("again", settingsFolder());
    testsupport::reportToParent("cached", appGlobals.settingsFolder);
    // Resolves anew, past the cache, to show what a late lookup would have given.
    testsupport::reportToParent("fresh", resolveSettingsFolder(false));
}

TEST(SettingsFolder, ResolutionTable)
{
    testsupport::ScratchHome scratch;
    ASSERT_TRUE(scratch.isValid());
    const QString a = scratch.root() + QStringLiteral("/a");
    const QString b = scratch.root() + QStringLiteral("/b");
    // The default folder without the suffix; byDefault adds the suffix, which may be empty.
    const QString configured = scratch.configHome() + QLatin1Char('/') + QLatin1String(kProduct);
    const QString byDefault = configured + QString::fromUtf8(kSettingsFolderSuffix);
    const QString work = scratch.workDir();
    const QString arg = QStringLiteral("--prefsdir");

    struct Case
    {
        const char *name;
        QStringList args;
        QString variable; // KF_SETTINGSFOLDER; empty: unset
        // The absolute, clean path expected from settingsFolder(), while named keeps the text as
        // it was given: a/x/../y/./ resolves to a/y but is reported unchanged.
        QString folder;
        QString named;    // what explicitSettingsFolder gives
    };
    // The argument comes before the variable, and the variable before the configuration folder. An
    // argument with nothing after it counts as not given, so the next source decides.
    const Case cases[] = {
        {"given twice: the first wins", {arg, a, arg, b}, {}, a, a},
        {"in last place: ignored", {arg}, {}, byDefault, {}},
        {"in last place: the variable holds", {arg}, b, b, b},
        {"relative: against the working directory", {arg, QStringLiteral("rel/dir")}, {},
         work + QStringLiteral("/rel/dir"), QStringLiteral("rel/dir")},
        {"dots and a trailing separator: its clean form", {arg, a + QStringLiteral("/x/../y/./")}, {},
         a + QStringLiteral("/y"), a + QStringLiteral("/x/../y/./")},
        {"argument and variable: the argument wins", {arg, a}, b, a, a},
        {"only the variable", {}, b, b, b},
        {"only the variable, relative and not clean", {}, QStringLiteral("v//w/../z/"), work + QStringLiteral("/v/z"),
         QStringLiteral("v//w/../z/")},
        {"only the variable, not ASCII", {}, scratch.root() + QStringLiteral("/Einstellungen-\u00fc\u00df"),
         scratch.root() + QStringLiteral("/Einstellungen-\u00fc\u00df"),
         scratch.root() + QStringLiteral("/Einstellungen-\u00fc\u00df")},
        {"neither: the configuration folder", {}, {}, byDefault, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::ChildOptions options;
        options.args = c.args;
        // Unset explicitly, so a value in the environment of the test run cannot decide the row.
        if (c.variable.isEmpty())
            options.unsetEnv = {QStringLiteral("KF_SETTINGSFOLDER")};
        else
            options.setEnv = {{QStringLiteral("KF_SETTINGSFOLDER"), c.variable}};
        const testsupport::ToolResult r = testsupport::runTestChild(QStringLiteral("SettingsFolderChild.Report"), options);
        ASSERT_EQ(r.exitCode, 0) << r.out.toStdString() << r.err.toStdString();
        // Tells a value the child never reported from one it reported as empty.
        bool found = false;
        EXPECT_EQ(testsupport::reportedValue(r.out, "first", &found), c.folder);
        ASSERT_TRUE(found) << r.out.toStdString();
        EXPECT_EQ(testsupport::reportedValue(r.out, "explicit"), c.named);
        // Fixed for the process: neither the new working directory nor a fresh lookup moves it.
        EXPECT_EQ(testsupport::reportedValue(r.out, "again"), c.folder);
        EXPECT_EQ(testsupport::reportedValue(r.out, "cached"), c.folder);
        if (c.args.contains(QStringLiteral("rel/dir"))) {
            // The child started in the work folder and moved to its parent, so a fresh lookup of
            // rel/dir lands below the scratch root while the cached answer stays below the work
            // folder.
            EXPECT_EQ(testsupport::reportedValue(r.out, "fresh"), scratch.root() + QStringLiteral("/rel/dir"));
        }
        // The suffix only ever changes the default folder.
        const QString withoutSuffix = testsupport::reportedValue(r.out, "withoutSuffix");
        // An empty name means that neither argument nor variable counted, so the default folder
        // was used.
        if (c.named.isEmpty()) {
            EXPECT_EQ(withoutSuffix, configured);
        } else {
            EXPECT_EQ(withoutSuffix, c.folder);
        }
    }
}

// A release build has no suffix, so both lookups give the configuration folder; a pre-release
// suffix must give a folder beside it.
TEST(SettingsFolder, SuffixGivesASiblingOfTheReleaseFolder)
{
    testsupport::ScratchHome scratch;
    ASSERT_TRUE(scratch.isValid());
    // The lookups below need the product's name, and this test shares its process with others, so
    // the earlier name is put back afterwards.
    const QString savedName = QCoreApplication::applicationName();
    nameTheApplication();
    // A set variable would win over the configuration folder, and both lookups would give the same
    // path whatever the suffix.
    qunsetenv("KF_SETTINGSFOLDER");
    // Calls the resolution itself, because settingsFolder() keeps one answer for the whole
    // process.
    const QString release = resolveSettingsFolder(true);
    const QString variant = resolveSettingsFolder(false);
    QCoreApplication::setApplicationName(savedName);

    EXPECT_EQ(release, scratch.configHome() + QLatin1Char('/') + QLatin1String(kProduct));
    if (kSettingsFolderSuffix[0] == '\0') {
        EXPECT_EQ(variant, release);
    } else {
        // The suffix extends the folder's own name, so the parent stays the same: with "-x",
        // Kerfora would become Kerfora-x beside it.
        EXPECT_EQ(QFileInfo(variant).path(), QFileInfo(release).path());
        EXPECT_EQ(variant, release + QString::fromUtf8(kSettingsFolderSuffix));
    }
}

TEST(SettingsFolder, CreatingFoldersNestAndEndWithoutASeparator)
{
    testsupport::ScratchHome scratch;
    ASSERT_TRUE(scratch.isValid());
    const QString settings = scratch.root() + QStringLiteral("/settings");
    // Declared after scratch and so destroyed before it: the cache has its old value back by the
    // time the scratch folder goes.
    CachedFolderGuard guard(settings);
    for (const CreatingFunction &f : kCreatingFunctions) {
        SCOPED_TRACE(f.key);
        // The rows with underSettings lie below the cached folder; the env row goes into .Kerfora
        // in the home folder.
        const QString expected = f.underSettings ? settings + QLatin1Char('/') + QLatin1String(f.underSettings)
                                                 : scratch.home() + QStringLiteral("/.Kerfora");
        const QString answer = f.call();
        EXPECT_EQ(answer, expected);
        // The test does not create the settings folder itself, so the functions must make the
        // missing parents too, as for backup/one/two/three.
        EXPECT_TRUE(QFileInfo(expected).isDir());
        // Asking again finds the folder there and answers the same.
        EXPECT_EQ(f.call(), expected);
    }
}

TEST(SettingsFolder, ProfileLocationsLieInTheConfigurationFolderUncreated)
{
    testsupport::ScratchHome scratch;
    ASSERT_TRUE(scratch.isValid());
    const QString savedName = QCoreApplication::applicationName();
    nameTheApplication();
    const QString config = scratch.configHome() + QLatin1Char('/') + QLatin1String(kProduct);
    struct Case
    {
        const char *name;
        QString answer;
        QString expected;
    };
    // The functions are called while this table is built, so the application name can be restored
    // before the answers are compared.
    const Case cases[] = {
        {"default profile", profileFolder(QString()), config},
        {"a profile", profileFolder(QStringLiteral("a1b2c3d4")), config + QStringLiteral("/profiles/a1b2c3d4")},
        {"the registry", profilesFilePath(), config + QStringLiteral("/profiles.json")},
    };
    QCoreApplication::setApplicationName(savedName);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.answer, c.expected);
    }
    // Asking for a location creates nothing: with the configuration folder missing, neither a
    // profile folder nor the registry can exist below it.
    EXPECT_FALSE(QFileInfo::exists(config));
}

// Run by CreatingFoldersUnderAReadOnlyParentStillAnswer, as the unprivileged user.
TEST(SettingsFolderChild, CreatingFolders)
{
    // The loop creates folders wherever this process's settings and home point, so it runs only in
    // a child whose parent has set both.
    if (!testsupport::inTestChild())
        GTEST_SKIP() << "run in a child process by SettingsFolder.CreatingFoldersUnderAReadOnlyParentStillAnswer";
    nameTheApplication();
    for (const CreatingFunction &f : kCreatingFunctions)
        testsupport::reportToParent(f.key, f.call());
}

TEST(SettingsFolder, CreatingFoldersUnderAReadOnlyParentStillAnswer)
{
    // Holds the reason why no unprivileged child can be started here, or is empty when one can.
    const QString unavailable = testsupport::unprivilegedChildUnavailable();
    if (!unavailable.isEmpty())
        GTEST_SKIP() << unavailable.toStdString();
    testsupport::ScratchHome scratch;
    ASSERT_TRUE(scratch.isValid());
    const QString locked = scratch.root() + QStringLiteral("/locked");
    ASSERT_TRUE(QDir().mkdir(locked));
    ASSERT_TRUE(scratch.shareWithUnprivileged());
    // Mode 0555: everyone may enter and list the folder, but nobody without special rights can
    // create anything in it. It is set last, once the folder exists and has been shared.
    ASSERT_TRUE(QFile::setPermissions(locked, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup
                                                  | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther));
    // Neither this folder nor home is created; both are just paths below the locked folder.
    const QString settings = locked + QStringLiteral("/settings");
    const QString home = locked + QStringLiteral("/home");

    testsupport::ChildOptions options;
    // The argument moves the settings folder and HOME moves the env folder, so each row of the
    // table meets the read-only parent.
    options.args = {QStringLiteral("--prefsdir"), settings};
    options.setEnv = {{QStringLiteral("HOME"), home}};
    // Root is not held back by permission bits, so the folders would be created after all.
    options.unprivileged = true;
    const testsupport::ToolResult r =
        testsupport::runTestChild(QStringLiteral("SettingsFolderChild.CreatingFolders"), options);
    ASSERT_EQ(r.exitCode, 0) << r.out.toStdString() << r.err.toStdString();
    for (const CreatingFunction &f : kCreatingFunctions) {
        SCOPED_TRACE(f.key);
        const QString expected = f.underSettings ? settings + QLatin1Char('/') + QLatin1String(f.underSettings)
                                                 : home + QStringLiteral("/.Kerfora");
        bool found = false;
        EXPECT_EQ(testsupport::reportedValue(r.out, f.key, &found), expected);
        // A missing report fails here by itself, apart from a wrong path.
        EXPECT_TRUE(found) << r.out.toStdString();
        // Shows that the folder really could not be made, so the path above was answered in spite
        // of the failure.
        EXPECT_FALSE(QFileInfo::exists(expected));
    }
}

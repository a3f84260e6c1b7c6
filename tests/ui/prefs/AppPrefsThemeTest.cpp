// The theme list and the theme choice of the preferences, in a settings folder of the test's
// own: which files are listed under which name, what "theme.ini" holds after a choice, what the
// next start makes of it, and that a refused write keeps the previous choice.

#include "ui/prefs/AppPrefs.h"

#include "support/LogCapture.h"
#include "support/ScratchHome.h"
#include "support/ThemeFixtures.h"
#include "ui/theme/Core_Theme.h"
#include "ui/theme/StartupTheme.h"
#include "ui/theme/ThemeStyles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QGuiApplication>

using testsupport::readBytes;
using testsupport::ScratchSettingsFolder;
using testsupport::writeBytes;

namespace {

// A user theme file: Classic Light's colours under another name.
bool writeUserTheme(const QString &path, const QString &name)
{
    // Starting from a complete built-in document keeps the file loadable; only the name in it
    // changes.
    QJsonObject doc = testsupport::builtInThemeDocument(false);
    doc.insert("Name", name);
    return writeBytes(path, testsupport::themeBytes(doc));
}

// Undoes what a test does to the global theme: a successful load clears applied.
struct GlobalThemeRestore
{
    // Taken when the object is built, so a test must declare it before it applies any theme.
    QPalette palette = QGuiApplication::palette();
    ~GlobalThemeRestore()
    {
        // Leaves the global theme loaded but not applied, the state
        // DisplayNameFollowsTheStartedTheme expects to find at its start.
        appGlobals.theme.loadBuiltIn(false);
        appGlobals.themeStyles.attach(nullptr);
        // Comes last, so the saved palette stands whatever the two steps above do to it.
        QGuiApplication::setPalette(palette);
    }
};

} // namespace

TEST(AppPrefsTheme, ListsSystemBuiltInThenUserFilesAndTheFirstFileOfANameWins)
{
    ScratchSettingsFolder folder;
    ASSERT_TRUE(folder.isValid());
    const QString themes = folder.themes();
    // Sorted without regard to case "a_twin" comes before "B_twin"; with it, after.
    ASSERT_TRUE(writeUserTheme(themes + "/B_twin.json", "Twin"));
    // Shares the name "Twin" with B_twin.json. The file that sorts first provides the path, so
    // a_twin.json is expected below.
    ASSERT_TRUE(writeUserTheme(themes + "/a_twin.json", "Twin"));
    // Carries the exact name of a built-in theme, which keeps both its place and its path; this
    // file is not listed.
    ASSERT_TRUE(writeUserTheme(themes + "/dark_copy.json", "Classic Dark"));
    // Names are compared with case, so "classic dark" is a theme of its own beside "Classic Dark".
    ASSERT_TRUE(writeUserTheme(themes + "/lower.json", "classic dark"));
    ASSERT_TRUE(writeUserTheme(themes + "/Mine.json", "Mine"));
    // The suffix is matched without regard to case, so this file counts; notes.txt does not, and
    // broken.json is left out because it cannot be parsed.
    ASSERT_TRUE(writeUserTheme(themes + "/Zed.JSON", "Zed"));
    ASSERT_TRUE(writeUserTheme(themes + "/notes.txt", "Notes"));
    ASSERT_TRUE(writeBytes(themes + "/broken.json", "{ not json"));

    AppPrefs prefs;
    const QStringList list = prefs.themeList();
    // User themes follow the order of their file names, not of their theme names: "classic dark"
    // stands before "Mine" because lower.json sorts before Mine.json.
    EXPECT_EQ(list, QStringList({prefs.SystemThemeName, "Classic Dark", "Classic Light", "Twin",
                                 "classic dark", "Mine", "Zed"}));
    EXPECT_EQ(prefs.ThemeNames, list);
    // "SYSTEM" is a marker rather than a file path. The whole map is compared, so a path left over
    // for a skipped file would show as well.
    const QMap<QString, QString> paths = {
        {prefs.SystemThemeName, "SYSTEM"},
        {"Classic Dark", ":/res/themes/classic_dark.json"},
        {"Classic Light", ":/res/themes/classic_light.json"},
        {"Twin", themes + "/a_twin.json"},
        {"classic dark", themes + "/lower.json"},
        {"Mine", themes + "/Mine.json"},
        {"Zed", themes + "/Zed.JSON"},
    };
    EXPECT_EQ(prefs.ThemePaths, paths);

    // A second call starts afresh rather than appending.
    ASSERT_TRUE(QFile::remove(themes + "/Mine.json"));
    EXPECT_EQ(prefs.themeList(), QStringList({prefs.SystemThemeName, "Classic Dark", "Classic Light",
                                              "Twin", "classic dark", "Zed"}));
    // The path map has to be emptied along with the list, or a name that is gone would still lead
    // to a file.
    EXPECT_FALSE(prefs.ThemePaths.contains("Mine"));
}

TEST(AppPrefsTheme, ChoosingAThemeWritesOrDeletesThemeIni)
{
    ScratchSettingsFolder folder;
    ASSERT_TRUE(folder.isValid());
    const QString mine = folder.themes() + "/Mine.json";
    ASSERT_TRUE(writeUserTheme(mine, "Mine"));
    AppPrefs prefs;

    // No themeList() call comes first; setTheme has to find the name by itself.
    prefs.setTheme("Classic Dark");
    EXPECT_TRUE(prefs.ThemeChosen);
    EXPECT_EQ(prefs.ThemeName, "Classic Dark");
    EXPECT_EQ(prefs.ThemePath, ":/res/themes/classic_dark.json");
    EXPECT_EQ(readBytes(folder.ini()), QByteArray(":/res/themes/classic_dark.json"));

    prefs.setTheme("Mine");
    EXPECT_EQ(prefs.ThemePath, mine);
    EXPECT_EQ(readBytes(folder.ini()), mine.toUtf8()) << "the whole content, no line end";

    // An unknown name is ignored: neither the choice in the record nor the file changes.
    prefs.setTheme("No Such Theme");
    EXPECT_EQ(prefs.ThemeName, "Mine");
    EXPECT_EQ(readBytes(folder.ini()), mine.toUtf8());

    // The system theme is stored as the absence of theme.ini, so choosing it deletes the file
    // instead of writing "SYSTEM".
    prefs.setTheme(prefs.SystemThemeName);
    EXPECT_EQ(prefs.ThemeName, prefs.SystemThemeName);
    EXPECT_EQ(prefs.ThemePath, "SYSTEM");
    EXPECT_FALSE(QFile::exists(folder.ini()));
    prefs.setTheme(prefs.SystemThemeName); // no file to delete: no harm
    EXPECT_FALSE(QFile::exists(folder.ini()));
}

TEST(AppPrefsTheme, ChosenOnlyWhenTheNameDiffers)
{
    ScratchSettingsFolder folder;
    ASSERT_TRUE(folder.isValid());
    {
        // Each half has its own record, because ThemeChosen is a state that an earlier setTheme
        // call would already have changed.
        AppPrefs prefs;
        prefs.setTheme(prefs.SystemThemeName);
        // A new record already has the system theme, so asking for it is no change.
        EXPECT_FALSE(prefs.ThemeChosen);
        EXPECT_FALSE(prefs.ThemeNames.isEmpty()) << "the list is built on demand";
    }
    {
        AppPrefs prefs;
        prefs.setTheme("Not Listed");
        // The flag depends on the requested name differing from the current one, not on the lookup
        // succeeding: it is set here although name and path stay at the system theme.
        EXPECT_TRUE(prefs.ThemeChosen);
        EXPECT_EQ(prefs.ThemeName, prefs.SystemThemeName);
        EXPECT_EQ(prefs.ThemePath, "SYSTEM");
        EXPECT_EQ(prefs.themeDisplayName(), prefs.SystemThemeName);
    }
}

// A choice made in one run, the file deleted or edited between runs, and the next start.
TEST(AppPrefsTheme, TheNextStartFollowsThemeIni)
{
    struct Case
    {
        const char *what;
        const char *lineEnd; // appended to what setTheme wrote; null: delete the theme file
        const char *startsAs;
        bool iniKept;
    };
    const Case cases[] = {
        {"as written", "", "Mine", true},
        {"saved by an editor with a line end", "\n", "Mine", true},
        {"with a CR LF line end", "\r\n", "Mine", true},
        {"the theme file deleted", nullptr, "System", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ScratchSettingsFolder folder;
        ASSERT_TRUE(folder.isValid());
        const QString mine = folder.themes() + "/Mine.json";
        ASSERT_TRUE(writeUserTheme(mine, "Mine"));
        {
            // The choice goes through setTheme, so theme.ini holds just what the program writes.
            // The scope ends this run before the files are touched.
            AppPrefs prefs;
            prefs.setTheme("Mine");
        }
        if (c.lineEnd) {
            // The old content is read in full before writeBytes replaces the file, so the line end
            // is added to the saved path.
            ASSERT_TRUE(writeBytes(folder.ini(), readBytes(folder.ini()) + c.lineEnd));
        } else {
            ASSERT_TRUE(QFile::remove(mine));
        }

        // Objects of the test's own are filled here, not appGlobals, so each row begins with a
        // theme that nothing has been loaded into.
        Core_Theme theme;
        ThemeStyles styles;
        applyStartupTheme(ColorScheme::Light, theme, styles);
        EXPECT_TRUE(theme.isApplied());
        // A trailing "\n" or "\r\n" must not become part of the path. Where the theme file is
        // gone, the start falls back to "System" and removes the theme.ini that pointed to it.
        EXPECT_EQ(theme.name(), c.startsAs);
        EXPECT_EQ(QFile::exists(folder.ini()), c.iniKept);
        if (c.iniKept) {
            EXPECT_EQ(readBytes(folder.ini()), mine.toUtf8() + c.lineEnd) << "read, not rewritten";
        }
    }
}

TEST(AppPrefsTheme, DisplayNameFollowsTheStartedTheme)
{
    // Declared first and so destroyed last, after the records and the folder of this test.
    GlobalThemeRestore restore;
    ScratchSettingsFolder folder;
    ASSERT_TRUE(folder.isValid());
    ASSERT_TRUE(writeUserTheme(folder.themes() + "/Mine.json", "Mine"));
    {
        AppPrefs prefs;
        // Holds only while no earlier test has left a theme applied in appGlobals;
        // GlobalThemeRestore keeps it so after this one.
        EXPECT_EQ(prefs.themeDisplayName(), prefs.SystemThemeName) << "no theme applied yet";
        prefs.setTheme("Mine");
        EXPECT_EQ(prefs.themeDisplayName(), "Mine") << "the choice of this run";
    }
    // This form fills the global theme and styles. The Dark scheme does not matter here, because
    // the saved choice decides.
    applyStartupTheme(ColorScheme::Dark);
    EXPECT_EQ(appGlobals.theme.name(), "Mine");
    // The new record has made no choice, so the display name comes from the applied global theme.
    // Once setTheme is called, the record's own choice goes first.
    AppPrefs next;
    EXPECT_EQ(next.themeDisplayName(), "Mine") << "the applied theme";
    next.setTheme("Classic Dark");
    EXPECT_EQ(next.themeDisplayName(), "Classic Dark");
    EXPECT_EQ(appGlobals.themeStyles.styleSheet("LabelError"),
              "QLabel { color : rgba( 231, 76, 60, 255 ); }")
        << "the global styles are attached to the global theme";
}

// Run by ARefusedWriteKeepsThePreviousThemeIni, as the unprivileged user.
TEST(AppPrefsThemeChild, ChooseClassicDark)
{
    // An ordinary run of the whole binary reaches this test too; there it must not write to
    // whatever settings folder is in use.
    if (!testsupport::inTestChild())
        GTEST_SKIP() << "run in a child process by AppPrefsTheme.ARefusedWriteKeepsThePreviousThemeIni";
    // The settings folder reaches this process through KF_SETTINGSFOLDER, which the parent sets.
    AppPrefs prefs;
    prefs.setTheme("Classic Dark");
    // The results are handed to the parent, which compares them; a failed write is not a failure
    // of this test.
    testsupport::reportToParent("name", prefs.ThemeName);
    testsupport::reportToParent("path", prefs.ThemePath);
}

TEST(AppPrefsTheme, ARefusedWriteKeepsThePreviousThemeIni)
{
    const QString unavailable = testsupport::unprivilegedChildUnavailable();
    if (!unavailable.isEmpty())
        GTEST_SKIP() << unavailable.toStdString();
    testsupport::ScratchHome scratch;
    ASSERT_TRUE(scratch.isValid());
    // Lies under the scratch root, the tree that is opened to the other user further down.
    const QString settings = scratch.root() + "/settings";
    ScratchSettingsFolder folder(settings);
    const QString mine = folder.themes() + "/Mine.json";
    ASSERT_TRUE(writeUserTheme(mine, "Mine"));
    {
        AppPrefs prefs;
        // The earlier choice has to be saved while the folder can still be written to.
        prefs.setTheme("Mine");
    }
    const QByteArray previous = readBytes(folder.ini());
    ASSERT_EQ(previous, mine.toUtf8());
    // Comes before the permission changes, so that the modes set below are the ones the child
    // meets.
    ASSERT_TRUE(scratch.shareWithUnprivileged());
    // Without write permission on the folder, no file in it can be created, renamed or replaced,
    // which stops a save that goes through a temporary file.
    ASSERT_TRUE(QFile::setPermissions(folder.themes(), QFile::ReadOwner | QFile::ExeOwner |
                                                           QFile::ReadGroup | QFile::ExeGroup |
                                                           QFile::ReadOther | QFile::ExeOther));
    // The file itself stays writable: only a write in place could reach it.
    ASSERT_TRUE(QFile::setPermissions(folder.ini(), QFile::ReadOwner | QFile::WriteOwner |
                                                        QFile::ReadGroup | QFile::WriteGroup |
                                                        QFile::ReadOther | QFile::WriteOther));

    testsupport::ChildOptions options;
    // Needed because root is not held back by permission bits, and the write would then succeed.
    options.unprivileged = true;
    options.setEnv.insert("KF_SETTINGSFOLDER", settings);
    const testsupport::ToolResult r =
        testsupport::runTestChild(QStringLiteral("AppPrefsThemeChild.ChooseClassicDark"), options);
    // Checked first: the values below mean something only if the child ran to its end.
    ASSERT_EQ(r.exitCode, 0) << r.out.toStdString() << r.err.toStdString();
    // The choice lives in the preferences; the file is as it was, and the failure is logged.
    EXPECT_EQ(testsupport::reportedValue(r.out, "name"), "Classic Dark") << r.out.toStdString();
    EXPECT_EQ(testsupport::reportedValue(r.out, "path"), ":/res/themes/classic_dark.json");
    EXPECT_TRUE(r.err.contains("Theme: cannot write")) << r.err.toStdString();
    EXPECT_EQ(readBytes(folder.ini()), previous);
    // A save that gave up half way must not leave another file beside the two.
    EXPECT_EQ(QDir(folder.themes()).entryList(QDir::Files), QStringList({"Mine.json", "theme.ini"}));
    // Write permission comes back so that the scratch folder can be emptied and deleted.
    QFile::setPermissions(folder.themes(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

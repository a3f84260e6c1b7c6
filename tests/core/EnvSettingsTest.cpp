// "env.json" and the process environment it fills. What apply does is read back from a child
// process: its environment as the kernel shows it, and the pixel ratio of an application object
// built after apply, as the program's start-up builds it.

#include "core/EnvSettings.h"
#include "core/FileOps.h"
#include "support/LogCapture.h"
#include "support/ScratchHome.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QPair>
#include <QScreen>

#include <cstdio>
#include <iostream>

#include <unistd.h>

namespace {

using Variables = QMap<QString, QString>;

// Set in a child's environment to tell it what to do; the tests in the parent leave them unset in
// their own process.
const char kApplyBeforeApplication[] = "KF_TEST_APPLY_ENV_BEFORE_APP";
const char kSaveBeforeApply[] = "KF_TEST_SAVE_ENV";
// Marks where the environment block begins in the child's output, after whatever the test
// framework has printed.
const char kEnvironMark[] = "@environ=";

// A child asked to do so applies "env.json" before main builds the application object, the way
// the program's start-up does.
const bool kAppliedBeforeApplication = [] {
    // Runs while globals are initialised, before main. In the parent, and in children not asked
    // for it, the variable is unset and nothing is applied.
    if (qEnvironmentVariableIsEmpty(kApplyBeforeApplication))
        return false;
    // The object can go at once: what apply() sets belongs to the process and is still there when
    // main builds the application object.
    EnvSettings().apply();
    return true;
}();

// Serves twice: these names are removed from a child's starting environment, and they are the only
// ones picked out of the block it prints.
const QStringList kScalingVariables = {
    QStringLiteral("QT_ENABLE_HIGHDPI_SCALING"), QStringLiteral("QT_SCALE_FACTOR_ROUNDING_POLICY"),
    QStringLiteral("QT_AUTO_SCREEN_SCALE_FACTOR"), QStringLiteral("QT_SCREEN_SCALE_FACTORS")};

// What an absent file or an unusable one leads to, and what a missing variable falls back to.
const Variables kDefaults = {
    {QStringLiteral("QT_ENABLE_HIGHDPI_SCALING"), QStringLiteral("0")},
    {QStringLiteral("QT_SCALE_FACTOR_ROUNDING_POLICY"), QStringLiteral("Passthrough")},
    {QStringLiteral("QT_AUTO_SCREEN_SCALE_FACTOR"), QStringLiteral("0")},
    {QStringLiteral("QT_SCREEN_SCALE_FACTORS"), QStringLiteral("1")},
};

// The base is taken by value, so kDefaults stays as it is. A key already in it gets the new value.
Variables withValues(Variables base, const Variables &changes)
{
    for (auto it = changes.constBegin(); it != changes.constEnd(); ++it)
        base.insert(it.key(), it.value());
    return base;
}

QString envFile(const testsupport::ScratchHome &scratch)
{
    return scratch.home() + QStringLiteral("/.Kerfora/env.json");
}

// ASSERT works only in a function returning void. A failure leaves this helper alone; the calling
// test goes on but is marked as failed.
void writeBytes(const QString &path, const QByteArray &bytes)
{
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// A missing file and an empty one both give an empty result, so tests that need the file to exist
// check for content first.
QByteArray readBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The file as name-to-text pairs; a value that is not a string shows as "<not a string>".
Variables fileVariables(const QString &path)
{
    Variables out;
    // Text that is not a JSON object gives an empty object here, and so an empty map, which
    // matches none of the expected states.
    const QJsonObject object = QJsonDocument::fromJson(readBytes(path)).object();
    for (auto it = object.constBegin(); it != object.constEnd(); ++it)
        out.insert(it.key(), it.value().isString() ? it.value().toString() : QStringLiteral("<not a string>"));
    return out;
}

// The scaling variables of a child's environment block; an unset one is left out.
Variables scalingVariables(const QByteArray &childOut)
{
    Variables out;
    const qsizetype at = childOut.indexOf(kEnvironMark);
    // Without the mark the child never reached the point of showing its environment.
    if (at < 0)
        return out;
    // Entries in the block are "NAME=value", each ended by a zero byte. Cutting at the first '='
    // keeps any further '=' in the value.
    for (const QByteArray &entry : childOut.mid(at + qsizetype(qstrlen(kEnvironMark))).split('\0')) {
        const qsizetype eq = entry.indexOf('=');
        const QString name = QString::fromLatin1(entry.left(eq));
        // The piece after the last zero byte is empty and has no '=', so eq is -1 and it is
        // dropped.
        if (eq > 0 && kScalingVariables.contains(name))
            out.insert(name, QString::fromLatin1(entry.mid(eq + 1)));
    }
    return out;
}

// The child starts with none of the scaling variables, whatever the parent's environment holds.
testsupport::ChildOptions cleanScalingOptions()
{
    testsupport::ChildOptions options;
    // The three added names are not in "env.json", but Qt reads them for scaling and font size
    // too. One inherited from the parent could change the pixel ratio a child reports.
    options.unsetEnv = kScalingVariables
                       + QStringList{QStringLiteral("QT_SCALE_FACTOR"), QStringLiteral("QT_USE_PHYSICAL_DPI"),
                                     QStringLiteral("QT_FONT_DPI")};
    return options;
}

// Does every file operation except the renames it is told to refuse.
class RefusingFileOps : public FileOps
{
public:
    // Matches the exact pair of source and target, so a test can make one step of a save fail
    // while the others really happen on disk.
    bool rename(const QString &from, const QString &to) override
    {
        if (refused.contains({from, to}))
            return false;
        return FileOps::rename(from, to);
    }
    // Pairs of source and target path. While it is empty, this behaves as plain FileOps.
    QList<QPair<QString, QString>> refused;
};

} // namespace

// Run by FileToEnvironmentTable. /proc/self/environ shows only the environment a process was
// started with, so after apply the child becomes cat in the same process and shows its own.
TEST(EnvSettingsChild, ApplyThenShowEnvironment)
{
    // Needed for more than tidiness: in an ordinary run the execl below would replace the whole
    // test program with cat.
    if (!testsupport::inTestChild())
        GTEST_SKIP() << "run in a child process by EnvSettings.FileToEnvironmentTable";
    EnvSettings env;
    if (!qEnvironmentVariableIsEmpty(kSaveBeforeApply)) {
        // Saving before applying rewrites the file from what was read, which is how a key unknown
        // to EnvSettings disappears from it.
        ASSERT_TRUE(env.save());
    }
    env.apply();
    // Flushed before execl, because output still in this program's buffers is lost when the
    // process becomes another one.
    std::cout << kEnvironMark << std::flush;
    std::fflush(nullptr);
    execl("/bin/cat", "cat", "/proc/self/environ", static_cast<char *>(nullptr));
    // Reached only if execl fails, since it does not return otherwise. On success the exit code
    // the parent sees is that of cat.
    FAIL() << "cat did not start";
}

// Each row gets its own home folder and its own child, because apply changes the environment of
// the whole process. The row then checks both the child's environment and what became of the file.
TEST(EnvSettings, FileToEnvironmentTable)
{
    const Variables highDpiOn = withValues(kDefaults, {{QStringLiteral("QT_ENABLE_HIGHDPI_SCALING"), QStringLiteral("1")}});
    struct Case
    {
        const char *name;
        const char *file; // null: no "env.json"
        bool save;
        Variables environment;
        Variables fileAfter; // empty: the file is left as it was
    };
    // Missing variables get defaults without the file being rewritten. The number 2 is not a
    // string, so it is applied as an empty value and not as the default "1". Text that does not
    // parse, like the object cut off after its comma, counts as if no variable were given.
    const Case cases[] = {
        {"no file: written with the defaults", nullptr, false, kDefaults, kDefaults},
        {"one variable: the others take their defaults", R"({"QT_ENABLE_HIGHDPI_SCALING": "1"})", false,
         highDpiOn, {}},
        {"an extra key: not applied, gone after a save",
         R"({"QT_ENABLE_HIGHDPI_SCALING": "1", "KF_EXTRA": "x"})", true, highDpiOn, highDpiOn},
        {"a number: applied as an empty variable", R"({"QT_SCREEN_SCALE_FACTORS": 2})", false,
         withValues(kDefaults, {{QStringLiteral("QT_SCREEN_SCALE_FACTORS"), QString()}}), {}},
        {"not JSON: the defaults", R"({"QT_ENABLE_HIGHDPI_SCALING": "1",)", false, kDefaults, {}},
        {"not an object: the defaults", R"(["QT_ENABLE_HIGHDPI_SCALING", "1"])", false, kDefaults, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::ScratchHome scratch;
        ASSERT_TRUE(scratch.isValid());
        // With no file written here, the child's EnvSettings finds none and has to create it.
        if (c.file)
            writeBytes(envFile(scratch), c.file);
        testsupport::ChildOptions options = cleanScalingOptions();
        if (c.save)
            options.setEnv = {{QString::fromLatin1(kSaveBeforeApply), QStringLiteral("1")}};
        const testsupport::ToolResult r =
            testsupport::runTestChild(QStringLiteral("EnvSettingsChild.ApplyThenShowEnvironment"), options);
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        // Exit code 0 is not enough, as a skipped child gives it too. The mark shows that the
        // child got as far as printing its environment.
        ASSERT_TRUE(r.out.contains(kEnvironMark)) << r.out.toStdString();
        EXPECT_EQ(scalingVariables(r.out), c.environment);
        if (c.fileAfter.isEmpty()) {
            // Compared as bytes, so even the same content in another layout would count as a
            // change. The row without a file has a non-empty fileAfter and does not come here.
            EXPECT_EQ(readBytes(envFile(scratch)), QByteArray(c.file));
        } else {
            EXPECT_EQ(fileVariables(envFile(scratch)), c.fileAfter);
        }
    }
}

// Both settings are switched together and checked as the text in the file and as read back.
// QT_SCREEN_SCALE_FACTORS is "1" in both states, so neither setter may touch it.
TEST(EnvSettings, SettersWriteTheirStates)
{
    struct Case
    {
        bool on;
        Variables written;
    };
    const Case cases[] = {
        {true,
         {{QStringLiteral("QT_ENABLE_HIGHDPI_SCALING"), QStringLiteral("1")},
          {QStringLiteral("QT_SCALE_FACTOR_ROUNDING_POLICY"), QStringLiteral("Round")},
          {QStringLiteral("QT_AUTO_SCREEN_SCALE_FACTOR"), QStringLiteral("1")},
          {QStringLiteral("QT_SCREEN_SCALE_FACTORS"), QStringLiteral("1")}}},
        {false, kDefaults},
    };
    testsupport::ScratchHome scratch;
    ASSERT_TRUE(scratch.isValid());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.on ? "on" : "off");
        {
            // Starting from the other state, so that every value has to change.
            EnvSettings env;
            env.setHighDpiScaling(!c.on);
            env.setRoundScaleFactor(!c.on);
            ASSERT_TRUE(env.save());
        }
        // A new object that starts from the file just saved with the opposite state.
        EnvSettings env;
        env.setHighDpiScaling(c.on);
        env.setRoundScaleFactor(c.on);
        ASSERT_TRUE(env.save());
        EXPECT_EQ(fileVariables(envFile(scratch)), c.written);

        // A third object, so the values can only come from the file and not from the one that was
        // set.
        const EnvSettings reread;
        EXPECT_EQ(reread.highDpiScaling(), c.on);
        EXPECT_EQ(reread.roundScaleFactor(), c.on);
    }
}

// A save writes "env.json.new", moves the present file to ".old" and then moves the new one into
// place; if that last step fails, the previous file is moved back. The cases refuse one or two of
// these renames and check that the previous content survives under one of the two names.
TEST(EnvSettings, RefusedRenameLeavesThePreviousFileWhole)
{
    struct Case
    {
        const char *name;
        bool refuseMovingAside;
        // Putting back is tried only after the new file could not be put in place, so this goes
        // with that refusal.
        bool refusePuttingBack;
        const char *logged;
        bool previousUnderItsName; // else it is in ".old"
    };
    const Case cases[] = {
        {"moving the previous file aside", true, false,
         "Unable to move the previous environment variable file aside", true},
        {"putting the new file in place", false, false,
         "Unable to put the new environment variable file in place", true},
        {"putting the previous file back as well", false, true, "the previous one is in", false},
    };
    const QByteArray older = "{\"older\": \"backup\"}";
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::ScratchHome scratch;
        ASSERT_TRUE(scratch.isValid());
        // Constructing it writes the defaults, as the new home has no file yet. That first file is
        // the "previous" one below.
        EnvSettings env;
        const QString path = envFile(scratch);
        const QByteArray previous = readBytes(path);
        ASSERT_FALSE(previous.isEmpty());

        // A backup from an earlier save: a refused save keeps it too, unless the previous file
        // itself had to stay in its place.
        {
            // The inner block closes the file, so the content is on disk before the save renames
            // anything.
            QFile backup(path + ".old");
            ASSERT_TRUE(backup.open(QIODevice::WriteOnly | QIODevice::Truncate));
            backup.write(older);
        }
        RefusingFileOps files;
        if (c.refuseMovingAside) {
            files.refused.append({path, path + ".old"});
        } else {
            // Moving aside works in these cases, so the save fails with no file under its own name
            // and has to recover.
            files.refused.append({path + ".new", path});
        }
        if (c.refusePuttingBack)
            files.refused.append({path + ".old", path});
        // Makes the new content differ from the previous one. Otherwise a file replaced by mistake
        // would look untouched.
        env.setHighDpiScaling(true);
        {
            testsupport::LogCapture log;
            // Called directly and not through save(), because it takes the file operations as an
            // argument.
            EXPECT_FALSE(env.writeFile(env.current(), files));
            EXPECT_TRUE(log.contains(QString::fromLatin1(c.logged))) << log.messages().join('\n').toStdString();
        }
        // When putting back is refused too, ".old" holds the only copy of the previous settings,
        // and the log has to say that they are there.
        EXPECT_EQ(readBytes(c.previousUnderItsName ? path : path + ".old"), previous);
        // In the remaining case ".old" is taken by the previous file, so the earlier backup is
        // gone.
        if (c.previousUnderItsName)
            EXPECT_EQ(readBytes(path + ".old"), older);
        EXPECT_FALSE(QFile::exists(path + ".new"));

        // Nothing left behind stands in the way of the next save.
        ASSERT_TRUE(env.save());
        EXPECT_TRUE(EnvSettings().highDpiScaling());
        // After a good save the previous file is the backup. In the third case it was there
        // already with nothing under its own name, so the save must not delete ".old" before it
        // has something to put there.
        EXPECT_EQ(readBytes(path + ".old"), previous);
    }
}

// Run by WriteIntoAReadOnlyFolderLeavesThePreviousFileWhole, as the unprivileged user.
TEST(EnvSettingsChild, SaveHighDpiOn)
{
    // Keeps an ordinary run from saving into whatever home is current.
    if (!testsupport::inTestChild())
        GTEST_SKIP() << "run in a child process by EnvSettings.WriteIntoAReadOnlyFolderLeavesThePreviousFileWhole";
    EnvSettings env;
    env.setHighDpiScaling(true);
    // Reports the result instead of asserting it: the parent expects the save to fail, and a
    // failed assertion would spoil the exit code.
    testsupport::reportToParent("saved", env.save() ? QStringLiteral("yes") : QStringLiteral("no"));
}

TEST(EnvSettings, WriteIntoAReadOnlyFolderLeavesThePreviousFileWhole)
{
    // Root may write despite the folder's permissions, so the save must run as another user. Where
    // such a child cannot be started, the test says nothing and is skipped.
    const QString unavailable = testsupport::unprivilegedChildUnavailable();
    if (!unavailable.isEmpty())
        GTEST_SKIP() << unavailable.toStdString();
    testsupport::ScratchHome scratch;
    ASSERT_TRUE(scratch.isValid());
    {
        EnvSettings first; // the first write, made while the folder is still writable
    }
    const QString path = envFile(scratch);
    const QByteArray previous = readBytes(path);
    ASSERT_FALSE(previous.isEmpty());
    // Gives the other user access to the home first; the next step then takes away the right to
    // write in the settings folder.
    ASSERT_TRUE(scratch.shareWithUnprivileged());
    // Read and enter for everyone, write for no one: the child can read "env.json" but cannot
    // create "env.json.new" beside it. The save thus stops at its first step.
    ASSERT_TRUE(QFile::setPermissions(QFileInfo(path).path(), QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup
                                                                  | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther));

    testsupport::ChildOptions options;
    options.unprivileged = true;
    const testsupport::ToolResult r =
        testsupport::runTestChild(QStringLiteral("EnvSettingsChild.SaveHighDpiOn"), options);
    ASSERT_EQ(r.exitCode, 0) << r.out.toStdString() << r.err.toStdString();
    // The child's test passes either way, so the refusal shows only in the value it reported.
    EXPECT_EQ(testsupport::reportedValue(r.out, "saved"), QStringLiteral("no")) << r.out.toStdString();
    EXPECT_TRUE(r.err.contains("Unable to open environment variable file for writing.")) << r.err.toStdString();
    EXPECT_EQ(readBytes(path), previous);
    EXPECT_FALSE(QFile::exists(path + ".new"));
}

// Run by AppliedBeforeTheApplicationObjectSetsThePixelRatio: the application object of this
// child was built after "env.json" was applied.
TEST(EnvSettingsChild, ReportPixelRatio)
{
    if (!testsupport::inTestChild())
        GTEST_SKIP() << "run in a child process by EnvSettings.AppliedBeforeTheApplicationObjectSetsThePixelRatio";
    // Confirms that the request reached this child. Without it, the default case would also pass
    // if nothing had been applied.
    ASSERT_TRUE(kAppliedBeforeApplication);
    ASSERT_NE(QGuiApplication::primaryScreen(), nullptr);
    // The application gives the highest ratio among its screens, so it is reported next to that of
    // the primary screen.
    testsupport::reportToParent("application", QString::number(qApp->devicePixelRatio()));
    testsupport::reportToParent("screen", QString::number(QGuiApplication::primaryScreen()->devicePixelRatio()));
}

// Qt evaluates the scaling variables as the application object is built, so applying them later
// would leave the ratio alone. That is why this child applies the file before main.
TEST(EnvSettings, AppliedBeforeTheApplicationObjectSetsThePixelRatio)
{
    struct Case
    {
        const char *name;
        const char *file; // null: no "env.json", so the defaults
        const char *ratio;
    };
    // The defaults have scaling off and factor 1, which gives 1. The second file sets only two
    // variables; the others take their defaults, and factor 2 gives a ratio of 2.
    const Case cases[] = {
        {"the defaults", nullptr, "1"},
        {"scaling on, factor 2", R"({"QT_ENABLE_HIGHDPI_SCALING": "1", "QT_SCREEN_SCALE_FACTORS": "2"})", "2"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::ScratchHome scratch;
        ASSERT_TRUE(scratch.isValid());
        if (c.file)
            writeBytes(envFile(scratch), c.file);
        testsupport::ChildOptions options = cleanScalingOptions();
        // The offscreen platform supplies a screen without a display, so the ratio does not depend
        // on the monitor of the machine running the test.
        options.setEnv = {{QString::fromLatin1(kApplyBeforeApplication), QStringLiteral("1")},
                          {QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen")}};
        const testsupport::ToolResult r =
            testsupport::runTestChild(QStringLiteral("EnvSettingsChild.ReportPixelRatio"), options);
        ASSERT_EQ(r.exitCode, 0) << r.out.toStdString() << r.err.toStdString();
        EXPECT_EQ(testsupport::reportedValue(r.out, "application"), QLatin1String(c.ratio)) << r.out.toStdString();
        EXPECT_EQ(testsupport::reportedValue(r.out, "screen"), QLatin1String(c.ratio));
    }
}

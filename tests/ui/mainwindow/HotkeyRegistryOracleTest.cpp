// The hotkeys file as jq reads it: what the registry of the window's form writes for each kind
// of change, what it does with each kind of file it is given, and a save killed part way that
// still leaves one whole file under the name. Skipped with a message where jq is missing.
#include "ui/mainwindow/HotkeyRegistry.h"

#include "support/LogCapture.h"
#include "support/Oracle.h"
#include "support/ScratchHome.h"
#include "support/ScratchPrefsFolder.h"
#include "ui/mainwindow/MainWindow.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>

#include <sys/types.h>
#include <signal.h>

#include <functional>
#include <iostream>
#include <memory>

namespace {

// Empty when jq is not on the search path, which SetUp uses to skip.
QString jqProgram()
{
    return QStandardPaths::findExecutable(QStringLiteral("jq"));
}

// jq -e filter path: true when jq parsed the file and the filter gave true.
bool jqTrue(const QString &filter, const QString &path, QString *said = nullptr)
{
    // With -e, jq exits with 0 only if its last result is neither false nor null, and a file it
    // cannot parse also gives a nonzero code. The exit code therefore answers for both parsing and
    // filter.
    const testsupport::ToolResult r = testsupport::runTool(jqProgram(), {QStringLiteral("-e"), filter, path});
    if (said)
        *said = QString::fromUtf8(r.out + r.err);
    return r.started && r.exitCode == 0;
}

// Runs against the process-wide registry, which keeps its state from one test or table row to the
// next; tests that need the defaults call resetToDefaults() themselves. The window is declared
// after the scratch folders, so it is destroyed while they still exist.
class HotkeyRegistryOracleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (jqProgram().isEmpty())
            GTEST_SKIP() << "jq is not installed";
        ASSERT_TRUE(home.isValid());
        ASSERT_TRUE(scratch.isValid());
        // Built here and not as a plain member, so that a skip or an invalid scratch folder is
        // found before any window exists.
        window = std::make_unique<MainWindow>();
        path = MainWindow::hotkeysFilePath();
    }

    static HotkeyRegistry &registry() { return HotkeyRegistry::instance(); }
    QAction *action(const char *name) const { return registry().actionByName(QString::fromLatin1(name)); }
    // Every registered action's shortcuts, to tell "nothing changed".
    static QMap<QString, QList<QKeySequence>> allShortcuts()
    {
        // Keyed by object name and holding whole lists, so a change to a second chord is noticed
        // as well as one to the first.
        QMap<QString, QList<QKeySequence>> all;
        for (QAction *a : registry().registeredActions())
            all.insert(a->objectName(), a->shortcuts());
        return all;
    }

    testsupport::ScratchHome home;
    testsupport::ScratchPrefsFolder scratch;
    std::unique_ptr<MainWindow> window;
    QString path;
};

TEST_F(HotkeyRegistryOracleTest, OnlyShortcutsThatDifferFromTheDefaultsAreWritten)
{
    struct Row {
        const char *what;
        std::function<void()> change;
        const char *filter;
    };
    // An untouched action is left out of the file, so a cleared one has to be written as an empty
    // string to be told apart from it. Setting actionUndo back to Ctrl+Z, its default, removes it
    // from the file again.
    const Row rows[] = {
        {"nothing changed", [] {}, ". == {}"},
        {"actionUndo changed",
         [this] { registry().setShortcut(action("actionUndo"), QKeySequence("Ctrl+Alt+U")); },
         ". == {\"actionUndo\": \"Ctrl+Alt+U\"}"},
        {"actionUndo changed and back",
         [this] {
             registry().setShortcut(action("actionUndo"), QKeySequence("Ctrl+Alt+U"));
             registry().setShortcut(action("actionUndo"), QKeySequence("Ctrl+Z"));
         },
         ". == {}"},
        {"action_New cleared", [this] { registry().setShortcut(action("action_New"), QKeySequence()); },
         ". == {\"action_New\": \"\"}"},
        {"an action without a default given one",
         [this] { registry().setShortcut(action("actionNew_Window"), QKeySequence("Ctrl+Alt+W")); },
         ". == {\"actionNew_Window\": \"Ctrl+Alt+W\"}"},
        {"a chord pair in the portable format",
         [this] { registry().setShortcut(action("actionUndo"), QKeySequence("Ctrl+K, Ctrl+U")); },
         ". == {\"actionUndo\": \"Ctrl+K, Ctrl+U\"}"},
        {"Stop Laser's two chords replaced by one",
         [this] { registry().setShortcut(action("actionStop_Laser"), QKeySequence("Ctrl+Alt+F8")); },
         ". == {\"actionStop_Laser\": \"Ctrl+Alt+F8\"}"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        // The rows share one registry; without this, changes of earlier rows would appear in the
        // file too.
        registry().resetToDefaults();
        row.change();
        ASSERT_TRUE(registry().save(path));
        QString said;
        EXPECT_TRUE(jqTrue(QString::fromLatin1(row.filter), path, &said))
            << testsupport::readBytes(path).toStdString() << said.toStdString();
        // Written indented, one member a line.
        EXPECT_TRUE(testsupport::readBytes(path).startsWith("{\n"));
    }
}

TEST_F(HotkeyRegistryOracleTest, EachKindOfFileIsAppliedOrRefusedWhole)
{
    // Being valid JSON and being accepted are separate: an array parses in jq, yet load() must
    // refuse it.
    struct Row {
        const char *what;
        QByteArray file;
        bool validJson; // as jq judges it
        bool loads;
        std::function<void()> check;
    };
    QAction *undo = action("actionUndo");
    QAction *newAction = action("action_New");
    const QKeySequence ctrlZ("Ctrl+Z");
    // A value of the wrong type does not refuse the file. With 5 for actionUndo, load() still
    // returns true and the action ends up without a shortcut, not with its default Ctrl+Z.
    const Row rows[] = {
        {"an empty string removes the shortcut", "{\"action_New\": \"\"}", true, true,
         [&] { EXPECT_TRUE(newAction->shortcuts().isEmpty()); }},
        {"a value that is no string is no shortcut", "{\"actionUndo\": 5}", true, true,
         [&] { EXPECT_TRUE(undo->shortcuts().isEmpty()); }},
        {"unknown and excluded names are skipped, the rest applies",
         "{\"actionNo_Such\": \"Ctrl+F3\", \"actionTest_Fire_Glowmark\": \"Ctrl+F2\", "
         "\"actionUndo\": \"Ctrl+Alt+U\", \"actionView_Style\": \"Ctrl+F1\"}",
         true, true,
         [&] {
             EXPECT_EQ(undo->shortcut(), QKeySequence("Ctrl+Alt+U"));
             EXPECT_EQ(registry().actionByShortcut(QKeySequence("Ctrl+F1")), nullptr);
             // This action exists in the window but is excluded from the registry, so it is looked
             // up through the window to show that the file did not reach it.
             QAction *style = window->findChild<QAction *>(QStringLiteral("actionView_Style"));
             ASSERT_NE(style, nullptr);
             EXPECT_NE(style->shortcut(), QKeySequence("Ctrl+F1"));
         }},
        {"invalid JSON", "{\"actionUndo\": \"Ctrl+Alt+U\",", false, false, [&] { EXPECT_EQ(undo->shortcut(), ctrlZ); }},
        {"JSON that is no object", "[\"actionUndo\", \"Ctrl+Alt+U\"]", true, false,
         [&] { EXPECT_EQ(undo->shortcut(), ctrlZ); }},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        registry().resetToDefaults();
        ASSERT_TRUE(testsupport::writeBytes(path, row.file));
        // The constant filter is true for any input that parses, so this tests the row's own file
        // before load() is judged by it.
        EXPECT_EQ(jqTrue(QStringLiteral("true"), path), row.validJson) << "the fixture is not what the row says";
        // Taken after the reset and before the load, so a refused file is compared with the
        // defaults.
        const auto before = allShortcuts();
        testsupport::LogCapture log;
        EXPECT_EQ(registry().load(path), row.loads);
        row.check();
        if (!row.loads)
            EXPECT_EQ(allShortcuts(), before) << "a refused file changes nothing";
        // A name that does not exist and an excluded one are logged with the same message.
        if (row.file.contains("actionNo_Such"))
            for (const char *name : {"actionNo_Such", "actionTest_Fire_Glowmark", "actionView_Style"})
                EXPECT_TRUE(log.contains(QStringLiteral("Action not found: ") + QLatin1String(name))) << name;
    }
    QFile::remove(path);
    EXPECT_FALSE(registry().load(path)) << "a missing file";
}

TEST_F(HotkeyRegistryOracleTest, AClearedShortcutComesBackClearedFromItsFile)
{
    QAction *newAction = action("action_New");
    registry().setShortcut(newAction, QKeySequence());
    ASSERT_TRUE(registry().save(path));
    ASSERT_TRUE(jqTrue(QStringLiteral(".action_New == \"\""), path));
    // Brings Ctrl+N back first, so that the empty shortcut found after loading can only come from
    // the file.
    registry().resetToDefaults();
    ASSERT_EQ(newAction->shortcut(), QKeySequence("Ctrl+N"));
    ASSERT_TRUE(registry().load(path));
    EXPECT_TRUE(newAction->shortcuts().isEmpty());
    // The lookup by chord must have let go of Ctrl+N too, not just the action.
    EXPECT_EQ(registry().actionByShortcut(QKeySequence("Ctrl+N")), nullptr);
}

// Large enough to give a save some length, so that a kill can land inside it. The parent's filter
// expects the same count.
constexpr int kBulkActions = 5000;
// Carries the target path to the child and also switches it on: without it the child test skips
// itself in an ordinary run.
const char kKillChildVariable[] = "KF_HOTKEYS_KILL_PATH";

// The child of the test below: saves a large file again and again, each time with every
// shortcut changed, and says so after each save, until it is killed.
TEST(HotkeyRegistryKillChild, SavesUntilKilled)
{
    const QString target = qEnvironmentVariable(kKillChildVariable);
    if (target.isEmpty())
        GTEST_SKIP() << "run by HotkeyRegistryOracleTest.AKilledSaveLeavesTheOldOrTheNewFileWhole";
    // Parent of all the actions, declared before the registry so that it outlives it.
    QWidget root;
    for (int i = 0; i < kBulkActions; ++i) {
        auto *a = new QAction(QStringLiteral("Bulk %1").arg(i), &root);
        // Padded to five digits, giving distinct names from actionBulk_00000 to actionBulk_04999;
        // the saved file uses these names as its keys.
        a->setObjectName(QStringLiteral("actionBulk_%1").arg(i, 5, 10, QLatin1Char('0')));
        root.addAction(a);
    }
    // A registry of its own, filled from root after the actions were added. They start without
    // shortcuts, so either chord differs from the default and every action is written.
    HotkeyRegistry registry;
    registry.init(&root);
    const QKeySequence versions[] = {QKeySequence("Ctrl+Shift+A"), QKeySequence("Alt+B")};
    // Even rounds write Ctrl+Shift+A and odd rounds Alt+B. Each file is therefore uniform, and a
    // mixture of two saves would show two values.
    for (int round = 0;; ++round) {
        for (QAction *a : root.actions())
            registry.setShortcut(a, versions[round % 2]);
        ASSERT_TRUE(registry.save(target));
        // endl flushes; in a pipe the line could otherwise sit in the buffer while the parent
        // waits for it.
        std::cout << "saved" << std::endl;
    }
}

TEST_F(HotkeyRegistryOracleTest, AKilledSaveLeavesTheOldOrTheNewFileWhole)
{
    // Accepts only a file with all 5000 members sharing one of the two chords. A cut file fails to
    // parse or has too few members, and a mixed one gives two unique values.
    const QString filter = QStringLiteral("length == %1 and ([.[]] | unique) as $v | ($v | length) == 1 and "
                                          "($v[0] == \"Ctrl+Shift+A\" or $v[0] == \"Alt+B\")")
                               .arg(kBulkActions);
    // Stopping after one to four saves changes which chord is being replaced: after one save the
    // file holds Ctrl+Shift+A while Alt+B comes next.
    for (int saves = 1; saves <= 4; ++saves) {
        SCOPED_TRACE(testing::Message() << "killed after " << saves << " saves");
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(kKillChildVariable), path);
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::SeparateChannels);
        // Starts this same test program again, limited to the child test.
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_filter=HotkeyRegistryKillChild.SavesUntilKilled")});
        ASSERT_TRUE(child.waitForStarted(10000));
        int seen = 0;
        QByteArray out;
        while (seen < saves) {
            ASSERT_TRUE(child.waitForReadyRead(60000)) << "the child stopped saving";
            out += child.readAllStandardOutput();
            // Counted over all output so far, because one read may bring half a line or several
            // lines.
            seen = int(out.count("saved\n"));
        }
        // The child is in its next save by now, or about to be.
        ::kill(pid_t(child.processId()), SIGKILL);
        // Waits until the child is gone, so that nothing can still be writing when jq reads the
        // file.
        ASSERT_TRUE(child.waitForFinished(10000));
        QString said;
        EXPECT_TRUE(jqTrue(filter, path, &said)) << said.toStdString();
    }
}

} // namespace

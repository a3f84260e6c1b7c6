// The profile manager as the operator uses it, on a real X server (the test runs itself again
// under xvfb-run), in a scratch configuration folder; a chosen profile starts a stand-in program
// whose command line is read back from /proc.
#include "ui/prefs/ProfileManager.h"

#include "core/AppGlobals.h"
#include "core/SettingsFolder.h"
#include "support/ScratchHome.h"
#include "support/ScriptedMessageBoxes.h"
#include "support/XvfbRun.h"
#include "ui/prefs/PrefsLifecycle.h"
#include "ui/prefs/Profiles.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <csignal>

namespace {

// Only the presence of this variable counts, not its value. The same name goes to runUnderXvfb at
// the end of the file and to inChild(), so that both sides agree on which run is which.
const char* const kChildVariable = "KF_PROFILEMANAGER_XVFB_CHILD";

bool inChild()
{
    return qEnvironmentVariableIsSet(kChildVariable);
}

// A file that cannot be opened gives the same empty array as an empty one, so a check against
// non-empty text also shows that the file exists.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// ASSERT_TRUE needs a function returning void, and on failure it leaves only this helper: the
// calling test is marked failed but goes on. The parent folder is made first because QFile does
// not create missing folders, so tests also use this to set up a profile's folder.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Starts a shell script that waits, with the arguments the program would get, as if this
// process had been started as "kerfora plan.kfpj".
class StandInLauncher : public ProfileLauncher
{
public:
    explicit StandInLauncher(QString script) : script(std::move(script)) {}
    ~StandInLauncher() override
    {
        // A pid of 0 means nothing was started. Without this check kill() would send SIGKILL to
        // the test's own process group.
        if (pid > 0)
            ::kill(pid_t(pid), SIGKILL);
    }
    // The argument list is fixed here, so the result does not depend on how the test program
    // itself was started. pid is filled in through the last argument and stays 0 as long as
    // start() is not called, which the tests use as proof that nothing was launched.
    void start(const QString& folder, bool keepArguments) override
    {
        launchNewInstance(script, {"kerfora", "plan.kfpj"}, folder, keepArguments, QString(), &pid);
    }
    // The command line once the started process runs the stand-in (it is this program's own
    // for the moment between the fork and the exec).
    QStringList commandLine() const
    {
        QStringList args;
        // At most 200 tries of 10 ms, about 2 seconds. The kernel runs a "#!/bin/sh" script as
        // "/bin/sh <script> <arguments>", so the script's path at index 1 shows that the exec is
        // done. On timeout the last list read is returned, and the caller's comparison then prints
        // it.
        for (int i = 0; i < 200; ++i) {
            args = readCommandLine();
            if (args.size() > 1 && args.at(1) == script)
                break;
            QTest::qWait(10);
        }
        return args;
    }
    QStringList readCommandLine() const
    {
        const QList<QByteArray> parts = readFile(QStringLiteral("/proc/%1/cmdline").arg(pid)).split('\0');
        QStringList args;
        for (const QByteArray& part : parts)
            args << QString::fromUtf8(part);
        // /proc ends each argument with a zero byte, so "a\0b\0" splits into "a", "b" and an empty
        // part. Just that last part is dropped; an empty argument in the middle stays. An empty
        // read, as for a process that is gone, gives an empty list.
        if (!args.isEmpty() && args.last().isEmpty())
            args.removeLast();
        return args;
    }
    QString script;
    qint64 pid = 0;
};

class ProfileManagerXvfb : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!inChild())
            GTEST_SKIP() << "runs under xvfb-run (ProfileManagerXvfbRun)";
        ASSERT_TRUE(home.isValid());
        config = profileFolder(QString());
        QDir().mkpath(config);
        // Saved before the next line overwrites it, because appGlobals is shared by the whole
        // process and TearDown puts the value back.
        savedFolder = appGlobals.settingsFolder;
        appGlobals.settingsFolder = config;
        standIn = home.root() + "/standin.sh";
        // The sleep keeps the process alive well beyond the 2 seconds commandLine() may need, and
        // ends it even if it is never killed. Sending its output to /dev/null keeps it from
        // holding the test run's output open.
        writeFile(standIn, "#!/bin/sh\nexec >/dev/null 2>&1\nsleep 30\n");
        // The script is started directly, not as an argument of a shell, so it needs the execute
        // permission.
        QFile::setPermissions(standIn, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    void TearDown() override { appGlobals.settingsFolder = savedFolder; }

    // The names come in button order, so comparing them checks the order too. The tests rely on
    // it: index 0 is the default profile, index 1 the first stored one.
    static QStringList texts(const ProfileManager& dialog)
    {
        QStringList names;
        for (QToolButton* b : dialog.profileButtons())
            names << b->text();
        return names;
    }
    static bool shown(ProfileManager& dialog)
    {
        dialog.show();
        return QTest::qWaitForWindowExposed(&dialog, 5000);
    }

    testsupport::ScratchHome home;
    QString config;
    QString savedFolder;
    QString standIn;
};

TEST_F(ProfileManagerXvfb, AFirstProfileIsAddedFromNothing)
{
    ProfileManager dialog(nullptr, false);
    ASSERT_TRUE(shown(dialog));
    EXPECT_TRUE(dialog.profileButtons().isEmpty());
    ASSERT_NE(dialog.addButton(), nullptr);
    EXPECT_TRUE(dialog.addButton()->isVisible());
    EXPECT_TRUE(dialog.lblGreeting->text().contains("Click the button below to add your first profile."));
    EXPECT_FALSE(dialog.frameEdit->isVisible());
    // The six numbered pictures are offered, the default profile's logo is not.
    ASSERT_EQ(dialog.lstIcons->count(), 6);
    EXPECT_EQ(dialog.lstIcons->item(0)->data(Qt::UserRole), "profile_0");
    EXPECT_FALSE(dialog.lstIcons->item(0)->icon().pixmap(96, 96).isNull()) << "the picture does not load";

    QTest::mouseClick(dialog.addButton(), Qt::LeftButton);
    ASSERT_TRUE(dialog.frameEdit->isVisible());
    EXPECT_FALSE(dialog.pbSaveProfile->isEnabled());
    QTest::keyClicks(dialog.txtProfileName, "CO2 Laser");
    EXPECT_TRUE(dialog.pbSaveProfile->isEnabled());
    // Not the first row, so a dialog that stored the first picture whatever was selected would
    // fail the comparison below.
    dialog.lstIcons->setCurrentRow(2);
    QTest::mouseClick(dialog.pbSaveProfile, Qt::LeftButton);

    const QJsonObject stored = QJsonDocument::fromJson(readFile(profilesFilePath())).object();
    // Just that profile: a missing file gave an empty list, without the default entries.
    ASSERT_EQ(stored.size(), 1) << readFile(profilesFilePath()).toStdString();
    // The dialog makes up the id, so the test can check only its form and not a fixed value.
    // first() is valid because the size was asserted to be 1.
    const QString id = stored.keys().first();
    EXPECT_TRUE(isValidProfileId(id)) << id.toStdString();
    // Comparing whole maps ignores the order of the keys but fails on any extra one.
    EXPECT_EQ(stored.value(id).toObject().toVariantMap(),
              (QVariantMap{{"name", "CO2 Laser"}, {"icon", dialog.lstIcons->item(2)->data(Qt::UserRole)}}));
    EXPECT_EQ(texts(dialog), (QStringList{"Default", "CO2 Laser"}));
    EXPECT_FALSE(dialog.frameEdit->isVisible());
    EXPECT_TRUE(dialog.addButton()->isVisible()) << "the Add button was lost in the reload";
}

TEST_F(ProfileManagerXvfb, DuplicateThenCancelLeavesTheFolderButNoEntry)
{
    writeFile(profileFolder("Src12345") + "/prefs.ini", "[General]\n");
    writeFile(profilesFilePath(), R"({"Src12345": {"name": "Laser", "icon": "profile_3"}})");
    // Kept as raw bytes, so the comparison after Cancel also notices a file rewritten with the
    // same content in another layout.
    const QByteArray registry = readFile(profilesFilePath());
    ProfileManager dialog(nullptr, false);
    ASSERT_TRUE(shown(dialog));
    ASSERT_EQ(texts(dialog), (QStringList{"Default", "Laser"}));
    EXPECT_EQ(dialog.profileButtons().at(0)->menu(), nullptr) << "the default profile has no menu";
    QMenu* menu = dialog.profileButtons().at(1)->menu();
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->actions().size(), 3);
    menu->actions().at(1)->trigger(); // Duplicate
    ASSERT_TRUE(dialog.frameEdit->isVisible());
    EXPECT_EQ(dialog.txtProfileName->text(), "Laser (Duplicate)");
    // Read while the edit is open: after Cancel no registry entry names the copied folder, and
    // this id is the only way to find it.
    const QString newId = dialog.editingId();
    ASSERT_TRUE(isValidProfileId(newId));

    QTest::mouseClick(dialog.pbCancelProfile, Qt::LeftButton);
    EXPECT_EQ(readFile(profileFolder(newId) + "/prefs.ini"), "[General]\n");
    EXPECT_EQ(readFile(profilesFilePath()), registry);
    EXPECT_EQ(texts(dialog), (QStringList{"Default", "Laser"}));
}

TEST_F(ProfileManagerXvfb, DeleteAsksAndThenRemovesFolderAndEntry)
{
    writeFile(profileFolder("Del12345") + "/prefs.ini", "x");
    writeFile(profilesFilePath(), R"({"Del12345": {"name": "Old", "icon": "profile_0"}})");
    testsupport::ScriptedMessageBoxes boxes;
    testsupport::InstalledMessageBoxes installed(boxes);
    // Used up in order: the first Delete gets No and must change nothing, the second gets Yes. The
    // scripted answers also keep a modal box from blocking the test.
    boxes.yesNoAnswers = {false, true};
    ProfileManager dialog(nullptr, false);
    ASSERT_TRUE(shown(dialog));
    dialog.profileButtons().at(1)->menu()->actions().at(0)->trigger();
    EXPECT_TRUE(QDir(profileFolder("Del12345")).exists()) << "deleted though the answer was No";
    dialog.profileButtons().at(1)->menu()->actions().at(0)->trigger();
    EXPECT_FALSE(QDir(profileFolder("Del12345")).exists());
    EXPECT_EQ(texts(dialog), QStringList{"Default"});
    ASSERT_EQ(boxes.shown.size(), 2);
    EXPECT_EQ(boxes.shown.at(0).title, "Delete Profile");
    EXPECT_EQ(boxes.shown.at(0).text, "Are you sure you want to delete profile \"Old\"?");
}

TEST_F(ProfileManagerXvfb, LaunchModeOnlyPicksAndPassesTheFileOn)
{
    writeFile(profilesFilePath(), R"({"**ShowAtStart**": true, "Fib34567": {"name": "Fiber", "icon": "profile_1"}})");
    // Declared before the dialog, so it outlives the dialog that holds a pointer to it.
    StandInLauncher launcher(standIn);
    ProfileManager dialog(nullptr, true, &launcher);
    ASSERT_TRUE(shown(dialog));
    EXPECT_EQ(texts(dialog), (QStringList{"Default", "Fiber"}));
    for (QToolButton* b : dialog.profileButtons())
        EXPECT_EQ(b->menu(), nullptr);
    EXPECT_FALSE(dialog.addButton()->isVisible());
    EXPECT_FALSE(dialog.chkShowAtStart->isVisible());
    EXPECT_FALSE(dialog.buttonBox->isVisible());
    EXPECT_TRUE(dialog.lblGreeting->text().contains("Please choose the profile to launch."));
    // The limit is 500 pixels, or the minimum width where that is larger: a minimum of 620 would
    // allow 620.
    EXPECT_LE(dialog.width(), qMax(500, dialog.minimumWidth()));

    QTest::mouseClick(dialog.profileButtons().at(1), Qt::LeftButton);
    EXPECT_TRUE(dialog.launched());
    EXPECT_FALSE(dialog.isVisible());
    ASSERT_GT(launcher.pid, 0);
    // From "kerfora plan.kfpj" the program name is dropped and the file is kept, then the options
    // for the chosen profile's folder follow.
    EXPECT_EQ(launcher.commandLine(),
              (QStringList{"/bin/sh", standIn, "plan.kfpj", "--forcenew", "--prefsdir", profileFolder("Fib34567")}));
}

TEST_F(ProfileManagerXvfb, ManagerModeStartsAnotherProcessWithoutTheArguments)
{
    writeFile(profilesFilePath(), R"({"Fib34567": {"name": "Fiber", "icon": "profile_1"}})");
    StandInLauncher launcher(standIn);
    ProfileManager dialog(nullptr, false, &launcher);
    ASSERT_TRUE(shown(dialog));
    QTest::mouseClick(dialog.profileButtons().at(1), Qt::LeftButton);
    EXPECT_TRUE(dialog.launched());
    // The same start as in launch mode, but plan.kfpj is gone because the dialog passes
    // keepArguments as false here.
    EXPECT_EQ(launcher.commandLine(),
              (QStringList{"/bin/sh", standIn, "--forcenew", "--prefsdir", profileFolder("Fib34567")}));
}

TEST_F(ProfileManagerXvfb, ClosingTheChooserGoesOnWithTheDefaultProfile)
{
    writeFile(profilesFilePath(), R"({"**ShowAtStart**": true, "Fib34567": {"name": "Fiber", "icon": "profile_1"}})");
    StandInLauncher launcher(standIn);
    {
        ProfileManager dialog(nullptr, true, &launcher);
        ASSERT_TRUE(shown(dialog));
        dialog.close();
        EXPECT_FALSE(dialog.launched());
    }
    {
        // Choosing the default profile in launch mode starts nothing either.
        ProfileManager dialog(nullptr, true, &launcher);
        ASSERT_TRUE(shown(dialog));
        QTest::mouseClick(dialog.profileButtons().at(0), Qt::LeftButton);
        EXPECT_FALSE(dialog.launched());
    }
    // One launcher serves both dialogs, so this single check covers closing as well as picking the
    // default.
    EXPECT_EQ(launcher.pid, 0);
}

// A plain TEST without the fixture, so it does its work in the outer run, where the fixture's
// tests skip themselves.
TEST(ProfileManagerXvfbRun, UnderARealXServer)
{
    if (inChild())
        GTEST_SKIP() << "already the run under xvfb-run";
    if (testsupport::xvfbToolsMissing())
        GTEST_SKIP() << "xvfb-run or xdotool is not installed (scripts/install-deps.sh installs them)";
    // The dot in the filter matters: "ProfileManagerXvfb.*" matches the fixture's tests but not
    // ProfileManagerXvfbRun, so the inner run does not select this test again.
    testsupport::runUnderXvfb(kChildVariable, QStringLiteral("ProfileManagerXvfb.*"));
}

} // namespace

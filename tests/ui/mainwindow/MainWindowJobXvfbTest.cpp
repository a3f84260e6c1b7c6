// A job saved into a folder nobody may write to, with the real boxes in a shown main window on
// a real X server and the file-dialog program's stand-in choosing the name: the failure is
// told with the path (the box kept as a screenshot under screenshots/). The test runs itself
// again under xvfb-run; skipped where xvfb-run or xdotool is missing.
#include "ui/mainwindow/MainWindow.h"

#include "core/AppGlobals.h"
#include "document/CutLayerLists.h"
#include "document/DeviceDefinition.h"
#include "document/LaserDocument.h"
#include "document/shapes/RectShape.h"
#include "laser/ConnectionKind.h"
#include "laser/gcode/Protocol_GCode_Custom.h"
#include "support/FakeProtocol.h"
#include "support/ReadOnlyFolder.h"
#include "support/ScratchHome.h"
#include "support/ScratchPrefsFolder.h"
#include "support/XvfbRun.h"
#include "ui/dialogs/FileDialog.h"
#include "ui/dialogs/WidgetMessageBoxes.h"
#include "ui/mainwindow/Ui_MainWindow.h"
#include "ui/prefs/AppPrefs.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

// Only the variable's presence counts, so even an empty value makes inChild() true. The last test
// hands this name to runUnderXvfb, and the other two skip themselves wherever it is not set.
const char *const kChildVariable = "KF_JOB_SAVE_XVFB_CHILD";

bool inChild()
{
    return qEnvironmentVariableIsSet(kChildVariable);
}

TEST(MainWindowJobXvfb, SaveIntoAReadOnlyFolderTellsThePath)
{
    if (!inChild())
        GTEST_SKIP() << "runs under xvfb-run (MainWindowJobXvfbRun)";
    // Both scratch places are declared before the window, so they are still there while it closes
    // and is destroyed.
    testsupport::ScratchHome home;
    testsupport::ScratchPrefsFolder scratch;
    ASSERT_TRUE(home.isValid());
    ASSERT_TRUE(scratch.isValid());
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // An empty path means no read-only folder could be had here. The reason is in why, and the
    // test is then skipped, not failed.
    const testsupport::ReadOnlyFolder locked(dir);
    if (locked.path.isEmpty())
        GTEST_SKIP() << locked.why;
    const QString folder = locked.path;
    const QString path = folder + QStringLiteral("/job.gc");

    // The stand-in answers the save request with the path, as the user's choice.
    const QString answer = dir.filePath(QStringLiteral("answer"));
    {
        // The inner scope closes the file, so the whole answer is on disk before the dialog
        // program is asked.
        QFile f(answer);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The answer is a UTF-8 byte order mark, the path in UTF-8, then CR LF. The path expected
        // in the error text further down has neither the mark nor the line end, so both must be
        // stripped on the way.
        f.write("\xef\xbb\xbf" + path.toUtf8() + "\r\n");
    }
    qputenv("KF_FAKE_DIALOG_ANSWER", answer.toLocal8Bit());
    qputenv("KF_FAKE_DIALOG_EXIT", "1");
    setFileDialogProgram(QStringLiteral(KF_FAKE_FILE_DIALOG));

    // Declared outside the window's block because MessageBoxes is handed its address: it has to
    // outlive the window, and is uninstalled below before it goes out of scope.
    WidgetMessageBoxes realBoxes;
    MessageBoxes::install(&realBoxes);
    {
        MainWindow window;
        window.resize(1200, 800);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, 5000));
        appGlobals.prefs->UseExternalFileDialog = true;
        // This device and the protocol below are declared after the window, so they are destroyed
        // before it. That is why the globals pointing at them are set back to null before the
        // block ends.
        DeviceDefinition device;
        device.Name = QStringLiteral("Save test");
        device.Width = 200.0f;
        device.Height = 100.0f;
        device.Settings = {{"EnableBoundsCheck", false}};
        testsupport::FakeProtocol protocol;
        protocol.jobFileType = QStringLiteral("GCode");
        protocol.jobFileFilter = QStringLiteral("gc;nc");
        protocol.generatedOutput = "G0 X0 Y0\nG1 X10 Y10\n";
        appGlobals.device = &device;
        appGlobals.protocol = &protocol;
        appGlobals.workspace.workspaceSize = {200, 100};
        appGlobals.workspace.machineSize = {200, 100};

        auto *rect = new RectShape;
        rect->halfWidth = 10.0f;
        rect->halfHeight = 5.0f;
        rect->cutSetting = cutSettingAt(0, false);
        // Centred on (50, 50) with half sizes 10 and 5, the rectangle spans 40 to 60 across and 45
        // to 55 down. That is the Rect2(40, 45, 20, 10) given to buildJob, well inside the 200 by
        // 100 workspace.
        rect->setTransform(Matrix2x3::fromTranslation({50, 50}));
        appGlobals.document->addShape(rect, true);

        QString title, text;
        QTimer closer;
        // buildJob does not return while a modal box is open, so the box is answered from this
        // timer, which fires inside the box's own event loop. Ticks that come before a visible
        // message box do nothing and wait for the next one.
        QObject::connect(&closer, &QTimer::timeout, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box || !box->isVisible())
                return;
            // Only the first box is recorded and answered; stopping here keeps a later tick from
            // overwriting its title and text. Both are read before Return closes the box.
            closer.stop();
            title = box->windowTitle();
            text = box->text();
            testsupport::keepScreenShot(*box, "job_save_failed.png");
            QTest::keyClick(box, Qt::Key_Return);
        });
        closer.start(50);
        QList<Shape *> shapes{rect};
        Rect2 bounds(40, 45, 20, 10);
        // By the time this returns the box has been answered, so title and text are filled for the
        // checks. Had no box come up, they would still be empty and the checks would fail.
        window.buildJob(shapes, bounds, JobKind::Save, 2, nullptr, nullptr);
        closer.stop();

        EXPECT_EQ(title, QStringLiteral("Save failed"));
        EXPECT_EQ(text, QStringLiteral("Kerfora was unable to write to '%1'").arg(path));
        // A failed save must leave no empty or partial file behind, and the busy flag must be down
        // again.
        EXPECT_FALSE(QFile::exists(path));
        EXPECT_FALSE(window.jobBusy);
        appGlobals.protocol = nullptr;
        appGlobals.device = nullptr;
        appGlobals.undoStack.clear();
        // The test's shapes are not the user's work: closing asks nothing.
        appGlobals.document->modified = false;
        ASSERT_TRUE(window.close());
    }
    MessageBoxes::install(nullptr);
    setFileDialogProgram(QString());
    // The environment belongs to the whole process, so these values would otherwise carry over
    // into the next test run in it.
    qunsetenv("KF_FAKE_DIALOG_ANSWER");
    qunsetenv("KF_FAKE_DIALOG_EXIT");
}

// A custom device whose tool_off block names a variable there is not: Save shows the block's
// error and writes nothing over the file already there; Start hands nothing to the driver and
// logs no job.
class CountingWindow : public MainWindow
{
public:
    int loggedJobs = 0;

protected:
    // Counts in place of the base method, which is not called, so no log entry is written from
    // here.
    void logJob(const QString &) override { ++loggedJobs; }
};

// Replaces only the sending step. Everything before it, the expansion of the device's GCode blocks
// included, is still the real custom driver's.
class CountingCustomDriver : public Protocol_GCode_Custom
{
public:
    int sentJobs = 0;
    int SendJob(const QByteArray &, const QString &, int) override
    {
        // Reports success without calling the base, so a job that wrongly got this far would be
        // counted and nothing would be sent.
        ++sentJobs;
        return kJobSent;
    }
};

// Save and Start are tried in one window: Save through its button with the protocol activateDevice
// sets up, Start through buildJob with the counting driver put in its place.
TEST(MainWindowJobXvfb, ACustomJobWithABrokenBlockIsNeitherSavedNorStarted)
{
    if (!inChild())
        GTEST_SKIP() << "runs under xvfb-run (MainWindowJobXvfbRun)";
    testsupport::ScratchHome home;
    testsupport::ScratchPrefsFolder scratch;
    ASSERT_TRUE(home.isValid());
    ASSERT_TRUE(scratch.isValid());
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("job.gc"));
    // Written and read back without the Text flag, so line ends are not translated and the
    // comparison is byte for byte.
    const QByteArray old("G0 X1 Y1\n");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(old);
    }
    const QString answer = dir.filePath(QStringLiteral("answer"));
    {
        QFile f(answer);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("\xef\xbb\xbf" + path.toUtf8() + "\r\n");
    }
    qputenv("KF_FAKE_DIALOG_ANSWER", answer.toLocal8Bit());
    qputenv("KF_FAKE_DIALOG_EXIT", "1");
    setFileDialogProgram(QStringLiteral(KF_FAKE_FILE_DIALOG));

    WidgetMessageBoxes realBoxes;
    MessageBoxes::install(&realBoxes);
    // The device outlives the window, whose closing still writes settings into it.
    DeviceDefinition device;
    device.Name = QStringLiteral("Custom GCode");
    device.DisplayName = QStringLiteral("Broken block");
    device.connectionKind = ConnectionKindId::Serial;
    device.Width = 200.0f;
    device.Height = 100.0f;
    device.Settings = {{"EnableBoundsCheck", false},
                       {"GCodeFlavor", "grbl"},
                       {"GCodeBlocks", QJsonObject{{"tool_off", "M5 S{powr}"}}}};
    CountingCustomDriver driver;
    {
        CountingWindow window;
        window.resize(1200, 800);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, 5000));
        appGlobals.prefs->UseExternalFileDialog = true;
        // Job logging is switched on so that a count of zero shows the job was refused, not that
        // logging was off.
        appGlobals.prefs->SaveJobLog = true;
        // Chosen as the device list chooses it, its port not yet chosen.
        appGlobals.device = &device;
        window.activateDevice(&device, QString(), false);
        ASSERT_NE(appGlobals.protocol, nullptr);

        auto *rect = new RectShape;
        rect->halfWidth = 10.0f;
        rect->halfHeight = 5.0f;
        rect->cutSetting = cutSettingAt(0, false);
        rect->setTransform(Matrix2x3::fromTranslation({50, 50}));
        appGlobals.document->addShape(rect, true);

        QStringList titles, texts;
        QTimer closer;
        // Unlike in the test above, the timer runs on after a box, since two are expected: one
        // from Save, one from Start. Each is added to the lists, and only the first is kept as a
        // screenshot.
        QObject::connect(&closer, &QTimer::timeout, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box || !box->isVisible())
                return;
            titles << box->windowTitle();
            texts << box->text();
            if (titles.size() == 1)
                testsupport::keepScreenShot(*box, "job_refused.png");
            QTest::keyClick(box, Qt::Key_Return);
        });
        closer.start(50);
        // The window's own Save button; Start as its button hands the job on once connected.
        ASSERT_TRUE(window.ui->pbSaveToUFile->isEnabled());
        // click() runs the whole save before it returns, its box included, so the first title
        // belongs to Save and the second to Start.
        window.ui->pbSaveToUFile->click();
        // The protocol set by activateDevice is let go before the counting driver takes its place.
        // SetDevice then gives the driver the same device, and with it the same broken block.
        window.releaseDevice();
        driver.SetDevice(&device);
        appGlobals.protocol = &driver;
        QList<Shape *> shapes{rect};
        window.buildJob(shapes, Rect2(40, 45, 20, 10), JobKind::Start, 2, nullptr, nullptr);
        closer.stop();

        // The exact list is compared, so a missing box, a third one or a different title fails
        // here before the texts are looked at.
        ASSERT_EQ(titles, (QStringList{QStringLiteral("Job not built"), QStringLiteral("Job not built")}));
        for (const QString &text : std::as_const(texts)) {
            EXPECT_TRUE(text.contains(QLatin1String("\"tool_off\" block has an error"))) << text.toStdString();
            EXPECT_TRUE(text.contains(QLatin1String("{powr}"))) << text.toStdString();
            EXPECT_TRUE(text.contains(QLatin1String("Line 1, Column 5"))) << text.toStdString();
        }
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_TRUE(f.readAll() == old);
        // The listing would also show a temporary or partial file left beside the target.
        // entryList sorts by name, hence answer before job.gc.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), (QStringList{QStringLiteral("answer"), QStringLiteral("job.gc")}));
        EXPECT_EQ(driver.sentJobs, 0);
        EXPECT_EQ(window.loggedJobs, 0);
        EXPECT_FALSE(window.jobBusy);
        appGlobals.protocol = nullptr;
        appGlobals.device = nullptr;
        appGlobals.undoStack.clear();
        appGlobals.document->modified = false;
        ASSERT_TRUE(window.close());
    }
    MessageBoxes::install(nullptr);
    setFileDialogProgram(QString());
    qunsetenv("KF_FAKE_DIALOG_ANSWER");
    qunsetenv("KF_FAKE_DIALOG_EXIT");
}

// The suite name differs from the others on purpose: the filter "MainWindowJobXvfb.*" needs a dot
// right after Xvfb, so the child run does not pick this test up and start itself again. The
// inChild() check stops it as well if it is chosen some other way.
TEST(MainWindowJobXvfbRun, UnderARealXServer)
{
    if (inChild())
        GTEST_SKIP() << "already the run under xvfb-run";
    if (testsupport::xvfbToolsMissing())
        GTEST_SKIP() << "xvfb-run or xdotool is not installed (scripts/install-deps.sh installs them)";
    testsupport::runUnderXvfb(kChildVariable, QStringLiteral("MainWindowJobXvfb.*"));
}

} // namespace

// The auto-save of a shown main window on a real X server: while the copy is written the status
// line shows "Auto-save in progress..." (kept as a screenshot under screenshots/), and the message
// is gone once the copy is done; a copy that cannot be written is told in the status line and
// the console, once, and so is the next one that is. The test runs itself again under
// xvfb-run; skipped where xvfb-run or xdotool is missing.
#include "ui/mainwindow/MainWindow.h"

#include "core/AppGlobals.h"
#include "core/ProcessServices.h"
#include "document/CutLayerLists.h"
#include "document/LaserDocument.h"
#include "document/shapes/RectShape.h"
#include "support/ScratchHome.h"
#include "support/ScratchPrefsFolder.h"
#include "support/XvfbRun.h"
#include "ui/docks/ConsoleWidget.h"
#include "ui/prefs/AppPrefs.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSet>
#include <QTest>

namespace {

const char *const kChildVariable = "KF_AUTOSAVE_XVFB_CHILD";

bool inChild()
{
    return qEnvironmentVariableIsSet(kChildVariable);
}

// The window, with what its status line read and looked like while the copy was written.
class WatchedWindow : public MainWindow
{
public:
    using MainWindow::autoSave;
    QString textWhileWriting;
    QImage shotWhileWriting;
    bool failWrites = false;

protected:
    bool writeAutoSaveCopy(LaserDocument &doc, QIODevice *device) override
    {
        textWhileWriting = statusLabel2->text();
        shotWhileWriting = testsupport::keepWidgetShot(statusLabel2, "autosave_in_progress.png");
        return !failWrites && MainWindow::writeAutoSaveCopy(doc, device);
    }
};

// A shown window holding one rectangle, modified.
void showWithAShape(WatchedWindow &window)
{
    window.resize(1400, 900);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, 5000));
    appGlobals.prefs->AutoSaveSeconds = 1;
    LaserDocument *doc = appGlobals.document;
    ASSERT_TRUE(doc);
    auto *rect = new RectShape;
    rect->cutSetting = cutSettingAt(1, false);
    rect->halfWidth = 10;
    rect->halfHeight = 5;
    doc->addShape(rect, true);
    doc->modified = true;
}

TEST(MainWindowAutoSaveXvfb, TheStatusLineShowsTheAutoSaveWhileTheCopyIsWritten)
{
    if (!inChild())
        GTEST_SKIP() << "runs under xvfb-run (MainWindowAutoSaveXvfbRun)";
    testsupport::ScratchHome home;
    testsupport::ScratchPrefsFolder scratch;
    ASSERT_TRUE(home.isValid());
    ASSERT_TRUE(scratch.isValid());
    ASSERT_TRUE(QDir().mkpath(documentsFolder()));
    {
        WatchedWindow window;
        showWithAShape(window);
        LaserDocument *doc = appGlobals.document;
        ASSERT_TRUE(doc);
        window.autoSaveStartedAt = 0; // long past: the copy is due

        window.autoSave();

        EXPECT_EQ(window.textWhileWriting, QStringLiteral("Auto-save in progress..."));
        ASSERT_FALSE(window.shotWhileWriting.isNull());
        EXPECT_TRUE(window.statusLabel2->text().isEmpty()) << window.statusLabel2->text().toStdString();
        EXPECT_FALSE(window.highlitMessageShown());
        EXPECT_TRUE(QFileInfo::exists(window.autoSaveFile));
        // The picture holds the message's text, not an empty label.
        QSet<QRgb> colours;
        for (int y = 0; y < window.shotWhileWriting.height(); ++y)
            for (int x = 0; x < window.shotWhileWriting.width(); ++x)
                colours.insert(window.shotWhileWriting.pixel(x, y));
        EXPECT_GT(colours.size(), 4);
        window.removeAutoSaveFiles();
        // The copy is no save: closing would ask about the unsaved project.
        doc->modified = false;
        ASSERT_TRUE(window.close());
    }
}

TEST(MainWindowAutoSaveXvfb, AFailedCopyIsToldInTheStatusLineAndTheConsoleOnce)
{
    if (!inChild())
        GTEST_SKIP() << "runs under xvfb-run (MainWindowAutoSaveXvfbRun)";
    testsupport::ScratchHome home;
    testsupport::ScratchPrefsFolder scratch;
    ASSERT_TRUE(home.isValid());
    ASSERT_TRUE(scratch.isValid());
    ASSERT_TRUE(QDir().mkpath(documentsFolder()));
    {
        WatchedWindow window;
        showWithAShape(window);
        auto *console = window.consoleDock->findChild<QPlainTextEdit *>(QStringLiteral("teConsole"));
        ASSERT_TRUE(console);
        window.failWrites = true;
        for (int attempt = 0; attempt < 2; ++attempt) {
            window.autoSaveStartedAt = 0;
            window.autoSave();
        }
        const QString copy = window.autoSaveFile;
        const QString warning = "Auto-save could not be written to " + copy + ": the project could not be written";
        EXPECT_EQ(window.statusLabel2->text(), warning);
        EXPECT_TRUE(window.highlitMessageShown());
        testsupport::keepWidgetShot(window.statusLabel2, "autosave_failed.png");
        EXPECT_EQ(console->toPlainText().count(warning), 1) << console->toPlainText().toStdString();
        EXPECT_FALSE(QFileInfo::exists(copy));

        // The next copy that is written is told, and the status line clears itself after.
        window.failWrites = false;
        window.autoSaveStartedAt = 0;
        window.autoSave();
        const QString written = "Auto-save written to " + copy;
        EXPECT_EQ(window.statusLabel2->text(), written);
        EXPECT_EQ(console->toPlainText().count(written), 1);
        EXPECT_TRUE(QFileInfo::exists(copy));
        EXPECT_TRUE(QTest::qWaitFor([&] { return window.statusLabel2->text().isEmpty(); }, 10000));
        EXPECT_FALSE(window.highlitMessageShown());
        window.removeAutoSaveFiles();
        appGlobals.document->modified = false;
        ASSERT_TRUE(window.close());
    }
}

TEST(MainWindowAutoSaveXvfbRun, UnderARealXServer)
{
    if (inChild())
        GTEST_SKIP() << "already the run under xvfb-run";
    if (testsupport::xvfbToolsMissing())
        GTEST_SKIP() << "xvfb-run or xdotool is not installed (scripts/install-deps.sh installs them)";
    testsupport::runUnderXvfb(kChildVariable, QStringLiteral("MainWindowAutoSaveXvfb.*"));
}

} // namespace

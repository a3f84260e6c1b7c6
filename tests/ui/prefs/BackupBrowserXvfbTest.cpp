// The backups browser on a real X server: rows, the newest selected on show, Load, the copy
// actions on the real clipboard and the summaries as the pane shows them. The tests run in a
// run of this binary under xvfb-run; they are skipped where xvfb-run is not installed.
#include "core/SafeFileRead.h"
#include "document/DeviceDefinition.h"
#include "support/HostileFiles.h"
#include "support/ScratchPrefsFolder.h"
#include "support/ScriptedMessageBoxes.h"
#include "support/XvfbRun.h"
#include "ui/prefs/AppPrefs.h"
#include "ui/prefs/BackupBrowser.h"
#include "ui/prefs/BackupHandler.h"
#include "ui/prefs/Ui_BackupBrowser.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QClipboard>
#include <QDateTime>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using testsupport::readBytes;
using testsupport::writeBytes;

namespace {

// Given to runUnderXvfb and looked up by inXvfbRun, so both sides must use this one name.
const char *const kChildVariable = "KF_BACKUPBROWSER_XVFB_CHILD";

bool inXvfbRun()
{
    // Only the presence of the variable counts, not its value.
    return qEnvironmentVariableIsSet(kChildVariable);
}

// One minute per step: 0 gives "20240101_000000" and 249 gives "20240101_040900". The fields have
// a fixed width, so the order of the names is the order of time.
QString stamp(int i)
{
    return QDateTime(QDate(2024, 1, 1), QTime(0, 0, 0)).addSecs(60 * i).toString("yyyyMMdd_hhmmss");
}

// A preferences file with one device of the given display name.
QByteArray prefsWithDevice(const QString &displayName)
{
    AppPrefs p;
    // The device goes through the program's own writer, so the summary is made from JSON of the
    // real layout.
    testsupport::addNamedDevice(p, displayName);
    return QJsonDocument(p.toJson(AppPrefsTarget{})).toJson();
}

// Looks for the role and not the text, so that a test can check the text "Load" separately. Gives
// null if no button has the role.
QPushButton *loadButton(BackupBrowser &browser)
{
    for (QAbstractButton *b : browser.form().buttonBox->buttons())
        if (browser.form().buttonBox->buttonRole(b) == QDialogButtonBox::AcceptRole)
            return qobject_cast<QPushButton *>(b);
    return nullptr;
}

// The text must match exactly; null means there is no such action, so callers check before they
// trigger it.
QAction *menuAction(BackupBrowser &browser, const QString &text)
{
    for (QAction *a : browser.contextMenu()->actions())
        if (a->text() == text)
            return a;
    return nullptr;
}

} // namespace

TEST(BackupBrowserXvfb, RunsUnderTheXServer)
{
    // Stops the run under the X server from starting another one.
    if (inXvfbRun())
        GTEST_SKIP() << "this is the run under the X server";
    if (QStandardPaths::findExecutable(QStringLiteral("xvfb-run")).isEmpty())
        GTEST_SKIP() << "xvfb-run is not installed (Debian xvfb)";
    // The filter names only the child suite, whose tests skip themselves when the variable is not
    // set.
    testsupport::runUnderXvfb(kChildVariable, QStringLiteral("BackupBrowserXvfbChild.*"));
}

TEST(BackupBrowserXvfbChild, NewestOfManySelectedAndLoaded)
{
    if (!inXvfbRun())
        GTEST_SKIP() << "run under xvfb-run by BackupBrowserXvfb.RunsUnderTheXServer";
    buildDefaultCutLayers();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    constexpr int kBackups = 250;
    // Each backup has a device named after its index, so the details pane shows which file was
    // really read.
    for (int i = 0; i < kBackups; ++i)
        ASSERT_TRUE(writeBytes(dir.filePath(stamp(i) + ".kfprefs"),
                               prefsWithDevice(QStringLiteral("laser %1").arg(i))));
    // Sorts among the time stamps by name but is none: never listed.
    ASSERT_TRUE(writeBytes(dir.filePath("notes.kfprefs"), "{}"));
    const QString newest = dir.filePath(stamp(kBackups - 1) + ".kfprefs");

    // The browser is given a pointer to the handler, so the handler is declared first and outlives
    // it.
    PrefsBackupHandler handler(dir.path());
    BackupBrowser browser(&handler);
    EXPECT_EQ(browser.windowTitle(), "Load Preferences Backup");
    QListWidget *list = browser.form().lstBackups;
    // 251 files lie in the folder, but notes.kfprefs gets no row.
    ASSERT_EQ(list->count(), kBackups);
    const QFileInfo newestInfo(newest);
    // Rows run from oldest to newest, so the newest backup is the last one. Its size is formatted
    // with the browser's locale, as the row does it.
    EXPECT_EQ(list->item(kBackups - 1)->text(),
              QStringLiteral("%1 (%2)").arg(backupTimestampText(newestInfo),
                                            browser.locale().formattedDataSize(newestInfo.size(), 2,
                                                                               QLocale::DataSizeIecFormat)));
    // Before the dialog is shown no backup is selected, and the pane holds only the hint.
    EXPECT_TRUE(browser.form().txtBackupDetails->toPlainText().contains("Select any item to the left"));

    browser.show();
    // The newest row is selected as part of showing, so the checks wait until the window is up.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&browser));
    EXPECT_EQ(list->currentRow(), kBackups - 1);
    EXPECT_EQ(browser.selectedPath(), newest);
    EXPECT_TRUE(browser.form().txtBackupDetails->toPlainText().contains(QStringLiteral("laser %1 (GRBL)").arg(kBackups - 1)));

    // Every row describes and returns the backup it shows.
    for (int row : {0, 1, 123}) {
        SCOPED_TRACE(row);
        // The loop ends on row 123, which is therefore the row that Load accepts below.
        list->setCurrentRow(row);
        EXPECT_EQ(browser.selectedPath(), dir.filePath(stamp(row) + ".kfprefs"));
        EXPECT_TRUE(browser.form().txtBackupDetails->toPlainText().contains(QStringLiteral("laser %1 (GRBL)").arg(row)));
    }
    QPushButton *load = loadButton(browser);
    ASSERT_NE(load, nullptr);
    EXPECT_EQ(load->text(), "Load");
    QTest::mouseClick(load, Qt::LeftButton);
    EXPECT_EQ(browser.result(), QDialog::Accepted);
    // The path must still be there after the dialog has closed, since that is when a caller asks
    // for it.
    EXPECT_EQ(browser.selectedPath(), dir.filePath(stamp(123) + ".kfprefs"));
}

TEST(BackupBrowserXvfbChild, CopyActionsUseTheClipboard)
{
    if (!inXvfbRun())
        GTEST_SKIP() << "run under xvfb-run by BackupBrowserXvfb.RunsUnderTheXServer";
    buildDefaultCutLayers();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(stamp(0) + ".kfprefs");
    // A name that looks like markup would lose its brackets in the pane if it were inserted
    // unescaped.
    ASSERT_TRUE(writeBytes(path, prefsWithDevice("<b>x</b>")));
    PrefsBackupHandler handler(dir.path());
    BackupBrowser browser(&handler);
    QAction *copyPath = menuAction(browser, "Copy Backup Path");
    QAction *copyContent = menuAction(browser, "Copy Backup Content");
    ASSERT_NE(copyPath, nullptr);
    ASSERT_NE(copyContent, nullptr);

    // Without a current row both do nothing.
    QGuiApplication::clipboard()->setText("untouched");
    copyContent->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "untouched");

    browser.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&browser));
    // The angle brackets of the name are text, not bold markup.
    EXPECT_TRUE(browser.form().txtBackupDetails->toPlainText().contains("<b>x</b> (GRBL)"))
        << browser.form().txtBackupDetails->toPlainText().toStdString();
    copyContent->trigger();
    // Compared with the bytes of the file, so the copy has to be the content as stored and not the
    // summary in the pane.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QString::fromUtf8(readBytes(path)));
    copyPath->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), path);
    browser.reject();
}

TEST(BackupBrowserXvfbChild, ContentThatCannotBeReadIsNotCopiedAndTheBoxSaysWhy)
{
    if (!inXvfbRun())
        GTEST_SKIP() << "run under xvfb-run by BackupBrowserXvfb.RunsUnderTheXServer";
    buildDefaultCutLayers();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(stamp(0) + ".kfprefs");
    // Listed, as a regular file is, and past what a settings file may be.
    ASSERT_TRUE(testsupport::makeSparseFile(path, kMaxSettingsFileBytes + 1));
    testsupport::ScriptedMessageBoxes boxes;
    // Installed before the action runs: a real message box would wait for a click that never
    // comes.
    testsupport::InstalledMessageBoxes installed(boxes);
    PrefsBackupHandler handler(dir.path());
    BackupBrowser browser(&handler);
    QAction *copyContent = menuAction(browser, "Copy Backup Content");
    ASSERT_NE(copyContent, nullptr);
    browser.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&browser));
    // Without a current row the copy does nothing, and the unchanged clipboard would then prove
    // nothing about the unreadable file.
    ASSERT_EQ(browser.form().lstBackups->currentRow(), 0);

    QGuiApplication::clipboard()->setText("untouched");
    copyContent->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "untouched");
    ASSERT_EQ(boxes.shown.size(), 1);
    EXPECT_EQ(boxes.shown[0].icon, "critical");
    EXPECT_EQ(boxes.shown[0].title, "Copy Backup Content");
    const QString text = boxes.shown[0].text;
    // The beginning and the end are checked apart, which leaves out the size limit printed between
    // them.
    EXPECT_TRUE(text.startsWith("The backup could not be copied:\n" + path + "\n\nReason: it is larger than "))
        << text.toStdString();
    EXPECT_TRUE(text.endsWith(", the largest file read.")) << text.toStdString();
    browser.reject();
}

TEST(BackupBrowserXvfbChild, MachineValuesAndAnEmptyFolder)
{
    if (!inXvfbRun())
        GTEST_SKIP() << "run under xvfb-run by BackupBrowserXvfb.RunsUnderTheXServer";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // One value of each kind: a fraction is shown with five decimals, a whole number with none,
    // and a boolean as a word.
    ASSERT_TRUE(writeBytes(dir.filePath(stamp(0) + ".kfset"),
                           R"({"Name": "Ruida", "Settings": [
                                {"ID": "0x1", "Desc": "Step", "Value": 1.5},
                                {"ID": "0x2", "Desc": "Speed", "Value": 100},
                                {"ID": "0x3", "Desc": "On", "Value": true}]})"));
    {
        // The scope ends this dialog and its handler before the one for the empty folder is built.
        MachineBackupHandler handler = MachineBackupHandler::inFolder(dir.path());
        BackupBrowser browser(&handler);
        EXPECT_EQ(browser.windowTitle(), "Load Machine Settings Backup");
        browser.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&browser));
        const QString shown = browser.form().txtBackupDetails->toPlainText();
        EXPECT_TRUE(shown.contains("Step: 1.50000")) << shown.toStdString();
        EXPECT_TRUE(shown.contains("Speed: 100")) << shown.toStdString();
        // The check above would also accept "Speed: 100.00000"; this one rules out the decimals.
        EXPECT_FALSE(shown.contains("Speed: 100.")) << shown.toStdString();
        EXPECT_TRUE(shown.contains("On: true")) << shown.toStdString();
        browser.reject();
    }
    QTemporaryDir empty;
    ASSERT_TRUE(empty.isValid());
    PrefsBackupHandler handler(empty.path());
    BackupBrowser browser(&handler);
    browser.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&browser));
    EXPECT_EQ(browser.form().lstBackups->count(), 0);
    EXPECT_TRUE(browser.form().txtBackupDetails->toPlainText().contains("No valid backups found."));
    QTest::mouseClick(loadButton(browser), Qt::LeftButton);
    // Load closes the dialog as accepted even with nothing to load, so a caller has to look for an
    // empty path and not rely on the result alone.
    EXPECT_EQ(browser.result(), QDialog::Accepted);
    EXPECT_TRUE(browser.selectedPath().isEmpty());
}

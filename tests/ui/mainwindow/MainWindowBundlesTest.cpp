// The main window's bundle and notes commands, offscreen: a bundle chosen in Import Bundle or
// handed over by Import Preferences reaches the real bundle dialog with the window as parent
// and the flag clear (and leaves "prefs.ini" alone); Import Bundle asks in the documents folder
// with the bundle filter, and the devices it brings in are saved; Show Notes edits the
// window's document.
#include "ui/mainwindow/MainWindow.h"

#include "core/AppGlobals.h"
#include "core/ProcessServices.h"
#include "document/DeviceDefinition.h"
#include "document/LaserDocument.h"
#include "support/BundleFixtures.h"
#include "support/ModalWatch.h"
#include "support/ScratchHome.h"
#include "support/ScratchPrefsFolder.h"
#include "support/ScriptedMessageBoxes.h"
#include "ui/bundles/BundleImportDialog.h"
#include "ui/dialogs/NotesDialog.h"
#include "ui/prefs/AppPrefs.h"

#include <gtest/gtest.h>

#include <QDialogButtonBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// Each test builds a real main window over a scratch home and a scratch preferences folder, with
// scripted message boxes standing in for the file chooser and the warnings. A test queues what the
// chooser returns, sets a modal watch, then calls the window's slot directly. The watch's handler
// acts on the dialog while the slot is still running, and the expectations are checked after the
// slot has returned.
class MainWindowBundlesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        ASSERT_TRUE(scratch.isValid());
        // Installed before the window is built, so that a box raised during its construction
        // already goes to the script.
        MessageBoxes::install(&boxes);
        window = std::make_unique<MainWindow>();
    }
    void TearDown() override
    {
        // The window goes while the scripted boxes are still installed, so its destruction cannot
        // raise a real one. When SetUp stopped early the pointer is null and the reset does
        // nothing.
        window.reset();
        MessageBoxes::install(nullptr);
    }

    testsupport::ScratchHome home;
    testsupport::ScratchPrefsFolder scratch;
    testsupport::ScriptedMessageBoxes boxes;
    std::unique_ptr<MainWindow> window;
};

// What the handler copies out of the bundle dialog while it is open, so that the checks after the
// slot need no pointer to the dialog.
struct SeenDialog
{
    bool bundleDialog = false;
    QWidget *parent = nullptr;
    // Starts at -1 so that the expected 0 can only come from a dialog that was really seen.
    int flag = -1;
    QString path;
};

TEST_F(MainWindowBundlesTest, BundlesFromBothCommandsReachTheDialogWithTheFlagClear)
{
    QTemporaryDir dir;
    const QString bundle = dir.filePath(QStringLiteral("a.kfzip"));
    ASSERT_TRUE(testsupport::writeBundleFixture(
        bundle, {{"Cutter.kfdev", testsupport::deviceProfileBytes("Cutter", "BBBBBBBBBB")}}));
    // Both commands are held as member pointers, so one loop body puts the same demands on each.
    struct Case { const char *command; void (MainWindow::*slot)(); };
    const Case cases[] = {
        {"Import Preferences", &MainWindow::on_actionImport_Prefs_triggered},
        {"Import Bundle", &MainWindow::on_actionImport_Bundle_triggered},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.command);
        boxes.fileAnswers = {{bundle}};
        boxes.shown.clear();
        // Read anew for each command, so the comparison at the end covers that command alone.
        const QByteArray prefsBefore = testsupport::readBytes(scratch.prefsPath());
        SeenDialog seen;
        // Set before the slot is called, because a modal dialog holds the slot until something
        // closes it. A dialog of another kind is closed too, so the test fails on its expectations
        // instead of hanging.
        const auto watch = testsupport::onModal([&](QWidget *modal) {
            if (auto *dialog = qobject_cast<BundleImportDialog *>(modal)) {
                seen = {true, dialog->parentWidget(), dialog->flag(), dialog->bundlePath()};
                // Rejected, so nothing is imported and the preferences file must stay byte for
                // byte the same.
                dialog->reject();
            } else {
                modal->close();
            }
        });
        (window.get()->*c.slot)();
        watch->stop();
        EXPECT_TRUE(seen.bundleDialog);
        EXPECT_EQ(seen.parent, window.get());
        EXPECT_EQ(seen.flag, 0);
        EXPECT_EQ(seen.path, bundle);
        EXPECT_TRUE(boxes.shown.isEmpty());
        EXPECT_EQ(testsupport::readBytes(scratch.prefsPath()), prefsBefore);
    }
}

TEST_F(MainWindowBundlesTest, ADeviceImportedFromABundleIsSavedWithThePreferences)
{
    QTemporaryDir dir;
    const QString bundle = dir.filePath(QStringLiteral("a.kfzip"));
    ASSERT_TRUE(testsupport::writeBundleFixture(
        bundle, {{"Cutter.kfdev", testsupport::deviceProfileBytes("Bundled Cutter", "BBBBBBBBBB")}}));
    boxes.fileAnswers = {{bundle}};
    const auto watch = testsupport::onModal([&](QWidget *modal) {
        auto *dialog = qobject_cast<BundleImportDialog *>(modal);
        if (!dialog) {
            modal->close();
            return;
        }
        // OK is clicked with the entries as the dialog first offers them.
        QTest::mouseClick(dialog->buttonBox->button(QDialogButtonBox::Ok), Qt::LeftButton);
    });
    window->on_actionImport_Bundle_triggered();
    watch->stop();
    ASSERT_NE(appGlobals.prefs, nullptr);
    ASSERT_FALSE(appGlobals.prefs->DeviceList.isEmpty());
    EXPECT_EQ(appGlobals.prefs->DeviceList.last()->DisplayName, QStringLiteral("Bundled Cutter"));
    // The list above is only memory; the name in the file's bytes shows that the import was also
    // written out.
    EXPECT_TRUE(testsupport::readBytes(scratch.prefsPath()).contains("Bundled Cutter"));
    EXPECT_TRUE(boxes.shown.isEmpty());
}

// No file answer is queued here, which plays the cancelled chooser.
TEST_F(MainWindowBundlesTest, ImportBundleAsksInTheDocumentsFolderAndACancelDoesNothing)
{
    bool anyDialog = false;
    const auto watch = testsupport::onModal([&](QWidget *modal) {
        anyDialog = true;
        modal->close();
    });
    window->on_actionImport_Bundle_triggered();
    watch->stop();
    // Fatal on a mismatch, since front() on an empty list is undefined.
    ASSERT_EQ(boxes.fileRequests.size(), 1);
    const auto &request = boxes.fileRequests.front();
    EXPECT_EQ(request.caption, QStringLiteral("Import Bundle"));
    EXPECT_EQ(request.filter, QStringLiteral("Kerfora Bundle (*.kfzip *.kfvendor)"));
    EXPECT_EQ(request.folder, documentsFolder());
    EXPECT_EQ(request.mode, int(MessageBoxes::OpenOneFile));
    EXPECT_FALSE(anyDialog);
    EXPECT_TRUE(boxes.shown.isEmpty());
}

TEST_F(MainWindowBundlesTest, ShowNotesEditsTheWindowsDocument)
{
    LaserDocument *doc = appGlobals.document;
    ASSERT_NE(doc, nullptr);
    doc->setNotes(QStringLiteral("Birch 3 mm"));
    // Cancel must come first: it leaves "Birch 3 mm" in place, which the OK round then expects to
    // find in the dialog.
    struct Case { QDialogButtonBox::StandardButton button; const char *notes; };
    const Case cases[] = {
        {QDialogButtonBox::Cancel, "Birch 3 mm"},
        {QDialogButtonBox::Ok, "Acrylic: peel the film"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.notes);
        QString shownText;
        QWidget *parent = nullptr;
        const auto watch = testsupport::onModal([&](QWidget *modal) {
            auto *dialog = qobject_cast<NotesDialog *>(modal);
            if (!dialog) {
                modal->close();
                return;
            }
            parent = dialog->parentWidget();
            shownText = dialog->textEdit->toPlainText();
            // Typed in both rounds, so Cancel has a real edit to discard.
            dialog->textEdit->setPlainText(QStringLiteral("Acrylic: peel the film"));
            QTest::mouseClick(dialog->buttonBox->button(c.button), Qt::LeftButton);
        });
        window->on_action_ShowNotes_triggered();
        watch->stop();
        EXPECT_EQ(parent, window.get());
        EXPECT_EQ(shownText, QStringLiteral("Birch 3 mm"));
        EXPECT_EQ(doc->notes, QString::fromUtf8(c.notes));
    }
}

} // namespace

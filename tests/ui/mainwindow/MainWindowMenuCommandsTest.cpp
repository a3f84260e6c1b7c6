// Menu commands of the offscreen main window that open a dialog, a page or a folder, or flip a
// switch: Edit BarCode and its dialog's result, Lock Aspect, the addresses the link commands
// open, the debug log and the debug drawing switches, and the developer's inspect command.
// Each is run through its action as the menu runs it.
#include "ui/mainwindow/MainWindow.h"

#include "core/AppGlobals.h"
#include "core/LogHandler.h"
#include "core/SettingsFolder.h"
#include "document/CutLayerLists.h"
#include "document/LaserDocument.h"
#include "document/shapes/BarCodeShape.h"
#include "document/undo/UndoStack.h"
#include "support/DocumentSnapshot.h"
#include "support/LaserEventRecorder.h"
#include "support/LogCapture.h"
#include "support/PathBuilders.h"
#include "support/ScratchHome.h"
#include "support/ScratchPrefsFolder.h"
#include "support/UrlCatcher.h"
#include "ui/dialogs/BarCodeWidget.h"
#include "ui/mainwindow/Ui_MainWindow.h"
#include "ui/prefs/AppPrefs.h"
#include "ui/view/EditWindow.h"
#include "ui/view/PaintStats.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QDockWidget>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QUrl>

#include <functional>
#include <memory>

using testsupport::DocumentSnapshot;

namespace {

constexpr int kSelectionGeometryChanged = 1006;

class MainWindowMenuCommandsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        ASSERT_TRUE(scratch.isValid());
        window = std::make_unique<MainWindow>();
        clearDocument();
    }
    void TearDown() override
    {
        if (QWidget *dialog = window->currentModelessDialog())
            static_cast<QDialog *>(dialog)->reject();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        clearDocument();
        appGlobals.document->modified = false;
        window.reset();
    }
    static void clearDocument()
    {
        appGlobals.selection->clear();
        appGlobals.undoStack.clear();
        while (Shape *s = appGlobals.document->firstShape()) {
            appGlobals.document->removeShape(s, true);
            delete s;
        }
    }
    static Shape *add(Shape *s)
    {
        s->cutSetting = cutSettingAt(0, false);
        appGlobals.document->addShape(s, true);
        return s;
    }
    static BarCodeShape *barCode(const QByteArray &content)
    {
        auto *code = new BarCodeShape;
        code->content = content;
        code->setTransform(Matrix2x3::fromTranslation({40, 40}));
        code->markChanged();
        add(code);
        return code;
    }
    BarCodeWidget *openBarCodeDialog() const
    {
        return dynamic_cast<BarCodeWidget *>(window->currentModelessDialog());
    }
    static DocumentSnapshot snapshot() { return DocumentSnapshot::of(*appGlobals.document); }

    testsupport::ScratchHome home;
    testsupport::ScratchPrefsFolder scratch;
    std::unique_ptr<MainWindow> window;
};

} // namespace

// Edit BarCode opens the one selected bar code's dialog beside a usable view; an accepted
// change is one step, while an unchanged or cancelled dialog records nothing.
TEST_F(MainWindowMenuCommandsTest, EditBarCodeRecordsOnlyAnAcceptedChange)
{
    struct Row
    {
        const char *name;
        const char *typed; // null: the content is left as loaded
        bool accept;
        bool recorded;
    };
    const Row rows[] = {
        {"a changed content accepted", "KERF-2", true, true},
        {"accepted as loaded", nullptr, true, false},
        {"a changed content cancelled", "KERF-2", false, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        clearDocument();
        BarCodeShape *code = barCode("KERF-1");
        window->setSelection({code});
        const DocumentSnapshot before = snapshot();

        window->ui->actionEdit_BarCode->trigger();
        BarCodeWidget *dialog = openBarCodeDialog();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->shape(), code);
        EXPECT_EQ(dialog->contentEdit->text(), QStringLiteral("KERF-1"));
        EXPECT_EQ(dialog->typeBox->currentData().toInt(), code->settings.type);
        EXPECT_TRUE(window->ewEdit->isEnabled());
        EXPECT_FALSE(window->ui->dwCuts->isEnabled());
        if (row.typed)
            dialog->contentEdit->setText(QString::fromLatin1(row.typed));
        bool geometryNotice = false;
        {
            // The recorder takes the notices in the window's place while the dialog closes.
            testsupport::LaserEventRecorder recorder;
            if (row.accept)
                dialog->accept();
            else
                dialog->reject();
            for (const auto &e : recorder.take())
                geometryNotice = geometryNotice || e.first == kSelectionGeometryChanged;
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(window->currentModelessDialog(), nullptr);
        EXPECT_TRUE(window->ui->dwCuts->isEnabled());
        if (!row.recorded) {
            EXPECT_TRUE(appGlobals.undoStack.undoNames().isEmpty());
            EXPECT_EQ(code->content, QByteArray("KERF-1"));
            EXPECT_EQ(snapshot(), before);
            EXPECT_FALSE(geometryNotice);
            continue;
        }
        EXPECT_EQ(appGlobals.undoStack.undoNames(), QStringList{QStringLiteral("Edit BarCode Settings")});
        EXPECT_EQ(code->content, QByteArray(row.typed));
        EXPECT_TRUE(geometryNotice);
        window->updateUndoActions();
        window->ui->actionUndo->trigger();
        EXPECT_EQ(code->content, QByteArray("KERF-1"));
        EXPECT_EQ(snapshot(), before);
    }
}

// Only exactly one selected bar code has a dialog to open.
TEST_F(MainWindowMenuCommandsTest, EditBarCodeNeedsOneSelectedBarCode)
{
    BarCodeShape *code = barCode("KERF-1");
    BarCodeShape *second = barCode("KERF-9");
    Shape *box = add(fixtures::rect(80, 80, 10, 10).release());
    const QList<QList<Shape *>> selections = {{}, {box}, {code, second}, {code, box}};
    for (const QList<Shape *> &selected : selections) {
        SCOPED_TRACE(selected.size());
        window->setSelection(selected);
        window->ui->actionEdit_BarCode->trigger();
        EXPECT_EQ(window->currentModelessDialog(), nullptr);
    }
}

// Lock Aspect is offered with a selection, and the preferences follow its switch.
TEST_F(MainWindowMenuCommandsTest, LockAspectIsOfferedAndKeptInThePreferences)
{
    QAction *lock = window->ui->actionLock_Aspect;
    EXPECT_FALSE(lock->property(MainWindow::kUnservedProperty).toBool());
    window->setSelection({add(fixtures::rect(10, 10, 20, 10).release())});
    EXPECT_TRUE(lock->isEnabled());
    ASSERT_TRUE(lock->isChecked());
    lock->trigger();
    EXPECT_FALSE(appGlobals.prefs->LockAspect);
    lock->trigger();
    EXPECT_TRUE(appGlobals.prefs->LockAspect);
}

// The commands that hand an address to the desktop: the settings folder to the file browser,
// the Glowmark maker's pages to the browser.
TEST_F(MainWindowMenuCommandsTest, LinkCommandsOpenTheirAddresses)
{
    struct Row
    {
        QAction *Ui_MainWindow::*action;
        const char *scheme;
    };
    const Row rows[] = {
        {&Ui_MainWindow::actionOpen_prefs_folder, "file"},
        {&Ui_MainWindow::actionVeskan_Labs, "https"},
        {&Ui_MainWindow::actionMaintenance_Guides, "https"},
    };
    QList<QUrl> pages;
    for (const Row &row : rows) {
        QAction *action = window->ui->*row.action;
        SCOPED_TRACE(action->objectName().toStdString());
        testsupport::UrlCatcher catcher({QString::fromLatin1(row.scheme)});
        action->setEnabled(true);
        action->trigger();
        ASSERT_EQ(catcher.opened.size(), 1);
        const QUrl url = catcher.opened.first();
        if (url.isLocalFile()) {
            EXPECT_EQ(url, QUrl::fromLocalFile(settingsFolder()));
            EXPECT_TRUE(QFileInfo(url.toLocalFile()).isDir());
        } else {
            EXPECT_FALSE(url.host().isEmpty());
            pages << url;
        }
    }
    ASSERT_EQ(pages.size(), 2);
    EXPECT_NE(pages[0], pages[1]);
}

// Enable Debug Log writes the log file while it is checked; a folder where no file can be made
// leaves logging off and the entry unchecked.
TEST_F(MainWindowMenuCommandsTest, DebugLogFollowsItsEntry)
{
    QTemporaryDir logs;
    ASSERT_TRUE(logs.isValid());
    QAction *entry = window->ui->actionEnable_Debug_Log;
    ASSERT_TRUE(entry->isCheckable());
    const auto restore = qScopeGuard([] {
        setFileLogging(false);
        setLogFolder(QString());
    });

    setLogFolder(logs.path());
    entry->trigger();
    EXPECT_TRUE(entry->isChecked());
    EXPECT_TRUE(fileLoggingOn.load());
    EXPECT_TRUE(QFileInfo::exists(logFilePath()));
    entry->trigger();
    EXPECT_FALSE(fileLoggingOn.load());

    setLogFolder(logs.filePath(QStringLiteral("missing/folder")));
    entry->trigger();
    EXPECT_FALSE(fileLoggingOn.load());
    EXPECT_FALSE(entry->isChecked());
}

// Debug Drawing switches the view's debug marks and offers the three finer switches only
// while it is on; each of those sets its own mark.
TEST_F(MainWindowMenuCommandsTest, DebugDrawingSwitchesTheViewsMarks)
{
    const auto restore = qScopeGuard([] {
        debugDrawing = debugBezierPoints = debugBoundingBox = debugClosingSegments = false;
    });
    Ui_MainWindow &ui = *window->ui;
    const QList<QAction *> finer = {ui.actionDebug_BezierPoints, ui.actionDebug_BoundingBox,
                                    ui.actionDebug_ClosingPrim};
    const bool *marks[] = {&debugBezierPoints, &debugBoundingBox, &debugClosingSegments};

    ui.actionDebug_Drawing->trigger();
    EXPECT_TRUE(debugDrawing);
    for (int i = 0; i < finer.size(); ++i) {
        SCOPED_TRACE(finer[i]->objectName().toStdString());
        EXPECT_TRUE(finer[i]->isVisible());
        finer[i]->trigger();
        EXPECT_TRUE(*marks[i]);
        finer[i]->trigger();
        EXPECT_FALSE(*marks[i]);
    }
    ui.actionDebug_Drawing->trigger();
    EXPECT_FALSE(debugDrawing);
    for (QAction *a : finer)
        EXPECT_FALSE(a->isVisible()) << a->objectName().toStdString();
}

// The developer's inspect command reads its device list beside the settings and stops at its
// log line.
TEST_F(MainWindowMenuCommandsTest, InspectProjectShapesReadsItsDeviceList)
{
    QAction *inspect = window->ui->actionInspect_Project_Shapes;
    EXPECT_FALSE(inspect->isVisible()) << "a developer's entry";
    ASSERT_TRUE(testsupport::writeBytes(settingsFolder() + QStringLiteral("/InspectDevices.json"),
                                        R"({"DeviceList": [{"Name": "GRBL", "Type": "Serial"}]})"));
    const qsizetype devices = appGlobals.prefs->DeviceList.size();
    testsupport::LogCapture log;
    inspect->setEnabled(true);
    inspect->trigger();
    EXPECT_TRUE(log.contains(QStringLiteral("Inspect: 1 devices read from"))) << log.messages().join('\n').toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("Break here to inspect pathshapes")));
    // Read to be looked at, not added to the user's own.
    EXPECT_EQ(appGlobals.prefs->DeviceList.size(), devices);
}

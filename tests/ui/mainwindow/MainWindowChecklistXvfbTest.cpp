// The job checklist editor reached as the user reaches it: Laser Tools > Device Settings on the
// shown main window, then Edit beside the checklist. OK without typing changes nothing, typed
// text is stored on OK and dropped on Cancel. A screenshot of the editor is kept under
// screenshots/. The test runs itself again under xvfb-run; skipped where xvfb-run is missing.

#include "document/DeviceDefinition.h"
#include "support/FakeProtocol.h"
#include "support/ModalScript.h"
#include "support/ShownMainWindow.h"
#include "support/XvfbRun.h"
#include "ui/dialogs/ChecklistEditDialog.h"
#include "ui/dialogs/DeviceSettingsDialog.h"
#include "ui/dialogs/Ui_ChecklistEditDialog.h"
#include "ui/dialogs/Ui_DeviceSettingsDialog.h"
#include "ui/mainwindow/Ui_MainWindow.h"

#include <gtest/gtest.h>

#include <QDialogButtonBox>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTest>

namespace {

// The same binary runs twice: runUnderXvfb is handed this name, and inChild() looks for it to
// decide which of the two tests skips itself.
const char *const kChildVariable = "KF_CHECKLIST_XVFB_CHILD";
constexpr int kScriptMs = 15000;

bool inChild()
{
    return qEnvironmentVariableIsSet(kChildVariable);
}

class MainWindowChecklistXvfb : public testsupport::ShownMainWindow
{
protected:
    void SetUp() override
    {
        // Skipped before showWindow(), so a run without the X server never builds a main window.
        if (!inChild())
            GTEST_SKIP() << "runs under xvfb-run (MainWindowChecklistXvfbRun)";
        showWindow();
    }
};

} // namespace

TEST_F(MainWindowChecklistXvfb, DeviceSettingsEditStoresOnlyAChangedAcceptedChecklist)
{
    struct Case
    {
        const char *name;
        const char *typed; // null: nothing typed
        bool accept;
        // What HasChanged() must answer just before the button is pressed: true for typed text
        // even in the row that is then cancelled.
        bool changed;
        // The device's checklist once both dialogs are closed.
        QString after;
    };
    const QString initial = QStringLiteral("Water on\nAir on");
    const Case cases[] = {
        {"OK without typing", nullptr, true, false, initial},
        {"typed, then OK", "Lid shut", true, true, initial + "\nLid shut"},
        {"typed, then Cancel", "Lid shut", false, true, initial},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        DeviceDefinition device;
        device.Name = QStringLiteral("Checklist GRBL");
        device.Checklist = initial;
        testsupport::FakeProtocol protocol;
        protocol.answers[QStringLiteral("IsStreaming")] = true;
        protocol.answers[QStringLiteral("IsGrbl")] = true;
        appGlobals.device = &device;
        appGlobals.protocol = &protocol;
        // Declared after device and protocol, so it runs first at the end of each row, or on a
        // failed ASSERT, and the globals never point at destroyed locals.
        const auto noDevice = qScopeGuard([] {
            appGlobals.protocol = nullptr;
            appGlobals.device = nullptr;
        });

        // Starts as the opposite of the expected answer, so the check below fails if the editor
        // step never ran.
        bool hasChanged = !c.changed;
        QString resultText;
        testsupport::ModalScript script;
        // The steps are queued before the menu entry is triggered, since each dialog is opened by
        // the click made in the step before it.
        script.then("Device Settings", testsupport::modalIs<DeviceSettingsDialog>(), [](QWidget *w) {
            auto *d = static_cast<DeviceSettingsDialog *>(w);
            // The page holding the Edit button is brought to the front so that the button is on
            // screen when clicked.
            d->ui()->twTabs->setCurrentWidget(d->ui()->tpBasicSettings);
            QTest::mouseClick(d->ui()->pbChecklist, Qt::LeftButton);
        });
        script.then("Job Checklist", testsupport::modalIs<ChecklistEditDialog>(), [&](QWidget *w) {
            auto *editor = static_cast<ChecklistEditDialog *>(w);
            EXPECT_EQ(editor->ui()->teChecklist->toPlainText(), initial);
            if (c.typed) {
                editor->activateWindow();
                editor->ui()->teChecklist->setFocus();
                // Ctrl+End goes to the end of the whole text and Return opens a new line, so "Lid
                // shut" becomes a third line after "Air on".
                QTest::keyClick(editor->ui()->teChecklist, Qt::Key_End, Qt::ControlModifier);
                QTest::keyClick(editor->ui()->teChecklist, Qt::Key_Return);
                QTest::keyClicks(editor->ui()->teChecklist, QString::fromLatin1(c.typed));
            }
            if (c.accept && c.typed)
                testsupport::keepWidgetShot(editor, "checklist_editor.png");
            // Read before the click, because the click ends the dialog; result is read after it,
            // when OK or Cancel has settled the text.
            hasChanged = editor->HasChanged();
            QTest::mouseClick(editor->ui()->buttonBox->button(c.accept ? QDialogButtonBox::Ok
                                                                       : QDialogButtonBox::Cancel),
                              Qt::LeftButton);
            resultText = editor->result;
        });
        // Device Settings itself is cancelled in each row, yet the first OK row expects the added
        // line on the device: accepting the editor is enough to store it.
        script.then("Device Settings again", testsupport::modalIs<DeviceSettingsDialog>(), [](QWidget *w) {
            auto *d = static_cast<DeviceSettingsDialog *>(w);
            QTest::mouseClick(d->ui()->buttonBox->button(QDialogButtonBox::Cancel), Qt::LeftButton);
        });

        // Laser Tools > Device Settings, as the menu offers it.
        QAction *entry = window->ui->actionDevice_Settings;
        ASSERT_TRUE(window->ui->menuLaser_Tools->actions().contains(entry));
        ASSERT_TRUE(entry->isEnabled());
        entry->trigger();
        // An expectation with the awaited step's name, so a stuck script reports which dialog did
        // not come.
        EXPECT_TRUE(script.waitUntilFinished(kScriptMs)) << script.waitingFor().toStdString();
        EXPECT_EQ(hasChanged, c.changed);
        EXPECT_EQ(resultText, c.accept ? c.after : initial);
        EXPECT_EQ(device.Checklist, c.after);
    }
}

// The half that runs without the variable: it starts the fixture's tests again under the X server.
TEST(MainWindowChecklistXvfbRun, UnderARealXServer)
{
    if (inChild())
        GTEST_SKIP() << "already the run under xvfb-run";
    if (testsupport::xvfbToolsMissing())
        GTEST_SKIP() << "xvfb-run or xdotool is not installed (scripts/install-deps.sh installs them)";
    testsupport::runUnderXvfb(kChildVariable, QStringLiteral("MainWindowChecklistXvfb.*"));
}

// The Custom GCode page of the device settings, reached as the user reaches it: Laser Tools >
// Device Settings on the shown main window with a "Custom GCode" GRBL device, tab "Custom
// GCode". A block typed with an error shows the compiler's message under its editor (kept as a
// screenshot); OK without other edits keeps the device's own block, and OK while a move block
// lacks its words keeps the dialog open on the page. The test runs itself again under xvfb-run;
// skipped where xvfb-run is missing.

#include "document/DeviceDefinition.h"
#include "laser/ConnectionKind.h"
#include "laser/gcode/Protocol_GCode_Custom.h"
#include "support/ModalScript.h"
#include "support/ShownMainWindow.h"
#include "support/XvfbRun.h"
#include "ui/dialogs/BlockEdit.h"
#include "ui/dialogs/CustomGCodeConfig.h"
#include "ui/dialogs/DeviceSettingsDialog.h"
#include "ui/dialogs/Ui_CustomGCodeConfig.h"
#include "ui/dialogs/Ui_DeviceSettingsDialog.h"
#include "ui/mainwindow/Ui_MainWindow.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTest>

namespace {

const char *const kChildVariable = "KF_CUSTOM_GCODE_PAGE_XVFB_CHILD";
constexpr int kScriptMs = 20000;
constexpr int kCheckMs = 3000;
constexpr float kBed = 300.0f;

bool inChild()
{
    return qEnvironmentVariableIsSet(kChildVariable);
}

class MainWindowCustomGCodePageXvfb : public testsupport::ShownMainWindow
{
protected:
    void SetUp() override
    {
        if (!inChild())
            GTEST_SKIP() << "runs under xvfb-run (MainWindowCustomGCodePageXvfbRun)";
        showWindow();
    }
};

// Replaces what the editor holds by typing, with the keyboard focus in it.
void typeInto(QWidget *dialog, BlockEdit *editor, const QString &text)
{
    dialog->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
    editor->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return editor->hasFocus(); }, kCheckMs));
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(editor, Qt::Key_Backspace);
    if (!text.isEmpty())
        QTest::keyClicks(editor, text);
}

} // namespace

TEST_F(MainWindowCustomGCodePageXvfb, TypedBlocksAreCheckedAndOkKeepsTheDevicesOwnBlock)
{
    struct Case
    {
        const char *name;
        const char *moveRapid; // typed into the rapid move row before OK; null: left alone
    };
    const Case cases[] = {
        {"an error row, mended, then OK", nullptr},
        {"a rapid move without its words refused at OK", "G0"},
    };
    const QJsonObject own{{"tool_on", "M3 S{power}"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        DeviceDefinition device;
        device.Name = QStringLiteral("Custom GCode");
        device.DisplayName = QStringLiteral("Custom page");
        device.connectionKind = ConnectionKindId::Serial;
        device.Width = kBed;
        device.Height = kBed;
        device.Settings = {{"GCodeFlavor", "grbl"}, {"GCodeBlocks", own}};
        appGlobals.device = &device;
        window->activateDevice(&device, QString(), false);
        const auto noDevice = qScopeGuard([&] {
            window->releaseDevice();
            appGlobals.device = nullptr;
        });
        ASSERT_NE(dynamic_cast<Protocol_GCode_Custom *>(appGlobals.protocol), nullptr);
        boxes.shown.clear();

        bool refusedOpen = false;
        testsupport::ModalScript script;
        script.then("Device Settings", testsupport::modalIs<DeviceSettingsDialog>(), [&](QWidget *w) {
            auto *d = static_cast<DeviceSettingsDialog *>(w);
            d->ui()->twTabs->setCurrentWidget(d->ui()->tpCustomGCode);
            EXPECT_EQ(d->ui()->twTabs->tabText(d->ui()->twTabs->currentIndex()), QStringLiteral("Custom GCode"));
            CustomGCodeConfig *page = d->ui()->customCustomConfig;
            EXPECT_EQ(page->ui()->cmbFlavor->currentText(), QStringLiteral("GRBL"));
            EXPECT_EQ(page->blockEditor(QStringLiteral("tool_on"))->toPlainText(), QStringLiteral("M3 S{power}"));

            BlockEdit *air = page->blockEditor(QStringLiteral("air_on"));
            QLabel *error = page->errorLine(QStringLiteral("air_on"));
            page->ui()->scrollCustom->ensureWidgetVisible(air);
            typeInto(d, air, QStringLiteral("M8 {nosuchvar}"));
            EXPECT_TRUE(QTest::qWaitFor([&] { return error->isVisible(); }, kCheckMs));
            EXPECT_TRUE(page->exampleLine(QStringLiteral("air_on"))->isHidden());
            EXPECT_FALSE(error->text().isEmpty());
            EXPECT_EQ(error->styleSheet(), appGlobals.themeStyles.styleSheet(QStringLiteral("LabelError")));
            // The rows' layout settles on the events the check posted.
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
            page->ui()->scrollCustom->ensureWidgetVisible(error);
            page->ui()->scrollCustom->ensureWidgetVisible(air);
            if (!c.moveRapid)
                testsupport::keepWidgetShot(d, "custom_gcode_page_error_row.png");
            // Emptied again: the row goes back to the flavour's block and its example.
            typeInto(d, air, QString());
            EXPECT_TRUE(QTest::qWaitFor([&] { return error->isHidden(); }, kCheckMs));
            EXPECT_FALSE(page->exampleLine(QStringLiteral("air_on"))->isHidden());

            if (c.moveRapid) {
                BlockEdit *rapid = page->blockEditor(QStringLiteral("move_rapid"));
                page->ui()->scrollCustom->ensureWidgetVisible(rapid);
                typeInto(d, rapid, QString::fromLatin1(c.moveRapid));
            }
            QTest::mouseClick(d->ui()->buttonBox->button(QDialogButtonBox::Ok), Qt::LeftButton);
            if (c.moveRapid) {
                refusedOpen = d->isVisible() && d->ui()->twTabs->currentWidget() == d->ui()->tpCustomGCode;
                QTest::mouseClick(d->ui()->buttonBox->button(QDialogButtonBox::Cancel), Qt::LeftButton);
            }
        });

        // Laser Tools > Device Settings, as the menu offers it.
        QAction *entry = window->ui->actionDevice_Settings;
        ASSERT_TRUE(window->ui->menuLaser_Tools->actions().contains(entry));
        ASSERT_TRUE(entry->isEnabled());
        entry->trigger();
        EXPECT_TRUE(script.waitUntilFinished(kScriptMs)) << script.waitingFor().toStdString();

        EXPECT_EQ(device.Settings.value("GCodeBlocks").toObject(), own);
        EXPECT_EQ(device.Settings.value("GCodeFlavor").toString(), QStringLiteral("grbl"));
        if (c.moveRapid) {
            EXPECT_TRUE(refusedOpen);
            ASSERT_EQ(boxes.shown.size(), 1);
            EXPECT_TRUE(boxes.shown.first().text.contains(QLatin1String("move_rapid")))
                << boxes.shown.first().text.toStdString();
        } else {
            EXPECT_TRUE(boxes.shown.isEmpty()) << boxes.shown.value(0).text.toStdString();
        }
    }
}

TEST(MainWindowCustomGCodePageXvfbRun, UnderARealXServer)
{
    if (inChild())
        GTEST_SKIP() << "already the run under xvfb-run";
    if (testsupport::xvfbToolsMissing())
        GTEST_SKIP() << "xvfb-run or xdotool is not installed (scripts/install-deps.sh installs them)";
    testsupport::runUnderXvfb(kChildVariable, QStringLiteral("MainWindowCustomGCodePageXvfb.*"));
}

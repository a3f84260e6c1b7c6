// The macro dock of the shown main window on a real X server, used as an operator would: a
// G-code device on a recording driver, the dock tabbed with the layer list and toggled from
// Window > Macros, a macro button pressed, and a macro added through Manage with keys. The
// dock with seven buttons and the list dialog are kept as screenshots.
// The test runs itself again under xvfb-run; skipped where xvfb-run or xdotool is missing.
#include "support/ConsoleFakeTypes.h"
#include "support/MacroGrid.h"
#include "support/ShownMainWindow.h"
#include "support/XvfbRun.h"
#include "ui/docks/MacroDock.h"
#include "ui/docks/MacroEditDialog.h"
#include "ui/docks/MacroManageDialog.h"
#include "ui/docks/MacroWidget.h"
#include "ui/mainwindow/Ui_MainWindow.h"

#include <gtest/gtest.h>

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>

namespace {

// Runs one operator scenario in a second process that has a real display. MainWindowMacrosXvfbRun
// starts the test program again with this variable set, and inChild() then decides which suite
// works and which skips itself. In the child, the fixture shows the window and connects it to a
// recording fake driver, whose sentJobs reveal what each button press sent. Clicks and keys change
// the device's macro list through the dialogs, and polling waits bridge the window system's
// delays.
const char *const kChildVariable = "KF_MACROS_XVFB_CHILD";
constexpr int kWaitMs = 5000;

// Only the variable's presence counts; an empty value would still mean the child.
bool inChild()
{
    return qEnvironmentVariableIsSet(kChildVariable);
}

// Null while no such dialog is visible, so callers can poll it until the dialog appears.
template <typename Dialog>
Dialog *shownChild(QObject *parent)
{
    for (Dialog *d : parent->findChildren<Dialog *>())
        if (d->isVisible())
            return d;
    return nullptr;
}

class MainWindowMacrosXvfb : public testsupport::ShownMainWindow
{
protected:
    // Skipping here also skips the test body, but TearDown() still runs, which is why it checks
    // for a null window.
    void SetUp() override
    {
        if (!inChild())
            GTEST_SKIP() << "runs under xvfb-run (MainWindowMacrosXvfbRun)";
        showWindow();
    }
    // The device is a member of this derived fixture and is destroyed before the base class's
    // members, so the window has to let go of it before the base teardown runs.
    void TearDown() override
    {
        if (window)
            window->activateDevice(nullptr, QString(), false);
        appGlobals.device = nullptr;
        ShownMainWindow::TearDown();
    }
    DeviceDefinition device;
};

TEST_F(MainWindowMacrosXvfb, TheOperatorTogglesTheDockSendsAMacroAndAddsOne)
{
    device.Name = testsupport::kConsoleFakeType;
    device.DisplayName = QStringLiteral("Fake G-code");
    device.connectionKind = ConnectionKindId::None;
    device.Width = 400.0f;
    device.Height = 300.0f;
    const QStringList labels = {QStringLiteral("Home"),  QStringLiteral("Unlock"), QStringLiteral("Air on"),
                                QStringLiteral("Air off"), QStringLiteral("Park"),   QStringLiteral("Focus"),
                                QStringLiteral("Origin")};
    // The number is taken before the append, so Home gets "G0 X1" and Air off, the fourth, gets
    // "G0 X4"; each job can be traced back to its button.
    for (const QString &label : labels)
        device.Macros.append({label, QStringLiteral("G0 X%1\n").arg(device.Macros.size() + 1)});
    appGlobals.device = &device;
    window->activateDevice(&device, QString(), false);
    auto *driver = dynamic_cast<testsupport::ConsoleFakeProtocol *>(appGlobals.protocol);
    ASSERT_TRUE(driver);

    MacroDock *dock = window->macroDock;
    ASSERT_TRUE(dock->isVisible());
    EXPECT_TRUE(window->tabifiedDockWidgets(window->ui->dwCuts).contains(dock));
    MacroWidget &panel = *dock->macroWidget();
    // A slash separates rows: seven buttons at three to a row give 3, 3 and 1.
    EXPECT_EQ(testsupport::macroGridText(panel),
              QStringLiteral("Home Unlock Air on / Air off Park Focus / Origin"));

    // Window > Macros hides the dock, and again shows it.
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get(), kWaitMs));
    testsupport::ViewClicks::runFromMenu(window->menuBar(), window->ui->menuWindow, dock->toggleViewAction());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !dock->isVisible(); }, kWaitMs));
    testsupport::ViewClicks::runFromMenu(window->menuBar(), window->ui->menuWindow, dock->toggleViewAction());
    EXPECT_TRUE(QTest::qWaitFor([&] { return dock->isVisible(); }, kWaitMs));
    dock->raise();
    // Being visible doesn't prove that a tabbed dock has anything on screen, so the wait is for a
    // region that can be painted before the screenshot is taken.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dock->visibleRegion().isEmpty(); }, kWaitMs));
    QTest::qWait(100);
    testsupport::keepWidgetShot(dock, "macros_dock_seven.png");

    // "Air off", the first of the second row.
    const QList<QPushButton *> buttons = testsupport::macroButtons(panel);
    ASSERT_EQ(buttons.size(), 7);
    QTest::mouseClick(buttons[3], Qt::LeftButton);
    // Checked without waiting, so the job has to reach the driver within the click itself.
    ASSERT_EQ(driver->sentJobs.size(), 1);
    EXPECT_EQ(driver->sentJobs[0].data, QByteArrayLiteral("G0 X4\n"));
    EXPECT_EQ(driver->sentJobs[0].flags, 1);

    // Manage > Add: typed label and content, OK, then OK on the list.
    QTest::mouseClick(panel.findChild<QPushButton *>(QStringLiteral("manageButton")), Qt::LeftButton);
    MacroManageDialog *list = nullptr;
    // The lambda stores the dialog it finds in the outer pointer, so the pointer is set once the
    // wait succeeds.
    ASSERT_TRUE(QTest::qWaitFor([&] { return (list = shownChild<MacroManageDialog>(&panel)) != nullptr; }, kWaitMs));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(list, kWaitMs));
    QTest::mouseClick(list->findChild<QPushButton *>(QStringLiteral("pbAdd")), Qt::LeftButton);
    MacroEditDialog *edit = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (edit = shownChild<MacroEditDialog>(list)) != nullptr; }, kWaitMs));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(edit, kWaitMs));
    QPushButton *ok = edit->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok);
    // OK is disabled while the fields are empty and is expected to be enabled once both are
    // filled.
    EXPECT_FALSE(ok->isEnabled());
    QTest::keyClicks(edit->findChild<QLineEdit *>(QStringLiteral("leLabel")), QStringLiteral("  Laser test "));
    auto *content = edit->findChild<QTextEdit *>(QStringLiteral("teContent"));
    // The viewport, not the text edit itself, receives mouse events in a scroll area; the click
    // gives the editor focus before the typing.
    QTest::mouseClick(content->viewport(), Qt::LeftButton);
    QTest::keyClicks(content, QStringLiteral("M3 S10"));
    QTest::keyClick(content, Qt::Key_Return);
    QTest::keyClicks(content, QStringLiteral("M5"));
    EXPECT_TRUE(ok->isEnabled());
    QTest::mouseClick(ok, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !edit->isVisible(); }, kWaitMs));
    testsupport::keepWidgetShot(list, "macros_manage.png");
    QTest::mouseClick(list->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !list->isVisible(); }, kWaitMs));

    // Seven macros plus the typed one. The label lost its outer spaces, and the content gained a
    // final line end that was never typed.
    ASSERT_EQ(device.Macros.size(), 8);
    EXPECT_EQ(device.Macros[7].Label, QStringLiteral("Laser test"));
    EXPECT_EQ(device.Macros[7].Content, QStringLiteral("M3 S10\nM5\n"));
    EXPECT_EQ(testsupport::macroGridText(panel),
              QStringLiteral("Home Unlock Air on / Air off Park Focus / Origin Laser test"));
    // The new button, at index 7, fills the second place of the third row and sends both typed
    // lines as a single job.
    QTest::mouseClick(testsupport::macroButtons(panel).value(7), Qt::LeftButton);
    ASSERT_EQ(driver->sentJobs.size(), 2);
    EXPECT_EQ(driver->sentJobs[1].data, QByteArrayLiteral("M3 S10\nM5\n"));
}

TEST(MainWindowMacrosXvfbRun, UnderARealXServer)
{
    if (inChild())
        GTEST_SKIP() << "already the run under xvfb-run";
    if (testsupport::xvfbToolsMissing())
        GTEST_SKIP() << "xvfb-run or xdotool is not installed (scripts/install-deps.sh installs them)";
    // The filter's dot after the suite name keeps this launcher out of the child run, and its
    // inChild() check is a second guard against starting itself again.
    testsupport::runUnderXvfb(kChildVariable, QStringLiteral("MainWindowMacrosXvfb.*"), QStringLiteral("1920x1080x24"));
}

} // namespace

// The interval test opened from Laser Tools > "Interval Test" in the real main window on a real
// X server, on a GRBL device with a bed wider than deep: the device's own values shown, the tab
// order, values typed and Dithered Image chosen with the keyboard and mouse, the pattern
// previewed, and OK keeping the values on the device (screenshots kept under screenshots/).
// The test runs itself again under xvfb-run; skipped where xvfb-run or xdotool is missing.
#include "ui/testpatterns/IntervalTest.h"

#include "core/AppGlobals.h"
#include "document/DeviceDefinition.h"
#include "laser/ConnectionKind.h"
#include "support/ClosedLinkMainWindow.h"
#include "support/ShownMainWindow.h"
#include "support/XvfbRun.h"
#include "ui/mainwindow/Ui_MainWindow.h"
#include "ui/testpatterns/Ui_IntervalTest.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QJsonObject>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

namespace {

// Tells the two processes apart: set, the window test runs and the launcher skips; unset, the
// other way round. Only its presence counts.
const char *const kChildVariable = "KF_INTERVAL_TEST_XVFB_CHILD";

class IntervalTestXvfb : public testsupport::ShownMainWindow
{
protected:
    void SetUp() override
    {
        // A skip in SetUp leaves out the test body, but TearDown still runs, with no window made.
        if (!qEnvironmentVariableIsSet(kChildVariable))
            GTEST_SKIP() << "runs under xvfb-run (IntervalTestXvfbRun)";
        showWindow();
        grbl.Name = QStringLiteral("GRBL");
        grbl.connectionKind = ConnectionKindId::Serial;
        grbl.Width = 400.0f;
        // Depth differs from width, so the bounds check on the pattern has a separate limit for
        // each axis.
        grbl.Height = 300.0f;
        // Only steps and speed are stored beforehand. The minimum interval has no key here, so
        // finding one after OK shows that the dialog wrote it.
        grbl.Settings = QJsonObject{{"IntervalTest_Steps", 8}, {"IntervalTest_Speed", 120}};
        appGlobals.device = &grbl;
        window->activateDevice(&grbl, QString(), true);
        ASSERT_TRUE(appGlobals.protocol);
    }
    void TearDown() override
    {
        // The window is null after a skip. Otherwise it lets go of the device while grbl and the
        // global pointer are still valid.
        if (window)
            window->releaseDevice();
        appGlobals.device = nullptr;
        ShownMainWindow::TearDown();
    }
    std::unique_ptr<MainWindow> makeWindow() override { return std::make_unique<testsupport::ClosedLinkMainWindow>(); }

    // The window, the global and the dialog all use this object by address, and the test reads the
    // saved values from it after the dialog has closed.
    DeviceDefinition grbl;
};

// Polls for up to five seconds while events keep running, so the awaited window can open
// meanwhile. On a timeout it returns null, even if the last widget seen was the one to be ignored.
QWidget *waitForModalOtherThan(QWidget *than)
{
    QWidget *found = nullptr;
    const bool opened = QTest::qWaitFor(
        [&] {
            found = QApplication::activeModalWidget();
            return found && found != than;
        },
        5000);
    return opened ? found : nullptr;
}

TEST_F(IntervalTestXvfb, FromLaserToolsToTheDevicesKeys)
{
    QAction *action = window->ui->actionInterval_Test;
    QStringList menus;
    for (QObject *o : action->associatedObjects()) {
        // An action can also sit on widgets that are not menus, and the cast passes over those.
        // The ampersands marking shortcut letters are removed before titles are compared.
        if (auto *menu = qobject_cast<QMenu *>(o))
            menus << menu->title().remove(QLatin1Char('&'));
    }
    EXPECT_TRUE(menus.contains(QStringLiteral("Laser Tools"))) << menus.join(", ").toStdString();
    EXPECT_EQ(action->text().remove(QLatin1Char('&')), QStringLiteral("Interval Test"));
    ASSERT_TRUE(action->isVisible());
    ASSERT_TRUE(action->isEnabled());

    bool seen = false;
    // Queued before the action is triggered, because trigger() does not return until the modal
    // dialog closes; the timer fires inside the dialog's own event loop. For the same reason the
    // locals captured by reference are still alive.
    QTimer::singleShot(0, window.get(), [&] {
        auto *dialog = qobject_cast<IntervalTest *>(QApplication::activeModalWidget());
        if (!dialog) {
            ADD_FAILURE() << "the interval test did not open";
            // Whatever opened instead is closed, or trigger() would go on waiting.
            if (QWidget *other = QApplication::activeModalWidget())
                other->close();
            return;
        }
        seen = true;
        Ui_IntervalTest &ui = *dialog->form();
        // Early exits go through Cancel: merely returning from the lambda would leave the dialog
        // open and trigger() blocked.
        auto finish = [&] { ui.buttonBox->button(QDialogButtonBox::Cancel)->click(); };
        if (!QTest::qWaitForWindowExposed(dialog, kShownMs)) {
            ADD_FAILURE() << "not shown";
            return finish();
        }
        dialog->activateWindow();
        // Keyboard focus belongs to the active window, so the Tab checks below would mean nothing
        // without this wait.
        if (!QTest::qWaitForWindowActive(dialog, kShownMs)) {
            ADD_FAILURE() << "not active";
            return finish();
        }
        EXPECT_EQ(dialog->device, &grbl);
        EXPECT_EQ(ui.sbSteps->value(), 8);
        EXPECT_DOUBLE_EQ(ui.sbSpeed->value(), 120.0);
        EXPECT_DOUBLE_EQ(ui.sbMinInterval->value(), 0.07);

        // Tab walks the fields, then the job buttons.
        QWidget *const order[] = {ui.sbSpeed, ui.sbPower, ui.sbSteps, ui.sbMinInterval, ui.sbMaxInterval,
                                  ui.sbSize, ui.pbPreview, ui.pbFrame, ui.pbStart, ui.pbSend, ui.pbSave};
        ui.sbSpeed->setFocus();
        EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == ui.sbSpeed; }, kShownMs));
        for (size_t i = 1; i < std::size(order); ++i) {
            // The key goes to whichever widget has the focus now, so ten presses walk the eleven
            // entries and one wrong stop also shifts those after it.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            EXPECT_EQ(QApplication::focusWidget(), order[i]) << order[i]->objectName().toStdString();
        }

        // Twelve steps typed, Dithered Image clicked.
        ui.sbSteps->setFocus();
        // Selecting all first makes the typed 12 replace the 8 that is there.
        QTest::keyClick(ui.sbSteps, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(ui.sbSteps, QStringLiteral("12"));
        EXPECT_EQ(ui.sbSteps->value(), 12);
        QTest::mouseClick(ui.rbDither, Qt::LeftButton);
        EXPECT_TRUE(ui.rbDither->isChecked());
        EXPECT_FALSE(ui.rbFill->isChecked());
        testsupport::keepWidgetShot(dialog, "interval_test_dithered.png");

        // Preview: the job preview opens over the dialog with the pattern, which lies on the bed.
        bool previewed = false;
        // Queued ahead of the click for the same reason as the outer timer: the click returns only
        // when the preview closes. If no preview appears, previewed stays false and the check
        // after the click reports it.
        QTimer::singleShot(0, dialog, [&] {
            QWidget *preview = waitForModalOtherThan(dialog);
            if (!preview)
                return;
            previewed = true;
            EXPECT_TRUE(QTest::qWaitForWindowExposed(preview, kShownMs));
            QTest::qWait(200);
            testsupport::keepWidgetShot(preview, "interval_test_preview.png");
            preview->close();
        });
        QTest::mouseClick(ui.pbPreview, Qt::LeftButton);
        EXPECT_TRUE(previewed);
        // Twelve steps at two shapes each, with one setting for each shape.
        EXPECT_EQ(dialog->patternShapes.size(), 24u);
        EXPECT_EQ(dialog->patternSettings.size(), 24u);
        // The limits are the device's own 400 by 300, so the whole pattern must lie on the bed.
        const Rect2 b = dialog->buildPattern();
        EXPECT_GE(b.y, 0.0f);
        EXPECT_LE(b.y + b.height, 300.0f);
        EXPECT_GE(b.x, 0.0f);
        EXPECT_LE(b.x + b.width, 400.0f);

        // Closes the dialog and so lets trigger() return; the values must be on the device by
        // then.
        QTest::mouseClick(ui.buttonBox->button(QDialogButtonBox::Ok), Qt::LeftButton);
    });
    action->trigger();
    ASSERT_TRUE(seen);
    int32_t steps = 0;
    float speed = 0.0f, minInterval = 0.0f;
    EXPECT_TRUE(grbl.getInt(QLatin1String(IntervalTest::kStepsKey), steps));
    EXPECT_TRUE(grbl.getFloat(QLatin1String(IntervalTest::kSpeedKey), speed));
    EXPECT_TRUE(grbl.getFloat(QLatin1String(IntervalTest::kMinIntervalKey), minInterval));
    // 12 is the typed value in place of the stored 8, while 120 was never edited and must survive
    // the round trip.
    EXPECT_EQ(steps, 12);
    EXPECT_FLOAT_EQ(speed, 120.0f);
    EXPECT_FLOAT_EQ(minInterval, 0.07f);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST(IntervalTestXvfbRun, UnderARealXServer)
{
    // Keeps the child process from starting yet another run of itself.
    if (qEnvironmentVariableIsSet(kChildVariable))
        GTEST_SKIP() << "already the run under xvfb-run";
    if (testsupport::xvfbToolsMissing())
        GTEST_SKIP() << "xvfb-run or xdotool is not installed (scripts/install-deps.sh installs them)";
    // The dot in the filter matters: it selects the IntervalTestXvfb tests but not
    // IntervalTestXvfbRun, this launcher.
    testsupport::runUnderXvfb(kChildVariable, QStringLiteral("IntervalTestXvfb.*"), QStringLiteral("1920x1080x24"));
}

} // namespace

// The focus test opened from Laser Tools > "Focus Test" in the real main window on a real X
// server, on the GRBL driver: with the Z axis enabled it shows the device's values, takes typed
// ones and a click on high-power mode, saves its G-code through Save and stores the values on
// OK (screenshot kept under screenshots/); with the Z axis off it warns and closes. The test
// runs itself again under xvfb-run; skipped where xvfb-run or xdotool is missing.
#include "ui/testpatterns/FocusTest.h"

#include "core/AppGlobals.h"
#include "document/DeviceDefinition.h"
#include "laser/ConnectionKind.h"
#include "planning/JobSetup.h"
#include "support/ClosedLinkMainWindow.h"
#include "support/ShownMainWindow.h"
#include "support/XvfbRun.h"
#include "ui/mainwindow/Ui_MainWindow.h"
#include "ui/testpatterns/Ui_FocusTest.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

const char *const kChildVariable = "KF_FOCUS_TEST_XVFB_CHILD";

bool inChild()
{
    return qEnvironmentVariableIsSet(kChildVariable);
}

// The window, keeping what the menu entry's dialog ended with.
class ResultWindow : public testsupport::ClosedLinkMainWindow
{
public:
    int lastResult = -1;

protected:
    int runFocusTest() override
    {
        lastResult = MainWindow::runFocusTest();
        return lastResult;
    }
};

class FocusTestXvfb : public testsupport::ShownMainWindow
{
protected:
    void SetUp() override
    {
        if (!inChild())
            GTEST_SKIP() << "runs under xvfb-run (FocusTestXvfbRun)";
        showWindow();
        device.Name = QStringLiteral("GRBL");
        device.DisplayName = QStringLiteral("Focus bench");
        device.connectionKind = ConnectionKindId::Serial;
        device.Width = 400.0f;
        device.Height = 300.0f;
    }
    void TearDown() override
    {
        if (window) {
            window->releaseDevice();
            appGlobals.device = nullptr;
        }
        ShownMainWindow::TearDown();
    }
    std::unique_ptr<MainWindow> makeWindow() override { return std::make_unique<ResultWindow>(); }

    void activate(const QJsonObject &settings)
    {
        device.Settings = settings;
        appGlobals.device = &device;
        window->activateDevice(&device, QString(), true);
        ASSERT_TRUE(appGlobals.protocol);
    }

    // Opens the dialog from its menu entry and runs `drive` on it once it is shown; the
    // dialog's result, -1 when none opened.
    int openFromMenu(const std::function<void(FocusTest &)> &drive)
    {
        QAction *action = window->ui->actionFocus_Test;
        EXPECT_TRUE(action->isVisible());
        EXPECT_TRUE(action->isEnabled());
        bool seen = false;
        QTimer::singleShot(0, window.get(), [&] {
            auto *dialog = qobject_cast<FocusTest *>(QApplication::activeModalWidget());
            if (!dialog) {
                ADD_FAILURE() << "the focus test did not open";
                if (QWidget *other = QApplication::activeModalWidget())
                    other->close();
                return;
            }
            seen = true;
            EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog, kShownMs));
            dialog->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(dialog, kShownMs));
            drive(*dialog);
        });
        action->trigger();
        EXPECT_TRUE(seen);
        return static_cast<ResultWindow &>(*window).lastResult;
    }

    DeviceDefinition device;
};

TEST_F(FocusTestXvfb, OpensFromLaserToolsSavesItsJobAndStoresTypedValues)
{
    QStringList menus;
    for (QObject *o : window->ui->actionFocus_Test->associatedObjects()) {
        if (auto *menu = qobject_cast<QMenu *>(o))
            menus << menu->title().remove(QLatin1Char('&'));
    }
    EXPECT_TRUE(menus.contains(QStringLiteral("Laser Tools"))) << menus.join(", ").toStdString();
    EXPECT_EQ(window->ui->actionFocus_Test->text().remove(QLatin1Char('&')), QStringLiteral("Focus Test"));

    activate({{"EnableZ", true}, {"RelativeZOnly", false}, {"EnableBoundsCheck", false}, {"FocusTest_StartZ", 1.0},
              {"FocusTest_Speed", 40.0}});
    window->setStartFromMode(JobSetup::StartFromAbsoluteCoords, false);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("focus.gcode"));
    boxes.fileAnswers = {{path}};
    const int result = openFromMenu([&](FocusTest &dialog) {
        Ui_FocusTest &ui = *dialog.form();
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Focus Test"));
        EXPECT_EQ(ui.pbSave->text(), QStringLiteral("Save GCode"));
        EXPECT_DOUBLE_EQ(ui.sbStart->value(), 1.0);
        EXPECT_DOUBLE_EQ(ui.sbSpeed->value(), 40.0);
        EXPECT_TRUE(ui.sbMinPower->isHidden()); // GRBL streams

        // Steps typed into the field, high-power mode clicked.
        ui.sbSteps->setFocus();
        EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == ui.sbSteps; }, kShownMs));
        ui.sbSteps->selectAll();
        QTest::keyClicks(ui.sbSteps, QStringLiteral("6"));
        QTest::keyClick(ui.sbSteps, Qt::Key_Tab);
        EXPECT_EQ(ui.sbSteps->value(), 6);
        QTest::mouseClick(ui.cbHighPowerLaser, Qt::LeftButton, {}, QPoint(8, ui.cbHighPowerLaser->height() / 2));
        EXPECT_TRUE(ui.cbHighPowerLaser->isChecked());
        EXPECT_EQ(ui.sbSteps->maximum(), 30); // a streaming driver holds the layers
        testsupport::keepWidgetShot(&dialog, "focus_test_grbl.png");

        QTest::mouseClick(ui.pbSave, Qt::LeftButton);
        QTest::mouseClick(ui.buttonBox->button(QDialogButtonBox::Ok), Qt::LeftButton);
    });
    EXPECT_EQ(result, QDialog::Accepted);
    for (const auto &s : boxes.shown)
        ADD_FAILURE() << "box: " << s.title.toStdString() << ": " << s.text.toStdString();
    QFile job(path);
    ASSERT_TRUE(job.open(QIODevice::ReadOnly));
    const QByteArray program = job.readAll();
    // Seven lines with their labels, each at its own height from 1 to 10 mm.
    static const QRegularExpression zWord(QStringLiteral("Z(-?[\\d.]+)"));
    QSet<double> heights;
    for (auto it = zWord.globalMatch(QString::fromLatin1(program)); it.hasNext();)
        heights.insert(it.next().captured(1).toDouble());
    for (const double z : {1.0, 2.5, 4.0, 5.5, 7.0, 8.5, 10.0})
        EXPECT_TRUE(heights.contains(z)) << z << " in " << program.left(1500).toStdString();
    EXPECT_EQ(device.Settings.value("FocusTest_Steps").toInt(), 6);
    EXPECT_TRUE(device.Settings.value("FocusTest_HPLaser").toBool());
    EXPECT_DOUBLE_EQ(device.Settings.value("FocusTest_StartZ").toDouble(), 1.0);
}

TEST_F(FocusTestXvfb, WithoutTheZAxisItWarnsAndCloses)
{
    activate({{"EnableZ", false}, {"FocusTest_Steps", 9}});
    QTimer guard;
    // A dialog that stayed open would hold the run: close whatever is modal after a while.
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] {
        if (QWidget *w = QApplication::activeModalWidget())
            w->close();
    });
    guard.start(kShownMs);
    window->ui->actionFocus_Test->trigger();
    EXPECT_TRUE(guard.isActive()) << "the dialog stayed open";
    EXPECT_EQ(static_cast<ResultWindow &>(*window).lastResult, QDialog::Rejected);
    using Shown = testsupport::ScriptedMessageBoxes::Shown;
    EXPECT_EQ(boxes.shown, (QList<Shown>{Shown(
                               "warning", "Z axis is not enabled",
                               "For the focus test to work, Z axis must be enabled in Laser Tools > Device Settings.")}));
    EXPECT_EQ(device.Settings.value("FocusTest_Steps").toInt(), 9);
}

TEST(FocusTestXvfbRun, UnderARealXServer)
{
    if (inChild())
        GTEST_SKIP() << "already the run under xvfb-run";
    if (testsupport::xvfbToolsMissing())
        GTEST_SKIP() << "xvfb-run or xdotool is not installed (scripts/install-deps.sh installs them)";
    testsupport::runUnderXvfb(kChildVariable, QStringLiteral("FocusTestXvfb.*"), QStringLiteral("1920x1080x24"));
}

} // namespace

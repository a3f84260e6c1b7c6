// The galvo lens tools on the shown main window, from its own menus: Help > Lens Correction Test
// (hidden and disabled as the window starts; a developer who shows it gets the correction table
// dialog, modal on the window) and Laser Tools > Calibrate Galvo Lens > 9 Point Correction (Easy):
// the calibration wizard on the recording galvo driver (neutral state, Start and Frame, the
// orientation, Done and the settings read back; screenshots kept), and after an accepted
// calibration the design view and the saved preferences in line with the device's new field.
// The test runs itself again under xvfb-run; skipped where xvfb-run or xdotool is missing.
#include "ui/mainwindow/MainWindow.h"

#include "core/AppGlobals.h"
#include "document/DeviceDefinition.h"
#include "support/ModalWatch.h"
#include "support/RecordingGalvoDriver.h"
#include "support/ScratchPrefsFolder.h"
#include "support/ShownMainWindow.h"
#include "support/XvfbRun.h"
#include "ui/dialogs/GalvoCorrectionTest.h"
#include "ui/dialogs/Ui_GalvoCorrectionTest.h"
#include "ui/wizards/GalvoCorrectionWizard.h"
#include "ui/wizards/Ui_GalvoCorrectionWizard.h"
#include "ui/mainwindow/Ui_MainWindow.h"
#include "document/CutSetting.h"
#include "document/shapes/Shape.h"
#include "planning/CutBuilder.h"
#include "ui/prefs/AppPrefs.h"
#include "ui/preview/FrameAdvanced.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QDialogButtonBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include <functional>

namespace {

// The recording driver with its settings reloads counted and what each job plan holds: the
// document shapes its output comes from, and the output's speeds and frequencies.
class CountingGalvo : public testsupport::RecordingGalvoDriver
{
public:
    using RecordingGalvoDriver::RecordingGalvoDriver;
    int loads = 0;
    struct Plan
    {
        QSet<Shape *> sources;
        QSet<CutSetting *> sourceSettings;
        QSet<float> speeds;
        QSet<int> frequencies;
    };
    QList<Plan> plans;
    void LoadSettings() override
    {
        ++loads;
        RecordingGalvoDriver::LoadSettings();
    }
    bool GenerateCuts(CutBuilder *plan, JobSetup *setup, QByteArray &job, QRectF &bounds) override
    {
        Plan p;
        for (Shape *out : plan->output) {
            if (Shape *source = plan->sourceOf.value(out)) {
                p.sources.insert(source);
                p.sourceSettings.insert(source->cutSetting);
            }
            if (out->cutSetting) {
                p.speeds.insert(out->cutSetting->mainSubLayer().speed);
                p.frequencies.insert(out->cutSetting->mainSubLayer().frequency);
            }
        }
        plans << p;
        return RecordingGalvoDriver::GenerateCuts(plan, setup, job, bounds);
    }
};

const char *const kChildVariable = "KF_GALVO_CALIBRATION_XVFB_CHILD";
constexpr int kWaitMs = 5000;

bool inChild()
{
    return qEnvironmentVariableIsSet(kChildVariable);
}

// The window with its two galvo seams watched: the bench dialog runs for real and its result
// is kept; the calibration wizard is stood in for by `calibrate`, which answers its result.
class GalvoToolsWindow : public MainWindow
{
public:
    using MainWindow::applyUiMode;
    QList<int> testResults;
    int wizardRuns = 0;
    // The real wizard when set, else `calibrate`.
    bool realWizard = false;
    std::function<int()> calibrate = [] { return int(QDialog::Rejected); };

protected:
    int runGalvoCorrectionTest() override
    {
        const int result = MainWindow::runGalvoCorrectionTest();
        testResults << result;
        return result;
    }
    int runGalvoCorrectionWizard() override
    {
        ++wizardRuns;
        return realWizard ? MainWindow::runGalvoCorrectionWizard() : calibrate();
    }
};

class MainWindowGalvoCalibrationXvfb : public testsupport::ShownMainWindow
{
protected:
    void SetUp() override
    {
        if (!inChild())
            GTEST_SKIP() << "runs under xvfb-run (MainWindowGalvoCalibrationXvfbRun)";
        showWindow();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get(), kWaitMs));
    }
    void TearDown() override
    {
        if (window) {
            appGlobals.protocol = nullptr;
            appGlobals.device = savedDevice;
        }
        ShownMainWindow::TearDown();
    }
    std::unique_ptr<MainWindow> makeWindow() override { return std::make_unique<GalvoToolsWindow>(); }
    GalvoToolsWindow &tools() { return static_cast<GalvoToolsWindow &>(*window); }

    // A galvo device of the preferences' list, current on the recording driver, with a
    // 100 mm field; the window's controls follow it.
    DeviceDefinition *useGalvoDevice()
    {
        AppPrefs *prefs = appGlobals.prefs;
        EXPECT_NE(prefs, nullptr);
        if (!prefs)
            return nullptr;
        auto *device = new DeviceDefinition;
        device->Name = QStringLiteral("Fiber bench");
        device->Width = 100.0f;
        device->Height = 100.0f;
        prefs->DeviceList.append(device);
        savedDevice = appGlobals.device;
        appGlobals.device = device;
        driver = std::make_unique<CountingGalvo>(device);
        appGlobals.protocol = driver.get();
        tools().applyUiMode(prefs->SimpleMode);
        return device;
    }
    void runNinePoint()
    {
        testsupport::ViewClicks::runFromSubmenu(window->menuBar(), window->ui->menuLaser_Tools,
                                                window->ui->menuCalibrate_Galvo_Lens,
                                                window->ui->action9_Point_Correction);
    }

    std::unique_ptr<CountingGalvo> driver;
    DeviceDefinition *savedDevice = nullptr;
};

// The saved record's Width of the device called `name`; -1 when there is none.
double savedWidth(const QString &prefsPath, const QString &name)
{
    const QJsonArray devices =
        QJsonDocument::fromJson(testsupport::readBytes(prefsPath)).object().value("DeviceList").toArray();
    for (const QJsonValue &d : devices)
        if (d.toObject().value("Name").toString() == name)
            return d.toObject().value("Width").toDouble(-1.0);
    return -1.0;
}

} // namespace

TEST_F(MainWindowGalvoCalibrationXvfb, LensCorrectionTestStartsHiddenAndOnceShownOpensTheTableDialogOnTheWindow)
{
    QAction *entry = window->ui->actionLens_Correction_Test;
    ASSERT_TRUE(window->ui->menuHelp->actions().contains(entry));
    EXPECT_FALSE(entry->isVisible());
    EXPECT_FALSE(entry->isEnabled());
    // Hidden and disabled, the entry runs nothing even when triggered.
    entry->trigger();
    QCoreApplication::processEvents();
    EXPECT_TRUE(tools().testResults.isEmpty());

    entry->setVisible(true);
    entry->setEnabled(true);
    // Once OK, then Cancel: the dialog answers what was clicked, and is gone after each run.
    for (const QDialogButtonBox::StandardButton button : {QDialogButtonBox::Ok, QDialogButtonBox::Cancel}) {
        bool seen = false;
        auto watch = testsupport::onModal([&](QWidget *modal) {
            auto *dialog = qobject_cast<GalvoCorrectionTest *>(modal);
            seen = dialog != nullptr;
            if (!dialog) {
                modal->close();
                return;
            }
            EXPECT_EQ(dialog->parentWidget(), window.get());
            EXPECT_EQ(dialog->windowTitle(), "Dialog");
            // The first preview comes 10 ms after the dialog is made.
            EXPECT_TRUE(QTest::qWaitFor([&] { return dialog->distances[0] > 0.0f; }, kWaitMs));
            if (button == QDialogButtonBox::Ok)
                testsupport::keepWidgetShot(dialog, "galvo_correction_test.png");
            QTest::mouseClick(dialog->form()->buttonBox->button(button), Qt::LeftButton);
        });
        testsupport::ViewClicks::runFromMenu(window->menuBar(), window->ui->menuHelp, entry);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !tools().testResults.isEmpty() && !watch->isActive(); }, kWaitMs));
        EXPECT_TRUE(seen) << "Lens Correction Test opened no GalvoCorrectionTest";
        EXPECT_EQ(tools().testResults.takeLast(),
                  button == QDialogButtonBox::Ok ? int(QDialog::Accepted) : int(QDialog::Rejected));
        EXPECT_EQ(window->findChild<GalvoCorrectionTest *>(), nullptr);
    }
}

TEST_F(MainWindowGalvoCalibrationXvfb, NinePointCorrectionAppliesANewFieldToTheViewAndThePreferencesOnlyWhenAccepted)
{
    DeviceDefinition *device = useGalvoDevice();
    ASSERT_NE(device, nullptr);
    ASSERT_TRUE(window->ui->menuCalibrate_Galvo_Lens->menuAction()->isVisible());
    appGlobals.workspace.setSize(Point2{100.0f, 100.0f});
    appGlobals.workspace.setMachineSize(Point2{100.0f, 100.0f});

    struct Row
    {
        const char *what;
        int answer;
        float expectedField;
    };
    // A wizard that enlarges the field to 308 mm and is then cancelled, then one that is done.
    const Row rows[] = {
        {"cancelled", QDialog::Rejected, 100.0f},
        {"done", QDialog::Accepted, 308.0f},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        tools().calibrate = [device, &row] {
            device->Width = 308.0f;
            device->Height = 308.0f;
            return row.answer;
        };
        if (row.answer == QDialog::Rejected) {
            // Cancelled: nothing of the window moves, whatever the device holds meanwhile.
            runNinePoint();
            EXPECT_EQ(tools().wizardRuns, 1);
            EXPECT_FLOAT_EQ(appGlobals.workspace.workspaceSize.x, 100.0f);
            EXPECT_FLOAT_EQ(appGlobals.workspace.machineSize.y, 100.0f);
            device->Width = 100.0f;
            device->Height = 100.0f;
            continue;
        }
        runNinePoint();
        EXPECT_EQ(tools().wizardRuns, 2);
        EXPECT_FLOAT_EQ(appGlobals.workspace.workspaceSize.x, row.expectedField);
        EXPECT_FLOAT_EQ(appGlobals.workspace.workspaceSize.y, row.expectedField);
        EXPECT_FLOAT_EQ(appGlobals.workspace.machineSize.x, row.expectedField);
        EXPECT_DOUBLE_EQ(savedWidth(scratch.prefsPath(), device->Name), double(row.expectedField))
            << testsupport::readBytes(scratch.prefsPath()).left(2000).toStdString();
    }
}

TEST_F(MainWindowGalvoCalibrationXvfb, NinePointCorrectionMarksThePatternAndDoneWritesTheOrientation)
{
    DeviceDefinition *device = useGalvoDevice();
    ASSERT_NE(device, nullptr);
    tools().realWizard = true;
    AppPrefs *prefs = appGlobals.prefs;
    prefs->SimpleMode = true;
    prefs->Optimize_OptimizeCuts = true;
    window->setCutSelectedGraphics(true);
    const Point2 workspace = appGlobals.workspace.workspaceSize;
    bool seen = false;
    int loadsInside = -1;
    auto watch = testsupport::onModal([&](QWidget *modal) {
        auto *wizard = qobject_cast<GalvoCorrectionWizard *>(modal);
        seen = wizard != nullptr;
        if (!wizard) {
            modal->close();
            return;
        }
        Ui_GalvoCorrectionWizard &f = *wizard->form();
        EXPECT_EQ(wizard->parentWidget(), window.get());
        EXPECT_EQ(driver->logText(false, {QStringLiteral("ResetGalvoState")}).size(), 1);
        EXPECT_EQ(f.sbFieldSize->value(), 100);
        EXPECT_EQ(f.sbBoxSize->value(), 90);
        wizard->next();
        // Start marks the pattern and puts the window's switches back, also when the driver
        // refuses the job.
        const auto jobs = [&] { return driver->logText(false, {QStringLiteral("GenerateCuts")}).size(); };
        const auto switchesBack = [&] {
            EXPECT_FLOAT_EQ(appGlobals.workspace.workspaceSize.x, workspace.x);
            EXPECT_FLOAT_EQ(appGlobals.workspace.workspaceSize.y, workspace.y);
            EXPECT_TRUE(prefs->Optimize_OptimizeCuts);
            EXPECT_TRUE(prefs->SimpleMode);
            EXPECT_TRUE(window->setCutSelectedGraphics(true)) << "Cut Selected Graphics is still on";
        };
        // A 200 mm field: the neutral 100 mm drawing moves at half the entered speed.
        wizard->back();
        f.sbFieldSize->setValue(200);
        wizard->next();
        f.sbSpeed->setValue(450);
        driver->script("GenerateCuts", {false, true});
        for (int run = 1; run <= 2; ++run) {
            SCOPED_TRACE(run);
            QTest::mouseClick(f.pbStart, Qt::LeftButton);
            EXPECT_EQ(jobs(), run) << driver->logText(false).join(QLatin1Char(' ')).toStdString();
            switchesBack();
        }
        // The plan: the eight paths of the six pattern shapes, on the wizard's layer.
        ASSERT_EQ(driver->plans.size(), 2);
        const CountingGalvo::Plan &plan = driver->plans.last();
        EXPECT_EQ(plan.sources.size(), 8);
        EXPECT_EQ(plan.sourceSettings, QSet<CutSetting *>{wizard->testCutSetting.get()});
        EXPECT_EQ(plan.speeds, QSet<float>{225.0f});
        EXPECT_EQ(plan.frequencies, QSet<int>{30000});
        wizard->back();
        f.sbFieldSize->setValue(100);
        wizard->next();
        // Frame shows live framing on the pattern; its start request marks once more, 1 ms later.
        bool framed = false;
        auto frameWatch = testsupport::onModal([&](QWidget *shown) {
            auto *frame = qobject_cast<FrameAdvanced *>(shown);
            framed = frame != nullptr;
            if (frame) {
                EXPECT_EQ(frame->parentWidget(), wizard);
                EXPECT_EQ(frame->protocol, driver.get());
                frame->startRequested = true;
            }
            shown->close();
        });
        QTest::mouseClick(f.pbFrame, Qt::LeftButton);
        EXPECT_TRUE(framed);
        EXPECT_TRUE(QTest::qWaitFor([&] { return jobs() == 3; }, kWaitMs));
        switchesBack();
        wizard->next();
        QTest::mouseClick(f.orient[3], Qt::LeftButton);
        EXPECT_EQ(wizard->orientationCode(), 3);
        testsupport::keepWidgetShot(wizard, "galvo_calibration_orientation.png");
        wizard->next();
        testsupport::keepWidgetShot(wizard, "galvo_calibration_horizontal_guide.png");
        wizard->next();
        wizard->next();
        ASSERT_EQ(wizard->currentId(), 5);
        EXPECT_EQ(f.lblG1Axis->text(), "X axis (reversed)");
        EXPECT_EQ(f.lblG2Axis->text(), "Y axis (reversed)");
        testsupport::keepWidgetShot(wizard, "galvo_calibration_results.png");
        QTest::mouseClick(wizard->button(QWizard::FinishButton), Qt::LeftButton);
        loadsInside = driver->loads;
    });
    runNinePoint();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !watch->isActive(); }, kWaitMs));
    EXPECT_TRUE(seen) << "9 Point Correction opened no GalvoCorrectionWizard";
    EXPECT_EQ(loadsInside, 1) << "Done reads the settings back";
    EXPECT_EQ(driver->loads, 2) << "and so does the wizard's end";
    EXPECT_EQ(window->findChild<GalvoCorrectionWizard *>(), nullptr);
    float sign = 0.0f;
    EXPECT_TRUE(device->getFloat(QStringLiteral("Galvo_1_Sign"), sign));
    EXPECT_FLOAT_EQ(sign, -1.0f);
    EXPECT_FLOAT_EQ(appGlobals.workspace.workspaceSize.x, 100.0f);

    // Cancelled from the results page: nothing written, the settings read back all the same.
    bool cancelled = false;
    auto again = testsupport::onModal([&](QWidget *modal) {
        auto *wizard = qobject_cast<GalvoCorrectionWizard *>(modal);
        cancelled = wizard != nullptr;
        if (!wizard) {
            modal->close();
            return;
        }
        EXPECT_EQ(driver->logText(false, {QStringLiteral("ResetGalvoState")}).size(), 2);
        while (wizard->currentId() < 5)
            wizard->next();
        wizard->form()->orient[0]->setChecked(true);
        QTest::mouseClick(wizard->button(QWizard::CancelButton), Qt::LeftButton);
    });
    runNinePoint();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !again->isActive(); }, kWaitMs));
    EXPECT_TRUE(cancelled);
    EXPECT_EQ(driver->loads, 3);
    EXPECT_TRUE(device->getFloat(QStringLiteral("Galvo_1_Sign"), sign));
    EXPECT_FLOAT_EQ(sign, -1.0f) << "the last Done's value stays";
}

TEST_F(MainWindowGalvoCalibrationXvfb, NinePointCorrectionRunsNothingWithoutAGalvoDriver)
{
    // The submenu is hidden then; the command itself asks nothing of a missing driver either.
    EXPECT_FALSE(window->ui->menuCalibrate_Galvo_Lens->menuAction()->isVisible());
    window->ui->action9_Point_Correction->trigger();
    QCoreApplication::processEvents();
    EXPECT_EQ(tools().wizardRuns, 0);
}

TEST(MainWindowGalvoCalibrationXvfbRun, UnderARealXServer)
{
    if (inChild())
        GTEST_SKIP() << "already the run under xvfb-run";
    if (testsupport::xvfbToolsMissing())
        GTEST_SKIP() << "xvfb-run or xdotool is not installed (scripts/install-deps.sh installs them)";
    testsupport::runUnderXvfb(kChildVariable, QStringLiteral("MainWindowGalvoCalibrationXvfb.*"));
}

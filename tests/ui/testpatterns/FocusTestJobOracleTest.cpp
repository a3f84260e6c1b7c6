// The focus test saved through the dialog's Save button on the GRBL driver, replayed by
// LinuxCNC's stand-alone interpreter (rs274): the program reads without error lines, each line
// of the pattern is cut at the job's Z start plus its own height (with the device's Z sign) and
// at the test's feed, and the run puts the preferences and the window's options back. Skipped
// where rs274 (Debian linuxcnc-uspace) is not installed.
#include "ui/testpatterns/FocusTest.h"

#include "core/AppGlobals.h"
#include "document/DeviceDefinition.h"
#include "laser/ConnectionKind.h"
#include "planning/JobSetup.h"
#include "support/FocusTestBed.h"
#include "support/Rs274Canon.h"
#include "support/Rs274Run.h"
#include "support/ScratchHome.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/mainwindow/Ui_MainWindow.h"
#include "ui/prefs/AppPrefs.h"

#include <gtest/gtest.h>

#include <QDoubleSpinBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>

#include <cmath>
#include <memory>
#include <vector>

namespace {

// A cut of the pattern: a feed move 20 mm along Y at one X.
struct LineCut
{
    double x, z, feed;
};

std::vector<LineCut> lineCuts(const std::vector<testsupport::CanonMove> &moves)
{
    std::vector<LineCut> out;
    for (size_t k = 1; k < moves.size(); ++k) {
        const testsupport::CanonMove &a = moves[k - 1];
        const testsupport::CanonMove &b = moves[k];
        if (b.feed && std::fabs(b.x - a.x) < 1e-3 && std::fabs(std::fabs(b.y - a.y) - 20.0) < 1e-3
            && std::fabs(b.z - a.z) < 1e-6)
            out.push_back({b.x, b.z, b.feedRate});
    }
    return out;
}

TEST(FocusTestJobOracle, EachLineIsCutAtItsHeightAndFeed)
{
    testsupport::Rs274Run rs274;
    if (!rs274.available())
        GTEST_SKIP() << "rs274 (Debian linuxcnc-uspace) is not installed: the job is not replayed";
    testsupport::ScratchHome home;
    ASSERT_TRUE(home.isValid());

    struct Case
    {
        const char *name;
        bool negativeZ;
        double start, end;
        int steps;
    };
    const Case cases[] = {
        {"Z up", false, 2, 6, 4},
        {"Z down, descending", true, 9, 3, 3},
    };
    // The job's Z start on this device: the material height plus the calibration offset.
    constexpr float kMaterialHeight = 3.0f;
    constexpr float kCalibration = 1.5f;
    constexpr double kSpeed = 15.0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::FocusTestBed bed;
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        auto window = std::make_unique<MainWindow>();
        DeviceDefinition device;
        device.Name = QStringLiteral("GRBL");
        device.DisplayName = QStringLiteral("Oracle");
        device.connectionKind = ConnectionKindId::Serial;
        device.Width = 300.0f;
        device.Height = 200.0f;
        device.Settings = QJsonObject{{"EnableBoundsCheck", false}, {"EnableZ", true}, {"RelativeZOnly", false},
                                      {"NegativeZ", c.negativeZ}, {"CalibrationZOffset", kCalibration}};
        appGlobals.workspace.workspaceSize = {300, 200};
        appGlobals.workspace.machineSize = {300, 200};
        appGlobals.device = &device;
        window->activateDevice(&device, QString(), false);
        ASSERT_TRUE(appGlobals.protocol);
        window->setStartFromMode(JobSetup::StartFromAbsoluteCoords, false);
        window->ui->sbMaterialHeight->setValue(kMaterialHeight);
        AppPrefs &prefs = *appGlobals.prefs;
        prefs.Optimize_OptimizeCuts = true;
        prefs.ShowLaserPosition = true;
        prefs.SimpleMode = false;
        window->setCutSelectedGraphics(true);
        window->setOptimizeCuts(true);

        {
            testsupport::ScriptedFocusTest dialog(window.get());
            dialog.protocol = appGlobals.protocol;
            dialog.device = &device;
            dialog.mainWindow = window.get();
            dialog.show();
            ASSERT_TRUE(dialog.isVisible());
            Ui_FocusTest &ui = *dialog.form();
            ui.sbStart->setValue(c.start);
            ui.sbEnd->setValue(c.end);
            ui.sbSteps->setValue(c.steps);
            ui.sbSpeed->setValue(kSpeed);
            const QString path = dir.filePath(QStringLiteral("focus.gcode"));
            bed.boxes.fileAnswers = {{path}};
            ASSERT_FALSE(ui.pbSave->isHidden());
            ui.pbSave->click();
            EXPECT_TRUE(bed.boxes.shown.isEmpty()) << bed.boxes.shown.value(0).text.toStdString();
            const QByteArray program = testsupport::readBytes(path);
            ASSERT_FALSE(program.isEmpty());

            QByteArray canon;
            QString said;
            ASSERT_TRUE(rs274.run(program, canon, said)) << said.toStdString();
            EXPECT_FALSE(said.contains(QLatin1String("error"), Qt::CaseInsensitive)) << said.toStdString();

            const std::vector<LineCut> cuts = lineCuts(testsupport::readCanon(canon));
            ASSERT_EQ(cuts.size(), size_t(c.steps + 1)) << canon.left(3000).toStdString();
            const double zStep = (c.end - c.start) / c.steps;
            const double sign = c.negativeZ ? -1.0 : 1.0;
            for (int i = 0; i <= c.steps; ++i) {
                SCOPED_TRACE(i);
                const double x = 3.0 * i - 1.5 * c.steps + 150.0;
                const double z = sign * (kMaterialHeight + kCalibration + c.start + i * zStep);
                int found = 0;
                for (const LineCut &cut : cuts) {
                    if (std::fabs(cut.x - x) > 1e-3)
                        continue;
                    ++found;
                    EXPECT_NEAR(cut.z, z, 1e-3);
                    EXPECT_NEAR(cut.feed, kSpeed * 60.0, 1e-3);
                }
                EXPECT_EQ(found, 1);
            }
        }
        EXPECT_TRUE(prefs.Optimize_OptimizeCuts);
        EXPECT_TRUE(prefs.ShowLaserPosition);
        EXPECT_FALSE(prefs.SimpleMode);
        // Each answers the value it replaces: the one the run put back.
        EXPECT_TRUE(window->setCutSelectedGraphics(false));
        EXPECT_TRUE(window->setOptimizeCuts(false));
        window->releaseDevice();
        appGlobals.device = nullptr;
        appGlobals.protocol = nullptr;
        window.reset();
    }
}

} // namespace

// The material test saved through the dialog's Save button on the GRBL driver, replayed by
// LinuxCNC's stand-alone interpreter (rs274): the program reads without error lines, and a
// 3 x 3 Speed x Power test gives nine squares at the expected feeds and powers. Skipped where
// rs274 (Debian linuxcnc-uspace) is not installed.
#include "ui/testpatterns/MaterialTest.h"

#include "core/AppGlobals.h"
#include "document/DeviceDefinition.h"
#include "laser/ConnectionKind.h"
#include "support/MaterialTestBed.h"
#include "support/Rs274Run.h"
#include "support/ScratchHome.h"
#include "ui/mainwindow/MainWindow.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QSpinBox>
#include <QTemporaryDir>

#include <algorithm>
#include <memory>

// Saves a 3 x 3 job from the dialog, lets rs274 read it, then scans the program text itself,
// carrying F, S and the G0/G1 state from line to line. The set of (F, S) pairs seen while the beam
// is on has to equal the nine pairs worked out from the ranges entered in the form.
TEST(MaterialTestJobOracle, NineSquaresAtTheirFeedsAndPowers)
{
    // Asked before anything else, so a machine without rs274 skips before a window exists or a
    // global is changed.
    testsupport::Rs274Run rs274;
    if (!rs274.available())
        GTEST_SKIP() << "rs274 (Debian linuxcnc-uspace) is not installed: the job is not replayed";
    testsupport::ScratchHome home;
    ASSERT_TRUE(home.isValid());
    testsupport::MaterialTestBed bed;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    auto window = std::make_unique<MainWindow>();
    DeviceDefinition device;
    device.Name = QStringLiteral("GRBL");
    device.DisplayName = QStringLiteral("Oracle");
    device.connectionKind = ConnectionKindId::Serial;
    device.Width = device.Height = 200.0f;
    device.Settings = QJsonObject{{"EnableBoundsCheck", false}};
    appGlobals.workspace.workspaceSize = {200, 200};
    appGlobals.workspace.machineSize = {200, 200};
    // The global holds the address of a local variable from here on. The closing lines reset it
    // before device goes out of scope.
    appGlobals.device = &device;
    window->activateDevice(&device, QString(), false);
    ASSERT_TRUE(appGlobals.protocol);

    {
        // The dialog lives in an inner block, so it is destroyed before the window releases the
        // device and before the window itself goes.
        testsupport::ScriptedMaterialTest dialog(window.get());
        dialog.protocol = appGlobals.protocol;
        dialog.mainWindow = window.get();
        dialog.setBaseSettings({&bed.materialCut, &bed.textCut, &bed.borderCut});
        dialog.show();
        Ui_MaterialTest &ui = *dialog.form();
        // Labels and border have their own speed and power. Left on, they could add pairs beyond
        // the nine squares.
        ui.cbEnableText->setChecked(false);
        ui.cbEnableBorder->setChecked(false);
        // Three steps over each range: 10 to 30 gives speeds 10, 20 and 30, and 20 to 80 gives
        // powers 20, 50 and 80.
        ui.sbYCount->setValue(3);
        ui.sbXCount->setValue(3);
        ui.sbYMin->setValue(10);
        ui.sbYMax->setValue(30);
        ui.sbXMin->setValue(20);
        ui.sbXMax->setValue(80);
        const QString path = dir.filePath(QStringLiteral("test.gc"));
        // The answer is queued before the click, because the file box is asked for while the click
        // is being handled.
        bed.boxes.fileAnswers = {{path}};
        ASSERT_FALSE(ui.pbSave->isHidden());
        ui.pbSave->click();
        EXPECT_TRUE(bed.boxes.shown.isEmpty()) << bed.boxes.shown.value(0).text.toStdString();
        const QByteArray program = testsupport::readBytes(path);
        ASSERT_FALSE(program.isEmpty());

        QByteArray canon;
        QString said;
        ASSERT_TRUE(rs274.run(program, canon, said)) << said.toStdString();
        // A successful run is not enough: what the interpreter said is also searched for "error"
        // in any case.
        EXPECT_FALSE(said.contains(QLatin1String("error"), Qt::CaseInsensitive)) << said.toStdString();

        // Feed moves with the beam on, by (F, S): each square is drawn at one pair.
        static const QRegularExpression word(QStringLiteral("([GFS])(-?[\\d.]+)"));
        // F, S and the G0/G1 state are modal in G-code: a line may leave them out and keep the
        // last ones. They are therefore held outside the line loop.
        double f = 0, s = 0;
        bool feed = false;
        QSet<QPair<int, int>> pairs;
        double maxS = 0;
        for (const QByteArray &line : program.split('\n')) {
            auto it = word.globalMatch(QString::fromLatin1(line));
            // Set by any G, F or S word, so a line of bare coordinates adds no pair.
            bool move = false;
            while (it.hasNext()) {
                const auto m = it.next();
                const double v = m.captured(2).toDouble();
                if (m.captured(1) == QLatin1String("G")) {
                    // Other G words, such as G90, leave the state as it was.
                    if (v == 0)
                        feed = false;
                    else if (v == 1)
                        feed = true;
                } else if (m.captured(1) == QLatin1String("F")) {
                    f = v;
                } else {
                    s = v;
                }
                move = true;
            }
            if (move && feed && s > 0 && (line.contains('X') || line.contains('Y'))) {
                // Rounding to whole numbers lets the pairs be hashed and compared exactly.
                pairs.insert({int(std::lround(f)), int(std::lround(s))});
                maxS = std::max(maxS, s);
            }
        }
        ASSERT_EQ(pairs.size(), 9) << program.left(2000).toStdString();
        QSet<QPair<int, int>> expected;
        // The form takes mm/s and F is mm/min, so 10 becomes 600. S is judged against the largest
        // one seen, which stands for 80 %: with a largest S of 800 the three powers are 200, 500
        // and 800. The check thus needs no knowledge of the driver's S scale.
        for (const int speed : {10, 20, 30}) {
            for (const double power : {20.0, 50.0, 80.0})
                expected.insert({speed * 60, int(std::lround(maxS * power / 80.0))});
        }
        EXPECT_EQ(pairs, expected);
    }
    // The window lets go of the device first, while the device and the globals are still there.
    // Then the globals are cleared and the window is destroyed.
    window->releaseDevice();
    appGlobals.device = nullptr;
    appGlobals.protocol = nullptr;
    window.reset();
}

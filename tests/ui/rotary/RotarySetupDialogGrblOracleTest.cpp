// The gantry rotary set-up's Test on the GRBL driver streaming to a scripted controller: the
// one-turn frame the controller receives is read by LinuxCNC's stand-alone interpreter
// (rs274) without error lines, runs 20 mm along X at 30 mm/s and turns the rotary axis by
// exactly one turn, and the device's rotary keys are as before afterwards. Skipped where
// rs274 (Debian linuxcnc-uspace) is not installed.
#include "ui/rotary/RotarySetupDialog.h"

#include "core/AppGlobals.h"
#include "document/DeviceDefinition.h"
#include "laser/gcode/GCodeJobRig.h"
#include "laser/gcode/Protocol_GRBL.h"
#include "support/Rs274Canon.h"
#include "support/Rs274Run.h"
#include "ui/rotary/Ui_RotarySetupDialog.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QJsonObject>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <algorithm>

namespace {

using gcodetest::JobRig;
using testsupport::ScriptedGrblPeer;

TEST(RotarySetupDialogGrblOracle, TestFrameTurnsTheRotaryOnceAndLeavesTheDeviceAsItWas)
{
    testsupport::Rs274Run rs274;
    if (!rs274.available())
        GTEST_SKIP() << "rs274 (Debian linuxcnc-uspace) is not installed: the frame is not replayed";

    struct Case
    {
        const char *name;
        int32_t axis;
        double steps; // as stored and shown
        bool onA;     // the turn is an A word, else a Y word
        double turn;  // what one turn writes
    };
    const Case cases[] = {
        {"A axis in degrees", 3, 100, true, 360},
        {"Y axis at 100 mm per rotation", 1, 100, false, 100},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        DeviceDefinition device;
        device.Name = QStringLiteral("GRBL");
        device.Width = 300.0f;
        device.Height = 200.0f;
        device.Settings = QJsonObject{{"rotaryMode", false}, {"rotaryAxis", c.axis},
                                      {"rotarySteps", c.steps}, {"rotaryDiameter", 40.0}};
        const QJsonObject before = device.Settings;
        JobRig rig(new Protocol_GRBL);
        rig.driver->SetDevice(&device);
        ASSERT_TRUE(rig.start());

        RotarySetupDialog dialog;
        dialog.protocol = rig.driver.get();
        dialog.device = &device;
        dialog.show();
        QCoreApplication::processEvents();
        rig.mark();
        QTest::mouseClick(dialog.form()->pbTest, Qt::LeftButton);
        ASSERT_TRUE(ScriptedGrblPeer::waitFor([&] {
            const QList<QByteArray> lines = rig.takenLines();
            return lines.size() > 2 && lines.last() == "G90";
        }));
        EXPECT_EQ(device.Settings, before);

        QByteArray program;
        bool inFrame = false;
        for (const QByteArray &line : rig.takenLines()) {
            inFrame = inFrame || line.startsWith("G00 G17 G40");
            if (inFrame)
                program += line + '\n';
        }
        ASSERT_FALSE(program.isEmpty()) << rig.takenLines().join('|').toStdString();
        program += "M2\n";
        QByteArray canon;
        QString said;
        ASSERT_TRUE(rs274.run(program, canon, said)) << said.toStdString();
        EXPECT_FALSE(said.contains(QLatin1String("error"), Qt::CaseInsensitive)) << said.toStdString();

        const std::vector<testsupport::CanonMove> moves = testsupport::readCanon(canon);
        ASSERT_FALSE(moves.empty()) << program.toStdString();
        double maxX = 0, maxTurn = 0, feedAtX = 0;
        for (const testsupport::CanonMove &m : moves) {
            if (m.x > maxX) {
                maxX = m.x;
                feedAtX = m.feedRate;
            }
            maxTurn = std::max(maxTurn, c.onA ? m.a : m.y);
        }
        EXPECT_NEAR(maxX, 20.0, 1e-3) << program.toStdString();
        EXPECT_NEAR(feedAtX, 1800.0, 1e-3) << program.toStdString();
        EXPECT_NEAR(maxTurn, c.turn, 1e-2) << program.toStdString();
        // Back where it started on every axis.
        EXPECT_NEAR(moves.back().x, 0.0, 1e-3);
        EXPECT_NEAR(c.onA ? moves.back().a : moves.back().y, 0.0, 1e-2);
    }
}

} // namespace

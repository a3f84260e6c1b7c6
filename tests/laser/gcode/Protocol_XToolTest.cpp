// The xTool driver without a machine: its state at construction, the settings it reads and
// those it leaves, its command texts and capability answers, the pierce and Z line writers,
// and what it refuses without a link.
#include "laser/gcode/Protocol_XTool.h"

#include "document/DeviceDefinition.h"
#include "laser/DeviceTypes.h"
#include "planning/JobSetup.h"

#include <QMutexLocker>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Takes the driver's requestLock only for the write, so it is free again when the case calls
// HomeCommand().
void setName(Protocol_XTool &p, const QString &name)
{
    QMutexLocker lock(&p.requestLock);
    p.reportedControllerName = name;
}

} // namespace

TEST(XTool, StartsWithTheMachinesOwnStateAndReadsOnlyItsKeys)
{
    DeviceDefinition device;
    // The type has to be registered before createProtocol() can find it by name. The cast then
    // checks the class itself, not just that something was made.
    registerDeviceTypes();
    std::unique_ptr<Protocol> made(createProtocol(QStringLiteral("xTool")));
    ASSERT_NE(dynamic_cast<Protocol_XTool *>(made.get()), nullptr);

    Protocol_XTool p(&device);
    // These are the values before any LoadSettings(), so they come from the constructor alone.
    EXPECT_EQ(p.baudRate, 230400);
    EXPECT_FALSE(p.enableDTR);
    EXPECT_FLOAT_EQ(p.sScale, 1000.0f);
    EXPECT_EQ(p.outDecimals, 3);
    EXPECT_EQ(p.sDecimals, 1);
    EXPECT_DOUBLE_EQ(p.currentZ, 100.0);
    EXPECT_FLOAT_EQ(p.lastFeed, 1.0f);
    EXPECT_TRUE(p.relativeZ);
    EXPECT_TRUE(p.enableUserFinish);
    EXPECT_EQ(p.workerThread, nullptr);

    // The values differ from the defaults, which makes an ignored key visible: S_Scale 255 must
    // leave sScale at 1000. Clustering, swapped axes and the negative workspace are ignored too,
    // while the remaining keys and HomeOnStartup must take effect.
    device.Settings.insert(QStringLiteral("S_Scale"), 255.0);
    device.Settings.insert(QStringLiteral("GCodeClustering"), true);
    device.Settings.insert(QStringLiteral("SwapXYOutput"), true);
    device.Settings.insert(QStringLiteral("NegativeWorkspace"), true);
    device.Settings.insert(QStringLiteral("SkipWhiteFlag"), true);
    device.Settings.insert(QStringLiteral("UserOriginX"), 12.5);
    device.Settings.insert(QStringLiteral("ForceSValueOutput"), true);
    // The check below asks only whether transferMode is set, so it does not tell 2 from 1.
    device.Settings.insert(QStringLiteral("TransferMode"), 2);
    device.HomeOnStartup = false;
    p.LoadSettings();
    EXPECT_FLOAT_EQ(p.sScale, 1000.0f);
    EXPECT_FLOAT_EQ(p.GetSScale(), 1000.0f);
    EXPECT_FALSE(p.clustering);
    EXPECT_EQ(p.axisLetterX, 'X');
    EXPECT_FLOAT_EQ(p.axisSign, 1.0f);
    EXPECT_TRUE(p.skipWhite);
    EXPECT_TRUE(p.whiteAsG0); // no white speed
    EXPECT_FLOAT_EQ(p.userOriginX, 12.5f);
    EXPECT_TRUE(p.forceSValue);
    EXPECT_TRUE(p.transferMode);
    EXPECT_FALSE(p.homeOnStartup);

    // No link: no worker, and nothing goes out.
    EXPECT_FALSE(p.Initialize());
    EXPECT_EQ(p.workerThread, nullptr);
    // Without a link, pause, resume and stop still report success, while jogging, framing and
    // reading the position report failure. A caller cannot tell from the first three that a
    // machine is there.
    EXPECT_TRUE(p.Pause());
    EXPECT_TRUE(p.Resume(false));
    EXPECT_TRUE(p.Stop());
    EXPECT_FALSE(p.JogXY(1, 1, 10, 0, 0));
    EXPECT_FALSE(p.JogZ(1, 10, 0, 0));
    EXPECT_FALSE(p.ShowTightFrame({{0, 0}, {1, 1}}, JobSetup(), 10, 0, false, false));
    OptionalFloat x, y, z, u;
    EXPECT_FALSE(p.GetPosition(x, y, z, u));
}

TEST(XTool, AnswersWithItsOwnCapabilitiesAndCommandTexts)
{
    DeviceDefinition device;
    // One driver serves the whole table, and cases run in order. A case that changes constantPower
    // or rotaryLetter therefore puts it back, or later cases would see it.
    Protocol_XTool p(&device);
    EXPECT_TRUE(p.IsXTool());
    EXPECT_TRUE(p.SupportsConstantPower());
    EXPECT_TRUE(p.SupportsLaserFire());
    EXPECT_FALSE(p.SupportsAAxis());
    EXPECT_FALSE(p.SupportsMaterialHeight());
    EXPECT_FALSE(p.SupportsContinuousFrame());
    EXPECT_FALSE(p.ReportsInInches());
    EXPECT_FALSE(p.UsesSScale());
    EXPECT_EQ(p.GetName(), QStringLiteral("xTool"));
    EXPECT_EQ(p.GetJobFileType(), QStringLiteral("GCode"));

    struct Case
    {
        const char *name;
        std::function<QByteArray()> text;
        QByteArray expected;
    };
    // The match on the controller name is case sensitive: "S1" homes with M111 S3, "s1" with M28
    // like a D1. Powers are percent times 10 with one decimal at most, so 12.34 % becomes S123.4.
    const Case cases[] = {
        {"home on a D1", [&] { setName(p, QStringLiteral("xTool D1")); return p.HomeCommand(); }, "M28\n"},
        {"home on an S1", [&] { setName(p, QStringLiteral("xTool S1")); return p.HomeCommand(); }, "M111 S3\n"},
        {"home on an s1", [&] { setName(p, QStringLiteral("xTool s1")); return p.HomeCommand(); }, "M28\n"},
        {"abort", [&] { return p.AbortCommand(); }, "M108\n"},
        {"laser on, dynamic", [&] { return p.LaserOffCommand(true, true); }, "M4\n"},
        {"laser on, constant",
         [&] {
             // With constantPower set, M3 is written even though the caller asks for dynamic
             // power.
             p.constantPower = true;
             const QByteArray t = p.LaserOffCommand(true, true);
             p.constantPower = false;
             return t;
         },
         "M3\n"},
        {"laser on, not dynamic", [&] { return p.LaserOffCommand(true, false); }, "M3\n"},
        {"laser off", [&] { return p.LaserOffCommand(false, true); }, "M5\nM9 S0 N0\n"},
        {"air on", [&] { return p.AirAssistCommand(true, nullptr); }, "M15 S4\n"},
        {"air off", [&] { return p.AirAssistCommand(false, nullptr); }, "M15 S0\n"},
        {"focus", [&] { return p.ZProbeCommand(); }, "G91\nG21\nG0 X-21.5 Y12.5\nG90\nM368\n"},
        {"status query", [&] { return p.StatusQueryCommand(); }, ""},
        {"position query", [&] { return p.PositionQueryCommand(); }, "?\n"},
        {"laser mode", [&] { return p.LaserModeCommand(); }, "M4"},
        {"fire at 12.34 %", [&] { return p.FireOnCommand(12.34f); }, "M3\nG1 F100 S123.4\n"},
        {"fire off", [&] { return p.FireOffCommand(); }, "S0\nG0\nM5\nM9 S0 N0\n"},
        {"pierce of 500 ms at 80 %",
         [&] {
             // 80 % gives S800, and the time goes out in milliseconds as P500. The power returns
             // to 0 before the closing G0 and M4, so the beam mode is back for the cuts that
             // follow.
             QByteArray out;
             p.DwellFireCommand(80.0f, 500.0f, out);
             // The text ends in G0, and the driver's idea of the motion mode must agree with it.
             EXPECT_EQ(p.motionMode, 0);
             // The pierce left the machine at F100. No real feed equals -1, so the remembered feed
             // cannot be mistaken for one still in force.
             EXPECT_FLOAT_EQ(p.lastFeed, -1.0f);
             return out;
         },
         "M3\nG1 F100 S800\nG4 P500\nG1 S0\nG0\nM4\n"},
        {"relative Z in an absolute program",
         [&] {
             QByteArray out;
             p.relativeMode = false;
             p.relativeZ = true;
             p.currentZ = 100.0;
             // The target rounds to 97.46, and the step from 100 is -2.54. The driver remembers
             // the rounded height, not 97.456, so its Z stays equal to what the machine was told
             // and errors do not add up. G91 and G90 wrap the move because the program is
             // absolute.
             p.ZMoveCommand(97.456f, out);
             EXPECT_NEAR(p.currentZ, 97.46, 1e-9);
             return out;
         },
         "G91\nG0 Z-2.54\nG90\n"},
        {"no Z move on a rotary Z",
         [&] {
             QByteArray out;
             // When the rotary occupies the Z letter, a height move would turn the workpiece, so
             // nothing may be written.
             p.rotaryLetter = 'Z';
             p.ZMoveCommand(5.0f, out);
             p.rotaryLetter = 'Y';
             return out;
         },
         ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The lambda runs here and not when the table is built, so its state changes happen just
        // before its own comparison.
        EXPECT_EQ(c.text().toStdString(), c.expected.toStdString());
    }
}

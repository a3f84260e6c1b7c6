// The custom G-code driver's machine commands byte for byte: each row builds a driver over its
// own device with a recording link, runs one command and compares what it handed on; then the
// refusals, and the texts that must not go out (no zeroing block, a broken block, the frame
// after a job that left its start point behind).
#include "GCodeJobPlans.h"
#include "GCodeMotionTestDriver.h"
#include "support/LogCapture.h"

#include "core/AppGlobals.h"
#include "core/ToolModel.h"
#include "document/DeviceDefinition.h"
#include "laser/gcode/Protocol_GCode_Custom.h"
#include "planning/JobSetup.h"

#include <QJsonObject>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

using testsupport::CapturingDriver;

namespace {

constexpr float kBedWidth = 300.0f;
constexpr float kBedHeight = 200.0f;

using Driver = CapturingDriver<Protocol_GCode_Custom>;

// A custom device and its driver with a recording link, set up as the main window does.
struct Rig
{
    explicit Rig(QJsonObject settings)
    {
        if (!settings.contains("GCodeFlavor"))
            settings.insert("GCodeFlavor", "grbl");
        if (!settings.contains("S_Scale"))
            settings.insert("S_Scale", 1000);
        device.Width = kBedWidth;
        device.Height = kBedHeight;
        device.Settings = settings;
        driver.SetDevice(&device);
        driver.LoadSettings();
    }
    DeviceDefinition device;
    Driver driver;
};

QJsonObject flavour(const char *key, QJsonObject more = {})
{
    more.insert("GCodeFlavor", key);
    return more;
}

QJsonObject withBlocks(const char *key, const QJsonObject &blocks)
{
    return flavour(key, QJsonObject{{"GCodeBlocks", blocks}});
}

// The tool state's work offset for one case.
class ScopedWorkOffset
{
public:
    ScopedWorkOffset(float x, float y)
    {
        appGlobals.toolModel.state()->setWorkOffset(AxisPosition(x, y, 0.0f, 0.0f), nullptr);
    }
    ~ScopedWorkOffset()
    {
        appGlobals.toolModel.state()->setWorkOffset(AxisPosition(0.0f, 0.0f, 0.0f, 0.0f), nullptr);
    }
};

const QList<Point2> kClosedSquare{{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}};

JobSetup startFrom(int mode, float x, float y)
{
    JobSetup setup;
    setup.startFrom = mode;
    setup.originX = x;
    setup.originY = y;
    return setup;
}

struct TextCase
{
    const char *name;
    QJsonObject settings;
    int unitKind;
    std::function<bool(Protocol_GCode_Custom &)> action;
    QList<QByteArray> jobs; // what went to SendJob, in order
    bool result;
    const char *logLine = nullptr; // a line the command must log
    // Block defaults in place of the shipped ones (none of those defines a zeroing block).
    const char *defaults = nullptr;
};

const char *const kZeroDefaults = R"({"base": {"blocks": {"zero_x": "G10 L20 P1 X0",
    "zero_y": "G10 L20 P1 Y0", "zero_all": "G10 L20 P1 X0 Y0 Z0"}},
    "marlin": {"blocks": {"zero_all": "G92 X0 Y0"}}})";

const char *const kG21 = "G21;Restore metric mode\n";
const char *const kG90 = "G90;Restore absolute mode\n";
const char *const kG91 = "G91;Restore relative mode\n";

QByteArray lines(std::initializer_list<const char *> parts)
{
    QByteArray out;
    for (const char *p : parts)
        out += p;
    return out;
}

} // namespace

TEST(CustomMachineCommands, ExactTextsPerOperationAndFlavour)
{
    const std::vector<TextCase> cases = {
        // Units, G91, the rapid with both values, G90, end_cmd; no fire_on at power 0.
        {"grbl relative rapid", flavour("grbl"), 0,
         [](Protocol_GCode_Custom &p) { return p.JogXY(10, 0, 0, 0, 0); },
         {lines({kG21, "\n", kG91, "\n", "G0 X10Y0\n", kG90, "M2\n"})}, true},
        {"grbl with the $J= jog", flavour("grbl", {{"EnableGrblJCommand", true}}), 0,
         [](Protocol_GCode_Custom &p) { return p.JogXY(10, 0, 20, 0, 0); },
         {"$J=G91G21  X10 Y0 F1200"}, true},
        {"marlin relative rapid", flavour("marlin"), 0,
         [](Protocol_GCode_Custom &p) { return p.JogXY(10, 0, 0, 0, 0); },
         {lines({kG21, "\n", kG91, "\n", "G0 X10Y0\n", kG90, "M2\n"})}, true},
        {"linuxcnc relative rapid", flavour("linuxcnc"), 0,
         [](Protocol_GCode_Custom &p) { return p.JogXY(10, 0, 0, 0, 0); },
         {lines({kG21, "\n", kG91, "\n", "G0 X10Y0\n", kG90, "M2\n"})}, true},
        {"grbl machine coordinates with G53", flavour("grbl"), 0,
         [](Protocol_GCode_Custom &p) {
             ScopedWorkOffset offset(10, 20);
             return p.JogXY(100, 50, 0, 0, 1);
         },
         {lines({kG21, "\n", kG90, "\n", "G53G0 X100Y50\n", kG90, "M2\n"})}, true},
        {"grbl machine coordinates without G53: converted to work", flavour("grbl", {{"SupportsG53", false}}),
         0,
         [](Protocol_GCode_Custom &p) {
             ScopedWorkOffset offset(10, 20);
             return p.JogXY(100, 50, 0, 0, 1);
         },
         {lines({kG21, "\n", kG90, "\n", "G0 X90Y30\n", kG90, "M2\n"})}, true},
        {"marlin cut with power: its fire_on after end_cmd", flavour("marlin"), 0,
         [](Protocol_GCode_Custom &p) { return p.JogXY(10, 5, 20, 50, 1); },
         {lines({kG21, "\n", kG90, "\n", "G53G1 X10Y5F1200\n", kG90, "M2\n", "M03 M106 P500\n"})},
         true},
        {"grbl inches", flavour("grbl"), 3,
         [](Protocol_GCode_Custom &p) { return p.JogXY(25.4f, 0, 0, 0, 2); },
         {lines({"G20;Restore imperial mode\n", "\n\n", kG90, "\n", "G0 X1Y0\n", kG90, "M2\n"})},
         true},
        {"grbl Z with NegativeZ", flavour("grbl", {{"NegativeZ", true}}), 0,
         [](Protocol_GCode_Custom &p) { return p.JogZ(5, 0, 0, 0); },
         {lines({kG21, "\n", kG91, "\n", "G0 Z-5\n", kG90, "M2\n"})}, true},
        {"linuxcnc Z in work coordinates", flavour("linuxcnc"), 0,
         [](Protocol_GCode_Custom &p) { return p.JogZ(2.5f, 10, 0, 2); },
         {lines({"\n", kG21, "\n", kG90, "\n", "G1 Z2.5S0F600\n", kG90, "M2\n"})}, true},
        // G21 whatever the display units; the block's own G0 opens the move. The value is
        // the display-unit figure of the rotation, as every axis variable of a block is.
        {"grbl A in inches", flavour("grbl"), 3,
         [](Protocol_GCode_Custom &p) { return p.JogA(25.4f, 0, 0, 0); },
         {lines({kG21, "\n", kG91, "\n", "G0 A1\n", kG90, "M2\n"})}, true},
        {"A with a move block without motion word: the raw G0", withBlocks("grbl", {{"move_rapid", "[A]{rot}"}}),
         3, [](Protocol_GCode_Custom &p) { return p.JogA(25.4f, 0, 0, 0); },
         {lines({kG21, "\n", kG91, "\n", "G0 A1\n", kG90, "M2\n"})}, true},
        {"A with a move block without motion word at a speed", withBlocks("marlin", {{"move_cut", "[A]{rot}[F]{speed}"}}),
         0, [](Protocol_GCode_Custom &p) { return p.JogA(90, 10, 0, 0); },
         {lines({kG21, "\n", kG91, "\n", "G1 A90F600\n", kG90, "M2\n"})}, true},
        {"linuxcnc A in machine coordinates at a speed", flavour("linuxcnc"), 0,
         [](Protocol_GCode_Custom &p) { return p.JogA(45, 10, 0, 1); },
         {lines({kG21, "\n", kG90, "\n", "G53G1 A45S0F600\n", kG90, "M2\n"})}, true},
        {"grbl XYZ in machine coordinates", flavour("grbl"), 0,
         [](Protocol_GCode_Custom &p) { return p.JogXYZ(1, 2, 3, 10, 5, 0, 1); },
         {lines({kG21, "\n", kG90, "\n", "G53G1 X1Y2S0F600\n", "G53G1 Z3F300\n", kG90, "M2\n"})},
         true},
        {"marlin XYZ in work coordinates", flavour("marlin"), 0,
         [](Protocol_GCode_Custom &p) { return p.JogXYZ(1, 2, 3, 0, 0, 0, 2); },
         {lines({kG21, "\n", "G54\n", kG90, "\n", "G0 X1Y2\n", "G0 Z3\n", kG90, "M2\n"})}, true},
        {"XYZ relative is refused", flavour("grbl"), 0,
         [](Protocol_GCode_Custom &p) { return p.JogXYZ(1, 2, 3, 0, 0, 0, 0); }, {}, false,
         "JogXYZ canceled: only available for OT_MACHINE and OT_WORKPIECE"},
        {"home axis 3 is refused", flavour("grbl"), 0,
         [](Protocol_GCode_Custom &p) { return p.HomeAxis(3, 10); }, {}, false},
        {"zero axis 3 is refused", flavour("grbl"), 0,
         [](Protocol_GCode_Custom &p) { return p.ZeroAxis(3); }, {}, false, "zero 3", kZeroDefaults},
        {"zero axis 1 runs zero_y", flavour("grbl"), 0,
         [](Protocol_GCode_Custom &p) { return p.ZeroAxis(1); }, {"G10 L20 P1 Y0\n"}, true,
         "zero 1", kZeroDefaults},
        {"zero axis -1 runs zero_all", flavour("linuxcnc"), 0,
         [](Protocol_GCode_Custom &p) { return p.ZeroAxis(-1); }, {"G10 L20 P1 X0 Y0 Z0\n"}, true,
         "zero -1", kZeroDefaults},
        {"zero all", flavour("marlin"), 0,
         [](Protocol_GCode_Custom &p) { return p.ZeroAll(); }, {"G92 X0 Y0\n"}, true, "zero all",
         kZeroDefaults},
        // From (9, 1) the nearest corner is (10, 0): the travel goes there, the four sides
        // follow and end on it, then the laser goes off and the head back to the start.
        {"grbl closed square from the current position", flavour("grbl"), 0,
         [](Protocol_GCode_Custom &p) {
             return p.ShowTightFrame(kClosedSquare, startFrom(0, 9, 1), 20, 10, false, false);
         },
         {lines({"G00 G17 G40 G21;Restore metric mode\n", "G54\n", kG91, "\n", "M5\n",
                 "G0 X1Y-1\n", "M3\n", "G1 F100 S100\n", "G1 Y10F1200\n", "G1 X-10\n",
                 "G1 Y-10\n", "G1 X10\n", "S0\n", "G0\n", "M5\n", "M5\n", "G0 X-1Y1\n", "G0\n",
                 kG90, "M2\n"})},
         true},
        {"linuxcnc closed square in absolute coordinates, laser kept on", flavour("linuxcnc"), 0,
         [](Protocol_GCode_Custom &p) {
             return p.ShowTightFrame(kClosedSquare, startFrom(2, 0, 0), 20, 10, true, true);
         },
         {lines({"G00 G17 G40 G21;Restore metric mode\n", "G54\n", kG90, "\n",
                 "M67 E0 Q100\n", "G1 X10Y0F1200\n", "G1 Y10\n", "G1 X0\n", "G1 Y0\n", kG90,
                 "M2\n", "M67 E0 Q100\n"})},
         true, "Protocol_GCode_Custom::ShowTightFrame() deprecated code path - should never be called"},
    };
    for (const TextCase &c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::ScopedUnitKind units(c.unitKind);
        Rig rig(c.settings);
        if (c.defaults) {
            ASSERT_TRUE(rig.driver.profiles->loadCustomGCodeDefaults(QByteArray(c.defaults)));
            rig.driver.profiles->loadDefaultsForFlavor(false);
        }
        testsupport::LogCapture log;
        EXPECT_EQ(c.action(rig.driver), c.result);
        EXPECT_EQ(rig.driver.jobs, c.jobs);
        for (int flags : rig.driver.jobFlags)
            EXPECT_EQ(flags, 1);
        EXPECT_TRUE(rig.driver.commands.isEmpty());
        if (c.logLine) {
            EXPECT_TRUE(log.messages().contains(QString::fromLatin1(c.logLine))) << c.logLine;
        }
    }
}

TEST(CustomMachineCommands, RefusedWhileBusyOrNotConnected)
{
    using Action = std::function<bool(Protocol_GCode_Custom &)>;
    struct Op
    {
        const char *name;
        Action action;
    };
    OptionalFloat x, y, z, u;
    const Op ops[] = {
        {"JogXY", [](Protocol_GCode_Custom &p) { return p.JogXY(1, 2, 0, 0, 0); }},
        {"JogXY $J=",
         [](Protocol_GCode_Custom &p) {
             p.enableGrblJog = true;
             return p.JogXY(1, 2, 10, 0, 0);
         }},
        {"JogZ", [](Protocol_GCode_Custom &p) { return p.JogZ(1, 0, 0, 0); }},
        {"JogA", [](Protocol_GCode_Custom &p) { return p.JogA(1, 0, 0, 0); }},
        {"JogXYZ", [](Protocol_GCode_Custom &p) { return p.JogXYZ(1, 2, 3, 0, 0, 0, 1); }},
        {"Home", [](Protocol_GCode_Custom &p) { return p.Home(10.0f); }},
        {"HomeAxis", [](Protocol_GCode_Custom &p) { return p.HomeAxis(0, 10); }},
        {"AutoFocus", [](Protocol_GCode_Custom &p) { return p.AutoFocus(5.0f); }},
        {"ZeroAxis", [](Protocol_GCode_Custom &p) { return p.ZeroAxis(0); }},
        {"ZeroAll", [](Protocol_GCode_Custom &p) { return p.ZeroAll(); }},
        {"GetPosition", [&](Protocol_GCode_Custom &p) { return p.GetPosition(x, y, z, u); }},
        {"SetUserOrigin", [](Protocol_GCode_Custom &p) { return p.SetUserOrigin(1); }},
        {"SetFinishPosition", [](Protocol_GCode_Custom &p) { return p.SetFinishPosition(); }},
        {"ShowTightFrame",
         [](Protocol_GCode_Custom &p) {
             return p.ShowTightFrame(kClosedSquare, startFrom(0, 0, 0), 20, 10, false, false);
         }},
    };
    for (const Op &op : ops) {
        for (const bool busy : {true, false}) {
            SCOPED_TRACE(testing::Message() << op.name << (busy ? " busy" : " not connected"));
            Rig rig(flavour("grbl"));
            ASSERT_TRUE(rig.driver.profiles->loadCustomGCodeDefaults(QByteArray(kZeroDefaults)));
            rig.driver.profiles->loadDefaultsForFlavor(false);
            rig.driver.busy = busy;
            rig.driver.connected = busy;
            rig.driver.userOriginX = 7.0f;
            rig.driver.userFinishX = 8.0f;
            EXPECT_FALSE(op.action(rig.driver));
            EXPECT_TRUE(rig.driver.jobs.isEmpty());
            EXPECT_TRUE(rig.driver.commands.isEmpty());
            EXPECT_EQ(rig.driver.userOriginX, 7.0f);
            EXPECT_EQ(rig.driver.userFinishX, 8.0f);
            EXPECT_FALSE(rig.device.Settings.contains("UserOriginX"));
            EXPECT_FALSE(rig.device.Settings.contains("UserFinishX"));
        }
    }
}

// None of the shipped flavours defines a zeroing block, yet the GRBL ones offer zeroing: the
// operator must not be told the work zero was set when nothing was sent.
TEST(CustomMachineCommands, ZeroingWithoutABlockSendsNothingAndSaysSo)
{
    for (const char *key : {"grbl", "grbl_m3", "marlin"}) {
        SCOPED_TRACE(key);
        Rig rig(flavour(key));
        EXPECT_FALSE(rig.driver.ZeroAxis(0));
        EXPECT_FALSE(rig.driver.ZeroAxis(-1));
        EXPECT_FALSE(rig.driver.ZeroAll());
        EXPECT_TRUE(rig.driver.jobs.isEmpty());
    }
}

// A move block that does not compile must not leave the laser firing in place: the frame and
// the jogs that would run it send nothing at all.
TEST(CustomMachineCommands, ABrokenBlockSendsNothing)
{
    using Action = std::function<bool(Protocol_GCode_Custom &)>;
    const std::pair<const char *, Action> actions[] = {
        {"frame with power",
         [](Protocol_GCode_Custom &p) {
             return p.ShowTightFrame(kClosedSquare, startFrom(0, 0, 0), 20, 10, false, false);
         }},
        {"frame in absolute coordinates",
         [](Protocol_GCode_Custom &p) {
             return p.ShowTightFrame(kClosedSquare, startFrom(2, 0, 0), 20, 0, false, false);
         }},
        {"jog at a speed", [](Protocol_GCode_Custom &p) { return p.JogXY(5, 5, 20, 10, 0); }},
        {"Z jog at a speed", [](Protocol_GCode_Custom &p) { return p.JogZ(1, 5, 0, 0); }},
        {"XYZ jog at a speed", [](Protocol_GCode_Custom &p) { return p.JogXYZ(1, 2, 3, 10, 5, 0, 2); }},
    };
    for (const auto &[name, action] : actions) {
        SCOPED_TRACE(name);
        Rig rig(withBlocks("grbl", {{"move_cut", "G1 {foo}"}}));
        ASSERT_TRUE(rig.driver.blocks->errors().contains("move_cut"));
        testsupport::LogCapture log;
        EXPECT_FALSE(action(rig.driver));
        EXPECT_TRUE(rig.driver.jobs.isEmpty());
        EXPECT_TRUE(log.contains("move_cut"));
        // The next command with sound blocks goes out again.
        EXPECT_TRUE(rig.driver.JogXY(1, 0, 0, 0, 0));
        EXPECT_EQ(rig.driver.jobs.size(), 1);
    }
    // A number that cannot be written is refused the same way.
    Rig rig(flavour("grbl"));
    EXPECT_FALSE(rig.driver.JogXY(1.0e20f, 0, 0, 0, 0));
    EXPECT_TRUE(rig.driver.jobs.isEmpty());
    EXPECT_TRUE(rig.driver.JogXY(1, 0, 0, 0, 0));
}

// A Start From mode-0 job leaves its start point as the writers' origin; the frame takes its
// own offset off every point, so it must not take the job's off a second time.
TEST(CustomMachineCommands, TheFrameAfterAJobDrawsWhereTheJobCuts)
{
    Rig rig(flavour("grbl", {{"SuppressComments", true}}));
    jobplans::Plan plan;
    plan.line({{50, 40}, {60, 40}}, plan.layer(QStringLiteral("Cut"), CutType::Line));
    plan.setup.startFrom = JobSetup::StartFromCurrentPosition;
    plan.setup.originX = 50.0f;
    plan.setup.originY = 40.0f;
    QByteArray job;
    QRectF bounds;
    ASSERT_TRUE(rig.driver.GenerateCuts(&plan.builder, &plan.setup, job, bounds));
    ASSERT_EQ(rig.driver.originX, 50.0f);

    const QList<Point2> outline{{50, 40}, {60, 40}, {60, 45}, {50, 45}};
    ASSERT_TRUE(rig.driver.ShowTightFrame(outline, plan.setup, 20, 0, false, false));
    ASSERT_EQ(rig.driver.jobs.size(), 1);
    // The head stands on the start point (50, 40), a corner of the outline: no travel, and the
    // first side runs from there.
    EXPECT_EQ(rig.driver.jobs.first(),
              QByteArray("G00 G17 G40 G21\nG54\nG91\n\nG1 X10Y0F1200\nG1 Y5\nG1 X-10\nG1 Y-5\n"
                         "G90\nM2\n"));
}

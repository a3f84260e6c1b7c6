// The custom G-code driver's jobs byte for byte: the job start and end for each Start From
// mode, the emitters' skip, relative, missing-coordinate and rotary rules, the layer and pass
// blocks of the body, and the programs it refuses rather than write wrong.
#include "GCodeJobPlans.h"
#include "support/LogCapture.h"

#include "laser/gcode/CustomGCodeBlocks.h"
#include "laser/gcode/GCodeTemplateVars.h"
#include "laser/gcode/Protocol_GCode_Custom.h"

#include <QJsonObject>

#include <gtest/gtest.h>

#include <functional>

using namespace jobplans;

namespace {

// A driver over its own device, set up as the main window does.
struct CustomJobRig
{
    // Fills in the flavour only when a case leaves it out and adds no S_Scale, so cases that pass
    // their settings straight in, such as the Smoothie firing case, run on whatever scale the
    // driver then takes. The settings are in the device before SetDevice and LoadSettings run,
    // because LoadSettings is what turns them into driver state; a change to device.Settings after
    // that needs another load.
    explicit CustomJobRig(QJsonObject settings = {})
    {
        if (!settings.contains("GCodeFlavor"))
            settings.insert("GCodeFlavor", "grbl");
        device.Settings = settings;
        driver.SetDevice(&device);
        driver.LoadSettings();
    }
    // With no ok pointer a refused job counts as a test failure here, so most callers need no
    // check of their own. A test that expects a refusal passes ok and judges the result itself.
    // The job bytes are returned in both cases, which lets the refusal test check that they are
    // empty.
    QByteArray generate(Plan &plan, bool *ok = nullptr)
    {
        QByteArray job;
        QRectF bounds;
        const bool result = driver.GenerateCuts(&plan.builder, &plan.setup, job, bounds);
        if (ok)
            *ok = result;
        else
            EXPECT_TRUE(result);
        return job;
    }
    // Declared before the driver, so it is built first and destroyed last: the driver is handed
    // this object's address and must not outlive it.
    DeviceDefinition device;
    Protocol_GCode_Custom driver;
};

// Works on a copy of the settings and replaces a GCodeBlocks entry already in it rather than
// merging into it, so all of a case's blocks have to go into one object.
QJsonObject withBlocks(QJsonObject settings, const QJsonObject &blocks)
{
    settings.insert("GCodeBlocks", blocks);
    return settings;
}

// The program after its three header comments.
QByteArray body(const QByteArray &job)
{
    // Each round moves past one line break, so after three rounds the position is the first byte
    // of the fourth line, which is where the expected texts begin.
    qsizetype at = 0;
    for (int i = 0; i < 3 && at >= 0; ++i)
        at = job.indexOf('\n', at) + 1;
    return job.mid(at);
}

} // namespace

// One open line of 10 mm from (2, 3), 20 mm/s at 50 %.
void oneLine(Plan &plan, const std::function<void(SubLayer &)> &edit = {})
{
    // Without an edit the layer keeps the plan's defaults, which the expected programs show as
    // S500 (50 % of an S scale of 1000) and F1200 (20 mm/s times 60).
    plan.line({{2, 3}, {12, 3}}, plan.layer(QStringLiteral("Cut"), CutType::Line, edit));
}

// Settings passed in win over these defaults, so a case can ask for uccnc and still get the scale
// of 1000. The fixed scale is what makes the power words easy to read: percent times ten.
QJsonObject grbl(QJsonObject more = {})
{
    if (!more.contains("GCodeFlavor"))
        more.insert("GCodeFlavor", "grbl");
    if (!more.contains("S_Scale"))
        more.insert("S_Scale", 1000);
    return more;
}

// On a key both objects hold, the value of b wins, so a case can take a shared set such as kOrigin
// and switch one entry.
QJsonObject merged(QJsonObject a, const QJsonObject &b)
{
    for (auto it = b.begin(); it != b.end(); ++it)
        a.insert(it.key(), it.value());
    return a;
}

// One whole-job comparison: the settings build the driver, build fills an empty plan and also sets
// its start mode and origin, and unitKind is 0 for millimetres or 2 for inches.
struct ProgramCase
{
    const char *name;
    QJsonObject settings;
    std::function<void(Plan &)> build;
    int unitKind;
    // The program after the header comments (the whole program when comments are suppressed).
    const char *expected;
};

void checkPrograms(const std::vector<ProgramCase> &cases)
{
    for (const ProgramCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Declared ahead of the rig, so the unit system is already in force when the settings load
        // and stays so until the job has been written and compared.
        ScopedUnitKind units(c.unitKind);
        CustomJobRig rig(c.settings);
        Plan plan;
        c.build(plan);
        const QByteArray job = rig.generate(plan);
        // A job with comments suppressed has no header to cut off. Passing it through body() would
        // drop its first three real lines instead, G00 G17 G40 G21, G54 and G91 in the first case
        // below.
        const QByteArray written = rig.driver.suppressComments ? job : body(job);
        EXPECT_EQ(written, QByteArray(c.expected));
    }
}

// Captures edit by copy, so the returned function stays valid after the caller's lambda is gone.
// The job origin of (1, 1) is taken off every design point: the line from (2, 3) to (12, 3)
// becomes (1, 2) to (11, 2). That is why the jobs built here start with X1Y2, while plans that
// call oneLine directly start with X2Y3.
std::function<void(Plan &)> lineFrom(int mode, const std::function<void(SubLayer &)> &edit = {})
{
    return [mode, edit](Plan &plan) {
        oneLine(plan, edit);
        plan.setup.startFrom = mode;
        plan.setup.originX = 1.0f;
        plan.setup.originY = 1.0f;
    };
}

// Origin and finish differ from each other and from zero, so a job that mixed them up would show
// it: X5Y6 can only be the origin. The finish equals the line's own start at (1, 2), yet it is
// still written because the head is then at (11, 2).
const QJsonObject kOrigin{{"UserOriginX", 5}, {"UserOriginY", 6}, {"UserFinishX", 1},
                          {"UserFinishY", 2}};

// Mode 0 is relative from start to end and undoes its own travel: 1 + 10 in X and 2 in Y come back
// as X-11Y-2. Mode 1 first goes to the user origin in absolute coordinates, cuts relative to it,
// then returns to absolute for the finish. Mode 2 stays absolute, so the cut reads X11 rather than
// X10, and Y is left out because it does not change. Where the settings give no finish position
// the absolute jobs end at X0Y0, and EnableUserFinish set to false drops that move altogether.
TEST(CustomGCodeJob, StartAndEndOfEachStartFromMode)
{
    // With two passes the open line is cut there and back, X10 then X-10, so the head ends where
    // it began and the return is only X-1Y-2. In inches 1, 2 and 11 mm become 0.0394, 0.0787 and
    // 0.4331, and 1200 mm/min becomes 47.244; uccnc writes the same values one decimal shorter, as
    // 0.039 and 47.24.
    checkPrograms({
        {"mode 0, comments suppressed", grbl({{"SuppressComments", true}}), lineFrom(0), 0,
         "G00 G17 G40 G21\n"
         "G54\n"
         "G91\n"
         "M8\n"
         "M5\n"
         "G0 X1Y2\n"
         "M4\n"
         "M4\n"
         "G1 X10S500F1200\n"
         "M5\n"
         "M9\n"
         "G0 X-11Y-2\n"
         "M2\n"},
        {"mode 0", grbl(), lineFrom(0), 0,
         "G00 G17 G40 G21;Restore metric mode\n"
         "G54\n"
         "G91;Restore relative mode\n"
         ";Cut @ 20 mm/sec, 50% power\n"
         "M8\n"
         "M5\n"
         "G0 X1Y2\n"
         ";Layer Cut\n"
         "M4\n"
         "M4\n"
         "G1 X10S500F1200\n"
         "M5\n"
         "M9\n"
         ";return to starting pos\n"
         "G0 X-11Y-2\n"
         "M2\n"},
        {"mode 1", grbl(kOrigin), lineFrom(1), 0,
         "G00 G17 G40 G21;Restore metric mode\n"
         "G54\n"
         "G90;Restore absolute mode\n"
         "G0 X5Y6\n"
         "G91;Restore relative mode\n"
         ";Cut @ 20 mm/sec, 50% power\n"
         "M8\n"
         "M5\n"
         "G0 X1Y2\n"
         ";Layer Cut\n"
         "M4\n"
         "M4\n"
         "G1 X10S500F1200\n"
         "M5\n"
         "M9\n"
         "G90;Restore absolute mode\n"
         ";return to user-defined finish pos\n"
         "G0 X1Y2\n"
         "M2\n"},
        {"mode 2", grbl(kOrigin), lineFrom(2), 0,
         "G00 G17 G40 G21;Restore metric mode\n"
         "G54\n"
         "G90;Restore absolute mode\n"
         ";Cut @ 20 mm/sec, 50% power\n"
         "M8\n"
         "M5\n"
         "G0 X1Y2\n"
         ";Layer Cut\n"
         "M4\n"
         "M4\n"
         "G1 X11S500F1200\n"
         "M5\n"
         "M9\n"
         "G90;Restore absolute mode\n"
         ";return to user-defined finish pos\n"
         "G0 X1Y2\n"
         "M2\n"},
        {"mode 2 without finish", grbl(merged(kOrigin, {{"EnableUserFinish", false}})),
         lineFrom(2), 0,
         "G00 G17 G40 G21;Restore metric mode\n"
         "G54\n"
         "G90;Restore absolute mode\n"
         ";Cut @ 20 mm/sec, 50% power\n"
         "M8\n"
         "M5\n"
         "G0 X1Y2\n"
         ";Layer Cut\n"
         "M4\n"
         "M4\n"
         "G1 X11S500F1200\n"
         "M5\n"
         "M9\n"
         "G90;Restore absolute mode\n"
         "M2\n"},
        {"mode 0 with Z", grbl({{"EnableZ", true}}),
         [](Plan &plan) {
             // The Z moves are relative too and must add up to zero. The start height of 2 less
             // the offset of 1.5 gives Z0.5 before the cut, Z1.5 after it brings the total to 2,
             // and Z-2 at the job end takes the head back. The offset goes in through the layer
             // edit; zStart belongs to the set-up and is set after lineFrom has run.
             lineFrom(0, [](SubLayer &l) { l.zOffset = 1.5f; })(plan);
             plan.setup.zStart = 2.0f;
         },
         0,
         "G00 G17 G40 G21;Restore metric mode\n"
         "G54\n"
         "G91;Restore relative mode\n"
         ";Cut @ 20 mm/sec, 50% power\n"
         "M8\n"
         "M5\n"
         "G0 X1Y2\n"
         "G0 Z0.5\n"
         ";Layer Cut\n"
         "M4\n"
         "M4\n"
         "G1 X10S500F1200\n"
         "M5\n"
         "G0 Z1.5\n"
         "M5\n"
         "M9\n"
         "G0 Z-2\n"
         ";return to starting pos\n"
         "G0 X-11Y-2\n"
         "M2\n"},
        {"user scripts", grbl(withBlocks({}, {{"start_user", "G92 X0"}, {"end_user", "M117 done"}})),
         lineFrom(0), 0,
         "\n"
         ";USER START SCRIPT\n"
         "G92 X0\n"
         "\n"
         ";USER START SCRIPT\n"
         "G00 G17 G40 G21;Restore metric mode\n"
         "G54\n"
         "G91;Restore relative mode\n"
         ";Cut @ 20 mm/sec, 50% power\n"
         "M8\n"
         "M5\n"
         "G0 X1Y2\n"
         ";Layer Cut\n"
         "M4\n"
         "M4\n"
         "G1 X10S500F1200\n"
         "M5\n"
         "M9\n"
         ";return to starting pos\n"
         "G0 X-11Y-2\n"
         "\n"
         ";USER END SCRIPT\n"
         "M117 done\n"
         "\n"
         ";USER END SCRIPT\n"
         "M2\n"},
        {"automatic tool state", grbl({{"ToolStateIsAutomatic", true}}),
         lineFrom(0, [](SubLayer &l) { l.numPasses = 2; }), 0,
         "G00 G17 G40 G21;Restore metric mode\n"
         "G54\n"
         "G91;Restore relative mode\n"
         "M4\n"
         ";Cut @ 20 mm/sec, 50% power\n"
         "M8\n"
         "G0 X1Y2\n"
         ";Layer Cut Pass 1 of 2\n"
         "G1 X10S500F1200\n"
         ";Layer Cut Pass 2 of 2\n"
         "G1 X-10\n"
         "M5\n"
         "M9\n"
         ";return to starting pos\n"
         "G0 X-1Y-2\n"
         "M2\n"},
        {"variable power", grbl({{"VariableLaserPower", true}}), lineFrom(2), 0,
         "G00 G17 G40 G21;Restore metric mode\n"
         "G54\n"
         "G90;Restore absolute mode\n"
         ";Cut @ 20 mm/sec, 50% power\n"
         "M8\n"
         "M5\n"
         "G0 X1Y2\n"
         ";Layer Cut\n"
         "M4\n"
         "M4\n"
         "G1 X11S500F1200\n"
         "M9\n"
         "M5\n"
         "G90;Restore absolute mode\n"
         ";return to user-defined finish pos\n"
         "G0 X0Y0\n"
         "M2\n"},
        {"inches", grbl(), lineFrom(2), 2,
         "G00 G17 G40 G20;Restore imperial mode\n"
         "G54\n"
         "G90;Restore absolute mode\n"
         ";Cut @ 0.7874 in/sec, 50% power\n"
         "M8\n"
         "M5\n"
         "G0 X0.0394Y0.0787\n"
         ";Layer Cut\n"
         "M4\n"
         "M4\n"
         "G1 X0.4331S500F47.244\n"
         "M5\n"
         "M9\n"
         "G90;Restore absolute mode\n"
         ";return to user-defined finish pos\n"
         "G0 X0Y0\n"
         "M2\n"},
        {"uccnc in inches", grbl({{"GCodeFlavor", "uccnc"}}), lineFrom(2), 2,
         "G00 G17 G40 G54\n"
         "G90;Restore absolute mode\n"
         ";Cut @ 0.787 in/sec, 50% power\n"
         "M8\n"
         "M5\n"
         "G0 X0.039Y0.079\n"
         ";Layer Cut\n"
         "M4\n"
         "M4\n"
         "G1 X0.433S500F47.24\n"
         "M5\n"
         "M9\n"
         "G90;Restore absolute mode\n"
         ";return to user-defined finish pos\n"
         "G0 X0Y0\n"
         "M2\n"},
    });
}

// A job saved while the device is chosen but not yet connected is the job saved after
// connecting: the S scale, the user origin and the finish position are the device's at once.
TEST(CustomGCodeJob, AJobBeforeConnectingIsTheJobAfter)
{
    struct Case
    {
        const char *name;
        QJsonObject settings;
        int mode;
        const char *power; // the first cut's power word
    };
    // Each case builds on kOrigin, so a driver that did not yet know its device's origin or finish
    // would write different moves. The flavours differ in the word that carries power: S for grbl,
    // Q for linuxcnc, both 500 at 50 % of 1000.
    const Case cases[] = {
        {"grbl, S_Scale 1000, from the user origin", grbl(kOrigin), JobSetup::StartFromUserOrigin, "S500"},
        {"grbl, S_Scale 1000, absolute with the finish position", grbl(merged(kOrigin, {{"EnableUserFinish", true}})),
         JobSetup::StartFromAbsoluteCoords, "S500"},
        {"linuxcnc, S_Scale 1000", merged(kOrigin, {{"GCodeFlavor", "linuxcnc"}, {"S_Scale", 1000}}),
         JobSetup::StartFromUserOrigin, "Q500"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ScopedUnitKind mm(0);
        DeviceDefinition device;
        device.Settings = c.settings;
        // Built by hand rather than with CustomJobRig, because the rig calls LoadSettings. Here
        // the first job has to come out right after SetDevice alone.
        Protocol_GCode_Custom driver;
        driver.SetDevice(&device);
        // Uses a new plan for each job but the same driver, so a difference between the two jobs
        // can only come from what the driver holds.
        auto generate = [&] {
            Plan plan;
            lineFrom(c.mode)(plan);
            QByteArray job;
            QRectF bounds;
            EXPECT_TRUE(driver.GenerateCuts(&plan.builder, &plan.setup, job, bounds));
            return job;
        };
        const QByteArray before = generate();
        // No connection: Initialize reads the settings and stops there.
        EXPECT_FALSE(driver.Initialize());
        const QByteArray after = generate();
        EXPECT_EQ(before.toStdString(), after.toStdString());
        // Two jobs that are wrong in the same way would still be equal, so the power word is
        // checked against the scale the settings ask for.
        EXPECT_TRUE(before.contains(c.power)) << before.toStdString();
    }
}

// Power is written with three decimals where the flavour's S scale is 1 (a fraction of full
// power), so 25 % is not rounded to 30 %; the flavours of a larger scale keep one decimal.
TEST(CustomGCodeJob, PowerDecimalsFollowTheFlavoursScale)
{
    struct Case
    {
        const char *flavor;
        int sScale;
        const char *power; // the cut's tool-on line at 25 %
    };
    // At scale 1 a single decimal would turn 0.25 into 0.3, a fifth more power than asked for. At
    // 255 the same 25 % is 63.75, written as S63.8, where one decimal changes the power by less
    // than a thousandth.
    const Case cases[] = {
        {"smoothie", 1, "S0.25"}, {"grblhal", 1, "S0.25"}, {"linuxcnc", 1, "Q0.25"},
        {"uccnc", 1, "S0.25"},    {"rrf", 1, "S0.25"},     {"masso", 1, "S0.25"},
        {"grbl", 1000, "S250"},   {"grbl_m3", 255, "S63.8"}, {"gerbil_stm", 1000, "S250"},
        {"marlin", 255, "S63.8"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.flavor);
        ScopedUnitKind mm(0);
        // The tool state is set explicitly to not automatic, so the result does not hang on a
        // default for any of the ten flavours.
        CustomJobRig rig({{"GCodeFlavor", c.flavor}, {"S_Scale", c.sScale}, {"ToolStateIsAutomatic", false}});
        Plan plan;
        oneLine(plan, [](SubLayer &l) { l.maxPower = 25.0f; });
        plan.setup.startFrom = JobSetup::StartFromAbsoluteCoords;
        const QByteArray job = rig.generate(plan);
        EXPECT_TRUE(job.contains(c.power)) << job.toStdString();
    }
}

// Covers what varies inside the body. Of two passes, only the first has M4 twice, and the second
// has it once. A later layer leaves out S and F when they have not changed, as in G1 Y5. A dwell
// of 500 is written as P0.5 when the device counts seconds and P500 when it counts milliseconds,
// the start delay after the rapid to the cut and the end delay after the tool is off.
TEST(CustomGCodeJob, LayerAndPassBlocks)
{
    checkPrograms({
        {"tool_on each pass", grbl(), lineFrom(0, [](SubLayer &l) { l.numPasses = 2; }), 0,
         "G00 G17 G40 G21;Restore metric mode\n"
         "G54\n"
         "G91;Restore relative mode\n"
         ";Cut @ 20 mm/sec, 50% power\n"
         "M8\n"
         "M5\n"
         "G0 X1Y2\n"
         ";Layer Cut Pass 1 of 2\n"
         "M4\n"
         "M4\n"
         "G1 X10S500F1200\n"
         ";Layer Cut Pass 2 of 2\n"
         "M4\n"
         "G1 X-10\n"
         "M5\n"
         "M9\n"
         ";return to starting pos\n"
         "G0 X-1Y-2\n"
         "M2\n"},
        {"second laser", grbl(withBlocks({}, {{"alt_tool_on", "M3 S{power}"}})),
         [](Plan &plan) {
             // This plan sets no job origin, so the first rapid goes to the design point itself,
             // X2Y3. The second layer starts at (0, 0) while the head is at (12, 3), hence
             // X-12Y-3.
             oneLine(plan);
             plan.line({{0, 0}, {0, 5}}, plan.layer(QStringLiteral("Two"), CutType::Line));
             // The flag can only be set once plan.line has made the second layer, which is then
             // the last in the builder. It makes that layer use alt_tool_on in place of M4, with
             // {power} filled in as 500, while the first layer keeps its own block.
             plan.builder.jobSettings.last()->subLayers.first().enableLaser2 = true;
         },
         0,
         "G00 G17 G40 G21;Restore metric mode\n"
         "G54\n"
         "G91;Restore relative mode\n"
         ";Cut @ 20 mm/sec, 50% power\n"
         "M8\n"
         "M5\n"
         "G0 X2Y3\n"
         ";Layer Cut\n"
         "M4\n"
         "M4\n"
         "G1 X10S500F1200\n"
         ";Cut @ 20 mm/sec, 50% power\n"
         "M8\n"
         "M5\n"
         "G0 X-12Y-3\n"
         ";Layer Two\n"
         "M3 S500\n"
         "M3 S500\n"
         "G1 Y5\n"
         "M5\n"
         "M9\n"
         ";return to starting pos\n"
         "G0 X0Y-5\n"
         "M2\n"},
        {"parenthesised comments", grbl({{"CommentChars", "()"}}),
         [](Plan &plan) {
             // A bracket in the name would close the comment early and leave the rest of the line
             // to be read as G-code, so brackets become spaces: "Cut (3mm)" is written as "Cut
             // 3mm " with two blanks in the middle and one at the end.
             plan.line({{0, 0}, {4, 0}}, plan.layer(QStringLiteral("Cut (3mm)"), CutType::Line));
             // A line break in the name would put M3 S1000 on a line of its own, where the machine
             // would run it. It must come out as a blank so that the whole name stays inside the
             // comment.
             plan.line({{0, 0}, {0, 4}}, plan.layer(QStringLiteral("a\nM3 S1000"), CutType::Line));
         },
         0,
         "G00 G17 G40 G21(Restore metric mode)\n"
         "G54\n"
         "G91(Restore relative mode)\n"
         "(Cut @ 20 mm/sec, 50% power)\n"
         "M8\n"
         "M5\n"
         "G0 X0Y0\n"
         "(Layer Cut  3mm )\n"
         "M4\n"
         "M4\n"
         "G1 X4S500F1200\n"
         "(Cut @ 20 mm/sec, 50% power)\n"
         "M8\n"
         "M5\n"
         "G0 X-4Y0\n"
         "(Layer a M3 S1000)\n"
         "M4\n"
         "M4\n"
         "G1 Y4\n"
         "M5\n"
         "M9\n"
         "(return to starting pos)\n"
         "G0 X0Y-4\n"
         "M2\n"},
        {"raster in an absolute job", grbl(),
         [](Plan &plan) {
             // The raster switches an absolute job to G91 for its rows and back to G90 before the
             // tool goes off; without the switch back, the finish move would be read as a relative
             // one.
             CutSetting *s = plan.layer(QStringLiteral("Photo"), CutType::Image);
             s->ditherMode = DitherMode::Grayscale;
             // Shades alternate like a chessboard, so no two neighbouring pixels merge into one
             // move: row 0 gives S300, S500, S300 and row 1 gives S500, S300, S500. Full shade is
             // the layer's 50 %, S500. Between the rows the head goes back three pixels of 0.5 and
             // up one row in a single G1 at S0, X-1.5Y0.5.
             addRaster(plan, s, 2, 3, 0.5f, [](int r, int c) { return (r + c) % 2 ? 1.0f : 0.5f; },
                       {10, 10});
             plan.setup.startFrom = 2;
         },
         0,
         "G00 G17 G40 G21;Restore metric mode\n"
         "G54\n"
         "G90;Restore absolute mode\n"
         ";Image @ 20 mm/sec, 50% power\n"
         "M8\n"
         "M5\n"
         "G0 X10Y10\n"
         ";Layer Photo\n"
         "M4\n"
         "G91\n"
         "M4\n"
         "G1 X0.5S300F1200\n"
         "G1 X0.5S500\n"
         "G1 X0.5S300\n"
         "G1 X-1.5Y0.5S0\n"
         "G1 X0.5S500\n"
         "G1 X0.5S300\n"
         "G1 X0.5S500\n"
         "G90;Restore absolute mode\n"
         "M5\n"
         "M9\n"
         "G90;Restore absolute mode\n"
         ";return to user-defined finish pos\n"
         "G0 X0Y0\n"
         "M2\n"},
        {"pulse width and frequency",
         grbl(withBlocks({{"EnableQPulse", true}}, {{"op_start", "M100 P{qpulse} Q{freq}"}})),
         [](Plan &plan) {
             // Both values reach the op_start block once, right after M8 and before the rapid. The
             // device has to have EnableQPulse set: a block that writes {qpulse} without it is
             // refused, as the last test in the document shows.
             oneLine(plan, [](SubLayer &l) {
                 l.QPulseWidth = 150.0f;
                 l.frequency = 30000;
             });
         },
         0,
         "G00 G17 G40 G21;Restore metric mode\n"
         "G54\n"
         "G91;Restore relative mode\n"
         ";Cut @ 20 mm/sec, 50% power\n"
         "M8\n"
         "M100 P150 Q30000\n"
         "M5\n"
         "G0 X2Y3\n"
         ";Layer Cut\n"
         "M4\n"
         "M4\n"
         "G1 X10S500F1200\n"
         "M5\n"
         "M9\n"
         ";return to starting pos\n"
         "G0 X-12Y-3\n"
         "M2\n"},
        {"dwell in seconds", grbl(), lineFrom(0, [](SubLayer &l) { l.startDelay = 500.0f; }), 0,
         "G00 G17 G40 G21;Restore metric mode\n"
         "G54\n"
         "G91;Restore relative mode\n"
         ";Cut @ 20 mm/sec, 50% power\n"
         "M8\n"
         "M5\n"
         "G0 X1Y2\n"
         "G4 P0.5\n"
         ";Layer Cut\n"
         "M4\n"
         "M4\n"
         "G1 X10S500F1200\n"
         "M5\n"
         "M9\n"
         ";return to starting pos\n"
         "G0 X-11Y-2\n"
         "M2\n"},
        {"dwell in milliseconds", grbl({{"DwellIsMilliseconds", true}}),
         lineFrom(0, [](SubLayer &l) { l.endDelay = 500.0f; }), 0,
         "G00 G17 G40 G21;Restore metric mode\n"
         "G54\n"
         "G91;Restore relative mode\n"
         ";Cut @ 20 mm/sec, 50% power\n"
         "M8\n"
         "M5\n"
         "G0 X1Y2\n"
         ";Layer Cut\n"
         "M4\n"
         "M4\n"
         "G1 X10S500F1200\n"
         "M5\n"
         "G0\n"
         "G4 P500\n"
         "M5\n"
         "M9\n"
         ";return to starting pos\n"
         "G0 X-11Y-2\n"
         "M2\n"},
    });
}

// ---- Emitters -------------------------------------------------------------------------------

namespace {

constexpr float kMissing = Protocol_GCode_Custom::kMissingCoordinate;

// One call of emitMove: kind is 0 for a rapid and 1 for a cut, x and y are target positions even
// in a relative job, and either may be kMissing. force writes the move even when the head is
// already there.
struct Step
{
    int kind;
    float x, y;
    bool force;
};

// The driver as a job body leaves it before its first move: job variables reset, 20 mm/s at
// 50 % with S_Scale 1000, the tool state automatic and the tool switched on by the job start,
// so only the move blocks show.
void readyForMoves(Protocol_GCode_Custom &d, bool relative)
{
    // The reset comes first so that no position, power or feed from loading or an earlier case
    // counts as already written; a move leaves out words that have not changed.
    d.jobVars->resetAll();
    d.relativeMode = relative;
    // Matches neither kind of move, so the first one cannot be taken for a continuation of a mode
    // already in force.
    d.motionMode = -1;
    d.originX = d.originY = d.originZ = 0.0f;
    d.speed = 20.0f;
    d.power = 50.0f;
    d.toolStateIsAutomatic = true;
    d.toolLit = true;
}

} // namespace

// Follows the tracked position from call to call. In the relative case with a missing Y the head
// is at (1, 1): the target (3, missing) writes X2 and leaves Y at 1, so (3, 1) is no move and (3,
// 2) writes just Y1. Had the missing value been stored as a position, the next Y would be far off.
// In the small-step case the forced move puts the head at X0.002, so the target 0.004 is a change
// of 0.002 and is skipped as well.
TEST(CustomGCodeJob, MovesSkipWhatIsThereAndKeepTrackOfMissingWords)
{
    struct Case
    {
        const char *name;
        bool relative;
        std::vector<Step> steps;
        const char *expected;
    };
    const Case cases[] = {
        {"a rapid to the held point writes nothing unless forced", false,
         {{0, 5, 5, true}, {0, 5, 5, false}, {0, 5, 5, true}},
         "G0 X5Y5\nG0 X5Y5\n"},
        {"a cut at the held point and power writes nothing", false,
         {{1, 5, 5, false}, {1, 5, 5, false}},
         "G1 X5Y5S500F1200\n"},
        {"relative changes under 0.0025 are no move unless forced", true,
         {{1, 0.002f, 0.001f, false}, {1, 0.002f, 0.001f, true}, {1, 0.004f, 0.001f, false}},
         "G1 X0.002Y0.001S500F1200\n"},
        {"a missing Y is left out of that move and the head stays", false,
         {{0, 1, 1, true}, {0, 3, kMissing, false}, {0, 3, 1, false}, {0, 3, 2, false}},
         "G0 X1Y1\nG0 X3\nG0 Y2\n"},
        {"a missing Y in a relative job", true,
         {{0, 1, 1, false}, {0, 3, kMissing, false}, {0, 3, 1, false}, {0, 3, 2, false}},
         "G0 X1Y1\nG0 X2\nG0 Y1\n"},
        {"a missing X", true, {{0, kMissing, 4, false}, {0, 0, 4, false}}, "G0 Y4\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CustomJobRig rig(grbl());
        readyForMoves(rig.driver, c.relative);
        QByteArray out;
        // Every step of a case adds to the same buffer, so a step that writes nothing shows as a
        // line absent from the expected text.
        for (const Step &s : c.steps)
            rig.driver.emitMove(s.kind, {s.x, s.y}, out, false, 0.0f, s.force);
        EXPECT_EQ(out, QByteArray(c.expected));
    }
}

// The controller applies one feed to the whole move, so with a rotary axis in degrees-like units
// the feed must be worked out from the time the surface path takes. For 3 mm of X and 2 mm of arc
// that is 3.606 mm at 20 mm/s, 0.1803 s, and 3 mm in that time is 998.46 mm/min. The Y-lettered
// rotary keeps the plain F1200 and only has its distance scaled.
TEST(CustomGCodeJob, RotaryMovesWriteScaledUnitsAndTheArcFeed)
{
    struct Case
    {
        const char *name;
        char letter;
        bool relative;
        Point2 to;
        const char *expected;
    };
    // Scale 2 on a circumference of 36 mm: 10 mm of Y is 20 units, an arc of 2 mm at 20 mm/s,
    // so the rotary feed is 20 units in 0.1 s, F12000.
    const Case cases[] = {
        {"A, pure Y, relative", 'A', true, {0, 10}, "G1 A20S500F12000\n"},
        {"A, pure Y, absolute: X unknown yet", 'A', false, {0, 10}, "G1 X0A20S500F12000\n"},
        // 3 mm of X with an arc of 2 mm: sqrt(13) mm at 20 mm/s, X at 3 / that time.
        {"A, with X", 'A', true, {3, 10}, "G1 X3A20S500F998.46\n"},
        {"Y-lettered rotary writes the scaled Y", 'Y', true, {0, 10}, "G1 Y20S500F1200\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CustomJobRig rig(grbl());
        Protocol_GCode_Custom &d = rig.driver;
        // The rotary fields are set directly, since no job runs here that would work them out from
        // a set-up.
        readyForMoves(d, c.relative);
        d.rotaryOn = true;
        d.rotaryLetter = c.letter;
        d.rotaryScale = 2.0f;
        d.rotaryCircumference = 36.0f;
        QByteArray out;
        d.emitMove(1, c.to, out, false, 0.0f, false);
        // The absolute case also writes X0 although X does not move, because after the reset no X
        // has been written yet and an absolute position has to be stated once. The relative case
        // has no such need and leaves it out.
        EXPECT_EQ(out, QByteArray(c.expected));
        // Tracking keeps design millimetres.
        EXPECT_FLOAT_EQ(d.jobVars->value(GCodeTemplateVars::kY, false), 10.0f);
        // A second move to the same point is no move.
        QByteArray again;
        // Shows why tracking stays in design units: had the written 20 been stored instead of 10,
        // the same target would look like a new move and be sent again.
        d.emitMove(1, c.to, again, false, 0.0f, false);
        EXPECT_TRUE(again.isEmpty()) << again.constData();
    }
}

// A firing in place runs the pierce block, whose dwell holds it; a flavour without one fires,
// dwells and stops with its own blocks.
TEST(CustomGCodeJob, FiringPutsTheTimeIntoTheDwellInTheDevicesUnit)
{
    struct Case
    {
        const char *name;
        QJsonObject settings;
        const char *expected;
    };
    // Shared by the first two cases, so that only the dwell unit differs between them: 500 ms is
    // written as P0.5 or P500.
    const QJsonObject pierce{{"pierce", "M3 S{power}\nG4 P{dwell}\nM5"}};
    const Case cases[] = {
        {"pierce, seconds", grbl(withBlocks({{"DwellIsMilliseconds", false}}, pierce)),
         "M3 S400\nG4 P0.5\nM5\n"},
        {"pierce, milliseconds", grbl(withBlocks({{"DwellIsMilliseconds", true}}, pierce)),
         "M3 S400\nG4 P500\nM5\n"},
        {"GRBL's own pierce", grbl({{"DwellIsMilliseconds", false}}),
         "M3\nG1 F100 S400\nG4 P0.5\nG1 S0\nG0\nM4\n"},
        {"a pierce block left empty", withBlocks({{"GCodeFlavor", "smoothie"}, {"DwellIsMilliseconds", true}},
                                                 {{"pierce", ""}}),
         "fire 0.4\nG4 P500\nfire 0\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CustomJobRig rig(c.settings);
        QByteArray out;
        // Set to lit first, because the check below would otherwise pass on a driver that never
        // touched the flag.
        rig.driver.toolLit = true;
        // Fires at 40 % for 500 ms. With a scale of 1000 that is S400, while the Smoothie case,
        // which sets no scale, writes the fraction 0.4.
        rig.driver.emitFire(40.0f, 500.0f, out);
        EXPECT_EQ(out, QByteArray(c.expected));
        // Whatever the firing left switched, the next cut switches the tool on again.
        EXPECT_FALSE(rig.driver.toolLit);
    }
}

// ---- Refused programs -----------------------------------------------------------------------

TEST(CustomGCodeJob, AProgramThatCannotBeWrittenRightIsNotWritten)
{
    struct Case
    {
        const char *name;
        QJsonObject settings;
        std::function<void(Plan &)> build;
        const char *logged;
    };
    // The refusals come from different stages: blocks that do not compile, set-ups no job can be
    // written from, blocks that use a variable with no value, and blocks that compile but would do
    // nothing. The last kind matters because the job would otherwise go out with no motion, or
    // with the tool never switched as intended.
    const std::vector<Case> cases = {
        {"a tool_off block that does not compile",
         grbl(withBlocks({}, {{"tool_off", "M5 {foo}"}})), lineFrom(0), "block tool_off"},
        {"a move_rapid block that does not compile",
         grbl(withBlocks({}, {{"move_rapid", "G0 X{x} {bar}"}})), lineFrom(2), "block move_rapid"},
        {"a rotary diameter of 0", grbl(),
         [](Plan &plan) {
             oneLine(plan);
             plan.setup.rotaryEnabled = true;
             plan.setup.rotaryDiameter = 0.0f;
         },
         "rotary diameter 0"},
        {"Start From mode 3", grbl(), lineFrom(3), "unknown Start From mode 3"},
        {"a user origin no number can hold", grbl({{"UserOriginX", 1e30}}), lineFrom(1),
         "could not be expressed"},
        // Marlin's own tool-on block takes the power, which a job always gives it; the tool
        // number no job sets.
        {"a tool_on block writing a variable the job never sets",
         grbl(withBlocks({}, {{"tool_on", "M4 T{tool}"}})), lineFrom(2),
         "block tool_on writes {tool}, which has no value"},
        {"a dwell block writing the pulse width of a device without Q-pulse",
         grbl(withBlocks({}, {{"dwell", "G4 P{dwell} Q{qpulse}"}})),
         lineFrom(2, [](SubLayer &l) { l.endDelay = 100.0f; }), "block dwell writes {qpulse}"},
        {"an empty move_rapid block", grbl(withBlocks({}, {{"move_rapid", ""}})), lineFrom(2),
         "\"move_rapid\" block writes no move"},
        {"a move_cut block without an axis", grbl(withBlocks({}, {{"move_cut", "G1 F{speed}"}})),
         lineFrom(2), "\"move_cut\" block writes no move"},
        {"a tool_off block of a comment", grbl(withBlocks({}, {{"tool_off", "; laser off"}})),
         lineFrom(2), "\"tool_off\" block writes no command"},
        {"a tool_on block of blanks", grbl(withBlocks({}, {{"tool_on", "  "}})), lineFrom(2),
         "\"tool_on\" block writes no command"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CustomJobRig rig(c.settings);
        Plan plan;
        c.build(plan);
        // In place before the job is generated, so the reason logged during the refusal is among
        // the captured messages.
        testsupport::LogCapture log;
        // Starts as true, so the check below passes only if the driver reported the refusal.
        bool ok = true;
        const QByteArray job = rig.generate(plan, &ok);
        EXPECT_FALSE(ok);
        EXPECT_TRUE(job.isEmpty()) << job.constData();
        EXPECT_TRUE(log.contains(QString::fromLatin1(c.logged))) << log.messages().join('\n').toStdString();
        // The operator is told the same reason, naming the block.
        EXPECT_FALSE(rig.driver.LastJobRefusal().isEmpty());
        if (c.settings.contains("GCodeBlocks")) {
            // Each case that replaces blocks replaces exactly one, so the first key is the block
            // at fault.
            const QString block = c.settings.value("GCodeBlocks").toObject().keys().value(0);
            // The quotes are part of the match, so a message about "alt_tool_on" would not pass
            // for one about "tool_on".
            EXPECT_TRUE(rig.driver.LastJobRefusal().contains(QLatin1Char('"') + block + QLatin1Char('"')))
                << rig.driver.LastJobRefusal().toStdString();
        }
        // The next job of a sound set-up is written again.
        if (c.settings.contains("GCodeBlocks"))
            continue;
        // Only the cases without blocks get this far: a bad block stays in the device settings and
        // would be refused again, while a bad rotary or start mode belonged to the old plan. The
        // user origin of 1e30 is still in the settings, but a mode 0 job never goes to the user
        // origin.
        Plan good;
        lineFrom(0)(good);
        // Runs on the same driver that has just refused, and called without ok it fails the test
        // if anything left over from the refusal blocks this job.
        rig.generate(good);
    }
}

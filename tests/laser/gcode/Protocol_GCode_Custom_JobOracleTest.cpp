// Custom G-code jobs judged by an independent reader: LinuxCNC's stand-alone interpreter (rs274)
// must accept every program of a table of plans, flavours, Start From modes, units and comment
// styles, its straight moves must reach the plan's vertices in order, each cut at the vertex's
// power, and in spindle mode no cut may run with the tool off.
#include "GCodeJobPlans.h"
#include "support/Oracle.h"
#include "support/Rs274Run.h"

#include "laser/gcode/CustomGCodeBlocks.h"
#include "laser/gcode/GCodeTemplateVars.h"
#include "laser/gcode/Protocol_GCode_Custom.h"

#include <QFile>
#include <QJsonObject>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <vector>

using namespace jobplans;

namespace {

constexpr double kPi = 3.1415927;
constexpr double kMmPerInch = 25.4;
constexpr int kInterpreterJobs = 4;

// A point the program must reach, with the power (percent) of the cut that reaches it, or -1
// for a travel or white move.
struct Target
{
    // Millimetres in the plan's own coordinates while a case lists them. prepareRun then subtracts
    // the setup origin, scales Y for a rotary and adds the user origin in mode 1.
    double x, y;
    double power;
};

struct PlanCase
{
    const char *name;
    // Fills the plan and lists its targets in the order the program must reach them; it may also
    // add driver settings that the case depends on.
    std::function<void(Plan &, QJsonObject &, std::vector<Target> &)> build;
    // The program turns the A axis in place of moving Y: checkRun compares A with the target's Y
    // and expects Y itself to stay at 0.
    bool rotaryA = false;
};

void addSquare(Plan &plan, CutSetting *s, std::vector<Target> &t, float x, float y, float size,
               double power)
{
    // Four vertices give five targets: a travel to the first corner, three cuts, and the closing
    // cut back to that corner, which the polyline holds just as its closed flag.
    plan.line({{x, y}, {x + size, y}, {x + size, y + size}, {x, y + size}}, s, true);
    t.push_back({x, y, -1});
    t.push_back({x + size, y, power});
    t.push_back({x + size, y + size, power});
    t.push_back({x, y + size, power});
    t.push_back({x, y, power});
}

const PlanCase kPlans[] = {
    {"open lines with 2 passes",
     [](Plan &plan, QJsonObject &, std::vector<Target> &t) {
         CutSetting *s = plan.layer(QStringLiteral("L"), CutType::Line,
                                    [](SubLayer &l) { l.numPasses = 2; });
         plan.line({{0, 0}, {10, 0}, {10, 7.5f}}, s);
         // The second pass of an open line runs back over it from the far end, so no travel comes
         // between the passes. The 50 here and in later cases is the power expected of a layer
         // that sets no maxPower.
         t = {{0, 0, -1}, {10, 0, 50}, {10, 7.5, 50}, {10, 0, 50}, {0, 0, 50}};
     }},
    {"a closed square with overcut",
     [](Plan &plan, QJsonObject &, std::vector<Target> &t) {
         CutSetting *s = plan.layer(QStringLiteral("O"), CutType::Line,
                                    [](SubLayer &l) { l.overcut = 12.5f; });
         addSquare(plan, s, t, 1, 2, 10, 50);
         // The overcut goes on past the closing corner (1, 2) for 12.5 mm: 10 along the first side
         // to (11, 2), then the remaining 2.5 up the second side to (11, 4.5).
         t.push_back({11, 2, 50});
         t.push_back({11, 4.5, 50});
     }},
    {"circles",
     [](Plan &plan, QJsonObject &, std::vector<Target> &t) {
         CutSetting *s = plan.layer(QStringLiteral("C"), CutType::Line,
                                    [](SubLayer &l) { l.maxPower = 33.3f; });
         for (int c = 0; c < 2; ++c) {
             QList<Point2> points;
             const double cx = 20 + 15 * c, cy = 20, r = 5 + 2 * c;
             // The targets come from the same float points the plan receives, so no rounding
             // separates them. Index 36 wraps to point 0, the closing cut. The circles span x up
             // to 25 and from 28 on, so they stay apart.
             for (int i = 0; i < 36; ++i)
                 points.append(Point2(float(cx + r * std::cos(2 * kPi * i / 36)),
                                      float(cy + r * std::sin(2 * kPi * i / 36))));
             plan.add(fixtures::polyline(points, true), s);
             t.push_back({points[0].x, points[0].y, -1});
             for (int i = 1; i <= 36; ++i)
                 t.push_back({points[i % 36].x, points[i % 36].y, 33.3});
         }
     }},
    {"a fill",
     [](Plan &plan, QJsonObject &, std::vector<Target> &t) {
         CutSetting *s = plan.layer(QStringLiteral("F"), CutType::Fill);
         auto path = std::make_unique<PathShape>();
         // Each row has two vertices of its own and one primitive joining them, so the step to the
         // next row is a travel and not a cut. Odd rows run backwards: row 1 uses vertices 2 and 3
         // and goes from x = 12 to x = 2 at y = 3.5.
         for (int r = 0; r < 5; ++r) {
             const float y = 3 + r * 0.5f;
             const bool back = r % 2 == 1;
             path->verts.append(PathVertex::at({back ? 12.0f : 2.0f, y}));
             path->verts.append(PathVertex::at({back ? 2.0f : 12.0f, y}));
             path->prims.append(PathPrimitive{PathPrimitive::Line, 2 * r, 2 * r + 1});
             t.push_back({back ? 12.0 : 2.0, y, -1});
             t.push_back({back ? 2.0 : 12.0, y, 50});
         }
         plan.add(std::move(path), s);
     }},
    {"a greyscale raster",
     [](Plan &plan, QJsonObject &, std::vector<Target> &t) {
         CutSetting *s = plan.layer(QStringLiteral("Photo"), CutType::Image);
         s->ditherMode = DitherMode::Grayscale;
         const int rows = 4, cols = 12;
         const float pitch = 0.1f;
         // Gives values from 0 to 1 in quarters: row 1, column 2 is (7 + 6) % 5 = 3, so 0.75, and
         // its target power is 10 + 40 * 0.75 = 40. Neighbours in a row differ by 3 modulo 5, so
         // they are never equal, and each pixel needs a move of its own.
         auto fraction = [](int r, int c) { return ((r * 7 + c * 3) % 5) / 4.0f; };
         addRaster(plan, s, rows, cols, pitch, fraction, {5, 5});
         for (int r = 0; r < rows; ++r) {
             // Every row is expected to run left to right, with a travel back to x = 5 in between.
             // A pixel's target is its right edge, so the last of the 12 is reached at 5 + 12 *
             // 0.1 = 6.2.
             t.push_back({5, 5 + r * pitch, -1.0});
             for (int c = 0; c < cols; ++c)
                 t.push_back({5 + (c + 1) * pitch, 5 + r * pitch, 10.0 + 40.0 * fraction(r, c)});
         }
     }},
    {"multi-pass with Z steps",
     [](Plan &plan, QJsonObject &settings, std::vector<Target> &t) {
         // Has to be in the settings before they reach the driver, which is why builders are given
         // the settings object.
         settings.insert(QStringLiteral("EnableZ"), true);
         plan.setup.zStart = 4.0f;
         CutSetting *s = plan.layer(QStringLiteral("Z"), CutType::Line, [](SubLayer &l) {
             l.numPasses = 3;
             l.zPerPass = 1.5f;
         });
         addSquare(plan, s, t, 0, 0, 6, 50);
         // addSquare has listed the first pass. The square ends where it began, so passes 2 and 3
         // follow without a travel, and the Z steps between them need no target because checkRun
         // drops moves that change neither X nor Y.
         for (int pass = 1; pass < 3; ++pass) {
             t.push_back({6, 0, 50});
             t.push_back({6, 6, 50});
             t.push_back({0, 6, 50});
             t.push_back({0, 0, 50});
         }
     }},
    {"delays with and without cut-through",
     [](Plan &plan, QJsonObject &, std::vector<Target> &t) {
         // The head stands still while it pierces or dwells, so the targets are those of plain
         // lines. The through power of 90 must not carry over into the cut, which is expected at
         // 50.
         CutSetting *pierce = plan.layer(QStringLiteral("P"), CutType::Line, [](SubLayer &l) {
             l.startDelay = 300.0f;
             l.endDelay = 100.0f;
             l.enableCutThroughStart = true;
             l.throughPower = 90.0f;
         });
         CutSetting *dwell = plan.layer(QStringLiteral("D"), CutType::Line,
                                        [](SubLayer &l) { l.startDelay = 250.0f; });
         plan.line({{0, 0}, {5, 0}}, pierce);
         plan.line({{0, 3}, {5, 3}}, dwell);
         t = {{0, 0, -1}, {5, 0, 50}, {0, 3, -1}, {5, 3, 50}};
     }},
    {"air assist on one layer and off on another",
     [](Plan &plan, QJsonObject &, std::vector<Target> &t) {
         CutSetting *air = plan.layer(QStringLiteral("Air"), CutType::Line);
         CutSetting *still = plan.layer(QStringLiteral("Still"), CutType::Line,
                                        [](SubLayer &l) { l.runBlower = false; });
         plan.line({{0, 0}, {4, 0}}, air);
         plan.line({{0, 2}, {4, 2}}, still);
         t = {{0, 0, -1}, {4, 0, 50}, {0, 2, -1}, {4, 2, 50}};
     }},
    {"a second-laser layer",
     [](Plan &plan, QJsonObject &, std::vector<Target> &t) {
         CutSetting *s = plan.layer(QStringLiteral("Second"), CutType::Line, [](SubLayer &l) {
             l.enableLaser1 = false;
             l.enableLaser2 = true;
             l.maxPower = 70.0f;
         });
         plan.line({{1, 1}, {6, 4}}, s);
         t = {{1, 1, -1}, {6, 4, 70}};
     }},
    {"layer names that would be G-code",
     [](Plan &plan, QJsonObject &, std::vector<Target> &t) {
         // A closing parenthesis in a name would end a "()" comment early, and a line break would
         // put "M3 S1000" on a line of its own as a command. The targets are those of two ordinary
         // cuts at 50.
         CutSetting *paren = plan.layer(QStringLiteral("Cut (3mm)"), CutType::Line);
         CutSetting *broken = plan.layer(QStringLiteral("a\nM3 S1000"), CutType::Line);
         plan.line({{0, 0}, {5, 0}}, paren);
         plan.line({{0, 2}, {5, 2}}, broken);
         t = {{0, 0, -1}, {5, 0, 50}, {0, 2, -1}, {5, 2, 50}};
     }},
    {"rotary on A",
     [](Plan &plan, QJsonObject &, std::vector<Target> &t) {
         plan.setup.rotaryEnabled = true;
         plan.setup.rotaryAxis = 3;
         CutSetting *s = plan.layer(QStringLiteral("R"), CutType::Line);
         plan.line({{0, 0}, {10, 0}, {10, 20}, {3, 5}}, s);
         // Y is still in millimetres here; prepareRun converts it to rotary units.
         t = {{0, 0, -1}, {10, 0, 50}, {10, 20, 50}, {3, 5, 50}};
     },
     true},
};

// How the flavour's program carries the power of a cut.
enum class PowerWord { Spindle, MotionOutput, FanLine };

struct FlavourCase
{
    const char *key;
    // The power number that stands for 100 percent: a 50 percent cut is expected as 500 at a scale
    // of 1000, 127.5 at 255 and 0.5 at 1.
    int sScale;
    PowerWord power;
};

const FlavourCase kFlavours[] = {
    {"grbl", 1000, PowerWord::Spindle},      {"grbl_m3", 255, PowerWord::Spindle},
    {"gerbil_stm", 1000, PowerWord::Spindle}, {"smoothie", 1, PowerWord::Spindle},
    {"linuxcnc", 1, PowerWord::MotionOutput}, {"marlin", 255, PowerWord::FanLine},
};

struct CommentCase
{
    const char *name;
    const char *chars;
    bool suppressed;
};

const CommentCase kComments[] = {
    {"comments", ";", false},
    {"no comments", ";", true},
    {"() comments", "()", false},
};

using Interpreter = testsupport::Rs274Run;

// One straight move rs274 reports, in millimetres, with the power and tool state in force.
struct CanonMove
{
    bool feed = false;
    double x = 0, y = 0, a = 0;
    double power = 0;
    bool toolOn = false;
};

// Walks the listing in order, carrying the unit, the power and the spindle state from line to
// line, and stamps each straight move with the values in force when it is reached. Lines that set
// state and lines that move share this one pass, so their order is what ties a power to a cut.
std::vector<CanonMove> readCanon(const QByteArray &text, PowerWord word)
{
    std::vector<CanonMove> moves;
    double unit = 1.0;
    double power = 0.0;
    bool spindle = false;
    static const QRegularExpression number(QStringLiteral("-?\\d+(\\.\\d+)?"));
    for (const QByteArray &raw : text.split('\n')) {
        const QString line = QString::fromUtf8(raw);
        if (line.contains(QLatin1String("USE_LENGTH_UNITS(CANON_UNITS_INCHES)")))
            unit = kMmPerInch;
        else if (line.contains(QLatin1String("USE_LENGTH_UNITS(CANON_UNITS_MM)")))
            unit = 1.0;
        const qsizetype open = line.indexOf('(');
        if (open < 0)
            continue;
        // Numbers are collected from the first parenthesis on, so digits ahead of it, such as a
        // line count, cannot shift the argument positions used below.
        std::vector<double> values;
        auto it = number.globalMatch(line.mid(open));
        while (it.hasNext())
            values.push_back(it.next().captured(0).toDouble());
        if (line.contains(QLatin1String("START_SPINDLE_")))
            spindle = true;
        else if (line.contains(QLatin1String("STOP_SPINDLE_TURNING")))
            spindle = false;
        // Each flavour's power is taken from its own kind of line and the other kinds are ignored.
        // The spindle and motion output calls have it as their second number. An echoed comment
        // "M106 S127.5" yields 106 and 127.5, hence the last one.
        if (word == PowerWord::Spindle && line.contains(QLatin1String("SET_SPINDLE_SPEED("))
            && values.size() >= 2)
            power = values[1];
        else if (word == PowerWord::MotionOutput
                 && line.contains(QLatin1String("SET_MOTION_OUTPUT_VALUE(")) && values.size() >= 2)
            power = values[1];
        else if (word == PowerWord::FanLine && line.contains(QLatin1String("COMMENT(\"M106 S")))
            power = values.empty() ? 0.0 : values.back();
        if ((line.contains(QLatin1String("STRAIGHT_FEED("))
             || line.contains(QLatin1String("STRAIGHT_TRAVERSE(")))
            && values.size() >= 4) {
            CanonMove m;
            m.feed = line.contains(QLatin1String("STRAIGHT_FEED("));
            // X and Y are brought to millimetres with the unit in force; the fourth value is the
            // rotation, an angle, and is left unscaled.
            m.x = values[0] * unit;
            m.y = values[1] * unit;
            m.a = values[3];
            m.power = power;
            // Without a spindle there is no separate on and off to follow, so the tool counts as
            // on while the power is above zero.
            m.toolOn = word == PowerWord::Spindle ? spindle : power > 0.0;
            moves.push_back(m);
        }
    }
    return moves;
}

// rs274 takes no user M-codes (M100-M199): Marlin's fan lines, which carry the power, become
// comments the listing echoes, so their S values stay in order with the moves; the others
// (Smoothie's air assist) are left out.
QByteArray forInterpreter(const QByteArray &program, bool fanPower, int &fanLines)
{
    static const QRegularExpression fan(QStringLiteral("^M106 S(-?[\\d.]+).*$"));
    static const QRegularExpression userM(QStringLiteral("^M1\\d\\d\\b"));
    QByteArray out;
    fanLines = 0;
    for (const QByteArray &raw : program.split('\n')) {
        const QString text = QString::fromUtf8(raw);
        const auto m = fan.match(text);
        // A line "M106 S127.5" followed by other text becomes "(M106 S127.5)": what follows the
        // number is dropped, so it cannot upset the new parentheses. When the power is not on the
        // fan, the same line falls to the branch below and is left out as a user code.
        if (fanPower && m.hasMatch()) {
            ++fanLines;
            out += "(M106 S" + m.captured(1).toUtf8() + ")\n";
        } else if (!userM.match(text).hasMatch() && !raw.isEmpty()) {
            out += raw + '\n';
        }
    }
    return out;
}

struct OracleRun
{
    // The plan, flavour and comments fields are indices into the tables above. The mode is the
    // Start From value from 0 to 2, and units is the unit kind, where 0 is millimetres and
    // anything else counts as inches.
    int plan;
    int flavour;
    int mode;
    int units;
    int comments;
};

// What one run must show, made before the interpreter reads its program.
struct PreparedRun
{
    // Holds copies of all that checkRun needs, since the plan and the driver are gone by the time
    // the interpreter has read the programs.
    OracleRun run;
    std::string trace;
    QByteArray program;
    std::vector<Target> wanted;
    double sScale = 1.0;
    int powerDecimals = 0;
    bool spindleMode = false;
};

// The run's program and the moves it must make; `prepared` stays empty when the job cannot be
// made.
void prepareRun(const OracleRun &run, std::optional<PreparedRun> &prepared)
{
    const PlanCase &pc = kPlans[run.plan];
    const FlavourCase &fc = kFlavours[run.flavour];
    const CommentCase &cc = kComments[run.comments];
    const std::string trace = std::string(pc.name) + " on " + fc.key + ", mode " + std::to_string(run.mode)
                              + (run.units ? ", inches, " : ", mm, ") + cc.name;
    SCOPED_TRACE(trace);
    // Lives until the function returns, so the settings are loaded and the program is written
    // under the same unit kind.
    ScopedUnitKind units(run.units);
    QJsonObject settings{{"GCodeFlavor", fc.key},
                         {"S_Scale", fc.sScale},
                         {"UserOriginX", 50.0},
                         {"UserOriginY", 40.0},
                         {"CommentChars", cc.chars},
                         {"SuppressComments", cc.suppressed}};
    Plan plan;
    // The origin (2, 3) is subtracted again from the targets further down; the two places must
    // agree.
    plan.setup.originX = 2.0f;
    plan.setup.originY = 3.0f;
    plan.setup.startFrom = run.mode;
    std::vector<Target> targets;
    // Runs before the settings are handed to the device, because a builder may add to them, as the
    // Z case does.
    pc.build(plan, settings, targets);
    DeviceDefinition device;
    device.Width = 200.0f;
    device.Height = 100.0f;
    device.Settings = settings;
    Protocol_GCode_Custom driver;
    driver.SetDevice(&device);
    driver.LoadSettings();

    QByteArray job;
    QRectF bounds;
    // A failed assertion returns from this function with the failure recorded and `prepared` still
    // empty, and the caller goes on with the next run.
    ASSERT_TRUE(driver.GenerateCuts(&plan.builder, &plan.setup, job, bounds));
    // The variable's value is used as a directory. The file receives the driver's own output,
    // before user M-codes are rewritten or removed for rs274.
    if (qEnvironmentVariableIsSet("KF_GCODE_ORACLE_DUMP")) {
        QFile dump(QStringLiteral("%1/custom-%2-%3-%4-%5-%6.ngc")
                       .arg(qEnvironmentVariable("KF_GCODE_ORACLE_DUMP"))
                       .arg(run.plan).arg(fc.key).arg(run.mode).arg(run.units).arg(run.comments));
        if (dump.open(QIODevice::WriteOnly))
            dump.write(job);
    }
    int fanLines = 0;
    const QByteArray program = forInterpreter(job, fc.power == PowerWord::FanLine, fanLines);
    // Without a rewritten fan line, readCanon would see no power at all, so the cause is reported
    // here and not just as wrong powers later.
    if (fc.power == PowerWord::FanLine) {
        EXPECT_GT(fanLines, 0);
    }

    // Rotary units per millimetre of surface: units per turn over the circumference. With 360
    // units per turn and a circumference of 180 mm, 1 mm of Y becomes 2 units.
    const double rotaryScale = plan.setup.rotaryEnabled
        ? plan.setup.rotarySteps / (plan.setup.rotaryDiameter * kPi)
        : 1.0;
    // An inch program carries four decimals, so the user origin it reaches is slightly off: 40 mm
    // is 1.574803 in, written as 1.5748, which is 39.99992 mm.
    auto written = [&](double mm) {
        return run.units ? std::round(mm / kMmPerInch * 1e4) / 1e4 * kMmPerInch : mm;
    };
    std::vector<Target> want;
    const double baseX = run.mode == 1 ? written(50.0) : 0.0;
    const double baseY = run.mode == 1 ? written(40.0) : 0.0;
    // In mode 1 the program first goes to the user origin and the plan is placed around it: a
    // vertex at (1, 2) lands at (50 + 1 - 2, 40 + 2 - 3) = (49, 39) in millimetres. In the other
    // modes it is expected at (-1, -1).
    if (run.mode == 1)
        want.push_back({baseX, baseY, -1});
    for (const Target &t : targets)
        want.push_back({baseX + t.x - 2.0, baseY + (t.y - 3.0) * rotaryScale, t.power});
    want.push_back({0, 0, -1}); // back to the start, or to the finish position (0, 0)

    std::vector<Target> wanted;
    for (const Target &t : want) {
        // Targets on the same spot are merged, because checkRun drops moves that go nowhere. In
        // mode 1 the fill starts at (2, 3), which is the user origin itself, so its travel target
        // disappears here. When the repeated target is a cut, its power replaces the earlier one.
        if (wanted.empty() || std::fabs(wanted.back().x - t.x) > 1e-6
            || std::fabs(wanted.back().y - t.y) > 1e-6)
            wanted.push_back(t);
        else if (t.power >= 0)
            wanted.back().power = t.power;
    }
    // The head starts at zero, so a first target there causes no move. The fill shows this in
    // modes 0 and 2, where its start (2, 3) becomes (0, 0).
    if (!wanted.empty() && std::fabs(wanted.front().x) < 1e-9 && std::fabs(wanted.front().y) < 1e-9)
        wanted.erase(wanted.begin());
    prepared = PreparedRun{run, trace, program, wanted, driver.sScale, driver.blocks->powerDecimals(),
                           driver.laserMode == 0};
}

// What the interpreter made of the run's program against what the plan asks for.
void checkRun(const PreparedRun &prepared, const Interpreter::Result &result)
{
    const OracleRun &run = prepared.run;
    const PlanCase &pc = kPlans[run.plan];
    const FlavourCase &fc = kFlavours[run.flavour];
    SCOPED_TRACE(prepared.trace);
    const QByteArray &program = prepared.program;
    const QByteArray &canon = result.canon;
    const QString &error = result.said;
    // rs274 may end with 0 after an error: its listing and output are read as well.
    ASSERT_TRUE(result.ran && !error.contains(QLatin1String("error"), Qt::CaseInsensitive)
                && canon.contains("PROGRAM_END"))
        << error.toStdString() << "\n" << program.toStdString();

    std::vector<CanonMove> got;
    // Begins at zero, the same starting point prepareRun assumes when it drops a first target at
    // zero.
    CanonMove at;
    for (const CanonMove &m : readCanon(canon, fc.power)) {
        const double y = pc.rotaryA ? m.a : m.y;
        const double lastY = pc.rotaryA ? at.a : at.y;
        // Drops moves that leave the compared axes where they were, such as Z steps. The count of
        // what remains must equal the count of targets, so an extra or a lost move fails the run
        // before any position is compared.
        if (std::fabs(m.x - at.x) > 1e-4 || std::fabs(y - lastY) > 1e-4)
            got.push_back(m);
        at = m;
    }
    const std::vector<Target> &wanted = prepared.wanted;
    ASSERT_EQ(got.size(), wanted.size()) << canon.toStdString() << program.toStdString();
    // Four decimals of an inch are steps of 0.00254 mm, so rounding alone can shift a coordinate
    // by 0.00127 mm; the inch tolerance sits just above that.
    const double tol = run.units ? 1.3e-3 : 1e-3;
    // Half a unit of the last decimal the driver writes, plus a little for arithmetic: with no
    // decimals 127.5 may appear as 128, with one decimal the slack is 0.05.
    const double sTol = 0.5 * std::pow(10.0, -prepared.powerDecimals) + 1e-6;
    const bool spindleMode = prepared.spindleMode;
    for (size_t i = 0; i < got.size(); ++i) {
        const double y = pc.rotaryA ? got[i].a : got[i].y;
        EXPECT_NEAR(got[i].x, wanted[i].x, tol) << "move " << i;
        EXPECT_NEAR(y, wanted[i].y, pc.rotaryA ? 1e-3 : tol) << "move " << i;
        if (pc.rotaryA) {
            EXPECT_NEAR(got[i].y, 0.0, tol) << "move " << i;
        }
        // Powers are compared on feed moves; a traverse has had its position checked and is done.
        if (!got[i].feed)
            continue;
        // A 33.3 percent cut at a scale of 255 must carry 84.915 within the rounding. A feed
        // towards a target marked -1 is a white move and must carry zero.
        if (wanted[i].power >= 0) {
            EXPECT_NEAR(got[i].power, wanted[i].power * prepared.sScale / 100.0, sTol)
                << "move " << i;
            if (spindleMode) {
                EXPECT_TRUE(got[i].toolOn) << "move " << i << " cuts with the tool off";
            }
        } else {
            EXPECT_NEAR(got[i].power, 0.0, sTol) << "white move " << i;
        }
    }
}

} // namespace

// Works in three stages: prepare every program, let the interpreter read them all, then check each
// result. Ten plans run in 6 * 3 * 2 * 3 = 108 combinations each and the rotary plan in 6 * 3 =
// 18, which makes 1098 programs.
TEST(CustomGCodeJobOracle, Rs274ReadsEveryProgramAndReachesThePlan)
{
    Interpreter rs274;
    if (!rs274.available())
        GTEST_SKIP() << "rs274 (Debian linuxcnc-uspace) is not installed: programs not checked";
    const int planCount = static_cast<int>(std::size(kPlans));
    const int flavourCount = static_cast<int>(std::size(kFlavours));
    const int commentCount = static_cast<int>(std::size(kComments));
    std::vector<PreparedRun> runs;
    for (int plan = 0; plan < planCount; ++plan) {
        for (int flavour = 0; flavour < flavourCount; ++flavour) {
            for (int mode = 0; mode <= 2; ++mode) {
                for (int units : {0, 2}) {
                    // The rotation is an angle: it neither follows the inch units nor returns
                    // with the absolute finish move.
                    if (kPlans[plan].rotaryA && (mode != 0 || units != 0))
                        continue;
                    for (int comments = 0; comments < commentCount; ++comments) {
                        // Fresh for each combination, so a job that could not be made adds nothing
                        // to the list and cannot pass on the previous program.
                        std::optional<PreparedRun> prepared;
                        prepareRun({plan, flavour, mode, units, comments}, prepared);
                        if (prepared)
                            runs.push_back(*prepared);
                    }
                }
            }
        }
    }
    // The programs are read side by side: starting the interpreter is most of each one's time.
    QList<QByteArray> programs;
    for (const PreparedRun &r : runs)
        programs.append(r.program);
    // Results are matched to runs by index, so the programs must be handed over in the order of
    // `runs`.
    const std::vector<Interpreter::Result> results = rs274.runAll(programs, kInterpreterJobs);
    for (size_t i = 0; i < runs.size(); ++i)
        checkRun(runs[i], results[i]);
}

// ---- The rotary feed ------------------------------------------------------------------------

namespace {

// The feed of a relative cut on an A rotary, in the driver's float32 steps: the target taken on
// the 3-place grid, the delta rounded, the turn in rotary units, its arc on the roller, the
// time of the move at the layer's speed and the feed that keeps the linear axis (or the
// rotation alone) at it. Halves round away from zero as the blocks do.
const char *const kRotaryFeedScript = R"PY(
import sys
import numpy as np
f = np.float32
def rnd(v):
    s = f(1000)
    q = f(np.floor(np.abs(f(v * s)) + f(0.5)))
    return f(np.copysign(q, f(v * s)) / s)
eps = f(0.0025)
for line in sys.stdin:
    if not line.strip():
        continue
    px, py, scale, diameter, speed = (f(float.fromhex(v)) for v in line.split())
    with np.errstate(all='ignore'):
        circ = f(diameter * f(3.1415927))
        x = rnd(px)
        y = f(rnd(f(py * scale)) / scale)
        dx = rnd(x) if abs(x) >= eps else f(0)
        dy = f(rnd(f(y * scale)) / scale) if abs(y) >= eps else f(0)
        a = f(dy * scale)
        arc = f(f(a * circ) / f(360))
        t = max(f(0.000001), f(np.sqrt(f(f(arc * arc) + f(dx * dx))) / speed))
        if a == 0:
            feed = speed
        elif dx != 0:
            feed = f(abs(dx) / t)
        else:
            feed = f(abs(a) / t)
    print(float(feed).hex())
)PY";

} // namespace

// Drives one relative cut through the driver for each case and compares the resulting feed with
// the script's bit for bit. A change in the order of the float operations or in a rounding step
// can therefore fail it.
TEST(CustomGCodeJobOracle, TheRotaryFeedIsNumpysInFloat32)
{
    struct Case
    {
        float dx, dy, scale, diameter, speed;
    };
    // The first case has a circumference of 36: 10 mm at scale 2 is a turn of 20, an arc of 20 *
    // 36 / 360 = 2, a time of 2 / 20 = 0.1 and a feed of 200. With dx = 3 the path is 3.606, the
    // time 0.1803 and the feed about 16.64. In the last case the speed of 0 makes the time
    // infinite and the feed 0.
    const Case cases[] = {
        {0, 10, 2, 36.0f / 3.1415927f, 20},  {3, 10, 2, 36.0f / 3.1415927f, 20},
        {10, 0, 2, 20, 20},                  {-4.25f, 7.5f, 1.3f, 25.4f, 33.3f},
        {0.001f, 5, 0.5f, 80, 150},          {12.3456f, -0.3333f, 3.75f, 12, 5},
        {0, -0.02f, 10, 40, 20},             {250, 180, 0.8f, 60, 400},
        {1, 1, 1, 0.5f, 0.1f},               {7, 3, 2, 30, 0},
    };
    QByteArray input;
    std::vector<float> feeds;
    for (const Case &c : cases) {
        DeviceDefinition device;
        device.Settings = QJsonObject{{"GCodeFlavor", "grbl"}, {"ToolStateIsAutomatic", true}};
        Protocol_GCode_Custom d;
        d.SetDevice(&device);
        d.LoadSettings();
        d.jobVars->resetAll();
        // The state a running job would have built up is set by hand, after LoadSettings so that
        // nothing loaded replaces it. With the origin at zero the target is also the relative
        // delta, as the script takes it.
        d.relativeMode = true;
        d.motionMode = 1;
        d.originX = d.originY = 0.0f;
        d.speed = c.speed;
        d.power = 50.0f;
        d.rotaryOn = true;
        d.rotaryLetter = 'A';
        d.rotaryScale = c.scale;
        d.rotaryCircumference = c.diameter * 3.1415927f;
        QByteArray out;
        d.emitMove(1, {c.dx, c.dy}, out, false, 0.0f, false);
        // The feed is read from the job variables after the move, not parsed from the written
        // text, whose decimals would hide small differences.
        feeds.push_back(d.jobVars->speed());
        // Exact values both ways: hexadecimal floats.
        for (float v : {c.dx, c.dy, c.scale, c.diameter, c.speed}) {
            char text[64];
            std::snprintf(text, sizeof text, "%a ", double(v));
            input += text;
        }
        input += '\n';
    }
    const testsupport::ToolResult r = testsupport::runPython(kRotaryFeedScript, input);
    // A missing interpreter or numpy skips the test; any other trouble in the script shows in the
    // exit code and fails it.
    if (!r.started || r.err.contains("No module named 'numpy'"))
        GTEST_SKIP() << "python3 with numpy (Debian python3-numpy) is not available";
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QList<QByteArray> lines = r.out.trimmed().split('\n');
    // One line of output is needed for each case, since the loop below pairs them by index.
    ASSERT_EQ(lines.size(), qsizetype(feeds.size())) << r.out.toStdString();
    for (size_t i = 0; i < feeds.size(); ++i) {
        const Case &c = cases[i];
        SCOPED_TRACE(QString::asprintf("dx %g dy %g scale %g diameter %g speed %g", c.dx, c.dy,
                                       c.scale, c.diameter, c.speed)
                         .toStdString());
        // strtod reads the hexadecimal form exactly, and the script's result is a float32 already,
        // so narrowing loses nothing and plain equality is a fair test.
        const float expected = static_cast<float>(std::strtod(lines.at(qsizetype(i)).constData(), nullptr));
        EXPECT_EQ(feeds[i], expected);
    }
}

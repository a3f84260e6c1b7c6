// The custom G-code driver's frame and jog programs judged by an independent reader:
// LinuxCNC's stand-alone interpreter (rs274) must accept each, after a Start From mode-0 job
// at (50, 40) has left its start point behind. The frame's straight moves, placed in the
// machine's frame, must trace the outline from the corner nearest the head and end there,
// with the laser on along the outline and off everywhere else; each jog must end on the
// point it was asked for.
#include "GCodeJobPlans.h"
#include "GCodeMotionTestDriver.h"
#include "support/Oracle.h"
#include "support/Rs274Run.h"

#include "laser/gcode/Protocol_GCode_Custom.h"

#include <QFile>
#include <QJsonObject>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using testsupport::CapturingDriver;

namespace {

constexpr double kMmPerInch = 25.4;
constexpr double kTol = 1e-3;
// Movement up to this size on every axis counts as standing still when the canonical commands are
// read.
constexpr double kStill = 1e-6;
constexpr float kJobStartX = 50.0f;
constexpr float kJobStartY = 40.0f;
// Differs from the job start by 30 mm on both axes, so a frame placed by the wrong reference
// misses by far more than the tolerance.
constexpr float kUserOriginX = 20.0f;
constexpr float kUserOriginY = 10.0f;

// Tells where the laser's state is found in the interpreter's output: in the spindle's run state
// and speed, or in the value of a motion-synchronised output, which LinuxCNC programs set with
// M67.
enum class PowerWord { Spindle, MotionOutput };

struct FlavourCase
{
    const char *key;
    PowerWord power;
};

const FlavourCase kFlavours[] = {
    {"grbl", PowerWord::Spindle},
    {"grbl_m3", PowerWord::Spindle},
    {"linuxcnc", PowerWord::MotionOutput},
};

// The recording driver with the head standing where the test puts it.
class HeadAtDriver : public CapturingDriver<Protocol_GCode_Custom>
{
public:
    using CapturingDriver::CapturingDriver;
    // Answers from the two fields below without a link. Only X and Y are marked valid; Z and U are
    // handed back in their default state.
    bool GetPosition(OptionalFloat &x, OptionalFloat &y, OptionalFloat &z, OptionalFloat &u) override
    {
        x = {headX, true};
        y = {headY, true};
        z = {};
        u = {};
        return true;
    }
    float headX = 0.0f;
    float headY = 0.0f;
};

// Works without a connection or a worker: the driver records its programs in "jobs", where the
// tests pick them up.
struct Rig
{
    explicit Rig(const char *flavour)
    {
        device.Width = 300.0f;
        device.Height = 200.0f;
        device.Settings = QJsonObject{{"GCodeFlavor", flavour},
                                      {"S_Scale", 1000},
                                      {"UserOriginX", kUserOriginX},
                                      {"UserOriginY", kUserOriginY}};
        driver.SetDevice(&device);
        // Called directly because this rig never runs Initialize(). The settings have to be in the
        // device by then.
        driver.LoadSettings();
    }
    // A job from the current position at (50, 40): it leaves that start point behind.
    void runJob()
    {
        jobplans::Plan plan;
        plan.line({{kJobStartX, kJobStartY}, {kJobStartX + 10, kJobStartY}},
                  plan.layer(QStringLiteral("Cut"), CutType::Line));
        plan.setup.startFrom = JobSetup::StartFromCurrentPosition;
        plan.setup.originX = kJobStartX;
        plan.setup.originY = kJobStartY;
        // The job's bytes go into a local buffer and are dropped. What counts is the state the
        // driver keeps afterwards, and "jobs" must still be empty, since the tests expect exactly
        // one entry after their own command.
        QByteArray job;
        QRectF bounds;
        ASSERT_TRUE(driver.GenerateCuts(&plan.builder, &plan.setup, job, bounds));
    }
    DeviceDefinition device;
    HeadAtDriver driver;
};

class Interpreter : public testsupport::Rs274Run
{
public:
    // The canonical commands of the program; fails the test when rs274 reports an error.
    QByteArray run(const QByteArray &program)
    {
        QByteArray canon;
        QString said;
        const bool ran = Rs274Run::run(program, canon, said);
        // Both signs of failure count: a run that did not succeed and the word "error" in its
        // messages, in any case. The output is returned even then, and the failing program is
        // printed with the message.
        EXPECT_TRUE(ran && !said.contains(QLatin1String("error"), Qt::CaseInsensitive))
            << said.toStdString() << "\n" << program.toStdString();
        return canon;
    }
};

// A move's end point, with x, y and z in mm and the rotary axis as reported. "feed" separates G1
// from G0, and "laserOn" is the state in force when the move was issued.
struct CanonMove
{
    bool feed = false;
    double x = 0, y = 0, z = 0, a = 0;
    bool laserOn = false;
};

struct Canon
{
    std::vector<CanonMove> moves;
    // The state after the last command. A laser switched on behind the final move would show in
    // none of the moves.
    bool laserOnAtEnd = false;
};

// Walks the canonical commands in order and keeps the unit, spindle and output state as it goes.
// Each move is stamped with the state set up by the lines before it, so the order of the lines
// decides whether it counts as lit.
Canon readCanon(const QByteArray &text, PowerWord word)
{
    Canon canon;
    double unit = 1.0;
    double spindleSpeed = 0.0;
    bool spindle = false;
    double output = 0.0;
    static const QRegularExpression number(QStringLiteral("-?\\d+(\\.\\d+)?"));
    // In the spindle case both conditions are needed: a running spindle at speed 0 is dark, and so
    // is a speed set while the spindle is stopped.
    auto laserOn = [&] {
        return word == PowerWord::Spindle ? spindle && spindleSpeed > 0.0 : output > 0.0;
    };
    for (const QByteArray &raw : text.split('\n')) {
        const QString line = QString::fromUtf8(raw);
        if (line.contains(QLatin1String("USE_LENGTH_UNITS(CANON_UNITS_INCHES)")))
            unit = kMmPerInch;
        else if (line.contains(QLatin1String("USE_LENGTH_UNITS(CANON_UNITS_MM)")))
            unit = 1.0;
        // Numbers are taken from the bracket onwards only, because the digits in front of it
        // number the lines and are no arguments. Lines without a bracket carry nothing to read.
        const qsizetype open = line.indexOf('(');
        if (open < 0)
            continue;
        std::vector<double> values;
        auto it = number.globalMatch(line.mid(open));
        while (it.hasNext())
            values.push_back(it.next().captured(0).toDouble());
        // The prefix fits both directions of rotation, so M3 and M4 both count as on. For the
        // speed and the output value, the second number is used, as the first is the index of the
        // spindle or output.
        if (line.contains(QLatin1String("START_SPINDLE_")))
            spindle = true;
        else if (line.contains(QLatin1String("STOP_SPINDLE_TURNING")))
            spindle = false;
        else if (line.contains(QLatin1String("SET_SPINDLE_SPEED(")) && values.size() >= 2)
            spindleSpeed = values[1];
        else if (line.contains(QLatin1String("SET_MOTION_OUTPUT_VALUE(")) && values.size() >= 2)
            output = values[1];
        // At least four numbers are required because x, y, z and a are read by position below.
        if ((line.contains(QLatin1String("STRAIGHT_FEED("))
             || line.contains(QLatin1String("STRAIGHT_TRAVERSE(")))
            && values.size() >= 4) {
            CanonMove m;
            m.feed = line.contains(QLatin1String("STRAIGHT_FEED("));
            m.x = values[0] * unit;
            m.y = values[1] * unit;
            m.z = values[2] * unit;
            // Not scaled by the length unit, unlike the three axes above.
            m.a = values[3];
            m.laserOn = laserOn();
            // A G0 or G1 line without axis words is reported as a move that goes nowhere.
            const CanonMove at = canon.moves.empty() ? CanonMove{} : canon.moves.back();
            // Compared with the last move that was kept, or with zero if there is none yet. A
            // first move to the starting point is therefore dropped too, and the tests can count
            // real moves.
            if (std::fabs(m.x - at.x) > kStill || std::fabs(m.y - at.y) > kStill
                || std::fabs(m.z - at.z) > kStill || std::fabs(m.a - at.a) > kStill)
                canon.moves.push_back(m);
        }
    }
    canon.laserOnAtEnd = laserOn();
    return canon;
}

// The interpreter takes no user M codes it has no program for.
QByteArray forInterpreter(const QByteArray &program)
{
    // Matches M100 to M199 at the start of a line and drops that whole line: "M106 S255" goes,
    // while "M10" stays because two digits must follow the 1. Empty lines go as well, and each
    // line kept ends in a newline.
    static const QRegularExpression userM(QStringLiteral("^M1\\d\\d\\b"));
    QByteArray out;
    for (const QByteArray &raw : program.split('\n')) {
        if (!raw.isEmpty() && !userM.match(QString::fromUtf8(raw)).hasMatch())
            out += raw + '\n';
    }
    return out;
}

struct Outline
{
    const char *name;
    QList<Point2> points; // design mm
};

// The rectangle leaves out its closing point and the triangle repeats its first. Both must be
// traced as closed loops, with four and three sides.
const Outline kOutlines[] = {
    {"an open rectangle round the job", {{45, 35}, {75, 35}, {75, 52}, {45, 52}}},
    {"a closed triangle", {{52, 41}, {70, 44}, {58, 60}, {52, 41}}},
};

} // namespace

TEST(CustomMachineCommandsOracle, FramesTraceTheOutlineWhereTheJobCuts)
{
    Interpreter rs274;
    if (!rs274.available())
        GTEST_SKIP() << "rs274 (Debian linuxcnc-uspace) is not installed: programs not checked";
    // The head stands away from every corner, so each frame starts with a travel.
    const Point2 heads[] = {{40.0f, 30.0f}, {68.0f, 61.0f}};
    // Three flavours, three start modes, two outlines and two head positions make 36 frames.
    for (const FlavourCase &fc : kFlavours) {
        for (int mode = 0; mode <= 2; ++mode) {
            for (const Outline &outline : kOutlines) {
                for (const Point2 head : heads) {
                    SCOPED_TRACE(testing::Message() << fc.key << ", mode " << mode << ", "
                                                    << outline.name << ", head at " << head.x
                                                    << ", " << head.y);
                    // A new rig for each case, so the only start point left behind is the one from
                    // runJob().
                    Rig rig(fc.key);
                    rig.runJob();
                    rig.driver.headX = head.x;
                    rig.driver.headY = head.y;
                    JobSetup setup;
                    setup.startFrom = mode;
                    setup.originX = kJobStartX;
                    setup.originY = kJobStartY;
                    ASSERT_TRUE(rig.driver.ShowTightFrame(outline.points, setup, 20, 30, false,
                                                          false));
                    ASSERT_EQ(rig.driver.jobs.size(), 1);
                    const Canon canon = readCanon(rs274.run(forInterpreter(rig.driver.jobs.first())),
                                                  fc.power);

                    // The interpreter starts at 0: in the relative modes that is the head.
                    const Point2 base = mode == JobSetup::StartFromAbsoluteCoords ? Point2{} : head;
                    // Where a design point must lie on the machine. With the head at (40, 30), the
                    // corner (45, 35) goes to (35, 25) from the current position, to (15, 5) from
                    // the user origin, and stays at (45, 35) in absolute coordinates.
                    auto machine = [&](Point2 p) {
                        if (mode == JobSetup::StartFromCurrentPosition)
                            return Point2{head.x + p.x - kJobStartX, head.y + p.y - kJobStartY};
                        if (mode == JobSetup::StartFromUserOrigin)
                            return Point2{kUserOriginX + p.x - kJobStartX,
                                          kUserOriginY + p.y - kJobStartY};
                        return p;
                    };
                    // A repeated closing point is no corner of its own. If it stayed, the expected
                    // path would contain a side of zero length, which readCanon() never reports.
                    QList<Point2> corners = outline.points;
                    if (corners.last().x == corners.first().x && corners.last().y == corners.first().y)
                        corners.removeLast();
                    const int n = int(corners.size());
                    int entry = 0;
                    double best = 1e30;
                    for (int i = 0; i < n; ++i) {
                        const Point2 m = machine(corners[i]);
                        const double d = std::hypot(m.x - head.x, m.y - head.y);
                        // The strict comparison keeps the earlier of two equally near corners. In
                        // absolute mode with the head at (68, 61), the rectangle's corner (75, 52)
                        // wins at about 11.4 mm, so the entry is index 2.
                        if (d < best) {
                            best = d;
                            entry = i;
                        }
                    }
                    struct Want
                    {
                        Point2 at;
                        bool lit;
                    };
                    // A dark travel to the entry corner, then one lit side per corner. The modulo
                    // wraps round the list: entry 2 of 4 visits 3, 0, 1 and 2 again, which closes
                    // the loop.
                    std::vector<Want> want{{machine(corners[entry]), false}};
                    for (int i = 1; i <= n; ++i)
                        want.push_back({machine(corners[(entry + i) % n]), true});
                    // The relative modes add a dark return to the head, so the rectangle takes six
                    // moves there and five in absolute coordinates.
                    if (mode != JobSetup::StartFromAbsoluteCoords)
                        want.push_back({head, false});

                    std::vector<Want> got;
                    for (const CanonMove &m : canon.moves)
                        got.push_back({Point2{float(base.x + m.x), float(base.y + m.y)},
                                       m.laserOn});
                    // Must stop the test on a mismatch, because the loop below uses one index for
                    // both lists.
                    ASSERT_EQ(got.size(), want.size()) << rig.driver.jobs.first().toStdString();
                    for (size_t i = 0; i < got.size(); ++i) {
                        EXPECT_NEAR(got[i].at.x, want[i].at.x, kTol) << "move " << i;
                        EXPECT_NEAR(got[i].at.y, want[i].at.y, kTol) << "move " << i;
                        EXPECT_EQ(got[i].lit, want[i].lit) << "move " << i;
                        // Lit sides have to be feeds and dark travels rapids, so the same expected
                        // flag serves for both checks.
                        EXPECT_EQ(canon.moves[i].feed, want[i].lit) << "move " << i;
                    }
                    EXPECT_FALSE(canon.laserOnAtEnd);
                }
            }
        }
    }
}

TEST(CustomMachineCommandsOracle, JogsEndOnTheRequestedPoint)
{
    Interpreter rs274;
    if (!rs274.available())
        GTEST_SKIP() << "rs274 (Debian linuxcnc-uspace) is not installed: programs not checked";
    struct Jog
    {
        const char *name;
        std::function<bool(Protocol_GCode_Custom &)> run;
        double x, y, z, a; // where the interpreter must end, mm and rotary units
    };
    // The interpreter starts at zero, so relative and absolute jogs alike must end on their own
    // numbers. An axis the jog does not name must stay at 0.
    const std::vector<Jog> jogs = {
        {"XY relative", [](Protocol_GCode_Custom &p) { return p.JogXY(12.5f, -3, 0, 0, 0); }, 12.5,
         -3, 0, 0},
        {"XY machine at a speed with power",
         [](Protocol_GCode_Custom &p) { return p.JogXY(80, 45.25f, 20, 30, 1); }, 80, 45.25, 0, 0},
        {"XY work", [](Protocol_GCode_Custom &p) { return p.JogXY(7, 9, 10, 0, 2); }, 7, 9, 0, 0},
        {"Z relative", [](Protocol_GCode_Custom &p) { return p.JogZ(-2.5f, 0, 0, 0); }, 0, 0, -2.5, 0},
        {"Z machine", [](Protocol_GCode_Custom &p) { return p.JogZ(4, 5, 0, 1); }, 0, 0, 4, 0},
        {"A relative", [](Protocol_GCode_Custom &p) { return p.JogA(90, 0, 0, 0); }, 0, 0, 0, 90},
        {"A machine at a speed", [](Protocol_GCode_Custom &p) { return p.JogA(45, 10, 0, 1); }, 0, 0,
         0, 45},
        {"XYZ machine", [](Protocol_GCode_Custom &p) { return p.JogXYZ(10, 20, 3, 10, 5, 0, 1); },
         10, 20, 3, 0},
        {"XYZ work", [](Protocol_GCode_Custom &p) { return p.JogXYZ(10, 20, -1, 0, 0, 0, 2); }, 10,
         20, -1, 0},
    };
    for (const FlavourCase &fc : kFlavours) {
        for (const int units : {0, 3}) {
            for (const Jog &jog : jogs) {
                SCOPED_TRACE(testing::Message() << fc.key << ", " << jog.name
                                                << (units ? ", inches" : ", mm"));
                // Chosen before the rig is built and, as the earlier local, released after it, so
                // the unit holds for the rig's whole life.
                testsupport::ScopedUnitKind scoped(units);
                Rig rig(fc.key);
                // Leaves (50, 40) behind as the start point. A jog that wrongly took it into
                // account would end off its target by that much.
                rig.runJob();
                ASSERT_TRUE(jog.run(rig.driver));
                ASSERT_EQ(rig.driver.jobs.size(), 1);
                const Canon canon =
                    readCanon(rs274.run(forInterpreter(rig.driver.jobs.first())), fc.power);
                // back() on an empty vector is undefined, so a program without any real move has
                // to stop the test here.
                ASSERT_FALSE(canon.moves.empty()) << rig.driver.jobs.first().toStdString();
                // Only the end point is judged; the route and the number of moves are left open.
                const CanonMove &end = canon.moves.back();
                // Inch output is written to four places.
                const double tol = units ? 0.5e-4 * kMmPerInch + 1e-6 : kTol;
                // Rounding to four places of an inch can shift a point by 0.00005 in, which is
                // 0.00127 mm. That is more than kTol, so a correct inch program could fail under
                // the metric tolerance.
                EXPECT_NEAR(end.x, jog.x, tol);
                EXPECT_NEAR(end.y, jog.y, tol);
                EXPECT_NEAR(end.z, jog.z, tol);
                // The rotation is written as given, in its own units, under G21.
                EXPECT_NEAR(end.a, units ? jog.a / kMmPerInch : jog.a, 1e-3);
            }
        }
    }
}

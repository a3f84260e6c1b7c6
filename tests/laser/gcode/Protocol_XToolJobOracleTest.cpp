// xTool programs judged by an independent reader: LinuxCNC's stand-alone interpreter (rs274)
// must accept every job of a table of plans, Start From modes and rotary set-ups once the
// machine's own M-codes are taken out (and counted), and its moves must reach the plan's
// vertices in order, each feed at power x 10, with the laser switched on before cuts and off
// before travels.
#include "GCodeJobPlans.h"
#include "support/Oracle.h"
#include "support/Rs274Run.h"

#include "laser/gcode/Protocol_XTool.h"

#include <QFile>
#include <QMutexLocker>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace jobplans;

namespace {

constexpr double kPi = 3.1415927;
constexpr double kPositionTol = 1e-3;
constexpr double kSTol = 0.05 + 1e-6; // half the last place of S

// A point the program must reach, with the power (percent) of the move that reaches it, or
// -1 for a travel or white move.
struct Target
{
    double x, y;
    double power;
};

// build fills the plan and, in the order the program must reach them, the targets in plan
// coordinates; checkRun() applies the origin, the Start From mode and the rotary to them
// afterwards.
struct PlanCase
{
    const char *name;
    std::function<void(Plan &, std::vector<Target> &)> build;
};

// Appends to the targets rather than replacing them. Four corners make five targets: a travel to
// the first, then four cuts, the last of them closing the square.
void addSquare(Plan &plan, CutSetting *s, std::vector<Target> &t, float x, float y, float size,
               double power)
{
    plan.line({{x, y}, {x + size, y}, {x + size, y + size}, {x, y + size}}, s, true);
    t.push_back({x, y, -1});
    t.push_back({x + size, y, power});
    t.push_back({x + size, y + size, power});
    t.push_back({x, y + size, power});
    t.push_back({x, y, power});
}

const PlanCase kPlans[] = {
    {"open lines with 2 passes",
     [](Plan &plan, std::vector<Target> &t) {
         // The second pass runs backwards from where the first ended, so the targets go out to
         // (12, 10.5) and back to (2, 3) with no travel between the passes.
         CutSetting *s = plan.layer(QStringLiteral("L"), CutType::Line,
                                    [](SubLayer &l) { l.numPasses = 2; });
         plan.line({{2, 3}, {12, 3}, {12, 10.5f}}, s);
         t = {{2, 3, -1}, {12, 3, 50}, {12, 10.5, 50}, {12, 3, 50}, {2, 3, 50}};
     }},
    {"a closed square with overcut",
     [](Plan &plan, std::vector<Target> &t) {
         // The overcut goes on for 12.5 mm past the closing corner: 10 along the first side to
         // (13, 5), then 2.5 up the second to (13, 7.5).
         CutSetting *s = plan.layer(QStringLiteral("O"), CutType::Line,
                                    [](SubLayer &l) { l.overcut = 12.5f; });
         addSquare(plan, s, t, 3, 5, 10, 50);
         t.push_back({13, 5, 50});
         t.push_back({13, 7.5, 50});
     }},
    {"circles on two layers",
     [](Plan &plan, std::vector<Target> &t) {
         for (int c = 0; c < 2; ++c) {
             CutSetting *s = plan.layer(QStringLiteral("C%1").arg(c), CutType::Line,
                                        [c](SubLayer &l) {
                                            l.maxPower = 33.3f + 20.0f * c;
                                            l.forceConstantPower = c == 1;
                                        });
             QList<Point2> points;
             const double cx = 20 + 15 * c, cy = 20, r = 5 + 2 * c;
             for (int i = 0; i < 36; ++i)
                 points.append(Point2(float(cx + r * std::cos(2 * kPi * i / 36)),
                                      float(cy + r * std::sin(2 * kPi * i / 36))));
             plan.add(fixtures::polyline(points, true), s);
             t.push_back({points[0].x, points[0].y, -1});
             // The outline is closed, so i % 36 brings the 36th cut back to point 0; stopping at
             // 35 would leave the closing chord out of the targets.
             for (int i = 1; i <= 36; ++i)
                 t.push_back({points[i % 36].x, points[i % 36].y, 33.3 + 20.0 * c});
         }
     }},
    {"a fill",
     [](Plan &plan, std::vector<Target> &t) {
         CutSetting *s = plan.layer(QStringLiteral("F"), CutType::Fill);
         auto path = std::make_unique<PathShape>();
         // Each row has its own two vertices and one primitive, 2r to 2r + 1, so nothing joins the
         // rows and each starts with a travel. Odd rows run right to left: row 1 goes from (12,
         // 4.5) to (2, 4.5).
         for (int r = 0; r < 5; ++r) {
             const float y = 4 + r * 0.5f;
             const bool back = r % 2 == 1;
             path->verts.append(PathVertex::at({back ? 12.0f : 2.0f, y}));
             path->verts.append(PathVertex::at({back ? 2.0f : 12.0f, y}));
             path->prims.append(PathPrimitive{PathPrimitive::Line, 2 * r, 2 * r + 1});
             t.push_back({back ? 12.0 : 2.0, y, -1});
             t.push_back({back ? 2.0 : 12.0, y, 50});
         }
         plan.add(std::move(path), s);
     }},
    {"a greyscale raster with clustering asked for",
     [](Plan &plan, std::vector<Target> &t) {
         CutSetting *s = plan.layer(QStringLiteral("Photo"), CutType::Image);
         s->ditherMode = DitherMode::Grayscale;
         const int rows = 4, cols = 12;
         const float pitch = 0.1f;
         // Gives 0, 0.25, 0.5, 0.75 or 1: row 1, column 2 has 13 % 5 = 3, so 0.75 and a target
         // power of 10 + 30 = 40 %. Neighbours in a row are 3 apart modulo 5 and so never equal,
         // which leaves no two pixels to merge into one move; each can have its own target.
         auto fraction = [](int r, int c) { return ((r * 7 + c * 3) % 5) / 4.0f; };
         addRaster(plan, s, rows, cols, pitch, fraction, {5, 5});
         for (int r = 0; r < rows; ++r) {
             t.push_back({5, 5 + r * pitch, -1.0});
             for (int c = 0; c < cols; ++c)
                 t.push_back({5 + (c + 1) * pitch, 5 + r * pitch, 10.0 + 40.0 * fraction(r, c)});
         }
     }},
    {"start and end delays, air on one layer only",
     [](Plan &plan, std::vector<Target> &t) {
         // The delays add no targets, since a dwell does not move the head.
         CutSetting *delayed = plan.layer(QStringLiteral("D"), CutType::Line, [](SubLayer &l) {
             l.startDelay = 300.0f;
             l.endDelay = 100.0f;
         });
         CutSetting *still = plan.layer(QStringLiteral("S"), CutType::Line,
                                        [](SubLayer &l) { l.runBlower = false; });
         plan.line({{2, 3}, {7, 3}}, delayed);
         plan.line({{2, 6}, {7, 6}}, still);
         t = {{2, 3, -1}, {7, 3, 50}, {2, 6, -1}, {7, 6, 50}};
     }},
};

// The value also picks the machine: U is checked as an S1, Off and A as a D1 Pro.
enum class Rotary { Off, A, U };

struct CanonMove
{
    bool feed = false;
    double v[6] = {0, 0, 0, 0, 0, 0}; // x y z a b c
    double spindle = 0;
    bool laserOn = false;
};

// Speed and on/off state are modal in the listing, so they are carried from line to line and
// copied into each move as it is met; other calls are passed over.
std::vector<CanonMove> readCanon(const QByteArray &text)
{
    std::vector<CanonMove> moves;
    double spindle = 0.0;
    bool on = false;
    static const QRegularExpression number(QStringLiteral("-?\\d+(\\.\\d+)?"));
    for (const QByteArray &raw : text.split('\n')) {
        const QString line = QString::fromUtf8(raw);
        // Numbers are read from the bracket on, so digits printed ahead of the call cannot pass
        // for arguments.
        const qsizetype open = line.indexOf('(');
        if (open < 0)
            continue;
        std::vector<double> values;
        auto it = number.globalMatch(line.mid(open));
        while (it.hasNext())
            values.push_back(it.next().captured(0).toDouble());
        // The speed is the second argument; the first names the spindle.
        if (line.contains(QLatin1String("SET_SPINDLE_SPEED(")) && values.size() >= 2) {
            spindle = values[1];
        } else if (line.contains(QLatin1String("STOP_SPINDLE_TURNING"))) {
            on = false;
        } else if (line.contains(QLatin1String("START_SPINDLE_"))) {
            // The prefix covers both directions, so M3 and M4 alike count as laser on.
            on = true;
        } else if ((line.contains(QLatin1String("STRAIGHT_FEED("))
                    || line.contains(QLatin1String("STRAIGHT_TRAVERSE(")))
                   && values.size() >= 6) {
            CanonMove m;
            m.feed = line.contains(QLatin1String("STRAIGHT_FEED("));
            for (int i = 0; i < 6; ++i)
                m.v[i] = values[static_cast<size_t>(i)];
            m.spindle = spindle;
            m.laserOn = on;
            moves.push_back(m);
        }
    }
    return moves;
}

// The machine's own M-codes, which rs274 does not read: taken out and counted by their first
// word ("M9 S0 N0" as a whole). rs274 has no U axis: U becomes C.
QByteArray forInterpreter(const QByteArray &program, std::map<std::string, int> &counts)
{
    // The word boundary at the end keeps a longer code from matching by its beginning. A line is
    // counted by its code alone and dropped whole, so "M15 S4" and any other M15 both count as
    // "M15". An M9 without "S0 N0" is left for rs274 to read.
    static const QRegularExpression own(
        QStringLiteral("^(M9 S0 N0|M101|M17|M18|M106|M15|M28|M111|M368)\\b"));
    QByteArray out;
    for (const QByteArray &line : program.split('\n')) {
        const QString text = QString::fromLatin1(line);
        const auto m = own.match(text);
        if (m.hasMatch()) {
            ++counts[m.captured(1).toStdString()];
            continue;
        }
        QByteArray kept = line;
        kept.replace('U', 'C');
        out += kept + '\n';
    }
    // The job ends with the machine's M18; rs274 needs a program end.
    return out + "M2\n";
}

// rs274 can exit 0 after an error line, so any line it prints besides "executing" is one.
class Interpreter : public testsupport::Rs274Run
{
public:
    // The canonical listing; false with the interpreter's complaint in `error`.
    bool run(const QByteArray &program, QByteArray &canon, QString &error)
    {
        QString said;
        // Success needs both the run's own result and nothing left after the filter, so `error`
        // can be empty when this returns false.
        const bool ran = Rs274Run::run(program, canon, said);
        error.clear();
        for (const QString &line : said.split(QLatin1Char('\n'))) {
            const QString t = line.trimmed();
            if (!t.isEmpty() && t != QLatin1String("executing"))
                error += t + QLatin1Char('\n');
        }
        return ran && error.isEmpty();
    }
};

// A move as the comparison sees it: X, Y and the rotary axis.
struct Point3
{
    double x, y, r;
};

bool differs(const Point3 &a, const Point3 &b, double tol)
{
    return std::fabs(a.x - b.x) > tol || std::fabs(a.y - b.y) > tol || std::fabs(a.r - b.r) > tol;
}

// Builds one plan for one mode and rotary, generates its job, counts the machine's codes, runs the
// rest through rs274 and compares the moves with the targets one by one. A failed ASSERT leaves
// only this combination; the loop in the test goes on with the next.
void checkRun(Interpreter &rs274, int planIndex, int mode, Rotary rotary)
{
    const PlanCase &pc = kPlans[planIndex];
    const bool s1 = rotary == Rotary::U;
    SCOPED_TRACE(std::string(pc.name) + ", mode " + std::to_string(mode) + ", rotary "
                 + (rotary == Rotary::Off ? "off" : s1 ? "U" : "A"));
    ScopedUnitKind units(0);
    DeviceDefinition device;
    device.Width = 400.0f;
    device.Height = 300.0f;
    device.Settings.insert(QStringLiteral("UserOriginX"), 50.0);
    device.Settings.insert(QStringLiteral("UserOriginY"), 40.0);
    Plan plan;
    plan.setup.originX = 2.0f;
    plan.setup.originY = 3.0f;
    plan.setup.startFrom = mode;
    if (rotary != Rotary::Off) {
        plan.setup.rotaryEnabled = true;
        plan.setup.rotaryAxis = 3; // A; the S1 takes U whatever the axis
        // One turn is 360 units and a 40 mm cylinder measures about 125.66 mm round, so 1 mm of Y
        // becomes about 2.865 degrees.
        plan.setup.rotarySteps = 360.0f;
        plan.setup.rotaryDiameter = 40.0f;
    }
    std::vector<Target> targets;
    pc.build(plan, targets);
    Protocol_XTool p(&device);
    {
        // No machine is connected, so the name is set by hand, under requestLock. It has to be in
        // place before GenerateCuts(), as it decides between the A and the U axis.
        QMutexLocker lock(&p.requestLock);
        p.reportedControllerName = s1 ? QStringLiteral("xTool S1") : QStringLiteral("xTool D1 Pro");
    }
    p.LoadSettings();

    QByteArray job;
    QRectF bounds;
    ASSERT_TRUE(p.GenerateCuts(&plan.builder, &plan.setup, job, bounds));
    std::map<std::string, int> counts;
    const QByteArray program = forInterpreter(job, counts);
    // Outside mode 0 a D1 Pro job holds one M28 and, with it, a second M17; an S1 job has neither
    // in any mode.
    const int m28 = !s1 && mode != 0 ? 1 : 0;
    EXPECT_EQ(counts["M9 S0 N0"], 2);
    EXPECT_EQ(counts["M101"], 1);
    EXPECT_EQ(counts["M106"], 1);
    EXPECT_EQ(counts["M18"], 1);
    EXPECT_EQ(counts["M17"], 1 + m28);
    EXPECT_EQ(counts["M28"], m28);
    EXPECT_EQ(counts["M111"], 0);
    EXPECT_EQ(counts["M368"], 0);
    // Air on or off with each layer's comment, and off once at the end.
    const int on = int(std::count_if(plan.builder.jobSettings.cbegin(), plan.builder.jobSettings.cend(),
                                     [](const CutSetting *s) { return s->constMainSubLayer().runBlower; }));
    // In the plan with delays, two layers with one of them blowing make three M15 lines, one of
    // them with S4.
    EXPECT_EQ(counts["M15"], int(plan.builder.jobSettings.size()) + 1);
    EXPECT_EQ(int(job.count("M15 S4\n")), on);

    QByteArray canon;
    QString error;
    ASSERT_TRUE(rs274.run(program, canon, error)) << error.toStdString() << "\n" << program.toStdString();

    const double scale = rotary == Rotary::Off ? 1.0 : 360.0 / (40.0 * kPi);
    const int rotaryIndex = rotary == Rotary::A ? 3 : 5;
    // Mode 1 starts from the user origin stored above, (50, 40); the other two modes start from
    // (0, 0).
    const Point3 base = mode == 1 ? Point3{50, 40, 0} : Point3{0, 0, 0};
    std::vector<std::pair<Point3, double>> want;
    if (mode == 1)
        want.push_back({base, -1});
    for (const Target &t : targets) {
        // The job origin (2, 3) lands on the base: plan point (12, 10.5) becomes (10, 7.5) in mode
        // 0 and (60, 47.5) in mode 1. With a rotary, Y stays at the base and dy turns the axis
        // instead: 7.5 mm gives about 21.49 degrees.
        const double dy = t.y - 3.0;
        want.push_back({rotary == Rotary::Off ? Point3{base.x + t.x - 2.0, base.y + dy, 0}
                                              : Point3{base.x + t.x - 2.0, base.y, dy * scale},
                        t.power});
    }
    // Back to the start, or to the finish position (0, 0) with the rotary axis left turned.
    want.push_back({{0, 0, mode == 0 ? 0.0 : want.back().first.r}, -1});
    std::vector<std::pair<Point3, double>> wanted;
    // Neighbouring targets at one place are merged, as moves without length are left out of `got`
    // too. A cut's power replaces a travel's -1, never the reverse. In mode 1 a first target at
    // (2, 3) falls on the base just pushed and becomes one with it.
    for (const auto &w : want) {
        if (wanted.empty() || differs(wanted.back().first, w.first, 1e-9))
            wanted.push_back(w);
        else if (w.second >= 0)
            wanted.back().second = w.second;
    }
    if (!wanted.empty() && !differs(wanted.front().first, {0, 0, 0}, 1e-9))
        wanted.erase(wanted.begin()); // the program starts there

    std::vector<CanonMove> got;
    Point3 at{0, 0, 0};
    // A move that changes none of the compared axes, such as one in Z alone, is left out. The
    // limit of 1e-4 is finer than the position tolerance.
    for (const CanonMove &m : readCanon(canon)) {
        const Point3 here{m.v[0], m.v[1], rotary == Rotary::Off ? 0.0 : m.v[rotaryIndex]};
        if (differs(here, at, 1e-4))
            got.push_back(m);
        at = here;
    }
    // Equal counts are needed before wanted[i] may be indexed, and they catch an extra or a lost
    // move.
    ASSERT_EQ(got.size(), wanted.size()) << canon.toStdString();
    // Before the first cut the head may travel under the preamble's "M3 S0", at no power.
    bool cutSeen = false;
    for (size_t i = 0; i < got.size(); ++i) {
        const CanonMove &m = got[i];
        const Point3 here{m.v[0], m.v[1], rotary == Rotary::Off ? 0.0 : m.v[rotaryIndex]};
        const Point3 &w = wanted[i].first;
        EXPECT_NEAR(here.x, w.x, kPositionTol) << "move " << i;
        EXPECT_NEAR(here.y, w.y, kPositionTol) << "move " << i;
        EXPECT_NEAR(here.r, w.r, kPositionTol) << "move " << i;
        const double power = wanted[i].second;
        // A feed to a target of -1 is a white move and must run at S0; one to a 33.3 % target must
        // run at S333.
        if (m.feed)
            EXPECT_NEAR(m.spindle, power >= 0 ? power * 10.0 : 0.0, kSTol) << "move " << i;
        else if (cutSeen)
            EXPECT_FALSE(m.laserOn) << "travel " << i << " with the laser on";
        else
            EXPECT_NEAR(m.spindle, 0.0, kSTol) << "travel " << i << " with power";
        // Updated after the travel check, so the laser-off rule holds from the first travel behind
        // a burning cut.
        cutSeen = cutSeen || (m.feed && power > 0);
        // Every burning move, vector cut or raster scan, runs behind M3/M4.
        if (m.feed && power > 0) {
            EXPECT_TRUE(m.laserOn) << "cut " << i << " with the laser off";
        }
    }
}

} // namespace

TEST(XToolJobOracle, Rs274ReadsEveryJobAndReachesThePlan)
{
    Interpreter rs274;
    if (!rs274.available())
        GTEST_SKIP() << "rs274 (Debian linuxcnc-uspace) is not installed: programs not checked";
    // Six plans, three modes and three rotary settings make 54 runs through the interpreter.
    for (int plan = 0; plan < static_cast<int>(std::size(kPlans)); ++plan) {
        for (int mode = 0; mode <= 2; ++mode) {
            for (Rotary rotary : {Rotary::Off, Rotary::A, Rotary::U})
                checkRun(rs274, plan, mode, rotary);
        }
    }
}

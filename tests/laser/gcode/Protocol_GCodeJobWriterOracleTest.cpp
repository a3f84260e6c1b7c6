// Whole G-code programs judged by an independent reader: LinuxCNC's stand-alone interpreter
// (rs274) must accept every program of a table of plans, firmwares, Start From modes and
// units, and its straight moves must reach the plan's vertices in order, each cut at the
// vertex's power.
#include "GCodeJobPlans.h"
#include "support/Oracle.h"
#include "support/Rs274Canon.h"
#include "support/Rs274Run.h"

#include "laser/device_protocols/Protocol_Cubiio.h"
#include "laser/device_protocols/Protocol_FabKit.h"
#include "laser/device_protocols/Protocol_GRBL_Kelvo.h"
#include "laser/gcode/Protocol_CanCam.h"
#include "laser/gcode/Protocol_GRBL.h"
#include "laser/gcode/Protocol_GRBL_LPC.h"
#include "laser/gcode/Protocol_GRBL_M3.h"
#include "laser/gcode/Protocol_Gerbil_STM.h"
#include "laser/gcode/Protocol_LinuxCNC.h"
#include "laser/gcode/Protocol_Marlin.h"
#include "laser/gcode/Protocol_SnapMaker.h"
#include "laser/gcode/Protocol_Smoothie.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

using namespace jobplans;

namespace {

// Serves both the circle vertices and the rotary scale. Rounded to seven decimals it is about 5e-8
// too high, far below the 1e-3 tolerances the positions are compared with.
constexpr double kPi = 3.1415927;

// A point the program must reach, with the power (percent) of the cut that reaches it, or -1
// for a travel or white move.
struct Target
{
    double x, y;
    // 0 is a real cut at no power, so code that tells cuts from travels has to test for >= 0, not
    // > 0.
    double power;
};

// One row of the plan table. build runs afresh for each OracleRun on an empty plan, so a row must
// set up whatever it depends on; flags a row leaves out stay false.
struct PlanCase
{
    const char *name;
    // Builds the plan and appends the targets in plan coordinates (before the start point is
    // taken off).
    std::function<void(Plan &, DeviceDefinition &, std::vector<Target> &)> build;
    // The second axis is written as A: checkRun then compares the a position with the targets and
    // expects Y to stay at 0.
    bool rotaryA = false;
    // Read when the runs are chosen, where it rules out inches. The comparison needs no flag for
    // it, since a scaled Y still arrives in the Y position.
    bool rotaryY = false;
    // Widens the position tolerance of inch runs in checkRun.
    bool clustered = false;
};

struct KindCase
{
    const char *name;
    // Returns a new driver that the caller owns; checkRun holds it in a unique_ptr declared after
    // the device, so the driver is destroyed first.
    std::function<Protocol_GCode *(DeviceDefinition *)> make;
    bool powerInS; // cut power is the S word of the move
};

using testsupport::CanonMove;
using testsupport::readCanon;

// rs274 reads neither the ':' lists of clustered lines nor user M-codes (M100-M199) nor lines
// over 256 characters: clustered lines become their equal steps, the others are left out.
QByteArray forInterpreter(const QByteArray &program)
{
    // M1 and two more digits also covers the M106 and M107 lines of Marlin and Smoothieware and
    // the Kelvo's M101 count line. Marlin's power, written as M106 S..., is dropped with them, so
    // its row in kKinds has powerInS false.
    static const QRegularExpression userM(QStringLiteral("^M1\\d\\d\\b"));
    static const QRegularExpression word(QStringLiteral("([XYAF])(-?[\\d.]+)"));
    static const QRegularExpression laserPercent(QStringLiteral("^(M0?3) P[\\d.]+"));
    QByteArray out;
    for (const QByteArray &raw : program.split('\n')) {
        QString text = QString::fromUtf8(raw);
        // The SnapMaker laser-on percentage is a P word rs274 does not take with M3.
        text.replace(laserPercent, QStringLiteral("\\1"));
        const QByteArray line = text.toUtf8();
        if (userM.match(text).hasMatch() || text.startsWith(QLatin1String(";thumbnail")))
            continue;
        // A colon behind the first S marks a clustered line; the rest pass through with just the
        // percentage taken off.
        const qsizetype s = text.indexOf('S');
        if (s < 0 || !text.mid(s).contains(':')) {
            out += line + '\n';
            continue;
        }
        // With "G1 X0.4F1200S200:300:400:500" the list has k = 4 powers, so the line becomes four
        // G1 lines of X0.1, at S200, S300, S400 and S500, and F1200 stands on the first of them.
        const QStringList powers = text.mid(s + 1).split(':');
        const int k = static_cast<int>(powers.size());
        double dx = 0, dy = 0;
        // A clustered line that moves a rotary A must keep that letter in its steps. An axis word
        // missing from the line leaves its distance at 0 and is written out as such.
        QString letterY = QStringLiteral("Y");
        QString feed;
        auto it = word.globalMatch(text.left(s));
        while (it.hasNext()) {
            const auto m = it.next();
            const double v = m.captured(2).toDouble();
            if (m.captured(1) == QLatin1String("X"))
                dx = v;
            else if (m.captured(1) == QLatin1String("F"))
                feed = QStringLiteral("F") + m.captured(2);
            else {
                // The pattern yields X, Y, A or F, so what is left here is Y or A.
                dy = v;
                letterY = m.captured(1);
            }
        }
        // Feed is modal, so the first step sets it for the others. Six decimals keep the rounding
        // of the summed steps far below the tolerance.
        for (int i = 0; i < k; ++i) {
            out += QStringLiteral("G1 X%1 %2%3 %4S%5\n")
                       .arg(dx / k, 0, 'f', 6)
                       .arg(letterY)
                       .arg(dy / k, 0, 'f', 6)
                       .arg(i == 0 ? feed + QLatin1Char(' ') : QString())
                       .arg(powers[i])
                       .toUtf8();
        }
    }
    // The Marlin family ends without M2; rs274 needs a program end.
    if (!out.contains("\nM2\n"))
        out += "M2\n";
    return out;
}

// Adds a closed square and its targets together, so the two cannot drift apart: one travel to (x,
// y), then four cuts, the last of them closing the outline. The shape itself has four points; the
// closed flag supplies the fourth side.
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

void greyscale(Plan &plan, std::vector<Target> &t, bool clustered, DeviceDefinition &device)
{
    // Has to be set during build, because checkRun calls LoadSettings right after it and the
    // driver reads the device settings there.
    if (clustered)
        device.Settings.insert(QStringLiteral("GCodeClustering"), true);
    CutSetting *s = plan.layer(QStringLiteral("Photo"), CutType::Image);
    s->ditherMode = DitherMode::Grayscale;
    const int rows = 4, cols = 12;
    const float pitch = 0.1f;
    // Gives 0, 0.25, 0.5, 0.75 or 1. Row 0 starts 0, 0.75, 0.25, 1, 0.5 and repeats; neighbours in
    // a row always differ, so no two pixels can be joined into one move of equal power.
    auto fraction = [](int r, int c) { return ((r * 7 + c * 3) % 5) / 4.0f; };
    addRaster(plan, s, rows, cols, pitch, fraction, {5, 5});
    // Rows run left to right at Y 5, 5.1, 5.2 and 5.3. A target is the end of its pixel, so the
    // twelfth lies at X 6.2, and the entry at X 5 is a white move. Powers span 10 to 50 percent.
    for (int r = 0; r < rows; ++r) {
        t.push_back({5, 5 + r * pitch, -1.0});
        for (int c = 0; c < cols; ++c)
            t.push_back({5 + (c + 1) * pitch, 5 + r * pitch, 10.0 + 40.0 * fraction(r, c)});
    }
}

// The index of a row is what OracleRun stores and what names a dump file. Targets at 50 belong to
// layers whose maxPower is left alone.
const PlanCase kPlans[] = {
    {"open lines with 2 passes",
     [](Plan &plan, DeviceDefinition &, std::vector<Target> &t) {
         CutSetting *s = plan.layer(QStringLiteral("L"), CutType::Line,
                                    [](SubLayer &l) { l.numPasses = 2; });
         plan.line({{0, 0}, {10, 0}, {10, 7.5f}}, s);
         // The second pass of an open path runs backward from where the first ended, so no travel
         // target stands between them.
         t = {{0, 0, -1}, {10, 0, 50}, {10, 7.5, 50}, {10, 0, 50}, {0, 0, 50}};
     }},
    {"a closed square with overcut",
     [](Plan &plan, DeviceDefinition &, std::vector<Target> &t) {
         CutSetting *s = plan.layer(QStringLiteral("O"), CutType::Line,
                                    [](SubLayer &l) { l.overcut = 12.5f; });
         addSquare(plan, s, t, 1, 2, 10, 50);
         // The 12.5 mm of overcut use up the 10 mm first side, to (11, 2), and then 2.5 mm of the
         // second, to (11, 4.5).
         t.push_back({11, 2, 50});
         t.push_back({11, 4.5, 50});
     }},
    {"circles",
     [](Plan &plan, DeviceDefinition &, std::vector<Target> &t) {
         CutSetting *s = plan.layer(QStringLiteral("C"), CutType::Line,
                                    [](SubLayer &l) { l.maxPower = 33.3f; });
         for (int c = 0; c < 2; ++c) {
             QList<Point2> points;
             const double cx = 20 + 15 * c, cy = 20, r = 5 + 2 * c;
             for (int i = 0; i < 36; ++i)
                 points.append(Point2(float(cx + r * std::cos(2 * kPi * i / 36)),
                                      float(cy + r * std::sin(2 * kPi * i / 36))));
             plan.add(fixtures::polyline(points, true), s);
             // Targets are read back from the stored points, so they carry the same float rounding
             // as the vertices the writer gets.
             t.push_back({points[0].x, points[0].y, -1});
             // Running to 36 with the index taken modulo 36 returns to point 0 and so covers the
             // closing side.
             for (int i = 1; i <= 36; ++i)
                 t.push_back({points[i % 36].x, points[i % 36].y, 33.3});
         }
     }},
    {"a fill",
     [](Plan &plan, DeviceDefinition &, std::vector<Target> &t) {
         CutSetting *s = plan.layer(QStringLiteral("F"), CutType::Fill);
         auto path = std::make_unique<PathShape>();
         // Rows alternate in direction: row 1 runs from (12, 3.5) to (2, 3.5). Each row has two
         // vertices and a Line primitive of its own, which leaves the step to the next row outside
         // the cuts.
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
     [](Plan &plan, DeviceDefinition &d, std::vector<Target> &t) { greyscale(plan, t, false, d); }},
    {"a clustered greyscale raster",
     [](Plan &plan, DeviceDefinition &d, std::vector<Target> &t) { greyscale(plan, t, true, d); },
     false, false, true},
    {"multi-pass with Z steps",
     [](Plan &plan, DeviceDefinition &device, std::vector<Target> &t) {
         device.Settings.insert(QStringLiteral("EnableZ"), true);
         plan.setup.zStart = 4.0f;
         // The targets below carry no Z. Moves that change Z alone are dropped when checkRun
         // collects positions, so this row shows that the Z steps are accepted and do not disturb
         // X and Y.
         CutSetting *s = plan.layer(QStringLiteral("Z"), CutType::Line, [](SubLayer &l) {
             l.numPasses = 3;
             l.zPerPass = 1.5f;
         });
         addSquare(plan, s, t, 0, 0, 6, 50);
         // Passes 2 and 3 add four cuts each and no travel, since a closed path ends at its own
         // first point.
         for (int pass = 1; pass < 3; ++pass) {
             t.push_back({6, 0, 50});
             t.push_back({6, 6, 50});
             t.push_back({0, 6, 50});
             t.push_back({0, 0, 50});
         }
     }},
    {"start delays with and without cut-through",
     [](Plan &plan, DeviceDefinition &, std::vector<Target> &t) {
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
         // Same targets as two plain lines: neither the pierce nor the dwell may move the head.
         t = {{0, 0, -1}, {5, 0, 50}, {0, 3, -1}, {5, 3, 50}};
     }},
    {"air assist on one layer and off on another",
     [](Plan &plan, DeviceDefinition &, std::vector<Target> &t) {
         CutSetting *air = plan.layer(QStringLiteral("Air"), CutType::Line);
         CutSetting *still = plan.layer(QStringLiteral("Still"), CutType::Line,
                                        [](SubLayer &l) { l.runBlower = false; });
         plan.line({{0, 0}, {4, 0}}, air);
         plan.line({{0, 2}, {4, 2}}, still);
         t = {{0, 0, -1}, {4, 0, 50}, {0, 2, -1}, {4, 2, 50}};
     }},
    {"a Laser 2 layer is written as laser 1",
     [](Plan &plan, DeviceDefinition &, std::vector<Target> &t) {
         CutSetting *s = plan.layer(QStringLiteral("Second"), CutType::Line, [](SubLayer &l) {
             l.enableLaser1 = false;
             l.enableLaser2 = true;
             l.maxPower = 70.0f;
         });
         plan.line({{1, 1}, {6, 4}}, s);
         t = {{1, 1, -1}, {6, 4, 70}};
     }},
    {"layers asking for 150 % and -20 % are cut at 100 % and 0 %",
     [](Plan &plan, DeviceDefinition &, std::vector<Target> &t) {
         CutSetting *hot = plan.layer(QStringLiteral("Hot"), CutType::Line,
                                      [](SubLayer &l) { l.maxPower = 150.0f; });
         CutSetting *cold = plan.layer(QStringLiteral("Cold"), CutType::Line,
                                       [](SubLayer &l) { l.maxPower = -20.0f; });
         plan.line({{0, 0}, {8, 0}}, hot);
         plan.line({{0, 4}, {8, 4}}, cold);
         // The 0 marks a cut, so its S word must be 0 itself; the looser rule for white moves,
         // which also admits the minimum power, does not apply.
         t = {{0, 0, -1}, {8, 0, 100}, {0, 4, -1}, {8, 4, 0}};
     }},
    {"layer names holding parentheses and line breaks stay comments",
     [](Plan &plan, DeviceDefinition &, std::vector<Target> &t) {
         CutSetting *paren = plan.layer(QStringLiteral("Cut (2)"), CutType::Line);
         CutSetting *lone = plan.layer(QStringLiteral("a)b(c"), CutType::Line);
         // If the line break got through, "G0 X500 Y500" would stand as a line of its own and add
         // a move that the targets do not have.
         CutSetting *broken = plan.layer(QStringLiteral("two\nG0 X500 Y500\r(x"), CutType::Line);
         plan.line({{0, 0}, {5, 0}}, paren);
         plan.line({{0, 2}, {5, 2}}, lone);
         plan.line({{0, 4}, {5, 4}}, broken);
         t = {{0, 0, -1}, {5, 0, 50}, {0, 2, -1}, {5, 2, 50}, {0, 4, -1}, {5, 4, 50}};
     }},
    {"rotary on Y",
     [](Plan &plan, DeviceDefinition &, std::vector<Target> &t) {
         plan.setup.rotaryEnabled = true;
         plan.setup.rotaryAxis = 1;
         plan.setup.rotarySteps = 100.0f;
         plan.setup.rotaryDiameter = 40.0f;
         CutSetting *s = plan.layer(QStringLiteral("R"), CutType::Line);
         plan.line({{0, 0}, {10, 0}, {10, 20}, {3, 5}}, s);
         // Targets stay in plan millimetres; checkRun scales them. Here the scale is 100 / (40 pi)
         // = 0.7958, so (10, 20) from the start point (2, 3) is expected at X 8, Y 17 x 0.7958 =
         // 13.528.
         t = {{0, 0, -1}, {10, 0, 50}, {10, 20, 50}, {3, 5, 50}};
     },
     false, true},
    {"rotary on A",
     [](Plan &plan, DeviceDefinition &, std::vector<Target> &t) {
         plan.setup.rotaryEnabled = true;
         plan.setup.rotaryAxis = 3;
         CutSetting *s = plan.layer(QStringLiteral("R"), CutType::Line);
         plan.line({{0, 0}, {10, 0}, {10, 20}, {3, 5}}, s);
         t = {{0, 0, -1}, {10, 0, 50}, {10, 20, 50}, {3, 5, 50}};
     },
     true, false},
};

template <typename T>
Protocol_GCode *makeKind(DeviceDefinition *d)
{
    return new T(d);
}

// The run selection picks GRBL and Marlin by their indexes 0 and 7, so a row inserted before
// Marlin changes which kinds get the additional modes and units. The last column is true where the
// power is an S word on the G1 line itself.
const KindCase kKinds[] = {
    {"GRBL", makeKind<Protocol_GRBL>, true},
    {"GRBL-LPC", makeKind<Protocol_GRBL_LPC>, true},
    {"GRBL-M3", makeKind<Protocol_GRBL_M3>, true},
    {"Gerbil-STM", makeKind<Protocol_Gerbil_STM>, true},
    {"Smoothieware", makeKind<Protocol_Smoothie>, true},
    {"CanCam", makeKind<Protocol_CanCam>, false},
    {"LinuxCNC", makeKind<Protocol_LinuxCNC>, false},
    {"Marlin", makeKind<Protocol_Marlin>, false},
    {"SnapMaker", makeKind<Protocol_SnapMaker>, false},
    {"Kelvo", makeKind<Protocol_GRBL_Kelvo>, true},
    {"FabKit", makeKind<Protocol_FabKit>, true},
    {"Cubiio", makeKind<Protocol_Cubiio>, true},
};

using Interpreter = testsupport::Rs274Run;

struct OracleRun
{
    int plan;
    int kind;
    // Used as the plan's startFrom: 0 current position, 1 user origin, 2 absolute coordinates.
    int mode;
    // The unit kind handed to ScopedUnitKind: 0 for millimetres, 2 for inches.
    int units;
};

// Builds the plan, writes the program, has rs274 replay it and compares the reported positions
// with the targets. It returns void because the fatal ASSERT macros need that; such a failure ends
// this run and leaves the remaining ones to go on.
void checkRun(Interpreter &rs274, const OracleRun &run)
{
    const PlanCase &pc = kPlans[run.plan];
    const KindCase &kc = kKinds[run.kind];
    SCOPED_TRACE(std::string(pc.name) + " on " + kc.name + ", mode " + std::to_string(run.mode)
                 + (run.units ? ", inches" : ", mm"));
    ScopedUnitKind units(run.units);
    DeviceDefinition device;
    device.Width = 200.0f;
    device.Height = 100.0f;
    device.Settings.insert(QStringLiteral("UserOriginX"), 50.0);
    device.Settings.insert(QStringLiteral("UserOriginY"), 40.0);
    Plan plan;
    // Unequal, non-zero values, so that an offset left out or applied to the wrong axis shows up
    // in the positions.
    plan.setup.originX = 2.0f;
    plan.setup.originY = 3.0f;
    plan.setup.startFrom = run.mode;
    std::vector<Target> targets;
    // Must precede LoadSettings, as some rows change the device settings.
    pc.build(plan, device, targets);
    std::unique_ptr<Protocol_GCode> p(kc.make(&device));
    p->LoadSettings();

    QByteArray job;
    QRectF bounds;
    ASSERT_TRUE(p->GenerateCuts(&plan.builder, &plan.setup, job, bounds));
    // The Kelvo takes the program's line count first, in a line of its own (not G-code).
    if (p->GetName() == QLatin1String("Kelvo")) {
        static const QRegularExpression count(QStringLiteral("(?:^|\n)M101 P(\\d+)\n"));
        const auto m = count.match(QString::fromUtf8(job));
        EXPECT_TRUE(m.hasMatch());
        // The count takes in the entire job, the M101 line included.
        EXPECT_EQ(m.captured(1).toLongLong(), job.count('\n'));
    }
    const QByteArray program = forInterpreter(job);
    // Writes the job as generated, before forInterpreter changes it, and before rs274 runs, so the
    // file exists even when the program is rejected.
    if (qEnvironmentVariableIsSet("KF_GCODE_ORACLE_DUMP")) {
        QFile dump(QStringLiteral("%1/job-%2-%3-%4-%5.ngc")
                       .arg(qEnvironmentVariable("KF_GCODE_ORACLE_DUMP"))
                       .arg(run.plan).arg(run.kind).arg(run.mode).arg(run.units));
        if (dump.open(QIODevice::WriteOnly))
            dump.write(job);
    }
    QByteArray canon;
    QString error;
    ASSERT_TRUE(rs274.run(program, canon, error))
        << error.toStdString() << "\n" << program.toStdString();
    // rs274 says only "executing" of a program it takes whole; it can exit 0 after it
    // reported a line it could not take.
    for (const QString &line : error.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        EXPECT_EQ(line.trimmed(), QStringLiteral("executing")) << program.toStdString();
    }

    // Where the program must go: the plan's vertices from the start point, after the move to
    // the user origin in mode 1, and back to the start or finish (0, 0) at the end.
    const double rotaryScale = plan.setup.rotaryEnabled
        ? plan.setup.rotarySteps / (plan.setup.rotaryDiameter * kPi)
        : 1.0;
    std::vector<Target> want;
    // The user origin as written (4 places in inches).
    auto written = [&](double mm) {
        // In inches 50 mm is 1.968504, written as 1.9685, which is 49.9999 mm.
        return run.units ? std::round(mm / 25.4 * 1e4) / 1e4 * 25.4 : mm;
    };
    const double baseX = run.mode == 1 ? written(50.0) : 0.0;
    const double baseY = run.mode == 1 ? written(40.0) : 0.0;
    if (run.mode == 1)
        want.push_back({baseX, baseY, -1});
    // 2.0 and 3.0 are the start point set in plan.setup above and have to change with it. The
    // rotary scale applies after the start is taken off.
    for (const Target &t : targets)
        want.push_back({baseX + t.x - 2.0, baseY + (t.y - 3.0) * rotaryScale, t.power});
    want.push_back({0, 0, -1});

    // The reported moves that change X and the Y or A position, repeats left out.
    std::vector<CanonMove> got;
    CanonMove at;
    for (const CanonMove &m : readCanon(canon)) {
        const double y = pc.rotaryA ? m.a : m.y;
        const double lastY = pc.rotaryA ? at.a : at.y;
        const double tol = 1e-4;
        // Drops moves that change just Z, power or feed. Since at is updated for dropped moves
        // too, the comparison is with the last reported position.
        if (std::fabs(m.x - at.x) > tol || std::fabs(y - lastY) > tol)
            got.push_back(m);
        at = m;
    }
    std::vector<Target> wanted;
    for (const Target &t : want) {
        // Targets are thinned in the same way as the reported moves, or the two lists could not be
        // compared by index. When a cut repeats the point before it, its power replaces the one
        // stored there.
        if (wanted.empty() || std::fabs(wanted.back().x - t.x) > 1e-6
            || std::fabs(wanted.back().y - t.y) > 1e-6)
            wanted.push_back(t);
        else if (t.power >= 0)
            wanted.back().power = t.power;
    }
    if (!wanted.empty() && std::fabs(wanted.front().x) < 1e-9 && std::fabs(wanted.front().y) < 1e-9)
        wanted.erase(wanted.begin()); // the program starts there

    // Fatal, because the loop below indexes both lists. A surplus or missing move is caught here.
    ASSERT_EQ(got.size(), wanted.size()) << canon.toStdString();
    // rs274 lists inch positions to 4 places: the steps inside a clustered line, which lie
    // between written values, are listed up to half a unit off as well.
    const double tol = run.units ? (pc.clustered ? 1.3e-3 + 1.27e-3 : 1.3e-3) : 1e-3;
    const double sScale = p->sScale;
    // Half a unit of the last decimal the driver writes for S, plus a little for floating point:
    // with one decimal that is 0.05.
    const double sTol = 0.5 * std::pow(10.0, -p->sDecimals) + 1e-6;
    for (size_t i = 0; i < got.size(); ++i) {
        const double y = pc.rotaryA ? got[i].a : got[i].y;
        EXPECT_NEAR(got[i].x, wanted[i].x, tol) << "move " << i;
        EXPECT_NEAR(y, wanted[i].y, pc.rotaryA ? 1e-3 : tol) << "move " << i;
        if (pc.rotaryA) {
            EXPECT_NEAR(got[i].y, 0.0, tol) << "move " << i;
        }
        // Travels are skipped: their S is just what the last line left in force.
        if (kc.powerInS && got[i].feed) {
            if (wanted[i].power >= 0) {
                EXPECT_NEAR(got[i].spindle, wanted[i].power * sScale / 100.0, sTol) << "move " << i;
            } else {
                // A white scan move is S0, or the layer's minimum power: in a clustered line,
                // or when the line before it ended at exactly that power (modal S).
                const double minimum = plan.builder.jobSettings.isEmpty()
                    ? 0.0
                    : plan.builder.jobSettings.first()->constMainSubLayer().minPower;
                // With a minimum of 10 percent on a scale of 1000, both S0 and S100 count as
                // white.
                const bool white = std::fabs(got[i].spindle) <= sTol
                    || std::fabs(got[i].spindle - minimum * sScale / 100.0) <= sTol;
                EXPECT_TRUE(white) << "move " << i << " at S" << got[i].spindle;
            }
        }
    }
}

} // namespace

TEST(GCodeJobWriterOracle, Rs274ReadsEveryProgramAndReachesThePlan)
{
    Interpreter rs274;
    if (!rs274.available())
        GTEST_SKIP() << "rs274 (Debian linuxcnc-uspace) is not installed: programs not checked";
    const int planCount = static_cast<int>(std::size(kPlans));
    const int kindCount = static_cast<int>(std::size(kKinds));
    // Every plan on every kind in mode 0 and millimetres; every mode and both units on a
    // GRBL and a Marlin for every plan but the rotary ones (rotary in mm).
    std::vector<OracleRun> runs;
    for (int plan = 0; plan < planCount; ++plan) {
        const bool rotary = kPlans[plan].rotaryA || kPlans[plan].rotaryY;
        for (int kind = 0; kind < kindCount; ++kind) {
            // The SnapMaker's rotary axes are its roller on Y and its module on B, not A.
            if (!(kPlans[plan].rotaryA && QLatin1String(kKinds[kind].name) == QLatin1String("SnapMaker")))
                runs.push_back({plan, kind, 0, 0});
        }
        // Pairs of mode 0 and millimetres are skipped below, as the loop above has already queued
        // them.
        for (int kind : {0, 7}) {
            for (int mode = 0; mode <= 2; ++mode) {
                for (int units : {0, 2}) {
                    // A rotary A keeps its angle across the G90 finish move: mode 0 only.
                    if ((mode == 0 && units == 0) || (rotary && units != 0)
                        || (kPlans[plan].rotaryA && mode != 0))
                        continue;
                    runs.push_back({plan, kind, mode, units});
                }
            }
        }
    }
    for (const OracleRun &run : runs)
        checkRun(rs274, run);
}

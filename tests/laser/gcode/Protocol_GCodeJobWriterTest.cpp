// The G-code job writer: whole programs byte for byte on four firmwares, the walk's edge cases
// as one table (replayed to head positions), the SnapMaker and Kelvo line counts, the thumbnail,
// and the programs the writer refuses.
#include "GCodeJobPlans.h"
#include "support/LogCapture.h"

#include "core/Version.h"
#include "laser/gcode/Protocol_CanCam.h"
#include "laser/gcode/Protocol_GRBL.h"
#include "laser/gcode/Protocol_GRBL_M3.h"
#include "laser/gcode/Protocol_LinuxCNC.h"
#include "laser/gcode/Protocol_Marlin.h"
#include "laser/gcode/Protocol_SnapMaker.h"
#include "laser/gcode/Protocol_Smoothie.h"
#include "laser/gcode/Protocol_XTool.h"

#include <QImage>
#include <QMutexLocker>
#include <QJsonObject>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

using namespace jobplans;

namespace {

// A GRBL that answers another kind's name, for the branches of kinds built on the generic
// writer.
class NamedGrbl : public Protocol_GRBL
{
public:
    // While the base constructor runs, a virtual call still reaches Protocol_GRBL's own GetName.
    // The given name takes effect from LoadSettings onward, which is where the tests start using
    // the driver.
    NamedGrbl(DeviceDefinition *device, QString name) : Protocol_GRBL(device), m_name(std::move(name)) {}
    QString GetName() override { return m_name; }

private:
    QString m_name;
};

// Built from the running program's name and version, so the golden texts do not change with a
// release.
QByteArray firstLine()
{
    return "; " + QStringLiteral("%1 %2").arg(QLatin1String(kAppName), versionText()).toUtf8()
        + "\n";
}

// Without ok a failed GenerateCuts is recorded as a test failure and the run goes on with whatever
// job holds; with ok the caller has to judge the result.
QByteArray generate(Protocol_GCode &p, Plan &plan, bool *ok = nullptr)
{
    QByteArray job;
    QRectF bounds;
    const bool result = p.GenerateCuts(&plan.builder, &plan.setup, job, bounds);
    if (ok)
        *ok = result;
    else
        EXPECT_TRUE(result);
    return job;
}

// The small plan of the golden programs: the two-layer lines with the origin moved.
void goldenPlan(Plan &plan)
{
    // From the start point (1, 1) the moves of this plan add up to (21, -1): the first shape goes
    // 10 right and 5 up and comes back, the travel is (19, -1), and the triangle's overcut ends 2
    // mm along its first side. That is why the golden programs return by X-21 Y1.
    addTwoLayerLines(plan);
    plan.setup.originX = 1.0f;
    plan.setup.originY = 1.0f;
}

} // namespace

// ---- Golden programs -------------------------------------------------------------------------

struct GoldenCase
{
    const char *name;
    std::function<Protocol_GCode *(DeviceDefinition *)> make;
    // Compared byte for byte, so spaces, trailing blanks and the order of words within a line
    // count too.
    const char *body; // everything after the first comment line
};

TEST(GCodeJobWriter, GoldenProgramsOfOneSmallPlan)
{
    ScopedUnitKind mm(0);
    // The four bodies describe the same path and differ in how power is written. 50 percent is
    // S500 on GRBL's scale of 1000, S127.5 on Marlin's 255 and S0.5 on Smoothieware's 1, while
    // CanCam has just M03 and M05. F1200 is 20 mm/s times 60. An axis that does not move in a cut
    // has no word.
    const GoldenCase cases[] = {
        {"GRBL", [](DeviceDefinition *d) -> Protocol_GCode * { return new Protocol_GRBL(d); },
         "; GRBL device profile, current position\n"
         "; Bounds: X0 Y-1 to X29 Y9\n"
         "G00 G17 G40 G21 G54\nG91\nM4\n"
         "; Cut @ 20 mm/sec, 50% power\nM8\n"
         "G0 X0Y0\n; Layer Outline Pass 1 of 2\n"
         "G1 X10S500F1200\nG1 Y5\n; Layer Outline Pass 2 of 2\nG1 Y-5\nG1 X-10\n"
         "; Cut @ 10 mm/sec, 80% power\nM8\n"
         "G0 X19Y-1\n; Layer Tri\nG1 X10S800F600\nG1 X-10Y10\nG1 Y-10\nG1 X2\n"
         "M9\nG1 S0\nM5\n; return to starting pos\nG0 X-21Y1\nM2\n"},
        {"Marlin", [](DeviceDefinition *d) -> Protocol_GCode * { return new Protocol_Marlin(d); },
         "; Marlin device profile, current position\n"
         "; Bounds: X0 Y-1 to X29 Y9\n"
         "G21\nG91\n"
         "; Cut @ 20 mm/sec, 50% power\nM8\n"
         "M106 S0 \nG0 X0 Y0\n; Layer Outline Pass 1 of 2\n"
         "M106 S127.5\nG1 X10F1200\nG1 Y5\n; Layer Outline Pass 2 of 2\nG1 Y-5\nG1 X-10\n"
         "; Cut @ 10 mm/sec, 80% power\nM8\n"
         "M106 S0 \nG0 X19 Y-1\n; Layer Tri\n"
         "M106 S204\nG1 X10F600\nG1 X-10 Y10\nG1 Y-10\nG1 X2\n"
         "M9\nM106 S0\n; return to starting pos\nG0 X-21 Y1\n"},
        {"Smoothieware",
         [](DeviceDefinition *d) -> Protocol_GCode * { return new Protocol_Smoothie(d); },
         "; Smoothieware device profile, current position\n"
         "; Bounds: X0 Y-1 to X29 Y9\n"
         "G00 G17 G40 G21 G54\nG91\nM3\n"
         "; Cut @ 20 mm/sec, 50% power\nM106\n"
         "G0 X0Y0\n; Layer Outline Pass 1 of 2\n"
         "G1 X10S0.5F1200\nG1 Y5\n; Layer Outline Pass 2 of 2\nG1 Y-5\nG1 X-10\n"
         "; Cut @ 10 mm/sec, 80% power\nM106\n"
         "G0 X19Y-1\n; Layer Tri\nG1 X10S0.8F600\nG1 X-10Y10\nG1 Y-10\nG1 X2\n"
         "M107\nG1 S0\nM5\n; return to starting pos\nG0 X-21Y1\nM2\n"},
        {"CanCam", [](DeviceDefinition *d) -> Protocol_GCode * { return new Protocol_CanCam(d); },
         "; CanCam device profile, current position\n"
         "; Bounds: X0 Y-1 to X29 Y9\n"
         "G00 G17 G40 G21 G54\nG91\n"
         "; Cut @ 20 mm/sec, 50% power\nM05\n"
         "G0X0Y0\n; Layer Outline Pass 1 of 2\n"
         "M03\nG1X10F1200\nG1Y5\n; Layer Outline Pass 2 of 2\nG1Y-5\nG1X-10\n"
         "; Cut @ 10 mm/sec, 80% power\nM05\n"
         "G0X19Y-1\n; Layer Tri\nM03\nG1X10F600\nG1X-10Y10\nG1Y-10\nG1X2\n"
         "M05\nG1 S0\n; return to starting pos\nG0 X-21Y1\nM2\n"},
    };
    for (const GoldenCase &c : cases) {
        SCOPED_TRACE(c.name);
        DeviceDefinition device;
        std::unique_ptr<Protocol_GCode> p(c.make(&device));
        p->LoadSettings();
        Plan plan;
        goldenPlan(plan);
        const QByteArray job = generate(*p, plan);
        // Converted to std::string so that a mismatch is printed as readable text with a line
        // diff.
        EXPECT_EQ(job.toStdString(), (firstLine() + c.body).toStdString());
    }
}

// A device chosen but not yet connected writes the job it writes once connected: its S scale
// and user origin are read when it is set, not only by Initialize.
TEST(GCodeJobWriter, AJobBeforeConnectingIsTheJobAfter)
{
    ScopedUnitKind mm(0);
    struct Case
    {
        const char *name;
        // The driver is built without a device; SetDevice supplies it later, which is the step
        // under test.
        std::function<Protocol_GCode *()> make;
        const char *power; // the first layer's power word
    };
    // Both expect 50 percent of the S_Scale of 255. A driver still on a scale of 1000 would write
    // 500 here.
    const Case cases[] = {
        {"GRBL", [] { return new Protocol_GRBL; }, "S127.5"},
        {"LinuxCNC", [] { return new Protocol_LinuxCNC; }, "Q127.5"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        DeviceDefinition device;
        device.Settings = {{"S_Scale", 255}, {"UserOriginX", 5}, {"UserOriginY", 6}};
        std::unique_ptr<Protocol_GCode> p(c.make());
        p->SetDevice(&device);
        // A fresh plan per call, so nothing the first generation did to the plan can reach the
        // second.
        auto job = [&] {
            Plan plan;
            goldenPlan(plan);
            // This mode writes the user origin into the program, which makes the origin setting
            // visible in the comparison as well as the scale.
            plan.setup.startFrom = JobSetup::StartFromUserOrigin;
            return generate(*p, plan);
        };
        const QByteArray before = job();
        // No connection: Initialize reads the settings and stops there.
        EXPECT_FALSE(p->Initialize());
        const QByteArray after = job();
        EXPECT_EQ(before.toStdString(), after.toStdString());
        // Equality alone would also hold if both jobs ignored the settings; the power word shows
        // that they were read.
        EXPECT_TRUE(before.contains(c.power)) << before.toStdString();
    }
}

// The Marlin family's start and return moves carry the travel feed only when one is set: a
// zero travel speed is "none", and "F0" would leave the controller at no feed at all.
TEST(GCodeJobWriter, MarlinStartAndReturnMovesWriteTheTravelFeedOnlyWhenSet)
{
    ScopedUnitKind mm(0);
    struct Case
    {
        int mode;
        double travelSpeed; // mm/s; 0 is none
        const char *moves;  // the start or return moves, as written
    };
    // 100 mm/s is written as F6000, in mm/min. User origin appears in four rows because its
    // program has two such moves: one to the origin at the start and one to the finish position at
    // the end.
    const Case cases[] = {
        {JobSetup::StartFromCurrentPosition, 0.0, "; return to starting pos\nG0 X-21 Y1\n"},
        {JobSetup::StartFromCurrentPosition, 100.0,
         "; return to starting pos\nG0 X-21 Y1 F6000\n"},
        {JobSetup::StartFromUserOrigin, 0.0, "G90\nG0 X50 Y40\nG91\n"},
        {JobSetup::StartFromUserOrigin, 100.0, "G90\nG0 X50 Y40 F6000\nG91\n"},
        {JobSetup::StartFromUserOrigin, 0.0,
         "G90\n; return to user-defined finish pos\nG0 X5 Y6\n"},
        {JobSetup::StartFromAbsoluteCoords, 0.0,
         "G90\n; return to user-defined finish pos\nG0 X5 Y6\n"},
        {JobSetup::StartFromAbsoluteCoords, 100.0,
         "G90\n; return to user-defined finish pos\nG0 X5 Y6 F6000\n"},
    };
    const std::function<Protocol_GCode *(DeviceDefinition *)> kinds[] = {
        [](DeviceDefinition *d) -> Protocol_GCode * { return new Protocol_Marlin(d); },
        [](DeviceDefinition *d) -> Protocol_GCode * { return new Protocol_SnapMaker(d); },
    };
    // Matches F0 where no digit or decimal point follows, so "F0.5" and "F600" do not count as a
    // zero feed.
    static const QRegularExpression zeroFeed(QStringLiteral("F0(?![.\\d])"));
    for (const auto &make : kinds) {
        for (const Case &c : cases) {
            DeviceDefinition device;
            device.Settings.insert(QStringLiteral("UserOriginX"), 50.0);
            device.Settings.insert(QStringLiteral("UserOriginY"), 40.0);
            device.Settings.insert(QStringLiteral("UserFinishX"), 5.0);
            device.Settings.insert(QStringLiteral("UserFinishY"), 6.0);
            // Settings go in before LoadSettings, which is where the driver picks them up.
            device.Settings.insert(QStringLiteral("SkipWhiteSpeed"), c.travelSpeed);
            std::unique_ptr<Protocol_GCode> p(make(&device));
            p->LoadSettings();
            SCOPED_TRACE(testing::Message() << p->GetName().toStdString() << ", mode " << c.mode
                                            << ", travel speed " << c.travelSpeed);
            Plan plan;
            goldenPlan(plan);
            // Overrides the mode of the golden plan; its start point (1, 1) stays.
            plan.setup.startFrom = c.mode;
            const QByteArray job = generate(*p, plan);
            EXPECT_TRUE(job.contains(c.moves)) << job.toStdString();
            // Looks through the entire program, not just the start and return moves.
            EXPECT_FALSE(QString::fromUtf8(job).contains(zeroFeed)) << job.toStdString();
        }
    }
}

// The estimate's closing move is the one the program makes: in each start-from mode, with the
// finish position on and off, JobFinishPoint is where the written program leaves the head, in
// plan coordinates (the replay counts from machine 0, 0, or from the start for a relative job).
TEST(GCodeJobWriter, TheFinishPointIsWhereTheProgramLeavesTheHead)
{
    ScopedUnitKind mm(0);
    // Three different points, so that a finish computed from the wrong one gives a wrong position
    // instead of matching by chance.
    const QPointF userOrigin(50, 40), userFinish(5, 6), jobOrigin(1, 1);
    const std::function<Protocol_GCode_Base *(DeviceDefinition *)> kinds[] = {
        [](DeviceDefinition *d) -> Protocol_GCode_Base * { return new Protocol_GRBL(d); },
        [](DeviceDefinition *d) -> Protocol_GCode_Base * { return new Protocol_Marlin(d); },
        [](DeviceDefinition *d) -> Protocol_GCode_Base * { return new Protocol_Smoothie(d); },
        [](DeviceDefinition *d) -> Protocol_GCode_Base * {
            // The name is set as if the controller had reported it. The lock guards that field and
            // is released when the lambda returns, before the driver is used.
            auto *x = new Protocol_XTool(d);
            QMutexLocker lock(&x->requestLock);
            x->reportedControllerName = QStringLiteral("xTool D1 Pro");
            return x;
        },
    };
    for (const auto &make : kinds) {
        for (const int mode : {int(JobSetup::StartFromCurrentPosition), int(JobSetup::StartFromUserOrigin),
                               int(JobSetup::StartFromAbsoluteCoords)}) {
            for (const bool finishOn : {true, false}) {
                DeviceDefinition device;
                device.Settings.insert(QStringLiteral("UserOriginX"), userOrigin.x());
                device.Settings.insert(QStringLiteral("UserOriginY"), userOrigin.y());
                device.Settings.insert(QStringLiteral("UserFinishX"), userFinish.x());
                device.Settings.insert(QStringLiteral("UserFinishY"), userFinish.y());
                device.Settings.insert(QStringLiteral("EnableUserFinish"), finishOn);
                std::unique_ptr<Protocol_GCode_Base> p(make(&device));
                p->LoadSettings();
                SCOPED_TRACE(testing::Message() << p->GetName().toStdString() << ", mode " << mode
                                                << (finishOn ? ", finish on" : ", finish off"));
                const bool absolute = mode == JobSetup::StartFromAbsoluteCoords;
                // An absolute job has its start at (0, 0), so plan and machine coordinates agree
                // and nothing is left to shift.
                const QPointF start = absolute ? QPointF() : jobOrigin;
                Plan plan;
                addTwoLayerLines(plan);
                plan.setup.originX = float(start.x());
                plan.setup.originY = float(start.y());
                plan.setup.startFrom = mode;
                QByteArray job;
                QRectF bounds;
                ASSERT_TRUE(p->GenerateCuts(&plan.builder, &plan.setup, job, bounds));
                const std::vector<Move> moves = replay(job);
                ASSERT_FALSE(moves.empty());
                // Where the head is, taken into plan coordinates.
                QPointF end(moves.back().x, moves.back().y);
                // The user origin is where the plan's start point lies on the machine. A head left
                // at the finish (5, 6) is therefore at 5 - 50 + 1 = -44 and 6 - 40 + 1 = -33 in
                // plan coordinates.
                if (mode == JobSetup::StartFromUserOrigin)
                    end += start - userOrigin;
                else
                    end += start;
                QPointF finish;
                const bool known = p->JobFinishPoint(mode, start, finish);
                // From the current position the program returns to its start even with the finish
                // position off, so the end is known there in both cases. In the other two modes it
                // depends on the setting.
                EXPECT_EQ(known, finishOn || mode == JobSetup::StartFromCurrentPosition);
                if (known) {
                    EXPECT_NEAR(finish.x(), end.x(), 1e-3);
                    EXPECT_NEAR(finish.y(), end.y(), 1e-3);
                } else {
                    // The job ends where its last cut does: the overcut of the triangle.
                    EXPECT_GT(std::hypot(end.x() - start.x(), end.y() - start.y()), 1.0);
                }
            }
        }
    }
}

// ---- The walk's edge cases -----------------------------------------------------------------

namespace {

// What one edge case works on. The device is declared before the driver that points to it and so
// outlives it. A case's setUp fills device and plan and may replace p; job and moves are filled
// afterwards, for check to read.
struct Rig
{
    DeviceDefinition device;
    std::unique_ptr<Protocol_GCode> p;
    Plan plan;
    QByteArray job;
    std::vector<Move> moves;

    // The cut end points (G1 moves in X/Y), in millimetres from the program start.
    std::vector<Point2> cuts() const
    {
        std::vector<Point2> out;
        for (const Move &m : moves) {
            // Lines that set just power or Z are left out, so the list holds points the laser was
            // drawn to, at whatever power.
            if (m.motion == 1 && m.xy)
                out.push_back(Point2(float(m.x), float(m.y)));
        }
        return out;
    }
    // The Z targets in order.
    std::vector<double> zTargets() const
    {
        std::vector<double> out;
        // The replay starts at Z 0, so a first move to 0 would not be listed. A Z move that
        // repeats the current height is left out as well.
        double z = 0.0;
        for (const Move &m : moves) {
            if (!m.xy && m.z != z)
                out.push_back(m.z);
            z = m.z;
        }
        return out;
    }
};

// A size mismatch ends this helper, not the calling test, and keeps the loop from reading past the
// shorter list.
void expectPoints(const std::vector<Point2> &got, const std::vector<Point2> &want)
{
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_NEAR(got[i].x, want[i].x, 1e-3) << "point " << i;
        EXPECT_NEAR(got[i].y, want[i].y, 1e-3) << "point " << i;
    }
}

void expectValues(const std::vector<double> &got, const std::vector<double> &want)
{
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i)
        EXPECT_NEAR(got[i], want[i], 1e-3) << "value " << i;
}

struct EdgeCase
{
    const char *name;
    // Runs after a plain GRBL driver has been put in p and before LoadSettings, so both settings
    // and a replacement driver take effect.
    std::function<void(Rig &)> setUp; // device settings, plan and setup
    std::function<void(const Rig &)> check;
};

// The layer is named "Cut", the name the cases look for in "; Layer Cut". Without edit it keeps
// the defaults, which come out as 20 mm/s and 50 percent.
CutSetting *lineLayer(Plan &plan, const std::function<void(SubLayer &)> &edit = {})
{
    return plan.layer(QStringLiteral("Cut"), CutType::Line, edit);
}

void zLayer(Rig &r, bool negative, bool optimize, const QString &name = QString())
{
    r.device.Settings.insert(QStringLiteral("EnableZ"), true);
    if (negative)
        r.device.Settings.insert(QStringLiteral("NegativeZ"), true);
    // Written for false too, so that the cases do not depend on the driver's default.
    r.device.Settings.insert(QStringLiteral("OptimizeZ"), optimize);
    // Replaces the plain driver with one on the same device; the test loop loads its settings
    // later.
    if (!name.isEmpty())
        r.p.reset(new NamedGrbl(&r.device, name));
    // With 5 as the start, an offset of 1 and 0.5 per pass, the passes run at 5 - 1 = 4 and 4 -
    // 0.5 = 3.5. The return goes to 5, and the last Z move of the program to 0.
    r.plan.setup.zStart = 5.0f;
    CutSetting *s = lineLayer(r.plan, [](SubLayer &l) {
        l.zOffset = 1.0f;
        l.zPerPass = 0.5f;
        l.numPasses = 2;
    });
    // Two shapes are needed to tell a return after each shape from one return at the end.
    r.plan.line({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, s, true);
    r.plan.line({{20, 0}, {30, 0}, {30, 10}, {20, 10}}, s, true);
}

} // namespace

TEST(GCodeJobWriter, WalkEdgeCases)
{
    ScopedUnitKind mm(0);
    const EdgeCase cases[] = {
        {"a second shape of the layer repeats neither comment nor air assist",
         [](Rig &r) {
             CutSetting *s = lineLayer(r.plan);
             r.plan.line({{0, 0}, {5, 0}}, s);
             r.plan.line({{0, 5}, {5, 5}}, s);
         },
         [](const Rig &r) {
             // Exactly one of each for two shapes: the second shape follows with its travel and
             // cut alone.
             EXPECT_EQ(countOf(r.job, "; Cut @ 20 mm/sec, 50% power\n"), 1);
             EXPECT_EQ(countOf(r.job, "M8\n"), 1);
             EXPECT_EQ(countOf(r.job, "; Layer Cut\n"), 1);
         }},
        {"every pass of a multi-pass shape has its comment",
         [](Rig &r) {
             CutSetting *s = lineLayer(r.plan, [](SubLayer &l) { l.numPasses = 3; });
             r.plan.line({{0, 0}, {5, 0}, {5, 5}, {0, 5}}, s, true);
         },
         [](const Rig &r) {
             for (const char *c : {"; Layer Cut Pass 1 of 3\n", "; Layer Cut Pass 2 of 3\n",
                                   "; Layer Cut Pass 3 of 3\n"})
                 EXPECT_EQ(countOf(r.job, c), 1) << c;
         }},
        {"an open path is cut forward, then backward",
         [](Rig &r) {
             CutSetting *s = lineLayer(r.plan, [](SubLayer &l) { l.numPasses = 2; });
             r.plan.line({{0, 0}, {10, 0}, {10, 10}}, s);
         },
         [](const Rig &r) { expectPoints(r.cuts(), {{10, 0}, {10, 10}, {10, 0}, {0, 0}}); }},
        {"a closed path is cut forward every time",
         [](Rig &r) {
             CutSetting *s = lineLayer(r.plan, [](SubLayer &l) { l.numPasses = 2; });
             r.plan.line({{0, 0}, {10, 0}, {10, 10}}, s, true);
         },
         [](const Rig &r) {
             // Two passes of three cuts. The second starts straight from (0, 0), where the first
             // closed.
             expectPoints(r.cuts(), {{10, 0}, {10, 10}, {0, 0}, {10, 0}, {10, 10}, {0, 0}});
         }},
        {"an overcut shorter than the first side ends inside it",
         [](Rig &r) {
             CutSetting *s = lineLayer(r.plan, [](SubLayer &l) { l.overcut = 4.0f; });
             r.plan.line({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, s, true);
         },
         [](const Rig &r) {
             expectPoints(r.cuts(), {{10, 0}, {10, 10}, {0, 10}, {0, 0}, {4, 0}});
         }},
        {"a longer overcut goes on along the next sides",
         [](Rig &r) {
             CutSetting *s = lineLayer(r.plan, [](SubLayer &l) { l.overcut = 15.0f; });
             r.plan.line({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, s, true);
         },
         [](const Rig &r) {
             // 15 mm are the 10 mm first side and 5 mm of the second, hence (10, 5).
             expectPoints(r.cuts(), {{10, 0}, {10, 10}, {0, 10}, {0, 0}, {10, 0}, {10, 5}});
         }},
        {"a start delay with cut-through pierces before the first cut",
         [](Rig &r) {
             CutSetting *s = lineLayer(r.plan, [](SubLayer &l) {
                 l.startDelay = 250.0f;
                 l.enableCutThroughStart = true;
                 l.throughPower = 80.0f;
             });
             r.plan.line({{0, 0}, {10, 0}}, s);
         },
         [](const Rig &r) {
             // The 250 ms delay becomes G4 P0.25 and 80 percent becomes S800. The pierce is done
             // under M3 because GRBL's dynamic mode M4 keeps the laser dark while the head stands
             // still; M4 is restored for the cut.
             const qsizetype pierce = r.job.indexOf("M3\nG1 F100 S800\nG4 P0.25\nG1 S0\nG0\nM4\n");
             ASSERT_GE(pierce, 0);
             EXPECT_LT(pierce, r.job.indexOf("G1 X10"));
         }},
        {"without cut-through a delay is a plain dwell, after a cut behind a G0",
         [](Rig &r) {
             CutSetting *s = lineLayer(r.plan, [](SubLayer &l) {
                 l.startDelay = 100.0f;
                 l.endDelay = 200.0f;
             });
             r.plan.line({{0, 0}, {10, 0}}, s);
         },
         [](const Rig &r) {
             // The dwell must come between the travel and the layer comment, so the two may not be
             // adjacent. The next check pins the text with the dwell in place.
             EXPECT_EQ(countOf(r.job, "G0 X0Y0\n; Layer Cut\n"), 0);
             EXPECT_EQ(countOf(r.job, "G0 X0Y0\nG4 P0.1\n; Layer Cut\n"), 1);
             // The G0 after the cut ends the feed mode, so the head waits out the 200 ms in travel
             // mode.
             EXPECT_EQ(countOf(r.job, "G1 X10S500F1200\nG0\nG4 P0.2\n"), 1);
             EXPECT_EQ(countOf(r.job, "G1 F100"), 0);
         }},
        {"Z steps down by zPerPass from jobZ minus zOffset and returns after every shape",
         [](Rig &r) { zLayer(r, false, false); },
         [](const Rig &r) { expectValues(r.zTargets(), {4, 3.5, 5, 4, 3.5, 5, 0}); }},
        {"NegativeZ negates every Z target",
         [](Rig &r) { zLayer(r, true, false); },
         [](const Rig &r) { expectValues(r.zTargets(), {-4, -3.5, -5, -4, -3.5, -5, 0}); }},
        {"OptimizeZ returns Z once, after the last shape",
         [](Rig &r) { zLayer(r, false, true); },
         [](const Rig &r) { expectValues(r.zTargets(), {4, 3.5, 4, 3.5, 5, 0}); }},
        {"a Glowmark ignores OptimizeZ",
         [](Rig &r) { zLayer(r, false, true, QStringLiteral("Glowmark 2 / Core")); },
         [](const Rig &r) { expectValues(r.zTargets(), {4, 3.5, 5, 4, 3.5, 5, 0}); }},
        {"empty scripts add nothing, not even a blank line",
         [](Rig &r) {
             r.device.Settings.insert(QStringLiteral("StartGCode"), QString());
             r.plan.line({{0, 0}, {1, 0}}, lineLayer(r.plan));
         },
         [](const Rig &r) {
             EXPECT_FALSE(r.job.contains("SCRIPT"));
             EXPECT_FALSE(r.job.contains("\n\n"));
         }},
        {"scripts are framed by their comments",
         [](Rig &r) {
             r.device.Settings.insert(QStringLiteral("StartGCode"), QStringLiteral("M7 ; é"));
             r.device.Settings.insert(QStringLiteral("EndGCode"), QStringLiteral("M9"));
             r.plan.line({{0, 0}, {1, 0}}, lineLayer(r.plan));
         },
         [](const Rig &r) {
             // The accented letter arrives as its two UTF-8 bytes, and the start script stands
             // ahead of the setup line that begins with G00.
             EXPECT_TRUE(r.job.contains("\n\n;USER START SCRIPT\nM7 ; \xc3\xa9\n;USER START SCRIPT\n\nG00"));
             // The end script comes before M2, since commands after the program end would not run.
             EXPECT_TRUE(r.job.endsWith("\n\n;USER END SCRIPT\nM9\n;USER END SCRIPT\nM2\n"));
         }},
        {"Current Position is relative and returns by the tracked position",
         [](Rig &r) {
             r.plan.setup.originX = 3.0f;
             r.plan.setup.originY = 4.0f;
             r.plan.line({{5, 5}, {12.3456f, 7.1111f}}, lineLayer(r.plan));
         },
         [](const Rig &r) {
             EXPECT_TRUE(r.job.contains("G54\nG91\n"));
             // Written steps are rounded to three decimals: a travel of 2 and a cut of 7.346 in X
             // add up to 9.346, and 1 and 2.111 in Y to 3.111. Returning by the sum of what was
             // written leaves no remainder, hence the tolerance of 1e-9 below.
             EXPECT_TRUE(r.job.contains("; return to starting pos\nG0 X-9.346Y-3.111\nM2\n"));
             ASSERT_FALSE(r.moves.empty());
             EXPECT_NEAR(r.moves.back().x, 0.0, 1e-9);
             EXPECT_NEAR(r.moves.back().y, 0.0, 1e-9);
         }},
        {"User Origin moves there in G90, then works in G91",
         [](Rig &r) {
             r.device.Settings.insert(QStringLiteral("UserOriginX"), 7.5);
             r.device.Settings.insert(QStringLiteral("UserOriginY"), 2.0);
             r.plan.setup.startFrom = JobSetup::StartFromUserOrigin;
             r.plan.line({{0, 0}, {1, 0}}, lineLayer(r.plan));
         },
         [](const Rig &r) {
             // The origin is a machine position and so needs G90; the switch to G91 must follow at
             // once, because the rest of the job is written as distances.
             EXPECT_TRUE(r.job.contains("G54\nG90\nG0 X7.5 Y2\nG91\n"));
             EXPECT_TRUE(r.job.contains("user origin\n"));
         }},
        {"Absolute Coords ends in G90 at the finish position",
         [](Rig &r) {
             r.device.Settings.insert(QStringLiteral("EnableUserFinish"), true);
             r.device.Settings.insert(QStringLiteral("UserFinishX"), 5.0);
             r.device.Settings.insert(QStringLiteral("UserFinishY"), 6.0);
             r.plan.setup.startFrom = JobSetup::StartFromAbsoluteCoords;
             r.plan.line({{10, 10}, {20, 10}}, lineLayer(r.plan));
         },
         [](const Rig &r) {
             EXPECT_TRUE(r.job.contains("G54\nG90\n"));
             EXPECT_TRUE(r.job.contains("G0 X10Y10\n"));
             // The laser is put to S0 and switched off before the move to the finish position.
             EXPECT_TRUE(r.job.endsWith("G1 S0\nM5\nG90\n; return to user-defined finish pos\n"
                                        "G0 X5Y6\nM2\n"));
         }},
        {"a greyscale raster writes t + scale x (max - t) x fraction, white at S0",
         [](Rig &r) {
             CutSetting *s = r.plan.layer(QStringLiteral("Photo"), CutType::Image);
             s->ditherMode = DitherMode::Grayscale;
             addRaster(r.plan, s, 2, 3, 0.1f, [](int, int c) { return 0.5f * c; });
         },
         [](const Rig &r) {
             // Powers 10 + 40 x {0, 0.5, 1} percent of S 1000.
             std::vector<double> burns;
             for (const Move &m : r.moves) {
                 if (m.motion == 1 && m.xy)
                     burns.push_back(m.s);
             }
             // Seven moves for two rows of three pixels: the 0 in the middle is the white G1 that
             // leads from one row to the next.
             expectValues(burns, {100, 300, 500, 0, 100, 300, 500});
         }},
        {"a clustered raster line carries one S value per equal step",
         [](Rig &r) {
             r.device.Settings.insert(QStringLiteral("GCodeClustering"), true);
             CutSetting *s = r.plan.layer(QStringLiteral("Photo"), CutType::Image);
             s->ditherMode = DitherMode::Grayscale;
             addRaster(r.plan, s, 1, 4, 0.1f, [](int, int c) { return 0.25f * (c + 1); });
         },
         [](const Rig &r) {
             EXPECT_TRUE(r.job.contains("; GCode clustering enabled (max 8)\nG4 P1\n"));
             // Four pixels of 0.1 mm make X0.4. Their fractions 0.25 to 1 give 10 + 40 x 0.25 = 20
             // percent up to 50, which is S200 to S500.
             EXPECT_TRUE(r.job.contains("G1 X0.4F1200S200:300:400:500\n")) << r.job.constData();
         }},
    };
    for (const EdgeCase &c : cases) {
        SCOPED_TRACE(c.name);
        Rig r;
        r.p.reset(new Protocol_GRBL(&r.device));
        c.setUp(r);
        // Comes after setUp, which may have changed the settings or the driver. The job is then
        // written once and replayed once, and check sees both forms.
        r.p->LoadSettings();
        r.job = generate(*r.p, r.plan);
        r.moves = replay(r.job);
        c.check(r);
    }
}

// ---- Powers and names the writer does not choose -------------------------------------------

namespace {

struct KindRow
{
    const char *name;
    std::function<Protocol_GCode *(DeviceDefinition *)> make;
};

template <typename T>
Protocol_GCode *makeKind(DeviceDefinition *d)
{
    return new T(d);
}

// The kinds that write a power value (CanCam switches the laser on and off only).
const KindRow kPowerKinds[] = {
    {"GRBL", makeKind<Protocol_GRBL>},
    {"GRBL-M3", makeKind<Protocol_GRBL_M3>},
    {"Smoothieware", makeKind<Protocol_Smoothie>},
    {"LinuxCNC", makeKind<Protocol_LinuxCNC>},
    {"Marlin", makeKind<Protocol_Marlin>},
    {"SnapMaker", makeKind<Protocol_SnapMaker>},
};

// Every laser power word of a program as a fraction of full power: S and the analog Q of M67
// on the driver's S scale, the laser-on P of SnapMaker's M03 in percent. Clustered S lists
// count value by value; the air-assist lines (a fan's M106 S255 on SnapMaker) are not power.
std::vector<double> powerFractions(Protocol_GCode &p, const CutSetting *layer, const QByteArray &job)
{
    // The air-assist commands are asked from the driver itself, so the filter follows the kind.
    // Lines are compared whole, so a power line that merely begins alike is still counted.
    const QList<QByteArray> air = (p.AirAssistCommand(true, layer) + p.AirAssistCommand(false, layer)).split('\n');
    const double sScale = p.sScale;
    static const QRegularExpression sWord(QStringLiteral("S(-?[\\d.]+(?::-?[\\d.]+)*)"));
    static const QRegularExpression qWord(QStringLiteral("^M67 E0 Q(-?[\\d.]+)"));
    static const QRegularExpression pWord(QStringLiteral("^M0?3 P(-?[\\d.]+)"));
    std::vector<double> out;
    for (const QByteArray &raw : job.split('\n')) {
        const QString line = QString::fromUtf8(raw);
        // Comments are passed over because a layer or device name in them could look like a power
        // word.
        if (line.startsWith(QLatin1Char(';')) || air.contains(raw))
            continue;
        for (auto it = sWord.globalMatch(line); it.hasNext();) {
            // On a scale of 1000, "S200:300" counts as two powers, 0.2 and 0.3.
            for (const QString &v : it.next().captured(1).split(QLatin1Char(':')))
                out.push_back(v.toDouble() / sScale);
        }
        if (const auto m = qWord.match(line); m.hasMatch())
            out.push_back(m.captured(1).toDouble() / sScale);
        if (const auto m = pWord.match(line); m.hasMatch())
            out.push_back(m.captured(1).toDouble() / 100.0);
    }
    return out;
}

} // namespace

TEST(GCodeJobWriter, LayerPowersOutsideZeroToHundredAreWrittenAtTheEdgeAndLogged)
{
    ScopedUnitKind mm(0);
    struct Row
    {
        const char *name;
        std::function<void(Plan &)> build; // one layer named "Hot (2)"
        // Guards against a clamp that cuts too deep: 150 percent must come out as full power, not
        // merely as something below it.
        double highest;                    // the largest power word, as a fraction
        QStringList logs;                  // what the log must name; empty: nothing logged
        // Kinds without cut-through write the layer's normal power and ignore throughPower. For
        // them neither the highest value nor a log entry is expected.
        bool cutThroughOnly = false;       // the logs only where the kind pierces
    };
    // The log quotes the name as the user typed it, with its parentheses, unlike the comments in
    // the program.
    const QString hot = QStringLiteral("Hot (2)");
    // Returns a build function for one maximum power. Name and power are captured by value because
    // the function runs long after this call has returned.
    auto lineAt = [hot](float maxPower) {
        return [hot, maxPower](Plan &plan) {
            CutSetting *s = plan.layer(hot, CutType::Line, [maxPower](SubLayer &l) { l.maxPower = maxPower; });
            plan.line({{0, 0}, {10, 0}, {10, 5}}, s);
        };
    };
    const Row rows[] = {
        {"150 % on a line layer", lineAt(150.0f), 1.0,
         {QStringLiteral("layer \"Hot (2)\" maximum power 150 % is outside 0-100 %; written as 100 %")}},
        {"-20 % on a line layer", lineAt(-20.0f), 0.0,
         {QStringLiteral("layer \"Hot (2)\" maximum power -20 % is outside 0-100 %; written as 0 %")}},
        {"exactly 0 and 100 % are in range", lineAt(100.0f), 1.0, {}},
        {"a greyscale image from -20 % to 150 %",
         [hot](Plan &plan) {
             CutSetting *s = plan.layer(hot, CutType::Image, [](SubLayer &l) {
                 l.minPower = -20.0f;
                 l.maxPower = 150.0f;
             });
             s->ditherMode = DitherMode::Grayscale;
             // Fractions 0, 1/3, 2/3 and 1 take in both ends of the range, so the clamped minimum
             // and the clamped maximum are both written.
             addRaster(plan, s, 2, 4, 0.1f, [](int, int c) { return c / 3.0f; });
         },
         1.0,
         {QStringLiteral("minimum power -20 %"), QStringLiteral("maximum power 150 %")}},
        {"a 150 % cut-through pierce",
         [hot](Plan &plan) {
             CutSetting *s = plan.layer(hot, CutType::Line, [](SubLayer &l) {
                 l.startDelay = 200.0f;
                 l.enableCutThroughStart = true;
                 l.throughPower = 150.0f;
             });
             plan.line({{0, 0}, {10, 0}}, s);
         },
         1.0, {QStringLiteral("cut-through power 150 %")}, true},
    };
    for (const KindRow &kind : kPowerKinds) {
        for (const Row &row : rows) {
            SCOPED_TRACE(std::string(kind.name) + ": " + row.name);
            DeviceDefinition device;
            std::unique_ptr<Protocol_GCode> p(kind.make(&device));
            p->LoadSettings();
            Plan plan;
            row.build(plan);
            // Starts after loading and building, so it sees what writing the job logs and nothing
            // earlier.
            testsupport::LogCapture log;
            const QByteArray job = generate(*p, plan);
            const std::vector<double> powers =
                powerFractions(*p, plan.builder.jobSettings.first(), job);
            // A program at no power may write no power word at all.
            if (row.highest > 0.0) {
                // With no power word found, highest would stay 0 and the range checks would have
                // nothing to look at.
                ASSERT_FALSE(powers.empty()) << job.toStdString();
            }
            const bool pierces = p->SupportsCutThrough();
            double highest = 0.0;
            for (double f : powers) {
                EXPECT_GE(f, 0.0) << job.toStdString();
                EXPECT_LE(f, 1.0 + 1e-9) << job.toStdString();
                highest = std::max(highest, f);
            }
            if (!row.cutThroughOnly || pierces) {
                EXPECT_NEAR(highest, row.highest, 1e-9) << job.toStdString();
            }
            const QStringList messages = log.messages();
            // In-range powers must leave the log empty. The same goes for an excessive pierce
            // power on a kind that does not pierce.
            if (row.logs.isEmpty() || (row.cutThroughOnly && !pierces)) {
                EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
                continue;
            }
            for (const QString &text : row.logs)
                EXPECT_TRUE(log.contains(text)) << text.toStdString() << " in\n"
                                                << messages.join('\n').toStdString();
            // Once per layer and power, however many shapes and passes use it.
            EXPECT_EQ(messages.size(), row.logs.size()) << messages.join('\n').toStdString();
        }
    }
}

TEST(GCodeJobWriter, NamesInCommentsCannotEndTheirComment)
{
    ScopedUnitKind mm(0);
    struct Row
    {
        const char *name;
        QString layer;  // the awkward layer name
        QString device; // the driver's name, empty for its own
        QByteArray comment; // a comment line the program must hold
    };
    // Round brackets become square ones, and line breaks, tabs and the Unicode separator become
    // spaces. The trailing "Pass 1 of 2" shows that the rest of the comment still follows the name
    // on the same line.
    const Row rows[] = {
        {"parentheses", QStringLiteral("Cut (2)"), QString(), "; Layer Cut [2] Pass 1 of 2\n"},
        {"a lone closing and opening parenthesis", QStringLiteral("a)b(c"), QString(), "; Layer a]b[c Pass 1 of 2\n"},
        {"a line break followed by G-code", QStringLiteral("two\nG0 X500"), QString(),
         "; Layer two G0 X500 Pass 1 of 2\n"},
        {"a carriage return and a tab", QStringLiteral("cr\rM3 S1000\tx"), QString(),
         "; Layer cr M3 S1000 x Pass 1 of 2\n"},
        {"a Unicode line separator", QStringLiteral("u\u2028M5"), QString(), "; Layer u M5 Pass 1 of 2\n"},
        {"a device name with a line break and parentheses", QStringLiteral("Plain"),
         QStringLiteral("Bench (left)\nM3 S1000"), "; Bench [left] M3 S1000 device profile, "},
    };
    for (const bool marlin : {false, true}) {
        for (const Row &row : rows) {
            SCOPED_TRACE(std::string(marlin ? "Marlin: " : "GRBL: ") + row.name);
            // Writes the same two-pass outline for given names. A device name takes precedence and
            // selects a NamedGrbl, so that row runs on a GRBL in both rounds of the outer loop.
            auto program = [&](const QString &layerName, const QString &deviceName) {
                DeviceDefinition device;
                std::unique_ptr<Protocol_GCode> p;
                if (!deviceName.isEmpty())
                    p.reset(new NamedGrbl(&device, deviceName));
                else if (marlin)
                    p.reset(new Protocol_Marlin(&device));
                else
                    p.reset(new Protocol_GRBL(&device));
                p->LoadSettings();
                Plan plan;
                CutSetting *s = plan.layer(layerName, CutType::Line, [](SubLayer &l) { l.numPasses = 2; });
                plan.line({{0, 0}, {10, 0}, {10, 5}}, s);
                return generate(*p, plan);
            };
            // The reference uses plain names but the same driver class: a row that renames the
            // device is compared with a NamedGrbl called "Bench", not with the driver's own name.
            const QByteArray plain = program(QStringLiteral("Plain"),
                                             row.device.isEmpty() ? QString() : QStringLiteral("Bench"));
            const QByteArray job = program(row.layer, row.device);
            EXPECT_TRUE(job.contains(row.comment)) << job.toStdString();
            // The same program line for line; only comment lines differ, and no comment holds
            // a parenthesis.
            const QList<QByteArray> want = plain.split('\n');
            const QList<QByteArray> got = job.split('\n');
            // An equal number of lines shows that a break inside a name did not start a new one.
            // It also lets the loop compare by index.
            ASSERT_EQ(got.size(), want.size()) << job.toStdString();
            for (qsizetype i = 0; i < got.size(); ++i) {
                if (got[i] == want[i])
                    continue;
                // A name that reached the program as a command would show up here as a differing
                // line without a leading semicolon.
                EXPECT_TRUE(got[i].startsWith(';')) << "line " << i << ": " << got[i].toStdString();
                EXPECT_FALSE(got[i].contains('(') || got[i].contains(')')) << got[i].toStdString();
            }
        }
    }
}

// ---- Line counts, thumbnail, kinds ---------------------------------------------------------

TEST(GCodeJobWriter, SnapMakerHeaderCountsItsLinesAndCarriesThePicture)
{
    ScopedUnitKind mm(0);
    DeviceDefinition device;
    // The fraction is there for the picture: at one pixel per millimetre 80.6 is cut down to a
    // height of 80, not rounded up to 81.
    device.Width = 120.0f;
    device.Height = 80.6f;
    // A script of two lines, so that a header count taking a script as one line would be off.
    device.Settings.insert(QStringLiteral("EndGCode"), QStringLiteral("M107\nM107"));
    Protocol_SnapMaker p(&device);
    p.LoadSettings();
    Plan plan;
    plan.line({{10, 10}, {60, 10}, {60, 40}}, lineLayer(plan), true);
    // In absolute coordinates the header bounds are the plan's own, X 10 to 60 and Y 10 to 40.
    plan.setup.startFrom = JobSetup::StartFromAbsoluteCoords;
    const QByteArray job = generate(p, plan);

    ASSERT_TRUE(job.startsWith(";Header Start\n;header_type: laser\n;file_total_lines:"));
    const QRegularExpression count(QStringLiteral("^;file_total_lines:(\\d+)\n"),
                                   QRegularExpression::MultilineOption);
    const auto m = count.match(QString::fromUtf8(job));
    ASSERT_TRUE(m.hasMatch());
    // The count covers the entire file: the header, its own line and the thumbnail line included.
    EXPECT_EQ(m.captured(1).toLongLong(), job.count('\n'));
    EXPECT_TRUE(job.contains(";max_x(mm): 60\n;max_y(mm): 40\n;max_z(mm): 0\n"
                             ";min_x(mm): 10\n;min_y(mm): 10\n;min_z(mm): 0\n"));

    const QByteArray tag = ";thumbnail: data:image/png;base64,";
    const qsizetype at = job.indexOf(tag);
    ASSERT_GE(at, 0);
    const qsizetype end = job.indexOf('\n', at);
    // With this option a character outside the base64 alphabet stops the decoding instead of being
    // skipped, so damaged data cannot pass for a picture.
    const QByteArray png = QByteArray::fromBase64(job.mid(at + tag.size(), end - at - tag.size()),
                                                  QByteArray::AbortOnBase64DecodingErrors);
    ASSERT_TRUE(png.startsWith("\x89PNG"));
    const QImage image = QImage::fromData(png, "PNG");
    EXPECT_EQ(image.width(), 120);
    EXPECT_EQ(image.height(), 80);
    EXPECT_TRUE(job.contains("\n;Header End\n; "));
    // The Marlin family ends without M2.
    EXPECT_TRUE(job.endsWith(";USER END SCRIPT\n"));
}

TEST(GCodeJobWriter, KelvoCountsItsLinesAfterM101)
{
    ScopedUnitKind mm(0);
    DeviceDefinition device;
    NamedGrbl p(&device, QStringLiteral("Kelvo"));
    p.LoadSettings();
    Plan plan;
    plan.line({{0, 0}, {10, 0}}, lineLayer(plan));
    const QByteArray job = generate(p, plan);
    // Also pins the place of the line: after the comments and directly before the G00 setup line.
    const QRegularExpression count(QStringLiteral("\nM101 P(\\d+)\nG00 "));
    const auto m = count.match(QString::fromUtf8(job));
    ASSERT_TRUE(m.hasMatch()) << job.constData();
    EXPECT_EQ(m.captured(1).toLongLong(), job.count('\n'));
}

TEST(GCodeJobWriter, GlowmarkProSetsThePowerModePerShape)
{
    ScopedUnitKind mm(0);
    DeviceDefinition device;
    NamedGrbl p(&device, QStringLiteral("Glowmark Pro"));
    p.LoadSettings();
    Plan plan;
    // dccValue comes out as the S word of M902; 12.5 shows that the fraction is kept. The layer
    // without the forced mode is written under M901.
    CutSetting *constant = plan.layer(QStringLiteral("A"), CutType::Line, [](SubLayer &l) {
        l.forceConstantPower = true;
        l.dccValue = 12.5f;
    });
    plan.line({{0, 0}, {10, 0}}, lineLayer(plan));
    plan.line({{0, 5}, {10, 5}}, constant);
    const QByteArray job = generate(p, plan);
    const qsizetype dynamic = job.indexOf("M901S100\n");
    const qsizetype fixed = job.indexOf("M3\nM902S12.5\n");
    ASSERT_GE(dynamic, 0);
    ASSERT_GE(fixed, dynamic);
    // The constant-power shape ends with its laser taken to S0 before the next command.
    EXPECT_GE(job.indexOf("G1 S0\n", fixed), 0);
}

TEST(GCodeJobWriter, JobFileTypeAndExtensions)
{
    Protocol_GRBL p;
    EXPECT_EQ(p.GetJobFileType(), QStringLiteral("GCode"));
    EXPECT_EQ(p.GetJobFileFilter(), QStringLiteral("gc;g;gcode;txt;nc;ngc"));
}

TEST(GCodeJobWriter, EmptyPlanWritesZeroBounds)
{
    ScopedUnitKind mm(0);
    Protocol_GRBL p;
    Plan plan;
    // Filled with other values first, so the zeros checked at the end must have been written by
    // GenerateCuts.
    QRectF bounds(1, 2, 3, 4);
    QByteArray job;
    ASSERT_TRUE(p.GenerateCuts(&plan.builder, &plan.setup, job, bounds));
    EXPECT_TRUE(job.contains("; Bounds: X0 Y0 to X0 Y0\n"));
    EXPECT_EQ(bounds, QRectF(0, 0, 0, 0));
}

// ---- What the writer refuses or skips --------------------------------------------------------

TEST(GCodeJobWriter, RefusesProgramsItCannotWriteSoundly)
{
    ScopedUnitKind mm(0);
    struct Row
    {
        const char *name;
        std::function<void(Plan &)> setUp;
        const char *log;
    } rows[] = {
        {"a Start From mode without a distance mode",
         [](Plan &plan) { plan.setup.startFrom = 3; }, "Start From mode 3"},
        {"a rotary diameter of 0", [](Plan &plan) {
             plan.setup.rotaryEnabled = true;
             // The rotary scale divides by the circumference, so a diameter of 0 has no finite
             // value to write.
             plan.setup.rotaryDiameter = 0.0f;
         }, "could not be expressed"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        DeviceDefinition device;
        Protocol_GRBL p(&device);
        p.LoadSettings();
        Plan plan;
        plan.line({{0, 0}, {10, 10}}, lineLayer(plan));
        row.setUp(plan);
        testsupport::LogCapture log;
        // A refused job must leave the caller's buffer alone, which this marker text shows.
        QByteArray job = "kept";
        QRectF bounds;
        EXPECT_FALSE(p.GenerateCuts(&plan.builder, &plan.setup, job, bounds));
        EXPECT_EQ(job, QByteArray("kept"));
        EXPECT_TRUE(log.contains(QString::fromLatin1(row.log))) << log.messages().join('\n').toStdString();
    }
}

TEST(GCodeJobWriter, DegenerateShapesEndAndAreSkipped)
{
    ScopedUnitKind mm(0);
    DeviceDefinition device;
    Protocol_GRBL p(&device);
    p.LoadSettings();
    Plan plan;
    // The overcut is wanted for the zero-length path: 5 mm can never be used up on sides of length
    // 0, so the walk has to stop by itself.
    CutSetting *over = lineLayer(plan, [](SubLayer &l) { l.overcut = 5.0f; });
    // A closed path of zero length: the overcut never gets any nearer its length.
    plan.line({{3, 3}, {3, 3}, {3, 3}}, over, true);
    // A path without primitives has no first point to travel to.
    auto empty = std::make_unique<PathShape>();
    empty->verts.append(PathVertex::at({1, 1}));
    plan.add(std::move(empty), over);
    plan.line({{0, 0}, {4, 0}}, over);
    testsupport::LogCapture log;
    const QByteArray job = generate(p, plan);
    EXPECT_TRUE(log.contains(QStringLiteral("without primitives")));
    // Borrowed for its cuts() filter; the driver pointer in it stays empty.
    Rig r;
    r.moves = replay(job);
    // The last shape is still cut after both.
    ASSERT_FALSE(r.cuts().empty());
    // The open line ends at X 4 although its layer asks for 5 mm of overcut: an open path gets
    // none.
    EXPECT_NEAR(r.cuts().back().x, 4.0f, 1e-3);
}

// The estimate under GRBL's motion rules against times worked on paper from the planner's rules:
// each expected figure below is written out from the trapezoid formulas, never taken from the
// simulator. Machine of every case: 100 mm/s and 1000 mm/s² on both axes, no minimum corner
// speed (GRBL's), a streaming controller. Also GRBL's 10 ms stepper segments walked against the
// closed-form profile, and the GRBL settings keys on a device.

#include "planning/MotionSimulator.h"

#include "document/CutSetting.h"
#include "document/DeviceDefinition.h"
#include "document/shapes/PathShape.h"

#include "support/PathBuilders.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

namespace {

constexpr double kAxisSpeed = 100.0; // mm/s
constexpr double kAxisAccel = 1000.0; // mm/s²
constexpr double kTolerance = 0.005; // of the worked time
constexpr double kPi = std::numbers::pi;

// Time of one move of length l at cruise speed v with acceleration a, entered at vi and left
// at vo, when the move is long enough to reach v: the cruise time plus what each ramp loses
// against it, (v - vi)² / (2 a v) and (v - vo)² / (2 a v).
double trapezoid(double l, double v, double a, double vi, double vo)
{
    return l / v + (v - vi) * (v - vi) / (2 * a * v) + (v - vo) * (v - vo) / (2 * a * v);
}

// Time of a move that rises from v0 and falls back to v0 without reaching its cruise speed:
// the peak is sqrt(v0² + a l), each half takes (peak - v0) / a.
double triangle(double l, double a, double v0)
{
    return 2 * (std::sqrt(v0 * v0 + a * l) - v0) / a;
}

// Time of a move of length l entered at vi and left at vo, cruise speed v: the trapezoid when
// both ramps fit, else a peak where the two ramps meet, vp² = (vi² + vo²) / 2 + a l.
double moveTime(double l, double v, double a, double vi, double vo)
{
    const double up = (v * v - vi * vi) / (2 * a), down = (v * v - vo * vo) / (2 * a);
    if (up + down <= l)
        return trapezoid(l, v, a, vi, vo);
    const double vp = std::sqrt((vi * vi + vo * vo) / 2 + a * l);
    return (vp - vi) / a + (vp - vo) / a;
}

// GRBL's corner speed: the acceleration the axes allow along the corner's bisector (u - prev),
// times the junction deviation, times sin(θ/2) / (1 - sin(θ/2)), θ the angle between -prev
// and u.
double junctionSpeed(double ux0, double uy0, double ux1, double uy1, double deviation)
{
    const double cosTheta = -(ux0 * ux1 + uy0 * uy1);
    double jx = ux1 - ux0, jy = uy1 - uy0;
    const double n = std::hypot(jx, jy);
    jx /= n;
    jy /= n;
    double a = 1e30;
    if (jx != 0)
        a = std::min(a, kAxisAccel / std::fabs(jx));
    if (jy != 0)
        a = std::min(a, kAxisAccel / std::fabs(jy));
    const double s = std::sqrt(0.5 * (1 - cosTheta));
    return std::sqrt(a * deviation * s / (1 - s));
}

struct Rig
{
    std::vector<std::unique_ptr<PathShape>> paths;
    std::vector<std::unique_ptr<CutSetting>> settings;
    MotionSimulator sim;

    Rig(float deviation, int plannerBlocks)
    {
        DeviceDefinition device;
        device.isStreaming = true;
        MotionSimSettings limits;
        limits.maxSpeedX = limits.maxSpeedY = float(kAxisSpeed);
        limits.maxAccelX = limits.maxAccelY = float(kAxisAccel);
        limits.scanAccelX = limits.scanAccelY = float(kAxisAccel);
        limits.rapidSpeed = float(kAxisSpeed);
        limits.cornerTolerance = deviation;
        limits.minCornerSpeed = 0.0f;
        limits.grblMotion = true;
        limits.plannerBlocks = plannerBlocks;
        limits.save(&device);
        sim.loadSettings(&device);
    }

    CutSetting *layer(int type, float speed, const std::function<void(SubLayer &)> &edit = {})
    {
        auto s = std::make_unique<CutSetting>();
        s->mainSubLayer().type = type;
        s->mainSubLayer().speed = speed;
        if (edit)
            edit(s->mainSubLayer());
        settings.push_back(std::move(s));
        return settings.back().get();
    }
    void add(std::unique_ptr<PathShape> path, CutSetting *setting)
    {
        if (paths.empty())
            sim.startPoint = path->verts.at(0).pos(); // no approach move: the job starts on it
        sim.items.push_back({path.get(), setting});
        paths.push_back(std::move(path));
    }
};

struct Case
{
    std::string what;
    std::function<void(Rig &)> build;
    float deviation;
    int plannerBlocks;
    double worked; // s
};

std::vector<Case> workedCases()
{
    std::vector<Case> cases;

    // One 100 mm line at 50 mm/s from rest to rest: 2 s of cruise and v / a lost to the ramps.
    cases.push_back({"one long line, rest to rest",
                     [](Rig &r) { r.add(fixtures::polyline({{0, 0}, {100, 0}}, false), r.layer(CutType::Line, 50)); },
                     0.01f, 15, trapezoid(100, 50, kAxisAccel, 0, 0)});

    // A closed 5 mm square at 100 mm/s: it starts and ends at rest on one corner and turns
    // the other three at the junction speed vj of a right angle between the axes (bisector
    // at 45°: sqrt(2) x 1000 mm/s², not the 1000 of either side). With 0.01 mm vj = 5.84 mm/s,
    // with 1 mm vj = 58.4. No side is long enough to reach 100: each peaks between its
    // corners.
    for (const double deviation : {0.01, 1.0}) {
        const double vj = junctionSpeed(1, 0, 0, 1, deviation);
        const double worked = moveTime(5, 100, kAxisAccel, 0, vj) + 2 * moveTime(5, 100, kAxisAccel, vj, vj)
                              + moveTime(5, 100, kAxisAccel, vj, 0);
        cases.push_back({"square, junction deviation " + std::to_string(deviation),
                         [](Rig &r) {
                             r.add(fixtures::polyline({{0, 0}, {5, 0}, {5, 5}, {0, 5}}, true),
                                   r.layer(CutType::Line, 100));
                         },
                         float(deviation), 15, worked});
    }

    // The same square (0.01 mm) cut on past its end: GRBL's job runs the overcut as more of
    // the path from its first corner, so the closing corner is turned at vj like the others
    // and the head stops where the overcut ends. 2.5 mm ends inside the first side; 7.5 mm
    // runs the whole first side again and half the second. With two passes the overcut
    // follows the second only; the first pass turns into the second at vj.
    // An open path is not cut on: the overcut changes nothing.
    {
        const double vj = junctionSpeed(1, 0, 0, 1, 0.01);
        const double side = moveTime(5, 100, kAxisAccel, vj, vj);
        const auto square = [](float overcut, int passes) {
            return [overcut, passes](Rig &r) {
                r.add(fixtures::polyline({{0, 0}, {5, 0}, {5, 5}, {0, 5}}, true),
                      r.layer(CutType::Line, 100, [=](SubLayer &l) {
                          l.overcut = overcut;
                          l.numPasses = passes;
                      }));
            };
        };
        const double first = moveTime(5, 100, kAxisAccel, 0, vj);
        cases.push_back({"square, overcut inside the first side", square(2.5f, 1), 0.01f, 15,
                         first + 3 * side + moveTime(2.5, 100, kAxisAccel, vj, 0)});
        cases.push_back({"square, overcut past the first side", square(7.5f, 1), 0.01f, 15,
                         first + 4 * side + moveTime(2.5, 100, kAxisAccel, vj, 0)});
        cases.push_back({"square, two passes, overcut", square(2.5f, 2), 0.01f, 15,
                         first + 7 * side + moveTime(2.5, 100, kAxisAccel, vj, 0)});
        cases.push_back({"open path, overcut",
                         [](Rig &r) {
                             r.add(fixtures::polyline({{0, 0}, {30, 0}}, false),
                                   r.layer(CutType::Line, 50, [](SubLayer &l) { l.overcut = 2.5f; }));
                         },
                         0.01f, 15, trapezoid(30, 50, kAxisAccel, 0, 0)});
    }

    // Two collinear lines of 30 mm: straight on, no corner limit, one trapezoid over 60 mm.
    cases.push_back({"two collinear lines",
                     [](Rig &r) { r.add(fixtures::polyline({{0, 0}, {30, 0}, {60, 0}}, false), r.layer(CutType::Line, 50)); },
                     0.01f, 15, trapezoid(60, 50, kAxisAccel, 0, 0)});

    // The same two lines as two layers, the second at 25 mm/s: the first brakes to 25 at the
    // joint (the slower of the two cruise speeds), the second leaves at 25 and stops.
    cases.push_back({"two collinear lines, the second slower",
                     [](Rig &r) {
                         r.add(fixtures::polyline({{0, 0}, {30, 0}}, false), r.layer(CutType::Line, 50));
                         r.add(fixtures::polyline({{30, 0}, {60, 0}}, false), r.layer(CutType::Line, 25));
                     },
                     0.01f, 15, trapezoid(30, 50, kAxisAccel, 0, 25) + trapezoid(30, 25, kAxisAccel, 25, 0)});

    // A 10 mm approach along x at 100 mm/s, then a zig-zag of 20 moves of l = 0.1 mm at ±5°
    // from x (corners of 10°, far above 100 mm/s at 1 mm deviation). The zig-zag moves
    // accelerate at az = 1000 / cos 5°. Let vn = sqrt(2 az n l), the speed from which n moves
    // can brake to rest.
    //  - 64 blocks: the planner sees every move, so the approach leaves at v20 = 63.4 and the
    //    zig-zag is one braking ramp: v20 / az.
    //  - 15 blocks: the approach is planned with 14 zig-zag moves behind it and leaves at
    //    v14 = 53.0. Each of moves 1 to 6 is then planned with 14 moves after it, so it must
    //    again leave at v14 and rises and falls within itself (a triangle from v14); moves 7 to
    //    20 see the end of the job and brake from v14 to rest: v14 / az.
    {
        const double l = 0.1, c5 = std::cos(5 * kPi / 180), s5 = std::sin(5 * kPi / 180);
        const double az = kAxisAccel / c5;
        const auto v = [&](int n) { return std::sqrt(2 * az * n * l); };
        const auto build = [=](Rig &r) {
            std::vector<Point2> points{{-10, 0}, {0, 0}};
            for (int k = 1; k <= 20; ++k) {
                const Point2 last = points.back();
                points.push_back({last.x + float(l * c5), last.y + float((k % 2 ? 1 : -1) * l * s5)});
            }
            auto path = std::make_unique<PathShape>();
            for (Point2 p : points)
                path->verts.append(PathVertex::at(p));
            for (int i = 0; i + 1 < int(points.size()); ++i)
                path->prims.append(PathPrimitive{PathPrimitive::Line, i, i + 1});
            r.add(std::move(path), r.layer(CutType::Line, 100));
        };
        cases.push_back({"approach and zig-zag, 64-block planner", build, 1.0f, 63,
                         trapezoid(10, 100, kAxisAccel, 0, v(20)) + v(20) / az});
        cases.push_back({"approach and zig-zag, 15-block planner", build, 1.0f, 15,
                         trapezoid(10, 100, kAxisAccel, 0, v(14)) + 6 * triangle(l, az, v(14)) + v(14) / az});
    }

    // The two collinear lines both at constant power: each shape ends with its own "S0" line,
    // which GRBL runs only once the motion before it has stopped, so the first line ends at
    // rest and the second starts from it.
    cases.push_back({"two collinear constant-power lines",
                     [](Rig &r) {
                         CutSetting *constant =
                             r.layer(CutType::Line, 50, [](SubLayer &l) { l.forceConstantPower = true; });
                         r.add(fixtures::polyline({{0, 0}, {30, 0}}, false), constant);
                         r.add(fixtures::polyline({{30, 0}, {60, 0}}, false), constant);
                     },
                     0.01f, 15, 2 * trapezoid(30, 50, kAxisAccel, 0, 0)});

    // Two collinear lines, the second with a 120 ms pierce: GRBL finishes the first line to
    // rest before it dwells, dwells in whole 50 ms steps (150 ms), and starts the second from
    // rest.
    cases.push_back({"dwell between two lines",
                     [](Rig &r) {
                         r.add(fixtures::polyline({{0, 0}, {30, 0}}, false), r.layer(CutType::Line, 50));
                         r.add(fixtures::polyline({{30, 0}, {60, 0}}, false),
                               r.layer(CutType::Line, 50, [](SubLayer &l) { l.startDelay = 120.0f; }));
                     },
                     0.01f, 15, 2 * trapezoid(30, 50, kAxisAccel, 0, 0) + 0.150});

    // Two raster rows of ten 1 mm dots at 100 mm/s with the overscan the plan gives them
    // (v² / 2a = 5 mm each side), snaking with a 0.5 mm step over. Each row is collinear, so
    // one ramp up and one down over its 20 mm; the rows meet the step over at right angles,
    // taken at vj = 5.84; the step over is a triangle from vj.
    {
        const double o = 100.0 * 100.0 / (2 * kAxisAccel);
        const double vj = junctionSpeed(1, 0, 0, 1, 0.01);
        const auto build = [o](Rig &r) {
            auto path = std::make_unique<PathShape>();
            for (int row = 0; row < 2; ++row) {
                const int first = path->vertCount();
                std::vector<float> xs{float(-o)};
                for (int k = 0; k <= 10; ++k)
                    xs.push_back(float(k));
                xs.push_back(float(10 + o));
                if (row == 1)
                    std::reverse(xs.begin(), xs.end());
                for (size_t k = 0; k < xs.size(); ++k) {
                    PathVertex vtx = PathVertex::at({xs[k], row * 0.5f});
                    vtx.c0x = (k == 0 || k + 1 == xs.size() || k == 1) ? 0.0f : float(k % 4) / 3.0f;
                    path->verts.append(vtx);
                }
                for (int k = 0; k + 1 < int(xs.size()); ++k)
                    path->prims.append(PathPrimitive{PathPrimitive::Line, first + k, first + k + 1});
            }
            r.add(std::move(path), r.layer(CutType::Fill, 100));
        };
        const double row = 10 + 2 * o;
        cases.push_back({"raster rows with overscan", build, 0.01f, 15,
                         trapezoid(row, 100, kAxisAccel, 0, vj) + triangle(0.5, kAxisAccel, vj)
                             + trapezoid(row, 100, kAxisAccel, vj, 0)});
    }
    return cases;
}

TEST(MotionSimulatorGrbl, EstimateEqualsTheWorkedTime)
{
    for (const Case &c : workedCases()) {
        SCOPED_TRACE(c.what);
        Rig rig(c.deviation, c.plannerBlocks);
        c.build(rig);
        const double estimate = rig.sim.run();
        EXPECT_NEAR(estimate, c.worked, kTolerance * c.worked) << "worked " << c.worked << " s";
        std::printf("%-45s worked %.5f s, estimate %.5f s (%+.3f %%)\n", c.what.c_str(), c.worked, estimate,
                    100.0 * (estimate - c.worked) / c.worked);
    }
}

// GRBL plans each move to its target rounded to whole steps of the controller: at 250 steps
// per mm a kink of 0.001 mm, less than half a step, is planned away and the line runs as one
// straight move of 20 mm, where the kink taken as given has two corners of 45 degrees.
TEST(MotionSimulatorGrbl, TargetsAreTakenOnTheControllersSteps)
{
    for (const float stepsPerMm : {0.0f, 250.0f}) {
        SCOPED_TRACE(stepsPerMm);
        Rig rig(0.01f, 15);
        MotionSimSettings controller = rig.sim;
        controller.stepsPerMmX = controller.stepsPerMmY = stepsPerMm;
        rig.sim.applyControllerLimits(controller);
        rig.add(fixtures::polyline({{0, 0}, {10, 0}, {10.001f, 0.001f}, {20, 0.001f}}, false),
                rig.layer(CutType::Line, 50));
        const double estimate = rig.sim.run();
        const double straight = trapezoid(20, 50, kAxisAccel, 0, 0);
        if (stepsPerMm > 0.0f) {
            EXPECT_NEAR(estimate, straight, 1e-5);
            EXPECT_EQ(rig.sim.segmentCount, 2); // the kink's move has no steps
        } else {
            EXPECT_GT(estimate, 1.03 * straight);
            EXPECT_EQ(rig.sim.segmentCount, 3);
        }
    }
}

// The depth only counts where the plan needs to see further than the next corner: the square
// takes the same time over 15 and 63 blocks, the approach to the zig-zag does not.
TEST(MotionSimulatorGrbl, PlannerDepthCountsOnlyWhereThePlanSeesFurther)
{
    const std::vector<Case> cases = workedCases();
    const auto timeOf = [&](const std::string &what, int plannerBlocks) {
        for (const Case &c : cases) {
            if (c.what == what) {
                Rig rig(c.deviation, plannerBlocks);
                c.build(rig);
                return double(rig.sim.run());
            }
        }
        ADD_FAILURE() << what;
        return 0.0;
    };
    const std::string zigzag = "approach and zig-zag, 15-block planner";
    EXPECT_GT(timeOf(zigzag, 15), 1.01 * timeOf(zigzag, 63));
    const std::string square = "square, junction deviation 0.010000";
    EXPECT_NEAR(timeOf(square, 15), timeOf(square, 63), 1e-5);
    EXPECT_NEAR(timeOf(square, 15), timeOf(square, 2), 1e-5);
}

// GRBL's stepper runs each block's profile in segments of at most 10 ms, walked here from its
// rules: within a segment the ramp in force runs for the time left; where it reaches its end
// the exact time to get there is taken and the next ramp goes on in the same segment; the
// block's last segment ends with the block, short. The segments' sum is the block's time.
double segmentedTime(double l, double vi, double vo, double vNom, double a)
{
    constexpr double kSegment = 0.01;
    // Distances from the block's end where the rise ends and the fall begins, and the peak.
    const double meet = 0.5 * (l + (vi * vi - vo * vo) / (2 * a));
    double riseEnd, fallStart, peak;
    const double fall = (vNom * vNom - vo * vo) / (2 * a);
    if (fall < meet) {
        peak = vNom;
        riseEnd = l - (vNom * vNom - vi * vi) / (2 * a);
        fallStart = fall;
    } else {
        riseEnd = fallStart = meet;
        peak = std::sqrt(2 * a * meet + vo * vo);
    }
    enum { Rise, Cruise, Fall } ramp = riseEnd < l ? Rise : Cruise;
    double left = l, v = vi, total = 0.0;
    while (left > 0.0) {
        double dt = 0.0, step = kSegment;
        while (left > 0.0 && dt < kSegment) {
            if (ramp == Rise) {
                const double gone = step * (v + 0.5 * a * step);
                if (left - gone <= riseEnd) {
                    step = 2 * (left - riseEnd) / (v + peak);
                    left = riseEnd;
                    v = peak;
                    ramp = riseEnd <= fallStart ? Fall : Cruise;
                } else {
                    left -= gone;
                    v += a * step;
                }
            } else if (ramp == Cruise) {
                if (left - peak * step <= fallStart) {
                    step = (left - fallStart) / peak;
                    left = fallStart;
                    ramp = Fall;
                } else {
                    left -= peak * step;
                }
            } else {
                const double gone = step * (v - 0.5 * a * step);
                if (a * step < v && left - gone > 0.0) {
                    left -= gone;
                    v -= a * step;
                } else {
                    step = 2 * left / (v + vo);
                    left = 0.0;
                    v = vo;
                }
            }
            dt += step;
            step = kSegment - dt;
        }
        total += dt;
    }
    return total;
}

// The segments add no time: the closed-form profile the estimate uses is GRBL's time for
// trapezoids, triangles, rises and falls, short and long, to well within the float rounding.
TEST(MotionSimulatorGrbl, TenMillisecondSegmentsAddNoTime)
{
    struct Profile { double l, vi, vo, vNom; };
    const Profile profiles[] = {
        {100, 0, 0, 50}, {5, 0, 0, 100}, {0.2, 0, 0, 100}, {5, 5.84, 5.84, 100}, {20, 30, 0, 50},
        {0.05, 40, 40, 100}, {1.0, 0, 44.7, 100}, {1.0, 44.7, 0, 100}, {12, 50, 50, 50},
    };
    for (const Profile &p : profiles) {
        SCOPED_TRACE(testing::Message() << "l " << p.l << " in " << p.vi << " out " << p.vo << " cruise " << p.vNom);
        MotionSimulator sim;
        MotionBlock &b = sim.blocks[0];
        b.length = float(p.l);
        b.accel = float(kAxisAccel);
        b.entrySq = float(p.vi * p.vi);
        b.nominalSq = float(p.vNom * p.vNom);
        sim.blocks[1].entrySq = float(p.vo * p.vo);
        sim.tail = 0;
        sim.head = 2; // block 1 follows block 0 and gives its exit
        const double segmented = segmentedTime(p.l, p.vi, p.vo, p.vNom, kAxisAccel);
        EXPECT_NEAR(sim.blockTime(0), segmented, 1e-4 * segmented + 1e-6);
    }
}

TEST(MotionSimulatorGrbl, SettingsKeysOnlyWhereGrblRulesWereStored)
{
    // A record without GRBL's rules writes the generic keys only.
    DeviceDefinition plain;
    MotionSimSettings generic;
    generic.save(&plain);
    EXPECT_EQ(plain.Settings.size(), 13);

    DeviceDefinition grbl;
    MotionSimSettings g;
    g.grblMotion = true;
    g.plannerBlocks = 35;
    g.save(&grbl);
    EXPECT_EQ(grbl.Settings.size(), 15);
    MotionSimSettings read;
    read.readDeviceKeys(&grbl);
    EXPECT_TRUE(read.grblMotion);
    EXPECT_EQ(read.plannerBlocks, 35);

    // Switched back off, the device says so rather than keeping a stale "on".
    g.grblMotion = false;
    g.save(&grbl);
    MotionSimSettings again;
    again.grblMotion = true;
    again.readDeviceKeys(&grbl);
    EXPECT_FALSE(again.grblMotion);

    // A bad count is ignored; the field keeps its value.
    grbl.setInt(QStringLiteral("Sim_PlannerBlocks"), 0);
    MotionSimSettings bad;
    bad.readDeviceKeys(&grbl);
    EXPECT_EQ(bad.plannerBlocks, 63);
}

} // namespace

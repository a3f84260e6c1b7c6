// The estimate under GRBL's motion rules against an independent model of GRBL 1.1's planner
// (GrblPlannerModel.h: per-axis rates and accelerations, junction deviation, a 15-block buffer
// kept full, trapezoids): lines, many small shapes and a drawing of curves must each come within
// 2 % of the model's time. The model's own arc cutting is checked against GRBL's chord rule.
// Where KF_GRBL_SIM names grbl-sim, MotionSimulatorGrblOracleTest judges the same estimate
// against GRBL itself.

#include "planning/MotionSimulator.h"

#include "GrblPlannerModel.h"

#include "document/CutSetting.h"
#include "document/DeviceDefinition.h"
#include "document/shapes/PathShape.h"

#include "support/PathBuilders.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr double kRate = 100.0;     // mm/s, both axes ($110 = $111 = 6000)
constexpr double kAccel = 1000.0;   // mm/s² ($120 = $121)
constexpr double kDeviation = 0.01; // mm ($11)
constexpr int kBufferBlocks = 15;
constexpr double kWithin = 0.02;    // of the model's time
constexpr double kPi = 3.14159265358979323846;

using Points = std::vector<Point2>;

struct Job
{
    std::string what;
    std::vector<Points> shapes; // each cut start to end; a closed one repeats its first point
    double speed;               // mm/s of the cut
};

Points circle(double cx, double cy, double r, int sides)
{
    Points p;
    for (int i = 0; i <= sides; ++i) {
        const double t = 2 * kPi * i / sides;
        p.push_back({float(cx + r * std::cos(t)), float(cy + r * std::sin(t))});
    }
    return p;
}

std::vector<Job> jobs()
{
    std::vector<Job> out;

    Job lines{"lines: 40 strokes of 80 mm, back and forth", {}, 50.0};
    for (int i = 0; i < 40; ++i) {
        const float y = float(i);
        lines.shapes.push_back(i % 2 ? Points{{80, y}, {0, y}} : Points{{0, y}, {80, y}});
    }
    out.push_back(lines);

    Job small{"many small shapes: 100 circles of 3 mm, 24 sides", {}, 20.0};
    for (int row = 0; row < 10; ++row)
        for (int col = 0; col < 10; ++col)
            small.shapes.push_back(circle(5.0 * col, 5.0 * row, 1.5, 24));
    out.push_back(small);

    // Curves as a drawing's paths flatten them: a spiral, stars and wavy strokes.
    Job drawing{"a drawing of curves: spiral, stars, waves", {}, 30.0};
    Points spiral;
    for (int i = 0; i <= 720; ++i) {
        const double t = i * kPi / 90.0, r = 2.0 + 0.8 * t;
        spiral.push_back({float(60 + r * std::cos(t)), float(60 + r * std::sin(t))});
    }
    drawing.shapes.push_back(spiral);
    for (int s = 0; s < 6; ++s) {
        Points star;
        for (int i = 0; i <= 10; ++i) {
            const double t = kPi / 2 + i * kPi / 5, r = i % 2 ? 4.0 : 10.0;
            star.push_back({float(20 * s + r * std::cos(t)), float(130 + r * std::sin(t))});
        }
        drawing.shapes.push_back(star);
    }
    for (int w = 0; w < 5; ++w) {
        Points wave;
        for (int i = 0; i <= 200; ++i)
            wave.push_back({float(i * 0.6), float(150 + 8 * w + 3 * std::sin(i * 0.12))});
        drawing.shapes.push_back(wave);
    }
    out.push_back(drawing);
    return out;
}

double modelTime(const Job &job)
{
    grblmodel::Machine machine;
    machine.rate[0] = machine.rate[1] = kRate;
    machine.accel[0] = machine.accel[1] = kAccel;
    machine.deviation = kDeviation;
    machine.bufferBlocks = kBufferBlocks;
    grblmodel::Planner planner(machine);
    const Point2 first = job.shapes.front().front();
    planner.start(first.x, first.y);
    for (const Points &shape : job.shapes) {
        planner.line({shape.front().x, shape.front().y, 0.0, true}); // the travel, a rapid
        for (size_t i = 1; i < shape.size(); ++i)
            planner.line({shape[i].x, shape[i].y, job.speed, false});
    }
    return planner.seconds();
}

double estimate(const Job &job)
{
    DeviceDefinition device;
    device.isStreaming = true;
    MotionSimSettings limits;
    limits.maxSpeedX = limits.maxSpeedY = float(kRate);
    limits.maxAccelX = limits.maxAccelY = float(kAccel);
    limits.scanAccelX = limits.scanAccelY = float(kAccel);
    limits.rapidSpeed = float(kRate);
    limits.cornerTolerance = float(kDeviation);
    limits.minCornerSpeed = 0.0f;
    limits.grblMotion = true;
    limits.plannerBlocks = kBufferBlocks;
    limits.save(&device);

    MotionSimulator sim;
    sim.loadSettings(&device);
    CutSetting setting;
    setting.mainSubLayer().type = CutType::Line;
    setting.mainSubLayer().speed = float(job.speed);
    std::vector<std::unique_ptr<PathShape>> paths;
    for (const Points &shape : job.shapes) {
        paths.push_back(fixtures::polyline(shape, false));
        sim.items.push_back({paths.back().get(), &setting});
    }
    sim.startPoint = job.shapes.front().front();
    return sim.run();
}

} // namespace

TEST(MotionSimulatorGrblPlanner, EstimateWithinTwoPercentOfTheGrblPlannerModel)
{
    for (const Job &job : jobs()) {
        SCOPED_TRACE(job.what);
        const double model = modelTime(job);
        const double sim = estimate(job);
        ASSERT_GT(model, 0.0);
        EXPECT_NEAR(sim, model, kWithin * model) << "model " << model << " s, estimate " << sim << " s";
        std::printf("%-50s model %.3f s, estimate %.3f s (%+.2f %%)\n", job.what.c_str(), model, sim,
                    100.0 * (sim - model) / model);
    }
}

TEST(MotionSimulatorGrblPlanner, TheModelCutsArcsAsGrblDoes)
{
    // GRBL's chord count for an arc: floor(|travel| r / 2 / sqrt(tol (2 r - tol))). A half
    // circle of 10 mm radius at the default 0.002 mm: floor(pi * 10 / 2 / sqrt(0.04)) = 78
    // chords of pi * 10 / 78 each. Run at 2 mm/s, far below any corner's limit, the time is
    // the path's length at that speed, plus the ramps from and to rest.
    grblmodel::Machine machine;
    grblmodel::Planner planner(machine);
    planner.start(10.0, 0.0);
    planner.arc(-10.0, 0.0, 0.0, 0.0, false, 2.0);
    const int chords = 78;
    const double chord = 2 * 10.0 * std::sin(kPi / chords / 2);
    const double worked = chords * chord / 2.0 + 2.0 / machine.accel[0];
    EXPECT_NEAR(planner.seconds(), worked, 0.001 * worked);
}

TEST(MotionSimulatorGrblPlanner, TheModelReadsAProgramAsGrblDoes)
{
    // Each program against the same motion given by hand: its moves (G0 and G1 modal, F in
    // mm/min, G90 and G91), a stop where GRBL brings the motion to rest, and a dwell's time.
    using grblmodel::Planner;
    struct Case
    {
        const char *what;
        const char *program;
        std::function<void(Planner &)> byHand;
        double addSeconds; // beyond the moves: a dwell
    };
    const Case cases[] = {
        {"modal moves, the rapid at the axes' rate, absolute then relative",
         "G90\nG0 X10 Y0\nG1 X20 F1200\nG91\nG1 Y5 ; a comment\nX-5\n",
         [](Planner &p) {
             p.line({10, 0, 0, true});
             p.line({20, 0, 20, false});
             p.line({20, 5, 20, false});
             p.line({15, 5, 20, false});
         },
         0.0},
        {"a spindle or coolant change stops; M4 again and an S change under M4 do not",
         "M4\nG1 X10 F1200 S100\nM4\nS200\nG1 X20\nM8\nG1 X30\nM5\nG0 X0\n",
         [](Planner &p) {
             p.stop();
             p.line({10, 0, 20, false});
             p.line({20, 0, 20, false});
             p.stop();
             p.line({30, 0, 20, false});
             p.stop();
             p.line({0, 0, 0, true});
         },
         0.0},
        {"under M3 an S change without a move stops",
         "M3 S0\nG1 X10 F1200\nS500\nG1 X20\n",
         [](Planner &p) {
             p.stop();
             p.line({10, 0, 20, false});
             p.stop();
             p.line({20, 0, 20, false});
         },
         0.0},
        {"a dwell stops and adds its seconds",
         "G1 X10 F1200\nG4 P0.5\nG1 X20\n",
         [](Planner &p) {
             p.line({10, 0, 20, false});
             p.stop();
             p.line({20, 0, 20, false});
         },
         0.5},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        grblmodel::Machine machine;
        Planner read(machine), byHand(machine);
        read.program(c.program);
        c.byHand(byHand);
        EXPECT_NEAR(read.seconds(), byHand.seconds() + c.addSeconds, 1e-9);
        EXPECT_GT(byHand.seconds(), 0.0);
    }

    // On the steps' grid: at 250 steps per mm a kink of 0.001 mm is no move at all.
    grblmodel::Machine stepped;
    stepped.stepsPerMm[0] = stepped.stepsPerMm[1] = 250.0;
    Planner kinked(stepped), straight(stepped);
    kinked.program("G1 X10 F1200\nG1 X10.001 Y0.001\nG1 X20 Y0.001\n");
    straight.program("G1 X20 F1200\n");
    EXPECT_NEAR(kinked.seconds(), straight.seconds(), 1e-9);
}

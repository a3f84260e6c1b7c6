// The motion simulator: the timing and walk cases in one table (straight line, diagonal,
// reversal, alternating passes, DSP overscan, fast white scan, axis swap, wobble, the move to
// the finish point, empty plan),
// playback against the estimate, the device keys with their bad values, and the walk over a
// scan path whose rows break the raster layout.

#include "planning/MotionSimulator.h"

#include "document/CutSetting.h"
#include "document/DeviceDefinition.h"
#include "document/shapes/PathShape.h"

#include "support/LogCapture.h"
#include "support/PathBuilders.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

namespace {

// One move as playback consumed it.
struct Move
{
    // Start and end are as step handed them out, so a move's length can be taken from the
    // difference of the two.
    Point2 start;
    Point2 end;
    // A negative power means the laser is off; zero and above count as lit, which is the split
    // litMoves counts by.
    float power = 0.0f;
    // Entry and nominal speed are squares, in (mm/s)², so a cruise of 100 mm/s reads 10000. Take
    // the root before comparing with a speed.
    float entrySq = 0.0f;
    float nominalSq = 0.0f;
    double time = 0.0;
};

// A plan with the layers and paths it points to.
struct Plan
{
    // The items in the simulator hold plain pointers to these objects. Each object sits behind a
    // unique_ptr, so it keeps its address when the vector grows, and the plan has to stay alive as
    // long as the simulator walks it.
    std::vector<std::unique_ptr<PathShape>> paths;
    std::vector<std::unique_ptr<CutSetting>> settings;
    DeviceDefinition device;
    // While this is false the test table passes a null device to loadSettings, and keys set on the
    // device have no effect. A case that sets a key must set this too.
    bool useDevice = false;

    // The pointer returned is borrowed: the plan keeps ownership, and the caller may still change
    // the layer, as the wobble cases do after this call.
    CutSetting *layer(int type, float speed, int passes = 1)
    {
        auto s = std::make_unique<CutSetting>();
        SubLayer &main = s->mainSubLayer();
        main.type = type;
        main.speed = speed;
        main.numPasses = passes;
        settings.push_back(std::move(s));
        return settings.back().get();
    }

    PathShape *add(std::unique_ptr<PathShape> path, CutSetting *setting, MotionSimulator &sim)
    {
        paths.push_back(std::move(path));
        // The order of the add calls is the order of the items, and so the item index that
        // currentIds reports.
        sim.items.push_back({paths.back().get(), setting});
        return paths.back().get();
    }
};

// Plays the whole plan back at once, recording each move with its time.
std::vector<Move> playAll(MotionSimulator &sim)
{
    std::vector<Move> moves;
    // Clearing the totals makes totalTime start at zero, so that after the last move it can be
    // compared with the estimate.
    sim.restart(true);
    // With an endless clock no move is left half played, so each successful step takes exactly one
    // block off the ring.
    sim.playbackTime = std::numeric_limits<double>::infinity();
    for (;;) {
        if (sim.tail == sim.head)
            break;
        // The block has to be read before step, because step moves the tail on and the slot may
        // then be filled with a later move. That is why the speeds are copied out here.
        const MotionBlock &b = sim.blocks[size_t(sim.tail)];
        Move m;
        m.entrySq = b.entrySq;
        m.nominalSq = b.nominalSq;
        const double before = sim.totalTime;
        Point2 s, e;
        float power = 0, fraction = 0;
        if (!sim.step(s, e, power, fraction))
            break;
        m.start = s;
        m.end = e;
        m.power = power;
        // The time of one move is the growth of the running total over its step, which spares the
        // test from working out the ramps again.
        m.time = sim.totalTime - before;
        moves.push_back(m);
    }
    return moves;
}

int litMoves(const std::vector<Move> &moves)
{
    // Zero power still counts as lit here, so a layer with no power set is not mistaken for
    // travel.
    int n = 0;
    for (const Move &m : moves)
        n += m.power >= 0.0f ? 1 : 0;
    return n;
}

bool samePoint(Point2 a, Point2 b, float tol = 1e-4f)
{
    // The tolerance applies to each axis by itself, not to the distance between the points.
    return std::fabs(a.x - b.x) <= tol && std::fabs(a.y - b.y) <= tol;
}

// The marker is negative because zero is a real expectation, that of the empty plan. It is only
// ever assigned and never computed, so an exact comparison finds it.
constexpr double kNoTime = -1.0;

// The trapezoid time of a move of length l from vIn to vOut with cruise v and acceleration a.
double trapezoid(double l, double v, double vIn, double vOut, double a)
{
    // Each ramp covers (v² - vIn²) / 2a, and what is left runs at v. The two ramps must fit into
    // l, or the cruise part turns negative and the result is no longer a time. Example: 100 mm at
    // 100 mm/s and 3000 mm/s² from rest to rest has 3.33 mm of ramps, so 0.9667 s of cruise and
    // 0.0667 s of ramps give 1.0333 s.
    const double ramps = (v * v - vIn * vIn) / (2 * a) + (v * v - vOut * vOut) / (2 * a);
    return (l - ramps) / v + (v - vIn) / a + (v - vOut) / a;
}

TEST(MotionSimulator, TimesAndWalksThePlannedCases)
{
    struct Case
    {
        const char *name;
        // This runs before loadSettings, so device keys set here take effect. Fields it sets on
        // the simulator itself, such as minCornerSpeed or the finish point, have to survive that
        // call for the case to hold.
        std::function<void(MotionSimulator &, Plan &)> build;
        double expectedTime; // kNoTime: only `check` judges
        // It gets the simulator with the totals of run, and the moves played back from a copy. A
        // null check also skips the playback. An ASSERT inside it leaves only the check, and the
        // table goes on.
        std::function<void(const MotionSimulator &, const std::vector<Move> &)> check;
    };
    // Each ramp lasts this long but covers only half of what cruising would in that time. Two
    // ramps therefore cost one rampTime on top of length / speed, which is why the expected times
    // add it once.
    const float rampTime = 100.0f / 3000.0f; // 0 -> 100 mm/s at 3000 mm/s²
    const Case cases[] = {
        {"100 mm line: two ramps of 1/30 s",
         [](MotionSimulator &sim, Plan &p) {
             // 100 mm at 100 mm/s is 1 s, plus 1/30 s for the ramps.
             p.add(fixtures::polyline({{0, 0}, {100, 0}}, false), p.layer(CutType::Line, 100), sim);
         },
         1.0 + rampTime,
         [](const MotionSimulator &sim, const std::vector<Move> &moves) {
             ASSERT_EQ(moves.size(), 1u);
             EXPECT_EQ(sim.segmentCount, 1);
             EXPECT_NEAR(sim.cutDistance, 100.0, 1e-4);
             EXPECT_EQ(sim.travelDistance, 0.0);
         }},
        {"diagonal: limited by the slower axis",
         [](MotionSimulator &sim, Plan &p) {
             // The layer speed lies far above what the axes can do, so the axis limits alone
             // decide. The factor sqrt2 cancels out of both terms of the expected time: 0.25 s +
             // 0.1333 s.
             p.add(fixtures::polyline({{0, 0}, {100, 100}}, false), p.layer(CutType::Line, 5000), sim);
         },
         // v = 400 * sqrt2, a = 3000 * sqrt2, L = 100 * sqrt2: L/v + v/a.
         100.0 / 400.0 + 400.0 / 3000.0,
         [](const MotionSimulator &, const std::vector<Move> &moves) {
             ASSERT_EQ(moves.size(), 1u);
             EXPECT_NEAR(std::sqrt(moves[0].nominalSq), 400.0 * std::sqrt(2.0), 1e-2);
         }},
        {"straight continuation keeps the cruise",
         [](MotionSimulator &sim, Plan &p) {
             // The middle point does not change the direction, so the time must equal that of the
             // undivided 100 mm line.
             p.add(fixtures::polyline({{0, 0}, {50, 0}, {100, 0}}, false), p.layer(CutType::Line, 100), sim);
         },
         1.0 + rampTime,
         [](const MotionSimulator &, const std::vector<Move> &moves) {
             ASSERT_EQ(moves.size(), 2u);
             // The second move starts at full cruise. Had the planner stopped at the joint, this
             // would be 0 or the square of the corner speed.
             EXPECT_FLOAT_EQ(moves[1].entrySq, 100.0f * 100.0f);
         }},
        {"full reversal: corner at minCornerSpeed",
         [](MotionSimulator &sim, Plan &p) {
             // The value differs from the 1 mm/s that the alternating case below relies on, so
             // this case shows that the field itself is used.
             sim.minCornerSpeed = 2.0f;
             // Both halves take the same time, because the second is the first run backwards: 0 to
             // 2 mm/s at the corner, then 2 mm/s to 0. One trapezoid is therefore doubled.
             p.add(fixtures::polyline({{0, 0}, {50, 0}, {0, 0}}, false), p.layer(CutType::Line, 100), sim);
         },
         2 * trapezoid(50, 100, 0, 2, 3000),
         [](const MotionSimulator &, const std::vector<Move> &moves) {
             ASSERT_EQ(moves.size(), 2u);
             EXPECT_FLOAT_EQ(moves[1].entrySq, 4.0f);
         }},
        {"alternate passes on a streaming device: no travel between them",
         [](MotionSimulator &sim, Plan &p) {
             p.device.isStreaming = true;
             p.useDevice = true;
             // Two passes over an open path: the second runs from x = 100 back to 0, so the head
             // is already where it has to begin.
             p.add(fixtures::polyline({{0, 0}, {100, 0}}, false), p.layer(CutType::Line, 100, 2), sim);
         },
         // The turn at the far end is a full reversal, taken at minCornerSpeed.
         2 * trapezoid(100, 100, 0, 1, 3000),
         [](const MotionSimulator &, const std::vector<Move> &moves) {
             ASSERT_EQ(moves.size(), 2u);
             // A travel between the passes would show up as a move of negative power, and also as
             // a third move.
             EXPECT_EQ(litMoves(moves), 2);
             EXPECT_TRUE(samePoint(moves[1].end, {0, 0}));
         }},
        {"closed path on a streaming device: passes run the same way",
         [](MotionSimulator &sim, Plan &p) {
             p.device.isStreaming = true;
             p.useDevice = true;
             p.add(fixtures::rect(0, 0, 10, 10), p.layer(CutType::Line, 100, 2), sim);
         },
         kNoTime,
         [](const MotionSimulator &, const std::vector<Move> &moves) {
             // Four sides in two passes make eight moves, so index 4 is the first side of the
             // second pass. If that pass ran backwards, its first side would end at another
             // corner.
             ASSERT_EQ(moves.size(), 8u);
             EXPECT_TRUE(samePoint(moves[4].end, moves[0].end));
         }},
        {"DSP rows: approach, lit and unlit moves, overscan v²/(2a) at both ends",
         [](MotionSimulator &sim, Plan &p) {
             p.useDevice = true; // neither streaming nor galvo
             CutSetting *fill = p.layer(CutType::Fill, 100);
             auto path = std::make_unique<PathShape>();
             // The first row has cuts from 0 to 5 and from 8 to 12 with a 3 mm gap, and the second
             // row runs back from 12 to 0 at y = 1. The primitives share no vertices, so the gap
             // exists only as the space between two of them.
             const Point2 pts[] = {{0, 0}, {5, 0}, {8, 0}, {12, 0}, {12, 1}, {0, 1}};
             for (Point2 q : pts)
                 path->verts.append(PathVertex::at(q));
             path->prims.append({PathPrimitive::Line, 0, 1});
             path->prims.append({PathPrimitive::Line, 2, 3});
             path->prims.append({PathPrimitive::Line, 4, 5});
             p.add(std::move(path), fill, sim);
             // From x = -10 the approach to the overscan point is a real move of its own, the
             // first in the list below.
             sim.startPoint = {-10, 0};
         },
         kNoTime,
         [](const MotionSimulator &sim, const std::vector<Move> &moves) {
             EXPECT_TRUE(sim.dspScan);
             // 100 mm/s at 3000 mm/s² needs 10000 / 6000 = 1.667 mm to get up to speed, so the
             // first row is run from -1.667 to 13.667.
             const float o = 100.0f * 100.0f / (2.0f * 3000.0f);
             const Point2 ends[] = {{-o, 0},     {0, 0},  {5, 0},  {8, 0},  {12, 0}, {12 + o, 0},
                                    {12 + o, 1}, {12, 1}, {0, 1},  {-o, 1}};
             // Lit are only the two cuts of the first row and the one of the second. The run-ups,
             // the gap, the step to the next row and the last overscan are dark.
             const bool lit[] = {false, false, true, false, true, false, false, false, true, false};
             // The sizes have to agree before the loop, since it indexes both tables by the move
             // number.
             ASSERT_EQ(moves.size(), std::size(ends));
             for (size_t i = 0; i < moves.size(); ++i) {
                 SCOPED_TRACE(i);
                 EXPECT_TRUE(samePoint(moves[i].end, ends[i])) << moves[i].end.x << ", " << moves[i].end.y;
                 EXPECT_EQ(moves[i].power >= 0.0f, lit[i]);
             }
         }},
        {"fast white scan with speed 0: gaps at the rapid speed",
         [](MotionSimulator &sim, Plan &p) {
             p.device.isStreaming = true;
             p.device.setBool(QStringLiteral("Sim_FastWhiteScan"), true);
             // Zero is a valid value for this key. It does not mean a standstill but hands the gap
             // over to the rapid speed.
             p.device.setFloat(QStringLiteral("Sim_FastWhiteScanSpeed"), 0.0f);
             p.useDevice = true;
             auto path = std::make_unique<PathShape>();
             // The two cuts leave a gap of 20 mm from x = 10 to 30, which becomes the dark move at
             // index 1. A streaming device adds no overscan, so three moves are all there is.
             path->addLine({0, 0}, {10, 0});
             path->addLine({30, 0}, {40, 0});
             p.add(std::move(path), p.layer(CutType::Fill, 100), sim);
         },
         kNoTime,
         [](const MotionSimulator &sim, const std::vector<Move> &moves) {
             ASSERT_EQ(moves.size(), 3u);
             EXPECT_LT(moves[1].power, 0.0f);
             EXPECT_FLOAT_EQ(std::sqrt(moves[1].nominalSq), sim.rapidSpeed);
         }},
        {"without fast white scan: gaps at the cut speed",
         [](MotionSimulator &sim, Plan &p) {
             p.device.isStreaming = true;
             p.useDevice = true;
             auto path = std::make_unique<PathShape>();
             path->addLine({0, 0}, {10, 0});
             path->addLine({30, 0}, {40, 0});
             p.add(std::move(path), p.layer(CutType::Fill, 100), sim);
         },
         kNoTime,
         [](const MotionSimulator &, const std::vector<Move> &moves) {
             ASSERT_EQ(moves.size(), 3u);
             // This is the layer's own speed, so the head crosses the gap as if it were cutting.
             EXPECT_FLOAT_EQ(std::sqrt(moves[1].nominalSq), 100.0f);
         }},
        {"SwapXYOutput on a streaming device: X runs at the Y limit",
         [](MotionSimulator &sim, Plan &p) {
             p.device.isStreaming = true;
             // With the swap, motion along X gets the 400 mm/s of Y. The time becomes 0.3833 s
             // instead of 0.3667 s, well apart at the tolerance of 1e-4.
             p.device.setBool(QStringLiteral("SwapXYOutput"), true);
             p.useDevice = true;
             p.add(fixtures::polyline({{0, 0}, {100, 0}}, false), p.layer(CutType::Line, 5000), sim);
         },
         100.0 / 400.0 + 400.0 / 3000.0, nullptr},
        {"SwapXYOutput on a DSP device is ignored",
         [](MotionSimulator &sim, Plan &p) {
             // The device is neither streaming nor galvo, so X keeps its 500 mm/s: 0.2 s + 0.1667
             // s.
             p.device.setBool(QStringLiteral("SwapXYOutput"), true);
             p.useDevice = true;
             p.add(fixtures::polyline({{0, 0}, {100, 0}}, false), p.layer(CutType::Line, 5000), sim);
         },
         100.0 / 500.0 + 500.0 / 3000.0, nullptr},
        {"wobble 0.04: circles of 8 segments",
         [](MotionSimulator &sim, Plan &p) {
             p.device.isGalvo = true;
             p.useDevice = true;
             CutSetting *line = p.layer(CutType::Line, 100);
             line->mainSubLayer().wobbleEnable = true;
             line->mainSubLayer().wobbleSize = 0.04f;
             // The step is longer than the 10 mm path, so only the circle at its start fits.
             line->mainSubLayer().wobbleStep = 1000.0f; // one circle
             p.add(fixtures::polyline({{0, 0}, {10, 0}}, false), line, sim);
         },
         kNoTime,
         [](const MotionSimulator &, const std::vector<Move> &moves) {
             ASSERT_EQ(moves.size(), 9u); // the approach, then the circle
             EXPECT_EQ(litMoves(moves), 8);
             // The size is the diameter, so the circle begins 0.02 beside the path. The last move
             // ends at the same point, which shows that the circle is closed.
             EXPECT_TRUE(samePoint(moves[0].end, {0, 0.02f}));
             EXPECT_TRUE(samePoint(moves.back().end, {0, 0.02f}));
         }},
        {"wobble 1: circles of 12 segments, one per step",
         [](MotionSimulator &sim, Plan &p) {
             p.device.isGalvo = true;
             p.useDevice = true;
             CutSetting *line = p.layer(CutType::Line, 100);
             line->mainSubLayer().wobbleEnable = true;
             line->mainSubLayer().wobbleSize = 1.0f;
             // The next circle would be at x = 12, past the end of the 10 mm path.
             line->mainSubLayer().wobbleStep = 4.0f; // circles at x = 0, 4, 8
             p.add(fixtures::polyline({{0, 0}, {10, 0}}, false), line, sim);
         },
         kNoTime,
         [](const MotionSimulator &, const std::vector<Move> &moves) {
             // 3 circles of 13 points; the first point of the first is the approach, the
             // others join the circles with the laser on.
             ASSERT_EQ(moves.size(), 39u);
             EXPECT_EQ(litMoves(moves), 38);
             // Moves 0 to 12 draw the first circle with its approach, so move 13 is the join to
             // the first point of the second circle, at x = 4 and half the size to the side.
             EXPECT_TRUE(samePoint(moves[13].end, {4, 0.5f}));
         }},
        {"finish point: the return is a rapid from rest, counted as travel",
         [](MotionSimulator &sim, Plan &p) {
             p.add(fixtures::polyline({{0, 0}, {100, 0}}, false), p.layer(CutType::Line, 100), sim);
             sim.hasFinishPoint = true;
             sim.finishPoint = {0, 0};
         },
         1.0 + rampTime + trapezoid(100, 400, 0, 0, 3000),
         [](const MotionSimulator &sim, const std::vector<Move> &moves) {
             ASSERT_EQ(moves.size(), 2u);
             EXPECT_LT(moves[1].power, 0.0f);
             // The cut has come to rest before the rapid begins, which is why the expected time is
             // the plain sum of two separate profiles.
             EXPECT_EQ(moves[1].entrySq, 0.0f);
             EXPECT_FLOAT_EQ(std::sqrt(moves[1].nominalSq), 400.0f);
             EXPECT_TRUE(samePoint(moves[1].end, {0, 0}));
             EXPECT_NEAR(sim.travelDistance, 100.0, 1e-4);
             EXPECT_NEAR(sim.travelTime, trapezoid(100, 400, 0, 0, 3000), 1e-4);
         }},
        {"finish point straight ahead: the cut still ends at rest",
         [](MotionSimulator &sim, Plan &p) {
             p.add(fixtures::polyline({{0, 0}, {50, 0}}, false), p.layer(CutType::Line, 100), sim);
             sim.hasFinishPoint = true;
             // The finish point lies on the line of the cut. Without the forced stop the joint
             // would be run through at speed, as in the straight continuation case. The return
             // needs 26.67 mm to reach 400 mm/s and as much to stop, more than its 50 mm, so the
             // trapezoid formula does not apply to it.
             sim.finishPoint = {100, 0};
         },
         // The way on is too short to reach the rapid speed: a triangle of 2 sqrt(L / a).
         trapezoid(50, 100, 0, 0, 3000) + 2 * std::sqrt(50.0 / 3000.0), nullptr},
        {"finish point after a fill: the return takes the machine's acceleration, not the scan's",
         [](MotionSimulator &sim, Plan &p) {
             p.device.isStreaming = true;
             // The scan acceleration is set very low so that a mix-up shows: at 100 mm/s² the 100
             // mm return would take 2 s instead of 0.3833 s.
             p.device.setFloat(QStringLiteral("Sim_ScanAccelX"), 100.0f);
             p.useDevice = true;
             auto path = std::make_unique<PathShape>();
             path->addLine({0, 0}, {10, 0});
             p.add(std::move(path), p.layer(CutType::Fill, 10), sim);
             sim.hasFinishPoint = true;
             sim.finishPoint = {110, 0};
         },
         kNoTime,
         [](const MotionSimulator &, const std::vector<Move> &moves) {
             ASSERT_FALSE(moves.empty());
             EXPECT_TRUE(samePoint(moves.back().end, {110, 0}));
             // Only the last move is judged, since the time of the fill depends on the scan
             // settings and is not the subject here.
             EXPECT_NEAR(moves.back().time, trapezoid(100, 400, 0, 0, 3000), 1e-4);
         }},
        {"finish point where the last cut ends: nothing more",
         [](MotionSimulator &sim, Plan &p) {
             p.add(fixtures::polyline({{0, 0}, {100, 0}}, false), p.layer(CutType::Line, 100), sim);
             sim.hasFinishPoint = true;
             // The distance to go is zero, and a move of no length must not enter the plan: it
             // would add to the move count.
             sim.finishPoint = {100, 0};
         },
         1.0 + rampTime,
         [](const MotionSimulator &, const std::vector<Move> &moves) { EXPECT_EQ(moves.size(), 1u); }},
        {"empty plan: no time, average speed 0",
         [](MotionSimulator &sim, Plan &p) {
             // The path has no vertices at all, so the walk finds an item but no move in it.
             p.add(std::make_unique<PathShape>(), p.layer(CutType::Line, 100), sim);
         },
         0.0,
         [](const MotionSimulator &sim, const std::vector<Move> &moves) {
             EXPECT_TRUE(moves.empty());
             EXPECT_EQ(sim.segmentCount, 0);
             // With no distance and no time, a plain division would give NaN. The result has to be
             // a real zero.
             EXPECT_EQ(sim.averageSpeed, 0.0);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        MotionSimulator sim;
        Plan plan;
        c.build(sim, plan);
        // The settings are loaded after build, once the device has its keys.
        sim.loadSettings(plan.useDevice ? &plan.device : nullptr);
        const float total = sim.run();
        if (c.expectedTime != kNoTime) {
            EXPECT_NEAR(total, c.expectedTime, 1e-4);
        }
        if (c.check) {
            // Playback resets the totals and uses up the ring. It therefore runs on a copy, and
            // the checks still see what run left in the original.
            MotionSimulator replay = sim;
            const std::vector<Move> moves = playAll(replay);
            c.check(sim, moves);
            // Playing back adds up the same move times as the estimate, so the two totals must
            // agree to double precision, not just within the tolerance above.
            EXPECT_DOUBLE_EQ(replay.totalTime, sim.totalTime);
        }
    }
}

// A mixed plan of many more moves than the ring holds: a rectangle, a raster of short
// segments (triangular profiles) and a zigzag.
void buildMixedPlan(MotionSimulator &sim, Plan &plan)
{
    plan.device.isStreaming = true;
    plan.useDevice = true;
    plan.add(fixtures::rect(5, 5, 40, 20), plan.layer(CutType::Line, 80, 2), sim);
    auto raster = std::make_unique<PathShape>();
    // Even rows run from x = 0 up and odd rows from x = 20 down, with a cut of 1.2 mm every 2.5
    // mm. Row 0 ends at 18.7 and row 1 begins at 20, so the rows alternate like a real raster.
    for (int row = 0; row < 12; ++row) {
        const float y = 30.0f + row * 0.1f;
        for (int k = 0; k < 8; ++k) {
            const float x = (row % 2 ? 20.0f - k * 2.5f : k * 2.5f);
            raster->addLine({x, y}, {x + (row % 2 ? -1.2f : 1.2f), y});
        }
    }
    plan.add(std::move(raster), plan.layer(CutType::Fill, 300), sim);
    plan.add(fixtures::polyline({{0, 50}, {3, 52}, {6, 50}, {9, 52}, {12, 50}, {60, 50}}, false),
             plan.layer(CutType::Line, 150), sim);
    // The settings are already loaded when this returns, so callers can go straight to run or
    // restart.
    sim.loadSettings(&plan.device);
}

TEST(MotionSimulator, PlaybackToTheEndGivesTheEstimate)
{
    MotionSimulator sim;
    Plan plan;
    buildMixedPlan(sim, plan);
    const float total = sim.run();
    const int segments = sim.segmentCount;
    // With more than two rings of moves the ring has to be refilled during the walk, so the tests
    // that follow cover the wrap and not just the first filling.
    ASSERT_GT(segments, 2 * MotionSimulator::kRingSize);

    sim.restart(false);
    EXPECT_EQ(sim.segmentCount, segments); // kept without resetTotals
    // A clock far beyond the end, but finite, lets step finish every move.
    sim.playbackTime = 1e9;
    Point2 s, e;
    float power = 0, fraction = 0;
    while (sim.step(s, e, power, fraction)) {
    }
    EXPECT_EQ(sim.consumedCount, segments);
    EXPECT_FLOAT_EQ(float(sim.totalTime), total);
    int32_t item = 0, pass = 0, prim = 0;
    // Once the last move is consumed there is nothing to name, and position answers with the laser
    // off and a fraction of 0.
    EXPECT_FALSE(sim.currentIds(item, pass, prim));
    sim.position(s, e, power, fraction);
    EXPECT_EQ(fraction, 0.0f);
    EXPECT_EQ(power, -1.0f);
}

// The distance played back rises continuously with the clock: no jump larger than the fastest
// speed allows and no step back, within each move as across moves, and it ends at the plan's
// length.
TEST(MotionSimulator, PlaybackFractionRisesContinuouslyToOne)
{
    MotionSimulator sim;
    Plan plan;
    buildMixedPlan(sim, plan);
    const double total = sim.run();
    const double length = sim.totalDistance;

    // Entry n is the path length after n moves, with a leading 0 for none. It can thus be indexed
    // directly by consumedCount, up to and including the full count.
    std::vector<double> consumedLength; // length of the first n moves
    {
        MotionSimulator replay = sim;
        consumedLength.push_back(0.0);
        for (const Move &m : playAll(replay))
            consumedLength.push_back(consumedLength.back() + (m.end - m.start).length());
    }
    // A diagonal can run both axes at their limits at once, hence the factor sqrt2. With the
    // default limits the bound is 500 * sqrt2, about 707 mm/s.
    const double vmax = std::max(sim.rapidSpeed, std::max(sim.maxSpeedX, sim.maxSpeedY)) * std::sqrt(2.0);
    const int samples = 4000;
    const double dt = total / samples;
    double previous = 0.0;
    bool sawPartial = false;
    for (int i = 0; i <= samples; ++i) {
        // Each sample plays from the beginning again, so it depends only on its clock and not on
        // how earlier samples were stepped.
        sim.restart(false);
        sim.playbackTime = i * dt;
        Point2 s, e;
        float power = 0, fraction = 0;
        // The last call, which returns false, leaves the move in progress and its fraction in the
        // variables. The sum below needs them.
        while (sim.step(s, e, power, fraction)) {
        }
        ASSERT_GE(fraction, 0.0f);
        ASSERT_LE(fraction, 1.0f);
        // At least one sample must land inside a move, or the checks on the fraction would have
        // proved nothing.
        sawPartial |= fraction > 0.01f && fraction < 0.99f;
        const double played = consumedLength[size_t(sim.consumedCount)] + fraction * (e - s).length();
        // The allowance of 1e-3 mm covers float rounding in the positions and the fraction.
        ASSERT_GE(played, previous - 1e-3) << "at t = " << sim.playbackTime;
        ASSERT_LE(played - previous, vmax * dt + 1e-3) << "at t = " << sim.playbackTime;
        previous = played;
    }
    EXPECT_TRUE(sawPartial);
    EXPECT_NEAR(previous, length, 1e-2);
}

TEST(MotionSimulatorSettings, DefaultsAndKeysRoundTrip)
{
    MotionSimSettings galvo;
    // These five values are chosen away from the defaults, so that a reset by setGalvoDefaults
    // would be seen.
    galvo.cornerTolerance = 0.5f;
    galvo.minCornerSpeed = 3.0f;
    galvo.fastWhiteScanSpeed = 250.0f;
    galvo.speedFactor = 1.5f;
    galvo.globalFactor = 0.5f;
    galvo.setGalvoDefaults();
    EXPECT_EQ(galvo.maxSpeedX, 7000.0f);
    EXPECT_EQ(galvo.scanAccelY, 1500000.0f);
    EXPECT_EQ(galvo.rapidSpeed, 7000.0f);
    EXPECT_TRUE(galvo.fastWhiteScan);
    // The five fields the galvo column leaves alone.
    EXPECT_EQ(galvo.cornerTolerance, 0.5f);
    EXPECT_EQ(galvo.minCornerSpeed, 3.0f);
    EXPECT_EQ(galvo.fastWhiteScanSpeed, 250.0f);
    EXPECT_EQ(galvo.speedFactor, 1.5f);
    EXPECT_EQ(galvo.globalFactor, 0.5f);

    DeviceDefinition device;
    galvo.maxSpeedZ = 55.0f; // no key: not saved
    galvo.save(&device);
    // The count catches a key that is added or dropped without a change to this test.
    EXPECT_EQ(device.Settings.size(), 13);
    MotionSimSettings read;
    read.readDeviceKeys(&device);
    EXPECT_EQ(read.maxSpeedX, galvo.maxSpeedX);
    EXPECT_EQ(read.maxAccelY, galvo.maxAccelY);
    EXPECT_EQ(read.cornerTolerance, galvo.cornerTolerance);
    EXPECT_EQ(read.fastWhiteScan, galvo.fastWhiteScan);
    EXPECT_EQ(read.globalFactor, galvo.globalFactor);
    // The saved object held 55, yet the reader still has its default, as this field does not pass
    // through the device.
    EXPECT_EQ(read.maxSpeedZ, 100.0f);

    read.setGantryDefaults();
    EXPECT_EQ(read.maxSpeedX, 500.0f);
    EXPECT_FALSE(read.fastWhiteScan);
    // A null device must neither crash nor change a field: the gantry values are still there
    // afterwards.
    read.readDeviceKeys(nullptr);
    read.save(nullptr);
    EXPECT_EQ(read.maxSpeedY, 400.0f);
}

// Values that would divide by zero keep the field and name the key in the log.
TEST(MotionSimulatorSettings, IgnoresLimitsThatWouldDivideByZero)
{
    struct Case
    {
        const char *key;
        double value;
        bool accepted;
        // The member pointer lets one loop read the field that belongs to each key.
        float MotionSimSettings::*field;
    };
    const Case cases[] = {
        {"Sim_MaxSpeedX", 0.0, false, &MotionSimSettings::maxSpeedX},
        {"Sim_MaxAccelY", -10.0, false, &MotionSimSettings::maxAccelY},
        {"Sim_ScanAccelX", 0.0, false, &MotionSimSettings::scanAccelX},
        {"Sim_RapidSpeed", 0.0, false, &MotionSimSettings::rapidSpeed},
        {"Sim_SpeedFactor", 0.0, false, &MotionSimSettings::speedFactor},
        {"Sim_GlobalFactor", -1.0, false, &MotionSimSettings::globalFactor},
        {"Sim_MaxSpeedY", 1e300, false, &MotionSimSettings::maxSpeedY}, // infinite as a float
        {"Sim_CornerTolerance", 0.0, true, &MotionSimSettings::cornerTolerance},
        {"Sim_MinCornerSpeed", 0.0, true, &MotionSimSettings::minCornerSpeed},
        {"Sim_FastWhiteScanSpeed", 0.0, true, &MotionSimSettings::fastWhiteScanSpeed},
        {"Sim_MinCornerSpeed", -2.0, false, &MotionSimSettings::minCornerSpeed},
        {"Sim_MaxSpeedX", 250.0, true, &MotionSimSettings::maxSpeedX},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key);
        DeviceDefinition device;
        // The value goes into the map as a double, so 1e300 reaches the reader whole and only
        // becomes infinite when it is narrowed to float.
        device.Settings.insert(QString::fromLatin1(c.key), c.value);
        MotionSimSettings settings;
        // This is the default of a fresh object. A rejected key must leave exactly this value
        // behind.
        const float before = settings.*c.field;
        testsupport::LogCapture log;
        settings.readDeviceKeys(&device);
        if (c.accepted) {
            EXPECT_EQ(settings.*c.field, float(c.value));
            EXPECT_FALSE(log.contains(QString::fromLatin1(c.key)));
        } else {
            EXPECT_EQ(settings.*c.field, before);
            EXPECT_TRUE(log.contains(QString::fromLatin1(c.key))) << log.messages().join('\n').toStdString();
        }
    }
}

TEST(MotionSimulatorSettings, LoadsTheGalvoJumpSpeedAndSwapsOnlyOnce)
{
    struct Case
    {
        const char *name;
        // A missing key and a key of zero both end at 4000, but only the zero is logged, so the
        // two have to be told apart.
        bool hasKey;
        double jump;
        float expected;
        bool logged;
    };
    const Case cases[] = {
        {"missing", false, 0.0, 4000.0f, false},
        {"given", true, 6000.0, 6000.0f, false},
        {"zero", true, 0.0, 4000.0f, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        DeviceDefinition device;
        device.isGalvo = true;
        if (c.hasKey)
            device.setFloat(QStringLiteral("Default_JumpSpeed"), float(c.jump));
        MotionSimulator sim;
        testsupport::LogCapture log;
        sim.loadSettings(&device);
        EXPECT_TRUE(sim.galvoMode);
        EXPECT_FALSE(sim.dspScan);
        EXPECT_EQ(sim.rapidSpeed, c.expected);
        EXPECT_EQ(log.contains(QStringLiteral("Default_JumpSpeed")), c.logged);
    }

    // Loading the same swapped device again gives the same limits, not the unswapped ones.
    DeviceDefinition device;
    device.isStreaming = true;
    device.setBool(QStringLiteral("SwapXYOutput"), true);
    // Only X gets the lower acceleration. After the swap it has to appear at Y, while X works with
    // the 3000 that Y had.
    device.setFloat(QStringLiteral("Sim_MaxAccelX"), 1000.0f);
    MotionSimulator sim;
    // If a second load swapped fields that were already swapped, X would be back at 500 here.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        sim.loadSettings(&device);
        EXPECT_EQ(sim.maxSpeedX, 400.0f);
        EXPECT_EQ(sim.maxSpeedY, 500.0f);
        EXPECT_EQ(sim.maxAccelY, 1000.0f);
        EXPECT_EQ(sim.workAccelX, 3000.0f);
    }
    // Loading without a device also clears what the previous one left behind: the swapped limits
    // and the streaming flag.
    sim.loadSettings(nullptr);
    EXPECT_EQ(sim.maxSpeedX, 500.0f);
    EXPECT_FALSE(sim.isStreaming);
}

// A scan path whose rows begin with a primitive leading off the row still advances: that
// primitive alone is a row.
TEST(MotionSimulator, ScanRowThatLeavesItsRowStillAdvances)
{
    MotionSimulator sim;
    Plan plan;
    plan.useDevice = true;
    auto path = std::make_unique<PathShape>();
    // The first segment goes straight up from y = 0 to y = 1, so its end is not on the row where
    // it starts. A walk that collects only segments staying on the row would take none and never
    // move on.
    const Point2 pts[] = {{0, 0}, {0, 1}, {10, 1}, {10, 2}};
    for (Point2 q : pts)
        path->verts.append(PathVertex::at(q));
    for (int i = 0; i < 3; ++i)
        path->prims.append({PathPrimitive::Line, i, i + 1});
    plan.add(std::move(path), plan.layer(CutType::Fill, 60, 2), sim);
    sim.loadSettings(&plan.device);
    testsupport::LogCapture log;
    const float total = sim.run();
    EXPECT_GT(total, 0.0f);
    EXPECT_TRUE(std::isfinite(total));
    // Per pass: rows {0}, {1}, {2}, each an approach, its primitive and an overscan.
    MotionSimulator replay = sim;
    const std::vector<Move> moves = playAll(replay);
    // Three segments in each of two passes: none is dropped and none is played twice.
    EXPECT_EQ(litMoves(moves), 6);
    EXPECT_TRUE(log.contains(QStringLiteral("segments:")));
}

TEST(MotionSimulator, LogsANonFiniteTotalAsItIs)
{
    MotionSimulator sim;
    Plan plan;
    // With a speed of 0 the time is a length divided by zero, which is infinite in floating point.
    // The log must say so instead of splitting it into minutes and seconds.
    plan.add(fixtures::polyline({{0, 0}, {10, 0}}, false), plan.layer(CutType::Line, 0), sim);
    sim.loadSettings(nullptr);
    testsupport::LogCapture log;
    const float total = sim.run();
    EXPECT_TRUE(std::isinf(total));
    EXPECT_TRUE(log.contains(QStringLiteral("total time: inf"))) << log.messages().join('\n').toStdString();

    MotionSimulator timed;
    Plan line;
    // The ramps bring the total to 120.0167 s. The expected text 2:00.01 shows that the hundredths
    // are cut off, not rounded.
    line.add(fixtures::polyline({{0, 0}, {0, 6000}}, false), line.layer(CutType::Line, 50), timed);
    timed.loadSettings(nullptr);
    log.clear();
    timed.run(); // 120 s + 1/60 s of ramps
    EXPECT_TRUE(log.contains(QStringLiteral("total time: 2:00.01 distance: 6000"))) << log.messages().join('\n').toStdString();
}

} // namespace

namespace {

// Each wobble item runs at its own speed: the walk takes the next item's settings even when the
// last one ended inside its wobble run.
TEST(MotionSimulator, ItemAfterAWobbleRunUsesItsOwnSpeed)
{
    MotionSimulator sim;
    Plan plan;
    plan.device.isGalvo = true;
    const float speeds[] = {100.0f, 10.0f};
    for (int i = 0; i < 2; ++i) {
        CutSetting *line = plan.layer(CutType::Line, speeds[i]);
        line->mainSubLayer().wobbleEnable = true;
        line->mainSubLayer().wobbleSize = 0.04f;
        line->mainSubLayer().wobbleStep = 1000.0f;
        // Each path is 1 mm long with a wobble step of 1000, so an item is a single circle and its
        // walk ends while still in the wobble run.
        plan.add(fixtures::polyline({{i * 5.0f, 0}, {i * 5.0f + 1, 0}}, false), line, sim);
    }
    sim.loadSettings(&plan.device);
    // No estimate is needed first: restart alone makes the moves ready for stepping.
    sim.restart(true);
    sim.playbackTime = 1e9;
    std::vector<float> litSpeeds[2];
    for (;;) {
        int32_t item = 0, pass = 0, prim = 0;
        if (!sim.currentIds(item, pass, prim))
            break;
        // As in playAll, the block is read while it is still at the tail. The approach is dark and
        // runs at another speed, so only lit moves are collected.
        const MotionBlock &b = sim.blocks[size_t(sim.tail)];
        if (b.power >= 0.0f)
            litSpeeds[item].push_back(std::sqrt(b.nominalSq));
        Point2 s, e;
        float power = 0, fraction = 0;
        // currentIds has just named a move and the clock is far ahead, so step must succeed.
        // Stopping here otherwise also keeps the loop from running forever.
        ASSERT_TRUE(sim.step(s, e, power, fraction));
    }
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        // One circle of size 0.04 has eight segments, so any other count means that moves went to
        // the wrong item.
        ASSERT_EQ(litSpeeds[i].size(), 8u);
        for (float v : litSpeeds[i])
            EXPECT_FLOAT_EQ(v, speeds[i]);
    }
}

} // namespace

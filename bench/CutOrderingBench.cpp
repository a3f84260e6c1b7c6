// Travel optimiser speed on one pass of 25,000 flattened shapes (5,000 letters in lines of
// text, 20,000 small circles in a grid), with every option and with ReduceTravel alone, next
// to a plain greedy nearest neighbour over the paths' start points on the same shapes: the
// least work any greedy order does. Each reports the total weighted travel it leaves.

#include "core/AppGlobals.h"
#include "document/shapes/PathShape.h"
#include "planning/CutOrderGraph.h"
#include "planning/OrderContext.h"
#include "document/pathengine/PathTree.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

namespace {

constexpr int kLetterColumns = 100;
constexpr int kLetterRows = 50;
constexpr int kCircleColumns = 200;
constexpr int kCircleRows = 100;
constexpr int kCircleVertices = 24;
constexpr int kLetterArcVertices = 12;
constexpr float kLetterPitch = 6.0f;
constexpr float kCirclePitch = 4.5f;
constexpr float kCircleRadius = 1.5f;
constexpr Point2 kBed{1000.0f, 800.0f};
constexpr float kWeightX = OrderContext::kDefaultWeightX;
constexpr float kWeightY = OrderContext::kDefaultWeightY;

std::unique_ptr<PathShape> closedPolygon(const std::vector<Point2> &pts)
{
    auto path = std::make_unique<PathShape>();
    const int n = static_cast<int>(pts.size());
    for (Point2 p : pts)
        path->verts.append(PathVertex::at(p));
    for (int i = 0; i < n; ++i)
        path->prims.append(PathPrimitive{PathPrimitive::Line, i, (i + 1) % n});
    return path;
}

// A "C"-like glyph: an outer and an inner arc joined at a gap, turned per letter.
std::vector<Point2> letter(Point2 centre, float turn)
{
    const float gap = 0.9f;
    std::vector<Point2> pts;
    for (int i = 0; i <= kLetterArcVertices; ++i) {
        const float a = turn + gap / 2 + (2 * std::numbers::pi_v<float> - gap) * i / kLetterArcVertices;
        pts.push_back(centre + Point2(std::cos(a), std::sin(a)) * 2.6f);
    }
    for (int i = kLetterArcVertices; i >= 0; --i) {
        const float a = turn + gap / 2 + (2 * std::numbers::pi_v<float> - gap) * i / kLetterArcVertices;
        pts.push_back(centre + Point2(std::cos(a), std::sin(a)) * 1.6f);
    }
    return pts;
}

std::vector<Point2> circle(Point2 centre)
{
    std::vector<Point2> pts;
    for (int i = 0; i < kCircleVertices; ++i) {
        const float a = 2 * std::numbers::pi_v<float> * i / kCircleVertices;
        pts.push_back(centre + Point2(std::cos(a), std::sin(a)) * kCircleRadius);
    }
    return pts;
}

struct Job
{
    std::vector<std::unique_ptr<PathShape>> owned;
    QList<Shape *> list;
    CutOrderGraph graph;
    PathTree tree;

    Job()
    {
        for (int r = 0; r < kLetterRows; ++r)
            for (int c = 0; c < kLetterColumns; ++c)
                add(letter({5.0f + kLetterPitch * c, kBed.y - 5.0f - kLetterPitch * r},
                           0.37f * static_cast<float>((r * kLetterColumns + c) % 17)));
        for (int r = 0; r < kCircleRows; ++r)
            for (int c = 0; c < kCircleColumns; ++c)
                add(circle({5.0f + kCirclePitch * c, 5.0f + kCirclePitch * r}));
        tree.logTiming = false;
        tree.build(list, false, false, true);
        graph.collectReady();
    }

    void add(const std::vector<Point2> &pts)
    {
        owned.push_back(closedPolygon(pts));
        list.append(owned.back().get());
        graph.addNode(owned.back().get(), OrderNode::ShapeNode);
    }
};

double weighted(Point2 a, Point2 b)
{
    return std::hypot((b.x - a.x) * kWeightX, (b.y - a.y) * kWeightY);
}

// Total travel of cutting the list in order, each path from its first primitive.
double travelOf(const QList<Shape *> &order)
{
    Point2 at;
    double total = 0.0;
    for (const Shape *s : order) {
        const auto *p = static_cast<const PathShape *>(s);
        total += weighted(at, p->vertexPos(p->prims.at(0).p0));
        at = p->vertexPos(p->prims.at(p->primCount() - 1).p1);
    }
    return total;
}

void runOptimizer(benchmark::State &state, uint32_t flags)
{
    appGlobals.workspace.machineSize = kBed;
    double travel = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        auto job = std::make_unique<Job>();
        OrderContext ctx;
        ctx.shapes = job->list;
        ctx.modes = {OrderContext::ByScore};
        ctx.flags = flags;
        ctx.graph = &job->graph;
        ctx.pathTree = &job->tree;
        state.ResumeTiming();
        ctx.run();
        state.PauseTiming();
        travel = travelOf(ctx.shapes);
        job.reset();
        state.ResumeTiming();
    }
    state.counters["shapes"] = kLetterRows * kLetterColumns + kCircleRows * kCircleColumns;
    state.counters["travel_mm"] = travel;
}

void BM_OptimizeByScoreAllFlags(benchmark::State &state)
{
    using O = OrderContext;
    runOptimizer(state, O::InnerToOuter | O::ByDirection | O::ReduceTravel | O::HideBacklash
                            | O::ReduceDirChanges | O::OptimalEntryPoint | O::ChooseCorners
                            | O::AllowReverse);
}
BENCHMARK(BM_OptimizeByScoreAllFlags)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_OptimizeByScoreReduceTravel(benchmark::State &state)
{
    runOptimizer(state, OrderContext::ReduceTravel);
}
BENCHMARK(BM_OptimizeByScoreReduceTravel)->Unit(benchmark::kMillisecond)->Iterations(2);

// The floor: each step scans the start points of every remaining path, nothing else.
void BM_GreedyNearestFloor(benchmark::State &state)
{
    double travel = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        auto job = std::make_unique<Job>();
        std::vector<Point2> starts, ends;
        for (const Shape *s : std::as_const(job->list)) {
            const auto *p = static_cast<const PathShape *>(s);
            starts.push_back(p->vertexPos(p->prims.at(0).p0));
            ends.push_back(p->vertexPos(p->prims.at(p->primCount() - 1).p1));
        }
        state.ResumeTiming();
        std::vector<int> remaining(starts.size());
        for (size_t i = 0; i < remaining.size(); ++i)
            remaining[i] = static_cast<int>(i);
        QList<Shape *> order;
        order.reserve(job->list.size());
        Point2 at;
        while (!remaining.empty()) {
            size_t best = 0;
            float bestCost = 1e30f;
            for (size_t k = 0; k < remaining.size(); ++k) {
                const Point2 d = starts[remaining[k]] - at;
                const float cost = Point2(d.x * kWeightX, d.y * kWeightY).lengthSquared();
                if (cost < bestCost) {
                    bestCost = cost;
                    best = k;
                }
            }
            const int i = remaining[best];
            remaining.erase(remaining.begin() + static_cast<std::ptrdiff_t>(best));
            order.append(job->list[i]);
            at = ends[i];
        }
        benchmark::DoNotOptimize(order.data());
        state.PauseTiming();
        travel = travelOf(order);
        job.reset();
        state.ResumeTiming();
    }
    state.counters["shapes"] = kLetterRows * kLetterColumns + kCircleRows * kCircleColumns;
    state.counters["travel_mm"] = travel;
}
BENCHMARK(BM_GreedyNearestFloor)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

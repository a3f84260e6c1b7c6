// Travel optimiser speed on one pass of 25,000 flattened shapes (5,000 letters in lines of
// text, 20,000 small circles in a grid), with every option and with ReduceTravel alone, next
// to a plain greedy nearest neighbour over the paths' start points on the same shapes: the
// least work any greedy order does; and the same kind of job with every option at 5,000, 10,000
// and 25,000 shapes. Each reports the total weighted travel it leaves.

#include "core/AppGlobals.h"
#include "document/shapes/PathShape.h"
#include "planning/CutOrderGraph.h"
#include "planning/OrderContext.h"
#include "document/pathengine/PathTree.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <iterator>
#include <cmath>
#include <memory>
#include <numbers>
#include <random>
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

    // A fifth of the shapes letters, the rest circles, on grids as wide as the full job's.
    explicit Job(int shapes = kLetterRows * kLetterColumns + kCircleRows * kCircleColumns)
    {
        const int letterRows = shapes / 5 / kLetterColumns;
        const int circleRows = (shapes - letterRows * kLetterColumns) / kCircleColumns;
        for (int r = 0; r < letterRows; ++r)
            for (int c = 0; c < kLetterColumns; ++c)
                add(letter({5.0f + kLetterPitch * c, kBed.y - 5.0f - kLetterPitch * r},
                           0.37f * static_cast<float>((r * kLetterColumns + c) % 17)));
        for (int r = 0; r < circleRows; ++r)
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

void runOptimizer(benchmark::State &state, uint32_t flags,
                  int shapes = kLetterRows * kLetterColumns + kCircleRows * kCircleColumns)
{
    appGlobals.workspace.machineSize = kBed;
    double travel = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        auto job = std::make_unique<Job>(shapes);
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
    state.counters["shapes"] = shapes;
    state.counters["travel_mm"] = travel;
}

constexpr uint32_t kAllOptions = OrderContext::InnerToOuter | OrderContext::ByDirection | OrderContext::ReduceTravel
                                 | OrderContext::HideBacklash | OrderContext::ReduceDirChanges
                                 | OrderContext::OptimalEntryPoint | OrderContext::ChooseCorners
                                 | OrderContext::AllowReverse;

void BM_OptimizeByScoreAllFlags(benchmark::State &state)
{
    runOptimizer(state, kAllOptions);
}
BENCHMARK(BM_OptimizeByScoreAllFlags)->Unit(benchmark::kMillisecond)->Iterations(2);

// The same letters and circles at several sizes with every option on, where the smooth-entry,
// turn and backlash terms decide most steps: how the time grows with the job.
void BM_LettersAndCirclesAllOptions(benchmark::State &state)
{
    runOptimizer(state, kAllOptions, static_cast<int>(state.range(0)));
}
BENCHMARK(BM_LettersAndCirclesAllOptions)->Arg(5000)->Arg(10000)->Arg(25000)->Unit(benchmark::kMillisecond)
    ->Iterations(1)->UseRealTime();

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

namespace {

// A traced photo as a tracer hands it over: blobs on a jittered grid, each an outline of 12 to
// 40 wobbly vertices around up to three holes and islands nested inside it, in the tracer's
// row order. The four ordering options a user turns on for such a job.
constexpr uint32_t kTracedFlags = OrderContext::InnerToOuter | OrderContext::ReduceTravel
                                  | OrderContext::AllowReverse | OrderContext::OptimalEntryPoint;
constexpr float kBlobPitch = 3.0f;

struct TracedJob
{
    std::vector<std::unique_ptr<PathShape>> owned;
    QList<Shape *> list;
    CutOrderGraph graph;
    PathTree tree;

    explicit TracedJob(int outlines)
    {
        std::mt19937 rng(11);
        std::uniform_real_distribution<float> unit(0.0f, 1.0f);
        std::uniform_int_distribution<int> depthOf(1, 4);
        std::uniform_int_distribution<int> verticesOf(12, 40);
        const int side = static_cast<int>(std::ceil(std::sqrt(outlines / 2.5)));
        int made = 0;
        for (int cell = 0; made < outlines; ++cell) {
            const Point2 c(5.0f + kBlobPitch * (cell % side) + 0.6f * unit(rng),
                           5.0f + kBlobPitch * (cell / side) + 0.6f * unit(rng));
            const int depth = std::min(depthOf(rng), outlines - made);
            for (int d = 0; d < depth; ++d) {
                const float r = 1.3f * (1.0f - 0.22f * static_cast<float>(d));
                const int n = verticesOf(rng);
                std::vector<Point2> pts;
                for (int i = 0; i < n; ++i) {
                    const float a = 2.0f * std::numbers::pi_v<float> * i / n;
                    const float rr = r * (0.92f + 0.08f * unit(rng));
                    pts.push_back(c + Point2(std::cos(a), std::sin(a)) * rr);
                }
                owned.push_back(closedPolygon(pts));
                list.append(owned.back().get());
                graph.addNode(owned.back().get(), OrderNode::ShapeNode);
                ++made;
            }
        }
        tree.logTiming = false;
        tree.build(list, false, false, true);
        graph.collectReady();
    }
};

// MeerK40t's planner on the same kind of job and machine: outlines and seconds.
struct PeerFigure
{
    int outlines;
    double seconds;
};
constexpr PeerFigure kMeerK40t[] = {{1000, 25.3}, {2000, 84.4}, {5000, 597.0}};
constexpr double kMeerK40tExponent = 1.97;

// The traced job ordered with the four options: the order search's time per outline count, and
// beside it MeerK40t's figure at that count, measured where it was, else fitted from its largest.
void BM_TracedImageOrder(benchmark::State &state)
{
    appGlobals.workspace.machineSize = kBed;
    const int outlines = static_cast<int>(state.range(0));
    double travel = 0.0;
    double seconds = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        auto job = std::make_unique<TracedJob>(outlines);
        OrderContext ctx;
        ctx.shapes = job->list;
        ctx.modes = {OrderContext::ByScore};
        ctx.flags = kTracedFlags;
        ctx.graph = &job->graph;
        ctx.pathTree = &job->tree;
        state.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        ctx.run();
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        state.PauseTiming();
        travel = travelOf(ctx.shapes);
        job.reset();
        state.ResumeTiming();
    }
    const PeerFigure &last = kMeerK40t[std::size(kMeerK40t) - 1];
    double peerSeconds = last.seconds * std::pow(static_cast<double>(outlines) / last.outlines,
                                                 kMeerK40tExponent);
    for (const PeerFigure &peer : kMeerK40t)
        if (peer.outlines == outlines)
            peerSeconds = peer.seconds;
    state.counters["outlines"] = outlines;
    state.counters["travel_mm"] = travel;
    state.counters["meerk40t_s"] = peerSeconds;
    state.counters["meerk40t_over_ours"] = peerSeconds / seconds;
}
BENCHMARK(BM_TracedImageOrder)->Arg(1000)->Arg(2000)->Arg(5000)->Arg(25000)->Arg(100000)->Arg(400000)
    ->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

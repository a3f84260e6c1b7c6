// Docking: the dock edge tree against a plain scan of every obstacle edge, on 50 000 obstacle
// edges and the moving edges of 500 shapes (the answers must agree); insertion from 5 000 to
// 50 000 edges, which must grow no worse than n log n; and Dock Left of the 500 shapes through
// the whole command.

#include "core/AppGlobals.h"
#include "core/geometry/SegmentGap.h"
#include "document/CutLayerLists.h"
#include "document/DocumentPrefs.h"
#include "document/LaserDocument.h"
#include "document/shapeops/DockEdge.h"
#include "document/shapeops/DockGeometry.h"
#include "document/shapes/PathShape.h"
#include "document/shapes/ShapeSelection.h"
#include "document/undo/UndoStack.h"
#include "ui/shapeops/DockShapes.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <map>
#include <memory>
#include <random>

namespace {

constexpr float kAreaW = 4000.0f;
constexpr float kAreaH = 3000.0f;
// 2,000 obstacles with 25 facing edges each give the 50,000 edges of the query benchmarks.
constexpr int kObstacles = 2000; // 50-gons: 25 edges each face the movers
constexpr int kPolygonSides = 50;
constexpr int kMovers = 500;

PathShape *polygon(Point2 centre, float radius)
{
    auto *p = new PathShape;
    for (int i = 0; i < kPolygonSides; ++i) {
        // With 50 sides a quarter turn is 12.5 steps, so without the 0.01 offset the edge from
        // corner 12 to 13 would lie level. The small turn tilts it, and 25 edges face each way.
        const float a = 6.2831855f * float(i) / float(kPolygonSides) + 0.01f;
        p->verts.append(PathVertex::at(centre + Point2(radius * std::cos(a), radius * std::sin(a))));
    }
    for (int i = 0; i < kPolygonSides; ++i)
        p->prims.append(PathPrimitive{PathPrimitive::Line, i, (i + 1) % kPolygonSides});
    p->cutSetting = cutSettingAt(1, false);
    p->markChanged();
    return p;
}

// Obstacles on the left of the sheet, movers on the right, all at random heights.
struct Sheet
{
    Sheet()
    {
        appGlobals.document = &doc;
        appGlobals.undoStack.clear();
        appGlobals.workspace.machineSize = Point2(kAreaW, kAreaH);
        DocumentPrefs::setDockPrefs(false, false, 0.5f);
        // The fixed seed gives the tree and the scan benchmarks the same sheet. Obstacles reach at
        // most x = 2003 and movers begin at 2096 or beyond, so each mover starts clear of the
        // obstacles on its left.
        std::mt19937 rng(117);
        std::uniform_real_distribution<float> y(20.0f, kAreaH - 20.0f);
        std::uniform_real_distribution<float> left(20.0f, 2000.0f);
        std::uniform_real_distribution<float> right(2100.0f, kAreaW - 20.0f);
        for (int i = 0; i < kObstacles; ++i) {
            // Inside braces the draws are evaluated left to right, so x is taken from the
            // generator before y.
            Shape *s = polygon({left(rng), y(rng)}, 3.0f);
            doc.addShape(s, true);
            obstacles.append(s);
        }
        for (int i = 0; i < kMovers; ++i) {
            Shape *s = polygon({right(rng), y(rng)}, 4.0f);
            doc.addShape(s, true);
            movers.append(s);
        }
    }
    ~Sheet()
    {
        // The selection and the undo stack are emptied first, because doc is destroyed only after
        // this body has finished.
        appGlobals.selection->clear();
        appGlobals.undoStack.clear();
        appGlobals.document = nullptr;
        DocumentPrefs::setDockPrefs(true, true, 0.0f);
    }
    LaserDocument doc;
    QList<Shape *> obstacles;
    QList<Shape *> movers;
};

// The tree of the obstacles' edges facing +x (Dock Left), and the movers' edges facing -x.
struct Query
{
    explicit Query(const Sheet &sheet)
    {
        // The tree starts as the left border of the sheet, a vertical edge at x = 0 over the full
        // height. It is what a mover meets when no obstacle is in its way. Insertion may return a
        // new root, so the result has to replace the old pointer each time.
        root = new DockEdge({0, 0}, {0, kAreaH}, DockEdge::FacesPlusX);
        root->touching = true;
        for (Shape *s : sheet.obstacles)
            root = insertShapeEdges(root, s, DockEdge::FacesPlusX);
        for (Shape *s : sheet.movers)
            moving.append(shapeDockEdges(s, DockEdge::FacesMinusX));
    }
    ~Query()
    {
        // The movers' edges are never inserted into the tree, so deleting the root does not reach
        // them and they are freed list by list.
        delete root;
        for (QList<DockEdge *> &edges : moving)
            qDeleteAll(edges);
    }
    DockEdge *root = nullptr;
    QList<QList<DockEdge *>> moving;
};

// Goes down to the leftmost node and then follows the next links, which visit the edges in order
// without recursion. The root must not be null. The count includes the sheet border that Query
// puts in first.
int treeSize(const DockEdge *root)
{
    const DockEdge *e = root;
    while (e->left)
        e = e->left;
    int n = 0;
    for (; e; e = e->next)
        ++n;
    return n;
}

// The plain scan: every edge of the tree under the same rules, for one mover's edges.
float scanDistance(const DockEdge *root, const QList<DockEdge *> &moving)
{
    const DockEdge *first = root;
    while (first->left)
        first = first->left;
    // Starting the minimum at kNoDistance means a mover that meets nothing returns that value, so
    // it has to be larger than any real gap.
    float best = DockEdge::kNoDistance;
    for (const DockEdge *m : moving) {
        const Point2 m0(m->x0, m->y0), m1(m->x1, m->y1);
        for (const DockEdge *p = first; p; p = p->next) {
            // Skips an edge that shares no span with the mover's edge, or that lies wholly to its
            // right. For a mover edge between x = 2200 and 2201, an obstacle edge from 2300 to
            // 2301 is dropped because 2300 > 2201.
            if (!p->overlapsSpan(*m) || std::min(p->x0, p->x1) > std::max(m->x0, m->x1))
                continue;
            float gap = 0.0f;
            // A gap of zero counts, as the two edges touch. A negative one means the obstacle edge
            // is already past the mover's edge, and it is ignored.
            if (segmentGapX(m0, m1, Point2(p->x0, p->y0), Point2(p->x1, p->y1), &gap) && gap >= 0.0f)
                best = std::min(best, gap);
        }
    }
    return best;
}

void BM_DockQueryTree(benchmark::State &state)
{
    Sheet sheet;
    // Query is declared after Sheet and so destroyed before it: the edges go while the shapes they
    // were built from still exist.
    Query q(sheet);
    for (auto _ : state) {
        float sum = 0.0f;
        for (const QList<DockEdge *> &edges : q.moving) {
            float d = 0.0f;
            q.root->freeDistanceOfEdges(edges, &d);
            sum += d;
        }
        // Keeps the sum observable, so the compiler cannot drop the queries.
        benchmark::DoNotOptimize(sum);
    }
    state.counters["obstacle_edges"] = treeSize(q.root);
}
BENCHMARK(BM_DockQueryTree)->Unit(benchmark::kMillisecond);

void BM_DockQueryScan(benchmark::State &state)
{
    Sheet sheet;
    Query q(sheet);
    // The scan must give the tree's answers.
    for (const QList<DockEdge *> &edges : q.moving) {
        float d = 0.0f;
        q.root->freeDistanceOfEdges(edges, &d);
        // The comparison is exact, with no tolerance, so the tree has to reach the very same float
        // as the scan. It runs before the timed loop, and a mismatch ends the benchmark with an
        // error instead of a figure.
        if (d != scanDistance(q.root, edges)) {
            state.SkipWithError("the scan and the tree disagree");
            return;
        }
    }
    for (auto _ : state) {
        float sum = 0.0f;
        for (const QList<DockEdge *> &edges : q.moving)
            sum += scanDistance(q.root, edges);
        benchmark::DoNotOptimize(sum);
    }
    state.counters["obstacle_edges"] = treeSize(q.root);
}
BENCHMARK(BM_DockQueryScan)->Unit(benchmark::kMillisecond);

void BM_DockEdgeInsert(benchmark::State &state)
{
    const int n = int(state.range(0));
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> coord(0.0f, 3000.0f);
    std::uniform_real_distribution<float> len(0.0f, 5.0f);
    // The end points are drawn before timing starts, so the loop measures only allocating and
    // inserting edges.
    std::vector<std::pair<Point2, Point2>> ends;
    for (int i = 0; i < n; ++i) {
        const Point2 a(coord(rng), coord(rng));
        // The second end is 0 to 5 higher than the first and up to 2.5 to either side. Offsets
        // drawn as 1 and 4 give (-1.5, +4).
        ends.push_back({a, a + Point2(len(rng) - 2.5f, len(rng))});
    }
    for (auto _ : state) {
        DockEdge *root = new DockEdge(ends[0].first, ends[0].second, DockEdge::FacesPlusX);
        for (int i = 1; i < n; ++i)
            root = root->insert(new DockEdge(ends[size_t(i)].first, ends[size_t(i)].second, DockEdge::FacesPlusX));
        benchmark::DoNotOptimize(root);
        // Freeing the tree is kept out of the figure, since only insertion is to be fitted against
        // n log n.
        state.PauseTiming();
        delete root;
        state.ResumeTiming();
    }
    // Passes n to the library, which the Complexity call at registration needs to fit the growth
    // curve over the four sizes.
    state.SetComplexityN(n);
}
BENCHMARK(BM_DockEdgeInsert)->Arg(5000)->Arg(10000)->Arg(20000)->Arg(50000)->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oNLogN);

// The same keys into std::multimap, a balanced tree of the standard library: how much of the
// growth past n log n is the memory of a pointer tree rather than the insertion itself.
void BM_MultimapInsertReference(benchmark::State &state)
{
    const int n = int(state.range(0));
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> coord(0.0f, 3000.0f);
    std::uniform_real_distribution<float> len(0.0f, 5.0f);
    std::vector<float> keys;
    for (int i = 0; i < n; ++i) {
        const float y = coord(rng);
        coord(rng);
        len(rng);
        keys.push_back(y + len(rng));
    }
    for (auto _ : state) {
        // Built on the heap so that it can be deleted while the timer is paused, as in
        // BM_DockEdgeInsert. A multimap keeps equal keys, so the tree always ends with n nodes.
        auto *tree = new std::multimap<float, int>;
        for (int i = 0; i < n; ++i)
            tree->emplace(keys[size_t(i)], i);
        benchmark::DoNotOptimize(tree);
        state.PauseTiming();
        delete tree;
        state.ResumeTiming();
    }
    state.SetComplexityN(n);
}
BENCHMARK(BM_MultimapInsertReference)->Arg(5000)->Arg(10000)->Arg(20000)->Arg(50000)->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oNLogN);

// Lets the dock command run without a window: it is handed a progress object that ignores its
// values and never reports a cancel, so each run goes to the end.
class NeverCancel final : public DockDialogs
{
    struct Progress final : DockProgress
    {
        void setValue(int) override {}
        bool wasCanceled() override { return false; }
    };

public:
    std::unique_ptr<DockProgress> open(const QString &, int) override { return std::make_unique<Progress>(); }
};

void BM_DockLeft500(benchmark::State &state)
{
    Sheet sheet;
    NeverCancel dialogs;
    for (auto _ : state) {
        dockShapes(sheet.movers, Dock::TowardMinusX, &dialogs, nullptr);
        state.PauseTiming();
        // Undo puts the shapes back, so that the next pass docks from the same positions. It must
        // come before clear, which would leave nothing to undo.
        appGlobals.undoStack.undo();
        appGlobals.undoStack.clear();
        state.ResumeTiming();
    }
}
// Fixed at two passes, so the library does not repeat this long command to settle on a count of
// its own.
BENCHMARK(BM_DockLeft500)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

#include "document/pathengine/OffsetEngine.h"

#include "core/LogHandler.h"
#include "document/CutSetting.h"
#include "document/DocumentPrefs.h"
#include "document/LayerPaletteEntry.h"
#include "document/shapes/GroupShape.h"
#include "document/shapes/PathShape.h"
#include "document/pathengine/PathTree.h"

#include <QCoreApplication>
#include <QDebug>
#include <QElapsedTimer>
#include <QProgressDialog>
#include <QThread>

#include <polyclipping/clipper.hpp>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <exception>
#include <new>
#include <numeric>
#include <system_error>
#include <thread>
#include <vector>

namespace {

// The offsetter's settings at construction; compute replaces them.
constexpr double kInitialMiterLimit = 2.0;
constexpr double kInitialArcTolerance = 0.25;
constexpr double kMiterLimit = 10.0;
// Automatic arc tolerance (offsetter units): finer for small distances, where the rounding
// of a corner is a visible part of the answer.
constexpr float kCoarseArcDistance = 0.2f;
constexpr double kCoarseArcTolerance = 2.0;
constexpr double kFineArcTolerance = 0.8;

// Flattening tolerances: coarse for live previews, otherwise the output tolerance capped.
constexpr float kFastFlattenTolerance = 0.125f;
constexpr float kMaxFlattenTolerance = 0.03125f;
// Arcs are fitted within a quarter of the output tolerance.
constexpr float kArcFitFactor = 0.25f;

constexpr float kMinReferenceArea = 0.01f;
constexpr qint64 kProgressIntervalMs = 200;
constexpr int kNestingDialogRange = 1000;
constexpr int kNestingDialogWidth = 300;
constexpr int kNestingDialogDelayMs = 300;
// The ring-ordering tree's share of the engine's progress range.
constexpr int kRingTreeProgressSpan = 3;

// Ring start choice: a start straight ahead of the last direction is cheaper than one
// behind, by up to this share of the travel.
constexpr float kTurnCostBase = 1.025f;
constexpr float kSameSpotDistance = 1e-5f;

ClipperLib::JoinType joinFor(int32_t cornerStyle)
{
    switch (cornerStyle) {
    case OffsetEngine::SquareCorners:
        return ClipperLib::jtSquare;
    case OffsetEngine::MiterCorners:
        return ClipperLib::jtMiter;
    default:
        return ClipperLib::jtRound;
    }
}

ClipperLib::EndType openEndFor(int32_t cornerStyle)
{
    switch (cornerStyle) {
    case OffsetEngine::SquareCorners:
        return ClipperLib::etOpenSquare;
    case OffsetEngine::MiterCorners:
        return ClipperLib::etOpenButt;
    default:
        return ClipperLib::etOpenRound;
    }
}

// Document coordinates to offsetter units. The offsetter's integers are 64-bit, so a
// coordinate far outside any work area still converts without overflow.
ClipperLib::IntPoint toClipper(Point2 p, double scale)
{
    return {static_cast<ClipperLib::cInt>(std::llround(p.x * scale)),
            static_cast<ClipperLib::cInt>(std::llround(p.y * scale))};
}

// One closed straight-line path per answer path; null when it has no points. The lists are
// sized once and written in place: a default vertex is what PathVertex::at gives (control
// points unset), so only the positions need writing.
static_assert(PathVertex{} == PathVertex::at(Point2(0.0f, 0.0f)));

PathShape *pathFromRing(const ClipperLib::Path &ring, double scale, CutSetting *setting)
{
    if (ring.empty())
        return nullptr;
    auto *path = new PathShape;
    path->cutSetting = setting;
    const auto count = static_cast<qsizetype>(ring.size());
    auto &verts = path->verts.items;
    verts.resize(count);
    PathVertex *v = verts.data();
    for (qsizetype i = 0; i < count; ++i) {
        v[i].vx = static_cast<float>(static_cast<double>(ring[static_cast<size_t>(i)].X) / scale);
        v[i].vy = static_cast<float>(static_cast<double>(ring[static_cast<size_t>(i)].Y) / scale);
    }
    // A chain of lines closing back to the first vertex; a single point has none.
    if (count >= 2) {
        auto &prims = path->prims.items;
        prims.resize(count);
        PathPrimitive *l = prims.data();
        const int last = static_cast<int>(count) - 1;
        for (int i = 0; i < last; ++i)
            l[i] = PathPrimitive{PathPrimitive::Line, i, i + 1};
        l[last] = PathPrimitive{PathPrimitive::Line, last, 0};
    }
    return path;
}

// Moves every non-group descendant of the group into out (top-level children first, then
// the contents of each inner group in turn) and deletes the emptied inner groups.
void takeLeaves(GroupShape *group, QList<Shape *> &out)
{
    QList<GroupShape *> pending{group};
    for (qsizetype g = 0; g < pending.size(); ++g) {
        GroupShape *current = pending[g];
        while (Shape *child = current->firstChild()) {
            current->removeChild(child, false);
            if (child->kind() == ShapeKind::Group)
                pending.append(static_cast<GroupShape *>(child));
            else
                out.append(child);
        }
    }
    for (qsizetype g = 1; g < pending.size(); ++g)
        delete pending[g];
}


// How far past its input an offset can reach, per unit of distance: a round join or end
// puts its points on the circle of the distance (the arc tolerance only cuts chords inside
// it), a butt end stays on it, a square one reaches its corner (sqrt 2), a miter its limit,
// which the offsetter never takes below 2. The slack covers the offsetter's rounding to
// whole units.
constexpr double kRoundReach = 1.0;
constexpr double kSquareReach = 1.5;
constexpr double kOffsetterMinMiterReach = 2.0;
constexpr double kReachSlack = 4.0;

// Winding number of a closed path around a point; nonzero inside any part of it, however the
// path crosses itself.
int windingAround(const ClipperLib::IntPoint &p, const ClipperLib::Path &path)
{
    int winding = 0;
    const size_t n = path.size();
    for (size_t i = 0; i < n; ++i) {
        const ClipperLib::IntPoint &a = path[i];
        const ClipperLib::IntPoint &b = path[(i + 1) % n];
        const double side = static_cast<double>(b.X - a.X) * static_cast<double>(p.Y - a.Y)
                            - static_cast<double>(p.X - a.X) * static_cast<double>(b.Y - a.Y);
        if (a.Y <= p.Y) {
            if (b.Y > p.Y && side > 0)
                ++winding;
        } else if (b.Y <= p.Y && side < 0) {
            --winding;
        }
    }
    return winding;
}

double squaredDistanceToSegment(const ClipperLib::IntPoint &p, const ClipperLib::IntPoint &a,
                                const ClipperLib::IntPoint &b)
{
    const double dx = static_cast<double>(b.X - a.X);
    const double dy = static_cast<double>(b.Y - a.Y);
    const double px = static_cast<double>(p.X - a.X);
    const double py = static_cast<double>(p.Y - a.Y);
    const double length2 = dx * dx + dy * dy;
    const double t = length2 > 0.0 ? std::clamp((px * dx + py * dy) / length2, 0.0, 1.0) : 0.0;
    const double ex = px - t * dx;
    const double ey = py - t * dy;
    return ex * ex + ey * ey;
}

double cross(const ClipperLib::IntPoint &o, const ClipperLib::IntPoint &a, const ClipperLib::IntPoint &b)
{
    return static_cast<double>(a.X - o.X) * static_cast<double>(b.Y - o.Y)
           - static_cast<double>(a.Y - o.Y) * static_cast<double>(b.X - o.X);
}

// Segments within the distance of each other (crossing ones are at distance 0).
bool segmentsWithin(const ClipperLib::IntPoint &a0, const ClipperLib::IntPoint &a1, const ClipperLib::IntPoint &b0,
                    const ClipperLib::IntPoint &b1, double squaredReach)
{
    const double d0 = cross(a0, a1, b0);
    const double d1 = cross(a0, a1, b1);
    const double d2 = cross(b0, b1, a0);
    const double d3 = cross(b0, b1, a1);
    if (((d0 > 0 && d1 < 0) || (d0 < 0 && d1 > 0)) && ((d2 > 0 && d3 < 0) || (d2 < 0 && d3 > 0)))
        return true;
    return squaredDistanceToSegment(b0, a0, a1) <= squaredReach || squaredDistanceToSegment(b1, a0, a1) <= squaredReach
           || squaredDistanceToSegment(a0, b0, b1) <= squaredReach || squaredDistanceToSegment(a1, b0, b1) <= squaredReach;
}

struct Box
{
    ClipperLib::cInt left = 0;
    ClipperLib::cInt top = 0;
    ClipperLib::cInt right = 0;
    ClipperLib::cInt bottom = 0;
};

// The offsetter's own notion of a path's lowest point (greatest y, then least x) after it
// drops repeated points; false for a closed path it would drop as degenerate.
bool lowestPoint(const ClipperLib::Path &path, ClipperLib::IntPoint &lowest)
{
    size_t high = path.size() - 1;
    while (high > 0 && path[0] == path[high])
        --high;
    ClipperLib::IntPoint previous = path[0];
    lowest = path[0];
    int distinct = 0;
    for (size_t i = 1; i <= high; ++i) {
        if (path[i] == previous)
            continue;
        ++distinct;
        previous = path[i];
        if (path[i].Y > lowest.Y || (path[i].Y == lowest.Y && path[i].X < lowest.X))
            lowest = path[i];
    }
    return distinct >= 2;
}

bool lower(const ClipperLib::IntPoint &a, const ClipperLib::IntPoint &b)
{
    return a.Y > b.Y || (a.Y == b.Y && a.X < b.X);
}

// The offsetter sweeps from greatest y down and emits each answer path about where the sweep
// first meets it; merging separate answers on that point keeps their order close to what one
// call over everything gives.
struct SweepKey
{
    ClipperLib::cInt y = 0;
    ClipperLib::cInt x = 0;
};

SweepKey sweepKey(const ClipperLib::Path &path)
{
    SweepKey k{path.empty() ? 0 : path[0].Y, path.empty() ? 0 : path[0].X};
    for (const ClipperLib::IntPoint &p : path)
        if (p.Y > k.y || (p.Y == k.y && p.X < k.x))
            k = {p.Y, p.X};
    return k;
}

} // namespace

// The offsetter's input kept as runs, so that runs whose reach cannot meet are offset in
// calls of their own: one call over many outlines costs far more than the sum of its parts.
struct OffsetEngine::OffsetterInput
{
    struct Run
    {
        ClipperLib::Path points;
        ClipperLib::JoinType join = ClipperLib::jtRound;
        ClipperLib::EndType end = ClipperLib::etClosedPolygon;
        Box box;
    };

    std::vector<Run> runs;
    size_t parallelFromPoints = kParallelFromPoints;
    double miterLimit = kInitialMiterLimit;
    double arcTolerance = kInitialArcTolerance;

    void add(ClipperLib::Path points, ClipperLib::JoinType join, ClipperLib::EndType end)
    {
        Run run{std::move(points), join, end, {}};
        const ClipperLib::IntPoint first = run.points[0];
        run.box = {first.X, first.Y, first.X, first.Y};
        for (const ClipperLib::IntPoint &p : run.points) {
            run.box.left = std::min(run.box.left, p.X);
            run.box.right = std::max(run.box.right, p.X);
            run.box.top = std::min(run.box.top, p.Y);
            run.box.bottom = std::max(run.box.bottom, p.Y);
        }
        runs.push_back(std::move(run));
    }

    void executeAll(ClipperLib::Paths &answer, double delta) const
    {
        ClipperLib::ClipperOffset offsetter(miterLimit, arcTolerance);
        for (const Run &run : runs)
            offsetter.AddPath(run.points, run.join, run.end);
        offsetter.Execute(answer, delta);
    }

    // Whether the offsets of two runs whose boxes come within reach can meet. Far from its
    // outline an offset's winding is the outline's own, so they cannot when neither lies
    // inside the other (where a hole lies inside its outline) and their lines stay further
    // apart than both reaches.
    static bool meet(const Run &a, const Run &b, ClipperLib::cInt reach)
    {
        if (a.end == ClipperLib::etClosedPolygon && windingAround(b.points[0], a.points) != 0)
            return true;
        if (b.end == ClipperLib::etClosedPolygon && windingAround(a.points[0], b.points) != 0)
            return true;
        const auto near = [reach](const ClipperLib::IntPoint &p, const ClipperLib::IntPoint &q, const Box &box) {
            return std::max(p.X, q.X) + reach >= box.left && std::min(p.X, q.X) - reach <= box.right
                   && std::max(p.Y, q.Y) + reach >= box.top && std::min(p.Y, q.Y) - reach <= box.bottom;
        };
        // Only the segments near the other run's box can come within reach of it.
        const auto segmentsNear = [&near](const Run &run, const Box &box) {
            std::vector<size_t> out;
            const size_t n = run.points.size();
            // A closed run closes back to its start; a run of one point is a point.
            const size_t count = run.end == ClipperLib::etClosedPolygon ? n : std::max<size_t>(n - 1, 1);
            for (size_t i = 0; i < count; ++i)
                if (near(run.points[i], run.points[(i + 1) % n], box))
                    out.push_back(i);
            return out;
        };
        const std::vector<size_t> nearB = segmentsNear(a, b.box);
        if (nearB.empty())
            return false;
        const std::vector<size_t> nearA = segmentsNear(b, a.box);
        const double squaredReach = static_cast<double>(reach) * static_cast<double>(reach);
        const size_t na = a.points.size();
        const size_t nb = b.points.size();
        for (size_t i : nearB)
            for (size_t j : nearA)
                if (segmentsWithin(a.points[i], a.points[(i + 1) % na], b.points[j], b.points[(j + 1) % nb],
                                   squaredReach))
                    return true;
        return false;
    }

    // Groups of runs (by first run, runs in input order) whose offsets may meet.
    std::vector<std::vector<size_t>> groups(double delta) const
    {
        double reach = kRoundReach;
        for (const Run &run : runs) {
            if (run.join == ClipperLib::jtMiter)
                reach = std::max(reach, std::max(miterLimit, kOffsetterMinMiterReach));
            else if (run.join == ClipperLib::jtSquare || run.end == ClipperLib::etOpenSquare)
                reach = std::max(reach, kSquareReach);
        }
        const auto grow = static_cast<ClipperLib::cInt>(std::ceil(std::fabs(delta) * reach + kReachSlack));

        std::vector<size_t> root(runs.size());
        std::iota(root.begin(), root.end(), size_t{0});
        const auto find = [&](size_t i) {
            while (root[i] != i)
                i = root[i] = root[root[i]];
            return i;
        };
        // Sweep along the axis the outlines spread over most: a column of outlines swept
        // across would keep all of them active at once.
        ClipperLib::cInt minX = runs[0].box.left, maxX = minX, minY = runs[0].box.top, maxY = minY;
        for (const Run &run : runs) {
            minX = std::min(minX, run.box.left);
            maxX = std::max(maxX, run.box.left);
            minY = std::min(minY, run.box.top);
            maxY = std::max(maxY, run.box.top);
        }
        const bool alongX = maxX - minX >= maxY - minY;
        const auto lo = [alongX](const Box &b) { return alongX ? b.left : b.top; };
        const auto hi = [alongX](const Box &b) { return alongX ? b.right : b.bottom; };
        const auto crossLo = [alongX](const Box &b) { return alongX ? b.top : b.left; };
        const auto crossHi = [alongX](const Box &b) { return alongX ? b.bottom : b.right; };
        std::vector<size_t> byLow(runs.size());
        std::iota(byLow.begin(), byLow.end(), size_t{0});
        std::sort(byLow.begin(), byLow.end(), [&](size_t a, size_t b) {
            const ClipperLib::cInt la = lo(runs[a].box);
            const ClipperLib::cInt lb = lo(runs[b].box);
            return la < lb || (la == lb && a < b);
        });
        // Boxes grown by the reach on every side meet when both ranges overlap (touching
        // counts, so that no two answers can share a point).
        std::vector<size_t> active;
        for (size_t i : byLow) {
            const Box &b = runs[i].box;
            size_t kept = 0;
            for (size_t a : active) {
                const Box &o = runs[a].box;
                if (hi(o) + 2 * grow < lo(b))
                    continue;
                active[kept++] = a;
                if (crossLo(o) - 2 * grow <= crossHi(b) && crossLo(b) - 2 * grow <= crossHi(o)
                    && find(a) != find(i) && meet(runs[a], runs[i], 2 * grow)) {
                    const size_t ra = find(a);
                    const size_t rb = find(i);
                    if (ra != rb)
                        root[std::max(ra, rb)] = std::min(ra, rb);
                }
            }
            active.resize(kept);
            active.push_back(i);
        }
        std::vector<std::vector<size_t>> out;
        std::vector<size_t> groupOf(runs.size(), SIZE_MAX);
        for (size_t i = 0; i < runs.size(); ++i) {
            const size_t r = find(i);
            if (groupOf[r] == SIZE_MAX) {
                groupOf[r] = out.size();
                out.emplace_back();
            }
            out[groupOf[r]].push_back(i);
        }
        return out;
    }

    // The offsetter turns every closed path around when its lowest path runs clockwise. Calls
    // of their own then agree with one call only if each group's lowest path turns the way
    // the overall lowest one does.
    bool orientationAgrees(const std::vector<std::vector<size_t>> &parts) const
    {
        bool anyLowest = false;
        ClipperLib::IntPoint overall;
        bool overallTurn = false;
        std::vector<int8_t> turnOfPart(parts.size(), -1);
        for (size_t g = 0; g < parts.size(); ++g) {
            ClipperLib::IntPoint lowest;
            for (size_t i : parts[g]) {
                const Run &run = runs[i];
                ClipperLib::IntPoint p;
                if (run.end != ClipperLib::etClosedPolygon || !lowestPoint(run.points, p))
                    continue;
                if (turnOfPart[g] < 0 || lower(p, lowest)) {
                    lowest = p;
                    turnOfPart[g] = ClipperLib::Orientation(run.points) ? 1 : 0;
                }
            }
            if (turnOfPart[g] >= 0 && (!anyLowest || lower(lowest, overall))) {
                anyLowest = true;
                overall = lowest;
                overallTurn = turnOfPart[g] == 1;
            }
        }
        for (int8_t turn : turnOfPart)
            if (turn >= 0 && (turn == 1) != overallTurn)
                return false;
        return true;
    }

    void offsetGroup(const std::vector<size_t> &part, ClipperLib::Paths &answer, double delta) const
    {
        ClipperLib::ClipperOffset offsetter(miterLimit, arcTolerance);
        for (size_t i : part)
            offsetter.AddPath(runs[i].points, runs[i].join, runs[i].end);
        offsetter.Execute(answer, delta);
    }

    // Each group into its own answer slot. A large input spreads its groups over the machine's
    // threads, the calling thread among them, largest groups first so that none is left alone
    // with a big one at the end; the slots, and so the merge, are what one thread would fill.
    void offsetGroups(const std::vector<std::vector<size_t>> &parts, std::vector<ClipperLib::Paths> &answers,
                      double delta) const
    {
        std::vector<size_t> pointsOf(parts.size(), 0);
        size_t points = 0;
        for (size_t g = 0; g < parts.size(); ++g) {
            for (size_t i : parts[g])
                pointsOf[g] += runs[i].points.size();
            points += pointsOf[g];
        }
        const size_t threads = std::min<size_t>(parts.size(), size_t(std::max(QThread::idealThreadCount(), 1)));
        if (points < parallelFromPoints || threads < 2) {
            for (size_t g = 0; g < parts.size(); ++g)
                offsetGroup(parts[g], answers[g], delta);
            return;
        }
        std::vector<size_t> order(parts.size());
        std::iota(order.begin(), order.end(), size_t{0});
        std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return pointsOf[a] > pointsOf[b]; });
        std::atomic<size_t> next{0};
        std::vector<std::exception_ptr> failures(parts.size());
        const auto work = [&] {
            for (;;) {
                const size_t k = next.fetch_add(1, std::memory_order_relaxed);
                if (k >= order.size())
                    return;
                try {
                    offsetGroup(parts[order[k]], answers[order[k]], delta);
                } catch (...) {
                    failures[order[k]] = std::current_exception();
                    next.store(order.size(), std::memory_order_relaxed); // the answer is lost: stop
                }
            }
        };
        std::vector<std::thread> helpers;
        try {
            for (size_t t = 1; t < threads; ++t)
                helpers.emplace_back(work);
        } catch (const std::system_error &) {
            // No more threads to be had: the ones started and this one share the groups.
        }
        work();
        for (std::thread &helper : helpers)
            helper.join();
        for (const std::exception_ptr &failure : failures)
            if (failure)
                std::rethrow_exception(failure);
    }

    void execute(ClipperLib::Paths &answer, double delta) const
    {
        answer.clear();
        if (runs.size() < 2) {
            executeAll(answer, delta);
            return;
        }
        const std::vector<std::vector<size_t>> parts = groups(delta);
        if (parts.size() < 2 || !orientationAgrees(parts)) {
            executeAll(answer, delta);
            return;
        }
        std::vector<ClipperLib::Paths> answers(parts.size());
        offsetGroups(parts, answers, delta);

        // Merge, each group's answer keeping its own order. One call emits its answers in the
        // order its sweep first meets them; where two first meet on the same y its order comes
        // from an unstable sort over every outline in the call, so there the merge settles it
        // by x and then by group instead.
        struct Head
        {
            SweepKey key;
            size_t group;
            size_t at;
        };
        const auto after = [](const Head &a, const Head &b) {
            if (a.key.y != b.key.y)
                return a.key.y < b.key.y;
            if (a.key.x != b.key.x)
                return a.key.x > b.key.x;
            return a.group > b.group;
        };
        std::vector<Head> heap;
        size_t total = 0;
        for (size_t g = 0; g < answers.size(); ++g) {
            total += answers[g].size();
            if (!answers[g].empty())
                heap.push_back({sweepKey(answers[g][0]), g, 0});
        }
        std::make_heap(heap.begin(), heap.end(), after);
        answer.reserve(total);
        while (!heap.empty()) {
            std::pop_heap(heap.begin(), heap.end(), after);
            Head &h = heap.back();
            answer.push_back(std::move(answers[h.group][h.at]));
            if (++h.at < answers[h.group].size()) {
                h.key = sweepKey(answers[h.group][h.at]);
                std::push_heap(heap.begin(), heap.end(), after);
            } else {
                heap.pop_back();
            }
        }
    }
};

OffsetEngine::OffsetEngine()
    : input(std::make_unique<OffsetterInput>())
{
}

OffsetEngine::~OffsetEngine()
{
    clear();
}

void OffsetEngine::clear()
{
    qDeleteAll(flatPaths);
    flatPaths.clear();
    tree.reset();
}

float OffsetEngine::totalArea(Shape *shape)
{
    if (!shape)
        return 0.0f;
    if (shape->kind() == ShapeKind::Group) {
        float sum = 0.0f;
        for (Shape *c = static_cast<GroupShape *>(shape)->firstChild(); c; c = c->nextShape())
            sum += totalArea(c);
        return sum;
    }
    PathShape *outline = shape->outlinePath();
    return outline ? outline->signedArea(nullptr) : 0.0f;
}

CutSetting *OffsetEngine::majorityCutSetting() const
{
    int best = -1;
    for (int i = 0; i < layerCounts.size(); ++i)
        if (layerCounts[i] > 0 && (best < 0 || layerCounts[i] > layerCounts[best]))
            best = i;
    if (best >= 0 && best < layerSettings.size() && layerSettings[best])
        return layerSettings[best];
    for (CutSetting *s : layerSettings)
        if (s)
            return s;
    return nullptr;
}

void OffsetEngine::compute(bool fast, uint8_t arcFit)
{
    try {
        fastMode = fast;
        arcFitMode = arcFit;
        joinType = joinFor(cornerStyle);
        openEndType = openEndFor(cornerStyle);

        QElapsedTimer timer;
        timer.start();
        prepare();
        const qint64 prepMs = timer.restart();

        input->arcTolerance = arcTolerance != 0.0
                                      ? arcTolerance
                                      : (distance >= kCoarseArcDistance ? kCoarseArcTolerance
                                                                        : kFineArcTolerance);
        input->miterLimit = kMiterLimit;
        input->parallelFromPoints = parallelFromPoints;

        // Repeat mode starts with the cleaned-up outline itself (distance 0).
        int pass = repeat ? 0 : 1;
        float area = referenceArea;
        QElapsedTimer sinceUpdate; // invalid until the first update, which happens at once
        qint64 offsetMs = 0;
        qint64 buildMs = 0;
        QList<Shape *> rings;
        ClipperLib::Paths answer;
        const float outputArcTolerance = DocumentPrefs::outputTolerance() * kArcFitFactor;
        for (;;) {
            if (progressDialog && (!sinceUpdate.isValid() || sinceUpdate.elapsed() > kProgressIntervalMs)) {
                sinceUpdate.start();
                int value = 0;
                if (progressStart < progressEnd) {
                    const float span = static_cast<float>(progressEnd - progressStart);
                    value = progressStart + static_cast<int>(span - std::sqrt(area / referenceArea) * span);
                } else {
                    value = progressStart + (pass & 3);
                }
                progressDialog->setValue(value);
            }

            QElapsedTimer step;
            step.start();
            answer.clear();
            input->execute(answer, static_cast<double>(pass) * distance * scale);
            offsetMs += step.restart();

            CutSetting *setting = majorityCutSetting();
            GroupShape *group = answer.size() >= 2 ? new GroupShape : nullptr;
            PathShape *single = nullptr;
            for (ClipperLib::Path &ring : answer) {
                PathShape *path = pathFromRing(ring, scale, setting);
                // Handing each answer path's memory back at once lets the next paths reuse it.
                ClipperLib::Path().swap(ring);
                if (!path)
                    continue;
                if (!fastMode && arcFitMode == 1)
                    path->fitArcs(outputArcTolerance);
                if (group)
                    group->addChild(path, false);
                else
                    single = path;
            }
            if (group && !group->firstChild()) {
                delete group;
                group = nullptr;
            }
            result = group ? static_cast<Shape *>(group) : single;
            buildMs += step.elapsed();

            if (!repeat || !result)
                break;
            area = totalArea(result);
            rings.append(result);
            result = nullptr;
            ++pass;
            // Rings only come to an end when they shrink: a distance that does not shrink
            // would repeat the outline (or grow it) forever, so it gives the one ring.
            if (!(distance < 0.0f))
                break;
            if (progressDialog && progressDialog->wasCanceled())
                break;
        }

        if (repeat && !rings.isEmpty()) {
            auto *group = new GroupShape;
            for (qsizetype i = rings.size() - 1; i >= 0; --i)
                group->addChild(rings[i], false);
            orderRings(group);
            if (reverseOrder) {
                QList<Shape *> order;
                for (Shape *c = group->firstChild(); c; c = c->nextShape())
                    order.append(c);
                for (qsizetype i = order.size() - 2; i >= 0; --i) {
                    group->removeChild(order[i], false);
                    group->addChild(order[i], false);
                }
            }
            result = group;
        }

        if (fileLoggingOn.load())
            qDebug().noquote() << "Offset prep:" << prepMs << "compute:" << offsetMs << "build:" << buildMs;
    } catch (const std::bad_alloc &) {
        qWarning().noquote() << "Bad alloc in OffsetEngine";
        result = nullptr;
    } catch (const ClipperLib::clipperException &e) {
        qWarning().noquote() << "OffsetEngine: offsetter failed:" << e.what();
        result = nullptr;
    }
}

void OffsetEngine::prepare()
{
    const float tolerance = fastMode ? kFastFlattenTolerance
                                     : std::min(DocumentPrefs::outputTolerance(), kMaxFlattenTolerance);
    referenceArea = 0.0f;
    bool flattened = false;

    if (flatPaths.isEmpty() || tolerance != flattenTolerance) {
        flattened = true;
        // The layer tallies describe this input only; a setting left from earlier input
        // would otherwise label output whose input has no layer.
        layerCounts.clear();
        layerSettings.clear();
        clear();
        for (Shape *s : std::as_const(shapes))
            s->appendSubpaths(flatPaths, tolerance);

        if (!noNesting) {
            QProgressDialog dialog(QCoreApplication::translate("CutBuilder", "Computing Inner/Outer shapes..."),
                                   QString(), 0, kNestingDialogRange);
            dialog.setWindowFlag(Qt::WindowContextHelpButtonHint, false);
            dialog.setWindowModality(Qt::ApplicationModal);
            dialog.setMinimumWidth(kNestingDialogWidth);
            dialog.setMinimumDuration(kNestingDialogDelayMs);
            dialog.setValue(0);

            tree = std::make_unique<PathTree>();
            tree->logTiming = false;
            tree->includeOpen = false;
            tree->markShapes = true;
            tree->skipEdgeCheck = false;
            tree->build(flatPaths, false, false, true, &dialog, 0, kNestingDialogRange);

            // Outlines at even depth run counter-clockwise, holes clockwise: the offsetter
            // then grows outlines and shrinks holes whatever way they were drawn.
            for (Shape *s : std::as_const(flatPaths)) {
                PathTreeNode *node = tree->nodeOf.value(s);
                if (!node || !node->path)
                    continue;
                const bool oddDepth = (node->depth & 1) != 0;
                if ((node->area >= 0.0f && oddDepth) || (node->area < 0.0f && !oddDepth)) {
                    node->path->reverse();
                    referenceArea -= std::fabs(node->area);
                } else {
                    referenceArea += std::fabs(node->area);
                }
            }
            dialog.setValue(kNestingDialogRange);
            dialog.close();
        }
        flattenTolerance = tolerance;
    }

    if (referenceArea <= kMinReferenceArea)
        referenceArea = kMinReferenceArea;

    if (!flattened && joinType == lastJoinType && outerOnly == lastOuterOnly)
        return;

    lastJoinType = joinType;
    lastOuterOnly = outerOnly;
    input->runs.clear();
    input->runs.reserve(static_cast<size_t>(flatPaths.size()));
    for (Shape *s : std::as_const(flatPaths)) {
        if (outerOnly && tree) {
            const PathTreeNode *node = tree->nodeOf.value(s);
            if (node && node->depth > 0)
                continue;
        }
        addPath(s);
    }
}

void OffsetEngine::addPath(Shape *shape)
{
    if (!shape)
        return;
    if (shape->kind() == ShapeKind::Group) {
        for (Shape *c = static_cast<GroupShape *>(shape)->firstChild(); c; c = c->nextShape())
            addPath(c);
        return;
    }
    PathShape *path = shape->outlinePath();
    if (!path)
        return;

    if (path->cutSetting) {
        const LayerPaletteEntry *entry = path->paletteEntry();
        const int layer = entry ? entry->index : -1;
        if (layer >= 0) {
            while (layerCounts.size() <= layer)
                layerCounts.append(0);
            while (layerSettings.size() <= layer)
                layerSettings.append(nullptr);
            ++layerCounts[layer];
            layerSettings[layer] = path->cutSetting;
        }
    }

    const ClipperLib::JoinType join = static_cast<ClipperLib::JoinType>(joinType);
    const ClipperLib::EndType end =
        path->isClosed() ? ClipperLib::etClosedPolygon : static_cast<ClipperLib::EndType>(openEndType);
    const auto &prims = path->prims.items;
    const auto &verts = path->verts.items;
    // Runs go to the input as they are: one chain of lines (the usual outline) is one run of
    // one point more than it has lines.
    ClipperLib::Path run;
    run.reserve(static_cast<size_t>(prims.size()) + 1);
    int previousEnd = -1;
    for (const PathPrimitive &p : prims) {
        if (!p.isLine())
            continue; // flattened input has no curves
        if (p.p0 != previousEnd) {
            if (!run.empty()) {
                input->add(std::move(run), join, end);
                run = ClipperLib::Path();
            }
            run.push_back(toClipper(verts[p.p0].pos(), scale));
        }
        run.push_back(toClipper(verts[p.p1].pos(), scale));
        previousEnd = p.p1;
    }
    if (!run.empty())
        input->add(std::move(run), join, end);
}

void OffsetEngine::orderRings(GroupShape *group)
{
    QElapsedTimer timer;
    timer.start();

    QList<Shape *> list;
    takeLeaves(group, list);

    PathTree rings;
    rings.logTiming = true;
    rings.markShapes = true;
    rings.includeOpen = true;
    rings.skipEdgeCheck = true;
    rings.build(list, false, false, true, progressDialog, progressStart,
                progressStart + kRingTreeProgressSpan);

    bool firstEmitted = true;
    Point2 lastEnd;
    Point2 lastDir;
    // Innermost first, each ring starting near where the previous one ended and heading on
    // in the same direction.
    auto emitRing = [&](PathTreeNode *node) {
        auto *path = static_cast<PathShape *>(node->shape);
        const auto &prims = path->prims.items;
        if (prims.isEmpty()) {
            delete path;
            return;
        }
        if (!firstEmitted) {
            int best = 0;
            float bestCost = 0.0f;
            for (int i = 0; i < prims.size(); ++i) {
                const Point2 d = path->vertexPos(prims[i].p0) - lastEnd;
                const float len = d.length();
                float cost = len;
                if (len > kSameSpotDistance)
                    cost = len * (kTurnCostBase - (d / len).dot(lastDir));
                if (i == 0 || cost < bestCost) {
                    best = i;
                    bestCost = cost;
                }
            }
            if (best != 0)
                path->rotatePrimitives(best);
        }
        firstEmitted = false;
        const PathPrimitive &last = path->prims.items.last();
        lastEnd = path->vertexPos(last.p1);
        lastDir = (lastEnd - path->vertexPos(last.p0)).normalized();
        group->addChild(path, false);
    };

    while (!rings.nodes.isEmpty()) {
        PathTreeNode *deepest = rings.nodes.first();
        for (PathTreeNode *n : std::as_const(rings.nodes))
            if (n->depth > deepest->depth)
                deepest = n;
        PathTreeNode *node = deepest;
        for (;;) {
            PathTreeNode *parent = node->parent;
            if (node->shape)
                emitRing(node);
            rings.removeNode(node);
            if (!parent || !parent->children.isEmpty())
                break;
            node = parent;
        }
    }

    if (fileLoggingOn.load())
        qDebug().noquote() << "Offset post-sort took:" << timer.elapsed();
    rings.clear();
}

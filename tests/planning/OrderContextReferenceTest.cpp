// The travel optimiser under ReduceTravel, OptimalEntryPoint and AllowReverse against two
// references written here: the exhaustive best over every order, entry vertex and direction the
// graph allows, and a plain greedy nearest neighbour with the same weights.

#include "planning/OrderContext.h"

#include "planning/OrderingPass.h"

#include "support/PathBuilders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <limits>
#include <numbers>
#include <random>
#include <vector>

using fixtures::OrderingPass;

namespace {

// The freedom these flags give is what choices() spells out for both references; a change here
// must be matched there.
constexpr uint32_t kFlags =
    OrderContext::ReduceTravel | OrderContext::OptimalEntryPoint | OrderContext::AllowReverse;
// Travel along y costs half as much again as along x. Matching the greedy total depends on the
// optimiser weighing the axes in the same way.
constexpr double kWeightX = 1.0;
constexpr double kWeightY = 1.5;

struct Item
{
    std::vector<Point2> points;
    bool closed = true;
    std::vector<int> prerequisites; // indices cut before this one
};

// (entry, exit) pairs a shape may be cut with.
std::vector<std::pair<Point2, Point2>> choices(const Item &item)
{
    // A closed shape ends where it began, so each vertex is both entry and exit and direction adds
    // no further choice: a triangle gives 3 pairs. An open line can be entered only at its ends,
    // so it gives 2 pairs however many points it has.
    std::vector<std::pair<Point2, Point2>> out;
    if (item.closed) {
        for (Point2 p : item.points)
            out.push_back({p, p});
    } else {
        out.push_back({item.points.front(), item.points.back()});
        out.push_back({item.points.back(), item.points.front()});
    }
    return out;
}

double wdist(Point2 from, Point2 to)
{
    // From (0, 0) to (4, 2) the scaled legs are 4 and 3, so the cost is 5.
    return std::hypot((to.x - from.x) * kWeightX, (to.y - from.y) * kWeightY);
}

// Cells of a 3 x 3 grid, 100 mm each; a closed shape may hold a smaller one that is cut first.
std::vector<Item> layout(unsigned seed, int count)
{
    // The same seed repeats the same layout with one standard library, but another library may
    // shuffle and distribute differently, so no expected value may be tied to a particular seed.
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    std::vector<int> cells(9);
    for (int i = 0; i < 9; ++i)
        cells[i] = i;
    std::shuffle(cells.begin(), cells.end(), rng);
    std::vector<Item> items;
    // Each round uses up one cell and adds one or two items, so count must not exceed 9.
    int cell = 0;
    while (static_cast<int>(items.size()) < count) {
        // Cell 5 is column 2, row 1, giving origin (200, 100).
        const Point2 origin(100.0f * (cells[cell] % 3), 100.0f * (cells[cell] / 3));
        ++cell;
        const Point2 centre = origin + Point2(50, 50);
        if (unit(rng) < 0.3f) {
            Item line;
            line.closed = false;
            // Two to four points, each kept at least 10 from the cell border so that lines never
            // reach a neighbouring cell.
            const int n = 2 + static_cast<int>(unit(rng) * 3);
            for (int i = 0; i < n; ++i)
                line.points.push_back(origin + Point2(10 + 80 * unit(rng), 10 + 80 * unit(rng)));
            items.push_back(line);
            continue;
        }
        // Three to six vertices at 0.8 to 1.0 of the radius. An outer shape of 45 therefore stays
        // within the cell's half width of 50, and even its tightest triangle, with all vertices at
        // 36, keeps its sides 18 from the centre, clear of an inner shape of radius 12.
        auto polygon = [&](float radius) {
            Item p;
            const int sides = 3 + static_cast<int>(unit(rng) * 4);
            const float rot = unit(rng) * 6.283f;
            for (int i = 0; i < sides; ++i) {
                const float a = rot + 2.0f * std::numbers::pi_v<float> * i / sides;
                p.points.push_back(centre + Point2(std::cos(a), std::sin(a)) * radius * (0.8f + 0.2f * unit(rng)));
            }
            return p;
        };
        items.push_back(polygon(45));
        // The size test comes first so that an inner shape never pushes the list past count.
        if (static_cast<int>(items.size()) < count && unit(rng) < 0.5f) {
            const int outer = static_cast<int>(items.size()) - 1;
            items.push_back(polygon(12));
            items[outer].prerequisites.push_back(outer + 1);
        }
    }
    // List order must not already be a good order.
    std::vector<int> perm(items.size());
    for (size_t i = 0; i < perm.size(); ++i)
        perm[i] = static_cast<int>(i);
    std::shuffle(perm.begin(), perm.end(), rng);
    // perm maps new slot to old index, and where is its inverse, needed to renumber prerequisites
    // as items move. With perm {2, 0, 1}, where is {1, 2, 0}: item 0 with prerequisite 1 lands in
    // slot 1 with prerequisite 2.
    std::vector<int> where(items.size());
    for (size_t i = 0; i < perm.size(); ++i)
        where[perm[i]] = static_cast<int>(i);
    std::vector<Item> shuffled(items.size());
    for (size_t i = 0; i < items.size(); ++i) {
        shuffled[where[i]] = items[i];
        for (int &p : shuffled[where[i]].prerequisites)
            p = where[p];
    }
    return shuffled;
}

// Dynamic programme over (set taken, last exit point).
double exhaustiveBest(const std::vector<Item> &items, Point2 start)
{
    const int n = static_cast<int>(items.size());
    std::vector<std::vector<std::pair<Point2, Point2>>> opts;
    // Numbers the exits of all shapes in one run. A triangle followed by an open line gives
    // firstEnd {0, 3} and 5 ends, the reversed line being end 4.
    std::vector<int> firstEnd;
    int ends = 0;
    for (const Item &it : items) {
        opts.push_back(choices(it));
        firstEnd.push_back(ends);
        ends += static_cast<int>(opts.back().size());
    }
    std::vector<Point2> endPoint(ends);
    for (int s = 0; s < n; ++s)
        for (size_t k = 0; k < opts[s].size(); ++k)
            endPoint[firstEnd[s] + k] = opts[s][k].second;
    const double inf = std::numeric_limits<double>::infinity();
    // cost[mask][end + 1]: end -1 is the start.
    std::vector<std::vector<double>> cost(1u << n, std::vector<double>(ends + 1, inf));
    // Only the empty set can stand at the start; every other state stays infinite until a
    // transition reaches it.
    cost[0][0] = 0.0;
    double best = inf;
    // A transition only adds a bit, so it always leads to a larger mask, and ascending order means
    // each cost is final before it is extended.
    for (unsigned mask = 0; mask < (1u << n); ++mask) {
        for (int e = 0; e <= ends; ++e) {
            const double c = cost[mask][e];
            if (c == inf)
                continue;
            const Point2 at = e == 0 ? start : endPoint[e - 1];
            // The tour ends at the last exit; no return to the start is charged.
            if (mask == (1u << n) - 1)
                best = std::min(best, c);
            for (int s = 0; s < n; ++s) {
                if (mask & (1u << s))
                    continue;
                bool allowed = true;
                for (int p : items[s].prerequisites)
                    allowed = allowed && (mask & (1u << p));
                if (!allowed)
                    continue;
                for (size_t k = 0; k < opts[s].size(); ++k) {
                    // The extra 1 skips the start column. Only the move to the entry is added,
                    // since the length of the shape itself is the same in any order.
                    double &slot = cost[mask | (1u << s)][firstEnd[s] + k + 1];
                    slot = std::min(slot, c + wdist(at, opts[s][k].first));
                }
            }
        }
    }
    return best;
}

// First ready shape in list order on ties, first entry vertex on ties, forward on ties.
double greedyNearest(const std::vector<Item> &items, Point2 start)
{
    const int n = static_cast<int>(items.size());
    std::vector<bool> taken(n, false);
    Point2 at = start;
    double total = 0.0;
    for (int step = 0; step < n; ++step) {
        // Some shape must be ready at every step, or this would stay -1 and be used as an index.
        // layout() guarantees it, because only outer shapes have prerequisites and inner ones have
        // none.
        int bestShape = -1;
        double bestCost = std::numeric_limits<double>::infinity();
        Point2 bestExit;
        for (int s = 0; s < n; ++s) {
            if (taken[s])
                continue;
            bool ready = true;
            for (int p : items[s].prerequisites)
                ready = ready && taken[p];
            if (!ready)
                continue;
            for (const auto &[entry, exit] : choices(items[s])) {
                const double c = wdist(at, entry);
                if (c < bestCost) {
                    bestCost = c;
                    bestShape = s;
                    bestExit = exit;
                }
            }
        }
        taken[bestShape] = true;
        // Each step is committed without looking ahead, which is why the total can exceed the
        // exhaustive best.
        total += bestCost;
        at = bestExit;
    }
    return total;
}

} // namespace

TEST(OptimizeByScoreReference, NeverBelowTheBestAndEqualToGreedyNearestNeighbour)
{
    double ratioSum = 0.0;
    double worst = 1.0;
    int layouts = 0;
    for (int count = 2; count <= 8; ++count) {
        for (unsigned seed = 1; seed <= 12; ++seed) {
            SCOPED_TRACE(testing::Message() << count << " shapes, seed " << seed);
            // Multiplying by 97 keeps the seeds of different counts apart, so the 7 counts and 12
            // seeds give 84 distinct generator seeds.
            const std::vector<Item> items = layout(seed * 97 + count, count);
            const Point2 start(-30.0f, 140.0f);

            OrderingPass pass;
            std::vector<PathShape *> paths;
            for (const Item &it : items)
                paths.push_back(pass.add(fixtures::polyline(it.points, it.closed)));
            // A separate loop, because after the shuffle a prerequisite may stand later in the
            // list and its path must already exist.
            for (size_t i = 0; i < items.size(); ++i)
                for (int p : items[i].prerequisites)
                    pass.after(paths[i], paths[p]);
            pass.prepare();
            OrderContext ctx = pass.scoreContext(kFlags, start);
            ctx.run();

            // Walk the result: the graph is respected and the travel adds up.
            ASSERT_EQ(ctx.shapes.size(), static_cast<qsizetype>(items.size()));
            // Travel is measured again from the resulting geometry, with the same wdist as the
            // references, so the comparison does not rely on a total kept by the optimiser.
            double travel = 0.0;
            Point2 at = start;
            std::vector<bool> done(items.size(), false);
            for (Shape *s : std::as_const(ctx.shapes)) {
                const auto *p = static_cast<const PathShape *>(s);
                const int i = static_cast<int>(std::find(paths.begin(), paths.end(), p) - paths.begin());
                for (int pre : items[i].prerequisites)
                    EXPECT_TRUE(done[pre]) << "shape " << i << " before its inner shape " << pre;
                done[i] = true;
                travel += wdist(at, fixtures::firstPoint(p));
                // The exit is the end point of the last primitive as the run left it, so a moved
                // entry or a reversed line is taken into account.
                at = p->vertexPos(p->prims.at(p->primCount() - 1).p1);
            }
            EXPECT_EQ(ctx.position, at);

            const double best = exhaustiveBest(items, start);
            const double greedy = greedyNearest(items, start);
            // The margin absorbs rounding when the optimiser finds the best tour itself.
            EXPECT_GE(travel, best * (1.0 - 1e-6));
            // The tolerance is relative, 0.08 for a total of 800, and never falls below 0.0001 for
            // totals under 1.
            EXPECT_NEAR(travel, greedy, 1e-4 * std::max(1.0, greedy));
            const double ratio = best > 0 ? travel / best : 1.0;
            ratioSum += ratio;
            worst = std::max(worst, ratio);
            ++layouts;
        }
    }
    std::cout << "travel / exhaustive best over " << layouts << " layouts: mean " << ratioSum / layouts
              << ", worst " << worst << std::endl;
    // The ratios are reported, not asserted: 330 travelled against a best of 300 counts as 1.1.
    RecordProperty("meanRatio", std::to_string(ratioSum / layouts));
    RecordProperty("worstRatio", std::to_string(worst));
}

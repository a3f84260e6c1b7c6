// The dock edge tree: normalisation, the span tests, balanced insertion with its threaded
// list, and free distances judged against a plain scan of every edge under the same rules.

#include "document/shapeops/DockEdge.h"

#include "core/geometry/SegmentGap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

int recountedHeight(const DockEdge *e)
{
    return e ? 1 + std::max(recountedHeight(e->left), recountedHeight(e->right)) : 0;
}

void collectInOrder(const DockEdge *e, std::vector<const DockEdge *> &out)
{
    if (!e)
        return;
    collectInOrder(e->left, out);
    out.push_back(e);
    collectInOrder(e->right, out);
}

// Every node's stored height is the true one and its balance within one level.
void expectHeightsTrue(const DockEdge *e, bool balanced)
{
    if (!e)
        return;
    EXPECT_EQ(e->height, recountedHeight(e));
    if (balanced)
        EXPECT_LE(std::abs(e->balance()), 1);
    expectHeightsTrue(e->left, balanced);
    expectHeightsTrue(e->right, balanced);
}

const DockEdge *leftmost(const DockEdge *e)
{
    while (e && e->left)
        e = e->left;
    return e;
}

// The rules of the free distance, applied to every edge of the tree in turn.
bool scanFreeDistance(const DockEdge *root, const DockEdge &m, float *distance)
{
    bool found = false;
    float best = DockEdge::kNoDistance;
    const Point2 m0(m.x0, m.y0), m1(m.x1, m.y1);
    for (const DockEdge *p = leftmost(root); p; p = p->next) {
        if (!p->overlapsSpan(m))
            continue;
        const float pxMin = std::min(p->x0, p->x1), pxMax = std::max(p->x0, p->x1);
        const float pyMin = std::min(p->y0, p->y1), pyMax = std::max(p->y0, p->y1);
        const float mxMin = std::min(m.x0, m.x1), mxMax = std::max(m.x0, m.x1);
        const float myMin = std::min(m.y0, m.y1), myMax = std::max(m.y0, m.y1);
        const bool behind[] = {pxMin > mxMax, pxMax < mxMin, pyMin > myMax, pyMax < myMin};
        if (behind[p->side])
            continue;
        const Point2 p0(p->x0, p->y0), p1(p->x1, p->y1);
        float gap = 0;
        bool ok = false;
        switch (root->side) {
        case 0: ok = segmentGapX(m0, m1, p0, p1, &gap); break;
        case 1: ok = segmentGapX(p0, p1, m0, m1, &gap); break;
        case 2: ok = segmentGapY(m0, m1, p0, p1, &gap); break;
        default: ok = segmentGapY(p0, p1, m0, m1, &gap); break;
        }
        if (ok && gap >= 0) {
            found = true;
            best = std::min(best, gap);
        }
    }
    if (found)
        *distance = best;
    return found;
}

// A random edge facing `side`, its far end on a coarse grid so that equal keys are common.
DockEdge *randomEdge(std::mt19937 &rng, int32_t side)
{
    std::uniform_int_distribution<int> grid(0, 60);
    std::uniform_real_distribution<float> across(0.0f, 100.0f);
    std::uniform_real_distribution<float> length(0.0f, 8.0f);
    std::uniform_real_distribution<float> slant(-3.0f, 3.0f);
    const float end = float(grid(rng)) * 0.5f;
    const float start = end - length(rng);
    const float a = across(rng);
    const float b = a + slant(rng);
    if (side <= 1)
        return new DockEdge({a, start}, {b, end}, side);
    return new DockEdge({start, a}, {end, b}, side);
}

} // namespace

TEST(DockEdge, NormalisesItsEndsAlongItsSpan)
{
    struct Case {
        Point2 a, b;
        int32_t side;
        float x0, y0, x1, y1, key;
    };
    const Case cases[] = {
        {{5, 9}, {6, 1}, 0, 6, 1, 5, 9, 9},
        {{5, 1}, {6, 9}, 1, 5, 1, 6, 9, 9},
        {{9, 5}, {1, 6}, 2, 1, 6, 9, 5, 9},
        {{1, 5}, {9, 6}, 3, 1, 5, 9, 6, 9},
        {{9, 5}, {1, 6}, 7, 9, 5, 1, 6, 6}, // another side: stored as given
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.side);
        const DockEdge e(c.a, c.b, c.side);
        EXPECT_EQ(e.x0, c.x0);
        EXPECT_EQ(e.y0, c.y0);
        EXPECT_EQ(e.x1, c.x1);
        EXPECT_EQ(e.y1, c.y1);
        EXPECT_EQ(e.key(), c.key);
        EXPECT_FALSE(e.touching);
        EXPECT_EQ(e.left, nullptr);
        EXPECT_EQ(e.next, nullptr);
    }
}

TEST(DockEdge, RandomInsertsKeepOrderBalanceAndTheScansAnswers)
{
    for (int32_t side = 0; side < 4; ++side) {
        SCOPED_TRACE(side);
        std::mt19937 rng(1150 + side);
        std::unique_ptr<DockEdge> root(randomEdge(rng, side));
        std::vector<float> keys{root->key()};
        for (int n = 2; n <= 1500; ++n) {
            DockEdge *e = randomEdge(rng, side);
            keys.push_back(e->key());
            root.reset(root.release()->insert(e));
            if (n % 100 != 0 && n > 20)
                continue;
            SCOPED_TRACE(n);
            // The threaded list runs through every node in key order, and agrees with the tree.
            std::sort(keys.begin(), keys.end());
            std::vector<const DockEdge *> inOrder;
            collectInOrder(root.get(), inOrder);
            std::vector<float> listed;
            const DockEdge *before = nullptr;
            for (const DockEdge *p = leftmost(root.get()); p; p = p->next) {
                EXPECT_EQ(p->prev, before);
                listed.push_back(p->key());
                before = p;
            }
            ASSERT_EQ(listed, keys);
            ASSERT_EQ(inOrder.size(), keys.size());
            for (size_t i = 0; i < inOrder.size(); ++i)
                EXPECT_EQ(inOrder[i]->key(), keys[i]);
            EXPECT_LE(treeHeight(root.get()), 1.44 * std::log2(double(n) + 2.0));
            expectHeightsTrue(root.get(), false);
        }
        // Free distances of random moving edges, facing the way they travel.
        const int32_t movingSide = side ^ 1;
        for (int q = 0; q < 400; ++q) {
            std::unique_ptr<DockEdge> m(randomEdge(rng, movingSide));
            // Same span axis as the tree: re-normalise by the tree's side for the overlap.
            SCOPED_TRACE(q);
            float fast = -1, scan = -1;
            const bool okFast = root->freeDistance(*m, &fast);
            const bool okScan = scanFreeDistance(root.get(), *m, &scan);
            ASSERT_EQ(okFast, okScan);
            EXPECT_EQ(fast, scan);
            // firstOverlapping is the first overlapping node of the list.
            const DockEdge *first = nullptr;
            for (const DockEdge *p = leftmost(root.get()); p && !first; p = p->next)
                if (p->overlapsSpan(*m))
                    first = p;
            EXPECT_EQ(root->firstOverlapping(*m), first);
        }
    }
}

TEST(DockEdge, EqualKeysGoLeftAndStayListedInOrder)
{
    // Seven edges with one key, then smaller and larger ones around them.
    std::unique_ptr<DockEdge> root(new DockEdge({0, 0}, {0, 5}, 0));
    std::vector<DockEdge *> made{root.get()};
    for (float key : {5.0f, 5.0f, 5.0f, 1.0f, 5.0f, 9.0f, 5.0f, 5.0f, 0.5f}) {
        auto *e = new DockEdge({1, key - 1}, {1, key}, 0);
        made.push_back(e);
        root.reset(root.release()->insert(e));
    }
    std::vector<float> listed;
    for (const DockEdge *p = leftmost(root.get()); p; p = p->next)
        listed.push_back(p->key());
    EXPECT_EQ(listed, (std::vector<float>{0.5f, 1, 5, 5, 5, 5, 5, 5, 5, 9}));
    // A later equal key lies to the left of every earlier one: the second edge of key 5
    // precedes the first in the list.
    const DockEdge *firstFive = made[0];
    const DockEdge *secondFive = made[1];
    bool secondBeforeFirst = false;
    for (const DockEdge *p = leftmost(root.get()); p && p != firstFive; p = p->next)
        secondBeforeFirst |= p == secondFive;
    EXPECT_TRUE(secondBeforeFirst);
    expectHeightsTrue(root.get(), false);
}

TEST(DockEdge, SpanOverlapBehindAndGapRules)
{
    struct Case {
        const char *name;
        DockEdge obstacle;
        bool wall;
        DockEdge moving;
        bool found;
        float distance;
    };
    // Obstacles face +x (side 0); the moving edges face -x and travel towards -x.
    Case cases[] = {
        {"spans only touch", {{0, 10}, {0, 20}, 0}, false, {{10, 0}, {10, 10}, 1}, false, 0},
        {"spans only touch, the wall", {{0, 10}, {0, 20}, 0}, true, {{10, 0}, {10, 10}, 1}, true, 10},
        {"overlapping span ahead", {{2, 5}, {2, 20}, 0}, false, {{10, 0}, {10, 10}, 1}, true, 8},
        {"wholly behind", {{12, 0}, {12, 10}, 0}, false, {{10, 0}, {10, 10}, 1}, false, 0},
        {"a gap of 0.005 is contact", {{9.995f, 0}, {9.995f, 10}, 0}, false, {{10, 0}, {10, 10}, 1}, true, 0},
        // Crossing edges: one end is ahead, the other behind; the negative gap does not count.
        {"already crossing", {{5, 0}, {12, 10}, 0}, false, {{10, 0}, {10, 10}, 1}, false, 0},
    };
    for (Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.obstacle.touching = c.wall;
        float d = -1;
        EXPECT_EQ(c.obstacle.freeDistance(c.moving, &d), c.found);
        if (c.found)
            EXPECT_FLOAT_EQ(d, c.distance);
        else
            EXPECT_EQ(d, -1.0f);
        const bool overlaps = c.obstacle.overlapsSpan(c.moving);
        EXPECT_EQ(overlaps, !(std::string(c.name) == "spans only touch"));
    }
}

TEST(DockEdge, FreeDistanceOfASetIsItsSmallest)
{
    std::unique_ptr<DockEdge> root(new DockEdge({0, 0}, {0, 100}, 0));
    root->touching = true;
    root.reset(root.release()->insert(new DockEdge({20, 40}, {20, 60}, 0)));
    root.reset(root.release()->insert(new DockEdge({30, 70}, {30, 80}, 0)));

    DockEdge low({50, 0}, {50, 10}, 1);  // only the wall: 50
    DockEdge mid({50, 45}, {50, 55}, 1); // the edge at x 20: 30
    DockEdge high({50, 72}, {50, 75}, 1); // the edge at x 30: 20
    float d = 0;
    EXPECT_TRUE(root->freeDistanceOfEdges({&low, &mid, &high}, &d));
    EXPECT_FLOAT_EQ(d, 20);
    EXPECT_TRUE(root->freeDistanceOfEdges({&low}, &d));
    EXPECT_FLOAT_EQ(d, 50);

    DockEdge beyond({50, 200}, {50, 210}, 1);
    EXPECT_FALSE(root->freeDistanceOfEdges({&beyond}, &d));
    EXPECT_EQ(d, DockEdge::kNoDistance);
    d = 0;
    EXPECT_FALSE(root->freeDistanceOfEdges({}, &d));
    EXPECT_EQ(d, DockEdge::kNoDistance);

    // Moving the edge moves its answer.
    high.translate({-5, 0});
    EXPECT_TRUE(root->freeDistanceOfEdges({&high}, &d));
    EXPECT_FLOAT_EQ(d, 15);
}

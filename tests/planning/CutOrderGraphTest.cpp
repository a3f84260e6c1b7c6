// The cut order graph: its edge cases one by one, and random operation sequences checked
// step by step against a plain model made of sets of pairs.

#include "planning/CutOrderGraph.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>
#include <tuple>
#include <utility>

namespace {

// Plain int copies of the kinds, so that they compare directly with a node's kind and with the
// reference model's.
constexpr int kShape = OrderNode::ShapeNode;
constexpr int kPlaceholder = OrderNode::PlaceholderNode;

// Distinct addresses to use as keys; the graph never dereferences them.
struct Keys
{
    // Sixteen keys at most, so an index has to stay within 0..15. The addresses are distinct for
    // as long as the object lives.
    int cells[16] = {};
    void *operator[](int i) { return &cells[i]; }
};

// A key without a node puts a null into the set, so a comparison with real nodes then fails
// instead of quietly passing. Call it after the operation under test, since it looks the keys up
// at that moment.
QSet<OrderNode *> nodesOf(CutOrderGraph &g, std::initializer_list<void *> keys)
{
    QSet<OrderNode *> out;
    for (void *k : keys)
        out.insert(g.findNode(k));
    return out;
}

} // namespace

TEST(CutOrderGraph, DependencyReadyAndRelease)
{
    Keys k;
    CutOrderGraph g;
    // The first key waits for the second, so k[1] has no prerequisites and is the only node
    // collected as ready.
    g.addDependency(k[0], kShape, k[1], kShape);
    ASSERT_EQ(g.nodes.size(), 2);
    EXPECT_EQ(g.findNode(k[0])->kind, kShape);
    EXPECT_EQ(g.findNode(k[1])->kind, kShape);
    g.collectReady();
    EXPECT_EQ(g.ready, nodesOf(g, {k[1]}));

    OrderNode *a = g.findNode(k[0]);
    QSet<OrderNode *> freed;
    // Releasing deletes the node of k[1] and drops its edge. That was the last prerequisite of
    // k[0], which therefore enters both the ready set and the caller's freed set.
    g.release(k[1], freed);
    EXPECT_EQ(g.findNode(k[1]), nullptr);
    EXPECT_EQ(g.ready, QSet<OrderNode *>{a});
    EXPECT_EQ(freed, QSet<OrderNode *>{a});
    EXPECT_TRUE(a->prerequisites.isEmpty());

    // The kinds only matter when a node is created.
    g.addDependency(k[0], kPlaceholder, k[2], kPlaceholder);
    EXPECT_EQ(g.findNode(k[0])->kind, kShape);
    EXPECT_EQ(g.findNode(k[2])->kind, kPlaceholder);
    // The same edge a second time adds nothing: prerequisites form a set, so its size stays 1.
    g.addDependency(k[0], kShape, k[2], kShape);
    EXPECT_EQ(g.findNode(k[0])->prerequisites.size(), 1);

    // A key without a node changes nothing.
    freed.clear();
    g.release(k[9], freed);
    g.remove(k[9]);
    g.replaceKey(k[9], k[10]);
    // Absorbing needs a node at both ends, so it is tried with the source missing and then with
    // the target missing.
    g.absorb(k[9], k[0]);
    g.absorb(k[0], k[9]);
    EXPECT_TRUE(freed.isEmpty());
    EXPECT_EQ(g.nodes.size(), 2);
    EXPECT_EQ(g.findNode(k[10]), nullptr);
}

TEST(CutOrderGraph, ReleaseFreesOnlyAfterTheLastPrerequisite)
{
    Keys k;
    CutOrderGraph g;
    g.addDependency(k[0], kShape, k[1], kShape);
    g.addDependency(k[0], kShape, k[2], kShape);
    g.collectReady();
    OrderNode *waiting = g.findNode(k[0]);

    QSet<OrderNode *> freed;
    // One of two prerequisites is gone, so the waiting node must appear in neither set yet. The
    // second release empties its prerequisites and puts it in both.
    g.release(k[1], freed);
    EXPECT_TRUE(freed.isEmpty());
    EXPECT_FALSE(g.ready.contains(waiting));
    g.release(k[2], freed);
    EXPECT_EQ(freed, QSet<OrderNode *>{waiting});
    EXPECT_EQ(g.ready, QSet<OrderNode *>{waiting});
}

TEST(CutOrderGraph, PlaceholderPassesTheReleaseOn)
{
    // Shapes 3 and 4 wait for the group {1, 2} through placeholder 0.
    Keys k;
    CutOrderGraph g;
    g.addDependency(k[0], kPlaceholder, k[1], kShape);
    g.addDependency(k[0], kPlaceholder, k[2], kShape);
    g.addDependency(k[3], kShape, k[0], kPlaceholder);
    g.addDependency(k[4], kShape, k[0], kPlaceholder);
    // A placeholder with no edges at all, ready from the first collect and untouched by the
    // releases below.
    g.addNode(k[5], kPlaceholder);
    g.collectReady();
    // Placeholders without prerequisites are collected too.
    EXPECT_EQ(g.ready, nodesOf(g, {k[1], k[2], k[5]}));

    QSet<OrderNode *> freed;
    g.release(k[1], freed);
    g.release(k[2], freed);
    ASSERT_EQ(freed, nodesOf(g, {k[0]}));
    OrderNode *placeholder = *freed.begin();
    // The next release deletes the placeholder, so it leaves the set while its pointer is still
    // valid. The set then holds only what that second release frees.
    freed.remove(placeholder);
    // A freed placeholder has to be released in its turn: only that lets shapes 3 and 4 go,
    // because their edges lead to the placeholder and not to shapes 1 and 2.
    g.release(placeholder->key, freed);
    EXPECT_EQ(freed, nodesOf(g, {k[3], k[4]}));
    EXPECT_EQ(g.ready, nodesOf(g, {k[3], k[4], k[5]}));
}

TEST(CutOrderGraph, AbsorbMovesEveryEdgeToTheTarget)
{
    // x waits for p, z waits for x; x is absorbed into y.
    Keys k;
    void *x = k[0], *y = k[1], *p = k[2], *z = k[3];
    CutOrderGraph g;
    g.addDependency(x, kShape, p, kShape);
    g.addDependency(z, kShape, x, kShape);
    g.addNode(y, kShape);
    // Afterwards y waits for p and z waits for y. Each edge is stored at both of its ends, so the
    // checks below look at both the prerequisites and the dependents.
    g.absorb(x, y);
    EXPECT_EQ(g.findNode(x), nullptr);
    EXPECT_EQ(g.findNode(y)->prerequisites, nodesOf(g, {p}));
    EXPECT_EQ(g.findNode(y)->dependents, nodesOf(g, {z}));
    EXPECT_EQ(g.findNode(z)->prerequisites, nodesOf(g, {y}));
    EXPECT_EQ(g.findNode(p)->dependents, nodesOf(g, {y}));
}

TEST(CutOrderGraph, AbsorbNeverMakesANodeWaitForItself)
{
    // Two nested shapes merged into one output: the edge between them disappears.
    struct Case { const char *name; bool targetWaits; };
    // The edge between source and target is tried in both directions, as it can turn into a
    // self-edge from the source's prerequisites or from its dependents.
    const Case cases[] = {{"target waits for source", true}, {"source waits for target", false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Keys k;
        CutOrderGraph g;
        if (c.targetWaits)
            g.addDependency(k[1], kShape, k[0], kShape);
        else
            g.addDependency(k[0], kShape, k[1], kShape);
        // An ordinary prerequisite of the source, which has to survive the merge and end up on the
        // target in both cases.
        g.addDependency(k[0], kShape, k[2], kShape);
        g.absorb(k[0], k[1]);
        OrderNode *target = g.findNode(k[1]);
        EXPECT_EQ(target->prerequisites, nodesOf(g, {k[2]}));
        EXPECT_TRUE(target->dependents.isEmpty());

        // Absorbing a node into itself keeps it.
        g.absorb(k[1], k[1]);
        EXPECT_EQ(g.findNode(k[1]), target);
    }
}

TEST(CutOrderGraph, RemoveLeavesDependentsForTheNextCollect)
{
    Keys k;
    CutOrderGraph g;
    g.addDependency(k[1], kShape, k[0], kShape);
    g.collectReady();
    OrderNode *z = g.findNode(k[1]);
    // Unlike release, remove does not announce the dependents it unblocks: z has no prerequisites
    // left but enters ready only with the next collectReady.
    g.remove(k[0]);
    EXPECT_EQ(g.findNode(k[0]), nullptr);
    EXPECT_TRUE(z->prerequisites.isEmpty());
    // The removed node itself leaves ready: nothing may point at a deleted node.
    EXPECT_TRUE(g.ready.isEmpty());
    g.collectReady();
    EXPECT_EQ(g.ready, QSet<OrderNode *>{z});
}

TEST(CutOrderGraph, ReplaceKeyMovesTheNodeWithItsEdges)
{
    Keys k;
    CutOrderGraph g;
    g.addDependency(k[0], kShape, k[1], kShape);
    g.addDependency(k[2], kShape, k[0], kShape);
    OrderNode *a = g.findNode(k[0]);
    // Edges link nodes and not keys, so only the map entry and the node's own key change. The node
    // keeps its address, and pointers to it stay valid.
    g.replaceKey(k[0], k[5]);
    EXPECT_EQ(g.findNode(k[0]), nullptr);
    EXPECT_EQ(g.findNode(k[5]), a);
    EXPECT_EQ(a->key, k[5]);
    EXPECT_EQ(a->prerequisites, nodesOf(g, {k[1]}));
    EXPECT_EQ(a->dependents, nodesOf(g, {k[2]}));
}

TEST(CutOrderGraph, NodesPushedOutOfTheMapAreStillFreed)
{
    // Both leave a node outside the map; LeakSanitizer checks that clear and the destructor
    // still delete it, and ASan that its neighbours never see it deleted twice.
    Keys k;
    {
        CutOrderGraph g;
        g.addDependency(k[0], kShape, k[1], kShape);
        g.addNode(k[2], kShape);
        OrderNode *displaced = g.findNode(k[2]);
        // The node of k[0] takes over the entry of k[2]. The node that was there drops out of the
        // map but is still alive and keeps its key, so for now two nodes carry k[2].
        g.replaceKey(k[0], k[2]);
        EXPECT_EQ(g.findNode(k[2])->prerequisites, nodesOf(g, {k[1]}));
        EXPECT_EQ(displaced->key, k[2]);
        g.clear();
        EXPECT_TRUE(g.nodes.isEmpty());
        EXPECT_TRUE(g.ready.isEmpty());
        // Nothing is left to delete, neither in the map nor outside it.
        g.clear();
    }
    {
        CutOrderGraph g;
        g.addNode(k[3], kShape);
        g.addDependency(k[4], kShape, k[3], kShape);
        // Pushes the first node of k[3] out of the map while k[4] still waits for it. The release
        // below finds the new placeholder, which has no dependents, and removing k[4] then has to
        // detach it from a node that no lookup reaches.
        g.addNode(k[3], kPlaceholder);
        QSet<OrderNode *> freed;
        g.release(k[3], freed);
        g.remove(k[4]);
    }
}

namespace {

// The graph's rules over plain sets: nodes are numbers, an edge (d, p) means d waits for p.
struct ReferenceGraph
{
    // Ids are not reused, even after clear, so an id identifies one node for the whole run.
    int nextId = 0;
    // Holds just the node a lookup finds under each key. A node pushed out by another is missing
    // here but remains in keyOf and kindOf, which cover every live node.
    std::map<void *, int> byKey;
    std::map<int, void *> keyOf;
    std::map<int, int> kindOf;
    std::set<std::pair<int, int>> edges;
    // Changes only where an operation says so. A ready node that gains a prerequisite stays in the
    // set until the next collectReady.
    std::set<int> ready;

    bool has(void *key) const { return byKey.count(key) != 0; }
    std::set<int> prerequisitesOf(int n) const
    {
        std::set<int> out;
        for (auto [d, p] : edges)
            if (d == n)
                out.insert(p);
        return out;
    }
    std::set<int> dependentsOf(int n) const
    {
        std::set<int> out;
        for (auto [d, p] : edges)
            if (p == n)
                out.insert(d);
        return out;
    }
    // Overwrites the entry when the key is taken; the earlier node keeps its id, its key and its
    // edges. A new node does not become ready by itself.
    int addNode(void *key, int kind)
    {
        const int id = nextId++;
        byKey[key] = id;
        keyOf[id] = key;
        kindOf[id] = kind;
        return id;
    }
    // Drops the node's edges in both directions but leaves byKey and ready to the caller, because
    // a pushed-out node may share its key with the one in the map.
    void destroy(int n)
    {
        std::erase_if(edges, [n](const std::pair<int, int> &e) { return e.first == n || e.second == n; });
        keyOf.erase(n);
        kindOf.erase(n);
    }
    void addDependency(void *key, int kind, void *pre, int preKind)
    {
        const int a = has(key) ? byKey[key] : addNode(key, kind);
        // Looked up after the first node exists, so a key that depends on itself gets one node and
        // the edge (n, n), not two nodes.
        const int b = has(pre) ? byKey[pre] : addNode(pre, preKind);
        edges.insert({a, b});
    }
    void collectReady()
    {
        ready.clear();
        // Walks the map, so nodes pushed out of it are not collected even when they wait for
        // nothing.
        for (auto [key, n] : byKey)
            if (prerequisitesOf(n).empty())
                ready.insert(n);
    }
    void release(void *key, std::set<int> &freed)
    {
        if (!has(key))
            return;
        const int n = byKey[key];
        byKey.erase(key);
        // The loop runs over a copy of the dependents, so erasing edges inside it is fine.
        for (int d : dependentsOf(n)) {
            edges.erase({d, n});
            if (prerequisitesOf(d).empty()) {
                ready.insert(d);
                freed.insert(d);
            }
        }
        // These follow the loop because a node waiting only for itself is its own dependent:
        // dropping the edge (n, n) would otherwise leave the destroyed node listed as ready and
        // freed.
        ready.erase(n);
        freed.erase(n);
        destroy(n);
    }
    void replaceKey(void *oldKey, void *newKey)
    {
        if (!has(oldKey))
            return;
        const int n = byKey[oldKey];
        // Erased before the new entry is written, so replacing a key by itself changes nothing
        // instead of losing the node.
        byKey.erase(oldKey);
        byKey[newKey] = n;
        keyOf[n] = newKey;
    }
    void remove(void *key)
    {
        if (!has(key))
            return;
        const int n = byKey[key];
        byKey.erase(key);
        ready.erase(n);
        destroy(n);
    }
    void absorb(void *key, void *intoKey)
    {
        if (!has(key) || !has(intoKey))
            return;
        const int s = byKey[key];
        const int t = byKey[intoKey];
        if (s == t)
            return;
        // Copies the source's edges to the target and skips those that would join the target to
        // itself. With s waiting for t and for p, only (t, p) is added; the edge (s, t) goes when
        // the source is removed below.
        for (int p : prerequisitesOf(s))
            if (p != s && p != t)
                edges.insert({t, p});
        for (int d : dependentsOf(s))
            if (d != s && d != t)
                edges.insert({d, t});
        // The target's place in ready is left as it was, even if it has just gained prerequisites.
        remove(key);
    }
    void clear()
    {
        byKey.clear();
        keyOf.clear();
        kindOf.clear();
        edges.clear();
        ready.clear();
    }
};

} // namespace

TEST(CutOrderGraph, MatchesTheReferenceUnderRandomOperations)
{
    constexpr int kKeys = 10;
    constexpr int kSteps = 600;
    for (unsigned seed : {1u, 7u, 42u, 2024u}) {
        SCOPED_TRACE(seed);
        std::mt19937 rng(seed);
        // A plain remainder of the generator's output: the standard fixes the mt19937 sequence but
        // not the results of its distributions, so each seed gives the same operations on every
        // platform.
        auto pick = [&rng](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
        Keys k;
        CutOrderGraph g;
        ReferenceGraph ref;
        // Ties the two sides together, so checks can compare node identity and not just keys. It
        // also covers nodes pushed out of the map, which findNode cannot reach.
        std::map<int, OrderNode *> nodeOf; // reference id -> graph node
        QSet<OrderNode *> freed;
        std::set<int> refFreed;
        // Nodes created by the last step are learned from the map under their key.
        auto learn = [&](void *key) {
            if (ref.has(key) && !nodeOf.count(ref.byKey[key]))
                nodeOf[ref.byKey[key]] = g.findNode(key);
        };
        // The use of at() makes an id without a known node throw rather than pass as a null.
        auto toNodes = [&](const std::set<int> &ids) {
            QSet<OrderNode *> out;
            for (int id : ids)
                out.insert(nodeOf.at(id));
            return out;
        };

        for (int step = 0; step < kSteps; ++step) {
            SCOPED_TRACE(step);
            void *a = k[pick(kKeys)];
            void *b = k[pick(kKeys)];
            const int kindA = pick(2);
            const int kindB = pick(2);
            // The cases set the weights out of 20: six for dependencies, four for releases, two
            // each for adding, collecting, absorbing and removing, and one for replacing a key.
            // The last falls to default, which clears only one time in ten, so about three times
            // in 600 steps.
            switch (pick(20)) {
            case 0: case 1:
                // Mostly on free keys; now and then over an existing node.
                if (!ref.has(a) || pick(4) == 0) {
                    nodeOf[ref.addNode(a, kindA)] = g.addNode(a, kindA);
                }
                break;
            case 2: case 3: case 4: case 5: case 6: case 7:
                // Equal keys mostly skip the step, but one time in eight they go through and
                // create a node that waits for itself.
                if (a != b || pick(8) == 0) {
                    ref.addDependency(a, kindA, b, kindB);
                    g.addDependency(a, kindA, b, kindB);
                    learn(a);
                    learn(b);
                }
                break;
            case 8: case 9:
                ref.collectReady();
                g.collectReady();
                break;
            case 10: case 11: case 12: case 13:
                ref.release(a, refFreed);
                g.release(a, freed);
                break;
            case 14:
                ref.replaceKey(a, b);
                g.replaceKey(a, b);
                break;
            case 15: case 16:
                ref.absorb(a, b);
                g.absorb(a, b);
                break;
            case 17: case 18:
                ref.remove(a);
                g.remove(a);
                break;
            default:
                if (pick(10) == 0) {
                    ref.clear();
                    g.clear();
                    // All nodes have been deleted, so the pointers must not reach the comparisons
                    // below.
                    nodeOf.clear();
                }
                break;
            }
            // Forgets the nodes this step destroyed before the loops below dereference the rest.
            std::erase_if(nodeOf, [&ref](const auto &entry) { return !ref.keyOf.count(entry.first); });

            // Both sides count map entries only; pushed-out nodes are covered by the loop over
            // nodeOf.
            ASSERT_EQ(g.nodes.size(), static_cast<qsizetype>(ref.byKey.size()));
            for (auto [key, id] : ref.byKey)
                ASSERT_EQ(g.findNode(key), nodeOf.at(id));
            for (auto [id, node] : nodeOf) {
                ASSERT_EQ(node->key, ref.keyOf.at(id));
                ASSERT_EQ(node->kind, ref.kindOf.at(id));
                ASSERT_EQ(node->prerequisites, toNodes(ref.prerequisitesOf(id)));
                ASSERT_EQ(node->dependents, toNodes(ref.dependentsOf(id)));
                for (OrderNode *p : node->prerequisites)
                    ASSERT_TRUE(p->dependents.contains(node));
                for (OrderNode *d : node->dependents)
                    ASSERT_TRUE(d->prerequisites.contains(node));
            }
            ASSERT_EQ(g.ready, toNodes(ref.ready));
            ASSERT_EQ(freed, toNodes(refFreed));
            // Like the optimiser, drain what a release freed before the next operation.
            freed.clear();
            refFreed.clear();
        }
    }
}

namespace {

// The graphs compared below have separate nodes for the same keys, so their sets can be matched by
// key but not by pointer.
std::set<void *> keysOf(const QSet<OrderNode *> &set)
{
    std::set<void *> out;
    for (const OrderNode *n : set)
        out.insert(n->key);
    return out;
}

// Every node by key: its kind and the keys of its edges both ways.
std::map<void *, std::tuple<int, std::set<void *>, std::set<void *>>> shapeOf(const CutOrderGraph &g)
{
    std::map<void *, std::tuple<int, std::set<void *>, std::set<void *>>> out;
    for (auto it = g.nodes.cbegin(); it != g.nodes.cend(); ++it)
        out[it.key()] = {it.value()->kind, keysOf(it.value()->prerequisites), keysOf(it.value()->dependents)};
    return out;
}

} // namespace

// A batch of releases, by key or by node, some of them twice (or just one), on random graphs
// with placeholders and nodes that wait for themselves: each release frees what it frees one by
// one, and the batch leaves the same nodes, edges and ready set.
TEST(CutOrderGraph, ReleasesInABatchMatchReleasesOneByOne)
{
    std::mt19937 rng(29);
    auto chance = [&](double p) { return std::bernoulli_distribution(p)(rng); };
    for (int round = 0; round < 40; ++round) {
        Keys k;
        CutOrderGraph single;
        CutOrderGraph batched;
        for (CutOrderGraph *g : {&single, &batched}) {
            // Seeded afresh for each graph, so both draw the same kinds and edges. A shared
            // generator would build two different graphs.
            std::mt19937 same(static_cast<uint32_t>(round));
            auto edge = [&](double p) { return std::bernoulli_distribution(p)(same); };
            for (int i = 0; i < 16; ++i)
                g->addNode(k[i], edge(0.25) ? kPlaceholder : kShape);
            // Edges lead only to the same or a lower index, so the graph has no cycles apart from
            // the self-edges, which are drawn with a probability of 0.05.
            for (int i = 0; i < 16; ++i)
                for (int j = 0; j <= i; ++j)
                    if (edge(j == i ? 0.05 : 0.15))
                        g->addDependency(k[i], kShape, k[j], kShape);
            g->collectReady();
            EXPECT_TRUE(g->keysUnique());
        }
        // Recorded before the batch starts, so that a release by node can also be tried on a node
        // the batch has already released. Within a batch such a pointer has to be accepted and do
        // nothing, just like a release by a key that is gone.
        std::map<void *, OrderNode *> nodeOf;
        for (auto it = batched.nodes.cbegin(); it != batched.nodes.cend(); ++it)
            nodeOf[it.key()] = it.value();

        batched.beginReleases();
        // Now and then a single release: the batch's end then finds its entry rather than
        // walking the map.
        const int steps = round % 4 == 0 ? 1 : 24;
        for (int step = 0; step < steps; ++step) {
            void *key = k[std::uniform_int_distribution<int>(0, 15)(rng)];
            QSet<OrderNode *> freedSingle;
            QSet<OrderNode *> freedBatched;
            single.release(key, freedSingle);
            if (chance(0.5))
                batched.release(key, freedBatched);
            else
                batched.release(nodeOf[key], freedBatched);
            // Freed and ready have to agree after each step, while the batch is still open.
            EXPECT_EQ(keysOf(freedSingle), keysOf(freedBatched)) << "round " << round << " step " << step;
            EXPECT_EQ(keysOf(single.ready), keysOf(batched.ready)) << "round " << round << " step " << step;
        }
        // The node maps are compared only once the batch has ended, as its end is what brings the
        // map up to date.
        batched.endReleases();
        EXPECT_EQ(shapeOf(single), shapeOf(batched)) << "round " << round;
        EXPECT_EQ(keysOf(single.ready), keysOf(batched.ready)) << "round " << round;
    }
}

TEST(CutOrderGraph, KeysStayUniqueUntilANodeTakesAnothersKey)
{
    Keys k;
    CutOrderGraph g;
    g.addDependency(k[0], kShape, k[1], kShape);
    // Moving to a free key and releasing a node both leave one node per key.
    g.replaceKey(k[1], k[2]);
    QSet<OrderNode *> freed;
    g.release(k[2], freed);
    EXPECT_TRUE(g.keysUnique());
    g.addNode(k[0], kShape); // pushes the first node out of the map
    EXPECT_FALSE(g.keysUnique());
    // Clearing also deletes the pushed-out node, so the keys count as unique again.
    g.clear();
    EXPECT_TRUE(g.keysUnique());
    g.addNode(k[3], kShape);
    g.addNode(k[4], kShape);
    // The second way to lose uniqueness: taking over a key that another node still holds.
    g.replaceKey(k[3], k[4]);
    EXPECT_FALSE(g.keysUnique());
}

// The score-based travel optimiser against the scan it replaced, kept here as it was: every
// waiting candidate scored at every step in list order, with no index to pass over any. Over
// random passes (ties, equal distances, coincident points, nesting, fixed starts, fills, open
// paths, dependencies) and every combination of the scoring flags, both must leave the same
// order, entry points and directions, and the same head position and direction.

#include "planning/OrderContext.h"

#include "planning/CutOrderGraph.h"
#include "planning/OrderingPass.h"
#include "document/pathengine/PathTree.h"

#include "document/shapes/PathShape.h"
#include "document/shapes/Shape.h"

#include "support/LogCapture.h"
#include "support/PathBuilders.h"

#include <gtest/gtest.h>

#include <QDebug>
#include <QElapsedTimer>
#include <QHash>
#include <QProgressDialog>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <future>
#include <numbers>
#include <random>
#include <thread>
#include <vector>

// The scan as it was before the index; run on a context set up exactly like the one under test.
struct ReferenceContext : OrderContext
{
    void referenceOptimizeByScore(int start, int end);
};

namespace {

// Output flag bits that make a path a fill path here: raster scan output and offset-fill rings.
constexpr uint8_t kFillPathBits = PathShape::rasterScanOutput | PathShape::isOffsetFill;

constexpr float kNoScore = 1e23f;      // above any score a candidate can reach
constexpr float kNoEntryScore = 1e26f; // above kNoScore: the first examined vertex always wins
constexpr int kProgressIntervalMs = 250;
constexpr float kStartTurnWeight = 0.1f;
constexpr float kMaxTurnWeight = 200.0f;
constexpr float kBacklashPenalty = 1500.0f; // per axis approached against the seam's direction
constexpr float kSmoothTurnPenalty = 250.0f; // a smooth vertex where a coordinate direction turns
constexpr float kSmoothPenalty = 500.0f;     // any other smooth vertex
constexpr float kCornerDot = 0.9f;           // below this the in and out directions form a corner
constexpr float kAlignedPenalty = 50.0f;     // entry level with the head on an axis
constexpr float kAlignedDistance = 2.0f;
constexpr float kMinDirectionSquared = 0.01f; // shorter vectors give no direction
constexpr float kDirectionStep = 2.0f; // entryDirections: both axes must move at least this far
constexpr int kEntrySearchPruneVertices = 10;
constexpr float kBandPruneBands = 1.5f;

float sgn(float v)
{
    return v > 0.0f ? 1.0f : (v < 0.0f ? -1.0f : 0.0f);
}

Point2 sgn(Point2 v)
{
    return {sgn(v.x), sgn(v.y)};
}

int axesDiffering(Point2 a, Point2 b)
{
    return (a.x != b.x ? 1 : 0) + (a.y != b.y ? 1 : 0);
}

Point2 entryOf(const PathShape &path, int primitive)
{
    return path.vertexPos(path.prims.at(primitive).p0);
}

Point2 exitOf(const PathShape &path, int primitive)
{
    return path.vertexPos(path.prims.at(primitive).p1);
}

// What the scan reads of one candidate, gathered once: a pass holds tens of thousands of
// paths and every step rescans them all, so the scan must not chase pointers into each path.
// Nothing here changes while the candidate waits; only the chosen path is rotated or reversed.
struct Candidate
{
    PathShape *path = nullptr;          // null for a shape that is not a path: never taken
    const PathTreeNode *node = nullptr; // the path's tree node, or null
    Rect2 bounds;
    Point2 entry;      // the default entry: entry(0), or the fixed start
    Point2 tail;       // exit(n - 1)
    int primitives = 0;
    int vertices = 0;
    int firstPoint = 0; // of its entry and exit points in the call's point pool
    int g = 0;         // entry primitive of the default entry
    bool reverse = false;
    bool fixedStart = false;
    bool fill = false;
    bool nodeClosed = false;
    bool closedOutline = false; // node closed and the path closed
    bool ready = false;
};

// What the scan knows of the best candidate so far.
struct Choice
{
    float score = kNoScore;
    int candidate = -1;
    int g = 0;
    bool reverse = false;
};

// The four signs of an EntryDirections in one byte, as base-3 digits (sign + 1) plus one, so
// that 0 can mean "not known yet".
uint8_t encodeDirections(const EntryDirections &d)
{
    auto digit = [](float v) { return static_cast<int>(v) + 1; };
    return static_cast<uint8_t>(1 + digit(d.departure.x) + 3 * digit(d.departure.y)
                                + 9 * digit(d.arrival.x) + 27 * digit(d.arrival.y));
}

EntryDirections decodeDirections(uint8_t code)
{
    int v = code - 1;
    float sign[4];
    for (float &s : sign) {
        s = static_cast<float>(v % 3 - 1);
        v /= 3;
    }
    return {{sign[0], sign[1]}, {sign[2], sign[3]}};
}

} // namespace

void ReferenceContext::referenceOptimizeByScore(int start, int end)
{
    QElapsedTimer timer;
    timer.start();

    // Candidates by range offset; `order` lists those still to take, in list order.
    const int count = std::max(0, end - start);
    std::vector<Candidate> cands(count);
    std::vector<int> order(count);
    // entry(j) and exit(j) of every candidate, side by side: the entry search walks them.
    std::vector<Point2> points;
    QHash<const Shape *, int> slotOf;
    slotOf.reserve(count);
    for (int slot = 0; slot < count; ++slot) {
        Shape *shape = shapes[start + slot];
        order[slot] = slot;
        slotOf.insert(shape, slot);
        if (shape->kind() != ShapeKind::Path)
            continue;
        Candidate &c = cands[slot];
        auto *u = static_cast<PathShape *>(shape);
        c.path = u;
        c.node = pathTree ? pathTree->nodeOf.value(u, nullptr) : nullptr;
        c.fill = (u->plannerFlags & kFillPathBits) != 0;
        c.primitives = u->primCount();
        c.vertices = u->vertCount();
        if (c.primitives == 0)
            continue;
        c.bounds = u->bounds();
        c.nodeClosed = c.node && c.node->closed;
        c.closedOutline = c.nodeClosed && u->isClosed();
        c.entry = entryOf(*u, 0);
        c.tail = exitOf(*u, c.primitives - 1);
        c.firstPoint = static_cast<int>(points.size());
        for (int k = 0; k < c.primitives; ++k) {
            points.push_back(entryOf(*u, k));
            points.push_back(exitOf(*u, k));
        }
        // A start point the user fixed: the first primitive leaving it, in the user's direction;
        // on an open path ending there, the path backwards.
        const int s = u->StartV;
        c.fixedStart = s >= 0 && s < c.vertices;
        if (c.fixedStart) {
            for (int k = 0; k < c.primitives; ++k)
                if (u->prims.at(k).p0 == s) {
                    c.g = k;
                    c.entry = u->vertexPos(s);
                    c.reverse = u->Direction != 0;
                    break;
                }
            if (c.node && !c.node->closed && s == u->prims.at(c.primitives - 1).p1) {
                c.entry = u->vertexPos(s);
                c.g = 0;
                c.reverse = true;
            }
        }
    }
    // entryDirections walks the outline; a candidate is scored again at every step, so each
    // entry's answer is kept until the candidate is taken.
    std::vector<uint8_t> directionCodes(points.size() / 2, 0); // 0: not known yet
    auto directionsOf = [&](int slot, int prim) {
        uint8_t &code = directionCodes[cands[slot].firstPoint / 2 + prim];
        if (code == 0)
            code = encodeDirections(entryDirections(*cands[slot].path, prim));
        return decodeDirections(code);
    };
    auto isReady = [&](const Shape *shape) {
        const auto it = slotOf.constFind(shape);
        return it != slotOf.constEnd() && cands[it.value()].ready;
    };
    auto markReady = [&](void *key) {
        const auto it = slotOf.constFind(static_cast<const Shape *>(key));
        if (it != slotOf.constEnd())
            cands[it.value()].ready = true;
    };

    // Releases key and everything its release frees: placeholders in turn, shapes become ready.
    auto releaseAndDrain = [&](void *key) {
        QSet<OrderNode *> freed;
        graph->release(key, freed);
        while (!freed.isEmpty()) {
            OrderNode *node = *freed.begin();
            freed.erase(freed.begin());
            if (node->kind == OrderNode::PlaceholderNode)
                graph->release(node->key, freed);
            else
                markReady(node->key);
        }
    };

    if (graph) {
        // A placeholder that waits for nothing stands for a sub-layer none of whose shapes is
        // left in the graph; nothing else would ever release it and its dependents would
        // wait for ever.
        QList<void *> idlePlaceholders;
        for (OrderNode *node : std::as_const(graph->ready)) {
            if (node->kind == OrderNode::ShapeNode)
                markReady(node->key);
            else if (node->kind == OrderNode::PlaceholderNode)
                idlePlaceholders.append(node->key);
        }
        for (void *key : std::as_const(idlePlaceholders))
            releaseAndDrain(key);
    } else {
        // Without a graph nothing waits for anything.
        for (Candidate &c : cands)
            c.ready = true;
    }

    float turnWeight = kStartTurnWeight;
    int remaining = end - start;
    const float listSize = static_cast<float>(std::max<qsizetype>(1, shapes.size()));
    QElapsedTimer progressTimer;
    progressTimer.start();

    const bool reduceTravel = flags & ReduceTravel;
    const bool byDirection = flags & ByDirection;
    const bool hideBacklash = flags & HideBacklash;
    const bool reduceDirChanges = flags & ReduceDirChanges;
    const bool chooseCorners = flags & ChooseCorners;

    // The turn terms: a bonus for travelling on in the last cut direction and for cutting on in
    // the travel direction. t is the travel from the head to the entry N.
    auto turnTerm = [&](Point2 t, Point2 cutDirection, float *travelPart) {
        float u = 0.0f;
        if (t.lengthSquared() > kMinDirectionSquared) {
            t.normalize();
            if (lastDirection.lengthSquared() > kMinDirectionSquared)
                u = -lastDirection.dot(t) * turnWeight;
        } else {
            t = lastDirection;
        }
        if (travelPart)
            *travelPart = u;
        if (t.lengthSquared() > kMinDirectionSquared && cutDirection.lengthSquared() > kMinDirectionSquared)
            u -= t.dot(cutDirection.normalized()) * turnWeight;
        return u;
    };

    while (remaining > 0) {
        if (progressDialog && progressTimer.elapsed() > kProgressIntervalMs) {
            progressTimer.restart();
            progressDialog->setValue(
                progressBase
                + static_cast<int>(static_cast<float>(end - remaining) / listSize
                                   * static_cast<float>(progressSpan)));
            if (progressDialog->wasCanceled())
                return;
        }

        Choice best;
        for (int at = 0; at < static_cast<int>(order.size()); ++at) {
            const Candidate &cand = cands[order[at]];
            if (!cand.ready || !cand.path)
                continue;
            PathShape *u = cand.path;
            const bool fill = cand.fill;
            const PathTreeNode *node = cand.node;

            if ((flags & InnerToOuter) && !fill && node) {
                bool innerWaiting = false;
                for (const PathTreeNode *child : node->children)
                    if (child->shape && isReady(child->shape)) {
                        innerWaiting = true;
                        break;
                    }
                if (innerWaiting)
                    continue;
            }

            const int n = cand.primitives;
            if (n == 0) {
                if (0.0f < best.score)
                    best = Choice{0.0f, at, 0, false};
                continue;
            }

            if (byDirection) {
                const Point2 q = cand.bounds.clampPoint(position);
                if ((farPoint.x - q.x) * viewDirection.x + (farPoint.y - q.y) * viewDirection.y
                        - kBandPruneBands * bandSize
                    > best.score)
                    continue;
            }

            Point2 e = cand.entry;
            int g = cand.g;
            bool reverse = cand.reverse;
            const bool fixedStart = cand.fixedStart;

            if (flags == 0) {
                best = Choice{0.0f, at, g, reverse};
                break;
            }

            const bool closedOutline = cand.closedOutline;
            const bool backlashApplies = hideBacklash && !fill && closedOutline;
            auto backlashTerm = [&](Point2 entry, int prim, bool reversed) {
                const Point2 a = sgn(entry - position);
                const EntryDirections dirs = directionsOf(order[at], prim);
                return kBacklashPenalty * axesDiffering(a, reversed ? -dirs.departure : dirs.arrival);
            };

            const bool entrySearch =
                reduceTravel && !fixedStart && (flags & OptimalEntryPoint) && !fill && closedOutline;
            float f = reduceTravel ? weightedDistance(e) : 0.0f;
            // The entry search replaces this score with its own.
            if (backlashApplies && !entrySearch)
                f += backlashTerm(e, g, reverse);

            if (reduceTravel && !fixedStart) {
                if (entrySearch) {
                    if (cand.vertices > kEntrySearchPruneVertices) {
                        const Point2 q = cand.bounds.clampPoint(position);
                        float reach = (q - position).length();
                        if (byDirection)
                            reach += band(q);
                        if (reach > best.score)
                            continue;
                    }
                    float m = kNoEntryScore;
                    bool cornerSeen = false;
                    const Point2 *ends = points.data() + cand.firstPoint; // entry, exit pairs
                    Point2 prev = ends[2 * (n - 1)];
                    for (int j = 0; j < n; ++j) {
                        const Point2 entry = ends[2 * j];
                        const Point2 exit = ends[2 * j + 1];
                        float fj = weightedDistance(entry);
                        bool reverseJ = false;
                        if (m > fj && chooseCorners) {
                            const Point2 in = (entry - prev).normalized();
                            const Point2 out = (exit - entry).normalized();
                            if (in.dot(out) < kCornerDot)
                                cornerSeen = true;
                            else if (sgn(out.x) != sgn(in.x) || sgn(out.y) != sgn(in.y))
                                fj += kSmoothTurnPenalty;
                            else
                                fj += kSmoothPenalty;
                        }
                        if (reduceDirChanges)
                            fj += turnTerm(entry - position, exit - entry, nullptr);
                        // Past this point a vertex that cannot beat the best one changes nothing,
                        // so the seam directions are only looked at for those that can.
                        if (hideBacklash && fj < m) {
                            if (std::fabs(entry.x - position.x) < kAlignedDistance
                                || std::fabs(entry.y - position.y) < kAlignedDistance)
                                fj += kAlignedPenalty;
                            const Point2 a = sgn(entry - position);
                            const EntryDirections dirs = directionsOf(order[at], j);
                            const float forward = fj + kBacklashPenalty * axesDiffering(a, dirs.arrival);
                            const float backward = fj + kBacklashPenalty * axesDiffering(a, -dirs.departure);
                            if (forward <= backward) {
                                fj = forward;
                            } else {
                                fj = backward;
                                reverseJ = true;
                            }
                        }
                        if (fj < m) {
                            m = fj;
                            g = j;
                            reverse = reverseJ;
                            e = entry;
                        }
                        prev = entry;
                    }
                    f = m;
                    if (chooseCorners && !cornerSeen)
                        f -= kSmoothPenalty;
                } else if (((flags & AllowReverse) || hideBacklash) && !fill) {
                    const Point2 tail = cand.tail;
                    e = tail;
                    float backward = weightedDistance(tail);
                    if (hideBacklash && closedOutline) {
                        const EntryDirections dirs = directionsOf(order[at], g);
                        backward += kBacklashPenalty * axesDiffering(sgn(tail - position), -dirs.departure);
                    }
                    if (f > backward) {
                        g = 0;
                        reverse = true;
                        f = backward;
                    }
                }
            }

            if (reduceDirChanges && !hideBacklash && !fill && cand.nodeClosed) {
                const Point2 t = e - position;
                float travel = 0.0f;
                const float forward = turnTerm(t, exitOf(*u, g) - e, &travel);
                float term = forward;
                if (t.lengthSquared() <= kMinDirectionSquared && lastDirection.lengthSquared() <= kMinDirectionSquared) {
                    term = travel; // no direction to keep
                } else if ((flags & AllowReverse) && fixedStart) {
                    const float backward = turnTerm(t, entryOf(*u, (g - 1 + n) % n) - e, nullptr);
                    if (forward > backward) {
                        reverse = true;
                        term = backward;
                    }
                }
                f += term;
            }

            if (byDirection)
                f += band(e);

            if (f < best.score)
                best = Choice{f, at, g, reverse};
        }

        if (best.candidate < 0) {
            qWarning().noquote() << "Nothing removed - this is bad (broken dependency graph)";
            break;
        }

        const int slot = order[best.candidate];
        PathShape *path = cands[slot].path;
        if (best.g > 0)
            path->rotatePrimitives(best.g);
        if (best.reverse)
            path->reverse();

        if (reduceDirChanges && pathTree) {
            if (const PathTreeNode *node = pathTree->nodeOf.value(path, nullptr); node && node->path) {
                const Rect2 &b = node->path->bounds();
                turnWeight = std::min(kMaxTurnWeight, 2.0f * std::max(b.width, b.height));
            }
        }
        if ((flags & InnerToOuter) && pathTree)
            pathTree->removeShape(path);

        const int n = path->primCount();
        if (n > 0) {
            position = exitOf(*path, n - 1);
            lastDirection = (exitOf(*path, n - 1) - entryOf(*path, n - 1)).normalized();
        }
        path->orderKey = start + (end - start - remaining);

        order.erase(order.begin() + best.candidate);
        cands[slot].ready = false;
        if (graph)
            releaseAndDrain(path);
        --remaining;
    }

}

namespace {

using fixtures::OrderingPass;

// One shape of a generated pass, enough to build it twice alike.
struct Item
{
    std::vector<Point2> points;
    bool closed = true;
    bool fill = false;
    int startVertex = -1;
    int direction = 0;
    std::vector<int> after; // earlier items cut before this one
};

float snapped(float v, float step)
{
    return std::round(v / step) * step;
}

// A pass of `count` shapes on a 600 x 400 bed: polygons and rectangles on a coarse lattice (so
// that many distances come out equal), rectangles holding smaller polygons, exact copies of
// earlier shapes, outlines with coincident vertices, open polylines, fixed starts in either
// direction, fill paths, and dependencies on earlier shapes.
std::vector<Item> randomPass(uint32_t seed, int count)
{
    std::mt19937 rng(seed);
    auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
    auto chance = [&](double p) { return std::bernoulli_distribution(p)(rng); };
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    const float step = chance(0.5) ? 5.0f : 0.5f;

    std::vector<Item> items;
    while (static_cast<int>(items.size()) < count) {
        const Point2 centre(snapped(uniform(-20.0f, 620.0f), step), snapped(uniform(-20.0f, 420.0f), step));
        const int kind = pick(0, 9);
        Item item;
        if (kind <= 2) {
            const int sides = pick(3, 28);
            const float rotation = chance(0.5) ? 0.0f : uniform(0.0f, 6.3f);
            for (Point2 p : fixtures::regularPoints(centre, snapped(uniform(1.0f, 12.0f), 0.5f), sides,
                                                    chance(0.5), rotation))
                item.points.push_back(p);
        } else if (kind <= 4) {
            const float w = snapped(uniform(1.0f, 40.0f), 0.5f);
            const float h = snapped(uniform(1.0f, 40.0f), 0.5f);
            for (Point2 p : fixtures::rectPoints(centre.x, centre.y, w, h, chance(0.5)))
                item.points.push_back(p);
            if (kind == 4 && static_cast<int>(items.size()) + 1 < count) {
                // A smaller outline inside, cut first under InnerToOuter.
                items.push_back(item);
                Item inner;
                for (Point2 p : fixtures::regularPoints(centre + Point2(w / 2, h / 2),
                                                        std::min(w, h) / 3, pick(3, 14), chance(0.5)))
                    inner.points.push_back(p);
                item = inner;
            }
        } else if (kind == 5 && !items.empty()) {
            item = items[static_cast<size_t>(pick(0, static_cast<int>(items.size()) - 1))];
            item.after.clear();
            if (chance(0.5)) { // the same outline moved by a lattice step: equal distances again
                for (Point2 &p : item.points)
                    p = p + Point2(step * pick(-2, 2), step * pick(-2, 2));
            }
        } else if (kind == 6) {
            // Coincident vertices: a square walked with doubled corners.
            const float s = snapped(uniform(2.0f, 20.0f), 0.5f);
            for (Point2 p : fixtures::rectPoints(centre.x, centre.y, s, s)) {
                item.points.push_back(p);
                if (chance(0.6))
                    item.points.push_back(p);
            }
        } else if (kind == 7) {
            item.closed = false;
            Point2 p = centre;
            for (int k = pick(2, 7); k > 0; --k) {
                item.points.push_back(p);
                p = p + Point2(snapped(uniform(-15.0f, 15.0f), step), snapped(uniform(-15.0f, 15.0f), step));
            }
        } else {
            for (Point2 p : fixtures::regularPoints(centre, snapped(uniform(1.0f, 6.0f), 0.5f), pick(11, 30)))
                item.points.push_back(p);
        }
        if (chance(0.12)) {
            item.startVertex = pick(0, static_cast<int>(item.points.size()) - 1);
            item.direction = pick(0, 1);
        }
        item.fill = chance(0.08);
        const int index = static_cast<int>(items.size());
        if (index > 0 && chance(0.15))
            item.after.push_back(pick(0, index - 1));
        items.push_back(item);
    }
    return items;
}

void build(const std::vector<Item> &items, OrderingPass &pass)
{
    for (const Item &item : items) {
        PathShape *p = pass.add(fixtures::polyline(item.points, item.closed));
        p->StartV = item.startVertex;
        p->Direction = item.direction;
        if (item.fill)
            p->plannerFlags |= PathShape::rasterScanOutput;
    }
    for (size_t i = 0; i < items.size(); ++i)
        for (int first : items[i].after)
            pass.after(pass.list[static_cast<qsizetype>(i)], pass.list[first]);
    pass.prepare();
}

struct Setting
{
    uint32_t flags = 0;
    Point2 direction{1.0f, 0.0f};
    float bandSize = OrderContext::kDefaultBandSize;
    bool galvo = false;
    Point2 start;
    Point2 lastDirection;
};

void configure(OrderContext &ctx, const Setting &s)
{
    ctx.modes.clear(); // run() then only sets up the far point, the view direction and the keys
    ctx.direction = s.direction;
    ctx.bandSize = s.bandSize;
    ctx.setGalvo(s.galvo);
    ctx.lastDirection = s.lastDirection;
    ctx.run();
}

// Everything the optimiser leaves behind, per list position: the key and the cut as it runs.
struct Outcome
{
    std::vector<int32_t> keys;
    std::vector<std::vector<Point2>> cuts; // entry of every primitive, then the last exit
    Point2 position;
    Point2 lastDirection;
    qsizetype treeNodes = 0;
};

Outcome outcomeOf(const OrderingPass &pass, const OrderContext &ctx)
{
    Outcome out;
    for (const Shape *s : pass.list) {
        const auto *p = static_cast<const PathShape *>(s);
        out.keys.push_back(p->orderKey);
        std::vector<Point2> cut;
        const int n = p->primCount();
        for (int k = 0; k < n; ++k)
            cut.push_back(p->vertexPos(p->prims.at(k).p0));
        if (n > 0)
            cut.push_back(p->vertexPos(p->prims.at(n - 1).p1));
        out.cuts.push_back(cut);
    }
    out.position = ctx.position;
    out.lastDirection = ctx.lastDirection;
    out.treeNodes = pass.tree.nodes.size();
    return out;
}

// Runs both optimisers on twin passes; an empty string when they agree, else the first
// difference.
std::string compare(const std::vector<Item> &items, const Setting &setting)
{
    OrderingPass mine;
    OrderingPass theirs;
    build(items, mine);
    build(items, theirs);
    OrderContext ctx = mine.scoreContext(setting.flags, setting.start);
    configure(ctx, setting);
    ReferenceContext ref;
    static_cast<OrderContext &>(ref) = theirs.scoreContext(setting.flags, setting.start);
    configure(ref, setting);

    const int n = static_cast<int>(items.size());
    // Each works on its own pass and reads only the bed: the reference, the slower, runs beside.
    std::thread reference([&] { ref.referenceOptimizeByScore(0, n); });
    ctx.optimizeByScore(0, n);
    reference.join();

    const Outcome a = outcomeOf(mine, ctx);
    const Outcome b = outcomeOf(theirs, ref);
    for (int i = 0; i < n; ++i) {
        if (a.keys[i] != b.keys[i])
            return "shape " + std::to_string(i) + " cut " + std::to_string(a.keys[i]) + "th, reference "
                   + std::to_string(b.keys[i]) + "th";
        if (a.cuts[i] != b.cuts[i])
            return "shape " + std::to_string(i) + " cut from another entry or in another direction";
    }
    if (!(a.position == b.position) || !(a.lastDirection == b.lastDirection))
        return "head left elsewhere";
    if (a.treeNodes != b.treeNodes)
        return "path tree left with another node count";
    return {};
}

constexpr uint32_t kAllFlags = OrderContext::InnerToOuter | OrderContext::ByDirection
                               | OrderContext::ReduceTravel | OrderContext::HideBacklash
                               | OrderContext::ReduceDirChanges | OrderContext::OptimalEntryPoint
                               | OrderContext::ChooseCorners | OrderContext::AllowReverse;

// Every subset of the eight flags.
std::vector<uint32_t> everyFlagCombination()
{
    const uint32_t bits[] = {OrderContext::InnerToOuter,    OrderContext::ByDirection,
                             OrderContext::ReduceTravel,    OrderContext::HideBacklash,
                             OrderContext::ReduceDirChanges, OrderContext::OptimalEntryPoint,
                             OrderContext::ChooseCorners,   OrderContext::AllowReverse};
    std::vector<uint32_t> out;
    for (uint32_t mask = 0; mask < 256; ++mask) {
        uint32_t flags = 0;
        for (int b = 0; b < 8; ++b)
            if (mask & (1u << b))
                flags |= bits[b];
        out.push_back(flags);
    }
    return out;
}

TEST(OrderContextEquivalence, EveryFlagCombinationOnSmallPassesMatchesTheFullScan)
{
    fixtures::OrderingBed bed;
    testsupport::LogCapture quiet;
    const Point2 directions[] = {{1.0f, 0.0f}, {0.0f, 1.0f}, {-1.0f, 0.0f}, {0.0f, -1.0f}};
    const float bands[] = {OrderContext::kDefaultBandSize, 0.0f, 7.5f};
    const Point2 lastDirections[] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {0.6f, -0.8f}};
    int run = 0;
    for (uint32_t flags : everyFlagCombination()) {
        for (uint32_t seed = 1; seed <= 3; ++seed, ++run) {
            Setting s;
            s.flags = flags;
            s.direction = directions[run % 4];
            s.bandSize = bands[run % 3];
            s.galvo = run % 5 == 0;
            s.lastDirection = lastDirections[run % 3];
            s.start = run % 2 ? Point2(0.0f, 0.0f) : Point2(snapped(float(run * 37 % 600), 5.0f), 200.0f);
            const std::vector<Item> items = randomPass(seed * 7919u + flags, 40);
            const std::string difference = compare(items, s);
            EXPECT_EQ(difference, "") << "flags 0x" << std::hex << flags << std::dec << " seed " << seed;
        }
    }
}

// Larger passes go deeper into the index, where whole subtrees are passed over.
TEST(OrderContextEquivalence, LargePassesMatchTheFullScan)
{
    fixtures::OrderingBed bed;
    testsupport::LogCapture quiet;
    using O = OrderContext;
    const uint32_t flagSets[] = {
        kAllFlags,
        O::ReduceTravel,
        O::ReduceTravel | O::OptimalEntryPoint | O::AllowReverse,
        O::ReduceTravel | O::ByDirection | O::HideBacklash | O::OptimalEntryPoint,
        O::ReduceTravel | O::ReduceDirChanges | O::OptimalEntryPoint | O::ChooseCorners,
        kAllFlags & ~O::InnerToOuter,
    };
    uint32_t seed = 101;
    for (uint32_t flags : flagSets) {
        Setting s;
        s.flags = flags;
        s.start = Point2(300.0f, 200.0f);
        const std::string difference = compare(randomPass(seed++, 400), s);
        EXPECT_EQ(difference, "") << "flags 0x" << std::hex << flags;
    }
}

// Identical circles on a lattice, the head on the lattice: every step has several candidates at
// exactly the same score, and the first in list order must win each time.
TEST(OrderContextEquivalence, LatticeOfEqualCirclesBreaksTiesLikeTheFullScan)
{
    fixtures::OrderingBed bed;
    testsupport::LogCapture quiet;
    std::vector<Item> items;
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 12; ++c) {
            Item item;
            for (Point2 p : fixtures::regularPoints({20.0f + 10.0f * c, 20.0f + 10.0f * r}, 3.0f, 16))
                item.points.push_back(p);
            items.push_back(item);
        }
    // The same lattice again, listed in reverse: each circle has an exact twin.
    for (int i = static_cast<int>(items.size()) - 1; i >= 0; --i)
        items.push_back(items[static_cast<size_t>(i)]);
    for (uint32_t flags : {kAllFlags, uint32_t(OrderContext::ReduceTravel),
                           uint32_t(OrderContext::ReduceTravel | OrderContext::OptimalEntryPoint),
                           uint32_t(OrderContext::ByDirection | OrderContext::ReduceTravel)}) {
        Setting s;
        s.flags = flags;
        s.start = Point2(70.0f, 55.0f);
        EXPECT_EQ(compare(items, s), "") << "flags 0x" << std::hex << flags;
    }
}

// Outlines smaller than the seam-direction step (no seam direction at all, so every approach
// pays backlash on each axis it moves along), on a lattice where many entries share a coordinate
// with the head, next to glyph-like outlines that start on a corner, start on a smooth vertex
// with corners further on, or have no corner at all.
TEST(OrderContextEquivalence, TinyCirclesAndGlyphsMatchTheFullScan)
{
    fixtures::OrderingBed bed;
    testsupport::LogCapture quiet;
    std::mt19937 rng(4242);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    std::vector<Item> items;
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 14; ++c) {
            Item item;
            for (Point2 p : fixtures::regularPoints({100.0f + 3.0f * c, 60.0f + 3.0f * r}, 0.9f, 24))
                item.points.push_back(p);
            items.push_back(item);
        }
    for (int k = 0; k < 40; ++k) {
        const Point2 centre(float(pick(0, 60)) * 5.0f, float(pick(0, 40)) * 5.0f);
        const int turn = pick(0, 5);
        Item item;
        // An arc of smooth vertices closed by a straight edge: two corners. Rotating the start
        // puts the first vertex on a corner or on the arc.
        std::vector<Point2> ring;
        const int arc = pick(6, 20);
        for (int i = 0; i <= arc; ++i) {
            const double a = turn + 4.0 * i / arc;
            ring.push_back(centre + Point2(float(std::cos(a)), float(std::sin(a))) * float(pick(2, 6)));
        }
        const int shift = pick(0, static_cast<int>(ring.size()) - 1);
        std::rotate(ring.begin(), ring.begin() + shift, ring.end());
        item.points = ring;
        items.push_back(item);
    }
    std::shuffle(items.begin() + 60, items.end(), rng);
    using O = OrderContext;
    const uint32_t flagSets[] = {
        kAllFlags,
        kAllFlags & ~O::InnerToOuter,
        kAllFlags & ~O::ReduceDirChanges,
        kAllFlags & ~O::ByDirection,
        O::ReduceTravel | O::OptimalEntryPoint | O::HideBacklash,
        O::ReduceTravel | O::OptimalEntryPoint | O::HideBacklash | O::ChooseCorners,
    };
    const Point2 starts[] = {{100.0f, 60.0f}, {139.0f, 81.0f}, {0.0f, 0.0f}};
    int run = 0;
    for (uint32_t flags : flagSets)
        for (Point2 start : starts) {
            Setting s;
            s.flags = flags;
            s.start = start;
            s.direction = run % 2 ? Point2(0.0f, 1.0f) : Point2(1.0f, 0.0f);
            s.lastDirection = run % 3 ? Point2(1.0f, 0.0f) : Point2(0.0f, 0.0f);
            ++run;
            EXPECT_EQ(compare(items, s), "") << "flags 0x" << std::hex << flags << std::dec << " start "
                                             << start.x << "," << start.y;
        }
}

// Large outlines make the turn bonuses large (up to the cap), big enough that an entry can win
// on its bonus alone where it would have paid a smooth-entry penalty: circles of many sides (no
// corner at all) and arcs closed by a chord, over every combination of the flags.
TEST(OrderContextEquivalence, LargeTurnBonusesMatchTheFullScan)
{
    fixtures::OrderingBed bed;
    testsupport::LogCapture quiet;
    std::mt19937 rng(777);
    auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
    std::vector<Item> items;
    for (int k = 0; k < 36; ++k) {
        const Point2 centre(snapped(uniform(0.0f, 600.0f), 5.0f), snapped(uniform(0.0f, 400.0f), 5.0f));
        const float radius = snapped(uniform(40.0f, 90.0f), 0.5f);
        Item item;
        if (k % 3 == 0) {
            const float from = uniform(0.0f, 6.3f);
            for (int i = 0; i <= 30; ++i) {
                const double a = from + 3.5 * i / 30;
                item.points.push_back(centre + Point2(float(std::cos(a)), float(std::sin(a))) * radius);
            }
            std::rotate(item.points.begin(), item.points.begin() + (k % 31), item.points.end());
        } else {
            for (Point2 p : fixtures::regularPoints(centre, radius, 48 + k % 17, k % 2 == 0, uniform(0.0f, 6.3f)))
                item.points.push_back(p);
        }
        items.push_back(item);
    }
    int run = 0;
    for (uint32_t flags : everyFlagCombination()) {
        Setting s;
        s.flags = flags;
        s.start = Point2(snapped(uniform(0.0f, 600.0f), 5.0f), snapped(uniform(0.0f, 400.0f), 5.0f));
        s.lastDirection = run % 2 ? Point2(0.6f, 0.8f) : Point2(-1.0f, 0.0f);
        s.bandSize = run % 3 ? OrderContext::kDefaultBandSize : 0.0f;
        ++run;
        EXPECT_EQ(compare(items, s), "") << "flags 0x" << std::hex << flags;
    }
}

// Right after a large outline the turn bonuses are at their cap: small circles just ahead of the
// head, with no corner, can then win on an entry whose bonus alone brings it under the best one
// without its smooth-entry penalty. The large square is cut first; everything waits for it.
TEST(OrderContextEquivalence, SmallCirclesAfterALargeOutlineMatchTheFullScan)
{
    fixtures::OrderingBed bed;
    testsupport::LogCapture quiet;
    using O = OrderContext;
    const uint32_t base = O::ReduceTravel | O::OptimalEntryPoint | O::ReduceDirChanges | O::ChooseCorners;
    const uint32_t extras[] = {0, O::AllowReverse, O::HideBacklash, O::ByDirection, O::InnerToOuter | O::AllowReverse};
    for (uint32_t seed = 1; seed <= 60; ++seed) {
        std::mt19937 rng(seed);
        auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
        auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
        std::vector<Item> items;
        Item square; // cut from (0, 0) along +x last: the head leaves it there, heading +x
        square.points = {{-120.0f, 0.0f}, {0.0f, 0.0f}, {0.0f, 120.0f}, {-120.0f, 120.0f}};
        square.startVertex = 1;
        items.push_back(square);
        for (int k = pick(3, 8); k > 0; --k) {
            Item circle;
            const Point2 centre(uniform(8.0f, 90.0f), uniform(-25.0f, 25.0f));
            for (Point2 p : fixtures::regularPoints(centre, uniform(1.5f, 8.0f), pick(16, 40), pick(0, 3) != 0,
                                                    uniform(0.0f, 6.3f)))
                circle.points.push_back(p);
            circle.after.push_back(0);
            items.push_back(circle);
        }
        for (uint32_t extra : extras) {
            Setting s;
            s.flags = base | extra;
            s.start = Point2(-200.0f, 0.0f);
            s.lastDirection = Point2(1.0f, 0.0f);
            EXPECT_EQ(compare(items, s), "") << "seed " << seed << " flags 0x" << std::hex << s.flags;
        }
    }
}


// A traced picture of `count` outlines on the bed: blobs of 12 to 40 wobbly vertices on a jittered
// grid, each with up to three outlines nested inside it, in the tracer's row order; now and then
// a blob left open, a fixed start, a fill ring or a dependency on a blob a little before it.
std::vector<Item> tracedPass(uint32_t seed, int count)
{
    std::mt19937 rng(seed);
    auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
    auto chance = [&](double p) { return std::bernoulli_distribution(p)(rng); };
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    const float pitch = std::sqrt(600.0f * 400.0f * 2.5f / static_cast<float>(count));
    const int columns = static_cast<int>(600.0f / pitch);
    std::vector<Item> items;
    for (int cell = 0; static_cast<int>(items.size()) < count; ++cell) {
        const Point2 centre(pitch * (0.5f + static_cast<float>(cell % columns)) + uniform(-0.1f, 0.1f) * pitch,
                            pitch * (0.5f + static_cast<float>(cell / columns)) + uniform(-0.1f, 0.1f) * pitch);
        const int depth = std::min(pick(1, 4), count - static_cast<int>(items.size()));
        for (int d = 0; d < depth; ++d) {
            Item item;
            const float radius = 0.45f * pitch * (1.0f - 0.22f * static_cast<float>(d));
            const int n = pick(12, 40);
            for (int i = 0; i < n; ++i) {
                const float a = 2.0f * std::numbers::pi_v<float> * static_cast<float>(i) / static_cast<float>(n);
                const float r = radius * uniform(0.92f, 1.0f);
                item.points.push_back(centre + Point2(std::cos(a), std::sin(a)) * r);
            }
            item.closed = !chance(0.04);
            if (chance(0.04)) {
                item.startVertex = pick(0, n - 1);
                item.direction = pick(0, 1);
            }
            item.fill = chance(0.03);
            const int index = static_cast<int>(items.size());
            if (index > 0 && chance(0.04))
                item.after.push_back(pick(std::max(0, index - 50), index - 1));
            items.push_back(item);
        }
    }
    return items;
}

// Traced pictures of thousands of outlines, where the index is deep and the lowest-score search
// does nearly all the choosing; the smaller ones under a spread of option sets, the larger under
// the options a traced picture is usually cut with and under all of them.
TEST(OrderContextEquivalence, TracedPicturesOfThousandsOfOutlinesMatchTheFullScan)
{
    fixtures::OrderingBed bed;
    testsupport::LogCapture quiet;
    using O = OrderContext;
    const uint32_t traced = O::InnerToOuter | O::ReduceTravel | O::AllowReverse | O::OptimalEntryPoint;
    std::vector<uint32_t> spread = {traced, kAllFlags, 0};
    const std::vector<uint32_t> every = everyFlagCombination();
    for (size_t m = 5; m < every.size(); m += 23)
        spread.push_back(every[m]);
    struct Row
    {
        int outlines;
        std::vector<uint32_t> flagSets;
    };
    const Row rows[] = {
        {1000, spread},
        {2000, {traced, kAllFlags, traced | O::ByDirection | O::HideBacklash}},
        {5000, {traced}},
    };
    uint32_t seed = 501;
    for (const Row &row : rows) {
        for (uint32_t flags : row.flagSets) {
            Setting s;
            s.flags = flags;
            s.start = Point2(0.0f, 0.0f);
            const std::string difference = compare(tracedPass(seed++, row.outlines), s);
            EXPECT_EQ(difference, "") << row.outlines << " outlines, flags 0x" << std::hex << flags;
        }
    }
}

} // namespace

namespace {

// Passes the size of a large traced picture, where the index is many levels deep and every
// step settles on the lowest-score search: under the options such a picture is cut with, and
// (at the smaller size) under all of them.
TEST(OrderContextEquivalence, TracedPicturesOfTensOfThousandsOfOutlinesMatchTheFullScan)
{
    fixtures::OrderingBed bed;
    testsupport::LogCapture quiet;
    using O = OrderContext;
    const uint32_t traced = O::InnerToOuter | O::ReduceTravel | O::AllowReverse | O::OptimalEntryPoint;
    struct Row
    {
        int outlines;
        uint32_t flags;
    };
    const Row rows[] = {
        {10000, kAllFlags},
        {20000, traced},
    };
    // The rows share only the bed, which none of them changes: they run side by side.
    std::vector<std::future<std::string>> differences;
    uint32_t seed = 901;
    for (const Row &row : rows) {
        Setting s;
        s.flags = row.flags;
        s.start = Point2(0.0f, 0.0f);
        differences.push_back(std::async(std::launch::async, [s, seed, row] {
            return compare(tracedPass(seed, row.outlines), s);
        }));
        ++seed;
    }
    for (size_t i = 0; i < std::size(rows); ++i)
        EXPECT_EQ(differences[i].get(), "") << rows[i].outlines << " outlines, flags 0x" << std::hex << rows[i].flags;
}

} // namespace

namespace {

// A line of text beside a grid of holes, as a job is often laid out: "C"-like glyphs (an outer
// and an inner arc joined across a gap, so four corners) that start on a corner or part-way
// along an arc, and circles with no corner at all, small enough that only their diagonal
// vertices have seam directions or large enough that all of them do, on lattices where the
// head is often exactly level with an entry. The seed shifts the layout and the glyph turns.
std::vector<Item> lettersAndCircles(uint32_t seed, int letters, int circles)
{
    std::mt19937 rng(seed);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    std::vector<Item> items;
    const int letterColumns = 40;
    for (int k = 0; k < letters; ++k) {
        const Point2 centre(10.0f + 6.0f * static_cast<float>(k % letterColumns),
                            380.0f - 6.0f * static_cast<float>(k / letterColumns));
        const float turn = 0.37f * static_cast<float>(pick(0, 16));
        constexpr int kArc = 12;
        constexpr float kGap = 0.9f;
        Item item;
        for (int i = 0; i <= kArc; ++i) {
            const float a = turn + kGap / 2 + (2 * std::numbers::pi_v<float> - kGap) * static_cast<float>(i) / kArc;
            item.points.push_back(centre + Point2(std::cos(a), std::sin(a)) * 2.6f);
        }
        for (int i = kArc; i >= 0; --i) {
            const float a = turn + kGap / 2 + (2 * std::numbers::pi_v<float> - kGap) * static_cast<float>(i) / kArc;
            item.points.push_back(centre + Point2(std::cos(a), std::sin(a)) * 1.6f);
        }
        if (pick(0, 2) == 0) // the first vertex on an arc, the corners further on
            std::rotate(item.points.begin(), item.points.begin() + pick(2, 10), item.points.end());
        items.push_back(item);
    }
    const int circleColumns = 60;
    for (int k = 0; k < circles; ++k) {
        const Point2 centre(10.0f + 4.5f * static_cast<float>(k % circleColumns),
                            10.0f + 4.5f * static_cast<float>(k / circleColumns));
        const float radius = pick(0, 3) == 0 ? 2.0f : 1.5f;
        Item item;
        for (Point2 p : fixtures::regularPoints(centre, radius, 24))
            item.points.push_back(p);
        items.push_back(item);
    }
    return items;
}

// Where backlash, corners and turns all count, the search passes over subtrees by what the
// penalties of their candidates add at least, per approach direction and entry together; the
// full scan has no such bounds. Both must agree under every option set that reads a penalty,
// from several starts, with and without a last cut direction to keep.
TEST(OrderContextEquivalence, LettersAndCirclesUnderThePenaltiesMatchTheFullScan)
{
    fixtures::OrderingBed bed;
    testsupport::LogCapture quiet;
    using O = OrderContext;
    const uint32_t search = O::ReduceTravel | O::OptimalEntryPoint;
    const uint32_t flagSets[] = {
        kAllFlags,
        kAllFlags & ~O::ByDirection,
        search | O::HideBacklash,
        search | O::HideBacklash | O::ChooseCorners,
        search | O::HideBacklash | O::ReduceDirChanges,
        search | O::ChooseCorners | O::ReduceDirChanges,
        search | O::ChooseCorners | O::ReduceDirChanges | O::HideBacklash | O::AllowReverse,
    };
    const Point2 starts[] = {{0.0f, 0.0f}, {100.0f, 10.0f}, {64.0f, 350.0f}};
    uint32_t seed = 1301;
    int run = 0;
    for (uint32_t flags : flagSets)
        for (Point2 start : starts) {
            Setting s;
            s.flags = flags;
            s.start = start;
            s.lastDirection = run % 2 ? Point2(1.0f, 0.0f) : Point2(0.0f, 0.0f);
            s.direction = run % 3 == 2 ? Point2(0.0f, 1.0f) : Point2(1.0f, 0.0f);
            ++run;
            EXPECT_EQ(compare(lettersAndCircles(seed++, 200, 900), s), "")
                << "flags 0x" << std::hex << flags << std::dec << " start " << start.x << "," << start.y;
        }
}

// Circles of every size from a few millimetres to a hundred, so that the turn bonus after each
// cut ranges from far below the smooth-entry penalty to far above it, and an entry sometimes wins
// on its bonus alone without paying that penalty; polygons of few sides (corners only) and arcs
// closed by a chord (a smooth first vertex, corners further on) among them. Random jobs under
// the smooth-entry options, with and without backlash.
TEST(OrderContextEquivalence, SmoothEntriesAfterCutsOfEverySizeMatchTheFullScan)
{
    fixtures::OrderingBed bed;
    testsupport::LogCapture quiet;
    using O = OrderContext;
    const uint32_t smooth = O::ReduceTravel | O::OptimalEntryPoint | O::ChooseCorners | O::ReduceDirChanges;
    const uint32_t flagSets[] = {smooth, smooth | O::HideBacklash, smooth | O::HideBacklash | O::InnerToOuter,
                                 smooth | O::ByDirection | O::AllowReverse, kAllFlags};
    for (uint32_t seed = 1; seed <= 6; ++seed) {
        std::mt19937 rng(seed * 131u);
        auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
        auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
        std::vector<Item> items;
        for (int k = 0; k < 300; ++k) {
            const Point2 centre(snapped(uniform(0.0f, 600.0f), 0.5f), snapped(uniform(0.0f, 400.0f), 0.5f));
            const float radius = std::exp(uniform(std::log(1.0f), std::log(100.0f)));
            Item item;
            const int kind = pick(0, 5);
            if (kind == 0) {
                for (Point2 p : fixtures::regularPoints(centre, radius, pick(3, 8), pick(0, 1) == 0, uniform(0.0f, 6.3f)))
                    item.points.push_back(p);
            } else if (kind == 1) {
                const float from = uniform(0.0f, 6.3f);
                const int arc = pick(8, 30);
                for (int i = 0; i <= arc; ++i) {
                    const double a = from + 4.0 * i / arc;
                    item.points.push_back(centre + Point2(float(std::cos(a)), float(std::sin(a))) * radius);
                }
                std::rotate(item.points.begin(), item.points.begin() + pick(1, arc - 1), item.points.end());
            } else {
                for (Point2 p : fixtures::regularPoints(centre, radius, pick(16, 48), pick(0, 1) == 0, uniform(0.0f, 6.3f)))
                    item.points.push_back(p);
            }
            items.push_back(item);
        }
        for (uint32_t flags : flagSets) {
            Setting s;
            s.flags = flags;
            s.start = Point2(snapped(uniform(0.0f, 600.0f), 0.5f), snapped(uniform(0.0f, 400.0f), 0.5f));
            s.lastDirection = seed % 2 ? Point2(0.6f, 0.8f) : Point2(0.0f, 0.0f);
            s.bandSize = seed % 3 ? OrderContext::kDefaultBandSize : 0.0f;
            EXPECT_EQ(compare(items, s), "") << "seed " << seed << " flags 0x" << std::hex << flags;
        }
    }
}

// Large squares among hundreds of small circles with no corner: after each square the turn
// bonus is at its cap, far above the smooth-entry penalty, so a circle near the head can win on
// an entry whose bonus alone brings it under the best one without that penalty; after each
// circle the bonus is small again and no entry can. The search must keep the circles that such
// an entry could bring under the best score.
TEST(OrderContextEquivalence, CirclesAroundLargeOutlinesMatchTheFullScan)
{
    fixtures::OrderingBed bed;
    testsupport::LogCapture quiet;
    using O = OrderContext;
    const uint32_t smooth = O::ReduceTravel | O::OptimalEntryPoint | O::ChooseCorners | O::ReduceDirChanges;
    const uint32_t flagSets[] = {smooth, smooth | O::AllowReverse, smooth | O::HideBacklash,
                                 smooth | O::ByDirection, smooth | O::InnerToOuter};
    for (uint32_t seed = 1; seed <= 4; ++seed) {
        std::mt19937 rng(seed * 977u);
        auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
        auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
        std::vector<Item> items;
        std::vector<Point2> corners;
        for (int k = 0; k < 30; ++k) {
            const float side = snapped(uniform(60.0f, 110.0f), 0.5f);
            const Point2 at(snapped(uniform(0.0f, 600.0f - side), 0.5f), snapped(uniform(0.0f, 400.0f - side), 0.5f));
            Item square;
            for (Point2 p : fixtures::rectPoints(at.x, at.y, side, side, pick(0, 1) == 0))
                square.points.push_back(p);
            corners.insert(corners.end(), square.points.begin(), square.points.end());
            items.push_back(square);
        }
        for (int k = 0; k < 700; ++k) {
            // Most circles close to a square's corner, where the head leaves the square.
            const Point2 near = corners[static_cast<size_t>(pick(0, static_cast<int>(corners.size()) - 1))];
            const Point2 centre = pick(0, 3) != 0 ? near + Point2(uniform(-25.0f, 25.0f), uniform(-25.0f, 25.0f))
                                                  : Point2(uniform(0.0f, 600.0f), uniform(0.0f, 400.0f));
            Item circle;
            for (Point2 p : fixtures::regularPoints(centre, uniform(1.0f, 4.0f), pick(16, 40), pick(0, 1) == 0,
                                                    uniform(0.0f, 6.3f)))
                circle.points.push_back(p);
            items.push_back(circle);
        }
        std::shuffle(items.begin(), items.end(), rng);
        for (uint32_t flags : flagSets) {
            Setting s;
            s.flags = flags;
            s.start = Point2(uniform(0.0f, 600.0f), uniform(0.0f, 400.0f));
            s.lastDirection = Point2(1.0f, 0.0f);
            EXPECT_EQ(compare(items, s), "") << "seed " << seed << " flags 0x" << std::hex << flags;
        }
    }
}

} // namespace

namespace {

// A square cut first from its corner at the head, then a corner-less circle far below the head
// and a small polygon near it, in either list order, and a triangle waiting for the circle. The
// square's size sets the turn weight after it, and so the bonus for going on downwards: at the
// circle's side, where the cut runs downwards too, an entry can then win on its bonus alone
// without paying its smooth-entry penalty, and the circle's one score comes out well below what
// its paid penalties would give. The polygon, scored between the two, is the candidate the
// search would settle on if it passed over the circle.
std::vector<Item> freeWinPass(uint32_t seed, float sideLo, float sideHi)
{
    std::mt19937 rng(seed);
    auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    const Point2 head(250.0f, 290.0f);
    std::vector<Item> items;
    Item square;
    const float side = snapped(uniform(sideLo, sideHi), 0.5f);
    for (Point2 p : fixtures::rectPoints(head.x, head.y, side, side, true))
        square.points.push_back(p);
    items.push_back(square);
    Item waiting;
    for (Point2 p : fixtures::regularPoints({580.0f, 380.0f}, 3.0f, 3))
        waiting.points.push_back(p);
    items.push_back(waiting);
    const float distance = uniform(20.0f, 270.0f);
    const float radius = std::exp(uniform(std::log(2.0f), std::log(40.0f)));
    Item circle;
    for (Point2 p : fixtures::regularPoints({head.x + uniform(-40.0f, 40.0f), head.y - distance - radius}, radius,
                                            pick(16, 48), pick(0, 1) == 0, uniform(0.0f, 6.3f)))
        circle.points.push_back(p);
    circle.after.push_back(0);
    Item polygon;
    const float near = uniform(1.0f, distance);
    for (Point2 p : fixtures::regularPoints({head.x + uniform(-10.0f, 10.0f), head.y - near}, uniform(0.5f, 10.0f),
                                            pick(3, 6), pick(0, 1) == 0, uniform(0.0f, 6.3f)))
        polygon.points.push_back(p);
    polygon.after.push_back(0);
    const bool circleFirst = pick(0, 3) != 0;
    items.push_back(circleFirst ? circle : polygon);
    items.push_back(circleFirst ? polygon : circle);
    items[1].after.push_back(circleFirst ? 2 : 3);
    return items;
}

// Where the turn bonus lets an entry win without its smooth-entry penalty, the search's penalty
// bound for an outline without a corner must fall to the free entries' value; whether such a win
// can happen depends on the outline's spread next to the bonus. Squares of 100 to 120 mm put
// the bonus at its cap, far above every smooth penalty; squares of 40 to 65 mm put it just below
// the smooth-turn penalty, where only a circle of some spread can win free.
TEST(OrderContextEquivalence, EntriesWinningWithoutTheirSmoothPenaltyMatchTheFullScan)
{
    fixtures::OrderingBed bed;
    testsupport::LogCapture quiet;
    using O = OrderContext;
    const uint32_t flags = O::ReduceTravel | O::OptimalEntryPoint | O::ChooseCorners | O::ReduceDirChanges;
    struct Sides
    {
        float lo;
        float hi;
    };
    for (const Sides sides : {Sides{100.0f, 120.0f}, Sides{40.0f, 65.0f}}) {
        for (uint32_t seed = 1; seed <= 2000; ++seed) {
            Setting s;
            s.flags = flags;
            s.start = Point2(250.0f, 290.0f);
            EXPECT_EQ(compare(freeWinPass(seed, sides.lo, sides.hi), s), "")
                << "squares " << sides.lo << " to " << sides.hi << " mm, seed " << seed;
        }
    }
}

} // namespace

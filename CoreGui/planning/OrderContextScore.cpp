// The score-based travel optimiser: a greedy, graph-constrained cutting sequence that also
// picks each path's entry point and direction and writes them into the path.

#include "planning/OrderContext.h"

#include "planning/CutOrderGraph.h"
#include "planning/PathTree.h"

#include "document/shapes/PathShape.h"
#include "document/shapes/Shape.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QHash>
#include <QProgressDialog>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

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

// An axis-aligned box grown point by point; empty until the first point.
struct ScanBox
{
    float x0 = std::numeric_limits<float>::infinity();
    float y0 = std::numeric_limits<float>::infinity();
    float x1 = -std::numeric_limits<float>::infinity();
    float y1 = -std::numeric_limits<float>::infinity();

    bool empty() const { return !(x0 <= x1 && y0 <= y1); }
    void add(Point2 p)
    {
        x0 = std::min(x0, p.x);
        y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x);
        y1 = std::max(y1, p.y);
    }
    void add(const ScanBox &o)
    {
        x0 = std::min(x0, o.x0);
        y0 = std::min(y0, o.y0);
        x1 = std::max(x1, o.x1);
        y1 = std::max(y1, o.y1);
    }
    bool finite() const
    {
        return std::isfinite(x0) && std::isfinite(y0) && std::isfinite(x1) && std::isfinite(y1);
    }
};

// The candidates still waiting, as a complete binary tree over their slots (list order) whose
// nodes hold the boxes of the candidates below them, split by whether the reach cut-off
// applies. The scan walks it in slot order and passes over a whole subtree when a lower bound
// over its boxes shows that none of its candidates can beat the best score so far: the
// candidates it does look at are looked at in the same order and against the same best score
// as a scan over every candidate, so it picks the same one.
class ScanIndex
{
public:
    struct Node
    {
        ScanBox reach; // waiting candidates the reach cut-off applies to
        ScanBox other; // the other waiting candidates
        int32_t waiting = 0;
        int32_t unbounded = 0; // waiting candidates no bound holds for
    };

    explicit ScanIndex(int count)
    {
        while (leaves < count)
            leaves *= 2;
        nodes.resize(static_cast<size_t>(2 * leaves));
    }

    // Enters or clears slot's leaf and brings its ancestors up to date.
    void set(int slot, bool waiting, const ScanBox &box, bool reachPruned, bool unbounded)
    {
        int at = leaves + slot;
        Node &leaf = nodes[static_cast<size_t>(at)];
        leaf = Node{};
        if (waiting) {
            leaf.waiting = 1;
            if (unbounded)
                leaf.unbounded = 1;
            else
                (reachPruned ? leaf.reach : leaf.other) = box;
        }
        for (at /= 2; at >= 1; at /= 2) {
            const Node &l = nodes[static_cast<size_t>(2 * at)];
            const Node &r = nodes[static_cast<size_t>(2 * at + 1)];
            Node &n = nodes[static_cast<size_t>(at)];
            n.waiting = l.waiting + r.waiting;
            n.unbounded = l.unbounded + r.unbounded;
            n.reach = l.reach;
            n.reach.add(r.reach);
            n.other = l.other;
            n.other.add(r.other);
        }
    }

    // Calls visit(slot) for every waiting slot in ascending order whose subtree passes(node)
    // does not rule out; stops when visit returns true.
    template <typename Passes, typename Visit>
    void walk(const Passes &passes, const Visit &visit) const
    {
        walkFrom(1, passes, visit);
    }

private:
    template <typename Passes, typename Visit>
    bool walkFrom(int at, const Passes &passes, const Visit &visit) const
    {
        const Node &n = nodes[static_cast<size_t>(at)];
        if (n.waiting == 0 || passes(n))
            return false;
        if (at >= leaves)
            return visit(at - leaves);
        return walkFrom(2 * at, passes, visit) || walkFrom(2 * at + 1, passes, visit);
    }

    int leaves = 1;
    std::vector<Node> nodes;
};

// What the scan reads of one candidate, gathered once: a pass holds tens of thousands of
// paths and every step may score any of them again, so the scan must not chase pointers into
// each path. Nothing here changes while the candidate waits; only the chosen path is rotated
// or reversed.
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
    bool taken = false;
    // For the scan index: every point the score reads (the bounds as clampPoint sees them and
    // every entry and exit), whether the reach cut-off applies, and whether no bound holds
    // (no primitives, or a coordinate that is not finite).
    ScanBox box;
    bool reachPruned = false;
    bool unbounded = true;
};

// What the entry search reads of one vertex, worked out once per call.
struct VertexTraits
{
    float smoothPenalty = 0.0f; // 0 at a corner
    bool cutDirectionKnown = false;
    Point2 cutDirection; // unit; only when known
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

EntryDirections entryDirections(const PathShape &path, int g)
{
    EntryDirections out;
    const int n = path.primCount();
    if (n <= 0)
        return out;
    const Point2 p = entryOf(path, g);
    auto steps = [](Point2 v) {
        return std::fabs(v.x) >= kDirectionStep && std::fabs(v.y) >= kDirectionStep;
    };

    Point2 v;
    for (int step = 0; step < n; ++step) {
        v = exitOf(path, (g + step) % n) - p;
        if (steps(v))
            break;
    }
    out.departure = sgn(v);

    for (int step = 1; step <= n; ++step) {
        v = p - entryOf(path, ((g - step) % n + n) % n);
        if (steps(v))
            break;
    }
    out.arrival = sgn(v);
    return out;
}

void OrderContext::optimizeByScore(int start, int end)
{
    QElapsedTimer timer;
    timer.start();

    const bool reduceTravel = flags & ReduceTravel;
    const bool byDirection = flags & ByDirection;
    const bool hideBacklash = flags & HideBacklash;
    const bool reduceDirChanges = flags & ReduceDirChanges;
    const bool chooseCorners = flags & ChooseCorners;
    const bool optimalEntry = flags & OptimalEntryPoint;

    // Candidates by range offset, which is also the order the scan looks at them in.
    const int count = std::max(0, end - start);
    std::vector<Candidate> cands(count);
    // entry(j) and exit(j) of every candidate, side by side: the entry search walks them.
    std::vector<Point2> points;
    QHash<const Shape *, int> slotOf;
    slotOf.reserve(count);
    for (int slot = 0; slot < count; ++slot) {
        Shape *shape = shapes[start + slot];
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

        // Rotating or reversing a path never moves its points, so the box holds until it is
        // taken. clampPoint answers a bound's edge or the point itself.
        const float right = c.bounds.x + c.bounds.width;
        const float top = c.bounds.y + c.bounds.height;
        c.box.add(Point2(std::min(c.bounds.x, right), std::min(c.bounds.y, top)));
        c.box.add(Point2(std::max(c.bounds.x, right), std::max(c.bounds.y, top)));
        for (int k = c.firstPoint; k < static_cast<int>(points.size()); ++k)
            c.box.add(points[k]);
        c.box.add(c.entry);
        c.box.add(c.tail);
        c.unbounded = !c.box.finite();
        c.reachPruned = reduceTravel && !c.fixedStart && optimalEntry && !c.fill && c.closedOutline
                        && c.vertices > kEntrySearchPruneVertices;
    }

    ScanIndex index(count);
    auto setReady = [&](int slot, bool ready) {
        Candidate &c = cands[slot];
        const bool wasWaiting = c.ready && c.path && !c.taken;
        c.ready = ready;
        const bool waiting = c.ready && c.path && !c.taken;
        if (waiting != wasWaiting)
            index.set(slot, waiting, c.box, c.reachPruned, c.unbounded);
    };

    // What the entry search reads of each vertex that does not depend on the head: the corner
    // test on the directions in and out, and the unit cut direction of the turn term. Worked
    // with the same operations the search would do inline, so the values are the same.
    std::vector<VertexTraits> traits(points.size() / 2);
    for (const Candidate &c : cands) {
        if (!c.path || c.primitives == 0)
            continue;
        const Point2 *ends = points.data() + c.firstPoint;
        Point2 prev = ends[2 * (c.primitives - 1)];
        for (int j = 0; j < c.primitives; ++j) {
            const Point2 entry = ends[2 * j];
            const Point2 exit = ends[2 * j + 1];
            VertexTraits &t = traits[static_cast<size_t>(c.firstPoint / 2 + j)];
            const Point2 in = (entry - prev).normalized();
            const Point2 out = (exit - entry).normalized();
            if (in.dot(out) < kCornerDot)
                t.smoothPenalty = 0.0f;
            else if (sgn(out.x) != sgn(in.x) || sgn(out.y) != sgn(in.y))
                t.smoothPenalty = kSmoothTurnPenalty;
            else
                t.smoothPenalty = kSmoothPenalty;
            const Point2 cut = exit - entry;
            t.cutDirectionKnown = cut.lengthSquared() > kMinDirectionSquared;
            if (t.cutDirectionKnown)
                t.cutDirection = cut.normalized();
            prev = entry;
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
            setReady(it.value(), true);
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
        for (int slot = 0; slot < count; ++slot)
            setReady(slot, true);
    }

    float turnWeight = kStartTurnWeight;
    int remaining = end - start;
    const float listSize = static_cast<float>(std::max<qsizetype>(1, shapes.size()));
    QElapsedTimer progressTimer;
    progressTimer.start();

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

        // The most one turn term can take off a score this step, with room for rounding.
        const double lastLength = static_cast<double>(lastDirection.length());
        const double perTurn = std::fabs(static_cast<double>(turnWeight)) * (lastLength + std::max(1.0, lastLength));
        const double turnAllowance = perTurn * 1.0001 + 1e-3;

        // Scores one waiting candidate against the best so far; true ends the scan.
        auto consider = [&](int slot) {
            const Candidate &cand = cands[slot];
            PathShape *u = cand.path;
            const bool fill = cand.fill;
            const PathTreeNode *node = cand.node;

            if ((flags & InnerToOuter) && !fill && node) {
                for (const PathTreeNode *child : node->children)
                    if (child->shape && isReady(child->shape))
                        return false; // an inner outline waits
            }

            const int n = cand.primitives;
            if (n == 0) {
                if (0.0f < best.score)
                    best = Choice{0.0f, slot, 0, false};
                return false;
            }

            if (byDirection) {
                const Point2 q = cand.bounds.clampPoint(position);
                if ((farPoint.x - q.x) * viewDirection.x + (farPoint.y - q.y) * viewDirection.y
                        - kBandPruneBands * bandSize
                    > best.score)
                    return false;
            }

            Point2 e = cand.entry;
            int g = cand.g;
            bool reverse = cand.reverse;
            const bool fixedStart = cand.fixedStart;

            if (flags == 0) {
                best = Choice{0.0f, slot, g, reverse};
                return true;
            }

            const bool closedOutline = cand.closedOutline;
            const bool backlashApplies = hideBacklash && !fill && closedOutline;
            auto backlashTerm = [&](Point2 entry, int prim, bool reversed) {
                const Point2 a = sgn(entry - position);
                const EntryDirections dirs = directionsOf(slot, prim);
                return kBacklashPenalty * axesDiffering(a, reversed ? -dirs.departure : dirs.arrival);
            };

            const bool entrySearch =
                reduceTravel && !fixedStart && optimalEntry && !fill && closedOutline;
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
                            return false;
                    }
                    float m = kNoEntryScore;
                    bool cornerSeen = false;
                    const Point2 *ends = points.data() + cand.firstPoint; // entry, exit pairs
                    const VertexTraits *vertex = traits.data() + cand.firstPoint / 2;
                    const bool lastDirectionKnown = lastDirection.lengthSquared() > kMinDirectionSquared;
                    for (int j = 0; j < n; ++j) {
                        const Point2 entry = ends[2 * j];
                        float fj = weightedDistance(entry);
                        bool reverseJ = false;
                        if (m > fj && chooseCorners) {
                            if (vertex[j].smoothPenalty == 0.0f)
                                cornerSeen = true;
                            else
                                fj += vertex[j].smoothPenalty;
                        }
                        if (reduceDirChanges) {
                            // Even the largest turn bonus cannot bring this vertex under the best
                            // one: nothing below would change.
                            if (static_cast<double>(fj) - turnAllowance - 1e-5 * std::fabs(fj)
                                >= static_cast<double>(m))
                                continue;
                            // turnTerm(entry - position, exit - entry), with the cut direction
                            // worked out beforehand.
                            Point2 t = entry - position;
                            float turn = 0.0f;
                            if (t.lengthSquared() > kMinDirectionSquared) {
                                t.normalize();
                                if (lastDirectionKnown)
                                    turn = -lastDirection.dot(t) * turnWeight;
                            } else {
                                t = lastDirection;
                            }
                            if (t.lengthSquared() > kMinDirectionSquared && vertex[j].cutDirectionKnown)
                                turn -= t.dot(vertex[j].cutDirection) * turnWeight;
                            fj += turn;
                        }
                        // Past this point a vertex that cannot beat the best one changes nothing,
                        // so the seam directions are only looked at for those that can.
                        if (hideBacklash && fj < m) {
                            if (std::fabs(entry.x - position.x) < kAlignedDistance
                                || std::fabs(entry.y - position.y) < kAlignedDistance)
                                fj += kAlignedPenalty;
                            const Point2 a = sgn(entry - position);
                            const EntryDirections dirs = directionsOf(slot, j);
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
                    }
                    f = m;
                    if (chooseCorners && !cornerSeen)
                        f -= kSmoothPenalty;
                } else if (((flags & AllowReverse) || hideBacklash) && !fill) {
                    const Point2 tail = cand.tail;
                    e = tail;
                    float backward = weightedDistance(tail);
                    if (hideBacklash && closedOutline) {
                        const EntryDirections dirs = directionsOf(slot, g);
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
                best = Choice{f, slot, g, reverse};
            return false;
        };

        // Lower bounds, over a box, of what the scan would compare with the best score: the
        // score itself (the travel to the box plus the band term, less the most the bonuses can
        // take off), the band cut-off and, where it applies, the reach cut-off. Worked in double
        // and widened by a margin far above float rounding, so a bound never exceeds the value
        // the scan computes. A subtree passes when one of them is above the best score: then
        // no candidate in it is scored, or none scores below the best.
        const double px = position.x;
        const double py = position.y;
        const double wx = std::fabs(static_cast<double>(weightX));
        const double wy = std::fabs(static_cast<double>(weightY));
        const double vx = viewDirection.x;
        const double vy = viewDirection.y;
        const double farBand = static_cast<double>(farPoint.x) * vx + static_cast<double>(farPoint.y) * vy;
        const double snapSlack = bandSize > 0.0f ? 0.5 * bandSize * (std::fabs(vx) + std::fabs(vy)) : 0.0;
        const double bandCut = static_cast<double>(kBandPruneBands) * bandSize;
        const double bonuses = (reduceDirChanges ? 2.0 * perTurn : 0.0)
                               + (chooseCorners && reduceTravel && optimalEntry ? kSmoothPenalty : 0.0);
        const double fixedScale = std::fabs(px) + std::fabs(py) + std::fabs(farBand) + std::fabs(bandCut)
                                  + snapSlack + bonuses + 2.0 * kBacklashPenalty;
        auto boxPasses = [&](const ScanBox &b, bool reachPruned) {
            if (b.empty())
                return true;
            const double dx = std::max({0.0, b.x0 - px, px - b.x1});
            const double dy = std::max({0.0, b.y0 - py, py - b.y1});
            const double farthest = std::max(b.x0 * vx, b.x1 * vx) + std::max(b.y0 * vy, b.y1 * vy);
            const double bandLow = farBand - farthest;
            const double reach = std::max({std::fabs(b.x0), std::fabs(b.x1), std::fabs(b.y0), std::fabs(b.y1)});
            const double margin = 1e-3 + 1e-5 * ((reach + fixedScale) * (1.0 + wx + wy + std::fabs(vx) + std::fabs(vy)));
            const double best_ = best.score;
            const double travel = reduceTravel ? std::hypot(dx * wx, dy * wy) : 0.0;
            const double banded = byDirection ? bandLow - snapSlack : 0.0;
            if (travel + banded - bonuses - margin > best_)
                return true;
            if (byDirection && bandLow - bandCut - margin > best_)
                return true;
            if (reachPruned && std::hypot(dx, dy) + banded - margin > best_)
                return true;
            return false;
        };
        const bool bounded = flags != 0;
        auto passes = [&](const ScanIndex::Node &node) {
            return bounded && node.unbounded == 0 && boxPasses(node.reach, true)
                   && boxPasses(node.other, false);
        };
        index.walk(passes, consider);

        if (best.candidate < 0) {
            qWarning().noquote() << "Nothing removed - this is bad (broken dependency graph)";
            break;
        }

        const int slot = best.candidate;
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

        setReady(slot, false);
        cands[slot].taken = true;
        if (graph)
            releaseAndDrain(path);
        --remaining;
    }

    qDebug().noquote() << "Optimize by score:" << timer.elapsed() << "ms";
}

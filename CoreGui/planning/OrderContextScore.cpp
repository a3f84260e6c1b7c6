// The score-based travel optimiser: a greedy, graph-constrained cutting sequence that also
// picks each path's entry point and direction and writes them into the path.

#include "planning/OrderContext.h"

#include "planning/CutOrderGraph.h"
#include "document/pathengine/PathTree.h"

#include "document/shapes/PathShape.h"
#include "document/shapes/RasterBurnCursor.h"
#include "document/shapes/RasterRows.h"
#include "document/shapes/Shape.h"

#include <QDebug>
#include <QElapsedTimer>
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
// Beyond this (mm) a coordinate gets no bound: the bounds lean on float sums of a score staying
// far finer than the penalties, and on the first entry always scoring below kNoEntryScore.
constexpr float kBoundedCoordinate = 1e6f;
// Entries whose seam directions are worked out ahead for the backlash bound; a larger outline
// gets no such bound, as each answer may walk the whole outline.
constexpr int kBacklashBoundMaxPrimitives = 256;
// The lowest-score search gives way to the scan in list order past its budget of work (subtrees
// opened plus vertices scored: at least this, else twice what the scan took lately), or this deep
// a chain of candidates passed over by cut-offs. After it gave way it rests for a number of steps
// that doubles with every further miss, up to kMaxSearchRest.
constexpr int64_t kMinSearchBudget = 4096;
constexpr int kScanDepthLimit = 64;
constexpr int kMaxSearchRest = 256;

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

// The last burn's two ends of a raster output held as rows, read through the cursor.
void lastBurnOf(const PathShape &path, Point2 &entry, Point2 &exit)
{
    RasterBurnCursor burns(path);
    burns.seek(burns.burnCount() - 1);
    if (burns.next()) {
        entry = burns.from().pos();
        exit = burns.to().pos();
    }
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
    // What adding points one by one gives when low and high are their least and greatest
    // coordinates, taken in the same order.
    void addRange(Point2 low, Point2 high)
    {
        x0 = std::min(x0, low.x);
        y0 = std::min(y0, low.y);
        x1 = std::max(x1, high.x);
        y1 = std::max(y1, high.y);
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

// The least the entry search's penalties (backlash, alignment, and the smooth-entry penalty with
// the deduction for an outline entered without a corner) add to a candidate's travel and turn
// terms, kept per class of candidate so that a subtree of like candidates gets a bound as tight
// as theirs. One value for each of the nine sign vectors of approaching an entry (base-3 digits,
// x first), taken over the entries that can win under that approach, so that the terms of one
// entry are counted together: `paid` where every winning entry pays its smooth-entry penalty,
// `free` for the entries that a turn bonus might let win without paying it. Such a win needs an
// earlier best entry whose smooth-entry penalty the candidate's spread plus the bonus makes up
// for; while the bonus stays below `freeLimit` none can happen. A union keeps the least of each;
// the empty bound holds the largest values.
struct PenaltyBound
{
    static constexpr float kNone = std::numeric_limits<float>::infinity();

    float paid[9] = {kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone};
    float free[9] = {kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone};
    float freeLimit = kNone;

    void add(const PenaltyBound &o)
    {
        for (int a = 0; a < 9; ++a) {
            paid[a] = std::min(paid[a], o.paid[a]);
            free[a] = std::min(free[a], o.free[a]);
        }
        freeLimit = std::min(freeLimit, o.freeLimit);
    }
};

// The candidates still waiting, as a complete binary tree over their slots (list order) whose
// nodes hold the bounds of the candidates below them, split into those scored by the entry
// search (the ones the reach cut-off applies to apart) and the others. The scan walks it in
// slot order and passes over a whole subtree when a lower bound shows that none of its
// candidates can beat the best score so far: the candidates it does look at are looked at in
// the same order and against the same best score as a scan over every candidate, so it picks
// the same one.
//
// Every step reads a few dozen nodes along the paths to the nearest candidates, and a pass of
// hundreds of thousands of outlines holds a tree far larger than the caches; so each part of a
// node lies in an array of its own, and only the classes a pass has (and the penalties only when
// the options read them) take room at all.
class ScanIndex
{
public:
    enum Class { Plain, Search, SearchReach, ClassCount };

    struct Counts
    {
        int32_t waiting = 0;
        int32_t unbounded = 0; // waiting candidates no bound holds for
    };

    // present[k]: whether a candidate of class k can ever be entered with a bound.
    ScanIndex(int count, const bool (&present)[ClassCount], bool keepPenalties)
        : withPenalties(keepPenalties)
    {
        while (leaves < count)
            leaves *= 2;
        const size_t size = static_cast<size_t>(2 * leaves);
        heads.resize(size);
        for (int k = 0; k < ClassCount; ++k) {
            if (!present[k])
                continue;
            // The first class's boxes sit beside the counts (see Head).
            if (kindCount > 0)
                boxes[k].resize(size);
            kinds[kindCount++] = k;
            if (withPenalties)
                penaltyBounds[k].resize(size);
        }
    }

    // Enters or clears slot's leaf and, unless filling, brings its ancestors up to date.
    void set(int slot, bool waiting, Class kind, const ScanBox &box, const PenaltyBound *penalties, bool unbounded)
    {
        const size_t at = static_cast<size_t>(leaves + slot);
        heads[at].counts = Counts{};
        for (int i = 0; i < kindCount; ++i) {
            const int k = kinds[i];
            boxAt(k, at) = ScanBox{};
            if (!penaltyBounds[k].empty())
                penaltyBounds[k][at] = PenaltyBound{};
        }
        if (waiting) {
            heads[at].counts.waiting = 1;
            if (unbounded) {
                heads[at].counts.unbounded = 1;
            } else {
                boxAt(kind, at) = box;
                if (!penaltyBounds[kind].empty() && penalties)
                    penaltyBounds[kind][at] = *penalties;
            }
        }
        if (filling)
            return;
        for (size_t up = at / 2; up >= 1; up /= 2)
            join(up);
    }

    // Between these, set() fills leaves only and the inner nodes are worked out once at the
    // end: the first readiness of a whole pass would otherwise redo every ancestor per slot.
    void beginFill() { filling = true; }
    void endFill()
    {
        filling = false;
        for (int at = leaves - 1; at >= 1; --at)
            join(static_cast<size_t>(at));
    }

    int leafCount() const { return leaves; }
    // Node 1 is the root; node k has children 2k and 2k + 1, and slot s is node leafCount() + s.
    const Counts &countsAt(int at) const { return heads[static_cast<size_t>(at)].counts; }
    // The classes that take room, and a node's bounds in one of them (penalties null when the
    // index keeps none).
    int classCount() const { return kindCount; }
    bool keepsPenalties() const { return withPenalties; }
    int classAt(int i) const { return kinds[i]; }
    const ScanBox &box(int kind, int at) const
    {
        const size_t i = static_cast<size_t>(at);
        return kind == kinds[0] ? heads[i].box : boxes[kind][i];
    }
    const PenaltyBound *penalties(int kind, int at) const
    {
        return penaltyBounds[kind].empty() ? nullptr : &penaltyBounds[kind][static_cast<size_t>(at)];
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
        if (heads[static_cast<size_t>(at)].counts.waiting == 0 || passes(at))
            return false;
        if (at >= leaves)
            return visit(at - leaves);
        return walkFrom(2 * at, passes, visit) || walkFrom(2 * at + 1, passes, visit);
    }

    void join(size_t at)
    {
        const size_t l = 2 * at;
        const size_t r = 2 * at + 1;
        heads[at].counts.waiting = heads[l].counts.waiting + heads[r].counts.waiting;
        heads[at].counts.unbounded = heads[l].counts.unbounded + heads[r].counts.unbounded;
        if (kindCount == 1 && !withPenalties) {
            // The usual pass: one class and no penalties, all of a node in its head.
            heads[at].box = heads[l].box;
            heads[at].box.add(heads[r].box);
            return;
        }
        for (int i = 0; i < kindCount; ++i) {
            const int k = kinds[i];
            ScanBox &b = boxAt(k, at);
            b = boxAt(k, l);
            b.add(boxAt(k, r));
            std::vector<PenaltyBound> &p = penaltyBounds[k];
            if (!p.empty()) {
                p[at] = p[l];
                p[at].add(p[r]);
            }
        }
    }

    ScanBox &boxAt(int kind, size_t at) { return kind == kinds[0] ? heads[at].box : boxes[kind][at]; }

    // A node's counts and its boxes of the first class share a cache line: a pass mostly
    // holds one class, and the search reads both at every node it opens.
    struct Head
    {
        Counts counts;
        ScanBox box;
    };

    bool withPenalties = false;
    int leaves = 1;
    bool filling = false;
    int kinds[ClassCount] = {};
    int kindCount = 0;
    std::vector<Head> heads;
    std::vector<ScanBox> boxes[ClassCount]; // the classes after the first
    std::vector<PenaltyBound> penaltyBounds[ClassCount];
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
    int firstPoint = 0; // of its entry (and exit) points in the call's point pools
    int g = 0;         // entry primitive of the default entry
    bool reverse = false;
    bool fixedStart = false;
    bool fill = false;
    bool nodeClosed = false;
    bool closedOutline = false; // node closed and the path closed
    bool chained = false;       // every primitive starts at the vertex the one before ends at
    bool rows = false;          // a raster output held as rows: none of its points in the pools
    bool ready = false;
    bool taken = false;
    // For the scan index: its class, the box of every point the score reads (the bounds as
    // clampPoint sees them and every entry and exit), and whether no bound holds (no primitives,
    // or a coordinate that is not finite or beyond kBoundedCoordinate).
    ScanIndex::Class kind = ScanIndex::Plain;
    ScanBox box;
    bool unbounded = true;
};

// Each shape's slot (the last, for a shape listed twice), looked up for every node the graph
// frees and for tree nodes whose list position does not give it. Open addressing in one array:
// a pass of hundreds of thousands of shapes is far larger than the caches, and a lookup here
// costs one line where a node-based table costs several.
class SlotMap
{
public:
    explicit SlotMap(int count)
    {
        size_t capacity = 16;
        while (capacity < 2 * static_cast<size_t>(std::max(count, 0)))
            capacity *= 2;
        entries.assign(capacity, Entry{});
        mask = capacity - 1;
    }

    void insert(const Shape *key, int slot)
    {
        size_t i = home(key);
        while (entries[i].key && entries[i].key != key)
            i = (i + 1) & mask;
        if (!entries[i].key) {
            entries[i].key = key;
            ++used;
        }
        entries[i].slot = slot;
    }
    // -1 when key has no slot.
    int find(const Shape *key) const
    {
        if (!key)
            return -1;
        for (size_t i = home(key);; i = (i + 1) & mask) {
            if (entries[i].key == key)
                return entries[i].slot;
            if (!entries[i].key)
                return -1;
        }
    }
    // Distinct shapes entered.
    int size() const { return used; }

private:
    struct Entry
    {
        const Shape *key = nullptr;
        int slot = -1;
    };

    size_t home(const Shape *key) const
    {
        // Fibonacci hashing: the high bits of the product mix every bit of the address.
        const uint64_t h = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(key)) * 0x9E3779B97F4A7C15ull;
        return static_cast<size_t>(h >> 32) & mask;
    }

    std::vector<Entry> entries;
    size_t mask = 0;
    int used = 0;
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

// entryDirections with the entry and exit points of primitive k of an outline of n primitives
// read through entryAt(k) and exitAt(k).
template <typename EntryAt, typename ExitAt>
EntryDirections walkEntryDirections(int n, int g, const EntryAt &entryAt, const ExitAt &exitAt)
{
    EntryDirections out;
    if (n <= 0)
        return out;
    const Point2 p = entryAt(g);
    auto steps = [](Point2 v) {
        return std::fabs(v.x) >= kDirectionStep && std::fabs(v.y) >= kDirectionStep;
    };

    Point2 v;
    for (int step = 0; step < n; ++step) {
        v = exitAt((g + step) % n) - p;
        if (steps(v))
            break;
    }
    out.departure = sgn(v);

    for (int step = 1; step <= n; ++step) {
        v = p - entryAt(((g - step) % n + n) % n);
        if (steps(v))
            break;
    }
    out.arrival = sgn(v);
    return out;
}

} // namespace

EntryDirections entryDirections(const PathShape &path, int g)
{
    return walkEntryDirections(
        path.primCount(), g, [&path](int k) { return entryOf(path, k); }, [&path](int k) { return exitOf(path, k); });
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
    // What the entry search reads of each vertex that does not depend on the head (see
    // VertexTraits below) is made only for the corner choice and the turn terms.
    const bool vertexTraitsRead = chooseCorners || reduceDirChanges;
    // entry(j) of every candidate in a row, the entry search's walk; exit(j) beside it in a
    // pool of its own, kept only where the vertex traits or the seam directions read it, so that
    // a pass searched by travel alone neither faults in nor walks pages it never reads.
    const bool exitsRead = vertexTraitsRead || hideBacklash;
    std::vector<Point2> points;
    std::vector<Point2> exits;
    size_t pointCount = 0;
    for (int slot = 0; slot < count; ++slot)
        if (const Shape *shape = shapes[start + slot]; shape->kind() == ShapeKind::Path)
            pointCount += static_cast<size_t>(static_cast<const PathShape *>(shape)->primCount());
    points.reserve(pointCount);
    if (exitsRead)
        exits.reserve(pointCount);
    SlotMap slotOf(count);
    bool classPresent[ScanIndex::ClassCount] = {};
    double boxReach = 0.0; // the largest coordinate of a bounded candidate's box
    // The primitives and vertices of a path some paths ahead are fetched while this one is read:
    // the count above brought the paths' records in, but not the lists they point to.
    constexpr int kGatherAhead = 6;
    constexpr size_t kLine = 64;
    auto fetch = [](const void *data, size_t bytes) {
        for (size_t at = 0; at < bytes; at += kLine)
            __builtin_prefetch(static_cast<const char *>(data) + at);
    };
    for (int slot = 0; slot < count; ++slot) {
        Shape *shape = shapes[start + slot];
        if (slot + kGatherAhead < count) {
            if (const Shape *ahead = shapes[start + slot + kGatherAhead]; ahead->kind() == ShapeKind::Path) {
                const auto *p = static_cast<const PathShape *>(ahead);
                fetch(p->prims.items.constData(), static_cast<size_t>(p->prims.size()) * sizeof(PathPrimitive));
                fetch(p->verts.items.constData(), static_cast<size_t>(p->verts.size()) * sizeof(PathVertex));
            }
        }
        slotOf.insert(shape, slot);
        if (shape->kind() != ShapeKind::Path)
            continue;
        Candidate &c = cands[slot];
        auto *u = static_cast<PathShape *>(shape);
        c.path = u;
        c.node = pathTree ? pathTree->nodeOf.value(u, nullptr) : nullptr;
        c.fill = (u->plannerFlags & kFillPathBits) != 0;
        // A raster output held as rows keeps its points in the record: the search reads its
        // first and last burns and checks the rest through the cursor, and gathers none of its
        // points into the pools. Only the entry search and the seam terms read the pools, and
        // never for a raster output, which is a fill entered at its first burn.
        const bool rows = u->rasterRows != nullptr;
        c.primitives = u->outputPrimCount();
        c.vertices = rows ? u->rasterRows->vertexCount : u->vertCount();
        if (c.primitives == 0)
            continue;
        c.bounds = u->bounds();
        c.nodeClosed = c.node && c.node->closed;
        c.closedOutline = c.nodeClosed && u->isClosed();
        if (rows) {
            Point2 lastEntry;
            c.entry = u->outputStart();
            lastBurnOf(*u, lastEntry, c.tail);
        } else {
            c.entry = entryOf(*u, 0);
            c.tail = exitOf(*u, c.primitives - 1);
        }
        // Rotating or reversing a path never moves its points, so the box holds until it is
        // taken. clampPoint answers a bound's edge or the point itself. The points are boxed and
        // checked as they are gathered: a pass of many outlines would otherwise walk them thrice.
        const float right = c.bounds.x + c.bounds.width;
        const float top = c.bounds.y + c.bounds.height;
        ScanBox &box = c.box;
        box.add(Point2(std::min(c.bounds.x, right), std::min(c.bounds.y, top)));
        box.add(Point2(std::max(c.bounds.x, right), std::max(c.bounds.y, top)));
        // A NaN never widens a box, so every point is looked at on its own.
        auto bounded = [](Point2 p) {
            return std::fabs(p.x) <= kBoundedCoordinate && std::fabs(p.y) <= kBoundedCoordinate;
        };
        bool pointsBounded = true;
        c.firstPoint = static_cast<int>(points.size());
        c.rows = rows;
        c.chained = true;
        if (rows && u->rasterRows->identityBoxKnown) {
            // The record's builder kept its points' range: the same box and check without a
            // walk over every burn.
            const RasterRows &record = *u->rasterRows;
            box.addRange(record.pointsLow, record.pointsHigh);
            pointsBounded = !record.anyNaN && record.pointsLow.x >= -kBoundedCoordinate
                            && record.pointsHigh.x <= kBoundedCoordinate && record.pointsLow.y >= -kBoundedCoordinate
                            && record.pointsHigh.y <= kBoundedCoordinate;
        }
        for (RasterBurnCursor burns(*u); rows && !u->rasterRows->identityBoxKnown && burns.next();) {
            const Point2 entry = burns.from().pos();
            const Point2 exit = burns.to().pos();
            box.add(entry);
            box.add(exit);
            pointsBounded = pointsBounded && bounded(entry) && bounded(exit);
        }
        for (int k = 0; k < c.primitives && !rows; ++k) {
            const Point2 entry = entryOf(*u, k);
            const Point2 exit = exitOf(*u, k);
            if (k > 0 && u->prims.at(k - 1).p1 != u->prims.at(k).p0)
                c.chained = false;
            points.push_back(entry);
            if (exitsRead)
                exits.push_back(exit);
            box.add(entry);
            box.add(exit);
            pointsBounded = pointsBounded && bounded(entry) && bounded(exit);
        }
        // A start point the user fixed: the first primitive leaving it, in the user's direction;
        // on an open path ending there, the path backwards.
        const int s = u->StartV;
        c.fixedStart = s >= 0 && s < c.vertices;
        if (c.fixedStart && rows) {
            RasterBurnCursor burns(*u);
            while (burns.next()) {
                if (burns.p0() == s) {
                    c.g = burns.primitiveIndex();
                    c.entry = burns.from().pos();
                    c.reverse = u->Direction != 0;
                    break;
                }
            }
            RasterBurnCursor last(*u);
            last.seek(c.primitives - 1);
            if (c.node && !c.node->closed && last.next() && s == last.p1()) {
                c.entry = last.to().pos();
                c.g = 0;
                c.reverse = true;
            }
        } else if (c.fixedStart) {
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

        box.add(c.entry);
        box.add(c.tail);
        c.unbounded = !box.finite() || !bounded(c.entry) || !bounded(c.tail)
                      || !bounded({c.bounds.x, c.bounds.y}) || !bounded({right, top}) || !pointsBounded;
        if (reduceTravel && !c.fixedStart && optimalEntry && !c.fill && c.closedOutline)
            c.kind = c.vertices > kEntrySearchPruneVertices ? ScanIndex::SearchReach : ScanIndex::Search;
        // Noted while the box is at hand: a walk over the candidates afterwards would bring each
        // one in again.
        if (!c.unbounded) {
            classPresent[c.kind] = true;
            boxReach = std::max({boxReach, std::fabs(static_cast<double>(box.x0)), std::fabs(static_cast<double>(box.x1)),
                                 std::fabs(static_cast<double>(box.y0)), std::fabs(static_cast<double>(box.y1))});
        }
    }
    const bool keepPenalties = hideBacklash || chooseCorners;
    ScanIndex index(count, classPresent, keepPenalties);
    // What the penalties of each entry-search candidate add at least (see PenaltyBound); kept
    // apart from the candidates, as most passes read none.
    std::vector<PenaltyBound> penaltiesOf(keepPenalties ? static_cast<size_t>(count) : 0);

    // Under InnerToOuter an outline waits while a child of its tree node is ready. Where every
    // shape of the range has one tree node, the one nodeOf names, each candidate counts its ready
    // children as readiness and the tree change, so the search need not look them up over and
    // over; otherwise the children are looked at each time.
    const bool innerToOuter = (flags & InnerToOuter) && pathTree;
    bool countChildren = innerToOuter && slotOf.size() == count;
    std::vector<const PathTreeNode *> treeNodeOf;
    std::vector<int32_t> readyChildren;
    // A tree built from this very list numbers its nodes by list position: then a node's
    // slot is known without a lookup. -1 where that does not hold for the node.
    auto slotOfNode = [&](const PathTreeNode *node) {
        const int slot = node->index - start;
        return slot >= 0 && slot < count && shapes[start + slot] == node->shape ? slot : -1;
    };
    if (countChildren) {
        treeNodeOf.assign(static_cast<size_t>(count), nullptr);
        for (int slot = 0; slot < count && countChildren; ++slot) {
            Shape *shape = shapes[start + slot];
            const PathTreeNode *node = cands[slot].path ? cands[slot].node : pathTree->nodeOf.value(shape, nullptr);
            treeNodeOf[static_cast<size_t>(slot)] = node;
            countChildren = !node || node->shape == shape;
        }
        for (const PathTreeNode *node : std::as_const(pathTree->nodes)) {
            if (!countChildren)
                break;
            if (!node->shape)
                continue;
            const int slot = slotOfNode(node);
            if (slot >= 0) {
                countChildren = treeNodeOf[static_cast<size_t>(slot)] == node;
                continue;
            }
            const int at = slotOf.find(node->shape);
            countChildren = at < 0 || treeNodeOf[static_cast<size_t>(at)] == node;
        }
        if (countChildren)
            readyChildren.assign(static_cast<size_t>(count), 0);
    }
    // The slot whose tree node is node's parent, or -1.
    auto parentSlot = [&](const PathTreeNode *node) {
        const PathTreeNode *parent = node->parent;
        if (!parent || !parent->shape)
            return -1;
        const int slot = slotOfNode(parent);
        if (slot >= 0)
            return treeNodeOf[static_cast<size_t>(slot)] == parent ? slot : -1;
        const int at = slotOf.find(parent->shape);
        if (at < 0 || treeNodeOf[static_cast<size_t>(at)] != parent)
            return -1;
        return at;
    };
    auto noteReadiness = [&](int slot, int change) {
        if (!countChildren)
            return;
        if (const PathTreeNode *node = treeNodeOf[static_cast<size_t>(slot)]) {
            const int above = parentSlot(node);
            if (above >= 0)
                readyChildren[static_cast<size_t>(above)] += change;
        }
    };

    auto setReady = [&](int slot, bool ready) {
        Candidate &c = cands[slot];
        const bool wasWaiting = c.ready && c.path && !c.taken;
        if (c.ready != ready)
            noteReadiness(slot, ready ? 1 : -1);
        c.ready = ready;
        const bool waiting = c.ready && c.path && !c.taken;
        if (waiting != wasWaiting)
            index.set(slot, waiting, c.kind, c.box, penaltiesOf.empty() ? nullptr : &penaltiesOf[static_cast<size_t>(slot)],
                      c.unbounded);
    };

    // What the entry search reads of each vertex that does not depend on the head: the corner
    // test on the directions in and out, and the unit cut direction of the turn term. Worked
    // with the same operations the search would do inline, so the values are the same. Only
    // the corner choice and the turn terms read them, so without those options none are made:
    // a pass of hundreds of thousands of outlines would fault in pages for nothing.
    std::vector<VertexTraits> traits(vertexTraitsRead ? points.size() : 0);
    auto traitsOf = [&](const Candidate &c) {
        return vertexTraitsRead ? traits.data() + c.firstPoint : nullptr;
    };
    for (const Candidate &c : cands) {
        if (!c.path || c.primitives == 0 || !vertexTraitsRead || c.path->rasterRows)
            continue;
        const Point2 *entries = points.data() + c.firstPoint;
        const Point2 *exitsOf = exits.data() + c.firstPoint;
        Point2 prev = entries[c.primitives - 1];
        for (int j = 0; j < c.primitives; ++j) {
            const Point2 entry = entries[j];
            const Point2 exit = exitsOf[j];
            VertexTraits &t = traits[static_cast<size_t>(c.firstPoint + j)];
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
    // entry's answer is kept until the candidate is taken. Only the backlash terms ask.
    std::vector<uint8_t> directionCodes(hideBacklash ? points.size() : 0, 0); // 0: not known yet
    // Walked over the gathered points, which hold what the path does while no path of the pass
    // is turned before its end; a shape listed twice is turned as it is taken, so then the walk
    // reads the path.
    const bool directionsFromPoints = slotOf.size() == count;
    auto directionsOf = [&](int slot, int prim) {
        const Candidate &c = cands[slot];
        uint8_t &code = directionCodes[static_cast<size_t>(c.firstPoint + prim)];
        if (code == 0) {
            if (directionsFromPoints) {
                const Point2 *entries = points.data() + c.firstPoint;
                const Point2 *exitsOf = exits.data() + c.firstPoint;
                code = encodeDirections(walkEntryDirections(
                    c.primitives, prim, [entries](int k) { return entries[k]; }, [exitsOf](int k) { return exitsOf[k]; }));
            } else {
                code = encodeDirections(entryDirections(*c.path, prim));
            }
        }
        return decodeDirections(code);
    };
    auto isReady = [&](const Shape *shape) {
        const int at = slotOf.find(shape);
        return at >= 0 && cands[at].ready;
    };
    // Where each node is the one the graph's map holds under its key, a path's node is kept
    // with its slot as it becomes ready and released as itself, and the graph drops the map
    // entries of the whole pass at once: a search of the map per path taken would reach into
    // nodes all over memory.
    const bool releaseByNode = graph && graph->keysUnique();
    std::vector<OrderNode *> nodeOfSlot(releaseByNode ? static_cast<size_t>(count) : 0, nullptr);
    auto markReady = [&](OrderNode *node) {
        const int at = slotOf.find(static_cast<const Shape *>(node->key));
        if (at < 0)
            return;
        setReady(at, true);
        if (releaseByNode)
            nodeOfSlot[static_cast<size_t>(at)] = node;
    };
    struct ReleaseBatch
    {
        CutOrderGraph *graph;
        explicit ReleaseBatch(CutOrderGraph *g) : graph(g)
        {
            if (graph)
                graph->beginReleases();
        }
        ~ReleaseBatch()
        {
            if (graph)
                graph->endReleases();
        }
        ReleaseBatch(const ReleaseBatch &) = delete;
        ReleaseBatch &operator=(const ReleaseBatch &) = delete;
    };
    const ReleaseBatch releases(releaseByNode ? graph : nullptr);

    // Releases a node and everything its release frees: placeholders in turn, shapes become
    // ready. One set for every release: it is empty between them, and a fresh one per path taken
    // would be allocated and freed again each time.
    QSet<OrderNode *> freed;
    auto release = [&](OrderNode *node) {
        if (releaseByNode)
            graph->release(node, freed);
        else
            graph->release(node->key, freed);
    };
    auto drain = [&]() {
        while (!freed.isEmpty()) {
            OrderNode *node = *freed.begin();
            freed.erase(freed.begin());
            if (node->kind == OrderNode::PlaceholderNode)
                release(node);
            else
                markReady(node);
        }
    };

    // The least the entry search's penalties add to each candidate it scores, per approach (see
    // PenaltyBound). The entry that wins pays the backlash of the direction it is cut in, and
    // the alignment penalty when the approach leaves an axis unmoved; the first vertex always
    // sets the best entry, so a corner there rules the smooth-entry deduction out, and a corner
    // that wins was seen, which rules it out too. An entry wins without its smooth penalty only
    // when an earlier best one scored no more than its plain travel: the earlier one paid its own
    // smooth penalty (the first such win follows only paid ones), so that penalty was made up
    // for by at most the candidate's spread and one turn bonus; a bonus never makes up for a
    // backlash axis (see crudePenalties below).
    for (size_t slot = 0; slot < penaltiesOf.size(); ++slot) {
        const Candidate &c = cands[slot];
        if (c.kind == ScanIndex::Plain || c.unbounded)
            continue;
        const VertexTraits *vertex = traitsOf(c);
        const bool directionsKnown = hideBacklash && c.primitives <= kBacklashBoundMaxPrimitives;
        const bool cornerFirst = chooseCorners && vertex[0].smoothPenalty == 0.0f;
        const float deduction = chooseCorners && !cornerFirst ? -kSmoothPenalty : 0.0f;
        bool cornerAny = false;
        float leastSmooth = PenaltyBound::kNone;
        PenaltyBound &p = penaltiesOf[slot];
        for (int j = 0; j < c.primitives; ++j) {
            const float smooth = chooseCorners ? vertex[j].smoothPenalty : 0.0f;
            if (smooth == 0.0f)
                cornerAny = true;
            else
                leastSmooth = std::min(leastSmooth, smooth);
            EntryDirections dirs;
            if (directionsKnown)
                dirs = directionsOf(static_cast<int>(slot), j);
            for (int a = 0; a < 9; ++a) {
                const Point2 approach(static_cast<float>(a % 3 - 1), static_cast<float>(a / 3 - 1));
                const float level = hideBacklash && (approach.x == 0.0f || approach.y == 0.0f) ? kAlignedPenalty : 0.0f;
                const float against =
                    directionsKnown ? kBacklashPenalty
                                          * static_cast<float>(std::min(axesDiffering(approach, dirs.arrival),
                                                                        axesDiffering(approach, -dirs.departure)))
                                    : 0.0f;
                const float fixed = level + against;
                p.paid[a] = std::min(p.paid[a], smooth == 0.0f ? fixed : fixed + smooth + deduction);
                if (against == 0.0f)
                    p.free[a] = std::min(p.free[a], fixed + deduction);
            }
        }
        if (chooseCorners && reduceDirChanges) {
            const double spread = std::hypot((static_cast<double>(c.box.x1) - c.box.x0) * std::fabs(weightX),
                                             (static_cast<double>(c.box.y1) - c.box.y0) * std::fabs(weightY));
            p.freeLimit = cornerAny ? -PenaltyBound::kNone : static_cast<float>(leastSmooth - spread);
        }
    }

    index.beginFill();
    if (graph) {
        // A placeholder that waits for nothing stands for a sub-layer none of whose shapes is
        // left in the graph; nothing else would ever release it and its dependents would
        // wait for ever.
        QList<OrderNode *> idlePlaceholders;
        // The ready shapes are marked in list order: in the set's hash order each would reach
        // into the candidates, the tree counts and the index at random.
        std::vector<int> readySlots;
        readySlots.reserve(static_cast<size_t>(graph->ready.size()));
        for (OrderNode *node : std::as_const(graph->ready)) {
            if (node->kind == OrderNode::ShapeNode) {
                if (const int at = slotOf.find(static_cast<const Shape *>(node->key)); at >= 0) {
                    readySlots.push_back(at);
                    if (releaseByNode)
                        nodeOfSlot[static_cast<size_t>(at)] = node;
                }
            } else if (node->kind == OrderNode::PlaceholderNode) {
                idlePlaceholders.append(node);
            }
        }
        std::sort(readySlots.begin(), readySlots.end());
        for (int slot : readySlots)
            setReady(slot, true);
        for (OrderNode *node : std::as_const(idlePlaceholders)) {
            release(node);
            drain();
        }
    } else {
        // Without a graph nothing waits for anything.
        for (int slot = 0; slot < count; ++slot)
            setReady(slot, true);
    }
    index.endFill();

    // Every taken path leaves the tree; batched, so that a pass of many outlines does not move
    // the tree's node list once per path.
    struct RemovalBatch
    {
        PathTree *tree;
        explicit RemovalBatch(PathTree *t) : tree(t)
        {
            if (tree)
                tree->beginRemovals();
        }
        ~RemovalBatch()
        {
            if (tree)
                tree->endRemovals();
        }
        RemovalBatch(const RemovalBatch &) = delete;
        RemovalBatch &operator=(const RemovalBatch &) = delete;
    };
    const RemovalBatch removals((flags & InnerToOuter) ? pathTree : nullptr);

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

    // Per step: the scores worked out so far (valid where the stamp is the step's).
    std::vector<Choice> stepScores(static_cast<size_t>(count));
    std::vector<int> scoreStamp(static_cast<size_t>(count), 0);
    int step = 0;
    int64_t work = 0;
    int64_t workBudget = 0;
    double scanWork = -1.0; // the scan in list order's work per step, smoothed; -1 before the first
    int searchRest = 0;
    int searchMisses = 0;
    int lastTaken = -1; // slot of the path taken last

    // The entry, direction and key of each path taken are given to the paths at the end of the
    // pass, in list order: rotated as it is taken, every path would be reached into once more at
    // a random place in memory. The head's new place comes from the gathered points meanwhile.
    // A shape listed twice is turned again on top of its first turn and keeps its last key, so
    // such a pass turns each path as it is taken.
    struct Turn
    {
        int32_t key = 0;
        int32_t g = 0;
        bool reverse = false;
    };
    const bool deferTurns = slotOf.size() == count;
    std::vector<Turn> turns(deferTurns ? static_cast<size_t>(count) : 0);
    auto applyTurns = [&]() {
        // Each path's record is fetched some paths ahead and its primitives once the record is
        // in, so that the misses of neighbouring paths overlap rather than follow one another.
        constexpr size_t kRecordsAhead = 16;
        constexpr size_t kPrimitivesAhead = 8;
        constexpr size_t kLine = 64;
        for (size_t slot = 0; slot < turns.size(); ++slot) {
            if (const size_t ahead = slot + kRecordsAhead; ahead < turns.size() && cands[ahead].taken) {
                __builtin_prefetch(&cands[ahead].path->prims, 1);
                __builtin_prefetch(&cands[ahead].path->orderKey, 1);
            }
            if (const size_t ahead = slot + kPrimitivesAhead;
                ahead < turns.size() && cands[ahead].taken && !cands[ahead].rows) {
                const char *first = reinterpret_cast<const char *>(cands[ahead].path->prims.items.constData());
                const size_t bytes = static_cast<size_t>(cands[ahead].primitives) * sizeof(PathPrimitive);
                for (size_t at = 0; at < bytes; at += kLine)
                    __builtin_prefetch(first + at, 1);
            }
            if (!cands[slot].taken || cands[slot].rows)
                continue; // not taken, or turned as it was taken
            const Turn &turn = turns[slot];
            PathShape *path = cands[slot].path;
            if (turn.g > 0)
                path->rotatePrimitives(turn.g);
            if (turn.reverse)
                path->reverse();
            path->orderKey = turn.key;
        }
    };

    while (remaining > 0) {
        if (progressDialog && progressTimer.elapsed() > kProgressIntervalMs) {
            progressTimer.restart();
            progressDialog->setValue(
                progressBase
                + static_cast<int>(static_cast<float>(end - remaining) / listSize
                                   * static_cast<float>(progressSpan)));
            if (progressDialog->wasCanceled()) {
                applyTurns();
                return;
            }
        }

        Choice best;

        // The most one turn term can take off a score this step, with room for rounding.
        const double lastLength = static_cast<double>(lastDirection.length());
        const double perTurn = std::fabs(static_cast<double>(turnWeight)) * (lastLength + std::max(1.0, lastLength));
        const double turnAllowance = perTurn * 1.0001 + 1e-3;

        // Whether an inner outline of the candidate still waits: then it is not looked at.
        auto waits = [&](int slot) {
            const Candidate &cand = cands[slot];
            if ((flags & InnerToOuter) && !cand.fill && cand.node) {
                if (countChildren)
                    return readyChildren[static_cast<size_t>(slot)] > 0;
                for (const PathTreeNode *child : cand.node->children)
                    if (child->shape && isReady(child->shape))
                        return true;
            }
            return false;
        };
        // The cut-offs a candidate with primitives is passed over by: the band it lies in, and
        // for the larger outlines of the entry search the reach to its bounds. Passed over when
        // one of them is above the best score.
        auto bandCutOf = [&](const Candidate &cand) {
            const Point2 q = cand.bounds.clampPoint(position);
            return (farPoint.x - q.x) * viewDirection.x + (farPoint.y - q.y) * viewDirection.y
                   - kBandPruneBands * bandSize;
        };
        auto reachOf = [&](const Candidate &cand) {
            const Point2 q = cand.bounds.clampPoint(position);
            float reach = (q - position).length();
            if (byDirection)
                reach += band(q);
            return reach;
        };
        auto passedOverAt = [&](int slot, float bestScore) {
            const Candidate &cand = cands[slot];
            if (cand.primitives == 0)
                return false;
            if (byDirection && bandCutOf(cand) > bestScore)
                return true;
            return cand.kind == ScanIndex::SearchReach && reachOf(cand) > bestScore;
        };

        // The score of a candidate with primitives, with its entry and direction: what the scan
        // compares with the best so far once no cut-off passed it over. It does not depend on
        // the best score, so it is worked out at most once per step.
        auto scoreOf = [&](int slot) {
            const Candidate &cand = cands[slot];
            PathShape *u = cand.path;
            const bool fill = cand.fill;
            const int n = cand.primitives;
            Point2 e = cand.entry;
            int g = cand.g;
            bool reverse = cand.reverse;
            const bool fixedStart = cand.fixedStart;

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
                    float m = kNoEntryScore;
                    bool cornerSeen = false;
                    const Point2 *entries = points.data() + cand.firstPoint;
                    const VertexTraits *vertex = traitsOf(cand);
                    const bool lastDirectionKnown = lastDirection.lengthSquared() > kMinDirectionSquared;
                    // With the travel alone counting, the weighted length never falls as its
                    // square grows: a vertex whose square is no smaller than the best one's
                    // cannot score below it, and its root is not worth taking.
                    const bool travelOnly = !chooseCorners && !reduceDirChanges && !hideBacklash;
                    float bestSquared = std::numeric_limits<float>::infinity();
                    for (int j = 0; j < n && travelOnly; ++j) {
                        const Point2 entry = entries[j];
                        const Point2 w((entry.x - position.x) * weightX, (entry.y - position.y) * weightY);
                        const float squared = w.lengthSquared();
                        if (squared >= bestSquared)
                            continue;
                        const float fj = w.length(); // weightedDistance(entry)
                        if (fj < m) {
                            m = fj;
                            bestSquared = squared;
                            g = j;
                            reverse = false;
                            e = entry;
                        }
                    }
                    for (int j = 0; j < n && !travelOnly; ++j) {
                        const Point2 entry = entries[j];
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
            return Choice{f, slot, g, reverse};
        };
        auto scored = [&](int slot) {
            if (scoreStamp[static_cast<size_t>(slot)] != step) {
                scoreStamp[static_cast<size_t>(slot)] = step;
                stepScores[static_cast<size_t>(slot)] =
                    cands[slot].primitives == 0 ? Choice{0.0f, slot, 0, false} : scoreOf(slot);
                work += 1 + cands[slot].primitives;
            }
            return stepScores[static_cast<size_t>(slot)];
        };

        // One step of the scan over every waiting candidate in list order; true ends it.
        auto consider = [&](int slot) {
            const Candidate &cand = cands[slot];
            if (waits(slot))
                return false; // an inner outline waits
            if (cand.primitives == 0) {
                if (0.0f < best.score)
                    best = Choice{0.0f, slot, 0, false};
                return false;
            }
            if (byDirection && bandCutOf(cand) > best.score)
                return false;
            if (flags == 0) {
                best = Choice{0.0f, slot, cand.g, cand.reverse};
                return true;
            }
            if (cand.kind == ScanIndex::SearchReach && reachOf(cand) > best.score)
                return false;
            const Choice c = scored(slot);
            if (c.score < best.score)
                best = c;
            return false;
        };

        // Lower bounds, over a class bound, of what the scan would compare with the best
        // score: the band cut-off; the score itself (the travel to the box plus the band term of
        // its snapped corners, less the most the turn bonuses can take off, plus the least the
        // entry search's backlash and smooth-entry terms add); and, where it applies, the reach
        // cut-off. Worked in double and widened by a margin far above float rounding, so a bound
        // never exceeds the value the scan computes. A subtree passes when one of them is above
        // the best score: then no candidate in it is scored, or none scores below the best.
        const double px = position.x;
        const double py = position.y;
        const double wx = std::fabs(static_cast<double>(weightX));
        const double wy = std::fabs(static_cast<double>(weightY));
        const double vx = viewDirection.x;
        const double vy = viewDirection.y;
        const double farBand = static_cast<double>(farPoint.x) * vx + static_cast<double>(farPoint.y) * vy;
        const double bandCut = static_cast<double>(kBandPruneBands) * bandSize;
        // Turn terms: the entry search adds one per entry, and the closing one comes on top
        // unless backlash is hidden; the other candidates get only the closing one.
        const double plainTurns = reduceDirChanges && !hideBacklash ? turnAllowance : 0.0;
        const double searchTurns = reduceDirChanges ? (hideBacklash ? 1.0 : 2.0) * turnAllowance : 0.0;
        const double fixedScale = std::fabs(px) + std::fabs(py) + std::fabs(farBand) + std::fabs(bandCut)
                                  + std::fabs(bandSize) + 2.0 * turnAllowance + kSmoothPenalty
                                  + 2.0 * kBacklashPenalty + kAlignedPenalty;
        const double weightScale = 1.0 + wx + wy + std::fabs(vx) + std::fabs(vy);
        // Every box lies within boxReach of the origin, so this margin is at least the one a box's
        // own reach would ask for.
        const double margin = 1e-3 + 1e-5 * ((boxReach + fixedScale) * weightScale);
        auto snap = [&](float v) {
            return static_cast<double>(bandSize > 0.0f ? std::round(v / bandSize) * bandSize : v);
        };
        // A turn bonus this large could make up for a backlash axis: then only the smooth-entry
        // deduction is counted, which no penalty can go below.
        const bool crudePenalties = reduceDirChanges && turnAllowance + margin >= kBacklashPenalty;
        // The least the penalties of any candidate in the box add, over the approach signs the
        // box allows on each axis.
        auto leastPenalty = [&](const ScanBox &box, const PenaltyBound &p) {
            if (crudePenalties)
                return chooseCorners ? -static_cast<double>(kSmoothPenalty) : 0.0;
            const bool freeWins = reduceDirChanges && chooseCorners
                                  && static_cast<double>(p.freeLimit) <= turnAllowance + margin;
            const bool xs[3] = {box.x0 < position.x, box.x0 <= position.x && position.x <= box.x1,
                                box.x1 > position.x};
            const bool ys[3] = {box.y0 < position.y, box.y0 <= position.y && position.y <= box.y1,
                                box.y1 > position.y};
            float least = PenaltyBound::kNone;
            for (int iy = 0; iy < 3; ++iy)
                for (int ix = 0; ix < 3; ++ix)
                    if (xs[ix] && ys[iy]) {
                        const int a = ix + 3 * iy;
                        least = std::min(least, freeWins ? std::min(p.paid[a], p.free[a]) : p.paid[a]);
                    }
            return static_cast<double>(least);
        };
        // The score bound of one class of a node (a non-empty box), or with withCuts the larger
        // of it and the cut-off bounds. Without penalties the index keeps none: the options
        // that read them are off, and the terms they bound add nothing.
        auto classLow = [&](const ScanBox &b, const PenaltyBound *penalties, int kind, bool withCuts) {
            double banded = 0.0;
            if (byDirection)
                banded = farBand
                         - (std::max(snap(b.x0) * vx, snap(b.x1) * vx) + std::max(snap(b.y0) * vy, snap(b.y1) * vy));
            const double dx = std::max({0.0, b.x0 - px, px - b.x1});
            const double dy = std::max({0.0, b.y0 - py, py - b.y1});
            double low = banded;
            if (reduceTravel)
                low += std::sqrt(dx * dx * wx * wx + dy * dy * wy * wy);
            if (kind == ScanIndex::Plain) {
                low -= plainTurns;
            } else {
                low += (penalties ? leastPenalty(b, *penalties) : 0.0) - searchTurns;
            }
            low -= margin;
            if (!withCuts)
                return low;
            if (byDirection) {
                const double farthest = std::max(b.x0 * vx, b.x1 * vx) + std::max(b.y0 * vy, b.y1 * vy);
                low = std::max(low, farBand - farthest - bandCut - margin);
            }
            if (kind == ScanIndex::SearchReach)
                low = std::max(low, std::sqrt(dx * dx + dy * dy) + banded - margin);
            return low;
        };
        // The least score any candidate below the node can get, or with withCuts the least of
        // what the scan compares with the best score for them (the larger of the score and the
        // cut-offs).
        auto nodeLow = [&](int at, bool withCuts) {
            if (index.countsAt(at).unbounded > 0)
                return -std::numeric_limits<double>::infinity();
            double least = std::numeric_limits<double>::infinity();
            for (int i = 0; i < index.classCount(); ++i) {
                const int k = index.classAt(i);
                const ScanBox &b = index.box(k, at);
                if (!b.empty())
                    least = std::min(least, classLow(b, index.penalties(k, at), k, withCuts));
            }
            return least;
        };
        // With neither the band term nor the penalties in play, a class's score bound is its
        // weighted travel to the box less a constant of the step: the lowest-score search asks
        // for it at every node it opens, so it skips the general terms.
        const bool travelBounds = !byDirection && !index.keepsPenalties();
        double classOffset[ScanIndex::ClassCount];
        for (int k = 0; k < ScanIndex::ClassCount; ++k)
            classOffset[k] = (k == ScanIndex::Plain ? -plainTurns : -searchTurns) - margin;
        const double wx2 = wx * wx;
        const double wy2 = wy * wy;
        // The travel part; the root is only taken off the box (most boxes opened hold the head).
        auto travelTo = [&](const ScanBox &b) {
            if (!reduceTravel)
                return 0.0;
            const double dx = std::max({0.0, b.x0 - px, px - b.x1});
            const double dy = std::max({0.0, b.y0 - py, py - b.y1});
            const double squared = dx * dx * wx2 + dy * dy * wy2;
            return squared > 0.0 ? std::sqrt(squared) : 0.0;
        };
        const bool oneClass = index.classCount() == 1;
        auto travelLow = [&](int at) {
            if (index.countsAt(at).unbounded > 0)
                return -std::numeric_limits<double>::infinity();
            // With one class, every candidate waiting below a node is bounded and in that
            // class, so its box is not empty.
            if (oneClass) {
                const int k = index.classAt(0);
                return classOffset[k] + travelTo(index.box(k, at));
            }
            double least = std::numeric_limits<double>::infinity();
            for (int i = 0; i < index.classCount(); ++i) {
                const int k = index.classAt(i);
                const ScanBox &b = index.box(k, at);
                if (!b.empty())
                    least = std::min(least, classOffset[k] + travelTo(b));
            }
            return least;
        };
        const bool bounded = flags != 0;
        auto passes = [&](int at) {
            return bounded && nodeLow(at, true) > static_cast<double>(best.score);
        };

        // The waiting candidate in [lo, hi) with the lowest score below `ceiling`, the first in
        // list order among equals; candidate -1 when there is none. Depth first, the child with
        // the lower bound first, passing over every subtree whose bound is above the lowest score
        // found so far: that finds the lowest without keeping a queue of open subtrees. False
        // when the step's budget of scores ran out.
        auto lowestIn = [&](int lo, int hi, float ceiling, Choice *out) {
            Choice low{ceiling, -1, 0, false};
            auto better = [&](const Choice &c) {
                return c.score < low.score || (c.score == low.score && low.candidate >= 0 && c.candidate < low.candidate);
            };
            constexpr double kOutside = std::numeric_limits<double>::infinity();
            auto boundOf = [&](int at, int first, int span) {
                if (first >= hi || first + span <= lo || index.countsAt(at).waiting == 0)
                    return kOutside;
                ++work;
                return travelBounds ? travelLow(at) : nodeLow(at, false);
            };
            // Looks below node at, covering slots [first, first + span); false past the budget.
            auto descend = [&](const auto &self, int at, int first, int span) -> bool {
                if (span == 1) {
                    if (waits(first))
                        return true;
                    if (work > workBudget)
                        return false;
                    const Choice c = scored(first);
                    if (better(c))
                        low = c;
                    return true;
                }
                const int half = span / 2;
                const double left = boundOf(2 * at, first, half);
                const double right = boundOf(2 * at + 1, first + half, half);
                const bool rightFirst = right < left;
                for (int k = 0; k < 2; ++k) {
                    const bool isRight = (k == 0) == rightFirst;
                    // The lowest score found only falls, so a bound above it rules its subtree out.
                    if ((isRight ? right : left) > static_cast<double>(low.score))
                        continue;
                    if (!self(self, isRight ? 2 * at + 1 : 2 * at, isRight ? first + half : first, half))
                        return false;
                }
                return true;
            };
            auto open = [&](int at, int first, int span) {
                return boundOf(at, first, span) > static_cast<double>(low.score) || descend(descend, at, first, span);
            };
            if (lastTaken < 0) {
                if (!open(1, 0, index.leafCount()))
                    return false;
            } else {
                // The head stands where the last path taken ends, and its neighbours in the list
                // are usually the nearest. So from that path's leaf up to the root, each sibling
                // subtree on the way: the near ones, small and looked at first, give a low score
                // that leaves little of the far ones to open.
                int at = index.leafCount() + lastTaken;
                int first = lastTaken;
                if (!open(at, first, 1))
                    return false;
                for (int span = 1; at > 1; at /= 2, span *= 2) {
                    const bool isLeft = (at & 1) == 0;
                    if (!open(at ^ 1, isLeft ? first + span : first - span, span))
                        return false;
                    if (!isLeft)
                        first -= span;
                }
            }
            *out = low;
            return true;
        };

        // What the scan over the waiting candidates in [lo, hi), in list order, ends with when
        // it starts from best score `ceiling`. Its lowest candidate wins unless a cut-off passes
        // it over; that depends on the best score the scan has reached before it, so on the scan
        // of the candidates before it, and when it is passed over the scan goes on after it from
        // there. False when the step's budget ran out.
        auto scanOf = [&](const auto &self, int lo, int hi, float ceiling, int depth,
                          Choice *out) -> bool {
            Choice lowest;
            if (!lowestIn(lo, hi, ceiling, &lowest))
                return false;
            if (lowest.candidate < 0) {
                *out = Choice{ceiling, -1, 0, false};
                return true;
            }
            // Every candidate before it that the scan could take scores above it, and so does
            // the starting score: the best score reached before it is above its score.
            if (!passedOverAt(lowest.candidate, lowest.score)) {
                *out = lowest;
                return true;
            }
            if (depth >= kScanDepthLimit)
                return false;
            Choice before;
            if (!self(self, lo, lowest.candidate, ceiling, depth + 1, &before))
                return false;
            if (!passedOverAt(lowest.candidate, before.score)) {
                *out = lowest;
                return true;
            }
            Choice after;
            if (!self(self, lowest.candidate + 1, hi, before.score, depth + 1, &after))
                return false;
            *out = after.candidate >= 0 ? after : before;
            return true;
        };

        // The lowest-score search and the scan in list order make the same choice; the search is
        // usually far cheaper, but where the cut-offs shape the choice it misses or runs over its
        // budget, and it then rests while it keeps missing.
        ++step;
        work = 0;
        bool found = false;
        if (bounded && searchRest == 0) {
            workBudget = scanWork < 0.0 ? kMinSearchBudget + 8 * static_cast<int64_t>(remaining)
                                        : std::max(kMinSearchBudget, static_cast<int64_t>(2.0 * scanWork));
            found = scanOf(scanOf, 0, count, kNoScore, 0, &best);
            if (found) {
                searchMisses = 0;
            } else {
                searchMisses = std::min(searchMisses + 1, 8);
                searchRest = std::min(kMaxSearchRest, (1 << searchMisses) - 1);
            }
        } else if (searchRest > 0) {
            --searchRest;
        }
        if (!found) {
            best = Choice{};
            work = 0;
            auto counted = [&](int at) {
                ++work;
                return passes(at);
            };
            index.walk(counted, consider);
            scanWork = scanWork < 0.0 ? static_cast<double>(work) : 0.75 * scanWork + 0.25 * static_cast<double>(work);
        }

        if (best.candidate < 0) {
            qWarning().noquote() << "Nothing removed - this is bad (broken dependency graph)";
            break;
        }

        const int slot = best.candidate;
        PathShape *path = cands[slot].path;
        // A raster output held as rows has no points in the pools to read the head's place from,
        // so it is turned as it is taken.
        const bool turnLater = deferTurns && !cands[slot].rows;
        if (turnLater) {
            turns[static_cast<size_t>(slot)] = Turn{start + (end - start - remaining), best.g, best.reverse};
        } else {
            if (best.g > 0)
                path->rotatePrimitives(best.g);
            if (best.reverse)
                path->reverse();
        }

        if (reduceDirChanges && pathTree) {
            if (const PathTreeNode *node = pathTree->nodeOf.value(path, nullptr); node && node->path) {
                const Rect2 &b = node->path->bounds();
                turnWeight = std::min(kMaxTurnWeight, 2.0f * std::max(b.width, b.height));
            }
        }
        if (innerToOuter) {
            const PathTreeNode *taken = countChildren ? treeNodeOf[static_cast<size_t>(slot)] : nullptr;
            const int above = taken ? parentSlot(taken) : -1;
            if (pathTree->removeShape(path) && taken) {
                // Its children are its parent's now, and it no longer counts there itself.
                if (above >= 0)
                    readyChildren[static_cast<size_t>(above)] +=
                        readyChildren[static_cast<size_t>(slot)] - (cands[slot].ready ? 1 : 0);
                treeNodeOf[static_cast<size_t>(slot)] = nullptr;
            }
        }

        if (!turnLater) {
            const int n = path->outputPrimCount();
            if (n > 0 && path->rasterRows) {
                Point2 lastEntry;
                lastBurnOf(*path, lastEntry, position);
                lastDirection = (position - lastEntry).normalized();
            } else if (n > 0) {
                position = exitOf(*path, n - 1);
                lastDirection = (exitOf(*path, n - 1) - entryOf(*path, n - 1)).normalized();
            }
            path->orderKey = start + (end - start - remaining);
        } else if (const Candidate &c = cands[slot]; c.primitives > 0) {
            // The last primitive once turned, read from the path as it was gathered: primitive
            // g - 1 as it is, or primitive g backwards.
            const int n = c.primitives;
            const Point2 *entries = points.data() + c.firstPoint;
            auto exitAt = [&](int k) {
                if (k == n - 1)
                    return c.tail;
                return c.chained ? entries[k + 1] : exitOf(*path, k);
            };
            Point2 lastEntry;
            Point2 lastExit;
            if (best.reverse) {
                lastEntry = exitAt(best.g);
                lastExit = entries[best.g];
            } else {
                const int k = (best.g + n - 1) % n;
                lastEntry = entries[k];
                lastExit = exitAt(k);
            }
            position = lastExit;
            lastDirection = (lastExit - lastEntry).normalized();
        }

        setReady(slot, false);
        cands[slot].taken = true;
        lastTaken = slot;
        if (graph) {
            OrderNode *node = releaseByNode ? nodeOfSlot[static_cast<size_t>(slot)] : nullptr;
            if (node)
                graph->release(node, freed);
            else
                graph->release(path, freed);
            drain();
        }
        --remaining;
    }
    applyTurns();

    qDebug().noquote() << "Optimize by score:" << timer.elapsed() << "ms";
}

// Run structure edits of a path: finding runs and open ends, closing gaps, splitting,
// renumbering, chaining, deleting and restoring vertices, joining, subdividing, thinning out.

#include "document/shapes/PathShape.h"

#include "core/LogHandler.h"
#include "document/shapes/RasterBurnCursor.h"

#include <QDebug>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

namespace {

// Most pieces one line may be cut into by subdivide.
constexpr int kMaxSubdivisionPieces = 1 << 20;


// Gaps shorter than this are rounding left by the drawing program: merged, never bridged.
constexpr float kMergeGap = 0.00025f;
// A vertex this close to the line of its neighbours is collinear for simplify.
constexpr float kCollinearTol = 0.001f;
// joinWith: bounds that only touch within rounding still count as meeting.
constexpr float kJoinBoundsSlack = 1e-6f;
constexpr float kNoDistance = 1e23f;

// Every cache an edit of positions or primitives makes stale.
constexpr uint8_t kAllGeometryCaches = ShapeCache::closedDirty | ShapeCache::subpathsClosedDirty
    | ShapeCache::boundsDirty | ShapeCache::controlBoundsDirty | ShapeCache::inverseDirty;
// A renumbering or reordering can change which runs close by index.
constexpr uint8_t kClosedCaches = ShapeCache::closedDirty | ShapeCache::subpathsClosedDirty;

// Hash of a vertex consistent with its exact equality (0 and -0 compare equal).
struct PathVertexHash
{
    size_t operator()(const PathVertex &v) const noexcept
    {
        const float fields[] = {v.vx + 0.0f, v.vy + 0.0f, v.c0x + 0.0f, v.c0y + 0.0f, v.c1x + 0.0f, v.c1y + 0.0f};
        uint64_t h = 1469598103934665603ull ^ v.sm;
        for (float f : fields) {
            uint32_t bits = 0;
            std::memcpy(&bits, &f, sizeof bits);
            h = (h ^ bits) * 1099511628211ull;
            h ^= h >> 29;
        }
        // Final mix, so that the low bits the table uses depend on every field.
        h ^= h >> 33;
        h *= 0xff51afd7ed558ccdull;
        h ^= h >> 33;
        return static_cast<size_t>(h);
    }
};

inline int cyclicPrev(int i, int n)
{
    return i == 0 ? n - 1 : i - 1;
}

} // namespace

bool PathShape::isCompound() const
{
    const int n = prims.size();
    if (n < 2)
        return false;
    for (int i = 0; i < n; ++i) {
        const int a = prims.at(i).p1;
        const int b = prims.at((i + 1) % n).p0;
        if (a == b || verts.at(a) == verts.at(b))
            continue;
        // The join from the last primitive back to the first does not make a second run.
        return i != n - 1;
    }
    return false;
}

bool PathShape::allSubpathsClosed()
{
    if (!hasCache(ShapeCache::subpathsClosedDirty))
        return hasCache(ShapeCache::subpathsClosedValue);
    const int n = outputPrimCount();
    if (n < 2) {
        cacheFlags |= ShapeCache::closedDirty;
        return isClosed();
    }
    if (rasterRows)
        return rasterSubpathsClosed();
    int32_t runStart = prims.at(0).p0;
    for (int i = 1; i < n; ++i) {
        const PathVertex &end = verts.at(prims.at(i - 1).p1);
        if (verts.at(prims.at(i).p0) == end)
            continue;
        if (end == verts.at(runStart)) {
            runStart = prims.at(i).p0;
            continue;
        }
        return false; // not cached: the next call looks again
    }
    const bool closed = verts.at(prims.at(n - 1).p1).pos() == verts.at(runStart).pos();
    cacheFlags &= static_cast<uint8_t>(~(ShapeCache::subpathsClosedDirty | ShapeCache::subpathsClosedValue));
    if (closed)
        cacheFlags |= ShapeCache::subpathsClosedValue;
    return closed;
}

bool PathShape::openEnds(int &first, int &last) const
{
    const int n = prims.size();
    for (int i = 0; i < n; ++i) {
        const int before = cyclicPrev(i, n);
        if (prims.at(i).p0 != prims.at(before).p1) {
            first = i;
            last = before;
            return true;
        }
    }
    return false;
}

bool PathShape::openEndPrimitive(int vertex, int &primitive) const
{
    const int n = prims.size();
    if (n < 2) {
        primitive = 0;
        return true;
    }
    // Runs by index, cyclically; a run starts at every discontinuity.
    int first = 0;
    int last = 0;
    bool used = false;
    for (const PathPrimitive &p : std::as_const(prims.items))
        used = used || p.p0 == vertex || p.p1 == vertex;
    if (!used) {
        primitive = -1; // the caller reports the vertex as invalid
        return true;
    }
    if (!openEnds(first, last))
        return false; // one closed chain
    int start = first;
    for (int k = 0; k < n;) {
        // The run from start to the primitive before the next discontinuity.
        int end = start;
        int len = 1;
        while (len < n && prims.at((end + 1) % n).p0 == prims.at(end).p1) {
            end = (end + 1) % n;
            ++len;
        }
        const bool runClosed = prims.at(end).p1 == prims.at(start).p0;
        if (!runClosed) {
            if (prims.at(start).p0 == vertex) {
                primitive = start;
                return true;
            }
            if (prims.at(end).p1 == vertex) {
                primitive = end;
                return true;
            }
        }
        k += len;
        start = (end + 1) % n;
    }
    return false;
}

bool PathShape::closeGaps(float tolerance, bool average)
{
    int count = prims.size();
    if (count < 2)
        return false;
    const Matrix2x3 w = worldTransform();
    int runStartPrim = 0;
    bool changed = false;
    for (int j = 0; j < count; ++j) {
        const int cur = prims.at(j).p0;
        const int prevPrim = (count + j - 1) % count;
        const int prev = prims.at(prevPrim).p1;
        if (cur == prev)
            continue;
        if (prev == prims.at(runStartPrim).p0) {
            runStartPrim = j; // the previous run is closed
            continue;
        }
        const float d = (w.map(verts.at(prev).pos()) - w.map(verts.at(cur).pos())).length();
        if (!(tolerance >= d))
            continue;
        if (d < kMergeGap || average) {
            PathVertex &c = verts[cur];
            if (average)
                c.setPos((c.pos() + verts.at(prev).pos()) * 0.5f);
            c.setC1(verts.at(prev).c1());
            prims[prevPrim].p1 = cur;
        } else {
            prims.items.insert(j, PathPrimitive{PathPrimitive::Line, prev, cur});
            ++count;
            ++j; // go on after the inserted line
        }
        changed = true;
    }
    if (changed) {
        // Averaging moves vertices, so the bounds go stale too.
        cacheFlags |= kAllGeometryCaches;
        markOutputDirty();
        notifyDependents();
        compactVertices();
    }
    return changed;
}

namespace {

// The tabs of the list that lie on the piece. The trimming works on list 1 of a piece that has
// list 1 selected, so every list passes through there and the caller puts the result in place.
QList<Point2> tabsOnPiece(PathShape &piece, const QList<Point2> &tabs)
{
    piece.setTabPoints(tabs, true);
    piece.markOutputDirty(); // a trim leaves the piece clean, and a clean piece is not trimmed again
    piece.snapManualTabs(true, 0.0f);
    return piece.tabs1;
}

} // namespace

void PathShape::splitSubpaths(QList<Shape *> &out)
{
    const int n = prims.size();
    if (n == 0)
        return;
    // Start at a run's start so that a run stored across the end of the list becomes one piece
    // and no primitive is cut twice.
    int startAt = 0;
    int first = 0;
    int last = 0;
    if (openEnds(first, last))
        startAt = first;

    QList<PathShape *> pieces;
    PathShape *piece = nullptr;
    for (int k = 0; k < n; ++k) {
        const int i = (startAt + k) % n;
        const PathPrimitive &p = prims.at(i);
        const bool continues = k > 0 && p.p0 == prims.at(cyclicPrev(i, n)).p1;
        if (!continues) {
            piece = new PathShape;
            piece->cutSetting = cutSetting;
            piece->cutOrder = cutOrder;
            piece->tag = tag;
            piece->powerScale = powerScale;
            piece->transform = transform;
            piece->verts.append(verts.at(p.p0));
            piece->verts.append(verts.at(p.p1));
            piece->prims.append({p.T, 0, 1});
            pieces.append(piece);
            out.append(piece);
            continue;
        }
        const int from = piece->prims.items.constLast().p1;
        if (verts.at(p.p1) == piece->verts.at(0)) {
            piece->prims.append({p.T, from, 0});
        } else {
            piece->verts.append(verts.at(p.p1));
            piece->prims.append({p.T, from, piece->vertCount() - 1});
        }
    }

    // A piece takes the source's active-set switch and manual bits, and of each manual list only
    // the tabs that lie on it; automatic tabs are generated anew for the piece. List 2 is the
    // layer editor's working copy, remade from list 1 each time it is selected, so an inactive
    // list 2 is not carried; list 1 holds the shape's own tabs, which come back when the editor
    // closes, so a piece keeps its share of them while list 2 is active.
    const bool second = usesTabSet2();
    const bool manual1 = hasState(ShapeState::tabsManual1);
    const bool manual2 = hasState(ShapeState::tabsManual2);
    for (PathShape *pc : std::as_const(pieces)) {
        const QList<Point2> own2 = second && manual2 ? tabsOnPiece(*pc, tabs2) : QList<Point2>();
        const QList<Point2> own1 = manual1 ? tabsOnPiece(*pc, tabs1) : QList<Point2>();
        pc->tabs1 = own1;
        pc->tabs2 = own2;
        pc->setState(ShapeState::tabsManual1, manual1);
        pc->setState(ShapeState::tabsManual2, manual2);
        pc->setState(ShapeState::useTabSet2, second);
        if (!(second ? manual2 : manual1))
            pc->markOutputDirty();
    }
}

namespace {

// Renumbers the path's vertices in walking order, one record per distinct vertex. Answers the
// primitive the walk started at (the new primitive 0).
int compactInto(PathShape &path)
{
    const auto &prims = path.prims.items;
    const auto &verts = path.verts.items;
    const int n = static_cast<int>(prims.size());
    int discontinuities = 0;
    int lastDiscontinuity = 0;
    for (int j = 0; j < n; ++j) {
        if (prims[j].p0 != prims[cyclicPrev(j, n)].p1) {
            ++discontinuities;
            lastDiscontinuity = j;
        }
    }
    const int start = discontinuities < 2 ? lastDiscontinuity : 0;

    // Open addressing on the new list's indices: this runs on traced outlines of millions of
    // vertices, where a node-based map costs more than the rest of the rebuild.
    size_t capacity = 16;
    while (capacity < static_cast<size_t>(verts.size()) * 2)
        capacity *= 2;
    const size_t mask = capacity - 1;
    std::vector<int32_t> table(capacity, -1);
    std::vector<int32_t> remap(static_cast<size_t>(verts.size()), -1);
    QList<PathVertex> newVerts;
    newVerts.reserve(verts.size());
    QList<PathPrimitive> newPrims;
    newPrims.reserve(n);
    const PathVertexHash hash;
    // The slot that holds the vertex, or the empty slot where it belongs.
    auto slotOf = [&](const PathVertex &v) {
        size_t h = hash(v) & mask;
        while (table[h] >= 0 && !(newVerts.at(table[h]) == v))
            h = (h + 1) & mask;
        return h;
    };
    auto place = [&](int32_t old) {
        int32_t &r = remap[static_cast<size_t>(old)];
        if (r < 0) {
            const size_t slot = slotOf(verts[old]);
            if (table[slot] < 0) {
                table[slot] = static_cast<int32_t>(newVerts.size());
                newVerts.append(verts[old]);
            }
            r = table[slot];
        }
        return r;
    };
    for (int k = 0; k < n; ++k) {
        const PathPrimitive &p = prims[(start + k) % n];
        const int32_t a = place(p.p0);
        const int32_t b = place(p.p1);
        newPrims.append({p.T, a, b});
    }

    int32_t startV = -1;
    if (path.StartV >= 0 && path.StartV < verts.size()) {
        startV = remap[static_cast<size_t>(path.StartV)];
        if (startV < 0) {
            // An unused start vertex still names a place when an identical vertex is used.
            startV = table[slotOf(verts[path.StartV])];
        }
    }
    path.StartV = startV;
    newVerts.squeeze();
    path.verts.release();
    path.verts.items = std::move(newVerts);
    path.prims.release();
    path.prims.items = std::move(newPrims);
    path.cacheFlags |= kClosedCaches;
    return n == 0 ? 0 : start;
}

} // namespace

// The methods below edit the two lists. A raster output held as rows has them empty, so each
// first puts its rows back into them; a call that would change nothing keeps the rows.

void PathShape::compactVertices()
{
    expandRasterRows();
    compactInto(*this);
}

bool PathShape::chainPrimitives()
{
    expandRasterRows();
    const int n = prims.size();
    if (n < 2)
        return true;
    const int vn = verts.size();
    std::vector<int32_t> startsAt(static_cast<size_t>(vn), -1);
    std::vector<int32_t> endsAt(static_cast<size_t>(vn), -1);
    for (int i = 0; i < n; ++i) {
        const PathPrimitive &p = prims.at(i);
        int32_t &s = startsAt[static_cast<size_t>(p.p0)];
        int32_t &e = endsAt[static_cast<size_t>(p.p1)];
        if (s >= 0 || e >= 0)
            return false; // a branch
        s = i;
        e = i;
    }
    std::vector<bool> placed(static_cast<size_t>(n), false);
    QList<PathPrimitive> chained;
    chained.reserve(n);
    for (int j = 0; j < n; ++j) {
        if (placed[static_cast<size_t>(j)])
            continue;
        int head = j;
        for (;;) {
            const int before = endsAt[static_cast<size_t>(prims.at(head).p0)];
            if (before < 0)
                break; // an open run's first primitive
            if (before == j) {
                head = j; // a loop starts where it was found
                break;
            }
            if (placed[static_cast<size_t>(before)])
                return false;
            head = before;
        }
        int cur = head;
        do {
            placed[static_cast<size_t>(cur)] = true;
            chained.append(prims.at(cur));
            cur = startsAt[static_cast<size_t>(prims.at(cur).p1)];
        } while (cur >= 0 && cur != head && !placed[static_cast<size_t>(cur)]);
    }
    if (chained.size() != n)
        return false;
    prims.release();
    prims.items = std::move(chained);
    cacheFlags |= kClosedCaches;
    return true;
}

void PathShape::reverse()
{
    expandRasterRows();
    for (PathVertex &v : verts.items) {
        std::swap(v.c0x, v.c1x);
        std::swap(v.c0y, v.c1y);
    }
    std::reverse(prims.items.begin(), prims.items.end());
    for (PathPrimitive &p : prims.items)
        std::swap(p.p0, p.p1);
}

void PathShape::rotatePrimitives(int count)
{
    if (!(count > 0 && count < outputPrimCount()))
        return;
    expandRasterRows();
    if (count > 0 && count < prims.size())
        std::rotate(prims.items.begin(), prims.items.begin() + count, prims.items.end());
}

bool PathShape::deleteVertex(int vertex, int &inPrim, int &outPrim, PathVertex &removedVertex,
                             QList<PathPrimitive> &removedPrims)
{
    inPrim = -1;
    outPrim = -1;
    removedPrims.clear();
    if (vertex < 0 || vertex >= verts.size())
        return false;
    const int n = prims.size();
    for (int i = 0; i < n && (inPrim < 0 || outPrim < 0); ++i) {
        if (inPrim < 0 && prims.at(i).p1 == vertex)
            inPrim = i;
        if (outPrim < 0 && prims.at(i).p0 == vertex)
            outPrim = i;
    }
    const bool selfLoop = inPrim >= 0 && inPrim == outPrim;
    if (selfLoop)
        outPrim = -1; // a loop on the vertex
    // A branch vertex (files and imports make them) has more users than its in/out pair;
    // removing it would leave those on a renumbered neighbour, so nothing changes.
    const int pairEnds = (inPrim >= 0 ? 1 : 0) + (outPrim >= 0 ? 1 : 0) + (selfLoop ? 1 : 0);
    if (vertexUseCount(vertex) != pairEnds) {
        inPrim = -1;
        outPrim = -1;
        return false;
    }
    removedVertex = verts.at(vertex);
    if (inPrim >= 0 && outPrim >= 0) {
        removedPrims.append(prims.at(inPrim));
        removedPrims.append(prims.at(outPrim));
        PathPrimitive &in = prims[inPrim];
        const PathPrimitive &outP = prims.at(outPrim);
        in.p1 = outP.p1;
        if (in.T != outP.T)
            in.T = PathPrimitive::Line;
        prims.items.removeAt(outPrim);
    } else if (inPrim >= 0 || outPrim >= 0) {
        const int only = inPrim >= 0 ? inPrim : outPrim;
        removedPrims.append(prims.at(only));
        prims.items.removeAt(only);
    }
    verts.items.removeAt(vertex);
    for (PathPrimitive &p : prims.items) {
        if (p.p0 >= vertex)
            --p.p0;
        if (p.p1 >= vertex)
            --p.p1;
    }
    if (StartV == vertex)
        StartV = -1;
    else if (StartV > vertex)
        --StartV;
    cacheFlags |= kAllGeometryCaches;
    markOutputDirty();
    invalidateChildren();
    notifyDependents();
    return true;
}

void PathShape::restoreVertex(int vertexIndex, int inPrim, int outPrim, const PathVertex &vertex,
                              const QList<PathPrimitive> &removedPrims, int startV)
{
    for (PathPrimitive &p : prims.items) {
        if (p.p0 >= vertexIndex)
            ++p.p0;
        if (p.p1 >= vertexIndex)
            ++p.p1;
    }
    verts.items.insert(vertexIndex, vertex);
    if (removedPrims.size() >= 2) {
        prims.items.insert(outPrim, removedPrims.at(1));
        prims[inPrim] = removedPrims.at(0);
    } else if (removedPrims.size() == 1) {
        prims.items.insert(inPrim >= 0 ? inPrim : outPrim, removedPrims.at(0));
    }
    StartV = startV;
    cacheFlags |= kAllGeometryCaches;
    markOutputDirty();
    invalidateChildren();
    notifyDependents();
}

std::unique_ptr<PathShape> PathShape::joinWith(PathShape *other, float tolerance, float closeTolerance)
{
    if (!other || other == this || prims.isEmpty() || other->prims.isEmpty())
        return nullptr;
    if (!bounds().intersectsWithMargin(other->bounds(), tolerance + kJoinBoundsSlack))
        return nullptr;
    int first = 0;
    int last = 0;
    int oFirst = 0;
    int oLast = 0;
    if (!openEnds(first, last) || !other->openEnds(oFirst, oLast))
        return nullptr;
    const Matrix2x3 w = worldTransform();
    const Matrix2x3 ow = other->worldTransform();
    const Point2 thisStart = w.map(verts.at(prims.at(first).p0).pos());
    const Point2 thisEnd = w.map(verts.at(prims.at(last).p1).pos());
    const Point2 otherStart = ow.map(other->verts.at(other->prims.at(oFirst).p0).pos());
    const Point2 otherEnd = ow.map(other->verts.at(other->prims.at(oLast).p1).pos());
    struct Pair { int thisPrim, thisEnd, otherPrim, otherEnd; Point2 a, b; };
    const Pair pairs[] = {
        {first, 0, oFirst, 0, thisStart, otherStart},
        {first, 0, oLast, 1, thisStart, otherEnd},
        {last, 1, oFirst, 0, thisEnd, otherStart},
        {last, 1, oLast, 1, thisEnd, otherEnd},
    };
    float best = kNoDistance;
    const Pair *winner = nullptr;
    for (const Pair &p : pairs) {
        const float d = (p.a - p.b).length();
        if (d <= tolerance && d < best) {
            best = d;
            winner = &p;
        }
    }
    if (!winner)
        return nullptr;
    return joinPaths(other, winner->thisPrim, winner->thisEnd, winner->otherPrim, winner->otherEnd,
                     closeTolerance);
}

std::unique_ptr<PathShape> PathShape::joinPaths(PathShape *other, int thisPrim, int thisEnd, int otherPrim,
                                                int otherEnd, float closeTolerance)
{
    std::unique_ptr<PathShape> result(static_cast<PathShape *>(clone(nullptr)));
    result->bakeTransform(0);
    const int count = result->primCount();
    if (thisEnd == 0) {
        result->reverse();
        const int start = compactInto(*result);
        thisPrim = ((count - 1 - thisPrim) - start + count) % count;
    }
    // The joint must be the end of the last primitive, so the other path follows in order.
    if (thisPrim != count - 1)
        result->rotatePrimitives(thisPrim + 1);
    thisPrim = count - 1;

    // The other path, turned so that the join is at the start of otherPrim.
    std::unique_ptr<PathShape> reversed;
    const PathShape *src = other;
    const Matrix2x3 ow = other->worldTransform();
    if (otherEnd == 1) {
        reversed.reset(static_cast<PathShape *>(other->clone(nullptr)));
        reversed->reverse();
        const int oc = reversed->primCount();
        const int start = compactInto(*reversed);
        otherPrim = ((oc - 1 - otherPrim) - start + oc) % oc;
        src = reversed.get();
    }

    const int base = result->vertCount();
    for (PathVertex v : std::as_const(src->verts.items)) {
        v.setPos(ow.map(v.pos()));
        v.setC0(ow.map(v.c0()));
        v.setC1(ow.map(v.c1()));
        result->verts.append(v);
    }
    const int oc = src->primCount();
    for (int k = 0; k < oc; ++k) {
        PathPrimitive p = src->prims.at((otherPrim + k) % oc);
        p.p0 += base;
        p.p1 += base;
        result->prims.append(p);
    }
    const int joint = result->prims.at(thisPrim).p1;
    PathPrimitive &firstAppended = result->prims[thisPrim + 1];
    result->verts[joint].setC0(result->verts.at(firstAppended.p0).c0());
    firstAppended.p0 = joint;
    reversed.reset();

    result->compactVertices();
    const int rp0 = result->prims.at(0).p0;
    PathPrimitive &lastPrim = result->prims[result->primCount() - 1];
    if (lastPrim.p1 != rp0
        && (result->verts.at(rp0).pos() - result->verts.at(lastPrim.p1).pos()).length() <= closeTolerance) {
        const Point2 formerC1 = result->verts.at(lastPrim.p1).c1();
        lastPrim.p1 = rp0;
        result->verts[rp0].setC1(formerC1);
        result->compactVertices();
    }
    result->cacheFlags |= kAllGeometryCaches;
    result->markOutputDirty();
    result->invalidateChildren();
    result->notifyDependents();
    return result;
}

void PathShape::subdivide(float maxLength)
{
    // A non-positive length would ask for endless pieces.
    if (!(maxLength > 0.0f))
        return;
    if (rasterRows) {
        // Only a burn longer than maxLength is split; without one the rows stay.
        RasterBurnCursor burns(*this);
        bool longer = false;
        while (!longer && burns.next())
            longer = maxLength < (burns.to().pos() - burns.from().pos()).length();
        if (!longer)
            return;
        expandRasterRows();
    }
    QList<PathPrimitive> out;
    out.reserve(prims.size());
    bool split = false;
    const int n = prims.size();
    for (int i = 0; i < n; ++i) {
        const PathPrimitive p = prims.at(i);
        const Point2 a = verts.at(p.p0).pos();
        const Point2 b = verts.at(p.p1).pos();
        const float len = (b - a).length();
        if (!(maxLength < len)) {
            out.append(p);
            continue;
        }
        // A length far below the line's own would split it into more pieces than an int or
        // memory holds; such a line is kept whole.
        const double wanted = std::ceil(double(len) / double(maxLength));
        if (wanted > double(kMaxSubdivisionPieces)) {
            out.append(p);
            continue;
        }
        const int pieces = static_cast<int>(wanted);
        // The power scale rides in the unused control points; the new vertices carry it on.
        const float carried = verts.at(p.p0).c0x;
        int from = p.p0;
        for (int j = 1; j < pieces; ++j) {
            PathVertex v = PathVertex::at(a + (b - a) * (static_cast<float>(j) / static_cast<float>(pieces)));
            v.setC0({carried, 0.0f});
            v.setC1({carried, 0.0f});
            verts.append(v);
            out.append({PathPrimitive::Line, from, verts.size() - 1});
            from = verts.size() - 1;
        }
        out.append({PathPrimitive::Line, from, p.p1});
        split = true;
    }
    if (!split)
        return;
    prims.release();
    prims.items = std::move(out);
    cacheFlags |= kAllGeometryCaches;
    compactVertices();
}

bool PathShape::simplify(float minLength)
{
    expandRasterRows();
    const int vertsBefore = verts.size();
    bool dropped = false;
    int n = prims.size();
    if (n >= 2) {
        std::vector<bool> gone(static_cast<size_t>(n), false);
        int nextKept = -1; // the kept primitive after i
        for (int i = n - 1; i >= 1; --i) {
            PathPrimitive &p = prims[i];
            const float len = (verts.at(p.p1).pos() - verts.at(p.p0).pos()).length();
            if (len > minLength) {
                nextKept = i;
                continue;
            }
            if (p.p0 == prims.at(i - 1).p1)
                prims[i - 1].p1 = p.p1;
            else if (nextKept >= 0 && p.p1 == prims.at(nextKept).p0)
                prims[nextKept].p0 = p.p0;
            gone[static_cast<size_t>(i)] = true;
            dropped = true;
        }
        if (dropped) {
            QList<PathPrimitive> kept;
            kept.reserve(n);
            for (int i = 0; i < n; ++i) {
                if (!gone[static_cast<size_t>(i)])
                    kept.append(prims.at(i));
            }
            prims.release();
            prims.items = std::move(kept);
        }
    }
    compactVertices();

    int merges = 0;
    n = prims.size();
    if (n >= 2) {
        std::vector<bool> gone;
        for (;;) {
            n = prims.size();
            gone.assign(static_cast<size_t>(n), false);
            int passMerges = 0;
            for (int i = n - 2; i >= 0; --i) {
                PathPrimitive &a = prims[i];
                const PathPrimitive &b = prims.at(i + 1);
                if (a.p1 != b.p0 || a.p1 == StartV)
                    continue;
                float t = 0.0f;
                const float d = projectOntoLine(verts.at(a.p1).pos(), verts.at(a.p0).pos(), verts.at(b.p1).pos(), &t);
                if (!(d < kCollinearTol) || !(t >= 0.0f && t <= 1.0f))
                    continue;
                a.p1 = b.p1;
                gone[static_cast<size_t>(i + 1)] = true;
                ++passMerges;
                --i; // with the loop's step: on to i - 2
            }
            if (passMerges == 0)
                break;
            merges += passMerges;
            QList<PathPrimitive> kept;
            kept.reserve(n - passMerges);
            for (int i = 0; i < n; ++i) {
                if (!gone[static_cast<size_t>(i)])
                    kept.append(prims.at(i));
            }
            prims.release();
            prims.items = std::move(kept);
        }
    }
    if (merges > 0) {
        cacheFlags |= kAllGeometryCaches;
        if (fileLoggingOn)
            qDebug() << "removed" << merges << "linear segs";
    }
    if (dropped)
        cacheFlags |= kAllGeometryCaches;
    return dropped || merges > 0 || verts.size() != vertsBefore;
}

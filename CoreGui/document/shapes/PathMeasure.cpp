// Read-only measures of a path and its containment tests against points and other paths.

#include "document/shapes/PathShape.h"

#include "core/geometry/CubicBezier.h"
#include "core/geometry/CurveFlattening.h"
#include "core/geometry/LineIntersection.h"
#include "document/DocumentPrefs.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace {

// Curves take part in the inside tests as polylines of this flatness: coarser than the
// output tolerance, since only the crossing count matters.
constexpr float kInsideTestTolerance = 0.1f;
// A crossing this close to the point means the point lies on the edge.
constexpr float kOnEdgeTolerance = 1e-7f;
// Curve length: the step is halved until the curve deviates less than this from a chord.
constexpr float kLengthStepFlatness = 0.001f;
// Never step a curve finer than this, so a degenerate curve cannot stall the walk.
constexpr float kMinLengthStep = 1.0f / 65536.0f;
// Side probes look this far beside the primitive's midpoint.
constexpr float kProbeOffset = 0.001f;
// encloses: curves meeting closer than this count as an intersection.
constexpr float kCurveIntersectTolerance = 0.01f;
// Touching at an end of a line (squared distance at most this) is not a crossing.
constexpr float kTouchDistanceSquared = 1e-6f;
// The corner quick tests only pay off on paths with more vertices than these.
constexpr int kQuickTestOuterVertices = 8;
constexpr int kQuickTestInnerVertices = 12;
// The containment tests keep their working lists per thread between calls; a list that grew
// past this many entries for one very large outline is freed again rather than kept.
constexpr qsizetype kMaxKeptScratch = qsizetype(1) << 16;

enum class Edge { Ignored, Crossing, OnEdge };

// The crossing-count rule for a ray from p towards +x. A vertex at the ray's height is
// counted once where the outline passes through it (edges count up to their larger y only).
inline Edge edgeRule(Point2 p, Point2 a, Point2 b)
{
    if ((a.y < p.y && b.y < p.y) || (a.y > p.y && b.y > p.y) || (a.x < p.x && b.x < p.x))
        return Edge::Ignored;
    if (a.y == b.y)
        return (p.x >= std::min(a.x, b.x) && p.x <= std::max(a.x, b.x)) ? Edge::OnEdge : Edge::Ignored;
    if (p.y == std::min(a.y, b.y))
        return Edge::Ignored;
    if (a.x > p.x && b.x > p.x)
        return Edge::Crossing;
    const float xi = (p.y - a.y) / (b.y - a.y) * (b.x - a.x) + a.x;
    if (std::fabs(xi - p.x) < kOnEdgeTolerance)
        return Edge::OnEdge;
    return p.x <= xi ? Edge::Crossing : Edge::Ignored;
}

// The quick-accept variant of encloses: on-edge points do not count, and a horizontal edge
// crosses when p.x lies strictly inside it or at its start.
inline bool quickCrossing(Point2 p, Point2 a, Point2 b)
{
    if ((a.y < p.y && b.y < p.y) || (a.y > p.y && b.y > p.y) || (a.x < p.x && b.x < p.x))
        return false;
    if (a.y == b.y)
        return (p.x > std::min(a.x, b.x) && p.x < std::max(a.x, b.x)) || p.x == a.x;
    if (p.y == std::min(a.y, b.y))
        return false;
    if (a.x > p.x && b.x > p.x)
        return true;
    const float xi = (p.y - a.y) / (b.y - a.y) * (b.x - a.x) + a.x;
    if (std::fabs(xi - p.x) < kOnEdgeTolerance)
        return false;
    return p.x <= xi;
}

// The enclosesPolygon variant: no on-edge events and no horizontal edges.
inline bool polygonCrossing(Point2 p, Point2 a, Point2 b)
{
    if (a.y == b.y)
        return false;
    return quickCrossing(p, a, b);
}

// One primitive in some coordinate frame.
struct WorldPrim
{
    bool cubic = false;
    Point2 a, c0, c1, b;
    Rect2 box; // of the end points, control points included for a curve
};

// Replaces the contents of out; its storage is reused.
void primsIn(const PathShape &path, const Matrix2x3 &m, std::vector<WorldPrim> &out)
{
    out.clear();
    out.reserve(static_cast<size_t>(path.prims.size()));
    for (const PathPrimitive &p : std::as_const(path.prims.items)) {
        const PathVertex &s = path.verts.at(p.p0);
        const PathVertex &e = path.verts.at(p.p1);
        WorldPrim w;
        w.cubic = p.isCubic();
        w.a = m.map(s.pos());
        w.b = m.map(e.pos());
        w.box = Rect2(w.a, w.b);
        if (w.cubic) {
            w.c0 = m.map(s.c0());
            w.c1 = m.map(e.c1());
            w.box.uniteWithPoint(w.c0);
            w.box.uniteWithPoint(w.c1);
        }
        out.push_back(w);
    }
}

// Calls edge(a, b) for every straight piece of one primitive the inside tests see: a line as
// it is, a curve flattened, or skipped when it lies wholly above or below p.y.
template <typename EdgeFn>
void insideEdgesOf(const WorldPrim &w, Point2 p, QList<Point2> &scratch, EdgeFn &&edge)
{
    if (!w.cubic) {
        edge(w.a, w.b);
        return;
    }
    const bool allBelow = w.a.y < p.y && w.c0.y < p.y && w.c1.y < p.y && w.b.y < p.y;
    const bool allAbove = w.a.y > p.y && w.c0.y > p.y && w.c1.y > p.y && w.b.y > p.y;
    if (allBelow || allAbove)
        return;
    scratch.clear();
    flattenBezier(w.a, w.c0, w.c1, w.b, kInsideTestTolerance, scratch);
    for (qsizetype i = 1; i < scratch.size(); ++i)
        edge(scratch.at(i - 1), scratch.at(i));
}

template <typename EdgeFn>
void forEachInsideEdge(const std::vector<WorldPrim> &prims, Point2 p, QList<Point2> &scratch, EdgeFn &&edge)
{
    for (const WorldPrim &w : prims)
        insideEdgesOf(w, p, scratch, edge);
}

// Every vertex of `inner` (given in the frame of `outer`) is inside or on an edge of outer;
// an open outer is closed from its last end to its first start for this test. scratch holds
// flattened curves while it runs.
bool verticesInside(const std::vector<WorldPrim> &outer, bool outerOpen, const std::vector<Point2> &innerVerts,
                    QList<Point2> &scratch)
{
    for (const Point2 &v : innerVerts) {
        int crossings = 0;
        bool on = false;
        auto count = [&](Point2 a, Point2 b) {
            switch (edgeRule(v, a, b)) {
            case Edge::Crossing: ++crossings; break;
            case Edge::OnEdge: on = true; break;
            case Edge::Ignored: break;
            }
        };
        forEachInsideEdge(outer, v, scratch, count);
        if (outerOpen && !outer.empty())
            count(outer.back().b, outer.front().a);
        if (!on && (crossings % 2) == 0)
            return false;
    }
    return true;
}

// Replaces the contents of out; its storage is reused.
void verticesIn(const PathShape &path, const Matrix2x3 &m, std::vector<Point2> &out)
{
    out.clear();
    out.reserve(static_cast<size_t>(path.verts.size()));
    for (const PathVertex &v : std::as_const(path.verts.items))
        out.push_back(m.map(v.pos()));
}

// Working lists of one containment test. The containment tree calls these tests hundreds of
// thousands of times on small outlines, where fresh lists per call cost a good part of the
// test itself. Each test has its own set per thread (callers may be worker threads), and
// nothing a test calls while it holds its set calls a containment test, so no set is ever
// in use twice. Every list is cleared before it is filled.
struct ContainmentScratch
{
    std::vector<WorldPrim> outer;
    std::vector<WorldPrim> inner;
    std::vector<Point2> innerVerts;
    QList<Point2> flat;   // one flattened curve of the inside tests
    QList<Point2> points; // curve crossings
    QList<float> params;
};

template <typename T>
void releaseIfLarge(std::vector<T> &v)
{
    if (static_cast<qsizetype>(v.capacity()) > kMaxKeptScratch)
        std::vector<T>().swap(v);
}

template <typename T>
void releaseIfLarge(QList<T> &l)
{
    if (l.capacity() > kMaxKeptScratch)
        QList<T>().swap(l);
}

// Hands out a test's set for the length of one call and frees what one very large outline
// left behind when the call returns, whichever way it returns.
class ScratchUse
{
public:
    explicit ScratchUse(ContainmentScratch &scratch) : s(scratch) {}
    ~ScratchUse()
    {
        releaseIfLarge(s.outer);
        releaseIfLarge(s.inner);
        releaseIfLarge(s.innerVerts);
        releaseIfLarge(s.flat);
        releaseIfLarge(s.points);
        releaseIfLarge(s.params);
    }
    ScratchUse(const ScratchUse &) = delete;
    ScratchUse &operator=(const ScratchUse &) = delete;

    ContainmentScratch &s;
};

inline bool pathIsOpenByIndex(const PathShape &path)
{
    return !path.prims.isEmpty() && path.prims.at(0).p0 != path.prims.at(path.prims.size() - 1).p1;
}

// Within the tolerance on each axis, as pointsNearlyEqual compares: a copy nudged by the
// tolerance in x and in y is still the same outline.
inline bool pointsMatch(Point2 a, Point2 b, float tol)
{
    return std::fabs(a.x - b.x) <= tol && std::fabs(a.y - b.y) <= tol;
}

} // namespace

bool PathShape::containsPointWorld(Point2 p, bool *onEdge)
{
    if (onEdge)
        *onEdge = false;
    bounds();
    if (!cachedBounds.containsPoint(p))
        return false;
    // Straight from the lists: this runs on every mouse move over filled shapes, so no
    // per-call copy of the outline.
    const Matrix2x3 m = worldTransform();
    QList<Point2> scratch;
    int crossings = 0;
    bool on = false;
    auto count = [&](Point2 a, Point2 b) {
        switch (edgeRule(p, a, b)) {
        case Edge::Crossing: ++crossings; break;
        case Edge::OnEdge: on = true; break;
        case Edge::Ignored: break;
        }
    };
    for (const PathPrimitive &prim : std::as_const(prims.items)) {
        const PathVertex &s = verts.at(prim.p0);
        const PathVertex &e = verts.at(prim.p1);
        WorldPrim w;
        w.cubic = prim.isCubic();
        w.a = m.map(s.pos());
        w.b = m.map(e.pos());
        if (w.cubic) {
            w.c0 = m.map(s.c0());
            w.c1 = m.map(e.c1());
        }
        insideEdgesOf(w, p, scratch, count);
    }
    if (onEdge)
        *onEdge = on;
    return on || (crossings % 2) == 1;
}

float PathShape::signedArea(const Matrix2x3 *transform) const
{
    if (prims.size() < 2)
        return 0.0f;
    const Matrix2x3 m = transform ? *transform : worldTransform();
    const float tol = DocumentPrefs::outputTolerance();
    // Summed in double: long outlines would otherwise lose the small terms.
    double s = 0.0;
    auto term = [&s](Point2 a, Point2 b) {
        s += static_cast<double>(a.x) * b.y - static_cast<double>(b.x) * a.y;
    };
    QList<Point2> flat;
    for (const PathPrimitive &p : std::as_const(prims.items)) {
        const PathVertex &sv = verts.at(p.p0);
        const PathVertex &ev = verts.at(p.p1);
        const Point2 a = m.map(sv.pos());
        const Point2 b = m.map(ev.pos());
        if (!p.isCubic()) {
            term(a, b);
            continue;
        }
        flat.clear();
        flattenBezier(a, m.map(sv.c0()), m.map(ev.c1()), b, tol, flat);
        for (qsizetype i = 1; i < flat.size(); ++i)
            term(flat.at(i - 1), flat.at(i));
    }
    // isClosed only fills its cache; the geometry is not touched.
    if (!const_cast<PathShape *>(this)->isClosed()) {
        const Point2 last = m.map(verts.at(prims.at(prims.size() - 1).p1).pos());
        const Point2 first = m.map(verts.at(prims.at(0).p0).pos());
        term(last, first);
    }
    return static_cast<float>(s / 2.0);
}

double PathShape::length(const Matrix2x3 *transform) const
{
    const Matrix2x3 m = transform ? *transform : worldTransform();
    double sum = 0.0;
    auto chord = [](Point2 a, Point2 b) {
        const double dx = static_cast<double>(b.x) - a.x;
        const double dy = static_cast<double>(b.y) - a.y;
        return std::sqrt(dx * dx + dy * dy);
    };
    for (const PathPrimitive &p : std::as_const(prims.items)) {
        const PathVertex &sv = verts.at(p.p0);
        const PathVertex &ev = verts.at(p.p1);
        const Point2 a = m.map(sv.pos());
        const Point2 b = m.map(ev.pos());
        if (p.T == PathPrimitive::Line) {
            sum += chord(a, b);
            continue;
        }
        const CubicBezier c{a, m.map(sv.c0()), m.map(ev.c1()), b};
        // The step comes from the curvature at the start and is kept for the whole curve.
        float step = 1.0f / 3.0f;
        while (step > kMinLengthStep) {
            const Point2 far = c.pointAt(2.0f * step);
            if (far == a || !(distanceToLine(c.pointAt(step), a, far) >= kLengthStepFlatness))
                break;
            step *= 0.5f;
        }
        Point2 prev = a;
        float t = 0.0f;
        while (t < 1.0f) {
            const float next = std::min(t + step, 1.0f);
            const Point2 q = next >= 1.0f ? c.pointAt(1.0f) : c.pointAt(next);
            sum += chord(prev, q);
            prev = q;
            t = next;
        }
    }
    return sum;
}

bool PathShape::lengthReaches(float wanted) const
{
    const Matrix2x3 m = worldTransform();
    float sum = 0.0f;
    for (const PathPrimitive &p : std::as_const(prims.items)) {
        sum += (m.map(verts.at(p.p1).pos()) - m.map(verts.at(p.p0).pos())).length();
        if (sum >= wanted)
            return true;
    }
    return false;
}

namespace {

enum class Probe { PlusY, PlusX, MinusX, MinusY };

bool probeInside(PathShape &path, int primitive, Probe probe)
{
    if (!path.isClosed())
        return true;
    const PathPrimitive &p = path.prims.at(primitive);
    const Point2 s = path.vertexPos(p.p0);
    const Point2 e = path.vertexPos(p.p1);
    const Point2 m = (s + e) * 0.5f;
    Point2 q = m;
    switch (probe) {
    case Probe::PlusY:
        if (e.x == s.x)
            return false;
        q.y += kProbeOffset;
        break;
    case Probe::MinusY:
        if (e.x == s.x)
            return false;
        q.y -= kProbeOffset;
        break;
    case Probe::PlusX:
        if (e.y == s.y)
            return false;
        q.x += kProbeOffset;
        break;
    case Probe::MinusX:
        if (e.y == s.y)
            return false;
        q.x -= kProbeOffset;
        break;
    }
    return path.containsPoint(q, nullptr);
}

} // namespace

bool PathShape::insideAtPlusY(int primitive)
{
    return probeInside(*this, primitive, Probe::PlusY);
}

bool PathShape::insideAtPlusX(int primitive)
{
    return probeInside(*this, primitive, Probe::PlusX);
}

bool PathShape::insideAtMinusX(int primitive)
{
    return probeInside(*this, primitive, Probe::MinusX);
}

bool PathShape::insideAtMinusY(int primitive)
{
    return probeInside(*this, primitive, Probe::MinusY);
}

bool PathShape::encloses(PathShape &other)
{
    const Rect2 outerBox = bounds();
    const Rect2 innerBox = other.bounds();
    if (!outerBox.contains(innerBox))
        return false;

    thread_local ContainmentScratch perThread;
    const ScratchUse use(perThread);
    std::vector<WorldPrim> &outer = use.s.outer;
    QList<Point2> &scratch = use.s.flat;
    primsIn(*this, worldTransform(), outer);

    if (verts.size() > kQuickTestOuterVertices && other.verts.size() > kQuickTestInnerVertices) {
        Point2 corners[4];
        innerBox.corners(corners);
        bool allOdd = true;
        for (const Point2 &c : corners) {
            int crossings = 0;
            forEachInsideEdge(outer, c, scratch, [&](Point2 a, Point2 b) {
                if (quickCrossing(c, a, b))
                    ++crossings;
            });
            if ((crossings % 2) == 0) {
                allOdd = false;
                break;
            }
        }
        if (allOdd)
            return true;
    }

    const Matrix2x3 otherWorld = other.worldTransform();
    verticesIn(other, otherWorld, use.s.innerVerts);
    if (!verticesInside(outer, pathIsOpenByIndex(*this), use.s.innerVerts, scratch))
        return false;

    std::vector<WorldPrim> &inner = use.s.inner;
    primsIn(other, otherWorld, inner);
    QList<Point2> &points = use.s.points;
    QList<float> &params = use.s.params;
    for (const WorldPrim &o : outer) {
        for (const WorldPrim &i : inner) {
            if (!o.box.intersects(i.box))
                continue;
            points.clear();
            params.clear();
            if (o.cubic && i.cubic) {
                intersectBeziers(CubicBezier{o.a, o.c0, o.c1, o.b}, CubicBezier{i.a, i.c0, i.c1, i.b},
                                 kCurveIntersectTolerance, points, params, 0.0f, 1.0f);
                if (!points.isEmpty())
                    return false;
            } else if (o.cubic) {
                if (segmentTouchesBezier(i.a, i.b, CubicBezier{o.a, o.c0, o.c1, o.b}, points, params))
                    return false;
            } else if (i.cubic) {
                if (segmentTouchesBezier(o.a, o.b, CubicBezier{i.a, i.c0, i.c1, i.b}, points, params))
                    return false;
            } else {
                Point2 x;
                if (segmentIntersection(o.a, o.b, i.a, i.b, &x)
                    && (x - o.a).lengthSquared() > kTouchDistanceSquared
                    && (x - o.b).lengthSquared() > kTouchDistanceSquared)
                    return false;
            }
        }
    }
    return true;
}

bool PathShape::enclosesPolygon(PathShape &other, bool skipEdgeTest)
{
    const Rect2 outerBox = bounds();
    const Rect2 innerBox = other.bounds();
    if (!outerBox.contains(innerBox))
        return false;

    thread_local ContainmentScratch perThread;
    const ScratchUse use(perThread);

    // Local coordinates, every primitive taken as the segment between its ends.
    std::vector<WorldPrim> &outer = use.s.outer;
    primsIn(*this, Matrix2x3::identity(), outer);
    for (WorldPrim &w : outer) {
        w.cubic = false;
        w.box = Rect2(w.a, w.b);
    }

    if (verts.size() > kQuickTestOuterVertices && other.verts.size() > kQuickTestOuterVertices) {
        Point2 corners[4];
        innerBox.corners(corners);
        bool accepted = true;
        for (int c = 0; c < 4 && accepted; ++c) {
            const Point2 from = corners[c];
            const Point2 to = corners[(c + 1) % 4];
            const Rect2 edgeBox(from, to);
            int crossings = 0;
            for (const WorldPrim &w : std::as_const(outer)) {
                Point2 x;
                if (w.box.intersects(edgeBox) && segmentIntersection(from, to, w.a, w.b, &x)) {
                    accepted = false;
                    break;
                }
                if (polygonCrossing(from, w.a, w.b))
                    ++crossings;
            }
            if ((crossings % 2) == 0)
                accepted = false;
        }
        if (accepted)
            return true;
    }

    verticesIn(other, Matrix2x3::identity(), use.s.innerVerts);
    if (!verticesInside(outer, pathIsOpenByIndex(*this), use.s.innerVerts, use.s.flat))
        return false;

    if (skipEdgeTest || prims.isEmpty())
        return true;
    std::vector<WorldPrim> &inner = use.s.inner;
    primsIn(other, Matrix2x3::identity(), inner);
    for (WorldPrim &w : inner)
        w.box = Rect2(w.a, w.b);
    for (const WorldPrim &o : std::as_const(outer)) {
        for (const WorldPrim &i : std::as_const(inner)) {
            if (!o.box.intersects(i.box))
                continue;
            Point2 x;
            if (!segmentIntersection(o.a, o.b, i.a, i.b, &x))
                continue;
            if ((x - o.a).lengthSquared() > kTouchDistanceSquared && (x - o.b).lengthSquared() > kTouchDistanceSquared
                && (x - i.a).lengthSquared() > kTouchDistanceSquared
                && (x - i.b).lengthSquared() > kTouchDistanceSquared)
                return false;
        }
    }
    return true;
}

bool PathShape::projectionSignsAgree(PathShape &other, bool checkBounds)
{
    if (checkBounds && !bounds().contains(other.bounds()))
        return false;

    std::vector<WorldPrim> worldPrims;
    primsIn(other, other.worldTransform(), worldPrims);
    QList<Point2> points;
    for (const WorldPrim &w : std::as_const(worldPrims)) {
        points.append(w.a);
        if (w.cubic) {
            points.append(w.c0);
            points.append(w.c1);
        }
        points.append(w.b);
    }
    QList<Point2> legs;
    primsIn(*this, worldTransform(), worldPrims);
    for (const WorldPrim &w : std::as_const(worldPrims)) {
        if (w.cubic) {
            legs.append(w.c0 - w.a);
            legs.append(w.c1 - w.c0);
            legs.append(w.b - w.c1);
        } else {
            legs.append(w.b - w.a);
        }
    }
    int sign = 0;
    for (const Point2 &p : std::as_const(points)) {
        for (const Point2 &leg : std::as_const(legs)) {
            const float d = leg.dot(p);
            if (d == 0.0f)
                continue;
            const int s = d > 0.0f ? 1 : -1;
            if (sign == 0)
                sign = s;
            else if (s != sign)
                return false;
        }
    }
    return true;
}

bool PathShape::isDuplicateOf(const PathShape &other, float tolerance) const
{
    const int n = prims.size();
    if (n == 0 || n != other.prims.size() || verts.isEmpty())
        return false;
    const Matrix2x3 mine = worldTransform();
    const Matrix2x3 theirs = other.worldTransform();

    struct Ends
    {
        int32_t kind;
        PathVertex s, e; // world positions and control points
    };
    auto endsOf = [](const PathShape &path, const Matrix2x3 &m, int i) {
        const PathPrimitive &p = path.prims.at(i);
        PathVertex s = path.verts.at(p.p0);
        PathVertex e = path.verts.at(p.p1);
        for (PathVertex *v : {&s, &e}) {
            v->setPos(m.map(v->pos()));
            v->setC0(m.map(v->c0()));
            v->setC1(m.map(v->c1()));
        }
        return Ends{p.T, s, e};
    };
    auto close = [tolerance](Point2 a, Point2 b) { return pointsMatch(a, b, tolerance); };
    // Ends already match in this direction: do the control points of a curve?
    auto controlsMatch = [&](const Ends &a, const Ends &b, bool forward) {
        if (a.kind != PathPrimitive::Cubic)
            return true;
        if (forward)
            return close(a.s.c0(), b.s.c0()) && close(a.s.c1(), b.s.c1()) && close(a.e.c0(), b.e.c0())
                && close(a.e.c1(), b.e.c1());
        return close(a.s.c0(), b.e.c1()) && close(a.s.c1(), b.e.c0()) && close(a.e.c0(), b.s.c1())
            && close(a.e.c1(), b.s.c0());
    };
    auto matches = [&](const Ends &a, const Ends &b, bool forward) {
        if (a.kind != b.kind)
            return false;
        const bool endsOk = forward ? close(a.s.pos(), b.s.pos()) && close(a.e.pos(), b.e.pos())
                                    : close(a.s.pos(), b.e.pos()) && close(a.e.pos(), b.s.pos());
        return endsOk && controlsMatch(a, b, forward);
    };

    const Ends first = endsOf(*this, mine, 0);
    int anchor = -1;
    bool forward = true;
    for (int k = 0; k < n && anchor < 0; ++k) {
        const Ends cand = endsOf(other, theirs, k);
        if (first.kind != cand.kind)
            continue;
        bool dir = true;
        if (close(first.s.pos(), cand.s.pos()) && close(first.e.pos(), cand.e.pos()))
            dir = true;
        else if (close(first.s.pos(), cand.e.pos()) && close(first.e.pos(), cand.s.pos()))
            dir = false;
        else
            continue;
        if (!controlsMatch(first, cand, dir))
            continue;
        anchor = k;
        forward = dir;
    }
    if (anchor < 0)
        return false;
    for (int i = 0; i < n; ++i) {
        const int k = forward ? (anchor + i) % n : ((anchor - i) % n + n) % n;
        if (!matches(endsOf(*this, mine, i), endsOf(other, theirs, k), forward))
            return false;
    }
    return true;
}

bool PathShape::allTurnsAtLeastRightAngle() const
{
    const int n = prims.size();
    for (int i = 0; i < n; ++i) {
        if (prims.at(i).T != PathPrimitive::Line)
            return false;
    }
    for (int i = 0; i < n; ++i) {
        const PathPrimitive &p = prims.at(i);
        const PathPrimitive &q = prims.at((i + 1) % n);
        const Point2 e1 = vertexPos(p.p1) - vertexPos(p.p0);
        const Point2 e2 = vertexPos(q.p1) - vertexPos(p.p1);
        if (e1.dot(e2) > 0.0f)
            return false;
    }
    return true;
}

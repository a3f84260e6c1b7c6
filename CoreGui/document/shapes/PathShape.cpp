/*
 * Holds the core of a path: closure tests, copying, bounds, hit testing and the builders that fill
 * its lists. Primitives name vertices by index, and a cubic takes its handles from its two end
 * vertices: c0 of the start and c1 of the end. A raster output may keep its burns in rasterRows
 * while both lists stay empty, so the output readers branch to a RasterBurnCursor first, and
 * appendPath and insertVertex expand the rows before they change the lists. Closure answers are
 * kept in cacheFlags, and builders that alter the lists mark them stale. World-space queries map
 * positions through worldTransform(), while the builders work in local coordinates.
 */
#include "document/shapes/PathShape.h"

#include "core/geometry/CubicBezier.h"
#include "core/geometry/CurveFlattening.h"
#include "core/geometry/LineIntersection.h"
#include "core/geometry/Units.h"
#include "document/CutSetting.h"
#include "document/DocumentPrefs.h"
#include "document/LaserDocument.h"
#include "document/shapes/RasterBurnCursor.h"
#include "document/shapes/RasterRows.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <utility>

namespace {

// One full turn as the arc builder reduces sweeps by it.
using geom::kTwoPi;

// The plannerFlags bits a copy keeps: raster-scan output and the containment tree's marks.
constexpr uint8_t kClonedPlannerBits =
    PathShape::rasterScanOutput | PathShape::oddNestingDepth | PathShape::secondTreeMark;
// The bits the constructor clears.
constexpr uint8_t kConstructorClearedPlannerBits =
    PathShape::rasterScanOutput | PathShape::isOffsetFill | PathShape::oddNestingDepth;

// The caches an edit of the lists makes stale; the caller does the notifications.
constexpr uint8_t kListEditedCaches = ShapeCache::boundsDirty | ShapeCache::controlBoundsDirty
    | ShapeCache::closedDirty | ShapeCache::subpathsClosedDirty;

// Compares squares to spare the square root. The test is strict: a point exactly tol away does not
// count, and a tolerance of 0 matches nothing.
inline bool withinSquared(Point2 a, Point2 b, float tol)
{
    return (a - b).lengthSquared() < tol * tol;
}

// What index means depends on the kind: a vertex index for Vertex, ControlOut and ControlIn, a
// primitive index for Midpoint and Nearest, and -1 for BoundsCentre.
inline void appendHit(QList<ShapeHit> &hits, Point2 at, int32_t kind, int32_t index)
{
    ShapeHit h;
    h.x = at.x;
    h.y = at.y;
    h.kind = kind;
    h.index = index;
    hits.append(h);
}

inline float segmentDistance(Point2 p, Point2 a, Point2 b)
{
    // A zero-length line has no direction to project on.
    if (a == b)
        return (p - a).length();
    return distanceToSegment(p, a, b);
}

// Rect2's uniteWithPoint and containsPoint with the far edges kept beside the box: the same
// floats (each edge is the sum Rect2 forms), added up once per change instead of per point.
class GrowingBox
{
public:
    // The box starts from an existing rectangle, so an empty path keeps whatever start its caller
    // picked.
    explicit GrowingBox(const Rect2 &r)
        : m_x(r.x), m_y(r.y), m_width(r.width), m_height(r.height), m_right(r.x + r.width), m_top(r.y + r.height)
    {
    }

    // Each axis is handled alone, and a point within the current range leaves it untouched. With x
    // 2 and width 3, a point at x 1 keeps the far edge at 5, so x becomes 1 and the width 4.
    void unite(Point2 p)
    {
        if (p.x < m_x || p.x > m_right) {
            const float x1 = std::max(m_right, p.x);
            m_x = std::min(m_x, p.x);
            m_width = x1 - m_x;
            // Formed as a sum instead of taken from x1: the subtraction above may round, and
            // contains() must judge by the same edge that rect() hands out.
            m_right = m_x + m_width;
        }
        if (p.y < m_y || p.y > m_top) {
            const float y1 = std::max(m_top, p.y);
            m_y = std::min(m_y, p.y);
            m_height = y1 - m_y;
            m_top = m_y + m_height;
        }
    }
    // The edges count as inside, so a handle lying right on the box does not cause a curve to be
    // flattened.
    bool contains(Point2 p) const { return m_x <= p.x && p.x <= m_right && m_y <= p.y && p.y <= m_top; }
    Rect2 rect() const { return {m_x, m_y, m_width, m_height}; }

private:
    float m_x;
    float m_y;
    float m_width;
    float m_height;
    float m_right;
    float m_top;
};

} // namespace

PathShape::PathShape()
{
    plannerFlags &= static_cast<uint8_t>(~kConstructorClearedPlannerBits);
    tabPiece &= static_cast<uint8_t>(~kTabPiece);
}

PathShape::~PathShape()
{
    verts.release();
    prims.release();
}

void PathShape::shareGeometry(LaserDocument &document)
{
    document.sharePathGeometry(this);
}

// Closed here means closed by index: each run of primitives must end on the very vertex it started
// from. For 0-1, 1-2, 2-0, 3-4, 4-3 the jump to 3 is allowed because the run before it came back
// to 0, and the last end 3 matches the new run's start. A triangle whose last vertex merely
// repeats the first one's position gives false.
bool PathShape::isClosed()
{
    if (!hasCache(ShapeCache::closedDirty))
        return hasCache(ShapeCache::closedValue);

    const int n = prims.size();
    bool closed = false;
    bool fromWalk = false;
    if (rasterRows) {
        // Rows hold lines and points only: the same index walk, read burn by burn.
        RasterBurnCursor burns(*this);
        if (burns.burnCount() >= 2 && burns.next()) {
            fromWalk = true;
            closed = true;
            int32_t runStart = burns.p0();
            int32_t previousEnd = burns.p1();
            // A burn that starts elsewhere than the last one ended opens a new run, which is
            // allowed only if the finished run returned to its start.
            while (burns.next()) {
                if (burns.p0() != previousEnd) {
                    if (previousEnd != runStart) {
                        closed = false;
                        break;
                    }
                    runStart = burns.p0();
                }
                previousEnd = burns.p1();
            }
            if (closed)
                closed = previousEnd == runStart;
        }
    } else if (n == 1 && prims.at(0).isCubic()) {
        // A lone cubic can be a loop by itself, and its two ends may be separate vertices, so
        // exact coordinates are compared instead of indices. A single line or an empty path stays
        // open.
        const PathVertex &a = verts.at(prims.at(0).p0);
        const PathVertex &b = verts.at(prims.at(0).p1);
        closed = a.vx == b.vx && a.vy == b.vy;
    } else if (n >= 2) {
        fromWalk = true;
        closed = true;
        int32_t runStart = prims.at(0).p0;
        for (int i = 1; i < n; ++i) {
            const PathPrimitive &prev = prims.at(i - 1);
            const PathPrimitive &cur = prims.at(i);
            if (cur.p0 != prev.p1) {
                if (prev.p1 != runStart) {
                    closed = false;
                    break;
                }
                runStart = cur.p0;
            }
        }
        // The loop checks a run only when the next one begins, so the last run has to be checked
        // here.
        if (closed)
            closed = prims.at(n - 1).p1 == runStart;
    }

    // Both bits are cleared together, so that an old true value cannot survive when the new answer
    // is false.
    cacheFlags &= static_cast<uint8_t>(~(ShapeCache::closedDirty | ShapeCache::closedValue));
    if (closed) {
        cacheFlags |= ShapeCache::closedValue;
        // Closed by index is closed by coordinates too.
        cacheFlags |= ShapeCache::subpathsClosedValue;
        cacheFlags &= static_cast<uint8_t>(~ShapeCache::subpathsClosedDirty);
    } else if (!fromWalk) {
        // Without a walk there is at most one primitive and it is open, so the subpath answer is
        // settled as false too. After a failed walk it is left as it was, because runs that differ
        // by index may still meet by coordinates.
        cacheFlags &= static_cast<uint8_t>(~(ShapeCache::subpathsClosedValue | ShapeCache::subpathsClosedDirty));
    }
    return closed;
}

// Returns a new, unselected path for the caller to hold. StartV can be copied as a plain number
// because the vertices keep their indices.
Shape *PathShape::clone(CloneObserver *observer)
{
    auto *copy = new PathShape;
    copy->prims = prims;
    copy->verts = verts;
    copy->rasterRows = rasterRows;
    copy->StartV = StartV;
    copy->Direction = Direction;
    copy->copyBaseFrom(*this);
    // Has to follow copyBaseFrom, so that the copy ends up unselected whatever state the base copy
    // brought along.
    copy->setState(ShapeState::selected, false);
    // Only the kept bits come from this path; the others stay as the new object has them. A copy
    // of an offset fill therefore does not carry isOffsetFill.
    copy->plannerFlags = static_cast<uint8_t>((copy->plannerFlags & ~kClonedPlannerBits)
                                              | (plannerFlags & kClonedPlannerBits));
    copy->scanAngle = scanAngle;
    copy->plannerIndex = plannerIndex;
    // The observer is told last, when the copy already has its geometry, state and planner values.
    if (observer)
        observer->shapeCloned(copy, this);
    return copy;
}

int PathShape::outputPrimCount() const
{
    return rasterRows ? rasterRows->primitiveCount : primCount();
}

Point2 PathShape::outputStart() const
{
    if (!rasterRows)
        return verts.at(prims.at(0).p0).pos();
    // The cursor stands before the first burn until next() is called, so from() may be read only
    // after it.
    RasterBurnCursor first(*this);
    first.next();
    return first.from().pos();
}

// Replays the burns into two fresh lists and swaps them in at the end. Vertices are stored under
// the index the cursor reports, so burns that share a vertex go on sharing it.
void PathShape::expandRasterRows()
{
    if (!rasterRows)
        return;
    RasterBurnCursor burns(*this);
    // Sized in full up front, because the loop writes by vertex index and does not append.
    QList<PathVertex> vertices(burns.vertexCount());
    QList<PathPrimitive> primitives;
    primitives.reserve(burns.burnCount());
    while (burns.next()) {
        vertices[burns.p0()] = burns.from();
        vertices[burns.p1()] = burns.to();
        primitives.append(PathPrimitive{PathPrimitive::Line, burns.p0(), burns.p1()});
    }
    // Dropped only after the loop, as the cursor reads from this path. Other paths that share the
    // record keep their own reference to it.
    rasterRows.reset();
    verts.items = std::move(vertices);
    prims.items = std::move(primitives);
    cacheFlags |= kListEditedCaches;
}

// Compares the vertices themselves, not their indices, so runs can count as closed here where
// isClosed() says no. Burns A-B, B-A, C-D give false: the first run returns to A, but the last one
// ends at D, away from C.
bool PathShape::rasterSubpathsClosed()
{
    // allSubpathsClosed's walk over burns: a run goes on where the last burn ended, and a new
    // one may start only where the run returned to its first vertex.
    RasterBurnCursor burns(*this);
    if (!burns.next())
        return false;
    PathVertex runStart = burns.from();
    PathVertex end = burns.to();
    while (burns.next()) {
        if (burns.from() == end) {
            end = burns.to();
            continue;
        }
        if (end == runStart) {
            runStart = burns.from();
            end = burns.to();
            continue;
        }
        return false; // not cached: the next call looks again
    }
    const bool closed = end.pos() == runStart.pos();
    cacheFlags &= static_cast<uint8_t>(~(ShapeCache::subpathsClosedDirty | ShapeCache::subpathsClosedValue));
    if (closed)
        cacheFlags |= ShapeCache::subpathsClosedValue;
    return closed;
}

// Fills two boxes in one pass: a tight one around the drawn outline and a wider one that also
// holds the curve handles. Vertex 0 seeds both, so it counts even if no primitive names it. A path
// with no vertices gets a point box at the origin.
void PathShape::updateBounds()
{
    const Matrix2x3 w = worldTransform();
    if (rasterRows) {
        // The builder united the record's positions as below for a path with no transform.
        if (rasterRows->identityBoxKnown && w.isIdentity()) {
            // With lines and points there are no handles, so one box serves as both.
            cachedBounds = rasterRows->identityBox;
            cachedControlBounds = cachedBounds;
            return;
        }
        // Rows hold lines and points only, their first burn starting at vertex 0: the box the
        // lists would give.
        RasterBurnCursor burns(*this);
        Rect2 box = Rect2::atPoint({0.0f, 0.0f});
        if (burns.next()) {
            box = Rect2::atPoint(w.map(burns.from().pos()));
            do {
                box.uniteWithPoint(w.map(burns.from().pos()));
                box.uniteWithPoint(w.map(burns.to().pos()));
            } while (burns.next());
        }
        cachedBounds = box;
        cachedControlBounds = box;
        return;
    }
    // Curves are flattened after mapping, so the tolerance applies at world size, whatever scale
    // the transform holds.
    const float tol = DocumentPrefs::outputTolerance();
    const Rect2 start = verts.isEmpty() ? Rect2::atPoint({0.0f, 0.0f}) : Rect2::atPoint(w.map(verts.at(0).pos()));
    GrowingBox tight(start);
    GrowingBox control(start);
    QList<Point2> flat;
    // A primitive mostly starts where the one before ended; its mapped end serves again.
    int mappedIndex = -1;
    Point2 mapped;
    for (const PathPrimitive &p : std::as_const(prims.items)) {
        const PathVertex &s = verts.at(p.p0);
        const PathVertex &e = verts.at(p.p1);
        // For primitives 0-1 and 1-2 the second start is taken from the mapped vertex 1. The check
        // goes by index, so a jump to another vertex is mapped afresh, and the initial -1 matches
        // no valid index.
        const Point2 a = p.p0 == mappedIndex ? mapped : w.map(s.pos());
        const Point2 b = w.map(e.pos());
        mappedIndex = p.p1;
        mapped = b;
        tight.unite(a);
        tight.unite(b);
        control.unite(a);
        control.unite(b);
        if (!p.isCubic())
            continue;
        // A cubic lies within the convex hull of its four points. When the tight box holds the
        // ends and both handles, the curve cannot push it outward.
        const Point2 c0 = w.map(s.c0());
        const Point2 c1 = w.map(e.c1());
        control.unite(c0);
        control.unite(c1);
        // Most curves stay inside the box of their ends and cost no flattening.
        if (!tight.contains(c0) || !tight.contains(c1)) {
            flat.clear();
            flattenBezier(a, c0, c1, b, tol, flat);
            for (const Point2 &q : flat)
                tight.unite(q);
        }
    }
    cachedBounds = tight.rect();
    cachedControlBounds = control.rect();
}

// Adds this path to a box that the caller carries from shape to shape. The first segment replaces
// whatever bounds held and sets started; later ones only enlarge it. A path that does not count
// for output leaves both untouched.
void PathShape::addToOutputBounds(const Matrix2x3 *extra, Rect2 &bounds, bool &started, bool anyOutput,
                                  bool anyFrame)
{
    if (!countsForOutput(anyOutput, anyFrame))
        return;
    Matrix2x3 m = worldTransform();
    // The extra matrix is combined once here, so the cached boxes, which know only the world
    // transform, cannot be used.
    if (extra)
        Matrix2x3::multiply(m, &m, *extra);
    if (rasterRows) {
        // Lines and points only, in the order the lists would give them.
        RasterBurnCursor burns(*this);
        while (burns.next()) {
            const Point2 a = m.map(burns.from().pos());
            const Point2 b = m.map(burns.to().pos());
            if (!started) {
                bounds = Rect2(a, b);
                started = true;
            } else {
                bounds.uniteWithPoint(a);
                bounds.uniteWithPoint(b);
            }
        }
        return;
    }
    const float tol = DocumentPrefs::outputTolerance();
    QList<Point2> flat;
    for (const PathPrimitive &p : std::as_const(prims.items)) {
        const PathVertex &s = verts.at(p.p0);
        const PathVertex &e = verts.at(p.p1);
        const Point2 a = m.map(s.pos());
        const Point2 b = m.map(e.pos());
        if (!started) {
            bounds = Rect2(a, b);
            started = true;
        } else {
            bounds.uniteWithPoint(a);
            bounds.uniteWithPoint(b);
        }
        if (!p.isCubic())
            continue;
        const Point2 c0 = m.map(s.c0());
        const Point2 c1 = m.map(e.c1());
        // The box may already hold earlier shapes. Any curve whose ends and handles fall inside it
        // needs no flattening, even if it would enlarge its own path's box.
        if (!bounds.containsPoint(c0) || !bounds.containsPoint(c1)) {
            flat.clear();
            flattenBezier(a, c0, c1, b, tol, flat);
            for (const Point2 &q : flat)
                bounds.uniteWithPoint(q);
        }
    }
}

// True when any part of the outline touches the rectangle. A rectangle lying wholly inside a
// closed path, clear of its edges, gives false, since the filled area is not considered.
bool PathShape::intersectsRect(const Rect2 &rect, bool includeHidden)
{
    if (!includeHidden && isHidden())
        return false;
    const Matrix2x3 w = worldTransform();
    if (rasterRows) {
        // Every vertex of a raster output is an end of a burn, and every burn a line or a point:
        // an end inside or a line crossing the rectangle answers as the two list loops would.
        RasterBurnCursor burns(*this);
        while (burns.next()) {
            const Point2 a = w.map(burns.from().pos());
            const Point2 b = w.map(burns.to().pos());
            if (rect.containsPoint(a) || rect.containsPoint(b) || segmentIntersectsRect(a, b, rect))
                return true;
        }
        return false;
    }
    // Testing the vertices first settles a path that lies inside the rectangle without any
    // flattening.
    for (const PathVertex &v : std::as_const(verts.items)) {
        if (rect.containsPoint(w.map(v.pos())))
            return true;
    }
    const float tol = DocumentPrefs::outputTolerance();
    QList<Point2> flat;
    for (const PathPrimitive &p : std::as_const(prims.items)) {
        const PathVertex &s = verts.at(p.p0);
        const PathVertex &e = verts.at(p.p1);
        const Point2 a = w.map(s.pos());
        const Point2 b = w.map(e.pos());
        if (!p.isCubic()) {
            if (segmentIntersectsRect(a, b, rect))
                return true;
            continue;
        }
        flat.clear();
        flattenBezier(a, w.map(s.c0()), w.map(e.c1()), b, tol, flat);
        // Each pair of neighbouring points is one chord of the flattened curve, so the loop starts
        // at 1.
        for (qsizetype i = 1; i < flat.size(); ++i) {
            if (segmentIntersectsRect(flat.at(i - 1), flat.at(i), rect))
                return true;
        }
    }
    return false;
}

// Reports the first primitive nearer than tolerance, so it answers whether the path was hit but
// not which part. hit may be null when the caller wants only the yes or no.
bool PathShape::hitTest(Point2 point, float tolerance, Shape **hit, bool includeHidden)
{
    if (!includeHidden && isHidden())
        return false;
    // Called for its effect on cachedBounds, which the next test reads directly.
    bounds();
    if (!Rect2::containsPointTolerant(cachedBounds, point, tolerance) || outputPrimCount() == 0)
        return false;
    const Matrix2x3 w = worldTransform();
    if (rasterRows) {
        RasterBurnCursor burns(*this);
        while (burns.next()) {
            const Point2 a = w.map(burns.from().pos());
            const Point2 b = w.map(burns.to().pos());
            if (segmentDistance(point, a, b) < tolerance) {
                if (hit)
                    *hit = this;
                return true;
            }
        }
        return false;
    }
    for (const PathPrimitive &p : std::as_const(prims.items)) {
        const PathVertex &s = verts.at(p.p0);
        const PathVertex &e = verts.at(p.p1);
        const Point2 a = w.map(s.pos());
        const Point2 b = w.map(e.pos());
        bool near = false;
        if (p.isCubic())
            near = pointNearBezier(point, CubicBezier{a, w.map(s.c0()), w.map(e.c1()), b}, tolerance, 0);
        else
            near = segmentDistance(point, a, b) < tolerance;
        if (near) {
            if (hit)
                *hit = this;
            return true;
        }
    }
    return false;
}

// Gathers every snap or edit point near the cursor instead of stopping at the first, so one spot
// can yield several hits of different kinds. The filter bits switch kinds off.
void PathShape::collectHits(Point2 point, float tolerance, QList<ShapeHit> &hits, int filter)
{
    if ((filter & HitFilter::skipLocked) && isLocked())
        return;
    // The control box is used because handles may lie well outside the outline and must still be
    // found. updateBounds writes both boxes together, so cachedBounds can supply the centre below.
    controlBounds();
    if (!Rect2::containsPointTolerant(cachedControlBounds, point, tolerance))
        return;
    const Matrix2x3 w = worldTransform();

    if (!(filter & HitFilter::noCentre)) {
        const Point2 c = cachedBounds.center();
        if (withinSquared(c, point, tolerance))
            appendHit(hits, c, HitKind::BoundsCentre, -1);
    }
    if (!(filter & HitFilter::noVertices)) {
        for (int i = 0; i < verts.size(); ++i) {
            const Point2 v = w.map(verts.at(i).pos());
            if (withinSquared(v, point, tolerance))
                appendHit(hits, v, HitKind::Vertex, i);
        }
    }
    for (int i = 0; i < prims.size(); ++i) {
        const PathPrimitive &p = prims.at(i);
        const PathVertex &s = verts.at(p.p0);
        const PathVertex &e = verts.at(p.p1);
        const Point2 a = w.map(s.pos());
        const Point2 b = w.map(e.pos());
        if (!p.isCubic()) {
            if (filter & (HitFilter::noNearest | HitFilter::noMidpoints))
                continue;
            if (!Rect2::containsPointTolerant(Rect2(a, b), point, tolerance))
                continue;
            const Point2 mid = (a + b) * 0.5f;
            if (withinSquared(mid, point, tolerance))
                appendHit(hits, mid, HitKind::Midpoint, i);
            // A zero-length line offers its midpoint but has no direction to project on.
            if (a == b)
                continue;
            float t = 0.0f;
            const float d = projectOntoLine(point, a, b, &t);
            // projectOntoLine works on the endless line, so a t outside 0 to 1 means the foot lies
            // beyond an end and is dropped.
            if (t >= 0.0f && t <= 1.0f && d < tolerance)
                appendHit(hits, Point2::lerp(a, b, t), HitKind::Nearest, i);
            continue;
        }
        const Point2 c0 = w.map(s.c0());
        const Point2 c1 = w.map(e.c1());
        // The box of all four points contains the curve and its handles, so a cursor farther out
        // than the tolerance cannot match anything below.
        Rect2 hull(a, b);
        hull.uniteWithPoint(c0);
        hull.uniteWithPoint(c1);
        if (!Rect2::containsPointTolerant(hull, point, tolerance))
            continue;
        if (!(filter & HitFilter::noMidpoints)) {
            const Point2 mid = CubicBezier::pointAt(a, c0, c1, b, 0.5f);
            if (withinSquared(mid, point, tolerance))
                appendHit(hits, mid, HitKind::Midpoint, i);
        }
        if (!(filter & HitFilter::noNearest)) {
            float t = 0.0f;
            const float d = distanceToBezier(point, a, c0, c1, b, &t);
            if (t >= 0.0f && t <= 1.0f && d < tolerance)
                appendHit(hits, CubicBezier::pointAt(a, c0, c1, b, t), HitKind::Nearest, i);
        }
        if (!(filter & HitFilter::noControlPoints)) {
            // Both handle hits carry the index of the vertex that stores the handle, not the
            // primitive's, so an edit can go straight to that vertex.
            if (withinSquared(c0, point, tolerance))
                appendHit(hits, c0, HitKind::ControlOut, p.p0);
            if (withinSquared(c1, point, tolerance))
                appendHit(hits, c1, HitKind::ControlIn, p.p1);
        }
    }
}

bool PathShape::bezierAt(int primitive, CubicBezier &out) const
{
    const PathPrimitive &p = prims.at(primitive);
    if (!p.isCubic())
        return false;
    const PathVertex &s = verts.at(p.p0);
    const PathVertex &e = verts.at(p.p1);
    out = CubicBezier{s.pos(), s.c0(), e.c1(), e.pos()};
    return true;
}

// True for empty lists as well, since nothing contradicts it.
bool PathShape::hasOnlyLines() const
{
    for (const PathPrimitive &p : std::as_const(prims.items)) {
        if (p.T != PathPrimitive::Line)
            return false;
    }
    return true;
}

// A primitive that starts and ends on the vertex counts twice.
int PathShape::vertexUseCount(int vertex) const
{
    int n = 0;
    for (const PathPrimitive &p : std::as_const(prims.items))
        n += (p.p0 == vertex ? 1 : 0) + (p.p1 == vertex ? 1 : 0);
    return n;
}

// A line of no length is dropped and leaves lists and caches alone. Only the last vertex is
// considered for reuse: A-B, B-C, C-A gives vertices A, B, C, A and primitives 0-1, 1-2, 2-3. The
// outline meets by coordinates, but isClosed() says false.
void PathShape::addLine(Point2 from, Point2 to)
{
    if (from == to)
        return;
    const PathVertex start = PathVertex::at(from);
    int32_t s = 0;
    if (!verts.isEmpty() && verts.items.constLast() == start) {
        s = verts.size() - 1;
    } else {
        verts.append(start);
        s = verts.size() - 1;
    }
    verts.append(PathVertex::at(to));
    prims.append({PathPrimitive::Line, s, verts.size() - 1});
    cacheFlags |= kListEditedCaches;
}

// Unlike addLine it accepts equal ends, since a curve can loop back to its start.
void PathShape::addCurve(Point2 start, Point2 control1, Point2 control2, Point2 end)
{
    int32_t s = 0;
    if (!verts.isEmpty() && verts.items.constLast() == PathVertex::at(start)) {
        s = verts.size() - 1;
        // Only the outgoing handle is set. The vertex's incoming handle belongs to the primitive
        // that ended here and must stay.
        verts[s].setC0(control1);
    } else {
        PathVertex v = PathVertex::at(start);
        v.setC0(control1);
        verts.append(v);
        s = verts.size() - 1;
    }
    PathVertex e = PathVertex::at(end);
    e.setC1(control2);
    verts.append(e);
    prims.append({PathPrimitive::Cubic, s, verts.size() - 1});
    cacheFlags |= kListEditedCaches;
}

// The sign of the sweep carries the direction: negative for clockwise, positive otherwise. Going
// counter-clockwise from 3.0 to -3.0 gives -6.0, and one added turn makes it about 0.28. Equal
// angles become a full turn. At most one turn is added, so the angles should lie within a turn of
// each other.
void PathShape::addArc(Point2 from, Point2 to, Point2 centre, float radius, float startAngle, float endAngle,
                       bool clockwise)
{
    if (from == to)
        return;
    float sweep = endAngle - startAngle;
    if (clockwise) {
        if (sweep >= 0.0f)
            sweep -= kTwoPi;
    } else if (sweep <= 0.0f) {
        sweep += kTwoPi;
    }
    QList<Point2> pts;
    appendArcBeziers(centre, radius, startAngle, startAngle + sweep, pts);
    // Each piece takes four points, so fewer than four means there is no curve to add and a
    // straight line joins the ends.
    if (pts.size() < 4) {
        addLine(from, to);
        return;
    }
    // The pieces meet the given ends exactly, so the arc joins its neighbours by index.
    pts.first() = from;
    // Angles and radius only approximate the given ends, and addCurve reuses a vertex only on a
    // match, so a rounded end would start a separate run.
    pts.last() = to;
    for (qsizetype i = 0; i + 3 < pts.size(); i += 4)
        addCurve(pts.at(i), pts.at(i + 1), pts.at(i + 2), pts.at(i + 3));
}

// Turns a chord and a height into centre, radius and angles for addArc. With y up, a positive
// height bulges to the right of the direction of travel and runs counter-clockwise; a negative one
// does the opposite.
void PathShape::addBulge(Point2 from, Point2 to, float height)
{
    if (height == 0.0f) {
        addLine(from, to);
        return;
    }
    const float chord = (to - from).length();
    const Point2 mid = (from + to) * 0.5f;
    const Point2 u = (from - mid).normalized();
    const float h = std::fabs(height);
    const float half = chord * 0.5f;
    // Follows from the right triangle of half chord, radius and r - h. A chord of 8 with height 2
    // gives (4 + 16) / 4 = 5, so the centre lies 3 from the chord. Height 0 would divide by zero
    // and has already gone out as a line.
    const float r = (h * h + half * half) / (2.0f * h);
    const Point2 n = height < 0.0f ? Point2(-u.y, u.x) : Point2(u.y, -u.x);
    // When the height exceeds half the chord, r - h turns negative and puts the centre on the
    // bulge's side, which yields an arc of more than half a circle.
    const Point2 centre = mid + n * (r - h);
    const float sa = std::atan2(from.y - centre.y, from.x - centre.x);
    const float ea = std::atan2(to.y - centre.y, to.x - centre.x);
    addArc(from, to, centre, r, sa, ea, height < 0.0f);
}

void PathShape::appendPath(const PathShape &other)
{
    cacheFlags |= ShapeCache::boundsDirty;
    // Copies first: the other path may be this one. Rows, of either, are read as the lists
    // they stand for: the appended path holds lists.
    PathShape expanded;
    const PathShape *source = &other;
    if (other.rasterRows) {
        expanded.rasterRows = other.rasterRows;
        expanded.expandRasterRows();
        source = &expanded;
    }
    expandRasterRows();
    const QList<PathVertex> otherVerts = source->verts.items;
    const QList<PathPrimitive> otherPrims = source->prims.items;
    // Taken after this path's own rows are expanded and before anything is appended, since it must
    // count exactly the vertices already here. With 4 of them, an appended primitive 0-1 becomes
    // 4-5.
    const int32_t base = verts.size();
    verts.items.append(otherVerts);
    // Grown geometrically: a path built by appending piece after piece must not copy all it
    // holds on every append.
    const qsizetype needed = prims.items.size() + otherPrims.size();
    if (needed > prims.items.capacity())
        prims.items.reserve(std::max(needed, 2 * prims.items.capacity()));
    for (PathPrimitive p : otherPrims) {
        p.p0 += base;
        p.p1 += base;
        prims.append(p);
    }
}

// Vertices from index upward move up one place, so primitives naming them are renumbered:
// inserting at 2 turns 1-2 into 1-3. No primitive names the new vertex until the caller connects
// it.
void PathShape::insertVertex(const PathVertex &vertex, int index)
{
    expandRasterRows();
    verts.items.insert(index, vertex);
    for (PathPrimitive &p : prims.items) {
        if (p.p0 >= index)
            ++p.p0;
        if (p.p1 >= index)
            ++p.p1;
    }
}

void PathShape::clearGeometry()
{
    // Assigning an empty list gives up the storage, whereas clear() could keep the capacity.
    prims.items = {};
    verts.items = {};
    rasterRows.reset();
    cacheFlags |= kListEditedCaches;
}

void PathShape::bakeTransform(int mode)
{
    // Mode 1 returns early only for a pure translation. If the transform also scales or turns, its
    // translation is baked in along with the rest.
    if (mode == 1 ? transform.isTranslationOnly() : transform.isIdentity())
        return;
    const Matrix2x3 m = transform;
    for (PathVertex &v : verts.items) {
        // Handles are stored as positions, not as offsets from the vertex, so they go through the
        // full matrix, translation included.
        v.setPos(m.map(v.pos()));
        v.setC0(m.map(v.c0()));
        v.setC1(m.map(v.c1()));
    }
    // Reset only after the mapping; with the old transform left in place, the vertices would be
    // transformed twice.
    setTransform(Matrix2x3::identity());
}

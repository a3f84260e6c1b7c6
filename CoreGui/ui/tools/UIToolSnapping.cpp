/*
 * Finds what lies near a point: a snap target, the nearest outline segment or node, or the shapes
 * that a click or drag band picks. Snapping runs in stages over one running best distance: the
 * grid first, then object candidates, then crossings between the segments those candidates belong
 * to. The nearest-segment and nearest-node searches pass a shrinking best distance from shape to
 * shape, so later shapes must beat earlier ones. Radii arrive in screen pixels and are turned into
 * scene millimetres through `viewPixelSize`, which keeps the reach constant on screen at any zoom.
 */
#include "ui/tools/UIToolSnapping.h"

#include "core/AppGlobals.h"
#include "core/geometry/CubicBezier.h"
#include "core/geometry/LineIntersection.h"
#include "core/geometry/Matrix2x3.h"
#include "core/geometry/Rect2.h"
#include "document/CutSetting.h"
#include "document/LaserDocument.h"
#include "document/shapes/GroupShape.h"
#include "document/shapes/PathShape.h"
#include "document/shapes/Shape.h"
#include "document/shapes/ShapeFlags.h"
#include "document/shapes/ShapeSelection.h"
#include "ui/prefs/AppPrefs.h"
#include "ui/tools/UITool.h"
#include "ui/view/EditWindow.h"

#include <QGuiApplication>

#include <cmath>
#include <limits>
#include <vector>

namespace {

// Grid snapping: the reach, and the handicap that lets an object target within it win.
constexpr float kGridReachPx = 12.0f;
// Added to the grid point's distance when it competes with objects. A grid point 5 px away counts
// as 9 px, so a node 8 px away wins; with Alt it counts as 21 px.
constexpr float kGridPenaltyPx = 4.0f;
constexpr float kGridPenaltyWidePx = 16.0f;
// Alt widens the object radius.
constexpr float kWideObjectFactor = 3.0f;
// A node, centre or midpoint at about the same place beats the nearest point of an edge.
constexpr float kEdgeHandicapPx = 2.0f;
// Crossings are looked for among this few edge candidates only: the pairs grow with the square.
constexpr int kMinCrossingEntries = 2;
// Exclusive: at most 29 candidates are paired, which is 406 pairs. With more, the crossing stage
// is skipped entirely.
constexpr int kMaxCrossingEntries = 30;
constexpr float kCrossingRadiusPx = 8.0f;
constexpr float kCrossingRadiusWidePx = 24.0f;
constexpr float kCurveCrossingTolerance = 1e-4f;
// Where the best distance starts, above every real distance and the "no hit" answer.
constexpr float kStartDistance = 1e30f;
// The control bounds pre-test reaches a little farther than the best distance.
constexpr float kControlBoundsReach = 1.25f;
// The diagonal of constrainTo45, cos(45 degrees) as the tools have always rounded it.
constexpr float kDiagonal = 0.707107f;

Qt::KeyboardModifiers liveModifiers()
{
    return QGuiApplication::queryKeyboardModifiers();
}

// All modifier reads in this code go through this pointer, so replacing it replaces the keyboard
// for every snap.
ToolKeyboard::Query keyboardQuery = &liveModifiers;

// The square a query of this radius reaches, a little wider so that the shapes' own tolerant
// tests cannot reach past it by rounding.
Rect2 reachOf(Point2 p, float radius)
{
    const float r = std::max(radius, 0.0f) * 1.001f + 1e-3f;
    return Rect2(p.x - r, p.y - r, 2.0f * r, 2.0f * r);
}

// A radius of zero or less stands for the current handle size: with a handle of 6 px and 0.1 mm
// per pixel, the result is 0.6 mm.
float pixelsToMm(float radiusPx)
{
    return (radiusPx <= 0.0f ? toolHandleSize : radiusPx) * viewPixelSize;
}

// One outline segment in document coordinates.
struct WorldSegment
{
    bool curve = false;
    Point2 a;
    Point2 b;
    CubicBezier cubic;
};

// Fills `out` from the outline's segment `index`, or returns false if the shape, segment or vertex
// indices do not resolve. A curve leaves its first vertex by that vertex's c0 and enters the
// second by that vertex's c1.
bool worldSegment(Shape *shape, int index, WorldSegment &out)
{
    PathShape *outline = shape ? shape->outlinePath() : nullptr;
    if (!outline || index < 0 || index >= outline->prims.size())
        return false;
    const PathPrimitive &prim = outline->prims.items[index];
    const auto &verts = outline->verts.items;
    if (prim.p0 < 0 || prim.p1 < 0 || prim.p0 >= verts.size() || prim.p1 >= verts.size())
        return false;
    const Matrix2x3 world = shape->worldTransform();
    const PathVertex &v0 = verts[prim.p0];
    const PathVertex &v1 = verts[prim.p1];
    out.curve = prim.isCubic();
    out.a = world.map(v0.pos());
    out.b = world.map(v1.pos());
    if (out.curve)
        out.cubic = {out.a, world.map(v0.c0()), world.map(v1.c1()), out.b};
    return true;
}

// A cubic and its first derivative in double precision.
struct CubicD
{
    // Double precision is needed because the refinement aims for a gap of 1e-9, which float
    // coordinates of ordinary size cannot express.
    double x[4];
    double y[4];
    explicit CubicD(const CubicBezier &c)
        : x{c.start.x, c.control1.x, c.control2.x, c.end.x}, y{c.start.y, c.control1.y, c.control2.y, c.end.y}
    {
    }
    static double at(const double *v, double t)
    {
        const double s = 1.0 - t;
        return s * s * s * v[0] + 3.0 * s * s * t * v[1] + 3.0 * s * t * t * v[2] + t * t * t * v[3];
    }
    static double slope(const double *v, double t)
    {
        const double s = 1.0 - t;
        return 3.0 * (s * s * (v[1] - v[0]) + 2.0 * s * t * (v[2] - v[1]) + t * t * (v[3] - v[2]));
    }
};

// Subdivision stops at pieces flat within its tolerance, so a crossing it reports can lie that
// far off both curves. A few Newton steps on both parameters settle it onto them; a step that
// leaves the curves or wanders off keeps the subdivision's point.
Point2 refineCrossing(const CubicBezier &a, const CubicBezier &b, Point2 found, float tOnA)
{
    constexpr int kSteps = 12;
    constexpr double kSettled = 1e-9;
    constexpr double kParameterSlack = 1e-6;
    // This comes to 0.01 mm, the farthest a refined point may lie from the one that subdivision
    // found.
    constexpr double kMostMove = 100.0 * kCurveCrossingTolerance;
    const CubicD ca(a);
    const CubicD cb(b);
    // The start on b by sampling: a curve that loops near the crossing has nearer points on
    // its other branch, where a local search could settle.
    constexpr int kStartSamples = 256;
    double t = tOnA;
    double u = 0.0;
    double nearest = std::numeric_limits<double>::max();
    // Tests 257 evenly spaced parameters, both ends included, and starts `u` at the one closest to
    // the found point.
    for (int i = 0; i <= kStartSamples; ++i) {
        const double v = double(i) / kStartSamples;
        const double d = std::hypot(CubicD::at(cb.x, v) - found.x, CubicD::at(cb.y, v) - found.y);
        if (d < nearest) {
            nearest = d;
            u = v;
        }
    }
    for (int i = 0; i < kSteps; ++i) {
        const double fx = CubicD::at(ca.x, t) - CubicD::at(cb.x, u);
        const double fy = CubicD::at(ca.y, t) - CubicD::at(cb.y, u);
        // The remaining gap between the two curve points is small enough, so further steps would
        // gain nothing.
        if (std::hypot(fx, fy) < kSettled)
            break;
        const double ax = CubicD::slope(ca.x, t), ay = CubicD::slope(ca.y, t);
        const double bx = CubicD::slope(cb.x, u), by = CubicD::slope(cb.y, u);
        // Determinant of the 2x2 system that finds the changes in t and u closing the gap (fx,
        // fy). It nears zero when the tangents are parallel or one vanishes; dividing by it would
        // throw the parameters far away, so the unrefined point is kept.
        const double det = bx * ay - ax * by;
        if (std::fabs(det) < 1e-12)
            return found;
        // For tangents (1, 0) on a and (0, 1) on b with a gap of (2, 3), det is -1, so t changes
        // by -2 and u by +3, which closes both parts of the gap.
        t += (fx * by - bx * fy) / det;
        u += (ay * fx - ax * fy) / det;
    }
    const double x = CubicD::at(ca.x, t);
    const double y = CubicD::at(ca.y, t);
    // The slack accepts a crossing right at a curve's end that rounding has pushed slightly past 0
    // or 1.
    const bool onBoth = t >= -kParameterSlack && t <= 1.0 + kParameterSlack && u >= -kParameterSlack
                        && u <= 1.0 + kParameterSlack;
    if (!onBoth || std::hypot(x - CubicD::at(cb.x, u), y - CubicD::at(cb.y, u)) > kCurveCrossingTolerance
        || std::hypot(x - found.x, y - found.y) > kMostMove)
        return found;
    return {static_cast<float>(x), static_cast<float>(y)};
}

// Every crossing of the two segments: lines by the segment test, a line and a curve with the
// line first, two curves by subdivision.
void crossings(const WorldSegment &s, const WorldSegment &u, QList<Point2> &points)
{
    // The caller reuses one list for all pairs, so points of the previous pair must not remain.
    points.clear();
    QList<float> parameters;
    if (!s.curve && !u.curve) {
        Point2 p;
        if (segmentIntersection(s.a, s.b, u.a, u.b, &p))
            points.append(p);
    } else if (!s.curve) {
        intersectSegmentBezier(s.a, s.b, u.cubic, points, parameters);
    } else if (!u.curve) {
        intersectSegmentBezier(u.a, u.b, s.cubic, points, parameters);
    } else {
        intersectBeziers(s.cubic, u.cubic, kCurveCrossingTolerance, points, parameters, 0.0f, 1.0f);
        // Each point is refined from its own parameter on the first curve, so the loop stops at
        // the shorter of the two lists.
        for (qsizetype i = 0; i < points.size() && i < parameters.size(); ++i)
            points[i] = refineCrossing(s.cubic, u.cubic, points[i], parameters[i]);
    }
}

bool segmentTouchesNode(Shape *shape, int segment, int node)
{
    PathShape *outline = shape ? shape->outlinePath() : nullptr;
    if (!outline || segment < 0 || segment >= outline->prims.size())
        return false;
    const PathPrimitive &prim = outline->prims.items[segment];
    return prim.p0 == node || prim.p1 == node;
}

// `shape` is the document-level shape that was asked for hits, while `candidate` is the one whose
// geometry was hit, which can be a member of a group. A null `result` is allowed for callers that
// want only the moved point.
void fillResult(SnapResult *result, Shape *shape, int index, Point2 p, int kind, Shape *candidate, float distance)
{
    if (!result)
        return;
    result->shape = shape;
    result->index = index;
    result->secondIndex = index;
    result->x = p.x;
    result->y = p.y;
    result->kind = kind;
    result->candidateShape = candidate;
    result->distance = distance;
}

bool hasOutlineSegments(Shape *shape)
{
    PathShape *outline = shape->outlinePath();
    return outline && !outline->prims.isEmpty();
}

void walkSubtree(Shape *shape, Point2 point, SegmentHit &out, float &best, bool skipLocked)
{
    if (shape->kind() == ShapeKind::Group) {
        // A group is not tested itself; its members are, each by its own state.
        for (Shape *c = static_cast<GroupShape *>(shape)->firstChild(); c; c = c->nextShape())
            walkSubtree(c, point, out, best, skipLocked);
        return;
    }
    // Tested per leaf shape: a hidden shape is skipped in every case, a locked one only on
    // request.
    if (shape->isHidden() || (skipLocked && shape->isLocked()))
        return;
    if (hasOutlineSegments(shape))
        nearestSegmentOfShape(point, shape, out, &best);
}

// Descends through nested groups with one shared `best`, so the result is the nearest segment over
// all members. The cast is unchecked, so `group` must be a group.
void walkMembers(Shape *group, Point2 point, SegmentHit &out, float &best)
{
    for (Shape *c = static_cast<GroupShape *>(group)->firstChild(); c; c = c->nextShape()) {
        if (c->kind() == ShapeKind::Group) {
            walkMembers(c, point, out, best);
            continue;
        }
        // Members count when they have a vector outline that could carry tabs.
        if (c->supportsTabs() && hasOutlineSegments(c))
            nearestSegmentOfShape(point, c, out, &best);
    }
}

} // namespace

// By default this asks for the live key state rather than the state at the last input event, so a
// key change without a mouse move is seen too.
Qt::KeyboardModifiers ToolKeyboard::modifiers()
{
    return keyboardQuery();
}

// Passing null restores the live keyboard query.
void ToolKeyboard::setQuery(Query query)
{
    keyboardQuery = query ? query : &liveModifiers;
}

// Snaps as the two snap preferences ask. Without preferences the point and the result stay
// untouched.
void snapPoint(Point2 &point, Shape *excluded, int excludedNode, int secondExcluded, SnapResult *result,
               SnapFlags flags, bool excludeSelected)
{
    AppPrefs *prefs = appGlobals.prefs;
    if (!prefs)
        return;
    snapPointWith(point, prefs->objSnapEnabled(), prefs->gridSnapEnabled(), excluded, excludedNode,
                  secondExcluded, result, flags, excludeSelected);
}

// Moves `point` to the best target in reach, or leaves it as it was. `result` is written only when
// a target is found, so a caller that reuses one has to clear it first, as the tools do before
// each move.
void snapPointWith(Point2 &point, bool objectSnap, bool gridSnap, Shape *excluded, int excludedNode,
                   int secondExcluded, SnapResult *result, SnapFlags flags, bool excludeSelected)
{
    LaserDocument *document = appGlobals.document;
    AppPrefs *prefs = appGlobals.prefs;
    if (!document || !prefs || (!objectSnap && !gridSnap))
        return;
    const bool wide = ToolKeyboard::modifiers().testFlag(Qt::AltModifier) && !(flags & SnapFlag::IgnoreAlt);
    const float px = viewPixelSize;
    // Every distance is measured from this original position, not from a target already chosen,
    // and `point` itself is changed only at the end.
    const Point2 p = point;
    float best = kStartDistance;
    Point2 snapped = p;

    const float spacing = prefs->gridSnap();
    if (!(flags & SnapFlag::NoGrid) && gridSnap && spacing != 0.0f) {
        // Rounds to the nearest multiple: with a spacing of 5, x = 12.4 gives 2.48, rounds to 2
        // and snaps to 10. The zero check above prevents a division by zero.
        const Point2 g(spacing * std::round(p.x / spacing), spacing * std::round(p.y / spacing));
        const float d = (g - p).length();
        // The reach is tested on the true distance; only the competition with objects uses the
        // penalised one, which is also the distance reported.
        if (d < kGridReachPx * px) {
            snapped = g;
            best = d + (wide ? kGridPenaltyWidePx : kGridPenaltyPx) * px;
            if (result) {
                // The candidate-shape field is left as it was: a grid point belongs to no shape.
                result->shape = nullptr;
                result->index = -1;
                result->secondIndex = -1;
                result->x = g.x;
                result->y = g.y;
                result->kind = SnapGrid;
                result->distance = best;
            }
        }
    }

    std::vector<ShapeHit> crossingList;
    const float objectPx = prefs->objSnapDistance();
    if (objectSnap && objectPx != 0.0f) {
        const float radius = objectPx * (wide ? kWideObjectFactor : 1.0f) * px;
        // If another shape uses the excluded one, that user is skipped as a whole. The excluded
        // shape itself is filtered hit by hit below, so its other nodes can still be targets.
        Shape *excludedUser =
            (excluded && excluded->hasState(ShapeState::usedByOther)) ? excluded->usedBy : nullptr;
        std::vector<Shape *> near;
        // Narrows the search to shapes around the point; the exact distance checks follow on their
        // hits.
        document->shapesNear(reachOf(p, radius), near);
        QList<ShapeHit> hits;
        for (Shape *s : near) {
            if ((excludedUser && s == excludedUser) || s->isHidden() || (excludeSelected && s->isSelected())
                || ((flags & SnapFlag::SkipLocked) && s->isLocked()))
                continue;
            hits.clear();
            s->collectHits(p, radius, hits, flags);
            // A shape's own candidates lie on its geometry; a group's name their members.
            for (ShapeHit &h : hits)
                if (!h.shape)
                    h.shape = s;
            const bool own = excluded && s == excluded;
            for (const ShapeHit &h : std::as_const(hits)) {
                if (own) {
                    // With neither a node nor a segment named, the whole excluded shape is off
                    // limits.
                    if (excludedNode == -1 && secondExcluded == -1)
                        continue;
                    // A node being dragged would otherwise snap to its own position.
                    if (h.kind == HitKind::Vertex && h.index == excludedNode)
                        continue;
                    // Nearest hits carry a segment index, so they are compared with the excluded
                    // segment, or dropped if that segment ends in the excluded node.
                    if (h.kind == HitKind::Nearest
                        && ((secondExcluded >= 0 && h.index == secondExcluded)
                            || ((flags & SnapFlag::SkipExcludedNodeEdges)
                                && segmentTouchesNode(h.shape, h.index, excludedNode))))
                        continue;
                    if (h.kind == HitKind::ControlOut && (flags & SnapFlag::SkipExcludedControlOut)
                        && h.index == excludedNode)
                        continue;
                    if (h.kind == HitKind::ControlIn && (flags & SnapFlag::SkipExcludedControlIn)
                        && h.index == excludedNode)
                        continue;
                }
                float d = (Point2(h.x, h.y) - p).length();
                // An edge point 5 px away counts as 7 px, so a node on that edge 6 px away still
                // wins.
                if (h.kind == HitKind::Nearest)
                    d += kEdgeHandicapPx * px;
                // Collected before the distance comparison, because a candidate that loses on its
                // own may still form the crossing that wins.
                if (h.shape
                    && (h.kind == HitKind::Vertex || h.kind == HitKind::Nearest || h.kind == HitKind::Midpoint))
                    crossingList.push_back(h);
                // The strict comparison lets the earlier candidate win a tie. The grid point
                // competes here too, with its penalty included.
                if (d < best) {
                    best = d;
                    snapped = Point2(h.x, h.y);
                    // The hit kind is stored unconverted in a field that is read as a SnapKind, so
                    // the values of the two enumerations must agree.
                    fillResult(result, s, h.index, snapped, h.kind, h.shape, d);
                }
            }
        }
    }

    const int entryCount = static_cast<int>(crossingList.size());
    if (entryCount >= kMinCrossingEntries && entryCount < kMaxCrossingEntries) {
        // Crossings are not compared with `best`: one within this radius replaces a node or grid
        // point even if that was nearer. For example, a crossing 7 px away beats a node 1 px away.
        float radius = (wide ? kCrossingRadiusWidePx : kCrossingRadiusPx) * px;
        struct Entry
        {
            Shape *shape;
            int segment;
        };
        std::vector<Entry> entries;
        for (const ShapeHit &h : crossingList) {
            // Candidates are reduced to segments. A vertex is replaced by the nearest segment
            // meeting it, a hit without an index by the shape's nearest segment, and other hits
            // already carry a segment index.
            int segment = -1;
            if (h.kind == HitKind::Vertex && h.index >= 0) {
                if (!nearestSegmentAtNode(h.shape, h.index, p, radius, &segment))
                    continue;
            } else if (h.index < 0) {
                SegmentHit hit;
                // A copy, because the search lowers the value it is given and `radius` must stay
                // the same for the next candidate.
                float reach = radius;
                if (!nearestSegmentOfShape(p, h.shape, hit, &reach))
                    continue;
                segment = hit.segment;
            } else {
                segment = h.index;
            }
            entries.push_back({h.shape, segment});
        }
        QList<Point2> points;
        for (size_t i = 0; i < entries.size(); ++i) {
            WorldSegment si;
            if (!worldSegment(entries[i].shape, entries[i].segment, si))
                continue;
            // Starting at i + 1 visits each pair of entries once and never pairs an entry with
            // itself.
            for (size_t j = i + 1; j < entries.size(); ++j) {
                WorldSegment sj;
                if (!worldSegment(entries[j].shape, entries[j].segment, sj))
                    continue;
                crossings(si, sj, points);
                float nearest = kStartDistance;
                Point2 at;
                for (Point2 c : std::as_const(points)) {
                    const float d = (c - p).length();
                    if (d < nearest) {
                        nearest = d;
                        at = c;
                    }
                }
                // Lowering `radius` to the accepted distance means a later pair replaces this
                // crossing only if its own is nearer.
                if (nearest < radius) {
                    radius = nearest;
                    snapped = at;
                    if (result) {
                        result->shape = entries[i].shape;
                        result->index = static_cast<int32_t>(i);
                        result->secondIndex = static_cast<int32_t>(i);
                        result->x = at.x;
                        result->y = at.y;
                        result->kind = SnapIntersection;
                        result->distance = nearest;
                    }
                }
            }
        }
    }

    point = snapped;
}

// `best` is both limit and result: on entry it is the farthest distance that counts, and on a hit
// it is lowered to the new distance. `out` changes only on a hit, so calling this for shape after
// shape leaves the nearest segment of them all.
bool nearestSegmentOfShape(Point2 point, Shape *shape, SegmentHit &out, float *best)
{
    if (!shape || !Rect2::containsPointTolerant(shape->controlBounds(), point, kControlBoundsReach * *best))
        return false;
    PathShape *outline = shape->outlinePath();
    if (!outline || outline->prims.isEmpty())
        return false;
    const Matrix2x3 world = shape->worldTransform();
    const auto &verts = outline->verts.items;
    const auto &prims = outline->prims.items;
    bool found = false;
    for (int i = 0; i < prims.size(); ++i) {
        const PathPrimitive &prim = prims[i];
        if (prim.p0 < 0 || prim.p1 < 0 || prim.p0 >= verts.size() || prim.p1 >= verts.size())
            continue;
        const PathVertex &v0 = verts[prim.p0];
        const PathVertex &v1 = verts[prim.p1];
        const Point2 a = world.map(v0.pos());
        const Point2 b = world.map(v1.pos());
        float t = 0.0f;
        float d = 0.0f;
        if (prim.isCubic()) {
            const Point2 c0 = world.map(v0.c0());
            const Point2 c1 = world.map(v1.c1());
            // A cubic lies within the hull of its four control points, so if the point is farther
            // than `best` from their box, the costly curve distance can be skipped.
            Rect2 box = Rect2::atPoint(a);
            box.uniteWithPoint(c0);
            box.uniteWithPoint(c1);
            box.uniteWithPoint(b);
            if (!box.containsPointTolerant(point, *best))
                continue;
            d = distanceToBezier(point, a, c0, c1, b, &t);
        } else {
            d = projectOntoLine(point, a, b, &t);
            // The nearest point of the infinite line must fall within the segment; at t = 1.2 it
            // lies past the end and the segment is passed over. Written as a negation, the test
            // also rejects a t that is not a number.
            if (!(t >= 0.0f && t <= 1.0f))
                continue;
        }
        if (d < *best) {
            *best = d;
            out.segment = i;
            out.t = t;
            out.shape = shape;
            found = true;
        }
    }
    return found;
}

// Considers only segments that start or end at `node` and reports the one nearest to `point`
// within the radius. If there is none, it returns false and leaves `segment` unchanged.
bool nearestSegmentAtNode(Shape *shape, int node, Point2 point, float radiusMm, int *segment)
{
    PathShape *outline = shape ? shape->outlinePath() : nullptr;
    if (!outline)
        return false;
    const Matrix2x3 world = shape->worldTransform();
    const auto &verts = outline->verts.items;
    const auto &prims = outline->prims.items;
    float best = radiusMm;
    bool found = false;
    for (int i = 0; i < prims.size(); ++i) {
        const PathPrimitive &prim = prims[i];
        if (prim.p0 != node && prim.p1 != node)
            continue;
        if (prim.p0 < 0 || prim.p1 < 0 || prim.p0 >= verts.size() || prim.p1 >= verts.size())
            continue;
        const PathVertex &v0 = verts[prim.p0];
        const PathVertex &v1 = verts[prim.p1];
        const Point2 a = world.map(v0.pos());
        const Point2 b = world.map(v1.pos());
        float t = 0.0f;
        float d = 0.0f;
        if (prim.isCubic()) {
            d = distanceToBezier(point, a, world.map(v0.c0()), world.map(v1.c1()), b, &t);
        } else {
            d = projectOntoLine(point, a, b, &t);
            if (!(t >= 0.0f && t <= 1.0f))
                continue;
        }
        if (d < best) {
            best = d;
            if (segment)
                *segment = i;
            found = true;
        }
    }
    return found;
}

// Searches the selected shapes and returns the distance in millimetres, or `kNoHitDistance` with a
// null `out.shape`. Bitmaps, hidden and locked shapes and those without an outline are passed
// over.
float nearestSelectedSegment(Point2 point, SegmentHit &out, float radiusPx, bool pathsOnly, bool intoGroups)
{
    float best = pixelsToMm(radiusPx);
    out.shape = nullptr;
    ShapeSelection *selection = appGlobals.selection;
    if (!selection)
        return kNoHitDistance;
    QList<Shape *> groups;
    for (Shape *s : std::as_const(selection->shapes)) {
        if (!s)
            continue;
        if (intoGroups && s->kind() == ShapeKind::Group) {
            // Groups wait until the directly selected shapes are done, so a member wins only if it
            // is strictly nearer than the best of those.
            groups.append(s);
            continue;
        }
        if (s->kind() == ShapeKind::Bitmap || (pathsOnly && s->kind() != ShapeKind::Path) || s->isHidden()
            || s->isLocked() || !hasOutlineSegments(s))
            continue;
        nearestSegmentOfShape(point, s, out, &best);
    }
    for (Shape *g : std::as_const(groups))
        walkMembers(g, point, out, best);
    return out.shape ? best : kNoHitDistance;
}

// Works on squared distances, which avoids a square root for each node; `bestSquared` is limit and
// result at once and carries over between shapes.
void nearestNodeOfShape(Point2 point, Shape *shape, NodeHit &out, float &bestSquared)
{
    if (!shape || !Rect2::containsPointTolerant(shape->controlBounds(), point, std::sqrt(bestSquared)))
        return;
    PathShape *outline = shape->outlinePath();
    if (!outline)
        return;
    Matrix2x3 world = shape->transform;
    if (shape->parent)
        Matrix2x3::multiply(world, &world, shape->parent->worldTransform());
    const auto &verts = outline->verts.items;
    const auto consider = [&](Point2 local, int vertex, int parts) {
        const float d2 = (world.map(local) - point).lengthSquared();
        if (d2 < bestSquared) {
            bestSquared = d2;
            const PathVertex &v = verts[vertex];
            out.vertex = vertex;
            out.parts = parts;
            out.shape = shape;
            // Copies the vertex's position and both control points, in the shape's own
            // coordinates, as they stand at the moment of the hit.
            const float saved[6] = {v.vx, v.vy, v.c0x, v.c0y, v.c1x, v.c1y};
            std::copy(saved, saved + 6, out.saved);
        }
    };
    // Nodes come before control points, and the comparison is strict, so a control point lying
    // exactly on its node does not hide the node.
    for (int i = 0; i < verts.size(); ++i)
        consider(verts[i].pos(), i, NodeHit::WholeNode);
    for (const PathPrimitive &prim : outline->prims.items) {
        // Control points count only where a cubic segment uses them; those stored at the ends of a
        // straight line are ignored.
        if (!prim.isCubic() || prim.p0 < 0 || prim.p1 < 0 || prim.p0 >= verts.size() || prim.p1 >= verts.size())
            continue;
        consider(verts[prim.p0].c0(), prim.p0, NodeHit::ControlOut);
        consider(verts[prim.p1].c1(), prim.p1, NodeHit::ControlIn);
    }
}

// Squares the radius for the search and takes the root again at the end: 0.6 mm is searched as
// 0.36. Path shapes are always eligible, the parametric kinds only on request.
float nearestSelectedNode(Point2 point, NodeHit &out, float radiusPx, bool includeParametric)
{
    const float radius = pixelsToMm(radiusPx);
    float bestSquared = radius * radius;
    out.vertex = -1;
    out.parts = 0;
    out.shape = nullptr;
    ShapeSelection *selection = appGlobals.selection;
    if (!selection)
        return kNoHitDistance;
    for (Shape *s : std::as_const(selection->shapes)) {
        if (!s)
            continue;
        const int kind = s->kind();
        const bool parametric = kind == ShapeKind::Rect || kind == ShapeKind::Polygon || kind == ShapeKind::Star
                                || kind == ShapeKind::DualStar;
        if (kind != ShapeKind::Path && !(includeParametric && parametric))
            continue;
        if (s->isHidden() || s->isLocked())
            continue;
        nearestNodeOfShape(point, s, out, bestSquared);
    }
    return out.shape ? std::sqrt(bestSquared) : kNoHitDistance;
}

float nearestDocumentSegment(Point2 point, SegmentHit &out, float radiusPx, bool skipLocked)
{
    float best = pixelsToMm(radiusPx);
    out.shape = nullptr;
    LaserDocument *document = appGlobals.document;
    if (!document || !document->firstShape())
        return kNoHitDistance;
    std::vector<Shape *> near;
    // Widened by the same factor as the bounds test of each shape, so this query does not drop a
    // shape that test would let through. One query is enough, since `best` only shrinks
    // afterwards.
    document->shapesNear(reachOf(point, kControlBoundsReach * best), near);
    for (Shape *s : near)
        walkSubtree(s, point, out, best, skipLocked);
    return out.shape ? best : kNoHitDistance;
}

// Replaces `out` with the picked shapes. A drag shorter than the preference's threshold is treated
// as a click at `clickPoint`; a longer one uses the band from `dragStart` to `dragEnd`.
void pickShapes(QList<Shape *> &out, float dragLengthPx, Point2 clickPoint, Point2 dragStart, Point2 dragEnd)
{
    out.clear();
    LaserDocument *document = appGlobals.document;
    AppPrefs *prefs = appGlobals.prefs;
    if (!document || !prefs)
        return;
    if (dragLengthPx < prefs->DragSelThreshold) {
        document->hitTestShapes(clickPoint, prefs->clickSelTolerance() * viewPixelSize, out, false, true);
        if (prefs->FilledView) {
            int32_t priority = -1;
            // The first outline hit's priority is passed to the fill search; with no such hit the
            // value stays at -1. A shape found by that search replaces all the outline hits.
            if (!out.isEmpty() && out.first()->cutSetting && out.first()->cutPriority() > priority)
                priority = out.first()->cutPriority();
            if (Shape *filled = document->findShapeAt(clickPoint, priority, false)) {
                out.clear();
                out.append(filled);
            }
        }
        return;
    }
    const Rect2 band(dragStart, dragEnd);
    const Point2 d = prefs->flipForView(dragEnd - dragStart);
    // This is the test `dragRectColor` uses, so the band's colour matches the way shapes are
    // picked; the two have to change together.
    if (d.x < 0.0f)
        document->collectShapesTouchingRect(band, out, false);
    else
        document->collectShapesInRect(band, out, false);
}

// Compares w = |y| - |x| with -c, c and 0, the values it takes on a horizontal, vertical or
// diagonal line of length c, and picks the closest. For (10, 1), w is -9 and c about 10.05, so -c
// is closest and the result is (10, 0). The switch to the diagonal comes about 24 degrees from an
// axis.
Point2 constrainTo45(Point2 delta)
{
    const float c = std::sqrt(delta.x * delta.x + delta.y * delta.y);
    const float w = std::fabs(delta.y) - std::fabs(delta.x);
    const float p = std::fabs(w - c);
    const float q = std::fabs(-w - c);
    const float r = std::fabs(w);
    if (p > q && r > q)
        return {delta.x, 0.0f};
    if (q > p && r > p)
        return {0.0f, delta.y};
    if (q > r && p > r) {
        const float sx = delta.x < 0.0f ? -1.0f : 1.0f;
        const float sy = delta.y < 0.0f ? -1.0f : 1.0f;
        // The diagonal keeps the drag's length and the sign of each axis: (10, 8) has length 12.81
        // and becomes about (9.06, 9.06).
        return {sx * c * kDiagonal, sy * c * kDiagonal};
    }
    // Reached when no direction is strictly closest, as for a zero delta, which comes back
    // unchanged.
    return delta;
}

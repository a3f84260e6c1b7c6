/*
 * Takes the position pointed at on a shape's outline and finds the crossings nearest to it on
 * either side, then cuts the stretch between them out of the outline. build gathers the unbroken
 * run of primitives around the position, collects hits along it from neighbouring shapes and from
 * the outline itself, and stores the chosen pair of cuts in the members. update hands those
 * members to trimPath, which edits a clone, splits it into pieces and swaps them for the target in
 * one undo group. Hits and cut points are in document coordinates, while the clone is edited in
 * its own, so trimPath maps the cuts back first. A successful build has to come before update, and
 * hitShapes carries over from one to the other to tell the join what was cut against.
 */
#include "document/shapeops/TrimTarget.h"

#include "core/AppGlobals.h"
#include "core/geometry/CubicBezier.h"
#include "core/geometry/LineIntersection.h"
#include "core/geometry/Matrix2x3.h"
#include "core/geometry/Rect2.h"
#include "document/DocumentPrefs.h"
#include "document/LaserDocument.h"
#include "document/shapeops/JoinShapes.h"
#include "document/shapes/GroupShape.h"
#include "document/shapes/PathShape.h"
#include "document/shapes/ShapeFlags.h"
#include "document/shapes/ShapeSelection.h"
#include "document/undo/UndoAddNewShapes.h"
#include "document/undo/UndoChangeSelection.h"
#include "document/undo/UndoDeleteShapes.h"
#include "document/undo/UndoStack.h"

#include <QDebug>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>

namespace {

// A hit at the very end of a primitive stays on it rather than counting for the next one.
constexpr float kLastParameter = 0.999999f;
// Primitive boxes are compared grown by this much, so that touching counts.
constexpr float kBoundsMargin = 0.05f; // mm
// A crossing of two neighbouring primitives of one path this close to their shared vertex is
// the vertex itself, not a crossing.
constexpr float kSharedVertexReach = 4e-4f; // mm
// The pieces' gaps left by the cut arithmetic are closed up to this.
constexpr float kPieceGapTolerance = 0.02f; // mm
constexpr float kJoinTolerance = 0.02f;     // mm
// Curve crossings are found to this share of the output tolerance.
constexpr float kCurveToleranceShare = 0.25f;

// Looks at the two end points alone, so a curve that returns to its start counts as degenerate
// just like a line of no length.
bool degenerate(Point2 a, Point2 b)
{
    return pointsNearlyEqual(a, b);
}

// A primitive mapped into document coordinates, so that outlines with different transforms can be
// compared in millimetres. For a line c1 and c2 hold nothing of use; check cubic before reading
// them or calling curve().
struct Placed
{
    bool cubic;
    Point2 a, c1, c2, b; // document
    CubicBezier curve() const { return {a, c1, c2, b}; }
};

// The handles of a curve are stored at its vertices: c0 of the start vertex leaves it and c1 of
// the end vertex arrives. Because of this a vertex between two curves serves both without
// conflict, which the trimming below relies on when it rewrites one handle.
Placed place(const PathShape &path, const Matrix2x3 &m, int i)
{
    const PathPrimitive &p = path.prims.at(i);
    const PathVertex &s = path.verts.at(p.p0);
    const PathVertex &e = path.verts.at(p.p1);
    if (p.isCubic())
        return {true, m.map(s.pos()), m.map(s.c0()), m.map(e.c1()), m.map(e.pos())};
    return {false, m.map(s.pos()), {}, {}, m.map(e.pos())};
}

// A Bézier curve stays inside the hull of its four points, so the box may be larger than the curve
// but never cuts it off. That makes it fit for rejecting pairs early.
Rect2 boxOf(const Placed &p)
{
    Rect2 r = Rect2::atPoint(p.a);
    r.uniteWithPoint(p.b);
    if (p.cubic) {
        r.uniteWithPoint(p.c1);
        r.uniteWithPoint(p.c2);
    }
    return r;
}

// The crossing search stops at pieces flat within its tolerance, so its point can lie that far
// from the true crossing. Newton steps on both curves from there put the cut on the crossing;
// a start that does not settle nearby keeps the search's answer.
void refineCrossing(const CubicBezier &a, const CubicBezier &b, float &ta, Point2 &p)
{
    constexpr int kSteps = 8;
    constexpr double kSettled = 1e-5;  // mm
    constexpr double kLargestMove = 0.05; // in parameter
    // Work is done on s and u; ta and p are written at the very end, so every early return leaves
    // the search's answer as it was.
    double s = ta;
    double u = nearestBezierParameter(p, b.start, b.control1, b.control2, b.end);
    for (int i = 0; i < kSteps; ++i) {
        const Point2 fa = a.pointAt(static_cast<float>(s));
        const Point2 fb = b.pointAt(static_cast<float>(u));
        const Point2 da = a.tangentAt(static_cast<float>(s));
        const Point2 db = b.tangentAt(static_cast<float>(u));
        // da·ds − db·du = fb − fa
        const double det = double(db.x) * da.y - double(da.x) * db.y;
        // The determinant nears zero when the tangents are parallel, where the step would shoot
        // off. Otherwise, with da = (1, 0), db = (0, 1) and a gap of (0.2, 0.1), det is -1, s
        // grows by 0.2 and u falls by 0.1.
        if (std::fabs(det) < 1e-12)
            return;
        const double rx = double(fb.x) - fa.x;
        const double ry = double(fb.y) - fa.y;
        s += (-rx * db.y + db.x * ry) / det;
        u += (da.x * ry - da.y * rx) / det;
        if (s < 0.0 || s > 1.0 || u < 0.0 || u > 1.0)
            return;
    }
    const Point2 on = a.pointAt(static_cast<float>(s));
    // Two tests guard the result: the curves must really meet at the parameters found, and the
    // parameter must have stayed close to the start, or the steps may have run to a different
    // crossing of the same two curves.
    if ((on - b.pointAt(static_cast<float>(u))).length() > kSettled || std::fabs(s - ta) > kLargestMove)
        return;
    ta = static_cast<float>(s);
    p = on;
}

// Compares vertex indices, not positions: two vertices lying on the same spot do not make their
// primitives neighbours here.
bool sharesVertex(const PathPrimitive &a, const PathPrimitive &b, int *vertex)
{
    for (int v : {a.p0, a.p1}) {
        if (v == b.p0 || v == b.p1) {
            if (vertex)
                *vertex = v;
            return true;
        }
    }
    return false;
}

} // namespace

// Recurses into nested groups and leaves the groups themselves out. A null pointer or a shape that
// is no group gives an empty list.
QList<Shape *> collectLeafShapes(Shape *group)
{
    QList<Shape *> out;
    if (!group || group->kind() != ShapeKind::Group)
        return out;
    for (Shape *c = static_cast<GroupShape *>(group)->firstChild(); c; c = c->nextShape()) {
        if (c->kind() == ShapeKind::Group)
            out += collectLeafShapes(c);
        else
            out.append(c);
    }
    return out;
}

// Turns a hit into one number that orders hits along the path. The cap keeps the whole part equal
// to the primitive: t = 1 on primitive 3 gives 3.999999 rather than 4, which would read as the
// start of primitive 4.
double TrimTarget::Hit::offset() const
{
    return primitive + static_cast<double>(std::min(t, kLastParameter));
}

// The tolerance is a setting and survives. The start and end points keep old values too, which
// mean nothing while built is false.
void TrimTarget::clear()
{
    target = nullptr;
    path = nullptr;
    run.clear();
    closed = false;
    hitShapes.clear();
    hits.clear();
    hitRunIndex = startRunIndex = endRunIndex = -1;
    tStart = tEnd = 0.0f;
    built = false;
}

bool TrimTarget::primitiveBounds(const PathShape &path, int primitive, Rect2 &out)
{
    if (primitive < 0 || primitive >= path.prims.size())
        return false;
    out = boxOf(place(path, path.worldTransform(), primitive));
    return true;
}

bool TrimTarget::build(Shape *shape, int primitive, float t)
{
    clear();
    // A group member is no top-level shape of the document, so no piece could take its place;
    // a locked shape is never deleted, so its pieces would stand beside it.
    if (!shape || !shape->isTrimmable() || shape->parent || shape->isLocked())
        return false;
    PathShape *outline = shape->outlinePath();
    if (!outline || primitive < 0 || primitive >= outline->prims.size())
        return false;
    // Both are set before any crossing is searched, since placementOf recognises the target's
    // outline by them and places it with the shape's transform.
    target = shape;
    path = outline;
    // The outline of a generated shape lies in the shape's own coordinates.
    const Matrix2x3 m = shape->worldTransform();

    QList<Shape *> candidates;
    Rect2 area = shape->bounds();
    if (area.width > 0.0f || area.height > 0.0f)
        area.inflate(tolerance);
    if (appGlobals.document)
        appGlobals.document->shapesInRect(area, candidates, false);
    // The shape has to be among its own candidates, or crossings between two of its own primitives
    // would not be found. It also keeps the search working when there is no document.
    if (!candidates.contains(shape))
        candidates.append(shape);

    // The run: exact coordinates forwards and backwards; a degenerate primitive is walked over
    // but not taken.
    const int n = outline->prims.size();
    const auto startOf = [&](int i) { return outline->vertexPos(outline->prims.at(i).p0); };
    const auto endOf = [&](int i) { return outline->vertexPos(outline->prims.at(i).p1); };
    const auto isDegenerate = [&](int i) { return degenerate(startOf(i), endOf(i)); };
    std::set<int> taken;
    // Ends the walk after one lap of a closed outline, which would otherwise go round for ever.
    // Both walks share it, so the backward one stops at once when the forward one has taken the
    // full lap.
    std::vector<bool> seen(static_cast<size_t>(n), false);
    seen[static_cast<size_t>(primitive)] = true;
    if (!isDegenerate(primitive))
        taken.insert(primitive);
    for (int cur = primitive;;) {
        const int next = (cur + 1) % n;
        if (seen[static_cast<size_t>(next)] || startOf(next) != endOf(cur))
            break;
        seen[static_cast<size_t>(next)] = true;
        if (!isDegenerate(next))
            taken.insert(next);
        cur = next;
    }
    for (int cur = primitive;;) {
        const int prev = (cur + n - 1) % n;
        if (seen[static_cast<size_t>(prev)] || endOf(prev) != startOf(cur))
            break;
        seen[static_cast<size_t>(prev)] = true;
        if (!isDegenerate(prev))
            taken.insert(prev);
        cur = prev;
    }
    // The set puts the run in ascending primitive order, whatever order the walks reached it in.
    // With six primitives, the last three forming their own open subpath and primitive 4 pointed
    // at, the walks take 4, 5, then 3, and the run is 3, 4, 5.
    run = QList<int>(taken.begin(), taken.end());
    if (run.isEmpty())
        return false;
    closed = startOf(run.first()) == endOf(run.last());

    const float curveTolerance = DocumentPrefs::outputTolerance() * kCurveToleranceShare;
    for (int i : std::as_const(run)) {
        const Placed p = place(*outline, m, i);
        if (!p.cubic)
            continue;
        QList<Point2> points;
        QList<float> params;
        p.curve().selfIntersections(curveTolerance, points, params);
        for (qsizetype k = 0; k < points.size(); ++k)
            hits.append({i, params.at(k), points.at(k), shape});
    }
    // A crossing between two primitives of the run is found twice, once from either side, and both
    // are wanted: primitives 2 and 5 crossing give one hit at an offset on 2 and another on 5.
    for (int i : std::as_const(run)) {
        const Rect2 box = boxOf(place(*outline, m, i));
        for (Shape *c : std::as_const(candidates))
            intersectPrimitive(c, c, *outline, i, box, hits);
    }
    // An outline that nothing crosses has no segment, so it is never removed as a whole by this
    // route.
    if (hits.isEmpty())
        return false;

    for (const Hit &h : std::as_const(hits))
        hitShapes.insert(h.source);
    const double f = primitive + static_cast<double>(t);
    const Hit *below = nullptr;
    const Hit *above = nullptr;
    const Hit *lowest = nullptr;
    const Hit *highest = nullptr;
    // With hits at 0.4, 2.3 and 3.1, pointing at 2.5 picks 2.3 and 3.1. Pointing at 3.6 finds
    // nothing above, and on a closed run the segment then goes on through the start to the lowest
    // hit, 0.4. A hit exactly at the pointed offset belongs to neither side.
    for (const Hit &h : std::as_const(hits)) {
        const double o = h.offset();
        if (o < f && (!below || o > below->offset()))
            below = &h;
        if (o > f && (!above || o < above->offset()))
            above = &h;
        if (!lowest || o < lowest->offset())
            lowest = &h;
        if (!highest || o > highest->offset())
            highest = &h;
    }
    // On an open run without a hit on one side, that offset stays at the pointed position while
    // the cut point becomes the end of the run. With a single hit at 2.3 on the last primitive and
    // the pointer at 2.5, tStart is 0.3 and tEnd 0.5; tEnd stays the larger, so trimPath does not
    // take the cut for one that wraps round.
    double k = f;
    double i = f;
    if (!below && closed)
        below = highest;
    if (below) {
        k = below->offset();
        startPoint = below->pos;
        startRunIndex = static_cast<int>(run.indexOf(below->primitive));
    } else {
        startPoint = m.map(startOf(run.first()));
        startRunIndex = 0;
    }
    if (!above && closed)
        above = lowest;
    if (above) {
        i = above->offset();
        endPoint = above->pos;
        endRunIndex = static_cast<int>(run.indexOf(above->primitive));
    } else {
        endPoint = m.map(endOf(run.last()));
        endRunIndex = static_cast<int>(run.size()) - 1;
    }
    // This is -1 when the pointed primitive is degenerate, since the run leaves such primitives
    // out.
    hitRunIndex = static_cast<int>(run.indexOf(primitive));
    // A closed run with one hit gets it from both sides: a hit at 2.3 is both the nearest below
    // 2.5 and, after wrapping, the lowest above. One cut does not bound a stretch, so there is no
    // segment.
    if (k == i) {
        qDebug() << "Two identical offsets invalid";
        return false;
    }
    tStart = static_cast<float>(k - std::floor(k));
    tEnd = static_cast<float>(i - std::floor(i));
    built = true;
    return true;
}

Matrix2x3 TrimTarget::placementOf(const PathShape &targetPath) const
{
    // The outline of a generated target lies in the target's own coordinates; any other path
    // (a probe ray) stands for itself.
    if (target && &targetPath == path)
        return target->worldTransform();
    return targetPath.worldTransform();
}

int TrimTarget::collectCrossings(Shape *candidate, Shape *source, const PathShape &targetPath, int primitive,
                                 QList<Hit> &store) const
{
    if (!candidate || primitive < 0 || primitive >= targetPath.prims.size())
        return 0;
    const Rect2 box = boxOf(place(targetPath, placementOf(targetPath), primitive));
    return intersectPrimitive(candidate, source, targetPath, primitive, box, store);
}

QList<TrimTarget::Hit> TrimTarget::crossingsOf(const QList<Hit> &store, int primitive)
{
    QList<Hit> out;
    for (const Hit &h : store)
        if (h.primitive == primitive)
            out.append(h);
    return out;
}

// The box test comes first because it spares the walk over the other outline. Members of a group
// are searched one by one, but source stays the same throughout, so their hits are credited to the
// shape the caller named and not to the member.
int TrimTarget::intersectPrimitive(Shape *other, Shape *source, const PathShape &targetPath, int primitive,
                                   const Rect2 &bounds, QList<Hit> &out) const
{
    if (!other || !bounds.intersectsWithMargin(other->bounds(), 2.0f * kBoundsMargin))
        return 0;
    switch (other->kind()) {
    case ShapeKind::Path:
        return intersectPath(*static_cast<PathShape *>(other), other, source, targetPath, primitive, bounds, out);
    case ShapeKind::Ellipse:
    case ShapeKind::Rect:
    case ShapeKind::Text:
    case ShapeKind::Polygon:
    case ShapeKind::Star:
    case ShapeKind::DualStar:
        if (PathShape *o = other->outlinePath())
            return intersectPath(*o, other, source, targetPath, primitive, bounds, out);
        return 0;
    case ShapeKind::Group: {
        int count = 0;
        for (Shape *member : collectLeafShapes(other))
            count += intersectMember(member, source, targetPath, primitive, bounds, out);
        return count;
    }
    default:
        return 0; // images, barcodes, models and arrays have no lines to cut against
    }
}

int TrimTarget::intersectMember(Shape *member, Shape *source, const PathShape &targetPath, int primitive,
                                const Rect2 &bounds, QList<Hit> &out) const
{
    if (!member || !bounds.intersectsWithMargin(member->bounds(), 2.0f * kBoundsMargin))
        return 0;
    return intersectPrimitive(member, source, targetPath, primitive, bounds, out);
}

// owner is the shape whose transform places the other outline; it differs from source when a group
// member is searched. The return value counts what this call appended, as out may already hold
// hits.
int TrimTarget::intersectPath(PathShape &other, Shape *owner, Shape *source, const PathShape &targetPath,
                              int primitive, const Rect2 &bounds, QList<Hit> &out) const
{
    const int n = other.prims.size();
    if (n == 0)
        return 0;
    const bool own = &other == &targetPath;
    const Matrix2x3 om = owner->worldTransform();
    const Placed a = place(targetPath, placementOf(targetPath), primitive);
    const PathPrimitive &ap = targetPath.prims.at(primitive);
    const float curveTolerance = DocumentPrefs::outputTolerance() * kCurveToleranceShare;
    const qsizetype before = out.size();
    // Drops parameters off the target primitive; a NaN fails both comparisons and is dropped too.
    const auto add = [&](float t, Point2 pos) {
        if (t >= 0.0f && t <= 1.0f)
            out.append({primitive, t, pos, source});
    };
    // Distance of a free end from the target primitive, with the foot's parameter.
    const auto freeEnd = [&](Point2 p) {
        float t = 0.0f;
        const float d = a.cubic ? distanceToBezier(p, a.a, a.c1, a.c2, a.b, &t) : projectOntoLine(p, a.a, a.b, &t);
        if (d < tolerance)
            add(t, p);
    };
    for (int m = 0; m < n; ++m) {
        if (own && m == primitive)
            continue;
        const Placed o = place(other, om, m);
        if (degenerate(o.a, o.b))
            continue;
        if (!bounds.intersectsWithMargin(boxOf(o), 2.0f * kBoundsMargin))
            continue;
        const PathPrimitive &op = other.prims.at(m);
        // An end is free when the neighbour in list order does not use the same vertex. The
        // indices wrap round, so the last primitive of a closed path links to its first, and a
        // single open primitive is compared with itself and is free at both ends.
        const bool freeStart = op.p0 != other.prims.at((m + n - 1) % n).p1;
        const bool freeFinish = op.p1 != other.prims.at((m + 1) % n).p0;
        if (freeFinish)
            freeEnd(o.b);
        if (freeStart)
            freeEnd(o.a);

        int shared = -1;
        const bool neighbours = own && sharesVertex(ap, op, &shared);
        // Without this test a joint between two curves, or a curve and a line, of the outline
        // could count as a crossing, and the trimmed stretch would stop at the next joint instead
        // of the next real crossing.
        const auto isSharedVertexHit = [&](Point2 p) {
            if (!neighbours)
                return false;
            const Point2 v = om.map(other.vertexPos(shared));
            return std::fabs(p.x - v.x) <= kSharedVertexReach && std::fabs(p.y - v.y) <= kSharedVertexReach;
        };
        QList<Point2> points;
        QList<float> params;
        if (a.cubic && o.cubic) {
            intersectBeziers(a.curve(), o.curve(), curveTolerance, points, params, 0.0f, 1.0f);
            for (qsizetype k = 0; k < points.size(); ++k) {
                if (isSharedVertexHit(points.at(k)))
                    continue;
                float t = params.at(k);
                Point2 at = points.at(k);
                refineCrossing(a.curve(), o.curve(), t, at);
                add(t, at);
            }
        } else if (!a.cubic && o.cubic) {
            // The parameters returned belong to the curve, which is the other primitive here, so
            // the target line's own parameter comes from projecting the point onto it.
            intersectSegmentBezier(a.a, a.b, o.curve(), points, params);
            for (const Point2 &p : std::as_const(points)) {
                float t = 0.0f;
                projectOntoLine(p, a.a, a.b, &t);
                if (!isSharedVertexHit(p))
                    add(t, p);
            }
        } else if (a.cubic && !o.cubic) {
            // The roles are swapped: the curve is the target, so its parameters can be used as
            // they come.
            intersectSegmentBezier(o.a, o.b, a.curve(), points, params);
            for (qsizetype k = 0; k < points.size(); ++k)
                if (!isSharedVertexHit(points.at(k)))
                    add(params.at(k), points.at(k));
        } else {
            // Two straight lines that share a vertex have no other single point in common.
            if (neighbours)
                continue;
            QPointF x;
            if (!lineIntersectionD(a.a.toQPointF(), a.b.toQPointF(), o.a.toQPointF(), o.b.toQPointF(), &x))
                continue;
            double u = 0.0;
            double v = 0.0;
            projectOntoLineD(x, a.a.toQPointF(), a.b.toQPointF(), &u);
            projectOntoLineD(x, o.a.toQPointF(), o.b.toQPointF(), &v);
            // An open path reaches on past its free ends by the capture distance.
            const double reach = tolerance / std::max(static_cast<double>((o.b - o.a).length()), 1e-12);
            const double low = freeStart ? -reach : 0.0;
            const double high = freeFinish ? 1.0 + reach : 1.0;
            if (v < low || v > high || u < 0.0 || u > 1.0)
                continue;
            add(static_cast<float>(u), Point2(static_cast<float>(x.x()), static_cast<float>(x.y())));
        }
    }
    return static_cast<int>(out.size() - before);
}

void TrimTarget::update(bool join)
{
    // A build that found no segment leaves indices that describe nothing to cut.
    if (!built || !target || !path)
        return;
    trimPath(path, hitRunIndex, tStart, startPoint, startRunIndex, tEnd, endPoint, endRunIndex, run, closed, join);
}

// Removes the stretch from the start cut forward to the end cut. startIndex and endIndex are
// positions in runList, not primitive numbers; t0 and t1 are parameters on the primitives found
// there. Curves are split by parameter and lines by cut point.
void TrimTarget::trimPath(PathShape *source, int /*hitIndex*/, float t0, Point2 startCut, int startIndex, float t1,
                          Point2 endCut, int endIndex, const QList<int> &runList, bool runClosed, bool join)
{
    if (startIndex < 0 || endIndex < 0 || startIndex >= runList.size() || endIndex >= runList.size() || !target) {
        qDebug().nospace() << "Invalid prim index: " << startIndex << " | " << endIndex;
        return;
    }
    // The edits go to a clone so that the original stays whole for undo. The pointer frees the
    // clone on return unless it is released as the single piece.
    std::unique_ptr<PathShape> copy(static_cast<PathShape *>(source->clone(nullptr)));
    if (source != target || target->parent) {
        // A generated outline or a group member: the copy goes to the top level in the
        // shape's place, with its document transform and layer.
        copy->setTransform(target->worldTransform());
        copy->cutSetting = target->cutSetting;
    }
    // Has to follow setTransform, since the cuts are mapped through this inverse into the clone's
    // coordinates.
    copy->updateInverseTransform();
    const Matrix2x3 &inverse = copy->inverseTransform();
    const Point2 sCut = inverse.map(startCut);
    const Point2 eCut = inverse.map(endCut);
    const int runSize = static_cast<int>(runList.size());
    const int s = runList.at(startIndex);
    const int e = runList.at(endIndex);
    // Lets the removal count past the end of a closed run. With six primitives, a start at 4 and
    // an end at 1, endLap is 7; positions 5 and 6 are removed, which modulo 6 are 5 and 0, while 4
    // and 1 are shortened.
    int endLap = endIndex;
    if (runClosed && endIndex < startIndex)
        endLap += runSize;
    const bool startAtVertex = pointsNearlyEqual(sCut, copy->vertexPos(copy->prims.at(s).p0));
    const bool endAtVertex = pointsNearlyEqual(eCut, copy->vertexPos(copy->prims.at(e).p1));
    // Both cuts lie on one primitive with the end before the start, so the stretch leaves it, goes
    // round the closed run and comes back. With t0 = 0.8 and t1 = 0.3 just the part from 0.3 to
    // 0.8 stays.
    const bool wraps = s == e && t1 < t0;

    std::vector<bool> remove(static_cast<size_t>(copy->primCount()), false);
    if (wraps) {
        for (int k = 0; k < runSize; ++k)
            if (k != startIndex)
                remove[static_cast<size_t>(runList.at(k))] = true;
    } else {
        // A primitive holding a cut is shortened later and so is left out of this range, unless
        // the cut sits on its outer vertex and nothing of it would remain. With both cuts inside
        // one primitive, from exceeds to and nothing is removed.
        const int from = startAtVertex ? startIndex : startIndex + 1;
        const int to = endAtVertex ? endLap : endLap - 1;
        for (int k = from; k <= to; ++k)
            remove[static_cast<size_t>(runList.at(k % runSize))] = true;
    }
    // The run skips degenerate primitives, so the loops above cannot reach one lying in the cut
    // stretch, and it would be left behind in the gap.
    for (int i = 0; i < copy->primCount(); ++i) {
        const PathPrimitive &p = copy->prims.at(i);
        if (i != s && i != e && degenerate(copy->vertexPos(p.p0), copy->vertexPos(p.p1)))
            remove[static_cast<size_t>(i)] = true;
    }

    // A vertex at a cut point: a line end keeps its vertex's flag and control fields, a split
    // curve's new vertex has flag 0 and the de Casteljau control points.
    const auto lineVertex = [&](int from, Point2 at) {
        PathVertex v = copy->verts.at(from);
        v.setPos(at);
        copy->verts.append(v);
        return copy->verts.size() - 1;
    };
    const auto curveVertex = [&](Point2 at, Point2 in, Point2 out) {
        PathVertex v = PathVertex::at(at);
        v.setC1(in);
        v.setC0(out);
        copy->verts.append(v);
        return copy->verts.size() - 1;
    };
    QList<PathPrimitive> added;
    // Keeps the part of primitive i before the cut at t (to the point `at`).
    const auto keepBefore = [&](int i, float t, Point2 at) {
        PathPrimitive p = copy->prims.at(i);
        CubicBezier c;
        if (copy->bezierAt(i, c)) {
            Point2 parts[7];
            c.splitAt(t, parts);
            if (degenerate(parts[0], parts[3])) {
                remove[static_cast<size_t>(i)] = true;
                return;
            }
            copy->verts[p.p0].setC0(parts[1]);
            p.p1 = curveVertex(parts[3], parts[2], parts[3]);
        } else {
            p.p1 = lineVertex(p.p1, at);
        }
        copy->prims[i] = p;
    };
    // Keeps the part of primitive i after the cut at t (from the point `at`).
    const auto keepAfter = [&](int i, float t, Point2 at) {
        PathPrimitive p = copy->prims.at(i);
        CubicBezier c;
        if (copy->bezierAt(i, c)) {
            Point2 parts[7];
            c.splitAt(t, parts);
            if (degenerate(parts[3], parts[6])) {
                remove[static_cast<size_t>(i)] = true;
                return;
            }
            copy->verts[p.p1].setC1(parts[5]);
            p.p0 = curveVertex(parts[3], parts[3], parts[4]);
        } else {
            p.p0 = lineVertex(p.p0, at);
        }
        copy->prims[i] = p;
    };
    if (wraps) {
        // Only the stretch from the end cut to the start cut stays.
        PathPrimitive p = copy->prims.at(s);
        CubicBezier c;
        if (copy->bezierAt(s, c)) {
            CubicBezier part;
            c.subCurve(t1, t0, &part);
            p.p0 = curveVertex(part.start, part.start, part.control1);
            p.p1 = curveVertex(part.end, part.control2, part.end);
        } else {
            p.p0 = lineVertex(p.p0, eCut);
            p.p1 = lineVertex(p.p1, sCut);
        }
        copy->prims[s] = p;
    } else if (s == e) {
        if (!startAtVertex && !endAtVertex) {
            // The primitive becomes two: its start to the start cut, the end cut to its end.
            const PathPrimitive whole = copy->prims.at(s);
            CubicBezier c;
            if (copy->bezierAt(s, c)) {
                CubicBezier head;
                CubicBezier tail;
                c.subCurve(0.0f, t0, &head);
                c.subCurve(t1, 1.0f, &tail);
                copy->verts[whole.p0].setC0(head.control1);
                copy->verts[whole.p1].setC1(tail.control2);
                copy->prims[s] = {whole.T, whole.p0, curveVertex(head.end, head.control2, head.end)};
                added.append({whole.T, curveVertex(tail.start, tail.start, tail.control1), whole.p1});
            } else {
                copy->prims[s] = {whole.T, whole.p0, lineVertex(whole.p1, sCut)};
                added.append({whole.T, lineVertex(whole.p0, eCut), whole.p1});
            }
        } else if (!startAtVertex) {
            keepBefore(s, t0, sCut);
        } else if (!endAtVertex) {
            keepAfter(e, t1, eCut);
        }
    } else {
        if (!startAtVertex)
            keepBefore(s, t0, sCut);
        if (!endAtVertex)
            keepAfter(e, t1, eCut);
    }

    // Rebuild without the deleted primitives; the second half of a split primitive follows it.
    QList<PathPrimitive> kept;
    // Order matters: walks along a path, such as the one in build, expect a primitive's successor
    // at the next index.
    for (int i = 0; i < copy->primCount(); ++i) {
        if (remove[static_cast<size_t>(i)])
            continue;
        kept.append(copy->prims.at(i));
        if (i == s)
            kept += added;
    }
    copy->prims.release();
    copy->prims.items = kept;
    copy->compactVertices();
    // The primitive list was replaced directly, so the cached closed state and bounds no longer
    // fit it and are marked before the copy is used further.
    copy->cacheFlags |= ShapeCache::closedDirty | ShapeCache::subpathsClosedDirty | ShapeCache::boundsDirty
        | ShapeCache::controlBoundsDirty;
    copy->markOutputDirty();
    copy->invalidateChildren();
    copy->notifyDependents();

    QList<Shape *> pieces;
    if (copy->primCount() > 0) {
        // Cutting a closed outline in the middle leaves a tail that still runs on into the old
        // start. Chaining can bring these together into one run, so the question is asked again
        // afterwards, and the outline is split only if it still has separate parts.
        if (copy->isCompound() && copy->chainPrimitives() && copy->isCompound()) {
            QList<Shape *> runs;
            copy->splitSubpaths(runs);
            for (Shape *r : std::as_const(runs)) {
                auto *piece = static_cast<PathShape *>(r);
                piece->compactVertices();
                piece->closeGaps(kPieceGapTolerance, true);
                pieces.append(piece);
            }
        } else {
            copy->compactVertices();
            copy->closeGaps(kPieceGapTolerance, true);
            pieces.append(copy.release());
        }
    }

    QList<Shape *> selection;
    // Read before the undo steps below alter the selection. The pieces become selected only if the
    // target was; other selected shapes stay so.
    const bool targetSelected = appGlobals.selection->shapes.contains(target);
    for (Shape *sel : std::as_const(appGlobals.selection->shapes))
        if (sel != target)
            selection.append(sel);
    QList<Shape *> kept2;
    for (Shape *p : std::as_const(pieces)) {
        if (static_cast<PathShape *>(p)->primCount() == 0) {
            // This piece has not entered the document or the undo stack yet, so it has to be
            // deleted here.
            delete p;
            continue;
        }
        kept2.append(p);
    }
    pieces = kept2;
    if (targetSelected)
        selection += pieces;

    UndoStack &stack = appGlobals.undoStack;
    // The group turns the replacement, the selection change and the optional join into one undo
    // step. The selection is set after the pieces are added because its list can name them. With
    // no piece left, the step simply deletes the target.
    stack.beginGroup();
    stack.setGroupName(QStringLiteral("Trim Path"));
    if (!pieces.isEmpty())
        stack.push(new UndoAddNewShapes(pieces, nullptr, true));
    stack.push(new UndoDeleteShapes(target, true));
    stack.push(new UndoChangeSelection(selection));
    if (join) {
        // The shapes cut against, in document order so that a trim repeats itself, then the
        // pieces.
        QList<Shape *> toJoin;
        // hitShapes holds the source of every hit along the run, not just of the two cuts used, so
        // a path crossing elsewhere on the run is offered for joining as well. Shapes of other
        // kinds, groups included, are passed over.
        for (Shape *d = appGlobals.document ? appGlobals.document->firstShape() : nullptr; d; d = d->nextShape())
            if (d != target && d->kind() == ShapeKind::Path && hitShapes.contains(d))
                toJoin.append(d);
        for (Shape *p : std::as_const(pieces))
            if (!toJoin.contains(p))
                toJoin.append(p);
        if (toJoin.size() > 1) {
            JoinShapes joiner;
            joiner.tolerance = kJoinTolerance;
            joiner.setShapes(toJoin);
            joiner.run();
        }
    }
    stack.endGroup();
}

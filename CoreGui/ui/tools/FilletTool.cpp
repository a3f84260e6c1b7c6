/*
 * Rounds corners of the selected shapes with an arc of the radius set in the main window, and
 * takes such arcs out again. The fitting happens on hover: refresh() looks for the nearest node or
 * arc, tries the two-line check and then the general offset search, and leaves the outcome in
 * fitResult, simpleFit and the fit fields. mousePress() only picks the target, and mouseRelease()
 * or the F key acts on what the last refresh() stored. Shapes and selection are changed through
 * commands on the undo stack.
 */
#include "ui/tools/FilletTool.h"

#include "core/AppGlobals.h"
#include "core/geometry/CubicBezier.h"
#include "core/geometry/CurveFlattening.h"
#include "core/geometry/LineIntersection.h"
#include "core/geometry/Matrix2x3.h"
#include "document/LaserDocument.h"
#include "document/shapes/PathShape.h"
#include "document/shapes/ShapeSelection.h"
#include "document/undo/UndoChangeSelection.h"
#include "document/undo/UndoConvertToPath.h"
#include "document/undo/UndoFilletCorner.h"
#include "document/undo/UndoRemoveFillet.h"
#include "document/undo/UndoReplaceShapes.h"
#include "document/undo/UndoStack.h"
#include "ui/prefs/AppPrefs.h"
#include "ui/tools/UIToolSnapping.h"
#include "ui/view/EditWindow.h"
#include "ui/view/ViewHost.h"

#include <QCoreApplication>
#include <QDebug>
#include <QKeyEvent>
#include <QPainter>
#include <QTransform>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kCornerCursor = 7;
constexpr int kNoSpaceCursor = 6;
// Unit directions this parallel (|cos|) make no corner: straight on or folded back.
constexpr float kStraightCos = 0.9999f;
// A press picks a node or an arc this near, in view pixels; the hover answers within the
// handle size, so a pointer in between shows the cursor but selects on a click.
constexpr float kPickPx = 4.0f;
// Arcs of one fillet share their radius and centre within this (mm).
constexpr double kSameArcTol = 0.001;
// A curve piece is halved while its middle strays this far (mm) from its chord's middle.
constexpr float kFlatTolerance = 0.02f;
constexpr float kFlatToleranceSquared = kFlatTolerance * kFlatTolerance;
constexpr int kMaxSubdivideDepth = 10;
// Derivatives shorter than this give no direction; the tangent is taken a little further in.
constexpr float kMinDerivative = 1e-4f;
constexpr float kDerivativeStepIn = 0.1f;
// Where cornerTurn looks along a curved neighbour.
constexpr float kTurnOutT = 0.15f;
constexpr float kTurnInT = 0.85f;
constexpr float kNodeSquarePx = 6.0f;
constexpr float kPi = 3.14159265358979f;

bool isFilletKind(const Shape *shape)
{
    if (!shape)
        return false;
    switch (shape->kind()) {
    case ShapeKind::Path:
    case ShapeKind::Rect:
    case ShapeKind::Polygon:
    case ShapeKind::Star:
    case ShapeKind::DualStar:
        return true;
    default:
        return false;
    }
}

// The outline when the shape is one the tool rounds, else null.
PathShape *outlineOf(Shape *shape)
{
    if (!isFilletKind(shape))
        return nullptr;
    PathShape *outline = shape->outlinePath();
    return outline && outline->kind() == ShapeKind::Path ? outline : nullptr;
}

ShapeSelection *selection()
{
    return appGlobals.selection;
}

Point2 perpendicularOf(Point2 d)
{
    return {d.y, -d.x};
}

float angleOf(Point2 v)
{
    return std::atan2(v.y, v.x);
}

Point2 normalizedCopy(Point2 v)
{
    v.normalize();
    return v;
}

// A rectangle spanned by two points.
Rect2 spanOf(Point2 a, Point2 b)
{
    return Rect2(a, b);
}

// The fillet arc of the two-line method, before it is mapped into the path: four points per
// cubic from T1 to T2, or false when the corner does not take it.
struct TwoLineFit
{
    // a and b are unit vectors from the corner towards its neighbours, t1 and t2 the points where
    // the arc meets the leg before and the leg after, and k tells on which side of a the leg b
    // lies.
    Point2 a;
    Point2 b;
    Point2 centre;
    Point2 t1;
    Point2 t2;
    bool k = false;
};

// Steps 3 to 6 of the two-line check for the corner C between A (before) and B (after).
int32_t twoLineFit(Point2 a0, Point2 c, Point2 b0, float r, TwoLineFit &fit)
{
    // Corner (0, 0) with neighbours (10, 0) and (0, 10) and r = 2: a is (1, 0), b is (0, 1), the
    // centre (2, 2), k false, t1 (2, 0) and t2 (0, 2). Measured from each neighbour towards the
    // corner, both points lie at 0.8. With r = 11 they would lie at -0.1, beyond the neighbours,
    // which is FitNoRoom.
    const Point2 a = normalizedCopy(a0 - c);
    const Point2 b = normalizedCopy(b0 - c);
    const float cosine = a.dot(b);
    // An angle within about 0.8 degrees of 0 or 180 is refused; the division by sin(theta / 2) or
    // the normalized a + b below would break down there.
    if (std::fabs(cosine) >= kStraightCos)
        return FilletTool::FitNotCorner;
    const float theta = std::acos(cosine);
    const Point2 centre = r > 0.0f ? c + normalizedCopy(a + b) * (r / std::sin(theta / 2.0f)) : c;
    const bool k = b.x * a.y - b.y * a.x >= 0.0f;
    Point2 t1;
    Point2 t2;
    // A negative radius cuts a notch: the arc is centred on the corner itself and meets each leg
    // |r| away from it.
    if (r < 0.0f) {
        t1 = c + a * std::fabs(r);
        t2 = c + b * std::fabs(r);
    } else if (k) {
        t1 = centre + Point2(-a.y, a.x) * r;
        t2 = centre + Point2(b.y, -b.x) * r;
    } else {
        t1 = centre + Point2(a.y, -a.x) * r;
        t2 = centre + Point2(-b.y, b.x) * r;
    }
    float u = 0.0f;
    float w = 0.0f;
    projectOntoLine(t1, a0, c, &u);
    projectOntoLine(t2, b0, c, &w);
    fit = TwoLineFit{a, b, centre, t1, t2, k};
    if (u < 0.0f || u > 1.0f || w < 0.0f || w > 1.0f)
        return FilletTool::FitNoRoom;
    return FilletTool::FitOk;
}

// The segment ending at the node (the last one when none earlier does) and the next one.
bool cornerSegments(const PathShape &outline, int node, int &in, int &out)
{
    const int n = outline.primCount();
    in = n - 1;
    for (int i = 0; i < n; ++i) {
        if (outline.prims.at(i).p1 == node) {
            in = i;
            break;
        }
    }
    out = (in + 1) % n;
    // The last segment wraps to the first, so this comparison turns away the loose end of an open
    // outline.
    return outline.prims.at(out).p0 == outline.prims.at(in).p1;
}

// A straight segment becomes a cubic whose handles sit on its ends. Its shape is right but its
// parameter is not even: t = 0.25 lies at about 0.16 of the length. fitGeneral() therefore
// interpolates along lines instead of searching this curve.
CubicBezier bezierOf(const PathShape &path, int segment, const Matrix2x3 &m)
{
    const PathPrimitive &prim = path.prims.at(segment);
    const PathVertex &s = path.verts.at(prim.p0);
    const PathVertex &e = path.verts.at(prim.p1);
    if (prim.isCubic())
        return {m.map(s.pos()), m.map(s.c0()), m.map(e.c1()), m.map(e.pos())};
    return {m.map(s.pos()), m.map(s.pos()), m.map(e.pos()), m.map(e.pos())};
}

// The parameter of the curve point nearest to p.
float segmentNearestParameter(const CubicBezier &curve, Point2 p)
{
    return nearestBezierParameter(p, curve.start, curve.control1, curve.control2, curve.end);
}

// Appends the middle of each flat enough piece, in rising order of t, and never the ends;
// offsetPieces() adds those itself. The parameters refer to the whole curve because each half is
// handed its half of t0 to t1.
void subdivideInto(const CubicBezier &curve, float t0, float t1, int depth, bool top, QList<Point2> &points,
                   QList<float> &params)
{
    const Point2 mid = curve.pointAt(0.5f);
    const Point2 chordMid = (curve.start + curve.end) * 0.5f;
    bool split = (mid - chordMid).lengthSquared() > kFlatToleranceSquared;
    // An S-shaped curve can pass exactly through the middle of its chord: (0, 0), (10, 10), (20,
    // -10), (30, 0) has both at (15, 0). The handles' distance from the chord catches this on the
    // first call; the halves are then judged by their middle alone.
    if (!split && top && (curve.end - curve.start).length() > kFlatTolerance) {
        split = distanceToLine(curve.control1, curve.start, curve.end) > kFlatTolerance
                || distanceToLine(curve.control2, curve.start, curve.end) > kFlatTolerance;
    }
    const float tm = (t0 + t1) * 0.5f;
    if (split && depth >= kMaxSubdivideDepth) {
        qDebug() << "subDiv depth >= 10 - this is probably bad";
        split = false;
    }
    if (!split) {
        points.append(mid);
        params.append(tm);
        return;
    }
    CubicBezier left;
    CubicBezier right;
    curve.splitHalf(&left, &right);
    subdivideInto(left, t0, tm, depth + 1, false, points, params);
    subdivideInto(right, tm, t1, depth + 1, false, points, params);
}

// The direction the curve runs at t, looked up a little inside when it vanishes there.
Point2 curveDirection(const CubicBezier &curve, float t, float towards)
{
    // The derivative is zero at an end whose handle lies on the node. From t = 0 towards 1 the
    // tangent is then taken at 0.1, from t = 1 towards 0 at 0.9.
    Point2 d = curve.tangentAt(t);
    if (d.length() < kMinDerivative)
        d = curve.tangentAt(t + (towards - t) * kDerivativeStepIn);
    d.normalize();
    return d;
}

// The least of the distances from each piece's ends to the other piece.
float pieceDistance(const OffsetPiece &a, const OffsetPiece &b)
{
    return std::min({distanceToSegment(a.start, b.start, b.end), distanceToSegment(a.end, b.start, b.end),
                     distanceToSegment(b.start, a.start, a.end), distanceToSegment(b.end, a.start, a.end)});
}

// Looks from the corner along both neighbours, at a point a little way along a curved one and at
// the far end of a straight one. The sign of the cross product gives turn: at corner (0, 0),
// outgoing to (0, 10) and incoming from (10, 0) give -1, so turn is true.
void cornerTurn(PathShape &outline, const Matrix2x3 &m, int outgoing, int incoming, float &angle, bool &turn)
{
    const CubicBezier out = bezierOf(outline, outgoing, m);
    const CubicBezier in = bezierOf(outline, incoming, m);
    const Point2 corner = out.start;
    const Point2 toward = outline.prims.at(outgoing).isCubic() ? out.pointAt(kTurnOutT) : out.end;
    const Point2 back = outline.prims.at(incoming).isCubic() ? in.pointAt(kTurnInT) : in.start;
    const Point2 f = normalizedCopy(toward - corner);
    const Point2 g = normalizedCopy(back - corner);
    const float cosine = f.dot(g);
    angle = std::fabs(cosine) >= kStraightCos ? 0.0f : std::acos(cosine);
    turn = f.x * g.y - f.y * g.x < 0.0f;
}

// A node on the segment at t: the forward segment then starts there, the backward one ends
// there. Returns the new node's index.
int nodeOnSegment(PathShape &path, int segment, float t, bool startsHere)
{
    PathPrimitive prim = path.prims.at(segment);
    PathVertex node;
    node.setC0({});
    node.setC1({});
    if (prim.isCubic()) {
        const PathVertex s = path.verts.at(prim.p0);
        const PathVertex e = path.verts.at(prim.p1);
        const CubicBezier curve{s.pos(), s.c0(), e.c1(), e.pos()};
        // The seven points hold both halves of the curve: index 3 is the new node, 2 and 4 are its
        // handles, and 1 and 5 are the shortened handles of the old ends.
        Point2 split[7];
        curve.splitAt(t, split);
        node.setPos(split[3]);
        node.setC1(split[2]);
        node.setC0(split[4]);
        path.verts[prim.p0].setC0(split[1]);
        path.verts[prim.p1].setC1(split[5]);
    } else {
        node.setPos(Point2::lerp(path.vertexPos(prim.p0), path.vertexPos(prim.p1), t));
    }
    const int index = path.vertCount();
    path.verts.append(node);
    if (startsHere)
        prim.p0 = index;
    else
        prim.p1 = index;
    path.prims[segment] = prim;
    return index;
}

} // namespace

FilletTool::FilletTool(EditWindow *view) : UITool(view)
{
    if (view->host().hasMainWindow())
        view->host().showFilletRadius(true);
}

FilletTool::~FilletTool()
{
    if (view->host().hasMainWindow())
        view->host().showFilletRadius(false);
}

// Read anew on each call, so an edited radius counts from the next check on. A negative value
// works between two straight legs only, as fitGeneral() refuses it.
float FilletTool::radius() const
{
    return view->host().filletRadius();
}

// --- Corner checks ---

int32_t FilletTool::checkCorner(Shape *shape, int node, float r)
{
    PathShape *outline = outlineOf(shape);
    if (!outline || outline->primCount() < 2 || outline->vertCount() < 3 || r == 0.0f)
        return FitNotCorner;
    int in = -1;
    int out = -1;
    if (!cornerSegments(*outline, node, in, out))
        return FitNotCorner;
    if (outline->prims.at(in).isCubic() || outline->prims.at(out).isCubic())
        return FitCurvedNeighbour;
    const Matrix2x3 m = shape->worldTransform();
    const Point2 a0 = m.map(outline->vertexPos(outline->prims.at(in).p0));
    const Point2 c = m.map(outline->vertexPos(outline->prims.at(in).p1));
    const Point2 b0 = m.map(outline->vertexPos(outline->prims.at(out).p1));
    TwoLineFit fit;
    return twoLineFit(a0, c, b0, r, fit);
}

void FilletTool::subdivideCurve(Point2 start, Point2 c1, Point2 c2, Point2 end, QList<Point2> &points,
                                QList<float> &params)
{
    subdivideInto(CubicBezier{start, c1, c2, end}, 0.0f, 1.0f, 0, true, points, params);
}

// Cuts the segment into short straight pieces and gives each a copy shifted by r to the inside of
// the corner; an arc centre lies where a forward and a backward copy cross. Pieces are appended in
// the order in which they lead away from the corner, so backward ones have t0 greater than t1. The
// shape must have an outline, which fitGeneral() has checked.
void FilletTool::offsetPieces(Shape *shape, int segment, float r, QList<OffsetPiece> &list, bool turn, bool backward)
{
    PathShape *outline = shape->outlinePath();
    const CubicBezier curve = bezierOf(*outline, segment, shape->transform);
    const bool cubic = outline->prims.at(segment).isCubic();
    QList<Point2> points{curve.start};
    QList<float> params{0.0f};
    if (cubic)
        subdivideCurve(curve.start, curve.control1, curve.control2, curve.end, points, params);
    points.append(curve.end);
    params.append(1.0f);
    if (backward) {
        std::reverse(points.begin(), points.end());
        std::reverse(params.begin(), params.end());
    }
    // Both offsets lie on the inside of the corner.
    const float distance = (backward ? -r : r) * (turn ? 1.0f : -1.0f);
    for (int i = 0; i + 1 < points.size(); ++i) {
        OffsetPiece piece;
        piece.start = points.at(i);
        piece.end = points.at(i + 1);
        piece.t0 = params.at(i);
        piece.t1 = params.at(i + 1);
        piece.segment = segment;
        Point2 n0;
        Point2 n1;
        if (cubic) {
            // The tangent follows rising t, which on the backward side points at the corner, so it
            // is flipped to match the walking direction. Taking normals from the curve and not
            // from the chords lets neighbouring pieces share their offset end points.
            const float sign = backward ? -1.0f : 1.0f;
            n0 = perpendicularOf(curveDirection(curve, piece.t0, piece.t1)) * sign;
            n1 = perpendicularOf(curveDirection(curve, piece.t1, piece.t0)) * sign;
        } else {
            n0 = n1 = perpendicularOf(normalizedCopy(piece.end - piece.start));
        }
        piece.offsetStart = piece.start + n0 * distance;
        piece.offsetEnd = piece.end + n1 * distance;
        list.append(piece);
    }
}

// Finds the centre of an arc that touches the outline on both sides of the node; the touched
// segments may be curved and need not be the ones next to it. On FitOk it leaves the centre, the
// two segments and their parameters for applyGeneralFillet().
int32_t FilletTool::fitGeneral(Shape *shape, int node, float r)
{
    PathShape *outline = outlineOf(shape);
    if (!outline || outline->primCount() < 2 || outline->vertCount() < 2 || r <= 0.0f)
        return FitNotCorner;
    const int count = outline->primCount();
    const bool closedOutline = outline->isClosed();
    int i = -1;
    for (int s = 0; s < count; ++s) {
        if (outline->prims.at(s).p0 == node) {
            i = s;
            break;
        }
    }
    if (i < 0)
        return FitNoRoom;
    // The segment stored just before is taken as the one arriving at the node, so this relies on
    // segments being in path order. The first node of an open outline has none.
    int c = i - 1;
    if (c < 0) {
        if (!closedOutline)
            return FitNoRoom;
        c = count - 1;
    }
    float angle = 0.0f;
    bool turn = false;
    cornerTurn(*outline, shape->transform, i, c, angle, turn);

    QList<OffsetPiece> forward;
    QList<OffsetPiece> backward;
    int forwardCount = 0;
    int backwardCount = 0;
    bool forwardCanGrow = true;
    // Each round adds one forward segment, then backward segments while they are near enough, and
    // tests all pairs gathered so far. It ends at the first crossing, or without one when the two
    // walks cover the outline or the forward one reaches an open end.
    while (true) {
        offsetPieces(shape, i, r, forward, turn, false);
        ++forwardCount;
        if (++i >= count) {
            if (closedOutline)
                i = 0;
            else
                forwardCanGrow = false;
        }
        while (c >= 0) {
            offsetPieces(shape, c, r, backward, turn, true);
            ++backwardCount;
            if (--c < 0 && closedOutline)
                c = count - 1;
            if (forwardCount + backwardCount >= count)
                break;
            // The centre is r away from both sides, so pieces more than 2r apart cannot share one;
            // going further back waits for the next forward segment.
            if (!(2.0f * r > pieceDistance(forward.constLast(), backward.constLast())))
                break;
        }
        for (const OffsetPiece &f : std::as_const(forward)) {
            for (const OffsetPiece &b : std::as_const(backward)) {
                // Around a small closed outline the walks can meet on one segment.
                // applyGeneralFillet() cuts each side once, and a first cut in a shared segment
                // would make the parameter of the second one wrong.
                if (b.segment == f.segment)
                    continue;
                if (!spanOf(f.offsetStart, f.offsetEnd).intersects(spanOf(b.offsetStart, b.offsetEnd)))
                    continue;
                Point2 cross;
                if (!lineIntersection(f.offsetStart, f.offsetEnd, b.offsetStart, b.offsetEnd, &cross))
                    continue;
                float u = 0.0f;
                float w = 0.0f;
                projectOntoLine(cross, f.offsetStart, f.offsetEnd, &u);
                projectOntoLine(cross, b.offsetStart, b.offsetEnd, &w);
                if (u < 0.0f || u > 1.0f || w < 0.0f || w > 1.0f)
                    continue;
                fitCentre = cross;
                fitForwardSegment = f.segment;
                fitBackwardSegment = b.segment;
                const Matrix2x3 &m = shape->transform;
                // A piece of a curve is only a chord, so the touching point is looked up on the
                // curve itself as the point nearest to the centre. On a line t is proportional to
                // length: with legs of 10 at a right angle and r = 2, the forward t is 0.2 and the
                // backward t is 1 + (0 - 1) * 0.2 = 0.8.
                fitForwardT = outline->prims.at(f.segment).isCubic()
                                  ? segmentNearestParameter(bezierOf(*outline, f.segment, m), cross)
                                  : f.t0 + (f.t1 - f.t0) * u;
                fitBackwardT = outline->prims.at(b.segment).isCubic()
                                   ? segmentNearestParameter(bezierOf(*outline, b.segment, m), cross)
                                   : b.t0 + (b.t1 - b.t0) * w;
                fitTurn = turn;
                forwardPieces = forward;
                backwardPieces = backward;
                return FitOk;
            }
        }
        if (forwardCount + backwardCount < count && forwardCanGrow)
            continue;
        forwardPieces = forward;
        backwardPieces = backward;
        return FitNoRoom;
    }
}

// Grows from the given segment in both directions over cubics on the same circle, then accepts the
// run only if it sits between two straight segments that would meet in a corner. arcFirst and
// arcLast are written on success alone, and arcFirst is the greater one when the run wraps past
// the end of the list.
bool FilletTool::findFilletArc(Shape *shape, int segment)
{
    if (!shape || shape->kind() != ShapeKind::Path)
        return false;
    auto *path = static_cast<PathShape *>(shape);
    const int n = path->primCount();
    if (segment < 0 || segment >= n)
        return false;
    const Matrix2x3 m = shape->worldTransform();
    struct Arc
    {
        bool ok = false;
        QPointF centre;
        double radius = 0.0;
    };
    // Double precision: the centres of the pieces of one small arc far from the origin must
    // agree to a thousandth of a millimetre.
    const auto segmentArc = [&](int s) {
        Arc arc;
        if (!path->prims.at(s).isCubic())
            return arc;
        const CubicBezier b = bezierOf(*path, s, m);
        arc.ok = bezierIsCircularArc(b.start.toQPointF(), b.control1.toQPointF(), b.control2.toQPointF(),
                                     b.end.toQPointF(), &arc.centre, &arc.radius);
        return arc;
    };
    const Arc first = segmentArc(segment);
    if (!first.ok)
        return false;
    const auto sameArc = [&](int s) {
        const Arc a = segmentArc(s);
        return a.ok && std::fabs(a.radius - first.radius) < kSameArcTol
               && vectorLengthD(a.centre.x() - first.centre.x(), a.centre.y() - first.centre.y()) < kSameArcTol;
    };
    int last = segment;
    int covered = 1;
    // covered stops the walk on a path that is one full circle, which would otherwise go round for
    // ever; with no straight neighbours such a path is refused below.
    while (covered < n && sameArc((last + 1) % n)) {
        last = (last + 1) % n;
        ++covered;
    }
    int start = segment;
    while (covered < n && sameArc((start - 1 + n) % n)) {
        start = (start - 1 + n) % n;
        ++covered;
    }
    if (covered >= n)
        return false;
    const int before = (start - 1 + n) % n;
    const int after = (last + 1) % n;
    if (!path->prims.at(before).isLine() || !path->prims.at(after).isLine())
        return false;
    const auto worldD = [&](int v) { return m.map(path->vertexPos(v)).toQPointF(); };
    const QPointF l0 = worldD(path->prims.at(before).p0);
    const QPointF l1 = worldD(path->prims.at(before).p1);
    const QPointF n0 = worldD(path->prims.at(after).p0);
    const QPointF n1 = worldD(path->prims.at(after).p1);
    QPointF meet;
    if (!lineIntersectionD(l0, l1, n0, n1, &meet))
        return false;
    double tBefore = 0.0;
    double tAfter = 0.0;
    projectOntoLineD(meet, l0, l1, &tBefore);
    projectOntoLineD(meet, n0, n1, &tAfter);
    // The lines must meet beyond the end of the first and ahead of the start of the second. Lines
    // (10, 0) to (2, 0) and (0, 2) to (0, 10) meet at (0, 0), giving 1.25 and -0.25, which passes.
    if (tBefore < 1.0 || tAfter > 0.0)
        return false;
    arcFirst = start;
    arcLast = last;
    return true;
}

// --- Rounding ---

void FilletTool::filletAtTarget()
{
    if (!target)
        return;
    const int kind = target->kind();
    if (kind == ShapeKind::Path) {
        applyCornerFillet();
        return;
    }
    if (kind != ShapeKind::Rect && kind != ShapeKind::Polygon && kind != ShapeKind::Star
        && kind != ShapeKind::DualStar)
        return;
    UndoStack &stack = appGlobals.undoStack;
    Shape *former = target;
    // Converting and rounding share a group so that one undo step takes back both. targetNode was
    // found on the outline of the old shape and is used unchanged, so the converted path has to
    // number its nodes in the same way.
    stack.beginGroup();
    auto *convert = new UndoConvertToPath(target);
    Shape *converted = convert->newPaths().size() == 1 ? convert->newPaths().first() : nullptr;
    stack.push(convert);
    bool rounded = false;
    if (converted) {
        target = converted;
        rounded = applyCornerFillet();
    }
    stack.endGroup();
    // A shape whose corner cannot be rounded stays what it was.
    if (!rounded) {
        // Called after endGroup(), so the step taken back is the whole group with the conversion
        // in it.
        stack.undo();
        target = former;
    }
}

// simpleFit comes from the last refresh() and chooses the method. The two-line fit is computed
// afresh here and can still refuse, while the general one builds on the stored fit fields.
bool FilletTool::applyCornerFillet()
{
    const float r = radius();
    if (r == 0.0f || !target || target->kind() != ShapeKind::Path)
        return false;
    if (!simpleFit)
        return applyGeneralFillet();
    auto *path = static_cast<PathShape *>(target);
    const int n = path->primCount();
    int i = -1;
    for (int s = 0; s < n; ++s) {
        if (path->prims.at(s).p1 == targetNode) {
            i = s;
            break;
        }
    }
    if (i < 0)
        return false;
    const int j = (i + 1) % n;
    if (path->prims.at(j).p0 != targetNode || !path->prims.at(i).isLine() || !path->prims.at(j).isLine())
        return false;
    const Matrix2x3 m = path->worldTransform();
    const Point2 a0 = m.map(path->vertexPos(path->prims.at(i).p0));
    const Point2 c = m.map(path->vertexPos(targetNode));
    const Point2 b0 = m.map(path->vertexPos(path->prims.at(j).p1));
    TwoLineFit fit;
    if (twoLineFit(a0, c, b0, r, fit) != FitOk)
        return false;
    float phi1 = 0.0f;
    float phi2 = 0.0f;
    if (r > 0.0f) {
        phi1 = angleOf((fit.k ? fit.t2 : fit.t1) - fit.centre);
        phi2 = angleOf((fit.k ? fit.t1 : fit.t2) - fit.centre);
    } else {
        phi1 = angleOf(fit.k ? fit.a : fit.b);
        phi2 = angleOf(fit.k ? fit.b : fit.a);
    }
    if (phi1 > kPi)
        phi1 -= 2.0f * kPi;
    // Leaves phi2 below phi1, so the sweep has one known direction. With centre (2, 2), t1 (2, 0)
    // and t2 (0, 2), phi1 is -90 degrees and phi2 is 180, which becomes -180: the arc covers the
    // quarter facing the corner and not the other three.
    if (phi2 > phi1)
        phi2 -= 2.0f * kPi;
    QList<Point2> points;
    if (fit.k)
        appendArcBeziers(fit.centre, std::fabs(r), phi2, phi1, points);
    else
        appendArcBeziers(fit.centre, std::fabs(r), phi1, phi2, points);
    // Around the corner itself the sweep runs from the leg after to the leg before; the command
    // gets the points in path order for both signs of the radius.
    if (r < 0.0f)
        std::reverse(points.begin(), points.end());
    // The arc was laid out in scene coordinates so that it is round there, but the path stores its
    // nodes in its own.
    const Matrix2x3 back = m.inverted();
    for (Point2 &p : points)
        p = back.map(p);
    appGlobals.undoStack.push(new UndoFilletCorner(path, i, points));
    return true;
}

bool FilletTool::applyGeneralFillet()
{
    const float r = radius();
    if (r <= 0.0f || !target || target->kind() != ShapeKind::Path)
        return false;
    auto *copy = static_cast<PathShape *>(target->clone(nullptr));
    const bool wasClosed = copy->isClosed();
    // fitCentre was found in transformed coordinates, and baking the transform into the nodes puts
    // the copy into the same ones. The segment parameters stay valid, since an affine map does not
    // change them.
    copy->bakeTransform(0);
    int forward = fitForwardSegment;
    int backward = fitBackwardSegment;
    // Here t1 is on the outgoing side and t2 on the incoming one, the reverse of t1 and t2 in
    // twoLineFit().
    const int t1 = nodeOnSegment(*copy, forward, fitForwardT, true);
    const int t2 = nodeOnSegment(*copy, backward, fitBackwardT, false);
    const Point2 c = fitCentre;
    float alpha = angleOf((fitTurn ? copy->vertexPos(t2) : copy->vertexPos(t1)) - c);
    float beta = angleOf((fitTurn ? copy->vertexPos(t1) : copy->vertexPos(t2)) - c);
    if (alpha > kPi)
        alpha -= 2.0f * kPi;
    if (alpha < beta)
        beta -= 2.0f * kPi;
    QList<Point2> arc;
    if (fitTurn)
        appendArcBeziers(c, r, alpha, beta, arc);
    else
        appendArcBeziers(c, r, beta, alpha, arc);
    // The arc runs from T2 to T1 either way.
    const Point2 arcStart = arc.constFirst();
    if ((arcStart - copy->vertexPos(t2)).lengthSquared() > (arcStart - copy->vertexPos(t1)).lengthSquared())
        std::reverse(arc.begin(), arc.end());
    const int n = copy->primCount();
    // On a closed path the stretch to drop can run over the end of the list. With 6 segments,
    // backward 4 and forward 1, segments 5 and 0 have to go; rotating by 4 puts the backward one
    // at 0 and the forward one at (1 - 4 + 6) % 6 = 3, so the dropped ones are 1 and 2, in one
    // piece.
    if (wasClosed && forward < backward) {
        copy->rotatePrimitives(backward);
        forward = (forward - backward + n) % n;
        backward = 0;
    }
    QList<PathPrimitive> prims = copy->prims.items;
    QList<PathPrimitive> kept;
    for (int s = 0; s <= backward; ++s)
        kept.append(prims.at(s));
    const int pieces = int(arc.size() / 4);
    int from = t2;
    // The cut left t2 with a handle for the removed part; the arc's first handle takes its place,
    // as its last one does on t1.
    copy->verts[t2].setC0(arc.at(1));
    for (int p = 0; p < pieces; ++p) {
        int to = t1;
        if (p + 1 < pieces) {
            // Each cubic brings four points, the first repeating the end of the one before. With
            // two pieces (8 points) the joint is point 3 and its handles are points 2 and 5.
            PathVertex mid = PathVertex::at(arc.at(4 * p + 3));
            mid.setC1(arc.at(4 * p + 2));
            mid.setC0(arc.at(4 * p + 5));
            mid.sm = 1;
            to = copy->vertCount();
            copy->verts.append(mid);
        } else {
            copy->verts[t1].setC1(arc.at(4 * p + 2));
        }
        kept.append(PathPrimitive{PathPrimitive::Cubic, from, to});
        from = to;
    }
    for (int s = forward; s < prims.size(); ++s)
        kept.append(prims.at(s));
    copy->prims.items = kept;
    copy->compactVertices();
    copy->updateBounds();
    appGlobals.undoStack.push(new UndoReplaceShapes(QList<Shape *>{target}, QList<Shape *>{copy},
                                                    QCoreApplication::translate("FilletTool", "Round Corner")));
    target = copy;
    return true;
}

void FilletTool::removeFillet()
{
    if (!target || target->kind() != ShapeKind::Path)
        return;
    auto *path = static_cast<PathShape *>(target);
    const int n = path->primCount();
    const int before = (arcFirst - 1 + n) % n;
    const int after = (arcLast + 1) % n;
    const Matrix2x3 m = path->worldTransform();
    const auto world = [&](int v) { return m.map(path->vertexPos(v)).toQPointF(); };
    QPointF meet;
    // The meeting point is computed only to make sure there is one; the command gets just the two
    // straight segments.
    if (!lineIntersectionD(world(path->prims.at(before).p0), world(path->prims.at(before).p1),
                           world(path->prims.at(after).p0), world(path->prims.at(after).p1), &meet))
        return;
    appGlobals.undoStack.push(new UndoRemoveFillet(path, before, after));
}

// --- Input ---

namespace {

struct Candidates
{
    NodeHit node;
    float dn = kNoHitDistance;
    SegmentHit segment;
    float ds = kNoHitDistance;
};

// Both distances are in scene units and stay at kNoHitDistance without a hit, so callers can
// compare dn and ds directly. Segments are searched on paths alone, as findFilletArc() accepts no
// other kind.
Candidates candidatesAt(Point2 p)
{
    Candidates c;
    c.dn = nearestSelectedNode(p, c.node, 0.0f, true);
    if (ShapeSelection *sel = selection()) {
        float best = toolHandleSize * viewPixelSize;
        for (Shape *s : std::as_const(sel->shapes)) {
            if (!s || s->kind() != ShapeKind::Path || s->isHidden() || s->isLocked())
                continue;
            PathShape *outline = s->outlinePath();
            if (!outline || outline->primCount() < 1)
                continue;
            if (nearestSegmentOfShape(p, s, c.segment, &best))
                c.ds = best;
        }
    }
    return c;
}

} // namespace

void FilletTool::refresh()
{
    const Candidates c = candidatesAt(hoverPoint);
    // A node at the same distance wins over the segment, so the end nodes of an arc are still
    // treated as corners.
    if (c.dn > c.ds && findFilletArc(c.segment.shape, c.segment.segment)) {
        setToolCursor(kCornerCursor);
        return;
    }
    if (!(c.dn < toolHandleSize * viewPixelSize)) {
        setArrowCursor();
        return;
    }
    const float r = radius();
    simpleFit = true;
    fitResult = checkCorner(c.node.shape, c.node.vertex, r);
    // FitNoRoom gets a second try as well, because fitGeneral() can reach past the adjacent
    // segments. simpleFit must follow the method that gave the result, as applyCornerFillet()
    // branches on it.
    if (fitResult != FitOk) {
        simpleFit = false;
        fitResult = fitGeneral(c.node.shape, c.node.vertex, r);
    }
    switch (fitResult) {
    case FitOk:
        setFilletPointCursor();
        break;
    case FitNoRoom:
        setToolCursor(kNoSpaceCursor);
        break;
    default:
        setArrowCursor();
        break;
    }
}

void FilletTool::mouseMove(Point2 p)
{
    hoverPoint = p;
    refresh();
}

void FilletTool::mousePress(Point2 p)
{
    hoverPoint = releasePoint = p;
    target = nullptr;
    targetNode = targetSegment = arcFirst = arcLast = -1;
    const Candidates c = candidatesAt(p);
    const float pick = kPickPx * viewPixelSize;
    if (c.dn > c.ds && c.ds < pick && findFilletArc(c.segment.shape, c.segment.segment)) {
        target = c.segment.shape;
        targetSegment = c.segment.segment;
    } else if (c.dn <= pick) {
        target = c.node.shape;
        targetNode = c.node.vertex;
    }
}

void FilletTool::mouseRelease(Point2 p)
{
    releasePoint = p;
    if (target && targetSegment >= 0)
        removeFillet();
    else if (target && targetNode >= 0 && fitResult == FitOk)
        filletAtTarget();
    else
        selectAt(p);
    target = nullptr;
}

void FilletTool::selectAt(Point2 p)
{
    LaserDocument *document = appGlobals.document;
    ShapeSelection *sel = selection();
    if (!document || !sel)
        return;
    const AppPrefs *prefs = appGlobals.prefs;
    const float threshold = prefs ? prefs->DragSelThreshold : 2.0f;
    QList<Shape *> picked;
    if ((hoverPoint - p).length() / viewPixelSize < threshold) {
        const float tolerance = appGlobals.prefs ? appGlobals.prefs->clickSelTolerance() : 0.0f;
        document->hitTestShapes(hoverPoint, tolerance * viewPixelSize, picked, false, true);
    } else {
        document->collectShapesInRect(Rect2(hoverPoint, p), picked, false);
    }
    const Qt::KeyboardModifiers mods = ToolKeyboard::modifiers();
    const bool shift = mods & Qt::ShiftModifier;
    const bool ctrl = mods & Qt::ControlModifier;
    QList<Shape *> chosen;
    if (shift || ctrl) {
        if (picked.isEmpty())
            return;
        chosen = sel->shapes;
        bool changed = false;
        for (Shape *s : std::as_const(picked)) {
            // Shift with Ctrl removes the picked shapes, Ctrl alone toggles them and Shift alone
            // adds them; with neither key they replace the selection.
            if (shift && ctrl) {
                changed |= chosen.removeOne(s);
            } else if (ctrl) {
                if (!chosen.removeOne(s))
                    chosen.append(s);
                changed = true;
            } else if (!chosen.contains(s)) {
                chosen.append(s);
                changed = true;
            }
        }
        if (!changed)
            return;
    } else {
        if (sel->shapes.isEmpty() && picked.isEmpty())
            return;
        if (sel->shapes.size() == 1 && picked.size() == 1 && sel->shapes.first() == picked.first())
            return;
        chosen = picked;
    }
    // Filters the whole new selection, including shapes that were selected before. Running from
    // the back keeps the indices still to come valid while items are removed.
    for (int i = chosen.size() - 1; i >= 0; --i) {
        if (!isFilletKind(chosen.at(i)))
            chosen.removeAt(i);
    }
    // An empty result is not recorded, so a plain click on empty space, or Ctrl on the only
    // selected shape, leaves the selection as it is.
    if (chosen.isEmpty())
        return;
    appGlobals.undoStack.push(new UndoChangeSelection(chosen));
}

bool FilletTool::keyPress(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_F: {
        // Works without a press and reaches as far as the hover does, by handle size instead of
        // kPickPx. The key counts as handled even when nothing is rounded.
        NodeHit hit;
        const float d = nearestSelectedNode(hoverPoint, hit, 0.0f, true);
        if (d < toolHandleSize * viewPixelSize && view->host().hasMainWindow() && fitResult == FitOk) {
            target = hit.shape;
            targetNode = hit.vertex;
            filletAtTarget();
            target = nullptr;
        }
        return true;
    }
    case Qt::Key_D:
    case Qt::Key_T:
        return true;
    default:
        return false;
    }
}

void FilletTool::draw(QPainter *painter, const QTransform &sceneToView)
{
    ShapeSelection *sel = selection();
    if (!painter || !sel)
        return;
    painter->save();
    painter->setPen(Qt::NoPen);
    painter->setBrush(QColor(64, 0, 0, 128));
    const float half = kNodeSquarePx / 2.0f;
    for (Shape *s : std::as_const(sel->shapes)) {
        if (!s || s->kind() != ShapeKind::Path || !s->bounds().intersects(visibleSceneRect))
            continue;
        auto *path = static_cast<PathShape *>(s);
        const Matrix2x3 m = path->worldTransform();
        for (int i = 0; i < path->vertCount(); ++i) {
            // Nodes are mapped to the view before drawing, so the squares keep their 6 px at any
            // zoom.
            const QPointF c = sceneToView.map(m.map(path->vertexPos(i)).toQPointF());
            painter->drawRect(QRectF(c.x() - half, c.y() - half, kNodeSquarePx, kNodeSquarePx));
        }
    }
    painter->restore();
}

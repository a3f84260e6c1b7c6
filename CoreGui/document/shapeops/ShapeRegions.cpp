/*
 * Splits shapes into free-standing sub-paths, finds where different sub-paths cross, and walks
 * from crossing to crossing to outline the regions between them. The order is collectSubpaths,
 * findCrossings, then buildRegions, because each step reads what the one before stored in subpaths
 * and crossings. Pieces and traced edges name a crossing by its index and a sub-path by its
 * address, so neither list may be rebuilt while they are in use. A trace yields a list of pieces,
 * and regionPath turns that list into geometry. mergeRegions works on the piece lists alone,
 * cancelling the edges two regions share.
 */
#include "document/shapeops/ShapeRegions.h"

#include "core/geometry/CubicBezier.h"
#include "core/geometry/Rect2.h"
#include "document/CutLayerLists.h"
#include "document/shapes/PathShape.h"
#include "document/shapes/Shape.h"
#include "document/shapes/ShapeFlags.h"

#include <QDebug>
#include <QLoggingCategory>

#include <algorithm>
#include <cmath>

// Region dumps are for chasing a wrong trace; "kerfora.shapemaker.debug=true" turns them on.
Q_LOGGING_CATEGORY(lcShapeMaker, "kerfora.shapemaker", QtInfoMsg)

namespace {

// Larger than any distance along a path, so the first crossing ahead always replaces it.
constexpr double kNoCrossingAhead = double(1 << 30);
// A parameter this close to a primitive's end is that end: a crossing on a vertex then
// falls on the following primitive's start once, instead of on both primitives.
constexpr double kEndSnap = 1e-7;
// Points of one primitive pair closer than this are one crossing reported twice.
constexpr float kSameCrossingTol = 1e-5f;

// One line or cubic of a path, copied out with its box so that the crossing tests need no further
// vertex lookups.
struct Primitive
{
    bool cubic = false;
    CubicBezier curve; // a line uses start and end only
    Rect2 box;
};

Primitive primitiveOf(const PathShape &path, int index)
{
    Primitive p;
    const PathPrimitive &prim = path.prims.at(index);
    const PathVertex &a = path.verts.at(prim.p0);
    const PathVertex &b = path.verts.at(prim.p1);
    p.cubic = prim.isCubic();
    // A line gets its own end points as control points, so the curve is fully set in both cases.
    // For a cubic the handles are the first vertex's c0 and the second vertex's c1, the same
    // pairing emitPiece writes back.
    p.curve = {a.pos(), p.cubic ? a.c0() : a.pos(), p.cubic ? b.c1() : b.pos(), b.pos()};
    p.box = Rect2::atPoint(p.curve.start);
    p.box.uniteWithPoint(p.curve.end);
    if (p.cubic) {
        // A cubic stays inside the hull of its four points, so uniting them all gives a box that
        // can be too large but never too small, which is enough for a rejection test.
        p.box.uniteWithPoint(p.curve.control1);
        p.box.uniteWithPoint(p.curve.control2);
    }
    // The margin keeps pairs that only touch, or miss by rounding, from being rejected. An exactly
    // horizontal line would otherwise have a box of no height.
    p.box.inflate(ShapeRegions::kBoxMargin);
    return p;
}

// Also pulls in the slight overshoot lineCrossing lets through: -5e-8 becomes 0. After this a
// parameter equals 1.0f only by snapping, so findPrimitiveCrossings can compare with 1.0f exactly.
float snapToEnds(double t)
{
    if (t < kEndSnap)
        return 0.0f;
    if (t > 1.0 - kEndSnap)
        return 1.0f;
    return float(t);
}

// Segments ab and cd in double precision, both parameters inclusive; parallel (also
// collinear) segments meet nowhere, since an overlap has no single crossing to turn at.
bool lineCrossing(Point2 a, Point2 b, Point2 c, Point2 d, double &t, double &u)
{
    const double rx = double(b.x) - a.x, ry = double(b.y) - a.y;
    const double sx = double(d.x) - c.x, sy = double(d.y) - c.y;
    // Solves a + t*r = c + u*s. For (0,0)-(4,0) against (1,-1)-(1,3), den is 16 and q is (1,-1),
    // so t = 4/16 = 0.25 and u = 4/16 = 0.25, which is the point (1,0). A segment of no length
    // also gives den 0 and so no crossing.
    const double den = rx * sy - ry * sx;
    if (den == 0.0)
        return false;
    const double qx = double(c.x) - a.x, qy = double(c.y) - a.y;
    t = (qx * sy - qy * sx) / den;
    u = (qx * ry - qy * rx) / den;
    const double lo = -kEndSnap, hi = 1.0 + kEndSnap;
    return t >= lo && t <= hi && u >= lo && u <= hi;
}

// Projects p onto ab and returns how far along it the foot lies, clamped to 0..1. A segment of no
// length gives 0 instead of dividing by zero.
double footParameter(Point2 p, Point2 a, Point2 b)
{
    const double dx = double(b.x) - a.x, dy = double(b.y) - a.y;
    const double len2 = dx * dx + dy * dy;
    if (len2 == 0.0)
        return 0.0;
    const double t = ((double(p.x) - a.x) * dx + (double(p.y) - a.y) * dy) / len2;
    return std::clamp(t, 0.0, 1.0);
}

Point2 pointOn(const Primitive &p, float t)
{
    return p.cubic ? p.curve.pointAt(t) : Point2::lerp(p.curve.start, p.curve.end, t);
}

// Tells whether a walk may wrap from the last primitive to the first. It also decides whether a
// crossing at parameter 1 can be dropped as a repeat.
bool closedRun(const PathShape &path)
{
    return const_cast<PathShape &>(path).isClosed();
}

} // namespace

// Direction is part of the key because the two regions on either side of an edge walk it in
// opposite directions, and each must be able to claim it once.
size_t qHash(const RegionEdgeKey &key, size_t seed)
{
    return qHashMulti(seed, key.path, key.fromCrossing, key.toCrossing, key.forward);
}

ShapeRegions::ShapeRegions() = default;

ShapeRegions::~ShapeRegions()
{
    for (const ShapeRegion &r : std::as_const(regions)) {
        // An outline that has been given to a document belongs to that document. The others are
        // still owned here through the raw pointer in the region.
        if (r.outline && !r.outline->ownerDocument)
            delete r.outline;
    }
}

// Returns the shapes that had an outline to contribute and appends their runs to subpaths. It does
// not clear subpaths first, so a second call adds to what is there.
QList<Shape *> ShapeRegions::collectSubpaths(const QList<Shape *> &shapes)
{
    QList<Shape *> kept;
    for (Shape *s : shapes) {
        if (!s)
            continue;
        const int kind = s->kind();
        if (kind == ShapeKind::Bitmap || kind == ShapeKind::Model || kind == ShapeKind::Group
            || kind == ShapeKind::Array)
            continue;
        PathShape *outline = s->outlinePath();
        if (!outline)
            continue;
        kept.append(s);
        // The runs are free-standing, so they carry the whole placement; baking it in keeps
        // every later step in plain document coordinates.
        const Matrix2x3 world = s->worldTransform();
        QList<Shape *> runs;
        outline->splitSubpaths(runs);
        for (Shape *run : std::as_const(runs)) {
            // Takes ownership of the run at once. Since subpaths holds pointers, its growth does
            // not move the paths that crossings and pieces point to.
            auto path = std::unique_ptr<PathShape>(static_cast<PathShape *>(run));
            path->cutSetting = s->cutSetting;
            path->setTransform(world);
            path->bakeTransform(0);
            path->markChanged();
            // The area is read only after the transform is baked in, because a mirroring transform
            // flips its sign. Turning positive runs round gives closed runs one common sense, so
            // forward means the same on each of them.
            if (path->isClosed() && path->signedArea() > 0.0f) {
                path->reverse();
                path->markChanged();
            }
            subpaths.push_back(std::move(path));
        }
    }
    return kept;
}

// Visits each pair once with i below j, so pathA is always the earlier sub-path. A path is not
// paired with itself, so where a run crosses itself no crossing is recorded.
void ShapeRegions::findCrossings()
{
    crossings.clear();
    const int n = int(subpaths.size());
    for (int i = 0; i < n; ++i) {
        for (int j = i + 1; j < n; ++j) {
            if (subpaths[size_t(i)]->bounds().intersects(subpaths[size_t(j)]->bounds()))
                findPrimitiveCrossings(i, j);
        }
    }
}

void ShapeRegions::findPrimitiveCrossings(int i, int j)
{
    const PathShape &a = *subpaths[size_t(i)];
    const PathShape &b = *subpaths[size_t(j)];
    const bool closedA = closedRun(a);
    const bool closedB = closedRun(b);
    // Built once for b, since the inner loop goes over all of them again for each primitive of a.
    QList<Primitive> primsB;
    primsB.reserve(b.primCount());
    for (int q = 0; q < b.primCount(); ++q)
        primsB.append(primitiveOf(b, q));

    for (int p = 0; p < a.primCount(); ++p) {
        const Primitive pa = primitiveOf(a, p);
        for (int q = 0; q < b.primCount(); ++q) {
            const Primitive &pb = primsB.at(q);
            if (!pa.box.intersects(pb.box))
                continue;
            // Parameter pairs (on a, on b) of this primitive pair.
            QList<std::pair<double, double>> found;
            if (!pa.cubic && !pb.cubic) {
                double t = 0, u = 0;
                if (lineCrossing(pa.curve.start, pa.curve.end, pb.curve.start, pb.curve.end, t, u))
                    found.append({t, u});
            } else if (!pa.cubic || !pb.cubic) {
                const Primitive &line = pa.cubic ? pb : pa;
                const Primitive &curve = pa.cubic ? pa : pb;
                QList<Point2> points;
                QList<float> params;
                intersectSegmentBezier(line.curve.start, line.curve.end, curve.curve, points, params);
                for (qsizetype k = 0; k < points.size(); ++k) {
                    // The curve parameters come back with the points, while the position on the
                    // line has to be recovered by projecting each point onto it.
                    const double onLine = footParameter(points.at(k), line.curve.start, line.curve.end);
                    const double onCurve = std::clamp(double(params.at(k)), 0.0, 1.0);
                    // Pairs are always stored as (on a, on b), so they swap when the cubic belongs
                    // to a.
                    found.append(pa.cubic ? std::pair{onCurve, onLine} : std::pair{onLine, onCurve});
                }
            } else {
                QList<Point2> points;
                QList<float> params;
                intersectBeziers(pa.curve, pb.curve, kCubicTolerance, points, params, 0.0f, 1.0f);
                for (qsizetype k = 0; k < points.size(); ++k) {
                    const Point2 &pt = points.at(k);
                    // The returned parameters are used for the first curve, so the one on b is
                    // found from the point itself.
                    const float onB = nearestBezierParameter(pt, pb.curve.start, pb.curve.control1,
                                                             pb.curve.control2, pb.curve.end);
                    found.append({std::clamp(double(params.at(k)), 0.0, 1.0), double(onB)});
                }
            }
            // Repeats are looked for within one primitive pair only. Crossings that two different
            // pairs report at a shared vertex are handled by the parameter 1 rule below.
            QList<Point2> accepted;
            for (const auto &[t, u] : found) {
                PathCrossing c;
                c.pathA = &a;
                c.pathB = &b;
                c.segmentA = p;
                c.segmentB = q;
                c.parameterA = snapToEnds(t);
                c.parameterB = snapToEnds(u);
                // The same point is found again at parameter 0 of the next primitive.
                if ((closedA && c.parameterA == 1.0f) || (closedB && c.parameterB == 1.0f))
                    continue;
                c.point = pointOn(pa, c.parameterA);
                const bool repeated = std::any_of(accepted.cbegin(), accepted.cend(), [&](Point2 o) {
                    return o.equalsWithin(c.point, kSameCrossingTol);
                });
                if (repeated)
                    continue;
                accepted.append(c.point);
                crossings.append(c);
            }
        }
    }
}

// Measures in primitives, not length: 2.25 is a quarter of the parameter range into primitive 2.
// The path must be one of the crossing's two, as any other is taken to be pathB.
double ShapeRegions::positionOn(const PathCrossing &crossing, const PathShape *path)
{
    if (crossing.pathA == path)
        return crossing.segmentA + double(crossing.parameterA);
    return crossing.segmentB + double(crossing.parameterB);
}

void ShapeRegions::buildRegions()
{
    for (int c = 0; c < crossings.size(); ++c) {
        // Bit 0 of d picks the path and bit 1 the direction, so 1 leaves along pathB backward and
        // 2 along pathA forward.
        for (int d = 0; d < 4; ++d) {
            QList<RegionPiece> pieces;
            if (!traceRegion(c, d, pieces))
                continue;
            ShapeRegion region;
            region.pieces = pieces;
            region.outline = regionPath(region);
            // The turn rule in traceRegion gives enclosed regions a negative area. Outlines of
            // zero or positive area, such as the one round the outside, are deleted here, but
            // their edges stay marked as traced.
            if (region.outline->signedArea() < 0.0f)
                regions.append(region);
            else
                delete region.outline;
        }
    }
}

// Follows one path to the nearest crossing ahead, turns onto the other path there, and repeats
// until it is back at start or nothing lies ahead. Returns false when the walk runs into an edge
// already claimed or exceeds the limit; the caller must then ignore pieces.
bool ShapeRegions::traceRegion(int start, int direction, QList<RegionPiece> &pieces)
{
    const PathCrossing &first = crossings.at(start);
    const PathShape *path = (direction & 1) ? first.pathB : first.pathA;
    bool forward = (direction & 2) != 0;
    double position = positionOn(first, path);
    int current = start;
    // Every crossing starts at most one edge along each of its two paths in each direction,
    // so a walk longer than that has met an edge twice and would circle for ever.
    const qsizetype limit = 4 * crossings.size();
    pieces.clear();
    for (qsizetype step = 0; step <= limit; ++step) {
        const bool closed = closedRun(*path);
        const double count = path->primCount();
        double best = kNoCrossingAhead;
        int next = -1;
        for (int k = 0; k < crossings.size(); ++k) {
            const PathCrossing &c = crossings.at(k);
            if (k == current || (c.pathA != path && c.pathB != path))
                continue;
            const double at = positionOn(c, path);
            double distance = forward ? at - position : position - at;
            if (distance < 0.0) {
                if (!closed)
                    continue;
                // Wraps round a closed path. With 4 primitives, going forward from 3.5 to a
                // crossing at 0.25 gives -3.25 + 4 = 0.75.
                distance += count;
            }
            if (distance < best) {
                best = distance;
                next = k;
            }
        }
        if (next < 0)
            break;
        const RegionEdgeKey key{path, current, next, forward};
        // A region with three edges can be reached from three start crossings, and this lets only
        // the first of them through. Edges are recorded only when a trace succeeds, so an
        // abandoned walk claims nothing.
        if (tracedEdges.contains(key))
            return false;
        const PathCrossing &to = crossings.at(next);
        const PathCrossing &from = crossings.at(current);
        RegionPiece piece;
        piece.path = path;
        piece.startSegment = from.pathA == path ? from.segmentA : from.segmentB;
        piece.startParameter = from.pathA == path ? from.parameterA : from.parameterB;
        piece.startCrossing = current;
        piece.endSegment = to.pathA == path ? to.segmentA : to.segmentB;
        piece.endParameter = to.pathA == path ? to.parameterA : to.parameterB;
        piece.endCrossing = next;
        piece.forward = forward;
        pieces.append(piece);
        // Arriving at the start crossing closes the region, whichever of its two paths the walk
        // comes in on.
        if (next == start) {
            for (const RegionPiece &done : std::as_const(pieces))
                tracedEdges.insert({done.path, done.startCrossing, done.endCrossing, done.forward});
            return true;
        }
        const int side = to.pathA == path ? 0 : 1;
        const Point2 in = crossingTangent(to, side, forward);
        const Point2 fwd = crossingTangent(to, 1 - side, true);
        const Point2 back = crossingTangent(to, 1 - side, false);
        path = side == 0 ? to.pathB : to.pathA;
        // Takes whichever way along the other path has the smaller cross product with the incoming
        // direction. Turning to the same side at every crossing keeps the walk on the border of a
        // single region.
        forward = in.cross(back) > in.cross(fwd);
        position = positionOn(to, path);
        current = next;
        if (step == limit) {
            ++overrunTraces;
            pieces.clear();
            return false;
        }
    }
    // Nothing ahead: an open path ends the outline here.
    for (const RegionPiece &done : std::as_const(pieces))
        tracedEdges.insert({done.path, done.startCrossing, done.endCrossing, done.forward});
    return true;
}

// Gives the unit direction of travel at a crossing. For a cubic it is a short chord starting at
// the crossing, for a line the whole segment. Backward is the exact negation of forward, so the
// two cross products compared in traceRegion differ only in sign.
Point2 ShapeRegions::crossingTangent(const PathCrossing &crossing, int side, bool forward) const
{
    const PathShape *path = side == 0 ? crossing.pathA : crossing.pathB;
    const int segment = side == 0 ? crossing.segmentA : crossing.segmentB;
    const float t = side == 0 ? crossing.parameterA : crossing.parameterB;
    const Primitive p = primitiveOf(*path, segment);
    Point2 v = p.cubic ? p.curve.pointAt(t + kTangentStep) - crossing.point : p.curve.end - p.curve.start;
    v.normalize();
    return forward ? v : -v;
}

// Joins neighbouring pieces that run on along the same path in the same direction, treating the
// list as a ring. This happens after a merge, when the edge that ended at a crossing has gone. k
// stays put after a join so that it can absorb the next piece too.
void ShapeRegions::coalescePieces(QList<RegionPiece> &pieces)
{
    qsizetype k = 0;
    while (pieces.size() > 1 && k < pieces.size()) {
        const qsizetype n = (k + 1) % pieces.size();
        RegionPiece &a = pieces[k];
        const RegionPiece &b = pieces.at(n);
        if (a.path == b.path && a.forward == b.forward && b.startCrossing == a.endCrossing) {
            a.endSegment = b.endSegment;
            a.endParameter = b.endParameter;
            a.endCrossing = b.endCrossing;
            pieces.removeAt(n);
            // Only the wrap from the last piece to the first removes an entry before k. With three
            // pieces and k = 2, piece 0 goes and the joined piece moves to index 1.
            if (n < k)
                --k;
            continue;
        }
        ++k;
    }
}

// Appends the piece to out, starting from the last vertex already there. The first piece must
// therefore be emitted with first set, and later ones must begin where the previous one ended.
void ShapeRegions::emitPiece(const RegionPiece &piece, bool first, PathShape &out) const
{
    const PathShape &path = *piece.path;
    const int n = path.primCount();
    if (n == 0)
        return;
    const float farEnd = piece.forward ? 1.0f : 0.0f;
    const float nearEnd = piece.forward ? 0.0f : 1.0f;
    int segment = piece.startSegment;
    float t0 = piece.startParameter;
    // Ending in the start segment is not enough to stop there. Going forward from 0.7 to 0.3 in
    // segment 2 of 4, the piece runs 0.7 to 1, then through segments 3, 0 and 1, and last 0 to 0.3
    // in segment 2.
    const bool within = piece.endSegment == piece.startSegment
                        && (piece.forward ? piece.startParameter <= piece.endParameter
                                          : piece.startParameter >= piece.endParameter);
    if (first) {
        const Primitive p = primitiveOf(path, segment);
        out.verts.append(PathVertex::at(pointOn(p, t0)));
    }
    // One turn round the path and the start segment once more is the longest a piece runs.
    for (int step = 0; step <= n; ++step) {
        const bool last = step == 0 ? within : segment == piece.endSegment;
        const float t1 = last ? piece.endParameter : farEnd;
        const Primitive p = primitiveOf(path, segment);
        // Skips stretches of no length. A crossing on a vertex of a closed path sits at parameter
        // 0, so a backward piece from it has nothing to draw until it reaches the previous
        // segment.
        if (t0 != t1) {
            const int from = out.vertCount() - 1;
            if (p.cubic) {
                CubicBezier sub;
                p.curve.subCurve(t0, t1, &sub);
                // The handles are split over two vertices: the outgoing one goes on the vertex
                // already in out, the incoming one on the new vertex. Going backward, t0 is
                // greater than t1.
                out.verts[from].setC0(sub.control1);
                PathVertex v = PathVertex::at(sub.end);
                v.setC1(sub.control2);
                out.verts.append(v);
                out.prims.append({PathPrimitive::Cubic, from, from + 1});
            } else {
                out.verts.append(PathVertex::at(Point2::lerp(p.curve.start, p.curve.end, t1)));
                out.prims.append({PathPrimitive::Line, from, from + 1});
            }
        }
        if (last)
            return;
        segment = piece.forward ? (segment + 1) % n : (segment - 1 + n) % n;
        t0 = nearEnd;
    }
}

// Builds a new path that the caller owns. The pieces are coalesced in a copy, so the region keeps
// its full list of crossings for later merges.
PathShape *ShapeRegions::regionPath(const ShapeRegion &region) const
{
    auto out = std::make_unique<PathShape>();
    out->cutSetting = currentCutSetting(false);
    QList<RegionPiece> pieces = region.pieces;
    coalescePieces(pieces);
    // Coalescing has joined a full lap into one piece that ends where it began. emitPiece would
    // take that as a stretch of no length, so the sub-path is copied instead.
    if (pieces.size() == 1 && pieces.at(0).startCrossing == pieces.at(0).endCrossing) {
        // The whole sub-path (already in document coordinates).
        const PathShape &whole = *pieces.at(0).path;
        out->verts = whole.verts;
        out->prims = whole.prims;
        out->StartV = whole.StartV;
        out->markChanged();
        return out.release();
    }
    for (qsizetype k = 0; k < pieces.size(); ++k)
        emitPiece(pieces.at(k), k == 0, *out);
    const int nv = out->vertCount();
    if (out->primCount() > 0 && nv > 1) {
        const PathVertex &lastV = out->verts.at(nv - 1);
        const Point2 d = out->verts.at(0).pos() - lastV.pos();
        // When the ends meet, the last vertex is folded into the first: its incoming handle moves
        // over, the last primitive is pointed at vertex 0, and only then is the vertex removed.
        // Ends further apart leave the outline open.
        if (d.length() < kCloseTolerance) {
            out->verts[0].setC1(lastV.c1());
            out->prims[out->primCount() - 1].p1 = 0;
            out->verts.items.removeLast();
        }
    }
    out->markChanged();
    return out.release();
}

// True when both pieces are the same stretch of path walked in opposite directions, as two regions
// on either side of an edge do.
bool ShapeRegions::oppositePieces(const RegionPiece &a, const RegionPiece &b)
{
    return a.path == b.path && a.endCrossing == b.startCrossing && a.startCrossing == b.endCrossing
           && a.forward != b.forward;
}

// Joins s into r across the edge that is piece k of r and piece l of s; the caller must pass a
// matching pair, as it is not checked here. Only r.pieces changes, while r.outline and s stay as
// they are.
void ShapeRegions::mergeRegions(ShapeRegion &r, int k, const ShapeRegion &s, int l)
{
    const QList<RegionPiece> &pr = r.pieces;
    const QList<RegionPiece> &ps = s.pieces;
    const int n = int(pr.size());
    const int m = int(ps.size());
    const auto at = [](const QList<RegionPiece> &list, int i) -> const RegionPiece & {
        const int size = int(list.size());
        return list.at(((i % size) + size) % size);
    };
    const int most = std::min(n, m);
    int d = 1;
    int x = 0;
    // Widens the shared run beyond the given edge. As the regions walk it in opposite directions,
    // going on in r means going back in s. d counts the shared pieces and stops at the shorter
    // list.
    while (d < most && oppositePieces(at(pr, k + 1 + x), at(ps, l - 1 - x))) {
        ++x;
        ++d;
    }
    int y = 0;
    while (d < most && oppositePieces(at(pr, k - 1 - y), at(ps, l + 1 + y))) {
        ++y;
        ++d;
    }
    QList<RegionPiece> merged;
    merged.reserve(n + m - 2 * d);
    // What is left of r after the shared run, then what is left of s after it. With 4 and 3
    // pieces, k = 1, l = 0 and one shared edge, this is r's 2, 3, 0 and s's 1, 2: five pieces.
    for (int i = 0; i < n - d; ++i)
        merged.append(at(pr, k + x + 1 + i));
    for (int i = 0; i < m - d; ++i)
        merged.append(at(ps, l + y + 1 + i));
    qCDebug(lcShapeMaker).noquote() << "Merging:";
    logRegion(r);
    logRegion(s);
    r.pieces = merged;
    qCDebug(lcShapeMaker).noquote() << "Result:";
    logRegion(r);
}

void ShapeRegions::logRegion(const ShapeRegion &region) const
{
    qCDebug(lcShapeMaker).noquote() << "Shape: " << region.pieces.size() << "segs";
    for (const RegionPiece &p : region.pieces) {
        // Stays -1 in the log when the piece's path is not among the sub-paths.
        int id = -1;
        for (size_t i = 0; i < subpaths.size(); ++i) {
            if (subpaths[i].get() == p.path)
                id = int(i);
        }
        const Point2 at = p.startCrossing >= 0 && p.startCrossing < crossings.size()
                              ? crossings.at(p.startCrossing).point
                              : Point2();
        qCDebug(lcShapeMaker).noquote() << "from" << p.startCrossing << "to" << p.endCrossing << "on" << id
                           << (p.forward ? "CW" : "CCW") << "pt:" << at.x << at.y;
    }
    qCDebug(lcShapeMaker).noquote() << "----";
}

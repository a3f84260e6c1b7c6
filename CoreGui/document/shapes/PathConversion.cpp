/*
 * Shapes are turned here into flattened line paths in document space, and paths are prepared for
 * output by adding leads or cutting them along another shape. convertToPath does the real
 * conversion; toPaths, convertForOutput and appendSubpaths decide which shapes reach it and
 * whether the results come back as a tree, a single path or a flat list of runs. Results are new
 * objects that the caller owns, linked to the old tree by a parent pointer stored in the tag.
 * splitByShape works differently: it keeps curves as curves, writes its pieces in local
 * coordinates, and may answer the source path itself.
 */
#include "document/shapes/PathConversion.h"

#include "core/geometry/CubicBezier.h"
#include "core/geometry/CurveFlattening.h"
#include "core/geometry/LineIntersection.h"
#include "core/geometry/Units.h"
#include "document/DocumentPrefs.h"
#include "document/shapes/ArrayShape.h"
#include "document/shapes/GroupShape.h"
#include "document/shapes/RectShape.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace {

// The running best of nearestStartPrimitive starts above any real distance.
constexpr float kFarDistance = 1e26f;
using geom::kDegreesToRadians;
using geom::kHalfPi;
// Below this lead angle (degrees) an arc lead is drawn straight.
constexpr float kMinArcLeadAngle = 0.1f;

// splitByShape tolerances.
constexpr float kCubicCubicTolerance = 1e-4f;
// Two neighbouring crossings closer than this are taken as one place, either a touch or a cutter
// corner reported by both of its edges.
constexpr float kTouchingParameterGap = 1e-6f;
// Far wider than the gap above, so the two probes land clearly before and after the doubled
// crossing.
constexpr float kTouchingProbeStep = 0.001f;
// These two margins apply where the matching end of the primitive lies on the cutter's edge. There
// the end itself is reported as a crossing, slightly off 0 or 1 through rounding.
constexpr float kEdgeStartParameter = 5e-6f;
constexpr float kEdgeEndParameter = 0.999995f;
// Where a primitive whose ends disagree (or both lie on the edge) is probed instead.
constexpr float kSideProbeParameter = 0.05f;

// The list must not be empty, as its first point seeds the box. For a cubic the control points are
// passed in too, so the box encloses the whole curve and may be larger than it.
Rect2 boxOf(std::initializer_list<Point2> points)
{
    Rect2 r = Rect2::atPoint(*points.begin());
    for (Point2 p : points)
        r.uniteWithPoint(p);
    return r;
}

// Whether vertex records at the two indices are the same point of the path.
bool sameVertex(const PathShape &path, int a, int b)
{
    // In a converted path all records have the same control points and sm value, so the full
    // comparison comes down to equal positions.
    return a == b || path.verts.at(a) == path.verts.at(b);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Conversion.

PathShape *Shape::convertToPath(double tolerance, const Matrix2x3 &extra)
{
    // A shape without an outline gives null, which every caller here tests for. Otherwise the
    // caller owns the new path.
    PathShape *source = outlinePath();
    if (!source)
        return nullptr;

    auto *result = new PathShape;
    result->cutSetting = cutSetting;
    // The result is not added to the parent; the tag just remembers where the source sat in the
    // tree.
    result->tag = reinterpret_cast<uintptr_t>(parent);
    // The shape's own scale moves into the vertices below, so the path-level factor goes back to
    // 1.
    result->powerScale = 1.0f;
    result->cutOrder = cutOrder;
    result->Direction = source->Direction;
    result->setState(ShapeState::tabsManual1, hasState(ShapeState::tabsManual1));
    result->setConvertedCopy(true);

    Matrix2x3 m;
    Matrix2x3::multiply(worldTransform(), &m, extra);
    for (Point2 p : std::as_const(tabs1))
        result->tabs1.append(m.map(p));

    // The power scale rides along in the control points of the flattened output.
    const Point2 marker(powerScale, 0.0f);
    // Lines do not use their control points, which leaves them free for the scale. A shape with
    // powerScale 0.5 gets vertices whose c0 and c1 are both (0.5, 0).
    auto makeVertex = [&](Point2 p) {
        PathVertex v = PathVertex::at(p);
        v.setC0(marker);
        v.setC1(marker);
        v.sm = 0;
        return v;
    };

    const auto &srcVerts = source->verts.items;
    const auto &srcPrims = source->prims.items;
    // Maps source vertex to result vertex, with -1 for not copied yet. Primitives that shared a
    // vertex share it again, so runs stay connected by index, and vertices that no primitive uses
    // are left behind.
    QList<int32_t> mapped(srcVerts.size(), -1);
    auto &verts = result->verts.items;
    auto &prims = result->prims.items;
    auto mapVertex = [&](int32_t i) {
        if (mapped[i] < 0) {
            mapped[i] = static_cast<int32_t>(verts.size());
            verts.append(makeVertex(m.map(srcVerts[i].pos())));
            if (i == source->StartV)
                result->StartV = mapped[i];
        }
        return mapped[i];
    };

    QList<Point2> flat;
    for (const PathPrimitive &p : srcPrims) {
        // A primitive with an index outside the vertex list is skipped, since both ends are looked
        // up unchecked from here on.
        if (p.p0 < 0 || p.p1 < 0 || p.p0 >= srcVerts.size() || p.p1 >= srcVerts.size())
            continue;
        const int32_t a = mapVertex(p.p0);
        const int32_t b = mapVertex(p.p1);
        if (!p.isCubic()) {
            prims.append({PathPrimitive::Line, a, b});
            continue;
        }
        const PathVertex &s = srcVerts[p.p0];
        const PathVertex &e = srcVerts[p.p1];
        flat.clear();
        // The control points are mapped before flattening, so the tolerance is measured in the
        // output space and does not grow or shrink with the shape's scale.
        flattenBezier(m.map(s.pos()), m.map(s.c0()), m.map(e.c1()), m.map(e.pos()),
                      static_cast<float>(tolerance), flat);
        int32_t from = a;
        // The first and last flattened points are skipped because a and b already stand for them.
        // Five points give three new vertices and four lines; two points give the single line from
        // a to b.
        for (qsizetype k = 1; k + 1 < flat.size(); ++k) {
            const int32_t to = static_cast<int32_t>(verts.size());
            verts.append(makeVertex(flat[k]));
            prims.append({PathPrimitive::Line, from, to});
            from = to;
        }
        prims.append({PathPrimitive::Line, from, b});
    }
    result->cacheFlags |= ShapeCache::kGeometryChanged;
    // Besides dropping short lines, simplify merges nearly collinear neighbours, though not across
    // StartV, and renumbers the vertices so that equal records share one index.
    result->simplify(pathconv::kConvertedMinLength);
    return result;
}

PathShape *Shape::convertForOutput(double tolerance)
{
    if (kind() != ShapeKind::BarCode)
        return convertToPath(tolerance, Matrix2x3::identity());

    // A barcode is cut as its bounding rectangle.
    const Rect2 b = bounds();
    // The rectangle is centred on its own origin, so the size goes in as halves and the position
    // as a translation. Bounds of 40 by 20 centred on (100, 50) give half sizes 20 and 10, moved
    // by (100, 50).
    RectShape box;
    box.halfWidth = b.width * 0.5f;
    box.halfHeight = b.height * 0.5f;
    box.setTransform(Matrix2x3::fromTranslation(b.center()));
    box.powerScale = powerScale;
    // The sizes were written straight into the fields, so the change has to be announced before
    // the outline is asked for.
    box.markContentChanged();
    PathShape *result = box.convertToPath(tolerance, Matrix2x3::identity());
    if (result) {
        // The stand-in rectangle is the barcode's outline: its output keeps the barcode's layer,
        // place in the tree and cut order, as any other kind's conversion does.
        result->cutSetting = cutSetting;
        // convertToPath filled the tag from the temporary rectangle, whose parent is not the
        // barcode's, so it is replaced here.
        result->tag = reinterpret_cast<uintptr_t>(parent);
        result->cutOrder = cutOrder;
    }
    return result;
}

Shape *Shape::toPaths(double tolerance)
{
    return toPaths(tolerance, Matrix2x3::identity());
}

// Recurses through groups and arrays and keeps their nesting. Children without an outline are left
// out, yet a group whose children all drop out still yields an empty group and not null. The extra
// matrix is handed down unchanged, because each leaf combines it with its own worldTransform.
Shape *Shape::toPaths(double tolerance, const Matrix2x3 &extra)
{
    auto newGroup = [this] {
        auto *g = new GroupShape;
        g->tag = reinterpret_cast<uintptr_t>(parent);
        g->setConvertedCopy(true);
        return g;
    };
    if (kind() == ShapeKind::Group) {
        GroupShape *g = newGroup();
        for (Shape *c = static_cast<GroupShape *>(this)->firstChild(); c; c = c->nextShape())
            if (Shape *r = c->toPaths(tolerance, extra))
                g->addChild(r, true);
        return g;
    }
    if (kind() == ShapeKind::Array) {
        GroupShape *g = newGroup();
        // The copies belong to this function from here on, so each is deleted once its converted
        // path, a separate object, has been made.
        const QList<Shape *> copies = static_cast<ArrayShape *>(this)->takeInstances();
        for (Shape *c : copies) {
            if (Shape *r = c->toPaths(tolerance, extra))
                g->addChild(r, true);
            delete c;
        }
        return g;
    }
    return convertToPath(tolerance, extra);
}

void Shape::appendSubpaths(QList<Shape *> &out, double tolerance)
{
    appendSubpaths(out, tolerance, Matrix2x3::identity());
}

// Appends new shapes that the owner of the list must delete. Groups are walked depth first and
// leave no trace in the list, and bitmaps add nothing.
void Shape::appendSubpaths(QList<Shape *> &out, double tolerance, const Matrix2x3 &extra)
{
    if (kind() == ShapeKind::Group) {
        for (Shape *c = static_cast<GroupShape *>(this)->firstChild(); c; c = c->nextShape())
            c->appendSubpaths(out, tolerance, extra);
        return;
    }
    if (kind() == ShapeKind::Bitmap)
        return;
    PathShape *path = convertToPath(tolerance, extra);
    if (!path)
        return;
    const auto &prims = path->prims.items;
    bool broken = false;
    // Only joins between successive primitives count. A gap from the last back to the first just
    // means an open path, which is still one run, and a path with fewer than two primitives is
    // passed on whole.
    for (qsizetype i = 0; i + 1 < prims.size() && !broken; ++i)
        broken = !sameVertex(*path, prims[i].p1, prims[i + 1].p0);
    if (!broken) {
        out.append(path);
        return;
    }
    // splitSubpaths looks for breaks by index. That agrees with the test above because the
    // conversion ended by giving equal records one index. It builds new pieces, so the unsplit
    // path is deleted afterwards.
    path->splitSubpaths(out);
    delete path;
}

// ---------------------------------------------------------------------------------------------
// Start choice and leads.

int PathShape::nearestStartPrimitive(const Point2 &point)
{
    // Distances are taken in document space, where the given point lies; under a scaled or skewed
    // transform, local distances could pick another vertex.
    const Matrix2x3 w = worldTransform();
    int best = 0;
    float bestDistance = kFarDistance;
    for (int i = 0; i < prims.size(); ++i) {
        const float d = (w.map(verts.at(prims.at(i).p0).pos()) - point).length();
        // The strict comparison lets the first of several equally near starts win. An empty path
        // answers 0, so the caller must not take the result as a valid index without checking.
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return best;
}

namespace {

// The arc's cubics flattened into one point list, the shared ends of neighbouring cubics
// listed once.
QList<Point2> flattenedArc(Point2 centre, float radius, float from, float to, Point2 shift)
{
    // appendArcBeziers delivers four points per cubic, hence the step of 4 below. The radius may
    // be negative, as addLeadInOut divides a length by a signed angle.
    QList<Point2> cubics;
    appendArcBeziers(centre, radius, from, to, cubics);
    QList<Point2> points;
    QList<Point2> piece;
    for (qsizetype k = 0; k + 3 < cubics.size(); k += 4) {
        piece.clear();
        flattenBezier(cubics[k] + shift, cubics[k + 1] + shift, cubics[k + 2] + shift, cubics[k + 3] + shift,
                      DocumentPrefs::outputTolerance(), piece);
        points.append(points.isEmpty() ? piece : piece.mid(1));
    }
    return points;
}

} // namespace

// Puts a lead before the first primitive, after the last, or both, as a straight line (style 0) or
// an arc (style 1). Any other style adds geometry only when the angle is too small for an arc. New
// vertices go to the end of the list, so existing indices stay valid.
void PathShape::addLeadInOut(bool atStart, bool atEnd, float length, float angle, int style)
{
    if (prims.isEmpty() || (!atStart && !atEnd))
        return;
    const Matrix2x3 w = worldTransform();
    // New vertices are computed in document space and stored in local space.
    const Matrix2x3 toLocal = w.inverted();
    // Flipping the angle by winding direction keeps the leads on the same side of the contour,
    // inside or outside, whichever way it runs.
    if (signedArea(&w) >= 0.0f)
        angle = -angle;
    const float e = angle * kDegreesToRadians;
    // The small-angle test also protects the arc branch, which divides by the angle to get its
    // radius.
    const bool straight = style == 0 || std::fabs(angle) < kMinArcLeadAngle;
    const bool arc = !straight && style == 1;
    auto addVertex = [&](Point2 documentPoint) {
        verts.append(PathVertex::at(toLocal.map(documentPoint)));
        return static_cast<int32_t>(verts.size() - 1);
    };

    if (atStart && (straight || arc)) {
        // Copied by value, because inserting the lead shifts the list while first.p0 is still
        // needed.
        const PathPrimitive first = prims.at(0);
        const Point2 a = w.map(verts.at(first.p0).pos());
        const Point2 b = w.map(verts.at(first.p1).pos());
        const Point2 d = (b - a).normalized();
        // With theta taken this way, (cos theta, -sin theta) is the direction pointing straight
        // back from the path's start.
        const float theta = std::atan2(d.y, -d.x);
        if (straight) {
            // For a path leaving (0, 0) along +x, theta is 180 degrees. A length of 5 starts the
            // lead at (-5, 0) when e is near zero, and at (0, 5) when e is +90 degrees.
            const int32_t v = addVertex({a.x + std::cos(theta + e) * length, a.y - std::sin(theta + e) * length});
            prims.items.insert(0, {PathPrimitive::Line, v, first.p0});
        } else {
            // Radius times angle equals the requested length, so the arc is as long as a straight
            // lead would be. Length 10 at 90 degrees gives 10 / 1.571, a radius of about 6.37. A
            // negative e makes the radius negative as well.
            const float r = length / e;
            QList<Point2> pts = flattenedArc({}, r, -theta - e + kHalfPi, kHalfPi - theta, {});
            const Point2 shift = a - pts.constLast();
            QList<PathPrimitive> lead;
            int32_t from = -1;
            // The last arc point coincides with the path's start after the shift, so it gets no
            // vertex of its own; the closing line runs to first.p0 instead.
            for (qsizetype k = 0; k + 1 < pts.size(); ++k) {
                const int32_t v = addVertex(pts[k] + shift);
                if (from >= 0)
                    lead.append({PathPrimitive::Line, from, v});
                from = v;
            }
            if (from >= 0)
                lead.append({PathPrimitive::Line, from, first.p0});
            // Room is opened at the front in one insertion and then filled, which keeps the lead
            // in walking order and shifts the old primitives once.
            prims.items.insert(0, lead.size(), PathPrimitive{});
            std::copy(lead.cbegin(), lead.cend(), prims.items.begin());
        }
    }

    if (atEnd && (straight || arc)) {
        const PathPrimitive last = prims.items.constLast();
        const Point2 p = w.map(verts.at(last.p0).pos());
        const Point2 q = w.map(verts.at(last.p1).pos());
        const Point2 d = (p - q).normalized();
        const float theta = std::atan2(d.y, -d.x);
        if (straight) {
            // Here e is subtracted where the start adds it, so both leads lean to the same side.
            // For a path arriving at (10, 0) along +x, length 5 and e of +90 degrees end the lead
            // at (10, 5).
            const int32_t v = addVertex({q.x + std::cos(theta - e) * length, q.y - std::sin(theta - e) * length});
            prims.append({PathPrimitive::Line, last.p1, v});
        } else {
            const float r = length / e;
            // This arc is anchored by its first point, which is moved onto the path's end. The
            // loop therefore starts at 1 and continues from last.p1.
            QList<Point2> pts = flattenedArc({}, r, -theta - kHalfPi, e - theta - kHalfPi, {});
            const Point2 shift = q - pts.constFirst();
            int32_t from = last.p1;
            for (qsizetype k = 1; k < pts.size(); ++k) {
                const int32_t v = addVertex(pts[k] + shift);
                prims.append({PathPrimitive::Line, from, v});
                from = v;
            }
        }
    }
    markChanged();
}

// ---------------------------------------------------------------------------------------------
// Cutting by a shape.

namespace {

// Which side of the cutter a document-space point is on, and whether it lies on the cutter's edge,
// both as reported by containsPoint.
struct EndState
{
    bool inside = false;
    bool onEdge = false;
};

// One primitive of the cutter in document space.
struct CutterPrim
{
    // For a line, c0 and c1 are filled but not read, and the box covers just the two ends.
    bool cubic = false;
    Point2 a, c0, c1, b;
    Rect2 box;
};

EndState stateAt(Shape *cutter, Point2 p)
{
    EndState s;
    s.inside = cutter->containsPoint(p, &s.onEdge);
    return s;
}

// Writes one primitive or piece into a result path (local coordinates). whole: the vertex
// records are the source's own and are compared in full; a cut piece compares by position.
void writePiece(PathShape &out, const PathVertex &start, const PathVertex &end, int32_t kind, bool whole)
{
    // A piece that begins where the previous one ended reuses that vertex, so the output stays one
    // connected run; otherwise a new run starts. Only the last vertex is compared, so a closing
    // end is not merged with the run's beginning.
    auto &verts = out.verts.items;
    int32_t s = -1;
    if (!verts.isEmpty()) {
        PathVertex &last = verts.last();
        if (whole ? last == start : last.pos() == start.pos()) {
            s = static_cast<int32_t>(verts.size() - 1);
            // Splitting a curve shortens its handles, so the shared vertex must take the new
            // outgoing one. With whole primitives the full comparison has already shown the handle
            // to be equal.
            if (!whole && kind == PathPrimitive::Cubic)
                last.setC0(start.c0());
        }
    }
    if (s < 0) {
        verts.append(start);
        s = static_cast<int32_t>(verts.size() - 1);
    }
    verts.append(end);
    out.prims.append({kind, s, static_cast<int32_t>(verts.size() - 1)});
}

} // namespace

// Returns true only when both sides receive something; then both answers are new paths that the
// caller owns. On false at most one side is set, and it is this path itself, so answers should be
// disposed of through releaseSplitResult. With an empty path or no cutter both stay null.
bool PathShape::splitByShape(Shape *cutter, Shape **inside, Shape **outside)
{
    *inside = nullptr;
    *outside = nullptr;
    if (verts.isEmpty() || prims.isEmpty() || !cutter)
        return false;
    const Rect2 cutterBounds = cutter->bounds();
    if (!cutterBounds.intersects(bounds())) {
        *outside = this;
        return false;
    }

    // The cutter's primitives in document space.
    QList<CutterPrim> cutterPrims;
    // Without an outline there are no crossings to find, and each primitive goes to a side by
    // containment tests alone.
    if (PathShape *outline = cutter->outlinePath()) {
        const Matrix2x3 cw = cutter->worldTransform();
        for (const PathPrimitive &p : std::as_const(outline->prims.items)) {
            const PathVertex &s = outline->verts.at(p.p0);
            const PathVertex &e = outline->verts.at(p.p1);
            CutterPrim c;
            c.cubic = p.isCubic();
            c.a = cw.map(s.pos());
            c.b = cw.map(e.pos());
            c.c0 = cw.map(s.c0());
            c.c1 = cw.map(e.c1());
            c.box = c.cubic ? boxOf({c.a, c.c0, c.c1, c.b}) : boxOf({c.a, c.b});
            cutterPrims.append(c);
        }
    }

    auto *inResult = new PathShape;
    auto *outResult = new PathShape;
    // Pieces are stored in local coordinates, so both results have to carry this path's base state
    // to appear in the same place.
    inResult->copyBaseFrom(*this);
    outResult->copyBaseFrom(*this);

    const Matrix2x3 w = worldTransform();
    EndState carried;
    int32_t carriedVertex = -1;
    QList<Point2> points;
    QList<float> params;
    QList<float> ts;
    for (const PathPrimitive &prim : std::as_const(prims.items)) {
        const PathVertex &sv = verts.at(prim.p0);
        const PathVertex &ev = verts.at(prim.p1);
        const bool cubic = prim.isCubic();
        const Point2 a = w.map(sv.pos());
        const Point2 b = w.map(ev.pos());
        const CubicBezier docCurve{a, w.map(sv.c0()), w.map(ev.c1()), b};
        const Rect2 box = cubic ? boxOf({a, docCurve.control1, docCurve.control2, b}) : boxOf({a, b});
        auto docPointAt = [&](float t) { return cubic ? docCurve.pointAt(t) : Point2::lerp(a, b, t); };

        // Clear of the cutter's bounds means outside and not on an edge, which is the state
        // carried on to the next primitive without a containment test.
        if (!box.intersects(cutterBounds)) {
            writePiece(*outResult, sv, ev, prim.T, true);
            carried = {};
            carriedVertex = prim.p1;
            continue;
        }

        // A primitive starting at the vertex where the previous one ended reuses that end's state.
        // This saves a containment test and keeps neighbours from disagreeing about their common
        // point.
        EndState startState = carriedVertex == prim.p0 ? carried : stateAt(cutter, a);
        EndState endState = stateAt(cutter, b);

        ts.clear();
        for (const CutterPrim &c : std::as_const(cutterPrims)) {
            if (!c.box.intersects(box))
                continue;
            points.clear();
            params.clear();
            if (!cubic && !c.cubic) {
                Point2 hit;
                if (segmentIntersection(a, b, c.a, c.b, &hit)) {
                    float t = 0.0f;
                    // Only the hit point is known here, so its parameter along this line comes
                    // from projecting it. The cubic cutter case below needs the same, as the
                    // returned parameters belong to the cutter's curve.
                    projectOntoLine(hit, a, b, &t);
                    ts.append(t);
                }
            } else if (!cubic) {
                intersectSegmentBezier(a, b, {c.a, c.c0, c.c1, c.b}, points, params);
                for (Point2 hit : std::as_const(points)) {
                    float t = 0.0f;
                    projectOntoLine(hit, a, b, &t);
                    ts.append(t);
                }
            } else if (!c.cubic) {
                // The arguments are swapped: the cutter supplies the segment and this primitive
                // the curve, so the returned parameters can be used directly.
                intersectSegmentBezier(c.a, c.b, docCurve, points, params);
                ts.append(params);
            } else {
                intersectBeziers(docCurve, {c.a, c.c0, c.c1, c.b}, kCubicCubicTolerance, points, params, 0.0f, 1.0f);
                ts.append(params);
            }
        }
        // Both the search for doubled crossings and the piece-by-piece cutting below rely on
        // ascending order.
        std::stable_sort(ts.begin(), ts.end());

        // The curve meets the cutter exactly at its two ends and nowhere between, so it lies on
        // one side. The ends cannot tell which, so a point just inside the curve decides for both.
        if (cubic && ts.size() == 2 && ts[0] == 0.0f && ts[1] == 1.0f) {
            ts.clear();
            startState = endState = stateAt(cutter, docPointAt(kSideProbeParameter));
        }
        for (qsizetype i = ts.size() - 1; i >= 1; --i) {
            if (i >= ts.size() || ts[i] - ts[i - 1] >= kTouchingParameterGap)
                continue;
            const float t = ts[i];
            // Suppose a line meets a cutter corner and gets 0.5 twice. The probes at 0.501 and
            // 0.499 tell the cases apart: different sides mean a real crossing, and one of the two
            // is kept; the same side means a mere touch, and both go, since one left over would
            // flip the side of all that follows.
            const bool after = stateAt(cutter, docPointAt(t + kTouchingProbeStep)).inside;
            const bool before = stateAt(cutter, docPointAt(t - kTouchingProbeStep)).inside;
            if (after == before) {
                ts.remove(i - 1, 2);
                --i;
            } else {
                ts.remove(i);
            }
        }
        // A cut at an end would make a piece of no length and still switch sides. If the start
        // lies on the edge, a hit at 0.000002 is dropped as that same contact; if it does not, the
        // hit counts as a crossing.
        ts.removeIf([&](float t) {
            return t <= 0.0f || t >= 1.0f || (startState.onEdge && t < kEdgeStartParameter)
                || (endState.onEdge && t > kEdgeEndParameter);
        });

        if (!ts.isEmpty()) {
            // The side is tested once at the start and then alternates at each crossing. For a
            // line from x 0 to 10 and a cutter covering 2 to 6, the crossings are 0.2 and 0.6,
            // giving outside, inside, outside.
            bool toInside = startState.inside;
            auto target = [&]() -> PathShape & { return toInside ? *inResult : *outResult; };
            if (cubic) {
                // Split in local coordinates: an affine map keeps the curve parameters.
                CubicBezier rest{sv.pos(), sv.c0(), ev.c1(), ev.pos()};
                float previous = 0.0f;
                PathVertex from = sv;
                for (float t : std::as_const(ts)) {
                    CubicBezier left, right;
                    // Each crossing is a parameter of the full curve, but the split applies to
                    // what remains of it. After a cut at 0.25, a crossing at 0.75 lies at 0.5 /
                    // 0.75, about 0.667, of the rest.
                    rest.splitAt((t - previous) / (1.0f - previous), &left, &right);
                    from.setC0(left.control1);
                    PathVertex to = PathVertex::at(left.end);
                    to.setC1(left.control2);
                    writePiece(target(), from, to, PathPrimitive::Cubic, false);
                    from = PathVertex::at(right.start);
                    toInside = !toInside;
                    rest = right;
                    previous = t;
                }
                from.setC0(rest.control1);
                // The last piece keeps the source's end record and replaces only its incoming
                // handle, which the splitting has shortened.
                PathVertex to = ev;
                to.setC1(rest.control2);
                writePiece(target(), from, to, PathPrimitive::Cubic, false);
            } else {
                PathVertex from = sv;
                for (float t : std::as_const(ts)) {
                    // Starting from a copy of sv carries its control points to the cut vertex. In
                    // a converted path these hold the power scale.
                    PathVertex to = sv;
                    to.setPos(Point2::lerp(sv.pos(), ev.pos(), t));
                    writePiece(target(), from, to, PathPrimitive::Line, false);
                    from = to;
                    toInside = !toInside;
                }
                writePiece(target(), from, ev, PathPrimitive::Line, false);
            }
        } else {
            // With no cuts left the primitive lies on one side. If its ends disagree, or a curve
            // has both ends on the edge, the ends are no guide, and a point at 0.05 decides
            // instead.
            if (startState.inside != endState.inside || (cubic && startState.onEdge && endState.onEdge))
                startState = endState = stateAt(cutter, docPointAt(kSideProbeParameter));
            const bool whollyInside = startState.inside && endState.inside;
            writePiece(whollyInside ? *inResult : *outResult, sv, ev, prim.T, true);
        }
        carried = endState;
        carriedVertex = prim.p1;
    }
    const bool anyInside = !inResult->prims.isEmpty();
    const bool anyOutside = !outResult->prims.isEmpty();
    if (anyInside && anyOutside) {
        // Only the caches: marking the results output-dirty would flag the whole layer.
        inResult->cacheFlags |= ShapeCache::kGeometryChanged;
        outResult->cacheFlags |= ShapeCache::kGeometryChanged;
        *inside = inResult;
        *outside = outResult;
        return true;
    }
    // Wholly on one side: the answer is this path itself, which stays with its owner.
    delete inResult;
    delete outResult;
    if (anyInside)
        *inside = this;
    else
        *outside = this;
    return false;
}

bool PathShape::splitByCutter(const PathShape &cutter, Shape **inside, Shape **outside)
{
    // The cutter is only read; its bounds and containment caches are filled on the way.
    return splitByShape(const_cast<PathShape *>(&cutter), inside, outside);
}

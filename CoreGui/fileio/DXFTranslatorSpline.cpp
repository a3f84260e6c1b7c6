// The SPLINE entity: a B-spline or NURBS curve becomes one path, exact Bézier pieces where the
// curve allows it, else a sampled polyline with its arcs fitted back.
#include "fileio/DXFTranslator.h"

#include "core/LogHandler.h"
#include "document/DocumentPrefs.h"
#include "document/shapes/GroupShape.h"
#include "document/shapes/PathShape.h"
#include "fileio/SplineData.h"

#include <QDebug>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

const char kLogPrefix[] = "DXF:";

// Bits of group 70, tested singly with &, so a curve can be closed and periodic at once and other
// bits in the group are ignored.
enum SplineFlag : int { kClosed = 1, kPeriodic = 2 };

// The flattening tolerance takes this share of "OutputTolerance", and a further share for
// each size step below, so that small curves keep their shape.
constexpr double kToleranceShare = 0.25;
constexpr double kSmallDiagonal = 5.0; // mm
// Each step down shrinks the tolerance fourfold. With an output tolerance of 0.1, a diagonal of 8
// is sampled at 0.025, one of 3 at 0.00625 and one of 0.5 at 0.0015625.
constexpr double kTinyDiagonal = 1.0;  // mm
// Line fitting only pays on curves larger than this in one direction at least.
constexpr float kLineFitMinSize = 1.0f; // mm
constexpr float kLineFitTol = 0.0001f;
// The arc tolerance halves at the same two diagonals where the flattening tolerance changes.
constexpr float kArcFitTol = 0.0125f;
constexpr float kArcFitTolSmall = 0.00625f;
constexpr float kArcFitTolTiny = 0.003125f;
// A fit-point spline whose last point is its first is closed there.
constexpr float kFitPointCloseGap = 0.001f;

// Resets the handles that no cubic reads. readSpline() sets handles on both ends of a piece before
// it knows whether the piece is a curve, a line or dropped, so stale ones can be left behind.
void clearUnusedControls(PathShape *path)
{
    // A cubic reads c0 of its start vertex and c1 of its end vertex. The two are tracked apart
    // because a vertex between a line and a cubic uses just one of them.
    QList<bool> c0Used(path->verts.size(), false), c1Used(path->verts.size(), false);
    for (const PathPrimitive &p : path->prims.items)
        if (p.isCubic()) {
            c0Used[p.p0] = true;
            c1Used[p.p1] = true;
        }
    for (int i = 0; i < path->verts.size(); ++i) {
        PathVertex &v = path->verts[i];
        if (!c0Used[i])
            v.setC0({PathVertex::kUnsetControlX, PathVertex::kUnsetControlY});
        if (!c1Used[i])
            v.setC1({PathVertex::kUnsetControlX, PathVertex::kUnsetControlY});
    }
}

float distance(Point2 a, Point2 b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}

// The fit-point arithmetic runs in double and is narrowed to float points only when the pieces are
// written out.
struct Vec
{
    double x = 0, y = 0;
};
Vec operator+(Vec a, Vec b) { return {a.x + b.x, a.y + b.y}; }
Vec operator-(Vec a, Vec b) { return {a.x - b.x, a.y - b.y}; }
Vec operator*(double k, Vec a) { return {k * a.x, k * a.y}; }
// Zero when the two vectors are parallel, so its absolute value measures how sharply two chords
// bend.
double cross(Vec a, Vec b) { return a.x * b.y - a.y * b.x; }
double length(Vec a) { return std::hypot(a.x, a.y); }

// An end tangent the file does not give, as CAD estimates it from the five points nearest the
// end (Akima's weights on the chords, the chords beyond the end extrapolated).
Vec estimatedEndTangent(const QList<Vec> &p, bool atStart)
{
    // Needs at least three points, since two chords are read from the end. The caller falls back
    // to the single chord when there are two.
    const qsizetype n = p.size();
    const auto chord = [&](qsizetype k) { return p[k + 1] - p[k]; };
    Vec q0, q1, q2, q3; // the four chords around the end, in order away from it
    if (atStart) {
        // Two real chords are extended outwards by repeating their difference. For points (0,0),
        // (1,0), (2,1) the chords are (1,0) and (1,1), the extrapolated ones (1,-1) and (1,-2),
        // and the resulting tangent is (1,-0.5).
        const Vec c1 = chord(0), c2 = chord(1);
        const Vec before = 2.0 * c1 - c2;
        q0 = 2.0 * before - c1;
        q1 = before;
        q2 = c1;
        q3 = c2;
    } else {
        // Chords keep the direction of travel here too, so the tangent at the end points out of
        // the curve and not back into it.
        const Vec c1 = chord(n - 2), c2 = chord(n - 3);
        const Vec after = 2.0 * c1 - c2;
        q0 = c2;
        q1 = c1;
        q2 = after;
        q3 = 2.0 * after - c1;
    }
    const double v1 = std::fabs(cross(q0, q1));
    const double v2 = std::fabs(cross(q2, q3));
    // With both products zero the chords are parallel, and equal weights avoid dividing zero by
    // zero.
    const double alpha = v1 + v2 > 0 ? v1 / (v1 + v2) : 0.5;
    return (1.0 - alpha) * q1 + alpha * q2;
}

// The cubic through the fit points, as CAD draws a SPLINE given by fit points only: chord-length
// parameters, C2 at every fit point, the end tangents of the file (or estimated ones) with the
// polyline's length as their magnitude. Appends four points per piece; false when the points
// give no curve.
bool fitPointBeziers(const QList<Vec> &points, const Vec *startTangent, const Vec *endTangent, QList<Point2> &out)
{
    // Repeated neighbours are dropped because a zero chord would later be a divisor. A point at a
    // NaN distance fails the comparison and is dropped as well.
    QList<Vec> p;
    for (const Vec &v : points)
        if (p.isEmpty() || length(v - p.constLast()) > 0.0)
            p.append(v);
    const qsizetype n = p.size();
    if (n < 2)
        return false;
    QList<double> h(n - 1);
    double total = 0;
    for (qsizetype i = 0; i + 1 < n; ++i) {
        h[i] = length(p[i + 1] - p[i]);
        total += h[i];
    }
    // The steps now sum to 1. The total can't be zero here, as at least two differing points are
    // left.
    for (double &step : h)
        step /= total;
    // The parameter covers 0 to 1 over the whole curve, so the polyline's length is its average
    // speed and a fitting size for an end derivative. A zero vector is returned as it is, to avoid
    // dividing by its length.
    const auto scaled = [total](Vec t) {
        const double l = length(t);
        return l > 0 ? (total / l) * t : t;
    };
    // A given tangent of zero length counts as missing. With two points both ends use the chord,
    // which gives a straight piece.
    Vec d0 = startTangent && length(*startTangent) > 0 ? *startTangent
             : n >= 3                                 ? estimatedEndTangent(p, true)
                                                      : p[1] - p[0];
    Vec dn = endTangent && length(*endTangent) > 0 ? *endTangent
             : n >= 3                             ? estimatedEndTangent(p, false)
                                                  : p[1] - p[0];
    d0 = scaled(d0);
    dn = scaled(dn);

    // The derivatives at the inner fit points: a tridiagonal system solved in one sweep.
    QList<Vec> d(n);
    d[0] = d0;
    d[n - 1] = dn;
    if (n > 2) {
        // Row k belongs to fit point k + 1, because the two end derivatives are already known.
        const qsizetype m = n - 2;
        QList<double> diag(m), upper(m), lower(m);
        QList<Vec> rhs(m);
        for (qsizetype k = 0; k < m; ++k) {
            const qsizetype i = k + 1;
            lower[k] = h[i];
            diag[k] = 2.0 * (h[i - 1] + h[i]);
            upper[k] = h[i - 1];
            // Each row demands equal second derivatives on both sides of its fit point. For (0,0),
            // (1,0), (2,0) both steps are 0.5 and the end derivatives (2,0), so the right side is
            // 6, less 1 for each end, and 4 / 2 gives the inner derivative (2,0).
            rhs[k] = 3.0 * ((h[i - 1] / h[i]) * (p[i + 1] - p[i]) + (h[i] / h[i - 1]) * (p[i] - p[i - 1]));
        }
        // The known end derivatives move to the right side. With three fit points there is one
        // row, and both subtractions apply to it.
        rhs[0] = rhs[0] - lower[0] * d0;
        rhs[m - 1] = rhs[m - 1] - upper[m - 1] * dn;
        // Elimination without pivoting is enough, as the diagonal is twice the sum of the two
        // other entries in its row.
        for (qsizetype k = 1; k < m; ++k) {
            const double w = lower[k] / diag[k - 1];
            diag[k] -= w * upper[k - 1];
            rhs[k] = rhs[k] - w * rhs[k - 1];
        }
        d[m] = (1.0 / diag[m - 1]) * rhs[m - 1];
        // Runs backwards, since d[k + 2] must be solved before d[k + 1]; for the last inner point
        // that neighbour was set just above.
        for (qsizetype k = m - 2; k >= 0; --k)
            d[k + 1] = (1.0 / diag[k]) * (rhs[k] - upper[k] * d[k + 2]);
    }
    const auto point = [](Vec v) { return Point2(float(v.x), float(v.y)); };
    for (qsizetype i = 0; i + 1 < n; ++i) {
        out.append(point(p[i]));
        // A Bézier handle lies a third of the derivative, scaled by the step, from its end. In the
        // example above that is 0.5 / 3 * 2, a third of the unit chord.
        out.append(point(p[i] + (h[i] / 3.0) * d[i]));
        out.append(point(p[i + 1] - (h[i] / 3.0) * d[i + 1]));
        out.append(point(p[i + 1]));
    }
    return true;
}

// Whether every point and handle of the path is a finite number: fitting near the edge of
// float range can overflow.
bool pointsFinite(const PathShape &path)
{
    for (int i = 0; i < path.verts.size(); ++i) {
        const PathVertex &v = path.verts[i];
        // Handles are tested on lines too, not just where a cubic reads them.
        for (float f : {v.vx, v.vy, v.c0x, v.c0y, v.c1x, v.c1y}) {
            if (!std::isfinite(f))
                return false;
        }
    }
    return true;
}

} // namespace

// Collects the pairs first and builds the path afterwards, since flags, knots and points may come
// in varying order. Control points take precedence: fit points count only when there are none.
void DXFTranslator::readSpline()
{
    SplineData spline;
    int flags = 0;
    bool haveX = false, haveY = false;
    SplinePoint point;
    // Fit points, in document millimetres, and the end tangents as the file gives them.
    QList<Vec> fitPoints;
    double fitX = 0, fitY = 0;
    bool haveFitX = false, haveFitY = false;
    Vec startTangent, endTangent;
    // Bit 1 stands for x and bit 2 for y. A tangent is used only at 3, with both coordinates read;
    // otherwise it is estimated.
    int haveStart = 0, haveEnd = 0;
    // The extremes start inverted so that the first control point sets all four. The size measured
    // is that of the control points, not of the curve itself.
    double minX = std::numeric_limits<double>::max(), minY = minX;
    double maxX = std::numeric_limits<double>::lowest(), maxY = maxX;
    int code = 0;
    QByteArray value;
    // The code is peeked before the pair is read, so the 0 that starts the next entity stays in
    // the stream.
    while (peekCode(code) && code != 0 && readPair(code, value)) {
        switch (code) {
        case 10: point.x = mapX(toReal(value)); haveX = true; break;
        case 20: point.y = mapY(toReal(value)); haveY = true; break;
        case 40: spline.knots.append(toReal(value)); break;
        case 41: spline.weights.append(toReal(value)); break;
        case 70: flags = toInt(value); break;
        case 71: spline.degree = toInt(value); break;
        case 11: fitX = mapX(toReal(value)); haveFitX = true; break;
        case 21: fitY = mapY(toReal(value)); haveFitY = true; break;
        // Tangents are taken as directions; their length in the file is replaced in
        // fitPointBeziers().
        case 12: startTangent.x = toReal(value); haveStart |= 1; break;
        case 22: startTangent.y = toReal(value); haveStart |= 2; break;
        case 13: endTangent.x = toReal(value); haveEnd |= 1; break;
        case 23: endTangent.y = toReal(value); haveEnd |= 2; break;
        // Z coordinates and the declared counts are swallowed here. The lists are as long as the
        // pairs actually read.
        case 30: case 31: case 32: case 33: case 72: case 73: case 74: break;
        default: applyCommonCode(code, value); break;
        }
        // A point is complete once both coordinates have come, in either order. Clearing the flags
        // keeps half of the next point from being paired with the old one.
        if (haveFitX && haveFitY) {
            fitPoints.append({fitX, fitY});
            haveFitX = haveFitY = false;
        }
        if (haveX && haveY) {
            spline.controlPoints.append(point);
            minX = std::min(minX, point.x);
            maxX = std::max(maxX, point.x);
            minY = std::min(minY, point.y);
            maxY = std::max(maxY, point.y);
            haveX = haveY = false;
        }
    }
    // Tested after the loop, so a skipped entity still has its pairs consumed.
    if (skipInvisible && !m_visible)
        return;
    if (spline.controlPoints.isEmpty()) {
        // A spline given by fit points alone: the interpolating cubic through them.
        QList<Point2> b;
        if (!fitPointBeziers(fitPoints, haveStart == 3 ? &startTangent : nullptr, haveEnd == 3 ? &endTangent : nullptr,
                             b)) {
            if (fileLoggingOn)
                qDebug().noquote() << kLogPrefix << "SPLINE without control points or fit points";
            return;
        }
        // From here each way out hands the path to addToParent() or to discardShape().
        auto *path = new PathShape;
        fileShape(path);
        path->verts.append(PathVertex::at(b[0]));
        // Neighbouring pieces share an end point, so b[i] is read for the first piece only. Three
        // fit points give eight Bézier points, three vertices and two cubics.
        for (qsizetype i = 0; i + 3 < b.size(); i += 4) {
            const int last = path->verts.size() - 1;
            path->verts[last].setC0(b[i + 1]);
            PathVertex end = PathVertex::at(b[i + 3]);
            end.setC1(b[i + 2]);
            path->verts.append(end);
            path->prims.append({PathPrimitive::Cubic, last, last + 1});
        }
        const int lastVertex = path->verts.size() - 1;
        // No closing line is added where the ends already coincide, as it would have no length.
        if ((flags & kClosed) && !(path->verts[lastVertex].pos() == path->verts[0].pos()))
            path->prims.append({PathPrimitive::Line, lastVertex, 0});
        if (!pointsFinite(*path)) {
            qWarning().noquote() << kLogPrefix << "SPLINE skipped: its points are out of range";
            discardShape(path);
            return;
        }
        path->closeGaps(kFitPointCloseGap, false);
        addToParent(path);
        return;
    }

    const bool periodic = flags & kPeriodic;
    bool closed = flags & kClosed;
    // The lists are prepared first and then checked against each other; both must be done before
    // the curve is converted or sampled.
    spline.prepare(periodic, closed);
    if (!spline.listsFit()) {
        qWarning().noquote() << kLogPrefix << "SPLINE skipped: degree" << spline.degree << "with"
                             << spline.controlPoints.size() << "control points and" << spline.knots.size()
                             << "knots does not describe a curve";
        return;
    }

    const double width = maxX - minX, height = maxY - minY;
    const double diagonal = std::hypot(width, height);
    double m = double(DocumentPrefs::outputTolerance()) * kToleranceShare;
    if (diagonal < kSmallDiagonal) {
        m *= kToleranceShare;
        if (diagonal < kTinyDiagonal)
            m *= kToleranceShare;
    }

    auto *path = new PathShape;
    fileShape(path);
    bool sampled = false;
    if (spline.toBeziers()) {
        const QList<Point2> &b = spline.beziers;
        for (qsizetype i = 0; i + 3 < b.size(); i += 4) {
            if (path->verts.isEmpty())
                path->verts.append(PathVertex::at(b[i]));
            const int last = path->verts.size() - 1;
            // Set before the piece is classified; clearUnusedControls() takes it back if the piece
            // is not a cubic.
            path->verts[last].setC0(b[i + 1]);
            PathVertex end = PathVertex::at(b[i + 3]);
            end.setC1(b[i + 2]);
            path->verts.append(end);
            // Handles lying on their own ends make a straight piece. One shorter than the
            // tolerance is dropped with its end vertex, and the next piece then starts from the
            // vertex before it, so the path stays connected.
            const bool straight = b[i] == b[i + 1] && b[i + 2] == b[i + 3];
            if (!straight)
                path->prims.append({PathPrimitive::Cubic, last, last + 1});
            else if (distance(b[i + 3], b[i]) < float(m))
                path->verts.items.removeLast();
            else
                path->prims.append({PathPrimitive::Line, last, last + 1});
        }
        // Must come before the ends are merged below, which copies the last vertex's handle to the
        // first.
        clearUnusedControls(path);
    } else {
        if (fileLoggingOn)
            qDebug().noquote() << kLogPrefix << "Didn't direct convert";
        spline.sample(m, periodic);
        sampled = true;
        path->verts.items.reserve(spline.polyline.size());
        path->prims.items.reserve(spline.polyline.size());
        for (const Point2 &p : std::as_const(spline.polyline)) {
            path->verts.append(PathVertex::at(p));
            const int last = path->verts.size() - 1;
            if (last > 0)
                path->prims.append({PathPrimitive::Line, last - 1, last});
        }
    }

    const int last = path->verts.size() - 1;
    // Merges a last vertex lying on the first. With vertices 0 to 4 the final piece 3 to 4 becomes
    // 3 to 0, and vertex 0 takes over the incoming handle. The last primitive must end at that
    // vertex, or removing it would leave an index without a vertex. Clearing the flag prevents a
    // closing line of no length.
    if (last >= 1 && path->verts[last].pos() == path->verts[0].pos() && !path->prims.isEmpty()
        && path->prims[path->prims.size() - 1].p1 == last) {
        path->verts[0].setC1(path->verts[last].c1());
        path->prims[path->prims.size() - 1].p1 = 0;
        path->verts.items.removeLast();
        closed = false;
    }

    if (path->verts.size() < 2) {
        discardShape(path);
        return;
    }
    if (closed)
        path->prims.append({PathPrimitive::Line, path->verts.size() - 1, 0});
    if (width > double(kLineFitMinSize) || height > double(kLineFitMinSize))
        path->LineFit(kLineFitTol);
    // Arcs are sought only in a sampled polyline; converted pieces are exact already. It follows
    // the line fit, and so works on what that leaves.
    if (sampled)
        path->fitArcs(diagonal >= kSmallDiagonal  ? kArcFitTol
                      : diagonal >= kTinyDiagonal ? kArcFitTolSmall
                                                  : kArcFitTolTiny);
    if (!pointsFinite(*path)) {
        qWarning().noquote() << kLogPrefix << "SPLINE skipped: its points are out of range";
        discardShape(path);
        return;
    }
    addToParent(path);
}

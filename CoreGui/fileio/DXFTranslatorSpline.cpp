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

enum SplineFlag : int { kClosed = 1, kPeriodic = 2 };

// The flattening tolerance takes this share of "OutputTolerance", and a further share for
// each size step below, so that small curves keep their shape.
constexpr double kToleranceShare = 0.25;
constexpr double kSmallDiagonal = 5.0; // mm
constexpr double kTinyDiagonal = 1.0;  // mm
// Line fitting only pays on curves larger than this in one direction at least.
constexpr float kLineFitMinSize = 1.0f; // mm
constexpr float kLineFitTol = 0.0001f;
constexpr float kArcFitTol = 0.0125f;
constexpr float kArcFitTolSmall = 0.00625f;
constexpr float kArcFitTolTiny = 0.003125f;

void clearUnusedControls(PathShape *path)
{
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

} // namespace

void DXFTranslator::readSpline()
{
    SplineData spline;
    int flags = 0;
    bool haveX = false, haveY = false;
    SplinePoint point;
    double minX = std::numeric_limits<double>::max(), minY = minX;
    double maxX = std::numeric_limits<double>::lowest(), maxY = maxX;
    int code = 0;
    QByteArray value;
    while (peekCode(code) && code != 0 && readPair(code, value)) {
        switch (code) {
        case 10: point.x = mapX(toReal(value)); haveX = true; break;
        case 20: point.y = mapY(toReal(value)); haveY = true; break;
        case 40: spline.knots.append(toReal(value)); break;
        case 41: spline.weights.append(toReal(value)); break;
        case 70: flags = toInt(value); break;
        case 71: spline.degree = toInt(value); break;
        case 11: case 21: case 30: case 31: case 72: case 73: case 74: break;
        default: applyCommonCode(code, value); break;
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
    if (skipInvisible && !m_visible)
        return;
    // A spline given by fit points alone has no control points to build from.
    if (spline.controlPoints.isEmpty()) {
        if (fileLoggingOn)
            qDebug().noquote() << kLogPrefix << "SPLINE without control points";
        return;
    }

    const bool periodic = flags & kPeriodic;
    bool closed = flags & kClosed;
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
            path->verts[last].setC0(b[i + 1]);
            PathVertex end = PathVertex::at(b[i + 3]);
            end.setC1(b[i + 2]);
            path->verts.append(end);
            const bool straight = b[i] == b[i + 1] && b[i + 2] == b[i + 3];
            if (!straight)
                path->prims.append({PathPrimitive::Cubic, last, last + 1});
            else if (distance(b[i + 3], b[i]) < float(m))
                path->verts.items.removeLast();
            else
                path->prims.append({PathPrimitive::Line, last, last + 1});
        }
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
    if (sampled)
        path->fitArcs(diagonal >= kSmallDiagonal  ? kArcFitTol
                      : diagonal >= kTinyDiagonal ? kArcFitTolSmall
                                                  : kArcFitTolTiny);
    // Fitting near the edge of float range can overflow.
    for (int i = 0; i < path->verts.size(); ++i) {
        const PathVertex &v = path->verts[i];
        for (float f : {v.vx, v.vy, v.c0x, v.c0y, v.c1x, v.c1y}) {
            if (!std::isfinite(f)) {
                qWarning().noquote() << kLogPrefix << "SPLINE skipped: its points are out of range";
                discardShape(path);
                return;
            }
        }
    }
    addToParent(path);
}

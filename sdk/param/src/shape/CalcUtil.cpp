/*
 * Provides plane geometry for points, lines and segments, and converts paths between a plain form
 * and a tagged form. The segment tests build on each other: orientation and widened-box checks
 * decide whether segments meet, and the crossing routines then deliver the points. Clipping
 * against a rectangle reuses the same segment crossing for its four edges. The nested path
 * conversions work from the inside out, each level calling the one below and appending its result
 * to the target. Tolerances are fixed constants, apart from the one the caller passes to the
 * segment tests.
 */
#include "param/shape/CalcUtil.h"

#include "utils/log/Logger.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

using PointF = CalcUtil::PointF;

constexpr double kTurnTol = 1e-6;
constexpr double kParallelTol = 1e-6;
constexpr double kVerticalTol = 1e-8;
constexpr double kCollinearCircleTol = 1e-4;
constexpr double kBoxSlack = 1e-4;
constexpr double kSamePointTol = 1e-4;
// A caller's tolerance above this selects the distance test in onSegment; at or below it the
// collinear test is used.
constexpr double kToleranceModeSwitch = 1e-7;
constexpr double kRadToDeg = 57.29577951308232;
constexpr const char *kLogModule = "Param";

// Tests each axis by itself, so the zone is a square: points 0.00009 apart on both axes are the
// same although their distance is about 0.00013.
bool samePoint(const PointF &a, const PointF &b)
{
    const double dx = a.x - b.x;
    const double dy = a.y - b.y;
    return dx > -kSamePointTol && dx < kSamePointTol && dy > -kSamePointTol && dy < kSamePointTol;
}

// Strictly inside the box of a and b widened by the slack on every side.
bool inWidenedBox(const PointF &p, const PointF &a, const PointF &b)
{
    const double minX = std::min(a.x, b.x);
    const double minY = std::min(a.y, b.y);
    return minX - kBoxSlack < p.x && p.x < minX + std::fabs(a.x - b.x) + kBoxSlack && minY - kBoxSlack < p.y
           && p.y < minY + std::fabs(a.y - b.y) + kBoxSlack;
}

// Expects x and y to be the low corner and the size not to be negative. Points on an edge count as
// inside because of the slack.
bool inRect(const PointF &p, const CalcUtil::RectF &r)
{
    return r.x - kBoxSlack < p.x && p.x < r.x + r.width + kBoxSlack && r.y - kBoxSlack < p.y
           && p.y < r.y + r.height + kBoxSlack;
}

MPointF2d tagged(const PointF &p)
{
    return MPointF2d(p.x, p.y, 0);
}

// Each point gets 0 as its third value; plainPoints goes the other way through toPoint().
std::vector<MPointF2d> taggedPoints(const std::vector<PointF> &points)
{
    std::vector<MPointF2d> out;
    out.reserve(points.size());
    for (const PointF &p : points)
        out.push_back(tagged(p));
    return out;
}

std::vector<PointF> plainPoints(const std::vector<MPointF2d> &points)
{
    std::vector<PointF> out;
    out.reserve(points.size());
    for (const MPointF2d &p : points)
        out.push_back(p.toPoint());
    return out;
}

// The common stretch of two collinear segments, as its two ends taken from the four end points
// and ordered along a→b (along c→d when a and b coincide). When the segments only meet within
// the slack, the two touching ends come back in that order.
std::vector<PointF> collinearOverlap(const PointF &a, const PointF &b, const PointF &c, const PointF &d)
{
    double ux = b.x - a.x;
    double uy = b.y - a.y;
    // Coinciding ends give no direction, and every projection would be 0, so the other segment
    // supplies one.
    if (samePoint(a, b)) {
        ux = d.x - c.x;
        uy = d.y - c.y;
    }
    // The projection is not divided by the length, as only the order of the values matters.
    const auto along = [&](const PointF &p) { return (p.x - a.x) * ux + (p.y - a.y) * uy; };
    const PointF *lo1 = &a;
    const PointF *hi1 = &b;
    if (along(b) < along(a))
        std::swap(lo1, hi1);
    const PointF *lo2 = &c;
    const PointF *hi2 = &d;
    if (along(d) < along(c))
        std::swap(lo2, hi2);
    // The overlap runs from the larger low end to the smaller high end. On the x axis with a=0,
    // b=10, c=15, d=5, the second pair is swapped and the result is 5 to 10.
    const PointF &start = along(*lo2) > along(*lo1) ? *lo2 : *lo1;
    const PointF &end = along(*hi2) < along(*hi1) ? *hi2 : *hi1;
    if (along(end) < along(start))
        return {end, start};
    return {start, end};
}

} // namespace

PointF CalcUtil::getMidPoint(const PointF &a, const PointF &b)
{
    return {(a.x + b.x) * 0.5, (a.y + b.y) * 0.5};
}

double CalcUtil::calcAngleBySide(double a, double b, double c)
{
    return utils::_impl::calcAngleBySides(a, b, c);
}

// The direction runs from a to b, so exchanging the points turns the angle round; the result is in
// degrees.
double CalcUtil::lineAngleX(const PointF &a, const PointF &b)
{
    return utils::_impl::radianOfVector(b.x - a.x, b.y - a.y) * kRadToDeg;
}

double CalcUtil::lineSlope(const PointF &a, const PointF &b)
{
    return utils::_impl::calcSlopeByPoints(a.x, a.y, b.x, b.y, kVerticalTol);
}

bool CalcUtil::getCircleFrom3P(const PointF &a, const PointF &b, const PointF &c, PointF &centre, double &radius)
{
    return utils::_impl::circleFrom3Points(a.x, a.y, b.x, b.y, c.x, c.y, centre.x, centre.y, radius,
                                           kCollinearCircleTol);
}

double CalcUtil::radianOf3Point(const PointF &a, const PointF &b, const PointF &c)
{
    return utils::_impl::radianOf3Point(a.x, a.y, b.x, b.y, c.x, c.y);
}

// Converted before subtracting, so that coordinates far apart cannot overflow the integer type.
double CalcUtil::distance(const PointI &a, const PointI &b)
{
    return utils::_impl::distance(static_cast<double>(a.x) - static_cast<double>(b.x),
                                  static_cast<double>(a.y) - static_cast<double>(b.y));
}

double CalcUtil::distance(const PointF &a, const PointF &b)
{
    return utils::_impl::distance(a.x - b.x, a.y - b.y);
}

double CalcUtil::distanceSmooth(const PointF &a, const PointF &b)
{
    return utils::_impl::distanceSmooth(a.x, a.y, b.x, b.y);
}

double CalcUtil::distancePtToSegSmooth(const PointF &a, const PointF &b, const PointF &c)
{
    return utils::_impl::distancePtToSegSmooth(a.x, a.y, b.x, b.y, c.x, c.y);
}

// Takes the sign of the cross product of the turn a, b, c. For (0,0), (1,0), (1,1) the value is
// -1, so with y pointing up a counter-clockwise turn gives -1 and a clockwise one 1.
// Near-collinear points give 0.
signed char CalcUtil::orientation3P(const PointF &a, const PointF &b, const PointF &c)
{
    const double v = a.x * c.y - a.x * b.y - b.x * c.y - a.y * c.x + b.y * c.x + a.y * b.x;
    if (v > -kTurnTol && v < kTurnTol)
        return 0;
    return v > 0 ? 1 : -1;
}

utils::PointLinePosition CalcUtil::pointAtLineLeftRight(const PointF &a, const PointF &b, const PointF &c)
{
    return utils::_impl::pointLinePosition(a.x, a.y, b.x, b.y, c.x, c.y, kTurnTol);
}

// Clamps p into a box of w by h centred on the origin: with w = 10, an x of 7 becomes 5 and an x
// of -7 becomes -5.
PointF CalcUtil::normalPnt(const PointF &p, double w, double h)
{
    return {std::min(w * 0.5, std::max(-w * 0.5, p.x)), std::min(h * 0.5, std::max(-h * 0.5, p.y))};
}

// The point under test is b, the middle argument, and a and c are the segment's ends. The distance
// helper expects the tested point last, hence the changed order in its call.
bool CalcUtil::onSegment(const PointF &a, const PointF &b, const PointF &c, double tolerance)
{
    if (tolerance > kToleranceModeSwitch)
        return distancePtToSegSmooth(a, c, b) < tolerance;
    // Collinearity alone would accept the whole infinite line; the box limits it to the segment,
    // widened by the slack.
    return orientation3P(a, c, b) == 0 && inWidenedBox(b, a, c);
}

// Treats both pairs as infinite lines, so p may lie outside either pair. Parallel lines give false
// and set p to (0,0).
bool CalcUtil::getTwoLineIntersectPt(const PointF &a, const PointF &b, const PointF &c, const PointF &d, PointF &p)
{
    double x = 0;
    double y = 0;
    const bool crossed = utils::_impl::lineCrossPoint(a.x, a.y, b.x, b.y, c.x, c.y, d.x, d.y, x, y, kParallelTol);
    p = crossed ? PointF(x, y) : PointF(0, 0);
    return crossed;
}

// On parallel lines p is left untouched, but when the lines cross outside the segments p is still
// overwritten. Only a true result makes p usable.
bool CalcUtil::getTwoLineSegIntersectPt(const PointF &a, const PointF &b, const PointF &c, const PointF &d,
                                        PointF &p)
{
    double x = 0;
    double y = 0;
    if (!utils::_impl::lineCrossPoint(a.x, a.y, b.x, b.y, c.x, c.y, d.x, d.y, x, y, kParallelTol))
        return false;
    p = {x, y};
    return inWidenedBox(p, a, b) && inWidenedBox(p, c, d);
}

// Finds the point that lies length beyond b on the way from a. For (0,0), (3,4) and length 10, f
// is 10 / 5 = 2 and p is (9,12).
bool CalcUtil::getExtensionCord(const PointF &a, const PointF &b, double length, PointF &p)
{
    // Coinciding points have no direction and would divide by about zero, so p falls back to b.
    if (samePoint(a, b)) {
        p = b;
        return false;
    }
    const double f = length / distance(a, b);
    p = {b.x + (b.x - a.x) * f, b.y + (b.y - a.y) * f};
    return true;
}

// Returns a code for the kind of contact, not the number of points: 0 for none, 1 for a crossing,
// 2 to 5 for an overlap given as two points, 6 to 9 for an end point within the tolerance, given
// as one point.
int CalcUtil::getTwoLineSegIntersect(const PointF &a, const PointF &b, const PointF &c, const PointF &d,
                                     std::vector<PointF> &points, double tolerance)
{
    points.clear();
    const signed char o1 = orientation3P(a, b, c);
    const signed char o2 = orientation3P(a, b, d);
    const signed char o3 = orientation3P(c, d, a);
    const signed char o4 = orientation3P(c, d, b);
    // The ends of each segment differ in side of the other. Since 0 differs from 1 and -1, an end
    // resting on the other segment is reported here as code 1 too.
    if (o1 != o2 && o3 != o4) {
        PointF p;
        // If the crossing cannot be confirmed the answer is 0 at once; the tolerance tests below
        // are not tried.
        if (!getTwoLineSegIntersectPt(a, b, c, d, p))
            return 0;
        points.push_back(p);
        return 1;
    }
    // Tolerance 0 forces the collinear test whatever the caller passed. The end points are tried
    // in the order c, d, a, b, and the first hit sets the code.
    if (o1 == 0 && onSegment(a, c, b, 0)) {
        points = collinearOverlap(a, b, c, d);
        return 2;
    }
    if (o2 == 0 && onSegment(a, d, b, 0)) {
        points = collinearOverlap(a, b, c, d);
        return 3;
    }
    if (o3 == 0 && onSegment(c, a, d, 0)) {
        points = collinearOverlap(a, b, c, d);
        return 4;
    }
    if (o4 == 0 && onSegment(c, b, d, 0)) {
        points = collinearOverlap(a, b, c, d);
        return 5;
    }
    if (tolerance <= kToleranceModeSwitch)
        return 0;
    // The order here is a, b, c, d, unlike above. The reported point is the end point itself, not
    // its foot on the other segment.
    if (onSegment(c, a, d, tolerance)) {
        points = {a};
        return 6;
    }
    if (onSegment(c, b, d, tolerance)) {
        points = {b};
        return 7;
    }
    if (onSegment(a, c, b, tolerance)) {
        points = {c};
        return 8;
    }
    if (onSegment(a, d, b, tolerance)) {
        points = {d};
        return 9;
    }
    return 0;
}

// Clips segment ab to the rectangle and appends the remaining ends in the direction a to b. The
// return value is the size of the whole list, so whatever it held before is counted too.
std::size_t CalcUtil::secantLineByRect(const PointF &a, const PointF &b, const RectF &rect,
                                       std::vector<PointF> &points)
{
    const double x0 = rect.x;
    const double x1 = rect.x + rect.width;
    const double y0 = rect.y;
    const double y1 = rect.y + rect.height;
    const PointF edges[4][2] = {
        {{x0, y1}, {x0, y0}},
        {{x0, y1}, {x1, y1}},
        {{x1, y1}, {x1, y0}},
        {{x0, y0}, {x1, y0}},
    };
    constexpr int kLastEdge = 3;

    // The first edge crossing that is not the inside end point; the last edge is taken as it is.
    const auto exitPoint = [&](const PointF &inside, PointF &found) {
        for (int i = 0; i <= kLastEdge; ++i) {
            PointF e;
            if (!getTwoLineSegIntersectPt(a, b, edges[i][0], edges[i][1], e))
                continue;
            // An inside end that lies on an edge would otherwise be found as its own exit.
            if (i < kLastEdge && samePoint(e, inside))
                continue;
            found = e;
            return true;
        }
        return false;
    };

    const bool aInside = inRect(a, rect);
    const bool bInside = inRect(b, rect);
    if (aInside && bInside) {
        // A segment wholly inside needs no clipping. By contrast, from (5,5) to (15,5) in a square
        // of 0 to 10 only a is inside, and the exit found on the right edge is (10,5).
        points.push_back(a);
        points.push_back(b);
    } else if (aInside) {
        points.push_back(a);
        PointF e;
        if (exitPoint(a, e))
            points.push_back(e);
    } else if (bInside) {
        PointF e;
        if (exitPoint(b, e))
            points.push_back(e);
        points.push_back(b);
    } else {
        // Only this call's crossings are thinned and ordered; what the list held stays as it was.
        std::vector<PointF> found;
        for (const auto &edge : edges) {
            PointF e;
            if (getTwoLineSegIntersectPt(a, b, edge[0], edge[1], e))
                found.push_back(e);
        }
        // Edges meeting at a corner find the same crossing twice: keep it once, so that a
        // segment that only touches a corner is one point and not a clip of length 0.
        if (found.size() >= 2) {
            // At most two points are kept. The diagonal from (-5,-5) to (15,15) through a square
            // of 0 to 10 gives four crossings, reduced to (0,0) and (10,10).
            std::vector<PointF> kept{found.front()};
            for (std::size_t i = 1; i < found.size(); ++i) {
                if (!samePoint(found[i], kept.front())) {
                    kept.push_back(found[i]);
                    break;
                }
            }
            found = std::move(kept);
        }
        if (found.size() == 2) {
            const PointF &p0 = found[0];
            const PointF &p1 = found[1];
            // Edges are visited in a fixed order, not along the segment. From (15,5) to (-5,5) the
            // left crossing (0,5) is found before (10,5); the opposite signs swap them.
            if ((p1.x - p0.x) * (b.x - a.x) < 0 || (p1.y - p0.y) * (b.y - a.y) < 0)
                std::swap(found[0], found[1]);
        }
        points.insert(points.end(), found.begin(), found.end());
    }
    // A clip is normally nothing or two ends; a single point arises, for instance, when only a
    // corner is touched.
    if (points.size() == 1 || points.size() > 2)
        Logger(LogLevel::Error, kLogModule, "the valid points size is error : %zu", points.size());
    return points.size();
}

void CalcUtil::convertPath(const PathF &from, PathData &to)
{
    to.points = taggedPoints(from.points);
    to.type = from.type;
}

// Paths are appended, whereas bounds and type are overwritten from this source alone, so the
// target should start empty for the bounds to cover its paths.
void CalcUtil::convertPath(const PathsF &from, UnitPath &to)
{
    for (const PathF &path : from.paths) {
        PathData record;
        convertPath(path, record);
        to.paths.push_back(std::move(record));
    }
    to.bounds = from.boundingRect();
    to.type = from.type;
}

void CalcUtil::convertPath(const MultiPathsF &from, ShapePath &to)
{
    for (const PathsF &group : from.groups) {
        UnitPath unit;
        // Only a starting value: the nested conversion replaces it with the group's own type.
        unit.type = 0;
        convertPath(group, unit);
        to.units.push_back(std::move(unit));
    }
    to.bounds = from.boundingRect();
}

void CalcUtil::convertPath(const PathData &from, PathF &to)
{
    to.points = plainPoints(from.points);
    to.type = from.type;
}

// Bounds are not carried over, as the plain form computes them on request through boundingRect().
void CalcUtil::convertPath(const UnitPath &from, PathsF &to)
{
    for (const PathData &record : from.paths) {
        PathF path;
        convertPath(record, path);
        to.paths.push_back(std::move(path));
    }
    to.type = from.type;
}

void CalcUtil::convertPath(const ShapePath &from, MultiPathsF &to)
{
    for (const UnitPath &unit : from.units) {
        PathsF group;
        group.type = 0;
        convertPath(unit, group);
        to.groups.push_back(std::move(group));
    }
}

// Wraps a single path, taking the bounds from its points: (2,3) and (5,1) give x 2, y 1, width 3,
// height 2. The target's type is left alone.
void CalcUtil::convertPath(const PathData &from, UnitPath &to)
{
    if (from.points.empty()) {
        to.bounds = RectF();
    } else {
        // Extreme start values let the first point set all four limits. The upper limits start at
        // -max() because min() of a double is a small positive number. An empty path is handled
        // apart, since these values would give a meaningless size.
        double minX = std::numeric_limits<double>::max();
        double minY = std::numeric_limits<double>::max();
        double maxX = -std::numeric_limits<double>::max();
        double maxY = -std::numeric_limits<double>::max();
        for (const MPointF2d &p : from.points) {
            minX = std::min(minX, p.x);
            minY = std::min(minY, p.y);
            maxX = std::max(maxX, p.x);
            maxY = std::max(maxY, p.y);
        }
        to.bounds = RectF(minX, minY, maxX - minX, maxY - minY);
    }
    to.paths.push_back(from);
}

void CalcUtil::convertPath(const UnitPath &from, ShapePath &to)
{
    to.bounds = from.bounds;
    to.units.push_back(from);
}

/*
 * Computes plane geometry for float and double from a single set of templates: each formula is
 * written once in the unnamed namespace, and the overloads below only pick the type. The functions
 * share no state and report through return values or reference outputs; those returning bool write
 * their outputs only on success. Angles come in two units: the functions named after radians
 * return radians, while the triangle and polar functions use degrees.
 */
#include "utils/Geometry.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace utils {

namespace {

// Declared without a body, so a type other than float or double fails to compile instead of using
// the wrong masks.
template <typename T> struct Bits;
template <> struct Bits<float>
{
    using Unsigned = std::uint32_t;
    using Signed = std::int32_t;
    static constexpr Unsigned kSign = 0x80000000u;
    static constexpr Unsigned kInfinity = 0x7F800000u; // also the exponent field
    static constexpr Signed kInvSqrtMagic = 0x5F375A86;
};
template <> struct Bits<double>
{
    using Unsigned = std::uint64_t;
    using Signed = std::int64_t;
    static constexpr Unsigned kSign = 0x8000000000000000ull;
    static constexpr Unsigned kInfinity = 0x7FF0000000000000ull;
    static constexpr Signed kInvSqrtMagic = 0x5FE6EB50C7AA19F9ll;
};

template <typename T> typename Bits<T>::Unsigned bitsOf(T x)
{
    typename Bits<T>::Unsigned u;
    // Copying the bytes reads the representation without breaking the aliasing rules, as a pointer
    // cast would.
    std::memcpy(&u, &x, sizeof u);
    return u;
}

// With the sign cleared, a NaN has a full exponent and a nonzero fraction, so its bits compare
// above infinity: 0x7FC00000 is greater than 0x7F800000.
template <typename T> bool isNaNT(T x)
{
    return (bitsOf(x) & ~Bits<T>::kSign) > Bits<T>::kInfinity;
}

template <typename T> bool isInfT(T x)
{
    return (bitsOf(x) & ~Bits<T>::kSign) == Bits<T>::kInfinity;
}

template <typename T> bool isFiniteT(T x)
{
    return (bitsOf(x) & Bits<T>::kInfinity) != Bits<T>::kInfinity;
}

template <typename T> constexpr T radToDeg();
template <> constexpr float radToDeg<float>() { return kRadToDegF; }
template <> constexpr double radToDeg<double>() { return kRadToDeg; }
template <typename T> constexpr T degToRad();
template <> constexpr float degToRad<float>() { return kDegToRadF; }
template <> constexpr double degToRad<double>() { return kDegToRad; }

template <typename T> T distanceT(T dx, T dy)
{
    return std::sqrt(dx * dx + dy * dy);
}

// Takes the larger axis gap instead of the straight-line length: (0,0) to (3,4) gives 4, not 5.
template <typename T> T distanceSmoothT(T x1, T y1, T x2, T y2)
{
    return std::max(std::abs(x1 - x2), std::abs(y1 - y2));
}

// Measures the detour from point 1 to point 2 by way of point 3, not the perpendicular distance.
// It is 0 on the segment; for (0,0), (4,0) and the point (0,3) it is 3 + 5 - 4 = 4.
template <typename T> T distancePtToSegSmoothT(T x1, T y1, T x2, T y2, T x3, T y3)
{
    return std::abs(std::hypot(x1 - x3, y1 - y3) + std::hypot(x2 - x3, y2 - y3) - std::hypot(x1 - x2, y1 - y2));
}

template <typename T> T radianOfVectorT(T x, T y)
{
    // atan2 answers between -pi and pi; only the negative half is shifted, so the result is not
    // negative.
    T angle = std::atan2(y, x);
    if (angle < 0)
        angle += static_cast<T>(kFullTurn);
    return angle;
}

// Law of cosines for the angle opposite c, in degrees: sides 3, 4, 5 give acos(0), which is 90.
template <typename T> T calcAngleBySidesT(T a, T b, T c)
{
    // Sides that cannot form a triangle, or only a flat one, give 0. A zero side also ends here,
    // before the division by 2ab.
    if (c >= a + b || b >= a + c || a >= b + c)
        return 0;
    return std::acos((a * a + b * b - c * c) / (2 * a * b)) * radToDeg<T>();
}

template <typename T> T calcSlopeByPointsT(T x1, T y1, T x2, T y2, double eps)
{
    const T dx = x2 - x1;
    // A nearly vertical line gives the largest finite value, whichever way it runs, so callers
    // have to test for that value.
    if (-eps < static_cast<double>(dx) && static_cast<double>(dx) < eps)
        return std::numeric_limits<T>::max();
    return (y2 - y1) / dx;
}

// The determinant and sums in double for both forms: the float form's contract.
template <typename T>
bool circleFrom3PointsT(T x1, T y1, T x2, T y2, T x3, T y3, T &cx, T &cy, T &r, double eps)
{
    const double ax = x1, ay = y1, bx = x2, by = y2, qx = x3, qy = y3;
    // Twice the signed area of the triangle. Near 0 the points are collinear or coincide, and no
    // circle is defined.
    const double det = (ax - qx) * (ay - by) - (ay - qy) * (ax - bx);
    if (-eps < det && det < eps)
        return false;
    // The right-hand sides of the two perpendicular bisector equations, solved below by Cramer's
    // rule. For (0,0), (2,0), (0,2) both are -2 and det is -4, so the centre is (1,1).
    const double s12 = 0.5 * ((ax * ax - bx * bx) + (ay * ay - by * by));
    const double s13 = 0.5 * ((ax * ax - qx * qx) + (ay * ay - qy * qy));
    const double centreX = (s13 * (ay - by) - s12 * (ay - qy)) / det;
    const double centreY = (s12 * (ax - qx) - s13 * (ax - bx)) / det;
    cx = static_cast<T>(centreX);
    cy = static_cast<T>(centreY);
    r = static_cast<T>(std::sqrt((ax - centreX) * (ax - centreX) + (ay - centreY) * (ay - centreY)));
    return true;
}

// The angle at point 2, between 0 and pi. Cross and dot product go to atan2, so no lengths are
// needed, and abs drops the turning direction: (1,0), (0,0), (0,1) gives pi/2.
template <typename T> T radianOf3PointT(T x1, T y1, T x2, T y2, T x3, T y3)
{
    const T ux = x1 - x2, uy = y1 - y2, vx = x3 - x2, vy = y3 - y2;
    return std::abs(std::atan2(ux * vy - uy * vx, ux * vx + uy * vy));
}

template <typename T> PointLinePosition pointLinePositionT(T x1, T y1, T x2, T y2, T x3, T y3, double eps)
{
    // Cross product seen from point 3, positive when that point lies left of the direction from 1
    // to 2 with y pointing up. It is an area, so the distance that eps tolerates shrinks as the
    // segment grows.
    const double h = (double(x1) - x3) * (double(y2) - y3) - (double(x2) - x3) * (double(y1) - y3);
    if (std::abs(h) <= eps)
        return PointLinePosition::OnLine;
    return h > eps ? PointLinePosition::PositiveSide : PointLinePosition::NegativeSide;
}

template <typename T> bool isLineCrossT(T x1, T y1, T x2, T y2, T x3, T y3, T x4, T y4)
{
    // Disjoint bounding boxes rule out a crossing. This step is needed for collinear segments:
    // (0,0)-(1,0) and (2,0)-(3,0) make both products below 0, which would pass as a crossing.
    if (std::min(x3, x4) > std::max(x1, x2) || std::min(y3, y4) > std::max(y1, y2)
        || std::min(x1, x2) > std::max(x3, x4) || std::min(y1, y2) > std::max(y3, y4))
        return false;
    const double ax = x1, ay = y1, bx = x2, by = y2, cx = x3, cy = y3, dx = x4, dy = y4;
    // A positive product means both ends of one segment lie strictly on the same side of the
    // other. Zero passes, so touching ends count as crossing.
    if (((ax - cx) * (dy - cy) - (ay - cy) * (dx - cx)) * ((bx - cx) * (dy - cy) - (by - cy) * (dx - cx)) > 0)
        return false;
    if (((cx - ax) * (by - ay) - (cy - ay) * (bx - ax)) * ((dx - ax) * (by - ay) - (dy - ay) * (bx - ax)) > 0)
        return false;
    return true;
}

// Intersects the infinite lines, so the point may lie outside both segments; isLineCrossT answers
// for the segments themselves.
template <typename T>
bool lineCrossPointT(T x1, T y1, T x2, T y2, T x3, T y3, T x4, T y4, T &x, T &y, double eps)
{
    const double ax = x1, ay = y1, bx = x2, by = y2, cx = x3, cy = y3, dx = x4, dy = y4;
    const double m = (dx - cx) * (by - ay);
    const double o = (dy - cy) * (bx - ax);
    // Cross product of the two directions, near 0 for parallel lines. For (0,0)-(2,2) and
    // (0,2)-(2,0), m is 4, o is -4 and d is 8, giving the point (1,1).
    const double d = m - o;
    if (std::abs(d) < eps)
        return false;
    // Rounded to single precision in both forms: the callers' frames carry floats.
    x = static_cast<T>(static_cast<float>(((dx - cx) * (bx - ax) * (cy - ay) + m * ax - o * cx) / d));
    y = static_cast<T>(static_cast<float>(-(((dy - cy) * (by - ay) * (cx - ax) + o * ay - m * cy) / d)));
    return true;
}

// Approximates 1/sqrt(x) for positive x. An input of 0 gives a large finite number, not infinity.
template <typename T> T invertSqrtRootT(T x)
{
    using Signed = typename Bits<T>::Signed;
    Signed i;
    std::memcpy(&i, &x, sizeof i);
    // Shifting the bits halves the exponent and subtracting negates it, which yields a first
    // estimate of the root's inverse.
    i = Bits<T>::kInvSqrtMagic - (i >> 1);
    T y;
    std::memcpy(&y, &i, sizeof y);
    // One Newton step refines the estimate; an exact one stays put: x = 4, y = 0.5 gives 0.5 *
    // (1.5 - 0.5) = 0.5.
    return y * (static_cast<T>(1.5) - static_cast<T>(0.5) * x * y * y);
}

template <typename T> void polarToRectT(T radius, T angleDegrees, T &first, T &second)
{
    const T angle = angleDegrees * degToRad<T>();
    // The sine comes first, so radius 2 at 90 degrees gives first = 2 and second near 0. To
    // convert back, pass second as x and first as y to rectToPolar.
    first = radius * std::sin(angle);
    second = radius * std::cos(angle);
}

// The angle is in degrees and, unlike in radianOfVectorT, stays negative below the x axis.
template <typename T> void rectToPolarT(T x, T y, T &radius, T &angleDegrees)
{
    radius = std::sqrt(x * x + y * y);
    angleDegrees = std::atan2(y, x) * radToDeg<T>();
}

} // namespace

namespace _impl {

bool isNaN(float x) { return isNaNT(x); }
bool isNaN(double x) { return isNaNT(x); }
bool isInf(float x) { return isInfT(x); }
bool isInf(double x) { return isInfT(x); }
bool isFinite(float x) { return isFiniteT(x); }
bool isFinite(double x) { return isFiniteT(x); }

float distance(float dx, float dy) { return distanceT(dx, dy); }
double distance(double dx, double dy) { return distanceT(dx, dy); }

float distanceSmooth(float x1, float y1, float x2, float y2) { return distanceSmoothT(x1, y1, x2, y2); }
double distanceSmooth(double x1, double y1, double x2, double y2) { return distanceSmoothT(x1, y1, x2, y2); }

float distancePtToSegSmooth(float x1, float y1, float x2, float y2, float x3, float y3)
{
    return distancePtToSegSmoothT(x1, y1, x2, y2, x3, y3);
}
double distancePtToSegSmooth(double x1, double y1, double x2, double y2, double x3, double y3)
{
    return distancePtToSegSmoothT(x1, y1, x2, y2, x3, y3);
}

float radianOfVector(float x, float y) { return radianOfVectorT(x, y); }
double radianOfVector(double x, double y) { return radianOfVectorT(x, y); }

float calcAngleBySides(float a, float b, float c) { return calcAngleBySidesT(a, b, c); }
double calcAngleBySides(double a, double b, double c) { return calcAngleBySidesT(a, b, c); }

float calcSlopeByPoints(float x1, float y1, float x2, float y2, double eps)
{
    return calcSlopeByPointsT(x1, y1, x2, y2, eps);
}
double calcSlopeByPoints(double x1, double y1, double x2, double y2, double eps)
{
    return calcSlopeByPointsT(x1, y1, x2, y2, eps);
}

bool circleFrom3Points(float x1, float y1, float x2, float y2, float x3, float y3, float &cx, float &cy, float &r,
                       double eps)
{
    return circleFrom3PointsT(x1, y1, x2, y2, x3, y3, cx, cy, r, eps);
}
bool circleFrom3Points(double x1, double y1, double x2, double y2, double x3, double y3, double &cx, double &cy,
                       double &r, double eps)
{
    return circleFrom3PointsT(x1, y1, x2, y2, x3, y3, cx, cy, r, eps);
}

float radianOf3Point(float x1, float y1, float x2, float y2, float x3, float y3)
{
    return radianOf3PointT(x1, y1, x2, y2, x3, y3);
}
double radianOf3Point(double x1, double y1, double x2, double y2, double x3, double y3)
{
    return radianOf3PointT(x1, y1, x2, y2, x3, y3);
}

PointLinePosition pointLinePosition(float x1, float y1, float x2, float y2, float x3, float y3, double eps)
{
    return pointLinePositionT(x1, y1, x2, y2, x3, y3, eps);
}
PointLinePosition pointLinePosition(double x1, double y1, double x2, double y2, double x3, double y3, double eps)
{
    return pointLinePositionT(x1, y1, x2, y2, x3, y3, eps);
}

bool isLineCross(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4)
{
    return isLineCrossT(x1, y1, x2, y2, x3, y3, x4, y4);
}
bool isLineCross(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4)
{
    return isLineCrossT(x1, y1, x2, y2, x3, y3, x4, y4);
}

bool lineCrossPoint(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4, float &x,
                    float &y, double eps)
{
    return lineCrossPointT(x1, y1, x2, y2, x3, y3, x4, y4, x, y, eps);
}
bool lineCrossPoint(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4,
                    double &x, double &y, double eps)
{
    return lineCrossPointT(x1, y1, x2, y2, x3, y3, x4, y4, x, y, eps);
}

} // namespace _impl

// Returns the binomial coefficient itself, not its logarithm. Logarithms are summed so that the
// factorial products cannot overflow, and exp undoes them at the end. With k = 0 both sums are
// empty and the result is 1.
std::uint64_t LogBinomial(std::uint64_t n, std::uint64_t k)
{
    // Unsigned loop bounds, as the callers rely on: k > n leaves the first sum empty.
    double numerator = 0;
    for (std::uint64_t i = n; i > n - k; --i)
        numerator += std::log(static_cast<double>(i));
    double denominator = 0;
    for (std::uint64_t j = k; j >= 1; --j)
        denominator += std::log(static_cast<double>(j));
    return static_cast<std::uint64_t>(std::exp(numerator - denominator));
}

float invertSqrtRoot(float x) { return invertSqrtRootT(x); }
double invertSqrtRoot(double x) { return invertSqrtRootT(x); }

void polarToRect(float radius, float angleDegrees, float &first, float &second)
{
    polarToRectT(radius, angleDegrees, first, second);
}
void polarToRect(double radius, double angleDegrees, double &first, double &second)
{
    polarToRectT(radius, angleDegrees, first, second);
}

void rectToPolar(float x, float y, float &radius, float &angleDegrees)
{
    rectToPolarT(x, y, radius, angleDegrees);
}
void rectToPolar(double x, double y, double &radius, double &angleDegrees)
{
    rectToPolarT(x, y, radius, angleDegrees);
}

} // namespace utils

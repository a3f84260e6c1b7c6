#pragma once

// Stateless plane-geometry and numeric helpers, each in a float and a double form. Points go
// as separate coordinates; eps is a double in both forms. The float forms compute in single
// precision but compare differences, determinants and cross products against eps in double.
// Angles are radians in utils::_impl except calcAngleBySides, which answers degrees;
// polarToRect and rectToPolar take and give degrees.

#include "utils_export.h"

#include <cstdint>

namespace utils {

enum class PointLinePosition : std::int32_t {
    OnLine = 0,
    PositiveSide = 1,
    NegativeSide = -1,
};

constexpr double kRadToDeg = 57.29577951308232;
constexpr float kRadToDegF = 57.29578f;
constexpr double kDegToRad = 0.017453292519943295;
constexpr float kDegToRadF = 0.017453292f;
constexpr double kFullTurn = 6.283185307179586;

namespace _impl {

// Classification by bit pattern, so it holds whatever the floating-point mode.
UTILS_EXPORT bool isNaN(float x);
UTILS_EXPORT bool isNaN(double x);
UTILS_EXPORT bool isInf(float x);
UTILS_EXPORT bool isInf(double x);
UTILS_EXPORT bool isFinite(float x);
UTILS_EXPORT bool isFinite(double x);

// sqrt(dx² + dy²).
UTILS_EXPORT float distance(float dx, float dy);
UTILS_EXPORT double distance(double dx, double dy);

// max(|x1 − x2|, |y1 − y2|).
UTILS_EXPORT float distanceSmooth(float x1, float y1, float x2, float y2);
UTILS_EXPORT double distanceSmooth(double x1, double y1, double x2, double y2);

// |P1P3| + |P2P3| − |P1P2| in magnitude: 0 when P3 lies on the segment P1P2.
UTILS_EXPORT float distancePtToSegSmooth(float x1, float y1, float x2, float y2, float x3, float y3);
UTILS_EXPORT double distancePtToSegSmooth(double x1, double y1, double x2, double y2, double x3, double y3);

// The direction of (x, y) in [0, 2π).
UTILS_EXPORT float radianOfVector(float x, float y);
UTILS_EXPORT double radianOfVector(double x, double y);

// The angle opposite side c of the triangle with sides a, b, c, in degrees; 0 when the
// sides make no triangle.
UTILS_EXPORT float calcAngleBySides(float a, float b, float c);
UTILS_EXPORT double calcAngleBySides(double a, double b, double c);

// (y2 − y1) / (x2 − x1); the largest finite value when |x2 − x1| < eps.
UTILS_EXPORT float calcSlopeByPoints(float x1, float y1, float x2, float y2, double eps);
UTILS_EXPORT double calcSlopeByPoints(double x1, double y1, double x2, double y2, double eps);

// The circle through three points; false, outputs untouched, when they are collinear
// within eps. The float form sums in double.
UTILS_EXPORT bool circleFrom3Points(float x1, float y1, float x2, float y2, float x3, float y3,
                                    float &cx, float &cy, float &r, double eps);
UTILS_EXPORT bool circleFrom3Points(double x1, double y1, double x2, double y2, double x3, double y3,
                                    double &cx, double &cy, double &r, double eps);

// The unsigned angle at P2 between the rays to P1 and P3, in [0, π].
UTILS_EXPORT float radianOf3Point(float x1, float y1, float x2, float y2, float x3, float y3);
UTILS_EXPORT double radianOf3Point(double x1, double y1, double x2, double y2, double x3, double y3);

// The orientation of P1, P2, P3: PositiveSide when they turn counter-clockwise (y up).
UTILS_EXPORT PointLinePosition pointLinePosition(float x1, float y1, float x2, float y2, float x3, float y3,
                                                 double eps);
UTILS_EXPORT PointLinePosition pointLinePosition(double x1, double y1, double x2, double y2, double x3,
                                                 double y3, double eps);

// Whether the segments P1P2 and P3P4 meet; touching counts. No tolerance.
UTILS_EXPORT bool isLineCross(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4);
UTILS_EXPORT bool isLineCross(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                              double y4);

// The intersection of the infinite lines P1P2 and P3P4; false, outputs untouched, when they
// are parallel within eps. Both forms round the point to single precision, so the double
// form answers doubles that hold float values.
UTILS_EXPORT bool lineCrossPoint(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4,
                                 float &x, float &y, double eps);
UTILS_EXPORT bool lineCrossPoint(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
                                 double y4, double &x, double &y, double eps);

} // namespace _impl

// n over k through sums of logarithms, truncated toward zero: may be one below the exact
// coefficient. k > n gives the truncation of 1/k!.
UTILS_EXPORT std::uint64_t LogBinomial(std::uint64_t n, std::uint64_t k);

// Approximate 1/sqrt(x): the bit-pattern estimate and one Newton step. x is not checked.
UTILS_EXPORT float invertSqrtRoot(float x);
UTILS_EXPORT double invertSqrtRoot(double x);

// first = r·sin(angle), second = r·cos(angle), the angle in degrees from the second axis.
UTILS_EXPORT void polarToRect(float radius, float angleDegrees, float &first, float &second);
UTILS_EXPORT void polarToRect(double radius, double angleDegrees, double &first, double &second);

// radius = |(x, y)|, angle = atan2(y, x) in degrees from the x axis. Not the inverse of
// polarToRect, whose angle runs from the other axis.
UTILS_EXPORT void rectToPolar(float x, float y, float &radius, float &angleDegrees);
UTILS_EXPORT void rectToPolar(double x, double y, double &radius, double &angleDegrees);

} // namespace utils

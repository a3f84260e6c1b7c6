#pragma once
// A 2-D point or vector in document millimetres (single precision), plus the vector,
// distance and projection functions the curve kernels and every shape kind rest on.
// Double-precision points are QPointF.

#include <QPointF>

#include <cmath>

class QDebug;

namespace geom {
// Squared lengths below this are taken as zero.
inline constexpr float kZeroLengthSquared = 1e-11f;
// Below this a length is too short to divide by.
inline constexpr float kMinNormalizeLength = 1e-9f;
// Points closer than this on both axes are the same point.
inline constexpr float kPointsEqualTol = 1e-4f;
// The double-precision twins of the guards above.
inline constexpr double kZeroLengthSquaredD = 1e-21;
inline constexpr double kMinNormalizeLengthD = 1e-21;
inline constexpr double kMinNormalizedLengthD = 1e-13;
} // namespace geom

struct Point2
{
    float x = 0.0f;
    float y = 0.0f;

    constexpr Point2() = default;
    constexpr Point2(float px, float py) : x(px), y(py) {}

    static Point2 fromQPointF(const QPointF &p)
    {
        return {static_cast<float>(p.x()), static_cast<float>(p.y())};
    }
    QPointF toQPointF() const { return {x, y}; }

    constexpr float lengthSquared() const { return x * x + y * y; }
    constexpr float dot(Point2 o) const { return x * o.x + y * o.y; }
    // z of the 3-D cross product: positive when o lies counter-clockwise of this.
    constexpr float cross(Point2 o) const { return x * o.y - y * o.x; }

    float length() const
    {
        const float sq = lengthSquared();
        return sq < geom::kZeroLengthSquared ? 0.0f : std::sqrt(sq);
    }

    void normalize()
    {
        const float sq = lengthSquared();
        if (sq < geom::kZeroLengthSquared)
            return;
        const float len = std::sqrt(sq);
        if (len > geom::kMinNormalizeLength) {
            const float f = 1.0f / len;
            x *= f;
            y *= f;
        }
    }

    Point2 normalized() const
    {
        float f = 1.0f;
        const float sq = lengthSquared();
        if (sq >= geom::kZeroLengthSquared) {
            const float len = std::sqrt(sq);
            if (len > geom::kMinNormalizeLength)
                f = 1.0f / len;
        }
        return {x * f, y * f};
    }

    // A vector too short to normalise is returned multiplied by len.
    Point2 withLength(float len) const { return normalized() * len; }

    static constexpr Point2 lerp(Point2 a, Point2 b, float t)
    {
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
    }

    // Strict on both axes.
    bool equalsWithin(Point2 other, float tol) const
    {
        return std::fabs(x - other.x) < tol && std::fabs(y - other.y) < tol;
    }

    constexpr Point2 operator+(Point2 o) const { return {x + o.x, y + o.y}; }
    constexpr Point2 operator-(Point2 o) const { return {x - o.x, y - o.y}; }
    constexpr Point2 operator-() const { return {-x, -y}; }
    constexpr Point2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Point2 operator/(float s) const { return {x / s, y / s}; }
    constexpr Point2 &operator+=(Point2 o) { x += o.x; y += o.y; return *this; }
    constexpr Point2 &operator-=(Point2 o) { x -= o.x; y -= o.y; return *this; }
    constexpr Point2 &operator*=(float s) { x *= s; y *= s; return *this; }
    // Exact comparison; use pointsNearlyEqual or equalsWithin for a tolerance.
    constexpr bool operator==(const Point2 &) const = default;
};

constexpr Point2 operator*(float s, Point2 p) { return p * s; }

// Writes "Point2(x, y)".
QDebug operator<<(QDebug dbg, Point2 p);

inline bool pointsNearlyEqual(Point2 a, Point2 b)
{
    return std::fabs(a.x - b.x) < geom::kPointsEqualTol && std::fabs(a.y - b.y) < geom::kPointsEqualTol;
}

inline double vectorLengthD(double x, double y)
{
    const double sq = x * x + y * y;
    return sq < geom::kZeroLengthSquaredD ? 0.0 : std::sqrt(sq);
}

inline void normalizeD(QPointF &p)
{
    const double sq = p.x() * p.x() + p.y() * p.y();
    if (sq < geom::kZeroLengthSquaredD)
        return;
    const double len = std::sqrt(sq);
    if (len <= geom::kMinNormalizeLengthD)
        return;
    const double f = 1.0 / len;
    p.setX(p.x() * f);
    p.setY(p.y() * f);
}

inline QPointF normalizedD(QPointF p)
{
    double f = 1.0;
    const double sq = p.x() * p.x() + p.y() * p.y();
    if (sq >= geom::kZeroLengthSquaredD) {
        const double len = std::sqrt(sq);
        if (len > geom::kMinNormalizedLengthD)
            f = 1.0 / len;
    }
    return {p.x() * f, p.y() * f};
}

// Perpendicular distance from p to the infinite line through a and b (a != b).
inline float distanceToLine(Point2 p, Point2 a, Point2 b)
{
    const Point2 ab = b - a;
    const float l2 = std::fabs(ab.lengthSquared());
    const float l = std::sqrt(l2);
    return std::fabs(((a.y - p.y) * ab.x - (a.x - p.x) * ab.y) / l2) * l;
}

// The distance of distanceToLine; *t is the parameter of the foot point along a->b, not clamped.
inline float projectOntoLine(Point2 p, Point2 a, Point2 b, float *t)
{
    const Point2 ab = b - a;
    const float l2 = std::fabs(ab.lengthSquared());
    const float l = std::sqrt(l2);
    *t = (p - a).dot(ab) / l2;
    return std::fabs(((a.y - p.y) * ab.x - (a.x - p.x) * ab.y) / l2) * l;
}

inline double projectOntoLineD(QPointF p, QPointF a, QPointF b, double *t)
{
    const double abx = b.x() - a.x();
    const double aby = b.y() - a.y();
    const double l2 = std::fabs(abx * abx + aby * aby);
    const double l = std::sqrt(l2);
    *t = ((p.x() - a.x()) * abx + (p.y() - a.y()) * aby) / l2;
    return std::fabs(((a.y() - p.y()) * abx - (a.x() - p.x()) * aby) / l2) * l;
}

// Double precision, except that the length factor comes from the square rounded to float.
inline double distanceToLineD(QPointF p, QPointF a, QPointF b)
{
    const double abx = b.x() - a.x();
    const double aby = b.y() - a.y();
    const double l2 = std::fabs(abx * abx + aby * aby);
    const double l = std::sqrt(static_cast<float>(l2));
    return std::fabs(((a.y() - p.y()) * abx - (a.x() - p.x()) * aby) / l2) * l;
}

inline float distanceToSegment(Point2 p, Point2 a, Point2 b)
{
    float t = 0.0f;
    const float d = projectOntoLine(p, a, b, &t);
    if (t < 0.0f)
        return (p - a).length();
    if (t > 1.0f)
        return (p - b).length();
    return d;
}

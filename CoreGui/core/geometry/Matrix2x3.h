#pragma once
// A 2-D affine transform in the row-vector convention of QTransform: (x, y) maps to
// (x·m11 + y·m21 + dx, x·m12 + y·m22 + dy), and multiply(a, out, b) applies a first, then b.

#include "core/geometry/Point2.h"
#include "core/geometry/Rect2.h"
#include "core/geometry/Units.h"

#include <bit>
#include <cmath>
#include <cstdint>

class QTransform;

namespace geom {
// An inverse never divides by a determinant smaller than this in magnitude.
inline constexpr float kDeterminantFloor = 1e-10f;
} // namespace geom

struct Matrix2x3
{
    float m11 = 1.0f;
    float m12 = 0.0f;
    float m21 = 0.0f;
    float m22 = 1.0f;
    float dx = 0.0f;
    float dy = 0.0f;

    // The identity.
    constexpr Matrix2x3() = default;
    constexpr Matrix2x3(float a11, float a12, float a21, float a22, float tx, float ty)
        : m11(a11), m12(a12), m21(a21), m22(a22), dx(tx), dy(ty)
    {
    }

    // The program-wide identity every new transform is copied from.
    static const Matrix2x3 &identity();

    static constexpr Matrix2x3 fromTranslation(Point2 d) { return {1.0f, 0.0f, 0.0f, 1.0f, d.x, d.y}; }
    static constexpr Matrix2x3 fromScale(float s) { return {s, 0.0f, 0.0f, s, 0.0f, 0.0f}; }

    // Replaces the 2x2 part by a rotation by a; dx and dy stay. A positive angle turns +x
    // towards -y (clockwise on the y-up design view): Matrix2x3().fromRotation(a).
    Matrix2x3 &fromRotation(float a)
    {
        const float c = std::cos(a);
        const float s = std::sin(a);
        m11 = c;
        m12 = -s;
        m21 = s;
        m22 = c;
        return *this;
    }

    constexpr Matrix2x3 &setTranslation(Point2 d)
    {
        dx = d.x;
        dy = d.y;
        return *this;
    }
    constexpr Matrix2x3 &setShear(Point2 s)
    {
        m21 = s.x;
        m12 = s.y;
        return *this;
    }
    constexpr Matrix2x3 &setShearXY(float shx, float shy)
    {
        m21 = shx;
        m12 = shy;
        return *this;
    }

    // Entries rounded to float; the projective entries are dropped.
    static Matrix2x3 fromQTransform(const QTransform &t);
    QTransform toQTransform() const;
    // m followed by t, in double precision; t's projective entries are ignored.
    static QTransform combinedWith(const Matrix2x3 &m, const QTransform &t);

    // out = a · b: a first, then b. out may alias a or b.
    static constexpr void multiply(const Matrix2x3 &a, Matrix2x3 *out, const Matrix2x3 &b)
    {
        const Matrix2x3 r(a.m11 * b.m11 + a.m12 * b.m21, a.m11 * b.m12 + a.m12 * b.m22,
                          a.m21 * b.m11 + a.m22 * b.m21, a.m21 * b.m12 + a.m22 * b.m22,
                          a.dx * b.m11 + a.dy * b.m21 + b.dx, a.dx * b.m12 + a.dy * b.m22 + b.dy);
        *out = r;
    }

    constexpr Point2 map(Point2 p) const
    {
        return {p.x * m11 + p.y * m21 + dx, p.x * m12 + p.y * m22 + dy};
    }
    // Bounds of the box from -half to +half once mapped (its four corners).
    constexpr Rect2 mapCenteredBox(float halfWidth, float halfHeight) const
    {
        Rect2 r = Rect2::atPoint(map({-halfWidth, -halfHeight}));
        r.uniteWithPoint(map({halfWidth, -halfHeight}));
        r.uniteWithPoint(map({-halfWidth, halfHeight}));
        r.uniteWithPoint(map({halfWidth, halfHeight}));
        return r;
    }
    // The linear part only (for vectors).
    constexpr Point2 mapVector(Point2 v) const { return {v.x * m11 + v.y * m21, v.x * m12 + v.y * m22}; }

    constexpr float determinant() const { return m11 * m22 - m21 * m12; }

    // A singular transform gets a huge but finite inverse, never a division by zero.
    Matrix2x3 inverted() const
    {
        float det = determinant();
        if (std::fabs(det) < geom::kDeterminantFloor)
            det = det < 0.0f ? -geom::kDeterminantFloor : geom::kDeterminantFloor;
        const float f = 1.0f / det;
        return {m22 * f, -m12 * f, -m21 * f, m11 * f, (dy * m21 - dx * m22) * f, -(dy * m11 - dx * m12) * f};
    }

    // A mirrored transform reports a negative y scale, never a negative x scale; an unskewed
    // transform has skew 0.
    void decompose(float *rotation, Point2 *translation, Point2 *scale, float *skew) const
    {
        *rotation = std::atan2(m21, m11);
        *translation = {dx, dy};
        const float sx = std::sqrt(m11 * m11 + m12 * m12);
        float sy = std::sqrt(m21 * m21 + m22 * m22);
        if (determinant() < 0.0f)
            sy = -sy;
        *scale = {sx, sy};
        *skew = std::acos((m21 * m11 + m22 * m12)
                          / (std::sqrt(m21 * m21 + m22 * m22) * std::sqrt(m11 * m11 + m12 * m12)))
              - geom::kHalfPi;
    }

    // this · rotation(a): the rotation applies after the existing transform.
    Matrix2x3 &rotate(float a)
    {
        multiply(*this, this, Matrix2x3().fromRotation(a));
        return *this;
    }
    constexpr Matrix2x3 &scaleByPoint(Point2 s) { return scaleBy(s.x, s.y); }
    constexpr Matrix2x3 &scaleBy(float sx, float sy)
    {
        m11 *= sx;
        m21 *= sx;
        dx *= sx;
        m12 *= sy;
        m22 *= sy;
        dy *= sy;
        return *this;
    }
    constexpr Matrix2x3 &scaleUniform(float s)
    {
        m11 *= s;
        m12 *= s;
        m21 *= s;
        m22 *= s;
        dx *= s;
        dy *= s;
        return *this;
    }
    constexpr Matrix2x3 &translate(Point2 d)
    {
        dx += d.x;
        dy += d.y;
        return *this;
    }

    // Bitwise: an entry of -0.0 where the identity has 0.0 is not the identity.
    bool isIdentity() const;
    // The 2x2 part is the identity's bit for bit; the translation is not looked at.
    bool isTranslationOnly() const;

    // Exact (IEEE) comparison of the six entries.
    constexpr bool operator==(const Matrix2x3 &) const = default;
};

namespace geom {
inline constexpr Matrix2x3 kIdentityTransform{};
} // namespace geom

inline const Matrix2x3 &Matrix2x3::identity() { return geom::kIdentityTransform; }

inline bool Matrix2x3::isTranslationOnly() const
{
    const Matrix2x3 &i = geom::kIdentityTransform;
    return std::bit_cast<std::uint32_t>(m11) == std::bit_cast<std::uint32_t>(i.m11)
        && std::bit_cast<std::uint32_t>(m12) == std::bit_cast<std::uint32_t>(i.m12)
        && std::bit_cast<std::uint32_t>(m21) == std::bit_cast<std::uint32_t>(i.m21)
        && std::bit_cast<std::uint32_t>(m22) == std::bit_cast<std::uint32_t>(i.m22);
}

inline bool Matrix2x3::isIdentity() const
{
    const Matrix2x3 &i = geom::kIdentityTransform;
    return isTranslationOnly() && std::bit_cast<std::uint32_t>(dx) == std::bit_cast<std::uint32_t>(i.dx)
        && std::bit_cast<std::uint32_t>(dy) == std::bit_cast<std::uint32_t>(i.dy);
}

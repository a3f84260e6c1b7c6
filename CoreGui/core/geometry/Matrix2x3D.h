/*
 * Maps, composes and inverts 2-D affine transforms in double. rotate goes through multiply while
 * translate adds to the offset directly; both change the object in place and act after the
 * transform so far. inverted returns a new matrix and leaves the object as it was.
 */
#pragma once
// The double-precision twin of Matrix2x3, same row-vector convention.

#include "core/geometry/Matrix2x3.h"

#include <QPointF>

#include <cmath>

namespace geom {
// Keeps the factor 1 / det in inverted() to about 1e10 in magnitude.
inline constexpr double kDeterminantFloorD = 1e-10;
} // namespace geom

struct Matrix2x3D
{
    double m11 = 1.0;
    double m12 = 0.0;
    double m21 = 0.0;
    double m22 = 1.0;
    double dx = 0.0;
    double dy = 0.0;

    constexpr Matrix2x3D() = default;
    constexpr Matrix2x3D(double a11, double a12, double a21, double a22, double tx, double ty)
        : m11(a11), m12(a12), m21(a21), m22(a22), dx(tx), dy(ty)
    {
    }
    // Widening is exact, but digits already lost to float do not come back.
    constexpr explicit Matrix2x3D(const Matrix2x3 &m)
        : m11(m.m11), m12(m.m12), m21(m.m21), m22(m.m22), dx(m.dx), dy(m.dy)
    {
    }

    // Same rotation sense as Matrix2x3::fromRotation; dx and dy stay.
    Matrix2x3D &fromRotation(double a)
    {
        const double c = std::cos(a);
        const double s = std::sin(a);
        m11 = c;
        m12 = -s;
        m21 = s;
        m22 = c;
        return *this;
    }

    static constexpr void multiply(const Matrix2x3D &a, Matrix2x3D *out, const Matrix2x3D &b)
    {
        // Built in a local first, so out may be the same object as a or b, as it is in rotate.
        const Matrix2x3D r(a.m11 * b.m11 + a.m12 * b.m21, a.m11 * b.m12 + a.m12 * b.m22,
                           a.m21 * b.m11 + a.m22 * b.m21, a.m21 * b.m12 + a.m22 * b.m22,
                           a.dx * b.m11 + a.dy * b.m21 + b.dx, a.dx * b.m12 + a.dy * b.m22 + b.dy);
        *out = r;
    }

    QPointF map(QPointF p) const
    {
        return {p.x() * m11 + p.y() * m21 + dx, p.x() * m12 + p.y() * m22 + dy};
    }

    constexpr double determinant() const { return m11 * m22 - m21 * m12; }

    Matrix2x3D inverted() const
    {
        double det = determinant();
        // A clamped result is no longer the true inverse: a uniform scale of 1e-6 has determinant
        // 1e-12, is raised to 1e-10 and yields a scale of 1e4 instead of 1e6. A zero determinant
        // takes the positive floor.
        if (std::fabs(det) < geom::kDeterminantFloorD)
            det = det < 0.0 ? -geom::kDeterminantFloorD : geom::kDeterminantFloorD;
        const double f = 1.0 / det;
        return {m22 * f, -m12 * f, -m21 * f, m11 * f, (dy * m21 - dx * m22) * f, -(dy * m11 - dx * m12) * f};
    }

    Matrix2x3D &rotate(double a)
    {
        multiply(*this, this, Matrix2x3D().fromRotation(a));
        return *this;
    }
    Matrix2x3D &translate(QPointF d)
    {
        dx += d.x();
        dy += d.y();
        return *this;
    }

    constexpr bool operator==(const Matrix2x3D &) const = default;
};

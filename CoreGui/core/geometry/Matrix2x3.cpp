/*
 * Converts between the float matrix and QTransform, and composes the two without first rounding
 * the QTransform to float.
 */
#include "core/geometry/Matrix2x3.h"

#include <QTransform>

Matrix2x3 Matrix2x3::fromQTransform(const QTransform &t)
{
    return {static_cast<float>(t.m11()), static_cast<float>(t.m12()), static_cast<float>(t.m21()),
            static_cast<float>(t.m22()), static_cast<float>(t.dx()), static_cast<float>(t.dy())};
}

QTransform Matrix2x3::toQTransform() const
{
    return QTransform(m11, m12, m21, m22, dx, dy);
}

QTransform Matrix2x3::combinedWith(const Matrix2x3 &m, const QTransform &t)
{
    // m stands on the left of each product, which for row vectors applies it before t: a
    // translation by (1, 0) followed by a scale of 2 gives dx = 1 * 2 = 2.
    const double a11 = m.m11, a12 = m.m12, a21 = m.m21, a22 = m.m22, adx = m.dx, ady = m.dy;
    return QTransform(a11 * t.m11() + a12 * t.m21(), a11 * t.m12() + a12 * t.m22(),
                      a21 * t.m11() + a22 * t.m21(), a21 * t.m12() + a22 * t.m22(),
                      adx * t.m11() + ady * t.m21() + t.dx(), adx * t.m12() + ady * t.m22() + t.dy());
}

/*
 * Implements a 2D affine matrix of six entries for row vectors, where x' = e0*x + e2*y + e4 and y'
 * = e1*x + e3*y + e5. Translation, scaling, rotation and shear are applied after what the matrix
 * already does, around a centre in the resulting coordinates. The reference-taking forms do the
 * arithmetic; member forms and factories forward to them. A matrix can also be split into its
 * parts and checked by rebuilding it, or stored as a fixed array.
 */
#include "param/shape/Matrix2d.h"

#include "param/SeriSteps.h"

#include "utils/Geometry.h"

#include <cmath>

namespace {

constexpr double kRightAngle = 90.0;

// a·b of the row-vector forms: a first, then b.
Matrix2d product(const Matrix2d &a, const Matrix2d &b)
{
    // The translation of a passes through b's linear part. A shift by 1 followed by a scale of 2
    // gives e4 = 2, while the opposite order gives 1.
    return Matrix2d::make(a[0] * b[0] + a[1] * b[2], a[0] * b[1] + a[1] * b[3], a[2] * b[0] + a[3] * b[2],
                          a[2] * b[1] + a[3] * b[3], a[4] * b[0] + a[5] * b[2] + b[4],
                          a[4] * b[1] + a[5] * b[3] + b[5]);
}

} // namespace

Matrix2d::Matrix2d()
    : m_e{1, 0, 0, 1, 0, 0}
{
}

Matrix2d::Matrix2d(const double (&elements)[kElementCount])
    : m_e{elements[0], elements[1], elements[2], elements[3], elements[4], elements[5]}
{
}

Matrix2d &Matrix2d::reset()
{
    *this = Matrix2d();
    return *this;
}

Matrix2d &Matrix2d::resetMatrix(Matrix2d &m)
{
    return m.reset();
}

double Matrix2d::determinant() const
{
    return m_e[0] * m_e[3] - m_e[2] * m_e[1];
}

double Matrix2d::determinant(Matrix2d m)
{
    return m.determinant();
}

// Compares with exactly 0, so a tiny determinant still counts as reversible.
bool Matrix2d::reversible() const
{
    return determinant() != 0.0;
}

bool Matrix2d::reversible(Matrix2d m)
{
    return m.reversible();
}

bool Matrix2d::operator==(const Matrix2d &other) const
{
    for (int i = 0; i < kElementCount; ++i) {
        const double d = other.m_e[i] - m_e[i];
        // Written as a negated range test so that a NaN entry makes the matrices unequal.
        if (!(d > -kElementTolerance && d < kElementTolerance))
            return false;
    }
    return true;
}

bool Matrix2d::operator!=(const Matrix2d &other) const
{
    return !(*this == other);
}

// Acts on the final coordinates: the shift is not scaled or turned by the existing entries.
Matrix2d &Matrix2d::translate(Matrix2d &m, double dx, double dy)
{
    m.m_e[4] += dx;
    m.m_e[5] += dy;
    return m;
}

Matrix2d &Matrix2d::translate(double dx, double dy)
{
    return translate(*this, dx, dy);
}

// The const overloads return a changed copy. On a non-const matrix the overload that modifies it
// is chosen, even if the caller only uses the result.
Matrix2d Matrix2d::translate(double dx, double dy) const
{
    Matrix2d copy(*this);
    return translate(copy, dx, dy);
}

Matrix2d &Matrix2d::translateTo(Matrix2d &m, double fromX, double fromY, double toX, double toY)
{
    return translate(m, toX - fromX, toY - fromY);
}

// Scales around (cx, cy), which itself stays fixed. With cx = 10 and sx = 2 an x of 12 becomes (1
// - 2) * 10 + 2 * 12 = 14.
Matrix2d &Matrix2d::scale(Matrix2d &m, double cx, double cy, double sx, double sy)
{
    double *e = m.m_e;
    e[0] *= sx;
    e[1] *= sy;
    e[2] *= sx;
    e[3] *= sy;
    e[4] = (1 - sx) * cx + sx * e[4];
    e[5] = (1 - sy) * cy + sy * e[5];
    return m;
}

Matrix2d &Matrix2d::scale(double cx, double cy, double sx, double sy)
{
    return scale(*this, cx, cy, sx, sy);
}

Matrix2d Matrix2d::scale(double cx, double cy, double sx, double sy) const
{
    Matrix2d copy(*this);
    return scale(copy, cx, cy, sx, sy);
}

// Applies the given factors as they are; a mirror results only if the caller passes negative ones.
Matrix2d &Matrix2d::mirrorEx(Matrix2d &m, double cx, double cy, double sx, double sy)
{
    return scale(m, cx, cy, sx, sy);
}

// Takes the sine and cosine ready made. With s = 1 and c = 0 around the origin, (1,0) goes to
// (0,1).
Matrix2d &Matrix2d::rotateEx(Matrix2d &m, double cx, double cy, double s, double c)
{
    // Old entries are saved because each pair of results is computed from both old values.
    const double e0 = m.m_e[0], e1 = m.m_e[1], e2 = m.m_e[2], e3 = m.m_e[3], e4 = m.m_e[4], e5 = m.m_e[5];
    m.m_e[0] = e0 * c - e1 * s;
    m.m_e[1] = e1 * c + e0 * s;
    m.m_e[2] = e2 * c - e3 * s;
    m.m_e[3] = e3 * c + e2 * s;
    m.m_e[4] = (e4 - cx) * c + cx - (e5 - cy) * s;
    m.m_e[5] = (e5 - cy) * c + cy + (e4 - cx) * s;
    return m;
}

// The angle is in degrees, as in the other forms that take an angle.
Matrix2d &Matrix2d::rotate(Matrix2d &m, double cx, double cy, double angle)
{
    const double radians = angle * kDegreeToRadian;
    return rotateEx(m, cx, cy, std::sin(radians), std::cos(radians));
}

Matrix2d &Matrix2d::rotate(double cx, double cy, double angle)
{
    return rotate(*this, cx, cy, angle);
}

Matrix2d Matrix2d::rotate(double cx, double cy, double angle) const
{
    Matrix2d copy(*this);
    return rotate(copy, cx, cy, angle);
}

// flipY comes first in the arguments, but flipX is the one that negates x, reflecting across the
// vertical line through cx; flipY does the same for y and cy.
Matrix2d &Matrix2d::mirror(Matrix2d &m, double cx, double cy, bool flipY, bool flipX)
{
    return scale(m, cx, cy, flipX ? -1.0 : 1.0, flipY ? -1.0 : 1.0);
}

Matrix2d &Matrix2d::mirror(double cx, double cy, bool flipY, bool flipX)
{
    return mirror(*this, cx, cy, flipY, flipX);
}

Matrix2d Matrix2d::mirror(double cx, double cy, bool flipY, bool flipX) const
{
    Matrix2d copy(*this);
    return mirror(copy, cx, cy, flipY, flipX);
}

// Shifts x by kx times the height above cy and y by ky times the distance from cx, both from the
// old values. Around the origin with kx = 0.5 and ky = 0, (1,1) becomes (1.5,1).
Matrix2d &Matrix2d::shearEx(Matrix2d &m, double cx, double cy, double kx, double ky)
{
    const double e0 = m.m_e[0], e1 = m.m_e[1], e2 = m.m_e[2], e3 = m.m_e[3], e4 = m.m_e[4], e5 = m.m_e[5];
    m.m_e[0] = e0 + kx * e1;
    m.m_e[1] = e1 + ky * e0;
    m.m_e[2] = e2 + kx * e3;
    m.m_e[3] = e3 + ky * e2;
    m.m_e[4] = e4 + kx * (e5 - cy);
    m.m_e[5] = e5 + ky * (e4 - cx);
    return m;
}

Matrix2d &Matrix2d::shear(Matrix2d &m, double cx, double cy, double angleX, double angleY)
{
    return shearEx(m, cx, cy, std::tan(angleX * kDegreeToRadian), std::tan(angleY * kDegreeToRadian));
}

Matrix2d &Matrix2d::shear(double cx, double cy, double angleX, double angleY)
{
    return shear(*this, cx, cy, angleX, angleY);
}

Matrix2d Matrix2d::shear(double cx, double cy, double angleX, double angleY) const
{
    Matrix2d copy(*this);
    return shear(copy, cx, cy, angleX, angleY);
}

// Appends b, so points go through m first and then b. b is a copy, so a matrix may be concatenated
// with itself.
Matrix2d &Matrix2d::postConcat(Matrix2d &m, Matrix2d b)
{
    m = product(m, b);
    return m;
}

Matrix2d &Matrix2d::postConcat(Matrix2d b)
{
    return postConcat(*this, b);
}

Matrix2d Matrix2d::postConcat(Matrix2d b) const
{
    return product(*this, b);
}

// Reads left to right: in a * b, a acts first.
Matrix2d Matrix2d::operator*(Matrix2d b) const
{
    return product(*this, b);
}

Matrix2d &Matrix2d::operator*=(Matrix2d b)
{
    return postConcat(*this, b);
}

// Puts b in front, so points go through b before the existing mapping.
Matrix2d &Matrix2d::preConcat(Matrix2d &m, Matrix2d b)
{
    m = product(b, m);
    return m;
}

Matrix2d &Matrix2d::preConcat(Matrix2d b)
{
    return preConcat(*this, b);
}

Matrix2d Matrix2d::preConcat(Matrix2d b) const
{
    return product(b, *this);
}

Matrix2d Matrix2d::make(double e0, double e1, double e2, double e3, double e4, double e5)
{
    const double elements[kElementCount] = {e0, e1, e2, e3, e4, e5};
    return Matrix2d(elements);
}

Matrix2d Matrix2d::makeTranslate(double dx, double dy)
{
    return make(1, 0, 0, 1, dx, dy);
}

// The factors come before the centre here, while scale takes the centre first; the other factories
// that take a centre also put it last.
Matrix2d Matrix2d::makeScale(double sx, double sy, double cx, double cy)
{
    Matrix2d m;
    return scale(m, cx, cy, sx, sy);
}

Matrix2d Matrix2d::makeRotate(double angle, double cx, double cy)
{
    Matrix2d m;
    return rotate(m, cx, cy, angle);
}

Matrix2d Matrix2d::makeMirror(bool flipY, bool flipX, double cx, double cy)
{
    Matrix2d m;
    return mirror(m, cx, cy, flipY, flipX);
}

Matrix2d Matrix2d::makeShear(double angleX, double angleY, double cx, double cy)
{
    Matrix2d m;
    return shear(m, cx, cy, angleX, angleY);
}

// Splits the matrix into translation, rotation, scales and shear, with angles in degrees. The
// outputs are usable only when the result is true: a zero determinant leaves them untouched, but a
// failed check at the end comes after they are written.
bool Matrix2d::deconstruct(double &tx, double &ty, double &rotation, double &scaleX, double &scaleY, double &shearX,
                           double &shearY) const
{
    if (determinant() == 0.0)
        return false;

    const double *e = m_e;
    // The unit square's corners as this matrix places them.
    const double p00x = e[4], p00y = e[5];
    const double p10x = e[0] + e[4], p10y = e[1] + e[5];
    const double p01x = e[2] + e[4], p01y = e[3] + e[5];
    const double p11x = e[0] + e[2] + e[4], p11y = e[1] + e[3] + e[5];

    tx = p00x;
    ty = p00y;
    rotation = utils::_impl::radianOfVector(p10x - p00x, p10y - p00y) * kRadianToDegree;
    // A length, so scaleX comes out positive.
    scaleX = utils::_impl::distance(p10x - p00x, p10y - p00y);
    const double sideX = p10x - p11x, sideY = p10y - p11y;
    const double dot = (p01x - p11x) * sideX + (p01y - p11y) * sideY;
    scaleY = std::sqrt(sideX * sideX + sideY * sideY - dot * dot);
    // An angle of 90 degrees between the sides means no shear, hence the subtraction.
    shearX = utils::_impl::radianOf3Point(p00x, p00y, p10x, p10y, p11x, p11y) * kRadianToDegree - kRightAngle;
    // Rotation, two scales and one shear already match the four linear entries, so the second
    // shear is fixed at 0.
    shearY = 0;

    // Applies the parts again in the order translate, rotate, scale, shear and compares within the
    // element tolerance. A matrix that these parts do not reproduce gives false.
    Matrix2d rebuilt = makeTranslate(tx, ty);
    rebuilt.rotate(tx, ty, rotation);
    rebuilt.scale(tx, ty, scaleX, scaleY);
    rebuilt.shear(p10x, p10y, shearX, shearY);
    return rebuilt == *this;
}

// Writes the six entries in index order under one key; load uses the same count and order.
SdkError Matrix2d::save(SeriObject &obj, const char *key) const
{
    return seri::saveFixedArray(obj, key, m_e, kElementCount);
}

SdkError Matrix2d::load(const SeriObject &obj, const char *key)
{
    return seri::loadFixedArray(obj, key, m_e, kElementCount);
}

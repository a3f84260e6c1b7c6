#pragma once

// A 2-D affine transform in the row-vector form [x y 1]·M: a point (x, y) maps to
// (e0·x + e2·y + e4, e1·x + e3·y + e5). Every operation composes after the current transform
// (M becomes M·Op) and comes three ways: static on a given matrix, in place, and as a changed
// copy. Angles are in degrees; positive turns counter-clockwise with y up. A plain value.

#include "param_export.h"

#include "utils/functional/SdkError.h"

class SeriObject;

class PARAM_EXPORT Matrix2d
{
public:
    static constexpr double kDegreeToRadian = 0.017453292519943295;
    static constexpr double kRadianToDegree = 57.29577951308232;
    // Elements closer than this compare equal.
    static constexpr double kElementTolerance = 1e-4;
    static constexpr int kElementCount = 6;

    Matrix2d();
    Matrix2d(const double (&elements)[kElementCount]);
    Matrix2d(const Matrix2d &other) = default;
    Matrix2d &operator=(const Matrix2d &other) = default;

    double (&getMatrix())[kElementCount] { return m_e; }
    const double (&getMatrix() const)[kElementCount] { return m_e; }
    // No range check: index is 0 to 5.
    double &operator[](int index) { return m_e[index]; }
    double operator[](int index) const { return m_e[index]; }

    Matrix2d &reset();
    static Matrix2d &resetMatrix(Matrix2d &m);

    double determinant() const;
    static double determinant(Matrix2d m);
    // Exact: only a determinant of 0 is singular (a NaN one is not).
    bool reversible() const;
    static bool reversible(Matrix2d m);

    // Every element pair within kElementTolerance, strictly; a NaN makes them unequal.
    bool operator==(const Matrix2d &other) const;
    bool operator!=(const Matrix2d &other) const;

    static Matrix2d &translate(Matrix2d &m, double dx, double dy);
    Matrix2d &translate(double dx, double dy);
    Matrix2d translate(double dx, double dy) const;
    static Matrix2d &translateTo(Matrix2d &m, double fromX, double fromY, double toX, double toY);

    // About (cx, cy) by the factors (sx, sy).
    static Matrix2d &scale(Matrix2d &m, double cx, double cy, double sx, double sy);
    Matrix2d &scale(double cx, double cy, double sx, double sy);
    Matrix2d scale(double cx, double cy, double sx, double sy) const;
    static Matrix2d &mirrorEx(Matrix2d &m, double cx, double cy, double sx, double sy);

    // About (cx, cy), from the sine and cosine of the angle.
    static Matrix2d &rotateEx(Matrix2d &m, double cx, double cy, double s, double c);
    static Matrix2d &rotate(Matrix2d &m, double cx, double cy, double angle);
    Matrix2d &rotate(double cx, double cy, double angle);
    Matrix2d rotate(double cx, double cy, double angle) const;

    // flipY negates y about the line through cy, flipX negates x about the line through cx.
    static Matrix2d &mirror(Matrix2d &m, double cx, double cy, bool flipY, bool flipX);
    Matrix2d &mirror(double cx, double cy, bool flipY, bool flipX);
    Matrix2d mirror(double cx, double cy, bool flipY, bool flipX) const;

    // (x + kx·(y − cy), y + ky·(x − cx)).
    static Matrix2d &shearEx(Matrix2d &m, double cx, double cy, double kx, double ky);
    static Matrix2d &shear(Matrix2d &m, double cx, double cy, double angleX, double angleY);
    Matrix2d &shear(double cx, double cy, double angleX, double angleY);
    Matrix2d shear(double cx, double cy, double angleX, double angleY) const;

    // This first, then b: M·b.
    static Matrix2d &postConcat(Matrix2d &m, Matrix2d b);
    Matrix2d &postConcat(Matrix2d b);
    Matrix2d postConcat(Matrix2d b) const;
    Matrix2d operator*(Matrix2d b) const;
    Matrix2d &operator*=(Matrix2d b);
    // b first, then this: b·M.
    static Matrix2d &preConcat(Matrix2d &m, Matrix2d b);
    Matrix2d &preConcat(Matrix2d b);
    Matrix2d preConcat(Matrix2d b) const;

    static Matrix2d make(double e0, double e1, double e2, double e3, double e4, double e5);
    static Matrix2d makeTranslate(double dx, double dy);
    static Matrix2d makeScale(double sx, double sy, double cx, double cy);
    static Matrix2d makeRotate(double angle, double cx, double cy);
    static Matrix2d makeMirror(bool flipY, bool flipX, double cx, double cy);
    static Matrix2d makeShear(double angleX, double angleY, double cx, double cy);

    // Translation, rotation, axis scales and shear that rebuild this matrix; true when the
    // rebuild equals it. A singular matrix gives false and writes nothing.
    bool deconstruct(double &tx, double &ty, double &rotation, double &scaleX, double &scaleY, double &shearX,
                     double &shearY) const;

    // The six elements in order, as a JSON array under key.
    SdkError save(SeriObject &obj, const char *key) const;
    // The leading elements from the array under key; a shorter array leaves the rest, extra
    // entries are ignored, and the first entry that is not a number stops it.
    SdkError load(const SeriObject &obj, const char *key);

private:
    double m_e[kElementCount];
};

#pragma once
// The 3-D affine transform of the model shape, row-vector convention: (x, y, z) maps to
// (x·m[0] + y·m[3] + z·m[6] + tx, x·m[1] + y·m[4] + z·m[7] + ty, x·m[2] + y·m[5] + z·m[8] + tz).

#include "core/geometry/Point3.h"
#include "core/geometry/Units.h"

struct Matrix3x4
{
    // The 3x3 part row by row.
    float m[9] = {1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f};
    float tx = 0.0f;
    float ty = 0.0f;
    float tz = 0.0f;

    // The identity.
    constexpr Matrix3x4() = default;

    static constexpr Matrix3x4 fromTranslation(Point3 t)
    {
        Matrix3x4 r;
        r.tx = t.x;
        r.ty = t.y;
        r.tz = t.z;
        return r;
    }
    static constexpr Matrix3x4 fromScale(float s)
    {
        Matrix3x4 r;
        r.m[0] = r.m[4] = r.m[8] = s;
        return r;
    }

    // this · b: this first, then b.
    constexpr Matrix3x4 multiply(const Matrix3x4 &b) const
    {
        Matrix3x4 r;
        for (int row = 0; row < 3; ++row) {
            for (int col = 0; col < 3; ++col) {
                r.m[row * 3 + col] = m[row * 3] * b.m[col] + m[row * 3 + 1] * b.m[3 + col]
                                   + m[row * 3 + 2] * b.m[6 + col];
            }
        }
        r.tx = tx * b.m[0] + ty * b.m[3] + tz * b.m[6] + b.tx;
        r.ty = tx * b.m[1] + ty * b.m[4] + tz * b.m[7] + b.ty;
        r.tz = tx * b.m[2] + ty * b.m[5] + tz * b.m[8] + b.tz;
        return r;
    }

    constexpr void map(Point3 in, Point3 *out) const
    {
        *out = Point3(in.x * m[0] + in.y * m[3] + in.z * m[6] + tx,
                      in.x * m[1] + in.y * m[4] + in.z * m[7] + ty,
                      in.x * m[2] + in.y * m[5] + in.z * m[8] + tz);
    }

    // Rotations about X, then Y, then Z (degrees), each applied after the transform so far;
    // zero angles are skipped.
    void rotateDegrees(Point3 angles);

    // this · scale(s): every row, the translation included, scaled per column.
    constexpr void scale(Point3 s)
    {
        for (int row = 0; row < 3; ++row) {
            m[row * 3] *= s.x;
            m[row * 3 + 1] *= s.y;
            m[row * 3 + 2] *= s.z;
        }
        tx *= s.x;
        ty *= s.y;
        tz *= s.z;
    }

    constexpr bool operator==(const Matrix3x4 &) const = default;
};

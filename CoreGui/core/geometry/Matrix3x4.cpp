/*
 * Turns the model-shape transform about the fixed axes, one axis at a time, by multiplying a
 * rotation matrix on the right.
 */
#include "core/geometry/Matrix3x4.h"

#include <cmath>

namespace {

// The translation keeps its default of zero, so multiplying by the result turns an existing offset
// about the origin and adds nothing to it.
Matrix3x4 rotationRows(float r0c0, float r0c1, float r0c2, float r1c0, float r1c1, float r1c2,
                       float r2c0, float r2c1, float r2c2)
{
    Matrix3x4 r;
    const float rows[9] = {r0c0, r0c1, r0c2, r1c0, r1c1, r1c2, r2c0, r2c1, r2c2};
    for (int i = 0; i < 9; ++i)
        r.m[i] = rows[i];
    return r;
}

} // namespace

void Matrix3x4::rotateDegrees(Point3 angles)
{
    if (angles.x != 0.0f) {
        const float a = angles.x * geom::kDegreesToRadians;
        const float c = std::cos(a), s = std::sin(a);
        *this = multiply(rotationRows(1, 0, 0, 0, c, -s, 0, s, c));
    }
    if (angles.y != 0.0f) {
        const float a = angles.y * geom::kDegreesToRadians;
        const float c = std::cos(a), s = std::sin(a);
        *this = multiply(rotationRows(c, 0, s, 0, 1, 0, -s, 0, c));
    }
    // With row vectors a positive angle turns +x towards -y: 90 degrees sends (1, 0, 0) to about
    // (0, -1, 0).
    if (angles.z != 0.0f) {
        const float a = angles.z * geom::kDegreesToRadians;
        const float c = std::cos(a), s = std::sin(a);
        *this = multiply(rotationRows(c, -s, 0, s, c, 0, 0, 0, 1));
    }
}

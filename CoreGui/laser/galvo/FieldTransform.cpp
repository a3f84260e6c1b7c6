#include "laser/galvo/FieldTransform.h"

#include <cmath>

namespace {

constexpr double kFieldUnits = 65535.0;
// Degrees to radians, to the nine places the field angle is converted with.
constexpr double kRadiansPerDegree = 0.017453292;

} // namespace

double fieldUnitsPerMm(float fieldSize)
{
    return kFieldUnits / double(fieldSize);
}

Matrix2x3 makeFieldTransform(const FieldTransformSettings &s)
{
    const double g = fieldUnitsPerMm(s.fieldSize);
    const double a1 = double(s.sign1) * s.scale1 * g;
    const double a2 = double(s.sign2) * s.scale2 * g;
    // The galvo part S in the row-vector convention: X = x·s11 + y·s21, Y = x·s12 + y·s22.
    double s11 = a1, s12 = 0.0, s21 = 0.0, s22 = a2;
    if (!s.galvo1IsX) {
        s11 = 0.0;
        s22 = 0.0;
        s21 = a1;
        s12 = a2;
    }
    const double theta = double(s.angle) * kRadiansPerDegree;
    const double c = std::cos(theta);
    const double sn = std::sin(theta);
    // The rotation (c, -sn, sn, c) first, then S.
    const double m11 = c * s11 - sn * s21;
    const double m12 = c * s12 - sn * s22;
    const double m21 = sn * s11 + c * s21;
    const double m22 = sn * s12 + c * s22;
    const double ox = double(s.offsetX) * s.scale1 * g;
    const double oy = double(s.offsetY) * s.scale2 * g;
    const double dx = s.galvo1IsX ? ox : oy;
    const double dy = s.galvo1IsX ? oy : ox;
    return Matrix2x3(float(m11), float(m12), float(m21), float(m22), float(dx), float(dy));
}

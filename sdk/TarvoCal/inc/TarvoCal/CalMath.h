#pragma once

// The arithmetic behind the two corrections and the nine-point fit, each step in the float32 or
// float64 precision the calibration files were made with.

#include "TarvoCal/CalData.h"
#include "TarvoCal_export.h"

#include <cstddef>

namespace tarvocal {

struct Line
{
    double A = 0.0;
    double B = 0.0;
    double C = 0.0;   // A x + B y + C = 0
};

// Box method: scale, parallelogram, trapezoid, device units, barrel, equal-step ratios, centre,
// clamp. False, out unchanged, when a coordinate is not a number.
TARVOCAL_EXPORT bool correctBox(const tagLenPar &par, tagTdkPointF in, tagTdkPointF &out);

// The ratio at v of an ascending table of n positions, linear between entries and held at the
// ends; 1.0 for n outside 1..99 and at the field centre.
TARVOCAL_EXPORT double equalStepFactor(int n, double v, const double *positions, const double *ratios);

// Nine-point method; false as for correctBox.
TARVOCAL_EXPORT bool correctNinePoint(const tagLenPar &par, tagTdkPointF in, tagTdkPointF &out);
TARVOCAL_EXPORT tagTdkPointF shapeTransform(const tagLenPar &par, tagTdkPointF p);
TARVOCAL_EXPORT tagTdkPointF shapeTransform(const CalDataPt9 &cal, tagTdkPointF p);
// The deviation (mm) grid g shows at q; (0, 0) outside it and where its cell gives no answer.
TARVOCAL_EXPORT tagTdkPointF gridDeviation(const tagLenPar &par, tagTdkPointF q, const CalGrid &g);
TARVOCAL_EXPORT Line lineThrough(tagTdkPointF p1, tagTdkPointF p2);
// Not finite for parallel lines.
TARVOCAL_EXPORT tagTdkPointF lineIntersection(Line l1, Line l2);

// Fits the nine-point block of rec to its nine points. When any fitted value is not finite the
// block keeps its previous values and the answer is false.
TARVOCAL_EXPORT bool recomputeCoefficients(tagLenPar &rec);
// The c that brings c * a[i] closest to b[i]; not finite when every a[i] is 0.
TARVOCAL_EXPORT double fitCoefficient(const double *a, const double *b, std::size_t count);
// The angle between a vertical and a horizontal axis, each from its first to its second point
// (measured coordinates).
TARVOCAL_EXPORT double axisAngle(const tagCalData &v0, const tagCalData &v1, const tagCalData &h0,
                                 const tagCalData &h1);

} // namespace tarvocal

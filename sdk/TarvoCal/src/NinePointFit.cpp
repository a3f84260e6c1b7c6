/*
 * Derives the nine-point correction coefficients from nominal points and their measured positions.
 * The steps build on each other: quadratic terms, half axes, skew, scales and edge slopes must be
 * set before the nine points are run through shapeTransform, whose leftover error yields the cross
 * terms. All work is done on a copy of the block, which replaces the one in the record only if
 * each derived value is finite.
 */
#include "TarvoCal/CalMath.h"

#include <cmath>

namespace tarvocal {

namespace {

constexpr double kHalfPi = 1.5707963267948966;
constexpr double kNoSkewAngle = 1e-6;
constexpr float kFlatEdgeTol = 1e-6f;
constexpr int kPoints = 9;
constexpr int kFitPoints = 3;

// 3 x 3 layout: 0 1 2 top row, 3 4 5 middle, 6 7 8 bottom.
constexpr int kMiddleRow[kFitPoints] = {3, 4, 5};
constexpr int kMiddleColumn[kFitPoints] = {1, 4, 7};

// A nearly zero denominator counts as no slope, so coinciding corners do not produce a huge or
// infinite value.
float edgeSlope(float num, float den)
{
    return std::fabs(den) >= kFlatEdgeTol ? num / den : 0.0f;
}

// Covers the values recomputeCoefficients derives; the other cross terms are carried over
// unchanged and not tested.
bool allFinite(const CalDataPt9 &c)
{
    const double values[] = {c.xCoef[0], c.xCoef[1], c.yCoef[0], c.yCoef[1], c.AxisXL, c.AxisXR, c.AxisYT,
                             c.AxisYB, c.OX, c.OY, c.SXL, c.SXR, c.SX, c.SYT, c.SYB, c.SY, c.TXL, c.TXR,
                             c.TYT, c.TYB, c.PLX, c.PLY, c.Y2XAngle, c.k[0], c.k[1], c.k[2], c.k[3]};
    for (double v : values)
        if (!std::isfinite(v)) return false;
    return true;
}

} // namespace

// Least-squares factor c for b = c * a, without an offset: sum(a*b) / sum(a*a). For a = {1, 0, 2}
// and b = {2, 0, 4} the sum of squares is 5 and c = 0.4 + 1.6 = 2. If a is all zeros the result is
// NaN, which allFinite later rejects.
double fitCoefficient(const double *a, const double *b, std::size_t count)
{
    double sumSq = 0.0;
    for (std::size_t i = 0; i < count; ++i) sumSq += a[i] * a[i];
    const double g = 1.0 / sumSq;
    double c = 0.0;
    for (std::size_t i = 0; i < count; ++i) c += (g * a[i]) * b[i];
    return c;
}

double axisAngle(const tagCalData &v0, const tagCalData &v1, const tagCalData &h0, const tagCalData &h1)
{
    const double dxv = double(v1.realX) - double(v0.realX);
    const double dyv = double(v1.realY) - double(v0.realY);
    const double dxh = double(h1.realX) - double(h0.realX);
    const double dyh = double(h1.realY) - double(h0.realY);
    // Uses the tangent of the difference of two slopes. A vertical axis from (0, 50) to (1, -50)
    // with a level horizontal one gives mv = -100 and atan(100), about 1.5608, just short of a
    // right angle.
    if (dxv != 0.0 && dxh != 0.0) {
        const double mh = dyh / dxh;
        const double mv = dyv / dxv;
        return std::atan((mh - mv) / (mh * mv + 1.0));
    }
    if (dxv != 0.0) return kHalfPi - std::atan(dyv / dxv);
    if (dxh != 0.0) {
        // An exactly vertical axis: the limit of the general case, so the result is still the
        // angle between the axes. A level horizontal axis means square axes, no skew.
        if (dyh == 0.0) return 0.0;
        return std::atan(-dxh / dyh);
    }
    return kHalfPi - std::atan(dyv / dxv);
}

bool recomputeCoefficients(tagLenPar &rec)
{
    CalDataPt9 c = rec.cal;
    const tagCalData *P = c.PNT;
    const double k = double(rec.nResolution) / rec.galvoSize;
    const double h = rec.valSize;

    double a[kPoints];
    double b[kPoints];
    // Fits the nominal minus measured error against the squared measured value, the same form
    // correctNinePoint applies as x + c * x * x. Only the middle row is used for x and the middle
    // column for y.
    for (int i = 0; i < kFitPoints; ++i) {
        const tagCalData &p = P[kMiddleRow[i]];
        a[i] = double(float(p.realX * p.realX));
        b[i] = double(float(p.x - p.realX));
    }
    c.xCoef[0] = 1.0;
    c.xCoef[1] = fitCoefficient(a, b, kFitPoints);
    for (int i = 0; i < kFitPoints; ++i) {
        const tagCalData &p = P[kMiddleColumn[i]];
        a[i] = double(float(p.realY * p.realY));
        b[i] = double(float(p.y - p.realY));
    }
    c.yCoef[0] = 1.0;
    c.yCoef[1] = fitCoefficient(a, b, kFitPoints);

    tagTdkPointF pre[kPoints];
    for (int i = 0; i < kPoints; ++i) {
        pre[i].x = float(double(P[i].realX) * c.xCoef[1] * double(P[i].realX) + double(P[i].realX));
        pre[i].y = float(double(P[i].realY) * c.yCoef[1] * double(P[i].realY) + double(P[i].realY));
    }

    // Half axes are the measured distances of the edge midpoints from the origin. With valSize
    // 100, AxisXL 48 and AxisXR 52, OX is 2, SXL is 100 / 96 and SX is 100 / 100 = 1.
    c.AxisXL = double(std::fabs(P[3].realX));
    c.AxisXR = double(std::fabs(P[5].realX));
    c.AxisYT = double(std::fabs(P[1].realY));
    c.AxisYB = double(std::fabs(P[7].realY));
    c.OX = (c.AxisXR - c.AxisXL) * 0.5;
    c.OY = (c.AxisYT - c.AxisYB) * 0.5;

    c.Y2XAngle = axisAngle(P[1], P[7], P[3], P[5]);
    // Zero is how axisAngle reports square axes. Sent through the tangent below, it would give an
    // enormous skew instead of none.
    if (std::fabs(c.Y2XAngle) < kNoSkewAngle) {
        c.PLX = 0.0;
        c.PLY = 0.0;
    } else {
        c.PLX = std::tan(c.Y2XAngle - kHalfPi);
        c.PLY = c.PLX;
    }

    c.SXL = h / (c.AxisXL * 2.0);
    c.SXR = h / (c.AxisXR * 2.0);
    c.SX = h / (c.AxisXR + c.AxisXL);
    c.SYT = h / (c.AxisYT * 2.0);
    c.SYB = h / (c.AxisYB * 2.0);
    c.SY = h / (c.AxisYB + c.AxisYT);

    // Corner slopes are taken after removing the skew; otherwise a sheared square would look like
    // a trapezoid and be corrected twice. PLX must therefore be known by now.
    auto skewFree = [&c](const tagCalData &p) { return float(double(p.realX) - double(p.realY) * c.PLX); };
    const float X0 = skewFree(P[0]), X2 = skewFree(P[2]), X6 = skewFree(P[6]), X8 = skewFree(P[8]);
    const float Y0 = P[0].realY, Y2 = P[2].realY, Y6 = P[6].realY, Y8 = P[8].realY;
    c.TXL = double(edgeSlope(X6 - X0, Y6 - Y0));
    c.TXR = double(edgeSlope(X8 - X2, Y8 - Y2));
    c.TYT = double(edgeSlope(Y0 - Y2, X0 - X2));
    c.TYB = double(edgeSlope(Y6 - Y8, X6 - X8));

    double a2[kPoints];
    double b2[kPoints];
    for (int i = 0; i < kPoints; ++i) {
        const tagTdkPointF q = shapeTransform(c, pre[i]);
        const double qx = double(q.x);
        const double qy = double(q.y);
        const double nx = double(P[i].x) * k;
        const double ny = double(P[i].y) * k;
        // The fitted terms, y*y*x and x*x*y, match the cross terms in correctNinePoint. The
        // targets are what is left between nominal and transformed position, in output units.
        a[i] = (qy * qx) * qy;
        b[i] = nx - qx * k;
        a2[i] = (qy * qx) * qx;
        b2[i] = ny - qy * k;
    }
    c.k[0] = 1.0;
    c.k[2] = fitCoefficient(a, b, kPoints);
    c.k[1] = 1.0;
    c.k[3] = fitCoefficient(a2, b2, kPoints);

    // Degenerate points (all zero, a zero half axis) leave the previous, usable block in place.
    if (!allFinite(c)) return false;
    rec.cal = c;
    return true;
}

} // namespace tarvocal

/*
 * Maps a field point to output coordinates between 0 and nResolution. The point passes through a
 * quadratic term per axis, the shape transform and a cross term, which also scales it to output
 * units. Deviations interpolated from the measured grids at the original input are then
 * subtracted, and an optional equal-step factor is applied. The centre is added last, before
 * clamping. The functions only read the calibration record, and the quadratic, shape and
 * cross-term formulas must stay in step with the fit that produces their coefficients.
 */
#include "TarvoCal/CalMath.h"

#include <cmath>

namespace tarvocal {

namespace {

// A deviation this small or smaller is measurement noise: it counts a quarter.
constexpr float kSmallDeviation = 0.001f;
constexpr double kSmallDeviationWeight = 0.25;

// NaN fails both comparisons and passes through, which lets the finiteness test in
// correctNinePoint catch it. An infinite value is turned into a field edge instead.
float clampToField(float v, float top)
{
    if (v < 0.0f) return 0.0f;
    if (v > top) return top;
    return v;
}

float clampToArea(float v, double half)
{
    if (double(v) < -half) return float(-half);
    if (double(v) > half) return float(half);
    return v;
}

} // namespace

// Removes the skew first, then the trapezoid error of each half axis, then scales. Both trapezoid
// steps use the skew-free X and the original y, so neither sees the other's result. The shift
// grows linearly from the axis: with PLX 0, TXR 0.1, AxisXR 50 and p = (50, 10), x becomes 50 - 10
// * 0.1 * 50 / 50 = 49. At exactly zero there is no shift and no division.
tagTdkPointF shapeTransform(const CalDataPt9 &cal, tagTdkPointF p)
{
    const float X = float(double(p.x) - double(p.y) * cal.PLX);
    float x = X;
    if (X < 0.0f)
        x = float(double(X) + double(p.y) * cal.TXL * double(X) / cal.AxisXL);
    else if (X > 0.0f)
        x = float(double(X) - double(p.y) * cal.TXR * double(X) / cal.AxisXR);
    const float y0 = p.y;
    float y = y0;
    if (y0 < 0.0f)
        y = float(double(y0) + double(X) * cal.TYB * double(y0) / cal.AxisYB);
    else if (y0 > 0.0f)
        y = float(double(y0) - double(X) * cal.TYT * double(y0) / cal.AxisYT);
    return {float(double(x) * cal.SX), float(double(y) * cal.SY)};
}

tagTdkPointF shapeTransform(const tagLenPar &par, tagTdkPointF p)
{
    return shapeTransform(par.cal, p);
}

// Gives A, B and C of the line A*x + B*y + C = 0 through both points. Two equal points give all
// zeros.
Line lineThrough(tagTdkPointF p1, tagTdkPointF p2)
{
    const float a = p1.y - p2.y;
    const float b = p2.x - p1.x;
    const float c1 = p1.x * p2.y;
    const float c2 = p2.x * p1.y;
    const float c = c1 - c2;
    return {double(a), double(b), double(c)};
}

// Solves the two line equations by determinants. Parallel lines make d zero and the result
// non-finite, so the caller has to test it.
tagTdkPointF lineIntersection(Line l1, Line l2)
{
    const double d = l1.A * l2.B - l2.A * l1.B;
    const double x = (l2.C * l1.B - l1.C * l2.B) / d;
    const double y = (l1.C * l2.A - l2.C * l1.A) / d;
    return {float(x), float(y)};
}

// Finds the grid cell around q and estimates how far the measured position lies from the nominal
// one there. It interpolates a measured point on each of the four cell edges, crosses the
// top-bottom line with the left-right line, and takes the deviation at that crossing.
tagTdkPointF gridDeviation(const tagLenPar &par, tagTdkPointF q, const CalGrid &g)
{
    const tagTdkPointF none;
    const int n = g.n;
    const double h = par.valSize;
    // Points outside the calibrated area take the deviation of its border.
    const float y = clampToArea(q.y, h * 0.5);
    const float x = clampToArea(q.x, h * 0.5);
    if (n <= 1 || g.points.size() < std::size_t(n) * std::size_t(n)) return none;
    // One spacing serves both axes: valSize 100 with n = 5 gives 25. The grid is expected to be
    // evenly spaced, since the edge weights below divide by this value and not by the actual
    // corner distance.
    const float step = float(h / double(n - 1));
    if (!(std::fabs(step) > 0.0f) || !std::isfinite(step)) return none;   // no spacing, no cells

    const tagCalData *pts = g.points.data();
    for (int r = 1; r < n; ++r) {
        for (int c = 1; c < n; ++c) {
            // A is top left, B top right, C bottom right and D bottom left; y falls as the row
            // number rises. The bounds test is inclusive, so a point on a shared edge goes to the
            // first cell in row order.
            const tagCalData &A = pts[(r - 1) * n + c - 1];
            const tagCalData &B = pts[(r - 1) * n + c];
            const tagCalData &C = pts[r * n + c];
            const tagCalData &D = pts[r * n + c - 1];
            if (!(A.x <= x && x <= C.x && C.y <= y && y <= A.y)) continue;

            const float t2 = std::fabs(x - A.x) * (B.realX - A.realX) / step + A.realX;
            float t3 = A.realY;
            if (std::fabs(B.realY - A.realY) > 0.0f) t3 = std::fabs(x - A.x) * (B.realY - A.realY) / step + A.realY;
            const float b2 = std::fabs(x - D.x) * (C.realX - D.realX) / step + D.realX;
            float b3 = D.realY;
            if (std::fabs(C.realY - D.realY) > 0.0f) b3 = std::fabs(x - D.x) * (C.realY - D.realY) / step + D.realY;
            float l2 = A.realX;
            if (std::fabs(D.realX - A.realX) > 0.0f) l2 = std::fabs(y - A.y) * (D.realX - A.realX) / step + A.realX;
            const float l3 = std::fabs(y - A.y) * (D.realY - A.realY) / step + A.realY;
            float r2 = B.realX;
            if (std::fabs(C.realX - B.realX) > 0.0f) r2 = std::fabs(y - B.y) * (C.realX - B.realX) / step + B.realX;
            const float r3 = std::fabs(y - B.y) * (C.realY - B.realY) / step + B.realY;

            const tagTdkPointF P = lineIntersection(lineThrough({t2, t3}, {b2, b3}), lineThrough({l2, l3}, {r2, r3}));
            // Parallel edge lines meet nowhere: the cell gives no deviation.
            if (!std::isfinite(P.x) || !std::isfinite(P.y)) return none;
            tagTdkPointF d;
            // Interpolates between the top and bottom deviations by where P lies between them.
            // With x = 10, t2 = 10.2, b2 = 10.4 and P.x = 10.3 this gives 0.1 * 0.2 / 0.2 + 0.2 =
            // 0.3. If both edge points share the coordinate, the ratio would be 0 / 0, hence the
            // fallback.
            d.x = std::fabs(b2 - t2) > 0.0f ? (P.x - t2) * ((b2 - x) - (t2 - x)) / (b2 - t2) + (t2 - x) : t2 - x;
            d.y = std::fabs(b3 - t3) > 0.0f ? (P.y - t3) * ((b3 - D.y) - (t3 - A.y)) / (b3 - t3) + (t3 - A.y)
                                            : l3 - y;
            if (!std::isfinite(d.x) || !std::isfinite(d.y)) return none;
            return d;
        }
    }
    return none;
}

bool correctNinePoint(const tagLenPar &par, tagTdkPointF in, tagTdkPointF &out)
{
    const CalDataPt9 &cal = par.cal;
    const float x0 = in.x;
    const float y0 = in.y;
    const double k = double(par.nResolution) / par.galvoSize;

    tagTdkPointF p;
    p.x = float(double(x0) * cal.xCoef[1] * double(x0) + double(x0));
    p.y = float(double(y0) * cal.yCoef[1] * double(y0) + double(y0));
    p = shapeTransform(cal, p);
    const double px = double(p.x);
    const double py = double(p.y);
    // The cross term is added without the factor k because its coefficient was fitted against
    // residuals already in output units.
    float ox = float(py * cal.k[2] * py * px + px * k);
    float oy = float(px * cal.k[3] * px * py + py * k);

    if (!par.grids.empty()) {
        tagTdkPointF q{x0, y0};
        const bool flip = par.calXYFlip != 0;
        // The grid lookup needs the point in the grid's own orientation. With the axes flipped,
        // the X invert flag acts on y and the Y invert flag on x; the same pairing turns the
        // summed deviation back afterwards.
        if (!flip) {
            if (par.calXInvert) q.x = -q.x;
            if (par.calYInvert) q.y = -q.y;
        } else {
            if (par.calXInvert) q.y = -q.y;
            if (par.calYInvert) q.x = -q.x;
        }
        float sA = 0.0f;
        float sB = 0.0f;
        for (const CalGrid &g : par.grids) {
            const tagTdkPointF d = gridDeviation(par, q, g);
            sA += d.x;
            sB += d.y;
        }
        if (!flip) {
            if (par.calXInvert) sA = -sA;
            if (par.calYInvert) sB = -sB;
        } else {
            if (par.calXInvert) sB = -sB;
            if (par.calYInvert) sA = -sA;
        }
        const double a = flip ? cal.SY : cal.SX;
        const double b = flip ? cal.SX : cal.SY;
        // The weight depends on the sum over the grids, not on each grid: 0.0008 counts as 0.0002,
        // while 0.002 counts in full.
        const double wA = std::fabs(sA) > kSmallDeviation ? 1.0 : kSmallDeviationWeight;
        const double wB = std::fabs(sB) > kSmallDeviation ? 1.0 : kSmallDeviationWeight;
        ox = float(double(ox) - double(sA) * k * a * wA);
        oy = float(double(oy) - double(sB) * k * b * wB);
    }

    // Must come before the centre is added, so that the factors stretch about the field centre.
    if (par.calEquiScale == 1) {
        ox = ox * float(equalStepFactor(par.lineCount, double(x0), par.XT, par.XR));
        oy = oy * float(equalStepFactor(par.lineCount, double(y0), par.YT, par.YR));
    }
    const float centre = float(par.nCenter);
    ox = centre + ox;
    oy = oy + centre;
    const float top = float(par.nResolution);
    ox = clampToField(ox, top);
    oy = clampToField(oy, top);
    // On failure out keeps its previous value.
    if (!std::isfinite(ox) || !std::isfinite(oy)) return false;
    out.x = ox;
    out.y = oy;
    return true;
}

} // namespace tarvocal

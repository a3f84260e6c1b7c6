/*
 * Turns a field position into clamped device units through stages that each build on the one
 * before. The optional equal-step ratios are looked up with the raw input coordinates, not the
 * corrected ones. No state is kept, and the output is written only after the finite check.
 */
#include "TarvoCal/CalMath.h"

#include <cmath>

namespace tarvocal {

namespace {

constexpr double kCentreTol = 1e-6;   // the field centre is never rescaled
constexpr unsigned kLargestTableIndex = 98;

float clampToField(float v, float top)
{
    // NaN fails both comparisons and passes through, so correctBox's finite check can still catch
    // it; infinities become 0 or top.
    if (v < 0.0f) return 0.0f;
    if (v > top) return top;
    return v;
}

} // namespace

double equalStepFactor(int n, double v, const double *positions, const double *ratios)
{
    // The unsigned subtraction covers both ends: n = 0 wraps to a huge value, n = 100 gives 99.
    if (unsigned(n) - 1u > kLargestTableIndex) return 1.0;
    if (!(std::fabs(v) >= kCentreTol)) return 1.0;
    if (positions[0] >= v) return ratios[0];
    if (v >= positions[n - 1]) return ratios[n - 1];
    for (int i = 0; i + 1 < n; ++i) {
        if (positions[i] <= v && v < positions[i + 1]) {
            const double span = positions[i + 1] - positions[i];
            if (!(std::fabs(span) > 0.0)) return ratios[i];
            // Between positions 0 and 10 with ratios 1.0 and 1.2, v = 4 gives 1.08.
            return ratios[i] + (ratios[i + 1] - ratios[i]) * (v - positions[i]) / span;
        }
    }
    return 1.0;
}

bool correctBox(const tagLenPar &par, tagTdkPointF in, tagTdkPointF &out)
{
    const float xs = float(double(in.x) * par.scaleX / 100.0);
    const float ys = float(double(in.y) * par.scaleY / 100.0);
    const double f = par.galvoSize;
    const double k = double(par.nResolution) / f;
    const float y2 = float(double(ys) - (1.0 - par.prrlY) * double(xs));
    const float x2 = float(double(xs) - (1.0 - par.prrlX) * double(ys));
    const float y3 = float(double(y2) - 2 * (1.0 - par.trapeY) * double(x2) * double(y2) / f);
    const float x3 = float(double(x2) - 2 * (1.0 - par.trapeX) * double(y2) * double(x2) / f);
    const double X = double(x3) * k;
    const double Y = double(y3) * k;
    float ox = float(X + (par.bucketX - 1.0) * X * Y * Y / par.resolutionSq);
    float oy = float(Y + Y * (par.bucketY - 1.0) * X * X / par.resolutionSq);
    if (par.bEquiScaleCor == 1) {
        float u = in.x;
        float v = in.y;
        if (par.bXYFlip == 0) {
            if (par.bXInvert) u = -u;
            if (par.bYInvert) v = -v;
        } else {
            if (par.bXInvert) v = -v;
            if (par.bYInvert) u = -u;
        }
        // Must precede adding the centre, so that the ratio stretches about the field centre.
        ox = ox * float(equalStepFactor(par.equiCorNum, double(u), par.setValX, par.fsrX));
        oy = oy * float(equalStepFactor(par.equiCorNum, double(v), par.setValY, par.fsrY));
    }
    const float centre = float(par.nCenter);
    ox = centre + ox;
    oy = oy + centre;
    const float top = float(par.nResolution);
    // With nResolution 65535 and nCenter 32768, an offset of 32767.5 reaches 65535.5 and is cut to
    // 65535.
    ox = clampToField(ox, top);
    oy = clampToField(oy, top);
    if (!std::isfinite(ox) || !std::isfinite(oy)) return false;
    out.x = ox;
    out.y = oy;
    return true;
}

} // namespace tarvocal

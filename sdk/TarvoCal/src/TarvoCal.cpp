#include "TarvoCal/TarvoCal.h"
#include "TarvoCal/CalMath.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace {

constexpr int kDefaultTableCount = 21;
constexpr double kUnmeasuredPosition = -100000.0;
constexpr std::size_t kClearedReserved = 256;

// Unset equal-step tables: ratio 1.0 (neutral), no measurement, targets spread over the field.
void fillNeutralTable(double *targets, double *measured, double *ratios, double fieldSize)
{
    for (int i = 0; i < kEqualStepTableSize; ++i) {
        const int step = i < kDefaultTableCount ? i : kDefaultTableCount - 1;
        targets[i] = -fieldSize * 0.5 + fieldSize * step / (kDefaultTableCount - 1);
        measured[i] = kUnmeasuredPosition;
        ratios[i] = 1.0;
    }
}

} // namespace

tagLenPar::tagLenPar()
{
    fillNeutralTable(setValX, actualValX, fsrX, galvoSize);
    fillNeutralTable(setValY, actualValY, fsrY, galvoSize);
    fillNeutralTable(XT, XA, XR, galvoSize);
    fillNeutralTable(YT, YA, YR, galvoSize);
    std::memset(reserved, 0, sizeof reserved);
    static_assert(sizeof reserved >= kClearedReserved);
}

namespace tarvocal {

double round(double x)
{
    return x > 0 ? std::floor(x + 0.5) : std::ceil(x - 0.5);
}

} // namespace tarvocal

bool TarvoCal::Calib9Pt(const tagLenPar &par, tagTdkPointF &in, tagTdkPointF &out)
{
    return tarvocal::correctNinePoint(par, in, out);
}

bool TarvoCal::CalibBox(const tagLenPar &par, tagTdkPointF &in, tagTdkPointF &out)
{
    return tarvocal::correctBox(par, in, out);
}

namespace {

// The sign rule of the axis options: the exchange option moves each mirror to the other axis,
// it never swaps the coordinates.
tagTdkPointF applyAxisOptions(tagTdkPointF p, std::int32_t flip, std::int32_t xInvert, std::int32_t yInvert)
{
    if (flip == 0) {
        if (xInvert) p.x = -p.x;
        if (yInvert) p.y = -p.y;
    } else {
        if (xInvert) p.y = -p.y;
        if (yInvert) p.x = -p.x;
    }
    return p;
}

float clampToField(float v, const tagLenPar &par)
{
    const float top = float(par.nResolution);
    if (v < 0.0f) return 0.0f;
    if (v > top) return top;
    return v;
}

} // namespace

bool TarvoCal::CalibPoint(const tagLenPar &par, tagTdkPointF in, tagTdkPointF &out)
{
    tagTdkPointF p = in;
    if (par.bUseCorFile != 0) {
        p = applyAxisOptions(p, par.calXYFlip, par.calXInvert, par.calYInvert);
        return tarvocal::correctNinePoint(par, p, out);
    }
    p = applyAxisOptions(p, par.bXYFlip, par.bXInvert, par.bYInvert);
    p.x = float(double(p.x) + par.offsetX);
    p.y = float(double(p.y) + par.offsetY);
    return tarvocal::correctBox(par, p, out);
}

bool TarvoCal::LP2DPEX_Cal(tagTdkPointF in, tagTdkPointF &out, const tagLenPar &par)
{
    const double k = double(par.nResolution) / par.galvoSize;
    const tagTdkPointF p = applyAxisOptions(in, par.calXYFlip, par.calXInvert, par.calYInvert);
    tagTdkPointF r;
    r.x = clampToField(float(double(p.x) * k + double(par.nCenter)), par);
    r.y = clampToField(float(double(p.y) * k + double(par.nCenter)), par);
    if (!std::isfinite(r.x) || !std::isfinite(r.y)) return false;
    out = r;
    return true;
}

bool TarvoCal::LP2DPEX_SFT(const tagTdkPointF &in, tagTdkPointF &out, const tagLenPar &par, bool shift)
{
    tagTdkPointF r;
    if (!CalibPoint(par, in, r)) return false;
    if (shift) {
        const float c = float(par.nCenter);
        r.x = (r.x - c) * par.sftScaleX + c;
        r.y = (r.y - c) * par.sftScaleY + c;
        const double dx = double(float(par.nResolution) * par.sftX) / par.galvoSize;
        const double dy = double(float(par.nResolution) * par.sftY) / par.galvoSize;
        const bool nine = par.bUseCorFile != 0;
        const std::int32_t flip = nine ? par.calXYFlip : par.bXYFlip;
        const std::int32_t xInvert = nine ? par.calXInvert : par.bXInvert;
        const std::int32_t yInvert = nine ? par.calYInvert : par.bYInvert;
        // The shift pairs the mirrors the other way round from the point itself.
        const bool subtractX = flip ? xInvert != 0 : yInvert != 0;
        const bool subtractY = flip ? yInvert != 0 : xInvert != 0;
        r.x = float(subtractX ? double(r.x) - dx : double(r.x) + dx);
        r.y = float(subtractY ? double(r.y) - dy : double(r.y) + dy);
    }
    r.x = clampToField(r.x, par);
    r.y = clampToField(r.y, par);
    if (!std::isfinite(r.x) || !std::isfinite(r.y)) return false;
    out = r;
    return true;
}

namespace {

constexpr double kSixDecimals = 1000000.0;
constexpr double kRectPi = 3.14159;   // the constant the rectangle measurement was made with
constexpr double kSquareDegrees = 90.0;

// Cuts v to six decimals through an int32; false where the int32 cannot hold v * 10^6.
bool cutToSixDecimals(double v, double &out)
{
    const double scaled = v * kSixDecimals;
    // Truncation toward zero is defined for values strictly inside (INT32_MIN - 1, INT32_MAX + 1).
    constexpr double kAbove = double(std::numeric_limits<std::int32_t>::max()) + 1.0;
    constexpr double kBelow = double(std::numeric_limits<std::int32_t>::min()) - 1.0;
    if (!(scaled > kBelow && scaled < kAbove)) return false;
    out = double(std::int32_t(scaled)) / kSixDecimals;
    return true;
}

} // namespace

bool TarvoCal::getRecManParas(double *m, double *c, double *result)
{
    double raw[8];
    raw[0] = m[0] * c[0] / m[4];
    raw[1] = m[1] * c[1] / m[7];
    raw[2] = c[2] - (m[5] + m[3] - 2 * m[4]) * c[8] * c[8] / (2 * m[4] * m[7] * m[7]);
    raw[3] = c[3] - (m[8] + m[6] - 2 * m[7]) * c[8] * c[8] / (2 * m[7] * m[4] * m[4]);
    raw[4] = m[2] != kSquareDegrees ? c[4] - 1.0 / std::tan(m[2] * kRectPi / 180.0) : c[4];
    raw[5] = c[5];
    raw[6] = (m[3] - m[5]) / (2 * m[7]) + c[6];
    raw[7] = (m[6] - m[8]) / (2 * m[4]) + c[7];
    double cut[8];
    for (int i = 0; i < 8; ++i)
        if (!cutToSixDecimals(raw[i], cut[i])) return false;
    for (int i = 0; i < 8; ++i) result[i] = cut[i];
    return true;
}

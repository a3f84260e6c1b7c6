#include "ui/theme/ColourContrast.h"

#include <algorithm>
#include <cmath>

namespace ColourContrast {

namespace {

// The sRGB transfer curve and luminance weights.
constexpr double kLinearBelow = 0.04045;
constexpr double kLinearSlope = 12.92;
constexpr double kGammaOffset = 0.055;
constexpr double kGammaScale = 1.055;
constexpr double kGamma = 2.4;
constexpr double kRedWeight = 0.2126;
constexpr double kGreenWeight = 0.7152;
constexpr double kBlueWeight = 0.0722;
// Added to both luminances so that black has a finite ratio.
constexpr double kFlare = 0.05;
// Halving steps of the mix search: finer than one 8-bit step.
constexpr int kMixSteps = 12;

double linear(double channel)
{
    return channel <= kLinearBelow ? channel / kLinearSlope
                                   : std::pow((channel + kGammaOffset) / kGammaScale, kGamma);
}

QColor mixed(const QColor &from, const QColor &to, double t)
{
    const auto channel = [t](int a, int b) { return int(std::lround(a + (b - a) * t)); };
    return QColor(channel(from.red(), to.red()), channel(from.green(), to.green()), channel(from.blue(), to.blue()),
                  from.alpha());
}

} // namespace

double relativeLuminance(const QColor &colour)
{
    const QColor c = colour.toRgb();
    return kRedWeight * linear(c.redF()) + kGreenWeight * linear(c.greenF()) + kBlueWeight * linear(c.blueF());
}

double ratio(const QColor &a, const QColor &b)
{
    const double la = relativeLuminance(a);
    const double lb = relativeLuminance(b);
    return (std::max(la, lb) + kFlare) / (std::min(la, lb) + kFlare);
}

QColor readableOn(const QColor &wanted, const QColor &background, double minRatio)
{
    const QColor start = wanted.toRgb();
    if (ratio(start, background) >= minRatio)
        return start;
    const QColor black(0, 0, 0, start.alpha());
    const QColor white(255, 255, 255, start.alpha());
    // The side with more room: on a light background towards black, on a dark one towards white.
    const QColor end = ratio(black, background) >= ratio(white, background) ? black : white;
    if (ratio(end, background) < minRatio)
        return end;
    // The ratio grows steadily along the mix towards the far end: halve the interval.
    double low = 0.0;
    double high = 1.0;
    for (int i = 0; i < kMixSteps; ++i) {
        const double mid = (low + high) / 2.0;
        if (ratio(mixed(start, end, mid), background) >= minRatio)
            high = mid;
        else
            low = mid;
    }
    QColor out = mixed(start, end, high);
    // Rounding to 8 bits may land a hair short.
    for (double t = high; ratio(out, background) < minRatio && t < 1.0;) {
        t = std::min(1.0, t + 1.0 / 256.0);
        out = mixed(start, end, t);
    }
    return out;
}

} // namespace ColourContrast

#pragma once
// How well one colour reads on another: the contrast ratio of their relative luminances
// (sRGB, as the web accessibility guidelines define it), and a text colour kept readable on a
// background it does not control, such as a theme's text on a state colour. Plain functions.

#include <QColor>

namespace ColourContrast {

// Body text needs at least this ratio to be read comfortably.
inline constexpr double kReadableRatio = 4.5;

// 0 for black to 1 for white; alpha is not looked at.
double relativeLuminance(const QColor &colour);
// (lighter + 0.05) / (darker + 0.05): 1 for equal colours, 21 for black on white.
double ratio(const QColor &a, const QColor &b);
// `wanted` when it reaches minRatio on background; otherwise `wanted` mixed towards black or
// white, whichever side can reach the ratio, by the least amount that does. Pure black or
// white reaches 4.5 on any background, so the answer always reads at the default ratio.
QColor readableOn(const QColor &wanted, const QColor &background, double minRatio = kReadableRatio);

} // namespace ColourContrast

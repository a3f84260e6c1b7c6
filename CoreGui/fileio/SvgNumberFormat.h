#pragma once
// How the SVG export prints a coordinate or matrix entry.

#include <QString>

// Fixed notation with 6 decimals, trailing zeros and then a trailing "." dropped:
// 1.5, 2, 0, -0.25, 10.
QString formatSvgNumber(double value);

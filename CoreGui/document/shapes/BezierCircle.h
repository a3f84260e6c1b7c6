#pragma once
// The handle length, as a fraction of the radius, of the cubic that best draws a quarter
// circle: 4/3·(sqrt(2) - 1), computed in single precision the way every outline uses it.

#include <cmath>

inline const float kBezierCircleFactor = (std::sqrt(2.0f) - 1.0f) * 1.3333334f;

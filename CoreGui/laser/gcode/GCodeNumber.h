#pragma once
// The one number writer of every G-code text, and the length tolerance the G-code and DSP
// drivers compare positions with. Plain functions: no locale, no streams, no allocation
// beyond the caller's buffer.

#include <QByteArray>

#include <cmath>

// Lengths closer than this (millimetres) are the same length.
inline constexpr float kGCodeLengthTol = 0.0025f;

// True when a and b differ by less than kGCodeLengthTol.
inline bool nearlyEqual(float a, float b)
{
    return std::fabs(a - b) < kGCodeLengthTol;
}

// The most decimal places the writer produces; a float carries no more meaningful digits,
// and the fraction digits must stay inside their integer.
inline constexpr int kGCodeMaxPlaces = 9;

// Appends `value` with at most |places| decimals (rounded half away from zero, no trailing
// zeros, no lone point; "-0" for a small negative value) and returns the value as written,
// rounded to those places. With `stripLeadingZero`, "0.5" becomes ".5" and "-0.5" "-.5".
// A value that is not finite or whose integer part does not fit in 32 bits cannot be written:
// it appends "0", returns 0 and sets `numberError`, which the caller clears itself.
float appendGCodeNumber(float value, int places, bool stripLeadingZero, QByteArray &out,
                        bool &numberError);

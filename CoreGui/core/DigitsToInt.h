#pragma once
// Reads the number in a text written for people ("115,200"): every character that is not a
// digit is dropped.

#include <QString>

// The remaining digits in base 10; 0 when none are left.
int digitsToInt(const QString &text);

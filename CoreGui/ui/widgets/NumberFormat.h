#pragma once
// The number format characters typed numbers are read with, one character each. The main
// window sets them from the system locale when its language or the locale changes. GUI thread.

#include <QChar>

inline QChar numberDecimalPoint = QLatin1Char('.');
inline QChar numberGroupSeparator = QLatin1Char(',');

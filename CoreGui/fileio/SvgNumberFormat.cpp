/*
 * Prints a number with fixed decimals, then trims the tail of the text.
 */
#include "fileio/SvgNumberFormat.h"

namespace {
constexpr int kSvgDecimals = 6;
}

QString formatSvgNumber(double value)
{
    QString s = QString::number(value, 'f', kSvgDecimals);
    // The point stops this loop: "10.000000" shrinks to "10.", not to "1".
    while (s.size() > 1 && s.endsWith(QLatin1Char('0')))
        s.chop(1);
    if (s.endsWith(QLatin1Char('.')))
        s.chop(1);
    return s;
}

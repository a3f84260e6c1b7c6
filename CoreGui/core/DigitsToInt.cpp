/*
 * Collects the digits 0 to 9 and converts them together, so "-1.5" gives 15.
 */
#include "core/DigitsToInt.h"

int digitsToInt(const QString &text)
{
    QString digits;
    digits.reserve(text.size());
    for (const QChar c : text) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digits.append(c);
    }
    // toInt also gives 0 when the number exceeds the int range.
    return digits.isEmpty() ? 0 : digits.toInt();
}

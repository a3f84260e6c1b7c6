/*
 * Turns attribute text into finite floats and splits lengths into number and unit. Both length
 * functions cut the text at the same place, so the unit that one reads is the unit that the other
 * judges.
 */
#include "fileio/SvgNumbers.h"

#include <cmath>

float svgNumber(QStringView text, bool *isNumber)
{
    // Read as a double first: QString::toFloat refuses a number beyond the float range
    // ("1e39") yet hands back infinity for it, and accepts "nan" and "inf".
    bool ok = false;
    const double d = text.toDouble(&ok);
    if (isNumber)
        *isNumber = ok;
    const float v = float(d);
    return ok && std::isfinite(v) ? v : 0.0f;
}

namespace {

// Walks back from the end to the last digit or point: 4 for "12.5mm", 0 for text with neither.
qsizetype unitStart(const QString &text)
{
    qsizetype end = text.size();
    while (end > 0 && !text.at(end - 1).isNumber() && text.at(end - 1) != QLatin1Char('.'))
        --end;
    return end;
}

SvgUnit unitCode(QStringView unit)
{
    struct Name
    {
        const char *text;
        SvgUnit unit;
    };
    static constexpr Name kUnits[] = {
        {"in", SvgUnit::In}, {"cm", SvgUnit::Cm}, {"mm", SvgUnit::Mm}, {"px", SvgUnit::Px},
        {"pt", SvgUnit::Pt}, {"pc", SvgUnit::Pc}, {"%", SvgUnit::Percent},
    };
    for (const Name &n : kUnits) {
        if (unit == QLatin1String(n.text))
            return n.unit;
    }
    return SvgUnit::None;
}

} // namespace

bool parseSvgLength(const QString &text, float &value, SvgUnit &unit)
{
    if (text.isEmpty()) {
        value = 0.0f;
        unit = SvgUnit::None;
        return false;
    }
    if (text.startsWith(QLatin1String("NaN")))
        return false;
    const qsizetype end = unitStart(text);
    const QStringView number = QStringView(text).left(end);
    unit = unitCode(QStringView(text).mid(end));
    // Text without a number still succeeds: "auto" gives 0 and no unit. A caller that must tell
    // this apart from a real 0 needs hasKnownSvgUnit, which refuses it.
    value = svgNumber(number);
    return true;
}

bool hasKnownSvgUnit(const QString &text)
{
    const qsizetype end = unitStart(text);
    const QStringView tail = QStringView(text).mid(end);
    return end > 0 && (tail.isEmpty() || unitCode(tail) != SvgUnit::None);
}

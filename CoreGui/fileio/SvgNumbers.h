#pragma once
// Numbers and lengths as the SVG import reads them from attribute text.

#include <QString>
#include <QStringView>

// The unit code of a length.
enum class SvgUnit : int {
    None = 0,
    Mm = 1,
    Cm = 2,
    In = 3,
    Px = 4,
    Pt = 5,
    Pc = 6,
    Percent = 7,
};

// The text read as a float. Text that is no number, and a number that is not finite once it is
// a float ("nan", "inf", "1e39"), read as 0: nothing the file says may put a NaN or an infinity
// into the geometry. isNumber (when given) tells whether the text is a number at all.
float svgNumber(QStringView text, bool *isNumber = nullptr);

// Number and unit of a length attribute: false for empty text (value 0, no unit) and for text
// beginning with "NaN" (value and unit untouched). The unit is the tail after the last digit
// or point, compared exactly, so "5 mm" is 5 without a unit.
bool parseSvgLength(const QString &text, float &value, SvgUnit &unit);

// Whether what follows the number of a length is nothing or one of the units above; "5 mm",
// "3em" and "inherit" are not.
bool hasKnownSvgUnit(const QString &text);

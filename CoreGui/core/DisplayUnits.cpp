/*
 * Turns stored millimetres and mm/sec into what the user sees. setKind copies one row of a
 * constant table into the object: two factors, and four names translated at that moment. The spin
 * box set-up methods then multiply value, range and step by the matching factor, derive the
 * decimals from it and hand everything to applySpinBoxSettings. The names do not follow a later
 * change of language; that takes another setKind.
 */
#include "core/DisplayUnits.h"

#include "core/geometry/Units.h"

#include <QCoreApplication>
#include <QDoubleSpinBox>

#include <cmath>

namespace {

using geom::kMmPerInch;
constexpr float kSecondsPerMinute = 60.0f;

// Factors are multiplied with a stored value to get the shown one. The table below fills the
// fields by position, so the field order must match its rows.
struct UnitKindRow
{
    float lengthFactor;
    float speedFactor;
    // Source text and disambiguation of each of the four names.
    const char *lengthAbbrev[2];
    // Each pair is filled by one QT_TRANSLATE_NOOP3, which expands to a braced text and
    // disambiguation. It only marks the text for translation; the lookup happens in translated().
    const char *lengthName[2];
    const char *speedAbbrev[2];
    const char *speedAbbrevShort[2];
};

// The disambiguations are part of the translation keys, spelling included.
#define KF_MM QT_TRANSLATE_NOOP3("QObject", "mm", "abbreviation for millimeters")
#define KF_MILLIMETERS QT_TRANSLATE_NOOP3("QObject", "millimeters", "metric unit of measurement")
#define KF_IN QT_TRANSLATE_NOOP3("QObject", "in", "abbreviation for inches")
#define KF_INCHES QT_TRANSLATE_NOOP3("QObject", "inches", "imperial unit of measurement")
#define KF_MM_SEC QT_TRANSLATE_NOOP3("QObject", "mm/sec", "abbreviation for millmeters per second")
#define KF_MM_S                                                                                    \
    QT_TRANSLATE_NOOP3("QObject", "mm/s",                                                          \
                       "abbreviation for millimeters per second, but shorter than mm/sec")
#define KF_MM_MIN QT_TRANSLATE_NOOP3("QObject", "mm/min", "abbreviation for millmeters per minute")
#define KF_MM_M                                                                                    \
    QT_TRANSLATE_NOOP3("QObject", "mm/m",                                                          \
                       "abbreviation for millmeters per minute, but shorter than mm/min")
#define KF_IN_SEC QT_TRANSLATE_NOOP3("QObject", "in/sec", "abbreviation for inches per second")
#define KF_IN_S                                                                                    \
    QT_TRANSLATE_NOOP3("QObject", "in/s",                                                          \
                       "abbreviation for inches per second, but shorter than in/sec")
#define KF_IN_MIN QT_TRANSLATE_NOOP3("QObject", "in/min", "abbreviation for inches per minute")
#define KF_IN_M                                                                                    \
    QT_TRANSLATE_NOOP3("QObject", "in/m",                                                          \
                       "abbreviation for inches per minute, but shorter than in/min")

// The row index is the kind. Kinds 4 and 5 mix systems: lengths in inches, speeds in millimetres.
// A stored speed of 100 mm/sec shows as 6000 mm/min in kind 1, about 236.2 in/min in kind 3 (100 *
// 60 / 25.4) and 100 mm/sec in kind 4.
const UnitKindRow unitKinds[DisplayUnits::kKindCount] = {
    {1.0f, 1.0f, KF_MM, KF_MILLIMETERS, KF_MM_SEC, KF_MM_S},
    {1.0f, kSecondsPerMinute, KF_MM, KF_MILLIMETERS, KF_MM_MIN, KF_MM_M},
    {1.0f / kMmPerInch, 1.0f / kMmPerInch, KF_IN, KF_INCHES, KF_IN_SEC, KF_IN_S},
    {1.0f / kMmPerInch, kSecondsPerMinute / kMmPerInch, KF_IN, KF_INCHES, KF_IN_MIN, KF_IN_M},
    {1.0f / kMmPerInch, 1.0f, KF_IN, KF_INCHES, KF_MM_SEC, KF_MM_S},
    {1.0f / kMmPerInch, kSecondsPerMinute, KF_IN, KF_INCHES, KF_MM_MIN, KF_MM_M},
};

// The context must stay the "QObject" used in the macros, or no translation is found and the
// source text comes back.
QString translated(const char *const (&text)[2])
{
    return QCoreApplication::translate("QObject", text[0], text[1]);
}

} // namespace

DisplayUnits::DisplayUnits()
{
    // The member initialisers already give kind 0's factors, but the names would stay empty
    // without this call.
    setKind(0);
}

void DisplayUnits::setKind(int newKind)
{
    // Stored before the range check, so after kind 3 a call with 7 leaves kind at 7 with the inch
    // factors and names still in force.
    kind = newKind;
    if (newKind < 0 || newKind >= kKindCount)
        return;
    const UnitKindRow &row = unitKinds[newKind];
    lengthFactor = row.lengthFactor;
    speedFactor = row.speedFactor;
    lengthAbbrev = translated(row.lengthAbbrev);
    lengthName = translated(row.lengthName);
    speedAbbrev = translated(row.speedAbbrev);
    speedAbbrevShort = translated(row.speedAbbrevShort);
}

// Keeps a step of 10^-power millimetres visible in the shown unit. For power 2 in inches, 100 /
// 0.03937 is 2540, its logarithm is about 3.4, and the result is 4 decimals; in millimetres it is
// 2. The factor must be above zero. Power 0 at factor 60 gives -1, which the spin box takes as 0.
int DisplayUnits::decimalsFor(int power, float factor)
{
    const float wanted = std::pow(10.0f, static_cast<float>(power)) / factor;
    return static_cast<int>(std::ceil(std::log10(wanted)));
}

// Converts the box's own value in place, so it may run only once per stored value: in inches 20 mm
// becomes 0.787, and a second call would scale that again to 0.031.
void DisplayUnits::setupLengthSpinBox(QDoubleSpinBox *box, float min, float max, float step,
                                      int power) const
{
    const float f = lengthFactor;
    applySpinBoxSettings(box, static_cast<float>(box->value()) * f, min * f, max * f, step * f,
                         decimalsFor(power, f));
}

void DisplayUnits::setupSpeedSpinBox(QDoubleSpinBox *box, float min, float max, float step,
                                     int power) const
{
    const float f = speedFactor;
    applySpinBoxSettings(box, static_cast<float>(box->value()) * f, min * f, max * f, step * f,
                         decimalsFor(power, f));
}

// Does no conversion, so unlike the two methods above it can be repeated on the same box.
void DisplayUnits::setupSpinBoxRange(QDoubleSpinBox *box, float min, float max, float step,
                                     int decimals)
{
    applySpinBoxSettings(box, static_cast<float>(box->value()), min, max, step, decimals);
}

void DisplayUnits::applySpinBoxSettings(QDoubleSpinBox *box, float value, float min, float max,
                                        float step, int decimals)
{
    const bool wasBlocked = box->blockSignals(true);
    // May clip the value the box still holds, which is why callers read and convert that value
    // beforehand and pass it in.
    box->setRange(min, max);
    box->setSingleStep(step);
    box->setDecimals(decimals);
    // Comes after setDecimals because setValue rounds to the current decimals: 0.7874 set while
    // the box has two would be kept as 0.79.
    box->setValue(value > max ? max : (value < min ? min : value));
    // Restores the earlier state instead of unblocking, so a box the caller had already blocked
    // stays blocked.
    box->blockSignals(wasBlocked);
}

#pragma once
// How stored millimetres and mm/sec are shown: one of six unit kinds, the two factors
// from stored to shown values and the translated unit names for labels.

#include <QString>

class QDoubleSpinBox;

class DisplayUnits
{
public:
    // The number of kinds that set factors and names.
    static constexpr int kKindCount = 6;

    DisplayUnits();

    // Kinds 0-5 also set the factors and names; any other value is only stored.
    void setKind(int kind);

    // The box holds a value in millimetres (mm/sec); range and step are given in the
    // same. `power` is the number of decimals wanted in millimetres.
    void setupLengthSpinBox(QDoubleSpinBox *box, float min, float max, float step, int power) const;
    void setupSpeedSpinBox(QDoubleSpinBox *box, float min, float max, float step, int power) const;
    static void setupSpinBoxRange(QDoubleSpinBox *box, float min, float max, float step, int decimals);
    // Sets range, step and decimals, then the value clamped into the range, without
    // letting the box emit valueChanged.
    static void applySpinBoxSettings(QDoubleSpinBox *box, float value, float min, float max,
                                     float step, int decimals);
    // Decimals that show `power` millimetre decimals at factor f: ceil(log10(10^power / f)).
    static int decimalsFor(int power, float factor);

    int kind = 0;
    float lengthFactor = 1.0f;
    float speedFactor = 1.0f;
    QString lengthAbbrev;
    QString lengthName;
    QString speedAbbrev;
    QString speedAbbrevShort;
};

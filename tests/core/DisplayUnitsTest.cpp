/*
 * Checks how each of the six unit kinds shows lengths kept in millimetres and speeds kept in
 * mm/sec. setKind picks the factors and names, decimalsFor adapts the number of decimals to a
 * factor, and the spin box functions use both to convert range, step and value. They must do so
 * without the box emitting valueChanged.
 */
#include "core/DisplayUnits.h"

#include <gtest/gtest.h>

#include <QDoubleSpinBox>
#include <QSignalSpy>

TEST(DisplayUnits, KindsSetFactorsAndNames)
{
    struct Case { int kind; float length; float speed; const char *abbrev; const char *name;
                  const char *speedAbbrev; const char *speedShort; };
    // The per-minute kinds have 60 times the per-second factor: 0.03937008 * 60 = 2.3622048 for
    // in/min. Kinds 4 and 5 pair inch lengths with millimetre speeds, so the two factors are
    // independent.
    const Case cases[] = {
        {0, 1.0f, 1.0f, "mm", "millimeters", "mm/sec", "mm/s"},
        {1, 1.0f, 60.0f, "mm", "millimeters", "mm/min", "mm/m"},
        {2, 0.03937008f, 0.03937008f, "in", "inches", "in/sec", "in/s"},
        {3, 0.03937008f, 2.3622048f, "in", "inches", "in/min", "in/m"},
        {4, 0.03937008f, 1.0f, "in", "inches", "mm/sec", "mm/s"},
        {5, 0.03937008f, 60.0f, "in", "inches", "mm/min", "mm/m"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kind);
        DisplayUnits u;
        u.setKind(c.kind);
        EXPECT_EQ(u.kind, c.kind);
        EXPECT_FLOAT_EQ(u.lengthFactor, c.length);
        EXPECT_FLOAT_EQ(u.speedFactor, c.speed);
        EXPECT_EQ(u.lengthAbbrev, QLatin1String(c.abbrev));
        EXPECT_EQ(u.lengthName, QLatin1String(c.name));
        EXPECT_EQ(u.speedAbbrev, QLatin1String(c.speedAbbrev));
        EXPECT_EQ(u.speedAbbrevShort, QLatin1String(c.speedShort));
    }
    // 10 mm/sec in in/min, before the spin box rounds it.
    DisplayUnits inMin;
    inMin.setKind(3);
    EXPECT_NEAR(10.0f * inMin.speedFactor, 23.62205f, 1e-5f);
}

TEST(DisplayUnits, DefaultIsKindZeroAndUnknownKindsKeepThePreviousUnits)
{
    DisplayUnits u;
    EXPECT_EQ(u.kind, 0);
    EXPECT_EQ(u.speedAbbrev, QLatin1String("mm/sec"));
    for (int bad : {7, -1, 6}) {
        SCOPED_TRACE(bad);
        // Set anew in each round, so that the units to be kept are known. An unknown kind is still
        // stored in u.kind, while factors and names stay those of kind 3.
        u.setKind(3);
        u.setKind(bad);
        EXPECT_EQ(u.kind, bad);
        EXPECT_FLOAT_EQ(u.speedFactor, 2.3622048f);
        EXPECT_EQ(u.speedAbbrev, QLatin1String("in/min"));
    }
}

TEST(DisplayUnits, DecimalsFollowTheFactor)
{
    // Length then speed decimals for two millimetre decimals, by kind.
    const int expected[6][2] = {{2, 2}, {2, 1}, {4, 4}, {4, 2}, {4, 2}, {4, 1}};
    // An inch factor of about 0.04 adds two decimals, a factor of 60 takes one away, and 1 or 2.36
    // change nothing.
    for (int kind = 0; kind < 6; ++kind) {
        SCOPED_TRACE(kind);
        DisplayUnits u;
        u.setKind(kind);
        EXPECT_EQ(DisplayUnits::decimalsFor(2, u.lengthFactor), expected[kind][0]);
        EXPECT_EQ(DisplayUnits::decimalsFor(2, u.speedFactor), expected[kind][1]);
    }
    EXPECT_EQ(DisplayUnits::decimalsFor(0, 60.0f), -1); // passed on; the box treats it as 0
}

TEST(DisplayUnits, SpinBoxSetupConvertsAndClampsWithoutSignals)
{
    DisplayUnits inches;
    inches.setKind(2);
    QDoubleSpinBox box;
    box.setRange(0, 1000);
    box.setValue(25.4);
    // Created after the range and value are set, so it counts only what the setup calls emit.
    QSignalSpy changed(&box, &QDoubleSpinBox::valueChanged);

    inches.setupLengthSpinBox(&box, 0.0f, 100.0f, 1.0f, 2);
    EXPECT_EQ(box.decimals(), 4);
    EXPECT_NEAR(box.minimum(), 0.0, 1e-9);
    EXPECT_NEAR(box.maximum(), 3.937008, 1e-4);
    EXPECT_NEAR(box.singleStep(), 0.03937008, 1e-7);
    // The 25.4 already in the box is taken as millimetres and becomes 25.4 * 0.03937008 = 1 inch.
    EXPECT_NEAR(box.value(), 1.0, 1e-4);

    // This form takes the value first, then minimum, maximum, step and decimals, and converts
    // nothing: 500 is cut to the maximum 10, and below -5 is raised to the minimum 1.
    DisplayUnits::applySpinBoxSettings(&box, 500.0f, 0.0f, 10.0f, 1.0f, 2);
    EXPECT_DOUBLE_EQ(box.value(), 10.0);
    DisplayUnits::applySpinBoxSettings(&box, -5.0f, 1.0f, 10.0f, 1.0f, 2);
    EXPECT_DOUBLE_EQ(box.value(), 1.0);
    EXPECT_EQ(changed.count(), 0);

    // An earlier block stays in place.
    box.blockSignals(true);
    DisplayUnits::setupSpinBoxRange(&box, 0.0f, 5.0f, 0.5f, 1);
    EXPECT_TRUE(box.signalsBlocked());
    EXPECT_DOUBLE_EQ(box.maximum(), 5.0);
    box.blockSignals(false);

    DisplayUnits perMinute;
    perMinute.setKind(1);
    // The range must be widened first: with the maximum still at 5, setValue(10) would be cut to
    // 5.
    box.setRange(0, 1000);
    box.setValue(10.0);
    // Signals are on again, so the two calls above were counted. Clearing leaves only what the
    // setup emits.
    changed.clear();
    perMinute.setupSpeedSpinBox(&box, 0.0f, 100.0f, 1.0f, 2);
    EXPECT_EQ(box.decimals(), 1);
    EXPECT_DOUBLE_EQ(box.value(), 600.0);
    EXPECT_DOUBLE_EQ(box.maximum(), 6000.0);
    EXPECT_EQ(changed.count(), 0);
}

// The numeric entry without a window system: what it accepts as typed, how it clamps, rounds
// and converts between millimetres and inches, the ranges it keeps per unit mode, and how wide
// it asks to be.

#include "ui/widgets/QNumEntry.h"

#include "support/LineEditTextRoom.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFontMetrics>
#include <QLineEdit>
#include <QLocale>

#include <cmath>
#include <limits>
#include <vector>

namespace {

// The interval entry's ranges: 0.01-100 mm with 3 decimals, 0.0004-4 in with 4.
void setIntervalRanges(QNumEntry &e)
{
    // The two ranges are set separately instead of one being derived, so their ends do not match
    // exactly: 4 in is 101.6 mm, a little past the 100 mm end, and 0.01 mm is 0.00039 in, which
    // four decimals show as 0.0004.
    e.setRange(0.01, 100, 0.01, 3, QNumEntry::Metric);
    e.setRange(0.0004, 4, 0.004, 4, QNumEntry::Imperial);
}

class QNumEntryTest : public ::testing::Test
{
protected:
    // Widgets pick up the default locale when they are built, so this has to run before a test
    // creates its entry. The C locale fixes the decimal point and leaves out group separators, and
    // the expected texts rely on both.
    void SetUp() override { QLocale::setDefault(QLocale::c()); }
};

// While typing, Invalid refuses the edit, Intermediate lets an unfinished text stand, and
// Acceptable could be committed as it is. So "250" against a maximum of 100 has to be
// Intermediate, and a lone "-" is Intermediate with a minimum of -10 but Invalid with 0.
TEST_F(QNumEntryTest, TypedTextIsRefusedAcceptedOrLeftForTheCommit)
{
    struct Case
    {
        double min;
        int decimals;
        const char *text;
        QValidator::State want;
    };
    const Case cases[] = {
        {-10, 2, "12.34", QValidator::Acceptable},
        {-10, 2, "-5", QValidator::Acceptable},
        {-10, 2, "12.345", QValidator::Invalid},  // more decimals than shown
        {-10, 2, "abc", QValidator::Invalid},
        {-10, 2, "1e3", QValidator::Invalid},
        {-10, 2, "1.2.3", QValidator::Invalid},
        {-10, 2, "", QValidator::Intermediate},
        {-10, 2, "-", QValidator::Intermediate},
        {-10, 2, ".", QValidator::Intermediate},
        {-10, 2, "250", QValidator::Intermediate}, // above the range: clamped on commit
        {-10, 2, "-50", QValidator::Intermediate}, // below it
        {0, 2, "-", QValidator::Invalid},          // no sign where nothing is negative
        {0, 0, "7", QValidator::Acceptable},
        {0, 0, "7.", QValidator::Invalid},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        QNumEntry e;
        e.setRange(c.min, 100, 1, c.decimals, QNumEntry::Metric);
        // validate takes the text and the cursor position by reference, so both must be variables.
        // The cursor stands at the end, as it does after the last typed character.
        QString text = QString::fromLatin1(c.text);
        int pos = int(text.size());
        EXPECT_EQ(e.validate(text, pos), c.want);
    }
}

// Clamping and rounding change the held value, not just the text: 12.3456 reads back as 12.346 mm.
// An inch entry clamps by its inch range, so 9 in becomes 4 in, or 101.6 mm, although the
// millimetre range ends at 100.
TEST_F(QNumEntryTest, ProgramValuesAreClampedRoundedAndConverted)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case
    {
        const char *what;
        int mode;
        double value;
        int valueMode; // -1: setValue in the entry's own mode
        const char *shown;
        // The value held afterwards, in millimetres whatever the entry's mode: 2 in, shown as
        // "2.0000", is 50.8 here.
        double mm;
    };
    const Case cases[] = {
        {"above the range", QNumEntry::Metric, 250, -1, "100.000", 100},
        {"below the range", QNumEntry::Metric, 0.0001, -1, "0.010", 0.01},
        {"rounded to the decimals", QNumEntry::Metric, 12.3456, -1, "12.346", 12.346},
        {"not a number: kept", QNumEntry::Metric, nan, -1, "0.100", 0.1},
        {"mm into an inch entry", QNumEntry::Imperial, 25.4, QNumEntry::Metric, "1.0000", 25.4},
        {"inches into an inch entry", QNumEntry::Imperial, 2, QNumEntry::Imperial, "2.0000", 50.8},
        {"inches into a mm entry", QNumEntry::Metric, 1, QNumEntry::Imperial, "25.400", 25.4},
        {"inches clamped by the inch range", QNumEntry::Imperial, 9, QNumEntry::Imperial, "4.0000",
         101.6},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QNumEntry e;
        setIntervalRanges(e);
        // Set while the entry is still in millimetres. The not-a-number case must find this value
        // untouched, as "0.100".
        e.setValue(0.1);
        e.setUnitMode(c.mode);
        int reports = 0;
        // Connected after the set-up calls, so the count covers just the one call under test.
        QObject::connect(&e, &QNumEntry::valueCommitted, [&reports] { ++reports; });
        if (c.valueMode < 0)
            e.setValue(c.value);
        else
            e.setValueInUnits(c.value, c.valueMode);
        EXPECT_EQ(e.lineEdit()->text(), QString::fromLatin1(c.shown));
        EXPECT_NEAR(e.valueInUnits(QNumEntry::Metric), c.mm, 1e-9);
        EXPECT_NEAR(e.valueInUnits(QNumEntry::Imperial), c.mm / 25.4, 1e-9);
        EXPECT_EQ(reports, 0) << "the program's values are never reported";
    }
}

// 12.345 mm is 0.48602 in, shown as "0.4860". Were the value rounded to that text, the way back
// would give 0.4860 * 25.4 = 12.3444 and show "12.344".
TEST_F(QNumEntryTest, SwitchingUnitsBackAndForthKeepsTheValue)
{
    QNumEntry e;
    setIntervalRanges(e);
    e.setValue(12.345);
    e.setUnitMode(QNumEntry::Imperial);
    EXPECT_EQ(e.lineEdit()->text(), QStringLiteral("0.4860"));
    EXPECT_EQ(e.decimals(), 4);
    // This end comes from the explicit inch range; the millimetre range converted would end at 100
    // / 25.4 = 3.937.
    EXPECT_DOUBLE_EQ(e.maximum(), 4.0);
    // The value is not rounded to the four inch decimals on the way.
    e.setUnitMode(QNumEntry::Metric);
    EXPECT_EQ(e.lineEdit()->text(), QStringLiteral("12.345"));
    EXPECT_DOUBLE_EQ(e.valueInUnits(QNumEntry::Metric), 12.345);
}

// Both ends and the step are divided by 25.4, and the inch side gets one decimal more than the
// millimetre side, here 2 for 1.
TEST_F(QNumEntryTest, AMissingInchRangeIsTheMillimetreRangeConverted)
{
    QNumEntry e;
    e.setRange(-990, 990, 1, 1, QNumEntry::Metric);
    e.setUnitMode(QNumEntry::Imperial);
    EXPECT_NEAR(e.maximum(), 990 / 25.4, 1e-9);
    EXPECT_NEAR(e.minimum(), -990 / 25.4, 1e-9);
    EXPECT_NEAR(e.singleStep(), 1 / 25.4, 1e-9);
    EXPECT_EQ(e.decimals(), 2);
    // setValue takes the number in the current mode, so this is 100 in. It is clamped to 990 /
    // 25.4 = 38.976 and shown with two decimals.
    e.setValue(100);
    EXPECT_EQ(e.lineEdit()->text(), QStringLiteral("38.98"));
    // An inch range given later replaces the derived one.
    e.setRange(-39, 39, 0.125, 3, QNumEntry::Imperial);
    // The entry is already in inch mode, so the new range has to take effect at once, without
    // another setUnitMode.
    EXPECT_EQ(e.decimals(), 3);
    EXPECT_DOUBLE_EQ(e.maximum(), 39.0);
}

// The reverse conversion multiplies by 25.4 and drops a decimal, from 3 to 2. The entry stays in
// millimetre mode although its one explicit range is in inches, so 250 means millimetres and is
// clamped to 4 * 25.4 = 101.6.
TEST_F(QNumEntryTest, AMissingMillimetreRangeIsTheInchRangeConverted)
{
    QNumEntry e;
    e.setRange(0, 4, 0.125, 3, QNumEntry::Imperial);
    EXPECT_NEAR(e.maximum(), 101.6, 1e-9);
    EXPECT_EQ(e.decimals(), 2);
    e.setValue(250);
    EXPECT_EQ(e.lineEdit()->text(), QStringLiteral("101.60"));
}

// A unitless range fixes the mode: a later setUnitMode is ignored, and so is the unit passed along
// with a value. 2 given as inches reads back as 2.0, not 50.8.
TEST_F(QNumEntryTest, AUnitlessEntryNeverConverts)
{
    QNumEntry e;
    e.setRange(0, 9000, 1, 3, QNumEntry::Unitless);
    EXPECT_EQ(e.unitMode(), QNumEntry::Unitless);
    e.setValueInUnits(100, QNumEntry::Metric);
    e.setUnitMode(QNumEntry::Imperial);
    EXPECT_EQ(e.unitMode(), QNumEntry::Unitless);
    EXPECT_EQ(e.lineEdit()->text(), QStringLiteral("100.000"));
    EXPECT_DOUBLE_EQ(e.valueInUnits(QNumEntry::Imperial), 100.0);
    e.setValueInUnits(2, QNumEntry::Imperial);
    EXPECT_DOUBLE_EQ(e.value(), 2.0);
}

// Passing true to valueInUnits commits the pending text before reading, so that read has side
// effects: "5" becomes the value, the text becomes "5.000" and one report goes out. The plain read
// must come first to still see 1.0.
TEST_F(QNumEntryTest, ReformatCommitsTheTextBeingTyped)
{
    QNumEntry e;
    setIntervalRanges(e);
    e.setValue(1);
    std::vector<double> reports;
    QObject::connect(&e, &QNumEntry::valueCommitted, [&reports](double v) { reports.push_back(v); });
    QStringList texts;
    QObject::connect(&e, &QNumEntry::textChanged, [&texts](const QString &t) { texts << t; });
    e.lineEdit()->setText(QStringLiteral("5"));
    EXPECT_EQ(texts, QStringList{QStringLiteral("5")});
    EXPECT_DOUBLE_EQ(e.valueInUnits(QNumEntry::Metric), 1.0) << "typing alone commits nothing";
    EXPECT_DOUBLE_EQ(e.valueInUnits(QNumEntry::Metric, true), 5.0);
    EXPECT_EQ(e.lineEdit()->text(), QStringLiteral("5.000"));
    EXPECT_EQ(reports, std::vector<double>{5.0});
    // An empty text commits nothing and shows the value again.
    e.lineEdit()->setText(QString());
    EXPECT_DOUBLE_EQ(e.valueInUnits(QNumEntry::Metric, true), 5.0);
    EXPECT_EQ(e.lineEdit()->text(), QStringLiteral("5.000"));
    EXPECT_EQ(reports.size(), 1u);
}

// The value has four digits before the decimal mark to show that no group separator is written, as
// in "1.234,500". For the same reason "7.25" typed in German must read as 7.25 and not as 725.
TEST_F(QNumEntryTest, TheShownTextReadsBackInTheEntrysLocale)
{
    struct Case
    {
        QLocale::Language language;
        QLocale::Territory territory;
        const char *shown;
        const char *typed;
        double typedValue;
    };
    const Case cases[] = {
        {QLocale::English, QLocale::UnitedStates, "1234.500", "12.5", 12.5},
        {QLocale::German, QLocale::Germany, "1234,500", "12,5", 12.5},
        // The point is taken as well where the locale writes a comma.
        {QLocale::German, QLocale::Germany, "1234,500", "7.25", 7.25},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.shown);
        QNumEntry e;
        e.setLocale(QLocale(c.language, c.territory));
        e.setRange(0, 9000, 1, 3, QNumEntry::Metric);
        e.setValue(1234.5);
        EXPECT_EQ(e.lineEdit()->text(), QString::fromLatin1(c.shown));
        // The text as shown is acceptable as it stands, and commits to the same value.
        QString shown = e.lineEdit()->text();
        int pos = 0;
        EXPECT_EQ(e.validate(shown, pos), QValidator::Acceptable);
        e.lineEdit()->setText(QString::fromLatin1(c.typed));
        EXPECT_DOUBLE_EQ(e.valueInUnits(QNumEntry::Metric, true), c.typedValue);
    }
}

// 99.995 + 0.01 is 100.005, which stops at 100. The second step up changes nothing and is not
// reported, and 20000 steps down would reach -200 but stop at 0.01. Three calls therefore leave
// two reports.
TEST_F(QNumEntryTest, StepsStopAtTheRangeEnds)
{
    QNumEntry e;
    setIntervalRanges(e);
    e.setValue(99.995);
    std::vector<double> reports;
    QObject::connect(&e, &QNumEntry::valueCommitted, [&reports](double v) { reports.push_back(v); });
    e.stepBy(1);
    EXPECT_DOUBLE_EQ(e.value(), 100.0);
    e.stepBy(1);
    e.stepBy(-20000);
    EXPECT_DOUBLE_EQ(e.value(), 0.01);
    EXPECT_EQ(reports, (std::vector<double>{100.0, 0.01}));
}

TEST_F(QNumEntryTest, AtItsMinimumSizeTheEntryShowsTheEndsOfItsRangeAndItsWidestTextWhole)
{
    struct Case
    {
        const char *name;
        double min, max;
        int decimals;
        int mode;
        const char *suffix;
        // A text that must fit even if the range never needs it: 0 to 100 with two decimals takes
        // "100.00", while "-1234.567" is wider. When empty, the range and suffix decide.
        const char *widest;
        int fontPx; // 0: the default font
        std::vector<const char *> texts;
    };
    const Case cases[] = {
        {"interval in mm", 0.01, 100, 3, QNumEntry::Metric, "", "", 0, {"100.000", "0.010"}},
        {"interval in inches", 0.01, 100, 3, QNumEntry::Imperial, "", "", 0, {"3.9370", "0.0004"}},
        {"a position with its unit", -9000, 9000, 3, QNumEntry::Metric, "mm", "", 0, {"-9000.000 mm"}},
        {"a short range with a wide text", 0, 100, 2, QNumEntry::Unitless, "", "-1234.567", 0, {"-1234.567"}},
        {"the same in a large font", 0, 100, 2, QNumEntry::Unitless, "", "-1234.567", 22, {"-1234.567", "100.00"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QNumEntry e;
        // The inch case is given its range in millimetres too, so setUnitMode has to derive the
        // ends: 100 mm becomes "3.9370" and 0.01 mm "0.0004".
        e.setRange(c.min, c.max, 1, c.decimals, c.mode == QNumEntry::Unitless ? QNumEntry::Unitless : QNumEntry::Metric);
        e.setUnitMode(c.mode);
        e.setSuffix(QString::fromLatin1(c.suffix));
        e.setWidestText(QString::fromLatin1(c.widest));
        // The font changes after the range and the widest text are set, so the size asked for has
        // to follow the new font.
        if (c.fontPx) {
            QFont font = e.font();
            font.setPixelSize(c.fontPx);
            e.setFont(font);
        }
        // The line edit's place is settled once the entry is shown, resized and has handled its
        // events; measuring earlier could read an old geometry.
        e.show();
        e.resize(e.minimumSizeHint());
        QCoreApplication::processEvents();
        const QLineEdit &edit = *e.lineEdit();
        // Checked before the text room, because a line edit reaching past the entry's edge could
        // have room enough and still be cut off.
        EXPECT_TRUE(e.rect().contains(edit.geometry()));
        for (const char *text : c.texts)
            EXPECT_GE(testsupport::lineEditTextRoom(edit), QFontMetrics(edit.font()).horizontalAdvance(QLatin1String(text)))
                << text;
    }
}

} // namespace

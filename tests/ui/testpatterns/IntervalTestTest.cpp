// The interval test dialog on its own: the form and its unit set-up, the first show from the
// device's values, what OK and Cancel keep, the pattern it builds (squares, labels, settings,
// positions on the bed) and the grey ramp of its dithered squares.
#include "ui/testpatterns/IntervalTest.h"

#include "core/AppGlobals.h"
#include "document/CutSetting.h"
#include "document/shapes/BitmapShape.h"
#include "document/shapes/RectShape.h"
#include "document/shapes/TextShape.h"
#include "support/IntervalTestBed.h"
#include "support/ScopedFontRegistry.h"
#include "ui/testpatterns/Ui_IntervalTest.h"

#include <gtest/gtest.h>

#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFrame>
#include <QGridLayout>
#include <QImage>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QSpinBox>

#include <cmath>

namespace {

using testsupport::IntervalTestBed;

// Used in two directions below: a size in inches times this gives millimetres, and this over an
// interval in millimetres gives lines per inch, so 0.1 mm becomes 254 dpi.
constexpr double kMmPerInch = 25.4;

// --- The form ---

TEST(IntervalTestForm, IsLaidOutAsItsGrid)
{
    IntervalTestBed bed;
    IntervalTest &dialog = bed.show();
    Ui_IntervalTest &ui = bed.ui();
    EXPECT_EQ(dialog.objectName(), QStringLiteral("IntervalTest"));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Interval Test"));
    EXPECT_EQ(dialog.size(), QSize(440, 240));

    // A null text means the wording is not compared here, which suits the boxes and the unit
    // labels, whose text depends on the display units. Radio buttons are compared without a null
    // check, so their entries need a text.
    struct Place { QWidget *widget; int row, column, rowSpan, columnSpan; const char *text; };
    const Place places[] = {
        {ui.label, 0, 0, 1, 1, "Speed:"},          {ui.sbSpeed, 0, 1, 1, 1, nullptr},
        {ui.lblSpeedUnit, 0, 2, 1, 1, nullptr},    {ui.label_3, 0, 3, 1, 1, "Min Interval:"},
        {ui.sbMinInterval, 0, 4, 1, 1, nullptr},   {ui.lblSpacingUnitMin, 0, 5, 1, 1, nullptr},
        {ui.label_2, 1, 0, 1, 1, "Power:"},        {ui.sbPower, 1, 1, 1, 1, nullptr},
        {ui.label_10, 1, 2, 1, 1, "%"},            {ui.label_4, 1, 3, 1, 1, "Max Interval:"},
        {ui.sbMaxInterval, 1, 4, 1, 1, nullptr},   {ui.lblSpacingUnitMax, 1, 5, 1, 1, nullptr},
        {ui.label_5, 2, 0, 1, 1, "Steps:"},        {ui.sbSteps, 2, 1, 1, 1, nullptr},
        {ui.label_6, 2, 3, 1, 1, "Size:"},         {ui.sbSize, 2, 4, 1, 1, nullptr},
        {ui.lblSizeUnit, 2, 5, 1, 1, nullptr},     {ui.line, 3, 0, 1, 6, nullptr},
        {ui.rbFill, 4, 1, 1, 1, "Simple Fill"},    {ui.rbDither, 4, 3, 1, 2, "Dithered Image"},
        {ui.buttonBox, 11, 0, 1, 6, nullptr},
    };
    // indexOf gives -1 for a widget outside the grid, and getItemPosition then leaves its outputs
    // untouched. The start values of -1 and 0 match no entry of the table, so a widget that left
    // the grid fails here instead of passing by chance.
    for (const Place &p : places) {
        SCOPED_TRACE(p.widget->objectName().toStdString());
        int row = -1, column = -1, rowSpan = 0, columnSpan = 0;
        ui.gridLayout->getItemPosition(ui.gridLayout->indexOf(p.widget), &row, &column, &rowSpan, &columnSpan);
        EXPECT_EQ(row, p.row);
        EXPECT_EQ(column, p.column);
        EXPECT_EQ(rowSpan, p.rowSpan);
        EXPECT_EQ(columnSpan, p.columnSpan);
        if (auto *label = qobject_cast<QLabel *>(p.widget); label && p.text) {
            EXPECT_EQ(label->text(), QLatin1String(p.text));
            // Columns 0 and 3 hold the captions, which are set against the boxes to their right.
            // The "%" in column 2 has its text compared but not its alignment.
            if (p.column == 0 || p.column == 3) {
                EXPECT_EQ(label->alignment(), Qt::AlignRight | Qt::AlignVCenter);
            }
        }
        if (auto *radio = qobject_cast<QRadioButton *>(p.widget)) {
            EXPECT_EQ(radio->text(), QLatin1String(p.text));
        }
    }
    // Columns 2 and 5 carry the unit labels and keep their natural width; the other four share
    // whatever width is left.
    for (int column = 0; column < 6; ++column)
        EXPECT_EQ(ui.gridLayout->columnStretch(column), (column == 2 || column == 5) ? 0 : 1) << column;
    EXPECT_EQ(ui.line->frameShape(), QFrame::HLine);
    EXPECT_EQ(ui.line->frameShadow(), QFrame::Sunken);
    EXPECT_TRUE(ui.rbFill->isChecked());
    EXPECT_FALSE(ui.rbDither->isChecked());
    // The expanding spacers take up spare height between the radio buttons in row 4 and the button
    // box in row 11. The assertion has to stop the test on a missing spacer, because the next line
    // dereferences it.
    for (int row : {5, 10}) {
        QLayoutItem *spacer = ui.gridLayout->itemAtPosition(row, 1);
        ASSERT_TRUE(spacer && spacer->spacerItem()) << row;
        EXPECT_EQ(spacer->spacerItem()->sizePolicy().verticalPolicy(), QSizePolicy::Expanding);
    }

    // The job buttons in their two rows, each with its 20 x 20 picture.
    struct Button { QPushButton *button; QLayout *layout; const char *text; };
    const Button buttons[] = {{ui.pbPreview, ui.gridLayout_2, "Preview"}, {ui.pbFrame, ui.gridLayout_2, "Frame"},
                              {ui.pbStart, ui.gridLayout_2, "Start"},     {ui.pbSend, ui.horizontalLayout, "Send"},
                              {ui.pbSave, ui.horizontalLayout, "Save"}};
    for (const Button &b : buttons) {
        SCOPED_TRACE(b.text);
        EXPECT_EQ(b.button->text(), QLatin1String(b.text));
        // indexOf returns -1 for a widget the layout does not hold, so an index of 0 or more
        // proves that the button sits in this very layout.
        EXPECT_GE(b.layout->indexOf(b.button), 0);
        EXPECT_EQ(b.button->iconSize(), QSize(20, 20));
        EXPECT_FALSE(b.button->icon().isNull());
    }
    EXPECT_LT(ui.horizontalLayout->indexOf(ui.pbSend), ui.horizontalLayout->indexOf(ui.pbSave));
    EXPECT_EQ(ui.buttonBox->standardButtons(), QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
}

// The constructor puts the boxes and the unit labels into the display units.
TEST(IntervalTestForm, RangesAndUnitNamesFollowTheDisplayUnits)
{
    // The kind is the number handed to setUnits, and all the limits and steps are in the units it
    // selects, as the user would read them.
    struct Case
    {
        int kind;
        const char *speedUnit, *lengthUnit;
        double speedMax, speedStep;
        int speedDecimals;
        double sizeMin, sizeMax;
        int sizeDecimals;
        double intervalMin, intervalMax, intervalStep;
        int intervalDecimals;
    };
    // The rows are one set of metric limits converted: 1000 mm/s is 60000 mm/min or 1000 / 25.4 =
    // 39.370 in/s. In inches the smallest size of 1 mm rounds to 0.04, and the intervals from 0.01
    // to 2 mm become 0.0004 to 0.0787. A changed metric limit therefore has to be changed in each
    // row.
    const Case cases[] = {
        {0, "mm/sec", "mm", 1000, 10, 1, 1, 25, 0, 0.01, 2, 0.01, 2},
        {1, "mm/min", "mm", 60000, 600, 0, 1, 25, 0, 0.01, 2, 0.01, 2},
        {2, "in/sec", "in", 39.370, 0.394, 3, 0.04, 1.0, 2, 0.0004, 0.0787, 0.0004, 4},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kind);
        IntervalTestBed bed;
        bed.setUnits(c.kind);
        bed.show(false);
        Ui_IntervalTest &ui = bed.ui();
        EXPECT_EQ(ui.lblSpeedUnit->text(), QLatin1String(c.speedUnit));
        for (QLabel *l : {ui.lblSizeUnit, ui.lblSpacingUnitMin, ui.lblSpacingUnitMax})
            EXPECT_EQ(l->text(), QLatin1String(c.lengthUnit));
        EXPECT_EQ(ui.sbSpeed->decimals(), c.speedDecimals);
        EXPECT_NEAR(ui.sbSpeed->maximum(), c.speedMax, 1e-9);
        // A spin box rounds its limits to its decimals but not its step. The step of 10 mm/s is
        // 0.3937 in/s where the table says 0.394, hence the wider tolerance than for the maximum.
        EXPECT_NEAR(ui.sbSpeed->singleStep(), c.speedStep, 1e-3);
        EXPECT_EQ(ui.sbSize->decimals(), c.sizeDecimals);
        EXPECT_NEAR(ui.sbSize->minimum(), c.sizeMin, 1e-9);
        // The box rounds its limits to its decimals: 25.4 mm shows as 25 with none.
        EXPECT_NEAR(ui.sbSize->maximum(), c.sizeMax, 1e-9);
        for (QDoubleSpinBox *box : {ui.sbMinInterval, ui.sbMaxInterval}) {
            SCOPED_TRACE(box->objectName().toStdString());
            EXPECT_EQ(box->decimals(), c.intervalDecimals);
            EXPECT_NEAR(box->minimum(), c.intervalMin, 1e-9);
            EXPECT_NEAR(box->maximum(), c.intervalMax, 1e-9);
            EXPECT_NEAR(box->singleStep(), c.intervalStep, 1e-4);
        }
        // Power and steps are never converted.
        EXPECT_EQ(ui.sbPower->decimals(), 1);
        EXPECT_EQ(ui.sbPower->minimum(), 1.0);
        EXPECT_EQ(ui.sbPower->maximum(), 100.0);
        EXPECT_EQ(ui.sbSteps->minimum(), 5);
        EXPECT_EQ(ui.sbSteps->maximum(), 25);
        EXPECT_EQ(bed.dialog->device, nullptr);
    }
}

// --- First show ---

TEST(IntervalTestFirstShow, ShowsTheBuiltInValuesUnderTheDevicesOwn)
{
    // Settings are what the device stores, in millimetres and mm/s; the values after them are what
    // the boxes must show, in the display units of the kind.
    struct Case
    {
        const char *name;
        bool withDevice;
        int kind;
        QJsonObject settings;
        double speed, power;
        int steps;
        double minInterval, maxInterval, size;
    };
    // The built-in speed of 70 mm/s shows as 70 * 60 = 4200 mm/min or 70 / 25.4 = 2.756 in/s, and
    // the interval of 0.07 mm as 0.0028 in. In the clamped row each box falls back to its nearest
    // limit: 30 steps to 25, a speed of 5000 to 1000, an interval of 0.001 to 0.01 and a size of
    // 40 to 25. Keys missing from a row keep their built-in values.
    const Case cases[] = {
        {"a device without keys", true, 0, {}, 70, 20, 10, 0.07, 0.15, 15},
        {"no device", false, 0, {}, 70, 20, 10, 0.07, 0.15, 15},
        {"no device in inches", false, 2, {}, 2.756, 20, 10, 0.0028, 0.0059, 0.59},
        {"a device without keys in mm/min", true, 1, {}, 4200, 20, 10, 0.07, 0.15, 15},
        {"the device's own values",
         true, 0,
         {{"IntervalTest_MinInterval", 0.1}, {"IntervalTest_MaxInterval", 0.5}, {"IntervalTest_Speed", 250},
          {"IntervalTest_Power", 35.5}, {"IntervalTest_Steps", 12}, {"IntervalTest_Size", 20}},
         250, 35.5, 12, 0.1, 0.5, 20},
        {"values beyond the boxes, clamped",
         true, 0,
         {{"IntervalTest_Steps", 30}, {"IntervalTest_Speed", 5000}, {"IntervalTest_MinInterval", 0.001},
          {"IntervalTest_Size", 40}},
         1000, 20, 25, 0.01, 0.15, 25},
        {"a stored step count below five", true, 0, {{"IntervalTest_Steps", 2}}, 70, 20, 5, 0.07, 0.15, 15},
        {"mistyped keys keep the built-in values",
         true, 0,
         {{"IntervalTest_Steps", "many"}, {"IntervalTest_Speed", true}},
         70, 20, 10, 0.07, 0.15, 15},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        IntervalTestBed bed;
        bed.setUnits(c.kind);
        // The settings have to be in place before show(), because the boxes are filled from them
        // on the first show and not again later.
        bed.device.Settings = c.settings;
        IntervalTest &dialog = bed.show(c.withDevice);
        Ui_IntervalTest &ui = bed.ui();
        EXPECT_FALSE(dialog.firstShow);
        EXPECT_NEAR(ui.sbSpeed->value(), c.speed, 1e-9);
        EXPECT_NEAR(ui.sbPower->value(), c.power, 1e-9);
        EXPECT_EQ(ui.sbSteps->value(), c.steps);
        EXPECT_NEAR(ui.sbMinInterval->value(), c.minInterval, 1e-9);
        EXPECT_NEAR(ui.sbMaxInterval->value(), c.maxInterval, 1e-9);
        EXPECT_NEAR(ui.sbSize->value(), c.size, 1e-9);
        EXPECT_TRUE(ui.rbFill->isChecked());
    }
}

// The first show fills the boxes and clears firstShow, so hiding and showing the dialog must not
// read the device again and overwrite what the user has changed.
TEST(IntervalTestFirstShow, ShowingTheSameDialogAgainKeepsTheEdits)
{
    IntervalTestBed bed;
    IntervalTest &dialog = bed.show();
    Ui_IntervalTest &ui = bed.ui();
    ui.sbSteps->setValue(17);
    ui.sbMinInterval->setValue(0.2);
    ui.rbDither->setChecked(true);
    dialog.hide();
    // The stored count changes while the dialog is hidden. As 8 differs from the edited 17, a
    // second read of the device would show up in the check below.
    bed.device.setInt(QLatin1String(IntervalTest::kStepsKey), 8);
    dialog.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(ui.sbSteps->value(), 17);
    EXPECT_DOUBLE_EQ(ui.sbMinInterval->value(), 0.2);
    EXPECT_TRUE(ui.rbDither->isChecked());
}

// --- OK and Cancel ---

struct StoredValues
{
    // No expected row contains -1, so a field that was not filled from the settings fails its
    // comparison. The order matters too: the tables initialise this struct by position, with power
    // before size and the step count last.
    float minInterval = -1, maxInterval = -1, speed = -1, power = -1, size = -1;
    int32_t steps = -1;
};

// Reads back through the key constants of the dialog and ignores what the getters return; a key
// that could not be read is meant to be noticed by its value. The tests that write the keys as
// literal strings tie those constants to the stored names.
StoredValues stored(const DeviceDefinition &device)
{
    StoredValues v;
    device.getFloat(QLatin1String(IntervalTest::kMinIntervalKey), v.minInterval);
    device.getFloat(QLatin1String(IntervalTest::kMaxIntervalKey), v.maxInterval);
    device.getFloat(QLatin1String(IntervalTest::kSpeedKey), v.speed);
    device.getFloat(QLatin1String(IntervalTest::kPowerKey), v.power);
    device.getInt(QLatin1String(IntervalTest::kStepsKey), v.steps);
    device.getFloat(QLatin1String(IntervalTest::kSizeKey), v.size);
    return v;
}

TEST(IntervalTestAccept, OkStoresTheSixValuesInMillimetresAndCancelNothing)
{
    struct Case
    {
        const char *name;
        int kind;
        double speed, minInterval, maxInterval, size; // typed, in display units
        StoredValues expected;
    };
    // Expected values are in millimetres and mm/s whatever was typed: 6000 mm/min is stored as
    // 100, 2 in/s as 50.8, 0.002 in as 0.0508 and 0.5 in as 12.7. Power and steps are the same in
    // each row because they have no length unit.
    const Case cases[] = {
        {"millimetres", 0, 120, 0.05, 0.25, 12, {0.05f, 0.25f, 120.0f, 42.5f, 12.0f, 13}},
        {"mm/min", 1, 6000, 0.05, 0.25, 12, {0.05f, 0.25f, 100.0f, 42.5f, 12.0f, 13}},
        {"inches", 2, 2.0, 0.002, 0.01, 0.5, {0.0508f, 0.254f, 50.8f, 42.5f, 12.7f, 13}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        IntervalTestBed bed;
        bed.setUnits(c.kind);
        IntervalTest &dialog = bed.show();
        Ui_IntervalTest &ui = bed.ui();
        ui.sbSpeed->setValue(c.speed);
        ui.sbMinInterval->setValue(c.minInterval);
        ui.sbMaxInterval->setValue(c.maxInterval);
        ui.sbSize->setValue(c.size);
        ui.sbPower->setValue(42.5);
        ui.sbSteps->setValue(13);
        // Clicking the button of the box, rather than calling accept(), also covers the connection
        // between the button box and the dialog.
        ui.buttonBox->button(QDialogButtonBox::Ok)->click();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        const StoredValues v = stored(bed.device);
        // The lengths and the speed pass through a unit conversion and the rounding of the boxes,
        // so they get an absolute tolerance. Power is not converted and is compared as a float.
        EXPECT_NEAR(v.minInterval, c.expected.minInterval, 1e-5);
        EXPECT_NEAR(v.maxInterval, c.expected.maxInterval, 1e-5);
        EXPECT_NEAR(v.speed, c.expected.speed, 1e-3);
        EXPECT_FLOAT_EQ(v.power, c.expected.power);
        EXPECT_NEAR(v.size, c.expected.size, 1e-4);
        EXPECT_EQ(v.steps, c.expected.steps);
        // The step count has to be stored as a JSON number and not as text. QJsonValue reports
        // whole numbers as doubles too, so isDouble holds for 13.
        EXPECT_TRUE(bed.device.Settings.value(QLatin1String(IntervalTest::kStepsKey)).isDouble());
    }

    // The device starts without keys, so settings that are still empty after Cancel show that
    // neither the first show nor the edit wrote anything.
    IntervalTestBed bed;
    IntervalTest &dialog = bed.show();
    bed.ui().sbSteps->setValue(13);
    bed.ui().buttonBox->button(QDialogButtonBox::Cancel)->click();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_TRUE(bed.device.Settings.isEmpty());
}

// Values a device keeps come back unchanged through a first show and OK in inches.
TEST(IntervalTestAccept, AnInchRoundTripKeepsTheMillimetres)
{
    IntervalTestBed bed;
    bed.setUnits(2);
    // The values are picked to fit the decimals of the inch boxes: 0.0762 mm is exactly 0.0030 in,
    // 0.254 mm is 0.0100 in and 25.4 mm is 1 in. A value such as 0.07 mm would not do, since it
    // shows as 0.0028 in, which is 0.07112 mm.
    bed.device.Settings = {{"IntervalTest_MinInterval", 0.0762}, {"IntervalTest_MaxInterval", 0.254},
                           {"IntervalTest_Speed", 25.4},          {"IntervalTest_Power", 30},
                           {"IntervalTest_Steps", 7},             {"IntervalTest_Size", 25.4}};
    bed.show();
    bed.ui().buttonBox->button(QDialogButtonBox::Ok)->click();
    const StoredValues v = stored(bed.device);
    EXPECT_NEAR(v.minInterval, 0.0762, 1e-5);
    EXPECT_NEAR(v.maxInterval, 0.254, 1e-5);
    EXPECT_NEAR(v.speed, 25.4, 1e-4);
    EXPECT_FLOAT_EQ(v.power, 30.0f);
    EXPECT_EQ(v.steps, 7);
    EXPECT_NEAR(v.size, 25.4, 1e-4);
}

// The bed still owns a device object, but show(false) does not hand it to the dialog. OK must then
// close with Accepted and leave that object without keys.
TEST(IntervalTestAccept, WithoutADeviceOkStoresNothingAndCloses)
{
    IntervalTestBed bed;
    IntervalTest &dialog = bed.show(false);
    bed.ui().buttonBox->button(QDialogButtonBox::Ok)->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(bed.device.Settings.isEmpty());
}

// --- The pattern ---

bool near(Point2 a, Point2 b, float tol = 1e-3f)
{
    // The tolerance applies to each axis by itself, so this is a square around b and not a circle.
    return std::fabs(a.x - b.x) <= tol && std::fabs(a.y - b.y) <= tol;
}

// The tolerance widens the outer rectangle on all four sides, which lets edges that coincide pass
// despite float rounding. A tolerance of 0 makes the test exact, with touching edges still counted
// as inside.
bool inside(const Rect2 &inner, const Rect2 &outer, float tol = 1e-3f)
{
    return inner.x >= outer.x - tol && inner.y >= outer.y - tol && inner.x + inner.width <= outer.x + outer.width + tol
           && inner.y + inner.height <= outer.y + outer.height + tol;
}

TEST(IntervalTestPattern, SquaresLabelsSettingsAndPositions)
{
    // When intervalsComplete is false, the last entry of intervals belongs to the last square and
    // the ones before it to the first squares. Centres are in millimetres on the bed even where
    // the size is in inches.
    struct Case
    {
        const char *name;
        int steps;
        double minInterval, maxInterval, size; // in display units
        int kind;
        bool dither;
        std::vector<int> squaresPerRow;
        std::vector<double> intervals; // mm; all of them, or the first ones then the last
        bool intervalsComplete;
        QStringList labels; // the first ones
        Point2 firstCentre, lastCentre;
    };
    // Intervals are spaced evenly with both ends included: 0.1 to 0.3 in five steps advances by
    // 0.2 / 4 = 0.05, and 0.07 to 0.15 in ten by 0.08 / 9. Labels round, intervals do not:
    // 0.0788889 is labelled 0.08. Centres follow from a bed middle of (200, 200): with size 10 and
    // one row, the first is at x = 200 - 50 + 10 = 160 and y = 200 - 10 = 190, and the fifth at x
    // = 160 + 4 * 20 = 240.
    const Case cases[] = {
        {"five steps: one row", 5, 0.1, 0.3, 10, 0, false, {5}, {0.1, 0.15, 0.2, 0.25, 0.3}, true,
         {"0.10", "0.15", "0.20", "0.25", "0.30"}, {160, 190}, {240, 190}},
        {"ten steps: two rows", 10, 0.07, 0.15, 15, 0, false, {5, 5}, {0.07, 0.0788889, 0.0877778, 0.15}, false,
         {"0.07", "0.08", "0.09"}, {140, 170}, {260, 200}},
        {"eleven steps: a third row of one", 11, 0.05, 0.15, 10, 0, false, {5, 5, 1},
         {0.05, 0.06, 0.07, 0.08, 0.09, 0.10, 0.11, 0.12, 0.13, 0.14, 0.15}, true,
         {"0.05", "0.06", "0.07", "0.08", "0.09", "0.10", "0.11", "0.12", "0.13", "0.14", "0.15"}, {160, 170},
         {160, 210}},
        {"equal limits: one interval", 5, 0.2, 0.2, 10, 0, false, {5}, {0.2, 0.2, 0.2, 0.2, 0.2}, true,
         {"0.20", "0.20", "0.20", "0.20", "0.20"}, {160, 190}, {240, 190}},
        {"the minimum above the maximum descends", 5, 0.3, 0.1, 10, 0, false, {5}, {0.3, 0.25, 0.2, 0.15, 0.1}, true,
         {"0.30", "0.25", "0.20", "0.15", "0.10"}, {160, 190}, {240, 190}},
        // The built-in 0.07 to 0.15 mm as the boxes show them in inches (0.0028 and 0.0059).
        {"inches: four decimals", 10, 0.0028, 0.0059, 1.0, 2, false, {5, 5},
         {0.07112, 0.0798689, 0.0886178, 0.14986}, false, {"0.0028", "0.0031", "0.0035"}, {98.4, 149.2},
         {301.6, 200}},
        {"dithered: two settings a square", 5, 0.1, 0.3, 10, 0, true, {5}, {0.1, 0.15, 0.2, 0.25, 0.3}, true,
         {"0.10", "0.15"}, {160, 190}, {240, 190}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        IntervalTestBed bed;
        bed.setUnits(c.kind);
        IntervalTest &dialog = bed.show(false);
        Ui_IntervalTest &ui = bed.ui();
        ui.sbSteps->setValue(c.steps);
        ui.sbMinInterval->setValue(c.minInterval);
        ui.sbMaxInterval->setValue(c.maxInterval);
        ui.sbSize->setValue(c.size);
        // Half the maximum is 500 mm/s in the units used here: 1000 / 2 directly, or 39.370 / 2
        // in/s converted back to about 499.999. One expected speed with a small tolerance thus
        // serves all the cases.
        ui.sbSpeed->setValue(ui.sbSpeed->maximum() / 2);
        ui.sbPower->setValue(33.3);
        (c.dither ? ui.rbDither : ui.rbFill)->setChecked(true);
        const Rect2 bounds = dialog.buildPattern();

        const int n = c.steps;
        const float s = static_cast<float>(c.size * (c.kind >= 2 ? kMmPerInch : 1.0));
        const int perSquare = c.dither ? 2 : 1;
        // The index arithmetic below relies on this layout: the square of step i is shape 2i and
        // its label shape 2i + 1. A filled step has the one setting i; a dithered one has its fill
        // setting at 2i and its image setting at 2i + 1.
        ASSERT_EQ(dialog.patternShapes.size(), size_t(2 * n));
        ASSERT_EQ(dialog.patternSettings.size(), size_t(perSquare * n));
        for (size_t k = 0; k < dialog.patternSettings.size(); ++k)
            EXPECT_EQ(dialog.patternSettings[k]->priority, int(k)) << k;

        std::vector<double> intervals;
        QStringList labels;
        QList<float> rowYs;
        std::vector<int> perRow;
        for (int i = 0; i < n; ++i) {
            SCOPED_TRACE(i);
            CutSetting *fill = dialog.patternSettings[size_t(perSquare * i)].get();
            const SubLayer &f = fill->constMainSubLayer();
            EXPECT_EQ(f.type, CutType::Fill);
            EXPECT_EQ(f.scanOpt, ScanOpt::MergeAll);
            EXPECT_FLOAT_EQ(f.minPower, 33.3f);
            EXPECT_FLOAT_EQ(f.maxPower, 33.3f);
            EXPECT_NEAR(f.speed, 500.0f, 1e-2f);
            ASSERT_TRUE(fill->paletteEntry);
            EXPECT_EQ(fill->paletteEntry->index, i);
            EXPECT_EQ(fill->paletteEntry->kind, LayerPaletteEntry::KindColour);
            intervals.push_back(f.interval);

            Shape *square = dialog.patternShapes[size_t(2 * i)].get();
            auto *label = dynamic_cast<TextShape *>(dialog.patternShapes[size_t(2 * i + 1)].get());
            ASSERT_TRUE(label);
            if (c.dither) {
                CutSetting *image = dialog.patternSettings[size_t(2 * i + 1)].get();
                const SubLayer &g = image->constMainSubLayer();
                EXPECT_EQ(g.type, CutType::Image);
                EXPECT_EQ(image->ditherMode, DitherMode::Ordered);
                // This looks up the expected interval by step, so a dithered case has to list all
                // its intervals. The first one, 0.1 mm, gives 25.4 / 0.1 = 254 dpi.
                EXPECT_NEAR(image->dpi, kMmPerInch / c.intervals[size_t(i)], 1e-2);
                EXPECT_FLOAT_EQ(g.interval, f.interval);
                EXPECT_FLOAT_EQ(g.minPower, 33.3f);
                EXPECT_FLOAT_EQ(g.maxPower, 33.3f);
                EXPECT_FLOAT_EQ(g.speed, f.speed);
                ASSERT_TRUE(image->paletteEntry);
                EXPECT_EQ(image->paletteEntry->index, i);
                // Both settings of a step carry the same palette index, yet each must have an
                // entry object of its own.
                EXPECT_NE(image->paletteEntry, fill->paletteEntry);
                auto *bitmap = dynamic_cast<BitmapShape *>(square);
                ASSERT_TRUE(bitmap);
                // The picture uses the image setting while its label stays on the fill setting,
                // which is why a dithered step needs two.
                EXPECT_EQ(bitmap->cutSetting, image);
                ASSERT_TRUE(bitmap->image);
                EXPECT_EQ(bitmap->image->size(), QSize(256, 32));
            } else {
                ASSERT_TRUE(dynamic_cast<RectShape *>(square));
                EXPECT_EQ(square->cutSetting, fill);
            }
            const Rect2 b = square->bounds();
            EXPECT_NEAR(b.width, s, 1e-3);
            EXPECT_NEAR(b.height, s, 1e-3);
            const Point2 centre = b.center();
            // Squares come row by row, so a centre whose y differs from the last one opens a new
            // row. Eleven steps give the counts 5, 5 and 1.
            if (rowYs.isEmpty() || std::fabs(rowYs.last() - centre.y) > 1e-3f) {
                rowYs.append(centre.y);
                perRow.push_back(0);
            }
            ++perRow.back();
            if (i == 0) {
                EXPECT_TRUE(near(centre, c.firstCentre)) << centre.x << ", " << centre.y;
            }
            if (i == n - 1) {
                EXPECT_TRUE(near(centre, c.lastCentre)) << centre.x << ", " << centre.y;
            }
            // The first square of a row is skipped because the one before it lies at the end of
            // another row. Within a row the pitch is twice the size, which leaves a gap one square
            // wide for the label.
            if (i % 5 != 0) {
                const Point2 before = dialog.patternShapes[size_t(2 * i - 2)]->bounds().center();
                EXPECT_NEAR(centre.x - before.x, 2 * s, 1e-3);
            }

            // The label: on the fill setting, along the square's left side, turned a quarter.
            EXPECT_EQ(label->cutSetting, fill);
            EXPECT_NEAR(label->height, 0.6f * s, 1e-4);
            EXPECT_EQ(label->alignH, TextShape::AlignCentre);
            EXPECT_EQ(label->alignV, TextShape::AlignMiddle);
            EXPECT_FALSE(label->bold);
            EXPECT_FALSE(label->italic);
            EXPECT_FALSE(label->weld);
            // A quarter turn has a zero on the diagonal and 1 and -1 off it; comparing both signs
            // also fixes the direction of the turn.
            EXPECT_NEAR(label->transform.m11, 0.0f, 1e-6f);
            EXPECT_NEAR(label->transform.m21, 1.0f, 1e-6f);
            EXPECT_NEAR(label->transform.m12, -1.0f, 1e-6f);
            // The anchor lies one size left of the centre of the square, in the middle of the gap.
            // For the first square of size 10 at x = 160 that is x = 150, while its left edge is
            // at 155.
            EXPECT_TRUE(near({label->transform.dx, label->transform.dy}, {centre.x - s, centre.y}));
            labels.append(label->text);

            EXPECT_TRUE(inside(b, bounds));
            EXPECT_TRUE(inside(label->bounds(), bounds));
        }
        EXPECT_EQ(perRow, c.squaresPerRow);
        for (size_t r = 1; r < size_t(rowYs.size()); ++r)
            EXPECT_NEAR(rowYs[qsizetype(r)] - rowYs[qsizetype(r - 1)], 2 * s, 1e-3);
        if (c.intervalsComplete) {
            ASSERT_EQ(intervals.size(), c.intervals.size());
            for (size_t i = 0; i < intervals.size(); ++i)
                EXPECT_NEAR(intervals[i], c.intervals[i], 1e-5) << i;
        } else {
            // Stops one short of the end, because the last listed interval is compared with the
            // last square instead.
            for (size_t i = 0; i + 1 < c.intervals.size(); ++i)
                EXPECT_NEAR(intervals[i], c.intervals[i], 1e-5) << i;
            EXPECT_NEAR(intervals.back(), c.intervals.back(), 1e-5);
        }
        EXPECT_EQ(labels.mid(0, c.labels.size()), c.labels);
        // The bounds reach the right edge of the last column's squares.
        const int columns = std::min(n, IntervalTest::kSquaresPerRow);
        // Labels stand to the left of their squares, so the last column alone sets the right edge:
        // 160 + 2 * 10 * 4 + 5 = 245 in the first case.
        const float rightEdge = c.firstCentre.x + 2 * s * float(columns - 1) + s / 2;
        EXPECT_NEAR(bounds.x + bounds.width, rightEdge, 1e-3);
    }
}

// Each new pattern replaces the last one whole.
TEST(IntervalTestPattern, ANewPatternReplacesTheLast)
{
    // Going from 25 dithered steps to 5 filled ones shrinks both lists, from 50 shapes and 50
    // settings to 10 and 5, so anything left over from the first pattern shows in the counts.
    IntervalTestBed bed;
    IntervalTest &dialog = bed.show(false);
    bed.ui().sbSteps->setValue(25);
    bed.ui().rbDither->setChecked(true);
    dialog.buildPattern();
    EXPECT_EQ(dialog.patternShapes.size(), 50u);
    EXPECT_EQ(dialog.patternSettings.size(), 50u);
    bed.ui().sbSteps->setValue(5);
    bed.ui().rbFill->setChecked(true);
    dialog.buildPattern();
    EXPECT_EQ(dialog.patternShapes.size(), 10u);
    EXPECT_EQ(dialog.patternSettings.size(), 5u);
    // Shapes refer to their settings by plain pointer while the dialog owns the settings.
    // Comparing addresses with the current owners finds a shape that still points at a replaced
    // setting, without dereferencing it.
    QSet<CutSetting *> owned;
    for (const auto &setting : dialog.patternSettings)
        owned.insert(setting.get());
    for (const auto &shape : dialog.patternShapes)
        EXPECT_TRUE(owned.contains(shape->cutSetting));
}

// The rows are placed by the bed's depth: a wide, shallow bed holds every pattern, where rows
// placed by its width would run off its far edge; on a square bed both places agree.
TEST(IntervalTestPattern, EveryPatternLiesOnTheBed)
{
    const float s = 15.0f;
    for (int steps = 5; steps <= 25; ++steps) {
        SCOPED_TRACE(steps);
        IntervalTestBed bed;
        // With 25 steps of size 15 the five rows have centres from 150 - 75 = 75 to 195, within
        // the depth of 300. Taken from the width they would run from 225 to 345.
        bed.setBed({600.0f, 300.0f});
        IntervalTest &dialog = bed.show(false);
        bed.ui().sbSteps->setValue(steps);
        bed.ui().sbSize->setValue(s);
        for (QRadioButton *kind : {bed.ui().rbFill, bed.ui().rbDither}) {
            kind->setChecked(true);
            const Rect2 b = dialog.buildPattern();
            EXPECT_TRUE(inside(b, Rect2(0, 0, 600, 300), 0.0f)) << b.x << ", " << b.y << " " << b.width << " x " << b.height;
        }
    }

    // The two arrays go together by index: each row count is the step count divided by five,
    // rounded up, so 11 steps need 3 rows.
    const int rowsOf[] = {1, 2, 3, 5};
    const int stepsOf[] = {5, 10, 11, 25};
    for (size_t k = 0; k < std::size(stepsOf); ++k) {
        SCOPED_TRACE(stepsOf[k]);
        IntervalTestBed bed;
        bed.setBed({400.0f, 400.0f});
        IntervalTest &dialog = bed.show(false);
        bed.ui().sbSteps->setValue(stepsOf[k]);
        bed.ui().sbSize->setValue(s);
        dialog.buildPattern();
        const float x0 = 400.0f / 2 - 5 * s;
        // y0 is the centre of the first row itself, whereas x0 lies one size left of the first
        // column's centre. For 11 steps y0 is 200 - 45 = 155 and the third row is at 155 + 60 =
        // 215; its single square stands in the first column and is not centred.
        const float y0 = 400.0f / 2 - float(rowsOf[k]) * s;
        for (int i = 0; i < stepsOf[k]; ++i) {
            const Point2 centre = dialog.patternShapes[size_t(2 * i)]->bounds().center();
            EXPECT_TRUE(near(centre, {x0 + s + 2 * s * float(i % 5), y0 + 2 * s * float(i / 5)})) << i;
        }
    }
}

TEST(IntervalTestPattern, LabelsUseTheDialogsFontAsTheRegistryKnowsIt)
{
    testsupport::ScopedFontRegistry fonts;
    IntervalTestBed bed;
    IntervalTest &dialog = bed.show(false);
    // The entry is registered after the dialog is shown but before the pattern is built, so the
    // font must be looked up during the build. The prefix in the display name tells the registered
    // entry from one made up from the family name alone.
    KFFont entry;
    entry.name = dialog.font().family();
    entry.displayName = QStringLiteral("Registered ") + entry.name;
    entry.font = QFont(entry.name);
    fonts.addFont(entry);
    dialog.buildPattern();
    auto *label = dynamic_cast<TextShape *>(dialog.patternShapes[1].get());
    ASSERT_TRUE(label);
    EXPECT_EQ(label->font.displayName, entry.displayName);
    // A width above zero shows that the font really yields outlines for the label text.
    EXPECT_GT(label->bounds().width, 0.0f);
}

TEST(IntervalTestPattern, LabelsKeepAFullStopInEveryLocale)
{
    IntervalTestBed bed;
    // A default-constructed QLocale takes a copy of the current default. The default is shared by
    // the whole process and has to be put back, so the checks in between are EXPECT ones, which do
    // not leave the test early.
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(IntervalTest::intervalLabel(0.126f), QStringLiteral("0.13"));
    bed.setUnits(3);
    // The label takes millimetres and converts them by the current display units: 0.254 mm is 0.01
    // in, written with four decimals. Units 3 are inches as well, like 2.
    EXPECT_EQ(IntervalTest::intervalLabel(0.254f), QStringLiteral("0.0100"));
    QLocale::setDefault(saved);
}

// --- The picture ---

TEST(IntervalTestGradient, IsAGreyRampFromBlackToWhite)
{
    const QImage image(QLatin1String(IntervalTest::kGradientPath));
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.format(), QImage::Format_Grayscale8);
    EXPECT_EQ(image.size(), QSize(256, 32));
    // With 256 columns, a first byte of 0, a last of 255 and a strict rise between them, each
    // pixel must equal its column number, so the ramp holds every grey level once per row.
    for (int y = 0; y < image.height(); ++y) {
        const uchar *row = image.constScanLine(y);
        EXPECT_EQ(row[0], 0) << y;
        EXPECT_EQ(row[image.width() - 1], 255) << y;
        for (int x = 1; x < image.width(); ++x)
            ASSERT_GT(row[x], row[x - 1]) << x << ", " << y;
    }
}

} // namespace

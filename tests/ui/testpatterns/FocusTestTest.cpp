// The focus test dialog without a main window: its form, what its first show loads and offers
// for each kind of device, the pattern it builds (lines, Z offsets, settings, labels and their
// placement under the view mirrors, units), the label font's fallback, and what OK and Cancel
// store.
#include "ui/testpatterns/FocusTest.h"

#include "support/FocusTestBed.h"
#include "ui/prefs/AppPrefs.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

#include <cmath>

using testsupport::FocusTestBed;

namespace {

// Checks the dialog on its own, against a FocusTestBed that supplies the device, the protocol and
// scripted message boxes. Most tests run a table of cases, each with a fresh bed, and set the
// units, stored settings, driver and mirrors before showing the dialog, because the form is filled
// from them at that moment. The pattern tests then type values into the form, call buildPattern
// and read the shapes and cut settings it leaves in the dialog. The storing test goes the other
// way, from typed values through the OK button back to the device's settings. Expected lengths and
// speeds are in display units on the form and in millimetres everywhere else.
constexpr float kTol = 1e-4f;
// Each line runs from 10 mm below to 10 mm above this height, so the checks on line ends and label
// anchors are written relative to it.
constexpr float kMidY = FocusTestBed::kHeight / 2.0f;

const QString kZOffTitle = QStringLiteral("Z axis is not enabled");
const QString kZOffText = QStringLiteral("For the focus test to work, Z axis must be enabled in Laser Tools > Device Settings.");

// The dialog is built but never shown here, so the test sees the form as the constructor leaves
// it, before any device value is loaded.
TEST(FocusTestForm, IsBuiltAsDrawn)
{
    FocusTestBed bed;
    testsupport::ScriptedFocusTest dialog;
    Ui_FocusTest &ui = *dialog.form();
    EXPECT_EQ(dialog.objectName(), QStringLiteral("FocusTest"));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Focus Test"));
    EXPECT_EQ(dialog.size(), QSize(419, 192));
    EXPECT_FALSE(dialog.windowIcon().isNull());

    // The text is compared for labels and buttons. Spin boxes and the button box are neither, so
    // their entry is empty and not looked at.
    struct Place
    {
        QWidget *widget;
        int row, column, columnSpan;
        const char *text;
    };
    const Place places[] = {
        {ui.label, 2, 0, 1, "Start Z"},          {ui.sbStart, 2, 1, 1, ""},
        {ui.lblMaxPower, 2, 2, 1, "Max Power"},  {ui.sbMaxPower, 2, 3, 1, ""},
        {ui.label_2, 3, 0, 1, "End Z"},          {ui.sbEnd, 3, 1, 1, ""},
        {ui.lblMinPower, 3, 2, 1, "Min Power"},  {ui.sbMinPower, 3, 3, 1, ""},
        {ui.label_5, 4, 0, 1, "Speed"},          {ui.sbSpeed, 4, 1, 1, ""},
        {ui.label_6, 4, 2, 1, "Steps"},          {ui.sbSteps, 4, 3, 1, ""},
        {ui.cbHighPowerLaser, 5, 3, 1, "High Power Laser Mode"},
        {ui.pbPreview, 7, 0, 1, "Preview"},      {ui.pbFrame, 7, 1, 1, "Frame"},
        {ui.pbSave, 7, 2, 1, "Save"},            {ui.pbStart, 7, 3, 2, "Start"},
        {ui.buttonBox, 8, 0, 4, ""},
    };
    for (const Place &p : places) {
        SCOPED_TRACE(p.widget->objectName().toStdString());
        int row = -1, column = -1, rowSpan = 0, columnSpan = 0;
        // For a widget that is not in the grid indexOf gives -1 and getItemPosition leaves the
        // variables alone, so the row and column stay at -1 and the comparison fails.
        ui.gridLayout->getItemPosition(ui.gridLayout->indexOf(p.widget), &row, &column, &rowSpan, &columnSpan);
        EXPECT_EQ(row, p.row);
        EXPECT_EQ(column, p.column);
        EXPECT_EQ(columnSpan, p.columnSpan);
        if (auto *label = qobject_cast<QLabel *>(p.widget)) {
            EXPECT_EQ(label->text(), QLatin1String(p.text));
            EXPECT_EQ(label->alignment(), Qt::AlignRight | Qt::AlignVCenter);
        } else if (auto *button = qobject_cast<QAbstractButton *>(p.widget)) {
            EXPECT_EQ(button->text(), QLatin1String(p.text));
        }
    }
    // Equal stretch keeps the four columns the same width when the dialog is resized. Start spans
    // one column more, which this loop leaves out.
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ(ui.gridLayout->columnStretch(c), 1);
    for (QPushButton *b : {ui.pbPreview, ui.pbFrame, ui.pbSave, ui.pbStart}) {
        EXPECT_EQ(b->minimumHeight(), 30) << b->objectName().toStdString();
        EXPECT_FALSE(b->icon().isNull()) << b->objectName().toStdString();
    }
    EXPECT_EQ(ui.cbHighPowerLaser->toolTip(),
              QStringLiteral("Enable if you have a high power laser and the text is being over burned."));
    EXPECT_EQ(ui.buttonBox->standardButtons(), QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    EXPECT_EQ(ui.sbSteps->minimum(), 2);
    EXPECT_EQ(ui.sbSteps->maximum(), 30);
    EXPECT_DOUBLE_EQ(ui.sbMaxPower->minimum(), 1.0);
    EXPECT_DOUBLE_EQ(ui.sbMaxPower->maximum(), 99.99);
    EXPECT_DOUBLE_EQ(ui.sbMinPower->minimum(), 0.0);
    EXPECT_DOUBLE_EQ(ui.sbMinPower->maximum(), 99.99);

    const QList<QWidget *> order = {ui.sbStart, ui.sbEnd, ui.sbSpeed, ui.sbMaxPower, ui.sbMinPower, ui.sbSteps,
                                    ui.cbHighPowerLaser, ui.pbPreview, ui.pbFrame, ui.pbSave, ui.pbStart};
    // The walk skips widgets that are not in the list but stops at any that is, even the wrong
    // one. If Speed followed Start directly, the walk would halt at Speed while End is expected
    // and report it, instead of running on round the ring until End turned up.
    QWidget *w = ui.sbStart;
    for (QWidget *expected : order) {
        // A spin box's line edit is its own stop in the chain.
        while (w && w != expected && !order.contains(w))
            w = w->nextInFocusChain();
        EXPECT_EQ(w, expected) << expected->objectName().toStdString();
        w = w ? w->nextInFocusChain() : nullptr;
    }
}

TEST(FocusTestForm, OkAcceptsAndCancelRejects)
{
    // A dialog keeps its result after closing, so each button gets a new bed and a result of its
    // own.
    for (const QDialogButtonBox::StandardButton which : {QDialogButtonBox::Ok, QDialogButtonBox::Cancel}) {
        FocusTestBed bed;
        testsupport::ScriptedFocusTest &dialog = bed.show();
        bed.ui().buttonBox->button(which)->click();
        EXPECT_EQ(dialog.result(), which == QDialogButtonBox::Ok ? QDialog::Accepted : QDialog::Rejected);
        EXPECT_FALSE(dialog.isVisible());
    }
}

// The length and speed fields in each kind of units: a speed field never reaches 0.
TEST(FocusTestForm, FieldsAreInDisplayUnitsAndSpeedNeverZero)
{
    // One row per kind of units: 0 is mm and mm/s, 1 is mm and mm/min, 2 is inches and in/s. Start
    // and End share the Z columns.
    struct Case
    {
        int kind;
        double zMax, zStep;
        int zDecimals;
        const char *zSuffix;
        double speedMin, speedMax, speedStep;
        int speedDecimals;
        const char *speedSuffix;
    };
    // The rows are one set of limits converted. Speed runs from 0.02 to 500 mm/s; times 60 that is
    // 1.2 to 30000 mm/min, and divided by 25.4 it is 0.00079 to 19.685 in/s. The inch minimum
    // shows as 0.0008 because the field has four decimals; with two it would round to 0. The Z
    // maximum follows the same way: 100 / 25.4 = 3.937.
    const Case cases[] = {
        {0, 100.0, 1.0, 2, " mm", 0.02, 500.0, 10.0, 2, " mm/s"},
        {1, 100.0, 1.0, 2, " mm", 1.2, 30000.0, 600.0, 1, " mm/m"},
        {2, 3.937, 0.0394, 4, " in", 0.0008, 19.685, 0.3937, 4, " in/s"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kind);
        FocusTestBed bed;
        // The units come before the dialog, since its constructor already sets ranges, decimals
        // and suffixes from them.
        appGlobals.deviceUnits.setKind(c.kind);
        testsupport::ScriptedFocusTest dialog;
        Ui_FocusTest &ui = *dialog.form();
        for (QDoubleSpinBox *box : {ui.sbStart, ui.sbEnd}) {
            EXPECT_DOUBLE_EQ(box->minimum(), 0.0);
            EXPECT_NEAR(box->maximum(), c.zMax, 1e-3);
            EXPECT_NEAR(box->singleStep(), c.zStep, 1e-4);
            EXPECT_EQ(box->decimals(), c.zDecimals);
            EXPECT_EQ(box->suffix(), QLatin1String(c.zSuffix));
        }
        EXPECT_NEAR(ui.sbSpeed->minimum(), c.speedMin, 1e-6);
        EXPECT_GT(ui.sbSpeed->minimum(), 0.0);
        EXPECT_NEAR(ui.sbSpeed->maximum(), c.speedMax, 1e-3);
        EXPECT_NEAR(ui.sbSpeed->singleStep(), c.speedStep, 1e-4);
        EXPECT_EQ(ui.sbSpeed->decimals(), c.speedDecimals);
        EXPECT_EQ(ui.sbSpeed->suffix(), QLatin1String(c.speedSuffix));
    }
}

// One first show: the fields up to simpleMode are what the dialog is given, the rest is what the
// form must then hold. Start, end and speed are in the display units that kind selects, while the
// values inside settings are in millimetres and mm/s.
struct FirstShowCase
{
    const char *name;
    int kind;
    bool withProtocol;
    bool withDevice;
    bool streaming;
    const char *protocolName;
    QJsonObject settings;
    bool simpleMode;
    // What the form shows.
    double start, end, speed, minPower, maxPower;
    int steps;
    bool highPower;
    int stepsMax;
    bool minPowerShown;
    bool saveShown;
    const char *saveText;
    double zMin, zMax;
    bool refused; // the Z warning, then the dialog closes rejected
};

TEST(FocusTestFirstShow, LoadsTheDevicesValuesAndAdaptsToTheDriver)
{
    const QJsonObject z{{"EnableZ", true}};
    // Adds EnableZ to a case's own settings, so that the case is not refused for a missing Z axis.
    // The object is taken by value, so the caller's literal and z stay as they are.
    auto with = [&z](QJsonObject more) {
        for (auto it = z.begin(); it != z.end(); ++it)
            more.insert(it.key(), it.value());
        return more;
    };
    // The first row shows what stands in for values that are not stored: 0 to 10 mm, 50 mm/s, 10
    // and 20 % power, 20 steps. Out of range values move to the nearest limit: 20 stored steps
    // become 15 in high power mode without streaming, and a start of -3 becomes 0. It survives on
    // the streaming "Glowmark 2 / Core", whose Z fields run from -15 to 50; that range has to be
    // set before the value, or the spin box would already have cut it to 0.
    const FirstShowCase cases[] = {
        {"defaults on a streaming device", 0, true, true, true, "GRBL", z, false,
         0, 10, 50, 10, 20, 20, false, 30, false, true, "Save GCode", 0, 100, false},
        {"stored values in inches on a device that does not stream", 2, true, true, false, "Ruida",
         with({{"FocusTest_StartZ", 25.4}, {"FocusTest_EndZ", 50.8}, {"FocusTest_Speed", 25.4},
               {"FocusTest_MinPower", 12}, {"FocusTest_MaxPower", 34}, {"FocusTest_Steps", 8}}),
         false, 1, 2, 1, 12, 34, 8, false, 30, true, true, "Save GCode", 0, 3.937, false},
        {"high power on a device that does not stream", 0, true, true, false, "Ruida",
         with({{"FocusTest_HPLaser", true}, {"FocusTest_Steps", 20}}), false,
         0, 10, 50, 10, 20, 15, true, 15, true, true, "Save GCode", 0, 100, false},
        {"high power on a streaming device", 0, true, true, true, "GRBL",
         with({{"FocusTest_HPLaser", true}, {"FocusTest_Steps", 20}}), false,
         0, 10, 50, 10, 20, 20, true, 30, false, true, "Save GCode", 0, 100, false},
        {"simple mode hides Save", 0, true, true, true, "GRBL", z, true,
         0, 10, 50, 10, 20, 20, false, 30, false, false, "Save GCode", 0, 100, false},
        {"Glowmark 2 / Core", 0, true, true, true, "Glowmark 2 / Core", with({{"FocusTest_StartZ", -3}}), false,
         -3, 10, 50, 10, 20, 20, false, 30, false, true, "Save GCode", -15, 50, false},
        {"Glowmark Pro", 0, true, true, true, "Glowmark Pro", z, false,
         0, 10, 50, 10, 20, 20, false, 30, false, true, "Save GCode", -15, 50, false},
        {"another streaming name keeps 0 to 100", 0, true, true, true, "Glowmark 3", with({{"FocusTest_StartZ", -3}}),
         false, 0, 10, 50, 10, 20, 20, false, 30, false, true, "Save GCode", 0, 100, false},
        {"a Glowmark name that does not stream keeps 0 to 100", 0, true, true, false, "Glowmark Pro", z, false,
         0, 10, 50, 10, 20, 20, false, 30, true, true, "Save GCode", 0, 100, false},
        {"a stored speed of 0 shows the least speed", 0, true, true, true, "GRBL", with({{"FocusTest_Speed", 0}}),
         false, 0, 10, 0.02, 10, 20, 20, false, 30, false, true, "Save GCode", 0, 100, false},
        {"the least speed in mm/min", 1, true, true, true, "GRBL", with({{"FocusTest_Speed", 0}}),
         false, 0, 10, 1.2, 10, 20, 20, false, 30, false, true, "Save GCode", 0, 100, false},
        {"without a driver", 0, false, true, false, "", with({{"FocusTest_HPLaser", true}}), false,
         0, 10, 50, 10, 20, 20, true, 30, true, true, "Save", 0, 100, false},
        {"without a device", 0, true, false, true, "GRBL", z, false,
         0, 10, 50, 10, 20, 20, false, 30, false, true, "Save GCode", 0, 100, true},
        {"Z axis not enabled", 0, true, true, true, "GRBL", QJsonObject{{"FocusTest_StartZ", 4}}, false,
         4, 10, 50, 10, 20, 20, false, 30, false, true, "Save GCode", 0, 100, true},
    };
    for (const FirstShowCase &c : cases) {
        SCOPED_TRACE(c.name);
        FocusTestBed bed;
        appGlobals.deviceUnits.setKind(c.kind);
        // Settings, streaming, protocol name and simple mode all go in before show(), which is
        // when the dialog looks at them.
        bed.device.Settings = c.settings;
        bed.streaming(c.streaming);
        bed.protocol.name = QLatin1String(c.protocolName);
        appGlobals.prefs->SimpleMode = c.simpleMode;
        testsupport::ScriptedFocusTest &dialog = bed.show(c.withProtocol, c.withDevice);
        Ui_FocusTest &ui = bed.ui();
        EXPECT_NEAR(ui.sbStart->value(), c.start, 1e-6);
        EXPECT_NEAR(ui.sbEnd->value(), c.end, 1e-6);
        EXPECT_NEAR(ui.sbSpeed->value(), c.speed, 1e-6);
        EXPECT_DOUBLE_EQ(ui.sbMinPower->value(), c.minPower);
        EXPECT_DOUBLE_EQ(ui.sbMaxPower->value(), c.maxPower);
        EXPECT_EQ(ui.sbSteps->value(), c.steps);
        EXPECT_EQ(ui.cbHighPowerLaser->isChecked(), c.highPower);
        EXPECT_EQ(ui.sbSteps->maximum(), c.stepsMax);
        // isHidden tells whether the widget itself was hidden. isVisible would be false for every
        // field once a refused dialog has closed, and those cases are checked here too.
        EXPECT_EQ(!ui.sbMinPower->isHidden(), c.minPowerShown);
        EXPECT_EQ(!ui.lblMinPower->isHidden(), c.minPowerShown);
        EXPECT_EQ(!ui.pbSave->isHidden(), c.saveShown);
        EXPECT_EQ(ui.pbSave->text(), QLatin1String(c.saveText));
        for (QDoubleSpinBox *box : {ui.sbStart, ui.sbEnd}) {
            EXPECT_NEAR(box->minimum(), c.zMin, 1e-6);
            EXPECT_NEAR(box->maximum(), c.zMax, 1e-3);
        }
        using Shown = testsupport::ScriptedMessageBoxes::Shown;
        // Comparing the whole list also catches a second warning, and for an accepted case an
        // empty list proves that no box was shown.
        EXPECT_EQ(bed.boxes.shown, c.refused ? QList<Shown>{Shown("warning", kZOffTitle, kZOffText)} : QList<Shown>{});
        EXPECT_EQ(dialog.isVisible(), !c.refused);
        // A refused dialog has still loaded its values first: the case without an enabled Z axis
        // shows its stored start of 4.
        if (c.refused) {
            EXPECT_EQ(dialog.result(), QDialog::Rejected);
        }
        // Nothing of the first show is written back.
        EXPECT_EQ(bed.device.Settings, c.settings);
        appGlobals.prefs->SimpleMode = false;
    }
}

// High power mode gives each label a cut setting of its own, so n steps need 2 * (n + 1) layers.
// At 15 steps that is 32, which is why the limit drops from 30 to 15 on a device that does not
// stream.
TEST(FocusTestFirstShow, HighPowerModeLimitsStepsOnlyWhereTheControllerHoldsFewLayers)
{
    // Steps of one case run in order on the same dialog, so each starts from the value the one
    // before it left.
    struct Step
    {
        int setSteps; // 0: leave
        bool highPower;
        int stepsMax;
        int steps;
    };
    struct Case
    {
        const char *name;
        bool streaming;
        QList<Step> steps;
    };
    // Without streaming, 12 steps fit under the lower limit and stay. 25 steps are cut to 15 when
    // the mode goes on, and remain 15 when it goes off again: the limit returns to 30, but the
    // earlier value is not remembered. With streaming, 25 passes through untouched.
    const Case cases[] = {
        {"does not stream", false, {{12, true, 15, 12}, {0, false, 30, 12}, {25, true, 15, 15}, {0, false, 30, 15}}},
        {"streams", true, {{25, true, 30, 25}, {0, false, 30, 25}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FocusTestBed bed;
        bed.streaming(c.streaming);
        bed.show();
        Ui_FocusTest &ui = bed.ui();
        // The steps are typed before the box is toggled, so the value meets the new limit as a
        // change of maximum and not as a refused entry.
        for (const Step &s : c.steps) {
            if (s.setSteps)
                ui.sbSteps->setValue(s.setSteps);
            ui.cbHighPowerLaser->setChecked(s.highPower);
            EXPECT_EQ(ui.sbSteps->maximum(), s.stepsMax);
            EXPECT_EQ(ui.sbSteps->value(), s.steps);
        }
    }
}

// A form to fill in and the pattern it must give. The anchor offsets are measured from the line's
// x and from the middle of the bed's height. alignH is 2 in the rows where exactly one axis is
// mirrored, and 0 where none or both are.
struct PatternCase
{
    const char *name;
    int kind;
    double start, end; // as shown
    int steps;
    bool highPower;
    bool mirrorX, mirrorY;
    const char *protocolName; // a Glowmark name opens the Z fields below zero
    QStringList texts;
    QList<float> zOffsets; // mm
    float labelHeight;     // mm
    float anchorDx, anchorDy;
    int alignH;
};

// Multiplies from the first value each time instead of adding up, so rounding errors do not grow
// along a list of 21 offsets. A negative step gives the falling offsets that rising heights need.
QList<float> evenly(float first, float step, int count)
{
    QList<float> out;
    for (int i = 0; i < count; ++i)
        out.append(first + step * float(i));
    return out;
}

TEST(FocusTestPattern, LinesLabelsAndSettingsAsTheFormSays)
{
    // A label writes its whole part when that differs from the label before it, and otherwise only
    // the fraction: 0.0, 0.5, 1.0 reads "0.0", ".5", "1.0".
    const QStringList halves = {"0.0", ".5", "1.0", ".5", "2.0", ".5", "3.0", ".5", "4.0", ".5", "5.0",
                                ".5", "6.0", ".5", "7.0", ".5", "8.0", ".5", "9.0", ".5", "10.0"};
    // Sixteen heights 1 mm apart, so each starts a new whole part and none is shortened.
    QStringList wholes;
    for (int i = 0; i <= 15; ++i)
        wholes << QStringLiteral("%1.0").arg(i);
    // Offsets are the heights in millimetres with the sign turned: a quarter inch gives -6.35, and
    // a start of -1 gives 1. Whole parts are compared as rounded for display: 0.98 and 1.96 show
    // as 1.0 and 2.0, so both are written in full although 0.98 itself begins with 0. The
    // comparison works downwards as well: 5.0, 4.5, 4.0 reads "5.0", "4.5", ".0". Label height is
    // 2.5 in inches and 2.5 * 0.7 = 1.75 in millimetres.
    const PatternCase cases[] = {
        {"two steps: start, middle and end", 0, 0, 10, 2, false, false, false, "GRBL",
         {"0.0", "5.0", "10.0"}, {-0.0f, -5.0f, -10.0f}, 1.75f, 0.75f, -10.5f, 0},
        {"0 to 10 in 20 steps", 0, 0, 10, 20, false, false, false, "GRBL", halves, evenly(0.0f, -0.5f, 21), 1.75f,
         0.75f, -10.5f, 0},
        {"start above end descends", 0, 5, 3, 4, false, false, false, "GRBL", {"5.0", "4.5", ".0", "3.5", ".0"},
         {-5.0f, -4.5f, -4.0f, -3.5f, -3.0f}, 1.75f, 0.75f, -10.5f, 0},
        {"start equal to end", 0, 3, 3, 2, false, false, false, "GRBL", {"3.0", ".0", ".0"}, {-3.0f, -3.0f, -3.0f},
         1.75f, 0.75f, -10.5f, 0},
        {"below zero: the short label has no sign", 0, -1, -2, 2, false, false, false, "Glowmark Pro",
         {"-1.0", ".5", "-2.0"}, {1.0f, 1.5f, 2.0f}, 1.75f, 0.75f, -10.5f, 0},
        {"inches: two digits and the base height", 2, 0, 1, 4, false, false, false, "GRBL",
         {"0.00", ".25", ".50", ".75", "1.00"}, evenly(0.0f, -6.35f, 5), 2.5f, 0.75f, -10.5f, 0},
        {"a fraction shown as a whole unit starts a new whole part", 0, 0, 1.96, 2, false, false, false, "GRBL",
         {"0.0", "1.0", "2.0"}, {-0.0f, -0.98f, -1.96f}, 1.75f, 0.75f, -10.5f, 0},
        {"mirrored in X and Y", 0, 0, 10, 2, false, true, true, "GRBL", {"0.0", "5.0", "10.0"},
         {-0.0f, -5.0f, -10.0f}, 1.75f, -0.75f, 10.5f, 0},
        {"mirrored in Y", 0, 0, 10, 2, false, false, true, "GRBL", {"0.0", "5.0", "10.0"}, {-0.0f, -5.0f, -10.0f},
         1.75f, -0.75f, 10.5f, 2},
        {"mirrored in X", 0, 0, 10, 2, false, true, false, "GRBL", {"0.0", "5.0", "10.0"}, {-0.0f, -5.0f, -10.0f},
         1.75f, 0.75f, -10.5f, 2},
        {"high power at the most steps", 0, 0, 15, 15, true, false, false, "Ruida", wholes, evenly(0.0f, -1.0f, 16),
         1.75f, 0.75f, -10.5f, 0},
    };
    for (const PatternCase &c : cases) {
        SCOPED_TRACE(c.name);
        FocusTestBed bed;
        appGlobals.deviceUnits.setKind(c.kind);
        bed.setMirror(c.mirrorX, c.mirrorY);
        // The minimum power box is hidden on a streaming device and still supplies the lines.
        const bool streaming = QLatin1String(c.protocolName) != QLatin1String("Ruida");
        bed.streaming(streaming);
        bed.protocol.name = QLatin1String(c.protocolName);
        bed.show();
        Ui_FocusTest &ui = bed.ui();
        ASSERT_EQ(ui.sbMinPower->isHidden(), streaming);
        // The mode is set before the steps, because it can lower their maximum; the assertion
        // below then shows that the case's step count was accepted and not cut.
        ui.cbHighPowerLaser->setChecked(c.highPower);
        ui.sbStart->setValue(c.start);
        ui.sbEnd->setValue(c.end);
        ui.sbSteps->setValue(c.steps);
        ASSERT_EQ(ui.sbSteps->value(), c.steps);
        // The factor turns 40 mm/s into display units. In inches the field keeps four decimals,
        // 1.5748, which comes back as 39.9999 mm/s; the looser tolerance on the speed below allows
        // for that.
        ui.sbSpeed->setValue(40.0 * double(appGlobals.deviceUnits.speedFactor));
        ui.sbMinPower->setValue(7.0);
        ui.sbMaxPower->setValue(33.0);

        const Rect2 bounds = bed.dialog->buildPattern();
        const int n = c.steps;
        const QList<PathShape *> lines = bed.lines();
        const QList<TextShape *> labels = bed.labels();
        ASSERT_EQ(lines.size(), n + 1);
        ASSERT_EQ(labels.size(), n + 1);
        ASSERT_EQ(bed.dialog->patternSettings.size(), size_t(c.highPower ? 2 * (n + 1) : n + 1));
        QStringList texts;
        for (int i = 0; i <= n; ++i) {
            SCOPED_TRACE(i);
            // Shapes alternate line, label.
            EXPECT_EQ(bed.dialog->patternShapes[size_t(2 * i)].get(), lines[i]);
            // Centres the row on the bed: with 2 steps the lines stand at -3, 0 and +3 mm from the
            // middle, with 15 steps from -22.5 to +22.5.
            const float x = 3.0f * float(i) - 1.5f * float(n) + FocusTestBed::kWidth / 2.0f;
            PathShape *line = lines[i];
            ASSERT_EQ(line->vertCount(), 2);
            EXPECT_EQ(line->primCount(), 1);
            EXPECT_NEAR(line->vertexPos(0).x, x, kTol);
            EXPECT_NEAR(line->vertexPos(1).x, x, kTol);
            EXPECT_NEAR(line->vertexPos(0).y, kMidY - 10.0f, kTol);
            EXPECT_NEAR(line->vertexPos(1).y, kMidY + 10.0f, kTol);

            CutSetting *setting = line->cutSetting;
            ASSERT_TRUE(setting);
            // In high power mode the settings are stored in pairs, line then label, so line i owns
            // entry 2 * i. Without it line and label share entry i.
            EXPECT_EQ(setting, bed.dialog->patternSettings[size_t(c.highPower ? 2 * i : i)].get());
            const SubLayer &sub = setting->constMainSubLayer();
            EXPECT_EQ(sub.type, CutType::Line);
            EXPECT_NEAR(sub.zOffset, c.zOffsets.value(i), 1e-4);
            EXPECT_NEAR(sub.speed, 40.0f, 1e-3);
            EXPECT_FLOAT_EQ(sub.minPower, 7.0f);
            EXPECT_FLOAT_EQ(sub.maxPower, 33.0f);
            EXPECT_FALSE(sub.perforate);
            ASSERT_TRUE(setting->paletteEntry);
            EXPECT_EQ(setting->paletteEntry->index, i);
            EXPECT_EQ(setting->paletteEntry->kind, LayerPaletteEntry::KindColour);
            // Priorities rise with the step, in the order of the lines from start to end.
            EXPECT_EQ(setting->priority, i);

            TextShape *label = labels[i];
            texts << label->text;
            EXPECT_TRUE(label->font.isShx());
            EXPECT_FALSE(label->font.shx.isEmpty());
            EXPECT_NEAR(label->height, c.labelHeight, kTol);
            EXPECT_EQ(label->alignH, c.alignH);
            EXPECT_EQ(label->alignV, TextShape::AlignMiddle);
            EXPECT_FALSE(label->bold);
            EXPECT_FALSE(label->italic);
            EXPECT_FALSE(label->weld);
            // Turned a quarter so that it runs along its line; the anchor beside one end.
            EXPECT_NEAR(std::fabs(label->transform.m12), 1.0f, kTol);
            EXPECT_NEAR(label->transform.m11, 0.0f, kTol);
            EXPECT_NEAR(label->transform.dx, x + c.anchorDx, kTol);
            EXPECT_NEAR(label->transform.dy, kMidY + c.anchorDy, kTol);
            // Whatever the mirror, the text stands clear beyond that end of its line.
            const Rect2 lb = label->bounds();
            // The anchor lies 10.5 mm from the middle, half a millimetre past the line's end. With
            // Y mirrored that is the end with the larger y, so the text has to lie above it
            // instead of below.
            if (c.mirrorY) {
                EXPECT_GE(lb.y, kMidY + 10.0f);
            } else {
                EXPECT_LE(lb.y + lb.height, kMidY - 10.0f);
            }
            EXPECT_GT(lb.height, 0.0f);

            CutSetting *labelSetting = label->cutSetting;
            if (c.highPower) {
                ASSERT_NE(labelSetting, setting);
                EXPECT_EQ(labelSetting, bed.dialog->patternSettings[size_t(2 * i + 1)].get());
                const SubLayer &p = labelSetting->constMainSubLayer();
                EXPECT_TRUE(p.perforate);
                EXPECT_FLOAT_EQ(p.perfLen, 0.1f);
                EXPECT_FLOAT_EQ(p.perfSkip, 0.1f);
                EXPECT_FLOAT_EQ(p.zOffset, sub.zOffset);
                EXPECT_FLOAT_EQ(p.speed, sub.speed);
                EXPECT_FLOAT_EQ(p.maxPower, sub.maxPower);
                // Storage order and palette order differ: labels take the indexes after all the
                // lines. With 15 steps the lines have 0 to 15 and the labels 16 to 31, so label 0
                // is entry 1 in the list but has index 16. The priorities are numbered the same
                // way.
                EXPECT_EQ(labelSetting->paletteEntry->index, n + i + 1);
                EXPECT_EQ(labelSetting->priority, n + i + 1);
            } else {
                EXPECT_EQ(labelSetting, setting);
            }

            // The bounds hold every line and label.
            EXPECT_LE(bounds.x, lb.x + kTol);
            EXPECT_LE(bounds.y, lb.y + kTol);
            EXPECT_GE(bounds.x + bounds.width, lb.x + lb.width - kTol);
            EXPECT_GE(bounds.y + bounds.height, lb.y + lb.height - kTol);
            EXPECT_LE(bounds.x, x);
            EXPECT_GE(bounds.x + bounds.width, x);
            EXPECT_LE(bounds.y, kMidY - 10.0f);
            EXPECT_GE(bounds.y + bounds.height, kMidY + 10.0f);
        }
        EXPECT_EQ(texts, c.texts);
        if (c.highPower) {
            // The 32 layers a controller that does not stream can hold.
            EXPECT_EQ(bed.dialog->patternSettings.back()->paletteEntry->index, 31);
        }
        // A second build replaces the first.
        bed.dialog->buildPattern();
        EXPECT_EQ(bed.dialog->patternShapes.size(), size_t(2 * (n + 1)));
    }
}

// Without its single-line font the labels use the dialog's own family, 3 mm before the
// millimetre scale.
TEST(FocusTestPattern, WithoutTheSingleLineFontLabelsUseTheDialogsFamily)
{
    struct Case
    {
        int kind;
        float height;
    };
    // In millimetres the height is 3 * 0.7 = 2.1, the same scale that turns 2.5 into 1.75 for the
    // single-line font; in inches it stays 3.
    for (const Case &c : {Case{0, 2.1f}, Case{2, 3.0f}}) {
        SCOPED_TRACE(c.kind);
        FocusTestBed bed;
        appGlobals.deviceUnits.setKind(c.kind);
        bed.show();
        // The path is read when the pattern is built, so changing it after the show still takes
        // effect.
        bed.dialog->fontPath = QStringLiteral("/nonexistent/focus-test-labels.shx");
        bed.dialog->buildPattern();
        const QList<TextShape *> labels = bed.labels();
        // Nothing is typed here, so the default of 20 steps stands and gives 21 labels.
        ASSERT_EQ(labels.size(), 21);
        for (TextShape *label : labels) {
            EXPECT_FALSE(label->font.isShx());
            EXPECT_EQ(label->font.font.family(), bed.dialog->font().family());
            EXPECT_NEAR(label->height, c.height, kTol);
        }
        EXPECT_GT(labels.first()->bounds().height, 0.0f);
    }
}

TEST(FocusTestSlots, PreviewWithoutADeviceWarnsAndBuildsNothing)
{
    FocusTestBed bed;
    testsupport::ScriptedFocusTest &dialog = bed.show(true, false);
    // Showing the dialog without a device has already raised the Z axis warning and closed it.
    // That box is dropped, so the list below holds just what Preview itself says.
    bed.boxes.shown.clear();
    dialog.on_pbPreview_clicked();
    using Shown = testsupport::ScriptedMessageBoxes::Shown;
    EXPECT_EQ(bed.boxes.shown,
              (QList<Shown>{Shown("warning", "No device selected",
                                  "In order to perform this operation, you need to set up and select a device.")}));
    EXPECT_TRUE(dialog.patternShapes.empty());
}

TEST(FocusTestSlots, OkStoresTheSevenValuesInMillimetresAndCancelNothing)
{
    struct Case
    {
        const char *name;
        int kind;
        QDialogButtonBox::StandardButton button;
        double start, end, speed; // as typed, display units
        QJsonObject stored;
    };
    // Start and speed are whole numbers in inches, 1 in and 5 in/s, so the inch case can check
    // exact values on the form before typing.
    const QJsonObject before{{"EnableZ", true}, {"FocusTest_StartZ", 25.4}, {"FocusTest_Speed", 127}};
    // Fills in the earlier keys that the new values do not name. EnableZ, which the dialog has no
    // field for, must therefore survive OK, while the stored start and speed give way to the typed
    // ones.
    auto after = [&before](QJsonObject values) {
        for (auto it = before.begin(); it != before.end(); ++it)
            if (!values.contains(it.key()))
                values.insert(it.key(), it.value());
        return values;
    };
    const QJsonObject typed{{"FocusTest_MinPower", 8.5}, {"FocusTest_MaxPower", 41.25}, {"FocusTest_Steps", 12},
                            {"FocusTest_HPLaser", true}};
    auto stored = [&](double start, double end, double speed) {
        QJsonObject o = typed;
        o.insert("FocusTest_StartZ", start);
        o.insert("FocusTest_EndZ", end);
        o.insert("FocusTest_Speed", speed);
        return after(o);
    };
    // The first two rows store the same object: 2100 mm/min / 60 is the 35 mm/s typed in the
    // other. For Cancel the expected object is the one the device started with, although the same
    // fields are filled in.
    const Case cases[] = {
        {"OK in millimetres", 0, QDialogButtonBox::Ok, 2.5, 12.75, 35, stored(2.5, 12.75, 35)},
        {"OK in mm/min", 1, QDialogButtonBox::Ok, 2.5, 12.75, 2100, stored(2.5, 12.75, 35)},
        // The stored 25.4 mm shows as 1 in; the inch values go back as the same millimetres.
        {"OK in inches", 2, QDialogButtonBox::Ok, 1, 2, 5, stored(25.4, 50.8, 127)},
        {"Cancel", 0, QDialogButtonBox::Cancel, 2.5, 12.75, 35, before},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FocusTestBed bed;
        appGlobals.deviceUnits.setKind(c.kind);
        bed.device.Settings = before;
        bed.streaming(true);
        bed.show();
        Ui_FocusTest &ui = bed.ui();
        if (c.kind == 2) {
            EXPECT_DOUBLE_EQ(ui.sbStart->value(), 1.0);
            EXPECT_DOUBLE_EQ(ui.sbSpeed->value(), 5.0);
        }
        ui.sbStart->setValue(c.start);
        ui.sbEnd->setValue(c.end);
        ui.sbSpeed->setValue(c.speed);
        ui.sbMinPower->setValue(8.5);
        ui.sbMaxPower->setValue(41.25);
        ui.sbSteps->setValue(12);
        ui.cbHighPowerLaser->setChecked(true);
        ui.buttonBox->button(c.button)->click();
        // QJsonObject keeps its keys sorted, so the lists can be compared whatever the order of
        // insertion. A missing key and an extra one both stop the test here, before the values are
        // looked at.
        ASSERT_EQ(bed.device.Settings.keys(), c.stored.keys());
        for (const QString &key : c.stored.keys()) {
            SCOPED_TRACE(key.toStdString());
            const QJsonValue v = bed.device.Settings.value(key);
            // Numbers may have gone through a unit conversion and back, so they get a tolerance;
            // the flags must match exactly.
            if (c.stored.value(key).isDouble()) {
                EXPECT_NEAR(v.toDouble(), c.stored.value(key).toDouble(), 1e-4);
            } else {
                EXPECT_EQ(v, c.stored.value(key));
            }
        }
    }
}

} // namespace

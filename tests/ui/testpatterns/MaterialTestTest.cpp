// The material test dialog without a main window: what its first show offers for each kind of
// device, the grid it generates (settings, values, order, labels, border, mirroring, units)
// and the undo steps of editing its base settings.
#include "ui/testpatterns/MaterialTest.h"

#include "document/LaserDocument.h"
#include "support/MaterialTestBed.h"
#include "ui/prefs/AppPrefs.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSpinBox>

#include <cmath>
#include <limits>

using testsupport::MaterialTestBed;

namespace {

// Allowed rounding error for positions and sizes, which are floats in millimetres.
constexpr float kTol = 1e-4f;

// One row of the first-show table. The fields up to startFrom describe the device and go into the
// protocol and the dialog; the rest is what the form must show. sendToMemory and jobFile serve as
// both, since each decides whether its button is there. The rows are filled by position, so a new
// field has to be added to every row in the same place.
struct FirstShowCase
{
    const char *name;
    bool galvo;
    bool streaming;
    bool frequency;
    bool pulseWidth;
    bool fractional;
    bool sendToMemory;
    bool jobFile;
    const char *protocolName;
    // With 0 the centre boxes are disabled on a gantry but stay enabled on a galvo; with 2 they
    // are enabled on both.
    int startFrom;
    // Ids expected in both parameter lists, in order. A galvo with both pulse answers loses Power
    // (1) and gains QPulse (5): {0, 2, 3, 4, 5}.
    QList<int> params;
    // Highest count allowed per axis: 11 for the gantry that does not stream and 40 in the other
    // rows, including the galvos, which do not stream either.
    int countMax;
    bool centresEnabled;
    double xCentre;
    double yCentre;
    bool heightsShown;
};

// Builds a fresh dialog for each device and compares the whole form after its first show.
TEST(MaterialTestFirstShow, OffersWhatTheDeviceAnswers)
{
    const FirstShowCase cases[] = {
        {"streaming gantry with frequency", false, true, true, false, false, true, true, "GRBL", 2,
         {0, 1, 2, 3, 4}, 40, true, 300, 200, false},
        {"streaming gantry without frequency", false, true, false, true, false, false, false, "GRBL", 2,
         {0, 1, 2, 3}, 40, true, 300, 200, false},
        {"gantry that does not stream", false, false, false, false, false, true, true, "Ruida", 2,
         {0, 1, 2, 3}, 11, true, 300, 200, false},
        {"galvo with both pulse answers", true, false, true, true, true, false, true, "JCZFiber", 2,
         {0, 2, 3, 4, 5}, 40, true, 300, 300, false},
        {"galvo without pulse width", true, false, true, false, false, false, true, "JCZFiber", 0,
         {0, 1, 2, 3, 4}, 40, true, 300, 300, false},
        {"gantry at Current Position", false, true, false, false, false, false, true, "GRBL", 0,
         {0, 1, 2, 3}, 40, false, 300, 200, false},
        {"Glowmark 2 / Core", false, true, false, false, false, false, true, "Glowmark 2 / Core", 2,
         {0, 1, 2, 3}, 40, true, 300, 200, true},
        {"Glowmark Pro", false, true, false, false, false, false, true, "Glowmark Pro", 2,
         {0, 1, 2, 3}, 40, true, 300, 200, true},
    };
    for (const FirstShowCase &c : cases) {
        SCOPED_TRACE(c.name);
        MaterialTestBed bed;
        bed.protocol.galvo = c.galvo;
        bed.protocol.name = QString::fromLatin1(c.protocolName);
        bed.protocol.jobFileType = QStringLiteral("GCode");
        bed.protocol.answers = {{"IsStreaming", c.streaming},       {"SupportsFrequency", c.frequency},
                                {"SupportsPulseWidth", c.pulseWidth}, {"PulseWidthIsFractional", c.fractional},
                                {"SupportsSendToMemory", c.sendToMemory}, {"SupportsJobFile", c.jobFile}};
        // A new dialog gets its protocol, start mode and base settings before show(), because the
        // first show is what builds the lists from them. Setting them later would test the wrong
        // device.
        bed.dialog = std::make_unique<testsupport::ScriptedMaterialTest>();
        bed.dialog->startFrom = c.startFrom;
        bed.dialog->protocol = &bed.protocol;
        bed.dialog->setBaseSettings({&bed.materialCut, &bed.textCut, &bed.borderCut});
        bed.dialog->show();
        Ui_MaterialTest &ui = bed.ui();
        EXPECT_EQ(MaterialTestBed::itemIds(ui.cbYParam), c.params);
        EXPECT_EQ(MaterialTestBed::itemIds(ui.cbXParam), c.params);
        EXPECT_EQ(ui.sbYCount->maximum(), c.countMax);
        EXPECT_EQ(ui.sbXCount->maximum(), c.countMax);
        // isHidden() asks about the widget itself, so the answer does not depend on whether its
        // parents are on screen.
        EXPECT_EQ(!ui.pbSendFile->isHidden(), c.sendToMemory);
        EXPECT_EQ(ui.pbSendFile->isEnabled(), c.sendToMemory);
        EXPECT_EQ(!ui.pbSave->isHidden(), c.jobFile);
        if (c.jobFile)
            EXPECT_EQ(ui.pbSave->text(), QStringLiteral("Save GCode"));
        EXPECT_EQ(ui.sbXCenter->isEnabled(), c.centresEnabled);
        EXPECT_EQ(ui.lblYCenter->isEnabled(), c.centresEnabled);
        // The tooltip is there only to explain why the box is disabled, so it must be empty when
        // the box can be used.
        EXPECT_EQ(ui.sbYCenter->toolTip().isEmpty(), c.centresEnabled);
        if (!c.centresEnabled)
            EXPECT_EQ(ui.sbYCenter->toolTip(), QStringLiteral("Origin mode must be 'Absolute Coords' to enable this setting."));
        EXPECT_DOUBLE_EQ(ui.sbXCenter->value(), c.xCentre);
        EXPECT_DOUBLE_EQ(ui.sbYCenter->value(), c.yCentre);
        EXPECT_EQ(!ui.sbSupportHeight->isHidden(), c.heightsShown);
        EXPECT_EQ(!ui.lblMaterialHeight->isHidden(), c.heightsShown);
        // The rows start with Speed, the columns with the first parameter after it.
        EXPECT_EQ(bed.dialog->selectedParam(ui.cbYParam), 0);
        // The rows hold Speed, so the columns take the second entry of the list: Power (1) as a
        // rule, Interval (2) where Power is missing.
        EXPECT_EQ(bed.dialog->selectedParam(ui.cbXParam), c.params.value(1));
        EXPECT_EQ(bed.borderCut.mainSubLayer().type, CutType::Line);
        EXPECT_TRUE(bed.dialog->generatedGroup);
    }
}

// Where a parameter is missing from the list, an item's position and its id differ: with {0, 2, 3,
// 4, 5} position 3 is id 4. Code that used the position as the id would set the wrong parameter
// and the wrong range.
TEST(MaterialTestFirstShow, ChoicesMapByItemDataAndASecondShowChangesNothing)
{
    MaterialTestBed bed;
    bed.protocol.galvo = true;
    bed.protocol.answers = {{"SupportsPulseWidth", true}, {"PulseWidthIsFractional", true}};
    bed.show();
    Ui_MaterialTest &ui = bed.ui();
    // Power (1) is gone: the columns start with Interval, whose range is the galvo row's.
    EXPECT_EQ(bed.dialog->selectedParam(ui.cbXParam), MaterialTest::Interval);
    EXPECT_DOUBLE_EQ(ui.sbXMax->maximum(), 1.0);
    ui.cbYParam->setCurrentIndex(3); // the fourth item is Frequency now
    EXPECT_EQ(bed.dialog->selectedParam(ui.cbYParam), MaterialTest::Frequency);
    EXPECT_DOUBLE_EQ(ui.sbYMax->maximum(), 4000.0);
    const QList<int> before = MaterialTestBed::itemIds(ui.cbYParam);
    // A second show must not build the lists again, or the entries would double or the choice be
    // lost.
    bed.dialog->hide();
    bed.dialog->show();
    EXPECT_EQ(MaterialTestBed::itemIds(ui.cbYParam), before);
    EXPECT_EQ(MaterialTestBed::itemIds(ui.cbXParam), before);
}

// Choosing the other axis's parameter moves that other axis, not the one the user has just set. It
// goes one item on, or one item back when there is none after it.
TEST(MaterialTestParameters, TheTwoAxesNeverVaryTheSameParameter)
{
    MaterialTestBed bed;
    bed.show();
    Ui_MaterialTest &ui = bed.ui();
    ui.cbYParam->setCurrentIndex(1); // Power, the columns' choice: they move on to Interval
    EXPECT_EQ(ui.cbXParam->currentIndex(), 2);
    // The rows take the last item first, so the columns then collide with them at the end of the
    // list. With four items the rows go from index 3 to 2.
    ui.cbYParam->setCurrentIndex(ui.cbYParam->count() - 1);
    ui.cbXParam->setCurrentIndex(ui.cbXParam->count() - 1); // the last: the rows step back
    EXPECT_EQ(ui.cbYParam->currentIndex(), ui.cbXParam->count() - 2);
}

// Calls applyParameter() directly with a value in the user's unit and reads back the stored field.
// Worked values: 600 mm/min / 60 = 10 mm/s, 0.01 in x 25.4 = 0.254 mm, 12.5 kHz x 1000 = 12500 Hz.
// Passes and pulse width lose their fraction rather than being rounded, so 50.9 becomes 50.
TEST(MaterialTestParameters, WritesEachParameterInBaseUnits)
{
    struct Case
    {
        const char *name;
        int unitKind;
        int param;
        float value;
        // Picks the field to look at, so that one loop can check parameters stored in different
        // members and types.
        std::function<float(const SubLayer &)> field;
        float expected;
    };
    const Case cases[] = {
        {"speed in mm/min", 1, MaterialTest::Speed, 600.0f, [](const SubLayer &s) { return s.speed; }, 10.0f},
        {"power on both lasers", 0, MaterialTest::Power, 35.0f, [](const SubLayer &s) { return s.minPower2; }, 35.0f},
        {"interval in inches", 2, MaterialTest::Interval, 0.01f, [](const SubLayer &s) { return s.interval; }, 0.254f},
        {"passes truncated", 0, MaterialTest::Passes, 1.5f, [](const SubLayer &s) { return float(s.numPasses); }, 1.0f},
        {"12.5 kHz", 0, MaterialTest::Frequency, 12.5f, [](const SubLayer &s) { return float(s.frequency); }, 12500.0f},
        {"50.9 ns", 0, MaterialTest::QPulse, 50.9f, [](const SubLayer &s) { return s.QPulseWidth; }, 50.0f},
    };
    MaterialTestBed bed;
    bed.show();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The unit is a global, so it is set for every case and not left over from the one before.
        appGlobals.deviceUnits.setKind(c.unitKind);
        CutSetting s;
        bed.dialog->applyParameter(&s, c.param, c.value);
        EXPECT_NEAR(c.field(s.mainSubLayer()), c.expected, 1e-3f);
    }
    CutSetting untouched;
    const CutSetting before = untouched;
    // An id beyond the ones in the lists must leave the setting untouched.
    bed.dialog->applyParameter(&untouched, 6, 99.0f);
    EXPECT_TRUE(untouched.differences(before).isEmpty());
}

// --- Regeneration ---

class MaterialTestGrid : public ::testing::Test
{
protected:
    // The first show already generates a grid. The ui pointer belongs to the dialog in bed and is
    // good only while that dialog is kept.
    void SetUp() override
    {
        bed.show();
        ui = &bed.ui();
    }
    // Sets the counts through the spin boxes. A changed value generates the grid again by itself,
    // so the tests need no regenerate() after it.
    void grid(int rows, int columns)
    {
        ui->sbYCount->setValue(rows);
        ui->sbXCount->setValue(columns);
    }
    MaterialTestBed bed;
    Ui_MaterialTest *ui = nullptr;
};

// The id is the position in generatedSettings, and layer index and priority must both equal it.
// Cells come first, row by row: with 2 x 3 they are 0 to 5, the text is 6 and the border 7. Other
// tests rely on this to find a cell by its priority.
TEST_F(MaterialTestGrid, EverySettingHasItsIdAsLayerAndPriority)
{
    grid(2, 3);
    const auto &settings = bed.dialog->generatedSettings;
    ASSERT_EQ(settings.size(), 8u); // six cells, then text, then border
    for (size_t id = 0; id < settings.size(); ++id) {
        SCOPED_TRACE(id);
        EXPECT_EQ(settings[id]->priority, int(id));
        ASSERT_NE(settings[id]->paletteEntry, nullptr);
        EXPECT_EQ(settings[id]->paletteEntry->index, int(id));
        EXPECT_EQ(settings[id]->paletteEntry->kind, 1);
    }
    EXPECT_EQ(bed.cells().size(), 6);
    // The base settings are never among them, and the cells start from the material setting.
    bed.materialCut.mainSubLayer().numPasses = 7;
    // Writing to the base setting generates nothing. The changed count does, and the new cells
    // must then carry the 7 passes.
    ui->sbXCount->setValue(2);
    EXPECT_EQ(bed.dialog->generatedSettings[0]->mainSubLayer().numPasses, 7);
}

// With one row there is no step between values, so the row takes the minimum and the maximum is
// ignored, in the setting as well as in the label.
TEST_F(MaterialTestGrid, ACountOfOneGivesTheMinimum)
{
    grid(1, 2);
    ui->sbYMin->setValue(120);
    ui->sbYMax->setValue(250);
    for (RectShape *cell : bed.cells())
        EXPECT_FLOAT_EQ(cell->cutSetting->mainSubLayer().speed, 120.0f);
    EXPECT_TRUE(bed.labelTexts().contains(QStringLiteral("120")));
    EXPECT_FALSE(bed.labelTexts().contains(QStringLiteral("250")));
}

// Three columns from 1 to 2 give 1, 1.5 and 2. The settings store whole passes, 1, 1 and 2, while
// the labels show the values before truncation, written with the locale's decimal sign.
TEST_F(MaterialTestGrid, PassesAreTruncatedWhileTheLabelsShowTheValues)
{
    struct Case
    {
        QLocale locale;
        QStringList labels;
    };
    const Case cases[] = {
        {QLocale(QLocale::English, QLocale::UnitedStates), {"1.0", "1.5", "2.0"}},
        {QLocale(QLocale::German, QLocale::Germany), {"1,0", "1,5", "2,0"}},
    };
    // A default-constructed QLocale is the current default, kept here so that it can be put back
    // after the loop. Later tests would otherwise see German numbers.
    const QLocale saved;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.locale.name().toStdString());
        QLocale::setDefault(c.locale);
        grid(1, 3);
        MaterialTestBed::selectParam(ui->cbXParam, MaterialTest::Passes);
        ui->sbXMin->setValue(1);
        ui->sbXMax->setValue(2);
        bed.dialog->regenerate(); // the values are as before: only the locale changed
        QList<int> passes;
        const auto &settings = bed.dialog->generatedSettings;
        // The first three settings are the cells; the text and border settings follow them.
        for (int i = 0; i < 3; ++i)
            passes.append(settings[size_t(i)]->mainSubLayer().numPasses);
        EXPECT_EQ(passes, (QList<int>{1, 1, 2}));
        for (const QString &label : c.labels)
            EXPECT_TRUE(bed.labelTexts().contains(label)) << label.toStdString();
    }
    QLocale::setDefault(saved);
}

TEST_F(MaterialTestGrid, CellsRunInExposureOrderWithTiesInRowOrder)
{
    // Rows: Power falling from 20 to 10; columns: Passes 1 and 2. Exposures by id:
    // r0c0 20, r0c1 40, r1c0 10, r1c1 20 -> 2, then the tie 0 and 3 in row order, then 1.
    grid(2, 2);
    MaterialTestBed::selectParam(ui->cbYParam, MaterialTest::Power);
    MaterialTestBed::selectParam(ui->cbXParam, MaterialTest::Passes);
    // The minimum box may hold more than the maximum: the rows then fall, from 20 to 10.
    ui->sbYMin->setValue(20);
    ui->sbYMax->setValue(10);
    ui->sbXMin->setValue(1);
    ui->sbXMax->setValue(2);
    QList<int> order;
    // cells() gives the squares in the order they are run, while the priority still tells the
    // place in the grid. Comparing the two shows what the sort did.
    for (RectShape *cell : bed.cells())
        order.append(cell->cutSetting->priority);
    EXPECT_EQ(order, (QList<int>{2, 0, 3, 1}));

    // Speed on the rows, Power on the columns: the fastest, weakest cell comes first.
    grid(3, 3);
    MaterialTestBed::selectParam(ui->cbYParam, MaterialTest::Speed);
    MaterialTestBed::selectParam(ui->cbXParam, MaterialTest::Power);
    const SubLayer &first = bed.cells().first()->cutSetting->mainSubLayer();
    EXPECT_FLOAT_EQ(first.speed, float(ui->sbYMax->value()));
    EXPECT_FLOAT_EQ(first.maxPower, float(ui->sbXMin->value()));
}

// Checks the comparison used for sorting. With a plain less-than, NaN would be equivalent to every
// number, although the numbers differ among themselves, and that breaks the ordering a sort relies
// on. NaN therefore goes after everything, infinity included, and two NaN values are a tie.
TEST(MaterialTestExposure, NaNComesAfterEveryNumber)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case
    {
        float a, b;
        bool before;
    };
    const Case cases[] = {{1, 2, true}, {2, 1, false}, {1, 1, false}, {nan, 1, false},
                          {1, nan, true}, {inf, nan, true}, {nan, nan, false}, {nan, inf, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(::testing::Message() << c.a << " before " << c.b);
        EXPECT_EQ(MaterialTest::exposureBefore(c.a, c.b), c.before);
    }
    SubLayer dark;
    dark.maxPower = 0.0f;
    dark.interval = 0.0f;
    EXPECT_TRUE(std::isnan(MaterialTest::exposure(dark)));
}

// With text off the count is still 6: four cells, text and border. The text setting stays with its
// output off, so the border keeps id 5 and does not move up.
TEST_F(MaterialTestGrid, TextOffLeavesNoLabelsButKeepsTheIds)
{
    grid(2, 2);
    ui->cbEnableText->setChecked(false);
    EXPECT_TRUE(bed.labels().isEmpty());
    const auto &settings = bed.dialog->generatedSettings;
    ASSERT_EQ(settings.size(), 6u);
    EXPECT_FALSE(settings[4]->doOutput); // the text setting, after the last cell
    EXPECT_EQ(settings[4]->priority, 4);
    EXPECT_EQ(settings[5]->priority, 5);
}

// The title is trimmed before use. Spaces alone give no label, and " Oak 3 mm " is written as "Oak
// 3 mm".
TEST_F(MaterialTestGrid, ABlankTitleMakesNoLabel)
{
    grid(2, 2);
    const int without = int(bed.labels().size());
    ui->leTitle->setText(QStringLiteral("   "));
    bed.dialog->regenerate();
    EXPECT_EQ(int(bed.labels().size()), without);
    ui->leTitle->setText(QStringLiteral(" Oak 3 mm "));
    bed.dialog->regenerate();
    EXPECT_EQ(int(bed.labels().size()), without + 1);
    EXPECT_TRUE(bed.labelTexts().contains(QStringLiteral("Oak 3 mm")));
}

// Three on each of two sides makes both width and height grow by 6.
TEST_F(MaterialTestGrid, TheBorderAddsThreeMillimetresOnEverySide)
{
    grid(3, 4);
    ui->cbEnableBorder->setChecked(false);
    // The bounds are copied here, because ticking the box again generates the group anew.
    const Rect2 without = bed.dialog->generatedGroup->bounds();
    ui->cbEnableBorder->setChecked(true);
    const Rect2 with = bed.dialog->generatedGroup->bounds();
    EXPECT_NEAR(with.width - without.width, 6.0f, kTol);
    EXPECT_NEAR(with.height - without.height, 6.0f, kTol);
    // Both are centred on the chosen centre, and the label tells the size.
    EXPECT_NEAR(with.center().x, float(ui->sbXCenter->value()), kTol);
    EXPECT_NEAR(with.center().y, float(ui->sbYCenter->value()), kTol);
    // The size shown includes the border and is rounded to one decimal.
    EXPECT_EQ(ui->lblOutputSize->text(), QStringLiteral("Output Size: %1 x %2 mm")
                                             .arg(double(with.width), 0, 'f', 1)
                                             .arg(double(with.height), 0, 'f', 1));
}

// One mirrored axis reverses the sense of rotation, so the column labels turn the other way; with
// both mirrored the two reversals cancel and the angle is the unmirrored one. As a rule, theta is
// -sx * sy * half: mirrored in X only, that is -(-1) * 1 * half = +half.
TEST_F(MaterialTestGrid, MirroredViewsGrowTheGridTheOtherWay)
{
    struct Case
    {
        bool mirrorX, mirrorY;
        float sx, sy, theta;
    };
    const float half = float(M_PI / 2);
    const Case cases[] = {{false, false, 1, 1, -half}, {true, false, -1, 1, half},
                          {false, true, 1, -1, half}, {true, true, -1, -1, -half}};
    grid(2, 2);
    const float w = float(ui->sbXSize->value()), h = float(ui->sbYSize->value());
    const float g = 1.5f; // the gantry spacing
    for (const Case &c : cases) {
        SCOPED_TRACE(::testing::Message() << c.mirrorX << c.mirrorY);
        // The preferences are written directly, which the dialog does not notice, so the grid is
        // generated by hand.
        bed.scratch.prefs.ViewMirrorX = c.mirrorX;
        bed.scratch.prefs.ViewMirrorY = c.mirrorY;
        bed.dialog->regenerate();
        // Cell r1c1 (id 3) sits one step along each axis, the way the view grows.
        for (RectShape *cell : bed.cells()) {
            if (cell->cutSetting->priority != 3)
                continue;
            // One step is the gap plus the cell size. For a cell 5 wide that would be 6.5, or -6.5
            // with X mirrored.
            EXPECT_NEAR(cell->transform.dx, c.sx * (g + w), kTol);
            EXPECT_NEAR(cell->transform.dy, c.sy * (g + h), kTol);
        }
        // The column labels are turned by theta.
        int turned = 0;
        for (TextShape *t : bed.labels()) {
            // Finds the column value labels by their looks: height 0.75 of the cell width, a
            // quarter turn (m11 near 0) and no bracket, which leaves out axis titles such as
            // "Speed (mm/s)".
            if (t->height == 0.75f * w && std::fabs(t->transform.m11) < kTol && !t->text.contains(QLatin1Char('('))) {
                // At a quarter turn m22 is near 0 as well, so the sign of m12 decides between
                // +half and -half.
                EXPECT_NEAR(std::atan2(-t->transform.m12, t->transform.m22 / 0.75f), c.theta, 1e-3f);
                ++turned;
            }
        }
        // One label for each of the two columns. Without this count a filter that matched nothing
        // would pass.
        EXPECT_EQ(turned, 2);
    }
    bed.scratch.prefs.ViewMirrorX = bed.scratch.prefs.ViewMirrorY = false;
}

// An interval in inches is a small number, so the label needs more decimals than the millimetre
// form to tell neighbours apart.
TEST(MaterialTestLabels, InchIntervalsCarryTwoMoreDecimals)
{
    for (const bool galvo : {false, true}) {
        SCOPED_TRACE(galvo ? "galvo" : "gantry");
        MaterialTestBed bed;
        bed.protocol.galvo = galvo;
        appGlobals.deviceUnits.setKind(2);
        bed.show();
        MaterialTestBed::selectParam(bed.ui().cbYParam, MaterialTest::Interval);
        const int decimals = bed.ui().sbYMin->decimals();
        EXPECT_GE(decimals, 1);
        // The expected text is built from the spin box value with the default locale: 6 decimals
        // on a galvo, 5 on a gantry.
        const QString first = QLocale().toString(bed.ui().sbYMin->value(), 'f', galvo ? 6 : 5);
        EXPECT_TRUE(bed.labelTexts().contains(first)) << first.toStdString();
    }
}

TEST_F(MaterialTestGrid, LabelsHaveOutlinesAndTheSummaryNamesTheFixedValues)
{
    grid(2, 2);
    const QList<TextShape *> labels = bed.labels();
    ASSERT_EQ(labels.size(), 7); // 2 + 2 values, 2 axis titles, the summary
    for (TextShape *t : labels) {
        SCOPED_TRACE(t->text.toStdString());
        EXPECT_FALSE(t->text.isEmpty());
        // A label is cut along its outline, so one without vertices would be present in the grid
        // but leave nothing on the material.
        PathShape *outline = t->outlinePath();
        ASSERT_NE(outline, nullptr);
        EXPECT_GT(outline->vertCount(), 0);
    }
    EXPECT_TRUE(bed.labelTexts().contains(QStringLiteral("Speed (mm/s)")));
    EXPECT_TRUE(bed.labelTexts().contains(QStringLiteral("Power (%)")));
    // The fixed parameters of a line material: speed and power are the axes, passes remains.
    bed.materialCut.mainSubLayer().numPasses = 2;
    // The base setting was changed behind the dialog's back, so the summary is only renewed by
    // this call.
    bed.dialog->regenerate();
    EXPECT_TRUE(bed.labelTexts().contains(QStringLiteral("Passes: 2")));
}

// --- Editing ---

TEST(MaterialTestEditing, AnAcceptedChangeIsOneUndoStep)
{
    struct Case
    {
        const char *name;
        bool accept;
        bool change;
        int steps;
    };
    const Case cases[] = {{"changed", true, true, 1}, {"unchanged", true, false, 0}, {"cancelled", false, true, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        MaterialTestBed bed;
        bed.show();
        appGlobals.undoStack.clear();
        // Set directly, after the stack was cleared, so it adds no step and is the value that undo
        // must bring back.
        bed.textCut.mainSubLayer().speed = 80.0f;
        // Leaving the editor unset stands for a cancelled edit. The run is still counted, so
        // editorRuns is 1 in all three cases.
        if (c.accept)
            bed.dialog->editor = [&](CutSetting &s) {
                if (c.change)
                    s.mainSubLayer().speed = 33.0f;
            };
        bed.ui().pbEditTextMat->click();
        EXPECT_EQ(bed.dialog->editorRuns, 1);
        EXPECT_EQ(appGlobals.undoStack.undoNames().size(), c.steps);
        EXPECT_FLOAT_EQ(bed.textCut.mainSubLayer().speed, c.steps ? 33.0f : 80.0f);
        if (c.steps) {
            appGlobals.undoStack.undo();
            EXPECT_FLOAT_EQ(bed.textCut.mainSubLayer().speed, 80.0f);
        }
    }
}

// The editor returns a border of type Fill with its output off. The type is put back to Line, but
// the output choice is accepted: the check box loses its tick and the generated border setting,
// last in the list, follows.
TEST(MaterialTestEditing, TheBorderStaysALineAndTheCheckBoxesFollow)
{
    MaterialTestBed bed;
    bed.show();
    bed.dialog->editor = [](CutSetting &s) {
        s.mainSubLayer().type = CutType::Fill;
        s.doOutput = false;
    };
    bed.ui().pbEditBorderMat->click();
    EXPECT_EQ(bed.borderCut.mainSubLayer().type, CutType::Line);
    EXPECT_FALSE(bed.ui().cbEnableBorder->isChecked());
    EXPECT_EQ(bed.dialog->generatedSettings.back()->doOutput, false);
}

// The height goes to the preferences as soon as the box changes, with no button to confirm it.
TEST(MaterialTestHeights, SupportHeightIsStoredAtOnce)
{
    MaterialTestBed bed;
    bed.protocol.name = QStringLiteral("Glowmark Pro");
    bed.show();
    bed.ui().sbSupportHeight->setValue(12.5);
    EXPECT_FLOAT_EQ(bed.scratch.prefs.supportHeight(), 12.5f);
}

TEST(MaterialTestHeights, AThicknessChangeIsOneUndoStepThatUndoRestores)
{
    // The document is a local that the global points to for this test. The former pointer is kept
    // and put back at the end, before the document is destroyed.
    LaserDocument document;
    LaserDocument *const savedDocument = appGlobals.document;
    appGlobals.document = &document;
    MaterialTestBed bed;
    bed.protocol.name = QStringLiteral("Glowmark Pro");
    bed.show();
    appGlobals.undoStack.clear();
    const float before = appGlobals.document->materialHeight;
    bed.ui().sbMaterialHeight->setValue(before + 4.0);
    // The thickness belongs to the document, so unlike the support height it goes through the undo
    // stack.
    EXPECT_EQ(appGlobals.undoStack.undoNames().size(), 1);
    EXPECT_FLOAT_EQ(appGlobals.document->materialHeight, before + 4.0f);
    // The same value again is no change and no step.
    bed.ui().sbMaterialHeight->setValue(before + 4.0);
    EXPECT_EQ(appGlobals.undoStack.undoNames().size(), 1);
    appGlobals.undoStack.undo();
    EXPECT_FLOAT_EQ(appGlobals.document->materialHeight, before);
    // Clears the steps that concern the local document, so none is left once it is gone.
    appGlobals.undoStack.clear();
    appGlobals.document = savedDocument;
}

} // namespace

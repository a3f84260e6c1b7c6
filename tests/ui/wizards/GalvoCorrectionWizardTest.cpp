// The nine-point galvo lens calibration, offscreen on the recording galvo driver: the field and
// box it starts from, the ideal distances of the settings page, the solved and maximised
// results and what Done writes for an orientation, the test job's placing and layer, the
// neutral state at construction and the settings read back after Done and after Cancel, and
// results the galvo settings cannot hold, which are shown and not written.
#include "ui/wizards/GalvoCorrectionWizard.h"

#include "core/AppGlobals.h"
#include "core/MessageBoxes.h"
#include "document/CutLayerLists.h"
#include "document/CutSetting.h"
#include "document/DeviceDefinition.h"
#include "document/shapes/Shape.h"
#include "support/RecordingGalvoDriver.h"
#include "support/ScriptedMessageBoxes.h"
#include "ui/wizards/Ui_GalvoCorrectionWizard.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

#include <memory>

namespace {

// The recording driver with its settings reloads counted.
class CountingGalvo : public testsupport::RecordingGalvoDriver
{
public:
    using RecordingGalvoDriver::RecordingGalvoDriver;
    // The count runs over the whole test and over all its wizards, so tests with several wizards
    // compare it with a value taken beforehand.
    int loads = 0;
    void LoadSettings() override
    {
        ++loads;
        RecordingGalvoDriver::LoadSettings();
    }
    // Counted from the driver's log, so it covers every reset since the driver was made, not just
    // those of the latest wizard.
    int resets() const { return logText(false, {QStringLiteral("ResetGalvoState")}).size(); }
};

class GalvoCorrectionWizardTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        buildDefaultCutLayers();
        // The scripted boxes take the place of real ones, so a warning is recorded in `boxes`
        // instead of waiting for a user.
        MessageBoxes::install(&boxes);
        device.Width = 300.0f;
        device.Height = 300.0f;
        appGlobals.device = &device;
        appGlobals.protocol = &driver;
    }
    void TearDown() override
    {
        // The globals point at members of this fixture and must be cleared before those die. The
        // wizards are locals of the test bodies and are gone by now, which matters because a
        // wizard still reads the driver's settings back when it ends.
        appGlobals.protocol = nullptr;
        appGlobals.device = nullptr;
        MessageBoxes::install(nullptr);
    }
    // Walks from the first page to `id`, as Next does.
    static void goTo(GalvoCorrectionWizard &w, int id)
    {
        // Walking with next() instead of jumping runs the entry step of each page on the way: the
        // settings page fills in the ideal distances and the results page solves them.
        w.restart();
        while (w.currentId() < id)
            w.next();
        // ASSERT leaves only this helper, not the test that called it, and needs a function that
        // returns void.
        ASSERT_EQ(w.currentId(), id);
    }
    static void setDistances(GalvoCorrectionWizard &w, float value)
    {
        for (QDoubleSpinBox *b : w.form()->sb_HPoint)
            b->setValue(double(value));
        for (QDoubleSpinBox *b : w.form()->sb_VPoint)
            b->setValue(double(value));
    }
    float deviceFloat(const char *key)
    {
        // A missing key fails the test under its own name; the 0 returned then only lets the test
        // go on.
        float v = 0.0f;
        EXPECT_TRUE(device.getFloat(QLatin1String(key), v)) << key;
        return v;
    }

    testsupport::ScriptedMessageBoxes boxes;
    DeviceDefinition device;
    // Declared after the device it is given, so it is built later and destroyed first.
    CountingGalvo driver{&device};
};

} // namespace

TEST_F(GalvoCorrectionWizardTest, StartsFromTheDeviceFieldWithTheSuggestedBoxAndItsShare)
{
    struct Row
    {
        const char *what;
        float width; // < 0: no protocol
        int field;
        int box;
        const char *percent;
    };
    // The suggested boxes are whole tens and the share is box over field: 260 / 300 gives 86.7%,
    // 100 / 110 gives 90.9%. The advice in brackets stays the same even where the share lies above
    // 90%.
    const Row rows[] = {
        {"300 mm", 300.0f, 300, 260, "86.7% of field.  (About 85% to 90% is ideal)"},
        {"no protocol", -1.0f, 300, 260, "86.7% of field.  (About 85% to 90% is ideal)"},
        {"200 mm", 200.0f, 200, 180, "90.0% of field.  (About 85% to 90% is ideal)"},
        {"110 mm", 110.0f, 110, 100, "90.9% of field.  (About 85% to 90% is ideal)"},
        {"149.6 mm rounds to 150", 149.6f, 150, 130, "86.7% of field.  (About 85% to 90% is ideal)"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        appGlobals.protocol = row.width < 0.0f ? nullptr : &driver;
        // The row without a protocol also writes its negative width to the device, so the 300
        // expected there can only be the wizard's own default.
        device.Width = row.width;
        GalvoCorrectionWizard w;
        EXPECT_EQ(w.form()->sbFieldSize->value(), row.field);
        EXPECT_EQ(w.form()->sbBoxSize->value(), row.box);
        EXPECT_FLOAT_EQ(w.fieldSize, float(row.field));
        EXPECT_FLOAT_EQ(w.boxSize, float(row.box));
        EXPECT_EQ(w.form()->lblBoxPercent->text(), row.percent);
    }
    // Five rows, one of them without a driver. The wizards of the loop have also ended by now, so
    // the 4 shows that ending one does not reset the galvo again.
    EXPECT_EQ(driver.resets(), 4) << "the neutral galvo at each construction with a driver";

    // A field change replaces an edited box with the suggestion.
    appGlobals.protocol = &driver;
    device.Width = 300.0f;
    GalvoCorrectionWizard w;
    w.form()->sbBoxSize->setValue(150);
    EXPECT_FLOAT_EQ(w.boxSize, 150.0f);
    w.form()->sbFieldSize->setValue(500);
    // The edited 150 is not kept once the field changes: 500 mm suggests 430, which is 86.0%.
    EXPECT_EQ(w.form()->sbBoxSize->value(), 430);
    EXPECT_EQ(w.form()->lblBoxPercent->text(), "86.0% of field.  (About 85% to 90% is ideal)");
}

TEST_F(GalvoCorrectionWizardTest, TheFormHasItsPagesTitlesAndTabOrder)
{
    GalvoCorrectionWizard w;
    EXPECT_EQ(w.windowTitle(), "Galvo Lens Calibration");
    EXPECT_EQ(w.size(), QSize(927, 670));
    EXPECT_EQ(w.wizardStyle(), QWizard::MacStyle);
    EXPECT_EQ(w.buttonText(QWizard::NextButton), "Next");
    const char *titles[] = {"Field Size & Test Area", "Laser Output Settings", "Orientation",
                            "Horizontal Measurements", "Vertical Measurements", "Results"};
    ASSERT_EQ(w.pageIds(), (QList<int>{0, 1, 2, 3, 4, 5}));
    for (int id = 0; id < 6; ++id)
        EXPECT_EQ(w.page(id)->title(), titles[id]) << id;
    Ui_GalvoCorrectionWizard &f = *w.form();
    EXPECT_TRUE(f.pb_Orient_000->isChecked());
    // The three digits of the name are the index in binary, so index 4 is 100. The index is also
    // the orientation code that the wizard reports.
    EXPECT_EQ(f.orient[4]->objectName(), "pb_Orient_100");
    // The arrays count from 0 and the object names from 1.
    EXPECT_EQ(f.sb_VPoint[5]->objectName(), "sb_VPoint6");
    EXPECT_EQ(f.sb_HPoint[0]->decimals(), 3);
    EXPECT_DOUBLE_EQ(f.sb_HPoint[0]->minimum(), 10.0);
    EXPECT_DOUBLE_EQ(f.sb_HPoint[0]->maximum(), 2000.0);
    // Tab order: the sizes, the output, the buttons, the orientations, the distances.
    QList<QWidget *> expected = {f.sbFieldSize, f.sbBoxSize, f.sbSpeed, f.sbPower, f.sbFreq,
                                 f.sbQPulse,    f.pbFrame,   f.pbStart, f.pbStop};
    for (QPushButton *b : f.orient)
        expected << b;
    for (QDoubleSpinBox *b : f.sb_HPoint)
        expected << b;
    for (QDoubleSpinBox *b : f.sb_VPoint)
        expected << b;
    // The next widget Tab reaches; a spin box's own line edit follows it in the chain.
    for (qsizetype i = 1; i < expected.size(); ++i) {
        QWidget *next = expected[i - 1]->nextInFocusChain();
        // The focus chain also holds widgets that Tab does not stop at, and the line edit inside
        // each spin box. Both are passed over, so only the order a user meets is compared.
        while (next && (expected[i - 1]->isAncestorOf(next) || !(next->focusPolicy() & Qt::TabFocus)))
            next = next->nextInFocusChain();
        EXPECT_EQ(next, expected[i]) << i << " " << (next ? next->objectName().toStdString() : "none");
    }
}

TEST_F(GalvoCorrectionWizardTest, TheSettingsPageSetsTheIdealDistancesWhichSolveToNoCorrection)
{
    struct Row
    {
        int box;
        double distance;
    };
    // Half the box, and 10 mm at least.
    for (const Row row : {Row{260, 130.0}, Row{15, 10.0}}) {
        SCOPED_TRACE(row.box);
        GalvoCorrectionWizard w;
        // The box must be set before the walk, since the distances are worked out from it on the
        // way to page 1.
        w.form()->sbBoxSize->setValue(row.box);
        goTo(w, 1);
        for (QDoubleSpinBox *b : w.form()->sb_HPoint)
            EXPECT_DOUBLE_EQ(b->value(), row.distance);
        for (QDoubleSpinBox *b : w.form()->sb_VPoint)
            EXPECT_DOUBLE_EQ(b->value(), row.distance);
    }

    GalvoCorrectionWizard w;
    goTo(w, 5);
    Ui_GalvoCorrectionWizard &f = *w.form();
    EXPECT_TRUE(w.solved);
    // Distances that are all exactly half the box describe an undistorted field, so the solver has
    // to return factors of 1 and scales of 100%.
    for (QLabel *l : {f.lblG1Bulge, f.lblG2Bulge, f.lblG1Trapezoid, f.lblG2Trapezoid})
        EXPECT_EQ(l->text(), "1.0000") << l->objectName().toStdString();
    EXPECT_EQ(f.lblG1Scale->text(), "100.0000");
    EXPECT_EQ(f.lblG2Scale->text(), "100.0000");
    EXPECT_EQ(f.lblMaxField->text(), "300");
    EXPECT_EQ(f.lblRecommended->text(), "300");
    EXPECT_TRUE(w.problem.isEmpty());
    // Maximising a field that needs no correction changes nothing.
    f.cbMaximizeArea->setChecked(true);
    EXPECT_EQ(f.lblMaxField->text(), "300");
    EXPECT_EQ(f.lblG1Scale->text(), "100.0000");
}

TEST_F(GalvoCorrectionWizardTest, MaximisingTheFieldTakesTheLargerScale)
{
    GalvoCorrectionWizard w;
    goTo(w, 5);
    // Reaching the results page runs the solver, so its results can only be replaced afterwards;
    // ticking the box then works from these two. The larger scale limits the field: 0.95 alone
    // would allow about 315 mm, but then the other axis would need a scale above 1.
    w.solver.scaleX = 0.95f;
    w.solver.scaleY = 0.97f;
    w.form()->cbMaximizeArea->setChecked(true);
    float field = 0.0f;
    float sx = 0.0f;
    float sy = 0.0f;
    w.maximizedField(field, sx, sy);
    // 300 / 0.97 = 309.27: the largest even whole number below; the scales in float32 (numpy).
    EXPECT_FLOAT_EQ(field, 308.0f);
    // Each scale grows with the field: 0.95 * 308 / 300 = 0.97533 and 0.97 * 308 / 300 = 0.99587,
    // so the larger one ends just below 1.
    EXPECT_FLOAT_EQ(sx, 0.9753333f);
    EXPECT_FLOAT_EQ(sy, 0.99586666f);
    EXPECT_EQ(w.form()->lblMaxField->text(), "308");
    EXPECT_EQ(w.form()->lblRecommended->text(), "300");
    EXPECT_EQ(w.form()->lblG1Scale->text(), "97.5333");
    EXPECT_EQ(w.form()->lblG2Scale->text(), "99.5867");

    w.accept();
    // Done makes the maximised field the device's size in both directions. The scales are stored
    // as fractions, while the labels show the same values in percent.
    EXPECT_FLOAT_EQ(device.Width, 308.0f);
    EXPECT_FLOAT_EQ(device.Height, 308.0f);
    EXPECT_FLOAT_EQ(deviceFloat("Galvo_1_Scale"), 0.9753333f);
    EXPECT_FLOAT_EQ(deviceFloat("Galvo_2_Scale"), 0.99586666f);
}

TEST_F(GalvoCorrectionWizardTest, TheOrientationDecidesTheAxesTheSignsAndWhichResultsEachGalvoGets)
{
    struct Row
    {
        int code;
        bool galvo1IsX;
        float sign1;
        float sign2;
        const char *axis1;
        const char *axis2;
    };
    // Code 4 exchanges the axes, 1 and 2 reverse one direction each, and 3 and 5 are sums of
    // these. The first sign goes with the X axis and not with galvo 1's label: code 5 expects
    // Galvo_1_Sign to be -1 while "(reversed)" stands at galvo 2, which drives X there.
    const Row rows[] = {
        {0, true, 1.0f, 1.0f, "X axis", "Y axis"},
        {4, false, 1.0f, 1.0f, "Y axis", "X axis"},
        {3, true, -1.0f, -1.0f, "X axis (reversed)", "Y axis (reversed)"},
        {5, false, -1.0f, 1.0f, "Y axis", "X axis (reversed)"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.code);
        const int loadsBefore = driver.loads;
        {
            // The wizard has a block of its own so that its end can be observed: one reload comes
            // from accept() and a second when the block closes.
            GalvoCorrectionWizard w;
            w.form()->orient[size_t(row.code)]->setChecked(true);
            ASSERT_EQ(w.orientationCode(), row.code);
            goTo(w, 5);
            // Distinct results per axis, inside what the settings accept.
            w.solver.bulgeX = 1.01f;
            w.solver.bulgeY = 1.02f;
            w.solver.trapezoidX = 0.99f;
            w.solver.trapezoidY = 0.98f;
            w.solver.scaleX = 1.05f;
            w.solver.scaleY = 1.1f;
            // The values were put into the solver behind the page's back, so the labels have to be
            // refreshed by hand before they are compared.
            w.showResults();
            EXPECT_EQ(w.form()->lblG1Axis->text(), row.axis1);
            EXPECT_EQ(w.form()->lblG2Axis->text(), row.axis2);
            EXPECT_EQ(w.form()->lblG1Bulge->text(), row.galvo1IsX ? "1.0100" : "1.0200");
            w.accept();
            EXPECT_EQ(driver.loads, loadsBefore + 1) << "Done reads the settings back";
        }
        EXPECT_EQ(driver.loads, loadsBefore + 2) << "and so does the wizard's end";
        // Starts as the opposite of the expected value, so a key that was never written cannot
        // pass by chance.
        bool isX = !row.galvo1IsX;
        EXPECT_TRUE(device.getBool(QStringLiteral("Galvo_1_is_X"), isX));
        EXPECT_EQ(isX, row.galvo1IsX);
        EXPECT_FLOAT_EQ(deviceFloat("Galvo_1_Sign"), row.sign1);
        EXPECT_FLOAT_EQ(deviceFloat("Galvo_2_Sign"), row.sign2);
        // With exchanged axes galvo 1 drives Y and gets the Y results: for codes 4 and 5 its bulge
        // is 1.02, its trapezoid 0.98 and its scale 1.1.
        EXPECT_FLOAT_EQ(deviceFloat("Galvo_1_Bulge"), row.galvo1IsX ? 1.01f : 1.02f);
        EXPECT_FLOAT_EQ(deviceFloat("Galvo_2_Bulge"), row.galvo1IsX ? 1.02f : 1.01f);
        EXPECT_FLOAT_EQ(deviceFloat("Galvo_1_Trapezoid"), row.galvo1IsX ? 0.99f : 0.98f);
        EXPECT_FLOAT_EQ(deviceFloat("Galvo_1_Scale"), row.galvo1IsX ? 1.05f : 1.1f);
        EXPECT_FLOAT_EQ(deviceFloat("Galvo_2_Scale"), row.galvo1IsX ? 1.1f : 1.05f);
        EXPECT_FLOAT_EQ(device.Width, 300.0f);
    }
}

TEST_F(GalvoCorrectionWizardTest, CancelWritesNothingAndStillReadsTheSettingsBack)
{
    // A value other than the neutral 1 makes it visible if Cancel wrote the solved factors over
    // it.
    device.setFloat(QStringLiteral("Galvo_1_Bulge"), 1.05f);
    {
        GalvoCorrectionWizard w;
        EXPECT_EQ(driver.resets(), 1);
        goTo(w, 5);
        w.reject();
        EXPECT_EQ(driver.loads, 0);
    }
    // The galvo was put in its neutral state at construction, so the settings must come back
    // however the wizard is left. After Cancel that happens once, when the wizard is destroyed.
    EXPECT_EQ(driver.loads, 1);
    EXPECT_FLOAT_EQ(deviceFloat("Galvo_1_Bulge"), 1.05f);
}

TEST_F(GalvoCorrectionWizardTest, ResultsTheSettingsCannotHoldAreShownAndNotWritten)
{
    struct Row
    {
        const char *what;
        int field;
        int box;
        float hPoint3Extra; // added to the ideal horizontal distance 3
        const char *named;  // in the shown problem
    };
    // In the first row a box of 50 has ideal distances of 25, and 1 mm more on the third one is
    // enough to push the results out of range. In the second row half the box is 2.5, so the
    // distances sit at their minimum of 10, far from what a box of 5 in a field of 2000 would
    // give.
    const Row rows[] = {
        // float32 reference: bulge X 1.72, scale X -0.146.
        {"a bulge and a scale out of range", 300, 50, 1.0f, "Bulge X"},
        // The solver's denominator is 0 in float32: it refuses the pattern.
        {"a pattern the solver refuses", 2000, 5, 0.0f, "cannot be solved"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        device.Width = float(row.field);
        device.Height = float(row.field);
        device.setFloat(QStringLiteral("Galvo_1_Scale"), 1.0f);
        device.setFloat(QStringLiteral("Galvo_1_Bulge"), 1.0f);
        // Taken anew for each row, because the end of the previous row's wizard has added a
        // reload.
        const int loadsBefore = driver.loads;
        GalvoCorrectionWizard w;
        w.form()->sbBoxSize->setValue(row.box);
        // Stops one page before the results: the ideal distances are filled in by then, so the
        // edit below survives, and the next() after it solves with the changed value.
        goTo(w, 4);
        QDoubleSpinBox *h3 = w.form()->sb_HPoint[2];
        h3->setValue(h3->value() + double(row.hPoint3Extra));
        w.next();
        ASSERT_EQ(w.currentId(), 5);
        EXPECT_FALSE(w.problem.isEmpty());
        EXPECT_TRUE(w.problem.contains(QLatin1String(row.named))) << w.problem.toStdString();
        EXPECT_FALSE(w.form()->lblProblem->isHidden());
        EXPECT_EQ(w.form()->lblProblem->text(), w.problem);
        // With a problem pending, accept() leaves the device as it was, which the size and the two
        // factors set above confirm.
        w.accept();
        EXPECT_EQ(driver.loads, loadsBefore) << "nothing written, nothing to read back yet";
        EXPECT_FLOAT_EQ(device.Width, float(row.field));
        EXPECT_FLOAT_EQ(deviceFloat("Galvo_1_Scale"), 1.0f);
        EXPECT_FLOAT_EQ(deviceFloat("Galvo_1_Bulge"), 1.0f);
    }
    device.Width = 300.0f;
    GalvoCorrectionWizard w;
    w.form()->sbBoxSize->setValue(50);
    goTo(w, 4);
    // The first row once more, 25 + 1 = 26, this time to compare the solver's numbers themselves
    // with the reference.
    w.form()->sb_HPoint[2]->setValue(26.0);
    w.next();
    EXPECT_NEAR(w.solver.bulgeX, 1.72f, 0.005f);
    EXPECT_NEAR(w.solver.scaleX, -0.146f, 0.0005f);
}

TEST_F(GalvoCorrectionWizardTest, TheTestJobPlacesTheSidesForTheBoxAndScalesTheFigure)
{
    // The pattern uses the wizard's own layer, never one of the user's.
    CutSetting *userLayer = cutSettingAt(0, false);
    ASSERT_NE(userLayer, nullptr);
    // The count of the user's layer before the wizard exists; it must be the same after two builds
    // and after the wizard is gone.
    const int uses = userLayer->useCount;
    auto wizard = std::make_unique<GalvoCorrectionWizard>();
    GalvoCorrectionWizard &w = *wizard;
    w.form()->sbSpeed->setValue(450);
    w.form()->sbPower->setValue(35.5);
    w.form()->sbFreq->setValue(45.678);
    w.form()->sbQPulse->setValue(120);
    ASSERT_TRUE(w.buildTestJob());
    ASSERT_EQ(w.testShapes.size(), 6);
    const float frac = 260.0f / 300.0f;
    // The drawing's 100 units span the whole field, so c is the margin around the box in those
    // units: 50 - 0.8667 * 50 = 6.67, which is 20 mm of 300, half of 300 - 260.
    const float c = 50.0f - frac * 50.0f;
    // Bottom, left, top and right side: c in from the drawing's edges, full length.
    const Rect2 bottom = w.testShapes[2]->bounds();
    const Rect2 left = w.testShapes[3]->bounds();
    const Rect2 top = w.testShapes[4]->bounds();
    const Rect2 right = w.testShapes[5]->bounds();
    EXPECT_NEAR(bottom.y, c, 1e-4f);
    EXPECT_NEAR(bottom.width, 100.0f, 1e-4f);
    EXPECT_NEAR(left.x, c, 1e-4f);
    EXPECT_NEAR(top.y, 100.0f - c, 1e-4f);
    EXPECT_NEAR(right.x, 100.0f - c, 1e-4f);
    EXPECT_NEAR(right.height, 100.0f, 1e-4f);
    // The cross stays, the figure shrinks towards the origin.
    EXPECT_NEAR(w.testShapes[0]->bounds().width, 100.0f, 1e-4f);
    EXPECT_FLOAT_EQ(w.testShapes[1]->transform.m11, 0.20116368f * frac);
    // Size and offset shrink by the same factor, so the figure keeps its place relative to the
    // box: its offset of 53.8 becomes 46.6.
    EXPECT_FLOAT_EQ(w.testShapes[1]->transform.dx, 53.816063f * frac);
    // Every shape on the wizard's own layer, filled from the page.
    ASSERT_NE(w.testCutSetting, nullptr);
    for (Shape *s : w.testShapes) {
        // This loop sees only the top level, so it checks the four sides. The paths inside the two
        // groups are covered by the use count below.
        if (s->kind() != int(ShapeKind::Group)) {
            EXPECT_EQ(s->cutSetting, w.testCutSetting.get());
        }
    }
    SubLayer &layer = w.testCutSetting->mainSubLayer();
    EXPECT_EQ(layer.type, CutType::Line);
    // The speed is converted from millimetres to drawing units: 450 mm/s on a 300 mm field is 150
    // units of the 100 that span it.
    EXPECT_FLOAT_EQ(layer.speed, 100.0f / 300.0f * 450.0f);
    EXPECT_FLOAT_EQ(layer.maxPower, 35.5f);
    EXPECT_FLOAT_EQ(layer.minPower, 35.5f);
    // The field keeps two decimals, so 45.678 has become 45.68 before it is multiplied by 1000.
    // The expected value uses the same float product and the same truncation as the layer.
    EXPECT_EQ(layer.frequency, int(45.68f * 1000.0f));
    EXPECT_FLOAT_EQ(layer.QPulseWidth, 120.0f);

    // A second run starts from a fresh copy, not from the moved one.
    ASSERT_TRUE(w.buildTestJob());
    EXPECT_NEAR(w.testShapes[2]->bounds().y, c, 1e-4f);
    // Two paths in each of the two groups and the four sides make eight. The number must not grow
    // to 16 on the second build, so the shapes of the first one have to give up their use of the
    // layer.
    EXPECT_EQ(w.testCutSetting->useCount, 8) << "the eight paths";
    EXPECT_EQ(userLayer->useCount, uses);
    wizard.reset();
    EXPECT_EQ(userLayer->useCount, uses);
}

TEST_F(GalvoCorrectionWizardTest, AMissingPatternWarnsAndMarksNothing)
{
    GalvoCorrectionWizard w;
    w.patternPath = QStringLiteral("/nonexistent/GalvoCalibration.kfpj2");
    EXPECT_FALSE(w.buildTestJob());
    EXPECT_TRUE(w.testShapes.isEmpty());
    for (QPushButton *button : {w.form()->pbStart, w.form()->pbFrame}) {
        // Emptied for each button, so the single box expected below is the one that this click
        // brought up.
        boxes.shown.clear();
        button->click();
        ASSERT_EQ(boxes.shown.size(), 1) << button->objectName().toStdString();
        EXPECT_EQ(boxes.shown.first().title, "Calibration pattern missing");
        EXPECT_EQ(boxes.shown.first().text, "The calibration test pattern could not be loaded.");
    }
    // Neither button may hand the driver a job when there is no pattern to mark.
    EXPECT_TRUE(driver.logText(false, {QStringLiteral("GenerateCuts")}).isEmpty());
}

TEST_F(GalvoCorrectionWizardTest, StopStopsTheDriver)
{
    GalvoCorrectionWizard w;
    w.form()->pbStop->click();
    EXPECT_EQ(driver.logText(false, {QStringLiteral("Stop")}), QStringList{QStringLiteral("Stop()")});
}

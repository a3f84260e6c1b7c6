// The gantry rotary set-up on a recording driver: the calculator in millimetres and inches,
// the axis buttons by what the driver offers, the one-turn try and what it sends, and what OK
// and Cancel store.
#include "ui/rotary/RotarySetupDialog.h"

#include "core/AppGlobals.h"
#include "document/DeviceDefinition.h"
#include "support/FakeProtocol.h"
#include "ui/rotary/Ui_RotarySetupDialog.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <functional>
#include <memory>

namespace {

using testsupport::FakeProtocol;

// Runs a RotarySetupDialog on a FakeProtocol, which logs what it is sent, and compares the
// dialog's fields, the fake's records and the device's settings after each step. Showing the
// dialog is what reads the set-up, so a test fills the fake and the device first, then opens,
// edits and presses Test, OK or Cancel. Values cross two scales: the fields show the operator's
// units, while the driver and the device hold millimetres. The units are global state, so the
// fixture puts them back when a test ends.
constexpr float kPi = 3.1415927f;
constexpr int kMillimetres = 0;
constexpr int kInches = 2;

// A dialog on a recording driver and a device, shown (which reads) in the given units.
struct Bed
{
    // The old kind is saved in the initialiser list, before the body overwrites the global one.
    explicit Bed(int unitKind = kMillimetres) : savedKind(appGlobals.deviceUnits.kind)
    {
        appGlobals.deviceUnits.setKind(unitKind);
    }
    // Without this, a case in inches would leave the global units in inches for the tests after
    // it.
    ~Bed() { appGlobals.deviceUnits.setKind(savedKind); }
    // The protocol and the device must be set before show(), which reads through them. Whatever
    // the read should find has to be in `fake` and `device` before this call.
    RotarySetupDialog &open()
    {
        dialog = std::make_unique<RotarySetupDialog>();
        dialog->protocol = &fake;
        dialog->device = &device;
        dialog->show();
        QCoreApplication::processEvents(); // the queued kind handler
        return *dialog;
    }
    // Needs open() first, since it goes through `dialog`, which is null until then.
    Ui_RotarySetupDialog &ui() { return *dialog->form(); }
    // Shown units per millimetre, so setMm multiplies and mmOf divides. In inches, 254 mm goes
    // into a box as 10.
    float f() const { return appGlobals.deviceUnits.lengthFactor; }
    // Sets a length field to `mm` millimetres in the shown units.
    void setMm(QDoubleSpinBox *box, double mm) { box->setValue(mm * f()); }
    // The box has rounded its value to its own decimals, so compare the result with a tolerance.
    double mmOf(const QDoubleSpinBox *box) const { return box->value() / f(); }

    int savedKind;
    FakeProtocol fake;
    DeviceDefinition device;
    // Declared last and so destroyed first, while `fake` and `device`, which it holds plain
    // pointers to, still exist.
    std::unique_ptr<RotarySetupDialog> dialog;
};

// Each row starts from stored values, makes its edits and checks which fields followed. On a chuck
// the circumference and the diameter are one measure. On a roller the circumference belongs to the
// object, and the roller's own diameter stays as it is.
TEST(RotarySetupDialog, CalculatorFollowsTheEditedFieldOnChuckAndRoller)
{
    enum Kind { Chuck, Roller };
    struct Case
    {
        const char *name;
        Kind kind;
        int units;
        std::function<void(Bed &)> edit;
        // The object diameter is compared in the roller rows only. A chuck row checks instead that
        // the stored one is unchanged.
        double diameter, objDiameter, circumference; // mm afterwards
    };
    // Expected numbers come from circumference = pi * diameter: 50 gives 157.080, 314.159 gives
    // back 100, and 60 gives 188.496.
    const Case cases[] = {
        {"chuck, diameter 50", Chuck, kMillimetres, [](Bed &b) { b.setMm(b.ui().sbDiameter, 50); }, 50, 50, 157.080},
        {"chuck, diameter 50, inches", Chuck, kInches, [](Bed &b) { b.setMm(b.ui().sbDiameter, 50); }, 50, 50, 157.080},
        {"chuck, circumference gives the diameter", Chuck, kMillimetres,
         [](Bed &b) { b.setMm(b.ui().sbCircumference, 314.159); }, 100, 50, 314.159},
        {"chuck, circumference, inches", Chuck, kInches,
         [](Bed &b) { b.setMm(b.ui().sbCircumference, 254.0); }, 254.0 / kPi, 50, 254.0},
        {"roller, circumference changes only the object", Roller, kMillimetres,
         [](Bed &b) { b.setMm(b.ui().sbCircumference, 157.080); }, 40, 50, 157.080},
        {"roller, circumference, inches", Roller, kInches,
         [](Bed &b) { b.setMm(b.ui().sbCircumference, 254.0); }, 40, 254.0 / kPi, 254.0},
        {"roller, a later object edit makes the circumference follow", Roller, kMillimetres,
         [](Bed &b) {
             // The circumference first makes the object 50 mm. The later object edit must win and
             // move the circumference on to 188.496.
             b.setMm(b.ui().sbCircumference, 157.080);
             b.setMm(b.ui().sbDiameter_2, 60);
         },
         40, 60, 188.496},
        {"roller, a later roller edit, inches", Roller, kInches,
         [](Bed &b) {
             // Three edits in a row: the object becomes 254 / pi, the roller 45, then the object
             // 25.4. The last one sets the circumference, 25.4 * pi = 79.796, and the roller keeps
             // 45.
             b.setMm(b.ui().sbCircumference, 254.0);
             b.setMm(b.ui().sbDiameter, 45);
             b.setMm(b.ui().sbDiameter_2, 25.4);
         },
         45, 25.4, 79.796},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Bed bed(c.units);
        // The starting diameters differ from the edited ones, so an edit that did nothing would
        // show. The roller rows that expect 40 prove that the roller was left alone.
        bed.fake.rotaryDiameter = c.kind == Roller ? 40.0f : 80.0f;
        bed.device.setBool("rotaryIsChuck", c.kind == Chuck);
        // A chuck must leave this 30 in the device, and a roller must replace it.
        bed.device.setFloat("rotaryObjDiameter", 30.0f);
        RotarySetupDialog &dialog = bed.open();
        c.edit(bed);
        // Shown values carry the field's decimals: 0.001 mm, or 0.00001 in.
        const double tol = c.units == kInches ? 0.001 : 0.0011;
        EXPECT_NEAR(dialog.diameter, c.diameter, tol);
        EXPECT_NEAR(bed.mmOf(bed.ui().sbCircumference), c.circumference, tol);
        if (c.kind == Roller) {
            EXPECT_NEAR(dialog.objDiameter, c.objDiameter, tol);
            EXPECT_NEAR(bed.mmOf(bed.ui().sbDiameter), c.diameter, tol);
        }

        // OK hands the driver millimetres and keeps the object's diameter for a roller only.
        dialog.done(QDialog::Accepted);
        ASSERT_FALSE(bed.fake.rotaryWrites.isEmpty());
        EXPECT_NEAR(bed.fake.rotaryDiameter, c.diameter, tol);
        // No row expects -1, so a value that was not filled in cannot pass for a stored one.
        float kept = -1.0f;
        EXPECT_EQ(bed.device.getFloat("rotaryObjDiameter", kept), true);
        EXPECT_NEAR(kept, c.kind == Roller ? c.objDiameter : 30.0, tol);
        bool chuck = false;
        ASSERT_TRUE(bed.device.getBool("rotaryIsChuck", chuck));
        EXPECT_EQ(chuck, c.kind == Chuck);
    }
}

// The device has no stored keys here, so the dialog opens as a chuck, where one diameter serves
// both the rotary and the object.
TEST(RotarySetupDialog, FiftyMillimetreChuckShowsItsCircumference)
{
    Bed bed;
    bed.fake.rotaryDiameter = 50.0f;
    bed.open();
    EXPECT_EQ(bed.ui().sbCircumference->text(), "157.080 mm");
    EXPECT_EQ(bed.ui().lblDiameter->text(), "Object Diameter");
    EXPECT_FALSE(bed.ui().sbDiameter_2->isVisible());
    EXPECT_FALSE(bed.ui().lblRollerDisclaimer->isVisible());

    // A roller has a diameter of its own, so the first field changes its meaning and a second one
    // appears for the object.
    bed.ui().rbRollerRotary->click();
    EXPECT_EQ(bed.ui().lblDiameter->text(), "Roller Diameter");
    EXPECT_TRUE(bed.ui().sbDiameter_2->isVisible());
    EXPECT_TRUE(bed.ui().lblRollerDisclaimer->isVisible());
}

// The axis numbers 1 to 4 belong to the buttons Y, Z, A/U and B/V in that order. Y, Z and A/U are
// shown even when the driver lacks them, but then disabled, while B/V appears only when offered.
// With custom G-code no button is shown, and the axis that was read is passed on unchanged, even
// 5, which has no button.
TEST(RotarySetupDialog, AxisButtonsFollowWhatTheDriverOffers)
{
    struct Case
    {
        const char *name;
        QList<int> axes;
        bool customGCode;
        int32_t axisRead;
        bool shown[4];
        bool enabled[4];
        const char *stepsLabel;
        bool stepsEnabled;
        int32_t axisSent;
        // The driver reports 120 steps in each row. Only the A axis row without custom G-code
        // sends something else, a fixed 360, as its field is locked to degrees.
        float stepsSent;
    };
    const Case cases[] = {
        {"the base's A axis turns in degrees", {1, 2, 3}, false, 3, {true, true, true, false},
         {true, true, true, false}, "degrees per rotation", false, 3, 360.0f},
        {"Y in millimetres", {1, 2, 3}, false, 1, {true, true, true, false}, {true, true, true, false},
         "mm per rotation", true, 1, 120.0f},
        {"Z unsupported is disabled, B offered", {1, 3, 4}, false, 4, {true, true, true, true},
         {true, false, true, true}, "mm per rotation", true, 4, 120.0f},
        {"custom G-code sets the axis itself", {}, true, 4, {false, false, false, false},
         {false, false, false, false}, "mm per rotation", true, 4, 120.0f},
        {"custom G-code, an axis no button names", {}, true, 5, {false, false, false, false},
         {false, false, false, false}, "mm per rotation", true, 5, 120.0f},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Bed bed;
        bed.fake.rotaryAxes = c.axes;
        bed.fake.answers.insert("IsCustomGCode", c.customGCode);
        bed.fake.rotaryAxis = c.axisRead;
        bed.fake.rotarySteps = 120.0f;
        RotarySetupDialog &dialog = bed.open();
        Ui_RotarySetupDialog &ui = bed.ui();
        // Must keep the order of `shown` and `enabled`, which are compared by index.
        QRadioButton *const buttons[] = {ui.rb_AxisY, ui.rb_AxisZ, ui.rb_AxisAU, ui.rb_AxisBV};
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(buttons[i]->isVisible(), c.shown[i]) << i;
            EXPECT_EQ(buttons[i]->isEnabled(), c.enabled[i]) << i;
        }
        EXPECT_EQ(ui.lblCustomAxis->isVisible(), c.customGCode);
        EXPECT_EQ(ui.lblStepsPerRot->text(), c.stepsLabel);
        EXPECT_EQ(ui.sbStepsPerRotation->isEnabled(), c.stepsEnabled);

        QTest::mouseClick(ui.pbTest, Qt::LeftButton);
        // One try makes two writes: entry 0 is the dialog's set-up, entry 1 puts the driver's own
        // back.
        ASSERT_EQ(bed.fake.rotaryWrites.size(), 2);
        EXPECT_EQ(bed.fake.rotaryWrites[0].axis, c.axisSent);
        EXPECT_EQ(bed.fake.rotaryWrites[0].steps, c.stepsSent);
        dialog.done(QDialog::Accepted);
        // OK adds the third write, entry 2, which must carry the same axis and steps as the try
        // did.
        ASSERT_EQ(bed.fake.rotaryWrites.size(), 3);
        EXPECT_EQ(bed.fake.rotaryWrites[2].axis, c.axisSent);
        EXPECT_EQ(bed.fake.rotaryWrites[2].steps, c.stepsSent);
    }
}

// The driver starts with values that differ from the edits, so the fake shows at the end whose
// set-up it was left with.
TEST(RotarySetupDialog, TestTracesOneTurnAndPutsTheSetUpBack)
{
    Bed bed;
    bed.fake.rotaryEnabled = false;
    bed.fake.rotaryAxis = 1;
    bed.fake.rotarySteps = 100.0f;
    bed.fake.rotaryDiameter = 40.0f;
    bed.open();
    // An edit the operator has not stored yet: the try uses it, the driver gets its own back.
    bed.setMm(bed.ui().sbDiameter, 60);
    bed.ui().sbStepsPerRotation->setValue(200);
    QTest::mouseClick(bed.ui().pbTest, Qt::LeftButton);

    ASSERT_EQ(bed.fake.outlineFrames.size(), 1);
    const auto &frame = bed.fake.outlineFrames[0];
    // The height of the outline is the object's circumference: 60 mm across gives about 188.5 mm
    // of travel, which is one full turn.
    const float turn = kPi * 60.0f;
    ASSERT_EQ(frame.outline.size(), 4);
    // A rectangle 20 mm wide and one turn high, starting at the origin.
    const Point2 expected[] = {{0, 0}, {20, 0}, {20, turn}, {0, turn}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(frame.outline[i].x, expected[i].x) << i;
        EXPECT_NEAR(frame.outline[i].y, expected[i].y, 1e-3) << i;
    }
    EXPECT_EQ(frame.speed, 30.0f);
    // The turn is traced without laser power, and the next check wants the laser not kept on
    // either.
    EXPECT_EQ(frame.power, 0.0f);
    EXPECT_FALSE(frame.keepLaserOn);
    EXPECT_FALSE(frame.wait);
    EXPECT_EQ(frame.setup.startFrom, JobSetup::StartFromCurrentPosition);
    EXPECT_EQ(frame.setup.alignH, 0);
    EXPECT_EQ(frame.setup.alignV, 2);
    EXPECT_FALSE(frame.setup.mirrorX || frame.setup.mirrorY || frame.setup.feederEnable);
    // The frame's own set-up has the rotary on and carries the edited 200 steps and 60 mm,
    // although the driver was read as disabled.
    EXPECT_TRUE(frame.setup.rotaryEnabled);
    EXPECT_EQ(frame.setup.rotaryAxis, 1);
    EXPECT_EQ(frame.setup.rotarySteps, 200.0f);
    EXPECT_NEAR(frame.setup.rotaryDiameter, 60.0f, 1e-3);

    ASSERT_EQ(bed.fake.rotaryWrites.size(), 2);
    // The try switches the rotary on for itself. The second write then brings back the disabled
    // state, 100 steps and 40 mm.
    EXPECT_TRUE(bed.fake.rotaryWrites[0].enabled);
    EXPECT_FALSE(bed.fake.rotaryEnabled);
    EXPECT_EQ(bed.fake.rotarySteps, 100.0f);
    EXPECT_EQ(bed.fake.rotaryDiameter, 40.0f);

    // Cancel leaves the driver and the device as they were.
    bed.dialog->reject();
    // Still the two writes of the try, so reject() sent nothing more.
    EXPECT_EQ(bed.fake.rotaryWrites.size(), 2);
    EXPECT_EQ(bed.fake.rotaryDiameter, 40.0f);
    EXPECT_TRUE(bed.device.Settings.isEmpty());
}

// Refuses the SetRotaryConfig calls whose numbers (from 1) are listed.
struct RefusingWrites : FakeProtocol
{
    QList<int> refused;
    // Raised before the check, so the first call is number 1.
    int count = 0;
    bool SetRotaryConfig(bool e, int32_t a, float s, float d) override
    {
        ++count;
        // A refused call is logged like an accepted one but skips the base class, so the fake's
        // stored values stay as they were.
        if (refused.contains(count)) {
            rotaryWrites.append({e, a, s, d});
            return false;
        }
        return FakeProtocol::SetRotaryConfig(e, a, s, d);
    }
};

// Write 1 sets up the try and write 2 restores the driver. If the first is refused, nothing is
// traced. If the second is, the turn has already been sent, so one frame exists and the text
// speaks of restoring.
TEST(RotarySetupDialog, RefusedWritesAroundTheTestAreShown)
{
    struct Case
    {
        int refused;
        int frames;
        const char *status;
    };
    const Case cases[] = {
        {1, 0, "Error: Settings could not be written to controller"},
        {2, 1, "Error: Settings could not be restored to controller after test run"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.refused);
        // The fake and the device are declared before the dialog so that they outlive it.
        RefusingWrites fake;
        fake.refused = {c.refused};
        DeviceDefinition device;
        RotarySetupDialog dialog;
        dialog.protocol = &fake;
        dialog.device = &device;
        dialog.show();
        QTest::mouseClick(dialog.form()->pbTest, Qt::LeftButton);
        EXPECT_EQ(fake.outlineFrames.size(), c.frames);
        EXPECT_EQ(dialog.form()->lblStatus->text(), c.status);
        EXPECT_TRUE(dialog.form()->lblStatus->isVisible());
    }
}

// Three separate cases, each with a fresh fixture: a failed read, a refused write and a full
// store.
TEST(RotarySetupDialog, OkStoresOnlyAfterAReadAndStaysOpenOnARefusal)
{
    // A controller that keeps the set-up but cannot be read: OK closes and stores nothing.
    {
        Bed bed;
        // This answer is what brings up the "Read Settings" button and the status line. The next
        // case, without it, expects both hidden.
        bed.fake.answers.insert("RotaryIsOnController", true);
        bed.fake.results.insert("GetRotaryConfig", false);
        RotarySetupDialog &dialog = bed.open();
        EXPECT_EQ(bed.ui().lblStatus->text(), "Error: Settings could not be read from controller");
        EXPECT_TRUE(bed.ui().pbReadSettings->isVisible());
        // Gives OK an edit it could store, so the empty records below mean something.
        bed.ui().cbEnableRotary->setChecked(true);
        QTest::mouseClick(bed.ui().buttonBox->button(QDialogButtonBox::Ok), Qt::LeftButton);
        EXPECT_FALSE(dialog.isVisible());
        // The dialog still ends as accepted, so a caller cannot tell from the result alone that
        // nothing was stored.
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_TRUE(bed.fake.rotaryWrites.isEmpty());
        EXPECT_TRUE(bed.device.Settings.isEmpty());
    }
    // A refused write: its text, the dialog open, tried once per press.
    {
        Bed bed;
        bed.fake.results.insert("SetRotaryConfig", false);
        RotarySetupDialog &dialog = bed.open();
        EXPECT_FALSE(bed.ui().lblStatus->isVisible());
        EXPECT_FALSE(bed.ui().pbReadSettings->isVisible());
        bed.ui().cbMirrorOutput->setChecked(true);
        QTest::mouseClick(bed.ui().buttonBox->button(QDialogButtonBox::Ok), Qt::LeftButton);
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(bed.fake.rotaryWrites.size(), 1);
        EXPECT_EQ(bed.ui().lblStatus->text(), "Error: Settings could not be written to controller");
        EXPECT_TRUE(bed.ui().lblStatus->isVisible());
        bool mirror = false;
        // The mirror switch lives in the device and is stored there even though the driver refused
        // its part.
        EXPECT_TRUE(bed.device.getBool("mirrorRotaryOutput", mirror) && mirror);
    }
    // Stored: the driver's four values and the dialog's two keys.
    {
        Bed bed;
        RotarySetupDialog &dialog = bed.open();
        bed.ui().cbEnableRotary->setChecked(true);
        bed.ui().cbMirrorOutput->setChecked(true);
        // Z is axis 2, which is the number expected in the driver below.
        QTest::mouseClick(bed.ui().rb_AxisZ, Qt::LeftButton);
        bed.ui().sbStepsPerRotation->setValue(75);
        bed.setMm(bed.ui().sbDiameter, 25);
        QTest::mouseClick(bed.ui().buttonBox->button(QDialogButtonBox::Ok), Qt::LeftButton);
        EXPECT_FALSE(dialog.isVisible());
        ASSERT_EQ(bed.fake.rotaryWrites.size(), 1);
        EXPECT_TRUE(bed.fake.rotaryEnabled);
        EXPECT_EQ(bed.fake.rotaryAxis, 2);
        EXPECT_EQ(bed.fake.rotarySteps, 75.0f);
        EXPECT_FLOAT_EQ(bed.fake.rotaryDiameter, 25.0f);
        // Compares the whole object, so an extra key would fail too. The object's diameter is
        // absent because this is a chuck.
        EXPECT_EQ(bed.device.Settings, QJsonObject({{"mirrorRotaryOutput", true}, {"rotaryIsChuck", true}}));
    }
}

// A value of the wrong JSON type is ignored, not converted: 0 does not turn the chuck off, and the
// text "30" does not replace the default of 50.
TEST(RotarySetupDialog, StoredKeysOfTheWrongTypeLeaveTheDefaults)
{
    Bed bed;
    bed.device.Settings = QJsonObject{{"mirrorRotaryOutput", "yes"}, {"rotaryIsChuck", 0}, {"rotaryObjDiameter", "30"}};
    RotarySetupDialog &dialog = bed.open();
    EXPECT_FALSE(dialog.mirror);
    EXPECT_TRUE(dialog.isChuck);
    EXPECT_EQ(dialog.objDiameter, 50.0f);
    EXPECT_TRUE(bed.ui().rbChuckRotary->isChecked());
    EXPECT_FALSE(bed.ui().cbMirrorOutput->isChecked());
    // readOk tells of the driver's read, which went well whatever the device's keys held.
    EXPECT_TRUE(dialog.readOk);
}

// A failed read leaves readOk false, so the next show tries again. Once it is true, a show no
// longer replaces the fields.
TEST(RotarySetupDialog, ShowReadsAgainOnlyUntilAReadSucceeds)
{
    Bed bed;
    bed.fake.answers.insert("RotaryIsOnController", true);
    bed.fake.results.insert("GetRotaryConfig", false);
    RotarySetupDialog &dialog = bed.open();
    EXPECT_FALSE(dialog.readOk);
    dialog.hide();
    bed.fake.results.insert("GetRotaryConfig", true);
    // A fresh value, so that 70 in the field proves the second show really read.
    bed.fake.rotaryDiameter = 70.0f;
    dialog.show();
    EXPECT_TRUE(dialog.readOk);
    EXPECT_EQ(bed.ui().lblStatus->text(), "Settings read from controller successfully");
    EXPECT_NEAR(bed.mmOf(bed.ui().sbDiameter), 70.0, 1e-3);
    // After a good read a later show keeps the operator's edits.
    bed.setMm(bed.ui().sbDiameter, 20);
    // The driver still holds 70, so another read here would overwrite the edited 20.
    dialog.hide();
    dialog.show();
    EXPECT_NEAR(bed.mmOf(bed.ui().sbDiameter), 20.0, 1e-3);
}

} // namespace

// The galvo rotary set-up on a recording driver: what it reads and shows, the speeds kept in
// order, the motor test's moves and its bounded wait, and what OK stores and keeps.
#include "ui/rotary/RotarySetupDialog_Galvo.h"

#include "core/AppGlobals.h"
#include "document/DeviceDefinition.h"
#include "document/GalvoRotaryConfig.h"
#include "support/FakeProtocol.h"
#include "support/ScriptedMessageBoxes.h"
#include "ui/rotary/Ui_RotarySetupDialog_Galvo.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <memory>

namespace {

using testsupport::FakeProtocol;

// Runs a RotarySetupDialog_Galvo on a FakeProtocol in galvo mode and checks the fields, the store
// calls, the motor moves and the message boxes. The fixture owns the driver, the device and the
// dialog, and restores the global units at the end. The driver's record has to be filled before
// open(), since showing the dialog reads it. OK then stores the record and the enable flag in two
// calls, either of which may be refused, while the motor test sends axis moves and blocks until it
// is done.
struct GalvoBed
{
    // Saves the global unit kind before changing it, and puts the fake in galvo mode before a
    // dialog can read from it.
    explicit GalvoBed(int unitKind = 0) : savedKind(appGlobals.deviceUnits.kind)
    {
        appGlobals.deviceUnits.setKind(unitKind);
        fake.galvo = true;
    }
    ~GalvoBed() { appGlobals.deviceUnits.setKind(savedKind); }
    // Sets everything before show(), because the read happens there. Without a device the dialog
    // gets a null pointer and reads nothing.
    RotarySetupDialog_Galvo &open(bool withDevice = true, bool hideEnable = false)
    {
        dialog = std::make_unique<RotarySetupDialog_Galvo>();
        dialog->protocol = &fake;
        dialog->device = withDevice ? &device : nullptr;
        dialog->hideEnable = hideEnable;
        dialog->show();
        QCoreApplication::processEvents();
        return *dialog;
    }
    Ui_RotarySetupDialog_Galvo &ui() { return *dialog->form(); }
    // Presses the real button, so a refused store can leave the dialog open afterwards.
    void ok() { QTest::mouseClick(ui().buttonBox->button(QDialogButtonBox::Ok), Qt::LeftButton); }

    int savedKind;
    FakeProtocol fake;
    DeviceDefinition device;
    // Last member, destroyed first, so the driver and device it points to outlive it.
    std::unique_ptr<RotarySetupDialog_Galvo> dialog;
};

// Both rows give the driver the same record. The row without a device must ignore it and show 5000
// steps, a minimum speed of 200 and no Y axis.
TEST(RotarySetupDialog_Galvo, ShowsTheRecordOrThePreReadValues)
{
    struct Case
    {
        const char *name;
        bool withDevice;
        double steps, minSpeed, maxSpeed, returnSpeed;
        bool axisY, readOk;
    };
    // The driver's record holds its defaults but for a Y axis and 8000 steps; without a device
    // nothing is read.
    const Case cases[] = {
        {"read", true, 8000, 500, 3000, 3000, true, true},
        {"no device", false, 5000, 200, 3000, 3000, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        GalvoBed bed;
        bed.fake.galvoConfig.axis = 1;
        bed.fake.galvoConfig.stepsPerUnit = 8000.0f;
        bed.fake.rotaryEnabled = true;
        RotarySetupDialog_Galvo &dialog = bed.open(c.withDevice);
        EXPECT_EQ(dialog.readOk, c.readOk);
        EXPECT_EQ(bed.ui().sbStepsPerRotation->value(), c.steps);
        EXPECT_EQ(bed.ui().sbMinSpeed->value(), c.minSpeed);
        EXPECT_EQ(bed.ui().sbMaxSpeed->value(), c.maxSpeed);
        EXPECT_EQ(bed.ui().sbReturnSpeed->value(), c.returnSpeed);
        EXPECT_EQ(bed.ui().rb_AxisY->isChecked(), c.axisY);
        // The driver's flag is on in both rows, so the box is ticked only where a read took place.
        EXPECT_EQ(bed.ui().cbEnableRotary->isChecked(), c.withDevice);
        EXPECT_EQ(bed.ui().lblStepsPerRot->text(), "steps per rotation");
        EXPECT_EQ(bed.ui().lblAxisIcon->pixmap().size(), QSize(96, 96));
        EXPECT_EQ(bed.ui().sbSplitSize->value(), 5.0);
        EXPECT_EQ(bed.ui().sbOverlap->value(), 0.1);
        // The circumference of the 50 mm diameter shown in both rows: 50 * pi.
        EXPECT_EQ(bed.ui().sbCircumference->text(), "157.080 mm");
    }
}

// With the switch hidden the operator cannot change the flag, so OK must return the value that was
// read, be it on or off.
TEST(RotarySetupDialog_Galvo, HiddenEnableSwitchWritesBackTheFlagRead)
{
    for (const bool read : {false, true}) {
        SCOPED_TRACE(read);
        GalvoBed bed;
        bed.fake.rotaryEnabled = read;
        RotarySetupDialog_Galvo &dialog = bed.open(true, true);
        EXPECT_FALSE(bed.ui().cbEnableRotary->isVisible());
        bed.ok();
        EXPECT_FALSE(dialog.isVisible());
        // The record goes first and the flag second. The read before them leaves no entry in this
        // list.
        EXPECT_EQ(bed.fake.calls, QStringList({"SetGalvoRotaryConfig", "SetRotaryEnabled"}));
        EXPECT_EQ(bed.fake.rotaryEnabled, read);
    }
}

// The field just left wins and the other one gives way. From 500 and 3000, a minimum of 4000 lifts
// the maximum to 4000, and a maximum of 300 pulls the minimum down to 300.
TEST(RotarySetupDialog_Galvo, SpeedsStayInOrderWhenAFieldIsLeft)
{
    struct Case
    {
        const char *name;
        bool editMin;
        double value;
        double minAfter, maxAfter;
    };
    const Case cases[] = {
        {"minimum above the maximum raises it", true, 4000, 4000, 4000},
        {"maximum below the minimum lowers it", false, 300, 300, 300},
        {"in order, nothing moves", true, 1000, 1000, 3000},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        GalvoBed bed;
        bed.open();
        QDoubleSpinBox *box = c.editMin ? bed.ui().sbMinSpeed : bed.ui().sbMaxSpeed;
        box->setFocus();
        box->setValue(c.value);
        // setValue() does not emit editingFinished, which Qt sends on Enter or loss of focus, so
        // the test emits it.
        emit box->editingFinished();
        EXPECT_EQ(bed.ui().sbMinSpeed->value(), c.minAfter);
        EXPECT_EQ(bed.ui().sbMaxSpeed->value(), c.maxAfter);
    }
}

// The test moves one turn out, waits, pauses and moves back. The wait ends when the board reports
// the turn done or, at the latest, at the computed bound.
TEST(RotarySetupDialog_Galvo, MotorTestTurnsOnceAndBackWithinItsBound)
{
    // 5000 * 1000 / 3000 is 1666, so the bound of 2116 lies 450 ms above the time the steps take
    // at top speed. With no top speed the bound is 0.
    EXPECT_EQ(RotarySetupDialog_Galvo::testWaitBoundMs(5000.0f, 3000, 100), 2116);
    EXPECT_EQ(RotarySetupDialog_Galvo::testWaitBoundMs(5000.0f, 0, 100), 0);

    struct Case
    {
        const char *name;
        bool reversed;
        double maxSpeed;
        int first; // steps of the first move; 0: no move at all
    };
    const Case cases[] = {
        {"forward", false, 3000, 5000},
        {"reversed", true, 3000, -5000},
        {"no top speed moves nothing", false, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        GalvoBed bed;
        bed.open();
        bed.fake.movingPolls = -1; // a board that never reports the turn done
        bed.ui().sbStepsPerRotation->setValue(5000);
        // A minimum of 0 keeps the two speeds in order even in the row whose maximum is 0.
        bed.ui().sbMinSpeed->setValue(0);
        bed.ui().sbMaxSpeed->setValue(c.maxSpeed);
        bed.ui().sbAccelTime->setValue(100);
        bed.ui().cbReverseDirection->setChecked(c.reversed);
        QElapsedTimer clock;
        clock.start();
        QTest::mouseClick(bed.ui().pbTest, Qt::LeftButton);
        // The click returns only after the whole test has run, so this time covers it all.
        const qint64 took = clock.elapsed();
        if (c.first == 0) {
            EXPECT_TRUE(bed.fake.axisMoves.isEmpty());
            // Less than the 500 ms pause between moves, so the dialog did not wait for a turn it
            // never started.
            EXPECT_LT(took, 500);
            continue;
        }
        ASSERT_EQ(bed.fake.axisMoves.size(), 2);
        const auto &out = bed.fake.axisMoves[0];
        const auto &back = bed.fake.axisMoves[1];
        EXPECT_EQ(out.axis, 0);
        EXPECT_EQ(out.steps, c.first);
        // Both moves are relative, so equal and opposite steps bring the rotary back to where it
        // began.
        EXPECT_EQ(back.steps, -c.first);
        EXPECT_TRUE(out.relative && back.relative);
        EXPECT_EQ(out.maxSpeed, 3000);
        EXPECT_EQ(out.accelTimeMs, 100);
        const qint64 between = back.atMs - out.atMs;
        // The full bound plus a fixed 500 ms pause gives at least 2616 ms. The 400 ms on top in
        // the next check is slack for a slow machine.
        EXPECT_GE(between, 2116 + 500);
        EXPECT_LT(between, 2116 + 500 + 400);
    }
}

// The counterpart of the bounded wait: this board does report that it is done, so the return move
// comes early.
TEST(RotarySetupDialog_Galvo, MotorTestWaitsOnlyWhileTheBoardIsBusy)
{
    GalvoBed bed;
    bed.open();
    bed.fake.movingPolls = 5;
    bed.fake.busyPolls = 0;
    QTest::mouseClick(bed.ui().pbTest, Qt::LeftButton);
    ASSERT_EQ(bed.fake.axisMoves.size(), 2);
    const qint64 between = bed.fake.axisMoves[1].atMs - bed.fake.axisMoves[0].atMs;
    // Five polls of 10 ms plus the 500 ms pause make at least 550 ms. The upper limit of 900 ms
    // lies far below the 2616 ms of a full wait.
    EXPECT_GE(between, 500 + 5 * 10);
    EXPECT_LT(between, 500 + 400);

    // A refused first move ends the test, and says so: here the board is not connected.
    GalvoBed refused;
    testsupport::ScriptedMessageBoxes boxes;
    // Declared after `boxes` and so destroyed before it.
    testsupport::InstalledMessageBoxes installed(boxes);
    refused.open();
    refused.fake.moveResult = false;
    // Chooses the wording: the message names the missing board as the reason.
    refused.fake.answers.insert(QStringLiteral("IsConnected"), false);
    QTest::mouseClick(refused.ui().pbTest, Qt::LeftButton);
    // The refused move is itself recorded, and no return move follows it.
    EXPECT_EQ(refused.fake.axisMoves.size(), 1);
    ASSERT_EQ(boxes.shown.size(), 1);
    EXPECT_EQ(boxes.shown.first().text,
              QStringLiteral("The motor test was not done: no galvo board is connected.\nConnect the board, then try again."));
}

// OK must change only the fields the operator sees in the driver's record. The rest, such as the
// home speed, has to come back as it was read.
TEST(RotarySetupDialog_Galvo, OkKeepsWhatTheDialogDoesNotShowAndSplitsInMillimetres)
{
    GalvoBed bed(2); // inches
    // A reference to the fake's own record: it is filled through this name before open() and shows
    // after OK what was stored.
    GalvoRotaryConfig &stored = bed.fake.galvoConfig;
    stored.splitByShape = true;
    stored.runWholeSlice = true;
    stored.maxShapeSize = 33.0f;
    stored.outputCenter = 12.5f;
    stored.homeSpeed = 777;
    stored.splitSize = 7.5f;
    RotarySetupDialog_Galvo &dialog = bed.open();
    // The dialog is in inches, yet 7.5 appears unchanged: the split fields stay in millimetres.
    // The diameter is converted, so 2 inches are stored as 50.8.
    EXPECT_EQ(bed.ui().sbSplitSize->value(), 7.5);
    bed.ui().sbSplitSize->setValue(12.5);
    bed.ui().sbOverlap->setValue(0.25);
    QTest::mouseClick(bed.ui().rb_AxisY, Qt::LeftButton);
    bed.ui().sbDiameter->setValue(2.0); // inches
    bed.ui().cbEnableRotary->setChecked(true);
    bed.ok();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_TRUE(stored.splitByShape);
    EXPECT_TRUE(stored.runWholeSlice);
    EXPECT_EQ(stored.maxShapeSize, 33.0f);
    EXPECT_EQ(stored.outputCenter, 12.5f);
    EXPECT_EQ(stored.homeSpeed, 777);
    EXPECT_EQ(stored.splitSize, 12.5f);
    EXPECT_EQ(stored.splitOverlap, 0.25f);
    EXPECT_EQ(stored.axis, 1);
    EXPECT_NEAR(stored.diameter, 50.8f, 1e-3);
    EXPECT_TRUE(bed.fake.rotaryEnabled);
}

// A refusal of either call must keep the dialog open and show one message, whose reason depends on
// whether a board is connected.
TEST(RotarySetupDialog_Galvo, RefusedStoreKeepsTheDialogOpenAndSaysWhy)
{
    struct Case
    {
        const char *refusal;
        bool connected;
        // A part of the message, looked for after its fixed beginning.
        const char *says;
    };
    const Case cases[] = {
        {"SetGalvoRotaryConfig", true, "busy or refused"},
        {"SetRotaryEnabled", true, "busy or refused"},
        {"SetGalvoRotaryConfig", false, "no galvo board is connected"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.refusal);
        SCOPED_TRACE(c.connected);
        GalvoBed bed;
        testsupport::ScriptedMessageBoxes boxes;
        testsupport::InstalledMessageBoxes installed(boxes);
        bed.fake.results.insert(c.refusal, false);
        bed.fake.answers.insert(QStringLiteral("IsConnected"), c.connected);
        RotarySetupDialog_Galvo &dialog = bed.open();
        bed.ok();
        EXPECT_TRUE(dialog.isVisible());
        // The flag is the second call, so its refusal leaves two entries. A refused record stops
        // the store after one.
        EXPECT_EQ(bed.fake.calls.size(), QString(c.refusal) == "SetRotaryEnabled" ? 2 : 1);
        ASSERT_EQ(boxes.shown.size(), 1);
        EXPECT_TRUE(boxes.shown.first().text.startsWith(QStringLiteral("Storing the rotary set-up was not done")))
            << boxes.shown.first().text.toStdString();
        EXPECT_TRUE(boxes.shown.first().text.contains(QLatin1String(c.says))) << boxes.shown.first().text.toStdString();
        // Cancel must still close the dialog after a refusal.
        dialog.reject();
        EXPECT_FALSE(dialog.isVisible());
    }
    // Cancel stores nothing.
    GalvoBed bed;
    bed.open();
    bed.ui().sbSplitSize->setValue(20);
    bed.dialog->reject();
    // The edited split size is dropped, with not one store call made.
    EXPECT_TRUE(bed.fake.calls.isEmpty());
}

} // namespace

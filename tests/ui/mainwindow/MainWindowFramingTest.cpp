// Framing on the offscreen window with a recording driver: what the rectangle and outline frames
// hand the driver under the test-fire rules (Shift pressed for real), the live frame of galvo
// devices with its refusals and the copies it makes, and the move panel's fire controls.
#include "ui/mainwindow/MainWindow.h"

#include "core/AppGlobals.h"
#include "document/CutLayerLists.h"
#include "document/CutSetting.h"
#include "document/DeviceDefinition.h"
#include "document/LaserDocument.h"
#include "document/shapes/ArrayShape.h"
#include "document/shapes/GroupShape.h"
#include "document/shapes/RectShape.h"
#include "support/FakeProtocol.h"
#include "support/ScratchHome.h"
#include "support/ScratchPrefsFolder.h"
#include "support/ScriptedMessageBoxes.h"
#include "ui/mainwindow/Ui_MainWindow.h"
#include "ui/prefs/AppPrefs.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QTest>
#include <QWindow>

#include <memory>

using testsupport::FakeProtocol;
using testsupport::InstalledMessageBoxes;
using testsupport::ScriptedMessageBoxes;

namespace {

// Shape positions in the tests are chosen against this 200 x 100 bed: {100, 50} is its centre,
// {500, 500} lies outside it, and the array's last copy at x = 220 is past the right edge.
constexpr float kBedWidth = 200.0f;
constexpr float kBedHeight = 100.0f;
constexpr float kTol = 1e-3f;
// Differs from 0 and from the 30 a caller passes, so a received power shows which source it came
// from. The expected text "FIRE ON 12" spells the same number and has to change with it.
constexpr float kTestPower = 12.0f;

// The real window with its dialog runners, its panel update and its Start slot overridden to
// record what they are given. No modal dialog opens, so a click on Frame returns to the test at
// once, and the lists hold one entry per call.
class FramingWindow : public MainWindow
{
public:
    using MainWindow::frameOutline;
    using MainWindow::frameShapes;

    // Filled by a braced list in runFrameContinuous, so the order of the fields has to match the
    // order there.
    struct Continuous
    {
        QList<Point2> outline;
        float speed = 0.0f;
        float power = 0.0f;
        bool fire = false;
    };
    QList<Continuous> continuous;

    // What the live frame looked like while it ran. Bounds are stored instead of shape pointers
    // because the window deletes its temporary array copies after the call, and a kept pointer
    // would dangle.
    struct LiveRun
    {
        QWidget *parent = nullptr;
        QList<Rect2> bounds;
        LiveFrameOptions options{};
        // The window's jobDialogOpen as seen from inside the call. Tests expect true here and
        // false once the click has returned.
        bool dialogFlagSet = false;
        int liveShapes = 0;
    };
    QList<LiveRun> liveRuns;
    // Handed back to the window as the dialog's result, so a test sets it before the click or call
    // that opens the frame.
    LiveFrameAnswer liveAnswer;
    QList<MovePanelState> panels;
    int starts = 0;

    void on_pbStart_clicked() override { ++starts; }

protected:
    // Stands in for the continuous dialog. The job setup is left unnamed and is not recorded; only
    // the outline, speed, power and fire flag can be checked.
    int runFrameContinuous(const QList<Point2> &outline, const JobSetup &, float speed, float power,
                           bool fire) override
    {
        continuous.append({outline, speed, power, fire});
        return 1;
    }
    LiveFrameAnswer runFrameAdvanced(QWidget *parent, const QList<Shape *> &shapes,
                                     const LiveFrameOptions &options) override
    {
        // The flag and the shape count are read here, during the call, since both change again
        // once the window has cleaned up.
        LiveRun run{parent, {}, options, jobDialogOpen, Shape::liveShapeCount};
        for (Shape *s : shapes)
            run.bounds.append(s->bounds());
        liveRuns.append(run);
        return liveAnswer;
    }
    // Does not call the base method, so the state is only recorded and the panel's widgets keep
    // what they showed.
    void applyMovePanelState(const MovePanelState &state) override { panels.append(state); }
};

// Builds a rectangle around its centre: centre {20, 20} with halves 5 and 5 covers 15..25 on both
// axes. The caller owns it until a document or group takes it; the layer may be null.
RectShape *rectAt(Point2 centre, float halfWidth, float halfHeight, CutSetting *layer)
{
    auto *r = new RectShape;
    r->halfWidth = halfWidth;
    r->halfHeight = halfHeight;
    r->cutSetting = layer;
    r->setTransform(Matrix2x3::fromTranslation(centre));
    return r;
}

QStringList titles(const ScriptedMessageBoxes &boxes)
{
    QStringList out;
    for (const auto &s : boxes.shown)
        out << s.title;
    return out;
}

bool samePoint(Point2 a, Point2 b)
{
    return std::abs(a.x - b.x) < kTol && std::abs(a.y - b.y) < kTol;
}

// Puts a recording driver and a test device into the global state the window reads. The scratch
// home and preferences folder are members declared before the window, so they exist before it is
// built and outlive it.
class MainWindowFramingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A failed ASSERT in SetUp skips the test body, so no window is created on top of an
        // unusable scratch folder.
        ASSERT_TRUE(home.isValid());
        ASSERT_TRUE(scratch.isValid());
        window = std::make_unique<FramingWindow>();
        // Checked after the window has been constructed, because addRect and TearDown use the
        // document without testing it for null.
        ASSERT_NE(appGlobals.document, nullptr);
        device.Name = QStringLiteral("Framing test");
        device.DisplayName = device.Name;
        device.connectionKind = 1;
        device.Width = kBedWidth;
        device.Height = kBedHeight;
        device.setFloat(QStringLiteral("LaserFire_Power"), kTestPower);
        // The globals hold plain pointers to members of this fixture, which is why TearDown has to
        // null both before the fixture goes away.
        appGlobals.device = &device;
        appGlobals.protocol = &fake;
        appGlobals.rotaryStateRead = true;
        appGlobals.workspace.workspaceSize = {kBedWidth, kBedHeight};
        appGlobals.workspace.machineSize = {kBedWidth, kBedHeight};
        appGlobals.toolModel.settings()->setJogSpeed(20.0f, nullptr);
        appGlobals.toolModel.state()->setFiring(false, nullptr);
        window->setStartFromMode(JobSetup::StartFromAbsoluteCoords, false);
        ASSERT_EQ(window->startFromMode(), JobSetup::StartFromAbsoluteCoords);
    }
    void TearDown() override
    {
        // The order matters: selection, fire state and document are reset while the window still
        // exists, then the driver and device are detached so the window's destruction cannot reach
        // them through the globals. Clearing the modified flag leaves no unsaved change behind
        // when the window goes.
        appGlobals.selection->clear();
        appGlobals.toolModel.state()->setFiring(false, nullptr);
        appGlobals.protocol = nullptr;
        appGlobals.device = nullptr;
        appGlobals.document->modified = false;
        window.reset();
    }
    // The default layer is looked up anew on each call, so rectangles added without a layer share
    // layer 0 and follow changes to its doOutput.
    RectShape *addRect(Point2 centre, float halfWidth, float halfHeight, CutSetting *layer = cutSettingAt(0, false))
    {
        RectShape *r = rectAt(centre, halfWidth, halfHeight, layer);
        appGlobals.document->addShape(r, true);
        return r;
    }
    // A disabled button ignores mouse events, so it is enabled first, whatever state the window
    // gave it. The click is delivered synchronously: directly connected slots have finished when
    // this returns.
    void click(QPushButton *button)
    {
        button->setEnabled(true);
        QTest::mouseClick(button, Qt::LeftButton);
    }
    // The opening bracket is part of the match, so "SendCommand" does not pick up an operation
    // whose name merely begins with it.
    QStringList operations(const char *name) const
    {
        QStringList out;
        for (const QString &op : fake.operations())
            if (op.startsWith(QLatin1String(name) + QLatin1Char('(')))
                out << op;
        return out;
    }

    testsupport::ScratchHome home;
    testsupport::ScratchPrefsFolder scratch;
    DeviceDefinition device;
    FakeProtocol fake;
    std::unique_ptr<FramingWindow> window;
};

} // namespace

// The test-fire rules: the driver's power is the test power only when the Fire toggle is on and
// the device or Shift asks for it; the continuous dialog gets power and fire as decided.
TEST_F(MainWindowFramingTest, FireRulesDecideThePowerTheDriverGets)
{
    // A widget has no windowHandle() until its native window exists, and the Shift key events
    // below are sent to that handle.
    window->show();
    ASSERT_NE(window->windowHandle(), nullptr);
    struct Case
    {
        const char *label;
        bool laserFire;
        bool laserFrame;
        bool shift;
        bool firing;
        // Any power other than 0 takes the place of the test power and keeps fire off: with 30 the
        // driver still gets 0, while the continuous frame gets 30.
        float callerPower;
        float jogSpeed;
        bool continuousFrame;
        bool restore;
        // What the driver or the continuous dialog receives.
        float speed;
        float power;
        bool fire; // the continuous dialog's flag
        QStringList sent;
    };
    const QString fireOn = QStringLiteral("SendCommand(FIRE ON 12, nowait)");
    // Neighbouring rows differ in few switches, so a failure points at one rule. For example, with
    // test fire and the toggle on, the power is 0 without Shift and 12 with it.
    const Case cases[] = {
        {"toggle on, no Shift: fire at power 0", true, false, false, true, 0, 20, false, false, 20, 0, true, {}},
        {"Shift takes the test power", true, false, true, true, 0, 20, false, false, 20, kTestPower, true, {}},
        {"framing with fire set on the device", true, true, false, true, 0, 20, false, false, 20, kTestPower, true, {}},
        {"Fire toggle off: the beam stays off", true, true, true, false, 0, 20, false, false, 20, 0, false, {}},
        {"no test fire on the device", false, true, true, true, 0, 20, false, false, 20, 0, false, {}},
        {"a caller's power never fires", true, true, true, true, 30, 20, false, false, 20, 0, false, {}},
        {"a caller's power reaches the continuous frame", true, false, false, true, 30, 20, true, false, 20, 30,
         false, {}},
        {"continuous frame with the test power", true, true, false, true, 0, 20, true, false, 20, kTestPower, true,
         {}},
        {"jog speed 0 frames at 50", false, false, false, false, 0, 0, false, false, 50, 0, false, {}},
        {"restore with fire switches it back on", true, true, false, true, 0, 20, false, true, 20, kTestPower, true,
         {fireOn}},
        {"restore without fire sends nothing", true, true, false, false, 0, 20, false, true, 20, 0, false, {}},
    };
    const QList<Point2> square{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    // The driver receives the corners in the opposite order to the caller's list, so the first
    // point passed, {0, 0}, arrives last.
    const QList<Point2> reversed{{0, 10}, {10, 10}, {10, 0}, {0, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        device.setBool(QStringLiteral("LaserFire_Enable"), c.laserFire);
        device.setBool(QStringLiteral("ContinuousFrame"), c.continuousFrame);
        // The driver claims support in every row, which leaves the device's ContinuousFrame
        // setting to choose between the two routes.
        fake.answers = {{"SupportsContinuousFrame", true}};
        window->laserFrameEnabled = c.laserFrame;
        appGlobals.toolModel.state()->setFiring(c.firing, nullptr);
        appGlobals.toolModel.settings()->setJogSpeed(c.jogSpeed, nullptr);
        // The window and driver are shared by all rows; without clearing, the size checks below
        // would count frames from earlier rows.
        fake.outlineFrames.clear();
        fake.log.clear();
        window->continuous.clear();

        // Shift stays down for the whole frameOutline call and is released before any ASSERT,
        // since a failing ASSERT leaves the test at once and would leave the key held.
        if (c.shift)
            QTest::keyPress(window->windowHandle(), Qt::Key_Shift, Qt::ShiftModifier);
        window->frameOutline(square, initialJobSetup(), c.callerPower, c.restore);
        if (c.shift)
            QTest::keyRelease(window->windowHandle(), Qt::Key_Shift, Qt::NoModifier);

        if (c.continuousFrame) {
            ASSERT_EQ(window->continuous.size(), 1);
            EXPECT_TRUE(fake.outlineFrames.isEmpty());
            const FramingWindow::Continuous &run = window->continuous[0];
            EXPECT_FLOAT_EQ(run.speed, c.speed);
            EXPECT_FLOAT_EQ(run.power, c.power);
            EXPECT_EQ(run.fire, c.fire);
            EXPECT_EQ(run.outline.size(), 4);
        } else {
            ASSERT_EQ(fake.outlineFrames.size(), 1);
            EXPECT_TRUE(window->continuous.isEmpty());
            const FakeProtocol::OutlineFrame &frame = fake.outlineFrames[0];
            EXPECT_FLOAT_EQ(frame.speed, c.speed);
            EXPECT_FLOAT_EQ(frame.power, c.power);
            // False in the restore rows too: the beam is brought back by a separate SendCommand
            // after the frame, not by keeping the laser on through it.
            EXPECT_FALSE(frame.keepLaserOn);
            EXPECT_FALSE(frame.wait);
            ASSERT_EQ(frame.outline.size(), 4);
            for (int i = 0; i < 4; ++i)
                EXPECT_TRUE(samePoint(frame.outline[i], reversed[i])) << i;
        }
        EXPECT_EQ(operations("SendCommand"), c.sent);
        if (!c.sent.isEmpty()) {
            EXPECT_TRUE(appGlobals.toolModel.state()->isFiring());
            EXPECT_FLOAT_EQ(appGlobals.toolModel.state()->firePower(), kTestPower);
        }
    }
    appGlobals.toolModel.settings()->setJogSpeed(20.0f, nullptr);
}

// A driver that refuses the fire-on text leaves the machine state as it was: not firing.
TEST_F(MainWindowFramingTest, RestoreThatIsNotSentLeavesTheStateAlone)
{
    device.setBool(QStringLiteral("LaserFire_Enable"), true);
    appGlobals.toolModel.state()->setFiring(true, nullptr);
    appGlobals.toolModel.state()->setFirePower(0.0f, nullptr);
    // Only the command is refused. The outline still reaches the driver and one SendCommand is
    // logged, which shows that the restore was attempted and that its failure is what leaves the
    // fire power at 0.
    fake.results[QStringLiteral("SendCommand")] = false;
    window->frameOutline({{0, 0}, {5, 0}, {5, 5}}, initialJobSetup(), 0.0f, true);
    ASSERT_EQ(fake.outlineFrames.size(), 1);
    EXPECT_EQ(operations("SendCommand").size(), 1);
    EXPECT_FLOAT_EQ(appGlobals.toolModel.state()->firePower(), 0.0f);
}

// The Frame button on a 40 x 30 rectangle: the head visits the top-left corner first and goes
// round clockwise on the bed; Absolute Coords frames from (0, 0), other modes from the origin
// the preferences put on the job.
TEST_F(MainWindowFramingTest, FrameButtonTracesTheRectangleFromItsTopLeftCorner)
{
    addRect({30, 35}, 20, 15); // x 10..50, y 20..50
    // The fake driver offers no start-from modes of its own.
    QComboBox *startFrom = window->ui->cbCutOrigin;
    // The item data carries the mode number that findData searches for. A missing mode would give
    // index -1, and the check on startFromMode() stops the test in that case.
    startFrom->addItem(QStringLiteral("Current Position"), int(JobSetup::StartFromCurrentPosition));
    startFrom->addItem(QStringLiteral("Absolute Coords"), int(JobSetup::StartFromAbsoluteCoords));
    struct Case
    {
        int startFrom;
        bool absolute;
    };
    for (const Case &c : {Case{JobSetup::StartFromAbsoluteCoords, true}, Case{JobSetup::StartFromCurrentPosition, false}}) {
        SCOPED_TRACE(c.startFrom);
        startFrom->setCurrentIndex(startFrom->findData(c.startFrom));
        ASSERT_EQ(window->startFromMode(), c.startFrom);
        fake.outlineFrames.clear();
        click(window->ui->pbFrame);
        ASSERT_EQ(fake.outlineFrames.size(), 1);
        const FakeProtocol::OutlineFrame &frame = fake.outlineFrames[0];
        // Larger y is further up: the first corner is x = 30 - 20 = 10 and y = 35 + 15 = 50.
        const QList<Point2> want{{10, 50}, {50, 50}, {50, 20}, {10, 20}};
        ASSERT_EQ(frame.outline.size(), 4);
        for (int i = 0; i < 4; ++i)
            EXPECT_TRUE(samePoint(frame.outline[i], want[i]))
                << i << ": " << frame.outline[i].x << ", " << frame.outline[i].y;
        // Rect2 takes x, y, width and height, so this is the same rectangle as 10..50 by 20..50.
        const Point2 origin = c.absolute ? Point2{0, 0} : appGlobals.prefs->jobOriginPoint(Rect2(10, 20, 40, 30));
        EXPECT_NEAR(frame.setup.originX, origin.x, kTol);
        EXPECT_NEAR(frame.setup.originY, origin.y, kTol);
        EXPECT_EQ(frame.setup.startFrom, c.startFrom);
        EXPECT_FLOAT_EQ(frame.speed, 20.0f);
        EXPECT_FLOAT_EQ(frame.power, 0.0f);
    }
}

// The galvo frame refuses with the reason when it collects nothing.
TEST_F(MainWindowFramingTest, LiveFrameTellsWhyNothingWasFramed)
{
    // Sends the Frame button down the live-frame route instead of handing an outline to the
    // driver.
    fake.galvo = true;
    CutSetting *layer = cutSettingAt(0, false);
    // Every row works on the same layer object and one switches its output off, so the starting
    // value is kept and put back at the end.
    const bool output = layer->doOutput;
    struct Case
    {
        const char *label;
        bool cutSelected;
        Point2 centre;
        bool layerOutputs;
        QList<bool> okAnswers; // Ok (true) or "Turn off Cut Selected"
        QString title;
        bool cutSelectedAfter;
    };
    // Each row fails for one reason. In the first two the shape is on the bed and its layer
    // outputs, but nothing is selected; answering false there also unticks the Cut Selected box.
    const Case cases[] = {
        {"Cut Selected, nothing selected, turned off", true, {100, 50}, true, {false}, "Nothing Selected", false},
        {"Cut Selected, nothing selected, kept", true, {100, 50}, true, {true}, "Nothing Selected", true},
        {"every shape off the bed", false, {500, 500}, true, {}, "No shapes in bounds", false},
        {"no layer outputs", false, {100, 50}, false, {}, "No Layers set to Output", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        RectShape *shape = addRect(c.centre, 10, 5);
        layer->doOutput = c.layerOutputs;
        window->ui->cbCutSelected->setChecked(c.cutSelected);
        // Declared before the installer that refers to it, so it is destroyed after the installer.
        // A fresh object per row keeps the titles of one row out of the next.
        ScriptedMessageBoxes boxes;
        boxes.okOrChoiceAnswers = c.okAnswers;
        InstalledMessageBoxes installed(boxes);
        click(window->ui->pbFrame);
        EXPECT_EQ(titles(boxes), QStringList{c.title});
        EXPECT_EQ(window->ui->cbCutSelected->isChecked(), c.cutSelectedAfter);
        EXPECT_TRUE(window->liveRuns.isEmpty());
        EXPECT_FALSE(window->jobDialogOpen);
        // Taking the shape out of the document leaves it to the test to delete. Without this, the
        // next row would find the previous rectangle as well.
        appGlobals.document->removeShape(shape, true);
        delete shape;
    }
    layer->doOutput = output;
    window->ui->cbCutSelected->setChecked(false);
}

// An array is framed through its copies, which are gone once the dialog has closed; a start
// asked for in the dialog reaches the Start button after it.
TEST_F(MainWindowFramingTest, LiveFrameShowsArrayCopiesAndDeletesThem)
{
    fake.galvo = true;
    RectShape *source = addRect({20, 50}, 5, 2);
    auto *array = new ArrayShape;
    // Copies at x = 20, 60, ..., 220: the last one lies off the bed and is not framed, but it
    // is deleted as well.
    array->params.numCols = 6;
    // Spacing is measured centre to centre here, so column i sits at 20 + 40 * i and the sixth at
    // 20 + 40 * 5 = 220.
    array->params.colSpace = 40.0f;
    array->params.colSpaceFromCenter = true;
    array->addSources({source});
    appGlobals.document->addShape(array, true);

    // Taken once the source and the array exist, so any later difference comes from the temporary
    // copies alone.
    const int liveBefore = Shape::liveShapeCount;
    window->liveAnswer.startRequested = true;
    window->liveAnswer.secondResult = true;
    click(window->ui->pbFrame);
    ASSERT_EQ(window->liveRuns.size(), 1);
    const FramingWindow::LiveRun &run = window->liveRuns[0];
    EXPECT_EQ(run.parent, window.get());
    EXPECT_TRUE(run.dialogFlagSet);
    EXPECT_EQ(run.options, (MainWindow::LiveFrameOptions{true, true, true, true, true}));
    // The source and the five copies on the bed; four of them lie right of the source.
    int copiesOnBed = 0;
    // b.x is the left edge. The source and the copy on top of it start at 15 and are not counted;
    // the copies centred on 60, 100, 140 and 180 start at 55, 95, 135 and 175.
    for (const Rect2 &b : run.bounds)
        if (b.x > 20.0f)
            ++copiesOnBed;
    EXPECT_EQ(copiesOnBed, 4);
    EXPECT_GT(run.liveShapes, liveBefore);
    // Back to the baseline, which also covers the off-bed copy that never reached the recorded
    // bounds.
    EXPECT_EQ(Shape::liveShapeCount, liveBefore);
    EXPECT_FALSE(window->jobDialogOpen);
    // Still 0 right after the click: the start is posted to the event loop and runs only when
    // QTRY_COMPARE_WITH_TIMEOUT processes events, by which time the frame has fully finished.
    EXPECT_EQ(window->starts, 0);
    QTRY_COMPARE_WITH_TIMEOUT(window->starts, 1, 2000);
}

// Cut Selected frames the selection only, a selected group through its members.
TEST_F(MainWindowFramingTest, LiveFrameOfTheSelectionGoesIntoGroups)
{
    fake.galvo = true;
    addRect({150, 50}, 5, 5); // not selected
    auto *group = new GroupShape;
    group->addChild(rectAt({20, 20}, 5, 5, cutSettingAt(0, false)), false);
    group->addChild(rectAt({60, 20}, 5, 5, cutSettingAt(0, false)), false);
    appGlobals.document->addShape(group, true);
    window->setSelection({group});
    window->ui->cbCutSelected->setChecked(true);
    click(window->ui->pbFrame);
    ASSERT_EQ(window->liveRuns.size(), 1);
    const QList<Rect2> &bounds = window->liveRuns[0].bounds;
    // Two entries mean that the unselected rectangle was left out and that the group was not
    // passed as one shape, whose bounds would run from 15 to 65.
    ASSERT_EQ(bounds.size(), 2);
    EXPECT_NEAR(bounds[0].x, 15, kTol);
    EXPECT_NEAR(bounds[1].x, 55, kTol);
    window->ui->cbCutSelected->setChecked(false);
}

// A caller's own shapes open the dialog with only the first option; an empty list opens nothing.
TEST_F(MainWindowFramingTest, CallerShapesFrameWithTheirOwnOptionsAndOffset)
{
    // Has no layer and is never added to the document, so a caller's shapes are framed without
    // either. It stays the test's to delete.
    RectShape *r = rectAt({10, 10}, 2, 2, nullptr);
    window->liveAnswer.secondResult = true;
    window->liveAnswer.offset = {3, -4};
    bool second = false;
    Point2 offset;
    // The prepared answer already says true, so second staying false shows that an empty list
    // returns before any dialog result is read.
    window->frameShapesAdvanced(nullptr, {}, second, offset);
    EXPECT_TRUE(window->liveRuns.isEmpty());
    EXPECT_FALSE(second);

    QWidget parent;
    window->frameShapesAdvanced(&parent, {r}, second, offset);
    ASSERT_EQ(window->liveRuns.size(), 1);
    // The caller's widget is passed through as the dialog's parent, whereas the Frame button
    // passes the window itself.
    EXPECT_EQ(window->liveRuns[0].parent, &parent);
    EXPECT_TRUE(window->liveRuns[0].dialogFlagSet);
    EXPECT_EQ(window->liveRuns[0].options, (MainWindow::LiveFrameOptions{true, false, false, false, false}));
    EXPECT_TRUE(second);
    EXPECT_FLOAT_EQ(offset.x, 3);
    EXPECT_FLOAT_EQ(offset.y, -4);
    EXPECT_FALSE(window->jobDialogOpen);
    delete r;
}

// The fire controls and the continuous-jog box follow the device and what the driver can do.
TEST_F(MainWindowFramingTest, FireOptionsFollowTheDeviceAndTheDriver)
{
    struct Case
    {
        const char *label;
        bool canFire;
        bool laserFire;
        bool laserFrame;
        bool continuousJog;
        bool grbl;
        bool jCommand;
        bool fireVisible;
        float power;
        bool frameEnabled;
        bool jogVisible;
    };
    // The fire power depends on the driver, not on the device's enable setting: the GRBL rows have
    // test fire off and still get 12, and only the driver that cannot fire gets 0. A GRBL driver
    // also needs the $J setting before the continuous-jog box appears.
    const Case cases[] = {
        {"fire and frame", true, true, true, true, false, false, true, kTestPower, true, true},
        {"driver cannot fire", false, true, true, true, false, false, false, 0, false, true},
        {"fire without framing", true, true, false, false, false, false, true, kTestPower, false, false},
        {"GRBL without $J", true, false, false, true, true, false, false, kTestPower, false, false},
        {"GRBL with $J", true, false, false, true, true, true, false, kTestPower, false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        struct Driver : FakeProtocol
        {
            bool grbl = false;
            bool IsGrbl() override { return grbl; }
        } driver;
        driver.grbl = c.grbl;
        driver.answers = {{"SupportsLaserFire", c.canFire}, {"SupportsContinuousJogXY", c.continuousJog}};
        appGlobals.protocol = &driver;
        device.setBool(QStringLiteral("LaserFire_Enable"), c.laserFire);
        device.setBool(QStringLiteral("LaserFrame_Enable"), c.laserFrame);
        device.setBool(QStringLiteral("EnableGrblJCommand"), c.jCommand);
        device.JogContinuous = true;
        // Starts as the opposite of the expected value, so the check passes only if
        // applyLaserFireOptions really writes the flag.
        window->laserFrameEnabled = !c.frameEnabled;
        window->panels.clear();
        window->applyLaserFireOptions(&device);
        ASSERT_EQ(window->panels.size(), 1);
        const MovePanelState &panel = window->panels[0];
        EXPECT_EQ(panel.fireVisible, c.fireVisible);
        EXPECT_FLOAT_EQ(panel.firePower, c.power);
        EXPECT_EQ(window->laserFrameEnabled, c.frameEnabled);
        EXPECT_EQ(panel.jogContinuousVisible, c.jogVisible);
        // JogContinuous is on in every row, and the tick follows it even where the box is hidden.
        EXPECT_TRUE(panel.jogContinuousChecked);
        // The row's driver is a local of this pass, so the global pointer has to leave it before
        // it is destroyed.
        appGlobals.protocol = &fake;
    }
}

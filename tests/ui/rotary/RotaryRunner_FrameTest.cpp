// Rotary slice framing over the recording galvo driver: the frame slices the marking window
// builds (chord count, width, placement, outlines), the framing window's stepping (wrap, the
// rotary on axis 0, the bounded waits), the keys, the board's stop input and centre mode.
#include "support/PathBuilders.h"
#include "support/RecordingGalvoDriver.h"
#include "support/ScriptedMessageBoxes.h"

#include "core/AppGlobals.h"
#include "document/DeviceDefinition.h"
#include "document/GalvoRotaryConfig.h"
#include "document/shapes/PathShape.h"
#include "planning/CutBuilder.h"
#include "ui/rotary/RotaryRunner_Frame.h"
#include "ui/rotary/RotaryRunner_Galvo.h"
#include "ui/rotary/Ui_RotaryRunner_Frame.h"
#include "ui/rotary/Ui_RotaryRunner_Galvo.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimerEvent>

#include <memory>
#include <vector>

using testsupport::InstalledMessageBoxes;
using testsupport::RecordingGalvoDriver;
using testsupport::ScriptedMessageBoxes;

namespace {

// Half the 110 mm device side. A slice's from, to and centre count from the field's middle, so x =
// 20 in the document is -35 there.
constexpr float kHalf = 55.0f;

// The marking window with the framing window captured instead of run.
class Runner : public RotaryRunner_Galvo
{
public:
    // A copy, so the slices can still be checked once the framing window is gone.
    QList<FrameSlice> framed;
    int framerRuns = 0;
    bool centreModeSeen = false;
    std::function<void(RotaryRunner_Frame &)> onFramer;

protected:
    // Takes the place of running the window: it notes what the window was given and returns at
    // once. A test that needs the window live shows, drives and closes it in onFramer, which runs
    // before the marking window reads any result back.
    void runFramer(RotaryRunner_Frame &framer) override
    {
        ++framerRuns;
        framed = framer.slices;
        centreModeSeen = framer.centreMode;
        if (onFramer)
            onFramer(framer);
    }
};

class BusyDriver : public RecordingGalvoDriver
{
public:
    using RecordingGalvoDriver::RecordingGalvoDriver;
    bool busy = false;
    bool IsBusy() override
    {
        // Called for its log entry only; the timing test looks for when IsBusy was first asked.
        // Its answer is dropped in favour of `busy`.
        RecordingGalvoDriver::IsBusy();
        return busy;
    }
};

// Holds the recording driver, the rotary settings and a plan, and opens either window on them.
// Both open() and framer() take `config` as it stands at the call, so a test changes it first.
class RotaryFrameTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        device.Width = 2.0f * kHalf;
        device.Height = 2.0f * kHalf;
        appGlobals.protocol = &driver;
        // The workspace is global state that outlives the test, so it is kept here and put back in
        // TearDown.
        savedWorkspace = appGlobals.workspace.workspaceSize;
        appGlobals.workspace.workspaceSize = {110.0f, 110.0f};
        config.stepsPerUnit = 5000.0f;
        config.outputCenter = 50.0f;
    }
    void TearDown() override
    {
        appGlobals.protocol = nullptr;
        appGlobals.workspace.workspaceSize = savedWorkspace;
    }
    // A document rectangle x0..x1 (y 10..20) that the plan's output came from.
    void addSource(float x0, float x1)
    {
        sources.push_back(fixtures::rect(x0, 10.0f, x1 - x0, 10.0f));
        // The rectangle is its own source; the plan's output itself stays empty in these tests.
        plan.sourceOf.insert(sources.back().get(), sources.back().get());
    }
    std::unique_ptr<Runner> open()
    {
        driver.SetGalvoRotaryConfig(config);
        auto r = std::make_unique<Runner>();
        r->protocol = &driver;
        r->device = &device;
        r->plan = &plan;
        r->show();
        // Drops what setting up and showing the window logged, so counts in a test start from its
        // own actions.
        driver.clearLog();
        return r;
    }
    // A framing window over `n` slices at steps 100, 200, ...
    std::unique_ptr<RotaryRunner_Frame> framer(int n)
    {
        auto f = std::make_unique<RotaryRunner_Frame>();
        f->protocol = &driver;
        f->config = config;
        for (int i = 0; i < n; ++i) {
            FrameSlice s;
            s.steps = 100 * (i + 1);
            // A closed line at x = i, there and back, so that each slice's outline can be told
            // from the others when the driver gets it.
            s.outline = {Point2{float(i), 0.0f}, Point2{float(i), 1.0f}, Point2{float(i), 0.0f}};
            f->slices.append(s);
        }
        f->sliceCount = n;
        return f;
    }

    DeviceDefinition device;
    // Takes the address of `device`, so it has to be declared after it.
    BusyDriver driver{&device};
    GalvoRotaryConfig config;
    CutBuilder plan;
    std::vector<std::unique_ptr<PathShape>> sources;
    Point2 savedWorkspace;
    ScriptedMessageBoxes boxes;
    // Declared after `boxes`, which it refers to, so it is also destroyed before it.
    InstalledMessageBoxes installed{boxes};
};

} // namespace

TEST(RotaryFrameChords, ChordsStayWithinOneAndAHalfMillimetresOfTheSurface)
{
    struct Case
    {
        float diameter;
        int chords;
    };
    // r = 25: acos(23.5 / 25) = 0.3482 rad, 2 pi / 0.6964 = 9.02.
    const Case cases[] = {{50.0f, 10}, {3.0f, 3}, {2.0f, 3}, {0.0f, 3}, {-5.0f, 3}, {3.2f, 3}, {200.0f, 19}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.diameter);
        EXPECT_EQ(RotaryRunner_Galvo::chordCount(c.diameter), c.chords);
    }
}

// Checks the width, start and outline of each slice for three pairs of diameter and split. The
// width is the larger of one chord's share of the circumference and the split size.
TEST_F(RotaryFrameTest, FrameSlicesAreChordWideAbutAndCarryTheirHullAtTheOutputCentre)
{
    struct Case
    {
        float diameter;
        float split;
        float width;
    };
    const Case cases[] = {
        {50.0f, 5.0f, 15.70796f}, // 157.08 / 10 chords
        {50.0f, 20.0f, 20.0f},    // the split is wider
        {3.0f, 1.0f, 3.14159f},   // 9.4248 / 3 chords
    };
    addSource(20.0f, 70.0f);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.diameter * 100 + c.split);
        config.diameter = c.diameter;
        config.splitSize = c.split;
        // An overlap is set on purpose, since the check that neighbours abut would prove little
        // without one.
        config.splitOverlap = 0.1f;
        auto r = open();
        QList<FrameSlice> frames;
        ASSERT_TRUE(r->buildFrameSlices(frames));
        // The design is 50 mm wide with 0.025 mm added at each end. That makes 4, 3 and 16 slices:
        // 50.05 / 15.708 = 3.19, 50.05 / 20 = 2.5 and 50.05 / 3.14159 = 15.93, each rounded up.
        const int n = int(std::ceil(50.05f / c.width));
        ASSERT_EQ(frames.size(), n);
        for (int k = 0; k < n; ++k) {
            SCOPED_TRACE(k);
            const FrameSlice &s = frames[k];
            EXPECT_NEAR(s.to - s.from, c.width, 1e-3);
            // The first slice starts at 20 - 0.025 - 55 = -35.025, and each later one a full width
            // on.
            EXPECT_NEAR(s.from, 20.0f - 0.025f - kHalf + float(k) * c.width, 1e-3);
            if (k > 0) {
                EXPECT_NEAR(s.from, frames[k - 1].to, 1e-4); // no overlap
            }
            // The hull spans the band clipped to the design, moved so that the step position
            // lies at the output centre: the hull's x range contains 50 when the band does.
            ASSERT_FALSE(s.outline.isEmpty());
            float lo = s.outline.front().x;
            float hi = lo;
            for (Point2 p : s.outline) {
                lo = std::min(lo, p.x);
                hi = std::max(hi, p.x);
                EXPECT_TRUE(p.y == 10.0f || p.y == 20.0f);
            }
            const float shift = s.centre + s.stepError - (50.0f - kHalf);
            // The design ends inside the first and last bands, so the hull stops at the design
            // there. In the first case the last band runs from about 67.1 to 82.8 in the document,
            // but its hull ends at 70.
            const float bandLo = std::max(20.0f, s.from + kHalf + s.stepError);
            const float bandHi = std::min(70.0f, s.to + kHalf + s.stepError);
            EXPECT_NEAR(lo, bandLo - shift, 1e-3);
            EXPECT_NEAR(hi, bandHi - shift, 1e-3);
        }
    }
}

// Runs the marking window's Frame handler: bands without any design are left out before the
// framing window gets the slices, and a rotary without a diameter never gets as far as that
// window.
TEST_F(RotaryFrameTest, EmptyOutlinesAreDroppedButOneSliceRemains)
{
    config.diameter = 50.0f;
    config.splitSize = 5.0f;
    // Two shapes 40 mm apart: the bands between them hold nothing.
    addSource(20.0f, 25.0f);
    addSource(65.0f, 70.0f);
    auto r = open();
    r->on_pbFrame_clicked();
    ASSERT_EQ(r->framerRuns, 1);
    EXPECT_FALSE(r->centreModeSeen);
    // The bands start near 19.98, 35.68, 51.39 and 67.10. The gap from 25 to 65 swallows the
    // second band whole, while the third still catches 65 to 67.1.
    ASSERT_EQ(r->framed.size(), 3); // of ceil(50.05 / 15.708) = 4: the second band is empty
    for (const FrameSlice &s : r->framed)
        EXPECT_FALSE(s.outline.isEmpty());

    // A rotary that cannot be placed frames nothing.
    config.diameter = 0.0f;
    auto zero = open();
    zero->on_pbFrame_clicked();
    EXPECT_EQ(zero->framerRuns, 0);
    EXPECT_EQ(zero->form()->lblStatus->text(), "Nothing to mark");
    // The second open() cleared the log, so this covers the window with zero diameter alone.
    EXPECT_EQ(driver.count("MoveExternalAxis"), 0);
}

// Steps a window of three slices from index 0: -1 wraps to 2, +1 wraps back to 0, and +4 lands on
// 1 because 4 mod 3 is 1.
TEST_F(RotaryFrameTest, SteppingWrapsBothWaysAndTurnsAxisZeroEvenWhenYIsWrapped)
{
    config.axis = 1; // the design's Y runs around the object; the rotary motor is still axis 0
    auto f = framer(3);
    f->show();
    ASSERT_EQ(f->sliceIndex, 0);
    f->stepSlice(-1);
    EXPECT_EQ(f->sliceIndex, 2);
    f->stepSlice(1);
    EXPECT_EQ(f->sliceIndex, 0);
    f->stepSlice(4);
    EXPECT_EQ(f->sliceIndex, 1);
    EXPECT_EQ(f->form()->lblStatus->text(), "Framing segment 2 of 3");
    // The fifth argument is the slice's step position. Four moves for three steps, as showing the
    // window already turns to the first slice; the leading 0 is the motor's axis, whatever
    // config.axis says.
    EXPECT_EQ(driver.logText(false, {"MoveExternalAxis"}),
              QStringList({"MoveExternalAxis(0, 500, 3000, 100, 100, 0)", "MoveExternalAxis(0, 500, 3000, 100, 300, 0)",
                           "MoveExternalAxis(0, 500, 3000, 100, 100, 0)", "MoveExternalAxis(0, 500, 3000, 100, 200, 0)"}));
    // Each step stops the loop and hands the new outline over.
    EXPECT_EQ(driver.count("StopExecution"), 3);
    // One outline from showing the window and one from each step, whereas StopExecution comes only
    // with the steps.
    ASSERT_EQ(driver.frameShapes.size(), 4);
    EXPECT_EQ(driver.frameShapes.back().points, f->slices[1].outline);
    EXPECT_EQ(driver.frameShapes.back().offset, QPointF(0.0, 0.0));
    // A refused move leaves the label and the position; the outline is still traced.
    driver.script("MoveExternalAxis", {false});
    f->stepSlice(1);
    EXPECT_EQ(f->form()->lblStatus->text(), "Framing segment 2 of 3");
    // Still the position of the last move that was accepted. Were it advanced on a refusal, it
    // would no longer tell where the rotary stands.
    EXPECT_EQ(f->currentSteps, 200);
    EXPECT_EQ(driver.frameShapes.back().points, f->slices[2].outline);
}

// With a single slice each step wraps onto the same index. The outline goes out three times, once
// on show and once a step, but the position stays at 100, so only the first showing moves the
// axis.
TEST_F(RotaryFrameTest, OneSliceIsHandedOverAgainAfterEachStep)
{
    auto f = framer(1);
    f->show();
    f->stepSlice(1);
    f->stepSlice(-1);
    // The board forgets the outline when its frame is reset: every restart hands it over.
    EXPECT_EQ(driver.count("ResetFrameShapes"), 3);
    EXPECT_EQ(driver.count("SetFrameShapes"), 3);
    EXPECT_EQ(driver.count("MoveExternalAxis"), 1);
}

TEST_F(RotaryFrameTest, ArrowAndPageKeysOnAFocusedButtonStep)
{
    auto f = framer(4);
    f->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f.get()));
    struct Case
    {
        Qt::Key key;
        int index;
    };
    // Right, Up and Page Up go forward, Left, Down and Page Down back. The rows build on each
    // other from index 0, and the last one wraps from 0 to 3.
    const Case cases[] = {{Qt::Key_Right, 1}, {Qt::Key_Up, 2}, {Qt::Key_PageUp, 3}, {Qt::Key_Left, 2},
                          {Qt::Key_Down, 1},  {Qt::Key_PageDown, 0}, {Qt::Key_PageDown, 3}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key);
        f->form()->pbNextSlice->setFocus();
        QTest::keyClick(f->form()->pbNextSlice, c.key);
        EXPECT_EQ(f->sliceIndex, c.index);
        // A Qt button by itself uses the arrow keys to pass the focus to a neighbour, so the index
        // alone would not show that the window took the key first.
        EXPECT_EQ(QApplication::focusWidget(), f->form()->pbNextSlice);
    }
}

// Ticks are sent by hand: a normal one runs the frame loop, one with the stop input set but the
// board disconnected leaves the window open, and one with both closes it.
TEST_F(RotaryFrameTest, TheStopInputClosesTheWindowWhileTheBoardIsConnected)
{
    auto f = framer(2);
    f->show();
    ASSERT_NE(f->frameTimer, 0);
    // Carries the window's own timer id, so the handler can be driven without waiting for real
    // time to pass.
    QTimerEvent tick(f->frameTimer);
    QCoreApplication::sendEvent(f.get(), &tick);
    EXPECT_EQ(driver.count("RunFrameLoop"), 1);
    driver.script("IsConnected", {false});
    driver.script("ExternalStopTriggered", {true});
    QCoreApplication::sendEvent(f.get(), &tick);
    EXPECT_TRUE(f->isVisible());
    driver.script("IsConnected", {true});
    QCoreApplication::sendEvent(f.get(), &tick);
    EXPECT_FALSE(f->isVisible());
    // Still the one run from the first tick: neither the disconnected tick nor the closing one
    // started another pass.
    EXPECT_EQ(driver.count("RunFrameLoop"), 1);
    driver.clearLog();
    // The log was just cleared, so the StopExecution seen next comes from destroying the window,
    // not from closing it.
    f.reset();
    EXPECT_EQ(driver.commands(), QStringList({"StopExecution()"}));
}

// The driver never stops being busy, so both waits, before and after the move, run to their limit.
// The move must still go out once the first wait is over. The window is not shown, which leaves
// the step's move as the only one.
TEST_F(RotaryFrameTest, ABusyBoardDelaysAMoveAtMostFiveSeconds)
{
    driver.busy = true;
    auto f = framer(2);
    QElapsedTimer timer;
    timer.start();
    f->stepSlice(1);
    const qint64 took = timer.elapsed();
    ASSERT_EQ(driver.count("MoveExternalAxis"), 1);
    qint64 movedAt = 0;
    qint64 firstAsk = -1;
    // Measures from the first IsBusy to the move, using the driver's own log times, so the cost of
    // building the window does not count.
    for (const RecordingGalvoDriver::Call &c : driver.log) {
        if (c.name == "IsBusy" && firstAsk < 0)
            firstAsk = c.atMs;
        if (c.name == "MoveExternalAxis")
            movedAt = c.atMs;
    }
    EXPECT_GE(movedAt - firstAsk, 4500);
    EXPECT_LE(movedAt - firstAsk, 5500);
    // The wait after the move is bounded as well.
    EXPECT_LE(took, 11000);
}

// Opens the framing window through Show Center, moves the centre with the buttons and checks that
// the marking window's spin box takes the result over.
TEST_F(RotaryFrameTest, CentreModeStepsByTheModifiersAndKeepsTheCentreInTheWorkspace)
{
    config.axis = 0;
    auto r = open();
    r->form()->sbOutputCenter->setValue(1.0);
    struct Click
    {
        QPushButton *(*button)(Ui_RotaryRunner_Frame &);
        Qt::KeyboardModifiers modifiers;
        double centre;
    };
    const auto prev = [](Ui_RotaryRunner_Frame &u) { return u.pbPrevSlice; };
    const auto next = [](Ui_RotaryRunner_Frame &u) { return u.pbNextSlice; };
    // Starting at 1.0, a plain click moves by 1, Ctrl by 0.5, Shift by 5 and both by 10. The
    // second and third clicks would go below 0 and are held there, and the next click gives 1.0 at
    // once: the clicks past the edge are not stored up.
    const Click clicks[] = {
        {prev, Qt::NoModifier, 0.0}, {prev, Qt::NoModifier, 0.0}, {prev, Qt::NoModifier, 0.0},
        {next, Qt::NoModifier, 1.0}, {next, Qt::ControlModifier, 1.5}, {next, Qt::ShiftModifier, 6.5},
        {next, Qt::ShiftModifier | Qt::ControlModifier, 16.5}, {prev, Qt::ShiftModifier, 11.5},
    };
    r->onFramer = [&](RotaryRunner_Frame &f) {
        f.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
        Ui_RotaryRunner_Frame &u = *f.form();
        EXPECT_EQ(u.pbPrevSlice->text(), "<<");
        EXPECT_EQ(u.pbNextSlice->toolTip(), "Click to increase  (hold Shift or Ctrl to adjust amount)");
        EXPECT_EQ(u.lblStatus->text(), "Center offset = 1.00");
        for (const Click &c : clicks) {
            QTest::mouseClick(c.button(u), Qt::LeftButton, c.modifiers);
            EXPECT_NEAR(f.centre + f.centreOffset, c.centre, 1e-4);
        }
        EXPECT_EQ(u.lblStatus->text(), "Center offset = 11.50");
        // The line at the centre is handed over with the offset across X; the rotary stays.
        ASSERT_FALSE(driver.frameShapes.isEmpty());
        // The points stay where the centre was on opening, x = 1, and only the offset grows: 1 +
        // 10.5 = 11.5.
        EXPECT_EQ(driver.frameShapes.back().points,
                  QList<Point2>({Point2{1.0f, 10.0f}, Point2{1.0f, 100.0f}, Point2{1.0f, 10.0f}}));
        EXPECT_NEAR(driver.frameShapes.back().offset.x(), 10.5, 1e-4);
        EXPECT_EQ(driver.count("MoveExternalAxis"), 0);
        // The centre reaches the spin box although the window ends by reject(), so closing it does
        // not discard the change.
        f.reject();
    };
    r->on_pbShowCenter_clicked();
    ASSERT_EQ(r->framerRuns, 1);
    EXPECT_TRUE(r->centreModeSeen);
    EXPECT_DOUBLE_EQ(r->form()->sbOutputCenter->value(), 11.5);

    // The far edge holds too.
    r->form()->sbOutputCenter->setValue(108.0);
    // Replaces the earlier callback. Shift would take 108 to 113, but the workspace is 110 wide,
    // so the centre stops at 110 and that value is handed back.
    r->onFramer = [](RotaryRunner_Frame &f) {
        f.show();
        QTest::mouseClick(f.form()->pbNextSlice, Qt::LeftButton, Qt::ShiftModifier);
        EXPECT_FLOAT_EQ(f.centre + f.centreOffset, 110.0f);
        f.reject();
    };
    r->on_pbShowCenter_clicked();
    EXPECT_DOUBLE_EQ(r->form()->sbOutputCenter->value(), 110.0);
}

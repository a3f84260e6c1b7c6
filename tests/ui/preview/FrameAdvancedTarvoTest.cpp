// Live framing on the Tarvo driver over the recording galvo SDK: the frame loop the card gets
// is the traced outline moved by the window's offset and taken relative to the field centre,
// and Start with Repeat 2 puts two job lists on the card.
#include "ui/preview/FrameAdvanced.h"

#include "core/AppGlobals.h"
#include "document/CutLayerLists.h"
#include "document/CutSetting.h"
#include "document/DeviceDefinition.h"
#include "document/shapes/PathShape.h"
#include "laser/galvo/GvcBinding.h"
#include "laser/galvo/Protocol_TARVOFiber.h"
#include "laser/galvo/Protocol_TARVOFiber_Thread.h"
#include "planning/CutBuilder.h"
#include "planning/JobSetup.h"
#include "platform/DynamicLibrary.h"
#include "support/PathBuilders.h"
#include "support/ScratchPrefsFolder.h"
#include "ui/preview/Ui_FrameAdvanced.h"

#include "laser/galvo/gvcrecorder/GvcRecorder.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Looks the function up by name in the library module that is bound at the moment, so it works
// only between loadGvcLibrary in SetUp and freeGvcLibrary in TearDown. The cast is unchecked: F
// must be the function's real type.
template <typename F>
F recorderFunction(const char *name)
{
    return reinterpret_cast<F>(gvcBinding().module->symbol(name));
}

// Builds the text the recorder logs for a call with two coordinates, for example "jump_abs(0,
// 20)". %g keeps six significant digits, which hides float rounding in the sums.
std::string call(const char *name, double x, double y)
{
    char buf[96];
    std::snprintf(buf, sizeof buf, "%s(%g, %g)", name, x, y);
    return buf;
}

// Runs the real Tarvo driver against the recorder library. The worker has no turn of its own here:
// the tests step it with cycle(), so window and worker take turns on one thread.
class FrameAdvancedTarvoTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(scratch.isValid());
        ASSERT_EQ(loadGvcLibrary(QStringLiteral(KF_GVC_RECORDER)), kGvcLoaded);
        recorderFunction<GvcRecReset>("gvcrec_reset")();
        appGlobals.workspace.workspaceSize = {110.0f, 110.0f};
        appGlobals.device = &device;
        FrameAdvanced::frameRunCount = 0;
        device.Width = 110.0f;
        device.Height = 110.0f;
        tarvo = new Protocol_TARVOFiber(&device);
        tarvo->closeSettleMs = 0;
        tarvo->libraryBound = true;
        tarvo->createWorker();
        // One board, connected and finished at every status read (word, then list position).
        push("gvcrec_push_result", "count_cards", 1);
        push("gvcrec_push_result", "count_cards", 1);
        // A status read takes two values, so they are queued in pairs and in this order. Swapping
        // the two pushes would hand the list position out as the status word.
        for (int i = 0; i < 20000; ++i) {
            push("gvcrec_push_out", "get_status", 0x03 | (8 << 24));
            push("gvcrec_push_out", "get_status", 0);
        }
        ASSERT_TRUE(tarvo->IsConnected());
        // Cleared once more after connecting, so the log a test reads begins after the connection
        // calls. The status answers are queued anew after it.
        recorderFunction<GvcRecReset>("gvcrec_reset")();
        // Each window tick asks the card once or twice.
        for (int i = 0; i < 400000; ++i) {
            push("gvcrec_push_out", "get_status", 0x03 | (8 << 24));
            push("gvcrec_push_out", "get_status", 0);
        }
    }
    void TearDown() override
    {
        // The driver goes first, because it calls into the library that the next line unloads.
        delete tarvo;
        freeGvcLibrary();
        appGlobals.device = nullptr;
        appGlobals.undoStack.clear();
    }
    void push(const char *fn, const char *name, int value) { recorderFunction<GvcRecPush>(fn)(name, value); }
    std::vector<std::string> calls()
    {
        std::vector<std::string> lines;
        const int n = recorderFunction<GvcRecLogSize>("gvcrec_log_size")();
        for (int i = 0; i < n; ++i)
            lines.emplace_back(recorderFunction<GvcRecLogLine>("gvcrec_log_line")(i));
        return lines;
    }
    int count(const std::string &prefix)
    {
        int n = 0;
        // rfind with position 0 matches only at the start of the line. Callers include the opening
        // bracket in the prefix, so a function with a longer name is not counted.
        for (const std::string &c : calls())
            n += c.rfind(prefix, 0) == 0;
        return n;
    }
    // The event loop turns (the window's ticks) while the worker polls the card by hand.
    bool spinUntil(const std::function<bool()> &done, int ms = 5000)
    {
        QElapsedTimer timer;
        timer.start();
        while (!done()) {
            if (timer.elapsed() > ms)
                return false;
            // One pass lets the window's timer events run and then gives the worker one step.
            // Without the cycle() call the worker would make no progress and the condition would
            // time out.
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            tarvo->worker->cycle();
        }
        return true;
    }

    testsupport::ScratchPrefsFolder scratch;
    DeviceDefinition device;
    Protocol_TARVOFiber *tarvo = nullptr;
    JobSetup setup;
};

} // namespace

TEST_F(FrameAdvancedTarvoTest, TheCardFramesTheMovedOutlineAndRunsTwoJobs)
{
    auto square = fixtures::polyline({{50, 50}, {70, 50}, {70, 70}, {50, 70}}, true);
    square->cutSetting = cutSettingAt(0, false);
    square->updateBounds();
    // Declared before the window, so it is destroyed after it; the path in the window's plan
    // points at this layer.
    CutSetting layer;

    FrameAdvanced d;
    d.protocol = tarvo;
    d.makePlan = [] { return new CutBuilder; };
    // Puts a finished path straight into the plan's output, so the jobs on the card don't depend
    // on any planning of the framed square.
    d.buildPlan = [&](CutBuilder *plan) {
        auto *p = fixtures::polyline({{50, 50}, {70, 50}, {70, 70}}, false).release();
        p->cutSetting = &layer;
        plan->output.append(p);
    };
    d.runPlan = [&](CutBuilder *plan) {
        QByteArray job;
        QRectF bounds;
        return tarvo->GenerateCuts(plan, &setup, job, bounds);
    };
    d.advanceZSteps = [] { return false; };
    d.planStale = [] { return false; };
    d.configure(true, true, true, true, true);
    d.setShapes({square.get()}, {});
    d.show();
    d.startFraming();
    // One key for each axis, so both parts of the offset are non-zero and an offset left out on
    // either axis shows in the moves.
    QTest::keyClick(d.form().pbFrame, Qt::Key_Right);
    QTest::keyClick(d.form().pbFrame, Qt::Key_Up);
    ASSERT_NE(d.offset.x, 0.0f);
    ASSERT_NE(d.offset.y, 0.0f);
    ASSERT_TRUE(d.selectedOutline && !d.selectedOutline->isEmpty());
    ASSERT_TRUE(spinUntil([&] { return tarvo->frameLoopActive; }));
    // Let the key moves reach the card: the last loop started holds the moved outline.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    tarvo->worker->cycle();

    const std::vector<std::string> log = calls();
    // Searches backwards for the last loop started. base() of the reverse iterator points just
    // after that line, so the collection below begins with the loop's first move and ends at
    // set_end_of_list().
    auto loop = std::find(log.rbegin(), log.rend(), std::string("start_loop()"));
    ASSERT_NE(loop, log.rend());
    std::vector<std::string> moves;
    for (auto it = loop.base(); it != log.end() && *it != "set_end_of_list()"; ++it)
        if (it->rfind("jump_abs(", 0) == 0 || it->rfind("mark_abs(", 0) == 0)
            moves.push_back(*it);
    // Field 110 mm: the centre is 55 mm; a marker point is a move to its negation.
    std::vector<std::string> want;
    bool first = true;
    for (Point2 p : *d.selectedOutline) {
        const bool dark = p.x < 0.0f;
        const Point2 at = dark ? Point2{-p.x, -p.y} : p;
        // With an offset of (5, 5) the corner (50, 50) becomes 50 + 5 - 55 = 0 on both axes, and
        // (70, 50) becomes (20, 0). The first point is a jump even when the list has no marker.
        want.push_back(call(dark || first ? "jump_abs" : "mark_abs", at.x + d.offset.x - 55.0,
                            at.y + d.offset.y - 55.0));
        first = false;
    }
    EXPECT_EQ(moves, want);

    // Start with Repeat 2: two job lists (each lights the source), then framing again.
    const int framesBefore = count("start_loop()");
    d.form().cbRepeat->setChecked(true);
    d.form().sbRepeatCount->setValue(2);
    d.form().pbStart->click();
    ASSERT_TRUE(spinUntil([&] { return FrameAdvanced::frameRunCount == 2 && !d.running; }))
        << "runs " << FrameAdvanced::frameRunCount << " running " << d.running << " lists "
        << count("enable_laser(") << " worker " << tarvo->worker->state << " busy " << tarvo->IsBusy()
        << " last " << calls().back();
    ASSERT_TRUE(spinUntil([&] { return count("start_loop()") > framesBefore; }));
    EXPECT_EQ(count("enable_laser("), 2);
    // A frame loop also executes list 1, once for each start_loop(). Taking the loops off leaves
    // the lists executed for jobs.
    EXPECT_EQ(count("execute_list(1)") - count("start_loop()"), 2);
}

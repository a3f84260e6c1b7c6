// Live framing reached the way an operator reaches it, on a real X server: the main window's
// Frame button, F1 and Start (with "RequireFrameBeforeStart") open "Live Framing" on the
// recording galvo driver; keys on a focused button move, scale and rotate the traced outline;
// Close leaves one undo step that restores the document; Start runs the job through the main
// window's job builder. The callers that run the job themselves get the request back. The
// window is kept as a screenshot. The test runs itself again under xvfb-run; skipped where
// xvfb-run or xdotool is missing.
#include "ui/mainwindow/MainWindow.h"

#include "core/AppGlobals.h"
#include "document/CutLayerLists.h"
#include "document/CutSetting.h"
#include "document/DeviceDefinition.h"
#include "document/LaserDocument.h"
#include "document/shapes/ArrayShape.h"
#include "document/shapes/RectShape.h"
#include "document/undo/UndoStack.h"
#include "support/DocumentSnapshot.h"
#include "support/ScratchHome.h"
#include "support/ScratchPrefsFolder.h"
#include "support/ScriptedMessageBoxes.h"
#include "support/XvfbRun.h"
#include "ui/mainwindow/Ui_MainWindow.h"
#include "ui/prefs/AppPrefs.h"
#include "ui/preview/FrameAdvanced.h"
#include "ui/preview/Ui_FrameAdvanced.h"

#include "FrameAdvancedGalvo.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <functional>

using framingtest::FramingGalvo;

namespace {

// Only the presence of this variable matters, not its value. The parent hands its name to
// runUnderXvfb, and inChild() then tells the two runs apart.
const char *const kChildVariable = "KF_LIVE_FRAMING_XVFB_CHILD";
// Period of the Script timer, so a step that answers false is tried again about 50 ms later.
constexpr int kStepMs = 50;
// Wait given to the frame loop after a key, so that the driver has recorded a newer frame before
// the test reads frames.last().
constexpr int kTickMs = 150;
// One side length for the device, the driver's field, the workspace and the machine. Keep every
// test shape inside 0 to 110; the widest job here reaches x = 104.
constexpr float kField = 110.0f;

bool inChild()
{
    return qEnvironmentVariableIsSet(kChildVariable);
}

// Sizes are halves: a centre of (40, 40) with 10 and 10 spans 30 to 50 on both axes. The caller
// gets a raw pointer, which the tests pass on to the document and never delete themselves.
RectShape *rectOn(int layer, Point2 centre, float halfWidth, float halfHeight)
{
    auto *r = new RectShape;
    r->halfWidth = halfWidth;
    r->halfHeight = halfHeight;
    r->cutSetting = cutSettingAt(layer, false);
    r->setTransform(Matrix2x3::fromTranslation(centre));
    return r;
}

// Runs `step` every few milliseconds from inside the modal loops until it answers true.
class Script
{
public:
    // The timer starts here but fires only once an event loop runs. A Script must therefore be
    // built before the click or call that opens the modal window, and must stay in scope until
    // that call returns, since the steps usually capture locals of the test by reference.
    explicit Script(std::function<bool()> step) : m_step(std::move(step))
    {
        // Qt does not deliver a timer's next timeout while its handler is still running, so a step
        // may call QTest::qWait for longer than kStepMs without being entered twice.
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (m_step())
                m_timer.stop();
        });
        m_timer.start(kStepMs);
    }

private:
    QTimer m_timer;
    std::function<bool()> m_step;
};

// Answers null while no modal window is up, while the dialog is not yet visible, and also while
// some other modal window, such as a message box, is the active one. Steps take null as "not yet"
// and return false to be called again.
FrameAdvanced *liveFraming()
{
    auto *dialog = qobject_cast<FrameAdvanced *>(QApplication::activeModalWidget());
    return dialog && dialog->isVisible() ? dialog : nullptr;
}

// Clicks Close as a user would. The modal loop can only return after the running step does, so
// results a step stores after this call are still set before the test body goes on.
void closeDialog(FrameAdvanced *dialog)
{
    QTest::mouseClick(dialog->form().buttonBox->button(QDialogButtonBox::Close), Qt::LeftButton);
}

// The main window whose Start can be counted instead of run.
class StartCountingWindow : public MainWindow
{
public:
    using MainWindow::openGalvoFrameDialog;
    // Counts every call of the Start slot, whether or not the job is then run.
    int starts = 0;
    bool countOnly = false;
    // Counts before calling the base, because the base call may sit in a modal window for the
    // whole job.
    void on_pbStart_clicked() override
    {
        ++starts;
        if (!countOnly)
            MainWindow::on_pbStart_clicked();
    }
};

// Each test gets its own window, device and driver, while appGlobals and the static run counter
// are shared by the whole process. SetUp therefore points the globals at this fixture's members
// and resets the counts, and TearDown takes the pointers back before the members die.
class FrameAdvancedXvfb : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A skip here also keeps the test body from running, but TearDown is still called, with
        // `window` null.
        if (!inChild())
            GTEST_SKIP() << "runs under xvfb-run (FrameAdvancedXvfbRun)";
        ASSERT_TRUE(home.isValid());
        ASSERT_TRUE(scratch.isValid());
        ASSERT_TRUE(appGlobals.theme.loadBuiltIn(false));
        window = std::make_unique<StartCountingWindow>();
        window->resize(1200, 800);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get(), 5000));
        device.Name = QStringLiteral("Live framing galvo");
        device.DisplayName = device.Name;
        device.Width = device.Height = kField;
        // This makes the main window's Start open the framing window first, which
        // F1AndStartOpenLiveFramingAndStartRunsTheJob depends on.
        device.setBool(QStringLiteral("RequireFrameBeforeStart"), true);
        device.setBool(QStringLiteral("EnableBoundsCheck"), false);
        galvo.fieldSize = kField;
        appGlobals.device = &device;
        appGlobals.protocol = &galvo;
        appGlobals.rotaryStateRead = true;
        appGlobals.workspace.workspaceSize = {kField, kField};
        appGlobals.workspace.machineSize = {kField, kField};
        // Undo steps are counted from here. Adding the shapes below must leave none, as later
        // checks expect exactly one step after Close, or canUndo() to be false.
        appGlobals.undoStack.clear();
        // A static member, so runs counted by an earlier test in the same process would otherwise
        // carry over.
        FrameAdvanced::frameRunCount = 0;
        // Two shapes on different layers: the first covers 30 to 50 in x and y, the second 62 to
        // 78 in x and 54 to 66 in y.
        shapes = {rectOn(0, {40, 40}, 10, 10), rectOn(1, {70, 60}, 8, 6)};
        for (Shape *s : shapes)
            appGlobals.document->addShape(s, true);
    }
    void TearDown() override
    {
        // Null when SetUp skipped or failed before the window was made; the globals were not yet
        // pointed at this fixture then.
        if (!window)
            return;
        appGlobals.protocol = nullptr;
        appGlobals.device = nullptr;
        appGlobals.undoStack.clear();
        // Cleared so that close() finds no unsaved change in the document.
        appGlobals.document->modified = false;
        window->close();
        window.reset();
    }

    testsupport::ScratchHome home;
    testsupport::ScratchPrefsFolder scratch;
    DeviceDefinition device;
    FramingGalvo galvo;
    std::unique_ptr<StartCountingWindow> window;
    // Borrowed pointers for the checks; the fixture does not delete them.
    QList<Shape *> shapes;
};

} // namespace

TEST_F(FrameAdvancedXvfb, FrameKeysAndCloseLeaveOneUndoStep)
{
    const testsupport::DocumentSnapshot before = testsupport::DocumentSnapshot::of(*appGlobals.document);
    bool done = false;
    QStringList changed;
    Script script([&] {
        FrameAdvanced *dialog = liveFraming();
        // Waits for the first traced frame as well as the window, because the loop below calls
        // frames.last(), which needs a list that is not empty.
        if (!dialog || galvo.frames.isEmpty())
            return false;
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Live Framing"));
        const Ui_FrameAdvanced &f = dialog->form();
        f.pbCFrame->click();
        f.pbCFrame->setFocus();
        QTest::qWait(kTickMs);
        struct Key
        {
            const char *name;
            Qt::Key key;
            Qt::KeyboardModifiers mods;
        };
        for (const Key &k : {Key{"Right", Qt::Key_Right, Qt::NoModifier}, Key{"Shift+Up", Qt::Key_Up, Qt::ShiftModifier},
                             Key{"Page Up", Qt::Key_PageUp, Qt::NoModifier},
                             Key{".", Qt::Key_Period, Qt::NoModifier}}) {
            // A copy, not a reference: frames are added during the wait below, and a growing list
            // may move its elements.
            const FramingGalvo::Frame last = galvo.frames.last();
            QWidget *focused = QApplication::focusWidget();
            // By default Qt lets an arrow key on a button move the focus to a neighbour. The focus
            // staying put shows that the window took the key for the outline.
            EXPECT_EQ(focused, f.pbCFrame) << k.name;
            QTest::keyClick(focused, k.key, k.mods);
            QTest::qWait(kTickMs);
            const FramingGalvo::Frame now = galvo.frames.last();
            // A key may show up as new points or as a new offset, and either counts. Names are
            // collected rather than checked here, so the comparison after the window closes lists
            // exactly which keys worked.
            if (now.points != last.points || now.offset != last.offset)
                changed << QString::fromLatin1(k.name);
        }
        EXPECT_EQ(f.pbCFrame->isChecked(), true);
        testsupport::keepScreenShot(*dialog, "live_framing_contour.png");
        closeDialog(dialog);
        done = true;
        return true;
    });
    // Enabled by hand, since a disabled button ignores the click. The click then blocks in the
    // modal window until the script closes it.
    window->ui->pbFrame->setEnabled(true);
    QTest::mouseClick(window->ui->pbFrame, Qt::LeftButton);
    ASSERT_TRUE(done);
    EXPECT_EQ(changed, (QStringList{"Right", "Shift+Up", "Page Up", "."}));
    EXPECT_FALSE(testsupport::DocumentSnapshot::of(*appGlobals.document) == before) << "the job moved";
    // Two moves, a scale and a rotation must be folded into a single step, so that one undo()
    // below brings the whole snapshot back.
    EXPECT_EQ(appGlobals.undoStack.undoNames().size(), 1);
    appGlobals.undoStack.undo();
    EXPECT_TRUE(testsupport::DocumentSnapshot::of(*appGlobals.document) == before);
    EXPECT_EQ(galvo.count(QStringLiteral("StopExecution")), 1) << "closing ends the frame loop";
}

TEST_F(FrameAdvancedXvfb, F1AndStartOpenLiveFramingAndStartRunsTheJob)
{
    bool opened = false;
    Script f1([&] {
        FrameAdvanced *dialog = liveFraming();
        if (!dialog)
            return false;
        opened = true;
        closeDialog(dialog);
        return true;
    });
    // Qt matches a window shortcut only while its window is active, so F1 would be lost without
    // this wait.
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    QTest::keyClick(window.get(), Qt::Key_F1);
    EXPECT_TRUE(opened);

    // Start on a device that frames first opens the window; its Start runs the job through
    // the window's job builder, twice with Repeat 2.
    enum class Stage { Open, Running, Done };
    // Kept outside the step because the step is entered afresh on each tick. One tick sets the
    // options and clicks Start, later ticks poll, and the last one closes the window.
    Stage stage = Stage::Open;
    Script start([&] {
        FrameAdvanced *dialog = liveFraming();
        if (!dialog)
            return false;
        const Ui_FrameAdvanced &f = dialog->form();
        switch (stage) {
        case Stage::Open:
            f.cbRepeat->setChecked(true);
            f.sbRepeatCount->setValue(2);
            QTest::mouseClick(f.pbStart, Qt::LeftButton);
            stage = Stage::Running;
            return false;
        case Stage::Running:
            // Both conditions are needed: with Repeat 2, an idle window with a count of 1 is still
            // one run short.
            if (dialog->running || FrameAdvanced::frameRunCount < 2)
                return false;
            EXPECT_EQ(f.lbCounter->text(), QStringLiteral("Count: 2"));
            closeDialog(dialog);
            stage = Stage::Done;
            return true;
        case Stage::Done:
            return true;
        }
        return true;
    });
    window->ui->pbStart->setEnabled(true);
    QTest::mouseClick(window->ui->pbStart, Qt::LeftButton);
    EXPECT_EQ(int(stage), int(Stage::Done));
    // The driver's job count, its FinishSequence calls and the window's own counter have to agree
    // on two runs.
    EXPECT_EQ(galvo.jobs, 2);
    EXPECT_EQ(galvo.count(QStringLiteral("FinishSequence")), 2);
    EXPECT_EQ(FrameAdvanced::frameRunCount, 2);
}

// The material test's call: moves only, and Start hands the job back with the offset.
TEST_F(FrameAdvancedXvfb, CallersGetTheStartRequestAndTheOffset)
{
    // This script stops for good once it answers true, so it does not touch the second window
    // opened further down, although it is still in scope then.
    Script moves([&] {
        FrameAdvanced *dialog = liveFraming();
        if (!dialog)
            return false;
        const Ui_FrameAdvanced &f = dialog->form();
        f.pbFrame->setFocus();
        QTest::keyClick(f.pbFrame, Qt::Key_Right);
        QTest::keyClick(f.pbFrame, Qt::Key_Right);
        QTest::keyClick(f.pbFrame, Qt::Key_PageUp);
        EXPECT_FALSE(f.cbRepeat->isVisible());
        // No closeDialog here: in this mode Start itself ends the window and sets the caller's
        // request flag.
        QTest::mouseClick(f.pbStart, Qt::LeftButton);
        return true;
    });
    bool requested = false;
    Point2 offset;
    window->frameShapesAdvanced(nullptr, shapes, requested, offset);
    EXPECT_TRUE(requested);
    // Two presses of Right at 5 units each give 10. Page Up must not disturb the offset, as this
    // caller allows moves only.
    EXPECT_FLOAT_EQ(offset.x, 10.0f);
    EXPECT_FLOAT_EQ(offset.y, 0.0f);
    EXPECT_FALSE(appGlobals.undoStack.canUndo()) << "the document is not moved";

    // The repeat marking runner's call: Start is its own to run, never the window's.
    window->countOnly = true;
    Script start([&] {
        FrameAdvanced *dialog = liveFraming();
        if (!dialog)
            return false;
        QTest::mouseClick(dialog->form().pbStart, Qt::LeftButton);
        return true;
    });
    requested = false;
    window->runLiveFraming(true, true, true, false, requested);
    // Leaves time for a start that was merely queued to arrive, so that the zero counts below mean
    // something.
    QTest::qWait(kTickMs);
    EXPECT_TRUE(requested);
    // The counter is not reset between the two calls, so zero covers both of them.
    EXPECT_EQ(window->starts, 0);
    EXPECT_EQ(galvo.jobs, 0);
}

// The main window's job builder hands the run to the driver; a driver that refuses it is told
// once, the run is not counted and Run Continuously sends nothing more.
TEST_F(FrameAdvancedXvfb, ARefusedRunIsToldOnceAndNotCounted)
{
    // `boxes` is declared before `installed` and so outlives it. A real message box would become
    // the active modal window, and liveFraming() would answer null until someone dismissed it.
    testsupport::ScriptedMessageBoxes boxes;
    testsupport::InstalledMessageBoxes installed(boxes);
    galvo.refuseJobs = true;
    bool started = false;
    bool closed = false;
    Script script([&] {
        FrameAdvanced *dialog = liveFraming();
        if (!dialog)
            return false;
        const Ui_FrameAdvanced &f = dialog->form();
        if (!started) {
            // With Run Continuously on, a refusal that failed to end the run would show up as
            // further GenerateCuts calls.
            f.cbContinuous->setChecked(true);
            QTest::mouseClick(f.pbStart, Qt::LeftButton);
            started = true;
            return false;
        }
        // 450 ms in which a second attempt could be sent before the window closes.
        QTest::qWait(3 * kTickMs);
        closeDialog(dialog);
        closed = true;
        return true;
    });
    window->openGalvoFrameDialog();
    ASSERT_TRUE(closed);
    EXPECT_EQ(galvo.count(QStringLiteral("GenerateCuts")), 1);
    ASSERT_EQ(boxes.shown.size(), 1);
    EXPECT_EQ(boxes.shown[0].title, QStringLiteral("Transfer failed"));
    EXPECT_EQ(FrameAdvanced::frameRunCount, 0);
}

// The entry point in the ordinary run. Its suite name does not match the filter
// "FrameAdvancedXvfb.*", because the dot must follow "Xvfb" directly, so the child does not start
// itself again. The inChild() check covers a child run without that filter.
TEST(FrameAdvancedXvfbRun, UnderARealXServer)
{
    if (inChild())
        GTEST_SKIP() << "already the run under xvfb-run";
    if (testsupport::xvfbToolsMissing())
        GTEST_SKIP() << "xvfb-run or xdotool is not installed (scripts/install-deps.sh installs them)";
    testsupport::runUnderXvfb(kChildVariable, QStringLiteral("FrameAdvancedXvfb.*"));
}

TEST_F(FrameAdvancedXvfb, AFillThatTurnsEachRunMakesThePlanStale)
{
    struct Row
    {
        const char *label;
        int32_t type;
        bool autoRotate;
        float anglePerPass;
        bool stale;
    };
    // Only a fill with auto-rotate on and an angle other than zero is stale. The last two rows
    // each take away one of those conditions from the stale row.
    const Row rows[] = {
        {"plain line", CutType::Line, false, 0.0f, false},
        {"fill turning 15 degrees a run", CutType::Fill, true, 15.0f, true},
        {"fill with auto-rotate but no angle", CutType::Fill, true, 0.0f, false},
        {"fill with an angle but auto-rotate off", CutType::Fill, false, 15.0f, false},
    };
    // Layer 0 is the one the fixture's first rectangle uses, so the edits apply to a layer that is
    // part of the framed job.
    CutSetting *layer = cutSettingAt(0, false);
    const SubLayer kept = layer->subLayers.first();
    for (const Row &row : rows) {
        SubLayer &pass = layer->subLayers.first();
        pass.type = row.type;
        pass.autoRotate = row.autoRotate;
        pass.anglePerPass = row.anglePerPass;
        pass.suboutput = true;
        bool answered = false;
        bool stale = false;
        // A new script for each row, since one that has answered true never fires again.
        Script look([&] {
            FrameAdvanced *dialog = liveFraming();
            if (!dialog)
                return false;
            // Checks that the callback is set before calling it. `answered` keeps "not stale"
            // apart from "nothing to ask", which matters as three of the four rows expect false.
            answered = bool(dialog->planStale);
            stale = answered && dialog->planStale();
            closeDialog(dialog);
            return true;
        });
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        QTest::keyClick(window.get(), Qt::Key_F1);
        EXPECT_TRUE(answered) << row.label;
        EXPECT_EQ(stale, row.stale) << row.label;
    }
    layer->subLayers.first() = kept;
}

// An array in the document moves with the rest of the job on Close: its copies stand where
// the frame showed them.
TEST_F(FrameAdvancedXvfb, CloseMovesAnArrayWithTheJob)
{
    // Centred at x = 15 with half width 4, the source has its left edge at 11. With columns 20
    // apart from centre to centre, the two copies have theirs at 31 and 51.
    RectShape *source = rectOn(0, {15, 90}, 4, 4);
    appGlobals.document->addShape(source, true);
    auto *array = new ArrayShape;
    array->params.numCols = 3;
    array->params.colSpace = 20.0f;
    array->params.colSpaceFromCenter = true;
    array->addSources({source});
    appGlobals.document->addShape(array, true);
    const auto copyLefts = [array] {
        QList<float> lefts;
        // The caller owns the shapes that takeInstances() returns, hence the qDeleteAll below once
        // their bounds are read.
        const QList<Shape *> copies = array->takeInstances();
        for (Shape *c : copies)
            lefts.append(c->bounds().x);
        qDeleteAll(copies);
        // Sorted so that index i means the same copy before and after the move, whatever order the
        // array returns them in.
        std::sort(lefts.begin(), lefts.end());
        return lefts;
    };
    // The source stands in place of the first copy.
    const QList<float> before = copyLefts();
    ASSERT_EQ(before.size(), 2);
    const float otherBefore = shapes[1]->bounds().x;

    Point2 moved;
    Script script([&] {
        FrameAdvanced *dialog = liveFraming();
        if (!dialog || galvo.frames.isEmpty())
            return false;
        dialog->form().pbCFrame->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
        QTest::qWait(kTickMs);
        moved = dialog->offset;
        closeDialog(dialog);
        return true;
    });
    window->ui->pbFrame->setEnabled(true);
    QTest::mouseClick(window->ui->pbFrame, Qt::LeftButton);
    // Without a real move the comparisons below would hold even if Close did nothing.
    ASSERT_GT(moved.x, 0.0f);
    EXPECT_NEAR(shapes[1]->bounds().x, otherBefore + moved.x, 1e-3f);
    const QList<float> after = copyLefts();
    ASSERT_EQ(after.size(), before.size());
    for (qsizetype i = 0; i < after.size(); ++i)
        EXPECT_NEAR(after[i], before[i] + moved.x, 1e-3f) << "copy " << i;
}

// After a move and a scale in the window the frame takes fresh array copies: the traced bounds,
// with the offset, are the moved and scaled job's, copies included.
TEST_F(FrameAdvancedXvfb, ScaledArrayCopiesAreFramedWhereTheyNowStand)
{
    // The copies at x = 80 and 100 make the job's right edge.
    RectShape *source = rectOn(0, {60, 90}, 4, 4);
    appGlobals.document->addShape(source, true);
    auto *array = new ArrayShape;
    array->params.numCols = 3;
    array->params.colSpace = 20.0f;
    array->params.colSpaceFromCenter = true;
    array->addSources({source});
    appGlobals.document->addShape(array, true);
    // Reads the shapes and takes fresh copies on each call, so it gives the job as the document
    // stands at that moment. The array is covered by its source and its copies together.
    const auto jobBounds = [&] {
        Rect2 b = source->bounds();
        for (Shape *s : shapes)
            b.unite(s->bounds());
        const QList<Shape *> copies = array->takeInstances();
        for (Shape *c : copies)
            b.unite(c->bounds());
        qDeleteAll(copies);
        return b;
    };
    // 104 here: the last copy is centred at 100 with half width 4. Without the copies the edge
    // would be 78, from the second rectangle.
    const float rightBefore = jobBounds().right();

    Rect2 framed;
    Rect2 job;
    Point2 offset;
    Script script([&] {
        FrameAdvanced *dialog = liveFraming();
        if (!dialog || galvo.frames.isEmpty())
            return false;
        dialog->form().pbCFrame->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageDown);
        QTest::qWait(kTickMs);
        EXPECT_LT(dialog->scale, 1.0f);
        // The bounds carry no offset; the document does.
        offset = dialog->offset;
        // The offset is added by hand to compare like with like: a traced left edge of 50 with an
        // offset of -5 stands at 45 in the document.
        framed = dialog->shapesBounds;
        framed.x += offset.x;
        framed.y += offset.y;
        // Taken while the window is still open, so the frame is compared with the document in the
        // same state and not with what Close leaves.
        job = jobBounds();
        closeDialog(dialog);
        return true;
    });
    window->ui->pbFrame->setEnabled(true);
    QTest::mouseClick(window->ui->pbFrame, Qt::LeftButton);
    ASSERT_LT(offset.x, 0.0f);
    ASSERT_LT(job.right(), rightBefore - 0.1f) << "the scale reached the document";
    EXPECT_NEAR(framed.x, job.x, 1e-3f);
    EXPECT_NEAR(framed.y, job.y, 1e-3f);
    // The edge most likely to give away stale copies, since a copy and not a plain shape sets it.
    EXPECT_NEAR(framed.right(), job.right(), 1e-3f);
    EXPECT_NEAR(framed.top(), job.top(), 1e-3f);
}

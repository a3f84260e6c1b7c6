// The live-framing window on a recording galvo driver, offscreen: its form and shortcuts, the
// seven outline lists and the choice among them, the keyboard moves with their offsets and
// undo step, the frame-loop tick with its runs, repeats and external inputs, the ways a Start
// ends, the status line, and the outlines of bitmaps and cylinder jobs.
#include "ui/preview/FrameAdvanced.h"

#include "core/AppGlobals.h"
#include "core/LaserEvent.h"
#include "laser/galvo/GalvoSequence.h"
#include "document/CutLayerLists.h"
#include "document/CutSetting.h"
#include "document/DeviceDefinition.h"
#include "document/shapes/BitmapShape.h"
#include "document/shapes/GroupShape.h"
#include "document/shapes/PathShape.h"
#include "document/undo/UndoStack.h"
#include "planning/CutBuilder.h"
#include "planning/CylinderWarp.h"
#include "support/LaserEventRecorder.h"
#include "support/PathBuilders.h"
#include "support/ScratchPrefsFolder.h"
#include "support/ScriptedMessageBoxes.h"
#include "ui/preview/Ui_FrameAdvanced.h"
#include "ui/prefs/AppPrefs.h"

#include "FrameAdvancedGalvo.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QVBoxLayout>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <random>
#include <vector>

using framingtest::FramingGalvo;
using testsupport::InstalledMessageBoxes;
using testsupport::ScriptedMessageBoxes;

namespace {

// Side of the square workspace in millimetres. It is also the limit the keyboard moves are held
// to.
constexpr float kSpace = 200.0f;
constexpr float kTol = 1e-3f;
constexpr int kWaitMs = 5000;
constexpr double kPi = 3.14159265358979323846;
// animateClick releases the button about 100 ms after the shortcut, and the click is delivered
// then. The wait has to be longer than that, or the checks would run before the command.
constexpr int kAnimatedClickMs = 250;

// Runs the event loop until the condition holds; the window's ticks arrive through it. The
// condition is tested before the clock, so one that already holds succeeds without processing an
// event. False means that the time ran out.
bool spinUntil(const std::function<bool()> &done, int ms = kWaitMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

// Lets ticks pass for a fixed time. It serves the checks that something does not happen, for which
// there is no condition to wait for.
void spinFor(int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// A closed path on a layer from the shared layer list. The bounds are updated last, after the
// vertices are in place, since the window and the tests read them.
std::unique_ptr<PathShape> polygon(std::initializer_list<Point2> points, int layer = 0)
{
    auto p = fixtures::polyline(points, true);
    p->cutSetting = cutSettingAt(layer, false);
    p->updateBounds();
    return p;
}

// The vertices start at (x, y) and go along x first. The expected contours depend on this start
// and direction: square(10, 10, 40) is listed as (10, 10), (50, 10), (50, 50), (10, 50) and back.
std::unique_ptr<PathShape> square(float x, float y, float side, int layer = 0)
{
    return polygon({{x, y}, {x + side, y}, {x + side, y + side}, {x, y + side}}, layer);
}

QList<Point2> pts(std::initializer_list<Point2> points)
{
    return QList<Point2>(points);
}

// Compares each axis by itself. A NaN coordinate makes the comparison false, so a broken point
// does not pass as equal.
bool near(Point2 a, Point2 b)
{
    return std::abs(a.x - b.x) < kTol && std::abs(a.y - b.y) < kTol;
}

::testing::AssertionResult sameList(const QList<Point2> &got, const QList<Point2> &want)
{
    // The sizes are compared first, so the loop never reads past the end of the shorter list, and
    // it stops at the first difference.
    bool same = got.size() == want.size();
    for (qsizetype i = 0; same && i < got.size(); ++i)
        same = near(got[i], want[i]);
    if (same)
        return ::testing::AssertionSuccess();
    auto text = [](const QList<Point2> &l) {
        QStringList s;
        for (Point2 p : l)
            s << QStringLiteral("(%1,%2)").arg(p.x).arg(p.y);
        return s.join(' ').toStdString();
    };
    return ::testing::AssertionFailure() << "got  " << text(got) << "\nwant " << text(want);
}

// The polylines of an outline list (markers start a new one), each with the offset added.
QList<QList<Point2>> polylines(const QList<Point2> &list, Point2 offset)
{
    QList<QList<Point2>> out;
    for (Point2 p : list) {
        if (p.x < 0.0f) {
            // A point with negative x is a marker: both coordinates are negated to get the start
            // of a new polyline, and the offset is added after that. With the offset (5, 0), the
            // marker (-10, -10) starts a polyline at (15, 10).
            out.append(QList<Point2>{Point2{-p.x + offset.x, -p.y + offset.y}});
        } else {
            // A list without a leading marker, such as Bounds, still gets a polyline for its first
            // point.
            if (out.isEmpty())
                out.append(QList<Point2>{});
            out.last().append(p + offset);
        }
    }
    return out;
}

// Connects a window to the recording driver and to scripted answers for planning, Z steps and
// message boxes, and counts how often the window asks for each. The members are public because the
// table of StartPathsEndAsTheirCaseAsks reaches them through a reference to this class, which
// protected access would refuse from a derived test.
class FrameAdvancedTest : public ::testing::Test
{
public:
    void SetUp() override
    {
        ASSERT_TRUE(scratch.isValid());
        appGlobals.workspace.workspaceSize = {kSpace, kSpace};
        appGlobals.device = &device;
        appGlobals.undoStack.clear();
        // The run counter is a static member shared by all windows, so it would otherwise carry
        // over from the test before.
        FrameAdvanced::frameRunCount = 0;
    }
    void TearDown() override
    {
        appGlobals.device = nullptr;
        // The undo steps act on shapes that die with the fixture, so they are dropped while those
        // shapes still exist.
        appGlobals.undoStack.clear();
    }

    // The vector owns the paths and hands out plain pointers. Growing the vector moves the owners
    // and not the paths, so pointers given out earlier stay valid.
    PathShape *keep(std::unique_ptr<PathShape> p)
    {
        owned.push_back(std::move(p));
        return owned.back().get();
    }

    // Driver and callbacks are set before setShapes, which works out the outline lists, and before
    // startFraming, which starts the ticks. With start false no tick runs, so a test can look at
    // the lists and the offset undisturbed. A test that needs cylinder or rotary settings makes
    // them on the driver before calling this.
    std::unique_ptr<FrameAdvanced> open(const QList<Shape *> &shapes, bool repeat = true, bool toDocument = true,
                                        bool start = true)
    {
        auto d = std::make_unique<FrameAdvanced>();
        d->protocol = &galvo;
        d->makePlan = [this] {
            ++plansMade;
            return new CutBuilder;
        };
        // Builds nothing and just reports the outcome the test has set. Cancelled alone is a
        // failed build; together with problemShown it is a failed build that has already shown the
        // operator the shapes.
        d->buildPlan = [this](CutBuilder *plan) {
            ++builds;
            plan->cancelled = failBuild;
            plan->problemShown = showMe;
        };
        // Hands the plan to the recording driver. The message for a refusal is shown here and not
        // by the window, which is why a refused run is expected to give exactly one box.
        d->runPlan = [this](CutBuilder *plan) {
            QByteArray job;
            QRectF bounds;
            const bool taken = galvo.GenerateCuts(plan, nullptr, job, bounds);
            if (!taken)
                boxes.showCriticalMessage(QStringLiteral("Transfer failed"), QString());
            return taken;
        };
        // The answer tells the window whether the Z step changed the job, in which case the next
        // repeat needs a new plan.
        d->advanceZSteps = [this] {
            ++zAdvances;
            return zChanged;
        };
        d->planStale = [this] { return stale; };
        d->configure(true, true, true, toDocument, repeat);
        d->setShapes(shapes, {});
        if (start)
            d->startFraming();
        return d;
    }

    testsupport::ScratchPrefsFolder scratch;
    DeviceDefinition device;
    FramingGalvo galvo;
    ScriptedMessageBoxes boxes;
    // Declared after boxes, so it is built from a finished object and taken down before it.
    InstalledMessageBoxes installed{boxes};
    std::vector<std::unique_ptr<PathShape>> owned;
    int plansMade = 0;
    int builds = 0;
    int zAdvances = 0;
    bool failBuild = false;
    bool showMe = false;
    bool zChanged = false;
    bool stale = false;
};

QStringList titles(const ScriptedMessageBoxes &boxes)
{
    QStringList out;
    for (const auto &s : boxes.shown)
        out << s.title;
    return out;
}

} // namespace

// --- The form ---

TEST_F(FrameAdvancedTest, FormMatchesItsTable)
{
    FrameAdvanced d;
    const Ui_FrameAdvanced &ui = d.form();
    EXPECT_EQ(d.objectName(), QStringLiteral("FrameAdvanced"));
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Live Framing"));
    EXPECT_EQ(d.size(), QSize(516, 362));

    struct Row
    {
        QAbstractButton *button;
        const char *name;
        const char *text;
        const char *tip;
        const char *shortcut;
    };
    const Row rows[] = {
        {ui.pbFrame, "pbFrame", "Bounds", "Trace a rectangle that surrounds the job", "Alt+R"},
        {ui.pbOFrame, "pbOFrame", "Hull", "Trace a rubber-band boundary that surrounds the job", "Alt+Shift+R"},
        {ui.pbCFrame, "pbCFrame", "Contour", "Trace the actual shapes in the job", "Alt+C"},
        {ui.cbIndividually, "cbIndividually", "Frame Individually",
         "Frame individual shapes, instead of the job as a whole", ""},
        {ui.cbImageBounds, "cbImageBounds", "Image Bounds",
         "Frame bounds of image based on whitespace and transparency", ""},
        {ui.cbOutsideOnly, "cbOutsideOnly", "Outside Shapes Only",
         "When using Contour, only trace the outermost shapes", ""},
        {ui.cbToolLayersOnly, "cbToolLayersOnly", "Tool Layers Only", "Only frame tool layers", ""},
        {ui.pbStart, "pbStart", "Start", "Start the job currently being framed", "F2"},
        {ui.pbStop, "pbStop", "Stop", "Cancel execution of the job", "Alt+S"},
        {ui.pbPause, "pbPause", "Pause", "Pause / Resume the running job", "Alt+P"},
        {ui.pbResetCounter, "pbResetCounter", "Reset Count", "Reset repeat count", ""},
        {ui.cbContinuous, "cbContinuous", "Run Continuously", "Run until stop or pause is pressed", ""},
        {ui.cbRepeat, "cbRepeat", "Repeat", "Repeat job the specified number of times", ""},
        {ui.cbStopAt, "cbStopAt", "Stop At",
         "When the count gets to this number, halt operation - Useful for externally triggered jobs", ""},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(r.button->objectName(), QString::fromLatin1(r.name));
        EXPECT_EQ(r.button->text(), QString::fromLatin1(r.text));
        EXPECT_EQ(r.button->toolTip(), QString::fromLatin1(r.tip));
        EXPECT_EQ(r.button->shortcut(), QKeySequence(QString::fromLatin1(r.shortcut)));
        // One comparison for both directions: Start must not have strong focus, and the other
        // buttons must have it.
        EXPECT_EQ(r.button->focusPolicy() == Qt::StrongFocus, r.button != ui.pbStart)
            << "Start takes no keyboard focus under NoStartKeyboardFocus";
    }
    EXPECT_EQ(ui.lbCounter->toolTip(), QStringLiteral("Current full job cycles that have occurred "));
    EXPECT_EQ(ui.lbCounter->text(), QStringLiteral("Count: 0"));
    EXPECT_EQ(ui.sbRepeatCount->toolTip(), QStringLiteral("Job repeat count"));
    EXPECT_EQ(ui.sbStopAt->toolTip(), ui.cbStopAt->toolTip());
    for (QSpinBox *box : {ui.sbRepeatCount, ui.sbStopAt}) {
        EXPECT_EQ(box->minimum(), 1);
        EXPECT_EQ(box->maximum(), 1000);
        EXPECT_FALSE(box->isEnabled());
    }
    EXPECT_FALSE(ui.pbPause->isEnabled());
    EXPECT_FALSE(ui.pbStop->isEnabled());
    EXPECT_TRUE(ui.pbFrame->isCheckable() && ui.pbOFrame->isCheckable() && ui.pbCFrame->isCheckable());
    EXPECT_EQ(ui.lblModeStatus->text(), QStringLiteral("Mode Status Here"));
    EXPECT_EQ(ui.lblModeStatus->font().weight(), QFont::Bold);
    EXPECT_EQ(ui.lblModeStatus->alignment(), Qt::AlignCenter);
    EXPECT_EQ(ui.buttonBox->standardButtons(), QDialogButtonBox::Close);

    for (QPushButton *b : {ui.pbFrame, ui.pbOFrame, ui.pbCFrame, ui.pbStart, ui.pbStop, ui.pbPause}) {
        SCOPED_TRACE(b->objectName().toStdString());
        EXPECT_EQ(b->sizePolicy().horizontalPolicy(), QSizePolicy::Minimum);
        EXPECT_EQ(b->sizePolicy().verticalPolicy(), QSizePolicy::MinimumExpanding);
        // 16777215 is Qt's largest widget size, so the width is unlimited and just the height is
        // capped, at 60.
        EXPECT_EQ(b->maximumSize(), QSize(16777215, 60));
        EXPECT_EQ(b->minimumWidth(), 50);
    }
    EXPECT_EQ(ui.pbStart->minimumHeight(), 40);

    // The places of the table.
    int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
    // getItemPosition writes through pointers, so the four outer variables serve as its output.
    // The array holds row, column, row span and column span, in the order of the Cell values
    // below.
    const auto at = [&](QGridLayout *grid, QWidget *w) {
        grid->getItemPosition(grid->indexOf(w), &row, &column, &rowSpan, &columnSpan);
        return std::array<int, 4>{row, column, rowSpan, columnSpan};
    };
    using Cell = std::array<int, 4>;
    EXPECT_EQ(at(ui.gridLayout_2, ui.cbIndividually), (Cell{0, 0, 1, 1}));
    EXPECT_EQ(at(ui.gridLayout_2, ui.cbImageBounds), (Cell{0, 1, 1, 1}));
    EXPECT_EQ(at(ui.gridLayout_2, ui.cbOutsideOnly), (Cell{2, 0, 1, 1}));
    EXPECT_EQ(at(ui.gridLayout_2, ui.cbToolLayersOnly), (Cell{2, 1, 1, 1}));
    EXPECT_EQ(at(ui.gridLayout_2, ui.pbStart), (Cell{5, 0, 1, 2}));
    EXPECT_EQ(at(ui.gridLayout_2, ui.pbStop), (Cell{7, 0, 1, 1}));
    EXPECT_EQ(at(ui.gridLayout_2, ui.pbPause), (Cell{7, 1, 1, 1}));
    EXPECT_EQ(at(ui.gridLayout_2, ui.pbResetCounter), (Cell{8, 1, 1, 1}));
    EXPECT_EQ(at(ui.gridLayout_2, ui.cbContinuous), (Cell{9, 0, 1, 1}));
    EXPECT_EQ(at(ui.gridLayout_2, ui.lbCounter), (Cell{9, 1, 1, 1}));
    EXPECT_EQ(at(ui.gridLayout_2, ui.cbRepeat), (Cell{10, 0, 1, 1}));
    EXPECT_EQ(at(ui.gridLayout_2, ui.sbRepeatCount), (Cell{10, 1, 1, 1}));
    EXPECT_EQ(at(ui.gridLayout_2, ui.cbStopAt), (Cell{11, 0, 1, 1}));
    EXPECT_EQ(at(ui.gridLayout_2, ui.sbStopAt), (Cell{11, 1, 1, 1}));
    EXPECT_EQ(at(ui.gridLayout, ui.lblModeStatus), (Cell{1, 0, 1, 2}));
    EXPECT_EQ(at(ui.gridLayout, ui.buttonBox), (Cell{2, 0, 1, 2}));
    EXPECT_EQ(ui.verticalLayout->indexOf(ui.pbFrame), 0);
    EXPECT_EQ(ui.verticalLayout->indexOf(ui.pbOFrame), 1);
    EXPECT_EQ(ui.verticalLayout->indexOf(ui.pbCFrame), 2);
    for (QSpacerItem *spacer : {ui.verticalSpacer, ui.verticalSpacer_2}) {
        EXPECT_EQ(spacer->sizeHint(), QSize(20, 40));
        EXPECT_EQ(spacer->sizePolicy().verticalPolicy(), QSizePolicy::Expanding);
    }
    EXPECT_EQ(ui.gridLayout->columnStretch(0), 1);
    EXPECT_EQ(ui.gridLayout->columnStretch(1), 1);

    // Tab order, from Bounds on.
    const QList<QWidget *> order{ui.pbFrame,   ui.pbOFrame,       ui.pbCFrame, ui.cbIndividually, ui.cbOutsideOnly,
                                 ui.cbImageBounds, ui.cbToolLayersOnly, ui.pbStart, ui.pbStop, ui.pbPause,
                                 ui.pbResetCounter, ui.cbContinuous, ui.cbRepeat, ui.sbRepeatCount};
    // The focus chain is a ring that also holds widgets outside this list. The inner loop steps
    // over those and stops when it is back at its start, so a broken chain fails the check and
    // does not hang the test.
    for (qsizetype i = 0; i + 1 < order.size(); ++i) {
        QWidget *next = order[i]->nextInFocusChain();
        while (!order.contains(next) && next != order[i])
            next = next->nextInFocusChain();
        EXPECT_EQ(next, order[i + 1]) << order[i]->objectName().toStdString();
    }

    d.show();
    ui.buttonBox->button(QDialogButtonBox::Close)->click();
    // Close carries the reject role, so the caller can tell it from a window that was accepted to
    // start a job.
    EXPECT_EQ(d.result(), QDialog::Rejected);
}

TEST_F(FrameAdvancedTest, EachShortcutFiresOnlyItsOwnCommand)
{
    auto shape = keep(square(10, 10, 20));
    auto d = open({shape});
    const Ui_FrameAdvanced &ui = d->form();
    d->show();
    // Qt delivers shortcuts to the active window only, so the presses below would do nothing
    // before the window is active.
    QApplication::setActiveWindow(d.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(d.get()));
    // Starts in Contour so that Alt+R has something to change. Each of the three presses then
    // leads to a mode other than the one before it, and a shortcut that does nothing is noticed.
    d->setFrameMode(FrameAdvanced::kModeContour);

    // A button's shortcut clicks it after its press animation.
    const auto press = [&](Qt::Key key, Qt::KeyboardModifiers mods) {
        QTest::keyClick(d.get(), key, mods);
        QTest::qWait(kAnimatedClickMs);
    };
    press(Qt::Key_R, Qt::AltModifier);
    EXPECT_EQ(d->frameMode, FrameAdvanced::kModeBounds);
    press(Qt::Key_R, Qt::AltModifier | Qt::ShiftModifier);
    EXPECT_EQ(d->frameMode, FrameAdvanced::kModeHull);
    press(Qt::Key_C, Qt::AltModifier);
    EXPECT_EQ(d->frameMode, FrameAdvanced::kModeContour);
    EXPECT_EQ(galvo.jobs, 0);
    EXPECT_EQ(galvo.count(QStringLiteral("Stop")), 0);
    EXPECT_EQ(galvo.count(QStringLiteral("Pause")), 0);

    // Long enough to keep the run going through the waits of the next presses, so Pause and Stop
    // meet a running job.
    galvo.busyPollsPerRun = 1000000;
    press(Qt::Key_F2, Qt::NoModifier);
    EXPECT_TRUE(d->running);
    EXPECT_EQ(galvo.jobs, 1);
    EXPECT_EQ(d->frameMode, FrameAdvanced::kModeContour);
    press(Qt::Key_P, Qt::AltModifier);
    EXPECT_EQ(galvo.count(QStringLiteral("Pause")), 1);
    EXPECT_EQ(galvo.count(QStringLiteral("Stop")), 0);
    press(Qt::Key_S, Qt::AltModifier);
    EXPECT_EQ(galvo.count(QStringLiteral("Stop")), 1);
    EXPECT_EQ(galvo.count(QStringLiteral("Pause")), 1);
    EXPECT_EQ(galvo.jobs, 1);
    // Stop clears the driver's countdown, and a later tick sees it idle and ends the run, so this
    // has to be waited for.
    EXPECT_TRUE(spinUntil([&] { return !d->running && !ui.pbStop->isEnabled(); }));
}

TEST_F(FrameAdvancedTest, OptionsComeFromThePreferencesAndGoBackToThem)
{
    AppPrefs &p = *appGlobals.prefs;
    // Every value set here is the opposite of, or differs from, what the controls are given
    // further down, so an option that is not written back shows.
    p.Frame_Mode = 2;
    p.Frame_Individually = false;
    p.Frame_OutsideOnly = false;
    p.Frame_ImageBounds = true;
    p.Frame_ToolsOnly = true;
    {
        // The window lives in a block of its own because the preferences are checked after its
        // destruction.
        FrameAdvanced d;
        const Ui_FrameAdvanced &ui = d.form();
        EXPECT_EQ(d.frameMode, 2);
        EXPECT_TRUE(ui.pbOFrame->isChecked());
        EXPECT_FALSE(ui.cbIndividually->isChecked());
        EXPECT_FALSE(ui.cbOutsideOnly->isChecked());
        EXPECT_TRUE(ui.cbImageBounds->isChecked());
        EXPECT_TRUE(ui.cbToolLayersOnly->isChecked());
        ui.pbCFrame->click();
        ui.cbIndividually->setChecked(true);
        ui.cbOutsideOnly->setChecked(true);
        ui.cbImageBounds->setChecked(false);
        ui.cbToolLayersOnly->setChecked(false);
    }
    EXPECT_EQ(p.Frame_Mode, 3);
    EXPECT_TRUE(p.Frame_Individually);
    EXPECT_TRUE(p.Frame_OutsideOnly);
    EXPECT_FALSE(p.Frame_ImageBounds);
    EXPECT_FALSE(p.Frame_ToolsOnly);
}

// --- The outline lists ---

// Nested squares, a triangle, a tool-layer square and a group of one square.
TEST_F(FrameAdvancedTest, SevenListsOfOneJob)
{
    auto outer = keep(square(10, 10, 40));
    auto inner = keep(square(20, 20, 10));
    auto triangle = keep(polygon({{60, 10}, {80, 10}, {70, 30}}));
    // Lies on a tool layer, so it is the one shape that belongs in ToolContours.
    auto tool = keep(square(100, 10, 10, kFirstToolSlot));
    auto group = std::make_unique<GroupShape>();
    // Ownership passes to the group with addChild. The group's bounds are updated after that, so
    // that they take in the new child.
    PathShape *member = square(120, 60, 10).release();
    group->addChild(member, false);
    group->updateBounds();
    auto d = open({outer, inner, triangle, tool, group.get()}, true, true, false);

    using O = FrameAdvanced::Outline;
    // One rectangle round everything: the outer square gives the low corner (10, 10), and the
    // group's member, which ends at (130, 70), the high one. It has four points, no marker and no
    // repeated first point.
    EXPECT_TRUE(sameList(d->outlines[O::Bounds], pts({{10, 10}, {130, 10}, {130, 70}, {10, 70}})));
    // Four closed rectangles, each led by a marker. The inner square has none, because the outer
    // one encloses it.
    EXPECT_TRUE(sameList(d->outlines[O::BoundsEach],
                         pts({{-10, -10}, {50, 10}, {50, 50}, {10, 50}, {10, 10},
                              {-60, -10}, {80, 10}, {80, 30}, {60, 30}, {60, 10},
                              {-100, -10}, {110, 10}, {110, 20}, {100, 20}, {100, 10},
                              {-120, -60}, {130, 60}, {130, 70}, {120, 70}, {120, 60}})));
    // The corners at (60, 10) and (80, 10) lie on the straight edge from (10, 10) to (110, 10), so
    // the hull leaves them out and has six points.
    EXPECT_TRUE(sameList(d->outlines[O::Hull], pts({{130, 70}, {120, 70}, {10, 50}, {10, 10}, {110, 10}, {130, 60}})));
    // Each hull begins at its point with the largest x, and with the larger y where two are equal:
    // (50, 50) for the outer square, (80, 10) for the triangle.
    EXPECT_TRUE(sameList(d->outlines[O::HullEach],
                         pts({{-50, -50}, {10, 50}, {10, 10}, {50, 10}, {50, 50},
                              {-80, -10}, {70, 30}, {60, 10}, {80, 10},
                              {-110, -20}, {100, 20}, {100, 10}, {110, 10}, {110, 20},
                              {-130, -70}, {120, 70}, {120, 60}, {130, 60}, {130, 70}})));
    const QList<Point2> outerContours = pts({{-10, -10}, {50, 10}, {50, 50}, {10, 50}, {10, 10},
                                             {-60, -10}, {80, 10}, {70, 30}, {60, 10},
                                             {-100, -10}, {110, 10}, {110, 20}, {100, 20}, {100, 10},
                                             {-120, -60}, {130, 60}, {130, 70}, {120, 70}, {120, 60}});
    EXPECT_TRUE(sameList(d->outlines[O::OuterContours], outerContours));
    QList<Point2> all = outerContours;
    // The inner square goes in at index 5, right after the five points of the outer one. The outer
    // contour ends at (10, 10), from where (20, 20) is nearer than the triangle's start at (60,
    // 10).
    all.insert(5, {-20, -20});
    all.insert(6, {30, 20});
    all.insert(7, {30, 30});
    all.insert(8, {20, 30});
    all.insert(9, {20, 20});
    EXPECT_TRUE(sameList(d->outlines[O::AllContours], all));
    // The start of a tool contour stands twice, once as the marker and once as an ordinary point,
    // so the polyline has six entries where the other closed squares have five.
    EXPECT_TRUE(sameList(d->outlines[O::ToolContours],
                         pts({{-100, -10}, {100, 10}, {110, 10}, {110, 20}, {100, 20}, {100, 10}})));
    EXPECT_NEAR(d->shapesBounds.x, 10, kTol);
    EXPECT_NEAR(d->shapesBounds.width, 120, kTol);
    // The group counts as one shape here; its member is not listed separately.
    EXPECT_EQ(d->topLevelShapes.size(), 5);
}

TEST_F(FrameAdvancedTest, TheModeAndTheBoxesChooseTheList)
{
    auto shape = keep(square(10, 10, 20));
    auto d = open({shape}, true, true, false);
    const Ui_FrameAdvanced &ui = d->form();
    using O = FrameAdvanced::Outline;
    struct Row
    {
        int mode;
        bool each;
        bool outside;
        bool tools;
        int list; // -1: none
    };
    // Tool layers override the mode and the other boxes. Otherwise the mode picks the kind, and
    // for bounds and hull the Individually box, for contours the Outside box, picks the variant.
    // Mode 0 selects nothing, and the unknown mode 7 ends up at Bounds.
    const Row rows[] = {
        {1, false, false, false, O::Bounds},      {1, true, false, false, O::BoundsEach},
        {2, false, true, false, O::Hull},         {2, true, true, false, O::HullEach},
        {3, true, true, false, O::OuterContours}, {3, true, false, false, O::AllContours},
        {1, true, true, true, O::ToolContours},   {3, false, false, true, O::ToolContours},
        {0, true, true, false, -1},               {7, false, false, false, O::Bounds},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(testing::Message() << "mode " << r.mode << " each " << r.each << " outside " << r.outside
                                        << " tools " << r.tools);
        ui.cbIndividually->setChecked(r.each);
        ui.cbOutsideOnly->setChecked(r.outside);
        ui.cbToolLayersOnly->setChecked(r.tools);
        d->setFrameMode(r.mode);
        // Compares addresses: the selection points into the window's own lists, so it stays
        // current when their contents are rebuilt.
        EXPECT_EQ(d->selectedOutline, r.list < 0 ? nullptr : &d->outlines[size_t(r.list)]);
        // Checked against the window's mode and not the row's, which also covers a mode the window
        // has replaced. Individually has no use with contours, and Outside has one only there.
        EXPECT_EQ(ui.cbIndividually->isEnabled(), d->frameMode != 3);
        EXPECT_EQ(ui.cbOutsideOnly->isEnabled(), d->frameMode == 3);
    }
}

// What has no outline of its own is framed as the lists allow, without a fault.
TEST_F(FrameAdvancedTest, ShapesWithoutOutlinesLeaveTheListsSound)
{
    struct Row
    {
        const char *what;
        // Fills the vector that owns the shapes and returns plain pointers in the order the window
        // is to receive them.
        std::function<QList<Shape *>(std::vector<std::unique_ptr<Shape>> &)> make;
        int boundsPoints;
        int contourPolylines;
    };
    const Row rows[] = {
        {"a path without vertices beside a square",
         [](std::vector<std::unique_ptr<Shape>> &keep) {
             // The path without vertices adds neither a corner nor a contour, so the result is
             // that of the square alone.
             keep.emplace_back(new PathShape);
             keep.emplace_back(square(10, 10, 5).release());
             return QList<Shape *>{keep[0].get(), keep[1].get()};
         },
         4, 1},
        {"an empty group",
         [](std::vector<std::unique_ptr<Shape>> &keep) {
             keep.emplace_back(new GroupShape);
             return QList<Shape *>{keep[0].get()};
         },
         0, 0},
        {"collinear points",
         [](std::vector<std::unique_ptr<Shape>> &keep) {
             // Three points on a line still give a bounds rectangle of four points, with no
             // height, and one contour.
             keep.emplace_back(polygon({{10, 10}, {20, 10}, {30, 10}}).release());
             return QList<Shape *>{keep[0].get()};
         },
         4, 1},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.what);
        std::vector<std::unique_ptr<Shape>> shapes;
        const QList<Shape *> list = r.make(shapes);
        auto d = open(list, true, true, false);
        EXPECT_EQ(d->outlines[FrameAdvanced::Bounds].size(), r.boundsPoints);
        EXPECT_EQ(polylines(d->outlines[FrameAdvanced::AllContours], {}).size(), r.contourPolylines);
        for (const QList<Point2> &l : d->outlines)
            for (Point2 p : l)
                EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
        if (!d->outlines[FrameAdvanced::Hull].isEmpty()) {
            // A hull of collinear points is its two ends.
            EXPECT_LE(d->outlines[FrameAdvanced::Hull].size(), 4);
        }
        // The window still points at the shapes of this round, so it closes before their vector
        // goes.
        d.reset();
    }
}

// --- Keyboard ---

TEST_F(FrameAdvancedTest, KeysMoveRotateScaleAndCycle)
{
    AppPrefs &p = *appGlobals.prefs;
    // Three different increments, so the offset in a row tells which modifier was applied. Ctrl
    // and Shift together move 0.2, which is none of the three.
    p.ControlMoveIncrement = 2.0f;
    p.NormalMoveIncrement = 5.0f;
    p.ShiftMoveIncrement = 20.0f;
    struct Row
    {
        const char *what;
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        bool mirrorX;
        bool mirrorY;
        Point2 offset;
        float scale;
        float angleDeg;
    };
    // In a mirrored view the sign of the move turns round, so the frame goes the way the arrow
    // points on the screen. Rotation is 15 degrees, 45 with Shift and 5 with Ctrl. The > key is
    // listed beside the period because Shift and period may arrive as that character.
    const Row rows[] = {
        {"Right", Qt::Key_Right, Qt::NoModifier, false, false, {5, 0}, 1, 0},
        {"Ctrl+Shift+Right", Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier, false, false, {0.2f, 0}, 1, 0},
        {"Ctrl+Left", Qt::Key_Left, Qt::ControlModifier, false, false, {-2, 0}, 1, 0},
        {"Shift+Up", Qt::Key_Up, Qt::ShiftModifier, false, false, {0, 20}, 1, 0},
        {"Right mirrored in X", Qt::Key_Right, Qt::NoModifier, true, false, {-5, 0}, 1, 0},
        {"Up mirrored in Y", Qt::Key_Up, Qt::NoModifier, false, true, {0, -5}, 1, 0},
        {"Shift+.", Qt::Key_Period, Qt::ShiftModifier, false, false, {0, 0}, 1, 45},
        {"Ctrl+,", Qt::Key_Comma, Qt::ControlModifier, false, false, {0, 0}, 1, -5},
        {">", Qt::Key_Greater, Qt::NoModifier, false, false, {0, 0}, 1, 15},
        {"Page Up", Qt::Key_PageUp, Qt::NoModifier, false, false, {0, 0}, 1.05f, 0},
        {"Ctrl+Shift+Page Down", Qt::Key_PageDown, Qt::ControlModifier | Qt::ShiftModifier, false, false, {0, 0},
         0.99f, 0},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.what);
        p.ViewMirrorX = r.mirrorX;
        p.ViewMirrorY = r.mirrorY;
        // Far enough from every edge of the 200 mm workspace for the longest move of 20 to be
        // accepted.
        auto shape = keep(square(80, 80, 20));
        auto d = open({shape}, true, true, false);
        QTest::keyClick(d->form().pbFrame, r.key, r.mods);
        EXPECT_TRUE(near(d->offset, r.offset)) << d->offset.x << "," << d->offset.y;
        EXPECT_NEAR(d->scale, r.scale, 1e-5);
        // The window keeps its angle in radians, while the table gives degrees.
        EXPECT_NEAR(d->angle, r.angleDeg * kPi / 180.0, 1e-5);
    }
    p.ViewMirrorX = p.ViewMirrorY = false;

    auto shape = keep(square(80, 80, 20));
    auto d = open({shape}, true, true, false);
    d->setFrameMode(1);
    for (int expected : {2, 3, 1, 2}) {
        // The key goes to a checkbox that has nothing to do with the mode, which shows that the
        // window takes it whichever control has the focus.
        QTest::keyClick(d->form().cbRepeat, Qt::Key_F1);
        EXPECT_EQ(d->frameMode, expected);
    }
    // Page Down below 0.1 gives 1.
    d->scale = 0.12f;
    // With Shift the step is 0.1, so 0.12 would fall to 0.02, and the scale returns to 1. The key
    // goes to the Start button, another control that must not swallow it.
    QTest::keyClick(d->form().pbStart, Qt::Key_PageDown, Qt::ShiftModifier);
    EXPECT_FLOAT_EQ(d->scale, 1.0f);
}

TEST_F(FrameAdvancedTest, AMovePastTheWorkspaceEdgeIsRefused)
{
    auto shape = keep(square(kSpace - 22, 10, 20)); // 2 mm from the right edge
    auto d = open({shape}, true, false, false);
    // The square ends at 198, and a step of 5 would take it to 203. The move is refused as a whole
    // and not shortened to the 2 mm that are left.
    QTest::keyClick(d->form().pbFrame, Qt::Key_Right);
    EXPECT_TRUE(near(d->offset, {0, 0}));
    // A step of 1 ends at 199 and is accepted, so the refusal before it depended on the distance
    // and did not block later moves.
    QTest::keyClick(d->form().pbFrame, Qt::Key_Right, Qt::ControlModifier);
    EXPECT_TRUE(near(d->offset, {1, 0}));
    QTest::keyClick(d->form().pbFrame, Qt::Key_Left);
    EXPECT_TRUE(near(d->offset, {-4, 0}));
    // The lower edge is at 10, so 20 down would reach -10. The x offset of the earlier moves has
    // to survive the refusal.
    QTest::keyClick(d->form().pbFrame, Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_TRUE(near(d->offset, {-4, 0})) << "10 mm from the bottom: 20 is too far";
}

// The lists never carry the offset, with or without the document following: list plus offset
// lies where the job would be marked.
TEST_F(FrameAdvancedTest, ListPlusOffsetLiesOnTheJob)
{
    for (bool toDocument : {true, false}) {
        SCOPED_TRACE(toDocument ? "applied to the document" : "outline only");
        auto outer = keep(square(50, 50, 40));
        auto tool = keep(square(60, 60, 10, kFirstToolSlot));
        auto d = open({outer, tool}, true, toDocument, false);
        // With this box off the window traces other outlines than the tool ones. ToolContours is
        // filled all the same and is checked below.
        d->form().cbToolLayersOnly->setChecked(false);
        QTest::keyClick(d->form().pbFrame, Qt::Key_Right);
        QTest::keyClick(d->form().pbFrame, Qt::Key_Up, Qt::ControlModifier);
        QTest::keyClick(d->form().pbFrame, Qt::Key_PageUp, Qt::ShiftModifier); // scale 1.1
        // Toggling this box makes the window rebuild its lists from the shapes as they lie now. If
        // the move were then counted twice or lost, the sums below would be off.
        d->form().cbImageBounds->setChecked(true);
        EXPECT_TRUE(near(d->offset, {5, 1}));

        // With the document following, the shapes now lie scaled about the centre (70, 70)
        // and moved; without, they stay, and the frame is only moved.
        const float s = toDocument ? 1.1f : 1.0f;
        // Where a document point should be marked. With s = 1.1, (50, 50) goes to 70 - 22 + 5 = 53
        // and 70 - 22 + 1 = 49; with s = 1 it goes to (55, 51).
        const auto place = [&](Point2 q) {
            return Point2{70 + (q.x - 70) * s + 5, 70 + (q.y - 70) * s + 1};
        };
        const Rect2 b = d->shapesBounds;
        EXPECT_TRUE(near({b.x + d->offset.x, b.y + d->offset.y}, place({50, 50})));
        EXPECT_TRUE(near({b.x + b.width + d->offset.x, b.y + b.height + d->offset.y}, place({90, 90})));
        const QList<QList<Point2>> tools = polylines(d->outlines[FrameAdvanced::ToolContours], d->offset);
        ASSERT_EQ(tools.size(), 1);
        EXPECT_TRUE(near(tools[0].first(), place({60, 60})));
        // Index 2 is the second corner, because a tool contour repeats its start after the marker.
        EXPECT_TRUE(near(tools[0][2], place({70, 60})));
        if (toDocument) {
            // Here the shape itself has been moved. Its own bounds already contain the offset,
            // while the window's stored bounds leave it out.
            const Rect2 now = outer->bounds();
            EXPECT_TRUE(near({now.x, now.y}, place({50, 50})));
        } else {
            EXPECT_TRUE(near({outer->bounds().x, outer->bounds().y}, {50, 50}));
        }
        d.reset();
    }
}

TEST_F(FrameAdvancedTest, ClosingLeavesOneUndoStepForTheWholeTransformation)
{
    auto shape = keep(square(50, 50, 20));
    const Rect2 before = shape->bounds();
    auto d = open({shape}, true, true, false);
    // Two moves right, one up and a rotation: four key presses that have to end as a single undo
    // step.
    for (Qt::Key k : {Qt::Key_Right, Qt::Key_Right, Qt::Key_Up, Qt::Key_Period})
        QTest::keyClick(d->form().pbFrame, k);
    EXPECT_FALSE(near({shape->bounds().x, shape->bounds().y}, {before.x, before.y}));
    EXPECT_FALSE(appGlobals.undoStack.canUndo()) << "pending until the window closes";
    d.reset();
    EXPECT_EQ(appGlobals.undoStack.undoNames().size(), 1);
    appGlobals.undoStack.undo();
    EXPECT_TRUE(near({shape->bounds().x, shape->bounds().y}, {before.x, before.y}));
    // The size is checked because of the rotation: the bounds of a 20 mm square turned by 15
    // degrees are about 24.5 mm wide, so an undo that restored just the position would fail here.
    EXPECT_TRUE(near({shape->bounds().width, shape->bounds().height}, {before.width, before.height}));
    EXPECT_FALSE(appGlobals.undoStack.canUndo());
}

// --- The tick ---

TEST_F(FrameAdvancedTest, TheOutlineGoesToTheDriverOncePerChange)
{
    // An output centre of 80 on axis 1 in a field of 100 lies 80 - 50 = 30 from the field's
    // centre, which gives the rotary offset (0, 30). It is set before the window opens.
    galvo.galvoRotary.axis = 1;
    galvo.galvoRotary.outputCenter = 80.0f;
    galvo.rotaryConfigOn = true;
    galvo.fieldSize = 100.0f;
    auto shape = keep(square(50, 50, 20));
    auto d = open({shape}, true, false);
    EXPECT_TRUE(near(d->rotaryOffset, {0, 30}));
    // Five loop calls mean that several ticks have passed, so the single frame below shows that an
    // unchanged outline is not sent again.
    ASSERT_TRUE(spinUntil([&] { return galvo.count(QStringLiteral("RunFrameLoop")) >= 5; }));
    ASSERT_EQ(galvo.frames.size(), 1);
    EXPECT_EQ(galvo.frames[0].points, d->outlines[FrameAdvanced::BoundsEach]);
    EXPECT_EQ(galvo.frames[0].offset, QPointF(0, 30));

    QTest::keyClick(d->form().pbFrame, Qt::Key_Right);
    ASSERT_TRUE(spinUntil([&] { return galvo.frames.size() == 2; }));
    // The driver gets the sum of the key move (5, 0) and the rotary offset (0, 30).
    EXPECT_EQ(galvo.frames[1].offset, QPointF(5, 30));
    d->form().pbCFrame->click();
    ASSERT_TRUE(spinUntil([&] { return galvo.frames.size() == 3; }));
    EXPECT_EQ(galvo.frames[2].points, d->outlines[FrameAdvanced::OuterContours]);
    // Leaves time for more ticks, so that a frame sent a second time would be counted.
    spinFor(50);
    EXPECT_EQ(galvo.frames.size(), 3);

    // The pause text follows the driver within a tick and is not rewritten while it stays.
    galvo.paused = true;
    ASSERT_TRUE(spinUntil([&] { return d->form().pbPause->text() == QStringLiteral("Resume"); }, 200));
    // A marker text put in by hand: a window that wrote the label on each tick would replace it
    // during the wait.
    d->form().pbPause->setText(QStringLiteral("mark"));
    spinFor(30);
    EXPECT_EQ(d->form().pbPause->text(), QStringLiteral("mark"));
    galvo.paused = false;
    ASSERT_TRUE(spinUntil([&] { return d->form().pbPause->text() == QStringLiteral("Pause"); }, 200));

    // Disconnected: the driver hears nothing, the keys still move the frame.
    galvo.connected = false;
    // Lets the window notice the lost connection before the calls are counted.
    spinFor(20);
    const int calls = int(galvo.calls.size());
    QTest::keyClick(d->form().pbFrame, Qt::Key_Left);
    spinFor(50);
    EXPECT_EQ(galvo.calls.size(), calls);
    // The move left cancels the earlier move right, which shows that the key was handled although
    // nothing was sent.
    EXPECT_TRUE(near(d->offset, {0, 0}));
}

TEST_F(FrameAdvancedTest, RepeatCountsRunsAndGoesBackToFraming)
{
    auto shape = keep(square(50, 50, 20));
    auto d = open({shape});
    const Ui_FrameAdvanced &ui = d->form();
    testsupport::LaserEventRecorder events;
    // The window holds this global flag while it is open. The end of the test checks that
    // destroying the window clears it.
    EXPECT_TRUE(galvoRunnerOpen);
    ui.cbRepeat->setChecked(true);
    ui.sbRepeatCount->setValue(3);
    // The first run has been taken by the time click returns, so waiting for running to turn false
    // cannot succeed too early.
    ui.pbStart->click();
    ASSERT_TRUE(spinUntil([&] { return !d->running; }));
    EXPECT_EQ(galvo.jobs, 3);
    EXPECT_EQ(FrameAdvanced::frameRunCount, 3);
    EXPECT_EQ(ui.lbCounter->text(), QStringLiteral("Count: 3"));
    // FinishSequence belongs to a completed run, so it follows the counter and not the number of
    // clicks.
    EXPECT_EQ(galvo.count(QStringLiteral("FinishSequence")), 3);
    EXPECT_EQ(plansMade, 1) << "one plan for the series";
    EXPECT_FALSE(ui.pbStop->isEnabled());
    ASSERT_TRUE(spinUntil([&] { return galvo.calls.last() == QStringLiteral("RunFrameLoop"); }));
    int completed = 0;
    // Each recorded event is a pair with the type first. The comparison adds 1 for a match, and
    // take empties the recorder.
    for (const auto &e : events.take())
        completed += e.first == int(LaserEventType::JobCompleted);
    EXPECT_EQ(completed, 3);
    EXPECT_GE(galvo.count(QStringLiteral("ResetFrameShapes")), 2);

    // At 3 already, Repeat 3 runs once.
    ui.pbStart->click();
    ASSERT_TRUE(spinUntil([&] { return !d->running; }));
    EXPECT_EQ(galvo.jobs, 4);
    EXPECT_EQ(FrameAdvanced::frameRunCount, 4);
    // One flag for each job, noted by the driver when it took the job: three from the first series
    // and one from the single run.
    EXPECT_EQ(galvo.jobSequenceFlags, QList<bool>({true, true, true, true}))
        << "every run from the window is part of its sequence";
    d.reset();
    EXPECT_FALSE(galvoRunnerOpen);
}

TEST_F(FrameAdvancedTest, StopAtRefusesTheFourthStartAndAnExternalOne)
{
    auto shape = keep(square(50, 50, 20));
    auto d = open({shape});
    const Ui_FrameAdvanced &ui = d->form();
    ui.cbStopAt->setChecked(true);
    ui.sbStopAt->setValue(3);
    for (int run = 1; run <= 3; ++run) {
        EXPECT_TRUE(ui.pbStart->isEnabled());
        // Called directly and not through the button, so that startJob itself is tested.
        d->startJob();
        ASSERT_TRUE(spinUntil([&] { return !d->running; }));
        EXPECT_EQ(FrameAdvanced::frameRunCount, run);
    }
    EXPECT_FALSE(ui.pbStart->isEnabled());
    // The button is disabled at this point, but a direct call still gets through to startJob,
    // which has to refuse by itself.
    d->startJob();
    galvo.externalStarts = 1;
    // The latch falls to 0 when the window reads it. The input was therefore seen and turned down,
    // and the wait after it would reveal a job started late.
    ASSERT_TRUE(spinUntil([&] { return galvo.externalStarts == 0; }));
    spinFor(30);
    EXPECT_EQ(galvo.jobs, 3);
    // Sets the count back to 0, which is below the limit of 3, so Start is offered again.
    ui.pbResetCounter->click();
    EXPECT_TRUE(ui.pbStart->isEnabled());
    EXPECT_EQ(ui.lbCounter->text(), QStringLiteral("Count: 0"));
}

TEST_F(FrameAdvancedTest, RunContinuouslyUntilStopAndAStopCountsNothing)
{
    auto shape = keep(square(50, 50, 20));
    auto d = open({shape});
    const Ui_FrameAdvanced &ui = d->form();
    testsupport::LaserEventRecorder events;
    ui.cbContinuous->setChecked(true);
    // Short runs, so that several jobs follow one another quickly before the long one below.
    galvo.busyPollsPerRun = 5;
    ui.pbStart->click();
    ASSERT_TRUE(spinUntil([&] { return galvo.jobs >= 4; }));
    EXPECT_TRUE(d->running);
    galvo.busyPollsPerRun = 1000000;
    // Earlier runs load 5 polls at most, so a value above 1000 proves that the long run has been
    // taken. Stop then falls inside that run and not between two.
    ASSERT_TRUE(spinUntil([&] { return galvo.busyLeft > 1000; }));
    QCoreApplication::processEvents();
    const int counted = FrameAdvanced::frameRunCount;
    // Throws away the events of the runs that finished, so the loop below sees just what follows
    // Stop.
    events.take();
    ui.pbStop->click();
    ASSERT_TRUE(spinUntil([&] { return !d->running; }));
    EXPECT_EQ(FrameAdvanced::frameRunCount, counted) << "the stopped run is not counted";
    for (const auto &e : events.take())
        EXPECT_NE(e.first, int(LaserEventType::JobCompleted));
    // The finished runs alone got a FinishSequence. The stopped one must get none.
    EXPECT_EQ(galvo.count(QStringLiteral("FinishSequence")), counted);
}

TEST_F(FrameAdvancedTest, ExternalInputsStartStopAndClose)
{
    auto shape = keep(square(50, 50, 20));
    auto d = open({shape});
    d->show();
    galvo.busyPollsPerRun = 1000000;
    // Stands for one pulse on the external start input; the window finds it on its next tick.
    galvo.externalStarts = 1;
    ASSERT_TRUE(spinUntil([&] { return d->running; }));
    EXPECT_EQ(galvo.jobs, 1);
    // A start latched during the run is consumed when framing resumes.
    galvo.externalStarts = 1;
    // Start and stop are both pending during the run. The stop has to win, and the waiting start
    // must not set off a second job once framing is back.
    galvo.externalStops = 1;
    ASSERT_TRUE(spinUntil([&] { return !d->running; }));
    EXPECT_EQ(galvo.count(QStringLiteral("Stop")), 1);
    EXPECT_EQ(galvo.externalStarts, 0);
    // Time for a second job to appear, if the latched start had been kept.
    spinFor(30);
    EXPECT_EQ(galvo.jobs, 1);
    EXPECT_EQ(FrameAdvanced::frameRunCount, 0);
    // The same input now arrives while the window is just framing, and there it closes the window
    // and does not stop a job.
    galvo.externalStops = 1;
    ASSERT_TRUE(spinUntil([&] { return !d->isVisible(); }));
}

TEST_F(FrameAdvancedTest, ZStepsRebuildThePlanAndChangingOutputDropsIt)
{
    auto shape = keep(square(50, 50, 20));
    auto d = open({shape});
    const Ui_FrameAdvanced &ui = d->form();
    ui.cbRepeat->setChecked(true);
    ui.sbRepeatCount->setValue(3);
    // Every repeat now reports a changed Z step. With three runs that makes the first plan and two
    // rebuilds, three in all.
    zChanged = true;
    ui.pbStart->click();
    ASSERT_TRUE(spinUntil([&] { return !d->running; }));
    EXPECT_EQ(galvo.jobs, 3);
    EXPECT_EQ(plansMade, 3) << "the first plan and one per changed repeat";
    EXPECT_NE(d->plan, nullptr) << "the plan stays for the next Start";

    // Reports the plan as out of date. The window then drops it after the run, where the first
    // series kept it for the next Start.
    stale = true;
    zChanged = false;
    ui.pbStart->click();
    ASSERT_TRUE(spinUntil([&] { return !d->running; }));
    EXPECT_EQ(d->plan, nullptr) << "the output changes from run to run";

    // A rebuild that showed the operator the offending shapes closes the window.
    FrameAdvanced::frameRunCount = 0;
    // The counter was set back first because it stood above 3, where Repeat 3 would run just once
    // and never reach a rebuild.
    zChanged = true;
    ui.pbStart->click();
    // Set after the click, so the first build succeeds and the rebuild before the second run is
    // the one that fails.
    failBuild = showMe = true;
    d->show();
    ASSERT_TRUE(spinUntil([&] { return !d->isVisible(); }));
    EXPECT_EQ(d->result(), QDialog::Accepted);
}

// --- Starting ---

TEST_F(FrameAdvancedTest, StartPathsEndAsTheirCaseAsks)
{
    struct Row
    {
        const char *what;
        // Called after the window is open and framing, so the condition appears at Start and not
        // while the window is being set up.
        std::function<void(FrameAdvancedTest &, FrameAdvanced &)> arrange;
        bool repeat;
        int jobs;
        QStringList shown;
        bool accepted;
        bool startRequested;
        bool startAfterClose;
    };
    // Each row is one way a click on Start can end: refused with a box, handed to the caller by
    // closing, or run here. Without repeat controls the window closes with startRequested, and
    // with the rotary on it closes with startAfterClose; neither takes a job itself.
    const Row rows[] = {
        {"door open", [](FrameAdvancedTest &t, FrameAdvanced &) { t.galvo.door = true; }, true, 0,
         {QStringLiteral("Cannot start with door open")}, false, false, false},
        {"no repeat controls", [](FrameAdvancedTest &, FrameAdvanced &) {}, false, 0, {}, true, true, false},
        {"rotary on", [](FrameAdvancedTest &t, FrameAdvanced &) { t.galvo.rotaryOn = true; }, true, 0, {}, true,
         false, true},
        {"checklist answered Yes",
         [](FrameAdvancedTest &t, FrameAdvanced &) {
             t.device.setBool(QStringLiteral("Checklist"), true);
             t.device.Checklist = QStringLiteral("Goggles on?");
             t.boxes.yesNoAnswers = {true};
         },
         true, 1, {QStringLiteral("Confirm Start")}, false, false, false},
        {"checklist answered No",
         [](FrameAdvancedTest &t, FrameAdvanced &) {
             t.device.setBool(QStringLiteral("Checklist"), true);
             t.device.Checklist = QStringLiteral("Goggles on?");
             t.boxes.yesNoAnswers = {false};
         },
         true, 0, {QStringLiteral("Confirm Start")}, false, false, false},
        {"a failed build", [](FrameAdvancedTest &t, FrameAdvanced &) { t.failBuild = true; }, true, 0, {}, false,
         false, false},
        {"a failed build that showed the shapes",
         [](FrameAdvancedTest &t, FrameAdvanced &) { t.failBuild = t.showMe = true; }, true, 0, {}, true, false,
         false},
        {"disconnected", [](FrameAdvancedTest &t, FrameAdvanced &) { t.galvo.connected = false; }, true, 0,
         {QStringLiteral("No device found")}, false, false, false},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.what);
        // Driver, device and boxes are shared by all rows, so what one row arranged is undone
        // before the next.
        galvo.door = galvo.rotaryOn = false;
        galvo.connected = true;
        galvo.jobs = 0;
        device.setBool(QStringLiteral("Checklist"), false);
        device.Checklist.clear();
        boxes.shown.clear();
        failBuild = showMe = false;
        auto shape = keep(square(50, 50, 20));
        auto d = open({shape}, r.repeat);
        d->show();
        r.arrange(*this, *d);
        // Clears what framing has recorded so far, so the loop counts below start from the click.
        galvo.calls.clear();
        d->form().pbStart->click();
        EXPECT_EQ(galvo.jobs, r.jobs);
        EXPECT_EQ(titles(boxes), r.shown);
        // Both are needed: an accepted result on a window that is still visible would not count as
        // closed.
        EXPECT_EQ(d->result() == QDialog::Accepted && !d->isVisible(), r.accepted);
        EXPECT_EQ(d->startRequested, r.startRequested);
        EXPECT_EQ(d->startAfterClose, r.startAfterClose);
        // Covers the refusals after which framing must go on. The rows with the door open or the
        // device gone are left out of this check.
        if (!r.accepted && r.jobs == 0 && galvo.connected && !galvo.door) {
            // Framing goes on.
            EXPECT_TRUE(d->framing());
            const int loops = galvo.count(QStringLiteral("RunFrameLoop"));
            EXPECT_TRUE(spinUntil([&] { return galvo.count(QStringLiteral("RunFrameLoop")) > loops; }));
        }
        // Lets the job of the row answered Yes finish before its window is destroyed. The result
        // is ignored, since the other rows are idle already.
        spinUntil([&] { return !d->running; });
        d.reset();
    }
}

TEST_F(FrameAdvancedTest, ADriverThatStaysBusyDoesNotHoldStartForever)
{
    auto shape = keep(square(50, 50, 20));
    auto d = open({shape});
    // Set after the window is open, so it affects the wait for a ready driver at Start and not the
    // opening.
    galvo.alwaysBusy = true;
    QElapsedTimer timer;
    timer.start();
    d->form().pbStart->click();
    // The click blocks while the window waits for the driver, so this time covers the whole wait.
    // It has to reach kReadyWaitMs and stay below 5.5 s.
    const qint64 took = timer.elapsed();
    EXPECT_LT(took, 5500);
    EXPECT_GE(took, FrameAdvanced::kReadyWaitMs);
    EXPECT_EQ(titles(boxes), QStringList{QStringLiteral("Laser busy")});
    EXPECT_EQ(galvo.jobs, 0);
    EXPECT_FALSE(d->running);
    // Giving up leaves the window framing as before, so the operator can press Start again.
    EXPECT_TRUE(d->framing());
    std::cout << "Start against a driver busy forever returned after " << took << " ms\n";
}

TEST_F(FrameAdvancedTest, ARefusedRunShowsOneBoxAndSendsNoMore)
{
    auto shape = keep(square(50, 50, 20));
    auto d = open({shape});
    // With continuous running on, a window that did not give up after a refusal would send the job
    // again on later ticks.
    d->form().cbContinuous->setChecked(true);
    galvo.refuseJobs = true;
    d->form().pbStart->click();
    // Many ticks fit into this time, so the single GenerateCuts call below shows that no retry
    // follows.
    spinFor(100);
    EXPECT_EQ(galvo.count(QStringLiteral("GenerateCuts")), 1);
    EXPECT_EQ(titles(boxes), QStringList{QStringLiteral("Transfer failed")});
    EXPECT_EQ(FrameAdvanced::frameRunCount, 0);
    EXPECT_FALSE(d->running);
    EXPECT_GT(galvo.count(QStringLiteral("RunFrameLoop")), 0);
}

TEST_F(FrameAdvancedTest, ADoorOpenedBetweenRepeatsStopsTheNext)
{
    auto shape = keep(square(50, 50, 20));
    auto d = open({shape});
    d->form().cbRepeat->setChecked(true);
    d->form().sbRepeatCount->setValue(3);
    // Holds the first run open until the test ends it by hand, which leaves time to open the door
    // during the run.
    galvo.busyPollsPerRun = 1000000;
    d->form().pbStart->click();
    ASSERT_EQ(galvo.jobs, 1);
    galvo.door = true;
    // Ends the run as if the card had finished it. No Stop is involved, so this run counts and the
    // window goes on to the next repeat.
    galvo.busyLeft = 0;
    galvo.busyPollsPerRun = 2;
    ASSERT_TRUE(spinUntil([&] { return !d->running; }));
    EXPECT_EQ(galvo.jobs, 1);
    // The completed run stays counted; the door prevents the second one without taking the first
    // away.
    EXPECT_EQ(FrameAdvanced::frameRunCount, 1);
    EXPECT_EQ(titles(boxes), QStringList{QStringLiteral("Cannot start with door open")});
}

TEST_F(FrameAdvancedTest, PauseAndResumeOnlyWhileRunning)
{
    auto shape = keep(square(50, 50, 20));
    auto d = open({shape});
    // The button is normally disabled while nothing runs. Enabling it by hand lets the click
    // through, so the handler's own check is what is tested.
    d->form().pbPause->setEnabled(true);
    d->form().pbPause->click();
    EXPECT_EQ(galvo.count(QStringLiteral("Pause")), 0);
    galvo.busyPollsPerRun = 1000000;
    d->form().pbStart->click();
    d->form().pbPause->click();
    EXPECT_EQ(galvo.count(QStringLiteral("Pause")), 1);
    galvo.door = true;
    // The driver is paused, so this click asks to resume. With the door open it must show the box
    // and leave the job paused.
    d->form().pbPause->click();
    EXPECT_EQ(galvo.count(QStringLiteral("Resume")), 0);
    EXPECT_EQ(titles(boxes), QStringList{QStringLiteral("Cannot resume with door open")});
    galvo.door = false;
    // The refusal has not changed the paused state, so with the door closed the same button
    // resumes.
    d->form().pbPause->click();
    EXPECT_EQ(galvo.count(QStringLiteral("Resume")), 1);
    // Ends the long run before the window is destroyed.
    d->form().pbStop->click();
}

// --- Status line ---

TEST_F(FrameAdvancedTest, ModeStatusInDeviceUnits)
{
    struct Row
    {
        int units;
        bool cylinder;
        int axis;
        bool convex;
        const char *text;
    };
    // Unit kind 0 gives millimetres and 2 gives inches: 60 / 25.4 = 2.3622, 150 / 25.4 = 5.90551
    // and 40 / 25.4 = 1.5748. The step count has no length unit and stays 10000.
    const Row rows[] = {
        {0, true, 0, true, "Cylinder Correction Enabled: Ø 60mm, Mirror Dist: 150mm, X axis, Convex"},
        {2, true, 1, false, "Cylinder Correction Enabled: Ø 2.3622in, Mirror Dist: 5.90551in, Y axis, Concave"},
        {0, false, 0, true, "Rotary Enabled: Ø 40mm, 10000 steps/rotation"},
        {2, false, 0, true, "Rotary Enabled: Ø 1.5748in, 10000 steps/rotation"},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.text);
        appGlobals.deviceUnits.setKind(r.units);
        galvo.cylinderOn = r.cylinder;
        galvo.cylinderAxis = r.axis;
        galvo.cylinderConvex = r.convex;
        // The rotary is on exactly when the cylinder is off, so each row has one source for its
        // text.
        galvo.rotaryConfigOn = !r.cylinder;
        FrameAdvanced d;
        d.protocol = &galvo;
        // Called directly on a bare window, with neither shapes nor ticks, so the text depends on
        // the driver's answers and the units alone.
        d.showModeStatus();
        EXPECT_EQ(d.form().lblModeStatus->text(), QString::fromUtf8(r.text));
        EXPECT_EQ(d.form().lblModeStatus->styleSheet(),
                  appGlobals.themeStyles.styleSheet(QStringLiteral("LabelStatusSuccess")));
    }
    // The device units are global, so the last row's inches must not reach the next test.
    appGlobals.deviceUnits.setKind(0);

    galvo.cylinderOn = false;
    galvo.rotaryConfigOn = true;
    galvo.fieldSize = 110.0f;
    struct Centre
    {
        int axis;
        float centre;
        Point2 offset;
    };
    // In a field of 110 the centre is at 55, so an output centre of 30 shifts the frame by 30 - 55
    // = -25, along x for axis 0 and along y for axis 1. A centre of -1 gives no shift.
    for (const Centre &c : {Centre{0, 30.0f, {-25, 0}}, Centre{1, 30.0f, {0, -25}}, Centre{0, -1.0f, {0, 0}}}) {
        galvo.galvoRotary.axis = c.axis;
        galvo.galvoRotary.outputCenter = c.centre;
        FrameAdvanced d;
        d.protocol = &galvo;
        d.showModeStatus();
        EXPECT_TRUE(near(d.rotaryOffset, c.offset)) << c.axis << " " << c.centre;
    }
    galvo.rotaryConfigOn = false;
    FrameAdvanced d;
    d.protocol = &galvo;
    d.showModeStatus();
    // With neither correction nor rotary the line is empty, so nothing of an earlier mode or of
    // the form's initial text is left.
    EXPECT_TRUE(d.form().lblModeStatus->text().isEmpty());
}

// --- Bitmaps and cylinders ---

TEST_F(FrameAdvancedTest, ImageBoundsFramesTheInk)
{
    struct Row
    {
        const char *what;
        bool negative;
        bool inked;
        Rect2 frame; // document mm
    };
    // A 100 x 100 pixel image drawn 50 x 50 mm at (20, 20): ink from pixel 20 to 60 across and
    // 40 to 80 down, white (or, negative, black) around it.
    const Row rows[] = {
        {"white margins", false, true, Rect2::fromCoords(30, 40, 50, 60)},
        {"negative", true, true, Rect2::fromCoords(30, 40, 50, 60)},
        {"all white", false, false, Rect2::fromCoords(20, 20, 70, 70)},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.what);
        QImage image(100, 100, QImage::Format_Grayscale8);
        image.fill(r.negative ? 0 : 255);
        if (r.inked) {
            // The painter has a block of its own, so painting has ended before the image is handed
            // to the shape.
            QPainter painter(&image);
            // One pixel is 0.5 mm, so columns 20 to 60 lie at 20 + 10 = 30 to 20 + 30 = 50, and
            // rows 40 to 80 at 40 to 60, as the table expects.
            painter.fillRect(20, 40, 40, 40, r.negative ? Qt::white : Qt::black);
        }
        CutSetting *layer = cutSettingAt(0, true);
        // The layer comes from the shared list, so its negative flag is noted here and put back at
        // the end of the round.
        const bool wasNegative = layer->negative;
        layer->negative = r.negative;
        BitmapShape bitmap;
        bitmap.cutSetting = layer;
        ASSERT_TRUE(bitmap.setImage(image, false, false, false));
        // The size and the half size are set together, because they have to agree: 50 and 25.
        bitmap.width = bitmap.height = 50.0f;
        bitmap.halfWidth = bitmap.halfHeight = 25.0f;
        // The translation places the middle of the image: 45 - 25 = 20 gives the low corner (20,
        // 20).
        bitmap.setTransform(Matrix2x3::fromTranslation({45, 45}));
        bitmap.updateBounds();
        auto d = open({&bitmap}, true, false, false);
        // First the full image of 50 mm, then the box is ticked, so the second result comes from
        // the box and not from the shape's own size.
        d->form().cbImageBounds->setChecked(false);
        EXPECT_NEAR(d->shapesBounds.width, 50, kTol);
        d->form().cbImageBounds->setChecked(true);
        const Rect2 b = d->shapesBounds;
        // One pixel is 0.5 mm, so 0.6 allows an edge to be one pixel off, and 1.2 allows that at
        // both ends of a side.
        EXPECT_NEAR(b.x, r.frame.x, 0.6) << b.x << " " << b.y << " " << b.width << " " << b.height;
        EXPECT_NEAR(b.y, r.frame.y, 0.6);
        EXPECT_NEAR(b.width, r.frame.width, 1.2);
        EXPECT_NEAR(b.height, r.frame.height, 1.2);
        layer->negative = wasNegative;
        // The window points at the bitmap, which is local to this round, so it closes first.
        d.reset();
    }
}

TEST_F(FrameAdvancedTest, CylinderOutlinesAreTheWarpedVertices)
{
    // The cylinder is set up before the window opens, because the outlines are already warped when
    // setShapes works them out.
    galvo.cylinderOn = true;
    galvo.cylinderAxis = 0;
    galvo.cylinderDiameter = 80.0f;
    galvo.cylinderMirror = 200.0f;
    galvo.fieldSize = 100.0f;
    device.Width = device.Height = 100.0f;
    auto shape = keep(square(40, 40, 20));
    auto d = open({shape}, true, false, false);
    d->form().cbOutsideOnly->setChecked(true);
    const QList<QList<Point2>> lines = polylines(d->outlines[FrameAdvanced::OuterContours], {});
    ASSERT_EQ(lines.size(), 1);
    CylinderWarp warp(true, 0, 80.0f, true, 200.0f, 100.0f);
    // The expected warp takes its range from a separate square of the same size, so it shares no
    // state with the shape in the window.
    auto copy = square(40, 40, 20);
    warp.computeRange({copy.get()});
    const QList<Point2> corners{{40, 40}, {60, 40}, {60, 60}, {40, 60}, {40, 40}};
    // Five points for the closed square: the warp moves the corners and puts no further points
    // between them.
    ASSERT_EQ(lines[0].size(), corners.size());
    // Guards against a test that proves nothing: if the warp left all points in place, the
    // comparison above would pass without any warping.
    bool moved = false;
    for (qsizetype i = 0; i < corners.size(); ++i) {
        EXPECT_TRUE(near(lines[0][i], warp.mapPoint(corners[i])));
        moved = moved || !near(lines[0][i], corners[i]);
    }
    EXPECT_TRUE(moved) << "the warp moves the corners off the flat square";
}

// The nearest-neighbour order through the grid is the order of the plain rule: from (0, 0),
// each step the nearest first vertex (ties to the earlier path) after the last vertex.
TEST_F(FrameAdvancedTest, NearestOrderIsThePlainRulesOrder)
{
    std::mt19937 random(5);
    std::uniform_real_distribution<float> at(0.0f, 100.0f);
    // From a single path up to 2000, so both nearly empty and well-filled grids are searched. The
    // plain search is quadratic, about 2 million comparisons for 2000 paths.
    for (int n : {1, 2, 7, 300, 2000}) {
        SCOPED_TRACE(n);
        std::vector<std::unique_ptr<PathShape>> paths;
        QList<Shape *> list;
        for (int i = 0; i < n; ++i) {
            // Every tenth start repeats an earlier one, and every seventh path ends far away.
            const Point2 start = (i % 10 == 9) ? static_cast<PathShape *>(list[i / 2])->vertexPos(0)
                                               : Point2{at(random), at(random)};
            // A far end has x up to 300 and y down to -100, outside the area of the starts, so the
            // next search begins beyond the region the grid has to cover.
            const Point2 end = (i % 7 == 0) ? Point2{at(random) * 3, -at(random)} : Point2{at(random), at(random)};
            paths.push_back(fixtures::polyline({start, end}, false));
            list.append(paths.back().get());
        }
        QList<Shape *> left = list;
        QList<Shape *> plain;
        Point2 from{0, 0};
        while (!left.isEmpty()) {
            qsizetype best = 0;
            float bestD = std::numeric_limits<float>::infinity();
            for (qsizetype i = 0; i < left.size(); ++i) {
                const Point2 d = static_cast<PathShape *>(left[i])->vertexPos(0) - from;
                // Strictly less, so on a tie the first one found stays. takeAt keeps the order of
                // the rest, so that is the earlier path in the list.
                if (d.x * d.x + d.y * d.y < bestD) {
                    bestD = d.x * d.x + d.y * d.y;
                    best = i;
                }
            }
            plain.append(left.takeAt(best));
            // Each path has two vertices, so vertex 1 is its end, from where the next search
            // starts.
            from = static_cast<PathShape *>(plain.last())->vertexPos(1);
        }
        // The lists hold pointers, so two paths with the same start must also come in the right
        // order, and not merely at the same place.
        EXPECT_EQ(FrameAdvanced::orderNearest(list), plain);
    }
}

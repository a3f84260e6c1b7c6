// The job builder between the document and the driver: what it filters, asks, plans and hands
// to a recording driver, and how it writes a job file.
#include "ui/mainwindow/MainWindow.h"

#include "core/AppGlobals.h"
#include "document/CutLayerLists.h"
#include "document/DeviceDefinition.h"
#include "document/LaserDocument.h"
#include "document/shapes/GroupShape.h"
#include "document/shapes/RectShape.h"
#include "document/shapes/TextShape.h"
#include "document/text/PinnedFonts.h"
#include "document/text/TextSwitches.h"
#include "document/text/VariableText.h"
#include "document/text/VariableTextFormat.h"
#include "laser/DeviceTypes.h"
#include "planning/CutBuilder.h"
#include "support/FakeProtocol.h"
#include "support/ScratchHome.h"
#include "support/ScratchPrefsFolder.h"
#include "support/ScriptedMessageBoxes.h"
#include "ui/mainwindow/JobBuild.h"
#include "ui/mainwindow/Ui_MainWindow.h"
#include "ui/prefs/AppPrefs.h"
#include "ui/preview/SimulationWidget.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QJsonObject>
#include <QProcess>
#include <QProgressDialog>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <cmath>
#include <memory>
#include <optional>

using testsupport::FakeProtocol;
using testsupport::InstalledMessageBoxes;
using testsupport::ScriptedMessageBoxes;

namespace {

// Absolute tolerance in millimetres for EXPECT_NEAR, used where a value is a sum of several
// inputs, such as a Z start of 4.0 + 1.5, or a measured text width. Values that are merely carried
// through use EXPECT_FLOAT_EQ instead.
constexpr float kTol = 1e-4f;
// The bed of these tests.
constexpr float kBedWidth = 200.0f;
constexpr float kBedHeight = 100.0f;

// The tests tell the two bounds questions apart by these titles. This one belongs to the check of
// the whole job's rectangle; kCrossing belongs to the shape by shape filter that runs for absolute
// jobs while DiscardOutOfBoundsShapes is on.
const QString kOutOfBounds = QStringLiteral("Cut out of bounds");
const QString kCrossing = QStringLiteral("Shapes crossing machine bounds");

// A plan whose progress dialog is cancelled before the build looks at it, as when the user
// cancels the planner.
class CancelledPlan : public CutBuilder
{
protected:
    // Lets the base class build its normal dialog and then cancels it, so the build meets an
    // ordinary QProgressDialog whose wasCanceled() is already true. Ownership passes to the caller
    // as in the base class.
    std::unique_ptr<QProgressDialog> createProgressDialog(int maximum) override
    {
        auto dialog = CutBuilder::createProgressDialog(maximum);
        dialog->cancel();
        return dialog;
    }
};

// The window with the seams the job builder asks scripted and recorded.
class JobWindow : public MainWindow
{
public:
    // What runJobPreview gives back to the builder in place of a user's choice. A test that wants
    // the preview to lead on to a job sets accepted and an action such as JobKind::Send before it
    // builds with JobKind::Preview.
    JobPreviewAnswer previewAnswer;
    int previewRuns = 0;
    QStringList loggedJobs;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
    // Returned as the detected model. It matters in the Z start test, where a "Ruida" driver with
    // model 14 raises the near-zero question and one with model 13 does not; -1 serves the rows
    // that do not depend on a model.
    int controllerModel = -1;
    int zStepAdvances = 0;
    // Read at each createJobPlan call, so a test can switch between cancelled and ordinary plans
    // on one window. A CutBuilder that a test makes itself and passes in is an ordinary one
    // whatever this says.
    bool cancelPlans = false;
    struct Progress
    {
        int value = 0;
        int maximum = 0;
        QString label;
    };
    // One entry for each showJobFileProgress call, in call order, so a test can compare the first
    // and the last report of a save.
    QList<Progress> progress;
    // The option word a preview was shown with.
    uint32_t previewOptions = 0;
    // The figure each preview showed, worked out as the preview's view works it out.
    QList<float> previewTimes;

protected:
    // Stands in for the preview window without waiting for a user. It loads the plan into a real
    // SimulationWidget, because the total time must come from the same calculation the user would
    // see, and then returns the scripted answer, which decides whether the builder goes on to a
    // job.
    JobPreviewAnswer runJobPreview(CutBuilder *plan, Point2 origin, QWidget *) override
    {
        ++previewRuns;
        // Copied here because the plan may belong to the builder and be gone by the time the test
        // looks; keeping the pointer would leave it dangling.
        previewOptions = plan->options;
        SimulationWidget view;
        view.loadPlan(plan, origin, true);
        previewTimes.append(view.totalTime);
        return previewAnswer;
    }
    void logJob(const QString &fileName) override { loggedJobs << fileName; }
    Qt::KeyboardModifiers jobKeyboardModifiers() const override { return modifiers; }
    int detectedControllerModel() const override { return controllerModel; }
    // Only counts the calls and reports false, so layers keep their settings and the test can tell
    // whether the after-job steps ran.
    bool advanceLayerZSteps() override
    {
        ++zStepAdvances;
        return false;
    }
    std::unique_ptr<CutBuilder> createJobPlan() override
    {
        if (cancelPlans)
            return std::make_unique<CancelledPlan>();
        return MainWindow::createJobPlan();
    }
    void showJobFileProgress(int value, int maximum, const QString &label) override
    {
        progress.append({value, maximum, label});
    }
};

// Takes half sizes, so rectAt({195, 50}, 10, 5) covers 185 to 205 mm across and 45 to 55 mm up.
// The shape comes from a plain new and has no owner yet: the caller must give it to the document
// or to a group.
RectShape *rectAt(Point2 centre, float halfWidth, float halfHeight)
{
    auto *r = new RectShape;
    r->halfWidth = halfWidth;
    r->halfHeight = halfHeight;
    r->cutSetting = cutSettingAt(0, false);
    r->setTransform(Matrix2x3::fromTranslation(centre));
    return r;
}

// Points the application globals at a device and a driver that live inside the fixture, so each
// test can change them freely. Since the globals hold plain pointers to these members, TearDown
// must clear them before the fixture goes away.
class MainWindowJobTest : public ::testing::Test
{
protected:
    // The scratch folders are checked before the window is made, so a failed folder ends the test
    // before any window code runs. The device and the driver are installed afterwards, so the
    // window's constructor does not meet them.
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        ASSERT_TRUE(scratch.isValid());
        window = std::make_unique<JobWindow>();
        ASSERT_NE(appGlobals.document, nullptr);
        device.Name = QStringLiteral("Job test");
        device.Width = kBedWidth;
        device.Height = kBedHeight;
        appGlobals.device = &device;
        appGlobals.protocol = &fake;
        appGlobals.workspace.workspaceSize = {kBedWidth, kBedHeight};
        appGlobals.workspace.machineSize = {kBedWidth, kBedHeight};
        // Has to be non-empty: the builder treats a job without bytes as not built, and then
        // nothing would be sent, saved or logged in the tests that use this default.
        fake.generatedOutput = "G0 X0 Y0\n";
        fake.jobFileType = QStringLiteral("GCode");
        // The builder turns this semicolon list into a dialog filter, so "gc;nc" appears as "GCode
        // (*.gc *.nc)" when a machine file is opened.
        fake.jobFileFilter = QStringLiteral("gc;nc");
        // Centred alignment: a job placed at a point covers that point's surroundings.
        appGlobals.prefs->setAlignH(1);
        appGlobals.prefs->setAlignV(1);
    }
    // The protocol and device pointers are cleared before the window is destroyed, so its
    // destructor finds null and not the fixture's objects, and no later test inherits pointers to
    // members that no longer exist.
    void TearDown() override
    {
        appGlobals.selection->clear();
        appGlobals.protocol = nullptr;
        appGlobals.device = nullptr;
        window.reset();
    }

    // Adds the rectangle to the document and hands back the pointer, so a test can still move it
    // later with setTransform. The default size is 20 by 10 mm.
    RectShape *addRect(Point2 centre, float halfWidth = 10.0f, float halfHeight = 5.0f)
    {
        RectShape *r = rectAt(centre, halfWidth, halfHeight);
        appGlobals.document->addShape(r, true);
        return r;
    }
    // The bounds startJob would measure for these shapes.
    static Rect2 boundsOf(const QList<Shape *> &shapes)
    {
        Rect2 bounds;
        bool started = false;
        // Both bounds and started are carried from one shape to the next, so the shapes add up to
        // one rectangle. An empty list skips the loop and gives a default Rect2.
        for (Shape *s : shapes)
            s->addToOutputBounds(nullptr, bounds, started, true, false);
        return bounds;
    }
    // Takes the list by value, so what the builder filters out is not seen by the caller. Tests
    // that check which shapes remain call window->buildJob with a list of their own. The bounds
    // are measured from the shapes as they stand now, before any filtering.
    void build(QList<Shape *> shapes, int kind, int startFrom, CutBuilder *plan = nullptr)
    {
        window->buildJob(shapes, boundsOf(shapes), kind, startFrom, plan, nullptr);
    }

    // Members are destroyed in reverse order, so the folders, the device and the driver declared
    // before the window outlive it even if TearDown has not reset it.
    testsupport::ScratchHome home;
    testsupport::ScratchPrefsFolder scratch;
    DeviceDefinition device;
    FakeProtocol fake;
    std::unique_ptr<JobWindow> window;
};

// Titles in the order the boxes were shown. Comparing the whole list also proves that no further
// box came up, while contains() only asks about one of them.
QStringList titles(const ScriptedMessageBoxes &boxes)
{
    QStringList out;
    for (const auto &s : boxes.shown)
        out << s.title;
    return out;
}

} // namespace

// The counter keeps its width and wraps within it: 9 becomes 0, 999 becomes 000, and 007 becomes
// 008 with its zeros. In 1A2 only the 2 counts. A name without digits comes back unchanged, and so
// does one whose run is eleven digits long.
TEST(JobBuild, IncrementFileNameCountsUpTheLastRunOfDigits)
{
    const struct
    {
        const char *name;
        const char *next;
    } cases[] = {
        {"JOB9", "JOB0"}, {"A007B", "A008B"}, {"FILE12", "FILE13"}, {"X999", "X000"},
        {"", ""},         {"ABC", "ABC"},     {"1A2", "1A3"},       {"99999999999", "99999999999"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MainWindow::incrementFileName(QByteArray(c.name)), QByteArray(c.next));
    }
}

TEST_F(MainWindowJobTest, JobSetupTakesTheRotaryAndFeederSettingsOfTheDevice)
{
    // Before filling: absolute coordinates, bottom alignment and the rotary defaults.
    const JobSetup initial = initialJobSetup();
    EXPECT_EQ(initial.startFrom, 2);
    EXPECT_EQ(initial.alignV, 2);
    EXPECT_EQ(initial.rotaryAxis, 1);
    EXPECT_FLOAT_EQ(initial.rotarySteps, 360.0f);
    EXPECT_FLOAT_EQ(initial.rotaryDiameter, 50.0f);
    EXPECT_FALSE(initial.hasStartOverride);

    // The repeat count of 7 makes these settings differ from the defaults. The rows that use them
    // expect the device's count of 3, so a 7 in the result would mean the project's values had
    // been taken.
    AutoFeedPrefs ownFeeder; // a project with feeder settings of its own
    ownFeeder.Feeder_RepeatCount = 7;
    struct Case
    {
        const char *label;
        bool rotarySupported;
        bool feederSupported;
        QJsonObject settings;
        AutoFeedPrefs docFeeder;
        bool rotaryEnabled;
        int rotaryAxis;
        float rotarySteps, rotaryDiameter;
        bool feederEnabled;
        float feedDistance;
        int repeat;
    };
    const QJsonObject rotary{{"rotaryMode", true}, {"rotaryAxis", 0}, {"rotarySteps", 200.0}, {"rotaryDiameter", 80.0}};
    const auto feeder = [](int type, double manual, double adjust) {
        return QJsonObject{{"Feeder_Enable", true},        {"Feeder_DistanceType", type},
                           {"Feeder_ManualDistance", manual}, {"Feeder_DistanceAdjust", adjust},
                           {"Feeder_RepeatCount", 3},      {"Feeder_FeedFirst", true}};
    };
    // The job below is 60 by 40 mm and the bed is 100 mm long, so the distances are 40 + 2 = 42,
    // 100 - 5 = 95, and 30 + 0 = 30. 5 - 5 leaves 0, which switches the feeder off. The last row
    // ignores the manual 30 and feeds by job height again, 40 + 2 = 42, but with the feeder
    // disabled.
    const Case cases[] = {
        {"driver without rotary", false, false, rotary, ownFeeder, false, 1, 360, 100, false, 0, 0},
        {"rotary key missing", true, false, {}, ownFeeder, false, 1, 360, 100, false, 0, 0},
        {"rotary from the device", true, false, rotary, ownFeeder, true, 0, 200, 80, false, 0, 0},
        {"feed by job height", false, true, feeder(0, 0, 2), ownFeeder, false, 1, 360, 100, true, 42, 3},
        {"feed by bed length", false, true, feeder(1, 0, -5), ownFeeder, false, 1, 360, 100, true, 95, 3},
        {"feed by hand", false, true, feeder(2, 30, 0), ownFeeder, false, 1, 360, 100, true, 30, 3},
        {"nothing to feed", false, true, feeder(2, 5, -5), ownFeeder, false, 1, 360, 100, false, 0, 0},
        // A project at the feeder defaults brings them in; the adjustment stays the device's.
        {"project at defaults", false, true, feeder(2, 30, 2), AutoFeedPrefs(), false, 1, 360, 100, false, 42, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        fake.rotary = c.rotarySupported;
        fake.answers[QStringLiteral("SupportsFeeder")] = c.feederSupported;
        device.Settings = c.settings;
        appGlobals.document->autoFeedPrefs = c.docFeeder;
        // Made anew for each row, since fillJobSetup writes into an existing setup and values from
        // the row before could otherwise pass for this row's result.
        JobSetup setup = initialJobSetup();
        window->fillJobSetup(setup, {12.0f, 34.0f}, 1.5f, Rect2(0, 0, 60, 40));
        EXPECT_EQ(setup.startFrom, 2);
        EXPECT_FLOAT_EQ(setup.originX, 12.0f);
        EXPECT_FLOAT_EQ(setup.originY, 34.0f);
        EXPECT_FLOAT_EQ(setup.zStart, 1.5f);
        EXPECT_EQ(setup.rotaryEnabled, c.rotaryEnabled);
        EXPECT_EQ(setup.rotaryAxis, c.rotaryAxis);
        EXPECT_FLOAT_EQ(setup.rotarySteps, c.rotarySteps);
        EXPECT_FLOAT_EQ(setup.rotaryDiameter, c.rotaryDiameter);
        EXPECT_EQ(setup.feederEnable, c.feederEnabled);
        EXPECT_FLOAT_EQ(setup.feedDistance, c.feedDistance);
        EXPECT_EQ(setup.feedRepeatCount, c.repeat);
    }
}

// Two rules meet here. With optimisation off, the current word is kept except for bit 0x1, and the
// cut priority argument adds nothing. With it on, the word is written afresh, so the 0x40 and 0x10
// of the third row vanish. The preview bit 0x400 is added in both cases.
TEST(JobBuild, OptionWordFollowsThePreferencesOnlyWhileOptimising)
{
    UIPrefs doc;
    doc.Optimize_InnerToOuter = true;
    doc.Optimize_ReduceTravel = true;
    doc.Optimize_RemoveOverlaps = true;
    struct Case
    {
        const char *label;
        uint32_t current;
        bool optimize, cutPriority, preview;
        uint32_t expected;
    };
    const Case cases[] = {
        // A caller's plan keeps its own ordering bits when optimisation is off.
        {"off keeps the caller's bits", 0x1 | 0x2 | 0x40, false, true, false, 0x2 | 0x40},
        {"off, preview", 0x1, false, false, true, 0x400},
        {"on writes every bit", 0x40 | 0x10, true, true, false, 0x1 | 0x2 | 0x4 | 0x8 | 0x80},
        {"on without cut priority", 0, true, false, false, 0x1 | 0x2 | 0x8 | 0x80},
        {"on, preview", 0, true, false, true, 0x1 | 0x2 | 0x8 | 0x80 | 0x400},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(jobOptionWord(c.current, c.optimize, c.cutPriority, doc, c.preview), c.expected);
    }
}

// The plan the builder hands on carries the option word and the fast-pause interval.
TEST_F(MainWindowJobTest, PlanCarriesTheOptionWordAndFastPause)
{
    addRect({100, 50});
    QList<Shape *> shapes;
    ASSERT_TRUE(window->collectOutputShapes(shapes));
    // The build decides same-layer nesting itself in that bit; the builder's value is not seen.
    constexpr uint32_t kBuildOwned = JobOption::CutPriority;

    // Optimisation is off, so the bits set on the caller's plan below must survive apart from
    // OptimizeCuts. The preview after it has no caller's plan, which is why only the Preview bit
    // is expected there.
    appGlobals.prefs->Optimize_OptimizeCuts = false;
    CutBuilder plan;
    plan.options = JobOption::OptimizeCuts | JobOption::AllowReverse | JobOption::InnerToOuter;
    build(shapes, JobKind::Prepare, JobSetup::StartFromAbsoluteCoords, &plan);
    EXPECT_EQ(plan.options & ~kBuildOwned, JobOption::AllowReverse | JobOption::InnerToOuter);

    build(shapes, JobKind::Preview, JobSetup::StartFromAbsoluteCoords);
    ASSERT_EQ(window->previewRuns, 1);
    EXPECT_EQ(window->previewOptions & ~kBuildOwned, JobOption::Preview);

    struct Case
    {
        const char *label;
        bool lacksFastPausing;
        QJsonObject settings;
        float interval;
    };
    // Either side can switch fast pausing off: the device through its FastPausing setting, or the
    // driver by answering that it lacks it. An interval of 0 stands for off, and a device without
    // the setting gets 0.1.
    const Case cases[] = {
        {"fast pausing by default", false, {}, 0.1f},
        {"switched off on the device", false, {{"FastPausing", false}}, 0.0f},
        {"driver cannot", true, {}, 0.0f},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        fake.answers[QStringLiteral("LacksFastPausing")] = c.lacksFastPausing;
        device.Settings = c.settings;
        // Cleared for each row so that the size check and generated[0] concern this build alone.
        fake.generated.clear();
        build(shapes, JobKind::Start, JobSetup::StartFromAbsoluteCoords);
        ASSERT_EQ(fake.generated.size(), 1);
        EXPECT_FLOAT_EQ(fake.generated[0].fastPauseInterval, c.interval);
    }
}

TEST_F(MainWindowJobTest, BoundsAreCheckedForJobsThatRunNowOrFromAFixedPlace)
{
    // Half over the right edge, however the job is placed: at (195, 50) for the head and the
    // user origin, at (0, 0) for the controller's setting with centred alignment.
    Shape *rect = addRect({195, 50});
    fake.reportedPosition = AxisPosition(195.0f, 50.0f, 0.0f);
    fake.userOrigin[0] = 195.0f;
    fake.userOrigin[1] = 50.0f;
    fake.answers[QStringLiteral("SupportsGoToOrigin")] = true;
    // With discarding on, an absolute job would go through the shape filter first and raise the
    // crossing question instead of the one tested here.
    appGlobals.prefs->DiscardOutOfBoundsShapes = false;

    // The order must match the rows of the table below, which is indexed by position in this array
    // and not by the value of the kind.
    const int kinds[] = {JobKind::Prepare, JobKind::Start, JobKind::Send, JobKind::Save, JobKind::Preview};
    // asked[kind][mode]: Current Position, User Origin, Absolute Coords, Controller Setting.
    const bool asked[5][4] = {
        {true, true, true, true},     // Prepare
        {true, true, true, true},     // Start
        {false, false, false, false}, // Send
        {false, true, true, false},   // Save
        {false, false, false, false}, // Preview
    };
    for (int k = 0; k < 5; ++k) {
        for (int mode = 0; mode < 4; ++mode) {
            SCOPED_TRACE(testing::Message() << "kind " << kinds[k] << " mode " << mode);
            ScriptedMessageBoxes boxes;
            boxes.yesNoAnswers = {false};
            InstalledMessageBoxes installed(boxes);
            fake.sentJobs.clear();
            CutBuilder plan;
            // Only Prepare gets a plan from the caller; the other kinds let the window make its
            // own. The inner loop's mode is the start-from value itself, 0 to 3, in the order of
            // the table's columns.
            build({rect}, kinds[k], mode, kinds[k] == JobKind::Prepare ? &plan : nullptr);
            if (!asked[k][mode]) {
                // Looks for this one title only, since a kind that is not asked about bounds may
                // still show another box for its own reasons.
                EXPECT_FALSE(titles(boxes).contains(kOutOfBounds));
                continue;
            }
            ASSERT_FALSE(boxes.shown.isEmpty());
            EXPECT_EQ(boxes.shown[0], ScriptedMessageBoxes::Shown(
                                          QStringLiteral("warning"), kOutOfBounds,
                                          QStringLiteral("Cut might be out of bounds - Continue anyway?"),
                                          {QStringLiteral("Yes"), QStringLiteral("No")}, QStringLiteral("No")));
            // No ends the job: nothing is sent and a caller's plan is marked cancelled.
            EXPECT_TRUE(fake.sentJobs.isEmpty());
            if (kinds[k] == JobKind::Prepare) {
                EXPECT_TRUE(plan.cancelled);
            }
        }
    }

    struct Case
    {
        const char *label;
        int mode;
        QHash<QString, bool> answers;
        QHash<QString, bool> results;
        QJsonObject settings;
        QString question; // empty: not asked
    };
    const QString unread = QStringLiteral(
        "The laser's position could not be read, so the job's bounds could not be checked - Continue anyway?");
    // The rectangle still sticks out 5 mm in each of these rows, so a job that goes out without a
    // box shows that the check was skipped and not that it passed. Only an unread position leads
    // to a question, since the start mode depends on it.
    const Case cases[] = {
        {"position unread", 0, {}, {{"GetPosition", false}}, {}, unread},
        {"no way to the user origin", 1, {{"SupportsGoToOrigin", false}}, {}, {}, {}},
        {"the controller checks", 2, {{"ControllerChecksBounds", true}}, {}, {}, {}},
        {"switched off on the device", 2, {}, {}, {{"EnableBoundsCheck", false}}, {}},
    };
    for (const Case &c : cases) {
        // Each row runs with both answers. For rows without a question the answer must make no
        // difference, and the job is sent either way.
        for (bool yes : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.label << (yes ? ", Yes" : ", No"));
            for (auto it = c.answers.begin(); it != c.answers.end(); ++it)
                fake.answers[it.key()] = it.value();
            // The results are replaced as a whole, so a failed GetPosition does not reach the next
            // row. The answers are only merged in, which is why the two keys the rows touch are
            // put back at the end of the loop.
            fake.results = c.results;
            device.Settings = c.settings;
            ScriptedMessageBoxes boxes;
            boxes.yesNoAnswers = {yes};
            InstalledMessageBoxes installed(boxes);
            fake.sentJobs.clear();
            build({rect}, JobKind::Start, c.mode);
            if (c.question.isEmpty()) {
                EXPECT_TRUE(boxes.shown.isEmpty());
                EXPECT_EQ(fake.sentJobs.size(), 1);
            } else {
                ASSERT_EQ(boxes.shown.size(), 1);
                EXPECT_EQ(boxes.shown[0].title, kOutOfBounds);
                EXPECT_EQ(boxes.shown[0].text, c.question);
                EXPECT_EQ(boxes.shown[0].defaultButton, QStringLiteral("No"));
                EXPECT_EQ(fake.sentJobs.size(), yes ? 1 : 0);
            }
            fake.answers[QStringLiteral("SupportsGoToOrigin")] = true;
            fake.answers.remove(QStringLiteral("ControllerChecksBounds"));
        }
    }
}

TEST_F(MainWindowJobTest, ZStartFromTheControllerTheEntriesAndTheCalibration)
{
    Shape *rect = addRect({100, 50});
    // The range is widened first, because QDoubleSpinBox clamps a value to its maximum and the
    // thickness of 4 mm enters the sums below.
    window->ui->sbMaterialHeight->setMaximum(300);
    window->ui->sbMaterialHeight->setValue(4.0);
    const QString couldNot = QStringLiteral("Could not connect to laser");
    const QString nearZero = QStringLiteral("Material Thickness set near zero");
    struct Case
    {
        const char *label;
        QString name;
        bool relativeSupported;
        bool materialHeight;
        int mode;
        QJsonObject settings;
        bool queryOk;
        bool zValid;
        float reportedZ;
        int model;
        QList<bool> answers;
        QString question; // empty: none
        bool sent;
        float zStart;
    };
    // The bounds check is off because mode 3 centres the rectangle on (0, 0), half off the bed,
    // and would raise the bounds question in addition to the Z question that is being tested.
    const QJsonObject z{{"EnableZ", true}, {"EnableBoundsCheck", false}};
    QJsonObject zRelativeOnly = z;
    zRelativeOnly[QStringLiteral("RelativeZOnly")] = true;
    QJsonObject zOffset = z;
    zOffset[QStringLiteral("CalibrationZOffset")] = 1.5;
    const QJsonObject noCheck{{"EnableBoundsCheck", false}};
    // With a material height of 4, a queried Z of 2 gives 2 + 4 = 6, or just 2 when the device is
    // relative only. An absolute job needs no query and starts at 4, or at 4 + 1.5 = 5.5 with the
    // calibration offset. When a query fails and the user goes on, the queried part counts as 0
    // and the material height remains.
    const Case cases[] = {
        {"Glowmark relative Z is negated", "Glowmark 3", true, false, 3, z, true, true, 3.5f, -1, {}, {}, true, -3.5f},
        {"Glowmark without a Z reply", "Glowmark 3", true, false, 3, z, true, false, 3.5f, -1, {}, {}, true, 0.0f},
        {"other relative drivers ask nothing", "Fake", true, false, 3, z, true, true, 3.5f, -1, {}, {}, true, 0.0f},
        {"queried Z plus material", "Fake", false, true, 3, z, true, true, 2.0f, -1, {}, {}, true, 6.0f},
        {"queried Z alone when relative only", "Fake", false, true, 2, zRelativeOnly, true, true, 2.0f, -1, {}, {}, true, 2.0f},
        {"absolute asks nothing", "Fake", false, true, 2, z, false, true, 0.0f, -1, {}, {}, true, 4.0f},
        {"query failed, go on", "Fake", false, true, 3, z, false, true, 0.0f, -1, {true}, couldNot, true, 4.0f},
        {"query failed, stop", "Fake", false, true, 3, z, false, true, 0.0f, -1, {false}, couldNot, false, 0.0f},
        {"reply without Z", "Fake", false, false, 3, z, true, false, 2.0f, -1, {true}, couldNot, true, 0.0f},
        {"calibration offset", "Fake", false, true, 2, zOffset, false, true, 0.0f, -1, {}, {}, true, 5.5f},
        {"cloud controller near zero, stop", "Ruida", true, false, 2, noCheck, true, true, 0.0f, 14, {false}, nearZero, false, 0.0f},
        {"cloud controller near zero, go on", "Ruida", true, false, 2, noCheck, true, true, 0.0f, 14, {true}, nearZero, true, 0.0f},
        {"other Ruida model", "Ruida", true, false, 2, noCheck, true, true, 0.0f, 13, {}, {}, true, 0.0f},
        {"cloud controller with material", "Ruida", false, true, 2, noCheck, true, true, 0.0f, 14, {}, {}, true, 4.0f},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        fake.name = c.name;
        fake.answers[QStringLiteral("SupportsRelativeZOnly")] = c.relativeSupported;
        fake.answers[QStringLiteral("SupportsMaterialHeight")] = c.materialHeight;
        fake.results[QStringLiteral("GetPosition")] = c.queryOk;
        fake.reportedPosition = AxisPosition(0.0f, 0.0f, c.reportedZ);
        // A reply can arrive without a usable Z, which is a different case from a failed query.
        // The plain driver treats both as a failed connection and asks; the Glowmark driver starts
        // at 0 without a question.
        fake.reportedPosition.z.valid = c.zValid;
        window->controllerModel = c.model;
        device.Settings = c.settings;
        ScriptedMessageBoxes boxes;
        boxes.yesNoAnswers = c.answers;
        InstalledMessageBoxes installed(boxes);
        fake.generated.clear();
        fake.sentJobs.clear();
        build({rect}, JobKind::Start, c.mode);
        if (c.question.isEmpty()) {
            EXPECT_TRUE(boxes.shown.isEmpty());
        } else {
            ASSERT_EQ(boxes.shown.size(), 1);
            EXPECT_EQ(boxes.shown[0].title, c.question);
            // Yes is the default here, unlike the bounds question, where pressing Enter stops the
            // job.
            EXPECT_EQ(boxes.shown[0].defaultButton, QStringLiteral("Yes"));
        }
        ASSERT_EQ(fake.sentJobs.size(), c.sent ? 1 : 0);
        if (c.sent) {
            ASSERT_EQ(fake.generated.size(), 1);
            // The value reaches the driver twice, in the job setup and as a value of its own, and
            // the two must agree.
            EXPECT_NEAR(fake.generated[0].setup.zStart, c.zStart, kTol);
            EXPECT_NEAR(fake.generated[0].zStart, c.zStart, kTol);
        }
    }
}

// While discarding is on, shapes wholly off the bed go silently, shapes crossing an edge go after
// one question, and groups are opened so that each child is judged by itself. The bounds check is
// off, so only the filter's own boxes can appear.
TEST_F(MainWindowJobTest, AbsoluteJobsKeepOnlyWhatLiesOnTheBed)
{
    appGlobals.prefs->DiscardOutOfBoundsShapes = true;
    device.Settings = {{"EnableBoundsCheck", false}};
    // 0.0001 mm over the right edge: float noise, it stays.
    Shape *edge = rectAt({190.0f, 50.0f}, 10.0001f, 5.0f);
    Shape *outside = rectAt({300, 50}, 5, 5);
    // Of the children, inside covers 145 to 155 mm across and stays, gone starts at 255 and is
    // dropped, and crossing covers 195 to 205 over the right edge. In the nested group one child
    // stays and the other covers -2 to 2 over the left edge, which shows that the filter descends
    // more than one level.
    auto *group = new GroupShape;
    Shape *inside = rectAt({150, 80}, 5, 5);
    Shape *gone = rectAt({260, 80}, 5, 5);
    Shape *crossing = rectAt({200, 20}, 5, 5);
    auto *inner = new GroupShape;
    Shape *innerInside = rectAt({170, 10}, 2, 2);
    Shape *innerCrossing = rectAt({0, 10}, 2, 2);
    inner->addChild(innerInside, false);
    inner->addChild(innerCrossing, false);
    group->addChild(inside, false);
    group->addChild(gone, false);
    group->addChild(crossing, false);
    group->addChild(inner, false);
    for (Shape *s : {edge, outside, static_cast<Shape *>(group)})
        appGlobals.document->addShape(s, true);

    {
        SCOPED_TRACE("crossing children ask, Yes keeps the rest");
        ScriptedMessageBoxes boxes;
        boxes.yesNoAnswers = {true};
        InstalledMessageBoxes installed(boxes);
        QList<Shape *> shapes{edge, outside, group};
        CutBuilder plan;
        window->buildJob(shapes, Rect2(0, 0, 300, 100), JobKind::Prepare, 2, &plan, nullptr);
        // The list the caller passed in is changed in place: the groups are replaced by the
        // children that remain, in their order. Two shapes cross an edge, yet the user is asked
        // once.
        EXPECT_EQ(shapes, (QList<Shape *>{edge, inside, innerInside}));
        ASSERT_EQ(boxes.shown.size(), 1);
        EXPECT_EQ(boxes.shown[0].title, kCrossing);
        EXPECT_EQ(boxes.shown[0].defaultButton, QStringLiteral("Yes"));
        EXPECT_FALSE(plan.output.isEmpty());
    }
    {
        SCOPED_TRACE("No stops before planning");
        ScriptedMessageBoxes boxes;
        boxes.yesNoAnswers = {false};
        InstalledMessageBoxes installed(boxes);
        QList<Shape *> shapes{group};
        build(shapes, JobKind::Start, 2);
        EXPECT_EQ(titles(boxes), QStringList{kCrossing});
        EXPECT_TRUE(fake.generated.isEmpty());
    }
    {
        SCOPED_TRACE("a shape wholly off the bed goes without a question");
        ScriptedMessageBoxes boxes;
        InstalledMessageBoxes installed(boxes);
        QList<Shape *> shapes{edge, outside};
        window->buildJob(shapes, Rect2(0, 0, 300, 100), JobKind::Start, 2, nullptr, nullptr);
        EXPECT_EQ(shapes, QList<Shape *>{edge});
        EXPECT_TRUE(boxes.shown.isEmpty());
        // Counted since the start of the test: the first block only prepares a plan and the second
        // is stopped by No, so this is the first job to be sent.
        EXPECT_EQ(fake.sentJobs.size(), 1);
    }
    {
        SCOPED_TRACE("nothing left");
        ScriptedMessageBoxes boxes;
        InstalledMessageBoxes installed(boxes);
        QList<Shape *> shapes{outside};
        // The block before generated a job, and the check below must show that this one generates
        // nothing.
        fake.generated.clear();
        window->buildJob(shapes, Rect2(0, 0, 300, 100), JobKind::Start, 2, nullptr, nullptr);
        EXPECT_TRUE(shapes.isEmpty());
        ASSERT_EQ(boxes.shown.size(), 1);
        EXPECT_EQ(boxes.shown[0],
                  ScriptedMessageBoxes::Shown(QStringLiteral("warning"), QStringLiteral("No shapes in bounds"),
                                              QStringLiteral("You have no shapes within the work area of "
                                                             "your machine set to output.")));
        EXPECT_TRUE(fake.generated.isEmpty());
    }
}

// With a rotary, the turning direction has no bed edge, so a shape beyond it stays. The other
// shape lies wholly outside in the direction that still counts and is dropped without a question,
// which is why no scripted boxes are needed.
TEST_F(MainWindowJobTest, RotaryFreesItsDirectionOfTheBed)
{
    appGlobals.prefs->DiscardOutOfBoundsShapes = true;
    device.Settings = {{"EnableBoundsCheck", false}};
    Shape *beyondY = rectAt({100, 300}, 5, 5);
    Shape *beyondX = rectAt({400, 50}, 5, 5);
    for (Shape *s : {beyondY, beyondX})
        appGlobals.document->addShape(s, true);
    fake.rotaryEnabled = true;
    struct Case
    {
        const char *label;
        bool galvo;
        int galvoAxis;
        QList<Shape *> kept;
    };
    // A gantry frees Y whatever the galvo axis says, as the first row shows with axis 0. On a
    // galvo the configured axis decides: 0 frees X and keeps the shape at 400 mm across, 1 frees Y
    // and keeps the one at 300 mm up.
    const Case cases[] = {
        {"gantry: Y", false, 0, {beyondY}},
        {"galvo axis X", true, 0, {beyondX}},
        {"galvo axis Y", true, 1, {beyondY}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        fake.galvo = c.galvo;
        fake.galvoConfig.axis = c.galvoAxis;
        QList<Shape *> shapes{beyondY, beyondX};
        CutBuilder plan;
        window->buildJob(shapes, Rect2(0, 0, 400, 300), JobKind::Prepare, 2, &plan, nullptr);
        EXPECT_EQ(shapes, c.kept);
    }
}

TEST_F(MainWindowJobTest, APreviewStartPointServesTheOneJobItStarts)
{
    Shape *rect = addRect({100, 50});
    fake.galvo = true; // the after-job steps advance the Z steps of galvo layers
    window->previewAnswer.accepted = true;
    window->previewAnswer.hasStartPoint = true;
    window->previewAnswer.startPoint[0] = 10;
    window->previewAnswer.startPoint[1] = 20;
    window->previewAnswer.startPoint[2] = 30;
    // Makes the preview lead straight into a send, so the single build call below runs the preview
    // and then a second job from within it.
    window->previewAnswer.action = JobKind::Send;

    build({rect}, JobKind::Preview, 2);
    ASSERT_EQ(fake.uploadedJobs.size(), 1);
    // The preview works from the plan alone and does not ask the driver for output, so the one
    // generated job is the send.
    ASSERT_EQ(fake.generated.size(), 1);
    const JobSetup &sent = fake.generated[0].setup;
    EXPECT_TRUE(sent.hasStartOverride);
    EXPECT_EQ(QList<int32_t>(std::begin(sent.startOverride), std::end(sent.startOverride)),
              (QList<int32_t>{10, 20, 30}));
    // Neither the preview nor the send from it runs the after-job steps.
    EXPECT_EQ(window->zStepAdvances, 0);
    EXPECT_FALSE(window->hasPreviewStartPoint);

    // A start from the preview that the bounds question stops leaves no point behind.
    appGlobals.prefs->DiscardOutOfBoundsShapes = false;
    // The rectangle now covers 185 to 205 mm and sticks out 5 mm. The preview itself does not ask
    // about bounds; the start it leads to does, and the No below ends that start after the point
    // was set but before it was used.
    rect->setTransform(Matrix2x3::fromTranslation({195, 50}));
    window->previewAnswer.action = JobKind::Start;
    {
        ScriptedMessageBoxes boxes;
        boxes.yesNoAnswers = {false};
        InstalledMessageBoxes installed(boxes);
        build({rect}, JobKind::Preview, 2);
        EXPECT_EQ(titles(boxes), QStringList{kOutOfBounds});
    }
    EXPECT_FALSE(window->hasPreviewStartPoint);
    rect->setTransform(Matrix2x3::fromTranslation({100, 50}));
    fake.generated.clear();
    build({rect}, JobKind::Start, 2);
    ASSERT_EQ(fake.generated.size(), 1);
    EXPECT_FALSE(fake.generated[0].setup.hasStartOverride);
    // The first advance of the test: this start is the only job so far that was begun directly and
    // went out to a galvo driver.
    EXPECT_EQ(window->zStepAdvances, 1);

    // Nor does a cancelled plan: a point set by hand is dropped by the next job too.
    window->hasPreviewStartPoint = true;
    window->cancelPlans = true;
    fake.generated.clear();
    build({rect}, JobKind::Start, 2);
    EXPECT_TRUE(fake.generated.isEmpty());
    EXPECT_FALSE(window->hasPreviewStartPoint);
}

TEST_F(MainWindowJobTest, StartAndSendHandTheJobToTheDriver)
{
    Shape *rect = addRect({100, 50});
    appGlobals.prefs->SaveJobLog = true;
    // The name carries over from row to row, so the order of the cases matters. A send counts it
    // up before the transfer: JOB9 becomes JOB0, then JOB1, JOB2 and JOB3. A start leaves it alone
    // and is logged with an empty name.
    appGlobals.document->controllerFileName = "JOB9";
    device.Settings = {{"AutoIncrementFilename", true}};
    const QString transferFailed = QStringLiteral("Transfer failed");

    struct Case
    {
        const char *label;
        int kind;
        QString name;
        Qt::KeyboardModifiers modifiers;
        int result;
        int flags;
        QStringList logged;
        bool failedBox;
    };
    // Three outcomes are kept apart: sent is logged, refused brings the failure box, and the
    // result 1 of a job cancelled in the driver does neither. For a send, Shift sets flag 1,
    // Control together with Shift leaves it at 0, and Glowmark Pro gets it without a key.
    const Case cases[] = {
        {"start", JobKind::Start, "Fake", Qt::NoModifier, Protocol::kJobSent, 0, {QString()}, false},
        {"start refused", JobKind::Start, "Fake", Qt::NoModifier, Protocol::kJobRefused, 0, {}, true},
        {"start cancelled in the driver", JobKind::Start, "Fake", Qt::NoModifier, 1, 0, {}, false},
        {"send", JobKind::Send, "Fake", Qt::NoModifier, Protocol::kJobSent, 0, {"JOB0"}, false},
        {"send with Shift", JobKind::Send, "Fake", Qt::ShiftModifier, Protocol::kJobSent, 1, {"JOB1"}, false},
        {"send with Shift and Control", JobKind::Send, "Fake", Qt::ShiftModifier | Qt::ControlModifier,
         Protocol::kJobSent, 0, {"JOB2"}, false},
        {"send to Glowmark Pro", JobKind::Send, "Glowmark Pro", Qt::NoModifier, Protocol::kJobSent, 1, {"JOB3"}, false},
        {"send refused", JobKind::Send, "Fake", Qt::NoModifier, Protocol::kJobRefused, 0, {}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        fake.name = c.name;
        window->modifiers = c.modifiers;
        // Both routes get the same result, so a row need not know whether its kind goes through
        // sendJob or uploadFile.
        fake.sendJobResult = c.result;
        fake.uploadFileResult = c.result;
        fake.sentJobs.clear();
        fake.uploadedJobs.clear();
        window->loggedJobs.clear();
        ScriptedMessageBoxes boxes;
        InstalledMessageBoxes installed(boxes);
        build({rect}, c.kind, 2);
        const auto &transfers = c.kind == JobKind::Start ? fake.sentJobs : fake.uploadedJobs;
        ASSERT_EQ(transfers.size(), 1);
        EXPECT_EQ(transfers[0].data, fake.generatedOutput);
        EXPECT_EQ(transfers[0].flags, c.flags);
        // The log holds only what the driver took.
        EXPECT_EQ(window->loggedJobs, c.logged);
        EXPECT_EQ(titles(boxes).contains(transferFailed), c.failedBox);
        // The busy mark must be gone after a refusal or a cancel as well as after success, or it
        // would stand in the way of the next job.
        EXPECT_FALSE(window->jobBusy);
    }
}

// Only a saved job file is written as the controller stores it; a job sent or started, and
// the timing-only generation, stay plain, and the choice never outlives its build.
TEST_F(MainWindowJobTest, OnlyASavedJobIsWrittenInTheControllerForm)
{
    Shape *rect = addRect({100, 50});
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Save comes first and last, so the plain jobs between are built after a controller-form one
    // and the last save after plain ones. A choice that stuck to the driver would show up in one
    // of the two directions.
    const std::pair<int, bool> cases[] = {
        {JobKind::Save, true}, {JobKind::Start, false}, {JobKind::Send, false}, {JobKind::Save, true}};
    for (const auto &[kind, controllerForm] : cases) {
        SCOPED_TRACE(kind);
        fake.generated.clear();
        ScriptedMessageBoxes boxes;
        boxes.fileAnswers = {{dir.filePath(QStringLiteral("job.gc"))}};
        InstalledMessageBoxes installed(boxes);
        build({rect}, kind, 2);
        ASSERT_EQ(fake.generated.size(), 1);
        EXPECT_EQ(fake.generated.first().controllerForm, controllerForm);
        // The driver's own switch, as opposed to the value recorded for the build above, has to be
        // off again once the build returns.
        EXPECT_FALSE(fake.controllerForm);
    }
    CutBuilder plan;
    build({rect}, JobKind::Prepare, 2, &plan);
    fake.generated.clear();
    // Generates from a plan prepared beforehand, with no start, send or save involved. The record
    // is cleared first, so the job checked is the one from this call.
    window->generateJobOutput(&plan);
    ASSERT_EQ(fake.generated.size(), 1);
    EXPECT_FALSE(fake.generated.first().controllerForm);
}

// A job the driver refuses, or builds empty, is not a job: no file, no transfer, no log line,
// and the operator is told instead of finding a file of 0 bytes or a job that never ran.
TEST_F(MainWindowJobTest, ARefusedJobIsNeitherSavedNorSentNorLogged)
{
    Shape *rect = addRect({100, 50});
    appGlobals.prefs->SaveJobLog = true;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("job.gc"));
    const QByteArray old("G0 X1 Y1\n");
    struct Case
    {
        const char *label;
        int kind;
        bool built;
        QByteArray output;
    };
    // The driver's verdict and its bytes are judged separately. A refusal counts even when bytes
    // were produced, as in the second row, and a success without bytes counts as a refusal.
    const Case cases[] = {
        {"save refused", JobKind::Save, false, {}},
        {"save refused with bytes", JobKind::Save, false, "G0 X0\n"},
        {"save built empty", JobKind::Save, true, {}},
        {"start refused", JobKind::Start, false, {}},
        {"start built empty", JobKind::Start, true, {}},
        {"send refused", JobKind::Send, false, {}},
        {"send built empty", JobKind::Send, true, {}},
    };
    const ScriptedMessageBoxes::Shown refusal(QStringLiteral("critical"), QStringLiteral("Job not built"),
                                              QStringLiteral("The job could not be built for this device."));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        {
            // The old file is written again for each row, so a row that damaged it cannot affect
            // the check in the next.
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            ASSERT_EQ(f.write(old), old.size());
        }
        fake.generateCutsResult = c.built;
        fake.generatedOutput = c.output;
        fake.generated.clear();
        fake.sentJobs.clear();
        fake.uploadedJobs.clear();
        window->loggedJobs.clear();
        ScriptedMessageBoxes boxes;
        boxes.fileAnswers = {{path}};
        InstalledMessageBoxes installed(boxes);
        build({rect}, c.kind, 2);

        EXPECT_EQ(fake.generated.size(), 1);
        EXPECT_EQ(boxes.shown, QList<ScriptedMessageBoxes::Shown>{refusal});
        // The output is judged before the save dialog opens, so the user is not asked for a name
        // for a job that cannot be written.
        EXPECT_TRUE(boxes.fileRequests.isEmpty());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_TRUE(f.readAll() == old);
        // Hidden files are listed as well, so that a temporary file left beside the target would
        // be noticed.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("job.gc")});
        EXPECT_TRUE(fake.sentJobs.isEmpty());
        EXPECT_TRUE(fake.uploadedJobs.isEmpty());
        EXPECT_TRUE(window->loggedJobs.isEmpty());
        EXPECT_FALSE(window->jobBusy);
    }
}

TEST_F(MainWindowJobTest, StreamingDriversAreToldTheEstimatedTime)
{
    Shape *rect = addRect({100, 50});
    // A driver that does not stream must get no estimate at all, not even 0. The second build then
    // delivers the only entry in the list, so its size proves both halves.
    fake.answers[QStringLiteral("IsStreaming")] = false;
    build({rect}, JobKind::Start, 2);
    EXPECT_TRUE(fake.estimatedTimes.isEmpty());
    fake.answers[QStringLiteral("IsStreaming")] = true;
    build({rect}, JobKind::Start, 2);
    ASSERT_EQ(fake.estimatedTimes.size(), 1);
    EXPECT_GT(fake.estimatedTimes[0], 0.0f);
}

// One figure for one job: the preview shows what the running job is given, and both hold the
// driver's closing move to the finish position for the job's start-from mode.
TEST_F(MainWindowJobTest, ThePreviewAndTheRunningJobGiveOneFigureWithTheClosingMove)
{
    Shape *rect = addRect({150, 60});
    fake.answers[QStringLiteral("IsStreaming")] = true;
    struct Case
    {
        const char *what;
        std::optional<QPointF> finish; // from the start
    };
    // The same job is timed without and with a closing move, so the difference between the two
    // figures is the time of that move alone.
    const Case cases[] = {{"no closing move", std::nullopt}, {"back to the bed's corner", QPointF(0, 0)}};
    QList<float> figures;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        fake.jobFinish = c.finish;
        fake.finishQuestions.clear();
        fake.estimatedTimes.clear();
        window->previewTimes.clear();
        // The preview and the start are built from the same unchanged rectangle. Each must ask the
        // driver for the finish position once, which accounts for the two questions expected
        // below.
        build({rect}, JobKind::Preview, JobSetup::StartFromAbsoluteCoords);
        build({rect}, JobKind::Start, JobSetup::StartFromAbsoluteCoords);
        ASSERT_EQ(window->previewTimes.size(), 1);
        ASSERT_EQ(fake.estimatedTimes.size(), 1);
        EXPECT_FLOAT_EQ(window->previewTimes[0], fake.estimatedTimes[0]);
        // Each asked the driver for the job's own mode and start.
        ASSERT_EQ(fake.finishQuestions.size(), 2);
        for (const FakeProtocol::FinishQuestion &q : fake.finishQuestions) {
            EXPECT_EQ(q.startFrom, JobSetup::StartFromAbsoluteCoords);
            EXPECT_EQ(q.start, QPointF(0, 0));
        }
        figures.append(fake.estimatedTimes[0]);
    }
    // The job ends on the rectangle's outline, 140 to 160 mm across and 55 to 65 mm up: the
    // way back to 0, 0 is 150 to 173 mm at the default rapid of 400 mm/s, from rest to rest
    // with 3000 mm/s² or more.
    const auto rapid = [](double mm) { return (mm - 400.0 * 400.0 / 3000.0) / 400.0 + 2 * 400.0 / 3000.0; };
    // The lower limit takes the nearest corner of the outline, 150.4 mm away, covered at full
    // rapid without any ramps: 150.4 / 400 = 0.376 s.
    EXPECT_GE(figures[1] - figures[0], std::hypot(140.0, 55.0) / 400.0);
    // The upper limit takes the farthest corner, 172.7 mm away. Speeding up and braking at 3000
    // mm/s² use 53.3 mm and 0.267 s; the remaining 119.4 mm at 400 mm/s take 0.298 s, about 0.565
    // s in all.
    EXPECT_LE(figures[1] - figures[0], rapid(std::hypot(160.0, 65.0)));
}

TEST_F(MainWindowJobTest, StartJobAsksForADeviceAndRestartsTheAutoSave)
{
    addRect({100, 50});
    {
        // With no driver set, startJob has to stop at the message before it touches the document.
        // The pointer is put back at the end of the block for the jobs that follow.
        appGlobals.protocol = nullptr;
        ScriptedMessageBoxes boxes;
        InstalledMessageBoxes installed(boxes);
        window->startJob(JobKind::Start, nullptr);
        const ScriptedMessageBoxes::Shown noDevice(
            QStringLiteral("warning"), QStringLiteral("No device selected"),
            QStringLiteral("In order to perform this operation, you need to set up and select a device."));
        EXPECT_EQ(boxes.shown, QList<ScriptedMessageBoxes::Shown>{noDevice});
        appGlobals.protocol = &fake;
    }
    window->startAutoSaveTimer();
    const int before = window->autoSaveTimerId;
    // The later checks only ask for a timer id other than 0, which would mean nothing if the timer
    // had not been running beforehand.
    ASSERT_NE(before, 0);
    window->cancelPlans = true;
    window->startJob(JobKind::Start, nullptr);
    EXPECT_TRUE(fake.generated.isEmpty());
    EXPECT_NE(window->autoSaveTimerId, 0); // restarted after the cancelled plan
    window->cancelPlans = false;
    window->startJob(JobKind::Start, nullptr);
    EXPECT_EQ(fake.sentJobs.size(), 1);
    EXPECT_NE(window->autoSaveTimerId, 0);
    // The global switch that makes variable texts show their values must be off again after the
    // job, or the view would go on showing values in place of formats.
    EXPECT_FALSE(evaluateVariableText);
}

// A variable text goes out as the value it stands for (here its serial number, "1" for the
// format "d"), not as its format, and shows its format again once the job is built.
TEST_F(MainWindowJobTest, AJobCarriesTheValueOfAVariableTextAndTheViewKeepsItsFormat)
{
    const KFFont font = pinnedfonts::systemFont(pinnedfonts::kDejaVuSans);
    if (font.name.isEmpty())
        GTEST_SKIP() << "fonts-dejavu-core is not installed";
    // The texts made here differ in their characters alone; font, height, layer and place are the
    // same, so a difference in width comes from the text.
    const auto makeText = [&](const QString &text) {
        auto *t = new TextShape;
        t->font = font;
        t->height = 10.0f;
        t->weld = false;
        t->cutSetting = cutSettingAt(0, false);
        t->setText(text);
        t->setTransform(Matrix2x3::fromTranslation({100, 50}));
        return t;
    };
    const QString format = QStringLiteral("d");
    variableText.current = 1;
    const QString number = formatSerialNumber(format, variableText.current);
    ASSERT_EQ(number, QStringLiteral("1"));
    // variableText is global, so the serial number is put back on each way out from here on,
    // including an ASSERT that returns early or the end of the test.
    const auto restore = qScopeGuard([] { variableText.current = 0; });
    // These two only serve as rulers and are not added to the document, so the test owns them. The
    // text made further down goes into the document and is held as a plain pointer.
    const std::unique_ptr<TextShape> typed(makeText(format));
    const std::unique_ptr<TextShape> evaluated(makeText(number));
    const float typedWidth = boundsOf({typed.get()}).width;
    const float valueWidth = boundsOf({evaluated.get()}).width;
    // "1" is a narrow glyph, "d" a wide one.
    ASSERT_GT(typedWidth - valueWidth, 0.5f);

    TextShape *serial = makeText(format);
    serial->evalMode = TextShape::EvalSerial;
    appGlobals.document->addShape(serial, true);
    ASSERT_NEAR(boundsOf({serial}).width, typedWidth, kTol);

    struct Case
    {
        const char *label;
        int kind;
    };
    const Case cases[] = {{"start", JobKind::Start}, {"send", JobKind::Send}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        fake.generated.clear();
        ScriptedMessageBoxes boxes;
        InstalledMessageBoxes installed(boxes);
        // Goes through startJob and not the fixture's build, which would measure the bounds here
        // with the format still showing. startJob collects and measures the shapes itself while
        // the values are in place.
        window->startJob(c.kind, nullptr);
        ASSERT_EQ(fake.generated.size(), 1);
        // The width tells which text was built: the format and the value differ by more than 0.5
        // mm, while kTol allows 0.0001. That the format is back afterwards is checked both by its
        // text and by its width.
        EXPECT_NEAR(fake.generated[0].bounds.width(), valueWidth, kTol);
        EXPECT_FALSE(evaluateVariableText);
        EXPECT_EQ(serial->evaluatedText(), format);
        EXPECT_NEAR(boundsOf({serial}).width, typedWidth, kTol);
    }
}

TEST(JobBuild, JobFileIsWrittenInBlocksWithItsProgress)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    struct Case
    {
        qint64 size;
        int blocks;
        QString lastLabel;
    };
    // 1572864 bytes are 1.5 MB and go out in six blocks of 262144 bytes; the label rounds down and
    // says 1 of 1. 100 bytes still make one block and one report, though both figures in the label
    // are 0.
    const Case cases[] = {
        {1572864, 6, QStringLiteral("Writing 1 of 1 Mb...")},
        {100, 1, QStringLiteral("Writing 0 of 0 Mb...")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.size);
        QByteArray data(c.size, Qt::Uninitialized);
        for (qint64 i = 0; i < c.size; ++i)
            data[i] = char((i * 131) >> 3);
        const QString path = dir.filePath(QStringLiteral("job%1.gc").arg(c.size));
        QList<int> values;
        QStringList labels;
        QString error;
        ASSERT_TRUE(writeJobFile(path, data, [&](int v, const QString &l) { values << v; labels << l; }, &error))
            << error.toStdString();
        EXPECT_EQ(values.size(), c.blocks);
        // The progress value counts full blocks only: 1572864 / 262144 = 6, but 100 bytes give 0
        // even though one block was written.
        EXPECT_EQ(values.last(), int(c.size / kJobFileBlock));
        EXPECT_EQ(labels.last(), c.lastLabel);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_TRUE(file.readAll() == data);
    }
}

TEST_F(MainWindowJobTest, SaveAsksForANameAndWritesTheJob)
{
    Shape *rect = addRect({100, 50});
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    appGlobals.document->filePath = dir.filePath(QStringLiteral("coaster.kf"));
    // The device remembers the last save: its extension comes first in the filter, giving "*.nc
    // *.gc" although the driver lists gc first, and its folder is where the dialog opens. The
    // suggested name comes from the project file, coaster.kf without its suffix.
    device.Settings = {{"LastExportExt", "nc"}, {"LastMachineFilePath", dir.path()},
                       {"LastMachineFileExtension", "GCode (*.nc)"}};
    fake.generatedOutput = QByteArray(1572864, 'G');
    ScriptedMessageBoxes boxes;
    // The scripted answer carries no suffix, so the name of the written file shows which extension
    // the builder added.
    boxes.fileAnswers = {{dir.filePath(QStringLiteral("out"))}};
    InstalledMessageBoxes installed(boxes);
    build({rect}, JobKind::Save, 2);

    ASSERT_EQ(boxes.fileRequests.size(), 1);
    EXPECT_EQ(boxes.fileRequests[0],
              (ScriptedMessageBoxes::FileRequest{QStringLiteral("Save GCode"), QStringLiteral("GCode (*.nc *.gc)"),
                                                 dir.path(), MessageBoxes::SaveFile, QStringLiteral("coaster"),
                                                 QStringLiteral("nc")}));
    // No suffix chosen: the remembered filter's extension is added.
    QFile file(dir.filePath(QStringLiteral("out.nc")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll() == fake.generatedOutput);
    // The first report comes before any block is written and already has the maximum of 6, since
    // 1572864 bytes fill six blocks; the last one reaches that maximum.
    ASSERT_GE(window->progress.size(), 2);
    EXPECT_EQ(window->progress.first().label, QStringLiteral("Writing ..."));
    EXPECT_EQ(window->progress.first().maximum, 6);
    EXPECT_EQ(window->progress.last().value, 6);
    EXPECT_EQ(window->progress.last().label, QStringLiteral("Writing 1 of 1 Mb..."));
    EXPECT_TRUE(boxes.shown.isEmpty());
}

// A full disk: the job file is not written at all, and the one already there keeps its bytes.
TEST_F(MainWindowJobTest, SaveOnAFullDiskFailsAndKeepsTheOldFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString mountPoint = dir.filePath(QStringLiteral("small"));
    ASSERT_TRUE(QDir().mkpath(mountPoint));
    if (QProcess::execute(QStringLiteral("mount"),
                          {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                           QStringLiteral("size=256k"), QStringLiteral("tmpfs"), mountPoint})
        != 0)
        GTEST_SKIP() << "cannot mount a small tmpfs here";
    // Declared after the temporary folder, so it runs before the folder is removed; a folder
    // cannot be deleted while something is mounted in it. The files opened further down are closed
    // earlier still, as a busy mount could not be released.
    const auto unmount = qScopeGuard([&] { QProcess::execute(QStringLiteral("umount"), {mountPoint}); });

    const QString path = mountPoint + QStringLiteral("/job.gc");
    const QByteArray old(16384, 'o');
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(old), old.size());
    }
    {
        // The old file and this one take 16 + 200 = 216 KB of the 256, so at most 40 KB remain.
        // The job of 128 KB does not fit, and would not even if the old file's 16 KB were given up
        // first.
        QFile filler(mountPoint + QStringLiteral("/filler"));
        ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
        filler.write(QByteArray(200 * 1024, 'f'));
    }
    Shape *rect = addRect({100, 50});
    fake.generatedOutput = QByteArray(128 * 1024, 'G');
    ScriptedMessageBoxes boxes;
    boxes.fileAnswers = {{path}};
    InstalledMessageBoxes installed(boxes);
    build({rect}, JobKind::Save, 2);

    ASSERT_EQ(boxes.shown.size(), 1);
    EXPECT_EQ(boxes.shown[0], ScriptedMessageBoxes::Shown(QStringLiteral("critical"), QStringLiteral("Save failed"),
                                                          QStringLiteral("Kerfora was unable to write to '%1'").arg(path)));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll() == old);
    // The failed save must leave nothing of its own behind, not even a hidden partial file, which
    // would go on filling the disk.
    EXPECT_EQ(QDir(mountPoint).entryList(QDir::Files | QDir::Hidden),
              (QStringList{QStringLiteral("filler"), QStringLiteral("job.gc")}));
    EXPECT_FALSE(window->jobBusy);
}

TEST_F(MainWindowJobTest, MachineFilesGoOutUnderTheirOwnNameAndRawDataAsGiven)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("coaster.v2.gc"));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("G0 X1\n");
    }
    appGlobals.document->controllerFileName = "PROJECT";
    struct Case
    {
        const char *label;
        bool canSend;
        QString chosen;
        bool uploadOnly;
        QString box; // title, empty: none
        int sent, uploaded;
    };
    // Each of the first three rows stops at a different step: no connection, no file chosen, a
    // file that cannot be opened. Only the first and third tell the user; closing the dialog is
    // the user's own choice and stays silent.
    const Case cases[] = {
        {"not connected", false, path, false, QStringLiteral("No device found"), 0, 0},
        {"nothing chosen", true, QString(), false, {}, 0, 0},
        {"file gone", true, dir.filePath(QStringLiteral("gone.gc")), false, QStringLiteral("Open failed"), 0, 0},
        {"run", true, path, false, {}, 1, 0},
        {"store", true, path, true, {}, 0, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        fake.answers[QStringLiteral("CanSend")] = c.canSend;
        // Kept false in each row, so it is CanSend alone that separates the refusal in the first
        // row from the transfers in the last two.
        fake.answers[QStringLiteral("IsConnectionAvailable")] = false;
        fake.sentJobs.clear();
        fake.uploadedJobs.clear();
        ScriptedMessageBoxes boxes;
        if (!c.chosen.isEmpty())
            boxes.fileAnswers = {{c.chosen}};
        InstalledMessageBoxes installed(boxes);
        window->sendMachineFile(nullptr, c.uploadOnly);
        EXPECT_EQ(titles(boxes), c.box.isEmpty() ? QStringList() : QStringList{c.box});
        ASSERT_EQ(fake.sentJobs.size(), c.sent);
        ASSERT_EQ(fake.uploadedJobs.size(), c.uploaded);
        const auto &transfers = c.uploadOnly ? fake.uploadedJobs : fake.sentJobs;
        if (!transfers.isEmpty()) {
            EXPECT_EQ(transfers[0].data, QByteArray("G0 X1\n"));
            // The name for the controller is the file name up to its first dot, in capitals:
            // coaster.v2.gc becomes COASTER. It replaces PROJECT for this transfer only.
            EXPECT_EQ(transfers[0].name, QStringLiteral("COASTER"));
            EXPECT_EQ(transfers[0].flags, c.uploadOnly ? 1 : 0);
            EXPECT_EQ(boxes.fileRequests[0].caption, QStringLiteral("Open GCode"));
            EXPECT_EQ(boxes.fileRequests[0].filter, QStringLiteral("GCode (*.gc *.nc)"));
            // The folder of the chosen file is remembered in the device's settings, so the next
            // dialog can open there.
            EXPECT_EQ(device.Settings.value(QStringLiteral("LastMachineFilePath")).toString(), dir.path());
        }
        // The project's own controller name is back after the send.
        EXPECT_EQ(appGlobals.document->controllerFileName, QByteArray("PROJECT"));
    }

    // A DSP controller's saved file is in the controller's transformed form, and its driver is
    // told so; the other kinds read any flag of a job as "not a job".
    registerDeviceTypes();
    // The device types are registered just before this, because the kind of controller is looked
    // up by the driver's name. The file is the same as above, and only the name makes the
    // additional flag appear.
    fake.name = QStringLiteral("Ruida");
    fake.answers[QStringLiteral("CanSend")] = true;
    for (const bool uploadOnly : {false, true}) {
        SCOPED_TRACE(uploadOnly);
        fake.sentJobs.clear();
        fake.uploadedJobs.clear();
        ScriptedMessageBoxes boxes;
        boxes.fileAnswers = {{path}};
        InstalledMessageBoxes installed(boxes);
        window->sendMachineFile(nullptr, uploadOnly);
        const auto &transfers = uploadOnly ? fake.uploadedJobs : fake.sentJobs;
        ASSERT_EQ(transfers.size(), 1);
        EXPECT_EQ(transfers[0].flags, uploadOnly ? Protocol::kRunAfterUpload | Protocol::kAlreadyScrambled
                                                 : Protocol::kAlreadyScrambled);
    }
    fake.name = QStringLiteral("Fake");

    fake.sentJobs.clear();
    fake.uploadedJobs.clear();
    // Empty data must not become a transfer. The upload list is covered too: it must hold exactly
    // one entry after the next call, so an upload from here would make it two.
    window->sendRawData(QByteArray(), false, false, false);
    EXPECT_TRUE(fake.sentJobs.isEmpty());
    // This call and the next differ in the third argument, which chooses the route: true uploads
    // the bytes with flag 1, false sends them to run with flag 0.
    window->sendRawData("M3\n", false, true, true);
    ASSERT_EQ(fake.uploadedJobs.size(), 1);
    EXPECT_EQ(fake.uploadedJobs[0].flags, 1);
    window->sendRawData("M5\n", false, false, true);
    ASSERT_EQ(fake.sentJobs.size(), 1);
    EXPECT_EQ(fake.sentJobs[0].flags, 0);
}

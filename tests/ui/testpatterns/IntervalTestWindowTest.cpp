// The interval test with the real main window on a recording driver: which job each button
// asks for, what Frame frames, and the preferences a run switches off and puts back.
#include "ui/testpatterns/IntervalTest.h"

#include "core/AppGlobals.h"
#include "core/MessageBoxes.h"
#include "document/LaserDocument.h"
#include "planning/CutBuilder.h"
#include "support/FakeProtocol.h"
#include "support/IntervalTestBed.h"
#include "support/ScratchHome.h"
#include "support/ScratchPrefsFolder.h"
#include "support/ScriptedMessageBoxes.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/prefs/AppPrefs.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>

#include <memory>

namespace {

// Stands in for the window's framing and preview steps, so a button click runs the rest of the
// real window's code and leaves only records here. Nothing clears the records between clicks: a
// test that reuses the window resets the ones it counts.
class RecordingWindow : public MainWindow
{
public:
    struct Frame
    {
        // The fields are filled by position in frameShapes, so their order must match the braces
        // there.
        Rect2 jobBounds, frameRect;
        float firePower = -1.0f;
        bool restoreFire = true;
    };
    QList<Frame> frames;
    int previews = 0;
    QWidget *previewParent = nullptr;
    qsizetype plannedShapes = 0;
    // The preferences, and whether Cut Selected Graphics was still on, as the preview saw them.
    QList<bool> seenDuringRun;

protected:
    void frameShapes(const Rect2 &jobBounds, const Rect2 &frameRect, float firePower, bool restoreFire) override
    {
        frames.append({jobBounds, frameRect, firePower, restoreFire});
    }
    JobPreviewAnswer runJobPreview(CutBuilder *plan, Point2, QWidget *parent) override
    {
        ++previews;
        previewParent = parent;
        // The size is taken while the plan is at hand, and a null plan counts as 0, which fails
        // the tests' greater-than-zero check without a crash.
        plannedShapes = plan ? plan->output.size() : 0;
        // Read in the middle of the run, because afterwards the preferences have their old values
        // again. The fourth entry is the setter's return value, so taking it also leaves Cut
        // Selected Graphics on.
        seenDuringRun = {appGlobals.prefs->Optimize_OptimizeCuts, appGlobals.prefs->ShowLaserPosition,
                         appGlobals.prefs->SimpleMode, setCutSelectedGraphics(true)};
        // An empty answer returns at once, so click() comes back without a preview that someone
        // has to close.
        return {};
    }
};

class IntervalTestWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        ASSERT_TRUE(scratch.isValid());
        // Installed before the window is built and removed after it is gone, so a message box
        // raised at either end still goes to the script.
        MessageBoxes::install(&boxes);
        window = std::make_unique<RecordingWindow>();
        bed.device.Width = bed.device.Height = 400.0f;
        protocol.setDevice(&bed.device);
        protocol.generatedOutput = QByteArrayLiteral("G0 X0 Y0\n");
        // The same 400 by 400 as the device above; change both together.
        appGlobals.workspace.machineSize = {400, 400};
        appGlobals.protocol = &protocol;
        appGlobals.device = &bed.device;
    }
    void TearDown() override
    {
        // The dialog goes first because it holds a plain pointer to the window. The globals are
        // cleared because they point at members of this fixture, which die with it.
        bed.dialog.reset();
        appGlobals.protocol = nullptr;
        appGlobals.device = nullptr;
        window.reset();
        MessageBoxes::install(nullptr);
    }
    // The reference is valid until bed.dialog is reset, which each loop does before it opens the
    // next dialog.
    IntervalTest &open()
    {
        IntervalTest &dialog = bed.show(true, window.get());
        dialog.mainWindow = window.get();
        return dialog;
    }

    // Members are destroyed in reverse order, so the scratch home and preferences outlast
    // everything declared below them.
    testsupport::ScratchHome home;
    testsupport::ScratchPrefsFolder scratch;
    testsupport::ScriptedMessageBoxes boxes;
    testsupport::IntervalTestBed bed;
    testsupport::FakeProtocol protocol;
    std::unique_ptr<RecordingWindow> window;
};

TEST_F(IntervalTestWindow, EachButtonAsksForItsJob)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString savePath = dir.filePath(QStringLiteral("interval.gc"));
    struct Case
    {
        // The counts expected after one click. The pbStart row 0, 1, 1, 0, 0 means no preview, one
        // job generated, one sent, none uploaded and nothing framed.
        const char *button;
        int previews, generated, sent, uploaded, frames;
    };
    const Case cases[] = {
        {"pbPreview", 1, 0, 0, 0, 0}, {"pbStart", 0, 1, 1, 0, 0}, {"pbSend", 0, 1, 0, 1, 0},
        {"pbSave", 0, 1, 0, 0, 0},    {"pbFrame", 0, 0, 0, 0, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.button);
        IntervalTest &dialog = open();
        // The window and the protocol outlive each pass while the dialog does not, so their
        // records are emptied to count one button's work alone.
        window->frames.clear();
        window->previews = 0;
        protocol.generated.clear();
        protocol.sentJobs.clear();
        protocol.uploadedJobs.clear();
        boxes.fileAnswers = {{savePath}};
        // With the earlier file gone, the comparison after pbSave can only succeed on what this
        // click wrote.
        QFile::remove(savePath);
        // The pattern has two shapes for each step, so 7 steps give the 14 expected below.
        dialog.form()->sbSteps->setValue(7);
        dialog.findChild<QPushButton *>(QLatin1String(c.button))->click();
        EXPECT_TRUE(boxes.shown.isEmpty()) << boxes.shown.value(0).text.toStdString();

        ASSERT_EQ(dialog.patternShapes.size(), 14u) << "the pattern of the form's values";
        EXPECT_EQ(window->previews, c.previews);
        EXPECT_EQ(protocol.generated.size(), c.generated);
        EXPECT_EQ(protocol.sentJobs.size(), c.sent);
        EXPECT_EQ(protocol.uploadedJobs.size(), c.uploaded);
        EXPECT_EQ(window->frames.size(), c.frames);
        // Built again from the unchanged form, this gives the bounds that the generated job and
        // the frame are compared with.
        const Rect2 bounds = dialog.buildPattern();
        if (c.previews) {
            EXPECT_EQ(window->previewParent, &dialog);
            EXPECT_GT(window->plannedShapes, 0);
        }
        if (c.generated) {
            EXPECT_NEAR(protocol.generated[0].bounds.width(), bounds.width, 1e-3);
            EXPECT_NEAR(protocol.generated[0].bounds.left(), bounds.x, 1e-3);
        }
        // Converted to std::string because comparing two char pointers would compare addresses,
        // not text.
        if (c.button == std::string("pbSave")) {
            EXPECT_EQ(testsupport::readBytes(savePath), protocol.generatedOutput);
        }
        if (c.frames) {
            EXPECT_EQ(window->frames[0].jobBounds, bounds);
            EXPECT_EQ(window->frames[0].frameRect, bounds);
            // Zero power and no restoring differ from Frame's defaults of -1 and true, so these
            // values must have come from the call.
            EXPECT_EQ(window->frames[0].firePower, 0.0f);
            EXPECT_FALSE(window->frames[0].restoreFire);
        }
        bed.dialog.reset();
    }
}

// The preferences are off while the job is built and as before afterwards; Cut Selected
// Graphics stays on, and the pattern is planned all the same. The dithered squares' picture
// leaves the document's image cache with the dialog.
TEST_F(IntervalTestWindow, ARunPutsThePreferencesBackAndLeavesCutSelectedAlone)
{
    struct Case
    {
        bool on;
    };
    // Starting from on shows that the run switches the preferences off and back on; starting from
    // off shows that it does not simply turn them on at the end.
    for (const Case c : {Case{true}, Case{false}}) {
        SCOPED_TRACE(c.on);
        AppPrefs &prefs = scratch.prefs;
        ASSERT_TRUE(appGlobals.document);
        // Counted before the dialog opens, so the later checks are relative: from 0 pictures the
        // count must go to 1 after the preview and back to 0 once the dialog is gone.
        const int images = appGlobals.document->imageCache.imageCount();
        prefs.Optimize_OptimizeCuts = prefs.ShowLaserPosition = prefs.SimpleMode = c.on;
        window->setCutSelectedGraphics(true);
        IntervalTest &dialog = open();
        dialog.form()->rbDither->setChecked(true);
        dialog.form()->pbPreview->click();
        EXPECT_EQ(window->seenDuringRun, (QList<bool>{false, false, false, true}));
        EXPECT_GT(window->plannedShapes, 0);
        EXPECT_EQ(appGlobals.document->imageCache.imageCount(), images + 1) << "the squares share one picture";
        EXPECT_EQ(prefs.Optimize_OptimizeCuts, c.on);
        EXPECT_EQ(prefs.ShowLaserPosition, c.on);
        EXPECT_EQ(prefs.SimpleMode, c.on);
        bed.dialog.reset();
        EXPECT_EQ(appGlobals.document->imageCache.imageCount(), images);
    }
}

// Without a device the pattern is still built; the main window runs nothing and asks nothing.
TEST_F(IntervalTestWindow, WithoutADeviceNothingRuns)
{
    appGlobals.protocol = nullptr;
    appGlobals.device = nullptr;
    IntervalTest &dialog = bed.show(false, window.get());
    dialog.mainWindow = window.get();
    for (QPushButton *b : {dialog.form()->pbPreview, dialog.form()->pbStart, dialog.form()->pbSend,
                           dialog.form()->pbSave}) {
        b->click();
        // The form is untouched here, and 20 shapes at two a step mean 10 steps.
        EXPECT_EQ(dialog.patternShapes.size(), 20u);
    }
    EXPECT_EQ(window->previews, 0);
    // The fake is out of appGlobals but still alive, so its record can be read.
    EXPECT_TRUE(protocol.generated.isEmpty());
    EXPECT_TRUE(boxes.shown.isEmpty());
}

} // namespace

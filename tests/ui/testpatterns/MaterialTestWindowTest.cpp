// The material test with the real main window: framing (the outline of a gantry device, the
// live frame of a galvo device that moves the test and starts it) and the window options a run
// switches off and puts back.
#include "ui/testpatterns/MaterialTest.h"

#include "core/AppGlobals.h"
#include "document/LaserDocument.h"
#include "support/FakeProtocol.h"
#include "support/MaterialTestBed.h"
#include "support/ScratchHome.h"
#include "support/ScriptedMessageBoxes.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/prefs/AppPrefs.h"

#include <gtest/gtest.h>

#include <QDoubleSpinBox>
#include <QPushButton>

#include <memory>

namespace {

// Stands in for the hooks a material test calls on its main window: the overrides record their
// arguments and hand back canned answers. The fixture makes a window for each test, and open()
// wires the fake protocol, device and cut settings into a scripted dialog built on that window. A
// test then clicks one dialog button and compares the records with the dialog's group, its spin
// boxes or the preferences.
class FramingWindow : public MainWindow
{
public:
    struct Frame
    {
        Rect2 jobBounds, frameRect;
    };
    QList<Frame> frames;
    // Returned unchanged by runFrameAdvanced, so a test fills it in before it clicks Frame.
    LiveFrameAnswer liveAnswer;
    QList<int> liveShapeCounts;
    // The preferences and options as the preview saw them.
    QList<bool> seenDuringRun;

protected:
    void frameShapes(const Rect2 &jobBounds, const Rect2 &frameRect, float, bool) override
    {
        frames.append({jobBounds, frameRect});
    }
    LiveFrameAnswer runFrameAdvanced(QWidget *, const QList<Shape *> &shapes, const LiveFrameOptions &) override
    {
        liveShapeCounts.append(int(shapes.size()));
        return liveAnswer;
    }
    // The preview is called in the middle of a run, so the values read here are the ones the run
    // works with. The list is replaced, not appended to, so it describes the latest preview.
    JobPreviewAnswer runJobPreview(CutBuilder *, Point2, QWidget *) override
    {
        seenDuringRun = {appGlobals.prefs->Optimize_OptimizeCuts, appGlobals.prefs->ShowLaserPosition,
                         appGlobals.prefs->SimpleMode};
        return {};
    }
};

class MaterialTestWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        window = std::make_unique<FramingWindow>();
        // Set after the window is built, so nothing its constructor writes here can change the
        // size the tests work on.
        appGlobals.workspace.workspaceSize = {600, 400};
        appGlobals.workspace.machineSize = {600, 400};
    }
    void TearDown() override
    {
        // The dialog keeps a raw pointer to the window, so it must go first; the globals pointing
        // into the bed are cleared before the window's destructor runs.
        bed.dialog.reset();
        appGlobals.protocol = nullptr;
        appGlobals.device = nullptr;
        window.reset();
    }
    // The galvo flag is set before the dialog is built, so the dialog never sees the other kind.
    // The reference returned is good until TearDown resets the dialog.
    MaterialTest &open(bool galvo)
    {
        bed.protocol.galvo = galvo;
        appGlobals.protocol = &bed.protocol;
        appGlobals.device = &bed.device;
        bed.dialog = std::make_unique<testsupport::ScriptedMaterialTest>(window.get());
        bed.dialog->protocol = &bed.protocol;
        bed.dialog->mainWindow = window.get();
        bed.dialog->setBaseSettings({&bed.materialCut, &bed.textCut, &bed.borderCut});
        bed.dialog->show();
        return *bed.dialog;
    }
    testsupport::ScratchHome home;
    testsupport::MaterialTestBed bed;
    std::unique_ptr<FramingWindow> window;
};

TEST_F(MaterialTestWindow, AGantryFramesTheGroupBounds)
{
    MaterialTest &dialog = open(false);
    dialog.form()->pbFrame->click();
    ASSERT_EQ(window->frames.size(), 1);
    const Rect2 b = dialog.generatedGroup->bounds();
    EXPECT_EQ(window->frames[0].jobBounds, b);
    EXPECT_EQ(window->frames[0].frameRect, b);
    EXPECT_TRUE(window->liveShapeCounts.isEmpty());
}

TEST_F(MaterialTestWindow, AGalvoLiveFrameMovesTheTestAndStartsIt)
{
    MaterialTest &dialog = open(true);
    // Read before the click, because accepting the live frame shifts both values.
    const double x = dialog.form()->sbXCenter->value(), y = dialog.form()->sbYCenter->value();
    window->liveAnswer.result = QDialog::Accepted;
    window->liveAnswer.secondResult = true;
    window->liveAnswer.offset = {10.0f, -5.0f};
    dialog.form()->pbFrame->click();
    // One call with one shape: the test is passed as its group, not as separate leaves.
    EXPECT_EQ(window->liveShapeCounts, QList<int>{1});
    EXPECT_DOUBLE_EQ(dialog.form()->sbXCenter->value(), x + 10);
    EXPECT_DOUBLE_EQ(dialog.form()->sbYCenter->value(), y - 5);
    const Rect2 b = dialog.generatedGroup->bounds();
    EXPECT_NEAR(b.center().x, x + 10, 1e-3);
    EXPECT_NEAR(b.center().y, y - 5, 1e-3);
    // A start may show up as generated output or as a sent job; this fails only when both are
    // empty.
    EXPECT_FALSE(bed.protocol.generated.isEmpty() && bed.protocol.sentJobs.isEmpty()) << "the test did not start";
    EXPECT_TRUE(window->frames.isEmpty());
}

TEST_F(MaterialTestWindow, ARunPutsThePreferencesAndOptionsBack)
{
    MaterialTest &dialog = open(false);
    AppPrefs &prefs = bed.scratch.prefs;
    prefs.Optimize_OptimizeCuts = true;
    prefs.ShowLaserPosition = true;
    prefs.SimpleMode = true;
    window->setCutSelectedGraphics(true);
    window->setOptimizeCuts(true);
    dialog.form()->pbPreview->click();
    // All three were set to true above, so false here shows they were switched off before the
    // preview ran.
    EXPECT_EQ(window->seenDuringRun, (QList<bool>{false, false, false}));
    EXPECT_TRUE(prefs.Optimize_OptimizeCuts);
    EXPECT_TRUE(prefs.ShowLaserPosition);
    EXPECT_TRUE(prefs.SimpleMode);
    // The setters return the value they replace, so true here is the option as the run left it.
    EXPECT_TRUE(window->setCutSelectedGraphics(false));
    EXPECT_TRUE(window->setOptimizeCuts(false));
}

} // namespace

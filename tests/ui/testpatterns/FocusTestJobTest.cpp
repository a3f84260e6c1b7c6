// The focus test's Preview and Frame handing the pattern to a main window that records what it
// is asked: the plan of every line, previewed over the dialog with the options that would change
// a test switched off while it runs and put back after; the frame around the pattern's bounds.
#include "ui/testpatterns/FocusTest.h"

#include "core/AppGlobals.h"
#include "document/CutSetting.h"
#include "document/DeviceDefinition.h"
#include "laser/ConnectionKind.h"
#include "planning/CutBuilder.h"
#include "support/FocusTestBed.h"
#include "support/ScratchHome.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/prefs/AppPrefs.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <QSet>
#include <QSpinBox>

#include <memory>

namespace {

// Stands a recording window in for the main window, so that the dialog's buttons can be clicked
// without running a real preview or frame. The fixture activates a GRBL device, switches on the
// preferences and window options that a test run must turn off, and then opens the dialog. A click
// on Preview reaches runJobPreview, which notes the plan's Z offsets and the options as they stand
// in the middle of the run; a click on Frame reaches frameShapes, which notes its arguments. The
// tests compare these records with the form's values and with the state left after the click.
class RecordingWindow : public MainWindow
{
public:
    struct Preview
    {
        QWidget *parent = nullptr;
        QSet<float> zOffsets; // of the plan's layers
        // These start out true, so a false in a record was read during the run and is not a
        // leftover default.
        bool optimize = true, showPosition = true, simple = true, cutSelected = true, optimizeCuts = true;
    };
    QList<Preview> previews;
    struct Frame
    {
        Rect2 jobBounds, frameRect;
        float firePower;
        bool restoreFire;
    };
    QList<Frame> frames;

protected:
    JobPreviewAnswer runJobPreview(CutBuilder *plan, Point2, QWidget *parent) override
    {
        Preview p;
        p.parent = parent;
        // A line and its label can share one cut setting; the set folds their equal offsets into a
        // single entry.
        for (Shape *s : plan->output)
            if (s->cutSetting)
                p.zOffsets.insert(s->cutSetting->constMainSubLayer().zOffset);
        const AppPrefs &prefs = *appGlobals.prefs;
        p.optimize = prefs.Optimize_OptimizeCuts;
        p.showPosition = prefs.ShowLaserPosition;
        p.simple = prefs.SimpleMode;
        // Each answers what it replaces; the same value goes back at once.
        p.cutSelected = setCutSelectedGraphics(false);
        p.optimizeCuts = setOptimizeCuts(false);
        previews.append(p);
        return {};
    }
    void frameShapes(const Rect2 &jobBounds, const Rect2 &frameRect, float firePower, bool restoreFire) override
    {
        frames.append({jobBounds, frameRect, firePower, restoreFire});
    }
};

class FocusTestJobTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        window = std::make_unique<RecordingWindow>();
        device.Name = QStringLiteral("GRBL");
        device.connectionKind = ConnectionKindId::Serial;
        device.Width = 300.0f;
        device.Height = 200.0f;
        // No start is stored, so the form opens at 0, and 2 steps up to 4 mm give lines at 0, 2
        // and 4. Without EnableZ the dialog would warn and close itself, and the visibility check
        // below would fail.
        device.Settings = QJsonObject{{"EnableZ", true}, {"EnableBoundsCheck", false}, {"FocusTest_Steps", 2},
                                      {"FocusTest_EndZ", 4.0}};
        appGlobals.device = &device;
        window->activateDevice(&device, QString(), false);
        ASSERT_TRUE(appGlobals.protocol);
        appGlobals.workspace.workspaceSize = {300, 200};
        appGlobals.workspace.machineSize = {300, 200};
        AppPrefs &prefs = *appGlobals.prefs;
        prefs.Optimize_OptimizeCuts = prefs.ShowLaserPosition = prefs.SimpleMode = true;
        window->setCutSelectedGraphics(true);
        window->setOptimizeCuts(true);
        // The first show reads the device's settings and the preferences, so both are in place
        // before the dialog is opened.
        dialog = std::make_unique<testsupport::ScriptedFocusTest>(window.get());
        dialog->protocol = appGlobals.protocol;
        dialog->device = &device;
        dialog->mainWindow = window.get();
        dialog->show();
        ASSERT_TRUE(dialog->isVisible());
    }
    void TearDown() override
    {
        // The dialog holds plain pointers to the window, the device and the protocol, so it goes
        // before any of them. TearDown also runs when SetUp stopped early, hence the test for a
        // null window.
        dialog.reset();
        if (window)
            window->releaseDevice();
        appGlobals.device = nullptr;
        appGlobals.protocol = nullptr;
        window.reset();
    }

    testsupport::ScratchHome home;
    testsupport::FocusTestBed bed;
    DeviceDefinition device;
    std::unique_ptr<RecordingWindow> window;
    std::unique_ptr<testsupport::ScriptedFocusTest> dialog;
};

TEST_F(FocusTestJobTest, PreviewPlansEveryLineWithTheTestsOptionsOffAndPutsThemBack)
{
    // Simple mode hid Save, yet Preview runs with it off.
    EXPECT_TRUE(dialog->form()->pbSave->isHidden());
    dialog->form()->pbPreview->click();
    ASSERT_EQ(window->previews.size(), 1);
    const RecordingWindow::Preview &p = window->previews.first();
    EXPECT_EQ(p.parent, dialog.get());
    // Heights 0, 2 and 4 mm become offsets of the opposite sign; -0.0f equals 0.0f, so the sign of
    // the zero does not matter.
    EXPECT_EQ(p.zOffsets, (QSet<float>{-0.0f, -2.0f, -4.0f}));
    EXPECT_FALSE(p.optimize);
    EXPECT_FALSE(p.showPosition);
    EXPECT_FALSE(p.simple);
    EXPECT_FALSE(p.cutSelected);
    EXPECT_FALSE(p.optimizeCuts);

    const AppPrefs &prefs = *appGlobals.prefs;
    EXPECT_TRUE(prefs.Optimize_OptimizeCuts);
    EXPECT_TRUE(prefs.ShowLaserPosition);
    EXPECT_TRUE(prefs.SimpleMode);
    // The setter answers the value it replaces, so writing true here reads the option without
    // changing it.
    EXPECT_TRUE(window->setCutSelectedGraphics(true));
    EXPECT_TRUE(window->setOptimizeCuts(true));
}

TEST_F(FocusTestJobTest, FrameTracesThePatternsBoundsWithTheBeamOff)
{
    dialog->form()->pbFrame->click();
    ASSERT_EQ(window->frames.size(), 1);
    const RecordingWindow::Frame &f = window->frames.first();
    // The form has not changed since the click, so building the pattern again gives the bounds
    // that were framed.
    const Rect2 bounds = dialog->buildPattern();
    for (const Rect2 &r : {f.jobBounds, f.frameRect}) {
        EXPECT_FLOAT_EQ(r.x, bounds.x);
        EXPECT_FLOAT_EQ(r.y, bounds.y);
        EXPECT_FLOAT_EQ(r.width, bounds.width);
        EXPECT_FLOAT_EQ(r.height, bounds.height);
    }
    // Three lines 3 mm apart around the bed's middle, their labels beyond the lower ends.
    EXPECT_LE(bounds.x, 147.0f);
    EXPECT_GE(bounds.x + bounds.width, 153.0f);
    EXPECT_LT(bounds.y, 100.0f - 10.5f);
    // The upper ends lie at 100 + 10 mm and carry no labels, so the bounds stop exactly there.
    EXPECT_FLOAT_EQ(bounds.y + bounds.height, 110.0f);
    EXPECT_EQ(f.firePower, 0.0f);
    EXPECT_FALSE(f.restoreFire);
    EXPECT_TRUE(window->previews.isEmpty());
}

} // namespace

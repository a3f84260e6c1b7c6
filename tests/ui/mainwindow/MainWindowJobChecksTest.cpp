// The window's job checks read its own state: the Cut Selected box, its selection, its output
// transform and the workspace; and "Turn off Cut Selected" unchecks the box.
#include "ui/mainwindow/MainWindow.h"

#include "core/AppGlobals.h"
#include "document/CutLayerLists.h"
#include "document/LaserDocument.h"
#include "document/shapes/RectShape.h"
#include "support/ScratchHome.h"
#include "support/ScratchPrefsFolder.h"
#include "support/ScriptedMessageBoxes.h"
#include "ui/mainwindow/Ui_MainWindow.h"
#include "ui/view/EditWindow.h"
#include "ui/view/ViewHost.h"

#include <gtest/gtest.h>

#include <QCheckBox>

#include <memory>

using testsupport::InstalledMessageBoxes;
using testsupport::ScriptedMessageBoxes;

namespace {

// Checks that collecting and measuring a job follow the window's live state and not a stored copy.
// The fixture builds a real window and adds one rectangle to the document it brings, spanning 25
// to 35 in x and 38 to 42 in y. The tests then change the Cut Selected box, the selection, the
// output transform or the layer's output flag, and compare what the window and its design view
// answer.
constexpr float kTol = 1e-4f;

class MainWindowJobChecksTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        ASSERT_TRUE(scratch.isValid());
        window = std::make_unique<MainWindow>();
        // The document is expected to exist once the window has been built, so the order of these
        // two steps matters.
        ASSERT_NE(appGlobals.document, nullptr);
        rect = new RectShape;
        rect->halfWidth = 5.0f;
        rect->halfHeight = 2.0f;
        rect->cutSetting = cutSettingAt(0, false);
        rect->setTransform(Matrix2x3::fromTranslation({30, 40}));
        appGlobals.document->addShape(rect, true);
        appGlobals.workspace.workspaceSize = {100, 100};
    }
    void TearDown() override
    {
        // The selection holds plain pointers to shapes, so it is emptied before the window goes.
        appGlobals.selection->clear();
        window.reset();
    }

    testsupport::ScratchHome home;
    testsupport::ScratchPrefsFolder scratch;
    std::unique_ptr<MainWindow> window;
    RectShape *rect = nullptr;
};

} // namespace

TEST_F(MainWindowJobChecksTest, TurnOffCutSelectedUnchecksTheBox)
{
    window->ui->cbCutSelected->setChecked(true);
    // With the box checked and nothing selected, collecting has to ask the user.
    appGlobals.selection->clear();
    ScriptedMessageBoxes boxes;
    // The single scripted answer, false, picks "Turn off Cut Selected".
    boxes.okOrChoiceAnswers = {false};
    InstalledMessageBoxes installed(boxes);
    QList<Shape *> list;
    EXPECT_FALSE(window->collectOutputShapes(list));
    EXPECT_FALSE(window->ui->cbCutSelected->isChecked());
    ASSERT_EQ(boxes.shown.size(), 1);
    EXPECT_EQ(boxes.shown[0].title, QStringLiteral("Nothing Selected"));

    // The job is not retried: the next collection takes the whole document without asking.
    EXPECT_TRUE(window->collectOutputShapes(list));
    EXPECT_EQ(list, QList<Shape *>{rect});
    // Still one box: the second collection asked nothing.
    EXPECT_EQ(boxes.shown.size(), 1);
}

// The window's box, selection and output transform decide what is measured.
TEST_F(MainWindowJobChecksTest, BoundsFollowTheWindowState)
{
    auto *other = new RectShape;
    other->halfWidth = 1.0f;
    other->halfHeight = 1.0f;
    other->cutSetting = cutSettingAt(0, false);
    other->setTransform(Matrix2x3::fromTranslation({80, 80}));
    appGlobals.document->addShape(other, true);

    // Added to every bound: the left edge 25 + 3 gives 28, and the top, set by the second shape,
    // 81 - 4 gives 77.
    window->outputTransform = Matrix2x3::fromTranslation({3, -4});
    Rect2 bounds;
    ASSERT_TRUE(window->computeOutputBounds(bounds, false, true));
    EXPECT_NEAR(bounds.x, 28.0f, kTol);
    EXPECT_NEAR(bounds.top(), 77.0f, kTol);

    window->ui->cbCutSelected->setChecked(true);
    appGlobals.selection->setShapes({rect});
    // Starts as true, so the check below proves that the call wrote false.
    bool out = true;
    ASSERT_TRUE(window->computeOutputBounds(bounds, false, true, out));
    EXPECT_FALSE(out);
    EXPECT_NEAR(bounds.x, 28.0f, kTol);
    // Only the first rectangle counts now: 35 + 3 gives 38 on the right, and 42 - 4 gives 38 at
    // the top.
    EXPECT_NEAR(bounds.right(), 38.0f, kTol);
    EXPECT_NEAR(bounds.top(), 38.0f, kTol);
}

// The design view places the job origin marker on the bounds of what the job outputs.
TEST_F(MainWindowJobChecksTest, TheViewAsksTheJobBoundsOfTheWindow)
{
    window->outputTransform = Matrix2x3::fromTranslation({3, -4});
    const ViewHost &host = window->ewEdit->host();
    Rect2 viewBounds;
    Rect2 windowBounds;
    ASSERT_TRUE(host.jobBounds(viewBounds));
    ASSERT_TRUE(window->computeOutputBounds(windowBounds, false, false));
    EXPECT_EQ(viewBounds, windowBounds);
    EXPECT_NEAR(viewBounds.x, 28.0f, kTol);

    // Both shapes of interest hang on this flag: with the only rectangle's layer not output, there
    // are no bounds to report and the call returns false.
    rect->cutSetting->doOutput = false;
    EXPECT_FALSE(host.jobBounds(viewBounds));
    // Put back because the setting came from cutSettingAt and is not this test's own.
    rect->cutSetting->doOutput = true;
}

// Edit > Close Selected Paths With Tolerance on the shown main window, on a real X server: the
// open paths of the selection (not closed ones, not groups) closed at once at threshold 0, the
// threshold of each slider position in mm or inches, reruns that leave at most one step, the
// two modes, and Cancel taking the result back. The test runs itself again under xvfb-run;
// skipped where xvfb-run or xdotool is missing.
#include "support/ModalDialogRun.h"
#include "support/PathBuilders.h"
#include "support/ShownMainWindow.h"
#include "support/XvfbRun.h"
#include "document/CutLayerLists.h"
#include "document/shapes/GroupShape.h"
#include "ui/dialogs/CloseShapesWidget.h"
#include "ui/mainwindow/Ui_MainWindow.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QRadioButton>
#include <QSlider>
#include <QTest>

#include <functional>
#include <vector>

namespace {

const char kChildVariable[] = "KF_CLOSE_SHAPES_XVFB_CHILD";

// Ends that meet exactly: the last point lies on the first.
std::unique_ptr<PathShape> coincidingEnds()
{
    return fixtures::polyline({{0, 0}, {10, 0}, {10, 10}, {0, 0}}, false);
}

// Ends 0.9 mm apart.
std::unique_ptr<PathShape> gapOf09mm()
{
    return fixtures::polyline({{20, 0}, {30, 0}, {30, 10}, {20, 0.9f}}, false);
}

class CloseShapesWidgetXvfb : public testsupport::ShownMainWindow
{
protected:
    void SetUp() override
    {
        if (!qEnvironmentVariableIsSet(kChildVariable))
            GTEST_SKIP() << "runs under xvfb-run (CloseShapesWidgetXvfbRun)";
        showWindow();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }
    void TearDown() override
    {
        appGlobals.displayUnits.setKind(0);
        ShownMainWindow::TearDown();
    }
    Shape *add(Shape *s)
    {
        s->cutSetting = cutSettingAt(0, false);
        appGlobals.document->addShape(s, true);
        return s;
    }
    Shape *addGroupOfOpenPath()
    {
        auto *group = new GroupShape;
        group->addChild(gapOf09mm().release(), false);
        return add(group);
    }
    bool open(const std::function<void(CloseShapesWidget &)> &drive,
              testsupport::DialogFinish finish = testsupport::DialogFinish::Cancel)
    {
        return testsupport::runModalDialog<CloseShapesWidget>(
            window->ui->actionClose_selected_shapes_with_tolerance,
            [&](CloseShapesWidget &dialog) {
                EXPECT_TRUE(QTest::qWaitForWindowExposed(&dialog, kShownMs));
                drive(dialog);
            },
            finish);
    }
    void select(const QList<Shape *> &shapes)
    {
        window->setSelection(shapes);
        QCoreApplication::processEvents();
    }
    static int closeSteps()
    {
        return int(appGlobals.undoStack.undoNames().count(QStringLiteral("Close Shapes")));
    }
    static QString results(int found, int closed)
    {
        return QStringLiteral("Found %1 open shapes, closed %2 shapes, %3 remain").arg(found).arg(closed).arg(found - closed);
    }
};

} // namespace

TEST(CloseShapesWidgetXvfbRun, UnderXvfb)
{
    if (qEnvironmentVariableIsSet(kChildVariable))
        GTEST_SKIP() << "the parent's own test";
    if (testsupport::xvfbToolsMissing())
        GTEST_SKIP() << "xvfb-run or xdotool is missing";
    testsupport::runUnderXvfb(kChildVariable, QStringLiteral("CloseShapesWidgetXvfb.*"));
}

TEST_F(CloseShapesWidgetXvfb, ClosesTheOpenPathsOfTheSelectionAsTheThresholdMoves)
{
    // One row per slider move, on one selection: the coinciding ends, the 0.9 mm gap, a closed
    // rectangle and a group holding an open path; only the first two are examined.
    select({add(coincidingEnds().release()), add(gapOf09mm().release()), add(fixtures::rect(50, 0, 10, 10).release()),
            addGroupOfOpenPath()});
    ASSERT_TRUE(window->ui->actionClose_selected_shapes_with_tolerance->isEnabled());
    const struct
    {
        int slider;
        const char *label;
        int closed;
    } moves[] = {
        {0, "0.000 mm", 1},  {10, "0.250 mm", 1},  {20, "1.000 mm", 2},
        {200, "100.000 mm", 2}, {10, "0.250 mm", 1}, {0, "0.000 mm", 1},
    };
    const QStringList stepsBefore = appGlobals.undoStack.undoNames();
    ASSERT_TRUE(open(
        [&](CloseShapesWidget &dialog) {
            for (const auto &m : moves) {
                SCOPED_TRACE(m.slider);
                dialog.hsTolerance->setValue(m.slider);
                EXPECT_FLOAT_EQ(CloseShapesWidget::thresholdFor(m.slider), QString::fromLatin1(m.label).split(' ')[0].toFloat());
                EXPECT_EQ(dialog.thresholdLabel->text(), QString::fromLatin1(m.label));
                EXPECT_EQ(dialog.resultsLabel->text(), results(2, m.closed));
                // Every rerun first took the result before back.
                EXPECT_EQ(closeSteps(), 1);
                EXPECT_EQ(appGlobals.undoStack.undoNames().size(), stepsBefore.size() + 1);
                if (m.slider == 20)
                    testsupport::keepWidgetShot(&dialog, "ClosePaths.png");
            }
        },
        testsupport::DialogFinish::Ok));
    // OK keeps the last result: the coinciding ends closed, the gap still open.
    EXPECT_EQ(closeSteps(), 1);
    int closedPaths = 0;
    for (Shape *s = appGlobals.document->firstShape(); s; s = s->nextShape())
        closedPaths += s->kind() == ShapeKind::Path && s->isClosed();
    EXPECT_EQ(closedPaths, 2) << "the rectangle and the coinciding ends";
}

TEST_F(CloseShapesWidgetXvfb, ModesInchLabelsAndCancel)
{
    const struct
    {
        const char *name;
        int unitKind;
        int slider;
        bool joinWithLine;
        const char *label;
        int primitivesAfter; // of the closed gap path; it had three lines
        testsupport::DialogFinish finish;
    } cases[] = {
        {"move ends together", 0, 20, false, "1.000 mm", 3, testsupport::DialogFinish::Cancel},
        {"join with a line", 0, 20, true, "1.000 mm", 4, testsupport::DialogFinish::Cancel},
        {"inches", 2, 20, false, "0.03937 in", 3, testsupport::DialogFinish::Escape},
        {"inches per minute", 3, 200, true, "3.93701 in", 4, testsupport::DialogFinish::Cancel},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        appGlobals.displayUnits.setKind(c.unitKind);
        Shape *gap = add(gapOf09mm().release());
        select({gap});
        const QStringList stepsBefore = appGlobals.undoStack.undoNames();
        ASSERT_TRUE(open([&](CloseShapesWidget &dialog) {
            EXPECT_EQ(dialog.resultsLabel->text(), results(1, 0));
            dialog.hsTolerance->setValue(c.slider);
            EXPECT_EQ(dialog.thresholdLabel->text(), QString::fromLatin1(c.label));
            // Switching the mode reruns at the same threshold.
            QTest::mouseClick(c.joinWithLine ? dialog.rbJoinWithLine : dialog.rbMoveEndsTogether, Qt::LeftButton);
            EXPECT_EQ(dialog.thresholdLabel->text(), QString::fromLatin1(c.label));
            EXPECT_EQ(dialog.resultsLabel->text(), results(1, 1));
            EXPECT_EQ(closeSteps(), 1);
            const QList<Shape *> made = dialog.closeJob().replacements;
            ASSERT_EQ(made.size(), 1);
            ASSERT_NE(made[0], nullptr);
            EXPECT_EQ(static_cast<PathShape *>(made[0])->primCount(), c.primitivesAfter);
            EXPECT_TRUE(made[0]->isClosed());
        }, c.finish));
        // Cancel or Escape: the open path is back, alone, and the history as it was.
        EXPECT_EQ(appGlobals.undoStack.undoNames(), stepsBefore);
        EXPECT_EQ(appGlobals.document->firstShape(), gap);
        EXPECT_FALSE(gap->isClosed());
        clearDocument();
    }
}

TEST_F(CloseShapesWidgetXvfb, WithoutOpenPathsItFindsNothingAndRecordsNothing)
{
    // The menu entry waits for an open path; the dialog itself reports an empty job.
    select({add(fixtures::rect(0, 0, 10, 10).release()), addGroupOfOpenPath()});
    EXPECT_FALSE(window->ui->actionClose_selected_shapes_with_tolerance->isEnabled());
    const QStringList stepsBefore = appGlobals.undoStack.undoNames();
    CloseShapesWidget dialog(window.get());
    EXPECT_EQ(dialog.resultsLabel->text(), results(0, 0));
    dialog.hsTolerance->setValue(200);
    EXPECT_EQ(dialog.resultsLabel->text(), results(0, 0));
    EXPECT_FALSE(dialog.isApplied());
    EXPECT_EQ(appGlobals.undoStack.undoNames(), stepsBefore);
}

// Arrange > Alignment Tools on the shown main window in simple mode, opened from its button on
// the arrangement tool bar, on a real X server: presses and rests on the buttons align the
// selection to its last shape, one alignment at a time, and Cancel puts every shape back. The
// test runs itself again under xvfb-run; skipped where xvfb-run or xdotool is missing.
#include "support/ModalDialogRun.h"
#include "support/PathBuilders.h"
#include "support/ShownMainWindow.h"
#include "support/XvfbRun.h"
#include "document/CutLayerLists.h"
#include "ui/dialogs/AlignToolsHelper.h"
#include "ui/mainwindow/Ui_MainWindow.h"
#include "ui/prefs/AppPrefs.h"
#include "ui/widgets/HoverPushButton.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QToolBar>

#include <functional>
#include <vector>

namespace {

// Checks an alignment dialog twice over: the parent test starts this binary again under a virtual
// display with an environment variable set, and the fixture's tests skip themselves unless they
// find it. In the child, SetUp lays out three rectangles, selects them and notes their bounds.
// open() clicks the tool-bar button and hands the live dialog to a callback that presses or rests
// on its buttons. Checks inside the callback see the preview, and those after open() see what Ok
// or Cancel left in the shapes and the undo stack.
const char kChildVariable[] = "KF_ALIGN_TOOLS_XVFB_CHILD";

// Simple mode is switched as the preferences dialog does.
class SimpleModeWindow : public MainWindow
{
public:
    using MainWindow::applyUiMode;
};

// Holds the shapes in selection order, so index 2 is the reference, and their bounds from before
// any alignment under the same indexes. The base class supplies the window that makeWindow()
// creates here.
class AlignToolsHelperXvfb : public testsupport::ShownMainWindow
{
protected:
    void SetUp() override
    {
        // The skip comes before showWindow(), so an ordinary run of the binary without the
        // variable shows no window; a skip in SetUp also keeps the test body from running.
        if (!qEnvironmentVariableIsSet(kChildVariable))
            GTEST_SKIP() << "runs under xvfb-run (AlignToolsHelperXvfbRun)";
        showWindow();
        appGlobals.prefs->SimpleMode = true;
        // The cast holds because makeWindow() below creates a SimpleModeWindow; changing that
        // override means changing this line too. The preference is set first, then the mode is
        // applied to the window already shown.
        static_cast<SimpleModeWindow &>(*window).applyUiMode(true);
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        // Three rectangles of different sizes, the reference (last selected) in the middle.
        const Rect2 places[] = {{0, 0, 20, 10}, {100, 60, 10, 30}, {50, 20, 30, 20}};
        // No two rectangles share an edge or a centre line: left edges are 0, 100 and 50, right
        // edges 20, 110 and 80, horizontal centres 10, 105 and 65. An alignment that does nothing
        // therefore cannot pass expectAllAt().
        for (const Rect2 &r : places) {
            // release() gives up the pointer's ownership here; the fixture keeps a plain pointer
            // for reading bounds later.
            Shape *s = fixtures::rect(r.x, r.y, r.width, r.height).release();
            s->cutSetting = cutSettingAt(0, false);
            appGlobals.document->addShape(s, true);
            shapes << s;
        }
        window->setSelection(shapes);
        // The wait polls until the action is enabled, since a click on a disabled button would
        // open no dialog.
        ASSERT_TRUE(QTest::qWaitFor([&] { return window->ui->actionAlignment_Tools->isEnabled(); }, kShownMs));
        for (Shape *s : shapes)
            before << s->bounds();
    }

    std::unique_ptr<MainWindow> makeWindow() override { return std::make_unique<SimpleModeWindow>(); }

    // Opens the assistant with a click on its tool-bar button.
    bool open(const std::function<void(AlignToolsHelper &)> &drive,
              testsupport::DialogFinish finish = testsupport::DialogFinish::Cancel)
    {
        QWidget *button = window->ui->tbArrangement->widgetForAction(window->ui->actionAlignment_Tools);
        EXPECT_TRUE(button && button->isVisible());
        // EXPECT_TRUE above records the failure but goes on, so the null button needs its own
        // return before the click.
        if (!button)
            return false;
        return testsupport::runModalDialog<AlignToolsHelper>(
            [button] { QTest::mouseClick(button, Qt::LeftButton); },
            [&](AlignToolsHelper &dialog) {
                EXPECT_TRUE(QTest::qWaitForWindowExposed(&dialog, kShownMs));
                // The pointer is parked on the label, so that a button which happens to lie under
                // it at opening does not count as rested on.
                QTest::mouseMove(dialog.instruction);
                QCoreApplication::processEvents();
                drive(dialog);
            },
            finish);
    }
    static void rest(HoverPushButton *button)
    {
        // The spy has to exist before the pointer moves, or a signal sent early would be missed. A
        // timeout fails the test but returns from rest() alone; the caller's next lines still run.
        QSignalSpy rested(button, &HoverPushButton::HoverTrigger);
        QTest::mouseMove(button);
        ASSERT_TRUE(rested.wait(kShownMs));
    }
    // Each shape's value of an edge or centre line, the reference last.
    std::vector<float> values(const std::function<float(const Rect2 &)> &of) const
    {
        std::vector<float> out;
        for (Shape *s : shapes)
            out.push_back(of(s->bounds()));
        return out;
    }
    void expectAllAt(const std::function<float(const Rect2 &)> &of, const char *what) const
    {
        // The last value belongs to the reference shape and the others are compared with it. With
        // no shapes the loop does not run, so back() is not called on an empty vector.
        const std::vector<float> v = values(of);
        for (float x : v)
            EXPECT_NEAR(x, v.back(), 1e-3) << what;
    }
    void expectWhereTheyWere() const
    {
        // Comparing both corners covers size as well as position, so a shape that came back
        // stretched would fail too.
        for (int i = 0; i < shapes.size(); ++i) {
            EXPECT_EQ(shapes[i]->bounds().minCorner(), before[i].minCorner()) << "shape " << i;
            EXPECT_EQ(shapes[i]->bounds().maxCorner(), before[i].maxCorner()) << "shape " << i;
        }
    }

    QList<Shape *> shapes;
    QList<Rect2> before;
};

} // namespace

// A plain TEST without the fixture, so the parent needs no window of its own.
TEST(AlignToolsHelperXvfbRun, UnderXvfb)
{
    // Keeps the child from starting another child. The filter below also leaves this test out,
    // because the dot must follow "AlignToolsHelperXvfb" directly.
    if (qEnvironmentVariableIsSet(kChildVariable))
        GTEST_SKIP() << "the parent's own test";
    if (testsupport::xvfbToolsMissing())
        GTEST_SKIP() << "xvfb-run or xdotool is missing";
    testsupport::runUnderXvfb(kChildVariable, QStringLiteral("AlignToolsHelperXvfb.*"));
}

TEST_F(AlignToolsHelperXvfb, PressingTwiceRecordsOneStepAndOkKeepsIt)
{
    const QStringList stepsBefore = appGlobals.undoStack.undoNames();
    QStringList stepsInside;
    ASSERT_TRUE(open(
        [&](AlignToolsHelper &dialog) {
            QTest::mouseClick(dialog.pbAlignLeft, Qt::LeftButton);
            QTest::mouseClick(dialog.pbAlignLeft, Qt::LeftButton);
            stepsInside = appGlobals.undoStack.undoNames();
            EXPECT_EQ(dialog.currentAlignment(), AlignToolsHelper::Left);
            testsupport::keepWidgetShot(&dialog, "AlignToolsHelper.png");
        },
        testsupport::DialogFinish::Ok));
    // Two presses of the same button leave one more step than before, not two.
    EXPECT_EQ(stepsInside.size(), stepsBefore.size() + 1);
    // Ok must neither add a step nor drop the one made while the dialog was open.
    EXPECT_EQ(appGlobals.undoStack.undoNames(), stepsInside);
    expectAllAt([](const Rect2 &r) { return r.x; }, "left edges");
}

TEST_F(AlignToolsHelperXvfb, RestingOnTopThenBottomUndoesTheTopAlignmentFirst)
{
    const QStringList stepsBefore = appGlobals.undoStack.undoNames();
    ASSERT_TRUE(open(
        [&](AlignToolsHelper &dialog) {
            rest(dialog.pbAlignTop);
            EXPECT_EQ(dialog.currentAlignment(), AlignToolsHelper::Top);
            expectAllAt([](const Rect2 &r) { return r.top(); }, "top edges");
            EXPECT_EQ(appGlobals.undoStack.undoNames().size(), stepsBefore.size() + 1);
            rest(dialog.pbAlignBottom);
            EXPECT_EQ(dialog.currentAlignment(), AlignToolsHelper::Bottom);
            expectAllAt([](const Rect2 &r) { return r.y; }, "bottom edges");
            // The top alignment went back before the bottom one: one step, and undoing it
            // gives the shapes their first places, not the top-aligned ones.
            EXPECT_EQ(appGlobals.undoStack.undoNames().size(), stepsBefore.size() + 1);
            appGlobals.undoStack.undo();
            expectWhereTheyWere();
            // Puts the bottom alignment back, as the check after Ok expects it to be kept.
            appGlobals.undoStack.redo();
        },
        testsupport::DialogFinish::Ok));
    expectAllAt([](const Rect2 &r) { return r.y; }, "bottom edges kept");
}

TEST_F(AlignToolsHelperXvfb, CancelAfterAnySequencePutsEveryShapeBack)
{
    using Step = std::function<void(AlignToolsHelper &)>;
    const struct
    {
        const char *name;
        std::vector<Step> steps;
    } cases[] = {
        {"one press", {[](AlignToolsHelper &d) { QTest::mouseClick(d.pbAlignRight, Qt::LeftButton); }}},
        {"press, rest, press",
         {[](AlignToolsHelper &d) { QTest::mouseClick(d.pbAlignCenter, Qt::LeftButton); },
          [](AlignToolsHelper &d) { rest(d.pbAlignHCenter); },
          [](AlignToolsHelper &d) { QTest::mouseClick(d.pbAlignVCenter, Qt::LeftButton); }}},
        {"nothing", {}},
    };
    const QStringList stepsBefore = appGlobals.undoStack.undoNames();
    // The cases share one set of shapes with no reset between them, so each starts from what the
    // Cancel before it restored. The last case presses nothing and shows that opening and
    // cancelling alone leaves no step.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(open([&](AlignToolsHelper &dialog) {
            for (const Step &s : c.steps)
                s(dialog);
        }));
        expectWhereTheyWere();
        EXPECT_EQ(appGlobals.undoStack.undoNames(), stepsBefore);
    }
}

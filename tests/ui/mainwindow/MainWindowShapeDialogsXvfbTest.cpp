// Resize Slots and Optimize Selected Shapes reached from the main window's own menus on a
// shown window: the slot resizer's sizes typed into its dialog while the view draws the matched
// notch, OK as one step that the undo key takes back; the optimiser's arc slider moved by keys
// until a 40-gon becomes arcs, and OK as one step. The test runs itself again under xvfb-run;
// skipped where xvfb-run or xdotool is missing.
#include "ui/mainwindow/MainWindow.h"

#include "core/AppGlobals.h"
#include "core/MessageBoxes.h"
#include "document/CutLayerLists.h"
#include "document/LaserDocument.h"
#include "document/shapes/PathShape.h"
#include "document/undo/UndoStack.h"
#include "support/DocumentSnapshot.h"
#include "support/ModalScript.h"
#include "support/PathBuilders.h"
#include "support/ScratchHome.h"
#include "support/ScratchPrefsFolder.h"
#include "support/ScriptedMessageBoxes.h"
#include "support/XvfbRun.h"
#include "ui/dialogs/OptimizeShapesDialog.h"
#include "ui/dialogs/SlotResizerDialog.h"
#include "ui/mainwindow/Ui_MainWindow.h"
#include "ui/prefs/AppPrefs.h"
#include "ui/tools/SlotResizerTool.h"
#include "ui/tools/ToolCatalogue.h"
#include "ui/view/EditWindow.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <QTest>

#include <memory>

using testsupport::DocumentSnapshot;

namespace {

// Drives two dialogs of a shown main window by synthetic mouse and key events and compares the
// drawing before and after. Run normally, the fixture skips itself, and the plain test at the end
// starts the program again with this variable set, which is what lets the fixture's tests run.
// Both dialog tests take the same path: selectPart() lays down a known part, a snapshot is taken,
// a menu entry opens the dialog, OK is clicked, and an undo key must bring the snapshot back. The
// document, selection, undo stack and preferences are shared globals, so the fixture empties the
// drawing and its undo history around each test.
const char *const kChildVariable = "KF_SHAPE_DIALOGS_XVFB_CHILD";
// Upper limit in milliseconds for one wait. The waits return as soon as their condition holds, so
// a large value costs time only when something fails.
constexpr int kShownMs = 5000;

bool inChild()
{
    return qEnvironmentVariableIsSet(kChildVariable);
}

// The whole screen as the X server shows it: the window and the dialog over it.
void keepWholeScreen(QWidget *onScreen, const char *name)
{
    // Pending paints are handled first, otherwise the picture could show the state before the last
    // change.
    QCoreApplication::processEvents();
    // Window id 0 stands for the whole screen, so a dialog lying over the main window is in the
    // picture too, which a grab of one widget would not give.
    const QImage shot = onScreen->screen()->grabWindow(0).toImage();
    EXPECT_FALSE(shot.isNull());
    EXPECT_TRUE(shot.save(testsupport::screenshotPath(name))) << name;
}

class MainWindowShapeDialogsXvfb : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!inChild())
            GTEST_SKIP() << "runs under xvfb-run (MainWindowShapeDialogsXvfbRun)";
        ASSERT_TRUE(home.isValid());
        ASSERT_TRUE(scratch.isValid());
        // Installed before the window exists, so that a message box raised while it is being built
        // already goes to the scripted ones.
        MessageBoxes::install(&boxes);
        window = std::make_unique<MainWindow>();
        window->move(50, 50);
        window->resize(1100, 800);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get(), kShownMs));
        view = window->ewEdit;
        // Start from an empty drawing, because the tests compare whole-document snapshots and
        // count line totals.
        clearDocument();
        appGlobals.prefs->AutoSaveSeconds = 60;
        window->startAutoSaveTimer();
        window->ui->actionSelect->trigger();
    }
    void TearDown() override
    {
        // TearDown also runs after a skipped or failed SetUp, and in the skipped case no window
        // was made.
        if (!window)
            return;
        // A test that stopped at a failed assertion can leave its tool dialog open. It is rejected
        // while the window and the shapes it works on still exist.
        if (QDialog *d = window->currentToolDialog())
            d->reject();
        // Deferred deletions normally wait for an event loop to come round. Sending them here
        // destroys the closed dialog before its shapes are deleted below.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        clearDocument();
        // Emptying the drawing must not leave the document marked as changed when the window goes
        // down.
        appGlobals.document->modified = false;
        window.reset();
        // Uninstalled after the window is gone, so boxes raised during its destruction still reach
        // the scripted ones, and before the fixture destroys that object.
        MessageBoxes::install(nullptr);
    }
    static void clearDocument()
    {
        // Selection and undo history go first, so that neither is left referring to a shape the
        // loop deletes.
        appGlobals.selection->clear();
        appGlobals.undoStack.clear();
        while (Shape *s = appGlobals.document->firstShape()) {
            // Removing a shape does not free it here: the loop takes the first shape out and then
            // deletes it, until firstShape() returns null.
            appGlobals.document->removeShape(s, true);
            delete s;
        }
    }
    // A 100 x 50 part with a notch 6 wide and 10 deep in its top edge, selected, filling the
    // view.
    Shape *selectPart()
    {
        appGlobals.workspace.workspaceSize = {120, 120};
        appGlobals.workspace.machineSize = {120, 120};
        // The visible square is 120 x 120 and centred on the part: x from -10 to 110 has its
        // middle at 50, y from -35 to 85 at 25.
        view->zoomToRect({-10, -35}, {110, 85});
        PathShape *p = fixtures::polyline(
                           {{0, 0}, {100, 0}, {100, 50}, {33, 50}, {33, 40}, {27, 40}, {27, 50}, {0, 50}}, true)
                           .release();
        // The raw pointer has left its unique_ptr, and the shape gets its layer before it enters
        // the document. From then on clearDocument() is what frees it.
        p->cutSetting = cutSettingAt(0, false);
        appGlobals.document->addShape(p, true);
        window->setSelection({p});
        // Cleared after the setup, so that the undo names a test reads later hold nothing but the
        // step made by OK.
        appGlobals.undoStack.clear();
        view->update();
        QCoreApplication::processEvents();
        return p;
    }
    // The action chosen with the mouse from the menu of the menu bar that holds it.
    void chooseFromMenu(QMenu *menu, QAction *action)
    {
        ASSERT_TRUE(menu->actions().contains(action));
        ASSERT_TRUE(action->isEnabled());
        // popup() returns at once, unlike exec(), so the code can go on to click the entry. The
        // click position comes from the menu's own geometry for that action.
        menu->popup(window->mapToGlobal(QPoint(100, 100)));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(menu, kShownMs));
        QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(action).center());
    }
    void typeInto(QWidget *dialog, QDoubleSpinBox *box, const QString &text)
    {
        dialog->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog, kShownMs));
        // Focus is given only after the dialog is active, since keyboard focus in an inactive
        // window does not make the box the application's focus widget.
        box->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == box; }, kShownMs));
        // Ctrl+A selects the old number, so the typed text replaces it instead of being added to
        // it. A failed assertion above ends just this helper, which is why the test checks the
        // resulting value itself.
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(box, text);
    }
    void keyOnView(int key, Qt::KeyboardModifiers mods)
    {
        window->activateWindow();
        QTest::qWaitForWindowActive(window.get(), kShownMs);
        view->setFocus();
        QTest::qWaitFor([&] { return QApplication::focusWidget() == view; }, kShownMs);
        QTest::keyClick(view, Qt::Key(key), mods);
    }
    // How many pixels near a scene point pass the test.
    int pixelsNear(const QImage &image, Point2 scene, bool (*test)(QColor)) const
    {
        const QPoint c = view->mapToView(scene).toPoint();
        int n = 0;
        // Looks at a 5 x 5 block, so the result runs from 0 to 25 and a line drawn a pixel or two
        // off is still found. The bounds check comes first in the condition, so a point at the
        // image's edge never reads outside it.
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx)
                n += image.rect().contains(c + QPoint(dx, dy)) && test(image.pixelColor(c + QPoint(dx, dy)));
        return n;
    }
    // The two colour tests exclude each other: blue needs red below 100, while red needs it above
    // 180. Tolerant limits leave room for antialiased pixels.
    static bool blue(QColor c) { return c.blue() > 180 && c.red() < 100 && c.green() < 100; }
    static bool red(QColor c) { return c.red() > 180 && c.blue() < 100 && c.green() < 100; }

    testsupport::ScratchHome home;
    testsupport::ScratchPrefsFolder scratch;
    testsupport::ScriptedMessageBoxes boxes;
    // Declared after the scratch folders and the message boxes, so it is destroyed before them if
    // TearDown has not already released it.
    std::unique_ptr<MainWindow> window;
    EditWindow *view = nullptr;
};

// The name is part of the contract with the last test, whose filter selects the child run's tests
// by it. Renaming one without the other leaves the child with nothing to run.
class MainWindowShapeDialogsXvfbAccess : public MainWindowShapeDialogsXvfb
{
};

} // namespace

TEST_F(MainWindowShapeDialogsXvfbAccess, ResizeSlotsFromTheToolsMenuPreviewsAndOkIsOneStep)
{
    selectPart();
    const DocumentSnapshot before = DocumentSnapshot::of(*appGlobals.document);
    chooseFromMenu(window->ui->menuTools, window->ui->actionResize_Slots);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->currentToolDialog() != nullptr; }, kShownMs));
    auto *d = qobject_cast<SlotResizerDialog *>(window->currentToolDialog());
    ASSERT_NE(d, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(d, kShownMs));
    // Moved to the right, 20 pixels inside the window's edge, so the notch in the left part of the
    // drawing stays uncovered.
    d->move(window->geometry().right() - d->width() - 20, window->geometry().top() + 80);

    // The mode comes before the sizes, so that 10 is matched as a depth: the notch runs from y =
    // 50 down to y = 40. Its width of 6 would not match.
    d->cbMode->setCurrentIndex(SlotResizer::SlotDepth);
    typeInto(d, d->sbSlotSize, QStringLiteral("10"));
    typeInto(d, d->sbNewSize, QStringLiteral("14"));
    ASSERT_DOUBLE_EQ(d->sbNewSize->value(), 14.0);
    ASSERT_EQ(d->settings()->matches.size(), 1);
    EXPECT_EQ(DocumentSnapshot::of(*appGlobals.document), before) << "the preview changed the drawing";

    // The notch's bottom is the edge that moves (blue), its walls stay (red).
    QTest::qWait(50);
    const QImage shot = testsupport::keepWidgetShot(view, "slots-preview.png");
    keepWholeScreen(window.get(), "slots-dialog.png");
    // (30, 40) is the middle of the notch's bottom, which runs from x = 27 to 33. (33, 45) is the
    // middle of its right wall.
    EXPECT_GT(pixelsNear(shot, {30, 40}, blue), 0) << "the notch's bottom is not drawn as moving";
    EXPECT_GT(pixelsNear(shot, {33, 45}, red), 0) << "the notch's wall is not drawn as a side";

    QTest::mouseClick(d->buttonBox->button(QDialogButtonBox::Ok), Qt::LeftButton);
    // The dialog closes but its deletion is deferred, so it is carried out here before the window
    // is asked for its current dialog.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(window->currentToolDialog(), nullptr);
    EXPECT_EQ(window->ewEdit->toolId, 1);
    EXPECT_EQ(appGlobals.undoStack.undoNames(), QStringList{QStringLiteral("Resize Slots")});
    EXPECT_NE(DocumentSnapshot::of(*appGlobals.document), before);

    keyOnView(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(DocumentSnapshot::of(*appGlobals.document), before);
}

TEST_F(MainWindowShapeDialogsXvfbAccess, OptimizeFromTheEditMenuRunsOnSliderKeysAndOkIsOneStep)
{
    Shape *part = selectPart();
    // A 40-gon of radius 10 inside the part: its sides bow out by 0.03 mm from its circle.
    PathShape *polygon = fixtures::polyline(fixtures::regularPoints({65, 25}, 10.0f, 40), true).release();
    polygon->cutSetting = cutSettingAt(0, false);
    appGlobals.document->addShape(polygon, true);
    window->setSelection({part, polygon});
    appGlobals.undoStack.clear();
    const DocumentSnapshot before = DocumentSnapshot::of(*appGlobals.document);
    QString reportBefore, reportAfter;
    int viewTool = 0;
    // The script is set up before the menu click, because a modal dialog can hold that click until
    // it is closed. The steps in the lambda then run while the dialog is open.
    testsupport::ModalScript script;
    script.then(QStringLiteral("the Optimize Shapes window"), testsupport::modalIs<OptimizeShapesDialog>(),
                [&](QWidget *w) {
                    auto *d = static_cast<OptimizeShapesDialog *>(w);
                    ASSERT_TRUE(QTest::qWaitForWindowExposed(d, kShownMs));
                    // Stored for a check after the dialog has closed, when the view is expected to
                    // be on another tool.
                    viewTool = view->toolId;
                    d->activateWindow();
                    ASSERT_TRUE(QTest::qWaitForWindowActive(d, kShownMs));
                    QSlider *slider = d->slArcs;
                    slider->setFocus();
                    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == slider; }, kShownMs));
                    const int at = slider->value();
                    reportBefore = d->lbPrimitives->text();
                    // Two pages up: 0.05 mm, which the 40-gon's arcs fit within.
                    QTest::keyClick(slider, Qt::Key_PageUp);
                    QTest::keyClick(slider, Qt::Key_PageUp);
                    EXPECT_EQ(slider->value(), at + 2 * slider->pageStep());
                    reportAfter = d->lbPrimitives->text();
                    keepWholeScreen(window.get(), "optimize-dialog.png");
                    QTest::mouseClick(d->buttonBox->button(QDialogButtonBox::Ok), Qt::LeftButton);
                });
    chooseFromMenu(window->ui->menuEdit, window->ui->actionOptimize_selected_shapes);
    ASSERT_TRUE(script.waitUntilFinished(kShownMs * 2)) << script.waitingFor().toStdString();
    EXPECT_EQ(viewTool, ToolCatalogue::kNodeHighlightId);
    // The count before the arrow is the input: 8 sides of the notched part plus 40 of the polygon
    // make 48. Moving the slider must leave it alone and change just the result after the arrow.
    EXPECT_TRUE(reportBefore.startsWith(QStringLiteral("48 lines / 0 curves -=>  "))) << reportBefore.toStdString();
    EXPECT_TRUE(reportAfter.startsWith(QStringLiteral("48 lines / 0 curves -=>  "))) << reportAfter.toStdString();
    EXPECT_FALSE(reportAfter.endsWith(QStringLiteral(" 0 curves"))) << "no arcs: " << reportAfter.toStdString();
    EXPECT_EQ(view->toolId, 1);
    EXPECT_EQ(appGlobals.undoStack.undoNames(), QStringList{QStringLiteral("Smooth / Optimize shapes")});

    keyOnView(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(DocumentSnapshot::of(*appGlobals.document), before);
}

TEST(MainWindowShapeDialogsXvfbRun, UnderARealXServer)
{
    // Without this check the child would start a further run of itself if its filter ever let this
    // test through.
    if (inChild())
        GTEST_SKIP() << "already the run under xvfb-run";
    if (testsupport::xvfbToolsMissing())
        GTEST_SKIP() << "xvfb-run or xdotool is not installed (scripts/install-deps.sh installs them)";
    testsupport::runUnderXvfb(kChildVariable, QStringLiteral("MainWindowShapeDialogsXvfbAccess.*"));
}

// Resize Slots and Optimize Selected Shapes on an offscreen main window: the slot resizer's
// tool dialog over its overlay tool and a panning view, the optimiser's modal window over a
// node-highlighting view with the window's own tool kept, and for both OK as one step that
// undo takes back and Cancel leaving nothing.
#include "ui/mainwindow/MainWindow.h"

#include "core/AppGlobals.h"
#include "document/CutLayerLists.h"
#include "document/LaserDocument.h"
#include "document/shapes/PathShape.h"
#include "document/undo/UndoStack.h"
#include "support/DocumentSnapshot.h"
#include "support/ModalScript.h"
#include "support/PathBuilders.h"
#include "support/ScratchHome.h"
#include "support/ScratchPrefsFolder.h"
#include "ui/dialogs/OptimizeShapesDialog.h"
#include "ui/dialogs/SlotResizerDialog.h"
#include "ui/mainwindow/Ui_MainWindow.h"
#include "ui/prefs/AppPrefs.h"
#include "ui/tools/SlotResizerTool.h"
#include "ui/tools/ToolCatalogue.h"
#include "ui/view/EditWindow.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDockWidget>
#include <QDoubleSpinBox>
#include <QMenuBar>
#include <QPushButton>
#include <QSlider>
#include <QTest>

#include <memory>

using testsupport::DocumentSnapshot;
using testsupport::ModalScript;

namespace {

// The id that SetUp's trigger of the Select action leaves active. The tests compare it with both
// the window's currentToolId and the view's toolId, because the two can differ while a dialog is
// open.
constexpr int kSelectionTool = 1;
// Upper limit in milliseconds that optimize() gives the script to finish. Running past it fails
// the expectation and prints the step still being waited for.
constexpr int kDialogMs = 10000;

class MainWindowShapeDialogsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        ASSERT_TRUE(scratch.isValid());
        window = std::make_unique<MainWindow>();
        clearDocument();
        // The interval is set before the timer starts, so that autoSaveTimerId begins non-zero.
        // The tests rely on this: they read 0 as paused for a dialog and non-zero as running
        // again.
        appGlobals.prefs->AutoSaveSeconds = 60;
        window->startAutoSaveTimer();
        window->ui->actionSelect->trigger();
    }
    void TearDown() override
    {
        // An ASSERT that fails halfway through a test returns with the tool dialog still open, so
        // it is rejected here while the window exists. The posted deletion is then carried out
        // before the document and the window go.
        if (QDialog *d = window->currentToolDialog())
            d->reject();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        clearDocument();
        appGlobals.document->modified = false;
        window.reset();
    }
    static void clearDocument()
    {
        // The selection and the undo stack are emptied before any shape is deleted, so neither is
        // left pointing at a freed one. The loop ends because each pass takes the current first
        // shape out of the document. Removing does not free it here, hence the delete.
        appGlobals.selection->clear();
        appGlobals.undoStack.clear();
        while (Shape *s = appGlobals.document->firstShape()) {
            appGlobals.document->removeShape(s, true);
            delete s;
        }
    }
    // A 100 x 50 part with a notch 3 wide and 10 deep in its top edge, selected.
    Shape *selectPart()
    {
        // The notch runs from x = 28.5 to 31.5, which is 3 wide, and from y = 50 down to 40, which
        // is 10 deep. The raw pointer goes to the document, and clearDocument() deletes the shape
        // later.
        PathShape *p = fixtures::polyline(
                           {{0, 0}, {100, 0}, {100, 50}, {31.5f, 50}, {31.5f, 40}, {28.5f, 40}, {28.5f, 50}, {0, 50}},
                           true)
                           .release();
        p->cutSetting = cutSettingAt(0, false);
        appGlobals.document->addShape(p, true);
        window->setSelection({p});
        // Cleared last, so that undoNames() in the tests lists only what the command under test
        // records.
        appGlobals.undoStack.clear();
        return p;
    }
    static DocumentSnapshot snapshot() { return DocumentSnapshot::of(*appGlobals.document); }
    SlotResizerDialog *openSlotResizer()
    {
        EXPECT_TRUE(window->ui->actionResize_Slots->isEnabled());
        window->ui->actionResize_Slots->trigger();
        // Null when no tool dialog is open or it is of another type, so callers assert on the
        // result before using it.
        return qobject_cast<SlotResizerDialog *>(window->currentToolDialog());
    }
    // Optimize Selected Shapes answered by its window: one slider moved, then OK or Cancel.
    void optimize(bool accept)
    {
        // The answer has to be queued before the action is triggered: the window is modal, so
        // trigger() does not return until something closes it.
        ModalScript script;
        script.then(QStringLiteral("the Optimize Shapes window"), testsupport::modalIs<OptimizeShapesDialog>(),
                    [this, accept](QWidget *w) {
                        auto *d = static_cast<OptimizeShapesDialog *>(w);
                        EXPECT_EQ(window->ewEdit->toolId, ToolCatalogue::kNodeHighlightId);
                        EXPECT_EQ(window->currentToolId, kSelectionTool);
                        EXPECT_TRUE(window->ui->actionSelect->isChecked());
                        // Checked before the slider moves, so a run must already be recorded just
                        // from opening the window. Cancel therefore has a run to take back even
                        // without a change.
                        EXPECT_TRUE(d->runRecorded);
                        d->slArcs->setValue(d->slArcs->value() + 3);
                        QTest::mouseClick(
                            d->buttonBox->button(accept ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel),
                            Qt::LeftButton);
                    });
        EXPECT_TRUE(window->ui->actionOptimize_selected_shapes->isEnabled());
        window->ui->actionOptimize_selected_shapes->trigger();
        EXPECT_TRUE(script.waitUntilFinished(kDialogMs)) << script.waitingFor().toStdString();
    }

    // The scratch folders come before the window and are created with the fixture, so they are in
    // place when SetUp builds the MainWindow and outlive it.
    testsupport::ScratchHome home;
    testsupport::ScratchPrefsFolder scratch;
    std::unique_ptr<MainWindow> window;
};

} // namespace

// The dialog takes the view to the overlay tool, which draws the dialog's own record; the rest
// of the window waits. OK deepens the notch as one step, and the window is given back.
TEST_F(MainWindowShapeDialogsTest, ResizeSlotsPreviewsInTheViewAndOkIsOneStep)
{
    Shape *part = selectPart();
    const DocumentSnapshot before = snapshot();
    SlotResizerDialog *d = openSlotResizer();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->settings()->shapes, QList<Shape *>{part});
    EXPECT_EQ(window->currentToolId, SlotResizerTool::kToolId);
    auto *tool = dynamic_cast<SlotResizerTool *>(window->ewEdit->tool.get());
    ASSERT_NE(tool, nullptr);
    // Compares pointers: tool and dialog must share one record, so that a value changed in the
    // dialog reaches the overlay without copying.
    EXPECT_EQ(tool->slotResizer, d->settings());
    EXPECT_TRUE(window->ewEdit->dialogPanMode);
    EXPECT_EQ(window->autoSaveTimerId, 0);
    EXPECT_TRUE(window->ewEdit->isEnabled());
    EXPECT_FALSE(window->ui->dwCuts->isEnabled());
    EXPECT_FALSE(window->ui->dwLaser->isEnabled());

    // Depth 10 picks out the notch, the single match asserted below. With the top edge staying at
    // y = 50, a new depth of 12 moves the notch floor from 40 to 38.
    d->cbMode->setCurrentIndex(SlotResizer::SlotDepth);
    d->sbSlotSize->setValue(10.0);
    d->sbNewSize->setValue(12.0);
    ASSERT_EQ(tool->slotResizer->matches.size(), 1);
    EXPECT_EQ(snapshot(), before) << "the preview changed the drawing";

    d->accept();
    // Deletions posted with deleteLater wait for an event loop, and none runs between these lines,
    // so they are delivered by hand before the window's state is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(window->currentToolDialog(), nullptr);
    EXPECT_EQ(window->currentToolId, kSelectionTool);
    EXPECT_EQ(window->ewEdit->toolId, kSelectionTool);
    EXPECT_FALSE(window->ewEdit->dialogPanMode);
    EXPECT_NE(window->autoSaveTimerId, 0);
    EXPECT_TRUE(window->ui->dwCuts->isEnabled());
    EXPECT_EQ(appGlobals.undoStack.undoNames(), QStringList{QStringLiteral("Resize Slots")});
    // OK puts a new shape in place of the part, so the old pointer is only compared. The lower
    // edge still at y = 0 shows that the outline was not shifted.
    Shape *clone = appGlobals.document->firstShape();
    ASSERT_NE(clone, part);
    EXPECT_NEAR(clone->bounds().y, 0.0f, 1e-3f);
    EXPECT_EQ(window->currentSelection().shapes, QList<Shape *>{clone});
    EXPECT_TRUE(window->ui->actionUndo->isEnabled());

    window->ui->actionUndo->trigger();
    EXPECT_EQ(snapshot(), before);
}

TEST_F(MainWindowShapeDialogsTest, ResizeSlotsCancelRecordsNothing)
{
    selectPart();
    const DocumentSnapshot before = snapshot();
    SlotResizerDialog *d = openSlotResizer();
    ASSERT_NE(d, nullptr);
    d->cbMode->setCurrentIndex(SlotResizer::SlotWidth);
    d->sbNewSize->setValue(5.0);
    // The slot size is left as the dialog set it, so this also requires that starting size to fit
    // the notch. Without a match, Cancel would have nothing to discard and the checks below would
    // prove little.
    ASSERT_EQ(d->settings()->matches.size(), 1);
    d->reject();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(window->currentToolDialog(), nullptr);
    EXPECT_EQ(window->ewEdit->toolId, kSelectionTool);
    EXPECT_NE(window->autoSaveTimerId, 0);
    EXPECT_EQ(snapshot(), before);
    EXPECT_TRUE(appGlobals.undoStack.undoNames().isEmpty());
}

TEST_F(MainWindowShapeDialogsTest, OptimizeRunsOverNodeHighlightingAndOkIsOneStep)
{
    Shape *part = selectPart();
    const DocumentSnapshot before = snapshot();
    optimize(true);
    EXPECT_EQ(window->ewEdit->toolId, kSelectionTool);
    EXPECT_EQ(window->currentToolId, kSelectionTool);
    EXPECT_NE(window->autoSaveTimerId, 0);
    EXPECT_EQ(appGlobals.undoStack.undoNames(), QStringList{QStringLiteral("Smooth / Optimize shapes")});
    EXPECT_FALSE(appGlobals.document->containsShape(part));
    EXPECT_TRUE(window->ui->actionUndo->isEnabled());

    window->ui->actionUndo->trigger();
    EXPECT_EQ(snapshot(), before);
    // Asks for the same object back, so an undo that inserted an equal copy would fail here.
    EXPECT_TRUE(appGlobals.document->containsShape(part));
}

TEST_F(MainWindowShapeDialogsTest, OptimizeCancelRecordsNothing)
{
    selectPart();
    const DocumentSnapshot before = snapshot();
    optimize(false);
    EXPECT_EQ(window->ewEdit->toolId, kSelectionTool);
    EXPECT_NE(window->autoSaveTimerId, 0);
    EXPECT_EQ(snapshot(), before);
    EXPECT_TRUE(appGlobals.undoStack.undoNames().isEmpty());
    // A Cancel that merely undid the recorded run would leave it on the redo side, where the user
    // could bring it back. Both lists must be empty.
    EXPECT_TRUE(appGlobals.undoStack.redoNames().isEmpty());
    EXPECT_FALSE(window->ui->actionRedo->isEnabled());
}

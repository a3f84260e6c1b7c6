// The two commands that rebuild selected outlines through a dialog of their own: Resize Slots,
// a modeless tool dialog whose matches the slot-resizer tool previews in the view, and
// Optimize Selected Shapes, a modal window over the node-highlighting view.
#include "ui/mainwindow/MainWindow.h"

#include "ui/dialogs/OptimizeShapesDialog.h"
#include "ui/dialogs/SlotResizerDialog.h"
#include "ui/tools/SlotResizerTool.h"
#include "ui/tools/ToolCatalogue.h"
#include "ui/view/EditWindow.h"

#include <QPointer>

void MainWindow::on_actionOptimize_selected_shapes_triggered()
{
    stopAutoSaveTimer();
    // The view alone shows the nodes: the window's tool and its buttons stay as they are.
    const int remembered = ewEdit ? ewEdit->toolId : currentToolId;
    if (ewEdit)
        ewEdit->setTool(ToolCatalogue::kNodeHighlightId);
    {
        OptimizeShapesDialog dialog(this);
        dialog.setShapes(selection.shapes);
        dialog.exec();
    }
    if (ewEdit)
        ewEdit->setTool(remembered);
    updateUndoActions();
    startAutoSaveTimer();
}

void MainWindow::on_actionResize_Slots_triggered()
{
    QPointer<SlotResizerDialog> dialog = new SlotResizerDialog(this);
    dialog->setShapes(selection.shapes);
    openToolDialog(dialog, SlotResizerTool::kToolId, false, &MainWindow::actionResize_Slots_closed);
    // Another dialog was open: this one is gone and the view has its old tool back.
    if (!dialog || currentToolDialog() != dialog)
        return;
    // Before the first repaint, so the overlay never draws without its record.
    if (ewEdit)
        if (auto *tool = dynamic_cast<SlotResizerTool *>(ewEdit->tool.get()))
            tool->slotResizer = dialog->settings();
}

void MainWindow::actionResize_Slots_closed(int result)
{
    // The old tool comes back first: the overlay goes before the record it reads.
    auto *dialog = qobject_cast<SlotResizerDialog *>(takeToolDialog());
    startAutoSaveTimer();
    if (dialog && result)
        dialog->apply();
    updateUndoActions();
    startAutoSaveTimer();
}

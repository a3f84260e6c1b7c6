// The main window's side of the two dialogs for round and tapered objects: the cylinder
// correction set-up and the taper warp.

#include "ui/mainwindow/MainWindow.h"

#include "core/AppGlobals.h"
#include "core/LaserEvent.h"
#include "document/undo/UndoGroup.h"
#include "document/undo/UndoStack.h"
#include "ui/dialogs/ProjectionSetupDialog.h"
#include "ui/dialogs/TaperWarpDialog.h"

int MainWindow::runProjectionSetupDialog(bool galvo, CylinderCorrectionValues &values)
{
    Q_UNUSED(galvo);
    ProjectionSetupDialog dialog(appGlobals.protocol, this);
    dialog.stored = {values.enabled, values.axis, values.diameter, values.focus, values.convex};
    const int result = dialog.exec();
    if (result == QDialog::Accepted) {
        const ProjectionSetupDialog::Values &v = dialog.values;
        values = {v.Enabled, v.Axis, v.Diameter, v.Focus, v.Convex};
    }
    return result;
}

void MainWindow::on_actionTaper_Warp_triggered()
{
    TaperWarpDialog dialog(this);
    dialog.setShapes(selection.shapes);
    const int result = dialog.exec();
    UndoGroup *warp = dialog.warp;
    dialog.warp = nullptr;
    if (!warp)
        return;
    // The warp is in the design already; the stack only records it.
    if (result == QDialog::Accepted) {
        appGlobals.undoStack.push(warp);
        return;
    }
    warp->undo();
    delete warp;
    sendLaserEvent(LaserEventType::ViewChanged);
}

// The main window's side of the two dialogs for round and tapered objects: the cylinder
// correction set-up and the taper warp.

#include "ui/mainwindow/MainWindow.h"

#include "core/AppGlobals.h"
#include "ui/dialogs/ProjectionSetupDialog.h"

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

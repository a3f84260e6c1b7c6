// The main window's side of the job's output bounds and output checks: it hands the window
// state to the window-free computations.

#include "ui/mainwindow/MainWindow.h"

#include "core/AppGlobals.h"
#include "document/CutLayerUse.h"
#include "document/DeviceDefinition.h"
#include "ui/mainwindow/CylinderCorrectionCheck.h"
#include "ui/mainwindow/Ui_MainWindow.h"

#include <QCheckBox>

// Copies the window's state into a JobOutputScope and hands it to free functions, which do the
// real work on output bounds, output shapes and cylinder correction. The scope is built afresh
// from the check boxes, the selection, the output transform and the workspace on each call, so a
// change of a control counts from the next call on. The cylinder check gets its machine data the
// same way, from the application globals. The remaining methods only forward.
JobOutputScope MainWindow::jobOutputScope() const
{
    JobOutputScope scope;
    scope.document = document;
    scope.selection = selection.shapes;
    scope.cutSelected = ui->cbCutSelected->isChecked();
    scope.selectionOrigin = ui->cbSelectionOrigin->isChecked();
    scope.outputTransform = outputTransform;
    scope.workspaceSize = appGlobals.workspace.workspaceSize;
    return scope;
}

bool MainWindow::computeOutputBounds(Rect2 &bounds, bool allShapes, bool checkBounds,
                                     bool &outOfBounds)
{
    return ::computeOutputBounds(jobOutputScope(), bounds, allShapes, checkBounds, outOfBounds);
}

bool MainWindow::computeOutputBounds(Rect2 &bounds, bool allShapes, bool checkBounds)
{
    // For callers that don't need the out-of-bounds flag; the result is dropped here.
    bool outOfBounds = false;
    return computeOutputBounds(bounds, allShapes, checkBounds, outOfBounds);
}

bool MainWindow::collectOutputShapes(QList<Shape *> &list)
{
    // The free function can't reach the window, so unticking the box goes in as a callback.
    // setChecked() does not emit clicked(), so on_cbCutSelected_clicked() does not run for it.
    return ::collectOutputShapes(jobOutputScope(), list,
                                 [this] { ui->cbCutSelected->setChecked(false); });
}

int MainWindow::checkCylinderCorrection(const QList<Shape *> &shapes, Rect2 &validArea, bool ask,
                                        bool forceFail)
{
    CylinderCheckMachine machine;
    machine.protocol = appGlobals.protocol;
    // With no device selected, deviceSize keeps the value CylinderCheckMachine starts with.
    if (appGlobals.device)
        machine.deviceSize = {appGlobals.device->Width, appGlobals.device->Height};
    machine.machineSize = appGlobals.workspace.machineSize;
    machine.units = appGlobals.displayUnits;
    return ::checkCylinderCorrection(machine, shapes, validArea, ask, forceFail);
}

UndoGroup *MainWindow::showValidCorrectionArea(const Rect2 &area)
{
    return ::showValidCorrectionArea(area);
}

bool MainWindow::advanceLayerZSteps()
{
    return ::advanceLayerZSteps();
}

bool MainWindow::jobBounds(Rect2 &out) const
{
    bool outOfBounds = false;
    return ::computeOutputBounds(jobOutputScope(), out, false, false, outOfBounds);
}

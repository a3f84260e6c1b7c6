// Print and cut: the two registration targets taken from the selection and the head position,
// the output transform that lands the job on the print, its reset, and the wizard that walks
// the operator through it.
#include "ui/mainwindow/MainWindow.h"

#include "core/AppGlobals.h"
#include "core/LaserEvent.h"
#include "core/MessageBoxes.h"
#include "document/DeviceDefinition.h"
#include "document/LaserDocument.h"
#include "document/PrintAndCutAlignment.h"
#include "planning/JobSetup.h"
#include "ui/dialogs/PnCDialog.h"
#include "ui/move/MoveLaserDock.h"
#include "ui/mainwindow/PrintAndCutTransform.h"
#include "ui/mainwindow/Ui_MainWindow.h"
#include "ui/view/EditWindow.h"
#include "ui/widgets/LaserStatus.h"

#include <QAction>
#include <QDebug>

namespace {

constexpr int kSelectionToolId = 1;

} // namespace

Shape *MainWindow::printAndCutTargetShape()
{
    if (selection.isEmpty())
        return nullptr;
    if (selection.size() > 1) {
        MessageBoxes::installed().showWarningMessage(
            tr("Print and Cut"),
            tr("Must only have one shape selected. Please group multiple shapes to use as a target"), false, false);
        return nullptr;
    }
    return selection.shapes.first();
}

void MainWindow::setFirstTarget()
{
    PrintAndCutAlignment &alignment = printAndCutAlignment();
    Shape *shape = printAndCutTargetShape();
    if (!shape) {
        // A checkable action has already flipped itself; it goes back to what the record holds.
        printAndCutActions.showTargetsSet(alignment.firstValid, alignment.secondValid);
        return;
    }
    alignment.setFirstTarget(shape, appGlobals.protocol);
    // A new first target may have dropped a second one that now lies too close to it.
    printAndCutActions.showTargetsSet(alignment.firstValid, alignment.secondValid);
    if (!alignment.firstValid)
        MessageBoxes::installed().showCriticalMessage(tr("Communication failed"),
                                                      tr("Unable to query the current position of the laser"));
    updatePrintAndCutTransform();
}

void MainWindow::setSecondTarget()
{
    PrintAndCutAlignment &alignment = printAndCutAlignment();
    Shape *shape = printAndCutTargetShape();
    if (!shape) {
        printAndCutActions.showTargetsSet(alignment.firstValid, alignment.secondValid);
        return;
    }
    alignment.setSecondTarget(shape, appGlobals.protocol);
    ui->actionSet_Second_Target_Position->setChecked(alignment.secondValid);
    if (!alignment.secondValid) {
        QString text;
        if (shape == alignment.firstTarget)
            text = tr("You need to select a different target for the second position");
        else if (alignment.secondActual.x == alignment.firstActual.x && alignment.secondActual.y == alignment.firstActual.y)
            text = tr("You must move the laser to the location of the second target");
        else
            text = tr("Insufficient separation between targets");
        MessageBoxes::installed().showCriticalMessage(tr("Target Set Failed"), text);
    }
    updatePrintAndCutTransform();
}

Matrix2x3 MainWindow::rotaryMirrorTransform() const
{
    Matrix2x3 m;
    if (rotaryOutputMirrored) {
        // Scale by (1, -1), then move back up by the workspace height.
        m.m22 = -1.0f;
        m.dy = appGlobals.workspace.workspaceSize.y;
    }
    return m;
}

void MainWindow::setPrintAndCutStatus(bool on, bool scaled)
{
    if (ui->lsLaserStatus)
        ui->lsLaserStatus->setPrintAndCut(on, scaled);
}

void MainWindow::updatePrintAndCutTransform()
{
    QAction *scaledAction = ui->actionAlign_Output_to_Targets;
    QAction *unscaledAction = ui->actionAlign_Output_to_Targets_no_scaling;
    PrintAndCutAlignment &alignment = printAndCutAlignment();
    // Without an alignment the output keeps a rotary mirror that is set: dropping it here would
    // cut a mirrored rotary job unmirrored after a target change or a reset.
    outputTransform = rotaryMirrorTransform();
    const auto noteAlignment = [&] {
        // The view draws the targets in the alignment's colours only while one applies.
        alignment.alignScaled = scaledAction->isChecked();
        alignment.alignUnscaled = unscaledAction->isChecked();
    };
    if (!scaledAction->isChecked() && !unscaledAction->isChecked()) {
        qDebug().noquote() << "Align output unchecked";
        setPrintAndCutStatus(false, false);
        noteAlignment();
        return;
    }
    if (!alignment.firstValid || !alignment.secondValid) {
        qDebug().noquote() << "Targets not valid";
        scaledAction->setChecked(false);
        unscaledAction->setChecked(false);
        setPrintAndCutStatus(false, false);
        noteAlignment();
        return;
    }
    Point2 offset;
    const DeviceDefinition *device = appGlobals.device;
    if (device && device->EnableProcessOffset)
        offset = Point2(device->ProcessOffsetX, device->ProcessOffsetY);
    const bool scaled = scaledAction->isChecked() && !unscaledAction->isChecked();
    outputTransform = printAndCutTransform(
        {alignment.firstCenter, alignment.secondCenter, alignment.firstActual, alignment.secondActual}, offset,
        scaled);
    if (!unscaledAction->isChecked())
        scaledAction->setChecked(true);
    noteAlignment();
    setPrintAndCutStatus(true, scaled);
    // The measured positions are machine coordinates, so the job must not be moved again.
    setStartFromMode(JobSetup::StartFromAbsoluteCoords, true);
    qDebug().noquote() << "Print & Cut activated";
}

void MainWindow::resetPrintAndCut()
{
    PrintAndCutAlignment &alignment = printAndCutAlignment();
    // The view is asked to repaint only when there were targets or an alignment to take away;
    // a device release with neither announces nothing.
    const bool shown = alignment.firstValid || alignment.secondValid || ui->actionAlign_Output_to_Targets->isChecked()
                       || ui->actionAlign_Output_to_Targets_no_scaling->isChecked();
    alignment.reset();
    ui->actionSet_First_Target_Position->setChecked(false);
    ui->actionSet_Second_Target_Position->setChecked(false);
    updatePrintAndCutTransform();
    updateModeLabel();
    if (shown)
        sendLaserEvent(LaserEventType::ViewChanged);
}

void MainWindow::validatePrintAndCutTargets()
{
    if (appGlobals.document)
        printAndCutAlignment().validate(*appGlobals.document, printAndCutActions);
}

void MainWindow::PrintAndCutActions::showTargetsSet(bool first, bool second)
{
    window.ui->actionSet_First_Target_Position->setChecked(first);
    window.ui->actionSet_Second_Target_Position->setChecked(second);
}

void MainWindow::PrintAndCutActions::resetPrintAndCut()
{
    window.resetPrintAndCut();
}

void MainWindow::startPrintAndCut()
{
    if (currentModelessDialog())
        return;
    stopAutoSaveTimer();
    toolBeforePrintAndCut = currentToolId;
    selectTool(kSelectionToolId);
    // The view pans and zooms only while the wizard borrows it.
    if (ewEdit)
        ewEdit->setDialogPanMode(true);
    auto *wizard = new PnCDialog(this);
    QList<QWidget *> usable{centralWidget()};
    usable += centralWidget()->findChildren<QWidget *>();
    if (moveDock) {
        moveDock->show();
        moveDock->raise();
        usable << moveDock;
        usable += moveDock->findChildren<QWidget *>();
    }
    showModeless(wizard, usable, &MainWindow::actionPnCWizard_closed);
}

void MainWindow::on_actionSet_First_Target_Position_triggered()
{
    setFirstTarget();
}

void MainWindow::on_actionSet_Second_Target_Position_triggered()
{
    setSecondTarget();
}

void MainWindow::on_actionReset_Print_Cut_triggered()
{
    const PrintAndCutAlignment &alignment = printAndCutAlignment();
    const bool anything = alignment.firstValid || alignment.secondValid
                          || ui->actionAlign_Output_to_Targets->isChecked()
                          || ui->actionAlign_Output_to_Targets_no_scaling->isChecked();
    resetPrintAndCut();
    if (!anything)
        showHighlitMessage(tr("Print and Cut has no targets and no alignment to reset."));
}

void MainWindow::on_actionAlign_Output_to_Targets_triggered(bool)
{
    alignOutputToTargets();
    // Without two targets the choice is refused: the action the click checked goes off again.
    const PrintAndCutAlignment &alignment = printAndCutAlignment();
    if (!alignment.firstValid || !alignment.secondValid) {
        updatePrintAndCutTransform();
        showAlignmentNeedsTargets();
    }
}

void MainWindow::on_actionAlign_Output_to_Targets_no_scaling_triggered(bool)
{
    alignOutputToTargetsNoScaling();
    const PrintAndCutAlignment &alignment = printAndCutAlignment();
    if (!alignment.firstValid || !alignment.secondValid) {
        updatePrintAndCutTransform();
        showAlignmentNeedsTargets();
    }
}

void MainWindow::showAlignmentNeedsTargets()
{
    showHighlitMessage(tr("The output is aligned to two targets: set the first and the second target "
                          "position first."));
}

void MainWindow::on_actionPnCWizard_triggered()
{
    startPrintAndCut();
}

void MainWindow::actionPnCWizard_closed(int)
{
    startAutoSaveTimer();
    selectTool(toolBeforePrintAndCut);
    if (ewEdit)
        ewEdit->setDialogPanMode(false);
    updateModeLabel();
    if (ui->actionAlign_Output_to_Targets->isChecked() || ui->actionAlign_Output_to_Targets_no_scaling->isChecked()) {
        const bool mirrored = rotaryOutputMirrored;
        clearOtherOutputModes(kPrintAndCutModeOn);
        // Rotary is off now, so its mirror no longer waits behind the alignment.
        if (mirrored && appGlobals.protocol) {
            rotaryOutputMirrored = false;
            if (ui->lsLaserStatus)
                ui->lsLaserStatus->setMirrored(false);
        }
    }
}

// The window's remaining actions that open windows (About, the shape helper windows, print and
// cut) and the exclusion of the three output modes that transform the job: rotary, cylinder
// correction and print-and-cut alignment are never on together.

#include "ui/mainwindow/MainWindow.h"

#include "core/AppGlobals.h"
#include "core/LaserEvent.h"
#include "ui/dialogs/AlignToolsHelper.h"
#include "ui/dialogs/BooleanHelper.h"
#include "ui/dialogs/CloseShapesWidget.h"
#include "ui/mainwindow/Ui_MainWindow.h"
#include "ui/widgets/LaserStatus.h"

#include <QAction>
#include <QDebug>
#include <QGuiApplication>

void MainWindow::on_actionAbout_Kerfora_triggered()
{
    runHelpDialog(HelpTab::About);
}

void MainWindow::on_actionAlignment_Tools_triggered()
{
    if (!ui->actionAlignment_Tools->isEnabled())
        return;
    stopAutoSaveTimer();
    runAlignToolsHelper();
    startAutoSaveTimer();
}

void MainWindow::on_actionBoolean_Tools_triggered()
{
    if (!ui->actionBoolean_Tools->isEnabled())
        return;
    stopAutoSaveTimer();
    runBooleanHelper();
    startAutoSaveTimer();
}

void MainWindow::on_actionClose_selected_shapes_with_tolerance_triggered()
{
    stopAutoSaveTimer();
    runCloseShapesWidget();
    startAutoSaveTimer();
}

int MainWindow::runAlignToolsHelper()
{
    AlignToolsHelper helper(this);
    return helper.exec();
}

int MainWindow::runBooleanHelper()
{
    BooleanHelper helper(this);
    return helper.exec();
}

int MainWindow::runCloseShapesWidget()
{
    CloseShapesWidget widget(this);
    return widget.exec();
}

Qt::KeyboardModifiers MainWindow::helperOpenModifiers() const
{
    return QGuiApplication::queryKeyboardModifiers();
}

void MainWindow::on_actionPrint_and_Cut_triggered()
{
    startPrintAndCut();
    updateModeLabel();
}

void MainWindow::on_actionTest_QNumEntry_triggered()
{
    runNumericEntryTest();
}

void MainWindow::clearOtherOutputModes(int enabledMode)
{
    Protocol *protocol = appGlobals.protocol;
    if (!protocol)
        return;
    switch (enabledMode) {
    case kRotaryModeOn:
        protocol->SetCylinderCorrectionEnabled(false);
        break;
    case kPrintAndCutModeOn:
        // Print and cut keeps its own marks: it is the mode being switched on.
        protocol->SetRotaryEnabled(false);
        protocol->SetCylinderCorrectionEnabled(false);
        return;
    case kCylinderModeOn:
        protocol->SetRotaryEnabled(false);
        break;
    default:
        return;
    }
    ui->actionAlign_Output_to_Targets->setChecked(false);
    ui->actionAlign_Output_to_Targets_no_scaling->setChecked(false);
    if (ui->lsLaserStatus)
        ui->lsLaserStatus->setPrintAndCut(false, false);
    // Switching rotary on recomputes the transform itself, with its mirror.
    if (enabledMode == kCylinderModeOn)
        updatePrintAndCutTransform();
    sendLaserEvent(LaserEventType::ViewChanged);
}


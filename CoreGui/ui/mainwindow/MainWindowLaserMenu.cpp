// The laser commands of the menus and the window's keys, each the twin of a button in the laser
// or move dock and running what that button runs, and the laser dock's home and origin buttons.
#include "ui/mainwindow/MainWindow.h"

#include "core/AppGlobals.h"
#include "laser/Core_MachineControl.h"
#include "laser/Protocol.h"
#include "ui/mainwindow/Ui_MainWindow.h"

#include <QPushButton>

namespace {

// The button of a menu twin is offered: the device's rules show it (whether its dock is open
// or not) and it is enabled.
bool offered(const QPushButton *button)
{
    return button && !button->isHidden() && button->isEnabled();
}

} // namespace

void MainWindow::on_pbHome_clicked()
{
    machineControl->HomeXY_clicked();
}

void MainWindow::on_pbHomeAlternate_clicked()
{
    machineControl->HomeXY_clicked();
}

void MainWindow::on_pbGotoUserOrigin_clicked()
{
    machineControl->GoToUserOrigin();
}

void MainWindow::on_actionHome_Laser_triggered()
{
    // A galvo head has no homing: its dock offers no Home either.
    Protocol *protocol = appGlobals.protocol;
    if (protocol && !protocol->IsGalvo())
        on_pbHome_clicked();
}

// One jog step of the move panel's distance, without the panel's modifier scaling: the keys that
// trigger these already hold Ctrl with Alt or Shift.
void MainWindow::on_actionJog_Laser_Left_triggered()
{
    if (laserReadyToMove())
        machineControl->JogXY(-1.0f, 0.0f, false);
}

void MainWindow::on_actionJog_Laser_Right_triggered()
{
    if (laserReadyToMove())
        machineControl->JogXY(1.0f, 0.0f, false);
}

void MainWindow::on_actionJog_Laser_Down_triggered()
{
    if (laserReadyToMove())
        machineControl->JogXY(0.0f, -1.0f, false);
}

void MainWindow::on_actionJog_Laser_Up_triggered()
{
    if (laserReadyToMove())
        machineControl->JogXY(0.0f, 1.0f, false);
}

bool MainWindow::laserReadyToMove()
{
    // The entries are offered for every device that can talk to a controller, also while none
    // is attached: the move would otherwise fail where only the debug log tells.
    Protocol *protocol = appGlobals.protocol;
    QString reason;
    if (!protocol)
        reason = tr("The laser was not moved: no device is selected.");
    else if (!protocol->IsConnected())
        reason = tr("The laser was not moved: the controller is not connected.");
    else if (!protocol->CanSend())
        reason = tr("The laser was not moved: the controller is busy.");
    if (reason.isEmpty())
        return true;
    showHighlitMessage(reason);
    return false;
}

void MainWindow::on_actionFrame_Laser_triggered()
{
    if (offered(ui->pbFrame))
        on_pbFrame_clicked();
}

void MainWindow::on_actionRubber_Band_Frame_Laser_triggered()
{
    if (offered(ui->pbOFrame))
        on_pbOFrame_clicked();
}

void MainWindow::on_actionGo_to_User_Origin_triggered()
{
    if (offered(ui->pbGotoUserOrigin))
        on_pbGotoUserOrigin_clicked();
}

void MainWindow::on_actionSend_to_Laser_triggered()
{
    if (offered(ui->pbSendFile))
        on_pbSendFile_clicked();
}

void MainWindow::on_actionSave_cut_file_triggered()
{
    on_pbSaveToUFile_clicked();
}

// Laser Tools > Center Finder: the centre finder as the window's modeless dialog, with the design
// view and the move-laser dock usable beside it so that the operator can jog the head.
#include "ui/mainwindow/MainWindow.h"

#include "core/AppGlobals.h"
#include "ui/dialogs/CenterFinderDialog.h"
#include "ui/move/MoveLaserDock.h"

void MainWindow::on_actionCenter_Finder_triggered()
{
    if (modelessDialog)
        return;
    auto *dialog = new CenterFinderDialog(this);
    dialog->protocol = appGlobals.protocol;
    if (moveDock) {
        moveDock->show();
        moveDock->raise();
    }
    openToolDialog(dialog, 1, false, &MainWindow::actionCenter_Finder_closed, moveDock);
}

void MainWindow::actionCenter_Finder_closed(int)
{
    // The dialog added its guide circle itself when accepted; only the window's steps are left.
    takeToolDialog();
    startAutoSaveTimer();
}

// The Machine Settings window as the window's command opens it.
#include "ui/mainwindow/MainWindow.h"

#include "core/AppGlobals.h"
#include "ui/dialogs/MachineSettings.h"

int MainWindow::runMachineSettingsDialog()
{
    MachineSettings dialog(this);
    dialog.setProtocol(appGlobals.protocol);
    return dialog.exec();
}

#include "ui/mainwindow/MainWindow.h"

#include "core/AppGlobals.h"
#include "ui/dialogs/DeviceSettingsDialog.h"

#include <QDialog>

int MainWindow::runDeviceSettingsDialog(bool galvo)
{
    // The galvo form is a dialog of its own that does not exist yet.
    if (galvo || !appGlobals.device || !appGlobals.protocol)
        return QDialog::Rejected;
    DeviceSettingsDialog dialog(this);
    dialog.setDevice(appGlobals.device);
    dialog.setProtocol(appGlobals.protocol);
    return dialog.exec();
}

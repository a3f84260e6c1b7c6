/*
 * Runs the settings dialog for the current device modally, in a galvo or a standard variant, and
 * returns the dialog's result code.
 */
#include "ui/mainwindow/MainWindow.h"

#include "core/AppGlobals.h"
#include "ui/dialogs/DeviceSettingsDialog.h"
#include "ui/dialogs/DeviceSettingsDialog_Galvo.h"

#include <QDialog>

int MainWindow::runDeviceSettingsDialog(bool galvo)
{
    // Without both a device and a driver the caller gets the same result as from a cancelled
    // dialog.
    if (!appGlobals.device || !appGlobals.protocol)
        return QDialog::Rejected;
    if (galvo) {
        DeviceSettingsDialog_Galvo dialog(this);
        dialog.device = appGlobals.device;
        dialog.protocol = appGlobals.protocol;
        return dialog.exec();
    }
    DeviceSettingsDialog dialog(this);
    dialog.setDevice(appGlobals.device);
    dialog.setProtocol(appGlobals.protocol);
    return dialog.exec();
}

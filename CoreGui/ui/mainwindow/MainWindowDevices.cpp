// The devices dialog as the window opens it (the Devices button, the first run) with its Edit
// reaching the device settings, the question asked when there is still no device, and putting
// a newly added device in the selector.
#include "ui/mainwindow/MainWindow.h"

#include "core/AppGlobals.h"
#include "ui/devices/DevicesDialog.h"
#include "ui/devices/InitialDeviceDialog.h"
#include "ui/mainwindow/Ui_MainWindow.h"
#include "ui/prefs/AppPrefs.h"
#include "ui/widgets/QDeviceComboBox.h"

int MainWindow::execDevicesDialog(bool firstRun)
{
    DevicesDialog dialog(this);
    dialog.setFirstRun(firstRun);
    connect(&dialog, &DevicesDialog::deviceAdded, this, &MainWindow::selectDeviceAtListIndex);
    // The device settings edit the current device: the chosen one becomes current first.
    connect(&dialog, &DevicesDialog::editDeviceRequested, this, [this](int listIndex) {
        selectDeviceAtListIndex(listIndex);
        if (prefs && listIndex >= 0 && listIndex < prefs->DeviceList.size()
            && appGlobals.device == prefs->DeviceList.at(listIndex))
            on_actionDevice_Settings_triggered();
    });
    return dialog.exec();
}

int MainWindow::runDevicesDialog()
{
    return execDevicesDialog(false);
}

void MainWindow::runDevicesDialogFirstRun()
{
    execDevicesDialog(true);
}

int MainWindow::runInitialDeviceDialog()
{
    InitialDeviceDialog dialog(this);
    return dialog.exec();
}

void MainWindow::selectDeviceAtListIndex(int listIndex)
{
    if (!prefs || listIndex < 0 || listIndex >= prefs->DeviceList.size())
        return;
    QComboBox *combo = ui->cbDeviceList;
    const int row = combo->findData(listIndex);
    if (row < 0)
        return;
    DeviceDefinition *device = prefs->DeviceList.at(listIndex);
    if (combo->currentIndex() != row) {
        // The change of entry runs the selector's handler, which activates the device.
        combo->setCurrentIndex(row);
        return;
    }
    // Already the shown entry (the first device of an empty list): activate it unless the
    // refill did.
    if (appGlobals.device != device)
        on_cbDeviceList_currentIndexChanged(row);
}

void MainWindow::activateStartupDevice()
{
    if (!prefs || prefs->DeviceList.isEmpty() || ui->cbDeviceList->count() > 0)
        return;
    refreshDevicesAfterImport(QString());
}

// The main window's "Re-scan" for a device behind a Kerfora Bridge: the discovery wizard in
// select-only mode, and on acceptance the chosen bridge becomes the device's address and the
// device is activated again on it.
#include "ui/mainwindow/MainWindow.h"

#include "core/AppGlobals.h"
#include "document/DeviceDefinition.h"
#include "ui/mainwindow/Ui_MainWindow.h"
#include "ui/wizards/BridgeDiscoveryWizard.h"

#include "ui/widgets/QDeviceComboBox.h"

void MainWindow::on_pbRescan_clicked()
{
    BridgeDiscoveryWizard wizard(this);
    wizard.setSelectOnly(true);
    if (wizard.exec() != QDialog::Accepted || wizard.address.isEmpty() || !appGlobals.device)
        return;
    appGlobals.device->Info = wizard.address;
    on_cbDeviceList_currentIndexChanged(ui->cbDeviceList->currentIndex());
}

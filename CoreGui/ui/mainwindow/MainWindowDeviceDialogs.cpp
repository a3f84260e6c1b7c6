// The device dialogs the Glowmark, Glowmark Pro and Kelvo menus open on the current driver.
#include "ui/mainwindow/MainWindow.h"

#include "core/AppGlobals.h"
#include "laser/device_protocols/Protocol_GRBL_Kelvo.h"
#include "laser/gcode/Protocol_Glowmark3.h"
#include "ui/dialogs/Glowmark2TestFire.h"
#include "ui/dialogs/Glowmark3WifiWizard.h"
#include "ui/dialogs/KelvoDeviceInfo.h"

#include <QDebug>

int MainWindow::runGlowmarkTestFire()
{
    Glowmark2TestFire dialog(this);
    dialog.protocol = appGlobals.protocol;
    dialog.device = appGlobals.device;
    return dialog.exec();
}

void MainWindow::on_actionKelvo_Device_Information_triggered()
{
    Protocol *current = appGlobals.protocol;
    if (!current || current->GetName() != QLatin1String("Kelvo"))
        return;
    auto *kelvo = qobject_cast<Protocol_GRBL_Kelvo *>(current);
    if (!kelvo) {
        qDebug().noquote() << "Kelvo device information: the driver named Kelvo is not the Kelvo driver";
        return;
    }
    KelvoDeviceInfo dialog;
    dialog.protocol = kelvo;
    dialog.exec();
}

void MainWindow::on_actionConnect_to_WIFI_triggered()
{
    // The wizard needs the Glowmark Pro driver's network replies and a device to switch over.
    if (!appGlobals.device || !qobject_cast<Protocol_Glowmark3 *>(appGlobals.protocol)) {
        qDebug().noquote() << "Connect to WIFI: the current device is not a connected Glowmark Pro";
        return;
    }
    Glowmark3WifiWizard wizard(this);
    wizard.exec();
}

// The device dialogs the Glowmark and Kelvo menus open on the current driver.
#include "ui/mainwindow/MainWindow.h"

#include "core/AppGlobals.h"
#include "laser/device_protocols/Protocol_GRBL_Kelvo.h"
#include "ui/dialogs/Glowmark2TestFire.h"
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

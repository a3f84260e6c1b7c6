// The laser dock's rotary and cylinder-correction switches. Each passes the choice to the
// driver and, when it goes on, switches off the other modes that transform the job.

#include "ui/mainwindow/MainWindow.h"

#include "core/AppGlobals.h"
#include "document/DeviceDefinition.h"
#include "laser/Protocol.h"
#include "ui/mainwindow/DeviceSettingValues.h"
#include "ui/mainwindow/Ui_MainWindow.h"

#include <QCheckBox>
#include <QSignalBlocker>

void MainWindow::on_cbRotaryEnabled_stateChanged(int state)
{
    // The box is set from the driver's state while a device is activated; that is no choice.
    if (updatingRotaryBox)
        return;
    bool on = state != Qt::Unchecked;
    Protocol *protocol = appGlobals.protocol;
    const bool mirror = appGlobals.device && deviceBool(appGlobals.device, "mirrorRotaryOutput", false);
    if (protocol) {
        const bool taken = protocol->SetRotaryEnabled(on);
        if (protocol->messageCallback)
            protocol->messageCallback->ProtocolMessage(
                taken ? tr("Rotary setting update successful") : tr("Rotary setting update failed"),
                ProtocolMsgCallback::kLevelInfo);
        // A driver that refused keeps its old state, and the box shows it.
        if (!taken)
            on = !on;
    }
    {
        const QSignalBlocker quiet(ui->cbRotaryEnabled);
        ui->cbRotaryEnabled->setChecked(on);
    }
    if (on)
        clearOtherOutputModes(kRotaryModeOn);
    setRotaryOutputMirror(on && mirror);
    updateModeLabel();
}

void MainWindow::on_cbCylCorEnabled_stateChanged(int state)
{
    const bool on = state != Qt::Unchecked;
    if (Protocol *protocol = appGlobals.protocol)
        protocol->SetCylinderCorrectionEnabled(on);
    if (on)
        clearOtherOutputModes(kCylinderModeOn);
    updateModeLabel();
}

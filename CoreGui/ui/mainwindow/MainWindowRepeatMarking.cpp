// Laser Tools > Repeat Marking: the galvo repeat marking window over the current device.
#include "ui/mainwindow/MainWindow.h"

#include "core/AppGlobals.h"
#include "core/MessageBoxes.h"
#include "laser/Protocol.h"
#include "ui/rotary/RepeatMarking_Galvo.h"

void MainWindow::on_actionRepeat_Marking_triggered()
{
    Protocol *protocol = appGlobals.protocol;
    if (!protocol || !protocol->IsGalvo())
        return;
    // The rotary turns the part within each job: a second motor turning it between jobs
    // would mark over the first.
    bool rotaryOn = false;
    if (protocol->GetRotaryEnabled(rotaryOn) && rotaryOn) {
        MessageBoxes::installed().showWarningMessage(
            tr("Rotary mode enabled"),
            tr("You currently have rotary mode enabled.\nPlease disable rotary mode to use Repeat Marking."), false,
            false);
        return;
    }
    RepeatMarking_Galvo dialog(this);
    dialog.protocol = protocol;
    dialog.device = appGlobals.device;
    dialog.window = this;
    dialog.exec();
}

// The Glowmark maintenance wizards the main window opens: the focus calibration (Glowmark 2
// or Pro) with the current device, the lens cleaning of either generation, and the Wi-Fi
// module scanner.
#include "ui/mainwindow/MainWindow.h"

#include "core/AppGlobals.h"
#include "ui/wizards/GlowmarkCalibrateWizard.h"
#include "ui/wizards/GlowmarkLensCleanWizard.h"
#include "ui/wizards/GlowmarkWirelessWizard.h"

int MainWindow::runGlowmarkCalibrateWizard(bool pro)
{
    if (pro) {
        Glowmark3CalibrateWizard wizard(this);
        wizard.device = appGlobals.device;
        return wizard.exec();
    }
    Glowmark2CalibrateWizard wizard(this);
    wizard.device = appGlobals.device;
    return wizard.exec();
}

int MainWindow::runGlowmarkLensCleanWizard(bool second)
{
    if (second) {
        GlowmarkLensCleanWizard2 wizard(this);
        return wizard.exec();
    }
    GlowmarkLensCleanWizard wizard(this);
    return wizard.exec();
}

int MainWindow::runGlowmarkWirelessWizard()
{
    GlowmarkWirelessWizard wizard(this);
    return wizard.exec();
}

// The main window on screens of laptop size: a short screen takes the Laser dock as a tab beside
// the layer list, and the first window is no larger than the screen's available area.
#include "ui/mainwindow/MainWindow.h"

#include "ui/mainwindow/Ui_MainWindow.h"
#include "ui/prefs/WindowPlacement.h"

#include <QDockWidget>
#include <QLayout>
#include <QScreen>
#include <QWindow>

#include <algorithm>

bool MainWindow::isScreenShort() const
{
    const QWindow *native = windowHandle();
    if (!native || !native->screen())
        return false;
    const int minimum = std::max(minimumHeight(), minimumSizeHint().height());
    return native->screen()->availableGeometry().height() - kWindowFrameAllowance < minimum;
}

void MainWindow::fitToScreen(bool defaultLayout)
{
    // The minimum the checks below read is the one of the docks as they are now.
    layout()->activate();
    if (defaultLayout && isScreenShort()) {
        tabifyDockWidget(ui->dwCuts, ui->dwLaser);
        ui->dwCuts->raise();
        layout()->activate();
    }
    fitWindowToScreen(*this);
}

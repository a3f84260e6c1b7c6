// The controller file list dock on the window's side: built once with the window, tabbed in
// with the layer list, enabled while the current device keeps files, and told of every
// device switch so that it never shows one controller's files against another.
#include "ui/mainwindow/MainWindow.h"

#include "ui/docks/LaserFilesWidget.h"
#include "ui/mainwindow/DockRegistry.h"
#include "ui/mainwindow/Ui_MainWindow.h"

namespace {

const QString kLaserFilesDockKey = QStringLiteral("DockState_LaserFiles");

} // namespace

void MainWindow::createLaserFilesDock()
{
    laserFilesDock = new LaserFilesWidget(this);
    dockRegistry.docks.insert(kLaserFilesDockKey, laserFilesDock);
    dockRegistry.dockDefaults.insert(kLaserFilesDockKey, true);
    // The registry outlives the window; a dock state saved later must not reach a dead dock.
    LaserFilesWidget *dock = laserFilesDock;
    connect(laserFilesDock, &QObject::destroyed, this, [dock] {
        if (dockRegistry.docks.value(kLaserFilesDockKey) == dock)
            dockRegistry.docks.remove(kLaserFilesDockKey);
    });
    tabifyDockWidget(ui->dwCuts, laserFilesDock);
}

void MainWindow::setLaserFilesDeviceEnabled(bool on)
{
    laserFilesDock->setDeviceEnabled(on);
}

void MainWindow::hideLaserFilesDock()
{
    laserFilesDock->hide();
}

void MainWindow::updateLaserFilesStartButton()
{
    laserFilesDock->updateRunButton();
}

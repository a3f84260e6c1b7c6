// The camera dock in the window: its creation, the seams device activation and the camera
// commands reach it by, and the capture action.
#include "ui/camera/CameraCap.h"
#include "ui/camera/CameraControlWidget.h"
#include "ui/mainwindow/DockRegistry.h"
#include "ui/mainwindow/MainWindow.h"
#include "ui/mainwindow/Ui_MainWindow.h"

namespace {

const QString kCameraDockKey = QStringLiteral("DockState_Camera");

} // namespace

void MainWindow::createCameraDock()
{
    cameraDock = new CameraControlWidget(this);
    dockRegistry.docks.insert(kCameraDockKey, cameraDock);
    dockRegistry.dockDefaults.insert(kCameraDockKey, true);
    // The registry outlives the window; a dock state saved later must not reach a dead dock.
    CameraControlWidget *dock = cameraDock;
    connect(cameraDock, &QObject::destroyed, this, [dock] {
        if (dockRegistry.docks.value(kCameraDockKey) == dock)
            dockRegistry.docks.remove(kCameraDockKey);
    });
    tabifyDockWidget(ui->dwCuts, cameraDock);
}

void MainWindow::selectCamera(const QString &cameraId)
{
    if (cameraDock)
        cameraDock->SelectCamera(cameraId);
}

void MainWindow::setCameraDockEnabled(bool on)
{
    if (cameraDock)
        cameraDock->setEnabled(on);
}

bool MainWindow::hasSelectedCamera() const
{
    return cameraDock && cameraCap.HasCamera() && !cameraDock->SelectedCameraId().isEmpty();
}

QString MainWindow::selectedCameraId() const
{
    return cameraDock ? cameraDock->SelectedCameraId() : QString();
}

void MainWindow::raiseCameraDock()
{
    if (!cameraDock)
        return;
    cameraDock->show();
    cameraDock->raise();
}

void MainWindow::reloadCameraSettings()
{
    if (cameraDock)
        cameraDock->ReloadCameraData();
}

void MainWindow::on_actionCapture_Camera_Image_triggered()
{
    if (cameraDock)
        cameraDock->UpdateOverlay();
}

/*
 * Rebuilds and empties the shared camera source list, and runs the camera dialogs, each as a local
 * object that lives only for its call. What a dialog needs (device, protocol, camera id, the
 * window itself) is copied into its fields before exec(), which blocks until it closes. Answers
 * are therefore read from those fields or from the exec() result before the function returns.
 */
#include "core/AppGlobals.h"
#include "ui/camera/CameraAlignmentWizard.h"
#include "ui/camera/HeadCameraAlignmentWizard.h"
#include "ui/camera/CameraCalibrationWizard.h"
#include "ui/camera/CameraCap.h"
#include "ui/camera/CameraControlWidget.h"
#include "ui/camera/CameraChooser.h"
#include "ui/camera/CameraTypeChooser.h"
#include "ui/camera/LensCalibrationWizard.h"
#include "ui/mainwindow/MainWindow.h"

void MainWindow::initCameraLibrary(bool nativeCapture)
{
    cameraCap.SetUseWinRT(nativeCapture);
    // The capture method is set first and the old sources are dropped before InitSources() lists
    // them again. The dock is refreshed last, so that it shows the new list.
    cameraCap.ClearSources();
    cameraCap.InitSources();
    if (cameraDock)
        cameraDock->RefreshCameraList();
}

void MainWindow::closeCameraLibrary()
{
    cameraCap.ClearSources();
}

int MainWindow::runCameraChooser()
{
    CameraChooser dialog(this);
    dialog.device = appGlobals.device;
    return dialog.exec();
}

int MainWindow::runCameraCalibrationWizard(const QString &cameraId)
{
    // The camera service streams the camera chosen in the camera dock, which is this one.
    Q_UNUSED(cameraId);
    CameraCalibrationWizard wizard(this);
    wizard.device = appGlobals.device;
    wizard.protocol = appGlobals.protocol;
    return wizard.exec();
}

bool MainWindow::runLensCalibrationWizard(const QString &cameraId, QString &alignCameraId)
{
    LensCalibrationWizard wizard(this);
    wizard.protocol = appGlobals.protocol;
    wizard.device = appGlobals.device;
    wizard.cameraId = cameraId;
    wizard.exec();
    // The wizard's exec() result is not looked at: only alignRequested decides. On false
    // alignCameraId keeps whatever the caller had in it.
    if (!wizard.alignRequested)
        return false;
    alignCameraId = cameraId;
    return true;
}

int MainWindow::runCameraAlignmentWizard(const QString &cameraId)
{
    CameraAlignmentWizard wizard(this);
    wizard.device = appGlobals.device;
    wizard.protocol = appGlobals.protocol;
    wizard.cameraId = cameraId;
    wizard.mainWindow = this;
    return wizard.exec();
}

int MainWindow::runHeadCameraAlignmentWizard(const QString &cameraId)
{
    HeadCameraAlignmentWizard wizard(this);
    wizard.device = appGlobals.device;
    wizard.cameraId = cameraId;
    wizard.mainWindow = this;
    return wizard.exec();
}

MainWindow::CameraKind MainWindow::runCameraTypeChooser()
{
    CameraTypeChooser chooser(this);
    chooser.exec();
    // Closing the chooser without a choice lands in the default case, as does any value other than
    // the two mounts.
    switch (chooser.mountKind) {
    case CameraTypeChooser::kOverhead:
        return CameraKind::Overhead;
    case CameraTypeChooser::kHeadMounted:
        return CameraKind::HeadMounted;
    default:
        return CameraKind::Cancelled;
    }
}

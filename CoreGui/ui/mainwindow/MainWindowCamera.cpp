#include "ui/camera/CameraCap.h"
#include "ui/mainwindow/MainWindow.h"

void MainWindow::initCameraLibrary(bool nativeCapture)
{
    cameraCap.SetUseWinRT(nativeCapture);
    cameraCap.ClearSources();
    cameraCap.InitSources();
}

void MainWindow::closeCameraLibrary()
{
    cameraCap.ClearSources();
}

#include "ui/mainwindow/MainWindow.h"

#include "ui/dialogs/SettingsDialog.h"

int MainWindow::runSettingsDialog()
{
    SettingsDialog dialog(this);
    dialog.setStyleSheet(styleSheet());
    return dialog.exec();
}

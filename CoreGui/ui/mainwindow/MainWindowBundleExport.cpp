// The main window's two bundle exports: the bundle export dialog, run modally, for a user's
// bundle and for a vendor's.
#include "ui/mainwindow/MainWindow.h"

#include "ui/bundles/BundleExportDialog.h"

void MainWindow::on_actionExport_Bundle_triggered()
{
    BundleExportDialog dialog(this, false);
    dialog.exec();
}

void MainWindow::on_actionExport_Vendor_Bundle_triggered()
{
    BundleExportDialog dialog(this, true);
    dialog.exec();
}

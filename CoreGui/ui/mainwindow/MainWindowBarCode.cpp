#include "ui/mainwindow/MainWindow.h"

#include "ui/dialogs/BarCodeWidget.h"
#include "ui/tools/BarCodeCreation.h"
#include "ui/view/EditWindow.h"

#include <QDialog>
#include <QList>

void MainWindow::showBarCodeDialog(BarCodeWidget *dialog, std::unique_ptr<BarCodeCreation> creation)
{
    if (!dialog)
        return;
    // Another modeless dialog is open: the bar code stays as it was created.
    if (modelessDialog) {
        delete dialog;
        return;
    }
    barCodeCreation = std::move(creation);
    // The design view stays usable beside the dialog: the tool itself ignores its input.
    showModeless(dialog, QList<QWidget *>{centralWidget(), ewEdit}, &MainWindow::CreateBarCode_CallBack);
}

void MainWindow::CreateBarCode_CallBack(int result)
{
    const std::unique_ptr<BarCodeCreation> creation = std::move(barCodeCreation);
    if (creation)
        creation->close(result == QDialog::Accepted);
}

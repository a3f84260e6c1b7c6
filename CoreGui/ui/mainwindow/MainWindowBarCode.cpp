// The bar code dialogs of the window: the one the bar code tool opens on the bar code it has
// just created, and Edit BarCode's on the one selected bar code.
#include "ui/mainwindow/MainWindow.h"

#include "core/AppGlobals.h"
#include "core/LaserEvent.h"
#include "document/LaserDocument.h"
#include "document/shapes/BarCodeShape.h"
#include "document/shapes/ShapeFlags.h"
#include "document/undo/UndoChangeBarCodeSettings.h"
#include "document/undo/UndoStack.h"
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

void MainWindow::on_actionEdit_BarCode_triggered()
{
    if (selection.size() != 1 || modelessDialog)
        return;
    Shape *shape = selection.shapes.constFirst();
    if (shape->kind() != ShapeKind::BarCode)
        return;
    auto *dialog = new BarCodeWidget(this);
    dialog->setShape(static_cast<BarCodeShape *>(shape));
    barCodeEditDialog = dialog;
    showModeless(dialog, QList<QWidget *>{centralWidget(), ewEdit}, &MainWindow::EditBarCode_CallBack);
}

void MainWindow::EditBarCode_CallBack(int result)
{
    BarCodeWidget *dialog = barCodeEditDialog;
    barCodeEditDialog = nullptr;
    // The bar code may have left the document while the dialog was open (an undo of its
    // creation): then there is nothing left to edit.
    BarCodeShape *barcode = dialog ? dialog->shape() : nullptr;
    if (result != QDialog::Accepted || !barcode || !appGlobals.document
        || !appGlobals.document->containsShape(barcode) || !dialog->changedFromShape())
        return;
    appGlobals.undoStack.push(new UndoChangeBarCodeSettings(barcode, dialog->content(), dialog->evalMode(),
                                                            dialog->variableOffset(), dialog->settings()));
    sendLaserEvent(LaserEventType::SelectionGeometryChanged);
}

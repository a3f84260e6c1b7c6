/*
 * Both answers are taken at the moment of the call, and nothing is kept between calls.
 */
#include "ui/dialogs/DialogPdfPageQuestion.h"

#include "ui/dialogs/NumericEntryDialog.h"
#include "ui/mainwindow/MainWindowPointer.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMainWindow>

bool DialogPdfPageQuestion::controlHeld()
{
    // Asks the window system itself; keyboardModifiers() would give the state as of the last event
    // Qt received.
    return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ControlModifier);
}

bool DialogPdfPageQuestion::askPage(int pageCount, int *page)
{
    NumericEntryDialog dialog(theMainWindow);
    dialog.setRange(1, pageCount);
    dialog.setValue(1);
    dialog.selectAll();
    dialog.setWindowTitle(QCoreApplication::translate("PDF_Import", "Enter page number"));
    dialog.setLabelText(QCoreApplication::translate("PDF_Import", "Page Number (1 to %1)").arg(pageCount));
    // Cancelling leaves *page untouched, so the result must be checked first.
    if (dialog.exec() != QDialog::Accepted)
        return false;
    *page = dialog.value();
    return true;
}

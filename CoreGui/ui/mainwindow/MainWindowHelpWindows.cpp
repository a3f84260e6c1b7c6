// The main window's Help windows and one-number dialogs: Help and Notes on its tabs, the
// end-user agreement at start-up and from the Help menu, the numeric entry test and the
// generic number entry.
#include "ui/mainwindow/MainWindow.h"

#include "ui/dialogs/EULAViewer.h"
#include "ui/dialogs/EditGenericNumberDialog.h"
#include "ui/dialogs/HelpDialog.h"
#include "ui/dialogs/NumericEntryDialog.h"

#include <QDebug>

void MainWindow::showHelpAndNotes()
{
    qDebug().noquote() << "Help and notes window requested";
    on_actionHelp_and_Notes_triggered();
}

QString MainWindow::agreementText() const
{
    return EULAViewer::agreementText();
}

bool MainWindow::runAgreementViewer()
{
    EULAViewer viewer(this, agreementText());
    if (viewer.acceptedBefore())
        return true;
    // A record of the acceptance that could not be read is told before the agreement shows.
    tellBrokenSettingsFiles();
    qDebug().noquote() << "End user agreement shown";
    return viewer.exec() == QDialog::Accepted;
}

int MainWindow::runEulaViewer()
{
    EULAViewer viewer(this, agreementText());
    return viewer.exec();
}

int MainWindow::runHelpDialog(HelpTab tab)
{
    HelpDialog dialog(this);
    if (tab == HelpTab::Notes)
        dialog.showNotesTab();
    else if (tab == HelpTab::About)
        dialog.showAboutTab();
    return dialog.exec();
}

int MainWindow::runNumericEntryTest()
{
    NumericEntryDialog dialog(nullptr);
    dialog.setWindowTitle(tr("Test QNumEntry"));
    return dialog.exec();
}

int MainWindow::runNumberDialog(const QString &title, const QString &label, float minimum, float maximum,
                                float &value)
{
    EditGenericNumberDialog dialog(this, title, label, minimum, maximum, value);
    const int result = dialog.exec();
    if (result == QDialog::Accepted)
        value = dialog.value();
    return result;
}

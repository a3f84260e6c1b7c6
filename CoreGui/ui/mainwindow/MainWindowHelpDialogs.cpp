// The main window's dialogs of the Help and Preferences menus that stand on their own: the
// hotkey editor, the update check and the support data viewer.
#include "ui/mainwindow/MainWindow.h"

#include "ui/dialogs/CheckForUpdatesDialog.h"
#include "ui/dialogs/HelpData.h"
#include "ui/dialogs/HotKeyEditor.h"

int MainWindow::runHotkeyEditor()
{
    HotKeyEditor editor(this);
    return editor.exec();
}

UpdateServer MainWindow::updateServer() const
{
    return UpdateServer::standard();
}

void MainWindow::showUpdateCheckDialog(bool automatic)
{
    auto *dialog = new CheckForUpdatesDialog(this, updateServer());
    dialog->setAutomatic(automatic);
    connect(dialog, &QDialog::finished, dialog, &QObject::deleteLater);
    dialog->startCheck();
}

void MainWindow::showSupportDataDialog()
{
    HelpData viewer(this);
    viewer.exec();
}

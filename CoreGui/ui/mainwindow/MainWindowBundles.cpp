// The main window's commands that move configuration in as files and copy the support data
// out: Import Bundle (and the bundles Import Preferences hands over), Show Notes, Generate
// Support Data, and Open Prefs Folder, which shows where the configuration lives.
#include "ui/mainwindow/MainWindow.h"

#include "core/MessageBoxes.h"
#include "core/ProcessServices.h"
#include "core/SettingsFolder.h"
#include "core/SupportInfo.h"
#include "core/Version.h"
#include "ui/bundles/BundleImport.h"
#include "ui/dialogs/NotesDialog.h"
#include "ui/prefs/AppPrefs.h"
#include "ui/prefs/PrefsExchange.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QJsonObject>
#include <QStringList>
#include <QUrl>

namespace {

// The main window hands bundles over with the dialog's own flag clear.
constexpr int kMainWindowBundleFlag = 0;

} // namespace

void MainWindow::on_actionGenerate_Support_Data_triggered()
{
    const Qt::KeyboardModifiers both = Qt::ControlModifier | Qt::ShiftModifier;
    if ((supportDataModifiers() & both) == both) {
        showSupportDataDialog();
        return;
    }
    QApplication::clipboard()->setText(buildSupportInfoJson(versionText(), prefs ? prefs->toJson() : QJsonObject()));
    MessageBoxes::installed().showInfoMessage(
        tr("Support Data"),
        tr("Support Data has been copied to the clipboard. Please paste into support ticket."));
}

void MainWindow::on_actionOpen_prefs_folder_triggered()
{
    QDesktopServices::openUrl(QUrl::fromLocalFile(settingsFolder()));
}

Qt::KeyboardModifiers MainWindow::supportDataModifiers() const
{
    return QApplication::queryKeyboardModifiers();
}

void MainWindow::on_action_ShowNotes_triggered()
{
    NotesDialog dialog(this);
    dialog.exec();
}

void MainWindow::on_actionImport_Bundle_triggered()
{
    const QString filter = tr("%1 Bundle (*.%2 *.%3)")
                               .arg(QLatin1String(kAppName), QLatin1String(kBundleExtension),
                                    QLatin1String(kVendorBundleExtension));
    const QStringList chosen = MessageBoxes::installed().getFileNames(
        this, tr("Import Bundle"), filter, documentsFolder(), MessageBoxes::OpenOneFile, QString(),
        QString());
    if (chosen.isEmpty() || chosen.first().isEmpty())
        return;
    ::showBundleImportDialog(chosen.first(), this, kMainWindowBundleFlag);
}

void MainWindow::showBundleImportDialog(const QString &path)
{
    ::showBundleImportDialog(path, this, kMainWindowBundleFlag);
}

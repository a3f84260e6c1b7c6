#include "ui/prefs/PrefsCommands.h"

#include "core/MessageBoxes.h"
#include "core/ProcessServices.h"
#include "core/Version.h"
#include "ui/prefs/BackupBrowser.h"
#include "ui/prefs/BackupHandler.h"
#include "ui/prefs/PrefsExchange.h"
#include "ui/prefs/PrefsLifecycle.h"

#include <QCoreApplication>
#include <QStringList>

namespace {

constexpr char kContext[] = "PrefsCommands";

// The texts' translation context, declared so that lupdate files them under it too.
struct PrefsCommandsTexts
{
    Q_DECLARE_TR_FUNCTIONS(PrefsCommands)
};

} // namespace

bool PrefsCommandHost::storeToolbarState()
{
    return savePreferences();
}

void PrefsCommandHost::showBundleImportDialog(const QString &) {}

bool PrefsCommandHost::applyPreferences(bool force)
{
    return force || loadPreferencesWithFallback();
}

void PrefsCommandHost::refreshAfterPreferences() {}

void importPreferencesOrBundle(PrefsCommandHost &host, const QString &path)
{
    // Exact case, no dot: "a.KFZIP" is read as preferences.
    if (path.endsWith(QLatin1String(kBundleExtension)) ||
        path.endsWith(QLatin1String(kVendorBundleExtension))) {
        host.showBundleImportDialog(path);
        return;
    }
    // The save keeps a backup of the preferences the import replaces.
    host.storeToolbarState();
    installPreferencesFile(path);
    host.applyPreferences(false);
    host.refreshAfterPreferences();
}

void runImportPreferences(PrefsCommandHost &host, bool documentPristine, QWidget *parent)
{
    importPreferencesOrBundle(host, importPreferencesFile(true, documentPristine, parent));
}

void runLoadPrefsBackup(PrefsCommandHost &host, bool documentPristine, QWidget *parent)
{
    if (!documentPristine) {
        MessageBoxes::installed().showWarningMessage(
            PrefsCommandsTexts::tr("Load Preferences Backup"),
            PrefsCommandsTexts::tr("You may not import preferences with an active project. Please select File > New "
               "from the menu and try again."),
            false, true);
        return;
    }
    PrefsBackupHandler handler;
    QString chosen;
    {
        BackupBrowser browser(&handler, parent);
        if (browser.exec() == QDialog::Accepted)
            chosen = browser.selectedPath();
    }
    if (!chosen.isEmpty())
        importPreferencesOrBundle(host, chosen);
}

void runExportPreferences(PrefsCommandHost &host, QWidget *parent)
{
    const QString filter = PrefsCommandsTexts::tr("%1 Preferences (*.%2)")
                               .arg(QLatin1String(kAppName), QLatin1String(kPrefsBackupExtension));
    const QStringList chosen = MessageBoxes::installed().getFileNames(
        parent, PrefsCommandsTexts::tr("Export Preferences"), filter, documentsFolder(), MessageBoxes::SaveFile, QString(),
        QLatin1String(kPrefsBackupExtension));
    if (chosen.isEmpty() || chosen.first().isEmpty())
        return;
    host.storeToolbarState();
    exportPreferencesFile(chosen.first());
}

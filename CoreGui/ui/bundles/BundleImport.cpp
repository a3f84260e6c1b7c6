/*
 * Builds the import dialog on the stack, reports a bundle that cannot be opened instead of showing
 * it, and otherwise runs it modally.
 */
#include "ui/bundles/BundleImport.h"

#include "core/MessageBoxes.h"
#include "ui/bundles/BundleImportDialog.h"

#include <QString>

void showBundleImportDialog(const QString &path, QWidget *parent, int flag)
{
    BundleImportDialog dialog(path, parent, flag);
    if (!dialog.loadError().isEmpty()) {
        MessageBoxes::installed().showCriticalMessage(BundleImportDialog::tr("Import Bundle"),
                                                      dialog.loadError());
        return;
    }
    dialog.exec();
}

#include "ui/bundles/BundleImport.h"

#include <QString>

void showBundleImportDialog(const QString &path, QWidget *parent, int flag)
{
    // Bundles are not read yet: nothing is imported.
    Q_UNUSED(path);
    Q_UNUSED(parent);
    Q_UNUSED(flag);
}

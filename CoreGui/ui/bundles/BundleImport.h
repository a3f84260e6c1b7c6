#pragma once
// Device bundles (.kfzip, .kfvendor): zip archives of device profiles, keyboard shortcuts and,
// in a user's bundle, the preferences and libraries, imported through their own dialog.

class QString;
class QWidget;

// Runs the bundle import dialog for the file, modally; flag goes to the dialog unchanged
// (1 when the devices dialog loads a device profile, else 0).
void showBundleImportDialog(const QString &path, QWidget *parent, int flag);

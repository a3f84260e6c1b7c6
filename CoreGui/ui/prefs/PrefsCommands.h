#pragma once
// The preferences commands of the main window's File menu, as functions the window's slots
// call with what they need: whether the document is pristine, the parent of the dialogs, and
// the window itself behind PrefsCommandHost. GUI thread only.

#include <QString>

class QWidget;

// What the commands need of the main window. The base is the window-less part of each step,
// so that the commands also run without a window: storing the tool-bar state saves only, the
// bundle dialog is not shown, applying reloads only, and the refresh does nothing.
class PrefsCommandHost
{
public:
    virtual ~PrefsCommandHost() = default;
    // Stores the tool-bar values into the preferences and saves them (savePreferences); its
    // result.
    virtual bool storeToolbarState();
    // Runs the device-bundle import dialog for the bundle file at path.
    virtual void showBundleImportDialog(const QString &path);
    // Without force, reloads the preferences first (loadPreferencesWithFallback); false, and
    // nothing applied, when that fails. Then applies them to the window.
    virtual bool applyPreferences(bool force);
    // The start-up refresh that follows new preferences (fonts, camera sources, title, ...).
    virtual void refreshAfterPreferences();
};

// A path ending exactly in "kfzip" or "kfvendor" goes to the bundle dialog and nothing else
// happens. Any other path, the empty one included: store and save, install the file (an empty
// path installs nothing, a file that cannot be installed leaves "prefs.ini" as just saved),
// apply without force, then refresh.
void importPreferencesOrBundle(PrefsCommandHost &host, const QString &path);

// Import Preferences: asks for the file (refused while the document is not pristine, confirmed
// for a preferences file) and hands the answer, even an empty one, to importPreferencesOrBundle.
void runImportPreferences(PrefsCommandHost &host, bool documentPristine, QWidget *parent);

// Load Prefs Backup: refused with a warning while the document is not pristine; otherwise the
// backups browser over the preferences backups, and an accepted choice goes to
// importPreferencesOrBundle.
void runLoadPrefsBackup(PrefsCommandHost &host, bool documentPristine, QWidget *parent);

// Export Preferences: asks for a target in the documents folder; for a chosen one, stores and
// saves, then exports "prefs.ini" there.
void runExportPreferences(PrefsCommandHost &host, QWidget *parent);

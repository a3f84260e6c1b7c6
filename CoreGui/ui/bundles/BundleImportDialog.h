#pragma once
// The device bundle import dialog: lists every entry of a bundle with a check box and imports
// the checked ones: the preferences in place of "prefs.ini", material and art libraries into
// the settings folder (the preferences pointed at them), device profiles into the device list
// and the hotkeys file into the settings folder. What would replace something the user has is
// asked first, and every file is written through ".new". A bundle with an entry that could
// reach outside it is refused whole, before anything is listed or written. Built per bundle by
// its opener; GUI thread only.

#include "ui/bundles/BundleArchive.h"
#include "ui/bundles/BundleManifest.h"

#include <QDialog>
#include <QHash>
#include <QSet>
#include <QString>

class QDialogButtonBox;
class QTreeWidget;

class BundleImportDialog : public QDialog
{
    Q_OBJECT

public:
    // What the dialog does with an entry.
    enum EntryKind {
        DeviceProfileEntry,   // "*.kfdev"
        HotkeysEntry,         // "hotkeys.json"
        NotImportedEntry,     // listed, never imported
        PreferencesEntry,     // "prefs.ini"
        MaterialLibraryEntry, // "libraries/*"
        ArtLibraryEntry,      // "art/*"
    };
    // The kind an entry's name gives, for a bundle without a manifest or an entry it does not
    // describe.
    static EntryKind entryKind(const QString &entryName);
    // The kind of archive entry `index`: its manifest "action" when that is one the dialog
    // knows, else its name's.
    EntryKind kindOf(int index) const;

    // The folders of the settings folder that imported libraries are put in.
    static QString materialLibraryFolder();
    static QString artLibraryFolder();

    // Whether bytes are a preferences file: a JSON object holding at least one of the
    // preferences' own settings. False, with the reason in why, otherwise.
    static bool looksLikePreferences(const QByteArray &bytes, QString *why);

    // Reads the bundle at once; flag is kept as given (1 when the devices dialog loads a device
    // profile, else 0).
    BundleImportDialog(const QString &bundlePath, QWidget *parent, int flag);
    ~BundleImportDialog() override;

    int flag() const { return importFlag; }
    const QString &bundlePath() const { return path; }
    // Empty when the bundle was read and every entry is safe; otherwise the text of the box
    // that refuses it, and the list is empty.
    const QString &loadError() const { return refusal; }

    // One row per entry that is not a folder or the manifest, in archive order; column 0 holds
    // the name and the check box, column 1 what happens to it.
    QTreeWidget *entryList = nullptr;
    QDialogButtonBox *buttonBox = nullptr;

    // Imports the checked rows, the preferences first, then the libraries, the devices and the
    // hotkeys; an entry that would replace a different file the user has is imported only when
    // the user says so. False when one of them failed (the others are still imported, and the
    // failures are named in one box).
    bool importChecked();

public slots:
    void accept() override;

protected:
    // The hotkey registry takes a new settings-folder hotkeys file here: its defaults back,
    // then the file loaded, in that order.
    virtual void reloadHotkeys(const QString &hotkeysPath);

private:
    // What one import run has done so far, for the entries after it.
    struct ImportRun
    {
        QString scratch;              // the folder entries are extracted into
        bool preferencesReplaced = false;
        bool librariesChanged = false; // the window must read the library lists again
        QSet<QString> guidsFromPreferences;
        QHash<QString, QString> movedFrom;    // a library's path on the exporting machine -> here
        QHash<QString, QString> placedEntry;  // a library's entry name -> its path here
    };

    void fillList();
    bool importEntry(int index, ImportRun &run, QString *why);
    bool importPreferences(int index, ImportRun &run, QString *why);
    bool importLibrary(int index, EntryKind kind, ImportRun &run, QString *why);
    bool importDevice(int index, ImportRun &run, QString *why);
    bool importHotkeys(int index, ImportRun &run, QString *why);
    // The entry's bytes, checked against the size the manifest gives.
    bool readEntry(int index, QByteArray *bytes, QString *why);
    // Asks whether the entry may replace what the user has; true for Yes.
    bool mayReplace(const QString &question) const;

    QString path;
    int importFlag = 0;
    QString refusal;
    BundleArchive archive;
    BundleManifest manifest;
};

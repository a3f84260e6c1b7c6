#pragma once
// The device bundle import dialog: lists every entry of a bundle with a check box and imports
// the checked ones, device profiles into the preferences' device list and the hotkeys file into
// the settings folder. A bundle with an entry that could reach outside it is refused whole,
// before anything is listed or written. Built per bundle by its opener; GUI thread only.

#include "ui/bundles/BundleArchive.h"

#include <QDialog>
#include <QString>

class QDialogButtonBox;
class QTreeWidget;

class BundleImportDialog : public QDialog
{
    Q_OBJECT

public:
    // What the dialog does with an entry.
    enum EntryKind {
        DeviceProfileEntry, // "*.kfdev"
        HotkeysEntry,       // "hotkeys.json"
        NotImportedEntry,   // listed, never imported
    };
    static EntryKind entryKind(const QString &entryName);

    // Reads the bundle at once; flag is kept as given (1 when the devices dialog loads a device
    // profile, else 0).
    BundleImportDialog(const QString &bundlePath, QWidget *parent, int flag);
    ~BundleImportDialog() override;

    int flag() const { return importFlag; }
    const QString &bundlePath() const { return path; }
    // Empty when the bundle was read and every entry is safe; otherwise the text of the box
    // that refuses it, and the list is empty.
    const QString &loadError() const { return refusal; }

    // One row per entry that is not a folder, in archive order; column 0 holds the name and
    // the check box, column 1 what happens to it.
    QTreeWidget *entryList = nullptr;
    QDialogButtonBox *buttonBox = nullptr;

    // Imports the checked rows; false when one of them failed (the others are still
    // imported, and the failures are named in one box).
    bool importChecked();

public slots:
    void accept() override;

protected:
    // The hotkey registry takes a new settings-folder hotkeys file here: its defaults back,
    // then the file loaded, in that order. Nothing is applied until the registry exists.
    virtual void reloadHotkeys(const QString &hotkeysPath);

private:
    void fillList();
    bool importEntry(int index, const QString &folder, QString *why);

    QString path;
    int importFlag = 0;
    QString refusal;
    BundleArchive archive;
};

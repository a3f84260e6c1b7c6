#pragma once
// One kind of time-stamped settings backup as the backups browser shows it: which folder and
// names it lists, how one backup is summarised, and the browser's title. A plain object owned
// by whoever opens the browser, outliving it. GUI thread only.

#include <QDir>
#include <QFileInfo>
#include <QFileInfoList>
#include <QString>

class BackupHandler
{
public:
    BackupHandler(const QString &folder, const QString &nameFilter);
    virtual ~BackupHandler() = default;

    // The folder's files matching the filter, sorted by name (oldest first, the names being
    // time stamps).
    QFileInfoList backupFiles() const;

    // A rich-text summary of one backup; every name taken from the file is escaped.
    virtual QString describe(const QFileInfo &file) const = 0;
    virtual QString title() const = 0;

protected:
    QDir dir;
};

// The preferences backups of the settings folder.
class PrefsBackupHandler : public BackupHandler
{
public:
    PrefsBackupHandler();
    // The backups of another folder (a test's).
    explicit PrefsBackupHandler(const QString &folder);

    // The creation time and the device list, read without touching the program's layers and
    // units.
    QString describe(const QFileInfo &file) const override;
    QString title() const override;
};

// The machine-settings backups of one device; sub is its GUID.
class MachineBackupHandler : public BackupHandler
{
public:
    explicit MachineBackupHandler(const QString &sub);
    // The backups of a folder given whole (a test's).
    static MachineBackupHandler inFolder(const QString &folder);

    // The creation time and each setting's description and value.
    QString describe(const QFileInfo &file) const override;
    QString title() const override;

private:
    struct FolderTag
    {
    };
    MachineBackupHandler(const QString &folder, FolderTag);
};

// The backup's time stamp (its base name, "yyyyMMdd_hhmmss") as the current locale's short
// date-and-time text; empty when the base name is no such time stamp.
QString backupTimestampText(const QFileInfo &file);
// Whether the base name is such a time stamp.
bool hasBackupTimestamp(const QFileInfo &file);

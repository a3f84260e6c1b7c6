#pragma once
// The window that shows the settings stored inside the connected controller as a property
// tree, writes edits back (a backup of the controller's values first), saves and loads them as
// settings files, restores backups and starts the axis step calibration. The opener sets the
// protocol (not owned) before running it modally, and destroys it after. GUI thread only.

#include "laser/MachineSettingsTable.h"

#include <QDialog>
#include <QHash>
#include <QMap>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <cstdint>
#include <memory>

class PropertyTreeItem;
class Protocol;
class QJsonObject;
class QShowEvent;
class Ui_MachineSettings;

// Whether a device GUID can name its backup folder: one plain folder name.
bool isPlainBackupFolderName(const QString &guid);

class MachineSettings : public QDialog
{
    Q_OBJECT

public:
    // How a backup before a change to the controller went.
    enum class BackupResult { Written, NoDevice, Failed };

    static constexpr int32_t kVendorRootId = -2;
    static constexpr int32_t kPackedIdLimit = 0xFFFF; // ids above it are parts of id >> 16
    static constexpr int kBackupsKept = 50;

    explicit MachineSettings(QWidget *parent = nullptr);
    ~MachineSettings() override;

    void setProtocol(Protocol *current);

    // Writes a settings file of the table with the current values, or the controller's, as
    // path + ".new" renamed into place (the earlier file kept as ".old"); with rememberFolder
    // the folder becomes LastMachineSettingsPath. False, with the earlier file untouched, when
    // it could not be written.
    bool writeSettingsFile(const QString &path, bool rememberFolder, bool useControllerValues);
    // The system's words for the last failed write of a settings file (a full disk, a refused
    // folder); empty when it gave none.
    QString lastWriteError;
    // Reads the controller again and applies a settings file of its device type as edits; the
    // status says why a file was not applied.
    void loadSettingsFile(const QString &path);
    // Writes the controller values to a new time-stamped file in the current device's backup
    // folder, keeping at most kBackupsKept there.
    BackupResult writeBackup();

    // Cleared once the user accepts the vendor settings' safety warning; every later window
    // of the run sees it.
    static bool vendorSettingsLocked;

    // For tests and the calibration: the state the window holds.
    Ui_MachineSettings &form() { return *ui; }
    const MachineSettingsTable &settingsTable() const { return table; }
    const MachineSettingValues &currentValues() const { return values; }
    const MachineSettingValues &controllerSettingValues() const { return controllerValues; }
    bool anyChanged() const;
    PropertyTreeItem *itemOf(int32_t id) const { return idProperties.value(id); }

public slots:
    void on_pbRead_clicked();
    void on_pbWrite_clicked();
    void on_pbCalibrate_clicked();
    void valueChanged(PropertyTreeItem *property, const QVariant &value);
    void expanded(PropertyTreeItem *item);
    void on_pbSave_clicked();
    void on_pbLoad_clicked();
    void on_pbLoadBackup_clicked();

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;

private:
    void buildTree();
    // The write with its backup first; false when nothing reached the controller.
    bool writeToController();
    void reconnect();
    void setStatus(const QString &text);
    // Sets the loaded value on its row; why it was not used when its type does not fit the row.
    QString applyLoadedElement(const QJsonObject &element);

    QPointer<Protocol> protocol; // not owned; null once the window releases the driver
    std::unique_ptr<Ui_MachineSettings> ui;
    MachineSettingsTable table;
    MachineSettingValues values;
    MachineSettingValues controllerValues;
    QMap<int32_t, bool> changed;
    QHash<PropertyTreeItem *, int32_t> propertyIds;
    QMap<int32_t, PropertyTreeItem *> idProperties;
    QMap<int32_t, int32_t> rowIndexes;
    bool firstShow = true;
};

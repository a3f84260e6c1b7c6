#pragma once
// The devices dialog: the preferences' device list with Edit (the device settings), Delete
// (asked first; never the current device while it runs a job), Duplicate, and Import and Export
// of a device profile (".kfdev"); and adding devices, either from a controller the discovery
// wizard found or from a fresh new-device wizard, after which it closes. The main window opens
// it modally, from the Devices button, the Device Management command and at the first run, and
// owns it.

#include "document/DeviceDefinition.h"
#include "laser/DiscoveredDevice.h"

#include <QDialog>
#include <QList>
#include <QString>

#include <cstdint>

class AppPrefs;
class DeviceDiscoveryWizard;
class NewDeviceWizard;
class QLabel;
class QListWidget;
class QPushButton;

// The user's image preset file: the presets folder followed by "/image_presets.kfimg". Device
// bundles carry it under that name.
QString imagePresetsFilePath();

class DevicesDialog : public QDialog
{
    Q_OBJECT

public:
    explicit DevicesDialog(QWidget *parent = nullptr);
    ~DevicesDialog() override;

    // Set before the modal run when the program has no usable device yet. The dialog ends
    // Accepted when it added a device, otherwise Rejected.
    void setFirstRun(bool on);
    bool isFirstRun() const { return firstRun; }

    // The device a discovered controller becomes, before the new-device wizard sees it.
    // `listIsEmpty`: the device list holds no device yet, so a controller that shows its
    // speeds per minute gives the device the per-minute form of `displayUnitKind`.
    static DeviceDefinition deviceFromDiscovered(const DiscoveredDevice &record, const QString &guid,
                                                 bool listIsEmpty, int displayUnitKind);
    // The per-minute unit kind of the same distances: 0 -> 1, 2 -> 3, 4 -> 5; per-minute kinds
    // stay as they are.
    static int perMinuteKind(int kind);

    // A found GRBL controller that homes on start-up with the width of an X-Carve or a
    // Shapeoko: the search asks which machine it is before the new-device wizard.
    static bool mayBeXCarveOrShapeoko(const DiscoveredDevice &record);
    // The two macros an X-Carve or a Shapeoko gets, "Use Laser" and "Use CNC": each sets the
    // controller's laser mode ($32) and puts back the status report option ($10) it was
    // found with, which the machine's CNC software relies on.
    static QList<DeviceMacro> laserAndCncMacros(int32_t statusReportMask);

    // What the search does with the record the discovery wizard was accepted with: for a
    // possible X-Carve or Shapeoko, asks which machine it is, and a machine named in the
    // answer is added at once with its macros; anything else goes on in
    // continueWithDiscovered. True when a device was added.
    bool addDiscovered(const DiscoveredDevice &record);
    // The discovery road after the discovery wizard was accepted: the device made from the
    // record goes on in the new-device wizard at its name page (the configuration import page
    // for a fiber galvo). True when a device was added.
    bool continueWithDiscovered(const DiscoveredDevice &record);
    // A fresh new-device wizard; true when a device was added.
    bool addManually();
    // The search: the discovery wizard, then addDiscovered; true when a device was added.
    bool searchForDevices();

    QPushButton *searchButton() const { return pbSearch; }
    QPushButton *addManuallyButton() const { return pbAddManually; }
    QPushButton *closeButton() const { return pbClose; }
    // The sentence above the buttons that says what the dialog is for.
    QLabel *purposeLabel() const { return lblPurpose; }

    // The device list, one row per device of the preferences in their order, and its buttons.
    QListWidget *deviceList() const { return lwDevices; }
    QPushButton *editButton() const { return pbEdit; }
    QPushButton *deleteButton() const { return pbDelete; }
    QPushButton *duplicateButton() const { return pbDuplicate; }
    QPushButton *importButton() const { return pbImport; }
    QPushButton *exportButton() const { return pbExport; }

    // The list's actions on the device at listIndex; false when nothing changed (refused, not
    // confirmed, or failed with its message shown).
    bool deleteDevice(int listIndex);
    bool duplicateDevice(int listIndex);
    bool exportDevice(int listIndex, const QString &path);
    bool importDeviceProfile(const QString &path);
    // The profile file of one device: {"DeviceList": [device]}, as a dropped profile is read.
    static QByteArray deviceProfileBytes(DeviceDefinition *device);
    // Fills the list again from the preferences.
    void refreshDeviceList();

public slots:
    void reject() override;

signals:
    // A device was appended to the device list at `listIndex`, saved and put in the selector.
    void deviceAdded(int listIndex);
    // Edit was pressed on the device at `listIndex`: its settings are wanted.
    void editDeviceRequested(int listIndex);

protected:
    // The modal runs of the two wizards; tests answer them.
    virtual int runDiscoveryWizard(DeviceDiscoveryWizard &wizard);
    virtual int runNewDeviceWizard(NewDeviceWizard &wizard);

private slots:
    void on_pbSearch_clicked();
    void on_pbAddManually_clicked();
    void on_pbEdit_clicked();
    void on_pbDelete_clicked();
    void on_pbDuplicate_clicked();
    void on_pbImport_clicked();
    void on_pbExport_clicked();

private:
    int selectedListIndex() const;
    void updateListButtons();
    // The device list changed: the window hears of it and it is saved.
    void devicesChanged();
    // Applies the device's type rules and appends it; -1 when the device names no known type.
    int appendDevice(const DeviceDefinition &built);
    // A device was appended at `index`: the display units follow a first per-minute controller,
    // the window hears of it, and the dialog will end Accepted.
    void deviceAppended(int index, bool perMinuteUnits);
    // The question of mayBeXCarveOrShapeoko: the machine's name, or empty for neither.
    QString askXCarveOrShapeoko(const DiscoveredDevice &record);

    bool firstRun = false;
    bool addedAny = false;
    QLabel *lblPurpose = nullptr;
    QPushButton *pbSearch = nullptr;
    QPushButton *pbAddManually = nullptr;
    QPushButton *pbClose = nullptr;
    QListWidget *lwDevices = nullptr;
    QPushButton *pbEdit = nullptr;
    QPushButton *pbDelete = nullptr;
    QPushButton *pbDuplicate = nullptr;
    QPushButton *pbImport = nullptr;
    QPushButton *pbExport = nullptr;
};

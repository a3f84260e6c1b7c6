#pragma once
// The devices dialog as far as it is built: it adds devices to the preferences' device list,
// either from a controller the discovery wizard found or from a fresh new-device wizard, and
// closes once its Search or Add Manually button added one. The list of devices with its edit,
// delete, duplicate, import and export is not built yet. The main window opens it modally,
// from the Devices button and at the first run, and owns it.

#include "document/DeviceDefinition.h"
#include "laser/DiscoveredDevice.h"

#include <QDialog>
#include <QString>

class AppPrefs;
class DeviceDiscoveryWizard;
class NewDeviceWizard;
class QLabel;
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

    // The discovery road after the discovery wizard was accepted: the device made from the
    // record goes on in the new-device wizard at its name page (the configuration import page
    // for a fiber galvo). True when a device was added.
    bool continueWithDiscovered(const DiscoveredDevice &record);
    // A fresh new-device wizard; true when a device was added.
    bool addManually();
    // The search: the discovery wizard, then continueWithDiscovered; true when a device was added.
    bool searchForDevices();

    QPushButton *searchButton() const { return pbSearch; }
    QPushButton *addManuallyButton() const { return pbAddManually; }
    QPushButton *closeButton() const { return pbClose; }
    // The sentence above the buttons that says what the dialog is for.
    QLabel *purposeLabel() const { return lblPurpose; }

public slots:
    void reject() override;

signals:
    // A device was appended to the device list at `listIndex`, saved and put in the selector.
    void deviceAdded(int listIndex);

protected:
    // The modal runs of the two wizards; tests answer them.
    virtual int runDiscoveryWizard(DeviceDiscoveryWizard &wizard);
    virtual int runNewDeviceWizard(NewDeviceWizard &wizard);

private slots:
    void on_pbSearch_clicked();
    void on_pbAddManually_clicked();

private:
    // Builds the accepted wizard's device, applies its type's rules and appends it; -1 when the
    // device names no known type.
    int appendBuiltDevice(const NewDeviceWizard &wizard);

    bool firstRun = false;
    bool addedAny = false;
    QLabel *lblPurpose = nullptr;
    QPushButton *pbSearch = nullptr;
    QPushButton *pbAddManually = nullptr;
    QPushButton *pbClose = nullptr;
};

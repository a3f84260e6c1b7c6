#pragma once
// The automatic device search: a page asking for the laser to be plugged in, then the scan over
// FTDI adapters, serial ports and libusb devices that recognises laser controllers, lists each
// one in `results` and lets the user pick the row to add (`chosen`). The devices dialog owns the
// wizard; every connection and driver a probe makes lives only for that probe. The scan runs on
// the GUI thread and blocks it, with a modal progress dialog as the only sign.

#include "laser/DiscoveredDevice.h"

#include <QList>
#include <QString>
#include <QWizard>

#include <cstdint>
#include <memory>

class Connection;
class Connection_Serial;
class QProgressDialog;
class Ui_DeviceDiscoveryWizard;

class DeviceDiscoveryWizard : public QWizard
{
    Q_OBJECT

public:
    explicit DeviceDiscoveryWizard(QWidget *parent = nullptr);
    ~DeviceDiscoveryWizard() override;

    // The firmware guess handed to the serial probe, also its firmware type.
    enum SerialProbeKind : int32_t {
        GenericGrbl = 0,
        ConfirmedGrbl = 1,
        Smoothieware = 2,
        Gerbil = 3,
        Kelvo = 4,
        XTool = 5,
    };

    // Empties `results` and runs every pass.
    void DeviceDiscover();
    // The list's three columns with their headings and widths.
    void setupDeviceColumns();
    // One row per record of `results`, the first one selected; Finish reads "Add Device".
    // Without any record the status line says so and points to adding the laser by hand.
    void fillDeviceList();
    // The list row text of a record: name, whole-millimetre size, port and baud rate.
    static QString deviceRowText(const DiscoveredDevice &record);
    Ui_DeviceDiscoveryWizard *form() const { return ui.get(); }

    // Opens the serial port, listens for a banner and runs one handshake; true when it
    // appended a record. `progress` may be null.
    bool probeSerialGCode(const QString &portName, int32_t kind, QProgressDialog *progress,
                          int progressValue);
    bool probeGrblFamily(Connection_Serial &connection, int major, int minor,
                         const QString &portName, int32_t firmwareType, bool dtrRaised);
    bool probeSmoothieware(Connection_Serial &connection, const QString &portName);

    bool probeRuida(const QString &portOrFtdiName, bool viaFtdi);
    bool probeTopWisdom(const QString &portOrSpec, const QString &productText, bool viaUsb);
    bool probeTrocen(const QString &spec);
    bool probeJczFiber(const QString &spec);
    bool probeTarvoFiber();

    QList<DiscoveredDevice> results;
    DiscoveredDevice chosen;

private slots:
    void on_DeviceDiscoveryWizard_currentIdChanged(int id);
    void on_tvDevices_itemSelectionChanged();
    void on_DeviceDiscoveryWizard_accepted();

protected:
    // The progress dialog of one scan, shown and modal but never run in a loop of its own, so
    // nothing waits on it; a test may watch or replace it.
    virtual std::unique_ptr<QProgressDialog> makeProgressDialog(int maximum);

private:
    struct DspProbe;
    bool probeDsp(const DspProbe &probe);
    void scanSerialPorts(QProgressDialog *progress);
    void scanLibUsb();
    void setFinishEnabled(bool on);

    std::unique_ptr<Ui_DeviceDiscoveryWizard> ui;
};

#pragma once
// The automatic device search: the scan over FTDI adapters, serial ports and libusb devices
// that recognises laser controllers and describes each one in `results`. The devices dialog
// owns the wizard; every connection and driver a probe makes lives only for that probe. The
// scan runs on the GUI thread and blocks it, with a modal progress dialog as the only sign.

#include "laser/DiscoveredDevice.h"

#include <QList>
#include <QString>
#include <QWizard>

#include <cstdint>
#include <memory>

class Connection;
class Connection_Serial;
class QProgressDialog;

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

protected:
    // The progress dialog of one scan, shown and modal but never run in a loop of its own, so
    // nothing waits on it; a test may watch or replace it.
    virtual std::unique_ptr<QProgressDialog> makeProgressDialog(int maximum);

private:
    struct DspProbe;
    bool probeDsp(const DspProbe &probe);
    void scanSerialPorts(QProgressDialog *progress);
    void scanLibUsb();
};

#pragma once
// The driver of Kelvo lasers: a GRBL controller with a Z probe, room, tank and outlet
// temperature sensors and camera calibration values kept in the controller. The GRBL driver
// plus the controller's device-information and sensor queries, a probing sequence chosen by the
// hardware version, the stored Z focus offset and the camera-value exchange. The main window
// owns it like any driver; every operation runs on the GUI thread.

#include "laser/gcode/Protocol_GRBL.h"

#include <QByteArray>
#include <QList>

class Protocol_GRBL_Kelvo : public Protocol_GRBL
{
    Q_OBJECT
public:
    explicit Protocol_GRBL_Kelvo(DeviceDefinition *device = nullptr);
    ~Protocol_GRBL_Kelvo() override;

    QString GetName() override;
    bool SupportsBaudRate() override;
    int GetBaudRate() override;
    void SetBaudRate(int baud) override;
    bool SupportsGCodeClustering() override;
    bool SupportsAutoFocus() override;
    bool SupportsConstantPower() override;
    bool SupportsZFocusOffset() override;
    float DefaultZFocusOffset() override;
    // Reads "ZFocusOffset" of the device into the offset when the reload flag asks for it.
    void ApplyZFocusOffset() override;
    QByteArray ZProbeCommand() override;
    bool SupportsGrblJog() override;
    // The probing sequence needs the hardware version: asks for it when none is known.
    void queryDeviceInfoIfMissing() override;

    // Name, versions and camera values from the controller, blocking for up to 3 s. False when
    // nothing at all came back (the camera values are then empty, the texts as they were).
    bool queryDeviceInfo();
    // Sensor values and the three temperatures, blocking for up to 3 s. Always true; the
    // temperatures change only when at least four sensor values came.
    bool queryTemperatures();
    // The device's camera settings from the controller's camera values. False, changing
    // nothing, when the laser is busy or disconnected or fewer than 17 values came.
    bool readCameraValues();
    // The device's camera settings to the controller; false when the laser is busy or
    // disconnected or the text could not be left for the worker.
    bool sendCameraValues();
    bool WriteLensData() override { return sendCameraValues(); }
    bool ReadLensData() override { return readCameraValues(); }

    // The probing sequence for a hardware version and focus offset (mm): "" and "1.0" probe
    // 48 mm to the right and declare Z -10, later versions probe 40.5 mm to the right and
    // declare Z at minus the offset.
    static QByteArray probeText(const QByteArray &hardwareVersion, float focusOffset);

    QByteArray deviceName() const { return m_deviceName; }
    QByteArray hardwareVersion() const { return m_hardwareVersion; }
    QByteArray softwareVersion() const { return m_softwareVersion; }
    QList<int32_t> sensorValues() const { return m_sensorValues; }
    QList<float> cameraValues() const { return m_cameraValues; }
    float roomTemperature() const { return m_roomTemperature; }
    float tankTemperature() const { return m_tankTemperature; }
    float outletTemperature() const { return m_outletTemperature; }

private:
    // Sends `request` and returns what the worker captured until the controller's "ok" or
    // error, or for at most 3 s; empty without a worker or when the request was refused.
    QByteArray captureReply(const QByteArray &request);

    QByteArray m_deviceName;
    QByteArray m_hardwareVersion;
    QByteArray m_softwareVersion;
    QList<int32_t> m_sensorValues;
    QList<float> m_cameraValues;
    float m_roomTemperature = 0.0f;
    float m_tankTemperature = 0.0f;
    float m_outletTemperature = 0.0f;
};

#pragma once
// The driver of the current device, reduced to what the document layer asks of it: the
// cylinder correction and the rotary set-up. The device drivers derive from it; the one
// current driver is appGlobals.protocol. The device belongs to the preferences' device list.
// The driver contract: the one laser header the planner and the project file's machine
// sections may include (CoreGui/LAYERS.md), so it stays free of driver internals.

#include <cstdint>

class Connection;
class DeviceDefinition;
struct GalvoRotaryConfig;

class Protocol
{
public:
    explicit Protocol(DeviceDefinition *device = nullptr);
    virtual ~Protocol();

    Protocol(const Protocol &) = delete;
    Protocol &operator=(const Protocol &) = delete;

    DeviceDefinition *device() const { return m_device; }
    void setDevice(DeviceDefinition *device) { m_device = device; }

    // The connection the driver talks through; it belongs to the main window, which detaches
    // it (null) before it deletes it.
    Connection *connection() const { return m_connection; }
    virtual void SetConnection(Connection *connection);
    // Whether the connection's device can be found now; false without a connection.
    virtual bool IsConnectionAvailable();

    virtual bool IsGalvo() const;
    virtual bool SupportsCylinderCorrection() const;
    virtual bool SupportsRotary() const;

    // Getters answer false and leave their outputs alone when there is nothing to read from.
    virtual bool GetCylinderCorrection(bool &enabled, int32_t &axis, float &diameter, float &focus,
                                       bool &convex);
    virtual bool SetCylinderCorrection(bool enabled, int32_t axis, float diameter, float focus,
                                       bool convex);
    virtual bool GetRotaryConfig(bool &enabled, int32_t &axis, float &stepsPerRotation,
                                 float &diameter);
    virtual bool SetRotaryConfig(bool enabled, int32_t axis, float stepsPerRotation, float diameter);
    virtual bool GetRotaryEnabled(bool &enabled);
    virtual bool SetRotaryEnabled(bool enabled);
    virtual bool GetGalvoRotaryConfig(GalvoRotaryConfig &config);
    virtual bool SetGalvoRotaryConfig(const GalvoRotaryConfig &config);

    // Defaults of the cylinder correction before the device's settings are overlaid.
    static constexpr int32_t kDefaultCcAxis = 0;
    static constexpr float kDefaultCcDiameter = 50.0f;
    static constexpr float kDefaultCcFocus = 100.0f;
    static constexpr bool kDefaultCcConvex = true;

protected:
    DeviceDefinition *m_device = nullptr;
    Connection *m_connection = nullptr;
    // The correction's switch lives only here: it is never stored with the device.
    bool m_cylinderCorrectionOn = false;
};

#pragma once
// What the two galvo drivers (the Tarvo and the JCZ fiber devices) share: five galvo slots
// after the Protocol ones, the job entry through the field centre, the simulation defaults,
// the rotary and external-axis records in the device's settings, and the constant answers
// of a galvo head. Never created by itself; the device list owns the definition it reads.

#include "laser/Protocol.h"

struct ExternalAxisConfig;

class Protocol_Galvo : public Protocol
{
    Q_OBJECT
public:
    explicit Protocol_Galvo(DeviceDefinition *device = nullptr);
    ~Protocol_Galvo() override;

    // The galvo slots, in this order after the Protocol ones.
    // Puts the field geometry (correction file, size, offset, angle, axis signs and scales) to
    // neutral in the driver only, for the lens-correction wizard; LoadSettings reads it back.
    virtual void ResetGalvoState() = 0;
    // Ends a marking sequence (the outputs a board sets once a run of jobs is done).
    virtual void FinishSequence() = 0;
    // Whether a focus light is wired to an output; the main window then makes its focus
    // button a toggle that calls SetFocusLight.
    virtual bool HasFocusLightOutput() = 0;
    virtual void SetFocusLight(bool on) = 0;
    // A second laser source on the same head.
    virtual bool HasDualSource() = 0;

    // The job is built around the field centre (half the field each way).
    bool GenerateCuts(CutBuilder *cutBuilder, JobSetup *jobSetup, QByteArray &job,
                      QRectF &bounds) override;
    bool ReadSimParams(MotionSimSettings &settings) override;
    bool PulseWidthIsFractional() override;
    bool SupportsMaxPowerEdit() override;
    bool SupportsRotaryAxis(int axis) override;
    // The rotary switch is the device setting "rotaryMode", as for the G-code drivers: the board
    // need not be connected to change it. False without a device.
    bool GetRotaryEnabled(bool &enabled) override;
    bool SetRotaryEnabled(bool enabled) override;
    bool GetGalvoRotaryConfig(GalvoRotaryConfig &config) override;
    bool SetGalvoRotaryConfig(const GalvoRotaryConfig &config) override;
    bool GetExternalAxisConfig(ExternalAxisConfig &config, int index) override;
    bool SetExternalAxisConfig(const ExternalAxisConfig &config, int index) override;

    // Constant answers of a galvo head.
    bool AllowsComms() override { return true; }
    QStringList GetControllerModels() override { return {}; }
    QString GetExtraText() override { return {}; }
    int GetLaserCount() override { return 1; }
    int GetEnabledLasers() override { return 1; }
    bool SupportsReadSimParams() override { return true; }
    int GetBaudRate() override { return 0; }
    bool SupportsAutoPort() override { return true; }
    bool SupportsStartFromModes() override { return true; }
    bool SupportsUserOrigin() override { return true; }
    bool SupportsGoToOrigin() override { return true; }
    bool SupportsNegativeZ() override { return true; }
    bool IsGalvo() const override { return true; }
    bool SupportsOutlineFrame() override { return true; }
    bool SupportsFrequency() override { return true; }
    bool LacksFastPausing() override { return true; }
    bool SupportsFloodFill() override { return true; }
    bool SupportsGalvoTimings() override { return true; }
    int RotaryAxisMode(int) override { return 2; }
    bool SupportsRotary() const override { return true; }
    bool SupportsCylinderCorrection() const override { return true; }
    float GetTotalTime() override { return -1.0f; }
    bool HidesOutlineFrame() override { return true; }
    bool SupportsJogXY() override { return true; }
    bool Capability169() override { return true; }
    bool SupportsJogZ() override { return true; }
    bool SupportsJogA() override { return true; }
    int JogPositionMode() override { return 0; }
    // Galvo jobs go to the board through GenerateCuts, never as a file.
    int SendJob(const QByteArray &, const QString &, int) override { return kJobSent; }
    int UploadFile(const QByteArray &, const QString &, int) override { return kJobRefused; }
    bool Capability218() override { return true; }
    QList<ProtocolSettingDef> GetCustomSettingDefs() override { return {}; }

    // The field's side in millimetres: the device's width, 100 without a device.
    float fieldSize = kDefaultFieldSize;
    // 0 CO2, 1 fiber, 2 UV; other values are kept as they are.
    int32_t Laser_Type = kLaserFiber;
    float Default_JumpSpeed = kDefaultJumpSpeed; // mm/s

    static constexpr float kDefaultFieldSize = 100.0f;
    static constexpr float kDefaultJumpSpeed = 4000.0f;
    static constexpr int32_t kLaserCo2 = 0;
    static constexpr int32_t kLaserFiber = 1;
    static constexpr int32_t kLaserUv = 2;
    // The two external axes a galvo board drives.
    static constexpr int kExternalAxisCount = 2;
};

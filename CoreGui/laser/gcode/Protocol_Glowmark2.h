#pragma once
// The driver of the Glowmark 2 / Core: a G-code controller with a memory card, a beeper, a
// motorised Z that homes to the top and a blower with speed control, on USB serial or on the
// network (port 23). It speaks through the Smoothieware worker. Created by its device type's
// factory; it owns its worker. The Glowmark Pro driver builds on it.

#include "laser/gcode/Protocol_GCode.h"

class Protocol_Glowmark2 : public Protocol_GCode
{
    Q_OBJECT
public:
    explicit Protocol_Glowmark2(DeviceDefinition *device = nullptr);
    ~Protocol_Glowmark2() override;

    QString GetName() override;
    Protocol_GCode_Thread *CreateThread() override;
    // Port 23, whatever the device's "NetworkPort" says.
    bool GetTCPPort(uint16_t &port) override;
    // Stores the device, then forces "EnableZ" on and "RelativeZOnly" and "NegativeZ" off in
    // it: the machine's Z always moves absolutely, upwards positive.
    void SetDevice(DeviceDefinition *device) override;
    // Ends the text with a line feed; an empty text goes as a bare line feed.
    bool SendCommand(const QByteArray &text, bool wait) override;

    bool SupportsReadSimParams() override;
    // Fixed values of the machine: the controller is not asked.
    bool ReadSimParams(MotionSimSettings &settings) override;
    bool SupportsAutoPort() override;
    bool SupportsGCodeClustering() override;
    bool SupportsAutoFocus() override;
    bool SupportsFocusHeight() override;
    bool SupportsAirAssistPower() override;
    bool LacksFastPausing() override;
    bool SupportsLaserFire() override;
    bool SupportsRotaryAxis(int axis) override;
    bool SupportsRotary() const override;
    bool ReportsInInches() override;

    QByteArray FireOnCommand(float powerPercent) override;
    QByteArray FireOffCommand() override;
    // Z to the top and set, X and Y homed, then the beeps.
    QByteArray HomeCommand() override;
    QByteArray AbortCommand() override;
    QByteArray LaserOffCommand(bool on, bool dynamic) override;
    // "M08" with the layer's blower override as an S value of 0 to 255; off "M09".
    QByteArray AirAssistCommand(bool on, const CutSetting *layer) override;
    QByteArray PositionQueryCommand() override;
    // "!" and "~" only when the device's "IsGlowmark3" is on; otherwise the stream is held in
    // the worker and nothing is sent.
    QByteArray PauseCommand() override;
    QByteArray ResumeCommand() override;
    // Laser off, "M2", then (for the known Start From modes) Z up, the finish move and the
    // end beeps.
    QByteArray JobEndCommands(int startFromMode) override;

    // The calibration Z offset has not been read from or written to the card since this
    // driver was made.
    bool focusDataPending = true;

protected:
    void setUpSerialPort(Connection_Serial &serial) override;
    // The job end without its closing beeps, which the Pro replaces.
    QByteArray jobEndMoves(int startFromMode);
    // "M08", and " S" with the blower override's percent times `scale`, when set.
    QByteArray blowerCommand(bool on, const CutSetting *layer, float scale);
};

#pragma once
// The driver of Marlin firmware, and the base of LinuxCNC and SnapMaker: the laser driven as
// a fan output (M106) or as a spindle (M3), positions by M114, no real-time bytes and no
// homing at start-up.

#include "laser/gcode/Protocol_GCode.h"

class Protocol_Marlin : public Protocol_GCode
{
    Q_OBJECT
public:
    explicit Protocol_Marlin(DeviceDefinition *device = nullptr);
    ~Protocol_Marlin() override;

    QString GetName() override;
    Protocol_GCode_Thread *CreateThread() override;
    void LoadSettings() override;

    bool SupportsMachineSettings() override;
    // The controller's own settings (Protocol_GCode_FirmwareSettings.cpp); reading and writing
    // need the worker.
    void GetMachineSettingsTable(MachineSettingsTable &table) override;
    bool ReadMachineSettings(MachineSettingsTable &table) override;
    bool WriteMachineSettings(MachineSettingsTable &table) override;
    bool SupportsDTR() override;
    bool SupportsBaudRate() override;
    bool SupportsAutoPort() override;
    bool SupportsG0Overscan() override;
    bool SupportsToolIndex() override;
    bool SupportsM3Option() override;
    bool SupportsInlinePower() override;
    bool SupportsAirAssistOptions() override;
    bool EndsProgramWithM2() override;
    void JobStartCommands(CutBuilder *cutBuilder, int startFromMode, QByteArray &out) override;
    QByteArray JobEndCommands(int startFromMode) override;

    QByteArray FireOnCommand(float powerPercent) override;
    QByteArray FireOffCommand() override;
    QByteArray ToolOnCommand(float power) override;
    QByteArray ToolOffCommand() override;
    QByteArray HomeCommand() override;
    QByteArray AbortCommand() override;
    QByteArray LaserOffCommand(bool on, bool dynamic) override;
    QByteArray AirAssistCommand(bool on, const CutSetting *layer) override;
    QByteArray PositionQueryCommand() override;
    QByteArray StatusQueryCommand() override;
    bool ReportsInInches() override;

    // Power by laser commands (M106/M03) or inline on the move, blanks between words, the
    // travel feed on G0 moves, no Z word on cuts, and SnapMaker's rotary module on X.
    void CutMoveCommand(int kind, Point2 target, QByteArray &out, bool hasZ, float z,
                        bool force) override;
    void ZMoveCommand(float z, QByteArray &out) override;
    void ScanLineCommand(int kind, Point2 target, QByteArray &out, bool useG0) override;
    void LaserOnCommand(int kind, QByteArray &out, bool force) override;

    bool marlinUseM3 = false;          // the laser is a spindle: M03/M05
    bool marlinUseInlinePower = false; // power rides on the moves
    int32_t marlinToolIndex = 0;       // P word of the laser output; 0 writes none

protected:
    // The power text of the fire and tool-on commands.
    QByteArray marlinPowerText(float powerPercent);
    void readConnectionSettings() override;
    void setUpSerialPort(Connection_Serial &serial) override;
};

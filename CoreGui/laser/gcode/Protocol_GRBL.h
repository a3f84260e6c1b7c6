#pragma once
// The driver of GRBL 1.1f and later in variable power mode (M4), and the base of the GRBL
// relatives. Real-time bytes for abort and pause, "$H" homing, "$J=" jogs and the
// controller's own settings.

#include "laser/gcode/Protocol_GCode.h"

#include <QMap>
#include <QSet>

class Protocol_GRBL : public Protocol_GCode
{
    Q_OBJECT
public:
    explicit Protocol_GRBL(DeviceDefinition *device = nullptr);
    ~Protocol_GRBL() override;

    QString GetName() override;
    Protocol_GCode_Thread *CreateThread() override;

    bool IsGrbl() override;
    bool SupportsMachineSettings() override;
    bool SupportsReadSimParams() override;
    bool ReadSimParams(MotionSimSettings &settings) override;
    // From the settings the start-up "$$" reported ($110-$112, $120-$122, $11).
    bool ControllerMotionLimits(MotionSimSettings &limits) override;
    // The controller's own settings (Protocol_GCode_FirmwareSettings.cpp); reading and writing
    // need the worker.
    void GetMachineSettingsTable(MachineSettingsTable &table) override;
    bool ReadMachineSettings(MachineSettingsTable &table) override;
    bool WriteMachineSettings(MachineSettingsTable &table) override;
    QMap<QChar, int> GetAxisScaleSettings(const MachineSettingsTable &table) override;
    void ParseMachineConfiguration() override;
    bool SupportsDTR() override;
    bool SupportsBaudRate() override;
    bool SupportsAutoPort() override;
    bool SupportsGCodeClustering() override;
    bool SupportsAutoFocus() override;
    bool SupportsConstantPower() override;
    bool SupportsCutThrough() override;
    bool SupportsAirAssistOptions() override;
    bool SupportsContinuousJogXY() override;
    bool SupportsAxisCalibration() override;
    bool SupportsZeroAxis(int axis) override;
    bool ZeroAxis(int axis) override; // Protocol_GRBL_Motion.cpp
    bool IsTravelLimitError(const QString &reply) override;
    bool DwellIsMilliseconds() override;

    QByteArray FireOnCommand(float powerPercent) override;
    QByteArray FireOffCommand() override;
    QByteArray HomeCommand() override;
    QByteArray AbortCommand() override;
    QByteArray LaserOffCommand(bool on, bool dynamic) override;
    QByteArray LaserModeCommand() override;
    QByteArray AirAssistCommand(bool on, const CutSetting *layer) override;
    QByteArray PauseCommand() override;
    QByteArray ResumeCommand() override;
    bool SupportsGrblJog() override;
    bool ReportsInInches() override;

    // The simulation values from the controller's reported settings (setting number to value):
    // speeds $110 to $112 in mm/min, accelerations $120 to $122 in mm/s², junction deviation
    // $11 in mm, and GRBL's motion rules over `reportedPlannerBlocks` moves (its build report;
    // 0 when it sent none, for a stock build's 15). The record is reset to the gantry defaults
    // first; false, with the record at those defaults, unless both the X/Y speeds and the X/Y
    // accelerations were reported.
    bool simParamsFromSettings(const QMap<int, double> &reported, MotionSimSettings &settings,
                               int32_t reportedPlannerBlocks = 0);
    // The controller settings that hold each axis's steps per millimetre, X to A, among the
    // setting numbers a controller offers.
    static QMap<QChar, int> axisScaleSettings(const QSet<int> &available);

protected:
    void readConnectionSettings() override;
    void setUpSerialPort(Connection_Serial &serial) override;
};

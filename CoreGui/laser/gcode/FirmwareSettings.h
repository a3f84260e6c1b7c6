#pragma once
// Reading and writing the settings GRBL and Marlin controllers keep in their own memory, and
// the check of the controller's reported travel against the device's bed. The readers and
// writers run on the GUI thread and block it while they wait for the controller;
// parseMachineConfiguration runs on the driver's worker thread.

#include "laser/MachineSettingsTable.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QStringList>

#include <cstdint>

class Protocol_GCode_Base;
class Protocol_GCode_Thread;

// A reported value as int32: truncated, saturated at the int32 limits; NaN gives 0.
int32_t saturatingInt32(double value);

// The editor's values of the worker's reported "$n=value" settings (setting number to value).
MachineSettingValues grblValuesFromSettings(const QMap<int32_t, float> &reported);
// Asks a GRBL controller for "$$" and fills `values`; false, with `values` unchanged, when the
// query was not acknowledged.
bool readGrblMachineSettings(MachineSettingValues &values, Protocol_GCode_Base *protocol,
                             Protocol_GCode_Thread *worker);
// The lines that write `values` (the changed ids, and for a changed bit its mask's value as
// read), "$22" first, then ascending ids.
QList<QByteArray> grblSettingLines(const MachineSettingValues &values);
// Sends grblSettingLines; stops with false at the first line the controller does not
// acknowledge.
bool writeGrblMachineSettings(const MachineSettingValues &values, Protocol_GCode_Base *protocol);

// The words of a G-code line split at spaces, empty words skipped.
QStringList splitGCodeWords(const QString &line);
// Sets id 1 from the report's last G20/G21 line and stores the values of its M92, M201, M203,
// M204, M205 and M206 lines. Entries already in `values` stay unless the report replaces them.
void parseMarlinReport(const QByteArray &report, MachineSettingValues &values);
// Asks a Marlin controller for "M503 S0", keeps its report in "Marlin_M503_name.gcode" in the
// settings folder and fills `values`; false when the query was not acknowledged.
bool readMarlinMachineSettings(MachineSettingValues &values, Protocol_GCode_Base *protocol,
                               Protocol_GCode_Thread *worker);
// The M92 … M206 lines for the ids present in `values`, numbers at `decimals` places, and
// "M500" last.
QList<QByteArray> marlinSettingLines(const MachineSettingValues &values,
                                     Protocol_GCode_Base &protocol, int decimals);
// Sends marlinSettingLines, every one of them; false when any was not acknowledged.
bool writeMarlinMachineSettings(const MachineSettingValues &values, Protocol_GCode_Base *protocol,
                                int decimals);

// Compares the reported travels $130 to $132 with the current device's bed and keeps the
// controller's Z travel and homing flag ($22) in the device.
void parseMachineConfiguration(Protocol_GCode_Base *protocol, Protocol_GCode_Thread *worker);

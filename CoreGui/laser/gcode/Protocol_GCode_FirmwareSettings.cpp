// The GRBL and Marlin drivers' controller settings: the editor's table, reading and writing
// through the worker, the simulation values and the axis scales taken from them, and the
// travel check after the worker has read the settings at start-up.
#include "laser/Core_MachineControl.h"
#include "laser/MachineSettingsTable.h"
#include "laser/gcode/FirmwareSettings.h"
#include "laser/gcode/Protocol_GCode_Thread.h"
#include "laser/gcode/Protocol_GRBL.h"
#include "laser/gcode/Protocol_Marlin.h"

#include <QSet>

void Protocol_GRBL::GetMachineSettingsTable(MachineSettingsTable &table)
{
    MachineSettingsTable::buildGrbl(table);
}

bool Protocol_GRBL::ReadMachineSettings(MachineSettingsTable &table)
{
    return readGrblMachineSettings(table.values, this, workerThread);
}

bool Protocol_GRBL::WriteMachineSettings(MachineSettingsTable &table)
{
    return writeGrblMachineSettings(table.values, this);
}

QMap<QChar, int> Protocol_GRBL::GetAxisScaleSettings(const MachineSettingsTable &table)
{
    QSet<int> available;
    for (const MachineSettingRow &row : table.rows)
        available.insert(row.id);
    return axisScaleSettings(available);
}

void Protocol_GRBL::ParseMachineConfiguration()
{
    parseMachineConfiguration(this, workerThread);
}

bool Protocol_GRBL::ReadSimParams(MotionSimSettings &settings)
{
    MachineSettingsTable table;
    if (!ReadMachineSettings(table))
        return false;
    QMap<int, double> reported;
    for (auto it = table.values.cbegin(); it != table.values.cend(); ++it) {
        if (it.value().typeId() == QMetaType::Double)
            reported.insert(it.key(), it.value().toDouble());
    }
    const int32_t plannerBlocks = workerThread ? workerThread->plannerBlocks.load() : 0;
    return simParamsFromSettings(reported, settings, plannerBlocks);
}

bool Protocol_GRBL::ControllerMotionLimits(MotionSimSettings &limits)
{
    if (!workerThread || !workerThread->connected)
        return false;
    QMap<int, double> reported;
    const QMap<int32_t, float> settings = workerThread->reportedSettings();
    for (auto it = settings.cbegin(); it != settings.cend(); ++it)
        reported.insert(it.key(), double(it.value()));
    return simParamsFromSettings(reported, limits, workerThread->plannerBlocks.load());
}

void Protocol_Marlin::GetMachineSettingsTable(MachineSettingsTable &table)
{
    Core_MachineControl::buildMarlinSettingsTable(table);
}

bool Protocol_Marlin::ReadMachineSettings(MachineSettingsTable &table)
{
    return readMarlinMachineSettings(table.values, this, workerThread);
}

bool Protocol_Marlin::WriteMachineSettings(MachineSettingsTable &table)
{
    return writeMarlinMachineSettings(table.values, this, outDecimals);
}

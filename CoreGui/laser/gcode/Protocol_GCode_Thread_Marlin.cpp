/*
 * Reads a position line as space-separated words and publishes it as a machine position. Axes are
 * found by their letter, not their place, and one without a readable number is not marked valid.
 */
#include "laser/gcode/Protocol_GCode_Thread_Marlin.h"

#include "core/AppGlobals.h"

void Protocol_GCode_Thread_Marlin::ParseStatusReport(QByteArray line)
{
    // "X:10.00 Y:20.00 Z:0.00 E:0.00 Count X:800 Y:1600 Z:0": the step counts after "Count"
    // are not positions.
    if (!line.startsWith("X:"))
        return;
    AxisPosition raw;
    for (const QByteArray &part : line.split(' ')) {
        // Two spaces in a row give an empty part, on which at(0) below would be out of range.
        if (part.isEmpty())
            continue;
        if (part.toUpper() == "COUNT")
            break;
        OptionalFloat *axis = nullptr;
        switch (part.at(0)) {
        case 'X': axis = &raw.x; break;
        case 'Y': axis = &raw.y; break;
        case 'Z': axis = &raw.z; break;
        case 'A': axis = &raw.u; break;
        // Skips words such as "E:0.00"; `continue` here acts on the loop.
        default: continue;
        }
        bool ok = false;
        // Drops the letter and the colon: "X:10.00" leaves "10.00".
        const float value = part.mid(2).toFloat(&ok);
        if (ok) {
            axis->value = value;
            axis->valid = true;
        }
    }
    appGlobals.toolModel.state()->setPositionIn(mapped(raw), PositionSpace::Machine, this);
}

bool Protocol_GCode_Thread_Marlin::IsFirmwareError(const QByteArray &line)
{
    return line.startsWith("Error:");
}

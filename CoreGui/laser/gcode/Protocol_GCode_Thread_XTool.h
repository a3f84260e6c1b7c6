#pragma once
// The worker of xTool machines: the position from "MPos:"/"WPos:" fields in any case, split by
// '|' or not, and the GRBL explanations of "error:" and "ALARM:" codes, though the machine is
// no GRBL. Probe and tool-length reports are not read.

#include "laser/gcode/Protocol_GCode_Thread.h"

class Protocol_GCode_Thread_XTool : public Protocol_GCode_Thread
{
    Q_OBJECT
public:
    using Protocol_GCode_Thread::Protocol_GCode_Thread;

    void ParseStatusReport(QByteArray line) override;
    void ParseErrorLine(QByteArray line) override;

    // Reads the position of a status line: `machine` tells a machine position from a work
    // position. False when the line carries none.
    static bool readStatusPosition(const QByteArray &line, AxisPosition &position, bool &machine);
};

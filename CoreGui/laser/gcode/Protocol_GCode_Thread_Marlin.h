#pragma once
// The worker of Marlin-dialect controllers: the "X:... Y:... Count ..." position report.

#include "laser/gcode/Protocol_GCode_Thread.h"

class Protocol_GCode_Thread_Marlin : public Protocol_GCode_Thread
{
    Q_OBJECT
public:
    using Protocol_GCode_Thread::Protocol_GCode_Thread;

    void ParseStatusReport(QByteArray line) override;
    // Marlin reports its errors as "Error:" lines.
    bool IsFirmwareError(const QByteArray &line) override;
};

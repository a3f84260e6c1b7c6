#pragma once
// The worker of Smoothieware controllers: "<...|MPos:...|WPos:...>" status reports, and
// Smoothie's way of acknowledging streamed lines.

#include "laser/gcode/Protocol_GCode_Thread.h"

class Protocol_GCode_Thread_Smoothie : public Protocol_GCode_Thread
{
    Q_OBJECT
public:
    using Protocol_GCode_Thread::Protocol_GCode_Thread;

    void ParseStatusReport(QByteArray line) override;
    bool UsesSmoothieReplies() override;
};

#pragma once
// The worker of GRBL-dialect controllers: "<...|MPos:...|WCO:...>" status reports with work
// offsets, "[PRB:" probe results and the "[TLO:" tool length offset.

#include "laser/gcode/Protocol_GCode_Thread.h"

class Protocol_GCode_Thread_Grbl : public Protocol_GCode_Thread
{
    Q_OBJECT
public:
    using Protocol_GCode_Thread::Protocol_GCode_Thread;

    void ParseStatusReport(QByteArray line) override;
    void ParseProbeReport(QByteArray line) override;
    void ParseToolLengthReport(QByteArray line) override;
    bool IsProbeReport(const QByteArray &line) override;
    bool IsToolLengthReport(const QByteArray &line) override;
    bool UsesGrblReplies() override;
};

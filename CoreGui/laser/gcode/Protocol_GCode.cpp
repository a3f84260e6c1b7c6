#include "laser/gcode/Protocol_GCode.h"

#include "laser/gcode/Protocol_GCode_Thread.h"

#include <QDebug>

bool Protocol_GCode::Initialize()
{
    LoadSettings();
    if (!m_connection)
        return false;
    if (workerThread)
        return true; // one worker for the life of the driver
    workerThread = CreateThread();
    if (!workerThread) {
        // Without a streaming worker nothing can be sent; the device stays unconnected.
        qWarning().noquote() << "GCode:" << GetName() << "has no streaming worker";
        return false;
    }
    workerThread->start(QThread::HighPriority);
    return true;
}

bool Protocol_GCode::UsesSScale()
{
    return true;
}

bool Protocol_GCode::SupportsLaserFire()
{
    return true;
}

QString Protocol_GCode::GetJobFileType()
{
    return QStringLiteral("GCode");
}

bool Protocol_GCode::EndsProgramWithM2()
{
    return true;
}

bool Protocol_GCode::DwellIsMilliseconds()
{
    return true;
}

// The line writers are in Protocol_GCode_Emitters.cpp, the job writer in
// Protocol_GCode_JobWriter.cpp.

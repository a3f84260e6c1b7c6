#include "laser/gcode/Protocol_GCode.h"

#include <QDebug>

bool Protocol_GCode::Initialize()
{
    LoadSettings();
    if (!m_connection)
        return false;
    // Without a streaming worker nothing can be sent; the device stays unconnected.
    qWarning().noquote() << "GCode:" << GetName() << "has no streaming worker";
    return false;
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

QString Protocol_GCode::GetJobFileFilter()
{
    return {};
}

bool Protocol_GCode::GenerateCuts(CutBuilder *, JobSetup *, QByteArray &, QRectF &)
{
    return false;
}

bool Protocol_GCode::EndsProgramWithM2()
{
    return true;
}

bool Protocol_GCode::DwellIsMilliseconds()
{
    return true;
}

void Protocol_GCode::JobStartCommands(CutBuilder *, int, QByteArray &)
{
}

void Protocol_GCode::AppendJobEnd(CutBuilder *, int startFromMode, QByteArray &out)
{
    out.append(JobEndCommands(startFromMode));
}

// The line writers are in Protocol_GCode_Emitters.cpp.

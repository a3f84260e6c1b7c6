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

void Protocol_GCode::CutMoveCommand(int, Point2, QByteArray &, bool, float, bool)
{
}

void Protocol_GCode::ZMoveCommand(float, QByteArray &)
{
}

void Protocol_GCode::ScanLineCommand(int, Point2, QByteArray &, bool)
{
}

void Protocol_GCode::DwellFireCommand(float, float, QByteArray &)
{
}

void Protocol_GCode::LaserOnCommand(int, QByteArray &, bool)
{
}

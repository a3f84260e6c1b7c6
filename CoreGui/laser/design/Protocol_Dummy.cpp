/*
 * Answers the protocol interface with constants: Initialize succeeds, while queries about support
 * and requests to move or run a job are turned down. The methods keep no state, so they can be
 * called in any order.
 */
#include "laser/design/Protocol_Dummy.h"

// Nothing is ever sent, so the link is not even kept.
void Protocol_Dummy::SetConnection(Connection *)
{
}

bool Protocol_Dummy::AllowsComms()
{
    return false;
}

// "Connected" at once: the device is usable for design without a controller.
bool Protocol_Dummy::Initialize()
{
    return true;
}

QString Protocol_Dummy::GetName()
{
    return QStringLiteral("No Machine");
}

bool Protocol_Dummy::SupportsGoToOrigin()
{
    return false;
}

bool Protocol_Dummy::SupportsOutlineFrame()
{
    return false;
}

bool Protocol_Dummy::GetPosition(OptionalFloat &, OptionalFloat &, OptionalFloat &,
                                 OptionalFloat &)
{
    // The four outputs are not written, so a caller must test the result before using them.
    return false;
}

bool Protocol_Dummy::JogXY(float, float, float, float, int)
{
    return false;
}

bool Protocol_Dummy::JogZ(float, float, float, int)
{
    return false;
}

bool Protocol_Dummy::SupportsJobFile()
{
    return false;
}

QString Protocol_Dummy::GetJobFileType()
{
    return {};
}

QString Protocol_Dummy::GetJobFileFilter()
{
    return {};
}

bool Protocol_Dummy::Home()
{
    return false;
}

int Protocol_Dummy::SendJob(const QByteArray &, const QString &, int)
{
    return kJobRefused;
}

bool Protocol_Dummy::GenerateCuts(CutBuilder *, JobSetup *, QByteArray &, QRectF &)
{
    // Neither the job bytes nor the bounds are touched; the caller keeps whatever they held.
    return false;
}

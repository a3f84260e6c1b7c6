// The TopWisdom operations that talk to the controller. Until the packet layer is part of the
// program no controller answers: the key check fails, and the operations that need an answer
// refuse without sending anything.

#include "laser/dsp/Protocol_Topwisdom.h"

#include <QDebug>

void Protocol_Topwisdom::SetConnection(Connection *connection)
{
    Protocol::SetConnection(connection);
}

bool Protocol_Topwisdom::Initialize()
{
    LoadSettings();
    qDebug().noquote() << "TopWisdom: no packet layer to reach the controller with";
    ready = false;
    return false;
}

bool Protocol_Topwisdom::GetPosition(OptionalFloat &, OptionalFloat &, OptionalFloat &,
                                     OptionalFloat &)
{
    return false;
}

bool Protocol_Topwisdom::JogXY(float, float, float, float, int)
{
    return false;
}

bool Protocol_Topwisdom::Home()
{
    return false;
}

int Protocol_Topwisdom::SendJob(const QByteArray &, const QString &, int)
{
    return kJobRefused;
}

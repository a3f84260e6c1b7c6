// The Trocen operations that talk to the controller. Until the packet layer is part of the
// program no controller answers: the key check fails, and the operations that need an answer
// refuse without sending anything.

#include "laser/dsp/Protocol_Trocen.h"

#include <QDebug>

void Protocol_Trocen::SetConnection(Connection *connection)
{
    Protocol::SetConnection(connection);
}

bool Protocol_Trocen::Initialize()
{
    LoadSettings();
    qDebug().noquote() << "Trocen: no packet layer to reach the controller with";
    ready = false;
    return false;
}

bool Protocol_Trocen::GetPosition(OptionalFloat &, OptionalFloat &, OptionalFloat &,
                                  OptionalFloat &)
{
    return false;
}

bool Protocol_Trocen::JogXY(float, float, float, float, int)
{
    return false;
}

bool Protocol_Trocen::Home()
{
    return false;
}

int Protocol_Trocen::SendJob(const QByteArray &, const QString &, int)
{
    return kJobRefused;
}

// The Trocen connection and the operations still to come (the move to a point, sending a
// job): these refuse without sending anything. The controller queries are in
// Protocol_Trocen_Queries.cpp.

#include "laser/dsp/Protocol_Trocen.h"

#include <QDebug>

void Protocol_Trocen::SetConnection(Connection *connection)
{
    Protocol::SetConnection(connection);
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

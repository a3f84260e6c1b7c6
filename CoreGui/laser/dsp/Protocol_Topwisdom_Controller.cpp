// The TopWisdom connection and the operations still to come (the move to a point, sending a
// job): these refuse without sending anything. The controller queries are in
// Protocol_Topwisdom_Queries.cpp.

#include "laser/dsp/Protocol_Topwisdom.h"

#include <QDebug>

void Protocol_Topwisdom::SetConnection(Connection *connection)
{
    Protocol::SetConnection(connection);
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

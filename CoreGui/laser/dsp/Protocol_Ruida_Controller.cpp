// The Ruida operations that talk to the controller. Until the packet layer is part of the
// program no controller answers: detection and register reads fail, and the operations that
// need an answer refuse without sending anything.

#include "laser/dsp/Protocol_Ruida.h"

#include "laser/dsp/DspPacket.h"

#include <QDebug>

void Protocol_Ruida::descrambleAnswer(QByteArray &answer) const
{
    descrambleRuidaAnswer(keyState.key, answer);
}

void Protocol_Ruida::SetConnection(Connection *connection)
{
    Protocol::SetConnection(connection);
}

bool Protocol_Ruida::Initialize()
{
    LoadSettings();
    return detectController();
}

bool Protocol_Ruida::detectController()
{
    qDebug().noquote() << "Ruida: no packet layer to reach the controller with";
    ready = false;
    return false;
}

bool Protocol_Ruida::readMemoryValue(uint16_t address, int32_t &value)
{
    (void)address;
    (void)value;
    return false;
}

bool Protocol_Ruida::GetPosition(OptionalFloat &x, OptionalFloat &y, OptionalFloat &z,
                                 OptionalFloat &u)
{
    (void)x;
    (void)y;
    (void)z;
    (void)u;
    return false;
}

bool Protocol_Ruida::JogXY(float x, float y, float speed, float power, int jogOriginType)
{
    (void)x;
    (void)y;
    (void)speed;
    (void)power;
    (void)jogOriginType;
    return false;
}

bool Protocol_Ruida::JogZ(float z, float speed, float power, int jogOriginType)
{
    (void)z;
    (void)speed;
    (void)power;
    (void)jogOriginType;
    return false;
}

bool Protocol_Ruida::Home()
{
    return false;
}

int Protocol_Ruida::SendJob(const QByteArray &job, const QString &name, int flags)
{
    (void)job;
    (void)name;
    (void)flags;
    return kJobRefused;
}

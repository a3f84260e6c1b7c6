#include "laser/connections/Connection.h"

Connection::Connection(QObject *parent)
    : QObject(parent)
{
}

Connection::~Connection() = default;

void Connection::Close() {}

int32_t Connection::MaxDatagramSize()
{
    return 0;
}

bool Connection::IsAvailable()
{
    return true;
}

void Connection::Shutdown()
{
    Disconnect();
}

QString Connection::GetErrorText()
{
    return QString();
}

QString Connection::TargetText()
{
    return QString();
}

void Connection::Reopen() {}

void Connection::WaitForSpace(int32_t) {}

void Connection::ClearBuffers() {}

void Connection::WaitForWritesDone(int32_t) {}

int64_t Connection::BytesToWrite()
{
    return 0;
}

void Connection::setNetworkPorts(uint16_t, uint16_t) {}

uint64_t Connection::LinkGeneration()
{
    return 0;
}

#include "laser/connections/Connection_Serial.h"

#include "laser/ConnectionKind.h"

Connection_Serial::Connection_Serial(QObject *parent)
    : Connection(parent)
{
}

Connection_Serial::~Connection_Serial() = default;

int32_t Connection_Serial::GetType()
{
    return ConnectionKindId::Serial;
}

/*
 * Answers as a connection that stays closed: opening fails at once without waiting out the
 * timeout, a write accepts zero bytes, and both reads return false and leave the caller's buffer
 * untouched.
 */
#include "laser/connections/Connection_None.h"

#include "laser/ConnectionKind.h"

Connection_None::Connection_None(QObject *parent)
    : Connection(parent)
{
}

Connection_None::~Connection_None() = default;

int32_t Connection_None::GetType()
{
    return ConnectionKindId::None;
}

bool Connection_None::IsOpen()
{
    return false;
}

bool Connection_None::OpenWait(int32_t)
{
    return false;
}

void Connection_None::Open() {}

void Connection_None::Disconnect() {}

int32_t Connection_None::Write(const char *, int32_t)
{
    return 0;
}

bool Connection_None::Read(QByteArray &)
{
    return false;
}

bool Connection_None::ReadLine(QByteArray &)
{
    return false;
}

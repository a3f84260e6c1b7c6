#pragma once
// A connection for tests: it records every call that opens, drains or shuts it down, in
// order, and opens or refuses to open as told. It carries no bytes.

#include "laser/ConnectionKind.h"
#include "laser/connections/Connection.h"

#include <QStringList>

namespace testsupport {

// The recording of opening and closing, over any connection class: `Base` keeps its own
// answers for everything else.
template <class Base>
class RecordingOpenClose : public Base
{
public:
    bool opens = true; // OpenWait and Open succeed
    QStringList calls; // "Open", "OpenWait(ms)", "Close", "Disconnect", ...

    bool IsOpen() override { return open; }
    bool OpenWait(int32_t timeoutMs) override
    {
        calls << QStringLiteral("OpenWait(%1)").arg(timeoutMs);
        open = opens;
        return open;
    }
    void Open() override
    {
        calls << QStringLiteral("Open");
        open = opens;
    }
    void Close() override
    {
        calls << QStringLiteral("Close");
        open = false;
    }
    void Disconnect() override
    {
        calls << QStringLiteral("Disconnect");
        open = false;
    }
    int32_t Write(const char *, int32_t length) override { return open ? length : 0; }
    bool Read(QByteArray &) override { return false; }
    bool ReadLine(QByteArray &) override { return false; }

    bool open = false;
};

class RecordingConnection : public RecordingOpenClose<Connection>
{
public:
    bool available = true; // IsAvailable answer

    int32_t GetType() override { return ConnectionKindId::TCP; }
    bool IsAvailable() override
    {
        calls << QStringLiteral("IsAvailable");
        return available;
    }
    void Shutdown() override
    {
        calls << QStringLiteral("Shutdown");
        open = false;
    }
    void WaitForWritesDone(int32_t timeoutMs) override
    {
        calls << QStringLiteral("WaitForWritesDone(%1)").arg(timeoutMs);
    }
};

} // namespace testsupport

#pragma once
// A serial connection for tests: it keeps the port options a driver sets, records the calls
// that open or close it, and carries no bytes.

#include "laser/connections/Connection_Serial.h"

#include <QStringList>

namespace testsupport {

class RecordingSerialConnection : public Connection_Serial
{
public:
    QStringList calls; // "Open", "OpenWait(ms)", "Close", "Disconnect"

    bool IsOpen() override { return open; }
    bool OpenWait(int32_t timeoutMs) override
    {
        calls << QStringLiteral("OpenWait(%1)").arg(timeoutMs);
        open = true;
        return true;
    }
    void Open() override
    {
        calls << QStringLiteral("Open");
        open = true;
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
    bool ReadLineTimeout(QByteArray &, int32_t) override { return false; }

    bool open = false;
};

} // namespace testsupport

#pragma once
// The serial kind that does everything on the calling thread: Open searches and opens the
// port at once, reads and writes go straight to it. For drivers that do not stream and for
// the single queries of the device wizard.

#include "laser/connections/Connection_Serial.h"

#include <memory>

class QSerialPort;
class QSerialPortInfo;

class Connection_Serial_Sync : public Connection_Serial
{
    Q_OBJECT

public:
    explicit Connection_Serial_Sync(QObject *parent = nullptr);
    ~Connection_Serial_Sync() override;

    void Open() override;
    // The time-out is not used: Open blocks for the whole search.
    bool OpenWait(int32_t timeoutMs) override;
    bool IsOpen() override;
    void Close() override;
    void Disconnect() override;
    void Shutdown() override;
    void Reopen() override;
    int32_t Write(const char *data, int32_t length) override;
    void WaitForSpace(int32_t bytes) override;
    void ClearBuffers() override;
    void WaitForWritesDone(int32_t timeoutMs) override;
    bool Read(QByteArray &buffer) override;
    // Waits for the rest of a started line at most kLineRestMs; a line cut short stays in
    // `buffer` and the answer is false.
    bool ReadLine(QByteArray &buffer) override;
    bool ReadLineTimeout(QByteArray &buffer, int32_t timeoutMs) override;

    static constexpr int32_t kLineRestMs = 1000;

private:
    // Logs a read error other than a time-out and closes the port.
    void failRead();

    std::unique_ptr<QSerialPort> port;
    std::unique_ptr<QSerialPortInfo> portInfo;
    bool open = false;
};

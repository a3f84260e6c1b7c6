#pragma once
// The serial kind with an I/O thread of its own (SerialThread), for the drivers that stream
// G-code. The caller only fills the write ring and empties the read ring; the thread finds the
// port, keeps looking while the device is absent and moves the bytes. Called from the driver's
// thread; settings are changed only while the connection is closed.

#include "laser/connections/ByteRing.h"
#include "laser/connections/Connection_Serial.h"

#include <memory>

class SerialThread;

class Connection_Serial_Async : public Connection_Serial
{
    Q_OBJECT

public:
    explicit Connection_Serial_Async(QObject *parent = nullptr);
    ~Connection_Serial_Async() override;

    void Open() override;
    bool OpenWait(int32_t timeoutMs) override;
    bool IsOpen() override;
    void Close() override;
    void Disconnect() override;
    void Shutdown() override;
    void Reopen() override;
    int32_t Write(const char *data, int32_t length) override;
    void WaitForSpace(int32_t bytes) override;
    // Drops received bytes not yet read; queued output is left alone.
    void ClearBuffers() override;
    void WaitForWritesDone(int32_t timeoutMs) override;
    bool Read(QByteArray &buffer) override;
    bool ReadLine(QByteArray &buffer) override;
    bool ReadLineTimeout(QByteArray &buffer, int32_t timeoutMs) override;

    static constexpr int32_t kReadRingSize = 2048;
    static constexpr int32_t kWriteRingSize = 8192;
    // How long Close and Shutdown wait for the thread.
    static constexpr int32_t kStopWaitMs = 2000;

    ByteRing readRing;  // filled by the thread
    ByteRing writeRing; // emptied by the thread

private:
    friend class SerialThread;

    // Ends the thread after setting `flag` on it, then empties both rings.
    void stopThread(bool drain);

    std::unique_ptr<SerialThread> thread;
};

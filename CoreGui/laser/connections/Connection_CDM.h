#pragma once
// A controller behind an FTDI chip, driven through the D2XX calls (platform/FtdiD2xx.h)
// instead of a virtual serial port. The chip keeps its default settings. Everything runs on
// the calling thread.

#include "laser/connections/Connection.h"
#include "platform/FtdiD2xx.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>

class Connection_CDM;

// The serial numbers of the FTDI devices present, in device-list order.
QStringList listFtdiDevices();

class Connection_CDM : public Connection
{
    Q_OBJECT

public:
    explicit Connection_CDM(QObject *parent = nullptr);
    ~Connection_CDM() override;

    int32_t GetType() override;
    void Close() override;
    bool IsAvailable() override;
    bool IsOpen() override;
    bool OpenWait(int32_t timeoutMs) override;
    void Open() override;
    void Disconnect() override;
    void Shutdown() override;
    int32_t Write(const char *data, int32_t length) override;
    bool Read(QByteArray &buffer) override;
    bool ReadLine(QByteArray &buffer) override;

    // Closes, then takes "product:vendor" pairs (decimal, ','-separated, exactly two parts),
    // or an FTDI serial number when `spec` has no ':'.
    void setDeviceSpec(const QString &spec);

    QList<uint32_t> usbIds; // (vendor << 16) | product
    QString deviceName;     // an FTDI serial number; empty when not used

protected:
    // The D2XX calls of the kind, one each, so a test can script the chip; the defaults call
    // the platform layer. A subclass that replaces them must Close in its own destructor.
    virtual FT_STATUS ftCreateDeviceInfoList(DWORD *count);
    virtual FT_STATUS ftGetDeviceInfoDetail(DWORD index, DWORD *flags, DWORD *type, DWORD *id,
                                            DWORD *locId, char *serialNumber, char *description,
                                            FT_HANDLE *handle);
    virtual FT_STATUS ftOpen(int index, FT_HANDLE *handle);
    virtual FT_STATUS ftClose(FT_HANDLE handle);
    virtual FT_STATUS ftWrite(FT_HANDLE handle, const void *data, DWORD length, DWORD *written);
    virtual FT_STATUS ftGetQueueStatus(FT_HANDLE handle, DWORD *received);
    virtual FT_STATUS ftRead(FT_HANDLE handle, void *buffer, DWORD length, DWORD *returned);

private:
    // The list index of the device the pairs or the serial number pick; -1 when none does.
    int findDevice(bool logCount, bool logDetails);

    FT_HANDLE handle = nullptr;
};

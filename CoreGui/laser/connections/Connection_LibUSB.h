#pragma once
// Bulk transfers with a USB controller through libusb's default context, which all objects of
// the kind share: the first one alive initialises it, the last one ends it. Everything runs on
// the calling thread. The main window and the device wizard write `selectedDevice` directly.

#include "laser/connections/Connection.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <sys/types.h>

struct libusb_device;
struct libusb_device_descriptor;
struct libusb_device_handle;

class Connection_LibUSB;

// Appends "<index|address>" for each device and each of `connection`'s pairs it matches;
// false when libusb is not ready or the device list cannot be had.
bool listLibusbDevices(Connection_LibUSB *connection, QStringList &out);

// Writes `message` with `code`, then libusb's text for `code` on a line of its own.
void logLibusbError(const char *message, int32_t code);

class Connection_LibUSB : public Connection
{
    Q_OBJECT

public:
    explicit Connection_LibUSB(QObject *parent = nullptr);
    ~Connection_LibUSB() override;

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

    // Closes, then takes "product:vendor" pairs (decimal, ','-separated; a piece of more
    // parts is used with its first two), or a device name when `spec` has no ':'.
    void setDeviceSpec(const QString &spec);
    // False without an open device or when the transfer fails.
    bool controlTransfer(uint8_t requestType, uint8_t request, uint16_t value, uint16_t index,
                         unsigned char *data, uint16_t length);

    // The bus address named by a "<index|address>" selection; -1 when `selected` is not of
    // that form, 0 when its address is not a number.
    static int32_t selectedAddress(const QString &selected);

    static constexpr int32_t kWriteChunk = 4096;
    static constexpr int32_t kReadSize = 1024;
    static constexpr int32_t kSerialTextSize = 256;
    static constexpr int kInterface = 0;

    QList<uint32_t> usbIds; // (vendor << 16) | product
    QString deviceName;     // kept from setDeviceSpec; opening does not use it
    QString selectedDevice; // a listLibusbDevices entry, or a USB serial number
    uint8_t outEndpoint = 0x01;
    uint8_t inEndpoint = 0x81;
    uint16_t openedVendorId = 0;
    uint16_t openedProductId = 0;
    uint32_t writeTimeoutMs = 3000;
    uint32_t readTimeoutMs = 500;

    // Objects of the kind alive, and whether the default context is initialised.
    static int32_t libusbUsers;
    static bool libusbReady;

protected:
    // The libusb calls of the kind, one each, so a test can put a scripted bus in place of
    // the real one; the defaults call libusb on the default context. A subclass that
    // replaces them must Close in its own destructor, while its overrides still answer.
    virtual ssize_t usbGetDeviceList(libusb_device ***list);
    virtual void usbFreeDeviceList(libusb_device **list);
    virtual int usbGetDeviceDescriptor(libusb_device *device, libusb_device_descriptor *descriptor);
    virtual uint8_t usbGetDeviceAddress(libusb_device *device);
    virtual int usbOpen(libusb_device *device, libusb_device_handle **handle);
    virtual void usbClose(libusb_device_handle *handle);
    virtual int usbGetStringDescriptorAscii(libusb_device_handle *handle, uint8_t index,
                                            unsigned char *data, int length);
    virtual int usbKernelDriverActive(libusb_device_handle *handle, int interfaceNumber);
    virtual int usbDetachKernelDriver(libusb_device_handle *handle, int interfaceNumber);
    virtual int usbClaimInterface(libusb_device_handle *handle, int interfaceNumber);
    virtual int usbReleaseInterface(libusb_device_handle *handle, int interfaceNumber);
    virtual int usbBulkTransfer(libusb_device_handle *handle, unsigned char endpoint,
                                unsigned char *data, int length, int *transferred,
                                unsigned int timeoutMs);
    virtual int usbControlTransfer(libusb_device_handle *handle, uint8_t requestType,
                                   uint8_t request, uint16_t value, uint16_t index,
                                   unsigned char *data, uint16_t length, unsigned int timeoutMs);

private:
    friend bool listLibusbDevices(Connection_LibUSB *connection, QStringList &out);

    // Whether the device's serial number string equals `selectedDevice`.
    bool serialMatches(libusb_device *device, const libusb_device_descriptor &descriptor);

    libusb_device_handle *handle = nullptr;
};

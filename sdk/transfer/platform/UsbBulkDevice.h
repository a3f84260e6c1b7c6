#pragma once

// The USB layer under the USB transport: the boards' driver class (every device with the
// boards' vendor id, in the order the system lists them), opening one by index, its bulk
// endpoints and one asynchronous bulk transfer at a time per endpoint. The Linux layer sits on
// libusb; tests put a scripted layer in its place through setUsbBulkDeviceFactory.

#include "transfer_export.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace transfer_platform {

// The endpoint's last error while a transfer is still in flight.
constexpr int kIoPending = 997;
constexpr std::uint16_t kDriverVendorId = 0x04B4;

class UsbBulkEndpoint
{
public:
    virtual ~UsbBulkEndpoint() = default;

    virtual void setXferSize(int bytes) = 0;
    virtual int xferSize() const = 0;
    // Starts a transfer of length bytes from or into buffer, which stays valid until the
    // transfer is finished or aborted; false when none could be started.
    virtual bool beginXfer(unsigned char *buffer, int length) = 0;
    // 0 once the transfer started cleanly (and after one that completed).
    virtual int status() const = 0;
    // Waits up to ms for the transfer to complete; false when it has not (lastError() then
    // says kIoPending) or when it failed.
    virtual bool waitForXfer(unsigned ms) = 0;
    // true when the transfer completed; length: the bytes actually moved.
    virtual bool finishXfer(int &length) = 0;
    virtual int lastError() const = 0;
    // The text of the last status, for the transport's lines.
    virtual std::string statusText() const = 0;
    // The device has gone from the bus.
    virtual bool deviceGone() const = 0;
    virtual void abort() = 0;
    virtual void reset() = 0;
};

class UsbBulkDevice
{
public:
    virtual ~UsbBulkDevice() = default;

    // The devices of the driver class.
    virtual int deviceCount() = 0;
    // Opens the device of that index and claims its interface 0 at alternate setting 0.
    virtual bool open(int index) = 0;
    virtual bool isOpen() const = 0;
    virtual std::uint16_t vendorId() const = 0;
    virtual std::uint16_t productId() const = 0;
    virtual bool isHighSpeed() const = 0;
    // "usb:<bus>-<port>[.<port>...]" of the open device; empty when none is open.
    virtual std::string path() const = 0;
    virtual void close() = 0;
    virtual bool selectAltInterface(int alt) = 0;
    // The endpoint of that address on the open device; null when it has none.
    virtual UsbBulkEndpoint *endpoint(unsigned char address) = 0;
    // A port reset of the open device.
    virtual void reconnect() = 0;
};

using UsbBulkDeviceFactory = std::function<std::unique_ptr<UsbBulkDevice>()>;

// A fresh device-list object, not yet opened.
std::unique_ptr<UsbBulkDevice> makeUsbBulkDevice();
// Replaces the libusb layer; an empty factory puts it back. For tests.
TRANSFER_EXPORT void setUsbBulkDeviceFactory(UsbBulkDeviceFactory factory);

} // namespace transfer_platform

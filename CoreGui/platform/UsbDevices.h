#pragma once
// The USB devices present, for the device finder: each device's vendor and product ids, its
// path and the serial port the system gave it. On Linux the listing reads sysfs.

#include <QByteArray>
#include <QList>

#include <cstdint>

struct UsbDeviceRecord
{
    QByteArray portName;   // "ttyUSB0", "ttyACM0"; empty when the device has no serial port
    QByteArray devicePath; // the device's sysfs directory
    uint16_t productId = 0;
    uint16_t vendorId = 0;

    bool operator==(const UsbDeviceRecord &o) const
    {
        return productId == o.productId && vendorId == o.vendorId && devicePath == o.devicePath
            && portName == o.portName;
    }
    bool operator!=(const UsbDeviceRecord &o) const { return !(*this == o); }
};

// Replaces the list's contents with the USB devices present, in the order of their bus names.
// A device whose port cannot be read is listed with an empty port name. False (the list
// empty) only when the bus's device folder cannot be read.
bool enumerateUsbSerialDevices(QList<UsbDeviceRecord> &list);
// The same under another bus folder than "/sys/bus/usb/devices".
bool enumerateUsbSerialDevicesIn(const QByteArray &busDir, QList<UsbDeviceRecord> &list);
// The text of an "idVendor" or "idProduct" attribute: one to four hexadecimal digits and
// trailing white space. False for anything else.
bool parseUsbIdAttribute(const QByteArray &text, uint16_t &id);

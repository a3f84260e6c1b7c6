#pragma once
// The device text of the USB kinds: either a device name, or ','-separated "product:vendor"
// pairs of decimal numbers. Shared by Connection_CDM and Connection_LibUSB, which differ only
// in what they do with a piece of more than two parts.

#include <QList>
#include <QString>

#include <cstdint>

enum class ExtraIdParts
{
    Skip,     // a piece of more than two parts adds nothing
    UseFirst, // a piece of more than two parts adds its first two
};

// Empties `usbIds`. A text without ':' goes to `deviceName`; otherwise each piece whose
// two numbers are decimal and below 65536 adds (vendor << 16) | product, and `deviceName`
// keeps its value.
void parseUsbIdPairs(const QString &spec, ExtraIdParts extra, QList<uint32_t> &usbIds,
                    QString &deviceName);

#pragma once
// Emulated USB boards for tests: umockdev describes each board in a fake sysfs, with the
// device descriptor libusb reads there and a node under /dev/bus/usb. Enumeration only; no
// transfer reaches a board.
//
// This header and its source include no Qt header: umockdev brings in GIO, whose `signals`
// member clashes with Qt's keyword. Run the process under umockdev-wrapper
// (UmockdevBed::reexecUnderWrapper).

#include <cstdint>
#include <string>

namespace testsupport {

class UmockdevUsbBed
{
public:
    UmockdevUsbBed();
    ~UmockdevUsbBed();
    UmockdevUsbBed(const UmockdevUsbBed &) = delete;
    UmockdevUsbBed &operator=(const UmockdevUsbBed &) = delete;

    // Adds a board on bus 1 at `address`; an empty `serial` gives it no serial number string.
    bool addBoard(uint16_t vendorId, uint16_t productId, uint8_t address, const std::string &serial);

private:
    void *m_bed = nullptr;
    int m_next = 1;
};

} // namespace testsupport

#pragma once
// Emulated USB boards for tests: umockdev describes each board in a fake sysfs, with the
// descriptors libusb reads there and a node under /dev/bus/usb whose ioctls a UsbdevfsBoard
// answers, so the real libusb and libftdi open, claim and transfer as on hardware.
//
// This header and its source include no Qt header: umockdev brings in GIO, whose `signals`
// member clashes with Qt's keyword. Run the process under umockdev-wrapper
// (UmockdevBed::reexecUnderWrapper).

#include "support/UsbdevfsBoard.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace testsupport {

class UmockdevUsbBed
{
public:
    UmockdevUsbBed();
    ~UmockdevUsbBed();
    UmockdevUsbBed(const UmockdevUsbBed &) = delete;
    UmockdevUsbBed &operator=(const UmockdevUsbBed &) = delete;

    // Adds a board on bus 1; the bed owns it. Null when umockdev refused it.
    UsbdevfsBoard *addBoard(const UsbBoardSpec &spec);
    // A plain board with bulk endpoints 0x01 and 0x81 at `address`; an empty `serial` gives it
    // no serial number string.
    UsbdevfsBoard *addBoard(uint16_t vendorId, uint16_t productId, uint8_t address,
                            const std::string &serial);

private:
    void *m_bed = nullptr;
    int m_next = 1;
    std::vector<std::unique_ptr<UsbdevfsBoard>> m_boards;
};

} // namespace testsupport

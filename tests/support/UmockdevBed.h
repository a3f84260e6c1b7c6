#pragma once
// Emulated serial hardware for tests: umockdev describes USB serial adapters in a fake sysfs
// that the system's port list (and libudev behind it) reads, and backs each adapter's device
// node with a pseudo-terminal whose master end the test holds. Closing the master plays an
// unplugged adapter.
//
// This header and its source include no Qt header: umockdev brings in GIO, whose `signals`
// member clashes with Qt's keyword.

#include <cstdint>
#include <string>

namespace testsupport {

// "ttyUSB" and a number unique to this process for `index` 0..9: Qt's lock files for a port
// name are shared by all processes, so tests that run side by side must not share names.
std::string uniqueTtyName(int index);

class UmockdevBed
{
public:
    // Whether the process runs under umockdev's preload; without it the bed cannot work.
    static bool inMockEnvironment();
    // Re-runs the current process under umockdev-wrapper when it is not in the mock
    // environment yet and the wrapper exists; returns only when it does not re-run.
    static void reexecUnderWrapper();

    UmockdevBed();
    ~UmockdevBed();
    UmockdevBed(const UmockdevBed &) = delete;
    UmockdevBed &operator=(const UmockdevBed &) = delete;

    // Adds a USB serial adapter whose tty is `ttyName` (for example "ttyUSB0").
    bool addUsbSerial(const std::string &ttyName, uint16_t vendorId, uint16_t productId,
                      const std::string &manufacturer, const std::string &product,
                      const std::string &serial);
    // Adds an on-board UART (for example "ttyAMA0") that reports no USB identifiers.
    bool addPlainSerial(const std::string &ttyName);
    // The master end of the adapter's node ("/dev/ttyUSB0"), -1 when it has none.
    int masterFd(const std::string &ttyName);
    // Removes every adapter.
    void clear();

private:
    void *m_bed = nullptr;
    int m_next = 1;
};

} // namespace testsupport

#pragma once
// One emulated USB board behind its usbdevfs node: answers the ioctls libusb and libftdi make
// on /dev/bus/usb/BBB/DDD (capabilities, interface claims, kernel-driver queries and detach,
// bulk and control URBs) and records what reached it. UmockdevUsbBed owns the boards and
// attaches each to its node; the test queues IN bytes and reads the records.
//
// The ioctls are answered on umockdev's worker thread, the test reads on its own: every
// member takes the board's lock. This header includes neither GLib nor Qt.

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace testsupport {

struct UsbBoardSpec
{
    uint16_t vendorId = 0;
    uint16_t productId = 0;
    uint8_t address = 0;           // on bus 1
    std::string serial;            // empty: the board has no serial number string
    std::string product = "Board"; // string 2
    uint16_t deviceRelease = 0x0100;
    uint8_t outEndpoint = 0x01;
    uint8_t inEndpoint = 0x81;
    // Further bulk endpoints of interface 0 after the two above; IN ones share the IN bytes.
    std::vector<uint8_t> moreEndpoints;
    uint16_t maxPacket = 64;
    std::string kernelDriver; // bound to interface 0 until detached; empty: none
    // An FTDI chip: every IN packet starts with the two modem-status bytes, and an IN
    // transfer with nothing to send still returns them (the chip's latency reply).
    bool ftdiStatusBytes = false;
};

// A bulk OUT as the board received it.
struct UsbOut
{
    uint8_t endpoint = 0;
    std::string bytes;
};

// A control request as the board received it; `data` is what an OUT request carried.
struct UsbControl
{
    uint8_t requestType = 0;
    uint8_t request = 0;
    uint16_t value = 0;
    uint16_t index = 0;
    uint16_t length = 0;
    std::string data;
};

// What reached the board so far.
struct UsbBoardRecord
{
    std::vector<UsbOut> outs;
    std::vector<UsbControl> controls;
    std::vector<unsigned> claimed;  // interface numbers, in order
    std::vector<unsigned> released; // interface numbers, in order
    int detaches = 0;               // kernel driver unbound from interface 0
    int discarded = 0;              // URBs the client cancelled (time-outs)
    bool driverBound = false;
};

class UsbdevfsBoard
{
public:
    explicit UsbdevfsBoard(const UsbBoardSpec &spec);
    ~UsbdevfsBoard();
    UsbdevfsBoard(const UsbdevfsBoard &) = delete;
    UsbdevfsBoard &operator=(const UsbdevfsBoard &) = delete;

    const UsbBoardSpec &spec() const { return m_spec; }
    // "/dev/bus/usb/001/DDD".
    std::string devnode() const;
    // Attaches the ioctl handler to the node in `testbed` (a UMockdevTestbed); before the
    // device is added, so the first open already reaches it.
    bool attach(void *testbed);

    // Bytes the board sends on its IN endpoint, answered to the next IN transfers.
    void queueIn(const std::string &bytes);
    // From now on every transfer fails with ENODEV, as after the board was unplugged.
    void unplug();
    // Unplugs when a bulk OUT arrives after `count` of them were taken: that one fails.
    void unplugAfterOuts(int count);
    UsbBoardRecord record() const;

    // Called from the handler with umockdev's client and ioctl objects.
    bool handleIoctl(void *client);
    void clientGone(void *client);

private:
    struct Urb;

    bool submit(void *client, void *arg);
    bool reap(void *client, void *arg);
    bool discard(void *client, void *arg);
    // Fills in a finished URB; false while an IN transfer has nothing to receive.
    bool finish(Urb &urb);
    void answerControl(Urb &urb);
    int fillIn(unsigned char *buffer, int length);
    std::string stringDescriptor(unsigned index) const;

    UsbBoardSpec m_spec;
    mutable std::mutex m_mutex;
    UsbBoardRecord m_record;
    std::string m_in;
    std::vector<Urb> m_urbs;
    bool m_unplugged = false;
    int m_unplugAfterOuts = -1;
    void *m_handler = nullptr;
};

} // namespace testsupport

/*
 * Describes each emulated USB board to umockdev as a sysfs device with binary descriptors, and
 * ties its device node to a UsbdevfsBoard. Adding a board attaches it to the testbed, composes its
 * descriptors and text record from the spec, and keeps it only if umockdev accepts the record. The
 * bed owns the boards, and the pointers it returns last as long as the bed.
 */
#include "support/UmockdevUsbBed.h"

#include <umockdev.h>

#include <cstdio>

namespace testsupport {

UmockdevUsbBed::UmockdevUsbBed()
    : m_bed(umockdev_testbed_new())
{
}

UmockdevUsbBed::~UmockdevUsbBed()
{
    // The testbed goes first: it stops its worker thread, which calls into the boards.
    if (m_bed)
        g_object_unref(m_bed);
    m_boards.clear();
}

// Fields not set here keep the defaults of UsbBoardSpec.
UsbdevfsBoard *UmockdevUsbBed::addBoard(uint16_t vendorId, uint16_t productId, uint8_t address,
                                        const std::string &serial)
{
    UsbBoardSpec spec;
    spec.vendorId = vendorId;
    spec.productId = productId;
    spec.address = address;
    spec.serial = serial;
    return addBoard(spec);
}

UsbdevfsBoard *UmockdevUsbBed::addBoard(const UsbBoardSpec &spec)
{
    auto board = std::make_unique<UsbdevfsBoard>(spec);
    if (!board->attach(m_bed))
        return nullptr;
    const int port = m_next++;
    // For "/dev/bus/usb/001/005" this leaves "bus/usb/001/005". The record below takes DEVNUM from
    // offset 12 of it, "005", so both offsets depend on that layout.
    const std::string node = board->devnode().substr(5); // without "/dev/"
    // Device descriptor (USB 2.0, 64-byte endpoint 0, strings 1, 2 and, with a serial, 3), then
    // configuration 1 with one vendor interface and its bulk endpoints.
    std::vector<uint8_t> endpoints = {spec.inEndpoint, spec.outEndpoint};
    endpoints.insert(endpoints.end(), spec.moreEndpoints.begin(), spec.moreEndpoints.end());
    // The configuration's total length covers its own 9 bytes, the interface's 9 and 7 for each
    // endpoint: two endpoints give 32.
    const unsigned total = 9 + 9 + 7 * unsigned(endpoints.size());
    char head[96];
    // Multi-byte USB fields are little-endian, so the low byte is printed first: vendor 0x0403
    // becomes "0304" and a total of 32 becomes "2000". A serial index of 0 means the board has no
    // such string.
    std::snprintf(head, sizeof head,
                  "12010002000000%02x%02x%02x%02x%02x%02x%02x0102%02x01"
                  "0902%02x%02x01010080fa"
                  "09040000%02xff000000",
                  64, spec.vendorId & 0xFF, spec.vendorId >> 8, spec.productId & 0xFF,
                  spec.productId >> 8, spec.deviceRelease & 0xFF, spec.deviceRelease >> 8,
                  spec.serial.empty() ? 0 : 3, total & 0xFF, total >> 8, unsigned(endpoints.size()));
    std::string descriptors = head;
    for (const uint8_t endpoint : endpoints) {
        char one[24];
        // Endpoint 0x81 with 512-byte packets gives "07058102000200", seven bytes with bulk as the
        // transfer type.
        std::snprintf(one, sizeof one, "0705%02x02%02x%02x00", endpoint, spec.maxPacket & 0xFF,
                      spec.maxPacket >> 8);
        descriptors += one;
    }
    const std::string path = "/devices/pci0000:00/0000:00:14.0/usb1/1-" + std::to_string(port);
    std::string text =
        "P: " + path + "\n"
        "N: " + node + "\n"
        "E: SUBSYSTEM=usb\nE: DEVTYPE=usb_device\n"
        "E: DEVNAME=/dev/" + node + "\n"
        "E: BUSNUM=001\nE: DEVNUM=" + node.substr(12) + "\n"
        "A: busnum=1\nA: devnum=" + std::to_string(spec.address) + "\nA: speed=480\n"
        "A: bConfigurationValue=1\n";
    char ids[48];
    std::snprintf(ids, sizeof ids, "A: idVendor=%04x\nA: idProduct=%04x\n", spec.vendorId,
                  spec.productId);
    text += ids;
    if (!spec.serial.empty())
        text += "A: serial=" + spec.serial + "\n";
    // The descriptors are binary, so they go in as a hex-encoded attribute, unlike the plain text
    // "A:" lines.
    text += "H: descriptors=" + descriptors + "\n";
    GError *error = nullptr;
    const gboolean ok = umockdev_testbed_add_from_string(static_cast<UMockdevTestbed *>(m_bed),
                                                         text.c_str(), &error);
    if (error) {
        std::fprintf(stderr, "umockdev: %s\n", error->message);
        g_error_free(error);
    }
    if (!ok)
        return nullptr;
    // The vector holds pointers, so boards handed out earlier stay at their addresses when it
    // grows.
    m_boards.push_back(std::move(board));
    return m_boards.back().get();
}

} // namespace testsupport

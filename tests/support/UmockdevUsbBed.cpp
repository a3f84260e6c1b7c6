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
    if (m_bed)
        g_object_unref(m_bed);
}

bool UmockdevUsbBed::addBoard(uint16_t vendorId, uint16_t productId, uint8_t address,
                              const std::string &serial)
{
    const int port = m_next++;
    char node[32];
    std::snprintf(node, sizeof node, "bus/usb/001/%03u", unsigned(address));
    // Device descriptor (USB 2.0, 64-byte endpoint 0, strings 1, 2 and, with a serial, 3), then
    // one configuration with one vendor interface and bulk endpoints 0x81 and 0x01.
    char descriptors[160];
    std::snprintf(descriptors, sizeof descriptors,
                  "12010002000000%02x%02x%02x%02x%02x00010102%02x01"
                  "0902200001010080fa"
                  "090400000002ff0000"
                  "0705810240000000"
                  "0705010240000000",
                  64, vendorId & 0xFF, vendorId >> 8, productId & 0xFF, productId >> 8,
                  serial.empty() ? 0 : 3);
    const std::string path = "/devices/pci0000:00/0000:00:14.0/usb1/1-" + std::to_string(port);
    std::string text =
        "P: " + path + "\n"
        "N: " + std::string(node) + "\n"
        "E: SUBSYSTEM=usb\nE: DEVTYPE=usb_device\n"
        "E: DEVNAME=/dev/" + std::string(node) + "\n"
        "E: BUSNUM=001\nE: DEVNUM=" + std::string(node + 12) + "\n"
        "A: busnum=1\nA: devnum=" + std::to_string(address) + "\nA: speed=480\n";
    char ids[32];
    std::snprintf(ids, sizeof ids, "A: idVendor=%04x\nA: idProduct=%04x\n", vendorId, productId);
    text += ids;
    if (!serial.empty())
        text += "A: serial=" + serial + "\n";
    text += "H: descriptors=" + std::string(descriptors) + "\n";
    GError *error = nullptr;
    const gboolean ok =
        umockdev_testbed_add_from_string(static_cast<UMockdevTestbed *>(m_bed), text.c_str(), &error);
    if (error) {
        std::fprintf(stderr, "umockdev: %s\n", error->message);
        g_error_free(error);
    }
    return ok;
}

} // namespace testsupport

/*
 * Builds fake serial ports by feeding umockdev text descriptions of devices, and hands out the
 * master ends of their nodes. The process has to run under umockdev's preload first, which
 * reexecUnderWrapper() arranges by replacing the process with the same program and arguments under
 * the wrapper. Both add methods draw from one running number that keeps sysfs paths and device
 * numbers apart until clear() starts it over.
 */
#include "support/UmockdevBed.h"

#include <umockdev.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

namespace testsupport {

// The factor 10 leaves each process ID ten names. Process 51234 with index 3 gives 1000 + 1234 *
// 10 + 3, so "ttyUSB13343".
std::string uniqueTtyName(int index)
{
    return "ttyUSB" + std::to_string(1000 + (getpid() % 50000) * 10 + index);
}

bool UmockdevBed::inMockEnvironment()
{
    // umockdev_in_mock_environment answers false under umockdev-wrapper on Debian 12; the
    // preload in the environment is what makes the fake sysfs and device nodes work.
    const char *preload = std::getenv("LD_PRELOAD");
    return preload && std::strstr(preload, "libumockdev-preload");
}

void UmockdevBed::reexecUnderWrapper()
{
    static const char kWrapper[] = "/usr/bin/umockdev-wrapper";
    // The variable set before the exec marks a process that was already re-run. Without it, a
    // wrapper whose preload is not detected would lead to an endless chain of re-runs.
    if (inMockEnvironment() || std::getenv("KF_UMOCKDEV_REEXEC") || access(kWrapper, X_OK) != 0)
        return;
    std::ifstream cmdline("/proc/self/cmdline", std::ios::binary);
    const std::string all((std::istreambuf_iterator<char>(cmdline)), std::istreambuf_iterator<char>());
    std::vector<std::string> args;
    // Arguments in cmdline are each ended by a NUL, so "test\0-v\0" gives "test" and "-v". Empty
    // arguments are kept, which keeps the positions of the others.
    for (size_t start = 0; start < all.size();) {
        const size_t end = all.find('\0', start);
        args.push_back(all.substr(start, end - start));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    // readlink() adds no terminator, so the name is built from the returned length n.
    char self[4096] = {};
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0 || args.empty())
        return;
    // The resolved path replaces argv[0], which may be a bare or relative name that does not lead
    // back to this executable.
    args[0] = std::string(self, size_t(n));
    // The preload comes before the sanitizer run-time, which would refuse to start otherwise.
    std::string asan = "verify_asan_link_order=0";
    // Options already set by the caller are kept in front, joined with the colon that separates
    // sanitizer options.
    if (const char *old = std::getenv("ASAN_OPTIONS"); old && *old)
        asan = std::string(old) + ":" + asan;
    setenv("ASAN_OPTIONS", asan.c_str(), 1);
    setenv("KF_UMOCKDEV_REEXEC", "1", 1);
    std::vector<char *> argv;
    argv.push_back(const_cast<char *>(kWrapper));
    // These pointers refer into the strings of args, which must stay unchanged until execv().
    for (std::string &a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    // The exec discards the stdio buffers with the old process image, so output still pending
    // would be lost.
    std::fflush(nullptr);
    // Returns only on failure. The process then carries on unwrapped, and a later call stops at
    // the first check because the marker is set.
    execv(kWrapper, argv.data());
}

UmockdevBed::UmockdevBed()
    : m_bed(umockdev_testbed_new())
{
}

UmockdevBed::~UmockdevBed()
{
    if (m_bed)
        g_object_unref(m_bed);
}

bool UmockdevBed::addUsbSerial(const std::string &ttyName, uint16_t vendorId, uint16_t productId,
                               const std::string &manufacturer, const std::string &product,
                               const std::string &serial)
{
    auto *bed = static_cast<UMockdevTestbed *>(m_bed);
    // A 16-bit value fills exactly four hex digits, so 0x1a86 and 0x7523 give "1a86 7523", with
    // the second ID at offset 5.
    char ids[32];
    std::snprintf(ids, sizeof ids, "%04x %04x", vendorId, productId);
    const std::string vid(ids, 4);
    const std::string pid(ids + 5, 4);
    const int index = m_next++;
    const std::string usb = "/devices/pci0000:00/0000:00:14.0/usb1/1-" + std::to_string(index);
    // Each sysfs name must be unique on its bus, the interface's too.
    const std::string iface = usb + "/1-" + std::to_string(index) + ":1.0";
    // The nested paths form the chain USB device, interface, usb-serial port, tty. The ID
    // attributes sit on the USB device alone, while the tty repeats them as udev properties, so
    // readers of either kind find them. Minor numbers start at 0 for index 1.
    const std::string text =
        "P: " + usb + "\n"
        "E: SUBSYSTEM=usb\nE: DEVTYPE=usb_device\n"
        "A: idVendor=" + vid + "\nA: idProduct=" + pid + "\n"
        "A: manufacturer=" + manufacturer + "\nA: product=" + product + "\nA: serial=" + serial + "\n"
        "\n"
        "P: " + iface + "\n"
        "E: SUBSYSTEM=usb\nE: DEVTYPE=usb_interface\nE: DRIVER=ch341\n"
        "\n"
        "P: " + iface + "/" + ttyName + "\n"
        "E: SUBSYSTEM=usb-serial\nE: DRIVER=ch341-uart\n"
        "\n"
        "P: " + iface + "/" + ttyName + "/tty/" + ttyName + "\n"
        "N: " + ttyName + "\n"
        "E: DEVNAME=/dev/" + ttyName + "\nE: SUBSYSTEM=tty\n"
        "E: ID_VENDOR_ID=" + vid + "\nE: ID_MODEL_ID=" + pid + "\n"
        "E: ID_VENDOR=" + manufacturer + "\nE: ID_MODEL=" + product + "\n"
        "E: ID_SERIAL_SHORT=" + serial + "\n"
        "E: ID_BUS=usb\n"
        "A: dev=188:" + std::to_string(index - 1) + "\n";
    GError *error = nullptr;
    const gboolean ok = umockdev_testbed_add_from_string(bed, text.c_str(), &error);
    if (error) {
        std::fprintf(stderr, "umockdev: %s\n", error->message);
        g_error_free(error);
    }
    return ok;
}

// With no USB parent and no ID properties, the port has no identifiers to report. Index 1 gives
// "/devices/amba/fe211000.serial" and device number 204:65.
bool UmockdevBed::addPlainSerial(const std::string &ttyName)
{
    auto *bed = static_cast<UMockdevTestbed *>(m_bed);
    const int index = m_next++;
    const std::string uart = "/devices/amba/fe2" + std::to_string(index) + "1000.serial";
    const std::string text =
        "P: " + uart + "\n"
        "E: SUBSYSTEM=amba\nE: DRIVER=uart-pl011\n"
        "\n"
        "P: " + uart + "/tty/" + ttyName + "\n"
        "N: " + ttyName + "\n"
        "E: DEVNAME=/dev/" + ttyName + "\nE: SUBSYSTEM=tty\n"
        "A: dev=204:" + std::to_string(64 + index) + "\n";
    GError *error = nullptr;
    const gboolean ok = umockdev_testbed_add_from_string(bed, text.c_str(), &error);
    if (error) {
        std::fprintf(stderr, "umockdev: %s\n", error->message);
        g_error_free(error);
    }
    return ok;
}

int UmockdevBed::masterFd(const std::string &ttyName)
{
    const std::string node = "/dev/" + ttyName;
    return umockdev_testbed_get_dev_fd(static_cast<UMockdevTestbed *>(m_bed), node.c_str());
}

void UmockdevBed::clear()
{
    umockdev_testbed_clear(static_cast<UMockdevTestbed *>(m_bed));
    // Restarting the numbers is possible only because the devices that used those paths have just
    // been removed.
    m_next = 1;
}

} // namespace testsupport

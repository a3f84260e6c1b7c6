#include "platform/UsbDevices.h"

#include "platform/SerialPortNames.h"

#include <QString>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

// Plain POSIX calls rather than QDir and QFile: the sysfs attributes are tiny, and the test
// bed's redirection of /sys covers these calls for certain.

namespace {

constexpr char kBusDir[] = "/sys/bus/usb/devices";
// An id attribute is four digits and a newline; anything much longer is not one.
constexpr int kMaxAttributeBytes = 64;
constexpr int kMaxIdDigits = 4;

std::vector<QByteArray> entryNames(const QByteArray &dir)
{
    std::vector<QByteArray> names;
    DIR *d = opendir(dir.constData());
    if (!d)
        return names;
    while (const dirent *e = readdir(d)) {
        if (e->d_name[0] != '.')
            names.emplace_back(e->d_name);
    }
    closedir(d);
    std::sort(names.begin(), names.end());
    return names;
}

bool dirReadable(const QByteArray &dir)
{
    DIR *d = opendir(dir.constData());
    if (!d)
        return false;
    closedir(d);
    return true;
}

bool readAttribute(const QByteArray &file, QByteArray &out)
{
    const int fd = open(file.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    char buffer[kMaxAttributeBytes + 1];
    const ssize_t n = read(fd, buffer, sizeof buffer);
    close(fd);
    if (n < 0 || n > kMaxAttributeBytes)
        return false;
    out = QByteArray(buffer, qsizetype(n));
    return true;
}

bool isPortName(const QByteArray &name)
{
    return isSerialHardwarePortName(QString::fromLatin1(name));
}

// The tty under the device's interfaces: "<iface>/ttyUSB0" (usb-serial drivers) or
// "<iface>/tty/ttyACM0" (the modem class). Empty when there is none or it cannot be read.
QByteArray findPortName(const QByteArray &deviceDir, const QByteArray &deviceName)
{
    const QByteArray interfacePrefix = deviceName + ':';
    for (const QByteArray &iface : entryNames(deviceDir)) {
        if (!iface.startsWith(interfacePrefix))
            continue;
        const QByteArray ifaceDir = deviceDir + '/' + iface;
        for (const QByteArray &entry : entryNames(ifaceDir)) {
            if (isPortName(entry))
                return entry;
            if (entry == "tty") {
                for (const QByteArray &tty : entryNames(ifaceDir + "/tty")) {
                    if (isPortName(tty))
                        return tty;
                }
            }
        }
    }
    return {};
}

QByteArray resolvedPath(const QByteArray &path)
{
    char buffer[PATH_MAX];
    if (!realpath(path.constData(), buffer))
        return path;
    return QByteArray(buffer);
}

} // namespace

bool parseUsbIdAttribute(const QByteArray &text, uint16_t &id)
{
    qsizetype i = 0;
    uint32_t value = 0;
    for (; i < text.size(); ++i) {
        const char c = text.at(i);
        int digit = -1;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        if (digit < 0)
            break;
        if (i >= kMaxIdDigits)
            return false;
        value = value * 16 + uint32_t(digit);
    }
    if (i == 0)
        return false;
    for (; i < text.size(); ++i) {
        const char c = text.at(i);
        if (c != '\n' && c != ' ' && c != '\t' && c != '\r')
            return false;
    }
    id = uint16_t(value);
    return true;
}

bool enumerateUsbSerialDevicesIn(const QByteArray &busDir, QList<UsbDeviceRecord> &list)
{
    list.clear();
    if (!dirReadable(busDir))
        return false;
    for (const QByteArray &name : entryNames(busDir)) {
        // Interfaces ("1-1:1.0") sit beside the devices; only devices carry the ids.
        if (name.contains(':'))
            continue;
        const QByteArray entry = busDir + '/' + name;
        QByteArray vendorText;
        QByteArray productText;
        UsbDeviceRecord record;
        if (!readAttribute(entry + "/idVendor", vendorText)
            || !readAttribute(entry + "/idProduct", productText)
            || !parseUsbIdAttribute(vendorText, record.vendorId)
            || !parseUsbIdAttribute(productText, record.productId))
            continue;
        record.devicePath = resolvedPath(entry);
        // A device whose interfaces cannot be read keeps an empty port name; the devices
        // after it are still listed.
        record.portName = findPortName(entry, name);
        list.append(record);
    }
    return true;
}

bool enumerateUsbSerialDevices(QList<UsbDeviceRecord> &list)
{
    return enumerateUsbSerialDevicesIn(QByteArray(kBusDir), list);
}

#include "utils/platform/SerialPorts.h"

// termios2 comes from the kernel's own header, which clashes with glibc's <termios.h>: this
// file uses the ioctls alone.
#include <asm/ioctls.h>
#include <asm/termbits.h>

#include <libudev.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <time.h>
#include <unistd.h>

namespace utils::platform::serial {

namespace {

constexpr char kDevPrefix[] = "/dev/";
constexpr char kWindowsDevicePrefix[] = "\\\\.\\";
constexpr std::size_t kWindowsDevicePrefixLength = 4;
// The write bound the port's time-outs give a write on the original platform.
constexpr int kWriteBoundMs = 10;

constexpr int kErrorInvalidHandle = 6;
constexpr int kErrorGenFailure = 31;
constexpr int kErrorInvalidParameter = 87;

int windowsError(int error)
{
    switch (error) {
    case ENOENT:
    case ENODEV:
    case ENXIO:
        return kErrorFileNotFound;
    case EACCES:
    case EPERM:
    case EBUSY:
    case EWOULDBLOCK:
        return kErrorAccessDenied;
    case EBADF:
        return kErrorInvalidHandle;
    case EINVAL:
    case ENOTTY:
        return kErrorInvalidParameter;
    default:
        return kErrorGenFailure;
    }
}

struct RateRow
{
    std::uint32_t rate;
    unsigned int code; // 0: only as BOTHER
};

constexpr RateRow kRates[] = {
    {110, B110},       {300, B300},       {600, B600},       {1200, B1200},     {2400, B2400},
    {4800, B4800},     {9600, B9600},     {14400, 0},        {19200, B19200},   {38400, B38400},
    {57600, B57600},   {115200, B115200}, {128000, 0},       {256000, 0},
};

std::int64_t nowMs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

std::string upper(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
    return text;
}

const char *attribute(udev_device *device, const char *name)
{
    const char *value = device != nullptr ? udev_device_get_sysattr_value(device, name) : nullptr;
    return value != nullptr && *value != '\0' ? value : nullptr;
}

} // namespace

std::string devicePath(const std::string &portName)
{
    if (portName.rfind(kDevPrefix, 0) == 0)
        return portName;
    if (portName.size() > kWindowsDevicePrefixLength && portName.rfind(kWindowsDevicePrefix, 0) == 0)
        return kDevPrefix + portName.substr(kWindowsDevicePrefixLength);
    return kDevPrefix + portName;
}

int openPort(const std::string &path, int &error)
{
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = windowsError(errno);
        return -1;
    }
    // flock keeps out every cooperating holder, root included (TIOCEXCL does not stop root);
    // TIOCEXCL keeps out the rest.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::ioctl(fd, TIOCEXCL) != 0) {
        error = windowsError(errno);
        ::close(fd);
        return -1;
    }
    return fd;
}

void closePort(int fd)
{
    if (fd >= 0) {
        ::ioctl(fd, TIOCNXCL);
        ::close(fd);
    }
}

bool readSettings(int fd, int &error)
{
    termios2 tio{};
    if (::ioctl(fd, TCGETS2, &tio) != 0) {
        error = windowsError(errno);
        return false;
    }
    return true;
}

bool writeSettings(int fd, const LineSettings &settings, int &error)
{
    termios2 tio{};
    if (::ioctl(fd, TCGETS2, &tio) != 0) {
        error = windowsError(errno);
        return false;
    }
    const RateRow *rate = std::find_if(std::begin(kRates), std::end(kRates),
                                       [&](const RateRow &row) { return row.rate == settings.baudRate; });
    if (rate == std::end(kRates)) {
        error = kErrorInvalidParameter;
        return false;
    }

    // A serial port carries bytes unchanged: no line editing, echo or character mapping.
    const tcflag_t keptInput = tio.c_iflag & (IXON | IXOFF);
    tio.c_iflag = keptInput;
    tio.c_oflag = 0;
    tio.c_lflag = 0;
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
    tio.c_cflag &= ~(CBAUD | CIBAUD | CSIZE | PARENB | PARODD | CMSPAR | CSTOPB);
    tio.c_cflag |= CREAD | CLOCAL;
    if (rate->code != 0) {
        tio.c_cflag |= rate->code;
    } else {
        tio.c_cflag |= BOTHER;
        tio.c_ispeed = settings.baudRate;
        tio.c_ospeed = settings.baudRate;
    }

    static constexpr tcflag_t kSizes[] = {CS5, CS6, CS7, CS8};
    tio.c_cflag |= kSizes[settings.dataBits - 5];
    switch (settings.parity) {
    case 1: tio.c_cflag |= PARENB | PARODD; break;
    case 2: tio.c_cflag |= PARENB; break;
    case 3: tio.c_cflag |= PARENB | CMSPAR | PARODD; break;
    case 4: tio.c_cflag |= PARENB | CMSPAR; break;
    default: break;
    }
    // Linux has no 1.5 stop bits; two is the nearest.
    if (settings.stopBits != 1)
        tio.c_cflag |= CSTOPB;
    switch (settings.flow) {
    case 0:
        tio.c_cflag &= ~CRTSCTS;
        tio.c_iflag &= ~(IXON | IXOFF);
        break;
    case 1:
        tio.c_cflag &= ~CRTSCTS;
        tio.c_iflag |= IXON | IXOFF;
        break;
    case 2:
        tio.c_iflag &= ~(IXON | IXOFF);
        tio.c_cflag |= CRTSCTS;
        break;
    default:
        break;
    }
    if (::ioctl(fd, TCSETS2, &tio) != 0) {
        error = windowsError(errno);
        return false;
    }
    return true;
}

void purge(int fd)
{
    ::ioctl(fd, TCFLSH, TCIOFLUSH);
}

int pendingBytes(int fd, int &error)
{
    int pending = 0;
    if (::ioctl(fd, FIONREAD, &pending) != 0) {
        error = windowsError(errno);
        return -1;
    }
    return pending;
}

long writeBounded(int fd, const void *data, std::size_t length, int &error)
{
    const auto *bytes = static_cast<const unsigned char *>(data);
    const std::int64_t deadline = nowMs() + kWriteBoundMs;
    std::size_t written = 0;
    while (written < length) {
        const ssize_t n = ::write(fd, bytes + written, length - written);
        if (n > 0) {
            written += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno != EAGAIN) {
            error = windowsError(errno);
            return -1;
        }
        const std::int64_t left = deadline - nowMs();
        if (left <= 0)
            break;
        pollfd waitFor{fd, POLLOUT, 0};
        ::poll(&waitFor, 1, static_cast<int>(left));
    }
    return static_cast<long>(written);
}

std::size_t readBytes(int fd, unsigned char *buffer, std::size_t max)
{
    const ssize_t n = ::read(fd, buffer, max);
    return n > 0 ? static_cast<std::size_t>(n) : 0;
}

std::vector<PortInfo> listPorts()
{
    std::vector<PortInfo> ports;
    udev *context = udev_new();
    if (context == nullptr)
        return ports;
    udev_enumerate *enumerate = udev_enumerate_new(context);
    udev_enumerate_add_match_subsystem(enumerate, "tty");
    udev_enumerate_scan_devices(enumerate);
    udev_list_entry *entry = nullptr;
    udev_list_entry_foreach(entry, udev_enumerate_get_list_entry(enumerate))
    {
        udev_device *device = udev_device_new_from_syspath(context, udev_list_entry_get_name(entry));
        if (device == nullptr)
            continue;
        const char *name = udev_device_get_sysname(device);
        // Only ttys with hardware behind them: the virtual consoles and ptys have no parent.
        if (name != nullptr && udev_device_get_parent(device) != nullptr && std::strstr(name, "LPT") == nullptr) {
            PortInfo info;
            info.portName = name;
            udev_device *usb = udev_device_get_parent_with_subsystem_devtype(device, "usb", "usb_device");
            const char *product = attribute(usb, "product");
            const char *vendorId = attribute(usb, "idVendor");
            const char *productId = attribute(usb, "idProduct");
            info.friendlyName = product != nullptr ? product : info.portName;
            info.hardwareId = vendorId != nullptr && productId != nullptr
                                  ? "USB\\VID_" + upper(vendorId) + "&PID_" + upper(productId)
                                  : info.portName;
            ports.push_back(std::move(info));
        }
        udev_device_unref(device);
    }
    udev_enumerate_unref(enumerate);
    udev_unref(context);
    return ports;
}

} // namespace utils::platform::serial

#include "utils/network/SerialSocket.h"

#include "utils/platform/SerialPorts.h"
#include "utils/thread/Thread.h"
#include "utils/time/Timer.h"

#include <chrono>

#include <algorithm>
#include <utility>

namespace serial = utils::platform::serial;

namespace utils {
struct SerialPortRecord
{
    int fd = -1;
};
} // namespace utils

namespace {

constexpr int kErrorInvalidHandle = 6;
constexpr std::uint32_t kPollMs = 1;

// The millisecond stopwatch of the waits. utils::Timer pins the thread to one processor for
// every reading, two system calls that cost more than the queue test they would time; the
// monotonic clock needs no pin on Linux.
class Stopwatch
{
public:
    Stopwatch()
        : m_start(std::chrono::steady_clock::now())
    {
    }
    std::uint64_t count() const
    {
        return static_cast<std::uint64_t>(
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - m_start).count());
    }

private:
    std::chrono::steady_clock::time_point m_start;
};

bool isKnownRate(std::uint32_t rate)
{
    static constexpr std::uint32_t kRates[] = {110,   300,   600,   1200,  2400,   4800,   9600,
                                               14400, 19200, 38400, 57600, 115200, 128000, 256000};
    return std::find(std::begin(kRates), std::end(kRates), rate) != std::end(kRates);
}

} // namespace

SerialSocket::SerialSocket()
    : IoBase(new utils::SerialPortRecord)
{
}

SerialSocket::SerialSocket(SerialSocket &&other) noexcept = default;

SerialSocket &SerialSocket::operator=(SerialSocket &&other) noexcept
{
    if (this != &other) {
        close();
        delete nativeSocket();
        IoBase::operator=(std::move(other));
        other.setNativeSocket(nullptr);
    }
    return *this;
}

SerialSocket::~SerialSocket()
{
    close();
    delete nativeSocket();
}

int SerialSocket::fd() const
{
    return nativeSocket() != nullptr ? nativeSocket()->fd : -1;
}

bool SerialSocket::isOpen() const
{
    return fd() >= 0;
}

SdkError SerialSocket::open(const SerialAddr &address)
{
    if (nativeSocket() == nullptr)
        setNativeSocket(new utils::SerialPortRecord);
    close();
    setLastErr(0);
    int error = 0;
    const int handle = serial::openPort(serial::devicePath(address.portName), error);
    if (handle < 0) {
        setLastErr(error);
        return SdkError::OpenFailed;
    }
    const SdkError configured = configureSerial(handle, address);
    if (configured != SdkError::Success) {
        serial::closePort(handle);
        return configured;
    }
    serial::purge(handle);
    nativeSocket()->fd = handle;
    return SdkError::Success;
}

SdkError SerialSocket::configureSerial(int handle, const SerialAddr &address)
{
    int error = 0;
    if (!serial::readSettings(handle, error)) {
        setLastErr(error);
        return SdkError::Failed;
    }
    const bool valid = isKnownRate(address.baudRate) && address.dataBit >= DataBits5 && address.dataBit <= DataBits8
                       && address.parity <= ParitySpace && address.stopBit >= StopBitsOne
                       && address.stopBit <= StopBitsOnePointFive;
    if (!valid)
        return SdkError::InvalidArgument;
    const serial::LineSettings settings{address.baudRate, address.dataBit, address.parity, address.stopBit,
                                        address.flowCtl};
    if (!serial::writeSettings(handle, settings, error)) {
        setLastErr(error);
        return SdkError::OpenFailed;
    }
    return SdkError::Success;
}

SdkError SerialSocket::write(const void *data, std::size_t &length)
{
    if (!isOpen())
        return SdkError::NotOpen;
    int error = 0;
    const long written = serial::writeBounded(fd(), data, length, error);
    if (written < 0) {
        length = 0;
        setLastErr(error);
        return SdkError::WriteFailed;
    }
    length = static_cast<std::size_t>(written);
    setLastErr(0);
    return SdkError::Success;
}

SdkError SerialSocket::waitForReadOnce()
{
    if (!isOpen()) {
        setLastErr(kErrorInvalidHandle);
        return SdkError::NotOpen;
    }
    int error = 0;
    const int pending = serial::pendingBytes(fd(), error);
    if (pending < 0) {
        setLastErr(error);
        return SdkError::Failed;
    }
    if (pending == 0)
        return SdkError::TryAgain;
    setLastErr(0);
    return SdkError::Success;
}

SdkError SerialSocket::waitForRead(std::uint32_t timeoutMs)
{
    // Bytes already queued answer at once, without the stopwatch (a pinned clock read costs
    // more than the queue test itself).
    if (timeoutMs > 0) {
        const SdkError first = waitForReadOnce();
        if (first != SdkError::TryAgain)
            return first;
    }
    const Stopwatch stopwatch;
    while (stopwatch.count() < timeoutMs) {
        const SdkError result = waitForReadOnce();
        if (result != SdkError::TryAgain)
            return result;
        utils::Timer::sleep(kPollMs);
    }
    setLastErr(serial::kErrorWaitTimeout);
    return SdkError::Timeout;
}

SdkError SerialSocket::read(void *buffer, std::size_t &length, std::uint32_t totalTimeoutMs,
                            std::uint32_t gapTimeoutMs)
{
    if (!isOpen())
        return SdkError::NotOpen;
    if (length == 0)
        return SdkError::Success;
    auto *bytes = static_cast<unsigned char *>(buffer);
    std::size_t count = 0;
    const Stopwatch stopwatch;
    while (count < length) {
        if (totalTimeoutMs > 0 && stopwatch.count() >= totalTimeoutMs) {
            if (count == 0) {
                setLastErr(serial::kErrorWaitTimeout);
                return SdkError::Timeout;
            }
            break;
        }
        const SdkError waited = waitForRead(gapTimeoutMs);
        if (waited == SdkError::Success) {
            // What is queued is taken in one call: the same bytes a byte-by-byte loop would
            // take, since none of them waits.
            count += serial::readBytes(fd(), bytes + count, length - count);
            continue;
        }
        if (waited != SdkError::Timeout)
            return waited;
        if (count > 0)
            break;
    }
    length = count;
    setLastErr(0);
    return SdkError::Success;
}

SdkError SerialSocket::close()
{
    if (isOpen()) {
        serial::closePort(nativeSocket()->fd);
        nativeSocket()->fd = -1;
    }
    return SdkError::Success;
}

std::uint64_t SerialSocket::getAllSerialDevice(std::vector<SerialDevice> &list)
{
    std::vector<SerialDevice> found;
    for (serial::PortInfo &port : serial::listPorts())
        found.push_back(SerialDevice{std::move(port.portName), std::move(port.friendlyName), std::move(port.hardwareId)});
    list = std::move(found);
    return list.size();
}

bool SerialSocket::isSerialPortExist(const std::string &name)
{
    std::vector<SerialDevice> list;
    getAllSerialDevice(list);
    return std::any_of(list.begin(), list.end(), [&](const SerialDevice &d) { return d.portName == name; });
}

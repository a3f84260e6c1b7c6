#include "utils/network/SocketBase.h"

#include "utils/log/UtilsLog.h"
#include "utils/network/SocketUtil.h"
#include "utils/platform/SocketErrors.h"

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace utils {

using namespace platform;

int getSystemLastError()
{
    return windowsErrorFromErrno(errno);
}

std::string formatSystemError(int code)
{
    std::string text = describeWindowsError(code);
    if (text.empty())
        return "unknown reason. (get error description failed)";
    return text;
}

namespace network {

bool parseIPv4(const std::string &text, in_addr &out)
{
    return inet_pton(AF_INET, text.c_str(), &out) == 1;
}

sockaddr_in makeRecord(in_addr address, std::uint16_t port)
{
    sockaddr_in record{};
    record.sin_family = AF_INET;
    record.sin_port = htons(port);
    record.sin_addr = address;
    return record;
}

SocketAddr fromRecord(const sockaddr_in &record)
{
    SocketAddr result;
    char text[INET_ADDRSTRLEN] = {};
    if (inet_ntop(AF_INET, &record.sin_addr, text, sizeof(text)) != nullptr)
        result.ip = text;
    result.port = ntohs(record.sin_port);
    return result;
}

} // namespace network

SocketBase::SocketBase(std::uint64_t handle)
    : IoBase(handle)
{
}

SocketBase::SocketBase(SocketBase &&other) noexcept
    : IoBase(std::move(other))
{
    other.setNativeSocket(kInvalidSocket);
}

SocketBase &SocketBase::operator=(SocketBase &&other) noexcept
{
    if (this != &other) {
        close();
        IoBase::operator=(std::move(other));
        other.setNativeSocket(kInvalidSocket);
    }
    return *this;
}

SocketBase::~SocketBase()
{
    SocketBase::close();
}

bool SocketBase::isOpen() const
{
    return nativeSocket() != kInvalidSocket;
}

void SocketBase::close()
{
    if (!isOpen())
        return;
    if (::close(fd()) != 0)
        UTILS_LOG(LogLevel::Warning, "socket close failed: %s", formatSystemError(getSystemLastError()).c_str());
    setNativeSocket(kInvalidSocket);
}

SdkError SocketBase::open(int family, int type, int protocol, bool nonBlocking)
{
    if (isOpen())
        close();
    const int handle = ::socket(family, type, protocol);
    setNativeSocket(handle < 0 ? kInvalidSocket : static_cast<std::uint64_t>(handle));
    if (!isOpen()) {
        setLastErr(kErrorInvalidHandle);
        return SdkError::NotOpen;
    }
    return setNonBlock(nonBlocking);
}

SdkError SocketBase::bind(const SocketAddr &address)
{
    in_addr parsed{};
    if (!network::parseIPv4(address.ip, parsed)) {
        setLastErr(kErrorInvalidParameter);
        return SdkError::InvalidArgument;
    }
    if (!isOpen()) {
        setLastErr(kErrorInvalidHandle);
        return SdkError::NotOpen;
    }
    const sockaddr_in record = network::makeRecord(parsed, address.port);
    if (::bind(fd(), reinterpret_cast<const sockaddr *>(&record), sizeof(record)) != 0) {
        setLastErr(getSystemLastError());
        return SdkError::Failed;
    }
    setLastErr(0);
    return SdkError::Success;
}

SdkError SocketBase::waitFor(bool write, std::uint32_t timeoutMs) const
{
    // poll rather than select: a handle number above FD_SETSIZE would overrun select's sets.
    pollfd entry{};
    entry.fd = fd();
    entry.events = write ? POLLOUT : (POLLIN | POLLPRI);
    const int timeout = timeoutMs == 0 ? -1 : static_cast<int>(timeoutMs);
    int ready = 0;
    do {
        ready = ::poll(&entry, 1, timeout);
    } while (ready < 0 && errno == EINTR && timeout < 0);
    if (ready < 0) {
        setLastErr(getSystemLastError());
        return SdkError::Failed;
    }
    if (ready == 0) {
        setLastErr(kErrorTimeout);
        return SdkError::Timeout;
    }
    bool exceptional = (entry.revents & POLLNVAL) != 0;
    if (write) {
        // A refused or failed connect shows as writable here, with the reason in SO_ERROR;
        // a plain writable socket needs no second call.
        if ((entry.revents & POLLERR) != 0) {
            exceptional = true;
        } else if ((entry.revents & POLLHUP) != 0) {
            int pending = 0;
            socklen_t length = sizeof(pending);
            exceptional = ::getsockopt(fd(), SOL_SOCKET, SO_ERROR, &pending, &length) == 0 && pending != 0;
        }
    } else if ((entry.revents & POLLPRI) != 0) {
        exceptional = true;
    }
    if (exceptional) {
        setLastErr(write ? kWsaConnReset : kErrorInvalidHandle);
        return SdkError::ConnectionClosed;
    }
    setLastErr(0);
    return SdkError::Success;
}

SdkError SocketBase::waitForRead(std::uint32_t timeoutMs) const
{
    return waitFor(false, timeoutMs);
}

SdkError SocketBase::waitForWrite(std::uint32_t timeoutMs) const
{
    return waitFor(true, timeoutMs);
}

SocketAddr SocketBase::getLocalAddr() const
{
    sockaddr_in record{};
    socklen_t length = sizeof(record);
    if (::getsockname(fd(), reinterpret_cast<sockaddr *>(&record), &length) != 0 || record.sin_family != AF_INET)
        return {};
    return network::fromRecord(record);
}

SocketAddr SocketBase::getRemoteAddr() const
{
    sockaddr_in record{};
    socklen_t length = sizeof(record);
    if (::getpeername(fd(), reinterpret_cast<sockaddr *>(&record), &length) != 0 || record.sin_family != AF_INET)
        return {};
    return network::fromRecord(record);
}

SdkError SocketBase::setNonBlock(bool on) const
{
    if (!isOpen()) {
        setLastErr(kErrorInvalidHandle);
        return SdkError::NotOpen;
    }
    int value = on ? 1 : 0;
    if (::ioctl(fd(), FIONBIO, &value) != 0) {
        setLastErr(getSystemLastError());
        return SdkError::Failed;
    }
    setLastErr(0);
    return SdkError::Success;
}

SdkError SocketBase::setOption(int level, int option, const void *value, int length) const
{
    if (!isOpen()) {
        setLastErr(kErrorInvalidHandle);
        return SdkError::NotOpen;
    }
    return setSocketOpt(level, option, value, length) == -1 ? SdkError::Failed : SdkError::Success;
}

SdkError SocketBase::getOption(int level, int option, void *value, int &length) const
{
    if (!isOpen()) {
        setLastErr(kErrorInvalidHandle);
        return SdkError::NotOpen;
    }
    return getSocketOpt(level, option, value, length) == -1 ? SdkError::Failed : SdkError::Success;
}

SdkError SocketBase::setReuseAddr(bool on) const
{
    const int value = on ? 1 : 0;
    return setOption(SOL_SOCKET, SO_REUSEADDR, &value, sizeof(value));
}

SdkError SocketBase::setRecvBufSize(int size) const
{
    return setOption(SOL_SOCKET, SO_RCVBUF, &size, sizeof(size));
}

SdkError SocketBase::getRecvBufSize(int &size) const
{
    int value = 0;
    int length = sizeof(value);
    const SdkError result = getOption(SOL_SOCKET, SO_RCVBUF, &value, length);
    if (result == SdkError::Success)
        size = value;
    return result;
}

int SocketBase::setSocketOpt(int level, int option, const void *value, int length) const
{
    const int result = setSocketOpt(nativeSocket(), level, option, value, length);
    setLastErr(result);
    return result;
}

int SocketBase::getSocketOpt(int level, int option, void *value, int &length) const
{
    const int result = getSocketOpt(nativeSocket(), level, option, value, length);
    setLastErr(result);
    return result;
}

int SocketBase::setSocketOpt(std::uint64_t socket, int level, int option, const void *value, int length)
{
    if (length < 0)
        return -1;
    return ::setsockopt(static_cast<int>(socket), level, option, value, static_cast<socklen_t>(length)) == 0 ? 0 : -1;
}

int SocketBase::getSocketOpt(std::uint64_t socket, int level, int option, void *value, int &length)
{
    if (length < 0)
        return -1;
    socklen_t size = static_cast<socklen_t>(length);
    if (::getsockopt(static_cast<int>(socket), level, option, value, &size) != 0)
        return -1;
    length = static_cast<int>(size);
    return 0;
}

} // namespace utils

#include "utils/network/UdpSocket.h"

#include "utils/log/UtilsLog.h"
#include "utils/network/IPv4Helper.h"
#include "utils/network/SocketUtil.h"
#include "utils/platform/Arp.h"
#include "utils/platform/SocketErrors.h"

#include <netinet/in.h>
#include <sys/socket.h>

#include <chrono>
#include <vector>

using namespace utils::platform;

UdpSocket::UdpSocket() = default;

UdpSocket::UdpSocket(std::uint64_t handle)
    : SocketBase(handle)
{
}

UdpSocket::UdpSocket(UdpSocket &&other) noexcept = default;

UdpSocket &UdpSocket::operator=(UdpSocket &&other) noexcept
{
    SocketBase::operator=(std::move(other));
    return *this;
}

UdpSocket::~UdpSocket() = default;

SdkError UdpSocket::open()
{
    close();
    if (isOpen())
        close();
    SdkError result = SdkError::Success;
    const int handle = ::socket(AF_INET, SOCK_DGRAM, 0);
    if (handle < 0) {
        setLastErr(kErrorInvalidHandle);
        result = SdkError::NotOpen;
    } else {
        setNativeSocket(static_cast<std::uint64_t>(handle));
        result = setNonBlock(true);
    }
    if (result != SdkError::Success)
        UTILS_LOG(LogLevel::Error, "udp socket open failed: %08x", static_cast<unsigned>(result));
    // Port-unreachable reports need not be switched off: Linux gives none on an unconnected
    // datagram socket.
    return result;
}

SdkError UdpSocket::setBroadcast(bool on) const
{
    const int value = on ? 1 : 0;
    return setOption(SOL_SOCKET, SO_BROADCAST, &value, sizeof(value));
}

SdkError UdpSocket::getBroadcast(bool &on) const
{
    int value = on ? 1 : 0;
    int length = sizeof(value);
    const SdkError result = getOption(SOL_SOCKET, SO_BROADCAST, &value, length);
    if (result == SdkError::Success)
        on = value > 0;
    return result;
}

SdkError UdpSocket::sendto(const void *data, std::int64_t &length, const SocketAddr &address)
{
    if (!isOpen()) {
        setLastErr(kErrorInvalidHandle);
        return SdkError::NotOpen;
    }
    in_addr parsed{};
    if (address.port == 0 || !utils::network::parseIPv4(address.ip, parsed)) {
        setLastErr(kErrorInvalidParameter);
        return SdkError::InvalidArgument;
    }
    const sockaddr_in record = utils::network::makeRecord(parsed, address.port);
    const auto *bytes = static_cast<const char *>(data);
    std::int64_t sent = 0;
    while (sent < length) {
        const ssize_t taken = ::sendto(fd(), bytes + sent, static_cast<std::size_t>(length - sent), MSG_NOSIGNAL,
                                       reinterpret_cast<const sockaddr *>(&record), sizeof(record));
        if (taken < 0) {
            setLastErr(utils::getSystemLastError());
            return SdkError::WriteFailed;
        }
        sent += taken;
    }
    length = sent;
    addSent(static_cast<std::uint64_t>(sent));
    setLastErr(0);
    return SdkError::Success;
}

SdkError UdpSocket::recvfrom(void *buffer, std::size_t &size, SocketAddr &address, std::uint32_t timeoutMs)
{
    if (!isOpen()) {
        setLastErr(kErrorInvalidHandle);
        return SdkError::NotOpen;
    }
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    std::uint32_t wait = timeoutMs;
    for (;;) {
        const SdkError ready = waitForRead(wait);
        if (ready != SdkError::Success)
            return ready;
        sockaddr_in sender{};
        socklen_t senderLength = sizeof(sender);
        const ssize_t received
            = ::recvfrom(fd(), buffer, size, 0, reinterpret_cast<sockaddr *>(&sender), &senderLength);
        if (received > 0) {
            address = utils::network::fromRecord(sender);
            size = static_cast<std::size_t>(received);
            addReceived(size);
            setLastErr(0);
            return SdkError::Success;
        }
        if (received < 0) {
            close();
            setLastErr(kWsaConnAborted);
            return SdkError::Aborted;
        }
        // An empty datagram carries nothing for anyone: drop it and wait on for the rest of
        // the time-out (0 still waits without limit).
        if (timeoutMs != 0) {
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
            if (left <= 0) {
                setLastErr(kErrorTimeout);
                return SdkError::Timeout;
            }
            wait = static_cast<std::uint32_t>(left);
        }
    }
}

SdkError UdpSocket::broadcast(UdpSocket &socket, const void *data, std::int64_t &length, std::uint16_t port,
                              bool allOnes)
{
    const SdkError permitted = socket.setBroadcast(true);
    if (permitted != SdkError::Success)
        return permitted;
    if (allOnes)
        return socket.sendto(data, length, SocketAddr("255.255.255.255", port));
    std::vector<utils::Interface> interfaces;
    if (utils::getNetworkInterfaces(interfaces, true) == 0) {
        UTILS_LOG(LogLevel::Error, "no available network, please check your network connection.");
        return SdkError::Failed;
    }
    bool reached = false;
    int lastFailure = 0;
    for (const utils::Interface &entry : interfaces) {
        if (socket.sendto(data, length, SocketAddr(entry.broadcastAddress.c_str(), port)) == SdkError::Success) {
            reached = true;
            continue;
        }
        lastFailure = socket.lastErrorCode();
        UTILS_LOG(LogLevel::Warning, "broadcast to %s failed: %s", entry.broadcastAddress.c_str(),
                  socket.getLastErr().c_str());
    }
    if (!reached) {
        // Not one network was reached: the search sent nothing.
        socket.setLastErr(lastFailure);
        return SdkError::WriteFailed;
    }
    return SdkError::Success;
}

ARPSocket::ARPSocket() = default;

ARPSocket::~ARPSocket() = default;

bool ARPSocket::isOpen() const
{
    return true;
}

void ARPSocket::close()
{
}

SdkError ARPSocket::sendArpPacket(std::uint32_t destination, std::uint32_t source, void *hardwareAddress,
                                  std::uint32_t &length)
{
    switch (sendArpRequest(destination, source, hardwareAddress, length)) {
    case 0:
        return SdkError::Success;
    case kErrorGenFailure:
    case kErrorBadNetName:
        return SdkError::NotFound;
    case kErrorInvalidParameter:
    case 1168:
    case 1784:
        return SdkError::InvalidArgument;
    case kErrorBufferOverflow:
        return SdkError::OutOfMemory;
    default:
        return SdkError::NotSupported;
    }
}

SdkError ARPSocket::sendArpPacket(std::string destination, std::string source, void *hardwareAddress,
                                  std::uint32_t &length)
{
    in_addr to{};
    in_addr from{};
    if (!utils::network::parseIPv4(destination, to) || !utils::network::parseIPv4(source, from))
        return SdkError::InvalidArgument;
    return sendArpPacket(to.s_addr, from.s_addr, hardwareAddress, length);
}

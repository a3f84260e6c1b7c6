#include "utils/network/TcpClient.h"

#include "utils/network/SocketUtil.h"
#include "utils/platform/SocketErrors.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

using namespace utils::platform;

TcpClient::TcpClient() = default;

TcpClient::TcpClient(std::uint64_t handle)
    : SocketBase(handle)
{
}

TcpClient::TcpClient(TcpClient &&other) noexcept = default;

TcpClient &TcpClient::operator=(TcpClient &&other) noexcept
{
    SocketBase::operator=(std::move(other));
    return *this;
}

TcpClient::~TcpClient()
{
    TcpClient::close();
}

SdkError TcpClient::open()
{
    if (isOpen())
        close();
    const int handle = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (handle < 0) {
        setLastErr(kErrorInvalidHandle);
        return SdkError::NotOpen;
    }
    setNativeSocket(static_cast<std::uint64_t>(handle));
    const SdkError mode = setNonBlock(true);
    if (mode != SdkError::Success)
        return mode;
    return setLinger(1, 0);
}

SdkError TcpClient::connect(const SocketAddr &address, std::uint32_t timeoutMs)
{
    in_addr parsed{};
    if (address.port == 0 || !utils::network::parseIPv4(address.ip, parsed)) {
        setLastErr(kErrorInvalidParameter);
        return SdkError::InvalidArgument;
    }
    if (!isOpen()) {
        setLastErr(kErrorInvalidHandle);
        return SdkError::NotOpen;
    }
    const sockaddr_in record = utils::network::makeRecord(parsed, address.port);
    if (::connect(fd(), reinterpret_cast<const sockaddr *>(&record), sizeof(record)) == 0)
        return SdkError::Success;
    const int error = utils::getSystemLastError();
    if (error == kWsaWouldBlock || error == kWsaAlready || error == kWsaIsConn)
        return waitForWrite(timeoutMs);
    setLastErr(error);
    return SdkError::Failed;
}

SdkError TcpClient::send(const void *data, std::size_t &length, std::uint32_t timeoutMs)
{
    if (data == nullptr || length == 0) {
        setLastErr(kErrorInvalidParameter);
        return SdkError::InvalidArgument;
    }
    if (!isOpen()) {
        setLastErr(kErrorInvalidHandle);
        return SdkError::NotOpen;
    }
    const auto *bytes = static_cast<const char *>(data);
    std::size_t sent = 0;
    // The send is tried before the wait: a socket with room in its buffer, the usual case,
    // then costs one call, and a full one waits as long as a wait-first order would.
    while (sent < length) {
        const ssize_t taken = ::send(fd(), bytes + sent, length - sent, MSG_NOSIGNAL);
        if (taken >= 0) {
            sent += static_cast<std::size_t>(taken);
            continue;
        }
        const int error = utils::getSystemLastError();
        if (error != kWsaWouldBlock) {
            close();
            setLastErr(error);
            return SdkError::WriteFailed;
        }
        const SdkError ready = waitForWrite(timeoutMs);
        if (ready != SdkError::Success)
            return ready;
    }
    length = sent;
    addSent(sent);
    setLastErr(0);
    return SdkError::Success;
}

SdkError TcpClient::recv(void *buffer, std::size_t &size, std::uint32_t timeoutMs)
{
    if (buffer == nullptr || size == 0) {
        setLastErr(kErrorInvalidParameter);
        return SdkError::InvalidArgument;
    }
    if (!isOpen()) {
        setLastErr(kErrorInvalidHandle);
        return SdkError::NotOpen;
    }
    // As in send, the receive is tried first and the wait only comes when nothing is pending.
    ssize_t received = ::recv(fd(), buffer, size, 0);
    if (received < 0 && utils::getSystemLastError() == kWsaWouldBlock) {
        const SdkError ready = waitForRead(timeoutMs);
        if (ready != SdkError::Success)
            return ready;
        received = ::recv(fd(), buffer, size, 0);
    }
    if (received > 0) {
        size = static_cast<std::size_t>(received);
        addReceived(size);
        setLastErr(0);
        return SdkError::Success;
    }
    close();
    if (received < 0) {
        setLastErr(kWsaConnAborted);
        return SdkError::Aborted;
    }
    setLastErr(kWsaConnReset);
    return SdkError::ConnectionClosed;
}

void TcpClient::clearRecvBuffer()
{
    if (waitForRead(1) != SdkError::Success)
        return;
    do {
        if (!isOpen()) {
            setLastErr(kErrorInvalidHandle);
            continue;
        }
        if (waitForRead(1) != SdkError::Success)
            continue;
        char scratch[1024];
        const ssize_t received = ::recv(fd(), scratch, sizeof(scratch), 0);
        if (received > 0) {
            addReceived(static_cast<std::uint64_t>(received));
            setLastErr(0);
            return;
        }
        close();
        setLastErr(received < 0 ? kWsaConnAborted : kWsaConnReset);
    } while (waitForRead(1) == SdkError::Success);
}

void TcpClient::close()
{
    if (isOpen()) {
        linger value{};
        int length = sizeof(value);
        // Only the receiving side is shut down: shutting down the sending side would send an
        // orderly end before the reset that linger 1/0 promises the peer.
        if (getSocketOpt(SOL_SOCKET, SO_LINGER, &value, length) == 0 && value.l_onoff != 0 && value.l_linger == 0)
            ::shutdown(fd(), SHUT_RD);
    } else {
        setLastErr(kErrorInvalidHandle);
    }
    SocketBase::close();
}

SdkError TcpClient::getFlag(int level, int option, bool &on) const
{
    int value = on ? 1 : 0;
    int length = sizeof(value);
    const SdkError result = getOption(level, option, &value, length);
    if (result == SdkError::Success)
        on = value > 0;
    return result;
}

SdkError TcpClient::setNoDelay(bool on) const
{
    const int value = on ? 1 : 0;
    return setOption(IPPROTO_TCP, TCP_NODELAY, &value, sizeof(value));
}

SdkError TcpClient::getNoDelay(bool &on) const
{
    return getFlag(IPPROTO_TCP, TCP_NODELAY, on);
}

SdkError TcpClient::setKeepalive(bool on) const
{
    const int value = on ? 1 : 0;
    return setOption(SOL_SOCKET, SO_KEEPALIVE, &value, sizeof(value));
}

SdkError TcpClient::getKeepalive(bool &on) const
{
    return getFlag(SOL_SOCKET, SO_KEEPALIVE, on);
}

SdkError TcpClient::setSendBufSize(int size) const
{
    return setOption(SOL_SOCKET, SO_SNDBUF, &size, sizeof(size));
}

SdkError TcpClient::getSendBufSize(int &size) const
{
    int value = 0;
    int length = sizeof(value);
    const SdkError result = getOption(SOL_SOCKET, SO_SNDBUF, &value, length);
    if (result == SdkError::Success)
        size = value;
    return result;
}

SdkError TcpClient::setLinger(std::uint16_t on, std::uint16_t seconds) const
{
    const linger value{on, seconds};
    return setOption(SOL_SOCKET, SO_LINGER, &value, sizeof(value));
}

SdkError TcpClient::getLinger(std::uint16_t &on, std::uint16_t &seconds) const
{
    linger value{};
    int length = sizeof(value);
    const SdkError result = getOption(SOL_SOCKET, SO_LINGER, &value, length);
    if (result == SdkError::Success) {
        on = static_cast<std::uint16_t>(value.l_onoff);
        seconds = static_cast<std::uint16_t>(value.l_linger);
    }
    return result;
}

TcpServer::TcpServer() = default;

TcpServer::TcpServer(std::uint64_t handle)
    : TcpClient(handle)
{
}

TcpServer::TcpServer(TcpServer &&other) noexcept = default;

TcpServer &TcpServer::operator=(TcpServer &&other) noexcept
{
    TcpClient::operator=(std::move(other));
    return *this;
}

TcpServer::~TcpServer() = default;

SdkError TcpServer::listen(const SocketAddr &address, int backlog)
{
    const SdkError bound = bind(address);
    if (bound != SdkError::Success)
        return bound;
    if (::listen(fd(), backlog) != 0) {
        setLastErr(utils::getSystemLastError());
        return SdkError::Failed;
    }
    setLastErr(0);
    return SdkError::Success;
}

SdkError TcpServer::accept(TcpClient &client, std::uint32_t timeoutMs)
{
    if (!isOpen()) {
        setLastErr(kErrorInvalidHandle);
        return SdkError::NotOpen;
    }
    const SdkError ready = waitForRead(timeoutMs);
    if (ready != SdkError::Success)
        return ready;
    sockaddr_in peer{};
    socklen_t length = sizeof(peer);
    const int handle = ::accept(fd(), reinterpret_cast<sockaddr *>(&peer), &length);
    if (handle < 0) {
        setLastErr(utils::getSystemLastError());
        return SdkError::Failed;
    }
    // Linux does not pass the listening socket's non-blocking mode on to the accepted one
    // (the linger setting it does).
    const int flags = ::fcntl(handle, F_GETFL, 0);
    if (flags >= 0)
        ::fcntl(handle, F_SETFL, flags | O_NONBLOCK);
    client.setNativeSocket(static_cast<std::uint64_t>(handle));
    setLastErr(0);
    return SdkError::Success;
}

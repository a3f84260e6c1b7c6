#include "BoardSocket.h"

#include "utils/network/IPv4Helper.h"

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <cerrno>
#include <chrono>
#include <cstring>

namespace transfer_detail {

// The utility socket with its descriptor in reach for poll and recvmsg.
class BoardSocket::Socket : public UdpSocket
{
public:
    int handle() const { return isOpen() ? fd() : -1; }
};

namespace {

constexpr const char *kAnyAddress = "0.0.0.0";

} // namespace

BoardSocket::BoardSocket()
    : m_main(new Socket)
    , m_companion(new Socket)
{
}

BoardSocket::~BoardSocket()
{
    close();
    delete m_main;
    delete m_companion;
}

SdkError BoardSocket::open(const std::string &localIp, std::uint16_t localPort, bool listenForBroadcasts)
{
    close();
    SdkError result = m_main->open();
    if (result != SdkError::Success)
        return result;
    if (listenForBroadcasts)
        m_main->setReuseAddr(true);
    result = m_main->bind(SocketAddr(localIp.c_str(), localPort));
    if (result != SdkError::Success)
        return result;
    m_localAddr = 0;
    utils::IPv4Helper::strIP2NetworkInt(localIp, m_localAddr);
    if (!listenForBroadcasts)
        return SdkError::Success;
    // Without the companion only unicast answers are heard, as before; that is no reason to fail.
    const int on = 1;
    if (m_companion->open() != SdkError::Success || m_companion->setReuseAddr(true) != SdkError::Success
        || m_companion->setSocketOpt(IPPROTO_IP, IP_PKTINFO, &on, sizeof on) != 0
        || m_companion->bind(SocketAddr(kAnyAddress, m_main->getLocalAddr().port)) != SdkError::Success)
        m_companion->close();
    return SdkError::Success;
}

SdkError BoardSocket::setBroadcast(bool on)
{
    return m_main->setBroadcast(on);
}

SdkError BoardSocket::sendto(const void *data, std::int64_t &length, const SocketAddr &to)
{
    return m_main->sendto(data, length, to);
}

SdkError BoardSocket::receive(void *buffer, std::size_t &size, std::uint32_t timeoutMs)
{
    if (m_main->handle() < 0)
        return SdkError::NotOpen;
    // Broadcasts of other interfaces that the companion drops do not lengthen the wait.
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        int wait = -1;
        if (timeoutMs != 0) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
            wait = left > 0 ? static_cast<int>(left) : 0;
        }
        pollfd fds[2] = {{m_main->handle(), POLLIN, 0}, {m_companion->handle(), POLLIN, 0}};
        const int ready = ::poll(fds, m_companion->handle() >= 0 ? 2 : 1, wait);
        if (ready == 0)
            return SdkError::Timeout;
        if (ready < 0) {
            if (errno == EINTR)
                continue;
            return SdkError::Failed;
        }
        if (fds[0].revents & POLLIN) {
            const ssize_t got = ::recv(m_main->handle(), buffer, size, 0);
            if (got <= 0)
                return SdkError::Aborted;
            size = static_cast<std::size_t>(got);
            return SdkError::Success;
        }
        if (fds[1].revents & POLLIN) {
            char control[CMSG_SPACE(sizeof(in_pktinfo))];
            iovec io{buffer, size};
            msghdr message{};
            message.msg_iov = &io;
            message.msg_iovlen = 1;
            message.msg_control = control;
            message.msg_controllen = sizeof control;
            const ssize_t got = ::recvmsg(m_companion->handle(), &message, 0);
            if (got <= 0)
                continue;
            // Keep only what arrived on our interface; unicast to our address is the main
            // socket's, so this is a broadcast.
            bool ours = false;
            for (cmsghdr *c = CMSG_FIRSTHDR(&message); c != nullptr; c = CMSG_NXTHDR(&message, c)) {
                if (c->cmsg_level == IPPROTO_IP && c->cmsg_type == IP_PKTINFO) {
                    in_pktinfo info;
                    std::memcpy(&info, CMSG_DATA(c), sizeof info);
                    ours = info.ipi_spec_dst.s_addr == m_localAddr;
                }
            }
            if (!ours)
                continue;
            size = static_cast<std::size_t>(got);
            return SdkError::Success;
        }
        if (fds[0].revents & (POLLERR | POLLHUP | POLLNVAL))
            return SdkError::Failed;
    }
}

std::string BoardSocket::lastError()
{
    return m_main->getLastErr();
}

void BoardSocket::close()
{
    m_main->close();
    m_companion->close();
}

} // namespace transfer_detail

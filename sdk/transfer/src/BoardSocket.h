#pragma once

// The socket of one discovery, bind or address request. On Linux a datagram sent to
// 255.255.255.255 is not handed to a socket bound to an interface's own address, only to one on
// 0.0.0.0; a board that answers by broadcast would go unheard. So besides the socket bound to
// (interface address, port) a second one listens on (0.0.0.0, same port) and keeps only the
// datagrams that arrived on that interface. Requests leave through the bound address's device.

#include "utils/network/SocketAddr.h"
#include "utils/network/UdpSocket.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace transfer_detail {

class BoardSocket
{
public:
    BoardSocket();
    ~BoardSocket();
    BoardSocket(const BoardSocket &) = delete;
    BoardSocket &operator=(const BoardSocket &) = delete;

    // Opens and binds to (localIp, localPort); listenForBroadcasts adds the 0.0.0.0 companion.
    SdkError open(const std::string &localIp, std::uint16_t localPort, bool listenForBroadcasts);
    SdkError setBroadcast(bool on);
    SdkError sendto(const void *data, std::int64_t &length, const SocketAddr &to);
    // One datagram from either socket, waiting up to timeoutMs (0: without limit). size: in the
    // buffer's size, out the datagram's length.
    SdkError receive(void *buffer, std::size_t &size, std::uint32_t timeoutMs);
    std::string lastError();
    void close();

private:
    class Socket;
    Socket *m_main;
    Socket *m_companion;
    std::uint32_t m_localAddr = 0; // network byte order
};

} // namespace transfer_detail

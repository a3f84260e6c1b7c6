#pragma once

// The library's datagram socket, with the broadcast of one datagram to every local network,
// and the ARP request that asks whether an address answers on a local network.

#include "utils/network/SocketBase.h"

#include <cstddef>
#include <cstdint>
#include <string>

class UTILS_EXPORT UdpSocket : public utils::SocketBase
{
public:
    UdpSocket();
    explicit UdpSocket(std::uint64_t handle);
    UdpSocket(UdpSocket &&other) noexcept;
    UdpSocket &operator=(UdpSocket &&other) noexcept;
    ~UdpSocket() override;

    SdkError open();
    SdkError setBroadcast(bool on) const;
    SdkError getBroadcast(bool &on) const;
    // length: in the bytes to send, out the bytes sent.
    SdkError sendto(const void *data, std::int64_t &length, const SocketAddr &address);
    // One datagram; size: in the buffer's size, out the datagram's length. Empty datagrams are
    // dropped and the wait goes on for the rest of the time-out.
    SdkError recvfrom(void *buffer, std::size_t &size, SocketAddr &address, std::uint32_t timeoutMs);

    // To 255.255.255.255 with allOnes, else to the broadcast address of every local Ethernet
    // and wireless network. 0x220003 when no network's send succeeded.
    static SdkError broadcast(UdpSocket &socket, const void *data, std::int64_t &length, std::uint16_t port,
                              bool allOnes);
};

class UTILS_EXPORT ARPSocket : public utils::SocketBase
{
public:
    ARPSocket();
    ~ARPSocket() override;

    bool isOpen() const override;
    void close() override;

    // Both addresses in network byte order; source 0 lets the system choose. length: in the
    // buffer's size (at least 6), out the bytes of the hardware address.
    SdkError sendArpPacket(std::uint32_t destination, std::uint32_t source, void *hardwareAddress,
                           std::uint32_t &length);
    SdkError sendArpPacket(std::string destination, std::string source, void *hardwareAddress,
                           std::uint32_t &length);
};

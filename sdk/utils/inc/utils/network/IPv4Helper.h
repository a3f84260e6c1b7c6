#pragma once

// IPv4 numbers and texts, masks, broadcast addresses and the special-purpose ranges, and the
// machine's Ethernet and wireless adapters.

#include "utils_export.h"

#include <cstdint>
#include <string>
#include <vector>

namespace utils {

enum class IPAddrType : std::uint16_t {
    None = 0,
    ThisNetwork = 0x0001,
    Private10 = 0x0002,
    SharedAddress = 0x0004,
    Loopback = 0x0008,
    LinkLocal = 0x0010,
    Private172 = 0x0020,
    ProtocolAssignments = 0x0040,
    TestNet1 = 0x0080,
    Relay6to4 = 0x0100,
    Private192 = 0x0200,
    Benchmarking = 0x0400,
    TestNet2 = 0x0800,
    TestNet3 = 0x1000,
    Multicast = 0x2000,
    Reserved = 0x4000,
    LimitedBroadcast = 0x8000,
};

enum class IPAddrCategory : std::uint16_t {
    None = 0,
    ClassA = 0x000F,
    ClassB = 0x0030,
    ClassC = 0x1FC0,
    ClassD = 0x2000,
    ClassE = 0x4000,
};

// Host order: 10.0.0.1 is 0x0A000001. Network order: the bytes in transmission order.
namespace IPv4Helper {

UTILS_EXPORT std::uint32_t maskToCIDR(std::uint32_t mask);
UTILS_EXPORT std::uint32_t CIDRToMask(std::uint32_t prefix);
UTILS_EXPORT std::uint32_t getBroadcastAddress(std::uint32_t address, std::uint32_t mask);
UTILS_EXPORT bool getBroadcastAddress(const std::string &address, const std::string &mask, std::string &out);
// The first range of the table holding the address wins.
UTILS_EXPORT IPAddrType getAddressType(std::uint32_t address);
UTILS_EXPORT IPAddrType getAddressType(std::uint32_t address, std::uint32_t mask);
UTILS_EXPORT IPAddrCategory getAddressCategory(std::uint32_t address);
UTILS_EXPORT IPAddrCategory getAddressCategory(std::uint32_t address, std::uint32_t mask);
UTILS_EXPORT bool isPrivateIPAddress(std::uint32_t address);
UTILS_EXPORT bool isPrivateIPAddress(const std::string &address);
UTILS_EXPORT bool isPublicIPAddress(std::uint32_t address);
UTILS_EXPORT bool isPublicIPAddress(const std::string &address);
UTILS_EXPORT bool strIP2NetworkInt(const std::string &text, std::uint32_t &out);
UTILS_EXPORT bool networkIntIP2str(std::uint32_t address, std::string &out);
UTILS_EXPORT bool strIP2HostInt(const std::string &text, std::uint32_t &out);
UTILS_EXPORT bool hostIntIP2str(std::uint32_t address, std::string &out);
// Both in network order; source 0 asks from any interface.
UTILS_EXPORT bool isIPAddressExist(std::uint32_t destination, std::uint32_t source);

} // namespace IPv4Helper

struct UTILS_EXPORT Interface
{
    std::string ipAddress;
    std::string macAddress;
    std::string subnetMask;
    std::string description;
    std::string broadcastAddress;
    std::uint32_t mtu = 0;
    std::uint8_t type = 0; // 0 unknown, 1 Ethernet, 2 wireless, 3 loopback

    void reset() { *this = Interface(); }
    std::string getTypeString() const;
};

// Appends the machine's Ethernet and wireless adapters (with withAddressOnly, only those with
// an IPv4 address) and answers the list's size, or 0 when the system cannot be asked.
UTILS_EXPORT std::size_t getNetworkInterfaces(std::vector<Interface> &list, bool withAddressOnly);

} // namespace utils

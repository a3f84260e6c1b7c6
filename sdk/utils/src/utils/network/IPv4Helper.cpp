#include "utils/network/IPv4Helper.h"

#include "utils/network/UdpSocket.h"

#include <arpa/inet.h>
#include <netinet/in.h>

namespace utils::IPv4Helper {

namespace {

struct Range
{
    std::uint32_t address;
    std::uint32_t mask;
};

// Row i has the type 1 << i.
constexpr Range kRanges[] = {
    {0x00000000, 0xFF000000}, // 0.0.0.0/8
    {0x0A000000, 0xFF000000}, // 10.0.0.0/8
    {0x64400000, 0xFFC00000}, // 100.64.0.0/10
    {0x7F000000, 0xFF000000}, // 127.0.0.0/8
    {0xA9FE0000, 0xFFFF0000}, // 169.254.0.0/16
    {0xAC100000, 0xFFF00000}, // 172.16.0.0/12
    {0xC0000000, 0xFFFFFF00}, // 192.0.0.0/24
    {0xC0000200, 0xFFFFFF00}, // 192.0.2.0/24
    {0xC0586300, 0xFFFFFF00}, // 192.88.99.0/24
    {0xC0A80000, 0xFFFF0000}, // 192.168.0.0/16
    {0xC6120000, 0xFFFE0000}, // 198.18.0.0/15
    {0xC6336400, 0xFFFFFF00}, // 198.51.100.0/24
    {0xCB007100, 0xFFFFFF00}, // 203.0.113.0/24
    {0xE0000000, 0xF0000000}, // 224.0.0.0/4
    {0xF0000000, 0xF0000000}, // 240.0.0.0/4
    {0xFFFFFFFF, 0xFFFFFFFF}, // 255.255.255.255/32
};

constexpr std::uint16_t kPrivateTypes = 0x0222;
constexpr std::uint16_t kPublicTypes = 0xFDDD;

constexpr IPAddrCategory kCategories[] = {IPAddrCategory::ClassA, IPAddrCategory::ClassB, IPAddrCategory::ClassC,
                                          IPAddrCategory::ClassD, IPAddrCategory::ClassE};

IPAddrCategory categoryOf(IPAddrType type)
{
    for (IPAddrCategory category : kCategories) {
        if ((static_cast<std::uint16_t>(type) & static_cast<std::uint16_t>(category)) != 0)
            return category;
    }
    return IPAddrCategory::None;
}

IPAddrType findType(std::uint32_t address, std::uint32_t longestPrefix)
{
    for (unsigned i = 0; i < std::size(kRanges); ++i) {
        if ((address & kRanges[i].mask) == kRanges[i].address && maskToCIDR(kRanges[i].mask) <= longestPrefix)
            return static_cast<IPAddrType>(1u << i);
    }
    return IPAddrType::None;
}

bool typeIn(IPAddrType type, std::uint16_t mask)
{
    return (static_cast<std::uint16_t>(type) & mask) != 0;
}

} // namespace

std::uint32_t maskToCIDR(std::uint32_t mask)
{
    std::uint32_t count = 0;
    while (count < 32 && (mask & (0x80000000u >> count)) != 0)
        ++count;
    return count;
}

std::uint32_t CIDRToMask(std::uint32_t prefix)
{
    if (prefix == 0 || prefix > 32)
        return 0;
    return ~std::uint32_t{0} << (32 - prefix);
}

std::uint32_t getBroadcastAddress(std::uint32_t address, std::uint32_t mask)
{
    return (address & mask) | ~mask;
}

bool getBroadcastAddress(const std::string &address, const std::string &mask, std::string &out)
{
    std::uint32_t hostAddress = 0;
    std::uint32_t hostMask = 0;
    if (!strIP2HostInt(address, hostAddress) || !strIP2HostInt(mask, hostMask))
        return false;
    return hostIntIP2str(getBroadcastAddress(hostAddress, hostMask), out);
}

IPAddrType getAddressType(std::uint32_t address)
{
    return findType(address, 32);
}

IPAddrType getAddressType(std::uint32_t address, std::uint32_t mask)
{
    return findType(address, maskToCIDR(mask));
}

IPAddrCategory getAddressCategory(std::uint32_t address)
{
    return categoryOf(getAddressType(address));
}

IPAddrCategory getAddressCategory(std::uint32_t address, std::uint32_t mask)
{
    return categoryOf(getAddressType(address, mask));
}

bool isPrivateIPAddress(std::uint32_t address)
{
    return typeIn(getAddressType(address), kPrivateTypes);
}

bool isPrivateIPAddress(const std::string &address)
{
    std::uint32_t host = 0;
    return strIP2HostInt(address, host) && isPrivateIPAddress(host);
}

bool isPublicIPAddress(std::uint32_t address)
{
    return typeIn(getAddressType(address), kPublicTypes);
}

bool isPublicIPAddress(const std::string &address)
{
    std::uint32_t host = 0;
    return strIP2HostInt(address, host) && isPublicIPAddress(host);
}

bool strIP2NetworkInt(const std::string &text, std::uint32_t &out)
{
    in_addr parsed{};
    if (inet_pton(AF_INET, text.c_str(), &parsed) != 1)
        return false;
    out = parsed.s_addr;
    return true;
}

bool networkIntIP2str(std::uint32_t address, std::string &out)
{
    in_addr value{};
    value.s_addr = address;
    out.assign(16, '\0');
    if (inet_ntop(AF_INET, &value, out.data(), static_cast<socklen_t>(out.size())) == nullptr)
        return false;
    out.resize(out.find('\0'));
    return true;
}

bool strIP2HostInt(const std::string &text, std::uint32_t &out)
{
    std::uint32_t network = 0;
    if (!strIP2NetworkInt(text, network))
        return false;
    out = ntohl(network);
    return true;
}

bool hostIntIP2str(std::uint32_t address, std::string &out)
{
    return networkIntIP2str(htonl(address), out);
}

bool isIPAddressExist(std::uint32_t destination, std::uint32_t source)
{
    ARPSocket arp;
    unsigned char hardware[16] = {};
    std::uint32_t length = sizeof(hardware);
    return arp.sendArpPacket(destination, source, hardware, length) == SdkError::Success;
}

} // namespace utils::IPv4Helper

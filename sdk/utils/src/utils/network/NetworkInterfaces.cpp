#include "utils/network/IPv4Helper.h"

#include "utils/log/UtilsLog.h"
#include "utils/network/SocketBase.h"

#include <ifaddrs.h>
#include <linux/if_packet.h>
#include <net/if.h>
#include <net/if_arp.h>
#include <netinet/in.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace utils {

namespace {

// Adapter kinds, as the interface table numbers them.
constexpr int kKindEthernet = 6;
constexpr int kKindWireless = 71;
constexpr int kKindLoopback = 24;

constexpr const char *kTypeNames[] = {"Unknown Interface", "Ethernet", "Wireless Adaptor", "Loopback"};

struct Adapter
{
    std::string name;
    unsigned short hardwareType = 0;
    unsigned char hardware[8] = {};
    unsigned hardwareLength = 0;
    bool hasAddress = false;
    in_addr address{};
    in_addr mask{};
};

bool exists(const std::string &path)
{
    struct stat info{};
    return ::stat(path.c_str(), &info) == 0;
}

int adapterKind(const Adapter &adapter)
{
    if (adapter.hardwareType == ARPHRD_LOOPBACK)
        return kKindLoopback;
    if (adapter.hardwareType != ARPHRD_ETHER)
        return 0;
    const std::string folder = "/sys/class/net/" + adapter.name;
    if (exists(folder + "/wireless") || exists(folder + "/phy80211"))
        return kKindWireless;
    return kKindEthernet;
}

std::uint8_t typeOfKind(int kind)
{
    switch (kind) {
    case kKindEthernet:
        return 1;
    case kKindWireless:
        return 2;
    case kKindLoopback:
        return 3;
    default:
        return 0;
    }
}

std::string macText(const Adapter &adapter)
{
    if (adapter.hardwareLength == 0)
        return "00:00:00:00:00:00";
    std::string text;
    char part[4];
    for (unsigned i = 0; i < adapter.hardwareLength; ++i) {
        std::snprintf(part, sizeof(part), "%02X:", adapter.hardware[i]);
        text += part;
    }
    text.pop_back();
    return text;
}

// The MTU as the calling thread's network namespace sees it.
bool readMtu(int probe, const std::string &name, std::uint32_t &mtu)
{
    ifreq request{};
    if (name.size() >= sizeof(request.ifr_name))
        return false;
    std::memcpy(request.ifr_name, name.c_str(), name.size());
    if (::ioctl(probe, SIOCGIFMTU, &request) != 0)
        return false;
    mtu = static_cast<std::uint32_t>(request.ifr_mtu);
    return true;
}

Adapter &adapterNamed(std::vector<Adapter> &adapters, const char *name)
{
    for (Adapter &adapter : adapters) {
        if (adapter.name == name)
            return adapter;
    }
    adapters.push_back({});
    adapters.back().name = name;
    return adapters.back();
}

} // namespace

std::string Interface::getTypeString() const
{
    return type < std::size(kTypeNames) ? kTypeNames[type] : kTypeNames[0];
}

std::size_t getNetworkInterfaces(std::vector<Interface> &list, bool withAddressOnly)
{
    ifaddrs *entries = nullptr;
    if (::getifaddrs(&entries) != 0) {
        UTILS_LOG(LogLevel::Error, "getifaddrs failed, 0x%08x", static_cast<unsigned>(getSystemLastError()));
        return 0;
    }
    // The system's order is that of the link entries, which come first.
    std::vector<Adapter> adapters;
    for (const ifaddrs *entry = entries; entry != nullptr; entry = entry->ifa_next) {
        if (entry->ifa_addr == nullptr || entry->ifa_name == nullptr)
            continue;
        if (entry->ifa_addr->sa_family == AF_PACKET) {
            Adapter &adapter = adapterNamed(adapters, entry->ifa_name);
            const auto *link = reinterpret_cast<const sockaddr_ll *>(entry->ifa_addr);
            adapter.hardwareType = link->sll_hatype;
            adapter.hardwareLength = std::min<unsigned>(link->sll_halen, sizeof(adapter.hardware));
            std::memcpy(adapter.hardware, link->sll_addr, adapter.hardwareLength);
        } else if (entry->ifa_addr->sa_family == AF_INET) {
            Adapter &adapter = adapterNamed(adapters, entry->ifa_name);
            if (adapter.hasAddress)
                continue;
            adapter.hasAddress = true;
            adapter.address = reinterpret_cast<const sockaddr_in *>(entry->ifa_addr)->sin_addr;
            if (entry->ifa_netmask != nullptr)
                adapter.mask = reinterpret_cast<const sockaddr_in *>(entry->ifa_netmask)->sin_addr;
        }
    }
    ::freeifaddrs(entries);

    const int probe = ::socket(AF_INET, SOCK_DGRAM, 0);
    if (probe < 0) {
        UTILS_LOG(LogLevel::Error, "interface query failed, 0x%08x", static_cast<unsigned>(getSystemLastError()));
        return 0;
    }
    for (const Adapter &adapter : adapters) {
        const int kind = adapterKind(adapter);
        if (kind != kKindEthernet && kind != kKindWireless)
            continue;
        const std::uint32_t hostAddress = ntohl(adapter.address.s_addr);
        if (withAddressOnly && (hostAddress & 0xFF000000u) == 0)
            continue;
        Interface record;
        record.macAddress = macText(adapter);
        record.description = adapter.name;
        if (!IPv4Helper::networkIntIP2str(adapter.address.s_addr, record.ipAddress)
            || !IPv4Helper::networkIntIP2str(adapter.mask.s_addr, record.subnetMask))
            continue;
        if (!readMtu(probe, adapter.name, record.mtu))
            continue;
        record.type = typeOfKind(kind);
        const std::uint32_t hostMask = ntohl(adapter.mask.s_addr);
        if (!IPv4Helper::hostIntIP2str(IPv4Helper::getBroadcastAddress(hostAddress, hostMask),
                                       record.broadcastAddress))
            continue;
        list.push_back(std::move(record));
    }
    ::close(probe);
    return list.size();
}

} // namespace utils

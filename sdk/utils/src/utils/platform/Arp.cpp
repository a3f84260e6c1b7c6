#include "utils/platform/Arp.h"

#include "utils/platform/SocketErrors.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace utils::platform {

namespace {

constexpr unsigned kArpComplete = 0x2; // ATF_COM: the entry holds an answer
constexpr std::uint16_t kProbePort = 9; // discard
constexpr auto kAnswerWait = std::chrono::milliseconds(1000);
constexpr auto kPollStep = std::chrono::milliseconds(10);

// The calling thread's own table: a thread may live in a network namespace of its own.
std::ifstream openArpTable()
{
    std::ifstream table("/proc/thread-self/net/arp");
    if (!table.is_open())
        table.open("/proc/net/arp");
    return table;
}

bool lookUp(const std::string &address, unsigned char (&mac)[6])
{
    std::ifstream table = openArpTable();
    std::string line;
    std::getline(table, line); // the heading
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        std::string ip;
        std::string hardwareType;
        std::string flags;
        std::string hardware;
        if (!(fields >> ip >> hardwareType >> flags >> hardware) || ip != address)
            continue;
        if ((std::strtoul(flags.c_str(), nullptr, 16) & kArpComplete) == 0)
            continue;
        unsigned bytes[6];
        if (std::sscanf(hardware.c_str(), "%2x:%2x:%2x:%2x:%2x:%2x", &bytes[0], &bytes[1], &bytes[2], &bytes[3],
                        &bytes[4], &bytes[5])
            != 6)
            continue;
        for (int i = 0; i < 6; ++i)
            mac[i] = static_cast<unsigned char>(bytes[i]);
        return true;
    }
    return false;
}

// One datagram to the address makes the kernel resolve it.
bool sendProbe(std::uint32_t destination, std::uint32_t source)
{
    const int probe = ::socket(AF_INET, SOCK_DGRAM, 0);
    if (probe < 0)
        return false;
    bool sent = true;
    if (source != 0) {
        sockaddr_in local{};
        local.sin_family = AF_INET;
        local.sin_addr.s_addr = source;
        sent = ::bind(probe, reinterpret_cast<const sockaddr *>(&local), sizeof(local)) == 0;
    }
    if (sent) {
        sockaddr_in peer{};
        peer.sin_family = AF_INET;
        peer.sin_port = htons(kProbePort);
        peer.sin_addr.s_addr = destination;
        const char byte = 0;
        sent = ::sendto(probe, &byte, 1, MSG_NOSIGNAL, reinterpret_cast<const sockaddr *>(&peer), sizeof(peer)) == 1;
    }
    ::close(probe);
    return sent;
}

} // namespace

int sendArpRequest(std::uint32_t destination, std::uint32_t source, void *buffer, std::uint32_t &length)
{
    if (buffer == nullptr || destination == 0)
        return kErrorInvalidParameter;
    if (length < 6)
        return kErrorBufferOverflow;
    char text[INET_ADDRSTRLEN] = {};
    in_addr address{};
    address.s_addr = destination;
    if (inet_ntop(AF_INET, &address, text, sizeof(text)) == nullptr)
        return kErrorInvalidParameter;
    if (!sendProbe(destination, source))
        return kErrorBadNetName;
    const auto deadline = std::chrono::steady_clock::now() + kAnswerWait;
    unsigned char mac[6];
    for (;;) {
        if (lookUp(text, mac)) {
            std::memcpy(buffer, mac, sizeof(mac));
            length = sizeof(mac);
            return 0;
        }
        if (std::chrono::steady_clock::now() >= deadline)
            return kErrorBadNetName;
        std::this_thread::sleep_for(kPollStep);
    }
}

} // namespace utils::platform

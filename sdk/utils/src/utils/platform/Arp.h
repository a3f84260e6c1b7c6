#pragma once

// The ARP request of the platform: whether an IPv4 address answers on a local network, and
// its hardware address.

#include <cstdint>

namespace utils::platform {

// Both addresses in network order; source 0 lets the system choose the interface. Answers a
// Windows error number: 0 with the address in the buffer and length 6, 67 when no answer came
// within a second, 111 for a buffer below 6 bytes, 87 for a null buffer or no destination.
int sendArpRequest(std::uint32_t destination, std::uint32_t source, void *buffer, std::uint32_t &length);

} // namespace utils::platform

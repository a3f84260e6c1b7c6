#pragma once

// The IPv4 records the sockets hand the platform.

#include "utils/network/SocketAddr.h"

#include <netinet/in.h>

#include <string>

namespace utils::network {

// Dotted IPv4 text; "255.255.255.255" is the limited broadcast address.
bool parseIPv4(const std::string &text, in_addr &out);
sockaddr_in makeRecord(in_addr address, std::uint16_t port);
SocketAddr fromRecord(const sockaddr_in &record);

} // namespace utils::network

#pragma once

// An IPv4 endpoint as text and port. The text is only parsed when a socket uses it, so any
// text may be stored.

#include "utils_export.h"

#include <cstdint>
#include <string>

struct UTILS_EXPORT SocketAddr
{
    std::string ip = "0.0.0.0";
    std::uint16_t port = 0;

    SocketAddr() = default;
    SocketAddr(const char *ip, std::uint16_t port);
    SocketAddr(std::string &&ip, std::uint16_t port);
    SocketAddr(const SocketAddr &) = default;
    SocketAddr(SocketAddr &&) noexcept = default;
    SocketAddr &operator=(const SocketAddr &) = default;
    SocketAddr &operator=(SocketAddr &&) noexcept = default;

    // "ip:port": the text before the first colon and the decimal number after it (leading
    // digits, 0 when there are none). A number outside 0-65535 gives port 0, which every
    // operation that needs a peer refuses, rather than a wrapped port nobody asked for. Text
    // without a colon gives "0.0.0.0":0.
    static SocketAddr fromString(const std::string &text);

    // "ip:port", at most 31 characters.
    std::string toString() const;
};

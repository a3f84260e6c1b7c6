#pragma once

// Windows sockets need a start-up call before use; BSD sockets do not. These stand-ins keep
// the version grant of WSAStartup (up to 2.2, nothing below 1.0) and do nothing else.

#include "utils_export.h"

#include <cstdint>

namespace utils::platform {

// The version word: low byte major, high byte minor.
constexpr std::uint16_t winSockVersion(std::uint8_t major, std::uint8_t minor)
{
    return static_cast<std::uint16_t>(major | (minor << 8));
}

// 0 and the granted version, or a non-zero error when the version is below 1.0.
UTILS_EXPORT int wsaStartup(std::uint16_t requested, std::uint16_t &granted);
UTILS_EXPORT int wsaCleanup();

} // namespace utils::platform

#pragma once

// Host and network (big-endian) byte order for the board frames. The conversions are inline
// so that a frame loop compiles to plain byte swaps; the library exports each of them as well.

#include "utils_export.h"

#include <arpa/inet.h>
#include <cstdint>

namespace utils {

// Decided once while the library loads, from the lowest-addressed byte of the integer 1.
UTILS_EXPORT bool isLittleEndian();
UTILS_EXPORT bool isBigEndian();

UTILS_EXPORT inline std::uint32_t ut_htonl(std::uint32_t value)
{
    return htonl(value);
}

UTILS_EXPORT inline std::uint32_t ut_ntohl(std::uint32_t value)
{
    return ntohl(value);
}

UTILS_EXPORT inline std::uint16_t ut_htons(std::uint16_t value)
{
    return htons(value);
}

UTILS_EXPORT inline std::uint16_t ut_ntohs(std::uint16_t value)
{
    return ntohs(value);
}

// The eight bytes reversed, whatever the host's order.
UTILS_EXPORT inline std::uint64_t ut_htonll(std::uint64_t value)
{
    return __builtin_bswap64(value);
}

UTILS_EXPORT inline std::uint64_t ut_ntohll(std::uint64_t value)
{
    return ut_htonll(value);
}

} // namespace utils

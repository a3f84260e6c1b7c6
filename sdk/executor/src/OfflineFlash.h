#pragma once

// What both generations' offline programs share: the document table entries a program starts
// with, the serial flash's limits and the little-endian fields of the protocol-7 list commands.

#include "executor/ExecutorTypes.h"

#include <cstdint>
#include <vector>

namespace offlineflash {

inline constexpr std::size_t kDocuments = 8;
inline constexpr std::uint16_t kParamCmd = 0x0260; // to 0x0263, two documents each
inline constexpr unsigned kSector = 4096;
inline constexpr unsigned kPage = 256;
inline constexpr unsigned kHighestSector = 0x7FF000;
inline constexpr unsigned kHighestPage = 0x7FFF00;
inline constexpr std::uint8_t kSectorErase = 0x20;
inline constexpr std::uint8_t kPageProgram = 0x02;
// The free buffer a page write waits for (the wait adds its own margin).
inline constexpr unsigned kPageRoom = 65536;

// Eight entries: the caller's first eight, the rest zero.
inline std::vector<OfflineParam> eightEntries(const std::vector<OfflineParam> &given)
{
    std::vector<OfflineParam> out(kDocuments);
    for (std::size_t i = 0; i < given.size() && i < kDocuments; ++i)
        out[i] = given[i];
    return out;
}

inline bool sectorAddressOk(unsigned address)
{
    return address % kSector == 0 && address <= kHighestSector;
}

inline bool pageOk(unsigned address, unsigned length)
{
    return address % kPage == 0 && address <= kHighestPage && length == kPage;
}

inline void putLe32(std::uint8_t *at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

inline void putBe(std::uint8_t *at, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        at[i] = static_cast<std::uint8_t>(value >> (8 * (bytes - 1 - i)));
}

} // namespace offlineflash

#pragma once

// The board's EEPROM, moved in chunks of at most 32 bytes with busy polling, and the user area
// above the header: its descriptor (size and CRC-32 of the data) and the data. The two board
// generations differ only in the packets of the two chunk primitives.

#include <cstdint>

class Executor;
class Transfer;

namespace eeprom {

enum class Generation { P5, P7 };

// The executor's bookkeeping of the user area.
struct UserArea
{
    std::uint32_t &base;
    std::uint32_t &limit;
    std::uint32_t &dataSize;
    std::uint32_t &dataCrc;
};

bool writeBytes(Transfer *transfer, Generation gen, std::uint32_t limit, std::uint16_t address,
                const unsigned char *data, std::uint16_t length);
bool readBytes(Transfer *transfer, Generation gen, std::uint32_t limit, std::uint16_t address, unsigned char *data,
               std::uint16_t length);

bool getUserRamInfo(Executor &executor, UserArea area, unsigned &start, unsigned &size);
bool getUserDataSize(Executor &executor, UserArea area, unsigned &size);
bool setDescriptor(Executor &executor, UserArea area, std::uint32_t size, std::uint32_t check);
bool writeUserData(Executor &executor, UserArea area, const unsigned char *data, std::uint32_t length);
bool readUserData(Executor &executor, UserArea area, Generation gen, unsigned char *data, std::uint32_t length);

// The CRC-32 of the data, read back from its hexadecimal text.
std::uint32_t checkValue(const unsigned char *data, std::uint32_t length);

} // namespace eeprom

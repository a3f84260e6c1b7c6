#include "utils/ByteOrder.h"

#include <cstring>

namespace utils {

namespace {

bool lowestByteIsOne()
{
    const std::uint32_t one = 1;
    unsigned char lowest = 0;
    std::memcpy(&lowest, &one, 1);
    return lowest == 1;
}

const bool kHostIsLittleEndian = lowestByteIsOne();

// Emits the inline conversions here too, so callers that take them from the library's
// symbol table find them.
using Convert32 = std::uint32_t (*)(std::uint32_t);
using Convert16 = std::uint16_t (*)(std::uint16_t);
using Convert64 = std::uint64_t (*)(std::uint64_t);
[[gnu::used]] const Convert32 kExported32[] = {&ut_htonl, &ut_ntohl};
[[gnu::used]] const Convert16 kExported16[] = {&ut_htons, &ut_ntohs};
[[gnu::used]] const Convert64 kExported64[] = {&ut_htonll, &ut_ntohll};

} // namespace

bool isLittleEndian()
{
    return kHostIsLittleEndian;
}

bool isBigEndian()
{
    return !kHostIsLittleEndian;
}

} // namespace utils

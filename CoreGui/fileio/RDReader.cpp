#include "fileio/RDReader.h"

namespace {

constexpr int kInt35Bytes = 5;
constexpr uint32_t kInt14Sign = 0x2000;
constexpr uint32_t kInt14Extension = 0xE000;

} // namespace

RDReader &RDReader::reset()
{
    data = nullptr;
    length = 0;
    position = 0;
    return *this;
}

void RDReader::init(const uint8_t *bytes, int32_t size)
{
    data = bytes;
    length = size > 0 ? size : 0;
    position = 0;
}

int32_t RDReader::readInt35()
{
    uint32_t value = nextByte();
    for (int i = 1; i < kInt35Bytes; ++i)
        value = (value << 7) | nextByte();
    return int32_t(value);
}

int16_t RDReader::readInt14()
{
    uint32_t raw = uint32_t(nextByte()) << 7;
    raw |= nextByte();
    if (raw & kInt14Sign)
        raw |= kInt14Extension;
    return int16_t(uint16_t(raw & 0xFFFF));
}

#pragma once
// A cursor over the plain bytes of a Ruida job file: single bytes, look-ahead, and the format's
// two packed numbers (groups of 7 bits, most significant first). It never owns, copies or
// changes the bytes; the buffer must outlive it. Beyond the end every byte reads as 0 and the
// position stops at the length, numbers included, so a record cut short never reads outside.

#include <cstdint>

struct RDReader
{
    const uint8_t *data = nullptr;
    int32_t length = 0;
    int32_t position = 0;

    RDReader &reset();
    void init(const uint8_t *bytes, int32_t size);

    // The next byte; 0 at the end, position unchanged. Inline: the walk calls it per byte.
    uint8_t nextByte()
    {
        if (position < 0 || position >= length)
            return 0;
        return data[position++];
    }
    // The byte at position + offset, 0 beyond the end; position unchanged.
    uint8_t peekByte(int32_t offset) const
    {
        if (offset < 0 || position < 0 || offset >= length - position)
            return 0;
        return data[position + offset];
    }
    int32_t remaining() const { return length > position ? length - position : 0; }
    // Five bytes combined whole (not masked) into 32 bits, higher bits lost. Inline, as the
    // walk reads one or two numbers per record; a number that is all there is read without
    // a check per byte.
    int32_t readInt35()
    {
        if (holds(kInt35Bytes)) {
            const uint8_t *bytes = data + position;
            position += kInt35Bytes;
            uint32_t value = bytes[0];
            for (int i = 1; i < kInt35Bytes; ++i)
                value = (value << 7) | bytes[i];
            return int32_t(value);
        }
        uint32_t value = nextByte();
        for (int i = 1; i < kInt35Bytes; ++i)
            value = (value << 7) | nextByte();
        return int32_t(value);
    }
    // Two bytes as a 14-bit two's-complement number, sign-extended to 16 bits.
    int16_t readInt14()
    {
        uint32_t raw;
        if (holds(kInt14Bytes)) {
            raw = (uint32_t(data[position]) << 7) | data[position + 1];
            position += kInt14Bytes;
        } else {
            raw = uint32_t(nextByte()) << 7;
            raw |= nextByte();
        }
        if (raw & kInt14Sign)
            raw |= kInt14Extension;
        return int16_t(uint16_t(raw & 0xFFFF));
    }

private:
    // Whether count bytes lie between the position and the end.
    bool holds(int32_t count) const { return position >= 0 && length - position >= count; }

    static constexpr int kInt14Bytes = 2;
    static constexpr int kInt35Bytes = 5;
    static constexpr uint32_t kInt14Sign = 0x2000;
    static constexpr uint32_t kInt14Extension = 0xE000;
};

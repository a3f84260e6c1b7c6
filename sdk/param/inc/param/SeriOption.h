#pragma once

// The 64-bit word at the start of every parameter document file: how the payload after it is
// encoded. Only the low byte is read; bits 8-63 are stored as given and ignored on reading.

#include <cstdint>

union SeriOption
{
    enum Encoding : std::uint8_t { Base64 = 0, Xor = 1, Lzma = 2, Aes = 3 };
    enum AesVariant : std::uint8_t { Aes128Cbc = 0, Aes192Cbc = 1, Aes128Ecb = 2, Aes192Ecb = 3 };

    struct Bits
    {
        std::uint64_t encoding : 4;   // an Encoding; 4-15 are refused
        std::uint64_t aesVariant : 2; // an AesVariant, with the Aes encoding only
        std::uint64_t keySlot : 2;    // the key, with the Xor and Aes encodings
        std::uint64_t rest : 56;

        Bits() : encoding(0), aesVariant(0), keySlot(0), rest(0) {}
        Bits(const Bits &other) = default;
        Bits &operator=(const Bits &other) = default;
        // Moving in a setting takes the three fields only; the target keeps its other bits.
        Bits &operator=(Bits &&other) noexcept
        {
            encoding = other.encoding;
            aesVariant = other.aesVariant;
            keySlot = other.keySlot;
            return *this;
        }
    };

    SeriOption() : value(0) {}
    explicit SeriOption(std::uint64_t word) : value(word) {}
    SeriOption(const SeriOption &other) : value(other.value) {}
    SeriOption(SeriOption &&other) noexcept : value(other.value) {}
    SeriOption &operator=(const SeriOption &other)
    {
        value = other.value;
        return *this;
    }
    SeriOption &operator=(SeriOption &&other) noexcept
    {
        value = other.value;
        return *this;
    }
    ~SeriOption() {}

    static SeriOption make(Encoding encoding, unsigned keySlot = 0, AesVariant variant = Aes128Cbc)
    {
        SeriOption option;
        option.bits.encoding = encoding;
        option.bits.keySlot = keySlot & 3u;
        option.bits.aesVariant = variant;
        return option;
    }

    std::uint64_t value;
    Bits bits;
};

static_assert(sizeof(SeriOption) == 8);

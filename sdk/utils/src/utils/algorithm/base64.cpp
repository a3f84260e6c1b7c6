#include "utils/algorithm/base64.h"

#include <new>

namespace utils::algorithm::base64 {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr char kPad = '=';
constexpr unsigned char kNotInAlphabet = 0xFF;

struct DecodeTable
{
    unsigned char value[256] = {};
};

constexpr DecodeTable makeDecodeTable()
{
    DecodeTable t;
    for (unsigned char &v : t.value)
        v = kNotInAlphabet;
    for (unsigned i = 0; i < 64; ++i)
        t.value[static_cast<unsigned char>(kAlphabet[i])] = static_cast<unsigned char>(i);
    return t;
}

constexpr DecodeTable kDecode = makeDecodeTable();

// Each 12-bit half of a 3-byte group as its two characters, so a group takes two lookups.
struct PairTable
{
    char pair[4096][2] = {};
};

constexpr PairTable makePairTable()
{
    PairTable t;
    for (unsigned i = 0; i < 4096; ++i) {
        t.pair[i][0] = kAlphabet[i >> 6];
        t.pair[i][1] = kAlphabet[i & 0x3F];
    }
    return t;
}

constexpr PairTable kPairs = makePairTable();

// The 6-bit value of a character already moved to its place in a 24-bit group, one table per
// place; a character outside the alphabet sets bit 24 in every table.
constexpr std::uint32_t kForeign = 1u << 24;

struct PlacedTable
{
    std::uint32_t place[4][256] = {};
};

constexpr PlacedTable makePlacedTable()
{
    PlacedTable t;
    for (unsigned c = 0; c < 256; ++c) {
        const unsigned char v = kDecode.value[c];
        for (unsigned p = 0; p < 4; ++p)
            t.place[p][c] = v == kNotInAlphabet ? kForeign : std::uint32_t{v} << (18 - 6 * p);
    }
    return t;
}

constexpr PlacedTable kPlaced = makePlacedTable();

// Decodes from the start of the text until the first "=" or character outside the alphabet
// (the pad character is outside it too), writing at most capacity bytes.
void decodeInto(const char *text, std::uint64_t n, unsigned char *out, std::uint64_t capacity)
{
    std::uint64_t written = 0;
    std::uint64_t i = 0;
    // Whole groups of four alphabet characters while three more bytes fit; one test of the
    // foreign bit covers all four characters.
    const auto *chars = reinterpret_cast<const unsigned char *>(text);
    while (i + 4 <= n && written + 3 <= capacity) {
        const std::uint32_t group = kPlaced.place[0][chars[i]] | kPlaced.place[1][chars[i + 1]] |
                                    kPlaced.place[2][chars[i + 2]] | kPlaced.place[3][chars[i + 3]];
        if ((group & kForeign) != 0)
            break;
        out[written] = static_cast<unsigned char>(group >> 16);
        out[written + 1] = static_cast<unsigned char>(group >> 8);
        out[written + 2] = static_cast<unsigned char>(group);
        written += 3;
        i += 4;
    }

    // The rest one character at a time, up to the stop and the capacity.
    std::uint32_t group = 0;
    unsigned count = 0;
    auto put = [&](unsigned char byte) {
        if (written < capacity)
            out[written++] = byte;
    };
    for (; i < n && written < capacity; ++i) {
        const unsigned char v = kDecode.value[static_cast<unsigned char>(text[i])];
        if (v == kNotInAlphabet)
            break;
        group = (group << 6) | v;
        if (++count == 4) {
            put(static_cast<unsigned char>(group >> 16));
            put(static_cast<unsigned char>(group >> 8));
            put(static_cast<unsigned char>(group));
            group = 0;
            count = 0;
        }
    }
    // A final group of k = 2 or 3 characters carries k - 1 bytes; one character carries none.
    if (count == 2) {
        put(static_cast<unsigned char>(group >> 4));
    } else if (count == 3) {
        put(static_cast<unsigned char>(group >> 10));
        put(static_cast<unsigned char>(group >> 2));
    }
}

} // namespace

std::uint64_t encodeResultLen(std::uint64_t n)
{
    return (n / 3 + (n % 3 != 0 ? 1 : 0)) * 4;
}

std::uint64_t decodeResultLen(const char *text, std::uint64_t n)
{
    if (n == 0 || n % 4 != 0 || text == nullptr)
        return 0;
    std::uint64_t needed = n / 4 * 3;
    if (text[n - 1] == kPad) {
        --needed;
        if (text[n - 2] == kPad)
            --needed;
    }
    return needed;
}

std::string encode(const unsigned char *data, std::uint64_t length)
{
    std::string text;
    if (data == nullptr || length == 0)
        return text;
    try {
        // Sized once, exactly, and written in place.
        text.resize(encodeResultLen(length));
    } catch (const std::exception &) {
        return {};
    }
    char *out = text.data();
    std::uint64_t i = 0;
    for (; i + 3 <= length; i += 3) {
        const std::uint32_t group = (std::uint32_t{data[i]} << 16) | (std::uint32_t{data[i + 1]} << 8) | data[i + 2];
        const char *high = kPairs.pair[group >> 12];
        const char *low = kPairs.pair[group & 0xFFF];
        out[0] = high[0];
        out[1] = high[1];
        out[2] = low[0];
        out[3] = low[1];
        out += 4;
    }
    const std::uint64_t rest = length - i;
    if (rest != 0) {
        const std::uint32_t group = (std::uint32_t{data[i]} << 16) | (rest == 2 ? std::uint32_t{data[i + 1]} << 8 : 0);
        out[0] = kAlphabet[group >> 18];
        out[1] = kAlphabet[(group >> 12) & 0x3F];
        out[2] = rest == 2 ? kAlphabet[(group >> 6) & 0x3F] : kPad;
        out[3] = kPad;
    }
    return text;
}

std::string encode(const char *data, std::uint64_t length)
{
    return encode(reinterpret_cast<const unsigned char *>(data), length);
}

std::string encode(const std::string &bytes)
{
    return encode(bytes.data(), bytes.size());
}

SdkError decode(const char *text, std::uint64_t n, void *out, std::uint64_t &outLength)
{
    const std::uint64_t needed = decodeResultLen(text, n);
    if (out == nullptr) {
        outLength = needed;
        return needed != 0 ? SdkError::Success : SdkError::ParseFailed;
    }
    if (needed > outLength) {
        outLength = needed;
        return SdkError::OutOfMemory;
    }
    if (text != nullptr)
        decodeInto(text, n, static_cast<unsigned char *>(out), outLength);
    return SdkError::Success;
}

std::string decode(const char *text, std::uint64_t n)
{
    std::uint64_t needed = decodeResultLen(text, n);
    if (needed == 0)
        return {};
    std::string bytes;
    try {
        bytes.assign(needed, '\0');
    } catch (const std::exception &) {
        return {};
    }
    if (decode(text, n, bytes.data(), needed) != SdkError::Success)
        return {};
    return bytes;
}

std::string decode(const std::string &text)
{
    return decode(text.data(), text.size());
}

} // namespace utils::algorithm::base64

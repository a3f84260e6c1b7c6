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

// Decodes from the start of the text until the first "=" or character outside the alphabet
// (the pad character is outside it too), writing at most capacity bytes.
void decodeInto(const char *text, std::uint64_t n, unsigned char *out, std::uint64_t capacity)
{
    std::uint64_t written = 0;
    std::uint32_t group = 0;
    unsigned count = 0;
    auto put = [&](unsigned char byte) {
        if (written < capacity)
            out[written++] = byte;
    };
    for (std::uint64_t i = 0; i < n && written < capacity; ++i) {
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
        text.reserve(encodeResultLen(length));
    } catch (const std::exception &) {
        return {};
    }
    std::uint64_t i = 0;
    for (; i + 3 <= length; i += 3) {
        const std::uint32_t group = (std::uint32_t{data[i]} << 16) | (std::uint32_t{data[i + 1]} << 8) | data[i + 2];
        const char chars[4] = {kAlphabet[group >> 18], kAlphabet[(group >> 12) & 0x3F], kAlphabet[(group >> 6) & 0x3F],
                               kAlphabet[group & 0x3F]};
        text.append(chars, 4);
    }
    const std::uint64_t rest = length - i;
    if (rest == 1) {
        const std::uint32_t group = std::uint32_t{data[i]} << 16;
        const char chars[4] = {kAlphabet[group >> 18], kAlphabet[(group >> 12) & 0x3F], kPad, kPad};
        text.append(chars, 4);
    } else if (rest == 2) {
        const std::uint32_t group = (std::uint32_t{data[i]} << 16) | (std::uint32_t{data[i + 1]} << 8);
        const char chars[4] = {kAlphabet[group >> 18], kAlphabet[(group >> 12) & 0x3F], kAlphabet[(group >> 6) & 0x3F],
                               kPad};
        text.append(chars, 4);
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

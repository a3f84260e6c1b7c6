#include "utils/algorithm/lzma.h"

#include <lzma.h>

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <new>

namespace utils::algorithm::lzma {

namespace {

constexpr std::size_t kPropsSize = 5;
constexpr std::size_t kLengthOffset = kPropsSize;
constexpr std::size_t kLengthSize = 8;
constexpr std::size_t kHeaderSize = kPropsSize + kLengthSize;
// Zero bytes after the stream, part of the block layout.
constexpr std::size_t kTrailerSize = 5;

constexpr std::uint32_t kPreset = 0;
constexpr std::uint32_t kDictSize = 4096;
constexpr std::uint32_t kLiteralContextBits = 3;
constexpr std::uint32_t kLiteralPositionBits = 0;
constexpr std::uint32_t kPositionBits = 2;
constexpr std::uint32_t kNiceLength = 32;

// The first output buffer of decompress; it doubles from there up to the block's length.
constexpr std::uint64_t kFirstOutputChunk = 16 * 1024;
// The dictionary of a first decoding pass, and its growth on each further pass.
constexpr std::uint64_t kFirstDictionaryCap = 1024 * 1024;
constexpr std::uint64_t kDictionaryCapGrowth = 4;

struct StreamGuard
{
    lzma_stream stream = LZMA_STREAM_INIT;
    ~StreamGuard() { lzma_end(&stream); }
};

struct OptionsGuard
{
    void *options = nullptr;
    ~OptionsGuard() { std::free(options); }
};


// Decodes one raw stream of expected bytes; produced tells how far it got.
std::string decodeStream(const lzma_filter *filters, const unsigned char *in, std::uint64_t inLength,
                         std::uint64_t expected, std::uint64_t &produced)
{
    produced = 0;
    try {
        StreamGuard guard;
        if (lzma_raw_decoder(&guard.stream, filters) != LZMA_OK)
            return {};
        guard.stream.next_in = in;
        guard.stream.avail_in = static_cast<std::size_t>(inLength);

        // The output grows while the stream produces bytes, never past the length field.
        std::string result;
        for (;;) {
            produced = guard.stream.total_out;
            if (produced == result.size() && produced < expected) {
                const std::uint64_t grown = std::min<std::uint64_t>(
                    expected, std::max<std::uint64_t>(kFirstOutputChunk, 2 * static_cast<std::uint64_t>(result.size())));
                if (grown > std::numeric_limits<std::size_t>::max() / 2)
                    return {};
                result.resize(static_cast<std::size_t>(grown));
            }
            guard.stream.next_out = reinterpret_cast<std::uint8_t *>(result.data()) + produced;
            guard.stream.avail_out = result.size() - static_cast<std::size_t>(produced);
            const std::size_t inBefore = guard.stream.avail_in;
            const lzma_ret ret = lzma_code(&guard.stream, LZMA_FINISH);
            const std::uint64_t before = produced;
            produced = guard.stream.total_out;
            if (ret == LZMA_STREAM_END) {
                if (produced != expected)
                    return {};
                result.resize(static_cast<std::size_t>(expected));
                return result;
            }
            // A corrupt stream, or one cut short: the decoder can go no further.
            if (ret != LZMA_OK || (guard.stream.avail_in == inBefore && produced == before))
                return {};
        }
    } catch (const std::exception &) {
        return {};
    }
}

} // namespace

std::string compress(const unsigned char *data, std::uint64_t length)
{
    if (data == nullptr && length != 0)
        return {};
    // Room for the stream: the input, a third more, and 128 bytes.
    const std::uint64_t capacity = length + length / 3 + 128;
    if (length > std::numeric_limits<std::uint64_t>::max() / 2 ||
        capacity > std::numeric_limits<std::size_t>::max() - kHeaderSize - kTrailerSize)
        return {};

    lzma_options_lzma options{};
    if (lzma_lzma_preset(&options, kPreset))
        return {};
    options.dict_size = kDictSize;
    options.lc = kLiteralContextBits;
    options.lp = kLiteralPositionBits;
    options.pb = kPositionBits;
    options.nice_len = kNiceLength;
    options.mode = LZMA_MODE_FAST;
    // No end marker: the length field tells the decoder where the stream ends.
    options.ext_flags = 0;
    lzma_filter filters[] = {{LZMA_FILTER_LZMA1EXT, &options}, {LZMA_VLI_UNKNOWN, nullptr}};

    try {
        std::string block(static_cast<std::size_t>(capacity) + kHeaderSize + kTrailerSize, '\0');
        auto *bytes = reinterpret_cast<std::uint8_t *>(block.data());

        std::uint32_t propsSize = 0;
        if (lzma_properties_size(&propsSize, &filters[0]) != LZMA_OK || propsSize != kPropsSize ||
            lzma_properties_encode(&filters[0], bytes) != LZMA_OK)
            return {};
        for (std::size_t i = 0; i < kLengthSize; ++i)
            bytes[kLengthOffset + i] = static_cast<std::uint8_t>(length >> (8 * i));

        StreamGuard guard;
        if (lzma_raw_encoder(&guard.stream, filters) != LZMA_OK)
            return {};
        guard.stream.next_in = data;
        guard.stream.avail_in = static_cast<std::size_t>(length);
        guard.stream.next_out = bytes + kHeaderSize;
        guard.stream.avail_out = static_cast<std::size_t>(capacity);
        lzma_ret ret = LZMA_OK;
        while (ret == LZMA_OK) {
            ret = lzma_code(&guard.stream, LZMA_FINISH);
            if (ret == LZMA_OK && guard.stream.avail_out == 0)
                return {};
        }
        if (ret != LZMA_STREAM_END)
            return {};
        block.resize(kHeaderSize + static_cast<std::size_t>(guard.stream.total_out) + kTrailerSize);
        block.shrink_to_fit();
        return block;
    } catch (const std::exception &) {
        return {};
    }
}

std::string decompress(const unsigned char *data, std::uint64_t length)
{
    if (data == nullptr || length < kHeaderSize)
        return {};
    std::uint64_t expected = 0;
    for (std::size_t i = 0; i < kLengthSize; ++i)
        expected |= std::uint64_t{data[kLengthOffset + i]} << (8 * i);
    if (expected == 0 || expected == LZMA_VLI_UNKNOWN)
        return {};

    lzma_filter filters[] = {{LZMA_FILTER_LZMA1EXT, nullptr}, {LZMA_VLI_UNKNOWN, nullptr}};
    if (lzma_properties_decode(&filters[0], nullptr, data, kPropsSize) != LZMA_OK)
        return {};
    OptionsGuard optionsGuard;
    optionsGuard.options = filters[0].options;
    auto *options = static_cast<lzma_options_lzma *>(filters[0].options);
    options->ext_flags = LZMA_LZMA1EXT_ALLOW_EOPM;
    lzma_set_ext_size(*options, expected);

    // A match never reaches before the first byte, so a dictionary larger than the output is
    // never used. The header's dictionary size is not trusted with memory either: the first
    // pass caps it, and only a stream that has already produced more than the cap, and then
    // failed, is tried again with a larger one, so the dictionary stays within a few times the
    // output actually made.
    const std::uint64_t wanted = std::max<std::uint64_t>(std::min<std::uint64_t>(options->dict_size, expected),
                                                         LZMA_DICT_SIZE_MIN);
    std::uint64_t cap = kFirstDictionaryCap;
    for (;;) {
        const std::uint64_t dictionary = std::min(wanted, cap);
        options->dict_size = static_cast<std::uint32_t>(dictionary);
        std::uint64_t produced = 0;
        std::string result = decodeStream(filters, data + kHeaderSize, length - kHeaderSize, expected, produced);
        if (!result.empty() || dictionary == wanted || produced <= dictionary)
            return result;
        cap *= kDictionaryCapGrowth;
    }
}

} // namespace utils::algorithm::lzma

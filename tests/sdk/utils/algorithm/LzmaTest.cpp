/*
 * Tests the LZMA block format without outside tools: its layout, round trips, refusal of broken
 * blocks and behaviour under random damage. A block is 5 bytes of properties, an 8-byte length,
 * the stream and 5 zero bytes, and the helpers read or forge the length in place. Refusal shows as
 * an empty string, the same result that a valid empty block gives. The generators are seeded with
 * constants, so a failing case comes back in the next run.
 */
#include "utils/algorithm/lzma.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <random>
#include <string>

namespace lzma = utils::algorithm::lzma;

namespace {

std::string compress(const std::string &data)
{
    return lzma::compress(reinterpret_cast<const unsigned char *>(data.data()), data.size());
}

std::string decompress(const std::string &block)
{
    return lzma::decompress(reinterpret_cast<const unsigned char *>(block.data()), block.size());
}

std::string randomBytes(std::mt19937 &rng, std::size_t n)
{
    std::string out(n, '\0');
    for (char &c : out)
        c = static_cast<char>(rng());
    return out;
}

// Text shaped like a parameter document: repeated keys with varying numbers.
std::string documentText(std::mt19937 &rng, std::size_t n)
{
    static const char *const keys[] = {"\"power\"", "\"speed\"", "\"frequency\"", "\"passes\"", "\"name\""};
    std::string out;
    while (out.size() < n)
        out += std::string(keys[rng() % 5]) + ": " + std::to_string(rng() % 10000) + ",\n";
    // Cuts the last line so that the text is exactly n bytes long.
    out.resize(n);
    return out;
}

// Reads bytes 5 to 12, lowest first, so the block must have at least 13 bytes. The cast to
// unsigned char keeps a byte of 0x80 or more from being sign-extended over the higher ones.
std::uint64_t lengthField(const std::string &block)
{
    std::uint64_t value = 0;
    for (int i = 0; i < 8; ++i)
        value |= std::uint64_t{static_cast<unsigned char>(block[5 + i])} << (8 * i);
    return value;
}

// Works on a copy, so one valid block can serve as the base of many forged ones. It needs at least
// 13 bytes as well.
std::string withLengthField(std::string block, std::uint64_t value)
{
    for (int i = 0; i < 8; ++i)
        block[5 + i] = static_cast<char>(value >> (8 * i));
    return block;
}

// The highest resident size of the process so far, which Linux reports in KiB. It never falls, so
// a difference between two readings shows only growth beyond the earlier peak.
long peakRssKiB()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

} // namespace

TEST(Lzma, BlockLayout)
{
    std::mt19937 rng(1);
    for (std::size_t n : {0u, 1u, 300u, 70000u}) {
        SCOPED_TRACE(n);
        const std::string block = compress(documentText(rng, n));
        // 13 bytes of header plus 5 of trailer, the least that the substr calls below can rely on.
        ASSERT_GE(block.size(), 18u);
        EXPECT_EQ(block.substr(0, 5), std::string("\x5D\x00\x10\x00\x00", 5));
        EXPECT_EQ(lengthField(block), n);
        EXPECT_EQ(block.substr(block.size() - 5), std::string(5, '\0'));
    }
    // Little-endian, byte by byte.
    const std::string block = compress(std::string(0x010203, 'a'));
    // The length 0x010203 has three different bytes, so a wrong byte order can't pass: the field
    // must read 03 02 01 and then zeros.
    EXPECT_EQ(block.substr(5, 8), std::string("\x03\x02\x01\x00\x00\x00\x00\x00", 8));
    EXPECT_EQ(decompress(compress("")), "");
}

TEST(Lzma, RoundTripsRandomAndCompressibleData)
{
    std::mt19937 rng(2);
    // Besides tiny inputs, the sizes sit just below, at and just above 4096, the dictionary size
    // in the header, and 65536.
    const std::size_t sizes[] = {0, 1, 2, 13, 100, 4095, 4096, 4097, 65535, 65536, 65537, 300000, 1u << 20};
    for (std::size_t n : sizes) {
        for (bool compressible : {false, true}) {
            SCOPED_TRACE(std::to_string(n) + (compressible ? " text" : " random"));
            const std::string data = compressible ? documentText(rng, n) : randomBytes(rng, n);
            const std::string block = compress(data);
            ASSERT_FALSE(block.empty());
            // The capacity rule: never more than a third over the input, plus the fixed parts.
            EXPECT_LE(block.size(), n + n / 3 + 128 + 18);
            // Short inputs are exempt because the 18 fixed bytes weigh too much there.
            if (compressible && n >= 4096) {
                EXPECT_LT(block.size(), n / 2);
            }
            EXPECT_EQ(decompress(block), data);
        }
    }
}

// Every broken block gives the empty result; none of them may cost memory on the word of the
// length field or the dictionary size.
TEST(Lzma, RefusesBrokenBlocks)
{
    std::mt19937 rng(3);
    const std::string data = documentText(rng, 5000);
    const std::string block = compress(data);
    // The bare stream: the block without its 13 bytes of header and 5 of trailer. Only its length
    // is used, to place the cuts below.
    const std::string stream = block.substr(13, block.size() - 18);
    const std::string small = randomBytes(rng, 100);
    const std::string smallBlock = compress(small);

    std::string badProps = block;
    // The properties byte is (pb * 5 + lp) * 9 + lc with at most 4, 4 and 8, so 224 is the largest
    // valid value and 225 the first invalid one.
    badProps[0] = static_cast<char>(225);
    // A forged dictionary of 4 GiB over a stream that is cut short.
    std::string hugeDictionary = smallBlock.substr(0, smallBlock.size() - 10);
    // Bytes 1 to 4 hold the dictionary size. The length is then forged to 2^40 as well, so that
    // neither field limits the other.
    hugeDictionary.replace(1, 4, "\xFF\xFF\xFF\xFF");
    hugeDictionary = withLengthField(hugeDictionary, 1ull << 40);
    struct Case { const char *name; std::string input; std::string result; };
    // The declared length must match the stream exactly, so even one byte short refuses the block
    // instead of giving truncated data. What follows the stream doesn't matter: extra bytes and a
    // missing trailer both decode.
    const Case cases[] = {
        {"12 bytes", block.substr(0, 12), ""},
        {"header only", block.substr(0, 13), ""},
        {"stream cut in half", block.substr(0, 13 + stream.size() / 2), ""},
        {"stream without its last byte", block.substr(0, 13 + stream.size() - 1), ""},
        {"props byte above 224", badProps, ""},
        {"length 0", withLengthField(block, 0), ""},
        {"length one short", withLengthField(block, data.size() - 1), ""},
        {"2^60 over 100 bytes", withLengthField(smallBlock, 1ull << 60), ""},
        {"all ones", withLengthField(smallBlock, ~0ull), ""},
        {"4 GiB dictionary, cut stream", hugeDictionary, ""},
        {"bytes appended", block + "trailing bytes", data},
        {"no trailer", block.substr(0, block.size() - 5), data},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Read anew for each case, so that a case answers only for its own growth. The limit of 64
        // * 1024 KiB is 64 MiB, far below what the forged sizes ask for.
        const long before = peakRssKiB();
        EXPECT_EQ(decompress(c.input), c.result);
        EXPECT_LT(peakRssKiB() - before, 64 * 1024);
    }
    // A null pointer with a non-zero length gives the empty result too.
    EXPECT_EQ(lzma::decompress(nullptr, 100), "");
}

// Random damage to valid blocks: every answer is either empty or exactly as long as the
// length field says, and the sanitizers see nothing.
TEST(Lzma, SurvivesMutatedBlocks)
{
    std::mt19937 rng(4);
    std::vector<std::string> blocks;
    for (std::size_t n : {0u, 40u, 700u, 3000u})
        blocks.push_back(compress(documentText(rng, n)));
    blocks.push_back(compress(randomBytes(rng, 500)));
    constexpr int kMutations = 100000;
    int decoded = 0;
    for (int i = 0; i < kMutations; ++i) {
        // A fresh copy of one of the five base blocks in turn, so damage doesn't build up from one
        // round to the next.
        std::string block = blocks[static_cast<std::size_t>(i) % blocks.size()];
        const int edits = 1 + static_cast<int>(rng() % 4);
        for (int e = 0; e < edits; ++e) {
            switch (rng() % 4) {
            case 0:
                block[rng() % block.size()] = static_cast<char>(rng());
                break;
            case 1:
                block[rng() % block.size()] ^= static_cast<char>(1u << (rng() % 8));
                break;
            case 2:
                // Cuts to any length from 0 to the full size. An empty block is refilled with one
                // byte, because a further edit in the same round takes a remainder by
                // block.size().
                block.resize(rng() % (block.size() + 1));
                if (block.empty())
                    block = "x";
                break;
            default:
                block += randomBytes(rng, rng() % 16);
                break;
            }
        }
        const std::string result = decompress(block);
        // Only non-empty results are held to the length field; an empty one may be a refusal or
        // the valid empty base block.
        if (!result.empty()) {
            ++decoded;
            // Must come before lengthField, which reads up to byte 12.
            ASSERT_GE(block.size(), 13u);
            ASSERT_EQ(result.size(), lengthField(block));
        }
    }
    // Damage past the stream leaves blocks readable: some must have decoded.
    EXPECT_GT(decoded, 0);
}

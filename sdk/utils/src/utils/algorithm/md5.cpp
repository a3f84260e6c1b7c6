/*
 * Computes the MD5 digest of a memory range, string or file and returns it as 32 uppercase hex
 * digits. The public functions turn away null and empty input; digestText then runs the full
 * 64-byte chunks through processChunk straight from the input, and the padded tail from a local
 * buffer. A State carries the four registers from chunk to chunk, so chunks must be processed in
 * order. An empty string is the result both for input that can't be read and for empty input.
 */
#include "utils/algorithm/md5.h"

#include "utils/filesystem/mmfile.h"
#include "utils/filesystem/path.h"

#include <cstring>

namespace utils::algorithm::md5 {

namespace {

constexpr std::size_t kChunkSize = 64;
constexpr std::size_t kDigestSize = 16;
constexpr char kHexDigits[] = "0123456789ABCDEF";

// T[i] = floor(2^32 * |sin(i + 1)|).
constexpr std::uint32_t kSines[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391,
};

// s must be from 1 to 31: with 0 the right shift would be by 32, which is undefined for a 32-bit
// value. The shifts used here run from 4 to 23.
constexpr std::uint32_t rotl(std::uint32_t x, unsigned s)
{
    return (x << s) | (x >> (32 - s));
}

struct State
{
    std::uint32_t a = 0x67452301;
    std::uint32_t b = 0xefcdab89;
    std::uint32_t c = 0x98badcfe;
    std::uint32_t d = 0x10325476;
};

void processChunk(State &state, const unsigned char *chunk)
{
    std::uint32_t x[16];
    for (unsigned i = 0; i < 16; ++i) {
        // Assembling the word byte by byte makes the result independent of the host's byte order
        // and of the chunk's alignment: 01 02 03 04 becomes 0x04030201.
        x[i] = std::uint32_t{chunk[4 * i]} | (std::uint32_t{chunk[4 * i + 1]} << 8) |
               (std::uint32_t{chunk[4 * i + 2]} << 16) | (std::uint32_t{chunk[4 * i + 3]} << 24);
    }
    std::uint32_t a = state.a, b = state.b, c = state.c, d = state.d;
    // The four rounds, each of 16 steps in groups of four so that the registers rotate by
    // renaming; the message word of step i is g(i) of its round.
    auto step = [](std::uint32_t &w, std::uint32_t next, std::uint32_t f, std::uint32_t word, std::uint32_t sine,
                   unsigned shift) { w = next + rotl(w + f + word + sine, shift); };
    // Each step overwrites its first register and the next step reads the new value, so the four
    // lines can't be reordered.
    for (unsigned i = 0; i < 16; i += 4) {
        step(a, b, (b & c) | (~b & d), x[i], kSines[i], 7);
        step(d, a, (a & b) | (~a & c), x[i + 1], kSines[i + 1], 12);
        step(c, d, (d & a) | (~d & b), x[i + 2], kSines[i + 2], 17);
        step(b, c, (c & d) | (~c & a), x[i + 3], kSines[i + 3], 22);
    }
    for (unsigned i = 16; i < 32; i += 4) {
        // The index visits the words in this round's own order: i = 16 gives words 1, 6, 11 and 0.
        step(a, b, (b & d) | (c & ~d), x[(5 * i + 1) % 16], kSines[i], 5);
        step(d, a, (a & c) | (b & ~c), x[(5 * i + 6) % 16], kSines[i + 1], 9);
        step(c, d, (d & b) | (a & ~b), x[(5 * i + 11) % 16], kSines[i + 2], 14);
        step(b, c, (c & a) | (d & ~a), x[(5 * i + 16) % 16], kSines[i + 3], 20);
    }
    for (unsigned i = 32; i < 48; i += 4) {
        // Here i = 32 gives words 5, 8, 11 and 14.
        step(a, b, b ^ c ^ d, x[(3 * i + 5) % 16], kSines[i], 4);
        step(d, a, a ^ b ^ c, x[(3 * i + 8) % 16], kSines[i + 1], 11);
        step(c, d, d ^ a ^ b, x[(3 * i + 11) % 16], kSines[i + 2], 16);
        step(b, c, c ^ d ^ a, x[(3 * i + 14) % 16], kSines[i + 3], 23);
    }
    for (unsigned i = 48; i < 64; i += 4) {
        // Here i = 48 gives words 0, 7, 14 and 5.
        step(a, b, c ^ (b | ~d), x[(7 * i) % 16], kSines[i], 6);
        step(d, a, b ^ (a | ~c), x[(7 * i + 7) % 16], kSines[i + 1], 10);
        step(c, d, a ^ (d | ~b), x[(7 * i + 14) % 16], kSines[i + 2], 15);
        step(b, c, d ^ (c | ~a), x[(7 * i + 21) % 16], kSines[i + 3], 21);
    }
    // The working registers are added to the state the chunk began with, modulo 2^32; storing them
    // over it would break the chaining MD5 relies on.
    state.a += a;
    state.b += b;
    state.c += c;
    state.d += d;
}

std::string digestText(const unsigned char *data, std::uint64_t length)
{
    State state;
    std::uint64_t offset = 0;
    for (; offset + kChunkSize <= length; offset += kChunkSize)
        processChunk(state, data + offset);

    // The tail, the 0x80 marker, zero fill and the bit length in little-endian order: one
    // chunk, or two when the tail leaves less than 8 bytes for the length.
    unsigned char tail[2 * kChunkSize] = {};
    const std::size_t rest = static_cast<std::size_t>(length - offset);
    if (rest != 0)
        std::memcpy(tail, data + offset, rest);
    tail[rest] = 0x80;
    // The 1 is the marker byte and the 8 the length field. A rest of 55 needs 64 bytes and fits
    // one chunk; a rest of 56 needs 65 and takes two.
    const std::size_t tailSize = rest + 1 + 8 <= kChunkSize ? kChunkSize : 2 * kChunkSize;
    // MD5 counts the length in bits modulo 2^64, so wraparound in this product is harmless.
    const std::uint64_t bits = length * 8;
    for (unsigned i = 0; i < 8; ++i)
        tail[tailSize - 8 + i] = static_cast<unsigned char>(bits >> (8 * i));
    for (std::size_t chunk = 0; chunk < tailSize; chunk += kChunkSize)
        processChunk(state, tail + chunk);

    const std::uint32_t words[4] = {state.a, state.b, state.c, state.d};
    std::string text(2 * kDigestSize, '0');
    for (unsigned i = 0; i < kDigestSize; ++i) {
        // Registers are written lowest byte first: i = 5 takes bits 8 to 15 of words[1].
        const auto byte = static_cast<unsigned char>(words[i / 4] >> (8 * (i % 4)));
        text[2 * i] = kHexDigits[byte >> 4];
        text[2 * i + 1] = kHexDigits[byte & 0x0F];
    }
    return text;
}

} // namespace

std::string md5String(const char *data, std::uint64_t length)
{
    // MD5 does define a digest for zero bytes, but this function returns an empty string for them,
    // and so does md5File for an empty file.
    if (data == nullptr || length == 0)
        return {};
    return digestText(reinterpret_cast<const unsigned char *>(data), length);
}

std::string md5String(const std::string &data)
{
    return md5String(data.data(), data.size());
}

std::string md5File(const char *path)
{
    if (path == nullptr)
        return {};
    ro_mmfile file(utils::path(std::string(path)), 0, 0, '\n');
    if (!file.isOpen())
        return {};
    // The digest has to be taken before close, since it reads the file's bytes through
    // file.data().
    std::string text = md5String(file.data(), file.size());
    file.close();
    return text;
}

} // namespace utils::algorithm::md5
